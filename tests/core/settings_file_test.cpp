/*
 * Checks that the settings loaders read the MAIN section of an INI file into TAppParams and
 * TEncoderSettings, and that SaveSettingsFile writes the section back. The first test works on
 * text held in memory and reloads into the same objects several times. The second saves a real
 * file and compares its raw bytes.
 */
#include "core/settings_file.h"

#include "core/ini_file.h"
#include "encode/option_tables.h"
#include "test_util.h"

#include <QTemporaryDir>

TEST(SettingsFile, ReadsTheNonWindowKeys) {
    QTemporaryDir dir;
    const QString ffmpeg = dir.filePath(QStringLiteral("bin/ffmpeg"));
    // The ffmpeg key points at a file that exists, so the loader takes its path.
    WriteTestFile(ffmpeg, "x");
    TIniFile ini;
    ini.SetText(
        QStringLiteral(
            "[MAIN]\nOutDirMode= desktop \nOutDir=/out\nOutputExt=.M4V\ncbOutputExists=2\n"
            "cbAfterConversion=1\nKeepFileDates=1\nSaveHtml=0x1\nFileAnalysis=quick\n"
            "SplitChapters=0\nAcceptAllMediaFiles=1\nFilesAtOnce=4\nStallMinutes=0\nffmpeg=") +
        ffmpeg + QStringLiteral("\nToolsDir=/nonexistent\nLanguageIni=German.ini\n"));
    TAppParams params;
    // Preset values show which keys override a field and which leave it alone. ToolsDir names a
    // folder that does not exist, so "/kept" stays.
    params.ToolsDir = QStringLiteral("/kept");
    params.SplitChapters = true;
    TEncoderSettings s;
    LoadCoreSettings(ini, params, s);
    // " desktop " still maps to mode 1 despite its spaces. ".M4V" maps to 1, and "0x1" counts as
    // true.
    EXPECT_EQ(s.OutDirMode, 1);
    EXPECT_EQ(s.OutDir, QStringLiteral("/out"));
    EXPECT_EQ(s.OutputExt, 1);
    EXPECT_EQ(s.OutputExists, 2);
    EXPECT_EQ(s.AfterConversion, 1);
    EXPECT_TRUE(s.KeepDates);
    EXPECT_TRUE(s.SaveHtml);
    EXPECT_EQ(params.FileAnalysis, faQuick);
    EXPECT_FALSE(params.SplitChapters);
    EXPECT_TRUE(params.AcceptAllMediaFiles);
    EXPECT_EQ(params.FilesAtOnce, 4);
    EXPECT_EQ(params.StallMinutes, 0); // never
    EXPECT_EQ(params.ffmpeg, ffmpeg);
    EXPECT_EQ(params.ToolsDir, QStringLiteral("/kept"));
    EXPECT_EQ(params.LanguageIni, QStringLiteral("German.ini"));

    // Unknown values fall back; an empty analysis is a full one.
    ini.SetText(QStringLiteral(
        "[MAIN]\nOutDirMode=elsewhere\nFileAnalysis=\nOutputExt=.avi\nFilesAtOnce=1000\n"));
    LoadCoreSettings(ini, params, s);
    // The second load reuses params and s, so only the keys present are checked. 1000 files at
    // once is clamped to MaxFilesAtOnce, and ".avi" falls back to 0.
    EXPECT_EQ(params.FilesAtOnce, MaxFilesAtOnce);
    EXPECT_EQ(s.OutDirMode, 0);
    EXPECT_EQ(params.FileAnalysis, faFull);
    EXPECT_EQ(s.OutputExt, 0);

    // A relative folder is the current one's, never the program's.
    ini.SetText(QStringLiteral("[MAIN]\nOutDir=videos/out\n"));
    LoadCoreSettings(ini, params, s);
    EXPECT_EQ(s.OutDir, QDir::current().absoluteFilePath(QStringLiteral("videos/out")));

    // Written keys read back; other keys of the file stay.
    ini.SetText(QStringLiteral("[MAIN]\nMyOwnKey=kept\n"));
    s.OutDirMode = 3;
    params.FileAnalysis = faNone;
    TWindowSettings window;
    window.Maximized = true;
    // OutDirMode 3 is written as MYDOCUMENTS and faNone as None. With Maximized set, no Left key
    // is written.
    SaveSettingsFile(ini, params, s, window);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("MAIN"),
                                 QStringLiteral("Left"))); // maximized: the place stays
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("OutDirMode"), {}),
              QStringLiteral("MYDOCUMENTS"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("FileAnalysis"), {}),
              QStringLiteral("None"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("MyOwnKey"), {}),
              QStringLiteral("kept"));
}

TEST(SettingsFile, BytesThatAreNotTextSurviveASaveAsTheyWere) {
    // A folder named in Latin-1 in a UTF-8 system: its name is not text to Qt.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Corvex.ini"));
    const QByteArray latin = "OutDir=/media/caf\xe9 cr\xe8me";
    // Runs twice, without and with a leading UTF-8 byte-order mark, which the saved file must
    // keep.
    for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        WriteTestFile(name, bom + "[MAIN]\r\nOutDirMode=custom\r\n" + latin +
                                "\r\n;note \xff\r\nKeepFileDates=0\r\n");
        TIniFile ini(name);
        TAppParams params;
        TEncoderSettings s;
        TWindowSettings w;
        LoadSettingsFile(ini, params, s, w);
        // Flipping KeepDates gives the save one value that must change, next to lines that must
        // come back byte for byte.
        s.KeepDates = true;
        SaveSettingsFile(ini, params, s, w);
        ASSERT_TRUE(ini.UpdateFile());
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(bom + "[MAIN]\r\n"));
        EXPECT_TRUE(bytes.contains("\r\n" + latin + "\r\n")) << bytes.left(200).toStdString();
        EXPECT_TRUE(bytes.contains("\r\n;note \xff\r\n"));
        EXPECT_TRUE(bytes.contains("\r\nKeepFileDates=1\r\n"));
        EXPECT_FALSE(bytes.contains("\xef\xbf\xbd"));
    }
}
