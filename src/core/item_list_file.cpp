/*
 * Reads and writes item lists stored as INI text, one section per item with an Active flag and a
 * Value wrapped in brackets. Reading goes through TIniFile by section position. Writing builds the
 * whole text anew and saves it as UTF-8 with a BOM, so no other content of an old file is kept.
 * RemoveDuplicateItems and ActiveValues work only on the list in memory.
 */
#include "core/item_list_file.h"

#include "core/format_utils.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

void LoadListFile(const QString& fileName, QVector<TListFileRec>& items, bool folders) {
    if (!FileExists(fileName)) return;
    ReadListItems(TIniFile(fileName), items, folders);
}

void ReadListItems(const TIniFile& ini, QVector<TListFileRec>& items, bool folders) {
    const QStringList sections = ini.ReadSections();
    // Every section counts, also one whose name another one has too.
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i].trimmed().isEmpty()) continue;
        // Reading by position keeps items whose section names repeat. One leading '[' and one
        // trailing ']' are stripped from the value.
        QString value = ini.ReadStringAt(i, QStringLiteral("Value"), QString());
        if (value.startsWith(u'[')) value.remove(0, 1);
        if (value.endsWith(u']')) value.chop(1);
        if (folders && value != u"/") value = NormalizeDirName(value);
        if (value.isEmpty()) continue;
        // A missing Active key reads as 1, so the item counts as active.
        items.append(
            {StrToIntDef(ini.ReadStringAt(i, QStringLiteral("Active"), QString()), 1) != 0, value});
    }
}

bool SaveListFile(const QString& fileName, const QVector<TListFileRec>& items, bool encodingLine,
                  const QString& comment, bool folders, QString* error) {
    return WriteFileAtomic(
        fileName,
        EncodeText(ListFileText(items, encodingLine, comment, folders), TTextEncoding::Utf8Bom),
        error);
}

QString ListFileText(const QVector<TListFileRec>& items, bool encodingLine, const QString& comment,
                     bool folders) {
    QStringList lines;
    if (encodingLine) lines << QStringLiteral(";Encoding: UTF-8");
    if (!comment.isEmpty()) lines << SplitTextLines(u';' + comment);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items[i].ItemValue;
        // The root folder stays "/"; other folders lose a trailing separator.
        const QString value = folders && item != u"/" ? NormalizeDirName(item) : item;
        // Sections are numbered from 1 with at least two digits (Item_01, Item_02, and so on up to
        // Item_100), and each item is followed by a blank line.
        lines << QStringLiteral("[Item_%1]").arg(i + 1, 2, 10, QChar(u'0'))
              << (items[i].Active ? QStringLiteral("Active=1") : QStringLiteral("Active=0"))
              << QStringLiteral("Value=[") + value + u']' << QString();
    }
    return JoinLinesCrLf(lines);
}

void RemoveDuplicateItems(QVector<TListFileRec>& items, bool ignoreCase) {
    if (items.isEmpty() || items.size() > 1000) return;
    const auto key = [ignoreCase](const QString& value) {
        QString k = value.trimmed();
        // The trailing separator makes "C:/x" and "C:/x/" the same entry.
        if (!k.endsWith(u'/')) k += u'/';
        return ignoreCase ? k.toUpper() : k;
    };
    QSet<QString> seen;
    QVector<TListFileRec> kept;
    // From the end: the last of equal entries stays.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (!seen.contains(key(items[i].ItemValue))) {
            seen.insert(key(items[i].ItemValue));
            // Prepending while walking backward keeps the survivors in their original order: A, B,
            // a with case ignored gives B, a.
            kept.prepend(items[i]);
        }
    items = kept;
}

QStringList ActiveValues(const QVector<TListFileRec>& items) {
    QStringList values;
    for (const TListFileRec& item : items)
        if (item.Active) values << item.ItemValue;
    return values;
}
