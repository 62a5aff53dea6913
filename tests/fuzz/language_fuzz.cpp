// Language files over the built-in table, and the texts' escapes and placeholders.
#include "core/ini_file.h"
#include "fuzz_util.h"
#include "lang/app_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    TIniFile ini;
    ini.SetText(text);
    TAppStrings strings;
    strings.LoadFromIni(ini);
    FormatAppString(strings.Main.CantCreateDirectory, text, text);
    FormatAppString(strings.Main.OutputTooShort, QStringLiteral("%s"), QStringLiteral("\\n"));
    const QString filled = FormatAppString(text, QStringLiteral("%s%s"), QStringLiteral("\\t"));
    // The arguments are never read as placeholders: no more "%s" than the text had.
    FuzzCheck(filled.count(QStringLiteral("%s")) <= text.count(QStringLiteral("%s")) * 2,
              "an argument was filled into itself");
    return 0;
}
