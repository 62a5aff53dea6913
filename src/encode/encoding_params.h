#pragma once

// What the builder makes of the settings for one file: every value it decided
// and the argument lines of the runs and previews.

#include <QList>
#include <QString>

struct TResolutionParams {
    bool Scaling = false;
    int OriginalWidth = 0;
    int OriginalHeight = 0;
    int NewWidth = 0;
    int NewHeight = 0;
    QString ScaleStr;
};

struct TCropParams {
    int Top = 0;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    QString CropStr;
};

struct TEncodingParams {
    bool bVideoConvert = false;
    bool bVideoCopy = false;
    bool bVideoDontCopy = false;
    QString VideoCodec;
    int VideoBitrate = -1;
    int VideoQuality = -1; // constant quality: the encoder's own number
    QString VideoFPS;
    QString VideoAspect;
    bool bVideo2Pass = false;
    int x264Profile = 0;
    int x265Profile = 0;
    QString VideoPreset;
    QString x264Level;
    QString x265Level;
    QString x264Tune;
    QString x265Tune;
    int VideoThreads = 0;
    bool bAudioConvert = false;
    bool bAudioCopy = false;
    bool bAudioDontCopy = false;
    bool bX264 = false;
    bool bX265 = false;
    QString AudioCodec;
    int AudioBitrate = -1;
    int AudioSampling = -1;
    int AudioChannels = -1;
    int AudioVolume = 100;
    int AudioTrack = 0;
    bool bAudioAsync = true;
    TResolutionParams Resolution;
    QString FiltersDeinterlace;
    bool bFiltersCrop = false;
    TCropParams FiltersCrop;
    bool bFiltersSaturation = false;
    double FiltersSaturation = 0;
    int FiltersSaturationPos = 0;
    bool bFiltersConvertColors = false;
    QString FiltersConvertColors;
    bool bFiltersBrightness = false;
    double FiltersBrightness = 0;
    int FiltersBrightnessPos = 0;
    bool bFiltersFlipHorizontal = false;
    bool bFiltersFlipVertical = false;
    bool bFiltersNegative = false;
    bool bFiltersRotate = false;
    int FiltersRotate = 0;
    QString ParamsVideo;
    QString ParamsAudio;
    QString ParamsFilters;
    QString ParamsAdditional;
    QString ParamsALL;
    QString ffmpeg;
    QString ffplay;
    QString fIn;
    QString fOut;
    bool DisableSubtitles = true;
    QString ParamsSubtitles; // "-sn", or the text subtitle streams' maps and codec
    QString ForceFormat;
    QString Params_OnePass;
    QString Params_1stPass;
    QString Params_2ndPass;
    QString ParamsFFplay;
    QString ParamsPreviewEncoding;
    int StartOffsetMs = -1;
    int EndOffsetMs = -1;
    int DurationMs = -1;
    int StartOffsetQuickMs = -1;
    int StartOffsetSlowMs = -1;
    // What the command maps, for the check of the output: per audio track of the
    // output, its element of the source's AudioStreams.
    QList<int> MappedAudio;
    int MappedSubtitles = 0;
};
