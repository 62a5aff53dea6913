/*
 * Drives the main window through Google Test, with each test building a fresh window over a
 * temporary folder that serves as both the program and data location. Each test then checks what
 * the user sees, what close writes to the settings files, and what comes back at the next start.
 * Most tests open a window, change controls, actions or options, close it, and start another
 * window on the same folder. State such as AppParams, AppStrings, the environment and the
 * application style lives for the whole process and is shared between tests, so tests that switch
 * the language or style switch it back before they end.
 */
#include "ui/about_window.h"
#include "ui/error_log_window.h"
#include "ui/main_window.h"
#include "ui/update_window.h"
#include "ui/visual_styles.h"

#include "convert/conversion_engine.h"
#include "core/ini_file.h"
#include "encode/option_tables.h"
#include "encode/video_encoders.h"
#include "lang/app_strings.h"
#include "media_maker.h"
#include "profiles/profile_file.h"
#include "test_util.h"
#include "ui/collapsible_panel.h"
#include "ui/file_info_window.h"
#include "ui/file_list_view.h"
#include "ui/list_editor_window.h"
#include "ui/options_window.h"
#include "ui/progress_window.h"
#include "ui/quit_signals.h"
#include "ui/settings_panel.h"
#include "ui/summary_window.h"
#include "ui/text_window.h"
#include "ui/window_helpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <csignal>
#include <cstring>
#include <memory>

namespace {

// Fixture holding one temporary directory per test; every window Start makes in a test reads and
// writes settings files in that same directory, which is what lets a second Start check what the
// first one saved.
class MainWindow : public ::testing::Test {
  protected:
    // Both TAppLocation paths point at the temporary directory, and the arguments act as the
    // command line. The window is shown and pending events run once, so work queued on show is
    // done before the caller checks anything. The caller owns the returned window.
    std::unique_ptr<TFormMain> Start(const QStringList& args = {}) {
        TMainWindowOptions options;
        options.Location = TAppLocation{dir.path(), true, dir.path()};
        options.Arguments = args;
        auto window = std::make_unique<TFormMain>(options);
        window->show();
        QApplication::processEvents();
        return window;
    }
    // Path of a name inside the temporary directory; for example File("lang/German.ini") gives
    // <dir>/lang/German.ini. The file need not exist.
    QString File(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // The shipped German and French files in the language folder.
    void ShipLanguages() {
        // QFile::copy does not create folders, so lang is made first; a failed copy stops the test
        // through ASSERT_TRUE.
        QDir().mkpath(File("lang"));
        for (const char* name : {"German.ini", "French.ini"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_DATA_DIR "/lang/") + QLatin1String(name),
                                    File("lang/") + QLatin1String(name)));
    }
    // Looks up any child widget by object name and returns null when none matches, so callers that
    // dereference it rely on the name being right.
    QWidget* Find(TFormMain& w, const char* name) {
        return w.findChild<QWidget*>(QString::fromUtf8(name));
    }

    // Made fresh for each test and removed with the fixture, so no settings file carries over from
    // one test to the next.
    QTemporaryDir dir;
};

// Every kind of control changed from the defaults.
TEncoderSettings Changed(TEncoderSettings s) {
    // Takes the settings by value and returns the altered copy, so the caller's own settings stay
    // as they were; a save and load that loses any of these fields shows up in the equality check
    // of the restart test.
    s.VideoCodec = 1;
    s.VideoBitrate = QStringLiteral("2500");
    s.VideoFPS = QStringLiteral("25");
    s.VideoAspect = QStringLiteral("16:9");
    s.VideoThreads = QStringLiteral("4");
    s.VideoPreset = 3;
    s.x264Level = 5;
    s.x265Tune = 2;
    s.Video2Pass = true;
    s.AudioCodec = 2;
    s.AudioBitrate = QStringLiteral("192");
    s.AudioSampling = QStringLiteral("44100");
    s.AudioChannels = 2;
    s.AudioVolume = 150;
    // Choosing tracks by language is paired with a language list, so the list field also goes
    // through the save and load.
    s.AudioTracks = atLanguages;
    s.AudioLanguages = QStringLiteral("eng,jpn");
    s.StereoCompanion = true;
    // Quality rate control comes with a quality value, so both the mode and its number are saved.
    s.RateControl = rcQuality;
    s.VideoQuality = QStringLiteral("20");
    s.QualityCheck = qcFull;
    s.MinSSIM = QStringLiteral("0.97");
    s.MinSSIMAction = 1;
    s.Interlacing = 1;
    s.ConvertColors = true;
    s.ConvertColorsIndex = 1;
    s.Brightness = true;
    s.BrightnessPos = -5;
    s.Saturation = true;
    s.SaturationPos = 20;
    // The chained assignment sets all four flags; Rotate is paired with RotateText so the angle
    // text is saved too.
    s.FlipHorizontal = s.FlipVertical = s.Negative = s.Rotate = true;
    s.RotateText = QStringLiteral("90");
    s.Resolution = 1;
    s.ResWidth = 640;
    s.ResHeight = 360;
    s.CropTop = 8;
    s.CropRight = 16;
    s.TimeStart = true;
    s.TimeStartS = 5;
    s.TimeEnd = true;
    s.TimeEndM = 2;
    s.TimeEndMs = 250;
    // An extra parameter with a quoted value that holds a space, to check that the quotes survive
    // the settings file.
    s.Params = {QStringLiteral("-metadata title=\"x y\"")};
    s.OutputExt = 1;
    s.OutputExists = 2;
    s.OutDirMode = 4;
    s.OutDir = QStringLiteral("/tmp/out");
    s.AfterConversion = 1;
    s.KeepDates = true;
    s.SaveHtml = true;
    return s;
}

} // namespace

TEST_F(MainWindow, FirstStartInEnglishWithAProfilesFolder) {
    auto w = Start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvane 1.2  [64-bit]"));
    EXPECT_EQ(w->minimumSize(), QSize(600, 400));
    // The first window fits the screen there is (800x600 here), frame and all.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // adjusted widens the window rectangle by a frame of 8 pixels on the left, right and bottom
    // and 32 on top. A 640x470 window at (110,90) becomes (102,58)-(757,567), and all of that must
    // lie inside the available screen.
    EXPECT_TRUE(screen.contains(w->geometry().adjusted(-8, -32, 8, 8)))
        << screen.width() << "x" << screen.height();
    // A Wayland desktop finds the window's entry by this name.
    EXPECT_EQ(QGuiApplication::desktopFileName(), AppId);
    // The profiles folder is made at start even though the directory began empty.
    EXPECT_TRUE(QFileInfo(File("profiles")).isDir());
    EXPECT_TRUE(w->IsFirstRun());
    EXPECT_EQ(w->Action("actConvert")->text(), QStringLiteral("Convert checked files"));
    EXPECT_EQ(w->Action("actConvert")->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    EXPECT_EQ(w->Action("actShowHideFormErrors")->shortcut(), QKeySequence(QStringLiteral("F11")));
    EXPECT_TRUE(w->Action("actCheckUpdate")->isEnabled());
    // There is no home page to go to.
    EXPECT_EQ(w->Action("actGoToHomePage")->isVisible(), !AppHomePage.isEmpty());
    EXPECT_FALSE(w->UpdateWindow()->IsChecking()); // nothing is asked on its own
    // Checks a sample of actions for icons, so a missing icon resource shows up here.
    for (const char* name : {"actConvert", "actAddFiles", "actStayOnTop", "actPreview_Filters"})
        EXPECT_FALSE(w->Action(name)->icon().isNull()) << name;
    auto* selector = w->findChild<QComboBox*>(QStringLiteral("cbProfileNew"));
    // With an empty profiles folder the selector has two entries: the last session at 0 and the
    // defaults at 1, which the profile test applies to reset the codec.
    ASSERT_EQ(selector->count(), 2);
    EXPECT_EQ(selector->itemText(0), QStringLiteral("The last session settings"));
}

TEST_F(MainWindow, AGermanDesktopGetsGermanTextsAndQtsOwnUntilAnotherIsChosen) {
    ShipLanguages();
    // The system language is taken from LANG when the window is built, so it is set before Start.
    qputenv("LANG", "de_DE.UTF-8");
    {
        auto w = Start();
        EXPECT_EQ(w->Action("actConvert")->text(), AppStrings().Main.actConvert);
        // Guards the check above: if the German file failed to load, both sides would be the
        // English text and that check would still pass.
        EXPECT_NE(AppStrings().Main.actConvert, QStringLiteral("Convert checked files"));
        // Qt's own dialogs and buttons, from the system's Qt translations.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QStringLiteral("Abbrechen"));
        EXPECT_TRUE(AppParams.LanguageIni.isEmpty()); // nothing was chosen
        w->close();
    }
    // The default "x" makes a missing key fail, so close must have written LanguageIni, and
    // written it empty, which means the language keeps following the desktop.
    EXPECT_TRUE(
        TIniFile(File("Corvex.ini"))
            .ReadString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QStringLiteral("x"))
            .isEmpty());
    // The next start on a French desktop speaks French; a choice then holds.
    qputenv("LANG", "fr_FR.UTF-8");
    {
        auto w = Start();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QStringLiteral("Annuler"));
        // A choice made at run time also swaps Qt's own translations, as the Cancel check right
        // after shows.
        w->OptionsWindow()->ChooseLanguage(QStringLiteral("Deutsch"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QStringLiteral("Abbrechen"));
        w->close();
    }
    {
        auto w = Start();
        // The explicit choice survives a restart even though LANG still says French.
        EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("German.ini"));
        w->OptionsWindow()->ChooseLanguage(QStringLiteral("English"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QStringLiteral("Cancel"));
        w->close();
    }
    // Ends the test in English for the tests that share this process.
    UseEnglishMessages();
}

TEST_F(MainWindow, FilesItCouldNotReadAreNeverWrittenOver) {
    // Too large to read: the user's files stay as they are, whatever the session changes.
    QDir().mkpath(File("profiles"));
    for (const char* name : {"Corvex.ini", "profiles/__Last.ini"}) {
        QFile file(File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[MAIN]\r\nmine=1\r\n");
        // resize pads the file with zero bytes to 17 MiB (17,825,792 bytes); the 16 written bytes
        // stay at the front as a readable header.
        ASSERT_TRUE(file.resize(17 * 1024 * 1024));
    }
    {
        auto w = Start();
        TEncoderSettings s = w->EncoderSettings();
        // A changed setting gives close something new to save.
        s.VideoBitrate = QStringLiteral("1234");
        w->SettingsPanel()->SetSettings(s);
        w->close();
    }
    for (const char* name : {"Corvex.ini", "profiles/__Last.ini"}) {
        QFile file(File(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Both the size and the first 16 bytes must be unchanged, so neither a rewrite nor a
        // truncation passes.
        EXPECT_EQ(file.size(), 17 * 1024 * 1024) << name;
        EXPECT_EQ(file.read(16), QByteArray("[MAIN]\r\nmine=1\r\n")) << name;
    }
}

TEST_F(MainWindow, SettingsComeBackAfterARestartAndHandKeysSurvive) {
    TEncoderSettings wanted;
    {
        auto w = Start();
        // Starts from the window's own settings, so only the fields Changed sets differ.
        wanted = Changed(w->EncoderSettings());
        w->SettingsPanel()->SetSettings(wanted);
        // Collapsing the audio panel and hiding the settings panel is window state stored next to
        // the encoder settings.
        w->SettingsPanel()->fpAudio->SetExpanded(false);
        w->Action("actShowHideSettingsPanel")->trigger();
        w->close();
    }
    // Keys written outside the program between runs, one in the main file and one in the
    // last-session profile; the next close must keep them rather than rewrite either file from
    // scratch.
    TIniFile ini(File("Corvex.ini"));
    ini.WriteString(QStringLiteral("MAIN"), QStringLiteral("MyKey"), QStringLiteral("mine"));
    // UpdateFile puts the key on disk before the next Start reads the file.
    ini.UpdateFile();
    TIniFile last(File("profiles/__Last.ini"));
    last.WriteString(QStringLiteral("MAIN"), QStringLiteral("BgColor"), QStringLiteral("255"));
    last.UpdateFile();

    auto w = Start();
    // Whole-struct equality, so any field lost in the round trip fails.
    EXPECT_EQ(w->EncoderSettings(), wanted);
    EXPECT_FALSE(w->SettingsPanel()->fpAudio->IsExpanded());
    EXPECT_TRUE(w->SettingsPanelHidden());
    // This second close is the write that could drop the hand-written keys, so they are read only
    // after it.
    w->close();
    EXPECT_EQ(TIniFile(File("Corvex.ini"))
                  .ReadString(QStringLiteral("MAIN"), QStringLiteral("MyKey"), {}),
              QStringLiteral("mine"));
    EXPECT_EQ(TIniFile(File("profiles/__Last.ini"))
                  .ReadString(QStringLiteral("MAIN"), QStringLiteral("BgColor"), {}),
              QStringLiteral("255"));
}

TEST_F(MainWindow, ProfilesInTheSelectorApply) {
    QDir().mkpath(File("profiles"));
    TEncoderOptionTables tables = PrepareOptionTables(QString());
    TEncoderSettings s;
    SetDefaultParams(s);
    s.VideoCodec = 3;
    s.AudioBitrate = QStringLiteral("96");
    // Saved as "Copy video.ini", the profile is listed under its file name without the extension.
    SaveProfile(File("profiles/Copy video.ini"), s, tables, QStringLiteral("user"),
                QStringLiteral("5"));
    auto w = Start();
    auto* selector = w->findChild<QComboBox*>(QStringLiteral("cbProfileNew"));
    // The two built-in entries come first, so the saved profile lands at index 2.
    ASSERT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->itemText(2), QStringLiteral("Copy video"));
    w->ApplyProfileEntry(2);
    EXPECT_EQ(w->EncoderSettings().VideoCodec, 3);
    EXPECT_EQ(w->EncoderSettings().AudioBitrate, QStringLiteral("96"));
    w->ApplyProfileEntry(1); // the defaults
    // Applying the defaults entry undoes the codec the profile set.
    EXPECT_EQ(w->EncoderSettings().VideoCodec, 0);
}

TEST_F(MainWindow, EnablingRulesFollowTheCodecs) {
    auto w = Start();
    auto* codec = w->findChild<QComboBox*>(QStringLiteral("cbVideoCodec"));
    auto* audio = w->findChild<QComboBox*>(QStringLiteral("cbAudioCodec"));
    auto* twoPass = w->findChild<QCheckBox*>(QStringLiteral("chVideo2Pass"));
    // One row for each video codec index from 0 to 4: whether the bit rate, preset and profile
    // boxes are enabled, and which tune box is shown. The resolution box follows the Bitrate
    // column.
    const struct {
        int Codec;
        bool Bitrate, Preset, Profile, Tune264Visible, Tune265Visible;
    } cases[] = {{0, true, true, true, true, false},
                 {1, true, true, false, false, true},
                 {2, true, false, false, true, false},
                 {3, false, false, false, true, false},
                 {4, false, false, false, true, false}};
    // Two passes is checked before the loop, so each case can confirm that disabling the box never
    // clears the user's choice.
    twoPass->setChecked(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Codec);
        codec->setCurrentIndex(c.Codec);
        EXPECT_EQ(Find(*w, "cbVideoBitrate")->isEnabled(), c.Bitrate);
        EXPECT_EQ(Find(*w, "cbVideoPreset")->isEnabled(), c.Preset);
        EXPECT_EQ(Find(*w, "cbx264Profile")->isEnabled(), c.Profile);
        // isVisibleTo asks whether the box is shown relative to the main window, so it tests the
        // codec rule and not whether the window is on screen.
        EXPECT_EQ(Find(*w, "cbx264Tune")->isVisibleTo(w.get()), c.Tune264Visible);
        EXPECT_EQ(Find(*w, "cbx265Tune")->isVisibleTo(w.get()), c.Tune265Visible);
        EXPECT_EQ(Find(*w, "cbResolution")->isEnabled(), c.Bitrate);
        EXPECT_TRUE(twoPass->isChecked()); // stays checked while disabled
    }
    // AV1 has its own presets; constant quality trades the bit rate and two passes for a quality.
    codec->setCurrentIndex(vcAV1);
    EXPECT_TRUE(Find(*w, "cbAV1Preset")->isVisibleTo(w.get()));
    EXPECT_FALSE(Find(*w, "cbVideoPreset")->isVisibleTo(w.get()));
    EXPECT_FALSE(twoPass->isEnabled());
    codec->setCurrentIndex(vcH264);
    EXPECT_FALSE(Find(*w, "cbVideoQuality")->isEnabled());
    // Quality rate control enables the quality box and disables the bit rate and the two-pass box,
    // here for H.264.
    w->findChild<QComboBox*>(QStringLiteral("cbRateControl"))->setCurrentIndex(rcQuality);
    EXPECT_TRUE(Find(*w, "cbVideoQuality")->isEnabled());
    EXPECT_FALSE(Find(*w, "cbVideoBitrate")->isEnabled());
    EXPECT_FALSE(twoPass->isEnabled());
    // An ffmpeg without SVT-AV1: the entry is greyed and says why.
    w->SettingsPanel()->SetAvailableEncoders({QStringLiteral("libx264")});
    // QComboBox's default model is a QStandardItemModel, which is what allows items to be turned
    // off and given tool tips one by one.
    auto* model = qobject_cast<QStandardItemModel*>(codec->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(vcAV1)->isEnabled());
    EXPECT_TRUE(model->item(vcAV1)->toolTip().contains(QStringLiteral("libsvtav1")));
    EXPECT_TRUE(model->item(vcXvid)->isEnabled());
    // Audio codec 4 turns off both the bit rate and the track choice, while 3 below turns off only
    // the bit rate.
    audio->setCurrentIndex(4);
    EXPECT_FALSE(Find(*w, "cbAudioBitrate")->isEnabled());
    EXPECT_FALSE(Find(*w, "gbAudioTrackNo")->isEnabled());
    audio->setCurrentIndex(3);
    EXPECT_FALSE(Find(*w, "cbAudioBitrate")->isEnabled());
    EXPECT_TRUE(Find(*w, "gbAudioTrackNo")->isEnabled());
}

TEST_F(MainWindow, CommandLineLandsWhereItShould) {
    QDir().mkpath(File("profiles"));
    TEncoderOptionTables tables = PrepareOptionTables(QString());
    TEncoderSettings s;
    SetDefaultParams(s);
    s.VideoCodec = 2;
    s.SaveHtml = true;
    SaveProfile(File("profiles/Web.ini"), s, tables, QStringLiteral("user"));
    // -HTML=0 comes after both -HTML and the profile, which saves SaveHtml as true, and it wins.
    // The trailing slash of -OUTDIR is dropped when stored.
    auto w = Start({QStringLiteral("-HTML"), QStringLiteral("-PROFILE=Web"),
                    QStringLiteral("-OUTDIR=/tmp/x/"), QStringLiteral("-HTML=0")});
    EXPECT_EQ(w->EncoderSettings().VideoCodec, 2);
    EXPECT_FALSE(w->EncoderSettings().SaveHtml);
    // The output folder from the command line goes into the run parameters, not into the encoder
    // settings.
    EXPECT_EQ(AppParams.RunParams.OutDir, QStringLiteral("/tmp/x"));
    EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("chSaveHtml"))->isChecked());
}

TEST_F(MainWindow, AutoCloseLeavesTheSettingsAlone) {
    auto w = Start({QStringLiteral("-AUTOCLOSE")});
    w->close();
    // With -AUTOCLOSE, close creates neither the main settings file nor the last-session profile,
    // while the signal test below shows a normal close creates both.
    EXPECT_FALSE(QFileInfo::exists(File("Corvex.ini")));
    EXPECT_FALSE(QFileInfo::exists(File("profiles/__Last.ini")));
}

TEST_F(MainWindow, TermSignalClosesLikeExit) {
    auto w = Start();
    // Without the handling QuitOnSignals installs, SIGTERM's default action would end the whole
    // test process.
    QuitOnSignals(w.get());
    ::raise(SIGTERM);
    // Polls up to 50 times for 20 ms each, about one second at most, because the window only
    // closes once the event loop runs.
    for (int i = 0; i < 50 && w->isVisible(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w->isVisible());
    // Both files exist afterwards, so a signal takes the same saving path as a normal close.
    EXPECT_TRUE(QFileInfo::exists(File("Corvex.ini")));
    EXPECT_TRUE(QFileInfo::exists(File("profiles/__Last.ini")));
}

TEST_F(MainWindow, GridLayoutComesBackAndKeepsAFileName) {
    {
        auto w = Start();
        QTableView* grid = w->ListView()->Table();
        grid->horizontalHeader()->resizeSection(colDirectory, 321);
        grid->setColumnHidden(colVideoCodec, false);
        // moveSection takes visual positions, so the Status column's current visual position is
        // looked up and moved to position 1.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(colStatus), 1);
        w->close();
    }
    {
        auto w = Start();
        const QHeaderView* header = w->ListView()->Table()->horizontalHeader();
        EXPECT_EQ(header->sectionSize(colDirectory), 321);
        EXPECT_FALSE(header->isSectionHidden(colVideoCodec));
        EXPECT_EQ(header->visualIndex(colStatus), 1);
    }
    // Hand-edited values: both file-name columns set hidden and a row height of 100.
    TIniFile ini(File("Corvex.ini"));
    ini.WriteString(QStringLiteral("MAIN"), QStringLiteral("colFileName_Visible"),
                    QStringLiteral("0"));
    ini.WriteString(QStringLiteral("MAIN"), QStringLiteral("colFullFileName_Visible"),
                    QStringLiteral("0"));
    ini.WriteString(QStringLiteral("MAIN"), QStringLiteral("RowHeight"), QStringLiteral("100"));
    ini.UpdateFile();
    auto w = Start();
    // The file name column is shown again despite the stored value, so a row still shows which
    // file it is.
    EXPECT_FALSE(w->ListView()->Table()->isColumnHidden(colFileName));
    // A stored height of 100 comes back as 50, so the value read is cut down at load.
    EXPECT_EQ(w->ListView()->Table()->verticalHeader()->defaultSectionSize(), 50);
}

TEST_F(MainWindow, OptionsApplyAtOnceAndTheLanguageStays) {
    // A minimal language file with only its names and one translated action is enough for it to be
    // listed under its native name.
    WriteTestFile(File("lang/Polish.ini"),
                  "[INFO]\nLangName_InEnglish=Polish\nLangName_Native=Polski\n"
                  "[MAIN]\nactConvert=Konwertuj\n");
    {
        auto w = Start();
        TFormOptions* options = w->OptionsWindow();
        // Following the system comes first; English is always there, the way
        // back to the built-in texts.
        EXPECT_EQ(options->LanguageNames(),
                  (QStringList{QStringLiteral("System language (English)"),
                               QStringLiteral("English"), QStringLiteral("Polski")}));
        options->ChooseLanguage(QStringLiteral("Polski"));
        // The action text changes at once, without a restart.
        EXPECT_EQ(w->Action("actConvert")->text(), QStringLiteral("Konwertuj"));
        EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("Polish.ini"));
        options->ChooseLanguage(QStringLiteral("English"));
        EXPECT_EQ(w->Action("actConvert")->text(), QStringLiteral("Convert checked files"));
        // Choosing English stores English.ini rather than the empty value that means following the
        // system.
        EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("English.ini"));
        // Polski is chosen once more, so the restart below checks that the last choice is the one
        // kept.
        options->ChooseLanguage(QStringLiteral("Polski"));
        options->findChild<QComboBox*>(QStringLiteral("cbFileListFileAnalysis"))
            ->setCurrentIndex(1);
        EXPECT_EQ(AppParams.FileAnalysis, faQuick);
        // The style list is sorted; a choice applies to every window at once.
        auto* looks = options->findChild<QComboBox*>(QStringLiteral("cbVisualStyles"));
        QStringList names;
        for (int i = 0; i < looks->count(); ++i)
            names << looks->itemText(i);
        QStringList sorted = names;
        // A copy sorted without regard to case; equality means the box was already in that order.
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, sorted);
        looks->setCurrentText(QStringLiteral("Luna"));
        EXPECT_EQ(AppParams.StyleName, QStringLiteral("Luna"));
        // The grid's Base color equals the style's GridCell color, showing the choice reached a
        // widget that already existed.
        EXPECT_EQ(w->ListView()->Table()->palette().color(QPalette::Base),
                  GetStyleColors(QStringLiteral("Luna")).GridCell);
        looks->setCurrentText(QStringLiteral("Windows"));
        // The "Windows" entry leaves the application with an empty style sheet, which is the state
        // the other tests run in.
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
        w->close();
    }
    auto w = Start();
    EXPECT_EQ(w->Action("actConvert")->text(), QStringLiteral("Konwertuj"));
    EXPECT_EQ(AppParams.FileAnalysis, faQuick);
    // The Polish choice was kept into this second window, so the process-wide string table is
    // reset to English here.
    AppStrings().SetEN();
}

TEST_F(MainWindow, ToolsInfoAndAbout) {
    auto w = Start();
    w->Action("actToolsInfo")->trigger();
    ASSERT_TRUE(w->ToolsInfoWindow()->isVisible());
    // The text reads PleaseWait until the tool queries finish, so the test waits for it to change.
    ASSERT_TRUE(
        WaitUntil([&] { return w->ToolsInfoWindow()->Text() != AppStrings().Main.PleaseWait; }));
    const QString text = w->ToolsInfoWindow()->Text();
    // Labels are right-aligned to the same column: "File name:" has 8 spaces before it, "File
    // CRC32:" 7 and "Version:" 10, all ending at column 18. That is why the checks include the
    // leading spaces.
    EXPECT_TRUE(text.startsWith(QStringLiteral("FFmpeg\n        File name: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nMediaInfo\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("       File CRC32: $")));
    // Each tool says its version; the system's ffmpeg names its libraries.
    EXPECT_TRUE(text.contains(QStringLiteral("\n          Version: ffmpeg version ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n          Version: ffprobe version ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n          Version: MediaInfoLib - v")));
    // Only the part from the FFMPEG LIBRARIES heading onward is searched for library names.
    const QString libraries = text.mid(text.indexOf(QStringLiteral("FFMPEG LIBRARIES")));
    EXPECT_TRUE(libraries.contains(QStringLiteral("\nlibavformat "))) << libraries.toStdString();
    EXPECT_TRUE(libraries.contains(QStringLiteral("\nlibswscale ")));

    w->Action("actAbout")->trigger();
    auto* about = w->findChild<TFormAbout*>(QStringLiteral("FormAbout"));
    ASSERT_TRUE(about && about->isVisible());
    // The versions text is filled in later, so the test waits, and then expects exactly three
    // lines: Qt, MediaInfoLib and ffmpeg.
    ASSERT_TRUE(WaitUntil([&] { return !about->VersionsText().isEmpty(); }));
    const QStringList versions = about->VersionsText().split(u'\n');
    ASSERT_EQ(versions.size(), 3) << about->VersionsText().toStdString();
    EXPECT_EQ(versions[0], QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    EXPECT_TRUE(versions[1].startsWith(QStringLiteral("MediaInfoLib - v")));
    EXPECT_TRUE(versions[2].startsWith(QStringLiteral("ffmpeg version ")));
    QStringList labels;
    for (const QLabel* label : about->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Released on 2026-12-12")))
        << labels.join(u'|').toStdString();
}

TEST_F(MainWindow, OutputDirectoryListEditor) {
    auto w = Start();
    // The list edit action stays disabled until the output mode is Custom, which is index 4.
    EXPECT_FALSE(w->Action("actEditOutputDirList")->isEnabled());
    w->findChild<QComboBox*>(QStringLiteral("cbOutDirMode"))->setCurrentIndex(4); // Custom
    w->findChild<QComboBox*>(QStringLiteral("cbOutDir"))->setEditText(QStringLiteral("/tmp/new"));
    EXPECT_TRUE(w->Action("actEditOutputDirList")->isEnabled());
    const TEncoderSettings s = w->EncoderSettings();
    TFormListFileEdit* editor = w->ListEditor();
    // Two stored entries, the second inactive, along with the folder now typed in the output box.
    editor->LoadGridData({{true, QStringLiteral("/tmp/a")}, {false, QStringLiteral("/tmp/b")}},
                         s.OutDir);
    // A trailing slash is ignored when comparing, so /tmp/a/ repeats /tmp/a and is refused, while
    // /tmp/c/ is stored as /tmp/c.
    EXPECT_TRUE(editor->AddDirectoryToList(QStringLiteral("/tmp/c/")));
    EXPECT_FALSE(editor->AddDirectoryToList(QStringLiteral("/tmp/a/")));
    // Another letter case is another folder here.
    EXPECT_TRUE(editor->AddDirectoryToList(QStringLiteral("/TMP/A")));
    QVector<TListFileRec> items = editor->SaveGridData();
    // Five rows in order: /tmp/a, /tmp/b, the current /tmp/new/, /tmp/c and /TMP/A. The last is
    // dropped before saving.
    ASSERT_EQ(items.size(), 5);
    items.removeLast();
    EXPECT_EQ(items[2].ItemValue, QStringLiteral("/tmp/new/")); // the folder in use joins the list
    EXPECT_EQ(items[3].ItemValue, QStringLiteral("/tmp/c"));
    EXPECT_FALSE(items[1].Active);

    // Saved at exit, read at the next start into the folder box.
    AppParams.ArrListOutputDirectories = items;
    w->close();
    auto again = Start();
    auto* box = again->findChild<QComboBox*>(QStringLiteral("cbOutDir"));
    // Of the four saved entries /tmp/b is inactive, which leaves three, and /tmp/new is listed
    // without its trailing slash.
    ASSERT_EQ(box->count(), 3); // the inactive one is not offered
    EXPECT_EQ(box->itemText(0), QStringLiteral("/tmp/a"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("/tmp/new"));
}

TEST_F(MainWindow, OpeningAndClosingLeavesNoWidgetBehind) {
    // A widget without a parent outlives the window that made it.
    Start().reset();
    QApplication::processEvents();
    const qsizetype before = QApplication::allWidgets().size();
    for (int i = 0; i < 3; ++i) {
        auto w = Start();
        w->show();
        // Opens the file info window too, so its widgets are among those that must go away.
        w->Action(QStringLiteral("actShowHideFileInfo"))->trigger();
        w->close();
        w.reset();
        // Objects queued with deleteLater are only destroyed when DeferredDelete events are
        // delivered, which this forces before the next count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Three open and close cycles ending at the same count means none left a widget behind.
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

TEST_F(MainWindow, WhatTheUserSetsComesBackAfterARestart) {
    {
        auto w = Start();
        EXPECT_TRUE(w->ListView()->FooterShown()); // shown on a first start
        w->close();
    }
    {
        // The footer stays after the first restart, with nothing touched.
        auto w = Start();
        EXPECT_TRUE(w->ListView()->FooterShown());
        EXPECT_FALSE(w->Action("actEsc")->isEnabled()); // Escape does not quit by default
        TWindowSettings grid;
        // Starts from the current grid settings, so only the fields set below differ.
        w->ListView()->StoreGridSettings(grid);
        grid.GridLines = false;
        grid.RowIndicator = true;
        grid.GridFooter = false;
        grid.RowHeight = 31;
        grid.AllowRowMoving = true;
        grid.AllowColumnMoving = false;
        grid.ListFontName = QStringLiteral("DejaVu Sans Mono");
        grid.ListFontSize = 14;
        w->ListView()->ApplyGridSettings(grid);
        QHeaderView* header = w->ListView()->Table()->horizontalHeader();
        QAction* videoCodec = nullptr;
        // Each column action carries its column number in data(), which is how the video codec
        // entry is found.
        for (QAction* a : w->ListView()->ColumnActions())
            if (a->data().toInt() == colVideoCodec) videoCodec = a;
        videoCodec->setChecked(true);
        EXPECT_GT(header->sectionSize(colVideoCodec), 0);
        // The width is set while the column is shown, and then the column is hidden; after the
        // restart the width must return when it is shown again.
        header->resizeSection(colVideoCodec, 123);
        videoCodec->setChecked(false);
        EXPECT_TRUE(header->isSectionHidden(colVideoCodec));
        auto* progress = w->ProgressWindow();
        // findChildren returns the progress window's check boxes in creation order, so index 0 and
        // 1 name fixed boxes.
        progress->findChildren<QCheckBox*>().at(0)->setChecked(true);  // don't show the output
        progress->findChildren<QCheckBox*>().at(1)->setChecked(false); // don't close after
        // An odd size such as 701x402 will not match a default, so a size that was never saved
        // fails.
        progress->resize(701, 402);
        AppParams.ScrollProgressToBottom = false;
        w->setGeometry(110, 90, 640, 470);
        w->ApplyStyle(QStringLiteral("Carbon"));
        w->close();
    }
    auto w = Start();
    TWindowSettings grid;
    w->ListView()->StoreGridSettings(grid);
    EXPECT_FALSE(grid.GridLines);
    EXPECT_TRUE(grid.RowIndicator);
    EXPECT_FALSE(grid.GridFooter);
    EXPECT_EQ(grid.RowHeight, 31);
    EXPECT_TRUE(grid.AllowRowMoving);
    EXPECT_FALSE(grid.AllowColumnMoving);
    EXPECT_EQ(grid.ListFontSize, 14);
    // Compared through QFont, so the check matches the family the system resolves for that name.
    EXPECT_EQ(grid.ListFontName, QFont(QStringLiteral("DejaVu Sans Mono")).family());
    // The hidden column comes back hidden, and with its width when shown.
    QHeaderView* header = w->ListView()->Table()->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(colVideoCodec));
    for (QAction* a : w->ListView()->ColumnActions())
        if (a->data().toInt() == colVideoCodec) a->setChecked(true);
    EXPECT_EQ(header->sectionSize(colVideoCodec), 123);
    auto* progress = w->ProgressWindow();
    EXPECT_TRUE(progress->HideEncoderOutput());
    EXPECT_FALSE(progress->CloseAfterConversion());
    EXPECT_EQ(progress->size(), QSize(701, 402));
    EXPECT_FALSE(AppParams.ScrollProgressToBottom);
    EXPECT_EQ(w->geometry(), QRect(110, 90, 640, 470)); // no drift
    // The style is back at start.
    EXPECT_EQ(AppParams.StyleName, QStringLiteral("Carbon"));
    // Fusion, with readable check boxes.
    const auto* fusion = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(fusion);
    EXPECT_EQ(fusion->baseStyle()->name().toLower(), QStringLiteral("fusion"));
    // The application palette takes the style's PanelBackground color.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              GetStyleColors(QStringLiteral("Carbon")).PanelBackground);
    // Back to the plain style for the tests that follow.
    w->ApplyStyle(QStringLiteral("Windows"));
}

TEST_F(MainWindow, RowsMoveByDraggingAndTheColumnsAreInThePopUp) {
    auto w = Start();
    // const_cast reaches the list the window owns, so rows can be added directly instead of
    // through a file dialog.
    TFileList& list = const_cast<TFileList&>(w->FileList());
    std::vector<TFileRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[i].Directory = dir.path();
        rows[i].FileName = rows[i].FullFileName = QStringLiteral("%1.mkv").arg(i);
        rows[i].Active = true;
    }
    list.AppendRows(std::move(rows));
    // Refresh makes the view's model pick up the appended rows.
    w->ListView()->Refresh();
    TFileListModel* model = w->ListView()->Model();
    TWindowSettings grid;
    w->ListView()->StoreGridSettings(grid);
    // Rows become draggable only once row moving is switched on.
    grid.AllowRowMoving = true;
    w->ListView()->ApplyGridSettings(grid);
    EXPECT_TRUE(model->flags(model->index(2, colFileName)) & Qt::ItemIsDragEnabled);
    // The last row dropped on the first: it is converted first.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(2, colFileName)}));
    // Dropping at row 0 with MoveAction reorders the underlying list, and No is numbered from 1
    // again, so the moved row gets 1.
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(list.Rows[0].FileName, QStringLiteral("2.mkv"));
    EXPECT_EQ(list.Rows[0].No, 1);
    // ConversionRows gives full paths in list order, so the moved file now comes first.
    EXPECT_EQ(ConversionRows(list).front().FileName, dir.path() + QStringLiteral("/2.mkv"));

    bool columns = false;
    // The column chooser is an action on the table that holds a submenu titled Columns.
    for (QAction* a : w->ListView()->Table()->actions())
        columns = columns || (a->menu() && a->text() == QStringLiteral("Columns"));
    EXPECT_TRUE(columns);
}

TEST_F(MainWindow, TheInfoButtonsGiveHelp) {
    auto w = Start();
    w->ShowFFmpegHelp();
    TFormText* help = w->FFmpegHelpWindow();
    EXPECT_TRUE(help->isVisible());
    // The help window is visible first and filled in later, so the test waits for the option text.
    ASSERT_TRUE(WaitUntil([&] { return help->Text().contains(QStringLiteral("Video options")); }));
    // Only the file name of the audio bit rate help page is checked, since its folder depends on
    // where the program runs.
    EXPECT_TRUE(QFileInfo(AppParams.AudioBitratesHtml).fileName() ==
                QStringLiteral("audio_bitrates.html"));
}

TEST_F(MainWindow, LanguagesSwitchWithoutBreakingTheCommands) {
    ShipLanguages();
    // A profile whose bit rate is not in the list: loading it adds 1234.
    const QString profile = File("bitrate.ini");
    TEncoderSettings s;
    SetDefaultParams(s);
    s.VideoBitrate = QStringLiteral("1234");
    TEncoderOptionTables tables = PrepareOptionTables(QString());
    SaveProfile(profile, s, tables, QStringLiteral("user"));
    const QString clip = File("clip.mkv");
    // A short clip for the command-line conversion at the end of the test.
    ASSERT_TRUE(MakeClip(clip));
    {
        auto w = Start({QStringLiteral("-PROFILE=") + profile});
        auto* bitrates = w->findChild<QComboBox*>(QStringLiteral("cbVideoBitrate"));
        TFormOptions* options = w->OptionsWindow();
        // Deutsch comes twice, so switching back to a language already used is covered too.
        for (const char* language : {"Deutsch", "Français", "English", "Deutsch"}) {
            SCOPED_TRACE(language);
            options->ChooseLanguage(QString::fromUtf8(language));
            // The 1234 entry added when the profile loaded must survive every language switch.
            EXPECT_NE(bitrates->findText(QStringLiteral("1234")), -1);
            // The first trigger opens the command-line window and the second, at the end of the
            // loop, closes it, so each pass opens it fresh.
            w->Action("actShowCmdLine")->trigger();
            // Made on a worker; each time the window opens it is asked for anew.
            EXPECT_TRUE(WaitUntil(
                [&] { return w->CmdLineWindow()->Text().contains(QStringLiteral(" -f mp4 ")); },
                30000));
            const QString command = w->CmdLineWindow()->Text();
            // The bit rate is given in kbit: 1234 becomes -b:v 1234k.
            EXPECT_TRUE(command.contains(QStringLiteral("-b:v 1234k"))) << command.toStdString();
            EXPECT_FALSE(command.contains(QStringLiteral("ERROR")));
            EXPECT_FALSE(command.contains(QStringLiteral("setdar")));
            w->Action("actShowCmdLine")->trigger();
            // Longer texts widen the settings panel instead of being cut off at its edge.
        }
        // The session ends in German; its last-run profile must convert in English.
        w->close();
    }
    {
        // Started in German, the settings panel is wide enough for the longer texts.
        auto w = Start();
        // The settings panel is a scroll area; its inner widget fitting inside the viewport width
        // means no text runs past the edge.
        QScrollArea* panel = w->SettingsPanel();
        EXPECT_TRUE(
            WaitUntil([&] { return panel->widget()->width() <= panel->viewport()->width(); }, 2000))
            << panel->widget()->width() << " > " << panel->viewport()->width();
    }
    QProcess cli;
    // The command-line program converts with the last-session profile the German session wrote, so
    // the saved values must work whatever language wrote them.
    cli.start(QStringLiteral(CORVANE_CLI_PATH),
              {QStringLiteral("-PROFILE=") + File("profiles/__Last.ini"),
               QStringLiteral("-OUTDIR=") + File("out"), clip});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // A non-empty output file shows the conversion really ran.
    EXPECT_GT(QFileInfo(File("out/clip.mp4")).size(), 0);
    AppStrings().SetEN();
}

TEST_F(MainWindow, OtherWindowsFollowTheMainWindow) {
    auto w = Start();
    w->Action("actShowHideFormErrors")->trigger();
    w->Action("actShowOptions")->trigger();
    w->Action("actShowProgressWindow")->trigger();
    QWidget* errors = w->ErrorsWindow();
    QWidget* options = w->OptionsWindow();
    QWidget* progress = w->ProgressWindow();
    ASSERT_TRUE(errors->isVisible() && options->isVisible() && progress->isVisible());
    // Hidden by hand, so the progress window counts as closed when the main window hides.
    progress->hide();

    // Hidden together, and shown together: only what was open comes back.
    w->Action("actShowHideMainWindow")->trigger();
    EXPECT_FALSE(w->isVisible() || errors->isVisible() || options->isVisible());
    w->Action("actShowHideMainWindow")->trigger();
    EXPECT_TRUE(w->isVisible() && errors->isVisible() && options->isVisible());
    EXPECT_FALSE(progress->isVisible());

    // Stay on top reaches the open windows; those made to stay on top keep it.
    w->Action("actStayOnTop")->trigger();
    // The progress window is shown only after stay-on-top was turned on.
    progress->show();
    for (QWidget* window : {static_cast<QWidget*>(w.get()), errors, options})
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            << window->objectName().toStdString();
    // Of the four windows, the main and options windows lose the flag, while errors and progress
    // keep it.
    w->Action("actStayOnTop")->trigger();
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(options->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(errors->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A window made later comes on top too.
    w->Action("actStayOnTop")->trigger();
    // The tools window did not exist before, so it must take the flag when it is made.
    w->Action("actToolsInfo")->trigger();
    EXPECT_TRUE(w->ToolsInfoWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(
        WaitUntil([&] { return w->ToolsInfoWindow()->Text() != AppStrings().Main.PleaseWait; }));
    // Turns stay-on-top off again, as it was at the start.
    w->Action("actStayOnTop")->trigger();
}

namespace {

// The English texts of the table that a language says otherwise (and never
// keeps as they are, as German keeps "Audio" in one place): one of them in a
// window of that language is a text left untranslated. Texts with a
// placeholder or a line break are filled in or split before they show.
QSet<QString> EnglishTextsTranslatedIn(const QString& languageFile) {
    // The English table is read from the text the built-in strings give for English, and the
    // translation from the language file on disk.
    TAppStrings english;
    TIniFile table;
    table.SetText(english.LanguageFileText(QStringLiteral("English")));
    const TIniFile translated(languageFile);
    QSet<QString> texts, kept;
    for (const QString& section : table.ReadSections()) {
        // INFO holds the language's own names, not window texts.
        if (section == u"INFO") continue;
        for (const QString& key : table.ReadSection(section)) {
            const QString text = table.ReadString(section, key, {});
            // Skips texts shorter than two characters, texts with a % placeholder and texts with a
            // literal \n.
            if (text.size() < 2 || text.contains(u'%') || text.contains(QStringLiteral("\\n")))
                continue;
            // With the English text as the default, a key missing from the translation counts as
            // kept, just like one left in English.
            if (translated.ReadString(section, key, text) != text)
                texts.insert(text);
            else
                kept.insert(text);
        }
    }
    // Removing kept texts means an English text used under two keys, translated in one and kept in
    // the other, is never reported.
    return texts - kept;
}

// Every text a user reads in the widget and its children: labels, buttons, group
// titles, list entries, headers, menus and window titles.
QStringList VisibleTexts(QWidget* top) {
    // Starts with the window title, then covers the widget and all its descendants.
    QStringList texts{top->windowTitle()};
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    // The top widget is prepended, so its own label, button and actions are included too.
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text() << button->toolTip();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        // Table views add their horizontal header captions from the model.
        if (auto* view = qobject_cast<QTableView*>(w))
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal).toString();
        // Actions attached to any widget, such as its menu and context entries.
        for (QAction* action : w->actions())
            texts << action->text() << action->toolTip();
    }
    // An ampersand marks a keyboard shortcut, for example &File shows as File, so it is removed
    // before comparing.
    for (QString& text : texts)
        text.remove(u'&');
    return texts;
}

} // namespace

TEST_F(MainWindow, EveryWindowSpeaksGermanAndFrench) {
    ShipLanguages();
    QDir().mkpath(File("profiles"));
    // The shipped profiles are copied, so the selector lists them and their translated names can
    // be checked.
    for (const QString& name :
         QDir(QStringLiteral(CORVANE_DATA_DIR "/profiles")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_DATA_DIR "/profiles/") + name,
                                File("profiles/") + name));
    auto w = Start();
    // Every window the program has, made while it speaks English: each must follow the switch.
    QList<QWidget*> windows;
    // Every window is fetched while English is active, so each exists before the switch and must
    // retranslate itself.
    windows << w.get() << w->OptionsWindow() << w->ProgressWindow() << w->ErrorsWindow()
            << w->SummaryWindow() << w->FileInfoWindow() << w->CmdLineWindow() << w->ListEditor()
            << w->ToolsInfoWindow() << w->UpdateWindow();
    for (const char* language : {"Deutsch", "Français"}) {
        SCOPED_TRACE(language);
        w->OptionsWindow()->ChooseLanguage(QString::fromUtf8(language));
        const QSet<QString> english = EnglishTextsTranslatedIn(
            File(strcmp(language, "Deutsch") == 0 ? "lang/German.ini" : "lang/French.ini"));
        // A floor of 300 texts guards against a language file that failed to load, which would
        // leave the set nearly empty and let every check pass.
        ASSERT_GT(english.size(), 300);
        w->Action("actAbout")->trigger();
        // The About box is added the first time it opens, so it is checked in both languages.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!windows.contains(top) && top->inherits("QDialog")) windows << top;
        for (QWidget* window : windows) {
            for (const QString& text : VisibleTexts(window))
                EXPECT_FALSE(english.contains(text.trimmed()))
                    << window->objectName().toStdString() << ": \"" << text.toStdString() << '"';
        }
        // Options, opened in English and switched at run time, cuts no text.
        TFormOptions* options = w->OptionsWindow();
        options->show();
        QApplication::processEvents();
        for (QWidget* child : options->findChildren<QWidget*>())
            if (child->isVisible() &&
                (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child) ||
                 qobject_cast<QComboBox*>(child))) {
                // A visible child narrower than its minimum size hint would cut its text.
                EXPECT_GE(child->width(), child->minimumSizeHint().width())
                    << child->objectName().toStdString() << ' '
                    << VisibleTexts(child).join(u'|').toStdString();
            }
        options->hide();
        // The profiles that come with the program are named in the language too.
        auto* profiles = w->findChild<QComboBox*>(QStringLiteral("cbProfileNew"));
        QStringList names;
        for (int i = 0; i < profiles->count(); ++i)
            names << profiles->itemText(i);
        // Seven entries: the two built-in ones and the copied profiles, none of which may keep an
        // English name.
        EXPECT_EQ(names.size(), 7) << names.join(u'|').toStdString();
        for (const char* name :
             {"H.264 fast", "Remux when possible", "Copy video", "high quality", "Phones"})
            EXPECT_TRUE(names.filter(QLatin1String(name)).isEmpty())
                << names.join(u'|').toStdString();
    }
    // Back to English for the tests that follow.
    w->OptionsWindow()->ChooseLanguage(QStringLiteral("English"));
}

TEST_F(MainWindow, TheWheelOverAClosedListScrollsThePanelAndChangesNothing) {
    auto w = Start();
    // Building the options window makes its file analysis box findable by name below.
    w->OptionsWindow(); // its lists too
    for (const char* name :
         {"cbProfileNew", "cbVideoBitrate", "cbAudioCodec", "cbFileListFileAnalysis"}) {
        SCOPED_TRACE(name);
        auto* box = w->findChild<QComboBox*>(QString::fromUtf8(name));
        ASSERT_TRUE(box);
        const int before = box->currentIndex();
        // Left unaccepted, a wheel the system sends goes on to the scrolled panel.
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        EXPECT_EQ(box->currentIndex(), before);
        // Left unaccepted, so Qt passes the wheel on to the parent.
        EXPECT_FALSE(wheel.isAccepted());
    }
    // Once clicked into, a list takes the wheel as usual.
    auto* bitrate = w->findChild<QComboBox*>(QStringLiteral("cbVideoBitrate"));
    bitrate->setFocus();
    QApplication::processEvents();
    // The second check runs only when the box really took focus.
    if (bitrate->hasFocus()) {
        const int before = bitrate->currentIndex();
        QWheelEvent wheel(QPointF(5, 5), bitrate->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bitrate, &wheel);
        EXPECT_NE(bitrate->currentIndex(), before);
    }
}

// The folder-list editor's file dialogs start where folder lists are kept, and
// its folder browser at the folder typed in the output box.
TEST_F(MainWindow, FolderListDialogsStartInTheDataFolderAndTheTypedFolder) {
    auto w = Start();
    TFormListFileEdit* editor = w->ListEditor();
    ASSERT_TRUE(QDir().mkpath(File("typed folder")));
    // An empty list, with the typed folder as the output box value.
    editor->LoadGridData({}, File("typed folder"));
    // LastDir is where the folder browser falls back to when the typed folder is missing.
    AppParams.LastDir = QDir::tempPath();
    // Returns the folder a modal file dialog opened in. The timer fires inside the dialog's own
    // event loop, reads its directory and rejects it, which lets trigger return.
    const auto startOf = [&](const char* action) {
        QString seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                    seen = dialog->directory().absolutePath();
                    dialog->reject();
                }
        });
        poll.start(20);
        editor->findChild<QAction*>(QLatin1String(action))->trigger();
        return seen;
    };
    // Folder lists are kept beside ListFile_Directories, so its folder is the expected start.
    const QString dataFolder = QFileInfo(AppParams.ListFile_Directories).absolutePath();
    EXPECT_EQ(startOf("actLoadList"), dataFolder);
    EXPECT_EQ(startOf("actSaveList"), dataFolder);
    EXPECT_EQ(startOf("actAddNewFolder"), File("typed folder"));
    // A typed folder that is not there leaves the browser where the last dialog was.
    editor->LoadGridData({}, File("gone"));
    EXPECT_EQ(startOf("actAddNewFolder"), QDir::tempPath());
}

// The File menu writes the list as jobs for several machines into the folder chosen.
TEST_F(MainWindow, ExportsJobsForSeveralMachines) {
    const QString clip = File("clip.mkv");
    ASSERT_TRUE(MakeClip(clip));
    auto w = Start({clip});
    // Files named at start are added in the background, so the export waits until adding has
    // finished.
    ASSERT_TRUE(WaitUntil([&] { return !w->IsAdding(); }));
    const QString jobs = File("jobs");
    ASSERT_TRUE(QDir().mkpath(jobs));
    QString said;
    QTimer answer;
    // Answers each modal dialog from a timer: the folder dialog is pointed at the jobs folder and
    // accepted, and the message box text is kept for the check.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
                dialog->setDirectory(jobs);
                QMetaObject::invokeMethod(dialog, "accept");
            } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
                said = box->text();
                box->accept();
            }
        }
    });
    answer.start(20);
    w->Action("actExportJobs")->trigger();
    // The message names the chosen folder and ends its count with ": 1." for the one clip.
    EXPECT_TRUE(said.startsWith(QStringLiteral("Jobs written to ") + jobs + QStringLiteral(": 1.")))
        << said.toStdString();
    const QString line = QString::fromUtf8(ReadTestFile(jobs + QStringLiteral("/jobs.txt")));
    // The job line calls the command-line program with a profile inside the jobs folder, and ends
    // with the clip path in single quotes after --.
    EXPECT_TRUE(line.contains(QStringLiteral("/corvane-cli' --profile='") + jobs))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" -- '") + clip + QStringLiteral("'\n")));
    // The settings.ini beside jobs.txt is the profile the job line refers to.
    EXPECT_TRUE(QFileInfo::exists(jobs + QStringLiteral("/settings.ini")));
}
