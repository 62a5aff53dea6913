/*
 * Sends SIGKILL to this process's direct children whose executable resolves to the same canonical
 * path as appPath. It walks /proc, takes each numeric entry's parent id from its stat file, and
 * compares the entry's exe link with the target after canonicalizing both.
 */
#include "process/terminate_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

// The parent id from /proc/PID/stat: "pid (name) state ppid ..."; the name may
// hold blanks and brackets, so the fields are counted after its last ")".
pid_t ParentOf(const QString& pidDir) {
    QFile stat(pidDir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // "123 (a b) S 45 ..." is cut after ") " into "S", "45", ..., so field 1 is the parent id 45;
    // -1 never matches this process's id.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 1 ? static_cast<pid_t>(fields[1].toLongLong()) : -1;
}

} // namespace

bool TerminateApp(const QString& appPath) {
    QString path = appPath;
    if (!path.contains(u'/')) path = QStandardPaths::findExecutable(path);
    const QString target = QFileInfo(path).canonicalFilePath();
    // A name or path that cannot be found leaves target empty, and nothing is ended.
    if (target.isEmpty()) return false;

    bool terminated = false;
    const pid_t self = getpid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toLongLong(&numeric));
        if (!numeric || ParentOf(proc.filePath(entry)) != self) continue;
        const QString exe =
            QFileInfo(proc.filePath(entry) + QStringLiteral("/exe")).symLinkTarget();
        // Only a successful kill counts toward the result.
        if (QFileInfo(exe).canonicalFilePath() == target && ::kill(pid, SIGKILL) == 0)
            terminated = true;
    }
    return terminated;
}
