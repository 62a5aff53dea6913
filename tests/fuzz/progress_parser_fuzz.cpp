// ffmpeg's progress lines, read line by line and as a whole list.
#include "fuzz_util.h"
#include "process/progress_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = FuzzText(data, size).split(u'\n');
    TProgressContext context;
    context.DurationSec = static_cast<std::int64_t>(size % 5000);
    context.FileCount = 3;
    context.CurrentFileNo = 2;

    // Every line a new entry: the follower reads exactly what the whole list gives.
    TOutputFollower follower;
    for (const QString& line : lines)
        follower.Feed(line, false);
    const TProgressSnapshot one = follower.Parser().Snapshot(context);
    const TProgressSnapshot all = ParseProgress(lines, context);
    FuzzCheck(one.Valid == all.Valid && one.FrameCount == all.FrameCount &&
                  one.MediaTime == all.MediaTime && one.Percentage == all.Percentage &&
                  one.SizeText == all.SizeText && one.TimeText == all.TimeText,
              "line by line differs from the whole list");
    FuzzCheck(one.Percentage >= 0 && one.Percentage <= 100, "percentage out of range");
    QStringList shown = lines;
    RemoveOutputNoise(shown);
    FuzzCheck(follower.Shown() == shown, "the shown lines differ from the noise filter");

    // Lines that start with CR rewrite the last entry, as ffmpeg's report line does.
    TOutputFollower rewritten;
    for (const QString& line : lines)
        rewritten.Feed(line, line.startsWith(u'\r'));
    rewritten.Parser().Snapshot(context);
    RemoveOutputNoiseForLog(shown);
    HasClosingStatistics(lines);
    return 0;
}
