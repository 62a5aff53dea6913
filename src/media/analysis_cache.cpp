/*
 * Keeps one compacted analysis record per file name for the whole process, guarded by a mutex.
 * Store compacts a TVideoFileInfo before taking the lock, files it under the name with its TStamp,
 * and evicts the earliest-inserted names once the count passes Capacity. Find answers only when
 * the stored stamp equals the caller's, expanding the record back. A caller takes a stamp with
 * StampOf, tries Find, and after a miss analyses the file and calls Store with that same stamp.
 */
#include "media/analysis_cache.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// The entries up to the last one that differs from an empty entry.
template <typename T, int Max> std::vector<T> UsedPart(const TStreamList<T, Max>& all) {
    // Trailing entries equal to a value-initialised T are dropped; for a list of 8 whose entries 3
    // to 7 equal T{}, used stops at 3 and three entries are kept. Empty entries between used ones
    // stay, so every entry keeps its position.
    const T empty{};
    std::size_t used = all.size();
    while (used > 0 && all[used - 1] == empty)
        --used;
    return std::vector<T>(all.begin(), all.begin() + std::ptrdiff_t(used));
}

// Writes the kept entries back from index 0 and leaves the rest of all untouched; in Expand that
// rest is the fresh record's default entries, so the trimmed tail returns as empty entries.
template <typename T, int Max> void PutBack(const std::vector<T>& used, TStreamList<T, Max>& all) {
    for (std::size_t i = 0; i < used.size(); ++i)
        all[i] = used[i];
}

} // namespace

// Every field of TVideoFileInfo is copied here; a field added there must be added here too.
#if defined(__x86_64__)
static_assert(sizeof(TVideoFileInfo) == 576,
              "TVideoFileInfo changed: keep TStoredAnalysis in step");
#endif

TStoredAnalysis TStoredAnalysis::Compact(const TVideoFileInfo& info) {
    TStoredAnalysis s;
    s.FileName = info.FileName;
    s.DurationStr = info.DurationStr;
    s.Format = info.Format;
    s.FormatInfo = info.FormatInfo;
    s.EncodedApplication = info.EncodedApplication;
    s.FileSize = info.FileSize;
    s.Seconds = info.Seconds;
    s.Start = info.Start;
    s.Duration = info.Duration;
    s.OverallBitrate = info.OverallBitrate;
    s.ChapterCount = info.ChapterCount;
    s.NumberOfAudioStreams = info.NumberOfAudioStreams;
    s.NumberOfVideoStreams = info.NumberOfVideoStreams;
    s.NumberOfDataStreams = info.NumberOfDataStreams;
    s.MenuExists = info.MenuExists;
    s.Truncated = info.Truncated;
    // Stored as qCompress'd UTF-8; Expand reverses this with qUncompress and fromUtf8.
    s.MediaInfoFull = qCompress(info.MediaInfoFull.toUtf8());
    s.StreamsStr = UsedPart(info.StreamsStr);
    s.VideoStreams = UsedPart(info.VideoStreams);
    s.AudioStreams = UsedPart(info.AudioStreams);
    s.Chapters = UsedPart(info.Chapters);
    // Subtitle and picture lists are taken whole, not trimmed.
    s.SubtitleStreams = info.SubtitleStreams;
    s.Pictures = info.Pictures;
    return s;
}

TVideoFileInfo TStoredAnalysis::Expand() const {
    TVideoFileInfo info;
    info.FileName = FileName;
    info.DurationStr = DurationStr;
    info.Format = Format;
    info.FormatInfo = FormatInfo;
    info.EncodedApplication = EncodedApplication;
    info.FileSize = FileSize;
    info.Seconds = Seconds;
    info.Start = Start;
    info.Duration = Duration;
    info.OverallBitrate = OverallBitrate;
    info.ChapterCount = ChapterCount;
    info.NumberOfAudioStreams = NumberOfAudioStreams;
    info.NumberOfVideoStreams = NumberOfVideoStreams;
    info.NumberOfDataStreams = NumberOfDataStreams;
    info.MenuExists = MenuExists;
    info.Truncated = Truncated;
    info.MediaInfoFull = QString::fromUtf8(qUncompress(MediaInfoFull));
    PutBack(StreamsStr, info.StreamsStr);
    PutBack(VideoStreams, info.VideoStreams);
    PutBack(AudioStreams, info.AudioStreams);
    PutBack(Chapters, info.Chapters);
    info.SubtitleStreams = SubtitleStreams;
    info.Pictures = Pictures;
    return info;
}

bool TAnalysisCache::StampOf(const QString& fileName, const QString& ffmpeg,
                             const QString& mediaInfo, TStamp& stamp) {
    struct stat st {};
    // On failure stamp is left as it was. stat follows symbolic links, so the stamp describes the
    // target.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return false;
    // Times become nanoseconds, e.g. tv_sec 12 and tv_nsec 5 give 12000000005. Both tool
    // identifiers are part of the stamp, so a record made with another ffmpeg or MediaInfo misses.
    stamp = {ffmpeg,
             mediaInfo,
             st.st_size,
             static_cast<std::int64_t>(st.st_ino),
             st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
             st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
    return true;
}

bool TAnalysisCache::Find(const QString& fileName, const TStamp& stamp, TVideoFileInfo& info) {
    QMutexLocker lock(&mutex);
    const auto found = entries.constFind(fileName);
    // A name found with a different stamp misses but stays; the next Store for it replaces the
    // record.
    if (found == entries.constEnd() || found->first != stamp) return false;
    info = found->second.Expand();
    return true;
}

void TAnalysisCache::Store(const QString& fileName, const TStamp& stamp,
                           const TVideoFileInfo& info) {
    // Compacting and compressing happen before the lock, so other threads are not held up by them.
    TStoredAnalysis stored = TStoredAnalysis::Compact(info);
    QMutexLocker lock(&mutex);
    // A name joins order only on its first store, so eviction goes by first insertion, not by last
    // use or last replacement.
    if (!entries.contains(fileName)) order.push_back(fileName);
    entries.insert(fileName, {stamp, std::move(stored)});
    // Each name sits once in both containers, so each pass removes one surplus entry until the
    // count is back at Capacity.
    while (entries.size() > Capacity && !order.empty()) {
        entries.remove(order.front());
        order.pop_front();
    }
}

void TAnalysisCache::Clear() {
    QMutexLocker lock(&mutex);
    entries.clear();
    order.clear();
}

TAnalysisCache& AnalysisCache() {
    // A function-local static, built on the first call and initialised once even when first calls
    // overlap.
    static TAnalysisCache cache;
    return cache;
}
