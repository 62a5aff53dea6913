#pragma once

// The program's main window: menus, tool bar, the file list and the settings
// panel; start-up and closing in their fixed order; the settings file, the
// last-run profile, the profile selector and the command line.

#include "core/app_params.h"
#include "core/app_types.h"
#include "core/encoder_settings.h"
#include "encode/option_tables.h"
#include "filelist/file_list.h"
#include "profiles/profile_list.h"
#include "reports/batch_summary.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTableView;
class TFileListView;
class QToolBar;
struct TConversionJob;
class QToolButton;
class TConversionController;
class TFileAdder;
class TFormErrors;
class TFormSummary;
class TFormFileInfo;
class TFormText;
class TPreviewRunner;
class TFormOptions;
class TFormAbout;
class TFormListFileEdit;
class TFormProgress;
class TFormCheckUpdate;
class TSettingsPanel;
class TVisualStyles;

// A window made when it is first used, so that the main window shows sooner.
template <typename T> class TLazyWindow {
  public:
    // adopt() is given each window as it is made.
    void SetFactory(std::function<T*()> factory, std::function<void(QWidget*)> adopt = {}) {
        make = std::move(factory);
        made = std::move(adopt);
    }
    T* Get() {
        if (!window) {
            window = make();
            if (made) made(window);
        }
        return window;
    }
    T* operator->() { return Get(); }
    // Null while the window was never needed.
    T* IfMade() const { return window; }
    bool IsVisible() const { return window && window->isVisible(); }

  private:
    std::function<T*()> make;
    std::function<void(QWidget*)> made;
    T* window = nullptr;
};

struct TMainWindowOptions {
    // Where the program's files live; the executable's folder when not given.
    std::optional<TAppLocation> Location;
    QStringList Arguments; // the command line without the program
};

class TFormMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TFormMain(const TMainWindowOptions& options = {}, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Runs the command line's automatic conversion; call once the window shows.
    void StartAutoConvert();

    QAction* Action(const QString& name) const { return actions.value(name); }
    TSettingsPanel* SettingsPanel() const { return panel; }
    TEncoderSettings EncoderSettings() const;
    const TFileList& FileList() const { return fileList; }
    TFileListView* ListView() const { return listView; }
    TFormProgress* ProgressWindow();
    TFormErrors* ErrorsWindow();
    TFormSummary* SummaryWindow();
    // The summary of the last batch that ran ffmpeg.
    void ShowSummary();
    TFormFileInfo* FileInfoWindow();
    TFormText* CmdLineWindow();
    // Fills the command window for the current row (or none).
    void RefreshCmdLine();
    // Plays the current row with the settings: through the filters only, or
    // encoded. percent (0-90) starts that far into the file; -1 uses the time range.
    void StartPreview(bool encoding, int percent = -1);
    TPreviewRunner* Preview() const { return preview; }
    TFormOptions* OptionsWindow();
    TFormListFileEdit* ListEditor();
    TFormText* ToolsInfoWindow();
    TFormText* FFmpegHelpWindow();
    TFormCheckUpdate* UpdateWindow();
    // The INFO button of the extra parameters: ffmpeg's own long help.
    void ShowFFmpegHelp();
    // The string table's texts into every window, after a language change.
    void ApplyLanguage();
    // Switches the look (a name of the style list) for every window, at start and
    // from Options; a name not in the list changes only the colours.
    void ApplyStyle(const QString& name);
    TVisualStyles& VisualStyles();
    // The colours of the current style for what the style does not paint.
    void SetStyleColors();
    // Hides the main window with the other open windows, or shows them all again
    // (and the progress window while a conversion runs).
    void SetMainWindowShown(bool shown);
    void SetStayOnTop(bool onTop);
    void AbortConversion();
    bool IsConverting() const;
    // What the program exits with after a command-line conversion: the same as corvane-cli.
    int ExitStatus() const { return exitStatus; }
    // A quit signal: closes as Exit does, after aborting a conversion that runs.
    void QuitBySignal();
    // Standard error and, unless the run is silent, a message box (modal or not).
    void ReportProblem(const QString& text, bool modal = false);
    bool IsFirstRun() const { return firstRun; }
    bool SettingsPanelHidden() const { return bSettingsPanelHidden; }

    // The profile selector's entries (0: last session, 1: defaults, then profiles).
    void GetProfiles();
    void ApplyProfileEntry(int entry);

    // Adds files as checked rows; the analysis runs on a worker thread and the
    // rows appear in the order given.
    void AddFiles(const QStringList& files);
    // True while files given to AddFiles are still being analysed.
    bool IsAdding() const;
    // Adds the media files found below the folder, 20 levels deep; the search
    // runs on a worker.
    void AddFolder(const QString& dir);
    // Adds the files a list file names, saying when it cannot be read or names
    // files that are gone.
    void AddListFile(const QString& lstFile);
    // Ends a running add: the folder search and the analysis.
    void StopAdding();
    // Writes the job as a script instead of converting.
    void ExportScript(const QString& file) { OnConvert(true, file); }

    // Files, folders and list files dropped on the window, sorted by name.
    void DropNames(QStringList names);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Where a box must stand to be seen: the progress window while it shows, else this.
    QWidget* FrontWindow();
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    class TCommandLine;

    void CreateActions();
    // What each command does, by group.
    template <typename Slot> void On(const char* action, Slot&& slot);
    void ConnectFileActions();
    void ConnectSettingsActions();
    void ConnectWindowActions();
    void DisableLaterActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateCentralArea();
    void CreatePanelStrip();
    void CreateTray();
    void CreateAddingPanel();
    // The job as the window would run it now.
    TConversionJob CurrentJob() const;
    void ExportJobsForMachines();
    void CreateWindows();
    void ConnectConversion();
    void NoteUnreadableFiles();
    void SetLang();
    void InitControls();
    void LoadSettingsFromIni();
    void SaveSettingsToIni();
    void LoadProfileFile(const QString& file);
    void SetSettingsPanelHidden(bool hidden);
    void ShowOnlyPanel(int index);
    void RefreshList();
    // Removes the rows picked; asks first when that would empty a list of several.
    void RemoveRowsAsked(const std::function<bool(const TFileRow&)>& pick);
    void DisableAll();
    void EnableAll();
    void OnConvert(bool exportMode, const QString& exportFile = QString());
    void OnBatchFinished(const struct TBatchResult& result);
    // A command-line run that asked for no messages at all.
    bool SilentRun() const;
    void FinishAdding(std::vector<TFileRow> rows);
    // The files of an add that join the list; said when some are not regular files.
    QStringList AcceptFiles(const QStringList& files);
    void ShowAddProgress(int done, int total, bool searching);
    void OnAddsFinished();
    // Refills the audio-track list with the streams of the row's file.
    void UpdateCbAudioTrackNo(int row);
    void LookUpEncoders();

    QMap<QString, QAction*> actions;
    QList<QAction*> startFromItems; // "Start from N%" of the two previews
    QAction* NewAction(const QString& name, const QString& shortcut = QString(), int icon = -1);

    TSettingsPanel* panel = nullptr;
    QWidget* navigation = nullptr; // the strip and the panel
    QWidget* pnExpander = nullptr;
    QList<QToolButton*> panelButtons;
    QToolButton* btnExpander = nullptr;
    QSplitter* spMain = nullptr;
    TFileListView* listView = nullptr;
    QTableView* ng = nullptr;
    QToolBar* tbMain = nullptr;
    QMenu *mnuFile = nullptr, *mnuFileList = nullptr, *mnuEncoder = nullptr, *mnuHelp = nullptr,
          *mnuColumns = nullptr, *popTi = nullptr;
    QSystemTrayIcon* ti = nullptr;
    TConversionController* conversion = nullptr;
    TLazyWindow<TFormProgress> progressWindow;
    TLazyWindow<TFormErrors> errorsWindow;
    TLazyWindow<TFormFileInfo> fileInfoWindow;
    TLazyWindow<TFormText> cmdLineWindow;
    TPreviewRunner* preview = nullptr;
    TLazyWindow<TFormOptions> optionsWindow;
    TLazyWindow<TFormAbout> aboutWindow;
    TLazyWindow<TFormListFileEdit> listEditor;
    TLazyWindow<TFormText> toolsInfoWindow;
    TLazyWindow<TFormText> ffmpegHelpWindow;
    TLazyWindow<TFormCheckUpdate> updateWindow;
    TLazyWindow<TFormSummary> summaryWindow;
    std::vector<TRowSummary> lastSummary;

    TEncoderOptionTables tables;
    TFileList fileList;
    std::vector<TProfileInfo> profiles;
    QStringList arguments;
    bool firstRun = true;
    bool bStayOnTop = false;
    bool bSettingsPanelHidden = false;
    bool bClosing = false;
    bool autoConvertDone = false;
    int exitStatus = 0;
    bool quitBySignal = false;
    bool escExit = false; // the settings file's EscExit
    // The settings, folder list and last-session profile files that were there
    // but could not be read: never written over at exit.
    QStringList unreadFiles;
    int filesAtOnce = 1;                         // of the batch running now
    std::unique_ptr<TVisualStyles> visualStyles; // made with the first style switch
    QList<QPointer<QWidget>> hiddenWithMain;     // shown again with the main window
    QList<QWidget*> MadeWindows() const;         // the secondary windows made so far

    TFileAdder* adder = nullptr;
    QWidget* pnAdding = nullptr;
    // After a batch: what happened, with a link to the output folder.
    QLabel* lblBatchResult = nullptr;
    QString lastOutputDir;
    int batchConverted = 0, batchFailed = 0;
    QLabel* lblAdding = nullptr;
    QProgressBar* pbAdding = nullptr;
    QPushButton* btnStopAdding = nullptr;
    bool refreshPending = false;
    int audioTrackTicket = 0;
    int cmdLineTicket = 0; // the latest command line asked for
    int previewTicket = 0; // the latest preview asked for
};
