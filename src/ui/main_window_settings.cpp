// The main window's side of the settings file: its place, panels and the
// settings panel's output choices.
#include "ui/main_window.h"

#include "core/ini_file.h"
#include "core/settings_file.h"
#include "lang/app_strings.h"
#include "lang/language_list.h"
#include "platform/system_helpers.h"
#include "ui/collapsible_panel.h"
#include "ui/file_list_view.h"
#include "ui/progress_window.h"
#include "ui/settings_panel.h"
#include "ui/window_helpers.h"

#include <QGuiApplication>
#include <QScreen>

void TFormMain::LoadSettingsFromIni() {
    if (!FileExists(AppParams.IniName)) return;
    const TIniFile ini(AppParams.IniName); // one it cannot read was named at the start
    TEncoderSettings s = EncoderSettings();
    TWindowSettings w;
    listView->StoreGridSettings(w);
    const QRect normal = geometry();
    w.Left = normal.x();
    w.Top = normal.y();
    w.Width = normal.width();
    w.Height = normal.height();
    const QString language = AppParams.LanguageIni; // loaded at the start, from this file
    LoadSettingsFile(ini, AppParams, s, w);
    if (AppParams.LanguageIni != language) {
        LoadLanguage(AppParams.LanguageIni);
        InstallQtTranslation(AppParams.LanguageIni);
    }
    escExit = w.EscExit;
    DisableLaterActions();

    // The place and size are the inner geometry, saved and restored alike, and
    // brought back onto the screen it was saved on, or the primary one when that is gone.
    const QRect saved(w.Left, w.Top, w.Width, w.Height);
    const QScreen* screen = QGuiApplication::screenAt(saved.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    setGeometry(screen ? FitOnScreen(saved, screen->availableGeometry()) : saved);
    if (w.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
    const QList<TCollapsiblePanel*> panels = panel->Panels();
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->SetExpanded(w.PanelExpanded[i]);
    SetSettingsPanelHidden(w.RightPanelCollapsed);
    listView->ApplyGridSettings(w);
    panel->SetSettings(s);
    // The style last, with the window's place kept.
    ApplyStyle(AppParams.StyleName);
}

void TFormMain::SaveSettingsToIni() {
    TIniFile ini(AppParams.IniName);
    TWindowSettings w;
    w.Maximized = isMaximized();
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    w.Left = normal.x();
    w.Top = normal.y();
    w.Width = normal.width();
    w.Height = normal.height();
    w.RightPanelCollapsed = bSettingsPanelHidden;
    listView->StoreGridSettings(w);
    const QList<TCollapsiblePanel*> panels = panel->Panels();
    for (int i = 0; i < panels.size(); ++i)
        w.PanelExpanded[i] = panels[i]->IsExpanded();
    SaveSettingsFile(ini, AppParams, EncoderSettings(), w);
    // A progress window never opened leaves its keys as they were, written whole.
    TProgressSettings progress;
    if (progressWindow.IfMade())
        progress = progressWindow->StoredSettings();
    else if (FileExists(AppParams.IniName))
        LoadProgressSettings(TIniFile(AppParams.IniName), progress);
    SaveProgressSettings(ini, progress);
    // A save that fails at exit is said; the program closes all the same.
    if (!ini.UpdateFile()) ReportProblem(ini.LastError(), true);
}
