#pragma once

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a scheduler's cancel or systemd's stop, a
// closed terminal or a logout) the one way all three programs take them: the
// handler only counts and writes a byte to a pipe, all a handler may safely do,
// and the program learns of each signal from that pipe, in its event loop or in a
// thread that waits on it.

#include <QObject>

#include <atomic>
#include <functional>

namespace StopSignals {

// Sets the handlers; again is harmless.
void Install();
// Gives the signals back their default action: a program that only answers a
// question ends on them at once, as other tools do.
void Uninstall();
// The signals so far: one asks to stop, a second to stop at once.
const std::atomic<int>& Count();
// Readable after each signal, and after Wake(); Drain() empties it.
int Descriptor();
void Drain();
// Ends a wait on Descriptor() without a signal; safe in a signal handler after Install.
void Wake();

} // namespace StopSignals

// Calls onSignal with the count so far in context's thread after each signal,
// for as long as context lives.
void OnStopSignal(QObject* context, std::function<void(int count)> onSignal);
