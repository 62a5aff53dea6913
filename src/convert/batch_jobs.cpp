/*
 * Turns a batch's conversion rows into a folder of shell jobs, one per source file, that a Slurm
 * array or another runner can execute on several machines, and later gathers their results back
 * into one batch. ExportJobs checks the folder and settings, decides every output name once, then
 * writes source links, a full settings profile, a Slurm script and parallel list files, with the
 * jobs file last. Each job leaves a summary CSV and an INI-style record in the results folder;
 * JobRecordText and ReadJobRecord define that record's keys. CollectJobs reads the jobs in order,
 * pulls in results returned from nodes without shared storage, classifies each job, shifts row
 * start times onto one clock and lists stray output files. Job N is line N of every list file and
 * the five-digit NNNNN of its results and sources entries.
 */
#include "convert/batch_jobs.h"

#include "convert/output_naming.h"
#include "convert/script_export.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "core/settings_file.h"
#include "core/text_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "profiles/profile_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace {

// Section holding every key of a job record, shared by the writer and the reader below.
const QString Job = QStringLiteral("JOB");

QString JobNumber(int number) {
    // Zero-padded to five digits, e.g. 7 gives "00007"; numbers above 99999 simply grow wider.
    return QStringLiteral("%1").arg(number, 5, 10, QChar(u'0'));
}

QString ResultName(const QString& dir, int number, const char* suffix) {
    // Joined, not filled in: a folder may hold "%1".
    return dir + u'/' + JobFiles::Results + u'/' + JobNumber(number) + QLatin1String(suffix);
}

bool HasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

// Any value other than overwrite or skip is written as rename.
QString PolicyName(int policy) {
    return policy == opOverwrite ? QStringLiteral("overwrite")
           : policy == opSkip    ? QStringLiteral("skip")
                                 : QStringLiteral("rename");
}

// The threads one job asks of Slurm: the typed number, else this machine's cores,
// which an encoder on Auto sizes itself to.
int JobThreads(const TEncoderSettings& s) {
    // For example "8" gives 8, while "", "Auto" or "0" give the machine's ideal thread count,
    // never less than 1.
    bool number = false;
    const int typed = s.VideoThreads.trimmed().toInt(&number);
    return number && typed > 0 ? typed : std::max(1, QThread::idealThreadCount());
}

// The array runs tasks 1 to jobs, and each task's SLURM_ARRAY_TASK_ID picks the matching line of
// the jobs file with sed; %A and %a in the log name are sbatch's array and task patterns, which is
// why a literal % in the folder is doubled.
QString SlurmScript(const QString& dir, int jobs, int threads) {
    QStringList lines{QStringLiteral("#!/bin/sh"), QStringLiteral("#SBATCH --job-name=corvane"),
                      QStringLiteral("#SBATCH --array=1-%1").arg(jobs),
                      QStringLiteral("#SBATCH --cpus-per-task=%1").arg(threads)};
    // A log per task; sbatch's own names when the folder cannot stand in its quotes.
    if (!dir.contains(u'"') && !dir.contains(u'\\'))
        lines << QStringLiteral("#SBATCH --output=\"%1/%2/%A_%a.log\"")
                     .arg(QString(dir).replace(u'%', QStringLiteral("%%")), JobFiles::Logs);
    // The last line uses exec, so the shell is replaced and the task ends with the job line's own
    // exit status.
    lines << QStringLiteral("# Each task runs one line of jobs.txt: one source file with the "
                            "batch's settings.")
          << QStringLiteral("# When all have ended: corvane-cli --collect=") + ShellQuote(dir)
          << QStringLiteral("line=$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" ") +
                 ShellQuote(dir + u'/' + JobFiles::Jobs) + u')'
          << QStringLiteral("exec /bin/sh -c \"$line\"");
    // Ends with a newline so that the last line is a complete line.
    return lines.join(u'\n') + u'\n';
}

TResult<> WriteText(const QString& file, const QString& text) {
    if (QString error; !WriteFileAtomic(file, QFile::encodeName(text), &error)) return Fail(error);
    return {};
}

} // namespace

// Every check that can refuse the export runs before any folder or file is made: an absolute
// folder, no line breaks, a folder not yet used and sound settings. Only rows marked active count,
// and each distinct absolute source path becomes one job. On success the count of jobs and the
// sources left out are returned.
TResult<TJobsWritten> ExportJobs(const std::vector<TConversionRow>& rows, const TConversionJob& job,
                                 const TAppParams& params, const QString& dir,
                                 const QString& program) {
    const TCliModuleStrings& t = AppStrings().Cli;
    // Every machine must find the folder, the files and the outputs under the same names.
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        return Fail(FormatAppString(t.JobsDirRelative, dir));
    if (HasLineBreak(dir) || HasLineBreak(program))
        return Fail(FormatAppString(t.JobsDirLineBreak, dir));
    // A folder counts as used when it has a jobs file or its results folder holds any entry,
    // hidden ones included.
    if (QFileInfo::exists(dir + u'/' + JobFiles::Jobs) ||
        !QDir(dir + u'/' + JobFiles::Results)
             .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return Fail(FormatAppString(t.JobsDirInUse, dir));
    if (const TResult<> sound = CheckJobSettings(job); !sound) return Fail(sound.Reason());

    // One job per source file: a file of chapter rows splits inside its job.
    QStringList sources;
    QSet<QString> seen;
    for (const TConversionRow& row : rows) {
        // Paths are made absolute before the duplicate test, so one file named both relatively and
        // absolutely makes a single job; an inactive row does not mark its file as seen.
        const QString input = QFileInfo(row.FileName).absoluteFilePath();
        if (!row.Active || seen.contains(input)) continue;
        seen.insert(input);
        sources << input;
    }
    // The names the batch would give, decided once for every machine.
    const TOutputChoices choices = OutputChoicesOf(job);
    // All sources are registered before any name is decided, so each decision sees the whole batch
    // and not only the sources before it.
    TBatchOutputs outputs;
    for (const QString& input : std::as_const(sources))
        outputs.AddInput(input);
    // An overwrite choice given on the command line wins over the profile's.
    const int policy =
        job.RunParams.bOverwriteParams ? int(job.RunParams.Overwrite) : job.Settings.OutputExists;
    const QString settingsFile = dir + u'/' + JobFiles::Settings;
    QStringList jobLines, fileLines, outputLines;
    TJobsWritten written;
    for (const QString& input : std::as_const(sources)) {
        const TOutputName name = GetOutputFileName({input, false, 0, {}}, choices, &outputs);
        // A naming error ends the whole export instead of dropping one file.
        if (!name.Error.isEmpty()) return Fail(name.Error);
        // A job is one line: a line break in a name would cut it in two.
        if (HasLineBreak(input) || HasLineBreak(name.Path) || name.Path.isEmpty()) {
            written.LeftOut << FormatAppString(t.JobLeftOut, input);
            continue;
        }
        // Numbers count only the jobs kept, so a left-out source leaves no gap between a line's
        // place in the list files and its NNNNN.
        const int number = int(jobLines.size()) + 1;
        QString line = ShellQuote(program) + QStringLiteral(" --profile=") +
                       ShellQuote(settingsFile) + QStringLiteral(" --overwrite=") +
                       PolicyName(policy) + QStringLiteral(" --outfile=") + ShellQuote(name.Path);
        // A negative value leaves the option out of the line; 0 is written as auto.
        if (job.RunParams.Jobs >= 0)
            line += QStringLiteral(" --jobs=") + (job.RunParams.Jobs == 0
                                                      ? QStringLiteral("auto")
                                                      : QString::number(job.RunParams.Jobs));
        // CollectJobs later reads NNNNN.job beside this summary, the name JobRecordFile derives
        // from it.
        line += QStringLiteral(" --summary=") + ShellQuote(ResultName(dir, number, ".csv")) +
                QStringLiteral(" -- ") + ShellQuote(input);
        jobLines << line;
        fileLines << input;
        outputLines << name.Path;
    }
    // When every source was inactive or left out, nothing has been created yet.
    if (jobLines.isEmpty()) return Fail(AppStrings().Cli.NothingToConvert);

    if (!QDir().mkpath(dir + u'/' + JobFiles::Results) ||
        !QDir().mkpath(dir + u'/' + JobFiles::Logs))
        return Fail(FormatAppString(AppStrings().Main.CantCreateDirectory, dir));
    // A node without shared storage is sent a link's target, never the source's own
    // path: parallel would copy it to that path on the node and its clean-up remove
    // it there, the original itself when the node is this machine.
    QStringList numbers;
    // Each link takes the decided output's base name and the source's extension: source
    // "/in/a.MOV" with output "/out/a_conv.mp4" gives sources/00001/a_conv.MOV.
    for (int i = 0; i < int(fileLines.size()); ++i) {
        const QString number = JobNumber(i + 1);
        const QString folder = dir + u'/' + JobFiles::Sources + u'/' + number;
        const QString suffix = QFileInfo(fileLines[i]).suffix();
        const QString link = folder + u'/' + QFileInfo(outputLines[i]).completeBaseName() +
                             (suffix.isEmpty() ? QString() : u'.' + suffix);
        if (!QDir().mkpath(folder) || !QFile::link(fileLines[i], link))
            return Fail(FormatAppString(AppStrings().Main.CantCreateDirectory, folder));
        numbers << number;
    }
    // Every key, so that no machine's own last session leaks into its jobs.
    TIniFile ini;
    // The profile and the batch settings go into one file, which every job line loads with
    // --profile.
    WriteProfile(ini, job.Settings, job.Tables, QStringLiteral("Jobs"), JobsProfileType);
    SaveBatchSettings(ini, params, job.Settings);
    if (!ini.SaveToFile(settingsFile)) return Fail(ini.LastError());
    const QString slurm = dir + u'/' + JobFiles::Slurm;
    // The files, numbers and outputs lists hold one entry per job, in job order.
    const std::pair<QString, QString> texts[] = {
        {dir + u'/' + JobFiles::Files, fileLines.join(u'\n') + u'\n'},
        {slurm, SlurmScript(dir, int(jobLines.size()), JobThreads(job.Settings))},
        {dir + u'/' + JobFiles::Numbers, numbers.join(u'\n') + u'\n'},
        {dir + u'/' + JobFiles::Outputs, outputLines.join(u'\n') + u'\n'},
        // Last, since it marks the folder as used.
        {dir + u'/' + JobFiles::Jobs, jobLines.join(u'\n') + u'\n'}};
    for (const auto& [file, text] : texts)
        if (const TResult<> wrote = WriteText(file, text); !wrote) return Fail(wrote.Reason());
    // The script is made executable for its owner.
    QFile::setPermissions(slurm, QFile::permissions(slurm) | QFile::ExeOwner);
    written.Jobs = int(jobLines.size());
    return written;
}

// For example "results/00003.csv" gives "results/00003.job", "sum.CSV" gives "sum.job" and
// "sum.txt" gives "sum.txt.job".
QString JobRecordFile(const QString& summaryFile) {
    QString file = summaryFile;
    if (file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) file.chop(4);
    return file + QStringLiteral(".job");
}

// False when the path is not a regular file, cannot be loaded or has no job section.
bool ReadJobRecord(const QString& file, TJobRecord& r) {
    if (!QFileInfo(file).isFile()) return false;
    TIniFile ini;
    return ini.Load(file) && ReadJobRecord(ini, r);
}

bool ReadJobRecord(const TIniFile& ini, TJobRecord& r) {
    if (!ini.SectionExists(Job)) return false;
    // The record is cleared only once the section is known to exist, so a failed read leaves r
    // untouched.
    r = {};
    r.Host = ini.ReadString(Job, QStringLiteral("Host"), QString());
    // A missing or non-numeric Pid reads as 0, and a missing Exit as -1, which StateOf treats as
    // not yet ended.
    r.Pid = ini.ReadString(Job, QStringLiteral("Pid"), QString()).toLongLong();
    r.Started = QDateTime::fromString(ini.ReadString(Job, QStringLiteral("Started"), QString()),
                                      Qt::ISODateWithMs);
    r.Ended = QDateTime::fromString(ini.ReadString(Job, QStringLiteral("Ended"), QString()),
                                    Qt::ISODateWithMs);
    r.Exit = ini.ReadInteger(Job, QStringLiteral("Exit"), -1);
    // A count can be no larger than the keys the record holds.
    const int keys = int(ini.ReadSection(Job).size());
    // For example a damaged record with 6 keys claiming 1000 statuses reads at most 6; each output
    // takes two keys, hence keys / 2.
    const int statuses = std::clamp(ini.ReadInteger(Job, QStringLiteral("Statuses"), 0), 0, keys);
    for (int i = 1; i <= statuses; ++i)
        r.Statuses << ini.ReadString(Job, QStringLiteral("Status%1").arg(i), QString());
    const int outputs = std::clamp(ini.ReadInteger(Job, QStringLiteral("Outputs"), 0), 0, keys / 2);
    for (int i = 1; i <= outputs; ++i)
        r.Outputs.push_back(
            {ini.ReadString(Job, QStringLiteral("Output%1").arg(i), QString()),
             ini.ReadString(Job, QStringLiteral("Size%1").arg(i), QString()).toLongLong()});
    return true;
}

QString JobRecordText(const TJobRecord& r) {
    TIniFile ini;
    ini.WriteString(Job, QStringLiteral("Host"), r.Host);
    ini.WriteString(Job, QStringLiteral("Pid"), QString::number(r.Pid));
    // Times are stored in UTC with milliseconds, and Ended only when it is set, so it reads back
    // invalid otherwise.
    ini.WriteString(Job, QStringLiteral("Started"), r.Started.toUTC().toString(Qt::ISODateWithMs));
    if (r.Ended.isValid())
        ini.WriteString(Job, QStringLiteral("Ended"), r.Ended.toUTC().toString(Qt::ISODateWithMs));
    ini.WriteInteger(Job, QStringLiteral("Exit"), r.Exit);
    ini.WriteInteger(Job, QStringLiteral("Statuses"), int(r.Statuses.size()));
    for (int i = 0; i < r.Statuses.size(); ++i)
        ini.WriteString(Job, QStringLiteral("Status%1").arg(i + 1), r.Statuses[i]);
    ini.WriteInteger(Job, QStringLiteral("Outputs"), int(r.Outputs.size()));
    for (size_t i = 0; i < r.Outputs.size(); ++i) {
        ini.WriteString(Job, QStringLiteral("Output%1").arg(i + 1), r.Outputs[i].Path);
        ini.WriteString(Job, QStringLiteral("Size%1").arg(i + 1),
                        QString::number(r.Outputs[i].Size));
    }
    // Lines end with LF, for the shell tools that read a record.
    return ini.Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TResult<> WriteJobRecord(const QString& file, const TJobRecord& r) {
    // A link at the record's name is replaced, never written through.
    if (QFileInfo(file).isSymLink()) QFile::remove(file);
    if (QString error; !WriteFileAtomic(file, JobRecordText(r).toUtf8(), &error))
        return Fail(error);
    return {};
}

// True only for an exit of 0 with an end time and every recorded output still a regular file of
// its recorded size; a job with no outputs passes when those first two hold.
bool JobStillDone(const TJobRecord& r) {
    if (r.Exit != 0 || !r.Ended.isValid()) return false;
    return std::ranges::all_of(r.Outputs, [](const TJobRecord::TOutput& o) {
        const QFileInfo info(o.Path);
        return info.isFile() && info.size() == o.Size;
    });
}

namespace {

// The lines of a text file; none when it cannot be read.
QStringList TextLines(const QString& file) {
    // A trailing newline yields a final empty entry; line numbers still match the job numbers
    // because entries are read by index.
    QString text;
    if (!ReadTextFile(file, text)) return {};
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

// Exit below 0 means no exit was recorded. kill with signal 0 sends nothing and only tests the
// pid; ESRCH means no such process. An ended job with exit 0 but no outputs counts as Skipped.
TJobState StateOf(const TJobRecord& r) {
    if (r.Exit < 0) {
        // Only on its own machine can a job be seen to have gone without a word.
        const bool here = r.Host == QSysInfo::machineHostName();
        const bool gone = r.Pid > 0 && ::kill(pid_t(r.Pid), 0) != 0 && errno == ESRCH;
        return here && gone ? TJobState::Stopped : TJobState::Running;
    }
    if (r.Exit != 0) return TJobState::Failed;
    return r.Outputs.empty() ? TJobState::Skipped : TJobState::Done;
}

// A job run on a node without shared storage comes back into returned/NNNNN: its
// outputs go to the folder decided for them at export, its summary and record
// into results, naming the outputs where they now are. Nothing coming back is no
// failure.
TResult<> PlaceReturned(const QString& dir, int number, const QString& decided) {
    // The node's files are expected as returned/NNNNN/result.csv and result.job.
    const QString from = dir + u'/' + JobFiles::Returned + u'/' + JobNumber(number);
    const QString csvFrom = from + QStringLiteral("/result.csv");
    const QString recordFrom = JobRecordFile(csvFrom);
    if (!QFileInfo::exists(csvFrom) && !QFileInfo::exists(recordFrom)) return {};
    TJobRecord record;
    // Once either file is there, an unreadable record fails the job.
    if (!ReadJobRecord(recordFrom, record))
        return Fail(FormatAppString(AppStrings().Cli.JobResultUnreadable, recordFrom));
    const QString folder = QFileInfo(decided).path();
    // Outputs move by file name into the decided output's folder; the map lets summary rows naming
    // the node's paths be rewritten, while rows naming other paths keep them.
    QHash<QString, QString> placed; // the node's name -> this machine's
    QString error;
    for (TJobRecord::TOutput& output : record.Outputs) {
        const QString name = QFileInfo(output.Path).fileName();
        const QString target = folder + u'/' + name;
        if (!QDir().mkpath(folder))
            return Fail(FormatAppString(AppStrings().Main.CantCreateDirectory, folder));
        if (!MoveFileWhole(from + u'/' + name, target, &error))
            return Fail(FormatAppString(AppStrings().Main.CannotWriteOutput, target, error));
        placed.insert(output.Path, target);
        output.Path = target;
    }
    QString csv;
    std::optional<std::vector<TRowSummary>> rows;
    if (ReadTextFile(csvFrom, csv)) rows = ParseSummaryCsv(csv);
    if (!rows) return Fail(FormatAppString(AppStrings().Cli.JobResultUnreadable, csvFrom));
    for (TRowSummary& row : *rows)
        row.Output = placed.value(row.Output, row.Output);
    // The returned folder is removed only after the summary and the record are both saved under
    // results.
    if (const TResult<> saved = SaveSummaryCsv(ResultName(dir, number, ".csv"), *rows); !saved)
        return saved;
    if (const TResult<> wrote = WriteJobRecord(ResultName(dir, number, ".job"), record); !wrote)
        return wrote;
    QDir(from).removeRecursively();
    return {};
}

// Lists files in the decided outputs' folders that no job's record names, comparing cleaned
// absolute paths; folders are listed in name order, and only folders of decided outputs are looked
// at.
QStringList UnclaimedOutputs(const QStringList& decided, const std::vector<TCollectedJob>& jobs) {
    QSet<QString> claimed;
    for (const TCollectedJob& job : jobs)
        for (const TJobRecord::TOutput& output : job.Record.Outputs)
            claimed.insert(QDir::cleanPath(output.Path));
    // "clip.mp4" stands for "clip_001.mp4" and "clip - 01 - Intro.mp4" as well: the
    // decided names without their extension, by folder, each folder read once.
    QHash<QString, QSet<QString>> stems;
    for (const QString& output : decided)
        if (!output.isEmpty())
            stems[QFileInfo(output).path()].insert(QFileInfo(output).completeBaseName());
    QStringList unclaimed;
    for (auto it = stems.cbegin(); it != stems.cend(); ++it) {
        for (const QFileInfo& file : QDir(it.key()).entryInfoList(QDir::Files, QDir::Name)) {
            const QString path = QDir::cleanPath(file.absoluteFilePath());
            if (claimed.contains(path)) continue;
            const QString name = file.fileName();
            // A file counts when its name begins with a decided stem, tested prefix by prefix from
            // one character up.
            for (qsizetype length = 1; length <= name.size(); ++length)
                if (it->contains(name.left(length))) {
                    unclaimed << path;
                    break;
                }
        }
    }
    return unclaimed;
}

} // namespace

// Jobs come from the non-empty lines of the jobs file; their sources and decided outputs are taken
// by index, empty when missing. Returned results are placed first; then a readable record sets the
// state, an unreadable one marks the job Unreadable, and a missing one leaves the default state.
TResult<TCollectedBatch> CollectJobs(const QString& dir) {
    TCollectedBatch batch;
    QStringList jobs = TextLines(dir + u'/' + JobFiles::Jobs);
    jobs.removeAll(QString());
    if (jobs.isEmpty()) return Fail(FormatAppString(AppStrings().Cli.NoJobs, dir));
    const QStringList inputs = TextLines(dir + u'/' + JobFiles::Files);
    const QStringList decided = TextLines(dir + u'/' + JobFiles::Outputs);
    std::vector<std::vector<TRowSummary>> rows(jobs.size());
    QDateTime first;
    for (int i = 0; i < int(jobs.size()); ++i) {
        TCollectedJob job;
        job.Number = i + 1;
        job.Input = inputs.value(i);
        const QString recordFile = ResultName(dir, job.Number, ".job");
        const TResult<> placing =
            decided.value(i).isEmpty() ? TResult<>() : PlaceReturned(dir, job.Number, decided[i]);
        if (!placing) {
            job.State = TJobState::Unreadable;
            job.Problem = placing.Reason();
        } else if (ReadJobRecord(recordFile, job.Record)) {
            job.State = StateOf(job.Record);
            // Keeps the earliest valid start over all jobs, the clock the rows are put on.
            if (job.Record.Started.isValid() && (!first.isValid() || job.Record.Started < first))
                first = job.Record.Started;
            const QString csvFile = ResultName(dir, job.Number, ".csv");
            QString csv;
            std::optional<std::vector<TRowSummary>> parsed;
            if (ReadTextFile(csvFile, csv)) parsed = ParseSummaryCsv(csv);
            if (parsed) {
                rows[i] = std::move(*parsed);
            } else if (job.Record.Exit >= 0) {
                // A job that ended without a summary would be left out of the totals.
                job.State = TJobState::Unreadable;
                job.Problem = FormatAppString(AppStrings().Cli.JobResultUnreadable, csvFile);
            }
        } else if (QFileInfo::exists(recordFile)) {
            job.State = TJobState::Unreadable;
            job.Problem = FormatAppString(AppStrings().Cli.JobResultUnreadable, recordFile);
        }
        batch.Jobs.push_back(job);
    }
    // One batch: rows numbered by job, their starts on one clock.
    for (size_t i = 0; i < rows.size(); ++i) {
        const QDateTime& started = batch.Jobs[i].Record.Started;
        // For example, with the first job started at 10:00:00.000 and this one at 10:00:02.500,
        // each of its rows gains 2500 ms; jobs without a valid start are left unshifted.
        const qint64 offset = started.isValid() && first.isValid() ? first.msecsTo(started) : 0;
        for (TRowSummary& r : rows[i]) {
            // Row becomes the job's zero-based index, so all chapter rows of one source share it.
            r.Row = int(i);
            r.StartedMs += offset;
            batch.Rows.push_back(r);
        }
    }
    // Worked out after all records are read and returned outputs are placed, so those outputs
    // count as claimed.
    batch.Unclaimed = UnclaimedOutputs(decided, batch.Jobs);
    return batch;
}
