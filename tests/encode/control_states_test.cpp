/*
 * Checks how InitControls turns encoder settings and a second integer argument into a
 * TControlStates record of boolean flags, one per control. Each test starts from SetDefaultParams,
 * changes a codec, a rate-control mode or a check box, and compares the returned flags with
 * expected values, mostly from a case table. WithCodecs fixes every filter check box and
 * Resolution, so in the codec tests the codec alone decides each flag.
 */
#include "encode/control_states.h"

#include "encode/option_tables.h"
#include "encode/video_encoders.h"

#include <gtest/gtest.h>

namespace {

// Builds default settings with the given video and audio codec numbers. The audio tests pass video
// 0 and the video tests pass audio 0, so each table varies one codec only.
TEncoderSettings WithCodecs(int video, int audio) {
    TEncoderSettings s;
    SetDefaultParams(s);
    s.VideoCodec = video;
    s.AudioCodec = audio;
    // Every filter box checked, so only the codec decides the filter lists.
    s.ConvertColors = s.Brightness = s.Saturation = s.Rotate = true;
    // Resolution 1 is the choice that unlocks CustomSize, as the check-box test shows, so
    // CustomSize can follow Convert in the table below.
    s.Resolution = 1;
    return s;
}

} // namespace

TEST(InitControls, VideoCodecDecidesVideoAndFilterControls) {
    struct TCase {
        int Codec;
        bool Convert, Threads, X264, X264TuneVisible, X265Tune;
    };
    // Convert covers the shared video and filter controls, and Threads covers threads, preset and
    // tune label together. X264 covers the x264 profile, level and tune, X264TuneVisible is
    // checked on its own, and X265Tune covers both x265 tune flags.
    const TCase cases[] = {
        {0, true, true, true, true, false},    // H.264
        {1, true, true, false, false, true},   // H.265
        {2, true, false, false, true, false},  // Xvid
        {3, false, false, false, true, false}, // copy
        {4, false, false, false, true, false}, // do not copy
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Codec);
        const TControlStates c = InitControls(WithCodecs(t.Codec, 0), 0);
        // Every one of these controls must be on exactly when the codec re-encodes (0 to 2) and
        // off for 3 and 4.
        for (bool v :
             {c.VideoFPS, c.VideoAspect, c.VideoBitrate, c.Video2Pass, c.Interlacing,
              c.ConvertColorsCheck, c.ConvertColorsList, c.BrightnessCheck, c.BrightnessTrack,
              c.SaturationCheck, c.SaturationTrack, c.FlipHorizontal, c.FlipVertical, c.Negative,
              c.RotateCheck, c.RotateList, c.Resolution, c.CustomSize, c.Crop})
            EXPECT_EQ(v, t.Convert);
        EXPECT_EQ(c.VideoThreads, t.Threads);
        EXPECT_EQ(c.VideoPreset, t.Threads);
        EXPECT_EQ(c.TuneLabel, t.Threads);
        EXPECT_EQ(c.x264Profile, t.X264);
        EXPECT_EQ(c.x264Level, t.X264);
        EXPECT_EQ(c.x264Tune, t.X264);
        EXPECT_EQ(c.x264TuneVisible, t.X264TuneVisible);
        EXPECT_EQ(c.x265Tune, t.X265Tune);
        EXPECT_EQ(c.x265TuneVisible, t.X265Tune);
        // The x265 profile and level stay hidden for every codec in the table, H.265 included.
        EXPECT_FALSE(c.x265ProfileVisible);
        EXPECT_FALSE(c.x265LevelVisible);
    }
}

TEST(InitControls, AudioCodecDecidesAudioControls) {
    struct TCase {
        int Codec;
        bool Convert, Track;
    };
    // Codecs 0 to 2 re-encode. Codec 3 turns the encoding fields off but keeps the track choice,
    // and codec 4 turns off the track choice too.
    const TCase cases[] = {
        {0, true, true}, {1, true, true}, {2, true, true}, {3, false, true}, {4, false, false}};
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Codec);
        const TControlStates c = InitControls(WithCodecs(0, t.Codec), 0);
        EXPECT_EQ(c.AudioBitrate, t.Convert);
        EXPECT_EQ(c.AudioSampling, t.Convert);
        EXPECT_EQ(c.AudioChannels, t.Convert);
        EXPECT_EQ(c.AudioVolume, t.Convert);
        EXPECT_EQ(c.AudioTrack, t.Track);
    }
}

TEST(InitControls, CheckBoxesAndModesUnlockTheirFields) {
    TEncoderSettings s;
    SetDefaultParams(s);
    // With defaults every field behind a check box or mode stays off. The second argument is 0
    // here and 1 later, and PreviewActions follows it.
    TControlStates c = InitControls(s, 0);
    EXPECT_FALSE(c.ConvertColorsList || c.BrightnessTrack || c.SaturationTrack || c.RotateList);
    EXPECT_FALSE(c.CustomSize || c.TimeStartFields || c.TimeEndFields || c.OutDirControls);
    EXPECT_FALSE(c.PreviewActions);

    s.Brightness = true;
    s.TimeEnd = true;
    s.Resolution = 1;
    // Brightness turns on only its own track bar, TimeEnd only the end fields, and OutDirMode 4
    // the output-folder controls.
    s.OutDirMode = 4;
    c = InitControls(s, 1);
    EXPECT_TRUE(c.BrightnessTrack);
    EXPECT_FALSE(c.SaturationTrack);
    EXPECT_TRUE(c.CustomSize);
    EXPECT_FALSE(c.TimeStartFields);
    EXPECT_TRUE(c.TimeEndFields);
    EXPECT_TRUE(c.OutDirControls);
    EXPECT_TRUE(c.PreviewActions);

    s.Resolution = 2; // a resolution entry, not Custom
    EXPECT_FALSE(InitControls(s, 1).CustomSize);
}

// For AV1 the threads and the AV1 preset show, but the shared preset, two-pass, quality and x264
// controls do not. The bitrate field stays on under the default rate control.
TEST(InitControls, AV1AndConstantQuality) {
    TEncoderSettings s = WithCodecs(vcAV1, 0);
    TControlStates c = InitControls(s, 0);
    EXPECT_TRUE(c.VideoThreads && c.AV1PresetVisible && c.VideoBitrate && c.RateControl);
    EXPECT_FALSE(c.VideoPreset || c.Video2Pass || c.VideoQuality || c.x264Profile);
    // With rcQuality, H.264 and AV1 both swap the bitrate and two-pass controls for the quality
    // control.
    for (const int codec : {int(vcH264), int(vcAV1)}) {
        s = WithCodecs(codec, 0);
        s.RateControl = rcQuality;
        c = InitControls(s, 0);
        EXPECT_TRUE(c.VideoQuality) << codec;
        EXPECT_FALSE(c.VideoBitrate || c.Video2Pass) << codec;
    }
    // With rcTarget, H.265 shows only the SSIM target among the rate fields.
    s = WithCodecs(vcH265, 0);
    s.RateControl = rcTarget;
    c = InitControls(s, 0);
    EXPECT_TRUE(c.TargetSSIM && !c.VideoQuality && !c.VideoBitrate && !c.Video2Pass);
    // With stream copy, every rate control stays off, even when RateControl asks for quality.
    s = WithCodecs(vcCopy, 0);
    s.RateControl = rcQuality;
    c = InitControls(s, 0);
    EXPECT_FALSE(c.VideoQuality || c.RateControl || c.VideoBitrate);
}
