/*
 * Checks the text and number helpers against tables of inputs and expected results: file sizes,
 * digit grouping, clock and date texts, trimmed floats, rounding and saturating casts, number
 * parsing, string edits, directory names, packed colours and time texts read back to seconds. Most
 * tests loop over a local array of cases and stream the input into each failure message, so a
 * failing row names itself. The file-size test changes the shown number format, which is shared
 * state, and sets it back before it ends so that English output is expected again.
 */
#include "core/format_utils.h"
#include "platform/system_helpers.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <cstdint>

// Sizes under 1024 stay in bytes, and larger ones are shown with two decimals in the next unit.
// 1048575 / 1024 = 1023.999 rounds to 1024.00 but stays in KB because it is below 1048576. 5 << 40
// is shown as 5120.00 GB, so GB is the largest unit expected. The one-digit sizes carry a leading
// space that 1000 does not.
TEST(FormatUtils, FileSizeTexts) {
    const struct {
        std::int64_t size;
        const char* text;
    } cases[] = {
        {0, " 0 bytes"},           {7, " 7 bytes"},         {1000, "1000 bytes"},
        {1023, "1023 bytes"},      {1024, "1.00 KB"},       {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},   {1048576, "1.00 MB"},    {-2048, "-2.00 KB"},
        {5LL << 40, "5120.00 GB"}, {1073741824, "1.00 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileSizeString(c.size), QString::fromUtf8(c.text)) << c.size;
    EXPECT_EQ(GetFileSizeStringEx(5, QStringLiteral(" B")), QStringLiteral(" 5 B"));

    // A language writes its sizes and figures its own way, then English again.
    SetShownNumberFormat(QStringLiteral(","), QStringLiteral("%s Bytes"));
    // The byte count takes the place of %s in the template, and the comma replaces the point both
    // in sizes and in FormatFixed.
    EXPECT_EQ(GetFileSizeString(7), QStringLiteral(" 7 Bytes"));
    EXPECT_EQ(GetFileSizeString(1536), QStringLiteral("1,50 KB"));
    EXPECT_EQ(FormatFixed(79.24, 1), QStringLiteral("79,2"));
    // An empty separator and a template without %s bring back the point and the English "bytes".
    SetShownNumberFormat(QString(), QStringLiteral("no placeholder"));
    EXPECT_EQ(GetFileSizeString(7), QStringLiteral(" 7 bytes"));
    EXPECT_EQ(GetFileSizeString(1536), QStringLiteral("1.50 KB"));
}

// Digits are grouped in threes from the right with a plain space. The ten-digit case goes past the
// 32-bit range.
TEST(FormatUtils, ThousandsGrouping) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1 000"},
                 {123456, "123 456"},
                 {1234567, "1 234 567"},
                 {9876543210LL, "9 876 543 210"}};
    for (const auto& c : cases)
        EXPECT_EQ(InsertNumSep(c.value), QString::fromUtf8(c.text));
}

// Negative times clamp to zero. The short form rounds to whole seconds (1500 -> 2 s, 59499 -> 59
// s, 59500 -> 1 min) and carries into the higher fields. The long form keeps the milliseconds
// exactly. Hours are not held to two digits: 360000000 ms is 100 h.
TEST(FormatUtils, ClockTexts) {
    const struct {
        int ms;
        bool shortForm;
        const char* text;
    } cases[] = {
        {0, true, "00:00:00"},
        {0, false, "00:00:00.000"},
        {-5, true, "00:00:00"},
        {1500, true, "00:00:02"},
        {1500, false, "00:00:01.500"},
        {59499, true, "00:00:59"},
        {59500, true, "00:01:00"},
        {3599500, true, "01:00:00"},
        {360000000, false, "100:00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsToTimeStr(c.ms, c.shortForm), QString::fromUtf8(c.text)) << c.ms;
    EXPECT_EQ(SecToTimeStr(3661), QStringLiteral("01:01:01"));
    // The second argument pads the whole seconds to that many digits, so 4 gives 0083. The
    // milliseconds keep three digits, so 5 ms is 0.005.
    EXPECT_EQ(MsToSecStr(83456, 0), QStringLiteral("83.456"));
    EXPECT_EQ(MsToSecStr(83456, 4), QStringLiteral("0083.456"));
    EXPECT_EQ(MsToSecStr(5, 0), QStringLiteral("0.005"));
}

// The four strings are the date, time, date-to-time and millisecond separators. false drops the
// milliseconds and their separator, and 42 ms is padded to 042.
TEST(FormatUtils, DateTimeTexts) {
    const QDateTime at(QDate(2018, 7, 17), QTime(9, 5, 3, 42));
    EXPECT_EQ(DateTimeToStrEx(at, true, "-", ";", "_", "."),
              QStringLiteral("2018-07-17_09;05;03.042"));
    EXPECT_EQ(DateTimeToStrEx(at, true, "-", "_", "@", "."),
              QStringLiteral("2018-07-17@09_05_03.042"));
    EXPECT_EQ(DateTimeToStrEx(at, false, "-", ":", " ", "."),
              QStringLiteral("2018-07-17 09:05:03"));
}

TEST(FormatUtils, FloatTextsAndRounding) {
    // The value is rounded to the given decimals and then loses trailing zeros and a bare point,
    // so 1.999 becomes 2.00 and shows as 2.
    EXPECT_EQ(FormatFloatTrim(1.0, 2, "."), QStringLiteral("1"));
    EXPECT_EQ(FormatFloatTrim(1.25, 2, "."), QStringLiteral("1.25"));
    EXPECT_EQ(FormatFloatTrim(1.5, 2, "."), QStringLiteral("1.5"));
    EXPECT_EQ(FormatFloatTrim(1.999, 2, "."), QStringLiteral("2"));
    EXPECT_EQ(FormatFloatTrim(-3, 2, "."), QStringLiteral("-3"));
    // An empty separator falls back to the locale's decimal separator, so the expected text is
    // built at run time.
    EXPECT_EQ(FormatFloatTrim(-1.5, 2, ""), QStringLiteral("-1") + LocaleDecimalSeparator() + u'5');

    // Halfway values go to the even multiple. 12 lies between 8 and 16 and gives 16, 20 gives 16,
    // 28 gives 32 and -12 gives -16. A multiple of 0 yields 0.
    const struct {
        int value, multiple, result;
    } multiples[] = {{12, 8, 16}, {20, 8, 16}, {28, 8, 32}, {16, 8, 16}, {5, 0, 0}, {-12, 8, -16}};
    for (const auto& c : multiples)
        EXPECT_EQ(RoundToMultiple(c.value, c.multiple), c.result) << c.value;
    // Ties go to the even neighbour on both sides of zero, while 2.6 is no tie and goes to 3.
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    // Values from crafted files saturate.
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    // Each cast clamps to its type's range. 2^40 does not fit an int, -5 is below uint16_t's 0,
    // and 99999999999999999 x 1024 (about 1.02e20) exceeds the int64 maximum of about 9.22e18.
    EXPECT_EQ(SaturateToInt(std::int64_t(1) << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(SaturateCast<std::uint16_t>(-5), 0);
    EXPECT_EQ(SaturatingMul(99999999999999999LL, 1024), std::numeric_limits<std::int64_t>::max());
}

TEST(FormatUtils, NumberParsing) {
    for (const char* text : {"inf", "-inf", "nan", "1e999"})
        EXPECT_FALSE(IsValidFloatStr(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(IsValidFloatStr(QStringLiteral("23")));
    // A comma or a point may be the decimal mark. A text with both, with two points, with letters,
    // an empty text or a non-finite word returns the default instead.
    EXPECT_DOUBLE_EQ(StrToFloatDefEx("1,5", -1), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatDefEx("1.5", -1), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatDefEx("23.976", -1), 23.976);
    for (const char* bad : {"abc", "", "1,234.5", "1.2.3", "nan", "inf"})
        EXPECT_DOUBLE_EQ(StrToFloatDefEx(bad, -1), -1) << bad;

    // A leading space, a $ or 0x hex prefix and the full 32-bit range are accepted. Hex wraps into
    // the signed range, so 0xFFFFFFFF reads as -1, while decimal 2147483648 fails. TryStrToInt and
    // IsValidIntStr are checked to agree on every row.
    const struct {
        const char* text;
        bool ok;
        int value;
    } ints[] = {{"42", true, 42},
                {"-7", true, -7},
                {" 5", true, 5},
                {"$FF", true, 255},
                {"0x1f", true, 31},
                {"0xFFFFFFFF", true, -1},
                {"2147483647", true, 2147483647},
                {"2147483648", false, 0},
                {"12a", false, 0},
                {"", false, 0},
                {"--1", false, 0},
                {"1.5", false, 0}};
    for (const auto& c : ints) {
        int value = 0;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(IsValidIntStr(c.text), c.ok) << c.text;
    }
    EXPECT_EQ(StrToIntDef("x", 9), 9);
    // Both position helpers count from 1 and return 0 when nothing is found. In 123a5 the 'a' is
    // at position 4, and the last '.' of a.b.c is the fourth character.
    EXPECT_EQ(FirstNonDigitPos("123a5"), 4);
    EXPECT_EQ(FirstNonDigitPos("123"), 0);
    EXPECT_EQ(FirstNonDigitPos(""), 0);
    EXPECT_EQ(LastCharPos("a.b.c", u'.'), 4);
    EXPECT_EQ(LastCharPos("abc", u'.'), 0);
    EXPECT_EQ(CharCount(u'a', "banana"), 3);
}

TEST(FormatUtils, TextEdits) {
    EXPECT_EQ(GetValidFileName("a:b?\"c\"", "_", true), QStringLiteral("a_b_'c'"));
    EXPECT_EQ(GetValidFileName("x*y<z>|w/v\\u", "_", false), QStringLiteral("x_y_z__w_v_u"));
    EXPECT_EQ(UpperTrim(" \tmkv\r\n"), QStringLiteral("MKV"));
    EXPECT_EQ(PadLeft("7", 3, u'0'), QStringLiteral("007"));
    EXPECT_EQ(PadLeft("1234", 3, u'0'), QStringLiteral("1234"));
    EXPECT_EQ(Surround("x", u'[', u']'), QStringLiteral("[x]"));
    EXPECT_EQ(TrimBounds("[abc]", "[", "]"), QStringLiteral("abc"));
    EXPECT_EQ(RemoveTrailingChar("abc/", u'/'), QStringLiteral("abc"));
    // With true the match ignores case, so both a and A are replaced.
    EXPECT_EQ(ReplaceAll("aAbA", "a", "x", true), QStringLiteral("xxbx"));
    EXPECT_EQ(ReplaceAll("aAbA", "a", "x", false), QStringLiteral("xAbA"));
    EXPECT_EQ(RemoveSpaces(" a b "), QStringLiteral("ab"));
    EXPECT_EQ(RemoveAll("a--b--c", "--"), QStringLiteral("abc"));

    QStringList list;
    // Items are trimmed, and an all-space item becomes an empty entry. The empty text after the
    // final comma adds nothing.
    SplitToList("a, ,b,", &list, ",");
    EXPECT_EQ(list, (QStringList{"a", "", "b"}));
    SplitToList("x", nullptr, ","); // no list: nothing happens

    // Four random bytes give eight hex digits, and with false they come out in upper case.
    const QString hex = RandomHexStr(4, "", false);
    EXPECT_EQ(hex.size(), 8);
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(RandomHexStr(3, "-", true).size(), 8);
}

// A trailing separator, a trailing /. and a lone / are stripped. Every row is also normalized
// twice to check the result is stable.
TEST(FormatUtils, DirectoryNames) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/video/", "/video"},
        {"/video/.", "/video"},
        {"/video", "/video"},
        {"/", ""},
        // A dot that ends a name is part of the name here.
        {"/video.", "/video."},
        // Doubled separators go too, so a second pass changes nothing (found by fuzzing).
        {"/video//.", "/video"},
        {"a/./.", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeDirName(c.in), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(NormalizeDirName(NormalizeDirName(c.in)), NormalizeDirName(c.in)) << c.in;
    }
}

TEST(FormatUtils, Colours) {
    // Red packs into the low byte, then green, then blue: 45 + 63 x 256 + 104 x 65536 = 6831917,
    // and pure blue is 255 x 65536. SplitColor undoes this.
    EXPECT_EQ(RGBColor(45, 63, 104), 6831917u);
    EXPECT_EQ(RGBColor(0, 0, 255), 16711680u);
    const TRgb rgb = SplitColor(6831917);
    EXPECT_EQ(rgb.Red, 45);
    EXPECT_EQ(rgb.Green, 63);
    EXPECT_EQ(rgb.Blue, 104);
    EXPECT_EQ(GrayColor(128), RGBColor(128, 128, 128));
    // 255 - 1 = 254, half is 127; 255 - 2 = 253, half is 126.5 -> 126 (to even).
    EXPECT_EQ(ColorTowardWhite(RGBColor(1, 2, 255), 50), RGBColor(128, 128, 255));
    // Shifting up by 10 percent adds a tenth of each channel and caps at 255, so 250 + 25 gives
    // 255. Shifting down gives 100 -> 90 and 200 -> 180, with blue staying at 5.
    EXPECT_EQ(ColorShift(RGBColor(100, 200, 250), 10, true), RGBColor(110, 220, 255));
    EXPECT_EQ(ColorShift(RGBColor(100, 200, 5), 10, false), RGBColor(90, 180, 5));
    // A zero total gives 0 percent, and PercentOf(200, 15) is 15 percent of 200.
    EXPECT_DOUBLE_EQ(PercentValue(1, 0), 0);
    EXPECT_DOUBLE_EQ(PercentValue(1, 4), 25);
    EXPECT_DOUBLE_EQ(PercentOf(200, 15), 30);
    EXPECT_EQ(ClampInt(-1, 0, 9), 0);
    EXPECT_EQ(ClampInt(10, 0, 9), 9);
}

// Text reads as hours, minutes and seconds. Spaces around fields are ignored, and a comma or point
// may come before the fraction. A field that is not a number counts as 0, so x:2:3 is 2 x 60 + 3 =
// 123. N/A and an empty text give 0.
TEST(FormatUtils, TimeTextToSeconds) {
    const struct {
        const char* Text;
        double Seconds;
    } cases[] = {
        {"00:01:05.50", 65.5}, {"01:00:00,25", 3600.25}, {" 00 : 00 : 02.00 ", 2}, {"N/A", 0},
        {"12:30", 12 * 3600},  {"x:2:3", 123},           {"0:0:bad", 0},           {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TimeTextToSeconds(QString::fromUtf8(c.Text)), c.Seconds) << c.Text;
}
