#pragma once

// Item list files: a UTF-8 INI file with one section per item, each with an
// "Active" flag and a bracketed "Value" (the output-directory list).

#include "core/types.h"

#include <QString>
#include <QVector>

// Appends the file's items; nothing when it does not exist. Folder values are normalised.
void LoadListFile(const QString& fileName, QVector<TListFileRec>& items, bool folders);
bool SaveListFile(const QString& fileName, const QVector<TListFileRec>& items, bool encodingLine,
                  const QString& comment, bool folders);
