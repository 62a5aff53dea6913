/*
 * Turns the encoder settings and the probed file info into ffmpeg and ffplay command lines.
 * GetEncodingParams fills the TEncodingParams flags and then calls GetFiltersStr,
 * GetVideoParamsStr, GetAudioParamsStr and GetAdditionalParamsStr in that order: the video's Auto
 * bit rate reads the scaling the filters step writes, and the ffplay and seek parts read the
 * offsets the additional step writes. Each part builder stores its derived values in ep and
 * returns its text; a bad typed value makes the part fail with the first message, its text becomes
 * InvalidPartText and the other parts are still built. CopiesVideo, CopiesAudio and
 * PlanAudioTracks decide per file whether a stream is copied or converted.
 */
#include "encode/command_builder.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "encode/video_encoders.h"
#include "lang/app_strings.h"
#include "process/arg_split.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

namespace {

// A start past this many milliseconds is split into a quick seek before -i and an exact seek of
// this length after it; see GetEncodingParams.
constexpr int ExactSeekMaxMs = 40000;
const QString GrayscaleFilter = QStringLiteral("colorchannelmixer=.3:.4:.3:0:.3:.4:.3:0:.3:.4:.3");
const QString SepiaFilter =
    QStringLiteral("colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131");

// Both sides are trimmed and compared without case, so " auto " matches "Auto".
bool IsAuto(const QString& text, const QString& autoWord) {
    return text.trimmed().compare(autoWord.trimmed(), Qt::CaseInsensitive) == 0;
}

QString Entry(const QStringList& list, int index) {
    // QStringList::value gives an empty string for an index outside the table, so a stored index
    // beyond it yields empty text.
    return list.value(index);
}

bool VideoConverted(const TBuildContext& c) {
    return ConvertsVideo(c.Settings);
}

const TVideoStreamInfo& Video0(const TBuildContext& c) {
    // Element 0 even when the file has no video stream; the record then holds zero sizes and
    // rates, which the checks of the callers below skip.
    return c.FileInfo.VideoStreams[0];
}

// The values that spoil a command; the first is the one told.
struct TProblems {
    QString First;
    bool Any = false;
    // Later messages only set Any, so First keeps the earliest one in build order.
    void Add(const QString& message) {
        if (!Any) First = message;
        Any = true;
    }
};

// An encoder the ffmpeg build lacks: its built-in equivalent, or empty when none.
QString AvailableEncoder(const QString& name, const TBuildContext& c, QString* missing) {
    // The name comes back unchanged when no encoder list is known, for empty text, for "copy" and
    // for an encoder the build has.
    if (!c.Encoders || name.isEmpty() || name == u"copy" || c.Encoders->contains(name)) return name;
    if (name == u"libfdk_aac" && c.Encoders->contains(QStringLiteral("aac")))
        return QStringLiteral("aac");
    if (name == u"libxvid" && c.Encoders->contains(QStringLiteral("mpeg4")))
        return QStringLiteral("mpeg4");
    // Otherwise the command still names the wanted encoder and missing tells the caller to report
    // it.
    if (missing) *missing = name;
    return name;
}

QString MissingEncoderMessage(const QString& name) {
    return QStringLiteral(
               "The FFmpeg program has no encoder \"%1\"; choose another codec or use an "
               "FFmpeg build that has it.")
        .arg(name);
}

// The thread count as text, or empty when there is no thread argument: for Auto,
// and for text that is no number. With Auto the encoder sizes its threads to the
// machine and the kernel shares the cores among the files running: a film alone
// gets every core, and when files side by side end, those still running take up
// their cores at once, which no count fixed at a file's start can do.
QString ThreadText(const TBuildContext& c) {
    const QString& text = c.Settings.VideoThreads;
    // The Auto word is no integer, so it gives empty text and no thread argument.
    return IsValidIntStr(text) ? text : QString();
}

} // namespace

int EncodeThreads(const TEncoderSettings& s, const QString& autoWord, int processorCount) {
    // Copy and drop get 1, codecs other than H.264 and H.265 get 0. Auto gives half the cores, at
    // least one: 8 cores give 4, a single core gives 1. A typed value that is negative or no
    // number gives 0.
    if (CopiesVideoEntry(s) || DropsVideo(s)) return 1;
    if (s.VideoCodec != vcH264 && s.VideoCodec != vcH265) return 0;
    // Auto plans for two encodes sharing the machine, from its real cores: the
    // rule for a thread argument (above 32 counts as 4) is no plan for files.
    if (s.VideoThreads == autoWord) {
        // A count of zero or less falls back to Qt's ideal thread count.
        const int cores = processorCount > 0 ? processorCount : QThread::idealThreadCount();
        return std::max(1, cores / 2);
    }
    return std::max(0, s.VideoThreads.toInt());
}

namespace {

QString PresetName(int entry) {
    static const char* const names[] = {"faster", "ultrafast", "superfast", "veryfast",
                                        "faster", "fast",      "medium",    "slow",
                                        "slower", "veryslow",  "placebo"};
    // The entry is an index into the preset list; anything outside 0 to 10 gives "medium".
    if (entry < 0 || entry > 10) return QStringLiteral("medium");
    return QString::fromLatin1(names[entry]);
}

// In kbit/s. When scaling, the source's bits per pixel, capped at 0.4, are spent on the new size.
// A side of -2 is first derived from the other: 1920x1080 to width 1280 gives a height of 1080 *
// 66.67 / 100 = 720, and at 0.1 bits per pixel and 25 fps that is 0.1 * 1280 * 720 * 25 / 1000 =
// 2304.
int AutoVideoBitrate(const TEncodingParams& ep, const TBuildContext& c) {
    const TVideoStreamInfo& v = Video0(c);
    int bitrate = 0;
    if (ep.Resolution.Scaling) {
        const double bpp = std::min(v.BitsPerPixel, 0.4);
        double w = ep.Resolution.NewWidth, h = ep.Resolution.NewHeight;
        if (ep.Resolution.NewWidth < 0 && v.Height > 0)
            w = static_cast<double>(
                RoundHalfEven(v.Width * (ep.Resolution.NewHeight * 100.0 / v.Height) / 100.0));
        if (ep.Resolution.NewHeight < 0 && v.Width > 0)
            h = static_cast<double>(
                RoundHalfEven(v.Height * (ep.Resolution.NewWidth * 100.0 / v.Width) / 100.0));
        if (bpp > 0 && w > 0 && h > 0 && v.FPS > 0)
            bitrate = SaturateToInt(RoundHalfEven(bpp * w * h * v.FPS / 1000.0));
        else
            bitrate = v.Bitrate;
    } else {
        bitrate = v.Bitrate;
        // Without scaling the source rate is kept unless its bits per pixel exceed 0.4; then it is
        // capped, 20736 for 1920x1080 at 25 fps. An unknown rate becomes 1500.
        if (bitrate > 0 && v.Width != 0 && v.Height != 0 && v.FPS > 0 && v.BitsPerPixel > 0.4)
            bitrate = SaturateToInt(RoundHalfEven(0.4 * v.Width * v.Height * v.FPS / 1000.0));
        if (bitrate <= 0) bitrate = 1500;
    }
    // The floor comes before the encoder's percent, so a percent below 100 can take the result
    // under 150: 50 percent turns 2304 into 1152.
    if (bitrate < 150) bitrate = 150;
    if (const int percent = VideoEncoderOf(c.Settings.VideoCodec).AutoRatePercent; percent != 100)
        bitrate = SaturateToInt(RoundHalfEven(percent * bitrate / 100.0));
    return bitrate;
}

// The standard rate at or above the source's, within the encoder's cap. An
// unknown rate stored as a negative number counts as larger than any maximum.
int AutoAudioBitrateFrom(const QString& codec, int sourceBitrate) {
    // The cast turns -1 into 65535, which exceeds either cap and so yields the cap.
    const int source = static_cast<std::uint16_t>(sourceBitrate);
    const int max = codec.trimmed().toLower() == u"libmp3lame" ? 320 : 500;
    int bitrate = 0;
    if (source > max) {
        bitrate = max;
    } else if (source < 80) {
        bitrate = 80;
    } else {
        // The first standard rate at or above the source: 130 gives 160, 60 gives 80.
        for (int standard : {80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640}) {
            if (standard >= source) {
                bitrate = standard;
                break;
            }
        }
    }
    return bitrate == 0 ? 128 : bitrate;
}

int AutoAudioBitrate(const QString& codec, const TBuildContext& c) {
    // Reads the file's first audio stream, whichever track is chosen.
    return AutoAudioBitrateFrom(codec, c.FileInfo.AudioStreams[0].Bitrate);
}

// A kept track's own rate: its source rate, shared out over fewer channels when
// it is mixed down, and for a source that gives none, 64 kbit/s a channel.
int TrackAutoBitrate(const QString& codec, const TAudioStreamInfo& a, int outChannels) {
    // Unknown channels count as 2, and an output count of zero or less keeps the input's. A 5.1
    // track at 448 mixed to stereo gives 448 * 2 / 6 = 149, raised to 160; a stereo track without
    // a rate gives 64 * 2 = 128.
    const int in = a.Channels > 0 ? a.Channels : 2;
    const int out = outChannels > 0 ? outChannels : in;
    if (a.Bitrate <= 0) return AutoAudioBitrateFrom(codec, 64 * out);
    return AutoAudioBitrateFrom(codec, out < in ? a.Bitrate * out / in : a.Bitrate);
}

QString SecondsText(int ms, int digits) {
    return MsToSecStr(ms, digits);
}

} // namespace

QString QuotePath(const QString& path) {
    return QuoteArgAlways(path);
}

QString VolumeText(int volume) {
    // The volume is a percent: 150 gives "1.50".
    return QString::number(volume / 100.0, 'f', 2);
}

bool IsCopyableVideoCodec(const QString& codecFF) {
    // Only these ffmpeg codec names are kept unconverted in the MP4 output.
    return codecFF == u"h264" || codecFF == u"hevc" || codecFF == u"mpeg4" || codecFF == u"av1";
}

bool IsCopyableAudioCodec(const QString& codecFF) {
    return codecFF == u"aac" || codecFF == u"mp3" || codecFF == u"ac3";
}

bool IsTextSubtitleCodec(const QString& codecFF) {
    static const QStringList text{QStringLiteral("subrip"), QStringLiteral("srt"),
                                  QStringLiteral("ass"),    QStringLiteral("ssa"),
                                  QStringLiteral("webvtt"), QStringLiteral("mov_text"),
                                  QStringLiteral("text")};
    return text.contains(codecFF);
}

namespace {

bool IsCut(const TEncoderSettings& s, bool chapterRow) {
    // Any cut, by chapter or by the time fields, rules out a copy in CopiesVideo, CopiesAudio and
    // the audio plan.
    return chapterRow || s.TimeStart || s.TimeEnd;
}

} // namespace

bool TwoPasses(const TEncoderSettings& s) {
    // A constant quality is one pass by nature, SVT-AV1 through ffmpeg has no
    // second, and a copy gains nothing from writing the file twice.
    return s.Video2Pass && ConvertsVideo(s) && !UsesConstantQuality(s) &&
           VideoEncoderOf(s.VideoCodec).TwoPass;
}

bool IsInterlacedScan(const QString& scanType) {
    // H.264 codes interlaced pictures as MBAFF or PAFF, and MediaInfo names them so.
    const QString scan = scanType.trimmed().toLower();
    return scan == u"interlaced" || scan == u"mbaff" || scan == u"paff";
}

bool CopiesVideo(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                 const QString& autoWord) {
    // A copy needs the copy-when-possible option on a converting codec entry, a copyable first
    // video stream, and nothing that would change the pictures or the timing.
    if (!s.VideoCopyWhenPossible || !ConvertsVideo(s)) return false;
    if (info.NumberOfVideoStreams == 0 || !IsCopyableVideoCodec(info.VideoStreams[0].CodecFF))
        return false;
    // Interlacing 1 always deinterlaces; 0 does so only when the scan type says interlaced.
    const bool deinterlace =
        s.Interlacing == 1 ||
        (s.Interlacing == 0 && IsInterlacedScan(info.VideoStreams[0].ScanType));
    const bool filters = deinterlace || s.ConvertColors || s.Brightness || s.Saturation ||
                         s.FlipHorizontal || s.FlipVertical || s.Negative || s.Rotate ||
                         s.Resolution != 0 || s.CropTop > 0 || s.CropBottom > 0 || s.CropLeft > 0 ||
                         s.CropRight > 0;
    // A typed rate or quality asks for an encode.
    const bool changes =
        !IsAuto(s.VideoFPS, autoWord) || !IsAuto(s.VideoAspect, autoWord) ||
        !IsAuto(UsesConstantQuality(s) ? s.VideoQuality : s.VideoBitrate, autoWord);
    return !filters && !changes && !IsCut(s, chapterRow);
}

namespace {

// Any audio setting that a copy would not apply.
bool AudioChanged(const TEncoderSettings& s, const QString& autoWord) {
    // AudioChannels is the channel table's index, and 0 counts as unchanged.
    return s.AudioVolume != 100 || !IsAuto(s.AudioSampling, autoWord) || s.AudioChannels != 0 ||
           !IsAuto(s.AudioBitrate, autoWord);
}

// Matroska stores the bibliographic codes (ger, fre); a user may type the
// terminological ones (deu, fra). A track without a language is "und".
QString LanguageKey(const QString& code) {
    static const QHash<QString, QString> bibliographic{
        {QStringLiteral("deu"), QStringLiteral("ger")},
        {QStringLiteral("fra"), QStringLiteral("fre")},
        {QStringLiteral("nld"), QStringLiteral("dut")},
        {QStringLiteral("zho"), QStringLiteral("chi")},
        {QStringLiteral("ces"), QStringLiteral("cze")},
        {QStringLiteral("ell"), QStringLiteral("gre")},
        {QStringLiteral("fas"), QStringLiteral("per")},
        {QStringLiteral("ron"), QStringLiteral("rum")},
        {QStringLiteral("slk"), QStringLiteral("slo")},
        {QStringLiteral("cym"), QStringLiteral("wel")},
        {QStringLiteral("hye"), QStringLiteral("arm")},
        {QStringLiteral("eus"), QStringLiteral("baq")},
        {QStringLiteral("mya"), QStringLiteral("bur")},
        {QStringLiteral("kat"), QStringLiteral("geo")},
        {QStringLiteral("isl"), QStringLiteral("ice")},
        {QStringLiteral("mkd"), QStringLiteral("mac")},
        {QStringLiteral("mri"), QStringLiteral("mao")},
        {QStringLiteral("msa"), QStringLiteral("may")},
        {QStringLiteral("sqi"), QStringLiteral("alb")},
        {QStringLiteral("bod"), QStringLiteral("tib")}};
    // Any other code passes through lowercased, so "DEU" and "ger" compare equal.
    const QString key = code.trimmed().toLower();
    if (key.isEmpty()) return QStringLiteral("und");
    return bibliographic.value(key, key);
}

} // namespace

QStringList AudioLanguageList(const QString& text) {
    QStringList codes;
    // Splits on commas, semicolons and blanks and drops duplicates after mapping, keeping order:
    // "deu, eng;ger" gives ger, eng.
    for (const QString& part :
         text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        if (const QString key = LanguageKey(part); !codes.contains(key)) codes << key;
    return codes;
}

bool UsesAudioPlan(const TEncoderSettings& s) {
    // AudioCodec 4 writes no audio, so it never uses a plan; the plan serves any track choice but
    // a single selected one, or a stereo companion.
    return s.AudioCodec != 4 && (s.AudioTracks != atSelected || s.StereoCompanion);
}

TAudioPlan PlanAudioTracks(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                           const QString& autoWord) {
    TAudioPlan plan;
    // The count is clamped to the array, so no index below reads past it.
    const int count = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
    if (count == 0 || s.AudioCodec == 4) return plan;
    QList<int> kept;
    int defaultTrack = -1;
    if (s.AudioTracks == atAll) {
        for (int i = 0; i < count; ++i)
            kept << i;
    } else if (s.AudioTracks == atLanguages) {
        const QStringList wanted = AudioLanguageList(s.AudioLanguages);
        for (int i = 0; i < count; ++i)
            if (wanted.contains(LanguageKey(info.AudioStreams[i].LanguageCode))) kept << i;
        // The first language of the list that the file has gives the default track.
        for (const QString& language : wanted) {
            for (const int i : kept)
                if (LanguageKey(info.AudioStreams[i].LanguageCode) == language) {
                    defaultTrack = i;
                    break;
                }
            if (defaultTrack >= 0) break;
        }
        // When the file has none of the languages, its first track is kept and LanguageMissing
        // lets the caller tell the user.
        if (kept.isEmpty()) {
            kept << 0;
            plan.LanguageMissing = true;
        }
    } else {
        // AudioTrackNo is one-based; 0 or a number beyond the file's tracks keeps the first track.
        kept << (s.AudioTrackNo >= 1 && s.AudioTrackNo <= count ? s.AudioTrackNo - 1 : 0);
    }
    // Without a language match, the first kept track the file marks as default wins, else the
    // first kept track.
    for (const int i : kept)
        if (defaultTrack < 0 && info.AudioStreams[i].Default) defaultTrack = i;
    if (defaultTrack < 0) defaultTrack = kept.first();

    const bool cut = IsCut(s, chapterRow);
    const bool copyAsked = s.AudioCodec == 3;
    // Copying on request of the copy-when-possible option needs one of the encoder entries 0 to 2,
    // unchanged audio settings and no cut.
    const bool copyAllowed = s.AudioCopyWhenPossible && s.AudioCodec >= 0 && s.AudioCodec <= 2 &&
                             !AudioChanged(s, autoWord) && !cut;
    for (const int i : kept) {
        const TAudioStreamInfo& a = info.AudioStreams[i];
        const bool copyable = IsCopyableAudioCodec(a.CodecFF);
        const bool companion = s.StereoCompanion && a.Channels > 2;
        // Players without the surround codec take the stereo track, which comes first.
        if (companion) plan.Tracks.append({i, true, false, false, i == defaultTrack});
        TAudioTrackPlan track{i, false, false, false, i == defaultTrack && !companion};
        // Beside its stereo companion a surround track is kept as it is where it can be.
        track.Copy =
            copyable &&
            (copyAsked || copyAllowed ||
             (companion && s.AudioVolume == 100 && IsAuto(s.AudioSampling, autoWord) && !cut));
        // A copy asked for a codec MP4 does not keep is converted to AAC instead.
        track.ToAac = copyAsked && !copyable;
        plan.Tracks.append(track);
    }
    return plan;
}

bool CopiesAudio(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                 const QString& autoWord) {
    // With several tracks in play, each is copied or converted on its own.
    if (UsesAudioPlan(s)) return false;
    if (!s.AudioCopyWhenPossible || s.AudioCodec < 0 || s.AudioCodec > 2) return false;
    // Track number 0 counts as track 1, and a number beyond the file's tracks gives no copy.
    const int track = s.AudioTrackNo >= 1 ? s.AudioTrackNo : 1;
    if (track > std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams)) return false;
    if (!IsCopyableAudioCodec(info.AudioStreams[track - 1].CodecFF)) return false;
    return !AudioChanged(s, autoWord) && !IsCut(s, chapterRow);
}

TEncoderSettings RowSettings(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow,
                             const QString& autoWord) {
    // A copy of the settings with video switched to entry 3 and two passes off where CopiesVideo
    // allows, and audio switched to entry 3, which GetAudioCodecStr turns into "copy", where
    // CopiesAudio allows.
    TEncoderSettings row = s;
    if (CopiesVideo(s, info, chapterRow, autoWord)) {
        row.VideoCodec = 3;
        row.Video2Pass = false;
    }
    if (CopiesAudio(s, info, chapterRow, autoWord)) row.AudioCodec = 3;
    return row;
}

int LeftOutSubtitleCount(const TEncoderSettings& s, const TVideoFileInfo& info) {
    // Counts only when Subtitles is 1: each subtitle stream that is not text is dropped from the
    // MP4.
    if (s.Subtitles != 1) return 0;
    int count = 0;
    for (const TSubtitleStreamInfo& sub : info.SubtitleStreams)
        count += IsTextSubtitleCodec(sub.CodecFF) ? 0 : 1;
    return count;
}

// Only JPEG, PNG and BMP pictures count. A name starting with "cover." wins, then any name
// containing "cover", so "small_cover.jpg" only ranks second, then a picture with no name; -1 when
// none fits.
int CoverStreamIndex(const TVideoFileInfo& info) {
    // MP4 holds a JPEG, PNG or BMP cover. Matroska names its cover "cover.jpg" or
    // "cover.png" (and "small_cover..."); a picture without a name is one typed as the cover.
    int named = -1, other = -1, typed = -1;
    for (const TPictureStreamInfo& p : info.Pictures) {
        if (p.CodecFF != u"mjpeg" && p.CodecFF != u"png" && p.CodecFF != u"bmp") continue;
        const QString name = p.FileName.toLower();
        if (name.startsWith(QStringLiteral("cover.")) && named < 0) named = p.StreamIndex;
        if (name.contains(QStringLiteral("cover")) && other < 0) other = p.StreamIndex;
        if (name.isEmpty() && typed < 0) typed = p.StreamIndex;
    }
    return named >= 0 ? named : other >= 0 ? other : typed;
}

QList<int> KeptTextSubtitles(const TBuildContext& c) {
    QList<int> kept;
    // Subtitles 1 keeps text streams, minus those whose stream index is in LeftOutSubtitles.
    if (c.Settings.Subtitles != 1) return kept;
    for (const TSubtitleStreamInfo& sub : c.FileInfo.SubtitleStreams)
        if (IsTextSubtitleCodec(sub.CodecFF) &&
            !(c.LeftOutSubtitles && c.LeftOutSubtitles->contains(sub.StreamIndex)))
            kept << sub.StreamIndex;
    return kept;
}

QString GetSubtitleParamsStr(const TBuildContext& c) {
    QString maps, titles;
    // kept counts the output's subtitle streams, so the title of the n-th kept one goes to
    // -metadata:s:s:n whatever its source index.
    int kept = 0;
    const QList<int> streams = KeptTextSubtitles(c);
    if (!streams.isEmpty()) {
        for (const TSubtitleStreamInfo& sub : c.FileInfo.SubtitleStreams) {
            if (!streams.contains(sub.StreamIndex)) continue;
            maps += QStringLiteral(" -map 0:") + QString::number(sub.StreamIndex);
            // The language goes along by itself; MP4 keeps a track's name as its handler name.
            if (!sub.Title.isEmpty())
                titles += QStringLiteral(" -metadata:s:s:%1 ").arg(kept) +
                          QuotePath(QStringLiteral("handler_name=") + sub.Title);
            ++kept;
        }
    }
    // No kept stream gives "-sn"; GetEncodingParams compares against exactly that text.
    return kept == 0 ? QStringLiteral("-sn") : QStringLiteral("-c:s mov_text") + maps + titles;
}

QString GetVideoCodecStr(const TBuildContext& c) {
    const TVideoEncoderInfo& row = VideoEncoderOf(c.Settings.VideoCodec);
    // The codec table's action decides: copy, no video, or the table's encoder name.
    switch (row.Action) {
    case TVideoAction::Copy:
        return QStringLiteral("copy");
    case TVideoAction::Drop:
        return QString();
    case TVideoAction::Convert:
        break;
    }
    return QString::fromLatin1(row.Encoder);
}

QString GetAudioCodecStr(const TBuildContext& c) {
    // Entry 0 gives MP3 beside Xvid video and AAC otherwise; 1 and any unknown entry give AAC, 2
    // MP3, 3 copy and 4 no audio.
    switch (c.Settings.AudioCodec) {
    case 0:
        return c.Settings.VideoCodec == vcXvid ? QStringLiteral("libmp3lame")
                                               : QStringLiteral("libfdk_aac");
    case 2:
        return QStringLiteral("libmp3lame");
    case 3:
        return QStringLiteral("copy");
    case 4:
        return QString();
    default:
        return QStringLiteral("libfdk_aac");
    }
}

QString GetMapParams_Video(const TBuildContext& c) {
    // Maps the first video stream by its own stream index; empty when video is dropped or absent.
    if (DropsVideo(c.Settings) || c.FileInfo.NumberOfVideoStreams == 0) return QString();
    return QStringLiteral("-map 0:") + QString::number(Video0(c).StreamIndex);
}

QString GetMapParams(const TBuildContext& c) {
    // A negative track number maps nothing, 1 and up map that track's stream, and 0 maps the first
    // audio stream when the file has one.
    const int k = c.Settings.AudioTrackNo;
    if (k < 0) return QString();
    if (k >= 1 && k <= MaxAudioStreams)
        return QStringLiteral("-map 0:") +
               QString::number(c.FileInfo.AudioStreams[k - 1].StreamIndex);
    if (k == 0 && c.FileInfo.NumberOfAudioStreams > 0)
        return QStringLiteral("-map 0:") + QString::number(c.FileInfo.AudioStreams[0].StreamIndex);
    return QString();
}

// Only an entry starting with '+' whose text after its first colon is two sides that are not both
// integers: "+half:iw/2:ih/2" gives "iw/2:ih/2". Two plain numbers are left to
// GetResolutionFromEntry, and a size with no second colon gives empty text.
QString ScaleExpressionOfEntry(const QString& entry) {
    const QString s = RemoveSpaces(entry).trimmed();
    if (!s.startsWith(u'+')) return QString();
    const QString size = s.mid(s.indexOf(u':') + 1);
    const qsizetype colon = size.indexOf(u':');
    int value = 0;
    if (colon < 0 ||
        (TryStrToInt(size.left(colon), value) && TryStrToInt(size.mid(colon + 1), value)))
        return QString();
    // Only what a filter chain carries unquoted: no commas, quotes or blanks.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_/*+\\-.()]+:[A-Za-z0-9_/*+\\-.()]+$"));
    return plain.match(size).hasMatch() ? size : QString();
}

namespace {

// "iw/2", "ih*3/4" or a number, given the source's size; -1 for anything else.
int EvaluateScaleSide(const QString& side, int width, int height) {
    // A base of width, height or a number, then *n and /n steps left to right: "ih*3/4" of a
    // 1080-line source gives 810. A division by zero is skipped, and a side ffmpeg would take as
    // keeping the aspect, such as "-2", comes back as -2.
    static const QRegularExpression term(QStringLiteral("^(iw|ih|in_w|in_h|\\d+)((?:[*/]\\d+)*)$"));
    const QRegularExpressionMatch m = term.match(side.toLower());
    if (!m.hasMatch()) return side.startsWith(u'-') ? -2 : -1;
    const QString base = m.captured(1);
    double value = base == u"iw" || base == u"in_w"   ? width
                   : base == u"ih" || base == u"in_h" ? height
                                                      : base.toDouble();
    static const QRegularExpression step(QStringLiteral("([*/])(\\d+)"));
    for (auto it = step.globalMatch(m.captured(2)); it.hasNext();) {
        const QRegularExpressionMatch op = it.next();
        const double by = op.captured(2).toDouble();
        if (op.captured(1) == u"*")
            value *= by;
        else if (by > 0)
            value /= by;
    }
    // Rounded half to even; a result of zero or less gives -1.
    return value > 0 ? SaturateToInt(RoundHalfEven(value)) : -1;
}

} // namespace

std::pair<int, int> EvaluateScaleExpression(const QString& expression, int width, int height) {
    const qsizetype colon = expression.indexOf(u':');
    return {EvaluateScaleSide(expression.left(colon), width, height),
            EvaluateScaleSide(expression.mid(colon + 1), width, height)};
}

std::pair<int, int> GetResolutionFromEntry(const QString& entry, const TVideoFileInfo& info) {
    // Reads "WxH" (anything after a '-' dropped) or "N%" of the source size, passes both through
    // RoundToMultiple with 8, then lets a '+', '|' or '-' entry override the size. '|' fixes the
    // height and '-' the width, the other side being -2.
    int w = 2, h = 2;
    const int w0 = info.VideoStreams[0].Width, h0 = info.VideoStreams[0].Height;
    const QString s = RemoveSpaces(entry).trimmed().toLower();
    int value = 0;
    if (s.contains(u'x')) {
        QString size = s;
        if (size.contains(u'-')) size = size.left(size.indexOf(u'-')).trimmed();
        if (size.contains(u'x')) {
            const qsizetype x = size.indexOf(u'x');
            if (TryStrToInt(size.left(x), value)) w = value;
            if (TryStrToInt(size.mid(x + 1), value)) h = value;
        }
    }
    // A percentage rounds each side and makes an odd one even: 50% of 1366x768 gives 683, raised
    // to 684, by 384.
    if (s.contains(u'%') && TryStrToInt(s.left(s.indexOf(u'%')), value)) {
        w = SaturateToInt(RoundHalfEven(value * w0 / 100.0));
        if (w % 2 != 0) ++w;
        h = SaturateToInt(RoundHalfEven(value * h0 / 100.0));
        if (h % 2 != 0) ++h;
    }
    w = RoundToMultiple(w, 8);
    h = RoundToMultiple(h, 8);
    // Everything after the first colon, the part that follows an entry's label.
    const QString rest = s.mid(s.indexOf(u':') + 1);
    if (s.startsWith(u'+') && s.contains(u':')) {
        const qsizetype colon = rest.indexOf(u':');
        if (TryStrToInt(colon < 0 ? rest : rest.left(colon), value)) w = value;
        if (colon >= 0 && TryStrToInt(rest.mid(colon + 1), value)) h = value;
    } else if (s.startsWith(u'|') && s.contains(u':') && TryStrToInt(rest, value)) {
        w = -2;
        h = value;
    } else if (s.startsWith(u'-') && s.contains(u':') && TryStrToInt(rest, value)) {
        w = value;
        h = -2;
    }
    return {w, h};
}

// Fills ep's filter fields whatever the codec and returns "-vf" with the chain, or empty text. The
// order is deinterlace, crop, scale, hue, colors, flips, negate, rotate and aspect; every piece is
// added only when converting.
QString GetFiltersStr(TEncodingParams& ep, const TBuildContext& c) {
    const TEncoderSettings& s = c.Settings;
    const TVideoStreamInfo& v = Video0(c);
    const bool convert = VideoConverted(c);
    ep.Resolution.OriginalWidth = v.Width;
    ep.Resolution.OriginalHeight = v.Height;

    ep.FiltersDeinterlace.clear();
    if (convert && ((s.Interlacing == 0 && IsInterlacedScan(v.ScanType)) || s.Interlacing == 1))
        ep.FiltersDeinterlace = QStringLiteral("yadif");

    TCropParams& crop = ep.FiltersCrop;
    crop = {s.CropTop, s.CropBottom, s.CropLeft, s.CropRight, QString()};
    // The crop size is the source minus both margins: 1920x1080 with 8 left and right and 4 top
    // and bottom gives crop=1904:1072:8:4.
    if (convert && (crop.Top >= 1 || crop.Bottom >= 1 || crop.Left >= 1 || crop.Right >= 1))
        crop.CropStr = QStringLiteral("crop=%1:%2:%3:%4")
                           .arg(v.Width - crop.Left - crop.Right)
                           .arg(v.Height - crop.Top - crop.Bottom)
                           .arg(crop.Left)
                           .arg(crop.Top);

    TResolutionParams& res = ep.Resolution;
    res.ScaleStr.clear();
    // Resolution 0 keeps the size, 1 takes the typed width and height, and higher values are
    // entries of the resolution table.
    res.Scaling = s.Resolution > 0 && convert;
    if (res.Scaling) {
        if (s.Resolution == 1) {
            res.NewWidth = s.ResWidth;
            res.NewHeight = s.ResHeight;
        } else {
            const QString entry = Entry(c.Tables.Resolution, s.Resolution);
            std::tie(res.NewWidth, res.NewHeight) = GetResolutionFromEntry(entry, c.FileInfo);
            // An expression ("iw/2:ih/2") goes to ffmpeg as written; its size, where
            // it can be told, feeds the Auto bit rate.
            res.ScaleStr = ScaleExpressionOfEntry(entry);
            if (!res.ScaleStr.isEmpty())
                std::tie(res.NewWidth, res.NewHeight) =
                    EvaluateScaleExpression(res.ScaleStr, v.Width, v.Height);
        }
    } else if (s.Resolution == 0 && convert &&
               ((v.Width > 0 && v.Width % 2 != 0) || (v.Height > 0 && v.Height % 2 != 0))) {
        // Encoders want even sizes; the even dimension keeps its source value.
        res.Scaling = true;
        // An odd source is scaled up by one pixel on that side: 721x480 becomes 722x480.
        res.NewWidth = v.Width % 2 != 0 ? v.Width + 1 : v.Width;
        res.NewHeight = v.Height % 2 != 0 ? v.Height + 1 : v.Height;
    }

    ep.FiltersSaturationPos = s.SaturationPos;
    // The slider positions are tenths: position 15 gives 1.5.
    ep.FiltersSaturation = s.SaturationPos / 10.0;
    ep.bFiltersSaturation = s.Saturation && convert;
    ep.FiltersBrightnessPos = s.BrightnessPos;
    ep.FiltersBrightness = s.BrightnessPos / 10.0;
    ep.bFiltersBrightness = s.Brightness && convert;
    ep.FiltersConvertColors = s.ConvertColorsIndex == 1 ? SepiaFilter : GrayscaleFilter;
    ep.bFiltersConvertColors = s.ConvertColors && convert;
    // These four flags are not tied to converting here; they reach the command only through the
    // chain, which is built only when converting.
    ep.bFiltersFlipHorizontal = s.FlipHorizontal;
    ep.bFiltersFlipVertical = s.FlipVertical;
    ep.bFiltersNegative = s.Negative;
    ep.bFiltersRotate = s.Rotate;
    ep.FiltersRotate = StrToIntDef(s.RotateText, 0);

    ep.VideoAspect.clear();
    QString aspect = s.VideoAspect.trimmed().toUpper();
    const auto replaceFirst = [&aspect](const QString& from, const QString& to) {
        const qsizetype at = aspect.indexOf(from);
        if (at >= 0) aspect.replace(at, from.size(), to);
    };
    // Only the first comma, locale separator and colon are replaced: "16:9" becomes "16/9" and
    // "1,85" becomes "1.85".
    replaceFirst(QStringLiteral(","), QStringLiteral("."));
    replaceFirst(QString(LocaleDecimalSeparator()), QStringLiteral("."));
    replaceFirst(QStringLiteral(":"), QStringLiteral("/"));
    // Set even for a copy, but only the converting chain uses it.
    if (!IsAuto(aspect, c.Texts.Auto)) ep.VideoAspect = aspect;

    if (!convert) return QString();
    QString chain = QStringLiteral("-vf ");
    if (!ep.FiltersDeinterlace.isEmpty()) chain += u',' + ep.FiltersDeinterlace;
    if (!crop.CropStr.isEmpty()) chain += u',' + crop.CropStr;
    if (res.Scaling)
        chain += res.ScaleStr.isEmpty()
                     ? QStringLiteral(",scale=%1:%2").arg(res.NewWidth).arg(res.NewHeight)
                     : QStringLiteral(",scale=") + res.ScaleStr;
    if (ep.bFiltersSaturation || ep.bFiltersBrightness) {
        QString hue;
        if (ep.bFiltersSaturation)
            hue += QStringLiteral("s=") + QString::number(ep.FiltersSaturation, 'f', 1);
        if (ep.bFiltersBrightness)
            hue += QStringLiteral(":b=") + QString::number(ep.FiltersBrightness, 'f', 1);
        // Without saturation the brightness part would start with ':', so "b=1.5" remains.
        if (hue.startsWith(u':')) hue.remove(0, 1);
        chain += QStringLiteral(",hue=") + hue;
    }
    if (ep.bFiltersConvertColors) chain += u',' + ep.FiltersConvertColors;
    if (ep.bFiltersFlipHorizontal) chain += QStringLiteral(",hflip");
    if (ep.bFiltersFlipVertical) chain += QStringLiteral(",vflip");
    if (ep.bFiltersNegative) chain += QStringLiteral(",negate");
    if (ep.bFiltersRotate)
        chain +=
            QStringLiteral(",rotate=") + QString::number(ep.FiltersRotate * M_PI / 180.0, 'f', 4);
    if (!ep.VideoAspect.isEmpty()) chain += QStringLiteral(",setdar=") + ep.VideoAspect;
    // Each piece starts with a comma, so the first one leaves "-vf ," and that comma is removed; a
    // chain with no pieces trims to "-vf" and yields empty text.
    if (chain.startsWith(QStringLiteral("-vf ,"))) chain.remove(4, 1);
    chain = chain.trimmed();
    return chain == u"-vf" ? QString() : chain;
}

TResult<QString> GetVideoParamsStr(TEncodingParams& ep, const TBuildContext& c) {
    const TEncoderSettings& s = c.Settings;
    const TMainModuleStrings& m = c.Texts;
    const TVideoStreamInfo& v = Video0(c);
    QString missing;
    ep.VideoCodec = AvailableEncoder(GetVideoCodecStr(c), c, &missing);
    ep.bX264 = s.VideoCodec == vcH264;
    ep.bX265 = s.VideoCodec == vcH265;
    const bool av1 = s.VideoCodec == vcAV1;
    const bool quality = UsesConstantQuality(s);
    TProblems problems;

    ep.VideoFPS.clear();
    const QString fps = s.VideoFPS.trimmed().toUpper();
    // A typed rate is normalized to the locale's separator to check it as a number, then written
    // back with a dot: "29,97" gives 29.97. An invalid one while converting is reported and kept
    // as typed.
    if (!IsAuto(fps, c.Texts.Auto)) {
        QString value = fps;
        value.replace(u'.', LocaleDecimalSeparator()).replace(u',', LocaleDecimalSeparator());
        if (!IsValidFloatStr(value) && ep.bVideoConvert) {
            problems.Add(FormatAppString(m.FPSMustBeFloat, s.VideoFPS));
            value = s.VideoFPS;
        }
        value.replace(u',', u'.').replace(LocaleDecimalSeparator(), u'.');
        ep.VideoFPS = value;
    } else if (v.FPS > 0) {
        // An unknown source rate gives no -r at all: ffmpeg would refuse 0.
        ep.VideoFPS = QString::number(v.FPS, 'f', 3);
    }

    ep.VideoBitrate = -1;
    ep.VideoQuality = -1;
    const QString bitrate = s.VideoBitrate.trimmed().toUpper();
    // Auto quality comes from the codec and the source height; a typed one must lie within the
    // encoder's QualityMin and QualityMax.
    if (quality) {
        // No rate to work out: the encoder spends what each picture needs.
        const TVideoEncoderInfo& row = VideoEncoderOf(s.VideoCodec);
        int value = 0;
        if (IsAuto(s.VideoQuality, c.Texts.Auto))
            ep.VideoQuality = DefaultVideoQuality(s.VideoCodec, v.Height);
        else if (TryStrToInt(s.VideoQuality.trimmed(), value) && value >= row.QualityMin &&
                 value <= row.QualityMax)
            ep.VideoQuality = value;
        else
            problems.Add(FormatAppString(m.VideoQualityOutOfRange, s.VideoQuality,
                                         QString::number(row.QualityMin),
                                         QString::number(row.QualityMax)));
    } else if (!IsAuto(bitrate, c.Texts.Auto)) {
        int value = 0;
        // A typed bit rate that is no integer is reported only while converting, since a copy
        // never uses it.
        if (TryStrToInt(bitrate, value))
            ep.VideoBitrate = value;
        else if (ep.bVideoConvert)
            problems.Add(FormatAppString(m.VideoBitrateMustBeInteger, s.VideoBitrate));
    } else {
        // Reads ep.Resolution, which GetFiltersStr has just filled.
        ep.VideoBitrate = AutoVideoBitrate(ep, c);
    }

    ep.bVideo2Pass = TwoPasses(s) && ep.bVideoConvert;
    ep.x264Profile = s.x264Profile;
    // Level and tune index 0 means none.
    ep.x264Level = s.x264Level > 0 ? Entry(c.Tables.x264Level, s.x264Level).trimmed() : QString();
    ep.x264Tune = s.x264Tune > 0 ? Entry(c.Tables.x264Tune, s.x264Tune).trimmed() : QString();
    ep.x265Profile = s.x265Profile;
    ep.x265Level = s.x265Level > 0 ? Entry(c.Tables.x265Level, s.x265Level).trimmed() : QString();
    ep.x265Tune = s.x265Tune > 0 ? Entry(c.Tables.x265Tune, s.x265Tune).trimmed() : QString();

    QString text;
    if (ep.bVideoConvert) {
        if (!ep.VideoFPS.isEmpty()) text += QStringLiteral(" -r ") + ep.VideoFPS;
        if (quality)
            text += u' ' + QString::fromLatin1(VideoEncoderOf(s.VideoCodec).QualityOption) + u' ' +
                    QString::number(ep.VideoQuality);
        else
            text += QStringLiteral(" -b:v ") + QString::number(ep.VideoBitrate) + u'k';
        const QString threads = ThreadText(c);
        // No thread argument gives 0.
        if (ep.bX264 || ep.bX265) ep.VideoThreads = threads.toInt();
        if (ep.bX264) {
            if (!threads.isEmpty()) text += QStringLiteral(" -threads ") + threads;
            text += QStringLiteral(" -preset:v ") + PresetName(s.VideoPreset);
            // Only profile entries 1 to 6 are written.
            if (s.x264Profile >= 1 && s.x264Profile <= 6)
                text += QStringLiteral(" -profile:v ") + Entry(c.Tables.x264Profile, s.x264Profile);
            if (!ep.x264Level.isEmpty()) text += QStringLiteral(" -level:v ") + ep.x264Level;
            if (!ep.x264Tune.isEmpty()) text += QStringLiteral(" -tune:v ") + ep.x264Tune;
        }
        if (ep.bX265) {
            // x265 takes the thread count as its pools.
            if (!threads.isEmpty()) text += QStringLiteral(" -x265-params pools=") + threads;
            text += QStringLiteral(" -preset:v ") + PresetName(s.VideoPreset);
            if (!ep.x265Tune.isEmpty()) text += QStringLiteral(" -tune:v ") + ep.x265Tune;
        }
        if (av1) {
            // SVT-AV1 sizes its threads to the machine; a typed number is its "lp".
            if (!threads.isEmpty()) text += QStringLiteral(" -svtav1-params lp=") + threads;
            text += QStringLiteral(" -preset ") + QString::number(s.AV1Preset);
            // It takes 4:2:0 only, and keeps a 10-bit source's depth.
            const bool deep = v.PixelFormat.contains(QStringLiteral("p10")) ||
                              v.PixelFormat.contains(QStringLiteral("p12"));
            text += deep ? QStringLiteral(" -pix_fmt yuv420p10le")
                         : QStringLiteral(" -pix_fmt yuv420p");
        }
        if (s.VideoCodec == vcXvid && ep.bVideo2Pass) text += QStringLiteral(" -q:v 9");
    }
    // Apple's players take H.265 in MP4 only under the hvc1 tag; ffmpeg writes hev1.
    const QString hvc1 = QStringLiteral(" -tag:v:0 hvc1");
    // The codec goes first; the hvc1 tag follows only when converting to H.265.
    if (!ep.VideoCodec.isEmpty())
        text = QStringLiteral("-c:v ") + ep.VideoCodec +
               (ep.bX265 && ep.bVideoConvert ? hvc1 : QString()) + text;
    // Every double quote is stripped from the video part.
    text.remove(u'"');
    if (!missing.isEmpty() && ep.bVideoConvert) problems.Add(MissingEncoderMessage(missing));
    // A bad value fails the part before the no-video and copy texts below replace what was built.
    if (problems.Any) return Fail(problems.First);
    // No encoder gives "-vn"; a copy replaces all the encoding options with "-c:v copy", tagged
    // hvc1 for an HEVC source.
    if (ep.VideoCodec.isEmpty())
        text = QStringLiteral("-vn");
    else if (ep.VideoCodec == u"copy")
        text = QStringLiteral("-c:v copy") + (v.CodecFF == u"hevc" ? hvc1 : QString());
    // Added when GetSubtitleParamsStr kept no stream.
    if (ep.DisableSubtitles) text += QStringLiteral(" -sn");
    // The map is empty when no video is written, which leaves the trailing blank.
    return text + u' ' + GetMapParams_Video(c);
}

namespace {

// Every kept track with its own map, codec and options, addressed by its place
// among the output's audio streams; then its name and whether it is the default.
TResult<QString> PlannedAudioParams(TEncodingParams& ep, const TBuildContext& c,
                                    const QString& wanted, const TProblems& problems) {
    const TEncoderSettings& s = c.Settings;
    const TAudioPlan plan = PlanAudioTracks(s, c.FileInfo, c.Chapter != nullptr, c.Texts.Auto);
    const QString aac = AvailableEncoder(QStringLiteral("libfdk_aac"), c, nullptr);
    // A valid typed bit rate applies to each converted track; Auto gives each its own from
    // TrackAutoBitrate.
    const bool typedBitrate = !IsAuto(s.AudioBitrate, c.Texts.Auto) && ep.AudioBitrate >= 0;
    const bool lame = wanted == u"libmp3lame";
    QString text;
    bool converts = false, usesSettings = false; // a wrong typed value matters only to the latter
    for (int o = 0; o < plan.Tracks.size(); ++o) {
        const TAudioTrackPlan& track = plan.Tracks[o];
        const TAudioStreamInfo& a = c.FileInfo.AudioStreams[track.Source];
        // Options are addressed by output position, so a surround track with a stereo companion is
        // ":a:1" while its companion is ":a:0".
        const QString at = QStringLiteral(":a:") + QString::number(o) + u' ';
        text += QStringLiteral(" -map 0:") + QString::number(a.StreamIndex);
        if (track.Copy) {
            text += QStringLiteral(" -c") + at + QStringLiteral("copy");
        } else if (track.ToAac) {
            text += QStringLiteral(" -c") + at + aac + QStringLiteral(" -b") + at +
                    QString::number(TrackAutoBitrate(aac, a, a.Channels)) + u'k';
            converts = true;
        } else {
            const QString encoder = track.Companion ? aac : ep.AudioCodec;
            int channels = track.Companion ? 2 : ep.AudioChannels;
            // An MP3 track made from surround with no channel count set is mixed down to stereo.
            if (!track.Companion && lame && a.Channels > 2 && channels <= 0) channels = 2;
            const int bitrate =
                typedBitrate ? ep.AudioBitrate : TrackAutoBitrate(encoder, a, channels);
            text += QStringLiteral(" -c") + at + encoder + QStringLiteral(" -b") + at +
                    QString::number(bitrate) + u'k';
            if (ep.AudioSampling > 0)
                text += QStringLiteral(" -ar") + at + QString::number(ep.AudioSampling);
            if (channels > 0) text += QStringLiteral(" -ac") + at + QString::number(channels);
            if (ep.AudioVolume != 100)
                text += QStringLiteral(" -filter") + at + QStringLiteral("volume=") +
                        VolumeText(ep.AudioVolume);
            converts = usesSettings = true;
        }
        // The language goes along by itself; MP4 keeps a track's name as its handler name.
        if (!a.Title.isEmpty())
            text += QStringLiteral(" -metadata:s") + at +
                    QuotePath(QStringLiteral("handler_name=") + a.Title);
        text += QStringLiteral(" -disposition") + at +
                (track.Default ? QStringLiteral("default") : QStringLiteral("0"));
    }
    // One entry per output track, naming its source: a companion and its surround track give the
    // same source twice.
    ep.MappedAudio.clear();
    for (const TAudioTrackPlan& track : plan.Tracks)
        ep.MappedAudio << track.Source;
    // What the summary names: a copy only when every track is one.
    if (!plan.Tracks.isEmpty() && !converts)
        ep.AudioCodec = QStringLiteral("copy");
    else if (!usesSettings)
        ep.AudioCodec = aac;
    // Bad typed values fail the part only when some track used them.
    if (usesSettings && problems.Any) return Fail(problems.First);
    if (plan.Tracks.isEmpty()) return QStringLiteral("-an");
    // -async 1 only when at least one track is converted.
    if (converts && ep.bAudioAsync) text += QStringLiteral(" -async 1");
    return text.trimmed();
}

} // namespace

TResult<QString> GetAudioParamsStr(TEncodingParams& ep, const TBuildContext& c) {
    const TEncoderSettings& s = c.Settings;
    const TMainModuleStrings& m = c.Texts;
    QString missing;
    const QString wanted = GetAudioCodecStr(c);
    ep.AudioCodec = AvailableEncoder(wanted, c, &missing);
    TProblems problems;

    ep.AudioBitrate = -1;
    const QString bitrate = s.AudioBitrate.trimmed().toUpper();
    int value = 0;
    // Auto works from the file's first audio stream, capped by the wanted encoder rather than its
    // fallback.
    if (IsAuto(bitrate, c.Texts.Auto))
        ep.AudioBitrate = AutoAudioBitrate(wanted, c);
    else if (TryStrToInt(bitrate, value))
        ep.AudioBitrate = value;
    else
        problems.Add(FormatAppString(m.AudioBitrateMustBeInteger, s.AudioBitrate));

    ep.AudioSampling = -1;
    const QString sampling = s.AudioSampling.trimmed().toUpper();
    if (!IsAuto(sampling, c.Texts.Auto)) {
        if (TryStrToInt(sampling, value))
            ep.AudioSampling = value;
        else
            problems.Add(FormatAppString(m.AudioSamplingMustBeInteger, s.AudioSampling));
    }

    ep.AudioChannels = -1;
    QString channels = Entry(c.Tables.AudioChannels, s.AudioChannels).trimmed().toUpper();
    if (!IsAuto(channels, c.Texts.Auto)) {
        // Only the text before the first blank counts: an entry such as "6 (5.1)" gives 6.
        if (channels.contains(u' ')) channels = channels.left(channels.indexOf(u' '));
        if (TryStrToInt(channels, value)) ep.AudioChannels = value;
    }
    // MP3 is held to two channels.
    if (wanted == u"libmp3lame" && ep.AudioChannels > 2) ep.AudioChannels = 2;
    ep.AudioVolume = s.AudioVolume;

    if (UsesAudioPlan(s)) {
        if (!missing.isEmpty() && ep.bAudioConvert) problems.Add(MissingEncoderMessage(missing));
        return PlannedAudioParams(ep, c, wanted, problems);
    }

    QString text;
    if (ep.bAudioConvert) {
        // A bad typed rate left -1 here; 128 stands in so the text is complete.
        if (ep.AudioBitrate < 0) ep.AudioBitrate = 128;
        text += QStringLiteral(" -b:a ") + QString::number(ep.AudioBitrate) + u'k';
        if (ep.AudioSampling > 0)
            text += QStringLiteral(" -ar ") + QString::number(ep.AudioSampling);
        if (ep.AudioChannels > 0)
            text += QStringLiteral(" -ac ") + QString::number(ep.AudioChannels);
        if (ep.AudioVolume != 100)
            text += QStringLiteral(" -af volume=") + VolumeText(ep.AudioVolume);
        if (ep.bAudioAsync) text += QStringLiteral(" -async 1");
    }
    if (!ep.AudioCodec.isEmpty()) text = QStringLiteral("-c:a ") + ep.AudioCodec + text;
    text.remove(u'"');
    if (!missing.isEmpty() && ep.bAudioConvert) problems.Add(MissingEncoderMessage(missing));
    // No audio and copy ignore the typed values, so their problems do not fail the part.
    if (ep.AudioCodec.isEmpty())
        text = QStringLiteral("-an");
    else if (ep.AudioCodec == u"copy")
        text = QStringLiteral("-c:a copy");
    else if (problems.Any)
        return Fail(problems.First);
    // The track map, unless audio is dropped.
    if (!ep.bAudioDontCopy) text += u' ' + GetMapParams(c);
    ep.MappedAudio.clear();
    // The chosen track, zero-based, is recorded only when the file has it.
    const int track = s.AudioTrackNo >= 1 ? s.AudioTrackNo - 1 : 0;
    if (!ep.bAudioDontCopy &&
        track < std::min<int>(c.FileInfo.NumberOfAudioStreams, MaxAudioStreams))
        ep.MappedAudio << track;
    return text.trimmed();
}

QString GetAdditionalParamsStr(TEncodingParams& ep, const TBuildContext& c) {
    const TEncoderSettings& s = c.Settings;
    // The time fields in milliseconds; their flags decide whether they apply.
    const int startField = s.TimeStartTotalMs();
    const int endField = s.TimeEndTotalMs();
    QString text;
    if (c.Chapter) {
        // For a chapter the time fields are taken relative to the chapter's start, and the end
        // never passes the chapter's end. A chapter from 60000 to 180000 ms with start 10000 and
        // end 30000 gives 70000 to 90000, a duration of 20000 ms.
        int start = c.Chapter->StartMs;
        if (s.TimeStart && startField > 0) start += startField;
        int end = c.Chapter->EndMs;
        if (s.TimeEnd) {
            if (endField > 0) end = c.Chapter->StartMs + endField;
            if (c.Chapter->EndMs < end) end = c.Chapter->EndMs;
        }
        ep.StartOffsetMs = start;
        ep.EndOffsetMs = end;
        ep.DurationMs = std::max(0, end - start);
        // A chapter's file holds that chapter alone: the source's list would come
        // along shifted and cut to nothing, so it carries none.
        text = QStringLiteral(" -t ") + SecondsText(ep.DurationMs, 0) +
               QStringLiteral(" -map_chapters -1");
    } else if (!c.StartFromPercentMode) {
        ep.DurationMs = -1;
        ep.StartOffsetMs = -1;
        if (s.TimeStart && startField > 0) ep.StartOffsetMs = startField;
        ep.EndOffsetMs = -1;
        if (s.TimeEnd) {
            ep.EndOffsetMs = endField;
            // An end before the start becomes 0, so start 30000 with end 10000 gives a duration of
            // 0.
            if (ep.StartOffsetMs > 0 && ep.EndOffsetMs < ep.StartOffsetMs) ep.EndOffsetMs = 0;
            ep.DurationMs = std::max(0, ep.EndOffsetMs - std::max(0, ep.StartOffsetMs));
        }
        // -t is written only when an end is given, which leaves DurationMs at 0 or more.
        if (ep.DurationMs >= 0) text = QStringLiteral(" -t ") + SecondsText(ep.DurationMs, 0);
    }
    // The user's extra lines are appended as written.
    for (const QString& line : s.Params)
        text += u' ' + line;
    return text.trimmed();
}

QString GetFFplayParamsStr(TEncodingParams& ep, const TBuildContext& c) {
    // The seek comes before the filters and the volume goes as an audio filter; subtitles are
    // always off in the player.
    const QString start = ep.StartOffsetMs > 0
                              ? QStringLiteral("-ss ") + SecondsText(ep.StartOffsetMs, 4) + u' '
                              : QString();
    const QString duration =
        ep.DurationMs > 0 ? QStringLiteral(" -t ") + SecondsText(ep.DurationMs, 4) : QString();
    const QString volume =
        c.Settings.AudioVolume != 100
            ? QStringLiteral(" -af volume=") + VolumeText(c.Settings.AudioVolume) + u' '
            : QString();
    // Calling GetFiltersStr again rewrites ep's filter fields from the same settings.
    const QString filters = GetFiltersStr(ep, c);
    return QStringLiteral(" -i ") + QuotePath(ep.fIn) + u' ' + start + filters + duration + volume +
           QStringLiteral(" -sn -window_title ") +
           QuotePath(AppName + QStringLiteral(" - ") + QFileInfo(ep.fIn).fileName() +
                     QStringLiteral(" - Press Q to exit!"));
}

QString GetPreviewParams_Encoding(const TEncodingParams& ep) {
    // A seek of zero or less, such as a negative quick offset, writes nothing.
    const auto seek = [](int ms) {
        return ms > 0 ? QStringLiteral("-ss ") + SecondsText(ms, 4) + u' ' : QString();
    };
    // ffmpeg encodes to Matroska on standard output and ffplay plays it from standard input; the
    // quick seek goes before -i and the exact seek after it.
    return seek(ep.StartOffsetQuickMs) + QStringLiteral(" -i ") + QuotePath(ep.fIn) + u' ' +
           seek(ep.StartOffsetSlowMs) + ep.ParamsVideo + u' ' + ep.ParamsAudio + u' ' +
           ep.ParamsFilters + u' ' + ep.ParamsAdditional + QStringLiteral(" -f matroska - | ") +
           QuotePath(ep.ffplay) + QStringLiteral(" -i - -window_title ") +
           QuotePath(AppName + QStringLiteral(" - Conversion Preview - Press Q to exit!"));
}

TResult<> GetEncodingParams(TEncodingParams& ep, const TBuildContext& c) {
    const TEncoderSettings& s = c.Settings;
    ep.bVideoConvert = ConvertsVideo(s);
    ep.bVideoCopy = CopiesVideoEntry(s);
    ep.bVideoDontCopy = DropsVideo(s);
    ep.ParamsSubtitles = GetSubtitleParamsStr(c);
    ep.DisableSubtitles = ep.ParamsSubtitles == u"-sn";
    ep.ffmpeg = c.FFmpegExe;
    ep.ffplay = c.FFplayExe;
    // Entries 0 to 2 convert, 3 copies and 4 drops the audio.
    ep.bAudioConvert = s.AudioCodec >= 0 && s.AudioCodec < 3;
    ep.bAudioCopy = s.AudioCodec == 3;
    ep.bAudioDontCopy = s.AudioCodec == 4;
    ep.bAudioAsync = true;
    QString quickSeek, exactSeek;
    ep.StartOffsetQuickMs = -1;
    ep.StartOffsetSlowMs = -1;

    // The filters come first: the Auto video bit rate reads the scaling they set.
    ep.ParamsFilters = GetFiltersStr(ep, c);
    const TResult<QString> video = GetVideoParamsStr(ep, c);
    const TResult<QString> audio = GetAudioParamsStr(ep, c);
    // A failed part keeps its place as InvalidPartText, so the command can still be shown.
    ep.ParamsVideo = video.ValueOr(InvalidPartText);
    ep.ParamsAudio = audio.ValueOr(InvalidPartText);
    ep.ParamsAdditional = GetAdditionalParamsStr(ep, c);

    // A start of 100000 ms gives a quick seek of 60000 before -i and an exact one of 40000 after
    // it. A start of 30000 gives a negative quick offset and a single exact seek after -i.
    if (ep.StartOffsetMs > 0) {
        const int quick = ep.StartOffsetMs - ExactSeekMaxMs;
        ep.StartOffsetQuickMs = quick;
        if (quick <= 0) {
            exactSeek = QStringLiteral("-ss ") + SecondsText(ep.StartOffsetMs, 0) + u' ';
            ep.StartOffsetSlowMs = ep.StartOffsetMs;
        } else {
            quickSeek = QStringLiteral("-ss ") + SecondsText(quick, 0);
            ep.StartOffsetSlowMs = ExactSeekMaxMs;
            exactSeek = QStringLiteral("-ss ") + SecondsText(ExactSeekMaxMs, 0) + u' ';
        }
    }
    // With no start or end the duration is the whole file's, in milliseconds.
    if (ep.StartOffsetMs <= 0 && ep.EndOffsetMs <= 0)
        ep.DurationMs = static_cast<int>(c.FileInfo.Seconds * 1000);

    // Built after the additional part, whose offsets it reads.
    ep.ParamsFFplay = GetFFplayParamsStr(ep, c);
    ep.ParamsPreviewEncoding = GetPreviewParams_Encoding(ep);
    ep.MappedSubtitles = int(KeptTextSubtitles(c).size());
    // The cover goes along as it is. Filters would then reach it as well, and a
    // copied stream takes none: they are addressed to the first video stream.
    const int cover = ep.bVideoDontCopy ? -1 : CoverStreamIndex(c.FileInfo);
    QString filters = ep.ParamsFilters;
    if (cover >= 0 && filters.startsWith(QStringLiteral("-vf ")))
        filters.replace(0, 3, QStringLiteral("-filter:v:0"));
    const QString coverParams =
        cover < 0
            ? QString()
            : QStringLiteral(" -map 0:%1 -c:v:1 copy -disposition:v:1 attached_pic").arg(cover);
    // Subtitle maps follow the audio's, so the streams come out video, audio, subtitles.
    ep.ParamsALL = ep.ParamsVideo + u' ' + ep.ParamsAudio + u' ' +
                   (ep.DisableSubtitles ? QString() : ep.ParamsSubtitles + u' ') + filters + u' ' +
                   ep.ParamsAdditional + coverParams;

    // -y overwrites the output; the quick seek goes before the input and the exact seek after it.
    const QString head = QStringLiteral("-y ") + quickSeek + QStringLiteral(" -i ") +
                         QuotePath(ep.fIn) + u' ' + exactSeek + ep.ParamsALL;
    const QString tail = QStringLiteral(" -f mp4 ") + QuotePath(ep.fOut);
    // The index first lets a player start before the whole file has come; the file
    // is rewritten once at its end for it. The first pass writes nothing kept.
    const QString index = s.WebOptimized ? QStringLiteral(" -movflags +faststart") : QString();
    // The first pass leaves out the index since its file is not kept.
    ep.Params_OnePass = head + index + tail;
    ep.Params_1stPass = head + QStringLiteral(" -pass 1") + tail;
    ep.Params_2ndPass = head + QStringLiteral(" -pass 2") + index + tail;
    // Every command text is built before failing; a video problem is reported ahead of an audio
    // one.
    if (!video) return Fail(video.Reason());
    if (!audio) return Fail(audio.Reason());
    return {};
}
