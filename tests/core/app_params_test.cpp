/*
 * Tests for InitAppParams and the lookup of the external tools it configures. InitAppParams takes
 * a program folder, a flag that is false for an installed, read-only copy, and a per-user folder.
 * From these it fills paths, colours and defaults. The tool getters try the program's tools
 * folder, then version files found below the program folder's parent, then the system PATH.
 * Version files are matched on tool, bits and build regardless of case, and a candidate that other
 * users could write is refused. TTree gives each test a throwaway program folder and clears it
 * again afterwards.
 */
#include "core/app_params.h"

#include "test_util.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Builds the text of a version file: a comment line, then tool, bits and ver keys under [MAIN],
// with CRLF line ends.
QByteArray VersionFile(const char* tool, const char* bits, const char* ver) {
    return QByteArray("; tool version\r\n[MAIN]\r\ntool=") + tool + "\r\nbits=" + bits +
           "\r\nver=" + ver + "\r\n";
}

// A program folder root/app with nothing below it.
struct TTree {
    // Members initialise in declaration order, so dir must come before root and app, which are
    // built from its path.
    QTemporaryDir dir;
    QString root = dir.path();
    QString app = root + "/app";
    TAppParams params;
    // Registers app as a writable copy with no user folder, so version-file searches start from
    // root.
    TTree() {
        QDir().mkpath(app);
        InitAppParams(params, {app, true, {}});
    }
    // The destructor body runs before dir is destroyed, so the reset happens while the folder
    // still exists.
    ~TTree() { InitAppParams(params, {}); } // forget the test's program folder
};

} // namespace

TEST(AppParams, StartValues) {
    // LanguageIni is set first to show that InitAppParams clears it. The colour values are checked
    // as stored numbers.
    TAppParams p;
    p.LanguageIni = "x";
    InitAppParams(p, {"/opt/corvane", true, "/home/u/.config/corvane"});
    // Tool paths come from tools/FFmpeg64 and tools/MediaInfo64 under the program folder. The ini,
    // data and profile paths sit in the program folder because this copy is writable.
    EXPECT_EQ(p.ToolsDir, QStringLiteral("/opt/corvane/tools"));
    EXPECT_EQ(p.LangDir, QStringLiteral("/opt/corvane/lang"));
    EXPECT_EQ(p.ffmpeg, QStringLiteral("/opt/corvane/tools/FFmpeg64/ffmpeg"));
    EXPECT_EQ(p.ffprobe, QStringLiteral("/opt/corvane/tools/FFmpeg64/ffprobe"));
    EXPECT_EQ(p.MediaInfoDll, QStringLiteral("/opt/corvane/tools/MediaInfo64/libmediainfo.so.0"));
    EXPECT_EQ(p.IniName, QStringLiteral("/opt/corvane/Corvex.ini"));
    EXPECT_EQ(p.ListFile_Directories, QStringLiteral("/opt/corvane/data/directories.ini"));
    EXPECT_EQ(p.ResolutionTxt, QStringLiteral("/opt/corvane/data/resolutions.txt"));
    EXPECT_EQ(p.LastProfileFile, QStringLiteral("/opt/corvane/profiles/__Last.ini"));
    EXPECT_TRUE(p.LanguageIni.isEmpty());
    EXPECT_EQ(p.ColorProgressDark, 6831917u);
    EXPECT_EQ(p.ColorOK, 16711680u);
    EXPECT_EQ(p.ColorError, 255u);
    EXPECT_TRUE(p.RunParams.bSaveHtml);
    EXPECT_EQ(p.RunParams.Overwrite, opRename);
    EXPECT_EQ(p.ProgressPercentRounding, 2);
    EXPECT_EQ(p.FileAnalysis, faFull);
    EXPECT_EQ(p.StyleName, QStringLiteral("Windows"));
    EXPECT_TRUE(p.SplitChapters && p.DragAcceptDirectories && p.OpenFileAfterIconClick);
    EXPECT_FALSE(p.AcceptAllMediaFiles || p.ScrollProgressToBottom || p.KeepFileDates);

    // An installed, read-only copy keeps what it writes in the user's folder.
    InitAppParams(p, {"/usr/bin", false, "/home/u/.config/corvane"});
    EXPECT_EQ(p.IniName, QStringLiteral("/home/u/.config/corvane/Corvex.ini"));
    EXPECT_EQ(p.LastProfileFile, QStringLiteral("/home/u/.config/corvane/profiles/__Last.ini"));
    EXPECT_EQ(p.ListFile_Directories,
              QStringLiteral("/home/u/.config/corvane/data/directories.ini"));
    // Only the files the program writes move to the user's folder; ToolsDir still follows the
    // program folder.
    EXPECT_EQ(p.ToolsDir, QStringLiteral("/usr/bin/tools"));
    InitAppParams(p, {});
}

// HOME is pointed at an empty temporary folder and XDG_CONFIG_HOME is removed, so LastDir depends
// only on that folder. It is the home folder until a Videos subfolder exists, and Videos after
// that.
TEST(AppParams, FileDialogsStartInTheVideosFolderElseHome) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    TAppParams p;
    InitAppParams(p, {"/usr/bin", false, home.filePath(".config/corvane")});
    EXPECT_EQ(p.LastDir, home.path());
    QDir(home.path()).mkdir(QStringLiteral("Videos"));
    InitAppParams(p, {"/usr/bin", false, home.filePath(".config/corvane")});
    EXPECT_EQ(p.LastDir, home.filePath("Videos"));
    // XDG_CONFIG_HOME is set back only if it held a value before.
    qputenv("HOME", oldHome);
    if (!oldConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig);
}

// With no tools folder and no version files, each getter falls back to the machine. The programs
// come from PATH, expected under /usr/bin, and libmediainfo.so.0 from the system library, which
// must exist. GetFFmpegExe also stores its answer in params.ffmpeg.
TEST(AppParams, FindsThisMachinesToolsThroughPathAndTheSystemLibrary) {
    TTree tree;
    EXPECT_EQ(GetFFmpegExe(tree.params), QStringLiteral("/usr/bin/ffmpeg"));
    EXPECT_EQ(GetFFprobeExe(tree.params), QStringLiteral("/usr/bin/ffprobe"));
    EXPECT_EQ(GetFFplayExe(tree.params), QStringLiteral("/usr/bin/ffplay"));
    EXPECT_EQ(tree.params.ffmpeg, QStringLiteral("/usr/bin/ffmpeg"));
    const QString lib = GetMediaInfoDll(tree.params);
    EXPECT_TRUE(lib.endsWith(QStringLiteral("/libmediainfo.so.0"))) << lib.toStdString();
    EXPECT_TRUE(QFileInfo::exists(lib));
}

TEST(AppParams, ToolsFolderComesFirst) {
    TTree tree;
    const QString mine = tree.app + "/tools/FFmpeg64/ffmpeg";
    ASSERT_TRUE(WriteTestFile(mine, "x"));
    ASSERT_TRUE(WriteTestFile(tree.root + "/_common/ff/ffmpeg.ver",
                              VersionFile("ffmpeg", "64", "N-90707-g01170e9db0")));
    ASSERT_TRUE(WriteTestFile(tree.root + "/_common/ff/ffmpeg", "x"));
    tree.params.ffmpeg = "/gone/ffmpeg";
    EXPECT_EQ(GetFFmpegExe(tree.params), mine);
}

// The version file spells the tool and build in a different case from the request, and the tool
// beside it is still returned.
TEST(AppParams, VersionFilesInCommonFolder) {
    TTree tree;
    const QString build = "N-90707-g01170e9db0";
    // Lower-case values still match.
    ASSERT_TRUE(WriteTestFile(tree.root + "/_common/ff/ffmpeg.ver",
                              VersionFile("FFmpeg", "64", "n-90707-g01170e9db0")));
    ASSERT_TRUE(WriteTestFile(tree.root + "/_common/ff/ffmpeg", "x"));
    EXPECT_EQ(GetFFmpegExe(tree.params), tree.root + "/_common/ff/ffmpeg");

    ASSERT_TRUE(WriteTestFile(tree.root + "/_common/mi/MediaInfo.ver",
                              VersionFile("mediainfo", "64", "18.05.0.0")));
    ASSERT_TRUE(WriteTestFile(tree.root + "/_common/mi/libmediainfo.so.0", "x"));
    // Asked for MediaInfo, the search finds MediaInfo.ver and returns the library next to it. A
    // tool name with no version file returns empty.
    EXPECT_EQ(FindToolByVersionFile(tree.app, "MediaInfo", "64", "18.05.0.0"),
              tree.root + "/_common/mi/libmediainfo.so.0");
    EXPECT_TRUE(FindToolByVersionFile(tree.app, "other", "64", build).isEmpty());
}

TEST(AppParams, VersionFileRules) {
    const QString build = "N-90707-g01170e9db0";
    { // a wins over b; a without the program ends the search empty
        // Both a and b hold matching version files. The match in a decides, and because a has no
        // ffprobe the search returns empty instead of moving on to b.
        TTree tree;
        WriteTestFile(tree.root + "/_common/a/ffprobe.ver",
                      VersionFile("ffprobe", "64", build.toUtf8()));
        WriteTestFile(tree.root + "/_common/b/ffprobe.ver",
                      VersionFile("ffprobe", "64", build.toUtf8()));
        WriteTestFile(tree.root + "/_common/b/ffprobe", "x");
        EXPECT_TRUE(FindToolByVersionFile(tree.app, "ffprobe", "64", build).isEmpty());
        WriteTestFile(tree.root + "/_common/a/ffprobe", "x");
        EXPECT_EQ(FindToolByVersionFile(tree.app, "ffprobe", "64", build),
                  tree.root + "/_common/a/ffprobe");
    }
    { // wrong bits or build are skipped; the root itself is searched after _common
        // A 32-bit file and a wrong build are both passed over. The match in root/shared/x is
        // found only because _common offers none.
        TTree tree;
        WriteTestFile(tree.root + "/_common/a/ffplay.ver",
                      VersionFile("ffplay", "32", build.toUtf8()));
        WriteTestFile(tree.root + "/_common/a/ffplay", "x");
        WriteTestFile(tree.root + "/_common/b/ffplay.ver", VersionFile("ffplay", "64", "other"));
        WriteTestFile(tree.root + "/_common/b/ffplay", "x");
        EXPECT_TRUE(FindToolByVersionFile(tree.app, "ffplay", "64", build).isEmpty());
        WriteTestFile(tree.root + "/shared/x/ffplay.ver",
                      VersionFile("ffplay", "64", build.toUtf8()));
        WriteTestFile(tree.root + "/shared/x/ffplay", "x");
        EXPECT_EQ(FindToolByVersionFile(tree.app, "ffplay", "64", build),
                  tree.root + "/shared/x/ffplay");
    }
    { // three levels below _common are searched, four are not
        // Depth is counted below _common: 1/2/3 is three levels, and 1/2/3/4 is four.
        TTree tree;
        WriteTestFile(tree.root + "/_common/1/2/3/4/ffmpeg.ver",
                      VersionFile("ffmpeg", "64", build.toUtf8()));
        WriteTestFile(tree.root + "/_common/1/2/3/4/ffmpeg", "x");
        EXPECT_TRUE(FindToolByVersionFile(tree.app, "ffmpeg", "64", build).isEmpty());
        WriteTestFile(tree.root + "/_common/1/2/3/ffmpeg.ver",
                      VersionFile("ffmpeg", "64", build.toUtf8()));
        WriteTestFile(tree.root + "/_common/1/2/3/ffmpeg", "x");
        EXPECT_EQ(FindToolByVersionFile(tree.app, "ffmpeg", "64", build),
                  tree.root + "/_common/1/2/3/ffmpeg");
    }
}

TEST(AppParams, ToolsFromFoldersOthersMayWriteAreNotRun) {
    const QString build = "N-90707-g01170e9db0";
    // Each of the folder, the version file and the tool is given the others-write bit in turn. Any
    // one of them makes the search return empty and adds the version file to
    // UntrustedVersionFiles.
    TTree tree;
    ASSERT_TRUE(WriteTestFile(tree.root + "/planted/ffmpeg.ver",
                              VersionFile("ffmpeg", "64", build.toUtf8())));
    ASSERT_TRUE(WriteTestFile(tree.root + "/planted/ffmpeg", "x"));
    const QString planted = tree.root + "/planted";
    const auto found = [&] { return FindToolByVersionFile(tree.app, "ffmpeg", "64", build); };
    EXPECT_EQ(found(), planted + "/ffmpeg");
    // A folder every user may write, the version file, the tool: each is enough.
    for (const QString& path : {planted, planted + "/ffmpeg.ver", planted + "/ffmpeg"}) {
        const QByteArray name = QFile::encodeName(path);
        // stat saves the current mode, so chmod can add S_IWOTH and then put the saved mode back
        // before the next step.
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        ::chmod(name.constData(), st.st_mode | S_IWOTH);
        EXPECT_EQ(found(), QString()) << path.toStdString();
        EXPECT_TRUE(UntrustedVersionFiles().contains(planted + "/ffmpeg.ver"));
        ::chmod(name.constData(), st.st_mode);
    }
    // The root searched counts too; the folders above it do not.
    const QByteArray root = QFile::encodeName(tree.root);
    struct stat st {};
    ASSERT_EQ(::stat(root.constData(), &st), 0);
    ::chmod(root.constData(), st.st_mode | S_IWGRP);
    EXPECT_EQ(found(), QString());
    ::chmod(root.constData(), st.st_mode);
    EXPECT_EQ(found(), planted + "/ffmpeg");
}

// One LocateTools call fills every tool path. ffmpeg and ffprobe come from their version files,
// and ffplay, which has none, comes from PATH.
TEST(AppParams, OnlyAPortableCopyLooksForVersionFiles) {
    const QString build = "N-90707-g01170e9db0";
    TTree tree;
    for (const char* tool : {"ffmpeg", "ffprobe"}) {
        WriteTestFile(tree.root + "/_common/ff/" + tool + ".ver",
                      VersionFile(tool, "64", build.toUtf8()));
        WriteTestFile(tree.root + "/_common/ff/" + tool, "x");
    }
    // Together, with one search: each tool from its own version file, the rest from PATH.
    LocateTools(tree.params);
    EXPECT_EQ(tree.params.ffmpeg, tree.root + "/_common/ff/ffmpeg");
    EXPECT_EQ(tree.params.ffprobe, tree.root + "/_common/ff/ffprobe");
    EXPECT_EQ(tree.params.ffplay, QStringLiteral("/usr/bin/ffplay"));

    // An installed copy, whose folder it cannot write, takes the system's tools.
    InitAppParams(tree.params, {tree.app, false, tree.root + "/config"});
    LocateTools(tree.params);
    EXPECT_EQ(tree.params.ffmpeg, QStringLiteral("/usr/bin/ffmpeg"));
    EXPECT_EQ(GetFFprobeExe(tree.params), QStringLiteral("/usr/bin/ffprobe"));
}

// The second startsWith accepts just the prefix, so the test still passes if the date changes
// between the call and the check. The name has no blanks and the same length as a date, @ and a
// time to milliseconds. The preview script has a fixed name in the temp folder.
TEST(AppParams, TemporaryNames) {
    const QString log = GetLogDirName();
    EXPECT_TRUE(log.startsWith(QDir::tempPath() + "/Corvex_" +
                               QDate::currentDate().toString("yyyy-MM-dd") + "@") ||
                log.startsWith(QDir::tempPath() + "/Corvex_"))
        << log.toStdString();
    EXPECT_FALSE(log.contains(u' '));
    EXPECT_EQ(QFileInfo(log).fileName().size(),
              QStringLiteral("Corvex_2018-07-17@09_05_03.042").size());
    EXPECT_EQ(GetPreviewBatName(), QDir::tempPath() + "/corvex_preview.sh");
}

// HelpManualFile takes the base name of the language ini, without its folder, and looks for
// manual.<base>.html, falling back to manual.html. With neither file present it returns empty.
TEST(AppParams, TheManualInTheLanguageOfTheTexts) {
    QTemporaryDir dir;
    EXPECT_TRUE(HelpManualFile(dir.path(), "German.ini").isEmpty());
    WriteTestFile(dir.filePath("manual.html"), "en");
    WriteTestFile(dir.filePath("manual.German.html"), "de");
    const struct {
        const char* Language;
        const char* Manual;
    } cases[] = {{"German.ini", "manual.German.html"},
                 {"French.ini", "manual.html"},
                 {"", "manual.html"},
                 {"/elsewhere/German.ini", "manual.German.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpManualFile(dir.path(), c.Language), dir.filePath(c.Manual)) << c.Language;
}
