#include "lang/language_list.h"

#include "core/app_params.h"
#include "core/ini_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Key(const QString& text) {
    return text.trimmed().toUpper();
}

} // namespace

void TLangIniList::AddIniFilesFromDir(const QString& dir, const QString& ext) {
    if (!DirectoryExists(dir)) return;
    const QString pattern = QStringLiteral("*.") + (ext.startsWith(u'.') ? ext.mid(1) : ext);
    const QDir folder(dir);
    for (const QString& name : folder.entryList({pattern}, QDir::Files, QDir::Name)) {
        const TIniFile ini(folder.filePath(name));
        const QString display = ini.ReadString(SectionWithDisplayName, DisplayNameID, QString());
        if (display.isEmpty()) continue;
        items.push_back(
            {folder.filePath(name), display,
             ini.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"),
                            QString()),
             ini.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_Native"), QString())});
    }
}

void TLangIniList::AddBuiltInEnglish() {
    for (const TLangIniListItem& item : items)
        if (Key(item.LangName_InEnglish) == QStringLiteral("ENGLISH")) return;
    const QString english = QStringLiteral("English");
    items.insert(items.begin(), {QString(), english, english, english});
}

const TLangIniListItem* TLangIniList::CurrentItem(const QString& languageIni) const {
    if (!languageIni.trimmed().isEmpty()) {
        const TLangIniListItem* item = GetItemByShortFileName(languageIni);
        if (item && !item->FileName.isEmpty()) return item;
    }
    for (const TLangIniListItem& item : items)
        if (Key(item.LangName_InEnglish) == QStringLiteral("ENGLISH")) return &item;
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
    switch (language) {
    case QLocale::Arabic:
        return QStringLiteral("Arabic.ini");
    case QLocale::Bulgarian:
        return QStringLiteral("Bulgarian.ini");
    case QLocale::Chinese:
        return QStringLiteral("Chinese_Simplified.ini");
    case QLocale::Czech:
        return QStringLiteral("Czech.ini");
    case QLocale::Danish:
        return QStringLiteral("Danish.ini");
    case QLocale::German:
        return QStringLiteral("German.ini");
    case QLocale::Greek:
        return QStringLiteral("Greek.ini");
    case QLocale::Spanish:
        return QStringLiteral("Spanish.ini");
    case QLocale::Finnish:
        return QStringLiteral("Finnish.ini");
    case QLocale::French:
        return QStringLiteral("French.ini");
    case QLocale::Hebrew:
        return QStringLiteral("Hebrew.ini");
    case QLocale::Hungarian:
        return QStringLiteral("Hungarian.ini");
    case QLocale::Icelandic:
        return QStringLiteral("Icelandic.ini");
    case QLocale::Italian:
        return QStringLiteral("Italian.ini");
    case QLocale::Japanese:
        return QStringLiteral("Japanese.ini");
    case QLocale::Korean:
        return QStringLiteral("Korean.ini");
    case QLocale::Dutch:
        return QStringLiteral("Dutch.ini");
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return QStringLiteral("Norwegian.ini");
    case QLocale::Polish:
        return QStringLiteral("Polish.ini");
    case QLocale::Portuguese:
        return QStringLiteral("Portuguese_BR.ini");
    case QLocale::Romanian:
        return QStringLiteral("Romanian.ini");
    case QLocale::Russian:
        return QStringLiteral("Russian.ini");
    // One group in the system's scheme: Croatian, Serbian and Bosnian.
    case QLocale::Croatian:
    case QLocale::Serbian:
    case QLocale::Bosnian:
        return QStringLiteral("Croatian.ini");
    case QLocale::Slovak:
        return QStringLiteral("Slovak.ini");
    case QLocale::Albanian:
        return QStringLiteral("Albanian.ini");
    case QLocale::Swedish:
        return QStringLiteral("Swedish.ini");
    case QLocale::Thai:
        return QStringLiteral("Thai.ini");
    case QLocale::Turkish:
        return QStringLiteral("Turkish.ini");
    case QLocale::Ukrainian:
        return QStringLiteral("Ukrainian.ini");
    case QLocale::Belarusian:
        return QStringLiteral("Belarusian.ini");
    case QLocale::Slovenian:
        return QStringLiteral("Slovenian.ini");
    case QLocale::Estonian:
        return QStringLiteral("Estonian.ini");
    case QLocale::Latvian:
        return QStringLiteral("Latvian.ini");
    case QLocale::Lithuanian:
        return QStringLiteral("Lithuanian.ini");
    case QLocale::Vietnamese:
        return QStringLiteral("Vietnamese.ini");
    default:
        return QStringLiteral("English.ini");
    }
}

void InitLang(bool firstRun, const QString& iniName, QLocale::Language systemLanguage) {
    if (!firstRun) {
        const TIniFile ini(iniName);
        AppParams.LanguageIni =
            ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QString());
        const QString file = AppParams.LangDir + u'/' + AppParams.LanguageIni;
        if (!AppParams.LanguageIni.isEmpty() && FileExists(file)) AppStrings().LoadFromFile(file);
        return;
    }
    const QString name = LanguageFileForSystemLanguage(systemLanguage);
    const QString file = AppParams.LangDir + u'/' + name;
    if (FileExists(file)) {
        AppParams.LanguageIni = name;
        AppStrings().LoadFromFile(file);
    }
}
