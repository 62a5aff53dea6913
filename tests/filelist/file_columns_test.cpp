/*
 * Checks the file-list column table and how a row's values become cell texts, sort order, footer
 * totals and audio-track menu items. The column tests build TFileRow values by hand. The footer
 * tests put rows into a TFileList and read CalcFooter's texts, indexed by column constant. The
 * last test checks that footer sums stay correct when they exceed the 32-bit range.
 */
#include "filelist/file_columns.h"

#include "test_util.h"

namespace {

// A row with only its active flag and video bitrate set, so the footer test can tell which rows
// count.
TFileRow Row(bool active, int videoBitrate) {
    TFileRow r;
    r.Active = active;
    r.VideoBitrate = videoBitrate;
    return r;
}

} // namespace

TEST(FileColumns, TableAndCellTexts) {
    // The table holds 39 columns. Adding or removing one changes this count and shifts any column
    // constants that follow it.
    EXPECT_EQ(FileColumns().size(), 39u);
    EXPECT_STREQ(FileColumns()[colVideoCodecID].Name, "VideoCodecID");
    EXPECT_TRUE(FileColumns()[colFileName].Shown);
    EXPECT_FALSE(FileColumns()[colFullFileName].Shown);
    // The header caption keeps its leading space, while the menu caption carries the unit and the
    // show/hide commands below drop it.
    EXPECT_EQ(ColumnCaption(colFileName), QStringLiteral(" File"));
    EXPECT_EQ(ColumnMenuCaption(colAudioSampling), QStringLiteral("Sampling [Hz]"));
    // The show/hide commands name the columns without units.
    const struct {
        int Column;
        const char* Caption;
    } commands[] = {{colFileName, "File name"},         {colVideoBitrate, "Video bitrate"},
                    {colVideoFPS, "Frames/sec."},       {colAudioSampling, "Sampling"},
                    {colAudioBitrate, "Audio bitrate"}, {colDuration, "Duration"}};
    for (const auto& c : commands)
        EXPECT_EQ(ColumnVisibilityCaption(c.Column), QLatin1String(c.Caption)) << c.Caption;

    TFileRow file;
    // A ChapterStart of -1 marks a non-chapter row and gives an empty cell, while 0 on a chapter
    // row prints as 00:00:00.
    file.ChapterStart = -1;
    file.Duration = 1999;
    file.Size = 1536;
    file.VideoBitrate = 2500;
    file.VideoFPS = 23.976;
    file.Menu = 1;
    EXPECT_EQ(CellText(file, colChapterStart), QString());
    // 1999 ms rounds up to 00:00:02 rather than truncating to 00:00:01. 1536 bytes is 1536/1024 =
    // 1.50 KB, and 23.976 fps prints with two decimals as 23.98.
    EXPECT_EQ(CellText(file, colDuration), QStringLiteral("00:00:02"));
    EXPECT_EQ(CellText(file, colSize), QStringLiteral("1.50 KB"));
    EXPECT_EQ(CellText(file, colVideoBitrate), QStringLiteral("2 500"));
    EXPECT_EQ(CellText(file, colVideoFPS), QStringLiteral("23.98"));
    EXPECT_EQ(CellText(file, colMenu), QStringLiteral("Yes"));
    // A zero width prints as an empty cell, and a chapter row leaves the Menu cell empty.
    EXPECT_EQ(CellText(file, colVideoWidth), QString());
    TFileRow chapter;
    chapter.FileType = 1;
    chapter.ChapterStart = 0;
    EXPECT_EQ(CellText(chapter, colChapterStart), QStringLiteral("00:00:00"));
    EXPECT_EQ(CellText(chapter, colMenu), QString());

    // Typed order: 10 after 9 as numbers, texts by the locale.
    TFileRow a, b;
    a.VideoBitrate = 9;
    b.VideoBitrate = 10;
    // Bitrates compare as numbers, so 9 sorts before 10.
    EXPECT_TRUE(CellLess(a, b, colVideoBitrate));
    a.FileName = QStringLiteral("b.mkv");
    b.FileName = QStringLiteral("A.mkv");
    // "A.mkv" sorts before "b.mkv" even though ASCII puts lower case after upper case.
    EXPECT_TRUE(CellLess(b, a, colFileName));
}

TEST(FileColumns, Footer) {
    TFileList list;
    // An empty list leaves even the row count empty.
    EXPECT_TRUE(CalcFooter(list)[colNo].isEmpty());
    // Two active rows and one inactive row. The average 1000.00 comes from 1000 alone, so the
    // active row with bitrate 0 and the inactive 5000 are both left out.
    list.Rows = {Row(true, 1000), Row(true, 0), Row(false, 5000)};
    list.Rows[0].Size = 1024;
    list.Rows[1].Duration = 61000;
    auto footer = CalcFooter(list);
    EXPECT_EQ(footer[colNo], QStringLiteral("3"));
    EXPECT_EQ(footer[colActive], QStringLiteral("2"));
    EXPECT_EQ(footer[colVideoBitrate], QStringLiteral("AVG  1000.00"));
    EXPECT_EQ(footer[colSize], QStringLiteral("1.00 KB"));
    // Sums use only active rows: 1024 bytes gives 1.00 KB and 61000 ms gives 00:01:01. FPS gets no
    // footer.
    EXPECT_EQ(footer[colDuration], QStringLiteral("00:01:01"));
    EXPECT_TRUE(footer[colVideoFPS].isEmpty());

    for (TFileRow& r : list.Rows)
        r.Active = false;
    footer = CalcFooter(list);
    // With nothing active, the count of all rows stays 3 while the averages and sums turn empty.
    EXPECT_EQ(footer[colNo], QStringLiteral("3"));
    EXPECT_EQ(footer[colActive], QStringLiteral("0"));
    EXPECT_TRUE(footer[colVideoBitrate].isEmpty());
    EXPECT_TRUE(footer[colSize].isEmpty());
}

TEST(FileListRules, AudioTrackItems) {
    TVideoFileInfo info;
    info.NumberOfAudioStreams = 2;
    info.AudioStreams[0].Codec = QStringLiteral("AAC");
    info.AudioStreams[0].Bitrate = 192;
    info.AudioStreams[0].Channels = 2;
    info.AudioStreams[0].Language = QStringLiteral("English");
    info.AudioStreams[1].Codec = QStringLiteral("MPEG Audio (MP3)");
    info.AudioStreams[1].Channels = 1;
    // Items are numbered from 1. A zero bitrate drops that part, "MPEG Audio (MP3)" is shortened
    // to MP3, and an empty language shows as "(undefined)".
    EXPECT_EQ(AudioTrackItems(info),
              (QStringList{QStringLiteral("1: AAC - 192 kbit/s - Channels: 2 - Language: English"),
                           QStringLiteral("2: MP3 - Channels: 1 - Language: (undefined)")}));
}

// 1300 hours is 4 680 000 000 ms, above the 32-bit int limit of about 2.1e9. Hours pass 99
// unchanged, giving 1300:00:00. 1300 × 4e9 bytes is 5.2e12 bytes, which divided by 1024³ gives
// 4842.88 GB.
TEST(FileColumns, FooterSumsDoNotOverflow) {
    TFileList list;
    std::vector<TFileRow> rows(1300);
    for (TFileRow& r : rows) {
        r.Active = true;
        r.Duration = 3600000; // an hour each
        r.Size = 4e9;
    }
    list.AppendRows(std::move(rows));
    const auto footer = CalcFooter(list);
    EXPECT_EQ(footer[colDuration], QStringLiteral("1300:00:00"));
    EXPECT_EQ(footer[colSize], QStringLiteral("4842.88 GB"));
}
