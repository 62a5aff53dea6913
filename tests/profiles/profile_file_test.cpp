/*
 * Tests profile files. SaveProfile writes TEncoderSettings into an INI file with MAIN, VIDEO,
 * AUDIO and ADDITIONAL sections. LoadProfile reads such a file into settings and can also add
 * values to the option tables it is given. Each test gets fresh tables and default settings from
 * the fixture and loads text written to a temporary Web.ini, so the settings carry over from one
 * Load to the next within a test. The last test builds the encoding command from each shipped
 * profile over two very different starting settings and requires the two commands to match.
 */
#include "profiles/profile_file.h"

#include "core/format_utils.h"
#include "core/ini_file.h"
#include "encode/command_builder.h"
#include "lang/app_strings.h"
#include "test_util.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class ProfileFile : public ::testing::Test {
  protected:
    void SetUp() override {
        tables = PrepareOptionTables(QString());
        SetDefaultParams(s);
        file = dir.filePath(QStringLiteral("Web.ini"));
    }
    // Writes the text as UTF-8 over the fixture's file and loads it into s and tables. The check
    // fails when LoadProfile returns false.
    void Load(const QString& text) {
        WriteTestFile(file, text.toUtf8());
        ASSERT_TRUE(LoadProfile(file, s, tables));
    }
    QTemporaryDir dir;
    QString file;
    TEncoderOptionTables tables;
    TEncoderSettings s;
};

} // namespace

TEST_F(ProfileFile, SaveAndLoadGiveTheSameSettings) {
    s.VideoCodec = 1;
    s.VideoBitrate = QStringLiteral("1234");
    s.VideoFPS = QStringLiteral("25");
    s.Video2Pass = true;
    s.Resolution = 5;
    s.Brightness = true;
    s.BrightnessPos = -7;
    s.AudioCodec = 2;
    s.AudioVolume = 150;
    s.Params = {QStringLiteral("-map 0"), QStringLiteral("-metadata title=\"a b\"")};
    s.TimeEnd = true;
    s.TimeEndS = 42;
    s.VideoCopyWhenPossible = s.AudioCopyWhenPossible = true;
    s.Subtitles = 1;
    s.AudioTracks = atLanguages;
    s.AudioLanguages = QStringLiteral("eng,jpn");
    s.StereoCompanion = true;
    s.RateControl = rcQuality;
    s.VideoQuality = QStringLiteral("28");
    s.AV1Preset = 6;
    // The file already holds a BgColor, and the first read below shows that saving keeps this
    // value.
    WriteTestFile(file, "[MAIN]\nBgColor=$FF0000\n");
    // The file name "Web" becomes the DisplayName, and the last argument is written as the
    // SortIndex.
    SaveProfile(file, s, tables, QStringLiteral("user"), QStringLiteral("-997"));

    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("BgColor"), {}),
              QStringLiteral("$FF0000"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("DisplayName"), {}),
              QStringLiteral("Web"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("SortIndex"), {}),
              QStringLiteral("-997"));
    // The Params lines are saved as one line joined by a blank, with each quote written as &quot;.
    EXPECT_EQ(ini.ReadString(QStringLiteral("ADDITIONAL"), QStringLiteral("AdditionalParams"), {}),
              QStringLiteral("-map 0 -metadata title=&quot;a b&quot;"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("VIDEO"), QStringLiteral("VideoFPS"), {}),
              QStringLiteral("25"));

    TEncoderSettings loaded;
    SetDefaultParams(loaded);
    TEncoderOptionTables fresh = PrepareOptionTables(QString());
    ASSERT_TRUE(LoadProfile(file, loaded, fresh));
    EXPECT_EQ(loaded.VideoCodec, 1);
    EXPECT_EQ(loaded.VideoBitrate, QStringLiteral("1234"));
    EXPECT_EQ(fresh.VideoBitrate[1], QStringLiteral("1234")); // added after Auto
    EXPECT_TRUE(loaded.Video2Pass);
    EXPECT_EQ(loaded.Resolution, 5);
    EXPECT_EQ(loaded.BrightnessPos, -7);
    EXPECT_EQ(loaded.AudioVolume, 150);
    // Because the lines were joined on save, the two Params lines come back as one line with its
    // quotes restored.
    EXPECT_EQ(loaded.Params, QStringList{QStringLiteral("-map 0 -metadata title=\"a b\"")});
    EXPECT_EQ(loaded.TimeEndS, 42);
    EXPECT_TRUE(loaded.VideoCopyWhenPossible && loaded.AudioCopyWhenPossible);
    EXPECT_EQ(loaded.Subtitles, 1);
    EXPECT_EQ(loaded.AudioTracks, atLanguages);
    EXPECT_EQ(loaded.AudioLanguages, QStringLiteral("eng,jpn"));
    EXPECT_TRUE(loaded.StereoCompanion);
    EXPECT_EQ(loaded.RateControl, rcQuality);
    EXPECT_EQ(loaded.VideoQuality, QStringLiteral("28"));
    EXPECT_EQ(loaded.AV1Preset, 6);
    const qsizetype entries = fresh.VideoBitrate.size();
    LoadProfile(file, loaded, fresh);
    // The second load finds 1234 already in the table and adds no second entry.
    EXPECT_EQ(fresh.VideoBitrate.size(), entries); // not added twice
}

TEST_F(ProfileFile, LoadingRules) {
    Load(QStringLiteral(
        "[VIDEO]\nVideoBitrate= 2 000\nVideoFPS=\nx264Profile=99\nx264Level=99\nInterlacing=3\n"
        "SaturationValue=0\nBrightnessValue=25\nRotateValue=400\nResolution=auto\n"
        "[AUDIO]\nAudioSampling=\nVolume=500\nAudioTracks=7\nAudioLanguages= ENG, Jpn\n"));
    // Blanks are dropped from the bitrate, and an empty frame rate or sampling rate reads as Auto.
    // An x264Profile of 99 falls back to 0, while an x264Level of 99 is kept. An Interlacing of 3
    // becomes 0. A SaturationValue of 0 becomes position 10, and a BrightnessValue of 25 becomes
    // position 0. The rotation is kept as text, a volume of 500 caps at 300, and the languages are
    // lowercased with their blanks removed.
    EXPECT_EQ(s.VideoBitrate, QStringLiteral("2000"));
    EXPECT_EQ(s.VideoFPS, QStringLiteral("Auto"));
    EXPECT_EQ(s.x264Profile, 0);
    EXPECT_EQ(s.x264Level, 99);
    EXPECT_EQ(s.Interlacing, 0);
    EXPECT_EQ(s.SaturationPos, 10);
    EXPECT_EQ(s.BrightnessPos, 0);
    EXPECT_EQ(s.RotateText, QStringLiteral("400"));
    EXPECT_EQ(s.Resolution, 0); // "auto" is not "Auto" and names no entry
    EXPECT_EQ(s.AudioSampling, QStringLiteral("Auto"));
    EXPECT_EQ(s.AudioVolume, 300);
    EXPECT_EQ(s.AudioTracks, atSelected); // no such entry: the one selected track
    EXPECT_EQ(s.AudioLanguages, QStringLiteral("eng,jpn"));
    // A profile from before constant quality encodes to a rate, whatever the session had.
    s.RateControl = rcQuality;
    s.VideoQuality = QStringLiteral("18");
    // The file names only a codec and a bitrate, and the rate control and quality still go back to
    // bitrate mode and Auto.
    Load(QStringLiteral("[VIDEO]\nVideoCodec=1\nVideoBitrate=2000\n"));
    EXPECT_EQ(s.RateControl, rcBitrate);
    EXPECT_EQ(s.VideoQuality, QStringLiteral("Auto"));

    Load(QStringLiteral("[AUDIO]\nVolume=-5\n[VIDEO]\nResolution=| scale to height: 720\n"));
    // A negative volume clamps to 0.
    EXPECT_EQ(s.AudioVolume, 0);
    // The resolution text is matched to a table entry regardless of case, and s.Resolution holds
    // that entry's index.
    EXPECT_EQ(tables.Resolution[s.Resolution], QStringLiteral("| Scale to height: 720"));
    // A missing key leaves its setting alone.
    EXPECT_EQ(s.RotateText, QStringLiteral("400"));
    // For a file that does not exist, LoadProfile returns false.
    EXPECT_FALSE(LoadProfile(dir.filePath(QStringLiteral("missing.ini")), s, tables));
}

TEST_F(ProfileFile, MissingKeysAndOtherDesktopsAndLanguages) {
    // A key the file lacks leaves its setting as it was: the extra lines stay lines.
    s.Params = {QStringLiteral("-map 0"), QStringLiteral("-metadata title=x")};
    // The file has no AdditionalParams key, so the two separate Params lines are kept as they
    // were.
    Load(QStringLiteral("[VIDEO]\nVideoCodec=1\n"));
    EXPECT_EQ(s.Params.size(), 2);
    // A frame rate with a decimal comma (from a German desktop) is read, and written
    // back with a full stop on every desktop.
    Load(QStringLiteral("[VIDEO]\nVideoFPS=23,976\n"));
    EXPECT_DOUBLE_EQ(StrToFloatDefEx(s.VideoFPS, -1), 23.976);
    // Saving writes the value back as 23.976, whatever the desktop's decimal sign.
    SaveProfile(file, s, tables, QStringLiteral("user"));
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("VIDEO"), QStringLiteral("VideoFPS"), {}),
              QStringLiteral("23.976"));
    // Auto in another language's word, or anything that is no aspect, is Auto.
    for (const char* aspect : {"Auto", "Automatisch", "AUTO", "wide"}) {
        Load(QStringLiteral("[VIDEO]\nVideoAspect=") + QLatin1String(aspect) + u'\n');
        // Each of these texts becomes the Auto word of the current language, not the text in the
        // file.
        EXPECT_EQ(s.VideoAspect, AppStrings().Main.Auto) << aspect;
    }
    Load(QStringLiteral("[VIDEO]\nVideoAspect=16:9\n"));
    EXPECT_EQ(s.VideoAspect, QStringLiteral("16:9"));
    // A profile from before the copy boxes and the subtitle choice neither copies
    // nor keeps subtitles, whatever was set before it was loaded.
    s.VideoCopyWhenPossible = s.AudioCopyWhenPossible = true;
    s.Subtitles = 1;
    // A file with only a codec clears both copy boxes and the subtitle choice.
    Load(QStringLiteral("[VIDEO]\nVideoCodec=0\n"));
    EXPECT_FALSE(s.VideoCopyWhenPossible);
    EXPECT_FALSE(s.AudioCopyWhenPossible);
    EXPECT_EQ(s.Subtitles, 0);
}

namespace {

// A 1280 x 720, 25 fps H.264 source with AAC audio, 60 s.
TVideoFileInfo ShippedProfileSource() {
    TVideoFileInfo info;
    info.NumberOfVideoStreams = 1;
    TVideoStreamInfo& v = info.VideoStreams[0];
    v.Exists = true;
    v.Width = 1280;
    v.Height = 720;
    v.FPS = 25;
    v.Bitrate = 3000;
    // A rate of 3000 × 1000 bits per second over 1280 × 720 × 25 = 23 040 000 pixels per second
    // gives about 0.130 bits per pixel.
    v.BitsPerPixel = 3000 * 1000.0 / (1280 * 720 * 25);
    v.CodecFF = QStringLiteral("h264");
    info.NumberOfAudioStreams = 1;
    info.AudioStreams[0].Exists = true;
    info.AudioStreams[0].Bitrate = 128;
    info.AudioStreams[0].StreamIndex = 1;
    info.AudioStreams[0].CodecFF = QStringLiteral("aac");
    info.Seconds = 60;
    info.Duration = 60000;
    return info;
}

// The command a profile gives when it is loaded over these settings.
QString CommandOf(const QString& profile, TEncoderSettings settings) {
    // Fresh tables on each call keep the values that LoadProfile adds from leaking into the next
    // call. The settings are taken by value, so the caller's copy is untouched.
    TEncoderOptionTables tables = PrepareOptionTables(QString());
    EXPECT_TRUE(LoadProfile(profile, settings, tables));
    const TVideoFileInfo info = ShippedProfileSource();
    TEncodingParams ep;
    ep.fIn = QStringLiteral("in.mkv");
    ep.fOut = QStringLiteral("out.mp4");
    EXPECT_TRUE(
        GetEncodingParams(ep, TBuildContext{settings, tables, info, AppStrings().Main}).Ok());
    // The one-pass command and both two-pass commands are joined with '|', so a difference in any
    // of them makes the results differ.
    return ep.Params_OnePass + u'|' + ep.Params_1stPass + u'|' + ep.Params_2ndPass;
}

} // namespace

TEST(ShippedProfiles, GiveTheSameCommandWhateverTheLastSessionLeft) {
    TEncoderSettings fresh;
    SetDefaultParams(fresh);
    // A last session with every setting a profile holds changed.
    TEncoderSettings last = fresh;
    last.VideoCodec = 1;
    last.VideoBitrate = QStringLiteral("1500");
    last.VideoFPS = QStringLiteral("30");
    last.VideoAspect = QStringLiteral("4:3");
    last.VideoThreads = QStringLiteral("3");
    last.VideoPreset = 7;
    last.x264Profile = 2;
    last.x264Level = 3;
    last.x264Tune = 2;
    last.x265Tune = 1;
    last.Video2Pass = true;
    last.VideoCopyWhenPossible = !fresh.VideoCopyWhenPossible;
    last.AudioCodec = 2;
    last.AudioBitrate = QStringLiteral("96");
    last.AudioSampling = QStringLiteral("22050");
    last.AudioChannels = 1;
    last.AudioVolume = 150;
    last.AudioCopyWhenPossible = !fresh.AudioCopyWhenPossible;
    last.Subtitles = 1;
    last.Interlacing = 1;
    last.ConvertColors = true;
    last.ConvertColorsIndex = 1;
    last.Brightness = true;
    last.BrightnessPos = 5;
    last.Saturation = true;
    last.SaturationPos = 20;
    last.FlipHorizontal = last.FlipVertical = last.Negative = true;
    last.Rotate = true;
    last.RotateText = QStringLiteral("90");
    last.Resolution = 1;
    last.ResWidth = 640;
    last.ResHeight = 360;
    last.CropTop = last.CropBottom = last.CropLeft = last.CropRight = 8;
    last.TimeStart = true;
    last.TimeStartS = 5;
    last.TimeEnd = true;
    last.TimeEndS = 30;
    last.Params = {QStringLiteral("-metadata left=over")};

    const QDir shipped(QStringLiteral(CORVANE_DATA_DIR "/profiles"));
    const QStringList profiles = shipped.entryList({QStringLiteral("*.ini")}, QDir::Files);
    // At least four shipped profiles must be found, so an empty or wrong data folder fails here
    // and does not pass with no checks.
    ASSERT_GE(profiles.size(), 4);
    for (const QString& name : profiles) {
        const QString file = shipped.filePath(name);
        // Each shipped profile must set every value its command depends on, or the leftovers in
        // last would change the command.
        EXPECT_EQ(CommandOf(file, last).toStdString(), CommandOf(file, fresh).toStdString())
            << name.toStdString();
    }
}
