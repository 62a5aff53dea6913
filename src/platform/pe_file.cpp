/*
 * Reads a Portable Executable's headers in file order. The DOS header gives the offset of the
 * signature, which is followed by the file header, the optional header's magic and the section
 * table. GetFileInfo first resets every result through Clear, then fills them as far as the bytes
 * allow. A short read or an unknown signature returns early with IsValidPeFile still false.
 * MachineName turns the file header's machine field into the text that ends InfoStr.
 */
#include "platform/pe_file.h"

#include "platform/system_helpers.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <memory>

// A code that is not listed gives its decimal value; for example, 0x1234 gives "UNKNOWN (4660)".
QString MachineName(std::uint16_t code) {
    switch (code) {
    case 0x0:
        return QStringLiteral("Unknown (0)");
    case 0x14C:
        return QStringLiteral("Intel 386");
    case 0x14D:
        return QStringLiteral("Intel 486");
    case 0x14E:
        return QStringLiteral("Intel 586");
    case 0x160:
        return QStringLiteral("MIPS big-endian");
    case 0x162:
        return QStringLiteral("MIPS little-endian R3000");
    case 0x166:
        return QStringLiteral("MIPS little-endian R4000");
    case 0x168:
        return QStringLiteral("MIPS little-endian R10000");
    case 0x169:
        return QStringLiteral("MIPS little-endian WCE v2");
    case 0x184:
        return QStringLiteral("Alpha_AXP");
    case 0x1A2:
        return QStringLiteral("Hitachi SH3 little-endian");
    case 0x1A3:
        return QStringLiteral("Hitachi SH3 DSP");
    case 0x1A4:
        return QStringLiteral("SH3E little-endian");
    case 0x1A6:
        return QStringLiteral("Hitachi SH4 little-endian");
    case 0x1A8:
        return QStringLiteral("Hitachi SH5");
    case 0x1C0:
        return QStringLiteral("ARM little-endian");
    case 0x1C2:
        return QStringLiteral("ARM or Thumb");
    case 0x1D3:
        return QStringLiteral("Matsushita AM33");
    case 0x1F0:
        return QStringLiteral("IBM PowerPC little-endian");
    case 0x1F1:
        return QStringLiteral("IBM PowerPC with floating point support");
    case 0x200:
        return QStringLiteral("Intel Itanium 64");
    case 0x266:
        return QStringLiteral("MIPS16");
    case 0x284:
        return QStringLiteral("ALPHA64");
    case 0x366:
        return QStringLiteral("MIPS with FPU");
    case 0x466:
        return QStringLiteral("MIPS16 with FPU");
    case 0x520:
        return QStringLiteral("Infineon");
    case 0xCEF:
        return QStringLiteral("CEF");
    case 0xEBC:
        return QStringLiteral("EFI byte code");
    case 0x8664:
        return QStringLiteral("AMD64");
    case 0x9041:
        return QStringLiteral("Mitsubishi M32R little-endian");
    case 0xC0EE:
        return QStringLiteral("CEE");
    default:
        return QStringLiteral("UNKNOWN (%1)").arg(code);
    }
}

namespace {

// Little-endian readers. The callers only pass offsets that lie inside bytes they have already
// read in full.
std::uint16_t U16(const QByteArray& b, int at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

std::uint32_t U32(const QByteArray& b, int at) {
    return static_cast<std::uint32_t>(U16(b, at)) |
           (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

} // namespace

void TPeFile::Clear() {
    FileSize = 0;
    IsValidPeFile = false;
    Bits = 0;
    OptionalHeaderMagicStr.clear();
    InfoStr.clear();
    SectionNames.clear();
}

void TPeFile::GetFileInfo() {
    Clear();
    if (!FileExists(FileName)) return;
    FileSize = GetFileSizeSafe(FileName);

    std::unique_ptr<QIODevice> device;
    auto file = std::make_unique<QFile>(FileName);
    if (!file->open(QIODevice::ReadOnly)) return;
    // A file up to MaxMemoryStreamSize is read whole into memory, so the seek and the small reads
    // below hit a buffer. A larger file is read directly.
    if (FileSize >= 0 && FileSize <= MaxMemoryStreamSize) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(file->readAll());
        buffer->open(QIODevice::ReadOnly);
        device = std::move(buffer);
    } else {
        device = std::move(file);
    }
    const auto read = [&](qint64 size, QByteArray& out) {
        out = device->read(size);
        return out.size() == size;
    };

    QByteArray dosHeader, signature, fileHeader, magic, optionalHeader;
    if (!read(64, dosHeader)) return;
    // Offset 60 of the DOS header holds the start of the new header. It is checked against the
    // size before seeking.
    const qint64 newHeader = U32(dosHeader, 60);
    if (newHeader > device->size() || !device->seek(newHeader) || !read(4, signature)) return;
    // An NE signature sets Bits and InfoStr, but IsValidPeFile stays false.
    if (signature == QByteArray("NE\x05\x0A", 4)) {
        Bits = 16;
        InfoStr = QStringLiteral("Win16 NE");
        return;
    }
    if (signature != QByteArray("PE\0\0", 4)) return;
    if (!read(20, fileHeader) || !read(2, magic)) return;
    const std::uint16_t machine = U16(fileHeader, 0);
    const std::uint16_t sectionCount = U16(fileHeader, 2);
    const std::uint16_t characteristics = U16(fileHeader, 18);
    // An unknown magic leaves Bits at 0 and no magic text, and reading goes on.
    switch (U16(magic, 0)) {
    case 0x10B:
        OptionalHeaderMagicStr = QStringLiteral("PE32");
        Bits = 32;
        break;
    case 0x20B:
        OptionalHeaderMagicStr = QStringLiteral("PE32+");
        Bits = 64;
        break;
    default:
        break;
    }
    // The magic's two bytes are the first of the optional header.
    if (!read((Bits == 32 ? 224 : 240) - 2, optionalHeader)) return;

    // Bit 0x2000 is tested before 0x0002, so a file with both is shown as a library. For example,
    // a 64-bit library reads "Library / Win PE32+ / " followed by its machine name.
    if (characteristics & 0x2000)
        InfoStr = QStringLiteral("Library");
    else if (characteristics & 0x0002)
        InfoStr = QStringLiteral("Executable");
    if (!OptionalHeaderMagicStr.isEmpty())
        InfoStr += QStringLiteral(" / Win ") + OptionalHeaderMagicStr;
    // With neither bit set and an unknown magic, InfoStr stays empty and gets no machine name.
    if (!InfoStr.isEmpty()) InfoStr += QStringLiteral(" / ") + MachineName(machine);

    QByteArray section;
    // Each section header is 40 bytes, with an 8-byte name padded by zeros. A short read ends the
    // loop early, yet the file still counts as valid.
    for (int i = 0; i < sectionCount && read(40, section); ++i)
        SectionNames << QString::fromLatin1(section.left(8)).remove(QChar(0)).trimmed();
    IsValidPeFile = true;
}
