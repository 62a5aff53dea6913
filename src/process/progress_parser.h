#pragma once

// Reads ffmpeg's progress reports ("frame= 1234 fps= 45 q=28.0 size= 10240kB
// time=00:00:51.40 bitrate=1632.1kbits/s speed=1.87x") from the output lines of
// a run, and removes the noise lines ffmpeg writes around them.

#include <QString>
#include <QStringList>

#include <cstdint>

// What the conversion knows about the run the lines come from.
struct TProgressContext {
    std::int64_t DurationSec = 0; // length of the part being converted
    int CurrentFileNo = 0;
    int FileCount = 0;
    int PassNo = 1;
    bool bTwoPassStatus = false;
    bool bAudioOnlyStatus = false;
    std::uint32_t ExpectedFrames = 0; // frames of the input's first video stream
};

struct TProgressSnapshot {
    // False when the output holds a "Multiple frames in a packet" line: nothing is
    // to be updated then.
    bool Valid = true;
    int FrameCount = 0;
    QString FpsText, SpeedText, BitrateText, SizeText, TimeText;
    std::int64_t MediaTime = -1; // seconds
    int Percentage = 0;          // 0-100; 0 also when unknown
    QString StatusText;
    QString TimeLabel; // "00:00:51.40 / 00:01:30", empty without a time
};

TProgressSnapshot ParseProgress(const QStringList& lines, const TProgressContext& context);

// Drops blank lines and the version banner, configuration and known warnings.
void RemoveOutputNoise(QStringList& lines);

// ffmpeg's closing statistics are in the output.
bool HasClosingStatistics(const QStringList& lines);
