/*
 * Turns the per-file results of a batch run into a text table for display and a CSV file, and
 * reads such a CSV back into rows. SummaryTotals folds the rows into one totals record that both
 * outputs print as their last line, and both use the same share and speed rules so their figures
 * agree. The table uses translated strings from AppStrings, while the CSV keeps fixed English
 * words and plain numbers so that ParseSummaryCsv can read it whatever the language.
 */
#include "reports/batch_summary.h"

#include "core/format_utils.h"
#include "core/text_file.h"
#include "lang/app_strings.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

// Elapsed is the span from the earliest start to the latest end, not the sum of the rows: rows
// started at 0 and 1000 ms that each ran 5000 ms give 6000 ms, so overlapping runs count once.
TSummaryTotals SummaryTotals(const std::vector<TRowSummary>& rows) {
    TSummaryTotals t;
    std::int64_t first = std::numeric_limits<std::int64_t>::max(), last = 0;
    for (const TRowSummary& r : rows) {
        first = std::min(first, r.StartedMs);
        last = std::max(last, r.StartedMs + r.ElapsedMs);
    }
    t.ElapsedMs = rows.empty() ? 0 : std::max<std::int64_t>(0, last - first);
    // Aborted rows count toward Files but as neither converted nor failed; only converted rows add
    // output size, media duration and ConvertedInputSize, so the share compares output with the
    // input that produced it.
    for (const TRowSummary& r : rows) {
        ++t.Files;
        t.InputSize += r.InputSize;
        if (!r.Converted && !r.Aborted) ++t.Failed;
        if (!r.Converted) continue;
        ++t.Converted;
        t.ConvertedInputSize += r.InputSize;
        t.OutputSize += r.OutputSize;
        t.DurationMs += r.DurationMs;
    }
    return t;
}

// Output as a percentage of input, e.g. 250 of 1000 bytes gives 25; -1 marks a zero input, printed
// as "-" in the table and empty in the CSV.
double OutputSharePercent(std::int64_t inputSize, std::int64_t outputSize) {
    return inputSize > 0 ? 100.0 * double(outputSize) / double(inputSize) : -1;
}

// Media duration per wall-clock time: 60000 ms of media done in 20000 ms gives 3.0; 0 when either
// value is not positive.
double SpeedFactor(std::int64_t durationMs, std::int64_t elapsedMs) {
    return elapsedMs > 0 && durationMs > 0 ? double(durationMs) / double(elapsedMs) : 0;
}

QString StreamActionText(const QString& codec) {
    const TSummaryModuleStrings& t = AppStrings().Summary;
    if (codec.isEmpty()) return t.NotWritten;
    if (codec == u"copy") return t.Copied;
    return t.Encoded + QStringLiteral(" (") + codec + u')';
}

QString ConversionText(const QString& videoCodec, const QString& audioCodec) {
    const auto action = [](const QString& codec) {
        return codec == u"copy" ? QStringLiteral("copied")
                                : QStringLiteral("encoded (") + codec + u')';
    };
    // A stream the source lacks is not named: an audio file's page speaks of audio only.
    QStringList parts;
    if (!videoCodec.isEmpty()) parts << QStringLiteral("video ") + action(videoCodec);
    if (!audioCodec.isEmpty()) parts << QStringLiteral("audio ") + action(audioCodec);
    return parts.join(QStringLiteral(", "));
}

namespace {

QString ShareText(std::int64_t in, std::int64_t out) {
    const double share = OutputSharePercent(in, out);
    return share < 0 ? QStringLiteral("-") : ShownDecimal(share, 1) + QStringLiteral(" %");
}

QString SpeedText(std::int64_t durationMs, std::int64_t elapsedMs) {
    const double speed = SpeedFactor(durationMs, elapsedMs);
    return speed > 0 ? ShownDecimal(speed, 1) + u'x' : QStringLiteral("-");
}

// Three decimals with a dot whatever the locale: 1234 ms gives "1.234".
QString SecondsText(std::int64_t ms) {
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

// RFC 4180: a field with a comma, quote or line break is quoted, quotes doubled.
QString CsvField(QString text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString SummaryRowName(const TRowSummary& r) {
    const QString file = QFileInfo(r.Input).fileName();
    // A chapter number above zero marks a row for one chapter of the file; its title is added when
    // there is one.
    if (r.ChapterNo <= 0) return file;
    QString chapter = QString::number(r.ChapterNo);
    if (!r.ChapterTitle.isEmpty()) chapter += QStringLiteral(": ") + r.ChapterTitle;
    return FormatAppString(AppStrings().Summary.ChapterOf, file, chapter);
}

// The quality column appears only if at least one row has a non-negative Ssim or copied quality.
bool SummaryHasQuality(const std::vector<TRowSummary>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const TRowSummary& r) { return r.Ssim >= 0 || r.QualityCopied; });
}

QString SummaryQualityText(const TRowSummary& r) {
    if (r.QualityCopied) return AppStrings().Summary.Copied;
    return r.Ssim >= 0 ? ShownDecimal(r.Ssim, 3) : QStringLiteral("-");
}

namespace {

// The quality column stands after the speed, where a batch that measured it has one.
QStringList WithQuality(QStringList cells, bool quality, const QString& cell) {
    // Index 7 is just after the speed column in both headings and cells, so the video column moves
    // to 8.
    if (quality) cells.insert(7, cell);
    return cells;
}

} // namespace

QStringList SummaryHeadings(bool quality) {
    const TSummaryModuleStrings& t = AppStrings().Summary;
    return WithQuality({t.colNo, t.colInputSize, t.colOutputSize, t.colShare, t.colDuration,
                        t.colTimeTaken, t.colSpeed, t.colVideo, t.colAudio, t.colFile, t.colStatus},
                       quality, t.colQuality);
}

QStringList SummaryCells(const TRowSummary& r, bool quality) {
    const TSummaryModuleStrings& t = AppStrings().Summary;
    const bool ok = r.Converted;
    // A failed row keeps its number, input size, time taken, name and status; every other figure
    // becomes "-" and both stream columns show the failed text.
    return WithQuality({QString::number(r.Row + 1), GetFileSizeString(r.InputSize),
                        ok ? GetFileSizeString(r.OutputSize) : QStringLiteral("-"),
                        ok ? ShareText(r.InputSize, r.OutputSize) : QStringLiteral("-"),
                        ok ? MsToTimeStr(r.DurationMs, false) : QStringLiteral("-"),
                        MsToTimeStr(r.ElapsedMs, false),
                        ok ? SpeedText(r.DurationMs, r.ElapsedMs) : QStringLiteral("-"),
                        !ok         ? t.Failed
                        : r.NoVideo ? t.NoVideo
                                    : StreamActionText(r.Video),
                        !ok         ? t.Failed
                        : r.NoAudio ? t.NoAudio
                                    : StreamActionText(r.Audio),
                        SummaryRowName(r), r.Status},
                       quality, SummaryQualityText(r));
}

QStringList SummaryTotalCells(const TSummaryTotals& s, bool quality) {
    const TSummaryModuleStrings& t = AppStrings().Summary;
    // The totals leave the stream columns empty, put converted/files in the file column and the
    // failed count, if any, in the status column.
    return WithQuality(
        {t.Total, GetFileSizeString(s.InputSize), GetFileSizeString(s.OutputSize),
         ShareText(s.ConvertedInputSize, s.OutputSize), MsToTimeStr(s.DurationMs, false),
         MsToTimeStr(s.ElapsedMs, false), SpeedText(s.DurationMs, s.ElapsedMs), QString(),
         QString(), QStringLiteral("%1 / %2").arg(s.Converted).arg(s.Files),
         s.Failed > 0 ? FormatAppString(t.FailedCount, QString::number(s.Failed)) : QString()},
        quality, QString());
}

QString SummaryTable(const std::vector<TRowSummary>& rows) {
    const bool quality = SummaryHasQuality(rows);
    std::vector<QStringList> lines{SummaryHeadings(quality)};
    for (const TRowSummary& r : rows)
        lines.push_back(SummaryCells(r, quality));
    lines.push_back(SummaryTotalCells(SummaryTotals(rows), quality));
    // Every column but the last two (file and status) is as wide as its widest cell.
    const qsizetype columns = lines.front().size();
    std::vector<qsizetype> width(columns, 0);
    for (const QStringList& line : lines)
        for (qsizetype i = 0; i < columns - 2; ++i)
            width[i] = std::max(width[i], line[i].size());
    QString text;
    for (size_t n = 0; n < lines.size(); ++n) {
        const QStringList& line = lines[n];
        QString out;
        for (qsizetype i = 0; i < columns; ++i) {
            // Figures to the right, words (the stream columns) to the left.
            const bool words = i >= columns - 4;
            const QString cell = i < columns - 2 ? (words ? line[i].leftJustified(width[i])
                                                          : line[i].rightJustified(width[i]))
                                                 : line[i];
            out += (i == 0 ? QString() : QStringLiteral("  ")) + cell;
        }
        while (out.endsWith(u' '))
            out.chop(1);
        // Before the totals line comes a dash rule as long as that line, capped at 100 characters.
        if (n + 1 == lines.size())
            text += QString(std::min<qsizetype>(out.size(), 100), u'-') + u'\n';
        text += out + u'\n';
    }
    return text;
}

QString SummaryCsv(const std::vector<TRowSummary>& rows) {
    // Seventeen columns; each record below, the total included, keeps this count and order, which
    // ParseSummaryCsv reads by position.
    QString csv = QStringLiteral(
        "row,input,output,input_bytes,output_bytes,output_share_percent,duration_s,time_s,"
        "speed,video,audio,status,chapter,started_s,result,ssim,psnr\r\n");
    const auto line = [](const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << CsvField(f);
        return quoted.join(u',') + QStringLiteral("\r\n");
    };
    const auto share = [](std::int64_t in, std::int64_t out) {
        const double s = OutputSharePercent(in, out);
        return s < 0 ? QString() : QString::number(s, 'f', 2);
    };
    const auto speed = [](std::int64_t d, std::int64_t e) {
        const double s = SpeedFactor(d, e);
        return s > 0 ? QString::number(s, 'f', 2) : QString();
    };
    const auto action = [](const QString& codec) {
        return codec.isEmpty()    ? QStringLiteral("none")
               : codec == u"copy" ? codec
                                  : QStringLiteral("encode:") + codec;
    };
    for (const TRowSummary& r : rows) {
        const bool ok = r.Converted;
        // Failed rows leave output, share, duration and speed empty and write "failed" in both
        // stream columns, which is how the parser recognises them.
        csv += line({QString::number(r.Row + 1), r.Input, ok ? r.Output : QString(),
                     QString::number(r.InputSize), ok ? QString::number(r.OutputSize) : QString(),
                     ok ? share(r.InputSize, r.OutputSize) : QString(),
                     ok ? SecondsText(r.DurationMs) : QString(), SecondsText(r.ElapsedMs),
                     ok ? speed(r.DurationMs, r.ElapsedMs) : QString(),
                     ok ? action(r.Video) : QStringLiteral("failed"),
                     ok ? action(r.Audio) : QStringLiteral("failed"), r.Status,
                     r.ChapterNo > 0 ? QString::number(r.ChapterNo) : QString(),
                     SecondsText(r.StartedMs),
                     // The same words in every language, for scripts.
                     ok          ? QStringLiteral("done")
                     : r.Aborted ? QStringLiteral("aborted")
                                 : QStringLiteral("failed"),
                     r.QualityCopied ? QStringLiteral("copied")
                     : r.Ssim >= 0   ? QString::number(r.Ssim, 'f', 4)
                                     : QString(),
                     r.Psnr >= 0 ? QString::number(r.Psnr, 'f', 2) : QString()});
    }
    const TSummaryTotals t = SummaryTotals(rows);
    // The first field "total" is where ParseSummaryCsv stops reading rows.
    csv +=
        line({QStringLiteral("total"), QString(), QString(), QString::number(t.InputSize),
              QString::number(t.OutputSize), share(t.ConvertedInputSize, t.OutputSize),
              SecondsText(t.DurationMs), SecondsText(t.ElapsedMs), speed(t.DurationMs, t.ElapsedMs),
              QString(), QString(), QStringLiteral("%1/%2").arg(t.Converted).arg(t.Files),
              QString(), QString(), QString(), QString(), QString()});
    return csv;
}

TResult<> SaveSummaryCsv(const QString& fileName, const std::vector<TRowSummary>& rows) {
    // The whole text is written as UTF-8 in one atomic write; the error text from WriteFileAtomic
    // is passed back through Fail.
    if (QString error; !WriteFileAtomic(fileName, SummaryCsv(rows).toUtf8(), &error))
        return Fail(error);
    return {};
}

namespace {

// The fields of the CSV text, record by record (RFC 4180: quoted fields may hold
// commas, doubled quotes and line breaks).
std::vector<QStringList> CsvRecords(const QString& text) {
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    // A quote outside quotes starts quoted mode; inside it, a doubled quote yields one quote and a
    // single quote ends the mode. Outside quotes a carriage return is dropped and a line feed ends
    // the record, so CRLF and LF both work.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            fields << field;
            records.push_back(fields);
            fields.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // A last record without a final line break is still kept; text ending in a line break adds no
    // empty record.
    if (!field.isEmpty() || !fields.isEmpty()) records.push_back(fields << field);
    return records;
}

std::int64_t MsOf(const QString& seconds) {
    // Seconds text to whole milliseconds, rounded: "1.234" gives 1234; text that is not a number
    // gives 0.
    return std::llround(seconds.toDouble() * 1000.0);
}

} // namespace

std::optional<std::vector<TRowSummary>> ParseSummaryCsv(const QString& text) {
    const std::vector<QStringList> records = CsvRecords(text);
    // The first field of the first record must be the header's "row"; anything else is not taken
    // as a summary.
    if (records.empty() || records.front().value(0) != QStringLiteral("row")) return std::nullopt;
    std::vector<TRowSummary> rows;
    for (size_t n = 1; n < records.size(); ++n) {
        const QStringList& f = records[n];
        // One short record rejects the whole file; share and speed (fields 5 and 8) are not read,
        // since they follow from the sizes and times.
        if (f.size() < 13) return std::nullopt;
        if (f[0] == QStringLiteral("total")) break;
        TRowSummary r;
        r.Row = f[0].toInt() - 1;
        r.Input = f[1];
        r.Output = f[2];
        r.InputSize = f[3].toLongLong();
        r.OutputSize = f[4].toLongLong();
        r.DurationMs = int(MsOf(f[6]));
        r.ElapsedMs = MsOf(f[7]);
        // Only "copy" and "encode:..." set a codec; "none" and "failed" leave it empty.
        const auto stream = [](const QString& action, QString& codec) {
            if (action == QStringLiteral("copy"))
                codec = action;
            else if (action.startsWith(QStringLiteral("encode:")))
                codec = action.mid(7);
        };
        // A row counts as converted unless its video column says "failed", as SummaryCsv writes
        // for every row that was not converted.
        r.Converted = f[9] != QStringLiteral("failed");
        stream(f[9], r.Video);
        stream(f[10], r.Audio);
        r.Status = f[11];
        r.ChapterNo = f[12].toInt();
        // Records of 13 to 16 fields leave the start time, aborted flag or quality values they
        // lack at their defaults; quality needs all 17.
        if (f.size() > 13) r.StartedMs = MsOf(f[13]);
        if (f.size() > 14) r.Aborted = f[14] == QStringLiteral("aborted");
        if (f.size() > 16) {
            r.QualityCopied = f[15] == QStringLiteral("copied");
            // An empty quality field reads as -1; "copied" sets QualityCopied and also leaves Ssim
            // at -1.
            r.Ssim = f[15].isEmpty() || r.QualityCopied ? -1 : f[15].toDouble();
            r.Psnr = f[16].isEmpty() ? -1 : f[16].toDouble();
        }
        rows.push_back(r);
    }
    return rows;
}
