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
    WriteTestFile(dir.filePath(QStringLiteral("Nameless.ini")), "[INFO]\nLangName_Native=X\n");
    TLangIniList list;
    list.AddIniFilesFromDir(dir.path(), QStringLiteral(".ini"));
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.GetItemByNativeName(QStringLiteral(" polski "))->FileName,
              dir.filePath(QStringLiteral("Polish.ini")));
    EXPECT_TRUE(list.GetItemByShortFileName(QStringLiteral("POLSKI2.INI")));

    EXPECT_EQ(LanguageFileForSystemLanguage(QLocale::Portuguese),
              QStringLiteral("Portuguese_BR.ini"));
    EXPECT_EQ(LanguageFileForSystemLanguage(QLocale::Serbian), QStringLiteral("Croatian.ini"));
    EXPECT_EQ(LanguageFileForSystemLanguage(QLocale::Zulu), QStringLiteral("English.ini"));

    AppParams.LangDir = dir.path();
    AppParams.LanguageIni.clear();
    InitLang(true, QString(), QLocale::Polish);
    EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("Polish.ini"));
    EXPECT_EQ(AppStrings().Main.Ready, QStringLiteral("Gotowy"));
    AppStrings().SetEN();

    // A first start with no file for the language stays in English.
    AppParams.LanguageIni.clear();
    InitLang(true, QString(), QLocale::German);
    EXPECT_TRUE(AppParams.LanguageIni.isEmpty());
    EXPECT_EQ(AppStrings().Main.Ready, QStringLiteral("Ready"));
}
