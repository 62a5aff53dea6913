#pragma once

// What ffprobe says about one file: the container, every stream with its
// disposition and tags, and every chapter, read from its INI output as ordered
// key/value lists, and shown as indented text.

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

class TIniFile;

using TKeyValueList = QList<QPair<QString, QString>>;

// Decodes ffprobe's escapes of one value; "\\n" and "\\r" become line breaks and
// "\\\\" a backslash.
QString UnescapeFFprobeText(const QString& text);
// The pairs of one section of ffprobe's INI text in file order, unescaped, empty
// keys left out.
TKeyValueList ReadIniPairs(const TIniFile& ini, const QString& section);

class TFFFormat {
  public:
    void ParseIniString(const QString& iniText);
    QString AsText(const QString& sep) const;
    void ClearAll();
    const TKeyValueList& FormatInfo() const { return FFormatInfo; }
    const TKeyValueList& FormatTags() const { return FFormatTags; }

  private:
    TKeyValueList FFormatInfo, FFormatTags;
};

class TFFStream {
  public:
    QString AsText(const QString& sep) const;
    TKeyValueList StreamInfo, StreamDisposition, StreamTags;
};

class TFFStreams {
  public:
    // Appends the streams of the text to those already held.
    void ParseIniString(const QString& iniText);
    QString AsText(const QString& sep) const;
    void ClearAll() { FItems.clear(); }
    const std::vector<TFFStream>& Items() const { return FItems; }

  private:
    std::vector<TFFStream> FItems;
};

class TFFChapter {
  public:
    QString AsText(const QString& sep) const;
    TKeyValueList ChapterInfo, ChapterTags;
};

class TFFChapters {
  public:
    void ParseIniString(const QString& iniText);
    QString AsText(const QString& sep) const;
    void ClearAll() { FItems.clear(); }
    const std::vector<TFFChapter>& Items() const { return FItems; }

  private:
    std::vector<TFFChapter> FItems;
};

class TFFProbe {
  public:
    TFFProbe();

    // Runs ffprobe once for every enabled section. False when ffprobe is missing or
    // the file is not a regular file.
    bool ReadFile(const QString& ffprobeExe, const QString& fileName);
    QString AsText(const QString& sep) const;
    void ClearAll();

    bool ReadFormatInfo = true;
    bool ReadStreamsInfo = true;
    bool ReadChapters = true;
    // Ends ffprobe when it stops working (no output, no reading, no processor
    // time) for StallLimitMs; files with many streams may take it long otherwise.
    static constexpr int StallLimitMs = 1500;
    bool ForceTerminate_ReadFormat = false;
    bool ForceTerminate_ReadStreams = false;
    bool ForceTerminate_ReadChapters = false;

    const TFFStreams& Streams() const { return FStreams; }
    const TFFFormat& Format() const { return FFormat; }
    const TFFChapters& Chapters() const { return FChapters; }
    const QString& FileName() const { return FFileName; }

  private:
    TFFStreams FStreams;
    TFFFormat FFormat;
    TFFChapters FChapters;
    QString FFileName;
};

// Ends the ffprobe runs that are going on now for the last reads. Any thread.
void TerminateFFprobeProcesses();
