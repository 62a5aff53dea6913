#include "core/app_params.h"
#include "platform/system_helpers.h"
#include "ui/main_window.h"
#include "ui/quit_signals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    EnsureUtf8CType();
    QApplication::setApplicationName(AppName);
    QApplication::setApplicationVersion(AppVersion);
    TMainWindowOptions options;
    options.Arguments = QApplication::arguments().mid(1);
    TFormMain window(options);
    QApplication::setApplicationDisplayName(QString());
    CloseWindowOnQuitSignals(&window);
    window.show();
    // The command line's conversion starts once the window is up.
    QTimer::singleShot(0, &window, &TFormMain::StartAutoConvert);
    const int status = QApplication::exec();
    return status != 0 ? status : window.ExitStatus();
}
