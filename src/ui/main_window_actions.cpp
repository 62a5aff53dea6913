// The main window's commands: their names, shortcuts and icons, and what each does.
#include "ui/main_window.h"

#include "core/format_utils.h"
#include "core/item_list_file.h"
#include "filelist/file_columns.h"
#include "filelist/list_file.h"
#include "lang/app_strings.h"
#include "lang/language_list.h"
#include "platform/file_manager.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "profiles/profile_file.h"
#include "reports/tools_info.h"
#include "ui/about_window.h"
#include "ui/collapsible_panel.h"
#include "ui/error_log_window.h"
#include "ui/file_info_window.h"
#include "ui/file_list_view.h"
#include "ui/list_editor_window.h"
#include "ui/options_window.h"
#include "ui/progress_window.h"
#include "ui/settings_panel.h"
#include "ui/text_window.h"
#include "ui/update_window.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QUrl>

// Called once after the actions are created and again by EnableAll, which first turns every action
// on. So these two states are reapplied each time the batch lock is lifted.
void TFormMain::DisableLaterActions() {
    // Escape closes the program only when the settings file asks for it.
    actions[QStringLiteral("actEsc")]->setEnabled(escExit);
    // Without a tray a hidden window could not be brought back: the command is not offered.
    actions[QStringLiteral("actMinimizeToTray")]->setVisible(ti != nullptr);
}

// Creates an action owned by the window and records it in actions under its object name, which is
// the key that On and DisableAll use to find it. It is added to the window so its shortcut fires
// while the window is active. An empty shortcut leaves the action without one, and a negative icon
// number leaves it without an icon. For example, actRemoveSelectedRows passes -1.
QAction* TFormMain::NewAction(const QString& name, const QString& shortcut, int icon) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    if (icon >= 0) action->setIcon(LazyStandardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    actions.insert(name, action);
    addAction(action);
    return action;
}

// Counts the matching rows first, so when none match nothing happens: no question is asked and
// nothing is refreshed. The question comes only when the pick covers every row and there is more
// than one. With 10 rows all checked it asks about removing 10. With 9 of 10 checked, or a list of
// one row, rows go without asking.
void TFormMain::RemoveRowsAsked(const std::function<bool(const TFileRow&)>& pick) {
    const auto count = std::ranges::count_if(fileList.Rows, pick);
    if (count == 0) return;
    // Emptying a list of many files is asked first: after Add folder every row is checked.
    if (count == fileList.RowCount() && count > 1 &&
        QMessageBox::question(this, AppName,
                              FormatAppString(AppStrings().Main.RemoveAllRows,
                                              QString::number(count))) != QMessageBox::Yes)
        return;
    // InitControls follows the removal so that commands depending on the row count catch up with
    // the shorter list.
    listView->RemoveRows(pick);
    InitControls();
}

// Looks up the action by the name NewAction gave it, so it may only be called once that action
// exists. The window is the connection's context, so the slot is never called after the window is
// destroyed.
template <typename Slot> void TFormMain::On(const char* action, Slot&& slot) {
    connect(actions[QLatin1String(action)], &QAction::triggered, this, std::forward<Slot>(slot));
}

// All actions are created before any is connected, because On finds them by name in actions. Each
// action gets its shortcut and standard icon here; the texts are not set in this method.
void TFormMain::CreateActions() {
    NewAction(QStringLiteral("actConvert"), QStringLiteral("Ctrl+E"), QStyle::SP_MediaPlay);
    NewAction(QStringLiteral("actAddFiles"), QStringLiteral("Ctrl+O"), QStyle::SP_FileIcon);
    NewAction(QStringLiteral("actAddFolder"), QStringLiteral("Ctrl+F"), QStyle::SP_DirIcon);
    NewAction(QStringLiteral("actSaveBAT"), QString(), QStyle::SP_DialogSaveButton);
    NewAction(QStringLiteral("actExportJobs"), QString(), QStyle::SP_DriveNetIcon);
    NewAction(QStringLiteral("actShowOptions"), QStringLiteral("F12"),
              QStyle::SP_FileDialogDetailedView);
    NewAction(QStringLiteral("actStayOnTop"), QString(), QStyle::SP_TitleBarMaxButton)
        ->setCheckable(true);
    NewAction(QStringLiteral("actMinimizeToTray"), QStringLiteral("Ctrl+Shift+M"),
              QStyle::SP_TitleBarMinButton);
    NewAction(QStringLiteral("actExit"), QString(), QStyle::SP_DialogCloseButton);
    NewAction(QStringLiteral("actRemoveChecked"), QString(), QStyle::SP_TrashIcon);
    // Delete acts on the list's selection only while the list has the focus.
    QAction* removeSelected =
        NewAction(QStringLiteral("actRemoveSelectedRows"), QStringLiteral("Del"), -1);
    // The shortcut answers only inside a widget that carries the action, or that widget's
    // children.
    removeSelected->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // NewAction had already added the action to the window. Taking it off again keeps the window
    // as a whole from answering Del, while the action stays in actions for On to connect.
    removeAction(removeSelected);
    NewAction(QStringLiteral("actClearFileList"), QString(), QStyle::SP_DialogResetButton);
    NewAction(QStringLiteral("actCheckAll"), QStringLiteral("Ctrl+A"),
              QStyle::SP_DialogApplyButton);
    NewAction(QStringLiteral("actUncheckAll"), QString(), QStyle::SP_DialogCancelButton);
    NewAction(QStringLiteral("actInvertSelection"), QStringLiteral("Ctrl+I"),
              QStyle::SP_BrowserReload);
    NewAction(QStringLiteral("actCheckSelected"), QString(), QStyle::SP_DialogYesButton);
    NewAction(QStringLiteral("actUncheckSelected"), QString(), QStyle::SP_DialogNoButton);
    NewAction(QStringLiteral("actLoadFileList"), QStringLiteral("Ctrl+Shift+O"),
              QStyle::SP_DialogOpenButton);
    NewAction(QStringLiteral("actSaveFileList"), QStringLiteral("Ctrl+Shift+S"),
              QStyle::SP_DialogSaveButton);
    NewAction(QStringLiteral("actShowHideFileInfo"), QStringLiteral("F10"),
              QStyle::SP_FileDialogInfoView);
    NewAction(QStringLiteral("actExploreDirectory"), QString(), QStyle::SP_DirOpenIcon);
    NewAction(QStringLiteral("actShowProgressWindow"), QStringLiteral("F8"),
              QStyle::SP_ComputerIcon);
    NewAction(QStringLiteral("actShowSummary"), QString(), QStyle::SP_FileDialogDetailedView);
    NewAction(QStringLiteral("actLoadProfile"), QStringLiteral("Ctrl+P"),
              QStyle::SP_DialogOpenButton);
    NewAction(QStringLiteral("actSaveProfile"), QStringLiteral("Ctrl+S"),
              QStyle::SP_DialogSaveButton);
    NewAction(QStringLiteral("actSetDefaultEncoderSettings"), QString(),
              QStyle::SP_DialogResetButton);
    NewAction(QStringLiteral("actLoadSelectedProfile"), QString(), QStyle::SP_ArrowLeft);
    NewAction(QStringLiteral("actPreview_Filters"), QStringLiteral("F5"),
              QStyle::SP_MediaSeekForward);
    NewAction(QStringLiteral("actPreview_Encoding"), QStringLiteral("F6"),
              QStyle::SP_MediaSkipForward);
    NewAction(QStringLiteral("actShowCmdLine"), QStringLiteral("F2"),
              QStyle::SP_FileDialogContentsView);
    NewAction(QStringLiteral("actShowHideFormErrors"), QStringLiteral("F11"),
              QStyle::SP_MessageBoxWarning);
    NewAction(QStringLiteral("actToolsInfo"), QStringLiteral("Ctrl+Shift+I"),
              QStyle::SP_MessageBoxInformation);
    NewAction(QStringLiteral("actHelp"), QStringLiteral("F1"), QStyle::SP_DialogHelpButton);
    // Shown only once there is a home page to go to.
    NewAction(QStringLiteral("actGoToHomePage"), QString(), QStyle::SP_DriveNetIcon)
        ->setVisible(!AppHomePage.isEmpty());
    NewAction(QStringLiteral("actCheckUpdate"), QStringLiteral("Ctrl+Shift+U"),
              QStyle::SP_BrowserReload);
    NewAction(QStringLiteral("actAbout"), QStringLiteral("Ctrl+Shift+F1"),
              QStyle::SP_MessageBoxQuestion);
    NewAction(QStringLiteral("actBrowseOutDir"), QString(), QStyle::SP_DirOpenIcon);
    NewAction(QStringLiteral("actExploreOutDir"), QString(), QStyle::SP_DirLinkIcon);
    NewAction(QStringLiteral("actEditOutputDirList"), QString(), QStyle::SP_FileDialogListView);
    NewAction(QStringLiteral("actShowHideSettingsPanel"), QStringLiteral("Ctrl+Shift+P"),
              QStyle::SP_ArrowRight);
    NewAction(QStringLiteral("actPanelsExpand"), QString(), QStyle::SP_ArrowDown);
    NewAction(QStringLiteral("actPanelsCollapse"), QString(), QStyle::SP_ArrowUp);
    // The order here matters. Entry i goes with pixmaps[i], gets shortcut Ctrl+Shift+(i+1), and
    // matches panelActions[i] in ConnectSettingsActions, whose index is passed to ShowOnlyPanel.
    // So actPanels_ShowVideo, at index 2, gets Ctrl+Shift+3 and shows panel 2.
    const char* panelIcons[] = {"actPanels_ShowOutput", "actPanels_ShowProfile",
                                "actPanels_ShowVideo", "actPanels_ShowAudio",
                                "actPanels_ShowAdditional"};
    const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_DriveHDIcon, QStyle::SP_FileDialogListView,
                                              QStyle::SP_MediaPlay, QStyle::SP_MediaVolume,
                                              QStyle::SP_FileDialogDetailedView};
    // The bound of 5 must stay equal to the length of both arrays above.
    for (int i = 0; i < 5; ++i)
        NewAction(QLatin1String(panelIcons[i]), QStringLiteral("Ctrl+Shift+%1").arg(i + 1),
                  pixmaps[i]);
    NewAction(QStringLiteral("actShowHideMainWindow"), QString(), QStyle::SP_TitleBarNormalButton);
    NewAction(QStringLiteral("actEsc"), QStringLiteral("Escape"));

    // Runs only now that actEsc and actMinimizeToTray exist, since it looks both up by name.
    DisableLaterActions();
    ConnectFileActions();
    ConnectSettingsActions();
    ConnectWindowActions();
}

void TFormMain::ConnectFileActions() {
    On("actConvert", [this] { OnConvert(false); });
    On("actExportJobs", [this] { ExportJobsForMachines(); });
    // Writes the batch as a script through OnConvert's export mode instead of converting. A
    // cancelled dialog returns an empty name, and then nothing runs.
    On("actSaveBAT", [this] {
        const QString file = AskSaveFileName(
            this, AppParams.LastDir, AppStrings().Main.dlgSaveBAT_Filter, QStringLiteral("sh"));
        if (!file.isEmpty()) OnConvert(true, file);
    });
    On("actAddFiles", [this] {
        // With AcceptAllMediaFiles set, every known extension is listed in lower case. For
        // example, MKV and MP4 give " (*.mkv *.mp4)". Otherwise the filter offers only mkv, in
        // both cases.
        const QString filter =
            AppParams.AcceptAllMediaFiles
                ? AppStrings().Main.dlgOpen_Filter1 + QStringLiteral(" (*.") +
                      MediaExtensions().join(QStringLiteral(" *.")).toLower() + u')'
                : AppStrings().Main.dlgOpen_Filter1 + QStringLiteral(" (*.mkv *.MKV)");
        const QStringList files = AskFileNames(
            this, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, AppParams.LastDir, filter);
        if (!files.isEmpty()) {
            // The next dialog opens in the folder of the first file picked.
            AppParams.LastDir = QFileInfo(files.first()).absolutePath();
            AddFiles(files);
        }
    });
    On("actAddFolder", [this] {
        // AskFolder returns an empty name when cancelled, and LastDir is then left as it was.
        const QString dir = AskFolder(this, AppParams.LastDir);
        if (dir.isEmpty()) return;
        AppParams.LastDir = dir;
        AddFolder(dir);
    });
    // The list commands keep the selection and the current row of what stays.
    On("actRemoveChecked", [this] { RemoveRowsAsked([](const TFileRow& r) { return r.Active; }); });
    On("actRemoveSelectedRows", [this] {
        QSet<int> selected; // by number: the rows move while they go
        for (int i = 0; i < fileList.RowCount(); ++i)
            if (listView->IsRowSelected(i)) selected.insert(fileList.Rows[i].No);
        if (!selected.isEmpty())
            RemoveRowsAsked([selected](const TFileRow& r) { return selected.contains(r.No); });
    });
    // Unlike the remove commands, clearing asks nothing.
    On("actClearFileList", [this] {
        fileList.Clear();
        RefreshList();
    });
    // Sets every row to decide(index, current state), then redraws the cells and updates the
    // commands. For example, invert turns a checked row unchecked. The check-all, uncheck-all and
    // invert commands below share this helper and differ only in their decide function.
    const auto setChecks = [this](auto&& decide) {
        for (int i = 0; i < fileList.RowCount(); ++i)
            fileList.Rows[i].Active = decide(i, fileList.Rows[i].Active);
        listView->CellsChanged();
        InitControls();
    };
    On("actCheckAll", [setChecks] { setChecks([](int, bool) { return true; }); });
    On("actUncheckAll", [setChecks] { setChecks([](int, bool) { return false; }); });
    On("actInvertSelection", [setChecks] { setChecks([](int, bool on) { return !on; }); });
    On("actCheckSelected", [this, setChecks] {
        // Selected rows are checked; unselected rows keep whatever state they had.
        setChecks([this](int i, bool on) { return listView->IsRowSelected(i) ? true : on; });
    });
    On("actUncheckSelected", [this, setChecks] {
        // Selected rows are unchecked; the others keep their state.
        setChecks([this](int i, bool on) { return listView->IsRowSelected(i) ? false : on; });
    });
    On("actLoadFileList", [this] {
        const QString file =
            AskOpenFileName(this, AppParams.LastDir, AppStrings().Main.dlgOpenFileList_Filter,
                            QStringLiteral("lst"));
        if (file.isEmpty()) return;
        AppParams.LastDir = QFileInfo(file).absolutePath(); // the list's folder holds its files too
        AddListFile(file);
    });
    // LastDir moves to the chosen folder before saving, so it changes even when the save fails. A
    // failure arrives as a TSystemError and is shown as a warning instead of propagating out of
    // the slot.
    On("actSaveFileList", [this] {
        const QString file =
            AskSaveFileName(this, AppParams.LastDir, AppStrings().Main.dlgSaveFileList_Filter,
                            QStringLiteral("lst"));
        if (file.isEmpty()) return;
        AppParams.LastDir = QFileInfo(file).absolutePath();
        try {
            SaveFileList(file, fileList);
        } catch (const TSystemError& e) {
            ShowWarningBox(e.Message(), AppName, this);
        }
    });
    On("actExploreDirectory", [this] {
        // With no current row, or an index outside the list, the command does nothing.
        const int row = listView->CurrentRow();
        if (!fileList.IsValidRowIndex(row)) return;
        const QString dir = fileList.Rows[row].Directory;
        if (!DirectoryExists(dir)) {
            ShowWarningBox(FormatAppString(AppStrings().Main.FolderMissing, dir), AppName, this);
            return;
        }
        // The file selected where the desktop's file manager can do it, else its folder.
        const QString file = fileList.GetNgFullFileName(row);
        // The folder is opened when the file itself is gone or ShowInFileManager returns false.
        if (!FileExists(file) || !ShowInFileManager(file))
            QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
    });
}

void TFormMain::ConnectSettingsActions() {
    // Opens the dialog in the profiles folder. LastDir is neither read nor changed by the profile
    // commands.
    On("actLoadProfile", [this] {
        const QString file =
            AskOpenFileName(this, AppParams.ProfilesDir, AppStrings().Main.dlgOpenProfile_Filter,
                            QStringLiteral("ini"));
        if (!file.isEmpty()) LoadProfileFile(file);
    });
    On("actSaveProfile", [this] {
        const QString file =
            AskSaveFileName(this, AppParams.ProfilesDir, AppStrings().Main.dlgSaveProfile_Filter,
                            QStringLiteral("ini"));
        if (file.isEmpty()) return;
        // A failed save returns before the profile list is touched.
        try {
            SaveProfile(file, EncoderSettings(), tables, QStringLiteral("user"),
                        QString::number(panel->cbProfileNew->count() - 1000));
        } catch (const TSystemError& e) {
            ShowWarningBox(e.Message(), AppName, this);
            return;
        }
        // The comparison follows FileNameCase. A profile saved anywhere else leaves the combo box
        // as it was.
        if (QFileInfo(file).absolutePath().compare(AppParams.ProfilesDir, FileNameCase) == 0) {
            // Rereads the profiles so the one just saved is among them. Combo entry k+2
            // corresponds to profiles[k], so profiles[3] becomes entry 5. Names are compared
            // without regard to case, and the loop does not stop at a hit, so with several matches
            // the last one is selected.
            GetProfiles();
            for (std::size_t k = 0; k < profiles.size(); ++k)
                if (profiles[k].ShortFileName.compare(QFileInfo(file).fileName(),
                                                      Qt::CaseInsensitive) == 0)
                    panel->cbProfileNew->setCurrentIndex(static_cast<int>(k) + 2);
        }
    });
    On("actSetDefaultEncoderSettings", [this] {
        // Works on a copy of the current settings, which SetDefaultParams adjusts before the panel
        // takes it.
        TEncoderSettings s = EncoderSettings();
        SetDefaultParams(s);
        panel->SetSettings(s);
        panel->cbProfileNew->setCurrentIndex(1);
        InitControls();
    });
    On("actLoadSelectedProfile",
       [this] { ApplyProfileEntry(panel->cbProfileNew->currentIndex()); });
    // The output folder and the panels.
    On("actEditOutputDirList", [this] {
        QVector<TListFileRec>& list = AppParams.ArrListOutputDirectories;
        // The list is deduplicated before the editor sees it and again after. Names differing only
        // in case count as one where FileNameCase is case-insensitive. The first pass changes the
        // stored list even if the dialog is then cancelled.
        RemoveDuplicateItems(list, FileNameCase == Qt::CaseInsensitive);
        listEditor->LoadGridData(list, EncoderSettings().OutDir);
        listEditor->SetLang();
        if (listEditor->exec() != QDialog::Accepted) return;
        list = listEditor->SaveGridData();
        RemoveDuplicateItems(list, FileNameCase == Qt::CaseInsensitive);
        // The panel gets only what ActiveValues returns from the edited list.
        panel->SetOutputDirectories(ActiveValues(list));
        InitControls();
    });
    On("actBrowseOutDir", [this] {
        const QString current = EncoderSettings().OutDir;
        // The dialog starts in the current output folder, or in the program's folder when that
        // folder does not exist.
        const QString dir = AskFolder(this, DirectoryExists(current) ? current : GetAppDir());
        if (dir.isEmpty()) return;
        // Only OutDir changes; every other setting is passed back as the panel already holds it.
        TEncoderSettings s = EncoderSettings();
        s.OutDir = dir;
        panel->SetSettings(s);
    });
    On("actExploreOutDir", [this] {
        const QString current = EncoderSettings().OutDir;
        // Uses the same fallback as browsing: the program's folder stands in for an output folder
        // that does not exist.
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(DirectoryExists(current) ? current : GetAppDir()));
    });
    On("actShowHideSettingsPanel", [this] { SetSettingsPanelHidden(!bSettingsPanelHidden); });
    On("actPanelsExpand", [this] {
        for (TCollapsiblePanel* p : panel->Panels())
            p->SetExpanded(true);
    });
    On("actPanelsCollapse", [this] {
        for (TCollapsiblePanel* p : panel->Panels())
            p->SetExpanded(false);
    });
    const char* panelActions[] = {"actPanels_ShowOutput", "actPanels_ShowProfile",
                                  "actPanels_ShowVideo", "actPanels_ShowAudio",
                                  "actPanels_ShowAdditional"};
    // The index is captured by value, so each action keeps its own panel number.
    for (int i = 0; i < 5; ++i)
        On(panelActions[i], [this, i] { ShowOnlyPanel(i); });
}

void TFormMain::ConnectWindowActions() {
    On("actShowProgressWindow", [this] { progressWindow->show(); });
    On("actShowSummary", [this] { ShowSummary(); });
    On("actToolsInfo", [this] {
        // The tools are asked for their versions on a worker; the window waits with them.
        const QString caption = AppStrings().ToolsInfo.Caption;
        toolsInfoWindow->ShowText(caption, AppStrings().Main.PleaseWait);
        // The worker may finish after either window is gone. The QPointers become null then and
        // are checked before use.
        QPointer<TFormText> window(toolsInfoWindow.Get());
        QPointer<TFormMain> self(this);
        // The init-capture copies AppParams, so the worker reads its own copy while the interface
        // stays free to change the original.
        QThreadPool::globalInstance()->start([window, self, caption, params = AppParams]() mutable {
            QString text, error;
            try {
                text = ToolsInfoText(params, 18);
            } catch (const TSystemError& e) {
                error = e.Message();
            }
            // Queued onto the application object, the lambda runs in the main thread, where
            // widgets may be touched. On an error the waiting window is hidden and a warning
            // shown; otherwise the version text replaces the wait message.
            QMetaObject::invokeMethod(
                qApp,
                [window, self, caption, text, error] {
                    if (!error.isEmpty()) {
                        if (window) window->hide();
                        if (self) ShowWarningBox(error, AppName, self);
                    } else if (window) {
                        window->ShowText(caption, text);
                    }
                },
                Qt::QueuedConnection);
        });
    });
    On("actAbout", [this] { aboutWindow->show(); });
    // Shows or hides the options window, depending on whether it is visible now.
    On("actShowOptions", [this] { optionsWindow->setVisible(!optionsWindow.IsVisible()); });
    On("actPreview_Filters", [this] { StartPreview(false); });
    On("actPreview_Encoding", [this] { StartPreview(true); });
    On("actShowCmdLine", [this] {
        if (cmdLineWindow.IsVisible()) {
            cmdLineWindow->hide();
        } else {
            // Shown at once; the text follows from a worker.
            cmdLineWindow->ShowText(AppStrings().Main.CommandLineInfo, QString());
            RefreshCmdLine();
        }
    });
    On("actShowHideFileInfo", [this] {
        // The same command both hides and shows the window.
        if (fileInfoWindow.IsVisible()) {
            fileInfoWindow->hide();
            return;
        }
        // Nothing is shown while the FFmpeg program is missing.
        if (!FileExists(GetFFmpegExe(AppParams))) {
            ShowFFmpegNotFound(this);
            return;
        }
        // With no current row (-1), the first row is used. With an empty list no file is loaded,
        // and the window is only shown.
        const int row = std::max(0, listView->CurrentRow());
        if (fileList.IsValidRowIndex(row))
            fileInfoWindow->ShowFile(fileList.GetNgFullFileName(row),
                                     RowQualityText(fileList.Rows[row]));
        fileInfoWindow->show();
    });
    On("actShowHideFormErrors", [this] { errorsWindow->setVisible(!errorsWindow.IsVisible()); });
    On("actGoToHomePage", [] { QDesktopServices::openUrl(QUrl(AppHomePage)); });
    On("actHelp", [this] {
        // The manual in the language of the texts, where it has been translated.
        const QString manual =
            HelpManualFile(AppParams.HelpDir, UsedLanguageFile(AppParams.LanguageIni));
        // An empty result is reported with the expected path under HelpDir. A manual the desktop
        // fails to open gets its own message.
        if (manual.isEmpty())
            ReportProblem(FormatAppString(AppStrings().Main.ManualMissing,
                                          AppParams.HelpDir + QStringLiteral("/manual.html")));
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
            ReportProblem(FormatAppString(AppStrings().Main.ManualNotOpened, manual));
    });
    // Only when asked: nothing is sent on its own.
    On("actCheckUpdate", [this] { updateWindow->Open(AppParams.UpdateURL, !AppParams.Portable); });
    // The slot receives the checked state the checkable action has just taken on.
    On("actStayOnTop", [this](bool checked) { SetStayOnTop(checked); });
    On("actMinimizeToTray", [this] {
        // The window is hidden even when ti is null. That case does not arise through the menu,
        // since DisableLaterActions hides the action then.
        if (ti) ti->show();
        SetMainWindowShown(false);
    });
    // Toggles the window by its current visibility.
    On("actShowHideMainWindow", [this] { SetMainWindowShown(!isVisible()); });
    On("actExit", [this] { close(); });
    On("actEsc", [this] {
        // Escape never closes the window during a batch.
        if (!IsConverting()) close();
    });
}
