#pragma once

// Profile files: one complete set of encoder settings in an INI file with the
// sections MAIN, VIDEO, AUDIO and ADDITIONAL. Saving updates the file key by key
// and keeps every key it does not write.

#include "core/encoder_settings.h"
#include "encode/option_tables.h"

#include <QString>
#include <QStringList>

class TIniFile;

// The profile the program saves at exit and loads at start.
inline const QString LastProfileName = QStringLiteral("__Last.ini");

// Applies the file's keys to the settings; a key that is missing or unreadable
// leaves its setting as it was. A number not in its list is added to the list
// after Auto. False when the file does not exist.
bool LoadProfile(const QString& presetFile, TEncoderSettings& settings,
                 TEncoderOptionTables& tables);

// Writes every key; sortIndex only when not empty. Throws TSystemError when the
// file cannot be written.
void SaveProfile(const QString& presetFile, const TEncoderSettings& settings,
                 const TEncoderOptionTables& tables, const QString& profileType,
                 const QString& sortIndex = QString());

// The keys whose text is not what they take (a number, a list entry): one line
// each, "[VIDEO] VideoBitrate=2000k: expected ...". The reader passes over them.
QStringList ProfileValueProblems(const TIniFile& ini);

// The same two on a profile already in memory.
void ReadProfile(const TIniFile& ini, TEncoderSettings& settings, TEncoderOptionTables& tables);
void WriteProfile(TIniFile& ini, const TEncoderSettings& settings,
                  const TEncoderOptionTables& tables, const QString& displayName,
                  const QString& profileType, const QString& sortIndex = QString());
