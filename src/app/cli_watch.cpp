#include "app/cli_watch.h"

#include "convert/output_naming.h"
#include "convert/watch_state.h"
#include "core/app_params.h"
#include "core/format_utils.h"
#include "filelist/file_list.h"
#include "lang/app_strings.h"
#include "platform/stop_signals.h"
#include "platform/system_helpers.h"
#include "reports/batch_summary.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What one batch of settled files reports back to the watcher.
class TWatchObserver : public TConversionObserver {
  public:
    TWatchObserver(const std::vector<TConversionRow>& batchRows, const TWatchSay& sayLine,
                   std::function<void(const QString&)> onNamed, QString logFile)
        : rows(batchRows), kinds(batchRows.size(), TStatusKind::Normal), statuses(batchRows.size()),
          outputs(batchRows.size()), say(sayLine), named(std::move(onNamed)),
          errorLog(std::move(logFile)) {}

    void FileStarted(int row, int, const QString& input) override {
        say(FormatAppString(AppStrings().Cli.WatchStarted, Name(row, input)), false);
    }
    void OutputChosen(int row, const QString& output) override {
        named(output);
        QMutexLocker lock(&mutex);
        outputs[row] = output;
    }
    void RowStatus(int row, const QString& status, TStatusKind kind) override {
        QMutexLocker lock(&mutex);
        statuses[row] = status;
        kinds[row] = kind;
    }
    // ffmpeg's own words go to the error log; the journal gets one line a file.
    void ErrorEntry(const QString& text, int) override {
        QMutexLocker lock(&mutex);
        QFile log(errorLog);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(QFile::encodeName(QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' +
                                        text + u'\n'));
    }
    void Warning(const QString& text) override { say(text, true); }

    // Every row of the file ended well.
    bool FileDone(const QString& file) const {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Active && rows[i].FileName == file && kinds[i] != TStatusKind::OK)
                return false;
        return true;
    }
    // The rows of the file, each with its output or why it failed.
    void SayOutcome(const QString& file) const {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].Active || rows[i].FileName != file) continue;
            const QString name = Name(int(i), file);
            if (kinds[i] == TStatusKind::OK)
                say(FormatAppString(AppStrings().Cli.WatchDone, name, outputs[i]), false);
            else
                say(FormatAppString(AppStrings().Cli.WatchFailed, name, statuses[i]), false);
        }
    }

  private:
    QString Name(int row, const QString& input) const {
        return rows[row].IsChapter ? QStringLiteral("%1 [%2 %3]")
                                         .arg(input, AppStrings().Main.colChapterNo,
                                              QString::number(rows[row].ChapterNo))
                                   : input;
    }

    const std::vector<TConversionRow>& rows;
    std::vector<TStatusKind> kinds;
    QStringList statuses, outputs;
    TWatchSay say;
    std::function<void(const QString&)> named;
    QString errorLog;
    mutable QMutex mutex;
};

class TWatcher : public QObject {
  public:
    TWatcher(const TConversionJob& batchJob, const TCommandLine& commandLine,
             TWatchState& watchState, const TWatchSay& sayLine)
        : job(WatchJob(batchJob, commandLine, watchState)), line(commandLine), state(watchState),
          say(sayLine), inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          events(inotify, QSocketNotifier::Read) {
        connect(&events, &QSocketNotifier::activated, this, &TWatcher::ReadEvents);
        settle.setInterval(std::clamp(commandLine.SettleSeconds * 250, 100, 1000));
        connect(&settle, &QTimer::timeout, this, &TWatcher::CheckPending);
    }
    ~TWatcher() override {
        if (worker.joinable()) worker.join();
        if (inotify >= 0) ::close(inotify);
    }

    void Start() {
        for (const QString& dir : line.WatchDirs)
            Scan(dir, true);
        settle.start();
        say(FormatAppString(AppStrings().Cli.WatchReady, line.WatchDirs.join(QStringLiteral(", ")),
                            QString::number(state.Count())),
            false);
    }
    // Stop taking files; the running batch is aborted unless it may finish, and
    // ended at once when asked again.
    void Stop(bool kill) {
        if (!stopping) say(AppStrings().Cli.WatchStopping, false);
        stopping = true;
        settle.stop();
        events.setEnabled(false);
        if (engine && kill)
            engine->Kill();
        else if (engine && !line.FinishOnStop)
            engine->Abort();
        if (!engine && Stopped) Stopped();
    }
    // Called once stopping and no batch runs.
    std::function<void()> Stopped;

  private:
    // One folder's entries; new folders below it are watched and read whole, since
    // they may have come with files already in them.
    void Scan(const QString& dir, bool initial) {
        if (stopping) return;
        // Created, written, renamed in: the kernel names the file, nothing is polled.
        const int wd = ::inotify_add_watch(inotify, QFile::encodeName(dir).constData(),
                                           IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY |
                                               IN_ATTRIB | IN_ONLYDIR);
        if (wd < 0) {
            say(QStringLiteral("\"%1\": %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))),
                true);
            return;
        }
        if (watched.value(wd) == dir) return; // already read
        watched.insert(wd, dir);
        QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir() && !info.isSymLink())
                Scan(path, initial);
            else if (info.isFile())
                Consider(path, initial);
        }
        for (const QString& path : UndecodableFiles(dir))
            Consider(path, initial);
    }

    void ReadEvents() {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t size;
        while ((size = ::read(inotify, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event)) + e->len;
                if (e->mask & IN_Q_OVERFLOW) {
                    // Events were lost: every folder is read again.
                    const QStringList dirs = watched.values();
                    watched.clear();
                    for (const QString& dir : dirs)
                        Scan(dir, false);
                    continue;
                }
                const auto dir = watched.constFind(e->wd);
                if (dir == watched.constEnd() || e->len == 0) continue;
                const QString path = *dir + u'/' + QFile::decodeName(e->name);
                if (e->mask & IN_ISDIR) {
                    if (e->mask & (IN_CREATE | IN_MOVED_TO)) Scan(path, false);
                } else {
                    Consider(path, false);
                }
            }
        }
    }

    // The state knows which outputs a watcher wrote, and from which source.
    // A stop that comes while a batch still reads its files aborts it from its start.
    static TConversionJob WatchJob(TConversionJob job, const TCommandLine& line,
                                   const TWatchState& state) {
        job.OutputMadeFrom = [&state](const QString& output) { return state.MadeFrom(output); };
        if (!line.FinishOnStop) job.StopSignals = &StopSignals::Count();
        return job;
    }

    void Consider(const QString& path, bool initial) {
        // An output of this watcher is never an input, whatever the type filter takes.
        if (pending.contains(path) || inWork.contains(path) || outputNames.contains(path)) return;
        if (!PassesTypeFilter(path, AppParams.AcceptAllMediaFiles) || IsBeingWritten(path)) return;
        const TWatchedFile f = StatWatched(path);
        if (!f.Valid && NameLostInDecoding(path) && !unnamed.contains(path)) {
            // Named once, never passed over in silence.
            unnamed.insert(path);
            say(FormatAppString(AppStrings().Cli.WatchFailed, path, AppStrings().Cli.NameNotText),
                false);
        }
        if (!f.Valid || state.Settled(f)) return;
        if (initial && line.WatchNewOnly && !state.CutShort(f)) {
            // Left alone, and known as such: never recorded as converted.
            TellIfFailed(state.Record(f, TWatchOutcome::Known, path));
            return;
        }
        say(FormatAppString(AppStrings().Cli.WatchFound, path), false);
        pending.insert(path, {f, Now(), false});
    }

    static qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }
    // A record the state file refused is told; the watch goes on.
    void TellIfFailed(const TResult<>& recorded) {
        if (!recorded) say(recorded.Reason(), true);
    }

    // A file is taken when its size and time have stood still for the settling time.
    void CheckPending() {
        const qint64 now = Now();
        QStringList settled;
        for (auto it = pending.begin(); it != pending.end();) {
            const TWatchedFile f = StatWatched(it.key());
            if (!f.Valid || IsBeingWritten(it.key())) {
                it = pending.erase(it); // gone, or renamed to a name still being written
                continue;
            }
            if (!(f == it->Seen)) {
                it->Seen = f;
                it->ChangedAt = now;
            }
            if (now - it->ChangedAt >= qint64(line.SettleSeconds) * 1000) {
                settled << it.key();
            } else if (!it->Waiting) {
                it->Waiting = true;
                say(FormatAppString(AppStrings().Cli.WatchWaiting, it.key()), false);
            }
            ++it;
        }
        for (const QString& path : std::as_const(settled)) {
            queue.insert(path, pending.take(path).Seen);
        }
        if (!engine && !queue.isEmpty()) StartBatch();
    }

    // The settled files converted together, on a thread of their own.
    void StartBatch() {
        batchFiles = queue;
        queue.clear();
        for (auto it = batchFiles.cbegin(); it != batchFiles.cend(); ++it) {
            inWork.insert(it.key());
            // Should this run end before the file does, the next start takes it again.
            TellIfFailed(state.Record(it.value(), TWatchOutcome::Started, it.key()));
        }
        engine = std::make_unique<TConversionEngine>();
        if (worker.joinable()) worker.join();
        worker = std::thread([this, files = batchFiles.keys()] {
            TFileList list;
            std::vector<TFileList::TFileToAdd> adds;
            for (const QString& file : files)
                adds.push_back({file, TAddOptions::FromAppParams()});
            list.AddManyToList(adds, true);
            rows = ConversionRows(list);
            // The names are known before ffmpeg writes anything under them.
            observer = std::make_unique<TWatchObserver>(
                rows, say,
                [this](const QString& output) {
                    QMetaObject::invokeMethod(
                        this, [this, output] { outputNames.insert(output); }, Qt::QueuedConnection);
                },
                state.FileName() + QStringLiteral(".errors.log"));
            result = engine->Run(rows, job, *observer);
            QMetaObject::invokeMethod(
                this, [this] { BatchEnded(); }, Qt::QueuedConnection);
        });
    }

    void BatchEnded() {
        worker.join();
        QStringList changed;
        for (auto it = batchFiles.cbegin(); it != batchFiles.cend(); ++it) {
            const QString& file = it.key();
            inWork.remove(file);
            const bool added = std::ranges::any_of(
                rows, [&](const TConversionRow& r) { return r.Active && r.FileName == file; });
            const bool done = added && observer->FileDone(file);
            // A file a stop cut short is taken again at the next start.
            if (stopping && !line.FinishOnStop && !done) continue;
            if (added)
                observer->SayOutcome(file);
            else
                say(FormatAppString(AppStrings().Cli.WatchFailed, file,
                                    FormatAppString(AppStrings().Cli.NotAdded, file)),
                    false);
            // What was converted is the file as it was taken, whatever it is now.
            TellIfFailed(
                state.Record(it.value(), done ? TWatchOutcome::Done : TWatchOutcome::Failed, file));
            if (const TWatchedFile now = StatWatched(file); now.Valid && !(now == it.value())) {
                // It grew or was rewritten under ffmpeg: never moved or deleted for an output
                // of part of it, and converted again in place of that output.
                say(FormatAppString(AppStrings().Cli.WatchChanged, file), false);
                changed << file;
            } else if (done) {
                AfterDone(file);
            }
        }
        for (const TRowSummary& r : result.Summary) {
            if (!r.Converted) continue;
            summary.push_back(r);
            // Known as a watcher's output of its source: never taken for an input, and
            // never replaced for another source.
            if (const TWatchedFile out = StatWatched(r.Output); out.Valid)
                TellIfFailed(state.RecordOutput(out, r.Output, r.Input));
        }
        if (!line.SummaryFile.isEmpty()) TellIfFailed(SaveSummaryCsv(line.SummaryFile, summary));
        engine.reset();
        observer.reset();
        for (const QString& file : std::as_const(changed))
            Consider(file, false);
        if (!stopping)
            CheckPending();
        else if (Stopped)
            Stopped();
    }

    // Only a source whose outputs passed every check is moved or deleted.
    void AfterDone(const QString& file) {
        const TCliModuleStrings& t = AppStrings().Cli;
        if (line.After == TCommandLine::TAfter::Delete) {
            if (QFile::remove(file))
                say(FormatAppString(t.WatchDeleted, file), false);
            else
                say(FormatAppString(t.WatchKept, file, QFile(file).errorString()), true);
        } else if (line.After == TCommandLine::TAfter::Move) {
            QDir().mkpath(line.AfterMoveDir);
            const QString target =
                GetUniqueFileName(line.AfterMoveDir + u'/' + QFileInfo(file).fileName());
            QString error;
            if (MoveFileWhole(file, target, &error))
                say(FormatAppString(t.WatchMoved, file, target), false);
            else
                say(FormatAppString(t.WatchKept, file, error), true);
        }
    }

    struct TPending {
        TWatchedFile Seen;
        qint64 ChangedAt = 0;
        bool Waiting = false;
    };

    const TConversionJob job;
    const TCommandLine& line;
    TWatchState& state;
    TWatchSay say;
    int inotify;
    QSocketNotifier events;
    QHash<int, QString> watched; // inotify's watch numbers
    QTimer settle;
    QMap<QString, TPending> pending;   // seen, not settled yet
    QMap<QString, TWatchedFile> queue; // settled, waiting for the engine
    QMap<QString, TWatchedFile> batchFiles;
    QSet<QString> inWork;
    QSet<QString> outputNames; // what this watcher writes
    QSet<QString> unnamed;     // names that are not UTF-8, each said once
    std::vector<TRowSummary> summary;
    bool stopping = false;
    // The batch running now, and what it left for the main thread.
    std::unique_ptr<TConversionEngine> engine;
    std::unique_ptr<TWatchObserver> observer;
    std::vector<TConversionRow> rows;
    TBatchResult result;
    std::thread worker;
};

} // namespace

int RunWatch(const TConversionJob& job, const TCommandLine& line, const QString& stateFile,
             const TWatchSay& say) {
    TWatchState state(stateFile);
    const TResult<QString> loaded = state.Load();
    if (!loaded) {
        say(loaded.Reason(), true);
        return 2;
    }
    if (!loaded.Value().isEmpty()) say(loaded.Value(), true);
    TWatcher watcher(job, line, state, say);
    QEventLoop loop;
    watcher.Stopped = [&loop] { loop.quit(); };
    OnStopSignal(&watcher, [&watcher](int seen) { watcher.Stop(seen >= 2); });
    watcher.Start();
    loop.exec();
    say(AppStrings().Cli.WatchStopped, false);
    return 0;
}
