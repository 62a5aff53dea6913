/*
 * Checks the command text shown for a conversion. With no row, it names a placeholder input and a
 * default output. With two passes on a real row, it gives two commands. The second command reads
 * the row's file and writes an output whose extension follows OutputExt.
 */
#include "convert/command_display.h"

#include "convert/conversion_engine.h"
#include "test_util.h"

TEST(CommandDisplay, SampleNamesAndTwoPasses) {
    const TEncoderOptionTables tables = PrepareOptionTables(QString());
    TEncoderSettings s;
    SetDefaultParams(s);
    TVideoFileInfo info;
    QString text = CommandLineText(s, tables, AppStrings().Main, nullptr, info,
                                   QStringLiteral("/usr/bin/ffmpeg"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"/usr/bin/ffmpeg\" -y  -i \"<input_file>\"")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" \"output_file.mp4\"")));
    // Two spaces in a row appear after -y in the expected text, but three never may.
    EXPECT_FALSE(text.contains(QStringLiteral("   ")));

    s.Video2Pass = true;
    s.OutputExt = 1;
    TConversionRow row;
    row.FileName = QStringLiteral("/v/a b.mkv");
    info.NumberOfVideoStreams = 1;
    info.VideoStreams[0].Width = 160;
    info.VideoStreams[0].Height = 90;
    info.VideoStreams[0].FPS = 25;
    text = CommandLineText(s, tables, AppStrings().Main, &row, info,
                           QStringLiteral("/usr/bin/ffmpeg"));
    // Each pass is a command of its own, set apart from the next by an empty CRLF line.
    const QStringList commands = text.split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(commands.size(), 2);
    EXPECT_TRUE(commands[0].contains(QStringLiteral(" -pass 1")));
    EXPECT_TRUE(commands[1].contains(QStringLiteral(" -pass 2")));
    EXPECT_TRUE(commands[1].contains(QStringLiteral("-i \"/v/a b.mkv\"")));
    EXPECT_TRUE(commands[1].endsWith(QStringLiteral("\"output_file.m4v\"")));
}
