// Profiles: the settings a profile gives are the settings it gives again after
// being written and read back.
#include "core/ini_file.h"
#include "encode/option_tables.h"
#include "fuzz_util.h"
#include "profiles/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TIniFile ini;
    ini.SetText(FuzzText(data, size));
    TEncoderOptionTables tables = PrepareOptionTables(QString());
    TEncoderSettings first;
    SetDefaultParams(first);
    ReadProfile(ini, first, tables);

    TIniFile written;
    WriteProfile(written, first, tables, QStringLiteral("fuzz"), QStringLiteral("user"));
    TIniFile reread;
    reread.SetText(written.Text());
    TEncoderOptionTables tables2 = tables;
    TEncoderSettings second;
    SetDefaultParams(second);
    ReadProfile(reread, second, tables2);
    FuzzCheck(first == second, "a profile changed in a round trip");
    return 0;
}
