/*
 * Checks that SplitArgs breaks a command line into arguments by the Windows quoting rules, and
 * that QuoteArg makes text that SplitArgs reads back unchanged.
 */
#include "process/arg_split.h"

#include <gtest/gtest.h>

// Backslashes stay literal unless a quote follows them. Two backslashes before a quote give one
// backslash, and the quote opens or closes. Three give one backslash and a literal quote. Inside
// quotes, a doubled quote gives one quote. An empty pair of quotes gives one empty argument, while
// an empty line gives none.
TEST(ArgSplit, WindowsRules) {
    const struct {
        const char* line;
        QStringList args;
    } cases[] = {
        {"-i in.mkv -f mp4", {"-i", "in.mkv", "-f", "mp4"}},
        {"  a   b  ", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {R"(a\\b c)", {R"(a\\b)", "c"}},
        {R"(\"q\")", {R"("q")"}},
        {R"("a\\" b)", {R"(a\)", "b"}},
        {R"("a\\\"b")", {R"(a\"b)"}},
        {"\"\"", {""}},
        {"", {}},
        {"\"a \"\"b\"\" c\"", {"a \"b\" c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitArgs(QString::fromUtf8(c.line)), c.args) << c.line;
}

TEST(ArgSplit, QuotingRoundTripsAnyText) {
    const QStringList texts = {"",
                               "plain",
                               "with blank",
                               "tab\there",
                               "quote\"inside",
                               "\"",
                               "\\",
                               "trail\\",
                               "trail blank\\",
                               "a\\\"b",
                               "$(touch x) `id` ;|&",
                               "Zoë Ærø 東京.mkv",
                               "\\\\server\\share\\x y"};
    QString line;
    for (const QString& t : texts)
        line += QuoteArg(t) + u' ';
    // Every text is quoted and followed by a blank, so this one split must return each text in
    // order, including the empty one and those that end in backslashes.
    EXPECT_EQ(SplitArgs(line), texts);
    EXPECT_EQ(QuoteArg("plain"), QStringLiteral("plain"));
    EXPECT_EQ(QuoteArg("a b"), QStringLiteral("\"a b\""));
}
