// Argument lines: splitting any text, and quoting any arguments so that the
// split gives them back exactly.
#include "fuzz_util.h"
#include "process/arg_split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    SplitArgs(text);

    // NUL separates the arguments of the round trip.
    const QStringList args = text.split(QChar(u'\0'));
    QStringList quoted, always;
    for (const QString& arg : args) {
        quoted << QuoteArg(arg);
        always << QuoteArgAlways(arg);
    }
    FuzzCheck(SplitArgs(quoted.join(u' ')) == args, "QuoteArg does not split back");
    FuzzCheck(SplitArgs(always.join(u' ')) == args, "QuoteArgAlways does not split back");
    return 0;
}
