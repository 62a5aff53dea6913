/*
 * Tests for ParseRunParams, which reads the program's arguments into TAppParams and a returned
 * TCommandLine. It passes profile, file and setting actions on to a TCommandLineTarget. TRecorder
 * stands in for that target and logs each call as a short line, so tests can compare the exact
 * order of actions. Window mode passes over mistakes and lists them in Warnings. In Terminal mode
 * a wrong switch produces an Error and nothing is done at all. Switches work in the own
 * -NAME=VALUE form in any case and in the GNU --name value form, and other arguments are queued as
 * files, folders or lists.
 */
#include "core/command_line.h"
#include "encode/video_encoders.h"

#include "lang/app_strings.h"
#include "test_util.h"

#include <QTemporaryDir>

#include <tuple>

namespace {

// Records what the command line asks of the window or the CLI.
class TRecorder : public TCommandLineTarget {
  public:
    void LoadProfile(const QString& f) override { Calls << QStringLiteral("profile ") + f; }
    void SetDefaultEncoderSettings() override { Calls << QStringLiteral("defaults"); }
    void SetSaveHtml(bool c) override {
        Calls << (c ? QStringLiteral("html on") : QStringLiteral("html off"));
    }
    // Applies the change to the recorder's own Settings, so tests can read what the encoder
    // switches set.
    void AmendSettings(const std::function<void(TEncoderSettings&)>& change) override {
        Calls << QStringLiteral("amend");
        change(Settings);
    }
    void LoadFileList(const QString& f) override { Calls << QStringLiteral("list ") + f; }
    void AddFile(const QString& f) override { Calls << QStringLiteral("file ") + f; }
    void AddFolder(const QString& d) override { Calls << QStringLiteral("folder ") + d; }
    void InputProblem(const QString& f, const QString& why) override {
        Calls << QStringLiteral("problem ") + f + QStringLiteral(": ") + why;
    }
    // Logs whether the nul form was asked for and returns the names the test put in StdinNames.
    QStringList StandardInputNames(bool nul) override {
        Calls << (nul ? QStringLiteral("stdin nul") : QStringLiteral("stdin"));
        return StdinNames;
    }
    void ToolMissing(const QString& f) override { Calls << QStringLiteral("missing ") + f; }
    QStringList Calls;
    QStringList StdinNames;
    TEncoderSettings Settings;
};

class CommandLine : public ::testing::Test {
  protected:
    // Creates the files the switches point at: FFmpeg/ffmpeg in a tools folder, a list, a video,
    // an ini that is not a profile, and two profiles with a [VIDEO] section. ffplay, ffprobe and
    // the MediaInfo path start with old values, so tests can see whether a switch kept or replaced
    // them.
    void SetUp() override {
        root = dir.path();
        params.ProfilesDir = root + QStringLiteral("/profiles");
        params.ffplay = QStringLiteral("/old/ffplay");
        params.ffprobe = QStringLiteral("/old/ffprobe");
        params.MediaInfoDll = QStringLiteral("/old/lib");
        for (const char* f : {"/tools/FFmpeg/ffmpeg", "/jobs.lst", "/a.mkv", "/notes.ini"})
            ASSERT_TRUE(WriteTestFile(root + QString::fromUtf8(f), "x"));
        for (const char* f : {"/profiles/Web.ini", "/my.profile.ini"})
            ASSERT_TRUE(WriteTestFile(root + QString::fromUtf8(f), "[VIDEO]\r\nVideoCodec=1\r\n"));
    }
    // Each call uses a fresh recorder but the same params, so run parameters build up across calls
    // while Settings starts from defaults each time. The parse result is kept in Last.
    QStringList Parse(const QStringList& args, TArgMode mode = TArgMode::Window) {
        TRecorder r;
        r.StdinNames = StdinNames;
        Last = ParseRunParams(args, params, r, CommandLineTexts(), mode);
        Settings = r.Settings;
        return r.Calls;
    }
    TCommandLine Last;
    TEncoderSettings Settings; // as the switches left them
    QStringList StdinNames;
    QTemporaryDir dir;
    QString root;
    TAppParams params;
};

} // namespace

// -ffmpeg works in lower case. A missing ffplay or tools folder is reported through ToolMissing,
// and the old value stays.
TEST_F(CommandLine, ToolsAndRunParameters) {
    const QString ffmpeg = root + QStringLiteral("/tools/FFmpeg/ffmpeg");
    // A tool that is not there is said, and the old one stays.
    EXPECT_EQ(Parse({QStringLiteral("-ffmpeg=") + ffmpeg, QStringLiteral("-FFPLAY=/missing/ffplay"),
                     QStringLiteral("-TOOLS=/missing/tools")}),
              (QStringList{QStringLiteral("missing /missing/ffplay"),
                           QStringLiteral("missing /missing/tools")}));
    EXPECT_EQ(params.ffmpeg, ffmpeg);
    EXPECT_EQ(params.ffplay, QStringLiteral("/old/ffplay"));

    params.ffmpeg.clear();
    // With ffmpeg cleared, -TOOLS with a trailing slash stores the folder without it and finds
    // ffmpeg in FFmpeg/ inside it. The other tools keep their old paths because that folder holds
    // none of them.
    Parse({QStringLiteral("-TOOLS=") + root + QStringLiteral("/tools/")});
    EXPECT_EQ(params.ToolsDir, root + QStringLiteral("/tools"));
    EXPECT_EQ(params.ffmpeg, ffmpeg);
    EXPECT_EQ(params.ffplay, QStringLiteral("/old/ffplay"));
    EXPECT_EQ(params.ffprobe, QStringLiteral("/old/ffprobe"));
    EXPECT_EQ(params.MediaInfoDll, QStringLiteral("/old/lib"));

    // Later switches replace earlier ones, so -SILENT followed by -SILENT=0 leaves 0. A -OVERWRITE
    // value also sets bOverwriteParams. Quotes and the trailing slash are removed from OutDir,
    // while OutFile keeps its case.
    Parse({QStringLiteral("-autoconvert"), QStringLiteral("-AUTOCLOSE"),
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

    // params persists between parses, so each case keeps the other field from the row before.
    // -SILENT=NOERRORS leaves Overwrite at skip and gives 2. -SILENT=TRUE gives 1, which
    // -OVERWRITE=RENAME then keeps. -OVERWRITE takes 0, TRUE and 2 for rename, overwrite and skip.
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
    // Jobs starts at -1. A number is taken as given, and auto and 0 give 0. -JOBS=x, coming after
    // a 0, also leaves 0. -JOBS=-1 after -JOBS=2 keeps 2, and 999 is cut to MaxFilesAtOnce.
    const struct {
        const char* Arg;
        int Jobs;
    } jobs[] = {{"-JOBS=3", 3},
                {"-jobs=auto", 0},
                {"-JOBS=0", 0},
                {"-JOBS=x", 0},
                {"-JOBS=2", 2},
                {"-JOBS=-1", 2},
                {"-JOBS=999", MaxFilesAtOnce}};
    for (const auto& c : jobs) {
        Parse({QString::fromUtf8(c.Arg)});
        EXPECT_EQ(r.Jobs, c.Jobs) << c.Arg;
    }
}

TEST_F(CommandLine, RelativePathsAreTheCurrentFolders) {
    const QString before = QDir::currentPath();
    // Relative OutDir, OutFile and input names are resolved against the current folder at parse
    // time, so the test changes into root and back again. a.mkv goes to AddFile and jobs.lst to
    // LoadFileList.
    ASSERT_TRUE(QDir::setCurrent(root));
    const QStringList calls =
        Parse({QStringLiteral("-OUTDIR=out"), QStringLiteral("-OUTFILE=sub/x.mp4"),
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
    // Target calls follow the argument order. A bare profile name is looked up as
    // ProfilesDir/Name.ini, and default resets the encoder settings. A path without .ini gets .ini
    // added, and a missing profile adds only a warning. A folder is passed without its trailing
    // slash, and a missing file goes to InputProblem with the system's error text.
    const QStringList calls =
        Parse({QStringLiteral("-PROFILE=Web"), QStringLiteral("-PROFILE=default"),
               QStringLiteral("-PROFILE=") + root + QStringLiteral("/my.profile"),
               QStringLiteral("-PROFILE=/missing.ini"), QStringLiteral("-HTML"),
               QStringLiteral("-HTML=0"), root + QStringLiteral("/jobs.lst"),
               root + QStringLiteral("/a.mkv"), root + QStringLiteral("/"),
               QStringLiteral("/missing.mkv")});
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("profile ") + root + QStringLiteral("/profiles/Web.ini"),
                           QStringLiteral("defaults"),
                           QStringLiteral("profile ") + root + QStringLiteral("/my.profile.ini"),
                           QStringLiteral("html on"), QStringLiteral("html off"),
                           QStringLiteral("list ") + root + QStringLiteral("/jobs.lst"),
                           QStringLiteral("file ") + root + QStringLiteral("/a.mkv"),
                           QStringLiteral("folder ") + root,
                           QStringLiteral("problem /missing.mkv: No such file or directory")}));
    // The window says what it passed over.
    EXPECT_EQ(Last.Warnings,
              (QStringList{QStringLiteral("-PROFILE=/missing.ini: no such profile; ignored"),
                           QStringLiteral("/missing.mkv: No such file or directory")}));
}

// The encoder switches, in the order given, after the profile they amend.
TEST_F(CommandLine, CodecQualityAudioTracksAndChecks) {
    // Both --codec and -QUALITY spellings work, and a quality value selects rcQuality.
    // --audio-tracks takes the next argument as its value and drops the blank after the comma.
    // 0,95 is read with its comma as a decimal point. Each encoder switch makes one AmendSettings
    // call, five here.
    const QStringList calls =
        Parse({QStringLiteral("-PROFILE=Web"), QStringLiteral("--codec=AV1"),
               QStringLiteral("-QUALITY=30"), QStringLiteral("--audio-tracks"),
               QStringLiteral("eng, jpn"), QStringLiteral("--quality-check=sampled"),
               QStringLiteral("--min-ssim=0,95")},
              TArgMode::Terminal);
    EXPECT_EQ(Last.Errors, QStringList());
    // In the order given, after the profile they amend.
    EXPECT_EQ(calls.value(0),
              QStringLiteral("profile ") + root + QStringLiteral("/profiles/Web.ini"));
    EXPECT_EQ(calls.count(QStringLiteral("amend")), 5);
    EXPECT_EQ(Settings.VideoCodec, vcAV1);
    EXPECT_EQ(Settings.RateControl, rcQuality);
    EXPECT_EQ(Settings.VideoQuality, QStringLiteral("30"));
    EXPECT_EQ(Settings.AudioTracks, atLanguages);
    EXPECT_EQ(Settings.AudioLanguages, QStringLiteral("eng,jpn"));
    EXPECT_EQ(Settings.QualityCheck, qcSampled);
    EXPECT_EQ(Settings.MinSSIM, QStringLiteral("0.95"));
    // This parse starts from default settings. --min-ssim=0 clears MinSSIM, and --target-ssim
    // selects rcTarget.
    Parse({QStringLiteral("-CODEC=copy"), QStringLiteral("-AUDIOTRACKS=ALL"),
           QStringLiteral("--min-ssim=0"), QStringLiteral("--target-ssim=0.98")});
    EXPECT_EQ(Settings.RateControl, rcTarget);
    EXPECT_EQ(Settings.TargetSSIM, QStringLiteral("0.98"));
    EXPECT_EQ(Settings.VideoCodec, vcCopy);
    EXPECT_EQ(Settings.AudioTracks, atAll);
    EXPECT_EQ(Settings.MinSSIM, QString());
}

TEST_F(CommandLine, TerminalMistakesStopTheRunBeforeAnything) {
    // A profile over 17 MiB, whose error must name the file.
    ASSERT_TRUE(WriteTestFile(root + QStringLiteral("/huge.ini"),
                              "[VIDEO]\n" + QByteArray(17 * 1024 * 1024, ';')));
    const QString a = root + QStringLiteral("/a.mkv");
    // Each case pairs arguments with text its single error must contain. -JOBS=0 is refused here
    // though the window takes it. In the own form a value switch without = does not take the next
    // argument. - may appear only once.
    const struct {
        QStringList Args;
        const char* Said;
    } cases[] = {
        {{QStringLiteral("-PROFLE=DEFAULT")}, "unknown switch -PROFLE=DEFAULT"},
        {{QStringLiteral("--outdir=X"), QStringLiteral("--frobnicate")},
         "unknown switch --frobnicate"},
        {{QStringLiteral("-OVERWRITE=skipp")},
         "-OVERWRITE=skipp: expected RENAME, OVERWRITE or SKIP"},
        {{QStringLiteral("-JOBS=abc")}, "-JOBS=abc: expected a number"},
        {{QStringLiteral("-JOBS=0")}, "-JOBS=0: expected a number"},
        {{QStringLiteral("-SILENT=3")}, "-SILENT=3: expected 0, 1 or 2"},
        {{QStringLiteral("-HTML=yes")}, "-HTML=yes: expected 0 or 1"},
        {{QStringLiteral("-OUTDIR"), QStringLiteral("/out")},
         "-OUTDIR needs a value: -OUTDIR=DIR, --outdir DIR"},
        {{QStringLiteral("-OUTDIR=")}, "-OUTDIR= needs a value"},
        {{QStringLiteral("--summary")}, "--summary needs a value"},
        {{QStringLiteral("-AUTOCONVERT=1")}, "-AUTOCONVERT=1 takes no value"},
        {{QStringLiteral("-PROFILE=Nowhere")}, "-PROFILE=Nowhere: no such profile"},
        {{QStringLiteral("-PROFILE=") + root + QStringLiteral("/notes.ini")}, "not a profile"},
        {{QStringLiteral("-PROFILE=") + root + QStringLiteral("/huge.ini")}, "huge.ini"},
        {{QStringLiteral("-FFMPEG=/missing/ffmpeg")}, "-FFMPEG=/missing/ffmpeg: no such file"},
        {{QStringLiteral("--tools"), QStringLiteral("/missing")}, "--tools: no such folder"},
        {{QStringLiteral("-"), QStringLiteral("-")}, "- can be given once"},
        {{QStringLiteral("--watch=/missing")}, "--watch=/missing: no such folder"},
        {{QStringLiteral("--settle=-1")}, "--settle=-1: expected a number of seconds"},
        {{QStringLiteral("--after=move")}, "--after=move: expected keep, delete or move:DIR"},
        {{QStringLiteral("--watch-new-only=1")}, "--watch-new-only=1 takes no value"},
        {{QStringLiteral("--codec=vp9")},
         "--codec=vp9: expected H264, H265, XVID, AV1, COPY or NONE"},
        {{QStringLiteral("-QUALITY=high")}, "-QUALITY=high: expected a whole number"},
        {{QStringLiteral("--quality=64")}, "--quality=64: expected a whole number"},
        {{QStringLiteral("--audio-tracks=english")},
         "--audio-tracks=english: expected FIRST, ALL or a list"},
        {{QStringLiteral("--quality-check=some")},
         "--quality-check=some: expected NONE, SAMPLED or FULL"},
        {{QStringLiteral("--min-ssim=2")}, "--min-ssim=2: expected a number from 0 to 1"},
        {{QStringLiteral("--target-ssim=1")},
         "--target-ssim=1: expected a number above 0 and below 1"},
    };
    // params is reset for each case, and the valid a.mkv comes first. The empty call list
    // therefore shows that a mistake stops even files named before it.
    for (const auto& c : cases) {
        params = TAppParams();
        const QStringList calls = Parse(QStringList{a} + c.Args, TArgMode::Terminal);
        ASSERT_EQ(Last.Errors.size(), 1) << c.Said;
        EXPECT_TRUE(Last.Errors[0].contains(QString::fromUtf8(c.Said)))
            << Last.Errors[0].toStdString();
        // Nothing was done: no file queued, no profile read, no setting changed.
        EXPECT_EQ(calls, QStringList()) << c.Said;
        EXPECT_EQ(params.RunParams.OutDir, QString()) << c.Said;
    }
    // The window passes over the same mistakes and goes on.
    EXPECT_EQ(Parse({QStringLiteral("-PROFLE=DEFAULT"), QStringLiteral("-JOBS=0"), a}),
              QStringList{QStringLiteral("file ") + a});
    EXPECT_EQ(Last.Errors, QStringList());
    EXPECT_EQ(Last.Warnings.size(), 2);
}

TEST_F(CommandLine, GnuFormsMeanWhatTheOwnFormsMean) {
    // The same settings in the own and GNU forms must give the same target calls, ExportFile,
    // SummaryFile and run parameters. GNU values may follow as the next argument or after =, and
    // SKIP in upper case equals skip.
    const QStringList own = {QStringLiteral("-PROFILE=Web"),  QStringLiteral("-OUTDIR=/o"),
                             QStringLiteral("-JOBS=2"),       QStringLiteral("-OVERWRITE=skip"),
                             QStringLiteral("-SILENT"),       QStringLiteral("-HTML=0"),
                             QStringLiteral("-EXPORT=/x.sh"), QStringLiteral("-SUMMARY=/s.csv")};
    const QStringList gnu = {QStringLiteral("--profile"), QStringLiteral("Web"),
                             QStringLiteral("--outdir"),  QStringLiteral("/o"),
                             QStringLiteral("--jobs=2"),  QStringLiteral("--overwrite"),
                             QStringLiteral("SKIP"),      QStringLiteral("--silent"),
                             QStringLiteral("--html=0"),  QStringLiteral("--export"),
                             QStringLiteral("/x.sh"),     QStringLiteral("--summary=/s.csv")};
    const QStringList ownCalls = Parse(own, TArgMode::Terminal);
    const TCommandLine ownLine = Last;
    const TRunParams ownRun = params.RunParams;
    // Only ProfilesDir is restored after the reset, which is enough for Web to be found again.
    params = TAppParams();
    params.ProfilesDir = root + QStringLiteral("/profiles");
    EXPECT_EQ(Parse(gnu, TArgMode::Terminal), ownCalls);
    EXPECT_EQ(ownLine.Errors, QStringList());
    EXPECT_EQ(Last.Errors, QStringList());
    EXPECT_EQ(Last.ExportFile, QStringLiteral("/x.sh"));
    EXPECT_EQ(ownLine.ExportFile, Last.ExportFile);
    EXPECT_EQ(ownLine.SummaryFile, Last.SummaryFile);
    const TRunParams& r = params.RunParams;
    // std::tie compares the four run fields in one check.
    EXPECT_EQ(std::tie(r.OutDir, r.Jobs, r.Overwrite, r.Silent),
              std::tie(ownRun.OutDir, ownRun.Jobs, ownRun.Overwrite, ownRun.Silent));
    EXPECT_EQ(ownCalls,
              (QStringList{QStringLiteral("profile ") + root + QStringLiteral("/profiles/Web.ini"),
                           QStringLiteral("html off")}));
}

TEST_F(CommandLine, NamesAreNames) {
    // Names a wildcard may bring: switches, blanks, dashes.
    for (const char* f : {"-FFMPEG=evil.mkv", "-PROFILE=Web", " a.mkv", "-dash.mkv", "-h"})
        ASSERT_TRUE(WriteTestFile(root + u'/' + QString::fromUtf8(f), "x"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    const QString ffmpeg = params.ffmpeg;
    StdinNames = {QStringLiteral("a.mkv"), QStringLiteral("gone.mkv")};
    // In Terminal mode an argument naming an existing file is taken as that file, with a warning.
    // -0 before - reads nul-separated names from standard input, giving a.mkv and a problem for
    // the missing gone.mkv. After --, -SILENT and the second - are plain names and are reported as
    // missing.
    const QStringList calls = Parse(
        {QStringLiteral("-FFMPEG=evil.mkv"), QStringLiteral("-PROFILE=Web"),
         QStringLiteral(" a.mkv"), QStringLiteral("-dash.mkv"), QStringLiteral("-0"),
         QStringLiteral("-"), QStringLiteral("--"), QStringLiteral("-SILENT"), QStringLiteral("-")},
        TArgMode::Terminal);
    // Checked while root is current, so the file named -h exists when the function looks.
    const QString help = HelpOrVersionSwitch({QStringLiteral("-h")});
    QDir::setCurrent(before);
    // Builds the expected AddFile line for a name inside root.
    const auto file = [&](const char* name) {
        return QStringLiteral("file ") + root + u'/' + QString::fromUtf8(name);
    };
    EXPECT_EQ(Last.Errors, QStringList());
    EXPECT_EQ(calls, (QStringList{file("-FFMPEG=evil.mkv"), file("-PROFILE=Web"), file(" a.mkv"),
                                  file("-dash.mkv"), QStringLiteral("stdin nul"), file("a.mkv"),
                                  QStringLiteral("problem gone.mkv: No such file or directory"),
                                  QStringLiteral("problem -SILENT: No such file or directory"),
                                  QStringLiteral("problem -: No such file or directory")}));
    // The planted names changed nothing, and each is said to be a file.
    EXPECT_EQ(params.ffmpeg, ffmpeg);
    EXPECT_EQ(params.RunParams.Silent, 0);
    ASSERT_EQ(Last.Warnings.size(), 2);
    EXPECT_TRUE(Last.Warnings[0].startsWith(
        QStringLiteral("-FFMPEG=evil.mkv is a file here, not a switch")));

    EXPECT_EQ(help, QString()); // a file named -h
    // --help and -version are found in any case and position and returned in the GNU spelling.
    // Nothing after -- counts.
    EXPECT_EQ(HelpOrVersionSwitch({QStringLiteral("a.mkv"), QStringLiteral("--HELP")}),
              QStringLiteral("--help"));
    EXPECT_EQ(HelpOrVersionSwitch({QStringLiteral("-version")}), QStringLiteral("--version"));
    EXPECT_EQ(HelpOrVersionSwitch({QStringLiteral("--"), QStringLiteral("--help")}), QString());
}

TEST_F(CommandLine, WatchAndJobsSwitchesLandWhereTheyShould) {
    // Watch switches work only in Terminal mode. root with and without its slash gives one watch
    // folder. --settle takes the next argument as its value. The MOVE keyword is matched in any
    // case, and its folder, like --collect's, is resolved against the current folder.
    Parse({QStringLiteral("--watch=") + root,
           QStringLiteral("-WATCH=") + root + QStringLiteral("/"), QStringLiteral("--settle"),
           QStringLiteral("3"), QStringLiteral("--after=MOVE:done"),
           QStringLiteral("--watch-new-only"), QStringLiteral("--finish-on-stop"),
           QStringLiteral("--collect=jobs"), QStringLiteral("-EXPORTJOBS=relative")},
          TArgMode::Terminal);
    ASSERT_EQ(Last.Errors, QStringList());
    EXPECT_EQ(Last.WatchDirs, QStringList{root}); // the same folder once
    EXPECT_EQ(Last.SettleSeconds, 3);
    EXPECT_EQ(Last.After, TCommandLine::TAfter::Move);
    EXPECT_EQ(Last.AfterMoveDir, QDir::current().absoluteFilePath(QStringLiteral("done")));
    EXPECT_TRUE(Last.WatchNewOnly && Last.FinishOnStop);
    EXPECT_EQ(Last.CollectDir, QDir::current().absoluteFilePath(QStringLiteral("jobs")));
    // Kept as given: the export refuses a folder the nodes would find elsewhere.
    EXPECT_EQ(Last.ExportJobsDir, QStringLiteral("relative"));
    // The window has none of them.
    Parse({QStringLiteral("--watch=") + root});
    EXPECT_EQ(Last.WatchDirs, QStringList());
    // In the window the ignored --watch shows up as a single warning.
    EXPECT_EQ(Last.Warnings.size(), 1);
}
