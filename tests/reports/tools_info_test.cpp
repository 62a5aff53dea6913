/*
 * Checks the fixed-width text blocks describing a file and the configured tools. Each label is
 * right-aligned into the given width before its colon and value, and a missing file produces no
 * text at all. The tools report starts with ffmpeg and lists the libraries found beside it. The
 * second test loads French labels, which are longer than the width, checks that all values still
 * start in one column, and restores English before asserting.
 */
#include "reports/tools_info.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "test_util.h"

#include <QTemporaryDir>

TEST(ToolsInfo, BlocksAlignedAtWidth18) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    WriteTestFile(empty, {});
    const QStringList lines = FileInfoText(empty, 18).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    // Label and colon fill 18 characters: 8 spaces plus the 9 letters of "File name", or 7 spaces
    // plus "File CRC32".
    EXPECT_EQ(lines[0], QStringLiteral("        File name: ") + empty);
    // The size is given twice, the second time in brackets; for an empty file both read 0 bytes.
    EXPECT_EQ(lines[1], QStringLiteral("        File size: 0 bytes ( 0 bytes)"));
    // An empty file's CRC32 is 0, written as eight hex digits after $.
    EXPECT_EQ(lines[2], QStringLiteral("       File CRC32: $00000000"));
    EXPECT_TRUE(FileInfoText(dir.filePath(QStringLiteral("missing")), 18).isEmpty());

    // A portable ffmpeg folder with its libraries beside it.
    TAppParams params;
    InitAppParams(params, TAppLocation{dir.path(), true, dir.path()});
    params.ffmpeg = dir.filePath(QStringLiteral("tools/ffmpeg"));
    WriteTestFile(params.ffmpeg, "x");
    // A library file in the executable's folder is listed under the FFMPEG LIBRARIES heading.
    WriteTestFile(dir.filePath(QStringLiteral("tools/libavcodec.so.59")), "y");
    const QString text = ToolsInfoText(params, 18);
    EXPECT_TRUE(text.startsWith(QStringLiteral("FFmpeg\r\n        File name: ") + params.ffmpeg));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFFMPEG LIBRARIES\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("libavcodec.so.59")));
    // At width 18 the text holds a rule of 83 dashes.
    EXPECT_TRUE(text.contains(QString(83, u'-')));
}

// Labels longer than the width (French ones are) push every value along alike.
TEST(ToolsInfo, ValuesLineUpInEveryLanguage) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    WriteTestFile(empty, {});
    AppStrings().LoadFromFile(QStringLiteral(CORVANE_DATA_DIR "/lang/French.ini"));
    const QStringList lines = FileInfoText(empty, 18).split(QStringLiteral("\r\n"));
    // English is restored before any ASSERT can end the test early, so the shared string table
    // does not stay French for later tests.
    AppStrings().SetEN();
    ASSERT_EQ(lines.size(), 3);
    // The value column is taken from the first line, and every line must match it.
    const qsizetype column = lines[0].indexOf(u':') + 2;
    for (const QString& line : lines)
        EXPECT_EQ(line.indexOf(u':') + 2, column) << line.toStdString();
}
