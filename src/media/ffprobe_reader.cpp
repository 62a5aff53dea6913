#include "media/ffprobe_reader.h"

#include "core/ini_file.h"
#include "core/text_file.h"
#include "platform/system_helpers.h"
#include "process/arg_split.h"
#include "process/console_runner.h"

#include <algorithm>

#include <QMutex>

namespace {

constexpr int MaxItems = 201;

// The ffprobe running now for the last read, so that a hanging one can be ended.
QMutex slotMutex;
TConsoleRunner* processSlot = nullptr;

const QString CrLf = QStringLiteral("\r\n");

QString PairsText(const QString& header, const TKeyValueList& pairs, const QString& sep) {
    if (pairs.isEmpty()) return QString();
    QString text = sep + header + CrLf;
    for (const auto& [key, value] : pairs)
        text += sep + sep + key + u'=' + value + CrLf;
    return text;
}

// "STREAMS (2) " and then each item under "  STREAM 1", "  STREAM 2", ...
template <typename T>
QString ItemsText(const QString& heading, const QString& itemHeading, const std::vector<T>& items,
                  const QString& sep) {
    QString text = QStringLiteral("%1 (%2) ").arg(heading).arg(items.size()) + CrLf;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += sep + itemHeading + u' ' + QString::number(i + 1) + CrLf +
                items[i].AsText(sep + sep) + CrLf;
    return text;
}

// ffprobe's INI text as it wrote it: values are unescaped only after the lines
// and sections are known, so no value can act as structure.
QString RunQuery(const QString& ffprobeExe, const QString& params, int stallLimitMs) {
    TConsoleRunner runner;
    runner.SetStallLimitMs(stallLimitMs);
    {
        QMutexLocker lock(&slotMutex);
        processSlot = &runner;
    }
    const auto release = [&] {
        QMutexLocker lock(&slotMutex);
        if (processSlot == &runner) processSlot = nullptr;
    };
    QStringList lines;
    try {
        runner.Run(ffprobeExe, params, &lines, {}, QString());
    } catch (...) {
        release();
        throw;
    }
    release();
    return JoinLinesCrLf(lines);
}

} // namespace

QString UnescapeFFprobeText(const QString& text) {
    // One pass, so that ffprobe's C\:\\new stays C:\new: "\\" is a backslash,
    // "\n" and "\r" are line breaks, "\x00hh" a control character, and "\" before
    // any other character stands for that character.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 >= text.size()) {
            result += text[i];
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u'n':
        case u'r':
            result += CrLf;
            break;
        case u't':
            result += u'\t';
            break;
        case u'b':
            result += u'\b';
            break;
        case u'f':
            result += u'\f';
            break;
        case u'x': {
            bool ok = false;
            const int code = text.mid(i + 1, 4).toInt(&ok, 16);
            if (ok && text.mid(i + 1, 4).size() == 4) {
                result += QChar(code);
                i += 4;
            } else {
                result += next;
            }
            break;
        }
        default:
            result += next;
            break;
        }
    }
    return result;
}

TKeyValueList ReadIniPairs(const TIniFile& ini, const QString& section) {
    TKeyValueList pairs;
    for (const QString& line : ini.ReadSectionValues(section)) {
        // The first "=" that ffprobe did not escape ends the key.
        qsizetype eq = 0;
        while (eq < line.size() && line[eq] != u'=')
            eq += line[eq] == u'\\' ? 2 : 1;
        const QString key = UnescapeFFprobeText(line.left(eq).trimmed());
        // A value of several lines (a title with line breaks) keeps its first: the
        // rest would stand in the reports like lines of their own.
        QString value = UnescapeFFprobeText(line.mid(eq + 1));
        const auto lineEnd = std::find_if(value.begin(), value.end(),
                                          [](QChar c) { return c == u'\r' || c == u'\n'; });
        value.truncate(lineEnd - value.begin());
        if (!key.isEmpty()) pairs.append({key, value});
    }
    return pairs;
}

void TFFFormat::ParseIniString(const QString& iniText) {
    ClearAll();
    TIniFile ini;
    ini.SetText(iniText);
    FFormatInfo = ReadIniPairs(ini, QStringLiteral("format"));
    FFormatTags = ReadIniPairs(ini, QStringLiteral("format.tags"));
}

QString TFFFormat::AsText(const QString& sep) const {
    return QStringLiteral("FORMAT") + CrLf +
           PairsText(QStringLiteral("FORMAT INFO"), FFormatInfo, sep) +
           PairsText(QStringLiteral("FORMAT TAGS"), FFormatTags, sep);
}

void TFFFormat::ClearAll() {
    FFormatInfo.clear();
    FFormatTags.clear();
}

QString TFFStream::AsText(const QString& sep) const {
    return PairsText(QStringLiteral("STREAM INFO"), StreamInfo, sep) +
           PairsText(QStringLiteral("STREAM DISPOSITION"), StreamDisposition, sep) +
           PairsText(QStringLiteral("STREAM TAGS"), StreamTags, sep);
}

void TFFStreams::ParseIniString(const QString& iniText) {
    TIniFile ini;
    ini.SetText(iniText);
    for (int n = 0; n < MaxItems; ++n) {
        const QString section = QStringLiteral("streams.stream.%1").arg(n);
        // The numbering has no gaps; a missing number ends the list.
        if (!ini.SectionExists(section)) break;
        TFFStream stream;
        stream.StreamInfo = ReadIniPairs(ini, section);
        stream.StreamDisposition = ReadIniPairs(ini, section + QStringLiteral(".disposition"));
        stream.StreamTags = ReadIniPairs(ini, section + QStringLiteral(".tags"));
        FItems.push_back(std::move(stream));
    }
}

QString TFFStreams::AsText(const QString& sep) const {
    return ItemsText(QStringLiteral("STREAMS"), QStringLiteral("STREAM"), FItems, sep);
}

QString TFFChapter::AsText(const QString& sep) const {
    return PairsText(QStringLiteral("CHAPTER INFO"), ChapterInfo, sep) +
           PairsText(QStringLiteral("CHAPTER TAGS"), ChapterTags, sep);
}

void TFFChapters::ParseIniString(const QString& iniText) {
    TIniFile ini;
    ini.SetText(iniText);
    for (int n = 0; n < MaxItems; ++n) {
        const QString section = QStringLiteral("chapters.chapter.%1").arg(n);
        if (!ini.SectionExists(section)) break;
        TFFChapter chapter;
        chapter.ChapterInfo = ReadIniPairs(ini, section);
        chapter.ChapterTags = ReadIniPairs(ini, section + QStringLiteral(".tags"));
        FItems.push_back(std::move(chapter));
    }
}

QString TFFChapters::AsText(const QString& sep) const {
    return ItemsText(QStringLiteral("CHAPTERS"), QStringLiteral("CHAPTER"), FItems, sep);
}

TFFProbe::TFFProbe() = default;

void TFFProbe::ClearAll() {
    FFormat.ClearAll();
    FStreams.ClearAll();
    FChapters.ClearAll();
    FFileName.clear();
}

bool TFFProbe::ReadFile(const QString& ffprobeExe, const QString& fileName) {
    TerminateFFprobeProcesses();
    ClearAll();
    FFileName = fileName;
    if (!FileExists(fileName) || !FileExists(ffprobeExe)) return false;

    // Pipes and devices would keep ffprobe waiting.
    if (!IsRegularFile(fileName)) return false;
    if (!ReadFormatInfo && !ReadStreamsInfo && !ReadChapters) return true;

    // One run answers every section asked for.
    QString params = QStringLiteral("-hide_banner");
    if (ReadFormatInfo) params += QStringLiteral(" -show_format");
    if (ReadStreamsInfo) params += QStringLiteral(" -show_streams");
    if (ReadChapters) params += QStringLiteral(" -show_chapters");
    params += QStringLiteral(" -print_format ini -i ") + QuoteArgAlways(fileName);
    // A file with many streams may take ffprobe long; only one that stops working is ended.
    const bool watch =
        ForceTerminate_ReadFormat || ForceTerminate_ReadStreams || ForceTerminate_ReadChapters;
    const QString text = RunQuery(ffprobeExe, params, watch ? StallLimitMs : 0);
    if (ReadFormatInfo) FFormat.ParseIniString(text);
    if (ReadStreamsInfo) FStreams.ParseIniString(text);
    if (ReadChapters) FChapters.ParseIniString(text);
    return true;
}

QString TFFProbe::AsText(const QString& sep) const {
    QString text = FFormat.AsText(sep) + CrLf + FStreams.AsText(sep);
    if (!FChapters.Items().empty()) text += CrLf + FChapters.AsText(sep);
    return text;
}

void TerminateFFprobeProcesses() {
    QMutexLocker lock(&slotMutex);
    if (processSlot) processSlot->Terminate();
}
