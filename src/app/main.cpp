#include "core/app_params.h"
#include "core/command_line.h"
#include "lang/app_strings.h"
#include "lang/language_list.h"
#include "platform/system_helpers.h"
#include "ui/main_window.h"
#include "ui/quit_signals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Answered before the window library starts, so that no display is needed.
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    const QString early = HelpOrVersionSwitch(rawArgs);
    if (early == QStringLiteral("--help")) {
        // In the language the window speaks, read as the window would, without a display.
        QCoreApplication core(argc, argv);
        EnsureUtf8CType();
        InitAppParams(AppParams);
        InitLang(AppParams.IniName);
        std::fputs(qPrintable(QString(AppStrings().Cli.WindowHelpText)
                                  .replace(QStringLiteral("\\n"), QStringLiteral("\n"))),
                   stdout);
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
