// The result tag merged from the two tags and the name pieces, its sources and the doubt
// words the grid shows.
#include "mp3filetestkit.h"

#include "core/names/textnorm.h"

using namespace mp3kit;

namespace {

struct TagOfflineTest : FileObjectTest
{
};

// Every DataSource against every combination of present sources, on the title: the ID3v2
// tag, the ID3v1 tag and a file name with or without a title piece ("07" is only a track).
TEST_F(TagOfflineTest, DataSourceAgainstPresentSources)
{
    for (int mask = 0; mask < 8; ++mask) {
        const bool v2 = mask & 1, v1 = mask & 2, name = mask & 4;
        Tree tree;
        const QString path = tree.add(name ? "Folder A/Folder B/Nina Sky - Morning Rain.mp3" : "Folder A/Folder B/07.mp3",
                                      v2 ? std::optional<Tag>(Tag{"Vera Two", "", "Blue Song"}) : std::nullopt,
                                      v1 ? std::optional<Tag>(Tag{"Vic One", "", "Red Song"}) : std::nullopt);
        clsMP3File f = tree.object(path);
        const QString automatic = v2 ? "Blue Song" : v1 ? "Red Song" : name ? "Morning Rain" : "";
        const int autoSource = v2 ? 1 : v1 ? 2 : name ? 4 : 0;
        for (int ds = 0; ds <= 5; ++ds) {
            SCOPED_TRACE(QStringLiteral("v2 %1 v1 %2 name %3 DataSource %4").arg(v2).arg(v1).arg(name).arg(ds).toStdString());
            f.DataSource = ds;
            // Modes 4 and 5 keep whatever the result holds (here the automatic one).
            f.SetParsedTagItem(TagItem::Title, automatic);
            f.TagOffline();
            const QString want = ds == 1 ? (v2 ? "Blue Song" : "")
                : ds == 2                ? (v1 ? "Red Song" : "")
                : ds == 3                ? (name ? "Morning Rain" : "")
                                         : automatic;
            EXPECT_EQ(f.GetTagItem(3, TagItem::Title), want);
            EXPECT_EQ(f.itemClass(TagItem::Title), ClassifyText(want, ContextTitle));
            // Only the automatic mode records sources; the others leave the last record.
            EXPECT_EQ(f.itemSource(TagItem::Title), autoSource);
            EXPECT_EQ(f.GetWhyUnknown(TagItem::Title) & 16, want.isEmpty() ? 16 : 0);
        }
        // The track of "07": from the name in modes 0 and 3 when no tag has one.
        f.DataSource = 0;
        f.TagOffline();
        EXPECT_EQ(f.GetTagItem(3, TagItem::Track), name ? QString() : ExtractTrackNumber("07")) << mask;
    }
}

TEST_F(TagOfflineTest, AutomaticModeSkipsJunkValues)
{
    Tree tree;
    // ID3v2 artist junk ("mp3" is a noise word everywhere), ID3v1 good, name has an artist.
    const QString path = tree.add("F1/F2/Nina Sky - Song.mp3", Tag{"mp3", "", "Song", "4/12"},
                                  Tag{"Good Person", "", "Song"});
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "Good Person");
    EXPECT_EQ(f.itemSource(TagItem::Artist), 2);
    // A track "n/m" is the number n of a set, not junk.
    EXPECT_EQ(f.GetTagItem(3, TagItem::Track), "4");
    EXPECT_EQ(f.itemSource(TagItem::Track), 1);

    // With DataSource 3 and no title piece the title is empty, though both tags have one.
    QList<int> noTitle = f.getSubsetFlags();
    for (int &r : noTitle)
        r = r == TagItem::Title ? RoleNone : r;
    f.setSubsetFlags(noTitle, int(noTitle.size()));
    f.DataSource = 3;
    f.TagOffline();
    EXPECT_EQ(f.GetTagItem(3, TagItem::Title), "");
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Title), 16);
}

// The file judges its tag values once while it is read; a later merge, after the database
// changed, judges them afresh.
TEST_F(TagOfflineTest, LaterMergeFollowsTheDatabase)
{
    Tree tree;
    // A one-letter artist is junk unless the database knows it.
    const QString path = tree.add("F1/F2/Song.mp3", Tag{"X", "", "Song"}, Tag{"Good Person", "", "Song"});
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "Good Person");

    installDatabaseHooks({[](const QString &n, bool) { return n.compare(u"x", Qt::CaseInsensitive) == 0; },
                          nullptr, nullptr});
    f.TagOffline();
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "X");
    EXPECT_EQ(f.itemSource(TagItem::Artist), 1);
    EXPECT_EQ(f.itemClass(TagItem::Artist), TextClassText);
}

TEST_F(TagOfflineTest, TrackFromAJunkTitleInAutomaticModeOnly)
{
    Tree tree;
    const QString path = tree.add("F1/F2/plain.mp3", Tag{"Some Band", "", "Track 05"});
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.titleTrack(0), "5");
    EXPECT_EQ(f.GetTagItem(3, TagItem::Track), "5");
    for (int ds : {1, 2, 3}) {
        f.DataSource = ds;
        f.TagOffline();
        EXPECT_EQ(f.GetTagItem(3, TagItem::Track), "") << ds;
    }
}

TEST_F(TagOfflineTest, JunkAlbumFolderTakenByPositionIsDropped)
{
    Tree tree;
    // No tags; "Stuff" above, "mp3 downloads" (junk) as album folder, the name only a title.
    const QString path = tree.add("Stuff/mp3 downloads/Some Song.mp3");
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.GetTagItem(2, TagItem::Album), "mp3 downloads") << describe(f).toStdString();
    EXPECT_EQ(f.GetTagItem(3, TagItem::Album), "");
    EXPECT_EQ(f.itemSource(TagItem::Album), 8);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Album), 16);
    // The artist came from the upper folder by position.
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "Stuff");
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 4);
}

TEST_F(TagOfflineTest, FolderDoubtUntilConfirmed)
{
    Tree tree;
    const QString path = tree.add("Some Person/Some Record/A Song.mp3");
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "Some Person") << describe(f).toStdString();
    EXPECT_EQ(f.GetTagItem(3, TagItem::Album), "Some Record");
    EXPECT_EQ(f.GetTagItem(3, TagItem::Title), "A Song");
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 4);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Album), 4);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Title), 0);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Track), 16);
    EXPECT_EQ(f.GetWhyUnknown(4), 0);
    // File-name mode still reports it; a tag mode does not (the value is not a folder's).
    f.DataSource = 3;
    f.TagOffline();
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 4);
    f.DataSource = 1;
    f.TagOffline();
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 16);
    // Chosen values show only "empty".
    f.DataSource = 4;
    f.SetParsedTagItem(TagItem::Artist, "mp3");
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 0);
    f.SetParsedTagItem(TagItem::Artist, "");
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 16);

    f.DataSource = 0;
    f.TagOffline();
    f.SetNoMoreUnkFolder();
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist), 0);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Album), 0);
}

// The file-name value of an item when a name piece and a folder piece both hold it.
TEST_F(TagOfflineTest, FileNameValuePrefersTheRightPiece)
{
    Tree tree;
    // The album is in both the name and the album folder: the folder wins unless junk.
    const QString a = tree.add("Band X/Great Record/Band X - Great Record - Song One.mp3");
    const QString b = tree.add("Band Y/mp3 stuff/Band Y - Real Record - Song Two.mp3");
    clsMP3File fa = tree.object(a);
    clsMP3File fb = tree.object(b);
    EXPECT_EQ(fa.GetTagItem(2, TagItem::Album), "Great Record") << describe(fa).toStdString();
    EXPECT_EQ(fa.itemSource(TagItem::Album), 8);
    EXPECT_EQ(fb.GetTagItem(2, TagItem::Album), "Real Record") << describe(fb).toStdString();
    EXPECT_EQ(fb.itemSource(TagItem::Album), 4);
    EXPECT_EQ(fb.GetTagItem(2, 6), "");
}

} // namespace

namespace {

// A tag with a title and no artist: the title stays the title and the artist comes from the
// name, as for any missing value; the file is not taken for one of "various artists".
TEST_F(TagOfflineTest, LoneTagTitleNeverBecomesTheArtist)
{
    Tree tree;
    const QString path = tree.add("Music/Blue Album/Nils & The Nightjars - Blue.mp3", Tag{"", "", "Blue"});
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.GetTagItem(0, TagItem::Title), "Blue");
    EXPECT_EQ(f.GetTagItem(0, TagItem::Artist), "");
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "Nils & The Nightjars") << describe(f).toStdString();
    EXPECT_EQ(f.GetTagItem(3, TagItem::Title), "Blue");
}

} // namespace
