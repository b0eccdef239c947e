#include "tests/lookup/mbreplies.h"
#include "tests/lookup/onlinefixture.h"

#include "core/names/databasehooks.h"
#include "core/names/similarity.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>

namespace {

const char *kReleasePath = "/ws/2/release/";
const char *kRecordingPath = "/ws/2/recording/";

QString fetchPath(const char *id)
{
    return QStringLiteral("/ws/2/release/%1").arg(QLatin1StringView(id));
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

// The query as the service reads it, and the raw form must be that text percent-encoded
// whole (no quote, blank, slash or backslash left bare).
TEST_F(MbTest, SearchQueriesAreQuotedPhrasesPercentEncodedWhole)
{
    serve(kReleasePath, mbreplies::emptyReleaseList());
    serve(kRecordingPath, mbreplies::emptyRecordingList());
    const struct { const char *artist, *album, *title, *path, *query; } cases[] = {
        {" AC/DC ", "Back in Black", "", kReleasePath, R"(release:"back in black" AND artist:"ac/dc")"},
        {"Guns N' Roses", "", R"(Say "Hi" \ Bye)", kRecordingPath,
         R"(recording:"say \"hi\" \\ bye" AND artist:"guns n' roses")"},
        {"Björk", "Post", "Hyperballad", kRecordingPath,
         R"(recording:"hyperballad" AND artist:"björk" AND release:"post")"},
        {"Simon & Garfunkel", "Bridge Over+Troubled AND Water", "", kReleasePath,
         R"(release:"bridge over+troubled and water" AND artist:"simon & garfunkel")"},
    };
    QElapsedTimer clock;
    clock.start();
    for (const auto &c : cases)
        MbBuildQuery(QString::fromUtf8(c.artist), QString::fromUtf8(c.album), QString::fromUtf8(c.title));
    EXPECT_GE(clock.elapsed(), 2900);
    ASSERT_EQ(server.requests().size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        const auto &request = server.requests()[i];
        const QString query = QString::fromUtf8(cases[i].query);
        EXPECT_EQ(request.path, cases[i].path) << cases[i].query;
        EXPECT_EQ(request.query, "query=" + QString::fromLatin1(QUrl::toPercentEncoding(query)) + "&limit=25")
            << cases[i].query;
        EXPECT_EQ(request.header("user-agent"), clsInternet::userAgent());
        // One request a second, seen at the server (less the first connection's set-up).
        if (i > 0) {
            EXPECT_GE(request.atMs - server.requests()[i - 1].atMs, 900) << i;
        }
    }
    EXPECT_TRUE(server.requests()[2].query.contains("bj%C3%B6rk"));
    EXPECT_TRUE(QRegularExpression(R"(^Verbeno/\d+\.\d+\.\d+ \( https://verbeno\.example/ \)$)")
                    .match(QString::fromLatin1(clsInternet::userAgent()))
                    .hasMatch());
}

TEST_F(MbTest, NothingToAskSendsNothing)
{
    LookupConnFailed = true;
    EXPECT_EQ(MbBuildQuery("  ", "Album", "Title"), "");
    EXPECT_EQ(MbBuildQuery("Artist", " ", ""), "");
    EXPECT_TRUE(LookupConnFailed);  // untouched
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(MbTest, SearchesWriteCountAndBest)
{
    serve(kReleasePath, mbreplies::releaseSearch());
    int count = 0, best = 9;
    const auto matches = MbSearchReleases("The Beatles", "Abbey Road", "", count, best);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(best, 0);
    EXPECT_EQ(matches[0].ReleaseID, mbreplies::kIdAlbum);

    serve(kRecordingPath, mbreplies::recordingSearch());
    count = 0;
    best = 0;
    MbSearchReleases("The Beatles", "", "Something", count, best);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(best, 0);  // left as the caller set it

    // Read as received: a DOCTYPE and a CDATA section are XML, not the end of the reply.
    serve(kReleasePath, mbreplies::releaseSearch()
                            .replace("<metadata ", "<!DOCTYPE metadata>\n<metadata ")
                            .replace("<title>Abbey Road</title>", "<title><![CDATA[Abbey Road]]></title>"));
    count = 0;
    const auto read = MbSearchReleases("The Beatles", "Abbey Road (CDATA)", "", count, best);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(read[0].Title, "abbey road");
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

TEST_F(MbTest, NoReleaseIsRememberedButABusyServiceIsNot)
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

    // Rate limited: a failed request, asked again next time.
    serve(kReleasePath, mbreplies::unavailablePage(), 503);
    MbSearchReleases("Busy", "Server", "", count, best);
    EXPECT_TRUE(LookupConnFailed);
    EXPECT_EQ(count, 9);
    MbSearchReleases("Busy", "Server", "", count, best);
    EXPECT_EQ(server.countRequests(kReleasePath), 3);
    // The service answers again and finds it.
    serve(kReleasePath, mbreplies::releaseSearch());
    MbSearchReleases("Busy", "Server", "", count, best);
    EXPECT_FALSE(LookupConnFailed);
    EXPECT_EQ(count, 3);

    // A page that is no answer of the service (a proxy's 404), or an answer cut short, is
    // not "no release" either, nor a failed connection.
    serve(kReleasePath, mbreplies::unavailablePage(), 404);
    MbSearchReleases("Lost", "Page", "", count, best);
    EXPECT_FALSE(LookupConnFailed);
    const QString whole = mbreplies::emptyReleaseList();
    serve(kReleasePath, whole.left(whole.size() - 12));
    MbSearchReleases("Lost", "Page", "", count, best);
    MbSearchReleases("Lost", "Page", "", count, best);
    EXPECT_EQ(server.countRequests(kReleasePath), 7);
}

TEST_F(MbTest, EmptyReplyIsAFailedConnectionAndNotRemembered)
{
    testsupport::HttpRoute drop;
    drop.closeAtOnce = true;
    server.route(kReleasePath, drop);
    EXPECT_EQ(MbLookupFile("The Beatles", "Abbey Road", "", 1), TagRecord());
    EXPECT_TRUE(LookupConnFailed);
    // The file's next query asks nothing (no album, no title): the failure stays visible.
    int count = 0, best = 0;
    MbSearchReleases("The Beatles", "", "", count, best);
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
    serve(kRecordingPath, mbreplies::recordingSearch());
    serve(fetchPath(mbreplies::kIdAlbum), mbreplies::releaseFetch());

    const TagRecord first = MbLookupFile("The Beatles", "Abbey Road", "Come Together", 1);
    EXPECT_EQ(first.Title, "Come Together");
    EXPECT_EQ(first.Album, "Abbey Road");
    EXPECT_EQ(first.Year, "1969");
    EXPECT_EQ(first.Artist, "The Beatles * *");
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].path, fetchPath(mbreplies::kIdAlbum));
    EXPECT_EQ(server.requests()[1].query, "inc=recordings+artist-credits+release-groups");
    EXPECT_GE(server.requests()[1].atMs - server.requests()[0].atMs, 900);

    // Second file of the album: from the release cache, the artist form not applied again.
    const TagRecord second = MbLookupFile("The Beatles", "Abbey Road", "Something", 2);
    EXPECT_EQ(second.Title, "Something");
    EXPECT_EQ(second.Artist, "The Beatles *");
    EXPECT_EQ(server.requests().size(), 2);
    resetDatabaseHooks();
}

TEST_F(MbTest, ASharedTitleOfAnotherCachedAlbumDoesNotAnswerTheFile)
{
    // Both albums hold "Something": the file tagged with the second album gets that album,
    // not the one fetched first.
    const char *idOther = "7e7e7e7e-1111-4222-8333-944444444444";
    serve(kRecordingPath, mbreplies::recordingSearch());
    serve(fetchPath(mbreplies::kIdAlbum), mbreplies::releaseFetch());
    serve(fetchPath(idOther), mbreplies::releaseFetch(QString::fromLatin1(idOther)));
    ASSERT_EQ(MbLookupFile("The Beatles", "Abbey Road", "Come Together", 1).Album, "Abbey Road");

    serve(kRecordingPath, mbreplies::head() + QStringLiteral(
        "<recording-list count=\"1\" offset=\"0\">"
        "<recording id=\"aaaaaaaa-0000-0000-0000-000000000009\" ns2:score=\"100\">"
        "<title>Something</title>%2<release-list><release id=\"%1\"><title>Live Takes</title>"
        "<status>Official</status><release-group type=\"Album\"><primary-type>Album</primary-type>"
        "</release-group></release></release-list></recording></recording-list></metadata>")
        .arg(QLatin1StringView(idOther), mbreplies::beatlesCredit()));
    const TagRecord tag = MbLookupFile("The Beatles", "Live Takes", "Something", 2);
    EXPECT_EQ(tag.Album, "Live Takes");
    EXPECT_EQ(tag.Title, "Something");
    EXPECT_EQ(server.countRequests(fetchPath(idOther)), 1);

    // A file of a cached album, its name spelt in another case or with other punctuation, is
    // answered from the cache; so is one that asks again a search that found it.
    server.clearRequests();
    EXPECT_EQ(MbLookupFile("The Beatles", "abbey road", "Something", 2).Album, "Abbey Road");
    EXPECT_EQ(MbLookupFile("Beatles", "Abbey-Road!", "Something", 2).Album, "Abbey Road");
    EXPECT_EQ(MbLookupFile("the beatles ", "LIVE TAKES", "Something", 2).Album, "Live Takes");
    EXPECT_TRUE(server.requests().isEmpty());

    // A file that names no album, or an album of a similar name, names neither release: the
    // service is asked.
    EXPECT_EQ(MbLookupFile("The Beatles", "", "Something", 2).Album, "Live Takes");
    EXPECT_EQ(server.countRequests(kRecordingPath), 1);
    serve(kReleasePath, mbreplies::emptyReleaseList());
    EXPECT_TRUE(MbLookupFile("The Beatles", "Abbey Road II", "", 1).Title.isEmpty());
    EXPECT_EQ(server.countRequests(kReleasePath), 1);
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
    serve(fetchPath(mbreplies::kIdEp), mbreplies::releaseFetch(mbreplies::kIdEp, "EP", "Bootleg"));
    EXPECT_EQ(MbFindRelease("The Beatles", "Abbey Road Sessions", "").Album, "Abbey Road Sessions");

    clearMbCaches();
    server.clearRequests();
    // Other, single, live, all of the album asked and of the artist: the single is the best.
    serve(kReleasePath, mbreplies::releaseSearch()
                            .replace("<release-group id=\"aaaaaaaa", mbreplies::beatlesCredit() + "<release-group id=\"aaaaaaaa")
                            .replace("type=\"Album\"", "type=\"Other\"")
                            .replace("type=\"EP\"", "type=\"Live\"")
                            .replace("<title>Abbey Road</title>", "<title>Something &amp; Anything</title>")
                            .replace("<title>Abbey Road Sessions</title>", "<title>Something &amp; Anything</title>"));
    serve(fetchPath(mbreplies::kIdSingle), mbreplies::releaseFetch(mbreplies::kIdSingle, "Single"));
    EXPECT_EQ(MbFindRelease("The Beatles", "Something & Anything", "").Album, "(Single)");
    MarkSingles = true;
    clearMbCaches();
    EXPECT_EQ(MbLookupFile("The Beatles", "Something & Anything", "", 1).Album, "(single)");
}

} // namespace
