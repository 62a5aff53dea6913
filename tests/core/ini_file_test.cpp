/*
 * Exercises TIniFile both in memory, through SetText, and on disk, through temporary files. The
 * tests cover case-insensitive lookups and type conversion, saves that change only the edited
 * lines, the file's encoding kept across a round trip, refused or failed writes, and the section
 * index under edits. Two local helpers read and write raw bytes, so the tests can compare exact
 * file contents, CRLF breaks included.
 */
#include "core/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray ReadBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Section and key names match in any case, and values are trimmed. Any non-zero integer reads as
// true. A missing key or an unparsable integer yields the default. Lines starting with ; are not
// keys, which leaves eight keys in Main, Width through Rate.
TEST(IniFile, ReadsWithoutRegardToCaseAndConvertsTypes) {
    TIniFile ini;
    ini.SetText("; comment\n[Main]\n Width = 640 \nFlag=1\nOther=7\nOff=0\nHex=0x1F\nDollar=$10\n"
                "Bad=abc\nRate=23,976\n[Empty]\n");
    EXPECT_EQ(ini.ReadString("MAIN", "width", "x"), QStringLiteral("640"));
    EXPECT_EQ(ini.ReadInteger("main", "WIDTH", 0), 640);
    EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
    EXPECT_TRUE(ini.ReadBool("Main", "Other", false)); // any non-zero integer
    EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
    EXPECT_TRUE(ini.ReadBool("Main", "Missing", true));
    EXPECT_EQ(ini.ReadInteger("Main", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Main", "Dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Main", "Bad", -5), -5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Rate", 0), 23.976);
    EXPECT_EQ(ini.ReadString("Main", "comment", "def"), QStringLiteral("def"));
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("nothing"));
    EXPECT_EQ(ini.ReadSection("main").size(), 8);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Main", "Empty"}));
}

// An existing key keeps its own spelling and place, and only its value changes. A new key goes
// after the section's last key, ahead of the blank line. A new section is added at the end behind
// a blank line. UpdateFile writes to the name the object was loaded from.
TEST(IniFile, SaveKeepsOtherKeysCommentsAndOrder) {
    QTemporaryDir dir;
    const QString name = dir.filePath("settings.ini");
    WriteBytes(name,
               "; keep me\r\n[A]\r\nfirst=1\r\nsecond=2\r\n\r\n; between\r\n[B]\r\nx=old\r\n");
    TIniFile ini(name);
    ini.WriteString("b", "X", "new");  // existing key, other case
    ini.WriteInteger("A", "third", 3); // new key after the section's last key
    ini.WriteBool("C", "on", true);    // new section at the end
    ini.WriteBool("C", "off", false);
    ASSERT_TRUE(ini.UpdateFile()) << ini.LastError().toStdString();
    EXPECT_EQ(ReadBytes(name),
              QByteArray("; keep me\r\n[A]\r\nfirst=1\r\nsecond=2\r\nthird=3\r\n\r\n"
                         "; between\r\n[B]\r\nx=new\r\n\r\n[C]\r\non=1\r\noff=0\r\n"));

    ini.DeleteKey("A", "second");
    ini.EraseSection("C");
    ASSERT_TRUE(ini.UpdateFile());
    // A fresh object rereads the file, so these checks see what was saved rather than what is held
    // in memory.
    const TIniFile again(name);
    EXPECT_FALSE(again.ValueExists("A", "second"));
    EXPECT_FALSE(again.SectionExists("C"));
    EXPECT_EQ(again.ReadString("A", "third", ""), QStringLiteral("3"));
}

// The encoding is detected on load and kept on save, byte-order mark included. The non-ASCII word
// must survive both the first read and a reread of the saved file.
TEST(IniFile, KeepsTheEncodingOfTheFile) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        TTextEncoding encoding;
        QByteArray bom;
    } cases[] = {{"ansi.ini", TTextEncoding::Ansi, {}},
                 {"utf8.ini", TTextEncoding::Utf8Bom, "\xEF\xBB\xBF"},
                 {"utf16le.ini", TTextEncoding::Utf16LE, "\xFF\xFE"},
                 {"utf16be.ini", TTextEncoding::Utf16BE, "\xFE\xFF"}};
    const QString word = QStringLiteral("Łódź Ærø 東京");
    for (const auto& c : cases) {
        const QString name = dir.filePath(c.name);
        WriteBytes(name, EncodeText(QStringLiteral("[S]\r\nk=") + word + QStringLiteral("\r\n"),
                                    c.encoding));
        TIniFile ini(name);
        EXPECT_EQ(ini.Encoding(), c.encoding) << c.name;
        EXPECT_EQ(ini.ReadString("S", "k", ""), word) << c.name;
        ini.WriteString("S", "n", word);
        ASSERT_TRUE(ini.UpdateFile());
        const QByteArray bytes = ReadBytes(name);
        EXPECT_TRUE(bytes.startsWith(c.bom)) << c.name;
        EXPECT_EQ(TIniFile(name).ReadString("S", "n", ""), word) << c.name;
    }
}

TEST(IniFile, FailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    TIniFile missing;
    missing.WriteString("S", "k", "v");
    EXPECT_FALSE(missing.SaveToFile(dir.filePath("no/such/folder/x.ini")));
    EXPECT_FALSE(missing.LastError().isEmpty());

    // A path whose folder is a file cannot be written either, even by root.
    const QString blocker = dir.filePath("blocker");
    // With a file where the folder should be, the path cannot be written. The failed save must
    // leave that file's bytes untouched.
    WriteBytes(blocker, "old");
    EXPECT_FALSE(missing.SaveToFile(blocker + "/x.ini"));
    EXPECT_EQ(ReadBytes(blocker), QByteArray("old"));

    // A read-only folder: the old file stays as it was. Root may write anyway,
    // so this part only counts where the folder really refuses a new file.
    const QString roDir = dir.filePath("readonly");
    QDir().mkdir(roDir);
    const QString name = roDir + "/keep.ini";
    WriteBytes(name, "[S]\r\nk=old\r\n");
    QFile::setPermissions(roDir, QFile::ReadOwner | QFile::ExeOwner);
    // A probe file tells whether the system honours the read-only mode. Where it does not, as for
    // root, the probe is removed and the check is skipped.
    QFile probe(roDir + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
    } else {
        TIniFile ini(name);
        ini.WriteString("S", "k", "new");
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_EQ(ReadBytes(name), QByteArray("[S]\r\nk=old\r\n"));
    }
    // Write permission is restored so the temporary folder can delete its contents when it goes
    // out of scope.
    QFile::setPermissions(roDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(IniFile, TheSectionIndexFollowsEveryChange) {
    TIniFile ini;
    ini.SetText("[A]\nx=1\n\n[B]\ny=2\n[A]\nx=3\n[C]\nz=4\n");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B", "A", "C"}));
    // The first of equal names is read and written; each can be read by its place.
    EXPECT_EQ(ini.ReadString("a", "x", ""), QStringLiteral("1"));
    // Sections are counted from 0 in file order, so 2 is the second [A].
    EXPECT_EQ(ini.ReadStringAt(2, "x", ""), QStringLiteral("3"));
    // New keys move the later sections down; in-place values and new sections keep it right.
    ini.WriteString("A", "new", "n");
    ini.WriteString("B", "y", "22");
    ini.WriteString("B", "w", "5");
    ini.WriteString("D", "k", "v");
    EXPECT_EQ(ini.ReadString("B", "y", ""), QStringLiteral("22"));
    EXPECT_EQ(ini.ReadString("B", "w", ""), QStringLiteral("5"));
    EXPECT_EQ(ini.ReadString("C", "z", ""), QStringLiteral("4"));
    EXPECT_EQ(ini.ReadStringAt(2, "x", ""), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString("D", "k", ""), QStringLiteral("v"));
    // Removed keys and sections take their lines with them. The blank line that ended the first A
    // block stays, and every line is rewritten with CRLF.
    ini.DeleteKey("A", "x");
    ini.EraseSection("B");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "A", "C", "D"}));
    EXPECT_EQ(ini.Text(),
              QStringLiteral("[A]\r\nnew=n\r\n\r\n[A]\r\nx=3\r\n[C]\r\nz=4\r\n\r\n[D]\r\nk=v\r\n"));
}

TEST(IniFile, RefusesWhatItShouldNotRead) {
    QTemporaryDir dir;
    const QString big = dir.filePath("big.ini");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MAIN]\nx=1\n");
        // At 17 MB the file is over the 16 MB limit, so Load fails, names the limit and leaves no
        // sections.
        ASSERT_TRUE(f.resize(17 * 1024 * 1024));
    }
    TIniFile ini;
    EXPECT_FALSE(ini.Load(big));
    EXPECT_TRUE(ini.LastError().contains("16 MB")) << ini.LastError().toStdString();
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // A pipe named like a settings file is not opened: opening it would block.
    const QString fifo = dir.filePath("pipe.ini");
    // mkfifo makes a named pipe, which Load must refuse as not a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ini.Load(fifo));
    EXPECT_TRUE(ini.LastError().contains("Not a regular file"));
}
