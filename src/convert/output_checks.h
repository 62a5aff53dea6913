#pragma once

// The checks of an output after ffmpeg wrote it, before it gets its name: its
// length and streams, and when asked, a decode of the whole of it and a
// comparison with its source (SSIM and PSNR). The decode and the comparison run
// in ffmpeg processes of their own, through the runner the engine hands in, so
// that they stop on an abort and on a stall as a conversion does.

#include "convert/output_file.h"
#include "core/encoder_settings.h"
#include "encode/encoding_params.h"
#include "media/media_info.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct TQualityScore {
    bool Measured = false;
    bool Copied = false; // the video was copied: nothing to score
    double Ssim = -1;    // all planes, 0 to 1
    double Psnr = -1;    // the average over the planes, in dB
    int Frames = 0;
    double Vmaf = -1; // 0 to 100, where the ffmpeg build has libvmaf
};

// "SSIM 0.987, PSNR 41.2 dB" (", VMAF 93.4" where measured), "copied", or empty when not measured.
QString QualityText(const TQualityScore& score);

// A span of the source, in milliseconds from its start.
struct TCheckSpan {
    std::int64_t StartMs = 0;
    std::int64_t DurationMs = 0;
};

// Where a sampled check looks: three spans of two seconds at a sixth, a half and
// five sixths of the span, so that the start, the middle and the end each count
// and the cost stays a small share of the conversion's; a span under ten seconds
// is taken whole. The whole check takes the span as it is.
QList<TCheckSpan> QualitySamples(const TCheckSpan& span, bool sampled);

// The arguments that compare sample (offset from the output's start) of the
// output with the same stretch of the source (which the output begins at
// sourceStartMs of), the source through the row's own filters (filterChain, may
// be empty) and scaled to the output's size, both in one pixel format. vmaf adds
// libvmaf's score to SSIM and PSNR.
QString QualityParams(const QString& source, const QString& output, std::int64_t sourceStartMs,
                      const TCheckSpan& sample, const QString& filterChain, int width, int height,
                      bool vmaf = false);
// The score of one comparison run, from ffmpeg's lines of the ssim, psnr and libvmaf filters.
TQualityScore ParseQualityLines(const QStringList& lines);

// The arguments that decode the output's video and audio and write nothing.
QString DecodeParams(const QString& output);
struct TDecodeReport {
    int Errors = 0;
    std::int64_t FirstAtMs = -1; // about where the first came, from the progress before it
};
TDecodeReport ParseDecodeLines(const QStringList& lines);

// Decoder complaints about the source among a conversion's lines.
int SourceDecodeErrors(const QStringList& ffmpegOutput);

// What the checks need to know about the row.
struct TCheckRequest {
    QString FFmpeg;
    QString Source, Output; // the output under its temporary name
    std::int64_t OutputSize = 0;
    TVideoFileInfo SourceInfo;
    TEncodingParams Params;
    const TEncoderSettings* Settings = nullptr;
    QStringList EncoderOutput;
};

struct TCheckVerdict {
    QString Problem; // the row fails with this status; empty when sound
    bool KeepOutput =
        false;    // the output stays under its name all the same (a quality below the threshold)
    QString Note; // what the row's status adds on success
    TQualityScore Score;
    double DurationMs = 0; // what the output plays
};

// Runs a check's ffmpeg with these arguments, its lines into lines; its exit code.
using TCheckRunner = std::function<std::uint32_t(const QString& params, QStringList* lines)>;

TCheckVerdict CheckConvertedOutput(const TCheckRequest& request, const TCheckRunner& run);

// A quality target: the samples of the span are encoded at a few values of the
// encoder's quality scale and compared with the source, and the largest value
// (the smallest file) whose SSIM reaches the target wins: the coarsest value
// within 8 of the encoder's default for the source's size first, then a
// bisection below it, so one step for an easy picture and about five at most.
struct TTargetRequest {
    QString Source;
    QString WorkDir;                // where the sample files go for a moment
    std::int64_t SourceStartMs = 0; // where the output begins in the source
    TCheckSpan Span;                // from the output's start
    QString FilterChain;            // the row's filters, for the comparison's source side
    int Entry = 0;                  // the video codec entry
    int DefaultQuality = 0;
    double Target = 0.97;
    // The row's video arguments at a quality: codec, quality, filters and map.
    std::function<QString(int quality)> VideoParams;
    // Scores already measured in this batch, by "source|start|length|quality".
    std::function<double(const QString& key)> Known;
    std::function<void(const QString& key, double ssim)> Remember;
};
struct TTargetResult {
    int Quality = -1; // -1 when nothing could be measured
    double Ssim = -1;
};
TTargetResult SearchQuality(const TTargetRequest& request, const TCheckRunner& run);
