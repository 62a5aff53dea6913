// The item list (output folders) and ".lst" readers; an item list reads back
// the items it was written from.
#include "core/ini_file.h"
#include "core/item_list_file.h"
#include "filelist/list_file.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    // Only run for crashes; the names it returns are not checked.
    FileListNames(text);

    // Each mode reads, writes and reads again with the same flag, so the two modes are checked
    // apart.
    for (const bool folders : {true, false}) {
        TIniFile ini;
        ini.SetText(text);
        QVector<TListFileRec> items;
        ReadListItems(ini, items, folders);
        TIniFile written;
        // The third argument holds CR LF and ";", and the written text must still read back the
        // same items.
        written.SetText(ListFileText(items, true, QStringLiteral("\r\nList\r\n;"), folders));
        QVector<TListFileRec> again;
        ReadListItems(written, again, folders);
        FuzzCheck(again.size() == items.size(), "items lost in a round trip");
        for (qsizetype i = 0; i < items.size() && i < again.size(); ++i)
            FuzzCheck(again[i].Active == items[i].Active &&
                          again[i].ItemValue == items[i].ItemValue,
                      "an item changed in a round trip");
        // Runs after the check because it changes items; these two calls are only run for crashes.
        RemoveDuplicateItems(items, false);
        ActiveValues(items);
    }
    return 0;
}
