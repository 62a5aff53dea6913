// The switches and file arguments of both programs, one argument per line, read
// by the window's rules and by the terminal's.
#include "core/command_line.h"
#include "fuzz_util.h"
#include "lang/app_strings.h"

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
    const QStringList args = FuzzText(data, size).split(u'\n');
    for (const TArgMode mode : {TArgMode::Window, TArgMode::Terminal}) {
        TAppParams params;
        TNoTarget target;
        const TCommandLine line = ParseRunParams(args, params, target, CommandLineTexts(), mode);
        const int silent = params.RunParams.Silent;
        FuzzCheck(silent >= 0 && silent <= 2, "silent level out of range");
        FuzzCheck(mode == TArgMode::Terminal || line.Errors.isEmpty(),
                  "the window stopped on a mistake");
        // A terminal run with a mistake has done nothing.
        FuzzCheck(line.Errors.isEmpty() ||
                      (params.RunParams.OutDir.isEmpty() && params.RunParams.Jobs == -1 &&
                       silent == 0 && line.ExportFile.isEmpty()),
                  "a switch was applied despite a mistake");
    }
    HelpOrVersionSwitch(args);
    return 0;
}
