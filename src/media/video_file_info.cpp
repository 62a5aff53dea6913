#include "media/video_file_info.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "media/analysis_cache.h"
#include "media/av_probe.h"
#include "media/ffprobe_reader.h"
#include "media/mediainfo_analysis.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "process/arg_split.h"
#include "process/console_runner.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace {

bool ReadInt(const QString& text, int& value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok) value = v;
    return ok;
}

// "Duration: 00:01:00.00, start: 1.200000, bitrate: 1160 kb/s"
void ReadDurationLine(const QString& line, TVideoFileInfo& info) {
    const QString rest = line.mid(line.indexOf(QStringLiteral("Duration:")) + 9);
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0) return;
    info.DurationStr = rest.left(comma).trimmed();
    double secs = TimeTextToSeconds(info.DurationStr);
    info.Duration = secs * 1000;
    info.Seconds = SaturateCast<std::uint32_t>(RoundHalfEven(secs));

    const QString after = rest.mid(comma + 1);
    const qsizetype startPos = after.indexOf(QStringLiteral("start:"));
    if (startPos >= 0) {
        const QString start = after.mid(startPos + 6).trimmed();
        const qsizetype startComma = start.indexOf(u',');
        if (startComma >= 0) {
            const double startSecs = StrToFloatDefEx(start.left(startComma), qQNaN());
            if (!qIsNaN(startSecs)) {
                info.Start = SaturateCast<std::uint32_t>(RoundHalfEven(startSecs));
                secs = std::max(0.0, secs - startSecs);
                // The playing time leaves the start offset out; Duration keeps ffmpeg's value.
                info.Seconds = SaturateCast<std::uint32_t>(RoundHalfEven(secs));
            }
        }
    }
    const qsizetype bitratePos = after.indexOf(QStringLiteral("bitrate:"));
    if (bitratePos >= 0) {
        QString bitrate = after.mid(bitratePos + 8);
        const qsizetype unit = bitrate.indexOf(QStringLiteral("kb/s"));
        if (unit >= 0) bitrate = bitrate.left(unit).trimmed();
        int v = 0;
        if (ReadInt(bitrate, v)) {
            // The overall rate less 60 kbit/s stands for the video rate until a better one is
            // found.
            if (v > 100) v -= 60;
            info.VideoStreams[0].Bitrate = std::max(0, v);
        }
    }
}

// "25 fps", "23.98 fps", "25 tbr"
void ReadFrameRate(QString text, double& fps) {
    qsizetype pos = text.indexOf(QStringLiteral("fps"));
    if (pos >= 0) text = text.left(pos).trimmed();
    pos = text.indexOf(QStringLiteral("tbr"));
    if (pos >= 0) text = text.left(pos).trimmed();
    const double value = StrToFloatDefEx(text, qQNaN());
    if (!qIsNaN(value)) fps = value;
}

// The stream number after "#0:" ("#0:12(eng)" gives 12).
bool ReadStreamIndex(const QString& line, int& index) {
    const qsizetype hash = line.indexOf(u'#');
    if (hash < 0) return false;
    QString text = line.mid(hash + 1, 20);
    text = text.mid(text.indexOf(u':') + 1);
    const int nonDigit = FirstNonDigitPos(text);
    if (nonDigit > 0) text = text.left(nonDigit - 1);
    return ReadInt(text, index) && index >= 0 && index <= 255;
}

// Splits a stream line at the commas outside brackets, so that a pixel format
// such as "yuv420p(tv, bt709, progressive)" stays one part. Parts are trimmed; an
// empty last part is dropped.
QStringList SplitStreamLine(const QString& line) {
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        else if (c == u',' && depth == 0) {
            parts << line.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    const QString last = line.mid(start).trimmed();
    if (!last.isEmpty()) parts << last;
    return parts;
}

// The codec text that follows "Video:" or "Audio:" in the first part.
QString CodecAfter(const QString& part, const QString& marker) {
    const qsizetype pos = part.indexOf(marker);
    return pos < 0 ? part : part.mid(pos + marker.size()).trimmed();
}

// "Stream #0:0(eng): Video: h264 (High), yuv420p(progressive), 1280x720 [SAR 1:1 DAR 16:9], 25 fps,
// 25 tbr"
void ReadVideoLine(const QString& line, const TVideoFileInfo& info, TVideoStreamInfo& v) {
    int index = 0;
    if (ReadStreamIndex(line, index)) v.StreamIndex = static_cast<std::uint8_t>(index);
    const QStringList parts = SplitStreamLine(line);
    for (qsizetype j = 0; j < parts.size() && j <= 5; ++j) {
        const QString& part = parts[j];
        switch (j) {
        case 0:
            v.Exists = true;
            v.Codec = CodecAfter(part, QStringLiteral("Video:"));
            v.CodecFF = v.Codec.left(v.Codec.indexOf(u' ')).trimmed();
            break;
        case 1:
            v.PixelFormat = part;
            break;
        case 2: {
            const qsizetype x = part.indexOf(u'x');
            if (x < 0) break;
            QString height = part.mid(x + 1);
            const qsizetype bracket = height.indexOf(u'[');
            if (bracket >= 0) height = height.left(bracket);
            int value = 0;
            if (ReadInt(part.left(x), value)) v.Width = SaturateCast<std::uint16_t>(value);
            if (ReadInt(height, value)) v.Height = SaturateCast<std::uint16_t>(value);
            break;
        }
        case 3: {
            const qsizetype unit = part.indexOf(QStringLiteral("kb/s"));
            int bitrate = 0;
            // An mpeg1video stream claims a rate far too high; the estimate stays.
            if (unit >= 0 && ReadInt(part.left(unit), bitrate) && bitrate > 0 &&
                !(bitrate >= 10000 && v.Codec == QStringLiteral("mpeg1video")))
                v.Bitrate = bitrate;
            if (part.contains(QStringLiteral("tbr")) || part.contains(QStringLiteral("fps")))
                ReadFrameRate(part, v.FPS);
            break;
        }
        case 4:
            ReadFrameRate(part, v.FPS);
            break;
        case 5:
            if (v.FPS == 0) ReadFrameRate(part, v.FPS);
            break;
        }
    }
    if (v.Bitrate > 0 && v.Width > 0 && v.Height > 0 && v.FPS > 0)
        v.BitsPerPixel = v.Bitrate * 1000.0 / (double(v.Width) * v.Height * v.FPS);
    v.Frames = SaturateCast<std::uint32_t>(RoundHalfEven(info.Seconds * v.FPS));
}

// The language in the stream's name: "eng" of "Stream #0:1(eng): Audio: ...".
QString StreamLanguage(const QString& line) {
    const qsizetype named = line.indexOf(QStringLiteral(": "));
    const QString head = named < 0 ? line : line.left(named);
    const qsizetype open = head.indexOf(u'('), close = head.indexOf(u')');
    return open >= 0 && close > open ? head.mid(open + 1, close - open - 1).trimmed() : QString();
}

// "Stream #0:1(eng): Audio: ac3, 48000 Hz, 5.1(side), fltp, 384 kb/s (default)"
void ReadAudioLine(const QString& line, TAudioStreamInfo& a) {
    int index = 0;
    if (ReadStreamIndex(line, index)) a.StreamIndex = static_cast<std::uint8_t>(index);
    const QStringList parts = SplitStreamLine(line);
    for (qsizetype j = 0; j < parts.size(); ++j) {
        const QString& part = parts[j];
        if (j == 0) {
            a.Exists = true;
            a.Codec = CodecAfter(part, QStringLiteral("Audio:"));
            a.CodecFF = a.Codec.left(a.Codec.indexOf(u' ')).trimmed();
        }
        const qsizetype unit = part.indexOf(QStringLiteral("kb/s"));
        if (unit >= 0) ReadInt(part.left(unit), a.Bitrate);
        if (j == 3) {
            // The sample format: s16 gives 16, s32 (24 bit) gives 32, fltp nothing.
            QString format = part.left(part.indexOf(u'(')).trimmed();
            if (format.startsWith(u's')) format.remove(0, 1);
            int bits = 0;
            if (ReadInt(format, bits)) a.BitsPerSample = SaturateCast<std::uint8_t>(bits);
        }
        if (part == QStringLiteral("stereo") && a.Channels == 0) a.Channels = 2;
        if (part == QStringLiteral("mono") && a.Channels == 0) a.Channels = 1;
    }
    a.LanguageCode = StreamLanguage(line);
    a.Default = line.contains(QStringLiteral(" (default)"));
}

bool IsReadableMediaFile(const QString& fileName) {
    // Pipes and devices would leave the analysers waiting for data without end.
    const QFileInfo file(fileName);
    return file.isFile() && file.size() > 0;
}

QStringList RunForOutput(const QString& program, const QString& params) {
    QStringList lines;
    try {
        RunConsoleApp(program, params, &lines);
    } catch (const TSystemError&) {
        // A tool that cannot be started tells nothing; the analysis goes on without it.
    }
    return lines;
}

// "Stream #0:2(eng): Subtitle: subrip (default)": the codec, language and index.
TSubtitleStreamInfo ReadSubtitleLine(const QString& line) {
    TSubtitleStreamInfo s;
    int index = 0;
    if (ReadStreamIndex(line, index)) s.StreamIndex = index;
    s.Language = StreamLanguage(line);
    const QString codec = CodecAfter(SplitStreamLine(line).value(0), QStringLiteral("Subtitle:"));
    s.CodecFF = codec.left(codec.indexOf(u' ')).trimmed();
    return s;
}

// A cover or an attached image: a video stream ffmpeg marks "(attached pic)".
bool IsPictureLine(const QString& line) {
    return line.contains(QStringLiteral(": Video: ")) &&
           line.contains(QStringLiteral(" (attached pic)"));
}

TPictureStreamInfo ReadPictureLine(const QString& line) {
    TPictureStreamInfo p;
    int index = 0;
    if (ReadStreamIndex(line, index)) p.StreamIndex = index;
    const QString codec = CodecAfter(SplitStreamLine(line).value(0), QStringLiteral("Video:"));
    p.CodecFF = codec.left(codec.indexOf(u' ')).trimmed();
    return p;
}

} // namespace

void ParseFFmpegBanner(const QStringList& lines, TVideoFileInfo& info) {
    // Only the lines ffmpeg itself prints for the first input count: its
    // "Duration:" and "Stream #" lines stand two blanks deep under "Input #0", and
    // never inside a "Metadata:" block, whose values are the file's own texts.
    bool inInput = false;
    int metadataIndent = -1; // the indent of the open "Metadata:" line
    int streamLines = 0;
    // The stream whose metadata may follow, and the texts read from it.
    enum class TKind { None, Subtitle, Audio, Picture } kind = TKind::None;
    qsizetype subtitle = -1, picture = -1;
    int audioLines = 0;
    QHash<int, QString> audioTitles; // by the audio stream's number, from 1
    for (const QString& line : lines) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == u' ')
            ++indent;
        const QStringView text = QStringView(line).mid(indent);
        if (metadataIndent >= 0 && indent > metadataIndent) {
            // A stream's own value, the first key of that name in its block.
            const qsizetype colon = text.indexOf(u':');
            if (kind == TKind::None || metadataIndent != 4 || indent != 6 || colon <= 0) continue;
            const QStringView key = text.left(colon).trimmed();
            const QString value = text.mid(colon + 1).trimmed().toString();
            if (kind == TKind::Subtitle && key == u"title" &&
                info.SubtitleStreams[subtitle].Title.isEmpty())
                info.SubtitleStreams[subtitle].Title = value;
            if (kind == TKind::Audio && key == u"title" && !audioTitles.contains(audioLines))
                audioTitles.insert(audioLines, value);
            if (kind == TKind::Picture && key == u"filename" &&
                info.Pictures[picture].FileName.isEmpty())
                info.Pictures[picture].FileName = value;
            continue;
        }
        metadataIndent = -1;
        if (indent == 0) {
            // Warnings of the demuxers may stand in between; another input or the
            // output ends the first input's description.
            if (text.startsWith(u"Input #") || text.startsWith(u"Output #") ||
                text.startsWith(u"Stream mapping"))
                inInput = text.startsWith(u"Input #0,");
            kind = TKind::None;
            continue;
        }
        if (!inInput) continue;
        if (text.trimmed() == u"Metadata:") {
            metadataIndent = static_cast<int>(indent);
            continue;
        }
        if (indent != 2) continue;
        kind = TKind::None;
        if (text.startsWith(u"Duration:")) ReadDurationLine(line, info);
        if (text.startsWith(u"Stream #")) {
            ++streamLines;
            if (streamLines < MaxStreamLines)
                info.StreamsStr[streamLines - 1] = {true, line.trimmed()};
            const qsizetype named = line.indexOf(QStringLiteral(": "));
            const QString described = named < 0 ? QString() : line.mid(named + 2);
            if (described.startsWith(u"Subtitle:") &&
                info.SubtitleStreams.size() < MaxStreamLines) {
                kind = TKind::Subtitle;
                subtitle = info.SubtitleStreams.size();
                info.SubtitleStreams.append(ReadSubtitleLine(line.trimmed()));
            } else if (described.startsWith(u"Audio:")) {
                kind = TKind::Audio;
                ++audioLines;
            } else if (IsPictureLine(line) && info.Pictures.size() < MaxStreamLines) {
                kind = TKind::Picture;
                picture = info.Pictures.size();
                info.Pictures.append(ReadPictureLine(line.trimmed()));
            }
        }
    }
    for (const TSTreamInfoStr& entry : info.StreamsStr) {
        if (!entry.StreamExists) continue;
        const QString& line = entry.Str1;
        // The kind is the word after the stream's name: "Stream #0:1(eng): Audio: ...".
        const qsizetype named = line.indexOf(QStringLiteral(": "));
        const QString kindWord =
            named < 0 ? QString() : line.mid(named + 2).section(u':', 0, 0).trimmed();
        if (kindWord == u"Video" && !IsPictureLine(line)) {
            const int n = ++info.NumberOfVideoStreams;
            if (n > MaxVideoStreams) continue;
            ReadVideoLine(line, info, info.VideoStreams[n - 1]);
        }
        if (kindWord == u"Audio") {
            const int n = ++info.NumberOfAudioStreams;
            if (n > MaxAudioStreams) continue;
            ReadAudioLine(line, info.AudioStreams[n - 1]);
            info.AudioStreams[n - 1].Title = audioTitles.value(n);
        }
    }
}

TVideoFileInfo GetVideoFileInfo(const QString& fileName, const QString& ffmpegExe) {
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    info.SetFileName(fileName);
    info.FileSize = GetFileSizeSafe(fileName);
    if (!FileExists(fileName) || !IsReadableMediaFile(fileName)) return info;
    TAnalysisCache::TStamp stamp;
    const bool cacheable =
        TAnalysisCache::StampOf(fileName, ffmpegExe, AppParams.MediaInfoDll, stamp);
    if (cacheable && AnalysisCache().Find(fileName, stamp, info)) return info;

    ParseFFmpegBanner(FFmpegBanner(fileName, ffmpegExe), info);
    AnalyseWithMediaInfo(fileName, AppParams.MediaInfoDll, info);

    // Without a size of its own, the only video stream gets what the audio streams leave.
    TVideoStreamInfo& video = info.VideoStreams[0];
    if (info.NumberOfVideoStreams == 1 && video.StreamSize <= 0) {
        std::int64_t audioSize = 0;
        const int audioCount = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
        for (int i = 0; i < audioCount; ++i)
            audioSize += info.AudioStreams[i].StreamSize;
        if (audioSize > 0) {
            video.StreamSize = info.FileSize - audioSize;
            video.StreamSizeStr = GetFileSizeString(video.StreamSize);
            const std::int64_t percent =
                RoundHalfEven(double(video.StreamSize) * 100.0 / double(info.FileSize));
            video.StreamSizeInPercent =
                static_cast<std::uint8_t>(std::clamp<std::int64_t>(percent, 0, 100));
        }
    }
    // MKV seldom states the rate of an AAC or MP3 track, and the Auto rate starts from it:
    // its stream size over its length where the file gives those, else its packets measured.
    // An encoder aims at a standard rate and lands near it; near one, it is that one.
    const auto standard = [](double kbps) {
        for (const int rate :
             {32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640})
            if (std::abs(kbps - rate) <= rate * 0.06) return rate;
        return SaturateToInt(RoundHalfEven(kbps));
    };
    QList<int> unrated;
    const int audioCount = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
    for (int i = 0; i < audioCount; ++i) {
        TAudioStreamInfo& a = info.AudioStreams[i];
        if (a.Bitrate > 0) continue;
        if (a.StreamSize > 0 && a.DurationMs > 0)
            a.Bitrate = standard(double(a.StreamSize) * 8 / a.DurationMs);
        else
            unrated << a.StreamIndex;
    }
    if (!unrated.isEmpty()) {
        const std::map<int, int> measured = MeasuredAudioBitratesKbps(fileName, unrated, 30000);
        for (int i = 0; i < audioCount; ++i)
            if (const auto it = measured.find(info.AudioStreams[i].StreamIndex);
                it != measured.end())
                if (info.AudioStreams[i].Bitrate <= 0)
                    info.AudioStreams[i].Bitrate = standard(it->second);
    }
    TAudioStreamInfo& audio = info.AudioStreams[0];
    if (info.NumberOfAudioStreams == 1 && info.NumberOfDataStreams == 1 &&
        info.OverallBitrate >= audio.Bitrate)
        audio.Bitrate = info.OverallBitrate;
    if (cacheable) AnalysisCache().Store(fileName, stamp, info);
    return info;
}

TVideoFileInfo GetBannerInfo(const QString& fileName, const QString& ffmpegExe) {
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    info.SetFileName(fileName);
    info.FileSize = GetFileSizeSafe(fileName);
    if (!IsReadableMediaFile(fileName)) return info;
    ParseFFmpegBanner(FFmpegBanner(fileName, ffmpegExe), info);
    return info;
}

QStringList FFmpegBanner(const QString& fileName, const QString& ffmpegExe) {
    // Inside the process, where the library can open the file; otherwise the
    // configured ffmpeg, which may be a build that knows more formats. It ends with
    // an error because no output is given; only its description of the input counts.
    const TLibavProbe probe = ProbeWithLibav(fileName);
    if (probe.Opened || !FileExists(ffmpegExe)) return probe.Banner;
    return RunForOutput(ffmpegExe, QStringLiteral("-i ") + QuoteArgAlways(fileName));
}

void ParseFFprobeChapters(const QString& iniText, TVideoFileInfo& info) {
    TIniFile ini;
    ini.SetText(iniText);
    // Seconds as ffprobe writes them; -1 ms for an unreadable time.
    const auto readMs = [](const QString& text) {
        const double secs = StrToFloatDefEx(text, -1);
        return SaturateToInt(RoundHalfEven(secs * 1000));
    };
    // Values are unescaped one by one, after the sections are known.
    const auto value = [&](const QString& section, const QString& key) {
        return UnescapeFFprobeText(ini.ReadString(section, key, QString()));
    };
    for (int i = 0; i < MaxChapters; ++i) {
        TMediaChapter& chapter = info.Chapters[i];
        const QString section = QStringLiteral("chapters.chapter.%1").arg(i);
        if (!ini.SectionExists(section)) {
            chapter.Exists = false;
            return;
        }
        chapter.IDStr = value(section, QStringLiteral("id"));
        chapter.StartTimeStr = value(section, QStringLiteral("start_time"));
        chapter.EndTimeStr = value(section, QStringLiteral("end_time"));
        chapter.StartTimeMs = readMs(chapter.StartTimeStr);
        chapter.EndTimeMs = readMs(chapter.EndTimeStr);
        if (chapter.StartTimeMs < 0 || chapter.EndTimeMs < 0) {
            chapter.Exists = false;
            return;
        }
        chapter.DurationMs = chapter.EndTimeMs - chapter.StartTimeMs;
        chapter.Exists = true;
        ++info.ChapterCount;
        const QString tags = section + QStringLiteral(".tags");
        if (ini.SectionExists(tags)) {
            chapter.Title = value(tags, QStringLiteral("title"));
            if (chapter.Title.isEmpty())
                chapter.Title = QStringLiteral("Chapter %1").arg(info.ChapterCount);
        }
    }
}

void ReadChaptersWithFFprobe(const QString& fileName, const QString& ffprobeExe,
                             TVideoFileInfo& info) {
    if (!FileExists(fileName) || !IsReadableMediaFile(fileName)) return;
    // The chapters of the library inside the process, as ffprobe gives them.
    if (ProbeWithLibav(fileName, &info).Opened || !FileExists(ffprobeExe)) return;
    const QStringList lines =
        RunForOutput(ffprobeExe, QStringLiteral("-show_chapters -print_format ini -i ") +
                                     QuoteArgAlways(fileName));
    ParseFFprobeChapters(JoinLinesCrLf(lines), info);
}
