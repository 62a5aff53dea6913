#pragma once

// The log of failed conversions of one batch: one entry per failure with
// ffmpeg's (noise-filtered) output, kept in memory as lines.

#include <QString>
#include <QStringList>

#include <cstdint>

class TErrorLog {
  public:
    // Appends "Error # N", ten hyphens, the date and time, the text's lines and a
    // line of 69 hyphens; the first two lines only when number is above 0.
    void AddErrorEntry(const QString& text, int number);
    // Start of a batch: no entries, count 0.
    void ClearErrorLog();
    // The log window's "Clear log": the count goes on.
    void ClearLines() { lines.clear(); }

    const QStringList& Lines() const { return lines; }
    QString Text() const;
    bool IsEmpty() const { return lines.isEmpty(); }

    int ErrorCount = 0;

  private:
    QStringList lines;
};

// The entry text of a failed run: "File no 3 "in.mkv" is probably damaged!",
// "ExitCode: 1" and the output lines.
QString FailureText(int rowNumber, const QString& input, std::uint32_t exitCode,
                    const QStringList& output);
// The same for a failure that is not the input's: "File no 3 "in.mkv": " and the reason.
QString FailureText(int rowNumber, const QString& input, const QString& reason,
                    std::uint32_t exitCode, const QStringList& output);
// The same for a row that failed before ffmpeg ran: "ExitCode: not run".
QString NotRunText(int rowNumber, const QString& input, const QString& reason);
