/*
 * Checks the platform helpers against real temporary files. It covers the recursive file search
 * with its depth limit, link handling and stop callback. It also covers size and existence probes,
 * forced delete, CRC-32, text saving, desktop launcher files, the replaceable power-off handler
 * and moving files across file systems. Each test works in its own QTemporaryDir. The launcher
 * test points HOME and XDG_DESKTOP_DIR at one and restores them afterwards.
 */
#include "platform/system_helpers.h"

#include "core/text_file.h"
#include "platform/system_error.h"
#include "test_util.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(FindFiles, BreadthFirstSortedWithDepth) {
    QTemporaryDir dir;
    const QString r = dir.path();
    for (const char* f : {"top.mkv", "b/in_b.MKV", "a/in_a.mkv", "a/deep/x.mkv",
                          "a/deep/deeper/y.mkv", "a/note.txt", "z.mkv.dir/inside.mkv"})
        ASSERT_TRUE(WriteTestFile(r + '/' + f, "x"));

    QStringList top;
    // Depth 0 searches only the root folder.
    FindFiles("*.mkv", r, top, 0);
    EXPECT_EQ(top, QStringList{r + "/top.mkv"}); // the folder named *.mkv.dir is no file

    QStringList two;
    // A trailing slash on the root does not double the separator in results; depth 2 reaches
    // a/deep but not a/deep/deeper, so y.mkv is left out.
    FindFiles("*.mkv", r + '/', two, 2);
    // Matching ignores case (in_b.MKV), root files come first, and each subfolder in sorted order
    // is finished before the next.
    EXPECT_EQ(two, (QStringList{r + "/top.mkv", r + "/a/in_a.mkv", r + "/a/deep/x.mkv",
                                r + "/b/in_b.MKV", r + "/z.mkv.dir/inside.mkv"}));

    QStringList all;
    FindFiles("*", r, all, 20);
    // The mask * also matches note.txt: all 7 files at any depth.
    EXPECT_EQ(all.size(), 7);

    // The progress callback can stop the search.
    QStringList stopped;
    int calls = 0;
    // The callback returns false on its first call (++calls is 1, and 1 < 1 fails), which stops
    // the search before any file is added.
    FindFiles("*.mkv", r, stopped, 20, true, true, [&](int) { return ++calls < 1; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(stopped.isEmpty());

    QStringList none;
    // A missing root yields an empty list, not an error.
    FindFiles("*.mkv", r + "/missing", none, 3);
    EXPECT_TRUE(none.isEmpty());
}

TEST(FindFiles, LinkFlags) {
    QTemporaryDir dir;
    const QString r = dir.path();
    ASSERT_TRUE(WriteTestFile(r + "/real/a.mkv", "x"));
    ASSERT_TRUE(QFile::link(r + "/real", r + "/linkdir"));
    ASSERT_TRUE(QFile::link(r + "/real/a.mkv", r + "/link.mkv"));
    QStringList withLinks, without;
    FindFiles("*.mkv", r, withLinks, 1, true, true);
    FindFiles("*.mkv", r, without, 1, false, false);
    // The folder is visited once, by its own name.
    EXPECT_EQ(withLinks, (QStringList{r + "/link.mkv", r + "/real/a.mkv"}));
    // With both flags off, neither the linked file nor the linked folder is followed.
    EXPECT_EQ(without, QStringList{r + "/real/a.mkv"});
}

TEST(FindFiles, LinkLoopsEnd) {
    QTemporaryDir dir;
    const QString r = dir.path();
    ASSERT_TRUE(WriteTestFile(r + "/v/a.mkv", "x"));
    ASSERT_TRUE(WriteTestFile(r + "/v/sub/b.mkv", "x"));
    ASSERT_TRUE(QFile::link(r + "/v", r + "/v/loop"));      // loop -> .
    ASSERT_TRUE(QFile::link(r + "/v", r + "/v/sub/up"));    // a second way round
    ASSERT_TRUE(QFile::link(r + "/v/sub", r + "/v/again")); // two links to one folder
    QStringList found;
    // Three links lead back into v or sub; each real file must still appear once, under its real
    // path.
    FindFiles("*", r + "/v", found, 20, true, true);
    EXPECT_EQ(found, (QStringList{r + "/v/a.mkv", r + "/v/sub/b.mkv"}));
}

TEST(SystemHelpers, FileSizeDeleteAndDirectories) {
    QTemporaryDir dir;
    const QString f = dir.filePath("ro.bin");
    ASSERT_TRUE(WriteTestFile(f, QByteArray(1234, 'x')));
    EXPECT_EQ(GetFileSizeSafe(f), 1234);
    EXPECT_EQ(GetFileSizeSafe(dir.filePath("missing")), 0);
    // A named pipe must not be opened: that would wait for a writer forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.mkv")).constData(), 0600), 0);
    EXPECT_EQ(GetFileSizeSafe(dir.filePath("pipe.mkv")), 0);
    EXPECT_TRUE(IsDirectory(dir.path()));
    EXPECT_FALSE(IsDirectory(f));
    // An empty path is not a folder.
    EXPECT_FALSE(IsDirectory(""));
    EXPECT_TRUE(FileExists(f));
    // FileExists is true only for files, not folders.
    EXPECT_FALSE(FileExists(dir.path()));

    // Owner read-only permissions; DeleteFileForce must still remove the file.
    QFile::setPermissions(f, QFile::ReadOwner);
    EXPECT_TRUE(DeleteFileForce(f));
    EXPECT_FALSE(QFileInfo::exists(f));
    // Deleting a file that is not there counts as success.
    EXPECT_TRUE(DeleteFileForce(dir.filePath("missing")));
}

TEST(SystemHelpers, Crc32) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        std::uint32_t crc;
    } cases[] = {{"empty", {}, 0u}, {"abc", "abc", 0x352441C2u}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteTestFile(dir.filePath(c.name), c.bytes));
        EXPECT_EQ(GetFileCRC32(dir.filePath(c.name)), c.crc) << c.name;
    }
    // Larger than one 102400-byte block: same as one pass over the whole data.
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    ASSERT_TRUE(WriteTestFile(dir.filePath("big"), big));
    {
        // Reference bitwise CRC-32: start at all ones, use the reflected polynomial 0xEDB88320,
        // and complement at the end.
        std::uint32_t expected = 0xFFFFFFFFu;
        for (char ch : big) {
            expected ^= static_cast<std::uint8_t>(ch);
            for (int k = 0; k < 8; ++k)
                expected = (expected >> 1) ^ (0xEDB88320u & (0u - (expected & 1u)));
        }
        EXPECT_EQ(GetFileCRC32(dir.filePath("big")), ~expected);
    }
    // A missing file throws TSystemError instead of returning a value.
    EXPECT_THROW(GetFileCRC32(dir.filePath("missing")), TSystemError);
}

TEST(SystemHelpers, SaveTextToFileWritesCrLfAndBom) {
    QTemporaryDir dir;
    ASSERT_TRUE(SaveTextToFile(dir.filePath("a.txt"), "one\ntwo", TTextEncoding::Utf8Bom));
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each \n becomes \r\n, a final line end is added, and the UTF-8 BOM leads.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFone\r\ntwo\r\n"));
    // A missing parent folder makes the save return false.
    EXPECT_FALSE(SaveTextToFile(dir.filePath("no/dir/a.txt"), "x", TTextEncoding::Ansi));
}

TEST(SystemHelpers, DesktopLauncher) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldXdg = qgetenv("XDG_DESKTOP_DIR");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home.path() + "/Desktop").toUtf8());
    // The space and double quotes in the path exercise the quoting of the Exec line.
    const QString target = "/opt/My \"Apps\"/corvane";
    EXPECT_FALSE(ShortcutExists(TShellFolder::Desktop, "corvane.desktop"));
    for (TShellFolder place : {TShellFolder::Desktop, TShellFolder::Applications})
        ASSERT_TRUE(CreateShortcut(target, place, "corvane.desktop", "Corvane",
                                   "Converts MKV to MP4", "/opt/corvane.svg"));
    EXPECT_TRUE(ShortcutExists(TShellFolder::Desktop, "corvane.desktop"));
    // The Applications place resolves under HOME/.local/share/applications.
    EXPECT_EQ(ShortcutFileName(TShellFolder::Applications, "corvane.desktop"),
              home.path() + "/.local/share/applications/corvane.desktop");
    const QString file = GetDesktopDir() + "/corvane.desktop";
    EXPECT_TRUE(QFileInfo(file).isExecutable()); // desktops launch only entries with the run bit
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // In the file this reads Exec="/opt/My \\"Apps\\"/corvane" %F: each inner quote gets a
    // backslash, and that backslash is escaped in turn.
    EXPECT_TRUE(text.contains("Exec=\"/opt/My \\\\\"Apps\\\\\"/corvane\" %F\n"))
        << text.toStdString();
    // Read back as a desktop reads it.
    QSettings entry(file, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Type").toString(), "Application");
    EXPECT_EQ(entry.value("Name").toString(), "Corvane");
    EXPECT_EQ(entry.value("Comment").toString(), "Converts MKV to MP4");
    EXPECT_EQ(entry.value("Icon").toString(), "/opt/corvane.svg");
    EXPECT_TRUE(entry.value("Exec").toString().contains("/opt/My"))
        << entry.value("Exec").toString().toStdString();
    // QSettings reads ";" as a comment: the list is checked in the text.
    EXPECT_TRUE(text.contains("\nCategories=AudioVideo;Video;\n"));
    qputenv("HOME", oldHome);
    if (oldXdg.isEmpty())
        qunsetenv("XDG_DESKTOP_DIR");
    else
        qputenv("XDG_DESKTOP_DIR", oldXdg);
}

TEST(SystemHelpers, PowerOffGoesThroughTheReplaceableHandler) {
    int calls = 0;
    // The handler reports success only on its first call; SetPowerOffHandler returns the handler
    // it replaced, so it can be put back.
    TPowerOffHandler previous = SetPowerOffHandler([&] { return ++calls == 1; });
    // PowerOffSystem passes on the handler's result.
    EXPECT_TRUE(PowerOffSystem());
    EXPECT_EQ(calls, 1);
    SetPowerOffHandler(previous);
}

// A move to another file system is a copy that takes the target's name only when
// whole; one that cannot be made leaves the source and no half file.
TEST(SystemHelpers, MoveFileWholeAcrossFileSystemsAndWhenItFails) {
    QTemporaryDir here;
    // /dev/shm is usually a memory file system apart from the default temp folder, so the move has
    // to copy instead of rename.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/corvane-test-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    const QString source = here.filePath(QStringLiteral("clip.mkv"));
    // 3 << 20 is 3 MiB.
    const QByteArray bytes(3 << 20, 'v');
    ASSERT_TRUE(WriteTestFile(source, bytes));
    QString error;
    const QString target = elsewhere.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(MoveFileWhole(source, target, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(ReadTestFile(target), bytes);
    // Hidden files are listed too, so a leftover temporary copy would show up here.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("clip.mkv")});

    ASSERT_TRUE(WriteTestFile(source, bytes));
    // The target's folder does not exist, so the move must fail, set an error message and leave
    // the source intact.
    EXPECT_FALSE(
        MoveFileWhole(source, elsewhere.filePath(QStringLiteral("missing/clip.mkv")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadTestFile(source), bytes);
}
