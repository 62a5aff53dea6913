#pragma once

// The full analysis of a media file: ffmpeg's description of its input (the
// banner), completed and overridden by MediaInfo; and the chapter list. Both come
// from libavformat inside the process, and from "ffmpeg -i" and ffprobe for files
// it cannot open. They block; call them from worker threads. Several calls may run
// at once.

#include "media/media_info.h"

#include <QString>
#include <QStringList>

// Reads the duration line and the stream lines that "ffmpeg -i FILE" prints.
void ParseFFmpegBanner(const QStringList& lines, TVideoFileInfo& info);

TVideoFileInfo GetVideoFileInfo(const QString& fileName, const QString& ffmpegExe);
// Length and streams only, from ffmpeg's description of the file; not cached.
// Enough to check what a conversion wrote.
TVideoFileInfo GetBannerInfo(const QString& fileName, const QString& ffmpegExe);
// ffmpeg's description of the file: made by the library inside the process, or by
// "ffmpeg -i" for a file the library cannot open.
QStringList FFmpegBanner(const QString& fileName, const QString& ffmpegExe);

// Adds the chapters of "ffprobe -show_chapters -print_format ini" output as ffprobe wrote it.
void ParseFFprobeChapters(const QString& iniText, TVideoFileInfo& info);
// Extends the chapters of a cleared record; unchanged when the file or ffprobe is missing.
void ReadChaptersWithFFprobe(const QString& fileName, const QString& ffprobeExe,
                             TVideoFileInfo& info);
