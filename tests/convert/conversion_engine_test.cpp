// The conversion engine over real files with this machine's ffmpeg.
#include "convert/conversion_engine.h"

#include "media/video_file_info.h"
#include "media_maker.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <thread>

namespace {

struct TRecorder : TConversionObserver {
    std::function<void()> OnFirstProgress;
    QMap<int, QString> Status;
    QStringList Warnings, Errors;
    QList<int> Passes;
    QStringList Outputs;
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

class Engine : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InitAppParams(AppParams);
        dir = new QTemporaryDir;
        QDir().mkpath(dir->filePath(QStringLiteral("src")));
        MakeClip(Src("good.mkv"));
        MakeChapteredClip(Src("chapters.mkv"), 3, 1000);
        WriteTestFile(Src("damaged.mkv"), QByteArray(4096, 'z'));
        MakeMedia(
            Src("long.mkv"),
            QStringLiteral("-f lavfi -i testsrc=size=320x240:rate=25:duration=20 -c:v libx264 "
                           "-preset ultrafast"));
    }
    static void TearDownTestSuite() { delete dir; }
    static QString Src(const char* name) {
        return dir->filePath(QStringLiteral("src/") + QString::fromUtf8(name));
    }

    void SetUp() override {
        job.Tables = PrepareOptionTables(QString());
        SetDefaultParams(job.Settings);
        job.Settings.VideoPreset = 1; // ultrafast
        job.Settings.OutDirMode = 4;
        job.Settings.OutDir = out.path();
        job.FFmpegExe = GetFFmpegExe(AppParams);
        job.LogDir = out.filePath(QStringLiteral("logs"));
    }
    static TConversionRow Row(const QString& file, bool active = true) {
        TConversionRow row;
        row.FileName = file;
        row.Active = active;
        return row;
    }
    QString Out(const char* name) const { return out.filePath(QString::fromUtf8(name)); }

    static inline QTemporaryDir* dir = nullptr;
    QTemporaryDir out;
    TConversionJob job;
    TConversionEngine engine;
    TRecorder rec;
};

} // namespace

TEST_F(Engine, ADamagedInputFailsItsRowOnly) {
    WriteTestFile(Out("good.mp4"), ""); // an old output is renamed around
    job.Settings.AfterConversion = 1;
    const TBatchResult r = engine.Run({Row(Src("good.mkv")), Row(Src("damaged.mkv")),
                                       Row(Src("none.mkv"), false), Row(Src("chapters.mkv"))},
                                      job, rec);
    EXPECT_EQ(r.End, TBatchEnd::Completed);
    EXPECT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.After, TAfterConversion::None); // not after a failure
    EXPECT_TRUE(r.ShowErrorLog);
    EXPECT_EQ(rec.Status[0], QStringLiteral("OK - Renamed"));
    EXPECT_TRUE(rec.Status[1].startsWith(QStringLiteral("Error ("))) << rec.Status[1].toStdString();
    EXPECT_FALSE(rec.Status.contains(2));
    EXPECT_EQ(rec.Status[3], QStringLiteral("Done"));
    ASSERT_EQ(rec.Errors.size(), 1);
    EXPECT_TRUE(
        rec.Errors[0].startsWith(QStringLiteral("File no 2 \"") + Src("damaged.mkv") + u'"'));
    EXPECT_TRUE(engine.ErrorLog().Lines().first() == QStringLiteral("Error # 1"));
    EXPECT_GT(QFileInfo(Out("good_001.mp4")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(Out("damaged.mp4"))); // an empty output is removed
    EXPECT_NEAR(GetVideoFileInfo(Out("chapters.mp4"), job.FFmpegExe).Duration, 3000, 100);

    // Without failures the after-conversion choice is reported.
    TRecorder again;
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, again).After,
              TAfterConversion::CloseApplication);
}

TEST_F(Engine, OverwriteSkipAndTheInputItself) {
    WriteTestFile(Out("good.mp4"), "old");
    job.Settings.OutputExists = opSkip;
    engine.Run({Row(Src("good.mkv"))}, job, rec);
    EXPECT_EQ(rec.Status[0], QStringLiteral("Skipped"));
    EXPECT_TRUE(rec.Passes.isEmpty());

    job.Settings.OutputExists = opOverwrite;
    engine.Run({Row(Src("good.mkv"))}, job, rec);
    EXPECT_EQ(rec.Status[0], QStringLiteral("OK - Overwritten"));
    EXPECT_GT(QFileInfo(Out("good.mp4")).size(), 3);

    // Converting an MP4 into its own folder with "overwrite" keeps the input.
    const QByteArray before = [&] {
        QFile f(Out("good.mp4"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    engine.Run({Row(Out("good.mp4"))}, job, rec);
    QFile input(Out("good.mp4"));
    input.open(QIODevice::ReadOnly);
    EXPECT_EQ(input.readAll(), before);
    EXPECT_GT(QFileInfo(Out("good_001.mp4")).size(), 0);
}

TEST_F(Engine, ChapterRowsGiveOneFilePerChapter) {
    std::vector<TConversionRow> rows;
    for (int i = 1; i <= 3; ++i) {
        TConversionRow row = Row(Src("chapters.mkv"));
        row.IsChapter = true;
        row.ChapterNo = i;
        row.ChapterTitle = QStringLiteral("Scene %1").arg(i);
        row.ChapterStartMs = (i - 1) * 1000;
        row.ChapterEndMs = i * 1000;
        rows.push_back(row);
    }
    EXPECT_EQ(engine.Run(rows, job, rec).ErrorCount, 0);
    for (int i = 1; i <= 3; ++i) {
        const QString file = out.filePath(QStringLiteral("chapters - 0%1 - Scene %1.mp4").arg(i));
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_NEAR(GetVideoFileInfo(file, job.FFmpegExe).Duration, 1000, 100);
    }
}

TEST_F(Engine, TwoPassesLeaveNoLogsBehind) {
    job.Settings.Video2Pass = true;
    job.Settings.KeepDates = true;
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    QFile input(Src("good.mkv"));
    ASSERT_TRUE(input.open(QIODevice::ReadWrite));
    ASSERT_TRUE(input.setFileTime(old, QFileDevice::FileModificationTime));
    input.close();

    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, rec).ErrorCount, 0);
    EXPECT_EQ(rec.Passes, (QList<int>{1, 2}));
    EXPECT_EQ(rec.Status[0], QStringLiteral("Done"));
    EXPECT_FALSE(QFileInfo::exists(job.LogDir));
    EXPECT_EQ(QFileInfo(Out("good.mp4")).lastModified(), old);
}

TEST_F(Engine, AnOutputFolderThatCannotBeMadeStopsTheBatch) {
    WriteTestFile(Out("blocker"), "a file where the folder should be");
    job.Settings.OutDir = Out("blocker/sub");
    const TBatchResult r = engine.Run({Row(Src("good.mkv")), Row(Src("chapters.mkv"))}, job, rec);
    EXPECT_EQ(r.End, TBatchEnd::Stopped);
    ASSERT_EQ(rec.Warnings.size(), 1);
    EXPECT_EQ(rec.Warnings[0],
              QStringLiteral("Couldn't create directory \"%1\" !").arg(Out("blocker/sub")));
    EXPECT_TRUE(rec.Passes.isEmpty());
    EXPECT_GT(QFileInfo(Src("good.mkv")).size(), 0);

    // Invalid settings stop it before anything runs.
    job.Settings.OutDir = out.path();
    job.Settings.VideoBitrate = QStringLiteral("fast please");
    TRecorder invalid;
    EXPECT_EQ(engine.Run({Row(Src("good.mkv"))}, job, invalid).End, TBatchEnd::InvalidSettings);
    EXPECT_EQ(invalid.Warnings.size(), 1);
    EXPECT_TRUE(invalid.Passes.isEmpty());
}

TEST_F(Engine, AbortStopsTheRowAndTheBatch) {
    // Abort from another thread as soon as ffmpeg reports.
    rec.OnFirstProgress = [&] { std::thread([&] { engine.Abort(); }).join(); };
    const TBatchResult r = engine.Run(
        {Row(Src("long.mkv")), Row(Src("good.mkv")), Row(Src("chapters.mkv"))}, job, rec);
    EXPECT_EQ(r.End, TBatchEnd::Aborted);
    EXPECT_EQ(r.ErrorCount, 0); // a cancel is no failure
    EXPECT_EQ(rec.Status[0], QStringLiteral("Aborted"));
    EXPECT_EQ(rec.Passes.size(), 1);
    EXPECT_FALSE(rec.Status.contains(1));
    EXPECT_FALSE(QFileInfo::exists(Out("good.mp4")));
}

TEST_F(Engine, ExportedScriptConvertsTheSameWithoutRunningNames) {
    const QString evil = Src("$(touch pwned) `touch pwned2` 'q' \"d\".mkv");
    QFile::copy(Src("good.mkv"), evil);
    WriteTestFile(Out("good.mp4"), "exists");
    job.Settings.OutputExists = opSkip;
    job.ExportMode = true;
    job.ExportFile = out.filePath(QStringLiteral("job.sh"));
    const TBatchResult r = engine.Run({Row(Src("good.mkv")), Row(evil)}, job, rec);
    EXPECT_TRUE(r.ScriptWritten);
    EXPECT_TRUE(rec.Passes.isEmpty());
    EXPECT_TRUE(rec.Status.isEmpty());
    QFile script(job.ExportFile);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("#!/bin/sh\nffmpeg='")));
    EXPECT_FALSE(text.contains(QStringLiteral("file 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "# ///////////////////////////////// file 2 /////////////////////////////////")));
    EXPECT_TRUE(QFileInfo(job.ExportFile).isExecutable());

    const QString workDir = out.filePath(QStringLiteral("cwd"));
    QDir().mkpath(workDir);
    QStringList lines;
    EXPECT_EQ(RunConsoleApp(QStringLiteral("/bin/sh"), QuoteArgAlways(job.ExportFile), &lines, {},
                            workDir),
              0u)
        << lines.join(u'\n').toStdString();
    // A double quote becomes an apostrophe in output names.
    const QString converted = Out("$(touch pwned) `touch pwned2` 'q' 'd'.mp4");
    EXPECT_GT(QFileInfo(converted).size(), 0);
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
    EXPECT_EQ(a.VideoStreams[0].Codec, b.VideoStreams[0].Codec);
    EXPECT_EQ(a.AudioStreams[0].Codec, b.AudioStreams[0].Codec);
    EXPECT_EQ(a.DurationStr, b.DurationStr);
}
