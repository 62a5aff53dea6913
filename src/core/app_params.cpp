/*
 * Fills the program's settings with defaults and finds the external tools it runs. InitAppParams
 * decides where shipped data and written files live, records the program folder and whether the
 * copy is portable, and presets each tool path below the tools folder. The Get*Exe functions and
 * LocateTools then resolve each tool in order: the configured path, the tools folder, version
 * files searched from the parent of the program folder (portable copies only), and finally the
 * executable search path or the library folders. One mutex covers the located fields, the recorded
 * program folder and the list of refused version files.
 */
#include "core/app_params.h"

#include "core/format_utils.h"
#include "core/ini_file.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// The global settings instance; InitAppParams fills whichever object it is given, this one
// included.
TAppParams AppParams;

const QString AppName = QStringLiteral("Corvane");
const QString AppId = QStringLiteral(CORVANE_APP_ID);
const QString AppVersion = QStringLiteral("1.2");
// No home page yet: nothing offers one.
const QString AppHomePage;
const QString AppReleaseDate = QStringLiteral("2026-12-12");
const QString AppFullName = QStringLiteral("Corvane 1.2  [64-bit]");
const QString SettingsFileName = QStringLiteral("Corvex.ini");

namespace {

#ifdef Q_OS_WIN
const QString ExeSuffix = QStringLiteral(".exe");
const QString MediaInfoLibName = QStringLiteral("MediaInfo.dll");
#else
// Off Windows, programs have no suffix, so the FFmpeg rows become "/FFmpeg64/ffmpeg" and "ffmpeg".
const QString ExeSuffix;
const QString MediaInfoLibName = QStringLiteral("libmediainfo.so.0");
#endif

constexpr TColor ColorPureBlue = 16711680;
constexpr TColor ColorPureRed = 255;
constexpr TColor ColorProgressDarkValue = 6831917;

// One row of the tool table. Field points at the TAppParams member that holds the tool's path, and
// Word names its version file (Word + ".ver") and must equal that file's "tool" key. Build must
// equal its "ver" key, and IsLibrary sends the last fallback to the library folders rather than
// the executable search path.
struct TToolInfo {
    QString TAppParams::*Field;
    QString SubPath; // below ToolsDir
    QString Word;
    QString Build;
    QString FileName; // next to the version file
    bool IsLibrary;
};

// The FFmpeg programs share a folder and a build string.
TToolInfo FFmpegProgram(QString TAppParams::*field, const QString& name) {
    return {field,
            QStringLiteral("/FFmpeg64/") + name + ExeSuffix,
            name,
            QStringLiteral("N-90707-g01170e9db0"),
            name + ExeSuffix,
            false};
}

// The enumerators index the table in Tool, so their order must follow the order of its rows.
enum TToolKind { tkFFmpeg, tkFFplay, tkFFprobe, tkMediaInfo };

const TToolInfo& Tool(TToolKind kind) {
    static const TToolInfo tools[] = {
        FFmpegProgram(&TAppParams::ffmpeg, QStringLiteral("ffmpeg")),
        FFmpegProgram(&TAppParams::ffplay, QStringLiteral("ffplay")),
        FFmpegProgram(&TAppParams::ffprobe, QStringLiteral("ffprobe")),
        {&TAppParams::MediaInfoDll, QStringLiteral("/MediaInfo64/") + MediaInfoLibName,
         QStringLiteral("MediaInfo"), QStringLiteral("18.05.0.0"), MediaInfoLibName, true},
    };
    // Indexed without a range check, so only the four enumerators are valid.
    return tools[kind];
}

// Shipped read-only data: below P, or in the share folder of an installed copy.
QString DataFolder(const QString& appDir, const QString& name) {
    // For appDir "/usr/bin" and "lang", "/usr/bin/lang" wins if it exists, else
    // "/usr/share/corvane/lang" if that exists. When neither exists, the local path is returned
    // anyway.
    const QString local = appDir + u'/' + name;
    if (IsDirectory(local)) return local;
    const QString shared = QDir::cleanPath(appDir + QStringLiteral("/../share/corvane/") + name);
    return IsDirectory(shared) ? shared : local;
}

QString SystemLibrary(const QString& name) {
    // Folders from LD_LIBRARY_PATH come first, in their order, then the architecture's multiarch
    // folders, then the generic ones. The first folder holding the file wins, and an empty result
    // means none did.
    QStringList dirs = qEnvironmentVariable("LD_LIBRARY_PATH").split(u':', Qt::SkipEmptyParts);
#if defined(__x86_64__)
    dirs << QStringLiteral("/usr/lib/x86_64-linux-gnu") << QStringLiteral("/lib/x86_64-linux-gnu");
#elif defined(__aarch64__)
    dirs << QStringLiteral("/usr/lib/aarch64-linux-gnu")
         << QStringLiteral("/lib/aarch64-linux-gnu");
#endif
    dirs << QStringLiteral("/usr/local/lib") << QStringLiteral("/usr/lib64")
         << QStringLiteral("/usr/lib");
    for (const QString& dir : dirs)
        if (FileExists(dir + u'/' + name)) return dir + u'/' + name;
    return QString();
}

// Guards programDir, portableCopy and untrustedVersionFiles. It is held across a whole LocateTool,
// so two threads never locate at once.
QMutex locateMutex;
QString programDir;       // P of the last InitAppParams
bool portableCopy = true; // version files are looked for

// The version files below the two search folders, each listed when first needed;
// one listing serves every tool located together.
struct TVersionFileScan {
    // The search root the listings belong to. Common is the listing of root/_common and Below that
    // of the root itself; nullopt means not listed yet.
    QString Root;
    std::optional<QStringList> Common, Below;
};

const QStringList& ListedVersionFiles(std::optional<QStringList>& list, const QString& startDir) {
    // A missing folder is cached as an empty listing, so the same scan does not look for it again.
    if (!list) {
        list.emplace();
        if (IsDirectory(startDir)) FindFiles(QStringLiteral("*.ver"), startDir, *list, 3);
    }
    return *list;
}

// Version files that named a tool in a folder others may write, for the tools
// information: such a tool is never run.
QStringList untrustedVersionFiles;

// As ssh's StrictModes: owned by this user or root, and writable by no one else.
bool SafelyOwned(const QString& path) {
    // stat follows links, so the owner and mode are those of the target. A path that cannot be
    // stat'ed counts as not owned safely.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return (st.st_uid == ::getuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The tool, its version file, and every folder from theirs up to the search root.
bool TrustedTool(const QString& versionFile, const QString& toolFile, const QString& root) {
    if (!SafelyOwned(versionFile) || !SafelyOwned(toolFile)) return false;
    // Walks up from the tool's folder, checking each folder. It stops after checking the root,
    // "/", or a folder that is not below the root; an empty root stands for "/".
    QString dir = QFileInfo(toolFile).absolutePath();
    const QString top = root.isEmpty() ? QStringLiteral("/") : root;
    for (;;) {
        if (!SafelyOwned(dir)) return false;
        if (dir == top || dir == QStringLiteral("/") || !dir.startsWith(top)) return true;
        dir = QFileInfo(dir).absolutePath();
    }
}

// The first version file of the candidates that names the tool decides.
QString MatchVersionFile(const QStringList& candidates, const QString& verFileName,
                         const QString& toolFileName, const QString& word, const QString& bits,
                         const QString& build, const QString& root) {
    // FindFiles gives the directories in sorted order, so the first hit wins.
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // Only files with the wanted name, such as "ffmpeg.ver" in any letter case, are read.
        // Their tool, bits and ver keys must all equal the wanted values after UpperTrim.
        if (info.fileName().compare(verFileName, Qt::CaseInsensitive) != 0) continue;
        TIniFile ini(candidate);
        if (!ini.SectionExists(QStringLiteral("MAIN"))) continue;
        if (UpperTrim(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("tool"), {})) != word ||
            UpperTrim(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("bits"), {})) != bits ||
            UpperTrim(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("ver"), {})) != build)
            continue;
        const QString toolFile = info.absolutePath() + u'/' + toolFileName;
        // A matching version file whose tool is not beside it ends the search with no result. An
        // untrusted one, below, instead lets the search go on to the next candidate.
        if (!FileExists(toolFile)) return QString();
        // A tool that others may have planted is passed over, and the search goes on.
        if (!TrustedTool(candidate, toolFile, root)) {
            if (!untrustedVersionFiles.contains(candidate)) untrustedVersionFiles << candidate;
            continue;
        }
        return toolFile;
    }
    return QString();
}

// The parent of the program folder; the program in "/" searches "/".
QString SearchRoot(const QString& baseDir) {
    // For "/home/u/apps/prog" the root is "/home/u/apps", the text before the last separator.
    QString root = NormalizeDirName(baseDir);
    const qsizetype cut = root.lastIndexOf(QDir::separator());
    if (cut >= 0) root = NormalizeDirName(root.left(cut));
    return root;
}

QString FindTool(TVersionFileScan& scan, const QString& toolWord, const QString& bits,
                 const QString& buildString) {
    const QString word = UpperTrim(toolWord);
    const TToolInfo* tool = nullptr;
    // The loop does not stop at a match; the four words differ, so at most one matches. A word
    // that names none of them gives an empty result.
    for (TToolKind kind : {tkFFmpeg, tkMediaInfo, tkFFplay, tkFFprobe})
        if (Tool(kind).Word.toUpper() == word) tool = &Tool(kind);
    if (!tool) return QString();
    const QString verFileName = tool->Word + QStringLiteral(".ver");
    const QString& root = scan.Root;
    // root/_common is searched first. The root's own listing is taken only when that search found
    // no file, and each listing is made at most once per scan.
    QString result = MatchVersionFile(
        ListedVersionFiles(scan.Common, root + QStringLiteral("/_common")), verFileName,
        tool->FileName, word, UpperTrim(bits), UpperTrim(buildString), root);
    if (!FileExists(result))
        result = MatchVersionFile(
            ListedVersionFiles(scan.Below, root.isEmpty() ? QStringLiteral("/") : root),
            verFileName, tool->FileName, word, UpperTrim(bits), UpperTrim(buildString), root);
    return result;
}

QString LocateTool(TAppParams& params, const TToolInfo& tool, TVersionFileScan* shared = nullptr) {
    QMutexLocker lock(&locateMutex);
    QString& field = params.*tool.Field;
    QString result;
    // A configured path is made absolute against the current folder before it is checked; an empty
    // one skips this step.
    const QString configured = field.isEmpty() ? QString() : QFileInfo(field).absoluteFilePath();
    if (FileExists(configured)) {
        result = configured;
    } else if (FileExists(params.ToolsDir + tool.SubPath)) {
        result = params.ToolsDir + tool.SubPath;
    } else if (portableCopy) {
        // Version files serve a portable copy; an installed program would search
        // its whole prefix for them.
        const QString root = SearchRoot(programDir.isEmpty() ? GetAppDir() : programDir);
        TVersionFileScan own;
        TVersionFileScan* scan = shared ? shared : &own;
        // A shared scan made for another root is reset, so the listings of one root never answer
        // for another.
        if (scan->Root != root) *scan = TVersionFileScan{root, {}, {}};
        result = FindTool(*scan, tool.Word, QStringLiteral("64"), tool.Build);
        // A name that no longer exists falls through to the system lookup below.
        if (!FileExists(result)) result.clear();
    }
    // Libraries are looked for in the library folders, and programs on the executable search path.
    // If that finds nothing too, the field ends up empty.
    if (result.isEmpty())
        result = tool.IsLibrary ? SystemLibrary(tool.FileName)
                                : QStandardPaths::findExecutable(tool.FileName);
    // Written only when it changes: other threads read the field.
    if (field != result) field = result;
    return result;
}

} // namespace

void InitAppParams(TAppParams& params) {
    const QString appDir = GetAppDir();
    TAppLocation location;
    location.AppDir = appDir;
    // Installed: in a folder the user cannot write (or root's /usr/bin), its data
    // in the share folder beside it and not in its own.
    const bool shared =
        IsDirectory(QDir::cleanPath(appDir + QStringLiteral("/../share/corvane"))) &&
        !IsDirectory(appDir + QStringLiteral("/lang"));
    // Portable needs a writable program folder and no shared layout. Only then do settings and
    // profiles go beside the program instead of into the config folder.
    location.Portable = QFileInfo(appDir).isWritable() && !shared;
    location.UserConfigDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/corvane");
    InitAppParams(params, location);
}

void InitAppParams(TAppParams& params, const TAppLocation& location) {
    // Every field starts from its default, so a second call leaves nothing of the first.
    params = TAppParams{};
    const QString& P = location.AppDir;
    {
        // Recorded under the lock because LocateTool reads both; later tool searches start from
        // this folder.
        QMutexLocker lock(&locateMutex);
        programDir = P;
        portableCopy = location.Portable;
    }
    // Files the program writes: beside it, or in the user's config folder.
    const QString W = location.Portable || location.UserConfigDir.isEmpty()
                          ? P
                          : NormalizeDirName(location.UserConfigDir);

    // Tools are always looked for below P, never below W. W falls back to P when no config folder
    // is given, even for an installed copy.
    params.ToolsDir = P + QStringLiteral("/tools");
    params.LangDir = DataFolder(P, QStringLiteral("lang"));
    params.DataDir = DataFolder(P, QStringLiteral("data"));
    params.StylesDir = DataFolder(P, QStringLiteral("styles"));
    params.HelpDir = DataFolder(P, QStringLiteral("help"));
    // Beside a portable copy, in the icon theme of an installed one.
    const QString installedIcon =
        QDir::cleanPath(P + QStringLiteral("/../share/icons/hicolor/scalable/apps/") + AppId +
                        QStringLiteral(".svg"));
    // An installed copy stores the icon's theme name, AppId, rather than a path. A copy with
    // neither icon gets an empty name.
    params.IconFile = FileExists(P + QStringLiteral("/corvane.svg"))
                          ? P + QStringLiteral("/corvane.svg")
                      : FileExists(installedIcon) ? AppId
                                                  : QString();
    // Preset paths below the tools folder; the Get*Exe functions and LocateTools replace them with
    // what LocateTool finds.
    params.ffmpeg = params.ToolsDir + Tool(tkFFmpeg).SubPath;
    params.ffplay = params.ToolsDir + Tool(tkFFplay).SubPath;
    params.ffprobe = params.ToolsDir + Tool(tkFFprobe).SubPath;
    params.MediaInfoDll = params.ToolsDir + Tool(tkMediaInfo).SubPath;
    // Files the program writes go under W, while shipped lists and help pages come from DataDir
    // and HelpDir under P.
    params.ListFile_Directories = W + QStringLiteral("/data/directories.ini");
    params.DirListFile = W + QStringLiteral("/directories.txt");
    // File dialogs first open where a user's videos are, never in the program's folder.
    const QString videos = GetShellFolderPath(TShellFolder::Videos);
    params.LastDir = DirectoryExists(videos) ? videos : GetShellFolderPath(TShellFolder::Home, P);
    params.LanguageIni.clear();
    params.IniName = W + u'/' + SettingsFileName;
    params.AudioBitratesTxt = params.DataDir + QStringLiteral("/audio_bitrates.txt");
    params.AudioBitratesHtml = params.HelpDir + QStringLiteral("/audio_bitrates.html");
    params.ResolutionTxt = params.DataDir + QStringLiteral("/resolutions.txt");
    params.RotateTxt = params.DataDir + QStringLiteral("/rotate.txt");
    params.ProfilesDir = W + QStringLiteral("/profiles");
    params.ShippedProfilesDir = DataFolder(P, QStringLiteral("profiles"));
    // __Last.ini lives in the user's profiles folder, not in the shipped one.
    params.LastProfileFile = params.ProfilesDir + QStringLiteral("/__Last.ini");
    params.ColorProgressDark = ColorProgressDarkValue;
    params.ColorProgressLight = ColorPureBlue;
    params.ColorOK = ColorPureBlue;
    params.ColorError = ColorPureRed;
    params.DragAcceptDirectories = true;
    params.RunParams = TRunParams{};
    params.RunParams.Overwrite = opRename;
    params.RunParams.bSaveHtml = true;
    params.AcceptAllMediaFiles = false;
    params.ProgressPercentRounding = 2;
    params.OpenFileAfterIconClick = true;
    params.StyleName = QStringLiteral("Windows");
    params.UpdateURL.clear();
    params.Portable = location.Portable;
    params.FileAnalysis = faFull;
    params.SplitChapters = true;
}

// Each call locates again and may rewrite the field. Unlike LocateTools, each call makes its own
// folder listings.
QString GetFFmpegExe(TAppParams& params) {
    return LocateTool(params, Tool(tkFFmpeg));
}
QString GetFFplayExe(TAppParams& params) {
    return LocateTool(params, Tool(tkFFplay));
}
QString GetFFprobeExe(TAppParams& params) {
    return LocateTool(params, Tool(tkFFprobe));
}
QString GetMediaInfoDll(TAppParams& params) {
    return LocateTool(params, Tool(tkMediaInfo));
}

QString FindToolByVersionFile(const QString& baseDir, const QString& toolWord, const QString& bits,
                              const QString& buildString) {
    // The root comes from baseDir rather than the recorded program folder, and the listings are
    // dropped after the call.
    QMutexLocker lock(&locateMutex);
    TVersionFileScan scan{SearchRoot(baseDir), {}, {}};
    return FindTool(scan, toolWord, bits, buildString);
}

void LocateTools(TAppParams& params) {
    // One scan is shared by all four calls, so each folder is listed at most once. LocateTool
    // resets it if the root changes between calls.
    TVersionFileScan scan;
    for (TToolKind kind : {tkFFmpeg, tkFFplay, tkFFprobe, tkMediaInfo})
        LocateTool(params, Tool(kind), &scan);
}

QStringList UntrustedVersionFiles() {
    QMutexLocker lock(&locateMutex);
    // A copy taken under the lock; the shown code only ever appends to the list.
    return untrustedVersionFiles;
}

QString HelpManualFile(const QString& helpDir, const QString& languageIni) {
    // For languageIni "lang/German.ini" the base name is "German", so "manual.German.html" is
    // tried before "manual.html". The result is empty when neither exists.
    const QString language = QFileInfo(languageIni).completeBaseName();
    const QString translated =
        helpDir + QStringLiteral("/manual.") + language + QStringLiteral(".html");
    if (!language.isEmpty() && FileExists(translated)) return translated;
    const QString english = helpDir + QStringLiteral("/manual.html");
    return FileExists(english) ? english : QString();
}

QString GetLogDirName() {
    // A new folder name per call, made from the current time inside the temp folder; nothing is
    // created here.
    return NormalizeDirName(GetTempDir()) + QStringLiteral("/Corvex_") +
           DateTimeToStrEx(QDateTime::currentDateTime(), true, QStringLiteral("-"),
                           QStringLiteral("_"), QStringLiteral("@"), QStringLiteral("."));
}

// A shell script name off Windows and a batch file name on it, both in the temp folder.
QString GetPreviewBatName() {
#ifdef Q_OS_WIN
    return NormalizeDirName(GetTempDir()) + QStringLiteral("/corvex_preview.bat");
#else
    return NormalizeDirName(GetTempDir()) + QStringLiteral("/corvex_preview.sh");
#endif
}
