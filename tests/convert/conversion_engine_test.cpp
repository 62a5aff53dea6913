// The conversion engine over real files with this machine's ffmpeg.
#include "convert/conversion_engine.h"
#include "convert/output_checks.h"
#include "convert/output_file.h"

#include "encode/video_encoders.h"
#include "lang/app_strings.h"
#include "media/video_file_info.h"
#include "media_maker.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// ffprobe's CSV lines for the entries of a file's streams.
QStringList Probe(const QString& file, const QString& entries) {
    // Runs ffprobe with errors only and CSV output without section names, so each line holds just
    // the asked entries' values. Blank lines are dropped, so callers can count and index the lines
    // directly.
    QStringList lines;
    RunConsoleApp(GetFFprobeExe(AppParams),
                  QStringLiteral("-v error -show_entries ") + entries +
                      QStringLiteral(" -of csv=p=0 ") + QuoteArgAlways(file),
                  &lines);
    lines.removeAll(QString());
    return lines;
}

// The files of a folder, hidden ones (a leftover temporary output) included.
QStringList FilesIn(const QString& dir) {
    // Sorted by name, so a result compares equal to a literal list written in that order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A missing or unreadable file gives an empty array instead of failing the test here, so a later
// comparison of contents fails instead.
QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Observer that keeps what the engine reports in a run: the last status per row, warnings and
// error entries in order, every pass number started and every output chosen. Progress snapshots
// themselves are not kept.
struct TRecorder : TConversionObserver {
    std::function<void()> OnFirstProgress;
    // A later status for a row replaces the earlier one, so each entry holds the row's final
    // state, and rows never reported are absent.
    QMap<int, QString> Status;
    QStringList Warnings, Errors;
    QList<int> Passes;
    QStringList Outputs;
    // Set at the first progress report, so OnFirstProgress fires once per recorder.
    bool progressed = false;

    void RowStatus(int row, const QString& status, TStatusKind) override { Status[row] = status; }
    void Warning(const QString& text) override { Warnings << text; }
    void ErrorEntry(const QString& text, int) override { Errors << text; }
    void PassStarted(int, int pass) override { Passes << pass; }
    void OutputChosen(int, const QString& output) override { Outputs << output; }
    void Progress(int, const TProgressSnapshot&, const QStringList&) override {
        if (!progressed && OnFirstProgress) OnFirstProgress();
        progressed = true;
    }
};

// Shared fixture: the source clips are made once per suite in one temporary folder, while each
// test gets a fresh output folder, job, engine and recorder. Settings start from the defaults with
// the ultrafast preset, OutDirMode 4 and OutDir set to the test's own folder, which is where the
// tests look for outputs.
class Engine : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Fills AppParams, which GetFFmpegExe and GetFFprobeExe read below and in every test.
        InitAppParams(AppParams);
        dir = new QTemporaryDir;
        QDir().mkpath(dir->filePath(QStringLiteral("src")));
        // The tests expect good.mkv to last about one second and chapters.mkv three one-second
        // chapters, three seconds in all.
        MakeClip(Src("good.mkv"));
        MakeChapteredClip(Src("chapters.mkv"), 3, 1000);
        // 4096 bytes of 'z' under a video name: a file ffmpeg cannot read as media.
        WriteTestFile(Src("damaged.mkv"), QByteArray(4096, 'z'));
        // Twenty seconds long, so an abort lands while ffmpeg is still working on it.
        MakeMedia(
            Src("long.mkv"),
            QStringLiteral("-f lavfi -i testsrc=size=320x240:rate=25:duration=20 -c:v libx264 "
                           "-preset ultrafast"));
    }
    // Deleting the temporary folder removes every source clip with it.
    static void TearDownTestSuite() { delete dir; }
    static QString Src(const char* name) {
        return dir->filePath(QStringLiteral("src/") + QString::fromUtf8(name));
    }

    // Runs before each test, so settings one test changes never reach the next.
    void SetUp() override {
        job.Tables = PrepareOptionTables(QString());
        SetDefaultParams(job.Settings);
        job.Settings.VideoPreset = 1; // ultrafast
        job.Settings.OutDirMode = 4;
        job.Settings.OutDir = out.path();
        job.FFmpegExe = GetFFmpegExe(AppParams);
        job.LogDir = out.filePath(QStringLiteral("logs"));
    }
    // Rows are active by default. The engine passes over an inactive row without giving it a
    // status.
    static TConversionRow Row(const QString& file, bool active = true) {
        TConversionRow row;
        row.FileName = file;
        row.Active = active;
        return row;
    }
    QString Out(const char* name) const { return out.filePath(QString::fromUtf8(name)); }

    // Static so SetUpTestSuite can fill it, and inline so it needs no definition outside the
    // class.
    static inline QTemporaryDir* dir = nullptr;
    // A fresh, empty output folder for each test, deleted when the fixture goes.
    QTemporaryDir out;
    TConversionJob job;
    TConversionEngine engine;
    TRecorder rec;
};

} // namespace

// Four rows: a good file whose output name is taken, a damaged file, an inactive row and a
// chaptered file. Only the damaged one may fail, and the batch must still complete.
TEST_F(Engine, ADamagedInputFailsItsRowOnly) {
    WriteTestFile(Out("good.mp4"), ""); // an old output is renamed around
    // The test expects this choice to be reported as CloseApplication, but only when no row
    // failed.
    job.Settings.AfterConversion = 1;
    const TBatchResult r = engine.Run({Row(Src("good.mkv")), Row(Src("damaged.mkv")),
                                       Row(Src("none.mkv"), false), Row(Src("chapters.mkv"))},
                                      job, rec);
    EXPECT_EQ(r.End, TBatchEnd::Completed);
    EXPECT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.After, TAfterConversion::None); // not after a failure
    EXPECT_TRUE(r.ShowErrorLog);
    // The empty old good.mp4 stays, and the new output goes to good_001.mp4 under the default
    // policy.
    EXPECT_EQ(rec.Status[0], QStringLiteral("OK - Renamed"));
    EXPECT_TRUE(rec.Status[1].startsWith(QStringLiteral("Error ("))) << rec.Status[1].toStdString();
    // Row 2 is inactive, so it gets no status at all.
    EXPECT_FALSE(rec.Status.contains(2));
    EXPECT_EQ(rec.Status[3], QStringLiteral("Done"));
    ASSERT_EQ(rec.Errors.size(), 1);
    // Error entries count files from one: row index 1 appears as file no 2, followed by its quoted
    // path.
    EXPECT_TRUE(
        rec.Errors[0].startsWith(QStringLiteral("File no 2 \"") + Src("damaged.mkv") + u'"'));
    // The engine's error log numbers its entries; the first line opens entry 1.
    EXPECT_TRUE(engine.ErrorLog().Lines().first() == QStringLiteral("Error # 1"));
    EXPECT_GT(QFileInfo(Out("good_001.mp4")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(Out("damaged.mp4"))); // an empty output is removed
    EXPECT_NEAR(GetVideoFileInfo(Out("chapters.mp4"), job.FFmpegExe).Duration, 3000, 100);

    // Without failures the after-conversion choice is reported.
    TRecorder again;
    // A second run on the same engine, with a fresh recorder and no failure, reports the chosen
    // after-conversion action.
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, again).After,
              TAfterConversion::CloseApplication);
}

// Three outcomes for an output name that already exists: skip, overwrite, and an output name equal
// to the input, which is never replaced.
TEST_F(Engine, OverwriteSkipAndTheInputItself) {
    WriteTestFile(Out("good.mp4"), "old");
    job.Settings.OutputExists = opSkip;
    // Skip leaves the three-byte old file and never starts an ffmpeg pass.
    engine.Run({Row(Src("good.mkv"))}, job, rec);
    EXPECT_EQ(rec.Status[0], QStringLiteral("Skipped"));
    EXPECT_TRUE(rec.Passes.isEmpty());

    job.Settings.OutputExists = opOverwrite;
    engine.Run({Row(Src("good.mkv"))}, job, rec);
    EXPECT_EQ(rec.Status[0], QStringLiteral("OK - Overwritten"));
    // Larger than the three bytes of "old", so the conversion really replaced it.
    EXPECT_GT(QFileInfo(Out("good.mp4")).size(), 3);

    // Converting an MP4 into its own folder with "overwrite" keeps the input.
    const QByteArray before = [&] {
        QFile f(Out("good.mp4"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The source is now an MP4 in the output folder itself, so its output name is its own name.
    engine.Run({Row(Out("good.mp4"))}, job, rec);
    QFile input(Out("good.mp4"));
    input.open(QIODevice::ReadOnly);
    EXPECT_EQ(input.readAll(), before);
    EXPECT_GT(QFileInfo(Out("good_001.mp4")).size(), 0);
    EXPECT_EQ(rec.Status[0],
              QStringLiteral("OK - Renamed (the name is an input, which is never replaced)"));

    // Skip means skipped when the name is the input: nothing is written, run after run.
    QFile::remove(Out("good_001.mp4"));
    // With skip, an output name equal to the input is skipped rather than renamed, so no
    // good_001.mp4 appears.
    job.Settings.OutputExists = opSkip;
    for (int run = 0; run < 2; ++run) {
        TRecorder skip;
        // BatchExitStatus gives 0 for a batch of skips with no errors.
        EXPECT_EQ(BatchExitStatus(engine.Run({Row(Out("good.mp4"))}, job, skip)), 0);
        EXPECT_EQ(skip.Status[0], QStringLiteral("Skipped"));
    }
    // Only the input remains: neither run left a renamed or temporary file.
    EXPECT_EQ(FilesIn(out.path()), QStringList{QStringLiteral("good.mp4")});
}

// Three chapter rows of one file, each a second long, must give three one-second outputs named
// after their chapters. The file's size is split among them.
TEST_F(Engine, ChapterRowsGiveOneFilePerChapter) {
    std::vector<TConversionRow> rows;
    for (int i = 1; i <= 3; ++i) {
        TConversionRow row = Row(Src("chapters.mkv"));
        row.IsChapter = true;
        row.ChapterNo = i;
        row.ChapterTitle = QStringLiteral("Scene %1").arg(i);
        // Chapter n spans (n-1)*1000 to n*1000 ms; chapter 2, for example, is 1000 to 2000.
        row.ChapterStartMs = (i - 1) * 1000;
        row.ChapterEndMs = i * 1000;
        rows.push_back(row);
    }
    const TBatchResult r = engine.Run(rows, job, rec);
    EXPECT_EQ(r.ErrorCount, 0);
    // The file's size is counted once: each chapter row has its share.
    const std::int64_t size = QFileInfo(Src("chapters.mkv")).size();
    // Summed over the rows, the shares give the file's size once, not three times.
    EXPECT_EQ(SummaryTotals(r.Summary).InputSize, size);
    for (const TRowSummary& s : r.Summary)
        EXPECT_NEAR(double(s.InputSize), size / 3.0, size / 10.0);
    // Each row is named by its file and chapter, in the table and the CSV.
    ASSERT_EQ(r.Summary.size(), 3u);
    EXPECT_EQ(SummaryRowName(r.Summary[1]), QStringLiteral("chapters.mkv, chapter 2: Scene 2"));
    EXPECT_TRUE(
        SummaryTable(r.Summary).contains(QStringLiteral("chapters.mkv, chapter 3: Scene 3  Done")));
    EXPECT_TRUE(SummaryCsv(r.Summary).contains(QStringLiteral(",Done,2,")));
    for (int i = 1; i <= 3; ++i) {
        // Names follow "<base> - 0<chapter> - <title>.mp4"; both %1 take the chapter number, so
        // chapter 2 gives "chapters - 02 - Scene 2.mp4".
        const QString file = out.filePath(QStringLiteral("chapters - 0%1 - Scene %1.mp4").arg(i));
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_NEAR(GetVideoFileInfo(file, job.FFmpegExe).Duration, 1000, 100);
        // A chapter's file carries no chapter list of the source's.
        EXPECT_TRUE(Probe(file, QStringLiteral("chapter=id")).isEmpty()) << file.toStdString();
    }
    // An end time of 0 on chapter rows is each chapter's end, not a mistake.
    job.Settings.TimeEnd = true;
    // Overwrite, so this run replaces the three files of the first run instead of renaming around
    // them.
    job.Settings.OutputExists = opOverwrite;
    TRecorder again;
    const TBatchResult zeroEnd = engine.Run(rows, job, again);
    EXPECT_EQ(zeroEnd.End, TBatchEnd::Completed);
    EXPECT_EQ(zeroEnd.ErrorCount, 0);
}

// A partial download keeps its chapters and its container's length: every row of
// it fails as cut short, the one whose span it still holds too.
TEST_F(Engine, APartialDownloadWithChaptersFailsByWhatPlays) {
    // Three chapters of 3000 ms make the nine seconds ("00:00:09") named in the expected statuses.
    const QString whole = out.filePath(QStringLiteral("whole.mkv"));
    ASSERT_TRUE(MakeChapteredClip(whole, 3, 3000));
    const QByteArray bytes = Bytes(whole);
    const QString cut = out.filePath(QStringLiteral("in/cut.mkv"));
    // Keeps the first 40% of the bytes: a 100000-byte file keeps 40000.
    ASSERT_TRUE(WriteTestFile(cut, bytes.left(bytes.size() * 4 / 10)));
    // Only the cut copy remains as an input.
    QFile::remove(whole);
    // A separate result folder, so FilesIn sees only what the conversion left, not the inputs.
    job.Settings.OutDir = out.filePath(QStringLiteral("result"));

    // The second chapter is cut off in the middle.
    TConversionRow second = Row(cut);
    second.IsChapter = true;
    second.ChapterNo = 2;
    second.ChapterTitle = QStringLiteral("Scene 2");
    second.ChapterStartMs = 3000;
    second.ChapterEndMs = 6000;
    const struct {
        TConversionRow Row;
        const char* Expected;
    } cases[] = {{Row(cut), " of 00:00:09): incomplete download?"},
                 {second, " of 00:00:09): incomplete download?"}};
    for (const auto& c : cases) {
        TRecorder r;
        EXPECT_EQ(engine.Run({c.Row}, job, r).ErrorCount, 1) << c.Expected;
        EXPECT_TRUE(
            r.Status[0].startsWith(QStringLiteral("The source is cut short (ends at 00:00:0")) &&
            r.Status[0].endsWith(QString::fromUtf8(c.Expected)))
            << r.Status[0].toStdString();
        // Nothing under the final name, nor a temporary file.
        EXPECT_EQ(FilesIn(job.Settings.OutDir), QStringList()) << c.Expected;
    }
}

// Two passes with KeepDates: both passes start, no log folder remains afterwards, and the output
// takes the input's modification time.
TEST_F(Engine, TwoPassesLeaveNoLogsBehind) {
    job.Settings.Video2Pass = true;
    job.Settings.KeepDates = true;
    // A fixed past time, one billion seconds after the epoch, so a copied date cannot be mistaken
    // for the run's own time.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    QFile input(Src("good.mkv"));
    ASSERT_TRUE(input.open(QIODevice::ReadWrite));
    ASSERT_TRUE(input.setFileTime(old, QFileDevice::FileModificationTime));
    input.close();

    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, rec).ErrorCount, 0);
    EXPECT_EQ(rec.Passes, (QList<int>{1, 2}));
    EXPECT_EQ(rec.Status[0], QStringLiteral("Done"));
    // Not even an empty log folder may remain at job.LogDir after the two passes.
    EXPECT_FALSE(QFileInfo::exists(job.LogDir));
    EXPECT_EQ(QFileInfo(Out("good.mp4")).lastModified(), old);
}

TEST_F(Engine, AnOutputFolderThatCannotBeMadeStopsTheBatch) {
    // A regular file named blocker sits where a parent folder is needed, so making blocker/sub
    // must fail.
    WriteTestFile(Out("blocker"), "a file where the folder should be");
    job.Settings.OutDir = Out("blocker/sub");
    const TBatchResult r = engine.Run({Row(Src("good.mkv")), Row(Src("chapters.mkv"))}, job, rec);
    // A folder that cannot be made ends the whole batch as Stopped, not just its row.
    EXPECT_EQ(r.End, TBatchEnd::Stopped);
    ASSERT_EQ(rec.Warnings.size(), 1);
    EXPECT_EQ(rec.Warnings[0],
              QStringLiteral("Couldn't create directory \"%1\" !").arg(Out("blocker/sub")));
    // No pass started, and the source is left as it was.
    EXPECT_TRUE(rec.Passes.isEmpty());
    EXPECT_GT(QFileInfo(Src("good.mkv")).size(), 0);
    // The row and the error log say why, and the next row never started.
    EXPECT_EQ(rec.Status[0], rec.Warnings[0]);
    EXPECT_FALSE(rec.Status.contains(1));
    ASSERT_EQ(rec.Errors.size(), 1);
    EXPECT_TRUE(rec.Errors[0].contains(rec.Warnings[0])) << rec.Errors[0].toStdString();

    // Invalid settings stop it before anything runs.
    job.Settings.OutDir = out.path();
    // A bitrate that is not a number is caught before any row runs, with a single warning and no
    // pass.
    job.Settings.VideoBitrate = QStringLiteral("fast please");
    TRecorder invalid;
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, invalid).End, TBatchEnd::InvalidSettings);
    EXPECT_EQ(invalid.Warnings.size(), 1);
    EXPECT_TRUE(invalid.Passes.isEmpty());
}

TEST_F(Engine, AbortStopsTheRowAndTheBatch) {
    // Abort from another thread as soon as ffmpeg reports.
    rec.OnFirstProgress = [&] { std::thread([&] { engine.Abort(); }).join(); };
    // long.mkv goes first, so its twenty seconds leave time for the abort. Abort is called and
    // joined on another thread inside the first progress callback, so it lands while the first
    // file's ffmpeg runs.
    const TBatchResult r = engine.Run(
        {Row(Src("long.mkv")), Row(Src("good.mkv")), Row(Src("chapters.mkv"))}, job, rec);
    EXPECT_EQ(r.End, TBatchEnd::Aborted);
    EXPECT_EQ(r.ErrorCount, 0); // a cancel is no failure
    EXPECT_EQ(rec.Status[0], QStringLiteral("Aborted"));
    // Only one pass began, the first row's.
    EXPECT_EQ(rec.Passes.size(), 1);
    EXPECT_FALSE(rec.Status.contains(1));
    // good.mp4 would exist had the second row run.
    EXPECT_FALSE(QFileInfo::exists(Out("good.mp4")));
    // ffmpeg ends a stopped file cleanly, but it is only part of the input.
    EXPECT_EQ(FilesIn(out.path()), QStringList());
}

// A signal that came while the files were still being read counts for the batch
// that starts after it: a fresh engine runs nothing.
TEST_F(Engine, AStopSignalBeforeTheBatchAbortsItFromItsStart) {
    // Both one and two received signals must stop a fresh engine before any pass and without
    // counting an error.
    for (const int signals : {1, 2}) {
        const std::atomic<int> received{signals};
        // The job keeps only a pointer to the counter, which lives for one loop turn.
        job.StopSignals = &received;
        TConversionEngine fresh;
        TRecorder r;
        const TBatchResult result = fresh.Run({Row(Src("good.mkv"))}, job, r);
        EXPECT_EQ(result.End, TBatchEnd::Aborted) << signals;
        EXPECT_EQ(result.ErrorCount, 0) << signals;
        EXPECT_TRUE(r.Passes.isEmpty()) << signals;
        EXPECT_EQ(FilesIn(out.path()), QStringList()) << signals;
    }
    // The counter no longer exists here, so the job must not keep pointing at it.
    job.StopSignals = nullptr;
}

// Export mode writes a shell script instead of converting. Run by /bin/sh, the script must convert
// a file whose name holds shell syntax without running any of it, and give the same result as a
// direct conversion.
TEST_F(Engine, ExportedScriptConvertsTheSameWithoutRunningNames) {
    // The name mixes command substitution, backticks and both quote kinds. A file named pwned or
    // pwned2 would appear if the shell ran either part.
    const QString evil = Src("$(touch pwned) `touch pwned2` 'q' \"d\".mkv");
    QFile::copy(Src("good.mkv"), evil);
    WriteTestFile(Out("good.mp4"), "exists");
    // good.mp4 exists and Skip is chosen, so the first row gets no section in the script.
    job.Settings.OutputExists = opSkip;
    job.ExportMode = true;
    job.ExportFile = out.filePath(QStringLiteral("job.sh"));
    const TBatchResult r = engine.Run({Row(Src("good.mkv")), Row(evil)}, job, rec);
    EXPECT_TRUE(r.ScriptWritten);
    EXPECT_TRUE(rec.Passes.isEmpty());
    // Exporting runs no ffmpeg and sets no row status.
    EXPECT_TRUE(rec.Status.isEmpty());
    QFile script(job.ExportFile);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("#!/bin/sh\nffmpeg='")));
    // No section for file 1, which was skipped; file 2 has its banner.
    EXPECT_FALSE(text.contains(QStringLiteral("file 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "# ///////////////////////////////// file 2 /////////////////////////////////")));
    EXPECT_TRUE(QFileInfo(job.ExportFile).isExecutable());

    // A separate working folder, so a file the shell created in its current folder would be found
    // there.
    const QString workDir = out.filePath(QStringLiteral("cwd"));
    QDir().mkpath(workDir);
    QStringList lines;
    // The script must exit with 0; its output is shown if it does not.
    EXPECT_EQ(RunConsoleApp(QStringLiteral("/bin/sh"), QuoteArgAlways(job.ExportFile), &lines, {},
                            workDir),
              0u)
        << lines.join(u'\n').toStdString();
    // A double quote becomes an apostrophe in output names.
    const QString converted = Out("$(touch pwned) `touch pwned2` 'q' 'd'.mp4");
    EXPECT_GT(QFileInfo(converted).size(), 0);
    // The three places a stray file could land: the shell's working folder, the output folder and
    // the source folder.
    for (const QString& d : {workDir, out.path(), dir->filePath(QStringLiteral("src"))}) {
        EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/pwned")));
        EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/pwned2")));
    }

    // The conversion itself gives the same file.
    TConversionJob convert = job;
    convert.ExportMode = false;
    convert.Settings.OutDir = out.filePath(QStringLiteral("converted"));
    TRecorder conv;
    engine.Run({Row(evil)}, convert, conv);
    const TVideoFileInfo a = GetVideoFileInfo(converted, job.FFmpegExe);
    const TVideoFileInfo b = GetVideoFileInfo(
        convert.Settings.OutDir + QStringLiteral("/$(touch pwned) `touch pwned2` 'q' 'd'.mp4"),
        job.FFmpegExe);
    // Same codecs and the same duration text: the script and the engine give equivalent files.
    EXPECT_EQ(a.VideoStreams[0].Codec, b.VideoStreams[0].Codec);
    EXPECT_EQ(a.AudioStreams[0].Codec, b.AudioStreams[0].Codec);
    EXPECT_EQ(a.DurationStr, b.DurationStr);
}

// The ffmpeg at FAKE_FFMPEG_PATH is given the real one's path and a fault mode through the
// environment. Each fault must fail only its row, with the expected status and error entry, and
// leave no file behind.
TEST_F(Engine, FFmpegFaultsFailTheRowAndLeaveNoFile) {
    qputenv("CORVANE_REAL_FFMPEG", GetFFmpegExe(AppParams).toLocal8Bit());
    job.FFmpegExe = QStringLiteral(FAKE_FFMPEG_PATH);
    const struct {
        const char* Mode;
        const char* Status;  // the row's status starts so
        const char* LogText; // the error entry holds this
    } cases[] = {
        {"nowrite", "No output written", "No output written"},
        {"half", "Error (1)", "is probably damaged!"},
        {"killed", "Error (255)", "is probably damaged!"},
        {"nospace", "Error (1)", "Cannot write \""},
        {"trailer", "Error: No space left on device", "No space left on device"},
        {"invalid", "Error (1)", "Invalid data found when processing input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        qputenv("CORVANE_FAKE_MODE", c.Mode);
        TRecorder r;
        const TBatchResult result = engine.Run({Row(Src("good.mkv"))}, job, r);
        // A failed row still leaves the batch Completed, with exit status 1.
        EXPECT_EQ(result.End, TBatchEnd::Completed);
        EXPECT_EQ(result.ErrorCount, 1);
        EXPECT_EQ(BatchExitStatus(result), 1);
        EXPECT_TRUE(r.Status[0].startsWith(QString::fromUtf8(c.Status)))
            << r.Status[0].toStdString();
        ASSERT_EQ(r.Errors.size(), 1);
        EXPECT_TRUE(r.Errors[0].contains(QString::fromUtf8(c.LogText)))
            << r.Errors[0].toStdString();
        EXPECT_EQ(FilesIn(out.path()), QStringList()) << "nothing under a final or temporary name";
    }
    // A full disk is said as such, not as a damaged input.
    qputenv("CORVANE_FAKE_MODE", "nospace");
    TRecorder full;
    // The same nospace mode again, now checking what its entry must not say.
    engine.Run({Row(Src("good.mkv"))}, job, full);
    ASSERT_EQ(full.Errors.size(), 1);
    EXPECT_TRUE(full.Errors[0].contains(QStringLiteral("No space left on device")));
    EXPECT_FALSE(full.Errors[0].contains(QStringLiteral("probably damaged")));

    // Ten thousand lines of output, then a sound file: done.
    qputenv("CORVANE_FAKE_MODE", "lines:10000");
    TRecorder many;
    // A flood of output lines must neither fail the run nor keep its status from reaching Done.
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, many).ErrorCount, 0);
    EXPECT_EQ(many.Status[0], QStringLiteral("Done"));
    EXPECT_EQ(FilesIn(out.path()), QStringList{QStringLiteral("good.mp4")});
    // Cleared so the fault mode does not reach later tests in this process.
    qunsetenv("CORVANE_FAKE_MODE");
}

// Every stream the command maps must be in the output: a missing one fails the row.
TEST_F(Engine, AnOutputWithoutAMappedTrackFailsItsRow) {
    // One video and two audio streams, the second tone at 300 Hz.
    ASSERT_TRUE(MakeMedia(
        Src("two tracks.mkv"),
        QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=1 -f lavfi -i sine=d=1 "
                       "-f lavfi -i sine=f=300:d=1 -map 0 -map 1 -map 2 -c:v libx264 "
                       "-preset ultrafast -c:a aac")));
    qputenv("CORVANE_REAL_FFMPEG", GetFFmpegExe(AppParams).toLocal8Bit());
    job.FFmpegExe = QStringLiteral(FAKE_FFMPEG_PATH);
    // atAll maps every audio track, so the command maps three streams.
    job.Settings.AudioTracks = atAll;
    qputenv("CORVANE_FAKE_MODE", "dropmap:3"); // the video's, the first track's, the second's
    const TBatchResult result = engine.Run({Row(Src("two tracks.mkv"))}, job, rec);
    // dropmap:0 drops nothing, so the same file and settings convert in full. This shows the first
    // failure came from the missing stream.
    qputenv("CORVANE_FAKE_MODE", "dropmap:0");
    TRecorder whole;
    engine.Run({Row(Src("two tracks.mkv"))}, job, whole);
    qunsetenv("CORVANE_FAKE_MODE");
    EXPECT_EQ(result.ErrorCount, 1);
    EXPECT_EQ(rec.Status[0], QStringLiteral("Output holds 1 of 2 audio tracks"));
    EXPECT_EQ(whole.Status[0], QStringLiteral("Done"));
    // The failed run left nothing, so only the second run's output is there.
    EXPECT_EQ(FilesIn(out.path()), QStringList{QStringLiteral("two tracks.mp4")});
}

// The checks after a conversion, when asked: the output decodes whole, and it is
// compared with its own span of the source.
TEST_F(Engine, TheQualityCheckScoresEachRowOverItsOwnSpan) {
    // Twelve seconds of a busy pattern with sound, where a misaligned comparison scores clearly
    // lower.
    ASSERT_TRUE(MakeMedia(Src("busy.mkv"),
                          QStringLiteral("-f lavfi -i testsrc2=size=640x360:rate=25:duration=12 "
                                         "-f lavfi -i sine=d=12 -c:v libx264 -preset ultrafast "
                                         "-c:a aac -shortest")));
    // Resets the settings to the fixture's defaults plus overwrite and a sampled check before each
    // run, then applies the case's changes. It returns the result together with the run's own
    // recorder.
    const auto convert = [&](const std::vector<TConversionRow>& rows,
                             const std::function<void(TEncoderSettings&)>& set) {
        SetDefaultParams(job.Settings);
        job.Settings.VideoPreset = 1;
        job.Settings.OutDirMode = 4;
        job.Settings.OutDir = out.path();
        // Overwrite, because every run here writes busy.mp4 again.
        job.Settings.OutputExists = opOverwrite;
        job.Settings.QualityCheck = qcSampled;
        set(job.Settings);
        TRecorder r;
        TBatchResult result = engine.Run(rows, job, r);
        return std::pair{result, r};
    };
    // The first row's SSIM, or -1 when the batch gave no summary, so a missing row fails any score
    // check.
    const auto score = [](const TBatchResult& r) {
        return r.Summary.empty() ? -1.0 : r.Summary[0].Ssim;
    };

    auto [sound, soundRec] = convert({Row(Src("busy.mkv"))}, [](TEncoderSettings&) {});
    EXPECT_GT(score(sound), 0.9);
    EXPECT_TRUE(soundRec.Status[0].startsWith(QStringLiteral("Done (SSIM 0.")))
        << soundRec.Status[0].toStdString();
    // The CSV holds the status in lower case followed by the score.
    EXPECT_TRUE(SummaryCsv(sound.Summary).contains(QStringLiteral(",done,0.9")))
        << SummaryCsv(sound.Summary).toStdString();

    // A time range and a chapter row: a shifted comparison of the same output scores far lower.
    auto [range, rangeRec] = convert({Row(Src("busy.mkv"))}, [](TEncoderSettings& s) {
        // Converts seconds 4 to 9 of the source, five seconds in all.
        s.TimeStart = s.TimeEnd = true;
        s.TimeStartS = 4;
        s.TimeEndS = 9;
    });
    EXPECT_GT(score(range), 0.9) << rangeRec.Status[0].toStdString();
    QStringList lines;
    // Runs the check by hand, with 4400 where the range began at 4 s. Its score must fall at least
    // 0.05 below the engine's own.
    RunConsoleApp(job.FFmpegExe,
                  QualityParams(Src("busy.mkv"), out.filePath(QStringLiteral("busy.mp4")), 4400,
                                {1000, 2000}, QString(), 640, 360),
                  &lines);
    EXPECT_LT(ParseQualityLines(lines).Ssim, score(range) - 0.05);
    TConversionRow chapter = Row(Src("chapters.mkv"));
    chapter.IsChapter = true;
    chapter.ChapterNo = 2;
    // Chapter 2 of chapters.mkv spans 1000 to 2000 ms, and qcFull checks the output over that
    // span.
    chapter.ChapterStartMs = 1000;
    chapter.ChapterEndMs = 2000;
    auto [chapterResult, chapterRec] =
        convert({chapter}, [](TEncoderSettings& s) { s.QualityCheck = qcFull; });
    EXPECT_GT(score(chapterResult), 0.9) << chapterRec.Status[0].toStdString();

    // A copy scores nothing; a starved encode falls below the threshold, kept or removed as asked.
    auto [copy, copyRec] =
        convert({Row(Src("busy.mkv"))}, [](TEncoderSettings& s) { s.VideoCodec = vcCopy; });
    // Copied video is not scored; the status says copied instead of giving an SSIM.
    EXPECT_TRUE(copyRec.Status[0].endsWith(QStringLiteral(" (copied)")))
        << copyRec.Status[0].toStdString();
    EXPECT_TRUE(SummaryCsv(copy.Summary).contains(QStringLiteral(",done,copied,")));
    // MinSSIMAction 0 keeps the starved output and 1 removes it, as the existence check below
    // shows.
    for (const int action : {0, 1}) {
        auto [starved, starvedRec] = convert({Row(Src("busy.mkv"))}, [action](TEncoderSettings& s) {
            // A bitrate of 20 starves the encode, so its score falls below the 0.95 minimum and
            // the row counts as an error.
            s.VideoBitrate = QStringLiteral("20");
            s.MinSSIM = QStringLiteral("0.95");
            s.MinSSIMAction = action;
        });
        EXPECT_EQ(starved.ErrorCount, 1);
        EXPECT_TRUE(starvedRec.Status[0].startsWith(QStringLiteral("Quality 0.")))
            << starvedRec.Status[0].toStdString();
        EXPECT_TRUE(starvedRec.Status[0].contains(QStringLiteral(" below 0.95")))
            << starvedRec.Status[0].toStdString();
        EXPECT_EQ(QFileInfo::exists(out.filePath(QStringLiteral("busy.mp4"))), action == 0)
            << action;
        // Removed so the next action starts without an old busy.mp4.
        QFile::remove(out.filePath(QStringLiteral("busy.mp4")));
    }

    // An output that does not decode cleanly fails, whatever ffmpeg's exit code said.
    qputenv("CORVANE_REAL_FFMPEG", GetFFmpegExe(AppParams).toLocal8Bit());
    // The fake's damage mode, with the real ffmpeg behind it.
    qputenv("CORVANE_FAKE_MODE", "damage");
    job.FFmpegExe = QStringLiteral(FAKE_FFMPEG_PATH);
    auto [damaged, damagedRec] = convert({Row(Src("busy.mkv"))}, [](TEncoderSettings&) {});
    qunsetenv("CORVANE_FAKE_MODE");
    EXPECT_TRUE(
        damagedRec.Status[0].startsWith(QStringLiteral("The output does not decode cleanly: ")))
        << damagedRec.Status[0].toStdString();
    // An output that fails its decode check is removed.
    EXPECT_FALSE(FilesIn(out.path()).contains(QStringLiteral("busy.mp4")));

    // A source damaged in its middle converts, and its row says so even without a check.
    job.FFmpegExe = GetFFmpegExe(AppParams);
    QFile::copy(Src("busy.mkv"), Src("hurt.mkv"));
    QFile hurt(Src("hurt.mkv"));
    ASSERT_TRUE(hurt.open(QIODevice::ReadWrite));
    // 4000 bytes overwrite the middle of a copy, leaving its start and end readable.
    hurt.seek(hurt.size() / 2);
    QByteArray noise(4000, 0);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) & 0xff);
    hurt.write(noise);
    hurt.close();
    auto [fromHurt, fromHurtRec] =
        convert({Row(Src("hurt.mkv"))}, [](TEncoderSettings& s) { s.QualityCheck = qcNone; });
    // The row still succeeds, and the regular expression requires a count of decoding errors in
    // its status.
    EXPECT_EQ(fromHurt.ErrorCount, 0) << fromHurtRec.Status[0].toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^Done \(the source has \d+ decoding errors\)$)"))
            .match(fromHurtRec.Status[0])
            .hasMatch())
        << fromHurtRec.Status[0].toStdString();
}

// A quality target: noise needs a finer quality than a still picture to reach it,
// and the whole output reaches it.
TEST_F(Engine, AQualityTargetFindsEachFilesQuality) {
    // A flat grey picture stored lossless with -qp 0, so the engine's chosen quality alone decides
    // the score.
    ASSERT_TRUE(MakeMedia(Src("still.mkv"),
                          QStringLiteral("-f lavfi -i color=c=gray:s=320x180:r=25:d=3 -c:v libx264 "
                                         "-preset ultrafast -qp 0")));
    // Strong noise changing each frame over a test pattern, also lossless.
    ASSERT_TRUE(
        MakeMedia(Src("noisy.mkv"),
                  QStringLiteral("-f lavfi -i testsrc2=s=320x180:r=25:d=3,noise=alls=40:allf=t "
                                 "-c:v libx264 -preset ultrafast -qp 0")));
    // rcTarget makes the engine find a quality for each file to meet TargetSSIM 0.97; qcFull then
    // checks the whole output.
    job.Settings.RateControl = rcTarget;
    job.Settings.TargetSSIM = QStringLiteral("0.97");
    job.Settings.QualityCheck = qcFull;
    const TBatchResult result =
        engine.Run({Row(Src("still.mkv")), Row(Src("noisy.mkv"))}, job, rec);
    ASSERT_EQ(result.ErrorCount, 0) << rec.Status[0].toStdString() << rec.Status[1].toStdString();
    // The status names the chosen quality: "quality 30 for SSIM" captures 30.
    static const QRegularExpression found(QStringLiteral("quality (\\d+) for SSIM"));
    const int still = found.match(rec.Status[0]).captured(1).toInt();
    const int noisy = found.match(rec.Status[1]).captured(1).toInt();
    // The still clip must get a larger number than the noisy one, which needs a finer quality.
    EXPECT_GT(still, noisy) << rec.Status[0].toStdString() << " / " << rec.Status[1].toStdString();
    ASSERT_EQ(result.Summary.size(), 2u);
    // 0.965 leaves a small margin below the 0.97 target.
    EXPECT_GE(result.Summary[1].Ssim, 0.965);
    // The summary's video field ends with the same quality number.
    EXPECT_TRUE(result.Summary[1].Video.endsWith(QStringLiteral(" quality %1").arg(noisy)))
        << result.Summary[1].Video.toStdString();
}

TEST(OutputCheck, WhatTheCheckRunsReadAndWhereItLooks) {
    // Two decoding-error lines between progress lines count as two errors. The first error's time,
    // 4000 ms, is that of the progress line before it, 00:00:04.00.
    const TDecodeReport decode = ParseDecodeLines(
        {QStringLiteral(
             "frame=  100 fps=0.0 q=-0.0 size=N/A time=00:00:04.00 bitrate=N/A speed= 80x"),
         QStringLiteral("[h264 @ 0x55d0] error while decoding MB 12 7, bytestream -5"),
         QStringLiteral("[h264 @ 0x55d0] concealing 600 DC, 600 AC, 600 MV errors in P frame"),
         QStringLiteral(
             "frame= 1500 fps=0.0 q=-0.0 Lsize=N/A time=00:01:00.00 bitrate=N/A speed= 90x")});
    EXPECT_EQ(decode.Errors, 2);
    EXPECT_EQ(decode.FirstAtMs, 4000);
    // One of the four lines counts. The others come from an encoder, a subtitle decoder and a
    // progress report.
    EXPECT_EQ(SourceDecodeErrors(
                  {QStringLiteral("[h264 @ 0x55d0] Invalid NAL unit size (1234 > 99)."),
                   QStringLiteral("[libx264 @ 0x55d1] error: nothing"),
                   QStringLiteral("[subrip @ 0x55d2] Invalid UTF-8 in decoded subtitles text"),
                   QStringLiteral("frame=   10 fps=0.0 q=-0.0 size=N/A")}),
              1);
    // A minute: three two-second samples at a sixth, a half and five sixths; a short span whole.
    const QList<TCheckSpan> samples = QualitySamples({0, 60000}, true);
    ASSERT_EQ(samples.size(), 3);
    // A sixth, a half and five sixths of a minute are 10, 30 and 50 s. Each two-second sample
    // starts a second before its point, giving 9000, 29000 and 49000.
    EXPECT_EQ(samples[0].StartMs, 9000);
    EXPECT_EQ(samples[1].StartMs, 29000);
    EXPECT_EQ(samples[2].StartMs, 49000);
    EXPECT_EQ(QualitySamples({0, 8000}, true).value(0).DurationMs, 8000);
    // With sampling off, a minute is checked as one span.
    EXPECT_EQ(QualitySamples({0, 60000}, false).size(), 1);
    const TQualityScore score = ParseQualityLines(
        {QStringLiteral("[Parsed_psnr_8 @ 0x5] PSNR y:43.66 u:43.20 v:43.43 average:43.544877 "
                        "min:42.68 max:44.83"),
         QStringLiteral("[Parsed_ssim_7 @ 0x5] SSIM Y:0.996599 (24.68) U:0.998611 (28.57) "
                        "V:0.998867 (29.45) All:0.997312 (25.70)")});
    EXPECT_TRUE(score.Measured);
    // SSIM is read from the All value and PSNR from the average.
    EXPECT_DOUBLE_EQ(score.Ssim, 0.997312);
    EXPECT_DOUBLE_EQ(score.Psnr, 43.544877);
    // SSIM is shown to three decimals and PSNR to one.
    EXPECT_EQ(QualityText(score), QStringLiteral("SSIM 0.997, PSNR 43.5 dB"));
    // An ffmpeg with libvmaf scores VMAF in the same run.
    EXPECT_TRUE(QualityParams(QStringLiteral("a.mkv"), QStringLiteral("a.mp4"), 0, {0, 2000},
                              QString(), 160, 90, true)
                    .contains(QStringLiteral("[d3][r3]libvmaf=shortest=1")));
    TQualityScore withVmaf = score;
    withVmaf.Vmaf =
        ParseQualityLines({QStringLiteral("[Parsed_libvmaf_9 @ 0x5] VMAF score: 93.456789")}).Vmaf;
    // 93.456789 is shown to one decimal as 93.5.
    EXPECT_EQ(QualityText(withVmaf), QStringLiteral("SSIM 0.997, PSNR 43.5 dB, VMAF 93.5"));
}

TEST(OutputCheck, EveryAudioTrackIsHeldToItsOwnLength) {
    TVideoFileInfo output;
    output.NumberOfVideoStreams = 1;
    output.NumberOfAudioStreams = 2;
    // The output lasts 60 s, the length the video and the first audio track are held to.
    output.Duration = 60000;
    TOutputExpectation expected;
    expected.DurationMs = 60000;
    expected.Video = expected.Audio = true;
    expected.AudioMs = {60000, 30000}; // the second, a commentary, ends at half time
    const struct {
        QList<std::int64_t> AudioMs;
        const char* Problem;
    } cases[] = {
        {{59990, 29900}, ""},
        {{59990, -1}, ""}, // a track without a length is not held to one
        {{}, ""},          // nor are tracks when the library cannot say
        {{59990, 20000}, "Output audio track #2: 00:00:20 of 00:00:30"},
        {{40000, 30000}, "Output audio track #1: 00:00:40 of 00:01:00"},
    };
    // Each track is held to its own length: 29900 against 30000 passes, while 20000 against 30000
    // fails on track #2.
    for (const auto& c : cases)
        EXPECT_EQ(CheckOutput(output, 1000, expected, c.AudioMs).Reason(),
                  QString::fromUtf8(c.Problem));
    // One audio stream where two are expected fails on the count.
    output.NumberOfAudioStreams = 1;
    EXPECT_EQ(CheckOutput(output, 1000, expected).Reason(),
              QStringLiteral("Output holds 1 of 2 audio tracks"));
    output.NumberOfAudioStreams = 2;
    // With both audio tracks present, a missing subtitle stream is reported.
    expected.SubtitleStreams = 1;
    EXPECT_EQ(CheckOutput(output, 1000, expected).Reason(),
              QStringLiteral("Output holds 0 of 1 subtitle tracks"));
}

// The fake hangs without output. With a 600 ms stall limit, each row fails on its own and the
// batch goes on to the next.
TEST_F(Engine, AnFFmpegThatShowsNoSignOfWorkFailsItsRowAndTheBatchGoesOn) {
    qputenv("CORVANE_REAL_FFMPEG", GetFFmpegExe(AppParams).toLocal8Bit());
    qputenv("CORVANE_FAKE_MODE", "hang");
    job.FFmpegExe = QStringLiteral(FAKE_FFMPEG_PATH);
    job.StallLimitMs = 600; // 0.01 minutes
    const TBatchResult result =
        engine.Run({Row(Src("good.mkv")), Row(Src("chapters.mkv"))}, job, rec);
    qunsetenv("CORVANE_FAKE_MODE");
    EXPECT_EQ(result.End, TBatchEnd::Completed);
    EXPECT_EQ(result.ErrorCount, 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(rec.Status[row], QStringLiteral("No progress for 0.01 minutes")) << row;
    // Neither hung row left a file under any name.
    EXPECT_EQ(FilesIn(out.path()), QStringList());
}

TEST_F(Engine, ASilentHangingFFmpegIsAbortedAndLeavesNothing) {
    qputenv("CORVANE_REAL_FFMPEG", GetFFmpegExe(AppParams).toLocal8Bit());
    qputenv("CORVANE_FAKE_MODE", "hang");
    // The aborting thread waits for this file to appear, as the test's sign that the fake now
    // hangs.
    const QString hanging = out.filePath(QStringLiteral("hanging"));
    qputenv("CORVANE_FAKE_MARK", QFile::encodeName(hanging));
    job.FFmpegExe = QStringLiteral(FAKE_FFMPEG_PATH);
    // Aborted once ffmpeg hangs, deaf to "q".
    struct TAbortOnPass : TRecorder {
        TConversionEngine* Engine = nullptr;
        QString Mark;
        std::thread Aborter;
        // Every pass start launches a thread that waits for the mark and then aborts the engine.
        void PassStarted(int row, int pass) override {
            TRecorder::PassStarted(row, pass);
            Aborter = std::thread([this] {
                WaitUntil([&] { return QFileInfo::exists(Mark); });
                Engine->Abort();
            });
        }
    } r;
    r.Engine = &engine;
    r.Mark = hanging;
    const TBatchResult result =
        engine.Run({Row(Src("good.mkv")), Row(Src("chapters.mkv"))}, job, r);
    // The thread reads r's fields, so it must be joined before r goes away.
    r.Aborter.join();
    qunsetenv("CORVANE_FAKE_MODE");
    qunsetenv("CORVANE_FAKE_MARK");
    QFile::remove(hanging);
    EXPECT_EQ(result.End, TBatchEnd::Aborted);
    // An aborted batch gives exit status 1.
    EXPECT_EQ(BatchExitStatus(result), 1);
    EXPECT_EQ(r.Status[0], QStringLiteral("Aborted"));
    // The second row never started.
    EXPECT_FALSE(r.Status.contains(1));
    EXPECT_EQ(FilesIn(out.path()), QStringList());
}

TEST_F(Engine, SettingsThatCannotGiveAnOutputAreRefused) {
    const struct {
        bool Start;
        int StartS;
        int EndS;
    } ranges[] = {{false, 0, 0}, {true, 5, 3}, {true, 4, 4}};
    // Each range gives no output: an end of 0 with no start, an end before the start (5 to 3), and
    // an empty range (4 to 4).
    for (const auto& range : ranges) {
        job.Settings.TimeStart = range.Start;
        job.Settings.TimeStartS = range.StartS;
        job.Settings.TimeEnd = true;
        job.Settings.TimeEndS = range.EndS;
        TRecorder r;
        const TBatchResult result = engine.Run({Row(Src("good.mkv"))}, job, r);
        EXPECT_EQ(result.End, TBatchEnd::InvalidSettings) << range.StartS << ' ' << range.EndS;
        // Invalid settings give exit status 2, apart from the 1 of failed rows.
        EXPECT_EQ(BatchExitStatus(result), 2);
        ASSERT_EQ(r.Warnings.size(), 1);
        EXPECT_TRUE(r.Warnings[0].contains(QStringLiteral("end time")))
            << r.Warnings[0].toStdString();
        EXPECT_TRUE(r.Passes.isEmpty());
    }
    job.Settings.TimeStart = job.Settings.TimeEnd = false;
    // A folder name of only spaces counts as empty.
    job.Settings.OutDir = QStringLiteral("  ");
    TRecorder empty;
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, empty).End, TBatchEnd::InvalidSettings);
    EXPECT_EQ(empty.Warnings, QStringList{AppStrings().Main.OutDirEmpty});
    // A folder name read from bytes that are not UTF-8 would make a new folder elsewhere.
    job.Settings.OutDir = out.filePath(QStringLiteral("caf\uFFFD"));
    TRecorder notText;
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, notText).End, TBatchEnd::InvalidSettings);
    // Refused, and no folder was made.
    EXPECT_FALSE(QFileInfo::exists(job.Settings.OutDir));
    // Unless a folder of that very name is there.
    ASSERT_TRUE(QDir().mkpath(job.Settings.OutDir));
    TRecorder there;
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, there).ErrorCount, 0);
}

TEST_F(Engine, AnAudioTrackTheFileLacksFailsOnlyItsRow) {
    // A second input in its own folder, so its output is two.mp4.
    const QString twoTracks = out.filePath(QStringLiteral("src2/two.mkv"));
    QDir().mkpath(QFileInfo(twoTracks).path());
    // Stream-copies the video and maps good.mkv's one audio track twice.
    ASSERT_TRUE(MakeMedia(twoTracks, QStringLiteral("-i ") + QuoteArgAlways(Src("good.mkv")) +
                                         QStringLiteral(" -map 0:v -map 0:a -map 0:a -c copy")));
    // good.mkv has one audio track and two.mkv two, so choosing track 2 fails only the first row.
    job.Settings.AudioTrackNo = 2;
    const TBatchResult r = engine.Run({Row(Src("good.mkv")), Row(twoTracks)}, job, rec);
    EXPECT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(rec.Status[0], QStringLiteral("File has 1 audio track; track 2 chosen"));
    EXPECT_EQ(rec.Status[1], QStringLiteral("Done"));
    // ffmpeg never ran for it, and its error entry says so.
    ASSERT_EQ(rec.Errors.size(), 1);
    EXPECT_TRUE(rec.Errors[0].contains(QStringLiteral("ExitCode: not run")))
        << rec.Errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Out("good.mp4")));
    // Only the chosen track is converted: one audio stream besides the video.
    const TVideoFileInfo converted = GetVideoFileInfo(Out("two.mp4"), job.FFmpegExe);
    EXPECT_EQ(converted.NumberOfAudioStreams, 1);
    EXPECT_EQ(converted.NumberOfVideoStreams, 1);
}

// Outputs that share a name with one the batch wrote, or with an input it reads, are renamed even
// under Overwrite.
TEST_F(Engine, SameNamesNeverReplaceWhatTheBatchWroteOrReads) {
    // Two inputs of one name into one folder under "Overwrite": two outputs.
    const QString a = out.filePath(QStringLiteral("a/clip.mkv"));
    const QString b = out.filePath(QStringLiteral("b/clip.mkv"));
    QDir().mkpath(QFileInfo(a).path());
    QDir().mkpath(QFileInfo(b).path());
    QFile::copy(Src("good.mkv"), a);
    QFile::copy(Src("chapters.mkv"), b);
    job.Settings.OutputExists = opOverwrite;
    job.Settings.OutDir = out.filePath(QStringLiteral("joined"));
    // Row a writes clip.mp4; row b then gets clip_001.mp4 instead of replacing a's output.
    engine.Run({Row(a), Row(b)}, job, rec);
    EXPECT_EQ(rec.Status[0], QStringLiteral("Done"));
    EXPECT_EQ(rec.Status[1], QStringLiteral("OK - Renamed"));
    // a is one second long and b three, which tells the two outputs apart.
    EXPECT_NEAR(
        GetVideoFileInfo(job.Settings.OutDir + QStringLiteral("/clip.mp4"), job.FFmpegExe).Duration,
        1000, 100);
    EXPECT_NEAR(
        GetVideoFileInfo(job.Settings.OutDir + QStringLiteral("/clip_001.mp4"), job.FFmpegExe)
            .Duration,
        3000, 100);

    // An output named as a later input, through a hard link: both inputs stay as they were.
    const QString in = out.filePath(QStringLiteral("in.mkv"));
    const QString hard = out.filePath(QStringLiteral("hard.mkv"));
    QFile::copy(Src("good.mkv"), in);
    // hard.mkv is a second name for in.mkv's data, so writing to it would change the input.
    ASSERT_EQ(::link(QFile::encodeName(in).constData(), QFile::encodeName(hard).constData()), 0);
    const QByteArray before = Bytes(in);
    TConversionJob named = job;
    // The run parameters set the output name to hard.mkv with overwrite on.
    named.RunParams.bAutoConvert = true;
    named.RunParams.bOverwriteParams = true;
    named.RunParams.Overwrite = opOverwrite;
    named.RunParams.OutFile = hard;
    TRecorder r;
    EXPECT_EQ(engine.Run({Row(in)}, named, r).ErrorCount, 0);
    EXPECT_EQ(Bytes(in), before);
    // The only output is hard_001.mkv, with the extension OutFile gave.
    EXPECT_EQ(r.Outputs, QStringList{out.filePath(QStringLiteral("hard_001.mkv"))});
}

TEST_F(Engine, AReportNeverReplacesAPageTheUserHad) {
    job.Settings.SaveHtml = true;
    // The user's page already holds the report's name.
    WriteTestFile(Out("good.html"), "my own page");
    engine.Run({Row(Src("good.mkv"))}, job, rec);
    EXPECT_EQ(rec.Status[0], QStringLiteral("Done"));
    EXPECT_EQ(Bytes(Out("good.html")), QByteArray("my own page"));
    // The report goes to good_001.html and names the output it describes.
    EXPECT_TRUE(Bytes(Out("good_001.html")).contains("good.mp4"));
}

// An audio file's page and summary say what was made, not what the video settings would have made.
TEST_F(Engine, AnAudioFilesReportsSpeakOfAudio) {
    // A sound-only file.
    ASSERT_TRUE(MakeMedia(Src("song.mkv"), QStringLiteral("-f lavfi -i sine=d=1 -c:a aac")));
    job.Settings.SaveHtml = true;
    const TBatchResult r = engine.Run({Row(Src("song.mkv"))}, job, rec);
    ASSERT_EQ(r.ErrorCount, 0) << rec.Status[0].toStdString();
    const QByteArray page = Bytes(Out("song.html"));
    // The page uses CRLF line ends, as the expected text shows.
    EXPECT_TRUE(page.contains("Conversion: audio encoded (aac)\r\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("The HTML5 audio tag code:"));
    EXPECT_FALSE(page.contains("libx264") || page.contains("video tag"));
    // In the CSV, the video field is none and the audio field is encode:aac.
    EXPECT_TRUE(SummaryCsv(r.Summary).contains(QStringLiteral(",none,encode:aac,")))
        << SummaryCsv(r.Summary).toStdString();
}

TEST_F(Engine, AReportThatCannotBeWrittenIsNamedInItsRow) {
    job.Settings.SaveHtml = true;
    job.Settings.OutputExists = opOverwrite;
    WriteTestFile(Out("good.mp4"), "old");
    QDir().mkpath(Out("good.html")); // the page's name is taken by a folder
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, rec).ErrorCount, 0);
    // The row still succeeds. Its status names the page that could not be written and gives the
    // reason after the colon.
    EXPECT_TRUE(rec.Status[0].startsWith(QStringLiteral("OK - Overwritten (no report: \"") +
                                         Out("good.html") + QStringLiteral("\": ")))
        << rec.Status[0].toStdString();
}

TEST_F(Engine, AReportNeverWritesThroughALink) {
    job.Settings.SaveHtml = true;
    const QString victim = out.filePath(QStringLiteral("victim"));
    QDir().mkpath(victim);
    WriteTestFile(victim + QStringLiteral("/existing.txt"), "keep me");
    job.Settings.OutDir = out.filePath(QStringLiteral("result"));
    QDir().mkpath(job.Settings.OutDir);
    const QString page = job.Settings.OutDir + QStringLiteral("/good.html");
    // A link to a file that is not there; one to a file of the user's when an old
    // output is overwritten, and its page with it.
    const struct {
        const char* Target;
        int Policy;
        const char* Status;
    } cases[] = {{"../victim/created.html", opRename, "Done"},
                 {"../victim/existing.txt", opOverwrite, "OK - Overwritten"}};
    for (const auto& c : cases) {
        QFile::remove(page);
        // An old output is written for each case, then removed in the rename case, so that case
        // converts plainly to Done.
        WriteTestFile(job.Settings.OutDir + QStringLiteral("/good.mp4"), "old");
        if (c.Policy == opRename) QFile::remove(job.Settings.OutDir + QStringLiteral("/good.mp4"));
        // A relative link from the result folder into victim.
        ASSERT_TRUE(QFile::link(QString::fromUtf8(c.Target), page));
        job.Settings.OutputExists = c.Policy;
        TRecorder r;
        engine.Run({Row(Src("good.mkv"))}, job, r);
        EXPECT_EQ(r.Status[0], QString::fromUtf8(c.Status)) << c.Target;
        // The link is replaced by a real page, not followed.
        EXPECT_FALSE(QFileInfo(page).isSymLink()) << c.Target;
        EXPECT_TRUE(Bytes(page).contains("good.mp4")) << c.Target;
        // victim still holds only its own file with its bytes: no page was made or written through
        // the link.
        EXPECT_EQ(FilesIn(victim), QStringList{QStringLiteral("existing.txt")}) << c.Target;
        EXPECT_EQ(Bytes(victim + QStringLiteral("/existing.txt")), QByteArray("keep me"));
    }
}

TEST_F(Engine, APipeNamedLikeAVideoFailsItsRowAtOnce) {
    const QString pipe = out.filePath(QStringLiteral("pipe.mkv"));
    // A named pipe with a video extension; it must fail its row at once, without being read as
    // media.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const TBatchResult r = engine.Run({Row(pipe), Row(Src("good.mkv"))}, job, rec);
    EXPECT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(rec.Status[0], QStringLiteral("Not a regular file"));
    // The next row is not held up.
    EXPECT_EQ(rec.Status[1], QStringLiteral("Done"));
}

TEST_F(Engine, ChaptersTitledLikeFFmpegsOwnLinesConvert) {
    const QString meta = out.filePath(QStringLiteral("meta.txt"));
    // One title looks like a stream line of ffmpeg's own output; the other is a path with an
    // escaped backslash.
    WriteTestFile(meta, ";FFMETADATA1\n"
                        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\n"
                        "title=Stream #0:9: Video: h264, yuv420p, 9999x9999, 1 kb/s, 1000 fps\n"
                        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=C:\\\\new\n");
    const QString file = out.filePath(QStringLiteral("src/hostile.mkv"));
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(MakeMedia(file, QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=2 "
                                               "-f lavfi -i sine=duration=2 -i ") +
                                    QuoteArgAlways(meta) +
                                    QStringLiteral(" -map 0 -map 1 -map_chapters 2 -c:v libx264 "
                                                   "-preset ultrafast -c:a aac -shortest")));
    // With chapter splitting on, the list holds three rows for the two-chapter file, and rows 1
    // and 2 are the chapters.
    TAddOptions options = TAddOptions::FromAppParams();
    options.SplitChapters = true;
    TFileList list;
    ASSERT_TRUE(list.AddToList(file, true, options));
    ASSERT_EQ(list.RowCount(), 3);
    job.Settings.OutDir = out.filePath(QStringLiteral("chapters"));
    const TBatchResult r = engine.Run(ConversionRows(list), job, rec);
    EXPECT_EQ(r.ErrorCount, 0) << rec.Errors.join(u'\n').toStdString();
    EXPECT_EQ(rec.Status[1], QStringLiteral("Done"));
    EXPECT_EQ(rec.Status[2], QStringLiteral("Done"));
    // Colons, slashes and backslashes in titles become underscores: "Stream #0:9:" gives "Stream
    // #0_9_", "kb/s" gives "kb_s", and "C:\new" gives "C__new".
    EXPECT_EQ(FilesIn(job.Settings.OutDir),
              (QStringList{QStringLiteral("hostile - 01 - Stream #0_9_ Video_ h264, yuv420p, "
                                          "9999x9999, 1 kb_s, 1000 fps.mp4"),
                           QStringLiteral("hostile - 02 - C__new.mp4")}));
}

namespace {

// Records from every worker; the first files wait in PassStarted until Width of
// them are there at once, which shows that they run side by side.
struct TSideBySide : TConversionObserver {
    // How many files must be at a pass start at once before any may go on.
    int Width = 3;
    std::function<void()> OnAllRunning;
    std::mutex mutex;
    std::condition_variable changed;
    QMap<int, QString> Status;
    QMap<int, QString> Input;
    QMap<int, QStringList> Outputs; // every output list a row reported
    // running rises at each pass start and falls at a final OK or Error status; mostRunning keeps
    // its peak.
    int running = 0, mostRunning = 0;
    bool allRan = false;

    void FileStarted(int row, int, const QString& input) override {
        std::lock_guard lock(mutex);
        Input[row] = input;
    }
    // Holds every pass start until Width of them have met, for at most 20 seconds. Once allRan is
    // set, later passes go straight through.
    void PassStarted(int, int) override {
        std::unique_lock lock(mutex);
        mostRunning = std::max(mostRunning, ++running);
        if (running == Width && !allRan) {
            allRan = true;
            changed.notify_all();
            if (OnAllRunning) OnAllRunning();
        }
        // The timeout keeps a batch that runs fewer files at once from hanging the test; the peak
        // check then fails instead.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return allRan; });
    }
    void RowStatus(int row, const QString& status, TStatusKind kind) override {
        std::lock_guard lock(mutex);
        Status[row] = status;
        // Only a final OK or Error ends a running file; other kinds leave the count alone.
        if (kind == TStatusKind::OK || kind == TStatusKind::Error) --running;
    }
    void Progress(int row, const TProgressSnapshot&, const QStringList& output) override {
        std::lock_guard lock(mutex);
        // Every report's lines are joined and kept, so the test can check that no other row's path
        // appears.
        Outputs[row] << output.join(u'\n');
    }
};

} // namespace

TEST_F(Engine, SixFilesOfOneNameThreeAtATime) {
    QStringList inputs;
    std::vector<TConversionRow> rows;
    for (int i = 0; i < 6; ++i) {
        inputs << out.filePath(QStringLiteral("in%1/clip.mkv").arg(i));
        QDir().mkpath(QFileInfo(inputs.back()).path());
        // Even slots get the one-second clip and odd ones the three-second chaptered one, so each
        // output's length shows its input.
        ASSERT_TRUE(QFile::copy(i % 2 ? Src("chapters.mkv") : Src("good.mkv"), inputs.back()));
        rows.push_back(Row(inputs.back()));
    }
    // Three files at once.
    job.Jobs = 3;
    job.Settings.OutDir = out.filePath(QStringLiteral("joined"));
    TSideBySide side;
    const TBatchResult r = engine.Run(rows, job, side);
    EXPECT_EQ(r.End, TBatchEnd::Completed);
    EXPECT_EQ(r.ErrorCount, 0);
    // The peak of files running at once is exactly the limit.
    EXPECT_EQ(side.mostRunning, 3);

    // Names are given in list order, each once, whoever finishes first.
    const QStringList names{"clip.mp4",     "clip_001.mp4", "clip_002.mp4",
                            "clip_003.mp4", "clip_004.mp4", "clip_005.mp4"};
    EXPECT_EQ(FilesIn(job.Settings.OutDir), names);
    for (int i = 0; i < 6; ++i) {
        // Row 0 takes clip.mp4; every later row is renamed, because an earlier row of the batch
        // holds the name.
        EXPECT_EQ(side.Status[i], i == 0 ? QStringLiteral("Done") : QStringLiteral("OK - Renamed"));
        const double length =
            GetVideoFileInfo(job.Settings.OutDir + u'/' + names[i], job.FFmpegExe).Duration;
        EXPECT_NEAR(length, i % 2 ? 3000 : 1000, 100) << i;
        // What a row shows is its own ffmpeg's output only.
        ASSERT_FALSE(side.Outputs[i].isEmpty());
        // The last output a row showed names its own input folder.
        EXPECT_TRUE(side.Outputs[i].back().contains(QStringLiteral("/in%1/").arg(i)));
        for (const QString& shown : side.Outputs[i]) {
            for (int other = 0; other < 6; ++other) {
                if (other != i) {
                    ASSERT_FALSE(shown.contains(QStringLiteral("/in%1/").arg(other)))
                        << i << ": " << shown.toStdString();
                }
            }
        }
    }
    // Each input folder holds only its input: no output or temporary file landed beside it.
    for (const QString& input : inputs)
        EXPECT_EQ(FilesIn(QFileInfo(input).path()).size(), 1);
}

TEST_F(Engine, AnAbortStopsEveryRunningFile) {
    std::vector<TConversionRow> rows;
    for (int i = 0; i < 6; ++i) {
        const QString input = out.filePath(QStringLiteral("in/long%1.mkv").arg(i));
        QDir().mkpath(QFileInfo(input).path());
        // Six copies of the twenty-second clip, so none can finish before the abort.
        ASSERT_TRUE(QFile::copy(Src("long.mkv"), input));
        rows.push_back(Row(input));
    }
    job.Jobs = 3;
    job.Settings.OutDir = out.filePath(QStringLiteral("joined"));
    TSideBySide side;
    std::thread aborter;
    // Aborted once each of the three has written a progress line.
    side.OnAllRunning = [&] {
        // Called inside PassStarted while the lock is held, so the wait runs in a thread of its
        // own.
        aborter = std::thread([&] {
            WaitUntil([&] {
                std::lock_guard lock(side.mutex);
                // Outputs has a key for each row that reported progress, so three keys mean all
                // three running files have written.
                return side.Outputs.size() == 3;
            });
            engine.Abort();
        });
    };
    const TBatchResult r = engine.Run(rows, job, side);
    // Joinable only if OnAllRunning fired.
    if (aborter.joinable()) aborter.join();
    EXPECT_EQ(r.End, TBatchEnd::Aborted);
    EXPECT_EQ(r.ErrorCount, 0);
    // All three running rows end Aborted.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(side.Status[i], QStringLiteral("Aborted")) << i;
    // The rest never started, and nothing is left under any name.
    for (int i = 3; i < 6; ++i)
        EXPECT_FALSE(side.Status.contains(i)) << i;
    EXPECT_EQ(FilesIn(job.Settings.OutDir), QStringList());
}

// The order files start in, with the number each shows and the threads it got.
struct TStartOrder : TConversionObserver {
    std::mutex mutex;
    QList<int> Started;
    QMap<int, int> FileNo, Threads;
    QMap<int, QString> Status;
    // Started keeps the order rows began in; FileNo keeps the number each showed.
    void FileStarted(int row, int fileNo, const QString&) override {
        std::lock_guard lock(mutex);
        Started << row;
        FileNo[row] = fileNo;
    }
    void ThreadsChosen(int row, int threads) override {
        std::lock_guard lock(mutex);
        Threads[row] = threads;
    }
    void RowStatus(int row, const QString& status, TStatusKind) override {
        std::lock_guard lock(mutex);
        Status[row] = status;
    }
};

TEST_F(Engine, TheLongestFileStartsFirstAndTheListKeepsItsOrder) {
    std::vector<TConversionRow> rows;
    // long.mkv is third in the list and twenty seconds long; the others last one second.
    for (const char* name : {"a.mkv", "b.mkv", "long.mkv", "c.mkv"}) {
        const QString input = out.filePath(QStringLiteral("in/") + QString::fromUtf8(name));
        QDir().mkpath(QFileInfo(input).path());
        ASSERT_TRUE(
            QFile::copy(QByteArray(name) == "long.mkv" ? Src("long.mkv") : Src("good.mkv"), input));
        rows.push_back(Row(input));
    }
    job.Jobs = 2;
    job.Settings.OutDir = out.filePath(QStringLiteral("side"));
    TStartOrder side;
    const TBatchResult r = engine.Run(rows, job, side);
    EXPECT_EQ(r.ErrorCount, 0);
    // The long file first; numbers, names and statuses as the list has them.
    ASSERT_EQ(side.Started.size(), 4);
    // Row 2, the long file, starts first.
    EXPECT_EQ(side.Started.first(), 2);
    for (int i = 0; i < 4; ++i) {
        // File numbers follow list position, not start order.
        EXPECT_EQ(side.FileNo[i], i + 1) << i;
        EXPECT_EQ(side.Status[i], QStringLiteral("Done")) << i;
    }
    EXPECT_EQ(FilesIn(job.Settings.OutDir), (QStringList{"a.mp4", "b.mp4", "c.mp4", "long.mp4"}));
    EXPECT_EQ(r.Summary.size(), 4u);
    // The summary is in list order.
    EXPECT_EQ(r.Summary.front().Row, 0);
    // The batch's time runs from the first start to the last end: less than the
    // files' times added up, since two ran at once.
    std::int64_t added = 0, longest = 0;
    for (const TRowSummary& s : r.Summary) {
        added += s.ElapsedMs;
        // The latest end among the rows.
        longest = std::max(longest, s.StartedMs + s.ElapsedMs);
    }
    const TSummaryTotals totals = SummaryTotals(r.Summary);
    EXPECT_LT(totals.ElapsedMs, added);
    // Batch time is the last end minus the earliest start: starts at 0 and 100 with ends at 20000
    // and 1200 give 20000.
    EXPECT_EQ(totals.ElapsedMs,
              longest - std::min_element(r.Summary.begin(), r.Summary.end(),
                                         [](const TRowSummary& a, const TRowSummary& b) {
                                             return a.StartedMs < b.StartedMs;
                                         })
                            ->StartedMs);
    // Auto leaves the threads to the encoders; a typed number is passed on and shown.
    EXPECT_TRUE(side.Threads.isEmpty());
    // So does every command of a script, which runs one file after the other.
    TConversionJob exporting = job;
    exporting.ExportMode = true;
    exporting.ExportFile = out.filePath(QStringLiteral("job.sh"));
    TStartOrder script;
    EXPECT_TRUE(engine.Run(rows, exporting, script).ScriptWritten);
    // One command per row, each naming libx264.
    EXPECT_EQ(Bytes(exporting.ExportFile).count("'libx264'"), 4);
    EXPECT_FALSE(Bytes(exporting.ExportFile).contains("threads"));
    TStartOrder typed;
    // 1 is the overwrite choice, as in the subtitle test below, so this run replaces a.mp4.
    job.Settings.OutputExists = 1;
    job.Settings.VideoThreads = QStringLiteral("3");
    engine.Run({rows[0]}, job, typed);
    // The typed count of 3 is reported for the row.
    EXPECT_EQ(typed.Threads[0], 3);
}

TEST(FilesAtOnce, AutoSharesTheCoresBetweenEncodes) {
    TEncoderSettings s;
    SetDefaultParams(s);
    // The default thread text, standing for Auto in the cases below.
    const QString autoText = s.VideoThreads;
    // Each case gives the files-at-once setting, codec, thread text, core count and expected
    // count. With two threads per encode, 8 cores give 8 / 2 = 4, while 128 cores would give 64
    // but are held to 32.
    const struct {
        int Setting, Codec;
        QString Threads;
        int Cores, Expected;
    } cases[] = {
        {0, 0, autoText, 2, 2}, // Auto threads: half the cores each
        {0, 0, autoText, 8, 2},
        {0, 1, QStringLiteral("2"), 8, 4},
        {0, 0, QStringLiteral("16"), 8, 1}, // never below one
        {0, 3, autoText, 4, 4},             // a stream copy takes one core
        {0, 2, autoText, 8, 1},             // ffmpeg's own threads take every core
        {0, 0, QString(), 8, 1},            // no thread count given: the same
        {3, 0, autoText, 2, 3},             // a number is kept as given
        {0, 0, autoText, 33, 2},            // large machines: the real cores, not the thread rule
        {0, 0, autoText, 64, 2},
        {0, 0, autoText, 128, 2},
        {0, 1, QStringLiteral("2"), 128, 32}, // at most what -JOBS takes
        {0, 3, autoText, 128, 32},
    };
    for (const auto& c : cases) {
        s.VideoCodec = c.Codec;
        s.VideoThreads = c.Threads;
        EXPECT_EQ(FilesAtOnce(c.Setting, s, autoText, c.Cores), c.Expected)
            << c.Setting << ' ' << c.Codec << ' ' << c.Threads.toStdString() << ' ' << c.Cores;
    }
}

namespace {

// Two seconds with an SRT stream (English, titled) and an ASS stream (German), a cue
// in each second; chapters of one second each.
// A VobSub pair (the DVD's bitmap subtitles) with one picture at 0.1 s: an MPEG
// program-stream sector holding one subpicture unit, and its index. ffmpeg reads
// the pair but cannot make one.
void WriteVobSub(const QString& idxFile, const QString& subFile) {
    // Appends v as two bytes, high byte first.
    const auto be16 = [](QByteArray& b, int v) { b.append(char(v >> 8)).append(char(v & 0xFF)); };
    // A 40x20 box; each line is one run code "colour 1 to the end of the line".
    const int x1 = 10, y1 = 10, x2 = 49, y2 = 29, lines = y2 - y1 + 1;
    // Lines alternate between two fields, even lines in top and odd in bottom, stored one after
    // the other.
    QByteArray top, bottom;
    for (int y = 0; y < lines; ++y)
        (y % 2 ? bottom : top).append("\x00\x01", 2);
    const QByteArray pixels = top + bottom;
    // The first control block begins after the unit's 4-byte header and the pixel data.
    const int control = 4 + int(pixels.size());
    QByteArray show("\x01\x03\x01\x23\x04\xff\xf0\x05", 8);
    // The box's four 12-bit coordinates are packed into 48 bits and appended as six bytes, high
    // byte first.
    const quint64 box =
        (quint64(x1) << 36) | (quint64(x2) << 24) | (quint64(y1) << 12) | quint64(y2);
    for (int shift = 40; shift >= 0; shift -= 8)
        show.append(char((box >> shift) & 0xFF));
    show.append('\x06');
    // Offsets of the two fields from the unit's start: top at 4, bottom right after top.
    be16(show, 4);
    be16(show, 4 + int(top.size()));
    show.append('\xff');
    // The second control block's offset: after the pixels, the first block's 4-byte header and its
    // commands.
    const int hide = control + 4 + int(show.size());
    QByteArray unit;
    be16(unit, 0); // size, set below
    be16(unit, control);
    unit += pixels;
    be16(unit, 0);
    be16(unit, hide);
    unit += show;
    be16(unit, 50); // hidden half a second later
    be16(unit, hide);
    unit.append("\x02\xff", 2);
    // The unit's total length goes into its first two bytes once everything is appended.
    unit[0] = char(unit.size() >> 8);
    unit[1] = char(unit.size() & 0xFF);

    const quint64 pts = 9000; // 0.1 s
    QByteArray pes("\x81\x80\x05", 3);
    pes.append(char(0x21 | ((pts >> 29) & 0x0E))).append(char((pts >> 22) & 0xFF));
    pes.append(char(((pts >> 14) & 0xFE) | 1)).append(char((pts >> 7) & 0xFF));
    pes.append(char(((pts << 1) & 0xFE) | 1));
    pes.append('\x20'); // the first subpicture stream
    pes += unit;
    QByteArray sector = QByteArray::fromHex("000001BA4400040004010189C3F8000001BD");
    be16(sector, int(pes.size()));
    sector += pes;
    // Sized so the sector fills exactly 2048 bytes, counting the 4-byte start code and 2-byte
    // length of the padding packet.
    const int padding = 2048 - int(sector.size()) - 6;
    sector.append("\x00\x00\x01\xBE", 4);
    be16(sector, padding);
    sector.append(QByteArray(padding, '\xff'));
    WriteTestFile(subFile, sector);
    WriteTestFile(idxFile,
                  "# VobSub index file, v7 (do not modify this line!)\nsize: 160x90\n"
                  "palette: 000000, ffffff, 808080, ff0000, 00ff00, 0000ff, ffff00, ff00ff, "
                  "00ffff, 800000, 008000, 000080, 808000, 800080, 008080, c0c0c0\n\n"
                  "id: en, index: 0\ntimestamp: 00:00:00:100, filepos: 000000000\n");
}

// Two text subtitle streams (SRT in English titled "Words", ASS in German), a
// VobSub one and two chapters of a second each.
bool MakeSubtitledClip(const QString& file) {
    // The helper files are written beside the clip.
    const QString dir = QFileInfo(file).path();
    const QString srt = dir + QStringLiteral("/cues.srt"), meta = dir + QStringLiteral("/meta.txt");
    const QString idx = dir + QStringLiteral("/dvd.idx");
    WriteTestFile(srt, "1\n00:00:00,100 --> 00:00:00,900\nHello\n\n"
                       "2\n00:00:01,100 --> 00:00:01,900\nWorld\n");
    WriteTestFile(meta, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
                        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
    WriteVobSub(idx, dir + QStringLiteral("/dvd.sub"));
    // Inputs 2 and 3 are the same SRT, stored once as SRT and once as ASS. Input 4 gives only the
    // chapters, and input 5 the VobSub stream, copied as it is.
    return MakeMedia(
        file, QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=2 -f lavfi "
                             "-i sine=duration=2 -i %1 -i %1 -i %2 -i %3 -map 0 -map 1 -map 2 "
                             "-map 3 -map 5 -map_chapters 4 -c:v libx264 -preset ultrafast "
                             "-pix_fmt yuv420p -c:a aac -c:s:0 srt -c:s:1 ass -c:s:2 copy "
                             "-metadata:s:s:0 language=eng -metadata:s:s:0 title=Words "
                             "-metadata:s:s:1 language=ger")
                  .arg(QuoteArgAlways(srt), QuoteArgAlways(meta), QuoteArgAlways(idx)));
}

} // namespace

TEST_F(Engine, TextSubtitlesBecomeMP4TextWithTheirLanguages) {
    ASSERT_TRUE(MakeSubtitledClip(Src("subtitled.mkv")));
    job.Settings.OutputExists = 1; // overwrite between the two runs
    const QString output = Out("subtitled.mp4");

    // (MP4 keeps the chapters in a data stream of its own.)
    ASSERT_EQ(engine.Run({Row(Src("subtitled.mkv"))}, job, rec).ErrorCount, 0);
    // With the default subtitle setting, no subtitle stream is kept.
    EXPECT_FALSE(
        Probe(output, QStringLiteral("stream=codec_type")).contains(QStringLiteral("subtitle")));
    EXPECT_EQ(rec.Status[0], QStringLiteral("Done")); // nothing was asked of the subtitles

    // The text streams are kept; the bitmap one is left out, and the row says so.
    job.Settings.Subtitles = 1;
    ASSERT_EQ(engine.Run({Row(Src("subtitled.mkv"))}, job, rec).ErrorCount, 0)
        << rec.Errors.join(u'\n').toStdString();
    // Subtitles 1 keeps the text streams and names the left-out bitmap one in the status.
    EXPECT_EQ(rec.Status[0], QStringLiteral("OK - Overwritten (1 bitmap subtitle stream left out: "
                                            "MP4 cannot carry it)"));
    // The first four streams: video and audio without a language, then the two text streams as
    // mov_text with the source's languages.
    EXPECT_EQ(Probe(output, QStringLiteral("stream=codec_name:stream_tags=language")).mid(0, 4),
              (QStringList{QStringLiteral("h264,und"), QStringLiteral("aac,und"),
                           QStringLiteral("mov_text,eng"), QStringLiteral("mov_text,ger")}));
    EXPECT_EQ(Probe(output, QStringLiteral("stream=codec_type")).count(QStringLiteral("subtitle")),
              2);
    // The SRT's title becomes the third stream's handler name.
    EXPECT_EQ(Probe(output, QStringLiteral("stream_tags=handler_name")).value(2),
              QStringLiteral("Words"));

    // A chapter row cuts the subtitles as it cuts the picture: the second second's cue only.
    TConversionRow chapter = Row(Src("subtitled.mkv"));
    chapter.IsChapter = true;
    chapter.ChapterNo = 2;
    chapter.ChapterTitle = QStringLiteral("Two");
    chapter.ChapterStartMs = 1000;
    chapter.ChapterEndMs = 2000;
    ASSERT_EQ(engine.Run({chapter}, job, rec).ErrorCount, 0)
        << rec.Errors.join(u'\n').toStdString();
    const QString part = Out("subtitled - 02 - Two.mp4");
    QStringList text;
    // Decodes the chapter file's first subtitle stream to SRT on stdout, to read its cues.
    RunConsoleApp(GetFFmpegExe(AppParams),
                  QStringLiteral("-v error -i %1 -map 0:s:0 -f srt -").arg(QuoteArgAlways(part)),
                  &text);
    EXPECT_TRUE(text.contains(QStringLiteral("World"))) << text.join(u'|').toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Hello"))) << text.join(u'|').toStdString();
    // Both text streams are still in the chapter's file.
    EXPECT_EQ(Probe(part, QStringLiteral("stream=codec_type")).count(QStringLiteral("subtitle")),
              2);
}

TEST_F(Engine, ASubtitleStreamFFmpegCannotConvertCostsOnlyItself) {
    // A good SRT; one that is not UTF-8 after a good cue; one with a cue longer
    // than an MP4 text sample holds. The last makes ffmpeg fail the whole file.
    const QString good = Src("good.srt"), latin = Src("latin.srt"), huge = Src("huge.srt");
    WriteTestFile(good, "1\n00:00:00,100 --> 00:00:00,900\nHello\n");
    WriteTestFile(latin, "1\n00:00:00,100 --> 00:00:00,500\nfine\n\n"
                         "2\n00:00:00,600 --> 00:00:00,900\ncaf\xe9 cr\xe8me\n");
    WriteTestFile(huge, "1\n00:00:00,100 --> 00:00:00,900\n" + QByteArray(70000, 'x') + "\n");
    // Builds a one-second clip with each subtitle file as its own input, mapped after the picture
    // and copied unchanged.
    const auto make = [&](const char* name, const QStringList& subtitles) {
        QString inputs, maps;
        for (int i = 0; i < subtitles.size(); ++i) {
            // Input and map numbers start at 1, because input 0 is the test pattern.
            inputs += QStringLiteral(" -i ") + QuoteArgAlways(subtitles[i]);
            maps += QStringLiteral(" -map %1").arg(i + 1);
        }
        return MakeMedia(Src(name),
                         QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=1%1 "
                                        "-map 0%2 -c:v libx264 -preset ultrafast -c:s copy")
                             .arg(inputs, maps));
    };
    ASSERT_TRUE(make("three.mkv", {good, latin, huge}));
    ASSERT_TRUE(make("latin.mkv", {good, latin}));
    job.Settings.Subtitles = 1;

    const TBatchResult result =
        engine.Run({Row(Src("three.mkv")), Row(Src("latin.mkv"))}, job, rec);
    // The retry makes the row succeed, so the batch counts no error.
    ASSERT_EQ(result.ErrorCount, 0) << rec.Errors.join(u'\n').toStdString();
    // The failed run is done again without both faulty streams, and the row says which.
    EXPECT_EQ(rec.Status[0], QStringLiteral("Done (subtitle stream #2 left out: its text is not "
                                            "UTF-8; subtitle stream #3 left out: a cue is too "
                                            "long for MP4)"));
    QStringList text;
    RunConsoleApp(
        GetFFmpegExe(AppParams),
        QStringLiteral("-v error -i %1 -map 0:s -f srt -").arg(QuoteArgAlways(Out("three.mp4"))),
        &text);
    // The good stream's cue is kept.
    EXPECT_TRUE(text.contains(QStringLiteral("Hello"))) << text.join(u'|').toStdString();
    // Of three subtitle streams, only the good one remains.
    EXPECT_EQ(Probe(Out("three.mp4"), QStringLiteral("stream=codec_type"))
                  .count(QStringLiteral("subtitle")),
              1);
    // Without a fatal stream ffmpeg passes over the cue it cannot read; the row says so.
    EXPECT_EQ(rec.Status[1],
              QStringLiteral("Done (subtitle stream #2: some cues could not be read)"));
    // Both streams of latin.mkv stay; only one cue was lost.
    EXPECT_EQ(Probe(Out("latin.mp4"), QStringLiteral("stream=codec_type"))
                  .count(QStringLiteral("subtitle")),
              2);
}

TEST_F(Engine, RemuxWhenPossibleCopiesWhatItCanAndSumsUpTheBatch) {
    ASSERT_TRUE(
        MakeMedia(Src("mpeg2.mkv"),
                  QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=2 -f lavfi "
                                 "-i sine=duration=2 -c:v mpeg2video -c:a mp2 -shortest")));
    // Streams already fit for MP4 are copied, and the rest encoded.
    job.Settings.VideoCopyWhenPossible = job.Settings.AudioCopyWhenPossible = true;
    job.Settings.SaveHtml = true;
    // The inactive middle row gets no summary line, so the summary holds rows 0 and 2.
    const TBatchResult r = engine.Run(
        {Row(Src("good.mkv")), Row(Src("mpeg2.mkv"), false), Row(Src("mpeg2.mkv"))}, job, rec);
    ASSERT_EQ(r.ErrorCount, 0) << rec.Errors.join(u'\n').toStdString();

    // The H.264/AAC file is copied: the same codec parameters; the MPEG-2 one is encoded.
    const QString params =
        QStringLiteral("stream=codec_name,profile,width,height,pix_fmt,sample_rate,channels");
    // Copying keeps codec, profile, size, pixel format, sample rate and channels.
    EXPECT_EQ(Probe(Out("good.mp4"), params), Probe(Src("good.mkv"), params));
    EXPECT_EQ(Probe(Out("mpeg2.mp4"), QStringLiteral("stream=codec_name")),
              (QStringList{QStringLiteral("h264"), QStringLiteral("aac")}));
    // Each page says what its row did.
    EXPECT_TRUE(Bytes(Out("good.html")).contains("Conversion: video copied, audio copied"));
    EXPECT_TRUE(Bytes(Out("mpeg2.html"))
                    .contains("Conversion: video encoded (libx264), audio encoded (aac)"));

    // The summary's figures are the files' own.
    ASSERT_EQ(r.Summary.size(), 2u);
    const struct {
        const char* Input;
        const char* Output;
        int Row;
        const char* Video;
    } expected[] = {{"good.mkv", "good.mp4", 0, "copy"}, {"mpeg2.mkv", "mpeg2.mp4", 2, "libx264"}};
    for (int i = 0; i < 2; ++i) {
        const TRowSummary& s = r.Summary[i];
        EXPECT_EQ(s.Row, expected[i].Row);
        EXPECT_TRUE(s.Converted);
        EXPECT_EQ(s.InputSize, QFileInfo(Src(expected[i].Input)).size());
        EXPECT_EQ(s.OutputSize, QFileInfo(Out(expected[i].Output)).size());
        EXPECT_EQ(s.Output, Out(expected[i].Output));
        const double seconds =
            Probe(Out(expected[i].Output), QStringLiteral("format=duration")).value(0).toDouble();
        // The summary's duration is within 50 ms of what ffprobe reads.
        EXPECT_NEAR(s.DurationMs, seconds * 1000, 50) << i;
        EXPECT_GT(s.ElapsedMs, 0);
        EXPECT_EQ(s.Video, QLatin1String(expected[i].Video));
        EXPECT_EQ(s.Audio, i == 0 ? QStringLiteral("copy") : QStringLiteral("aac"));
    }
    const TSummaryTotals totals = SummaryTotals(r.Summary);
    EXPECT_EQ(totals.InputSize, r.Summary[0].InputSize + r.Summary[1].InputSize);
    EXPECT_EQ(totals.OutputSize, r.Summary[0].OutputSize + r.Summary[1].OutputSize);

    // The CSV: a header, one line per file with plain figures, and the totals.
    const QString csvFile = Out("summary.csv");
    ASSERT_TRUE(SaveSummaryCsv(csvFile, r.Summary).Ok());
    const QStringList lines =
        QString::fromUtf8(Bytes(csvFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Header, two files and totals: four CRLF lines.
    ASSERT_EQ(lines.size(), 4);
    const QStringList copied = lines[1].split(u',');
    // Field 3 is the input size, 4 the output size and 9 the video action.
    EXPECT_EQ(copied.value(3).toLongLong(), r.Summary[0].InputSize);
    EXPECT_EQ(copied.value(4).toLongLong(), r.Summary[0].OutputSize);
    EXPECT_EQ(copied.value(9), QStringLiteral("copy"));
    EXPECT_EQ(lines[2].split(u',').value(9), QStringLiteral("encode:libx264"));
    EXPECT_EQ(lines[3].split(u',').value(4).toLongLong(), totals.OutputSize);
}

TEST_F(Engine, ErrorEntriesOfFilesSideBySideFollowTheList) {
    // The first file fails late (a cut download, judged once converted), the
    // second at once; both run together.
    QFile whole(Src("long.mkv"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = out.filePath(QStringLiteral("src3/cut.mkv"));
    // Keeps 40% of the twenty-second clip's bytes, so the file fails only once converted.
    ASSERT_TRUE(WriteTestFile(cut, whole.read(whole.size() * 4 / 10)));
    // Two at once, so damaged.mkv fails first in time.
    job.Jobs = 2;
    const TBatchResult r = engine.Run({Row(cut), Row(Src("damaged.mkv"))}, job, rec);
    ASSERT_EQ(r.ErrorCount, 2);
    ASSERT_EQ(rec.Errors.size(), 2);
    // Error entries still follow the list: file 1 before file 2, though file 2 failed first.
    EXPECT_TRUE(rec.Errors[0].startsWith(QStringLiteral("File no 1 ")))
        << rec.Errors[0].toStdString();
    EXPECT_TRUE(rec.Errors[1].startsWith(QStringLiteral("File no 2 ")))
        << rec.Errors[1].toStdString();
    // The engine's own error log keeps the same order.
    EXPECT_TRUE(engine.ErrorLog().Text().indexOf(QStringLiteral("cut.mkv")) <
                engine.ErrorLog().Text().indexOf(QStringLiteral("damaged.mkv")));
}
