/*
 * Derives from one settings value and the file list's row count which controls of the settings
 * panel are enabled or shown. Each flag is a plain expression of the settings, so the result can
 * be recomputed after any change without touching a widget.
 */
#include "encode/control_states.h"

#include "encode/video_encoders.h"

namespace {
// Indexes into the lists PrepareOptionTables builds: don't copy is the fifth audio codec entry,
// and Custom is the second resolution entry and the fifth output folder mode.
constexpr int AudioCodecDontCopy = 4;
constexpr int ResolutionCustom = 1;
constexpr int OutDirModeCustom = 4;
} // namespace

TControlStates InitControls(const TEncoderSettings& s, int fileListRowCount) {
    TControlStates c;
    const bool videoConvert = ConvertsVideo(s);
    const bool x264 = s.VideoCodec == vcH264;
    const bool x265 = s.VideoCodec == vcH265;
    const bool av1 = s.VideoCodec == vcAV1;
    const bool quality = UsesConstantQuality(s);
    // Indexes 0 to 2 are Auto, AAC and MP3, so copy (3) leaves the conversion controls off,
    // although the track choice stays enabled for it.
    const bool audioConvert = s.AudioCodec >= 0 && s.AudioCodec <= 2;

    c.VideoFPS = c.VideoAspect = c.RateControl = videoConvert;
    c.VideoBitrate = videoConvert && !quality;
    c.VideoQuality = quality && s.RateControl == rcQuality;
    c.TargetSSIM = quality && s.RateControl == rcTarget;
    c.Video2Pass = videoConvert && !quality && VideoEncoderOf(s.VideoCodec).TwoPass;
    c.VideoCopyWhenPossible = videoConvert;
    c.VideoThreads = x264 || x265 || av1;
    c.VideoPreset = c.TuneLabel = x264 || x265;
    c.AV1PresetVisible = av1;
    c.x264Profile = c.x264Level = c.x264Tune = x264;
    // The x264 tune list stays visible for every codec but x265, where the x265 list takes its
    // place; it is only enabled for x264.
    c.x264TuneVisible = x264 || !x265;
    c.x265Tune = c.x265TuneVisible = x265;

    c.AudioBitrate = c.AudioSampling = c.AudioChannels = c.AudioVolume = audioConvert;
    c.AudioTrack = s.AudioCodec < AudioCodecDontCopy;
    c.AudioCopyWhenPossible = audioConvert;

    c.Interlacing = c.ConvertColorsCheck = c.BrightnessCheck = c.SaturationCheck = videoConvert;
    c.FlipHorizontal = c.FlipVertical = c.Negative = c.RotateCheck = videoConvert;
    c.Resolution = c.Crop = videoConvert;
    c.ConvertColorsList = videoConvert && s.ConvertColors;
    c.BrightnessTrack = videoConvert && s.Brightness;
    c.SaturationTrack = videoConvert && s.Saturation;
    c.RotateList = videoConvert && s.Rotate;
    c.CustomSize = videoConvert && s.Resolution == ResolutionCustom;

    c.PreviewActions = fileListRowCount > 0;
    c.TimeStartFields = s.TimeStart;
    c.TimeEndFields = s.TimeEnd;
    c.OutDirControls = s.OutDirMode == OutDirModeCustom;
    return c;
}
