#pragma once

// Which controls of the settings panel are enabled and visible for a given
// settings value. The panel applies the result after every change; keeping it a
// pure function lets the rules be checked without widgets.

#include "core/encoder_settings.h"

struct TControlStates {
    // Video: the codec list is always enabled.
    bool VideoFPS = false, VideoAspect = false, VideoBitrate = false, Video2Pass = false;
    bool VideoCopyWhenPossible = false;
    bool RateControl = false, VideoQuality = false, TargetSSIM = false;
    bool AV1PresetVisible = false; // in the place of the x264/x265 preset list
    bool VideoThreads = false, VideoPreset = false, TuneLabel = false;
    bool x264Profile = false, x264Level = false, x264Tune = false;
    bool x264TuneVisible = true;
    bool x265Tune = false;
    bool x265TuneVisible = false;
    // The H.265 profile and level lists are stored but never shown.
    bool x265ProfileVisible = false, x265LevelVisible = false;

    // Audio: the codec list is always enabled.
    bool AudioBitrate = false, AudioSampling = false, AudioChannels = false, AudioVolume = false;
    bool AudioTrack = false;
    bool AudioCopyWhenPossible = false;

    // Video filters: the check boxes and the lists they unlock.
    bool Interlacing = false;
    bool ConvertColorsCheck = false, ConvertColorsList = false;
    bool BrightnessCheck = false, BrightnessTrack = false;
    bool SaturationCheck = false, SaturationTrack = false;
    bool FlipHorizontal = false, FlipVertical = false, Negative = false;
    bool RotateCheck = false, RotateList = false;
    bool Resolution = false, CustomSize = false, Crop = false;

    bool PreviewActions = false;
    bool TimeStartFields = false, TimeEndFields = false;
    // Output folder text, browse, explore and edit-list actions.
    bool OutDirControls = false;
};

TControlStates InitControls(const TEncoderSettings& settings, int fileListRowCount);
