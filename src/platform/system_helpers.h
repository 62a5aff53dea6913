#pragma once

// File-system and desktop services of the operating system that the rest of the
// program uses: file search, sizes, deletion, well-known folders, CRC-32,
// the desktop launcher and powering off.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QProcess;

// How file and folder names compare here: "/data/Video" and "/data/video" are
// two folders on Linux.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif

// Called with a running count of the directory entries examined; returning false
// stops the search, which then gives nothing.
using TFindProgress = std::function<bool(int count)>;

// Appends the full paths of the files matching mask ("*.mkv", "*" ...; without
// regard to case) in dir and down to depth levels of subdirectories (0 = dir only).
// Directories are visited breadth-first, each real folder once however many links
// lead to it (a folder's own name before a link's), and listed in sorted order,
// each one's files sorted by name.
void FindFiles(const QString& mask, const QString& dir, QStringList& results, int depth,
               bool acceptLinkedDirs = true, bool acceptLinkedFiles = true,
               const TFindProgress& onProgress = {});

// A name read from the system whose bytes were not UTF-8: the text it was decoded
// to stands for no file, so the file cannot be opened by it.
bool NameLostInDecoding(const QString& path);
// The regular files in dir whose names are not UTF-8, by the text their names
// decode to (which NameLostInDecoding knows): Qt's folder listing passes over them.
QStringList UndecodableFiles(const QString& dir);

// Moves a file, replacing what stands at to: a rename, or on another file system
// a copy under a temporary name that takes its name only when whole, the source
// removed only after that. False with the system's reason, nothing half done.
bool MoveFileWhole(const QString& from, const QString& to, QString* error);

// 0 for a missing file and for anything that is not a regular file (pipes, devices).
std::int64_t GetFileSizeSafe(const QString& fileName);
// Deletes the file, clearing its read-only state when needed; true when it is gone.
bool DeleteFileForce(const QString& fileName);
bool IsDirectory(const QString& path);
// A regular file (through links): not a folder, pipe, socket or device.
bool IsRegularFile(const QString& path);

// What a name stands for on its file system: two names are the same file when
// device and inode agree (hard links, symbolic links, "..").
struct TFileId {
    std::uint64_t Device = 0, Inode = 0;
    bool Valid = false;
    bool operator==(const TFileId&) const = default;
};
TFileId GetFileId(const QString& path);

bool FileExists(const QString& fileName);
bool DirectoryExists(const QString& path);

// Makes the C library's character type UTF-8 when the environment's is not (the
// C locale of cron, systemd and ssh), so that libraries that convert file names
// through it can open any name. Call after the Qt application object exists.
void EnsureUtf8CType();

QString GetAppDir();
QString GetAppExeName();
QString GetTempDir(const QString& defaultDir = QString());

enum class TShellFolder { Desktop, Videos, Documents, Home, Applications };
QString GetShellFolderPath(TShellFolder folder, const QString& defaultDir = QString());
QString GetDesktopDir();

// A folder name without its trailing separators, nor a trailing "." that stands
// for the folder itself: "/video/." is "/video" (and the root "/" is empty).
QString NormalizeDirName(const QString& dir);

// Standard CRC-32 of the whole file; throws TSystemError when it cannot be opened.
std::uint32_t GetFileCRC32(const QString& fileName);

// Launchers: freedesktop desktop entries ("corvane.desktop") on the desktop or in
// the user's applications menu.
QString ShortcutFileName(TShellFolder folder, const QString& linkName);
bool ShortcutExists(TShellFolder folder, const QString& linkName);
// The entry's text: Type, Name, Comment, Exec with the absolute path, Icon and
// the categories of a video program.
QString DesktopEntryText(const QString& targetPath, const QString& name, const QString& comment,
                         const QString& icon);
// Writes the entry with the run bit set (desktops launch only such entries);
// false, with the system's message in error, when it cannot be written.
bool CreateShortcut(const QString& targetPath, TShellFolder folder, const QString& linkName,
                    const QString& displayName, const QString& description, const QString& icon,
                    QString* error = nullptr);

// Asks the system to power off. Tests replace the handler so nothing is ever
// switched off; SetPowerOffHandler returns the previous one.
using TPowerOffHandler = std::function<bool()>;
TPowerOffHandler SetPowerOffHandler(TPowerOffHandler handler);
bool PowerOffSystem();

// The child started by the process is killed when this process ends, however it
// ends (kill -9 included), so that no ffmpeg goes on writing for nobody. Call
// before start(); the thread that starts it must live until it has ended.
void EndWithParent(QProcess& process);

// Gives the target the access and modification times of the source (creation
// times cannot be set here). False when either file cannot be reached.
bool CopyFileTimes(const QString& source, const QString& target);
