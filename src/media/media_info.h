#pragma once

// What the analysis of a media file finds: its streams, chapters and figures, as
// ffmpeg's banner, ffprobe and the MediaInfo library give them.

#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>

constexpr int MaxStreamLines = 256;
constexpr int MaxVideoStreams = 10;
constexpr int MaxAudioStreams = 98;
constexpr int MaxChapters = 256;

// As many entries as the file has, read like an array of Max: an index past the
// last entry reads as an empty one, and a write there adds entries up to it.
// Entries keep their place in memory as more are added, so a reference to one
// stays good.
template <typename T, int Max> class TStreamList {
  public:
    const T& operator[](std::size_t i) const { return i < items.size() ? items[i] : Empty(); }
    T& operator[](std::size_t i) {
        // Past what a file may hold: written nowhere, as the arrays of old had no room.
        if (i >= std::size_t(Max)) return Scratch();
        if (i >= items.size()) items.resize(i + 1);
        return items[i];
    }
    // The entries written so far, empty ones among them.
    std::size_t size() const { return items.size(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    // Equal when every index reads the same.
    bool operator==(const TStreamList& other) const {
        for (std::size_t i = 0; i < std::max(size(), other.size()); ++i)
            if (!((*this)[i] == other[i])) return false;
        return true;
    }

  private:
    static const T& Empty() {
        static const T empty{};
        return empty;
    }
    static T& Scratch() {
        thread_local T scratch;
        scratch = T{};
        return scratch;
    }
    std::deque<T> items;
};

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
    TStreamList<TSTreamInfoStr, MaxStreamLines> StreamsStr;
    TStreamList<TVideoStreamInfo, MaxVideoStreams> VideoStreams;
    TStreamList<TAudioStreamInfo, MaxAudioStreams> AudioStreams;
    std::uint8_t NumberOfAudioStreams = 0;
    std::uint8_t NumberOfVideoStreams = 0;
    std::uint16_t NumberOfDataStreams = 0;
    QList<TSubtitleStreamInfo> SubtitleStreams;
    QList<TPictureStreamInfo> Pictures; // not counted among the video streams
    QString EncodedApplication;
    bool MenuExists = false;
    // The container says it is longer than the file: a download or copy cut short.
    bool Truncated = false;
    TStreamList<TMediaChapter, MaxChapters> Chapters;
    int ChapterCount = 0;
    QString MediaInfoFull;

    // A cut path would name a file that does not exist: the name is kept whole.
    void SetFileName(const QString& name) { FileName = name; }
    bool operator==(const TVideoFileInfo&) const = default;
};
