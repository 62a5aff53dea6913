#pragma once

// The quick analysis of a media file through the MediaInfo library, and the empty
// state of the media record.

#include "media/media_info.h"

#include <QString>

void ClearVideoFileInfo(TVideoFileInfo& info);

// Fills the record from MediaInfo without clearing it first, so that it can run
// over values read from ffmpeg. Leaves the record as it was when the library or
// the file is missing, the file is empty or cannot be opened. Safe to call from
// several threads at once: every call has its own MediaInfo object.
void AnalyseWithMediaInfo(const QString& fileName, const QString& libraryPath,
                          TVideoFileInfo& info);

// The library's own version line, "MediaInfoLib - v23.04"; empty without the library.
QString MediaInfoLibraryVersion(const QString& libraryPath);
