// The file object: reading the two tags with the title split, the value sources, formatting,
// the contribution lines and the new names.
#include "mp3filetestkit.h"

#include "core/names/naming.h"
#include "core/names/textnorm.h"
#include "tests/support/tagtools.h"

using namespace mp3kit;

namespace {

struct FileObject : FileObjectTest
{
};

TEST_F(FileObject, WithoutTagsEveryTagValueIsEmpty)
{
    Tree tree;
    const clsMP3File f = tree.object(tree.add("Some Band/Some Album/01 - Song.mp3"));
    for (int i : {0, 1}) {
        EXPECT_FALSE(f.Has(i));
        EXPECT_FALSE(f.HasValid(i));
        EXPECT_TRUE(f.getContribString(i).isEmpty());
        for (int item = 0; item < TagItem::Count; ++item)
            EXPECT_TRUE(f.GetTagItem(i, item).isEmpty()) << i << "/" << item;
    }
    EXPECT_EQ(f.GetTagItem(7, 0), "");
    EXPECT_EQ(f.DataSource, 0);
    EXPECT_TRUE(f.bReSort);
    // Any other code gives the five keys without prefix or values.
    EXPECT_EQ(f.getContribString(9), "a=\r\nb=\r\nc=\r\nd=\r\ne=");
    EXPECT_EQ(f.FolderName(), tree.root() + "Some Band/Some Album/");
}

// The ID3v2 title split and the artist prefix removal, with and without a known artist.
TEST_F(FileObject, TitleSplitTable)
{
    struct Case
    {
        const char *what;
        QString artist, title;
        QStringList known;
        QString wantArtist, wantTitle;
        bool valid;
    } cases[] = {
        {"known artist first", "", "Known Band - A Song", {"Known Band"}, "Known Band", "A Song", true},
        {"known artist last", "", "A Song - Known Band", {"Known Band"}, "Known Band", "A Song", true},
        {"no known artist: the first piece", "", "Some Person - A Song", {}, "Some Person", "A Song", true},
        {"two known artists: the first piece", "", "Known Band - Other Band", {"Known Band", "Other Band"},
         "Known Band", "Other Band", true},
        {"three pieces, rest joined", "", "Someone - A Song - Live", {}, "Someone", "A Song - Live", true},
        {"a lone title stays the title", "", "Lonely Song", {}, "", "Lonely Song", false},
        // Only a dash with blanks around it parts a title; digits are the title's.
        {"digits and hyphens stay", "", "1-800-Nowhere", {}, "", "1-800-Nowhere", false},
        {"a leading number stays", "", "99 Red Lights", {}, "", "99 Red Lights", false},
        {"a hyphen without blanks stays", "", "Known Band-A Song", {"Known Band"}, "", "Known Band-A Song", false},
        {"a number before the dash is no artist", "", "07 - A Song", {}, "", "A Song", false},
        {"a version after the dash is the title's", "", "A Song - Remastered 2011", {}, "",
         "A Song - Remastered 2011", false},
        {"an artist before a title of digits", "", "Someone - 24-7", {}, "Someone", "24-7", true},
        {"a lone known artist as title stays the title", "", "Known Band", {"Known Band"}, "", "Known Band",
         false},
        {"own artist name in front", "Band Name", "Band Name - Song", {}, "Band Name", " Song", true},
        {"another name in front stays", "Band Name", "Other Thing - Song", {}, "Band Name",
         "Other Thing - Song", true},
        {"slash separator", "Band Name", "Band Name/Song", {}, "Band Name", "Song", true},
        // A number is a band's name ("311", "1999").
        {"numeric artist is valid", "1999", "Song", {}, "1999", "Song", true},
        {"one digit is no artist", "7", "Song", {}, "7", "Song", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        FakeDatabase{c.known, {}}.install();
        Tree tree;
        const QString path = tree.add("x/y/file.mp3", Tag{c.artist, "", c.title});
        const clsMP3File f = tree.object(path);
        EXPECT_TRUE(f.Has(0));
        EXPECT_FALSE(f.Has(1));
        EXPECT_EQ(f.GetTagItem(0, TagItem::Artist), c.wantArtist);
        EXPECT_EQ(f.GetTagItem(0, TagItem::Title), c.wantTitle);
        EXPECT_EQ(f.HasValid(0), c.valid);
        // The contribution shows the tag as it was read.
        EXPECT_EQ(f.getContribString(0),
                  "2a=" + c.artist + "\r\n2b=\r\n2c=" + c.title + "\r\n2d=\r\n2e=");
    }
}

TEST_F(FileObject, ID3v1TitleSplitAndContribution)
{
    Tree tree;
    const QString path = tree.add("x/y/file.mp3", std::nullopt, Tag{"", "Alb", "Some One - Tune", "7", "1999"});
    const clsMP3File f = tree.object(path);
    EXPECT_FALSE(f.Has(0));
    EXPECT_TRUE(f.Has(1));
    EXPECT_TRUE(f.HasValid(1));
    EXPECT_EQ(f.GetTagItem(1, TagItem::Artist), "Some One");
    EXPECT_EQ(f.GetTagItem(1, TagItem::Title), "Tune");
    EXPECT_EQ(f.getContribString(1), "1a=\r\n1b=Alb\r\n1c=Some One - Tune\r\n1d=7\r\n1e=1999");
    EXPECT_EQ(f.getContribString(0), "");
    EXPECT_EQ(f.getContribString(4), "ca=Some One\r\ncb=Alb\r\ncc=Tune\r\ncd=7\r\nce=1999");
}

// A mended tag is kept as read beside it; reading the file again, a copy keeps what it read
// and the object takes what the file holds now.
TEST_F(FileObject, TheTagAsReadSurvivesCopiesAndRereading)
{
    Tree tree;
    const QString path = tree.add("x/y/file.mp3", Tag{"", "Alb", "Some One - Tune"}, Tag{"Band", "Alb", "Tune"});
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.rawTag(0).Title, "Some One - Tune");
    EXPECT_EQ(f.rawTag(0).Artist, "");
    EXPECT_EQ(f.rawTag(1).Artist, "Band");
    const clsMP3File copy = f;

    tree.add("x/y/file.mp3", Tag{"Other", "Alb", "Song"});
    f.ProcessOffline();
    EXPECT_EQ(f.rawTag(0).Artist, "Other");
    EXPECT_EQ(f.rawTag(0).Title, "Song");
    EXPECT_FALSE(f.Has(1));
    EXPECT_EQ(f.rawTag(1), TagRecord());
    EXPECT_EQ(f.getContribString(0), "2a=Other\r\n2b=Alb\r\n2c=Song\r\n2d=\r\n2e=");
    EXPECT_EQ(copy.rawTag(0).Title, "Some One - Tune");
    EXPECT_EQ(copy.rawTag(1).Artist, "Band");
}

// The files of a folder hold one text of each value they share, however many records of each
// file name it: with tens of thousands of files the copies were most of the memory.
TEST_F(FileObject, FilesOfAFolderShareTheirEqualTexts)
{
    Tree tree;
    const Tag tag{"Some Band", "Some Album", "", "", "1999", "Rock"};
    Tag first = tag, second = tag;
    first.title = "One";
    second.title = "Two";
    const QString a = tree.add("Band/Album/01.mp3", first, first);
    const QString b = tree.add("Band/Album/02.mp3", second, second);
    const clsMP3File fa = tree.object(a);
    const clsMP3File fb = tree.object(b);
    for (int item : {TagItem::Artist, TagItem::Album, TagItem::Year}) {
        SCOPED_TRACE(item);
        const QString value = fa.GetTagItem(0, item);
        ASSERT_FALSE(value.isEmpty());
        for (int source : {0, 1, 3, 4}) {
            EXPECT_EQ(fa.GetTagItem(source, item), value);
            EXPECT_TRUE(fa.GetTagItem(source, item).isSharedWith(value)) << source;
            EXPECT_TRUE(fb.GetTagItem(source, item).isSharedWith(value)) << source;
        }
    }
    EXPECT_EQ(fa.GetTagItem(3, TagItem::Title), "One");
    EXPECT_EQ(fb.GetTagItem(3, TagItem::Title), "Two");
    EXPECT_TRUE(fa.FolderName().isSharedWith(fb.FolderName()));
}

TEST_F(FileObject, ContributionLinesNeverBreakInsideAValue)
{
    Tree tree;
    const QString path = tree.add("x/y/file.mp3", Tag{"Art\r\nist", "Al\nbum", "Ti\rtle", "1", "2000"});
    clsMP3File f = tree.object(path);
    for (int source : {0, 4}) {
        const QStringList lines = f.getContribString(source).split("\r\n");
        ASSERT_EQ(lines.size(), 5);
        for (const QString &line : lines)
            EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
    }
    f.SetParsedTagItem(TagItem::Artist, "A\nB");
    EXPECT_TRUE(f.getContribString(4).startsWith("ca=A B\r\ncb="));
}

TEST_F(FileObject, FormattedAndUnformattedItems)
{
    Tree tree;
    const QString path = tree.add("x/y/file.mp3", Tag{"the some band", "an album", "a song", "5", "1999", "Rock"});
    clsMP3File f = tree.object(path);
    EXPECT_EQ(f.GetTagItem(4, TagItem::Genre), f.GetTagItem(3, TagItem::Genre));
    EXPECT_EQ(f.GetTagItem(4, TagItem::Genre), "Rock");
    EXPECT_EQ(f.GetTagItem(4, TagItem::Artist), FormatName("the some band", true));
    EXPECT_EQ(f.GetTagItem(4, TagItem::Title), FormatName("a song", false));
    EXPECT_EQ(f.GetTagItem(4, TagItem::Track), FormatTrackNumber("5", TrackNumberForm));

    // Unformatted: artist, album and title exactly as in the result; the track still formatted.
    TrackNumberForm = 0;
    f.SetParsedTagItem(TagItem::Title, "  lower case  title ");
    f.bReSort = false;
    f.FormatTag(true);
    EXPECT_TRUE(f.bReSort);
    EXPECT_EQ(f.GetTagItem(4, TagItem::Title), "  lower case  title ");
    EXPECT_EQ(f.GetTagItem(4, TagItem::Artist), "the some band");
    EXPECT_EQ(f.GetTagItem(4, TagItem::Track), "05");
    // SetParsedTagItem classifies but leaves the source alone.
    f.SetParsedTagItem(TagItem::Album, "");
    EXPECT_EQ(f.itemClass(TagItem::Album), TextClassEmpty);
    EXPECT_EQ(f.DataSource, 0);
}

TEST_F(FileObject, NewNamesNeverComeOutEmpty)
{
    Tree tree;
    const QString path = tree.add("x/y/Old Name.mp3", Tag{"Band", "Album", "Song", "3"});
    clsMP3File f = tree.object(path);
    FileNaming.Mode = 2;
    struct Case
    {
        QString artist;
        QString want;
    } cases[] = {
        {"Band", "Band"},
        {"", "Old Name"},
        {"   ", "Old Name"},
        {"...", "Old Name"},      // would leave a hidden ".mp3"-like name of dots
        {"?*:", "Old Name"},      // nothing left once the illegal characters are gone
        {"AC/DC", "ACDC"},        // a value never brings a level separator
    };
    FileNaming.Pattern = "%1";
    for (const Case &c : cases) {
        f.SetParsedTagItem(TagItem::Artist, c.artist);
        f.FormatTag(true);
        EXPECT_EQ(f.GetNFileName(), c.want) << c.artist.toStdString();
    }
    FolderNaming.Mode = 0;
    EXPECT_EQ(f.GetNFolderName(), tree.root() + "x/y/");
    FolderNaming.Mode = 1;
    FolderNaming.BaseFolder = "/music/";
    EXPECT_EQ(f.GetNFolderName(), "/music/");
}

// A tag written by mid3v2 reads the same as one of ours.
TEST_F(FileObject, TagWrittenByMid3v2)
{
    REQUIRE_TOOL("mid3v2");
    Tree tree;
    const QString path = tree.add("x/y/file.mp3");
    const auto r = tagtools::run("mid3v2", {"-a", "", "-t", "Some Person - Café", "-A", "Alb", "-T", "4/12", path});
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    const clsMP3File f = tree.object(path);
    EXPECT_TRUE(f.Has(0));
    EXPECT_EQ(f.GetTagItem(0, TagItem::Artist), "Some Person");
    EXPECT_EQ(f.GetTagItem(0, TagItem::Title), QString::fromUtf8("Café"));
    EXPECT_EQ(f.GetTagItem(3, TagItem::Track), "4");
}

} // namespace
