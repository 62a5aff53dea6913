// ffprobe's INI output: format, streams and chapters, and the chapter list.
#include "fuzz_util.h"
#include "media/ffprobe_reader.h"
#include "media/mediainfo_analysis.h"
#include "media/video_file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    TFFFormat format;
    format.ParseIniString(text);
    TFFStreams streams;
    streams.ParseIniString(text);
    TFFChapters chapters;
    chapters.ParseIniString(text);
    format.AsText(QStringLiteral("  "));
    streams.AsText(QStringLiteral("  "));
    chapters.AsText(QStringLiteral("  "));
    // A value never becomes a line of its own: a section is a line of the text
    // (section names match without regard to case).
    FuzzCheck(streams.Items().size() <=
                  std::size_t(text.count(QStringLiteral("[streams.stream."), Qt::CaseInsensitive)),
              "a stream without a section line");

    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    ParseFFprobeChapters(text, info);
    for (int i = 0; i < info.ChapterCount; ++i)
        FuzzCheck(info.Chapters[i].StartTimeMs >= 0 && info.Chapters[i].EndTimeMs >= 0,
                  "a chapter with a negative time");
    UnescapeFFprobeText(text);
    return 0;
}
