#pragma once

// The plain-text information report of one file: general values, every video
// and audio stream, ffmpeg's stream lines, the MediaInfo report and ffprobe's.

#include "core/types.h"

#include <QString>

// ffprobeText is TFFProbe::AsText with two blanks, or empty.
QString GetInfoAsText(const TVideoFileInfo& info, const QString& ffprobeText);
