/*
 * Drives the disc-database client against the fixture's local HTTP server. Each test routes canned
 * replies to the query path and to record paths of the form /freedb/<category>/<id>, then checks
 * the tags returned and how many requests reached the server. CddbSearchAlbums asks the query path
 * and parses the status line and match list. CddbFetchRecord gets one record page, which
 * ParseCddbRecord turns into an AlbumRecord. CddbLookupFile chains these for one file and picks
 * its track by title or by number. Lookups remember found albums and albums with no match under
 * the exact artist and album, but retry after connection failures, failed fetches and cancelled
 * choices.
 */
#include "tests/lookup/onlinefixture.h"

#include "core/names/databasehooks.h"
#include "core/names/similarity.h"

namespace {

const char *kQueryPath = "/~cddb/cddb.cgi";

// CRLF lines with a comment header and a "." terminator, while the next record uses bare LF and no
// terminator, so both forms are exercised.
const QByteArray kWallRecord =
    "# xmcd\r\n#\r\nDISCID=7a0b1c0d\r\nDTITLE=Pink Floyd / The Wall\r\nDYEAR=1979\r\n"
    "DGENRE=Rock\r\nTTITLE0=In the Flesh\r\nTTITLE1=The Thin Ice\r\nTTITLE2=Mother\r\n.\r\n";

const QByteArray kBeatlesRecord =
    "DTITLE=The Beatles / Abbey Road\nDYEAR=1969\nTTITLE0=Come Together\nTTITLE1=Something\n";

class CddbTest : public OnlineFixture
{
protected:
    // Routes a 200 reply with the given body to the query path.
    void serveQuery(const QByteArray &reply) { server.route(kQueryPath, 200, reply); }
};

TEST_F(CddbTest, QueryUrlEscapesValuesAndSaysHello)
{
    serveQuery("202 No match found\r\n");
    // Preset to 7 to show that a 202 reply writes 0 into it.
    int count = 7;
    const auto matches = CddbSearchAlbums("AC/DC", "Back in Black & Blue", count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(matches.isEmpty());
    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests()[0];
    EXPECT_EQ(request.path, kQueryPath);
    // The slash inside the artist is escaped as %2F, while the slash that joins artist and album
    // is sent with + on either side. Spaces in the album become %20 and & becomes %26.
    EXPECT_EQ(request.query, "cmd=cddb+album+AC%2FDC+/+Back%20in%20Black%20%26%20Blue"
                             "&hello=wbpz+verbeno.example+Verbeno+2.2.4f&proto=6");
    // A 202 is an answer from the server, not a failed connection.
    EXPECT_FALSE(LookupConnFailed);
}

TEST_F(CddbTest, ThreeFilesOfOneAlbumAskOnceAndFetchOnce)
{
    // A marking artist form shows where it is applied.
    DatabaseHooks hooks;
    // Appends " *" each time the form is applied, so the count of stars shows how often it ran.
    hooks.formatArtistName = [](const QString &name, int) { return name + " *"; };
    installDatabaseHooks(hooks);
    serveQuery("200 rock 7a0b1c0d The Beatles / Abbey Road\r\n");
    server.route("/freedb/rock/7a0b1c0d", 200, kBeatlesRecord);

    const TagRecord first = CddbLookupFile("The Beatles", "Abbey Road", "Come Together", 1);
    EXPECT_EQ(first.Artist, "The Beatles * *");  // the form applied once more to the tag
    EXPECT_EQ(first.Album, "Abbey Road");
    EXPECT_EQ(first.Title, "Come Together");
    EXPECT_EQ(first.Year, "1969");
    EXPECT_FALSE(first.Track.isEmpty());
    const TagRecord second = CddbLookupFile("The Beatles", "Abbey Road", "Something", 2);
    EXPECT_EQ(second.Title, "Something");
    EXPECT_EQ(second.Artist, "The Beatles *");  // from the cache: not applied again
    const TagRecord third = CddbLookupFile("The Beatles", "Abbey Road", "Not on it", 0);
    // A title not on the album with track 0 finds nothing and yields an empty tag.
    EXPECT_EQ(third, TagRecord());
    // Three files ask the query path once and fetch the record once, because the album was
    // remembered.
    EXPECT_EQ(server.countRequests(kQueryPath), 1);
    EXPECT_EQ(server.countRequests("/freedb/"), 1);
    EXPECT_EQ(server.requests()[1].path, "/freedb/rock/7a0b1c0d");
    // The hooks are global, so they are reset before the next test.
    resetDatabaseHooks();
}

TEST_F(CddbTest, EachFileTakesTheTrackOfItsOwnTitle)
{
    // The later tracks are similar to earlier ones; each file still gets its own.
    serveQuery("200 misc 0a0b0c03 Harbour Lights / Tides\r\n");
    server.route("/freedb/misc/0a0b0c03", 200,
                 "DTITLE=Harbour Lights / Tides\nDYEAR=2004\nTTITLE0=Intro\nTTITLE1=Part 1\n"
                 "TTITLE2=Part 10\nTTITLE3=Intro (Reprise)\n");
    struct Case
    {
        const char *title;
        int track;
        const char *expectedTitle;
        const char *expectedTrack;
    };
    // Titles close to others ("Part 1"/"Part 10", "Intro"/"Intro (Reprise)") must each get their
    // own track. The last case, with a different letter case and track 0, still finds track 4 by
    // title alone. Track numbers come back as two digits.
    const Case cases[] = {
        {"Intro", 1, "Intro", "01"},
        {"Part 1", 2, "Part 1", "02"},
        {"Part 10", 3, "Part 10", "03"},
        {"Intro (Reprise)", 4, "Intro (Reprise)", "04"},
        {"intro (reprise)", 0, "Intro (Reprise)", "04"},
    };
    for (const Case &c : cases) {
        const TagRecord tag = CddbLookupFile("Harbour Lights", "Tides", c.title, c.track);
        EXPECT_EQ(tag.Title, c.expectedTitle) << c.title;
        EXPECT_EQ(tag.Track, c.expectedTrack) << c.title;
        EXPECT_EQ(tag.Year, "2004") << c.title;
    }
}

TEST_F(CddbTest, NoConnectionIsNotRememberedAsNotFound)
{
    testsupport::HttpRoute drop;
    drop.closeAtOnce = true;
    server.route(kQueryPath, drop);
    EXPECT_EQ(CddbLookupFile("Pink Floyd", "The Wall", "Mother", 3), TagRecord());
    // A dropped connection sets the global failure flag.
    EXPECT_TRUE(LookupConnFailed);
    // The server is back: the same album is asked again and found.
    server.clearRequests();
    serveQuery("200 rock 7a0b1c0d Pink Floyd / The Wall\r\n");
    server.route("/freedb/rock/7a0b1c0d", 200, kWallRecord);
    const TagRecord tag = CddbLookupFile("Pink Floyd", "The Wall", "Mother", 3);
    EXPECT_FALSE(LookupConnFailed);
    EXPECT_EQ(tag.Title, "Mother");
    EXPECT_EQ(tag.Genre, "Rock");
    EXPECT_EQ(server.countRequests(kQueryPath), 1);
}

TEST_F(CddbTest, FailedFetchIsNotRemembered)
{
    serveQuery("200 rock 7a0b1c0d Pink Floyd / The Wall\r\n");
    testsupport::HttpRoute drop;
    drop.closeAtOnce = true;
    server.route("/freedb/rock/7a0b1c0d", drop);
    EXPECT_EQ(CddbLookupFile("Pink Floyd", "The Wall", "Mother", 3), TagRecord());
    server.route("/freedb/rock/7a0b1c0d", 200, kWallRecord);
    server.clearRequests();
    EXPECT_EQ(CddbLookupFile("Pink Floyd", "The Wall", "Mother", 3).Title, "Mother");
    // The record is fetched again after the dropped fetch, so the failure was not remembered.
    EXPECT_EQ(server.countRequests("/freedb/"), 1);
}

TEST_F(CddbTest, NoMatchIsRemembered)
{
    serveQuery("202 No match found\r\n");
    EXPECT_EQ(CddbLookupFile("Nobody", "Nothing", "None", 1), TagRecord());
    EXPECT_FALSE(LookupConnFailed);
    EXPECT_EQ(CddbLookupFile("Nobody", "Nothing", "None", 1), TagRecord());
    // A 202 is remembered: the second identical lookup sends nothing.
    EXPECT_EQ(server.countRequests(kQueryPath), 1);
    // Keys are exact: another spelling asks again.
    CddbLookupFile("nobody", "Nothing", "None", 1);
    EXPECT_EQ(server.countRequests(kQueryPath), 2);
}

TEST_F(CddbTest, ListRepliesKeepSimilarMatchesInServerOrder)
{
    serveQuery("211 Found inexact matches, list follows (until terminating `.')\r\n"
               "rock 7a0b1c0d Pink Floyd / The Wall\r\n"
               "misc 11111111 Madonna / Like a Virgin\r\n"
               "data 22222222 Pink Floyd / The Wall\r\n"
               ".\r\n");
    int count = 0;
    const auto matches = CddbSearchAlbums("Pink Floyd", "The Wall", count);
    // Of three listed matches the one whose title differs is dropped, and the two equal titles
    // stay in the order the server gave.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(matches[0], (CddbMatch{"rock", "7a0b1c0d", "Pink Floyd / The Wall"}));
    EXPECT_EQ(matches[1].DiscID, "22222222");
}

TEST_F(CddbTest, SlashInTheArtistIsFoundNotRememberedAsMissing)
{
    serveQuery("211 Found inexact matches, list follows (until terminating `.')\r\n"
               "rock 7a0b1c0d AC/DC / Back in Black\r\n.\r\n");
    server.route("/freedb/rock/7a0b1c0d", 200,
                 "DTITLE=AC/DC / Back in Black\nDYEAR=1980\nTTITLE0=Hells Bells\n"
                 "TTITLE1=Shoot to Thrill\\nLive\n");
    EXPECT_EQ(CddbLookupFile("AC/DC", "Back in Black", "Hells Bells", 1).Title, "Hells Bells");
    // An empty title with track 2 falls back to the track number.
    const TagRecord second = CddbLookupFile("AC/DC", "Back in Black", "", 2);
    EXPECT_EQ(second.Title, "Shoot To Thrill Live");
    EXPECT_EQ(second.Year, "1980");
    // The slash in the artist neither stops the match nor causes another query or fetch.
    EXPECT_EQ(server.countRequests(kQueryPath), 1);
    EXPECT_EQ(server.countRequests("/freedb/"), 1);
}

TEST_F(CddbTest, ChoiceAmongSeveralMatches)
{
    AutoSelectAlbum = false;
    serveQuery("210 Found exact matches\n"
               "rock 7a0b1c0d Pink Floyd / The Wall\n"
               "misc 0badf00d Pink Floyd / The Wall\n.\n");
    server.route("/freedb/misc/0badf00d", 200, kWallRecord);
    QStringList shown;
    // Each line reads "title<tab><tab>category / id". Returning 1 picks the second match, so only
    // its record is fetched.
    setCddbChooser([&](const QStringList &lines) {
        shown = lines;
        return 1;
    });
    EXPECT_EQ(CddbLookupFile("Pink Floyd", "The Wall", "The Thin Ice", 2).Title, "The Thin Ice");
    EXPECT_EQ(shown, QStringList({"Pink Floyd / The Wall\t\trock / 7a0b1c0d",
                                  "Pink Floyd / The Wall\t\tmisc / 0badf00d"}));
    EXPECT_EQ(server.countRequests("/freedb/misc/0badf00d"), 1);
    EXPECT_EQ(server.countRequests("/freedb/rock/"), 0);
}

TEST_F(CddbTest, CancelledChoiceStopsTheJobAndIsNotRemembered)
{
    AutoSelectAlbum = false;
    serveQuery("210 Found exact matches\nrock 7a0b1c0d A / B\nmisc 0badf00d A / B\n.\n");
    int asked = 0;
    // Returning -1 cancels the choice.
    setCddbChooser([&](const QStringList &) {
        ++asked;
        return -1;
    });
    EXPECT_EQ(CddbLookupFile("A", "B", "T", 1), TagRecord());
    EXPECT_TRUE(core::AbortFlag);
    EXPECT_EQ(server.countRequests("/freedb/"), 0);
    CddbLookupFile("A", "B", "T", 1);
    // A cancelled choice is not remembered, so the second lookup queries and asks the chooser
    // again.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(server.countRequests(kQueryPath), 2);
}

TEST_F(CddbTest, AutoSelectTakesTheFirstMatchWithoutAsking)
{
    serveQuery("210 Found exact matches\nrock 7a0b1c0d A / B\nmisc 0badf00d A / B\n.\n");
    server.route("/freedb/rock/7a0b1c0d", 200, "DTITLE=A / B\nTTITLE0=T\n");
    // Fails the test if it is ever called while AutoSelectAlbum is on.
    setCddbChooser([](const QStringList &) {
        ADD_FAILURE() << "no window with AutoSelectAlbum on";
        return -1;
    });
    EXPECT_EQ(CddbLookupFile("A", "B", "T", 1).Title, "T");
}

TEST_F(CddbTest, IdsOfTheWrongFormNeverReachAUrl)
{
    // A category that is a path, an id containing slashes, an upper-case category and an empty id
    // are all refused before any request.
    const CddbMatch bad[] = {{"../..", "7a0b1c0d", "x"}, {"rock", "7a0b/../x", "x"},
                             {"Rock", "7a0b1c0d", "x"}, {"rock", "", "x"}};
    for (const CddbMatch &m : bad)
        EXPECT_FALSE(CddbFetchRecord(m).Valid) << qPrintable(m.Category + u' ' + m.DiscID);
    EXPECT_EQ(server.requests().size(), 0);
    serveQuery("200 rock ../../../etc/passwd A / B\r\n");
    EXPECT_EQ(CddbLookupFile("A", "B", "T", 1), TagRecord());
    // A query reply whose id is a path gets only the query request itself, and the lookup yields
    // an empty tag.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(CddbTest, RecordPagesToAlbumRecords)
{
    server.route("/freedb/rock/7a0b1c0d", 200, kWallRecord);
    const CddbMatch match{"rock", "7a0b1c0d", "Pink Floyd / The Wall"};
    const AlbumRecord record = CddbFetchRecord(match);
    EXPECT_TRUE(record.Valid);
    EXPECT_EQ(record.Artist, "Pink Floyd");
    EXPECT_EQ(record.Album, "The Wall");
    EXPECT_EQ(record.Year, "1979");
    EXPECT_EQ(record.Genre, "Rock");
    EXPECT_EQ(record.TrackCount, 3);
    // Record titles come back with each word capitalised: "In the Flesh" becomes "In The Flesh".
    EXPECT_EQ(record.Titles, QStringList({"In The Flesh", "The Thin Ice", "Mother"}));
    EXPECT_EQ(record.Match, match);

    // An error page is a valid record without titles: no file finds a track in it.
    server.route("/freedb/rock/7a0b1c0d", 404, "<html>404 Not Found</html>");
    AlbumRecord page = CddbFetchRecord(match);
    EXPECT_TRUE(page.Valid);
    EXPECT_EQ(page.TrackCount, 0);
    // No titles, so neither title nor track number can find a track.
    EXPECT_EQ(GetAlbumTrackTag(page, "Mother", 3, 1), TagRecord());

    // Without " / " in DTITLE the whole value is the artist and the album is left empty.
    const AlbumRecord noSeparator = ParseCddbRecord("DTITLE=Just An Artist\n");
    EXPECT_EQ(noSeparator.Artist, "Just An Artist");
    EXPECT_EQ(noSeparator.Album, "");
}

} // namespace
