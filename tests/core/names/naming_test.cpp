// Naming rules: new file names, new folders (item levels, patterns, various artists) and
// numbered names in a real folder.
#include "core/langtable.h"
#include "core/names/naming.h"
#include "core/settings.h"
#include "platform/fileops.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

// Each test starts from the default options and a fixed text table, so expected names do not
// depend on the settings or the language loaded on the machine; the real table is saved first and
// put back after the test.
struct Naming : ::testing::Test
{
    void SetUp() override
    {
        // Settings changed by an earlier test are reset here rather than in TearDown, so every
        // test must change only the options it checks.
        SetDefaultOptions();
        saved = LangTable;
        // Item names such as "Unknown Artist" and the "CD" word put before a disc number in folder
        // levels (disc "2" gives "CD 2") come from these texts.
        LangTable = {{18, 0, 0, "Unknown Artist"}, {18, 0, 1, "Unknown Album"},
                     {18, 0, 2, "Unknown Title"},  {18, 0, 3, "00"},
                     {18, 0, 4, "Unknown Disc"},   {18, 0, 5, "Unknown Year"},
                     {18, 0, 6, "Unknown Genre"},  {18, 4, 0, "CD"}};
    }
    void TearDown() override { LangTable = saved; }

    QList<LangEntry> saved;
};

// The defaults matter to many expectations: track "05" shows up in file names, year "1999" and
// genre "Rock" show up in folder patterns, and an empty disc adds no disc level.
TagRecord tag(const QString &artist, const QString &album, const QString &title,
              const QString &track = "05", const QString &year = "1999",
              const QString &disc = "", const QString &genre = "Rock")
{
    TagRecord t;
    t.Artist = artist;
    t.Album = album;
    t.Title = title;
    t.Track = track;
    t.Year = year;
    t.DiscNr = disc;
    t.Genre = genre;
    return t;
}

// Item numbers 4 and 5 read texts 5 and 4 of the table, so the item order (year before disc) is
// not the text order; any number outside 0 to 6 gives an empty name.
TEST_F(Naming, GetItemName)
{
    EXPECT_EQ(GetItemName(0), "Unknown Artist");
    EXPECT_EQ(GetItemName(4), "Unknown Year"); // text 18/0/5
    EXPECT_EQ(GetItemName(5), "Unknown Disc"); // text 18/0/4
    EXPECT_EQ(GetItemName(6), "Unknown Genre");
    EXPECT_EQ(GetItemName(7), "");
    EXPECT_EQ(GetItemName(-1), "");
}

// Mode 1 joins the listed items with " - " and stops at or skips -1; mode 2 fills a pattern where
// %1 to %7 are artist, album, title, track, year, disc and genre; every other mode gives an empty
// name. For example, "%4. %1 - %3" with track 05, artist A and title T gives "05. A - T". With
// skip false, an empty item takes its "Unknown" name; with skip true, it is dropped along with its
// separator.
TEST_F(Naming, ExpandNamingFormatTable)
{
    struct Case
    {
        const char *what;
        TagRecord t;
        int mode;
        std::array<int, 4> items;
        bool skip;
        const char *pattern;
        const char *out;
    } cases[] = {
        {"item list, empty item named", tag("", "B", "Song"), 1, {3, 0, 2, -1}, false, "",
         "05 - Unknown Artist - Song"},
        {"item list, empty item skipped", tag("", "B", "Song"), 1, {3, 0, 2, -1}, true, "",
         "05 - Song"},
        {"item list, values trimmed", tag("  A ", "B", " T "), 1, {0, -1, 2, -1}, true, "",
         "A - T"},
        {"item list, all empty and skipped", tag("", "", "", ""), 1, {0, 1, 2, 3}, true, "", ""},
        {"pattern", tag("A", "B", "T"), 2, {}, false, "%4. %1 - %3", "05. A - T"},
        {"pattern keeps %8 and %0", tag("A", "B", "T"), 2, {}, false, "%8 %0 %1%", "%8 %0 A%"},
        {"pattern, year disc genre", tag("A", "B", "T", "1", "2001", "2", "Pop"), 2, {}, false,
         "%5-%6-%7", "2001-2-Pop"},
        {"pattern, empty value leaves nothing", tag("", "B", "T"), 2, {}, false, "%1 - %3",
         " - T"},
        // One pass: a value holding a placeholder stays as it is.
        {"value %2 is not replaced again", tag("%2", "B", "T"), 2, {}, false, "%1 - %2",
         "%2 - B"},
        {"value %3 in an item list", tag("%3", "B", "T"), 1, {0, 2, -1, -1}, true, "", "%3 - T"},
        // Values never carry a level separator into a name.
        {"AC/DC", tag("AC/DC", "B", "T"), 1, {0, 2, -1, -1}, true, "", "ACDC - T"},
        {"back slash", tag("A\\B", "B", "T"), 2, {}, false, "%1", "AB"},
        {"dots in a file name are harmless", tag("..", "B", "T"), 2, {}, false, "%1", ".."},
        {"no renaming", tag("A", "B", "T"), 0, {0, 1, 2, 3}, false, "%1", ""},
        {"unknown mode", tag("A", "B", "T"), 3, {0, 1, 2, 3}, false, "%1", ""},
    };
    // The case label is streamed into each failure, so a broken row is named in the output.
    for (const Case &c : cases)
        EXPECT_EQ(ExpandNamingFormat(c.t, c.mode, c.items, c.skip, c.pattern), c.out) << c.what;
}

// The various-artists file rule applies only when the flag is passed and UseVANaming is on and
// folders are renamed.
TEST_F(Naming, BuildNewFileNameChoosesTheRule)
{
    const TagRecord t = tag("Artist", "Album", "Title");
    // Defaults: FileNaming 0, 1, 3, 2; VAFileNaming 1, 3, 0, 2; folder mode 2.
    EXPECT_EQ(BuildNewFileName(t, false), "Artist - Album - 05 - Title");
    EXPECT_EQ(BuildNewFileName(t, true), "Album - 05 - Artist - Title");
    UseVANaming = false;
    EXPECT_EQ(BuildNewFileName(t, true), "Artist - Album - 05 - Title");
    // Files that keep their folder get the plain rule even on a various-artists album.
    UseVANaming = true;
    // With folder mode 0 the files stay where they are, so the plain rule wins even for a
    // various-artists album.
    FolderNaming.Mode = 0;
    EXPECT_EQ(BuildNewFileName(t, true), "Artist - Album - 05 - Title");
    // File mode 0 means no renaming, which shows up as an empty name.
    FileNaming.Mode = 0;
    EXPECT_EQ(BuildNewFileName(t, false), "");
}

// Mode 2 makes one folder level per item under the base, and item 5 becomes "CD " plus the disc.
// Mode 3 splits a pattern on slashes or back slashes, and there %1 to %5 are artist, album, year,
// disc and genre. Mode 1 gives the base alone and mode 0 gives an empty name. Each non-empty
// result ends with a slash. Levels that come out empty or as dot levels are dropped. Slashes
// inside a value are removed, so "AC/DC" stays a single "ACDC" level.
TEST_F(Naming, BuildNewFolderNameTable)
{
    struct Case
    {
        const char *what;
        int mode;
        std::array<int, 4> items;
        const char *pattern;
        const char *base;
        TagRecord t;
        const char *out;
    } cases[] = {
        {"item levels", 2, {0, 1, 5, -1}, "", "/music", tag("A", "B", "T", "1", "", "2"),
         "/music/A/B/CD 2/"},
        {"item levels, no disc", 2, {0, 1, 5, -1}, "", "/music", tag("A", "B", "T"),
         "/music/A/B/"},
        {"item levels, no base", 2, {0, 1, -1, -1}, "", "", tag("A", "B", "T"), "A/B/"},
        {"item levels, base normalised", 2, {0, -1, -1, -1}, "", " /music// Rock../ ",
         tag("A", "B", "T"), "/music/Rock/A/"},
        {"item levels, empty items add nothing", 2, {0, 1, 4, 6}, "", "/m",
         tag("", "B", "T", "1", "", "", ""), "/m/B/"},
        {"AC/DC stays one level", 2, {0, 1, -1, -1}, "", "/m", tag("AC/DC", "B", "T"),
         "/m/ACDC/B/"},
        {"a back slash too", 2, {0, 1, -1, -1}, "", "/m", tag("AC\\DC", "B", "T"), "/m/ACDC/B/"},
        {"'..' never climbs", 2, {0, 1, -1, -1}, "", "/m", tag("..", "B", "T"), "/m/B/"},
        {"'..' alone adds nothing", 2, {0, -1, -1, -1}, "", "/m", tag("..", "B", "T"), "/m/"},
        {"'%3' is a plain value", 2, {0, 1, -1, -1}, "", "/m", tag("%3", "B", "T"), "/m/%3/B/"},
        {"stored pattern with back slashes", 3, {}, "%1\\%2", "/m", tag("A", "B", "T"),
         "/m/A/B/"},
        {"pattern with slashes and disc", 3, {}, "%1/%2/%4", "/m",
         tag("A", "B", "T", "1", "1999", "2"), "/m/A/B/CD 2/"},
        {"pattern, year and genre", 3, {}, "%5\\%3 - %2", "/m", tag("A", "B", "T"),
         "/m/Rock/1999 - B/"},
        {"pattern, empty disc leaves no CD word", 3, {}, "%1\\%4", "/m", tag("A", "B", "T"),
         "/m/A/"},
        {"pattern, '%3' value not substituted again", 3, {}, "%1\\%3", "/m",
         tag("%3", "B", "T", "1", "2001"), "/m/%3/2001/"},
        {"pattern, '..' value", 3, {}, "%1\\%2", "/m", tag("..", "..", "T"), "/m/"},
        {"pattern, 'AC/DC' value", 3, {}, "%1\\%2", "/m", tag("AC/DC", "B", "T"), "/m/ACDC/B/"},
        {"pattern never starts at the root", 3, {}, "/%1", "", tag("A", "B", "T"), "A/"},
        {"pattern with literal dots", 3, {}, "%1\\..\\..\\%2", "/m", tag("A", "B", "T"),
         "/m/A/B/"},
        {"pattern of only empty values", 3, {}, "%1.%2", "/m", tag("", "", "T"), "/m/"},
        {"keep the folder", 0, {0, 1, -1, -1}, "", "/m", tag("A", "B", "T"), ""},
        {"one base folder", 1, {0, 1, -1, -1}, "", "/m/", tag("A", "B", "T"), "/m/"},
    };
    // Each row sets all four folder fields, so no row inherits a value from the row before.
    for (const Case &c : cases) {
        FolderNaming.Mode = c.mode;
        FolderNaming.Items = c.items;
        FolderNaming.Pattern = c.pattern;
        FolderNaming.BaseFolder = c.base;
        EXPECT_EQ(BuildNewFolderName(c.t, false), c.out) << c.what;
    }
}

// Control characters in a tag ("New\r\nLine", a tab, DEL, a C1 control from a Windows-1252
// byte) never reach a name: each becomes a blank, then the value is trimmed as usual.
TEST_F(Naming, ControlCharactersInValuesBecomeBlanks)
{
    // The file name is checked in pattern form; the folder name uses artist and album levels under
    // "/m". A control becomes a blank before trimming, so "New\r\nLine" keeps two blanks inside,
    // while "\tA\n" trims down to "A".
    struct Case
    {
        const char *what;
        QString value;
        const char *fileName; // pattern "%1 - %3", title "T"
        const char *folder;   // item levels artist, album under "/m"
    } cases[] = {
        {"CR LF inside", "New\r\nLine", "New  Line - T", "/m/New  Line/B/"},
        {"tab and LF at the ends are trimmed", "\tA\n", "A - T", "/m/A/B/"},
        {"every C0 control", QString("A") + QChar(0x01) + QChar(0x1F) + "B", "A  B - T",
         "/m/A  B/B/"},
        {"NUL", QString("A") + QChar(0) + "B", "A B - T", "/m/A B/B/"},
        {"DEL and C1 controls", QString("A") + QChar(0x7F) + QChar(0x81) + QChar(0x9F) + "B",
         "A   B - T", "/m/A   B/B/"},
        {"only controls: an empty value", "\r\n\t", " - T", "/m/B/"},
        {"controls beside a separator", "AC/\nDC", "AC DC - T", "/m/AC DC/B/"},
        {"letters beside them stay", QString::fromUtf8("İ\x7f\xc2\xa0ß"),
         "İ \u00a0ß - T", "/m/İ \u00a0ß/B/"},
    };
    // These folder settings hold for every row; only the artist value changes.
    FolderNaming.Mode = 2;
    FolderNaming.Items = {0, 1, -1, -1};
    FolderNaming.BaseFolder = "/m";
    for (const Case &c : cases) {
        const TagRecord t = tag(c.value, "B", "T");
        EXPECT_EQ(ExpandNamingFormat(t, 2, {}, false, "%1 - %3"), QString::fromUtf8(c.fileName)) << c.what;
        // With the empty item skipped, a value that trims to nothing loses its " - " as well, so
        // the pattern result minus a leading " - " is expected. For example, " - T" becomes "T".
        EXPECT_EQ(ExpandNamingFormat(t, 1, {0, 2, -1, -1}, true, ""),
                  QString::fromUtf8(c.fileName).remove(QRegularExpression("^ - "))) << c.what;
        EXPECT_EQ(BuildNewFolderName(t, false), QString::fromUtf8(c.folder)) << c.what;
    }
    // The folder pattern and the various-artists rules take the same values.
    FolderNaming.Mode = 3;
    FolderNaming.Pattern = "%1/%2";
    // The pattern path maps controls to blanks too: "B\r\nC" gives the level "B  C".
    EXPECT_EQ(BuildNewFolderName(tag("A", "B\r\nC", "T"), false), "/m/A/B  C/");
    VAFolderMode = 2;
    VAFolderItems = {1, -1, -1};
    // The escape before "B" becomes a blank and is then trimmed away. The album level follows a
    // "Various Artists" level that the item list itself does not name.
    EXPECT_EQ(BuildNewFolderName(tag("A", "\x1b" "B", "T"), true), "/m/Various Artists/B/");
}

TEST_F(Naming, VariousArtistsFolders)
{
    FolderNaming.BaseFolder = "/m";
    // The only difference between these two records is the disc, which decides whether a "CD 2"
    // level appears.
    const TagRecord t = tag("A", "Hits", "T", "1", "2001", "");
    const TagRecord disc = tag("A", "Hits", "T", "1", "2001", "2");
    // Defaults: VAFolderMode 2, VAFolderItems 1, 5, -1.
    EXPECT_EQ(BuildNewFolderName(t, true), "/m/Various Artists/Hits/");
    EXPECT_EQ(BuildNewFolderName(disc, true), "/m/Various Artists/Hits/CD 2/");
    // The album "../.." adds no level, so it can neither climb out of nor add to the
    // various-artists folder.
    EXPECT_EQ(BuildNewFolderName(tag("A", "../..", "T"), true), "/m/Various Artists/");
    // The various-artists pattern mode adds no "Various Artists" level of its own; only the
    // pattern's levels appear.
    VAFolderMode = 3; // pattern "%1\%3": album, disc
    EXPECT_EQ(BuildNewFolderName(disc, true), "/m/Hits/CD 2/");
    // In this pattern %4 is genre, %2 is year and %1 is album, so disc 2 of "Hits" from 2001 gives
    // "Rock/2001 Hits".
    VAFolderPattern = "%4/%2 %1";
    EXPECT_EQ(BuildNewFolderName(disc, true), "/m/Rock/2001 Hits/");
    // An unknown various-artists folder mode gives an empty name, the same as no renaming.
    VAFolderMode = 7;
    EXPECT_EQ(BuildNewFolderName(disc, true), "");
    // With the flag off, the album falls back to the ordinary item levels (artist, album, disc).
    UseVANaming = false;
    EXPECT_EQ(BuildNewFolderName(disc, true), "/m/A/Hits/CD 2/");
    UseVANaming = true;
    // Folder modes 1 and 0 win over the various-artists settings: base only, then no folder at
    // all.
    FolderNaming.Mode = 1;
    EXPECT_EQ(BuildNewFolderName(disc, true), "/m/");
    FolderNaming.Mode = 0;
    EXPECT_EQ(BuildNewFolderName(disc, true), "");
}

// One namer names a run of files: a file takes the name of the one before only when every
// folder value and the various-artists flag are the same.
TEST_F(Naming, FolderNamerSharesANameOnlyForEqualFolderValues)
{
    FolderNaming.BaseFolder = "/m";
    FolderNaming.Mode = 3;
    // The pattern uses all five folder values, so a change in any one of them must produce a new
    // name.
    FolderNaming.Pattern = "%1\\%2\\%3\\%4\\%5";
    FolderNamer namer;
    const TagRecord first = tag("A", "B", "T1", "1", "1999", "1");
    EXPECT_EQ(namer.name(first, false), "/m/A/B/1999/CD 1/Rock/");
    // Title and track differ here, but neither is a folder value, so the shared name is expected.
    EXPECT_EQ(namer.name(tag("A", "B", "T2", "2", "1999", "1"), false), "/m/A/B/1999/CD 1/Rock/");
    const std::pair<const char *, TagRecord> changed[] = {
        {"artist", tag("X", "B", "T1", "1", "1999", "1")},
        {"album", tag("A", "X", "T1", "1", "1999", "1")},
        {"year", tag("A", "B", "T1", "1", "2000", "1")},
        {"disc", tag("A", "B", "T1", "1", "1999", "2")},
        {"genre", tag("A", "B", "T1", "1", "1999", "1", "Pop")},
    };
    // The loop goes back to the first record before each changed one, so every changed record is
    // compared with a cached name that differs in exactly one value. It must come out the same as
    // a fresh BuildNewFolderName.
    for (const auto &[what, t] : changed) {
        EXPECT_EQ(namer.name(first, false), "/m/A/B/1999/CD 1/Rock/") << what;
        EXPECT_EQ(namer.name(t, false), BuildNewFolderName(t, false)) << what;
    }
    EXPECT_EQ(namer.name(first, false), "/m/A/B/1999/CD 1/Rock/");
    // Only the various-artists flag changes here, and that alone must give a new name.
    EXPECT_EQ(namer.name(first, true), "/m/Various Artists/B/CD 1/");
    // A level item outside the folder items (settings made by hand) is read every time.
    FolderNaming.Mode = 2;
    // Title is not one of the values compared between files, so two titles under the same artist
    // and album must still get their own folders.
    FolderNaming.Items = {TagItem::Title, -1, -1, -1};
    FolderNamer byTitle;
    EXPECT_EQ(byTitle.name(tag("A", "B", "T1"), false), "/m/T1/");
    EXPECT_EQ(byTitle.name(tag("A", "B", "T2"), false), "/m/T2/");
}

// A base folder that exists is the user's and keeps its name on disk, trailing dots and
// blanks included; only one that is not there yet is tidied.
TEST_F(Naming, BaseFolderThatExistsKeepsItsName)
{
    testsupport::TempDir dir;
    const QString t = dir.path();
    // These folders exist before naming, so their trailing dot and trailing blanks must come out
    // unchanged.
    ASSERT_TRUE(QDir().mkpath(t + "Vol."));
    ASSERT_TRUE(QDir().mkpath(t + "Live /Disc. "));
    const TagRecord song = tag("A", "B", "T");
    struct Case
    {
        const char *what;
        int mode;
        QString base;
        QString out;
    } cases[] = {
        {"one folder, trailing dot", 1, t + "Vol.", t + "Vol./"},
        {"one folder, doubled slashes", 1, t + "/Vol.//", t + "Vol./"},
        {"item levels", 2, t + "Vol./", t + "Vol./A/B/"},
        {"pattern", 3, t + "Vol.", t + "Vol./A/B/"},
        {"blanks and dots inside", 2, t + "Live /Disc. ", t + "Live /Disc. /A/B/"},
        {"not on disk: tidied", 2, t + "Gone./", t + "Gone/A/B/"},
        {"not on disk below one that is", 1, t + "Vol./New. ", t + "Vol./New/"},
        // Files go where the folder named is, not into new folders after a "..".
        {"dot levels", 2, t + "Vol./../Live /./Disc. ", t + "Live /Disc. /A/B/"},
    };
    // Pattern and items both name artist and album, so modes 2 and 3 give the same levels under
    // the base.
    for (const Case &c : cases) {
        FolderNaming.Mode = c.mode;
        FolderNaming.Items = {0, 1, -1, -1};
        FolderNaming.Pattern = "%1\\%2";
        FolderNaming.BaseFolder = c.base;
        EXPECT_EQ(BuildNewFolderName(song, false), c.out) << c.what;
    }
    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = t + "Vol.";
    // An existing base keeps its name under the various-artists rules as well.
    EXPECT_EQ(BuildNewFolderName(tag("A", "Hits", "T"), true), t + "Vol./Various Artists/Hits/");
}

TEST_F(Naming, NumberedNamesInARealFolder)
{
    testsupport::TempDir dir;
    const QString f = dir.path();
    ASSERT_TRUE(testsupport::writeFile(f + "Song.mp3", "x"));
    // Numbering starts at 2 and takes the first number whose name is free.
    EXPECT_EQ(MakeNumberedFileName(f, "Song.mp3"), "Song (2).mp3");
    ASSERT_TRUE(testsupport::writeFile(f + "Song (2).mp3", "x"));
    EXPECT_EQ(MakeNumberedFileName(f, "Song.mp3"), "Song (3).mp3");
    // A dangling link and a folder take their names too.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(f + "Song (3).mp3").constData()), 0);
    ASSERT_TRUE(QDir().mkdir(f + "Song (4).mp3"));
    EXPECT_EQ(MakeNumberedFileName(f, "Song.mp3"), "Song (5).mp3");
    // Going on from a number: those below it are taken as known to be taken.
    int from = 3;
    EXPECT_EQ(MakeNumberedFileName(f, "Song.mp3", from), "Song (5).mp3");
    EXPECT_EQ(from, 5);
    from = 7;
    EXPECT_EQ(MakeNumberedFileName(f, "Song.mp3", from), "Song (7).mp3");
    EXPECT_EQ(from, 7);
    // The extension of the result is always ".mp3"; names are case-sensitive.
    EXPECT_EQ(MakeNumberedFileName(f, "SONG.MP3"), "SONG (2).mp3");
    // Nothing exists in a missing folder, so the first number, 2, is free.
    EXPECT_EQ(MakeNumberedFileName(f + "missing/", "Song.mp3"), "Song (2).mp3");
}

// Every name looks taken, as in a folder that may not be looked at.
class EveryNameTaken : public fileops::FileOps
{
public:
    // Counts the name checks, so the test can see how many numbers were tried.
    int calls = 0;
    // Every check fails with EACCES, so every candidate name counts as taken.
    bool lstat(const QString &, fileops::FileStat &) override
    {
        ++calls;
        return fail(EACCES);
    }
};

TEST_F(Naming, NumberedNamesGiveUpRatherThanLoopForever)
{
    EveryNameTaken ops;
    // The scope routes file calls to ops until it ends, so no real folder is touched.
    fileops::ScopedFileOps scope(ops);
    EXPECT_EQ(MakeNumberedFileName("/x/", "Song.mp3"), "");
    // One check per candidate number; once numberedNameLimit - 2 numbers have been tried, the
    // result is an empty name instead of a loop that never ends.
    EXPECT_EQ(ops.calls, numberedNameLimit - 2);
}

} // namespace
