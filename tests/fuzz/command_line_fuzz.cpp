// The switches and file arguments of both programs, one argument per line.
#include "fuzz_util.h"
#include "core/command_line.h"

namespace {

class TNoTarget : public TCommandLineTarget {
  public:
    void LoadProfile(const QString&) override {}
    void SetDefaultEncoderSettings() override {}
    void SetSaveHtml(bool) override {}
    void LoadFileList(const QString&) override {}
    void AddFile(const QString&) override {}
    void ToolMissing(const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TAppParams params;
    TNoTarget target;
    ParseRunParams(FuzzText(data, size).split(u'\n'), params, target);
    const int silent = params.RunParams.Silent;
    FuzzCheck(silent >= 0 && silent <= 2, "silent level out of range");
    return 0;
}
