/*
 * Builds the list of profiles the selector offers. GetProfiles collects the *.ini names over the
 * folders, keeping the first folder's file of each name, orders the paths by file name, skips the
 * last-run profile and lets AP_AddProfile read each MAIN section; SortProfiles then reorders by
 * SortIndex. DisplayNameColor and ProfileDisplayText read the colour markers out of a display name
 * and strip them for showing.
 */
#include "profiles/profile_list.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "lang/language_list.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Main = QStringLiteral("MAIN");

// Hoare partition around the middle element's SortIndex with inclusive bounds, recursing on each
// side; it is not stable, so profiles with equal SortIndex need not keep the file-name order they
// arrived in.
void QuickSort(std::vector<TProfileInfo>& list, int lo, int hi) {
    const double pivot = list[(lo + hi) / 2].SortIndex;
    int i = lo, j = hi;
    do {
        while (list[i].SortIndex < pivot)
            ++i;
        while (list[j].SortIndex > pivot)
            --j;
        if (i <= j) {
            std::swap(list[i], list[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) QuickSort(list, lo, j);
    if (i < hi) QuickSort(list, i, hi);
}

} // namespace

std::optional<TProfileInfo> AP_AddProfile(const QString& fName) {
    if (!FileExists(fName)) return std::nullopt;
    const TIniFile ini(fName);
    // Both keys are matched case-insensitively; a file from any other version or program is left
    // out of the list.
    if (ini.ReadString(Main, QStringLiteral("AppVer"), QString()).toUpper() !=
            AppVersion.toUpper() ||
        ini.ReadString(Main, QStringLiteral("AppName"), QString()).toUpper() != AppName.toUpper())
        return std::nullopt;
    TProfileInfo p;
    p.FileName = QFileInfo(fName).absoluteFilePath();
    p.ShortFileName = QFileInfo(fName).fileName();
    // A name in the language in use ("DisplayName.German"), else the profile's own.
    const QString language =
        QLocale::languageToString(LanguageOfFile(UsedLanguageFile(AppParams.LanguageIni)));
    p.DisplayName = ini.ReadString(Main, QStringLiteral("DisplayName.") + language, QString());
    if (p.DisplayName.isEmpty())
        p.DisplayName = ini.ReadString(Main, QStringLiteral("DisplayName"), QString());
    // The last fallback drops only the final suffix: "My.Profile.ini" shows as "My.Profile".
    if (p.DisplayName.isEmpty()) p.DisplayName = QFileInfo(fName).completeBaseName();
    // "2.5" sorts between 2 and 3 whatever the locale writes.
    p.SortIndex = StrToFloatDefEx(
        ini.ReadString(Main, QStringLiteral("SortIndex"), QStringLiteral("-1")), -1);
    p.BgColor = static_cast<TColor>(ini.ReadInteger(Main, QStringLiteral("BgColor"), int(White)));
    p.FontColor =
        static_cast<TColor>(ini.ReadInteger(Main, QStringLiteral("FontColor"), int(White)));
    return p;
}

// A missing SortIndex reads as -1, so such profiles come ahead of any with 0 or more.
void SortProfiles(std::vector<TProfileInfo>& profiles) {
    if (profiles.size() > 1) QuickSort(profiles, 0, static_cast<int>(profiles.size()) - 1);
}

std::vector<TProfileInfo> GetProfiles(const QStringList& profilesDirs,
                                      const QString& lastProfileFile) {
    std::vector<TProfileInfo> profiles;
    QStringList files, names;
    for (const QString& folder : profilesDirs) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
            // The check is case-sensitive, so only a file of exactly the same name in a later
            // folder is hidden.
            if (names.contains(name)) continue;
            names << name;
            files << dir.filePath(name);
        }
    }
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    for (const QString& file : files) {
        // Compared as QFileInfo rather than as text, so the last-run profile is skipped in
        // whichever listed folder it lies.
        if (QFileInfo(file) == QFileInfo(lastProfileFile)) continue;
        if (const auto p = AP_AddProfile(file)) profiles.push_back(*p);
    }
    SortProfiles(profiles);
    return profiles;
}

std::optional<TColor> DisplayNameColor(const QString& displayName, const QString& marker) {
    const qsizetype at = displayName.indexOf(marker);
    if (at < 0) return std::nullopt;
    const QString rest = displayName.mid(at + marker.size());
    int r = 0, g = 0, b = 0;
    // Each value comes from a fixed three-character slot after the marker: "[clb=255,128,000]"
    // gives 255, 128 and 0; any slot that fails to parse gives nothing.
    if (!TryStrToInt(rest.mid(0, 3), r) || !TryStrToInt(rest.mid(4, 3), g) ||
        !TryStrToInt(rest.mid(8, 3), b))
        return std::nullopt;
    return RGBColor(r, g, b);
}

QString ProfileDisplayText(const QString& displayName) {
    QString text = displayName;
    // Each marker cuts the text already cut, so the result ends before whichever marker comes
    // first.
    for (const QString& marker : {QStringLiteral("[clb="), QStringLiteral("[clf=")}) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0) text = text.left(at);
    }
    // Replaces the two-character sequences backslash-n and backslash-t as written in the file.
    return text.trimmed()
        .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
        .replace(QStringLiteral("\\t"), QStringLiteral("\t"));
}
