/*
 * File-system and desktop helpers built on Qt and POSIX calls. They cover a breadth-first file
 * search that reads each real folder once, moving and deleting files, file identities, locale
 * setup, standard folders, desktop launchers, CRC-32 checksums, a replaceable power-off action and
 * tying a child process to this one. ReadFolder also adds, through UndecodableFiles, regular files
 * whose names are not valid UTF-8, so that callers can spot them with NameLostInDecoding. Failures
 * come back through return values, except in GetFileCRC32, which throws TSystemError.
 */
#include "platform/system_helpers.h"

#include "platform/system_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include <clocale>

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one reading of a folder gives: its sub-folders and its matching files.
struct TFolderEntries {
    // Dirs holds the real folders in name order followed by the linked ones; Files holds the
    // matching files in name order.
    QStringList Dirs, Files;
};

// counter and stopped are shared with FindFiles. Each folder entry raises counter and asks
// onProgress, and a false answer sets stopped, which ends this reading and then the whole search.
TFolderEntries ReadFolder(const QString& dir, const QRegularExpression& mask, bool acceptLinkedDirs,
                          bool acceptLinkedFiles, int& counter, const TFindProgress& onProgress,
                          bool& stopped) {
    TFolderEntries entries;
    QStringList linkedDirs;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (!stopped && it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const bool link = info.isSymLink();
        if (info.isDir()) {
            if (!link)
                entries.Dirs << path;
            else if (acceptLinkedDirs)
                linkedDirs << path;
            if (onProgress && !onProgress(++counter)) stopped = true;
        } else if ((!link || acceptLinkedFiles) && mask.match(info.fileName()).hasMatch()) {
            entries.Files << path;
        }
    }
    // Listed too, so that whoever reads the list can say why they cannot be converted.
    for (const QString& path : UndecodableFiles(dir))
        if (mask.match(QFileInfo(path).fileName()).hasMatch()) entries.Files << path;
    // A folder reached both directly and through a link is taken by its own name.
    const auto byName = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    std::sort(entries.Dirs.begin(), entries.Dirs.end(), byName);
    std::sort(linkedDirs.begin(), linkedDirs.end(), byName);
    std::sort(entries.Files.begin(), entries.Files.end(), byName);
    // Links come after all real folders because FindFiles marks folders as visited in list order.
    entries.Dirs += linkedDirs;
    return entries;
}

} // namespace

// A path from UndecodableFiles carries replacement characters, and once encoded back it no longer
// names an entry. lstat keeps a dangling link from counting as lost.
bool NameLostInDecoding(const QString& path) {
    struct stat st {};
    return path.contains(QChar::ReplacementCharacter) &&
           ::lstat(QFile::encodeName(path).constData(), &st) != 0;
}

// Reads the raw names with readdir and keeps only the regular files whose bytes fail UTF-8
// decoding. The returned path shows replacement characters, so it can be displayed but not opened.
// fstatat follows links, so a link to a regular file is kept too.
QStringList UndecodableFiles(const QString& dir) {
    QStringList files;
    const QByteArray encoded = QFile::encodeName(dir);
    DIR* d = ::opendir(encoded.constData());
    if (!d) return files;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(name);
        if (!utf8.hasError()) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            files << dir + u'/' + text;
    }
    ::closedir(d);
    return files;
}

// Appends to results and never clears it. depth counts levels below dir: 0 reads dir alone, and 1
// adds its direct sub-folders. When onProgress stops the search, results is left as it was.
void FindFiles(const QString& mask, const QString& dir, QStringList& results, int depth,
               bool acceptLinkedDirs, bool acceptLinkedFiles, const TFindProgress& onProgress) {
    // A trailing slash is dropped, except from "/" itself, so "/video/" and "/video" give the same
    // paths.
    const QString top = dir.size() > 1 && dir.endsWith(u'/') ? dir.left(dir.size() - 1) : dir;
    // "*.*", as old lists and profiles write it, means every file, a name without a dot too.
    const QRegularExpression pattern = QRegularExpression::fromWildcard(
        mask == u"*.*" ? QStringLiteral("*") : mask, Qt::CaseInsensitive);
    // Each real folder once, whatever leads to it: link loops end, and two links to
    // one folder give its files once. Each is read once, for its folders and files.
    QSet<QPair<quint64, quint64>> visited;
    const auto firstVisit = [&](const QString& folder) {
        const TFileId id = GetFileId(folder);
        // A folder whose identity cannot be read is always visited, since nothing can match it.
        if (!id.Valid) return true;
        const qsizetype before = visited.size();
        visited.insert({id.Device, id.Inode});
        return visited.size() != before;
    };
    QList<std::pair<QString, QStringList>> found; // folder, its files
    QStringList level;
    if (firstVisit(top)) level << top;
    int counter = 0;
    bool stopped = false;
    for (int d = 0; d <= depth && !stopped && !level.isEmpty(); ++d) {
        QStringList next;
        for (const QString& folder : std::as_const(level)) {
            // onProgress is asked once for each folder about to be read and once for each
            // sub-folder ReadFolder meets, with one shared counter.
            if (onProgress && !onProgress(++counter)) stopped = true;
            if (stopped) break;
            TFolderEntries entries = ReadFolder(folder, pattern, acceptLinkedDirs,
                                                acceptLinkedFiles, counter, onProgress, stopped);
            found.append({folder, std::move(entries.Files)});
            if (d < depth)
                for (const QString& sub : std::as_const(entries.Dirs))
                    if (firstVisit(sub)) next << sub;
        }
        level = next;
    }
    if (stopped) return;
    // Folder name order replaces breadth-first order. For example, the files of "/v/a" come before
    // those of "/v/a/x", which come before those of "/v/b".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [folder, files] : std::as_const(found))
        results += files;
}

// rename works only within one file system. When it fails, the file is copied in 1 MiB chunks
// through QSaveFile, which replaces the target only on a successful commit, and the source is
// removed last. error must point to a string.
bool MoveFileWhole(const QString& from, const QString& to, QString* error) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    QSaveFile copy(to);
    if (!copy.open(QIODevice::WriteOnly)) {
        *error = copy.errorString();
        return false;
    }
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty())
        if (copy.write(chunk) != chunk.size()) break;
    if (source.error() != QFileDevice::NoError || copy.error() != QFileDevice::NoError) {
        *error = source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString();
        // The temporary file is discarded, and the target is left as it was.
        copy.cancelWriting();
        return false;
    }
    if (!copy.commit()) {
        *error = copy.errorString();
        return false;
    }
    // When the source cannot be removed, the full copy stays at the target and false is returned,
    // so the file exists in both places.
    if (!source.remove()) {
        *error = source.errorString();
        return false;
    }
    return true;
}

std::int64_t GetFileSizeSafe(const QString& fileName) {
    const QFileInfo info(fileName);
    // The directory entry knows the size even of an unreadable file. Named pipes
    // and devices count as empty: opening one would block or read without end.
    return info.isFile() ? info.size() : 0;
}

bool DeleteFileForce(const QString& fileName) {
    if (QFile::remove(fileName)) return !QFileInfo::exists(fileName);
    // A read-only file may refuse; a file that still resists keeps the rights it had.
    const QFile::Permissions before = QFile::permissions(fileName);
    const bool widened =
        QFile::setPermissions(fileName, before | QFile::WriteOwner | QFile::ReadOwner);
    QFile::remove(fileName);
    // isSymLink catches a dangling link left behind, which exists alone would report as gone.
    const bool gone = !QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink();
    if (!gone && widened) QFile::setPermissions(fileName, before);
    return gone;
}

bool IsDirectory(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// stat follows links, so a link to a regular file counts and a dangling link does not.
bool IsRegularFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

// stat follows links, so these are the device and inode of the final target, and two paths to one
// folder give equal ids. An empty path or a failed stat returns {}.
TFileId GetFileId(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

// Anything present that is not a folder counts, including devices and pipes. exists follows links,
// so a dangling link does not count.
bool FileExists(const QString& fileName) {
    if (fileName.isEmpty()) return false;
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& path) {
    return IsDirectory(path);
}

// Only LC_CTYPE changes, and only when the current codeset is not UTF-8. Both spellings of the
// locale name are tried; if neither exists, the locale stays as it was.
void EnsureUtf8CType() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

QString GetAppExeName() {
    return QCoreApplication::applicationFilePath();
}

QString GetAppDir() {
    return NormalizeDirName(QCoreApplication::applicationDirPath());
}

QString GetTempDir(const QString& defaultDir) {
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? defaultDir : temp;
}

// Home is the fallback for any value the switch does not name. An empty writable location gives
// defaultDir as passed, without normalising.
QString GetShellFolderPath(TShellFolder folder, const QString& defaultDir) {
    QStandardPaths::StandardLocation location = QStandardPaths::HomeLocation;
    switch (folder) {
    case TShellFolder::Desktop:
        location = QStandardPaths::DesktopLocation;
        break;
    case TShellFolder::Videos:
        location = QStandardPaths::MoviesLocation;
        break;
    case TShellFolder::Documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    case TShellFolder::Home:
        location = QStandardPaths::HomeLocation;
        break;
    case TShellFolder::Applications:
        location = QStandardPaths::ApplicationsLocation;
        break;
    }
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? defaultDir : NormalizeDirName(path);
}

QString NormalizeDirName(const QString& dir) {
    QString result = dir;
#ifdef Q_OS_WIN
    // Windows drops trailing dots from names itself, so "C:\Video." is "C:\Video".
    if (result.endsWith(u'.')) result.chop(1);
    if (result.endsWith(u'\\') || result.endsWith(u'/')) result.chop(1);
#else
    // Elsewhere "Video." is a name of its own: only a "." that stands for the
    // directory itself ("/video/.") is dropped, and every trailing separator, so
    // that normalising twice changes nothing ("/video//." is "/video").
    while (result == u"." || result.endsWith(u"/.") || result.endsWith(u'/'))
        result.chop(1);
#endif
    return result;
}

QString GetDesktopDir() {
    return GetShellFolderPath(TShellFolder::Desktop);
}

// zlib's CRC-32, read in 100 KiB blocks; an empty file gives 0. An open or read failure throws
// TSystemError with the file name and Qt's message.
std::uint32_t GetFileCRC32(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TSystemError(fileName + QStringLiteral(": ") + file.errorString());
    constexpr qint64 BlockSize = 102400;
    QByteArray block(BlockSize, Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const qint64 n = file.read(block.data(), BlockSize);
        if (n < 0) throw TSystemError(fileName + QStringLiteral(": ") + file.errorString());
        if (n == 0) break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.constData()), static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

// An empty folder path gives an empty name, which ShortcutExists and CreateShortcut both treat as
// having no folder.
QString ShortcutFileName(TShellFolder folder, const QString& linkName) {
    const QString dir = GetShellFolderPath(folder);
    return dir.isEmpty() ? QString() : dir + u'/' + linkName;
}

bool ShortcutExists(TShellFolder folder, const QString& linkName) {
    const QString file = ShortcutFileName(folder, linkName);
    return !file.isEmpty() && QFileInfo::exists(file);
}

static QString DesktopEntryValue(const QString& text) {
    // Escapes of the desktop entry format; a value is a single line.
    QString value = text;
    // The backslash is doubled first, so the backslashes that the later replacements add are not
    // doubled again. For example, a line break becomes \n.
    value.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\t', QStringLiteral("\\t"));
    return value;
}

static QString DesktopExecArgument(const QString& path) {
    // Exec quoting: double quotes around the path, with ", `, $ and \ escaped,
    // then the general backslash escape of the desktop entry format.
    QString quoted;
    // For example, /opt/a"b becomes "/opt/a\"b" here and "/opt/a\\"b" after the general escape. A
    // reader of the file undoes the two steps in reverse order.
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    return DesktopEntryValue(u'"' + quoted + u'"');
}

QString DesktopEntryText(const QString& targetPath, const QString& name, const QString& comment,
                         const QString& icon) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopEntryValue(name) + u'\n';
    if (!comment.isEmpty()) text += QStringLiteral("Comment=") + DesktopEntryValue(comment) + u'\n';
    // Files given by the file manager arrive as arguments.
    text += QStringLiteral("Exec=") + DesktopExecArgument(targetPath) + QStringLiteral(" %F\n");
    if (!icon.isEmpty()) text += QStringLiteral("Icon=") + DesktopEntryValue(icon) + u'\n';
    text += QStringLiteral("Terminal=false\nCategories=AudioVideo;Video;\n");
    return text;
}

bool CreateShortcut(const QString& targetPath, TShellFolder folder, const QString& linkName,
                    const QString& displayName, const QString& description, const QString& icon,
                    QString* error) {
    const QString fileName = ShortcutFileName(folder, linkName);
    // mkpath creates the folder and any missing parents. On failure, the message names the link,
    // not the path.
    if (fileName.isEmpty() || !QDir().mkpath(QFileInfo(fileName).absolutePath())) {
        if (error) *error = QStringLiteral("No folder for \"") + linkName + u'"';
        return false;
    }
    const QByteArray text = DesktopEntryText(targetPath, displayName, description, icon).toUtf8();
    // Whole or not at all: a launcher half written would be a broken menu entry.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("\"") + fileName + QStringLiteral("\": ") + file.errorString();
        return false;
    }
    // The owner's execute rights are added to the rights the new file was created with.
    QFile::setPermissions(fileName,
                          QFile::permissions(fileName) | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

namespace {

QMutex powerOffMutex;

bool SystemPowerOff() {
    // Returns true only when systemctl starts and exits with code 0.
    return QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}) == 0;
}

TPowerOffHandler& PowerOffHandler() {
    static TPowerOffHandler handler = SystemPowerOff;
    return handler;
}

} // namespace

// Returns the handler it replaces, so the caller can put it back.
TPowerOffHandler SetPowerOffHandler(TPowerOffHandler handler) {
    QMutexLocker lock(&powerOffMutex);
    TPowerOffHandler previous = PowerOffHandler();
    PowerOffHandler() = std::move(handler);
    return previous;
}

bool PowerOffSystem() {
    TPowerOffHandler handler;
    {
        QMutexLocker lock(&powerOffMutex);
        handler = PowerOffHandler();
    }
    // The handler is copied under the lock and called outside it. A slow handler therefore does
    // not hold the mutex, and a handler that calls SetPowerOffHandler does not deadlock. An empty
    // handler gives false.
    return handler ? handler() : false;
}

bool CopyFileTimes(const QString& source, const QString& target) {
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0) return false;
    // The access and modification times are copied with nanoseconds. Flags 0 make utimensat follow
    // a link at the target, as stat does at the source.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
}

void EndWithParent(QProcess& process) {
    const pid_t parent = ::getpid();
    // The modifier runs in the child between fork and exec. PR_SET_PDEATHSIG asks the kernel to
    // send the child SIGKILL when its parent dies.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have gone between the fork and the line above.
        if (::getppid() != parent) ::_exit(127);
    });
}
