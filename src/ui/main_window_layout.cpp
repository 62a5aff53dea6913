// The main window's widgets: the list and settings panel side by side, the
// menus, tool bar, tray and add-progress strip, and their texts.
#include "ui/main_window.h"

#include "core/format_utils.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "ui/collapsible_panel.h"
#include "ui/file_list_view.h"
#include "ui/settings_panel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The settings panel's width when shown, and the strip's that stays when it is hidden.
constexpr int PanelWidth = 382;
constexpr int CollapsedWidth = 24;

} // namespace

// Builds the status-bar contents: the add-progress strip, which ShowAddProgress fills and shows,
// and the batch-result label beside it. Both labels start empty, and the strip stays hidden until
// an add runs.
void TFormMain::CreateAddingPanel() {
    // What an add is doing, with a way to stop it; shown only while one runs.
    pnAdding = new QWidget;
    auto* adding = new QHBoxLayout(pnAdding);
    adding->setContentsMargins(0, 0, 0, 0);
    lblAdding = new QLabel;
    pbAdding = new QProgressBar;
    pbAdding->setMaximumWidth(200);
    // The counts are written in lblAdding, so the bar shows no percentage of its own. While
    // folders are still being searched, ShowAddProgress sets the range to 0..0, which turns the
    // bar into a busy indicator.
    pbAdding->setTextVisible(false);
    btnStopAdding = new QPushButton;
    btnStopAdding->setObjectName(QStringLiteral("btnStopAdding"));
    adding->addWidget(lblAdding);
    adding->addWidget(pbAdding);
    adding->addWidget(btnStopAdding);
    statusBar()->addWidget(pnAdding);
    pnAdding->hide();
    lblBatchResult = new QLabel;
    lblBatchResult->setObjectName(QStringLiteral("lblBatchResult"));
    lblBatchResult->setTextFormat(Qt::RichText);
    // A stretch of 1 lets the result label take whatever width the adding strip leaves in the
    // status bar.
    statusBar()->addWidget(lblBatchResult, 1);
    // The lambda ignores the link's target, so any link in the rich text opens lastOutputDir. If
    // that folder no longer exists, the click does nothing.
    connect(lblBatchResult, &QLabel::linkActivated, this, [this] {
        if (DirectoryExists(lastOutputDir))
            QDesktopServices::openUrl(QUrl::fromLocalFile(lastOutputDir));
    });
    // StopAdding stops the adder, hides this strip and redraws the list with the rows that arrived
    // so far.
    connect(btnStopAdding, &QPushButton::clicked, this, &TFormMain::StopAdding);
}

// Puts the file list on the left and the navigation host, made of the panel strip and the settings
// panel, on the right of one splitter. The buttons are wired to entries of actions by name, so the
// actions must already be in that map. It ends by showing the panel, which needs spMain,
// navigation and the strip to exist.
void TFormMain::CreateCentralArea() {
    listView = new TFileListView(fileList);
    // ng is the list view's table; the selection, the clicks and the menus in CreateMenus all go
    // through it.
    ng = listView->Table();
    connect(listView, &TFileListView::Changed, this, &TFormMain::InitControls);
    // Each change of current row goes to UpdateCbAudioTrackNo. That refreshes the open information
    // and command-line windows and starts a worker to reload the audio-track choices.
    connect(ng->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { UpdateCbAudioTrackNo(current.row()); });
    connect(ng, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Only a click on the icon column of a real row counts. The file opens in the system's
        // default program only when the option is set and the file still exists.
        if (index.column() != colIcon || !fileList.IsValidRowIndex(index.row())) return;
        const QString file = fileList.GetNgFullFileName(index.row());
        if (AppParams.OpenFileAfterIconClick && FileExists(file))
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    });

    panel = new TSettingsPanel;
    // With setDefaultAction, the three output-folder buttons take their icon, enabled state and
    // trigger from the actions. That keeps them in step with the menus.
    panel->btnBrowseOutDir->setDefaultAction(actions[QStringLiteral("actBrowseOutDir")]);
    panel->btnExploreOutDir->setDefaultAction(actions[QStringLiteral("actExploreOutDir")]);
    panel->btnEditOutputDirList->setDefaultAction(actions[QStringLiteral("actEditOutputDirList")]);
    for (QToolButton* b :
         {panel->btnBrowseOutDir, panel->btnExploreOutDir, panel->btnEditOutputDirList})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // These are push buttons, which cannot take a default action, so each click is forwarded to
    // its action's trigger instead.
    connect(panel->btnLoadSelectedProfile, &QPushButton::clicked,
            actions[QStringLiteral("actLoadSelectedProfile")], &QAction::trigger);
    connect(panel->btnLoadProfile, &QPushButton::clicked, actions[QStringLiteral("actLoadProfile")],
            &QAction::trigger);
    connect(panel->btnSaveProfile, &QPushButton::clicked, actions[QStringLiteral("actSaveProfile")],
            &QAction::trigger);
    connect(panel->btnDefaultSettings, &QPushButton::clicked,
            actions[QStringLiteral("actSetDefaultEncoderSettings")], &QAction::trigger);
    // QComboBox::activated fires only on a user's choice, so the index that SetLang restores under
    // a signal blocker does not reapply a profile.
    connect(panel->cbProfileNew, &QComboBox::activated, this, &TFormMain::ApplyProfileEntry);
    connect(panel, &TSettingsPanel::Changed, this, &TFormMain::InitControls);
    connect(panel->btnInfoAudioBitrates, &QToolButton::clicked, this, [] {
        if (FileExists(AppParams.AudioBitratesHtml))
            QDesktopServices::openUrl(QUrl::fromLocalFile(AppParams.AudioBitratesHtml));
    });
    connect(panel->SpeedButton1, &QToolButton::clicked, this, &TFormMain::ShowFFmpegHelp);

    // Must run before the navigation layout below, which places pnExpander.
    CreatePanelStrip();

    navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("pnNavHost"));
    auto* nav = new QHBoxLayout(navigation);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    nav->addWidget(pnExpander);
    // The strip sits left of the panel at its own fixed width, and all extra width goes to the
    // panel.
    nav->addWidget(panel, 1);

    spMain = new QSplitter(Qt::Horizontal);
    spMain->setObjectName(QStringLiteral("spMain"));
    spMain->addWidget(listView);
    spMain->addWidget(navigation);
    // When the window is resized, all the change goes to the list, and the navigation side keeps
    // its width.
    spMain->setStretchFactor(0, 1);
    spMain->setStretchFactor(1, 0);
    // Neither side can be dragged shut; hiding the panel goes only through SetSettingsPanelHidden,
    // which narrows the navigation to the strip.
    spMain->setCollapsible(0, false);
    spMain->setCollapsible(1, false);
    // The same 80 that SetSettingsPanelHidden keeps as the list's share when it sets the splitter
    // sizes.
    listView->setMinimumWidth(80);
    setCentralWidget(spMain);
    // Starts with the panel shown. LoadSettingsFromIni may later hide it from the saved state.
    SetSettingsPanelHidden(false);
}

// Builds the narrow column of auto-raised tool buttons to the left of the settings panel; extra
// height goes to the stretch at the bottom.
void TFormMain::CreatePanelStrip() {
    // The strip: show/hide, expand all, collapse all and one button per panel.
    pnExpander = new QWidget;
    pnExpander->setObjectName(QStringLiteral("pnExpander"));
    auto* strip = new QVBoxLayout(pnExpander);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(1);
    btnExpander = new QToolButton;
    btnExpander->setObjectName(QStringLiteral("btnExpander"));
    btnExpander->setAutoRaise(true);
    // The button is connected to the action rather than given it as default action. That way its
    // own text, arrow and tooltip, set in SetSettingsPanelHidden, are not replaced by the
    // action's.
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
        // Collected so that SetSettingsPanelHidden can hide these buttons together with the panel,
        // leaving only btnExpander.
        panelButtons << b;
        strip->addWidget(b);
    }
    strip->addStretch(1);
    // The same width that the navigation host is clamped to when the panel is hidden, so the
    // hidden state shows exactly this strip.
    pnExpander->setFixedWidth(CollapsedWidth);
}

void TFormMain::CreateMenus() {
    // Fills a menu from a list of action names, where a nullptr stands for a separator.
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!name)
                menu->addSeparator();
            else
                menu->addAction(actions[QLatin1String(name)]);
        }
    };
    // Menu titles are left empty here; SetLang sets them in the current language.
    mnuFile = menuBar()->addMenu(QString());
    add(mnuFile,
        {"actAddFiles", "actAddFolder", nullptr, "actConvert", "actSaveBAT", "actExportJobs",
         nullptr, "actShowOptions", "actStayOnTop", "actMinimizeToTray", nullptr, "actExit"});
    mnuFileList = menuBar()->addMenu(QString());
    add(mnuFileList, {"actRemoveChecked", "actRemoveSelectedRows", "actClearFileList", nullptr,
                      "actCheckAll", "actUncheckAll", "actInvertSelection", "actCheckSelected",
                      "actUncheckSelected", nullptr, "actLoadFileList", "actSaveFileList", nullptr,
                      "actShowHideFileInfo", "actExploreDirectory"});
    mnuColumns = mnuFileList->addMenu(QString());
    mnuColumns->addActions(listView->ColumnActions());
    // Before the menu opens, each column action's check mark is set from whether its column, held
    // in the action's data, is hidden. The blocker keeps setChecked from firing the action and
    // toggling the column again.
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

    // The same file-list actions are attached to the table itself, along with the Columns submenu
    // behind a separator.
    for (const char* name :
         {"actConvert", "actAddFiles", "actAddFolder", "actRemoveChecked", "actRemoveSelectedRows",
          "actClearFileList", "actCheckAll", "actUncheckAll", "actInvertSelection",
          "actCheckSelected", "actUncheckSelected", "actLoadFileList", "actSaveFileList",
          "actShowHideFileInfo", "actExploreDirectory"})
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
    // As in CreateMenus, a nullptr in the list becomes a separator.
    for (const char* name : std::initializer_list<const char*>{
             "actAddFiles", "actAddFolder", "actRemoveChecked", nullptr, "actConvert", nullptr})
        if (name)
            tbMain->addAction(actions[QLatin1String(name)]);
        else
            tbMain->addSeparator();
    // The previews with their "Start from N%" choices.
    for (const char* name : {"actPreview_Filters", "actPreview_Encoding"}) {
        // Each preview gets a menu of ten start points, 0, 10, up to 90 percent, with the percent
        // kept in the item's data for SetLang. In StartPreview, choosing 30 on a 120000 ms file
        // starts at RoundHalfEven(30 * 120000 / 100.0) = 36000 ms. Choosing 0 starts at the
        // beginning but still replaces the time range.
        auto* menu = new QMenu(this);
        const bool encoding = QLatin1String(name) == QLatin1String("actPreview_Encoding");
        for (int p = 0; p <= 90; p += 10) {
            QAction* item = menu->addAction(QString());
            item->setData(p);
            startFromItems << item;
            connect(item, &QAction::triggered, this,
                    [this, encoding, p] { StartPreview(encoding, p); });
        }
        QAction* action = actions[QLatin1String(name)];
        action->setMenu(menu);
        tbMain->addAction(action);
        // widgetForAction finds the button only after addAction. MenuButtonPopup makes a click on
        // the button run the preview, while its arrow opens the start menu.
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
    // The tray menu is built even when no tray exists, so SetLang and the actions work the same
    // either way.
    popTi = new QMenu(this);
    popTi->addAction(actions[QStringLiteral("actShowHideMainWindow")]);
    popTi->addAction(actions[QStringLiteral("actExit")]);
    // Without a system tray, ti is never created here.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    ti = new QSystemTrayIcon(QApplication::windowIcon(), this);
    ti->setContextMenu(popTi);
    ti->setToolTip(AppName);
    connect(ti, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A plain click on the tray icon only brings back a hidden window; while the
                // window is visible, the click does nothing.
                if (reason == QSystemTrayIcon::Trigger && !isVisible())
                    actions[QStringLiteral("actShowHideMainWindow")]->trigger();
            });
}

// Writes every caption from the current language strings, and can run again after a language
// change. The menus, tool bar, panels and option tables must already exist.
void TFormMain::SetLang() {
    const TMainModuleStrings& t = AppStrings().Main;
    btnStopAdding->setText(t.btnStopAdding);
    // The caption comes from each item's data, so the item holding 30 reads as the
    // StartFrom_Percent text with "30%".
    for (QAction* item : std::as_const(startFromItems))
        item->setText(
            FormatAppString(t.StartFrom_Percent, QString::number(item->data().toInt()) + u'%'));
    const QMap<QString, QString> captions = {
        {QStringLiteral("actConvert"), t.actConvert},
        {QStringLiteral("actAddFiles"), t.actAddFiles},
        {QStringLiteral("actAddFolder"), t.actAddFolder},
        {QStringLiteral("actSaveBAT"), t.actSaveBAT},
        {QStringLiteral("actExportJobs"), t.actExportJobs},
        {QStringLiteral("actShowOptions"), t.actShowOptions},
        {QStringLiteral("actStayOnTop"), t.actStayOnTop},
        {QStringLiteral("actMinimizeToTray"), t.actMinimizeToTray},
        {QStringLiteral("actExit"), t.actExit},
        {QStringLiteral("actRemoveChecked"), t.actRemoveChecked},
        {QStringLiteral("actRemoveSelectedRows"), t.actRemoveSelectedRows},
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
    // Each action's tooltip is its full caption; the tool bar's short texts are set below.
    for (auto it = captions.begin(); it != captions.end(); ++it) {
        actions[it.key()]->setText(it.value());
        actions[it.key()]->setToolTip(it.value());
    }
    // The action's text follows the panel state: "<<" when the panel is hidden, ">>>" when it is
    // shown.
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
        {QStringLiteral("actPreview_Filters"), t.btnPreviewFilters},
        {QStringLiteral("actPreview_Encoding"), t.btnPreviewEncoding},
        {QStringLiteral("actGoToHomePage"), QString()},
        {QStringLiteral("actStayOnTop"), QString()}};
    // An empty short caption makes that tool bar button show its icon only, instead of an icon
    // above an empty label.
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
    // The option tables are rebuilt from AppParams.ResolutionTxt for the new language.
    // KeepAddedEntries runs between the old and the new tables before the old ones are replaced
    // and handed to the panel.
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

// Applies the hidden or shown state to the panel, the strip's buttons and the splitter. Take a
// splitter 1000 wide whose panel needs 350: shown, the sizes are {618, 382}; hidden, they are
// {976, 24}.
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
    // When shown, the panel gets PanelWidth, or its content's minimum width when that is larger.
    const int navWidth =
        hidden ? CollapsedWidth : std::max(PanelWidth, navigation->minimumSizeHint().width());
    // Hidden, the minimum and maximum are both 24, so nothing can widen the strip; shown, there is
    // no upper limit.
    navigation->setMaximumWidth(hidden ? CollapsedWidth : QWIDGETSIZE_MAX);
    // Before the splitter is laid out, its width is still tiny, so the window's width stands in
    // for it.
    const int total = spMain->width() > 100 ? spMain->width() : width();
    spMain->setSizes({std::max(80, total - navWidth), navWidth});
    // The splitter's handle is disabled while hidden so it cannot be dragged; handle 1 exists
    // because the splitter holds two widgets.
    if (spMain->handle(1)) spMain->handle(1)->setEnabled(!hidden);
}

// Shows the settings panel if it was hidden, then expands only the panel at index and collapses
// the others. An index outside the list collapses them all.
void TFormMain::ShowOnlyPanel(int index) {
    if (bSettingsPanelHidden) SetSettingsPanelHidden(false);
    const QList<TCollapsiblePanel*> panels = panel->Panels();
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->SetExpanded(i == index);
}
