#pragma once

// The profiles of the profiles folder as the selector lists them: qualified by
// their MAIN section, ordered by their sort key, with optional colours.

#include "core/app_types.h"

#include <QString>

#include <optional>
#include <vector>

struct TProfileInfo {
    QString FileName; // full path
    QString ShortFileName;
    QString DisplayName;
    double SortIndex = 0;
    QString ProfileType;
    TColor BgColor = 0;
    TColor FontColor = 0;
};

// Reads one profile's MAIN section; nothing when the file is missing or was not
// written by this program version.
std::optional<TProfileInfo> AP_AddProfile(const QString& fName);

// Every qualifying "*.ini" directly in the folders except the last-run profile,
// sorted by SortIndex. Of two files of one name, the first folder's is taken (the
// user's own profile over the shipped one).
std::vector<TProfileInfo> GetProfiles(const QStringList& profilesDirs,
                                      const QString& lastProfileFile);

// The order the selector shows: a quicksort by SortIndex from the file-name order.
void SortProfiles(std::vector<TProfileInfo>& profiles);

// "[clb=R,G,B]" (background) or "[clf=R,G,B]" (text) in a display name.
std::optional<TColor> DisplayNameColor(const QString& displayName, const QString& marker);
// The display name as shown: cut before the first colour marker, trimmed, with
// "\n" and "\t" as a line break and a tab.
QString ProfileDisplayText(const QString& displayName);

constexpr TColor White = 16777215;
