#pragma once

// Which encoders and filters the configured ffmpeg has, read once per ffmpeg path
// from "ffmpeg -hide_banner -encoders" (and "-filters") and kept for the run.

#include <QSet>
#include <QString>

// Encoder names of an "-encoders" listing (" V....D libx264   libx264 H.264 ...").
QSet<QString> ParseEncoderList(const QString& output);

// The encoders of that ffmpeg; null when the list cannot be read (then every
// encoder name is used as the settings give it). Safe from any thread.
const QSet<QString>* GetFFmpegEncoders(const QString& ffmpegPath);

// Filter names of a "-filters" listing (" TS. ssim   VV->V   Calculate ...").
QSet<QString> ParseFilterList(const QString& output);
// Whether that ffmpeg has the filter; false when the list cannot be read.
bool FFmpegHasFilter(const QString& ffmpegPath, const QString& filter);
