// The built command lines handed to this machine's ffmpeg through the console
// runner must give playable MP4 files.
#include "core/app_params.h"
#include "encode/command_builder.h"
#include "encode/encoder_availability.h"
#include "encode/video_encoders.h"
#include "process/console_runner.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What ffprobe reports for one file. The lists keep ffprobe's stream order, so value(0) is the
// first stream.
struct TProbe {
    QStringList Codecs, Tags, PixelFormats;
    double Duration = 0;
};

// Runs ffprobe with default=nw=1, which prints bare key=value lines without section wrappers. Each
// mid() offset is the length of its prefix, for example 11 for "codec_name=". A missing file or
// failed probe yields empty lists and a zero Duration.
TProbe Probe(const QString& file) {
    QStringList lines;
    RunConsoleApp(
        QStringLiteral("ffprobe"),
        QStringLiteral(
            "-v error -show_entries stream=codec_name,codec_tag_string,pix_fmt:format=duration -of "
            "default=nw=1 ") +
            QuotePath(file),
        &lines);
    TProbe probe;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("codec_name="))) probe.Codecs << line.mid(11);
        if (line.startsWith(QStringLiteral("codec_tag_string="))) probe.Tags << line.mid(17);
        if (line.startsWith(QStringLiteral("pix_fmt="))) probe.PixelFormats << line.mid(8);
        if (line.startsWith(QStringLiteral("duration="))) probe.Duration = line.mid(9).toDouble();
    }
    return probe;
}

// Shares one temporary folder and one generated source clip across the suite. Each test gets fresh
// settings and a hand-filled TVideoFileInfo that matches that clip.
class RealFFmpeg : public ::testing::Test {
  protected:
    // Makes a 1-second, 160x90, 25 fps test pattern with a 440 Hz tone as H.264/AAC. The space in
    // the name makes every command line depend on path quoting. If this fails, the suite cannot
    // run.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        source = dir->filePath(QStringLiteral("source clip.mkv"));
        QStringList lines;
        const std::uint32_t code = RunConsoleApp(
            QStringLiteral("ffmpeg"),
            QStringLiteral(
                "-hide_banner -y -f lavfi -i testsrc=size=160x90:rate=25:duration=1 -f lavfi "
                "-i sine=frequency=440:duration=1 -c:v libx264 -c:a aac -shortest ") +
                QuotePath(source),
            &lines);
        ASSERT_EQ(code, 0u) << lines.join('\n').toStdString();
    }
    // Deleting the QTemporaryDir removes the folder together with every output written into it.
    static void TearDownTestSuite() { delete dir; }

    // The stream facts are filled in by hand to mirror the source clip (video stream 0, audio
    // stream 1, one second) instead of being analysed.
    void SetUp() override {
        InitAppParams(AppParams);
        info.NumberOfVideoStreams = 1;
        TVideoStreamInfo& v = info.VideoStreams[0];
        v.Width = 160;
        v.Height = 90;
        v.FPS = 25;
        v.StreamIndex = 0;
        info.NumberOfAudioStreams = 1;
        info.AudioStreams[0].StreamIndex = 1;
        info.AudioStreams[0].Bitrate = 128;
        info.Seconds = 1;
        SetDefaultParams(settings);
    }

    // Converts the source (copied to inputName) and returns what ffprobe sees.
    TProbe Convert(const QString& inputName, const QString& outputName, bool twoPass = false,
                   const QString& from = source) {
        // When the input already is the source file, the copy is skipped. Removing it first would
        // delete the only copy.
        const QString input = dir->filePath(inputName);
        if (input != from) {
            QFile::remove(input);
            EXPECT_TRUE(QFile::copy(from, input));
        }
        const QString output = dir->filePath(outputName);
        // A leftover from an earlier case would let the existence check pass even when ffmpeg
        // failed.
        QFile::remove(output);
        TEncodingParams ep;
        ep.fIn = input;
        ep.fOut = output;
        // The builder is given the encoder names this ffmpeg reports, alongside the settings,
        // option tables, stream facts and strings.
        TBuildContext c{settings, tables, info, AppStrings().Main, GetFFmpegExe(AppParams)};
        c.Encoders = GetFFmpegEncoders(GetFFmpegExe(AppParams));
        // GetEncodingParams fills ep.ffmpeg and the one-pass or two-pass argument strings. A
        // failed build is reported, but the run still goes ahead.
        const TResult<> built = GetEncodingParams(ep, c);
        EXPECT_TRUE(built.Ok()) << built.Reason().toStdString();
        QStringList lines;
        std::uint32_t code = 0;
        // Both passes run in the temporary folder, and the second runs only if the first returned
        // 0. Their output accumulates in lines for the failure message.
        if (twoPass) {
            code = RunConsoleApp(ep.ffmpeg, ep.Params_1stPass, &lines, {}, dir->path());
            if (code == 0)
                code = RunConsoleApp(ep.ffmpeg, ep.Params_2ndPass, &lines, {}, dir->path());
        } else {
            code = RunConsoleApp(ep.ffmpeg, ep.Params_OnePass, &lines);
        }
        EXPECT_EQ(code, 0u) << ep.Params_OnePass.toStdString() << "\n"
                            << lines.join('\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(output)) << outputName.toStdString();
        return Probe(output);
    }

    // These static inline members are created once in SetUpTestSuite and shared by every test in
    // the suite.
    static inline QTemporaryDir* dir = nullptr;
    static inline QString source;
    TVideoFileInfo info;
    TEncoderSettings settings;
    // The option tables come from PrepareOptionTables with an empty string.
    TEncoderOptionTables tables = PrepareOptionTables(QString());
};

} // namespace

// Each case resets the settings and then applies its own changes. It expects the listed codecs in
// stream order and a duration within 0.2 s.
TEST_F(RealFFmpeg, ProducesPlayableFiles) {
    const struct {
        const char* name;
        std::function<void(TEncoderSettings&)> setup;
        QStringList codecs;
        double duration;
    } cases[] = {
        {"h264 aac", [](TEncoderSettings&) {}, {"h264", "aac"}, 1.0},
        {"h265", [](TEncoderSettings& s) { s.VideoCodec = 1; }, {"hevc", "aac"}, 1.0},
        {"xvid mp3", [](TEncoderSettings& s) { s.VideoCodec = 2; }, {"mpeg4", "mp3"}, 1.0},
        {"copy copy",
         [](TEncoderSettings& s) {
             s.VideoCodec = 3;
             s.AudioCodec = 3;
         },
         {"h264", "aac"},
         1.0},
        {"video only", [](TEncoderSettings& s) { s.AudioCodec = 4; }, {"h264"}, 1.0},
        {"audio only", [](TEncoderSettings& s) { s.VideoCodec = 4; }, {"aac"}, 1.0},
        {"time range",
         [](TEncoderSettings& s) {
             s.TimeStart = true;
             s.TimeStartMs = 200;
             s.TimeEnd = true;
             s.TimeEndMs = 700;
         },
         {"h264", "aac"},
         0.5},
        {"crop scale rotate",
         [](TEncoderSettings& s) {
             s.CropTop = s.CropBottom = 8;
             s.Resolution = 1;
             s.ResWidth = 128;
             s.ResHeight = 64;
             s.Rotate = true;
             s.RotateText = "90";
         },
         {"h264", "aac"},
         1.0},
    };
    for (const auto& c : cases) {
        SetDefaultParams(settings);
        c.setup(settings);
        // The input name is the source's own, so Convert converts the source in place without
        // copying.
        const TProbe probe =
            Convert(QFileInfo(source).fileName(), QString::fromUtf8(c.name) + ".mp4");
        EXPECT_EQ(probe.Codecs, c.codecs) << c.name;
        EXPECT_NEAR(probe.Duration, c.duration, 0.2) << c.name;
    }
}

// Apple's players want H.265 in MP4 tagged hvc1, whether it was encoded or copied.
TEST_F(RealFFmpeg, H265IsTaggedHvc1EncodedAndCopied) {
    settings.VideoCodec = 1;
    const TProbe encoded = Convert(QFileInfo(source).fileName(), QStringLiteral("h265.mp4"));
    EXPECT_EQ(encoded.Codecs.value(0), QStringLiteral("hevc"));
    EXPECT_EQ(encoded.Tags.value(0), QStringLiteral("hvc1"));
    SetDefaultParams(settings);
    settings.VideoCodec = 3;
    // The hand-filled info describes an H.264 stream, so the copy case is told its input is HEVC.
    // The input is the file just encoded, copied under a new name.
    info.VideoStreams[0].CodecFF = QStringLiteral("hevc");
    const TProbe copied =
        Convert(QStringLiteral("h265 source.mp4"), QStringLiteral("h265 copy.mp4"), false,
                dir->filePath(QStringLiteral("h265.mp4")));
    EXPECT_EQ(copied.Codecs.value(0), QStringLiteral("hevc"));
    EXPECT_EQ(copied.Tags.value(0), QStringLiteral("hvc1"));
}

// AV1 through SVT-AV1, to a quality and to a rate: an av01 track that decodes whole.
TEST_F(RealFFmpeg, AV1ToAQualityAndToARate) {
    // The same AV1 setup is checked once with rcQuality and once with rcBitrate.
    settings.VideoCodec = vcAV1;
    for (const int rate : {rcQuality, rcBitrate}) {
        settings.RateControl = rate;
        const QString name =
            rate == rcQuality ? QStringLiteral("av1 quality.mp4") : QStringLiteral("av1 rate.mp4");
        const TProbe probe = Convert(QFileInfo(source).fileName(), name);
        EXPECT_EQ(probe.Codecs, (QStringList{"av1", "aac"})) << name.toStdString();
        EXPECT_EQ(probe.Tags.value(0), QStringLiteral("av01"));
        EXPECT_EQ(probe.PixelFormats.value(0), QStringLiteral("yuv420p"));
        EXPECT_NEAR(probe.Duration, 1.0, 0.2);
        QStringList errors;
        // Decoding the whole file into the null muxer must exit with 0 and print nothing at error
        // level. That shows every frame decodes.
        EXPECT_EQ(RunConsoleApp(GetFFmpegExe(AppParams),
                                QStringLiteral("-v error -i ") + QuotePath(dir->filePath(name)) +
                                    QStringLiteral(" -f null -"),
                                &errors),
                  0u);
        EXPECT_TRUE(errors.join(QString()).trimmed().isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// At one quality a still picture takes far fewer bits than noise: no rate is fixed.
TEST_F(RealFFmpeg, ConstantQualitySpendsWhatThePictureNeeds) {
    settings.RateControl = rcQuality;
    qint64 sizes[2] = {};
    int i = 0;
    // The sources are encoded losslessly (-qp 0) so the difference between a flat gray picture and
    // per-frame noise reaches the converter intact.
    for (const char* picture : {"color=c=gray:s=160x90:r=25:d=1",
                                "color=c=gray:s=160x90:r=25:d=1,noise=alls=60:allf=t"}) {
        const QString input = dir->filePath(QStringLiteral("picture %1.mkv").arg(i));
        QStringList lines;
        ASSERT_EQ(
            RunConsoleApp(
                QStringLiteral("ffmpeg"),
                QStringLiteral("-hide_banner -y -f lavfi -i %1 -f lavfi -i sine=d=1 -c:v libx264 "
                               "-preset ultrafast -qp 0 -c:a aac -shortest ")
                        .arg(QString::fromLatin1(picture)) +
                    QuotePath(input),
                &lines),
            0u)
            << lines.join(u'\n').toStdString();
        const QString output = QStringLiteral("quality %1.mp4").arg(i);
        Convert(QFileInfo(input).fileName(), output, false, input);
        sizes[i++] = QFileInfo(dir->filePath(output)).size();
    }
    // At one quality setting the noisy clip must come out more than four times larger than the
    // still one.
    EXPECT_LT(sizes[0] * 4, sizes[1]) << sizes[0] << " " << sizes[1];
}

// The top-level boxes of an MP4, in file order.
QStringList TopLevelBoxes(const QString& file) {
    QFile f(file);
    QStringList boxes;
    if (!f.open(QIODevice::ReadOnly)) return boxes;
    while (!f.atEnd()) {
        const QByteArray header = f.read(16);
        // A tail shorter than a box header ends the walk.
        if (header.size() < 8) break;
        quint64 size = quint32(quint8(header[0])) << 24 | quint32(quint8(header[1])) << 16 |
                       quint32(quint8(header[2])) << 8 | quint32(quint8(header[3]));
        if (size == 1 && header.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = size << 8 | quint8(header[i]);
        }
        boxes << QString::fromLatin1(header.mid(4, 4));
        // pos() minus the bytes just read is the box start, even when fewer than 16 were left. A
        // size below 8 (including 0, meaning "to the end of the file") or a failed seek stops the
        // walk.
        if (size < 8 || !f.seek(f.pos() - header.size() + qint64(size))) break;
    }
    return boxes;
}

// "Index at the start" puts the moov box before the media; without it, after.
TEST_F(RealFFmpeg, TheIndexComesFirstOnlyWhenAsked) {
    // The test passes only if moov comes before mdat exactly when WebOptimized is on.
    for (const bool web : {false, true}) {
        SetDefaultParams(settings);
        settings.WebOptimized = web;
        const QString name = web ? QStringLiteral("web.mp4") : QStringLiteral("plain.mp4");
        Convert(QFileInfo(source).fileName(), name);
        const QStringList boxes = TopLevelBoxes(dir->filePath(name));
        ASSERT_TRUE(boxes.contains(QStringLiteral("moov")) &&
                    boxes.contains(QStringLiteral("mdat")))
            << boxes.join(u' ').toStdString();
        EXPECT_EQ(boxes.indexOf(QStringLiteral("moov")) < boxes.indexOf(QStringLiteral("mdat")),
                  web)
            << boxes.join(u' ').toStdString();
    }
}

// The first half runs both passes in the temporary folder.
TEST_F(RealFFmpeg, TwoPassAndAwkwardNames) {
    settings.Video2Pass = true;
    TProbe probe = Convert(QFileInfo(source).fileName(), "two pass.mp4", true);
    EXPECT_EQ(probe.Codecs, (QStringList{"h264", "aac"}));
    EXPECT_NEAR(probe.Duration, 1.0, 0.2);

    settings.Video2Pass = false;
    // An apostrophe, double quotes, a shell-like $(x) and non-ASCII letters must survive command
    // building and running, or the copy, the run or the output check fails.
    probe = Convert("it's \"quoted\" $(x) Zoë 東京.mkv", "it's \"quoted\" $(x) Zoë 東京.mp4");
    EXPECT_EQ(probe.Codecs, (QStringList{"h264", "aac"}));
    EXPECT_NEAR(probe.Duration, 1.0, 0.2);
}

// The legend line and the dashed separator must be skipped, and the name is taken from the second
// column of each entry.
TEST(EncoderList, ParsesTheListing) {
    const QSet<QString> names = ParseEncoderList(
        "Encoders:\n V..... = Video\n ------\n V....D libx264              libx264 H.264\n"
        " A..... aac                  AAC (Advanced Audio Coding)\n S..... ssa  ASS\n");
    EXPECT_EQ(names, (QSet<QString>{"libx264", "aac", "ssa"}));
    // This part relies on an ffmpeg at /usr/bin/ffmpeg that has libx264. A path that does not
    // exist gives nullptr instead of an empty set.
    const QSet<QString>* real = GetFFmpegEncoders("/usr/bin/ffmpeg");
    ASSERT_NE(real, nullptr);
    EXPECT_TRUE(real->contains("libx264"));
    EXPECT_EQ(GetFFmpegEncoders("/no/such/ffmpeg"), nullptr);

    // The filters, whose legend has the same shape as a filter line but no arrow.
    EXPECT_EQ(ParseFilterList("Filters:\n  T.. = Timeline support\n  V = Video input/output\n"
                              " TS. ssim              VV->V      Calculate the SSIM.\n"
                              " ... libvmaf           VV->V      Calculate the VMAF.\n"
                              " ... nullsrc           |->V       Null video source.\n"),
              (QSet<QString>{"ssim", "libvmaf", "nullsrc"}));
    // The same installed ffmpeg must list psnr, and a missing binary makes every filter lookup
    // false.
    EXPECT_TRUE(FFmpegHasFilter("/usr/bin/ffmpeg", "psnr"));
    EXPECT_FALSE(FFmpegHasFilter("/usr/bin/ffmpeg", "no_such_filter"));
    EXPECT_FALSE(FFmpegHasFilter("/no/such/ffmpeg", "psnr"));
}
