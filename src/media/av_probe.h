#pragma once

// ffmpeg's description of a file made inside the process by Debian's libavformat:
// the text av_dump_format writes (the same text "ffmpeg -i" prints, read by the
// same parser) and the file's chapters, without starting a program. Safe on
// several threads at once; no format context is shared. The library is loaded at
// the first probe; where it is missing, nothing opens and the tools serve.

#include "core/types.h"

#include <QStringList>

struct TLibavProbe {
    bool Opened = false;  // false: the library could not open the file
    QStringList Banner;   // the lines "ffmpeg -i FILE" prints about its input
};

// Reads the file; with chapters given, its chapters are added to that record
// as ReadChaptersWithFFprobe would add them.
TLibavProbe ProbeWithLibav(const QString& fileName, TVideoFileInfo* chapters = nullptr);

// The library's version line, "libavformat 59.27.100"; empty without the library.
QString LibavformatVersion();
