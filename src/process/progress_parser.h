#pragma once

// Reads ffmpeg's progress reports ("frame= 1234 fps= 45 q=28.0 size= 10240kB
// time=00:00:51.40 bitrate=1632.1kbits/s speed=1.87x") from the output lines of
// a run, and removes the noise lines ffmpeg writes around them.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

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

// The same reading, one output line at a time, so that a run costs time in
// proportion to its output. Every line is read once, when it arrives; a line that
// replaces the last entry (ffmpeg rewrites its report line with CR) replaces what
// that entry gave. As in ParseProgress, the uppermost line that gives a value wins.
class TProgressParser {
  public:
    void Clear() { *this = TProgressParser(); }
    void Feed(const QString& line, bool replacesLast);
    TProgressSnapshot Snapshot(const TProgressContext& context) const;

    struct TLineValues {
        std::optional<int> FrameCount;
        std::optional<QString> FpsText, SpeedText, BitrateText, SizeText, TimeText;
        std::optional<std::int64_t> MediaTime;
        bool MultipleFrames = false;
    };

  private:
    TLineValues settled; // every entry above the last, merged uppermost first
    int settledMultipleFrames = 0;
    TLineValues last;
    bool hasLast = false;
};

// The output as the window shows it, kept line by line: ffmpeg's lines without
// their noise, with the raw lines beside them.
class TOutputFollower {
  public:
    // replacesLast: the line took the place of the last raw entry.
    void Feed(const QString& line, bool replacesLast);
    void Clear() { *this = TOutputFollower(); }
    const QStringList& Shown() const { return shown; }
    const TProgressParser& Parser() const { return parser; }

  private:
    QStringList shown;
    bool lastShown = false; // the last raw entry is the last shown line
    TProgressParser parser;
};

// Drops blank lines and the version banner, configuration and known warnings.
void RemoveOutputNoise(QStringList& lines);
bool IsOutputNoise(const QString& line);
// The same for the error log, which keeps the lines that say why an input failed
// ("Invalid data found when processing input", "Header missing").
void RemoveOutputNoiseForLog(QStringList& lines);

// ffmpeg's closing statistics are in the output.
bool HasClosingStatistics(const QStringList& lines);
