#pragma once

// The tools information text: for ffmpeg, ffplay, ffprobe, the MediaInfo
// library and the FFmpeg libraries, each file's path, size, CRC-32, executable
// type and version, so a user can say exactly what is installed. It runs the
// tools for their versions: build it on a worker thread.

#include "core/app_types.h"

#include <QString>

// One file's block; empty when the file does not exist. Throws TSystemError
// when it exists but cannot be read.
QString FileInfoText(const QString& fileName, int labelWidth);
QString ToolsInfoText(TAppParams& params, int labelWidth);

// The first line of "PROGRAM -version": "ffmpeg version 5.1.6-0+deb12u1 Copyright ...".
QString ToolVersionLine(const QString& program);
// The libav*, libsw* and libpostproc lines of "ffmpeg -version", as it prints them.
QStringList FFmpegLibraryLines(const QString& ffmpeg);
