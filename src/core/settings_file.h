#pragma once

// The settings file's keys that are not about windows: output choices, analysis
// depth, chapter splitting and the tool paths a user may add by hand. The window
// program reads and writes the window keys around these.

#include "core/types.h"
#include "encode/encoder_settings.h"

#include <QString>

class TIniFile;

// Reads section MAIN into the output fields of the settings and into params; a
// missing or unreadable key keeps the current value. Nothing happens when the
// file does not exist.
void LoadCoreSettings(const QString& iniName, TAppParams& params, TEncoderSettings& settings);
void LoadCoreSettings(const TIniFile& ini, TAppParams& params, TEncoderSettings& settings);
// Writes the same keys (the hand-edited tool paths are never written).
void SaveCoreSettings(TIniFile& ini, const TAppParams& params, const TEncoderSettings& settings);

// "THESAME", "DESKTOP", ... for the output folder modes 0 to 4.
QString OutDirModeName(int mode);
int OutDirModeFromName(const QString& name);
