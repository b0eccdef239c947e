// Name pieces: classification, the leading number, cutting a name at its dashes and giving
// number pieces their roles.
#include "core/names/databasehooks.h"
#include "core/names/namepieces.h"
#include "core/names/numbershapes.h"
#include "core/settings.h"

#include <gtest/gtest.h>

namespace {

struct NamePieces : ::testing::Test
{
    void SetUp() override
    {
        SetDefaultOptions();
        resetDatabaseHooks();
    }
    void TearDown() override { resetDatabaseHooks(); }
};

// One piece as "text/role" plus "cd" when IsCD, for compact expectations.
QStringList describe(const QList<PathSubset> &list)
{
    QStringList out;
    for (const PathSubset &s : list) {
        QString d = s.Text + u'/' + QString::number(s.Role);
        if (s.IsCD)
            d += QStringLiteral("/cd");
        if (s.ShapeDoubt)
            d += QStringLiteral("/?");
        out << d;
    }
    return out;
}

TEST_F(NamePieces, ClassifyTextTable)
{
    struct Case
    {
        const char *text;
        int artist, album, title, strict;
    } cases[] = {
        {"  ", 3, 3, 3, 3},
        {"", 3, 3, 3, 3},
        {"07", 1, 1, 1, 1},
        {"2.5", 1, 1, 1, 1},
        {"-1", 1, 1, 1, 1},
        {"1e5", 0, 0, 0, 0}, // no exponent: "1e5" is text, not a number
        {"x", 2, 2, 2, 2},
        {"Track 01", 2, 2, 2, 2},
        {"mp3", 2, 2, 2, 2},
        {"Best of Vol 2", 2, 0, 2, 0},
        {"Best of Vol", 0, 0, 0, 0}, // "vol" not followed by a digit never counts
        {"Volume One", 2, 2, 2, 2}, // "one" keeps 3 of 9 characters
        {"Volume Twelve", 2, 0, 0, 0},
        {"Unknown Artist", 2, 2, 2, 2},
        {"Greatest Hits", 0, 0, 0, 0},
        {"http download", 2, 2, 2, 2},
        {"Song 128kbit", 2, 2, 2, 2},
        {"AB", 0, 0, 0, 0},
        // One character, though full lower-casing would make two of it.
        {"\u0130", 2, 2, 2, 2},
        // Letters of other scripts are letters: a year does not outweigh them.
        {"\u0413\u0440\u0443\u043f\u043f\u0430 \u043a\u0440\u043e\u0432\u0438 1988", 0, 0, 0, 0},
        {"\u6771\u4eac\u4e8b\u5909 2004", 0, 0, 0, 0},
        {"\u0422\u0440\u0435\u043a 01 mp3", 2, 2, 2, 2},
        {"\u00c9t\u00e9 2019", 0, 0, 0, 0},
        {"Disco 2000", 2, 2, 2, 2},
        {"24-7", 2, 2, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClassifyText(c.text, ContextArtist), c.artist);
        EXPECT_EQ(ClassifyText(c.text, ContextAlbum), c.album);
        EXPECT_EQ(ClassifyText(c.text, ContextTitle), c.title);
        EXPECT_EQ(ClassifyText(c.text, ContextStrict), c.strict);
    }
}

TEST_F(NamePieces, ClassifyTextAsksTheDatabaseForArtistsOnly)
{
    installDatabaseHooks({[](const QString &n, bool) { return n == u"x" || n == u"unknown artist"; },
                          nullptr});
    EXPECT_EQ(ClassifyText("X", ContextArtist), 0);
    EXPECT_EQ(ClassifyText("X", ContextTitle), 2);
    // Noise words do not make a known artist junk.
    EXPECT_EQ(ClassifyText(" Unknown Artist", ContextArtist), 0);
    EXPECT_EQ(ClassifyText(" Unknown Artist", ContextAlbum), 2);
}

TEST_F(NamePieces, ClassifyTextFollowsChangesToTheNoiseWords)
{
    // The same text judged again must see every change to the list, made in place or not.
    const QString text = QStringLiteral("Hunting High And Low");
    EXPECT_EQ(ClassifyText(text, ContextTitle), 0);
    NoiseWords.append({QStringLiteral("hunting"), 7});
    EXPECT_EQ(ClassifyText(text, ContextTitle), 2);
    NoiseWords.last().Contexts = 1;
    EXPECT_EQ(ClassifyText(text, ContextTitle), 0);
    EXPECT_EQ(ClassifyText(text, ContextArtist), 2);
    NoiseWords.last().Word = QStringLiteral("andlow");
    EXPECT_EQ(ClassifyText(text, ContextArtist), 2);
    NoiseWords.last().Word = QStringLiteral("andhigh");
    EXPECT_EQ(ClassifyText(text, ContextArtist), 0);
    NoiseWords.removeLast();
    EXPECT_EQ(ClassifyText(text, ContextArtist), 0);
    EXPECT_EQ(ClassifyText(text, ContextTitle, {{QStringLiteral("high"), 4}}), 2);
}

// A tag's title is the user's own text: a number at its end is one of its words, and digits
// joined by hyphens are a number, where a name's piece of the same text is junk.
TEST_F(NamePieces, ClassifyTagTitle)
{
    const struct
    {
        const char *text;
        int title;
    } cases[] = {
        {"Disco 2000", 0}, {"Go 2000", 0},     {"24-7", 1},     {"3-2-1", 1},        {"19-2000", 1},
        {"1999", 1},       {"Track 01", 2},    {"Track 101", 2}, {"Song mp3 128", 2}, {"24-", 2},
        {"-7", 1},         {"1-800-Nowhere", 0}, {"x", 2},      {"", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyTagTitle(QString::fromUtf8(c.text)), c.title) << c.text;
}

TEST_F(NamePieces, IsJunkText)
{
    EXPECT_TRUE(IsJunkText("1999", ContextArtist));
    EXPECT_FALSE(IsJunkText("1999", ContextAlbum));
    EXPECT_TRUE(IsJunkText("", ContextAlbum));
    EXPECT_TRUE(IsJunkText("mp3", ContextTitle));
    EXPECT_FALSE(IsJunkText("Yesterday", ContextTitle));
}

TEST_F(NamePieces, SplitLeadingNumberTable)
{
    struct Case
    {
        const char *in;
        const char *rest;
        const char *number;
    } cases[] = {
        {"01. Title", " Title", "01"},
        {"(07) Song", " Song", "07"},
        {"2Pac", "Pac", "2"},
        {"Title", "Title", ""},
        {"12", "", "12"},
        {"[03]", "", "03"},
        {"  5 x", "x", "5"},
        {"1.5", "5", "1"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        QString number = "junk";
        EXPECT_EQ(SplitLeadingNumber(c.in, number), c.rest) << c.in;
        EXPECT_EQ(number, c.number) << c.in;
    }
}

TEST_F(NamePieces, SplitIntoSubsetsTable)
{
    struct Case
    {
        const char *name;
        int source;
        int year;
        QStringList pieces;
    } cases[] = {
        {"Guns N' Roses - Live", 1, 2025, {"Guns N' Roses/-1", "Live/-1"}},
        {"AC-DC - Back", 1, 2025, {"AC-DC/-1", "Back/-1"}},
        {"Name - x", 1, 2025, {"Name - x/-1"}},
        // Three digits are a disc and track only where the folder's names run in sequence.
        {"103 - Song", 1, 2025, {"103/-1", "Song/-1"}},
        {"0204 - Song", 1, 2025, {"02/5", "04/3", "Song/-1"}},
        // A whole piece of a file name is never its year.
        {"05 - Name - 99", 1, 2025, {"05/3", "Name/-1", "99/-1"}},
        {"Name - 00", 1, 2025, {"Name/-1", "00/-1"}},
        {"Name - 2005 - Song", 1, 2025, {"Name/-1", "2005/-1", "Song/-1"}},
        {"Name - 2150 - Song", 1, 2025, {"Name/-1", "2150/-1", "Song/-1"}},
        {"Name - 2006", 1, 2030, {"Name/-1", "2006/-1"}},
        // A year in brackets counts up to 2006, a later one only up to the current year.
        {"[2006] Song", 1, 2005, {"2006/4", "Song/-1"}},
        {"[2020] Song", 1, 2005, {"2020/-1", "Song/-1"}},
        {"[2020] Song", 1, 2030, {"2020/4", "Song/-1"}},
        {"1899 - x y", 1, 2030, {"1899/-1", "x y/-1"}},
        {"12345 - Song", 1, 2025, {"12345/-1", "Song/-1"}},
        // The first number in 1..60 is the track; a later one keeps no role.
        {"03 - 07 - Song", 1, 2025, {"03/3", "07/-1", "Song/-1"}},
        // "2.5" and "-1" are numbers but neither track nor year.
        {"2.5 - Song", 1, 2025, {"2.5/-1", "Song/-1"}},
        {"01 Title - Artist", 1, 2025, {"01/3", "Title/-1", "Artist/-1"}},
        {"Intro - (02) Song", 1, 2025, {"Intro/-1", "02/3", "Song/-1"}},
        {"Intro - 02 Song", 1, 2025, {"Intro/-1", "02 Song/-1"}},
        {"Song (Live - 1999)", 1, 2025, {"Song (Live - 1999)/-1"}},
        {"[Intro] - 01", 1, 2025, {"[Intro]/-1", "01/3"}},
        {"CD 2", 2, 2025, {"2/5/cd"}},
        {"CD", 2, 2025, {"/5/cd"}},
        {"cd10", 2, 2025, {"10/5/cd"}},
        {"CD2 - Song", 1, 2025, {"2/5/cd", "Song/-1"}},
        {"Cdrom", 2, 2025, {"Cdrom/-1"}},
        // A folder's numbers take no disc or year role where its name is cut: an album
        // folder's year is read before (albumFolderYear, AlbumFolderYearShapes).
        {"Name - 2", 2, 2025, {"Name/-1", "2/-1"}},
        {"Name - 2 - 3", 2, 2025, {"Name/-1", "2/-1", "3/-1"}},
        {"Album - 11", 4, 2025, {"Album/-1", "11/-1"}},
        {"Album - 1985", 2, 2025, {"Album/-1", "1985/-1"}},
        {"1985 - Album", 2, 2025, {"1985/-1", "Album/-1"}},
        {"1985 - Album", 4, 2025, {"1985/-1", "Album/-1"}},
        {"1985", 2, 2025, {"1985/-1"}},
        {"Album - 123", 2, 2025, {"Album/-1", "123/-1"}},
        {"", 1, 2025, {"/-1"}},
        {" - ", 1, 2025, {"/-1"}},
        // A number piece first: the number the next piece begins with is part of its words.
        {"01 - 99 Luftballons", 1, 2025, {"01/3", "99 Luftballons/-1"}},
        {"03 - 7 Seconds", 1, 2025, {"03/3", "7 Seconds/-1"}},
        // Never a year: a track, as a fraction that lost its "/" would be.
        {"99 Luftballons", 1, 2025, {"99/3", "Luftballons/-1"}},
        // Words in letters the simple form drops are not short pieces.
        {"Кино - Группа крови", 1, 2025, {"Кино/-1", "Группа крови/-1"}},
        {"Би-2 - Полковник", 1, 2025, {"Би-2/-1", "Полковник/-1"}},
        {"01 - 初恋", 1, 2025, {"01/3", "初恋/-1"}},
        {"宇多田 - 初恋", 1, 2025, {"宇多田/-1", "初恋/-1"}},
    };
    for (const Case &c : cases) {
        const auto list = SplitIntoSubsets(c.name, c.source, c.year);
        EXPECT_EQ(describe(list), c.pieces) << c.name << " -> "
                                            << describe(list).join(" | ").toStdString();
        for (const PathSubset &s : list)
            EXPECT_EQ(s.Source, c.source) << c.name;
    }
}

// A hyphen with a letter or digit on both sides is part of a word wherever the name can be
// read another way; only a name with no other structure is cut there.
TEST_F(NamePieces, HyphensInsideWords)
{
    struct Case
    {
        const char *name;
        int source;
        bool levelsGive;
        QStringList given;
        QStringList pieces;
    } cases[] = {
        // A separator of its own.
        {"13 - Voulez-Vous", 1, false, {}, {"13/3", "Voulez-Vous/-1"}},
        {"06 - V-2 Schneider", 1, false, {}, {"06/3", "V-2 Schneider/-1"}},
        {"07 - Leopard-Skin Pill-Box Hat", 1, false, {}, {"07/3", "Leopard-Skin Pill-Box Hat/-1"}},
        {"03 - Drive-In Saturday", 1, false, {}, {"03/3", "Drive-In Saturday/-1"}},
        {"08 - Ce matin-là", 1, false, {}, {"08/3", "Ce matin-là/-1"}},
        {"03 - A-Punk", 1, false, {}, {"03/3", "A-Punk/-1"}},
        {"03 - D-7", 1, false, {}, {"03/3", "D-7/-1"}},
        {"04 - Ob-La-Di, Ob-La-Da", 1, false, {}, {"04/3", "Ob-La-Di, Ob-La-Da/-1"}},
        {"02 - Svefn-g-englar", 1, false, {}, {"02/3", "Svefn-g-englar/-1"}},
        {"Sleater-Kinney - Dig Me Out", 1, false, {}, {"Sleater-Kinney/-1", "Dig Me Out/-1"}},
        {"01 - Sleater-Kinney - Words and Guitars", 1, false, {},
         {"01/3", "Sleater-Kinney/-1", "Words and Guitars/-1"}},
        {"Bruce Springsteen - Born to Run (1975)", 2, false, {}, {"Bruce Springsteen/-1", "Born to Run (1975)/-1"}},
        {"Кино - Звезда-по-имени-Солнце", 1, false, {}, {"Кино/-1", "Звезда-по-имени-Солнце/-1"}},
        // A leading number set apart.
        {"02. Tenth Avenue Freeze-Out", 1, false, {}, {"02/3", "Tenth Avenue Freeze-Out/-1"}},
        {"(09) Heart-Shaped Box", 1, false, {}, {"09/3", "Heart-Shaped Box/-1"}},
        // The folders give the artist and album.
        {"Suzy-Hang-Around", 1, true, {"ABBA", "Waterloo"}, {"Suzy-Hang-Around/-1"}},
        // ... but a hyphen after the leading number or after a name they give still cuts.
        {"01-pink floyd-in the flesh", 1, true, {"Pink Floyd", "The Wall"},
         {"01/3", "pink floyd/-1", "in the flesh/-1"}},
        {"01 - ABBA-Waterloo", 1, false, {"ABBA"}, {"01/3", "ABBA/-1", "Waterloo/-1"}},
        // No other structure: a file name's hyphens between letters stay in the title where
        // nothing tells an artist, which is then doubtful ("/?"); a folder's, or one beside a
        // digit, cut as a dash.
        {"Suzy-Hang-Around", 1, false, {}, {"Suzy-Hang-Around/-1/?"}},
        {"Artist-Title", 1, false, {}, {"Artist-Title/-1/?"}},
        {"Artist-Title", 2, false, {}, {"Artist/-1", "Title/-1"}},
        {"01-artist-title", 1, false, {}, {"01/3", "artist/-1", "title/-1"}},
        {"B-52s-Roam", 1, false, {}, {"B-52s/-1", "Roam/-1"}},
        {"Pink Floyd-The Wall-1979", 2, false, {}, {"Pink Floyd/-1", "The Wall/-1", "1979/-1"}},
        // A folder below a known artist keeps the album's hyphens.
        {"Trans-Europe Express", 2, true, {"Kraftwerk"}, {"Trans-Europe Express/-1"}},
        {"Pink Floyd-The Wall", 2, true, {"Pink Floyd"}, {"Pink Floyd/-1", "The Wall/-1"}},
    };
    for (const Case &c : cases) {
        NameSurroundings around;
        around.LevelsGiveArtistAndAlbum = c.levelsGive;
        around.GivenNames = c.given;
        const auto list = SplitIntoSubsets(c.name, c.source, 2025, NoiseWords, around);
        EXPECT_EQ(describe(list), c.pieces) << c.name << " -> " << describe(list).join(" | ").toStdString();
    }
    EXPECT_TRUE(IsWordHyphen(u"Voulez-Vous", 6));
    EXPECT_TRUE(IsWordHyphen(u"V-2", 1));
    EXPECT_TRUE(IsWordHyphen(QString::fromUtf16(u"\U00020000-\U00020001"), 2));
    EXPECT_FALSE(IsWordHyphen(u"A - B", 2));
    EXPECT_FALSE(IsWordHyphen(u"-A", 0));
    EXPECT_FALSE(IsWordHyphen(u"A-", 1));
    EXPECT_FALSE(IsWordHyphen(u"(A)-B", 3));
}

// A download's site and bit rate go; brackets of the title, and a name that is nothing else,
// stay.
TEST_F(NamePieces, DownloadJunkAtTheEndOfAName)
{
    const struct
    {
        const char *name, *kept;
    } cases[] = {
        {"echo ocean - 01 - glass lost wild [www.example] 192kbps", "echo ocean - 01 - glass lost wild"},
        {"echo ocean - 02 - paper sky (music.ru) 320 kbps", "echo ocean - 02 - paper sky"},
        {"Title [http---example] VBR", "Title"},
        {"Title - [Site.COM]", "Title"},
        {"Title (320kbps)", "Title"},
        {"Title 128 kbit", "Title"},
        {"Title 320 KBPS", "Title"},
        {"Title 320 \u212Abps", "Title"}, // the Kelvin sign is a k in lower case
        {"Sång [www.пример.ru]", "Sång"},
        {"Salt (Live)", "Salt (Live)"},
        {"Salt [Club Mix] 192kbps", "Salt [Club Mix]"},
        {"Dr. Feelgood", "Dr. Feelgood"},
        {"Title (feat. Nobody.)", "Title (feat. Nobody.)"},
        {"1999 kbps", "1999 kbps"},
        {"Title 12345kbps", "Title 12345kbps"},
        {"[www.example.com] 192kbps", "[www.example.com] 192kbps"},
        {"VBR", "VBR"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withoutDownloadJunk(QString::fromUtf8(c.name)), QString::fromUtf8(c.kept)) << c.name;
}

// An album folder's year in every common spelling, and the numbers that are no year: spans,
// numbers joined to a word, numbers outside 1900 to next year, a bracket or nothing left.
TEST_F(NamePieces, AlbumFolderYearShapes)
{
    const struct
    {
        const char *name, *year, *rest;
        int place;
    } cases[] = {
        {"2008 - Tin Sky", "2008", "Tin Sky", 0},
        {"2008 Tin Sky", "2008", "Tin Sky", 0},
        {"2008. Tin Sky", "2008", "Tin Sky", 0},
        {"2008 Tin Sky", "2008", "Tin Sky", 0}, // "2008_Tin Sky" as the folder key has it
        {"2008_Tin Sky", "2008", "Tin Sky", 0},
        {"(2008) Tin Sky", "2008", "Tin Sky", 0},
        {"[2008] Tin Sky", "2008", "Tin Sky", 0},
        {"2008 Tin Sky [Remastered]", "2008", "Tin Sky [Remastered]", 0},
        {"Orla Brennan - 2008 - Tin Sky", "2008", "Orla Brennan - Tin Sky", 1},
        {"Tin Sky - 2008", "2008", "Tin Sky", -1},
        {"UB40 - 1983 - Labour of Love", "1983", "UB40 - Labour of Love", 1},
        {"Song 2 - 1997", "1997", "Song 2", -1},
        {"orla brennan-tin sky-2008-grp", "2008", "orla brennan - tin sky", -1},
        {"orla brennan-tin sky-web-2008-grp", "2008", "orla brennan - tin sky", -1},
        {"1982 - 1999", "1982", "1999", 0},
        {"2001 - Gorillaz", "2001", "Gorillaz", 0},
        {"2026 Tin Sky", "2026", "Tin Sky", 0}, // next year: a release announced
        // The year stays where the album keeps it: read with the album (SplitTrailingYear).
        {"Tin Sky (2008)", "", "Tin Sky (2008)", 0},
        {"Tin Sky [2008]", "", "Tin Sky [2008]", 0},
        // No year.
        {"1989 (Deluxe)", "", "1989 (Deluxe)", 0},
        {"2112 (Remastered)", "", "2112 (Remastered)", 0},
        {"1999-2009 Greatest Hits", "", "1999-2009 Greatest Hits", 0},
        {"1990 2000 Anthems", "", "1990 2000 Anthems", 0},
        {"The Best of 1990 - 2000", "", "The Best of 1990 - 2000", 0},
        {"1990 - 2000 - Anthems", "", "1990 - 2000 - Anthems", 0},
        {"2000-Watt Sound", "", "2000-Watt Sound", 0},
        {"2008-Tin Sky", "", "2008-Tin Sky", 0},
        {"10,000 Days", "", "10,000 Days", 0},
        {"2-Tone Summer", "", "2-Tone Summer", 0},
        {"1-800-Nowhere", "", "1-800-Nowhere", 0},
        {"1000 Forms of Fear", "", "1000 Forms of Fear", 0},
        {"1812 Overture", "", "1812 Overture", 0},
        {"1899 Tin Sky", "", "1899 Tin Sky", 0},
        {"2030 Tin Sky", "", "2030 Tin Sky", 0},
        {"1989", "", "1989", 0},
        {"21", "", "21", 0},
        {"2008 - ", "", "2008 - ", 0},
        {"CD 12", "", "CD 12", 0},
        {"Tin Sky 2008", "", "Tin Sky 2008", 0},
        {"Orla Brennan-Tin Sky-2008-Grp", "", "Orla Brennan-Tin Sky-2008-Grp", 0},
        {"jay-z-the blueprint-2001-grp", "", "jay-z-the blueprint-2001-grp", 0},
        {"Disco2000 Tin", "", "Disco2000 Tin", 0},
        {"", "", "", 0},
    };
    for (const auto &c : cases) {
        const AlbumFolderYear y = albumFolderYear(QString::fromUtf8(c.name), 2025);
        EXPECT_EQ(y.Year, QString::fromUtf8(c.year)) << c.name;
        EXPECT_EQ(y.Name, QString::fromUtf8(c.rest)) << c.name;
        if (!y.Year.isEmpty()) {
            EXPECT_EQ(y.Place, c.place) << c.name;
        }
    }
}

// A folder that holds one disc: by its name, or a bare number where its siblings make it one.
TEST_F(NamePieces, DiscFolderShapes)
{
    const struct
    {
        const char *name;
        bool bareIsDisc, disc;
        const char *number;
    } cases[] = {
        {"CD 2", false, true, "2"},   {"cd2", false, true, "2"},   {"Disc 2", false, true, "2"},
        {"Disk 02", false, true, "2"}, {"CD", false, true, ""},    {"Disc 1 - Dawn to Dusk", false, true, "1"},
        {"2", true, true, "2"},        {"02", true, true, "2"},    {"2", false, false, ""},
        {"21", false, false, ""},      {"Cdrom", false, false, ""}, {"Discovery", false, false, ""},
        {"Кино (1988)", false, false, ""}, {"1989", true, false, ""},
    };
    for (const auto &c : cases) {
        QString disc = QStringLiteral("junk");
        EXPECT_EQ(isDiscFolderName(QString::fromUtf8(c.name), c.bareIsDisc, disc), c.disc) << c.name;
        EXPECT_EQ(disc, QString::fromUtf8(c.number)) << c.name;
    }
    EXPECT_TRUE(areDiscFolderNames({"1", "2"}));
    EXPECT_TRUE(areDiscFolderNames({"01", "02", "03"}));
    EXPECT_TRUE(areDiscFolderNames({"0", "1"}));
    EXPECT_FALSE(areDiscFolderNames({"1"}));
    EXPECT_FALSE(areDiscFolderNames({"19", "21"}));
    EXPECT_FALSE(areDiscFolderNames({"1", "3"}));
    EXPECT_FALSE(areDiscFolderNames({"1", "2", "Scans"}));
}

// What the names of a folder say of each other: "D-NN" discs, "NN - X-Y" artists.
TEST_F(NamePieces, FolderNameShapes)
{
    EXPECT_TRUE(isDiscTrackName(u"1-01 Silver Halide"));
    EXPECT_TRUE(isDiscTrackName(u"2.03"));
    EXPECT_TRUE(isDiscTrackName(u"2-03-Fixer"));
    EXPECT_FALSE(isDiscTrackName(u"0-01 Title"));
    EXPECT_FALSE(isDiscTrackName(u"1-1 Title"));
    EXPECT_FALSE(isDiscTrackName(u"1-012 Title"));
    EXPECT_FALSE(isDiscTrackName(u"1-01Title"));
    EXPECT_FALSE(isDiscTrackName(u"12-01 Title"));
    EXPECT_TRUE(namesAreDiscTrack({"1-01 A", "1-02 B", "2-01 C"}));
    EXPECT_TRUE(namesAreDiscTrack({"2-03"}));
    EXPECT_FALSE(namesAreDiscTrack({"01 A", "02 B", "1-05 C"}));
    EXPECT_FALSE(namesAreDiscTrack({"01 A", "1-05 C"}));

    const ArtistHyphens jay = artistHyphensOf(QStringLiteral("07 - Jay-Z-Izzo"));
    EXPECT_EQ(jay.Before, QStringList({"Jay", "Jay-Z"}));
    EXPECT_EQ(jay.At, QList<qsizetype>({8, 10}));
    EXPECT_TRUE(jay.Numbered);
    EXPECT_EQ(artistHyphensOf(QStringLiteral("05 Metallica-One")).Before, QStringList({"Metallica"}));
    EXPECT_TRUE(artistHyphensOf(QStringLiteral("05 Metallica-One")).Numbered);
    EXPECT_FALSE(artistHyphensOf(QStringLiteral("05 - Artist - Low-Lying Fog")).Numbered);
    EXPECT_EQ(artistHyphensOf(QStringLiteral("05 - Artist - Low-Lying Fog")).Before, QStringList({"Low"}));
    EXPECT_EQ(artistHyphensOf(QStringLiteral("Metallica-One")).Before, QStringList({"Metallica"}));
    EXPECT_TRUE(artistHyphensOf(QStringLiteral("Metallica-One")).Bare);
    EXPECT_FALSE(artistHyphensOf(QStringLiteral("Metallica-One")).Numbered);
    EXPECT_EQ(artistHyphensOf(QStringLiteral("Jay-Z-Izzo")).Before, QStringList({"Jay", "Jay-Z"}));
    EXPECT_TRUE(artistHyphensOf(QStringLiteral("B-52s")).At.isEmpty());
    EXPECT_TRUE(artistHyphensOf(QStringLiteral("1-01 Title")).At.isEmpty());
    EXPECT_TRUE(artistHyphensOf(QStringLiteral("05 - Title (Live-Mix)")).At.isEmpty());

    const QStringList numbered{"01 - Queen-Bohemian Rhapsody", "02 - Blur-Song 2", "05 - Metallica-One",
                               "07 - Jay-Z-Izzo"};
    EXPECT_TRUE(namesAreNumberedArtistHyphens(numbered));
    EXPECT_FALSE(namesAreNumberedArtistHyphens(numbered.mid(1)));
    EXPECT_FALSE(namesAreNumberedArtistHyphens(numbered + QStringList{"08 - Plain Title"}));
    EXPECT_TRUE(sharedHyphenArtists(numbered).isEmpty());
    const QStringList abba{"01 - ABBA-Waterloo", "02 - ABBA-Hasta Mañana", "03 - abba-Honey, Honey",
                           "11 - ABBA-Suzy-Hang-Around", "12 - Other-Song"};
    EXPECT_EQ(sharedHyphenArtists(abba), QStringList{"ABBA"});
    // One artist's names are no mix: three different texts stand before the hyphens of a mix.
    EXPECT_FALSE(namesAreNumberedArtistHyphens(abba.mid(0, 4)));
    EXPECT_FALSE(namesAreNumberedArtistHyphens({"01 - ABBA-Waterloo", "02 - ABBA-Honey", "03 - Blur-Song 2",
                                                "04 - Blur-Tender"}));
    // Ten titles with a hyphen inside a word are a folder of that shape too, numbered or bare.
    const QStringList titles{"01 - Self-Esteem", "02 - Half-Light", "03 - Cold-Hearted", "04 - Far-Off"};
    EXPECT_TRUE(namesAreNumberedArtistHyphens(titles));
    QStringList bare;
    for (const QString &n : titles)
        bare << n.mid(5);
    EXPECT_TRUE(namesAreBareArtistHyphens(bare));
    EXPECT_FALSE(namesAreBareArtistHyphens(titles));
    EXPECT_FALSE(namesAreBareArtistHyphens(bare.mid(1)));
    EXPECT_FALSE(namesAreBareArtistHyphens(bare + QStringList{"Plain Title"}));
    // A version piece after the title does not hide the shape.
    EXPECT_TRUE(namesAreNumberedArtistHyphens({"01 - Self-Esteem - Live", "02 - Half-Light - 2011 Remaster",
                                               "03 - Cold-Hearted", "04 - Far-Off - Demo"}));
}

// A last piece that only names a version joins the title in brackets, after a track number
// and one other text piece; any other name stays as it is.
TEST_F(NamePieces, VersionPieceAfterTheTitle)
{
    const struct
    {
        const char *name, *read;
    } cases[] = {
        {"01 - One of These Days - 2011 Remaster", "01 - One of These Days (2011 Remaster)"},
        {"11 - Bohemian Rhapsody - Remastered 2011", "11 - Bohemian Rhapsody (Remastered 2011)"},
        {"03 - Kindling - Live", "03 - Kindling (Live)"},
        {"03 - Kindling - live", "03 - Kindling (live)"},
        {"04 - Gold -  Radio Edit ", "04 - Gold (Radio Edit)"},
        {"05 - Gold - Single Version", "05 - Gold (Single Version)"},
        {"06. Gold - Mono Version", "06. Gold (Mono Version)"},
        {"07 Gold - Stereo Mix", "07 Gold (Stereo Mix)"},
        {"08 - Gold - Demo", "08 - Gold (Demo)"},
        {"09 - Gold - Acoustic", "09 - Gold (Acoustic)"},
        {"10 - Gold - Bonus Track", "10 - Gold (Bonus Track)"},
        {"12 - Gold - Remastered", "12 - Gold (Remastered)"},
        {"13 - Self-Esteem - Live", "13 - Self-Esteem (Live)"},
        {"14 - Привет - Live", "14 - Привет (Live)"},
        // Store versions: version words and years, or "Live" at, in or from a place.
        {"01 - Undertow - Original Mix", "01 - Undertow (Original Mix)"},
        {"02 - Gold - 2011 Remastered Version", "02 - Gold (2011 Remastered Version)"},
        {"03 - Gold - 2003 Digital Remaster", "03 - Gold (2003 Digital Remaster)"},
        {"04 - Gold - Club Mix", "04 - Gold (Club Mix)"},
        {"05 - Gold - Album Version", "05 - Gold (Album Version)"},
        {"06 - Gold - Unplugged Session Take", "06 - Gold (Unplugged Session Take)"},
        {"01 - Gold - Live at Wembley", "01 - Gold (Live at Wembley)"},
        {"01 - Gold - Live in Tokyo 1985", "01 - Gold (Live in Tokyo 1985)"},
        {"01 - Gold - Live from the Forum", "01 - Gold (Live from the Forum)"},
        {"01 - Gold - 2011 Remaster 2012", "01 - Gold (2011 Remaster 2012)"},
        {"01 - Gold - Remix 2003", "01 - Gold (Remix 2003)"},
        {"01 - Gold - Unplugged", "01 - Gold (Unplugged)"},
        {"01 - Gold - Instrumental", "01 - Gold (Instrumental)"},
        // After an artist's piece and a title's, the number stuck to the artist or none.
        {"Northbound Ghosts - Wildfire - Extended Mix", "Northbound Ghosts - Wildfire (Extended Mix)"},
        {"Kendrick Lamar - Swimming Pools (Drank) - Extended Version",
         "Kendrick Lamar - Swimming Pools (Drank) (Extended Version)"},
        {"01 Harrow & Vane - Undertow - Original Mix", "01 Harrow & Vane - Undertow (Original Mix)"},
        {"Marisol Keane - Paper Moons - Live at the Granary", "Marisol Keane - Paper Moons (Live at the Granary)"},
        // A title of digits after an artist's piece.
        {"Prince - 1999 - Radio Edit", "Prince - 1999 (Radio Edit)"},
        {"01 Harrow & Vane - 24-7 - Original Mix", "01 Harrow & Vane - 24-7 (Original Mix)"},
        // Version words in any case, letters that fold to theirs included (the long s is an
        // s); a letter that folds to two ("ß" to "ss", "İ" to an i and a dot) matches none.
        {"01 - Gold - RADIO EDIT", "01 - Gold (RADIO EDIT)"},
        {"01 - Gold - \u017Ftereo Version", "01 - Gold (\u017Ftereo Version)"},
        {"01 - Gold - Se\u00DFion Mix", "01 - Gold - Se\u00DFion Mix"},
        {"01 - Gold - \u0130nstrumental Mix", "01 - Gold - \u0130nstrumental Mix"},
        // Stays: one version word that is as often a title, the album piece of "Artist - Album
        // - NN - Title", and a version word inside a title.
        {"01 - Gold - Remix", "01 - Gold - Remix"},
        {"Artist - Title - Live", "Artist - Title - Live"},
        {"01 Artist - Title - Remastered", "01 Artist - Title - Remastered"},
        {"01 - Joy Division - Digital", "01 - Joy Division - Digital"},
        {"06. Gold - Mono", "06. Gold - Mono"},
        {"07 Gold - Stereo", "07 Gold - Stereo"},
        {"Regina Spektor - Edit", "Regina Spektor - Edit"},
        {"Beyonce - Radio", "Beyonce - Radio"},
        {"Leftfield - Original", "Leftfield - Original"},
        {"Linkin Park - Session", "Linkin Park - Session"},
        {"Alice in Chains - Unplugged - 01 - Nutshell", "Alice in Chains - Unplugged - 01 - Nutshell"},
        {"Summer Mix 2012", "Summer Mix 2012"},
        {"01 - Gold - Live in 1985", "01 - Gold - Live in 1985"},
        {"01 - Gold - 2011", "01 - Gold - 2011"},
        {"01 - Gold - Take 2", "01 - Gold - Take 2"},
        {"01 - Gold - Mixed Emotions", "01 - Gold - Mixed Emotions"},
        {"01 - Gold - Live Forever", "01 - Gold - Live Forever"},
        {"01 - Stereo", "01 - Stereo"},
        {"01 - Live", "01 - Live"},
        {"Artist - Live", "Artist - Live"},
        {"01 - Artist - Title - Live", "01 - Artist - Title - Live"},
        {"01 - 1999 - Live", "01 - 1999 - Live"},
        {"01 - Gold (Live)", "01 - Gold (Live)"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withVersionInBrackets(QString::fromUtf8(c.name)), QString::fromUtf8(c.read)) << c.name;
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("01 - One of These Days - 2011 Remaster"), 1, 2025)),
              QStringList({"01/3", "One of These Days (2011 Remaster)/-1"}));
    // Where the folder's other names end in versions, a word that may be either reads as theirs.
    EXPECT_EQ(withVersionInBrackets(QStringLiteral("15 - Song O - Edit"), true), QStringLiteral("15 - Song O (Edit)"));
    EXPECT_EQ(withVersionInBrackets(QStringLiteral("15 - Song O - Edition"), true),
              QStringLiteral("15 - Song O - Edition"));
    EXPECT_TRUE(namesEndInVersions({"01 - Undertow - Original Mix", "02 - Riptide - Extended Mix", "03 - Sandbar - Edit"}));
    EXPECT_FALSE(namesEndInVersions({"01 - Joy Division - Digital", "02 - Joy Division - Warsaw",
                                     "03 - Leaders of Men", "04 - Transmission"}));
    // One version word most names end in is theirs.
    EXPECT_TRUE(namesEndInVersions({"01 - Strange Brew - Mono", "02 - Sunshine of Your Love - Mono",
                                    "03 - World of Pain - Mono", "04 - Dance the Night Away"}));
    EXPECT_FALSE(namesEndInVersions({"01 - Strange Brew - Mono", "02 - Sunshine of Your Love - Radio",
                                     "03 - World of Pain - Edit", "04 - Dance the Night Away"}));
    // Below an artist's folder, a name that does not hold the artist ends in a version.
    NameSurroundings below;
    below.FoldersArtist = QStringLiteral("Radiohead");
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("12 - The Tourist - Edit"), 1, 2025, NoiseWords, below)),
              QStringList({"12/3", "The Tourist (Edit)/-1"}));
    below.FoldersArtist = QStringLiteral("Joy Division");
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("01 - Joy Division - Digital"), 1, 2025, NoiseWords, below)),
              QStringList({"01/3", "Joy Division/-1", "Digital/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("One of These Days - 2011 Remaster"), 2, 2025)),
              QStringList({"One of These Days/-1", "2011 Remaster/-1"}));
}

// Where most names of the folder are "NN - Artist - Title" whose last piece names no version,
// a last piece "Stereo" is the title; elsewhere it joins the title before it.
TEST_F(NamePieces, NumberedArtistTitleFolders)
{
    EXPECT_TRUE(isNumberedArtistTitle(QStringLiteral("02 Weezer - Buddy Holly")));
    EXPECT_TRUE(isNumberedArtistTitle(QStringLiteral("03 - Jay-Z - 99 Problems [www.example.org]")));
    // A last piece that may name a version does not count for the shape.
    EXPECT_FALSE(isNumberedArtistTitle(QStringLiteral("01 - Pavement - Stereo")));
    EXPECT_FALSE(isNumberedArtistTitle(QStringLiteral("01 - Motörhead - Live")));
    EXPECT_FALSE(isNumberedArtistTitle(QStringLiteral("04 - Undertow - Original Mix")));
    EXPECT_FALSE(isNumberedArtistTitle(QStringLiteral("05 - Buddy Holly")));
    EXPECT_FALSE(isNumberedArtistTitle(QStringLiteral("Weezer - Buddy Holly - Live")));
    EXPECT_FALSE(isNumberedArtistTitle(QStringLiteral("06 - Weezer - Buddy Holly - Live")));

    const QStringList compilation{"01 - Pavement - Stereo", "02 - Weezer - Buddy Holly", "03 - Beck - Loser",
                                  "04 - Courtney Love - Mono", "05 - Blur - Song 2"};
    EXPECT_TRUE(namesAreNumberedArtistTitle(compilation));
    // Half is not most.
    EXPECT_FALSE(namesAreNumberedArtistTitle({"01 - Motörhead - Live", "02 - Iron Fist", "03 - A - B", "04 - C"}));
    EXPECT_FALSE(namesAreNumberedArtistTitle({"01 - Undertow - Original Mix", "02 - Riptide - Extended Mix",
                                              "03 - Sandbar - Album Version"}));

    NameSurroundings shaped;
    shaped.NumberedArtistTitleNames = true;
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("01 - Pavement - Stereo"), 1, 2025, NoiseWords, shaped)),
              QStringList({"01/3", "Pavement/-1", "Stereo/-1"}));
    // A version of two words after the track, the artist and the title is the title's there
    // too, also once the artist the names share is set apart by dashes; one word stays apart.
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("03 Harrow & Vane - Sandbar - Album Version"), 1, 2025,
                                        NoiseWords, shaped)),
              QStringList({"03/3", "Harrow & Vane/-1", "Sandbar (Album Version)/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("05 - Harrow & Vane - Low Water - Original Mix"), 1, 2025,
                                        NoiseWords, shaped)),
              QStringList({"05/3", "Harrow & Vane/-1", "Low Water (Original Mix)/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("03 -Harrow & Vane - -Sandbar - Album Version"), 1, 2025)),
              QStringList({"03/3", "Harrow & Vane/-1", "Sandbar (Album Version)/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("03 Harrow & Vane - Sandbar - Live"), 1, 2025, NoiseWords,
                                        shaped)),
              QStringList({"03/3", "Harrow & Vane/-1", "Sandbar/-1", "Live/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("06 - Weezer - Buddy Holly - Live"), 1, 2025)),
              QStringList({"06/3", "Weezer/-1", "Buddy Holly/-1", "Live/-1"}));
    // Alone, a word that may be a version or a title is the version where nothing gives the
    // piece before it as an artist, marked; a text other names share there is one.
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("01 - Pavement - Stereo"), 1, 2025)),
              QStringList({"01/3", "Pavement (Stereo)/-1/?"}));
    NameSurroundings sharing;
    sharing.SharedMiddles = sharedNameMiddles({"01 - Pavement - Stereo", "02 - Pavement - Shady Lane", "03 - Fin"});
    EXPECT_EQ(sharing.SharedMiddles, QStringList{"Pavement"});
    EXPECT_TRUE(sharedNameMiddles({"10 - Last Ferry - Live", "13 - Last Ferry - Mono", "01 - Last Ferry"}).isEmpty());
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("01 - Pavement - Stereo"), 1, 2025, NoiseWords, sharing)),
              QStringList({"01/3", "Pavement/-1", "Stereo/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("01 - Motörhead - Live"), 1, 2025)),
              QStringList({"01/3", "Motörhead (Live)/-1"}));
}

// Digits that belong to a title: joined to a word by a hyphen after the name's number, and
// the leading digits of a title-only name whose folder's other names bear no number.
TEST_F(NamePieces, DigitsOfTitles)
{
    const struct
    {
        const char *name;
        QStringList pieces;
    } cases[] = {
        {"01 - 16-Bit Hearts", {"01/3", "16-Bit Hearts/-1"}},
        {"04 - 24-7", {"04/3", "24-7/-1"}},
        {"05 - 0-60", {"05/3", "0-60/-1"}},
        {"jefferson airplane - 07 - d.c.b.a.-25", {"jefferson airplane/-1", "07/3", "d.c.b.a.-25/-1"}},
        // The name's own number still parts from what follows.
        {"01-Kindling", {"01/3", "Kindling/-1"}},
        {"07-Copper Fox-Kindling", {"07/3", "Copper Fox/-1", "Kindling/-1"}},
        // A leading number without a leading zero before a word and a further piece is one of
        // the artist's words, unless the folder's names run in sequence; a name of one piece
        // keeps its track.
        {"5 Years", {"5/3", "Years/-1"}},
        {"50 Cent - In da Club", {"50 Cent/-1", "In da Club/-1"}},
        {"3 Doors Down - Kryptonite", {"3 Doors Down/-1", "Kryptonite/-1"}},
        // After a piece of words, a number joined by a hyphen is the title's.
        {"Feist - 1-2-3-4", {"Feist/-1", "1-2-3-4/-1"}},
        {"Oren Tally - 24-7 (Original Mix)", {"Oren Tally/-1", "24-7 (Original Mix)/-1"}},
        {"Bellwether - 8-Bit Summer", {"Bellwether/-1", "8-Bit Summer/-1"}},
        {"Artist - 01-Title", {"Artist/-1", "01/3", "Title/-1"}},
    };
    for (const auto &c : cases) {
        const auto list = SplitIntoSubsets(QString::fromUtf8(c.name), 1, 2025);
        EXPECT_EQ(describe(list), c.pieces) << c.name << " -> " << describe(list).join(" | ").toStdString();
    }

    EXPECT_TRUE(namesAreUnnumbered({"5 Years", "Soul Love", "Starman"}));
    EXPECT_FALSE(namesAreUnnumbered({"5 Years", "Soul Love"}));
    EXPECT_FALSE(namesAreUnnumbered({"5 Years", "6 Soul Love", "Starman"}));
    NameSurroundings unnumbered;
    unnumbered.UnnumberedNames = true;
    const auto split = [&unnumbered](const char *name) {
        return describe(SplitIntoSubsets(QString::fromUtf8(name), 1, 2025, NoiseWords, unnumbered));
    };
    EXPECT_EQ(split("5 Years"), QStringList({"5 Years/-1"}));
    EXPECT_EQ(split("7 Seconds"), QStringList({"7 Seconds/-1"}));
    // Two digits may be a fraction whose "/" the file name lost: the track takes them.
    EXPECT_EQ(split("35 of a Mile"), QStringList({"35/3", "of a Mile/-1"}));
    // A track number as written: a leading zero, a dot, or a dash after it.
    EXPECT_EQ(split("05 Years"), QStringList({"05/3", "Years/-1"}));
    EXPECT_EQ(split("5. Years"), QStringList({"5/3", "Years/-1"}));
    EXPECT_EQ(split("5 - Years"), QStringList({"5/3", "Years/-1"}));

    // Names that open with numbers in sequence: the number is the track, three digits a disc
    // and a track.
    EXPECT_TRUE(namesOpenWithNumbersInSequence({"1 Porch Light", "2 Long Table", "3 Barn Dance"}));
    EXPECT_TRUE(namesOpenWithNumbersInSequence({"101 - Intro", "102 - Roses", "201 - Happy Valentine"}));
    EXPECT_FALSE(namesOpenWithNumbersInSequence({"50 Cent - In da Club", "10cc - Dreadlock Holiday",
                                                 "3 Doors Down - Kryptonite", "311 - Amber"}));
    EXPECT_FALSE(namesOpenWithNumbersInSequence({"1 Porch Light", "2 Long Table", "Barn Dance", "Orchard",
                                                 "Ember"}));
    NameSurroundings sequence;
    sequence.NumbersInSequence = true;
    const auto inSequence = [&sequence](const char *name) {
        return describe(SplitIntoSubsets(QString::fromUtf8(name), 1, 2025, NoiseWords, sequence));
    };
    EXPECT_EQ(inSequence("1 Porch Light - Ember"), QStringList({"1/3", "Porch Light/-1", "Ember/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets("1 Porch Light - Ember", 1, 2025)),
              QStringList({"1 Porch Light/-1", "Ember/-1"}));
    EXPECT_EQ(inSequence("101 - Intro"), QStringList({"1/5", "01/3", "Intro/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets("101 - Intro", 1, 2025)), QStringList({"101/-1", "Intro/-1"}));
}

// A hyphen inside a word that parts an artist from the title, by what tells it: something
// confirms the artist (cut, sure); the folders give another artist (no cut); the folder's names
// all have the shape, or the name is alone after an artist the database knows (cut, both
// pieces doubtful, "/?"); nothing (no cut).
TEST_F(NamePieces, ArtistTitleHyphens)
{
    DatabaseHooks hooks;
    hooks.isKnownArtist = [](const QString &name, bool) {
        return name == u"Metallica" || name == u"Jay-Z" || name == u"Freeze" || name == u"Queen";
    };
    hooks.isKnownTitle = [](const QString &artist, const QString &title) {
        return (artist == u"Metallica" && title == u"One") || (artist == u"Queen" && title == u"Bohemian Rhapsody");
    };
    installDatabaseHooks(hooks);
    struct Folders
    {
        QString artist;       // the folders' artist
        bool various = false; // a folder of various artists above
        bool alone = false;   // the only name of its folder
        bool shaped = false;  // nine in ten names of the folder have the name's shape
        bool artistTitle = false; // most names of the folder read "Artist - Title"
    };
    const struct
    {
        const char *name;
        QString tagArtist;
        QStringList shared;
        Folders folders;
        bool levelsGive;
        QStringList pieces;
        QStringList given = {};
    } cases[] = {
        // Confirmed: by the database's title, the tag, the folders' artist, or a folder of
        // various artists whose names are all so written.
        {"05 - Metallica-One", {}, {}, {}, false, {"05/3", "Metallica/-1", "One/-1"}},
        {"05 Metallica-One", {}, {}, {}, false, {"05/3", "Metallica/-1", "One/-1"}},
        {"05 - Metallica-One", {}, {}, {"Shelf"}, false, {"05/3", "Metallica/-1", "One/-1"}},
        {"03 - Hoven-Drone-Salt Water", "Hoven-Drone", {}, {}, false, {"03/3", "Hoven-Drone/-1", "Salt Water/-1"}},
        {"03 - Hoven-Drone-Salt Water", "hoven drone", {}, {}, false, {"03/3", "Hoven-Drone/-1", "Salt Water/-1"}},
        // A text four names share suggests the cut and confirms nothing, below the folders'
        // artist too.
        {"11 - ABBA-Suzy-Hang-Around", {}, {"ABBA"}, {{}, false, false, true}, false,
         {"11/3", "ABBA/-1/?", "Suzy-Hang-Around/-1/?"}},
        {"11 - ABBA-Suzy-Hang-Around", {}, {"ABBA"}, {}, false, {"11/3", "ABBA/-1/?", "Suzy-Hang-Around/-1/?"}},
        {"01 - Lantern Row-Porch Light", {}, {"Lantern Row"}, {"Tapes"}, false,
         {"01/3", "Lantern Row/-1/?", "Porch Light/-1/?"}},
        // An "X-Y" name among "Artist - Title" names is cut as they are, doubtfully; below the
        // folders' artist a name that begins with it keeps its title, doubtful.
        {"Foals-Spanish Sahara", {}, {}, {{}, false, false, false, true}, false, {"Foals/-1/?", "Spanish Sahara/-1/?"}},
        {"Foals-Spanish Sahara", {}, {}, {"Shelf", false, false, false, true}, false,
         {"Foals/-1/?", "Spanish Sahara/-1/?"}},
        {"07 - Foals-Spanish Sahara", {}, {}, {{}, false, false, false, true}, false, {"07/3", "Foals-Spanish Sahara/-1"}},
        {"ABBA Voulez-Vous", {}, {}, {"ABBA"}, false, {"ABBA Voulez-Vous/-1/?"}},
        {"Tenth Avenue Freeze-Out", {}, {}, {"Bruce Springsteen"}, false, {"Tenth Avenue Freeze-Out/-1"}},
        {"03 - Lantern Row-Porch Light", {}, {}, {{}, true, false, true}, false,
         {"03/3", "Lantern Row/-1", "Porch Light/-1"}},
        {"Queen-Bohemian Rhapsody", {}, {}, {"Queen"}, false, {"Queen/-1", "Bohemian Rhapsody/-1"}},
        {"Queen-Bohemian Rhapsody", {}, {}, {}, false, {"Queen/-1", "Bohemian Rhapsody/-1"}},
        // The folders give another artist: the hyphen is the title's.
        {"02 - Queen-Size Bed", {}, {}, {"Lantern Row"}, false, {"02/3", "Queen-Size Bed/-1"}},
        {"02 - Queen-Size Bed", {}, {}, {"Lantern Row", false, true, true}, false, {"02/3", "Queen-Size Bed/-1"}},
        {"01 - Self-Esteem", {}, {}, {"Kettle Drum", false, false, true}, false, {"01/3", "Self-Esteem/-1"}},
        {"Half-Light", {}, {}, {"Lantern Row"}, false, {"Half-Light/-1"}},
        {"03 - Hoven-Drone-Salt Water", "Someone Else", {}, {"Shelf"}, false, {"03/3", "Hoven-Drone-Salt Water/-1"}},
        // Only the shape: cut, doubtful.
        {"07 - Nobody-Song-Title", {}, {}, {{}, false, false, true}, false, {"07/3", "Nobody-Song/-1/?", "Title/-1/?"}},
        {"01 - Self-Esteem", {}, {}, {{}, false, false, true}, false, {"01/3", "Self/-1/?", "Esteem/-1/?"}},
        {"07 - Jay-Z-Izzo", {}, {}, {{}, false, false, true}, false, {"07/3", "Jay-Z/-1/?", "Izzo/-1/?"}},
        {"Self-Esteem", {}, {}, {{}, false, false, true}, false, {"Self/-1/?", "Esteem/-1/?"}},
        {"02 - Queen-Size Bed", {}, {}, {{}, false, true}, false, {"02/3", "Queen/-1/?", "Size Bed/-1/?"}},
        {"Queen-Size Bed", {}, {}, {{}, false, true}, false, {"Queen/-1/?", "Size Bed/-1/?"}},
        // Nothing tells: no cut; the title is doubtful where it may begin with an artist (one
        // the database knows, or a name with no other structure).
        {"02 - Queen-Size Bed", {}, {}, {}, false, {"02/3", "Queen-Size Bed/-1/?"}},
        {"07 - Jay-Z-Izzo", {}, {}, {}, false, {"07/3", "Jay-Z-Izzo/-1/?"}},
        {"13 - Voulez-Vous", {}, {}, {}, false, {"13/3", "Voulez-Vous/-1"}},
        {"13 - Voulez-Vous", {}, {}, {{}, false, true}, false, {"13/3", "Voulez-Vous/-1"}},
        {"Voulez-Vous", {}, {}, {}, false, {"Voulez-Vous/-1/?"}},
        {"Queen-Size Bed", {}, {}, {{}, true, false, false}, false, {"Queen-Size Bed/-1/?"}},
        {"02 - Nils Berg - Freeze-Out", {}, {}, {}, false, {"02/3", "Nils Berg/-1", "Freeze-Out/-1"}},
        // The folders give artist and album.
        {"05 - Metallica-One", {}, {}, {}, true, {"05/3", "Metallica-One/-1"}},
        // A folder above names another artist: one the hyphen would cut, or one the database knows.
        {"01 AC-DC Go Down", {}, {"AC"}, {{}, false, false, true}, false, {"01/3", "AC-DC Go Down/-1"},
         {"AC-DC", "Let There Be Rock"}},
        {"05 - Metallica-One", {}, {}, {{}, false, false, true}, false, {"05/3", "Metallica-One/-1"}, {"Jay-Z", "Misc"}},
    };
    for (const auto &c : cases) {
        NameSurroundings around;
        around.TagArtist = c.tagArtist;
        around.HyphenArtists = c.shared;
        around.FoldersArtist = c.folders.artist;
        around.VariousArtistsFolder = c.folders.various;
        around.AloneInFolder = c.folders.alone;
        around.NumberedArtistHyphenNames = c.folders.shaped;
        around.BareArtistHyphenNames = c.folders.shaped;
        around.ArtistTitleNames = c.folders.artistTitle;
        around.LevelsGiveArtistAndAlbum = c.levelsGive;
        around.GivenNames = c.given;
        const auto list = SplitIntoSubsets(QString::fromUtf8(c.name), 1, 2025, NoiseWords, around);
        EXPECT_EQ(describe(list), c.pieces) << c.name << " -> " << describe(list).join(" | ").toStdString();
    }

    // "1-01 Title" in a folder of such names: disc and track; a title of numbers keeps them.
    NameSurroundings discs;
    discs.DiscTrackNames = true;
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("1-01 Silver Halide"), 1, 2025, NoiseWords, discs)),
              QStringList({"1/5", "01/3", "Silver Halide/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("2-03 19-2000"), 1, 2025, NoiseWords, discs)),
              QStringList({"2/5", "03/3", "19-2000/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("2.01 - Evening"), 1, 2025, NoiseWords, discs)),
              QStringList({"2/5", "01/3", "Evening/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets(QStringLiteral("2-03"), 1, 2025, NoiseWords, discs)),
              QStringList({"2/5", "03/3"}));
}

TEST_F(NamePieces, SplitIntoSubsetsClasses)
{
    const auto empty = SplitIntoSubsets("", 2, 2025);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].ArtistClass, 3);
    EXPECT_EQ(empty[0].AlbumClass, 3);
    EXPECT_EQ(empty[0].TitleClass, 3);
    EXPECT_EQ(empty[0].Source, 2);

    const auto track = SplitIntoSubsets("05 - Best of Vol 2", 1, 2025);
    ASSERT_EQ(track.size(), 2);
    EXPECT_EQ(track[0].ArtistClass, 1);
    EXPECT_EQ(track[1].ArtistClass, 2);
    EXPECT_EQ(track[1].AlbumClass, 0);
    EXPECT_EQ(track[1].TitleClass, 2);
}

TEST_F(NamePieces, KnownArtistsChangeTheCuts)
{
    // "A-ha" is kept whole when the database knows it, even though "a" is short.
    installDatabaseHooks({[](const QString &n, bool) {
                              return n.toLower() == u"a-ha" || n.trimmed().toLower() == u"x";
                          },
                          nullptr});
    EXPECT_EQ(describe(SplitIntoSubsets("A-ha - Hunting", 1, 2025)),
              (QStringList {"A-ha/-1", "Hunting/-1"}));
    // A known one-letter artist cuts where the short-piece rule would not.
    EXPECT_EQ(describe(SplitIntoSubsets("X - Song", 1, 2025)), (QStringList {"X/-1", "Song/-1"}));

    EXPECT_EQ(describe(SplitIntoSubsets("10cc - Song", 1, 2025)), (QStringList {"10cc/-1", "Song/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets("Blink - 182 - Song", 1, 2025)),
              (QStringList {"Blink/-1", "182/-1", "Song/-1"}));
    installDatabaseHooks({[](const QString &n, bool exact) {
                              return n == u"10cc" || (exact && n == u"Blink - 182 ");
                          },
                          nullptr});
    // A known artist keeps its leading number, and a dash inside a known name does not cut.
    EXPECT_EQ(describe(SplitIntoSubsets("10cc - Song", 1, 2025)), (QStringList {"10cc/-1", "Song/-1"}));
    EXPECT_EQ(describe(SplitIntoSubsets("Blink - 182 - Song", 1, 2025)),
              (QStringList {"Blink - 182/-1", "Song/-1"}));
}

TEST_F(NamePieces, SplitFolderNameFollowsTheDatabaseAndNoiseWords)
{
    // A remembered split must give way whenever a fresh one would differ.
    const QString folder = QStringLiteral("X - Bonus Hunting");
    const auto fresh = [&] { return describe(SplitIntoSubsets(folder, 2)); };
    const auto folderSplit = [&] { return describe(SplitFolderName(folder, 2)); };
    const auto classes = [](const QList<PathSubset> &l) {
        QList<int> out;
        for (const PathSubset &p : l)
            out << p.ArtistClass << p.AlbumClass << p.TitleClass;
        return out;
    };

    EXPECT_EQ(folderSplit(), fresh());
    EXPECT_EQ(folderSplit(), fresh());
    EXPECT_EQ(describe(SplitFolderName(folder, 4)), describe(SplitIntoSubsets(folder, 4)));

    bool known = true;
    installDatabaseHooks({[&known](const QString &n, bool) { return known && n.trimmed().toLower() == u"x"; },
                          nullptr});
    EXPECT_EQ(folderSplit(), (QStringList {"X/-1", "Bonus Hunting/-1"}));
    known = false; // the same hook answering otherwise, as after a database load
    EXPECT_EQ(folderSplit(), fresh());
    EXPECT_NE(folderSplit(), (QStringList {"X/-1", "Bonus Hunting/-1"}));

    const auto before = classes(SplitFolderName(folder, 2));
    NoiseWords.append({QStringLiteral("hunting"), 7});
    EXPECT_EQ(classes(SplitFolderName(folder, 2)), classes(SplitIntoSubsets(folder, 2)));
    EXPECT_NE(classes(SplitFolderName(folder, 2)), before);
}

TEST_F(NamePieces, HasSubsetRole)
{
    const auto list = SplitIntoSubsets("0103 - Song", 1, 2025);
    EXPECT_TRUE(HasSubsetRole(list, 1, RoleCD));
    EXPECT_TRUE(HasSubsetRole(list, 1 | 2, RoleTrack));
    EXPECT_FALSE(HasSubsetRole(list, 2 | 4, RoleTrack));
    EXPECT_FALSE(HasSubsetRole(list, 1, RoleYear));
}

} // namespace
