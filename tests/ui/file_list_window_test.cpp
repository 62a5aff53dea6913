// The file list and converting in the window, on the offscreen platform with
// tiny generated files.
#include "ui/main_window.h"

#include "core/format_utils.h"
#include "filelist/file_columns.h"
#include "lang/app_strings.h"
#include "media_maker.h"
#include "ui/error_log_window.h"
#include "ui/file_info_window.h"
#include "ui/file_list_view.h"
#include "ui/options_window.h"
#include "ui/preview_runner.h"
#include "ui/progress_window.h"
#include "ui/settings_panel.h"
#include "ui/summary_window.h"
#include "ui/text_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// Generated media are made once and shared across the suite. Each test gets a fresh window with
// its own program and output folders, and the settings send converted files into out, where the
// tests look for them.
class WindowList : public ::testing::Test {
  protected:
    // The media folder is heap-allocated so it lives from here until TearDownTestSuite, across
    // every test. damaged.mkv is 4096 bytes of 'z', which a conversion fails on. chapters.mkv has
    // 3 chapters, and long.mkv lasts 60 s, so a conversion or preview is still running when a test
    // acts on it.
    static void SetUpTestSuite() {
        media = new QTemporaryDir;
        InitAppParams(AppParams);
        QDir().mkpath(Media("folder/sub"));
        MakeClip(Media("folder/a.mkv"));
        MakeClip(Media("folder/b.mkv"));
        MakeClip(Media("folder/sub/d.mkv"));
        MakeMedia(Media("folder/c.webm"),
                  QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=1 -c:v libvpx"));
        WriteTestFile(Media("folder/notes.txt"), "text");
        WriteTestFile(Media("damaged.mkv"), QByteArray(4096, 'z'));
        MakeChapteredClip(Media("chapters.mkv"), 3, 500);
        MakeMedia(Media("long.mkv"),
                  QStringLiteral("-f lavfi -i testsrc=size=640x360:rate=25:duration=60 "
                                 "-c:v libx264 -preset ultrafast"));
    }
    static void TearDownTestSuite() { delete media; }
    static QString Media(const char* name) { return media->filePath(QString::fromUtf8(name)); }

    // The window reads its settings from the program folder, which is new and empty for each test.
    void SetUp() override {
        TMainWindowOptions options;
        options.Location = TAppLocation{program.path(), true, program.path()};
        w = std::make_unique<TFormMain>(options);
        w->show();
        TEncoderSettings s = w->EncoderSettings();
        // These settings write outputs into the out folder, where tests check for files such as
        // a.mp4.
        s.OutDirMode = 4;
        s.OutDir = out.path();
        s.VideoPreset = 1;
        w->SettingsPanel()->SetSettings(s);
    }
    // Any batch left running is aborted and awaited so the window is never destroyed
    // mid-conversion. FilesAtOnce lives in the global AppParams and is reset because some tests
    // set it to 1.
    void TearDown() override {
        w->AbortConversion();
        WaitUntil([&] { return !w->IsConverting(); });
        AppParams.FilesAtOnce = 0;
    }
    QStringList Names() const {
        QStringList names;
        for (const TFileRow& r : w->FileList().Rows)
            names << r.FileName.trimmed();
        return names;
    }
    // Adding runs asynchronously; the wait makes the rows exist before the test reads them.
    void Add(const QStringList& files) {
        w->AddFiles(files);
        ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }));
    }

    static inline QTemporaryDir* media = nullptr;
    QTemporaryDir program, out;
    std::unique_ptr<TFormMain> w;
};

} // namespace

TEST_F(WindowList, FoldersFilesAndDropsGiveTheRightRowsInOrder) {
    // The default filter skips c.webm and notes.txt but descends into sub, so d.mkv is taken.
    w->AddFolder(Media("folder"));
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a.mkv"), QStringLiteral("b.mkv"),
                                    QStringLiteral("d.mkv")}));
    // The footer of the number column shows the row count.
    EXPECT_EQ(w->ListView()->FooterText(colNo), QStringLiteral("3"));

    w->Action("actClearFileList")->trigger();
    // AcceptAllMediaFiles lets c.webm in; the text file still stays out, and the second b.mkv adds
    // nothing. The rows come in name order, not drop order.
    AppParams.AcceptAllMediaFiles = true;
    w->DropNames({Media("folder/c.webm"), Media("folder/b.mkv"), Media("folder/notes.txt"),
                  Media("folder/b.mkv")});
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }));
    AppParams.AcceptAllMediaFiles = false;
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("b.mkv"), QStringLiteral("c.webm")}));

    // A dropped folder counts only when the option allows it.
    AppParams.DragAcceptDirectories = false;
    w->DropNames({Media("folder/sub")});
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }));
    // The two rows from the drop remain, and nothing is added from the folder.
    EXPECT_EQ(w->FileList().RowCount(), 2);
}

TEST_F(WindowList, ChaptersGiveAFileRowAndCheckedChapterRows) {
    // With full analysis and chapter splitting, the file row is unchecked and each chapter gets a
    // checked row, so 1 + 3 = 4 rows and the Active footer shows 3.
    AppParams.FileAnalysis = faFull;
    AppParams.SplitChapters = true;
    Add({Media("chapters.mkv")});
    ASSERT_EQ(w->FileList().RowCount(), 4);
    EXPECT_FALSE(w->FileList().Rows[0].Active);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(w->FileList().Rows[i].IsChapterRow());
        EXPECT_TRUE(w->FileList().Rows[i].Active);
    }
    EXPECT_EQ(w->ListView()->FooterText(colActive), QStringLiteral("3"));
}

TEST_F(WindowList, ConvertingWithADamagedRow) {
    // The damaged row fails in the middle, and the rows after it are still converted.
    Add({Media("folder/a.mkv"), Media("damaged.mkv"), Media("folder/b.mkv")});
    ASSERT_EQ(w->FileList().RowCount(), 3);
    w->Action("actConvert")->trigger();
    EXPECT_TRUE(w->IsConverting());
    EXPECT_FALSE(w->Action("actConvert")->isEnabled()); // the window's controls wait
    EXPECT_TRUE(w->ProgressWindow()->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !w->IsConverting(); }));
    const auto& rows = w->FileList().Rows;
    EXPECT_EQ(rows[0].Status, QStringLiteral("Done"));
    // The failed row's status carries the number of its entry in the errors window.
    EXPECT_EQ(rows[1].Status, QStringLiteral("Error (1)"));
    EXPECT_EQ(rows[2].Status, QStringLiteral("Done"));
    EXPECT_EQ(w->ErrorsWindow()->windowTitle(), QStringLiteral("Errors (1)"));
    EXPECT_TRUE(w->ErrorsWindow()->isVisible());
    EXPECT_EQ(w->ErrorsWindow()->LogText().count(QStringLiteral("Error # ")), 1);
    EXPECT_TRUE(w->Action("actConvert")->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvane 1.2  [64-bit]"));
    // What happened stays in view: the status bar and the progress window's last line agree.
    const auto* result = w->findChild<QLabel*>(QStringLiteral("lblBatchResult"));
    ASSERT_TRUE(result);
    // The status-bar label follows the counts with a link.
    EXPECT_TRUE(result->text().startsWith(QStringLiteral("2 converted, 1 failed  <a href=")))
        << result->text().toStdString();
    EXPECT_EQ(w->ProgressWindow()->StatusText(), QStringLiteral("2 converted, 1 failed"));
    EXPECT_EQ(w->ProgressWindow()->windowTitle(), QStringLiteral("Conversion"));
}

// An output folder that cannot be made stops the batch with a box the user can see,
// in front of the progress window, and the row and the error log say why.
TEST_F(WindowList, AStoppedBatchsBoxIsInFrontAndItsReasonStays) {
    // A plain file named blocker makes the folder blocker/sub impossible to create.
    WriteTestFile(out.filePath(QStringLiteral("blocker")), "a file where the folder should be");
    TEncoderSettings s = w->EncoderSettings();
    s.OutDir = out.filePath(QStringLiteral("blocker/sub"));
    w->SettingsPanel()->SetSettings(s);
    Add({Media("folder/a.mkv")});
    QString boxText;
    QWidget* boxOwner = nullptr;
    // The box is modal and would stop the test, so a 20 ms timer watches for it, records its text
    // and parent, and accepts it.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            boxOwner = box->parentWidget();
            box->accept();
        }
    });
    watcher.start(20);
    w->Action("actConvert")->trigger();
    // Waits for both the end of the batch and the box, since either may come first.
    ASSERT_TRUE(WaitUntil([&] { return !w->IsConverting() && !boxText.isEmpty(); }));
    EXPECT_TRUE(boxText.startsWith(QStringLiteral("Couldn't create directory")))
        << boxText.toStdString();
    EXPECT_EQ(boxOwner, static_cast<QWidget*>(w->ProgressWindow()));
    // The row's status and the error log hold the box's exact text.
    EXPECT_EQ(w->FileList().Rows[0].Status, boxText);
    EXPECT_TRUE(w->ErrorsWindow()->LogText().contains(boxText));
}

TEST_F(WindowList, AbortStopsTheRunningRow) {
    // long.mkv is made with libx264; if that failed there is nothing running to abort, so the test
    // stops here.
    ASSERT_GT(QFileInfo(Media("long.mkv")).size(), 0) << "the long clip was not made";
    Add({Media("long.mkv"), Media("folder/a.mkv")});
    AppParams.FilesAtOnce = 1; // the second row waits, and never starts
    w->Action("actConvert")->trigger();
    // Progress above 0 shows the first row is really converting, so the abort hits a running row.
    ASSERT_TRUE(
        WaitUntil([&] { return w->ProgressWindow()->Percentage() > 0 || !w->IsConverting(); }));
    w->AbortConversion();
    ASSERT_TRUE(WaitUntil([&] { return !w->IsConverting(); }));
    EXPECT_EQ(w->FileList().Rows[0].Status, QStringLiteral("Aborted"))
        << w->ErrorsWindow()->LogText().toStdString();
    // The waiting row never started, so it stays Ready and no a.mp4 is written.
    EXPECT_EQ(w->FileList().Rows[1].Status, QStringLiteral("Ready"));
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("a.mp4"))));
}

// The workers of a batch write statuses from the string table: an Options window
// left open cannot switch the language under them.
TEST_F(WindowList, TheLanguageStaysWhileABatchRuns) {
    // A language file in the program's lang folder makes the Options window offer Deutsch.
    QDir().mkpath(program.filePath(QStringLiteral("lang")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_DATA_DIR "/lang/German.ini"),
                            program.filePath(QStringLiteral("lang/German.ini"))));
    Add({Media("long.mkv"), Media("folder/a.mkv")});
    AppParams.FilesAtOnce = 1;
    TFormOptions* options = w->OptionsWindow();
    options->show();
    ASSERT_TRUE(options->LanguageNames().contains(QStringLiteral("Deutsch")));
    w->Action("actConvert")->trigger();
    ASSERT_TRUE(
        WaitUntil([&] { return w->ProgressWindow()->Percentage() > 0 || !w->IsConverting(); }));
    ASSERT_TRUE(w->IsConverting());
    // While a batch runs the Options window is disabled, and ChooseLanguage on it leaves the
    // shared string table English.
    EXPECT_FALSE(options->isEnabled());
    options->ChooseLanguage(QStringLiteral("Deutsch"));
    EXPECT_EQ(AppStrings().Main.Done, QStringLiteral("Done"));
    // The longer timeout covers converting all 60 s of long.mkv.
    ASSERT_TRUE(WaitUntil([&] { return !w->IsConverting(); }, 120000));
    EXPECT_EQ(w->FileList().Rows[0].Status, QStringLiteral("Done"));
    EXPECT_EQ(w->FileList().Rows[1].Status, QStringLiteral("Done"));
    EXPECT_TRUE(options->isEnabled());
}

TEST_F(WindowList, SavingTheScriptConvertsNothing) {
    Add({Media("folder/a.mkv")});
    const QString script = out.filePath(QStringLiteral("job.sh"));
    // Exporting writes an executable script; the wait covers any work it starts through the
    // converting path.
    w->ExportScript(script);
    ASSERT_TRUE(WaitUntil([&] { return !w->IsConverting(); }));
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("a.mp4"))));
    // The row is untouched: still Ready, with no output file.
    EXPECT_EQ(w->FileList().Rows[0].Status, QStringLiteral("Ready"));
}

TEST_F(WindowList, TheAudioTrackListFollowsTheCurrentRow) {
    Add({Media("folder/a.mkv")});
    auto* tracks = w->findChild<QComboBox*>(QStringLiteral("cbAudioTrackNo"));
    // Before any row is current the box holds three fixed entries. Making row 0 current adds one
    // per audio track after the row is analysed, hence the wait for a fourth entry.
    ASSERT_EQ(tracks->count(), 3); // Auto, all tracks, by language
    w->ListView()->Table()->setCurrentIndex(w->ListView()->Model()->index(0, colFileName));
    ASSERT_TRUE(WaitUntil([&] { return tracks->count() == 4; }, 10000));
    EXPECT_TRUE(tracks->itemText(3).startsWith(QStringLiteral("1: AAC")));
}

// The window runs from its arguments alone. It converts, then hides itself, and with -SILENT never
// shows the progress window. The output lands in the -OUTDIR folder and the program folder gets no
// ini file.
TEST(WindowCommandLine, AutoConvertAndAutoCloseRunWithoutAUser) {
    QTemporaryDir program, out, media;
    InitAppParams(AppParams);
    const QString clip = media.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(MakeClip(clip));
    TMainWindowOptions options;
    options.Location = TAppLocation{program.path(), true, program.path()};
    options.Arguments = {QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE"),
                         QStringLiteral("-SILENT"), QStringLiteral("-OUTDIR=") + out.path(), clip};
    TFormMain window(options);
    window.show();
    QElapsedTimer clock;
    clock.start();
    // Waits for the window to hide itself, up to 60 s.
    while (window.isVisible() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.ProgressWindow()->isVisible()); // silent
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("clip.mp4"))).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("Corvex.ini"))));
}

TEST_F(WindowList, FileInformationWindowShowsTheCurrentFile) {
    Add({Media("chapters.mkv")});
    w->ListView()->Table()->setCurrentIndex(w->ListView()->Model()->index(0, colFileName));
    w->Action("actShowHideFileInfo")->trigger();
    TFormFileInfo* info = w->FileInfoWindow();
    EXPECT_TRUE(info->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !info->IsAnalysing() && !info->FileName().isEmpty(); }));
    EXPECT_EQ(info->FileName(), Media("chapters.mkv"));
    QTreeWidget* tree = info->DetailTree();
    ASSERT_GE(tree->topLevelItemCount(), 3);
    // The tree's first three top-level items are the format, the streams (video and audio here)
    // and the 3 chapters.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("FORMAT - matroska,webm"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("STREAMS (2)"));
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("Stream 1 - video - h264"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("CHAPTERS 3"));
    const QString report = info->GetInfoAsText();
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nGENERAL INFO\r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("Resolution: 160 x 90")));
    // The same action hides the window again.
    w->Action("actShowHideFileInfo")->trigger();
    EXPECT_FALSE(info->isVisible());
}

TEST_F(WindowList, TheInformationWindowKeepsUpWithTheRow) {
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        // Twenty copies of one clip, named row00 to row19, so every row is a real file to analyse.
        files << out.filePath(QStringLiteral("row%1.mkv").arg(i, 2, 10, QChar(u'0')));
        QFile::copy(Media("folder/a.mkv"), files.last());
    }
    Add(files);
    QTableView* table = w->ListView()->Table();
    table->setCurrentIndex(w->ListView()->Model()->index(0, colFileName));
    w->Action("actShowHideFileInfo")->trigger();
    TFormFileInfo* info = w->FileInfoWindow();
    // Down the whole list at once, as a held-down key does.
    for (int i = 1; i < 20; ++i)
        table->setCurrentIndex(w->ListView()->Model()->index(i, colFileName));
    ASSERT_TRUE(WaitUntil([&] { return !info->IsAnalysing(); }));
    // Once analysis settles the window shows the last row. At most two analyses ran, which leaves
    // room for the first row and the last, so the rows passed over in between were skipped.
    EXPECT_EQ(info->FileName(), files.last());
    // The rows passed over were not analysed one after the other first.
    EXPECT_LE(info->AnalysesRun(), 2);
}

TEST_F(WindowList, CommandLineWindowFollowsTheRow) {
    Add({Media("folder/a.mkv"), Media("folder/b.mkv")});
    w->ListView()->Table()->setCurrentIndex(w->ListView()->Model()->index(0, colFileName));
    w->Action("actShowCmdLine")->trigger();
    TFormText* window = w->CmdLineWindow();
    EXPECT_TRUE(window->isVisible());
    // The text is made on a worker and comes when it is ready.
    ASSERT_TRUE(WaitUntil([&] { return !window->Text().isEmpty(); }, 30000));
    // The command quotes the input path and ends with a placeholder output name.
    EXPECT_TRUE(window->Text().contains(QStringLiteral("-i \"") + Media("folder/a.mkv") + u'"'));
    EXPECT_TRUE(window->Text().endsWith(QStringLiteral("\"output_file.mp4\"")));
    w->ListView()->Table()->setCurrentIndex(w->ListView()->Model()->index(1, colFileName));
    // Making row 1 current replaces the text with that row's command.
    EXPECT_TRUE(WaitUntil([&] { return window->Text().contains(Media("folder/b.mkv")); }, 30000));
    w->Action("actShowCmdLine")->trigger();
    EXPECT_FALSE(window->isVisible());
}

// An ffmpeg slow to list its encoders (a first call, a slow share) never holds the
// window: an event posted after the command is handled before the answer comes.
TEST_F(WindowList, TheCommandLineAndThePreviewNeverWaitOnTheWindowsThread) {
    Add({Media("folder/a.mkv")});
    const QString real = GetFFmpegExe(AppParams);
    qputenv("CORVANE_REAL_FFMPEG", QFile::encodeName(real));
    qputenv("CORVANE_FAKE_SLOW_MS", "2000");
    // Clears the delay and the custom ffmpeg path on every way out of the test, so later tests use
    // the usual ffmpeg.
    const auto restore = qScopeGuard([&] {
        qunsetenv("CORVANE_FAKE_SLOW_MS");
        AppParams.ffmpeg.clear();
    });
    // Each case an ffmpeg this run has not asked yet, so that nothing is cached.
    const auto slowFFmpeg = [&](const char* name) {
        const QString path = program.filePath(QLatin1String(name) + QStringLiteral("/ffmpeg"));
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::copy(QStringLiteral(FAKE_FFMPEG_PATH), path));
        // The copied program gets the owner's execute bit so it can be started.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        AppParams.ffmpeg = path;
    };
    // Posts a zero-delay event, then waits for it or for the answer. The result is true only if
    // the posted event ran while the answer had not yet come, which shows the window's thread kept
    // handling events.
    const auto answersFirst = [](const std::function<bool()>& answerCame) {
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        EXPECT_TRUE(WaitUntil([&] { return answered || answerCame(); }));
        return answered && !answerCame();
    };

    slowFFmpeg("slow1");
    w->ListView()->Table()->setCurrentIndex(w->ListView()->Model()->index(0, colFileName));
    w->Action("actShowCmdLine")->trigger();
    TFormText* window = w->CmdLineWindow();
    EXPECT_TRUE(answersFirst([&] { return !window->Text().isEmpty(); }));
    EXPECT_TRUE(WaitUntil([&] { return window->Text().contains(Media("folder/a.mkv")); }, 30000))
        << window->Text().toStdString();
    w->Action("actShowCmdLine")->trigger();

    slowFFmpeg("slow2");
    TPreviewRunner* preview = w->Preview();
    w->Action("actPreview_Filters")->trigger();
    // Starting the preview must leave the window's thread free in the same way before the player
    // runs.
    EXPECT_TRUE(answersFirst([&] { return preview->IsRunning(); }));
    EXPECT_TRUE(WaitUntil([&] { return preview->IsRunning(); }, 30000));
    preview->ClosePreview();
}

TEST_F(WindowList, PreviewsPlayAndClose) {
    Add({Media("long.mkv")});
    TPreviewRunner* preview = w->Preview();
    // The player starts once the worker has made its command.
    w->Action("actPreview_Filters")->trigger();
    EXPECT_TRUE(WaitUntil([&] { return preview->IsRunning(); }, 30000));
    EXPECT_TRUE(preview->PlayerArguments().contains(Media("long.mkv")));
    // A plain preview starts from the beginning, with no -ss.
    EXPECT_FALSE(preview->PlayerArguments().contains(QStringLiteral("-ss")));

    w->StartPreview(false, 50); // "Start from 50%" of a 60 s file
    ASSERT_TRUE(WaitUntil(
        [&] { return preview->PlayerArguments().contains(QStringLiteral("-ss")); }, 30000));
    const QStringList args = preview->PlayerArguments();
    ASSERT_TRUE(args.contains(QStringLiteral("-ss")));
    // 50 % of 60 s is 30 s, written as 0030.000.
    EXPECT_EQ(args[args.indexOf(QStringLiteral("-ss")) + 1], QStringLiteral("0030.000"));

    // This mode feeds the player through a pipe, so its arguments begin with "-i -".
    w->StartPreview(true, 0);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return preview->IsRunning() &&
                   preview->PlayerArguments().mid(0, 1) == QStringList{QStringLiteral("-i")};
        },
        30000));
    EXPECT_TRUE(preview->IsRunning());
    EXPECT_EQ(preview->PlayerArguments().mid(0, 2),
              (QStringList{QStringLiteral("-i"), QStringLiteral("-")}));
    preview->ClosePreview();
    // Closing stops the player at once, not after a later event.
    EXPECT_FALSE(preview->IsRunning());
}

TEST_F(WindowList, TheSummaryWindowShowsTheLastBatch) {
    Add({Media("folder/a.mkv"), Media("damaged.mkv")});
    w->Action("actConvert")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !w->IsConverting(); }));
    // After a batch the progress window offers its summary button.
    EXPECT_TRUE(w->ProgressWindow()
                    ->findChild<QWidget*>(QStringLiteral("btnSummary"))
                    ->isVisibleTo(w->ProgressWindow()));
    w->Action("actShowSummary")->trigger();
    TFormSummary* summary = w->SummaryWindow();
    EXPECT_TRUE(summary->isVisible());
    QTableWidget* table = summary->Table();
    ASSERT_EQ(table->rowCount(), 3); // two files and the totals
    // The file and its status first, then the figures; every column in sight.
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("a.mkv"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Done"));
    // Column 4 holds the output size, which must equal the size of the file actually written.
    EXPECT_EQ(table->item(0, 4)->text(),
              GetFileSizeString(QFileInfo(out.filePath(QStringLiteral("a.mp4"))).size()));
    // Column 9 holds the result word, here "failed" for the damaged file.
    EXPECT_EQ(table->item(1, 9)->text(), QStringLiteral("failed"));
    EXPECT_EQ(table->item(2, 2)->text(), QStringLiteral("Total"));
    // The failed row and the count of failures stand out.
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("1 failed"));
    // The failed row is drawn in red (200, 0, 0), while a done row is not.
    EXPECT_EQ(table->item(1, 0)->foreground().color(), QColor(200, 0, 0));
    EXPECT_NE(table->item(0, 0)->foreground().color(), QColor(200, 0, 0));
    QApplication::processEvents();
    // Layout runs first, then the status column must end inside the visible area.
    EXPECT_LE(table->columnViewportPosition(1) + table->columnWidth(1), table->viewport()->width());
    // The window is at least as wide as all its columns, or 90 % of the screen's width when they
    // are wider than that.
    EXPECT_GE(summary->width(), std::min(table->horizontalHeader()->length(),
                                         summary->screen()->availableGeometry().width() * 9 / 10));
    const QString csv = out.filePath(QStringLiteral("summary.csv"));
    ASSERT_TRUE(summary->SaveCsv(csv).Ok());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Four CRLFs: the header, two rows and the total row.
    EXPECT_EQ(file.readAll().count("\r\n"), 4);
    // The chart paints without a fault at any size, the empty summary included.
    summary->Chart()->resize(40, 30);
    summary->Chart()->grab();
    // An empty summary must also paint, with no rows to scale the chart by.
    summary->SetSummary({});
    summary->Chart()->grab();
}

// Ctrl+E converts from wherever the focus is, a text field that edits with Ctrl+E included.
TEST_F(WindowList, CtrlEConvertsWhileATextFieldHasTheFocus) {
    Add({Media("folder/a.mkv")});
    auto* bitrate = w->findChild<QComboBox*>(QStringLiteral("cbVideoBitrate"));
    // The bitrate box is editable, so it has a line edit that can hold the focus.
    ASSERT_TRUE(bitrate && bitrate->lineEdit());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    bitrate->lineEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), bitrate); // the box edits through its line
    // On an X11 desktop a line edit takes Ctrl+E (end of line) before any shortcut;
    // the offscreen platform's key scheme has no such binding, so the field is given it.
    struct TTakesCtrlE : QObject {
        // Accepting ShortcutOverride claims the key for the field, as an X11 line edit would;
        // Convert must still be triggered.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::ShortcutOverride) return false;
            event->accept();
            return true;
        }
    } takesCtrlE;
    bitrate->installEventFilter(&takesCtrlE);
    QTest::keyClick(bitrate, Qt::Key_E, Qt::ControlModifier);
    // Converting starts during the key press itself.
    EXPECT_TRUE(w->IsConverting());
    ASSERT_TRUE(WaitUntil([&] { return !w->IsConverting(); }));
    EXPECT_EQ(w->FileList().Rows[0].Status, QStringLiteral("Done"));
}

// A checked conversion's score: the progress window says when it is measured,
// the grid's quality column (hidden at first) and the summary show it, the
// information window and its report name it.
TEST_F(WindowList, TheQualityScoreShowsWhereTheRowIsRead) {
    TEncoderSettings s = w->EncoderSettings();
    // Full quality checking adds a measuring step after the conversion, and the rest of the test
    // depends on it.
    s.QualityCheck = qcFull;
    w->SettingsPanel()->SetSettings(s);
    Add({Media("folder/a.mkv")});
    // The quality column is hidden until a score exists.
    EXPECT_TRUE(w->ListView()->Table()->horizontalHeader()->isSectionHidden(colQuality));
    w->Action("actConvert")->trigger();
    QSet<QString> statuses;
    // Statuses are collected on every poll, because "Checking quality" shows only for a short
    // while.
    ASSERT_TRUE(WaitUntil([&] {
        statuses << w->ProgressWindow()->StatusText();
        return !w->IsConverting();
    }));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Checking quality")))
        << QStringList(statuses.values()).join(u'|').toStdString();

    const TFileRow& row = w->FileList().Rows[0];
    const QString score = CellText(row, colQuality);
    // The score is the SSIM with three decimals, between 0.900 and 1.000.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^(0\.9\d\d|1\.000)$)")).match(score).hasMatch())
        << score.toStdString();
    const QString tip =
        w->ListView()->Table()->model()->index(0, colQuality).data(Qt::ToolTipRole).toString();
    // The tooltip names both measures, SSIM first with the same figure as the cell.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("SSIM ") + score + QStringLiteral(", PSNR ")))
        << tip.toStdString();

    w->Action("actShowSummary")->trigger();
    QTableWidget* table = w->SummaryWindow()->Table();
    // File, status, then the figures: the quality stands after the speed.
    ASSERT_EQ(table->horizontalHeaderItem(9)->text(), QStringLiteral("Quality"));
    EXPECT_EQ(table->item(0, 9)->text(), score);
    w->SummaryWindow()->Chart()->grab();

    w->Action("actShowHideFileInfo")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !w->FileInfoWindow()->IsAnalysing(); }));
    // The information report quotes the tooltip text after its label.
    EXPECT_TRUE(w->FileInfoWindow()->GetInfoAsText().contains(
        QStringLiteral("Quality of the last conversion: ") + tip));
}

// The list commands change check boxes or remove rows; the rows that stay keep
// their highlight and the current row stays where it was.
TEST_F(WindowList, ListCommandsKeepTheSelectionAndTheCurrentRow) {
    Add({Media("folder/a.mkv"), Media("folder/b.mkv"), Media("folder/sub/d.mkv"),
         Media("long.mkv")});
    ASSERT_EQ(w->FileList().RowCount(), 4);
    QTableView* table = w->ListView()->Table();
    // Checks are set through the model, as a click on the box would set them.
    const auto check = [&](int row, bool on) {
        table->model()->setData(table->model()->index(row, colActive),
                                on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    };
    // Rows a, b, d and long: all checked except b, with b and d selected and d (row 2) current.
    const auto select = [&] {
        for (int i = 0; i < 4; ++i)
            check(i, i != 1);
        table->clearSelection();
        table->setCurrentIndex(table->model()->index(2, colFileName));
        table->selectionModel()->select(table->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->selectionModel()->select(table->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    const auto selectedNames = [&] {
        QStringList names;
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            names << w->FileList().Rows[index.row()].FileName.trimmed();
        names.sort();
        return names;
    };
    // Expected checks after each action on that state. Invert flips every row's check and ignores
    // the selection, while check and uncheck selected touch only b and d.
    const struct {
        const char* Action;
        QList<bool> Checks;
    } cases[] = {{"actCheckAll", {true, true, true, true}},
                 {"actUncheckAll", {false, false, false, false}},
                 {"actInvertSelection", {false, true, false, false}},
                 {"actCheckSelected", {true, true, true, true}},
                 {"actUncheckSelected", {true, false, false, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        select();
        w->Action(c.Action)->trigger();
        QList<bool> checks;
        for (const TFileRow& r : w->FileList().Rows)
            checks << r.Active;
        EXPECT_EQ(checks, c.Checks);
        EXPECT_EQ(selectedNames(), (QStringList{QStringLiteral("b.mkv"), QStringLiteral("d.mkv")}));
        EXPECT_EQ(w->ListView()->CurrentRow(), 2);
    }
    // Uncheck, then check the same selection: back where it was.
    select();
    w->Action("actUncheckSelected")->trigger();
    w->Action("actCheckSelected")->trigger();
    EXPECT_TRUE(w->FileList().Rows[1].Active && w->FileList().Rows[2].Active);

    // Removing the checked rows (a and long) keeps b and d highlighted, d current.
    select();
    // Unchecking d leaves a and long checked, so removing them leaves b and d, with d now at row
    // 1.
    check(2, false);
    w->Action("actRemoveChecked")->trigger();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("b.mkv"), QStringLiteral("d.mkv")}));
    EXPECT_EQ(selectedNames(), (QStringList{QStringLiteral("b.mkv"), QStringLiteral("d.mkv")}));
    EXPECT_EQ(w->ListView()->CurrentRow(), 1);
    EXPECT_EQ(w->ListView()->FooterText(colNo), QStringLiteral("2"));
    // A footer narrower than its text is read in full in the tooltip of its place.
    table->horizontalHeader()->resizeSection(colSize, 8);
    const int x = table->frameWidth() +
                  (table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0) +
                  table->horizontalHeader()->sectionViewportPosition(colSize) + 3;
    // Checking all rows gives the size footer a total to show.
    w->Action("actCheckAll")->trigger();
    EXPECT_FALSE(w->ListView()->FooterText(colSize).isEmpty());
    EXPECT_EQ(w->ListView()->FooterAt(x), w->ListView()->FooterText(colSize));

    // Delete in the list removes the selected row, whatever is checked.
    table->clearSelection();
    table->selectionModel()->select(table->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    table->setFocus();
    // The Delete key removes the selected row b even though it is checked, leaving d.
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("d.mkv")});
    // Removing every row of a list of several is asked first; No keeps them.
    Add({Media("folder/a.mkv")});
    // The box is modal, so its answer is posted before the action that opens it.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    w->Action("actRemoveChecked")->trigger();
    // No keeps both d and a.
    EXPECT_EQ(w->FileList().RowCount(), 2);
}

TEST_F(WindowList, TheInformationWindowShowsANameExactly) {
    // Non-Latin characters and doubled spaces, which HTML would collapse if they were not escaped.
    const QString name = QStringLiteral("名前  with  spaces.mkv");
    const QString file = out.filePath(name);
    ASSERT_TRUE(QFile::copy(Media("folder/a.mkv"), file));
    Add({file, Media("folder/b.mkv")});
    w->ListView()->Table()->setCurrentIndex(w->ListView()->Model()->index(1, colFileName));
    w->Action("actShowHideFileInfo")->trigger();
    // The window was opened on row 1 and must follow to row 0.
    w->ListView()->Table()->setCurrentIndex(w->ListView()->Model()->index(0, colFileName));
    TFormFileInfo* info = w->FileInfoWindow();
    ASSERT_TRUE(WaitUntil([&] { return !info->IsAnalysing(); }));
    // The Explore command names the row's folder while the window is shown.
    EXPECT_EQ(w->Action("actExploreDirectory")->text(),
              QStringLiteral("Open directory \"") + out.path() + u'"');
    // The label holds HTML; read back as plain text it must equal the name, spaces included.
    QTextDocument shown;
    shown.setHtml(info->findChild<QLabel*>(QStringLiteral("lblFileName"))->text());
    EXPECT_EQ(shown.toPlainText(), name);
}
