#pragma once

// ffmpeg's description of a file made inside the process by Debian's libavformat:
// the text av_dump_format writes (the same text "ffmpeg -i" prints, read by the
// same parser) and the file's chapters, without starting a program. Safe on
// several threads at once; no format context is shared. The library is loaded at
// the first probe; where it is missing, nothing opens and the tools serve.

#include "media/media_info.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <map>

struct TLibavProbe {
    bool Opened = false; // false: the library could not open the file
    QStringList Banner;  // the lines "ffmpeg -i FILE" prints about its input
};

// Reads the file; with chapters given, its chapters are added to that record
// as ReadChaptersWithFFprobe would add them.
TLibavProbe ProbeWithLibav(const QString& fileName, TVideoFileInfo* chapters = nullptr);

// The length in milliseconds of the longest video or audio stream of the file
// (cover pictures, subtitle and data streams do not count): what a player plays,
// where the container's own figure may come from a chapter track. -1 when the
// library cannot open the file or gives no stream a length.
std::int64_t MediaStreamsLengthMs(const QString& fileName);

// The length in milliseconds of each audio stream, in the file's order; -1 for a
// stream without one. Empty when the library cannot open the file.
QList<std::int64_t> AudioStreamLengthsMs(const QString& fileName);

// Where the video and audio packets of the file end, in milliseconds from its
// start: for a file cut short, how far it really goes. Reads every packet, so
// meant for a file already known to be short. -1 when it cannot be read.
std::int64_t MediaDataEndMs(const QString& fileName);

// The bit rate in kbit/s of each of the given audio streams (by ffmpeg's stream
// index), from the sizes of its packets over the first spanMs of it: for tracks
// whose container states none; the file is read no further than spanMs and half a
// minute, even for a track that ends early. A stream missing from the answer could
// not be measured.
std::map<int, int> MeasuredAudioBitratesKbps(const QString& fileName, const QList<int>& streams,
                                             std::int64_t spanMs);

// What keeps a text subtitle stream out of an MP4.
enum class TSubtitleFault { NotUtf8, CueTooLong };

// Reads the cues of the given text subtitle streams (by ffmpeg's stream index)
// and names, per stream, the first thing ffmpeg would fail on: text that is not
// UTF-8, or a cue longer than an MP4 text sample holds. Reads the whole file;
// meant for a file whose conversion already failed.
std::map<int, TSubtitleFault> TextSubtitleFaults(const QString& fileName,
                                                 const QList<int>& streams);

// The library's version line, "libavformat 59.27.100"; empty without the library.
QString LibavformatVersion();
