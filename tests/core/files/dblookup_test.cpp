// What one file asks of the music databases (its queries, the online lookup with a fake
// source) and what it takes from the built-in database.
#include "mp3filetestkit.h"

#include "core/names/textnorm.h"

using namespace mp3kit;

namespace {

struct DBLookup : FileObjectTest
{
    // A file with no doubt flags of its own; the test sets the result values.
    clsMP3File file(const QString &artist, const QString &album, const QString &title, const QString &track = "")
    {
        clsMP3File f = tree.object(tree.add("Nina Sky/Deep Water/Nina Sky - Deep Water - 03 - Morning Rain.mp3"));
        f.SetParsedTagItem(TagItem::Artist, artist);
        f.SetParsedTagItem(TagItem::Album, album);
        f.SetParsedTagItem(TagItem::Title, title);
        f.SetParsedTagItem(TagItem::Track, track);
        return f;
    }
    Tree tree;
};

const QString A = "Nina Sky", B = "Deep Water", T = "Morning Rain";
// Doubtful (junk) values: "mp3" is a noise word in every context.
const QString Bj = "mp3 stuff", Tj = "mp3 song";

TEST_F(DBLookup, QueriesByItemState)
{
    struct Case
    {
        const char *what;
        QString artist, album, title, track;
        int useDB;
        QList<QStringList> want;
    } cases[] = {
        {"all good, no track", A, B, T, "", 0, {{A, B, T, "0"}}},
        {"track as a number", A, B, T, "07", 2, {{A, B, T, "7"}}},
        {"track not numeric", A, B, T, "7/12", 2, {{A, B, T, "0"}}},
        {"title empty", A, B, "", "", 0, {{A, B, "", "0"}}},
        {"artist junk", "mp3", B, T, "", 2, {{"", B, T, "0"}}},
        {"only the artist good, web", A, Bj, Tj, "", 0, {{A, Bj, "", "0"}, {A, "", Tj, "0"}}},
        {"only the artist good, MusicBrainz", A, Bj, Tj, "", 2, {{A, Bj, "", "0"}, {A, "", Tj, "0"}}},
        {"one good, one doubtful", A, "", Tj, "", 2, {{A, "", Tj, "0"}, {A, "", "", "0"}}},
        {"only the artist, nothing else", A, "", "", "", 2, {}},
        {"nothing good", Bj, Bj, "", "", 0, {}},
        {"CDDB takes the values whatever they are", "", "", "", "", 1, {{"", "", "", "0"}}},
        {"CDDB with doubtful values", A, Bj, Tj, "3", 1, {{A, Bj, Tj, "3"}}},
        {"built-in database", "mp3", Bj, "", "", 3, {{"mp3", Bj, "", "0"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clsMP3File f = file(c.artist, c.album, c.title, c.track);
        int count = -1;
        EXPECT_EQ(f.GetQuestStrings(c.useDB, true, count), c.want);
        EXPECT_EQ(count, c.want.size());
    }
}

TEST_F(DBLookup, VariousArtistsQueriesLeaveTheTitleOut)
{
    clsMP3File f = file(A, B, T);
    f.bCompilation = true;
    int count = 0;
    UseVANaming = true;
    EXPECT_EQ(f.GetQuestStrings(3, true, count), QList<QStringList>({{A, B, "", "0"}}));
    EXPECT_EQ(f.GetQuestStrings(3, false, count), QList<QStringList>({{A, B, T, "0"}}));
    UseVANaming = false;
    EXPECT_EQ(f.GetQuestStrings(3, true, count), QList<QStringList>({{A, B, T, "0"}}));
}

// A source that records its calls and answers from a list.
struct FakeSource
{
    QList<QStringList> calls;
    QList<TagRecord> answers;
    int abortAt = -1;

    LookupSourceFn fn()
    {
        return [this](int useDB, const QString &a, const QString &b, const QString &t, int n, int,
                      const OwnAlbum &) {
            calls << QStringList{QString::number(useDB), a, b, t, QString::number(n)};
            if (calls.size() == abortAt)
                core::AbortFlag = true;
            return calls.size() <= answers.size() ? answers[calls.size() - 1] : TagRecord();
        };
    }
};

TagRecord answer(const QString &artist, const QString &album)
{
    TagRecord t;
    t.Artist = artist;
    t.Album = album;
    t.Title = "Found Title";
    t.Track = "4";
    t.Year = "1999";
    t.Genre = "Pop";
    return t;
}

TEST_F(DBLookup, OnlineLookupAsksUntilAnArtistComes)
{
    core::AbortFlag = false;
    struct Case
    {
        const char *what;
        QList<TagRecord> answers;
        int abortAt;
        int wantCalls;
        QStringList want;  // artist, album, title, track, year, genre
    } cases[] = {
        {"first answer found", {answer("Nina Sky", "X")}, -1, 1, {"Nina Sky", "X", "Found Title", "4", "1999", "Pop"}},
        {"second query finds it", {answer("", "junk"), answer("Nina Sky", "Y")}, -1, 2,
         {"Nina Sky", "Y", "Found Title", "4", "1999", "Pop"}},
        // No answer had an artist: nothing of them comes out.
        {"nothing found", {answer("", "junk"), answer("", "junk2")}, -1, 2, {"", "", "", "", "", ""}},
        // A cancel during the first query: the outputs are not touched.
        {"cancelled", {answer("Nina Sky", "X")}, 1, 1, {"keep", "keep", "keep", "keep", "keep", "keep"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        core::AbortFlag = false;
        clsMP3File f = file(A, Bj, Tj);
        FakeSource source{{}, c.answers, c.abortAt};
        QString out[6] = {"keep", "keep", "keep", "keep", "keep", "keep"};
        f.GetDatabaseLookup(out[0], out[1], out[2], out[3], out[4], out[5], 2, source.fn());
        ASSERT_EQ(source.calls.size(), c.wantCalls);
        EXPECT_EQ(source.calls[0], QStringList({"2", A, Bj, "", "0"}));
        if (c.wantCalls > 1) {
            EXPECT_EQ(source.calls[1], QStringList({"2", A, "", Tj, "0"}));
        }
        EXPECT_EQ(QStringList(std::begin(out), std::end(out)), c.want);
        EXPECT_EQ(f.GetTagItem(3, TagItem::Album), Bj);  // the object itself is not changed
    }
    core::AbortFlag = false;

    // No query: no source is asked, the outputs are empty.
    clsMP3File f = file(A, "", "");
    FakeSource source{{}, {answer("Nina Sky", "X")}, -1};
    QString out[6] = {"keep", "keep", "keep", "keep", "keep", "keep"};
    f.GetDatabaseLookup(out[0], out[1], out[2], out[3], out[4], out[5], 0, source.fn());
    EXPECT_TRUE(source.calls.isEmpty());
    EXPECT_EQ(QStringList(std::begin(out), std::end(out)), QStringList(6));
}

TEST_F(DBLookup, BuiltInValuesOnlyInAutomaticModeWithTheDatabaseOn)
{
    Tree t;
    // The artist comes from the upper folder by position: doubt bit 4.
    clsMP3File f = t.object(t.add("Some Person/Some Record/A Song.mp3"));
    ASSERT_EQ(f.GetWhyUnknown(TagItem::Artist), 4);

    UseInternalDB = false;
    f.SetAutoIntDBLookup("Found Artist", "", "", "", "");
    EXPECT_FALSE(f.bIntDBFound);
    UseInternalDB = true;
    f.DataSource = 3;
    f.SetAutoIntDBLookup("Found Artist", "", "", "", "");
    EXPECT_FALSE(f.bIntDBFound);
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "Some Person");

    f.DataSource = 0;
    f.bReSort = false;
    f.SetAutoIntDBLookup(" the found artist ", "  ", "", "5", "2001");
    EXPECT_TRUE(f.bIntDBFound);
    EXPECT_TRUE(f.bReSort);
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), " the found artist ");  // untrimmed
    EXPECT_EQ(f.GetTagItem(3, TagItem::Album), "Some Record");          // blank keeps it
    EXPECT_EQ(f.GetTagItem(3, TagItem::Track), "5");
    EXPECT_EQ(f.GetTagItem(3, TagItem::Year), "2001");
    EXPECT_EQ(f.itemSource(TagItem::Artist), 8 | 16);
    EXPECT_EQ(f.itemSource(TagItem::Album), 8);
    EXPECT_EQ(f.itemSource(TagItem::Year), 16);
    EXPECT_EQ(f.GetTagItem(4, TagItem::Artist), FormatName(" the found artist ", true));
    // The folder doubt no longer shows in automatic mode, but still in file-name mode.
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 0);
    f.DataSource = 3;
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 4);
}

// Values from a release only related to the file's carry bit 32 in automatic and lookup mode
// until a value is set anew, by the user or by the offline sources again; the file's album
// goes to the source with the queries, and whether only a folder's place gave it.
TEST_F(DBLookup, ValuesOfARelatedReleaseAreMarkedUntilSetAnew)
{
    Tree t;
    clsMP3File f = t.object(t.add("Some Person/Some Record/A Song.mp3"));
    UseInternalDB = true;
    f.SetAutoIntDBLookup("Some Person", "Some Records", "A Song", "3", "");
    TagRecord values;
    values.Album = "Some Records";
    values.Track = "3";
    f.MarkNotSure(values);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist) & 32, 0);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Album) & 32, 32);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Track) & 32, 32);
    f.DataSource = DataSource::Lookup;
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Album), 32);
    f.SetParsedTagItem(TagItem::Album, "Some Record");
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Album), 0);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Track), 32);
    f.DataSource = DataSource::Edited;
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Track), 0);
    f.DataSource = DataSource::Automatic;
    f.TagOffline();
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Track) & 32, 0);

    OwnAlbum own{"x", true};
    bool notSure = false;
    QString out[6];
    const LookupSourceFn source = [&](int, const QString &, const QString &, const QString &, int, int,
                                      const OwnAlbum &album) {
        own = album;
        TagRecord r = answer("Some Person", "Some Record");
        r.NotSure = true;
        return r;
    };
    f.GetDatabaseLookup(out[0], out[1], out[2], out[3], out[4], out[5], 2, source, &notSure);
    EXPECT_TRUE(notSure);
    EXPECT_EQ(own.name, f.GetTagItem(3, TagItem::Album));
    EXPECT_EQ(own.byPosition, (f.GetWhyUnknown(TagItem::Album) & 4) != 0);
}

} // namespace
