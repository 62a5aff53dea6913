#pragma once

// The program-wide paths and tool locations. Everything the program reads or
// writes is derived from the program directory P (the executable's folder).
// When P cannot be written (an installed copy), the files the program writes
// live in the per-user config folder instead; shipped read-only data may also
// sit in P/../share/corvane.

#include "core/types.h"

#include <QString>

extern TAppParams AppParams;

extern const QString AppName;           // "Corvane"
extern const QString AppFullName;       // "Corvane 1.2  [64-bit]"
extern const QString AppVersion;        // "1.2"
extern const QString AppHomePage;       // printed in reports
extern const QString SettingsFileName;  // "Corvex.ini"

// Start values for the running program.
void InitAppParams(TAppParams& params);

// The same with every outside fact given, so it can be checked anywhere.
struct TAppLocation {
    QString AppDir;
    bool AppDirWritable = true;
    QString UserConfigDir; // where writable files go when AppDir is read-only
};
void InitAppParams(TAppParams& params, const TAppLocation& location);

// Each returns the full path of the tool (also stored in its field), or empty.
// Order: the configured path, the fixed place below ToolsDir, a version file in
// "_common" or beside the program folder (only where the program folder is
// writable: a portable copy), then PATH (or the system library).
QString GetFFmpegExe(TAppParams& params);
QString GetFFplayExe(TAppParams& params);
QString GetFFprobeExe(TAppParams& params);
QString GetMediaInfoDll(TAppParams& params);
// All four at start-up, with one search for version files.
void LocateTools(TAppParams& params);

// Searches baseDir's parent for a version file of the tool (see the .cpp).
QString FindToolByVersionFile(const QString& baseDir, const QString& toolWord, const QString& bits,
                              const QString& buildString);

QString GetLogDirName();
QString GetPreviewBatName();
