#pragma once

// The ffmpeg command(s) a conversion of one row would run, as shown to the user:
// with the row's file, or "<input_file>" without a row, and a sample output name.

#include "encode/command_builder.h"

// row is null when no row is selected; then info is ignored.
QString CommandLineText(const TEncoderSettings& settings, const TEncoderOptionTables& tables,
                        const TMainModuleStrings& texts, const struct TConversionRow* row,
                        const TVideoFileInfo& info, const QString& ffmpegExe);
