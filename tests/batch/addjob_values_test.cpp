// Each file keeps its own values through the add job.  With the built-in database (compiled
// from a small source, which holds Windows-1252 names only): a title the album holds twice,
// hyphens inside titles and artists, a folder whose titles share a first letter or word, and
// albums of similar names.  With the MusicBrainz and CDDB clients against a local server: a
// title the album holds twice, titles in Cyrillic, Greek and CJK letters, releases of similar
// names all fetched in one add, and a release of two media.
#include "jobkit.h"

#include "batch/addjob.h"
#include "batch/lookupjobs.h"
#include "core/fileservices.h"
#include "lookup/cddbclient.h"
#include "lookup/dbsource.h"
#include "lookup/mbclient.h"
#include "lookup/onlinehosts.h"

#include <QUrl>
#include <QUrlQuery>

using namespace jobkit;

namespace {

// An untagged file, or one with an ID3v2 tag when any value is given.
struct FileSpec
{
    // Relative to m_dir and m_scenario, as UTF-8. write() puts it after m_scenario and listed()
    // compares an entry's srcFile with the same join, so a test writes a file and looks it up by
    // the same text.
    const char *path;
    // Filled in aggregate order: artist, album, title, track, then disc. {"Copper Fox", "", "",
    // ""} gives a tag with an artist only, and a fifth value such as "2/2" is the disc. Left
    // empty, write() makes an untagged file of fakeAudio bytes, so the add can take values from
    // the path alone.
    Tag tag {};
};

// What the grid shows for the file afterwards; the doubt words of artist, album, title and
// track as fennick-bench prints them.
struct Expected
{
    // Relative like FileSpec::path. A null path marks a row with nothing to check: the
    // album-folder test skips such a row, so a two-column Row may hold values for one parameter
    // only.
    const char *path;
    // The first four are compared with GetTagItem(FormattedResult, ...) for artist, album, title
    // and track. The track is written as the grid shows it, with two digits, so a tag's "7" is
    // expected as "07". doubt is GetWhyUnknown of the same four items joined by commas: "0,0,0,0"
    // is no doubt at all, and "4,4,0,16" is doubt 4 on artist and album and an empty track that
    // says so.
    const char *artist, *album, *title, *track, *doubt;
};

// The default database source for loadDatabase(). An "artist:" line opens an artist, a "release:"
// line gives year, kind and title, and the indented lines under it are its tracks in order; the
// tests expect a title's place to be its track, so "Money", sixth in its list, comes back as "06".
// "Other Record" holds "Intro" and "Winter" twice each, "Long Harbour" holds "In the Rain?" beside
// "In the Rain", and "Blue Hours" holds "?" and "...", titles without letters.
const char *kDatabase = R"(header: 20261212

artist: Other Band
release: 2001 | album | Other Record
  Intro
  Song
  Intro
  Finale
  Winter
  Spring
  Winter

artist: Pink Floyd
release: 1979 | album | The Wall
  In the Flesh?
  The Thin Ice
  Another Brick in the Wall, Part 1
  Mother
  In the Flesh
  Run Like Hell
release: 1973 | album | The Dark Side of the Moon
  Speak to Me
  Breathe
  On the Run
  Time
  The Great Gig in the Sky
  Money
  Us and Them
  Any Colour You Like
  Brain Damage
  Eclipse

artist: Led Zeppelin
release: 1969 | album | Led Zeppelin
  Good Times Bad Times
  Babe I'm Gonna Leave You
  You Shook Me
release: 1969 | album | Led Zeppelin II
  Whole Lotta Love
  What Is and What Should Never Be
  The Lemon Song
release: 1970 | album | Led Zeppelin III
  Immigrant Song
  Friends
  Celebration Day
release: 1971 | album | Led Zeppelin IV
  Black Dog
  Rock and Roll
  Misty Mountain Hop
release: 1971 | single | Black Dog
  Black Dog
  Misty Mountain Hop

artist: ABBA
release: 1979 | album | Voulez-Vous
  As Good as New
  Voulez-Vous
  I Have a Dream

artist: Bruce Springsteen
release: 1975 | album | Born to Run
  Thunder Road
  Tenth Avenue Freeze-Out
  Night

artist: Kraftwerk
release: 1977 | album | Trans-Europe Express
  Europe Endless
  The Hall of Mirrors
  Trans-Europe Express
release: 1978 | album | The Man-Machine
  The Robots
  Spacelab

artist: Metallica
release: 1988 | album | ...And Justice for All
  Blackened
  ...And Justice for All
  Eye of the Beholder
  One
  The Shortest Straw

artist: Queen
release: 1975 | album | A Night at the Opera
  Death on Two Legs
  Bohemian Rhapsody

artist: Blur
release: 1997 | album | Blur
  Beetlebum
  Song 2

artist: Nirvana
release: 1993 | album | In Utero
  Serve the Servants
  Heart-Shaped Box

artist: Radiohead
release: 1997 | album | OK Computer
  Airbag
  Paranoid Android

artist: Rolling Stones, The | The Rolling Stones
release: 1970 | live | Get Yer Ya-Ya's Out!
  Jumpin' Jack Flash
  Carol
  Stray Cat Blues
  Love in Vain

artist: Marigold Static
release: 1999 | album | Long Harbour
  Glass Harbour
  In the Rain?
  Winter Exit
  Paper Boats
  In the Rain
  Tin Bell

artist: Nils and the Nightjars
release: 2004 | album | Blue Hours
  Morning Light
  ?
  Last Ferry
  ...
)";

// Runs the program's add job (batch::RunAddJob over batch::programDatabase()) on MP3 files written
// to a temporary folder, then reads back from FileList what each file got. The options and the
// file list are program-wide globals, so SetUp puts them in a known state and TearDown unloads the
// database and restores the defaults. The order in a test is always: write() the files,
// loadDatabase() when a database is wanted, run addAll() or addChosen(), and check rows with
// expectValues().
class AddJobValues : public ::testing::Test
{
protected:
    // SetDefaultOptions() must run before CaseRule is saved, so m_defaultCaseRule holds the
    // default rule and not one that a previous test left. The options set after it are the ones
    // every value test assumes; a test changes them after SetUp.
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes into a
        // folder that was never made.
        ASSERT_TRUE(m_dir.isValid());
        SetDefaultOptions();
        // Saved before the next line replaces the rule. AddJobOnlineValues copies it back for its
        // online answers.
        m_defaultCaseRule = CaseRule;
        // Values as the sources spell them.
        CaseRule = {2, 2, false};
        NameFormat.ArtistStyle = 0;
        // Singles are not marked, and the four options below turn off the online phase, its
        // confirmation question, the preview and column sizing. The add then runs with no dialog
        // and no network request, and a test that wants one of them switches it on after SetUp.
        MarkSingles = false;
        // The database phase is on, but nothing is loaded until a test calls loadDatabase(). A
        // test that wants the names alone sets UseInternalDB to false, as AddJobWithDatabase does
        // for its false parameter.
        UseInternalDB = true;
        AutoOnlineLookup = false;
        ConfirmAutoLookup = false;
        PreviewAfterAdd = false;
        AutoSizeColumns = false;
        // Drops the previous test's entries, so listed() scans only this test's files and
        // FileCount starts from them.
        ResetFileList();
        // Reset here and again in TearDown, so no test runs with hooks that another test set.
        resetDatabaseHooks();
        // The cancel tests in addjob_test show an add ending early while AbortFlag is set.
        // Clearing it keeps a flag left by another test from cutting this add short.
        AbortFlag = false;
        // The online tests expect LookupConnFailed to stay false after their add. Clearing it here
        // makes that check depend on this test's requests only.
        LookupConnFailed = false;
    }
    // Runs SetUp's work in reverse: the database is unloaded and its folder forgotten while
    // m_dbDir still exists, then the file list and the options go back to defaults for the next
    // test.
    void TearDown() override
    {
        // Unloaded so that a later test that never calls loadDatabase() gets no releases from this
        // one.
        theInternalDB().unload();
        theInternalDB().setFolder(QString());
        resetDatabaseHooks();
        ResetFileList();
        // Defaults again, undoing whatever a test set after SetUp, such as UseInternalDB,
        // AutoOnlineSource, ConnectionMode or m_scenario-driven options.
        SetDefaultOptions();
        AbortFlag = false;
    }

    // Compiles a source text into the database's two files and loads them as the program does.
    // kDatabase is the default; callers pass other sources either as const char * or as
    // QByteArray, and a const char * converts to the parameter. Every step asserts, so a source
    // that does not parse fails at once with the parser's message.
    void loadDatabase(const QByteArray &source = kDatabase)
    {
        internaldb::DbContents contents;
        QString error;
        // parseDbSource fills contents, or error when it fails; the assertion prints that error
        // with qPrintable. The release list each test expects is therefore exactly the source it
        // passed.
        ASSERT_TRUE(internaldb::parseDbSource(source, ArtistKey, contents, &error))
            << qPrintable(error);
        // writeDatabase gives the index and data bytes. They are written into m_dbDir under the
        // two names below, the folder that setFolder then names.
        const internaldb::DbFiles db = internaldb::writeDatabase(contents);
        ASSERT_TRUE(testsupport::writeFile(m_dbDir.file("metaindex.dat"), db.index));
        ASSERT_TRUE(testsupport::writeFile(m_dbDir.file("metadata.dat"), db.data));
        // The folder must be set before LoadInternalDB runs, because the load below takes no
        // folder of its own.
        theInternalDB().setFolder(m_dbDir.path());
        // A fresh JobContext: the load runs on its own, not as part of an add job.
        core::JobContext job;
        // A false result means nothing was loaded. Asserting here keeps a test from checking
        // values against an empty database while believing it is full.
        ASSERT_TRUE(LoadInternalDB(job, {}));
    }

    // Writes one file at m_dir/m_scenario/spec.path. Nested paths such as "Lib/Pop/Singles 2019/01
    // - X.mp3" are passed as they stand, with no mkpath here.
    void write(const FileSpec &spec)
    {
        const QString path = m_dir.file(m_scenario + QString::fromUtf8(spec.path));
        const Tag &t = spec.tag;
        // A file counts as tagged when any one of the five values is set. {"Copper Fox", "", "",
        // ""} gets a tag with an artist only; {} gets no tag at all.
        const bool tagged = !t.artist.isEmpty() || !t.album.isEmpty() || !t.title.isEmpty() || !t.track.isEmpty()
                            || !t.disc.isEmpty();
        // An untagged file is 1200 bytes of fakeAudio, so its values can come only from its path.
        // On failure the path is printed.
        ASSERT_TRUE(tagged ? writeMp3(path, t) : testsupport::writeFile(path, id3fixtures::fakeAudio(1200)))
            << spec.path;
    }

    // The add job over every file of the folder, as the search job lists them.
    void addAll()
    {
        // Runs the program's search for ".mp3" below m_dir/m_scenario and hands its list to the
        // add. Unlike addChosen(), it passes no folders to ProgressAdd, so the add is never told
        // which folder the user chose. Tests whose values depend on the chosen folder use
        // addChosen() instead.
        QStringList paths;
        int32_t found = 0;
        // The search gets a context of its own, and the add below gets a fresh Host.
        core::JobContext search;
        SearchFolderFiles(m_dir.file(m_scenario), QStringLiteral(".mp3"), paths, true, found, search);
        Host host;
        // Cleared before the add, as the window's activation does.
        AbortFlag = false;
        // Every path the search found, with their count.
        host.Job.ProgressAdd(paths, qint32(paths.size()));
        // files and window are the fixture's members, so listed(), a later add and the re-tag test
        // all see the entries this add made.
        batch::RunAddJob(host, files, batch::programDatabase(), window);
    }

    // The search job over a folder below m_dir that the user chose, then the add job over what
    // it found, as the main window runs them: the chosen folder is the added folder.
    void addChosen(const QString &relative)
    {
        // Search and add share one Host: RunSearchJob leaves JobPaths, JobCount and JobFolders in
        // host.Job, and the add reads them from there. The search must therefore run first, and in
        // the same Host.
        Host host;
        AbortFlag = false;
        // relative is below m_dir, whatever m_scenario holds. That folder is the one the user
        // would pick in the folder chooser.
        host.Job.ProgressSearch({m_dir.file(relative)}, true);
        batch::RunSearchJob(host);
        // Unlike addAll(), the folders go on to the add. This is what lets the add tell a folder
        // added alone from the same folder found inside a larger one; OneFolderAddedAlone expects
        // different values for the two.
        host.Job.ProgressAdd(host.Job.JobPaths, host.Job.JobCount, host.Job.JobFolders);
        batch::RunAddJob(host, files, batch::programDatabase(), window);
    }

    // Returns the entry whose srcFile is exactly m_dir/m_scenario/relative, or null. Only the
    // first FileCount entries are searched, and the comparison keeps letter case, so a path must
    // match the written one byte for byte.
    const clsMP3File *listed(const QString &relative) const
    {
        for (qint32 i = 0; i < FileCount; ++i) {
            // A null entry is skipped.
            const clsMP3File *f = FileList[size_t(i)].get();
            if (f && f->srcFile == m_dir.file(m_scenario + relative))
                return f;
        }
        return nullptr;
    }

    // Reads the entry e.path names and compares its four shown values and four doubt numbers with
    // e in one check. A failure therefore prints both rows whole, for example "got  Marigold
    // Static | Long Harbour |  | 01 | 0,0,16,0" under the wanted row. cs applies to all five
    // fields. Most tests pass Qt::CaseInsensitive, which accepts a source's own letter case, such
    // as a database writing "the Quiet Foxes".
    void expectValues(const Expected &e, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        const QString path = QString::fromUtf8(e.path);
        const clsMP3File *f = listed(path);
        // An entry that was never listed stops the check here, with its path, before the lines
        // below would use it.
        ASSERT_NE(f, nullptr) << e.path;
        // The values as the grid shows them, read through FormattedResult.
        const auto value = [f](int item) { return f->GetTagItem(TagSource::FormattedResult, item); };
        QStringList doubt;
        // Items 0 to 3 in the order artist, album, title, track, which is the order of the doubt
        // text. "0,0,16,0" thus marks an empty title, and "0,0,0,16" an empty track.
        for (int item = 0; item < 4; ++item)
            doubt << QString::number(f->GetWhyUnknown(item));
        // Same order as want below: artist, album, title, track, then the doubt text.
        const QStringList got{value(TagItem::Artist), value(TagItem::Album), value(TagItem::Title),
                              value(TagItem::Track), doubt.join(u',')};
        const QStringList want{QString::fromUtf8(e.artist), QString::fromUtf8(e.album),
                               QString::fromUtf8(e.title), QString::fromUtf8(e.track),
                               QString::fromUtf8(e.doubt)};
        // One mismatch fails the row, but the whole row is still printed so the other fields can
        // be seen.
        bool same = true;
        for (qsizetype k = 0; k < want.size(); ++k)
            same = same && got[k].compare(want[k], cs) == 0;
        EXPECT_TRUE(same) << e.path << "\n  got  " << got.join(" | ").toStdString() << "\n  want "
                          << want.join(" | ").toStdString();
    }

    // The music files of the test. addAll() searches below it (and m_scenario), so only files
    // written there are added.
    testsupport::TempDir m_dir;
    QString m_scenario; // the folder below m_dir that the files go to, "" or ending in '/'
    // A temporary folder of its own for the compiled database, apart from the music files.
    testsupport::TempDir m_dbDir;
    // The case rule that SetDefaultOptions() gave, kept for fixtures that need it back.
    CaseRuleRecord m_defaultCaseRule;
    // The list the add job fills. It is passed to every RunAddJob and RunAutoRetagJob of the
    // fixture, so later jobs see earlier entries.
    batch::ProgramFileList files;
    // The window the add job writes grid rows to. The re-tag test selects rows in it before
    // running its lookup.
    Window window;
    // Scripted answers for any dialog a job shows; they are installed by the member below.
    testsupport::ScriptedDialogs dialogs;
    // Declared after dialogs, so it is built after the object it refers to and destroyed before
    // it. While the fixture lives, the jobs' dialogs go to dialogs.
    dialogs::ScopedDialogs scoped{dialogs};
};

// The add job over names with the built-in database loaded from *Source (the parameter true)
// or switched off (false): what the names give must hold either way.
template <auto Source>
class AddJobWithDatabase : public AddJobValues, public ::testing::WithParamInterface<bool>
{
protected:
    // Runs the common SetUp first, then lets the test's parameter decide the database: true loads
    // *Source, false turns the database phase off. Each TEST_P of a derived fixture thus runs once
    // against the source and once with names alone. Source is the address of a const char * or a
    // QByteArray, and *Source converts to loadDatabase's parameter either way.
    void SetUp() override
    {
        AddJobValues::SetUp();
        if (GetParam())
            loadDatabase(*Source);
        else
            UseInternalDB = false;
    }
};

// kDatabase with untagged files, five tagged ones aside, named so that the names alone leave a
// choice the database must settle. The choices are which of two equal titles a file is, where a
// hyphenated title ends, and which of several albums with near names a folder is.
TEST_F(AddJobValues, BuiltInDatabaseGivesEachFileItsOwnValues)
{
    loadDatabase();
    const FileSpec specs[] = {
        // A title the album holds twice: the file's own number tells which.
        {"Other Band/Other Record/01 Other Band - Intro.mp3"},
        {"Other Band/Other Record/02 Other Band - Song.mp3"},
        {"Other Band/Other Record/03 Other Band - Intro.mp3"},
        {"Other Band/Other Record/04 Other Band - Finale.mp3"},
        {"Other Band/Other Record/winter.mp3", {"Other Band", "Other Record", "Winter", "7"}},
        {"Other Band/Other Record/intro.mp3", {"Other Band", "Other Record", "Intro", ""}},
        {"Pink Floyd/The Wall/01 - In the Flesh?.mp3"},
        {"Pink Floyd/The Wall/02 - The Thin Ice.mp3"},
        {"Pink Floyd/The Wall/04 - Mother.mp3"},
        {"Pink Floyd/The Wall/05 - In the Flesh.mp3"},
        // Hyphens inside titles.
        {"ABBA/Voulez-Vous/01 - As Good as New.mp3"},
        {"ABBA/Voulez-Vous/02 - Voulez-Vous.mp3"},
        {"ABBA/Voulez-Vous/03 - I Have a Dream.mp3"},
        {"Bruce Springsteen - Born to Run (1975)/01. Thunder Road.mp3"},
        {"Bruce Springsteen - Born to Run (1975)/02. Tenth Avenue Freeze-Out.mp3"},
        {"Bruce Springsteen - Born to Run (1975)/03. Night.mp3"},
        {"Kraftwerk/Trans-Europe Express/01 - Europe Endless.mp3"},
        {"Kraftwerk/Trans-Europe Express/03 - Trans-Europe Express.mp3"},
        // Albums of similar names, the files without titles; a single beside its album.
        {"Led Zeppelin/Led Zeppelin II/01.mp3"},
        {"Led Zeppelin/Led Zeppelin II/02.mp3"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3"},
        {"Led Zeppelin/Led Zeppelin III/03.mp3"},
        {"Led Zeppelin/Led Zeppelin IV/02.mp3"},
        {"Led Zeppelin/Black Dog/01 - Black Dog.mp3"},
        {"Led Zeppelin/Black Dog/02 - Misty Mountain Hop.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    // m_scenario is empty, so the search starts at m_dir and every folder written above goes into
    // one add.
    addAll();

    // Worked through: "03 Other Band - Intro.mp3" has its own number 3, and place 3 of the release
    // is "Intro", so it keeps "Intro" and "03". "intro.mp3" has a tag with a title and no track,
    // and "Intro" is both place 1 and place 3, so the track stays empty with 16. "winter.mp3"'s
    // tag track 7 is one of the two "Winter" places (5 and 7), so it shows "07".
    const Expected expected[] = {
        {"Other Band/Other Record/01 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "01", "0,0,0,0"},
        {"Other Band/Other Record/02 Other Band - Song.mp3", "Other Band", "Other Record", "Song", "02", "0,0,0,0"},
        {"Other Band/Other Record/03 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "03", "0,0,0,0"},
        {"Other Band/Other Record/04 Other Band - Finale.mp3", "Other Band", "Other Record", "Finale", "04", "0,0,0,0"},
        {"Other Band/Other Record/winter.mp3", "Other Band", "Other Record", "Winter", "07", "0,0,0,0"},
        // Which of the two it is nothing tells: the track stays empty, and says so.
        {"Other Band/Other Record/intro.mp3", "Other Band", "Other Record", "Intro", "", "0,0,0,16"},
        {"Pink Floyd/The Wall/01 - In the Flesh?.mp3", "Pink Floyd", "The Wall", "In the Flesh?", "01", "0,0,0,0"},
        {"Pink Floyd/The Wall/05 - In the Flesh.mp3", "Pink Floyd", "The Wall", "In the Flesh", "05", "0,0,0,0"},
        {"ABBA/Voulez-Vous/02 - Voulez-Vous.mp3", "ABBA", "Voulez-Vous", "Voulez-Vous", "02", "0,0,0,0"},
        {"Bruce Springsteen - Born to Run (1975)/02. Tenth Avenue Freeze-Out.mp3", "Bruce Springsteen",
         "Born to Run", "Tenth Avenue Freeze-Out", "02", "0,0,0,0"},
        {"Kraftwerk/Trans-Europe Express/01 - Europe Endless.mp3", "Kraftwerk", "Trans-Europe Express",
         "Europe Endless", "01", "0,0,0,0"},
        {"Kraftwerk/Trans-Europe Express/03 - Trans-Europe Express.mp3", "Kraftwerk", "Trans-Europe Express",
         "Trans-Europe Express", "03", "0,0,0,0"},
        // The database takes "Led Zeppelin II" for a spelling of an artist too (bit 1).
        {"Led Zeppelin/Led Zeppelin II/01.mp3", "Led Zeppelin", "Led Zeppelin II", "Whole Lotta Love", "01", "1,0,0,0"},
        {"Led Zeppelin/Led Zeppelin II/02.mp3", "Led Zeppelin", "Led Zeppelin II", "What Is and What Should Never Be",
         "02", "1,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3", "Led Zeppelin", "Led Zeppelin III", "Immigrant Song", "01", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/03.mp3", "Led Zeppelin", "Led Zeppelin III", "Celebration Day", "03", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin IV/02.mp3", "Led Zeppelin", "Led Zeppelin IV", "Rock and Roll", "02", "1,0,0,0"},
        {"Led Zeppelin/Black Dog/01 - Black Dog.mp3", "Led Zeppelin", "Black Dog", "Black Dog", "01", "0,0,0,0"},
        {"Led Zeppelin/Black Dog/02 - Misty Mountain Hop.mp3", "Led Zeppelin", "Black Dog", "Misty Mountain Hop", "02",
         "0,0,0,0"},
    };
    // Case-sensitive: every value must match the database's spelling letter for letter.
    for (const Expected &e : expected)
        expectValues(e);
}

// The database keeps one track list per release, its discs one after another: a file of a
// second disc takes no track there by its number, and by its title it keeps its own number,
// which is not its place in the list.  A title equal to the file's (case and blanks aside)
// comes before one that is merely alike ("In the Rain?"); a title without letters or digits
// ("?", "...") names only itself, never a file without a title.
TEST_F(AddJobValues, DiscsAndTitlesWithoutLettersInTheBuiltInDatabase)
{
    // kDatabase again, for its "Long Harbour" and "Blue Hours" releases and one release of another
    // artist.
    loadDatabase();
    // Disc folders "CD1", "CD2" and "Disc 2"; a tag with disc "2/2" and no title; a tag title with
    // two blanks; and four numbered files without titles in a folder whose release holds "?" and
    // "...".
    const FileSpec specs[] = {
        {"Marigold Static/Long Harbour/CD1/01.mp3"},
        {"Marigold Static/Long Harbour/CD1/02 - In the Rain?.mp3"},
        {"Marigold Static/Long Harbour/CD2/01.mp3"},
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3"},
        {"Marigold Static/Long Harbour/Disc 2/02 - in the rain.mp3"},
        {"Marigold Static/Long Harbour/03.mp3", {"Marigold Static", "Long Harbour", "", "3", "2/2"}},
        {"Marigold Static/Long Harbour/rain.mp3", {"Marigold Static", "Long Harbour", "in the  rain", ""}},
        {"Pink Floyd/The Wall/CD2/02 - in the flesh.mp3"},
        {"Nils and the Nightjars/Blue Hours/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/04.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();

    // Worked through: "CD2/01.mp3" is on disc 2, and the release's single list makes place 1 a
    // first-disc track, so its title stays empty with 16. "rain.mp3"'s tag "in the  rain" equals
    // place 5, "In the Rain", once case and blanks are set aside, and an equal title comes before
    // the merely alike "In the Rain?" at place 2, so it takes "05". "Disc 2/02 - in the rain.mp3"
    // takes the same title but keeps its own 02.
    const Expected expected[] = {
        {"Marigold Static/Long Harbour/CD1/01.mp3", "Marigold Static", "Long Harbour", "Glass Harbour", "01",
         "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD1/02 - In the Rain?.mp3", "Marigold Static", "Long Harbour", "In the Rain?",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD2/01.mp3", "Marigold Static", "Long Harbour", "", "01", "0,0,16,0"},
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3", "Marigold Static", "Long Harbour", "In the Rain",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/Disc 2/02 - in the rain.mp3", "Marigold Static", "Long Harbour",
         "In the Rain", "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/03.mp3", "Marigold Static", "Long Harbour", "", "03", "0,0,16,0"},
        {"Marigold Static/Long Harbour/rain.mp3", "Marigold Static", "Long Harbour", "In the Rain", "05",
         "0,0,0,0"},
        {"Pink Floyd/The Wall/CD2/02 - in the flesh.mp3", "Pink Floyd", "The Wall", "In the Flesh", "02", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/01.mp3", "Nils and the Nightjars", "Blue Hours", "Morning Light", "01",
         "0,0,0,0"},
        // The value check finds "?" a doubtful title (8) wherever it comes from.
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "?", "02", "0,0,8,0"},
        {"Nils and the Nightjars/Blue Hours/03.mp3", "Nils and the Nightjars", "Blue Hours", "Last Ferry", "03",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/04.mp3", "Nils and the Nightjars", "Blue Hours", "...", "04", "0,0,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e);
}

// The names alone, the database knowing none of them: a shared first letter or word stays in
// the titles, and a hyphen stays inside its artist's or title's name.
TEST_F(AddJobValues, NamesKeepTheirLettersAndWords)
{
    // kDatabase knows none of these artists, so the names alone decide even with the database
    // phase on.
    loadDatabase();
    // Thirteen titles, six of which begin with "S". A first letter that most names share must stay
    // in each title and must not be cut off as shared text.
    const char *cafe[] = {"Shadow Electric", "Salt Lines", "Sun Wire", "Stone Rooms", "Silver Arc", "Some Hour",
                          "Blue Hollow", "Glass Door", "Open Field", "Paper Kite", "River Mouth", "Tin Roof",
                          "Under Lights"};
    // n from 0 to 12 gives "01" to "13": arg(n + 1, 2, 10, '0') pads to two digits. The folder
    // holds "Blue Hollow Glass" while title 7 is "Blue Hollow", so text that a title shares with
    // its folder must not be cut from it either.
    for (int n = 0; n < 13; ++n)
        write({qPrintable(QStringLiteral("Café Tacvba - Blue Hollow Glass/%1 Café Tacvba - %2.mp3")
                              .arg(n + 1, 2, 10, QChar(u'0'))
                              .arg(QString::fromUtf8(cafe[n])))});
    // Six titles that all begin with "Love": a word every name shares after the dash, which must
    // stay in the titles.
    const char *love[] = {"Love Song", "Love Me Now", "Love Is Blue", "Love Letters", "Love Street", "Love Train"};
    // "NN - Nightjars - Title": the artist sits between two dashes, and the titles share their
    // first word.
    for (int n = 0; n < 6; ++n)
        write({qPrintable(QStringLiteral("Nightjars/Night Songs/%1 - Nightjars - %2.mp3")
                              .arg(n + 1, 2, 10, QChar(u'0'))
                              .arg(QString::fromUtf8(love[n])))});
    // Hyphenated names: an artist below its own folder, and the same artist inside a mix name "NN
    // - Artist - Title", each beside hyphenated titles.
    const FileSpec specs[] = {
        {"Hoven-Drone/Quiet Tide/01 - Salt Water.mp3"},
        {"Hoven-Drone/Quiet Tide/02 - Low-Lying Fog.mp3"},
        {"Mixed Tape/Side A/01 - Hoven-Drone - Salt Water.mp3"},
        {"Mixed Tape/Side A/02 - Nils Berg - Freeze-Out.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();

    // For the hyphenated artist's own folder, artist and album come from the folders by place,
    // "4,4,0,0". In "Mixed Tape/Side A" the name itself gives the artist, so only the album is by
    // place, "0,4,0,0".
    const Expected expected[] = {
        {"Café Tacvba - Blue Hollow Glass/01 Café Tacvba - Shadow Electric.mp3", "Café Tacvba", "Blue Hollow Glass",
         "Shadow Electric", "01", "0,0,0,0"},
        {"Café Tacvba - Blue Hollow Glass/06 Café Tacvba - Some Hour.mp3", "Café Tacvba", "Blue Hollow Glass",
         "Some Hour", "06", "0,0,0,0"},
        {"Café Tacvba - Blue Hollow Glass/07 Café Tacvba - Blue Hollow.mp3", "Café Tacvba", "Blue Hollow Glass",
         "Blue Hollow", "07", "0,0,0,0"},
        {"Nightjars/Night Songs/01 - Nightjars - Love Song.mp3", "Nightjars", "Night Songs", "Love Song", "01",
         "0,0,0,0"},
        {"Nightjars/Night Songs/03 - Nightjars - Love Is Blue.mp3", "Nightjars", "Night Songs", "Love Is Blue", "03",
         "0,0,0,0"},
        // Artist and album from the folders by their place alone (bit 4), as without hyphens.
        {"Hoven-Drone/Quiet Tide/01 - Salt Water.mp3", "Hoven-Drone", "Quiet Tide", "Salt Water", "01", "4,4,0,0"},
        {"Hoven-Drone/Quiet Tide/02 - Low-Lying Fog.mp3", "Hoven-Drone", "Quiet Tide", "Low-Lying Fog", "02",
         "4,4,0,0"},
        {"Mixed Tape/Side A/01 - Hoven-Drone - Salt Water.mp3", "Hoven-Drone", "Side A", "Salt Water", "01",
         "0,4,0,0"},
        {"Mixed Tape/Side A/02 - Nils Berg - Freeze-Out.mp3", "Nils Berg", "Side A", "Freeze-Out", "02", "0,4,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e);
}

// Text that most names of a folder share is set apart at whole words: after its last dash,
// or where it holds none at its last blank; never with the dot of "01. " or the first word
// of titles after a dash.  Set apart at a blank, only the names' shape says it is the
// artist: unless the folder above or the database names it, the artist carries bit 4.  The
// one text after a track number is the title, however many names hold it.  Each case with
// the built-in database and without.
class AddJobSharedText : public AddJobValues, public ::testing::WithParamInterface<bool>
{
protected:
    // Writes every folder of the shared-text cases, untagged and with m_scenario empty, so one
    // addAll() adds them all in the same job.
    void writeFolders()
    {
        // Seven titles written twice as "<artist> <title>.mp3": below "Music/Dark Side", where no
        // folder names the artist, and at the end below a folder that carries the artist's name.
        const char *floyd[] = {"Speak to Me", "Breathe", "Time", "Money", "Us and Them", "Brain Damage", "Eclipse"};
        for (const char *t : floyd)
            write({qPrintable(QStringLiteral("Music/Dark Side/Pink Floyd %1.mp3").arg(QString::fromUtf8(t)))});
        // The same six words after "Summer Party Mix", once after a blank and once after a dash,
        // in two folders. Without the dash the shared text is cut at its last blank, with the dash
        // at the dash.
        const char *nato[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
        for (const char *t : nato) {
            write({qPrintable(QStringLiteral("Music/Summer/Summer Party Mix %1.mp3").arg(QString::fromUtf8(t)))});
            write({qPrintable(QStringLiteral("Music/Summer Dash/Summer Party Mix - %1.mp3").arg(QString::fromUtf8(t)))});
        }
        // Six titles for "NN. Hollow Pines - Title", where the dot of "01. " must not join the
        // shared text, and six for the "Re" folder, whose titles all begin with "The" after the
        // dash; that first word must stay in the titles.
        const char *pines[] = {"Lanterns", "Harbor", "Engines", "Ember", "Tide", "Paper"};
        const char *cafe[] = {"Shadow", "Stars", "Sea", "Sun", "Night", "Wire"};
        for (int n = 0; n < 6; ++n) {
            write({qPrintable(QStringLiteral("Hollow Pines/Quiet Engines/%1. Hollow Pines - %2.mp3")
                                  .arg(n + 1, 2, 10, QChar(u'0'))
                                  .arg(QString::fromUtf8(pines[n])))});
            write({qPrintable(QStringLiteral("Café Tacvba/Re/%1 Café Tacvba - The %2.mp3")
                                  .arg(n + 1, 2, 10, QChar(u'0'))
                                  .arg(QString::fromUtf8(cafe[n])))});
        }
        // Seven "NN Artist - Title" names whose artist holds dots and whose titles share no word.
        // The dash sets the artist apart, and only the album comes by place.
        const char *rem[] = {"Drive", "Try Not to Breathe", "Sidewinder", "Everybody Hurts", "New Orleans",
                             "Sweetness", "Nightswimming"};
        for (int n = 0; n < 7; ++n)
            write({qPrintable(QStringLiteral("Music/Monster/%1 R.E.M. - %2.mp3")
                                  .arg(n + 1, 2, 10, QChar(u'0'))
                                  .arg(QString::fromUtf8(rem[n])))});
        // Titles sharing a first word without a dash: the folder names the artist, or the
        // shared word is an article.
        const char *love[] = {"Song", "Me Now", "Is Blue", "Letters", "Street", "Train"};
        // Each of the six goes into two folders: after "Nightjars Love" below the artist's own
        // folder, and after "Hollow Pines The" below "Music/Pines", where the shared word after
        // the artist is an article.
        for (const char *t : love) {
            write({qPrintable(QStringLiteral("Nightjars/Night Songs/Nightjars Love %1.mp3").arg(QString::fromUtf8(t)))});
            write({qPrintable(QStringLiteral("Music/Pines/Hollow Pines The %1.mp3").arg(QString::fromUtf8(t)))});
        }
        // Every name holds the same one text after its number: the folder's artist, as today.
        for (int n = 0; n < 6; ++n)
            write({qPrintable(QStringLiteral("Music/Tape/%1 - Hollow Pines.mp3").arg(n + 1, 2, 10, QChar(u'0')))});
        // Ten titles, six of them "Variation" and two each of "Theme" and "Interlude". A title
        // that repeats in a folder is still each file's title, not shared text.
        const char *variations[] = {"Theme", "Variation", "Variation", "Interlude", "Variation",
                                    "Variation", "Interlude", "Variation", "Variation", "Theme"};
        for (int n = 0; n < 10; ++n)
            write({qPrintable(QStringLiteral("Marta Quell/Variations/%1 - %2.mp3")
                                  .arg(n + 1, 2, 10, QChar(u'0'))
                                  .arg(QString::fromUtf8(variations[n])))});
        // The score of a film: the names share the film's name, which no folder above names.
        const char *ferry[] = {"Main Title", "The Crossing", "Harbour Lights", "Fog Bank", "Last Boat", "End Credits"};
        // Each title goes into two folders, "Film/Night Ferry Score" and "Night Ferry/Score". The
        // shared "Night Ferry" is the artist either way, and sure only where the folder above
        // names it.
        for (int n = 0; n < 6; ++n) {
            write({qPrintable(QStringLiteral("Film/Night Ferry Score/%1 Night Ferry %2.mp3")
                                  .arg(n + 1, 2, 10, QChar(u'0'))
                                  .arg(QString::fromUtf8(ferry[n])))});
            write({qPrintable(QStringLiteral("Night Ferry/Score/%1 Night Ferry %2.mp3")
                                  .arg(n + 1, 2, 10, QChar(u'0'))
                                  .arg(QString::fromUtf8(ferry[n])))});
        }
        // Written last: the same seven names below a folder named after their artist. Both runs
        // check them, against the "Music" copies in the database run and on their own without it.
        for (const char *t : floyd)
            write({qPrintable(QStringLiteral("Pink Floyd/Dark Side/Pink Floyd %1.mp3").arg(QString::fromUtf8(t)))});
    }
};

// Runs twice by parameter: with kDatabase, which knows the first folder's release, and with the
// database phase off. The database knows no other folder here, so one list of rows serves both
// runs.
TEST_P(AddJobSharedText, SetApartAtWholeWords)
{
    const bool withDatabase = GetParam();
    if (withDatabase)
        loadDatabase();
    else
        UseInternalDB = false;
    writeFolders();
    addAll();

    // Without the database the name alone tells no track or album; the marks say so.
    const Expected floyd[] = {
        {"Music/Dark Side/Pink Floyd Speak to Me.mp3", "Pink Floyd", "The Dark Side of the Moon", "Speak to Me", "01",
         "0,0,0,0"},
        {"Music/Dark Side/Pink Floyd Money.mp3", "Pink Floyd", "The Dark Side of the Moon", "Money", "06", "0,0,0,0"},
        {"Music/Dark Side/Pink Floyd Us and Them.mp3", "Pink Floyd", "The Dark Side of the Moon", "Us and Them", "07",
         "0,0,0,0"},
    };
    // Below "Music" nothing but the names' shape says "Pink Floyd" is the artist; below
    // "Pink Floyd" the folder does.
    const Expected floydAlone[] = {
        {"Music/Dark Side/Pink Floyd Speak to Me.mp3", "Pink Floyd", "Dark Side", "Speak to Me", "", "4,4,0,16"},
        {"Music/Dark Side/Pink Floyd Money.mp3", "Pink Floyd", "Dark Side", "Money", "", "4,4,0,16"},
        {"Music/Dark Side/Pink Floyd Us and Them.mp3", "Pink Floyd", "Dark Side", "Us and Them", "", "4,4,0,16"},
        {"Pink Floyd/Dark Side/Pink Floyd Money.mp3", "Pink Floyd", "Dark Side", "Money", "", "0,0,0,16"},
        {"Pink Floyd/Dark Side/Pink Floyd Eclipse.mp3", "Pink Floyd", "Dark Side", "Eclipse", "", "0,0,0,16"},
    };
    // With the database both copies of the seven names take the release's album and places;
    // "Money" is sixth in the release, hence "06", whatever folder it lies in.
    if (withDatabase) {
        for (const Expected &e : floyd) {
            expectValues(e);
            // The path without its first six bytes ("Music/") gets "Pink Floyd/" in front, so
            // "Music/Dark Side/X.mp3" becomes the copy below the artist's folder. inFloyd owns
            // those bytes while the check reads them.
            const QByteArray inFloyd = QByteArray("Pink Floyd/") + (e.path + qstrlen("Music/"));
            expectValues({inFloyd.constData(), e.artist, e.album, e.title, e.track, e.doubt});
        }
    } else {
        // Without the database the names give no track (16 each). The copy below "Music" also
        // carries 4 on artist and album, which the copy below the artist's folder does not.
        for (const Expected &e : floydAlone)
            expectValues(e);
    }

    // Worked through "Music/Tape": every name is "NN - Hollow Pines", a single text after the
    // number. It is expected as the artist, so the title stays empty with 16 and the album comes
    // by place. "Music/Summer" cuts "Summer Party Mix" at its last blank and marks the artist 4;
    // "Summer Dash" cuts at the dash and leaves the artist sure.
    const Expected expected[] = {
        {"Music/Summer/Summer Party Mix Alpha.mp3", "Summer Party Mix", "Summer", "Alpha", "", "4,4,0,16"},
        {"Music/Summer/Summer Party Mix Foxtrot.mp3", "Summer Party Mix", "Summer", "Foxtrot", "", "4,4,0,16"},
        {"Music/Summer Dash/Summer Party Mix - Alpha.mp3", "Summer Party Mix", "Summer Dash", "Alpha", "", "0,4,0,16"},
        {"Music/Summer Dash/Summer Party Mix - Echo.mp3", "Summer Party Mix", "Summer Dash", "Echo", "", "0,4,0,16"},
        {"Hollow Pines/Quiet Engines/01. Hollow Pines - Lanterns.mp3", "Hollow Pines", "Quiet Engines", "Lanterns",
         "01", "0,0,0,0"},
        {"Hollow Pines/Quiet Engines/06. Hollow Pines - Paper.mp3", "Hollow Pines", "Quiet Engines", "Paper", "06",
         "0,0,0,0"},
        {"Café Tacvba/Re/01 Café Tacvba - The Shadow.mp3", "Café Tacvba", "Re", "The Shadow", "01",
         "0,0,0,0"},
        {"Café Tacvba/Re/05 Café Tacvba - The Night.mp3", "Café Tacvba", "Re", "The Night", "05",
         "0,0,0,0"},
        {"Music/Monster/01 R.E.M. - Drive.mp3", "R.E.M.", "Monster", "Drive", "01", "0,4,0,0"},
        {"Music/Monster/02 R.E.M. - Try Not to Breathe.mp3", "R.E.M.", "Monster", "Try Not to Breathe", "02",
         "0,4,0,0"},
        {"Music/Monster/07 R.E.M. - Nightswimming.mp3", "R.E.M.", "Monster", "Nightswimming", "07", "0,4,0,0"},
        {"Nightjars/Night Songs/Nightjars Love Song.mp3", "Nightjars", "Night Songs", "Love Song", "", "0,0,0,16"},
        {"Nightjars/Night Songs/Nightjars Love Is Blue.mp3", "Nightjars", "Night Songs", "Love Is Blue", "",
         "0,0,0,16"},
        {"Music/Pines/Hollow Pines The Song.mp3", "Hollow Pines", "Pines", "The Song", "", "4,4,0,16"},
        {"Music/Pines/Hollow Pines The Train.mp3", "Hollow Pines", "Pines", "The Train", "", "4,4,0,16"},
        {"Film/Night Ferry Score/01 Night Ferry Main Title.mp3", "Night Ferry", "Night Ferry Score", "Main Title",
         "01", "4,4,0,0"},
        {"Film/Night Ferry Score/02 Night Ferry The Crossing.mp3", "Night Ferry", "Night Ferry Score",
         "The Crossing", "02", "4,4,0,0"},
        {"Film/Night Ferry Score/06 Night Ferry End Credits.mp3", "Night Ferry", "Night Ferry Score", "End Credits",
         "06", "4,4,0,0"},
        {"Night Ferry/Score/01 Night Ferry Main Title.mp3", "Night Ferry", "Score", "Main Title", "01", "0,0,0,0"},
        {"Night Ferry/Score/02 Night Ferry The Crossing.mp3", "Night Ferry", "Score", "The Crossing", "02",
         "0,0,0,0"},
        {"Music/Tape/01 - Hollow Pines.mp3", "Hollow Pines", "Tape", "", "01", "0,4,16,0"},
        {"Music/Tape/06 - Hollow Pines.mp3", "Hollow Pines", "Tape", "", "06", "0,4,16,0"},
        // Artist and album from the folders by their place alone (bit 4).
        {"Marta Quell/Variations/01 - Theme.mp3", "Marta Quell", "Variations", "Theme", "01", "4,4,0,0"},
        {"Marta Quell/Variations/02 - Variation.mp3", "Marta Quell", "Variations", "Variation", "02", "4,4,0,0"},
        {"Marta Quell/Variations/04 - Interlude.mp3", "Marta Quell", "Variations", "Interlude", "04", "4,4,0,0"},
        {"Marta Quell/Variations/09 - Variation.mp3", "Marta Quell", "Variations", "Variation", "09", "4,4,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e);
}

// Each test of the fixture runs with true and with false. The lambda names the two runs
// "WithDatabase" and "WithoutDatabase", since a gtest run name must hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Database, AddJobSharedText, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });
// An album folder "Artist-Album" whose words only hyphens join is cut after the artist its
// names share before their hyphens, or the database knows, or a file's own name gives; never
// at a later hyphen, which is the album's.  Each case with the built-in database and without.
class AddJobArtistAlbumFolders : public AddJobValues, public ::testing::WithParamInterface<bool>
{
};

// "Artist-Album" folders with hyphens only, below "Music" so that no folder above names an artist,
// and names that repeat the artist before a hyphen. kDatabase knows two of the five artists.
TEST_P(AddJobArtistAlbumFolders, CutAfterTheArtistOnly)
{
    const bool withDatabase = GetParam();
    if (withDatabase)
        loadDatabase();
    else
        UseInternalDB = false;
    const char *stones[] = {"Jumpin' Jack Flash", "Carol", "Stray Cat Blues", "Love in Vain"};
    const char *songs[] = {"Song One", "Words Apart", "Dig Me Out", "Little Babies"};
    // Four files in each of two album folders. nn pads n + 1 to two digits, so n = 0 gives "01".
    for (int n = 0; n < 4; ++n) {
        const QString nn = QStringLiteral("%1").arg(n + 1, 2, 10, QChar(u'0'));
        // Album and titles both hold hyphens of their own ("Ya-Ya's", "Jumpin'"). Only the hyphen
        // right after the artist may cut.
        write({qPrintable(QStringLiteral("Music/The Rolling Stones-Get Yer Ya-Ya's Out!/%1 - The Rolling Stones-%2.mp3")
                              .arg(nn, QString::fromUtf8(stones[n])))});
        // An artist with a hyphen inside its name. The names share both "Sleater" and
        // "Sleater-Kinney" before a hyphen, and the longer must win.
        write({qPrintable(QStringLiteral("Music/Sleater-Kinney-Dig Me Out/%1 - Sleater-Kinney-%2.mp3")
                              .arg(nn, QString::fromUtf8(songs[n])))});
    }
    // Alone in its folder, but its own name gives " - Nils Berg - ", which tells where the
    // folder's artist ends and leaves "Ya-Ya Nights" whole.
    write({"Music/Nils Berg-Ya-Ya Nights/01 - Nils Berg - Song One.mp3"});
    // Only the database can confirm this cut, since kDatabase knows the artist.
    write({"Music/Radiohead-OK Computer/01 - Airbag.mp3"});
    // Nothing can confirm this cut: it is made at the first hyphen, with 4 on artist and album in
    // both runs.
    write({"Music/Copperline-Night Trains/01 - Song One.mp3"});
    addAll();

    // The doubt for the folder only the database can confirm: sure with it, 4 on artist and album
    // without.
    const char *const marked = withDatabase ? "0,0,0,0" : "4,4,0,0";
    // The text the names share before their hyphens confirms nothing: artist and title are
    // doubtful unless the database knows the artist.
    const char *const shared = withDatabase ? "0,0,0,0" : "4,0,4,0";
    const Expected expected[] = {
        {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/01 - The Rolling Stones-Jumpin' Jack Flash.mp3",
         "The Rolling Stones", "Get Yer Ya-Ya's Out!", "Jumpin' Jack Flash", "01", shared},
        {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/02 - The Rolling Stones-Carol.mp3", "The Rolling Stones",
         "Get Yer Ya-Ya's Out!", "Carol", "02", shared},
        {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/03 - The Rolling Stones-Stray Cat Blues.mp3",
         "The Rolling Stones", "Get Yer Ya-Ya's Out!", "Stray Cat Blues", "03", shared},
        {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/04 - The Rolling Stones-Love in Vain.mp3",
         "The Rolling Stones", "Get Yer Ya-Ya's Out!", "Love in Vain", "04", shared},
        // The names share "Sleater" and "Sleater-Kinney" before a hyphen: the longer is the artist.
        {"Music/Sleater-Kinney-Dig Me Out/01 - Sleater-Kinney-Song One.mp3", "Sleater-Kinney", "Dig Me Out",
         "Song One", "01", "4,0,4,0"},
        {"Music/Sleater-Kinney-Dig Me Out/03 - Sleater-Kinney-Dig Me Out.mp3", "Sleater-Kinney", "Dig Me Out",
         "Dig Me Out", "03", "4,0,4,0"},
        // The file's own artist piece tells where the folder's artist ends.
        {"Music/Nils Berg-Ya-Ya Nights/01 - Nils Berg - Song One.mp3", "Nils Berg", "Ya-Ya Nights", "Song One", "01",
         "0,0,0,0"},
        // Only the database tells; nothing tells.
        {"Music/Radiohead-OK Computer/01 - Airbag.mp3", "Radiohead", "OK Computer", "Airbag", "01", marked},
        {"Music/Copperline-Night Trains/01 - Song One.mp3", "Copperline", "Night Trains", "Song One", "01",
         "4,4,0,0"},
    };
    // Letter case aside, as the hyphen tables compare.
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobArtistAlbumFolders, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// Hyphens inside words of file and folder names, disc and track written "1-01", and a
// download's site and bit rate at the end of a name; the same files with the built-in
// database and without it.
const FileSpec kHyphenAndJunkFiles[] = {
    // "NN - Artist-Title": the artist a database, a tag or the folder's names tell.
    {"Loose Tracks/05 - Metallica-One.mp3"},
    {"Loose Tracks/02 - Queen-Bohemian Rhapsody.mp3"},
    {"Loose Tracks/03 - Hoven-Drone-Salt Water.mp3", {"Hoven-Drone", "", "", ""}},
    {"Music/05 - Metallica-One.mp3"},
    {"Music/01 - Queen-Bohemian Rhapsody.mp3"},
    {"Music/02 - Blur-Song 2.mp3"},
    {"Music/07 - Jay-Z-Izzo.mp3"},
    // A hyphen that nothing above tells from a title's stays in the word.
    {"ABBA/Voulez-Vous/13 - Voulez-Vous.mp3"},
    {"Nirvana/Heart-Shaped Box/01 - Heart-Shaped Box.mp3"},
    {"Nirvana/Heart-Shaped Box/02 - Heart-Shaped Box (Live).mp3"},
    {"Nirvana/Heart-Shaped Box/03 - Heart-Shaped Box (Demo).mp3"},
    {"Bruce Springsteen - Born to Run (1975)/02. Tenth Avenue Freeze-Out.mp3"},
    // Album folders with a hyphen inside a word.
    {"Kraftwerk/Trans-Europe Express/01.mp3"},
    {"Kraftwerk/The Man-Machine/01.mp3"},
    {"Copperline/Trans-Atlantic Nights/01 - Copperline - Song One.mp3"},
    {"Copperline/Trans-Atlantic Nights/02 - Song Two.mp3", {"Copperline", "", "", ""}},
    {"Copperline/Trans-Atlantic Days/01 - Song One.mp3"},
    {"Music/Radiohead-OK Computer/01 - Airbag.mp3"},
    {"Music/Copperline-Night Trains/01 - Song One.mp3"},
    // Disc and track.
    {"Double Exposure/1-01 Silver Halide.mp3"},
    {"Double Exposure/1-02 Darkroom.mp3"},
    {"Double Exposure/2-01 Fixer.mp3"},
    {"Three Stops/2-03.mp3"},
    {"Two Sides/1.01 Morning.mp3"},
    {"Two Sides/2.01 - Evening.mp3"},
    // Download junk.
    {"incoming/echo_ocean_-_01_-_glass_lost_wild_[www.example]_192kbps.mp3"},
    {"incoming/echo_ocean_-_02_-_paper_sky_(music.ru)_320_kbps.mp3"},
    {"incoming/echo_ocean_-_03_-_x_[www.x.org]_VBR.mp3"},
    {"incoming/echo_ocean_-_04_-_salt_(live).mp3"},
};

// m_scenario "Shelf/" puts every folder one level down, so "Shelf" is the folder searched. Files
// directly in "Double Exposure" or "Three Stops" take "Shelf" as their artist by place, with 4.
// Worked through "Three Stops/2-03.mp3": disc 2, track "03", no title (16), artist "Shelf" and
// album "Three Stops" by place.
TEST_F(AddJobValues, HyphensDiscsAndDownloadJunkWithTheDatabase)
{
    m_scenario = QStringLiteral("Shelf/");
    loadDatabase();
    for (const FileSpec &s : kHyphenAndJunkFiles)
        write(s);
    addAll();
    const Expected expected[] = {
        {"Loose Tracks/05 - Metallica-One.mp3", "Metallica", "...And Justice for All", "One", "04", "0,0,0,0"},
        {"Loose Tracks/02 - Queen-Bohemian Rhapsody.mp3", "Queen", "A Night at the Opera", "Bohemian Rhapsody", "02",
         "0,0,0,0"},
        {"Loose Tracks/03 - Hoven-Drone-Salt Water.mp3", "Hoven-Drone", "Loose Tracks", "Salt Water", "03",
         "0,4,0,0"},
        {"Music/05 - Metallica-One.mp3", "Metallica", "...And Justice for All", "One", "04", "0,0,0,0"},
        {"Music/01 - Queen-Bohemian Rhapsody.mp3", "Queen", "A Night at the Opera", "Bohemian Rhapsody", "02",
         "0,0,0,0"},
        {"Music/02 - Blur-Song 2.mp3", "Blur", "Blur", "Song 2", "02", "0,0,0,0"},
        // The database knows the artist but not the title: the folder's shape alone cuts.
        {"Music/07 - Jay-Z-Izzo.mp3", "Jay-Z", "Music", "Izzo", "07", "4,4,4,0"},
        {"ABBA/Voulez-Vous/13 - Voulez-Vous.mp3", "ABBA", "Voulez-Vous", "Voulez-Vous", "02", "0,0,0,0"},
        // An album folder the database does not hold for its artist keeps its album and tracks:
        // "In Utero", which holds the title, is another album.
        {"Nirvana/Heart-Shaped Box/01 - Heart-Shaped Box.mp3", "Nirvana", "Heart-Shaped Box", "Heart-Shaped Box",
         "01", "0,0,0,0"},
        {"Nirvana/Heart-Shaped Box/03 - Heart-Shaped Box (Demo).mp3", "Nirvana", "Heart-Shaped Box",
         "Heart-Shaped Box (Demo)", "03", "0,0,0,0"},
        {"Bruce Springsteen - Born to Run (1975)/02. Tenth Avenue Freeze-Out.mp3", "Bruce Springsteen",
         "Born to Run", "Tenth Avenue Freeze-Out", "02", "0,0,0,0"},
        {"Kraftwerk/Trans-Europe Express/01.mp3", "Kraftwerk", "Trans-Europe Express", "Europe Endless", "01",
         "0,0,0,0"},
        {"Kraftwerk/The Man-Machine/01.mp3", "Kraftwerk", "The Man-Machine", "The Robots", "01", "0,0,0,0"},
        {"Copperline/Trans-Atlantic Nights/01 - Copperline - Song One.mp3", "Copperline", "Trans-Atlantic Nights",
         "Song One", "01", "0,0,0,0"},
        {"Copperline/Trans-Atlantic Nights/02 - Song Two.mp3", "Copperline", "Trans-Atlantic Nights", "Song Two",
         "02", "0,0,0,0"},
        // Nothing tells: the album folder below the folders' artist is the album, whole, and
        // artist and album are taken by their place.
        {"Copperline/Trans-Atlantic Days/01 - Song One.mp3", "Copperline", "Trans-Atlantic Days", "Song One", "01",
         "4,4,0,0"},
        {"Music/Radiohead-OK Computer/01 - Airbag.mp3", "Radiohead", "OK Computer", "Airbag", "01", "0,0,0,0"},
        {"Music/Copperline-Night Trains/01 - Song One.mp3", "Copperline", "Night Trains", "Song One", "01",
         "4,4,0,0"},
        {"Double Exposure/1-01 Silver Halide.mp3", "Shelf", "Double Exposure", "Silver Halide", "01",
         "4,4,0,0"},
        {"Double Exposure/2-01 Fixer.mp3", "Shelf", "Double Exposure", "Fixer", "01", "4,4,0,0"},
        {"Three Stops/2-03.mp3", "Shelf", "Three Stops", "", "03", "4,4,16,0"},
        {"Two Sides/1.01 Morning.mp3", "Shelf", "Two Sides", "Morning", "01", "4,4,0,0"},
        {"Two Sides/2.01 - Evening.mp3", "Shelf", "Two Sides", "Evening", "01", "4,4,0,0"},
        {"incoming/echo_ocean_-_01_-_glass_lost_wild_[www.example]_192kbps.mp3", "Echo Ocean", "incoming",
         "Glass Lost Wild", "01", "0,4,0,0"},
        {"incoming/echo_ocean_-_02_-_paper_sky_(music.ru)_320_kbps.mp3", "Echo Ocean", "incoming", "Paper Sky", "02",
         "0,4,0,0"},
        {"incoming/echo_ocean_-_03_-_x_[www.x.org]_VBR.mp3", "Echo Ocean", "incoming", "X", "03", "0,4,8,0"},
        {"incoming/echo_ocean_-_04_-_salt_(live).mp3", "Echo Ocean", "incoming", "Salt (Live)", "04", "0,4,0,0"},
    };
    // Case aside: the database and the underscores' words are compared without letter case.
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
    // "1-01" and "1.01" both give disc 1: the first number is the disc and the rest the track.
    for (const char *path : {"Double Exposure/1-01 Silver Halide.mp3", "Two Sides/1.01 Morning.mp3"})
        EXPECT_EQ(listed(QString::fromUtf8(path))->GetTagItem(TagSource::FormattedResult, TagItem::DiscNr), u"1")
            << path;
    // Disc 2 from "2-01", "2-03" and "2.01 - ". The track shows only the digits after the
    // separator, "01" or "03".
    for (const char *path : {"Double Exposure/2-01 Fixer.mp3", "Three Stops/2-03.mp3", "Two Sides/2.01 - Evening.mp3"})
        EXPECT_EQ(listed(QString::fromUtf8(path))->GetTagItem(TagSource::FormattedResult, TagItem::DiscNr), u"2")
            << path;
}

// The same files with the database phase off. A cut that only the database confirmed is no longer
// made: the first "Loose Tracks" file keeps "Artist-Title" whole as its title and takes "Shelf" as
// artist. In "Music", whose names all have the "NN - X-Y" shape, the cut is made at the last
// hyphen with 4 on artist, album and title.
TEST_F(AddJobValues, HyphensDiscsAndDownloadJunkWithoutTheDatabase)
{
    m_scenario = QStringLiteral("Shelf/");
    UseInternalDB = false;
    for (const FileSpec &s : kHyphenAndJunkFiles)
        write(s);
    addAll();
    const Expected expected[] = {
        // Alone in its folder and unknown, "Artist-Title" stays whole but for the tag's artist.
        {"Loose Tracks/05 - Metallica-One.mp3", "Shelf", "Loose Tracks", "Metallica-One", "05", "4,4,0,0"},
        {"Loose Tracks/03 - Hoven-Drone-Salt Water.mp3", "Hoven-Drone", "Loose Tracks", "Salt Water", "03",
         "0,4,0,0"},
        // A folder of "NN - X-Y" names alone: the last hyphen, doubtful.
        {"Music/05 - Metallica-One.mp3", "Metallica", "Music", "One", "05", "4,4,4,0"},
        {"Music/01 - Queen-Bohemian Rhapsody.mp3", "Queen", "Music", "Bohemian Rhapsody", "01", "4,4,4,0"},
        {"Music/07 - Jay-Z-Izzo.mp3", "Jay-Z", "Music", "Izzo", "07", "4,4,4,0"},
        // The album folder below the folders' artist is the album, whole; the file names keep
        // their words.
        {"ABBA/Voulez-Vous/13 - Voulez-Vous.mp3", "ABBA", "Voulez-Vous", "Voulez-Vous", "13", "4,4,0,0"},
        {"Nirvana/Heart-Shaped Box/02 - Heart-Shaped Box (Live).mp3", "Nirvana", "Heart-Shaped Box",
         "Heart-Shaped Box (Live)", "02", "4,4,0,0"},
        {"Bruce Springsteen - Born to Run (1975)/02. Tenth Avenue Freeze-Out.mp3", "Bruce Springsteen",
         "Born to Run", "Tenth Avenue Freeze-Out", "02", "0,0,0,0"},
        {"Kraftwerk/Trans-Europe Express/01.mp3", "Kraftwerk", "Trans-Europe Express", "", "01", "4,4,16,0"},
        {"Copperline/Trans-Atlantic Nights/01 - Copperline - Song One.mp3", "Copperline", "Trans-Atlantic Nights",
         "Song One", "01", "0,0,0,0"},
        {"Copperline/Trans-Atlantic Nights/02 - Song Two.mp3", "Copperline", "Trans-Atlantic Nights", "Song Two",
         "02", "0,0,0,0"},
        {"Copperline/Trans-Atlantic Days/01 - Song One.mp3", "Copperline", "Trans-Atlantic Days", "Song One", "01",
         "4,4,0,0"},
        {"Music/Radiohead-OK Computer/01 - Airbag.mp3", "Radiohead", "OK Computer", "Airbag", "01", "4,4,0,0"},
        {"Music/Copperline-Night Trains/01 - Song One.mp3", "Copperline", "Night Trains", "Song One", "01",
         "4,4,0,0"},
        {"Double Exposure/1-02 Darkroom.mp3", "Shelf", "Double Exposure", "Darkroom", "02", "4,4,0,0"},
        {"Three Stops/2-03.mp3", "Shelf", "Three Stops", "", "03", "4,4,16,0"},
        {"incoming/echo_ocean_-_01_-_glass_lost_wild_[www.example]_192kbps.mp3", "Echo Ocean", "incoming",
         "Glass Lost Wild", "01", "0,4,0,0"},
        {"incoming/echo_ocean_-_03_-_x_[www.x.org]_VBR.mp3", "Echo Ocean", "incoming", "X", "03", "0,4,8,0"},
    };
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// Hyphens inside words of titles, and a version named after the title.  A hyphen parts an
// artist from a title where something confirms the artist; where the folders give an artist,
// the hyphen stays in the title; where only the shape of the folder's names (or a lone name
// after an artist the database knows) supports a cut, artist and title carry the doubt mark.
const char *kHyphenTitleDatabase = R"(header: 20261213

artist: Queen
release: 1975 | album | A Night at the Opera
  Death on Two Legs
  Bohemian Rhapsody
  Love of My Life

artist: Metallica
release: 1988 | album | ...And Justice for All
  Blackened
  One

artist: Pink Floyd
release: 1971 | album | Meddle
  One of These Days
  A Pillow of Winds
  Echoes

artist: ABBA
release: 1992 | compilation | Gold: Greatest Hits
  Dancing Queen
  Knowing Me, Knowing You
  Take a Chance on Me
  Mamma Mia
  Chiquitita
  Voulez-Vous

artist: Pavement
release: 1997 | album | Brighten the Corners
  Stereo
  Shady Lane

artist: Radiohead
release: 1997 | album | OK Computer
  Airbag
  Paranoid Android

artist: Air
release: 1998 | album | Moon Safari
  La femme d'argent
  Sexy Boy
)";

// Written below "Shelf/", so the searched folder names no artist of the files inside it. Each
// group is a shape that the test expects one way with kHyphenTitleDatabase and the same or another
// way without it.
const FileSpec kHyphenTitleFiles[] = {
    // A title's first word is no artist below an artist's folder.
    {"Lantern Row/Field Songs/01 - Porch Light.mp3"},
    {"Lantern Row/Field Songs/02 - Queen-Size Bed.mp3"},
    {"Lantern Row/Field Songs/03 - Long Table.mp3"},
    {"Kettle Drum/Hyphen Days/01 - Self-Esteem.mp3"},
    {"Kettle Drum/Hyphen Days/02 - Half-Light.mp3"},
    {"Kettle Drum/Hyphen Days/03 - Cold-Hearted.mp3"},
    {"Kettle Drum/Hyphen Days/04 - Far-Off.mp3"},
    {"Kettle Drum/Hyphen Days/05 - Air-Conditioned Nightmare.mp3"},
    {"Kettle Drum/Hyphen Days/06 - Yes-Man.mp3"},
    {"Kettle Drum/Hyphen Days/07 - Well-Worn.mp3"},
    {"Kettle Drum/Hyphen Days/08 - Twenty-One.mp3"},
    {"Kettle Drum/Hyphen Days/09 - Ice-Cold.mp3"},
    {"Kettle Drum/Hyphen Days/10 - Sun-Bleached.mp3"},
    // The same shape where no folder gives an artist: cut, doubtful.
    {"Music/Hyphen Nights/01 - Self-Esteem.mp3"},
    {"Music/Hyphen Nights/02 - Half-Light.mp3"},
    {"Music/Hyphen Nights/03 - Cold-Hearted.mp3"},
    {"Music/Hyphen Nights/04 - Far-Off.mp3"},
    // Confirmed cuts stay sure.
    {"Various/Party/01 - Queen-Bohemian Rhapsody.mp3"},
    {"Various/Party/02 - Metallica-One.mp3"},
    {"Various/Party/03 - Copper Fox-Kindling.mp3"},
    {"Various/Party/04 - Lantern Row-Porch Light.mp3"},
    {"Various Artists/Summer Hits/01 - Copper Fox-Kindling.mp3"},
    {"Various Artists/Summer Hits/02 - Kettle Drum-Far Off.mp3"},
    {"Various Artists/Summer Hits/03 - Lantern Row-Porch Light.mp3"},
    {"Various Artists/Summer Hits/04 - Marigold Static-Tin Bell.mp3"},
    {"Music/05 - Metallica-One.mp3"},
    {"Copper Fox/Singles/01 - Copper Fox-Kindling.mp3", {"Copper Fox", "", "", ""}},
    {"Music/Radiohead-OK Computer/01 - Airbag.mp3"},
    // Alone in its folder, after an artist the database knows.
    {"Loose/07 - Queen-Size Bed.mp3"},
    // A version piece after the title.
    {"Pink Floyd/Meddle/01 - One of These Days - 2011 Remaster.mp3"},
    {"Pink Floyd/Meddle/02 - A Pillow of Winds.mp3"},
    {"Queen/A Night at the Opera/11 - Bohemian Rhapsody - Remastered 2011.mp3"},
    {"Queen/A Night at the Opera/12 - Love of My Life.mp3"},
    {"Copper Fox/Live at the Mill/03 - Kindling - Live.mp3"},
    {"Copper Fox/Live at the Mill/04 - Salt.mp3"},
    {"Pavement/Brighten the Corners/01 - Stereo.mp3"},
    {"Pavement/Brighten the Corners/02 - Shady Lane.mp3"},
    {"Singles/Copper Fox - Live.mp3"},
    // Titles without a track number.
    {"ABBA/ABBA Gold Greatest Hits [1992]/Dancing Queen.mp3"},
    {"ABBA/ABBA Gold Greatest Hits [1992]/Chiquitita.mp3"},
    {"ABBA/ABBA Gold Greatest Hits [1992]/Mamma Mia.mp3"},
    {"ABBA/ABBA Gold Greatest Hits [1992]/Voulez-Vous.mp3"},
    {"Lantern Row/Quiet Songs/Porch Light.mp3"},
    {"Lantern Row/Quiet Songs/Half-Light.mp3"},
    {"Queen/Greatest Hits/Queen-Bohemian Rhapsody.mp3"},
    {"Queen/Greatest Hits/Queen-Love of My Life.mp3"},
    {"Queen/Greatest Hits/Love of My Life.mp3"},
    {"Bare/Queen-Size Bed.mp3"},
};

// Runs its test with the parameter true (kHyphenTitleDatabase loaded by the test itself) and false
// (database phase off).
class AddJobHyphenTitles : public AddJobValues, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AddJobHyphenTitles, ArtistsOnlyWhereSomethingConfirmsThem)
{
    // true loads kHyphenTitleDatabase below; false reads the same files by their names alone.
    const bool database = GetParam();
    // The folder the user adds: it names no artist of the files inside it.
    m_scenario = QStringLiteral("Shelf/");
    if (database)
        loadDatabase(kHyphenTitleDatabase);
    else
        UseInternalDB = false;
    for (const FileSpec &s : kHyphenTitleFiles)
        write(s);
    // All groups in one add, so each folder's neighbours are the ones listed with it above.
    addAll();

    // One expectation per run: with for the database run, without for the other. The loop below
    // picks by the parameter.
    struct Row
    {
        Expected with, without;
    };
    // Worked through "Music/Hyphen Nights/02 - Half-Light.mp3": no folder gives an artist, and
    // every name of the folder holds a hyphen, so the name is cut there into artist "Half" and
    // title "Light", with 4 on artist, album and title in both runs. Below "Kettle Drum", whose
    // folder gives the artist, the same shape keeps "Self-Esteem" whole.
    const Row rows[] = {
        {{"Lantern Row/Field Songs/02 - Queen-Size Bed.mp3", "Lantern Row", "Field Songs", "Queen-Size Bed", "02",
          "4,4,0,0"},
         {"Lantern Row/Field Songs/02 - Queen-Size Bed.mp3", "Lantern Row", "Field Songs", "Queen-Size Bed", "02",
          "4,4,0,0"}},
        {{"Kettle Drum/Hyphen Days/01 - Self-Esteem.mp3", "Kettle Drum", "Hyphen Days", "Self-Esteem", "01", "4,4,0,0"},
         {"Kettle Drum/Hyphen Days/01 - Self-Esteem.mp3", "Kettle Drum", "Hyphen Days", "Self-Esteem", "01", "4,4,0,0"}},
        {{"Kettle Drum/Hyphen Days/05 - Air-Conditioned Nightmare.mp3", "Kettle Drum", "Hyphen Days",
          "Air-Conditioned Nightmare", "05", "4,4,0,0"},
         {"Kettle Drum/Hyphen Days/05 - Air-Conditioned Nightmare.mp3", "Kettle Drum", "Hyphen Days",
          "Air-Conditioned Nightmare", "05", "4,4,0,0"}},
        {{"Kettle Drum/Hyphen Days/06 - Yes-Man.mp3", "Kettle Drum", "Hyphen Days", "Yes-Man", "06", "4,4,0,0"},
         {"Kettle Drum/Hyphen Days/06 - Yes-Man.mp3", "Kettle Drum", "Hyphen Days", "Yes-Man", "06", "4,4,0,0"}},
        {{"Music/Hyphen Nights/02 - Half-Light.mp3", "Half", "Hyphen Nights", "Light", "02", "4,4,4,0"},
         {"Music/Hyphen Nights/02 - Half-Light.mp3", "Half", "Hyphen Nights", "Light", "02", "4,4,4,0"}},
        {{"Various/Party/01 - Queen-Bohemian Rhapsody.mp3", "Queen", "A Night at the Opera", "Bohemian Rhapsody",
          "02", "0,0,0,0"},
         {"Various/Party/01 - Queen-Bohemian Rhapsody.mp3", "Queen", "Party", "Bohemian Rhapsody", "01", "0,4,0,0"}},
        {{"Various/Party/03 - Copper Fox-Kindling.mp3", "Copper Fox", "Party", "Kindling", "03", "0,4,0,0"},
         {"Various/Party/03 - Copper Fox-Kindling.mp3", "Copper Fox", "Party", "Kindling", "03", "0,4,0,0"}},
        {{"Various Artists/Summer Hits/03 - Lantern Row-Porch Light.mp3", "Lantern Row", "Summer Hits", "Porch Light",
          "03", "0,4,0,0"},
         {"Various Artists/Summer Hits/03 - Lantern Row-Porch Light.mp3", "Lantern Row", "Summer Hits", "Porch Light",
          "03", "0,4,0,0"}},
        {{"Music/05 - Metallica-One.mp3", "Metallica", "...And Justice for All", "One", "02", "0,0,0,0"},
         {"Music/05 - Metallica-One.mp3", "Shelf", "Music", "Metallica-One", "05", "4,4,0,0"}},
        {{"Copper Fox/Singles/01 - Copper Fox-Kindling.mp3", "Copper Fox", "Singles", "Kindling", "01", "0,8,0,0"},
         {"Copper Fox/Singles/01 - Copper Fox-Kindling.mp3", "Copper Fox", "Singles", "Kindling", "01", "0,8,0,0"}},
        {{"Music/Radiohead-OK Computer/01 - Airbag.mp3", "Radiohead", "OK Computer", "Airbag", "01", "0,0,0,0"},
         {"Music/Radiohead-OK Computer/01 - Airbag.mp3", "Radiohead", "OK Computer", "Airbag", "01", "4,4,0,0"}},
        {{"Loose/07 - Queen-Size Bed.mp3", "Queen", "Loose", "Size Bed", "07", "4,4,4,0"},
         {"Loose/07 - Queen-Size Bed.mp3", "Shelf", "Loose", "Queen-Size Bed", "07", "4,4,0,0"}},
        {{"Pink Floyd/Meddle/01 - One of These Days - 2011 Remaster.mp3", "Pink Floyd", "Meddle",
          "One of These Days", "01", "0,0,0,0"},
         {"Pink Floyd/Meddle/01 - One of These Days - 2011 Remaster.mp3", "Pink Floyd", "Meddle",
          "One of These Days (2011 Remaster)", "01", "4,4,0,0"}},
        {{"Queen/A Night at the Opera/11 - Bohemian Rhapsody - Remastered 2011.mp3", "Queen", "A Night at the Opera",
          "Bohemian Rhapsody", "02", "0,0,0,0"},
         {"Queen/A Night at the Opera/11 - Bohemian Rhapsody - Remastered 2011.mp3", "Queen", "A Night at the Opera",
          "Bohemian Rhapsody (Remastered 2011)", "11", "4,4,0,0"}},
        {{"Copper Fox/Live at the Mill/03 - Kindling - Live.mp3", "Copper Fox", "Live at the Mill", "Kindling (Live)",
          "03", "4,4,0,0"},
         {"Copper Fox/Live at the Mill/03 - Kindling - Live.mp3", "Copper Fox", "Live at the Mill", "Kindling (Live)",
          "03", "4,4,0,0"}},
        {{"Pavement/Brighten the Corners/01 - Stereo.mp3", "Pavement", "Brighten the Corners", "Stereo", "01",
          "0,0,0,0"},
         {"Pavement/Brighten the Corners/01 - Stereo.mp3", "Pavement", "Brighten the Corners", "Stereo", "01",
          "4,4,0,0"}},
        {{"Singles/Copper Fox - Live.mp3", "Copper Fox", "", "Live", "", "0,16,0,16"},
         {"Singles/Copper Fox - Live.mp3", "Copper Fox", "", "Live", "", "0,16,0,16"}},
        {{"ABBA/ABBA Gold Greatest Hits [1992]/Voulez-Vous.mp3", "ABBA", "ABBA Gold Greatest Hits", "Voulez-Vous", "",
          "0,0,0,16"},
         {"ABBA/ABBA Gold Greatest Hits [1992]/Voulez-Vous.mp3", "ABBA", "ABBA Gold Greatest Hits", "Voulez-Vous", "",
          "4,4,0,16"}},
        {{"Lantern Row/Quiet Songs/Half-Light.mp3", "Lantern Row", "Quiet Songs", "Half-Light", "", "4,4,0,16"},
         {"Lantern Row/Quiet Songs/Half-Light.mp3", "Lantern Row", "Quiet Songs", "Half-Light", "", "4,4,0,16"}},
        // The database holds no "Greatest Hits" of Queen: the title it finds on another album
        // confirms the artist and the title only.
        {{"Queen/Greatest Hits/Queen-Bohemian Rhapsody.mp3", "Queen", "Greatest Hits", "Bohemian Rhapsody", "",
          "0,0,0,16"},
         {"Queen/Greatest Hits/Queen-Bohemian Rhapsody.mp3", "Queen", "Greatest Hits", "Bohemian Rhapsody", "",
          "0,0,0,16"}},
        {{"Bare/Queen-Size Bed.mp3", "Queen", "Bare", "Size Bed", "", "4,4,4,16"},
         {"Bare/Queen-Size Bed.mp3", "Shelf", "Bare", "Queen-Size Bed", "", "4,4,4,16"}},
    };
    // Case aside, as the database and the names may differ in letter case.
    for (const Row &r : rows)
        expectValues(database ? r.with : r.without, Qt::CaseInsensitive);
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobHyphenTitles, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// Libraries as users keep them, added through the folder chooser: genre, decade and mix folders
// gather artists (a genre-named band keeps its name), a mix's "NN - X-Y" names are cut at the
// hyphen, an "X-Y" name among "Artist - Title" names is cut as they are, a hyphenated word the
// titles share is no artist, and an album folder below its artist's folder is the album, whole.
// Only the tag, the folders' artist, the database or a various-artists folder confirms a cut:
// the folder's own names and a folder's place confirm nothing (mark 4).
const char *kFolderDatabase = R"(header: 20261213

artist: Lizzo
release: 2019 | album | Cuz I Love You
  Juice
  Tempo

artist: The Rolling Stones
release: 1970 | live | Get Yer Ya-Ya's Out!
  Jumpin' Jack Flash
  Carol
  Stray Cat Blues
  Love in Vain

artist: Radiohead
release: 1997 | album | OK Computer
  Airbag
  Paranoid Android
)";

// A library as the folder chooser adds it, through addChosen of "Lib". It holds genre and decade
// folders above mixes of "NN - X-Y", an artist's album folders, downloads of "Artist - Title" with
// one "X-Y", and score folders whose titles share a hyphenated word.
const FileSpec kLibraryFiles[] = {
    {"Pop/Singles 2019/01 - Lizzo-Juice.mp3"},
    {"Pop/Singles 2019/02 - Billie Eilish-Bad Guy.mp3"},
    {"Pop/Singles 2019/03 - Lewis Capaldi-Someone You Loved.mp3"},
    {"Pop/Singles 2019/04 - Dua Lipa-Don't Start Now.mp3"},
    {"Rock/Foals/Total Life Forever/01 - Blue Blood.mp3"},
    {"Rock/Foals/Total Life Forever/02 - Miami.mp3"},
    {"2010s/Summer Drive/01 - Lizzo-Juice.mp3"},
    {"2010s/Summer Drive/02 - Billie Eilish-Bad Guy.mp3"},
    {"2010s/Summer Drive/03 - Lewis Capaldi-Someone You Loved.mp3"},
    {"2010s/Summer Drive/04 - Dua Lipa-Don't Start Now.mp3"},
    {"Music/Primus/Frizzle Fry/01 - Too Many Puppies.mp3"},
    {"Music/Primus/Frizzle Fry/02 - John the Fisherman.mp3"},
    {"Music/Jungle/For Ever/01 - Smile.mp3"},
    {"Music/Jungle/For Ever/02 - Casio.mp3"},
    {"Kettle Drum/Hyphen Days/01 - Self-Esteem.mp3"},
    {"Kettle Drum/Hyphen Days/02 - Half-Light.mp3"},
    {"Kettle Drum/Hyphen Days/03 - Cold-Hearted.mp3"},
    {"Kettle Drum/Hyphen Days/04 - Far-Off.mp3"},
    {"Kettle Drum/Hyphen Days/05 - Air-Conditioned Nightmare.mp3"},
    {"Kettle Drum/Hyphen Days/06 - Yes-Man.mp3"},
    {"Kettle Drum/Hyphen Days/07 - Well-Worn.mp3"},
    {"Kettle Drum/Hyphen Days/08 - Twenty-One.mp3"},
    {"Kettle Drum/Hyphen Days/09 - Ice-Cold.mp3"},
    {"Kettle Drum/Hyphen Days/10 - Sun-Bleached.mp3"},
    {"Downloads/Foals-Spanish Sahara.mp3"},
    {"Downloads/Radiohead - Airbag.mp3"},
    {"Downloads/Lizzo - Tempo.mp3"},
    {"Downloads/Billie Eilish - Bad Guy.mp3"},
    {"Downloads/Dua Lipa - Levitating.mp3"},
    {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/01 - The Rolling Stones-Jumpin' Jack Flash.mp3"},
    {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/02 - The Rolling Stones-Carol.mp3"},
    {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/03 - The Rolling Stones-Stray Cat Blues.mp3"},
    {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/04 - The Rolling Stones-Love in Vain.mp3"},
    {"Tapes/Porch Tapes/01 - Lantern Row-Porch Light.mp3"},
    {"Tapes/Porch Tapes/02 - Lantern Row-Long Table.mp3"},
    {"Tapes/Porch Tapes/03 - Lantern Row-Half-Light.mp3"},
    {"Tapes/Porch Tapes/04 - Lantern Row-Orchard.mp3"},
    {"Music/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3"},
    {"Music/Danny Elfman/Spider-Man/02 - Spider-Man Rescue.mp3"},
    {"Music/Danny Elfman/Spider-Man/03 - Spider-Man Theme.mp3"},
    {"Music/Danny Elfman/Spider-Man/04 - Spider-Man Finale.mp3"},
    {"Music/Danny Elfman/Spider-Man/05 - Costume Montage.mp3"},
    {"Music/Danny Elfman/Batman/01 - The Batman Theme.mp3"},
    {"Music/Danny Elfman/Batman/02 - Roof Fight.mp3"},
    {"Soundtracks/Spider-Man/01 - Spider-Man Main Title.mp3"},
    {"Soundtracks/Spider-Man/02 - Spider-Man Rescue.mp3"},
    {"Soundtracks/Spider-Man/03 - Spider-Man Theme.mp3"},
    {"Soundtracks/Spider-Man/04 - Spider-Man Finale.mp3"},
    {"Soundtracks/Spider-Man/05 - Costume Montage.mp3"},
    {"Music/The Ferris Wheels/Twenty-One Candles (Remastered)/01 - Paper-Thin Walls.mp3"},
    {"Music/The Ferris Wheels/Twenty-One Candles (Remastered)/02 - Glass Harbour.mp3"},
    {"Marlow Reyes/Hand-Me-Down Summer/Porch Light.mp3"},
    {"Marlow Reyes/Hand-Me-Down Summer/Open Road.mp3"},
    {"Marlow Reyes/Hand-Me-Down Summer/Late Tide.mp3"},
    {"Music/Radiohead/Radiohead-OK Computer/01 - Airbag.mp3"},
    {"Music/Radiohead/Radiohead-OK Computer/02 - Paranoid Android.mp3"},
    {"Music/Foals-Holy Fire/01 - Prelude.mp3"},
    {"Music/Foals-Holy Fire/02 - Inhaler.mp3"},
    {"Madonna/Music/01 - Music.mp3"},
    {"Madonna/Music/02 - Impressive Instant.mp3"},
    {"Copper Fox/Hits/01 - Kindling.mp3"},
    {"Copper Fox/Hits/02 - Salt.mp3"},
    {"Copper Fox/New/01 - Ember.mp3"},
    {"Copper Fox/New/02 - Long Road.mp3"},
};

// Runs each test with kFolderDatabase, which knows three of the library's artists, and without any
// database.
class AddJobLibraries : public AddJobWithDatabase<&kFolderDatabase>
{
protected:
    struct Row
    {
        Expected with, without;
    };
    // Checks each row's with or without values, as the test's parameter picks, with letter case
    // set aside.
    void expectRows(const Row *rows, size_t n)
    {
        for (size_t k = 0; k < n; ++k)
            expectValues(GetParam() ? rows[k].with : rows[k].without, Qt::CaseInsensitive);
    }
};

TEST_P(AddJobLibraries, ALibraryAddedWhole)
{
    // Written below "Lib/". m_scenario is then cleared for addChosen(), which takes a path below
    // m_dir, and set again so that listed() finds paths written below "Lib/".
    m_scenario = QStringLiteral("Lib/");
    for (const FileSpec &s : kLibraryFiles)
        write(s);
    m_scenario.clear();
    // "Lib" is the folder chosen, so folders such as "Pop", "2010s" and "Music" inside it are read
    // as folders that gather artists, not as artists.
    addChosen(QStringLiteral("Lib"));
    m_scenario = QStringLiteral("Lib/");

    // Worked through the first "Pop/Singles 2019" file: with the database its artist is known, so
    // the cut at the hyphen is sure and album and track come from the release. Without it the cut
    // is marked 4 on artist and title, and the album stays empty with 16.
    const Row rows[] = {
        // A genre or a decade above a mix gathers; the mix is cut at its hyphens, sure where the
        // database knows the artist.
        {{"Pop/Singles 2019/01 - Lizzo-Juice.mp3", "Lizzo", "Cuz I Love You", "Juice", "01", "0,0,0,0"},
         {"Pop/Singles 2019/01 - Lizzo-Juice.mp3", "Lizzo", "", "Juice", "01", "4,16,4,0"}},
        {{"Pop/Singles 2019/02 - Billie Eilish-Bad Guy.mp3", "Billie Eilish", "", "Bad Guy", "02", "4,16,4,0"},
         {"Pop/Singles 2019/02 - Billie Eilish-Bad Guy.mp3", "Billie Eilish", "", "Bad Guy", "02", "4,16,4,0"}},
        {{"2010s/Summer Drive/03 - Lewis Capaldi-Someone You Loved.mp3", "Lewis Capaldi", "Summer Drive",
          "Someone You Loved", "03", "4,4,4,0"},
         {"2010s/Summer Drive/03 - Lewis Capaldi-Someone You Loved.mp3", "Lewis Capaldi", "Summer Drive",
          "Someone You Loved", "03", "4,4,4,0"}},
        {{"Rock/Foals/Total Life Forever/01 - Blue Blood.mp3", "Foals", "Total Life Forever", "Blue Blood", "01",
          "4,4,0,0"},
         {"Rock/Foals/Total Life Forever/01 - Blue Blood.mp3", "Foals", "Total Life Forever", "Blue Blood", "01",
          "4,4,0,0"}},
        // Bands named as genres keep their names.
        {{"Music/Primus/Frizzle Fry/01 - Too Many Puppies.mp3", "Primus", "Frizzle Fry", "Too Many Puppies", "01",
          "4,4,0,0"},
         {"Music/Primus/Frizzle Fry/01 - Too Many Puppies.mp3", "Primus", "Frizzle Fry", "Too Many Puppies", "01",
          "4,4,0,0"}},
        {{"Music/Jungle/For Ever/02 - Casio.mp3", "Jungle", "For Ever", "Casio", "02", "4,4,0,0"},
         {"Music/Jungle/For Ever/02 - Casio.mp3", "Jungle", "For Ever", "Casio", "02", "4,4,0,0"}},
        // Below an artist's folder, titles with a hyphen inside a word are no mix.
        {{"Kettle Drum/Hyphen Days/01 - Self-Esteem.mp3", "Kettle Drum", "Hyphen Days", "Self-Esteem", "01",
          "4,4,0,0"},
         {"Kettle Drum/Hyphen Days/01 - Self-Esteem.mp3", "Kettle Drum", "Hyphen Days", "Self-Esteem", "01",
          "4,4,0,0"}},
        // An "X-Y" name among "Artist - Title" names is cut as they are.
        {{"Downloads/Foals-Spanish Sahara.mp3", "Foals", "", "Spanish Sahara", "", "4,16,4,16"},
         {"Downloads/Foals-Spanish Sahara.mp3", "Foals", "", "Spanish Sahara", "", "4,16,4,16"}},
        {{"Downloads/Radiohead - Airbag.mp3", "Radiohead", "", "Airbag", "", "0,16,0,16"},
         {"Downloads/Radiohead - Airbag.mp3", "Radiohead", "", "Airbag", "", "0,16,0,16"}},
        // The names' shared text suggests the cut and confirms nothing: sure only where the
        // database knows the artist.
        {{"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/01 - The Rolling Stones-Jumpin' Jack Flash.mp3",
          "The Rolling Stones", "Get Yer Ya-Ya's Out!", "Jumpin' Jack Flash", "01", "0,0,0,0"},
         {"Music/The Rolling Stones-Get Yer Ya-Ya's Out!/01 - The Rolling Stones-Jumpin' Jack Flash.mp3",
          "The Rolling Stones", "Get Yer Ya-Ya's Out!", "Jumpin' Jack Flash", "01", "4,0,4,0"}},
        {{"Tapes/Porch Tapes/03 - Lantern Row-Half-Light.mp3", "Lantern Row", "Porch Tapes", "Half-Light", "03",
          "4,4,4,0"},
         {"Tapes/Porch Tapes/03 - Lantern Row-Half-Light.mp3", "Lantern Row", "Porch Tapes", "Half-Light", "03",
          "4,4,4,0"}},
        // A hyphenated word the titles share is no artist: below the artist's folder the titles
        // stay whole; below a container no cut is sure.
        {{"Music/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3", "Danny Elfman", "Spider-Man",
          "Spider-Man Main Title", "01", "4,4,0,0"},
         {"Music/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3", "Danny Elfman", "Spider-Man",
          "Spider-Man Main Title", "01", "4,4,0,0"}},
        {{"Music/Danny Elfman/Spider-Man/05 - Costume Montage.mp3", "Danny Elfman", "Spider-Man", "Costume Montage",
          "05", "4,4,0,0"},
         {"Music/Danny Elfman/Spider-Man/05 - Costume Montage.mp3", "Danny Elfman", "Spider-Man", "Costume Montage",
          "05", "4,4,0,0"}},
        {{"Soundtracks/Spider-Man/02 - Spider-Man Rescue.mp3", "Spider", "Man", "Spider-Man Rescue", "02",
          "4,4,0,0"},
         {"Soundtracks/Spider-Man/02 - Spider-Man Rescue.mp3", "Spider", "Man", "Spider-Man Rescue", "02",
          "4,4,0,0"}},
        // An album folder with a hyphen inside a word below its artist's folder is the album,
        // whole, unless it begins with that artist; below a container it is cut as before.
        {{"Music/The Ferris Wheels/Twenty-One Candles (Remastered)/01 - Paper-Thin Walls.mp3", "The Ferris Wheels",
          "Twenty-One Candles (Remastered)", "Paper-Thin Walls", "01", "4,4,0,0"},
         {"Music/The Ferris Wheels/Twenty-One Candles (Remastered)/01 - Paper-Thin Walls.mp3", "The Ferris Wheels",
          "Twenty-One Candles (Remastered)", "Paper-Thin Walls", "01", "4,4,0,0"}},
        {{"Marlow Reyes/Hand-Me-Down Summer/Open Road.mp3", "Marlow Reyes", "Hand-Me-Down Summer", "Open Road", "",
          "4,4,0,16"},
         {"Marlow Reyes/Hand-Me-Down Summer/Open Road.mp3", "Marlow Reyes", "Hand-Me-Down Summer", "Open Road", "",
          "4,4,0,16"}},
        {{"Music/Radiohead/Radiohead-OK Computer/02 - Paranoid Android.mp3", "Radiohead", "OK Computer",
          "Paranoid Android", "02", "0,0,0,0"},
         {"Music/Radiohead/Radiohead-OK Computer/02 - Paranoid Android.mp3", "Radiohead", "OK Computer",
          "Paranoid Android", "02", "0,0,0,0"}},
        {{"Music/Foals-Holy Fire/02 - Inhaler.mp3", "Foals", "Holy Fire", "Inhaler", "02", "4,4,0,0"},
         {"Music/Foals-Holy Fire/02 - Inhaler.mp3", "Foals", "Holy Fire", "Inhaler", "02", "4,4,0,0"}},
        // A container's name in the album position keeps its album.
        {{"Madonna/Music/02 - Impressive Instant.mp3", "Madonna", "Music", "Impressive Instant", "02", "4,4,0,0"},
         {"Madonna/Music/02 - Impressive Instant.mp3", "Madonna", "Music", "Impressive Instant", "02", "4,4,0,0"}},
        {{"Copper Fox/Hits/02 - Salt.mp3", "Copper Fox", "Hits", "Salt", "02", "4,4,0,0"},
         {"Copper Fox/Hits/02 - Salt.mp3", "Copper Fox", "Hits", "Salt", "02", "4,4,0,0"}},
        {{"Copper Fox/New/01 - Ember.mp3", "Copper Fox", "New", "Ember", "01", "4,4,0,0"},
         {"Copper Fox/New/01 - Ember.mp3", "Copper Fox", "New", "Ember", "01", "4,4,0,0"}},
    };
    // std::size of the array gives the row count.
    expectRows(rows, std::size(rows));
}

// One artist's folder added alone names the artist of its album; an album folder added alone
// names none, and the hyphenated word its titles share is no sure cut.
TEST_P(AddJobLibraries, OneFolderAddedAlone)
{
    const FileSpec specs[] = {
        {"Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3"},
        {"Danny Elfman/Spider-Man/02 - Spider-Man Rescue.mp3"},
        {"Danny Elfman/Spider-Man/03 - Spider-Man Theme.mp3"},
        {"Danny Elfman/Spider-Man/04 - Spider-Man Finale.mp3"},
        {"Danny Elfman/Spider-Man/05 - Costume Montage.mp3"},
    };
    // The same five files below "One/" and "Two/". The first add chooses the artist's folder, the
    // second only the album folder inside it; each is a job of its own.
    m_scenario = QStringLiteral("One/");
    for (const FileSpec &s : specs)
        write(s);
    m_scenario = QStringLiteral("Two/");
    for (const FileSpec &s : specs)
        write(s);
    m_scenario.clear();
    addChosen(QStringLiteral("One/Danny Elfman"));
    addChosen(QStringLiteral("Two/Danny Elfman/Spider-Man"));

    // From the artist's folder the album is the folder's whole name, marked 4. From the album
    // folder alone nothing names an artist, and the hyphenated word the titles share is cut into
    // artist "Spider" and album "Man", both marked 4.
    const Row rows[] = {
        {{"One/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3", "Danny Elfman", "Spider-Man",
          "Spider-Man Main Title", "01", "4,4,0,0"},
         {"One/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3", "Danny Elfman", "Spider-Man",
          "Spider-Man Main Title", "01", "4,4,0,0"}},
        {{"Two/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3", "Spider", "Man", "Spider-Man Main Title",
          "01", "4,4,0,0"},
         {"Two/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3", "Spider", "Man", "Spider-Man Main Title",
          "01", "4,4,0,0"}},
    };
    expectRows(rows, std::size(rows));
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobLibraries, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// A value only a folder's place or a folder's own names give is a guess that decides nothing
// else: the added folder holding artist folders or a mix is nobody's artist, titles that share
// an article after the artist's hyphen do not make that hyphen a word's, and a version word
// that is as often a title is read as a version only where the folder's other names say so.
const char *kGuessesDatabase = R"(header: 20261213

artist: Joy Division
release: 1988 | compilation | Substance
  Digital
  Warsaw
  Leaders of Men
  Transmission

artist: Gorillaz
release: 2001 | album | Gorillaz
  Re-Hash
  5/4
  Tomorrow Comes Today
  New Genious
  Clint Eastwood
  Man Research
  Punk
  Sound Check
  Double Bass
  Rock the House
  19-2000
)";

// Values that only a folder's place gives, each test with kGuessesDatabase and without.
// addFolder() writes files below a top folder and adds that top through the folder chooser.
class AddJobPlaceGuesses : public AddJobWithDatabase<&kGuessesDatabase>
{
protected:
    // The files under m_dir/top, added as the user chose top.
    void addFolder(const QString &top, std::initializer_list<FileSpec> specs)
    {
        // m_scenario is the top while writing, so specs are given relative to it. It is cleared
        // before addChosen(top) and stays empty afterwards, so expected paths begin with the top,
        // as in "Music/Marrow Lane/Harbour (2010)/01 - Low Tide.mp3".
        m_scenario = top + u'/';
        for (const FileSpec &s : specs)
            write(s);
        m_scenario.clear();
        addChosen(top);
    }

    struct Row
    {
        Expected with, without;
    };
    // Each row's with or without values, by parameter, with letter case set aside.
    void expectRows(std::initializer_list<Row> rows)
    {
        for (const Row &r : rows)
            expectValues(GetParam() ? r.with : r.without, Qt::CaseInsensitive);
    }
};

// A library under a name of its own that holds an artist's folder and mixes, added or held by
// the folder added: the mixes are cut as if no folder named their artist.
TEST_P(AddJobPlaceGuesses, AnAddedFolderHoldingArtistsAndMixesIsNobodysArtist)
{
    // The library's folder added itself, or the folder holding it.
    for (const char *top : {"Musik", "Collection", "Library", "Backup", "coll", "Music", "Nest/Musik"}) {
        // Seven tops in turn, each a library under a name of its own. The list is not reset
        // between them, and listed() tells the files apart by their full paths.
        const QString t = QString::fromLatin1(top);
        // Builds "top/rel" as UTF-8 bytes. Each QByteArray owns its bytes, so the constData()
        // pointers given to write() and to the rows stay valid for as long as the array exists.
        const auto spec = [&t](const char *rel) {
            return QStringLiteral("%1/%2").arg(t, QString::fromUtf8(rel)).toUtf8();
        };
        // Two mixes, one numbered "NN - X-Y" and one flat "X-Y", and an artist's album folder
        // beside them.
        const QByteArray files[] = {
            spec("Party Mix 2010/01 - Foals-Spanish Sahara.mp3"), spec("Party Mix 2010/02 - Bloc Party-Banquet.mp3"),
            spec("Party Mix 2010/03 - Editors-Munich.mp3"), spec("Party Mix 2010/04 - Klaxons-Golden Skans.mp3"),
            spec("Party Mix 2010/05 - Hot Chip-Over and Over.mp3"), spec("Roadtrip/Phoenix-Lisztomania.mp3"),
            spec("Roadtrip/Foals-Cassius.mp3"), spec("Roadtrip/Bloc Party-Helicopter.mp3"),
            spec("Roadtrip/Editors-Smokers Outside.mp3"), spec("Roadtrip/Klaxons-Atlantis to Interzone.mp3"),
            spec("Arcade Fire/Funeral (2004)/01 - Neighborhood #1 (Tunnels).mp3"),
            spec("Arcade Fire/Funeral (2004)/02 - Une Annee Sans Lumiere.mp3"),
        };
        // m_scenario is empty here, so each file goes straight below m_dir under its top.
        for (const QByteArray &f : files)
            write({f.constData()});
        // The chosen folder is the first path part. For "Nest/Musik" the add chooses "Nest", the
        // folder holding the library; for the others it chooses the library itself.
        addChosen(t.section(u'/', 0, 0));
        const QByteArray mix = spec("Party Mix 2010/01 - Foals-Spanish Sahara.mp3");
        const QByteArray flat = spec("Roadtrip/Phoenix-Lisztomania.mp3");
        const QByteArray album = spec("Arcade Fire/Funeral (2004)/01 - Neighborhood #1 (Tunnels).mp3");
        // Names the top in any failure of the rows below.
        SCOPED_TRACE(top);
        // Each mix is cut at its hyphen with 4 on artist, album and title, as if no folder named
        // its artist, and the flat mix has no track (16). The album folder takes its artist from
        // its own folder, and the year in brackets leaves the album, marked by place.
        expectRows({
            {{mix.constData(), "Foals", "Party Mix 2010", "Spanish Sahara", "01", "4,4,4,0"},
             {mix.constData(), "Foals", "Party Mix 2010", "Spanish Sahara", "01", "4,4,4,0"}},
            {{flat.constData(), "Phoenix", "Roadtrip", "Lisztomania", "", "4,4,4,16"},
             {flat.constData(), "Phoenix", "Roadtrip", "Lisztomania", "", "4,4,4,16"}},
            {{album.constData(), "Arcade Fire", "Funeral", "Neighborhood #1 (Tunnels)", "01", "4,4,0,0"},
             {album.constData(), "Arcade Fire", "Funeral", "Neighborhood #1 (Tunnels)", "01", "4,4,0,0"}},
        });
    }
}

// An artist's folder holding only album folders, added alone, is their artist, marked.
TEST_P(AddJobPlaceGuesses, AnAddedFolderHoldingOnlyAlbumsIsTheirArtist)
{
    // An artist's folder that holds only album folders, added alone: its name is their artist,
    // marked 4, and "(2010)" or "(2012)" is dropped from the album.
    addFolder(QStringLiteral("Music/Marrow Lane"),
              {{"Harbour (2010)/01 - Low Tide.mp3"}, {"Harbour (2010)/02 - Gulls.mp3"}, {"Stones (2012)/01 - Flint.mp3"},
               {"Stones (2012)/02 - Chalk.mp3"}});
    expectRows({
        {{"Music/Marrow Lane/Harbour (2010)/01 - Low Tide.mp3", "Marrow Lane", "Harbour", "Low Tide", "01", "4,4,0,0"},
         {"Music/Marrow Lane/Harbour (2010)/01 - Low Tide.mp3", "Marrow Lane", "Harbour", "Low Tide", "01", "4,4,0,0"}},
        {{"Music/Marrow Lane/Stones (2012)/02 - Chalk.mp3", "Marrow Lane", "Stones", "Chalk", "02", "4,4,0,0"},
         {"Music/Marrow Lane/Stones (2012)/02 - Chalk.mp3", "Marrow Lane", "Stones", "Chalk", "02", "4,4,0,0"}},
    });
}

// Titles that share only an article after the hyphen leave the cut at the hyphen, marked.
TEST_P(AddJobPlaceGuesses, AnArticleTheTitlesShareAfterTheHyphenIsNoWord)
{
    // Five "NN - Copper Fox-X" names, four of whose titles begin with "The" after the hyphen.
    const std::initializer_list<FileSpec> hits = {
        {"01 - Copper Fox-The Fear.mp3"}, {"02 - Copper Fox-The Trees.mp3"}, {"03 - Copper Fox-The Road.mp3"},
        {"04 - Copper Fox-The Sea.mp3"},  {"05 - Copper Fox-Dishes.mp3"},
    };
    // Added alone as "One/Hits", then the same names below "Two/Music/Hits", added through
    // "Two/Music". The shared article makes no word of the hyphen in either place, so every name
    // is cut there, marked 4.
    addFolder(QStringLiteral("One/Hits"), hits);
    m_scenario = QStringLiteral("Two/Music/Hits/");
    for (const FileSpec &s : hits)
        write(s);
    m_scenario.clear();
    addChosen(QStringLiteral("Two/Music"));
    expectRows({
        {{"One/Hits/01 - Copper Fox-The Fear.mp3", "Copper Fox", "Hits", "The Fear", "01", "4,4,4,0"},
         {"One/Hits/01 - Copper Fox-The Fear.mp3", "Copper Fox", "Hits", "The Fear", "01", "4,4,4,0"}},
        {{"One/Hits/05 - Copper Fox-Dishes.mp3", "Copper Fox", "Hits", "Dishes", "05", "4,4,4,0"},
         {"One/Hits/05 - Copper Fox-Dishes.mp3", "Copper Fox", "Hits", "Dishes", "05", "4,4,4,0"}},
        {{"Two/Music/Hits/02 - Copper Fox-The Trees.mp3", "Copper Fox", "Hits", "The Trees", "02", "4,4,4,0"},
         {"Two/Music/Hits/02 - Copper Fox-The Trees.mp3", "Copper Fox", "Hits", "The Trees", "02", "4,4,4,0"}},
    });
}

// One version word that is as often a title is the title; a second version word or a year
// makes a version piece, after an artist's piece and a title's too.
TEST_P(AddJobPlaceGuesses, VersionPiecesOnlyWhereTheyAreVersions)
{
    // An artist's folder whose names carry the artist piece or not, for a release kGuessesDatabase
    // holds.
    addFolder(QStringLiteral("Music/Joy Division"),
              {{"Substance/01 - Joy Division - Digital.mp3"}, {"Substance/02 - Joy Division - Warsaw.mp3"},
               {"Substance/03 - Leaders of Men.mp3"}, {"Substance/04 - Transmission.mp3"}});
    // Downloads whose only piece after the artist is a word that is as often a version ("Edit",
    // "Radio", "Original", "Session"). Such a word is read as the title.
    addFolder(QStringLiteral("Downloads"),
              {{"Regina Spektor - Edit.mp3"}, {"Beyonce - Radio.mp3"}, {"Leftfield - Original.mp3"},
               {"Linkin Park - Session.mp3"}, {"The Corrs - Radio.mp3"}});
    // Tags whose title holds "Artist - Word" and no artist: the artist comes from the tag title
    // and the word stays the title.
    addFolder(QStringLiteral("Recovered"),
              {{"track08.mp3", {"", "", "Regina Spektor - Edit", "8"}},
               {"track09.mp3", {"", "", "The Corrs - Radio", "9"}}});
    // An album folder whose names all end in a version of two words. The version joins the title
    // in brackets.
    addFolder(QStringLiteral("Incoming"),
              {{"Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - Undertow - Original Mix.mp3"},
               {"Harrow & Vane/Stillwater (2019)/02 Harrow & Vane - Tidewater - Album Version.mp3"},
               {"Harrow & Vane/Stillwater (2019)/03 Harrow & Vane - Breakwater - Acoustic Version.mp3"}});
    // Downloads of "Artist - Title - Version". Among them, the one word "Edit" after "Low Water"
    // reads as a version only because its neighbours end in versions.
    addFolder(QStringLiteral("Shop/Downloads"),
              {{"Northbound Ghosts - Wildfire - Extended Mix.mp3"},
               {"Lumen Drift - Afterglow - 2011 Remastered Version.mp3"},
               {"Dana Whitlock - Cold Harbour - Radio Edit.mp3"},
               {"Marisol Keane - Paper Moons - Live at the Granary.mp3"},
               {"Kendrick Lamar - Swimming Pools (Drank) - Extended Version.mp3"},
               {"Dana Whitlock - Low Water - Edit.mp3"}});
    // "Unplugged" as the chosen folder, as part of an album folder, and as the album piece of
    // "Artist - Album - NN - Title". It must not be read as a version in any of them.
    addFolder(QStringLiteral("Unplugged"),
              {{"Eric Clapton/Eric Clapton - Unplugged (1992)/01 - Signe.mp3"},
               {"Eric Clapton/Eric Clapton - Unplugged (1992)/02 - Before You Accuse Me.mp3"},
               {"Downloads/Alice in Chains - Unplugged - 01 - Nutshell.mp3"},
               {"Downloads/Alice in Chains - Unplugged - 02 - Brother.mp3"}});
    expectRows({
        {{"Music/Joy Division/Substance/01 - Joy Division - Digital.mp3", "Joy Division", "Substance", "Digital",
          "01", "0,0,0,0"},
         {"Music/Joy Division/Substance/01 - Joy Division - Digital.mp3", "Joy Division", "Substance", "Digital",
          "01", "0,0,0,0"}},
        {{"Downloads/Regina Spektor - Edit.mp3", "Regina Spektor", "", "Edit", "", "0,16,0,16"},
         {"Downloads/Regina Spektor - Edit.mp3", "Regina Spektor", "", "Edit", "", "0,16,0,16"}},
        {{"Downloads/The Corrs - Radio.mp3", "The Corrs", "", "Radio", "", "0,16,0,16"},
         {"Downloads/The Corrs - Radio.mp3", "The Corrs", "", "Radio", "", "0,16,0,16"}},
        {{"Recovered/track08.mp3", "Regina Spektor", "Recovered", "Edit", "08", "0,4,0,0"},
         {"Recovered/track08.mp3", "Regina Spektor", "Recovered", "Edit", "08", "0,4,0,0"}},
        {{"Recovered/track09.mp3", "The Corrs", "Recovered", "Radio", "09", "0,4,0,0"},
         {"Recovered/track09.mp3", "The Corrs", "Recovered", "Radio", "09", "0,4,0,0"}},
        {{"Incoming/Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - Undertow - Original Mix.mp3", "Harrow & Vane",
          "Stillwater", "Undertow (Original Mix)", "01", "0,0,0,0"},
         {"Incoming/Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - Undertow - Original Mix.mp3", "Harrow & Vane",
          "Stillwater", "Undertow (Original Mix)", "01", "0,0,0,0"}},
        {{"Incoming/Harrow & Vane/Stillwater (2019)/03 Harrow & Vane - Breakwater - Acoustic Version.mp3",
          "Harrow & Vane", "Stillwater", "Breakwater (Acoustic Version)", "03", "0,0,0,0"},
         {"Incoming/Harrow & Vane/Stillwater (2019)/03 Harrow & Vane - Breakwater - Acoustic Version.mp3",
          "Harrow & Vane", "Stillwater", "Breakwater (Acoustic Version)", "03", "0,0,0,0"}},
        {{"Shop/Downloads/Northbound Ghosts - Wildfire - Extended Mix.mp3", "Northbound Ghosts", "", "Wildfire (Extended Mix)",
          "", "0,16,0,16"},
         {"Shop/Downloads/Northbound Ghosts - Wildfire - Extended Mix.mp3", "Northbound Ghosts", "", "Wildfire (Extended Mix)",
          "", "0,16,0,16"}},
        {{"Shop/Downloads/Lumen Drift - Afterglow - 2011 Remastered Version.mp3", "Lumen Drift", "",
          "Afterglow (2011 Remastered Version)", "", "0,16,0,16"},
         {"Shop/Downloads/Lumen Drift - Afterglow - 2011 Remastered Version.mp3", "Lumen Drift", "",
          "Afterglow (2011 Remastered Version)", "", "0,16,0,16"}},
        {{"Shop/Downloads/Marisol Keane - Paper Moons - Live at the Granary.mp3", "Marisol Keane", "",
          "Paper Moons (Live at the Granary)", "", "0,16,0,16"},
         {"Shop/Downloads/Marisol Keane - Paper Moons - Live at the Granary.mp3", "Marisol Keane", "",
          "Paper Moons (Live at the Granary)", "", "0,16,0,16"}},
        {{"Shop/Downloads/Kendrick Lamar - Swimming Pools (Drank) - Extended Version.mp3", "Kendrick Lamar", "",
          "Swimming Pools (Drank) (Extended Version)", "", "0,16,0,16"},
         {"Shop/Downloads/Kendrick Lamar - Swimming Pools (Drank) - Extended Version.mp3", "Kendrick Lamar", "",
          "Swimming Pools (Drank) (Extended Version)", "", "0,16,0,16"}},
        // Among names that end in versions, a word that may be either reads as theirs, marked.
        {{"Shop/Downloads/Dana Whitlock - Low Water - Edit.mp3", "Dana Whitlock", "", "Low Water (Edit)", "",
          "4,16,4,16"},
         {"Shop/Downloads/Dana Whitlock - Low Water - Edit.mp3", "Dana Whitlock", "", "Low Water (Edit)", "",
          "4,16,4,16"}},
        // Folder names and the album piece of "Artist - Album - NN - Title" are no version pieces.
        {{"Unplugged/Eric Clapton/Eric Clapton - Unplugged (1992)/01 - Signe.mp3", "Eric Clapton", "Unplugged",
          "Signe", "01", "0,0,0,0"},
         {"Unplugged/Eric Clapton/Eric Clapton - Unplugged (1992)/01 - Signe.mp3", "Eric Clapton", "Unplugged",
          "Signe", "01", "0,0,0,0"}},
        {{"Unplugged/Downloads/Alice in Chains - Unplugged - 01 - Nutshell.mp3", "Alice in Chains", "Unplugged",
          "Nutshell", "01", "0,0,0,0"},
         {"Unplugged/Downloads/Alice in Chains - Unplugged - 01 - Nutshell.mp3", "Alice in Chains", "Unplugged",
          "Nutshell", "01", "0,0,0,0"}},
    });
}

// An album folder where only some names carry a store version: the version of two words or
// more after the track, the artist and the title is the title's, in a folder of six names
// (whose shared artist is set apart) and of four, "NN Artist - " or "NN - Artist - ", and in a
// compilation's.  A lone version word after an artist's and a title's piece stays a piece of
// its own, and singles "Artist - X - Live" read X as their album where no version is the
// folder's.
TEST_P(AddJobPlaceGuesses, StoreVersionsWhereMostNamesHaveNone)
{
    // Albums in which only some names carry a store version. Six-name and four-name folders use
    // "NN Artist - ", a six-name folder uses "NN - Artist - ", and a compilation below "Various
    // Artists" uses the same shape with other artists.
    addFolder(QStringLiteral("Library"),
              {{"Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - Ebb Road.mp3"},
               {"Harrow & Vane/Stillwater (2019)/02 Harrow & Vane - Grey Sail.mp3"},
               {"Harrow & Vane/Stillwater (2019)/03 Harrow & Vane - Sandbar - Album Version.mp3"},
               {"Harrow & Vane/Stillwater (2019)/04 Harrow & Vane - Mooring.mp3"},
               {"Harrow & Vane/Stillwater (2019)/05 Harrow & Vane - Low Water - Original Mix.mp3"},
               {"Harrow & Vane/Stillwater (2019)/06 Harrow & Vane - Jetty.mp3"},
               {"Harrow & Vane/Slack Tide/01 Harrow & Vane - Ebb Road.mp3"},
               {"Harrow & Vane/Slack Tide/02 Harrow & Vane - Grey Sail - Radio Edit.mp3"},
               {"Harrow & Vane/Slack Tide/03 Harrow & Vane - Sandbar.mp3"},
               {"Harrow & Vane/Slack Tide/04 Harrow & Vane - Mooring.mp3"},
               {"Northbound Ghosts/Wildfire (2020)/01 - Northbound Ghosts - Ember.mp3"},
               {"Northbound Ghosts/Wildfire (2020)/02 - Northbound Ghosts - Ash - Remastered 2011.mp3"},
               {"Northbound Ghosts/Wildfire (2020)/03 - Northbound Ghosts - Cinder.mp3"},
               {"Northbound Ghosts/Wildfire (2020)/04 - Northbound Ghosts - Smoke - Live at Wembley.mp3"},
               {"Northbound Ghosts/Wildfire (2020)/05 - Northbound Ghosts - Kindling.mp3"},
               {"Northbound Ghosts/Wildfire (2020)/06 - Northbound Ghosts - Flare.mp3"},
               {"Various Artists/Club Hits 2012/01 - Dana Whitlock - Cold Harbour - Radio Edit.mp3"},
               {"Various Artists/Club Hits 2012/02 - Marisol Keane - Paper Moons - Extended Mix.mp3"},
               {"Various Artists/Club Hits 2012/03 - Copper Fox - Kindling.mp3"},
               {"Various Artists/Club Hits 2012/04 - Orla Brennan - Tin Sky.mp3"},
               {"Various Artists/Club Hits 2012/05 - Lumen Drift - Afterglow.mp3"}});
    // Singles "Artist - X - Word" in a folder where no version is shared: X is read as the album
    // and the word as the title, and the track stays empty with 16.
    addFolder(QStringLiteral("Singles"),
              {{"Downloads/Harbour Kings - Undertow - Live.mp3"},
               {"Downloads/Lumen Drift - Afterglow - Remastered.mp3"},
               {"Downloads/Dana Whitlock - Cold Harbour.mp3"}});
    // A Row with the same Expected for both runs. These shapes are expected alike with the
    // database and without it.
    const auto same = [](const Expected &e) { return Row{e, e}; };
    expectRows({
        same({"Library/Harrow & Vane/Stillwater (2019)/03 Harrow & Vane - Sandbar - Album Version.mp3", "Harrow & Vane",
              "Stillwater", "Sandbar (Album Version)", "03", "0,0,0,0"}),
        same({"Library/Harrow & Vane/Stillwater (2019)/05 Harrow & Vane - Low Water - Original Mix.mp3",
              "Harrow & Vane", "Stillwater", "Low Water (Original Mix)", "05", "0,0,0,0"}),
        same({"Library/Harrow & Vane/Stillwater (2019)/06 Harrow & Vane - Jetty.mp3", "Harrow & Vane", "Stillwater",
              "Jetty", "06", "0,0,0,0"}),
        same({"Library/Harrow & Vane/Slack Tide/02 Harrow & Vane - Grey Sail - Radio Edit.mp3", "Harrow & Vane",
              "Slack Tide", "Grey Sail (Radio Edit)", "02", "0,0,0,0"}),
        same({"Library/Harrow & Vane/Slack Tide/03 Harrow & Vane - Sandbar.mp3", "Harrow & Vane", "Slack Tide",
              "Sandbar", "03", "0,0,0,0"}),
        same({"Library/Northbound Ghosts/Wildfire (2020)/02 - Northbound Ghosts - Ash - Remastered 2011.mp3",
              "Northbound Ghosts", "Wildfire", "Ash (Remastered 2011)", "02", "0,0,0,0"}),
        same({"Library/Northbound Ghosts/Wildfire (2020)/04 - Northbound Ghosts - Smoke - Live at Wembley.mp3",
              "Northbound Ghosts", "Wildfire", "Smoke (Live at Wembley)", "04", "0,0,0,0"}),
        same({"Library/Northbound Ghosts/Wildfire (2020)/05 - Northbound Ghosts - Kindling.mp3", "Northbound Ghosts",
              "Wildfire", "Kindling", "05", "0,0,0,0"}),
        same({"Library/Various Artists/Club Hits 2012/01 - Dana Whitlock - Cold Harbour - Radio Edit.mp3",
              "Dana Whitlock", "Club Hits 2012", "Cold Harbour (Radio Edit)", "01", "0,4,0,0"}),
        same({"Library/Various Artists/Club Hits 2012/03 - Copper Fox - Kindling.mp3", "Copper Fox", "Club Hits 2012",
              "Kindling", "03", "0,4,0,0"}),
        same({"Singles/Downloads/Harbour Kings - Undertow - Live.mp3", "Harbour Kings", "Undertow", "Live", "",
              "0,0,0,16"}),
        same({"Singles/Downloads/Lumen Drift - Afterglow - Remastered.mp3", "Lumen Drift", "Afterglow", "Remastered",
              "", "0,0,0,16"}),
    });
}

// "Artist - Album - NN - Title" of a self-titled album: the piece after the number is the
// title, digits joined by hyphens included.
TEST_P(AddJobPlaceGuesses, TheTitleFollowsTheTrackNumberOfASelfTitledAlbum)
{
    // A self-titled album's names, "Artist - Album - NN - Title", where artist and album are the
    // same word, below a "YYYY - Album" folder.
    addFolder(QStringLiteral("Gorillaz"),
              {{"2001 - Gorillaz/Gorillaz - Gorillaz - 01 - Re-Hash.mp3"},
               {"2001 - Gorillaz/Gorillaz - Gorillaz - 02 - 5-4.mp3"},
               {"2001 - Gorillaz/Gorillaz - Gorillaz - 11 - 19-2000.mp3"}});
    // Only "5-4" differs by run: the database holds "5/4" at place 2 and gives that spelling,
    // while without it the name's "5-4" stays. Both spellings, and "19-2000", carry 8 from the
    // value check.
    expectRows({
        {{"Gorillaz/2001 - Gorillaz/Gorillaz - Gorillaz - 11 - 19-2000.mp3", "Gorillaz", "Gorillaz", "19-2000", "11",
          "0,0,8,0"},
         {"Gorillaz/2001 - Gorillaz/Gorillaz - Gorillaz - 11 - 19-2000.mp3", "Gorillaz", "Gorillaz", "19-2000", "11",
          "0,0,8,0"}},
        {{"Gorillaz/2001 - Gorillaz/Gorillaz - Gorillaz - 02 - 5-4.mp3", "Gorillaz", "Gorillaz", "5/4", "02",
          "0,0,8,0"},
         {"Gorillaz/2001 - Gorillaz/Gorillaz - Gorillaz - 02 - 5-4.mp3", "Gorillaz", "Gorillaz", "5-4", "02",
          "0,0,8,0"}},
        {{"Gorillaz/2001 - Gorillaz/Gorillaz - Gorillaz - 01 - Re-Hash.mp3", "Gorillaz", "Gorillaz", "Re-Hash", "01",
          "0,0,0,0"},
         {"Gorillaz/2001 - Gorillaz/Gorillaz - Gorillaz - 01 - Re-Hash.mp3", "Gorillaz", "Gorillaz", "Re-Hash", "01",
          "0,0,0,0"}},
    });
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobPlaceGuesses, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// Titles that hold numbers, for the table of titles whose digits the file name split, joined
// or lost.
const char *kNumberDatabase = R"(header: 20261212

artist: Jefferson Airplane
release: 1967 | album | Surrealistic Pillow
  She Has Funny Cars
  Somebody to Love
  My Best Friend
  Today
  Comin' Back to Me
  3/5 of a Mile in 10 Seconds
  D.C.B.A.-25
  How Do You Feel

artist: Bob Dylan
release: 1963 | album | The Freewheelin' Bob Dylan
  Blowin' in the Wind
  Girl from the North Country
  Masters of War
  Down the Highway
  Bob Dylan's Blues
  A Hard Rain's a-Gonna Fall
  Don't Think Twice, It's All Right
  Bob Dylan's Dream
release: 1965 | album | Bringing It All Back Home
  Subterranean Homesick Blues
  She Belongs to Me
  Maggie's Farm
  Love Minus Zero/No Limit
  Outlaw Blues
  On the Road Again
  Bob Dylan's 115th Dream
  Mr. Tambourine Man
release: 1965 | album | Highway 61 Revisited
  Like a Rolling Stone
  Tombstone Blues
release: 1974 | live | Before the Flood
  Most Likely You Go Your Way (And I'll Go Mine)
  Like a Rolling Stone (Live)

artist: Gorillaz
release: 2001 | album | Gorillaz
  Re-Hash
  5/4
  Tomorrow Comes Today
  New Genious (Brother)
  Clint Eastwood
  Man Research (Clapper)
  Punk
  Sound Check (Gravity)
  Double Bass
  Rock the House
  19-2000

artist: Prince
release: 1982 | album | 1999
  1999
  Little Red Corvette

artist: Radiohead
release: 2003 | album | Hail to the Thief
  2 + 2 = 5
  Sit Down. Stand Up.

artist: Jay-Z
release: 2003 | album | The Black Album
  Interlude
  December 4th
  What More Can I Say
  Encore
  Change Clothes
  Dirt off Your Shoulder
  Threat
  Moment of Clarity
  99 Problems

artist: U2
release: 1980 | album | Boy
  I Will Follow
  Twilight
)";

// Titles whose digits the file name split ("3-5"), joined ("35" of "3/5") or lost to the
// track: the database's title at the file's place mends them.  A title equal to a track of
// the artist wins over one merely alike on another album ("Bob Dylan's Dream").  Titles with
// numbers that read right stay right.
TEST_F(AddJobValues, TitlesWhoseDigitsTheNameSplitJoinedOrLost)
{
    // Folders "a" to "g2" each hold one case, so one case's neighbours do not decide another's.
    // The last three files lie directly in a folder below "Shelf/".
    const FileSpec specs[] = {
        {"a/Jefferson Airplane/Surrealistic Pillow [1967]/35 of a Mile in 10 Seconds.mp3"},
        {"b/Jefferson Airplane/Surrealistic Pillow/3-5 of a Mile in 10 Seconds.mp3"},
        {"c/Jefferson Airplane/Surrealistic Pillow/06 - 3-5 of a Mile in 10 Seconds.mp3"},
        {"c/Jefferson Airplane/Surrealistic Pillow/07 - D.C.B.A.-25.mp3"},
        {"d/incoming/bob_dylan/bob_dylan_-_07_-_bob_dylan's_115th_dream_[www.example.org]_192kbps.mp3"},
        {"e/incoming/bob_dylan/bob_dylan_-_07_-_bob_dylan's_115th_dream_[www.example.org]_192kbps.mp3"},
        {"e/incoming/bob_dylan/bob_dylan_-_08_-_bob_dylan's_dream_[www.example.org]_192kbps.mp3"},
        {"e/incoming/bob_dylan/bob_dylan_-_01_-_blowin'_in_the_wind_[www.example.org]_192kbps.mp3"},
        {"e/incoming/bob_dylan/bob_dylan_-_01_-_like_a_rolling_stone_[www.example.org]_192kbps.mp3"},
        {"e/incoming/bob_dylan/bob_dylan_-_02_-_tombstone_blues_[www.example.org]_192kbps.mp3"},
        {"e2/Bob Dylan/Before the Flood/02 - Like a Rolling Stone.mp3"},
        {"f/Fenwick Road/Commuter/01 - Morning Train.mp3"},
        {"f/Fenwick Road/Commuter/02 - 1-800 Nowhere.mp3"},
        {"f/Fenwick Road/Commuter/03 - Platform Nine.mp3"},
        {"f/Fenwick Road/Commuter/04 - Late Again.mp3"},
        {"f/Fenwick Road/Commuter/05 - Last Stop.mp3"},
        {"g/Gorillaz/Gorillaz/01 - Re-Hash.mp3"},
        {"g/Gorillaz/Gorillaz/11 - 19-2000.mp3"},
        {"g2/Gorillaz/Gorillaz/19-2000.mp3"},
        {"g2/Gorillaz/Gorillaz/5-4.mp3"},
        {"g/Prince/1999/01 - 1999.mp3"},
        {"g/Radiohead/Hail to the Thief/01 - 2 + 2 = 5.mp3"},
        {"g/Jay-Z/The Black Album/09 - 99 Problems.mp3"},
        {"g/Youssou N'Dour/The Guide/03 - 7 Seconds.mp3"},
        {"g/U2/Boy/01 - U2 I Will Follow.mp3"},
        {"Double Exposure/1-01 Silver Halide.mp3"},
        {"Double Exposure/1-02 Darkroom.mp3"},
        {"Double Exposure/2-01 Fixer.mp3"},
    };
    // Worked through: "35 of a Mile in 10 Seconds.mp3" has no dash. Its folder's artist and album
    // are the release's, and place 6 holds "3/5 of a Mile in 10 Seconds", so the title is mended
    // and the track is "06". In the download folder, "_08_-_..._dream" is equal to place 8 of one
    // release and only alike to a title of another; the equal one wins, with its album.
    const Expected expected[] = {
        {"a/Jefferson Airplane/Surrealistic Pillow [1967]/35 of a Mile in 10 Seconds.mp3", "Jefferson Airplane",
         "Surrealistic Pillow", "3/5 of a Mile in 10 Seconds", "06", "0,0,0,0"},
        {"b/Jefferson Airplane/Surrealistic Pillow/3-5 of a Mile in 10 Seconds.mp3", "Jefferson Airplane",
         "Surrealistic Pillow", "3/5 of a Mile in 10 Seconds", "06", "0,0,0,0"},
        {"c/Jefferson Airplane/Surrealistic Pillow/06 - 3-5 of a Mile in 10 Seconds.mp3", "Jefferson Airplane",
         "Surrealistic Pillow", "3/5 of a Mile in 10 Seconds", "06", "0,0,0,0"},
        {"c/Jefferson Airplane/Surrealistic Pillow/07 - D.C.B.A.-25.mp3", "Jefferson Airplane",
         "Surrealistic Pillow", "D.C.B.A.-25", "07", "0,0,0,0"},
        {"d/incoming/bob_dylan/bob_dylan_-_07_-_bob_dylan's_115th_dream_[www.example.org]_192kbps.mp3", "Bob Dylan",
         "Bringing It All Back Home", "Bob Dylan's 115th Dream", "07", "0,0,0,0"},
        {"e/incoming/bob_dylan/bob_dylan_-_07_-_bob_dylan's_115th_dream_[www.example.org]_192kbps.mp3", "Bob Dylan",
         "Bringing It All Back Home", "Bob Dylan's 115th Dream", "07", "0,0,0,0"},
        {"e/incoming/bob_dylan/bob_dylan_-_08_-_bob_dylan's_dream_[www.example.org]_192kbps.mp3", "Bob Dylan",
         "The Freewheelin' Bob Dylan", "Bob Dylan's Dream", "08", "0,0,0,0"},
        {"e/incoming/bob_dylan/bob_dylan_-_01_-_like_a_rolling_stone_[www.example.org]_192kbps.mp3", "Bob Dylan",
         "Highway 61 Revisited", "Like a Rolling Stone", "01", "0,0,0,0"},
        // The album the folder names comes before one that holds the title on all its letters.
        {"e2/Bob Dylan/Before the Flood/02 - Like a Rolling Stone.mp3", "Bob Dylan", "Before the Flood",
         "Like a Rolling Stone (Live)", "02", "0,0,0,0"},
        {"f/Fenwick Road/Commuter/02 - 1-800 Nowhere.mp3", "Fenwick Road", "Commuter", "1-800 Nowhere", "02",
         "4,4,0,0"},
        {"f/Fenwick Road/Commuter/03 - Platform Nine.mp3", "Fenwick Road", "Commuter", "Platform Nine", "03",
         "4,4,0,0"},
        // Right before, and still: a title "19-2000" is doubtful to the value check (8).
        {"g/Gorillaz/Gorillaz/11 - 19-2000.mp3", "Gorillaz", "Gorillaz", "19-2000", "11", "0,0,8,0"},
        // Title-only names whose leading digits the track took: the title at the file's place
        // begins with them.
        {"g2/Gorillaz/Gorillaz/19-2000.mp3", "Gorillaz", "Gorillaz", "19-2000", "11", "0,0,8,0"},
        {"g2/Gorillaz/Gorillaz/5-4.mp3", "Gorillaz", "Gorillaz", "5/4", "02", "0,0,8,0"},
        {"g/Prince/1999/01 - 1999.mp3", "Prince", "1999", "1999", "01", "0,0,0,0"},
        {"g/Radiohead/Hail to the Thief/01 - 2 + 2 = 5.mp3", "Radiohead", "Hail to the Thief", "2 + 2 = 5", "01",
         "0,0,8,0"},
        {"g/Jay-Z/The Black Album/09 - 99 Problems.mp3", "Jay-Z", "The Black Album", "99 Problems", "09", "0,0,0,0"},
        {"g/Youssou N'Dour/The Guide/03 - 7 Seconds.mp3", "Youssou N'Dour", "The Guide", "7 Seconds", "03",
         "4,4,0,0"},
        {"g/U2/Boy/01 - U2 I Will Follow.mp3", "U2", "Boy", "I Will Follow", "01", "0,0,0,0"},
        {"Double Exposure/1-01 Silver Halide.mp3", "Shelf", "Double Exposure", "Silver Halide", "01", "4,4,0,0"},
        {"Double Exposure/2-01 Fixer.mp3", "Shelf", "Double Exposure", "Fixer", "01", "4,4,0,0"},
    };
    // Set after the arrays and before the writes. The files go below "Shelf/", which is also the
    // place artist of the "Double Exposure" files.
    m_scenario = QStringLiteral("Shelf/");
    loadDatabase(kNumberDatabase);
    for (const FileSpec &s : specs)
        write(s);
    addAll();
    // Case aside: the downloads are written in lower case with underscores.
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// Version words, digits and tag titles: a version piece joins the title only where the
// folder's names are not "NN - Artist - Title" (whose last piece is the title whatever its
// words); digits joined to a word by a hyphen, or at the end of a title after its artist,
// are the title's; a title-only name among title-only neighbours keeps its leading digits;
// a tag's title is read as "NN - Title" or "Artist - Title" only where a dash with blanks
// around it says so.
const char *kPieceRulesDatabase = R"(header: 20261213

artist: Pavement
release: 1997 | album | Brighten the Corners
  Stereo
  Shady Lane
  Transport Is Arranged

artist: Pink Floyd
release: 1971 | album | Meddle
  One of These Days
  A Pillow of Winds

artist: Queen
release: 1975 | album | A Night at the Opera
  Death on Two Legs
  Bohemian Rhapsody

artist: Pulp
release: 1995 | album | Different Class
  Common People
  Disco 2000

artist: Jefferson Airplane
release: 1967 | album | Surrealistic Pillow
  She Has Funny Cars
  Somebody to Love
  My Best Friend
  Today
  Comin' Back to Me
  3/5 of a Mile in 10 Seconds
  D.C.B.A.-25

artist: Metallica
release: 1988 | album | ...And Justice for All
  Blackened
  One
)";

// The version pieces download stores write after a title.
const char *const kStoreVersions[] = {
    "Original Mix",   "Extended Mix",       "Album Version",           "Live at Wembley",
    "Club Mix",       "Radio Mix",          "Mono Version",            "Stereo Version",
    "Live Version",   "Acoustic Version",   "Demo Version",            "Remastered Version",
    "2011 Remastered Version", "2003 Digital Remaster", "Edit",       "Instrumental",
    "Remix",          "Live in Tokyo 1985", "Live from the Forum",
};

// Written below "Shelf/". Each group is a rule about pieces: a version word as the last piece of
// "NN - Artist - Title", digits joined to words, title-only names among neighbours, and tags that
// hold a title and no artist.
const FileSpec kPieceRuleFiles[] = {
    // A version word that is the title of an "NN - Artist - Title" name.
    {"Various Artists/Alt Rock 90s (2001)/01 - Pavement - Stereo.mp3"},
    {"Various Artists/Alt Rock 90s (2001)/02 - Weezer - Buddy Holly.mp3"},
    {"Various Artists/Alt Rock 90s (2001)/03 - Beck - Loser.mp3"},
    {"Various Artists/Alt Rock 90s (2001)/04 - Courtney Love - Mono.mp3"},
    {"Various Artists/Alt Rock 90s (2001)/05 - Blur - Song 2.mp3"},
    {"Music/Pavement/Brighten the Corners/01 - Pavement - Stereo.mp3"},
    {"Music/Pavement/Brighten the Corners/02 - Pavement - Shady Lane.mp3"},
    {"Music/Pavement/Brighten the Corners/03 - Pavement - Transport Is Arranged.mp3"},
    // A self-titled song with a version among "NN - Title" names.
    {"Motörhead/Motörhead/01 - Motörhead - Live.mp3"},
    {"Motörhead/Motörhead/02 - Iron Fist.mp3"},
    {"Motörhead/Motörhead/03 - Overkill.mp3"},
    {"Motörhead/Motörhead/04 - Bomber.mp3"},
    {"Pink Floyd/Meddle/01 - One of These Days - 2011 Remaster.mp3"},
    {"Pink Floyd/Meddle/02 - A Pillow of Winds.mp3"},
    // Names whose last piece is a version piece of any store.
    {"Music/Harbour Kings/Tides (2011)/01 - Undertow - Original Mix.mp3"},
    {"Music/Harbour Kings/Tides (2011)/02 - Riptide - Extended Mix.mp3"},
    {"Music/Harbour Kings/Tides (2011)/03 - Sandbar - Album Version.mp3"},
    {"Music/Harbour Kings/Tides (2011)/04 - Lighthouse - Live at Wembley.mp3"},
    // Digits joined to a word, or at a title's end after its artist.
    {"Pixel Choir/Cartridge/01 - 16-Bit Hearts.mp3"},
    {"Pixel Choir/Cartridge/02 - Pixel Dust.mp3"},
    {"Pixel Choir/Cartridge/03 - 8-Bit Sunrise.mp3"},
    {"Pixel Choir/Cartridge/04 - 24-7.mp3"},
    {"Pixel Choir/Cartridge/05 - 0-60.mp3"},
    {"incoming/jefferson_airplane/jefferson_airplane_-_07_-_d.c.b.a.-25_[www.example.org]_192kbps.mp3"},
    {"Downloads/Pulp - Disco 2000.mp3"},
    {"Downloads/Blur - Song 2.mp3"},
    {"Downloads/Beck - Loser.mp3"},
    {"Downloads/Weezer - Buddy Holly.mp3"},
    {"Flat/01-Copper Fox-Kindling.mp3"},
    {"Flat/02-Copper Fox-Salt.mp3"},
    {"David Bowie/Ziggy Stardust [1972]/5 Years.mp3"},
    {"David Bowie/Ziggy Stardust [1972]/Soul Love.mp3"},
    {"David Bowie/Ziggy Stardust [1972]/Moonage Daydream.mp3"},
    {"David Bowie/Ziggy Stardust [1972]/Starman.mp3"},
    {"Lantern Row/Field Songs/1 Porch Light.mp3"},
    {"Lantern Row/Field Songs/2 Long Table.mp3"},
    {"Lantern Row/Field Songs/3 Barn Dance.mp3"},
    // Tags that hold a title and no artist.
    {"Tagged/Box/a.mp3", {"", "", "99 Red Lights", "3"}},
    {"Tagged/Box/b.mp3", {"", "", "1-800-Nowhere", "4"}},
    {"Tagged/Box/c.mp3", {"", "", "24-7", "5"}},
    {"Tagged/Box/d.mp3", {"", "", "5 AM", "6"}},
    {"Tagged/Box/e.mp3", {"", "", "1000 Miles", "7"}},
    {"Tagged/Box/f.mp3", {"", "", "3-2-1 Liftoff", "8"}},
    {"Tagged/Box/g.mp3", {"", "", "Bohemian Rhapsody - Remastered 2011", "9"}},
    {"Tagged/Box/h.mp3", {"", "", "Metallica - One", "10"}},
    {"Tagged/Box/i.mp3", {"", "", "07 - Kindling", ""}},
    {"Tagged/Box/j.mp3", {"", "", "Disco 2000", "11"}},
};

// Runs its test with kPieceRulesDatabase loaded by the test itself (true) and with the database
// phase off (false).
class AddJobPieceRules : public AddJobValues, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AddJobPieceRules, VersionWordsDigitsAndTagTitles)
{
    const bool database = GetParam();
    m_scenario = QStringLiteral("Shelf/");
    if (database)
        loadDatabase(kPieceRulesDatabase);
    else
        UseInternalDB = false;
    for (const FileSpec &s : kPieceRuleFiles)
        write(s);
    // Numbers the store-version files from 1, from "01 - Song A - Original Mix.mp3" to "19 - Song
    // S - Live from the Forum.mp3": one file for each entry of kStoreVersions, all in one album
    // folder.
    int n = 0;
    for (const char *version : kStoreVersions) {
        ++n;
        // QChar(u'A' + n - 1) gives the song's letter. With n = 3 the third file is "03 - Song C -
        // Album Version.mp3".
        const QString name = QStringLiteral("Harbour Kings/Store Cuts/%1 - Song %2 - %3.mp3")
                                 .arg(n, 2, 10, QChar(u'0'))
                                 .arg(QChar(u'A' + n - 1))
                                 .arg(QLatin1StringView(version));
        // path keeps the bytes alive while write() reads them through constData().
        const QByteArray path = name.toUtf8();
        write({path.constData()});
    }
    // One add over every group and every store-version file together.
    addAll();

    struct Row
    {
        Expected with, without;
    };
    // Worked through two tags: tag c's title "24-7" stays whole, since digits joined by a hyphen
    // are the title's; tag h's "Metallica - One" has blanks around its dash, so it gives an artist
    // and the title "One" in both runs. Tag g's " - Remastered 2011" stays inside the title, as a
    // tag title is split only as "NN - Title" or "Artist - Title".
    const Row rows[] = {
        {{"Various Artists/Alt Rock 90s (2001)/01 - Pavement - Stereo.mp3", "Pavement", "Alt Rock 90s", "Stereo",
          "01", "0,4,0,0"},
         {"Various Artists/Alt Rock 90s (2001)/01 - Pavement - Stereo.mp3", "Pavement", "Alt Rock 90s", "Stereo",
          "01", "0,4,0,0"}},
        {{"Various Artists/Alt Rock 90s (2001)/04 - Courtney Love - Mono.mp3", "Courtney Love", "Alt Rock 90s",
          "Mono", "04", "0,4,0,0"},
         {"Various Artists/Alt Rock 90s (2001)/04 - Courtney Love - Mono.mp3", "Courtney Love", "Alt Rock 90s",
          "Mono", "04", "0,4,0,0"}},
        {{"Music/Pavement/Brighten the Corners/01 - Pavement - Stereo.mp3", "Pavement", "Brighten the Corners",
          "Stereo", "01", "0,0,0,0"},
         {"Music/Pavement/Brighten the Corners/01 - Pavement - Stereo.mp3", "Pavement", "Brighten the Corners",
          "Stereo", "01", "0,0,0,0"}},
        {{"Motörhead/Motörhead/01 - Motörhead - Live.mp3", "Motörhead", "Motörhead", "Motörhead (Live)", "01",
          "4,4,0,0"},
         {"Motörhead/Motörhead/01 - Motörhead - Live.mp3", "Motörhead", "Motörhead", "Motörhead (Live)", "01",
          "4,4,0,0"}},
        {{"Pink Floyd/Meddle/01 - One of These Days - 2011 Remaster.mp3", "Pink Floyd", "Meddle",
          "One of These Days", "01", "0,0,0,0"},
         {"Pink Floyd/Meddle/01 - One of These Days - 2011 Remaster.mp3", "Pink Floyd", "Meddle",
          "One of These Days (2011 Remaster)", "01", "4,4,0,0"}},
        {{"Music/Harbour Kings/Tides (2011)/01 - Undertow - Original Mix.mp3", "Harbour Kings", "Tides",
          "Undertow (Original Mix)", "01", "4,4,0,0"},
         {"Music/Harbour Kings/Tides (2011)/01 - Undertow - Original Mix.mp3", "Harbour Kings", "Tides",
          "Undertow (Original Mix)", "01", "4,4,0,0"}},
        {{"Music/Harbour Kings/Tides (2011)/04 - Lighthouse - Live at Wembley.mp3", "Harbour Kings", "Tides",
          "Lighthouse (Live at Wembley)", "04", "4,4,0,0"},
         {"Music/Harbour Kings/Tides (2011)/04 - Lighthouse - Live at Wembley.mp3", "Harbour Kings", "Tides",
          "Lighthouse (Live at Wembley)", "04", "4,4,0,0"}},
        {{"Pixel Choir/Cartridge/01 - 16-Bit Hearts.mp3", "Pixel Choir", "Cartridge", "16-Bit Hearts", "01",
          "4,4,0,0"},
         {"Pixel Choir/Cartridge/01 - 16-Bit Hearts.mp3", "Pixel Choir", "Cartridge", "16-Bit Hearts", "01",
          "4,4,0,0"}},
        {{"Pixel Choir/Cartridge/03 - 8-Bit Sunrise.mp3", "Pixel Choir", "Cartridge", "8-Bit Sunrise", "03",
          "4,4,0,0"},
         {"Pixel Choir/Cartridge/03 - 8-Bit Sunrise.mp3", "Pixel Choir", "Cartridge", "8-Bit Sunrise", "03",
          "4,4,0,0"}},
        {{"Pixel Choir/Cartridge/04 - 24-7.mp3", "Pixel Choir", "Cartridge", "24-7", "04", "4,4,8,0"},
         {"Pixel Choir/Cartridge/04 - 24-7.mp3", "Pixel Choir", "Cartridge", "24-7", "04", "4,4,8,0"}},
        {{"Pixel Choir/Cartridge/05 - 0-60.mp3", "Pixel Choir", "Cartridge", "0-60", "05", "4,4,8,0"},
         {"Pixel Choir/Cartridge/05 - 0-60.mp3", "Pixel Choir", "Cartridge", "0-60", "05", "4,4,8,0"}},
        {{"incoming/jefferson_airplane/jefferson_airplane_-_07_-_d.c.b.a.-25_[www.example.org]_192kbps.mp3",
          "Jefferson Airplane", "Surrealistic Pillow", "D.C.B.A.-25", "07", "0,0,0,0"},
         {"incoming/jefferson_airplane/jefferson_airplane_-_07_-_d.c.b.a.-25_[www.example.org]_192kbps.mp3",
          "Jefferson Airplane", "Jefferson Airplane", "D.C.B.A.-25", "07", "0,4,0,0"}},
        // The title; "disc" and digits still make its text doubtful to the value check (8).
        {{"Downloads/Pulp - Disco 2000.mp3", "Pulp", "Different Class", "Disco 2000", "02", "0,0,8,0"},
         {"Downloads/Pulp - Disco 2000.mp3", "Pulp", "", "Disco 2000", "", "0,16,8,16"}},
        {{"Flat/01-Copper Fox-Kindling.mp3", "Copper Fox", "Flat", "Kindling", "01", "0,4,0,0"},
         {"Flat/01-Copper Fox-Kindling.mp3", "Copper Fox", "Flat", "Kindling", "01", "0,4,0,0"}},
        {{"David Bowie/Ziggy Stardust [1972]/5 Years.mp3", "David Bowie", "Ziggy Stardust", "5 Years", "",
          "4,4,0,16"},
         {"David Bowie/Ziggy Stardust [1972]/5 Years.mp3", "David Bowie", "Ziggy Stardust", "5 Years", "",
          "4,4,0,16"}},
        {{"Lantern Row/Field Songs/1 Porch Light.mp3", "Lantern Row", "Field Songs", "Porch Light", "01", "4,4,0,0"},
         {"Lantern Row/Field Songs/1 Porch Light.mp3", "Lantern Row", "Field Songs", "Porch Light", "01", "4,4,0,0"}},
        {{"Tagged/Box/a.mp3", "Tagged", "Box", "99 Red Lights", "03", "4,4,0,0"},
         {"Tagged/Box/a.mp3", "Tagged", "Box", "99 Red Lights", "03", "4,4,0,0"}},
        {{"Tagged/Box/b.mp3", "Tagged", "Box", "1-800-Nowhere", "04", "4,4,0,0"},
         {"Tagged/Box/b.mp3", "Tagged", "Box", "1-800-Nowhere", "04", "4,4,0,0"}},
        {{"Tagged/Box/c.mp3", "Tagged", "Box", "24-7", "05", "4,4,0,0"},
         {"Tagged/Box/c.mp3", "Tagged", "Box", "24-7", "05", "4,4,0,0"}},
        {{"Tagged/Box/d.mp3", "Tagged", "Box", "5 AM", "06", "4,4,0,0"},
         {"Tagged/Box/d.mp3", "Tagged", "Box", "5 AM", "06", "4,4,0,0"}},
        {{"Tagged/Box/e.mp3", "Tagged", "Box", "1000 Miles", "07", "4,4,0,0"},
         {"Tagged/Box/e.mp3", "Tagged", "Box", "1000 Miles", "07", "4,4,0,0"}},
        {{"Tagged/Box/f.mp3", "Tagged", "Box", "3-2-1 Liftoff", "08", "4,4,0,0"},
         {"Tagged/Box/f.mp3", "Tagged", "Box", "3-2-1 Liftoff", "08", "4,4,0,0"}},
        {{"Tagged/Box/g.mp3", "Tagged", "Box", "Bohemian Rhapsody - Remastered 2011", "09", "4,4,0,0"},
         {"Tagged/Box/g.mp3", "Tagged", "Box", "Bohemian Rhapsody - Remastered 2011", "09", "4,4,0,0"}},
        {{"Tagged/Box/h.mp3", "Metallica", "Box", "One", "10", "0,4,0,0"},
         {"Tagged/Box/h.mp3", "Metallica", "Box", "One", "10", "0,4,0,0"}},
        {{"Tagged/Box/i.mp3", "Tagged", "Box", "Kindling", "", "4,4,0,16"},
         {"Tagged/Box/i.mp3", "Tagged", "Box", "Kindling", "", "4,4,0,16"}},
        // The tag's own title is no junk for its number.
        {{"Tagged/Box/j.mp3", "Tagged", "Box", "Disco 2000", "11", "4,4,0,0"},
         {"Tagged/Box/j.mp3", "Tagged", "Box", "Disco 2000", "11", "4,4,0,0"}},
    };
    for (const Row &r : rows)
        expectValues(database ? r.with : r.without, Qt::CaseInsensitive);
    // Every store's version piece joins its title in brackets below the artist's folder.
    n = 0;
    // Rebuilds each name exactly as the writing loop did, n again from 1. With n = 15, "15 - Song
    // O - Edit.mp3" is expected with the title "Song O (Edit)" and the track "15".
    for (const char *version : kStoreVersions) {
        ++n;
        const QString name = QStringLiteral("Harbour Kings/Store Cuts/%1 - Song %2 - %3.mp3")
                                 .arg(n, 2, 10, QChar(u'0'))
                                 .arg(QChar(u'A' + n - 1))
                                 .arg(QLatin1StringView(version));
        const QByteArray path = name.toUtf8();
        // The title "Song X (Version)"; the bytes live in title while expectValues reads them.
        const QByteArray title =
            QStringLiteral("Song %1 (%2)").arg(QChar(u'A' + n - 1)).arg(QLatin1StringView(version)).toUtf8();
        // The track as the grid shows it: n padded to two digits.
        const QByteArray track = QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')).toUtf8();
        // The same in both runs: the database knows none of these songs, and the folders give
        // artist and album by place.
        expectValues({path.constData(), "Harbour Kings", "Store Cuts", title.constData(), track.constData(), "4,4,0,0"},
                     Qt::CaseInsensitive);
    }
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobPieceRules, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// Albums named by a number, which the number-name and the album-folder tests both look up.
const char *kNumberAlbums = R"(
artist: Adele
release: 2011 | album | 21
  Rolling in the Deep
  Rumour Has It
  Turning Tables

artist: Taylor Swift
release: 2014 | album | 1989
  Welcome to New York
  Blank Space
  Style

artist: Prince
release: 1982 | album | 1999
  1999
  Little Red Corvette
  Delirious
)";

// Numbers in names, tags and album folders: a number is a track, a disc or a year only where
// its shape says so.  A leading number is a track with a leading zero or among names that run
// in sequence, else one of its piece's words ("50 Cent", "311 - Amber", marked unless something
// outside confirms it); a whole piece of a file name is never a year; an album folder's name
// gives a year only as "YYYY - Album" or "Album (YYYY)", and a disc only as "CD 2" or
// "Disc 2"; a bare-number folder is a disc only among bare-number siblings; a tag's number
// artist is the artist, and a tag title that is its own track number gives way to the name.
const QByteArray kNumberNamesDatabase = QByteArray(R"(header: 20261213
)") + kNumberAlbums + R"(
artist: 10cc
release: 1978 | album | Bloody Tourists
  Dreadlock Holiday
)";

// Written below "Library/" and added through the folder chooser. The numbers in these names, tags
// and folders are each read as a track, a disc, a year or part of a word according to their shape.
const FileSpec kNumberNameFiles[] = {
    // Titles that are numbers, or begin with digits joined by a hyphen.
    {"Downloads/Prince - 1999.mp3"},
    {"Downloads/Feist - 1-2-3-4.mp3"},
    {"Downloads/Oren Tally - 24-7 (Original Mix).mp3"},
    {"Downloads/Bellwether - 8-Bit Summer.mp3"},
    {"Downloads/Rush - 2112.mp3"},
    {"Downloads/Blur - Song 2.mp3"},
    {"Downloads/Pulp - Disco 2000.mp3"},
    // Artists that are or begin with numbers.
    {"Downloads/50 Cent - In da Club.mp3"},
    {"Downloads/10cc - Dreadlock Holiday.mp3"},
    {"Downloads/3 Doors Down - Kryptonite.mp3"},
    {"Downloads/311 - Amber.mp3"},
    {"Various Artists/Nineties (2005)/02 - 311 - Amber.mp3"},
    {"Various Artists/Nineties (2005)/03 - U2 - 40.mp3"},
    {"Various Artists/Nineties (2005)/04 - The Smashing Pumpkins - 1979.mp3"},
    {"Various Artists/Nineties (2005)/05 - 3 Doors Down - Kryptonite.mp3"},
    {"Various Artists/Nineties (2005)/06 - Sum 41 - Fat Lip.mp3"},
    {"Various Artists/Nineties (2005)/10 - 50 Cent - In da Club.mp3"},
    {"Marrow Lane/Odd Numbers/99 Red Kites.mp3"},
    {"Marrow Lane/Odd Numbers/Porch Light.mp3"},
    {"Marrow Lane/Odd Numbers/Long Table.mp3"},
    {"+44/When Your Heart Stops Beating (2006)/01 - Lycanthrope.mp3"},
    {"+44/When Your Heart Stops Beating (2006)/02 - 155.mp3"},
    {"2Pac/All Eyez on Me (1996)/01 - Ambitionz Az a Ridah.mp3"},
    {"2Pac/All Eyez on Me (1996)/02 - All About U.mp3"},
    {"Hip-Hop/2Pac/All Eyez on Me (1996)/01 - Ambitionz Az a Ridah.mp3"},
    {"Pop/10cc/Greatest Hits (1979)/01 - The Things We Do for Love.mp3"},
    // Tag values that are numbers.
    {"Compilations/Summer Drive (2014)/03 - 311 - Down.mp3", {"311", "Summer Drive", "Down", "3"}},
    {"Compilations/Summer Drive (2014)/04 - Blur - Parklife.mp3"},
    {"Rock/Transistor/01 - Down.mp3", {"311", "", "Down", "1"}},
    {"Rock/Transistor/02 - Inner Light Spectrum.mp3", {"311", "", "Inner Light Spectrum", "2"}},
    {"1349/Hellfire (2005)/01 - Hellfire.mp3", {"1349", "", "Hellfire", "1"}},
    {"1349/Hellfire (2005)/02 - Nathicana.mp3"},
    {"Coldplay/Parachutes/02 - Shiver.mp3", {"", "", "02", "2"}},
    {"Coldplay/Parachutes/03 - Spies.mp3"},
    {"Lantern Row/Tagged Tracks/01 - Porch Light.mp3", {"", "", "Track 1", "1"}},
    {"Lantern Row/Tagged Tracks/03 - Orchard.mp3", {"", "", "Track03", "3"}},
    // Album folders whose names begin with a number, or are numbers.
    {"Marrow Lane/19/01 - Kaleidoscope.mp3"},
    {"Marrow Lane/19/02 - Paper Lanterns.mp3"},
    {"Marrow Lane/2-Tone Summer/01 - Skank Parade.mp3"},
    {"Adele/25/01 - Hello.mp3"},
    {"Adele/21/01 - Rolling in the Deep.mp3"},
    {"Adele/21/02 - Rumour Has It.mp3"},
    {"Plainsong Ferry/3 Feet High and Rising/01 - Intro Dance.mp3"},
    {"Tool Fictional/10,000 Days/01 - Vicarious.mp3"},
    {"Nine Lives Club/1-800-Nowhere/01 - Dial Tone.mp3"},
    {"Taylor Swift/1989/01 - Welcome to New York.mp3"},
    {"Taylor Swift/1989/02 - Blank Space.mp3"},
    {"Prince/1982 - 1999/01 - 1999.mp3"},
    {"Prince/1982 - 1999/02 - Little Red Corvette.mp3"},
    {"The Smashing Pumpkins/Mellon Collie (1995)/Disc 1 - Dawn to Dusk/02 - Tonight, Tonight.mp3"},
    {"The Smashing Pumpkins/Mellon Collie (1995)/Disc 2 - Twilight to Starlight/01 - Bodies.mp3"},
    // Years, decades and spans as containers only where they gather artists.
    {"1990s/Blur/Parklife/01 - Girls & Boys.mp3"},
    // Discs and years where the shape says so.
    {"The Beatles/White Album (1968)/1/01 - Back in the U.S.S.R..mp3"},
    {"The Beatles/White Album (1968)/2/01 - Birthday.mp3"},
    {"Copper Fox/Field Notes/CD 1/01 - Opening.mp3"},
    {"Copper Fox/Field Notes/CD2/01 - Closing.mp3"},
    {"Copper Fox/Other Notes/Disc 2/01 - Arrival.mp3"},
    {"Outkast/Speakerboxxx (2003)/101 - Intro.mp3"},
    {"Outkast/Speakerboxxx (2003)/102 - GhettoMusick.mp3"},
    {"Outkast/Speakerboxxx (2003)/201 - Happy Valentine.mp3"},
    {"Gorillaz/2001 - Gorillaz/01 - Re-Hash.mp3"},
    {"Arcade Fire/Funeral (2004)/01 - Tunnels.mp3"},
    {"Harbour Kings/Tides [2015 Remaster]/01 - Harbour Lights.mp3"},
    {"Lantern Row/Double Field/1-05 Porch Light.mp3"},
    {"Lantern Row/Double Field/1-06 Long Table.mp3"},
    {"Lantern Row/Double Field/2-03 Orchard.mp3"},
    {"Lantern Row/Bare Numbers/01.mp3"},
    {"Lantern Row/Bare Numbers/02.mp3"},
    {"Lantern Row/Spaced Titles/01 Porch Light.mp3"},
    {"Lantern Row/Spaced Titles/02 Long Table.mp3"},
    {"Lantern Row/Field Songs/1 Porch Light.mp3"},
    {"Lantern Row/Field Songs/2 Long Table.mp3"},
    {"Lantern Row/Field Songs/3 Barn Dance.mp3"},
};

// Runs each test with kNumberNamesDatabase, which holds the three albums named by numbers and one
// artist that begins with digits, and without any database.
class AddJobNumberNames : public AddJobWithDatabase<&kNumberNamesDatabase>
{
protected:
    // The year and the disc the grid shows for the file.
    void expectYearAndDisc(const char *path, const char *year, const char *disc)
    {
        // Fails the check, with the path, when the file was never listed, before the lines below
        // would use the entry.
        const clsMP3File *f = listed(QString::fromUtf8(path));
        ASSERT_NE(f, nullptr) << path;
        // Year and disc as the grid shows them. "" means the add gave none.
        EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::Year), QString::fromUtf8(year)) << path;
        EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::DiscNr), QString::fromUtf8(disc)) << path;
    }
};

TEST_P(AddJobNumberNames, ALibraryAddedWhole)
{
    // Written below "Library/". m_scenario is cleared for addChosen() and then set again so that
    // listed() finds the written paths.
    m_scenario = QStringLiteral("Library/");
    for (const FileSpec &s : kNumberNameFiles)
        write(s);
    m_scenario.clear();
    addChosen(QStringLiteral("Library"));
    m_scenario = QStringLiteral("Library/");

    struct Row
    {
        Expected with, without;
    };
    // Worked through "Marrow Lane/Odd Numbers/99 Red Kites.mp3": its neighbours have no numbers,
    // so "99" is kept apart as a track and every value carries 4, both readings staying open.
    // "Downloads/10cc - Dreadlock Holiday.mp3" is sure only where the database knows the artist.
    const Row rows[] = {
        // 1. A number that is a whole piece of a file name is its title, never its year.
        {{"Downloads/Prince - 1999.mp3", "Prince", "", "1999", "", "0,16,0,16"},
         {"Downloads/Prince - 1999.mp3", "Prince", "", "1999", "", "0,16,0,16"}},
        {{"Downloads/Feist - 1-2-3-4.mp3", "Feist", "", "1-2-3-4", "", "0,16,8,16"},
         {"Downloads/Feist - 1-2-3-4.mp3", "Feist", "", "1-2-3-4", "", "0,16,8,16"}},
        {{"Downloads/Oren Tally - 24-7 (Original Mix).mp3", "Oren Tally", "", "24-7 (Original Mix)", "", "0,16,0,16"},
         {"Downloads/Oren Tally - 24-7 (Original Mix).mp3", "Oren Tally", "", "24-7 (Original Mix)", "", "0,16,0,16"}},
        {{"Downloads/Bellwether - 8-Bit Summer.mp3", "Bellwether", "", "8-Bit Summer", "", "0,16,0,16"},
         {"Downloads/Bellwether - 8-Bit Summer.mp3", "Bellwether", "", "8-Bit Summer", "", "0,16,0,16"}},
        {{"Downloads/Rush - 2112.mp3", "Rush", "", "2112", "", "0,16,0,16"},
         {"Downloads/Rush - 2112.mp3", "Rush", "", "2112", "", "0,16,0,16"}},
        {{"Various Artists/Nineties (2005)/03 - U2 - 40.mp3", "U2", "Nineties", "40", "03", "0,4,0,0"},
         {"Various Artists/Nineties (2005)/03 - U2 - 40.mp3", "U2", "Nineties", "40", "03", "0,4,0,0"}},
        {{"Various Artists/Nineties (2005)/04 - The Smashing Pumpkins - 1979.mp3", "The Smashing Pumpkins", "Nineties",
          "1979", "04", "0,4,0,0"},
         {"Various Artists/Nineties (2005)/04 - The Smashing Pumpkins - 1979.mp3", "The Smashing Pumpkins", "Nineties",
          "1979", "04", "0,4,0,0"}},
        {{"+44/When Your Heart Stops Beating (2006)/02 - 155.mp3", "+44", "When Your Heart Stops Beating", "155", "02",
          "4,4,0,0"},
         {"+44/When Your Heart Stops Beating (2006)/02 - 155.mp3", "+44", "When Your Heart Stops Beating", "155", "02",
          "4,4,0,0"}},
        // A name of one piece keeps its leading number apart, as a track that lost a "/" would
        // be, and both readings stay open.
        {{"Marrow Lane/Odd Numbers/99 Red Kites.mp3", "Marrow Lane", "Odd Numbers", "Red Kites", "99", "4,4,4,4"},
         {"Marrow Lane/Odd Numbers/99 Red Kites.mp3", "Marrow Lane", "Odd Numbers", "Red Kites", "99", "4,4,4,4"}},
        // 2. A leading number without a leading zero, not in sequence, is the artist's: doubtful
        // unless the database knows the artist.
        {{"Downloads/50 Cent - In da Club.mp3", "50 Cent", "", "In da Club", "", "4,16,0,16"},
         {"Downloads/50 Cent - In da Club.mp3", "50 Cent", "", "In da Club", "", "4,16,0,16"}},
        {{"Downloads/10cc - Dreadlock Holiday.mp3", "10cc", "", "Dreadlock Holiday", "", "0,16,0,16"},
         {"Downloads/10cc - Dreadlock Holiday.mp3", "10cc", "", "Dreadlock Holiday", "", "4,16,0,16"}},
        {{"Downloads/3 Doors Down - Kryptonite.mp3", "3 Doors Down", "", "Kryptonite", "", "4,16,0,16"},
         {"Downloads/3 Doors Down - Kryptonite.mp3", "3 Doors Down", "", "Kryptonite", "", "4,16,0,16"}},
        {{"Downloads/311 - Amber.mp3", "311", "", "Amber", "", "4,16,0,16"},
         {"Downloads/311 - Amber.mp3", "311", "", "Amber", "", "4,16,0,16"}},
        {{"Various Artists/Nineties (2005)/02 - 311 - Amber.mp3", "311", "Nineties", "Amber", "02", "0,4,0,0"},
         {"Various Artists/Nineties (2005)/02 - 311 - Amber.mp3", "311", "Nineties", "Amber", "02", "0,4,0,0"}},
        {{"2Pac/All Eyez on Me (1996)/02 - All About U.mp3", "2Pac", "All Eyez on Me", "All About U", "02", "4,4,0,0"},
         {"2Pac/All Eyez on Me (1996)/02 - All About U.mp3", "2Pac", "All Eyez on Me", "All About U", "02", "4,4,0,0"}},
        {{"Hip-Hop/2Pac/All Eyez on Me (1996)/01 - Ambitionz Az a Ridah.mp3", "2Pac", "All Eyez on Me",
          "Ambitionz Az a Ridah", "01", "4,4,0,0"},
         {"Hip-Hop/2Pac/All Eyez on Me (1996)/01 - Ambitionz Az a Ridah.mp3", "2Pac", "All Eyez on Me",
          "Ambitionz Az a Ridah", "01", "4,4,0,0"}},
        {{"Pop/10cc/Greatest Hits (1979)/01 - The Things We Do for Love.mp3", "10cc", "Greatest Hits",
          "The Things We Do for Love", "01", "0,0,0,0"},
         {"Pop/10cc/Greatest Hits (1979)/01 - The Things We Do for Love.mp3", "10cc", "Greatest Hits",
          "The Things We Do for Love", "01", "4,4,0,0"}},
        // 3. A number the tag holds is the artist; a title that is the tag's own track gives way.
        {{"Compilations/Summer Drive (2014)/03 - 311 - Down.mp3", "311", "Summer Drive", "Down", "03", "0,0,0,0"},
         {"Compilations/Summer Drive (2014)/03 - 311 - Down.mp3", "311", "Summer Drive", "Down", "03", "0,0,0,0"}},
        {{"Rock/Transistor/01 - Down.mp3", "311", "Transistor", "Down", "01", "0,4,0,0"},
         {"Rock/Transistor/01 - Down.mp3", "311", "Transistor", "Down", "01", "0,4,0,0"}},
        {{"1349/Hellfire (2005)/01 - Hellfire.mp3", "1349", "Hellfire", "Hellfire", "01", "0,0,0,0"},
         {"1349/Hellfire (2005)/01 - Hellfire.mp3", "1349", "Hellfire", "Hellfire", "01", "0,0,0,0"}},
        {{"Coldplay/Parachutes/02 - Shiver.mp3", "Coldplay", "Parachutes", "Shiver", "02", "4,4,0,0"},
         {"Coldplay/Parachutes/02 - Shiver.mp3", "Coldplay", "Parachutes", "Shiver", "02", "4,4,0,0"}},
        {{"Lantern Row/Tagged Tracks/01 - Porch Light.mp3", "Lantern Row", "Tagged Tracks", "Porch Light", "01",
          "4,4,0,0"},
         {"Lantern Row/Tagged Tracks/01 - Porch Light.mp3", "Lantern Row", "Tagged Tracks", "Porch Light", "01",
          "4,4,0,0"}},
        {{"Lantern Row/Tagged Tracks/03 - Orchard.mp3", "Lantern Row", "Tagged Tracks", "Orchard", "03", "4,4,0,0"},
         {"Lantern Row/Tagged Tracks/03 - Orchard.mp3", "Lantern Row", "Tagged Tracks", "Orchard", "03", "4,4,0,0"}},
        // 4. Below the artist's folder the album folder's whole name is the album.
        {{"Marrow Lane/19/01 - Kaleidoscope.mp3", "Marrow Lane", "19", "Kaleidoscope", "01", "4,4,0,0"},
         {"Marrow Lane/19/01 - Kaleidoscope.mp3", "Marrow Lane", "19", "Kaleidoscope", "01", "4,4,0,0"}},
        {{"Marrow Lane/2-Tone Summer/01 - Skank Parade.mp3", "Marrow Lane", "2-Tone Summer", "Skank Parade", "01",
          "4,4,0,0"},
         {"Marrow Lane/2-Tone Summer/01 - Skank Parade.mp3", "Marrow Lane", "2-Tone Summer", "Skank Parade", "01",
          "4,4,0,0"}},
        {{"Adele/25/01 - Hello.mp3", "Adele", "25", "Hello", "01", "0,0,0,0"},
         {"Adele/25/01 - Hello.mp3", "Adele", "25", "Hello", "01", "4,4,0,0"}},
        {{"Plainsong Ferry/3 Feet High and Rising/01 - Intro Dance.mp3", "Plainsong Ferry", "3 Feet High and Rising",
          "Intro Dance", "01", "4,4,0,0"},
         {"Plainsong Ferry/3 Feet High and Rising/01 - Intro Dance.mp3", "Plainsong Ferry", "3 Feet High and Rising",
          "Intro Dance", "01", "4,4,0,0"}},
        {{"Tool Fictional/10,000 Days/01 - Vicarious.mp3", "Tool Fictional", "10,000 Days", "Vicarious", "01",
          "4,4,0,0"},
         {"Tool Fictional/10,000 Days/01 - Vicarious.mp3", "Tool Fictional", "10,000 Days", "Vicarious", "01",
          "4,4,0,0"}},
        {{"Nine Lives Club/1-800-Nowhere/01 - Dial Tone.mp3", "Nine Lives Club", "1-800-Nowhere", "Dial Tone", "01",
          "4,4,0,0"},
         {"Nine Lives Club/1-800-Nowhere/01 - Dial Tone.mp3", "Nine Lives Club", "1-800-Nowhere", "Dial Tone", "01",
          "4,4,0,0"}},
        {{"Taylor Swift/1989/02 - Blank Space.mp3", "Taylor Swift", "1989", "Blank Space", "02", "0,0,0,0"},
         {"Taylor Swift/1989/02 - Blank Space.mp3", "Taylor Swift", "1989", "Blank Space", "02", "4,4,0,0"}},
        {{"The Smashing Pumpkins/Mellon Collie (1995)/Disc 1 - Dawn to Dusk/02 - Tonight, Tonight.mp3",
          "The Smashing Pumpkins", "Mellon Collie", "Tonight, Tonight", "02", "4,4,0,0"},
         {"The Smashing Pumpkins/Mellon Collie (1995)/Disc 1 - Dawn to Dusk/02 - Tonight, Tonight.mp3",
          "The Smashing Pumpkins", "Mellon Collie", "Tonight, Tonight", "02", "4,4,0,0"}},
        // 6. A year's name is a band's where it gathers no artists; a decade holding artist
        // folders gathers.
        {{"1349/Hellfire (2005)/02 - Nathicana.mp3", "1349", "Hellfire", "Nathicana", "02", "4,4,0,0"},
         {"1349/Hellfire (2005)/02 - Nathicana.mp3", "1349", "Hellfire", "Nathicana", "02", "4,4,0,0"}},
        {{"1990s/Blur/Parklife/01 - Girls & Boys.mp3", "Blur", "Parklife", "Girls & Boys", "01", "4,4,0,0"},
         {"1990s/Blur/Parklife/01 - Girls & Boys.mp3", "Blur", "Parklife", "Girls & Boys", "01", "4,4,0,0"}},
        // Must stay right.
        {{"Adele/21/02 - Rumour Has It.mp3", "Adele", "21", "Rumour Has It", "02", "0,0,0,0"},
         {"Adele/21/02 - Rumour Has It.mp3", "Adele", "21", "Rumour Has It", "02", "4,4,0,0"}},
        {{"Prince/1982 - 1999/02 - Little Red Corvette.mp3", "Prince", "1999", "Little Red Corvette", "02", "0,0,0,0"},
         {"Prince/1982 - 1999/02 - Little Red Corvette.mp3", "Prince", "1999", "Little Red Corvette", "02", "4,4,0,0"}},
        {{"Downloads/Blur - Song 2.mp3", "Blur", "", "Song 2", "", "0,16,0,16"},
         {"Downloads/Blur - Song 2.mp3", "Blur", "", "Song 2", "", "0,16,0,16"}},
        {{"Downloads/Pulp - Disco 2000.mp3", "Pulp", "", "Disco 2000", "", "0,16,8,16"},
         {"Downloads/Pulp - Disco 2000.mp3", "Pulp", "", "Disco 2000", "", "0,16,8,16"}},
        {{"Various Artists/Nineties (2005)/05 - 3 Doors Down - Kryptonite.mp3", "3 Doors Down", "Nineties",
          "Kryptonite", "05", "0,4,0,0"},
         {"Various Artists/Nineties (2005)/05 - 3 Doors Down - Kryptonite.mp3", "3 Doors Down", "Nineties",
          "Kryptonite", "05", "0,4,0,0"}},
        {{"Various Artists/Nineties (2005)/06 - Sum 41 - Fat Lip.mp3", "Sum 41", "Nineties", "Fat Lip", "06",
          "0,4,0,0"},
         {"Various Artists/Nineties (2005)/06 - Sum 41 - Fat Lip.mp3", "Sum 41", "Nineties", "Fat Lip", "06",
          "0,4,0,0"}},
        {{"Various Artists/Nineties (2005)/10 - 50 Cent - In da Club.mp3", "50 Cent", "Nineties", "In da Club", "10",
          "0,4,0,0"},
         {"Various Artists/Nineties (2005)/10 - 50 Cent - In da Club.mp3", "50 Cent", "Nineties", "In da Club", "10",
          "0,4,0,0"}},
        {{"The Beatles/White Album (1968)/2/01 - Birthday.mp3", "The Beatles", "White Album", "Birthday", "01",
          "4,4,0,0"},
         {"The Beatles/White Album (1968)/2/01 - Birthday.mp3", "The Beatles", "White Album", "Birthday", "01",
          "4,4,0,0"}},
        {{"Outkast/Speakerboxxx (2003)/201 - Happy Valentine.mp3", "Outkast", "Speakerboxxx", "Happy Valentine", "01",
          "4,4,0,0"},
         {"Outkast/Speakerboxxx (2003)/201 - Happy Valentine.mp3", "Outkast", "Speakerboxxx", "Happy Valentine", "01",
          "4,4,0,0"}},
        {{"Gorillaz/2001 - Gorillaz/01 - Re-Hash.mp3", "Gorillaz", "Gorillaz", "Re-Hash", "01", "4,4,0,0"},
         {"Gorillaz/2001 - Gorillaz/01 - Re-Hash.mp3", "Gorillaz", "Gorillaz", "Re-Hash", "01", "4,4,0,0"}},
        {{"Lantern Row/Double Field/2-03 Orchard.mp3", "Lantern Row", "Double Field", "Orchard", "03", "4,4,0,0"},
         {"Lantern Row/Double Field/2-03 Orchard.mp3", "Lantern Row", "Double Field", "Orchard", "03", "4,4,0,0"}},
        {{"Lantern Row/Bare Numbers/02.mp3", "Lantern Row", "Bare Numbers", "", "02", "4,4,16,0"},
         {"Lantern Row/Bare Numbers/02.mp3", "Lantern Row", "Bare Numbers", "", "02", "4,4,16,0"}},
        {{"Lantern Row/Spaced Titles/02 Long Table.mp3", "Lantern Row", "Spaced Titles", "Long Table", "02",
          "4,4,0,0"},
         {"Lantern Row/Spaced Titles/02 Long Table.mp3", "Lantern Row", "Spaced Titles", "Long Table", "02",
          "4,4,0,0"}},
        {{"Lantern Row/Field Songs/3 Barn Dance.mp3", "Lantern Row", "Field Songs", "Barn Dance", "03", "4,4,0,0"},
         {"Lantern Row/Field Songs/3 Barn Dance.mp3", "Lantern Row", "Field Songs", "Barn Dance", "03", "4,4,0,0"}},
    };
    for (const Row &r : rows)
        expectValues(GetParam() ? r.with : r.without, Qt::CaseInsensitive);

    // Years and discs only where the shape says so.
    const bool db = GetParam();
    expectYearAndDisc("Downloads/Prince - 1999.mp3", "", "");
    expectYearAndDisc("Marrow Lane/Odd Numbers/99 Red Kites.mp3", "", "");
    // The year comes from the folder's "(2005)". The title "1979" is a whole piece of a file name,
    // so it is never a year.
    expectYearAndDisc("Various Artists/Nineties (2005)/04 - The Smashing Pumpkins - 1979.mp3", "2005", "");
    expectYearAndDisc("+44/When Your Heart Stops Beating (2006)/02 - 155.mp3", "2006", "");
    expectYearAndDisc("1349/Hellfire (2005)/01 - Hellfire.mp3", "2005", "");
    // A bare-number album folder below its artist gives neither a year nor a disc; "19" is the
    // album.
    expectYearAndDisc("Marrow Lane/19/01 - Kaleidoscope.mp3", "", "");
    expectYearAndDisc("Marrow Lane/2-Tone Summer/01 - Skank Parade.mp3", "", "");
    expectYearAndDisc("Adele/25/01 - Hello.mp3", "", "");
    expectYearAndDisc("Plainsong Ferry/3 Feet High and Rising/01 - Intro Dance.mp3", "", "");
    expectYearAndDisc("Tool Fictional/10,000 Days/01 - Vicarious.mp3", "", "");
    expectYearAndDisc("Nine Lives Club/1-800-Nowhere/01 - Dial Tone.mp3", "", "");
    // The year comes only from the database's release; the bare folder "1989" gives none by its
    // shape.
    expectYearAndDisc("Taylor Swift/1989/02 - Blank Space.mp3", db ? "2014" : "", "");
    // "Disc 1 - Dawn to Dusk" gives disc 1, and the album folder's "(1995)" the year.
    expectYearAndDisc("The Smashing Pumpkins/Mellon Collie (1995)/Disc 1 - Dawn to Dusk/02 - Tonight, Tonight.mp3",
                      "1995", "1");
    expectYearAndDisc("The Smashing Pumpkins/Mellon Collie (1995)/Disc 2 - Twilight to Starlight/01 - Bodies.mp3",
                      "1995", "2");
    expectYearAndDisc("Adele/21/02 - Rumour Has It.mp3", db ? "2011" : "", "");
    // "1982 - 1999" is "YYYY - Album": year 1982 and album "1999".
    expectYearAndDisc("Prince/1982 - 1999/02 - Little Red Corvette.mp3", "1982", "");
    // A bare-number folder is a disc here, because its sibling folder is a bare number too.
    expectYearAndDisc("The Beatles/White Album (1968)/1/01 - Back in the U.S.S.R..mp3", "1968", "1");
    expectYearAndDisc("The Beatles/White Album (1968)/2/01 - Birthday.mp3", "1968", "2");
    // "CD 1" and "CD2" are discs, written with a blank or without.
    expectYearAndDisc("Copper Fox/Field Notes/CD 1/01 - Opening.mp3", "", "1");
    expectYearAndDisc("Copper Fox/Field Notes/CD2/01 - Closing.mp3", "", "2");
    expectYearAndDisc("Copper Fox/Other Notes/Disc 2/01 - Arrival.mp3", "", "2");
    // Three-digit numbers: "101" is disc 1, track "01", and "201" is disc 2, track "01".
    expectYearAndDisc("Outkast/Speakerboxxx (2003)/101 - Intro.mp3", "2003", "1");
    expectYearAndDisc("Outkast/Speakerboxxx (2003)/201 - Happy Valentine.mp3", "2003", "2");
    expectYearAndDisc("Gorillaz/2001 - Gorillaz/01 - Re-Hash.mp3", "2001", "");
    expectYearAndDisc("Arcade Fire/Funeral (2004)/01 - Tunnels.mp3", "2004", "");
    // "1-05" gives disc 1 and track "05".
    expectYearAndDisc("Lantern Row/Double Field/1-05 Porch Light.mp3", "", "1");
    expectYearAndDisc("Lantern Row/Double Field/2-03 Orchard.mp3", "", "2");
}

// Years and discs in album folders as people name them.  The year is the album's in every
// common spelling ("2008 - Album", "2008 Album", "2008. Album", "2008_Album", "Artist - 2008 -
// Album", "Album - 2008", "(2008) Album", "[2008] Album", "Album [2008]", a scene release's
// "-2008-"); no year from a number that is no year (a span, a number joined to a word, one
// outside 1900 to next year, a name that is a number or a number and a bracket).  Bare-number
// folders are discs where the sibling folders that hold audio are bare numbers: folders of
// pictures, hidden folders and "@" folders count for nothing.  Where the database or the tag
// names the album with its number ("2001 A Space Odyssey"), that wins.
const char *kFolderYearsDatabase = R"(header: 20261214

artist: Stellar Pipes
release: 1968 | album | 2001 A Space Odyssey
  Sunrise Fanfare
  Lunar Waltz
  Monolith
)";

// Written below "Library/" together with kFolderYearExtras. The year is expected in each common
// spelling, no year from numbers that are none, and discs only where the audio siblings are bare
// numbers.
const FileSpec kFolderYearFiles[] = {
    {"Orla Brennan/2008 - Tin Sky/01 - Tin Roof.mp3"},
    {"Orla Brennan/2008 - Tin Sky/02 - Weathervane.mp3"},
    {"Orla Brennan/2010 Low Country/01 - Fenland.mp3"},
    {"Orla Brennan/2010 Low Country/02 - Dyke Road.mp3"},
    {"Orla Brennan/2012. Copper Wood/01 - Copper Beech.mp3"},
    {"Orla Brennan/2012. Copper Wood/02 - Hollow Oak.mp3"},
    {"Orla Brennan/2014_Salt Marsh/01 - Samphire.mp3"},
    {"Orla Brennan/2014_Salt Marsh/02 - Glasswort.mp3"},
    {"Harlan Voss/Harlan Voss - 2004 - Lamplight/01 - Lamplighter.mp3"},
    {"Harlan Voss/Harlan Voss - 2004 - Lamplight/02 - Gas Mantle.mp3"},
    {"Harlan Voss/Brine - 2011/01 - Brine Pool.mp3"},
    {"Harlan Voss/Brine - 2011/02 - Salt Pan.mp3"},
    {"Tamsin Rook/Gravel Pit (2018)/01 - Sand Martin.mp3"},
    {"Tamsin Rook/(2016) Kestrel/01 - Hover.mp3"},
    {"Tamsin Rook/[2015] Red Kite/01 - Thermal.mp3"},
    {"Tamsin Rook/Salt Pan [2019]/01 - Skein.mp3"},
    {"Tamsin Rook/2020 Harrier Moor [Remastered]/01 - Moorland.mp3"},
    {"orla_brennan-quarry_lake-2017-grp/01 - Conveyor.mp3"},
    {"orla_brennan-quarry_lake-2017-grp/02 - Spoil Heap.mp3"},
    // Numbers that are no year.
    {"Marrow Lane/1989 (Deluxe)/01 - Welcome Home.mp3"},
    {"Marrow Lane/1999-2009 Greatest Hits/01 - Best One.mp3"},
    {"Marrow Lane/2000-Watt Sound/01 - Amplifier.mp3"},
    {"Marrow Lane/2008-Tin Sky/01 - Chimney Swift.mp3"},
    {"Marrow Lane/1000 Forms of Fear/01 - Chandelier Bay.mp3"},
    {"Marrow Lane/1812 Overture/01 - Cannons.mp3"},
    {"Stellar Pipes/2001 A Space Odyssey/01 - Sunrise Fanfare.mp3"},
    {"Stellar Pipes/2001 A Space Odyssey/02 - Lunar Waltz.mp3"},
    {"Orbit Choir/2001 A Space Odyssey/01 - Monolith.mp3", {"", "2001 A Space Odyssey", "", ""}},
    {"Orbit Choir/2001 A Space Odyssey/02 - Star Gate.mp3", {"", "2001 A Space Odyssey", "", ""}},
    // Discs beside folders that hold no audio.
    {"The Beatles/White Album (1968)/1/01 - Back in the U.S.S.R..mp3"},
    {"The Beatles/White Album (1968)/1/02 - Dear Prudence.mp3"},
    {"The Beatles/White Album (1968)/2/01 - Birthday.mp3"},
    {"The Beatles/White Album (1968)/2/02 - Yer Blues.mp3"},
    {"Ferris Wold/Open Country (2009)/1/01 - Heath.mp3"},
    {"Ferris Wold/Open Country (2009)/2/01 - Stile.mp3"},
    {"Ferris Wold/Long Division (2005)/CD1/01 - Quotient.mp3"},
    {"Ferris Wold/Long Division (2005)/CD2/01 - Long Hand.mp3"},
    {"Juno Marsh/2016 - Undertow/Disc 1/01 - Riptide.mp3"},
    {"Juno Marsh/2016 - Undertow/Disc 2/01 - Groyne.mp3"},
    {"Juno Marsh/Estuary (2010)/01 - Mudflat.mp3"},
    {"Juno Marsh/Estuary (2010)/02 - Saltmarsh.mp3"},
    {"Adele/19/01 - Daydreamer.mp3"},
    {"Adele/21/01 - Rolling in the Deep.mp3"},
    {"Lantern Row/Plain Pair/1/01 - Porch Light.mp3"},
    {"Lantern Row/Plain Pair/2/01 - Orchard.mp3"},
    // Must stay right.
    {"Taylor Swift/1989/01 - Welcome to New York.mp3"},
    {"Prince/1982 - 1999/02 - Little Red Corvette.mp3"},
    {"Nine Lives Club/1-800-Nowhere/01 - Dial Tone.mp3"},
    {"Tool Fictional/10,000 Days/01 - Vicarious.mp3"},
    {"Gorillaz/2001 - Gorillaz/01 - Re-Hash.mp3"},
    {"Arcade Fire/Funeral (2004)/01 - Tunnels.mp3"},
    {"Harbour Kings/Tides [2015 Remaster]/01 - Harbour Lights.mp3"},
    {"Downloads/Van Halen - 1984.mp3"},
    {"Downloads/Prince - 1999.mp3"},
};

// Files beside the audio that are no audio: pictures, a NAS's index, a hidden folder.
const char *const kFolderYearExtras[] = {
    "The Beatles/White Album (1968)/Scans/front.jpg",
    "The Beatles/White Album (1968)/Scans/back.jpg",
    "Ferris Wold/Open Country (2009)/@eaDir/SYNOFILE_THUMB_M.jpg",
    "Ferris Wold/Open Country (2009)/.thumbnails/front.png",
    "Ferris Wold/Long Division (2005)/Artwork/front.jpg",
    "Juno Marsh/2016 - Undertow/covers/cover.jpg",
    "Juno Marsh/Estuary (2010)/Scans/front.jpg",
    "Adele/Scans/booklet.jpg",
};

// Runs its test with kFolderYearsDatabase, which knows one album named with a number, and without
// any database.
class AddJobFolderYears : public AddJobWithDatabase<&kFolderYearsDatabase>
{
protected:
    // Writes the audio files and the extras below "Library/", then clears m_scenario for
    // addChosen(); the test sets it again for listed().
    void writeLibrary()
    {
        m_scenario = QStringLiteral("Library/");
        for (const FileSpec &s : kFolderYearFiles)
            write(s);
        // Each extra holds a few fixed bytes that are no audio, in folders such as "Scans",
        // "@eaDir", ".thumbnails", "Artwork" and "covers" beside the disc folders. They must count
        // for nothing when the add decides whether bare-number folders are discs.
        for (const char *extra : kFolderYearExtras)
            ASSERT_TRUE(testsupport::writeFile(m_dir.file(m_scenario + QString::fromUtf8(extra)),
                                               QByteArray("\xff\xd8\xff\xe0 picture", 14)));
        m_scenario.clear();
    }

    // A file's values plus the year and the disc the grid should show; "" for none.
    struct Row
    {
        Expected values;
        const char *year, *disc;
    };
    // Checks the values, then the year and the disc of the same entry.
    void expectRow(const Row &r)
    {
        expectValues(r.values, Qt::CaseInsensitive);
        const clsMP3File *f = listed(QString::fromUtf8(r.values.path));
        ASSERT_NE(f, nullptr) << r.values.path;
        EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::Year), QString::fromUtf8(r.year))
            << r.values.path;
        EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::DiscNr), QString::fromUtf8(r.disc))
            << r.values.path;
    }
};

TEST_P(AddJobFolderYears, ALibraryAddedWhole)
{
    writeLibrary();
    addChosen(QStringLiteral("Library"));
    m_scenario = QStringLiteral("Library/");
    const bool db = GetParam();
    // Worked through "Stellar Pipes/2001 A Space Odyssey": with the database the album is the
    // release's name, whole, and the year is the release's 1968. Without it the folder's shape
    // reads "2001" as the year and the rest as the album.
    const Row rows[] = {
        // 1. Years in every common spelling: the year goes, the rest is the album.
        {{"Orla Brennan/2008 - Tin Sky/01 - Tin Roof.mp3", "Orla Brennan", "Tin Sky", "Tin Roof", "01", "4,4,0,0"},
         "2008", ""},
        {{"Orla Brennan/2010 Low Country/02 - Dyke Road.mp3", "Orla Brennan", "Low Country", "Dyke Road", "02",
          "4,4,0,0"},
         "2010", ""},
        {{"Orla Brennan/2012. Copper Wood/01 - Copper Beech.mp3", "Orla Brennan", "Copper Wood", "Copper Beech",
          "01", "4,4,0,0"},
         "2012", ""},
        {{"Orla Brennan/2014_Salt Marsh/01 - Samphire.mp3", "Orla Brennan", "Salt Marsh", "Samphire", "01",
          "4,4,0,0"},
         "2014", ""},
        {{"Harlan Voss/Harlan Voss - 2004 - Lamplight/02 - Gas Mantle.mp3", "Harlan Voss", "Lamplight",
          "Gas Mantle", "02", "0,0,0,0"},
         "2004", ""},
        {{"Harlan Voss/Brine - 2011/01 - Brine Pool.mp3", "Harlan Voss", "Brine", "Brine Pool", "01", "4,4,0,0"},
         "2011", ""},
        {{"Tamsin Rook/Gravel Pit (2018)/01 - Sand Martin.mp3", "Tamsin Rook", "Gravel Pit", "Sand Martin", "01",
          "4,4,0,0"},
         "2018", ""},
        {{"Tamsin Rook/(2016) Kestrel/01 - Hover.mp3", "Tamsin Rook", "Kestrel", "Hover", "01", "4,4,0,0"},
         "2016", ""},
        {{"Tamsin Rook/[2015] Red Kite/01 - Thermal.mp3", "Tamsin Rook", "Red Kite", "Thermal", "01", "4,4,0,0"},
         "2015", ""},
        {{"Tamsin Rook/Salt Pan [2019]/01 - Skein.mp3", "Tamsin Rook", "Salt Pan", "Skein", "01", "4,4,0,0"},
         "2019", ""},
        {{"Tamsin Rook/2020 Harrier Moor [Remastered]/01 - Moorland.mp3", "Tamsin Rook",
          "Harrier Moor (Remastered)", "Moorland", "01", "4,4,0,0"},
         "2020", ""},
        {{"orla_brennan-quarry_lake-2017-grp/02 - Spoil Heap.mp3", "Orla Brennan", "Quarry Lake", "Spoil Heap",
          "02", "0,0,0,0"},
         "2017", ""},
        // Numbers that are no year stay with the album's words.
        {{"Marrow Lane/1989 (Deluxe)/01 - Welcome Home.mp3", "Marrow Lane", "1989 (Deluxe)", "Welcome Home", "01",
          "4,4,0,0"},
         "", ""},
        {{"Marrow Lane/1999-2009 Greatest Hits/01 - Best One.mp3", "Marrow Lane", "1999-2009 Greatest Hits",
          "Best One", "01", "4,4,0,0"},
         "", ""},
        {{"Marrow Lane/2000-Watt Sound/01 - Amplifier.mp3", "Marrow Lane", "2000-Watt Sound", "Amplifier", "01",
          "4,4,0,0"},
         "", ""},
        {{"Marrow Lane/2008-Tin Sky/01 - Chimney Swift.mp3", "Marrow Lane", "2008-Tin Sky", "Chimney Swift", "01",
          "4,4,0,0"},
         "", ""},
        {{"Marrow Lane/1000 Forms of Fear/01 - Chandelier Bay.mp3", "Marrow Lane", "1000 Forms of Fear",
          "Chandelier Bay", "01", "4,4,0,0"},
         "", ""},
        {{"Marrow Lane/1812 Overture/01 - Cannons.mp3", "Marrow Lane", "1812 Overture", "Cannons", "01", "4,4,0,0"},
         "", ""},
        // The database names the album with its number; without it the folder's shape reads a year.
        {db ? Expected{"Stellar Pipes/2001 A Space Odyssey/02 - Lunar Waltz.mp3", "Stellar Pipes",
                       "2001 A Space Odyssey", "Lunar Waltz", "02", "0,0,0,0"}
            : Expected{"Stellar Pipes/2001 A Space Odyssey/02 - Lunar Waltz.mp3", "Stellar Pipes", "A Space Odyssey",
                       "Lunar Waltz", "02", "4,4,0,0"},
         db ? "1968" : "2001", ""},
        // The tag names it so: the number is the album's, and no year.
        {{"Orbit Choir/2001 A Space Odyssey/02 - Star Gate.mp3", "Orbit Choir", "2001 A Space Odyssey", "Star Gate",
          "02", "4,0,0,0"},
         "", ""},
        // 2. Discs beside folders that hold no audio; a one-disc album with a folder of pictures.
        {{"The Beatles/White Album (1968)/1/02 - Dear Prudence.mp3", "The Beatles", "White Album", "Dear Prudence",
          "02", "4,4,0,0"},
         "1968", "1"},
        {{"The Beatles/White Album (1968)/2/01 - Birthday.mp3", "The Beatles", "White Album", "Birthday", "01",
          "4,4,0,0"},
         "1968", "2"},
        {{"Ferris Wold/Open Country (2009)/2/01 - Stile.mp3", "Ferris Wold", "Open Country", "Stile", "01",
          "4,4,0,0"},
         "2009", "2"},
        {{"Ferris Wold/Long Division (2005)/CD2/01 - Long Hand.mp3", "Ferris Wold", "Long Division", "Long Hand",
          "01", "4,4,0,0"},
         "2005", "2"},
        {{"Juno Marsh/2016 - Undertow/Disc 1/01 - Riptide.mp3", "Juno Marsh", "Undertow", "Riptide", "01",
          "4,4,0,0"},
         "2016", "1"},
        {{"Juno Marsh/Estuary (2010)/02 - Saltmarsh.mp3", "Juno Marsh", "Estuary", "Saltmarsh", "02", "4,4,0,0"},
         "2010", ""},
        {{"Adele/19/01 - Daydreamer.mp3", "Adele", "19", "Daydreamer", "01", "4,4,0,0"}, "", ""},
        {{"Adele/21/01 - Rolling in the Deep.mp3", "Adele", "21", "Rolling in the Deep", "01", "4,4,0,0"}, "", ""},
        {{"Lantern Row/Plain Pair/2/01 - Orchard.mp3", "Lantern Row", "Plain Pair", "Orchard", "01", "4,4,0,0"},
         "", "2"},
        // Must stay right.
        {{"Taylor Swift/1989/01 - Welcome to New York.mp3", "Taylor Swift", "1989", "Welcome to New York", "01",
          "4,4,0,0"},
         "", ""},
        {{"Prince/1982 - 1999/02 - Little Red Corvette.mp3", "Prince", "1999", "Little Red Corvette", "02",
          "4,4,0,0"},
         "1982", ""},
        {{"Nine Lives Club/1-800-Nowhere/01 - Dial Tone.mp3", "Nine Lives Club", "1-800-Nowhere", "Dial Tone", "01",
          "4,4,0,0"},
         "", ""},
        {{"Tool Fictional/10,000 Days/01 - Vicarious.mp3", "Tool Fictional", "10,000 Days", "Vicarious", "01",
          "4,4,0,0"},
         "", ""},
        {{"Gorillaz/2001 - Gorillaz/01 - Re-Hash.mp3", "Gorillaz", "Gorillaz", "Re-Hash", "01", "4,4,0,0"}, "2001",
         ""},
        {{"Arcade Fire/Funeral (2004)/01 - Tunnels.mp3", "Arcade Fire", "Funeral", "Tunnels", "01", "4,4,0,0"},
         "2004", ""},
        {{"Harbour Kings/Tides [2015 Remaster]/01 - Harbour Lights.mp3", "Harbour Kings", "Tides (2015 Remaster)",
          "Harbour Lights", "01", "4,4,0,0"},
         "", ""},
        {{"Downloads/Van Halen - 1984.mp3", "Van Halen", "", "1984", "", "0,16,0,16"}, "", ""},
        {{"Downloads/Prince - 1999.mp3", "Prince", "", "1999", "", "0,16,0,16"}, "", ""},
    };
    for (const Row &r : rows)
        expectRow(r);
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobFolderYears, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// What an add job knows of its folders stays with the files it listed: a later add whose
// folders hold no bare-number discs leaves the earlier files' "1/" and "2/" discs of their
// album, so a re-tag of those files over the built-in database reads their folders as their
// own add did.  The database holds titles of the artist on another album; the disc folders'
// album, which it does not hold, stays the files' album.
const char *kDiscFoldersDatabase = R"(header: 20261214

artist: Marrow Lane
release: 2012 | album | Stones
  Porch Light
  Long Table
  Orchard
)";

// Two adds, then a re-tag of the first add's files. The second add's folders hold no bare-number
// discs, and the re-tag must still read "1/" and "2/" below "Harbour (2010)" as discs of that
// album, as the first add did.
TEST_F(AddJobValues, DiscFoldersStayWithTheJobThatFoundThem)
{
    // The database holds three titles of the artist on "Stones", not on the "Harbour" album the
    // folders name.
    loadDatabase(kDiscFoldersDatabase);
    const FileSpec first[] = {
        {"First/Marrow Lane/Harbour (2010)/1/01 - Porch Light.mp3"},
        {"First/Marrow Lane/Harbour (2010)/1/02 - Long Table.mp3"},
        {"First/Marrow Lane/Harbour (2010)/2/01 - Orchard.mp3"},
    };
    for (const FileSpec &s : first)
        write(s);
    // A picture folder beside "1" and "2". It holds no audio, so it must not stop them from being
    // read as discs.
    ASSERT_TRUE(testsupport::writeFile(m_dir.file(QStringLiteral("First/Marrow Lane/Harbour (2010)/Scans/front.jpg")),
                                       QByteArray("\xff\xd8\xff\xe0", 4)));
    const FileSpec second[] = {
        {"Second/Juno Marsh/Estuary (2010)/01 - Mudflat.mp3"},
        {"Second/Juno Marsh/Estuary (2010)/02 - Saltmarsh.mp3"},
    };
    for (const FileSpec &s : second)
        write(s);

    // The values and disc of the first add's files, checked after the first add and again after
    // the re-tag. The titles are on another album of the database, so they are confirmed (0) while
    // the album and year stay the folder's.
    const auto expectHarbour = [this](const char *when) {
        SCOPED_TRACE(when);
        expectValues({"First/Marrow Lane/Harbour (2010)/1/02 - Long Table.mp3", "Marrow Lane", "Harbour",
                      "Long Table", "02", "0,0,0,0"},
                     Qt::CaseInsensitive);
        expectValues({"First/Marrow Lane/Harbour (2010)/2/01 - Orchard.mp3", "Marrow Lane", "Harbour", "Orchard",
                      "01", "0,0,0,0"},
                     Qt::CaseInsensitive);
        const clsMP3File *f = listed(QStringLiteral("First/Marrow Lane/Harbour (2010)/2/01 - Orchard.mp3"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::Year), u"2010");
        EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::DiscNr), u"2");
    };
    // Only "First" is added, so this add sees the disc folders.
    addChosen(QStringLiteral("First"));
    expectHarbour("after the first add");
    // A second job whose folders hold no disc folders.
    addChosen(QStringLiteral("Second"));
    // Three files from the first add and two from the second.
    ASSERT_EQ(FileCount, 5);
    expectValues({"Second/Juno Marsh/Estuary (2010)/01 - Mudflat.mp3", "Juno Marsh", "Estuary", "Mudflat", "01",
                  "4,4,0,0"},
                 Qt::CaseInsensitive);

    // The built-in lookup over the first add's files, as the re-tag command runs it.
    for (Window::Row &row : window.rows)
        row.selected = row.srcFile.contains(QStringLiteral("/First/"));
    // The re-tag command's built-in lookup over the selected rows, as the program runs it after
    // the adds. It uses the same files, database and window.
    Host host;
    AbortFlag = false;
    host.Job.ProgressAutoRetag(0);
    batch::RunAutoRetagJob(host, files, batch::programDatabase(), window);
    EXPECT_TRUE(host.Job.JobFinished);
    // The first add's disc folders, year and album must survive the second add and the re-tag.
    expectHarbour("after a re-tag that followed the second add");
}

// A span of years as an album folder is the album, whole.  (With the database, the titles
// it holds are taken for its own albums, as for any album it does not know.)
TEST_F(AddJobValues, ASpanOfYearsIsAnAlbum)
{
    // Without the database, a span of years as an album folder is the album, whole, with no year
    // and no disc.
    UseInternalDB = false;
    const FileSpec specs[] = {
        {"Library/The Beatles/1962-1966/01 - Love Me Do.mp3"},
        {"Library/The Beatles/1962-1966/02 - Please Please Me.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addChosen(QStringLiteral("Library"));
    // "4,12,0,0": the album carries 8 beside the place bit 4, so 12.
    expectValues({"Library/The Beatles/1962-1966/01 - Love Me Do.mp3", "The Beatles", "1962-1966", "Love Me Do", "01",
                  "4,12,0,0"},
                 Qt::CaseInsensitive);
    const clsMP3File *f = listed(QStringLiteral("Library/The Beatles/1962-1966/01 - Love Me Do.mp3"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::Year), QString());
    EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::DiscNr), QString());
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobNumberNames, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// An album folder below its artist's folder whose name the database does not hold for that
// artist ("1962-1966", "Red Album", "Hits") is its own album: the titles the database finds on
// the artist's other albums confirm the artist and the titles, never those albums, their track
// numbers or their years.  An album folder the database holds, also by a name that differs in
// case, a year in brackets, a remaster note or an article, takes the database's album as before.
const QByteArray kAlbumFolderDatabase = R"(header: 20261213

artist: The Beatles
release: 2000 | compilation | 1
  Love Me Do
  From Me to You
  She Loves You
  I Want to Hold Your Hand
  Can't Buy Me Love
  A Hard Day's Night
  I Feel Fine
  Eight Days a Week
  Ticket to Ride
  Help!
  Yesterday
release: 1963 | album | Please Please Me
  I Saw Her Standing There
  Misery
  Anna (Go to Him)
  Chains
  Boys
  Ask Me Why
  Please Please Me
  Love Me Do
release: 1963 | album | With the Beatles
  It Won't Be Long
  All I've Got to Do
  All My Loving
  Don't Bother Me
release: 1969 | album | Abbey Road
  Come Together
  Something
  Maxwell's Silver Hammer
  Oh! Darling

artist: Phil Collins
release: 1981 | album | Face Value
  In the Air Tonight
  This Must Be Love
  Behind the Lines
  I Missed Again

artist: The Smiths
release: 1986 | album | The Queen Is Dead
  The Queen Is Dead
  Frankly, Mr. Shankly
  I Know It's Over
  Bigmouth Strikes Again
)" + QByteArray(kNumberAlbums);

// Written below "Library/". Some album folders the database holds for their artist, by the same
// name or a looser one; others it does not hold, while holding some of their titles on other
// albums of the same artist.
const FileSpec kAlbumFolderFiles[] = {
    {"The Beatles/1962-1966/01 - Love Me Do.mp3"},
    {"The Beatles/1962-1966/02 - Please Please Me.mp3"},
    {"The Beatles/1962-1966/03 - From Me to You.mp3"},
    {"The Beatles/1962-1966/04 - She Loves You.mp3"},
    {"The Beatles/1962-1966/05 - I Want to Hold Your Hand.mp3"},
    {"The Beatles/1962-1966/06 - All My Loving.mp3"},
    {"The Beatles/1962-1966/07 - Help!.mp3"},
    {"The Beatles/1962-1966/08 - Yesterday.mp3"},
    {"The Beatles/Red Album/01 - Love Me Do.mp3"},
    {"The Beatles/Red Album/02 - Please Please Me.mp3"},
    {"The Beatles/Red Album/03 - From Me to You.mp3"},
    {"The Beatles/Red Album/04 - She Loves You.mp3"},
    {"The Beatles/Red Album/06 - All My Loving.mp3"},
    {"Phil Collins/Hits/01 - In the Air Tonight.mp3"},
    {"Phil Collins/Hits/02 - Against All Odds.mp3"},
    {"Phil Collins/Hits/03 - I Missed Again.mp3"},
    {"Phil Collins/Hits/04 - Sussudio.mp3"},
    // Known albums, by the database's name or a loose one.
    {"The Beatles/Abbey Road (1969)/01 - Come Together.mp3"},
    {"The Beatles/Abbey Road (1969)/02 - Something.mp3"},
    {"The Beatles/Abbey Road (1969)/03 - Maxwell's Silver Hammer.mp3"},
    {"The Beatles/Abbey Road (1969)/04 - Oh! Darling.mp3"},
    {"The Beatles/with the beatles [2009 Remaster]/01 - It Won't Be Long.mp3"},
    {"The Beatles/with the beatles [2009 Remaster]/02 - All I've Got to Do.mp3"},
    {"The Beatles/with the beatles [2009 Remaster]/03 - All My Loving.mp3"},
    {"The Smiths/Queen Is Dead/01 - The Queen Is Dead.mp3"},
    {"The Smiths/Queen Is Dead/02 - Frankly, Mr. Shankly.mp3"},
    {"The Smiths/Queen Is Dead/04 - Bigmouth Strikes Again.mp3"},
    {"Adele/21/01 - Rolling in the Deep.mp3"},
    {"Adele/21/02 - Rumour Has It.mp3"},
    {"Taylor Swift/1989/01 - Welcome to New York.mp3"},
    {"Taylor Swift/1989/02 - Blank Space.mp3"},
    {"Prince/1982 - 1999/01 - 1999.mp3"},
    {"Prince/1982 - 1999/02 - Little Red Corvette.mp3"},
};

// Runs its test with kAlbumFolderDatabase and without any database.
class AddJobAlbumFolders : public AddJobWithDatabase<&kAlbumFolderDatabase>
{
};

TEST_P(AddJobAlbumFolders, AnAlbumTheDatabaseDoesNotHoldKeepsItsFilesValues)
{
    // Written below "Library/". m_scenario is cleared for addChosen() and set again for listed().
    m_scenario = QStringLiteral("Library/");
    for (const FileSpec &s : kAlbumFolderFiles)
        write(s);
    m_scenario.clear();
    addChosen(QStringLiteral("Library"));
    m_scenario = QStringLiteral("Library/");

    // The values for each run and the year for each run; a yearWith or yearWithout of "" means no
    // year.
    struct Row
    {
        Expected with, without;
        const char *yearWith, *yearWithout;
    };
    // Worked through "The Beatles/1962-1966/02 - Please Please Me.mp3": the database holds that
    // title as place 7 of another album, yet the file keeps the folder's album and its own "02",
    // with no year. The album carries 8. A loose name such as "with the beatles [2009 Remaster]"
    // takes the release's album and year.
    const Row rows[] = {
        // Not the database's album: the folder's album, the names' tracks, no year.  (Without
        // the database the names read no album from "Red Album": not checked here.)
        {{"The Beatles/1962-1966/01 - Love Me Do.mp3", "The Beatles", "1962-1966", "Love Me Do", "01", "0,8,0,0"},
         {"The Beatles/1962-1966/01 - Love Me Do.mp3", "The Beatles", "1962-1966", "Love Me Do", "01", "4,12,0,0"},
         "", ""},
        {{"The Beatles/1962-1966/02 - Please Please Me.mp3", "The Beatles", "1962-1966", "Please Please Me", "02",
          "0,8,0,0"},
         {"The Beatles/1962-1966/02 - Please Please Me.mp3", "The Beatles", "1962-1966", "Please Please Me", "02",
          "4,12,0,0"},
         "", ""},
        {{"The Beatles/1962-1966/06 - All My Loving.mp3", "The Beatles", "1962-1966", "All My Loving", "06",
          "0,8,0,0"},
         {"The Beatles/1962-1966/06 - All My Loving.mp3", "The Beatles", "1962-1966", "All My Loving", "06",
          "4,12,0,0"},
         "", ""},
        {{"The Beatles/1962-1966/08 - Yesterday.mp3", "The Beatles", "1962-1966", "Yesterday", "08", "0,8,0,0"},
         {"The Beatles/1962-1966/08 - Yesterday.mp3", "The Beatles", "1962-1966", "Yesterday", "08", "4,12,0,0"},
         "", ""},
        {{"The Beatles/Red Album/01 - Love Me Do.mp3", "The Beatles", "Red Album", "Love Me Do", "01", "0,8,0,0"},
         {},
         "",
         ""},
        {{"The Beatles/Red Album/02 - Please Please Me.mp3", "The Beatles", "Red Album", "Please Please Me", "02", "0,8,0,0"},
         {},
         "",
         ""},
        {{"The Beatles/Red Album/06 - All My Loving.mp3", "The Beatles", "Red Album", "All My Loving", "06", "0,8,0,0"},
         {},
         "",
         ""},
        {{"Phil Collins/Hits/01 - In the Air Tonight.mp3", "Phil Collins", "Hits", "In the Air Tonight", "01",
          "0,0,0,0"},
         {"Phil Collins/Hits/01 - In the Air Tonight.mp3", "Phil Collins", "Hits", "In the Air Tonight", "01",
          "4,4,0,0"},
         "", ""},
        {{"Phil Collins/Hits/03 - I Missed Again.mp3", "Phil Collins", "Hits", "I Missed Again", "03", "0,0,0,0"},
         {"Phil Collins/Hits/03 - I Missed Again.mp3", "Phil Collins", "Hits", "I Missed Again", "03", "4,4,0,0"},
         "", ""},
        // The database's album, by its name or a loose one: its values, sure.
        {{"The Beatles/Abbey Road (1969)/02 - Something.mp3", "The Beatles", "Abbey Road", "Something", "02",
          "0,0,0,0"},
         {"The Beatles/Abbey Road (1969)/02 - Something.mp3", "The Beatles", "Abbey Road", "Something", "02",
          "4,4,0,0"},
         "1969", "1969"},
        {{"The Beatles/with the beatles [2009 Remaster]/03 - All My Loving.mp3", "The Beatles", "With the Beatles",
          "All My Loving", "03", "0,0,0,0"},
         {"The Beatles/with the beatles [2009 Remaster]/03 - All My Loving.mp3", "The Beatles",
          "with the beatles (2009 Remaster)", "All My Loving", "03", "4,4,0,0"},
         "1963", ""},
        {{"The Smiths/Queen Is Dead/04 - Bigmouth Strikes Again.mp3", "The Smiths", "The Queen Is Dead",
          "Bigmouth Strikes Again", "04", "0,0,0,0"},
         {"The Smiths/Queen Is Dead/04 - Bigmouth Strikes Again.mp3", "The Smiths", "Queen Is Dead",
          "Bigmouth Strikes Again", "04", "4,4,0,0"},
         "1986", ""},
        {{"Adele/21/02 - Rumour Has It.mp3", "Adele", "21", "Rumour Has It", "02", "0,0,0,0"},
         {"Adele/21/02 - Rumour Has It.mp3", "Adele", "21", "Rumour Has It", "02", "4,4,0,0"}, "2011", ""},
        {{"Taylor Swift/1989/02 - Blank Space.mp3", "Taylor Swift", "1989", "Blank Space", "02", "0,0,0,0"},
         {"Taylor Swift/1989/02 - Blank Space.mp3", "Taylor Swift", "1989", "Blank Space", "02", "4,4,0,0"}, "2014",
         ""},
        {{"Prince/1982 - 1999/02 - Little Red Corvette.mp3", "Prince", "1999", "Little Red Corvette", "02", "0,0,0,0"},
         {"Prince/1982 - 1999/02 - Little Red Corvette.mp3", "Prince", "1999", "Little Red Corvette", "02", "4,4,0,0"},
         "1982", "1982"},
    };
    // Picks the column by parameter. A column with a null path ({}) has nothing to check and is
    // skipped with its year.
    for (const Row &r : rows) {
        const Expected &e = GetParam() ? r.with : r.without;
        if (!e.path)
            continue;
        expectValues(e, Qt::CaseInsensitive);
        // The entry again, for its year; the check above has already asserted on its values.
        const clsMP3File *f = listed(QString::fromUtf8(e.path));
        ASSERT_NE(f, nullptr) << e.path;
        EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::Year),
                  QString::fromUtf8(GetParam() ? r.yearWith : r.yearWithout))
            << e.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobAlbumFolders, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// Numbers in the names that a folder's place or a version piece decides: a number artist cut
// at a mix's hyphen is as doubtful as the other artists of the mix, and a number title takes
// the version piece after it as a word title does.
class AddJobNumbersAndGuesses : public AddJobWithDatabase<&kNumberNamesDatabase>
{
};

// A mix beside an artist's folder in a library named "Library", store names whose title is a
// number, and title-only names with a version.
TEST_P(AddJobNumbersAndGuesses, ALibraryAddedWhole)
{
    const FileSpec specs[] = {
        // A mix beside an artist's folder in a library not named "Music".
        {"Library/Party Mix/01 - 50 Cent-In da Club.mp3"},
        {"Library/Party Mix/02 - 3 Doors Down-Kryptonite.mp3"},
        {"Library/Party Mix/03 - Foals-Spanish Sahara.mp3"},
        {"Library/Party Mix/04 - 311-Amber.mp3"},
        {"Library/Party Mix/05 - Editors-Munich.mp3"},
        {"Library/Arcade Fire/Funeral (2004)/01 - Tunnels.mp3"},
        {"Library/Arcade Fire/Funeral (2004)/02 - Laika.mp3"},
        // Store names whose title is a number.
        {"Library/Downloads/Prince - 1999 - Radio Edit.mp3"},
        {"Library/Downloads/Oren Tally - 24-7 - Original Mix.mp3"},
        {"Library/Downloads/Feist - 1-2-3-4 - Radio Edit.mp3"},
        {"Library/Downloads/U2 - 40 - Live at Red Rocks.mp3"},
        {"Library/Loose/3 Doors Down - Live.mp3"},
        {"Library/Field Songs/1 Porch Light - Live.mp3"},
        {"Library/Field Songs/2 Long Table - Live.mp3"},
        {"Library/Field Songs/3 Barn Dance - Live.mp3"},
        {"Library/Incoming/Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - 24-7 - Original Mix.mp3"},
        {"Library/Incoming/Harrow & Vane/Stillwater (2019)/02 Harrow & Vane - Undertow - Original Mix.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    // The specs already begin with "Library/" and m_scenario is empty, so "Library" below m_dir is
    // the chosen folder.
    addChosen(QStringLiteral("Library"));
    // Set after the add so that the rows below can drop the "Library/" prefix.
    m_scenario = QStringLiteral("Library/");
    struct Row
    {
        Expected with, without;
    };
    // Worked through "Field Songs/2 Long Table - Live.mp3": "1", "2", "3" run in sequence, so they
    // are tracks, and " - Live" joins the title as "Long Table (Live)", in both runs. "Loose/3
    // Doors Down - Live.mp3" has no sequence, so the number stays the artist's and "Live" is the
    // title.
    const Row rows[] = {
        {{"Party Mix/04 - 311-Amber.mp3", "311", "Party Mix", "Amber", "04", "4,4,4,0"},
         {"Party Mix/04 - 311-Amber.mp3", "311", "Party Mix", "Amber", "04", "4,4,4,0"}},
        {{"Party Mix/01 - 50 Cent-In da Club.mp3", "50 Cent", "Party Mix", "In da Club", "01", "4,4,4,0"},
         {"Party Mix/01 - 50 Cent-In da Club.mp3", "50 Cent", "Party Mix", "In da Club", "01", "4,4,4,0"}},
        {{"Party Mix/03 - Foals-Spanish Sahara.mp3", "Foals", "Party Mix", "Spanish Sahara", "03", "4,4,4,0"},
         {"Party Mix/03 - Foals-Spanish Sahara.mp3", "Foals", "Party Mix", "Spanish Sahara", "03", "4,4,4,0"}},
        // The database's album holds the title, as it does a remaster's.
        {{"Downloads/Prince - 1999 - Radio Edit.mp3", "Prince", "1999", "1999", "01", "0,0,0,0"},
         {"Downloads/Prince - 1999 - Radio Edit.mp3", "Prince", "", "1999 (Radio Edit)", "", "0,16,0,16"}},
        {{"Downloads/Oren Tally - 24-7 - Original Mix.mp3", "Oren Tally", "", "24-7 (Original Mix)", "", "0,16,0,16"},
         {"Downloads/Oren Tally - 24-7 - Original Mix.mp3", "Oren Tally", "", "24-7 (Original Mix)", "", "0,16,0,16"}},
        {{"Downloads/Feist - 1-2-3-4 - Radio Edit.mp3", "Feist", "", "1-2-3-4 (Radio Edit)", "", "0,16,0,16"},
         {"Downloads/Feist - 1-2-3-4 - Radio Edit.mp3", "Feist", "", "1-2-3-4 (Radio Edit)", "", "0,16,0,16"}},
        {{"Downloads/U2 - 40 - Live at Red Rocks.mp3", "U2", "", "40 (Live at Red Rocks)", "", "0,16,0,16"},
         {"Downloads/U2 - 40 - Live at Red Rocks.mp3", "U2", "", "40 (Live at Red Rocks)", "", "0,16,0,16"}},
        // A leading number no shape makes a track is the artist's before a further piece: the
        // version has no title to join.  Numbers in sequence are tracks.
        {{"Loose/3 Doors Down - Live.mp3", "3 Doors Down", "Loose", "Live", "", "4,4,0,16"},
         {"Loose/3 Doors Down - Live.mp3", "3 Doors Down", "Loose", "Live", "", "4,4,0,16"}},
        {{"Field Songs/2 Long Table - Live.mp3", "Library", "Field Songs", "Long Table (Live)", "02", "4,4,0,0"},
         {"Field Songs/2 Long Table - Live.mp3", "Library", "Field Songs", "Long Table (Live)", "02", "4,4,0,0"}},
        {{"Incoming/Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - 24-7 - Original Mix.mp3", "Harrow & Vane",
          "Stillwater", "24-7 (Original Mix)", "01", "0,0,0,0"},
         {"Incoming/Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - 24-7 - Original Mix.mp3", "Harrow & Vane",
          "Stillwater", "24-7 (Original Mix)", "01", "0,0,0,0"}},
        {{"Incoming/Harrow & Vane/Stillwater (2019)/02 Harrow & Vane - Undertow - Original Mix.mp3", "Harrow & Vane",
          "Stillwater", "Undertow (Original Mix)", "02", "0,0,0,0"},
         {"Incoming/Harrow & Vane/Stillwater (2019)/02 Harrow & Vane - Undertow - Original Mix.mp3", "Harrow & Vane",
          "Stillwater", "Undertow (Original Mix)", "02", "0,0,0,0"}},
    };
    for (const Row &r : rows)
        expectValues(GetParam() ? r.with : r.without, Qt::CaseInsensitive);
}

INSTANTIATE_TEST_SUITE_P(Database, AddJobNumbersAndGuesses, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithDatabase") : std::string("WithoutDatabase");
                         });

// The online phase with the MusicBrainz or the CDDB client: a title the album holds twice and
// titles in Cyrillic letters, each file its own track.
class AddJobOnlineValues : public AddJobValues
{
protected:
    // Sends the add's online phase to the fixture's local HTTP server for both MusicBrainz and
    // CDDB, with the database phase off and no confirmation question, so every value checked comes
    // from the names and the server's answers.
    void SetUp() override
    {
        AddJobValues::SetUp();
        // Every request below goes to this server, so it must be listening before the test begins.
        ASSERT_TRUE(server.isListening());
        // The default case rule: MusicBrainz answers in lower case.
        CaseRule = m_defaultCaseRule;
        // No database, so the online phase alone settles the files.
        UseInternalDB = false;
        AutoOnlineLookup = true;
        ConfirmAutoLookup = false;
        // The add test shows that ConnectionMode -1 makes the add report "no internet"; this value
        // lets the online phase run.
        ConnectionMode = 1;
        // CDDB requests go to the local server's host and port.
        Freedb2Server = server.hostPort();
        // Saved so that TearDown can restore the program's hosts.
        m_savedHosts = onlineHosts();
        onlineHosts().musicBrainz = server.hostPort();
        // Plain http, since the local server speaks no TLS.
        onlineHosts().musicBrainzScheme = QStringLiteral("http");
        client.Initialize(1, QString(), QString(), QString(), QString());
        // The program's client points at the fixture's member. TearDown clears the pointer before
        // the member is destroyed.
        InternetClient = &client;
        // Cached answers from an earlier test would answer this one without a request, so both
        // caches start empty.
        clearCddbCache();
        clearMbCaches();
    }
    // Clears the client pointer first, then restores the hosts and clears the caches, and only
    // then runs the common TearDown.
    void TearDown() override
    {
        InternetClient = nullptr;
        onlineHosts() = m_savedHosts;
        clearCddbCache();
        clearMbCaches();
        AddJobValues::TearDown();
    }
    // An album as both services answer it.  A search finds it by its title or by one of
    // askedAs (a folder's own spelling); media gives the tracks of each disc (none: one).
    struct Album
    {
        // id names the release in a MusicBrainz fetch, /ws/2/release/<id>, and disc names the CDDB
        // record, /freedb/misc/<disc>. searchesFor() tells albums apart by id.
        QString id, artist, title, disc;
        // In order: track n + 1 is tracks[n], counted across media.
        QStringList tracks;
        // Other album names that a search may ask by, such as a folder's "Amber of Harbour
        // (Remastered)". searched() compares them without letter case.
        QStringList askedAs {};
        // Track counts per medium. {3, 2} puts tracks 1 to 3 on the first medium and 4 to 5 on the
        // second, numbered 1 and 2 there.
        QList<int> media {};
        QString type {}; // the release group's type in a text search's answer: "" is Album
    };
    // The albums the server knows; each search is answered by the album it asks for.
    void serve(const QList<Album> &albums)
    {
        // Each search is answered by the album searched() finds for it, and each fetch by the
        // album whose id or disc the path names. The responder captures this and reads m_albums,
        // so the list stays a fixture member for as long as requests come.
        m_albums = albums;
        server.setResponder([this](const testsupport::RecordedRequest &request, testsupport::HttpRoute &reply) {
            // Every request is answered with 200; a search that finds nothing returns an empty
            // list.
            reply.status = 200;
            if (request.path == u"/ws/2/recording/" || request.path == u"/ws/2/release/") {
                const Album *a = searched(request);
                // A recording search lists every track of the album, a release search lists the
                // album once, and a search for an album the server does not know gets an empty
                // release list with count 0.
                reply.body = a ? (request.path == u"/ws/2/recording/" ? recordingSearch(*a) : releaseSearch(*a))
                               : (head() + QStringLiteral("<release-list count=\"0\"/></metadata>")).toUtf8();
                return true;
            }
            if (request.path == u"/~cddb/cddb.cgi") {
                const Album *a = searched(request);
                // One exact CDDB match: "200 misc <disc> <artist> / <title>". The disc and
                // category are what the fetch path uses below. No album gives "202 No match
                // found".
                reply.body = a ? QStringLiteral("200 misc %1 %2 / %3\r\n").arg(a->disc, a->artist, a->title).toUtf8()
                               : QByteArray("202 No match found\r\n");
                return true;
            }
            // Fetches: a MusicBrainz release by its id, or a CDDB record by "misc" and its disc.
            for (const Album &a : std::as_const(m_albums)) {
                if (request.path == QStringLiteral("/ws/2/release/") + a.id) {
                    reply.body = releaseFetch(a);
                    return true;
                }
                if (request.path == QStringLiteral("/freedb/misc/") + a.disc) {
                    reply.body = cddbRecord(a);
                    return true;
                }
            }
            // false for any path this responder does not know.
            return false;
        });
    }
    // One album, as most tests serve it.
    void serve(const Album &a) { serve(QList<Album>{a}); }

    // The server answers as a text search does: every album whose artist shares a word with
    // the artist asked and whose title shares one with the album asked (a recording search:
    // that holds the title asked, of any album unless one is asked), in the list's own order,
    // so compilations, live releases and other numbers may come before the album asked; where
    // no album of that artist qualifies, those of any artist.  CDDB answers one album exactly
    // and several as a list.
    void serveAsTextSearch(const QList<Album> &albums)
    {
        // Like serve(), but a search is answered with every hit of textHits(), in the list's
        // order, so the album asked for may come after a compilation, a live release or another
        // number of the same artist.
        m_albums = albums;
        server.setResponder([this](const testsupport::RecordedRequest &request, testsupport::HttpRoute &reply) {
            reply.status = 200;
            const bool recording = request.path == u"/ws/2/recording/";
            if (recording || request.path == u"/ws/2/release/") {
                // The query as MusicBrainz receives it, decoded, e.g. recording:"Tin Bell" AND
                // artist:"Marigold Static".
                const QString query =
                    QUrlQuery(request.query).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
                // The text between field:" and the next quote; "" when the field is not in the
                // query. In the example above, phrase("release") is "".
                const auto phrase = [&query](const char *field) {
                    const QString marker = QLatin1StringView(field) + QStringLiteral(":\"");
                    const qsizetype at = query.indexOf(marker);
                    if (at < 0)
                        return QString();
                    const qsizetype from = at + marker.size();
                    return query.mid(from, query.indexOf(u'"', from) - from);
                };
                const QString title = phrase("recording");
                QString body;
                int count = 0;
                // In a recording search with no album asked, every album of the artist qualifies;
                // textHits() is told so by its last argument.
                for (const Album *a : textHits(phrase("artist"), phrase("release"), recording)) {
                    if (!recording) {
                        // One <release> per hit, its release-group type taken from the album or
                        // "Album" where the album sets none.
                        body += QStringLiteral("<release id=\"%1\" ns2:score=\"100\"><title>%2</title>"
                                               "<status>Official</status><release-group type=\"%3\">"
                                               "<primary-type>Album</primary-type></release-group>%4</release>")
                                    .arg(a->id, a->title, a->type.isEmpty() ? QStringLiteral("Album") : a->type,
                                         credit(*a));
                        ++count;
                        continue;
                    }
                    // A recording search lists only the tracks equal to the title asked, letter
                    // case aside. An album that holds the title twice gives two recordings, and
                    // their ids r0, r1, ... count on across albums.
                    for (const QString &t : a->tracks) {
                        if (t.compare(title, Qt::CaseInsensitive) != 0)
                            continue;
                        body += QStringLiteral("<recording id=\"r%1\" ns2:score=\"100\"><title>%2</title>%3"
                                               "<release-list><release id=\"%4\"><title>%5</title>%6</release>"
                                               "</release-list></recording>")
                                    .arg(count)
                                    .arg(t, credit(*a), a->id, a->title, officialAlbum());
                        ++count;
                    }
                }
                const QString list = recording ? QStringLiteral("recording-list") : QStringLiteral("release-list");
                // count is the number of entries written, so the list's count attribute always
                // matches its body.
                reply.body = (head() + QStringLiteral("<%1 count=\"%2\" offset=\"0\">").arg(list).arg(count) + body
                              + QStringLiteral("</%1></metadata>").arg(list))
                                 .toUtf8();
                return true;
            }
            if (request.path == u"/~cddb/cddb.cgi") {
                const QString cmd = request.query.section(u'&', 0, 0);
                // From "cmd=cddb+album+<artist>+/+<album>", the part before "+/+", from its third
                // '+'-field on, is the artist; the part after it is the album. words() in
                // textHits() splits on any character that is no letter or digit, so whatever joins
                // the words in the query does not matter.
                const QString artist = QUrl::fromPercentEncoding(
                    cmd.section(QStringLiteral("+/+"), 0, 0).section(u'+', 2).toLatin1());
                const QString album = QUrl::fromPercentEncoding(cmd.section(QStringLiteral("+/+"), 1).toLatin1());
                const QList<const Album *> hits = textHits(artist, album, false);
                const auto line = [](const Album *a) {
                    return QStringLiteral("misc %1 %2 / %3\r\n").arg(a->disc, a->artist, a->title);
                };
                // CDDB answers none with 202, exactly one with 200 and that line, several with 211
                // and one line each, ended by a lone ".".
                if (hits.isEmpty()) {
                    reply.body = "202 No match found\r\n";
                } else if (hits.size() == 1) {
                    reply.body = (QStringLiteral("200 ") + line(hits.first())).toUtf8();
                } else {
                    QString list = QStringLiteral("211 Found inexact matches, list follows (until terminating `.')\r\n");
                    for (const Album *a : hits)
                        list += line(a);
                    reply.body = (list + QStringLiteral(".\r\n")).toUtf8();
                }
                return true;
            }
            for (const Album &a : std::as_const(m_albums)) {
                if (request.path == QStringLiteral("/ws/2/release/") + a.id) {
                    reply.body = releaseFetch(a);
                    return true;
                }
                if (request.path == QStringLiteral("/freedb/misc/") + a.disc) {
                    reply.body = cddbRecord(a);
                    return true;
                }
            }
            return false;
        });
    }

    // Albums for a text search: those whose title shares a word with the album asked (or any
    // album, for a recording search that asks none) and whose artist shares a word with the artist
    // asked. Where no artist qualifies, all the albums with a matching title are returned. Worked
    // through: asked "Harbour Ghosts" and "Driftwood", no artist of a "Driftwood" album shares a
    // word ("ghost" is not "ghosts"), so all three "Driftwood" albums come back in list order.
    QList<const Album *> textHits(const QString &artist, const QString &album, bool anyAlbum) const
    {
        // Lower-case words of letters and digits. The added blank flushes the last word, so
        // "Driftwood (Live)" gives "driftwood" and "live".
        const auto words = [](const QString &text) {
            QStringList out;
            QString word;
            for (const QChar c : text.toLower() + u' ') {
                if (c.isLetterOrNumber()) {
                    word += c;
                } else if (!word.isEmpty()) {
                    out << word;
                    word.clear();
                }
            }
            return out;
        };
        // True when any word of a appears among the words of b.
        const auto shares = [&words](const QString &a, const QString &b) {
            const QStringList wa = words(a);
            return std::any_of(wa.cbegin(), wa.cend(), [&](const QString &w) { return words(b).contains(w); });
        };
        QList<const Album *> byArtist, byAny;
        for (const Album &a : m_albums) {
            // An album whose title shares no word with the one asked is left out, unless the
            // search is for a recording and names no album.
            if (!(anyAlbum && album.isEmpty()) && !shares(album, a.title))
                continue;
            (shares(artist, a.artist) ? byArtist : byAny).append(&a);
        }
        // Hits of the artist asked come first and alone; other artists' albums are returned only
        // where none of the artist's qualify.
        return byArtist.isEmpty() ? byAny : byArtist;
    }

    // The album a search request asks for by its title (or a spelling of it); null for a
    // request that is no search or names none.
    const Album *searched(const testsupport::RecordedRequest &request) const
    {
        // The album a search asks for by title or by a spelling in askedAs, the first such in
        // m_albums; null for a request that is no search or names nothing.
        QString asked;
        if (request.path == u"/ws/2/recording/" || request.path == u"/ws/2/release/") {
            // query=recording:"<title>" AND artist:"<artist>" AND release:"<album>", the album
            // or the title left out where the file has none.
            const QString query = QUrlQuery(request.query).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
            const auto phrase = [&query](const char *field) {
                const QString marker = QLatin1StringView(field) + QStringLiteral(":\"");
                const qsizetype at = query.indexOf(marker);
                if (at < 0)
                    return QString();
                const qsizetype from = at + marker.size();
                return query.mid(from, query.indexOf(u'"', from) - from);
            };
            // A recording search without the release field asks by title only.
            asked = phrase("release");
            // The first album of the artist, letter case aside, that holds the recording asked
            // for. Empty tracks never match, and no such album gives null.
            if (asked.isEmpty()) {
                // A recording of the artist: the first album that holds it.
                for (const Album &a : m_albums) {
                    if (phrase("artist").compare(a.artist, Qt::CaseInsensitive) != 0)
                        continue;
                    for (const QString &t : a.tracks) {
                        if (!t.isEmpty() && phrase("recording").compare(t, Qt::CaseInsensitive) == 0)
                            return &a;
                    }
                }
                return nullptr;
            }
        } else if (request.path == u"/~cddb/cddb.cgi") {
            // cmd=cddb+album+<artist>+/+<album>&..., each value percent-encoded.
            const QString cmd = request.query.section(u'&', 0, 0);
            // The part after "+/+" is the album, percent-decoded.
            asked = QUrl::fromPercentEncoding(cmd.section(QStringLiteral("+/+"), 1).toLatin1());
        } else {
            return nullptr;
        }
        // Matched without letter case, by title first and then by askedAs, so "Amber of Harbour
        // (Remastered)" finds "Amber of Harbour".
        for (const Album &a : m_albums) {
            if (asked.compare(a.title, Qt::CaseInsensitive) == 0)
                return &a;
            for (const QString &other : a.askedAs) {
                if (asked.compare(other, Qt::CaseInsensitive) == 0)
                    return &a;
            }
        }
        return nullptr;
    }

    // Requests the server had for an album: its searches (by either service) and its fetches.
    int searchesFor(const Album &a) const
    {
        // Counts the recorded requests whose search resolves to this album; one request adds 1. A
        // fetch is no search and counts nothing here.
        int n = 0;
        for (const testsupport::RecordedRequest &r : server.requests()) {
            const Album *asked = searched(r);
            n += asked && asked->id == a.id;
        }
        return n;
    }
    // Fetches by either service: the MusicBrainz release path and the CDDB record path.
    int fetchesOf(const Album &a) const
    {
        return server.countRequests(QStringLiteral("/ws/2/release/") + a.id)
               + server.countRequests(QStringLiteral("/freedb/misc/") + a.disc);
    }

    // The XML prolog and the metadata element with the two namespaces the answers use; ns2 carries
    // each hit's score.
    static QString head()
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><metadata "
                              "xmlns=\"http://musicbrainz.org/ns/mmd-2.0#\" "
                              "xmlns:ns2=\"http://musicbrainz.org/ns/ext#-2.0\">");
    }
    // One artist credit with the album's artist as its name.
    static QString credit(const Album &a)
    {
        return QStringLiteral("<artist-credit><name-credit><artist id=\"a1\"><name>%1</name>"
                              "</artist></name-credit></artist-credit>")
            .arg(a.artist);
    }
    // Every release in these answers is official and of primary type Album.
    static QString officialAlbum()
    {
        return QStringLiteral("<status>Official</status><release-group type=\"Album\">"
                              "<primary-type>Album</primary-type></release-group>");
    }
    // One recording per track, each naming this release, so any title of the album finds it. The
    // count is the number of tracks.
    static QByteArray recordingSearch(const Album &a)
    {
        QString recordings;
        for (qsizetype n = 0; n < a.tracks.size(); ++n) {
            recordings += QStringLiteral("<recording id=\"r%1\" ns2:score=\"100\"><title>%2</title>%3"
                                         "<release-list><release id=\"%4\"><title>%5</title>%6</release>"
                                         "</release-list></recording>")
                              .arg(n)
                              .arg(a.tracks[n], credit(a), a.id, a.title, officialAlbum());
        }
        return (head() + QStringLiteral("<recording-list count=\"%1\" offset=\"0\">").arg(a.tracks.size())
                + recordings + QStringLiteral("</recording-list></metadata>"))
            .toUtf8();
    }
    // The album alone, dated 2001, with score 100.
    static QByteArray releaseSearch(const Album &a)
    {
        return (head()
                + QStringLiteral("<release-list count=\"1\" offset=\"0\"><release id=\"%1\" ns2:score=\"100\">"
                                 "<title>%2</title>%3%4<date>2001</date></release></release-list></metadata>")
                      .arg(a.id, a.title, officialAlbum(), credit(a)))
            .toUtf8();
    }
    // Worked through media {3, 2} and five tracks: medium 1 holds tracks[0..2] at positions 1 to
    // 3, and medium 2 holds tracks[3..4] at positions 1 and 2. Without media, one medium holds
    // every track.
    static QByteArray releaseFetch(const Album &a)
    {
        const QList<int> media = a.media.isEmpty() ? QList<int>{int(a.tracks.size())} : a.media;
        QString list;
        qsizetype n = 0;
        for (qsizetype m = 0; m < media.size(); ++m) {
            list += QStringLiteral("<medium><position>%1</position><track-list count=\"%2\">").arg(m + 1).arg(media[m]);
            // p restarts at 1 for each medium, while n runs across all of them; the loop stops
            // where the tracks end, whatever the media say.
            for (int p = 1; p <= media[m] && n < a.tracks.size(); ++p, ++n) {
                list += QStringLiteral("<track id=\"t%1\"><position>%2</position><number>%2</number><title>%3</title>"
                                       "<recording id=\"r%1\"><title>%3</title></recording></track>")
                            .arg(n)
                            .arg(p)
                            .arg(a.tracks[n]);
            }
            list += QStringLiteral("</track-list></medium>");
        }
        // The medium-list count is the number of media, which the disc tests rely on.
        return (head()
                + QStringLiteral("<release id=\"%1\"><title>%2</title>%3%4<date>2001</date><medium-list count=\"%5\">")
                      .arg(a.id, a.title, officialAlbum(), credit(a))
                      .arg(media.size())
                + list + QStringLiteral("</medium-list></release></metadata>"))
            .toUtf8();
    }
    // A CDDB record is one disc: TTITLE0, TTITLE1, ... for every track in order, whatever media
    // says, ended by ".". The second-disc test relies on this.
    static QByteArray cddbRecord(const Album &a)
    {
        QString record = QStringLiteral("# xmcd\r\nDISCID=%1\r\nDTITLE=%2 / %3\r\nDYEAR=2001\r\n")
                             .arg(a.disc, a.artist, a.title);
        for (qsizetype n = 0; n < a.tracks.size(); ++n)
            record += QStringLiteral("TTITLE%1=%2\r\n").arg(n).arg(a.tracks[n]);
        return (record + QStringLiteral(".\r\n")).toUtf8();
    }

    // The local HTTP server that serve() and serveAsTextSearch() answer with.
    testsupport::HttpTestServer server;
    // The client the online phase uses while InternetClient points at it.
    clsInternet client;

private:
    OnlineHosts m_savedHosts;
    // The albums the current responder reads.
    QList<Album> m_albums;
};

TEST_F(AddJobOnlineValues, EachFileTakesItsOwnTrack)
{
    const Album otherRecord{"11111111-2222-4333-8444-555555555501", "Other Band", "Other Record", "0a0b0c07",
                            {"Intro", "Song", "Intro", "Finale", "Winter", "Spring", "Winter"}};
    const Album concert{"11111111-2222-4333-8444-555555555502", "Kino", "Концерт", "0a0b0c03",
                        {"Звезда (Live)", "Кукушка (Live)", "Мама (Live)"}};
    const Album journey{"11111111-2222-4333-8444-555555555503", "Haris Alexiou", "Ταξίδι", "0a0b0c13",
                        {"Οι Δρόμοι (Live)", "Η Θάλασσα (Live)", "Το Τραίνο (Live)"}};
    const Album tokyo{"11111111-2222-4333-8444-555555555504", "Kyu Sakamoto", "東京", "0a0b0c23",
                      {"東京 (Live)", "大阪 (Live)", "京都 (Live)"}};
    struct Scenario
    {
        int source; // AutoOnlineSource: 0 MusicBrainz, 1 CDDB
        const Album *album;
        std::vector<FileSpec> files;
        std::vector<Expected> expected;
    };
    const Scenario scenarios[] = {
        {0, &otherRecord,
         {{"Other Band/Other Record/01 Other Band - Intro.mp3"},
          {"Other Band/Other Record/02 Other Band - Song.mp3"},
          {"Other Band/Other Record/03 Other Band - Intro.mp3"},
          {"Other Band/Other Record/04 Other Band - Finale.mp3"},
          {"Other Band/Other Record/winter.mp3", {"Other Band", "Other Record", "Winter", "9"}}},
         {{"Other Band/Other Record/01 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "01", "0,0,0,0"},
          {"Other Band/Other Record/02 Other Band - Song.mp3", "Other Band", "Other Record", "Song", "02", "0,0,0,0"},
          {"Other Band/Other Record/03 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "03", "0,0,0,0"},
          {"Other Band/Other Record/04 Other Band - Finale.mp3", "Other Band", "Other Record", "Finale", "04",
           "0,0,0,0"},
          // Track 9 is none of the two "Winter": the file keeps its own number.
          {"Other Band/Other Record/winter.mp3", "Other Band", "Other Record", "Winter", "09", "0,0,0,0"}}},
        {0, &concert,
         {{"Kino/Концерт/Звезда (Live).mp3"}, {"Kino/Концерт/Кукушка (Live).mp3"}, {"Kino/Концерт/Мама (Live).mp3"}},
         {{"Kino/Концерт/Звезда (Live).mp3", "Kino", "Концерт", "Звезда (Live)", "01", "0,0,0,0"},
          {"Kino/Концерт/Кукушка (Live).mp3", "Kino", "Концерт", "Кукушка (Live)", "02", "0,0,0,0"},
          {"Kino/Концерт/Мама (Live).mp3", "Kino", "Концерт", "Мама (Live)", "03", "0,0,0,0"}}},
        {0, &journey,
         {{"Haris Alexiou/Ταξίδι/Οι Δρόμοι (Live).mp3"}, {"Haris Alexiou/Ταξίδι/Η Θάλασσα (Live).mp3"},
          {"Haris Alexiou/Ταξίδι/Το Τραίνο (Live).mp3"}},
         {{"Haris Alexiou/Ταξίδι/Οι Δρόμοι (Live).mp3", "Haris Alexiou", "Ταξίδι", "Οι Δρόμοι (Live)", "01",
           "0,0,0,0"},
          {"Haris Alexiou/Ταξίδι/Η Θάλασσα (Live).mp3", "Haris Alexiou", "Ταξίδι", "Η Θάλασσα (Live)", "02",
           "0,0,0,0"},
          {"Haris Alexiou/Ταξίδι/Το Τραίνο (Live).mp3", "Haris Alexiou", "Ταξίδι", "Το Τραίνο (Live)", "03",
           "0,0,0,0"}}},
        {0, &tokyo,
         {{"Kyu Sakamoto/東京/東京 (Live).mp3"}, {"Kyu Sakamoto/東京/大阪 (Live).mp3"}, {"Kyu Sakamoto/東京/京都 (Live).mp3"}},
         {{"Kyu Sakamoto/東京/東京 (Live).mp3", "Kyu Sakamoto", "東京", "東京 (Live)", "01", "0,0,0,0"},
          {"Kyu Sakamoto/東京/大阪 (Live).mp3", "Kyu Sakamoto", "東京", "大阪 (Live)", "02", "0,0,0,0"},
          {"Kyu Sakamoto/東京/京都 (Live).mp3", "Kyu Sakamoto", "東京", "京都 (Live)", "03", "0,0,0,0"}}},
    };
    // Numbers the folders "run1/", "run2/", ..., so each pass writes and adds files of its own.
    int run = 0;
    // Each album with MusicBrainz (0) and CDDB (1).
    for (int source : {0, 1}) {
        for (const Scenario &s : scenarios) {
            SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
            SCOPED_TRACE(s.album->title.toStdString());
            // The list and both caches are emptied between passes, so no answer of the previous
            // pass or service answers this one.
            ResetFileList();
            clearCddbCache();
            clearMbCaches();
            AutoOnlineSource = source;
            m_scenario = QStringLiteral("run%1/").arg(++run);
            // The server knows only this album.
            serve(*s.album);
            for (const FileSpec &f : s.files)
                write(f);
            addAll();
            // Every request was answered, so no connection failure may be left behind.
            EXPECT_FALSE(LookupConnFailed);
            for (const Expected &e : s.expected)
                expectValues(e, Qt::CaseInsensitive);
        }
    }
}

// Releases whose names differ by a number, a word or letters of another script, all fetched
// in one add: a cached release answers only the files of the release it is.  Files of one
// folder share its search ("(Remastered)" is searched once, and then answers the rest), so
// later files of an album come from the cache.
TEST_F(AddJobOnlineValues, SimilarReleasesEachAnswerTheirOwnFiles)
{
    // Ten releases with near names: a number or word more in the artist or title, or titles in
    // other scripts. The first can also be asked for by its "(Remastered)" name.
    const QList<Album> albums = {
        {"11111111-2222-4333-8444-555555555511", "Harbour Lantern Ensemble 0", "Amber of Harbour", "0a0b0c11",
         {"Lantern Light", "Lantern Rope", "Lantern Hook"}, {"Amber of Harbour (Remastered)"}},
        {"11111111-2222-4333-8444-555555555512", "Harbour Velvet Ensemble 5", "Velvet of Harbour", "0a0b0c12",
         {"Velvet Morning", "Velvet Noon"}},
        {"11111111-2222-4333-8444-555555555513", "Led Zeppelin", "Led Zeppelin II", "0a0b0c13",
         {"Whole Lotta Love", "What Is and What Should Never Be", "The Lemon Song"}},
        {"11111111-2222-4333-8444-555555555514", "Led Zeppelin", "Led Zeppelin III", "0a0b0c14",
         {"Immigrant Song", "Friends", "Celebration Day"}},
        {"11111111-2222-4333-8444-555555555515", "Kino", "Группа крови", "0a0b0c15",
         {"Intro", "Группа крови", "Закрой за мной дверь"}},
        {"11111111-2222-4333-8444-555555555516", "Kino", "Звезда по имени Солнце", "0a0b0c16",
         {"Intro", "Звезда по имени Солнце", "Место для шага вперёд"}},
        {"11111111-2222-4333-8444-555555555517", "Haris Alexiou", "Εκδρομή", "0a0b0c17", {"Intro", "Η Θάλασσα"}},
        {"11111111-2222-4333-8444-555555555518", "Haris Alexiou", "Ταξίδι", "0a0b0c18", {"Intro", "Οι Δρόμοι"}},
        {"11111111-2222-4333-8444-555555555519", "Kyu Sakamoto", "大阪", "0a0b0c19", {"Intro", "大阪"}},
        {"11111111-2222-4333-8444-555555555520", "Kyu Sakamoto", "東京", "0a0b0c20", {"Intro", "東京"}},
    };
    // Files named by their folders alone, or tagged where the album has no Latin letter (the
    // name analysis sends a folder's album only when nothing else names the release).
    const std::vector<FileSpec> files = {
        {"Harbour Lantern Ensemble 0/Amber of Harbour/01.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour/02.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/01.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/02.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/03.mp3"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/01.mp3"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/02.mp3"},
        {"Led Zeppelin/Led Zeppelin II/01.mp3"},
        {"Led Zeppelin/Led Zeppelin II/03.mp3"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3"},
        {"Led Zeppelin/Led Zeppelin III/02.mp3"},
        {"Kino/Группа крови/a.mp3", {"Kino", "Группа крови", "Intro", "1"}},
        {"Kino/Группа крови/b.mp3", {"Kino", "Группа крови", "Группа крови", "2"}},
        {"Kino/Звезда по имени Солнце/a.mp3", {"Kino", "Звезда по имени Солнце", "Intro", "1"}},
        {"Kino/Звезда по имени Солнце/b.mp3", {"Kino", "Звезда по имени Солнце", "Звезда по имени Солнце", "2"}},
        {"Haris Alexiou/Εκδρομή/a.mp3", {"Haris Alexiou", "Εκδρομή", "Intro", "1"}},
        {"Haris Alexiou/Ταξίδι/a.mp3", {"Haris Alexiou", "Ταξίδι", "Intro", "1"}},
        {"Haris Alexiou/Ταξίδι/b.mp3", {"Haris Alexiou", "Ταξίδι", "Οι Δρόμοι", "2"}},
        {"Kyu Sakamoto/大阪/a.mp3", {"Kyu Sakamoto", "大阪", "Intro", "1"}},
        {"Kyu Sakamoto/東京/a.mp3", {"Kyu Sakamoto", "東京", "Intro", "1"}},
    };
    // Worked through: the files below "Amber of Harbour (Remastered)" ask by the askedAs spelling
    // and get the release's values, marked 32 on every item. Those below "Amber of Harbour" ask by
    // its own name and get them sure.
    const std::vector<Expected> expected = {
        {"Harbour Lantern Ensemble 0/Amber of Harbour/01.mp3", "Harbour Lantern Ensemble 0", "Amber of Harbour",
         "Lantern Light", "01", "0,0,0,0"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour/02.mp3", "Harbour Lantern Ensemble 0", "Amber of Harbour",
         "Lantern Rope", "02", "0,0,0,0"},
        // Another edition's name: its values are marked for checking (32), no title vouching.
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/03.mp3", "Harbour Lantern Ensemble 0",
         "Amber of Harbour", "Lantern Hook", "03", "32,32,32,32"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/01.mp3", "Harbour Velvet Ensemble 5", "Velvet of Harbour",
         "Velvet Morning", "01", "0,0,0,0"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/02.mp3", "Harbour Velvet Ensemble 5", "Velvet of Harbour",
         "Velvet Noon", "02", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin II/03.mp3", "Led Zeppelin", "Led Zeppelin II", "The Lemon Song", "03", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3", "Led Zeppelin", "Led Zeppelin III", "Immigrant Song", "01",
         "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/02.mp3", "Led Zeppelin", "Led Zeppelin III", "Friends", "02", "0,0,0,0"},
        {"Kino/Группа крови/a.mp3", "Kino", "Группа крови", "Intro", "01", "0,0,0,0"},
        {"Kino/Звезда по имени Солнце/a.mp3", "Kino", "Звезда по имени Солнце", "Intro", "01", "0,0,0,0"},
        {"Kino/Звезда по имени Солнце/b.mp3", "Kino", "Звезда по имени Солнце", "Звезда по имени Солнце", "02",
         "0,0,0,0"},
        {"Haris Alexiou/Ταξίδι/a.mp3", "Haris Alexiou", "Ταξίδι", "Intro", "01", "0,0,0,0"},
        {"Haris Alexiou/Ταξίδι/b.mp3", "Haris Alexiou", "Ταξίδι", "Οι Δρόμοι", "02", "0,0,0,0"},
        {"Kyu Sakamoto/東京/a.mp3", "Kyu Sakamoto", "東京", "Intro", "01", "0,0,0,0"},
    };
    // The folders that ask for each album: one search each, whatever the number of files.
    const int folders[] = {2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Numbers the folders "similar1/" and "similar2/".
    int run = 0;
    for (int source : {0, 1}) {
        SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
        ResetFileList();
        clearCddbCache();
        clearMbCaches();
        // Request counts start again, so searchesFor() and fetchesOf() count this pass only.
        server.clearRequests();
        AutoOnlineSource = source;
        m_scenario = QStringLiteral("similar%1/").arg(++run);
        serve(albums);
        for (const FileSpec &f : files)
            write(f);
        addAll();
        EXPECT_FALSE(LookupConnFailed);
        for (const Expected &e : expected)
            expectValues(e, Qt::CaseInsensitive);
        // One search per folder: "Amber of Harbour" is asked by two folders, the others by one,
        // however many files each holds.
        for (qsizetype i = 0; i < albums.size(); ++i) {
            SCOPED_TRACE(albums[i].title.toStdString());
            EXPECT_EQ(searchesFor(albums[i]), folders[i]);
            // MusicBrainz fetches a release once; the CDDB server's cache keeps a record per search.
            EXPECT_EQ(fetchesOf(albums[i]), source == 0 ? 1 : folders[i]);
        }
    }
}

// A release of two media: the files of a "CD2" folder, or with disc 2 in their tag, take the
// second medium's tracks.  Where the disc is not known a number alone names a track of each
// medium: the title stays empty and says so; a title names its track, numbered on its medium.
TEST_F(AddJobOnlineValues, TheFilesDiscPicksTheMediumOfARelease)
{
    // Five tracks on two media: 1 to 3 on the first, 4 and 5 on the second, numbered 1 and 2
    // there.
    const Album blueHours{"11111111-2222-4333-8444-555555555521", "Nils and the Nightjars", "Blue Hours",
                          "0a0b0c21", {"Morning Light", "Salt Tide", "Harbour Wall", "Night Ferry", "Low Beacon"},
                          {}, {3, 2}};
    // MusicBrainz, whose release answer holds the media.
    AutoOnlineSource = 0;
    serve(blueHours);
    const FileSpec specs[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD1/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/Disc 2/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3",
         {"Nils and the Nightjars", "Blue Hours", "", "2", "2"}},
        // The disc as taggers write it, of a set.
        {"Nils and the Nightjars/Blue Hours/01.mp3",
         {"Nils and the Nightjars", "Blue Hours", "", "1", "2/2"}},
        {"Nils and the Nightjars/Blue Hours/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/Low Beacon.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();
    EXPECT_FALSE(LookupConnFailed);
    // Worked through "01.mp3": its tag has track 1 and disc "2/2", so it takes track 1 of the
    // second medium, "Night Ferry". "Low Beacon.mp3" names its own track by title and is numbered
    // on its medium, "02".
    const Expected expected[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/01.mp3", "Nils and the Nightjars", "Blue Hours", "Morning Light", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD1/03.mp3", "Nils and the Nightjars", "Blue Hours", "Harbour Wall", "03",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3", "Nils and the Nightjars", "Blue Hours", "Night Ferry", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/02.mp3", "Nils and the Nightjars", "Blue Hours", "Low Beacon", "02",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/Disc 2/01.mp3", "Nils and the Nightjars", "Blue Hours", "Night Ferry",
         "01", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "Low Beacon", "02",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/01.mp3", "Nils and the Nightjars", "Blue Hours", "Night Ferry", "01",
         "0,0,0,0"},
        // No disc: the lookup gives nothing, the title stays empty (16) as the names left it.
        {"Nils and the Nightjars/Blue Hours/03.mp3", "Nils and the Nightjars", "Blue Hours", "", "03", "4,4,16,0"},
        {"Nils and the Nightjars/Blue Hours/Low Beacon.mp3", "Nils and the Nightjars", "Blue Hours", "Low Beacon",
         "02", "0,0,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// Names written "D-NN" give the disc as a "CD2" folder does: it picks the medium.
TEST_F(AddJobOnlineValues, TheDiscOfADiscTrackNamePicksTheMedium)
{
    // Same media as the previous test, under another release id and disc.
    const Album blueHours{"11111111-2222-4333-8444-555555555523", "Nils and the Nightjars", "Blue Hours",
                          "0a0b0c23", {"Morning Light", "Salt Tide", "Harbour Wall", "Night Ferry", "Low Beacon"},
                          {}, {3, 2}};
    AutoOnlineSource = 0;
    serve(blueHours);
    // Names "D-NN.mp3" in the album folder; the first number picks the medium and the second the
    // track.
    for (const char *name : {"1-01.mp3", "1-03.mp3", "2-01.mp3", "2-02.mp3"})
        write({qPrintable(QStringLiteral("Nils and the Nightjars/Blue Hours/") + QLatin1String(name))});
    addAll();
    EXPECT_FALSE(LookupConnFailed);
    const Expected expected[] = {
        {"Nils and the Nightjars/Blue Hours/1-01.mp3", "Nils and the Nightjars", "Blue Hours", "Morning Light", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/1-03.mp3", "Nils and the Nightjars", "Blue Hours", "Harbour Wall", "03",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/2-01.mp3", "Nils and the Nightjars", "Blue Hours", "Night Ferry", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/2-02.mp3", "Nils and the Nightjars", "Blue Hours", "Low Beacon", "02",
         "0,0,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// A CDDB record is one disc, and the search by album name finds the set's first: a file of the
// second disc takes a track there by its title only, never by its number.
TEST_F(AddJobOnlineValues, AFileOfASecondDiscTakesNoTrackOfAOneDiscRecordByNumber)
{
    // One disc of three tracks, served by CDDB.
    const Album firstDisc{"11111111-2222-4333-8444-555555555522", "Nils and the Nightjars", "Blue Hours",
                          "0a0b0c22", {"Morning Light", "Salt Tide", "Harbour Wall"}};
    AutoOnlineSource = 1;
    serve(firstDisc);
    const FileSpec specs[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/Harbour Wall.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", {"Nils and the Nightjars", "Blue Hours", "", "2", "2/2"}},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();
    EXPECT_FALSE(LookupConnFailed);
    // "CD2/01.mp3" gets nothing: the record is the first disc, and a number alone may not pick one
    // of its tracks. "CD2/Harbour Wall.mp3" takes its title's place on the record, "03".
    const Expected expected[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/02.mp3", "Nils and the Nightjars", "Blue Hours", "Salt Tide", "02",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3", "Nils and the Nightjars", "Blue Hours", "", "01",
         "4,4,16,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/Harbour Wall.mp3", "Nils and the Nightjars", "Blue Hours",
         "Harbour Wall", "03", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "", "02", "0,0,16,0"},
    };
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// Albums of one family in the built-in database: another number is another album, and a
// similar name (a live recording, another version, a word more or less) gives values only
// marked for checking (32), unless the file's own title is one of the release's tracks.
TEST_F(AddJobValues, BuiltInDatabaseAnswersOnlyForTheAlbumAsked)
{
    // A database with albums that differ from the folders' by a number, a word or an edition, and
    // releases whose titles some files hold.
    loadDatabase(R"(header: 20261212

artist: Queen
release: 1981 | compilation | Greatest Hits
  Bohemian Rhapsody
  Another One Bites the Dust
  Killer Queen
  Fat Bottomed Girls

artist: Pink Floyd
release: 1973 | album | The Dark Side of the Moon
  Speak to Me
  Breathe
  Time
  Money
release: 1979 | album | The Wall
  In the Flesh?
  The Thin Ice
  Mother

artist: Taylor Swift
release: 2014 | album | 1989
  Welcome to New York
  Blank Space
  Style

artist: Lumen Vale
release: 2010 | album | Lights Out
  Dim Room
  Pale Glow
release: 2012 | album | Suite
  Harbour Suite Part 1
  Interlude

artist: The Quiet Foxes
release: 2015 | album | The Quiet Foxes
  Den
  Burrow
)");
    const FileSpec specs[] = {
        {"Queen/Greatest Hits II/01.mp3"},
        {"Queen/Greatest Hits II/02.mp3"},
        {"Queen/Greatest Hits II/03.mp3"},
        {"Queen/Greatest Hits II/04.mp3"},
        {"Queen/Greatest Hits III/01 - A Kind of Magic.mp3"},
        {"Queen/Greatest Hits III/02 - Under Pressure.mp3"},
        {"Queen/Greatest Hits III/03 - Radio Ga Ga.mp3"},
        {"Queen/Greatest Hits III/04 - Innuendo.mp3"},
        {"Lumen Vale/Suite/03 - Harbour Suite Part 2.mp3"},
        {"Pink Floyd/The Wall (Live)/01.mp3"},
        {"Pink Floyd/The Wall (Live)/02.mp3"},
        {"Pink Floyd/The Wall (Live)/03.mp3"},
        {"Pink Floyd/The Wall (Live)/04.mp3"},
        // The name analysis reads "1989" in the folder as a year: tagged.
        {"Taylor Swift/1989 (Taylor's Version)/02.mp3", {"Taylor Swift", "1989 (Taylor's Version)", "", "2"}},
        {"Taylor Swift/1989 (Taylor's Version)/03.mp3", {"Taylor Swift", "1989 (Taylor's Version)", "", "3"}},
        {"Taylor Swift/1989 (Taylor's Version)/01 - Welcome to New York (Taylor's Version).mp3"},
        {"Lumen Vale/Lights On/01.mp3"},
        {"Lumen Vale/Lights On/02.mp3"},
        {"The Quiet Foxes/Quiet Fox/01.mp3"},
        {"The Quiet Foxes/Quiet Fox/02.mp3"},
        // The titles vouch for the release: sure.
        {"Music/Dark Side/Pink Floyd - Money.mp3"},
        {"Pink Floyd/The Dark Side of the Moon (2011 Remaster)/03 - Time (2011 Remaster).mp3"},
        {"Pink Floyd/The Dark Side of the Moon (2011 Remaster)/04 - money.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();

    // Worked through "Lumen Vale/Lights On/01.mp3": the database holds "Lights Out", a similar
    // name, so its values come back marked 32 on every item. "Queen/Greatest Hits II/01.mp3" asks
    // for another number of a held album and gets nothing from it: no title, 16.
    const Expected expected[] = {
        // Another number: nothing from "Greatest Hits", each file keeps its own title.
        {"Queen/Greatest Hits II/01.mp3", "Queen", "Greatest Hits II", "", "01", "0,0,16,0"},
        {"Queen/Greatest Hits II/04.mp3", "Queen", "Greatest Hits II", "", "04", "0,0,16,0"},
        {"Queen/Greatest Hits III/01 - A Kind of Magic.mp3", "Queen", "Greatest Hits III", "A Kind of Magic", "01",
         "0,0,0,0"},
        {"Queen/Greatest Hits III/04 - Innuendo.mp3", "Queen", "Greatest Hits III", "Innuendo", "04", "0,0,0,0"},
        {"Lumen Vale/Suite/03 - Harbour Suite Part 2.mp3", "Lumen Vale", "Suite", "Harbour Suite Part 2", "03",
         "0,0,0,0"},
        // Similar names: the release's values, marked.
        {"Pink Floyd/The Wall (Live)/01.mp3", "Pink Floyd", "The Wall", "In the Flesh?", "01", "32,32,32,32"},
        {"Pink Floyd/The Wall (Live)/03.mp3", "Pink Floyd", "The Wall", "Mother", "03", "32,32,32,32"},
        {"Taylor Swift/1989 (Taylor's Version)/02.mp3", "Taylor Swift", "1989", "Blank Space", "02", "32,32,32,32"},
        {"Taylor Swift/1989 (Taylor's Version)/01 - Welcome to New York (Taylor's Version).mp3", "Taylor Swift",
         "1989", "Welcome to New York", "01", "32,32,32,32"},
        {"Lumen Vale/Lights On/01.mp3", "Lumen Vale", "Lights Out", "Dim Room", "01", "32,32,32,32"},
        {"The Quiet Foxes/Quiet Fox/02.mp3", "The Quiet Foxes", "The Quiet Foxes", "Burrow", "02", "32,32,32,32"},
        {"Music/Dark Side/Pink Floyd - Money.mp3", "Pink Floyd", "The Dark Side of the Moon", "Money", "04",
         "0,0,0,0"},
        {"Pink Floyd/The Dark Side of the Moon (2011 Remaster)/04 - money.mp3", "Pink Floyd",
         "The Dark Side of the Moon", "Money", "04", "0,0,0,0"},
    };
    // The database writes a moved article in its own case ("the Quiet Foxes").
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// The server answers as a text search does, the album asked for listed after a compilation, a
// live release or another number of the artist, or not at all.  Each file takes its own
// album's values, or values marked for checking (32) from a related one, or none; never another
// album's values as sure.  Both services.
TEST_F(AddJobOnlineValues, ATextSearchsHitsAnswerOnlyForTheAlbumAsked)
{
    // The artist's compilation comes before the album the folder names, and a live release before
    // its studio album. Several releases differ only by a number, a word or "(Deluxe)".
    const QList<Album> albums = {
        {"11111111-2222-4333-8444-555555555601", "Marigold Static", "The Very Best of Marigold Static", "0a0b0d01",
         {"Winter Exit", "Glass Harbour", "Tin Bell", "Slow Lamp"}, {}, {}, "Compilation"},
        {"11111111-2222-4333-8444-555555555602", "Marigold Static", "Paper Lanterns", "0a0b0d02",
         {"Glass Harbour", "Slow Lamp", "Cold Wire", "Winter Exit"}},
        {"11111111-2222-4333-8444-555555555603", "Cedar Ghost Trio", "Driftwood", "0a0b0d03",
         {"Pine Hollow", "River Ash"}},
        {"11111111-2222-4333-8444-555555555604", "Nils Berg", "Driftwood (Live)", "0a0b0d04",
         {"Intro", "Driftwood Song", "Sea Glass"}, {}, {}, "Live"},
        {"11111111-2222-4333-8444-555555555605", "Nils Berg", "Driftwood", "0a0b0d05",
         {"Driftwood Song", "Sea Glass", "Harbour Line"}},
        {"11111111-2222-4333-8444-555555555606", "Nils Berg", "Night Service Vol. 1", "0a0b0d06",
         {"Platform", "Last Train"}},
        {"11111111-2222-4333-8444-555555555607", "Nils Berg", "Season 4", "0a0b0d07", {"Thaw", "Bloom"}},
        {"11111111-2222-4333-8444-555555555608", "Nils Berg", "Season 3", "0a0b0d08", {"Frost", "Ember"}},
        {"11111111-2222-4333-8444-555555555609", "Lumen Vale", "Lights Out", "0a0b0d09", {"Dim Room", "Pale Glow"}},
        {"11111111-2222-4333-8444-555555555610", "Lumen Vale", "Paper Kites (Deluxe)", "0a0b0d10",
         {"Kite String", "High Wind", "Bonus Wind"}},
    };
    const std::vector<FileSpec> files = {
        {"Marigold Static/Paper Lanterns/01 - Glass Harbour.mp3"},
        {"Marigold Static/Paper Lanterns/02 - Slow Lamp.mp3"},
        {"Marigold Static/Paper Lanterns/03 - Cold Wire.mp3"},
        {"Marigold Static/Paper Lanterns/04 - Winter Exit.mp3"},
        {"Unsorted/Marigold Static - Tin Bell.mp3"},
        {"Harbour Ghosts/Driftwood/01.mp3"},
        {"Harbour Ghosts/Driftwood/02.mp3"},
        {"Nils Berg/Driftwood/01.mp3"},
        {"Nils Berg/Driftwood/03.mp3"},
        {"Nils Berg/Driftwood (Live)/01.mp3"},
        {"Nils Berg/Driftwood (Live)/03.mp3"},
        {"Nils Berg/Night Service Vol. 2/01.mp3"},
        {"Nils Berg/Night Service Vol. 2/02.mp3"},
        {"Nils Berg/Season 3/01.mp3"},
        {"Nils Berg/Season 3/02.mp3"},
        {"Lumen Vale/Lights On/01.mp3"},
        {"Lumen Vale/Paper Kites/01 - Kite String.mp3"},
        {"Lumen Vale/Paper Kites/02.mp3"},
    };
    // Local to the test and of the same shape as Expected, to which check() converts it.
    struct Want
    {
        const char *path, *artist, *album, *title, *track, *doubt;
    };
    // Worked through the artist's "Driftwood" folder: the text search lists "Driftwood (Live)"
    // before "Driftwood", and the folder's album is equal only to the second, so "01.mp3" takes
    // its first track, "Driftwood Song", sure.
    const Want common[] = {
        {"Nils Berg/Driftwood/01.mp3", "Nils Berg", "Driftwood", "Driftwood Song", "01", "0,0,0,0"},
        {"Nils Berg/Driftwood/03.mp3", "Nils Berg", "Driftwood", "Harbour Line", "03", "0,0,0,0"},
        {"Nils Berg/Driftwood (Live)/01.mp3", "Nils Berg", "Driftwood (Live)", "Intro", "01", "0,0,0,0"},
        {"Nils Berg/Driftwood (Live)/03.mp3", "Nils Berg", "Driftwood (Live)", "Sea Glass", "03", "0,0,0,0"},
        // Another artist's album is no answer.
        {"Harbour Ghosts/Driftwood/01.mp3", "Harbour Ghosts", "Driftwood", "", "01", "4,4,16,0"},
        {"Nils Berg/Season 3/02.mp3", "Nils Berg", "Season 3", "Ember", "02", "0,0,0,0"},
        // "Lights Out" for "Lights On": marked.
        {"Lumen Vale/Lights On/01.mp3", "Lumen Vale", "Lights Out", "Dim Room", "01", "32,32,32,32"},
        // The deluxe edition: the file's own title vouches for it; a file without one is marked.
        {"Lumen Vale/Paper Kites/01 - Kite String.mp3", "Lumen Vale", "Paper Kites (Deluxe)",
         "Kite String", "01", "0,0,0,0"},
        {"Lumen Vale/Paper Kites/02.mp3", "Lumen Vale", "Paper Kites (Deluxe)", "High Wind", "02", "32,32,32,32"},
    };
    // The track search asks without the folder's album: MusicBrainz alone finds the compilation.
    const Want musicBrainz[] = {
        {"Marigold Static/Paper Lanterns/01 - Glass Harbour.mp3", "Marigold Static", "Paper Lanterns",
         "Glass Harbour", "01", "0,0,0,0"},
        {"Marigold Static/Paper Lanterns/02 - Slow Lamp.mp3", "Marigold Static", "Paper Lanterns",
         "Slow Lamp", "02", "0,0,0,0"},
        {"Marigold Static/Paper Lanterns/04 - Winter Exit.mp3", "Marigold Static", "Paper Lanterns",
         "Winter Exit", "04", "0,0,0,0"},
        // A folder that says nothing of the release: the album the track search finds.
        {"Unsorted/Marigold Static - Tin Bell.mp3", "Marigold Static", "The Very Best of Marigold Static",
         "Tin Bell", "03", "0,0,0,0"},
        // Another number: "Vol. 1" only, its values marked.
        {"Nils Berg/Night Service Vol. 2/01.mp3", "Nils Berg", "Night Service Vol. 1", "Platform", "01",
         "32,32,32,32"},
    };
    // CDDB finds no answer for the "Unsorted" file, so only these three rows are checked for it
    // beyond the common ones.
    const Want cddb[] = {
        {"Marigold Static/Paper Lanterns/01 - Glass Harbour.mp3", "Marigold Static", "Paper Lanterns",
         "Glass Harbour", "01", "0,0,0,0"},
        {"Marigold Static/Paper Lanterns/04 - Winter Exit.mp3", "Marigold Static", "Paper Lanterns",
         "Winter Exit", "04", "0,0,0,0"},
        {"Nils Berg/Night Service Vol. 2/01.mp3", "Nils Berg", "Night Service Vol. 1", "Platform", "01",
         "32,32,32,32"},
    };
    // Numbers the folders "text1/" and "text2/".
    int run = 0;
    for (int source : {0, 1}) {
        SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
        ResetFileList();
        clearCddbCache();
        clearMbCaches();
        AutoOnlineSource = source;
        m_scenario = QStringLiteral("text%1/").arg(++run);
        // Answers like a text search, with the hits in list order.
        serveAsTextSearch(albums);
        for (const FileSpec &f : files)
            write(f);
        addAll();
        EXPECT_FALSE(LookupConnFailed);
        // Converts a Want into an Expected and checks it with letter case set aside.
        const auto check = [&](const Want &w) {
            expectValues({w.path, w.artist, w.album, w.title, w.track, w.doubt}, Qt::CaseInsensitive);
        };
        for (const Want &w : common)
            check(w);
        for (const Want &w : source == 0 ? std::vector<Want>(std::begin(musicBrainz), std::end(musicBrainz))
                                         : std::vector<Want>(std::begin(cddb), std::end(cddb)))
            check(w);
    }
}

// The same shapes from MusicBrainz and CDDB: a title equal to the file's comes before a title
// merely alike, a file of a second disc keeps its own number where a record of one disc holds
// its title elsewhere, and a title without letters or digits answers no file without a title.
TEST_F(AddJobOnlineValues, EqualTitlesComeFirstAndTitlesWithoutLettersNameOnlyThemselves)
{
    // Six titles, one of them "In the Rain?" at place 2 and "In the Rain" at place 5.
    const Album longHarbour{"11111111-2222-4333-8444-555555555531", "Marigold Static", "Long Harbour", "0a0b0c31",
                            {"Glass Harbour", "In the Rain?", "Winter Exit", "Paper Boats", "In the Rain", "Tin Bell"}};
    // Four titles, two of which have no letters or digits: "?" at place 2 and "..." at place 4.
    const Album blueHours{"11111111-2222-4333-8444-555555555532", "Nils and the Nightjars", "Blue Hours", "0a0b0c32",
                          {"Morning Light", "?", "Last Ferry", "..."}};
    // The tagged "dots.mp3" holds the title "..." and no track, and must find place 4 by that
    // title. The four numbered files hold no title and take theirs by number.
    const FileSpec specs[] = {
        {"Marigold Static/Long Harbour/02 - In the Rain?.mp3"},
        {"Marigold Static/Long Harbour/rain.mp3", {"Marigold Static", "Long Harbour", "in the  rain", ""}},
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3"},
        {"Marigold Static/Long Harbour/CD2/03 - Tin Bell.mp3"},
        {"Marigold Static/Long Harbour/CD2/Paper Boats.mp3"},
        {"Nils and the Nightjars/Blue Hours/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/04.mp3"},
        {"Nils and the Nightjars/Blue Hours/dots.mp3", {"Nils and the Nightjars", "Blue Hours", "...", ""}},
    };
    const Expected expected[] = {
        {"Marigold Static/Long Harbour/02 - In the Rain?.mp3", "Marigold Static", "Long Harbour", "In the Rain?",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/rain.mp3", "Marigold Static", "Long Harbour", "In the Rain", "05", "0,0,0,0"},
        // A record of one disc found for a file of the second: a title names its track there,
        // and the file keeps a number of its own that the record's place does not confirm.
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3", "Marigold Static", "Long Harbour", "In the Rain",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD2/03 - Tin Bell.mp3", "Marigold Static", "Long Harbour", "Tin Bell", "03",
         "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD2/Paper Boats.mp3", "Marigold Static", "Long Harbour", "Paper Boats", "04",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/01.mp3", "Nils and the Nightjars", "Blue Hours", "Morning Light", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "?", "02", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/03.mp3", "Nils and the Nightjars", "Blue Hours", "Last Ferry", "03",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/04.mp3", "Nils and the Nightjars", "Blue Hours", "...", "04", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/dots.mp3", "Nils and the Nightjars", "Blue Hours", "...", "04",
         "0,0,0,0"},
    };
    // Numbers the folders "equal1/" and "equal2/".
    int run = 0;
    for (int source : {0, 1}) {
        SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
        ResetFileList();
        clearCddbCache();
        clearMbCaches();
        AutoOnlineSource = source;
        m_scenario = QStringLiteral("equal%1/").arg(++run);
        // Both albums served at once; each search finds its album by name.
        serve(QList<Album>{longHarbour, blueHours});
        for (const FileSpec &f : specs)
            write(f);
        addAll();
        EXPECT_FALSE(LookupConnFailed);
        for (const Expected &e : expected)
            expectValues(e, Qt::CaseInsensitive);
    }
}

// A title whose digits the file name split, joined or lost: "1-800 Nowhere" keeps its number
// after the track; the release the neighbours answer with mends a title that lost a number
// at the file's place ("800 Nowhere"), or whose leading digits the track took ("35 of a Mile
// in 10 Seconds" read as track 35).
TEST_F(AddJobOnlineValues, ATitleThatLostItsDigitsFindsItsTrack)
{
    // The second title holds digits joined by a hyphen, "1-800 Nowhere".
    const Album commuter{"11111111-2222-4333-8444-555555555541", "Fenwick Road", "Commuter", "0a0b0c41",
                         {"Morning Train", "1-800 Nowhere", "Platform Nine", "Late Again", "Last Stop"}};
    // Place 6 is "3/5 of a Mile in 10 Seconds", whose digits a file name may join or split.
    const Album pillow{"11111111-2222-4333-8444-555555555542", "Jefferson Airplane", "Surrealistic Pillow",
                       "0a0b0c42",
                       {"She Has Funny Cars", "Somebody to Love", "My Best Friend", "Today", "Comin' Back to Me",
                        "3/5 of a Mile in 10 Seconds", "D.C.B.A.-25"}};
    struct Scenario
    {
        const Album *album;
        QString folder;
        QStringList neighbours; // "NN - Title.mp3", each its own track
        // The file under test, and the title and track it must end with.
        const char *file, *title, *track;
    };
    // "02 - 1-800 Nowhere.mp3" must keep its digits; "02 - 800 Nowhere.mp3" lost "1-" and is
    // mended by place 2 of the release its neighbours answer with. "35 of a Mile in 10
    // Seconds.mp3" had its leading digits read as a track, and place 6 mends it.
    const Scenario scenarios[] = {
        {&commuter, "Fenwick Road/Commuter/",
         {"01 - Morning Train.mp3", "03 - Platform Nine.mp3", "04 - Late Again.mp3", "05 - Last Stop.mp3"},
         "02 - 1-800 Nowhere.mp3", "1-800 Nowhere", "02"},
        {&commuter, "Fenwick Road/Commuter/",
         {"01 - Morning Train.mp3", "03 - Platform Nine.mp3", "04 - Late Again.mp3", "05 - Last Stop.mp3"},
         "02 - 800 Nowhere.mp3", "1-800 Nowhere", "02"},
        {&pillow, "Jefferson Airplane/Surrealistic Pillow [1967]/",
         {"01 - She Has Funny Cars.mp3", "02 - Somebody to Love.mp3", "04 - Today.mp3", "07 - D.C.B.A.-25.mp3"},
         "35 of a Mile in 10 Seconds.mp3", "3/5 of a Mile in 10 Seconds", "06"},
    };
    // Numbers the folders "lost1/" to "lost6/": three scenarios, each with both services.
    int run = 0;
    for (const Scenario &sc : scenarios) {
        for (int source : {0, 1}) {
            SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
            SCOPED_TRACE(sc.file);
            ResetFileList();
            clearCddbCache();
            clearMbCaches();
            AutoOnlineSource = source;
            m_scenario = QStringLiteral("lost%1/").arg(++run);
            serve(*sc.album);
            for (const QString &n : sc.neighbours)
                write({qPrintable(sc.folder + n)});
            // The file under test is written after its neighbours, in the same folder.
            write({qPrintable(sc.folder + QString::fromUtf8(sc.file))});
            addAll();
            EXPECT_FALSE(LookupConnFailed);
            // Artist and album as UTF-8, kept alive while the checks below read them.
            const QByteArray artist = sc.album->artist.toUtf8(), album = sc.album->title.toUtf8();
            expectValues({qPrintable(sc.folder + QString::fromUtf8(sc.file)), artist.constData(), album.constData(),
                          sc.title, sc.track, "0,0,0,0"},
                         Qt::CaseInsensitive);
            for (const QString &n : sc.neighbours) {
                // The neighbour's title from its name: mid(5) drops "NN - " and chopped(4) drops
                // ".mp3", so "01 - Morning Train.mp3" gives "Morning Train". Its track is the
                // name's first two characters, "01".
                const QByteArray title = n.mid(5).chopped(4).toUtf8();
                expectValues({qPrintable(sc.folder + n), artist.constData(), album.constData(), title.constData(),
                              qPrintable(n.left(2)), "0,0,0,0"},
                             Qt::CaseInsensitive);
            }
        }
    }
}

} // namespace
