/*
 * Covers list files of active flags and bracketed values: loading, saving with a header, duplicate
 * removal, and a read-save-read round trip through the INI text.
 */
#include "core/item_list_file.h"

#include "core/ini_file.h"

#include "test_util.h"

#include <QTemporaryDir>

TEST(ItemListFile, ReadWriteAndDuplicates) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("directories.ini"));
    // Every section with a Value line is read, whatever its name. The brackets go but the spaces
    // inside them stay, a trailing separator is removed, and a section without Value is skipped.
    WriteTestFile(file,
                  "\xEF\xBB\xBF;Encoding: UTF-8\r\n[Item_01]\r\nActive=0\r\nValue=[ /out/a ]\r\n"
                  "[Foo]\r\nValue=[/out/b/]\r\n[NoValue]\r\nActive=1\r\n");
    QVector<TListFileRec> items;
    LoadListFile(file, items, true);
    ASSERT_EQ(items.size(), 2);
    EXPECT_FALSE(items[0].Active);
    EXPECT_EQ(items[0].ItemValue, QStringLiteral(" /out/a "));
    EXPECT_TRUE(items[1].Active); // no "Active": active
    EXPECT_EQ(items[1].ItemValue, QStringLiteral("/out/b"));
    EXPECT_EQ(ActiveValues(items), QStringList{QStringLiteral("/out/b")});

    items.clear();
    // A hundred items check that section numbers pad to two digits and reach three past 99, with a
    // blank line between sections.
    for (int i = 1; i <= 100; ++i)
        items.append({true, QStringLiteral("/d%1").arg(i)});
    ASSERT_TRUE(
        SaveListFile(file, items, true, QStringLiteral("\r\n;List of directories\r\n;"), true));
    QFile saved(file);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith(
        "\xEF\xBB\xBF;Encoding: UTF-8\r\n;\r\n;List of directories\r\n;\r\n[Item_01]\r\n"));
    EXPECT_TRUE(bytes.contains("[Item_99]\r\nActive=1\r\nValue=[/d99]\r\n\r\n[Item_100]"));

    QVector<TListFileRec> dup = {
        {true, QStringLiteral("/A")}, {false, QStringLiteral("/a/")}, {true, QStringLiteral("/B")}};
    // With the flag set, /A and /a/ count as the same folder. The later entry survives, inactive,
    // ahead of /B.
    RemoveDuplicateItems(dup, true);
    ASSERT_EQ(dup.size(), 2);
    EXPECT_EQ(dup[0].ItemValue, QStringLiteral("/a/"));
    EXPECT_FALSE(dup[0].Active);
    EXPECT_EQ(dup[1].ItemValue, QStringLiteral("/B"));
    // With 1001 entries nothing is removed, although all are equal.
    QVector<TListFileRec> big(1001, {true, QStringLiteral("/same")});
    RemoveDuplicateItems(big, true);
    EXPECT_EQ(big.size(), 1001);
}

TEST(ItemListFile, SameNamesRootAndRoundTrips) {
    // Sections that share a name are all read; "/" is a folder like any other; a
    // doubled separator reads back the same after a save (found by fuzzing).
    TIniFile ini;
    ini.SetText(QStringLiteral("[Item_01]\nValue=[/a]\n[Item_01]\nActive=0\nValue=[/]\n"
                               "[Item_02]\nValue=Activ[//.]\n"));
    QVector<TListFileRec> items;
    ReadListItems(ini, items, true);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].ItemValue, QStringLiteral("/a"));
    EXPECT_EQ(items[1].ItemValue, QStringLiteral("/"));
    EXPECT_FALSE(items[1].Active);
    EXPECT_EQ(items[2].ItemValue, QStringLiteral("Activ["));
    // Writing the items out with ListFileText and reading them back must give each value and flag
    // in the same order.
    TIniFile written;
    written.SetText(ListFileText(items, true, QString(), true));
    QVector<TListFileRec> again;
    ReadListItems(written, again, true);
    ASSERT_EQ(again.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(again[i].ItemValue, items[i].ItemValue);
        EXPECT_EQ(again[i].Active, items[i].Active);
    }
}
