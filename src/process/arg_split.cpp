/*
 * Splits argument lines and quotes single arguments so that SplitArgs gives them back. QuoteArg
 * quotes only when a blank, a quote, a line break or an empty argument needs it.
 */
#include "process/arg_split.h"

QStringList SplitArgs(const QString& line) {
    QStringList args;
    QString current;
    bool inArg = false;
    bool inQuotes = false;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = line[i];
        if (!inQuotes && (c == u' ' || c == u'\t')) {
            if (inArg) args << current;
            current.clear();
            inArg = false;
            ++i;
            continue;
        }
        // This is set before quotes are handled, so a line holding only "" yields one empty
        // argument.
        inArg = true;
        if (c == u'\\') {
            qsizetype slashes = 0;
            while (i < n && line[i] == u'\\')
                ++slashes, ++i;
            // A run of backslashes matters only before a quote. Three backslashes and a quote give
            // one backslash and a literal quote, while two give one backslash and the quote opens
            // or closes a group.
            if (i < n && line[i] == u'"') {
                current += QString(slashes / 2, u'\\');
                if (slashes % 2 == 1) {
                    current += u'"';
                    ++i;
                }
            } else {
                current += QString(slashes, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            // Inside quotes, a doubled quote gives one literal quote and the group carries on.
            if (inQuotes && i + 1 < n && line[i + 1] == u'"') {
                current += u'"';
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArg) args << current;
    return args;
}

QString QuoteArgAlways(const QString& arg) {
    QString quoted = QStringLiteral("\"");
    qsizetype slashes = 0;
    for (QChar c : arg) {
        if (c == u'\\') {
            ++slashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted += QString(c == u'"' ? slashes * 2 + 1 : slashes, u'\\');
        quoted += c;
        slashes = 0;
    }
    return quoted + QString(slashes * 2, u'\\') + u'"';
}

QString QuoteArg(const QString& arg) {
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg)
        if (c == u' ' || c == u'\t' || c == u'"' || c == u'\n' || c == u'\r') needsQuotes = true;
    return needsQuotes ? QuoteArgAlways(arg) : arg;
}
