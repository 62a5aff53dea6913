// A job's record: the record read back from what was written from it is the same.
#include "convert/batch_jobs.h"
#include "core/ini_file.h"
#include "fuzz_util.h"

namespace {

// Compares the fields the round trip is checked on; outputs are matched pair by pair on path and
// size.
bool Same(const TJobRecord& a, const TJobRecord& b) {
    // The size check comes first so that b.Outputs[i] below stays in range.
    if (a.Host != b.Host || a.Pid != b.Pid || a.Started != b.Started || a.Ended != b.Ended ||
        a.Exit != b.Exit || a.Statuses != b.Statuses || a.Outputs.size() != b.Outputs.size())
        return false;
    for (size_t i = 0; i < a.Outputs.size(); ++i)
        if (a.Outputs[i].Path != b.Outputs[i].Path || a.Outputs[i].Size != b.Outputs[i].Size)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TIniFile ini;
    ini.SetText(FuzzText(data, size));
    TJobRecord record;
    // Text that does not read as a record is not a finding; only records that do read are written
    // and checked.
    if (!ReadJobRecord(ini, record)) return 0;
    TIniFile written;
    // Reading back through a fresh TIniFile set from the written text tests the text form itself.
    written.SetText(JobRecordText(record));
    TJobRecord again;
    FuzzCheck(ReadJobRecord(written, again), "a written record does not read back");
    FuzzCheck(Same(record, again), "a record changed in a round trip");
    return 0;
}
