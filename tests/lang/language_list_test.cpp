/*
 * Tests how the list of language .ini files is built from a folder and how the start-up language
 * is chosen. It checks which files the list accepts and how its lookups match names. It also
 * checks which file each system language maps to, and how InitLang follows a saved choice or the
 * locale environment variables. The second test sets AppParams.LangDir and the locale variables,
 * and at the end restores English messages and strings so that later tests see the default.
 */
#include "lang/language_list.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "test_util.h"

#include <QTemporaryDir>

TEST(LanguageList, FilesAndStartUpChoice) {
    QTemporaryDir dir;
    WriteTestFile(
        dir.filePath(QStringLiteral("Polish.ini")),
        "[INFO]\nLangName_InEnglish=Polish\nLangName_Native=Polski\n[MAIN]\nReady=Gotowy\n");
    WriteTestFile(dir.filePath(QStringLiteral("Polski2.ini")),
                  "[INFO]\nLangName_InEnglish=Polish\nLangName_Native=Polski\n");
    // Nameless.ini has no LangName_InEnglish, and the asserted count of two shows it is left out.
    // Polski2.ini has no [MAIN] section but is still kept.
    WriteTestFile(dir.filePath(QStringLiteral("Nameless.ini")), "[INFO]\nLangName_Native=X\n");
    TLangIniList list;
    list.AddIniFilesFromDir(dir.path(), QStringLiteral(".ini"));
    ASSERT_EQ(list.Items().size(), 2u);
    // The native-name lookup ignores surrounding spaces and letter case. Polish.ini and
    // Polski2.ini share the native name Polski, and Polish.ini is the one returned.
    EXPECT_EQ(list.GetItemByNativeName(QStringLiteral(" polski "))->FileName,
              dir.filePath(QStringLiteral("Polish.ini")));
    // The short-file-name lookup also ignores case, so an upper-case name finds Polski2.ini.
    EXPECT_TRUE(list.GetItemByShortFileName(QStringLiteral("POLSKI2.INI")));

    EXPECT_EQ(LanguageFileForSystemLanguage(QLocale::Portuguese),
              QStringLiteral("Portuguese_BR.ini"));
    // Serbian maps to Croatian.ini. A language with no file of its own, such as Zulu on the next
    // line, falls back to English.ini.
    EXPECT_EQ(LanguageFileForSystemLanguage(QLocale::Serbian), QStringLiteral("Croatian.ini"));
    EXPECT_EQ(LanguageFileForSystemLanguage(QLocale::Zulu), QStringLiteral("English.ini"));
}

// The language in use: the one chosen, or the system's for messages until one is.
TEST(LanguageList, FollowsTheSystemUntilOneIsChosen) {
    QTemporaryDir dir;
    WriteTestFile(
        dir.filePath(QStringLiteral("German.ini")),
        "[INFO]\nLangName_InEnglish=German\nLangName_Native=Deutsch\n[MAIN]\nReady=Bereit\n");
    WriteTestFile(
        dir.filePath(QStringLiteral("French.ini")),
        "[INFO]\nLangName_InEnglish=French\nLangName_Native=Français\n[MAIN]\nReady=Prêt\n");
    const QString ini = dir.filePath(QStringLiteral("Corvex.ini"));
    AppParams.LangDir = dir.path();
    // Each row gives the saved choice and the three locale variables, then the Ready string
    // expected once InitLang has run.
    const struct {
        const char* Chosen; // nullptr: no settings file; "": follow the system
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        const char* Ready;
    } cases[] = {
        {nullptr, "", "", "de_DE.UTF-8", "Bereit"},
        {"", "", "", "fr_FR.UTF-8", "Prêt"},
        {"", "", "fr_CA.UTF-8", "de_DE.UTF-8", "Prêt"},        // messages before the rest
        {"", "de_AT.UTF-8", "fr_FR.UTF-8", "fr_FR", "Bereit"}, // LC_ALL before all
        {"", "", "", "C.UTF-8", "Ready"},
        {"", "", "", "pl_PL.UTF-8", "Ready"}, // no Polish file
        {"", "", "", "", "Ready"},
        {"French.ini", "", "", "de_DE.UTF-8", "Prêt"}, // a choice holds
        {"English.ini", "", "", "de_DE.UTF-8", "Ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Chosen ? c.Chosen : "(none)") + " " + c.LcAll + " " +
                     c.LcMessages + " " + c.Lang);
        // Removing the settings file first keeps one row's choice from leaking into the next, and
        // a nullptr row leaves no file at all.
        QFile::remove(ini);
        if (c.Chosen) WriteTestFile(ini, QByteArray("[MAIN]\nLanguageIni=") + c.Chosen + "\n");
        qputenv("LC_ALL", c.LcAll);
        qputenv("LC_MESSAGES", c.LcMessages);
        qputenv("LANG", c.Lang);
        InitLang(ini);
        // An empty choice reads back empty after InitLang, so following the system is not stored
        // as a file name.
        EXPECT_EQ(AppParams.LanguageIni, QString::fromUtf8(c.Chosen ? c.Chosen : ""));
        EXPECT_EQ(AppStrings().Main.Ready, QString::fromUtf8(c.Ready));
    }
    // Puts back English messages and strings, so that tests run after this one do not inherit the
    // last row's language.
    UseEnglishMessages();
    AppStrings().SetEN();
    EXPECT_EQ(LanguageOfFile(QStringLiteral("German.ini")), QLocale::German);
    EXPECT_EQ(LanguageOfFile(QStringLiteral("English.ini")), QLocale::English);
}
