#include "lookup/mbparse.h"
#include "tests/lookup/mbreplies.h"

#include <gtest/gtest.h>

namespace {

TEST(MbParse, ReleaseSearchReadsEachReleaseOnItsOwn)
{
    const MbSearchReply reply = parseMbSearchReply(mbreplies::releaseSearch());
    EXPECT_TRUE(reply.metadata);
    ASSERT_EQ(reply.releases.size(), 3);
    EXPECT_EQ(reply.releases[0].id, mbreplies::kIdAlbum);
    EXPECT_EQ(reply.releases[0].type, "Album Official");
    EXPECT_EQ(reply.releases[0].title, "Abbey Road");
    EXPECT_EQ(reply.releases[0].artist, "The Beatles");
    EXPECT_EQ(reply.releases[0].date, "1969-09-26");
    // The second release has neither artist nor event: nothing comes from the first.
    EXPECT_EQ(reply.releases[1].artist, "");
    EXPECT_EQ(reply.releases[1].date, "");
    EXPECT_EQ(reply.releases[1].title, "Something & Anything");  // entity decoded
    EXPECT_EQ(reply.releases[2].type, "EP Bootleg");
    EXPECT_TRUE(reply.tracks.isEmpty());
}

TEST(MbParse, TrackSearchTakesEachTracksFirstRelease)
{
    const MbSearchReply reply = parseMbSearchReply(mbreplies::trackSearch());
    ASSERT_EQ(reply.tracks.size(), 2);
    EXPECT_EQ(reply.tracks[0].artist, "The Beatles");
    EXPECT_EQ(reply.tracks[0].releaseId, mbreplies::kIdAlbum);
    EXPECT_EQ(reply.tracks[0].releaseTitle, "Abbey Road");
    EXPECT_EQ(reply.tracks[1].artist, "Joe Cocker");
    EXPECT_EQ(reply.tracks[1].releaseTitle, "Joe Cocker!");
    EXPECT_TRUE(reply.releases.isEmpty());
}

TEST(MbParse, EmptyAndBrokenReplies)
{
    const MbSearchReply none = parseMbSearchReply(mbreplies::emptyReleaseList());
    EXPECT_TRUE(none.metadata);
    EXPECT_TRUE(none.releases.isEmpty());
    const MbSearchReply page = parseMbSearchReply(mbreplies::unavailablePage());
    EXPECT_FALSE(page.metadata);
    EXPECT_TRUE(page.releases.isEmpty());
    // Cut in the middle of the second release: the first stays, the half one is dropped.
    const QString full = mbreplies::releaseSearch();
    const MbSearchReply cut = parseMbSearchReply(full.left(full.indexOf("<title>Something")));
    EXPECT_EQ(cut.releases.size(), 1);
    EXPECT_TRUE(parseMbSearchReply(QString()).releases.isEmpty());
}

TEST(MbParse, FetchedReleaseWithTracksAndEvents)
{
    MbReleaseText release;
    ASSERT_TRUE(parseMbReleaseReply(mbreplies::releaseFetch(), release));
    EXPECT_EQ(release.id, mbreplies::kIdAlbum);
    EXPECT_EQ(release.type, "Album Official");
    EXPECT_EQ(release.date, "1969-09-26");
    EXPECT_EQ(release.tracks, QStringList({"Come Together", "Something", "Maxwell's Silver Hammer"}));
    EXPECT_FALSE(parseMbReleaseReply(mbreplies::unavailablePage(), release));
    EXPECT_FALSE(parseMbReleaseReply(QString(), release));
}

TEST(MbParse, ReleaseIdForm)
{
    EXPECT_TRUE(isMbReleaseId(mbreplies::kIdAlbum));
    EXPECT_FALSE(isMbReleaseId("B84EE12A-09EF-421B-82DE-0441A926375B"));
    EXPECT_FALSE(isMbReleaseId("b84ee12a-09ef-421b-82de-0441a926375"));
    EXPECT_FALSE(isMbReleaseId("../../../etc/passwd-xxxxxxxxxxxxxxxxx"));
    EXPECT_FALSE(isMbReleaseId(""));
}

} // namespace
