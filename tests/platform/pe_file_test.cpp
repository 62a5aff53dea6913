/*
 * Builds small synthetic executable headers in memory, writes them to temporary files and checks
 * how TPeFile classifies them. Each case checks validity, bit width and the info string, and one
 * case also checks section names. PeImage lays out just enough of the PE format for the reader.
 * Examine runs GetFileInfo on a fresh object for each path.
 */
#include "platform/pe_file.h"

#include "test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes v little-endian as two bytes at offset at.
void Put16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// A minimal PE image: DOS header, "PE\0\0", file header, optional header, sections.
QByteArray PeImage(int machine, int characteristics, int magic, const QStringList& sections) {
    const int peAt = 0x80;
    // 224 bytes for a PE32 optional header (magic 0x10B), 240 for any other magic; the section
    // table follows right after it.
    const int optSize = magic == 0x10B ? 224 : 240;
    // For PE32 with two sections: 0x80 + 4 + 20 + 224 + 80 = 456 bytes.
    QByteArray b(peAt + 4 + 20 + optSize + 40 * sections.size(), '\0');
    b[0] = 'M';
    b[1] = 'Z';
    // Offset 60 holds the position of the PE signature.
    Put16(b, 60, peAt);
    b.replace(peAt, 4, QByteArray("PE\0\0", 4));
    Put16(b, peAt + 4, machine);
    Put16(b, peAt + 6, static_cast<int>(sections.size()));
    // Characteristics sit 18 bytes into the 20-byte file header.
    Put16(b, peAt + 4 + 18, characteristics);
    Put16(b, peAt + 24, magic);
    for (int i = 0; i < sections.size(); ++i)
        b.replace(peAt + 24 + optSize + 40 * i, sections[i].size(), sections[i].toLatin1());
    return b;
}

TPeFile Examine(const QString& name) {
    TPeFile pe;
    pe.FileName = name;
    pe.GetFileInfo();
    return pe;
}

} // namespace

TEST(PeFile, Headers) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        bool valid;
        int bits;
        const char* info;
    } cases[] = {
        {"dll32", PeImage(0x14C, 0x2102, 0x10B, {".text", ".rsrc"}), true, 32,
         "Library / Win PE32 / Intel 386"},
        {"exe64", PeImage(0x8664, 0x22, 0x20B, {".text"}), true, 64,
         "Executable / Win PE32+ / AMD64"},
        {"oddmagic", PeImage(0x1C0, 0x2, 0x999, {}), true, 0, "Executable / ARM little-endian"},
        {"nothing", PeImage(0x9999, 0x0, 0x10B, {}), true, 32, " / Win PE32 / UNKNOWN (39321)"},
        {"ne", QByteArray("MZ") + QByteArray(58, '\0') + QByteArray("\x40\0\0\0", 4) + "NE\x05\x0A",
         false, 16, "Win16 NE"},
        {"text",
         QByteArray("just some text, not a program at all ...........................") +
             QByteArray(8, '.'),
         false, 0, ""},
        {"short", "MZ", false, 0, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteTestFile(dir.filePath(c.name), c.bytes));
        const TPeFile pe = Examine(dir.filePath(c.name));
        EXPECT_EQ(pe.IsValidPeFile, c.valid) << c.name;
        EXPECT_EQ(pe.Bits, c.bits) << c.name;
        EXPECT_EQ(pe.InfoStr, QString::fromUtf8(c.info)) << c.name;
    }
    EXPECT_EQ(Examine(dir.filePath("dll32")).SectionNames, (QStringList{".text", ".rsrc"}));
    EXPECT_FALSE(Examine(dir.filePath("missing")).IsValidPeFile);

    // Big files are read through a stream with the same result.
    TPeFile streamed;
    streamed.FileName = dir.filePath("exe64");
    // A 10-byte limit is below the image size, so the stream path is taken.
    streamed.MaxMemoryStreamSize = 10;
    streamed.GetFileInfo();
    EXPECT_TRUE(streamed.IsValidPeFile);
    EXPECT_EQ(streamed.InfoStr, QStringLiteral("Executable / Win PE32+ / AMD64"));
}

TEST(PeFile, MachineNames) {
    EXPECT_EQ(MachineName(0), QStringLiteral("Unknown (0)"));
    EXPECT_EQ(MachineName(0x8664), QStringLiteral("AMD64"));
    EXPECT_EQ(MachineName(0xC0EE), QStringLiteral("CEE"));
    // Unknown codes are printed in decimal: 0x1234 is 4660.
    EXPECT_EQ(MachineName(0x1234), QStringLiteral("UNKNOWN (4660)"));
}
