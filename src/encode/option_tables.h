#pragma once

// The entries of every list of the settings panel, in order, and the default
// settings. Language-dependent entries come from the string table, so the tables
// are built again after a language change.

#include "core/encoder_settings.h"

#include <QString>
#include <QStringList>

struct TEncoderOptionTables {
    QStringList VideoCodec, VideoBitrate, VideoFPS, VideoAspect, VideoThreads, VideoPreset;
    QStringList x264Profile, x265Profile, x264Level, x265Level, x264Tune, x265Tune;
    QStringList AudioCodec, AudioBitrate, AudioSampling, AudioChannels;
    QStringList Interlacing, ConvertColors, Rotate, Resolution;
    QStringList OutputExt, OutputExists, OutDirMode, AfterConversion;
    QStringList RateControl, VideoQuality, AV1Preset, QualityCheck, MinSSIMAction;
};

// The resolution entries after Auto and Custom: from resolutionTxt when that file
// exists, else the 90 built-in ones.
QStringList ResolutionEntries(const QString& resolutionTxt);
// The shown text of one resolution line ("[scaleH=720]" gives "| Scale to height: 720").
QString ResolutionEntryText(const QString& line);

TEncoderOptionTables PrepareOptionTables(const QString& resolutionTxt);

// "16:9", "4/3" or a number: an aspect ffmpeg reads. Any other text stands for
// Auto, in whatever language it was written.
bool IsAspectText(const QString& text);

// Tables built again for a new language keep the numbers a profile added to the
// number lists (they stand after Auto, in their order).
void KeepAddedEntries(const TEncoderOptionTables& old, TEncoderOptionTables& fresh);

// The defaults that "Default encoder settings" restores; output settings are kept.
void SetDefaultParams(TEncoderSettings& settings);
