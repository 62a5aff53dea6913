#include "reports/text_report.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/text_file.h"
#include "lang/app_strings.h"

#include <QFileInfo>

namespace {

QString Grouped(std::int64_t v) {
    return InsertNumSep(v, u' ');
}

QString Fixed(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals);
}

QString ScanTypeText(const QString& scanType) {
    const QString s = scanType.trimmed().toLower();
    if (s == QStringLiteral("interlaced")) return AppStrings().FileInfo.ScanType_Interlaced;
    if (s == QStringLiteral("progressive")) return AppStrings().FileInfo.ScanType_Progressive;
    return scanType;
}

QString StreamSizeText(const QString& sizeStr, int percent) {
    return sizeStr + QStringLiteral(" (") + QString::number(percent) + QStringLiteral("%)");
}

// "Stream #0:1(eng)" and "Audio: aac (LC), 48000 Hz, ..." of a banner stream line.
std::pair<QString, QString> SplitStreamLine(const QString& line) {
    const qsizetype first = line.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u':', first + 1);
    if (second < 0) return {QString(), line};
    return {line.left(second).trimmed(), line.mid(second + 1).trimmed()};
}

} // namespace

QString GetInfoAsText(const TVideoFileInfo& info, const QString& ffprobeText) {
    const TFileInfoModuleStrings& t = AppStrings().FileInfo;
    QStringList out;
    const auto line = [&](const QString& desc, const QString& value) {
        out << desc + u' ' + value;
    };
    const auto section = [&](const QString& title) {
        out << QString() << QString(71, u'-') << title;
    };

    out << FormatAppString(t.Report_Info, AppFullName) << AppHomePage << QString()
        << t.Report_File + u' ' + info.FileName;

    section(t.Report_GeneralInfo);
    out << QString();
    line(t.lblFileSize, GetFileSizeStringEx(info.FileSize, QStringLiteral(" bytes")));
    line(t.lblDuration, info.DurationStr);
    line(t.lblOverallBitrate, Grouped(info.OverallBitrate) + QStringLiteral(" kbit/s"));
    line(t.lblFormat, info.FormatInfo.isEmpty()
                          ? info.Format
                          : info.Format + QStringLiteral(" (") + info.FormatInfo + u')');
    line(t.lblEncodedApplication, info.EncodedApplication);
    line(t.lblNumberOfDataStreams, QString::number(info.NumberOfDataStreams));
    line(t.lblNumberOfVideoStreams, QString::number(info.NumberOfVideoStreams));
    line(t.lblNumberOfAudioStreams, QString::number(info.NumberOfAudioStreams));

    const int videoCount = std::min<int>(info.NumberOfVideoStreams, MaxVideoStreams);
    for (int i = 0; i < videoCount; ++i) {
        const TVideoStreamInfo& v = info.VideoStreams[i];
        section(videoCount >= 2 ? t.Report_VideoStream + u' ' + QString::number(i + 1)
                                : t.Report_VideoStream);
        out << QString();
        const QString bitrate = Grouped(v.Bitrate);
        line(t.lblVideoCodec, v.Codec);
        line(t.lblVideoProfile, v.Profile);
        line(t.lblVideoBitrate,
             bitrate == QStringLiteral("0") ? QString() : bitrate + QStringLiteral(" kbit/s"));
        line(t.lblResolution, Grouped(v.Width) + QStringLiteral(" x ") + Grouped(v.Height));
        line(t.lblDisplayAspectRatio, v.DARStr);
        line(t.lblFPS, Fixed(v.FPS, 2));
        line(t.lblScanType, ScanTypeText(v.ScanType));
        line(t.lblPixelFormat, v.PixelFormat);
        line(t.lblBitsPerPixel.isEmpty() ? QStringLiteral("Bits per pixel:") : t.lblBitsPerPixel,
             v.BitsPerPixel > 0 ? Fixed(v.BitsPerPixel, 3) : QString());
        out << t.lblVideoFrames + QStringLiteral("~ ") + Grouped(v.Frames);
        line(t.lblVideoStreamSize,
             v.StreamSize < 1 ? QString() : StreamSizeText(v.StreamSizeStr, v.StreamSizeInPercent));
        line(t.lblVideoEncodedLibrary, v.EncodedLibrary);
        line(t.lblVideoStreamIndex, QString::number(v.StreamIndex));
    }

    const int audioCount = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
    for (int i = 0; i < audioCount; ++i) {
        const TAudioStreamInfo& a = info.AudioStreams[i];
        section(t.Report_AudioStream + u' ' + QString::number(i + 1));
        const QString bitrate = Grouped(a.Bitrate);
        const QString sampling = Grouped(a.SamplingRate);
        line(t.lblAudioCodec, a.Codec);
        line(t.lblAudioProfile, a.Profile);
        line(t.lblAudioBitrate, bitrate == QStringLiteral("0")
                                    ? QString()
                                    : bitrate + QStringLiteral(" kbit/s  ") + a.BitrateMode);
        line(t.lblChannels, QString::number(a.Channels));
        line(t.lblSamplingRate,
             sampling == QStringLiteral("0") ? QString() : sampling + QStringLiteral(" Hz"));
        line(t.lblBitsPerSample,
             a.BitsPerSample == 0 ? QString() : QString::number(a.BitsPerSample));
        out << t.lblAudioFrames + QStringLiteral("~ ") + Grouped(a.Frames);
        line(t.lblVideoDelay, QString::number(a.VideoDelay) + QStringLiteral(" ms"));
        line(t.lblAudioLanguage, a.Language);
        line(t.lblAudioStreamSize,
             a.StreamSizeStr.isEmpty() || a.StreamSizeStr == QStringLiteral("0")
                 ? QString()
                 : StreamSizeText(a.StreamSizeStr, a.StreamSizeInPercent));
        line(t.lblAudioEncodedLibrary, a.EncodedLibrary);
        line(t.lblAudioStreamIndex, QString::number(a.StreamIndex));
    }

    QStringList streams;
    for (const TSTreamInfoStr& s : info.StreamsStr) {
        if (!s.StreamExists) continue;
        const auto [stream, details] = SplitStreamLine(s.Str1);
        streams << QStringLiteral("  %1: ").arg(streams.size() + 1, 2) + stream +
                       QStringLiteral(" - ") + details;
    }
    if (!streams.isEmpty()) {
        section(t.Report_DataStreams + QStringLiteral("   (FFmpeg)"));
        out << streams;
    }
    if (!info.MediaInfoFull.isEmpty()) {
        section(QStringLiteral("MediaInfo"));
        out << QString() << SplitTextLines(info.MediaInfoFull);
    }
    if (!ffprobeText.isEmpty()) {
        section(QStringLiteral("FFprobe"));
        out << QString() << SplitTextLines(ffprobeText);
    }
    return out.join(QStringLiteral("\r\n"));
}
