#include "process/error_log.h"

#include "core/text_file.h"

#include <QDateTime>
#include <QLocale>

void TErrorLog::AddErrorEntry(const QString& text, int number) {
    if (number > 0) {
        lines << QStringLiteral("Error # ") + QString::number(number);
        lines << QString(10, u'-');
    }
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    lines << QStringLiteral("Date & Time: ") + locale.toString(now.date(), QLocale::ShortFormat) +
                 QStringLiteral(" / ") + locale.toString(now.time(), QLocale::LongFormat);
    lines << SplitTextLines(text);
    lines << QString(69, u'-');
}

void TErrorLog::ClearErrorLog() {
    ErrorCount = 0;
    lines.clear();
}

QString TErrorLog::Text() const {
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

QString ExitCodeAndOutput(std::uint32_t exitCode, const QStringList& output) {
    return QStringLiteral("\r\nExitCode: ") + QString::number(exitCode) + QStringLiteral("\r\n") +
           output.join(QStringLiteral("\r\n"));
}

} // namespace

QString FailureText(int rowNumber, const QString& input, std::uint32_t exitCode,
                    const QStringList& output) {
    return QStringLiteral("File no ") + QString::number(rowNumber) + QStringLiteral(" \"") + input +
           QStringLiteral("\" is probably damaged!") + ExitCodeAndOutput(exitCode, output);
}

QString FailureText(int rowNumber, const QString& input, const QString& reason,
                    std::uint32_t exitCode, const QStringList& output) {
    return QStringLiteral("File no ") + QString::number(rowNumber) + QStringLiteral(" \"") + input +
           QStringLiteral("\": ") + reason + ExitCodeAndOutput(exitCode, output);
}

QString NotRunText(int rowNumber, const QString& input, const QString& reason) {
    return QStringLiteral("File no ") + QString::number(rowNumber) + QStringLiteral(" \"") + input +
           QStringLiteral("\": ") + reason + QStringLiteral("\r\nExitCode: not run\r\n");
}
