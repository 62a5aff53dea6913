// The main window: made in the order its parts need each other, the profile
// selector, the enabling rules, and what is kept when it closes.
#include "ui/main_window.h"

#include "core/command_line.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "core/item_list_file.h"
#include "encode/encoder_availability.h"
#include "lang/app_strings.h"
#include "lang/language_list.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "profiles/profile_file.h"
#include "profiles/profile_list.h"
#include "ui/conversion_controller.h"
#include "ui/file_adder.h"
#include "ui/preview_runner.h"
#include "ui/progress_window.h"
#include "ui/settings_panel.h"
#include "ui/visual_styles.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

// What the command line asks of the window.
class TFormMain::TCommandLine : public TCommandLineTarget {
  public:
    explicit TCommandLine(TFormMain* window) : w(window) {}
    void LoadProfile(const QString& presetFile) override { w->LoadProfileFile(presetFile); }
    void SetDefaultEncoderSettings() override {
        w->actions[QStringLiteral("actSetDefaultEncoderSettings")]->trigger();
    }
    void SetSaveHtml(bool checked) override {
        TEncoderSettings s = w->EncoderSettings();
        s.SaveHtml = checked;
        w->panel->SetSettings(s);
    }
    void AmendSettings(const std::function<void(TEncoderSettings&)>& change) override {
        TEncoderSettings s = w->EncoderSettings();
        change(s);
        w->panel->SetSettings(s);
    }
    void LoadFileList(const QString& lstFile) override { w->AddListFile(lstFile); }
    void AddFile(const QString& fileName) override { w->AddFiles({fileName}); }
    void AddFolder(const QString& dir) override { w->AddFolder(dir); }
    void ToolMissing(const QString& path) override {
        w->ReportProblem(FormatAppString(AppStrings().Main.ToolNotFound, path));
    }

  private:
    TFormMain* w;
};

TFormMain::TFormMain(const TMainWindowOptions& options, QWidget* parent) : QMainWindow(parent) {
    // The icon and other pictures live in the window library.
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/corvane.svg")));
    // Lets a Wayland desktop match the windows to their desktop entry.
    QGuiApplication::setDesktopFileName(AppId);
    setObjectName(QStringLiteral("FormMain"));
    arguments = options.Arguments;
    setMinimumSize(600, 400);
    // The first window fits a small screen too, frame and all.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(FitOnScreen(
            QRect(screen->availableGeometry().topLeft() + QPoint(40, 60), QSize(1045, 676)),
            screen->availableGeometry()));
    else
        resize(1045, 676);

    // Paths, tools, the string table.
    if (options.Location)
        InitAppParams(AppParams, *options.Location);
    else
        InitAppParams(AppParams);
    LocateTools(AppParams);
    AppParams.ScrollProgressToBottom = true;
    AppParams.StyleName = QStringLiteral("Windows");
    AppStrings().SetEN();
    AppParams.BatPreview = GetPreviewBatName();

    setWindowTitle(AppFullName);
    setAcceptDrops(true);
    // Text fields would keep the window's own shortcuts (Ctrl+E) for their editing.
    qApp->installEventFilter(this);

    // Settings file check, language, item lists, option lists and defaults.
    firstRun = true;
    if (FileExists(AppParams.IniName))
        firstRun = TIniFile(AppParams.IniName)
                       .ReadBool(QStringLiteral("MAIN"), QStringLiteral("Left"), true);
    // The language chosen in Options, or the system's until one is chosen.
    InitLang(AppParams.IniName);
    InstallQtTranslation(AppParams.LanguageIni);
    NoteUnreadableFiles();
    AppParams.ArrListOutputDirectories.clear();
    LoadListFile(AppParams.ListFile_Directories, AppParams.ArrListOutputDirectories, true);
    tables = PrepareOptionTables(AppParams.ResolutionTxt);

    conversion = new TConversionController(this);
    adder = new TFileAdder([this](const QStringList& files) { return AcceptFiles(files); }, this);
    connect(adder, &TFileAdder::RowsReady, this, &TFormMain::FinishAdding);
    connect(adder, &TFileAdder::Finished, this, &TFormMain::OnAddsFinished);
    connect(adder, &TFileAdder::Progress, this, &TFormMain::ShowAddProgress);
    CreateWindows();
    preview = new TPreviewRunner(this);
    CreateActions();
    CreateCentralArea();
    CreateMenus();
    CreateToolBar();
    CreateTray();
    CreateAddingPanel();

    TEncoderSettings defaults;
    SetDefaultParams(defaults);
    // A custom output folder starts at one that is there: many Linux homes have no Desktop.
    for (const TShellFolder folder :
         {TShellFolder::Desktop, TShellFolder::Videos, TShellFolder::Home})
        if (const QString dir = GetShellFolderPath(folder); DirectoryExists(dir)) {
            defaults.OutDir = dir;
            break;
        }
    panel->SetTables(tables);
    panel->SetSettings(defaults);

    // The profiles folder (failure ignored) and the last-run profile. An installed
    // copy's config folder is made here on its first start, with every parent.
    QDir().mkpath(AppParams.ProfilesDir);
    LoadProfileFile(AppParams.LastProfileFile);

    // The settings file, texts, enabling rules, profile selector.
    LoadSettingsFromIni();
    SetLang();
    InitControls();
    GetProfiles();
    panel->SetOutputDirectories(ActiveValues(AppParams.ArrListOutputDirectories));

    // The command line, last.
    TCommandLine target(this);
    // What the window does not know it passes over, saying so where someone may read it.
    for (const QString& warning :
         ParseRunParams(arguments, AppParams, target, CommandLineTexts()).Warnings)
        std::fprintf(stderr, "%s: %s\n", qPrintable(AppName), qPrintable(warning));
    InitControls();
    ConnectConversion();
    LookUpEncoders();
}

void TFormMain::LookUpEncoders() {
    // ffmpeg's list takes a moment to come: read on a worker, shown when it is there.
    QPointer<TFormMain> self(this);
    QThreadPool::globalInstance()->start([self, ffmpeg = GetFFmpegExe(AppParams)] {
        const QSet<QString>* encoders = FileExists(ffmpeg) ? GetFFmpegEncoders(ffmpeg) : nullptr;
        if (!encoders) return;
        QMetaObject::invokeMethod(
            qApp,
            [self, list = *encoders] {
                if (self) self->panel->SetAvailableEncoders(list);
            },
            Qt::QueuedConnection);
    });
}

TFormMain::~TFormMain() {
    adder->Stop();
}

TEncoderSettings TFormMain::EncoderSettings() const {
    return panel->Settings();
}

bool TFormMain::IsConverting() const {
    return conversion->IsRunning();
}

void TFormMain::InitControls() {
    panel->ApplyControlStates(fileList.RowCount());
    const bool hasRows = fileList.RowCount() > 0;
    for (const char* name : {"actPreview_Filters", "actPreview_Encoding"})
        actions[QLatin1String(name)]->setEnabled(hasRows && !IsConverting());
    // The buttons beside the output folder follow these commands.
    const bool customFolder = EncoderSettings().OutDirMode == 4 && !IsConverting();
    for (const char* name : {"actBrowseOutDir", "actExploreOutDir", "actEditOutputDirList"})
        actions[QLatin1String(name)]->setEnabled(customFolder);
    for (const char* name :
         {"actConvert", "actSaveBAT", "actExportJobs", "actRemoveChecked", "actClearFileList",
          "actCheckAll", "actUncheckAll", "actInvertSelection", "actCheckSelected",
          "actUncheckSelected", "actSaveFileList", "actExploreDirectory"})
        actions[QLatin1String(name)]->setEnabled(hasRows && !IsConverting());
}

void TFormMain::LoadProfileFile(const QString& file) {
    if (!FileExists(file)) return;
    // Read once: a mistyped value keeps its control's setting, said where someone may read it.
    const TIniFile ini(file);
    for (const QString& problem : ProfileValueProblems(ini))
        std::fprintf(stderr, "%s: %s: %s\n", qPrintable(AppName), qPrintable(file),
                     qPrintable(problem));
    TEncoderSettings s = EncoderSettings();
    ReadProfile(ini, s, tables);
    panel->SetTables(tables);
    panel->SetSettings(s);
}

void TFormMain::GetProfiles() {
    const TMainModuleStrings& t = AppStrings().Main;
    QComboBox* box = panel->cbProfileNew;
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(t.cbProfile_TheLastSessionSettings);
    box->addItem(t.cbProfile_DefaultSettings);
    QFont bold = box->font();
    bold.setBold(true);
    box->setItemData(1, bold, Qt::FontRole);
    profiles = ::GetProfiles({AppParams.ProfilesDir, AppParams.ShippedProfilesDir},
                             AppParams.LastProfileFile);
    for (const TProfileInfo& p : profiles) {
        box->addItem(ProfileDisplayText(p.DisplayName));
        const int row = box->count() - 1;
        std::optional<TColor> bg = DisplayNameColor(p.DisplayName, QStringLiteral("[clb="));
        std::optional<TColor> fg = DisplayNameColor(p.DisplayName, QStringLiteral("[clf="));
        if (p.BgColor != White || p.FontColor != White) {
            bg = p.BgColor;
            fg = p.FontColor;
        }
        const auto color = [](TColor c) {
            const TRgb rgb = SplitColor(c);
            return QColor(rgb.Red, rgb.Green, rgb.Blue);
        };
        if (bg) box->setItemData(row, color(*bg), Qt::BackgroundRole);
        if (fg) box->setItemData(row, color(*fg), Qt::ForegroundRole);
    }
    box->setCurrentIndex(0);
}

void TFormMain::ApplyProfileEntry(int entry) {
    if (entry == 0)
        LoadProfileFile(AppParams.LastProfileFile);
    else if (entry == 1)
        actions[QStringLiteral("actSetDefaultEncoderSettings")]->trigger();
    else if (entry >= 2 && entry - 2 < static_cast<int>(profiles.size()))
        LoadProfileFile(profiles[entry - 2].FileName);
    InitControls();
}

bool TFormMain::SilentRun() const {
    return AppParams.RunParams.bAutoConvert && AppParams.RunParams.Silent >= 2;
}

void TFormMain::ReportProblem(const QString& text, bool modal) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(AppName), qPrintable(text));
    if (SilentRun()) return;
    if (modal) {
        ShowWarningBox(text, AppName, FrontWindow());
        return;
    }
    // Said once the window shows, without holding anything up.
    QTimer::singleShot(0, this, [this, text] {
        auto* box =
            new QMessageBox(QMessageBox::Warning, AppName, text, QMessageBox::Ok, FrontWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

QWidget* TFormMain::FrontWindow() {
    if (TFormProgress* progress = progressWindow.IfMade(); progress && progress->isVisible())
        return progress;
    return this;
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        if (const QAction* a = actions.value(QStringLiteral("actConvert"));
            a && a->isEnabled() && a->shortcut() == pressed)
            return true; // not taken by the field: the command's shortcut runs
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // A close while converting is refused.
    if (IsConverting()) {
        event->ignore();
        return;
    }
    bClosing = true;
    preview->ClosePreview();
    adder->Stop();
    // The per-user folder of an installed copy may not exist yet.
    QDir().mkpath(QFileInfo(AppParams.IniName).absolutePath());
    if (!AppParams.RunParams.bAutoClose && !unreadFiles.contains(AppParams.IniName))
        SaveSettingsToIni();
    QDir().mkpath(QFileInfo(AppParams.ListFile_Directories).absolutePath());
    QString listError;
    if (!unreadFiles.contains(AppParams.ListFile_Directories) &&
        !SaveListFile(AppParams.ListFile_Directories, AppParams.ArrListOutputDirectories, true,
                      QStringLiteral("\r\n;List of directories\r\n;"), true, &listError))
        ReportProblem(listError, !AppParams.RunParams.bAutoClose);
    DeleteFileForce(AppParams.BatPreview);
    if (!AppParams.RunParams.bAutoClose && !unreadFiles.contains(AppParams.LastProfileFile)) {
        try {
            QDir().mkpath(QFileInfo(AppParams.LastProfileFile).absolutePath());
            SaveProfile(AppParams.LastProfileFile, EncoderSettings(), tables,
                        QStringLiteral("last"));
        } catch (const TSystemError& e) {
            ReportProblem(e.Message(), true);
        }
    }
    if (ti) ti->hide();
    event->accept();
}

void TFormMain::NoteUnreadableFiles() {
    // A file the program cannot read is the user's still: this session's
    // settings stay in memory and it is left as it is.
    for (const QString& file :
         {AppParams.IniName, AppParams.ListFile_Directories, AppParams.LastProfileFile}) {
        if (const QString reason = UnreadableReason(file); !reason.isEmpty()) {
            unreadFiles << file;
            ReportProblem(FormatAppString(AppStrings().Main.NotSavedThere, file, reason));
        }
    }
}
