// A batch exported as jobs and run on "other machines": the job files, GNU
// parallel over a loopback ssh server, and a one-node Slurm, each started and
// stopped here.
#include "app/cli_fixture.h"

#include "convert/script_export.h"
#include "core/ini_file.h"
#include "test_util.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <QThread>

#include <csignal>

#include <pwd.h>
#include <unistd.h>

namespace {

// Helpers shared by the job tests. Each test works in its own `out` folder from Cli, starts the
// program through PortableCopy so its settings stay apart, and reads the job folder's text files
// as lines.
class CliJobs : public Cli {
  protected:
    static QStringList Lines(const QString& file) {
        // Empty entries are dropped, so the newline that ends the last line adds no empty line,
        // and neither would a blank line inside the file.
        return QString::fromUtf8(ReadTestFile(file)).split(u'\n', Qt::SkipEmptyParts);
    }
    // The arguments a job line passes, as its shell splits them, with the program
    // swapped for printf: nothing of the line runs.
    static QStringList ArgumentsOf(const QString& line) {
        // Finds the quote that closes the program's path, just before the first switch. mid(end +
        // 1) keeps the line from the blank onward, so the shell gets printf '%s\0' followed by the
        // job's own quoted arguments. It prints each argument as the job line's shell would split
        // it, each ended by a NUL.
        const qsizetype end = line.indexOf(QStringLiteral("' --profile="));
        const TCliRun r =
            RunWith(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("printf '%s\\0'") + line.mid(end + 1)});
        // NUL is the separator because an argument may hold newlines, quotes or blanks. Since
        // every argument ends with a NUL, the split leaves one empty string at the end; removeLast
        // drops it. For example, "a\0b\0" splits to ["a", "b", ""] and becomes ["a", "b"].
        QStringList args = r.Out.split(QChar(u'\0'));
        args.removeLast();
        return args;
    }
    // Returns the rest of the first argument that starts with the prefix. For example, prefix
    // "--summary=" with "--summary=/j/results/00001.csv" gives "/j/results/00001.csv". It gives an
    // empty string both when no argument matches and when the argument is the bare prefix.
    static QString Value(const QStringList& args, const QString& prefix) {
        for (const QString& a : args)
            if (a.startsWith(prefix)) return a.mid(prefix.size());
        return QString();
    }
    // Four clips; the last long enough to be stopped while it converts.
    QStringList FourFiles() {
        QStringList files;
        // The first three are copies of the suite's short clip, placed under in/ in the test's own
        // folder.
        for (const char* name : {"one.mkv", "two.mkv", "three.mkv"}) {
            files << out.filePath(QStringLiteral("in/") + QLatin1String(name));
            QDir().mkpath(out.filePath(QStringLiteral("in")));
            EXPECT_TRUE(QFile::copy(Path("a.mkv"), files.last()));
        }
        // The fourth is a 20-second 320x180 clip made here. Its conversion lasts long enough for
        // the parallel test to find its partial output and kill the job.
        files << out.filePath(QStringLiteral("in/four.mkv"));
        EXPECT_TRUE(MakeMedia(files.last(),
                              QStringLiteral("-f lavfi -i testsrc=size=320x180:rate=25:duration=20 "
                                             "-c:v libx264 -preset ultrafast")));
        return files;
    }
    // Port 0 lets the system pick a free loopback port. The server closes when it goes out of
    // scope, so the port number is handed to a daemon that listens on it later.
    static int FreePort() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }
};

// Seven jobs: six inputs that share one file name in different folders, plus one whose name is
// full of shell syntax. Distinct outputs must therefore be decided when the jobs are exported, not
// on each node.
TEST_F(CliJobs, ExportDecidesDistinctNamesQuotesNamesAndCarriesEverySetting) {
    const QString head = PortableCopy(QStringLiteral("head"));
    QStringList inputs;
    // Folders in1 to in6, each holding a copy named same.mkv.
    for (int i = 1; i <= 6; ++i) {
        inputs << out.filePath(QStringLiteral("in%1/same.mkv").arg(i));
        QDir().mkpath(QFileInfo(inputs.last()).path());
        ASSERT_TRUE(QFile::copy(Path("a.mkv"), inputs.last()));
    }
    // The name holds a quote, a command substitution, backquotes, a semicolon and a leading -x. If
    // any job line let the shell read it as code, a file named pwned would appear; that is checked
    // at 182 and 183.
    const QString hostile =
        out.filePath(QStringLiteral("in1/it's $(touch pwned) \"q\"; `id` -x.mkv"));
    ASSERT_TRUE(QFile::copy(Path("a.mkv"), hostile));
    const QString jobs = out.filePath(QStringLiteral("jobs"));
    const QString outputs = out.filePath(QStringLiteral("out"));
    // The old-style -JOBS=AUTO is given here; it must reach every job line as --jobs=auto, which
    // is checked at 173.
    TCliRun r = RunWith(
        head, QStringList{QStringLiteral("--export-jobs=") + jobs, QStringLiteral("-JOBS=AUTO"),
                          QStringLiteral("-OUTDIR=") + outputs, QStringLiteral("--")} +
                  inputs + QStringList{hostile});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Jobs written to ") + jobs + QStringLiteral(": 7")))
        << r.Out.toStdString();

    // One line per input, in the order given, and files.txt lists the inputs exactly as they were
    // passed.
    const QStringList lines = Lines(jobs + QStringLiteral("/jobs.txt"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(Lines(jobs + QStringLiteral("/files.txt")), inputs + QStringList{hostile});
    QSet<QString> names;
    // Each line ends with "--" and its own input, and writes its own numbered summary. For job 3
    // (i = 2) that is results/00003.csv.
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList args = ArgumentsOf(lines[i]);
        EXPECT_EQ(args.last(), i < 6 ? inputs[i] : hostile);
        EXPECT_EQ(args.value(args.size() - 2), QStringLiteral("--"));
        EXPECT_TRUE(args.contains(QStringLiteral("--jobs=auto")));
        EXPECT_EQ(Value(args, QStringLiteral("--summary=")),
                  jobs + QStringLiteral("/results/0000%1.csv").arg(i + 1));
        names.insert(Value(args, QStringLiteral("--outfile=")));
    }
    // One name each, as the batch would give them on one machine.
    EXPECT_EQ(names.size(), 7);
    EXPECT_TRUE(names.contains(outputs + QStringLiteral("/same.mp4")));
    EXPECT_TRUE(names.contains(outputs + QStringLiteral("/same_005.mp4")));
    // Checked both in the test folder and as a relative name in the test's own working directory.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
    const QStringList slurm = Lines(jobs + QStringLiteral("/slurm.sh"));
    // One array task for each of the seven lines.
    EXPECT_TRUE(slurm.contains(QStringLiteral("#SBATCH --array=1-7")));

    // A node whose own last session and settings differ gives the same ffmpeg
    // commands for its job as the machine that exported them.
    const QString node = PortableCopy(QStringLiteral("node"));
    const QString nodeDir = QFileInfo(node).path();
    QDir().mkpath(nodeDir + QStringLiteral("/profiles"));
    WriteTestFile(nodeDir + QStringLiteral("/profiles/__Last.ini"),
                  "[MAIN]\nType=last\n[VIDEO]\nVideoCodec=1\nVideoBitrate=900\nResolution=640x360\n"
                  "[AUDIO]\nAudioCodec=2\nVolume=150\n[ADDITIONAL]\nTimeStart=1\nTimeStartS=1\n");
    WriteTestFile(nodeDir + QStringLiteral("/Corvex.ini"),
                  "[MAIN]\nOutputExt=.m4v\nKeepFileDates=1\nSplitChapters=1\nOutputExists=1\n");
    const QString script = out.filePath(QStringLiteral("head.sh"));
    // The head writes the script it would run itself for the first input, with the same output
    // folder.
    r = RunWith(head, {QStringLiteral("-OUTDIR=") + outputs, QStringLiteral("--export=") + script,
                       QStringLiteral("--"), inputs[0]});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // Job 1's arguments as its shell would pass them.
    const QStringList job = ArgumentsOf(lines[0]);
    const QString nodeScript = out.filePath(QStringLiteral("node.sh"));
    // The trailing "--" and input are taken off (size - 2), then --export and the same input are
    // put back. The node writes its ffmpeg commands instead of converting, so they can be compared
    // byte for byte.
    r = RunWith(node,
                job.mid(0, job.size() - 2) + QStringList{QStringLiteral("--export=") + nodeScript,
                                                         QStringLiteral("--"), job.last()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QByteArray expected = ReadTestFile(script);
    // This guards against both scripts being empty or alike in some trivial way: the expected one
    // must really carry a video encoder.
    EXPECT_TRUE(expected.contains("libx264")) << expected.constData();
    EXPECT_EQ(ReadTestFile(nodeScript), expected);

    // Every machine must find the folder under the same name; a folder with jobs stays as it is.
    r = RunWith(head, {QStringLiteral("--export-jobs=relative/jobs"), inputs[0]});
    // A relative jobs folder is refused with status 2 before anything is written.
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("absolute path"))) << r.Err.toStdString();
    // Exporting into a folder that already holds jobs is also refused, and the earlier jobs.txt
    // stays line for line as it was.
    r = RunWith(head, {QStringLiteral("--export-jobs=") + jobs, inputs[0]});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(Lines(jobs + QStringLiteral("/jobs.txt")), lines);
}

// A job's outputs are its own: run again after one was truncated or deleted, it
// makes them again under their decided names, never a second copy beside them;
// --collect names a job whose summary is gone rather than leave it out.
TEST_F(CliJobs, AJobRunAgainReplacesItsOwnOutputsAndCollectNamesWhatIsMissing) {
    // A plain clip and a chaptered one. Per `made`, the chaptered clip gives two outputs, so one
    // job owns more than one file.
    const QString head = PortableCopy(QStringLiteral("head"));
    const QString plain = out.filePath(QStringLiteral("in/clip.mkv")),
                  chap = out.filePath(QStringLiteral("in/chap.mkv"));
    QDir().mkpath(out.filePath(QStringLiteral("in")));
    ASSERT_TRUE(QFile::copy(Path("a.mkv"), plain));
    ASSERT_TRUE(MakeChapteredClip(chap, 2, 1000));
    const QString jobs = out.filePath(QStringLiteral("jobs")),
                  outputs = out.filePath(QStringLiteral("out"));
    ASSERT_EQ(RunWith(head, {QStringLiteral("--export-jobs=") + jobs,
                             QStringLiteral("--outdir=") + outputs, plain, chap})
                  .ExitCode,
              0);
    const QStringList lines = Lines(jobs + QStringLiteral("/jobs.txt"));
    // Runs every job line with sh on this machine, exactly as written, one after another; each
    // must end with status 0.
    const auto runAll = [&] {
        for (const QString& line : lines)
            EXPECT_EQ(RunWith(QStringLiteral("sh"), {QStringLiteral("-c"), line}).ExitCode, 0)
                << line.toStdString();
    };
    runAll();
    // The listing is sorted by name, so chap comes before clip.
    const QStringList made{QStringLiteral("chap - 01 - Scene 1.mp4"),
                           QStringLiteral("chap - 02 - Scene 2.mp4"), QStringLiteral("clip.mp4")};
    ASSERT_EQ(QDir(outputs).entryList(QDir::Files, QDir::Name), made);
    // clip.mp4 is cut to half its size, the second chapter output is deleted, and the first
    // chapter's time is kept to prove that it stays untouched.
    const qint64 whole = QFileInfo(outputs + QStringLiteral("/clip.mp4")).size();
    QFile cut(outputs + QStringLiteral("/clip.mp4"));
    ASSERT_TRUE(cut.resize(whole / 2));
    ASSERT_TRUE(QFile::remove(outputs + QStringLiteral("/chap - 02 - Scene 2.mp4")));
    const QDateTime first =
        QFileInfo(outputs + QStringLiteral("/chap - 01 - Scene 1.mp4")).lastModified();
    // After the second run, the set of names is the same, with no clip_001.mp4 beside the cut
    // file. The cut file is back at its full size, so it was replaced rather than skipped.
    runAll();
    EXPECT_EQ(QDir(outputs).entryList(QDir::Files, QDir::Name), made);
    EXPECT_EQ(QFileInfo(outputs + QStringLiteral("/clip.mp4")).size(), whole);
    // Only what was missing was made again.
    EXPECT_EQ(QFileInfo(outputs + QStringLiteral("/chap - 01 - Scene 1.mp4")).lastModified(),
              first);

    // Job 2 is the chaptered input, the second one given; its summary is deleted. A clip_001.mp4
    // that no job decided is planted in the output folder.
    ASSERT_TRUE(QFile::remove(jobs + QStringLiteral("/results/00002.csv")));
    ASSERT_TRUE(QFile::copy(outputs + QStringLiteral("/clip.mp4"),
                            outputs + QStringLiteral("/clip_001.mp4")));
    const TCliRun collected = RunWith(head, {QStringLiteral("--collect=") + jobs});
    // The stray file is reported exactly once, with its full path.
    EXPECT_TRUE(collected.Err.contains(QStringLiteral("no job claims ") + outputs +
                                       QStringLiteral("/clip_001.mp4")))
        << collected.Err.toStdString();
    EXPECT_EQ(collected.Err.count(QStringLiteral("no job claims")), 1)
        << collected.Err.toStdString();
    // Status 1 and the count 1 done, 1 failed: the job without a summary counts as failed and is
    // named with the path of its missing CSV.
    EXPECT_EQ(collected.ExitCode, 1);
    EXPECT_TRUE(collected.Out.contains(QStringLiteral("Jobs: 1 done, 1 failed")))
        << collected.Out.toStdString();
    EXPECT_TRUE(collected.Err.contains(
        QStringLiteral("job 2: ") + chap + QStringLiteral(": failed: \"") + jobs +
        QStringLiteral("/results/00002.csv\" is missing or cannot be read")))
        << collected.Err.toStdString();
}

// The run of jobs.txt through GNU parallel to a real ssh server on the loopback
// address, two at a time; a job killed in the middle, then finished
// by running every job again; --collect in between and after.
TEST_F(CliJobs, GnuParallelOverSshRunsResumesAndCollects) {
    // sshd refuses to start without its privilege-separation folder /run/sshd. When the folder
    // already exists, a normal user can go on.
    if (::geteuid() != 0 && !QFileInfo::exists(QStringLiteral("/run/sshd")))
        GTEST_SKIP() << "sshd needs /run/sshd, which only root can make";
    QDir().mkpath(QStringLiteral("/run/sshd"));
    const QString keys = out.filePath(QStringLiteral("ssh"));
    QDir().mkpath(keys);
    // Two ed25519 key pairs without a passphrase: "host" for the server and "user" for the client.
    // -q keeps ssh-keygen quiet.
    for (const char* key : {"host", "user"})
        ASSERT_EQ(RunWith(QStringLiteral("ssh-keygen"),
                          {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                           QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                           keys + u'/' + QLatin1String(key)})
                      .ExitCode,
                  0);
    // The user's public key becomes the only authorized key.
    QFile::copy(keys + QStringLiteral("/user.pub"), keys + QStringLiteral("/authorized_keys"));
    const int port = FreePort();
    WriteTestFile(
        keys + QStringLiteral("/sshd_config"),
        QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2/host\n"
                       "AuthorizedKeysFile %2/authorized_keys\nPasswordAuthentication no\n"
                       "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                       "StrictModes no\nUsePAM no\nPidFile %2/sshd.pid\n"
                       "AcceptEnv ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS\n")
            .arg(port)
            .arg(keys)
            .toUtf8());
    QProcess sshd;
    // -D keeps sshd in the foreground, so this QProcess owns it. -e sends its log to standard
    // error, which is printed if it never answers.
    sshd.start(QStringLiteral("/usr/sbin/sshd"),
               {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                keys + QStringLiteral("/sshd_config")});
    ASSERT_TRUE(sshd.waitForStarted());
    // The server is stopped however the test ends, including after a failed ASSERT.
    const auto stopSshd = qScopeGuard([&] {
        sshd.terminate();
        sshd.waitForFinished(5000);
    });
    const QString user = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    // The host key is new on every run, so it is neither checked nor remembered. BatchMode makes a
    // failed login end instead of asking for a password. LogLevel=ERROR keeps ssh's warnings out
    // of the captured output.
    const QString ssh =
        QStringLiteral(
            "ssh -i %1/user -p %2 -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null "
            "-o BatchMode=yes -o LogLevel=ERROR -o SendEnv=ASAN_OPTIONS "
            "-o SendEnv=UBSAN_OPTIONS -o SendEnv=LSAN_OPTIONS")
            .arg(keys)
            .arg(port);
    const QString login = user + QStringLiteral("@127.0.0.1");
    // sshd may accept connections only some time after its process starts, so an ssh "true" is
    // tried until it works, for up to 10 seconds.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return RunWith(QStringLiteral("sh"),
                           {QStringLiteral("-c"), ssh + u' ' + login + QStringLiteral(" true")})
                       .ExitCode == 0;
        },
        10000))
        << "sshd did not answer: " << sshd.readAllStandardError().toStdString();

    const QString head = PortableCopy(QStringLiteral("head"));
    const QStringList files = FourFiles();
    const QString jobs = out.filePath(QStringLiteral("jobs"));
    const QString outputs = out.filePath(QStringLiteral("out"));
    ASSERT_EQ(RunWith(head, QStringList{QStringLiteral("--export-jobs=") + jobs,
                                        QStringLiteral("-OUTDIR=") + outputs} +
                                files)
                  .ExitCode,
              0);
    // Builds a parallel command that runs the lines of jobs.txt over the test's ssh, two at a
    // time, logging to the jobs folder. extra is appended before the redirect.
    const auto parallel = [&](const QStringList& extra) {
        return QStringLiteral("parallel --will-cite --ssh %1 -S %2 --jobs 2 --joblog %3/joblog %4 "
                              "< %3/jobs.txt")
            .arg(ShellQuote(ssh), login, ShellQuote(jobs), extra.join(u' '));
    };

    // The long job is killed while its ffmpeg writes: no output, no result.
    QProcess run;
    // Started without waiting, so the fourth job can be killed while it runs.
    run.start(QStringLiteral("sh"), {QStringLiteral("-c"), parallel({})});
    ASSERT_TRUE(run.waitForStarted());
    // The record file for job 4, whose [JOB] Pid is read once its output has begun.
    const QString record = jobs + QStringLiteral("/results/00004.job");
    // The hidden .four.mp4.*.part file shows that job 4's ffmpeg is writing. The test waits up to
    // 60 seconds for it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !QDir(outputs)
                        .entryList({QStringLiteral(".four.mp4.*.part")}, QDir::Files | QDir::Hidden)
                        .isEmpty();
        },
        60000));
    // An empty or missing Pid converts to 0, which the ASSERT_GT below stops.
    const qint64 pid = TIniFile(record)
                           .ReadString(QStringLiteral("JOB"), QStringLiteral("Pid"), QString())
                           .toLongLong();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(run.waitForFinished(120000));
    // One job failed, so parallel ends with a non-zero status. Neither the output nor the result
    // of job 4 exists.
    EXPECT_NE(run.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(outputs + QStringLiteral("/four.mp4")));
    EXPECT_FALSE(QFileInfo::exists(jobs + QStringLiteral("/results/00004.csv")));
    // Collect counts the job whose process is gone as failed, with status 1, and names it with its
    // input.
    TCliRun collected = RunWith(head, {QStringLiteral("--collect=") + jobs});
    EXPECT_EQ(collected.ExitCode, 1);
    // Its process is gone: it stopped without a result, which counts as a failure.
    EXPECT_TRUE(collected.Out.contains(
        QStringLiteral("Jobs: 3 done, 1 failed, 0 running or not started, of 4")))
        << collected.Out.toStdString();
    EXPECT_TRUE(collected.Err.contains(QStringLiteral("job 4: ") + files[3] +
                                       QStringLiteral(": stopped on ")))
        << collected.Err.toStdString();

    // Only the killed job runs again.
    const QDateTime firstDone = QFileInfo(outputs + QStringLiteral("/one.mp4")).lastModified();
    // Run again as the README says, with the nodes file in the form that names a
    // whole ssh command: the jobs still done end at once.
    ASSERT_TRUE(
        WriteTestFile(jobs + QStringLiteral("/nodes"), (ssh + u' ' + login + u'\n').toUtf8()));
    // Every line runs again. Jobs whose outputs exist end at once, and only the fourth converts,
    // as the unchanged time of one.mp4 at 390 shows.
    TCliRun resumed = RunWith(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("parallel --will-cite --sshloginfile %1/nodes --jobs "
                                              "2 --joblog %1/joblog < %1/jobs.txt")
                                   .arg(ShellQuote(jobs))});
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Out.toStdString() << resumed.Err.toStdString();
    EXPECT_EQ(QFileInfo(outputs + QStringLiteral("/one.mp4")).lastModified(), firstDone);
    // The summaries are merged into all.csv, and every output exists and is not empty.
    collected =
        RunWith(head, {QStringLiteral("--collect=") + jobs,
                       QStringLiteral("--summary=") + out.filePath(QStringLiteral("all.csv"))});
    EXPECT_EQ(collected.ExitCode, 0) << collected.Err.toStdString();
    EXPECT_TRUE(collected.Out.contains(QStringLiteral("4 / 4"))) << collected.Out.toStdString();
    for (const char* name : {"one", "two", "three", "four"})
        EXPECT_TRUE(
            QFileInfo(outputs + u'/' + QLatin1String(name) + QStringLiteral(".mp4")).size() > 0)
            << name;
    // Hidden files are counted too, so no .part file is left behind.
    EXPECT_EQ(QDir(outputs).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_EQ(Lines(out.filePath(QStringLiteral("all.csv"))).size(), 6); // heading, four, total

    // Without shared storage, as the README prints it, with this machine among two
    // nodes: the sources stay where and as they are, and every output comes back
    // under the name decided at export, same-named sources, chapters and quotes too.
    const QString far = out.filePath(QStringLiteral("far"));
    // Two sources named clip.mkv in different folders, a name with both kinds of quote, and a
    // chaptered clip, all outside any shared storage.
    QStringList sources{far + QStringLiteral("/in/a/clip.mkv"),
                        far + QStringLiteral("/in/b/clip.mkv"),
                        far + QStringLiteral("/in/it's a \"quoted\" name.mkv"),
                        far + QStringLiteral("/in/chap.mkv")};
    for (const QString& source : sources.mid(0, 3)) {
        QDir().mkpath(QFileInfo(source).path());
        ASSERT_TRUE(QFile::copy(Path("a.mkv"), source));
    }
    ASSERT_TRUE(MakeChapteredClip(sources[3], 2, 1000));
    // Any .chapters.txt beside the chaptered source is removed, so the source travels alone.
    // QFile::remove on a missing file only returns false.
    QFile::remove(sources[3] + QStringLiteral(".chapters.txt"));
    const QString farJobs = far + QStringLiteral("/jobs"), farOut = far + QStringLiteral("/mp4");
    ASSERT_EQ(RunWith(head, QStringList{QStringLiteral("--export-jobs=") + farJobs,
                                        QStringLiteral("--outdir=") + farOut} +
                                sources)
                  .ExitCode,
              0);
    // The sizes of the sources and of settings.ini, taken before and after, to show the remote run
    // leaves them as they were.
    const auto sizes = [&] {
        QStringList list;
        for (const QString& f : sources + QStringList{farJobs + QStringLiteral("/settings.ini")})
            list << QString::number(QFileInfo(f).size());
        return list;
    };
    const QStringList before = sizes();
    const QString recipe = QStringLiteral(
        "cd %1 && parallel --will-cite --ssh %2 -S %3,%4 --jobs 1 --workdir ... --rsync-opts "
        "-rLDzR "
        "--transferfile settings.ini --transferfile 'sources/{}' --return 'returned/{}' --cleanup "
        "%5 --profile=settings.ini --outdir='returned/{}' --summary='returned/{}/result.csv' "
        "-- 'sources/{}'/'*' :::: numbers.txt");
    const TCliRun remote = RunWith(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), recipe.arg(ShellQuote(farJobs), ShellQuote(ssh), login,
                                          user + QStringLiteral("@localhost"), ShellQuote(head))});
    EXPECT_EQ(remote.ExitCode, 0) << remote.Out.toStdString() << remote.Err.toStdString();
    // Collect moves each job's returned outputs to the names decided at export.
    const TCliRun placed = RunWith(head, {QStringLiteral("--collect=") + farJobs});
    EXPECT_EQ(placed.ExitCode, 0) << placed.Out.toStdString() << placed.Err.toStdString();
    EXPECT_TRUE(placed.Out.contains(QStringLiteral("Jobs: 4 done, 0 failed")))
        << placed.Out.toStdString();
    EXPECT_EQ(sizes(), before);
    // outputs.txt lists the decided outputs in input order. The two clip.mkv sources become
    // clip.mp4 and clip_001.mp4.
    const QStringList decided = Lines(farJobs + QStringLiteral("/outputs.txt"));
    ASSERT_EQ(decided.size(), 4);
    EXPECT_EQ(QFileInfo(decided[0]).fileName(), QStringLiteral("clip.mp4"));
    EXPECT_EQ(QFileInfo(decided[1]).fileName(), QStringLiteral("clip_001.mp4"));
    // Three single outputs plus the two chapter outputs, sorted to match the name-ordered listing.
    // Hidden files are included, so nothing else may be there.
    QStringList expected{QFileInfo(decided[0]).fileName(), QFileInfo(decided[1]).fileName(),
                         QFileInfo(decided[2]).fileName(),
                         QStringLiteral("chap - 01 - Scene 1.mp4"),
                         QStringLiteral("chap - 02 - Scene 2.mp4")};
    expected.sort();
    EXPECT_EQ(QDir(farOut).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (const QString& name : expected)
        EXPECT_GT(QFileInfo(farOut + u'/' + name).size(), 0) << name.toStdString();
    // After collect, nothing of job 1's returned folder is left in the jobs folder.
    EXPECT_FALSE(QFileInfo::exists(farJobs + QStringLiteral("/returned/00001")));

    // A job run again with its output there does nothing.
    const TCliRun again = RunWith(
        QStringLiteral("sh"), {QStringLiteral("-c"), Lines(jobs + QStringLiteral("/jobs.txt"))[0]});
    EXPECT_EQ(again.ExitCode, 0);
    EXPECT_TRUE(again.Out.startsWith(QStringLiteral("already done: ") + outputs +
                                     QStringLiteral("/one.mp4")))
        << again.Out.toStdString();
    EXPECT_EQ(QFileInfo(outputs + QStringLiteral("/one.mp4")).lastModified(), firstDone);
}

// A one-node Slurm on this machine: munged, slurmctld and slurmd with a
// configuration of their own, then the exported array under sbatch --wait.
TEST_F(CliJobs, SlurmArrayRunsTheJobs) {
    // The Slurm configuration below names root as SlurmUser and SlurmdUser, so the daemons must be
    // started as root.
    if (::geteuid() != 0) GTEST_SKIP() << "the test's Slurm runs its daemons as root";
    const QString slurm = out.filePath(QStringLiteral("slurm"));
    for (const char* sub : {"state", "spool", "log", "munge"})
        QDir().mkpath(slurm + u'/' + QLatin1String(sub));
    // The munge folder is owner-only, as munged expects of the folders around its key.
    QFile::setPermissions(slurm + QStringLiteral("/munge"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QByteArray key(1024, '\0');
    QFile random(QStringLiteral("/dev/urandom"));
    ASSERT_TRUE(random.open(QIODevice::ReadOnly));
    // The key is 1024 random bytes, readable only by its owner.
    key = random.read(1024);
    WriteTestFile(slurm + QStringLiteral("/munge/munge.key"), key);
    QFile::setPermissions(slurm + QStringLiteral("/munge/munge.key"), QFile::ReadOwner);
    // The same socket is passed to munged and to Slurm through AuthInfo, so both talk to this
    // munged and not to one the system may run.
    const QString socket = slurm + QStringLiteral("/munge/sock");
    // The daemons go when the test ends, however it ends, before their folder does.
    const auto stop = qScopeGuard([&] {
        for (const char* file : {"/ctld.pid", "/d.pid", "/munge/pid"}) {
            const pid_t pid =
                pid_t(ReadTestFile(slurm + QLatin1String(file)).trimmed().toLongLong());
            if (pid <= 0 || ::kill(pid, SIGTERM) != 0) continue;
            WaitUntil([pid] { return ::kill(pid, 0) != 0; }, 10000);
        }
    });
    // RunWith waits for the process to end, so this works because munged goes to the background
    // and its starting process exits with 0.
    ASSERT_EQ(RunWith(QStringLiteral("munged"),
                      {QStringLiteral("-f"),
                       QStringLiteral("--key-file=") + slurm + QStringLiteral("/munge/munge.key"),
                       QStringLiteral("--socket=") + socket,
                       QStringLiteral("--pid-file=") + slurm + QStringLiteral("/munge/pid"),
                       QStringLiteral("--log-file=") + slurm + QStringLiteral("/munge/log"),
                       QStringLiteral("--seed-file=") + slurm + QStringLiteral("/munge/seed")})
                  .ExitCode,
              0);
    const QString conf = slurm + QStringLiteral("/slurm.conf");
    // The arg calls fill the lowest remaining marker in turn: two free ports for %1 and %2, the
    // socket for %3, the folder for %4, and the CPU count for %5. CR_CPU hands out single CPUs, so
    // array tasks can share the node. ReturnToService=2 lets the node come back up when it
    // registers.
    WriteTestFile(
        conf,
        QStringLiteral(
            "ClusterName=corvanetest\nSlurmctldHost=localhost\nSlurmUser=root\nSlurmdUser=root\n"
            "SlurmctldPort=%1\nSlurmdPort=%2\nAuthType=auth/munge\nAuthInfo=socket=%3\n"
            "CredType=cred/munge\nStateSaveLocation=%4/state\nSlurmdSpoolDir=%4/spool\n"
            "SlurmctldPidFile=%4/ctld.pid\nSlurmdPidFile=%4/d.pid\n"
            "SlurmctldLogFile=%4/log/ctld.log\nSlurmdLogFile=%4/log/d.log\n"
            "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
            "SelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
            "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
            "MpiDefault=none\nReturnToService=2\n"
            // Both daemons listen on the loopback address only.
            "CommunicationParameters=NoInAddrAny,NoCtldInAddrAny\n"
            "NodeName=localhost CPUs=%5 State=UNKNOWN\n"
            "PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP\n")
            .arg(FreePort())
            .arg(FreePort())
            .arg(socket, slurm)
            .arg(QThread::idealThreadCount())
            .toUtf8());
    // SLURM_CONF makes the daemons and every client tool read this configuration.
    const QStringList env{QStringLiteral("SLURM_CONF=") + conf};
    // -c starts the controller with no saved state. Like munged, both daemons go to the
    // background, so these calls return.
    ASSERT_EQ(RunWith(QStringLiteral("slurmctld"),
                      {QStringLiteral("-c"), QStringLiteral("-f"), conf}, {}, {}, env)
                  .ExitCode,
              0);
    ASSERT_EQ(RunWith(QStringLiteral("slurmd"), {QStringLiteral("-f"), conf}, {}, {}, env).ExitCode,
              0);
    // The node is ready once sinfo shows its state as idle, within 30 seconds. Otherwise the end
    // of the controller's log is printed.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return RunWith(QStringLiteral("sinfo"),
                           {QStringLiteral("-h"), QStringLiteral("-o"), QStringLiteral("%t")}, {},
                           {}, env)
                       .Out.trimmed() == QStringLiteral("idle");
        },
        30000))
        << ReadTestFile(slurm + QStringLiteral("/log/ctld.log")).right(2000).constData();

    const QString head = PortableCopy(QStringLiteral("head"));
    QStringList files = FourFiles();
    files.removeLast(); // the long one is for the kill above
    // A fifth input, a copy of the suite's second clip, stands in for the dropped long one, so
    // four jobs remain.
    files << out.filePath(QStringLiteral("in/five.mkv"));
    ASSERT_TRUE(QFile::copy(Path("c.mkv"), files.last()));
    const QString jobs = out.filePath(QStringLiteral("jobs"));
    const QString outputs = out.filePath(QStringLiteral("out"));
    ASSERT_EQ(RunWith(head, QStringList{QStringLiteral("--export-jobs=") + jobs,
                                        QStringLiteral("-OUTDIR=") + outputs} +
                                files)
                  .ExitCode,
              0);
    // --wait makes sbatch return only once every array task has finished. The 110-second timeout
    // stays under the 120 seconds a test run allows.
    const TCliRun submitted = RunWith(
        QStringLiteral("sbatch"), {QStringLiteral("--wait"), jobs + QStringLiteral("/slurm.sh")},
        {}, {}, env, 110000);
    EXPECT_EQ(submitted.ExitCode, 0) << submitted.Out.toStdString() << submitted.Err.toStdString();
    const TCliRun collected = RunWith(head, {QStringLiteral("--collect=") + jobs});
    EXPECT_EQ(collected.ExitCode, 0) << collected.Out.toStdString() << collected.Err.toStdString();
    EXPECT_TRUE(collected.Out.contains(
        QStringLiteral("Jobs: 4 done, 0 failed, 0 running or not started, of 4")))
        << collected.Out.toStdString();
    // One log file per array task.
    EXPECT_EQ(QDir(jobs + QStringLiteral("/logs")).entryList(QDir::Files).size(), 4);
}

} // namespace
