/*
 * Formats sizes, durations, date-times and numbers for display, parses typed integers and
 * decimals, and supplies saturating arithmetic, small text edits and packed-colour helpers. The
 * one piece of shared state is the shown-format record behind a mutex: SetShownNumberFormat writes
 * it, while ShownDecimal and GetFileSizeString read it, and so do SizeWithUnit and FormatFixed
 * through ShownDecimal. The regional decimal mark is cached on first use. Integer parsing all
 * funnels through TryStrToInt, and TimeTextToSeconds builds on StrToIntDef and StrToFloatDefEx.
 * Text positions returned here are 1-based, with 0 meaning not found.
 */
#include "core/format_utils.h"

#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

std::int64_t RoundHalfEven(double value) {
    // Values out of range come from files and tools we do not control: saturate.
    constexpr double Limit = 9223372036854774784.0; // the largest double below 2^63
    if (std::isnan(value)) return 0;
    if (value >= Limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -Limit) return std::numeric_limits<std::int64_t>::min();
    // Flooring before taking the fraction keeps negatives right: -2.5 floors to -3 with diff 0.5,
    // and -3 is odd, so the result becomes -2; 2.5 floors to 2 with diff 0.5 and stays 2.
    const double lower = std::floor(value);
    const double diff = value - lower;
    std::int64_t result = static_cast<std::int64_t>(lower);
    if (diff > 0.5 || (diff == 0.5 && (result % 2 != 0))) ++result;
    return result;
}

namespace {

// The mutex guards both texts, which hold the English defaults until a language sets them.
struct TShownFormat {
    QMutex Mutex;
    QString DecimalSeparator = QStringLiteral(".");
    QString BytesFormat = QStringLiteral("%s bytes");
};

// A function-local static is built once, and thread-safely, on first call, so no thread can see
// the record half-initialised.
TShownFormat& Shown() {
    static TShownFormat format;
    return format;
}

// Units step by 1024. Below 1 KB the count is space-padded to width 2 (5 gives " 5"); 1536 gives
// 1.5, shown as "1.50 KB". It goes through ShownDecimal, which takes the shown-format lock, so it
// must not be called while that lock is held.
QString SizeWithUnit(std::int64_t size, const QString& bytesSuffix) {
    constexpr std::int64_t KB = 1024, MB = KB * 1024, GB = MB * 1024;
    const double value = static_cast<double>(size);
    if (size < KB) return QStringLiteral("%1").arg(size, 2) + bytesSuffix;
    if (size < MB) return ShownDecimal(value / KB, 2) + QStringLiteral(" KB");
    if (size < GB) return ShownDecimal(value / MB, 2) + QStringLiteral(" MB");
    return ShownDecimal(value / GB, 2) + QStringLiteral(" GB");
}

} // namespace

void SetShownNumberFormat(const QString& decimalSeparator, const QString& bytesFormat) {
    TShownFormat& shown = Shown();
    QMutexLocker lock(&shown.Mutex);
    // An empty separator or a pattern without "%s" falls back to the defaults, so a faulty string
    // table cannot drop the decimal mark or the number.
    shown.DecimalSeparator = decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator;
    shown.BytesFormat =
        bytesFormat.contains(QStringLiteral("%s")) ? bytesFormat : QStringLiteral("%s bytes");
}

QString ShownDecimal(double value, int decimals) {
    // QString::number with 'f' always writes '.', whatever the locale, so the shown separator is
    // swapped in afterwards: 1.5 with two decimals and "," gives "1,50".
    QString text = QString::number(value, 'f', decimals);
    TShownFormat& shown = Shown();
    QMutexLocker lock(&shown.Mutex);
    if (shown.DecimalSeparator != u".") text.replace(u'.', shown.DecimalSeparator);
    return text;
}

QString GetFileSizeString(std::int64_t size) {
    const bool negative = size < 0;
    const std::int64_t magnitude = negative ? -size : size;
    QString text;
    if (magnitude < 1024) {
        QString format;
        {
            // The pattern is copied and the lock released in this inner scope; the other branch
            // calls SizeWithUnit, which locks the same non-recursive mutex through ShownDecimal.
            QMutexLocker lock(&Shown().Mutex);
            format = Shown().BytesFormat;
        }
        text = FormatAppString(format, QStringLiteral("%1").arg(magnitude, 2));
    } else {
        text = SizeWithUnit(magnitude, QString());
    }
    // The sign is put back on the finished text, so -2048 becomes "-2.00 KB".
    return negative ? u'-' + text : text;
}

QString GetFileSizeStringEx(std::int64_t size, const QString& bytesSuffix) {
    return SizeWithUnit(size, bytesSuffix);
}

QString InsertNumSep(std::int64_t value, QChar separator) {
    const QString digits = QString::number(value);
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Separators go before each group of three counted from the right, but never straight
        // after the minus sign: -123456 gives "-123 456" and 1234567 gives "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1].isDigit()) result += separator;
        result += digits[i];
    }
    return result;
}

QChar LocaleDecimalSeparator() {
    // Read once on first call, so the default QLocale changing later is not seen here.
    static const QChar separator = [] {
        const QString point = QLocale().decimalPoint();
        return point.isEmpty() ? QChar(u'.') : point.front();
    }();
    return separator;
}

QString FormatFloatTrim(double value, int decimals, const QString& decimalSeparator) {
    // Whole values within the int64 range print as integers with no decimal part at all.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e18)
        return QString::number(static_cast<std::int64_t>(value));
    QString text = QString::number(value, 'f', decimals);
    const QChar localeSep = LocaleDecimalSeparator();
    // Zeros are stripped only when a '.' is present, so "100" keeps its zeros; "2.50" becomes
    // "2.5", and 2.999 at two decimals rounds to "3.00", then to "3".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    text.replace(u'.', localeSep);
    // With an empty decimalSeparator the regional mark is left in place.
    if (!decimalSeparator.isEmpty()) text.replace(localeSep, decimalSeparator);
    return text;
}

double PercentOf(double value, double percent) {
    return value * percent / 100.0;
}

double PercentValue(double part, double whole) {
    // A zero whole gives 0 rather than an infinity or NaN.
    return whole == 0 ? 0 : part * 100.0 / whole;
}

int RoundToMultiple(int value, int multiple) {
    if (multiple == 0) return 0;
    if (value % multiple == 0) return value;
    // The quotient is taken in double and rounded half to even: 25 to a multiple of 10 gives 2.5,
    // then 2, then 20; 35 gives 3.5, then 4, then 40.
    return multiple * static_cast<int>(RoundHalfEven(static_cast<double>(value) / multiple));
}

int SaturateToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (!__builtin_add_overflow(a, b, &result)) return result;
    // Addition can only overflow when both operands share a sign, so b's sign tells which limit
    // was passed.
    return b < 0 ? std::numeric_limits<std::int64_t>::min()
                 : std::numeric_limits<std::int64_t>::max();
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (!__builtin_mul_overflow(a, b, &result)) return result;
    // Operands of differing sign overflow toward the negative limit.
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
}

int ClampInt(int value, int minimum, int maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

static QString TwoDigits(std::int64_t n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

static QString ClockText(std::int64_t ms, bool withMs) {
    // Hours are not wrapped at 24 and may run past two digits: 90000000 ms gives "25:00:00".
    QString text = TwoDigits(ms / 3600000) + u':' + TwoDigits(ms % 3600000 / 60000) + u':' +
                   TwoDigits(ms % 60000 / 1000);
    if (withMs) text += u'.' + QStringLiteral("%1").arg(ms % 1000, 3, 10, QChar(u'0'));
    return text;
}

QString MsToTimeStr(std::int64_t ms, bool shortForm) {
    if (ms <= 0) return shortForm ? QStringLiteral("00:00:00") : QStringLiteral("00:00:00.000");
    // The short form rounds to the nearest second: 1500 gives "00:00:02" and 1499 gives
    // "00:00:01". Saturating steps keep values near the int64 limit from wrapping.
    if (shortForm) return ClockText(SaturatingMul(SaturatingAdd(ms, 500) / 1000, 1000), false);
    return ClockText(ms, true);
}

QString SecToTimeStr(std::int64_t seconds) {
    // Negative seconds are shown as zero.
    return ClockText(SaturatingMul(std::max<std::int64_t>(0, seconds), 1000), false);
}

QString MsToSecStr(int ms, int secondsDigits) {
    // 65432 ms with two seconds digits gives "65.432".
    return QStringLiteral("%1").arg(ms / 1000, secondsDigits, 10, QChar(u'0')) + u'.' +
           QStringLiteral("%1").arg(ms % 1000, 3, 10, QChar(u'0'));
}

std::int64_t SecToMs(std::int64_t seconds) {
    return seconds * 1000;
}

QString DateTimeToStrEx(const QDateTime& dateTime, bool withMs, const QString& dateSep,
                        const QString& timeSep, const QString& dateTimeSep, const QString& msSep) {
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    // Fields run year, month, day, hour, minute, second with the given separators; the year is
    // written as is, and the others are zero-padded to two digits.
    QString text = QString::number(d.year()) + dateSep + TwoDigits(d.month()) + dateSep +
                   TwoDigits(d.day()) + dateTimeSep + TwoDigits(t.hour()) + timeSep +
                   TwoDigits(t.minute()) + timeSep + TwoDigits(t.second());
    if (withMs) text += msSep + QStringLiteral("%1").arg(t.msec(), 3, 10, QChar(u'0'));
    return text;
}

double StrToFloatDefEx(const QString& text, double defaultValue) {
    // Both marks are read as the decimal mark, so "1,234.5" has two and is rejected.
    QString normalized = text;
    normalized.replace(u',', u'.');
    bool ok = false;
    // The C locale makes the result independent of the user's regional settings, so "1,5" and
    // "1.5" both give 1.5. Infinities and NaN give the default.
    const double value = QLocale::c().toDouble(normalized.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

bool TryStrToInt(const QString& text, int& value) {
    qsizetype i = 0;
    // Any code point up to the space, control characters included, is skipped as a blank.
    while (i < text.size() && text[i].unicode() <= u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int base = 10;
    // "$" and "0x" both select base 16 and are consumed, so "-$10" gives -16.
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A text of only blanks, a sign or a prefix is rejected.
    if (i >= text.size()) return false;
    bool ok = false;
    const qlonglong magnitude = text.mid(i).toLongLong(&ok, base);
    // toLongLong would accept a second sign; digits only from here on.
    if (!ok || text[i] == u'-' || text[i] == u'+') return false;
    const qlonglong result = negative ? -magnitude : magnitude;
    // Hexadecimal texts may spell the full 32-bit pattern (0xFFFFFFFF is -1).
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFLL) {
        value = static_cast<int>(static_cast<std::uint32_t>(magnitude));
        return true;
    }
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

int StrToIntDef(const QString& text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool IsValidIntStr(const QString& text) {
    int value = 0;
    return TryStrToInt(text, value);
}

bool IsValidFloatStr(const QString& text) {
    bool ok = false;
    // Unlike StrToFloatDefEx, this uses the user's locale and does not swap commas, so the two can
    // disagree on the same text.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

bool IsDigitChar(QChar c) {
    return c >= u'0' && c <= u'9';
}

int FirstNonDigitPos(const QString& text) {
    // "12a" gives 3; empty or all-digit text gives 0.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!IsDigitChar(text[i])) return static_cast<int>(i + 1);
    return 0;
}

int CharCount(QChar c, const QString& text) {
    return static_cast<int>(text.count(c));
}

int LastCharPos(const QString& text, QChar c) {
    // lastIndexOf gives -1 when the character is absent, so the result is 0.
    return static_cast<int>(text.lastIndexOf(c) + 1);
}

QString TrimCtl(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

QString UpperTrim(const QString& text) {
    return TrimCtl(text.toUpper());
}

QString PadLeft(const QString& text, int length, QChar pad) {
    // A text at or beyond the length is returned whole, never cut.
    return text.size() >= length ? text : QString(length - text.size(), pad) + text;
}

QString Surround(const QString& text, QChar left, QChar right) {
    return left + text + right;
}

QString TrimBounds(const QString& text, const QString& prefix, const QString& suffix) {
    QString result = text;
    // At most one prefix and one suffix are removed.
    if (!prefix.isEmpty() && result.startsWith(prefix)) result.remove(0, prefix.size());
    if (!suffix.isEmpty() && result.endsWith(suffix)) result.chop(suffix.size());
    return result;
}

QString RemoveTrailingChar(const QString& text, QChar c) {
    return text.endsWith(c) ? text.left(text.size() - 1) : text;
}

QString GetValidFileName(const QString& text, const QString& replacement, bool replaceQuotes) {
    QString result = text;
    if (replaceQuotes) result.replace(u'"', u'\'');
    // Each character that Windows forbids in file names is replaced by the whole replacement text,
    // which may be empty or longer than one character.
    for (QChar c : {u'?', u'*', u':', u'/', u'\\', u'<', u'>', u'|'})
        result.replace(c, replacement);
    return result;
}

QString ReplaceAll(const QString& text, const QString& oldPart, const QString& newPart,
                   bool ignoreCase) {
    // An empty search text would match at every position, so the text is returned unchanged.
    if (oldPart.isEmpty()) return text;
    QString result = text;
    return result.replace(oldPart, newPart, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString RemoveAll(const QString& text, const QString& part) {
    return ReplaceAll(text, part, QString(), false);
}

QString RemoveSpaces(const QString& text) {
    QString result = text;
    return result.remove(u' ');
}

void SplitToList(const QString& text, QStringList* list, const QString& separator) {
    // Pieces are appended to what the list already holds, and each one is trimmed. Empty pieces
    // between separators are kept, but an empty final piece is dropped: "a, ,b," with "," adds
    // "a", "", "b".
    if (!list || separator.isEmpty()) return;
    QString rest = text;
    for (qsizetype pos = rest.indexOf(separator); pos >= 0; pos = rest.indexOf(separator)) {
        list->append(rest.left(pos).trimmed());
        rest = rest.mid(pos + separator.size()).trimmed();
    }
    rest = rest.trimmed();
    if (!rest.isEmpty()) list->append(rest);
}

QString RandomHexStr(int count, const QString& separator, bool lowerCase) {
    QStringList groups;
    for (int i = 0; i < count; ++i)
        groups << QStringLiteral("%1")
                      .arg(QRandomGenerator::global()->bounded(255), 2, 16, QChar(u'0'))
                      .toUpper();
    const QString text = groups.join(separator);
    return lowerCase ? text.toLower() : text;
}

TColor RGBColor(int red, int green, int blue) {
    // Red goes in the low byte, then green, then blue, and each channel is masked to 8 bits, so
    // 256 packs as 0. SplitColor reverses the layout.
    return static_cast<TColor>(red & 0xFF) | (static_cast<TColor>(green & 0xFF) << 8) |
           (static_cast<TColor>(blue & 0xFF) << 16);
}

TRgb SplitColor(TColor color) {
    return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>((color >> 16) & 0xFF)};
}

TColor GrayColor(int level) {
    return RGBColor(level, level, level);
}

TColor ColorTowardWhite(TColor color, double percent) {
    const auto toward = [percent](int c) {
        // Each channel moves the given percent of its remaining distance to 255: a channel of 55
        // at 50% gains 100 and becomes 155.
        return ClampInt(c + static_cast<int>(RoundHalfEven((255 - c) * percent / 100.0)), 0, 255);
    };
    const TRgb rgb = SplitColor(color);
    return RGBColor(toward(rgb.Red), toward(rgb.Green), toward(rgb.Blue));
}

TColor ColorShift(TColor color, int percent, bool lighter) {
    const auto shift = [=](int c) {
        // The change is a percent of the channel itself, by integer division: 100 lightened by 20
        // gives 120, and black stays black.
        const int delta = c * percent / 100;
        return ClampInt(lighter ? c + delta : c - delta, 0, 255);
    };
    const TRgb rgb = SplitColor(color);
    return RGBColor(shift(rgb.Red), shift(rgb.Green), shift(rgb.Blue));
}

double TimeTextToSeconds(const QString& text) {
    // Spaces are dropped first, so "01: 02 :03,5" gives 3600 + 120 + 3.5 = 3723.5.
    const QString t = RemoveSpaces(text);
    const qsizetype first = t.indexOf(u':');
    if (first < 0) return 0;
    const int hours = StrToIntDef(t.left(first), 0);
    const QString rest = t.mid(first + 1);
    const qsizetype second = rest.indexOf(u':');
    if (second < 0) return hours * 3600.0;
    const int minutes = StrToIntDef(rest.left(second), 0);
    const double seconds = StrToFloatDefEx(rest.mid(second + 1), 0);
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

QString FormatFixed(double value, int decimals) {
    return ShownDecimal(value, decimals);
}

QString FormatAppString(const QString& text, const QString& a, const QString& b, const QString& c,
                        const QString& d) {
    // One pass over the text alone: what the arguments hold (a path with "%s" or
    // "\t" in it) is never read as a placeholder or an escape.
    const QString* args[] = {&a, &b, &c, &d};
    std::size_t next = 0;
    QString result;
    result.reserve(text.size() + a.size() + b.size() + c.size() + d.size());
    // The backslash sequences are two characters in the text, a backslash and a letter. Only four
    // arguments exist, so a fifth "%s" stays as typed, and a "%s" whose argument was left out
    // becomes empty: "%s of %s%s" with "3" and "5" gives "3 of 5".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const QChar following = i + 1 < text.size() ? text[i + 1] : QChar();
        if (ch == u'\\' && following == u'n') {
            result += QStringLiteral("\r\n");
            ++i;
        } else if (ch == u'\\' && following == u't') {
            result += u'\t';
            ++i;
        } else if (ch == u'%' && following == u's' && next < std::size(args)) {
            result += *args[next++];
            ++i;
        } else {
            result += ch;
        }
    }
    return result;
}
