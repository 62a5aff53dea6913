// corvane-cli --watch as a service runs it: files arriving the ways downloaders
// and copy tools bring them, a damaged one, a restart, removal after a checked
// conversion, and a stop in the middle.
#include "app/cli_fixture.h"

#include "test_util.h"

#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

class CliWatch : public Cli {
  protected:
    void SetUp() override {
        program = PortableCopy(QStringLiteral("watcher"));
        folder = out.filePath(QStringLiteral("in"));
        QDir().mkpath(folder);
    }
    void TearDown() override {
        if (watcher.state() != QProcess::NotRunning) {
            watcher.kill();
            watcher.waitForFinished();
        }
    }
    void StartWatching(const QStringList& extra = {}) {
        lines.clear();
        watcher.setProcessChannelMode(QProcess::MergedChannels);
        watcher.start(
            program,
            QStringList{QStringLiteral("--watch=") + folder, QStringLiteral("--settle=1")} + extra);
        ASSERT_TRUE(watcher.waitForStarted());
        ASSERT_TRUE(Saw(QStringLiteral("; ready"))) << Output().toStdString();
    }
    // Stops it as systemd does, and says how it ended.
    int Stop() {
        ::kill(pid_t(watcher.processId()), SIGTERM);
        EXPECT_TRUE(watcher.waitForFinished(30000));
        Read();
        return watcher.exitStatus() == QProcess::NormalExit ? watcher.exitCode() : -1;
    }
    void Read() {
        while (watcher.canReadLine() || watcher.waitForReadyRead(0))
            while (watcher.canReadLine())
                lines << QString::fromUtf8(watcher.readLine()).trimmed();
    }
    // Waits for a line that holds the text.
    bool Saw(const QString& text, int timeoutMs = 30000) {
        return WaitUntil(
            [&] {
                watcher.waitForReadyRead(20);
                Read();
                return std::ranges::any_of(lines,
                                           [&](const QString& l) { return l.contains(text); });
            },
            timeoutMs);
    }
    int Count(const QString& text) const {
        return int(
            std::ranges::count_if(lines, [&](const QString& l) { return l.contains(text); }));
    }
    QString Output() const { return lines.join(u'\n'); }
    // Time for anything more to happen, beyond the settling time.
    void Quiet() {
        WaitUntil([] { return false; }, 2500);
        Read();
    }
    QString In(const QString& name) const { return folder + u'/' + name; }

    QString program, folder;
    QProcess watcher;
    QStringList lines;
};

TEST_F(CliWatch, EachFileOnceWhenItIsWholeInNewFoldersTooAndNotAgainAfterARestart) {
    const QByteArray clip = ReadTestFile(Path("a.mkv"));
    WriteTestFile(In(QStringLiteral("there before.mkv")), clip);
    StartWatching();
    // Written in two halves with a pause shorter than the settling time.
    QFile halves(In(QStringLiteral("halves.mkv")));
    ASSERT_TRUE(halves.open(QIODevice::WriteOnly));
    halves.write(clip.left(clip.size() / 2));
    halves.flush();
    QThread::msleep(600);
    halves.write(clip.mid(clip.size() / 2));
    halves.close();
    // Copied in under a name still being written, then renamed.
    WriteTestFile(In(QStringLiteral("copied.mkv.part")), clip);
    QThread::msleep(1500);
    ASSERT_TRUE(
        QFile::rename(In(QStringLiteral("copied.mkv.part")), In(QStringLiteral("copied.mkv"))));
    // A folder made after the start, with a file in it.
    WriteTestFile(In(QStringLiteral("new/deeper/inside.mkv")), clip);
    for (const char* name : {"there before", "halves", "copied", "new/deeper/inside"})
        EXPECT_TRUE(
            Saw(QStringLiteral("done: ") + In(QLatin1String(name)) + QStringLiteral(".mkv")))
            << name << "\n"
            << Output().toStdString();
    Quiet();
    EXPECT_EQ(Count(QStringLiteral("started: ")), 4) << Output().toStdString();
    EXPECT_EQ(Count(QStringLiteral("copied.mkv.part")), 0);
    EXPECT_GT(QFileInfo(In(QStringLiteral("halves.mp4"))).size(), 0);
    EXPECT_EQ(Stop(), 0);

    StartWatching();
    // The four sources and their outputs.
    EXPECT_TRUE(Output().contains(QStringLiteral("(8 files known)"))) << Output().toStdString();
    Quiet();
    EXPECT_EQ(Count(QStringLiteral("started: ")), 0) << Output().toStdString();
    EXPECT_EQ(Stop(), 0);
}

TEST_F(CliWatch, ADamagedFileFailsOnceAndOnlyAChangeTriesItAgain) {
    StartWatching({QStringLiteral("--after=delete")});
    WriteTestFile(In(QStringLiteral("damaged.mkv")), QByteArray(4096, 'x'));
    WriteTestFile(In(QStringLiteral("good.mkv")), ReadTestFile(Path("a.mkv")));
    ASSERT_TRUE(Saw(QStringLiteral("failed: ") + In(QStringLiteral("damaged.mkv"))))
        << Output().toStdString();
    ASSERT_TRUE(Saw(QStringLiteral("deleted: ") + In(QStringLiteral("good.mkv"))))
        << Output().toStdString();
    Quiet();
    EXPECT_EQ(Count(QStringLiteral("started: ") + In(QStringLiteral("damaged.mkv"))), 1);
    // Removed only after its output passed the checks; the failed one stays.
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("good.mkv"))));
    EXPECT_GT(QFileInfo(In(QStringLiteral("good.mp4"))).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(In(QStringLiteral("damaged.mkv"))));
    EXPECT_EQ(Count(QStringLiteral("deleted: ") + In(QStringLiteral("damaged.mkv"))), 0);

    QFile more(In(QStringLiteral("damaged.mkv")));
    ASSERT_TRUE(more.open(QIODevice::Append));
    more.write("more");
    more.close();
    EXPECT_TRUE(Saw(QStringLiteral("found: ") + In(QStringLiteral("damaged.mkv"))));
    Quiet();
    EXPECT_EQ(Count(QStringLiteral("started: ") + In(QStringLiteral("damaged.mkv"))), 2)
        << Output().toStdString();
    EXPECT_EQ(Stop(), 0);
}

TEST_F(CliWatch, AStopInTheMiddleLeavesNoPartialFileAndKeepsWhatWasDone) {
    WriteTestFile(In(QStringLiteral("quick.mkv")), ReadTestFile(Path("a.mkv")));
    StartWatching({QStringLiteral("--after=move:") + out.filePath(QStringLiteral("done"))});
    ASSERT_TRUE(Saw(QStringLiteral("moved: ") + In(QStringLiteral("quick.mkv"))))
        << Output().toStdString();
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("done/quick.mkv"))));
    ASSERT_TRUE(QFile::copy(Path("long.mkv"), In(QStringLiteral("long.mkv"))));
    ASSERT_TRUE(Saw(QStringLiteral("started: ") + In(QStringLiteral("long.mkv"))));
    ASSERT_TRUE(WaitUntil([&] {
        return !QDir(folder)
                    .entryList({QStringLiteral(".long.mp4.*.part")}, QDir::Files | QDir::Hidden)
                    .isEmpty();
    }));
    EXPECT_EQ(Stop(), 0);
    EXPECT_TRUE(Output().endsWith(QStringLiteral("stopped"))) << Output().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("long.mkv"), QStringLiteral("quick.mp4")}));
    // The stopped file is taken again at the next start, even by a watcher told to
    // leave what is there alone; the finished one is not, nor a file simply there.
    WriteTestFile(In(QStringLiteral("old.mkv")), ReadTestFile(Path("a.mkv")));
    StartWatching({QStringLiteral("--after=move:") + out.filePath(QStringLiteral("done")),
                   QStringLiteral("--watch-new-only")});
    EXPECT_TRUE(Saw(QStringLiteral("started: ") + In(QStringLiteral("long.mkv"))));
    EXPECT_EQ(Count(QStringLiteral("quick.mkv")), 0);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(Count(QStringLiteral("old.mkv")), 0) << Output().toStdString();
    // Left alone is not converted: the state says so, and nothing of old.mkv is "done".
    const QString state = QFileInfo(program).path() + QStringLiteral("/watch-state.txt");
    const QByteArray recorded = ReadTestFile(state);
    EXPECT_TRUE(recorded.contains("/old.mkv\n")) << recorded.constData();
    for (const QByteArray& l : recorded.split('\n'))
        if (l.endsWith("/old.mkv")) {
            EXPECT_TRUE(l.startsWith("K ")) << l.constData();
        }
}

// Two sources of one name, one after the other, under Overwrite with the source
// deleted after each: the second output never replaces the first.
TEST_F(CliWatch, AWatcherNeverReplacesAnOutputItMadeForAnotherSource) {
    const QString target = out.filePath(QStringLiteral("mp4"));
    StartWatching({QStringLiteral("--after=delete"), QStringLiteral("--overwrite=overwrite"),
                   QStringLiteral("--outdir=") + target});
    WriteTestFile(In(QStringLiteral("s1/x.mkv")), ReadTestFile(Path("a.mkv")));
    ASSERT_TRUE(Saw(QStringLiteral("deleted: ") + In(QStringLiteral("s1/x.mkv"))))
        << Output().toStdString();
    WriteTestFile(In(QStringLiteral("s2/x.mkv")), ReadTestFile(Path("c.mkv")));
    ASSERT_TRUE(Saw(QStringLiteral("deleted: ") + In(QStringLiteral("s2/x.mkv"))))
        << Output().toStdString();
    EXPECT_EQ(QDir(target).entryList(QDir::Files),
              (QStringList{QStringLiteral("x.mp4"), QStringLiteral("x_001.mp4")}));
    EXPECT_TRUE(Output().contains(QStringLiteral("done: ") + In(QStringLiteral("s2/x.mkv")) +
                                  QStringLiteral(" -> ") + target + QStringLiteral("/x_001.mp4")))
        << Output().toStdString();
    EXPECT_EQ(Stop(), 0);
}

// A source that grows while ffmpeg reads it is never deleted for an output of part
// of it: it is converted again once it settles, in place of that output.
TEST_F(CliWatch, ASourceThatChangedWhileConvertedIsConvertedAgainInPlace) {
    StartWatching({QStringLiteral("--after=delete")});
    ASSERT_TRUE(QFile::copy(Path("long.mkv"), In(QStringLiteral("long.mkv"))));
    ASSERT_TRUE(Saw(QStringLiteral("started: ") + In(QStringLiteral("long.mkv"))));
    QFile grow(In(QStringLiteral("long.mkv")));
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write(QByteArray(4096, '\0'));
    grow.close();
    ASSERT_TRUE(
        Saw(QStringLiteral("changed while it was converted: ") + In(QStringLiteral("long.mkv"))))
        << Output().toStdString();
    ASSERT_TRUE(Saw(QStringLiteral("deleted: ") + In(QStringLiteral("long.mkv")), 60000))
        << Output().toStdString();
    EXPECT_EQ(Count(QStringLiteral("started: ") + In(QStringLiteral("long.mkv"))), 2)
        << Output().toStdString();
    EXPECT_EQ(Count(QStringLiteral("deleted: ")), 1) << Output().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("long.mp4")});
    EXPECT_EQ(Stop(), 0);
}

// A partial download within the length tolerance fails, and its source is never
// deleted for it.
TEST_F(CliWatch, APartialDownloadIsNeverDoneNorDeleted) {
    const QString whole = out.filePath(QStringLiteral("whole.mkv"));
    ASSERT_TRUE(MakeChapteredClip(whole, 3, 3000));
    const QByteArray bytes = ReadTestFile(whole);
    StartWatching({QStringLiteral("--after=delete")});
    WriteTestFile(In(QStringLiteral("partial.mkv")), bytes.left(bytes.size() * 9 / 10));
    ASSERT_TRUE(Saw(QStringLiteral("failed: ") + In(QStringLiteral("partial.mkv")), 30000))
        << Output().toStdString();
    Quiet();
    EXPECT_TRUE(Output().contains(QStringLiteral("incomplete download?")))
        << Output().toStdString();
    EXPECT_EQ(Count(QStringLiteral("deleted: ")), 0) << Output().toStdString();
    EXPECT_EQ(Count(QStringLiteral("done: ")), 0) << Output().toStdString();
    EXPECT_TRUE(QFileInfo::exists(In(QStringLiteral("partial.mkv"))));
    EXPECT_EQ(Stop(), 0);
}

// A name that is not UTF-8 is said once, as a failed file; the others convert.
TEST_F(CliWatch, ANameThatIsNotUtf8IsNamedOnce) {
    StartWatching();
    const QByteArray clip = ReadTestFile(Path("a.mkv"));
    const QByteArray raw = QFile::encodeName(folder) + "/caf\xe9.mkv";
    std::FILE* f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(clip.constData(), 1, size_t(clip.size()), f);
    std::fclose(f);
    WriteTestFile(In(QStringLiteral("good.mkv")), clip);
    ASSERT_TRUE(Saw(QStringLiteral("done: ") + In(QStringLiteral("good.mkv"))))
        << Output().toStdString();
    Quiet();
    EXPECT_EQ(Count(QStringLiteral(": the name is not valid text (UTF-8)")), 1)
        << Output().toStdString();
    EXPECT_EQ(Stop(), 0);
    // Found by reading the folder too, at a start.
    StartWatching();
    EXPECT_EQ(Count(QStringLiteral(": the name is not valid text (UTF-8)")), 1)
        << Output().toStdString();
    EXPECT_EQ(Stop(), 0);
    ::unlink(raw.constData());
}

// A state file with damaged lines is named and kept aside; its good lines still
// count. One with nothing good in it stops the watcher rather than convert anew.
TEST_F(CliWatch, ADamagedStateIsReportedAndKeptAside) {
    WriteTestFile(In(QStringLiteral("known.mkv")), ReadTestFile(Path("a.mkv")));
    StartWatching();
    ASSERT_TRUE(Saw(QStringLiteral("done: ") + In(QStringLiteral("known.mkv"))))
        << Output().toStdString();
    EXPECT_EQ(Stop(), 0);
    const QString state = QFileInfo(program).path() + QStringLiteral("/watch-state.txt");
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("D 1 2 garbage\n\x01\x02\n");
    file.close();
    StartWatching();
    Quiet();
    EXPECT_TRUE(Output().contains(QStringLiteral("has 2 damaged lines; a copy is kept as \"") +
                                  state + QStringLiteral(".bad\"")))
        << Output().toStdString();
    EXPECT_EQ(Count(QStringLiteral("started: ")), 0) << Output().toStdString();
    EXPECT_EQ(Stop(), 0);
    EXPECT_TRUE(QFileInfo::exists(state + QStringLiteral(".bad")));

    ASSERT_TRUE(WriteTestFile(state, "not a state\n"));
    const TCliRun r = RunWith(program, {QStringLiteral("--watch=") + folder});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("1 damaged lines"))) << r.Err.toStdString();
}

} // namespace
