// Every audio track the settings keep comes out with its language, name and
// default flag; what the source says about itself goes along; read back with ffprobe.
#include "cli_fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One line per stream: "video hevc hvc1", "audio aac 2 eng 'English stereo' default",
// "subtitle mov_text eng", "cover mjpeg"; then "title=..., artist=...".
QStringList Streams(const QString& file) {
    QStringList lines;
    RunConsoleApp(
        QStringLiteral("ffprobe"),
        QStringLiteral(
            "-v error -show_entries stream=codec_type,codec_name,codec_tag_string,channels"
            ":stream_tags=language,handler_name:stream_disposition=default,attached_pic"
            ":format_tags=title,artist -of compact=p=0 ") +
            QuoteArgAlways(file),
        &lines);
    QStringList streams;
    for (const QString& line : lines) {
        QHash<QString, QString> f;
        // Each ffprobe line is "key=value" pairs joined by '|'; section() splits at the first '='
        // only, so "tag:handler_name=English stereo" gives the key "tag:handler_name" and the
        // whole value, even if it contains '='.
        for (const QString& pair : line.split(u'|'))
            f.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        // Only language and handler_name are asked of stream tags, so a "tag:title" key marks the
        // container line; it becomes "title=My Film, artist=Someone", and a missing artist leaves
        // that part empty.
        if (f.contains(QStringLiteral("tag:title"))) {
            streams << QStringLiteral("title=") + f.value(QStringLiteral("tag:title")) +
                           QStringLiteral(", artist=") + f.value(QStringLiteral("tag:artist"));
            continue;
        }
        const QString type = f.value(QStringLiteral("codec_type")),
                      codec = f.value(QStringLiteral("codec_name"));
        // Checked before the type because a cover is a video stream and would otherwise be listed
        // as "video mjpeg ..."; lines of any other type, such as attachments or data, add nothing.
        if (f.value(QStringLiteral("disposition:attached_pic")) == u"1")
            streams << QStringLiteral("cover ") + codec;
        else if (type == u"video")
            streams << QStringLiteral("video %1 %2")
                           .arg(codec, f.value(QStringLiteral("codec_tag_string")));
        else if (type == u"audio")
            streams << QStringLiteral("audio %1 %2 %3 '%4'%5")
                           .arg(codec, f.value(QStringLiteral("channels")),
                                f.value(QStringLiteral("tag:language")),
                                f.value(QStringLiteral("tag:handler_name")),
                                f.value(QStringLiteral("disposition:default")) == u"1"
                                    ? QStringLiteral(" default")
                                    : QString());
        else if (type == u"subtitle")
            streams << QStringLiteral("subtitle %1 %2")
                           .arg(codec, f.value(QStringLiteral("tag:language")));
    }
    return streams;
}

class CliTracks : public Cli {
  protected:
    // Runs once for the suite, so every test of CliTracks converts the same source files.
    static void SetUpTestSuite() {
        Cli::SetUpTestSuite();
        // H.264; AAC stereo eng, AC-3 5.1 ger (the default), Opus jpn; two text
        // subtitles; a cover; a title and an artist.
        ASSERT_TRUE(WriteTestFile(Path("en.srt"), "1\n00:00:00,000 --> 00:00:00,800\nhello\n"));
        ASSERT_TRUE(MakeMedia(Path("cover.jpg"),
                              QStringLiteral("-f lavfi -i color=red:s=64x64 -frames:v 1")));
        // Input 1 feeds both the stereo [st] and the Japanese [jp] track, input 2 the 5.1 [sur]
        // track, and the subtitle file is read twice (inputs 3 and 4) to give one eng and one fre
        // stream. Only a:1 has the default flag.
        ASSERT_TRUE(MakeMedia(
            Path("tracks.mkv"),
            QStringLiteral(
                "-f lavfi -i testsrc=size=160x90:rate=25:duration=1 -f lavfi -i sine=f=440:d=1 "
                "-f lavfi -i sine=f=300:d=1 -i %1 -i %1 "
                "-filter_complex "
                "[1]pan=stereo|c0=c0|c1=c0[st];[2]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0[sur];"
                "[1]pan=stereo|c0=c0|c1=c0[jp] "
                "-map 0 -map [st] -map [sur] -map [jp] -map 3 -map 4 -c:v libx264 -preset "
                "ultrafast -pix_fmt yuv420p "
                "-c:a:0 aac -c:a:1 ac3 -c:a:2 libopus -c:s srt "
                "-metadata:s:a:0 language=eng -metadata:s:a:0 title=\"English stereo\" "
                "-metadata:s:a:1 language=ger -metadata:s:a:1 title=\"Deutsch 5.1\" "
                "-metadata:s:a:2 language=jpn "
                "-disposition:a:0 0 -disposition:a:1 default -disposition:a:2 0 "
                "-metadata:s:s:0 language=eng -metadata:s:s:1 language=fre "
                "-attach %2 -metadata:s:t mimetype=image/jpeg -metadata:s:t filename=cover.jpg "
                "-metadata title=\"My Film\" -metadata ARTIST=Someone")
                .arg(QuoteArgAlways(Path("en.srt")), QuoteArgAlways(Path("cover.jpg")))));
    }

    // Gives each name its own profile in out, with subtitles always on and the video codec
    // defaulting to 0. EXPECT rather than ASSERT because gtest's ASSERT can only be used in
    // functions returning void.
    QString Profile(const QString& name, const QString& audio,
                    const QString& video = QStringLiteral("VideoCodec=0")) {
        const QString file = out.filePath(name + QStringLiteral(".ini"));
        EXPECT_TRUE(WriteTestFile(
            file,
            QStringLiteral("[VIDEO]\n%1\nVideoPreset=1\n[AUDIO]\n%2\n[SUBTITLES]\nSubtitles=1\n")
                .arg(video, audio)
                .toUtf8()));
        return file;
    }
};

} // namespace

TEST_F(CliTracks, KeptTracksWithTheirLanguagesNamesAndOneDefault) {
    const QString stereo = QStringLiteral("audio aac 2 eng 'English stereo'");
    const QString common[] = {
        QStringLiteral("subtitle mov_text eng"), QStringLiteral("subtitle mov_text fre"),
        QStringLiteral("cover mjpeg"), QStringLiteral("title=My Film, artist=Someone")};
    // A case pairs the profile's [AUDIO] and [VIDEO] lines with the video and audio lines expected
    // first in the output.
    const struct {
        const char* Name;
        QString Audio, Video;
        QStringList Streams;
        // Text that the run's standard output must contain; empty means nothing is checked.
        QString Note; // in the row's status
    } cases[] = {
        {"all, to H.265",
         "AudioTracks=1",
         "VideoCodec=1",
         {"video hevc hvc1", stereo, "audio aac 6 ger 'Deutsch 5.1' default",
          "audio aac 2 jpn 'SoundHandler'"},
         ""},
        {"by language, copied where MP4 can",
         "AudioTracks=2\nAudioLanguages=deu, eng\nAudioCopyWhenPossible=1",
         "VideoCodec=3",
         {"video h264 avc1", stereo, "audio ac3 6 ger 'Deutsch 5.1' default"},
         ""},
        {"eng first in the list gives the default",
         "AudioTracks=2\nAudioLanguages=eng,ger\nAudioCodec=3",
         "VideoCodec=3",
         {"video h264 avc1", stereo + QStringLiteral(" default"), "audio ac3 6 ger 'Deutsch 5.1'"},
         ""},
        {"an absent language",
         "AudioTracks=2\nAudioLanguages=spa",
         "VideoCodec=3",
         {"video h264 avc1", stereo + QStringLiteral(" default")},
         "no audio track in spa"},
        {"stereo companion",
         "AudioTracks=1\nStereoCompanion=1",
         "VideoCodec=3",
         {"video h264 avc1", stereo, "audio aac 2 ger 'Deutsch 5.1' default",
          "audio ac3 6 ger 'Deutsch 5.1'", "audio aac 2 jpn 'SoundHandler'"},
         ""},
        {"copy",
         "AudioTracks=1\nAudioCodec=3",
         "VideoCodec=3",
         {"video h264 avc1", stereo, "audio ac3 6 ger 'Deutsch 5.1' default",
          "audio aac 2 jpn 'SoundHandler'"},
         "audio track #3 (opus) converted to AAC"},
    };
    // Numbers the cases from 1, giving each its own output folder (case1, case2, ...) and profile
    // file, so no case reads another's output.
    int n = 0;
    for (const auto& c : cases) {
        const QString caseDir = out.filePath(QStringLiteral("case%1").arg(++n));
        const TCliRun r =
            Run({QStringLiteral("--outdir=") + caseDir,
                 QStringLiteral("--profile=") + Profile(QString::number(n), c.Audio, c.Video),
                 Path("tracks.mkv")});
        // ASSERT ends the whole test at the first failing case, since the stream check below would
        // otherwise read an output that does not exist.
        ASSERT_EQ(r.ExitCode, 0) << c.Name << "\n" << r.Out.toStdString() << r.Err.toStdString();
        QStringList expected = c.Streams;
        for (const QString& line : common)
            expected << line;
        // The whole list is compared, so track order, track count and the trailing subtitles,
        // cover and tags must all match.
        EXPECT_EQ(Streams(caseDir + QStringLiteral("/tracks.mp4")), expected) << c.Name;
        if (!c.Note.isEmpty()) {
            EXPECT_TRUE(r.Out.contains(c.Note)) << c.Name << "\n" << r.Out.toStdString();
        }
    }
}

// The shipped remux profile with every track from the switch: what MP4 carries
// is copied, the rest converted; the switch's mistakes stop the run.
TEST_F(CliTracks, TheSwitchChoosesTheTracks) {
    // Single-dash upper-case options here and below, next to the double-dash switch, show that
    // both spellings are accepted.
    const TCliRun r = Run({OutDir(), QStringLiteral("-PROFILE=Remux when possible"),
                           QStringLiteral("--audio-tracks=all"), Path("tracks.mkv")});
    ASSERT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
    const QStringList streams = Streams(out.filePath(QStringLiteral("tracks.mp4")));
    // Only the video line and the three audio lines are compared; the lines after them are not
    // checked here.
    EXPECT_EQ(streams.mid(0, 4), (QStringList{"video h264 avc1", "audio aac 2 eng 'English stereo'",
                                              "audio ac3 6 ger 'Deutsch 5.1' default",
                                              "audio aac 2 jpn 'SoundHandler'"}));
    // A folder of its own keeps this output apart from the tracks.mp4 written just above.
    const TCliRun languages = Run({QStringLiteral("-OUTDIR=") + out.filePath(QStringLiteral("jpn")),
                                   QStringLiteral("-PROFILE=Remux when possible"),
                                   QStringLiteral("-AUDIOTRACKS=jpn"), Path("tracks.mkv")});
    ASSERT_EQ(languages.ExitCode, 0) << languages.Err.toStdString();
    // The second line is the only audio track kept; it carries the default flag even though the
    // source marks the German track as the default.
    EXPECT_EQ(Streams(out.filePath(QStringLiteral("jpn/tracks.mp4"))).value(1),
              QStringLiteral("audio aac 2 jpn 'SoundHandler' default"));
    // A language written as a word and an empty value must both be refused with exit code 2 and
    // the same hint.
    for (const QString& wrong :
         {QStringLiteral("--audio-tracks=english"), QStringLiteral("--audio-tracks=")}) {
        const TCliRun bad = Run({OutDir(), wrong, Path("tracks.mkv")});
        EXPECT_EQ(bad.ExitCode, 2) << wrong.toStdString();
        EXPECT_TRUE(bad.Err.contains(QStringLiteral("FIRST, ALL or a list of languages")))
            << bad.Err.toStdString();
    }
}
