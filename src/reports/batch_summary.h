#pragma once

// What a batch did, file by file: sizes, lengths, time taken, speed, and whether
// each stream was copied or encoded. As a text table for the terminal, as CSV, and
// as figures for the summary window.

#include "core/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// One row that ran ffmpeg.
struct TRowSummary {
    int Row = 0; // in the list
    QString Input;
    QString Output;
    bool Converted = false; // an output was written and checked
    QString Status;
    std::int64_t InputSize = 0;
    std::int64_t OutputSize = 0;
    int DurationMs = 0; // the output's length
    std::int64_t ElapsedMs = 0;
    std::int64_t StartedMs = 0; // when its ffmpeg started, from the batch's start
    QString Video, Audio;       // "copy", the encoder, or empty when the stream was not written
    bool NoVideo = false, NoAudio = false; // the source has no such stream
    int ChapterNo = 0;                     // a chapter row's chapter, from 1
    QString ChapterTitle = {};
    bool Aborted = false;        // stopped by the user or a signal, not failed
    double Ssim = -1, Psnr = -1; // the quality check's score; -1 when not measured
    bool QualityCopied = false;  // the video was copied: nothing to score
};

// How the summary names a row: its file, and its chapter when it is one.
QString SummaryRowName(const TRowSummary& r);

// The input over every row; output sizes and lengths over the converted rows only,
// as the share is: a failed row has no output to weigh. The time is the batch's:
// from the first start to the last end, however many files ran side by side.
struct TSummaryTotals {
    int Files = 0;
    int Converted = 0;
    int Failed = 0; // neither converted nor stopped by the user
    std::int64_t InputSize = 0;
    std::int64_t ConvertedInputSize = 0;
    std::int64_t OutputSize = 0;
    std::int64_t DurationMs = 0;
    std::int64_t ElapsedMs = 0;
};

TSummaryTotals SummaryTotals(const std::vector<TRowSummary>& rows);
// The output's size as a percentage of the input's; negative when unknown.
double OutputSharePercent(std::int64_t inputSize, std::int64_t outputSize);
// The output's length over the time taken: 4.0 is four times real time; 0 when unknown.
double SpeedFactor(std::int64_t durationMs, std::int64_t elapsedMs);
// "copied", "encoded (libx264)" or "none", in the current language.
QString StreamActionText(const QString& codec);
// "video copied, audio encoded (aac)": what a row did, in English, for its HTML page;
// an empty codec (a stream not written) is left out.
QString ConversionText(const QString& videoCodec, const QString& audioCodec);

// Some row was scored (or copied): the table has a quality column after the speed.
bool SummaryHasQuality(const std::vector<TRowSummary>& rows);
// "0.987", "copied", or "-" when not measured.
QString SummaryQualityText(const TRowSummary& row);
// The cells of one row (or of the totals, with an empty file name) as shown.
QStringList SummaryCells(const TRowSummary& row, bool quality = false);
QStringList SummaryTotalCells(const TSummaryTotals& totals, bool quality = false);
QStringList SummaryHeadings(bool quality = false);

// A table with aligned columns and a totals line, for the terminal.
QString SummaryTable(const std::vector<TRowSummary>& rows);
// Plain figures (bytes, seconds) with a header line and a totals line.
QString SummaryCsv(const std::vector<TRowSummary>& rows);
TResult<> SaveSummaryCsv(const QString& fileName, const std::vector<TRowSummary>& rows);
// The rows of a CSV that SummaryCsv wrote (the stream columns as far as the CSV
// tells them; chapter titles are not in it); nothing when the text is not one.
std::optional<std::vector<TRowSummary>> ParseSummaryCsv(const QString& text);
