#include "convert/watch_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

TWatchedFile StatWatched(const QString& path) {
    struct stat st {};
    TWatchedFile f;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return f;
    f.Device = st.st_dev;
    f.Inode = st.st_ino;
    f.Size = st.st_size;
    f.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.Valid = true;
    return f;
}

bool IsBeingWritten(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(u'.')) return true;
    static const char* const writing[] = {".part",    ".crdownload", ".!qb",    ".!ut",  ".tmp",
                                          ".partial", ".download",   ".filepart", ".aria2"};
    for (const char* suffix : writing)
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
    for (const char* sidecar : {".part", ".crdownload", ".aria2"})
        if (QFileInfo::exists(path + QLatin1String(sidecar))) return true;
    return false;
}

bool TWatchState::Load(QString* error) {
    entries.clear();
    QFile in(file);
    if (!in.exists()) return true;
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("\"%1\": %2").arg(file, in.errorString());
        return false;
    }
    // "D|F device inode size modified path", later lines over earlier ones.
    while (!in.atEnd()) {
        const QList<QByteArray> f = in.readLine().trimmed().split(' ');
        if (f.size() < 5 || (f[0] != "D" && f[0] != "F")) continue;
        TEntry e;
        e.Outcome = f[0] == "D" ? TWatchOutcome::Done : TWatchOutcome::Failed;
        e.File = {f[1].toULongLong(), f[2].toULongLong(), f[3].toLongLong(), f[4].toLongLong(), true};
        entries.insert({e.File.Device, e.File.Inode}, e);
    }
    return true;
}

bool TWatchState::Settled(const TWatchedFile& f) const {
    const auto it = entries.constFind({f.Device, f.Inode});
    return it != entries.constEnd() && it->File == f;
}

bool TWatchState::Record(const TWatchedFile& f, TWatchOutcome outcome, const QString& path,
                         QString* error) {
    entries.insert({f.Device, f.Inode}, {f, outcome});
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // Whole lines appended at once: another watcher may write to the same file.
    const QByteArray line = QByteArray(outcome == TWatchOutcome::Done ? "D " : "F ") +
                            QByteArray::number(f.Device) + ' ' + QByteArray::number(f.Inode) + ' ' +
                            QByteArray::number(f.Size) + ' ' + QByteArray::number(f.ModifiedNs) + ' ' +
                            QFile::encodeName(path).toPercentEncoding("/") + '\n';
    if (out.open(QIODevice::WriteOnly | QIODevice::Append) && out.write(line) == line.size() && out.flush())
        return true;
    if (error) *error = QStringLiteral("\"%1\": %2").arg(file, out.errorString());
    return false;
}
