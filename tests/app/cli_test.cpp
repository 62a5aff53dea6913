// corvane-cli as a user runs it: a separate process with arguments, output and exit status.
#include "app/cli_fixture.h"

#include <cstdio>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

// Exit codes for argument handling: --version and --help succeed, and a call with no arguments is
// a usage error with 2.
TEST_F(Cli, UsageAndNothingToDo) {
    EXPECT_EQ(Run({QStringLiteral("--version")}).Out.trimmed(),
              QStringLiteral("corvane-cli 1.2 [64-bit]"));
    EXPECT_EQ(Run({QStringLiteral("--help")}).ExitCode, 0);
    EXPECT_EQ(Run({}).ExitCode, 2);
    // The text file exists, so this 2 differs from the missing file below: an existing input that
    // gives no work counts as nothing to do, not as a failed file.
    WriteTestFile(out.filePath(QStringLiteral("notes.txt")), "x");
    EXPECT_EQ(Run({OutDir(), out.filePath(QStringLiteral("notes.txt"))}).ExitCode,
              2); // nothing to do
    // A named file that is not there is a failed file.
    const TCliRun none = Run({Path("missing.mkv")});
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_TRUE(
        none.Err.contains(Path("missing.mkv") + QStringLiteral(": No such file or directory")))
        << none.Err.toStdString();
    // --info with no file to report on is a usage error, 2 like the empty call, not 1 like a
    // failed file.
    EXPECT_EQ(Run({QStringLiteral("--info")}).ExitCode, 2);
}

// b.mkv is the damaged input. The batch goes on past it, so a and c still get outputs, and one
// failed file is enough to end the whole run with 1.
TEST_F(Cli, ABatchWithADamagedFile) {
    const TCliRun r = Run({OutDir(), Path("a.mkv"), Path("b.mkv"), Path("c.mkv")});
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("[1/3] Done: a.mkv -> ") +
                               out.filePath(QStringLiteral("a.mp4"))));
    // c keeps row 3 although b failed, so the numbering counts every input in command-line order,
    // failed ones included.
    EXPECT_TRUE(r.Out.contains(QStringLiteral("[3/3] Done: c.mkv")));
    // A table row is two spaces and the file's number, so "  2  Error (" is b's row in the table
    // at the end.
    EXPECT_TRUE(r.Out.contains(QStringLiteral("  2  Error (")));
    EXPECT_TRUE(r.Err.contains(QStringLiteral("File no 2 \"") + Path("b.mkv")));
    // A size above zero, not mere existence, shows that c really converted after the failure.
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("c.mp4"))).size(), 0);

    // Again with skipping: everything checked was converted or skipped.
    const TCliRun skip =
        Run({OutDir(), QStringLiteral("-OVERWRITE=SKIP"), Path("a.mkv"), Path("c.mkv")});
    // a.mp4 and c.mp4 are left from the run above, so with SKIP both rows are skipped, and a skip
    // counts as success: exit 0.
    EXPECT_EQ(skip.ExitCode, 0);
    EXPECT_TRUE(skip.Out.contains(QStringLiteral("[2/2] Skipped: c.mkv")));
}

// -EXPORT writes an executable shell script for the job and converts nothing, so a.mp4 must not
// appear.
TEST_F(Cli, ExportWritesAScriptAndConvertsNothing) {
    const QString script = out.filePath(QStringLiteral("job.sh"));
    const TCliRun r = Run({OutDir(), QStringLiteral("-EXPORT=") + script, Path("a.mkv")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("a.mp4"))));
}

TEST_F(Cli, InterruptAbortsTheRun) {
    // One at a time: the second file waits, and never starts.
    const TCliRun r = Run(
        {OutDir(), QStringLiteral("-JOBS=1"), Path("long.mkv"), Path("a.mkv")}, [](QProcess& p) {
            // Wait until the conversion is under way, then press Ctrl+C.
            while (!p.readAllStandardOutput().contains("[1/2]") && p.waitForReadyRead(10000)) {
            }
            ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        });
    // With -JOBS=1 the second file only starts once the first ends. The callback waits for "[1/2]"
    // or for 10 s without output, then sends SIGINT to the CLI's own pid, not to its group as the
    // next test does. An interrupt is a failed run: 1.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Aborted"))) << r.Out.toStdString();
    // The file that never started reads "Not converted", apart from "Aborted" for the one that was
    // running. The listing below includes hidden files, so a temporary output left under a hidden
    // name would also fail it.
    EXPECT_TRUE(r.Out.contains(QStringLiteral("  2  Not converted"))) << r.Out.toStdString();
    // Neither the stopped file nor the one after it is there, under any name.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A scheduler's cancel or Ctrl+C reaches ffmpeg and corvane-cli at once, as a
// process group: whenever it comes, the row reads "Aborted", never an error, and
// the run ends with 1.
TEST_F(Cli, ASignalToTheProcessGroupIsAnAbortWheneverItComes) {
    // At its first line; when the output is made; once ffmpeg has written into it.
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    // One QProcess serves all six runs. The moment lambdas capture it and the out folder by
    // reference, so each check reads the state of the run under way.
    QProcess p;
    // The signal lands at one of three moments, each later than the one before: once any output
    // can be read, once an output file exists, and once that file has bytes in it. WaitUntil must
    // report the moment reached, or the case stops.
    const std::function<bool()> moments[] = {
        [&] { return p.bytesAvailable() > 0; },
        [&] { return !QDir(out.path()).entryList(files).isEmpty(); },
        [&] {
            const QFileInfoList made = QDir(out.path()).entryInfoList(files);
            // Only the first entry is sized, and only after the list is known to be non-empty.
            return !made.isEmpty() && made.first().size() > 0;
        }};
    // Three moments times two signals make six runs. The traces name the moment's index and the
    // signal number, so a failure says which case it was.
    for (int moment = 0; moment < 3; ++moment) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(moment);
            SCOPED_TRACE(signal);
            // A group of its own, as a scheduler's job or a terminal's command is.
            p.start(QStringLiteral("setsid"),
                    {QStringLiteral(CORVANE_CLI_PATH), OutDir(), Path("long.mkv")});
            // setsid runs the CLI in a session and process group of its own, so the pid QProcess
            // reports also names that group. The negative pid in the kill call then signals the
            // CLI and every child in its group at once.
            ASSERT_TRUE(p.waitForStarted());
            ASSERT_TRUE(WaitUntil(moments[moment]));
            ::kill(-pid_t(p.processId()), signal);
            // NormalExit below means the CLI caught the signal and exited by itself, rather than
            // being ended by it. The exit must come within 60 s.
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString output =
                QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1) << output.toStdString();
            // stdout and stderr are checked together. An ffmpeg that dies from the same signal
            // must not be reported as an error or a damaged file.
            EXPECT_FALSE(output.contains(QStringLiteral("Error")) ||
                         output.contains(QStringLiteral("damaged")))
                << output.toStdString();
            // Leaving the folder empty also matters for the next cases: a leftover file would
            // satisfy the second and third moments before the new run had written anything.
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
}

// The clip is copied to a name with non-ASCII letters, and --info must still report it as
// Matroska.
TEST_F(Cli, NamesInAnyLocale) {
    // Under the C locale of cron and ssh the MediaInfo library still opens the name.
    const QString name = out.filePath(QStringLiteral("Ünïcødé clip.mkv"));
    QFile::copy(Path("a.mkv"), name);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL=C overrides every LC_ category, and without LANG there is no fallback, which is the
    // bare environment the comment above names.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANG"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CORVANE_CLI_PATH), {QStringLiteral("--info"), name});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Format: Matroska"))) << text.toStdString();
}

// No writer ever opens these named pipes. A reader that opened either one would block, so each run
// ending at all shows that neither pipe is read.
TEST_F(Cli, PipesNamedLikeFilesNeverHang) {
    const QString mkv = out.filePath(QStringLiteral("pipe.mkv"));
    const QString lst = out.filePath(QStringLiteral("pipe.lst"));
    ASSERT_EQ(mkfifo(QFile::encodeName(mkv).constData(), 0600), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(lst).constData(), 0600), 0);
    // Each run must end by itself, well before the test's own limit.
    TCliRun r = Run({QStringLiteral("--info"), mkv});
    // For --info, a pipe is an argument error, 2, with "Not a regular file" given as the reason.
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Not a regular file"))) << r.Err.toStdString();
    // Named inputs that cannot be converted: failed files, the others still convert.
    r = Run({OutDir(), mkv});
    // As an input to convert, the same pipe is a failed file instead: 1.
    EXPECT_EQ(r.ExitCode, 1);
    // A .lst pipe sits beside a real clip. The pipe fails with the same reason, a.mkv still
    // converts, and the run ends with 1.
    r = Run({OutDir(), lst, Path("a.mkv")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("a.mp4"))));
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Not a regular file"))) << r.Err.toStdString();
}

// The list has CRLF line ends and names one real file and two under /gone.
TEST_F(Cli, ListFilesSayWhatIsMissing) {
    const QString lst = out.filePath(QStringLiteral("jobs.lst"));
    WriteTestFile(lst,
                  (Path("a.mkv") + QStringLiteral("\r\n/gone/x.mkv\r\n/gone/y.mkv\r\n")).toUtf8());
    const TCliRun r =
        Run({QStringLiteral("-EXPORT=") + out.filePath(QStringLiteral("job.sh")), lst});
    // The script is still written, but the two missing entries make the run end with 1, unlike the
    // export above where every input existed. stderr counts them: "2 of the files named in".
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("job.sh"))));
    EXPECT_TRUE(r.Err.contains(QStringLiteral("2 of the files named in"))) << r.Err.toStdString();

    // Blank lines name nothing: no warning, nothing missing.
    WriteTestFile(
        lst, (QStringLiteral("\r\n") + Path("a.mkv") + QStringLiteral("\r\n\r\n  \r\n")).toUtf8());
    // Here the list opens with a CRLF and has an empty line and a line of spaces. None of them
    // names a file, so the run ends with 0 and gives no warning.
    const TCliRun blank =
        Run({QStringLiteral("-EXPORT=") + out.filePath(QStringLiteral("blank.sh")), lst});
    EXPECT_EQ(blank.ExitCode, 0) << blank.Err.toStdString();
    EXPECT_FALSE(blank.Err.contains(QStringLiteral("files named in"))) << blank.Err.toStdString();
}

TEST_F(Cli, InfoReport) {
    // The report has a "GENERAL INFO" section and an "FFprobe" section, each with a blank line
    // before it. "160 x 90" is the resolution expected of a.mkv.
    const TCliRun r = Run({QStringLiteral("--info"), Path("a.mkv")});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nGENERAL INFO\n")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Resolution: 160 x 90")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nFFprobe\n")));
}

TEST_F(Cli, ATruncatedSourceIsNoSuccess) {
    QFile whole(Path("long.mkv"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The cut source sits in a subfolder, so it is not among out's top-level files that the last
    // check requires to be none.
    const QString cut = out.filePath(QStringLiteral("cut/cut.mkv"));
    // The first 30% of long.mkv's bytes, rounded down by integer arithmetic: a 1,000,000-byte file
    // keeps 300,000. The expected message gives the full length as 00:01:00 and the point where
    // the cut copy ends.
    ASSERT_TRUE(WriteTestFile(cut, whole.read(whole.size() * 3 / 10)));
    const TCliRun r = Run({OutDir(), cut});
    EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("The source is cut short (ends at 00:00:")) &&
                r.Out.contains(QStringLiteral(" of 00:01:00): incomplete download?")))
        << r.Out.toStdString();
    // The failed file is named on stderr by its row number and its full path in quotes.
    EXPECT_TRUE(r.Err.contains(QStringLiteral("File no 1 \"") + cut + QStringLiteral("\"")))
        << r.Err.toStdString();
    // A file that fails a check never gets the final name, nor stays as a temporary one.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A partial download whose missing part would pass a loose length check: split
// by chapters or whole, no row of it is "Done" and nothing is written.
TEST_F(Cli, APartialDownloadFailsEveryRowWhereverItIsCut) {
    const QString source = out.filePath(QStringLiteral("src/three.mkv"));
    // The source has three chapters, as the three outputs checked at the end show. It goes into
    // src/, away from out's top-level files.
    ASSERT_TRUE(MakeChapteredClip(source, 3, 3000));
    QFile whole(source);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString split = out.filePath(QStringLiteral("split.ini"));
    // split.ini is a profile that turns SplitChapters on. unsplit is a portable copy of the
    // program with a Corvex.ini beside it that turns it off, because this setting belongs to the
    // program.
    ASSERT_TRUE(WriteTestFile(split, "[MAIN]\nSplitChapters=1\n"));
    // Splitting is a setting of the program, not of a profile.
    const QString unsplit = PortableCopy(QStringLiteral("unsplit"));
    ASSERT_TRUE(WriteTestFile(QFileInfo(unsplit).path() + QStringLiteral("/Corvex.ini"),
                              "[MAIN]\nSplitChapters=0\n"));
    // Three cut points times two modes make six runs. Each keeps bytes.size() * percent / 100
    // bytes, so 95% of 200,000 bytes keeps 190,000, which is short enough to miss a loose length
    // check.
    for (const int percent : {30, 80, 95}) {
        for (const bool chapters : {false, true}) {
            SCOPED_TRACE(percent);
            SCOPED_TRACE(chapters);
            // Each percent gets its own source folder, and each case gets its own target, so the
            // empty check looks only at the case's own output.
            const QString cut = out.filePath(QStringLiteral("cut%1/partial.mkv").arg(percent));
            ASSERT_TRUE(WriteTestFile(cut, bytes.left(bytes.size() * percent / 100)));
            const QString target =
                out.filePath(QStringLiteral("mp4-%1-%2").arg(percent).arg(chapters));
            const QStringList args{QStringLiteral("--outdir=") + target, cut};
            const TCliRun r = chapters
                                  ? Run(QStringList{QStringLiteral("--profile=") + split} + args)
                                  : RunWith(unsplit, args);
            EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString();
            // One message per row: three when split by chapters, one when whole. So even chapters
            // that lie wholly before the cut fail and are not written.
            EXPECT_EQ(r.Out.count(QStringLiteral("): incomplete download?: partial.mkv")),
                      chapters ? 3 : 1)
                << r.Out.toStdString();
            EXPECT_FALSE(r.Out.contains(QStringLiteral(" Done"))) << r.Out.toStdString();
            EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
    // The whole file still converts, every chapter of it.
    const TCliRun r = Run({QStringLiteral("--profile=") + split, OutDir(), source});
    EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString();
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.mp4")}, QDir::Files).size(), 3);
}

// A file whose name is Latin-1 bytes exists, but no text names it: wherever it
// comes from, it is a failed file with the reason, and the others still convert.
TEST_F(Cli, NamesThatAreNotUtf8AreFailedFilesNeverPassedOver) {
    const QString folder = out.filePath(QStringLiteral("latin1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The name is raw bytes, not UTF-8, so no QString can hold it. The file is written with fopen
    // on the bytes, and the list file below names it the same way.
    const QByteArray raw = QFile::encodeName(folder) + "/caf\xe9.mkv";
    {
        const QByteArray clip = ReadTestFile(Path("a.mkv"));
        std::FILE* f = std::fopen(raw.constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(clip.constData(), 1, size_t(clip.size()), f);
        std::fclose(f);
    }
    ASSERT_TRUE(QFile::copy(Path("c.mkv"), folder + QStringLiteral("/good.mkv")));
    const QString lst = out.filePath(QStringLiteral("names.lst"));
    ASSERT_TRUE(WriteTestFile(lst, raw + "\n" + QFile::encodeName(folder) + "/good.mkv\n"));
    const QString cli = QStringLiteral(CORVANE_CLI_PATH);
    const QString target = out.filePath(QStringLiteral("mp4"));
    // There are four ways for the bad name to reach the CLI: found in a folder, read from standard
    // input after "-", read from a list file, and while exporting jobs. Every case must end with 1
    // and give the reason, and the first three must still convert good.mkv.
    const struct {
        const char* How;
        QStringList Args;
        QByteArray Input;
        bool Converts;
    } cases[] = {
        {"a folder", {QStringLiteral("--outdir=") + target, folder}, {}, true},
        {"standard input",
         {QStringLiteral("--outdir=") + target, QStringLiteral("-")},
         raw + "\n" + QFile::encodeName(folder) + "/good.mkv\n",
         true},
        {"a list file", {QStringLiteral("--outdir=") + target, lst}, {}, true},
        {"jobs",
         {QStringLiteral("--export-jobs=") + out.filePath(QStringLiteral("jobs")), folder},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        // Clearing the target first means good.mp4 existing afterwards proves that this case
        // converted it.
        QDir(target).removeRecursively();
        // The fourth argument is the input fed to the CLI. Only the standard-input case has any;
        // the others pass an empty array.
        const TCliRun r = RunWith(cli, c.Args, out.path(), c.Input);
        EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString() << r.Err.toStdString();
        // Only "caf", the part of the name that is text, is looked for. The rest cannot be written
        // as UTF-8.
        EXPECT_TRUE(r.Err.contains(QStringLiteral("caf")) &&
                    r.Err.contains(QStringLiteral(
                        ": the name is not valid text (UTF-8); rename the file to convert it")))
            << r.Err.toStdString();
        if (c.Converts) {
            EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/good.mp4")))
                << r.Out.toStdString();
        }
    }
    // The jobs case runs last, so files.txt is from it. It lists good.mkv alone, as its path bytes
    // and a newline, leaving out the bad name that stderr reported.
    EXPECT_EQ(ReadTestFile(out.filePath(QStringLiteral("jobs/files.txt"))),
              QFile::encodeName(folder) + "/good.mkv\n");
    ::unlink(raw.constData()); // no text of Qt's can remove it
}

TEST_F(Cli, RelativePathsAreTheCurrentFolders) {
    const QString work = out.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    QFile::copy(Path("a.mkv"), work + QStringLiteral("/clip.mkv"));
    // The third argument is the working folder. Both -OUTDIR=out and clip.mkv are taken relative
    // to it, so the output lands in work/out.
    const TCliRun r = Run({QStringLiteral("-OUTDIR=out"), QStringLiteral("clip.mkv")}, {}, work);
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_GT(QFileInfo(work + QStringLiteral("/out/clip.mp4")).size(), 0);
}

TEST_F(Cli, InputsAreNeverOutputs) {
    const QString in = out.filePath(QStringLiteral("in.mkv"));
    const QString hard = out.filePath(QStringLiteral("hard.mkv"));
    QFile::copy(Path("a.mkv"), in);
    // in.mkv and hard.mkv are two names for the same data. Writing to one of them would change the
    // input through the other.
    ASSERT_EQ(::link(QFile::encodeName(in).constData(), QFile::encodeName(hard).constData()), 0);
    QFile::copy(Path("c.mkv"), out.filePath(QStringLiteral("b.mkv")));
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray a = bytes(in), b = bytes(out.filePath(QStringLiteral("b.mkv")));

    TCliRun r =
        Run({QStringLiteral("-OVERWRITE=OVERWRITE"), QStringLiteral("-OUTFILE=") + hard, in});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(bytes(in), a);
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("hard_001.mkv"))).size(), 0);

    // The output named as the second input does not replace it before its turn.
    r = Run({QStringLiteral("-OVERWRITE=OVERWRITE"), QStringLiteral("-OUTFILE=b.mkv"), in,
             out.filePath(QStringLiteral("b.mkv"))});
    // b.mkv is both the output name and the second input. The run succeeds, and b.mkv still holds
    // its original bytes after the first file's turn.
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(bytes(in), a);
    EXPECT_EQ(bytes(out.filePath(QStringLiteral("b.mkv"))), b);
}

// The window program is copied into bin/ and run with the offscreen platform, so it needs no
// display. -AUTOCONVERT and -AUTOCLOSE make it end by itself.
TEST_F(Cli, TheWindowProgramEndsUnattendedRuns) {
    // A copy of the program in a folder of its own, so its files stay there.
    const QString program = out.filePath(QStringLiteral("bin/corvane"));
    QDir().mkpath(QFileInfo(program).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_GUI_PATH), program));
    const auto runWindow = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program,
                QStringList{QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE")} + args);
        EXPECT_TRUE(p.waitForFinished(30000)) << "still running";
        // A run still going after 30 s is killed. Its exit code is then given as -1, and the
        // waitForFinished after the kill lets the output be read whole.
        if (p.state() != QProcess::NotRunning) p.kill();
        p.waitForFinished();
        return TCliRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                       QString::fromUtf8(p.readAllStandardOutput()),
                       QString::fromUtf8(p.readAllStandardError())};
    };
    // A missing input ends the window program with 2, as it does the CLI.
    EXPECT_EQ(runWindow({Path("missing.mkv")}).ExitCode, 2);
    // A regular file named "blocker" means blocker/sub can never be created. The run fails with 1
    // and names that path on stderr.
    WriteTestFile(out.filePath(QStringLiteral("blocker")), "a file, not a folder");
    const TCliRun blocked = runWindow(
        {QStringLiteral("-SILENT=2"),
         QStringLiteral("-OUTDIR=") + out.filePath(QStringLiteral("blocker/sub")), Path("a.mkv")});
    EXPECT_EQ(blocked.ExitCode, 1);
    EXPECT_TRUE(blocked.Err.contains(QStringLiteral("blocker/sub"))) << blocked.Err.toStdString();
    // No Corvex.ini appears beside the copied program after these unattended runs.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("bin/Corvex.ini"))));
}

TEST_F(Cli, FilesAtOnceKeepTheirLinesWhole) {
    QStringList inputs;
    // Six copies of a.mkv, all named clip.mkv, in separate folders. With one output folder their
    // outputs collide, so later ones get _001 to _005 and "OK - Renamed" instead of "Done".
    for (int i = 0; i < 6; ++i) {
        inputs << out.filePath(QStringLiteral("in%1/clip.mkv").arg(i));
        QDir().mkpath(QFileInfo(inputs.back()).path());
        ASSERT_TRUE(QFile::copy(Path("a.mkv"), inputs.back()));
    }
    const QString joined = out.filePath(QStringLiteral("joined"));
    const QStringList args =
        QStringList{QStringLiteral("-OUTDIR=") + joined, QStringLiteral("-JOBS=3")} + inputs;

    // Without a terminal: a start and an end line for each file, never cut.
    const TCliRun r = Run(args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The start and end patterns capture the row number 1 to 6, and the end pattern pins the
    // output folder and the suffix. With three files at once, any line cut into or mixed with
    // another fails the match.
    const QRegularExpression start(QStringLiteral(R"(^\[([1-6])/6\] clip\.mkv$)"));
    const QRegularExpression end(
        QStringLiteral(R"(^\[([1-6])/6\] (Done|OK - Renamed): clip\.mkv -> )") +
        QRegularExpression::escape(joined) + QStringLiteral(R"(/clip(_00[1-5])?\.mp4$)"));
    QSet<QString> started, ended;
    for (const QString& line : r.Out.split(u'\n', Qt::SkipEmptyParts)) {
        // Up to the "Input size" header, each line must be a start line, an end line, or a table
        // line that begins with two spaces.
        if (line.contains(QStringLiteral("Input size"))) break; // the summary follows the table
        if (const auto m = start.match(line); m.hasMatch())
            started << m.captured(1);
        else if (const auto e = end.match(line); e.hasMatch())
            ended << e.captured(1);
        else
            ASSERT_TRUE(line.startsWith(QStringLiteral("  "))) << line.toStdString(); // the table
    }
    // The sets hold row numbers, so every row 1 to 6 must have started and ended.
    EXPECT_EQ(started.size(), 6);
    EXPECT_EQ(ended.size(), 6);
    EXPECT_EQ(QDir(joined).entryList(QDir::Files).size(), 6);

    // On a terminal the running files' lines are redrawn; the end lines stay whole.
    QDir(joined).removeRecursively();
    // script runs the quoted command on a pseudo-terminal. -q keeps script's own messages out, -e
    // gives back the command's exit code, and /dev/null takes its typescript file.
    QStringList quoted;
    for (const QString& arg : QStringList{QStringLiteral(CORVANE_CLI_PATH)} + args)
        quoted << QuoteArgAlways(arg);
    QProcess p;
    p.start(QStringLiteral("script"),
            {QStringLiteral("-qec"), quoted.join(u' '), QStringLiteral("/dev/null")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString screen = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << screen.toStdString();
    // On a terminal the running lines are redrawn with control codes. Each end line must appear
    // exactly once, through .mp4 and its newline, with no CR or escape inside it.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(
            screen.count(QRegularExpression(QStringLiteral(R"(\[%1/6\] (Done|OK - Renamed): )"
                                                           R"(clip\.mkv -> [^\r\n\x1b]+\.mp4\r?\n)")
                                                .arg(i))),
            1)
            << i << screen.toStdString();
}

TEST_F(Cli, RemuxWhenPossibleWithItsSummaryAndScript) {
    const QString csv = out.filePath(QStringLiteral("summary.csv"));
    const TCliRun r = Run({OutDir(), QStringLiteral("-PROFILE=Remux when possible"),
                           QStringLiteral("--summary=") + csv, Path("a.mkv"), Path("b.mkv")});
    // a can be remuxed and b cannot, so the run fails with 1 while a's output is made.
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    // The table after the statuses: one line per file that ran, then the totals.
    const QStringList lines = r.Out.split(u'\n');
    const qsizetype head =
        lines.indexOf(QRegularExpression(QStringLiteral("^\\s*No\\s+Input size\\s+Output size.*")));
    ASSERT_GE(head, 0) << r.Out.toStdString();
    EXPECT_TRUE(lines.value(head + 1).contains(QStringLiteral("copied"))) << r.Out.toStdString();
    EXPECT_TRUE(lines.value(head + 2).contains(QStringLiteral("failed")));
    // Rows are at head+1 and head+2. The totals come at head+4, and head+3 is not checked. "1 / 2
    // 1 failed" counts one success of two files.
    EXPECT_TRUE(lines.value(head + 4).startsWith(QStringLiteral("Total"))) << r.Out.toStdString();
    EXPECT_TRUE(lines.value(head + 4).endsWith(QStringLiteral("1 / 2  1 failed")))
        << r.Out.toStdString();

    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The CSV rows end with CRLF and must number four. Column 2 is the output path, 4 its size in
    // bytes, and 9 what was done: "copy" or "failed".
    const QStringList rows =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    const QStringList a = rows[1].split(u',');
    EXPECT_EQ(a.value(2), out.filePath(QStringLiteral("a.mp4")));
    EXPECT_EQ(a.value(4).toLongLong(), QFileInfo(out.filePath(QStringLiteral("a.mp4"))).size());
    EXPECT_EQ(a.value(9), QStringLiteral("copy"));
    EXPECT_EQ(rows[2].split(u',').value(9), QStringLiteral("failed"));
    // A summary that cannot be written is named, and the run fails.
    const QString nowhere = out.filePath(QStringLiteral("no/such/summary.csv"));
    const TCliRun lost = Run({QStringLiteral("-OUTDIR=") + out.filePath(QStringLiteral("lost")),
                              QStringLiteral("--summary=") + nowhere, Path("a.mkv")});
    // The summary's folder does not exist, so the run ends with 1 even though a.mkv converts, and
    // stderr gives the quoted path followed by ": ".
    EXPECT_EQ(lost.ExitCode, 1);
    EXPECT_TRUE(lost.Err.contains(QStringLiteral("\"") + nowhere + QStringLiteral("\": ")))
        << lost.Err.toStdString();

    // The script says what each row does.
    const QString script = out.filePath(QStringLiteral("job.sh"));
    const TCliRun e = Run({QStringLiteral("-OUTDIR=") + out.filePath(QStringLiteral("again")),
                           QStringLiteral("-PROFILE=Remux when possible"),
                           QStringLiteral("-EXPORT=") + script, Path("a.mkv")});
    EXPECT_EQ(e.ExitCode, 0) << e.Err.toStdString();
    QFile sh(script);
    ASSERT_TRUE(sh.open(QIODevice::ReadOnly));
    // The exported script puts each ffmpeg argument in single quotes, and a remuxed row shows its
    // stream copy as '-c:v' 'copy'.
    EXPECT_TRUE(sh.readAll().contains("'-c:v' 'copy'"));
}

// The check runs after ffmpeg: the row's line still names its output, and the
// table at the end has the score.
TEST_F(Cli, AQualityCheckKeepsTheRowsLineAndEndsInTheTable) {
    const TCliRun r = Run({OutDir(), QStringLiteral("--quality-check=full"), Path("a.mkv")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QRegularExpression line(
        QStringLiteral(R"(\[1/1\] Done \(SSIM 0\.9\d\d, PSNR [\d.]+ dB\): a\.mkv -> .*a\.mp4)"));
    EXPECT_TRUE(line.match(r.Out).hasMatch()) << r.Out.toStdString();
    const QRegularExpression table(
        QStringLiteral(R"(Speed\s+Quality\s+Video[^\n]*\n\s*1\s[^\n]*x\s+0\.9\d\d\s+encoded)"));
    EXPECT_TRUE(table.match(r.Out).hasMatch()) << r.Out.toStdString();
}
