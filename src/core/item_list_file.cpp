#include "core/item_list_file.h"

#include "core/format_utils.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

void LoadListFile(const QString& fileName, QVector<TListFileRec>& items, bool folders) {
    if (!FileExists(fileName)) return;
    const TIniFile ini(fileName);
    for (const QString& section : ini.ReadSections()) {
        TListFileRec item;
        item.Active = ini.ReadBool(section, QStringLiteral("Active"), false);
        QString value = ini.ReadString(section, QStringLiteral("Value"), QString());
        if (value.startsWith(u'[') && value.endsWith(u']')) value = value.mid(1, value.size() - 2);
        item.ItemValue = folders ? NormalizeDirName(value) : value;
        items.append(item);
    }
}

bool SaveListFile(const QString& fileName, const QVector<TListFileRec>& items, bool encodingLine,
                  const QString& comment, bool folders) {
    QStringList lines;
    if (encodingLine) lines << QStringLiteral(";Encoding: UTF-8");
    if (!comment.isEmpty())
        for (const QString& line : SplitTextLines(comment))
            lines << u';' + line;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString value = folders ? NormalizeDirName(items[i].ItemValue) : items[i].ItemValue;
        lines << QStringLiteral("[Item_%1]").arg(i + 1, 2, 10, QChar(u'0'))
              << (items[i].Active ? QStringLiteral("Active=1") : QStringLiteral("Active=0"))
              << QStringLiteral("Value=[") + value + u']' << QString();
    }
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return WriteFileAtomic(fileName, EncodeText(JoinLinesCrLf(lines), TTextEncoding::Utf8Bom));
}
