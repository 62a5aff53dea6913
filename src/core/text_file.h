#pragma once

// Reading and writing whole text files in the encodings the program's files use:
// the system's 8-bit codec without a byte-order mark, UTF-8 or UTF-16 with one.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TTextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

// Decodes by the byte-order mark; without one, as the system's 8-bit codec.
QString DecodeText(const QByteArray& bytes, TTextEncoding* detected = nullptr);
// Encodes with the byte-order mark of the encoding, where it has one.
QByteArray EncodeText(const QString& text, TTextEncoding encoding);

// The lines of a text, whatever its line ends; a final line end adds no empty line.
QStringList SplitTextLines(const QString& text);
// Each line followed by CR LF.
QString JoinLinesCrLf(const QStringList& lines);

// The largest settings, profile, list or language file read; a larger one is
// refused rather than read into memory whole.
constexpr qint64 MaxTextFileSize = 16 * 1024 * 1024;

// False, with the reason in error, when the file cannot be read, is not a regular
// file (a pipe would block the read) or is larger than MaxTextFileSize.
bool ReadTextFile(const QString& fileName, QString& text, TTextEncoding* detected = nullptr,
                  QString* error = nullptr);
// Why ReadTextFile would refuse a file that exists, found without reading it;
// empty when it would read it or when there is no file at that name.
QString UnreadableReason(const QString& fileName);

// Writes through a temporary file in the same folder that replaces the old file
// only once it is complete; on failure the old file is left untouched. A file the
// user named may be a symbolic link, whose target is then written; a file the
// program names itself (a report beside an output) replaces a link at that name
// and never writes through it. The error names the file and says why.
enum class TLinks { Follow, Replace };
bool WriteFileAtomic(const QString& fileName, const QByteArray& data, QString* error = nullptr,
                     TLinks links = TLinks::Follow);

// Writes the text as lines ended by CR LF, with the encoding's byte-order mark.
bool SaveTextToFile(const QString& fileName, const QString& text, TTextEncoding encoding);
