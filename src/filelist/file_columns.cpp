/*
 * Describes each file-list column and turns a row into what the grid shows. FileColumns gives each
 * column's kind, width and visibility, indexed by the column enum. CellValue gives the raw typed
 * value; CellText, CellToolTip and CellLess build on it and on the column kind, and the captions
 * come from the current language's string table. CalcFooter sums and averages the active rows for
 * the footer line.
 */
#include "filelist/file_columns.h"

#include "core/format_utils.h"
#include "lang/app_strings.h"

namespace {

using K = TColumnKind;

// Zero or negative values give an empty cell rather than "0"; positive values are truncated to a
// whole number and grouped with a space.
QString Grouped(double v) {
    return v > 0 ? InsertNumSep(static_cast<std::int64_t>(v), u' ') : QString();
}
// The byte count is rounded with RoundHalfEven before formatting, so fractional sizes such as
// chapter estimates are formatted as whole bytes.
QString Size(double v) {
    return v > 0 ? GetFileSizeString(RoundHalfEven(v)) : QString();
}
// Milliseconds are rounded to a whole number and shown as a clock time; 0 or less shows nothing.
QString Clock(double ms) {
    return ms > 0 ? MsToTimeStr(RoundHalfEven(ms), true) : QString();
}
// Used for FPS (2 decimals) and bits per pixel (3 decimals); a value of 0 or less shows nothing.
QString Fixed(double v, int decimals) {
    return v > 0 ? FormatFixed(v, decimals) : QString();
}

} // namespace

// The entries must stay in the same order as TFileColumn, since the array is indexed by that enum
// and ColumnCount sets its size.
const std::array<TColumnInfo, ColumnCount>& FileColumns() {
    static const std::array<TColumnInfo, ColumnCount> columns = {{
        {"No", K::Integer, true, 40, false, true},
        {"Active", K::Check, true, 34, false, false},
        {"Icon", K::Image, true, 24, false, true},
        {"FullFileName", K::Text, false, 220, true, true},
        {"FileName", K::Text, true, 220, true, true},
        {"Directory", K::Text, true, 180, true, true},
        {"Size", K::Number, true, 84, false, true},
        {"Duration", K::Number, true, 76, false, true},
        {"Video", K::Text, true, 120, true, true},
        {"VideoCodec", K::Text, false, 0, false, true},
        {"VideoCodecID", K::Text, false, 0, false, true},
        {"VideoProfile", K::Text, false, 0, false, true},
        {"VideoBitrate", K::Integer, false, 0, false, true},
        {"VideoWidth", K::Integer, false, 0, false, true},
        {"VideoHeight", K::Integer, false, 0, false, true},
        {"VideoResolution", K::Text, false, 0, false, true},
        {"VideoDisplayAspect", K::Text, false, 0, false, true},
        {"VideoFPS", K::Number, false, 0, false, true},
        {"VideoBpp", K::Number, false, 0, false, true},
        {"VideoScanType", K::Text, false, 0, false, true},
        {"VideoStreamSize", K::Number, false, 0, false, true},
        {"Audio", K::Text, true, 120, true, true},
        {"AudioCodec", K::Text, false, 0, false, true},
        {"AudioCodecID", K::Text, false, 0, false, true},
        {"AudioProfile", K::Text, false, 0, false, true},
        {"AudioBitrate", K::Integer, false, 0, false, true},
        {"AudioChannels", K::Integer, false, 0, false, true},
        {"AudioSampling", K::Integer, false, 0, false, true},
        {"AudioStreamSize", K::Number, false, 0, false, true},
        {"Menu", K::Integer, false, 0, false, true},
        {"ChapterCount", K::Integer, false, 0, false, true},
        {"ChapterNo", K::Integer, false, 0, false, true},
        {"ChapterTitle", K::Text, false, 0, true, true},
        {"ChapterStart", K::Integer, false, 0, false, true},
        {"ChapterEnd", K::Integer, false, 0, false, true},
        {"Status", K::Text, true, 90, false, true},
        {"FileType", K::Integer, false, 0, false, false},
        {"StatusInt", K::Integer, false, 0, false, false},
        {"Quality", K::Number, false, 70, false, true},
    }};
    return columns;
}

// Only five columns have a caption of their own here; every other column uses its menu caption.
QString ColumnVisibilityCaption(int column) {
    const TMainModuleStrings& t = AppStrings().Main;
    switch (column) {
    case colFileName:
        return t.actColFileNameVisible;
    case colVideoBitrate:
        return t.actColVideoBitrateVisible;
    case colVideoFPS:
        return t.actColVideoFPSVisible;
    case colAudioBitrate:
        return t.actColAudioBitrateVisible;
    case colAudioSampling:
        return t.actColAudioSamplingVisible;
    default:
        return ColumnMenuCaption(column);
    }
}

// Active, FileType and StatusInt have no case here and get an empty caption.
QString ColumnMenuCaption(int column) {
    const TMainModuleStrings& t = AppStrings().Main;
    switch (column) {
    case colNo:
        return t.colNo;
    case colIcon:
        return t.colIcon;
    case colFullFileName:
        return t.colFullFileName;
    case colFileName:
        return t.colFile;
    case colDirectory:
        return t.colDirectory;
    case colSize:
        return t.colSize;
    case colDuration:
        return t.colDuration;
    case colVideo:
        return t.colVideo;
    case colVideoCodec:
        return t.colVideoCodec;
    case colVideoCodecID:
        return t.colVideoCodecID;
    case colVideoProfile:
        return t.colVideoProfile;
    case colVideoBitrate:
        return t.colVideoBitrate;
    case colVideoWidth:
        return t.colVideoWidth;
    case colVideoHeight:
        return t.colVideoHeight;
    case colVideoResolution:
        return t.colVideoResolution;
    case colVideoDisplayAspect:
        return t.colVideoDisplayAspect;
    case colVideoFPS:
        return t.colVideoFPS;
    case colVideoBpp:
        return t.colVideoBpp;
    case colVideoScanType:
        return t.colVideoScanType;
    case colVideoStreamSize:
        return t.colVideoStreamSize;
    case colAudio:
        return t.colAudio;
    case colAudioCodec:
        return t.colAudioCodec;
    case colAudioCodecID:
        return t.colAudioCodecID;
    case colAudioProfile:
        return t.colAudioProfile;
    case colAudioBitrate:
        return t.colAudioBitrate;
    case colAudioChannels:
        return t.colAudioChannels;
    case colAudioSampling:
        return t.colAudioSampling;
    case colAudioStreamSize:
        return t.colAudioStreamSize;
    case colMenu:
        return t.colMenu;
    case colChapterCount:
        return t.colChapterCount;
    case colChapterNo:
        return t.colChapterNo;
    case colChapterTitle:
        return t.colChapterTitle;
    case colChapterStart:
        return t.colChapterStart;
    case colChapterEnd:
        return t.colChapterEnd;
    case colStatus:
        return t.colStatus;
    case colQuality:
        return t.colQuality;
    default:
        return QString();
    }
}

// The checkbox and icon columns have empty headers; file name and directory get one leading space
// before the caption.
QString ColumnCaption(int column) {
    switch (column) {
    case colActive:
    case colIcon:
        return QString();
    case colFileName:
    case colDirectory:
        return u' ' + ColumnMenuCaption(column);
    default:
        return ColumnMenuCaption(column);
    }
}

// Returns the row's field untouched, so sorting compares numbers as numbers; the quality column
// gives the SSIM value, and an unknown column gives an invalid QVariant.
QVariant CellValue(const TFileRow& r, int column) {
    switch (column) {
    case colNo:
        return r.No;
    case colActive:
        return r.Active;
    case colIcon:
        return r.Icon;
    case colFullFileName:
        return r.FullFileName;
    case colFileName:
        return r.FileName;
    case colDirectory:
        return r.Directory;
    case colSize:
        return r.Size;
    case colDuration:
        return r.Duration;
    case colVideo:
        return r.Video;
    case colVideoCodec:
        return r.VideoCodec;
    case colVideoCodecID:
        return r.VideoCodecID;
    case colVideoProfile:
        return r.VideoProfile;
    case colVideoBitrate:
        return r.VideoBitrate;
    case colVideoWidth:
        return r.VideoWidth;
    case colVideoHeight:
        return r.VideoHeight;
    case colVideoResolution:
        return r.VideoResolution;
    case colVideoDisplayAspect:
        return r.VideoDisplayAspect;
    case colVideoFPS:
        return r.VideoFPS;
    case colVideoBpp:
        return r.VideoBpp;
    case colVideoScanType:
        return r.VideoScanType;
    case colVideoStreamSize:
        return r.VideoStreamSize;
    case colAudio:
        return r.Audio;
    case colAudioCodec:
        return r.AudioCodec;
    case colAudioCodecID:
        return r.AudioCodecID;
    case colAudioProfile:
        return r.AudioProfile;
    case colAudioBitrate:
        return r.AudioBitrate;
    case colAudioChannels:
        return r.AudioChannels;
    case colAudioSampling:
        return r.AudioSampling;
    case colAudioStreamSize:
        return r.AudioStreamSize;
    case colMenu:
        return r.Menu;
    case colChapterCount:
        return r.ChapterCount;
    case colChapterNo:
        return r.ChapterNo;
    case colChapterTitle:
        return r.ChapterTitle;
    case colChapterStart:
        return r.ChapterStart;
    case colChapterEnd:
        return r.ChapterEnd;
    case colStatus:
        return r.Status;
    case colFileType:
        return r.FileType;
    case colStatusInt:
        return r.StatusInt;
    case colQuality:
        return r.QualitySsim;
    default:
        return {};
    }
}

// The checkbox, icon and the two internal columns draw no text. The three size columns share one
// path through CellValue, so they are all formatted as file sizes.
QString CellText(const TFileRow& r, int column) {
    switch (column) {
    case colNo:
        return InsertNumSep(r.No, u' ');
    case colActive:
    case colIcon:
    case colFileType:
    case colStatusInt:
        return QString();
    case colSize:
    case colVideoStreamSize:
    case colAudioStreamSize:
        return Size(CellValue(r, column).toDouble());
    case colDuration:
        return Clock(r.Duration);
    case colVideoFPS:
        return Fixed(r.VideoFPS, 2);
    case colVideoBpp:
        return Fixed(r.VideoBpp, 3);
    case colMenu:
        // The menu column shows the language's "yes" for a file split into chapters and nothing
        // otherwise.
        return r.Menu > 0 ? AppStrings().Main.Yes : QString();
    case colChapterStart:
    case colChapterEnd: {
        const int ms = CellValue(r, column).toInt();
        // A negative time shows nothing, while 0 shows as a clock time, since a chapter can start
        // at the beginning of the file.
        return ms < 0 ? QString() : MsToTimeStr(ms, true);
    }
    case colQuality:
        if (r.QualityCopied) return AppStrings().Summary.Copied;
        // A copied stream shows the "copied" text; otherwise a negative SSIM means no score and
        // gives an empty cell, and 0.98765 shows with three decimals.
        return r.QualitySsim >= 0 ? ShownDecimal(r.QualitySsim, 3) : QString();
    default:
        // Remaining integer columns are grouped with spaces and show nothing for 0; other kinds
        // use the value's own text.
        if (FileColumns()[column].Kind == TColumnKind::Integer)
            return Grouped(CellValue(r, column).toDouble());
        return CellValue(r, column).toString();
    }
}

// Text columns sort by the user's locale; every other kind, checkbox and icon included, sorts by
// the value converted to a double.
bool CellLess(const TFileRow& a, const TFileRow& b, int column) {
    const QVariant x = CellValue(a, column), y = CellValue(b, column);
    switch (FileColumns()[column].Kind) {
    case TColumnKind::Text:
        return QString::localeAwareCompare(x.toString(), y.toString()) < 0;
    case TColumnKind::Integer:
    case TColumnKind::Number:
    case TColumnKind::Check:
    case TColumnKind::Image:
        return x.toDouble() < y.toDouble();
    }
    // Reached only for a kind value outside the listed ones; it then reports the rows as not
    // ordered.
    return false;
}

// The SSIM is given with three decimals and the PSNR with one; the text is empty unless both
// scores are 0 or more.
QString RowQualityText(const TFileRow& r) {
    if (r.QualityCopied) return AppStrings().Summary.Copied;
    if (r.QualitySsim < 0 || r.QualityPsnr < 0) return QString();
    return FormatAppString(AppStrings().Main.QualityScore, ShownDecimal(r.QualitySsim, 3),
                           ShownDecimal(r.QualityPsnr, 1));
}

QString CellToolTip(const TFileRow& r, int column) {
    switch (column) {
    case colStatus:
    case colFileName:
    case colFullFileName:
        // A status with a note, or a long name, is read in full where the cell cuts it.
        return CellText(r, column);
    case colQuality:
        // A copied row gets no tooltip, because its cell already shows the whole text.
        return r.QualityCopied ? QString() : RowQualityText(r);
    default:
        return QString();
    }
}

// An empty list gives empty texts everywhere; otherwise the number column shows the row count and
// the checkbox column the number of checked rows.
std::array<QString, ColumnCount> CalcFooter(const TFileList& list) {
    std::array<QString, ColumnCount> footer;
    if (list.RowCount() == 0) return footer;
    footer[colNo] = InsertNumSep(list.RowCount(), u' ');
    footer[colActive] = InsertNumSep(list.GetNgCheckedCount(), u' ');
    double size = 0, duration = 0, videoStream = 0, audioStream = 0;
    // Only positive values count toward an average, so files with unknown rates do not pull it
    // down; bit rates of 4000, 0 and 6000 average to 5000.00 over two files.
    struct TAverage {
        double Sum = 0;
        int Count = 0;
        void Add(double v) {
            if (v > 0) {
                Sum += v;
                ++Count;
            }
        }
    } videoBitrate, fps, bpp, audioBitrate;
    for (const TFileRow& r : list.Rows) {
        // Sums and averages cover only checked rows, so the footer shows what will be converted.
        if (!r.Active) continue;
        size += r.Size;
        duration += r.Duration;
        videoBitrate.Add(r.VideoBitrate);
        fps.Add(r.VideoFPS);
        bpp.Add(r.VideoBpp);
        audioBitrate.Add(r.AudioBitrate);
        if (r.AudioStreamSize > 0) audioStream += r.AudioStreamSize;
        videoStream += r.VideoStreamSize;
    }
    if (size > 0) footer[colSize] = Size(size);
    if (videoStream > 0) footer[colVideoStreamSize] = Size(videoStream);
    if (audioStream > 0) footer[colAudioStreamSize] = Size(audioStream);
    if (duration > 0) footer[colDuration] = Clock(duration);
    const QString avg = AppStrings().Main.AverageShort + QStringLiteral("  ");
    // An average is shown only when its sum is positive, which also guarantees Count is at least 1
    // before dividing.
    const auto average = [&](const TAverage& a, int decimals) {
        return a.Sum > 0 ? avg + FormatFixed(a.Sum / a.Count, decimals) : QString();
    };
    footer[colVideoBitrate] = average(videoBitrate, 2);
    footer[colVideoFPS] = average(fps, 2);
    footer[colAudioBitrate] = average(audioBitrate, 2);
    footer[colVideoBpp] = average(bpp, 3);
    return footer;
}
