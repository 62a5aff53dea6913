/*
 * Installs the stop signals and sends each one to the window's QuitBySignal while that window
 * still exists.
 */
#include "ui/quit_signals.h"

#include "platform/stop_signals.h"
#include "ui/main_window.h"

#include <QPointer>

void QuitOnSignals(TFormMain* window) {
    StopSignals::Install();
    QPointer<TFormMain> target(window);
    OnStopSignal(window, [target](int) {
        if (target) target->QuitBySignal();
    });
}
