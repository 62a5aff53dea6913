#pragma once

// The settings file (section MAIN): output choices, analysis depth, chapter
// splitting, the tool paths a user may add by hand, and the main window's own
// state. corvane-cli reads only the keys that are not about windows.

#include "core/app_types.h"
#include "core/encoder_settings.h"

#include <QString>

#include <QMap>
#include <QStringList>

#include <array>

class TIniFile;

// One file-list column as the settings file keeps it; -1 where a key is missing.
struct TColumnSettings {
    int Width = -1;
    int Position = -1;
    int Visible = -1; // 0 or 1
};

// The column names of the "col" + name + "_Width" ... keys, in the order written.
const QStringList& SettingsColumnNames();

// The main window's keys, as plain values; the window fills and applies them.
struct TWindowSettings {
    bool Maximized = false;
    int Left = 0, Top = 0, Width = 1045, Height = 676;
    bool RightPanelCollapsed = false;
    // Output, Profile, Video, Audio and Additional settings.
    std::array<bool, 5> PanelExpanded{true, true, true, true, true};
    bool EscExit = false; // read only: added by hand
    // The file list.
    bool GridLines = true, RowIndicator = false, GridFooter = true, AllowRowMoving = false,
         AllowColumnMoving = true;
    int RowHeight = 22;
    QString ListFontName;
    int ListFontSize = 9;
    QMap<QString, TColumnSettings> Columns; // by name
};

// The progress window's keys (section PROGRESS).
struct TProgressSettings {
    bool DontShowEncoderOutput = false;
    bool CloseAfterConversion = true;
    int Left = 0, Top = 0, Width = 760, Height = 480;
    bool AutoScrollMemoToBottom = true;
};
// A missing key keeps the value given.
void LoadProgressSettings(const TIniFile& ini, TProgressSettings& progress);
void SaveProgressSettings(TIniFile& ini, const TProgressSettings& progress);

// Reads section MAIN into the output fields of the settings and into params; a
// missing or unreadable key keeps the current value. Nothing happens when the
// file does not exist.
void LoadCoreSettings(const QString& iniName, TAppParams& params, TEncoderSettings& settings);
void LoadCoreSettings(const TIniFile& ini, TAppParams& params, TEncoderSettings& settings);
// The core keys and the window's; a key missing from the file keeps the value given.
void LoadSettingsFile(const TIniFile& ini, TAppParams& params, TEncoderSettings& settings,
                      TWindowSettings& window);
// Writes every key in its order, in place; the hand-edited keys are never written.
void SaveSettingsFile(TIniFile& ini, const TAppParams& params, const TEncoderSettings& settings,
                      const TWindowSettings& window);

// The keys that shape a batch's outputs, and nothing of one machine (tools,
// language, windows): what a batch run elsewhere must share. LoadCoreSettings
// reads them back.
void SaveBatchSettings(TIniFile& ini, const TAppParams& params, const TEncoderSettings& settings);

// "THESAME", "DESKTOP", ... for the output folder modes 0 to 4.
QString OutDirModeName(int mode);
int OutDirModeFromName(const QString& name);
