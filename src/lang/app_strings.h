#pragma once

// The table of every user-visible text that changes with the language. It starts
// in English; a language file (an INI file) overlays any of its texts.

#include "core/format_utils.h"
#include "lang/app_strings_list.h"

#include <QString>

#define CORVANE_STRING_FIELD(Name, ...) QString Name;
#define CORVANE_STRING_RECORD(Type, Field, Section, List)                                          \
    struct Type {                                                                                  \
        List(CORVANE_STRING_FIELD, CORVANE_STRING_FIELD, CORVANE_STRING_FIELD)                     \
    };
CORVANE_STRING_RECORDS(CORVANE_STRING_RECORD)
#undef CORVANE_STRING_RECORD
#undef CORVANE_STRING_FIELD

class TAppStrings {
  public:
#define CORVANE_STRING_MEMBER(Type, Field, Section, List) Type Field;
    CORVANE_STRING_RECORDS(CORVANE_STRING_MEMBER)
#undef CORVANE_STRING_MEMBER
    QString LanguageName;

    TAppStrings() {
        SetEN();
    }

    // Every text back to its built-in English; LanguageName "English".
    void SetEN();
    // Overlays the texts of a language file; keys it lacks keep their current
    // text, so call SetEN first for a clean fall-back to English.
    void LoadFromFile(const QString& fName);
    void LoadFromIni(const class TIniFile& ini);
    // The table as a language file: what a translator starts from, and the
    // English file the program ships.
    QString LanguageFileText(const QString& nativeName) const;
};

// The program-wide table; created with English texts.
TAppStrings& AppStrings();

// The command-line parser's messages from the table.
struct TCommandLineTexts;
TCommandLineTexts CommandLineTexts();

// FormatAppString, which fills the table's texts, is in core/format_utils.h.
