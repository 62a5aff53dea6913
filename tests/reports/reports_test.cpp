/*
 * Checks the report writers against hand-built stream records. The HTML page escapes each value
 * for where it lands, whether text, attribute or link, and lists only the streams that are
 * present. The plain-text report lays out its sections and numbered stream lines, and subtitle
 * rows are matched to their stream by index. The batch summary's cells, totals and CSV agree with
 * one another and read back. VideoInfo builds the one-video, one-audio record most tests start
 * from and then alter; only the page-writing test uses a generated clip and the ffmpeg found
 * through the app parameters.
 */
#include "reports/batch_summary.h"
#include "reports/html_report.h"
#include "reports/text_report.h"

#include "core/format_utils.h"
#include "core/text_file.h"
#include "media/mediainfo_analysis.h"
#include "media_maker.h"

#include <QTemporaryDir>

namespace {

// Starts from a cleared record, so every field not set here keeps its cleared value. The audio
// codec carries angle brackets to exercise escaping, and the audio bitrate of 0 is the unknown
// case: the HTML page leaves its line out, while the text report prints an empty value.
TVideoFileInfo VideoInfo() {
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    info.FileName = QStringLiteral("/v/a.mp4");
    info.NumberOfVideoStreams = 1;
    info.NumberOfAudioStreams = 1;
    info.VideoStreams[0].Codec = QStringLiteral("AVC");
    info.VideoStreams[0].Bitrate = 2500;
    info.VideoStreams[0].Width = 1920;
    info.VideoStreams[0].Height = 1080;
    info.AudioStreams[0].Codec = QStringLiteral("AAC <LC>");
    info.AudioStreams[0].Bitrate = 0;
    info.OverallBitrate = 2690;
    return info;
}

} // namespace

TEST(HtmlReport, EscapesEveryValueForItsPlace) {
    // Only &, < and > are replaced; the double quote passes through unchanged, so values placed in
    // attributes need the percent-encoding checked below.
    EXPECT_EQ(HtmlEscape(QStringLiteral("a&<b>\"")), QStringLiteral("a&amp;&lt;b&gt;\""));
    const QString f = QStringLiteral("/v/Tom & \"Jerry\" <1>.mp4");
    // 2048 is the file size in bytes, which appears further down as 2.00 KB.
    const QString page = HtmlReportText(f, VideoInfo(), 2048);
    // Title and heading show only the base name, with the folder /v/ dropped, while the location
    // line keeps the full path.
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Tom &amp; \"Jerry\" &lt;1&gt;.mp4</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Tom &amp; \"Jerry\" &lt;1&gt;.mp4</h1>")));
    // Attributes: percent-encoded links, no raw quote that could end them.
    EXPECT_TRUE(page.contains(QStringLiteral(
        "Location: <a href=\"file:///v/Tom%20&amp;%20%22Jerry%22%20%3C1%3E.mp4\">/v/Tom &amp; "
        "\"Jerry\" "
        "&lt;1&gt;.mp4</a>")));
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<source src=\"Tom%20%26%20%22Jerry%22%20%3C1%3E.mp4\" type=\"video/mp4\">")));
    // The embedding snippet is shown as text, so its own tags are escaped; its width and height
    // come from the first video stream.
    EXPECT_TRUE(
        page.contains(QStringLiteral("&lt;video width=\"1920\" height=\"1080\" controls&gt;")));
    // 2500 is printed with a space as the thousands separator, and each line ends in <br> plus
    // CRLF.
    EXPECT_TRUE(page.contains(QStringLiteral("Video bitrate: 2 500 kbit/s<br>\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("Audio codec: AAC &lt;LC&gt;<br>\r\n</p>")));
    EXPECT_FALSE(page.contains(QStringLiteral("Audio bitrate")));
    EXPECT_TRUE(page.contains(QStringLiteral("File size: 2.00 KB<br>")));
    // Every line ends in CRLF, including the last one.
    EXPECT_TRUE(page.endsWith(QStringLiteral("</body>\r\n</html>\r\n")));

    // Audio only: nothing about a picture it does not have, even where the
    // analysis left a figure in the empty video record; a sound player.
    TVideoFileInfo audio;
    ClearVideoFileInfo(audio);
    audio.NumberOfAudioStreams = 1;
    audio.AudioStreams[0].Codec = QStringLiteral("AAC");
    // A bitrate left in VideoStreams[0] while NumberOfVideoStreams is 0 must not bring back any
    // video line, because the stream count decides and not the record.
    audio.VideoStreams[0].Bitrate = 82;
    const QString audioPage = HtmlReportText(QStringLiteral("/v/a.mp4"), audio, 1);
    for (const char* absent : {"Resolution", "Video codec", "Video bitrate", "<video"})
        EXPECT_FALSE(audioPage.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(audioPage.contains(QStringLiteral("Audio codec: AAC<br>")));
    // With no video stream the page embeds an audio player instead of a video one.
    EXPECT_TRUE(audioPage.contains(QStringLiteral("<audio controls>")));

    // Every track of the output, the first as before.
    TVideoFileInfo tracks = VideoInfo();
    // Track 1 keeps the separate codec and bitrate lines. Tracks 2 and 3 get one "Audio track N"
    // line each, joining codec, language, title and bitrate with commas and skipping empty fields,
    // as track 3 shows with only a codec. The last line closes the paragraph without <br>.
    tracks.NumberOfAudioStreams = 3;
    tracks.AudioStreams[0].Bitrate = 128;
    tracks.AudioStreams[1].Codec = QStringLiteral("ac3");
    tracks.AudioStreams[1].LanguageCode = QStringLiteral("ger");
    tracks.AudioStreams[1].Title = QStringLiteral("Deutsch <5.1>");
    tracks.AudioStreams[1].Bitrate = 448;
    tracks.AudioStreams[2].Codec = QStringLiteral("aac");
    EXPECT_TRUE(HtmlReportText(f, tracks, 1)
                    .contains(QStringLiteral("Audio bitrate: 128 kbit/s<br>\r\nAudio track 2: ac3, "
                                             "ger, Deutsch &lt;5.1&gt;, 448 kbit/s<br>\r\n"
                                             "Audio track 3: aac\r\n</p>")));
}

TEST(HtmlReport, WritesThePageBesideARealFile) {
    // Runs a real analysis. InitAppParams must run first so that GetFFmpegExe can find the
    // program, and the page is written beside the clip under the same base name with .html.
    QTemporaryDir dir;
    InitAppParams(AppParams);
    const QString clip = dir.filePath(QStringLiteral("new clip.mp4"));
    ASSERT_TRUE(MakeClip(clip));
    SaveHtmlReport(clip, GetFFmpegExe(AppParams));
    QFile page(dir.filePath(QStringLiteral("new clip.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    // The file begins with the UTF-8 byte order mark, followed directly by <html>.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<html>"));
    // This line appears only if the analysis read the generated clip's actual picture size.
    EXPECT_TRUE(bytes.contains("Resolution: 160 x 90"));
}

TEST(TextReport, SectionsAndLines) {
    TVideoFileInfo info = VideoInfo();
    // Each raw stream line is listed with a number, and its first colon-space pair becomes " - ".
    // The colon in "#0:0" has no space after it, so it stays. A line with no such pair gets an
    // empty left part, which is why two spaces precede the dash.
    info.StreamsStr[0] = {true, QStringLiteral("Stream #0:0(eng): Video: h264 (High), yuv420p")};
    info.StreamsStr[1] = {true, QStringLiteral("no colon pair here")};
    // The second argument is appended as the report's final section, with an "FFprobe" heading two
    // lines above its text; an empty argument drops the heading, as checked further down.
    QString text = GetInfoAsText(info, QStringLiteral("FORMAT\r\n"));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The title line comes first, and lines[1] separates it from the file name.
    EXPECT_EQ(lines[0], QStringLiteral("Corvane 1.2  [64-bit] - Video file information report"));
    EXPECT_EQ(lines[2], QStringLiteral("File: /v/a.mp4"));
    EXPECT_TRUE(lines.contains(QStringLiteral("VIDEO STREAM")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AUDIO STREAM 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Bitrate: 2 500 kbit/s")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Bitrate: "))); // the audio stream's rate is 0
    // Both dimensions are grouped with spaces, as the other figures are.
    EXPECT_TRUE(lines.contains(QStringLiteral("Resolution: 1 920 x 1 080")));
    // The record holds no frame count, so the estimate prints as ~ 0.
    EXPECT_TRUE(lines.contains(QStringLiteral("Frames:~ 0")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("   1: Stream #0:0(eng) - Video: h264 (High), yuv420p")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   2:  - no colon pair here")));
    EXPECT_EQ(lines.last(), QStringLiteral("FORMAT"));
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("FFprobe"));

    // A single video stream gets an unnumbered heading and two get numbered ones, while audio is
    // numbered even when it is alone ("AUDIO STREAM 1" above).
    info.NumberOfVideoStreams = 2;
    lines = GetInfoAsText(info, QString()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("VIDEO STREAM 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("VIDEO STREAM 2")));
    EXPECT_FALSE(lines.contains(QStringLiteral("FFprobe")));
}

TEST(TextReport, SubtitleStreamsWithTheirTitles) {
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    info.StreamsStr[0] = {true, QStringLiteral("Stream #0:1(eng): Subtitle: subrip")};
    info.StreamsStr[1] = {true, QStringLiteral("Stream #0:12: Subtitle: hdmv_pgs_subtitle")};
    // Each record holds codec, language, title and the stream number that must match the raw
    // line's "#0:N".
    info.SubtitleStreams = {
        {QStringLiteral("subrip"), QStringLiteral("eng"), QStringLiteral("Words"), 1},
        {QStringLiteral("hdmv_pgs_subtitle"), QString(), QString(), 12}};
    // DataStreamRows gives one row per raw subtitle line. A record is attached only when its
    // number matches exactly, and a non-empty title is appended in quotes. Record 1 therefore
    // titles only "#0:1", and record 12, whose title is empty, adds nothing to "#0:12".
    const auto rows = DataStreamRows(info);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].second, QStringLiteral("Subtitle: subrip, \"Words\""));
    EXPECT_EQ(rows[1].second, QStringLiteral("Subtitle: hdmv_pgs_subtitle")); // #0:1 is not #0:12
    EXPECT_TRUE(
        GetInfoAsText(info, QString()).contains(QStringLiteral("Subtitle: subrip, \"Words\"")));
}

TEST(BatchSummary, SaysWhatASourceLacks) {
    TRowSummary r;
    r.Converted = true;
    r.Input = QStringLiteral("/v/song.mkv");
    r.Video = QStringLiteral("libx264");
    r.Audio = QStringLiteral("aac");
    // Cells 7 and 8 are the video and audio columns: "encoded (codec)" normally, replaced by "no
    // video" or "no audio" when the source lacks that stream.
    const struct {
        bool NoVideo, NoAudio;
        const char *Video, *Audio;
    } cases[] = {{false, false, "encoded (libx264)", "encoded (aac)"},
                 {true, false, "no video", "encoded (aac)"},
                 {false, true, "encoded (libx264)", "no audio"}};
    for (const auto& c : cases) {
        r.NoVideo = c.NoVideo;
        r.NoAudio = c.NoAudio;
        const QStringList cells = SummaryCells(r);
        EXPECT_EQ(cells.value(7), QString::fromUtf8(c.Video));
        EXPECT_EQ(cells.value(8), QString::fromUtf8(c.Audio));
    }
}

// The Total row weighs every row's input, and the share only what was converted.
TEST(BatchSummary, TheTotalCountsAFailedRowsInput) {
    TRowSummary done;
    done.Converted = true;
    done.InputSize = 2048;
    done.OutputSize = 1024;
    TRowSummary failed;
    failed.Row = 1;
    failed.InputSize = 1024;
    // The input total counts the failed row too: 2048 + 1024 = 3072. Output comes only from the
    // converted row (1024). The share is output over the converted rows' input, 1024 / 2048 = 50.0
    // %, not 1024 / 3072, which would give 33.3 %.
    const QStringList total = SummaryTotalCells(SummaryTotals({done, failed}));
    EXPECT_EQ(total.value(1), GetFileSizeString(3072));
    EXPECT_EQ(total.value(2), GetFileSizeString(1024));
    EXPECT_EQ(total.value(3), QStringLiteral("50.0 %"));
    // The CSV total row holds raw byte counts and the share with two decimals.
    EXPECT_TRUE(SummaryCsv({done, failed}).contains(QStringLiteral("total,,,3072,1024,50.00,")));
}

// What a job wrote on one machine is read back on another: names with commas,
// quotes and line breaks, a failed row, a chapter row and the start times.
TEST(BatchSummary, CsvReadsBackWhatItWrote) {
    TRowSummary done;
    done.Row = 0;
    // A comma, quotes and a newline in the name force CSV quoting, and the round trip must restore
    // it exactly.
    done.Input = QStringLiteral("/v/a, \"b\"\nc.mkv");
    done.Output = QStringLiteral("/o/a.mp4");
    done.Converted = true;
    done.Status = QStringLiteral("Done");
    done.InputSize = 1000;
    done.OutputSize = 800;
    done.DurationMs = 61250;
    done.ElapsedMs = 5125;
    done.StartedMs = 250;
    done.Video = QStringLiteral("copy");
    done.Audio = QStringLiteral("aac");
    done.Ssim = 0.98765;
    done.Psnr = 41.234;
    TRowSummary failed = done;
    // -1 means no score was measured; with QualityCopied set, the result cell reads "copied" and
    // the psnr cell stays empty.
    failed.Ssim = failed.Psnr = -1;
    failed.QualityCopied = true;
    failed.Row = 3;
    failed.Converted = false;
    failed.Status = QStringLiteral("Error");
    failed.ChapterNo = 2;
    failed.StartedMs = 9000;
    TRowSummary aborted = failed;
    aborted.Row = 4;
    aborted.Aborted = true;
    aborted.Status = QStringLiteral("Abgebrochen"); // the status is the user's language
    const QString csv = SummaryCsv({done, failed, aborted});
    // The result column reads the same in every language.
    EXPECT_TRUE(csv.startsWith(QStringLiteral("row,")) &&
                csv.contains(QStringLiteral(",started_s,result,ssim,psnr\r\n")));
    // The result word depends on Converted and Aborted, not on the translated Status. Scores are
    // written with 4 and 2 decimals, so 0.98765 becomes 0.9877 and 41.234 becomes 41.23, and those
    // rounded values are what read back.
    for (const char* result :
         {",done,0.9877,41.23\r\n", ",failed,copied,\r\n", ",aborted,copied,\r\n"})
        EXPECT_EQ(csv.count(QLatin1String(result)), 1) << result << csv.toStdString();
    const auto parsed = ParseSummaryCsv(csv);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_TRUE((*parsed)[2].Aborted);
    EXPECT_NEAR((*parsed)[0].Ssim, 0.9877, 1e-9);
    EXPECT_NEAR((*parsed)[0].Psnr, 41.23, 1e-9);
    EXPECT_TRUE((*parsed)[1].QualityCopied);
    EXPECT_EQ((*parsed)[1].Ssim, -1);
    EXPECT_FALSE((*parsed)[1].Aborted);
    // Only the first two rows are compared field by field; the aborted row is covered by its
    // Aborted flag above.
    for (size_t i = 0; i < 2; ++i) {
        const TRowSummary& in = i == 0 ? done : failed;
        const TRowSummary& out = (*parsed)[i];
        EXPECT_EQ(out.Row, in.Row);
        EXPECT_EQ(out.Input, in.Input);
        EXPECT_EQ(out.Converted, in.Converted);
        EXPECT_EQ(out.Status, in.Status);
        EXPECT_EQ(out.InputSize, in.InputSize);
        EXPECT_EQ(out.ElapsedMs, in.ElapsedMs);
        EXPECT_EQ(out.StartedMs, in.StartedMs);
        EXPECT_EQ(out.ChapterNo, in.ChapterNo);
    }
    EXPECT_EQ((*parsed)[0].Output, done.Output);
    EXPECT_EQ((*parsed)[0].OutputSize, 800);
    EXPECT_EQ((*parsed)[0].DurationMs, 61250);
    EXPECT_EQ((*parsed)[0].Video, QStringLiteral("copy"));
    EXPECT_EQ((*parsed)[0].Audio, QStringLiteral("aac"));
    // Each row's elapsed time reads back unchanged, so the totals computed from parsed and
    // original rows match.
    EXPECT_EQ(SummaryTotals(*parsed).ElapsedMs, SummaryTotals({done, failed, aborted}).ElapsedMs);
    // Text without the summary's header yields an empty optional rather than rows.
    EXPECT_FALSE(ParseSummaryCsv(QStringLiteral("not,a,summary\r\n")));
}
