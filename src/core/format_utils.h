#pragma once

// Stateless helpers that turn numbers, sizes, durations and date-times into the
// texts the user sees, parse typed numbers, and do the small text edits the
// windows, reports and command builders share. Positions are 1-based.

#include "core/app_types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2).
// Saturates at the 64-bit limits; NaN gives 0.
std::int64_t RoundHalfEven(double value);
// The value clamped into the range of int, for counts and times read from files.
int SaturateToInt(std::int64_t value);
// The same for any integer type.
template <typename T> T SaturateCast(std::int64_t value) {
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (std::uint64_t(value) > std::uint64_t(std::numeric_limits<T>::max()) && value > 0)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}
// a * b and a + b, saturated at the 64-bit limits.
std::int64_t SaturatingMul(std::int64_t a, std::int64_t b);
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

// How the language in use writes shown figures: its decimal separator and its
// "%s bytes"; "." and English until a language says otherwise. Safe from any thread.
void SetShownNumberFormat(const QString& decimalSeparator, const QString& bytesFormat);
// A fixed-point figure with the shown decimal separator.
QString ShownDecimal(double value, int decimals);

// "812 bytes", "1.50 KB", "2.00 MB" in the shown format.
QString GetFileSizeString(std::int64_t size);
QString GetFileSizeStringEx(std::int64_t size, const QString& bytesSuffix);
QString InsertNumSep(std::int64_t value, QChar separator = u' ');
QString FormatFloatTrim(double value, int decimals, const QString& decimalSeparator);
double PercentOf(double value, double percent);
double PercentValue(double part, double whole);
int RoundToMultiple(int value, int multiple);
int ClampInt(int value, int minimum, int maximum);

QString MsToTimeStr(std::int64_t ms, bool shortForm);
QString SecToTimeStr(std::int64_t seconds);
QString MsToSecStr(int ms, int secondsDigits);
std::int64_t SecToMs(std::int64_t seconds);
QString DateTimeToStrEx(const QDateTime& dateTime, bool withMs, const QString& dateSep,
                        const QString& timeSep, const QString& dateTimeSep, const QString& msSep);

// The decimal mark of the user's regional settings.
QChar LocaleDecimalSeparator();
double StrToFloatDefEx(const QString& text, double defaultValue);
// Integer texts as the settings files and users write them: optional blanks in
// front, a sign, decimal digits or hexadecimal after "$" or "0x".
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int defaultValue);
bool IsValidIntStr(const QString& text);
bool IsValidFloatStr(const QString& text);
bool IsDigitChar(QChar c);
int FirstNonDigitPos(const QString& text);
int CharCount(QChar c, const QString& text);
int LastCharPos(const QString& text, QChar c);

QString UpperTrim(const QString& text);
// Removes leading and trailing blanks and control characters.
QString TrimCtl(const QString& text);
QString PadLeft(const QString& text, int length, QChar pad);
QString Surround(const QString& text, QChar left, QChar right);
QString TrimBounds(const QString& text, const QString& prefix, const QString& suffix);
QString RemoveTrailingChar(const QString& text, QChar c);
QString GetValidFileName(const QString& text, const QString& replacement, bool replaceQuotes);
QString ReplaceAll(const QString& text, const QString& oldPart, const QString& newPart,
                   bool ignoreCase);
QString RemoveAll(const QString& text, const QString& part);
QString RemoveSpaces(const QString& text);
void SplitToList(const QString& text, QStringList* list, const QString& separator);
inline QString IfThenStr(bool flag, const QString& whenTrue, const QString& whenFalse) {
    return flag ? whenTrue : whenFalse;
}
QString RandomHexStr(int count, const QString& separator, bool lowerCase);

struct TRgb {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};
TColor RGBColor(int red, int green, int blue);
TRgb SplitColor(TColor color);
TColor GrayColor(int level);
TColor ColorTowardWhite(TColor color, double percent);
TColor ColorShift(TColor color, int percent, bool lighter);

// Seconds of an ffmpeg time text "hh:mm:ss.xx" (a decimal comma is read too);
// 0 for a text without ":".
double TimeTextToSeconds(const QString& text);

// A number with a fixed count of decimals, the shown decimal separator and no
// thousands separators ("0.00" formats).
QString FormatFixed(double value, int decimals);

// A text of the string table filled in: "\n" becomes CR LF and "\t" a tab, the
// first "%s" is a, the next b, and so on.
QString FormatAppString(const QString& text, const QString& a = QString(),
                        const QString& b = QString(), const QString& c = QString(),
                        const QString& d = QString());
