#pragma once

// The analyses of this run, so that a file analysed when it was added is not
// analysed again when it is shown or converted. It holds a whole list: each record
// keeps only the stream and chapter entries in use, and MediaInfo's report
// compressed. A file that changed (size, times or inode) misses.

#include "media/media_info.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <deque>
#include <vector>

// A record as the cache keeps it; Expand gives back the record it was made from.
struct TStoredAnalysis {
    QString FileName, DurationStr, Format, FormatInfo, EncodedApplication;
    std::int64_t FileSize = 0;
    std::uint32_t Seconds = 0, Start = 0;
    double Duration = 0;
    int OverallBitrate = 0, ChapterCount = 0;
    std::uint8_t NumberOfAudioStreams = 0, NumberOfVideoStreams = 0;
    std::uint16_t NumberOfDataStreams = 0;
    bool MenuExists = false;
    bool Truncated = false;
    QByteArray MediaInfoFull; // compressed
    std::vector<TSTreamInfoStr> StreamsStr;
    std::vector<TVideoStreamInfo> VideoStreams;
    std::vector<TAudioStreamInfo> AudioStreams;
    std::vector<TMediaChapter> Chapters;
    QList<TSubtitleStreamInfo> SubtitleStreams;
    QList<TPictureStreamInfo> Pictures;

    static TStoredAnalysis Compact(const TVideoFileInfo& info);
    TVideoFileInfo Expand() const;
};

class TAnalysisCache {
  public:
    // What a file was when it was analysed, and with which tools.
    struct TStamp {
        QString FFmpeg, MediaInfo;
        std::int64_t Size = 0, Inode = 0, MTimeNs = 0, CTimeNs = 0;
        bool operator==(const TStamp&) const = default;
    };
    // False when the file cannot be reached.
    static bool StampOf(const QString& fileName, const QString& ffmpeg, const QString& mediaInfo,
                        TStamp& stamp);

    bool Find(const QString& fileName, const TStamp& stamp, TVideoFileInfo& info);
    void Store(const QString& fileName, const TStamp& stamp, const TVideoFileInfo& info);
    void Clear();

  private:
    // Far more than any list; the oldest go first.
    static constexpr qsizetype Capacity = 100000;
    QMutex mutex;
    QHash<QString, std::pair<TStamp, TStoredAnalysis>> entries;
    std::deque<QString> order;
};

TAnalysisCache& AnalysisCache();
