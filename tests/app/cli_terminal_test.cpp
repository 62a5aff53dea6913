// corvane-cli among the conventions of a Unix terminal: names from a wildcard,
// switches that are checked, standard input, signals, pipes and quiet runs.
#include "app/cli_fixture.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Helpers for running the program as a terminal user would: command lines through sh in a chosen
// folder, the program path quoted for the shell, and listings that show hidden files.
class CliTerminal : public Cli {
  protected:
    // sh expands wildcards and handles ";" and pipes, as a user's shell would.
    TCliRun Shell(const QString& command, const QString& workDir) {
        return RunWith(QStringLiteral("sh"), {QStringLiteral("-c"), command}, workDir);
    }
    // The path is always quoted, so a build path with blanks stays one word in a command line.
    static QString Cli() { return QuoteArgAlways(QStringLiteral(CORVANE_CLI_PATH)); }
    QString Folder(const QString& name) {
        const QString path = out.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // Every name in the folder, hidden ones too.
    static QStringList Listing(const QString& dir) {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // An unreadable or missing file reads as an empty array.
    static QByteArray Read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The processes still alive (zombies are not) whose command line holds the text.
QList<qint64> LiveProcessesMentioning(const QString& text) {
    QList<qint64> found;
    const QByteArray needle = text.toUtf8();
    // Each numeric entry in /proc is a process id. The test's own process is left out.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == ::getpid()) continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and the open; it is then skipped.
        if (!cmdline.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray state = stat.readAll();
        // The stat line reads "pid (name) state ...", and the name itself may hold blanks or
        // brackets, so the last ')' is used. In "42 (ffmpeg) Z 1", the state letter sits two
        // places after ')' and is Z, so that process is skipped.
        const qsizetype close = state.lastIndexOf(')');
        if (close >= 0 && state.mid(close + 2, 1) == "Z") continue;
        // cmdline holds the arguments separated by NULs, so the text is matched inside any one
        // argument.
        if (cmdline.readAll().contains(needle)) found << pid;
    }
    return found;
}

bool NoneAliveWithin(const QString& text, int ms) {
    // True once no live process mentions the text, polled for up to ms milliseconds.
    return WaitUntil([&] { return LiveProcessesMentioning(text).isEmpty(); }, ms);
}

} // namespace

TEST_F(CliTerminal, PlantedNamesInAWildcardStayFiles) {
    const QString work = Folder(QStringLiteral("work"));
    // Names beginning with "-" that look like switches, which the shell's *.mkv hands to the
    // program as arguments.
    for (const char* name : {"clip.mkv", "-FFMPEG=evil.mkv", "-PROFILE=p.mkv"})
        ASSERT_TRUE(QFile::copy(Path("a.mkv"), work + u'/' + QString::fromUtf8(name)));
    const QString marker = out.filePath(QStringLiteral("planted-program-ran"));
    // An executable script named evil.mkv. If -FFMPEG=evil.mkv were taken as a switch, the script
    // would run in place of ffmpeg and create the marker.
    ASSERT_TRUE(WriteTestFile(work + QStringLiteral("/evil.mkv"),
                              "#!/bin/sh\ntouch " + QuoteArgAlways(marker).toUtf8() + "\n"));
    ::chmod(QFile::encodeName(work + QStringLiteral("/evil.mkv")).constData(), 0755);
    // A profile file whose parameter would put "planted" into job.sh if -PROFILE=p.mkv were taken
    // as a switch.
    ASSERT_TRUE(WriteTestFile(work + QStringLiteral("/p.mkv.ini"),
                              "[ADDITIONAL]\nAdditionalParams=-metadata planted=yes\n"));

    // Both runs see the same wildcard: first an export of job.sh, then the conversion.
    const TCliRun r = Shell(Cli() + QStringLiteral(" -OUTDIR=out -EXPORT=job.sh *.mkv; ") + Cli() +
                                QStringLiteral(" -OUTDIR=out *.mkv"),
                            work);
    // evil.mkv is no video: that file fails, the others convert.
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(Read(work + QStringLiteral("/job.sh")).contains("planted"));
    // The two planted names convert like any other file, under output names that keep their
    // leading dash.
    for (const char* name : {"clip.mp4", "-FFMPEG=evil.mp4", "-PROFILE=p.mp4"})
        EXPECT_GT(QFileInfo(work + QStringLiteral("/out/") + QString::fromUtf8(name)).size(), 0)
            << name;
    // Each such name gets a warning that shows the two ways to mark it as a file.
    EXPECT_TRUE(r.Err.contains(QStringLiteral("-FFMPEG=evil.mkv is a file here, not a switch; "
                                              "write ./ before a name or -- before the names")))
        << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("-PROFILE=p.mkv is a file here")));

    // After -- every argument is a file, whether it exists or not.
    const TCliRun dashes =
        Shell(Cli() + QStringLiteral(" -OUTDIR=out2 -- clip.mkv -SILENT=2"), work);
    EXPECT_EQ(dashes.ExitCode, 1);
    EXPECT_TRUE(dashes.Err.contains(QStringLiteral("-SILENT=2: No such file or directory")))
        << dashes.Err.toStdString();
    EXPECT_TRUE(dashes.Out.contains(QStringLiteral("Done: clip.mkv")));
}

TEST_F(CliTerminal, MistakesStopWithStatusTwoAndWriteNothing) {
    const QString dest = Folder(QStringLiteral("dest"));
    const QString csv = out.filePath(QStringLiteral("sum.csv"));
    ASSERT_TRUE(WriteTestFile(out.filePath(QStringLiteral("plain.ini")), "[NOTES]\nx=1\n"));
    // Text where a number or a list entry belongs: an error, not Auto in silence.
    const auto mistyped = [&](const char* name, const QByteArray& text) {
        const QString file = out.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(WriteTestFile(file, text));
        return QStringLiteral("-PROFILE=") + file;
    };
    // Each case pairs the mistaken arguments with the text its single error line must contain. For
    // example, "-OUTDIR" without "=" is the mistake, and dest is left as a stray argument.
    const struct {
        QStringList Args;
        const char* Named;
    } cases[] = {
        {{QStringLiteral("-PROFLE=DEFAULT")}, "-PROFLE=DEFAULT"},
        {{QStringLiteral("-OVERWRITE=skipp")}, "-OVERWRITE=skipp"},
        {{QStringLiteral("-JOBS=abc")}, "-JOBS=abc"},
        {{QStringLiteral("-JOBS=0")}, "-JOBS=0"},
        {{QStringLiteral("-OUTDIR"), dest}, "-OUTDIR"},
        {{QStringLiteral("--outdir-x=") + dest}, "--outdir-x="},
        {{QStringLiteral("-PROFILE=Nowhere")}, "-PROFILE=Nowhere"},
        {{QStringLiteral("-PROFILE=") + out.filePath(QStringLiteral("plain.ini"))},
         "not a profile"},
        {{mistyped("rate.ini", "[VIDEO]\nVideoBitrate=2000k\n")},
         "[VIDEO] VideoBitrate=2000k: expected a whole number or Auto"},
        {{mistyped("fps.ini", "[VIDEO]\nVideoFPS=25fps\n")},
         "[VIDEO] VideoFPS=25fps: expected a number or Auto"},
        {{mistyped("rateA.ini", "[AUDIO]\nAudioSampling=44.1k\n")}, "[AUDIO] AudioSampling=44.1k"},
        {{mistyped("threads.ini", "[VIDEO]\nEncoderThreads=four\n")},
         "[VIDEO] EncoderThreads=four"},
        {{mistyped("codec.ini", "[VIDEO]\nVideoCodec=h264\n")},
         "[VIDEO] VideoCodec=h264: expected a whole number"},
    };
    // Every mistake must be found before any work starts: status 2, exactly one line on standard
    // error, nothing on standard output, no output file and no summary.
    for (const auto& c : cases) {
        const TCliRun r =
            Run(QStringList{QStringLiteral("-OUTDIR=") + dest, QStringLiteral("--summary"), csv} +
                c.Args + QStringList{Path("a.mkv")});
        EXPECT_EQ(r.ExitCode, 2) << c.Named;
        const QStringList lines = r.Err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << r.Err.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.Named))) << lines[0].toStdString();
        EXPECT_EQ(r.Out, QString());
        EXPECT_EQ(Listing(dest), QStringList()) << c.Named;
        EXPECT_FALSE(QFileInfo::exists(csv));
    }
}

TEST_F(CliTerminal, GnuFormsGiveTheSameScript) {
    const QString dest = out.filePath(QStringLiteral("dest"));
    const QString own = out.filePath(QStringLiteral("own.sh")),
                  gnu = out.filePath(QStringLiteral("gnu.sh"));
    // The old -NAME=value forms, against the GNU forms with lower case and values in their own
    // arguments. Both scripts must match byte for byte.
    const TCliRun a = Run({QStringLiteral("-OUTDIR=") + dest, QStringLiteral("-PROFILE=H.264 fast"),
                           QStringLiteral("-OVERWRITE=SKIP"), QStringLiteral("-JOBS=2"),
                           QStringLiteral("-EXPORT=") + own, Path("a.mkv"), Path("c.mkv")});
    const TCliRun b =
        Run({QStringLiteral("--outdir"), dest, QStringLiteral("--profile=H.264 fast"),
             QStringLiteral("--overwrite"), QStringLiteral("skip"), QStringLiteral("--jobs"),
             QStringLiteral("2"), QStringLiteral("--export"), gnu, Path("a.mkv"), Path("c.mkv")});
    ASSERT_EQ(a.ExitCode, 0) << a.Err.toStdString();
    ASSERT_EQ(b.ExitCode, 0) << b.Err.toStdString();
    EXPECT_FALSE(Read(own).isEmpty());
    EXPECT_EQ(Read(own), Read(gnu));
    // The preset text shows that the named profile was read and not left out in both runs alike.
    EXPECT_TRUE(Read(own).contains("'veryfast'")); // the profile was used
}

TEST_F(CliTerminal, NamedInputsAsGivenAndCounted) {
    const QString work = Folder(QStringLiteral("work"));
    const QString dest = out.filePath(QStringLiteral("dest"));
    // A leading blank, a leading dash, and a file two folders deep inside tree.
    for (const char* name : {" lead.mkv", "trail.mkv", "-dash.mkv", "tree/deep/inner.mkv"}) {
        QDir().mkpath(QFileInfo(work + u'/' + QString::fromUtf8(name)).path());
        ASSERT_TRUE(QFile::copy(Path("a.mkv"), work + u'/' + QString::fromUtf8(name)));
    }
    // A file that is not MKV in the tree, which the folder argument must not pick up.
    ASSERT_TRUE(WriteTestFile(work + QStringLiteral("/tree/notes.txt"), "x"));
    // Blanks are part of a name: "lead.mkv" and "trail.mkv " are other, missing files.
    const TCliRun r = RunWith(QStringLiteral(CORVANE_CLI_PATH),
                              {QStringLiteral("-OUTDIR=") + dest, QStringLiteral(" lead.mkv"),
                               QStringLiteral("-dash.mkv"), QStringLiteral("lead.mkv"),
                               QStringLiteral("trail.mkv "), QStringLiteral("tree")},
                              work);
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("corvane-cli: lead.mkv: No such file or directory")));
    EXPECT_TRUE(
        r.Err.contains(QStringLiteral("corvane-cli: trail.mkv : No such file or directory")));
    // The folder gave its MKV file and nothing else.
    QStringList made = Listing(dest);
    made.sort();
    EXPECT_EQ(made, (QStringList{QStringLiteral(" lead.mp4"), QStringLiteral("-dash.mp4"),
                                 QStringLiteral("inner.mp4")}));

    // A file the user may not read is said with the system's reason.
    const QString secret = work + QStringLiteral("/secret.mkv");
    ASSERT_TRUE(QFile::copy(Path("a.mkv"), secret));
    ::chmod(QFile::encodeName(secret).constData(), 0);
    ::chmod(QFile::encodeName(out.path()).constData(), 0777);
    ::chmod(QFile::encodeName(work).constData(), 0777);
    // A copy the other user can reach wherever the build lives.
    QStringList program{work + QStringLiteral("/bin/corvane-cli")};
    QDir().mkpath(work + QStringLiteral("/bin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_CLI_PATH), program[0]));
    // Root reads everything: the run is made as nobody.
    if (::getuid() == 0)
        program = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                              QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                              QStringLiteral("--")} +
                  program;
    // The script is exported for the unreadable file and for a readable one, with HOME set to a
    // folder that user can write.
    const TCliRun denied = RunWith(
        program[0],
        program.mid(1) + QStringList{QStringLiteral("-EXPORT=") + work + QStringLiteral("/job.sh"),
                                     secret, work + QStringLiteral("/-dash.mkv")},
        work, {},
        // The other user may not reach the sanitizers' suppression file; leaks are
        // not what this run is about.
        {QStringLiteral("HOME=") + work, QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
         QStringLiteral("LSAN_OPTIONS=")});
    // The unreadable file gives status 1 and the system's error text after its path, while the
    // readable one still enters the script.
    EXPECT_EQ(denied.ExitCode, 1) << denied.Err.toStdString();
    EXPECT_TRUE(denied.Err.contains(secret + QStringLiteral(": Permission denied")))
        << denied.Err.toStdString();
    EXPECT_TRUE(Read(work + QStringLiteral("/job.sh")).contains("-dash.mp4"));
}

TEST_F(CliTerminal, NamesOnStandardInput) {
    const QString work = Folder(QStringLiteral("work"));
    for (const char* name : {"one.mkv", "two\nlines.mkv"})
        ASSERT_TRUE(QFile::copy(Path("a.mkv"), work + u'/' + QString::fromUtf8(name)));
    const QString script = work + QStringLiteral("/job.sh");
    const struct {
        QStringList Args;
        QByteArray Input;
        int Files;
    } cases[] = {
        {{QStringLiteral("-")}, "one.mkv\n\ngone.mkv\n", 1},
        {{QStringLiteral("-0"), QStringLiteral("-")},
         QByteArray("one.mkv\0two\nlines.mkv\0", 22),
         2},
    };
    for (const auto& c : cases) {
        // Each case starts without a script, so its count is its own.
        QFile::remove(script);
        const TCliRun r =
            RunWith(QStringLiteral(CORVANE_CLI_PATH),
                    QStringList{QStringLiteral("-EXPORT=job.sh")} + c.Args, work, c.Input);
        // The script holds one line starting with "# ////" for each file it covers.
        EXPECT_EQ(Read(script).count("\n# ////"), c.Files) << r.Err.toStdString();
        EXPECT_EQ(r.ExitCode, c.Files == 2 ? 0 : 1) << r.Err.toStdString();
    }
    // The second case kept the newline inside the output's name.
    EXPECT_TRUE(Read(script).contains("two\nlines.mp4"));
}

// -SILENT leaves a single line per file, counted as [1/1], with the input and output names.
TEST_F(CliTerminal, QuietAndPlainOutput) {
    const QString dest = out.filePath(QStringLiteral("dest"));
    const TCliRun quiet =
        Run({QStringLiteral("-OUTDIR=") + dest, QStringLiteral("-SILENT"), Path("a.mkv")});
    EXPECT_EQ(quiet.ExitCode, 0);
    EXPECT_EQ(quiet.Out.trimmed().split(u'\n').size(), 1) << quiet.Out.toStdString();
    EXPECT_TRUE(quiet.Out.startsWith(QStringLiteral("[1/1] ")));
    EXPECT_TRUE(quiet.Out.contains(QStringLiteral(": a.mkv -> ")));
    // b.mkv is 2048 bytes of text, not a video. With level 2 nothing reaches standard output, and
    // the failure is still written to standard error.
    const TCliRun silent = Run({QStringLiteral("-OUTDIR=") + dest, QStringLiteral("--silent=2"),
                                Path("a.mkv"), Path("b.mkv")});
    EXPECT_EQ(silent.ExitCode, 1);
    EXPECT_EQ(silent.Out, QString());
    EXPECT_TRUE(silent.Err.contains(QStringLiteral("b.mkv"))); // the failure, on standard error

    // On a terminal: redrawn lines, unless the terminal cannot move its cursor.
    for (const char* term : {"xterm", "dumb"}) {
        // The old output is removed and OVERWRITE is given, so each terminal sees a whole
        // conversion.
        QFile::remove(dest + QStringLiteral("/a.mp4"));
        const QString command = Cli() + QStringLiteral(" -OUTDIR=") + QuoteArgAlways(dest) +
                                QStringLiteral(" -OVERWRITE=OVERWRITE ") +
                                QuoteArgAlways(Path("a.mkv"));
        const TCliRun r =
            RunWith(QStringLiteral("script"),
                    {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")}, out.path(), {},
                    {QStringLiteral("TERM=") + QString::fromUtf8(term)});
        EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString();
        EXPECT_EQ(r.Out.contains(QStringLiteral("\x1b[")), QByteArray(term) == "xterm") << term;
    }
}

TEST_F(CliTerminal, SignalsAndClosedPipesLeaveNothingBehind) {
    // Three copies of the 60-second clip, so a run with -JOBS=2 is caught while two conversions
    // are writing.
    for (const char* name : {"x.mkv", "y.mkv", "z.mkv"})
        ASSERT_TRUE(QFile::copy(Path("long.mkv"), out.filePath(QString::fromUtf8(name))));
    const auto inputs = [&] {
        return QuoteArgAlways(out.filePath(QStringLiteral("x.mkv"))) + u' ' +
               QuoteArgAlways(out.filePath(QStringLiteral("y.mkv"))) + u' ' +
               QuoteArgAlways(out.filePath(QStringLiteral("z.mkv")));
    };
    const QString dest = out.filePath(QStringLiteral("dest"));
    const QString command =
        Cli() + QStringLiteral(" -JOBS=2 -OUTDIR=") + QuoteArgAlways(dest) + u' ' + inputs();
    // Started means two .part files exist and at least three live processes name the output
    // folder: the program and two ffmpeg.
    const auto started = [&] {
        return Listing(dest).filter(QStringLiteral(".part")).size() == 2 &&
               LiveProcessesMentioning(dest).size() >= 3; // the program and two ffmpeg
    };

    // A closed terminal, and a kill that no program can catch, also of a run
    // whose ffmpeg says nothing (a talking one dies of its broken pipe anyway).
    const QString silentFFmpeg = QStringLiteral("CORVANE_FAKE_MODE=hang CORVANE_REAL_FFMPEG=") +
                                 QuoteArgAlways(GetFFmpegExe(AppParams)) +
                                 QStringLiteral(" exec ") + command + QStringLiteral(" -FFMPEG=") +
                                 QStringLiteral(FAKE_FFMPEG_PATH);
    const struct {
        int Signal;
        QString Command;
    } cases[] = {{SIGHUP, QStringLiteral("exec ") + command},
                 {SIGKILL, QStringLiteral("exec ") + command},
                 {SIGKILL, silentFFmpeg}};
    // Every case starts from an empty output folder.
    for (const auto& [signal, line] : cases) {
        QDir(dest).removeRecursively();
        QProcess p;
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), line});
        ASSERT_TRUE(WaitUntil(started, 30000)) << signal;
        ::kill(static_cast<pid_t>(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(5000)) << signal;
        // SIGHUP is handled: the program ends normally with status 1.
        if (signal == SIGHUP) {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1);
        }
        // Within 5 seconds, no process naming the folder is left, ffmpeg children included.
        EXPECT_TRUE(NoneAliveWithin(dest, 5000)) << signal;
        // SIGKILL cannot be handled, so both .part files remain. The next run into the folder
        // removes them and leaves only its own a.mp4.
        if (signal == SIGKILL) {
            // The next run into the folder takes away what the killed one left.
            EXPECT_EQ(Listing(dest).filter(QStringLiteral(".part")).size(), 2);
            EXPECT_EQ(Run({QStringLiteral("-OUTDIR=") + dest, Path("a.mkv")}).ExitCode, 0);
            EXPECT_EQ(Listing(dest), QStringList{QStringLiteral("a.mp4")});
            continue;
        }
        // After SIGHUP, the folder is empty.
        EXPECT_EQ(Listing(dest), QStringList()) << signal;
    }

    // A reader that goes away: the run stops as on Ctrl+C, nothing is left.
    QDir(dest).removeRecursively();
    // head exits after the first line, so the program's next write finds no reader. Exactly one
    // line reaches the output, and no process or file is left.
    const TCliRun piped = Shell(command + QStringLiteral(" | head -1"), out.path());
    EXPECT_EQ(piped.Out.count(u'\n'), 1) << piped.Out.toStdString();
    EXPECT_TRUE(NoneAliveWithin(dest, 5000));
    EXPECT_EQ(Listing(dest), QStringList());
}

TEST_F(CliTerminal, TheWindowProgramAbortsOnTerm) {
    // A copy of the program in a folder of its own, so its files stay there.
    const QString program = out.filePath(QStringLiteral("bin/corvane"));
    QDir().mkpath(QFileInfo(program).path());
    // The window program is copied into a folder of its own, so the settings file it saves lands
    // there and can be checked after it closes.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_GUI_PATH), program));
    // The platform name matches no plugin, so the version must be answered without opening a
    // window.
    EXPECT_EQ(RunWith(program, {QStringLiteral("--version")}, out.path(), {},
                      {QStringLiteral("QT_QPA_PLATFORM=nothing-here")})
                  .Out.trimmed(),
              QStringLiteral("Corvane 1.2  [64-bit]"));

    for (const char* name : {"x.mkv", "y.mkv"})
        ASSERT_TRUE(QFile::copy(Path("long.mkv"), out.filePath(QString::fromUtf8(name))));
    const QString dest = out.filePath(QStringLiteral("dest"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window program run with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // -AUTOCONVERT starts the two files at once, two at a time.
    p.start(program, {QStringLiteral("-AUTOCONVERT"), QStringLiteral("-JOBS=2"),
                      QStringLiteral("-OUTDIR=") + dest, out.filePath(QStringLiteral("x.mkv")),
                      out.filePath(QStringLiteral("y.mkv"))});
    ASSERT_TRUE(WaitUntil([&] { return Listing(dest).filter(QStringLiteral(".part")).size() == 2; },
                          30000));
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(60000)) << "still running";
    // It must close by itself within 60 seconds, with a normal exit and a non-zero status, leaving
    // no processes and no files in the output folder.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(NoneAliveWithin(dest, 5000));
    EXPECT_EQ(Listing(dest), QStringList());
    // It closed as Exit does: its settings were saved.
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("bin/Corvex.ini"))));
}

// Until a language is chosen, the terminal program speaks the system's, in its
// usage, its messages and its statuses.
TEST_F(CliTerminal, SpeaksTheSystemsLanguage) {
    // For each locale: the start of the terminal program's usage text, the start of the window
    // program's, the word for a failed file, its log entry with %1 standing for the path, and the
    // message for -JOBS=0.
    const struct {
        const char* Lang;
        const char* Usage;
        const char* WindowUsage;
        const char* Failed;
        const char* LogEntry;
        const char* Mistake;
    } cases[] = {{"de_DE.UTF-8", "Aufruf: corvane-cli", "Aufruf: corvane [Schalter]", "Fehler (",
                  "Datei Nr. 1 \"%1\" ist wahrscheinlich beschädigt!\nRückgabewert: ",
                  "-JOBS=0: erwartet wird eine Anzahl Dateien ab 1, oder AUTO"},
                 {"fr_FR.UTF-8", "Usage : corvane-cli", "Usage : corvane [options]", "Erreur (",
                  "Le fichier n° 1 « %1 » est probablement endommagé !\nCode de sortie : ",
                  "-JOBS=0 : attendu un nombre de fichiers à partir de 1, ou AUTO"},
                 {"C.UTF-8", "Usage: corvane-cli", "Usage: corvane [switches]", "Error (",
                  "File no 1 \"%1\" is probably damaged!\nExitCode: ",
                  "-JOBS=0: expected a number of files from 1, or AUTO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lang);
        // Run inherits the test's environment and RunWith copies it at the time of the call, so
        // both child programs see this LANG.
        qputenv("LANG", c.Lang);
        const TCliRun help = Run({QStringLiteral("--help")});
        EXPECT_TRUE(help.Out.startsWith(QString::fromUtf8(c.Usage)))
            << help.Out.left(80).toStdString();
        const TCliRun windowHelp =
            RunWith(QStringLiteral(CORVANE_GUI_PATH), {QStringLiteral("--help")}, out.path(), {},
                    {QStringLiteral("QT_QPA_PLATFORM=nothing-here")});
        EXPECT_TRUE(windowHelp.Out.startsWith(QString::fromUtf8(c.WindowUsage)))
            << windowHelp.Out.left(80).toStdString();
        // b.mkv is not a video, so it fails with the localized status and log entry. Carriage
        // returns are taken out of standard error before the comparison, so a line ending \r\n
        // matches the \n in the expected text.
        const TCliRun failed = Run({OutDir(), Path("b.mkv")});
        EXPECT_EQ(failed.ExitCode, 1);
        EXPECT_TRUE(failed.Out.contains(QString::fromUtf8(c.Failed))) << failed.Out.toStdString();
        EXPECT_TRUE(QString(failed.Err)
                        .remove(u'\r')
                        .contains(QString::fromUtf8(c.LogEntry).arg(Path("b.mkv"))))
            << failed.Err.toStdString();
        // The mistake message is localized too, and the status stays 2.
        const TCliRun mistake = Run({QStringLiteral("-JOBS=0"), Path("a.mkv")});
        EXPECT_EQ(mistake.ExitCode, 2);
        EXPECT_TRUE(mistake.Err.contains(QString::fromUtf8(c.Mistake)))
            << mistake.Err.toStdString();
    }
    // LANG still holds the last case's C.UTF-8 for the rest of this process.
    UseEnglishMessages();
}

TEST_F(CliTerminal, TheRootFolderIsAFolderToWriteInto) {
    const QString script = out.filePath(QStringLiteral("job.sh"));
    // Only the script is written, so nothing lands in the root folder. The output name must come
    // out as '/a.mp4', not '//a.mp4'.
    const TCliRun r =
        Run({QStringLiteral("-OUTDIR=/"), QStringLiteral("-EXPORT=") + script, Path("a.mkv")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("'/a.mp4'"))) << text.toStdString();
}
