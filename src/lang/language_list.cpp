/*
 * Builds the list of language files in a folder, then picks, loads and applies the language in
 * use. TLangIniList gathers items from INI files that carry a display name, can put a file-less
 * English entry first, and finds items by file name or native name, ignoring case and surrounding
 * spaces. An empty LanguageIni setting falls back to the system's messages language, read from
 * environment variables and mapped to a file name through a fixed table. InitLang reads the
 * setting and calls LoadLanguage, which resets the texts to English before loading the file.
 * InstallQtTranslation swaps Qt's own translator to match.
 */
#include "lang/language_list.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/ini_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <utility>

namespace {

// Comparison key for all lookups: spaces trimmed and upper-cased, so " german.ini" and
// "German.INI" match.
QString Key(const QString& text) {
    return text.trimmed().toUpper();
}

} // namespace

void TLangIniList::AddIniFilesFromDir(const QString& dir, const QString& ext) {
    if (!DirectoryExists(dir)) return;
    // The extension works with or without its dot: "ini" and ".ini" both give "*.ini".
    const QString pattern = QStringLiteral("*.") + (ext.startsWith(u'.') ? ext.mid(1) : ext);
    const QDir folder(dir);
    // Only regular files directly in dir are read, sorted by name, so items keep file-name order.
    for (const QString& name : folder.entryList({pattern}, QDir::Files, QDir::Name)) {
        const TIniFile ini(folder.filePath(name));
        const QString display = ini.ReadString(SectionWithDisplayName, DisplayNameID, QString());
        // A file whose display key is missing or empty is not listed.
        if (display.isEmpty()) continue;
        items.push_back(
            {folder.filePath(name), display,
             ini.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"),
                            QString()),
             ini.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_Native"), QString())});
    }
}

void TLangIniList::AddBuiltInEnglish() {
    // If a listed file's English name is already English (in any case), a built-in entry would
    // duplicate it, so nothing is added.
    for (const TLangIniListItem& item : items)
        if (Key(item.LangName_InEnglish) == QStringLiteral("ENGLISH")) return;
    const QString english = QStringLiteral("English");
    // An empty FileName marks the built-in texts, which lets CurrentItem tell this entry apart
    // from a real file.
    items.insert(items.begin(), {QString(), english, english, english});
}

// The returned pointers point into items, so a later AddIniFilesFromDir or AddBuiltInEnglish can
// invalidate them.
const TLangIniListItem* TLangIniList::CurrentItem(const QString& languageIni) const {
    if (!languageIni.trimmed().isEmpty()) {
        const TLangIniListItem* item = GetItemByShortFileName(languageIni);
        // Only an item backed by a file is returned here; otherwise the English item is used,
        // either the built-in one or an English file.
        if (item && !item->FileName.isEmpty()) return item;
    }
    for (const TLangIniListItem& item : items)
        if (Key(item.LangName_InEnglish) == QStringLiteral("ENGLISH")) return &item;
    // nullptr when no item is English, for example when AddBuiltInEnglish was not called and no
    // English file is listed.
    return nullptr;
}

const TLangIniListItem* TLangIniList::GetItemByNativeName(const QString& nativeName) const {
    for (const TLangIniListItem& item : items)
        if (Key(item.LangName_Native) == Key(nativeName)) return &item;
    return nullptr;
}

const TLangIniListItem* TLangIniList::GetItemByShortFileName(const QString& shortFileName) const {
    for (const TLangIniListItem& item : items)
        if (Key(QFileInfo(item.FileName).fileName()) == Key(shortFileName)) return &item;
    return nullptr;
}

QString LanguageFileForSystemLanguage(QLocale::Language language) {
    // Several languages share one file, such as both Norwegians; the first matching entry in array
    // order wins.
    static const std::pair<QLocale::Language, const char*> files[] = {
        {QLocale::Arabic, "Arabic.ini"},
        {QLocale::Bulgarian, "Bulgarian.ini"},
        {QLocale::Chinese, "Chinese_Simplified.ini"},
        {QLocale::Czech, "Czech.ini"},
        {QLocale::Danish, "Danish.ini"},
        {QLocale::German, "German.ini"},
        {QLocale::Greek, "Greek.ini"},
        {QLocale::Spanish, "Spanish.ini"},
        {QLocale::Finnish, "Finnish.ini"},
        {QLocale::French, "French.ini"},
        {QLocale::Hebrew, "Hebrew.ini"},
        {QLocale::Hungarian, "Hungarian.ini"},
        {QLocale::Icelandic, "Icelandic.ini"},
        {QLocale::Italian, "Italian.ini"},
        {QLocale::Japanese, "Japanese.ini"},
        {QLocale::Korean, "Korean.ini"},
        {QLocale::Dutch, "Dutch.ini"},
        {QLocale::NorwegianBokmal, "Norwegian.ini"},
        {QLocale::NorwegianNynorsk, "Norwegian.ini"},
        {QLocale::Polish, "Polish.ini"},
        {QLocale::Portuguese, "Portuguese_BR.ini"},
        {QLocale::Romanian, "Romanian.ini"},
        {QLocale::Russian, "Russian.ini"},
        // One group in the system's scheme: Croatian, Serbian and Bosnian.
        {QLocale::Croatian, "Croatian.ini"},
        {QLocale::Serbian, "Croatian.ini"},
        {QLocale::Bosnian, "Croatian.ini"},
        {QLocale::Slovak, "Slovak.ini"},
        {QLocale::Albanian, "Albanian.ini"},
        {QLocale::Swedish, "Swedish.ini"},
        {QLocale::Thai, "Thai.ini"},
        {QLocale::Turkish, "Turkish.ini"},
        {QLocale::Ukrainian, "Ukrainian.ini"},
        {QLocale::Belarusian, "Belarusian.ini"},
        {QLocale::Slovenian, "Slovenian.ini"},
        {QLocale::Estonian, "Estonian.ini"},
        {QLocale::Latvian, "Latvian.ini"},
        {QLocale::Lithuanian, "Lithuanian.ini"},
        {QLocale::Vietnamese, "Vietnamese.ini"},
    };
    for (const auto& [known, file] : files)
        if (known == language) return QLatin1String(file);
    // Any language not in the table, English included, gets English.ini.
    return QStringLiteral("English.ini");
}

QLocale::Language SystemMessagesLanguage() {
    // LC_ALL takes precedence over LC_MESSAGES, which takes precedence over LANG. Only the first
    // non-empty variable is used, even when its code is not recognised.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) continue;
        // "de_DE.UTF-8@euro": the language is what comes before "_", "." or "@".
        const QString code = value.section(u'.', 0, 0).section(u'@', 0, 0).section(u'_', 0, 0);
        if (code == u"C" || code == u"POSIX") return QLocale::English;
        const QLocale::Language language = QLocale::codeToLanguage(code);
        // An unknown code such as "xx" gives English rather than moving on to the next variable.
        return language == QLocale::AnyLanguage ? QLocale::English : language;
    }
    return QLocale::English;
}

QString UsedLanguageFile(const QString& languageIni) {
    return languageIni.trimmed().isEmpty() ? LanguageFileForSystemLanguage(SystemMessagesLanguage())
                                           : languageIni;
}

QLocale::Language LanguageOfFile(const QString& languageFile) {
    const QString name = QFileInfo(languageFile).fileName();
    // Every language without a file of its own is given English.ini.
    if (name.compare(QStringLiteral("English.ini"), Qt::CaseInsensitive) == 0)
        return QLocale::English;
    // A reverse lookup through the table. For a shared file, the lowest enum value wins:
    // "Croatian.ini" gives whichever of Croatian, Serbian and Bosnian comes first.
    for (int i = QLocale::AnyLanguage + 1; i <= QLocale::LastLanguage; ++i) {
        const auto language = static_cast<QLocale::Language>(i);
        if (name.compare(LanguageFileForSystemLanguage(language), Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::English;
}

void LoadLanguage(const QString& languageIni) {
    // The texts are reset first so that keys the file lacks stay English instead of keeping the
    // previous language's texts.
    AppStrings().SetEN();
    const QString file = AppParams.LangDir + u'/' + UsedLanguageFile(languageIni);
    if (FileExists(file)) AppStrings().LoadFromFile(file);
    // Sizes and figures are written as the language writes them.
    SetShownNumberFormat(AppStrings().Main.DecimalSeparator, AppStrings().ToolsInfo.Bytes);
}

void InstallQtTranslation(const QString& languageIni) {
    // Kept static so the next call can remove the translator installed earlier; at most one is
    // installed at a time.
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const QLocale::Language language = LanguageOfFile(UsedLanguageFile(languageIni));
    // This returns only after the old translator is removed, so switching to English leaves no Qt
    // translation behind.
    if (language == QLocale::English || !QCoreApplication::instance()) return;
    auto* loaded = new QTranslator;
    // This looks for a file such as qtbase_de.qm in Qt's translations folder. If loading or
    // installing fails, the translator is deleted and none is installed.
    if (loaded->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(loaded)) {
        translator = loaded;
    } else {
        delete loaded;
    }
}

void InitLang(const QString& iniName) {
    // A missing settings file or key gives an empty value, meaning "follow the system language".
    AppParams.LanguageIni =
        FileExists(iniName) ? TIniFile(iniName).ReadString(QStringLiteral("MAIN"),
                                                           QStringLiteral("LanguageIni"), QString())
                            : QString();
    LoadLanguage(AppParams.LanguageIni);
}
