#pragma once

// The language files of the language folder and the start-up choice of a
// language: the one of the settings file, or on a first start the one that
// matches the system's language.

#include <QLocale>
#include <QString>

#include <vector>

struct TLangIniListItem {
    QString FileName; // full path
    QString DisplayName;
    QString LangName_InEnglish;
    QString LangName_Native;
};

class TLangIniList {
  public:
    QString SectionWithDisplayName = QStringLiteral("INFO");
    QString DisplayNameID = QStringLiteral("LangName_InEnglish");

    // Adds every file "*.ext" directly in dir that names its language.
    void AddIniFilesFromDir(const QString& dir, const QString& ext);
    // English, the built-in texts, as the first item (no file) unless a listed
    // file is English already: there is always a way back to it.
    void AddBuiltInEnglish();
    // The item of the language in use: the file named, English for none.
    const TLangIniListItem* CurrentItem(const QString& languageIni) const;
    const TLangIniListItem* GetItemByNativeName(const QString& nativeName) const;
    const TLangIniListItem* GetItemByShortFileName(const QString& shortFileName) const;
    const std::vector<TLangIniListItem>& Items() const { return items; }

  private:
    std::vector<TLangIniListItem> items;
};

// "German.ini" for German and so on; "English.ini" for languages without a file.
QString LanguageFileForSystemLanguage(QLocale::Language language);

// Chooses and loads the start-up language into AppStrings() and
// AppParams.LanguageIni: the settings file's choice unless this is a first start.
void InitLang(bool firstRun, const QString& iniName, QLocale::Language systemLanguage);
