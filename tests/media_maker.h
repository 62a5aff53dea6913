#pragma once

// Tiny media files made with this machine's ffmpeg for the tests.

#include "core/app_params.h"
#include "process/arg_split.h"
#include "process/console_runner.h"
#include "test_util.h"

#include <QStringList>

// Runs ffmpeg with the arguments and the quoted output file; fails the test on error.
inline bool MakeMedia(const QString& file, const QString& inputsAndCodecs) {
    QStringList lines;
    const std::uint32_t code = RunConsoleApp(
        GetFFmpegExe(AppParams),
        QStringLiteral("-hide_banner -y ") + inputsAndCodecs + u' ' + QuoteArgAlways(file), &lines);
    EXPECT_EQ(code, 0u) << lines.join(u'\n').toStdString();
    return code == 0;
}

// An H.264/AAC MKV of the given seconds, 160x90 at 25 fps.
inline bool MakeClip(const QString& file, int seconds = 1) {
    return MakeMedia(
        file, QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=%1 -f lavfi "
                             "-i sine=frequency=440:duration=%1 -c:v libx264 -pix_fmt yuv420p "
                             "-preset ultrafast -c:a aac -shortest")
                  .arg(seconds));
}

// The same with chapters of chapterMs each, titled "Scene 1", "Scene 2", ...
inline bool MakeChapteredClip(const QString& file, int chapters, int chapterMs) {
    const QString meta = file + QStringLiteral(".chapters.txt");
    QByteArray text = ";FFMETADATA1\n";
    for (int i = 0; i < chapters; ++i)
        text += QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=Scene %3\n")
                    .arg(i * chapterMs)
                    .arg((i + 1) * chapterMs)
                    .arg(i + 1)
                    .toUtf8();
    if (!WriteTestFile(meta, text)) return false;
    const double seconds = chapters * chapterMs / 1000.0;
    return MakeMedia(
        file,
        QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=%1 -f lavfi "
                       "-i sine=frequency=440:duration=%1 -i %2 -map 0 -map 1 -map_chapters 2 "
                       "-c:v libx264 -pix_fmt yuv420p -preset ultrafast -c:a aac -shortest")
            .arg(seconds)
            .arg(QuoteArgAlways(meta)));
}
