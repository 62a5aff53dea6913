#pragma once

// The job as a POSIX shell script: one ffmpeg call (two for two passes) per file
// with exactly the arguments a conversion would use, each quoted for sh so that
// no file name can run a command.

#include "core/result.h"

#include <QString>
#include <QStringList>

// 'text' with every ' written as '\''.
QString ShellQuote(const QString& text);

class TScriptWriter {
  public:
    explicit TScriptWriter(const QString& ffmpegPath);
    // One block per file: a comment with its number and one line per argument line.
    void AddFile(int fileNo, const QStringList& paramLines);
    // A file left out of the script, with the reason as a comment.
    void AddNote(int fileNo, const QString& text);
    QString Text() const;
    // Writes the script with the run bit set.
    TResult<> Save(const QString& fileName) const;

  private:
    QStringList lines;
};
