/*
 * Builds file-list rows from media files and keeps the list's lookup index. AddManyToList filters
 * and de-duplicates the names, analyses the accepted files in parallel through MakeFileRows, and
 * appends the results in input order. MakeFileRows fills a row from the chosen analysis and adds
 * one indented row per chapter when a file has more than one chapter. AppendRows numbers each new
 * row and adds it to two counted indexes, by cleaned path and by device and inode, which
 * IsFileOnList consults.
 */
#include "filelist/file_list.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "lang/app_strings.h"
#include "media/mediainfo_analysis.h"
#include "media/video_file_info.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Chapter rows are indented with this many blanks before the file name; RowFileName strips exactly
// this prefix to find the file again.
const QString ChapterPrefix(ChapterNamePrefixLength, u' ');

QString Grouped(std::int64_t value) {
    return InsertNumSep(value, u' ');
}

// Only "interlaced" and "progressive" are translated; any other value is shown trimmed and
// lowercased.
QString ScanTypeText(const QString& scanType) {
    const QString s = scanType.trimmed().toLower();
    if (s == QStringLiteral("interlaced")) return AppStrings().FileInfo.ScanType_Interlaced;
    if (s == QStringLiteral("progressive")) return AppStrings().FileInfo.ScanType_Progressive;
    return s;
}

QString AudioCodecText(const TAudioStreamInfo& a) {
    QString codec = a.Codec;
    const qsizetype wma = codec.indexOf(QStringLiteral("(Windows Media Audio)"));
    // The removed span is exactly the 21 characters of "(Windows Media Audio)", leaving only the
    // codec name.
    if (wma >= 0) codec.remove(wma, 21);
    codec = codec.trimmed();
    // MPEG-1 Layer 3 audio, or any codec text containing "(MP3)", is shown simply as "MP3".
    if ((codec.contains(QStringLiteral("MPEG Audio - Version 1")) &&
         a.Profile == QStringLiteral("Layer 3")) ||
        codec.contains(QStringLiteral("(MP3)")))
        codec = QStringLiteral("MP3");
    return codec;
}

// Only the first video and first audio stream fill the columns; fields of a missing stream keep
// their defaults.
void FillMediaColumns(const TVideoFileInfo& info, TFileRow& row) {
    row.Duration = info.Duration;
    if (info.NumberOfVideoStreams > 0) {
        const TVideoStreamInfo& v = info.VideoStreams[0];
        row.VideoCodec = v.Codec;
        row.VideoCodecID = v.CodecID;
        row.VideoProfile = v.Profile;
        // A negative bit rate from the analysis is stored as 0, so the cells and footer treat it
        // as unknown.
        row.VideoBitrate = std::max(0, v.Bitrate);
        row.VideoWidth = v.Width;
        row.VideoHeight = v.Height;
        if (v.Width > 0 && v.Height > 0)
            row.VideoResolution = Grouped(v.Width) + QStringLiteral(" x ") + Grouped(v.Height);
        row.VideoDisplayAspect = v.DARStr;
        row.VideoFPS = v.FPS;
        row.VideoBpp = v.BitsPerPixel;
        row.VideoScanType = ScanTypeText(v.ScanType);
        row.VideoStreamSize = double(v.StreamSize);
        row.Video = v.Codec;
        const QString bitrate = Grouped(row.VideoBitrate);
        // The rate is left out when it is zero; a typical summary reads "AVC, 4 500 kbit/s, 1 920
        // x 1 080".
        if (bitrate != QStringLiteral("0"))
            row.Video += QStringLiteral(", ") + bitrate + QStringLiteral(" kbit/s");
        if (!row.VideoResolution.isEmpty()) row.Video += QStringLiteral(", ") + row.VideoResolution;
    }
    if (info.NumberOfAudioStreams > 0) {
        const TAudioStreamInfo& a = info.AudioStreams[0];
        const QString codec = AudioCodecText(a);
        if (!codec.isEmpty()) row.AudioCodec = codec;
        row.AudioCodecID = a.CodecID;
        row.AudioProfile = a.Profile;
        row.AudioBitrate = a.Bitrate;
        row.AudioChannels = a.Channels;
        row.AudioSampling = a.SamplingRate;
        row.AudioStreamSize = double(a.StreamSize);
        QString summary = codec;
        if (a.Bitrate != 0) {
            summary += QStringLiteral(", ") + Grouped(a.Bitrate) + QStringLiteral(" kbit/s");
            if (!a.BitrateMode.isEmpty()) summary += u' ' + a.BitrateMode;
        }
        if (a.Channels != 0)
            summary += QStringLiteral(", ") + AppStrings().FileInfo.lblChannels + u' ' +
                       QString::number(a.Channels);
        // With no codec name the summary would begin with ", ", and that leading separator is
        // dropped here.
        if (summary.startsWith(QStringLiteral(", "))) summary.remove(0, 2);
        if (summary.endsWith(QStringLiteral(", "))) summary.chop(2);
        row.Audio = summary;
    }
}

// Directory and file name of a row; a chapter row gives its file's.
QString RowFileName(const TFileRow& row) {
    const QString& dir = row.Directory;
    // Only the indent of a chapter row is cut: names may begin or end with blanks.
    const QString& cell = row.FileName;
    const QString name = row.IsChapterRow() && cell.startsWith(ChapterPrefix)
                             ? cell.mid(ChapterNamePrefixLength)
                             : cell;
    // The separator is added only when the directory lacks one, so a file in "/" gives "/a.mkv"
    // rather than "//a.mkv".
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

} // namespace

TAddOptions TAddOptions::FromAppParams() {
    TAddOptions o;
    o.Analysis = AppParams.FileAnalysis;
    o.AcceptAllMediaFiles = AppParams.AcceptAllMediaFiles;
    o.SplitChapters = AppParams.SplitChapters;
    o.MediaInfoDll = GetMediaInfoDll(AppParams);
    o.ffmpeg = GetFFmpegExe(AppParams);
    o.ffprobe = GetFFprobeExe(AppParams);
    return o;
}

// Extensions are stored in upper case and IsMediaFile upper-cases the suffix, so ".Mp4" and ".mp4"
// both match.
const QStringList& MediaExtensions() {
    static const QStringList list =
        QStringLiteral("WEBM AVI DIVX XVID MPG MPEG MPE MP4V WMV ASF MP4 M4V MOV QT 3GP 3GPP 3G2 "
                       "3GP2 3GA MKV MKA FLV SWF F4V "
                       "F4P F4A F4B VOB DAT RM RMVB OGM OGV AMV DVR-MS DAV M2TS MTS WTV TS VIDEO "
                       "HEVC WAV MP3 AC3 EAC3 AAC MPC "
                       "MPA MP1 MP2 M4A M4B M4P WMA FLAC SHN APE OGG OGA WV AMR AIFF DTS GSM QCP "
                       "RA VQF THD TRUEHD TRUE-HD "
                       "DTSHD DTS-HD AVS M4R TTA")
            .split(u' ');
    return list;
}

bool IsMediaFile(const QString& fileName) {
    return MediaExtensions().contains(QFileInfo(fileName).suffix().toUpper());
}

// Without the all-media option only MKV files are taken.
bool PassesTypeFilter(const QString& fileName, bool acceptAllMediaFiles) {
    return acceptAllMediaFiles ? IsMediaFile(fileName)
                               : QFileInfo(fileName).suffix().toUpper() == QStringLiteral("MKV");
}

// A chapter's size is estimated in proportion to its share of the running time: a 1,000,000-byte
// file of 3,600,000 ms with a 900,000 ms chapter gives a 25 percent share and 250,000 bytes. An
// unknown duration or size, or a chapter as long as the file, gives 0.
double ChapterSizeEstimate(double fileSize, double fileDurationMs, int chapterDurationMs) {
    if (!(fileDurationMs > 0) || chapterDurationMs <= 0 || chapterDurationMs >= fileDurationMs ||
        !(fileSize > 0))
        return 0;
    const double share = chapterDurationMs * 100.0 / fileDurationMs;
    return double(RoundHalfEven(fileSize * share / 100.0));
}

std::vector<TFileRow> MakeFileRows(const QString& fileName, bool bActive, const TAddOptions& o) {
    std::vector<TFileRow> rows;
    TFileRow file;
    const QFileInfo fi(fileName);
    file.Active = bActive;
    file.FullFileName = fileName;
    file.FileName = fi.fileName();
    file.Directory = fi.path();

    // The info is cleared first, so with analysis off the file gets only its name, size and
    // status.
    TVideoFileInfo info;
    ClearVideoFileInfo(info);
    // The full analysis is the one the conversion uses later: it is kept for it.
    if (o.Analysis == faFull)
        info = GetVideoFileInfo(fileName, o.ffmpeg);
    else if (o.Analysis == faQuick)
        AnalyseWithMediaInfo(fileName, o.MediaInfoDll, info);

    file.Size = double(GetFileSizeSafe(fileName));
    if (o.Analysis == faQuick || o.Analysis == faFull) FillMediaColumns(info, file);
    file.Status = AppStrings().Main.Ready;

    if (info.MenuExists && o.SplitChapters) ReadChaptersWithFFprobe(fileName, o.ffprobe, info);
    const bool split = info.ChapterCount > 1;
    // A file with more than one chapter is unchecked itself and stands as the header of its
    // chapters, which are checked in its place.
    if (split) {
        file.Menu = 1;
        file.Active = false;
        file.ChapterCount = info.ChapterCount;
    }
    rows.push_back(file);
    if (!split) return rows;

    // Chapters are read in order until the first missing entry or MaxChapters; each is numbered
    // from 1 and gets an estimated size.
    for (int i = 0; i < MaxChapters && info.Chapters[i].Exists; ++i) {
        const TMediaChapter& c = info.Chapters[i];
        TFileRow chapter;
        chapter.FileType = 1;
        chapter.Active = true;
        chapter.FileName = ChapterPrefix + file.FileName;
        chapter.FullFileName = ChapterPrefix + file.FullFileName;
        chapter.Directory = file.Directory;
        chapter.ChapterTitle = c.Title;
        chapter.ChapterNo = i + 1;
        chapter.Duration = c.DurationMs;
        chapter.ChapterStart = c.StartTimeMs;
        chapter.ChapterEnd = c.EndTimeMs;
        chapter.Icon = o.ChapterIcon;
        chapter.Status = file.Status;
        chapter.Size = ChapterSizeEstimate(file.Size, info.Duration, c.DurationMs);
        rows.push_back(chapter);
    }
    return rows;
}

bool TFileList::AddToList(const QString& fName, bool bActive, const TAddOptions& options) {
    // Returns true only when the file was accepted, that is, nothing was refused.
    return AddManyToList({{fName, options}}, bActive).isEmpty();
}

// Refused names are returned as given; accepted ones are stored as absolute paths.
QStringList TFileList::AddManyToList(const std::vector<TFileToAdd>& files, bool bActive) {
    QStringList refused;
    std::vector<std::pair<QString, const TAddOptions*>> accepted;
    QSet<QPair<quint64, quint64>> seen;
    for (const TFileToAdd& f : files) {
        const QString absolute = QFileInfo(f.Name).absoluteFilePath();
        // Pipes and devices named like videos would hang the analysis; a file
        // comes in once, whatever name it is given by.
        bool keep = PassesTypeFilter(f.Name, f.Options.AcceptAllMediaFiles) &&
                    IsRegularFile(absolute) && !IsFileOnList(absolute);
        if (keep) {
            const TFileId id = GetFileId(absolute);
            const qsizetype before = seen.size();
            // A file reached twice in one batch, for example by a link, has the same device and
            // inode and is refused the second time.
            seen.insert({id.Device, id.Inode});
            keep = seen.size() != before;
        }
        if (keep)
            accepted.emplace_back(absolute, &f.Options);
        else
            refused << f.Name;
    }
    // Each result goes into its own slot, so workers never write the same element and the rows can
    // be appended in input order afterwards.
    std::vector<std::vector<TFileRow>> rows(accepted.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter hands each index to exactly one thread; a thread stops when the
        // counter passes the end.
        for (std::size_t i = next++; i < accepted.size(); i = next++)
            rows[i] = MakeFileRows(accepted[i].first, bActive, *accepted[i].second);
    };
    // No more threads are used than files; with no accepted files the count is 0, no thread is
    // started and work() finds nothing to do.
    const int threads =
        std::min<int>(std::max(1, QThread::idealThreadCount()), int(accepted.size()));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    // The calling thread also takes files, so one file needs no extra thread.
    work();
    for (std::thread& w : workers)
        w.join();
    // Rows are appended only after all workers are joined, so Rows and the index are changed only
    // on the calling thread.
    for (std::vector<TFileRow>& r : rows)
        AppendRows(std::move(r));
    return refused;
}

void TFileList::AppendRows(std::vector<TFileRow> rows) {
    for (TFileRow& row : rows) {
        Rows.push_back(std::move(row));
        // RowCount is read after the push, so numbers start at 1 and follow the list order.
        Rows.back().No = RowCount();
        AddToIndex(Rows.back(), 1);
    }
}

// Counts, not flags, are kept because a file and its chapter rows share one path; a delta of -1
// takes one row out again.
void TFileList::AddToIndex(const TFileRow& row, int delta) {
    const QString name = QDir::cleanPath(RowFileName(row));
    fileNames[name] += delta;
    const TFileId id = GetFileId(name);
    if (id.Valid) fileIds[{id.Device, id.Inode}] += delta;
}

// The index is rebuilt from Rows alone, so it stays in step with the rows after they have been
// changed directly.
void TFileList::RebuildIndex() {
    fileIds.clear();
    fileNames.clear();
    for (const TFileRow& row : Rows)
        AddToIndex(row, 1);
}

bool TFileList::IsFileOnList(const QString& fName) const {
    // Names that differ in letter case are different files here.
    const TFileId id = GetFileId(fName);
    // The file id is used when one can be read, so two names for the same file match; otherwise
    // the cleaned path is compared.
    if (id.Valid) return fileIds.value({id.Device, id.Inode}) > 0;
    return fileNames.value(QDir::cleanPath(fName)) > 0;
}

// For a chapter row this gives the file's path without the indent; an invalid index gives empty
// text.
QString TFileList::GetNgFullFileName(int row) const {
    return IsValidRowIndex(row) ? RowFileName(Rows[row]) : QString();
}

int TFileList::GetNgCheckedCount() const {
    int count = 0;
    for (const TFileRow& row : Rows)
        count += row.Active ? 1 : 0;
    return count;
}

// Numbers are rewritten from 1 in the current row order, for example after sorting or removing
// rows.
void TFileList::RenumNg() {
    for (int i = 0; i < RowCount(); ++i)
        Rows[i].No = i + 1;
}

QStringList AudioTrackItems(const TVideoFileInfo& info) {
    const TMainModuleStrings& t = AppStrings().Main;
    QStringList items;
    // At most MaxAudioStreams items are listed, numbered from 1; a stream without a language gets
    // the language's "undefined" text.
    const int count = std::min<int>(info.NumberOfAudioStreams, MaxAudioStreams);
    for (int i = 0; i < count; ++i) {
        const TAudioStreamInfo& a = info.AudioStreams[i];
        const QString codec =
            a.Codec.contains(QStringLiteral("(MP3)")) ? QStringLiteral("MP3") : a.Codec;
        const QString language = a.Language.isEmpty() ? t.AudioLanguageUndefined : a.Language;
        QString item =
            QString::number(i + 1) + QStringLiteral(": ") + codec + QStringLiteral(" - ") +
            QString::number(a.Bitrate) + QStringLiteral(" kbit/s - ") + t.AudioChannels + u' ' +
            QString::number(a.Channels) + QStringLiteral(" - ") + t.AudioLanguage + u' ' + language;
        // A stream without a known rate is listed without it.
        const qsizetype zero = item.indexOf(QStringLiteral(" - 0 kbit/s"));
        // The 11 removed characters are exactly " - 0 kbit/s"; a rate such as 10 kbit/s does not
        // match, because the text before "0" differs.
        if (zero >= 0) item.remove(zero, 11);
        items << item;
    }
    return items;
}
