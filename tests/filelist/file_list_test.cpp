/*
 * Checks how TFileList adds files, using real clips generated once per suite in a temporary
 * folder. It covers the extension filter, rejection of missing and duplicate files, the columns
 * filled by analysis, the splitting of chaptered files into chapter rows, and saving and reloading
 * list files. Each test starts from options taken from the app parameters with full analysis and
 * chapter splitting on. Individual tests lower the analysis level where they need to.
 */
#include "filelist/file_list.h"
#include "filelist/list_file.h"

#include "platform/system_error.h"

#include "media_maker.h"

#include <QTemporaryDir>

namespace {

class FileList : public ::testing::Test {
  protected:
    // The clips cover a file without chapters, three chapters of 500 ms, one chapter of 1000 ms,
    // and a WebM clip. There is also a text file and a non-video file with an upper-case MKV
    // extension.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        InitAppParams(AppParams);
        MakeClip(Path("plain.mkv"));
        MakeChapteredClip(Path("three.mkv"), 3, 500);
        MakeChapteredClip(Path("one.mkv"), 1, 1000);
        MakeMedia(Path("clip.webm"),
                  QStringLiteral("-f lavfi -i testsrc=size=160x90:rate=25:duration=1 -c:v libvpx"));
        WriteTestFile(Path("notes.txt"), "text");
        WriteTestFile(Path("UPPER.MKV"), "not really a video");
    }
    static void TearDownTestSuite() { delete dir; }
    static QString Path(const char* name) { return dir->filePath(QString::fromUtf8(name)); }

    void SetUp() override {
        options = TAddOptions::FromAppParams();
        options.Analysis = faFull;
        options.SplitChapters = true;
    }
    static inline QTemporaryDir* dir = nullptr;
    TAddOptions options;
    TFileList list;
};

} // namespace

TEST_F(FileList, TypeFilterAndDuplicates) {
    // Without analysis the fake UPPER.MKV is accepted on its extension alone, while WebM is
    // refused until AcceptAllMediaFiles is set. A missing path or an already listed file returns
    // false.
    options.Analysis = faNone;
    EXPECT_TRUE(list.AddToList(Path("UPPER.MKV"), true, options));
    EXPECT_FALSE(list.AddToList(Path("clip.webm"), true, options));
    EXPECT_FALSE(list.AddToList(Path("plain.mkv") + QStringLiteral(".missing.mkv"), true, options));
    EXPECT_TRUE(list.AddToList(Path("plain.mkv"), true, options));
    EXPECT_FALSE(list.AddToList(Path("plain.mkv"), true, options));
    // Letter case makes another file here, which does not exist.
    EXPECT_FALSE(list.AddToList(Path("PLAIN.mkv"), true, options));

    options.AcceptAllMediaFiles = true;
    EXPECT_TRUE(list.AddToList(Path("clip.webm"), true, options));
    // Even with every media type allowed, a .txt file is refused.
    EXPECT_FALSE(list.AddToList(Path("notes.txt"), true, options));
    // The rows are UPPER.MKV, plain.mkv and clip.webm, numbered from 1.
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.Rows[2].No, 3);
    EXPECT_EQ(list.Rows[0].Status, QStringLiteral("Ready"));
    // No analysis: no media columns.
    EXPECT_EQ(list.Rows[1].Duration, 0);
    EXPECT_TRUE(list.Rows[1].Video.isEmpty());
}

TEST_F(FileList, AnalysisFillsTheColumnsAndChaptersMakeRows) {
    ASSERT_TRUE(list.AddToList(Path("plain.mkv"), true, options));
    const TFileRow& plain = list.Rows[0];
    EXPECT_EQ(plain.VideoWidth, 160);
    EXPECT_EQ(plain.VideoResolution, QStringLiteral("160 x 90"));
    EXPECT_TRUE(plain.Video.startsWith(QStringLiteral("AVC")));
    EXPECT_NEAR(plain.Duration, 1000, 50);
    EXPECT_TRUE(plain.Audio.contains(QStringLiteral("Channels: 1"))) << plain.Audio.toStdString();
    EXPECT_EQ(plain.VideoScanType, QStringLiteral("progressive"));

    ASSERT_TRUE(list.AddToList(Path("three.mkv"), true, options));
    // Splitting gives one file row plus three chapter rows, so with plain.mkv the list holds 5
    // rows.
    ASSERT_EQ(list.RowCount(), 5);
    const TFileRow& file = list.Rows[1];
    // The parent row is left unchecked, so only its chapters are selected for conversion.
    EXPECT_FALSE(file.Active);
    EXPECT_EQ(file.Menu, 1);
    EXPECT_EQ(file.ChapterCount, 3);
    for (int i = 0; i < 3; ++i) {
        const TFileRow& c = list.Rows[2 + i];
        EXPECT_TRUE(c.IsChapterRow());
        EXPECT_TRUE(c.Active);
        EXPECT_EQ(c.ChapterNo, i + 1);
        EXPECT_EQ(c.ChapterTitle, QStringLiteral("Scene %1").arg(i + 1));
        EXPECT_EQ(c.ChapterStart, i * 500);
        EXPECT_EQ(c.Duration, 500);
        // A chapter row resolves to its parent file's path, shows an indent of eight spaces, and
        // gets a nonzero estimated size.
        EXPECT_EQ(list.GetNgFullFileName(2 + i), Path("three.mkv"));
        EXPECT_TRUE(c.FileName.startsWith(QString(8, u' ')));
        EXPECT_GT(c.Size, 0);
    }
    // 4 is plain.mkv plus the three chapters, with the unchecked parent row not counted.
    EXPECT_EQ(list.GetNgCheckedCount(), 4);

    // One chapter is no reason to split.
    ASSERT_TRUE(list.AddToList(Path("one.mkv"), true, options));
    EXPECT_EQ(list.RowCount(), 6);
    EXPECT_TRUE(list.Rows[5].Active);
    EXPECT_EQ(list.Rows[5].Menu, 0);
}

TEST_F(FileList, ListFilesRoundTrip) {
    // Quick analysis is used, which still splits three.mkv into chapter rows.
    options.Analysis = faQuick;
    list.AddToList(Path("plain.mkv"), true, options);
    list.AddToList(Path("three.mkv"), true, options);
    const QString lst = dir->filePath(QStringLiteral("jobs.lst"));
    SaveFileList(lst, list);
    EXPECT_EQ(ReadFileList(lst).size(), 5); // chapter rows repeat their file

    TFileList loaded;
    // Loading returns the number of files added, 2, and rebuilds the chapter rows. A second load
    // of the same list adds nothing.
    EXPECT_EQ(LoadFileList(lst, loaded, options), 2);
    EXPECT_EQ(loaded.RowCount(), 5);
    EXPECT_EQ(LoadFileList(lst, loaded, options), 0); // already there
    EXPECT_THROW(ReadFileList(dir->filePath(QStringLiteral("missing.lst"))), TSystemError);

    // Relative entries are the current folder's.
    WriteTestFile(lst, "sub/a.mkv\r\n/abs/b.mkv\r\n");
    EXPECT_EQ(ReadFileList(lst),
              (QStringList{QDir::current().absoluteFilePath(QStringLiteral("sub/a.mkv")),
                           QStringLiteral("/abs/b.mkv")}));
}

TEST(FileListRules, ChapterSizeAndMediaTypes) {
    // 1000000 × 60000 / 600000 gives 100000. A third argument equal to the second, or a first
    // argument of 0, gives 0.
    EXPECT_EQ(ChapterSizeEstimate(1000000, 600000, 60000), 100000);
    EXPECT_EQ(ChapterSizeEstimate(1000000, 600000, 600000), 0);
    EXPECT_EQ(ChapterSizeEstimate(0, 600000, 60000), 0);
    // 76 extensions are known, and the match ignores letter case, as "Dts-HD" shows.
    EXPECT_EQ(MediaExtensions().size(), 76);
    EXPECT_TRUE(IsMediaFile(QStringLiteral("a.Dts-HD")));
    EXPECT_FALSE(IsMediaFile(QStringLiteral("a.txt")));
    EXPECT_TRUE(PassesTypeFilter(QStringLiteral("a.MKV"), false));
    // Without accept-all, MKV in any case passes and WebM does not.
    EXPECT_FALSE(PassesTypeFilter(QStringLiteral("a.webm"), false));
}
