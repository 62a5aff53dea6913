#include "media/media_info.h"

#include "test_util.h"

// The stream lists hold what a file has, and read like the fixed arrays they replace.
TEST(StreamList, ReadsLikeAnArrayAndHoldsOnlyWhatWasWritten) {
    TStreamList<TAudioStreamInfo, 4> list;
    const TStreamList<TAudioStreamInfo, 4>& read = list;
    EXPECT_EQ(read[3], TAudioStreamInfo{}); // past the end: empty, and nothing added
    EXPECT_EQ(list.size(), 0u);

    TAudioStreamInfo& first = list[0];
    first.CodecFF = QStringLiteral("aac");
    list[2].CodecFF = QStringLiteral("opus"); // the one between reads empty
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(first.CodecFF, QStringLiteral("aac")); // still the first entry after growing
    EXPECT_EQ(read[1], TAudioStreamInfo{});

    // Beyond what a file may hold, a write lands nowhere.
    list[4].CodecFF = QStringLiteral("lost");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(read[4], TAudioStreamInfo{});

    // Equal when every index reads the same, however many empty entries either holds.
    TStreamList<TAudioStreamInfo, 4> same;
    same[0].CodecFF = QStringLiteral("aac");
    same[2].CodecFF = QStringLiteral("opus");
    same[3];
    EXPECT_EQ(same, list);
    same[3].Channels = 2;
    EXPECT_FALSE(same == list);
}
