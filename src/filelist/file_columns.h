#pragma once

// The 39 columns of the file list: captions, kinds, default visibility and
// widths, the text each cell is drawn with, typed sorting and the footer.

#include "filelist/file_list.h"

#include <QString>
#include <QVariant>

#include <array>

enum TFileColumn : int {
    colNo,
    colActive,
    colIcon,
    colFullFileName,
    colFileName,
    colDirectory,
    colSize,
    colDuration,
    colVideo,
    colVideoCodec,
    colVideoCodecID,
    colVideoProfile,
    colVideoBitrate,
    colVideoWidth,
    colVideoHeight,
    colVideoResolution,
    colVideoDisplayAspect,
    colVideoFPS,
    colVideoBpp,
    colVideoScanType,
    colVideoStreamSize,
    colAudio,
    colAudioCodec,
    colAudioCodecID,
    colAudioProfile,
    colAudioBitrate,
    colAudioChannels,
    colAudioSampling,
    colAudioStreamSize,
    colMenu,
    colChapterCount,
    colChapterNo,
    colChapterTitle,
    colChapterStart,
    colChapterEnd,
    colStatus,
    colFileType,
    colStatusInt,
    colQuality,
    ColumnCount
};

enum class TColumnKind { Integer, Number, Text, Check, Image };

struct TColumnInfo {
    const char* Name; // "FileName": the settings keys are "col" + Name + "_Width" ...
    TColumnKind Kind;
    bool Shown; // at first start
    int Width;  // default width, 0 for the grid's default
    bool LeftAligned;
    bool Hideable; // has a visibility command
};

const std::array<TColumnInfo, ColumnCount>& FileColumns();

// The header caption and the caption of the column's visibility command.
QString ColumnCaption(int column);
QString ColumnMenuCaption(int column);
// The caption of the column's show/hide command: the column's own, but without
// units ("Video bitrate", "Sampling") and "File name" for the name column.
QString ColumnVisibilityCaption(int column);

// The raw value of a cell (for sorting) and the text it is drawn with.
QVariant CellValue(const TFileRow& row, int column);
QString CellText(const TFileRow& row, int column);
// What the cell's tooltip adds, or empty: the full text where a cell cuts it, the
// PSNR behind a quality score.
QString CellToolTip(const TFileRow& row, int column);
// The row's last quality score in full ("SSIM 0.987, PSNR 41.2 dB", "copied"), or empty.
QString RowQualityText(const TFileRow& row);
// Typed order of two rows by a column.
bool CellLess(const TFileRow& a, const TFileRow& b, int column);

// The footer texts, one per column (empty where the column has none).
std::array<QString, ColumnCount> CalcFooter(const TFileList& list);
