#include "app/cli_session.h"

#include "app/cli_watch.h"
#include "convert/batch_jobs.h"
#include "convert/conversion_engine.h"
#include "core/app_params.h"
#include "core/command_line.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "core/settings_file.h"
#include "core/text_file.h"
#include "encode/encoder_availability.h"
#include "filelist/list_file.h"
#include "lang/app_strings.h"
#include "lang/language_list.h"
#include "media/ffprobe_reader.h"
#include "media/video_file_info.h"
#include "platform/stop_signals.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "profiles/profile_file.h"
#include "reports/batch_summary.h"
#include "reports/text_report.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>
#include <QTextStream>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>

namespace {

// The usage text of the language in use, with its line ends.
QString HelpText() {
    return QString(AppStrings().Cli.HelpText).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

int Interrupts() {
    return StopSignals::Count().load();
}
// Standard output or error is a pipe whose reader has gone (| head -1): the run
// stops as on Ctrl+C, once, and prints nothing more.
std::atomic<bool> outputClosed{false};

int TerminalWidth() {
    winsize size{};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// The start of the line that fits in the columns, wide characters counted twice,
// so that no line wraps and the running lines can be redrawn in place. A control
// character (a line break in a file name) shows as "?".
QString FitColumns(const QString& line, int columns) {
    if (columns <= 1) columns = std::numeric_limits<int>::max();
    QString fitted;
    int used = 0;
    for (char32_t c : line.toUcs4()) {
        int w = ::wcwidth(static_cast<wchar_t>(c));
        if (w < 0) {
            c = U'?';
            w = 1;
        }
        if (used + w > columns - 1) break;
        used += w;
        fitted += QString::fromUcs4(&c, 1);
    }
    return fitted;
}

extern "C" void OnBrokenPipe(int) {
    outputClosed.store(true);
    StopSignals::Wake();
}

// A pipe or socket whose reader has gone says so to poll() before anything is
// written to it, so a run under "| head -1" stops at once, not at its next line.
bool ReaderGone(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return false;
    pollfd p{fd, 0, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

// Live lines redrawn in place need a terminal that understands cursor movement.
bool FancyTerminal() {
    const QByteArray term = qgetenv("TERM");
    return isatty(STDOUT_FILENO) != 0 && term != "dumb" && !term.isEmpty() &&
           qEnvironmentVariableIsEmpty("NO_COLOR");
}

QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

QTextStream& Err() {
    static QTextStream err(stderr);
    return err;
}

// The window program's start-up without windows: language, defaults, the
// last-run profile and the settings file. Nothing is ever written back.
class TCliTarget : public TCommandLineTarget {
  public:
    TCliTarget() {
        TEncoderSettings ignored;
        // The language was loaded from the same file before the usage could be asked for.
        LoadCoreSettings(AppParams.IniName, AppParams, ignored);
        Job.Tables = PrepareOptionTables(AppParams.ResolutionTxt);
        SetDefaultParams(Job.Settings);
        LoadProfile(AppParams.LastProfileFile);
        ProfileProblems.clear(); // the program's own, written by the window
        LoadCoreSettings(AppParams.IniName, AppParams, Job.Settings);
    }

    void LoadProfile(const QString& presetFile) override {
        const TIniFile ini(presetFile);
        for (const QString& problem : ProfileValueProblems(ini))
            ProfileProblems << presetFile + QStringLiteral(": ") + problem;
        ReadProfile(ini, Job.Settings, Job.Tables);
        // The settings of exported jobs carry the batch's output keys as well.
        JobsProfile = ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("Type"), QString()) ==
                      JobsProfileType;
        if (JobsProfile) LoadCoreSettings(ini, AppParams, Job.Settings);
    }
    void SetDefaultEncoderSettings() override { SetDefaultParams(Job.Settings); }
    void SetSaveHtml(bool checked) override { Job.Settings.SaveHtml = checked; }
    void AmendSettings(const std::function<void(TEncoderSettings&)>& change) override {
        change(Job.Settings);
    }
    void LoadFileList(const QString& lstFile) override {
        try {
            const QStringList names = ReadFileList(lstFile);
            if (const int missing = CountMissingFiles(names)) {
                Err() << "corvane-cli: "
                      << FormatAppString(AppStrings().Main.ListEntriesMissing,
                                         QString::number(missing), lstFile)
                      << Qt::endl;
                MissingInputs += missing;
            }
            // A saved list repeats the file of each chapter row.
            QStringList unique = names;
            unique.removeDuplicates();
            for (const QString& name : std::as_const(unique))
                if (QFileInfo::exists(name))
                    AddFile(name);
                else if (NameLostInDecoding(name))
                    NameProblem(name);
        } catch (const TSystemError& e) {
            Err() << "corvane-cli: " << e.Message() << Qt::endl;
            ++MissingInputs;
        }
    }
    // Files are gathered while the command line is read and analysed together.
    void AddFile(const QString& fileName) override {
        pending.push_back({fileName, CurrentOptions()});
    }
    // The window's Add folder: the media files of the type filter, 20 levels deep.
    void AddFolder(const QString& dir) override {
        const TAddOptions options = CurrentOptions();
        QStringList found;
        FindFiles(QStringLiteral("*"), dir, found, 20);
        int added = 0;
        int unnamed = 0;
        for (const QString& file : std::as_const(found)) {
            if (!PassesTypeFilter(file, options.AcceptAllMediaFiles)) continue;
            if (NameLostInDecoding(file)) {
                // Never left out in silence: a failed file of its own.
                NameProblem(file);
                ++unnamed;
            } else {
                pending.push_back({file, options});
                ++added;
            }
        }
        if (added == 0 && unnamed == 0)
            Err() << "corvane-cli: " << FormatAppString(AppStrings().Cli.NoFilesInFolder, dir)
                  << Qt::endl;
    }
    // A file the user named and that cannot be converted counts as a failed file.
    void InputProblem(const QString& name, const QString& reason) override {
        if (NameLostInDecoding(name)) return NameProblem(name);
        const QString problem =
            FormatAppString(AppStrings().Main.TextOf, name,
                            reason.isEmpty() ? AppStrings().Main.NotARegularFile : reason);
        Err() << "corvane-cli: " << problem << Qt::endl;
        Problems << problem;
        ++MissingInputs;
    }
    // A file whose name is not UTF-8 exists, but no text of Qt's can name it.
    void NameProblem(const QString& name) {
        const QString problem =
            FormatAppString(AppStrings().Main.TextOf, name, AppStrings().Cli.NameNotText);
        Err() << "corvane-cli: " << problem << Qt::endl;
        Problems << problem;
        ++MissingInputs;
    }
    QStringList StandardInputNames(bool nulSeparated) override {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) return {};
        const QByteArray all = in.readAll();
        QStringList names;
        for (const QByteArray& name : all.split(nulSeparated ? '\0' : '\n'))
            if (!name.isEmpty()) names << QFile::decodeName(name);
        return names;
    }
    // Only the names, for a batch that other machines analyse and convert.
    void AddPendingFiles(bool namesOnly = false) {
        if (namesOnly)
            for (TFileList::TFileToAdd& file : pending) {
                file.Options.Analysis = faNone;
                file.Options.SplitChapters = false;
            }
        for (const QString& name : List.AddManyToList(pending, true))
            Err() << "corvane-cli: " << FormatAppString(AppStrings().Cli.NotAdded, name)
                  << Qt::endl;
        pending.clear();
    }

    int NamedInputs() const { return int(pending.size()) + MissingInputs; }

    // Tool switches given before a file apply to it.
    TAddOptions CurrentOptions() { return TAddOptions::FromAppParams(); }

    TConversionJob Job;
    TFileList List;
    int MissingInputs = 0;
    QStringList Problems;        // of the inputs named, one line each
    QStringList ProfileProblems; // values of a named profile that are not what their key takes
    bool JobsProfile = false;

  private:
    std::vector<TFileList::TFileToAdd> pending;
};

// Files converted at once come and go in any order: on a terminal each running
// file has a line of its own at the bottom, redrawn as it progresses, and finished
// files print above them; elsewhere every file gives a start and an end line.
// Called from several threads; one lock keeps the lines whole.
class TConsoleObserver : public TConversionObserver {
  public:
    TConsoleObserver(const TFileList& list, int silentLevel)
        : rows(list), statuses(list.RowCount()), busy(list.RowCount(), false), silent(silentLevel) {
        terminal = silent == 0 && FancyTerminal();
    }

    void BatchStarted(int fileCount) override { count = fileCount; }
    void FileStarted(int row, int fileNo, const QString& input) override {
        QMutexLocker lock(&mutex);
        TRunning& r = running[row];
        r.Number = fileNo;
        r.Name = QFileInfo(input).fileName();
        if (rows.Rows[row].IsChapterRow())
            r.Name +=
                QStringLiteral(" [%1 %2]")
                    .arg(AppStrings().Main.colChapterNo, QString::number(rows.Rows[row].ChapterNo));
        r.Clock.start();
        r.Line = Prefix(r.Number) + r.Name;
        if (terminal)
            Redraw();
        else if (silent == 0)
            Out() << r.Line << Qt::endl;
    }
    void OutputChosen(int row, const QString& output) override {
        QMutexLocker lock(&mutex);
        running[row].OutputName = output;
    }
    void Progress(int row, const TProgressSnapshot& s, const QStringList&) override {
        if (!terminal || !s.Valid) return;
        QMutexLocker lock(&mutex);
        const auto it = running.find(row);
        if (it == running.end()) return;
        TRunning& r = it->second;
        r.Line = Prefix(r.Number) + r.Name;
        if (s.Percentage > 0) {
            r.Line += QStringLiteral("  %1%").arg(s.Percentage);
            const qint64 elapsed = r.Clock.elapsed();
            const qint64 eta = elapsed * (100 - s.Percentage) / s.Percentage;
            r.Line += QStringLiteral("  ETA ") + MsToTimeStr(eta, true);
        }
        if (!s.FpsText.isEmpty())
            r.Line += QStringLiteral("  ") + s.FpsText + QStringLiteral(" fps");
        if (!s.SpeedText.isEmpty()) r.Line += QStringLiteral("  ") + s.SpeedText;
        if (lastDraw.isValid() && lastDraw.elapsed() < 200) return;
        Redraw();
    }
    void RowStatus(int row, const QString& status, TStatusKind kind) override {
        QMutexLocker lock(&mutex);
        statuses[row] = status;
        busy[row] = kind == TStatusKind::Working;
        if (busy[row]) {
            // A later step of a running file (the quality check) takes its line.
            const auto it = running.find(row);
            if (it == running.end() || !terminal) return;
            it->second.Line =
                Prefix(it->second.Number) + it->second.Name + QStringLiteral("  ") + status;
            Redraw();
            return;
        }
        const auto it = running.find(row);
        // A row stopped before it started (a skipped name) has no line yet.
        const int number = it != running.end() ? it->second.Number : 0;
        const QString name =
            it != running.end() ? it->second.Name : QFileInfo(rows.Rows[row].FileName).fileName();
        QString line = (number > 0 ? Prefix(number) : QString()) +
                       FormatAppString(AppStrings().Main.TextOf, status, name);
        if (it != running.end() && kind == TStatusKind::OK && !it->second.OutputName.isEmpty())
            line += QStringLiteral(" -> ") + it->second.OutputName;
        if (it != running.end()) running.erase(it);
        if (silent < 2) Above([&] { Out() << line << Qt::endl; });
    }
    void ErrorEntry(const QString& text, int) override {
        QMutexLocker lock(&mutex);
        Above([&] { Err() << text << Qt::endl; });
    }
    void Warning(const QString& text) override {
        QMutexLocker lock(&mutex);
        Above([&] { Err() << "corvane-cli: " << text << Qt::endl; });
    }

    // Every row says where it got to; one that never ran says so.
    QString FinalStatus(int row) const {
        const QString& status = statuses[row];
        return status.isEmpty() || busy[row] ? AppStrings().Main.NotConverted : status;
    }
    QStringList FinalStatuses() const {
        QStringList all;
        for (int i = 0; i < rows.RowCount(); ++i)
            if (rows.Rows[i].Active) all << FinalStatus(i);
        return all;
    }

    void PrintTable() const {
        Out() << Qt::endl;
        for (int i = 0; i < rows.RowCount(); ++i) {
            if (!rows.Rows[i].Active) continue;
            const QString status = FinalStatus(i);
            Out() << QStringLiteral("%1  %2  ").arg(i + 1, 3).arg(status, -20)
                  << rows.Rows[i].FileName.trimmed();
            if (rows.Rows[i].IsChapterRow()) Out() << " #" << rows.Rows[i].ChapterNo;
            Out() << Qt::endl;
        }
    }

  private:
    struct TRunning {
        int Number = 0;
        QString Name, OutputName, Line;
        QElapsedTimer Clock;
    };

    QString Prefix(int number) const { return QStringLiteral("[%1/%2] ").arg(number).arg(count); }

    // Takes the running lines away, prints, and puts them back below.
    template <typename F> void Above(F print) {
        if (terminal) Erase();
        print();
        if (terminal) Redraw();
    }
    void Erase() {
        if (drawn > 0) Out() << "\033[" << drawn << "A";
        Out() << "\r\033[J" << Qt::flush;
        drawn = 0;
    }
    // The running files in list order, each cut to the terminal's width.
    void Redraw() {
        Erase();
        const int width = TerminalWidth();
        for (const auto& [row, r] : running) {
            Out() << FitColumns(r.Line, width) << '\n';
            ++drawn;
        }
        Out() << Qt::flush;
        lastDraw.start();
    }

    const TFileList& rows;
    QStringList statuses;
    std::vector<bool> busy; // a row still working when the batch ended never finished
    int silent = 0;
    bool terminal = false;
    int count = 0;
    QMutex mutex;
    std::map<int, TRunning> running; // by row
    int drawn = 0;                   // running lines on the screen now
    QElapsedTimer lastDraw;
};

int PrintInfo(const QString& file) {
    if (!FileExists(file)) {
        Err() << "corvane-cli: " << FormatAppString(AppStrings().Cli.NoSuchFile, file) << Qt::endl;
        return 2;
    }
    // A pipe or device would keep the analysis waiting for ever.
    if (!IsRegularFile(file)) {
        Err() << "corvane-cli: " << AppStrings().Main.NotARegularFile << ": " << file << Qt::endl;
        return 2;
    }
    const TVideoFileInfo info =
        GetVideoFileInfo(QFileInfo(file).absoluteFilePath(), GetFFmpegExe(AppParams));
    TFFProbe probe;
    probe.ReadFile(GetFFprobeExe(AppParams), QFileInfo(file).absoluteFilePath());
    Out() << GetInfoAsText(info, probe.AsText(QStringLiteral("  ")))
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
          << Qt::endl;
    return 0;
}

// The command line converts by itself, with its own switches over the settings.
void PrepareJob(TCliTarget& target) {
    AppParams.RunParams.bAutoConvert = true;
    target.Job.RunParams = AppParams.RunParams;
    target.Job.FFmpegExe = GetFFmpegExe(AppParams);
    target.Job.StallLimitMs = AppParams.StallMinutes * 60 * 1000;
    target.Job.Jobs = FilesAtOnce(AppParams.RunParams.Jobs >= 0 ? AppParams.RunParams.Jobs
                                                                : AppParams.FilesAtOnce,
                                  target.Job.Settings, target.Job.Texts.Auto);
}

// Watch folders: a service that converts what appears until a signal stops it.
int WatchFolders(TCliTarget& target, const TCommandLine& line) {
    if (target.NamedInputs() > 0) {
        Err() << "corvane-cli: " << AppStrings().Cli.WatchNoFiles << Qt::endl;
        return 2;
    }
    PrepareJob(target);
    if (!FileExists(target.Job.FFmpegExe)) {
        Err() << "corvane-cli: " << AppStrings().Cli.FFmpegNotFound << Qt::endl;
        return 2;
    }
    GetFFmpegEncoders(target.Job.FFmpegExe);
    QMutex mutex;
    const auto say = [&mutex](const QString& text, bool error) {
        QMutexLocker lock(&mutex);
        (error ? Err() : Out()) << text << Qt::endl;
    };
    // Beside the settings, shared by every watcher of this user.
    const QString stateFile =
        QFileInfo(AppParams.IniName).absolutePath() + QStringLiteral("/watch-state.txt");
    return RunWatch(target.Job, line, stateFile, say);
}

// The named files as one batch, reported on the console; the record takes each
// row's status and every output written.
// A job's output names were decided for it alone at export: what stands under
// them was made by an earlier run of the same job, and is replaced, never renamed.
struct TKeptOutputs {
    QMutex Mutex;
    QStringList Paths;
};

std::shared_ptr<TKeptOutputs> OwnJobOutputs(TCliTarget& target, const TJobRecord& previous) {
    auto kept = std::make_shared<TKeptOutputs>();
    // Exported jobs name their outputs by absolute paths.
    if (QDir::isRelativePath(AppParams.RunParams.OutFile) || target.List.RowCount() == 0)
        return kept;
    const QString outFile = QDir::cleanPath(AppParams.RunParams.OutFile);
    const QString input = target.List.GetNgFullFileName(0);
    const QString chapters = QFileInfo(outFile).path() + u'/' +
                             QFileInfo(outFile).completeBaseName() + QStringLiteral(" - ");
    target.Job.OutputMadeFrom = [=](const QString& output) {
        const QString path = QDir::cleanPath(output);
        return path == outFile || path.startsWith(chapters) ? input : QString();
    };
    // Only what is missing is made again: an output the last run recorded at its
    // size, or, when that run never ended, any under its name, which only ever
    // holds a checked output.
    target.Job.KeepOutput = [previous, kept](const QString& output) {
        const qint64 size = QFileInfo(output).size();
        const bool keep =
            previous.Started.isValid() &&
            (previous.Exit < 0 ||
             std::ranges::any_of(previous.Outputs, [&](const TJobRecord::TOutput& o) {
                 return QDir::cleanPath(o.Path) == QDir::cleanPath(output) && o.Size == size;
             }));
        if (keep) {
            QMutexLocker lock(&kept->Mutex);
            kept->Paths << output;
        }
        return keep;
    };
    return kept;
}

int ConvertBatch(TCliTarget& target, const TCommandLine& line, int silent, TJobRecord& record,
                 const TJobRecord& previous) {
    // ffmpeg's encoder list is asked for while the files are analysed.
    const QString ffmpeg = GetFFmpegExe(AppParams);
    std::thread encoders([ffmpeg] { GetFFmpegEncoders(ffmpeg); });
    target.AddPendingFiles();
    encoders.join();
    PrepareJob(target);
    target.Job.ExportMode = !line.ExportFile.isEmpty();
    target.Job.ExportFile = line.ExportFile;
    if (!FileExists(target.Job.FFmpegExe)) {
        Err() << "corvane-cli: " << AppStrings().Cli.FFmpegNotFound << Qt::endl;
        return 2;
    }
    if (target.List.GetNgCheckedCount() == 0) {
        Err() << "corvane-cli: " << AppStrings().Cli.NothingToConvert << Qt::endl;
        // Files that were named and could not be had are failed files.
        return target.MissingInputs > 0 ? 1 : 2;
    }
    // Stopped while the files were read: nothing was started.
    if (Interrupts() > 0) return 1;
    // A job's record names what it kept from an earlier run as well as what it made.
    const std::shared_ptr<TKeptOutputs> kept = record.Started.isValid()
                                                   ? OwnJobOutputs(target, previous)
                                                   : std::make_shared<TKeptOutputs>();

    TConversionEngine engine;
    target.Job.StopSignals = &StopSignals::Count();
    std::atomic<bool> finished{false};
    // Waits for a signal, or for a reader of the output to go; the batch counts a
    // signal that came before it started by itself.
    std::thread watcher([&] {
        // An output's end is told once: a reader that went, or a terminal closed,
        // which its hang-up signal says as well.
        int outputs[] = {STDOUT_FILENO, STDERR_FILENO};
        while (!finished.load()) {
            pollfd events[] = {
                {StopSignals::Descriptor(), POLLIN, 0}, {outputs[0], 0, 0}, {outputs[1], 0, 0}};
            ::poll(events, 3, -1);
            StopSignals::Drain();
            for (int i = 0; i < 2; ++i)
                if (events[i + 1].revents != 0) outputs[i] = -1;
            if (ReaderGone(STDOUT_FILENO) || ReaderGone(STDERR_FILENO)) outputClosed = true;
            const int seen = Interrupts();
            if (seen > 0 || outputClosed.load()) engine.Abort();
            if (seen >= 2) engine.Kill();
        }
    });

    TConsoleObserver observer(target.List, silent);
    record.Started = QDateTime::currentDateTimeUtc(); // the summary's times count from here
    const TBatchResult result = engine.Run(ConversionRows(target.List), target.Job, observer);
    finished = true;
    StopSignals::Wake();
    watcher.join();
    record.Statuses = observer.FinalStatuses();
    for (const TRowSummary& r : result.Summary)
        if (r.Converted) record.Outputs.push_back({r.Output, QFileInfo(r.Output).size()});
    for (const QString& path : std::as_const(kept->Paths))
        record.Outputs.push_back({path, QFileInfo(path).size()});

    if (target.Job.ExportMode) {
        if (result.ScriptWritten && silent < 2)
            Out() << "Script written: " << line.ExportFile << Qt::endl;
    } else if (result.End != TBatchEnd::InvalidSettings && silent == 0) {
        observer.PrintTable();
        if (!result.Summary.empty()) Out() << Qt::endl << SummaryTable(result.Summary) << Qt::flush;
    }
    int status = BatchExitStatus(result);
    if (target.MissingInputs > 0 || Interrupts() > 0 || outputClosed.load())
        status = std::max(status, 1);
    if (!line.SummaryFile.isEmpty() && !target.Job.ExportMode) {
        if (const TResult<> saved = SaveSummaryCsv(line.SummaryFile, result.Summary); !saved) {
            Err() << "corvane-cli: " << saved.Reason() << Qt::endl;
            status = std::max(status, 1);
        }
    }
    return status;
}

bool SaveRecord(const QString& file, const TJobRecord& record) {
    const TResult<> wrote = WriteJobRecord(file, record);
    if (!wrote) Err() << "corvane-cli: " << wrote.Reason() << Qt::endl;
    return wrote.Ok();
}

// The batch as jobs for other machines: only the names are read here.
int ExportJobsRun(TCliTarget& target, const TCommandLine& line, int silent) {
    target.AddPendingFiles(true);
    PrepareJob(target);
    const TResult<TJobsWritten> exported =
        ExportJobs(ConversionRows(target.List), target.Job, AppParams, line.ExportJobsDir,
                   QCoreApplication::applicationFilePath());
    if (!exported) {
        Err() << "corvane-cli: " << exported.Reason() << Qt::endl;
        return target.MissingInputs > 0 ? 1 : 2;
    }
    const TJobsWritten& written = exported.Value();
    for (const QString& leftOut : std::as_const(written.LeftOut))
        Err() << "corvane-cli: " << leftOut << Qt::endl;
    if (silent < 2)
        Out() << FormatAppString(AppStrings().Cli.JobsWritten, line.ExportJobsDir,
                                 QString::number(written.Jobs))
              << Qt::endl;
    return target.MissingInputs > 0 || !written.LeftOut.isEmpty() ? 1 : 0;
}

// The results of an exported batch as one batch: its table, how far it got, and
// every job that has not ended well. 0 only when every job is done or skipped.
int CollectBatch(const QString& dir, const QString& summaryFile, int silent) {
    const TCliModuleStrings& t = AppStrings().Cli;
    const TResult<TCollectedBatch> collected = CollectJobs(dir);
    if (!collected) {
        Err() << "corvane-cli: " << collected.Reason() << Qt::endl;
        return 2;
    }
    const TCollectedBatch& batch = collected.Value();
    int ended = 0, failed = 0;
    QStringList problems;
    for (const TCollectedJob& job : batch.Jobs) {
        const QString number = QString::number(job.Number);
        const QString& host = job.Record.Host;
        switch (job.State) {
        case TJobState::Done:
        case TJobState::Skipped:
            ++ended;
            break;
        case TJobState::Failed:
            ++failed;
            problems << FormatAppString(t.JobFailed, number, job.Input,
                                        job.Record.Statuses.isEmpty()
                                            ? QStringLiteral("exit %1").arg(job.Record.Exit)
                                            : job.Record.Statuses.join(QStringLiteral("; ")));
            break;
        case TJobState::NotStarted:
            problems << FormatAppString(t.JobNotStarted, number, job.Input);
            break;
        case TJobState::Running:
            problems << FormatAppString(t.JobRunning, number, job.Input, host,
                                        job.Record.Started.toLocalTime().toString(Qt::ISODate));
            break;
        case TJobState::Stopped:
            ++failed;
            problems << FormatAppString(t.JobStopped, number, job.Input, host);
            break;
        case TJobState::Unreadable:
            ++failed;
            problems << FormatAppString(t.JobFailed, number, job.Input, job.Problem);
            break;
        }
    }
    if (silent == 0 && !batch.Rows.empty()) Out() << SummaryTable(batch.Rows) << Qt::endl;
    const int jobs = int(batch.Jobs.size());
    if (silent < 2)
        Out() << FormatAppString(t.CollectCounts, QString::number(ended), QString::number(failed),
                                 QString::number(jobs - ended - failed), QString::number(jobs))
              << Qt::endl;
    for (const QString& problem : std::as_const(problems))
        Err() << problem << Qt::endl;
    for (const QString& file : batch.Unclaimed)
        Err() << FormatAppString(t.JobUnclaimed, file) << Qt::endl;
    int status = ended == jobs ? 0 : 1;
    if (!summaryFile.isEmpty()) {
        if (const TResult<> saved = SaveSummaryCsv(summaryFile, batch.Rows); !saved) {
            Err() << "corvane-cli: " << saved.Reason() << Qt::endl;
            status = std::max(status, 1);
        }
    }
    return status;
}

} // namespace

int RunCli(const QStringList& allArgs) {
    // A closed pipe must not end the program before its children and temporary
    // files are seen to; the flag stops the batch.
    std::signal(SIGPIPE, OnBrokenPipe);
    // Signals only count from the start: a batch aborts on them, and a run stopped
    // before its batch starts ends with 1 as an aborted one does. The short answers
    // below (information, collection, export) keep the usual ending.
    StopSignals::Install();
    const auto plainSignals = [] {
        StopSignals::Uninstall();
        if (Interrupts() > 0) std::exit(1);
    };
    // Answers that need no tools come first, so that they come at once.
    const QString early = HelpOrVersionSwitch(allArgs);
    if (early == QStringLiteral("--version")) {
        // Its own name, as other command-line tools answer.
        Out() << QStringLiteral("corvane-cli ") << AppVersion << QStringLiteral(" [64-bit]")
              << Qt::endl;
        return 0;
    }
    // The usage is in the language the window program would speak.
    InitAppParams(AppParams);
    InitLang(AppParams.IniName);
    if (early == QStringLiteral("--help")) {
        Out() << HelpText() << Qt::flush;
        return 0;
    }
    if (allArgs.isEmpty()) {
        Err() << HelpText() << Qt::flush;
        return 2;
    }
    LocateTools(AppParams);

    TCliTarget target;
    const TCommandLine line =
        ParseRunParams(allArgs, AppParams, target, CommandLineTexts(), TArgMode::Terminal);
    for (const QString& error : line.Errors + target.ProfileProblems)
        Err() << "corvane-cli: " << error << Qt::endl;
    // A mistyped value would convert with other settings than the user wrote.
    if (!line.Errors.isEmpty() || !target.ProfileProblems.isEmpty()) return 2;
    const int silent = AppParams.RunParams.Silent;
    if (silent < 2)
        for (const QString& warning : line.Warnings)
            Err() << "corvane-cli: " << warning << Qt::endl;

    if (!line.LanguageTemplateFile.isEmpty()) {
        TAppStrings english;
        QString error;
        if (!WriteFileAtomic(line.LanguageTemplateFile,
                             EncodeText(english.LanguageFileText(QStringLiteral("English")),
                                        TTextEncoding::Utf8Bom),
                             &error)) {
            Err() << "corvane-cli: " << error << Qt::endl;
            return 2;
        }
        return 0;
    }
    if (!line.InfoFile.isEmpty() ||
        (line.WatchDirs.isEmpty() && (!line.CollectDir.isEmpty() || !line.ExportJobsDir.isEmpty())))
        plainSignals();
    if (!line.InfoFile.isEmpty()) return PrintInfo(line.InfoFile);
    if (!line.WatchDirs.isEmpty()) return WatchFolders(target, line);
    if (!line.CollectDir.isEmpty()) return CollectBatch(line.CollectDir, line.SummaryFile, silent);
    if (!line.ExportJobsDir.isEmpty()) return ExportJobsRun(target, line, silent);

    // Stopped while the command line was read: as an aborted run.
    if (Interrupts() > 0) return 1;

    // A job of an exported batch leaves a record beside its summary, and does
    // nothing when its record says it was done and its outputs are still there.
    const bool isJob =
        target.JobsProfile && !line.SummaryFile.isEmpty() && line.ExportFile.isEmpty();
    const QString recordFile = isJob ? JobRecordFile(line.SummaryFile) : QString();
    TJobRecord record, previous;
    if (isJob) {
        if (ReadJobRecord(recordFile, record) && JobStillDone(record)) {
            QStringList outputs;
            for (const TJobRecord::TOutput& o : record.Outputs)
                outputs << o.Path;
            if (silent < 2)
                Out() << FormatAppString(AppStrings().Cli.JobAlreadyDone,
                                         outputs.isEmpty() ? AppStrings().Main.Skipped
                                                           : outputs.join(QStringLiteral(", ")))
                      << Qt::endl;
            return 0;
        }
        previous = std::exchange(record, {});
        record.Host = QSysInfo::machineHostName();
        record.Pid = QCoreApplication::applicationPid();
        record.Started = QDateTime::currentDateTimeUtc();
        SaveRecord(recordFile, record);
    }
    const int status = ConvertBatch(target, line, silent, record, previous);
    if (isJob) {
        record.Statuses = target.Problems + record.Statuses;
        record.Ended = QDateTime::currentDateTimeUtc();
        record.Exit = status;
        if (!SaveRecord(recordFile, record)) return std::max(status, 1);
    }
    return status;
}
