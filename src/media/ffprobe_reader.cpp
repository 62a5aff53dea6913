#include "media/ffprobe_reader.h"

#include "core/ini_file.h"
#include "core/text_file.h"
#include "platform/system_helpers.h"
#include "process/arg_split.h"
#include "process/console_runner.h"

#include <QMutex>

namespace {

constexpr int MaxItems = 201;

// One slot per query (format, streams, chapters): the runner of the ffprobe that
// is running for it, so that a hanging one can be ended.
enum TQuery { qFormat = 0, qStreams = 1, qChapters = 2 };
QMutex slotMutex;
TConsoleRunner* processSlots[3] = {nullptr, nullptr, nullptr};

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

QString RunQuery(TQuery query, const QString& ffprobeExe, const QString& params, int timeLimitMs) {
    TConsoleRunner runner;
    runner.SetTimeLimitMs(timeLimitMs);
    {
        QMutexLocker lock(&slotMutex);
        processSlots[query] = &runner;
    }
    const auto release = [&] {
        QMutexLocker lock(&slotMutex);
        if (processSlots[query] == &runner) processSlots[query] = nullptr;
    };
    QStringList lines;
    try {
        runner.Run(ffprobeExe, params, &lines, {}, QString());
    } catch (...) {
        release();
        throw;
    }
    release();
    return UnescapeFFprobeText(JoinLinesCrLf(lines));
}

} // namespace

QString UnescapeFFprobeText(const QString& text) {
    // ffprobe writes C:\new as C\:\\new; the order below reads its "\n" as a line
    // break first, as it always has.
    static const std::pair<QString, QString> steps[] = {
        {QStringLiteral("\\:"), QStringLiteral(":")},
        {QStringLiteral("\\'"), QStringLiteral("'")},
        {QStringLiteral("\\\""), QStringLiteral("\"")},
        {QStringLiteral("\\?"), QStringLiteral("?")},
        {QStringLiteral("\\="), QStringLiteral("=")},
        {QStringLiteral("\\#"), QStringLiteral("#")},
        {QStringLiteral("\\n"), CrLf},
        {QStringLiteral("\\r"), CrLf},
        {QStringLiteral("\\\\"), QStringLiteral("\\")},
    };
    QString result = text;
    for (const auto& [from, to] : steps)
        result.replace(from, to);
    return result;
}

TKeyValueList ReadIniPairs(const TIniFile& ini, const QString& section) {
    TKeyValueList pairs;
    for (const QString& line : ini.ReadSectionValues(section)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).trimmed();
        if (!key.isEmpty()) pairs.append({key, line.mid(eq + 1)});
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

TFFProbe::TFFProbe() {
    QMutexLocker lock(&slotMutex);
    for (TConsoleRunner*& slot : processSlots)
        slot = nullptr;
}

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

    const QString file = QuoteArgAlways(fileName);
    if (ReadFormatInfo)
        FFormat.ParseIniString(
            RunQuery(qFormat, ffprobeExe,
                     QStringLiteral("-hide_banner -show_format -print_format ini -i ") + file,
                     ForceTerminate_ReadFormat ? 1000 : 0));
    if (ReadStreamsInfo)
        FStreams.ParseIniString(
            RunQuery(qStreams, ffprobeExe,
                     QStringLiteral("-hide_banner -show_streams -print_format ini -i ") + file,
                     ForceTerminate_ReadStreams ? 1500 : 0));
    if (ReadChapters)
        FChapters.ParseIniString(
            RunQuery(qChapters, ffprobeExe,
                     QStringLiteral("-hide_banner -show_chapters -print_format ini -i ") + file,
                     ForceTerminate_ReadChapters ? 1000 : 0));
    return true;
}

QString TFFProbe::AsText(const QString& sep) const {
    QString text = FFormat.AsText(sep) + CrLf + FStreams.AsText(sep);
    if (!FChapters.Items().empty()) text += CrLf + FChapters.AsText(sep);
    return text;
}

void TerminateFFprobeProcesses() {
    QMutexLocker lock(&slotMutex);
    for (TConsoleRunner* runner : processSlots)
        if (runner) runner->Terminate();
}
