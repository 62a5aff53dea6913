/*
 * Tests GetProfiles and the display-name helpers. GetProfiles scans folders for profile INI files,
 * keeps those whose MAIN section qualifies, skips the given last-run file and sorts the rest by
 * SortIndex. The helpers read the colour markers in a display name and strip the markers and
 * escapes for showing. In these tests AppName "corvane" at AppVer 1.2 qualifies, while version 1.3
 * or another name does not.
 */
#include "profiles/profile_list.h"

#include "profiles/profile_file.h"

#include "core/format_utils.h"
#include "test_util.h"

#include <QTemporaryDir>

namespace {

// Puts the given key lines under a [MAIN] heading.
void WriteProfile(const QString& file, const QString& main) {
    WriteTestFile(file, (QStringLiteral("[MAIN]\n") + main + u'\n').toUtf8());
}

} // namespace

TEST(ProfileList, QualifiesSortsAndSkipsTheLastRun) {
    QTemporaryDir dir;
    const QString ok = QStringLiteral("AppName=corvane\nAppVer=1.2\n");
    WriteProfile(dir.filePath(QStringLiteral("__Last.ini")), ok);
    WriteProfile(dir.filePath(QStringLiteral("b.ini")), ok + QStringLiteral("SortIndex=3"));
    WriteProfile(dir.filePath(QStringLiteral("a.ini")),
                 ok + QStringLiteral("SortIndex=2.5\nDisplayName=Web\\nSmall"));
    WriteProfile(dir.filePath(QStringLiteral("c.ini")), ok + QStringLiteral("SortIndex=2"));
    WriteProfile(dir.filePath(QStringLiteral("d.ini")),
                 ok + QStringLiteral("SortIndex=abc\nBgColor=255"));
    WriteProfile(dir.filePath(QStringLiteral("newer.ini")),
                 QStringLiteral("AppName=Corvane\nAppVer=1.3"));
    WriteProfile(dir.filePath(QStringLiteral("other.ini")),
                 QStringLiteral("AppName=Other\nAppVer=1.2"));

    // Four files are left: __Last.ini is skipped, and newer.ini and other.ini do not qualify. A
    // SortIndex of "abc" reads as -1 and sorts first, ahead of 2, 2.5 and 3, so the order is d, c,
    // a, b.
    const auto profiles = GetProfiles({dir.path()}, dir.filePath(QStringLiteral("__Last.ini")));
    ASSERT_EQ(profiles.size(), 4u);
    EXPECT_EQ(profiles[0].ShortFileName, QStringLiteral("d.ini"));
    EXPECT_EQ(profiles[0].SortIndex, -1);
    EXPECT_EQ(profiles[0].BgColor, 255u);
    // d.ini sets only BgColor, and FontColor comes out as White.
    EXPECT_EQ(profiles[0].FontColor, White);
    EXPECT_EQ(profiles[1].ShortFileName, QStringLiteral("c.ini"));
    EXPECT_EQ(profiles[2].DisplayName, QStringLiteral("Web\\nSmall"));
    // For showing, the two characters backslash and n become a real line break.
    EXPECT_EQ(ProfileDisplayText(profiles[2].DisplayName), QStringLiteral("Web\nSmall"));
    EXPECT_EQ(profiles[3].DisplayName, QStringLiteral("b")); // the file name without DisplayName

    QTemporaryDir empty;
    // An empty folder gives an empty list.
    EXPECT_TRUE(GetProfiles({empty.path()}, QString()).empty());
}

TEST(ProfileList, ColourMarkers) {
    const QString name = QStringLiteral("HD 720 [clb=000,100,000][clf=255,2x5,000]");
    // Each marker holds three comma-separated components. A component that is not a number, such
    // as "2x5", gives no colour.
    EXPECT_EQ(DisplayNameColor(name, QStringLiteral("[clb=")), RGBColor(0, 100, 0));
    EXPECT_FALSE(DisplayNameColor(name, QStringLiteral("[clf=")).has_value());
    // Both markers and the blank before them are removed from the shown text.
    EXPECT_EQ(ProfileDisplayText(name), QStringLiteral("HD 720"));
}

TEST(ProfileList, ShippedProfilesAreListedAndLoad) {
    const QString dir = QStringLiteral(CORVANE_DATA_DIR "/profiles");
    const auto profiles = GetProfiles({dir}, QString());
    ASSERT_EQ(profiles.size(), 5u);
    EXPECT_EQ(ProfileDisplayText(profiles[0].DisplayName),
              QStringLiteral("H.264 fast\nquick sharing copies"));
    TEncoderOptionTables tables = PrepareOptionTables(QString());
    // These are the expected VideoCodec values of the five shipped profiles, in the sorted order
    // that GetProfiles returns.
    const int codecs[] = {0, 1, 3, 0, 0};
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        TEncoderSettings s;
        SetDefaultParams(s);
        ASSERT_TRUE(LoadProfile(dir + u'/' + profiles[i].ShortFileName, s, tables));
        EXPECT_EQ(s.VideoCodec, codecs[i]);
        EXPECT_EQ(s.AudioCodec, 1);
        // Only "Remux when possible" and the one for phones copy what they can, keep
        // the text subtitles and put the index first; the latter keeps every track.
        const bool remux = profiles[i].ShortFileName == u"Remux when possible.ini";
        const bool phones = profiles[i].ShortFileName == u"Phones, TVs and the web.ini";
        EXPECT_EQ(s.VideoCopyWhenPossible, remux || phones) << i;
        EXPECT_EQ(s.AudioCopyWhenPossible, remux || phones) << i;
        EXPECT_EQ(s.Subtitles, remux || phones ? 1 : 0) << i;
        EXPECT_EQ(s.WebOptimized, remux || phones) << i;
        EXPECT_EQ(s.AudioTracks, phones ? atAll : atSelected) << i;
        EXPECT_EQ(s.StereoCompanion, phones) << i;
    }
}

TEST(ProfileList, TheUsersOwnAndTheShippedOnesBothList) {
    // An installed copy: the shipped profiles read only, the user's in another folder.
    QTemporaryDir user;
    const QString shipped = QStringLiteral(CORVANE_DATA_DIR "/profiles");
    TEncoderSettings s;
    SetDefaultParams(s);
    const TEncoderOptionTables tables = PrepareOptionTables(QString());
    SaveProfile(user.filePath(QStringLiteral("Mine.ini")), s, tables, QStringLiteral("user"));
    SaveProfile(user.filePath(QStringLiteral("H.264 fast.ini")), s, tables, QStringLiteral("user"));
    SaveProfile(user.filePath(QStringLiteral("__Last.ini")), s, tables, QStringLiteral("last"));
    const auto profiles =
        GetProfiles({user.path(), shipped}, user.filePath(QStringLiteral("__Last.ini")));
    // The count of six is the five shipped profiles plus Mine.ini. The user's "H.264 fast.ini"
    // replaces the shipped one, and __Last.ini is skipped.
    ASSERT_EQ(profiles.size(), 6u);
    QStringList files;
    for (const TProfileInfo& p : profiles)
        files << p.FileName;
    // The user's file of a shipped name is the one taken.
    EXPECT_TRUE(files.contains(user.filePath(QStringLiteral("H.264 fast.ini"))));
    EXPECT_TRUE(files.contains(user.filePath(QStringLiteral("Mine.ini"))));
    // A shipped profile with no user file of its name still comes from the shipped folder.
    EXPECT_TRUE(files.contains(shipped + QStringLiteral("/H.265 high quality.ini")));
}
