#pragma once

// The state of every control of the settings panel as a plain value: entry
// indices of the fixed lists, typed texts of the editable lists, check states and
// positions. The panel reads and writes it; the command builders, profiles and
// the settings file work on it.

#include <QString>
#include <QStringList>

enum TAudioTracks : int { atSelected = 0, atAll = 1, atLanguages = 2 };
enum TRateControl : int { rcBitrate = 0, rcQuality = 1, rcTarget = 2 };
enum TQualityCheck : int { qcNone = 0, qcSampled = 1, qcFull = 2 };

struct TEncoderSettings {
    // Video
    int VideoCodec = 0;   // TVideoCodecEntry: H.264, H.265, Xvid, copy, do not copy, AV1
    QString VideoBitrate; // editable lists: the text as typed or chosen
    QString VideoFPS;
    QString VideoAspect;
    QString VideoThreads;
    int VideoPreset = 0;
    int x264Profile = 0;
    int x265Profile = 0;
    int x264Level = 0;
    int x265Level = 0;
    int x264Tune = 0;
    int x265Tune = 0;
    bool Video2Pass = false;
    // A row whose video MP4 carries as it is, and that no setting changes, is copied.
    bool VideoCopyWhenPossible = false;
    int RateControl = 0;  // TRateControl: a bit rate, or constant quality
    QString VideoQuality; // Auto (by the source's size) or the encoder's own number
    QString TargetSSIM = QStringLiteral("0.97"); // rcTarget: the quality found per file reaches it
    int AV1Preset = 10;                          // SVT-AV1's preset number

    // Audio
    int AudioCodec = 0; // Auto, AAC, MP3, copy, do not copy
    QString AudioBitrate;
    QString AudioSampling;
    int AudioChannels = 0;
    int AudioVolume = 100; // percent, 0-300
    int AudioTrackNo = 0;  // -1 when no entry is selected
    bool AudioCopyWhenPossible = false;
    int AudioTracks = 0;          // TAudioTracks: the selected track, every track, or by language
    QString AudioLanguages;       // "eng,jpn": ISO 639-2 codes, "und" for a track without one
    bool StereoCompanion = false; // an AAC stereo track before every surround one

    // Subtitles: none, or the text streams as MP4 text
    int Subtitles = 0;

    // Video filters
    int Interlacing = 0; // Auto, deinterlace, keep original
    bool ConvertColors = false;
    int ConvertColorsIndex = 0; // grayscale, sepia
    bool Brightness = false;
    int BrightnessPos = 0; // -20..20, value = pos / 10
    bool Saturation = false;
    int SaturationPos = 10; // 1..30, value = pos / 10
    bool FlipHorizontal = false;
    bool FlipVertical = false;
    bool Negative = false;
    bool Rotate = false;
    QString RotateText = QStringLiteral("180");
    int Resolution = 0; // Auto, Custom, then the resolution entries
    int ResWidth = 854;
    int ResHeight = 480;
    int CropTop = 0;
    int CropBottom = 0;
    int CropLeft = 0;
    int CropRight = 0;

    // Time range and extra parameters
    bool TimeStart = false;
    int TimeStartH = 0, TimeStartM = 0, TimeStartS = 0, TimeStartMs = 0;
    bool TimeEnd = false;
    int TimeEndH = 0, TimeEndM = 0, TimeEndS = 0, TimeEndMs = 0;
    QStringList Params;        // one extra argument line each
    bool WebOptimized = false; // the MP4's index before its media, for streaming
    int QualityCheck = 0;      // TQualityCheck: after each conversion, a decode and a comparison
    QString MinSSIM;           // a row scoring below fails; empty or 0: no threshold
    int MinSSIMAction = 0;     // below it: 0 keep the output, 1 remove it

    // Output and after conversion
    int OutputExt = 0;    // ".mp4", ".m4v"
    int OutputExists = 0; // TOverwriteParams
    int OutDirMode = 0;   // same as input, desktop, videos, documents, custom
    QString OutDir;
    int AfterConversion = 0; // do nothing, close application, power off
    bool KeepDates = false;
    bool SaveHtml = false;

    bool operator==(const TEncoderSettings&) const = default;

    int TimeStartTotalMs() const {
        return TimeStartH * 3600000 + TimeStartM * 60000 + TimeStartS * 1000 + TimeStartMs;
    }
    int TimeEndTotalMs() const {
        return TimeEndH * 3600000 + TimeEndM * 60000 + TimeEndS * 1000 + TimeEndMs;
    }
};
