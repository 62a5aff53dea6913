#include "encode/command_builder.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "lang/app_strings.h"
#include "process/arg_split.h"

#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace {

constexpr int ExactSeekMaxMs = 40000;
const QString GrayscaleFilter = QStringLiteral("colorchannelmixer=.3:.4:.3:0:.3:.4:.3:0:.3:.4:.3");
const QString SepiaFilter =
    QStringLiteral("colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131");

bool IsAuto(const QString& text) {
    return text.trimmed().compare(AppStrings().Main.Auto.trimmed(), Qt::CaseInsensitive) == 0;
}

QString Entry(const QStringList& list, int index) { return list.value(index); }

bool VideoConverted(const TBuildContext& c) { return c.Settings.VideoCodec >= 0 && c.Settings.VideoCodec < 3; }

const TVideoStreamInfo& Video0(const TBuildContext& c) { return c.FileInfo.VideoStreams[0]; }

// Raises the error level: 1 for the first error, 2 once there were two.
void AddError(int& level, QString* errorMessage, const QString& message) {
    level = level == 1 ? 2 : 1;
    if (errorMessage && errorMessage->isEmpty()) *errorMessage = message;
}

// An encoder the ffmpeg build lacks: its built-in equivalent, or empty when none.
QString AvailableEncoder(const QString& name, const TBuildContext& c, QString* missing) {
    if (!c.Encoders || name.isEmpty() || name == u"copy" || c.Encoders->contains(name)) return name;
    if (name == u"libfdk_aac" && c.Encoders->contains(QStringLiteral("aac"))) return QStringLiteral("aac");
    if (name == u"libxvid" && c.Encoders->contains(QStringLiteral("mpeg4"))) return QStringLiteral("mpeg4");
    if (missing) *missing = name;
    return name;
}

QString MissingEncoderMessage(const QString& name) {
    return QStringLiteral("The FFmpeg program has no encoder \"%1\"; choose another codec or use an "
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
    return IsValidIntStr(text) ? text : QString();
}

} // namespace

int EncodeThreads(const TEncoderSettings& s, int processorCount) {
    if (s.VideoCodec == 3 || s.VideoCodec == 4) return 1;
    if (s.VideoCodec != 0 && s.VideoCodec != 1) return 0;
    // Auto plans for two encodes sharing the machine, from its real cores: the
    // rule for a thread argument (above 32 counts as 4) is no plan for files.
    if (s.VideoThreads == AppStrings().Main.Auto) {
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
    if (entry < 0 || entry > 10) return QStringLiteral("medium");
    return QString::fromLatin1(names[entry]);
}

int AutoVideoBitrate(const TEncodingParams& ep, const TBuildContext& c) {
    const TVideoStreamInfo& v = Video0(c);
    int bitrate = 0;
    if (ep.Resolution.Scaling) {
        const double bpp = std::min(v.BitsPerPixel, 0.4);
        double w = ep.Resolution.NewWidth, h = ep.Resolution.NewHeight;
        if (ep.Resolution.NewWidth < 0 && v.Height > 0)
            w = static_cast<double>(RoundHalfEven(v.Width * (ep.Resolution.NewHeight * 100.0 / v.Height) / 100.0));
        if (ep.Resolution.NewHeight < 0 && v.Width > 0)
            h = static_cast<double>(RoundHalfEven(v.Height * (ep.Resolution.NewWidth * 100.0 / v.Width) / 100.0));
        if (bpp > 0 && w > 0 && h > 0 && v.FPS > 0)
            bitrate = SaturateToInt(RoundHalfEven(bpp * w * h * v.FPS / 1000.0));
        else
            bitrate = v.Bitrate;
    } else {
        bitrate = v.Bitrate;
        if (bitrate > 0 && v.Width != 0 && v.Height != 0 && v.FPS > 0 && v.BitsPerPixel > 0.4)
            bitrate = SaturateToInt(RoundHalfEven(0.4 * v.Width * v.Height * v.FPS / 1000.0));
        if (bitrate <= 0) bitrate = 1500;
    }
    if (bitrate < 150) bitrate = 150;
    if (c.Settings.VideoCodec == 1) bitrate = SaturateToInt(RoundHalfEven(75.0 * bitrate / 100.0));
    return bitrate;
}

int AutoAudioBitrate(const QString& codec, const TBuildContext& c) {
    // An unknown rate stored as a negative number counts as larger than any maximum.
    const int source = static_cast<std::uint16_t>(c.FileInfo.AudioStreams[0].Bitrate);
    const int max = codec.trimmed().toLower() == u"libmp3lame" ? 320 : 500;
    int bitrate = 0;
    if (source > max) {
        bitrate = max;
    } else if (source < 80) {
        bitrate = 80;
    } else {
        for (int standard : {80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640}) {
            if (standard >= source) {
                bitrate = standard;
                break;
            }
        }
    }
    return bitrate == 0 ? 128 : bitrate;
}

QString SecondsText(int ms, int digits) { return MsToSecStr(ms, digits); }

} // namespace

QString QuotePath(const QString& path) { return QuoteArgAlways(path); }

QString VolumeText(int volume) { return QString::number(volume / 100.0, 'f', 2); }

bool IsCopyableVideoCodec(const QString& codecFF) {
    return codecFF == u"h264" || codecFF == u"hevc" || codecFF == u"mpeg4";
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
    return chapterRow || s.TimeStart || s.TimeEnd;
}

} // namespace

bool CopiesVideo(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow) {
    if (!s.VideoCopyWhenPossible || s.VideoCodec < 0 || s.VideoCodec > 2) return false;
    if (info.NumberOfVideoStreams == 0 || !IsCopyableVideoCodec(info.VideoStreams[0].CodecFF))
        return false;
    const bool deinterlace =
        s.Interlacing == 1 ||
        (s.Interlacing == 0 && info.VideoStreams[0].ScanType.trimmed().toLower() == u"interlaced");
    const bool filters = deinterlace || s.ConvertColors || s.Brightness || s.Saturation ||
                         s.FlipHorizontal || s.FlipVertical || s.Negative || s.Rotate ||
                         s.Resolution != 0 || s.CropTop > 0 || s.CropBottom > 0 ||
                         s.CropLeft > 0 || s.CropRight > 0;
    const bool changes = !IsAuto(s.VideoFPS) || !IsAuto(s.VideoAspect) || !IsAuto(s.VideoBitrate);
    return !filters && !changes && !IsCut(s, chapterRow);
}

bool CopiesAudio(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow) {
    if (!s.AudioCopyWhenPossible || s.AudioCodec < 0 || s.AudioCodec > 2) return false;
    const int track = s.AudioTrackNo >= 1 ? s.AudioTrackNo : 1;
    if (track > std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams)) return false;
    if (!IsCopyableAudioCodec(info.AudioStreams[track - 1].CodecFF)) return false;
    return s.AudioVolume == 100 && IsAuto(s.AudioSampling) && s.AudioChannels == 0 &&
           IsAuto(s.AudioBitrate) && !IsCut(s, chapterRow);
}

TEncoderSettings RowSettings(const TEncoderSettings& s, const TVideoFileInfo& info, bool chapterRow) {
    TEncoderSettings row = s;
    if (CopiesVideo(s, info, chapterRow)) {
        row.VideoCodec = 3;
        row.Video2Pass = false;
    }
    if (CopiesAudio(s, info, chapterRow)) row.AudioCodec = 3;
    return row;
}

int LeftOutSubtitleCount(const TEncoderSettings& s, const TVideoFileInfo& info) {
    if (s.Subtitles != 1) return 0;
    int count = 0;
    for (const TSubtitleStreamInfo& sub : info.SubtitleStreams)
        count += IsTextSubtitleCodec(sub.CodecFF) ? 0 : 1;
    return count;
}

QList<int> KeptTextSubtitles(const TBuildContext& c) {
    QList<int> kept;
    if (c.Settings.Subtitles != 1) return kept;
    for (const TSubtitleStreamInfo& sub : c.FileInfo.SubtitleStreams)
        if (IsTextSubtitleCodec(sub.CodecFF) &&
            !(c.LeftOutSubtitles && c.LeftOutSubtitles->contains(sub.StreamIndex)))
            kept << sub.StreamIndex;
    return kept;
}

QString GetSubtitleParamsStr(const TBuildContext& c) {
    QString maps, titles;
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
    return kept == 0 ? QStringLiteral("-sn") : QStringLiteral("-c:s mov_text") + maps + titles;
}

QString GetVideoCodecStr(const TBuildContext& c) {
    switch (c.Settings.VideoCodec) {
    case 1: return QStringLiteral("libx265");
    case 2: return QStringLiteral("libxvid");
    case 3: return QStringLiteral("copy");
    case 4: return QString();
    default: return QStringLiteral("libx264");
    }
}

QString GetAudioCodecStr(const TBuildContext& c) {
    switch (c.Settings.AudioCodec) {
    case 0: return c.Settings.VideoCodec == 2 ? QStringLiteral("libmp3lame") : QStringLiteral("libfdk_aac");
    case 2: return QStringLiteral("libmp3lame");
    case 3: return QStringLiteral("copy");
    case 4: return QString();
    default: return QStringLiteral("libfdk_aac");
    }
}

QString GetMapParams_Video(const TBuildContext& c) {
    if (c.Settings.VideoCodec == 4 || c.FileInfo.NumberOfVideoStreams == 0) return QString();
    return QStringLiteral("-map 0:") + QString::number(Video0(c).StreamIndex);
}

QString GetMapParams(const TBuildContext& c) {
    const int k = c.Settings.AudioTrackNo;
    if (k < 0) return QString();
    if (k >= 1 && k <= MaxAudioStreams)
        return QStringLiteral("-map 0:") + QString::number(c.FileInfo.AudioStreams[k - 1].StreamIndex);
    if (k == 0 && c.FileInfo.NumberOfAudioStreams > 0)
        return QStringLiteral("-map 0:") + QString::number(c.FileInfo.AudioStreams[0].StreamIndex);
    return QString();
}

std::pair<int, int> GetResolutionFromEntry(const QString& entry, const TVideoFileInfo& info) {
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
    if (s.contains(u'%') && TryStrToInt(s.left(s.indexOf(u'%')), value)) {
        w = SaturateToInt(RoundHalfEven(value * w0 / 100.0));
        if (w % 2 != 0) ++w;
        h = SaturateToInt(RoundHalfEven(value * h0 / 100.0));
        if (h % 2 != 0) ++h;
    }
    w = RoundToMultiple(w, 8);
    h = RoundToMultiple(h, 8);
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

QString GetFiltersStr(TEncodingParams& ep, const TBuildContext& c) {
    const TEncoderSettings& s = c.Settings;
    const TVideoStreamInfo& v = Video0(c);
    const bool convert = VideoConverted(c);
    ep.Resolution.OriginalWidth = v.Width;
    ep.Resolution.OriginalHeight = v.Height;

    ep.FiltersDeinterlace.clear();
    if (convert && ((s.Interlacing == 0 && v.ScanType.trimmed().toLower() == u"interlaced") ||
                    s.Interlacing == 1))
        ep.FiltersDeinterlace = QStringLiteral("yadif");

    TCropParams& crop = ep.FiltersCrop;
    crop = {s.CropTop, s.CropBottom, s.CropLeft, s.CropRight, QString()};
    if (convert && (crop.Top >= 1 || crop.Bottom >= 1 || crop.Left >= 1 || crop.Right >= 1))
        crop.CropStr = QStringLiteral("crop=%1:%2:%3:%4")
                           .arg(v.Width - crop.Left - crop.Right)
                           .arg(v.Height - crop.Top - crop.Bottom)
                           .arg(crop.Left)
                           .arg(crop.Top);

    TResolutionParams& res = ep.Resolution;
    res.ScaleStr.clear();
    res.Scaling = s.Resolution > 0 && convert;
    if (res.Scaling) {
        if (s.Resolution == 1) {
            res.NewWidth = s.ResWidth;
            res.NewHeight = s.ResHeight;
        } else {
            std::tie(res.NewWidth, res.NewHeight) =
                GetResolutionFromEntry(Entry(c.Tables.Resolution, s.Resolution), c.FileInfo);
        }
    } else if (s.Resolution == 0 && convert &&
               ((v.Width > 0 && v.Width % 2 != 0) || (v.Height > 0 && v.Height % 2 != 0))) {
        // Encoders want even sizes; the even dimension keeps its source value.
        res.Scaling = true;
        res.NewWidth = v.Width % 2 != 0 ? v.Width + 1 : v.Width;
        res.NewHeight = v.Height % 2 != 0 ? v.Height + 1 : v.Height;
    }

    ep.FiltersSaturationPos = s.SaturationPos;
    ep.FiltersSaturation = s.SaturationPos / 10.0;
    ep.bFiltersSaturation = s.Saturation && convert;
    ep.FiltersBrightnessPos = s.BrightnessPos;
    ep.FiltersBrightness = s.BrightnessPos / 10.0;
    ep.bFiltersBrightness = s.Brightness && convert;
    ep.FiltersConvertColors = s.ConvertColorsIndex == 1 ? SepiaFilter : GrayscaleFilter;
    ep.bFiltersConvertColors = s.ConvertColors && convert;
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
    replaceFirst(QStringLiteral(","), QStringLiteral("."));
    replaceFirst(QString(LocaleDecimalSeparator()), QStringLiteral("."));
    replaceFirst(QStringLiteral(":"), QStringLiteral("/"));
    if (!IsAuto(aspect)) ep.VideoAspect = aspect;

    if (!convert) return QString();
    QString chain = QStringLiteral("-vf ");
    if (!ep.FiltersDeinterlace.isEmpty()) chain += u',' + ep.FiltersDeinterlace;
    if (!crop.CropStr.isEmpty()) chain += u',' + crop.CropStr;
    if (res.Scaling) chain += QStringLiteral(",scale=%1:%2").arg(res.NewWidth).arg(res.NewHeight);
    if (ep.bFiltersSaturation || ep.bFiltersBrightness) {
        QString hue;
        if (ep.bFiltersSaturation) hue += QStringLiteral("s=") + QString::number(ep.FiltersSaturation, 'f', 1);
        if (ep.bFiltersBrightness) hue += QStringLiteral(":b=") + QString::number(ep.FiltersBrightness, 'f', 1);
        if (hue.startsWith(u':')) hue.remove(0, 1);
        chain += QStringLiteral(",hue=") + hue;
    }
    if (ep.bFiltersConvertColors) chain += u',' + ep.FiltersConvertColors;
    if (ep.bFiltersFlipHorizontal) chain += QStringLiteral(",hflip");
    if (ep.bFiltersFlipVertical) chain += QStringLiteral(",vflip");
    if (ep.bFiltersNegative) chain += QStringLiteral(",negate");
    if (ep.bFiltersRotate)
        chain += QStringLiteral(",rotate=") + QString::number(ep.FiltersRotate * M_PI / 180.0, 'f', 4);
    if (!ep.VideoAspect.isEmpty()) chain += QStringLiteral(",setdar=") + ep.VideoAspect;
    if (chain.startsWith(QStringLiteral("-vf ,"))) chain.remove(4, 1);
    chain = chain.trimmed();
    return chain == u"-vf" ? QString() : chain;
}

QString GetVideoParamsStr(TEncodingParams& ep, const TBuildContext& c, QString* errorMessage) {
    const TEncoderSettings& s = c.Settings;
    const TMainModuleStrings& m = AppStrings().Main;
    const TVideoStreamInfo& v = Video0(c);
    QString missing;
    ep.VideoCodec = AvailableEncoder(GetVideoCodecStr(c), c, &missing);
    ep.bX264 = s.VideoCodec == 0;
    ep.bX265 = s.VideoCodec == 1;
    int level = 0;

    ep.VideoFPS.clear();
    const QString fps = s.VideoFPS.trimmed().toUpper();
    if (!IsAuto(fps)) {
        QString value = fps;
        value.replace(u'.', LocaleDecimalSeparator()).replace(u',', LocaleDecimalSeparator());
        if (!IsValidFloatStr(value) && ep.bVideoConvert) {
            AddError(level, errorMessage, FormatAppString(m.FPSMustBeFloat, s.VideoFPS));
            value = s.VideoFPS;
        }
        value.replace(u',', u'.').replace(LocaleDecimalSeparator(), u'.');
        ep.VideoFPS = value;
    } else if (v.FPS > 0) {
        // An unknown source rate gives no -r at all: ffmpeg would refuse 0.
        ep.VideoFPS = QString::number(v.FPS, 'f', 3);
    }

    ep.VideoBitrate = -1;
    const QString bitrate = s.VideoBitrate.trimmed().toUpper();
    if (!IsAuto(bitrate)) {
        int value = 0;
        if (TryStrToInt(bitrate, value))
            ep.VideoBitrate = value;
        else if (ep.bVideoConvert)
            AddError(level, errorMessage, FormatAppString(m.VideoBitrateMustBeInteger, s.VideoBitrate));
    } else {
        ep.VideoBitrate = AutoVideoBitrate(ep, c);
    }

    ep.bVideo2Pass = s.Video2Pass && ep.bVideoConvert;
    ep.x264Profile = s.x264Profile;
    ep.x264Level = s.x264Level > 0 ? Entry(c.Tables.x264Level, s.x264Level).trimmed() : QString();
    ep.x264Tune = s.x264Tune > 0 ? Entry(c.Tables.x264Tune, s.x264Tune).trimmed() : QString();
    ep.x265Profile = s.x265Profile;
    ep.x265Level = s.x265Level > 0 ? Entry(c.Tables.x265Level, s.x265Level).trimmed() : QString();
    ep.x265Tune = s.x265Tune > 0 ? Entry(c.Tables.x265Tune, s.x265Tune).trimmed() : QString();

    QString text;
    if (ep.bVideoConvert) {
        if (!ep.VideoFPS.isEmpty()) text += QStringLiteral(" -r ") + ep.VideoFPS;
        text += QStringLiteral(" -b:v ") + QString::number(ep.VideoBitrate) + u'k';
        const QString threads = ThreadText(c);
        if (ep.bX264 || ep.bX265) ep.VideoThreads = threads.toInt();
        if (ep.bX264) {
            if (!threads.isEmpty()) text += QStringLiteral(" -threads ") + threads;
            text += QStringLiteral(" -preset:v ") + PresetName(s.VideoPreset);
            if (s.x264Profile >= 1 && s.x264Profile <= 6)
                text += QStringLiteral(" -profile:v ") + Entry(c.Tables.x264Profile, s.x264Profile);
            if (!ep.x264Level.isEmpty()) text += QStringLiteral(" -level:v ") + ep.x264Level;
            if (!ep.x264Tune.isEmpty()) text += QStringLiteral(" -tune:v ") + ep.x264Tune;
        }
        if (ep.bX265) {
            if (!threads.isEmpty()) text += QStringLiteral(" -x265-params pools=") + threads;
            text += QStringLiteral(" -preset:v ") + PresetName(s.VideoPreset);
            if (!ep.x265Tune.isEmpty()) text += QStringLiteral(" -tune:v ") + ep.x265Tune;
        }
        if (s.VideoCodec == 2 && s.Video2Pass) text += QStringLiteral(" -q:v 9");
    }
    // Apple's players take H.265 in MP4 only under the hvc1 tag; ffmpeg writes hev1.
    const QString hvc1 = QStringLiteral(" -tag:v hvc1");
    if (!ep.VideoCodec.isEmpty())
        text = QStringLiteral("-c:v ") + ep.VideoCodec + (ep.bX265 && ep.bVideoConvert ? hvc1 : QString()) + text;
    text.remove(u'"');
    if (!missing.isEmpty() && ep.bVideoConvert) AddError(level, errorMessage, MissingEncoderMessage(missing));
    if (level > 0) return QStringLiteral("ERROR");
    if (ep.VideoCodec.isEmpty()) text = QStringLiteral("-vn");
    else if (ep.VideoCodec == u"copy") text = QStringLiteral("-c:v copy") + (v.CodecFF == u"hevc" ? hvc1 : QString());
    if (ep.DisableSubtitles) text += QStringLiteral(" -sn");
    // The map is empty when no video is written, which leaves the trailing blank.
    return text + u' ' + GetMapParams_Video(c);
}

QString GetAudioParamsStr(TEncodingParams& ep, const TBuildContext& c, QString* errorMessage) {
    const TEncoderSettings& s = c.Settings;
    const TMainModuleStrings& m = AppStrings().Main;
    QString missing;
    const QString wanted = GetAudioCodecStr(c);
    ep.AudioCodec = AvailableEncoder(wanted, c, &missing);
    int level = 0;

    ep.AudioBitrate = -1;
    const QString bitrate = s.AudioBitrate.trimmed().toUpper();
    int value = 0;
    if (IsAuto(bitrate))
        ep.AudioBitrate = AutoAudioBitrate(wanted, c);
    else if (TryStrToInt(bitrate, value))
        ep.AudioBitrate = value;
    else
        AddError(level, errorMessage, FormatAppString(m.AudioBitrateMustBeInteger, s.AudioBitrate));

    ep.AudioSampling = -1;
    const QString sampling = s.AudioSampling.trimmed().toUpper();
    if (!IsAuto(sampling)) {
        if (TryStrToInt(sampling, value))
            ep.AudioSampling = value;
        else
            AddError(level, errorMessage, FormatAppString(m.AudioSamplingMustBeInteger, s.AudioSampling));
    }

    ep.AudioChannels = -1;
    QString channels = Entry(c.Tables.AudioChannels, s.AudioChannels).trimmed().toUpper();
    if (!IsAuto(channels)) {
        if (channels.contains(u' ')) channels = channels.left(channels.indexOf(u' '));
        if (TryStrToInt(channels, value)) ep.AudioChannels = value;
    }
    if (wanted == u"libmp3lame" && ep.AudioChannels > 2) ep.AudioChannels = 2;
    ep.AudioVolume = s.AudioVolume;

    QString text;
    if (ep.bAudioConvert) {
        if (ep.AudioBitrate < 0) ep.AudioBitrate = 128;
        text += QStringLiteral(" -b:a ") + QString::number(ep.AudioBitrate) + u'k';
        if (ep.AudioSampling > 0) text += QStringLiteral(" -ar ") + QString::number(ep.AudioSampling);
        if (ep.AudioChannels > 0) text += QStringLiteral(" -ac ") + QString::number(ep.AudioChannels);
        if (ep.AudioVolume != 100) text += QStringLiteral(" -af volume=") + VolumeText(ep.AudioVolume);
        if (ep.bAudioAsync) text += QStringLiteral(" -async 1");
    }
    if (!ep.AudioCodec.isEmpty()) text = QStringLiteral("-c:a ") + ep.AudioCodec + text;
    text.remove(u'"');
    if (!missing.isEmpty() && ep.bAudioConvert) AddError(level, errorMessage, MissingEncoderMessage(missing));
    if (ep.AudioCodec.isEmpty()) text = QStringLiteral("-an");
    else if (ep.AudioCodec == u"copy") text = QStringLiteral("-c:a copy");
    else if (level > 0) return QStringLiteral("ERROR");
    if (!ep.bAudioDontCopy) text += u' ' + GetMapParams(c);
    return text.trimmed();
}

QString GetAdditionalParamsStr(TEncodingParams& ep, const TBuildContext& c) {
    const TEncoderSettings& s = c.Settings;
    const int startField = s.TimeStartTotalMs();
    const int endField = s.TimeEndTotalMs();
    QString text;
    if (c.Chapter) {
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
        text = QStringLiteral(" -t ") + SecondsText(ep.DurationMs, 0) + QStringLiteral(" -map_chapters -1");
    } else if (!c.StartFromPercentMode) {
        ep.DurationMs = -1;
        ep.StartOffsetMs = -1;
        if (s.TimeStart && startField > 0) ep.StartOffsetMs = startField;
        ep.EndOffsetMs = -1;
        if (s.TimeEnd) {
            ep.EndOffsetMs = endField;
            if (ep.StartOffsetMs > 0 && ep.EndOffsetMs < ep.StartOffsetMs) ep.EndOffsetMs = 0;
            ep.DurationMs = std::max(0, ep.EndOffsetMs - std::max(0, ep.StartOffsetMs));
        }
        if (ep.DurationMs >= 0) text = QStringLiteral(" -t ") + SecondsText(ep.DurationMs, 0);
    }
    for (const QString& line : s.Params) text += u' ' + line;
    return text.trimmed();
}

QString GetFFplayParamsStr(TEncodingParams& ep, const TBuildContext& c) {
    const QString start = ep.StartOffsetMs > 0
                              ? QStringLiteral("-ss ") + SecondsText(ep.StartOffsetMs, 4) + u' '
                              : QString();
    const QString duration =
        ep.DurationMs > 0 ? QStringLiteral(" -t ") + SecondsText(ep.DurationMs, 4) : QString();
    const QString volume = c.Settings.AudioVolume != 100
                               ? QStringLiteral(" -af volume=") + VolumeText(c.Settings.AudioVolume) + u' '
                               : QString();
    const QString filters = GetFiltersStr(ep, c);
    return QStringLiteral(" -i ") + QuotePath(ep.fIn) + u' ' + start + filters + duration + volume +
           QStringLiteral(" -sn -window_title ") +
           QuotePath(AppName + QStringLiteral(" - ") + QFileInfo(ep.fIn).fileName() +
                     QStringLiteral(" - Press Q to exit!"));
}

QString GetPreviewParams_Encoding(const TEncodingParams& ep) {
    const auto seek = [](int ms) {
        return ms > 0 ? QStringLiteral("-ss ") + SecondsText(ms, 4) + u' ' : QString();
    };
    return seek(ep.StartOffsetQuickMs) + QStringLiteral(" -i ") + QuotePath(ep.fIn) + u' ' +
           seek(ep.StartOffsetSlowMs) + ep.ParamsVideo + u' ' + ep.ParamsAudio + u' ' +
           ep.ParamsFilters + u' ' + ep.ParamsAdditional + QStringLiteral(" -f matroska - | ") +
           QuotePath(ep.ffplay) + QStringLiteral(" -i - -window_title ") +
           QuotePath(AppName + QStringLiteral(" - Conversion Preview - Press Q to exit!"));
}

void GetEncodingParams(TEncodingParams& ep, const TBuildContext& c, QString* errorMessage) {
    const TEncoderSettings& s = c.Settings;
    ep.bVideoConvert = s.VideoCodec >= 0 && s.VideoCodec < 3;
    ep.bVideoCopy = s.VideoCodec == 3;
    ep.bVideoDontCopy = s.VideoCodec == 4;
    ep.ParamsSubtitles = GetSubtitleParamsStr(c);
    ep.DisableSubtitles = ep.ParamsSubtitles == u"-sn";
    ep.ffmpeg = GetFFmpegExe(AppParams);
    ep.ffplay = GetFFplayExe(AppParams);
    ep.bAudioConvert = s.AudioCodec >= 0 && s.AudioCodec < 3;
    ep.bAudioCopy = s.AudioCodec == 3;
    ep.bAudioDontCopy = s.AudioCodec == 4;
    ep.bAudioAsync = true;
    QString quickSeek, exactSeek;
    ep.StartOffsetQuickMs = -1;
    ep.StartOffsetSlowMs = -1;

    ep.ParamsFilters = GetFiltersStr(ep, c);
    ep.ParamsVideo = GetVideoParamsStr(ep, c, errorMessage);
    ep.ParamsAudio = GetAudioParamsStr(ep, c, errorMessage);
    ep.ParamsAdditional = GetAdditionalParamsStr(ep, c);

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
    if (ep.StartOffsetMs <= 0 && ep.EndOffsetMs <= 0)
        ep.DurationMs = static_cast<int>(c.FileInfo.Seconds * 1000);

    ep.ParamsFFplay = GetFFplayParamsStr(ep, c);
    ep.ParamsPreviewEncoding = GetPreviewParams_Encoding(ep);
    // Subtitle maps follow the audio's, so the streams come out video, audio, subtitles.
    ep.ParamsALL = ep.ParamsVideo + u' ' + ep.ParamsAudio + u' ' +
                   (ep.DisableSubtitles ? QString() : ep.ParamsSubtitles + u' ') + ep.ParamsFilters +
                   u' ' + ep.ParamsAdditional;

    const QString head = QStringLiteral("-y ") + quickSeek + QStringLiteral(" -i ") + QuotePath(ep.fIn) +
                         u' ' + exactSeek + ep.ParamsALL;
    const QString tail = QStringLiteral(" -f mp4 ") + QuotePath(ep.fOut);
    // The index first lets a player start before the whole file has come; the file
    // is rewritten once at its end for it. The first pass writes nothing kept.
    const QString index = s.WebOptimized ? QStringLiteral(" -movflags +faststart") : QString();
    ep.Params_OnePass = head + index + tail;
    ep.Params_1stPass = head + QStringLiteral(" -pass 1") + tail;
    ep.Params_2ndPass = head + QStringLiteral(" -pass 2") + index + tail;
}
