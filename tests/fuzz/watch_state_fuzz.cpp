// The watch state's lines: a line read back from what was written from it gives
// the same record.
#include "convert/watch_state.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& line : bytes.split('\n')) {
        const auto record = ParseWatchRecord(line);
        if (!record) continue;
        const QByteArray written = WatchRecordLine(*record);
        FuzzCheck(written.endsWith('\n') && written.count('\n') == 1, "a record is not one line");
        const auto again = ParseWatchRecord(written);
        FuzzCheck(again.has_value(), "a written record does not read back");
        FuzzCheck(again && *again == *record, "a record changed in a round trip");
    }
    return 0;
}
