/*
 * Tests the reading of ffmpeg's input banner and of ffprobe's ini chapter output into
 * TVideoFileInfo. Parse puts an "Input #0" header line before each banner, splits the text into
 * lines and fills a freshly cleared record, so each test writes only the lines below the header.
 * The cases cover duration, start and bitrate; video, audio and subtitle stream lines; attached
 * pictures; metadata and chapter text that imitates real lines; values too large for their fields;
 * the stream-count limits; and chapter runs that stop at a gap or an unreadable time.
 */
#include "media/ffprobe_reader.h"
#include "media/mediainfo_analysis.h"
#include "media/video_file_info.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// ClearVideoFileInfo runs first so that every field starts from its empty state before the banner
// is parsed.
TVideoFileInfo Parse(const QString& banner) {
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    ParseFFmpegBanner(
        (QStringLiteral("Input #0, matroska,webm, from 'in.mkv':\n") + banner).split(u'\n'), info);
    return info;
}

} // namespace

TEST(FFmpegBanner, DurationStartAndBitrate) {
    const struct {
        const char* Line;
        // Duration is in milliseconds, so 00:01:00.00 is 60000.
        double Duration;
        const char* DurationStr;
        // Start and Seconds are whole seconds. Seconds is the duration less the start, rounded: 60
        // − 1.2 = 58.8 gives 59. The rows expect 10 for 10.5 and 12 for 11.5, and 0 when the start
        // lies past the end.
        unsigned Start, Seconds;
        // The expected video bitrate is not always the overall rate: 1160 becomes 1100 and 101
        // becomes 41, while 90 and 60 are kept.
        int VideoBitrate;
    } cases[] = {
        {"  Duration: 00:01:00.00, start: 1.200000, bitrate: 1160 kb/s", 60000, "00:01:00.00", 1,
         59, 1100},
        {"  Duration: 00:00:10.50, start: 0.000000, bitrate: 90 kb/s", 10500, "00:00:10.50", 0, 10,
         90},
        {"  Duration: 00:00:11.50, start: 0,000000, bitrate: 101 kb/s", 11500, "00:00:11.50", 0, 12,
         41},
        {"  Duration: N/A, start: 0.000000, bitrate: N/A", 0, "N/A", 0, 0, 0},
        {"  Duration: 00:00:02.00, start: 5.000000, bitrate: 60 kb/s", 2000, "00:00:02.00", 5, 0,
         60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const TVideoFileInfo info = Parse(QString::fromUtf8(c.Line));
        EXPECT_DOUBLE_EQ(info.Duration, c.Duration);
        EXPECT_EQ(info.DurationStr, QString::fromUtf8(c.DurationStr));
        EXPECT_EQ(info.Start, c.Start);
        EXPECT_EQ(info.Seconds, c.Seconds);
        // The N/A row leaves duration, start, seconds and bitrate at zero, and the comma in
        // "0,000000" still reads as a start of 0.
        EXPECT_EQ(info.VideoStreams[0].Bitrate, c.VideoBitrate);
    }
}

TEST(FFmpegBanner, VideoStreamLines) {
    TVideoFileInfo info = Parse(QStringLiteral(
        "  Duration: 00:00:10.00, start: 0.000000, bitrate: 1160 kb/s\n"
        "  Stream #0:0(eng): Video: h264 (High), yuv420p(progressive), 1280x720 [SAR 1:1 DAR "
        "16:9], "
        "25 fps, 25 tbr, 1k tbn, 50 tbc (default)\n"
        "  Stream #0:1: Video: h264 (High), yuv420p(tv, bt709, progressive), 1920x1080, 23.98 fps\n"
        "  Stream #0:12: Video: mpeg1video, yuv420p, 352x288, 104857 kb/s, 25 fps\n"));
    // Each Video line becomes a stream. The trailing tbr, tbn, tbc and "(default)" parts do not
    // stop the size and frame rate from being read.
    ASSERT_EQ(info.NumberOfVideoStreams, 3);
    const TVideoStreamInfo& a = info.VideoStreams[0];
    EXPECT_TRUE(a.Exists);
    EXPECT_EQ(a.Codec, QStringLiteral("h264 (High)"));
    EXPECT_EQ(a.PixelFormat, QStringLiteral("yuv420p(progressive)"));
    EXPECT_EQ(a.Width, 1280);
    EXPECT_EQ(a.Height, 720);
    EXPECT_DOUBLE_EQ(a.FPS, 25);
    EXPECT_EQ(a.StreamIndex, 0);
    // Frames is the duration times the frame rate: 10 s at 25 fps is 250.
    EXPECT_EQ(a.Frames, 250u);
    // The 1100 kb/s video rate is divided by width × height × fps: 1,100,000 / (1280·720·25) =
    // 1,100,000 / 23,040,000 ≈ 0.0477 bits per pixel.
    EXPECT_DOUBLE_EQ(a.BitsPerPixel, 1100 * 1000.0 / (1280 * 720 * 25));

    // The commas inside a pixel format do not split the line.
    const TVideoStreamInfo& b = info.VideoStreams[1];
    EXPECT_EQ(b.PixelFormat, QStringLiteral("yuv420p(tv, bt709, progressive)"));
    EXPECT_EQ(b.Width, 1920);
    EXPECT_EQ(b.Height, 1080);
    EXPECT_DOUBLE_EQ(b.FPS, 23.98);
    EXPECT_EQ(b.StreamIndex, 1);

    // mpeg1video's absurd rate is ignored; a two-digit index is read whole.
    const TVideoStreamInfo& c = info.VideoStreams[2];
    EXPECT_EQ(c.Bitrate, 0);
    EXPECT_EQ(c.StreamIndex, 12);
}

TEST(FFmpegBanner, AudioStreamLinesAndNoise) {
    TVideoFileInfo info = Parse(QStringLiteral(
        "Guessed Channel Layout for Input Stream #0.1 : stereo\n"
        "  Stream #0:1(eng): Audio: ac3, 48000 Hz, 5.1(side), fltp, 384 kb/s (default)\n"
        "  Stream #0:12(ger): Audio: pcm_s16le, 44100 Hz, stereo, s16, 1411 kb/s\n"
        "  Stream #0:3: Audio: flac, 96000 Hz, mono, s32 (24 bit)\n"
        "  Stream #0:4: Subtitle: subrip\n"));
    // The "Guessed Channel Layout" line is not a stream line, so only the three Audio lines are
    // counted.
    EXPECT_EQ(info.NumberOfAudioStreams, 3);
    EXPECT_EQ(info.NumberOfVideoStreams, 0);
    EXPECT_TRUE(info.StreamsStr[3].StreamExists); // the subtitle line is kept too
    // StreamsStr has one entry per stream line, in order. There are four lines here, so index 4
    // stays unset.
    EXPECT_FALSE(info.StreamsStr[4].StreamExists);

    const TAudioStreamInfo& ac3 = info.AudioStreams[0];
    EXPECT_EQ(ac3.Codec, QStringLiteral("ac3"));
    EXPECT_EQ(ac3.CodecFF, QStringLiteral("ac3"));
    EXPECT_EQ(ac3.Bitrate, 384);
    // For ac3 the "5.1(side)" layout and fltp format give 0 channels and 0 bits. The stereo/s16
    // and mono/s32 streams below are read as 2/16 and 1/32.
    EXPECT_EQ(ac3.Channels, 0);
    EXPECT_EQ(ac3.BitsPerSample, 0);
    EXPECT_EQ(ac3.StreamIndex, 1);

    const TAudioStreamInfo& pcm = info.AudioStreams[1];
    EXPECT_EQ(pcm.StreamIndex, 12);
    EXPECT_EQ(pcm.Channels, 2);
    EXPECT_EQ(pcm.BitsPerSample, 16);
    EXPECT_EQ(pcm.Bitrate, 1411);

    const TAudioStreamInfo& flac = info.AudioStreams[2];
    EXPECT_EQ(flac.Channels, 1);
    // "s32 (24 bit)" gives 32, so the sample format is what counts here, not the depth in
    // brackets.
    EXPECT_EQ(flac.BitsPerSample, 32);
}

// The expected values show that only the real top-level Duration and Stream lines count. Indented
// metadata and chapter titles are ignored, as are continuation lines that begin with a colon and
// any stream line after the Output header.
TEST(FFmpegBanner, TagsAndChapterTitlesAreNoStructure) {
    // What ffmpeg prints for a file whose tags imitate its own lines.
    const TVideoFileInfo info = Parse(QStringLiteral(
        "  Metadata:\n"
        "    title           : Duration: 10:00:00.00, start: 0.0, bitrate: 1 kb/s\n"
        "  Duration: 00:00:05.00, start: 0.000000, bitrate: 177 kb/s\n"
        "  Chapters:\n"
        "    Chapter #0:0: start 0.000000, end 0.500000\n"
        "      Metadata:\n"
        "        title           : Stream #0:9: Video: h264, yuv420p, 9999x9999, 1 kb/s, 1000 fps\n"
        "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x90, 25 fps, 25 tbr\n"
        "    Metadata:\n"
        "      title           : a\n"
        "                      :   Stream #0:7: Audio: aac\n"
        "  Stream #0:1: Audio: aac (LC), 44100 Hz, mono, fltp\n"
        "Output #0, mp4, to 'out.mp4':\n"
        "  Stream #0:5: Audio: aac (LC), 44100 Hz, mono, fltp\n"));
    // 5000 ms comes from the real Duration line, not from the ten-hour value inside the title tag.
    EXPECT_DOUBLE_EQ(info.Duration, 5000);
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    EXPECT_EQ(info.NumberOfAudioStreams, 1);
    EXPECT_EQ(info.VideoStreams[0].StreamIndex, 0);
    EXPECT_EQ(info.VideoStreams[0].Width, 160);
    EXPECT_EQ(info.AudioStreams[0].StreamIndex, 1);
    // Only two stream lines are recorded, so the fake #0:9 and #0:7 lines and the output's #0:5
    // left no entry at index 2.
    EXPECT_FALSE(info.StreamsStr[2].StreamExists);
}

TEST(FFmpegBanner, ValuesOutOfRangeSaturate) {
    const TVideoFileInfo info = Parse(QStringLiteral(
        "  Duration: 2562047788015215:00:00.00, start: 1e300, bitrate: 99999999999 kb/s\n"
        "  Stream #0:0: Video: h264, yuv420p, 99999x99999, 1e300 fps, 1e300 tbr\n"));
    // FPS is a double, so 1e300 is kept exactly as written.
    EXPECT_EQ(info.VideoStreams[0].FPS, 1e300);
    EXPECT_EQ(info.VideoStreams[0].Frames, 0u); // no length left after the start
    // Width saturates at 65535, and Start at the largest 32-bit unsigned value, instead of
    // wrapping.
    EXPECT_EQ(info.VideoStreams[0].Width, 65535);
    EXPECT_EQ(info.Start, std::numeric_limits<std::uint32_t>::max());
}

TEST(FFmpegBanner, StreamLimits) {
    QString banner;
    for (int i = 0; i < 300; ++i)
        banner +=
            QStringLiteral("  Stream #0:%1: Audio: aac (LC), 48000 Hz, stereo, fltp\n").arg(i);
    const TVideoFileInfo info = Parse(banner);
    // Of the 300 lines, StreamsStr keeps only the first 255, indices 0 to 254.
    EXPECT_TRUE(info.StreamsStr[254].StreamExists);
    EXPECT_FALSE(info.StreamsStr[255].StreamExists);
    EXPECT_EQ(info.NumberOfAudioStreams, 255); // counted beyond the 98 described
    // Index 97, the 98th audio stream, still has a full description.
    EXPECT_TRUE(info.AudioStreams[97].Exists);
}

TEST(FFprobeChapters, TimesOutOfRangeSaturate) {
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    ParseFFprobeChapters(
        QStringLiteral("[chapters.chapter.0]\r\nstart_time=0\r\nend_time=1e300\r\n"), info);
    // An end time of 1e300 seconds saturates EndTimeMs at the largest int.
    EXPECT_EQ(info.Chapters[0].EndTimeMs, std::numeric_limits<int>::max());
}

TEST(FFprobeChapters, ReadsAGapFreeRunWithTitles) {
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    ParseFFprobeChapters(
        QStringLiteral(
            "# ffprobe output\r\n\r\n"
            "[chapters.chapter.0]\r\nid=1\r\nstart_time=0.000000\r\nend_time=1.500000\r\n"
            "[chapters.chapter.0.tags]\r\nlanguage=eng\r\n"
            "[chapters.chapter.1]\r\nid=2\r\nstart_time=1,5\r\nend_time=3.0004\r\n"
            "[chapters.chapter.1.tags]\r\ntitle=Scene \\#2\\: A\\=B C\\:\\\\new\\nx\r\n"
            "[chapters.chapter.3]\r\nid=4\r\nstart_time=5\r\nend_time=6\r\n"),
        info);
    // Chapters 0 and 1 are read. Chapter 3 comes after the missing chapter 2 and is not taken, so
    // the run stops at the first gap.
    ASSERT_EQ(info.ChapterCount, 2);
    // The tags section has no title, only a language, so the title becomes "Chapter " plus the id.
    // With no tags section at all (see below) the title stays empty.
    EXPECT_EQ(info.Chapters[0].Title, QStringLiteral("Chapter 1"));
    EXPECT_EQ(info.Chapters[0].IDStr, QStringLiteral("1"));
    // 1.5 s − 0 s gives a duration of 1500 ms.
    EXPECT_EQ(info.Chapters[0].DurationMs, 1500);
    // Escapes are read after the lines are split; backslashes survive.
    EXPECT_EQ(info.Chapters[1].Title, QStringLiteral("Scene #2: A=B C:\\new\r\nx"));
    // "1,5" with a comma reads as 1.5 s, which is 1500 ms.
    EXPECT_EQ(info.Chapters[1].StartTimeMs, 1500);
    // 3.0004 s becomes 3000 ms, so the part below one millisecond is dropped.
    EXPECT_EQ(info.Chapters[1].EndTimeMs, 3000);
    EXPECT_FALSE(info.Chapters[2].Exists);
    // A slot that was never filled keeps a start of −1.
    EXPECT_EQ(info.Chapters[3].StartTimeMs, -1);

    // An unreadable time ends the list; no tags section leaves the title empty.
    ClearVideoFileInfo(info);
    ParseFFprobeChapters(QStringLiteral("[chapters.chapter.0]\r\nstart_time=0\r\nend_time=2\r\n"
                                        "[chapters.chapter.1]\r\nstart_time=N/A\r\nend_time=3\r\n"),
                         info);
    // start_time=N/A in chapter 1 ends the list, leaving only chapter 0.
    EXPECT_EQ(info.ChapterCount, 1);
    EXPECT_TRUE(info.Chapters[0].Title.isEmpty());
    EXPECT_FALSE(info.Chapters[1].Exists);
}

TEST(FFmpegBanner, SubtitleStreamsWithLanguageAndTitle) {
    const TVideoFileInfo info = Parse(QStringLiteral(
        "  Duration: 00:00:02.02, start: 0.000000, bitrate: 181 kb/s\n"
        "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 160x90, 25 fps, 25 tbr\n"
        "  Stream #0:1: Audio: aac (LC), 44100 Hz, mono, fltp\n"
        "  Stream #0:2(eng): Subtitle: subrip (default)\n"
        "    Metadata:\n"
        "      title           : English: words\n"
        "      ENCODER         : Lavc59.37.100 srt\n"
        "  Stream #0:3(ger): Subtitle: ass\n"
        "    Metadata:\n"
        "      DURATION        : 00:00:01.923000000\n"
        "                      : title  : not the title\n"
        "  Stream #0:4: Subtitle: hdmv_pgs_subtitle, 1920x1080\n"
        "  Stream #0:5(fre): Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s\n"
        "    Metadata:\n"
        "      title           : Commentary\n"));
    // CodecFF keeps only the first word of the codec text, so "h264 (High)" gives h264.
    EXPECT_EQ(info.VideoStreams[0].CodecFF, QStringLiteral("h264"));
    // The ger stream's continuation line "title : not the title" is not taken as its title, so
    // that title stays empty. The PGS stream, which has no language tag, gets an empty language.
    ASSERT_EQ(info.SubtitleStreams.size(), 3);
    const TSubtitleStreamInfo expected[] = {
        {QStringLiteral("subrip"), QStringLiteral("eng"), QStringLiteral("English: words"), 2},
        {QStringLiteral("ass"), QStringLiteral("ger"), QString(), 3},
        {QStringLiteral("hdmv_pgs_subtitle"), QString(), QString(), 4}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(info.SubtitleStreams[i], expected[i]) << i;
    // Audio lines that follow the subtitle lines are still counted, giving two audio streams.
    EXPECT_EQ(info.NumberOfAudioStreams, 2);
}

// Each audio track's language, title and default flag; a cover is a picture, not a video stream.
TEST(FFmpegBanner, AudioTracksAndPictures) {
    const TVideoFileInfo info = Parse(QStringLiteral(
        "  Duration: 00:00:01.04, start: 0.000000, bitrate: 646 kb/s\n"
        "  Stream #0:0: Video: mjpeg (Baseline), yuvj420p(pc), 600x600, 90k tbr, 90k tbn (attached "
        "pic)\n"
        "  Stream #0:1: Video: h264 (High), yuv420p(progressive), 160x90, 25 fps, 25 tbr, 1k tbn\n"
        "  Stream #0:2(eng): Audio: aac (LC), 44100 Hz, stereo, fltp\n"
        "    Metadata:\n"
        "      title           : English (default) mix\n"
        "      ENCODER         : Lavc59.37.100 aac\n"
        "  Stream #0:3(ger): Audio: ac3, 44100 Hz, 5.1(side), fltp, 448 kb/s (default) (forced)\n"
        "    Metadata:\n"
        "      title           : Deutsch 5.1\n"
        "  Stream #0:4: Audio: opus, 48000 Hz, mono, fltp\n"
        "  Stream #0:5: Video: png, rgb24(pc), 64x64, 90k tbr, 90k tbn (attached pic)\n"
        "    Metadata:\n"
        "      filename        : cover.png\n"
        "      mimetype        : image/png\n"));
    // Lines marked "(attached pic)" go to Pictures, not to the video streams, so only #0:1 counts
    // as video.
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    EXPECT_EQ(info.VideoStreams[0].StreamIndex, 1);
    ASSERT_EQ(info.NumberOfAudioStreams, 3);
    const struct {
        const char* Language;
        const char* Title;
        bool Default;
    } audio[] = {
        {"eng", "English (default) mix", false}, {"ger", "Deutsch 5.1", true}, {"", "", false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info.AudioStreams[i].LanguageCode, QString::fromUtf8(audio[i].Language)) << i;
        EXPECT_EQ(info.AudioStreams[i].Title, QString::fromUtf8(audio[i].Title)) << i;
        EXPECT_EQ(info.AudioStreams[i].Default, audio[i].Default) << i;
    }
    const QList<TPictureStreamInfo> pictures{
        {QStringLiteral("mjpeg"), QString(), 0},
        {QStringLiteral("png"), QStringLiteral("cover.png"), 5}};
    EXPECT_EQ(info.Pictures, pictures);
}
