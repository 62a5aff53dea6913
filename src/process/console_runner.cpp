/*
 * Runs a console program to its end with stdout and stderr merged, cutting its output into lines.
 * It passes the program keys sent from other threads and ends it on request or when it stalls. Run
 * starts the child, publishes its pid and running flag, and hands over to Follow. Follow loops in
 * PollMs rounds, writing pending input, checking the abort, stall and terminate requests, and
 * feeding arrived bytes to TLineAssembler. pendingInput is shared under inputMutex, and the flags
 * are atomics.
 */
#include "process/console_runner.h"

#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "process/arg_split.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

constexpr int PollMs = 20;

// What a child has done so far: processor ticks and bytes read and written.
// Unchanged figures mean it waits for something that does not come.
QByteArray ActivityOf(qint64 pid) {
    const QByteArray base = "/proc/" + QByteArray::number(pid);
    QByteArray figures;
    for (const char* name : {"/stat", "/io"}) {
        QFile file(QString::fromLatin1(base + name));
        if (file.open(QIODevice::ReadOnly)) figures += file.readAll();
    }
    // The state letter and the times of /proc/PID/stat; the counters of /proc/PID/io.
    const qsizetype close = figures.lastIndexOf(')');
    return close >= 0 ? figures.mid(close) : figures;
}

} // namespace

class TLineAssembler {
  public:
    TLineAssembler(QStringList* lines, const TConsoleOutputEvent& handler, qint64 pid)
        : outputLines(lines), onOutputLine(handler), processId(pid) {
        buffer.reserve(TConsoleRunner::LineBufferSize);
    }

    void Feed(const char* data, qint64 size) {
        for (qint64 i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\n') {
                // CR LF ends a line once; a bare LF ends it as that CR would have.
                if (!afterCR) Emit();
                newLine = true;
            } else if (c == '\r') {
                Emit();
            } else {
                buffer.append(c);
                if (buffer.size() >= TConsoleRunner::LineBufferSize) {
                    newLine = true;
                    Emit();
                }
            }
            afterCR = c == '\r';
        }
    }

    void Emit() {
        const QString text = QString::fromLocal8Bit(buffer);
        if (outputLines) {
            if (newLine || outputLines->isEmpty())
                outputLines->append(text);
            else
                outputLines->last() = text;
        }
        newLine = false;
        buffer.clear();
        if (onOutputLine) onOutputLine(processId, text);
    }

  private:
    QStringList* outputLines;
    // The handler is held by reference, so it must outlive the assembler, as it does within Run.
    const TConsoleOutputEvent& onOutputLine;
    qint64 processId;
    QByteArray buffer;
    bool newLine = true;
    bool afterCR = false;
};

TConsoleRunner::TConsoleRunner() = default;

TConsoleRunner::~TConsoleRunner() = default;

namespace {

// The program path may arrive quoted as it would stand on a command line; an empty
// working folder means the program's own.
void PrepareChild(QProcess& process, const QString& appPath, const QString& params,
                  const QString& workDir) {
    QString dir = workDir;
    if (dir.isEmpty()) dir = GetAppDir();
    if (dir.isEmpty()) dir = QStringLiteral("/");
    QString program = appPath.trimmed();
    // Only a pair of quotes around the whole path is removed: "/opt/ffmpeg" in quotes becomes
    // /opt/ffmpeg.
    if (program.size() >= 2 && program.startsWith(u'"') && program.endsWith(u'"'))
        program = program.mid(1, program.size() - 2);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir);
    process.setProgram(program);
    process.setArguments(params.trimmed().isEmpty() ? QStringList() : SplitArgs(params));
    EndWithParent(process);
}

// Tells a child that waits for something that never comes: no output, and its
// processor time and its reading and writing unchanged for the limit.
class TStallWatch {
  public:
    TStallWatch(qint64 pid, int limitMs) : processId(pid), limit(limitMs) {
        sinceActivity.start();
        sinceCheck.start();
    }
    void OutputSeen() { sinceActivity.restart(); }
    bool Stalled() {
        // A limit of 0 or less turns the watch off, and /proc is read at most once every 100 ms.
        if (limit <= 0 || sinceCheck.elapsed() < 100) return false;
        sinceCheck.restart();
        QByteArray now = ActivityOf(processId);
        if (now != activity) {
            activity.swap(now);
            sinceActivity.restart();
        }
        return sinceActivity.elapsed() >= limit;
    }

  private:
    qint64 processId;
    int limit;
    QElapsedTimer sinceActivity;
    QElapsedTimer sinceCheck;
    QByteArray activity;
};

} // namespace

std::uint32_t TConsoleRunner::Run(const QString& appPath, const QString& params,
                                  QStringList* outputLines, const TConsoleOutputEvent& onOutputLine,
                                  const QString& workDir) {
    {
        // Keys left over from an earlier run must not reach this child.
        QMutexLocker lock(&inputMutex);
        pendingInput.clear();
    }
    stalled.storeRelease(0);

    QProcess process;
    PrepareChild(process, appPath, params, workDir);
    process.start(QIODevice::ReadWrite);
    // Waits without a time limit, and a failure to start throws with the program and Qt's reason.
    if (!process.waitForStarted(-1))
        throw TSystemError(process.program() + QStringLiteral(": ") + process.errorString());

    // The pid is stored before the running flag, so a thread that sees running also sees a valid
    // pid.
    pid.storeRelease(process.processId());
    running.storeRelease(1);
    TLineAssembler assembler(outputLines, onOutputLine, process.processId());
    try {
        Follow(process, assembler);
    } catch (...) {
        // On an exception the child is killed and waited for up to 5 s, and the flags are cleared,
        // before the exception propagates.
        process.kill();
        process.waitForFinished(5000);
        running.storeRelease(0);
        pid.storeRelease(0);
        throw;
    }
    running.storeRelease(0);
    pid.storeRelease(0);
    // A child that crashed or was killed gives CrashExitCode instead of its exit code.
    if (process.exitStatus() != QProcess::NormalExit) return CrashExitCode;
    return static_cast<std::uint32_t>(process.exitCode());
}

// Reads the child until it ends, passing on keys sent meanwhile; ends it when it
// is asked to, when it outlives its grace after "q", or when it stalls.
void TConsoleRunner::Follow(QProcess& process, TLineAssembler& assembler) {
    TStallWatch stall(process.processId(), stallLimitMs.loadAcquire());
    QElapsedTimer abortClock;
    bool killed = false;
    char readBuffer[ReadBufferSize];

    const auto drain = [&] {
        for (;;) {
            const qint64 n = process.read(readBuffer, ReadBufferSize);
            if (n <= 0) break;
            assembler.Feed(readBuffer, n);
        }
    };
    const auto writeInput = [&] {
        QByteArray bytes;
        {
            QMutexLocker lock(&inputMutex);
            // The input is swapped out under the lock so that Send is not held up by the write.
            // Bytes taken after the child has ended are dropped.
            bytes.swap(pendingInput);
        }
        if (!bytes.isEmpty() && process.state() == QProcess::Running) {
            process.write(bytes);
            process.waitForBytesWritten(PollMs);
        }
    };

    for (;;) {
        // "q" is sent only once. The started abortClock both marks that it was sent and times the
        // grace period.
        if (AbortRequested() && !abortClock.isValid()) {
            Send(QStringLiteral("q"));
            abortClock.start();
        }
        writeInput();
        if (!killed && stall.Stalled()) stalled.storeRelease(1);
        const bool graceOver = abortClock.isValid() && abortClock.elapsed() >= AbortGraceMs;
        // killed keeps the kill from being repeated while the loop waits for the child to end.
        if (!killed && (graceOver || Stalled() || terminateRequested.loadAcquire() != 0)) {
            process.kill();
            killed = true;
        }
        // After data the loop goes round again without checking the state, so it ends only on a
        // round with nothing to read and the child gone.
        if (process.waitForReadyRead(PollMs)) {
            drain();
            stall.OutputSeen();
            continue;
        }
        if (process.state() == QProcess::NotRunning) break;
    }
    // Passes on whatever followed the last line end, which may be nothing.
    drain();
    assembler.Emit();
}

bool TConsoleRunner::Send(const QString& text) {
    if (!IsRunning()) return false;
    QMutexLocker lock(&inputMutex);
    pendingInput += text.toLatin1();
    return true;
}

void TConsoleRunner::Abort() {
    // Only sets a flag, and Follow acts on it in its next round.
    abortRequested.storeRelease(1);
}

void TConsoleRunner::Terminate() {
    terminateRequested.storeRelease(1);
}

std::uint32_t RunConsoleApp(const QString& appPath, const QString& params, QStringList* outputLines,
                            const TConsoleOutputEvent& onOutputLine, const QString& workDir) {
    // The runner is local, so nothing outside can send keys to this run, abort it or terminate it.
    TConsoleRunner runner;
    return runner.Run(appPath, params, outputLines, onOutputLine, workDir);
}
