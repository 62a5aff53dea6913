// corvane-cli: the conversion engine without windows.

#include "core/app_params.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char* const HelpText =
    "Usage: corvane-cli [options] [files...]\n"
    "\n"
    "Converts MKV files to MP4 with FFmpeg, without opening a window.\n"
    "\n"
    "Options:\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(AppName);
    QCoreApplication::setApplicationVersion(AppVersion);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--version"))) {
        out << AppFullName << Qt::endl;
        return 0;
    }
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) ||
        args.contains(QStringLiteral("-h"))) {
        out << HelpText;
        return args.isEmpty() ? 1 : 0;
    }
    QTextStream(stderr) << "corvane-cli: converting is not available yet in this build\n";
    return 2;
}
