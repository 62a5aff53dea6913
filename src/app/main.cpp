#include "core/app_params.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppName);
    QApplication::setApplicationVersion(AppVersion);
    TFormMain window;
    QApplication::setApplicationDisplayName(QString());
    window.show();
    return QApplication::exec();
}
