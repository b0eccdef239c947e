// The freedb web-site client against recorded-style search and record pages on a local server.
#include "tests/lookup/onlinefixture.h"

#include "core/names/databasehooks.h"
#include "lookup/freedbweb.h"

namespace {

// The search page; record pages are served under "/freedb/<category>/<id>".
const char *kSearchPath = "/freedb_search.php";

// One result line of the site's search page.
QByteArray link(const char *category, const char *discId, const char *text)
{
    // link("rock", "11111111", "A / B") gives an href ending in "cat=rock&id=11111111", with "A /
    // B" in bold as the link text that the parser matches against.
    return QByteArray("<tr><td><a href=\"http://www.freedb.org/freedb_search_fmt.php?cat=")
           + category + "&id=" + discId + "\"><b>" + text + "</b></a></td></tr>\n";
}

// An empty list gives a valid page that has no result rows.
QByteArray page(const QList<QByteArray> &links)
{
    QByteArray out = "<html><head><title>freedb.org - search results</title></head><body>\n"
                     "<h2>Search results</h2><table border=0>\n";
    for (const QByteArray &l : links)
        out += l;
    return out + "</table></body></html>\n";
}

// Keys count from zero while titles count from one: tracks = 2 gives TTITLE0=Song 1 and
// TTITLE1=Song 2, under DTITLE "artist / album" with genre Folk.
QByteArray record(const char *dtitle, int tracks, const char *year = "1998")
{
    QByteArray out = QByteArray("# xmcd\n#\nDISCID=7c0a8b09\nDTITLE=") + dtitle + "\nDYEAR=" + year
                     + "\nDGENRE=Folk\n";
    for (int i = 0; i < tracks; ++i)
        out += "TTITLE" + QByteArray::number(i) + "=Song " + QByteArray::number(i + 1) + "\n";
    return out + "EXTD=\nPLAYORDER=\n";
}

// Points the site client at the local server and clears its caches before and after each case;
// searches and fetched albums are kept between calls and would otherwise answer later cases
// without any request.
class FreedbWebTest : public OnlineFixture
{
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        onlineHosts().freedbWeb = server.hostPort();
        clearFreedbWebCaches();
        CaseRule = {2, 2, false};
    }
    void TearDown() override
    {
        clearFreedbWebCaches();
        // Removes hooks a case installed, so artist formatting does not carry over.
        resetDatabaseHooks();
        OnlineFixture::TearDown();
    }
    // Query string of the i-th recorded request, in arrival order.
    QString searchQuery(int i) const { return server.requests().at(i).query; }
};

// Artist and text are lowercased by the caller. For example, "r.e.m." and "grün road" give
// "rem+road": the dots are dropped and the umlaut word is left out. byTrack selects fields=track,
// otherwise fields=title; the other parameters never change.
TEST_F(FreedbWebTest, SearchWordsAreJoinedEncodedAndFiltered)
{
    const struct {
        const char *artist, *text;
        bool byTrack;
        const char *words;
    } cases[] = {
        {"Jim Smith", "Song", true, "jim+smith+song"},
        // Dots vanish, so an abbreviation becomes one word; umlaut words are left out.
        {"R.E.M.", "Gr\xC3\xBCn Road", false, "rem+road"},
        // Characters that mean something in a URL are percent-encoded word by word.
        {"simon & garfunkel", "a+b #1", true, "simon+%26+garfunkel+a%2Bb+%231"},
        {"sigur", "caf\xC3\xA9", true, "sigur+caf%C3%A9"},
    };
    for (const auto &c : cases) {
        const QString url = freedbSearchUrl(QString::fromUtf8(c.artist).toLower(),
                                            QString::fromUtf8(c.text).toLower(), c.byTrack);
        EXPECT_EQ(url, "http://" + server.hostPort() + "/freedb_search.php?words=" + c.words
                           + "&allfields=NO&fields=" + (c.byTrack ? "track" : "title")
                           + "&allcats=YES&grouping=none")
            << c.artist;
    }
}

// Rows of another artist, or with "Live" in the album, are skipped. A bare number row is a further
// disc of the entry before it and is named with " (n)". A slash inside the album becomes a dash,
// leaving three entries with best at 0.
TEST_F(FreedbWebTest, ResultPageSkipsLiveAlbumsAndCountsNumberedDiscs)
{
    const QByteArray reply = page({
        link("rock", "11111111", "Jim Smith / Live at Home"),
        link("rock", "22222222", "Jim Smith / Studio/Album"),
        link("misc", "33333333", "2"),
        link("folk", "44444444", "3"),
        link("rock", "55555555", "Other Artist / Studio Album"),
    });
    int best = -1, count = -1;
    const QList<CddbMatch> m = ParseFreedbSearchPage(QString::fromLatin1(reply), "jim smith", "",
                                                     best, count, -1);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(m[0], (CddbMatch{"rock", "22222222", "Jim Smith - Studio-Album"}));
    EXPECT_EQ(m[1], (CddbMatch{"misc", "33333333", "Jim Smith - Studio-Album (2)"}));
    EXPECT_EQ(m[2], (CddbMatch{"folk", "44444444", "Jim Smith - Studio-Album (3)"}));
    EXPECT_EQ(best, 0);
}

// best lands on "Three", the album that has a second disc; among equal counts the first is taken.
// The last argument excludes an index, and when the only entry is excluded, 0 is still returned.
TEST_F(FreedbWebTest, EqualCountsTakeTheFirstUnlessExcluded)
{
    const QString reply = QString::fromLatin1(page({
        link("rock", "11111111", "Band / One"),
        link("rock", "22222222", "Band / Two"),
        link("rock", "33333333", "Band / Three"),
        link("rock", "44444444", "2"),
    }));
    int best = -1, count = 0;
    ParseFreedbSearchPage(reply, "band", "", best, count, -1);
    EXPECT_EQ(best, 2);
    ParseFreedbSearchPage(reply, "band", "", best, count, 2);
    EXPECT_EQ(best, 0);
    const QString two = QString::fromLatin1(page({link("rock", "11111111", "Band / One"),
                                                  link("rock", "22222222", "Band / Two")}));
    ParseFreedbSearchPage(two, "band", "", best, count, -1);
    EXPECT_EQ(best, 0);
    ParseFreedbSearchPage(two, "band", "", best, count, 0);
    EXPECT_EQ(best, 1);
    ParseFreedbSearchPage(QString::fromLatin1(page({link("rock", "11111111", "Band / One")})), "band",
                          "", best, count, 0);
    EXPECT_EQ(best, 0);  // nothing else is left
}

// A category with dots and slashes, an id containing "g" and a truncated link are each dropped;
// only the well-formed entry remains.
TEST_F(FreedbWebTest, MalformedLinksAreSkippedOrEndTheScan)
{
    int best = 0, count = 0;
    // Ids that are not of their form never become entries (they would reach a path).
    const QString bad = QString::fromLatin1(page({
        link("../../etc", "11111111", "Band / Escape"),
        link("rock", "1111111g", "Band / Bad Id"),
        "<a href=\"x?cat=>Band / Empty</a>\n",
        link("rock", "22222222", "Band / Good"),
    }));
    QList<CddbMatch> m = ParseFreedbSearchPage(bad, "band", "", best, count, -1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(m[0].DiscID, "22222222");

    // A link without "&id=" ends the scan; albumWords must all be in the album part.
    const QString cut = QString::fromLatin1(
        page({link("rock", "22222222", "Band / Good Album"), "<a href=\"s.php?cat=rock\">Band / X</a>",
              link("rock", "33333333", "Band / Later Album")}));
    // Only "Good Album" is seen, because the scan stopped before "Later Album", so asking for the
    // album word "later" finds nothing.
    m = ParseFreedbSearchPage(cut, "band", "", best, count, -1);
    EXPECT_EQ(count, 1);
    m = ParseFreedbSearchPage(cut, "band", "later", best, count, -1);
    EXPECT_EQ(count, 0);

    // Artist words match in any order; "Live" in the album rejects it; an empty artist part, or no
    // " / " at all, never matches.
    EXPECT_TRUE(MatchFreedbTitle("Jim Smith / Road", "smith jim", ""));
    EXPECT_FALSE(MatchFreedbTitle("Jim Smith / Road Live", "jim", ""));
    EXPECT_FALSE(MatchFreedbTitle(" / Road", "", ""));
    EXPECT_FALSE(MatchFreedbTitle("No slash", "", ""));
}

// A malformed category or id makes the fetch fail before any request is sent.
TEST_F(FreedbWebTest, BadIdsAreNeverRequested)
{
    EXPECT_FALSE(FreedbWebFetchRecord(CddbMatch{"..", "11111111", ""}).Valid);
    EXPECT_FALSE(FreedbWebFetchRecord(CddbMatch{"rock", "../../x", ""}).Valid);
    EXPECT_EQ(server.requests().size(), 0);
}

// The hook appends " *", and it shows up twice. Genre stays empty although the record says
// DGENRE=Folk, and only the counted titles survive.
TEST_F(FreedbWebTest, RecordKeepsNoGenreCapsTrackIndexesAndFormatsTheArtist)
{
    DatabaseHooks hooks;
    hooks.formatArtistName = [](const QString &name, int) { return name + " *"; };
    installDatabaseHooks(hooks);
    QByteArray text = record("Jim Smith / Harbour", 2);
    // One index far past the two tracks and one negative index, both of which must be ignored.
    text += "TTITLE99999999=Far Away\nTTITLE-1=Negative\n";
    const AlbumRecord r = ParseFreedbRecord(QString::fromLatin1(text));
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(r.Artist, "Jim Smith * *");  // the database's form, then once more the site's
    EXPECT_EQ(r.Album, "Harbour");
    EXPECT_EQ(r.Genre, "");
    EXPECT_EQ(r.Year, "1998");
    EXPECT_EQ(r.Titles, (QStringList{"Song 1", "Song 2"}));
    EXPECT_EQ(r.TrackCount, 2);
}

// The first file costs one search with fields=track, since a title is given, and one record fetch.
// An eight-track album is then kept, so another of its titles needs no request; a seven-track
// album is fetched again for every file.
TEST_F(FreedbWebTest, LookupFindsTheTrackAndCachesOnlyLongAlbums)
{
    server.route(kSearchPath, 200, page({link("rock", "7c0a8b09", "Jim Smith / Harbour Songs")}));
    server.route("/freedb/rock/7c0a8b09", 200, record("Jim Smith / Harbour Songs", 8));
    const TagRecord tag = FreedbWebLookupFile("Jim Smith", "", "Song 3", 0);
    EXPECT_EQ(tag.Artist, "Jim Smith");
    EXPECT_EQ(tag.Album, "Harbour Songs");
    EXPECT_EQ(tag.Title, "Song 3");
    EXPECT_EQ(tag.Year, "1998");
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(searchQuery(0).contains("fields=track"));
    // Eight tracks: the second file of the album asks nobody.
    EXPECT_EQ(FreedbWebLookupFile("Jim Smith", "", "Song 8", 0).Title, "Song 8");
    EXPECT_EQ(server.requests().size(), 2);

    // Seven tracks: fetched again for every file.
    clearFreedbWebCaches();
    server.clearRequests();
    server.route("/freedb/rock/7c0a8b09", 200, record("Jim Smith / Harbour Songs", 7));
    FreedbWebLookupFile("Jim Smith", "", "Song 3", 0);
    FreedbWebLookupFile("Jim Smith", "", "Song 4", 0);
    // Counts only record fetches; the search path does not start with "/freedb/".
    EXPECT_EQ(server.countRequests("/freedb/"), 2);
}

// A cached album answers only files that name it, with artist and album compared regardless of
// case; a title shared with another cached album does not give the file that album.
TEST_F(FreedbWebTest, ASharedTitleOfAnotherCachedAlbumDoesNotAnswerTheFile)
{
    server.route(kSearchPath, 200, page({link("rock", "11111111", "Jim Smith / Harbour Songs")}));
    server.route("/freedb/rock/11111111", 200, record("Jim Smith / Harbour Songs", 8));
    ASSERT_EQ(FreedbWebLookupFile("Jim Smith", "Harbour Songs", "Song 3", 0).Album, "Harbour Songs");

    // The second album holds the same titles; the file names it.
    server.route(kSearchPath, 200, page({link("rock", "22222222", "Jim Smith / Other Shore")}));
    server.route("/freedb/rock/22222222", 200, record("Jim Smith / Other Shore", 8, "2003"));
    const TagRecord tag = FreedbWebLookupFile("Jim Smith", "Other Shore", "Song 3", 0);
    EXPECT_EQ(tag.Album, "Other Shore");
    EXPECT_EQ(tag.Year, "2003");
    EXPECT_EQ(server.countRequests("/freedb/rock/22222222"), 1);

    // Files of a cached album, in any case, are answered from the cache.
    server.clearRequests();
    EXPECT_EQ(FreedbWebLookupFile("Jim Smith", "other shore", "Song 4", 0).Album, "Other Shore");
    EXPECT_EQ(FreedbWebLookupFile("JIM SMITH", "Harbour Songs", "Song 4", 0).Album, "Harbour Songs");
    EXPECT_TRUE(server.requests().isEmpty());

    // A file without an album, or of an album of a similar name, is searched for.
    server.route(kSearchPath, 200, page({}));
    // With no album name, the cache is not used even though "Song 4" is in both cached albums, and
    // the empty page yields no album.
    EXPECT_TRUE(FreedbWebLookupFile("Jim Smith", "", "Song 4", 0).Album.isEmpty());
    EXPECT_TRUE(FreedbWebLookupFile("Jim Smith", "Harbour Songs II", "Song 5", 0).Album.isEmpty());
    // The first by its title; the second by its title, then by its album.
    EXPECT_EQ(server.countRequests(kSearchPath), 3);
}

// FindRecord fetches the matches in turn until one holds the title. "Wrong" has only Song 1 to
// Song 3, so "Right", whose second track was renamed to "Lost Song", is returned.
TEST_F(FreedbWebTest, AnAlbumWithoutTheTitleGivesWayToTheNextBest)
{
    server.route(kSearchPath, 200,
                 page({link("rock", "11111111", "Jim Smith / Wrong"),
                       link("rock", "22222222", "Jim Smith / Right")}));
    QByteArray wrong = record("Jim Smith / Wrong", 3);
    QByteArray right = record("Jim Smith / Right", 3);
    right.replace("Song 2", "Lost Song");
    server.route("/freedb/rock/11111111", 200, wrong);
    server.route("/freedb/rock/22222222", 200, right);
    EXPECT_EQ(FreedbWebFindRecord("Jim Smith", "", "Lost Song").Album, "Right");

    // With no other album left the first one is returned.
    clearFreedbWebCaches();
    server.route(kSearchPath, 200, page({link("rock", "11111111", "Jim Smith / Wrong")}));
    server.clearRequests();
    // With no other match, the album without the title is returned after a single fetch.
    EXPECT_EQ(FreedbWebFindRecord("Jim Smith", "", "Lost Song").Album, "Wrong");
    EXPECT_EQ(server.countRequests("/freedb/"), 1);
}

// A server error is not remembered and is not treated as a lost connection. A 200 page whose only
// match belongs to another artist is remembered, so repeating that search sends nothing.
TEST_F(FreedbWebTest, OnlyAnEmptyAnswerOfTheSiteIsRemembered)
{
    // A 500 page: asked again next time.
    server.route(kSearchPath, 500, page({}));
    int best = 0, count = 0;
    FreedbWebSearch("Jim Smith", "Harbour", "", best, count, -1);
    FreedbWebSearch("Jim Smith", "Harbour", "", best, count, -1);
    EXPECT_EQ(server.countRequests(kSearchPath), 2);
    EXPECT_FALSE(LookupConnFailed);

    // A 200 page without matches: the same search is never sent again.
    server.route(kSearchPath, 200, page({link("rock", "11111111", "Someone / Else")}));
    server.clearRequests();
    FreedbWebSearch("Jim Smith", "Harbour", "Tide", best, count, -1);
    EXPECT_EQ(server.countRequests(kSearchPath), 2);  // track titles, then album titles
    FreedbWebSearch("Jim Smith", "Harbour", "Tide", best, count, -1);
    EXPECT_EQ(server.countRequests(kSearchPath), 2);
    // The remembered answer gives no entries.
    EXPECT_EQ(count, 0);
}

// A dropped connection gives an empty TagRecord and sets LookupConnFailed, and every request sent
// was a track search, so no album-title search followed the failure.
TEST_F(FreedbWebTest, NoConnectionStopsAfterTheFirstSearchAndIsNotRemembered)
{
    testsupport::HttpRoute drop;
    drop.closeAtOnce = true;
    server.route(kSearchPath, drop);
    EXPECT_EQ(FreedbWebLookupFile("Jim Smith", "Harbour", "Tide", 0), TagRecord());
    EXPECT_TRUE(LookupConnFailed);
    for (const auto &request : server.requests())
        EXPECT_TRUE(request.query.contains("fields=track")) << qPrintable(request.query);

    server.route(kSearchPath, 200, page({link("rock", "7c0a8b09", "Jim Smith / Harbour")}));
    server.route("/freedb/rock/7c0a8b09", 200, record("Jim Smith / Harbour", 2));
    // The same lookup succeeds once the server answers and clears the flag, so the failure was not
    // cached.
    EXPECT_EQ(FreedbWebLookupFile("Jim Smith", "Harbour", "Song 2", 0).Title, "Song 2");
    EXPECT_FALSE(LookupConnFailed);
}

} // namespace
