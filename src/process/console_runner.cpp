#include "process/console_runner.h"

#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "process/arg_split.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>

namespace {

// Runners with a live child, oldest first, for SendToConsoleApp.
QMutex activeMutex;
QList<TConsoleRunner*> activeRunners;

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
                // Windows children end their lines with CR LF; here a bare LF ends
                // the line as that CR would have.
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
    const TConsoleOutputEvent& onOutputLine;
    qint64 processId;
    QByteArray buffer;
    bool newLine = true;
    bool afterCR = false;
};

struct TActiveRegistration {
    explicit TActiveRegistration(TConsoleRunner* runner) : self(runner) {
        QMutexLocker lock(&activeMutex);
        activeRunners.append(self);
    }
    ~TActiveRegistration() {
        QMutexLocker lock(&activeMutex);
        activeRunners.removeAll(self);
    }
    TConsoleRunner* self;
};

} // namespace

TConsoleRunner::TConsoleRunner() = default;

TConsoleRunner::~TConsoleRunner() = default;

std::uint32_t TConsoleRunner::Run(const QString& appPath, const QString& params,
                                  QStringList* outputLines, const TConsoleOutputEvent& onOutputLine,
                                  const QString& workDir, int showWindowMode) {
    Q_UNUSED(showWindowMode); // console children have no window of their own here
    QString dir = workDir;
    if (dir.isEmpty()) dir = GetAppDir();
    if (dir.isEmpty()) dir = QStringLiteral("/");
    {
        QMutexLocker lock(&inputMutex);
        pendingInput.clear();
    }
    stalled.storeRelease(0);

    // A program path may arrive quoted as it would stand on a command line.
    QString program = appPath.trimmed();
    if (program.size() >= 2 && program.startsWith(u'"') && program.endsWith(u'"'))
        program = program.mid(1, program.size() - 2);

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir);
    process.setProgram(program);
    process.setArguments(params.trimmed().isEmpty() ? QStringList() : SplitArgs(params));
    EndWithParent(process);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        throw TSystemError(program + QStringLiteral(": ") + process.errorString());

    pid.storeRelease(process.processId());
    running.storeRelease(1);
    TActiveRegistration registration(this);
    TLineAssembler assembler(outputLines, onOutputLine, process.processId());

    QElapsedTimer runClock;
    runClock.start();
    QElapsedTimer sinceActivity;
    sinceActivity.start();
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    QByteArray activity;
    QElapsedTimer abortClock;
    bool quitSent = false;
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
            bytes.swap(pendingInput);
        }
        if (!bytes.isEmpty() && process.state() == QProcess::Running) {
            process.write(bytes);
            process.waitForBytesWritten(PollMs);
        }
    };

    try {
        for (;;) {
            if (AbortRequested() && !quitSent) {
                Send(QStringLiteral("q"));
                quitSent = true;
                abortClock.start();
            }
            writeInput();
            const int limit = timeLimitMs.loadAcquire();
            bool overTime = limit > 0 && runClock.elapsed() >= limit;
            const int stallLimit = stallLimitMs.loadAcquire();
            if (stallLimit > 0 && sinceCheck.elapsed() >= 100) {
                sinceCheck.restart();
                QByteArray now = ActivityOf(process.processId());
                if (now != activity) {
                    activity.swap(now);
                    sinceActivity.restart();
                }
                if (sinceActivity.elapsed() >= stallLimit) {
                    if (!killed) stalled.storeRelease(1);
                    overTime = true;
                }
            }
            const bool graceOver = quitSent && abortClock.elapsed() >= AbortGraceMs;
            if (!killed && (graceOver || overTime || terminateRequested.loadAcquire() != 0)) {
                process.kill();
                killed = true;
            }
            if (process.waitForReadyRead(PollMs)) {
                drain();
                sinceActivity.restart();
                continue;
            }
            if (process.state() == QProcess::NotRunning) break;
        }
        drain();
        assembler.Emit();
    } catch (...) {
        process.kill();
        process.waitForFinished(5000);
        running.storeRelease(0);
        pid.storeRelease(0);
        throw;
    }

    running.storeRelease(0);
    pid.storeRelease(0);
    if (process.exitStatus() != QProcess::NormalExit) return CrashExitCode;
    return static_cast<std::uint32_t>(process.exitCode());
}

bool TConsoleRunner::Send(const QString& text) {
    if (!IsRunning()) return false;
    QMutexLocker lock(&inputMutex);
    pendingInput += text.toLatin1();
    return true;
}

void TConsoleRunner::Abort() {
    abortRequested.storeRelease(1);
}

void TConsoleRunner::Terminate() {
    terminateRequested.storeRelease(1);
}

std::uint32_t RunConsoleApp(const QString& appPath, const QString& params, QStringList* outputLines,
                            const TConsoleOutputEvent& onOutputLine, const QString& workDir,
                            int showWindowMode) {
    TConsoleRunner runner;
    return runner.Run(appPath, params, outputLines, onOutputLine, workDir, showWindowMode);
}

bool SendToConsoleApp(const QString& text) {
    QMutexLocker lock(&activeMutex);
    return !activeRunners.isEmpty() && activeRunners.last()->Send(text);
}
