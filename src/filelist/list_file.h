#pragma once

// List files (".lst"): one full file path per line, nothing else.

#include "filelist/file_list.h"

#include <QString>
#include <QStringList>

// The names a list file holds, in order; throws TSystemError when it cannot be read.
QStringList ReadFileList(const QString& lstFile);
// The names of a list file's text.
QStringList FileListNames(const QString& text);
// How many of the names are no longer there.
int CountMissingFiles(const QStringList& names);
// Adds the listed files as checked rows; returns how many were added.
int LoadFileList(const QString& lstFile, TFileList& list, const TAddOptions& options);
// Every row's file, chapter rows included (a load drops the repeats); throws
// TSystemError when the file cannot be written.
void SaveFileList(const QString& lstFile, const TFileList& list);
