#pragma once

// What watch folders have converted or failed, by file identity (device and
// inode, which a rename keeps), with the size and time the file had then. Kept
// in a file that only ever grows by whole lines, so that a restart converts
// nothing twice and watchers of other folders may share it.

#include <QHash>
#include <QPair>
#include <QString>

#include <cstdint>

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

enum class TWatchOutcome { Done, Failed };

class TWatchState {
  public:
    explicit TWatchState(QString fileName) : file(std::move(fileName)) {}
    // A missing file is an empty state. False with the reason when it cannot be read.
    bool Load(QString* error = nullptr);
    // Converted, or failed, and unchanged since: nothing to do for it.
    bool Settled(const TWatchedFile& f) const;
    bool Record(const TWatchedFile& f, TWatchOutcome outcome, const QString& path,
                QString* error = nullptr);
    int Count() const { return int(entries.size()); }
    const QString& FileName() const { return file; }

  private:
    struct TEntry {
        TWatchedFile File;
        TWatchOutcome Outcome;
    };
    QString file;
    QHash<QPair<quint64, quint64>, TEntry> entries;
};
