/*
 * Drives the MediaInfo analysis against a fake library whose answers come from a text table of
 * lines "kind number Parameter=value". SetAnswers first loads the fake through the same binding
 * the code under test uses. It then reaches the fake's own control functions by name through that
 * already loaded handle, so the table and the analysed library are one copy. The fixture writes a
 * 100-byte clip and clears the record before each test. After each analysis it checks that the
 * fake's live-object count is back to zero. The tests then check how raw parameter strings become
 * counts, rates, sizes and durations in the record.
 */
#include "media/mediainfo_analysis.h"
#include "media/mediainfo_dll.h"

#include "core/format_utils.h"
#include "test_util.h"

#include <QTemporaryDir>

#include <dlfcn.h>

#include <string>

namespace {

const QString FakeLibrary = QStringLiteral(FAKE_MEDIAINFO_PATH);

// The fake's own controls, reached through the handle the binding holds.
template <typename T> T FakeEntry(const char* name) {
    // RTLD_NOLOAD makes dlopen return a handle only when the library is already mapped, so this
    // never loads a second copy; before any load it yields null, and so does this helper.
    void* handle = dlopen(FAKE_MEDIAINFO_PATH, RTLD_NOW | RTLD_NOLOAD);
    return handle ? reinterpret_cast<T>(dlsym(handle, name)) : nullptr;
}

void SetAnswers(const QString& table, std::size_t openResult = 1) {
    // Loading first guarantees FakeEntry finds the mapped library; a failing ASSERT here ends only
    // this helper, not the calling test.
    ASSERT_TRUE(LoadMediaInfoLibrary(FakeLibrary));
    FakeEntry<void (*)(const wchar_t*, std::size_t)>("FakeMediaInfo_SetAnswers")(
        table.toStdWString().c_str(), openResult);
}

int LiveObjects() {
    // Counts objects the fake has created and not yet deleted; zero after an analysis means each
    // New was matched by a Delete.
    return FakeEntry<int (*)()>("FakeMediaInfo_LiveObjects")();
}

class FakeMediaInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        media = dir.filePath(QStringLiteral("clip.mkv"));
        ASSERT_TRUE(WriteTestFile(media, QByteArray(100, 'x')));
        ClearVideoFileInfo(info);
    }
    TVideoFileInfo Analyse(const QString& table) {
        SetAnswers(table);
        // Every analysis is checked for leaked library objects before the record is handed back.
        AnalyseWithMediaInfo(media, FakeLibrary, info);
        EXPECT_EQ(LiveObjects(), 0);
        return info;
    }
    QTemporaryDir dir;
    QString media;
    TVideoFileInfo info;
};

} // namespace

// Runs first: nothing is loaded yet in this process.
TEST(MediaInfoBinding, FirstLibraryLoadedStays) {
    EXPECT_FALSE(LoadMediaInfoLibrary(QStringLiteral("/nonexistent/libmediainfo.so.0")));
    // A failed load leaves the entry points null.
    EXPECT_FALSE(MediaInfoDll().MediaInfo_New);
    EXPECT_TRUE(LoadMediaInfoLibrary(FakeLibrary));
    // The fake has no 8-bit entry points and still counts as loaded.
    EXPECT_TRUE(MediaInfoDll().MediaInfo_Get);
    EXPECT_FALSE(MediaInfoDll().MediaInfoA_Get);
    EXPECT_TRUE(MediaInfoDll().CanAnalyse());
    // A second library is not loaded; the fake keeps answering.
    EXPECT_TRUE(LoadMediaInfoLibrary(QStringLiteral("libmediainfo.so.0")));
    // The report text proves the calls still reach the fake after the second load request.
    void* object = MediaInfoDll().MediaInfo_New();
    EXPECT_EQ(QString::fromWCharArray(MediaInfoDll().MediaInfo_Inform(object, 0)),
              QStringLiteral("fake report"));
    MediaInfoDll().MediaInfo_Delete(object);
}

TEST_F(FakeMediaInfo, CountsGeneralAndVideo) {
    // Rows name stream kind, stream number, parameter and value; kind 0 is read as the general
    // part, 1 as video and 2 as audio.
    Analyse(QStringLiteral(
        "0 0 StreamCount=1\n1 0 StreamCount=1\n2 0 StreamCount=1\n"
        "0 0 Format=Matroska\n0 0 Format/Info=\n0 0 OverallBitRate=1234567\n"
        "0 0 Encoded_Library=Lavf59\n"
        "1 0 CodecID=V_MPEG4/ISO/AVC\n1 0 Format=AVC\n1 0 Format_Profile=High@L4\n"
        "1 0 BitRate=-5000\n1 0 Width=1920\n1 0 Height=1080\n1 0 FrameRate=23.976\n"
        "1 0 DisplayAspectRatio=1.778\n1 0 DisplayAspectRatio/String=2.40:1\n"
        "1 0 FrameCount=abc\n1 0 Bits-(Pixel*Frame)=0.123\n1 0 ScanType/String=Progressive\n"
        "1 0 StreamSize=5000000000\n1 0 StreamSize/String=4.66 GiB (95%)\n"
        "1 0 Encoded_Library/String=x264 core 164\n"));
    EXPECT_EQ(info.MediaInfoFull, QStringLiteral("fake report"));
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    EXPECT_EQ(info.NumberOfAudioStreams, 1);
    // Here 1 video + 1 audio = 2; the menu test shows a menu stream is counted too.
    EXPECT_EQ(info.NumberOfDataStreams, 2);
    EXPECT_FALSE(info.MenuExists);
    EXPECT_EQ(info.Format, QStringLiteral("Matroska"));
    // The overall rate is kept in thousands with the remainder dropped: 1234567 becomes 1234.
    EXPECT_EQ(info.OverallBitrate, 1234);
    EXPECT_EQ(info.EncodedApplication, QStringLiteral("Lavf59"));
    const TVideoStreamInfo& v = info.VideoStreams[0];
    EXPECT_EQ(v.CodecID, QStringLiteral("V_MPEG4/ISO/AVC"));
    EXPECT_EQ(v.Codec, QStringLiteral("AVC"));
    // A negative stream rate is stored as 0.
    EXPECT_EQ(v.Bitrate, 0);
    EXPECT_EQ(v.Width, 1920);
    EXPECT_DOUBLE_EQ(v.FPS, 23.976);
    EXPECT_DOUBLE_EQ(v.DAR, 1.778);
    // The dot in the aspect string is replaced by a comma.
    EXPECT_EQ(v.DARStr, QStringLiteral("2,40:1"));
    // A frame count that is not a number gives 0.
    EXPECT_EQ(v.Frames, 0u);
    EXPECT_DOUBLE_EQ(v.BitsPerPixel, 0.123);
    EXPECT_EQ(v.StreamSize, 5000000000LL);
    // The size string loses its bracketed part and GiB is shown as GB, while the 95 inside the
    // brackets becomes the percentage.
    EXPECT_EQ(v.StreamSizeStr, QStringLiteral("4.66 GB"));
    EXPECT_EQ(v.StreamSizeInPercent, 95);
    EXPECT_EQ(v.EncodedLibrary, QStringLiteral("x264 core 164"));
}

TEST_F(FakeMediaInfo, AudioRules) {
    // Set before the analysis: the AAC size string carries no percentage, so this value must
    // survive.
    info.AudioStreams[1].StreamSizeInPercent = 42;
    Analyse(QStringLiteral(
        "0 0 StreamCount=1\n2 0 StreamCount=3\n"
        "2 0 Format=MPEG Audio\n2 0 Format_Version=Version 1\n2 0 CodecID/Hint=MP3\n2 0 "
        "CodecID=55\n"
        "2 0 BitRate=128000 / 96000\n2 0 Duration=61500\n2 0 Channel(s)_Original=6\n2 0 "
        "Channel(s)=2\n"
        "2 0 Language/String=English\n2 0 SamplingRate=48000\n"
        "2 1 Format=AAC\n2 1 CodecID/Hint=55\n2 1 CodecID/Info=Advanced Audio Coding\n"
        "2 1 BitRate=191999\n2 1 BitRate_Mode=cbr\n2 1 Channel(s)=2\n2 1 StreamSize/String=750 "
        "MiB\n"
        "2 1 Duration=1000.000000\n"
        "2 2 Format=PCM\n2 2 CodecID/Info=Format\n2 2 BitRate=garbage\n"));
    EXPECT_EQ(info.NumberOfAudioStreams, 3);
    EXPECT_EQ(info.NumberOfDataStreams, 3);
    const TAudioStreamInfo& mp3 = info.AudioStreams[0];
    // Format, version and hint combine as "Format - Version (Hint)".
    EXPECT_EQ(mp3.Codec, QStringLiteral("MPEG Audio - Version 1 (MP3)"));
    EXPECT_EQ(mp3.CodecID, QStringLiteral("55"));
    // Two rates separated by " / " are averaged: (128000 + 96000) / 2 = 112000, stored as 112.
    EXPECT_EQ(mp3.Bitrate, 112);
    // Channel(s)_Original wins over Channel(s): 6 rather than 2.
    EXPECT_EQ(mp3.Channels, 6);
    EXPECT_EQ(mp3.Language, QStringLiteral("English"));
    // The first audio stream with a duration gives the file's.
    EXPECT_DOUBLE_EQ(info.Duration, 61500);
    // 61500 ms is written as hours:minutes:seconds.milliseconds.
    EXPECT_EQ(info.DurationStr, QStringLiteral("00:01:01.500"));

    const TAudioStreamInfo& aac = info.AudioStreams[1];
    EXPECT_EQ(aac.Codec, QStringLiteral("AAC (Advanced Audio Coding)"));
    // Unlike the overall rate, 191999 is rounded up to 192 here.
    EXPECT_EQ(aac.Bitrate, 192);
    EXPECT_EQ(aac.Channels, 2);
    EXPECT_EQ(aac.StreamSizeStr, QStringLiteral("750 MB"));
    EXPECT_EQ(aac.StreamSizeInPercent, 42);
    // A fractional duration string is parsed and kept as 1000 ms.
    EXPECT_EQ(aac.DurationMs, 1000);

    EXPECT_EQ(info.AudioStreams[2].Codec, QStringLiteral("PCM"));
    // An unparsable rate becomes 0, and PCM's info "Format" adds nothing to its codec name.
    EXPECT_EQ(info.AudioStreams[2].Bitrate, 0);
}

TEST_F(FakeMediaInfo, SingleAudioTakesTheOverallRate) {
    Analyse(QStringLiteral(
        "0 0 StreamCount=1\n2 0 StreamCount=1\n0 0 OverallBitRate=320000\n2 0 BitRate=\n"));
    EXPECT_EQ(info.NumberOfDataStreams, 1);
    EXPECT_EQ(info.AudioStreams[0].Bitrate, 320);
}

TEST_F(FakeMediaInfo, NoAudioTakesTheGeneralDurationAndMenuMeansChapters) {
    // Kind 6 is read as a menu; with no audio and no general Duration, the duration stays 0 and
    // its string empty.
    Analyse(QStringLiteral("0 0 StreamCount=1\n1 0 StreamCount=1\n6 0 StreamCount=1\n"
                           "1 0 FrameCount=-1\n1 0 FrameRate=25\n"));
    EXPECT_DOUBLE_EQ(info.Duration, 0);
    EXPECT_TRUE(info.DurationStr.isEmpty());
    EXPECT_TRUE(info.MenuExists);
    EXPECT_EQ(info.NumberOfDataStreams, 2);

    // A video-only file: the general part gives the length.
    ClearVideoFileInfo(info);
    Analyse(QStringLiteral("0 0 StreamCount=1\n0 0 Duration=5000.000\n1 0 StreamCount=1\n"));
    EXPECT_DOUBLE_EQ(info.Duration, 5000);
    EXPECT_EQ(info.DurationStr, QStringLiteral("00:00:05.000"));

    // A negative frame count is estimated from the rate and a known duration.
    ClearVideoFileInfo(info);
    // A preset duration of 10000 ms at 25 fps gives 10 × 25 = 250 frames for the -1 count.
    info.Duration = 10000;
    Analyse(QStringLiteral(
        "0 0 StreamCount=1\n1 0 StreamCount=1\n1 0 FrameCount=-1\n1 0 FrameRate=25\n"));
    EXPECT_EQ(info.VideoStreams[0].Frames, 250u);
}

TEST_F(FakeMediaInfo, LeavesTheRecordAloneWhenItCannotRead) {
    info.Format = QStringLiteral("from ffmpeg");
    info.NumberOfVideoStreams = 1;
    const TVideoFileInfo before = info;
    const QString table = QStringLiteral("0 0 StreamCount=1\n0 0 Format=Matroska\n");

    // An open result of 0 makes the fake refuse the file; no objects may remain afterwards.
    SetAnswers(table, 0); // the library cannot open the file
    AnalyseWithMediaInfo(media, FakeLibrary, info);
    EXPECT_EQ(LiveObjects(), 0);

    SetAnswers(table);
    const QString empty = dir.filePath(QStringLiteral("empty.mkv"));
    ASSERT_TRUE(WriteTestFile(empty, {}));
    // An empty file, a missing file and a missing library are each expected to leave the record as
    // it was.
    AnalyseWithMediaInfo(empty, FakeLibrary, info);
    AnalyseWithMediaInfo(dir.filePath(QStringLiteral("missing.mkv")), FakeLibrary, info);
    AnalyseWithMediaInfo(media, dir.filePath(QStringLiteral("no-library.so")), info);
    EXPECT_EQ(info.Format, before.Format);
    EXPECT_EQ(info.NumberOfVideoStreams, 1);
    // Nothing was read, so no full report was stored.
    EXPECT_TRUE(info.MediaInfoFull.isEmpty());
}
