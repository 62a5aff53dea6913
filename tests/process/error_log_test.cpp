/*
 * Checks how TErrorLog lays out an entry built by FailureText: a numbered heading over a 10-dash
 * rule, then the time, the damaged-file message, the exit code, each output line and a 69-dash
 * rule. It also checks which calls reset the lines and which reset ErrorCount.
 */
#include "process/error_log.h"

#include <gtest/gtest.h>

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
    // A number of 0 leaves out the heading and its rule, so the entry opens with the time.
    log.AddErrorEntry(QStringLiteral("no number"), 0);
    EXPECT_TRUE(log.Lines().first().startsWith(QStringLiteral("Date & Time: ")));
}
