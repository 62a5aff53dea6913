#pragma once

// Argument lines are kept as one text (they are shown, exported and tested as
// such) and split into the child's arguments by the Windows rules of
// CommandLineToArgvW: blanks separate, double quotes group, 2n backslashes before
// a quote give n backslashes, 2n+1 give n and a literal quote.

#include <QString>
#include <QStringList>

QStringList SplitArgs(const QString& line);

// Quotes one argument so that SplitArgs gives it back unchanged, whatever it
// holds (blanks, quotes, backslashes, nothing at all).
QString QuoteArg(const QString& arg);

// The same, always within double quotes; the backslashes of a Windows path stay single.
QString QuoteArgAlways(const QString& arg);
