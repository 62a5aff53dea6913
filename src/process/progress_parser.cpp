/*
 * Turns ffmpeg's output into progress values and separates its noise from the lines worth showing.
 * ReadLine pulls the optional values out of one line. TProgressParser folds each finished entry
 * into settled and keeps the newest one apart in last, so a line ffmpeg rewrites with CR can
 * replace it without a rescan. Snapshot merges the two and formats the status and time texts.
 * TOutputFollower drives the same parser while keeping its shown list in step, and IsNoise, with
 * its three pattern tables, backs both the window's filter and the log's.
 */
#include "process/progress_parser.h"

#include "core/format_utils.h"
#include "lang/app_strings.h"

#include <algorithm>

namespace {

const QString StatusSeparator = QStringLiteral("  ::::  ");

bool StartsWithNoCase(const QString& line, const QString& prefix) {
    return line.startsWith(prefix, Qt::CaseInsensitive);
}

// Callers pass only a key the line holds; the rest after its first occurrence is trimmed, so
// "time=00:00:51.40 bitrate=..." gives "00:00:51.40 bitrate=...".
QString After(const QString& line, const QString& key) {
    return line.mid(line.indexOf(key) + key.size()).trimmed();
}

// The values one line gives; what it does not give stays unset.
TProgressParser::TLineValues ReadLine(const QString& line) {
    TProgressParser::TLineValues v;
    // This line carries only the flag; any such line makes Snapshot report nothing valid.
    if (StartsWithNoCase(line, QStringLiteral("Multiple frames in a packet from stream"))) {
        v.MultipleFrames = true;
        return v;
    }
    // A frame= line lacking time= or size= still yields frame count and fps, but nothing read
    // after this point.
    const bool isReport =
        line.contains(QStringLiteral("time=")) && line.contains(QStringLiteral("size="));
    if (StartsWithNoCase(line, QStringLiteral("frame="))) {
        // Skips the six characters of "frame=": " 1234 fps= 45 q=28.0" gives 1234 frames and fps
        // text "45". Without a blank after the fps value, the fps text stays unset.
        const QString rest = line.mid(6);
        const qsizetype fps = rest.indexOf(QStringLiteral("fps="));
        if (fps >= 0) {
            int frames = 0;
            if (TryStrToInt(rest.left(fps).trimmed(), frames)) v.FrameCount = frames;
            const QString fpsRest = rest.mid(fps + 4).trimmed();
            const qsizetype blank = fpsRest.indexOf(u' ');
            if (blank >= 0) v.FpsText = fpsRest.left(blank);
        }
    }
    if (!isReport) return v;

    if (line.contains(QStringLiteral("speed="))) {
        // Newer builds add " elapsed=..." after the speed.
        const QString speed = After(line, QStringLiteral("speed="));
        // left with -1 keeps the whole rest, so a speed at the very end of the line is taken as it
        // stands.
        v.SpeedText = speed.left(speed.indexOf(u' '));
    }
    if (line.contains(QStringLiteral("bitrate="))) {
        QString bitrate = After(line, QStringLiteral("bitrate="));
        // "1632.1kbits/s speed=1.87x" becomes "1632.1 kbits/s"; without the unit, the whole rest
        // of the line is kept.
        const qsizetype unit = bitrate.indexOf(QStringLiteral("kbits/s"));
        if (unit >= 0) bitrate = bitrate.left(unit) + QStringLiteral(" kbits/s");
        v.BitrateText = bitrate;
    }
    // The size is looked for only before time=, so no size= later in the line is mistaken for it.
    const QString beforeTime = line.left(line.indexOf(QStringLiteral("time=")));
    if (beforeTime.contains(QStringLiteral("size="))) {
        QString size = After(beforeTime, QStringLiteral("size="));
        // Older builds write "kB", newer ones "KiB"; both mean 1024 bytes.
        QString number = size;
        const qsizetype kib = number.indexOf(QStringLiteral("KiB"));
        if (kib >= 0)
            number.remove(kib, 3);
        else {
            const qsizetype kb = number.indexOf(QStringLiteral("kB"));
            if (kb >= 0) number.remove(kb, 2);
        }
        bool ok = false;
        // "10240kB" gives 10240 * 1024 = 10485760 bytes for GetFileSizeString; a value that is no
        // number, such as N/A, is shown as written.
        const qlonglong kilobytes = number.trimmed().toLongLong(&ok);
        if (ok) size = GetFileSizeString(SaturatingMul(kilobytes, 1024));
        v.SizeText = size;
    }
    const QString time = After(line, QStringLiteral("time="));
    const qsizetype blank = time.indexOf(u' ');
    // A time needs a blank after it. A time at the very end of the line gives neither TimeText nor
    // MediaTime. Otherwise the seconds from TimeTextToSeconds are rounded half to even to whole
    // seconds.
    if (blank >= 0) {
        v.TimeText = time.left(blank);
        v.MediaTime = RoundHalfEven(TimeTextToSeconds(*v.TimeText));
    }
    return v;
}

// Fills what upper has not given from lower.
void MergeBelow(TProgressParser::TLineValues& upper, const TProgressParser::TLineValues& lower) {
    // Only an unset field takes the lower value, so the first line that gave a value keeps it.
    const auto take = [](auto& field, const auto& from) {
        if (!field && from) field = from;
    };
    take(upper.FrameCount, lower.FrameCount);
    take(upper.FpsText, lower.FpsText);
    take(upper.SpeedText, lower.SpeedText);
    take(upper.BitrateText, lower.BitrateText);
    take(upper.SizeText, lower.SizeText);
    take(upper.TimeText, lower.TimeText);
    take(upper.MediaTime, lower.MediaTime);
}

} // namespace

void TProgressParser::Feed(const QString& line, bool replacesLast) {
    // A new entry settles the previous one beneath everything already settled. A replacing line
    // only overwrites last, which drops what the replaced line gave. MergeBelow ignores
    // MultipleFrames, so the settled flags are counted separately.
    if (hasLast && !replacesLast) {
        MergeBelow(settled, last);
        settledMultipleFrames += last.MultipleFrames ? 1 : 0;
    }
    last = ReadLine(line);
    hasLast = true;
}

TProgressSnapshot TProgressParser::Snapshot(const TProgressContext& c) const {
    TProgressSnapshot s;
    // One flagged line anywhere, settled or last, voids the whole snapshot.
    if (settledMultipleFrames > 0 || (hasLast && last.MultipleFrames)) {
        s.Valid = false;
        return s;
    }
    // A copy is used, since settled must not yet hold the last line, which may still be replaced.
    TLineValues v = settled;
    if (hasLast) MergeBelow(v, last);
    s.FrameCount = v.FrameCount.value_or(0);
    s.FpsText = v.FpsText.value_or(QString());
    s.SpeedText = v.SpeedText.value_or(QString());
    s.BitrateText = v.BitrateText.value_or(QString());
    s.SizeText = v.SizeText.value_or(QString());
    s.TimeText = v.TimeText.value_or(QString());
    s.MediaTime = v.MediaTime.value_or(-1);
    // Both values need at least one second. MediaTime 51 of DurationSec 90 gives 5100 / 90 = 56.7,
    // rounded to 57. A time past the duration clamps to 100.
    if (c.DurationSec >= 1 && s.MediaTime >= 1)
        s.Percentage = static_cast<int>(std::clamp<std::int64_t>(
            RoundHalfEven(double(s.MediaTime) * 100.0 / double(c.DurationSec)), 0, 100));

    const TProgressModuleStrings& t = AppStrings().Progress;
    QString file = t.ConvertingFile + u' ' + QString::number(c.CurrentFileNo) +
                   QStringLiteral(" / ") + QString::number(c.FileCount);
    // Audio-only runs show just the file counter, without frames, speed or percentage.
    if (c.bAudioOnlyStatus) {
        s.StatusText = file;
    } else {
        if (c.bTwoPassStatus)
            file +=
                QStringLiteral(" (") + t.Conversion_Pass + u' ' + QString::number(c.PassNo) + u')';
        // ExpectedFrames is shown after "~" as an estimate; FrameCount and Percentage read 0 when
        // no line gave them.
        s.StatusText = file + StatusSeparator + t.Conversion_Speed + u' ' + s.FpsText + u' ' +
                       t.Conversion_FramesPerSecond + StatusSeparator + t.Conversion_Frame + u' ' +
                       QString::number(s.FrameCount) + QStringLiteral(" / ~") +
                       QString::number(c.ExpectedFrames) + StatusSeparator + t.Conversion_Complete +
                       u' ' + QString::number(s.Percentage) + QStringLiteral(" %");
    }
    if (!s.TimeText.isEmpty())
        s.TimeLabel = s.TimeText + QStringLiteral(" / ") + SecToTimeStr(c.DurationSec);
    return s;
}

// Each line is a new entry, so the result equals feeding the same lines one by one without
// replacement.
TProgressSnapshot ParseProgress(const QStringList& lines, const TProgressContext& c) {
    TProgressParser parser;
    for (const QString& line : lines)
        parser.Feed(line, false);
    return parser.Snapshot(c);
}

void TOutputFollower::Feed(const QString& line, bool replacesLast) {
    // The parser sees every raw line, noise included, so its entries stay aligned with the raw
    // ones even when fewer lines are shown.
    parser.Feed(line, replacesLast);
    const bool noise = IsOutputNoise(line);
    // The replaced entry was shown: a noise replacement removes it, and any other line overwrites
    // it. If the replaced entry was hidden, a useful replacement is appended instead.
    if (replacesLast && lastShown) {
        if (noise)
            shown.removeLast();
        else
            shown.last() = line;
    } else if (!noise) {
        shown.append(line);
    }
    // Records whether the newest raw entry is the shown list's last, for the next replacement to
    // act on.
    lastShown = !noise;
}

namespace {

// Lines the window hides but the error log keeps: they say why an input failed.
const QStringList InputErrorLines = {QStringLiteral("Invalid data found when processing input"),
                                     QStringLiteral("Header missing")};

// Blank lines, prefixes (any case) and single fragments (exact case) are checked in that order,
// then pairs of fragments that must both appear.
bool IsNoise(const QString& line, bool keepInputErrors) {
    static const QStringList startsWith = {
        QStringLiteral("FFmpeg version"),
        QStringLiteral("  configuration:"),
        QStringLiteral("  built with gcc"),
        QStringLiteral("  libavutil "),
        QStringLiteral("  libavcodec "),
        QStringLiteral("  libavformat "),
        QStringLiteral("  libavdevice "),
        QStringLiteral("  libswscale"),
        QStringLiteral("  libpostproc"),
        QStringLiteral("  built on "),
        QStringLiteral("  libavcore "),
        QStringLiteral("  libavfilter "),
        QStringLiteral("  libswresample "),
        QStringLiteral("Unable to parse option value"),
        QStringLiteral("  libavresample "),
        QStringLiteral("Multiple frames in a packet from stream"),
        QStringLiteral("[mpeg4 @ 01478BD0]"),
        QStringLiteral("-async is forwarded"),
        QStringLiteral("Press [q] to stop"),
        QStringLiteral("Past duration"),
    };
    static const QStringList contains = {
        QStringLiteral("Note: libopencore_amrnb supports dtx"),
        QStringLiteral("The requested thread algorithm is not supported with this thread library."),
        QStringLiteral("Buffering several frames is not supported. Please consume all available"),
        QStringLiteral("Warning, extension is not"),
        QStringLiteral("ff asf skip"),
        QStringLiteral("ff asf bad header"),
        QStringLiteral("freeing incomplete packet size"),
        QStringLiteral("Last message repeated"),
        QStringLiteral("Invalid and inefficient vfw-avi packed B frames detected"),
        QStringLiteral("Invalid data found when processing input"),
        QStringLiteral("Header missing"),
        QStringLiteral("start time is not set in estimate_timings_from_pts"),
        QStringLiteral("Consider increasing the value for the"),
        QStringLiteral("Application provided invalid, non monotonically increasing"),
        QStringLiteral("Non-monotonous DTS in output stream"),
        QStringLiteral("Queue input is backward in time"),
        QStringLiteral("Not yet implemented in FFmpeg, patches welcome"),
        QStringLiteral("Update your FFmpeg version to the newest one from Git"),
        QStringLiteral("Using AVStream.codec to pass codec parameters to muxers is deprecated"),
        QStringLiteral("pts has no value"),
    };
    static const std::pair<QString, QString> containsBoth[] = {
        {QStringLiteral("h263 @"), QStringLiteral("warning, clipping")},
        {QStringLiteral("vcd"), QStringLiteral("buffer underflow")},
        {QStringLiteral("mpeg4"), QStringLiteral("Error at MB:")},
        {QStringLiteral("mpeg4"), QStringLiteral("concealing")},
        {QStringLiteral("mpeg @"), QStringLiteral("Invalid timestamps")},
        {QStringLiteral("mpegts"), QStringLiteral("hdmv_pgs_subtitle")},
        {QStringLiteral("amrnb"), QStringLiteral("Corrupt bitstream")},
        {QStringLiteral("overread"), QStringLiteral("enddists:")},
    };
    if (line.trimmed().isEmpty()) return true;
    for (const QString& p : startsWith)
        if (line.startsWith(p, Qt::CaseInsensitive)) return true;
    for (const QString& p : contains)
        if (line.contains(p)) return !(keepInputErrors && InputErrorLines.contains(p));
    for (const auto& [a, b] : containsBoth)
        if (line.contains(a) && line.contains(b)) return true;
    return false;
}

} // namespace

bool IsOutputNoise(const QString& line) {
    return IsNoise(line, false);
}

void RemoveOutputNoise(QStringList& lines) {
    lines.removeIf([](const QString& line) { return IsNoise(line, false); });
}

void RemoveOutputNoiseForLog(QStringList& lines) {
    lines.removeIf([](const QString& line) { return IsNoise(line, true); });
}

// The two markers may be on different lines and in any order; both must appear somewhere.
bool HasClosingStatistics(const QStringList& lines) {
    bool headers = false, overhead = false;
    for (const QString& line : lines) {
        headers = headers || line.contains(QStringLiteral("global headers:"));
        overhead = overhead || line.contains(QStringLiteral("muxing overhead:"));
    }
    return headers && overhead;
}
