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

QLocale::Language SystemMessagesLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) continue;
        // "de_DE.UTF-8@euro": the language is what comes before "_", "." or "@".
        const QString code = value.section(u'.', 0, 0).section(u'@', 0, 0).section(u'_', 0, 0);
        if (code == u"C" || code == u"POSIX") return QLocale::English;
        const QLocale::Language language = QLocale::codeToLanguage(code);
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
    if (name.compare(QStringLiteral("English.ini"), Qt::CaseInsensitive) == 0) return QLocale::English;
    for (int i = QLocale::AnyLanguage + 1; i <= QLocale::LastLanguage; ++i) {
        const auto language = static_cast<QLocale::Language>(i);
        if (name.compare(LanguageFileForSystemLanguage(language), Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::English;
}

void LoadLanguage(const QString& languageIni) {
    AppStrings().SetEN();
    const QString file = AppParams.LangDir + u'/' + UsedLanguageFile(languageIni);
    if (FileExists(file)) AppStrings().LoadFromFile(file);
    // Sizes and figures are written as the language writes them.
    SetShownNumberFormat(AppStrings().Main.DecimalSeparator, AppStrings().ToolsInfo.Bytes);
}

void InstallQtTranslation(const QString& languageIni) {
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const QLocale::Language language = LanguageOfFile(UsedLanguageFile(languageIni));
    if (language == QLocale::English || !QCoreApplication::instance()) return;
    auto* loaded = new QTranslator;
    if (loaded->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(loaded)) {
        translator = loaded;
    } else {
        delete loaded;
    }
}

void InitLang(const QString& iniName) {
    AppParams.LanguageIni =
        FileExists(iniName)
            ? TIniFile(iniName).ReadString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QString())
            : QString();
    LoadLanguage(AppParams.LanguageIni);
}
