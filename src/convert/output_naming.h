#pragma once

// Chooses the output path of one row: the folder, the extension, the chapter
// part of the name, cleaned names, and what to do when the output exists. The
// input file is never chosen as the output.

#include "core/types.h"

#include <QString>

// The output choices of the settings panel and the command line.
struct TOutputChoices {
    int OutDirMode = 0; // same as input, desktop, videos, documents, custom
    QString OutDir;     // the custom folder
    QString Ext;        // with its dot: ".mp4"
    int OutputExists = opRename;
    TRunParams RunParams;
};

// The row being named: its file and, for a chapter row, the chapter.
struct TOutputRow {
    QString Input;
    bool bChapter = false;
    int ChapterNo = 0;
    QString ChapterTitle;
};

struct TOutputName {
    QString Path;
    QString Status; // Done, Skipped, OK - Overwritten or OK - Renamed
    // Empty, "skip" for a skipped row, or a message that stops the batch.
    QString Error;
};

constexpr int MaxUniqueCounter = 100000;

TOutputName GetOutputFileName(const TOutputRow& row, const TOutputChoices& choices);

// The extension entry, ".mp4" or ".m4v", with or without its dot.
QString GetExt(int outputExtIndex, bool bIncludeDot);

// Cleans the name part of a path of characters file names cannot hold.
QString ProcessFileName(const QString& path);

// The path itself when free, else the first free "name_001.ext" ... "name_100000.ext";
// empty when every counter is taken.
QString GetUniqueFileName(const QString& path, const QString& separator = QStringLiteral("_"),
                          int digits = 3);

// The same file, whatever the spelling of the two paths.
bool IsSameFile(const QString& a, const QString& b);
