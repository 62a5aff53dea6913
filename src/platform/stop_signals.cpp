/*
 * Each signal raises an atomic count and writes one byte to a non-blocking pipe. Readers wake when
 * the pipe becomes readable, empty it with Drain and then read the total, so several signals
 * between two wakeups still give the right number.
 */
#include "platform/stop_signals.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> count{0};
int signalPipe[2] = {-1, -1};

extern "C" void CountStopSignal(int) {
    count.fetch_add(1);
    const char byte = 1;
    // The pipe is non-blocking, so a full pipe drops the byte instead of blocking the handler; the
    // count still rises.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool MakePipe() {
    if (signalPipe[0] >= 0) return true;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    return true;
}

} // namespace

namespace StopSignals {

void Install() {
    MakePipe();
    struct sigaction action {};
    action.sa_handler = CountStopSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, a system call that the signal interrupts resumes instead of failing.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void Uninstall() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
}

const std::atomic<int>& Count() {
    return count;
}

int Descriptor() {
    MakePipe();
    return signalPipe[0];
}

void Drain() {
    char buffer[64];
    // Reading ends once the non-blocking pipe is empty and read returns -1.
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
}

void Wake() {
    // Also from a signal handler: the pipe is made by Install, at the start.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace StopSignals

void OnStopSignal(QObject* context, std::function<void(int count)> onSignal) {
    auto* notifier = new QSocketNotifier(StopSignals::Descriptor(), QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [handler = std::move(onSignal)] {
                         StopSignals::Drain();
                         // The count is loaded after draining. A signal that comes later writes a
                         // new byte and wakes the notifier again.
                         if (const int n = StopSignals::Count().load(); n > 0) handler(n);
                     });
}
