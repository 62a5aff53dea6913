/*
 * Tests for GetOutputFileName and its helpers, run in a fresh temporary folder where the fixture
 * creates Video/movie.mkv and selects the .mp4 extension. Each test changes TOutputChoices step by
 * step and checks the returned TOutputName: its path, status text, Skipped and ReplaceExisting
 * flags, and error. A TBatchOutputs passed as the third argument carries state between calls.
 * Inputs added to it, and names it has already given out, are not handed out again until released.
 * Order inside a test matters, because earlier Touch calls and choice changes stay in force for
 * every later check.
 */
#include "convert/output_naming.h"

#include "test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class OutputNaming : public ::testing::Test {
  protected:
    // Runs before each test. Every expected path is built from root, so the checks hold wherever
    // the temporary folder lands. The input is written to disk so the naming calls see an existing
    // input.
    void SetUp() override {
        root = dir.path();
        input = root + QStringLiteral("/Video/movie.mkv");
        ASSERT_TRUE(WriteTestFile(input, "x"));
        choices.Ext = QStringLiteral(".mp4");
    }
    // Both overloads read the fixture's current choices, so a change to choices alters the next
    // result. The form without arguments names the fixture's input.
    TOutputName Name(const TOutputRow& row) { return GetOutputFileName(row, choices); }
    TOutputName Name() { return Name(Row(input)); }
    // Sets only Input, so every other TOutputRow field keeps its default. The chapter test
    // brace-initialises rows instead to set the chapter fields.
    static TOutputRow Row(const QString& file) {
        TOutputRow row;
        row.Input = file;
        return row;
    }
    // Creates root plus relative, so that name counts as an existing output for the next naming
    // call.
    void Touch(const QString& relative) { ASSERT_TRUE(WriteTestFile(root + relative, "y")); }

    QTemporaryDir dir;
    QString root, input;
    TOutputChoices choices;
};

} // namespace

// With nothing in the way, the name is the input's base plus .mp4. Once movie.mp4 and
// movie_001.mp4 exist, renaming moves on to the first free three-digit suffix, here _002.
TEST_F(OutputNaming, SameFolderRenameOverwriteSkip) {
    TOutputName n = Name();
    EXPECT_EQ(n.Path, root + QStringLiteral("/Video/movie.mp4"));
    EXPECT_EQ(n.Status, QStringLiteral("Done"));
    EXPECT_TRUE(n.Error.isEmpty());

    Touch(QStringLiteral("/Video/movie.mp4"));
    Touch(QStringLiteral("/Video/movie_001.mp4"));
    n = Name();
    EXPECT_EQ(n.Path, root + QStringLiteral("/Video/movie_002.mp4"));
    EXPECT_EQ(n.Status, QStringLiteral("OK - Renamed"));

    // Overwrite keeps the plain name even though it exists, and the status records that it was
    // overwritten.
    choices.OutputExists = opOverwrite;
    n = Name();
    EXPECT_EQ(n.Path, root + QStringLiteral("/Video/movie.mp4"));
    EXPECT_EQ(n.Status, QStringLiteral("OK - Overwritten"));

    // Skip sets no error; callers tell it apart from success through Skipped.
    choices.OutputExists = opSkip;
    n = Name();
    EXPECT_EQ(n.Status, QStringLiteral("Skipped"));
    EXPECT_TRUE(n.Skipped);
    EXPECT_TRUE(n.Error.isEmpty());

    // The command line's policy wins over the panel's.
    choices.RunParams.bOverwriteParams = true;
    // With bOverwriteParams set, RunParams.Overwrite (rename) is used instead of
    // choices.OutputExists (skip).
    choices.RunParams.Overwrite = opRename;
    EXPECT_EQ(Name().Status, QStringLiteral("OK - Renamed"));
}

// clip.mp4 with the .mp4 extension would be its own output. Even under Overwrite it becomes
// clip_001.mp4.
TEST_F(OutputNaming, TheInputIsNeverTheOutput) {
    const QString clip = root + QStringLiteral("/Video/clip.mp4");
    Touch(QStringLiteral("/Video/clip.mp4"));
    choices.OutputExists = opOverwrite;
    EXPECT_EQ(Name(Row(clip)).Path, root + QStringLiteral("/Video/clip_001.mp4"));
    // Also when the command line names the input as the output.
    choices.RunParams.bAutoConvert = true;
    // OutFile names clip.mp4. For movie.mkv that is an ordinary existing file, so Overwrite
    // returns it as is. For clip.mp4 itself it is the input and gets renamed.
    choices.RunParams.OutFile = clip;
    EXPECT_EQ(Name(Row(input)).Path,
              root + QStringLiteral("/Video/clip.mp4")); // another input may overwrite it
    EXPECT_EQ(Name(Row(clip)).Path, root + QStringLiteral("/Video/clip_001.mp4"));
}

TEST_F(OutputNaming, ABatchNeverReplacesWhatItReadsOrWrote) {
    // A symbolic link and a ".." spelling of an input are that input.
    const QString link = root + QStringLiteral("/Video/link.mp4");
    // link.mp4 points at the input, so as OutFile it must count as the input even though its
    // spelling differs.
    ASSERT_TRUE(QFile::link(input, link));
    TBatchOutputs batch;
    batch.AddInput(input);
    choices.OutputExists = opOverwrite;
    choices.RunParams.bAutoConvert = true;
    choices.RunParams.OutFile = link;
    // The batch holds movie.mkv as an input. link.mp4 resolves to it, so it is renamed to
    // link_001.mp4 despite Overwrite.
    TOutputName n = GetOutputFileName(Row(input), choices, &batch);
    EXPECT_EQ(n.Path, root + QStringLiteral("/Video/link_001.mp4"));
    // "Overwrite" of an input is refused, and the status says why; "Skip" skips.
    EXPECT_EQ(n.Status,
              QStringLiteral("OK - Renamed (the name is an input, which is never replaced)"));
    choices.OutputExists = opSkip;
    EXPECT_EQ(GetOutputFileName(Row(input), choices, &batch).Status, QStringLiteral("Skipped"));
    choices.OutputExists = opOverwrite;
    // The renamed result does not ask the caller to replace an existing file.
    EXPECT_FALSE(n.ReplaceExisting);
    // IsTaken compares resolved paths, so a spelling that runs through .. still matches the added
    // input.
    EXPECT_TRUE(batch.IsTaken(root + QStringLiteral("/Video/../Video/movie.mkv")));

    // A name claimed by an earlier row is never given again, even under "Overwrite".
    choices.RunParams = TRunParams();
    const QString other = root + QStringLiteral("/Other/movie.mkv");
    Touch(QStringLiteral("/Other/movie.mkv"));
    choices.OutDirMode = 4;
    choices.OutDir = root + QStringLiteral("/Out");
    EXPECT_EQ(GetOutputFileName(Row(input), choices, &batch).Path,
              root + QStringLiteral("/Out/movie.mp4"));
    // Out/movie.mp4 was claimed by the call above even though no file exists there, so a second
    // movie.mkv from another folder gets _001.
    n = GetOutputFileName(Row(other), choices, &batch);
    EXPECT_EQ(n.Path, root + QStringLiteral("/Out/movie_001.mp4"));
    // A file from before the batch may be replaced, as asked.
    Touch(QStringLiteral("/Out/old.mp4"));
    // old.mp4 exists on disk but the batch never gave it out, so Overwrite returns it and sets
    // ReplaceExisting.
    n = GetOutputFileName(Row(root + QStringLiteral("/old.mkv")), choices, &batch);
    EXPECT_EQ(n.Path, root + QStringLiteral("/Out/old.mp4"));
    EXPECT_TRUE(n.ReplaceExisting);
    // A row that wrote nothing gives its name back.
    batch.Release(root + QStringLiteral("/Out/movie_001.mp4"));
    EXPECT_EQ(GetOutputFileName(Row(other), choices, &batch).Path,
              root + QStringLiteral("/Out/movie_001.mp4"));
}

// Each row is brace-initialised with the input, true, the chapter number and the title. Numbers
// are padded to two digits. A title that starts with a digit is used without the number. A blank
// title becomes Chapter NN. ? and / become _, double quotes become single quotes, newline and tab
// become spaces, and the trailing DEL disappears.
TEST_F(OutputNaming, ChapterRows) {
    const struct {
        int No;
        const char *Title, *Expected;
    } cases[] = {
        {3, "Intro", "/Video/movie - 03 - Intro.mp4"},
        {3, "3rd act", "/Video/movie - 3rd act.mp4"},
        {3, "  ", "/Video/movie - 03 - Chapter 03.mp4"},
        {12, "What?", "/Video/movie - 12 - What_.mp4"},
        {1, "Say \"hi\"", "/Video/movie - 01 - Say 'hi'.mp4"},
        {2, "a/b", "/Video/movie - 02 - a_b.mp4"},
        {4, "Two\nlines\tand\x7f", "/Video/movie - 04 - Two lines and.mp4"},
    };
    // Streaming the title makes a failure name its case.
    for (const auto& c : cases)
        EXPECT_EQ(Name({input, true, c.No, QString::fromUtf8(c.Title)}).Path,
                  root + QString::fromUtf8(c.Expected))
            << c.Title;
}

TEST_F(OutputNaming, FoldersAndCommandLine) {
    // OutDir is trimmed of surrounding blanks and its trailing slash before the name is joined to
    // it.
    choices.OutDirMode = 4;
    choices.OutDir = QStringLiteral("  ") + root + QStringLiteral("/Out/ ");
    EXPECT_EQ(Name().Path, root + QStringLiteral("/Out/movie.mp4"));
    // / is not trimmed down to nothing, so the name joins as /movie.mp4.
    choices.OutDir = QStringLiteral("/"); // the root folder is a folder like any other
    EXPECT_EQ(Name().Path, QStringLiteral("/movie.mp4"));
    choices.OutDir = QStringLiteral("  ") + root + QStringLiteral("/Out/ ");

    // OutFile keeps its extension and goes beside the input without OutDir.
    choices.RunParams.bAutoConvert = true;
    // OutFile's own extension wins over choices.Ext. Without RunParams.OutDir the file goes into
    // the input's folder, ignoring choices.OutDir.
    choices.RunParams.OutFile = QStringLiteral("result.mkv");
    EXPECT_EQ(Name().Path, root + QStringLiteral("/Video/result.mkv"));
    // RunParams.OutDir takes the place of choices.OutDir for OutFile.
    choices.RunParams.OutDir = root + QStringLiteral("/Cli");
    EXPECT_EQ(Name().Path, root + QStringLiteral("/Cli/result.mkv"));
    // Taken as written: quotes and all.
    choices.RunParams.OutFile = QStringLiteral("x \"y\" z.mp4");
    EXPECT_EQ(Name().Path, root + QStringLiteral("/Cli/x \"y\" z.mp4"));
    choices.RunParams.OutFile = QStringLiteral("result.mkv");

    // OutDir alone is created.
    choices.RunParams.OutFile.clear();
    choices.RunParams.OutDir = root + QStringLiteral("/New/Deep");
    EXPECT_EQ(Name().Path, root + QStringLiteral("/New/Deep/movie.mp4"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/New/Deep")).isDir());

    // One that cannot be created stops with the message.
    Touch(QStringLiteral("/blocker"));
    choices.RunParams.OutDir = root + QStringLiteral("/blocker/sub");
    const TOutputName n = Name();
    EXPECT_EQ(n.Error, QStringLiteral("Couldn't create directory \"%1\" !")
                           .arg(root + QStringLiteral("/blocker/sub")));
    EXPECT_TRUE(n.Path.isEmpty());
}

// Only the two GetExt pairs checked here are fixed by this test. ProcessFileName turns : * ? into
// _ but keeps the slashes. GetUniqueFileName returns the name unchanged while it is free and adds
// _001 once the file exists.
TEST(OutputNamingHelpers, ExtensionsAndCleaning) {
    EXPECT_EQ(GetExt(1, false), QStringLiteral("m4v"));
    EXPECT_EQ(GetExt(0, true), QStringLiteral(".mp4"));
    EXPECT_EQ(ProcessFileName(QStringLiteral("/v/a:b*c.mp4")), QStringLiteral("/v/a_b_c.mp4"));
    EXPECT_EQ(ProcessFileName(QStringLiteral("plain?.mp4")), QStringLiteral("plain_.mp4"));
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("x.mp4"));
    EXPECT_EQ(GetUniqueFileName(f), f);
    WriteTestFile(f, "1");
    EXPECT_EQ(GetUniqueFileName(f), dir.filePath(QStringLiteral("x_001.mp4")));
}
