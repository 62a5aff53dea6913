// corvane-cli as a user runs it: a separate process with arguments, output and exit status.
#include "media_maker.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

struct TCliRun {
    int ExitCode = -1;
    QString Out, Err;
};

class Cli : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InitAppParams(AppParams);
        dir = new QTemporaryDir;
        MakeClip(Path("a.mkv"));
        MakeClip(Path("c.mkv"));
        WriteTestFile(Path("b.mkv"), QByteArray(2048, 'z'));
        MakeMedia(Path("long.mkv"),
                  QStringLiteral("-f lavfi -i testsrc=size=640x360:rate=25:duration=60 "
                                 "-c:v libx264 -preset ultrafast"));
    }
    static void TearDownTestSuite() { delete dir; }
    static QString Path(const char* name) { return dir->filePath(QString::fromUtf8(name)); }

    TCliRun Run(const QStringList& args, const std::function<void(QProcess&)>& whileRunning = {}) {
        QProcess p;
        p.start(QStringLiteral(CORVANE_CLI_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        p.closeWriteChannel();
        if (whileRunning) whileRunning(p);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString OutDir() const { return QStringLiteral("-OUTDIR=") + out.path(); }

    static inline QTemporaryDir* dir = nullptr;
    QTemporaryDir out;
};

} // namespace

TEST_F(Cli, UsageAndNothingToDo) {
    EXPECT_EQ(Run({QStringLiteral("--version")}).Out.trimmed(),
              QStringLiteral("Corvane 1.2  [64-bit]"));
    EXPECT_EQ(Run({QStringLiteral("--help")}).ExitCode, 0);
    EXPECT_EQ(Run({}).ExitCode, 2);
    const TCliRun none = Run({Path("missing.mkv"), Path("notes.txt")});
    EXPECT_EQ(none.ExitCode, 2);
    EXPECT_TRUE(none.Err.contains(QStringLiteral("nothing to convert")));
    EXPECT_EQ(Run({QStringLiteral("--info")}).ExitCode, 2);
}

TEST_F(Cli, ABatchWithADamagedFile) {
    const TCliRun r = Run({OutDir(), Path("a.mkv"), Path("b.mkv"), Path("c.mkv")});
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("[1/3] Done: a.mkv -> ") +
                               out.filePath(QStringLiteral("a.mp4"))));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("[3/3] Done: c.mkv")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("  2  Error (")));
    EXPECT_TRUE(r.Err.contains(QStringLiteral("File no 2 \"") + Path("b.mkv")));
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("c.mp4"))).size(), 0);

    // Again with skipping: everything checked was converted or skipped.
    const TCliRun skip =
        Run({OutDir(), QStringLiteral("-OVERWRITE=SKIP"), Path("a.mkv"), Path("c.mkv")});
    EXPECT_EQ(skip.ExitCode, 0);
    EXPECT_TRUE(skip.Out.contains(QStringLiteral("[2/2] Skipped: c.mkv")));
}

TEST_F(Cli, ExportWritesAScriptAndConvertsNothing) {
    const QString script = out.filePath(QStringLiteral("job.sh"));
    const TCliRun r = Run({OutDir(), QStringLiteral("-EXPORT=") + script, Path("a.mkv")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("a.mp4"))));
}

TEST_F(Cli, InterruptAbortsTheRun) {
    const TCliRun r = Run({OutDir(), Path("long.mkv"), Path("a.mkv")}, [](QProcess& p) {
        // Wait until the conversion is under way, then press Ctrl+C.
        while (!p.readAllStandardOutput().contains("[1/2]") && p.waitForReadyRead(10000)) {
        }
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    });
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Aborted"))) << r.Out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("a.mp4"))));
}

TEST_F(Cli, InfoReport) {
    const TCliRun r = Run({QStringLiteral("--info"), Path("a.mkv")});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nGENERAL INFO\n")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Resolution: 160 x 90")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nFFprobe\n")));
}
