// File-name parsing: the pieces of the name and two folder levels, and the role each gets.
#include "mp3filetestkit.h"

#include "core/names/textnorm.h"

#include <QDir>

using namespace mp3kit;

namespace {

struct FileParse : FileObjectTest
{
};

// The text that holds each of artist, album, title, track, year and disc (as the grid's
// parse window shows them), and the doubt words of artist and album.
struct Expect
{
    QString artist, album, title, track;
    int whyArtist = 0, whyAlbum = 0;
};

void check(const clsMP3File &f, const Expect &e)
{
    SCOPED_TRACE(describe(f).toStdString());
    EXPECT_EQ(f.GetTagItem(2, TagItem::Artist), e.artist);
    EXPECT_EQ(f.GetTagItem(2, TagItem::Album), e.album);
    EXPECT_EQ(f.GetTagItem(2, TagItem::Title), e.title);
    EXPECT_EQ(f.GetTagItem(2, TagItem::Track), e.track);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist) & 7, e.whyArtist);
    EXPECT_EQ(f.GetWhyUnknown(TagItem::Album) & 7, e.whyAlbum);
}

int countRole(const clsMP3File &f, int source, int role)
{
    int n = 0;
    for (const PathSubset &p : f.subsets())
        n += p.Source == source && p.Role == role;
    return n;
}

// Files without tags and no database: the layouts people keep.
TEST_F(FileParse, LayoutsWithoutTags)
{
    struct Case
    {
        const char *path;
        Expect want;
    } cases[] = {
        // Artist - Album - NN - Title inside Artist/Album: every role from the name, the
        // folder pieces found alike, no doubt.
        {"Nina Sky/Deep Water/Nina Sky - Deep Water - 03 - Morning Rain.mp3",
         {"Nina Sky", "Deep Water", "Morning Rain", "03"}},
        // Only the folders name artist and album: taken by position, with doubt.
        {"Nina Sky/Deep Water (1999)/05 - Morning Rain.mp3", {"Nina Sky", "Deep Water", "Morning Rain", "05", 4, 4}},
        {"Nina Sky - Deep Water/07 Nina Sky - Morning Rain.mp3", {"Nina Sky", "Deep Water", "Morning Rain", "07"}},
        // A flat folder: its name is the album by position, under whatever folder is above.
        {"flat/Nina Sky - Morning Rain.mp3", {"Nina Sky", "flat", "Morning Rain", "", 0, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        SetUp();
        Tree tree;
        const clsMP3File f = tree.object(tree.add(c.path));
        check(f, c.want);
    }
}

// A year in brackets at the end of an album piece of the names is the year; the album goes
// without it, as the tagged files of the same folder have it.  Other pieces and tag values
// keep their brackets.
TEST_F(FileParse, BracketedYearLeavesTheAlbum)
{
    struct Case
    {
        const char *path;
        QString album, year, title;
    } cases[] = {
        {"Nina Sky/Deep Water (1999)/05 - Morning Rain.mp3", "Deep Water", "1999", "Morning Rain"},
        {"Nina Sky/Deep Water [2019]/05 - Morning Rain.mp3", "Deep Water", "2019", "Morning Rain"},
        {"Nina Sky/Deep Water(2001) /05 - Morning Rain.mp3", "Deep Water", "2001", "Morning Rain"},
        {"Nina Sky/Deep Water (1999)/CD2/05 - Morning Rain.mp3", "Deep Water", "1999", "Morning Rain"},
        {"Nina Sky - Deep Water (1999)/05 - Morning Rain.mp3", "Deep Water", "1999", "Morning Rain"},
        // The album piece of the file name, under the year rule of file names.
        {"x/y/Nina Sky - Deep Water (2004) - 05 - Morning Rain.mp3", "Deep Water", "2004", "Morning Rain"},
        {"x/y/Nina Sky - Deep Water (2150) - 05 - Morning Rain.mp3", "Deep Water (2150)", "",
         "Morning Rain"},
        // Not a year in brackets, or nothing before it: the piece stays whole.
        {"Nina Sky/Deep Water (199)/05 - Morning Rain.mp3", "Deep Water (199)", "", "Morning Rain"},
        {"Nina Sky/Deep Water (Live 1999)/05 - Morning Rain.mp3", "Deep Water (Live 1999)", "",
         "Morning Rain"},
        {"Nina Sky/Deep Water {1999}/05 - Morning Rain.mp3", "Deep Water {1999}", "", "Morning Rain"},
        // A title keeps its year.
        {"Nina Sky/Deep Water/05 - Nina Sky - Deep Water - Morning Rain (1999).mp3", "Deep Water", "",
         "Morning Rain (1999)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        SetUp();
        Tree tree;
        const clsMP3File f = tree.object(tree.add(c.path));
        SCOPED_TRACE(describe(f).toStdString());
        EXPECT_EQ(f.GetTagItem(2, TagItem::Album), c.album);
        EXPECT_EQ(f.GetTagItem(2, TagItem::Year), c.year);
        EXPECT_EQ(f.GetTagItem(2, TagItem::Title), c.title);
        EXPECT_EQ(f.GetTagItem(3, TagItem::Album), c.album);
        EXPECT_EQ(f.GetTagItem(3, TagItem::Year), c.year);
    }

    // A tag's album keeps its brackets; the folder still gives the year nobody tagged.
    SetUp();
    Tree tree;
    const clsMP3File f = tree.object(
        tree.add("Nina Sky/Deep Water (1999)/05 - Morning Rain.mp3", Tag{"Nina Sky", "Deep Water (1999)", "Morning Rain"}));
    EXPECT_EQ(f.GetTagItem(0, TagItem::Album), "Deep Water (1999)");
    EXPECT_EQ(f.GetTagItem(3, TagItem::Album), "Deep Water (1999)");
    EXPECT_EQ(f.GetTagItem(3, TagItem::Year), "1999");
}

TEST_F(FileParse, FirstLayoutKeepsEveryPieceInItsPlace)
{
    Tree tree;
    const clsMP3File f = tree.object(tree.add("Nina Sky/Deep Water/Nina Sky - Deep Water - 03 - Morning Rain.mp3"));
    // Name: artist, album, track (preset), title; upper folder: artist; album folder: album.
    const QList<int> roles = {0, 1, 3, 2, 0, 1};
    ASSERT_EQ(f.getSubsetCnt(), 6) << describe(f).toStdString();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(f.subsets()[k].Role, roles[k]) << k;
    // The grid shows each item once: the name's artist, the folder's album.
    EXPECT_EQ(f.getSubsetFlags(), QList<int>({0, -1, 3, 2, -1, 1}));
    EXPECT_EQ(f.GetWhyUnknown(0), 0);
}

TEST_F(FileParse, DiscFolders)
{
    struct Case
    {
        const char *path;
        QString upper;   // the text of the upper-level piece
        QString album;   // the album-level name as cut (pieces joined by |)
        QString disc;    // the disc-number piece, "" when none
        const char *sibling = nullptr; // a file in a folder beside the file's
    } cases[] = {
        {"Band Q/Big Record/CD2/01 - Opening.mp3", "Band Q", "Big Record|2", "2"},
        {"Band Q/Big Record/cd 1/01 - Opening.mp3", "Band Q", "Big Record|1", "1"},
        {"Band Q/Big Record/Disc 2 - Dawn to Dusk/01 - Opening.mp3", "Band Q", "Big Record|2", "2"},
        {"Band Q/Big Record/CD 12/01 - Opening.mp3", "Band Q", "Big Record|12", "12"},
        // An album folder's own disc in brackets or after a dash.
        {"Band Q/Big Record (Disc 2)/01 - Opening.mp3", "Band Q", "Big Record|2", "2"},
        {"Band Q/Big Record [CD 2]/01 - Opening.mp3", "Band Q", "Big Record|2", "2"},
        {"Band Q/Big Record - Disk 2/01 - Opening.mp3", "Band Q", "Big Record|2", "2"},
        {"Band Q/Daft Punk - Discovery/01 - Opening.mp3", "Band Q", "Daft Punk|Discovery", ""},
        // A bare number among bare-number folders in sequence is a disc.
        {"Band Q/Big Record/2/01 - Opening.mp3", "Band Q", "Big Record|2", "2", "Band Q/Big Record/1/01 - Intro.mp3"},
        // Alone, or among albums, it is an album: "Adele/21/", "Taylor Swift/1989/".
        {"Band Q/Big Record/3/01 - Opening.mp3", "Big Record", "3", ""},
        {"Band Q/21/01 - Opening.mp3", "Band Q", "21", "", "Band Q/25/01 - Intro.mp3"},
        {"Band Q/Big Record/2005/01 - Opening.mp3", "Big Record", "2005", ""},
        {"Band Q/Big Record/01 - Opening.mp3", "Band Q", "Big Record", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        SetUp();
        Tree tree;
        const QString path = tree.add(c.path);
        QStringList paths{path};
        if (c.sibling)
            paths << tree.add(c.sibling);
        SetAddedFolder(paths);
        const clsMP3File f = tree.object(path);
        QStringList upper, album;
        QString disc;
        for (const PathSubset &p : f.subsets()) {
            if (p.Source == 4)
                upper << p.Text;
            if (p.Source == 2) {
                album << p.Text;
                if (p.Role == TagItem::DiscNr)
                    disc = p.Text;
            }
        }
        EXPECT_EQ(upper.join(u'|'), c.upper) << describe(f).toStdString();
        EXPECT_EQ(album.join(u'|'), c.album) << describe(f).toStdString();
        EXPECT_EQ(disc, c.disc);
    }
}

TEST_F(FileParse, VariousArtistsAndCompilationWords)
{
    struct Word
    {
        QString text;
        bool va, compilation;
    } words[] = {
        {"VA", true, false},          {"V.A.", true, false},
        {"Various Artists", true, false}, {"Varios Artistas", true, false},
        {"Various", false, false},    {"Artists", false, false},
        {"Vol. 3", false, true},      {"Volume 2", false, true},
        {"vol3", false, true},        {"Volume One", false, false},
        {"Volume One vol 2", false, false},  // "volume" without digit stops the search
        {"Volume One - Best Of", false, true}, {"Greatest Hits", false, true},
        {"The Remixes", false, true}, {"Volcano", false, false},
        {"Summer Sampler", false, true}, {"", false, false},
    };
    for (const Word &w : words) {
        EXPECT_EQ(IsVariousArtists(w.text), w.va) << w.text.toStdString();
        EXPECT_EQ(IsCompilationName(w.text), w.compilation) << w.text.toStdString();
    }

    struct Case
    {
        const char *what;
        const char *path;
        std::optional<Tag> v2, v1;
        bool va, compilation;
    } cases[] = {
        {"ID3v1 artist: the ID3v2 album is not looked at", "x/y/a - b.mp3",
         Tag{"Someone", "Greatest Hits", "b"}, Tag{"Various Artists", "Plain", "b"}, true, false},
        {"ID3v2 tests when ID3v1 says nothing", "x/y/a - b.mp3",
         Tag{"VA", "Greatest Hits", "b"}, Tag{"Someone", "Plain", "b"}, true, true},
        {"ID3v1 album, ID3v2 artist", "x/y/a - b.mp3",
         Tag{"Various Artists", "Plain", "b"}, Tag{"Someone", "Best Of Something", "b"}, true, true},
        {"the names", "Various Artists/Dance Collection/01 - a - b.mp3", std::nullopt, std::nullopt, true, true},
        {"no word anywhere", "Band/Record/01 - b.mp3", std::nullopt, std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Tree tree;
        const clsMP3File f = tree.object(tree.add(c.path, c.v2, c.v1));
        EXPECT_EQ(f.bVA_Album, c.va);
        EXPECT_EQ(f.bCompilation, c.compilation);
    }
}

TEST_F(FileParse, TagValuesFindTheirPieces)
{
    Tree tree;
    // The tags name artist and album: the pieces that resemble them take those roles even
    // where position would say otherwise.
    const clsMP3File f = tree.object(tree.add("Stuff/Other/Deep Water - Nina Sky - Morning Rain.mp3",
                                              Tag{"Nina Sky", "Deep Water", "Morning Rain"}));
    const QList<PathSubset> &s = f.subsets();
    ASSERT_GE(s.size(), 3);
    EXPECT_EQ(s[0].Role, TagItem::Album);
    EXPECT_EQ(s[1].Role, TagItem::Artist);
    EXPECT_EQ(s[2].Role, TagItem::Title);
    // The album folder, there by position, still names the album better than the name.
    check(f, {"Nina Sky", "Other", "Morning Rain", "", 0, 0});
}

TEST_F(FileParse, LoneFreePieceStaysTheTitle)
{
    FakeDatabase{{"Morning Rain"}, {}}.install();
    Tree tree;
    // The one text piece of the name matches the tag's album and is a known artist: it is
    // still the title.
    const clsMP3File f = tree.object(tree.add("Band Z/Record Z/04 Morning Rain.mp3",
                                              Tag{"", "Morning Rain", ""}));
    EXPECT_EQ(f.GetTagItem(2, TagItem::Title), "Morning Rain") << describe(f).toStdString();
    EXPECT_EQ(countRole(f, 1, TagItem::Album), 0);
    EXPECT_EQ(countRole(f, 1, TagItem::Artist), 0);
}

TEST_F(FileParse, KnownArtistsFromTheDatabase)
{
    struct Case
    {
        const char *what;
        const char *path;
        std::optional<Tag> v2;
        QList<int> nameRoles;  // roles of the file-name pieces
        int why;               // doubt bits 1 and 2 of the artist
    } cases[] = {
        // The known artist is taken wherever it stands; the rest by position (album, then
        // title).
        {"known artist second", "Misc/Stuff/Morning Rain - Nina Sky - Big Hits.mp3", std::nullopt, {1, 0, 2}, 0},
        // Two different known artists: bit 1, the position rules decide.
        {"two known artists", "Misc/Stuff/Joe Fox - Nina Sky - Morning Rain.mp3", std::nullopt, {0, 1, 2}, 1},
        // The known artist differs from the tag's artist: bit 2.
        {"conflict with the tag", "Misc/Stuff/Morning Rain - Nina Sky - Live.mp3", Tag{"Somebody Else", "", ""},
         {1, 0, 2}, 2},
        // The same artist in the tag: no conflict.
        {"agrees with the tag", "Misc/Stuff/Morning Rain - Nina Sky - Live.mp3", Tag{"Nina Sky", "", ""},
         {1, 0, 2}, 0},
        // A last piece that names a version is the title after the known artist.
        {"known artist before a version", "Misc/Stuff/Morning Rain - Nina Sky - Radio Edit.mp3", std::nullopt,
         {1, 0, 2}, 0},
        // A known album of the known artist wins over position.
        {"known album", "Misc/Stuff/Nina Sky - Morning Rain - Deep Water.mp3", std::nullopt, {0, 2, 1}, 0},
        // The only piece that could be the title stays free for it.
        {"lone piece kept", "Misc/Stuff/Nina Sky.mp3", std::nullopt, {2}, 0},
    };
    FakeDatabase db{{"Nina Sky", "Joe Fox"}, {{"Nina Sky", "Deep Water"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        db.install();
        Tree tree;
        const clsMP3File f = tree.object(tree.add(c.path, c.v2));
        QList<int> roles;
        for (const PathSubset &p : f.subsets())
            if (p.Source == 1)
                roles << p.Role;
        EXPECT_EQ(roles, c.nameRoles) << describe(f).toStdString();
        EXPECT_EQ(f.GetWhyUnknown(TagItem::Artist) & 3, c.why) << describe(f).toStdString();
    }
}

TEST_F(FileParse, KnownAlbumInTheFolder)
{
    FakeDatabase{{"Nina Sky"}, {{"Nina Sky", "Deep Water"}}}.install();
    Tree tree;
    const clsMP3File f = tree.object(tree.add("Nina Sky/Deep Water/Morning Rain.mp3"));
    check(f, {"Nina Sky", "Deep Water", "Morning Rain", ""});
}

TEST_F(FileParse, PiecesSharedByTheFolderAreNotTitles)
{
    Tree tree;
    QString path;
    for (int i = 1; i <= 6; ++i) {
        const QString p = QStringLiteral("Lib/Dump/Nina Sky - %1 Song %2.mp3").arg(QStringList{"Red", "Blue", "Green", "Gold", "Pink", "Gray"}[i - 1]).arg(i);
        path = tree.add(p);
    }
    const clsMP3File f = tree.object(path);
    const PathSubset &first = f.subsets()[0];
    EXPECT_EQ(first.Text, "Nina Sky");
    EXPECT_TRUE(first.IsCD) << describe(f).toStdString();
    EXPECT_EQ(f.GetTagItem(2, TagItem::Artist), "Nina Sky");
    EXPECT_EQ(f.GetTagItem(2, TagItem::Title), "Gray Song 6");
}

TEST_F(FileParse, TrackSplitOffAJunkTitle)
{
    Tree tree;
    const clsMP3File f = tree.object(tree.add("Band/Record/Track 09.mp3"));
    const QList<PathSubset> &s = f.subsets();
    qsizetype title = -1;
    for (qsizetype k = 0; k < s.size(); ++k)
        if (s[k].Role == TagItem::Title)
            title = k;
    ASSERT_GE(title, 0) << describe(f).toStdString();
    ASSERT_LT(title + 1, s.size());
    EXPECT_EQ(s[title + 1].Text, "9");
    EXPECT_EQ(s[title + 1].Role, TagItem::Track);
    EXPECT_TRUE(s[title + 1].IsCD);
    EXPECT_EQ(s[title + 1].Source, 1);
    EXPECT_EQ(f.GetTagItem(3, TagItem::Track), "9");
}

TEST_F(FileParse, SubsetInterface)
{
    TrackNumberForm = 0;
    Tree tree;
    clsMP3File f = tree.object(tree.add("Nina Sky/Deep Water/Nina Sky - Deep Water - 3 - Morning Rain.mp3"));
    const int n = f.getSubsetCnt();
    ASSERT_EQ(n, 6);
    const QStringList captions = f.getSubsetCaptions();
    EXPECT_EQ(captions, QStringList({"Nina Sky", "Deep Water", "03", "Morning Rain", "Nina Sky", "Deep Water"}));

    // More entries than pieces: only the pieces there are change; the count bounds too.
    f.setSubsetFlags(QList<int>(10, RoleNone), 10);
    EXPECT_EQ(f.getSubsetFlags(), QList<int>(6, -1));
    f.setSubsetFlags({2, 0, 3}, 3);
    EXPECT_EQ(f.getSubsetFlags(), QList<int>({2, 0, 3, -1, -1, -1}));
    // A count beyond the array given is bounded by the array.
    f.setSubsetFlags({1}, 6);
    EXPECT_EQ(f.getSubsetFlags(), QList<int>({1, 0, 3, -1, -1, -1}));
    // Fewer: the rest keep their roles.
    f.setSubsetFlags({-1, 0, 3, 2}, 2);
    EXPECT_EQ(f.getSubsetFlags(), QList<int>({-1, 0, 3, -1, -1, -1}));
    f.DataSource = 3;
    f.TagOffline();
    EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), "Deep Water");
    EXPECT_EQ(f.GetTagItem(3, TagItem::Title), "");
}

TEST_F(FileParse, EmptyAndOddNamesStillGivePieces)
{
    Tree tree;
    for (const char *name : {".mp3", "-.mp3", " - - .mp3", "___.mp3"}) {
        const clsMP3File f = tree.object(tree.add(QStringLiteral("a/b/") + name));
        EXPECT_GE(f.getSubsetCnt(), 3) << name;
        EXPECT_EQ(f.getSubsetFlags().size(), f.getSubsetCnt());
    }
}

} // namespace

// Untagged folders as collections hold them, three files a folder: what each file ends up
// with.  Disc folders written out as "Disc"/"Disk", album folders named in letters the simple
// form drops, titles that begin with or are numbers, and an artist named twice in the path.
TEST_F(FileParse, LayoutsOfRealCollections)
{
    struct Case
    {
        const char *folder;
        const char *names[3];
        QString artist, album, title, track, year, disc;  // of the first file
    } cases[] = {
        {"Nina Sky - Deep Water (1999)/CD1", {"01. Morning Rain", "02. Blue Lines", "03. Over Again"},
         "Nina Sky", "Deep Water", "Morning Rain", "1", "1999", "1"},
        {"Nina Sky/Deep Water/Disc 2", {"03 Morning Rain", "04 Blue Lines", "05 Over Again"},
         "Nina Sky", "Deep Water", "Morning Rain", "3", "", "2"},
        {"Nina Sky/Deep Water/disk1", {"03 Morning Rain", "04 Blue Lines", "05 Over Again"},
         "Nina Sky", "Deep Water", "Morning Rain", "3", "", "1"},
        {"Nina Sky/[2004] Deep Water", {"01 - Morning Rain", "02 - Blue Lines", "03 - Over Again"},
         "Nina Sky", "Deep Water", "Morning Rain", "1", "2004", ""},
        {"Nina Sky/Deep Water", {"101 Morning Rain", "102 Blue Lines", "201 Over Again"},
         "Nina Sky", "Deep Water", "Morning Rain", "1", "", "1"},
        // A folder name that only begins like "disc" is an album.
        {"Nina Sky/Discovery", {"01 - Morning Rain", "02 - Blue Lines", "03 - Over Again"},
         "Nina Sky", "Discovery", "Morning Rain", "1", "", ""},
        // Album folders in Cyrillic, Greek and Japanese, with and without a year.
        {"Кино/Группа крови", {"01 - Группа крови", "02 - Закрой за мной дверь", "03 - Мама анархия"},
         "Кино", "Группа крови", "Группа крови", "1", "", ""},
        {"Кино - Группа крови (1988)", {"01. Группа крови", "02. Закрой за мной дверь", "03. Мама анархия"},
         "Кино", "Группа крови", "Группа крови", "1", "1988", ""},
        {"Χατζιδάκις/Τα παιδιά του Πειραιά", {"03 - Τα παιδιά", "04 - Χάρτινο φεγγαράκι", "05 - Καημός"},
         "Χατζιδάκις", "Τα παιδιά του Πειραιά", "Τα παιδιά", "3", "", ""},
        {"宇多田ヒカル/初恋", {"01 - 初恋", "02 - 真夏の通り雨", "03 - 花束を君に"},
         "宇多田ヒカル", "初恋", "初恋", "1", "", ""},
        {"Sezen Aksu/Işık Doğudan Yükselir", {"01 - Şarkı Söylemek Lazım", "02 - İstanbul Hatırası", "03 - Ben"},
         "Sezen Aksu", "Işık Doğudan Yükselir", "Şarkı Söylemek Lazım", "1", "", ""},
        // A title that begins with a number keeps it once the name has its track.
        {"Nena/Nur geträumt", {"01 - 99 Luftballons", "02 - Nur geträumt", "03 - Leuchtturm"},
         "Nena", "Nur geträumt", "99 Luftballons", "1", "", ""},
        {"Youssou N'Dour/The Guide", {"03 - 7 Seconds", "04 - Birima", "05 - Mame Bamba"},
         "Youssou N'Dour", "The Guide", "7 Seconds", "3", "", ""},
        {"Nina Sky/Deep Water", {"05 - 3 Little Birds", "06 - Blue Lines", "07 - Over Again"},
         "Nina Sky", "Deep Water", "3 Little Birds", "5", "", ""},
        {"Various Artists/Summer Hits", {"05 - Nina Sky - Morning Rain", "06 - Tom Waits - Blue Lines", "07 - Kate Bush - Wild"},
         "Nina Sky", "Summer Hits", "Morning Rain", "5", "", ""},
        {"music", {"01-nina_sky-morning_rain", "02-tom_waits-blue_lines", "03-kate_bush-wild"},
         "nina sky", "music", "morning rain", "1", "", ""},
        // A year as written is the title where the name has nothing else; a folder that holds
        // only that file says the same.
        {"Smashing Pumpkins/Mellon Collie", {"05 - 1979", "06 - Zero", "07 - Tonight"},
         "Smashing Pumpkins", "Mellon Collie", "1979", "5", "", ""},
        {"Smashing Pumpkins/Mellon Collie", {"1979"}, "Smashing Pumpkins", "Mellon Collie", "1979", "", "", ""},
        // The album folder repeats the artist the file name and the folder above give.
        {"Nina Sky/Nina Sky - Deep Water (1999)", {"Nina Sky - 05 - Morning Rain", "Nina Sky - 06 - Blue Lines", "Nina Sky - 07 - Wild"},
         "Nina Sky", "Deep Water", "Morning Rain", "5", "1999", ""},
        {"Nina Sky/Nina Sky", {"Nina Sky - 05 - Morning Rain", "Nina Sky - 06 - Blue Lines", "Nina Sky - 07 - Wild"},
         "Nina Sky", "Nina Sky", "Morning Rain", "5", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        SetUp();
        Tree tree;
        QString first;
        for (const char *name : c.names) {
            if (!name)
                break;
            const QString path = tree.add(QStringLiteral("/%1/%2.mp3").arg(QString::fromUtf8(c.folder), QString::fromUtf8(name)));
            if (first.isEmpty())
                first = path;
        }
        const clsMP3File f = tree.object(first);
        SCOPED_TRACE(describe(f).toStdString());
        EXPECT_EQ(f.GetTagItem(3, TagItem::Artist), c.artist);
        EXPECT_EQ(f.GetTagItem(3, TagItem::Album), c.album);
        EXPECT_EQ(f.GetTagItem(3, TagItem::Title), c.title);
        EXPECT_EQ(f.GetTagItem(3, TagItem::Track), c.track);
        EXPECT_EQ(f.GetTagItem(3, TagItem::Year), c.year);
        EXPECT_EQ(f.GetTagItem(3, TagItem::DiscNr), c.disc);
    }
}
