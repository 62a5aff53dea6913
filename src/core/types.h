#pragma once

// The plain records every subsystem passes around. They hold data only; the
// units named in each comment fill and read them.

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

using TColor = std::uint32_t; // red in the lowest byte, green next, blue third

enum TOverwriteParams : int { opRename = 0, opOverwrite = 1, opSkip = 2 };

enum TFileAnalysis : int { faNone = 0, faQuick = 1, faFull = 2 };

constexpr int MaxStreamLines = 256;
constexpr int MaxVideoStreams = 10;
constexpr int MaxAudioStreams = 98;
constexpr int MaxChapters = 256;
constexpr int MaxFilesAtOnce = 32;

struct TVideoStreamInfo {
    bool Exists = false;
    QString Codec;
    QString CodecFF; // ffmpeg's name: h264, hevc, mpeg4, ...
    QString CodecID;
    QString Profile;
    QString PixelFormat;
    double DAR = 0;
    QString DARStr;
    QString ScanType;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    int Bitrate = 0;
    double FPS = 0;
    double BitsPerPixel = 0;
    std::uint32_t Frames = 0;
    std::int64_t StreamSize = 0;
    QString StreamSizeStr;
    std::uint8_t StreamSizeInPercent = 0;
    QString EncodedLibrary;
    std::uint8_t StreamIndex = 0;
    bool operator==(const TVideoStreamInfo&) const = default;
};

struct TAudioStreamInfo {
    bool Exists = false;
    QString Codec;
    QString CodecID;
    QString CodecFF;
    QString Profile;
    int SamplingRate = 0;
    std::uint8_t Channels = 0;
    QString ChannelsStr;
    std::uint8_t BitsPerSample = 0;
    std::uint32_t Frames = 0;
    int Bitrate = 0;
    QString BitrateMode;
    QString Language;
    int VideoDelay = 0;
    std::int64_t StreamSize = 0;
    QString StreamSizeStr;
    std::uint8_t StreamSizeInPercent = 0;
    QString EncodedLibrary;
    std::uint8_t StreamIndex = 0;
    int DurationMs = 0;
    QString LanguageCode; // as ffmpeg names it: "eng", "ger"; empty when the file gives none
    QString Title;
    bool Default = false;
    bool operator==(const TAudioStreamInfo&) const = default;
};

struct TSTreamInfoStr {
    bool StreamExists = false;
    QString Str1;
    bool operator==(const TSTreamInfoStr&) const = default;
};

// A subtitle stream as ffmpeg names it: "subrip", "ass", "hdmv_pgs_subtitle"...
struct TSubtitleStreamInfo {
    QString CodecFF;
    QString Language;
    QString Title;
    int StreamIndex = 0;
    bool operator==(const TSubtitleStreamInfo&) const = default;
};

// A picture carried as a stream: a cover, or an image attachment of a Matroska file.
struct TPictureStreamInfo {
    QString CodecFF;
    QString FileName; // the attachment's name; empty for a picture typed as the cover
    int StreamIndex = 0;
    bool operator==(const TPictureStreamInfo&) const = default;
};

struct TMediaChapter {
    QString Title;
    QString IDStr;
    QString StartTimeStr;
    QString EndTimeStr;
    int StartTimeMs = -1;
    int EndTimeMs = -1;
    int DurationMs = -1;
    bool Exists = false;
    bool operator==(const TMediaChapter&) const = default;
};

struct TVideoFileInfo {
    // The full path, whole whatever its length; use SetFileName.
    QString FileName;
    std::int64_t FileSize = 0;
    std::uint32_t Seconds = 0;
    double Duration = 0;
    QString DurationStr;
    std::uint32_t Start = 0;
    QString Format;
    QString FormatInfo;
    int OverallBitrate = 0;
    std::array<TSTreamInfoStr, MaxStreamLines> StreamsStr{};
    std::array<TVideoStreamInfo, MaxVideoStreams> VideoStreams{};
    std::array<TAudioStreamInfo, MaxAudioStreams> AudioStreams{};
    std::uint8_t NumberOfAudioStreams = 0;
    std::uint8_t NumberOfVideoStreams = 0;
    std::uint16_t NumberOfDataStreams = 0;
    QList<TSubtitleStreamInfo> SubtitleStreams;
    QList<TPictureStreamInfo> Pictures; // not counted among the video streams
    QString EncodedApplication;
    bool MenuExists = false;
    // The container says it is longer than the file: a download or copy cut short.
    bool Truncated = false;
    std::array<TMediaChapter, MaxChapters> Chapters{};
    int ChapterCount = 0;
    QString MediaInfoFull;

    // A cut path would name a file that does not exist: the name is kept whole.
    void SetFileName(const QString& name) { FileName = name; }
    bool operator==(const TVideoFileInfo&) const = default;
};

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

struct TRunParams {
    bool bAutoConvert = false;
    bool bAutoClose = false;
    TOverwriteParams Overwrite = opRename;
    bool bOverwriteParams = false;
    QString OutFile;
    QString OutDir;
    int Silent = 0;
    bool bSaveHtml = false;
    int Jobs = -1; // files converted at once: -1 not given, 0 Auto
};

struct TPanelProfileInfo {
    TColor ColorPanelBackground = 0;
    TColor ColorItem = 0;
    TColor ColorItemFocused = 0;
    TColor ColorFont = 0;
};

struct TListFileRec {
    bool Active = false;
    QString ItemValue;
};

struct TFontParams {
    QString Name;
    int Size = 0;
};

struct TProfileInfo {
    QString FileName; // full path
    QString ShortFileName;
    QString DisplayName;
    double SortIndex = 0;
    QString ProfileType;
    TColor BgColor = 0;
    TColor FontColor = 0;
};

struct TGridInfo {
    int RowCount = 0;
    int CheckedCount = 0;
    int UncheckedCount = 0;
    int SelectedCount = 0;
    int SelectedCheckedCount = 0;
    int SelectedUncheckedCount = 0;
};

struct TAppParams {
    bool DeleteIncomplete = false;
    QString LanguageIni;
    QString ffmpeg;
    QString ffplay;
    QString ffprobe;
    QString MediaInfoDll;
    QString ToolsDir;
    QString LangDir;
    QString DataDir;
    QString StylesDir;
    QString HelpDir;
    QString IconFile;    // the program's icon, for the launchers it writes
    int FilesAtOnce = 0; // files converted side by side; 0 Auto, at most MaxFilesAtOnce
    // A conversion that shows no sign of work for this long fails; 0 never.
    int StallMinutes = 5;
    QString UpdateURL;    // the version file of the update check; none unless set
    bool Portable = true; // false: installed, updated by the system's packages
    QString DirListFile;
    QString LastDir;
    QString IniName;
    QString LnkShortName;
    QString FourccTagsFile;
    QString AudioBitratesTxt;
    QString AudioBitratesHtml;
    QString ResolutionTxt;
    QString FileNamePrefixTxt;
    QString FileNameSuffixTxt;
    QString RotateTxt;
    QString ProfilesDir;        // the user's profiles (written)
    QString ShippedProfilesDir; // the profiles that come with the program (read only)
    QString LastProfileFile;
    QString LogDir;
    TColor ColorProgressDark = 0;
    TColor ColorProgressLight = 0;
    TColor ColorOK = 0;
    TColor ColorError = 0;
    bool DragAcceptDirectories = false;
    TPanelProfileInfo PanelProfile;
    QString BatPreview;
    TRunParams RunParams;
    bool AcceptAllMediaFiles = false;
    std::uint8_t ProgressPercentRounding = 0;
    bool OpenFileAfterIconClick = false;
    TFileAnalysis FileAnalysis = faNone;
    QString StyleName;
    bool SplitChapters = false;
    TFontParams MonospaceFont;
    QString ListFile_Directories;
    QVector<TListFileRec> ArrListOutputDirectories;
    bool ScrollProgressToBottom = false;
    bool KeepFileDates = false;
};
