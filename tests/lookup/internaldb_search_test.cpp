// The built-in database's album list search, its album cache and the vote-based automatic
// lookup.
#include "core/names/albumrecord.h"
#include "core/settings.h"
#include "tests/lookup/internaldb_fixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using dbtest::FakeFile;

namespace {

// Each test gets its own freshly loaded database. SetUp opens the data file and TearDown closes
// it, so the album cache starts empty in every test.
class InternalDBSearch : public ::testing::Test
{
protected:
    void SetUp() override { f.db.OpenInternalDBData(); }
    void TearDown() override { f.db.CloseInternalDBData(); }

    // Maps album cache indices to the album names of the cached records, in list order.
    QStringList albums(const QVector<int32_t> &list)
    {
        QStringList out;
        for (int32_t i : list)
            out << f.db.GetLoadedAlbum(i).Album;
        return out;
    }
    // A negative best, meaning that nothing was marked, shows as "-".
    QString albumAt(int32_t loaded) { return loaded < 0 ? QStringLiteral("-") : f.db.GetLoadedAlbum(loaded).Album; }

    dbtest::LoadedDB f;
};

} // namespace

TEST_F(InternalDBSearch, ListModeMarksTheBestAlbum)
{
    struct Case
    {
        const char *artist, *album, *title;
        QStringList list;
        const char *best;
    };
    const Case cases[] = {
        // Type before year: the album of 1998 beats the EP of 1996.
        {"The Lanterns", "", "Paper Moon",
         {"Harbour Lights", "Early Lights", "Brightest Lanterns", "Live at the Pier"}, "Harbour Lights"},
        // Within a type the earliest year, a year before none.
        {"Copper Kettle", "", "kindle", {"Hearth", "Ashes", "Basement"}, "Ashes"},
        // Two albums without a year: the first in file order stays.
        {"Copper Kettle", "", "Boil", {"Kettle Demos", "Kettle Demos Two"}, "Kettle Demos"},
        {"Lanterns, The", "Harbour Lights", "", {"Harbour Lights"}, "Harbour Lights"},
        // The title search finds nothing, the album search finds the single.
        {"The Lanterns", "Salt Road", "Nothing Like It", {"Salt Road"}, "Salt Road"},
        // The title's best stands; the album search only adds to the list.
        {"The Lanterns", "Salt Road", "Paper Moon",
         {"Harbour Lights", "Early Lights", "Brightest Lanterns", "Live at the Pier", "Salt Road"},
         "Harbour Lights"},
        // Both blank: every release of the artist, none marked.
        {"Smith, Jonah", " ", "", {"Kitchen Radio", "Toast", "Morning Shift"}, "-"},
        {"The Lanterns", "", "",
         {"Early Lights", "Harbour Lights", "Salt Road", "Brightest Lanterns", "Live at the Pier", "Lost Tapes",
          "Oddities"},
         "-"},
        // An unknown type is never listed by title or album.
        {"The Lanterns", "", "Strange Weather", {}, "-"},
        {"Nobody Here", "", "Paper Moon", {}, "-"},
        {"Silent Partner", "", "Paper Moon", {}, "-"},
    };
    for (const Case &c : cases) {
        // Count and best start at -7, so the test sees the search overwrite both in every case.
        int32_t count = -7, best = -7;
        const QVector<int32_t> list =
            f.db.SearchInternalDB(QString::fromUtf8(c.artist), QString::fromUtf8(c.album),
                                  QString::fromUtf8(c.title), 0, count, best, QString(), 0);
        // In list mode the count always equals the length of the returned list.
        EXPECT_EQ(count, list.size()) << c.title;
        EXPECT_EQ(albums(list), c.list) << c.artist << " / " << c.album << " / " << c.title;
        EXPECT_EQ(albumAt(best), QString::fromUtf8(c.best)) << c.artist << " / " << c.title;
    }
    // A list-mode search casts no votes.
    EXPECT_TRUE(f.db.voteTable().isEmpty());
}

TEST_F(InternalDBSearch, AnArtistIsReadOnceAndServedFromTheCache)
{
    int32_t count, best;
    f.db.SearchInternalDB(QStringLiteral("The Lanterns"), QString(), QStringLiteral("Salt Road"), 0, count, best, QString(), 0);
    // One search reads all of the artist's albums into the cache at once: The Lanterns' seven,
    // whatever title was asked.
    EXPECT_EQ(f.db.loadedAlbumCount(), 7);
    f.db.SearchInternalDB(QStringLiteral("Lanterns"), QStringLiteral("x"), QString(), 0, count, best, QString(), 0);
    // "Lanterns" finds the same artist through its key. Its albums are already cached, so nothing
    // is read again.
    EXPECT_EQ(f.db.loadedAlbumCount(), 7);
    f.db.SearchInternalDB(QStringLiteral("Copper Kettle"), QString(), QStringLiteral("Boil"), 0, count, best, QString(), 0);
    // Copper Kettle's seven albums, album indices 7 to 13, join the cache: 14 slots in all.
    EXPECT_EQ(f.db.loadedAlbumCount(), 14);
    for (const AlbumEntry &a : f.db.albumTable())
        if (a.CacheIndex != -1) {
            EXPECT_EQ(f.db.GetLoadedAlbum(a.CacheIndex).AlbumNo, a.AlbumNo);
        }
    // Closed data, cached artist: still served.
    f.db.CloseInternalDBData();
    const auto list = f.db.SearchInternalDB(QStringLiteral("The Lanterns"), QString(), QStringLiteral("Night Tide"), 0,
                                            count, best, QString(), 0);
    // Night Tide is a track of Harbour Lights, the first album of the best type that holds it.
    EXPECT_EQ(albumAt(best), QStringLiteral("Harbour Lights"));
}

// "Led Zeppelin III" differs from "Led Zeppelin" and "Led Zeppelin II" in a number: neither is
// listed nor voted for by album name ("3" is "III").  Among the albums holding a title, the one
// of the name asked for is best.
TEST(InternalDBSearchNames, AnAlbumOfTheNameAskedForIsBest)
{
    // A private source in the fixture's text format. It has a header line and an artist line, then
    // one "year | type | title" line per release, followed by its indented track titles.
    dbtest::LoadedDB f(QByteArray(
        "header: 20261212\n"
        "artist: Led Zeppelin\n"
        "release: 1969 | album | Led Zeppelin\n  Good Times Bad Times\n  Black Mountain Side\n"
        "release: 1969 | album | Led Zeppelin II\n  Whole Lotta Love\n  Ramble On\n"
        "release: 1970 | album | Led Zeppelin III\n  Immigrant Song\n  Friends\n"
        "release: 1971 | album | Led Zeppelin IV\n  Black Dog\n  Going to California\n"
        "release: 1971 | single | Black Dog\n  Black Dog\n  Misty Mountain Hop\n"));
    f.db.OpenInternalDBData();
    // Shows "-" for a negative index, as the fixture's albumAt does.
    const auto albumAt = [&](int32_t i) { return i < 0 ? QStringLiteral("-") : f.db.GetLoadedAlbum(i).Album; };
    struct Case
    {
        const char *album, *title, *best;
        int listed;
    } cases[] = {
        {"Led Zeppelin III", "", "Led Zeppelin III", 1},
        {"led zeppelin ii", "", "Led Zeppelin II", 1},
        {"Led Zeppelin", "", "Led Zeppelin", 1},
        {"Led Zeppelin 3", "", "Led Zeppelin III", 1},
        {"Led Zeppelin 5", "", "-", 0},
        // The title's best stands; among the albums holding it, the one of the name asked for.
        {"Led Zeppelin III", "Immigrant Song", "Led Zeppelin III", 1},
        {"Black Dog", "Black Dog", "Black Dog", 2},
        {"", "Black Dog", "Led Zeppelin IV", 2},
    };
    for (const Case &c : cases) {
        // Count and best are reset for each case, so one case's result cannot carry into the next.
        int32_t count = 0, best = -1;
        const auto list = f.db.SearchInternalDB(QStringLiteral("Led Zeppelin"), QString::fromUtf8(c.album),
                                                QString::fromUtf8(c.title), 0, count, best, QString(), 0);
        EXPECT_EQ(albumAt(best), QString::fromUtf8(c.best)) << c.album << " / " << c.title;
        EXPECT_EQ(count, c.listed) << c.album << " / " << c.title;
    }

    // The votes: by album name only for the album of that name; by title, among the albums
    // holding the title, only for the one of the file's album name when there is one.
    struct Vote
    {
        const char *album, *title;
        QStringList voted;
    } votes[] = {
        {"Led Zeppelin III", "", {"Led Zeppelin III"}},
        {"Led Zeppelin 3", "", {"Led Zeppelin III"}},
        {"Led Zeppelin 5", "", {}},
        {"Led Zeppelin III", "Whole Lotta Love", {"Led Zeppelin II"}},
        {"Black Dog", "Black Dog", {"Black Dog"}},
        {"Led Zeppelin IV", "Black Dog", {"Led Zeppelin IV"}},
        {"Misc", "Black Dog", {"Led Zeppelin IV", "Black Dog"}},
    };
    for (const Vote &v : votes) {
        // Votes are reset before each case, so the vote table holds only the single file added
        // next. Each vote's album index is then mapped to its stored title.
        f.db.ResetDBVotes();
        f.db.AddDBLookupFile(QStringLiteral("Led Zeppelin"), QString::fromUtf8(v.album), QString::fromUtf8(v.title),
                             QStringLiteral("/f/"), 0);
        QStringList voted;
        for (const DBVoteGroup &g : f.db.voteTable())
            for (const DBVote &vote : g.Votes)
                voted << f.db.albumTable()[vote.AlbumIndex].Title;
        EXPECT_EQ(voted, v.voted) << v.album << " / " << v.title;
    }
    f.db.CloseInternalDBData();
}

TEST_F(InternalDBSearch, LoadedAlbumsComeOutInTheCurrentNameFormat)
{
    int32_t count, best;
    const auto list = f.db.SearchInternalDB(QStringLiteral("The Lanterns"), QString(), QString(), 0, count, best,
                                            QString(), 0);
    ASSERT_EQ(list.size(), 7);
    // GetLoadedAlbum turns a stored year of 0 into an empty year.
    EXPECT_EQ(f.db.GetLoadedAlbum(list[5]).Year, QString()); // stored year 0
    EXPECT_EQ(f.db.GetLoadedAlbum(list[1]).Year, QStringLiteral("1998"));
    // The case rule applies when a cached record is fetched, so the album title comes back recased
    // without the cache being read again.
    CaseRule = {0, 1, true};
    const AlbumRecord live = f.db.GetLoadedAlbum(list[4]);
    EXPECT_EQ(live.Album, QStringLiteral("Live At The Pier"));
    EXPECT_EQ(live.Artist, QStringLiteral("The Lanterns"));
    EXPECT_TRUE(live.Valid);
    // An index outside the cache gives a record with Valid false.
    EXPECT_FALSE(f.db.GetLoadedAlbum(-1).Valid);
    EXPECT_FALSE(f.db.GetLoadedAlbum(99).Valid);
}

TEST(InternalDBCache, ATrackListFailingPartWayLeavesNoSlotBehind)
{
    // Copper Kettle's third release (Hearth) points before the start of the data file.
    dbtest::plainSettings();
    testsupport::TempDir dir;
    dbtest::writeDatabase(dir, dbtest::fixtureSource());
    QByteArray index = testsupport::readFile(dir.file(QStringLiteral("metaindex.dat")));
    // Finds "Hearth" with its terminating zero, seven bytes, then skips three more to reach the
    // start of its four-byte offset. Filling those bytes with 0xFF makes the offset bad.
    const qsizetype at = index.indexOf(QByteArray("Hearth", 7)) + 7 + 3;
    for (int i = 0; i < 4; ++i)
        index[at + i] = char(0xFF);
    ASSERT_TRUE(testsupport::writeFile(dir.file(QStringLiteral("metaindex.dat")), index));
    InternalDB db;
    db.setFolder(dir.path());
    bool flag = false;
    core::JobContext job(&flag);
    ASSERT_TRUE(db.LoadInternalDB(job));
    db.OpenInternalDBData();

    int32_t count, best;
    // Hearth's read fails, so the whole artist's read fails. Nothing is listed, best stays -1, and
    // no slot is kept.
    EXPECT_TRUE(db.SearchInternalDB(QStringLiteral("Copper Kettle"), QString(), QStringLiteral("Boil"), 0, count,
                                    best, QString(), 0).isEmpty());
    EXPECT_EQ(best, -1);
    EXPECT_EQ(db.loadedAlbumCount(), 0);
    // None of Copper Kettle's albums, album indices 7 to 13, may keep a cache slot after the
    // failed read.
    for (int j = 7; j <= 13; ++j)
        EXPECT_EQ(db.albumTable()[j].CacheIndex, -1) << j;

    // Another artist takes the slots; asking again for the first reads it again and fails
    // again, without touching them.
    db.SearchInternalDB(QStringLiteral("The Lanterns"), QString(), QStringLiteral("Salt Road"), 0, count, best, QString(), 0);
    EXPECT_EQ(db.loadedAlbumCount(), 7);
    // Voting for Copper Kettle reads it again and fails again. It casts no votes and leaves the
    // seven Lanterns slots in place.
    db.AddDBLookupFile(QStringLiteral("Copper Kettle"), QString(), QStringLiteral("Boil"), QStringLiteral("/k/"), 0);
    EXPECT_TRUE(db.voteTable().isEmpty());
    EXPECT_EQ(db.loadedAlbumCount(), 7);
    // The slots left in place still match their albums' AlbumNo.
    for (const AlbumEntry &a : db.albumTable())
        if (a.CacheIndex != -1) {
            EXPECT_EQ(db.GetLoadedAlbum(a.CacheIndex).AlbumNo, a.AlbumNo);
        }
    db.CloseInternalDBData();
}

TEST_F(InternalDBSearch, VotesAreCastPerFolderAndAlbum)
{
    f.db.ResetDBVotes();
    // The folder string is the vote group's key and the last argument is the file's id.
    f.db.AddDBLookupFile(QStringLiteral("The Lanterns"), QString(), QStringLiteral("Salt Road"), QStringLiteral("/a/"), 4);
    f.db.AddDBLookupFile(QStringLiteral("The Lanterns"), QString(), QStringLiteral("Tin Soldiers"), QStringLiteral("/a/"), 5);
    // "/A/" differs from "/a/" only in case, so it opens its own group.
    f.db.AddDBLookupFile(QStringLiteral("The Lanterns"), QStringLiteral("Harbour Lights"), QStringLiteral("Unheard"),
                         QStringLiteral("/A/"), 6);
    // A file with neither an album nor a title casts no vote. The unknown artist on the next line
    // casts none either.
    f.db.AddDBLookupFile(QStringLiteral("The Lanterns"), QString(), QString(), QStringLiteral("/a/"), 7);
    f.db.AddDBLookupFile(QStringLiteral("Nobody Here"), QString(), QStringLiteral("Salt Road"), QStringLiteral("/a/"), 8);

    const auto &t = f.db.voteTable();
    ASSERT_EQ(t.size(), 2); // the key is compared exactly
    EXPECT_EQ(t[0].Key, QStringLiteral("/a/"));
    ASSERT_EQ(t[0].VoteCount, 4);
    // Salt Road: the album, the single, the compilation, the live release; Tin Soldiers joins
    // three of them.
    const int32_t albumsOf[] = {1, 2, 3, 4};
    const int32_t voters[] = {2, 1, 2, 2};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(t[0].Votes[v].AlbumIndex, albumsOf[v]);
        EXPECT_EQ(t[0].Votes[v].VoterCount, voters[v]);
        EXPECT_FLOAT_EQ(t[0].Votes[v].ScoreSum, 1.5f * float(voters[v]));
    }
    // A vote lists the ids of its files in the order they voted.
    EXPECT_EQ(t[0].Votes[0].Files, QVector<int32_t>({4, 5}));
    // No title matched: the album title votes 1.0.
    ASSERT_EQ(t[1].VoteCount, 1);
    EXPECT_EQ(t[1].Votes[0].AlbumIndex, 1);
    EXPECT_FLOAT_EQ(t[1].Votes[0].ScoreSum, 1.0f);

    f.db.ResetDBVotes();
    EXPECT_TRUE(f.db.voteTable().isEmpty());
}

namespace {

struct VoteFile
{
    // given is the album value the file receives: "" for an empty album value, and "-" when the
    // file is never given a tag.
    const char *folder, *artist, *album, *title, *track;
    const char *given; // the album the file is given; "-" when it is left alone
};

struct VoteScenario
{
    const char *name;
    // albumsOnly is passed on to ApplyDBLookup, which then considers only releases of the plain
    // album type.
    bool albumsOnly;
    std::vector<VoteFile> files;
};

} // namespace

TEST_F(InternalDBSearch, AutomaticLookupScenarios)
{
    const char *L = "The Lanterns";
    const char *K = "Copper Kettle";
    const VoteScenario scenarios[] = {
        {"three voters: refused in pass 0, taken in pass 1",
         false,
         {{"/a/", L, "", "Salt Road", "", "Harbour Lights"},
          {"/a/", L, "", "Tin Soldiers", "", "Harbour Lights"},
          {"/a/", L, "", "Night Tide", "", "Harbour Lights"}}},
        {"16-track compilation refused in pass 0, 15-track live release allowed",
         false,
         {{"/b/", L, "", "Copper Bell", "", "Live at the Pier"},
          {"/b/", L, "", "Wind Vane", "", "Live at the Pier"},
          {"/b/", L, "", "Dry Dock", "", "Live at the Pier"},
          {"/b/", L, "", "Low Water", "", "Live at the Pier"}}},
        {"albums only: nothing but type 0, in either pass",
         true,
         {{"/b/", L, "", "Copper Bell", "", "-"},
          {"/b/", L, "", "Wind Vane", "", "-"},
          {"/b/", L, "", "Dry Dock", "", "-"},
          {"/b/", L, "", "Low Water", "", "-"}}},
        {"folders vote apart: two pairs each tie in pass 1, the compilation's rank wins",
         false,
         {{"/c1/", L, "", "Copper Bell", "", "Brightest Lanterns"},
          {"/c1/", L, "", "Wind Vane", "", "Brightest Lanterns"},
          {"/c2/", L, "", "Dry Dock", "", "Brightest Lanterns"},
          {"/c2/", L, "", "Low Water", "", "Brightest Lanterns"}}},
        {"a single outscoring an album is refused in pass 0; its last open file takes it in pass 1",
         false,
         {{"/d/", K, "", "Fog Lamp", "", "Candles"},
          {"/d/", K, "", "Lantern Glow", "", "Fog Lamp"},
          {"/d/", K, "", "Wick", "", "Candles"},
          {"/d/", K, "", "Flicker", "", "Candles"},
          {"/d/", K, "", "Taper", "", "Candles"}}},
        {"equal score and rank: the earlier year, though later in the file",
         false,
         {{"/e/", K, "", "Kindle", "", "Ashes"},
          {"/e/", K, "", "Ember", "", "Ashes"},
          {"/e/", K, "", "Cinder", "", "Ashes"},
          {"/e/", K, "", "Smoke", "", "Ashes"}}},
        {"a held album without a year loses the tie to a later one without a year",
         false,
         {{"/f/", K, "", "Boil", "", "Kettle Demos Two"},
          {"/f/", K, "", "Whistle", "", "Kettle Demos Two"},
          {"/f/", K, "", "Spout", "", "Kettle Demos Two"},
          {"/f/", K, "", "Handle", "", "Kettle Demos Two"}}},
        {"files matching several releases: the live release in pass 0 takes them all",
         false,
         {{"/g/", L, "", "Paper Moon", "", "Live at the Pier"},
          {"/g/", L, "", "Morning Ferry", "", "Live at the Pier"},
          {"/g/", L, "", "Gull Song", "", "Live at the Pier"},
          {"/g/", L, "", "Salt Road", "", "Live at the Pier"}}},
        {"albums only: the album takes its two files, the EP's stay open",
         true,
         {{"/g/", L, "", "Paper Moon", "", "Harbour Lights"},
          {"/g/", L, "", "Morning Ferry", "", "-"},
          {"/g/", L, "", "Gull Song", "", "-"},
          {"/g/", L, "", "Salt Road", "", "Harbour Lights"}}},
        {"equal scores: the album's rank beats the live release, whose voters it then holds",
         false,
         {{"/h/", L, "", "Salt Road", "", "Harbour Lights"},
          {"/h/", L, "", "Harbour Lights", "", "Harbour Lights"},
          {"/h/", L, "", "Tin Soldiers", "", "Harbour Lights"},
          {"/h/", L, "", "Lighthouse Keeper", "", "Harbour Lights"},
          {"/h/", L, "", "Attic Hum", "", "Lost Tapes"}}},
        {"album-title votes: a junk title takes its track, a real one gets an empty tag",
         false,
         {{"/i/", L, "Harbour Lights", "Track 03", "3", "Harbour Lights"},
          {"/i/", L, "Harbour Lights", "Completely Different Song", "", ""},
          {"/i/", "Nobody Here", "Harbour Lights", "Salt Road", "", "-"},
          {"/i/", L, "", "", "", "-"}}},
    };
    for (const VoteScenario &s : scenarios) {
        // Fresh fake files and an empty vote table for each scenario. Each file's id is its
        // position, which the resolver maps straight back to the file.
        std::vector<FakeFile> files(s.files.size());
        f.db.ResetDBVotes();
        for (size_t i = 0; i < s.files.size(); ++i) {
            const VoteFile &v = s.files[i];
            FakeFile &file = files[i];
            file.id = int32_t(i);
            file.folder = QString::fromUtf8(v.folder);
            file.artist = QString::fromUtf8(v.artist);
            file.album = QString::fromUtf8(v.album);
            file.title = QString::fromUtf8(v.title);
            file.track = QString::fromUtf8(v.track);
            // Files start unflagged, so any flag set afterwards comes from the lookup.
            file.flagged = false;
            f.db.AddDBLookupFile(file.artist, file.album, file.title, file.folder, file.id);
        }
        f.db.ApplyDBLookup(false, s.albumsOnly,
                           [&](int32_t n) -> DBLookupFile * {
                               return n >= 0 && size_t(n) < files.size() ? &files[size_t(n)] : nullptr;
                           },
                           nullptr);
        for (size_t i = 0; i < files.size(); ++i) {
            const char *want = s.files[i].given;
            // The second value given is the album; "-" stands for a file that was never given a
            // tag.
            const QString got = files[i].given ? files[i].gotValues.value(1) : QStringLiteral("-");
            EXPECT_EQ(got, QString::fromUtf8(want)) << s.name << ": " << s.files[i].title;
            // Outside preview, a file is flagged exactly when it is given a tag.
            EXPECT_EQ(files[i].flagged, files[i].given) << s.name << ": " << s.files[i].title;
            if (files[i].given) {
                // A file given a tag must first have been asked for its strings with care set to
                // true.
                EXPECT_TRUE(files[i].careAboutVA);
            }
        }
    }
}

TEST_F(InternalDBSearch, AppliedTagCarriesTitleTrackAndYear)
{
    std::vector<FakeFile> files(2);
    files[0].title = QStringLiteral("Track 03");
    files[0].track = QStringLiteral("3");
    files[1].title = QStringLiteral("harbour lights");
    f.db.ResetDBVotes();
    for (int i = 0; i < 2; ++i) {
        files[size_t(i)].id = i;
        files[size_t(i)].artist = QStringLiteral("lanterns");
        files[size_t(i)].album = QStringLiteral("Harbour Lights");
        f.db.AddDBLookupFile(files[size_t(i)].artist, files[size_t(i)].album, files[size_t(i)].title,
                             QStringLiteral("/x/"), i);
    }
    // With TrackNumberForm 0, track numbers come out two digits wide, as "03" and "02".
    TrackNumberForm = 0;
    f.db.ApplyDBLookup(false, false, [&](int32_t n) { return &files[size_t(n)]; }, nullptr);
    // "Track 03" matches no title, so its track field 3 picks Harbour Lights' third track, Paper
    // Moon. "harbour lights" matches track 2 regardless of case.
    EXPECT_EQ(files[0].gotValues, QStringList({"The Lanterns", "Harbour Lights", "Paper Moon", "03", "1998"}));
    EXPECT_EQ(files[1].gotValues, QStringList({"The Lanterns", "Harbour Lights", "Harbour Lights", "02", "1998"}));
}

TEST_F(InternalDBSearch, PreviewWritesOnlyIntoExistingEntries)
{
    std::vector<FakeFile> files(3);
    const char *titles[] = {"Salt Road", "Tin Soldiers", "Night Tide"};
    f.db.ResetDBVotes();
    for (int i = 0; i < 3; ++i) {
        FakeFile &file = files[size_t(i)];
        file.id = 10 + i;
        file.artist = QStringLiteral("The Lanterns");
        file.title = QString::fromUtf8(titles[i]);
        // The folder key is only compared as a string, so it need not look like a path.
        f.db.AddDBLookupFile(file.artist, QString(), file.title, QStringLiteral("2024-01-31 10:00"), file.id);
    }
    // Each preview entry's Comment names a file id. Only entries whose id belongs to a voting file
    // are filled. The entry with 99 has no file, and file 11 has no entry.
    QVector<TagRecord> results(3);
    results[0].Comment = QStringLiteral("10");
    results[1].Comment = QStringLiteral("99");
    results[1].Title = QStringLiteral("untouched");
    results[2].Comment = QStringLiteral("12");
    // In preview mode the chosen album is written into the result entries instead of the files.
    // Ids 10 to 12 resolve to the three files.
    f.db.ApplyDBLookup(true, false,
                       [&](int32_t n) -> DBLookupFile * {
                           return n >= 10 && n < 13 ? &files[size_t(n - 10)] : nullptr;
                       },
                       &results);
    EXPECT_EQ(results[0].Title, QStringLiteral("Salt Road"));
    EXPECT_EQ(results[0].Album, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(results[0].Comment, QStringLiteral("10"));
    EXPECT_EQ(results[1].Title, QStringLiteral("untouched"));
    EXPECT_EQ(results[1].Comment, QStringLiteral("99"));
    EXPECT_EQ(results[2].Title, QStringLiteral("Night Tide"));
    EXPECT_EQ(results[2].Comment, QStringLiteral("12"));
    for (const FakeFile &file : files) {
        EXPECT_TRUE(file.flagged);  // also the one without an entry
        EXPECT_FALSE(file.given);   // preview never changes a file
        EXPECT_FALSE(file.careAboutVA);
    }
}

TEST_F(InternalDBSearch, NothingQualifiesNothingChanges)
{
    std::vector<FakeFile> files(1);
    f.db.ResetDBVotes();
    f.db.ApplyDBLookup(false, false, [&](int32_t) { return &files[0]; }, nullptr);
    EXPECT_FALSE(files[0].flagged);
    // g and v start at 5, so the test sees PickBestDBAlbum set both to -1 when there is no vote.
    int32_t g = 5, v = 5;
    f.db.PickBestDBAlbum(g, v, false, [&](int32_t) { return &files[0]; });
    EXPECT_EQ(g, -1);
    EXPECT_EQ(v, -1);
}

// The lookup keeps its counts of open voters and each folder's best vote up to date as it
// settles files; the choices must equal those of asking PickBestDBAlbum afresh every step.
TEST_F(InternalDBSearch, KeptCountsChooseAsAFreshCountWould)
{
    const QStringList lanterns = {"Salt Road", "Paper Moon", "Morning Ferry", "Copper Bell", "Wind Vane",
                                  "Foghorn", "Last Boat", "Attic Hum", "Night Tide", "Nothing"};
    const QStringList kettle = {"Boil", "Kindle", "Ember", "Fog Lamp", "Wick", "Lantern Glow", "Taper"};
    // A fixed seed gives 300 repeatable random mixes of artists, titles and folders.
    QRandomGenerator rng(99);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = rng.bounded(3, 30);
        std::vector<FakeFile> a(static_cast<size_t>(n));
        std::vector<FakeFile> b;
        for (int i = 0; i < n; ++i) {
            FakeFile &file = a[size_t(i)];
            file.id = i;
            const bool k = rng.bounded(2) == 0;
            file.artist = k ? QStringLiteral("Copper Kettle") : QStringLiteral("The Lanterns");
            file.title = k ? kettle[rng.bounded(int(kettle.size()))] : lanterns[rng.bounded(int(lanterns.size()))];
            file.folder = QStringLiteral("/%1/").arg(rng.bounded(4));
        }
        // b is a copy taken before the lookup. It is settled below by picking afresh each step,
        // for comparison with a.
        b = a;
        const bool albumsOnly = rng.bounded(4) == 0;
        f.db.ResetDBVotes();
        for (const FakeFile &file : a)
            f.db.AddDBLookupFile(file.artist, file.album, file.title, file.folder, file.id);
        // The real lookup settles the files of a with its kept counts.
        f.db.ApplyDBLookup(false, albumsOnly, [&](int32_t i) -> DBLookupFile * { return &a[size_t(i)]; }, nullptr);

        auto resolveB = [&](int32_t i) -> DBLookupFile * { return &b[size_t(i)]; };
        // The reference loop asks PickBestDBAlbum for the best vote, then flags that vote's still
        // open files with its album. It repeats until no vote is left.
        for (;;) {
            int32_t g, v;
            f.db.PickBestDBAlbum(g, v, albumsOnly, resolveB);
            if (g == -1)
                break;
            const DBVote &vote = f.db.voteTable()[g].Votes[v];
            const QString album = f.db.GetLoadedAlbum(f.db.albumTable()[vote.AlbumIndex].CacheIndex).Album;
            bool any = false;
            for (int32_t i : vote.Files) {
                if (b[size_t(i)].flagged)
                    continue;
                b[size_t(i)].flagged = true;
                // Only the album is recorded, as the second value, since the comparison covers
                // nothing else.
                b[size_t(i)].gotValues = {QString(), album};
                any = true;
            }
            // A pick that finds no open file ends the loop; otherwise the same pick would come
            // back forever.
            if (!any)
                break;
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(a[size_t(i)].flagged, b[size_t(i)].flagged) << trial << " " << i;
            // Albums are compared only where the lookup gave a non-empty album value, because an
            // empty one comes from a title that matched no track.
            if (a[size_t(i)].given && !a[size_t(i)].gotValues.value(1).isEmpty()) {
                EXPECT_EQ(a[size_t(i)].gotValues.value(1), b[size_t(i)].gotValues.value(1)) << trial << " " << i;
            }
        }
    }
}

namespace {

// The list's first rule, kept here only as the reference: scan everything listed so far.
void linearAddUniqueIndex(QVector<int32_t> &list, int32_t &count, int32_t index)
{
    // Scans the count entries listed so far and appends the index only if it is absent, so first
    // occurrences keep their order.
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == index)
            return;
    list.resize(count + 1);
    list[count] = index;
    ++count;
}

} // namespace

TEST(InternalDBUniqueIndex, ListsWhatTheLinearScanListsInTheSameOrder)
{
    // Edge inputs: empty, one value, repeats, falling order, negatives, and both int32 extremes.
    QVector<QVector<int32_t>> inputs = {
        {},
        {7},
        {3, 3, 3},
        {5, 4, 3, 2, 1},
        {1, 2, 1, 3, 2, 4, 0, 0},
        {9, 0, 9, 0, -1, -1, 9},
        {2147483647, -2147483647 - 1, 2147483647, 0},
    };
    // A fixed seed makes the long inputs repeatable.
    QRandomGenerator rng(20261213);
    for (int n : {10, 100, 1000}) {
        QVector<int32_t> in;
        for (int i = 0; i < n; ++i)
            in << int32_t(rng.bounded(n / 3 + 1)); // many repeats, scattered
        inputs << in;
    }
    for (const QVector<int32_t> &in : inputs) {
        QVector<int32_t> want;
        int32_t wantCount = 0;
        QVector<int32_t> got;
        QSet<int32_t> seen;
        for (int32_t index : in) {
            linearAddUniqueIndex(want, wantCount, index);
            // AddUniqueIndex tracks seen values in a set. It must yield the same list in the same
            // order as the linear scan.
            AddUniqueIndex(got, seen, index);
        }
        EXPECT_EQ(got, want) << "input of " << in.size();
        EXPECT_EQ(got.size(), wantCount);
    }
}
