#pragma once

// What watch folders have done with files, by file identity (device and inode,
// which a rename keeps), with the size and time the file had then. Kept in a
// file that only ever grows by whole lines, so that a restart converts nothing
// twice and watchers of other folders may share it.

#include "core/result.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QString>

#include <cstdint>
#include <optional>

struct TWatchedFile {
    std::uint64_t Device = 0, Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    bool Valid = false;
    bool operator==(const TWatchedFile&) const = default;
};

// The file as stat() sees it now; Valid false when it is not a regular file.
TWatchedFile StatWatched(const QString& path);

// A name downloaders and copy tools give a file while they write it, a hidden
// file, or one with such a file beside it (Firefox's "x.mkv" with "x.mkv.part").
bool IsBeingWritten(const QString& path);

enum class TWatchOutcome {
    Done,    // converted, every row checked
    Failed,  // tried; tried again only when it changes
    Known,   // there when a new-only watcher started: left alone, never converted
    Started, // a conversion began; one that never ended is taken again
    Output,  // written by a watcher for a source
};

struct TWatchRecord {
    TWatchOutcome Outcome = TWatchOutcome::Done;
    TWatchedFile File;
    QString Path;
    QString Source; // for an output, the source it was made from
    bool operator==(const TWatchRecord&) const = default;
};

// One line of the state file, and back; nullopt for a line that is not one.
QByteArray WatchRecordLine(const TWatchRecord& record);
std::optional<TWatchRecord> ParseWatchRecord(QByteArray line);

class TWatchState {
  public:
    explicit TWatchState(QString fileName) : file(std::move(fileName)) {}
    // A missing file is an empty state. Fails when it cannot be read, or holds
    // nothing but damaged lines. Damaged lines among good ones are passed over: a
    // copy of the file is kept aside (".bad"), and the warning it gives says so
    // (empty when every line was good).
    TResult<QString> Load();
    // Converted, failed, known or written by a watcher, and unchanged since:
    // nothing to do for it.
    bool Settled(const TWatchedFile& f) const;
    // Its last record is a start: a conversion of it was cut short.
    bool CutShort(const TWatchedFile& f) const;
    TResult<> Record(const TWatchedFile& f, TWatchOutcome outcome, const QString& path);
    TResult<> RecordOutput(const TWatchedFile& f, const QString& output, const QString& source);
    // The source a watcher made this output from; empty when none did.
    QString MadeFrom(const QString& output) const;
    int Count() const { return int(entries.size()); }
    const QString& FileName() const { return file; }

  private:
    void Apply(const TWatchRecord& r);
    TResult<> Append(const TWatchRecord& r);

    QString file;
    QHash<QPair<quint64, quint64>, TWatchRecord> entries;
    mutable QMutex outputsMutex;     // read by the engine's threads while it names files
    QHash<QString, QString> outputs; // output path -> source path
};
