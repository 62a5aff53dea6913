#include "ui/main_window.h"

#include "convert/conversion_engine.h"
#include "core/command_line.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "core/item_list_file.h"
#include "filelist/list_file.h"
#include "lang/app_strings.h"
#include "lang/language_list.h"
#include "media/video_file_info.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "process/console_runner.h"
#include "profiles/profile_file.h"
#include "profiles/profile_list.h"
#include "ui/about_window.h"
#include "ui/collapsible_panel.h"
#include "ui/conversion_controller.h"
#include "ui/error_log_window.h"
#include "ui/file_adder.h"
#include "ui/file_info_window.h"
#include "ui/file_list_view.h"
#include "ui/list_editor_window.h"
#include "ui/options_window.h"
#include "ui/preview_runner.h"
#include "ui/progress_window.h"
#include "ui/settings_panel.h"
#include "ui/summary_window.h"
#include "ui/text_window.h"
#include "ui/update_window.h"
#include "ui/visual_styles.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Profile entries are two lines high: a display name may hold a line break.
constexpr int PanelWidth = 382;
constexpr int CollapsedWidth = 24;

} // namespace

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
    // 1. Size.
    setMinimumSize(600, 400);
    resize(1045, 676);

    // 2-4. Paths, tools, the string table.
    if (options.Location)
        InitAppParams(AppParams, *options.Location);
    else
        InitAppParams(AppParams);
    LocateTools(AppParams);
    AppParams.ScrollProgressToBottom = true;
    AppParams.StyleName = QStringLiteral("Windows");
    AppStrings().SetEN();
    AppParams.BatPreview = GetPreviewBatName();

    // 5. Title.
    setWindowTitle(AppFullName);
    setAcceptDrops(true);

    // 6. Settings file check, language, item lists, option lists and defaults.
    firstRun = true;
    if (FileExists(AppParams.IniName))
        firstRun = TIniFile(AppParams.IniName)
                       .ReadBool(QStringLiteral("MAIN"), QStringLiteral("Left"), true);
    // The language chosen in Options, or the system's until one is chosen.
    InitLang(AppParams.IniName);
    InstallQtTranslation(AppParams.LanguageIni);
    // A file the program cannot read is the user's still: this session's
    // settings stay in memory and it is left as it is.
    for (const QString& file :
         {AppParams.IniName, AppParams.ListFile_Directories, AppParams.LastProfileFile}) {
        if (const QString reason = UnreadableReason(file); !reason.isEmpty()) {
            unreadFiles << file;
            ReportProblem(FormatAppString(AppStrings().Main.NotSavedThere, file, reason));
        }
    }
    AppParams.ArrListOutputDirectories.clear();
    LoadListFile(AppParams.ListFile_Directories, AppParams.ArrListOutputDirectories, true);
    tables = PrepareOptionTables(AppParams.ResolutionTxt);

    conversion = new TConversionController(this);
    adder = new TFileAdder([this](const QStringList& files) { return AcceptFiles(files); }, this);
    connect(adder, &TFileAdder::RowsReady, this, &TFormMain::FinishAdding);
    connect(adder, &TFileAdder::Finished, this, &TFormMain::OnAddsFinished);
    connect(adder, &TFileAdder::Progress, this, &TFormMain::ShowAddProgress);
    // The other windows are made when first needed, each in the language of then,
    // and on top when the main window is.
    const auto adopt = [this](QWidget* w) {
        w->setProperty("ownTopMost", w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        if (bStayOnTop) w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    };
    progressWindow.SetFactory([this] {
        auto* w = new TFormProgress(this);
        w->SetStyleColors();
        connect(w, &TFormProgress::AbortRequested, this, &TFormMain::AbortConversion);
        connect(w, &TFormProgress::SummaryRequested, this, &TFormMain::ShowSummary);
        return w;
    }, adopt);
    errorsWindow.SetFactory([this] { return new TFormErrors(this); }, adopt);
    summaryWindow.SetFactory([this] { return new TFormSummary(this); }, adopt);
    fileInfoWindow.SetFactory([this] { return new TFormFileInfo(this); }, adopt);
    const auto textWindow = [this](const char* name, bool commandLine) {
        auto* w = new TFormText(QString::fromLatin1(name), commandLine, this);
        w->SetLang();
        return w;
    };
    cmdLineWindow.SetFactory([=] { return textWindow("FormCmdLine", true); }, adopt);
    toolsInfoWindow.SetFactory([=] { return textWindow("FormToolsInfo", false); }, adopt);
    ffmpegHelpWindow.SetFactory([=] { return textWindow("FormFFmpegHelp", false); }, adopt);
    optionsWindow.SetFactory([this] {
        TOptionsHooks hooks;
        hooks.LanguageChanged = [this] { ApplyLanguage(); };
        hooks.StyleNames = [this] {
            QStringList names;
            for (const TVisualStyle& s : VisualStyles().Styles()) names << s.Name;
            return names;
        };
        hooks.StyleChosen = [this](const QString& name) { ApplyStyle(name); };
        auto* w = new TFormOptions(listView, std::move(hooks), this);
        w->SetLang();
        w->SetStyleColors();
        return w;
    }, adopt);
    aboutWindow.SetFactory([this] { return new TFormAbout(this); }, adopt);
    listEditor.SetFactory([this] { return new TFormListFileEdit(this); }, adopt);
    updateWindow.SetFactory([this] { return new TFormCheckUpdate(this); }, adopt);
    preview = new TPreviewRunner(this);
    CreateActions();
    CreateCentralArea();
    CreateMenus();
    CreateToolBar();
    CreateTray();
    // What an add is doing, with a way to stop it; shown only while one runs.
    pnAdding = new QWidget;
    auto* adding = new QHBoxLayout(pnAdding);
    adding->setContentsMargins(0, 0, 0, 0);
    lblAdding = new QLabel;
    pbAdding = new QProgressBar;
    pbAdding->setMaximumWidth(200);
    pbAdding->setTextVisible(false);
    btnStopAdding = new QPushButton;
    btnStopAdding->setObjectName(QStringLiteral("btnStopAdding"));
    adding->addWidget(lblAdding);
    adding->addWidget(pbAdding);
    adding->addWidget(btnStopAdding);
    statusBar()->addWidget(pnAdding);
    pnAdding->hide();
    connect(btnStopAdding, &QPushButton::clicked, this, &TFormMain::StopAdding);

    TEncoderSettings defaults;
    SetDefaultParams(defaults);
    defaults.OutDir = GetDesktopDir();
    panel->SetTables(tables);
    panel->SetSettings(defaults);

    // 8. Profiles folder (failure ignored) and the last-run profile. An installed
    // copy's config folder is made here on its first start, with every parent.
    QDir().mkpath(AppParams.ProfilesDir);
    LoadProfileFile(AppParams.LastProfileFile);

    // 9. Settings file, texts, enabling rules, profile selector.
    LoadSettingsFromIni();
    SetLang();
    InitControls();
    GetProfiles();
    panel->SetOutputDirectories(ActiveValues(AppParams.ArrListOutputDirectories));

    // 11. The command line, last.
    TCommandLine target(this);
    // What the window does not know it passes over, saying so where someone may read it.
    for (const QString& warning : ParseRunParams(arguments, AppParams, target, CommandLineTexts()).Warnings)
        std::fprintf(stderr, "%s: %s\n", qPrintable(AppName), qPrintable(warning));
    InitControls();

    connect(conversion, &TConversionController::RowStatus, this,
            [this](int row, const QString& status, int kind) {
                if (!fileList.IsValidRowIndex(row)) return;
                fileList.Rows[row].Status = status;
                // The hidden status number holds the colour kind: 1 done, 2 failed.
                fileList.Rows[row].StatusInt = kind;
                listView->Refresh();
                if (kind != int(TStatusKind::Normal) || status == AppStrings().Main.Skipped)
                    progressWindow->FileFinished(row, status, kind == int(TStatusKind::Error));
            });
    connect(conversion, &TConversionController::BatchStarted, this,
            [this](int count) { progressWindow->BatchStarted(count, filesAtOnce); });
    connect(conversion, &TConversionController::FileStarted, this,
            [this](int row, int no, const QString& input) {
                progressWindow->FileStarted(row, input, no);
            });
    connect(conversion, &TConversionController::OutputChosen, this,
            [this](int row, const QString& output) { progressWindow->OutputChosen(row, output); });
    connect(conversion, &TConversionController::ThreadsChosen, this,
            [this](int row, int threads) { progressWindow->ThreadsChosen(row, threads); });
    connect(conversion, &TConversionController::Progress, this,
            [this](int row, const TProgressSnapshot& s, const QStringList& output) {
                progressWindow->ShowProgress(row, s, output);
                // The whole batch: with several files at once no single file speaks for it.
                const int overall = progressWindow->OverallPercentage();
                if (overall > 0)
                    setWindowTitle(QStringLiteral("%1 / %2  ::::  %3% ")
                                       .arg(progressWindow->FileNo())
                                       .arg(progressWindow->FileCount())
                                       .arg(overall) +
                                   AppFullName);
            });
    connect(conversion, &TConversionController::ErrorEntry, this,
            [this](const QString& text, int number) { errorsWindow->AddErrorEntry(text, number); });
    connect(conversion, &TConversionController::Warning, this,
            [this](const QString& text) { ReportProblem(text, true); });
    connect(conversion, &TConversionController::Finished, this, &TFormMain::OnBatchFinished);
}

TFormMain::~TFormMain() {
    adder->Stop();
}

void TFormMain::CreateCentralArea() {
    listView = new TFileListView(fileList);
    ng = listView->Table();
    connect(listView, &TFileListView::Changed, this, &TFormMain::InitControls);
    connect(ng->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { UpdateCbAudioTrackNo(current.row()); });
    connect(ng, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != colIcon || !fileList.IsValidRowIndex(index.row())) return;
        const QString file = fileList.GetNgFullFileName(index.row());
        if (AppParams.OpenFileAfterIconClick && FileExists(file))
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    });

    panel = new TSettingsPanel;
    panel->btnBrowseOutDir->setDefaultAction(actions[QStringLiteral("actBrowseOutDir")]);
    panel->btnExploreOutDir->setDefaultAction(actions[QStringLiteral("actExploreOutDir")]);
    panel->btnEditOutputDirList->setDefaultAction(actions[QStringLiteral("actEditOutputDirList")]);
    for (QToolButton* b :
         {panel->btnBrowseOutDir, panel->btnExploreOutDir, panel->btnEditOutputDirList})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(panel->btnLoadSelectedProfile, &QPushButton::clicked,
            actions[QStringLiteral("actLoadSelectedProfile")], &QAction::trigger);
    connect(panel->btnLoadProfile, &QPushButton::clicked, actions[QStringLiteral("actLoadProfile")],
            &QAction::trigger);
    connect(panel->btnSaveProfile, &QPushButton::clicked, actions[QStringLiteral("actSaveProfile")],
            &QAction::trigger);
    connect(panel->btnDefaultSettings, &QPushButton::clicked,
            actions[QStringLiteral("actSetDefaultEncoderSettings")], &QAction::trigger);
    connect(panel->cbProfileNew, &QComboBox::activated, this, &TFormMain::ApplyProfileEntry);
    connect(panel, &TSettingsPanel::Changed, this, &TFormMain::InitControls);
    connect(panel->btnInfoAudioBitrates, &QToolButton::clicked, this, [] {
        if (FileExists(AppParams.AudioBitratesHtml))
            QDesktopServices::openUrl(QUrl::fromLocalFile(AppParams.AudioBitratesHtml));
    });
    connect(panel->SpeedButton1, &QToolButton::clicked, this, &TFormMain::ShowFFmpegHelp);

    // The strip: show/hide, expand all, collapse all and one button per panel.
    pnExpander = new QWidget;
    pnExpander->setObjectName(QStringLiteral("pnExpander"));
    auto* strip = new QVBoxLayout(pnExpander);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(1);
    btnExpander = new QToolButton;
    btnExpander->setObjectName(QStringLiteral("btnExpander"));
    btnExpander->setAutoRaise(true);
    connect(btnExpander, &QToolButton::clicked, actions[QStringLiteral("actShowHideSettingsPanel")],
            &QAction::trigger);
    strip->addWidget(btnExpander);
    for (const char* name :
         {"actPanelsExpand", "actPanelsCollapse", "actPanels_ShowOutput", "actPanels_ShowProfile",
          "actPanels_ShowVideo", "actPanels_ShowAudio", "actPanels_ShowAdditional"}) {
        auto* b = new QToolButton;
        b->setDefaultAction(actions[QLatin1String(name)]);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        panelButtons << b;
        strip->addWidget(b);
    }
    strip->addStretch(1);
    pnExpander->setFixedWidth(CollapsedWidth);

    navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("pnNavHost"));
    auto* nav = new QHBoxLayout(navigation);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    nav->addWidget(pnExpander);
    nav->addWidget(panel, 1);

    spMain = new QSplitter(Qt::Horizontal);
    spMain->setObjectName(QStringLiteral("spMain"));
    spMain->addWidget(listView);
    spMain->addWidget(navigation);
    spMain->setStretchFactor(0, 1);
    spMain->setStretchFactor(1, 0);
    spMain->setCollapsible(0, false);
    spMain->setCollapsible(1, false);
    listView->setMinimumWidth(80);
    setCentralWidget(spMain);
    SetSettingsPanelHidden(false);
}

void TFormMain::CreateMenus() {
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!name)
                menu->addSeparator();
            else
                menu->addAction(actions[QLatin1String(name)]);
        }
    };
    mnuFile = menuBar()->addMenu(QString());
    add(mnuFile, {"actAddFiles", "actAddFolder", nullptr, "actConvert", "actSaveBAT", nullptr,
                  "actShowOptions", "actStayOnTop", "actMinimizeToTray", nullptr, "actExit"});
    mnuFileList = menuBar()->addMenu(QString());
    add(mnuFileList,
        {"actRemoveChecked", "actClearFileList", nullptr, "actCheckAll", "actUncheckAll",
         "actInvertSelection", "actCheckSelected", "actUncheckSelected", nullptr, "actLoadFileList",
         "actSaveFileList", nullptr, "actShowHideFileInfo", "actExploreDirectory"});
    mnuColumns = mnuFileList->addMenu(QString());
    mnuColumns->addActions(listView->ColumnActions());
    connect(mnuColumns, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : listView->ColumnActions()) {
            const QSignalBlocker block(a);
            a->setChecked(!ng->isColumnHidden(a->data().toInt()));
        }
    });
    mnuEncoder = menuBar()->addMenu(QString());
    add(mnuEncoder,
        {"actShowProgressWindow", "actShowSummary", nullptr, "actLoadProfile", "actSaveProfile",
         "actSetDefaultEncoderSettings", nullptr, "actPreview_Filters", "actPreview_Encoding",
         "actShowCmdLine", nullptr, "actShowHideFormErrors", "actToolsInfo"});
    mnuHelp = menuBar()->addMenu(QString());
    add(mnuHelp, {"actHelp", "actGoToHomePage", nullptr, "actCheckUpdate", "actAbout"});

    for (const char* name :
         {"actConvert", "actAddFiles", "actAddFolder", "actRemoveChecked", "actClearFileList",
          "actCheckAll", "actUncheckAll", "actInvertSelection", "actCheckSelected",
          "actUncheckSelected", "actLoadFileList", "actSaveFileList", "actShowHideFileInfo",
          "actExploreDirectory"})
        ng->addAction(actions[QLatin1String(name)]);
    // The list's own pop-up menu offers the columns too.
    auto* separator = new QAction(ng);
    separator->setSeparator(true);
    ng->addAction(separator);
    ng->addAction(mnuColumns->menuAction());
}

void TFormMain::CreateToolBar() {
    tbMain = addToolBar(QString());
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char* name : std::initializer_list<const char*>{
             "actAddFiles", "actAddFolder", "actRemoveChecked", nullptr, "actConvert", nullptr})
        if (name)
            tbMain->addAction(actions[QLatin1String(name)]);
        else
            tbMain->addSeparator();
    // The previews with their "Start from N%" choices.
    for (const char* name : {"actPreview_Filters", "actPreview_Encoding"}) {
        auto* menu = new QMenu(this);
        const bool encoding = QLatin1String(name) == QLatin1String("actPreview_Encoding");
        for (int p = 0; p <= 90; p += 10) {
            QAction* item = menu->addAction(QString());
            item->setData(p);
            startFromItems << item;
            connect(item, &QAction::triggered, this, [this, encoding, p] { StartPreview(encoding, p); });
        }
        QAction* action = actions[QLatin1String(name)];
        action->setMenu(menu);
        tbMain->addAction(action);
        if (auto* b = qobject_cast<QToolButton*>(tbMain->widgetForAction(action)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    tbMain->addSeparator();
    for (const char* name : std::initializer_list<const char*>{
             "actShowHideFileInfo", "actShowOptions", nullptr, "actGoToHomePage", "actStayOnTop"})
        if (name)
            tbMain->addAction(actions[QLatin1String(name)]);
        else
            tbMain->addSeparator();
}

void TFormMain::CreateTray() {
    popTi = new QMenu(this);
    popTi->addAction(actions[QStringLiteral("actShowHideMainWindow")]);
    popTi->addAction(actions[QStringLiteral("actExit")]);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    ti = new QSystemTrayIcon(QApplication::windowIcon(), this);
    ti->setContextMenu(popTi);
    ti->setToolTip(AppName);
    connect(ti, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && !isVisible())
                    actions[QStringLiteral("actShowHideMainWindow")]->trigger();
            });
}

void TFormMain::SetLang() {
    const TMainModuleStrings& t = AppStrings().Main;
    btnStopAdding->setText(t.btnStopAdding);
    for (QAction* item : std::as_const(startFromItems))
        item->setText(FormatAppString(t.StartFrom_Percent, QString::number(item->data().toInt()) + u'%'));
    const QMap<QString, QString> captions = {
        {QStringLiteral("actConvert"), t.actConvert},
        {QStringLiteral("actAddFiles"), t.actAddFiles},
        {QStringLiteral("actAddFolder"), t.actAddFolder},
        {QStringLiteral("actSaveBAT"), t.actSaveBAT},
        {QStringLiteral("actShowOptions"), t.actShowOptions},
        {QStringLiteral("actStayOnTop"), t.actStayOnTop},
        {QStringLiteral("actMinimizeToTray"), t.actMinimizeToTray},
        {QStringLiteral("actExit"), t.actExit},
        {QStringLiteral("actRemoveChecked"), t.actRemoveChecked},
        {QStringLiteral("actClearFileList"), t.actClearFileList},
        {QStringLiteral("actCheckAll"), t.actCheckAll},
        {QStringLiteral("actUncheckAll"), t.actUncheckAll},
        {QStringLiteral("actInvertSelection"), t.actInvertSelection},
        {QStringLiteral("actCheckSelected"), t.actCheckSelected},
        {QStringLiteral("actUncheckSelected"), t.actUncheckSelected},
        {QStringLiteral("actLoadFileList"), t.actLoadFileList},
        {QStringLiteral("actSaveFileList"), t.actSaveFileList},
        {QStringLiteral("actShowHideFileInfo"), t.actShowHideFileInfo},
        {QStringLiteral("actExploreDirectory"), t.actExploreDirectory},
        {QStringLiteral("actShowProgressWindow"), t.actShowProgressWindow},
        {QStringLiteral("actShowSummary"), t.actShowSummary},
        {QStringLiteral("actLoadProfile"), t.actLoadProfile},
        {QStringLiteral("actSaveProfile"), t.actSaveProfile},
        {QStringLiteral("actSetDefaultEncoderSettings"), t.actSetDefaultEncoderSettings},
        {QStringLiteral("actLoadSelectedProfile"), t.actLoadSelectedProfile},
        {QStringLiteral("actPreview_Filters"), t.Preview_Filters},
        {QStringLiteral("actPreview_Encoding"), t.Preview_Encoding},
        {QStringLiteral("actShowCmdLine"), t.actShowCmdLine},
        {QStringLiteral("actShowHideFormErrors"), t.actShowHideFormErrors},
        {QStringLiteral("actToolsInfo"), t.actToolsInfo},
        {QStringLiteral("actHelp"), t.mnuHelp},
        {QStringLiteral("actGoToHomePage"), t.actGoToHomePage},
        {QStringLiteral("actCheckUpdate"), t.actCheckUpdate},
        {QStringLiteral("actAbout"), t.actAbout},
        {QStringLiteral("actBrowseOutDir"), t.actBrowseOutDir},
        {QStringLiteral("actExploreOutDir"), t.actExploreOutDir},
        {QStringLiteral("actEditOutputDirList"), t.EditOutputDirList},
        {QStringLiteral("actPanelsExpand"), t.actPanelsExpand},
        {QStringLiteral("actPanelsCollapse"), t.actPanelsCollapse},
        {QStringLiteral("actPanels_ShowOutput"), t.cpOutput},
        {QStringLiteral("actPanels_ShowProfile"), t.cpProfile},
        {QStringLiteral("actPanels_ShowVideo"), t.cpVideo},
        {QStringLiteral("actPanels_ShowAudio"), t.cpAudio},
        {QStringLiteral("actPanels_ShowAdditional"), t.cpAdditional},
        {QStringLiteral("actShowHideMainWindow"), t.actShowMainWindow},
    };
    for (auto it = captions.begin(); it != captions.end(); ++it) {
        actions[it.key()]->setText(it.value());
        actions[it.key()]->setToolTip(it.value());
    }
    actions[QStringLiteral("actShowHideSettingsPanel")]->setText(
        bSettingsPanelHidden ? QStringLiteral("<<") : QStringLiteral(">>>"));
    btnExpander->setToolTip(bSettingsPanelHidden ? t.actShowSettingsPanel : t.actHideSettingsPanel);
    mnuFile->setTitle(t.mnuFile);
    mnuFileList->setTitle(t.mnuFileList);
    mnuEncoder->setTitle(t.mnuEncoder);
    mnuHelp->setTitle(t.mnuHelp);
    mnuColumns->setTitle(t.mnuColumns);
    // The tool bar shows short captions; the full text is the hint.
    const QMap<QString, QString> shortCaptions = {
        {QStringLiteral("actConvert"), t.btnConvert},
        {QStringLiteral("actAddFiles"), t.btnAdd},
        {QStringLiteral("actAddFolder"), t.btnAddFolder},
        {QStringLiteral("actRemoveChecked"), t.btnRemove},
        {QStringLiteral("actShowHideFileInfo"), t.btnFileInfo},
        {QStringLiteral("actShowOptions"), t.btnOptions},
        {QStringLiteral("actPreview_Filters"), t.Preview},
        {QStringLiteral("actPreview_Encoding"), t.Preview},
        {QStringLiteral("actGoToHomePage"), QString()},
        {QStringLiteral("actStayOnTop"), QString()}};
    for (auto it = shortCaptions.begin(); it != shortCaptions.end(); ++it) {
        actions[it.key()]->setIconText(it.value());
        if (it.value().isEmpty())
            if (auto* b = qobject_cast<QToolButton*>(tbMain->widgetForAction(actions[it.key()])))
                b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    panel->btnLoadProfile->setText(t.actLoadProfile);
    panel->btnSaveProfile->setText(t.actSaveProfile);
    panel->btnDefaultSettings->setText(t.actSetDefaultEncoderSettings);
    listView->SetLang();
    TEncoderOptionTables fresh = PrepareOptionTables(AppParams.ResolutionTxt);
    KeepAddedEntries(tables, fresh);
    tables = fresh;
    panel->SetTables(tables);
    panel->SetLang();
    // The profiles' names are in the language too; the entry chosen stays chosen.
    if (panel->cbProfileNew->count() > 1) {
        const int chosen = panel->cbProfileNew->currentIndex();
        GetProfiles();
        const QSignalBlocker block(panel->cbProfileNew);
        panel->cbProfileNew->setCurrentIndex(chosen);
    }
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
         {"actConvert", "actSaveBAT", "actRemoveChecked", "actClearFileList", "actCheckAll",
          "actUncheckAll", "actInvertSelection", "actCheckSelected", "actUncheckSelected",
          "actSaveFileList", "actExploreDirectory"})
        actions[QLatin1String(name)]->setEnabled(hasRows && !IsConverting());
}

void TFormMain::LoadProfileFile(const QString& file) {
    TEncoderSettings s = EncoderSettings();
    if (LoadProfile(file, s, tables)) {
        panel->SetTables(tables);
        panel->SetSettings(s);
    }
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

void TFormMain::SetSettingsPanelHidden(bool hidden) {
    bSettingsPanelHidden = hidden;
    panel->setVisible(!hidden);
    for (QToolButton* b : panelButtons)
        b->setVisible(!hidden);
    btnExpander->setText(hidden ? QStringLiteral("<<") : QStringLiteral(">>>"));
    // The strip is too narrow for the text; the arrow says the same.
    btnExpander->setArrowType(hidden ? Qt::LeftArrow : Qt::RightArrow);
    btnExpander->setToolTip(hidden ? AppStrings().Main.actShowSettingsPanel
                                   : AppStrings().Main.actHideSettingsPanel);
    // Shown, the panel is never narrower than its content (the splitter keeps to it).
    navigation->setMinimumWidth(hidden ? CollapsedWidth : 0);
    const int navWidth =
        hidden ? CollapsedWidth : std::max(PanelWidth, navigation->minimumSizeHint().width());
    navigation->setMaximumWidth(hidden ? CollapsedWidth : QWIDGETSIZE_MAX);
    const int total = spMain->width() > 100 ? spMain->width() : width();
    spMain->setSizes({std::max(80, total - navWidth), navWidth});
    if (spMain->handle(1)) spMain->handle(1)->setEnabled(!hidden);
}

void TFormMain::ShowOnlyPanel(int index) {
    if (bSettingsPanelHidden) SetSettingsPanelHidden(false);
    const QList<TCollapsiblePanel*> panels = panel->Panels();
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->SetExpanded(i == index);
}

void TFormMain::StartAutoConvert() {
    if (!AppParams.RunParams.bAutoConvert || autoConvertDone || IsAdding()) return;
    autoConvertDone = true;
    OnConvert(false);
}

void TFormMain::DisableAll() {
    tbMain->setEnabled(false);
    ng->setEnabled(false);
    panel->setEnabled(false);
    for (QAction* a : std::as_const(actions))
        if (!QStringList{QStringLiteral("actShowHideMainWindow"), QStringLiteral("actExit"),
                         QStringLiteral("actShowProgressWindow"),
                         QStringLiteral("actShowHideFormErrors"), QStringLiteral("actShowSummary")}
                 .contains(a->objectName()))
            a->setEnabled(false);
}

void TFormMain::EnableAll() {
    tbMain->setEnabled(true);
    ng->setEnabled(true);
    panel->setEnabled(true);
    for (QAction* a : std::as_const(actions))
        a->setEnabled(true);
    DisableLaterActions();
    InitControls();
}

void TFormMain::OnConvert(bool exportMode, const QString& exportFile) {
    if (IsConverting()) return;
    TConversionJob job;
    job.Settings = EncoderSettings();
    job.Tables = tables;
    job.RunParams = AppParams.RunParams;
    job.FFmpegExe = GetFFmpegExe(AppParams);
    job.ExportMode = exportMode;
    job.ExportFile = exportFile;
    // -JOBS on the command line holds for this session.
    job.StallLimitMs = AppParams.StallMinutes * 60 * 1000;
    job.Jobs = FilesAtOnce(
        AppParams.RunParams.Jobs >= 0 ? AppParams.RunParams.Jobs : AppParams.FilesAtOnce,
        job.Settings);
    AppParams.KeepFileDates = job.Settings.KeepDates;
    if (!FileExists(job.FFmpegExe)) {
        std::fprintf(stderr, "%s: FFmpeg was not found.\n", qPrintable(AppName));
        if (!SilentRun()) ShowFFmpegNotFound(this);
        TBatchResult missing;
        missing.End = TBatchEnd::FFmpegMissing;
        missing.CloseProgram = AppParams.RunParams.bAutoClose && !exportMode;
        OnBatchFinished(missing);
        return;
    }
    preview->ClosePreview();
    DisableAll();
    errorsWindow->ClearErrorLog();
    const bool silent = AppParams.RunParams.bAutoConvert && AppParams.RunParams.Silent >= 1;
    filesAtOnce = job.Jobs;
    if (!exportMode && !silent) progressWindow->show();
    conversion->Start(ConversionRows(fileList), job);
}

void TFormMain::ApplyLanguage() {
    SetLang();
    // Every window made so far takes the new texts, open or not; later ones are made with them.
    const auto setLang = [](auto* window) {
        if (window) window->SetLang();
    };
    setLang(progressWindow.IfMade());
    setLang(errorsWindow.IfMade());
    setLang(summaryWindow.IfMade());
    setLang(fileInfoWindow.IfMade());
    setLang(optionsWindow.IfMade());
    setLang(aboutWindow.IfMade());
    setLang(listEditor.IfMade());
    setLang(cmdLineWindow.IfMade());
    setLang(toolsInfoWindow.IfMade());
    setLang(ffmpegHelpWindow.IfMade());
    setLang(updateWindow.IfMade());
    if (cmdLineWindow.IsVisible()) RefreshCmdLine();
    listView->Refresh();
}

TVisualStyles& TFormMain::VisualStyles() {
    if (!visualStyles) visualStyles = std::make_unique<TVisualStyles>(AppParams.StylesDir);
    return *visualStyles;
}

void TFormMain::ApplyStyle(const QString& name) {
    AppParams.StyleName = name;
    // A style brings its own sizes; the window stays where it was.
    const QRect place = geometry();
    VisualStyles().SetStyle(name);
    setGeometry(place);
    // What the style does not colour: every window made so far; later ones are
    // made in the colours of then.
    SetStyleColors();
    if (progressWindow.IfMade()) progressWindow->SetStyleColors();
    if (optionsWindow.IfMade()) optionsWindow->SetStyleColors();
}

void TFormMain::SetStyleColors() {
    const QString& name = AppParams.StyleName;
    for (TCollapsiblePanel* p : panel->Panels()) p->SetHeaderStyleSheet(PanelHeaderStyleSheet(name));
    spMain->setStyleSheet(SplitterStyleSheet(name));
    listView->SetStyleColors();
    panel->cbProfileNew->update();
}

TFormProgress* TFormMain::ProgressWindow() {
    return progressWindow.Get();
}

TFormErrors* TFormMain::ErrorsWindow() {
    return errorsWindow.Get();
}

TFormFileInfo* TFormMain::FileInfoWindow() {
    return fileInfoWindow.Get();
}

TFormText* TFormMain::CmdLineWindow() {
    return cmdLineWindow.Get();
}

TFormOptions* TFormMain::OptionsWindow() {
    return optionsWindow.Get();
}

TFormListFileEdit* TFormMain::ListEditor() {
    return listEditor.Get();
}

TFormText* TFormMain::ToolsInfoWindow() {
    return toolsInfoWindow.Get();
}

TFormText* TFormMain::FFmpegHelpWindow() {
    return ffmpegHelpWindow.Get();
}

TFormCheckUpdate* TFormMain::UpdateWindow() {
    return updateWindow.Get();
}

QList<QWidget*> TFormMain::MadeWindows() const {
    QList<QWidget*> windows;
    for (QWidget* w : std::initializer_list<QWidget*>{
             progressWindow.IfMade(), errorsWindow.IfMade(), fileInfoWindow.IfMade(),
             cmdLineWindow.IfMade(), optionsWindow.IfMade(), aboutWindow.IfMade(),
             listEditor.IfMade(), toolsInfoWindow.IfMade(), ffmpegHelpWindow.IfMade(),
             updateWindow.IfMade(), summaryWindow.IfMade()})
        if (w) windows << w;
    return windows;
}

void TFormMain::SetMainWindowShown(bool shown) {
    if (!shown) {
        hiddenWithMain.clear();
        for (QWidget* w : MadeWindows())
            if (w->isVisible()) {
                hiddenWithMain << w;
                w->hide();
            }
        hide();
        return;
    }
    show();
    raise();
    for (const QPointer<QWidget>& w : std::as_const(hiddenWithMain))
        if (w) w->show();
    hiddenWithMain.clear();
    const bool silent = AppParams.RunParams.bAutoConvert && AppParams.RunParams.Silent >= 1;
    if (IsConverting() && !silent) progressWindow->show();
}

void TFormMain::SetStayOnTop(bool onTop) {
    bStayOnTop = onTop;
    SetWindowTopMost(this, onTop);
    // Every open window comes along; those made to stay on top stay so.
    for (QWidget* w : MadeWindows())
        if (w->isVisible()) SetWindowTopMost(w, onTop || w->property("ownTopMost").toBool());
}

void TFormMain::AbortConversion() {
    conversion->Abort();
}

void TFormMain::QuitBySignal() {
    quitBySignal = true;
    if (IsConverting())
        AbortConversion(); // the window closes when the batch has ended
    else
        close();
}

void TFormMain::ShowSummary() {
    summaryWindow->SetSummary(lastSummary);
    summaryWindow->show();
    summaryWindow->raise();
}

TFormSummary* TFormMain::SummaryWindow() {
    return summaryWindow.Get();
}

void TFormMain::OnBatchFinished(const TBatchResult& result) {
    EnableAll();
    setWindowTitle(AppFullName);
    progressWindow->BatchFinished(!result.Summary.empty());
    if (!result.Summary.empty()) {
        lastSummary = result.Summary;
        if (summaryWindow.IfMade()) summaryWindow->SetSummary(lastSummary);
    }
    if (AppParams.RunParams.bAutoConvert) exitStatus = BatchExitStatus(result);
    if (result.ErrorCount > 0) errorsWindow->SetErrorCountCaption(result.ErrorCount);
    if (quitBySignal) {
        // Nobody may be there to answer a window: the errors go to standard error.
        exitStatus = std::max(BatchExitStatus(result), 1);
        if (result.ErrorCount > 0)
            std::fprintf(stderr, "%s\n", qPrintable(conversion->ErrorLog().Text()));
        close();
        return;
    }
    if (result.CloseProgram) {
        // A command-line run closes now, whatever happened; its errors are shown first.
        if (result.ErrorCount > 0)
            std::fprintf(stderr, "%s\n", qPrintable(conversion->ErrorLog().Text()));
        if (result.ShowErrorLog) errorsWindow->exec();
        if (progressWindow.IfMade()) progressWindow->hide();
        close();
        return;
    }
    if (result.ShowErrorLog) errorsWindow->show();
    if (result.After == TAfterConversion::CloseApplication) close();
    if (result.After == TAfterConversion::PowerOff) {
        PowerOffSystem();
        close();
    }
}

void TFormMain::ShowFFmpegHelp() {
    // The help of the ffmpeg in use, asked of it when wanted; a worker waits for it.
    const QString ffmpeg = GetFFmpegExe(AppParams);
    if (!FileExists(ffmpeg)) {
        if (!SilentRun()) ShowFFmpegNotFound(this);
        return;
    }
    ffmpegHelpWindow->ShowText(QStringLiteral("ffmpeg -h long"), AppStrings().Main.PleaseWait);
    QPointer<TFormText> window(ffmpegHelpWindow.Get());
    QThreadPool::globalInstance()->start([window, ffmpeg] {
        QStringList lines;
        try {
            RunConsoleApp(ffmpeg, QStringLiteral("-hide_banner -h long"), &lines);
        } catch (const TSystemError& e) {
            lines << e.Message();
        }
        QMetaObject::invokeMethod(
            qApp,
            [window, text = lines.join(u'\n')] {
                if (window) window->ShowText(QStringLiteral("ffmpeg -h long"), text);
            },
            Qt::QueuedConnection);
    });
}

void TFormMain::StopAdding() {
    adder->Stop();
    pnAdding->hide();
    RefreshList();
}

bool TFormMain::SilentRun() const {
    return AppParams.RunParams.bAutoConvert && AppParams.RunParams.Silent >= 2;
}

void TFormMain::ReportProblem(const QString& text, bool modal) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(AppName), qPrintable(text));
    if (SilentRun()) return;
    if (modal) {
        ShowWarningBox(text, AppName, this);
        return;
    }
    // Said once the window shows, without holding anything up.
    QTimer::singleShot(0, this, [this, text] {
        auto* box = new QMessageBox(QMessageBox::Warning, AppName, text, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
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
