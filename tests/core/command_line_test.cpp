#include "core/command_line.h"

#include "test_util.h"

#include <QTemporaryDir>

namespace {

// Records what the command line asks of the window or the CLI.
class TRecorder : public TCommandLineTarget {
  public:
    void LoadProfile(const QString& f) override { Calls << QStringLiteral("profile ") + f; }
    void SetDefaultEncoderSettings() override { Calls << QStringLiteral("defaults"); }
    void SetSaveHtml(bool c) override {
        Calls << (c ? QStringLiteral("html on") : QStringLiteral("html off"));
    }
    void LoadFileList(const QString& f) override { Calls << QStringLiteral("list ") + f; }
    void AddFile(const QString& f) override { Calls << QStringLiteral("file ") + f; }
    void ToolMissing(const QString& f) override { Calls << QStringLiteral("missing ") + f; }
    QStringList Calls;
};

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        root = dir.path();
        params.ProfilesDir = root + QStringLiteral("/profiles");
        params.ffplay = QStringLiteral("/old/ffplay");
        params.ffprobe = QStringLiteral("/old/ffprobe");
        params.MediaInfoDll = QStringLiteral("/old/lib");
        for (const char* f : {"/profiles/Web.ini", "/tools/FFmpeg/ffmpeg", "/my.profile.ini",
                              "/jobs.lst", "/a.mkv"})
            ASSERT_TRUE(WriteTestFile(root + QString::fromUtf8(f), "x"));
    }
    QStringList Parse(const QStringList& args) {
        TRecorder r;
        ParseRunParams(args, params, r);
        return r.Calls;
    }
    QTemporaryDir dir;
    QString root;
    TAppParams params;
};

} // namespace

TEST_F(CommandLine, ToolsAndRunParameters) {
    const QString ffmpeg = root + QStringLiteral("/tools/FFmpeg/ffmpeg");
    // A tool that is not there is said, and the old one stays.
    EXPECT_EQ(
        Parse({QStringLiteral("-ffmpeg=") + ffmpeg, QStringLiteral("-FFPLAY=/missing/ffplay"),
               QStringLiteral("-TOOLS=/missing/tools")}),
        (QStringList{QStringLiteral("missing /missing/ffplay"),
                     QStringLiteral("missing /missing/tools")}));
    EXPECT_EQ(params.ffmpeg, ffmpeg);
    EXPECT_EQ(params.ffplay, QStringLiteral("/old/ffplay"));

    params.ffmpeg.clear();
    Parse({QStringLiteral("-TOOLS=") + root + QStringLiteral("/tools/")});
    EXPECT_EQ(params.ToolsDir, root + QStringLiteral("/tools"));
    EXPECT_EQ(params.ffmpeg, ffmpeg);
    EXPECT_EQ(params.ffplay, QStringLiteral("/old/ffplay"));
    EXPECT_EQ(params.ffprobe, QStringLiteral("/old/ffprobe"));
    EXPECT_EQ(params.MediaInfoDll, QStringLiteral("/old/lib"));

    Parse({QStringLiteral(" -autoconvert "), QStringLiteral("-AUTOCLOSE"),
           QStringLiteral("-OVERWRITE=skip"), QStringLiteral("-SILENT"),
           QStringLiteral("-SILENT=0"), QStringLiteral("-OUTDIR=\"/out dir/\""),
           QStringLiteral("-OutFile=Out.MP4"), QStringLiteral("-AUTOCONVERT=1"),
           QStringLiteral("/AUTOCLOSE")});
    const TRunParams& r = params.RunParams;
    EXPECT_TRUE(r.bAutoConvert);
    EXPECT_TRUE(r.bAutoClose);
    EXPECT_TRUE(r.bOverwriteParams);
    EXPECT_EQ(r.Overwrite, opSkip);
    EXPECT_EQ(r.Silent, 0);
    EXPECT_EQ(r.OutDir, QStringLiteral("/out dir"));
    EXPECT_EQ(r.OutFile, QStringLiteral("Out.MP4"));

    const struct {
        const char* Arg;
        TOverwriteParams Policy;
        int Silent;
    } cases[] = {{"-OVERWRITE=0", opRename, 0}, {"-OVERWRITE=TRUE", opOverwrite, 0},
                 {"-OVERWRITE=2", opSkip, 0},   {"-SILENT=NOERRORS", opSkip, 2},
                 {"-SILENT=TRUE", opSkip, 1},   {"-OVERWRITE=RENAME", opRename, 1}};
    for (const auto& c : cases) {
        Parse({QString::fromUtf8(c.Arg)});
        EXPECT_EQ(r.Overwrite, c.Policy) << c.Arg;
        EXPECT_EQ(r.Silent, c.Silent) << c.Arg;
    }

    // Files at once: a number, Auto, and values that leave what was there.
    EXPECT_EQ(r.Jobs, -1);
    const struct {
        const char* Arg;
        int Jobs;
    } jobs[] = {{"-JOBS=3", 3}, {"-jobs=auto", 0}, {"-JOBS=0", 0}, {"-JOBS=x", 0},
                {"-JOBS=2", 2}, {"-JOBS=-1", 2}, {"-JOBS=999", MaxFilesAtOnce}};
    for (const auto& c : jobs) {
        Parse({QString::fromUtf8(c.Arg)});
        EXPECT_EQ(r.Jobs, c.Jobs) << c.Arg;
    }
}

TEST_F(CommandLine, RelativePathsAreTheCurrentFolders) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    const QStringList calls = Parse({QStringLiteral("-OUTDIR=out"), QStringLiteral("-OUTFILE=sub/x.mp4"),
                                     QStringLiteral("a.mkv"), QStringLiteral("jobs.lst")});
    QDir::setCurrent(before);
    const TRunParams& r = params.RunParams;
    EXPECT_EQ(r.OutDir, root + QStringLiteral("/out"));
    EXPECT_EQ(r.OutFile, root + QStringLiteral("/sub/x.mp4"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("file ") + root + QStringLiteral("/a.mkv"),
                                  QStringLiteral("list ") + root + QStringLiteral("/jobs.lst")}));
    // A bare name is placed beside the input later; the root folder stays the root.
    Parse({QStringLiteral("-OUTFILE=x.mp4"), QStringLiteral("-OUTDIR=/")});
    EXPECT_EQ(r.OutFile, QStringLiteral("x.mp4"));
    EXPECT_EQ(r.OutDir, QStringLiteral("/"));
}

TEST_F(CommandLine, ProfilesHtmlAndFilesInOrder) {
    const QStringList calls =
        Parse({QStringLiteral("-PROFILE=Web"), QStringLiteral("-PROFILE=default"),
               QStringLiteral("-PROFILE=") + root + QStringLiteral("/my.profile"),
               QStringLiteral("-PROFILE=/missing.ini"), QStringLiteral("-HTML"),
               QStringLiteral("-HTML=0"), root + QStringLiteral("/jobs.lst"),
               root + QStringLiteral("/a.mkv"), root, QStringLiteral("/missing.mkv")});
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("profile ") + root + QStringLiteral("/profiles/Web.ini"),
                           QStringLiteral("defaults"),
                           QStringLiteral("profile ") + root + QStringLiteral("/my.profile.ini"),
                           QStringLiteral("html on"), QStringLiteral("html off"),
                           QStringLiteral("list ") + root + QStringLiteral("/jobs.lst"),
                           QStringLiteral("file ") + root + QStringLiteral("/a.mkv")}));
}
