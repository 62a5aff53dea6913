// corvane-cli: the conversion engine without windows.

#include "app/cli_session.h"
#include "core/app_params.h"
#include "platform/system_helpers.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    EnsureUtf8CType();
    QCoreApplication::setApplicationName(AppName);
    QCoreApplication::setApplicationVersion(AppVersion);
    // The arguments after the program's own name go to RunCli, and its result becomes the
    // process's exit status.
    return RunCli(QCoreApplication::arguments().mid(1));
}
