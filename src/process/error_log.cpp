/*
 * Keeps a batch's error log as a list of lines and builds the entry texts that go into it.
 * AddErrorEntry appends an optional numbered heading, a time stamp, the entry's own lines and a
 * closing rule. Text joins everything with CR LF. The FailureText overloads and NotRunText compose
 * localized messages, and both failure forms end with the exit code followed by the run's output
 * lines.
 */
#include "process/error_log.h"

#include "core/format_utils.h"
#include "core/text_file.h"
#include "lang/app_strings.h"

#include <QDateTime>
#include <QLocale>

void TErrorLog::AddErrorEntry(const QString& text, int number) {
    const TErrorsModuleStrings& t = AppStrings().Errors;
    if (number > 0) {
        lines << FormatAppString(t.ErrorNumber, QString::number(number));
        lines << QString(10, u'-');
    }
    // The default locale decides the date order and the time format, so the same entry reads
    // differently on differently set desktops.
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    lines << t.DateTime + u' ' + locale.toString(now.date(), QLocale::ShortFormat) +
                 QStringLiteral(" / ") + locale.toString(now.time(), QLocale::LongFormat);
    lines << SplitTextLines(text);
    lines << QString(69, u'-');
}

void TErrorLog::ClearErrorLog() {
    ErrorCount = 0;
    lines.clear();
}

// No line end follows the last line, and an empty log gives an empty string.
QString TErrorLog::Text() const {
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

QString ExitCodeAndOutput(std::uint32_t exitCode, const QStringList& output) {
    // Starts with CR LF so the exit code sits on its own line under the message; empty output
    // leaves a trailing CR LF after the code.
    return QStringLiteral("\r\n") + AppStrings().Errors.ExitCode + u' ' +
           QString::number(exitCode) + QStringLiteral("\r\n") + output.join(QStringLiteral("\r\n"));
}

QString FileProblem(int rowNumber, const QString& input, const QString& reason) {
    return FormatAppString(AppStrings().Errors.FileProblem, QString::number(rowNumber), input,
                           reason);
}

} // namespace

QString FailureText(int rowNumber, const QString& input, std::uint32_t exitCode,
                    const QStringList& output) {
    return FormatAppString(AppStrings().Errors.ProbablyDamaged, QString::number(rowNumber), input) +
           ExitCodeAndOutput(exitCode, output);
}

QString FailureText(int rowNumber, const QString& input, const QString& reason,
                    std::uint32_t exitCode, const QStringList& output) {
    return FileProblem(rowNumber, input, reason) + ExitCodeAndOutput(exitCode, output);
}

QString NotRunText(int rowNumber, const QString& input, const QString& reason) {
    const TErrorsModuleStrings& t = AppStrings().Errors;
    return FileProblem(rowNumber, input, reason) + QStringLiteral("\r\n") + t.ExitCode + u' ' +
           t.NotRun + QStringLiteral("\r\n");
}
