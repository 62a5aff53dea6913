#include "app/cli_session.h"

#include "convert/conversion_engine.h"
#include "core/app_params.h"
#include "core/command_line.h"
#include "core/format_utils.h"
#include "core/settings_file.h"
#include "core/system_error.h"
#include "core/text_file.h"
#include "filelist/list_file.h"
#include "lang/app_strings.h"
#include "media/ffprobe_reader.h"
#include "media/video_file_info.h"
#include "platform/system_helpers.h"
#include "profiles/profile_file.h"
#include "reports/text_report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

const char* const HelpText =
    "Usage: corvane-cli [switches] FILE|LIST.lst ...\n"
    "       corvane-cli --info FILE\n"
    "\n"
    "Converts MKV files to MP4 with FFmpeg, without a window, with the encoder\n"
    "settings the window program used last (or a profile).\n"
    "\n"
    "  -PROFILE=NAME|FILE   encoder settings from a profile (DEFAULT: the defaults)\n"
    "  -OUTDIR=DIR          write the outputs to DIR\n"
    "  -OUTFILE=FILE        write every output to FILE\n"
    "  -OVERWRITE=RENAME|OVERWRITE|SKIP   when an output exists (also 0, 1, 2)\n"
    "  -HTML, -HTML=0       write (or not) an HTML page beside each output\n"
    "  -FFMPEG=FILE, -FFPLAY=FILE, -MEDIAINFO=FILE, -TOOLS=DIR   tools to use\n"
    "  -SILENT, -SILENT=2   fewer messages\n"
    "  -EXPORT=FILE         write the job as a shell script instead of converting\n"
    "  --info FILE          print the information report of a file\n"
    "  --language-template FILE   write the built-in English texts as a language\n"
    "                       file, the starting point of a translation\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 all converted or skipped, 1 a file failed or the run was\n"
    "aborted, 2 nothing to do, bad usage, no FFmpeg or invalid settings.\n"
    "Ctrl+C stops the conversion as Abort does; a second Ctrl+C ends FFmpeg at once.\n";

std::atomic<int> interrupts{0};

extern "C" void OnInterrupt(int) {
    interrupts.fetch_add(1);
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
        LoadCoreSettings(AppParams.IniName, AppParams, ignored);
        if (!AppParams.LanguageIni.isEmpty()) {
            const QString lang = AppParams.LangDir + u'/' + AppParams.LanguageIni;
            if (FileExists(lang)) AppStrings().LoadFromFile(lang);
        }
        Job.Tables = PrepareOptionTables(AppParams.ResolutionTxt);
        SetDefaultParams(Job.Settings);
        LoadProfile(AppParams.LastProfileFile);
        LoadCoreSettings(AppParams.IniName, AppParams, Job.Settings);
    }

    void LoadProfile(const QString& presetFile) override {
        ::LoadProfile(presetFile, Job.Settings, Job.Tables);
    }
    void SetDefaultEncoderSettings() override { SetDefaultParams(Job.Settings); }
    void SetSaveHtml(bool checked) override { Job.Settings.SaveHtml = checked; }
    void LoadFileList(const QString& lstFile) override {
        try {
            const QStringList names = ReadFileList(lstFile);
            if (const int missing = CountMissingFiles(names))
                Err() << "corvane-cli: "
                      << FormatAppString(AppStrings().Main.ListEntriesMissing,
                                         QString::number(missing), lstFile)
                      << Qt::endl;
            // A saved list repeats the file of each chapter row.
            QStringList unique = names;
            unique.removeDuplicates();
            for (const QString& name : std::as_const(unique))
                if (QFileInfo::exists(name)) AddFile(name);
        } catch (const TSystemError& e) {
            Err() << "corvane-cli: " << e.Message() << Qt::endl;
        }
    }
    void AddFile(const QString& fileName) override {
        if (!List.AddToList(fileName, true, CurrentOptions()))
            Err() << "corvane-cli: not added (not an MKV file, missing or a duplicate): "
                  << fileName << Qt::endl;
    }
    void ToolMissing(const QString& path) override {
        Err() << "corvane-cli: " << FormatAppString(AppStrings().Main.ToolNotFound, path)
              << Qt::endl;
    }

    // Tool switches given before a file apply to it.
    TAddOptions CurrentOptions() { return TAddOptions::FromAppParams(); }

    TConversionJob Job;
    TFileList List;
};

class TConsoleObserver : public TConversionObserver {
  public:
    explicit TConsoleObserver(const TFileList& list) : rows(list), statuses(list.RowCount()) {
        terminal = isatty(STDOUT_FILENO) != 0;
    }

    void BatchStarted(int fileCount) override { count = fileCount; }
    void FileStarted(int row, int fileNo, const QString& input) override {
        number = fileNo;
        name = QFileInfo(input).fileName();
        if (rows.Rows[row].IsChapterRow())
            name += QStringLiteral(" [%1 %2]").arg(AppStrings().Main.colChapterNo,
                                                   QString::number(rows.Rows[row].ChapterNo));
        fileClock.start();
        lastDraw.invalidate();
        if (!terminal) Out() << Prefix() << name << Qt::endl;
    }
    void OutputChosen(int, const QString& output) override { outputName = output; }
    void Progress(int, const TProgressSnapshot& s, const QStringList&) override {
        if (!terminal || !s.Valid) return;
        if (lastDraw.isValid() && lastDraw.elapsed() < 200) return;
        lastDraw.start();
        QString line = Prefix() + name;
        if (s.Percentage > 0) {
            line += QStringLiteral("  %1%").arg(s.Percentage);
            const qint64 elapsed = fileClock.elapsed();
            const qint64 eta = elapsed * (100 - s.Percentage) / s.Percentage;
            line += QStringLiteral("  ETA ") + MsToTimeStr(static_cast<int>(eta), true);
        }
        if (!s.FpsText.isEmpty()) line += QStringLiteral("  ") + s.FpsText + QStringLiteral(" fps");
        if (!s.SpeedText.isEmpty()) line += QStringLiteral("  ") + s.SpeedText;
        Out() << "\r\033[K" << line << Qt::flush;
    }
    void RowStatus(int row, const QString& status, TStatusKind kind) override {
        statuses[row] = status;
        if (status == AppStrings().Main.Converting) return;
        if (terminal) Out() << "\r\033[K";
        Out() << Prefix() << status << ": " << name;
        if (kind == TStatusKind::OK && !outputName.isEmpty()) Out() << " -> " << outputName;
        Out() << Qt::endl;
    }
    void ErrorEntry(const QString& text, int) override {
        if (terminal) Out() << "\r\033[K" << Qt::flush;
        Err() << text << Qt::endl;
    }
    void Warning(const QString& text) override {
        if (terminal) Out() << "\r\033[K" << Qt::flush;
        Err() << "corvane-cli: " << text << Qt::endl;
    }

    void PrintTable() const {
        Out() << Qt::endl;
        for (int i = 0; i < rows.RowCount(); ++i) {
            if (!rows.Rows[i].Active) continue;
            // Every row says where it got to; one that never ran says so.
            QString status = statuses[i];
            if (status.isEmpty() || status == AppStrings().Main.Converting)
                status = AppStrings().Main.NotConverted;
            Out() << QStringLiteral("%1  %2  ").arg(i + 1, 3).arg(status, -20)
                  << rows.Rows[i].FileName.trimmed();
            if (rows.Rows[i].IsChapterRow()) Out() << " #" << rows.Rows[i].ChapterNo;
            Out() << Qt::endl;
        }
    }

  private:
    QString Prefix() const { return QStringLiteral("[%1/%2] ").arg(number).arg(count); }

    const TFileList& rows;
    QStringList statuses;
    bool terminal = false;
    int count = 0, number = 0;
    QString name, outputName;
    QElapsedTimer fileClock, lastDraw;
};

int PrintInfo(const QString& file) {
    if (!FileExists(file)) {
        Err() << "corvane-cli: no such file: " << file << Qt::endl;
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

} // namespace

int RunCli(const QStringList& allArgs) {
    InitAppParams(AppParams);
    GetFFmpegExe(AppParams);
    GetFFprobeExe(AppParams);
    GetFFplayExe(AppParams);
    GetMediaInfoDll(AppParams);

    if (allArgs.contains(QStringLiteral("--version"))) {
        Out() << AppFullName << Qt::endl;
        return 0;
    }
    if (allArgs.contains(QStringLiteral("--help")) || allArgs.contains(QStringLiteral("-h"))) {
        Out() << HelpText;
        return 0;
    }
    if (allArgs.isEmpty()) {
        Err() << HelpText;
        return 2;
    }
    const qsizetype langTemplate = allArgs.indexOf(QStringLiteral("--language-template"));
    if (langTemplate >= 0) {
        if (langTemplate + 1 >= allArgs.size()) {
            Err() << "corvane-cli: --language-template needs a file" << Qt::endl;
            return 2;
        }
        TAppStrings english;
        QString error;
        if (!WriteFileAtomic(allArgs[langTemplate + 1],
                             EncodeText(english.LanguageFileText(QStringLiteral("English")),
                                        TTextEncoding::Utf8Bom),
                             &error)) {
            Err() << "corvane-cli: " << error << Qt::endl;
            return 2;
        }
        return 0;
    }
    const qsizetype info = allArgs.indexOf(QStringLiteral("--info"));
    if (info >= 0) {
        if (info + 1 >= allArgs.size()) {
            Err() << "corvane-cli: --info needs a file" << Qt::endl;
            return 2;
        }
        return PrintInfo(allArgs[info + 1]);
    }

    QStringList args;
    QString exportFile;
    for (const QString& arg : allArgs) {
        if (arg.toUpper().startsWith(QStringLiteral("-EXPORT=")))
            exportFile = QFileInfo(RemoveAll(arg.mid(8), QStringLiteral("\""))).absoluteFilePath();
        else
            args << arg;
    }

    TCliTarget target;
    ParseRunParams(args, AppParams, target);
    // The command line converts by itself.
    AppParams.RunParams.bAutoConvert = true;
    target.Job.RunParams = AppParams.RunParams;
    target.Job.FFmpegExe = GetFFmpegExe(AppParams);
    target.Job.ExportMode = !exportFile.isEmpty();
    target.Job.ExportFile = exportFile;

    if (!FileExists(target.Job.FFmpegExe)) {
        Err() << "corvane-cli: FFmpeg was not found. Install it or give its path with -FFMPEG=FILE."
              << Qt::endl;
        return 2;
    }
    if (target.List.GetNgCheckedCount() == 0) {
        Err() << "corvane-cli: nothing to convert" << Qt::endl;
        return 2;
    }

    TConversionEngine engine;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::atomic<bool> finished{false};
    // Signals only count; this thread turns them into Abort and Kill.
    std::thread watcher([&] {
        int handled = 0;
        while (!finished.load()) {
            const int seen = interrupts.load();
            if (seen > handled) {
                if (handled == 0) engine.Abort();
                if (seen >= 2) engine.Kill();
                handled = seen;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    TConsoleObserver observer(target.List);
    const TBatchResult result = engine.Run(ConversionRows(target.List), target.Job, observer);
    finished = true;
    watcher.join();

    if (target.Job.ExportMode) {
        if (result.ScriptWritten) Out() << "Script written: " << exportFile << Qt::endl;
    } else if (result.End != TBatchEnd::InvalidSettings) {
        observer.PrintTable();
    }
    return BatchExitStatus(result);
}
