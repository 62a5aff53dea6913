// The INI engine under the settings file: reading, then writing what was read
// into a new file and reading that again gives the same values.
#include "core/ini_file.h"
#include "fuzz_util.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TIniFile ini;
    ini.SetText(FuzzText(data, size));
    TIniFile copy;
    QSet<QString> seen;
    QList<QPair<QString, QString>> keys;
    for (const QString& section : ini.ReadSections()) {
        // The first section of a name is the one read.
        if (seen.contains(section.toLower())) continue;
        seen.insert(section.toLower());
        for (const QString& key : ini.ReadSection(section)) {
            keys.append({section, key});
            copy.WriteString(section, key, ini.ReadString(section, key, QString()));
        }
    }
    TIniFile again;
    again.SetText(copy.Text());
    for (const auto& [section, key] : keys)
        FuzzCheck(again.ReadString(section, key, QStringLiteral("\\x01missing")) ==
                      ini.ReadString(section, key, QString()),
                  "a value changed in a round trip");
    // The settings file's typed readers on every key.
    for (const auto& [section, key] : keys) {
        ini.ReadInteger(section, key, 0);
        ini.ReadFloat(section, key, 0);
        ini.ReadBool(section, key, false);
    }
    return 0;
}
