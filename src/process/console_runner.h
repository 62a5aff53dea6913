#pragma once

// Runs one console program with its standard output and error merged, cuts the
// byte stream into lines, and returns the exit code. Run() blocks its thread and
// is meant for worker threads; Send() and Abort() may be called from any thread.
//
// Line assembly: CR emits the current line; LF after CR only marks that the next
// emitted line starts a new list entry (otherwise it replaces the last one, which
// is how ffmpeg's CR-rewritten progress line keeps a single entry); a bare LF, the
// line end of programs here, works as CR LF; a line that reaches
// 10240 bytes is emitted as a piece of its own; after the output ends the rest is
// emitted once more, even when empty.

#include <QAtomicInteger>
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QProcess;
class TLineAssembler;

// Receives the child's process id and the text of each emitted line.
using TConsoleOutputEvent = std::function<void(qint64 pID, const QString& outputLine)>;

class TConsoleRunner {
  public:
    static constexpr int LineBufferSize = 10240;
    static constexpr int ReadBufferSize = 10241;
    static constexpr int AbortGraceMs = 2500;
    // Returned when the child did not end by itself (killed or crashed).
    static constexpr std::uint32_t CrashExitCode = 255;

    TConsoleRunner();
    ~TConsoleRunner();
    TConsoleRunner(const TConsoleRunner&) = delete;
    TConsoleRunner& operator=(const TConsoleRunner&) = delete;

    // appPath is the program, params its argument line (split by SplitArgs). An
    // empty workDir means the program's own directory. Throws TSystemError with
    // the system's message when the program cannot be started.
    std::uint32_t Run(const QString& appPath, const QString& params, QStringList* outputLines,
                      const TConsoleOutputEvent& onOutputLine, const QString& workDir);

    // Writes the text to the running child's standard input, one byte per
    // character. False when no child runs.
    bool Send(const QString& text);
    // Sends "q" now and ends the child if it is still there after the grace time,
    // whether or not it writes anything meanwhile. A runner aborted before its run
    // starts ends that run at once.
    void Abort();
    bool AbortRequested() const { return abortRequested.loadAcquire() != 0; }
    // Ends the child at once, for programs that do not read "q" (ffprobe).
    void Terminate();
    // Ends the child when it stops working for this long: no output, and neither
    // processor time nor reading or writing; 0 means no limit.
    void SetStallLimitMs(int ms) { stallLimitMs.storeRelease(ms); }
    bool IsRunning() const { return running.loadAcquire() != 0; }
    // The last run was ended because it stalled.
    bool Stalled() const { return stalled.loadAcquire() != 0; }
    qint64 ProcessId() const { return pid.loadAcquire(); }

  private:
    void Follow(QProcess& process, TLineAssembler& assembler);

    QAtomicInteger<int> running{0};
    QAtomicInteger<int> abortRequested{0};
    QAtomicInteger<int> terminateRequested{0};
    QAtomicInteger<int> stallLimitMs{0};
    QAtomicInteger<int> stalled{0};
    QAtomicInteger<qint64> pid{0};
    QMutex inputMutex;
    QByteArray pendingInput;
};

// One run with a runner of its own, for short queries nobody needs to stop.
std::uint32_t RunConsoleApp(const QString& appPath, const QString& params, QStringList* outputLines,
                            const TConsoleOutputEvent& onOutputLine = {},
                            const QString& workDir = QString());
