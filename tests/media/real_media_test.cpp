// Analysis of real files made here with ffmpeg, read with this machine's ffmpeg,
// ffprobe and MediaInfo library.
#include "core/app_params.h"
#include "core/text_file.h"
#include "media/analysis_cache.h"
#include "media/av_probe.h"
#include "media/ffprobe_reader.h"
#include "media/mediainfo_analysis.h"
#include "media/video_file_info.h"
#include "process/arg_split.h"
#include "process/console_runner.h"
#include "test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

namespace {

// Each fragment is an ffmpeg argument list. Video is a 160x90, 25 fps test pattern lasting %1
// seconds, Tone is a sine at %1 Hz lasting %2 seconds, and H264 sets yuv420p so the pixel format
// the tests expect holds.
const QString Video = QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=%1 ");
const QString Tone = QStringLiteral("-f lavfi -i sine=frequency=%1:duration=%2 ");
const QString H264 = QStringLiteral("-c:v libx264 -pix_fmt yuv420p ");

// The media files are made once per suite in a temporary folder with this machine's ffmpeg. All
// tests share them, along with AppParams and the tool paths.
class RealMedia : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        // InitAppParams runs before the tool paths are looked up, because each lookup takes
        // AppParams.
        InitAppParams(AppParams);
        ffmpeg = GetFFmpegExe(AppParams);
        ffprobe = GetFFprobeExe(AppParams);
        GetMediaInfoDll(AppParams);

        // The name holds quotes, $( ) and non-ASCII letters, so quoting and path encoding are
        // tested from the command line through to the parsers.
        plain =
            Make(QStringLiteral("clip 'one' \"two\" $(x) Ünïcødé.mkv"),
                 Video.arg(1) + Tone.arg(440).arg(1) + H264 + QStringLiteral("-c:a aac -shortest"));
        // Three inputs are mapped. The eng and ger tags on the two audio tracks are what the
        // two-language test reads back.
        twoAudio =
            Make(QStringLiteral("two audio.mkv"),
                 Video.arg(1) + Tone.arg(440).arg(1) + Tone.arg(880).arg(1) + H264 +
                     QStringLiteral("-map 0 -map 1 -map 2 -c:a aac -metadata:s:a:0 language=eng "
                                    "-metadata:s:a:1 language=ger -shortest"));
        const QString meta = dir->filePath(QStringLiteral("chapters.txt"));
        // FFMETADATA with four chapters: chapter i spans i·500 to i·500+500 ms, titled "Scene n =
        // #n" with n = i+1. The '=' and '#' in the titles are characters that ffprobe's ini output
        // escapes.
        QByteArray chapters = ";FFMETADATA1\n";
        for (int i = 0; i < 4; ++i)
            chapters += QStringLiteral(
                            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=Scene %3 = #%3\n")
                            .arg(i * 500)
                            .arg(i * 500 + 500)
                            .arg(i + 1)
                            .toUtf8();
        WriteTestFile(meta, chapters);
        chaptered = Make(QStringLiteral("chapters.mkv"),
                         Video.arg(2) + QStringLiteral("-i ") + QuoteArgAlways(meta) + u' ' + H264 +
                             QStringLiteral("-map 0 -map_chapters 1"));
        // Interlaced 4:2:0 needs a height divisible by 4.
        interlaced = Make(QStringLiteral("interlaced.mkv"),
                          QStringLiteral("-f lavfi -i testsrc=size=160x96:rate=25:duration=1 ") +
                              H264 + QStringLiteral("-flags +ildct+ilme -top 1"));
        // yuv444p allows the odd 161x91 size, which 4:2:0 chroma subsampling would not.
        odd = Make(QStringLiteral("odd.mkv"),
                   QStringLiteral("-f lavfi -i testsrc=size=161x91:rate=25:duration=1 -c:v libx264 "
                                  "-pix_fmt yuv444p"));

        QFile source(plain);
        source.open(QIODevice::ReadOnly);
        truncated = dir->filePath(QStringLiteral("truncated.mkv"));
        // Only the first half of the plain clip's bytes are kept, which cuts the file inside its
        // data.
        WriteTestFile(truncated, source.read(source.size() / 2));
        empty = dir->filePath(QStringLiteral("empty.mkv"));
        WriteTestFile(empty, {});
    }
    // Deleting the QTemporaryDir removes every file the suite made.
    static void TearDownTestSuite() { delete dir; }

    // -y lets ffmpeg overwrite a file left from an earlier call. A nonzero exit fails the current
    // test with ffmpeg's output, but the path is still returned.
    static QString Make(const QString& name, const QString& params) {
        const QString file = dir->filePath(name);
        QStringList lines;
        const std::uint32_t code = RunConsoleApp(
            ffmpeg, QStringLiteral("-hide_banner -y ") + params + u' ' + QuoteArgAlways(file),
            &lines);
        EXPECT_EQ(code, 0u) << lines.join(u'\n').toStdString();
        return file;
    }

    // The static inline members can be filled in SetUpTestSuite without separate definitions
    // outside the class.
    static inline QTemporaryDir* dir = nullptr;
    static inline QString ffmpeg, ffprobe;
    static inline QString plain, twoAudio, chaptered, interlaced, odd, truncated, empty;
};

} // namespace

TEST_F(RealMedia, PlainClipWithAwkwardName) {
    // The Format and MediaInfoFull checks below depend on the MediaInfo library having been found.
    ASSERT_FALSE(AppParams.MediaInfoDll.isEmpty());
    const TVideoFileInfo info = GetVideoFileInfo(plain, ffmpeg);
    EXPECT_EQ(info.FileName, plain);
    EXPECT_EQ(info.FileSize, QFileInfo(plain).size());
    EXPECT_EQ(info.Format, QStringLiteral("Matroska"));
    EXPECT_FALSE(info.MediaInfoFull.isEmpty());
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    EXPECT_EQ(info.NumberOfAudioStreams, 1);
    // NumberOfDataStreams counts every stream, here one video and one audio, while the two-audio
    // file reports 3.
    EXPECT_EQ(info.NumberOfDataStreams, 2);
    EXPECT_NEAR(info.Duration, 1000, 50);
    EXPECT_EQ(info.Seconds, 1u);
    const TVideoStreamInfo& v = info.VideoStreams[0];
    EXPECT_TRUE(v.Exists);
    EXPECT_EQ(v.Codec, QStringLiteral("AVC"));
    // The "(tv, progressive)" part belongs to the pixel format text, which keeps its inner commas.
    EXPECT_EQ(v.PixelFormat, QStringLiteral("yuv420p(tv, progressive)"));
    EXPECT_EQ(v.Width, 160);
    EXPECT_EQ(v.Height, 90);
    EXPECT_DOUBLE_EQ(v.FPS, 25);
    EXPECT_EQ(v.StreamIndex, 0);
    EXPECT_EQ(v.ScanType, QStringLiteral("Progressive"));
    const TAudioStreamInfo& a = info.AudioStreams[0];
    EXPECT_TRUE(a.Exists);
    EXPECT_EQ(a.CodecFF, QStringLiteral("aac"));
    // Any text may follow AAC in the codec name, so the check looks only at the start.
    EXPECT_TRUE(a.Codec.startsWith(QStringLiteral("AAC"))) << a.Codec.toStdString();
    EXPECT_EQ(a.StreamIndex, 1);
    EXPECT_EQ(a.SamplingRate, 44100);
    EXPECT_EQ(a.Channels, 1);
    EXPECT_NEAR(a.DurationMs, 1000, 50);
}

TEST_F(RealMedia, TwoAudioTracksInTwoLanguages) {
    const TVideoFileInfo info = GetVideoFileInfo(twoAudio, ffmpeg);
    ASSERT_EQ(info.NumberOfAudioStreams, 2);
    EXPECT_EQ(info.NumberOfDataStreams, 3);
    EXPECT_EQ(info.AudioStreams[0].StreamIndex, 1);
    EXPECT_EQ(info.AudioStreams[1].StreamIndex, 2);
    // Language holds the full language name from the eng and ger tags. StreamsStr[2], the third
    // stream line, keeps the raw "(ger)" text.
    EXPECT_EQ(info.AudioStreams[0].Language, QStringLiteral("English"));
    EXPECT_EQ(info.AudioStreams[1].Language, QStringLiteral("German"));
    EXPECT_TRUE(info.StreamsStr[2].Str1.contains(QStringLiteral("(ger)")));
}

// MKV states no rate for an AAC track; the Auto rate needs the source's, so it is measured.
TEST_F(RealMedia, AnAudioTrackWithoutAStatedRateIsMeasured) {
    const QString file =
        Make(QStringLiteral("unrated.mkv"),
             Video.arg(4) + QStringLiteral("-f lavfi -i anoisesrc=d=4:c=pink -ac 2 ") + H264 +
                 QStringLiteral("-c:a aac -b:a 192k -shortest"));
    QStringList banner;
    RunConsoleApp(ffmpeg, QStringLiteral("-hide_banner -i ") + QuoteArgAlways(file), &banner);
    // This guards the test's premise: if the banner already stated 192 kb/s, the value would not
    // need to be measured.
    EXPECT_FALSE(banner.join(u'\n').contains(QStringLiteral("Hz, stereo, fltp, 192 kb/s")))
        << "the file states its rate; the test would prove nothing";
    EXPECT_EQ(GetVideoFileInfo(file, ffmpeg).AudioStreams[0].Bitrate, 192);
    // The measurement takes a set of stream indices and a limit of 30000. Pink noise encoded at
    // 192k should measure within 12 kb/s of 192.
    const std::map<int, int> measured = MeasuredAudioBitratesKbps(file, {1}, 30000);
    ASSERT_TRUE(measured.contains(1));
    EXPECT_NEAR(measured.at(1), 192, 12);
    EXPECT_TRUE(MeasuredAudioBitratesKbps(file, {0}, 30000).contains(0)); // any stream by its index
}

TEST_F(RealMedia, ChaptersWithTitles) {
    TVideoFileInfo info = GetVideoFileInfo(chaptered, ffmpeg);
    // The chapters make MenuExists true, and the duration is the two-second video.
    EXPECT_TRUE(info.MenuExists);
    EXPECT_NEAR(info.Duration, 2000, 50);
    // The record is cleared first, so the checks below see only what ReadChaptersWithFFprobe
    // filled in.
    ClearVideoFileInfo(info);
    ReadChaptersWithFFprobe(chaptered, ffprobe, info);
    ASSERT_EQ(info.ChapterCount, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TMediaChapter& c = info.Chapters[i];
        EXPECT_TRUE(c.Exists);
        EXPECT_EQ(c.StartTimeMs, i * 500);
        EXPECT_EQ(c.EndTimeMs, i * 500 + 500);
        EXPECT_EQ(c.DurationMs, 500);
        // Titles containing '=' and '#' come back with ffprobe's escapes removed.
        EXPECT_EQ(c.Title, QStringLiteral("Scene %1 = #%1").arg(i + 1));
    }
    EXPECT_FALSE(info.Chapters[4].Exists);

    // The plain clip has none; the library reads them without ffprobe too.
    ClearVideoFileInfo(info);
    ReadChaptersWithFFprobe(plain, ffprobe, info);
    EXPECT_EQ(info.ChapterCount, 0);
    ReadChaptersWithFFprobe(chaptered, QStringLiteral("/nonexistent/ffprobe"), info);
    EXPECT_EQ(info.ChapterCount, 4);
}

TEST_F(RealMedia, InterlacedAndOddSizes) {
    const TVideoFileInfo il = GetVideoFileInfo(interlaced, ffmpeg);
    // Only a scan type that is not Progressive and not empty is required, not a particular word.
    EXPECT_NE(il.VideoStreams[0].ScanType, QStringLiteral("Progressive"));
    EXPECT_FALSE(il.VideoStreams[0].ScanType.isEmpty());

    const TVideoFileInfo o = GetVideoFileInfo(odd, ffmpeg);
    EXPECT_EQ(o.VideoStreams[0].Width, 161);
    EXPECT_EQ(o.VideoStreams[0].Height, 91);
    EXPECT_EQ(o.NumberOfAudioStreams, 0);
    // The only video stream gets the file's size when no audio stream has one.
    EXPECT_GT(o.VideoStreams[0].StreamSize, 0);
}

TEST_F(RealMedia, DamagedAndEmptyFiles) {
    const TVideoFileInfo t = GetVideoFileInfo(truncated, ffmpeg);
    EXPECT_EQ(t.FileSize, QFileInfo(truncated).size());
    EXPECT_EQ(t.VideoStreams[0].Width, 160); // the header survived the cut

    const TVideoFileInfo e = GetVideoFileInfo(empty, ffmpeg);
    EXPECT_EQ(e.FileSize, 0);
    EXPECT_EQ(e.NumberOfVideoStreams, 0);
    // An empty file gives no MediaInfo text.
    EXPECT_TRUE(e.MediaInfoFull.isEmpty());

    const TVideoFileInfo m = GetVideoFileInfo(dir->filePath(QStringLiteral("missing.mkv")), ffmpeg);
    EXPECT_EQ(m.FileSize, 0);
    // A missing file gives an empty duration string and a size of 0.
    EXPECT_TRUE(m.DurationStr.isEmpty());

    // A named pipe would keep ffmpeg and MediaInfo waiting for a writer.
    const QString pipe = dir->filePath(QStringLiteral("pipe.mkv"));
    // The FIFO has no writer. Both calls must return, with no streams and no chapters, instead of
    // waiting forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(GetVideoFileInfo(pipe, ffmpeg).NumberOfVideoStreams, 0);
    TVideoFileInfo chapters;
    ReadChaptersWithFFprobe(pipe, ffprobe, chapters);
    EXPECT_EQ(chapters.ChapterCount, 0);

    // Not media at all.
    const QString text = dir->filePath(QStringLiteral("notes.mkv"));
    WriteTestFile(text, "just some text, not a video\n");
    const TVideoFileInfo n = GetVideoFileInfo(text, ffmpeg);
    EXPECT_EQ(n.NumberOfVideoStreams, 0);
    EXPECT_EQ(n.NumberOfAudioStreams, 0);
}

TEST_F(RealMedia, SeveralThreadsAtOnce) {
    const QStringList files = {plain, twoAudio, chaptered, interlaced, odd, truncated};
    std::vector<TVideoFileInfo> alone;
    // The reference results are taken one file at a time before the threads start.
    for (const QString& f : files)
        alone.push_back(GetVideoFileInfo(f, ffmpeg));

    std::vector<TVideoFileInfo> together(files.size());
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < files.size(); ++i)
        threads.emplace_back([&, i] { together[i] = GetVideoFileInfo(files[i], ffmpeg); });
    for (std::thread& t : threads)
        t.join();

    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        // Equal full MediaInfo text, stream counts, widths and durations show that concurrent
        // calls give the same results as calls made one at a time.
        EXPECT_EQ(together[i].MediaInfoFull, alone[i].MediaInfoFull);
        EXPECT_EQ(together[i].NumberOfDataStreams, alone[i].NumberOfDataStreams);
        EXPECT_EQ(together[i].VideoStreams[0].Width, alone[i].VideoStreams[0].Width);
        EXPECT_EQ(together[i].DurationStr, alone[i].DurationStr);
    }
}

TEST_F(RealMedia, FFprobeReaderOnARealFile) {
    TFFProbe probe;
    ASSERT_TRUE(probe.ReadFile(ffprobe, chaptered));
    // The chaptered file maps only its video input, so ffprobe reports one stream and four
    // chapters.
    EXPECT_EQ(probe.Streams().Items().size(), 1u);
    EXPECT_EQ(probe.Chapters().Items().size(), 4u);
    bool named = false;
    for (const auto& [key, value] : probe.Format().FormatInfo())
        if (key == QStringLiteral("filename")) named = value == chaptered;
    EXPECT_TRUE(named);
    const QString text = probe.AsText(QStringLiteral("  "));
    EXPECT_TRUE(text.startsWith(QStringLiteral("FORMAT\r\n  FORMAT INFO\r\n")));
    // Chapter headers are counted from 1, so the fourth chapter appears as CHAPTER 4, with its
    // title unescaped in the line below.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n  CHAPTER 4\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("        title=Scene 4 = #4\r\n")));
}

TEST_F(RealMedia, AChangedFileIsAnalysedAgain) {
    const QString file = dir->filePath(QStringLiteral("changing.mkv"));
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(plain, file));
    EXPECT_EQ(GetVideoFileInfo(file, ffmpeg).VideoStreams[0].Width, 160);
    // A second call on the unchanged file still gives the same width.
    EXPECT_EQ(GetVideoFileInfo(file, ffmpeg).VideoStreams[0].Width, 160);
    // Rewritten in place with other content.
    QFile source(odd), target(file);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    target.write(source.readAll());
    target.close();
    // A width of 161 shows that a result kept from the earlier calls is not given back once the
    // file's content has changed.
    EXPECT_EQ(GetVideoFileInfo(file, ffmpeg).VideoStreams[0].Width, 161);
}

TEST_F(RealMedia, TagsThatImitateTheToolsAreReadAsText) {
    // Tags and chapter titles written to look like ffmpeg's and ffprobe's own lines.
    const QString meta = dir->filePath(QStringLiteral("hostile.txt"));
    // The file-level title imitates a Duration line. One chapter title imitates a stream line. The
    // other holds backslashes, written doubled in the metadata file so the stored title has single
    // ones.
    WriteTestFile(meta, ";FFMETADATA1\n"
                        "title=Duration: 10:00:00.00, start: 0.0, bitrate: 1 kb/s\n"
                        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\n"
                        "title=Stream #0:9: Video: h264, yuv420p, 9999x9999, 1 kb/s, 1000 fps\n"
                        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1000\n"
                        "title=C:\\\\new\\\\folder\n");
    // The video stream's title carries line breaks, a fake ffprobe section header and fake banner
    // lines. QuoteArgAlways passes it as a single argument.
    const QString hostile = Make(
        QStringLiteral("hostile.mkv"),
        Video.arg(1) + Tone.arg(440).arg(1) + QStringLiteral("-i ") + QuoteArgAlways(meta) + u' ' +
            H264 +
            QStringLiteral("-c:a aac -map 0 -map 1 -map_metadata 2 -map_chapters 2 -shortest "
                           "-metadata:s:v:0 ") +
            QuoteArgAlways(QStringLiteral("title=x\n[streams.stream.1]\nindex=1\n  Stream #0:7: "
                                          "Audio: aac\nDuration: 11:00:00.00, start: 0")));
    const TVideoFileInfo info = GetVideoFileInfo(hostile, ffmpeg);
    // The 1000 ms (within 100) comes from the real duration, not from the ten- or eleven-hour
    // values in the tags.
    EXPECT_NEAR(info.Duration, 1000, 100);
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    EXPECT_EQ(info.NumberOfAudioStreams, 1);
    EXPECT_EQ(info.VideoStreams[0].StreamIndex, 0);
    EXPECT_EQ(info.VideoStreams[0].Width, 160);
    EXPECT_EQ(info.AudioStreams[0].StreamIndex, 1);

    TVideoFileInfo chapters;
    ReadChaptersWithFFprobe(hostile, ffprobe, chapters);
    ASSERT_EQ(chapters.ChapterCount, 2);
    EXPECT_EQ(chapters.Chapters[0].Title,
              QStringLiteral("Stream #0:9: Video: h264, yuv420p, 9999x9999, 1 kb/s, 1000 fps"));
    EXPECT_EQ(chapters.Chapters[1].Title, QStringLiteral("C:\\new\\folder"));

    // A tag value cannot invent a stream in ffprobe's tree.
    TFFProbe probe;
    ASSERT_TRUE(probe.ReadFile(ffprobe, hostile));
    // The stream count is two, video and audio, even though a tag holds a "[streams.stream.1]"
    // line.
    EXPECT_EQ(probe.Streams().Items().size(), 2u);
    EXPECT_EQ(probe.Chapters().Items().size(), 2u);
    EXPECT_FALSE(probe.Format().FormatInfo().isEmpty());
}

TEST_F(RealMedia, PathsLongerThan511Characters) {
    QString folder = dir->filePath(QStringLiteral("long"));
    // 49-character folder names are added until the path reaches at least 600 characters, beyond
    // 511.
    while (folder.size() < 600)
        folder += QStringLiteral("/a folder name of fifty characters, give or take");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/clip.mkv");
    ASSERT_TRUE(QFile::copy(plain, file));
    const TVideoFileInfo info = GetVideoFileInfo(file, ffmpeg);
    EXPECT_EQ(info.FileName, file);
    EXPECT_EQ(info.Format, QStringLiteral("Matroska"));
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
}

TEST_F(RealMedia, TheLibraryInsideGivesWhatTheToolsGive) {
    for (const QString& file : {plain, twoAudio, chaptered, interlaced, odd, truncated}) {
        SCOPED_TRACE(file.toStdString());
        QStringList external;
        // The same file is read two ways: by the external ffmpeg's banner and by the built-in
        // library's generated banner.
        RunConsoleApp(ffmpeg, QStringLiteral("-i ") + QuoteArgAlways(file), &external);
        const TLibavProbe inside = ProbeWithLibav(file);
        ASSERT_TRUE(inside.Opened);
        TVideoFileInfo a, b;
        ParseFFmpegBanner(external, a);
        ParseFFmpegBanner(inside.Banner, b);
        // Both banners must parse into equal records, with the same duration text and the same
        // first stream line.
        EXPECT_TRUE(a == b);
        EXPECT_EQ(a.DurationStr, b.DurationStr);
        EXPECT_EQ(a.StreamsStr[0].Str1, b.StreamsStr[0].Str1);

        // The chapters, as ffprobe gives them.
        TVideoFileInfo probed, read;
        QStringList ini;
        RunConsoleApp(ffprobe,
                      QStringLiteral("-show_chapters -print_format ini -i ") + QuoteArgAlways(file),
                      &ini);
        // The captured lines are joined again with CRLF, the line ending ffprobe's ini output
        // uses.
        ParseFFprobeChapters(JoinLinesCrLf(ini), probed);
        // Given a record, ProbeWithLibav fills its chapters, which must match ffprobe's count and
        // entries.
        ProbeWithLibav(file, &read);
        EXPECT_EQ(read.ChapterCount, probed.ChapterCount);
        EXPECT_TRUE(read.Chapters == probed.Chapters);
    }
}

TEST_F(RealMedia, AFileTheLibraryRefusesGoesToTheConfiguredFFmpeg) {
    // An ffmpeg build that knows a format Debian's library does not.
    const QString banner = dir->filePath(QStringLiteral("banner.txt"));
    WriteTestFile(banner, "Input #0, exotic, from 'x':\n"
                          "  Duration: 00:00:07.00, start: 0.000000, bitrate: 300 kb/s\n"
                          "  Stream #0:0: Video: h264 (High), yuv420p, 320x240, 25 fps, 25 tbr\n");
    const QString exotic = dir->filePath(QStringLiteral("exotic.mkv"));
    WriteTestFile(exotic, "not a format this library knows\n");
    // The library cannot open the text file, so analysis has to go to the ffmpeg given as the
    // second argument.
    EXPECT_FALSE(ProbeWithLibav(exotic).Opened);
    // The banner file's path is passed through CORVANE_FAKE_BANNER. The variable is removed right
    // after the call so that no later test sees it.
    qputenv("CORVANE_FAKE_BANNER", banner.toLocal8Bit());
    const TVideoFileInfo info = GetBannerInfo(exotic, QStringLiteral(FAKE_FFMPEG_PATH));
    qunsetenv("CORVANE_FAKE_BANNER");
    // A width of 320 and a duration of 7000 ms can only come from the banner file, since the file
    // itself holds no media.
    EXPECT_EQ(info.VideoStreams[0].Width, 320);
    EXPECT_DOUBLE_EQ(info.Duration, 7000);
}

TEST_F(RealMedia, TheCacheGivesBackTheRecordItKept) {
    for (const QString& file : {plain, twoAudio, chaptered}) {
        TVideoFileInfo info = GetVideoFileInfo(file, ffmpeg);
        ReadChaptersWithFFprobe(file, ffprobe, info);
        // Compacting and then expanding must give back a record equal to the one analysed,
        // including the chapters that ffprobe added.
        EXPECT_TRUE(TStoredAnalysis::Compact(info).Expand() == info) << file.toStdString();
    }
}
