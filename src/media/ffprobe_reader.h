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

// Decodes ffprobe's escapes; "\\n" and "\\r" become line breaks.
QString UnescapeFFprobeText(const QString& text);
// The pairs of one section in file order, empty keys left out.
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

    // Runs ffprobe once per enabled query. False when the file or ffprobe is missing.
    bool ReadFile(const QString& ffprobeExe, const QString& fileName);
    QString AsText(const QString& sep) const;
    void ClearAll();

    bool ReadFormatInfo = true;
    bool ReadStreamsInfo = true;
    bool ReadChapters = true;
    // Ends a query that is still running after its wait (1000, 1500 and 1000 ms).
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
