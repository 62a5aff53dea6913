/*
 * Tests the reading of ffmpeg's output. ParseProgress turns a list of lines and a TProgressContext
 * (duration, file counters, pass, expected frames) into a TProgressSnapshot with the frame, fps,
 * size, time, bitrate, speed, percentage and a status text. TOutputFollower does the same one line
 * at a time and keeps the lines it shows. Two filters drop banner and decoder noise, and the last
 * test runs a real ffmpeg encode to check all of this on genuine output.
 */
#include "process/progress_parser.h"

#include "core/app_params.h"
#include "encode/command_builder.h"
#include "process/console_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Parsed against 90 seconds, its time of 00:00:51.40 gives 57 %, and 10240 kB shows as 10.00 MB.
const QString Report = QStringLiteral("frame= 1234 fps= 45 q=28.0 size=   10240kB time=00:00:51.40 "
                                      "bitrate=1632.1kbits/s speed=1.87x");

// Puts ffmpeg's "Press [q]" banner ahead of the report, which still leaves the snapshot valid. A
// duration of 0 means the length is unknown.
TProgressSnapshot Parse(const QString& line, std::int64_t durationSec = 0) {
    TProgressContext c;
    c.DurationSec = durationSec;
    return ParseProgress({QStringLiteral("Press [q] to stop, [?] for help"), line}, c);
}

} // namespace

TEST(ProgressParser, ReadsTheTypicalReport) {
    const TProgressSnapshot s = Parse(Report, 90);
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(s.FrameCount, 1234);
    EXPECT_EQ(s.FpsText, QStringLiteral("45"));
    EXPECT_EQ(s.SizeText, QStringLiteral("10.00 MB"));
    EXPECT_EQ(s.TimeText, QStringLiteral("00:00:51.40"));
    EXPECT_EQ(s.MediaTime, 51);
    EXPECT_EQ(s.BitrateText, QStringLiteral("1632.1 kbits/s"));
    EXPECT_EQ(s.SpeedText, QStringLiteral("1.87x"));
    EXPECT_EQ(s.Percentage, 57);
    // The duration of 90 seconds is written as 00:01:30 after the parsed time.
    EXPECT_EQ(s.TimeLabel, QStringLiteral("00:00:51.40 / 00:01:30"));
}

TEST(ProgressParser, EdgeCasesOfTheValues) {
    const struct {
        const char* Line;
        std::int64_t Duration;
        int Percentage;
        std::int64_t MediaTime;
        // These cases show the following. When no "kbits/s" follows, the bitrate text runs to the
        // end of the line. A time past the duration caps at 100 %. A time of 0.40 s counts as 0
        // seconds and 0 %. KiB reads like kB. An hours field too large gives media time 0. A
        // seconds field of 1e300 saturates to the int64 maximum, which gives 100 %.
        const char *Size, *Bitrate, *Speed;
    } cases[] = {
        {"frame=  10 fps=0.0 size=  512kB time=00:00:45.00 bitrate=N/A speed=N/A", 90, 50, 45,
         "512.00 KB", "N/A speed=N/A", "N/A"},
        {"frame=  10 fps=0.0 size=N/A time=00:02:00.00 bitrate=1.0kbits/s speed=2x", 90, 100, 120,
         "N/A", "1.0 kbits/s", "2x"},
        {"frame=  10 fps=0.0 size=  256kB time=00:00:00.40 bitrate=1.0kbits/s speed=2x", 90, 0, 0,
         "256.00 KB", "1.0 kbits/s", "2x"},
        // No blank after the time: the media time stays unknown.
        {"frame=  10 fps=0.0 size=  256kB time=00:00:30.00", 90, 0, -1, "256.00 KB", "", ""},
        // Newer builds: KiB and an elapsed time after the speed.
        {"frame=   25 fps=0.0 q=-1.0 size=     512KiB time=00:00:09.00 bitrate= 4.1kbits/s "
         "speed=4.5x elapsed=0:00:02.00",
         18, 50, 9, "512.00 KB", "4.1 kbits/s", "4.5x"},
        // Without a duration the percentage stays 0.
        {"frame=  10 fps=0.0 size=  1kB time=00:00:30.00 bitrate=1.0kbits/s speed=2x", 0, 0, 30,
         "1.00 KB", "1.0 kbits/s", "2x"},
        // Crafted values saturate instead of overflowing.
        {"frame=1 fps=1 size=99999999999999999kB time=99999999999999999999:00:00.00 bitrate=1 "
         "speed=1x",
         90, 0, 0, "8589934592.00 GB", "1 speed=1x", "1x"},
        {"frame=1 fps=1 size=1kB time=00:00:1e300 bitrate=1 speed=1x", 90, 100,
         std::numeric_limits<std::int64_t>::max(), "1.00 KB", "1 speed=1x", "1x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // A fresh context is built for each case, so only its duration differs.
        const TProgressSnapshot s = Parse(QString::fromUtf8(c.Line), c.Duration);
        EXPECT_EQ(s.Percentage, c.Percentage);
        EXPECT_EQ(s.MediaTime, c.MediaTime);
        EXPECT_EQ(s.SizeText, QString::fromUtf8(c.Size));
        EXPECT_EQ(s.BitrateText, QString::fromUtf8(c.Bitrate));
        EXPECT_EQ(s.SpeedText, QString::fromUtf8(c.Speed));
    }
}

TEST(ProgressParser, StatusTextAndStop) {
    TProgressContext c;
    c.DurationSec = 1713;
    c.CurrentFileNo = 2;
    c.FileCount = 5;
    // The status shows the fps text as frames per second and the expected frame count after a
    // tilde.
    c.ExpectedFrames = 43210;
    EXPECT_EQ(
        ParseProgress({Report}, c).StatusText,
        QStringLiteral(
            "Converting file: 2 / 5  ::::  Speed: 45 frames/sec  ::::  Frame: 1234 / ~43210  ::::  "
            "Complete: 3 %"));
    // In two-pass status, the pass number follows the file counter.
    c.bTwoPassStatus = true;
    c.PassNo = 2;
    EXPECT_TRUE(
        ParseProgress({Report}, c)
            .StatusText.startsWith(QStringLiteral("Converting file: 2 / 5 (pass 2)  ::::  ")));
    // The audio-only status keeps only the file counter and drops every figure after it.
    c.bAudioOnlyStatus = true;
    EXPECT_EQ(ParseProgress({Report}, c).StatusText, QStringLiteral("Converting file: 2 / 5"));

    // A report that follows this message still leaves the snapshot invalid.
    EXPECT_FALSE(
        ParseProgress({QStringLiteral("multiple frames in a packet from stream 1"), Report}, c)
            .Valid);
}

TEST(ProgressParser, LineByLineReadsAsTheWholeList) {
    // CR-rewritten reports replace their entry; the uppermost value wins.
    const QStringList lines = {
        QStringLiteral("Input #0"),
        QStringLiteral("frame=   1 fps=1 size=1kB time=00:00:01.00 bitrate=1kbits/s speed=1x"),
        QStringLiteral("[mp3 @ 0x1] Header missing"),
        QStringLiteral("frame=   9 fps=9 size=9kB time=00:00:09.00 bitrate=9kbits/s speed=9x")};
    TProgressContext c;
    c.DurationSec = 10;
    TOutputFollower follower;
    // Feeding with false appends each line as a new entry, as in the whole-list parse.
    for (const QString& line : lines)
        follower.Feed(line, false);
    EXPECT_EQ(follower.Parser().Snapshot(c).FrameCount, ParseProgress(lines, c).FrameCount);
    // The first report (frame 1) wins over the later one (frame 9), because the uppermost value is
    // taken.
    EXPECT_EQ(follower.Parser().Snapshot(c).FrameCount, 1);
    // The "[mp3 @ …]" line is parsed but not shown.
    EXPECT_EQ(follower.Shown(), (QStringList{lines[0], lines[1], lines[3]}));

    TOutputFollower rewritten;
    rewritten.Feed(lines[0], false);
    rewritten.Feed(lines[1], false);
    // Feeding with true replaces the last entry, so the frame-9 report takes the frame-1 report's
    // place. Against 10 seconds, its 9 seconds give 90 %.
    rewritten.Feed(lines[3], true); // the report line rewritten in place
    EXPECT_EQ(rewritten.Parser().Snapshot(c).FrameCount, 9);
    EXPECT_EQ(rewritten.Parser().Snapshot(c).Percentage, 90);
    EXPECT_EQ(rewritten.Shown(), (QStringList{lines[0], lines[3]}));
    // The noise line replaces the report but is not shown itself, so only the input line is left.
    rewritten.Feed(QStringLiteral("Press [q] to stop"), true); // noise takes the entry's place
    EXPECT_EQ(rewritten.Shown(), QStringList{lines[0]});
}

TEST(ProgressParser, RemovesNoise) {
    QStringList lines = {QStringLiteral("ffmpeg version 5.1.6"),
                         QStringLiteral("  libavutil      57. 28.100"),
                         QStringLiteral("   "),
                         QStringLiteral("Input #0, matroska"),
                         QStringLiteral("[mp3 @ 0x1] Header missing"),
                         QStringLiteral("Press [q] to stop, [?] for help"),
                         QStringLiteral("[mpeg4 @ 0x2] Error at MB: 3"),
                         QStringLiteral("mpeg4 alone stays"),
                         QStringLiteral("Last message repeated 3 times"),
                         Report};
    QStringList forLog = lines;
    // The version banner, the library lines, the blank-only line, the "[name @ addr]" messages,
    // the "Press [q]" banner and "Last message repeated" all go. A codec name without that bracket
    // form stays.
    RemoveOutputNoise(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Input #0, matroska"),
                                  QStringLiteral("mpeg4 alone stays"), Report}));
    // The error log keeps the line that says why an input failed.
    RemoveOutputNoiseForLog(forLog);
    EXPECT_EQ(forLog, (QStringList{QStringLiteral("Input #0, matroska"),
                                   QStringLiteral("[mp3 @ 0x1] Header missing"),
                                   QStringLiteral("mpeg4 alone stays"), Report}));
}

TEST(ProgressParser, ReadsRealFFmpegOutput) {
    QTemporaryDir dir;
    // AppParams must be initialised before GetFFmpegExe reads the executable from it.
    InitAppParams(AppParams);
    QStringList lines;
    // The 2-second, 25 fps test source gives 50 frames. The -stats option makes ffmpeg print its
    // progress reports.
    const std::uint32_t code = RunConsoleApp(
        GetFFmpegExe(AppParams),
        QStringLiteral(
            "-y -f lavfi -i testsrc=size=160x90:rate=25:duration=2 -c:v libx264 -stats ") +
            QuotePath(dir.filePath(QStringLiteral("out.mp4"))),
        &lines);
    ASSERT_EQ(code, 0u);
    TProgressContext c;
    c.DurationSec = 2;
    // After the noise is removed, the parse still finds the last report, and HasClosingStatistics
    // still finds the closing statistics.
    RemoveOutputNoise(lines);
    const TProgressSnapshot s = ParseProgress(lines, c);
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(s.FrameCount, 50);
    EXPECT_EQ(s.Percentage, 100);
    EXPECT_TRUE(s.SizeText.endsWith(QStringLiteral("KB"))) << s.SizeText.toStdString();
    EXPECT_TRUE(HasClosingStatistics(lines));
}
