#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "platform/system_helpers.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Nothing under test may ever switch this machine off.
inline void GuardAgainstPowerOff() {
    SetPowerOffHandler([] {
        ADD_FAILURE() << "power off requested during the tests";
        return false;
    });
}

// Writes a file, creating its folders.
inline bool WriteTestFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
