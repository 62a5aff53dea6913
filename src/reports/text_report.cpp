/*
 * Turns one file's analysis into labelled "description value" rows and assembles them into the
 * plain-text report. GeneralInfoRows, VideoStreamRows and AudioStreamRows give the rows in the
 * current language; DataStreamRows splits ffmpeg's stream lines and adds subtitle titles.
 * GetInfoAsText writes the heading lines, then one section per part, each opened by a blank line,
 * 71 dashes and a title, and ends with the MediaInfo and ffprobe texts when they are given. Zero
 * or unknown values mostly become empty values rather than being dropped, so every label still
 * appears.
 */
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
    return FormatFixed(value, decimals);
}

// The match ignores case and surrounding blanks; any other value, such as "MBAFF", is shown
// exactly as given, untrimmed.
QString ScanTypeText(const QString& scanType) {
    const QString s = scanType.trimmed().toLower();
    if (s == QStringLiteral("interlaced")) return AppStrings().FileInfo.ScanType_Interlaced;
    if (s == QStringLiteral("progressive")) return AppStrings().FileInfo.ScanType_Progressive;
    return scanType;
}

// sizeStr is already formatted; e.g. "12 MiB" and 85 give "12 MiB (85%)".
QString StreamSizeText(const QString& sizeStr, int percent) {
    return sizeStr + QStringLiteral(" (") + QString::number(percent) + QStringLiteral("%)");
}

// "Stream #0:1(eng)" and "Audio: aac (LC), 48000 Hz, ..." of a banner stream line.
std::pair<QString, QString> StreamAndDetails(const QString& line) {
    // The split is at the second colon because the first lies inside the stream number: "Stream
    // #0:1(eng): Audio: aac" gives "Stream #0:1(eng)" and "Audio: aac". A line with fewer than two
    // colons is kept whole as the details, with an empty stream part.
    const qsizetype first = line.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u':', first + 1);
    if (second < 0) return {QString(), line};
    return {line.left(second).trimmed(), line.mid(second + 1).trimmed()};
}

} // namespace

// The format's extra information, when present, follows in parentheses: "MPEG-4 (Base Media)".
TInfoRows GeneralInfoRows(const TVideoFileInfo& info) {
    const TFileInfoModuleStrings& t = AppStrings().FileInfo;
    return {
        {t.lblFileSize, GetFileSizeStringEx(info.FileSize, QStringLiteral(" bytes"))},
        {t.lblDuration, info.DurationStr},
        {t.lblOverallBitrate, Grouped(info.OverallBitrate) + QStringLiteral(" kbit/s")},
        {t.lblFormat, info.FormatInfo.isEmpty()
                          ? info.Format
                          : info.Format + QStringLiteral(" (") + info.FormatInfo + u')'},
        {t.lblEncodedApplication, info.EncodedApplication},
        {t.lblNumberOfDataStreams, QString::number(info.NumberOfDataStreams)},
        {t.lblNumberOfVideoStreams, QString::number(info.NumberOfVideoStreams)},
        {t.lblNumberOfAudioStreams, QString::number(info.NumberOfAudioStreams)},
    };
}

TInfoRows VideoStreamRows(const TVideoStreamInfo& v) {
    const TFileInfoModuleStrings& t = AppStrings().FileInfo;
    // A zero bitrate groups to "0" and gives an empty value, so the label stays but no "0 kbit/s"
    // is shown.
    const QString bitrate = Grouped(v.Bitrate);
    // The bits-per-pixel label falls back to English when the language has none. The frames row is
    // Joined, so "~ " follows the label with no added blank. The stream size is left empty below
    // one byte.
    return {
        {t.lblVideoCodec, v.Codec},
        {t.lblVideoProfile, v.Profile},
        {t.lblVideoBitrate,
         bitrate == QStringLiteral("0") ? QString() : bitrate + QStringLiteral(" kbit/s")},
        {t.lblResolution, Grouped(v.Width) + QStringLiteral(" x ") + Grouped(v.Height)},
        {t.lblDisplayAspectRatio, v.DARStr},
        {t.lblFPS, Fixed(v.FPS, 2)},
        {t.lblScanType, ScanTypeText(v.ScanType)},
        {t.lblPixelFormat, v.PixelFormat},
        {t.lblBitsPerPixel.isEmpty() ? QStringLiteral("Bits per pixel:") : t.lblBitsPerPixel,
         v.BitsPerPixel > 0 ? Fixed(v.BitsPerPixel, 3) : QString()},
        {t.lblVideoFrames, QStringLiteral("~ ") + Grouped(v.Frames), true},
        {t.lblVideoStreamSize,
         v.StreamSize < 1 ? QString() : StreamSizeText(v.StreamSizeStr, v.StreamSizeInPercent)},
        {t.lblVideoEncodedLibrary, v.EncodedLibrary},
        {t.lblVideoStreamIndex, QString::number(v.StreamIndex)},
    };
}

TInfoRows AudioStreamRows(const TAudioStreamInfo& a) {
    const TFileInfoModuleStrings& t = AppStrings().FileInfo;
    // As with video, a zero rate or sampling rate gives an empty value instead of "0".
    const QString bitrate = Grouped(a.Bitrate);
    const QString sampling = Grouped(a.SamplingRate);
    return {
        {t.lblAudioCodec, a.Codec},
        {t.lblAudioProfile, a.Profile},
        {t.lblAudioBitrate, bitrate == QStringLiteral("0")
                                ? QString()
                                : bitrate + QStringLiteral(" kbit/s  ") + a.BitrateMode},
        {t.lblChannels, QString::number(a.Channels)},
        {t.lblSamplingRate,
         sampling == QStringLiteral("0") ? QString() : sampling + QStringLiteral(" Hz")},
        {t.lblBitsPerSample, a.BitsPerSample == 0 ? QString() : QString::number(a.BitsPerSample)},
        {t.lblAudioFrames, QStringLiteral("~ ") + Grouped(a.Frames), true},
        {t.lblVideoDelay, QString::number(a.VideoDelay) + QStringLiteral(" ms")},
        {t.lblAudioLanguage, a.Language},
        {t.lblAudioStreamSize, a.StreamSizeStr.isEmpty() || a.StreamSizeStr == QStringLiteral("0")
                                   ? QString()
                                   : StreamSizeText(a.StreamSizeStr, a.StreamSizeInPercent)},
        {t.lblAudioEncodedLibrary, a.EncodedLibrary},
        {t.lblAudioStreamIndex, QString::number(a.StreamIndex)},
    };
}

// Streams whose line is not marked as existing are skipped, so the numbering in the report counts
// only real streams.
QList<QPair<QString, QString>> DataStreamRows(const TVideoFileInfo& info) {
    QList<QPair<QString, QString>> rows;
    for (const TSTreamInfoStr& s : info.StreamsStr) {
        if (!s.StreamExists) continue;
        auto row = StreamAndDetails(s.Str1);
        // A subtitle stream's title stands in its metadata, not on its line.
        for (const TSubtitleStreamInfo& sub : info.SubtitleStreams) {
            // The digit check stops "#0:1" from matching inside "#0:12": the text right after the
            // match must end the stream part or not be a digit. A subtitle with index 3 and title
            // "English" turns "Subtitle: mov_text" into "Subtitle: mov_text, \"English\"".
            const QString name = QStringLiteral("#0:") + QString::number(sub.StreamIndex);
            const qsizetype at = row.first.indexOf(name);
            const qsizetype after = at + name.size();
            if (!sub.Title.isEmpty() && at >= 0 &&
                (after == row.first.size() || !row.first[after].isDigit()))
                row.second += QStringLiteral(", \"") + sub.Title + u'"';
        }
        rows << row;
    }
    return rows;
}

QString GetInfoAsText(const TVideoFileInfo& info, const QString& ffprobeText,
                      const QString& lastQuality) {
    const TFileInfoModuleStrings& t = AppStrings().FileInfo;
    QStringList out;
    // A Joined row puts its value right after its description; every other row gets one blank
    // between them.
    const auto lines = [&](const TInfoRows& rows) {
        for (const TInfoRow& r : rows)
            out << (r.Joined ? r.Desc + r.Value : r.Desc + u' ' + r.Value);
    };
    // Each section opens with a blank line and a 71-dash rule above its title.
    const auto section = [&](const QString& title) {
        out << QString() << QString(71, u'-') << title;
    };

    out << FormatAppString(t.Report_Info, AppFullName);
    if (!AppHomePage.isEmpty()) out << AppHomePage;
    out << QString() << t.Report_File + u' ' + info.FileName;

    section(t.Report_GeneralInfo);
    out << QString();
    lines(GeneralInfoRows(info));
    if (!lastQuality.isEmpty()) out << t.lblLastQuality + u' ' + lastQuality;

    // Video sections are numbered only when there are two or more; audio sections are always
    // numbered and have no blank line after their heading. Both counts are capped at the stream
    // array limits.
    const int videoCount = std::min<int>(info.NumberOfVideoStreams, MaxVideoStreams);
    for (int i = 0; i < videoCount; ++i) {
        section(videoCount >= 2 ? t.Report_VideoStream + u' ' + QString::number(i + 1)
                                : t.Report_VideoStream);
        out << QString();
        lines(VideoStreamRows(info.VideoStreams[i]));
    }
    const int audioCount = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
    for (int i = 0; i < audioCount; ++i) {
        section(t.Report_AudioStream + u' ' + QString::number(i + 1));
        lines(AudioStreamRows(info.AudioStreams[i]));
    }

    const auto streams = DataStreamRows(info);
    if (!streams.isEmpty()) {
        section(t.Report_DataStreams + QStringLiteral("   (FFmpeg)"));
        // The number is right-aligned in two places, so the first line reads "   1: Stream #0:0 -
        // Video: ...".
        for (qsizetype i = 0; i < streams.size(); ++i)
            out << QStringLiteral("  %1: ").arg(i + 1, 2) + streams[i].first +
                       QStringLiteral(" - ") + streams[i].second;
    }
    if (!info.MediaInfoFull.isEmpty()) {
        section(QStringLiteral("MediaInfo"));
        // The MediaInfo and ffprobe texts are added line by line so that the whole report uses
        // CRLF.
        out << QString() << SplitTextLines(info.MediaInfoFull);
    }
    if (!ffprobeText.isEmpty()) {
        section(QStringLiteral("FFprobe"));
        out << QString() << SplitTextLines(ffprobeText);
    }
    // The lines are joined with CRLF and the text has no final line end.
    return out.join(QStringLiteral("\r\n"));
}
