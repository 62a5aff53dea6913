#include "process/console_runner.h"

#include "platform/system_error.h"
#include "process/arg_split.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString Child = QStringLiteral(TEST_CHILD_PATH);

struct TCapture {
    QStringList list;
    QStringList handled; // every line the handler saw, in order
    std::uint32_t exitCode = 0;
};

TCapture RunChild(const QString& params, const QString& workDir = QString()) {
    TCapture capture;
    capture.exitCode = RunConsoleApp(
        Child, params, &capture.list, [&](qint64, const QString& line) { capture.handled << line; },
        workDir);
    return capture;
}

} // namespace

TEST(ConsoleRunner, LineAssembly) {
    const struct {
        const char* hex;
        QStringList list;
        QStringList handled;
    } cases[] = {
        // a CR LF b CR LF: two entries and the empty final emission
        {"610d0a620d0a", {"a", "b", ""}, {"a", "b", ""}},
        // progress reports rewritten with a bare CR share one entry
        {"646f6e650d0a663d310d663d320d663d330d0a",
         {"done", "f=3", ""},
         {"done", "f=1", "f=2", "f=3", ""}},
        // output ending right after a bare CR: the final emission empties that entry
        {"646f6e650d0a663d310d", {"done", ""}, {"done", "f=1", ""}},
        // a bare LF ends its line as CR LF would
        {"780a790d0a", {"x", "y", ""}, {"x", "y", ""}},
        {"6c310a6c320a", {"l1", "l2", ""}, {"l1", "l2", ""}},
        // nothing at all: still one (empty) line
        {"", {""}, {""}},
    };
    for (const auto& c : cases) {
        const TCapture r = RunChild(QStringLiteral("hex ") + QString::fromLatin1(c.hex));
        EXPECT_EQ(r.list, c.list) << c.hex;
        EXPECT_EQ(r.handled, c.handled) << c.hex;
        EXPECT_EQ(r.exitCode, 0u);
    }
}

TEST(ConsoleRunner, LongOutputComesInPiecesOf10240Bytes) {
    const TCapture r = RunChild(QStringLiteral("repeat 25000"));
    ASSERT_EQ(r.handled.size(), 3);
    EXPECT_EQ(r.handled[0].size(), 10240);
    EXPECT_EQ(r.handled[1].size(), 10240);
    EXPECT_EQ(r.handled[2].size(), 4520);
    // The final emission does not start a new entry: it replaces the second piece.
    ASSERT_EQ(r.list.size(), 2);
    EXPECT_EQ(r.list[1].size(), 4520);
}

TEST(ConsoleRunner, ExitCodeAndWorkingDirectory) {
    EXPECT_EQ(RunChild(QStringLiteral("exit 7")).exitCode, 7u);
    EXPECT_EQ(RunChild(QStringLiteral("exit 0")).exitCode, 0u);

    QTemporaryDir dir;
    const QString canonical = QFileInfo(dir.path()).canonicalFilePath();
    EXPECT_EQ(RunChild(QStringLiteral("pwd"), dir.path()).list.value(0), canonical);
    // No working directory: the program's own folder.
    const QString appDir = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    EXPECT_EQ(RunChild(QStringLiteral("pwd")).list.value(0), appDir);
}

TEST(ConsoleRunner, ArgumentsArriveUnchanged) {
    const QStringList names = {"with blank.mkv", "quote\"d.mkv",     "$(touch pwned).mkv",
                               "`id`;|&.mkv",    "Zoë Ærø 東京.mkv", "back\\slash\\",
                               "'single'"};
    QString params = QStringLiteral("args");
    for (const QString& n : names)
        params += u' ' + QuoteArg(n);
    QTemporaryDir dir;
    const TCapture r = RunChild(params, dir.path());
    QStringList expected;
    for (const QString& n : names)
        expected << u'<' + n + u'>';
    expected << QString();
    EXPECT_EQ(r.list, expected);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()); // no shell ran anything
}

TEST(ConsoleRunner, MissingProgramRaisesTheSystemMessage) {
    try {
        RunConsoleApp(QStringLiteral("/no/such/program"), QString(), nullptr);
        FAIL() << "no exception";
    } catch (const TSystemError& e) {
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("No such file or directory"), Qt::CaseInsensitive))
            << e.Message().toStdString();
    }
}

TEST(ConsoleRunner, SendReachesStandardInput) {
    TConsoleRunner runner;
    EXPECT_FALSE(runner.Send(QStringLiteral("q"))); // nothing runs
    QStringList lines;
    std::uint32_t code = 0;
    std::thread worker(
        [&] { code = runner.Run(Child, QStringLiteral("waitq"), &lines, {}, QString()); });
    QElapsedTimer clock;
    clock.start();
    while (!runner.IsRunning() && clock.elapsed() < 5000)
        std::this_thread::yield();
    ASSERT_TRUE(runner.IsRunning());
    EXPECT_TRUE(runner.Send(QStringLiteral("q")));
    worker.join();
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(lines.contains(QStringLiteral("got q")));
    EXPECT_FALSE(runner.Send(QStringLiteral("q"))); // finished
}

TEST(ConsoleRunner, AbortSendsQuitThenEndsASilentChild) {
    // waitq answers "q" at once.
    {
        TConsoleRunner runner;
        QStringList lines;
        std::uint32_t code = 0;
        std::thread worker(
            [&] { code = runner.Run(Child, QStringLiteral("waitq"), &lines, {}, {}); });
        while (!runner.IsRunning())
            std::this_thread::yield();
        runner.Abort();
        worker.join();
        EXPECT_EQ(code, 3u);
    }
    // A child that reads the "q" but neither ends nor writes is ended after the grace.
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("got-q"));
    TConsoleRunner runner;
    std::uint32_t code = 0;
    std::thread worker([&] {
        code = runner.Run(Child, QStringLiteral("deaf ") + QuoteArg(mark), nullptr, {}, {});
    });
    while (!runner.IsRunning())
        std::this_thread::yield();
    runner.Abort();
    worker.join();
    EXPECT_TRUE(QFileInfo::exists(mark)); // asked first
    EXPECT_EQ(code, TConsoleRunner::CrashExitCode);
}

TEST(ConsoleRunner, TerminateEndsASilentChildAtOnce) {
    TConsoleRunner runner;
    std::uint32_t code = 0;
    std::thread worker(
        [&] { code = runner.Run(Child, QStringLiteral("silent"), nullptr, {}, {}); });
    while (!runner.IsRunning())
        std::this_thread::yield();
    runner.Terminate();
    worker.join();
    EXPECT_EQ(code, TConsoleRunner::CrashExitCode);
}
