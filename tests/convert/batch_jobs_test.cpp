// A job's record as other tools and other runs meet it: counts it cannot hold,
// a link planted at its name, and lines a shell reads.
#include "convert/batch_jobs.h"

#include "test_util.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Reads a record whose counts claim far more entries than it holds, then writes it back over a
// symbolic link planted at its name, and reads it once more. The second read must give back the
// same pid and statuses.
TEST(JobRecord, CountsAreBoundedALinkIsReplacedAndLinesEndWithLf) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("00001.job"));
    ASSERT_TRUE(WriteTestFile(
        file, "[JOB]\r\nHost=node\r\nPid=77\r\nExit=0\r\nStatuses=99999999\r\n"
              "Status1=Done\r\nOutputs=99999999\r\nOutput1=/out/x.mp4\r\nSize1=5\r\n"));
    TJobRecord record;
    ASSERT_TRUE(ReadJobRecord(file, record));
    // Statuses=99999999 claims millions of entries while one is given, so the read must cap both
    // lists at ten rather than size them from the claim.
    EXPECT_LE(record.Statuses.size(), 10);
    EXPECT_LE(record.Outputs.size(), 10u);
    EXPECT_EQ(record.Statuses.value(0), QStringLiteral("Done"));

    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(WriteTestFile(elsewhere, "keep"));
    ASSERT_TRUE(QFile::remove(file));
    // The record's name now points at another file. That file's bytes must still be "keep" after
    // the write.
    ASSERT_TRUE(QFile::link(elsewhere, file));
    ASSERT_TRUE(WriteJobRecord(file, record).Ok());
    EXPECT_EQ(ReadTestFile(elsewhere), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    const QByteArray written = ReadTestFile(file);
    EXPECT_FALSE(written.contains('\r'));
    EXPECT_TRUE(written.contains("\nPid=77\n")) << written.constData();
    TJobRecord again;
    ASSERT_TRUE(ReadJobRecord(file, again));
    EXPECT_EQ(again.Pid, 77);
    EXPECT_EQ(again.Statuses, record.Statuses);
}
