/*
 * Tests the application's text table in four parts: the built-in English texts of a fresh
 * TAppStrings, a language file loaded over them, placeholder and escape filling by
 * FormatAppString, and the shipped language files checked key for key against the table. The
 * language files under test are written into a temporary folder and read with LoadFromFile. Each
 * load changes only the keys its file holds, so the order of loads in a test matters. The shipped
 * files come from the "lang" folder under CORVANE_DATA_DIR and are compared with the INI text the
 * table writes of itself.
 */
#include "lang/app_strings.h"

#include "core/ini_file.h"
#include "core/text_file.h"
#include "test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The stored texts keep their escapes as written, so "\\n" here is a backslash and an n, not a
// line break; FormatAppString decodes them later.
TEST(AppStrings, BuiltInEnglish) {
    const TAppStrings s;
    EXPECT_EQ(s.LanguageName, QStringLiteral("English"));
    EXPECT_EQ(s.Main.UAuto, QStringLiteral("AUTO"));
    EXPECT_EQ(s.Main.CantCreateDirectory, QStringLiteral("Couldn't create directory \"%s\" !"));
    EXPECT_EQ(s.Main.FPSMustBeFloat, QStringLiteral("Video FPS: %s\\nFPS must be a float value!"));
    EXPECT_EQ(s.Main.actAddFiles, QStringLiteral("Add files to list..."));
    EXPECT_EQ(s.Main.btnConvert, QStringLiteral("CONVERT"));
    EXPECT_EQ(s.Progress.chHideEncoderOutput, QStringLiteral("Don't show encoder output"));
    EXPECT_EQ(s.CheckUpdate.CannotCheck,
              QStringLiteral(
                  "Unable to retrieve version information.\\nPlease try again in a few minutes."));
    // These texts are empty in English.
    for (const QString* empty :
         {&s.Main.btnStayOnTop, &s.Main.GOPSizeMustBeInteger, &s.FileInfo.lblVideoAspect,
          &s.FileInfo.lblBitsPerPixel, &s.DirectoryList.colActive})
        EXPECT_TRUE(empty->isEmpty());
}

TEST(AppStrings, LanguageFileOverlay) {
    QTemporaryDir dir;
    const QString de = dir.filePath("de.ini");
    // Key names in the file differ from field names in places: chKeepFileDates fills
    // Main.chKeepDates and KeepFileDates fills Main.KeepDates, while the keys chKeepDates, UAuto
    // and FileInfo's tabDetailedInfo are not taken. The one [Errors] actClose fills the close text
    // of both ToolsInfo and CheckUpdate.
    const QString text = QStringLiteral(
        "; German\r\n[INFO]\r\nLangName_InEnglish = German\r\nLangName_Native=Deutsch\r\n"
        "[MAIN]\r\nYes=Ja\r\nNo=\r\nchKeepDates=ignored\r\nchKeepFileDates=Dateidaten behalten\r\n"
        "KeepFileDates=Behält die Zeiten\r\nUAuto=nicht gelesen\r\n"
        "[Errors]\r\nactClose=Schließen\r\n[FileInfo]\r\ntabDetailedInfo=nein\r\n");
    // Saved as UTF-16 LE, so the test passes only if the loader reads that encoding and keeps "ß"
    // and "ä".
    ASSERT_TRUE(WriteTestFile(de, EncodeText(text, TTextEncoding::Utf16LE)));

    TAppStrings s;
    s.LoadFromFile(de);
    EXPECT_EQ(s.LanguageName, QStringLiteral("German"));
    EXPECT_EQ(s.Main.Yes, QStringLiteral("Ja"));
    EXPECT_TRUE(s.Main.No.isEmpty()); // present but empty empties the text
    EXPECT_EQ(s.Main.chKeepDates, QStringLiteral("Dateidaten behalten"));
    EXPECT_EQ(s.Main.KeepDates, QStringLiteral("Behält die Zeiten"));
    EXPECT_EQ(s.Main.UAuto, QStringLiteral("AUTO"));
    EXPECT_EQ(s.FileInfo.tabDetailedInfo, QStringLiteral("Detailed info"));
    EXPECT_EQ(s.Main.Done, QStringLiteral("Done")); // missing keys keep their text
    EXPECT_EQ(s.ToolsInfo.actClose, QStringLiteral("Schließen"));
    EXPECT_EQ(s.CheckUpdate.actClose, QStringLiteral("Schließen"));

    // Only an INFO section: texts stay, the language name is taken.
    const QString info = dir.filePath("info.ini");
    ASSERT_TRUE(WriteTestFile(info, "[INFO]\nLangName_InEnglish=Polish\n"));
    // SetEN puts back the built-in English, so Main.Yes is "Yes" again rather than the German "Ja"
    // left by the first load.
    s.SetEN();
    s.LoadFromFile(info);
    EXPECT_EQ(s.LanguageName, QStringLiteral("Polish"));
    EXPECT_EQ(s.Main.Yes, QStringLiteral("Yes"));

    // No INFO section: the name becomes empty. A missing file changes nothing.
    const QString bare = dir.filePath("bare.ini");
    ASSERT_TRUE(WriteTestFile(bare, "[MAIN]\nYes=Oui\n"));
    // There is no reset before this load, so Yes=Oui lands on the Polish state, and the missing
    // INFO section empties the name.
    s.LoadFromFile(bare);
    EXPECT_TRUE(s.LanguageName.isEmpty());
    EXPECT_EQ(s.Main.Yes, QStringLiteral("Oui"));
    s.LoadFromFile(dir.filePath("missing.ini"));
    EXPECT_EQ(s.Main.Yes, QStringLiteral("Oui"));
}

// Each "%s" is filled from the next argument in order, "\\n" becomes CR LF and "\\t" a tab. For
// example, "a\\tb %s %s" with "1" and "2" gives "a", a tab, then "b 1 2". Arguments left over with
// no placeholder are dropped.
TEST(AppStrings, FormatAppString) {
    const TAppStrings s;
    EXPECT_EQ(FormatAppString(s.Main.CantCreateDirectory, "D:\\Out"),
              QStringLiteral("Couldn't create directory \"D:\\Out\" !"));
    EXPECT_EQ(FormatAppString(s.Main.FPSMustBeFloat, "abc"),
              QStringLiteral("Video FPS: abc\r\nFPS must be a float value!"));
    EXPECT_EQ(FormatAppString("a\\tb %s %s", "1", "2"), QStringLiteral("a\tb 1 2"));
    EXPECT_EQ(FormatAppString("none", "x", "y"), QStringLiteral("none"));
    // What the arguments hold is never read as a placeholder or an escape.
    EXPECT_EQ(FormatAppString("%s!", "x %s", "y"), QStringLiteral("x %s!"));
    EXPECT_EQ(FormatAppString(s.Main.CantCreateDirectory, "/x/no\\tpe%s"),
              QStringLiteral("Couldn't create directory \"/x/no\\tpe%s\" !"));
    // The "%s" that fills the first placeholder stays literal, and "2" still goes to the second
    // placeholder.
    EXPECT_EQ(FormatAppString("Ch %s %s", "%s", "2"), QStringLiteral("Ch %s 2"));
    const QString notFound = FormatAppString(s.Main.FFmpegNotExists, "Corvane");
    EXPECT_TRUE(notFound.contains("ffmpeg package")) << notFound.toStdString();
    EXPECT_FALSE(notFound.contains("ZIP") || notFound.contains("DLL") || notFound.contains("%s"));
}

TEST(AppStrings, ShippedLanguageFilesAreComplete) {
    // Every key of the built-in table, with the same placeholders and line breaks.
    TIniFile english;
    // The reference is the table's own language file, so a key added to the table fails every
    // shipped file that lacks it.
    english.SetText(TAppStrings().LanguageFileText(QStringLiteral("English")));
    const QDir folder(QStringLiteral(CORVANE_DATA_DIR "/lang"));
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("German.ini")));
    EXPECT_TRUE(files.contains(QStringLiteral("French.ini")));
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const TIniFile translated(folder.filePath(name));
        // An empty LastError means the file was read without error.
        EXPECT_TRUE(translated.LastError().isEmpty());
        EXPECT_FALSE(
            translated.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_Native"), {})
                .isEmpty());
        for (const QString& section : english.ReadSections()) {
            // INFO is skipped because its values name the language and differ by file.
            if (section == u"INFO") continue;
            for (const QString& key : english.ReadSection(section)) {
                SCOPED_TRACE((section + u'.' + key).toStdString());
                ASSERT_TRUE(translated.ValueExists(section, key));
                const QString source = english.ReadString(section, key, {});
                const QString text = translated.ReadString(section, key, {});
                // The same count of "%s" means each argument the English text places has a place
                // in the translation too.
                EXPECT_EQ(text.count(QStringLiteral("%s")), source.count(QStringLiteral("%s")));
                // A usage text is wrapped to the terminal in each language.
                if (key != u"HelpText") {
                    EXPECT_EQ(text.count(QStringLiteral("\\n")),
                              source.count(QStringLiteral("\\n")));
                }
                // Texts that English leaves empty (lblBitsPerPixel) a language may fill.
                if (!source.isEmpty()) {
                    EXPECT_FALSE(text.isEmpty());
                }
            }
        }
        // What the file holds beyond the table is a mistake in a key's name.
        for (const QString& section : translated.ReadSections())
            for (const QString& key : translated.ReadSection(section))
                EXPECT_TRUE(english.ValueExists(section, key))
                    << (section + u'.' + key).toStdString();
    }
}
