/*
 * Turns watch records into single text lines and back, and keeps them both in memory and in an
 * append-only state file. Load replays the file line by line through Apply, so the last record for
 * a file identity wins. Record and RecordOutput go through Append, which updates memory first and
 * then appends one line. Settled and CutShort answer from the identity map, and MadeFrom answers
 * from a map of output paths that has its own mutex.
 */
#include "convert/watch_state.h"

#include "core/format_utils.h"
#include "lang/app_strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

TWatchedFile StatWatched(const QString& path) {
    struct stat st {};
    TWatchedFile f;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return f;
    f.Device = st.st_dev;
    f.Inode = st.st_ino;
    f.Size = st.st_size;
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. stat follows links, so a link is
    // judged by its target.
    f.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.Valid = true;
    return f;
}

bool IsBeingWritten(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // Hidden names count as in progress first. Then come names ending in a known download suffix,
    // in any letter case. Last come names with a file beside them that has the same name plus
    // .part, .crdownload or .aria2.
    if (name.startsWith(u'.')) return true;
    static const char* const writing[] = {".part",    ".crdownload", ".!qb",      ".!ut",  ".tmp",
                                          ".partial", ".download",   ".filepart", ".aria2"};
    for (const char* suffix : writing)
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
    for (const char* sidecar : {".part", ".crdownload", ".aria2"})
        if (QFileInfo::exists(path + QLatin1String(sidecar))) return true;
    return false;
}

namespace {

const char* Letter(TWatchOutcome outcome) {
    switch (outcome) {
    case TWatchOutcome::Done:
        return "D";
    case TWatchOutcome::Failed:
        return "F";
    case TWatchOutcome::Known:
        return "K";
    case TWatchOutcome::Started:
        return "S";
    case TWatchOutcome::Output:
        return "O";
    }
    return "D";
}

QByteArray EncodedPath(const QString& path) {
    // Local 8-bit bytes, percent-encoded except for '/'. A blank becomes %20 and a line break %0A,
    // so neither can split a field or a line.
    return QFile::encodeName(path).toPercentEncoding("/");
}

bool ReadNumber(const QByteArray& text, qint64& number) {
    bool ok = false;
    number = text.toLongLong(&ok);
    // Negative numbers count as damage, and so does text that is not a whole number.
    return ok && number >= 0;
}

} // namespace

// "D|F|K|S device inode size modified path", and for an output "O ... path source";
// paths percent-encoded, so a line holds no blank or line break of a name.
QByteArray WatchRecordLine(const TWatchRecord& r) {
    QByteArray line = QByteArray(Letter(r.Outcome)) + ' ' + QByteArray::number(r.File.Device) +
                      ' ' + QByteArray::number(r.File.Inode) + ' ' +
                      QByteArray::number(r.File.Size) + ' ' +
                      QByteArray::number(r.File.ModifiedNs) + ' ' + EncodedPath(r.Path);
    // An empty source still gets its separator, so the line ends in a blank and parses back to
    // seven fields with an empty source.
    if (r.Outcome == TWatchOutcome::Output) line += ' ' + EncodedPath(r.Source);
    return line + '\n';
}

std::optional<TWatchRecord> ParseWatchRecord(QByteArray line) {
    // Only one trailing line break is dropped. Fields are split on single blanks, so two blanks in
    // a row make an empty field and a wrong field count.
    if (line.endsWith('\n')) line.chop(1);
    const QList<QByteArray> f = line.split(' ');
    if (f.size() < 6 || f[0].size() != 1) return std::nullopt;
    TWatchRecord r;
    switch (f[0][0]) {
    case 'D':
        r.Outcome = TWatchOutcome::Done;
        break;
    case 'F':
        r.Outcome = TWatchOutcome::Failed;
        break;
    case 'K':
        r.Outcome = TWatchOutcome::Known;
        break;
    case 'S':
        r.Outcome = TWatchOutcome::Started;
        break;
    case 'O':
        r.Outcome = TWatchOutcome::Output;
        break;
    default:
        return std::nullopt;
    }
    // Six fields, or seven for an output; any other count is damage.
    if (f.size() != (r.Outcome == TWatchOutcome::Output ? 7 : 6)) return std::nullopt;
    qint64 device = 0, inode = 0;
    if (!ReadNumber(f[1], device) || !ReadNumber(f[2], inode) || !ReadNumber(f[3], r.File.Size) ||
        !ReadNumber(f[4], r.File.ModifiedNs) || f[5].isEmpty())
        return std::nullopt;
    // Read as signed numbers, then stored as the unsigned identity.
    r.File.Device = std::uint64_t(device);
    r.File.Inode = std::uint64_t(inode);
    r.File.Valid = true;
    r.Path = QFile::decodeName(QByteArray::fromPercentEncoding(f[5]));
    if (r.Outcome == TWatchOutcome::Output)
        r.Source = QFile::decodeName(QByteArray::fromPercentEncoding(f[6]));
    return r;
}

void TWatchState::Apply(const TWatchRecord& r) {
    // Keyed by device and inode only, so a newer record replaces the older one whatever its
    // outcome.
    entries.insert({r.File.Device, r.File.Inode}, r);
    if (r.Outcome == TWatchOutcome::Output) {
        QMutexLocker lock(&outputsMutex);
        // Keyed by the cleaned path, so "a/./b.mp4" and "a/b.mp4" find the same source.
        outputs.insert(QDir::cleanPath(r.Path), r.Source);
    }
}

TResult<QString> TWatchState::Load() {
    // Both maps are emptied first, so after a reload the state reflects the file alone.
    entries.clear();
    {
        QMutexLocker lock(&outputsMutex);
        outputs.clear();
    }
    QFile in(file);
    if (!in.exists()) return QString();
    if (!in.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("\"%1\": %2").arg(file, in.errorString()));
    }
    // Later lines over earlier ones.
    int good = 0, damaged = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        // Blank lines count neither as good nor as damaged.
        if (line.trimmed().isEmpty()) continue;
        if (const auto r = ParseWatchRecord(line)) {
            Apply(*r);
            ++good;
        } else {
            ++damaged;
        }
    }
    if (damaged == 0) return QString();
    // Kept for whoever wants to see what was lost; the good lines still count.
    const QString bad = file + QStringLiteral(".bad");
    // An older .bad is removed first because QFile::copy does not overwrite. If the copy fails,
    // the message carries an error text in place of the copy's path.
    QFile::remove(bad);
    const bool kept = QFile::copy(file, bad);
    const QString text = FormatAppString(AppStrings().Cli.WatchStateDamaged, file,
                                         QString::number(damaged), kept ? bad : in.errorString());
    // If every non-blank line was damaged, Load fails. Otherwise the warning is the result, and
    // the good records stay applied.
    if (good == 0) return Fail(text);
    return text;
}

bool TWatchState::Settled(const TWatchedFile& f) const {
    const auto it = entries.constFind({f.Device, f.Inode});
    // The stored record must equal f in every field. A new size or modification time makes the
    // file unsettled again, even after Done.
    return it != entries.constEnd() && it->Outcome != TWatchOutcome::Started && it->File == f;
}

bool TWatchState::CutShort(const TWatchedFile& f) const {
    const auto it = entries.constFind({f.Device, f.Inode});
    // Only the outcome counts here: a start is cut short even if the file has changed since.
    return it != entries.constEnd() && it->Outcome == TWatchOutcome::Started;
}

QString TWatchState::MadeFrom(const QString& output) const {
    QMutexLocker lock(&outputsMutex);
    return outputs.value(QDir::cleanPath(output));
}

TResult<> TWatchState::Record(const TWatchedFile& f, TWatchOutcome outcome, const QString& path) {
    return Append({outcome, f, path, {}});
}

TResult<> TWatchState::RecordOutput(const TWatchedFile& f, const QString& output,
                                    const QString& source) {
    return Append({TWatchOutcome::Output, f, output, source});
}

TResult<> TWatchState::Append(const TWatchRecord& r) {
    // Memory is updated before the write, so a failed append still leaves the record in effect for
    // this run.
    Apply(r);
    // The state file's folder is created on demand, and the file is opened and closed again for
    // each record.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // Whole lines appended at once: another watcher may write to the same file.
    const QByteArray line = WatchRecordLine(r);
    if (out.open(QIODevice::WriteOnly | QIODevice::Append) && out.write(line) == line.size() &&
        out.flush())
        return {};
    return Fail(QStringLiteral("\"%1\": %2").arg(file, out.errorString()));
}
