/*
 * Tests the reading of ffprobe's ini output: how values are unescaped, how format, stream and
 * chapter sections become ordered key/value lists, the text layout each part renders, and how a
 * hanging ffprobe run is ended. A line break escaped inside a value must not start a new section.
 * Numbered sections are read only as a run with no gaps, and the run stops at the first missing
 * number.
 */
#include "media/ffprobe_reader.h"

#include "test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(FFprobeReader, Unescapes) {
    const struct {
        const char *In, *Out;
    } cases[] = {
        {R"(C\:\\Videos\\a.mkv)", R"(C:\Videos\a.mkv)"},
        {R"(it\'s \"q\"\?)", R"(it's "q"?)"},
        {R"(C\:\\new\\folder)", R"(C:\new\folder)"}, // backslashes survive
        {R"(tab\there\x0001)", "tab\there\x01"},
        {R"(a\nb\rc)", "a\r\nb\r\nc"},
        {R"(x\=1 \#2)", "x=1 #2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeFFprobeText(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

TEST(FFprobeReader, AValueCannotInventASection) {
    // A tag value holding a line break and a section header, as ffprobe writes it.
    TFFStreams streams;
    streams.ParseIniString(
        QStringLiteral("[streams.stream.0]\r\nindex=0\r\n[streams.stream.0.tags]\r\n"
                       "title=a\\n[streams.stream.1]\\nindex\\=1\r\nkey\\=with\\=equals=v\r\n"));
    // The escaped section header sits inside a tag value, so only one stream is found.
    ASSERT_EQ(streams.Items().size(), 1u);
    // Only the first line of a value is kept: the rest would read as lines of their own.
    EXPECT_EQ(streams.Items()[0].StreamTags[0].second, QStringLiteral("a"));
    EXPECT_FALSE(
        streams.AsText(QStringLiteral("  ")).contains(QStringLiteral("[streams.stream.1]")));
    // An escaped '=' stays part of the key, so the split happens at the first unescaped '='.
    EXPECT_EQ(streams.Items()[0].StreamTags[1],
              qMakePair(QStringLiteral("key=with=equals"), QStringLiteral("v")));
}

TEST(FFprobeReader, ParsesSectionsInFileOrder) {
    TFFFormat format;
    format.ParseIniString(
        QStringLiteral("# ffprobe output\r\nignored=1\r\n[format]\r\n nb_streams = 1 \r\n"
                       "=no key\r\nno equals sign\r\nformat_name=matroska,webm\r\n"
                       "[format.tags]\r\nENCODER=Lavf\r\n"));
    // Lines before [format], a line with an empty key and a line with no '=' are all dropped. Keys
    // and values are trimmed, so " nb_streams = 1 " gives nb_streams and 1.
    ASSERT_EQ(format.FormatInfo().size(), 2);
    EXPECT_EQ(format.FormatInfo()[0], qMakePair(QStringLiteral("nb_streams"), QStringLiteral("1")));
    EXPECT_EQ(format.FormatInfo()[1].first, QStringLiteral("format_name"));
    EXPECT_EQ(format.FormatTags().size(), 1);

    TFFStreams streams;
    streams.ParseIniString(QStringLiteral("[streams.stream.0]\r\nindex=0\r\n"
                                          "[streams.stream.0.disposition]\r\ndefault=1\r\n"
                                          "[streams.stream.0.tags]\r\ntitle=first\\nsecond=2\r\n"
                                          "[streams.stream.1]\r\nindex=1\r\n"
                                          "[streams.stream.3]\r\nindex=3\r\n"));
    ASSERT_EQ(streams.Items().size(), 2u); // stops at the gap
    const TFFStream& first = streams.Items()[0];
    EXPECT_EQ(first.StreamDisposition.size(), 1);
    // Values are unescaped once the lines are split; a value keeps its first line.
    EXPECT_EQ(first.StreamTags[0].second, QStringLiteral("first"));
    // A lone stream renders its header at the given indent and its values at twice that indent.
    EXPECT_EQ(streams.Items()[1].AsText(QStringLiteral("  ")),
              QStringLiteral("  STREAM INFO\r\n    index=1\r\n"));
}

TEST(FFprobeReader, AsTextLayouts) {
    TFFProbe probe;
    // Missing file: the empty layout.
    EXPECT_FALSE(
        probe.ReadFile(QStringLiteral("/nonexistent/ffprobe"), QStringLiteral("/nonexistent.mkv")));
    // With nothing read, the layout is the FORMAT title, a blank line and a stream count of 0.
    EXPECT_EQ(probe.AsText(QStringLiteral("  ")), QStringLiteral("FORMAT\r\n\r\nSTREAMS (0) \r\n"));

    TFFFormat format;
    format.ParseIniString(QStringLiteral("[format]\r\nnb_streams=1\r\n"));
    TFFStreams streams;
    streams.ParseIniString(QStringLiteral("[streams.stream.0]\r\nindex=0\r\n"));
    // Inside the stream list, each stream gets a STREAM header counted from 1. Its info header is
    // one level deeper, and its values sit at eight spaces when the indent is two.
    EXPECT_EQ(
        format.AsText(QStringLiteral("  ")) + QStringLiteral("\r\n") +
            streams.AsText(QStringLiteral("  ")),
        QStringLiteral("FORMAT\r\n  FORMAT INFO\r\n    nb_streams=1\r\n\r\n"
                       "STREAMS (1) \r\n  STREAM 1\r\n    STREAM INFO\r\n        index=0\r\n\r\n"));

    TFFChapters chapters;
    chapters.ParseIniString(
        QStringLiteral("[chapters.chapter.0]\r\nid=0\r\n[chapters.chapter.1]\r\nid=1\r\n"
                       "[chapters.chapter.1.tags]\r\ntitle=B\r\n"));
    // A chapter with no tags section prints only CHAPTER INFO. Chapter 2 adds CHAPTER TAGS with
    // its title.
    EXPECT_EQ(
        chapters.AsText(QStringLiteral("  ")),
        QStringLiteral("CHAPTERS (2) \r\n  CHAPTER 1\r\n    CHAPTER INFO\r\n        id=0\r\n\r\n"
                       "  CHAPTER 2\r\n    CHAPTER INFO\r\n        id=1\r\n    CHAPTER TAGS\r\n"
                       "        title=B\r\n\r\n"));
}

TEST(FFprobeReader, HangingRunsCanBeEnded) {
    QTemporaryDir dir;
    const QString hanging = dir.filePath(QStringLiteral("ffprobe"));
    ASSERT_TRUE(WriteTestFile(hanging, "#!/bin/sh\nexec sleep 60\n"));
    QFile::setPermissions(hanging, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString media = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(WriteTestFile(media, "x"));

    // From another thread, as the main window's timer does.
    TFFProbe probe;
    std::atomic<bool> done{false};
    // ReadFile blocks on the script, which sleeps for a minute.
    std::thread reader([&] {
        probe.ReadFile(hanging, media);
        done = true;
    });
    // TerminateFFprobeProcesses is called every 20 ms until the reader returns. A single call
    // could come before the script's process has started.
    while (!done) {
        TerminateFFprobeProcesses();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    // The ended run leaves no format information behind.
    EXPECT_TRUE(probe.Format().FormatInfo().isEmpty());

    // With the force flags each query ends itself after its wait.
    TFFProbe forced;
    forced.ForceTerminate_ReadFormat = forced.ForceTerminate_ReadStreams =
        forced.ForceTerminate_ReadChapters = true;
    // With the force flags set, ReadFile still reports success even though the script never writes
    // any output.
    EXPECT_TRUE(forced.ReadFile(hanging, media));
}
