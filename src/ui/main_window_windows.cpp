// The main window's other windows: made when first needed, following its
// language, style and stay-on-top choice, shown and hidden with it.
#include "ui/main_window.h"

#include "lang/app_strings.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"
#include "process/console_runner.h"
#include "ui/about_window.h"
#include "ui/collapsible_panel.h"
#include "ui/error_log_window.h"
#include "ui/file_info_window.h"
#include "ui/file_list_view.h"
#include "ui/list_editor_window.h"
#include "ui/options_window.h"
#include "ui/progress_window.h"
#include "ui/settings_panel.h"
#include "ui/summary_window.h"
#include "ui/text_window.h"
#include "ui/update_window.h"
#include "ui/visual_styles.h"
#include "ui/window_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QSplitter>
#include <QThreadPool>

// Only installs a factory for each window; nothing is built here. Each holder runs its factory
// when the window is first needed, then passes the new window to adopt. Until then IfMade yields
// null, which is why the code below checks it before every use.
void TFormMain::CreateWindows() {
    // The other windows are made when first needed, each in the language of then,
    // and on top when the main window is.
    const auto adopt = [this](QWidget* w) {
        // Records whether the window asked to stay on top by itself, before the main window's
        // choice is added. SetStayOnTop relies on this: a window made with its own hint keeps it
        // when the main window stops being on top.
        w->setProperty("ownTopMost", w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        if (bStayOnTop) w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    };
    // The progress window's abort and summary requests are connected once, when it is first made,
    // so later Get calls do not connect them again.
    progressWindow.SetFactory(
        [this] {
            auto* w = new TFormProgress(this);
            w->SetStyleColors();
            connect(w, &TFormProgress::AbortRequested, this, &TFormMain::AbortConversion);
            connect(w, &TFormProgress::SummaryRequested, this, &TFormMain::ShowSummary);
            return w;
        },
        adopt);
    errorsWindow.SetFactory([this] { return new TFormErrors(this); }, adopt);
    summaryWindow.SetFactory([this] { return new TFormSummary(this); }, adopt);
    fileInfoWindow.SetFactory([this] { return new TFormFileInfo(this); }, adopt);
    // The command-line, tools-info and ffmpeg-help windows share one class and differ only in the
    // name and the command-line flag passed to TFormText.
    const auto textWindow = [this](const char* name, bool commandLine) {
        auto* w = new TFormText(QString::fromLatin1(name), commandLine, this);
        w->SetLang();
        return w;
    };
    cmdLineWindow.SetFactory([=] { return textWindow("FormCmdLine", true); }, adopt);
    toolsInfoWindow.SetFactory([=] { return textWindow("FormToolsInfo", false); }, adopt);
    ffmpegHelpWindow.SetFactory([=] { return textWindow("FormFFmpegHelp", false); }, adopt);
    optionsWindow.SetFactory(
        [this] {
            // The hooks let the options window reach back into the main window for language, style
            // and busy state, without the options window knowing TFormMain.
            TOptionsHooks hooks;
            hooks.LanguageChanged = [this] { ApplyLanguage(); };
            hooks.StyleNames = [this] {
                QStringList names;
                for (const TVisualStyle& s : VisualStyles().Styles())
                    names << s.Name;
                return names;
            };
            hooks.StyleChosen = [this](const QString& name) { ApplyStyle(name); };
            // While a conversion runs, the options window turns down a language change and shows
            // the language in use again.
            hooks.Busy = [this] { return IsConverting(); };
            auto* w = new TFormOptions(listView, std::move(hooks), this);
            w->SetLang();
            w->SetStyleColors();
            return w;
        },
        adopt);
    aboutWindow.SetFactory([this] { return new TFormAbout(this); }, adopt);
    listEditor.SetFactory([this] { return new TFormListFileEdit(this); }, adopt);
    updateWindow.SetFactory([this] { return new TFormCheckUpdate(this); }, adopt);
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
    // A visible command-line window is refilled at once; a hidden one is left as it is.
    if (cmdLineWindow.IsVisible()) RefreshCmdLine();
    listView->Refresh();
}

TVisualStyles& TFormMain::VisualStyles() {
    // The styles are read from AppParams.StylesDir on first use only and then kept for the main
    // window's life.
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
    // Of the made windows, only the progress and options windows take style colours here.
    if (progressWindow.IfMade()) progressWindow->SetStyleColors();
    if (optionsWindow.IfMade()) optionsWindow->SetStyleColors();
}

void TFormMain::SetStyleColors() {
    const QString& name = AppParams.StyleName;
    for (TCollapsiblePanel* p : panel->Panels())
        p->SetHeaderStyleSheet(PanelHeaderStyleSheet(name));
    // Panel headers and the splitter get stylesheets picked by the style name. The profile
    // selector is repainted because it picks its entry colours from AppParams.StyleName when it
    // paints.
    spMain->setStyleSheet(SplitterStyleSheet(name));
    listView->SetStyleColors();
    panel->cbProfileNew->update();
}

// Each accessor goes through Get, so asking for a window is what makes it, with its factory and
// adopt.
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

// Lists only the windows already made, so callers can walk them without making any.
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

// Hiding remembers which made windows were open, and showing reopens exactly those. QPointer drops
// any that were destroyed while hidden. If a conversion runs, the progress window is shown too,
// unless this is an automatic run with Silent of 1 or more. For example, bAutoConvert true with
// Silent 0 still shows it.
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

// Open windows follow the choice. A window whose ownTopMost property was set at creation stays on
// top even when onTop is false.
void TFormMain::SetStayOnTop(bool onTop) {
    bStayOnTop = onTop;
    SetWindowTopMost(this, onTop);
    // Every open window comes along; those made to stay on top stay so.
    for (QWidget* w : MadeWindows())
        if (w->isVisible()) SetWindowTopMost(w, onTop || w->property("ownTopMost").toBool());
}

void TFormMain::ShowSummary() {
    // Shows lastSummary as it stands at the time of the call.
    summaryWindow->SetSummary(lastSummary);
    summaryWindow->show();
    summaryWindow->raise();
}

TFormSummary* TFormMain::SummaryWindow() {
    return summaryWindow.Get();
}

// The window first shows a please-wait text. A pool thread then runs ffmpeg and posts the result
// back to the GUI thread by a queued call on qApp. If the window is gone by then, the QPointer is
// null and the text is dropped. A missing executable gives a message, except in a silent run.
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
            // A TSystemError from the run becomes the window's text instead of the help.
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
