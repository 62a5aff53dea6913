/*
 * Builds the option lists of the settings panel and the default settings, and reads the resolution
 * list. PrepareOptionTables fills each list in the order whose index the settings store, mostly
 * with the localized Auto word as entry 0. The resolution list comes from a text file when one can
 * be read, else from built-in lines, and ResolutionEntryText turns each line into its display
 * entry. SetDefaultParams resets a TEncoderSettings to those first entries, KeepAddedEntries
 * carries old entries missing from rebuilt tables into them, and IsAspectText checks a typed
 * aspect.
 */
#include "encode/option_tables.h"

#include "encode/video_encoders.h"

#include "core/format_utils.h"
#include "core/text_file.h"
#include "lang/app_strings.h"

#include <QRegularExpression>

#include <algorithm>

#include <QFileInfo>

#include <numeric>

namespace {

QStringList Numbers(std::initializer_list<int> values) {
    QStringList list;
    for (int v : values)
        list << QString::number(v);
    return list;
}

// Includes to when the step lands on it: Range(14, 40, 2) gives the 14 values 14 to 40, and a from
// above to gives an empty list.
QStringList Range(int from, int to, int step) {
    QStringList list;
    for (int v = from; v <= to; v += step)
        list << QString::number(v);
    return list;
}

// Display line for a fixed frame size. 640 x 480 has 307200 pixels, at most a million, so the
// count is InsertNumSep's text plus " pixels", and gcd 160 gives 4:3; 1920 x 1080 has 2073600
// pixels, shown as 2.07 Mp, and gcd 120 gives 16:9, followed by the width-to-height ratio with two
// decimals.
QString FrameSizeEntry(int w, int h, const char* name) {
    const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
    const QString count = pixels <= 1000000
                              ? InsertNumSep(pixels) + QStringLiteral(" pixels")
                              : QString::number(pixels / 1.0e6, 'f', 2) + QStringLiteral(" Mp");
    const int g = std::gcd(w, h);
    QString text = QStringLiteral("%1 x %2 - %3 - %4:%5 (%6)")
                       .arg(w)
                       .arg(h)
                       .arg(count)
                       .arg(w / g)
                       .arg(h / g)
                       .arg(FormatFloatTrim(static_cast<double>(w) / h, 2, QStringLiteral(".")));
    // The sizes listed with "" as their name end without a name part.
    if (name && *name) text += QStringLiteral(" - ") + QString::fromLatin1(name);
    return text;
}

// Lines in the format ResolutionEntries reads, used when no resolution file is read:
// scale-to-height and scale-to-width tags, percent sizes, then fixed sizes already written as
// display text.
QStringList BuiltInResolutionLines() {
    QStringList lines;
    for (int n : {200, 240, 480, 576, 600, 720, 768, 854, 960, 1024, 1050, 1080, 1200, 1440, 1600,
                  1800, 2048, 2160})
        lines << QStringLiteral("[scaleH=%1]").arg(n);
    for (int n : {320, 352, 640, 720, 768, 800, 854, 1024, 1152, 1280, 1400, 1440, 1600, 1680, 1920,
                  2048, 2560, 3200, 3840})
        lines << QStringLiteral("[scaleW=%1]").arg(n);
    // 200% leads, then 190% down to 10% in steps of ten with 100% left out, which is 18 more
    // lines.
    lines << QStringLiteral("200% of original");
    for (int p = 190; p >= 10; p -= 10)
        if (p != 100) lines << QStringLiteral("%1%").arg(p);
    const struct {
        int w, h;
        const char* name;
    } sizes[] = {{128, 96, "SQCIF"},     {160, 120, "QQVGA"},   {176, 144, "QCIF"},
                 {320, 200, "CGA"},      {320, 240, "QVGA"},    {352, 288, "CIF"},
                 {640, 350, "EGA"},      {640, 480, "VGA"},     {720, 480, "NTSC"},
                 {704, 576, "4CIF"},     {854, 480, "WVGA"},    {768, 576, "PAL"},
                 {800, 600, "SVGA"},     {1024, 768, "XGA"},    {1152, 768, ""},
                 {1280, 720, "HD 720"},  {1280, 854, ""},       {1280, 960, ""},
                 {1280, 1024, "SXGA"},   {1440, 960, ""},       {1400, 1050, "SXGA+"},
                 {1680, 1050, "WSXGA+"}, {1600, 1200, "UXGA"},  {1920, 1080, "HD 1080"},
                 {1920, 1200, "WUXGA"},  {2048, 1536, "QXGA"},  {2560, 1440, "QHD"},
                 {2560, 1600, "WQXGA"},  {2560, 2048, "QSXGA"}, {3200, 1800, "QHD+"},
                 {3840, 2160, "UHD 4K"}, {5120, 2880, "UHD+"},  {7680, 4320, "UHD 8K"},
                 {15360, 8640, "QUHD"}};
    for (const auto& s : sizes)
        lines << FrameSizeEntry(s.w, s.h, s.name);
    return lines;
}

} // namespace

// Prefixes are matched without case; any other line, such as a percent or frame size line, passes
// unchanged.
QString ResolutionEntryText(const QString& line) {
    const QString upper = line.toUpper();
    const auto value = [&] {
        const qsizetype eq = line.indexOf(u'=');
        // Takes the text after '=' up to but not including the last character, the closing
        // bracket: "[scaleH=720]" has 12 characters with '=' at 7, so mid(8, 3) gives "720".
        return line.mid(eq + 1, line.size() - eq - 2);
    };
    if (upper.startsWith(QStringLiteral("[SCALEH=")))
        return QStringLiteral("| Scale to height: ") + value();
    if (upper.startsWith(QStringLiteral("[SCALEW=")))
        return QStringLiteral("- Scale to width: ") + value();
    if (upper.startsWith(QStringLiteral("[SCALE=")))
        return QStringLiteral("+ Scalling: ") + value();
    return line;
}

QStringList ResolutionEntries(const QString& resolutionTxt) {
    QStringList lines;
    QString text;
    // A file that exists and reads replaces the built-in lines entirely, even when it yields no
    // entries.
    if (QFileInfo(resolutionTxt).isFile() && ReadTextFile(resolutionTxt, text))
        lines = SplitTextLines(text);
    else
        lines = BuiltInResolutionLines();
    QStringList entries;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Blank lines and lines starting with // give no entry.
        if (line.isEmpty() || line.startsWith(QStringLiteral("//"))) continue;
        entries << ResolutionEntryText(line);
    }
    return entries;
}

TEncoderOptionTables PrepareOptionTables(const QString& resolutionTxt) {
    const TMainModuleStrings& m = AppStrings().Main;
    TEncoderOptionTables t;
    // One entry per row of VideoEncoders in its order, so a stored index matches the encoder row;
    // the copy and none rows show localized texts.
    for (const TVideoEncoderInfo& row : VideoEncoders())
        t.VideoCodec << (row.Entry == vcCopy   ? m.VideoCodec_Copy
                         : row.Entry == vcNone ? m.VideoCodec_DontCopy
                                               : QString::fromLatin1(row.Name));
    t.RateControl = {m.RateControl_Bitrate, m.RateControl_Quality, m.RateControl_Target};
    t.VideoQuality = QStringList{m.Auto} + Range(14, 40, 2);
    for (const int preset : AV1Presets())
        t.AV1Preset << QString::number(preset);
    t.QualityCheck = {m.QualityCheck_None, m.QualityCheck_Sampled, m.QualityCheck_Full};
    t.MinSSIMAction = {m.MinSSIMAction_Keep, m.MinSSIMAction_Remove};
    // Auto, then 50 to 500 in 50s, 600 to 1500 in 100s, 1750 to 5000 in 250s, 5500 to 10000 in
    // 500s, 11000 to 20000 in 1000s and 22500 to 45000 in 2500s: 65 entries.
    t.VideoBitrate = QStringList{m.Auto} + Range(50, 500, 50) + Range(600, 1500, 100) +
                     Range(1750, 5000, 250) + Range(5500, 10000, 500) + Range(11000, 20000, 1000) +
                     Range(22500, 45000, 2500);
    t.VideoFPS = {m.Auto, "14.985", "24", "23.976", "25", "29.97", "30", "50"};
    t.VideoAspect = {m.Auto, "5:4", "4:3", "1.43", "3:2", "16:10", "16:9", "1.85", "2.39"};
    t.VideoThreads = QStringList{m.Auto} + Range(1, 24, 1);
    t.VideoPreset = {m.Auto,   "ultrafast", "superfast", "veryfast", "faster", "fast",
                     "medium", "slow",      "slower",    "veryslow", "placebo"};
    t.x264Profile = {m.Auto, "baseline", "main", "high", "high10", "high422", "high444"};
    t.x265Profile = {m.Auto,      "main",       "main10",    "mainstillpicture",
                     "main422-8", "main422-10", "main444-8", "main444-10"};
    t.x264Level = {m.Auto, "1",   "1b",  "1.1", "1.2", "1.3", "2", "2.1", "2.2",
                   "3",    "3.1", "3.2", "4",   "4.1", "4.2", "5", "5.1", "5.2"};
    t.x265Level = {m.Auto, "1",   "2",   "2.1", "3",   "3.1", "4",  "4.1",
                   "5",    "5.1", "5.2", "6",   "6.1", "6.2", "8.5"};
    t.x264Tune = {m.Auto, "film", "animation",  "grain",      "stillimage",
                  "psnr", "ssim", "fastdecode", "zerolatency"};
    t.x265Tune = {m.Auto, "psnr", "ssim", "grain", "fastdecode", "zerolatency"};

    // The order is the stored index: 0 Auto, 1 AAC, 2 MP3, 3 copy, 4 don't copy, which
    // InitControls reads as numbers.
    t.AudioCodec = {m.Auto, QStringLiteral("AAC - Advanced Audio Codec"),
                    QStringLiteral("MP3 - MPEG-1 Layer 3"), m.AudioCodec_Copy,
                    m.AudioCodec_DontCopy};
    t.AudioBitrate =
        QStringList{m.Auto} + Numbers({8,   16,  24,  32,  40,  48,  56,  64,  80,  96,  112,
                                       128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640});
    t.AudioSampling = QStringList{m.Auto} + Numbers({16000, 22050, 24000, 32000, 44100, 48000});
    t.AudioChannels = {m.Auto,         "1 - Mono",     "2 - Stereo",
                       "4 - AAC only", "5 - AAC only", "6 - AAC only"};

    t.Interlacing = {m.Auto, m.cbInterlacing_Deinterlace, m.cbInterlacing_KeepOriginal};
    t.ConvertColors = {m.cbConvertColors_Grayscale, m.cbConvertColors_Sepia};
    // 15 to 345 degrees in steps of 15: 23 angles, neither 0 nor 360.
    t.Rotate = Range(15, 345, 15);
    // Auto at 0 and Custom at 1, so the file's or built-in entries start at index 2.
    t.Resolution = QStringList{m.Auto, m.Custom} + ResolutionEntries(resolutionTxt);

    t.OutputExt = {".mp4", ".m4v"};
    t.OutputExists = {m.cbOutputExists_Rename, m.cbOutputExists_Overwrite, m.cbOutputExists_Skip};
    // Custom is index 4, the value InitControls checks before enabling the folder controls.
    t.OutDirMode = {m.OutDirMode_TheSame, m.OutDirMode_Desktop, m.OutDirMode_MyVideos,
                    m.OutDirMode_MyDocuments, m.OutDirMode_Custom};
    t.AfterConversion = {m.cbAfterConversion_DoNothing, m.cbAfterConversion_CloseApplication,
                         m.cbAfterConversion_CloseWindows};
    return t;
}

// Every setting goes back to the first entry of its list or to the Auto text, with a custom size
// of 854 x 480 and a target SSIM of 0.97.
void SetDefaultParams(TEncoderSettings& s) {
    const QString& autoText = AppStrings().Main.Auto;
    s.VideoCodec = 0;
    s.VideoPreset = s.x264Profile = s.x265Profile = s.x264Level = s.x265Level = 0;
    s.x264Tune = s.x265Tune = 0;
    s.VideoBitrate = s.VideoFPS = s.VideoAspect = s.VideoThreads = autoText;
    s.Video2Pass = false;
    s.RateControl = rcBitrate;
    s.TargetSSIM = QStringLiteral("0.97");
    s.VideoQuality = autoText;
    s.AV1Preset = DefaultAV1Preset;
    s.VideoCopyWhenPossible = s.AudioCopyWhenPossible = false;
    s.Subtitles = 0;
    s.Resolution = 0;
    s.ResWidth = 854;
    s.ResHeight = 480;
    s.Interlacing = 0;
    s.ConvertColors = false;
    s.ConvertColorsIndex = 0;
    s.Brightness = false;
    s.BrightnessPos = 0;
    s.Saturation = false;
    s.SaturationPos = 10;
    s.FlipHorizontal = s.FlipVertical = s.Negative = s.Rotate = false;
    s.RotateText = QStringLiteral("180");
    s.CropTop = s.CropBottom = s.CropLeft = s.CropRight = 0;
    s.AudioCodec = 0;
    s.AudioBitrate = s.AudioSampling = autoText;
    s.AudioChannels = 0;
    s.AudioTrackNo = 0;
    s.AudioTracks = atSelected;
    s.AudioLanguages.clear();
    s.StereoCompanion = false;
    s.AudioVolume = 100;
    s.Params.clear();
    s.AfterConversion = 0;
    s.TimeStart = s.TimeEnd = false;
    s.WebOptimized = false;
    s.QualityCheck = qcNone;
    s.MinSSIM.clear();
    s.MinSSIMAction = 0;
    s.TimeStartH = s.TimeStartM = s.TimeStartS = s.TimeStartMs = 0;
    s.TimeEndH = s.TimeEndM = s.TimeEndS = s.TimeEndMs = 0;
}

// For the bitrate, frame rate and sampling lists, each old entry after entry 0 that the fresh list
// lacks, compared without case, goes right after the fresh entry 0 in the old order: old {Auto,
// 777, 50} into fresh {Auto, 50} gives {Auto, 777, 50}.
void KeepAddedEntries(const TEncoderOptionTables& old, TEncoderOptionTables& fresh) {
    const auto keep = [](const QStringList& before, QStringList& now) {
        // Starts at 0 only for an empty fresh list, where the kept entries then begin the list.
        qsizetype at = std::min<qsizetype>(1, now.size());
        // Entry 0 is Auto in the old language.
        for (qsizetype i = 1; i < before.size(); ++i)
            if (!now.contains(before[i], Qt::CaseInsensitive)) now.insert(at++, before[i]);
    };
    keep(old.VideoBitrate, fresh.VideoBitrate);
    keep(old.VideoFPS, fresh.VideoFPS);
    keep(old.AudioBitrate, fresh.AudioBitrate);
    keep(old.AudioSampling, fresh.AudioSampling);
}

// At most one ':' or '/' is allowed: "16:9", "16/9" and "1.85" pass, while "16:9:1" gives three
// parts and fails.
bool IsAspectText(const QString& text) {
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("[:/]")));
    if (parts.size() > 2) return false;
    for (const QString& part : parts)
        if (!(StrToFloatDefEx(part, -1) > 0)) return false;
    return true;
}
