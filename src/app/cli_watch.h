#pragma once

// corvane-cli --watch: converts every media file that appears in the folders,
// once, when it has settled, and keeps running until a signal stops it.

#include "convert/conversion_engine.h"
#include "core/command_line.h"

#include <QString>

#include <functional>

// One line for the journal or the terminal; error lines go to standard error.
using TWatchSay = std::function<void(const QString& line, bool error)>;

// Runs the event loop until a stop signal comes (then stops as a batch does on
// Abort, or lets it finish with --finish-on-stop; a second signal ends ffmpeg at
// once). The exit status: 0 after a clean stop, 2 when nothing can be watched or
// the state cannot be read.
int RunWatch(const TConversionJob& job, const TCommandLine& line, const QString& stateFile,
             const TWatchSay& say);
