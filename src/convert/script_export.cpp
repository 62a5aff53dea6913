/*
 * Builds a POSIX shell script as a list of lines. The constructor writes the interpreter line and
 * a quoted ffmpeg variable, AddFile and AddNote each add one block per file, and Text joins the
 * lines and appends a closing pause, which Save then writes out.
 */
#include "convert/script_export.h"

#include "core/text_file.h"
#include "process/arg_split.h"

#include <QFile>

// Single quotes stop every expansion in sh, and a ' is written as close, escaped quote, reopen:
// it's becomes 'it'\''s'.
QString ShellQuote(const QString& text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

TScriptWriter::TScriptWriter(const QString& ffmpegPath) {
    lines << QStringLiteral("#!/bin/sh") << QStringLiteral("ffmpeg=") + ShellQuote(ffmpegPath);
}

void TScriptWriter::AddFile(int fileNo, const QStringList& paramLines) {
    lines << QString()
          << QStringLiteral(
                 "# ///////////////////////////////// file %1 /////////////////////////////////")
                 .arg(fileNo);
    for (const QString& params : paramLines) {
        // The same splitting the conversion uses, so the script passes the same arguments.
        QString line = QStringLiteral("\"$ffmpeg\"");
        for (const QString& arg : SplitArgs(params))
            line += u' ' + ShellQuote(arg);
        lines << line;
    }
}

void TScriptWriter::AddNote(int fileNo, const QString& text) {
    // A header block with no command lines, then each line of the reason, trimmed and made into a
    // comment, so a multi-line message cannot leave the comment.
    AddFile(fileNo, {});
    for (const QString& line : text.split(u'\n'))
        lines << QStringLiteral("# ") + line.trimmed();
}

QString TScriptWriter::Text() const {
    QStringList all = lines;
    // The pause only when a person runs it in a terminal, so a pipeline never waits.
    all << QString()
        << QStringLiteral(
               "if [ -t 0 ]; then printf '%s' 'Press Enter to continue . . . '; read -r _; fi");
    return all.join(u'\n') + u'\n';
}

TResult<> TScriptWriter::Save(const QString& fileName) const {
    if (QString error; !WriteFileAtomic(fileName, Text().toUtf8(), &error)) return Fail(error);
    // Run bits are added only after the atomic write has succeeded, on top of the permissions the
    // written file already has.
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFile::ExeOwner |
                                        QFile::ExeGroup | QFile::ExeOther);
    return {};
}
