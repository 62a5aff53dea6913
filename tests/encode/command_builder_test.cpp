/*
 * Checks GetEncodingParams, which turns encoder settings, the option tables and a probed source
 * into the ffmpeg argument parts of a TEncodingParams. It also checks the helpers that decide
 * copying, subtitles, audio tracks and the cover. TJob bundles one job's inputs with defaults:
 * each case edits them through a setup function, and Build fills fixed paths and calls
 * GetEncodingParams. The test then compares one part with an expected string. A part that cannot
 * be built reads "ERROR", and the tables check that the returned result fails exactly then. Rates
 * are in kbit/s and times in milliseconds.
 */
#include "encode/command_builder.h"
#include "encode/video_encoders.h"

#include "lang/app_strings.h"
#include "process/arg_split.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <string>
#include <vector>

namespace {

// A 1920 x 1080, 25 fps, 8000 kbit/s H.264 source with a 192 kbit/s audio stream at index 1.
TVideoFileInfo Source() {
    TVideoFileInfo info;
    info.NumberOfVideoStreams = 1;
    TVideoStreamInfo& v = info.VideoStreams[0];
    v.Exists = true;
    v.Width = 1920;
    v.Height = 1080;
    v.FPS = 25;
    v.Bitrate = 8000;
    // About 0.154 bits a pixel: 8 000 000 bits a second over 1920 × 1080 × 25 = 51 840 000 pixels
    // a second. The bit-rate cases scale from this figure.
    v.BitsPerPixel = 8000 * 1000.0 / (1920 * 1080 * 25);
    v.StreamIndex = 0;
    info.NumberOfAudioStreams = 1;
    info.AudioStreams[0] = {};
    info.AudioStreams[0].Exists = true;
    info.AudioStreams[0].Bitrate = 192;
    info.AudioStreams[0].StreamIndex = 1;
    // 100 seconds gives the DurationMs of 100000 expected when no time range is set.
    info.Seconds = 100;
    return info;
}

TEncoderSettings Defaults() {
    TEncoderSettings s;
    // SetDefaultParams supplies the settings a case leaves alone, so each case states only what it
    // changes.
    SetDefaultParams(s);
    return s;
}

// Holds one job's inputs, and each case builds a fresh one so that no case sees another's edits.
// Encoders stays null unless a test points it at a set of encoder names.
struct TJob {
    TEncoderSettings Settings = Defaults();
    TVideoFileInfo Info = Source();
    TEncoderOptionTables Tables = PrepareOptionTables(QString());
    TEncodingParams Ep;
    const QSet<QString>* Encoders = nullptr;
    TChapterSpan Chapter;
    bool IsChapter = false;
    TResult<> built;

    TBuildContext Context() {
        TBuildContext c{Settings, Tables, Info, AppStrings().Main};
        // A fixed count of 8 keeps the output independent of the machine the tests run on.
        c.ProcessorCount = 8;
        c.Encoders = Encoders;
        // Only a chapter job passes a span; otherwise the context's Chapter is null.
        c.Chapter = IsChapter ? &Chapter : nullptr;
        return c;
    }
    void Build() {
        // Fixed paths let expected command lines quote them literally.
        Ep.fIn = QStringLiteral("/videos/movie.mkv");
        Ep.fOut = QStringLiteral("/videos/movie.mp4");
        // The result is kept so that its Ok() can be compared with whether a part reads ERROR.
        built = GetEncodingParams(Ep, Context());
    }
};

using TSetup = std::function<void(TJob&)>;

} // namespace

// Derived rates in these expectations: H.265 auto gets 8000 × 0.75 = 6000k. With no source rate,
// H.264 gets 1500k and H.265 gets 1500 × 0.75 = 1125k. Copying and "do not copy" write no rate at
// all.
TEST(VideoParams, Examples) {
    const struct {
        const char* name;
        TSetup setup;
        const char* expected;
    } cases[] = {
        {"h264 auto", [](TJob&) {},
         "-c:v libx264 -r 25.000 -b:v 8000k -preset:v faster -sn -map 0:0"},
        {"h265 auto", [](TJob& j) { j.Settings.VideoCodec = 1; },
         "-c:v libx265 -tag:v:0 hvc1 -r 25.000 -b:v 6000k -preset:v faster -sn -map 0:0"},
        {"copy", [](TJob& j) { j.Settings.VideoCodec = 3; }, "-c:v copy -sn -map 0:0"},
        {"copy of h265",
         [](TJob& j) {
             j.Settings.VideoCodec = 3;
             // The hevc codec name adds the hvc1 tag to a copy, as it does to an H.265 encode.
             j.Info.VideoStreams[0].CodecFF = "hevc";
         },
         "-c:v copy -tag:v:0 hvc1 -sn -map 0:0"},
        {"do not copy", [](TJob& j) { j.Settings.VideoCodec = 4; }, "-vn -sn "},
        {"xvid two-pass",
         [](TJob& j) {
             j.Settings.VideoCodec = 2;
             j.Settings.Video2Pass = true;
         },
         "-c:v libxvid -r 25.000 -b:v 8000k -q:v 9 -sn -map 0:0"},
        {"threads abc", [](TJob& j) { j.Settings.VideoThreads = "abc"; },
         "-c:v libx264 -r 25.000 -b:v 8000k -preset:v faster -sn -map 0:0"},
        {"fps with comma, profile, level, tune, preset",
         [](TJob& j) {
             // A comma decimal is read as a point, so 29,97 becomes -r 29.97. The source's own
             // rate is written with three decimals, as 25.000.
             j.Settings.VideoFPS = "29,97";
             j.Settings.x264Profile = 3;
             j.Settings.x264Level = 13;
             j.Settings.x264Tune = 1;
             // The indices 3, 13, 1 and 7 pick option list entries, which the expected string
             // shows as high, 4.1, film and slow.
             j.Settings.VideoPreset = 7;
             // A typed count of 2 is passed as -threads 2, whereas "abc" adds nothing.
             j.Settings.VideoThreads = "2";
             j.Settings.VideoBitrate = "2500";
         },
         "-c:v libx264 -r 29.97 -b:v 2500k -threads 2 -preset:v slow -profile:v high -level:v 4.1 "
         "-tune:v film -sn -map 0:0"},
        {"bad bit rate", [](TJob& j) { j.Settings.VideoBitrate = "fast"; }, "ERROR"},
        {"bad frame rate", [](TJob& j) { j.Settings.VideoFPS = "abc"; }, "ERROR"},
        {"bad frame rate while copying",
         [](TJob& j) {
             j.Settings.VideoFPS = "abc";
             // Copying reads no frame rate, so "abc" is no error here.
             j.Settings.VideoCodec = 3;
         },
         "-c:v copy -sn -map 0:0"},
        {"720p at 0.52 bpp is capped",
         [](TJob& j) {
             TVideoStreamInfo& v = j.Info.VideoStreams[0];
             v.Width = 1280;
             v.Height = 720;
             v.Bitrate = 12000;
             // Expected 9216k = 1280 × 720 × 25 × 0.4 / 1000, below the source's 12000k. A source
             // at 0.52 bits a pixel is therefore held to 0.4.
             v.BitsPerPixel = 0.52;
         },
         "-c:v libx264 -r 25.000 -b:v 9216k -preset:v faster -sn -map 0:0"},
        {"no source bit rate",
         [](TJob& j) {
             j.Info.VideoStreams[0].Bitrate = 0;
             // With neither a rate nor bits a pixel known, the fixed 1500k is expected.
             j.Info.VideoStreams[0].BitsPerPixel = 0;
         },
         "-c:v libx264 -r 25.000 -b:v 1500k -preset:v faster -sn -map 0:0"},
        {"no source bit rate, h265",
         [](TJob& j) {
             j.Settings.VideoCodec = 1;
             j.Info.VideoStreams[0].Bitrate = 0;
             j.Info.VideoStreams[0].BitsPerPixel = 0;
         },
         "-c:v libx265 -tag:v:0 hvc1 -r 25.000 -b:v 1125k -preset:v faster -sn -map 0:0"},
        {"scale to height 720 at 0.3 bpp",
         [](TJob& j) {
             j.Info.VideoStreams[0].BitsPerPixel = 0.3;
             // Scaling 1920 × 1080 to height 720 gives 1280 × 720. Applying the source's 0.3 bits
             // a pixel to the new size gives 1280 × 720 × 25 × 0.3 / 1000 = 6912k.
             j.Settings.Resolution = j.Tables.Resolution.indexOf("| Scale to height: 720");
         },
         "-c:v libx264 -r 25.000 -b:v 6912k -preset:v faster -sn -map 0:0"},
    };
    for (const auto& c : cases) {
        TJob job;
        c.setup(job);
        job.Build();
        EXPECT_EQ(job.Ep.ParamsVideo, QString::fromUtf8(c.expected)) << c.name;
        // Building must fail exactly when the video part reads ERROR.
        EXPECT_EQ(job.built.Ok(), job.Ep.ParamsVideo != InvalidPartText) << c.name;
    }
}

TEST(VideoParams, ConstantQualityAndAV1) {
    // Returns a setup for constant quality with the given codec and typed quality, "Auto" unless
    // one is given.
    const auto quality = [](int codec, const char* value = "Auto") {
        return [codec, value](TJob& j) {
            j.Settings.VideoCodec = codec;
            j.Settings.RateControl = rcQuality;
            j.Settings.VideoQuality = QString::fromUtf8(value);
            j.Settings.Video2Pass = true; // one pass all the same
        };
    };
    const auto height = [](int h) {
        // Height is a 16-bit field, hence the cast. These setups vary only the height that the
        // automatic quality depends on.
        return [h](TJob& j) { j.Info.VideoStreams[0].Height = static_cast<std::uint16_t>(h); };
    };
    // Automatic quality expects crf 22 for x264 at 1080p and for x265 at 720p, 4 for Xvid and 32
    // for AV1 at 2160p. AV1 by bit rate gets 8000 × 0.55 = 4400k. A typed 64 for AV1 or 52 for
    // x264 fails, while a copy ignores 99.
    const struct {
        const char* name;
        std::vector<TSetup> setup;
        const char* expected;
    } cases[] = {
        {"x264 quality, 1080p",
         {quality(vcH264)},
         "-c:v libx264 -r 25.000 -crf 22 -preset:v faster -sn -map 0:0"},
        {"x264 quality typed",
         {quality(vcH264, "18")},
         "-c:v libx264 -r 25.000 -crf 18 -preset:v faster -sn -map 0:0"},
        {"x265 quality, 720p",
         {quality(vcH265), height(720)},
         "-c:v libx265 -tag:v:0 hvc1 -r 25.000 -crf 22 -preset:v faster -sn -map 0:0"},
        {"xvid quality", {quality(vcXvid)}, "-c:v libxvid -r 25.000 -q:v 4 -sn -map 0:0"},
        {"av1 bit rate, 55 % of H.264's",
         {[](TJob& j) { j.Settings.VideoCodec = vcAV1; }},
         "-c:v libsvtav1 -r 25.000 -b:v 4400k -preset 10 -pix_fmt yuv420p -sn -map 0:0"},
        {"av1 quality, 2160p",
         {quality(vcAV1), height(2160)},
         "-c:v libsvtav1 -r 25.000 -crf 32 -preset 10 -pix_fmt yuv420p -sn -map 0:0"},
        {"av1 10-bit source, typed threads and preset",
         {quality(vcAV1, "35"),
          [](TJob& j) {
              // A 10-bit pixel format from the probe is carried into -pix_fmt yuv420p10le. Typed
              // threads reach SVT-AV1 as lp=4, not as -threads.
              j.Info.VideoStreams[0].PixelFormat = "yuv420p10le(tv, progressive)";
              j.Settings.VideoThreads = "4";
              j.Settings.AV1Preset = 6;
          }},
         "-c:v libsvtav1 -r 25.000 -crf 35 -svtav1-params lp=4 -preset 6 -pix_fmt yuv420p10le -sn "
         "-map 0:0"},
        {"av1 copied",
         {[](TJob& j) {
             j.Settings.VideoCodec = vcCopy;
             // A copied AV1 stream gets no hvc1 tag.
             j.Info.VideoStreams[0].CodecFF = "av1";
         }},
         "-c:v copy -sn -map 0:0"},
        {"quality out of the encoder's range", {quality(vcAV1, "64")}, "ERROR"},
        {"quality out of x264's range", {quality(vcH264, "52")}, "ERROR"},
        {"quality with a copy is no error", {quality(vcCopy, "99")}, "-c:v copy -sn -map 0:0"},
    };
    for (const auto& c : cases) {
        TJob job;
        for (const TSetup& setup : c.setup)
            setup(job);
        job.Build();
        EXPECT_EQ(job.Ep.ParamsVideo, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(job.built.Ok(), job.Ep.ParamsVideo != InvalidPartText) << c.name;
        // No case yields two passes, although the quality setups all set Video2Pass.
        EXPECT_FALSE(TwoPasses(job.Settings)) << c.name;
    }
    // Remux when possible copies an AV1 source.
    TVideoFileInfo av1 = Source();
    av1.VideoStreams[0].CodecFF = QStringLiteral("av1");
    TEncoderSettings s = Defaults();
    s.VideoCopyWhenPossible = true;
    // With VideoCopyWhenPossible on, an AV1 source counts as copyable; false says the row is not a
    // chapter.
    EXPECT_TRUE(CopiesVideo(s, av1, false, AppStrings().Main.Auto));
}

TEST(VideoParams, AutoThreadsAreTheEncodersOwnAndATypedNumberIsKept) {
    const QString autoText = AppStrings().Main.Auto;
    const struct {
        QString Threads;
        const char *X264, *X265; // the argument each encoder gets, or none
        int Given;
    } cases[] = {
        {autoText, nullptr, nullptr, 0}, // every core, shared with the files running
        {QStringLiteral("3"), "-threads 3", "-x265-params pools=3", 3},
        {QStringLiteral("12"), "-threads 12", "-x265-params pools=12", 12},
        {QStringLiteral("abc"), nullptr, nullptr, 0},
    };
    // Each count is tried with x264 (codec 0) and x265 (codec 1). x264 takes -threads and x265 a
    // pools value. VideoThreads records the number given, or 0 for Auto and for text that is no
    // number.
    for (const auto& c : cases) {
        for (const int codec : {0, 1}) {
            TJob j;
            j.Settings.VideoCodec = codec;
            j.Settings.VideoThreads = c.Threads;
            j.Build();
            const char* expected = codec == 0 ? c.X264 : c.X265;
            const QString video = j.Ep.ParamsVideo;
            // With no argument expected, neither word may appear anywhere in the video part.
            if (expected)
                EXPECT_TRUE(video.contains(QString::fromUtf8(expected))) << video.toStdString();
            else
                EXPECT_FALSE(video.contains(QStringLiteral("threads")) ||
                             video.contains(QStringLiteral("pools")))
                    << video.toStdString();
            EXPECT_EQ(j.Ep.VideoThreads, c.Given) << video.toStdString();
        }
    }
}

TEST(AudioParams, Examples) {
    // Expected rates: 130 rises to 160, 64 rises to 80, and 460 rises to 512. 448 stays for AAC
    // but MP3 stops at 320. An unknown -1 gives 500. With no audio stream the rate is 80k and no
    // -map is written.
    const struct {
        const char* name;
        TSetup setup;
        const char* expected;
    } cases[] = {
        {"aac auto", [](TJob&) {}, "-c:a libfdk_aac -b:a 192k -async 1 -map 0:1"},
        {"volume and stereo",
         [](TJob& j) {
             j.Settings.AudioVolume = 150;
             // Volume 150 is written as volume=1.50, and channel setting 2 adds -ac 2.
             j.Settings.AudioChannels = 2;
         },
         "-c:a libfdk_aac -b:a 192k -ac 2 -af volume=1.50 -async 1 -map 0:1"},
        {"130 gives 160", [](TJob& j) { j.Info.AudioStreams[0].Bitrate = 130; },
         "-c:a libfdk_aac -b:a 160k -async 1 -map 0:1"},
        {"64 gives 80", [](TJob& j) { j.Info.AudioStreams[0].Bitrate = 64; },
         "-c:a libfdk_aac -b:a 80k -async 1 -map 0:1"},
        {"448 mp3 gives 320",
         [](TJob& j) {
             j.Info.AudioStreams[0].Bitrate = 448;
             j.Settings.AudioCodec = 2;
         },
         "-c:a libmp3lame -b:a 320k -async 1 -map 0:1"},
        {"448 aac stays", [](TJob& j) { j.Info.AudioStreams[0].Bitrate = 448; },
         "-c:a libfdk_aac -b:a 448k -async 1 -map 0:1"},
        {"460 aac gives 512", [](TJob& j) { j.Info.AudioStreams[0].Bitrate = 460; },
         "-c:a libfdk_aac -b:a 512k -async 1 -map 0:1"},
        {"unknown (negative) is above any cap",
         [](TJob& j) { j.Info.AudioStreams[0].Bitrate = -1; },
         "-c:a libfdk_aac -b:a 500k -async 1 -map 0:1"},
        {"copy track 2",
         [](TJob& j) {
             j.Settings.AudioCodec = 3;
             j.Settings.AudioTrackNo = 2;
             j.Info.NumberOfAudioStreams = 2;
             // Track 2 is the second audio stream, and -map uses its StreamIndex 3.
             j.Info.AudioStreams[1].StreamIndex = 3;
         },
         "-c:a copy -map 0:3"},
        {"do not copy", [](TJob& j) { j.Settings.AudioCodec = 4; }, "-an"},
        {"mp3 with 6 channels",
         [](TJob& j) {
             // MP3 gets -ac 2 even for channel setting 5. In the next case, Xvid with automatic
             // audio picks libmp3lame.
             j.Settings.AudioCodec = 2;
             j.Settings.AudioChannels = 5;
         },
         "-c:a libmp3lame -b:a 192k -ac 2 -async 1 -map 0:1"},
        {"xvid picks mp3 on auto", [](TJob& j) { j.Settings.VideoCodec = 2; },
         "-c:a libmp3lame -b:a 192k -async 1 -map 0:1"},
        {"no audio streams",
         [](TJob& j) {
             j.Info.NumberOfAudioStreams = 0;
             j.Info.AudioStreams[0] = {};
         },
         "-c:a libfdk_aac -b:a 80k -async 1"},
        {"sampling", [](TJob& j) { j.Settings.AudioSampling = "44100"; },
         "-c:a libfdk_aac -b:a 192k -ar 44100 -async 1 -map 0:1"},
        {"bad bit rate", [](TJob& j) { j.Settings.AudioBitrate = "x"; }, "ERROR"},
        {"bad sampling", [](TJob& j) { j.Settings.AudioSampling = "high"; }, "ERROR"},
        {"bad bit rate while copying",
         [](TJob& j) {
             j.Settings.AudioBitrate = "x";
             // A copy reads no bit rate, so the bad rate passes.
             j.Settings.AudioCodec = 3;
         },
         "-c:a copy -map 0:1"},
    };
    for (const auto& c : cases) {
        TJob job;
        c.setup(job);
        job.Build();
        EXPECT_EQ(job.Ep.ParamsAudio, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(job.built.Ok(), job.Ep.ParamsAudio != InvalidPartText) << c.name;
    }
}

TEST(FilterChain, Examples) {
    // Selects a resolution entry by its text; the assertion requires the entry to be found past
    // the first two positions.
    const auto entry = [](TJob& j, const char* text) {
        j.Settings.Resolution = j.Tables.Resolution.indexOf(QString::fromUtf8(text));
        ASSERT_GT(j.Settings.Resolution, 1) << text;
    };
    // Sizes from entries: WVGA's 854 × 480 is written as 856:480. 70 % of 1920 × 1080 is 1344 ×
    // 756, and the expected height is 752, the multiple of 8 below 756.
    const struct {
        const char* name;
        TSetup setup;
        const char* expected;
    } cases[] = {
        {"nothing", [](TJob&) {}, ""},
        {"interlaced, crop, width 1280, rotate 90",
         [&](TJob& j) {
             // The scan type is matched despite the spaces around it. Interlaced, MBAFF and PAFF
             // sources all get yadif first.
             j.Info.VideoStreams[0].ScanType = " Interlaced ";
             // 8 rows off the top and the bottom leave 1080 − 16 = 1064, hence crop=1920:1064:0:8.
             j.Settings.CropTop = j.Settings.CropBottom = 8;
             entry(j, "- Scale to width: 1280");
             j.Settings.Rotate = true;
             // 90 degrees is written in radians, π/2 ≈ 1.5708.
             j.Settings.RotateText = "90";
         },
         "-vf yadif,crop=1920:1064:0:8,scale=1280:-2,rotate=1.5708"},
        {"MBAFF source", [](TJob& j) { j.Info.VideoStreams[0].ScanType = "MBAFF"; }, "-vf yadif"},
        {"PAFF source", [](TJob& j) { j.Info.VideoStreams[0].ScanType = "PAFF"; }, "-vf yadif"},
        {"scale expression",
         [&](TJob& j) {
             // An entry added to the table at run time is used through its expression.
             j.Tables.Resolution << "+ Scalling: iw/2:ih/2";
             entry(j, "+ Scalling: iw/2:ih/2");
         },
         "-vf scale=iw/2:ih/2"},
        {"brightness only",
         [](TJob& j) {
             j.Settings.Brightness = true;
             // Brightness −5 becomes b=-0.5 and saturation 15 becomes s=1.5. Saturation at its
             // default position gives s=1.0.
             j.Settings.BrightnessPos = -5;
         },
         "-vf hue=b=-0.5"},
        {"saturation and brightness",
         [](TJob& j) {
             j.Settings.Saturation = true;
             j.Settings.SaturationPos = 15;
             j.Settings.Brightness = true;
             j.Settings.BrightnessPos = 3;
         },
         "-vf hue=s=1.5:b=0.3"},
        {"saturation 10", [](TJob& j) { j.Settings.Saturation = true; }, "-vf hue=s=1.0"},
        {"WVGA entry",
         [&](TJob& j) { entry(j, "854 x 480 - 409 920 pixels - 427:240 (1.78) - WVGA"); },
         "-vf scale=856:480"},
        {"70 percent", [&](TJob& j) { entry(j, "70%"); }, "-vf scale=1344:752"},
        {"200 percent of 720x576",
         [&](TJob& j) {
             j.Info.VideoStreams[0].Width = 720;
             j.Info.VideoStreams[0].Height = 576;
             // 200 % of 720 × 576 doubles both sides to 1440 × 1152.
             entry(j, "200% of original");
         },
         "-vf scale=1440:1152"},
        {"odd height",
         [](TJob& j) {
             j.Info.VideoStreams[0].Width = 1280;
             // With no scale setting, a 721-line source still gets a scale, rounded up to 722.
             j.Info.VideoStreams[0].Height = 721;
         },
         "-vf scale=1280:722"},
        {"copied video has no filters",
         [](TJob& j) {
             j.Settings.VideoCodec = 3;
             // A copy gets no filter part at all, even with a filter setting on.
             j.Settings.Negative = true;
         },
         ""},
        {"aspect 2.35:1", [](TJob& j) { j.Settings.VideoAspect = "2.35:1"; }, "-vf setdar=2.35/1"},
        {"aspect 1,85", [](TJob& j) { j.Settings.VideoAspect = "1,85"; }, "-vf setdar=1.85"},
        {"custom size, colours, flips, negative",
         [](TJob& j) {
             // Resolution 1 with default settings gives scale=854:480, written as is, unlike the
             // WVGA entry. The expected chain runs scale, colours, flips, negate, aspect.
             j.Settings.Resolution = 1;
             j.Settings.ConvertColors = true;
             j.Settings.ConvertColorsIndex = 1;
             j.Settings.FlipHorizontal = j.Settings.FlipVertical = j.Settings.Negative = true;
             // A ratio written with a colon goes to setdar with a slash, and a comma decimal goes
             // with a point.
             j.Settings.VideoAspect = "16:9";
         },
         "-vf "
         "scale=854:480,colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131,hflip,"
         "vflip,negate,setdar=16/9"},
    };
    for (const auto& c : cases) {
        TJob job;
        c.setup(job);
        job.Build();
        EXPECT_EQ(job.Ep.ParamsFilters, QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(FilterChain, ResolutionEntries) {
    const TEncoderOptionTables tables = PrepareOptionTables(QString());
    // PrepareOptionTables with an empty argument yields 92 entries. The checked lines show an
    // entry's layout: size, pixel count, ratio, name.
    EXPECT_EQ(tables.Resolution.size(), 92);
    EXPECT_TRUE(tables.Resolution.contains("1280 x 720 - 921 600 pixels - 16:9 (1.78) - HD 720"));
    EXPECT_TRUE(tables.Resolution.contains("1920 x 1080 - 2.07 Mp - 16:9 (1.78) - HD 1080"));
    EXPECT_TRUE(tables.Resolution.contains("640 x 480 - 307 200 pixels - 4:3 (1.33) - VGA"));
    // A bracketed tag turns into display text, whatever the case of the tag's name.
    EXPECT_EQ(ResolutionEntryText("[scaleh=720]"), QStringLiteral("| Scale to height: 720"));
    EXPECT_EQ(ResolutionEntryText("[SCALE=iw/2:ih/2]"), QStringLiteral("+ Scalling: iw/2:ih/2"));
    TVideoFileInfo info = Source();
    // An expression goes to ffmpeg as written; its size is told where it can be.
    const struct {
        const char* entry;
        const char* expression;
        std::pair<int, int> size; // of 1920x1080
    } expressions[] = {
        {"+ Scalling: iw/2:ih/2", "iw/2:ih/2", {960, 540}},
        {"+ Scalling: iw*2/3:-2", "iw*2/3:-2", {1280, -2}},
        {"+ Scalling: trunc(iw/3)*2:-1", "trunc(iw/3)*2:-1", {-1, -2}},
        {"+ Scalling: 1280:720", "", {0, 0}},
        {"+ Scalling: min(iw,1280):-2", "", {0, 0}}, // a comma would split the chain
        {"- Scale to width: 1280", "", {0, 0}},
    };
    // An empty expression is expected for the fixed 1280:720, for the min() that holds a comma and
    // for a width entry.
    for (const auto& e : expressions) {
        EXPECT_EQ(ScaleExpressionOfEntry(e.entry), QLatin1String(e.expression)) << e.entry;
        if (*e.expression) {
            // Of 1920 × 1080, iw/2:ih/2 is 960 × 540, and iw*2/3 is 1280 with -2 kept. The trunc()
            // entry expects -1 and -2.
            EXPECT_EQ(EvaluateScaleExpression(e.expression, 1920, 1080), e.size) << e.entry;
        }
    }
}

TEST(CommandAssembly, Examples) {
    TJob job;
    job.Build();
    // The default job's single pass quotes both paths, joins the video and audio parts and ends
    // with -f mp4.
    EXPECT_EQ(job.Ep.Params_OnePass,
              QStringLiteral(
                  "-y  -i \"/videos/movie.mkv\" -c:v libx264 -r 25.000 -b:v 8000k "
                  "-preset:v faster -sn -map 0:0 -c:a libfdk_aac -b:a 192k -async 1 -map 0:1   "
                  "-f mp4 \"/videos/movie.mp4\""));
    // The two-pass lines carry -pass 1 and -pass 2 just before the format.
    EXPECT_TRUE(job.Ep.Params_1stPass.endsWith("-map 0:1   -pass 1 -f mp4 \"/videos/movie.mp4\""));
    EXPECT_TRUE(job.Ep.Params_2ndPass.endsWith("-map 0:1   -pass 2 -f mp4 \"/videos/movie.mp4\""));
    EXPECT_EQ(job.Ep.DurationMs, 100000);

    // The index at the start: the written passes, never the first.
    TJob web;
    web.Settings.WebOptimized = true;
    web.Build();
    // With WebOptimized on, +faststart goes on the one-pass line and the second pass only; the
    // first pass goes without it.
    EXPECT_TRUE(web.Ep.Params_OnePass.endsWith(
        "-map 0:1   -movflags +faststart -f mp4 \"/videos/movie.mp4\""));
    EXPECT_TRUE(web.Ep.Params_1stPass.endsWith("-map 0:1   -pass 1 -f mp4 \"/videos/movie.mp4\""));
    EXPECT_TRUE(web.Ep.Params_2ndPass.endsWith(
        "-pass 2 -movflags +faststart -f mp4 \"/videos/movie.mp4\""));

    // Splits milliseconds into parts: 3723500 gives 1 h, 2 min, 3 s and 500 ms.
    const auto time = [](int& h, int& m, int& s, int& ms, int total) {
        h = total / 3600000;
        m = total % 3600000 / 60000;
        s = total % 60000 / 1000;
        ms = total % 1000;
    };
    const auto start = [&](TJob& j, int ms) {
        j.Settings.TimeStart = true;
        time(j.Settings.TimeStartH, j.Settings.TimeStartM, j.Settings.TimeStartS,
             j.Settings.TimeStartMs, ms);
    };
    const auto end = [&](TJob& j, int ms) {
        j.Settings.TimeEnd = true;
        time(j.Settings.TimeEndH, j.Settings.TimeEndM, j.Settings.TimeEndS, j.Settings.TimeEndMs,
             ms);
    };
    // duration is DurationMs. quick and slow are the start split into a seek before -i and one
    // after it, and lineStart, when set, is the expected start of the one-pass line.
    const struct {
        const char* name;
        TSetup setup;
        const char* additional;
        int duration, quick, slow;
        const char* lineStart;
    } cases[] = {
        {"long start", [&](TJob& j) { start(j, 3723500); }, "", -1, 3683500, 40000,
         "-y -ss 3683.500 -i \"/videos/movie.mkv\" -ss 40.000 -c:v"},
        {"short start", [&](TJob& j) { start(j, 30000); }, "", -1, -10000, 30000,
         "-y  -i \"/videos/movie.mkv\" -ss 30.000 -c:v"},
        {"start and end",
         [&](TJob& j) {
             start(j, 10000);
             // 10 s to 70 s gives -t 60.000. quick is 10000 − 40000 = −30000 and slow is 10000.
             end(j, 70000);
         },
         "-t 60.000", 60000, -30000, 10000, nullptr},
        {"end only", [&](TJob& j) { end(j, 60000); }, "-t 60.000", 60000, -1, -1, nullptr},
        {"end before start",
         [&](TJob& j) {
             start(j, 70000);
             // An end before the start clamps the length to 0. The offsets follow the 70 s start:
             // 30000 and 40000.
             end(j, 10000);
         },
         "-t 0.000", 0, 30000, 40000, nullptr},
        {"chapter with offsets",
         [&](TJob& j) {
             j.IsChapter = true;
             // For a chapter from 120 s to 300 s, the start lands at 120000 + 10000 = 130000 and
             // the end at 180000. That gives 50 s, a quick offset of 90000, and chapters left out
             // of the output.
             j.Chapter = {120000, 300000};
             start(j, 10000);
             end(j, 60000);
         },
         "-t 50.000 -map_chapters -1", 50000, 90000, 40000, nullptr},
        {"extra parameters",
         [](TJob& j) {
             // Extra parameters are joined with spaces, and the length is the whole 100 s.
             j.Settings.Params = {"-metadata title=x", "-movflags +faststart"};
         },
         "-metadata title=x -movflags +faststart", 100000, -1, -1, nullptr},
    };
    // Traced: a 3723500 start seeks to 3683500 before -i and 40 s after it. A 30000 start is under
    // 40 s, so quick is −10000 and only -ss 30.000 follows -i. An end alone leaves both offsets at
    // −1.
    for (const auto& c : cases) {
        TJob j;
        c.setup(j);
        j.Build();
        EXPECT_EQ(j.Ep.ParamsAdditional, QString::fromUtf8(c.additional)) << c.name;
        EXPECT_EQ(j.Ep.DurationMs, c.duration) << c.name;
        EXPECT_EQ(j.Ep.StartOffsetQuickMs, c.quick) << c.name;
        EXPECT_EQ(j.Ep.StartOffsetSlowMs, c.slow) << c.name;
        if (c.lineStart) {
            EXPECT_TRUE(j.Ep.Params_OnePass.startsWith(QString::fromUtf8(c.lineStart)))
                << c.name << ": " << j.Ep.Params_OnePass.toStdString();
        }
    }
    TJob chapter;
    chapter.IsChapter = true;
    chapter.Chapter = {120000, 300000};
    start(chapter, 10000);
    end(chapter, 60000);
    chapter.Build();
    // A chapter's offsets are measured from the start of the file, not from the chapter.
    EXPECT_EQ(chapter.Ep.StartOffsetMs, 130000);
    EXPECT_EQ(chapter.Ep.EndOffsetMs, 180000);
}

TEST(CommandAssembly, MissingEncodersOfTheBuild) {
    // Without libfdk_aac in the build, audio falls back to the aac encoder.
    const QSet<QString> debian = {"libx264", "libx265", "libxvid", "libmp3lame", "aac", "mpeg4"};
    TJob job;
    job.Encoders = &debian;
    job.Build();
    EXPECT_EQ(job.Ep.ParamsAudio, QStringLiteral("-c:a aac -b:a 192k -async 1 -map 0:1"));

    const QSet<QString> bare = {"aac", "mpeg4"};
    TJob noX264;
    noX264.Encoders = &bare;
    TBuildContext c = noX264.Context();
    // Without libx264, the default H.264 job fails, and the reason names the encoder.
    const TResult<> refused = GetEncodingParams(noX264.Ep, c);
    EXPECT_EQ(noX264.Ep.ParamsVideo, QStringLiteral("ERROR"));
    EXPECT_FALSE(refused.Ok());
    EXPECT_TRUE(refused.Reason().contains("libx264")) << refused.Reason().toStdString();
    // Codec 2 is built with mpeg4 in place of libxvid. The video part is written even though the
    // whole build fails.
    noX264.Settings.VideoCodec = 2;
    // Its audio (MP3 with Xvid) is missing from this build too.
    EXPECT_FALSE(GetEncodingParams(noX264.Ep, c).Ok());
    EXPECT_TRUE(noX264.Ep.ParamsVideo.startsWith("-c:v mpeg4 "))
        << noX264.Ep.ParamsVideo.toStdString();
}

TEST(CommandAssembly, PathsWithQuotesSurviveSplitting) {
    TJob job;
    job.Ep.fIn = QStringLiteral("/v/say \"hi\" Zoë.mkv");
    job.Ep.fOut = QStringLiteral("/v/out\\.mp4");
    // Double quotes in a path are escaped with a backslash inside the quoted argument, and the
    // non-ASCII letter passes as is.
    ASSERT_TRUE(GetEncodingParams(job.Ep, job.Context()).Ok());
    EXPECT_TRUE(job.Ep.Params_OnePass.contains(QStringLiteral("-i \"/v/say \\\"hi\\\" Zoë.mkv\"")));
}

TEST(CopyWhenPossible, CodecsAndEverySettingThatNeedsAnEncode) {
    // Turns both copy boxes on, applies the setup, then asks CopiesVideo and CopiesAudio;
    // chapterRow marks a chapter row.
    const auto decide = [](const QString& video, const QString& audio, const TSetup& setup,
                           bool chapterRow = false) {
        TJob j;
        j.Settings.VideoCopyWhenPossible = j.Settings.AudioCopyWhenPossible = true;
        j.Info.VideoStreams[0].CodecFF = video;
        j.Info.AudioStreams[0].CodecFF = audio;
        if (setup) setup(j);
        return std::pair{CopiesVideo(j.Settings, j.Info, chapterRow, AppStrings().Main.Auto),
                         CopiesAudio(j.Settings, j.Info, chapterRow, AppStrings().Main.Auto)};
    };
    // What MP4 carries as it is.
    const struct {
        const char* Video;
        const char* Audio;
        bool CopyVideo, CopyAudio;
    } codecs[] = {{"h264", "aac", true, true},   {"hevc", "mp3", true, true},
                  {"mpeg4", "ac3", true, true},  {"mpeg2video", "mp2", false, false},
                  {"vp9", "opus", false, false}, {"av1", "vorbis", true, false},
                  {"h264", "dts", true, false},  {"", "flac", false, false}};
    // h264, hevc, mpeg4 and av1 video are copied, and so are aac, mp3 and ac3 audio. mpeg2video,
    // vp9 and an empty video codec are not, nor are mp2, opus, vorbis, dts and flac.
    for (const auto& c : codecs) {
        const auto [video, audio] =
            decide(QString::fromLatin1(c.Video), QString::fromLatin1(c.Audio), {});
        EXPECT_EQ(video, c.CopyVideo) << c.Video;
        EXPECT_EQ(audio, c.CopyAudio) << c.Audio;
    }
    // Each setting that changes the picture or the sound forces an encode of that stream only.
    const struct {
        const char* Name;
        TSetup Setup;
        bool CopyVideo, CopyAudio;
    } settings[] = {
        {"boxes off",
         [](TJob& j) {
             j.Settings.VideoCopyWhenPossible = j.Settings.AudioCopyWhenPossible = false;
         },
         false, false},
        {"copy chosen", [](TJob& j) { j.Settings.VideoCodec = 3; }, false, true},
        {"no video", [](TJob& j) { j.Settings.VideoCodec = 4; }, false, true},
        {"deinterlace", [](TJob& j) { j.Settings.Interlacing = 1; }, false, true},
        {"interlaced source",
         [](TJob& j) { j.Info.VideoStreams[0].ScanType = QStringLiteral("Interlaced"); }, false,
         true},
        {"interlaced kept",
         [](TJob& j) {
             // Interlacing 2 keeps an interlaced source as it is, so the source can be copied.
             // With Interlacing unchanged, the case above must encode it.
             j.Info.VideoStreams[0].ScanType = QStringLiteral("Interlaced");
             j.Settings.Interlacing = 2;
         },
         true, true},
        {"colours", [](TJob& j) { j.Settings.ConvertColors = true; }, false, true},
        {"brightness", [](TJob& j) { j.Settings.Brightness = true; }, false, true},
        {"saturation", [](TJob& j) { j.Settings.Saturation = true; }, false, true},
        {"flip", [](TJob& j) { j.Settings.FlipVertical = true; }, false, true},
        {"negative", [](TJob& j) { j.Settings.Negative = true; }, false, true},
        {"rotation", [](TJob& j) { j.Settings.Rotate = true; }, false, true},
        {"scaling", [](TJob& j) { j.Settings.Resolution = 1; }, false, true},
        {"cropping", [](TJob& j) { j.Settings.CropLeft = 8; }, false, true},
        {"frame rate", [](TJob& j) { j.Settings.VideoFPS = QStringLiteral("30"); }, false, true},
        {"aspect", [](TJob& j) { j.Settings.VideoAspect = QStringLiteral("4:3"); }, false, true},
        {"video bit rate", [](TJob& j) { j.Settings.VideoBitrate = QStringLiteral("2000"); }, false,
         true},
        {"volume", [](TJob& j) { j.Settings.AudioVolume = 150; }, true, false},
        {"sampling", [](TJob& j) { j.Settings.AudioSampling = QStringLiteral("48000"); }, true,
         false},
        {"channels", [](TJob& j) { j.Settings.AudioChannels = 2; }, true, false},
        {"audio bit rate", [](TJob& j) { j.Settings.AudioBitrate = QStringLiteral("128"); }, true,
         false},
        {"track the file lacks", [](TJob& j) { j.Settings.AudioTrackNo = 2; }, true, false},
        {"Auto in any case", [](TJob& j) { j.Settings.VideoFPS = QStringLiteral(" auto "); }, true,
         true},
        {"time range", [](TJob& j) { j.Settings.TimeEnd = true; }, false, false},
    };
    // Auto counts as unset whatever its spacing or case. A time range stops both streams from
    // being copied.
    for (const auto& c : settings) {
        const auto [video, audio] = decide(QStringLiteral("h264"), QStringLiteral("aac"), c.Setup);
        EXPECT_EQ(video, c.CopyVideo) << c.Name;
        EXPECT_EQ(audio, c.CopyAudio) << c.Name;
    }
    // A chapter row is cut, and a cut is exact only when encoded.
    EXPECT_EQ(decide(QStringLiteral("h264"), QStringLiteral("aac"), {}, true),
              std::pair(false, false));

    // The row's command says what it does: copies, and no two passes of a copy.
    TJob j;
    j.Settings.VideoCopyWhenPossible = j.Settings.AudioCopyWhenPossible = j.Settings.Video2Pass =
        true;
    j.Info.VideoStreams[0].CodecFF = QStringLiteral("h264");
    j.Info.AudioStreams[0].CodecFF = QStringLiteral("aac");
    // RowSettings turns the decisions into the row's settings and clears Video2Pass, so the built
    // command copies both streams in one pass.
    j.Settings = RowSettings(j.Settings, j.Info, false, AppStrings().Main.Auto);
    EXPECT_FALSE(j.Settings.Video2Pass);
    j.Build();
    EXPECT_EQ(j.Ep.ParamsVideo, QStringLiteral("-c:v copy -sn -map 0:0"));
    EXPECT_EQ(j.Ep.ParamsAudio, QStringLiteral("-c:a copy -map 0:1"));
}

TEST(Subtitles, TextStreamsBecomeMP4TextAndBitmapOnesAreLeftOut) {
    TJob j;
    // Builds a subtitle stream from a codec name, a stream index and a title; the second field
    // stays empty.
    const auto sub = [](const char* codec, int index, const char* title = "") {
        return TSubtitleStreamInfo{QString::fromLatin1(codec), QString(), QString::fromUtf8(title),
                                   index};
    };
    j.Info.SubtitleStreams = {sub("subrip", 2, "Director's \"notes\""),
                              sub("hdmv_pgs_subtitle", 3),
                              sub("ass", 4),
                              sub("dvd_subtitle", 5),
                              sub("webvtt", 6),
                              sub("dvb_subtitle", 7)};
    j.Build();
    EXPECT_TRUE(j.Ep.ParamsVideo.contains(QStringLiteral("-sn"))); // "None" is today's behaviour
    EXPECT_EQ(LeftOutSubtitleCount(j.Settings, j.Info), 0);

    // Subtitles 1 writes the text streams at 2, 4 and 6 (subrip, ass and webvtt) as mov_text. The
    // three bitmap streams are counted as left out.
    j.Settings.Subtitles = 1;
    j.Build();
    EXPECT_FALSE(j.Ep.ParamsVideo.contains(QStringLiteral("-sn")));
    // After the audio's map, so the streams come out video, audio, subtitles.
    const QString all = j.Ep.ParamsALL.simplified();
    const qsizetype audioMap = all.indexOf(QStringLiteral("-map 0:1"));
    const qsizetype subtitles =
        all.indexOf(QStringLiteral("-c:s mov_text -map 0:2 -map 0:4 -map 0:6"));
    ASSERT_GE(subtitles, 0) << all.toStdString();
    EXPECT_GT(subtitles, audioMap);
    // A title goes along as the MP4 track's name, quoted so that it comes back whole.
    const QStringList args = SplitArgs(j.Ep.Params_OnePass);
    const qsizetype meta = args.indexOf(QStringLiteral("-metadata:s:s:0"));
    ASSERT_GE(meta, 0);
    EXPECT_EQ(args.value(meta + 1), QStringLiteral("handler_name=Director's \"notes\""));
    EXPECT_EQ(LeftOutSubtitleCount(j.Settings, j.Info), 3);

    // Only bitmap streams: nothing to write, and -sn as before.
    j.Info.SubtitleStreams = {sub("hdmv_pgs_subtitle", 2)};
    j.Build();
    EXPECT_TRUE(j.Ep.ParamsVideo.contains(QStringLiteral("-sn")));
    EXPECT_EQ(LeftOutSubtitleCount(j.Settings, j.Info), 1);
}

namespace {

// Three tracks: AAC stereo eng at 128 kbit/s, AC-3 5.1 ger at 448 (the source's
// default), Opus stereo jpn without a known rate.
TJob ThreeTracks() {
    TJob j;
    // Builds a present audio stream; the casts fit the 8-bit channel and index fields.
    const auto track = [](const char* codec, int channels, int bitrate, const char* language,
                          int index, const char* title = "", bool isDefault = false) {
        TAudioStreamInfo a;
        a.Exists = true;
        a.CodecFF = QString::fromLatin1(codec);
        a.Channels = static_cast<std::uint8_t>(channels);
        a.Bitrate = bitrate;
        a.LanguageCode = QString::fromLatin1(language);
        a.StreamIndex = static_cast<std::uint8_t>(index);
        a.Title = QString::fromUtf8(title);
        a.Default = isDefault;
        return a;
    };
    j.Info.NumberOfAudioStreams = 3;
    j.Info.AudioStreams[0] = track("aac", 2, 128, "eng", 1, "English stereo");
    // Only the AC-3 track is marked default in the source.
    j.Info.AudioStreams[1] = track("ac3", 6, 448, "ger", 2, "Deutsch 5.1", true);
    j.Info.AudioStreams[2] = track("opus", 2, 0, "jpn", 3);
    return j;
}

} // namespace

TEST(AudioTracks, EachKeptTrackHasItsOwnMapCodecRateNameAndDefault) {
    // Each kept track gets a handler_name and a disposition; %1 is its output audio index.
    const QString eng =
        QStringLiteral(" -metadata:s:a:%1 \"handler_name=English stereo\" -disposition:a:%1 ");
    const QString ger =
        QStringLiteral(" -metadata:s:a:%1 \"handler_name=Deutsch 5.1\" -disposition:a:%1 ");
    const struct {
        const char* Name;
        std::function<void(TEncoderSettings&)> Setup;
        QString Audio;
    } cases[] = {
        {"all, each at its own rate; an unknown rate is 64 kbit/s a channel",
         [](TEncoderSettings& s) { s.AudioTracks = atAll; },
         "-map 0:1 -c:a:0 libfdk_aac -b:a:0 128k" + eng.arg(0) +
             "0 -map 0:2 -c:a:1 libfdk_aac -b:a:1 448k" + ger.arg(1) +
             "default -map 0:3 -c:a:2 libfdk_aac -b:a:2 128k -disposition:a:2 0 -async 1"},
        {"by language: the list's first present language is the default",
         [](TEncoderSettings& s) {
             // Tracks keep their source order. deu matches the ger track, and jpn, listed first,
             // becomes the default.
             s.AudioTracks = atLanguages;
             s.AudioLanguages = "jpn, deu";
         },
         "-map 0:2 -c:a:0 libfdk_aac -b:a:0 448k" + ger.arg(0) +
             "0 -map 0:3 -c:a:1 libfdk_aac -b:a:1 128k -disposition:a:1 default -async 1"},
        {"none present: the first track",
         [](TEncoderSettings& s) {
             s.AudioTracks = atLanguages;
             s.AudioLanguages = "spa";
         },
         "-map 0:1 -c:a:0 libfdk_aac -b:a:0 128k" + eng.arg(0) + "default -async 1"},
        {"copy: what MP4 cannot carry becomes AAC",
         [](TEncoderSettings& s) {
             s.AudioTracks = atAll;
             // The copy keeps the AAC and AC-3 tracks but converts the Opus one at 2 channels × 64
             // = 128k.
             s.AudioCodec = 3;
         },
         "-map 0:1 -c:a:0 copy" + eng.arg(0) + "0 -map 0:2 -c:a:1 copy" + ger.arg(1) +
             "default -map 0:3 -c:a:2 libfdk_aac -b:a:2 128k -disposition:a:2 0 -async 1"},
        {"settings apply to every converted track; MP3 mixes surround down",
         [](TEncoderSettings& s) {
             s.AudioTracks = atAll;
             s.AudioCodec = 2;
             s.AudioSampling = "44100";
             // MP3 writes the 448k 5.1 track at 160k with -ac:a:1 2.
             s.AudioVolume = 150;
         },
         "-map 0:1 -c:a:0 libmp3lame -b:a:0 128k -ar:a:0 44100 -filter:a:0 volume=1.50" +
             eng.arg(0) +
             "0 -map 0:2 -c:a:1 libmp3lame -b:a:1 160k -ar:a:1 44100 -ac:a:1 2 -filter:a:1 "
             "volume=1.50" +
             ger.arg(1) +
             "default -map 0:3 -c:a:2 libmp3lame -b:a:2 128k -ar:a:2 44100 -filter:a:2 volume=1.50 "
             "-disposition:a:2 0 -async 1"},
        {"stereo companion before the surround track, which is copied; the companion is the "
         "default",
         [](TEncoderSettings& s) {
             s.StereoCompanion = true;
             // Track 2 is the AC-3 one, mapped twice: first as a 160k stereo AAC that becomes the
             // default, then copied.
             s.AudioTrackNo = 2;
         },
         "-map 0:2 -c:a:0 libfdk_aac -b:a:0 160k -ac:a:0 2" + ger.arg(0) +
             "default -map 0:2 -c:a:1 copy" + ger.arg(1) + "0 -async 1"},
    };
    for (const auto& c : cases) {
        TJob j = ThreeTracks();
        c.Setup(j.Settings);
        j.Build();
        EXPECT_EQ(j.Ep.ParamsAudio, c.Audio) << c.Name;
    }
}

TEST(AudioTracks, TheSelectedTrackAloneKeepsItsCommandAndTypedValuesAreChecked) {
    TJob j = ThreeTracks();
    j.Settings.AudioTrackNo = 2;
    j.Build();
    // One selected track keeps the single-track form with no per-stream indices. MappedAudio holds
    // its zero-based position 1.
    EXPECT_EQ(j.Ep.ParamsAudio, QStringLiteral("-c:a libfdk_aac -b:a 128k -async 1 -map 0:2"));
    EXPECT_EQ(j.Ep.MappedAudio, QList<int>{1});
    j.Settings.AudioTracks = atAll;
    j.Settings.AudioBitrate = QStringLiteral("lots");
    j.Build();
    EXPECT_EQ(j.Ep.ParamsAudio, QStringLiteral("ERROR"));
    j.Settings.AudioCodec = 3; // a copy needs no rate, but the Opus track is converted with its own
    j.Build();
    EXPECT_NE(j.Ep.ParamsAudio, QStringLiteral("ERROR"));
    EXPECT_EQ(j.Ep.MappedAudio, (QList<int>{0, 1, 2}));
    // Codes are trimmed and lowercased, then split on spaces, semicolons and commas. deu and fra
    // become ger and fre, and the repeated eng is dropped.
    EXPECT_EQ(AudioLanguageList(QStringLiteral(" ENG;fra  deu,eng")),
              (QStringList{"eng", "fre", "ger"}));
}

TEST(Cover, TheCoverGoesAlongAndTheFiltersReachOnlyTheVideo) {
    TJob j;
    j.Info.Pictures = {{QStringLiteral("mjpeg"), QStringLiteral("small_cover.jpg"), 5},
                       {QStringLiteral("png"), QStringLiteral("cover.png"), 6},
                       {QStringLiteral("mjpeg"), QStringLiteral("poster.jpg"), 7}};
    // Resolution 1 adds a scale, so the filter's target can be checked.
    j.Settings.Resolution = 1;
    j.Build();
    const QString all = j.Ep.ParamsALL.simplified();
    // The cover is mapped as a second video stream, so filters use -filter:v:0; -vf would reach
    // the cover too.
    EXPECT_TRUE(all.contains(QStringLiteral("-filter:v:0 scale=854:480"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("-vf "))) << all.toStdString();
    // Of the three pictures, the PNG at index 6 is chosen and copied as an attached picture.
    EXPECT_TRUE(all.endsWith(QStringLiteral("-map 0:6 -c:v:1 copy -disposition:v:1 attached_pic")))
        << all.toStdString();
    j.Info.Pictures.removeAt(1);
    // Without the PNG, the JPEG at 5 is chosen. A file with only poster.jpg has no cover, and a
    // GIF is passed over for the PNG at 5.
    EXPECT_EQ(CoverStreamIndex(j.Info), 5);
    j.Info.Pictures = {{QStringLiteral("mjpeg"), QStringLiteral("poster.jpg"), 7}};
    EXPECT_EQ(CoverStreamIndex(j.Info), -1);
    j.Info.Pictures = {{QStringLiteral("gif"), QString(), 4},
                       {QStringLiteral("png"), QString(), 5}};
    EXPECT_EQ(CoverStreamIndex(j.Info), 5);
    j.Settings.VideoCodec = 4; // no video, no cover
    j.Build();
    EXPECT_FALSE(j.Ep.ParamsALL.contains(QStringLiteral("attached_pic")));
}
