#include "process/error_log.h"
#include "process/terminate_app.h"

#include "process/console_runner.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ErrorLog, EntriesAndNumbering) {
    TErrorLog log;
    log.ErrorCount = 1;
    log.AddErrorEntry(FailureText(3, QStringLiteral("/v/a.mkv"), 1,
                                  {QStringLiteral("bad"), QStringLiteral("worse")}),
                      log.ErrorCount);
    const QStringList& l = log.Lines();
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(l[0], QStringLiteral("Error # 1"));
    EXPECT_EQ(l[1], QString(10, u'-'));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("Date & Time: ")));
    EXPECT_EQ(l[3], QStringLiteral("File no 3 \"/v/a.mkv\" is probably damaged!"));
    EXPECT_EQ(l[4], QStringLiteral("ExitCode: 1"));
    EXPECT_EQ(l[6], QStringLiteral("worse"));
    EXPECT_EQ(l[7], QString(69, u'-'));

    // Clearing the lines keeps the count; a new batch resets both.
    log.ClearLines();
    log.AddErrorEntry(QStringLiteral("x"), ++log.ErrorCount);
    EXPECT_EQ(log.Lines().first(), QStringLiteral("Error # 2"));
    log.ClearErrorLog();
    EXPECT_TRUE(log.IsEmpty());
    EXPECT_EQ(log.ErrorCount, 0);
    log.AddErrorEntry(QStringLiteral("no number"), 0);
    EXPECT_TRUE(log.Lines().first().startsWith(QStringLiteral("Date & Time: ")));
}

TEST(TerminateApp, EndsOnlyOwnChildrenOfThatProgram) {
    const QString child = QStringLiteral(TEST_CHILD_PATH);
    EXPECT_FALSE(TerminateApp(child)); // none running
    std::uint32_t code = 0;
    std::thread worker([&] { code = RunConsoleApp(child, QStringLiteral("silent"), nullptr); });
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        EXPECT_FALSE(TerminateApp(QStringLiteral("/bin/sh")));
        ended = TerminateApp(child);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(code, TConsoleRunner::CrashExitCode);
}
