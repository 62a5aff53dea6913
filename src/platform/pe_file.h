#pragma once

// Reads the header of a Portable Executable (Windows .exe/.dll) for the tools
// information: word size, kind and machine. Works on any file; other formats
// simply come out as not valid.

#include <QString>
#include <QStringList>

#include <cstdint>

QString MachineName(std::uint16_t code);

class TPeFile {
  public:
    QString FileName;
    std::int64_t FileSize = 0;
    std::int32_t MaxMemoryStreamSize = 104857600;
    bool IsValidPeFile = false;
    std::uint8_t Bits = 0;
    QString OptionalHeaderMagicStr;
    QString InfoStr;
    QStringList SectionNames;

    void GetFileInfo();

  private:
    void Clear();
};
