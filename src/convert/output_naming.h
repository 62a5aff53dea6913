#pragma once

// Chooses the output path of one row: the folder, the extension, the chapter
// part of the name, cleaned names, and what to do when the output exists. The
// input file is never chosen as the output.

#include "core/app_types.h"
#include "platform/system_helpers.h"

#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

// The output choices of the settings panel and the command line.
struct TOutputChoices {
    int OutDirMode = 0; // same as input, desktop, videos, documents, custom
    QString OutDir;     // the custom folder
    QString Ext;        // with its dot: ".mp4"
    int OutputExists = opRename;
    TRunParams RunParams;
    // For a caller that remembers what it wrote (a watcher, a job): the input an
    // existing output was made from, empty when it is not known to be one of its
    // own. Its own output of the same input is replaced whatever the policy; its
    // output of another input never is, not even under Overwrite.
    std::function<QString(const QString& output)> MadeFrom;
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
    QString Status;       // Done, Skipped, OK - Overwritten or OK - Renamed
    bool Skipped = false; // an output is there and the policy leaves it
    // Empty, or a message that stops the batch.
    QString Error;
    // The path names a file from before the batch that "Overwrite" may replace.
    bool ReplaceExisting = false;
};

constexpr int MaxUniqueCounter = 100000;

// The files one batch reads and the output names it has claimed, so that no
// output ever replaces an input or another output of the same batch, whatever
// the spelling of the paths. Safe from several threads: GetOutputFileName looks
// a name up and claims it under one lock.
class TBatchOutputs {
  public:
    void AddInput(const QString& path);
    // The name stands for an input of the batch, or for an output it claimed.
    bool IsTaken(const QString& path) const;
    // The output got its final name: later spellings of it count as taken too.
    void MarkWritten(const QString& path);
    // A row that wrote nothing gives its name back.
    void Release(const QString& path);

  private:
    friend TOutputName GetOutputFileName(const TOutputRow&, const TOutputChoices&, TBatchOutputs*);
    bool IsTakenLocked(const QString& path) const;
    static QPair<quint64, quint64> Key(const TFileId& id) { return {id.Device, id.Inode}; }

    mutable QMutex mutex;
    bool IsInputLocked(const QString& path) const;
    QSet<QPair<quint64, quint64>> files; // inputs and written outputs
    QSet<QPair<quint64, quint64>> inputs;
    QSet<QString> claimed;
};

// With a batch, the name is claimed for the row. A name the batch reads is
// never replaced: Skip skips the row, the other policies rename it (the status of
// Overwrite says why); a name the batch has claimed gets the rename counter.
TOutputName GetOutputFileName(const TOutputRow& row, const TOutputChoices& choices,
                              TBatchOutputs* batch = nullptr);

// The extension entry, ".mp4" or ".m4v", with or without its dot.
QString GetExt(int outputExtIndex, bool bIncludeDot);

// Cleans the name part of a path of characters file names cannot hold.
QString ProcessFileName(const QString& path);

// The path itself when free, else the first free "name_001.ext" ... "name_100000.ext";
// empty when every counter is taken.
QString GetUniqueFileName(const QString& path, const QString& separator = QStringLiteral("_"),
                          int digits = 3);
// The same, where taken() decides which names are not free.
QString GetUniqueFileName(const QString& path, const std::function<bool(const QString&)>& taken,
                          const QString& separator = QStringLiteral("_"), int digits = 3);

// The same file, whatever the spelling of the two paths.
bool IsSameFile(const QString& a, const QString& b);
