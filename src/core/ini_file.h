#pragma once

// The INI engine behind every INI file of the program (settings, profiles,
// language, version and list files). It keeps the file's lines as they are and
// changes only the lines of the keys written, so other keys, sections, comments
// and their order survive a save. Sections and keys match without regard to case.
// An index of the sections, built in one pass, keeps large files linear.

#include "core/text_file.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class TIniFile {
  public:
    TIniFile() = default;
    // Loads fileName when it exists; a missing file starts empty.
    explicit TIniFile(const QString& fileName);

    // False, with LastError, when the file cannot be read or is too large (see
    // ReadTextFile); the engine then starts empty.
    bool Load(const QString& fileName);
    void SetText(const QString& text);
    QString Text() const;

    // Writes the lines back atomically, in the file's own encoding (new files in
    // the system's 8-bit codec). False, with the old file untouched, on failure.
    bool UpdateFile();
    bool SaveToFile(const QString& fileName);
    QString LastError() const { return lastError; }

    const QString& FileName() const { return fileName; }
    TTextEncoding Encoding() const { return encoding; }
    void SetEncoding(TTextEncoding value) { encoding = value; }
    bool Modified() const { return modified; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Every section's name in file order; a name that stands twice is listed twice.
    QStringList ReadSections() const;
    // A key of the section at that place of ReadSections, for files whose
    // sections share a name.
    QString ReadStringAt(int sectionNo, const QString& key, const QString& def) const;
    QStringList ReadSection(const QString& section) const;       // keys in order
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);

    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

  private:
    struct TSpan {
        qsizetype header = -1; // line of "[section]"
        qsizetype end = 0;     // one past the section's last line
    };
    bool FindSection(const QString& section, TSpan& span) const;
    qsizetype FindKey(const TSpan& span, const QString& key, QString* value) const;
    // The index is built on first use and kept through in-place changes.
    void BuildIndex() const;
    void InsertLine(qsizetype at, const QString& line);
    void Changed() { indexed = false; }
    void KeepUndecodableLines();
    QByteArray Bytes() const; // the file as it is written

    QString fileName;
    QStringList lines;
    struct TSectionEntry {
        QString Name;
        TSpan Span;
    };
    mutable std::vector<TSectionEntry> sections; // in file order
    mutable QHash<QString, int> firstSection;    // lower-case name -> first entry
    mutable bool indexed = false;
    // Lines whose bytes are not text in the file's encoding (a Latin-1 path in a
    // UTF-8 file), by the text they were read as: written back as they were read.
    QHash<QString, QByteArray> rawLines;
    TTextEncoding encoding = TTextEncoding::Ansi;
    bool modified = false;
    QString lastError;
};
