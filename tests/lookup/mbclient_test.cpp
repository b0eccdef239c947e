#include "tests/lookup/onlinefixture.h"
#include "tests/lookup/mbreplies.h"

#include "core/databasehooks.h"
#include "core/similarity.h"

#include <QElapsedTimer>

namespace {

const char *kReleasePath = "/ws/1/release/";
const char *kTrackPath = "/ws/1/track/";

QString fetchPath(const char *id)
{
    return QStringLiteral("/ws/1/release/%1/").arg(QLatin1String(id));
}

class MbTest : public OnlineFixture
{
protected:
    void serve(const char *path, const QString &xml, int status = 200)
    {
        server.route(path, status, xml.toUtf8());
    }
    void serve(const QString &path, const QString &xml, int status = 200)
    {
        server.route(path, status, xml.toUtf8());
    }
};

TEST_F(MbTest, SearchUrlFormsWithEscapedValues)
{
    serve(kReleasePath, mbreplies::emptyReleaseList());
    serve(kTrackPath, mbreplies::emptyReleaseList());
    QElapsedTimer clock;
    clock.start();
    MbBuildQuery(" Simon & Garfunkel ", "Bridge Over+Troubled", "");
    MbBuildQuery("AC/DC", "", "T.N.T.");
    MbBuildQuery("Björk", "Post", "Hyperballad");
    EXPECT_GE(clock.elapsed(), 2000);
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[0].path, kReleasePath);
    EXPECT_EQ(server.requests()[0].query,
              "type=xml&artist=simon%20%26%20garfunkel&title=bridge%20over%2Btroubled");
    EXPECT_EQ(server.requests()[1].path, kTrackPath);
    EXPECT_EQ(server.requests()[1].query, "type=xml&artist=ac%2Fdc&title=t.n.t.");
    EXPECT_EQ(server.requests()[2].query, "type=xml&artist=bj%C3%B6rk&release=post&title=hyperballad");
    // Throttled: each request starts at least a second after the one before (seen at the
    // server, less the first connection's set-up).
    EXPECT_GE(server.requests()[1].atMs - server.requests()[0].atMs, 900);
    EXPECT_GE(server.requests()[2].atMs - server.requests()[1].atMs, 900);
}

TEST_F(MbTest, NothingToAskSendsNothing)
{
    LookupConnFailed = true;
    EXPECT_EQ(MbBuildQuery("  ", "Album", "Title"), "");
    EXPECT_EQ(MbBuildQuery("Artist", " ", ""), "");
    EXPECT_TRUE(LookupConnFailed);  // untouched
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(MbTest, ReleaseSearchPrefersAlbumThenEp)
{
    serve(kReleasePath, mbreplies::releaseSearch());
    int count = 0, best = 0;
    const auto matches = MbSearchReleases("The Beatles", "Abbey Road", "", count, best);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(best, 0);
    EXPECT_EQ(matches[0].ReleaseID, mbreplies::kIdAlbum);
    EXPECT_EQ(matches[0].Artist, "the beatles");
    EXPECT_EQ(matches[0].Title, "abbey road");
    EXPECT_EQ(matches[0].Year, "1969");
    EXPECT_EQ(matches[0].ReleaseFlags, 1);
    EXPECT_EQ(matches[0].Status, 1);
    // Nothing of its own: nothing from its neighbour either.
    EXPECT_EQ(matches[1].Artist, "");
    EXPECT_EQ(matches[1].Year, "");
    EXPECT_EQ(matches[1].Title, "something & anything");
    EXPECT_EQ(matches[2].ReleaseFlags, 8);
    EXPECT_EQ(matches[2].Status, 2);
    EXPECT_EQ(matches[2].Year, "");  // a bare four-character date is not taken

    serve(kReleasePath, mbreplies::releaseSearchSingleAndEp());
    count = 0;
    best = 0;
    MbSearchReleases("The Beatles", "Abbey Road Sessions", "", count, best);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(best, 1);
}

TEST_F(MbTest, TrackSearchGivesOneMatchPerTrack)
{
    serve(kTrackPath, mbreplies::trackSearch());
    int count = 0, best = 0;
    const auto matches = MbSearchReleases("The Beatles", "", "Something", count, best);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(best, 0);  // left as the caller set it
    EXPECT_EQ(matches[0].ReleaseID, mbreplies::kIdAlbum);
    EXPECT_EQ(matches[0].Title, "abbey road");
    EXPECT_EQ(matches[1].Artist, "joe cocker");
    EXPECT_EQ(matches[1].ReleaseFlags, 32);
    EXPECT_EQ(matches[1].Status, 1);
}

TEST_F(MbTest, ParseReleaseTypeTable)
{
    const struct { const char *text; int flags; int status; } cases[] = {
        {"Album Official", 1, 1}, {"", 32, 2}, {"Single Promotion", 2, 2},
        {"EP Official", 8, 1}, {"Compilation Bootleg", 16, 2}, {"Album Live", 4, 2},
        {"  official   album ", 1, 1}, {"Soundtrack Official", 32, 1},
    };
    for (const auto &c : cases) {
        int flags = 0, status = 0;
        ParseReleaseType(c.text, flags, status);
        EXPECT_EQ(flags, c.flags) << c.text;
        EXPECT_EQ(status, c.status) << c.text;
    }
}

TEST_F(MbTest, NoReleaseIsRememberedButAnErrorPageIsNot)
{
    serve(kReleasePath, mbreplies::emptyReleaseList());
    int count = 9, best = 9;
    MbSearchReleases("Nobody", "Nothing", "", count, best);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(LookupConnFailed);
    count = 9;
    EXPECT_TRUE(MbSearchReleases(" NOBODY", "nothing ", "", count, best).isEmpty());
    EXPECT_EQ(count, 9);  // nothing sent: not written
    EXPECT_EQ(server.countRequests(kReleasePath), 1);

    serve(kReleasePath, mbreplies::unavailablePage(), 503);
    MbSearchReleases("Busy", "Server", "", count, best);
    MbSearchReleases("Busy", "Server", "", count, best);
    EXPECT_EQ(server.countRequests(kReleasePath), 3);
}

TEST_F(MbTest, EmptyReplyIsAFailedConnectionAndNotRemembered)
{
    testsupport::HttpRoute drop;
    drop.closeAtOnce = true;
    server.route(kReleasePath, drop);
    EXPECT_EQ(MbLookupFile("The Beatles", "Abbey Road", "", 1), TagRecord());
    EXPECT_TRUE(LookupConnFailed);
    server.clearRequests();
    serve(kReleasePath, mbreplies::emptyReleaseList());
    MbLookupFile("The Beatles", "Abbey Road", "", 1);
    EXPECT_FALSE(LookupConnFailed);
    EXPECT_EQ(server.countRequests(kReleasePath), 1);
}

TEST_F(MbTest, FindFetchAndAnswerLaterFilesFromTheCache)
{
    DatabaseHooks hooks;
    hooks.formatArtistName = [](const QString &name, int) { return name + " *"; };
    installDatabaseHooks(hooks);
    serve(kTrackPath, mbreplies::trackSearch());
    serve(fetchPath(mbreplies::kIdAlbum), mbreplies::releaseFetch());

    const TagRecord first = MbLookupFile("The Beatles", "Abbey Road", "Come Together", 1);
    EXPECT_EQ(first.Title, "Come Together");
    EXPECT_EQ(first.Album, "Abbey Road");
    EXPECT_EQ(first.Year, "1969");
    EXPECT_EQ(first.Artist, "The Beatles * *");
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].query, "type=xml&inc=tracks+release-events");
    EXPECT_GE(server.requests()[1].atMs - server.requests()[0].atMs, 900);

    // Second file of the album: from the release cache, the artist form not applied again.
    const TagRecord second = MbLookupFile("The Beatles", "Abbey Road", "Something", 2);
    EXPECT_EQ(second.Title, "Something");
    EXPECT_EQ(second.Artist, "The Beatles *");
    EXPECT_EQ(server.requests().size(), 2);
    resetDatabaseHooks();
}

TEST_F(MbTest, FetchedRecordAndFailedFetch)
{
    serve(fetchPath(mbreplies::kIdAlbum), mbreplies::unavailablePage(), 503);
    MbMatch match{mbreplies::kIdAlbum, "the beatles", "abbey road", "1969", 1, 1};
    EXPECT_FALSE(MbFetchRelease(match).Valid);
    serve(fetchPath(mbreplies::kIdAlbum), mbreplies::releaseFetch());
    const AlbumRecord record = MbFetchRelease(match);
    ASSERT_TRUE(record.Valid);
    EXPECT_EQ(record.Match.MatchText, mbreplies::kIdAlbum);
    EXPECT_EQ(record.Match.Category, "");
    EXPECT_EQ(record.Artist, "The Beatles");
    EXPECT_EQ(record.Album, "Abbey Road");
    EXPECT_EQ(record.Year, "1969");
    EXPECT_EQ(record.ReleaseFlags, 1);
    EXPECT_EQ(record.Status, 1);
    EXPECT_EQ(record.TrackCount, 3);
    EXPECT_EQ(record.Titles.value(0), "Come Together");
    EXPECT_EQ(server.countRequests(kReleasePath), 2);  // the failure was not cached
    EXPECT_EQ(MbFetchRelease(match), record);
    EXPECT_EQ(server.countRequests(kReleasePath), 2);

    // An id not in UUID form never reaches a URL.
    match.ReleaseID = "../../admin";
    EXPECT_FALSE(MbFetchRelease(match).Valid);
    EXPECT_EQ(server.countRequests(kReleasePath), 2);
}

TEST_F(MbTest, SingleFoundBySearch)
{
    serve(kReleasePath, mbreplies::releaseSearchSingleAndEp());
    serve(fetchPath(mbreplies::kIdEp), mbreplies::releaseFetch(mbreplies::kIdEp, "EP Bootleg"));
    EXPECT_EQ(MbFindRelease("The Beatles", "Abbey Road Sessions", "").Album, "Abbey Road Sessions");

    clearMbCaches();
    server.clearRequests();
    // Other, single, live: the single is the best.
    serve(kReleasePath, mbreplies::releaseSearch()
                            .replace("Album Official", "Bootleg")
                            .replace("EP Bootleg", "Live Bootleg"));
    serve(fetchPath(mbreplies::kIdSingle),
          mbreplies::releaseFetch(mbreplies::kIdSingle, "Single Official"));
    EXPECT_EQ(MbFindRelease("The Beatles", "Something", "").Album, "(Single)");
    MarkSingles = true;
    clearMbCaches();
    EXPECT_EQ(MbLookupFile("The Beatles", "Something", "", 1).Album, "(single)");
}

} // namespace
