#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include "platform/system_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Nothing under test may ever switch this machine off.
inline void GuardAgainstPowerOff() {
    SetPowerOffHandler([] {
        ADD_FAILURE() << "power off requested during the tests";
        return false;
    });
}

// The programs follow the system's language until one is chosen: the tests, and
// the programs they start, run in English whatever the machine's locale, unless
// a test sets its own.
inline void UseEnglishMessages() {
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    qputenv("LANG", "C.UTF-8");
}

// Runs the event loop until done() holds or the time is up; done()'s last answer.
// A thread without an event loop looks again every few milliseconds.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        if (QAbstractEventDispatcher::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        else
            QThread::msleep(5);
    }
    return done();
}

// Writes a file, creating its folders.
inline bool WriteTestFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadTestFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
