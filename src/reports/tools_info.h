#pragma once

// The tools information text: for ffmpeg, ffplay, ffprobe, the MediaInfo
// library and the FFmpeg libraries beside ffmpeg, each file's path, size,
// CRC-32 and executable type, so a user can say exactly what is installed.

#include "core/types.h"

#include <QString>

// One file's block; empty when the file does not exist. Throws TSystemError
// when it exists but cannot be read.
QString FileInfoText(const QString& fileName, int labelWidth);
QString ToolsInfoText(TAppParams& params, int labelWidth);
