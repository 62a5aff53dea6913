#pragma once

// The rows of the file list without the grid: file rows and, below a file split
// by chapters, one chapter row per chapter. Adding a file filters its type, skips
// duplicates, analyses it as deep as the settings ask and makes the chapter rows.

#include "core/app_types.h"
#include "media/media_info.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

constexpr int ChapterNamePrefixLength = 8; // chapter rows show their file name indented

struct TFileRow {
    int No = 0;
    bool Active = false;
    int Icon = -1;
    QString FullFileName;
    QString FileName;
    QString Directory;
    double Size = 0;
    double Duration = 0; // milliseconds
    QString Video, VideoCodec, VideoCodecID, VideoProfile;
    int VideoBitrate = 0;
    int VideoWidth = 0, VideoHeight = 0;
    QString VideoResolution, VideoDisplayAspect;
    double VideoFPS = 0, VideoBpp = 0;
    QString VideoScanType;
    double VideoStreamSize = 0;
    QString Audio, AudioCodec, AudioCodecID, AudioProfile;
    int AudioBitrate = 0, AudioChannels = 0, AudioSampling = 0;
    double AudioStreamSize = 0;
    int Menu = 0;
    int ChapterCount = 0;
    int ChapterNo = -1;
    QString ChapterTitle;
    int ChapterStart = -1, ChapterEnd = -1;
    QString Status;
    int FileType = 0; // 1 for a chapter row
    int StatusInt = 0;
    // The last conversion's quality check: -1 where not measured.
    double QualitySsim = -1, QualityPsnr = -1;
    bool QualityCopied = false; // the video was copied: nothing to score

    bool IsChapterRow() const { return FileType == 1; }
};

// How deep adding analyses and which files it takes; from AppParams by default,
// with the tools located.
struct TAddOptions {
    TFileAnalysis Analysis = faFull;
    bool AcceptAllMediaFiles = false;
    bool SplitChapters = false;
    QString MediaInfoDll, ffmpeg, ffprobe;
    int ChapterIcon = -1;

    static TAddOptions FromAppParams();
};

// The 76 media extensions, upper case, without dots.
const QStringList& MediaExtensions();
bool IsMediaFile(const QString& fileName);
// The type filter of adding: MKV only, or every media type.
bool PassesTypeFilter(const QString& fileName, bool acceptAllMediaFiles);

// The file row and its chapter rows for one file, analysed; no duplicate check.
// Blocking (child programs); safe on worker threads.
std::vector<TFileRow> MakeFileRows(const QString& absoluteFileName, bool bActive,
                                   const TAddOptions& options);

// The estimated size of a chapter: its share of the file's duration.
double ChapterSizeEstimate(double fileSize, double fileDurationMs, int chapterDurationMs);

// Rows may be changed and reordered in place; rows join and leave the list only
// through its methods, which keep the index of its files.
class TFileList {
  public:
    // Adds one file with its chapter rows; false when the type filter, a
    // duplicate or anything but a regular file keeps it out.
    bool AddToList(const QString& fName, bool bActive, const TAddOptions& options);
    // The same for many files, each with its options, analysed on every core and
    // added in the order given. Gives the files kept out.
    struct TFileToAdd {
        QString Name;
        TAddOptions Options;
    };
    QStringList AddManyToList(const std::vector<TFileToAdd>& files, bool bActive);
    // Appends rows made by MakeFileRows, numbering them.
    void AppendRows(std::vector<TFileRow> rows);
    // Removes the rows the predicate picks.
    template <typename Pred> void RemoveRows(Pred pick) {
        std::erase_if(Rows, pick);
        RebuildIndex();
    }
    // The same, last rows first, telling a view of each run of rows before it goes
    // (first and last row), as a view that keeps its selection wants to be told.
    template <typename Pred, typename Before, typename After>
    void RemoveRows(Pred pick, Before before, After after) {
        for (int last = RowCount() - 1; last >= 0;) {
            if (!pick(Rows[last])) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && pick(Rows[first - 1]))
                --first;
            before(first, last);
            Rows.erase(Rows.begin() + first, Rows.begin() + last + 1);
            after();
            last = first - 1;
        }
        RebuildIndex();
    }

    // The file is on the list under any name: a link, another spelling, the same
    // text. A hash lookup.
    bool IsFileOnList(const QString& fName) const;
    bool IsValidRowIndex(int row) const { return row >= 0 && row < RowCount(); }
    bool IsChapterRow(int row) const { return IsValidRowIndex(row) && Rows[row].IsChapterRow(); }
    // Directory and trimmed file name; a chapter row gives its file's path.
    QString GetNgFullFileName(int row) const;
    int GetNgCheckedCount() const;
    int RowCount() const { return static_cast<int>(Rows.size()); }
    void RenumNg();
    void Clear() {
        Rows.clear();
        RebuildIndex();
    }

    std::vector<TFileRow> Rows;

  private:
    void AddToIndex(const TFileRow& row, int delta);
    void RebuildIndex();
    QHash<QPair<quint64, quint64>, int> fileIds; // rows per device and inode
    QHash<QString, int> fileNames;               // rows per name, for files that are gone
};

// The entries of the audio-track selector after "Auto": one per audio stream,
// "1: AAC - 192 kbit/s - Channels: 2 - Language: English".
QStringList AudioTrackItems(const TVideoFileInfo& info);
