#pragma once

// The language files of the language folder and the choice of a language: the
// one the user chose in Options, or, until then, the system's. The settings
// file's LanguageIni holds the chosen file; empty means "follow the system".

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

// The system's language for messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set ("de_DE.UTF-8" is German); English for C, POSIX or none.
QLocale::Language SystemMessagesLanguage();
// The language file in use for a LanguageIni value: the one chosen, or the
// system's when it is empty.
QString UsedLanguageFile(const QString& languageIni);
// The language a language file is for, from its name ("German.ini"); English
// when no language has that file.
QLocale::Language LanguageOfFile(const QString& languageFile);

// Loads the texts of a LanguageIni value into AppStrings(): English, then the
// file in use when the language folder has it.
void LoadLanguage(const QString& languageIni);
// Qt's own texts (standard dialogs and buttons) in the language in use, from the
// system's Qt translations; none for English or when they are not installed.
void InstallQtTranslation(const QString& languageIni);
// Reads the settings file's LanguageIni into AppParams.LanguageIni (empty when
// there is none) and loads its texts.
void InitLang(const QString& iniName);
