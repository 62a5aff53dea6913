#pragma once

// The program-wide paths and tool locations. Everything the program reads or
// writes is derived from the program directory P (the executable's folder).
// An installed copy keeps the files it writes in the per-user config folder, and
// finds its shipped read-only data in P/../share/corvane; a portable copy keeps
// both in P.

#include "core/app_types.h"

#include <QString>

extern TAppParams AppParams;

extern const QString AppName;          // "Corvane"
extern const QString AppFullName;      // "Corvane 1.2  [64-bit]"
extern const QString AppVersion;       // "1.2"
extern const QString AppId;            // the desktop entry's, AppStream component's and icon's name
extern const QString AppHomePage;      // empty while there is none
extern const QString AppReleaseDate;   // "2026-12-12"
extern const QString SettingsFileName; // "Corvex.ini"

// Start values for the running program.
void InitAppParams(TAppParams& params);

// The same with every outside fact given, so it can be checked anywhere.
struct TAppLocation {
    QString AppDir;
    // A copy in a folder of its own that it may write: it keeps its files there and
    // looks for tool version files. An installed copy (read-only, or with its data in
    // ../share/corvane) writes to UserConfigDir.
    bool Portable = true;
    QString UserConfigDir; // $XDG_CONFIG_HOME/corvane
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

// Searches baseDir's parent for a version file of the tool (see the .cpp). A tool
// is taken only when it, its version file and every folder from theirs up to the
// search root belong to this user or root and no one else may write them.
QStringList UntrustedVersionFiles(); // the version files passed over for that
QString FindToolByVersionFile(const QString& baseDir, const QString& toolWord, const QString& bits,
                              const QString& buildString);

// The manual in the help folder: "manual.LANGUAGE.html" for the language file
// "LANGUAGE.ini" when that translation exists, else "manual.html"; empty when
// neither is there.
QString HelpManualFile(const QString& helpDir, const QString& languageIni);

QString GetLogDirName();
QString GetPreviewBatName();
