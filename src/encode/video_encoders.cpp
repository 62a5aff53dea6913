/*
 * Holds one row per video codec list entry and answers questions about a settings record from it:
 * whether the chosen entry encodes, copies or drops video, which quality an Auto setting starts
 * from, and how typed SSIM values are normalised. Each lookup goes through VideoEncoderOf, which
 * searches the rows by Entry.
 */
#include "encode/video_encoders.h"

#include "core/format_utils.h"

#include <vector>

const std::vector<TVideoEncoderInfo>& VideoEncoders() {
    // The rows stand in Entry order (0 to 5), so a list index and its row's Entry are the same
    // number, which Known relies on when it checks the range by the table's size.
    static const std::vector<TVideoEncoderInfo> rows{
        {vcH264, "H.264 / AVC", "libx264", TVideoAction::Convert, "-crf", 0, 51, 22, true, 100},
        {vcH265, "H.265 / HEVC", "libx265", TVideoAction::Convert, "-crf", 0, 51, 24, true, 75},
        {vcXvid, "Xvid", "libxvid", TVideoAction::Convert, "-q:v", 1, 31, 4, true, 100},
        {vcCopy, "", "", TVideoAction::Copy, "", 0, 0, 0, false, 100},
        {vcNone, "", "", TVideoAction::Drop, "", 0, 0, 0, false, 100},
        // About a third below H.265 for the same picture.
        {vcAV1, "AV1 (SVT-AV1)", "libsvtav1", TVideoAction::Convert, "-crf", 0, 63, 30, false, 55},
    };
    return rows;
}

const TVideoEncoderInfo& VideoEncoderOf(int entry) {
    const std::vector<TVideoEncoderInfo>& rows = VideoEncoders();
    for (const TVideoEncoderInfo& row : rows)
        if (row.Entry == entry) return row;
    // An unknown number, such as 9 or -1, gets the H.264 row, so callers always receive a usable
    // row.
    return rows.front();
}

namespace {
// Without this range check an unknown entry would be judged by the H.264 fallback row and reported
// as converting.
bool Known(int entry) {
    return entry >= 0 && entry < int(VideoEncoders().size());
}
} // namespace

bool ConvertsVideo(const TEncoderSettings& s) {
    return Known(s.VideoCodec) && VideoEncoderOf(s.VideoCodec).Action == TVideoAction::Convert;
}

bool CopiesVideoEntry(const TEncoderSettings& s) {
    return Known(s.VideoCodec) && VideoEncoderOf(s.VideoCodec).Action == TVideoAction::Copy;
}

bool DropsVideo(const TEncoderSettings& s) {
    return Known(s.VideoCodec) && VideoEncoderOf(s.VideoCodec).Action == TVideoAction::Drop;
}

bool UsesConstantQuality(const TEncoderSettings& s) {
    return (s.RateControl == rcQuality || s.RateControl == rcTarget) && ConvertsVideo(s);
}

int DefaultVideoQuality(int entry, int sourceHeight) {
    const TVideoEncoderInfo& row = VideoEncoderOf(entry);
    // H.265 gives 22 for a 720-line source, 24 for 1080 and 26 for 2160; Xvid gives 4 at every
    // height, as does any entry when the height is unknown (0 or less).
    if (row.Entry == vcXvid || sourceHeight <= 0) return row.Quality1080p;
    if (sourceHeight <= 720) return row.Quality1080p - 2;
    if (sourceHeight > 1080) return row.Quality1080p + 2;
    return row.Quality1080p;
}

namespace {
double SsimOf(const QString& text) {
    // A comma is turned into a point so "0,95" parses like "0.95"; text that does not parse gives
    // 0, which both callers treat as no value.
    return StrToFloatDefEx(QString(text).replace(u',', u'.'), 0);
}
} // namespace

QString MinSsimText(const QString& text) {
    const double minimum = SsimOf(text);
    // A threshold of exactly 1 is kept, while 0, negatives and 1.2 give empty; "0,950" becomes
    // "0.95".
    return minimum > 0 && minimum <= 1 ? QString::number(minimum, 'g', 6) : QString();
}

QString TargetSsimText(const QString& text) {
    const double target = SsimOf(text);
    // A target must lie strictly between 0 and 1, so "1" or empty text gives "0.97".
    return target > 0 && target < 1 ? QString::number(target, 'g', 6) : QStringLiteral("0.97");
}

const QList<int>& AV1Presets() {
    static const QList<int> presets{4, 5, 6, 7, 8, 9, 10, 11, 12};
    return presets;
}
