// ffmpeg's description of its input: the duration line and the stream lines.
#include "core/format_utils.h"
#include "fuzz_util.h"
#include "media/mediainfo_analysis.h"
#include "media/video_file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    ParseFFmpegBanner(text.split(u'\n'), info);
    FuzzCheck(info.NumberOfVideoStreams <= 255 && info.NumberOfAudioStreams <= 255,
              "stream counts out of range");
    TimeTextToSeconds(text);
    return 0;
}
