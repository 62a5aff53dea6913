/*
 * Reads and writes list files, which hold one path per line. ReadFileList loads the text, and
 * FileListNames turns each non-blank line into an absolute path. LoadFileList passes those paths
 * to TFileList::AddToList as checked rows and counts the ones it accepts. SaveFileList writes the
 * path of every row, joined with CRLF and ANSI-encoded, through WriteFileAtomic. A failure to read
 * or write becomes a TSystemError carrying the message of the text-file helper.
 */
#include "filelist/list_file.h"

#include "core/format_utils.h"
#include "core/text_file.h"
#include "platform/system_error.h"
#include "platform/system_helpers.h"

#include <QDir>
#include <QFileInfo>

// Only an unreadable file throws. A file that is read but holds nothing gives an empty list.
QStringList ReadFileList(const QString& lstFile) {
    QString text;
    QString error;
    if (!ReadTextFile(lstFile, text, nullptr, &error)) throw TSystemError(error);
    return FileListNames(text);
}

// Each line is split at its last slash, and only the folder part goes through NormalizeDirName.
// Leading and trailing spaces of a non-blank line stay in the name, because only the blank test
// trims. For "x/y/b.mkv" the slash is at 3, so the name is NormalizeDirName("x/y") + "/" +
// "b.mkv". For "a.mkv" there is no slash (-1), so the name is "a.mkv", made absolute below.
QStringList FileListNames(const QString& text) {
    QStringList names;
    for (const QString& line : SplitTextLines(text)) {
        // Blank lines separate groups of names; they name nothing.
        if (line.trimmed().isEmpty()) continue;
        const qsizetype slash = line.lastIndexOf(u'/');
        QString dir = slash >= 0 ? NormalizeDirName(line.left(slash)) : QString();
        // For "/a.mkv" the slash is at 0 and left(0) is empty text. Clearing the folder makes the
        // name "/" + "a.mkv" whatever NormalizeDirName returns for an empty string.
        if (slash == 0) dir.clear(); // a file in the root folder
        if (slash >= 0) dir += u'/';
        // With no slash, mid(-1 + 1) is mid(0), which is the whole line.
        const QString name = dir + line.mid(slash + 1);
        // A relative entry is the current folder's, never the program's.
        names << QDir::current().absoluteFilePath(name);
    }
    return names;
}

// Counts the names that QFileInfo::exists reports as absent. An empty list gives 0.
int CountMissingFiles(const QStringList& names) {
    int missing = 0;
    for (const QString& name : names)
        missing += QFileInfo::exists(name) ? 0 : 1;
    return missing;
}

// ReadFileList's TSystemError passes through to the caller. A name that AddToList refuses is not
// counted and raises no error: the type filter, a duplicate, or a path that is not a regular file.
// So a list that names one file twice adds it once.
int LoadFileList(const QString& lstFile, TFileList& list, const TAddOptions& options) {
    int added = 0;
    for (const QString& name : ReadFileList(lstFile))
        added += list.AddToList(name, true, options) ? 1 : 0;
    return added;
}

// A chapter row gives its file's path, so a file with 3 chapter rows is written 4 times. An empty
// list writes an empty text. The text is written through WriteFileAtomic, and a failure throws
// TSystemError with that call's message.
void SaveFileList(const QString& lstFile, const TFileList& list) {
    QStringList lines;
    for (int i = 0; i < list.RowCount(); ++i)
        lines << list.GetNgFullFileName(i);
    QString error;
    if (!WriteFileAtomic(lstFile, EncodeText(JoinLinesCrLf(lines), TTextEncoding::Ansi), &error))
        throw TSystemError(error);
}
