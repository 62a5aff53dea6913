#include "core/app_params.h"
#include "core/command_line.h"
#include "platform/system_helpers.h"
#include "ui/main_window.h"
#include "ui/quit_signals.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

const char* const HelpText =
    "Usage: corvane [switches] [FILE|FOLDER|LIST.lst ...] [-- FILE ...]\n"
    "\n"
    "Opens the converter's window with the files, the MKV files below the folders\n"
    "and the files of the lists given.\n"
    "\n"
    "  -AUTOCONVERT         convert the checked files at once\n"
    "  -AUTOCLOSE           close when that conversion ends; its exit status is\n"
    "                       corvane-cli's (0 all converted, 1 a file failed or the\n"
    "                       run was stopped, 2 nothing could be converted)\n"
    "  -PROFILE=NAME|FILE|DEFAULT, -OUTDIR=DIR, -OUTFILE=FILE,\n"
    "  -OVERWRITE=RENAME|OVERWRITE|SKIP, -HTML[=0|1], -SILENT[=0|1|2], -JOBS=N|AUTO,\n"
    "  -AUDIOTRACKS=first|all|LANGS, -CODEC=h264|h265|xvid|av1|copy|none, -QUALITY=N,\n"
    "  --quality-check=none|sampled|full, --min-ssim=N, --target-ssim=N,\n"
    "  -FFMPEG=FILE, -FFPLAY=FILE, -MEDIAINFO=FILE, -TOOLS=DIR\n"
    "                       as for corvane-cli (see corvane-cli --help); the GNU\n"
    "                       forms --profile NAME and --profile=NAME work too\n"
    "  --help, --version\n"
    "\n"
    "A switch the window does not know, or with a value it cannot use, is passed\n"
    "over with a warning on standard error. A name that exists is a file even when\n"
    "it starts with -; every argument after -- is a file.\n";

} // namespace

int main(int argc, char* argv[]) {
    // Answered before the window library starts, so that no display is needed.
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i) rawArgs << QString::fromLocal8Bit(argv[i]);
    const QString early = HelpOrVersionSwitch(rawArgs);
    if (early == QStringLiteral("--help")) {
        std::fputs(HelpText, stdout);
        return 0;
    }
    if (early == QStringLiteral("--version")) {
        std::printf("%s\n", qPrintable(AppFullName));
        return 0;
    }
    QApplication app(argc, argv);
    EnsureUtf8CType();
    QApplication::setApplicationName(AppName);
    QApplication::setApplicationVersion(AppVersion);
    TMainWindowOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    TFormMain window(options);
    QApplication::setApplicationDisplayName(QString());
    QuitOnSignals(&window);
    window.show();
    // The command line's conversion starts once the window is up.
    QTimer::singleShot(0, &window, &TFormMain::StartAutoConvert);
    const int status = QApplication::exec();
    return status != 0 ? status : window.ExitStatus();
}
