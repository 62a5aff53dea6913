// The main window's side of the settings file: its place, panels and the
// settings panel's output choices.
#include "ui/main_window.h"

#include "core/ini_file.h"
#include "core/settings_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "ui/collapsible_panel.h"
#include "ui/file_list_view.h"
#include "ui/settings_panel.h"

#include <QGuiApplication>
#include <QScreen>

void TFormMain::LoadSettingsFromIni() {
    if (!FileExists(AppParams.IniName)) return;
    const TIniFile ini(AppParams.IniName);
    TEncoderSettings s = EncoderSettings();
    TWindowSettings w;
    listView->StoreGridSettings(w);
    w.Left = x();
    w.Top = y();
    w.Width = width();
    w.Height = height();
    LoadSettingsFile(ini, AppParams, s, w);
    // The settings file's language wins; a missing file leaves English.
    AppStrings().SetEN();
    const QString language = AppParams.LangDir + u'/' + AppParams.LanguageIni;
    if (!AppParams.LanguageIni.isEmpty() && FileExists(language))
        AppStrings().LoadFromFile(language);
    actions[QStringLiteral("actEsc")]->setEnabled(w.EscExit);

    const QRect screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    if (w.Left > screen.width() || w.Left < -screen.width()) w.Left = 0;
    if (w.Top < 0 || w.Top > screen.height()) w.Top = 0;
    move(w.Left, w.Top);
    resize(w.Width, w.Height);
    if (w.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
    const QList<TCollapsiblePanel*> panels = panel->Panels();
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->SetExpanded(w.PanelExpanded[i]);
    SetSettingsPanelHidden(w.RightPanelCollapsed);
    listView->ApplyGridSettings(w);
    panel->SetSettings(s);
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
    // Errors while saving are not the user's concern at exit.
    ini.UpdateFile();
}
