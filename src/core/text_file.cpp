/*
 * Converts between bytes and text by byte-order mark, splits and joins lines, and reads and writes
 * whole files. EncodeText writes the same marks that DecodeText tests for, so a file saved by
 * SaveTextToFile reads back with the same encoding reported. Reading goes through OpenTextFile,
 * which refuses a missing, non-regular or oversized file before any byte is read; UnreadableReason
 * runs the same checks without reading. Writing goes through WriteFileAtomic, either by QSaveFile
 * or, to replace a symbolic link, by a temporary file renamed over the link.
 */
#include "core/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The first bytes are tested for the UTF-8 mark, then the two UTF-16 marks; text with none of them
// is Ansi. skip drops the mark so it never shows up as a character of the text.
QString DecodeText(const QByteArray& bytes, TTextEncoding* detected) {
    TTextEncoding encoding = TTextEncoding::Ansi;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TTextEncoding::Utf8Bom;
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = TTextEncoding::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = TTextEncoding::Utf16BE;
        skip = 2;
    }
    // Set before decoding, so an empty array, which matches no mark, still reports Ansi.
    if (detected) *detected = encoding;
    const QByteArray body = bytes.mid(skip);
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return QString::fromUtf8(body);
    case TTextEncoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE).decode(body);
    case TTextEncoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE).decode(body);
    case TTextEncoding::Ansi:
        break;
    }
    // Ansi falls out of the switch and is decoded with the system's 8-bit codec.
    return QString::fromLocal8Bit(body);
}

QByteArray EncodeText(const QString& text, TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE") +
               QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
    case TTextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF") +
               QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(text));
    case TTextEncoding::Ansi:
        break;
    }
    return text.toLocal8Bit();
}

// "\r\n" comes first in the alternation, so a CR LF pair counts as one line end. Example:
// "a\r\nb\n" splits into "a", "b", "" and the final empty entry is dropped, while "a\n\nb" keeps
// its middle empty line; an empty text gives an empty list.
QStringList SplitTextLines(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The last line gets CR LF too, and an empty list gives an empty string.
QString JoinLinesCrLf(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

namespace {

// Opens the file for ReadTextFile; empty file name and the reason on failure.
QString OpenTextFile(const QString& fileName, QFile& file) {
    const QFileInfo info(fileName);
    if (!info.exists()) return QStringLiteral("No such file or directory");
    // Checked before opening: a pipe or device would block readAll.
    if (!info.isFile()) return QStringLiteral("Not a regular file");
    // Checked before open so a large file is never read; MaxTextFileSize >> 20 gives megabytes, 16
    // for the present limit.
    if (info.size() > MaxTextFileSize)
        return QStringLiteral("Larger than %1 MB; not read").arg(MaxTextFileSize >> 20);
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    return QString();
}

} // namespace

bool ReadTextFile(const QString& fileName, QString& text, TTextEncoding* detected, QString* error) {
    QFile file;
    // On failure text is left as it was and error gets the quoted file name, a colon and the
    // reason.
    if (const QString reason = OpenTextFile(fileName, file); !reason.isEmpty()) {
        if (error) *error = QStringLiteral("\"") + fileName + QStringLiteral("\": ") + reason;
        return false;
    }
    text = DecodeText(file.readAll(), detected);
    return true;
}

QString UnreadableReason(const QString& fileName) {
    // A dangling symbolic link fails QFileInfo::exists but is still a link, so it reaches
    // OpenTextFile and reports "No such file or directory"; only a name with nothing at all there
    // gives an empty result.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) return QString();
    QFile file;
    return OpenTextFile(fileName, file);
}

bool WriteFileAtomic(const QString& fileName, const QByteArray& data, QString* error,
                     TLinks links) {
    const auto fail = [&](const QString& reason) {
        if (error) *error = QStringLiteral("\"") + fileName + QStringLiteral("\": ") + reason;
        return false;
    };
    // A name that is no link, or Follow, takes the QSaveFile path below.
    if (links == TLinks::Replace && QFileInfo(fileName).isSymLink()) {
        // Written beside the link and renamed over it: the link goes, its target stays.
        const QFileInfo info(fileName);
        // The hidden temporary name lies in the link's own folder, so the rename stays on one file
        // system; QTemporaryFile fills in the XXXXXX.
        QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                            QStringLiteral(".XXXXXX"));
        // Permissions are set because QTemporaryFile creates the file for its owner alone, and the
        // renamed file keeps them.
        const bool written = temp.open() && temp.write(data) == data.size() && temp.flush() &&
                             temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (written && ::rename(QFile::encodeName(temp.fileName()).constData(),
                                QFile::encodeName(fileName).constData()) == 0) {
            // The file now lives under the link's name, so the destructor must not try to remove
            // it.
            temp.setAutoRemove(false);
            return true;
        }
        // errno belongs to the failed rename when the data was written, otherwise the temporary
        // file's own error is told; the temporary file is removed by its destructor.
        return fail(written ? QString::fromLocal8Bit(std::strerror(errno)) : temp.errorString());
    }
    QSaveFile file(fileName);
    // commit replaces the old file only when every step succeeded; the reason is read before
    // cancelWriting discards the partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    return true;
}

bool SaveTextToFile(const QString& fileName, const QString& text, TTextEncoding encoding) {
    // Any mix of line ends becomes CR LF and a final line end is added; the default Follow writes
    // a link's target.
    return WriteFileAtomic(fileName, EncodeText(JoinLinesCrLf(SplitTextLines(text)), encoding));
}
