#pragma once

// What happens to an output on disk: ffmpeg writes to a hidden temporary file in
// the output folder, the file is checked, and only then does it get its final
// name. A failed, killed or aborted run never leaves a file under a final name.

#include "core/result.h"
#include "encode/encoding_params.h"
#include "media/media_info.h"

#include <QList>
#include <QString>

#include <cstdint>

// Creates an empty, hidden, uniquely named file beside finalPath for ffmpeg to
// write to, ".NAME.corvane-HOST-PID-XXXXXXXX.part", and gives its name; the
// system's message when the folder refuses. The first call for a folder removes
// what runs killed on this machine left there.
TResult<QString> CreateTempOutput(const QString& finalPath);

// Removes the temporary files in folder whose process on this machine no longer
// exists and that belong to this user; gives how many. Never one of a live run.
int RemoveStaleTempOutputs(const QString& folder);

// Gives temp its final name. Without replace, an existing file is never
// replaced: that fails with the system's message.
TResult<> MoveIntoPlace(const QString& temp, const QString& finalPath, bool replace);

// What a sound output of a row holds.
struct TOutputExpectation {
    std::int64_t DurationMs = 0; // 0 when the length is not known
    bool Video = false;
    bool Audio = false;
    bool Range = false; // a time range or a chapter: a short span, held to a tighter tolerance
    // Per audio track of the output, its length, where the source gives its track's.
    QList<std::int64_t> AudioMs;
    int SubtitleStreams = 0;
};

// The length and streams the row should give: the time range or chapter, else
// the source's length less a start offset.
TOutputExpectation ExpectedOutput(const TEncodingParams& ep, const TVideoFileInfo& source);

// Fails, with the status that says what is wrong ("Output 00:00:18 of 00:01:00"),
// when the output is not usable. An output may be longer than expected (stream
// copies start at a key frame) and short by the larger of 2 s and 5 %; a time
// range or chapter by the larger of 0.5 s and 5 %.
// With the lengths of the output's audio tracks given, every track is held to its own.
TResult<> CheckOutput(const TVideoFileInfo& output, std::int64_t fileSize,
                      const TOutputExpectation& expected, const QList<std::int64_t>& audioMs = {});

// ffmpeg found the input shorter than its container says: a download or copy cut short.
bool InputEndedEarly(const QStringList& ffmpegOutput);

// ffmpeg was stopped by a signal from outside (a scheduler's cancel, Ctrl+C to the
// process group): an abort, whatever its exit code says.
bool StoppedBySignal(const QStringList& ffmpegOutput);

// The status of a row whose source is cut short: where its data ends and how long
// its container says it is.
QString SourceCutShortStatus(std::int64_t endsAtMs, std::int64_t lengthMs);

// A line of ffmpeg's that says the output side failed (disk full, no rights, a
// read-only file system); empty when there is none.
QString OutputSideError(const QStringList& ffmpegOutput, const QString& outputPath);

// What ffmpeg said about the subtitle streams it converted: the input streams it
// could not decode ("Error while decoding stream #0:3"; ffmpeg's stream index)
// and whether it could not encode one ("Subtitle encoding failed"), which names none.
struct TSubtitleTrouble {
    QList<int> Undecodable;
    bool EncodingFailed = false;
};
TSubtitleTrouble SubtitleTrouble(const QStringList& ffmpegOutput);
