#pragma once

// Item list files: a UTF-8 INI file with one section per item, each with an
// "Active" flag and a bracketed "Value" (the output-directory list).

#include "core/app_types.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Appends the file's items; nothing when it does not exist. Folder values are
// normalised; items without a value are dropped; a missing "Active" is active.
void LoadListFile(const QString& fileName, QVector<TListFileRec>& items, bool folders);
// comment, when given, follows a ";" as it is: "\r\nList\r\n;" gives three comment lines.
// False, with the error naming the file, when it cannot be written.
bool SaveListFile(const QString& fileName, const QVector<TListFileRec>& items, bool encodingLine,
                  const QString& comment, bool folders, QString* error = nullptr);
// The same two on text in memory.
class TIniFile;
void ReadListItems(const TIniFile& ini, QVector<TListFileRec>& items, bool folders);
QString ListFileText(const QVector<TListFileRec>& items, bool encodingLine, const QString& comment,
                     bool folders);
// Of equal values (trimmed, with a trailing separator, case ignored when asked)
// the last one stays, in its place. Lists above 1000 items are left alone.
void RemoveDuplicateItems(QVector<TListFileRec>& items, bool ignoreCase);
// The values of the active items, in order.
QStringList ActiveValues(const QVector<TListFileRec>& items);
