/*
 * Keeps an INI file as a list of text lines and reads or writes a key by finding its line, so
 * every other line stays as read. Load decodes the file through ReadTextFile; for files not in
 * UTF-16, KeepUndecodableLines then records the raw bytes of lines that did not decode, and Bytes
 * puts those bytes back on save. Section lookups go through an index of header lines and spans
 * that BuildIndex makes on first use. Edits that add or remove lines either shift that index
 * through InsertLine or drop it with Changed, so the next lookup rebuilds it. Lines before the
 * first header belong to no section and are never read as keys.
 */
#include "core/ini_file.h"

#include "core/format_utils.h"

#include <QFile>
#include <QFileInfo>

namespace {

// "[name]" gives name; any other line gives a null string.
QString SectionName(const QString& line) {
    // Text after the closing bracket is ignored, and the name is trimmed inside the brackets: "[
    // Video ] ;note" gives "Video".
    const QStringView trimmed = QStringView(line).trimmed();
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) return trimmed.mid(1, close - 1).trimmed().toString();
    }
    return QString();
}

// The key of a "key=value" line, without copying; empty for comments and other lines.
QStringView KeyOf(const QString& line) {
    const QStringView trimmed = QStringView(line).trimmed();
    // A line starting with ';' is a comment even when it holds '='.
    if (trimmed.isEmpty() || trimmed.startsWith(u';')) return {};
    const qsizetype eq = trimmed.indexOf(u'=');
    // An eq of 0 is a line starting with '=', which has no key, as does a line without '='. The
    // key ends at the first '='.
    if (eq <= 0) return {};
    return trimmed.left(eq).trimmed();
}

bool SplitKeyValue(const QString& line, QString& key, QString& value) {
    const QStringView k = KeyOf(line);
    if (k.isEmpty()) return false;
    const QStringView trimmed = QStringView(line).trimmed();
    key = k.toString();
    // The value is everything after the first '=', trimmed: "  Path = a=b " gives key "Path" and
    // value "a=b".
    value = trimmed.mid(trimmed.indexOf(u'=') + 1).trimmed().toString();
    return true;
}

} // namespace

// The result of Load is dropped. On a failed read the object is left empty, with LastError set.
TIniFile::TIniFile(const QString& name) {
    Load(name);
}

bool TIniFile::Load(const QString& name) {
    fileName = name;
    // Everything is reset before reading, so a failed read leaves an empty engine bound to name
    // rather than the old contents. Ansi stays as the encoding unless ReadTextFile sets another
    // one.
    lines.clear();
    Changed();
    modified = false;
    lastError.clear();
    encoding = TTextEncoding::Ansi;
    rawLines.clear();
    QString text;
    if (!ReadTextFile(name, text, &encoding, &lastError)) return false;
    SetText(text);
    // SetText marks the text as changed, but a fresh load is not a change.
    modified = false;
    // A replacement character in the decoded text means some bytes did not decode. UTF-16 files
    // are left out of this byte-level pass.
    if (encoding != TTextEncoding::Utf16LE && encoding != TTextEncoding::Utf16BE &&
        text.contains(QChar::ReplacementCharacter))
        KeepUndecodableLines();
    return true;
}

void TIniFile::KeepUndecodableLines() {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    // The bytes are read again, with the same size limit, and split by hand, so each line's raw
    // bytes can be paired with the text they decode to.
    QByteArray bytes = file.read(MaxTextFileSize);
    // The three BOM bytes are dropped so the first line's bytes do not carry them.
    if (encoding == TTextEncoding::Utf8Bom) bytes.remove(0, 3);
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArray raw = bytes.mid(start, end - start);
        // Each line is decoded as UTF-8 for Utf8Bom and with the local 8-bit codec otherwise, so
        // that its text can match the entry in lines.
        const QString line = encoding == TTextEncoding::Utf8Bom ? QString::fromUtf8(raw)
                                                                : QString::fromLocal8Bit(raw);
        if (line.contains(QChar::ReplacementCharacter)) rawLines.insert(line, raw);
        // A CRLF counts as one break, and a lone CR or LF as one: "a\r\n\nb" gives "a", "" and
        // "b".
        start = end + (bytes.mid(end, 2) == "\r\n" ? 2 : 1);
    }
}

QByteArray TIniFile::Bytes() const {
    // Without raw lines, the text goes through EncodeText as a whole.
    if (rawLines.isEmpty()) return EncodeText(Text(), encoding);
    // Otherwise each line is encoded here. A line whose text still equals a recorded undecodable
    // line gets its original bytes back. Any other line, including one rewritten since loading, is
    // encoded anew. Every line, the last one too, ends with CRLF.
    QByteArray bytes =
        encoding == TTextEncoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& line : lines) {
        const auto raw = rawLines.constFind(line);
        if (raw != rawLines.constEnd())
            bytes += *raw;
        else
            bytes += encoding == TTextEncoding::Utf8Bom ? line.toUtf8() : line.toLocal8Bit();
        bytes += "\r\n";
    }
    return bytes;
}

void TIniFile::SetText(const QString& text) {
    lines = SplitTextLines(text);
    Changed();
    modified = true;
}

void TIniFile::BuildIndex() const {
    if (indexed) return;
    // In one pass, each header closes the span of the section before it at its own line, and a new
    // span runs to the end of lines until the next header closes it.
    sections.clear();
    firstSection.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = SectionName(lines[i]);
        if (name.isNull()) continue;
        if (!sections.empty()) sections.back().Span.end = i;
        // The first of equal names is the one read and written.
        if (!firstSection.contains(name.toLower()))
            firstSection.insert(name.toLower(), static_cast<int>(sections.size()));
        // Example: "[A]", "x=1", "[a]" gives A spanning 0 to 2 and a spanning 2 to 3, and
        // firstSection maps "a" to entry 0.
        sections.push_back({name, {i, lines.size()}});
    }
    indexed = true;
}

void TIniFile::InsertLine(qsizetype at, const QString& line) {
    lines.insert(at, line);
    if (!indexed) return;
    // The line joins the section it follows; later sections move down by one.
    for (TSectionEntry& entry : sections) {
        // Example: if A spans 0 to 3 and B spans 3 to 5, inserting at 3 makes A end at 4 and moves
        // B to 4 to 6, so the new line is A's last.
        if (entry.Span.header >= at) {
            ++entry.Span.header;
            ++entry.Span.end;
        } else if (entry.Span.end >= at) {
            ++entry.Span.end;
        }
    }
}

QString TIniFile::Text() const {
    return JoinLinesCrLf(lines);
}

bool TIniFile::UpdateFile() {
    return SaveToFile(fileName);
}

bool TIniFile::SaveToFile(const QString& name) {
    lastError.clear();
    // UpdateFile on an engine that never loaded or saved a file ends here.
    if (name.isEmpty()) {
        lastError = QStringLiteral("No file name");
        return false;
    }
    if (!WriteFileAtomic(name, Bytes(), &lastError)) return false;
    // Only a successful write adopts the new name and clears Modified.
    fileName = name;
    modified = false;
    return true;
}

bool TIniFile::FindSection(const QString& section, TSpan& span) const {
    BuildIndex();
    // The name is trimmed and lower-cased like the index keys, and the span returned is that of
    // the first section with that name.
    const auto it = firstSection.constFind(section.trimmed().toLower());
    if (it == firstSection.constEnd()) return false;
    span = sections[*it].Span;
    return true;
}

qsizetype TIniFile::FindKey(const TSpan& span, const QString& key, QString* value) const {
    // Only lines between the header and the section's end are scanned. The first key that matches
    // without regard to case wins, and its line index is returned, or -1 when none matches.
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const QStringView k = KeyOf(lines[i]);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) {
            if (value) {
                QString fileKey;
                SplitKeyValue(lines[i], fileKey, *value);
            }
            return i;
        }
    }
    return -1;
}

bool TIniFile::SectionExists(const QString& section) const {
    TSpan span;
    return FindSection(section, span);
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    TSpan span;
    return FindSection(section, span) && FindKey(span, key, nullptr) >= 0;
}

QStringList TIniFile::ReadSections() const {
    BuildIndex();
    QStringList result;
    for (const TSectionEntry& entry : sections)
        result << entry.Name;
    return result;
}

QString TIniFile::ReadStringAt(int sectionNo, const QString& key, const QString& def) const {
    BuildIndex();
    // sectionNo counts sections the way ReadSections does, so sections with equal names stay
    // apart. An index outside them gives def.
    if (sectionNo < 0 || sectionNo >= static_cast<int>(sections.size())) return def;
    QString value;
    return FindKey(sections[sectionNo].Span, key, &value) >= 0 ? value : def;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList result;
    TSpan span;
    if (!FindSection(section, span)) return result;
    QString k, v;
    for (qsizetype i = span.header + 1; i < span.end; ++i)
        if (SplitKeyValue(lines[i], k, v)) result << k + u'=' + v;
    return result;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    for (const QString& line : ReadSectionValues(section))
        keys << line.left(line.indexOf(u'='));
    return keys;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    TSpan span;
    QString value;
    // A key that is present with an empty value gives an empty string, not def.
    if (FindSection(section, span) && FindKey(span, key, &value) >= 0) return value;
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    // A missing key reaches StrToIntDef as an empty string.
    return StrToIntDef(ReadString(section, key, QString()), def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any nonzero integer reads as true, "2" included.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    return StrToFloatDefEx(ReadString(section, key, QString()), def);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A value cannot span lines in an INI file.
    QString clean = value;
    // Each CR and each LF becomes a space, so "a\r\nb" is written as "a  b".
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key + u'=' + clean;
    TSpan span;
    if (!FindSection(section, span)) {
        // A new section goes at the end of the file, after one blank line unless the last line is
        // already blank. Its name is written as given, and the index is dropped because it has no
        // entry for the new section.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
        lines << u'[' + section + u']' << line;
        Changed();
        modified = true;
        return;
    }
    const qsizetype at = FindKey(span, key, nullptr);
    if (at >= 0) {
        // The file's own spelling of the key stays.
        QString fileKey, oldValue;
        SplitKeyValue(lines[at], fileKey, oldValue);
        const QString updated = fileKey + u'=' + clean;
        // The line count does not change, so the index stays valid. Modified is set only when the
        // text really differs.
        if (lines[at] != updated) {
            lines[at] = updated;
            modified = true;
        }
        return;
    }
    // New keys go after the section's last key, so blank lines and comments that
    // lead into the next section stay in front of it.
    qsizetype insertAt = span.header + 1;
    // Example: "[A]", "x=1", "", "; next" puts the new line at 2, ahead of the blank line and the
    // comment. A section without keys gets the new line right after its header.
    for (qsizetype i = span.header + 1; i < span.end; ++i)
        if (!KeyOf(lines[i]).isEmpty()) insertAt = i + 1;
    // InsertLine keeps the index in step, so the next lookup needs no rebuild.
    InsertLine(insertAt, line);
    modified = true;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    // Values use fifteen significant digits in 'g' form, so 0.1 is written as "0.1".
    WriteString(section, key, QString::number(value, 'g', 15));
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    TSpan span;
    if (!FindSection(section, span)) return;
    const qsizetype at = FindKey(span, key, nullptr);
    if (at < 0) return;
    // Only the first matching key line goes. Removing a line shifts every later span, so the index
    // is dropped.
    lines.removeAt(at);
    Changed();
    modified = true;
}

void TIniFile::EraseSection(const QString& section) {
    TSpan span;
    // Every section with that name goes, each from its header through the blank lines and comments
    // before the next header. FindSection rebuilds the index after each removal, and the loop ends
    // when none is left.
    while (FindSection(section, span)) {
        lines.remove(span.header, span.end - span.header);
        Changed();
        modified = true;
    }
}
