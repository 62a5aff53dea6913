/*
 * Fills a TVideoFileInfo from the MediaInfo library. AnalyseWithMediaInfo opens the file through a
 * TMediaInfoObject, counts the streams of each kind, then reads the general part, each video
 * stream and each audio stream by parameter name. Every value arrives as text, and the small
 * readers below leave a field untouched when its text does not parse, so figures already written
 * from ffmpeg's banner survive gaps. Each analysis uses its own library object, while the
 * library's process-wide option is set under globalOptionMutex.
 */
#include "media/mediainfo_analysis.h"

#include "core/format_utils.h"
#include "media/mediainfo_dll.h"
#include "platform/system_helpers.h"

#include <QMutex>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// "Complete" is a global option of the library, shared by all its objects.
QMutex globalOptionMutex;

// Only spaces are skipped, so "  42" becomes "42"; every other character is kept.
QString LeadingBlanksRemoved(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

// The field keeps its value unless the whole text is a decimal integer.
template <typename T> bool ReadInteger(const QString& text, T& field) {
    // On failure field is not written, so a value set earlier by another source survives an
    // unreadable text; the parsed int is cast to T.
    bool ok = false;
    const int value = LeadingBlanksRemoved(text).toInt(&ok, 10);
    if (ok) field = static_cast<T>(value);
    return ok;
}

bool ReadInteger64(const QString& text, std::int64_t& field) {
    bool ok = false;
    const qlonglong value = LeadingBlanksRemoved(text).toLongLong(&ok, 10);
    if (ok) field = value;
    return ok;
}

// The fallback covers unparseable text; with -1 as fallback, a missing stream count makes the
// caller's loop run no times.
int IntegerOr(const QString& text, int fallback) {
    int value = fallback;
    return ReadInteger(text, value) ? value : fallback;
}

// A fraction may come with "." or ",".
bool ReadDecimal(const QString& text, double& field) {
    // NaN as the default tells a failed parse apart from a real 0, so a text of "0" still writes
    // the field.
    const double value = StrToFloatDefEx(text, qQNaN());
    if (qIsNaN(value)) return false;
    field = value;
    return true;
}

// Only the first "." and the first "," change: "1.778" becomes "1,778" under a locale that uses a
// comma.
QString WithLocaleSeparator(QString text) {
    const QChar sep = LocaleDecimalSeparator();
    qsizetype pos = text.indexOf(u'.');
    if (pos >= 0) text[pos] = sep;
    pos = text.indexOf(u',');
    if (pos >= 0) text[pos] = sep;
    return text;
}

QString ReplaceFirstNoCase(const QString& text, const QString& from, const QString& to) {
    const qsizetype pos = text.indexOf(from, 0, Qt::CaseInsensitive);
    if (pos < 0) return text;
    return text.left(pos) + to + text.mid(pos + from.size());
}

// "1.23 GiB (95%)" gives "1.23 GB" and 95.
void ReadSizeString(const QString& text, QString& sizeStr, std::uint8_t& percent) {
    QString s = ReplaceFirstNoCase(text, QStringLiteral("MiB"), QStringLiteral("MB"));
    s = ReplaceFirstNoCase(s, QStringLiteral("KiB"), QStringLiteral("KB"));
    s = ReplaceFirstNoCase(s, QStringLiteral("GiB"), QStringLiteral("GB"));
    const qsizetype open = s.indexOf(u'(');
    // Without a bracket the whole text is the size, and percent keeps its earlier value.
    if (open < 0) {
        sizeStr = s;
        return;
    }
    sizeStr = s.left(open).trimmed();
    // What follows "(", with "%)" removed, is read as the percent; if it does not parse, percent
    // stays as it was.
    ReadInteger(RemoveAll(s.mid(open + 1), QStringLiteral("%)")), percent);
}

class TMediaInfoObject {
  public:
    // The destructor closes the handle before deleting it; copying is deleted so that no handle is
    // released twice.
    explicit TMediaInfoObject(const TMediaInfoApi& api) : mi(api), handle(api.MediaInfo_New()) {}
    ~TMediaInfoObject() {
        mi.MediaInfo_Close(handle);
        mi.MediaInfo_Delete(handle);
    }
    TMediaInfoObject(const TMediaInfoObject&) = delete;
    TMediaInfoObject& operator=(const TMediaInfoObject&) = delete;

    bool Open(const QString& fileName) {
        return mi.MediaInfo_Open(handle, fileName.toStdWString().c_str()) != 0;
    }
    QString Inform() {
        {
            QMutexLocker lock(&globalOptionMutex);
            // The option is global to the library, so it is set under the mutex that
            // MediaInfoLibraryVersion also takes.
            mi.MediaInfo_Option(nullptr, L"Complete", L"0");
        }
        return Copy(mi.MediaInfo_Inform(handle, 0));
    }
    // The library's text lives only until its next call, so it is copied at once.
    QString Get(TMediaInfoStreamKind kind, int number, const wchar_t* parameter) {
        return Copy(mi.MediaInfo_Get(handle, kind, static_cast<std::size_t>(number), parameter,
                                     MediaInfoInfoText, MediaInfoSearchName));
    }

  private:
    static QString Copy(const wchar_t* text) {
        return text ? QString::fromWCharArray(text) : QString();
    }
    const TMediaInfoApi& mi;
    void* handle;
};

void ReadGeneral(TMediaInfoObject& mi, TVideoFileInfo& info) {
    const auto get = [&](const wchar_t* p) { return mi.Get(mskGeneral, 0, p); };
    info.Format = get(L"Format");
    info.FormatInfo = get(L"Format/Info");
    int overall = 0;
    // The library reports bit/s: 1160000 becomes 1160 kbit/s.
    if (ReadInteger(get(L"OverallBitRate"), overall)) info.OverallBitrate = overall / 1000;
    info.EncodedApplication = get(L"Encoded_Application");
    if (info.EncodedApplication.isEmpty()) info.EncodedApplication = get(L"Encoded_Library");
    // Set when an element's size reaches past the end of the file; a live
    // recording's segment of unknown size does not count.
    info.Truncated = get(L"IsTruncated").compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

void ReadVideo(TMediaInfoObject& mi, int i, TVideoFileInfo& info) {
    // The caller keeps i below MaxVideoStreams, so this is a stored entry and not TStreamList's
    // scratch one.
    TVideoStreamInfo& v = info.VideoStreams[i];
    const auto get = [&](const wchar_t* p) { return mi.Get(mskVideo, i, p); };
    v.CodecID = get(L"CodecID/Hint");
    if (v.CodecID.isEmpty()) v.CodecID = get(L"CodecID");
    v.Codec = get(L"Format");
    const QString version = get(L"Format_Version");
    if (!version.isEmpty()) v.Codec += QStringLiteral(" - ") + version;
    v.Profile = get(L"Format_Profile");
    int bitrate = 0;
    // A negative rate becomes 0; unparseable text keeps the rate taken from the banner.
    if (ReadInteger(get(L"BitRate"), bitrate)) v.Bitrate = std::max(0, bitrate / 1000);
    ReadInteger(get(L"Width"), v.Width);
    ReadInteger(get(L"Height"), v.Height);
    ReadDecimal(get(L"DisplayAspectRatio"), v.DAR);
    v.DARStr = WithLocaleSeparator(get(L"DisplayAspectRatio/String"));
    ReadDecimal(get(L"FrameRate"), v.FPS);
    int frames = 0;
    // When the duration is known, a negative count is replaced by frame rate times seconds: 25 fps
    // over 60000 ms gives 1500.
    if (ReadInteger(get(L"FrameCount"), frames)) {
        if (frames < 0 && info.Duration > 0)
            v.Frames = SaturateCast<std::uint32_t>(RoundHalfEven(v.FPS * info.Duration / 1000));
        else
            v.Frames = static_cast<std::uint32_t>(frames);
    }
    // 1000 kbit/s at 1280x720 and 25 fps gives 1000000 / (921600 * 25), about 0.043; if the
    // library's own figure is readable, the next line overwrites this one.
    if (v.Bitrate > 0 && v.Width != 0 && v.Height != 0 && v.FPS > 0)
        v.BitsPerPixel = v.Bitrate * 1000.0 / (double(v.Width) * v.Height * v.FPS);
    ReadDecimal(get(L"Bits-(Pixel*Frame)"), v.BitsPerPixel);
    v.ScanType = get(L"ScanType/String");
    ReadInteger64(get(L"StreamSize"), v.StreamSize);
    ReadSizeString(get(L"StreamSize/String"), v.StreamSizeStr, v.StreamSizeInPercent);
    v.EncodedLibrary = get(L"Encoded_Application");
    if (v.EncodedLibrary.isEmpty()) v.EncodedLibrary = get(L"Encoded_Library/String");
}

// "Format" with its version and, in brackets, the codec hint: "MPEG Audio - Version 1 (MP3)".
QString AudioCodecText(TMediaInfoObject& mi, int i) {
    const auto get = [&](const wchar_t* p) { return mi.Get(mskAudio, i, p); };
    QString hint = get(L"CodecID/Hint");
    int number = 0;
    // An empty or purely numeric hint is replaced by CodecID/Info, and a hint that reads "Format"
    // is dropped.
    if (hint.isEmpty() || ReadInteger(hint, number)) hint = get(L"CodecID/Info");
    if (hint == QStringLiteral("Format")) hint.clear();
    QString codec = get(L"Format");
    const QString version = get(L"Format_Version");
    if (!version.isEmpty()) codec += QStringLiteral(" - ") + version;
    if (!hint.isEmpty()) codec += QStringLiteral(" (") + hint + u')';
    return codec;
}

// A list "128000 / 96000" counts as its mean.
int AudioBitrate(const QString& text) {
    int value = 0;
    const qsizetype slash = text.indexOf(u'/');
    // Both halves must parse, or the result stays 0; the sum is taken in 64 bits: "128000 / 96000"
    // gives 112000.
    if (slash >= 0) {
        int first = 0, second = 0;
        if (ReadInteger(text.left(slash).trimmed(), first) &&
            ReadInteger(text.mid(slash + 1).trimmed(), second))
            value = static_cast<int>((static_cast<std::int64_t>(first) + second) / 2);
    } else {
        ReadInteger(text, value);
    }
    return value;
}

void ReadAudio(TMediaInfoObject& mi, int i, TVideoFileInfo& info) {
    TAudioStreamInfo& a = info.AudioStreams[i];
    const auto get = [&](const wchar_t* p) { return mi.Get(mskAudio, i, p); };
    a.Codec = AudioCodecText(mi, i);
    a.CodecID = get(L"CodecID");
    a.DurationMs = 0;
    // Newer libraries write stream durations with decimals ("1023.000000").
    double durationMs = 0;
    const bool hasDuration = ReadDecimal(get(L"Duration"), durationMs);
    // Rounded half to even and clamped into int, so 1023.5 gives 1024.
    if (hasDuration)
        a.DurationMs =
            static_cast<int>(std::clamp<std::int64_t>(RoundHalfEven(durationMs), INT_MIN, INT_MAX));
    // Sets the file's duration only while no positive one is held, whether from ffmpeg or from an
    // earlier audio stream.
    if (hasDuration && !(info.Duration > 0)) {
        info.Duration = a.DurationMs;
        info.DurationStr = MsToTimeStr(a.DurationMs, false);
    }
    a.Profile = get(L"Format_Profile");
    const int bitrate = AudioBitrate(get(L"BitRate"));
    if (bitrate > 0) a.Bitrate = std::max(0, bitrate / 1000);
    a.BitrateMode = get(L"BitRate_Mode");
    // A constant rate reported one below its nominal value (127 for 128).
    if (a.BitrateMode.compare(QStringLiteral("CBR"), Qt::CaseInsensitive) == 0 &&
        a.Bitrate % 2 != 0)
        ++a.Bitrate;
    // Channel(s) is read only when the original count gave no channels.
    ReadInteger(get(L"Channel(s)_Original"), a.Channels);
    if (a.Channels == 0) ReadInteger(get(L"Channel(s)"), a.Channels);
    a.ChannelsStr = get(L"Channel(s)/String");
    ReadInteger(get(L"SamplingRate"), a.SamplingRate);
    ReadInteger(get(L"BitDepth"), a.BitsPerSample);
    ReadInteger(get(L"SamplingCount"), a.Frames);
    ReadInteger(get(L"Video_Delay"), a.VideoDelay);
    a.Language = get(L"Language/String");
    ReadInteger64(get(L"StreamSize"), a.StreamSize);
    ReadSizeString(get(L"StreamSize/String"), a.StreamSizeStr, a.StreamSizeInPercent);
    a.EncodedLibrary = get(L"Encoded_Library");
    if (a.EncodedLibrary.isEmpty()) a.EncodedLibrary = get(L"Encoded_Library/String");
}

} // namespace

void ClearVideoFileInfo(TVideoFileInfo& info) {
    info = TVideoFileInfo();
}

QString MediaInfoLibraryVersion(const QString& libraryPath) {
    // Empty when the library cannot be loaded or has no option entry point.
    if (!LoadMediaInfoLibrary(libraryPath) || !MediaInfoDll().MediaInfo_Option) return QString();
    QMutexLocker lock(&globalOptionMutex);
    const wchar_t* text = MediaInfoDll().MediaInfo_Option(nullptr, L"Info_Version", L"");
    return text ? QString::fromWCharArray(text).trimmed() : QString();
}

void AnalyseWithMediaInfo(const QString& fileName, const QString& libraryPath,
                          TVideoFileInfo& info) {
    // A zero-size file or a missing library path returns before the library is loaded.
    if (!FileExists(libraryPath) || GetFileSizeSafe(fileName) == 0) return;
    if (!LoadMediaInfoLibrary(libraryPath)) return;
    const TMediaInfoApi& api = MediaInfoDll();
    // A library without the calls used here counts as missing.
    if (!api.CanAnalyse()) return;

    TMediaInfoObject mi(api);
    if (!mi.Open(fileName)) return;
    info.MediaInfoFull = mi.Inform();

    const auto count = [&](TMediaInfoStreamKind kind) { return mi.Get(kind, 0, L"StreamCount"); };
    // Starts from the count already in the record and adds the StreamCount of each kind, from
    // general through menu; a count that does not parse adds nothing.
    int dataStreams = info.NumberOfDataStreams;
    for (int kind = mskGeneral; kind <= mskMenu; ++kind) {
        int n = 0;
        if (!ReadInteger(count(static_cast<TMediaInfoStreamKind>(kind)), n)) continue;
        dataStreams += n;
        // The byte-sized counters are clamped to 0..255.
        const auto asByte = static_cast<std::uint8_t>(std::clamp(n, 0, 255));
        if (kind == mskVideo) info.NumberOfVideoStreams = asByte;
        if (kind == mskAudio) info.NumberOfAudioStreams = asByte;
    }
    // The general stream is not a data stream.
    if (dataStreams > 0) --dataStreams;
    // One general, one video and two audio streams add 4; without the general stream that is 3
    // added to the start value, which is then clamped into 16 bits.
    info.NumberOfDataStreams = static_cast<std::uint16_t>(std::clamp(dataStreams, 0, 65535));

    if (IntegerOr(count(mskMenu), 0) > 0) info.MenuExists = true;
    if (IntegerOr(count(mskGeneral), -1) > 0) ReadGeneral(mi, info);
    // An unreadable count gives -1 and no loop; a readable one is capped at the list's limit.
    const int videoCount = std::min(IntegerOr(count(mskVideo), -1), MaxVideoStreams);
    for (int i = 0; i < videoCount; ++i)
        ReadVideo(mi, i, info);
    const int audioCount = std::min(IntegerOr(count(mskAudio), -1), MaxAudioStreams);
    for (int i = 0; i < audioCount; ++i)
        ReadAudio(mi, i, info);
    // Without an audio duration the general part knows the length (video-only files).
    double generalMs = 0;
    // Used only when no positive duration is held yet; the general value is in ms and is rounded
    // for the text.
    if (!(info.Duration > 0) && ReadDecimal(mi.Get(mskGeneral, 0, L"Duration"), generalMs) &&
        generalMs > 0) {
        info.Duration = generalMs;
        info.DurationStr = MsToTimeStr(RoundHalfEven(generalMs), false);
    }

    // One audio stream and nothing else: the file's rate is the stream's.
    TAudioStreamInfo& first = info.AudioStreams[0];
    // A lone stream at 127 kbit/s, raised to 128 by the CBR rule, takes an overall rate of 130; a
    // stream rate above the overall one is kept.
    if (info.NumberOfAudioStreams == 1 && info.NumberOfDataStreams == 1 &&
        first.Bitrate <= info.OverallBitrate)
        first.Bitrate = info.OverallBitrate;
}
