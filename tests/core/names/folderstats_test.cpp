// Folder name statistics and shared-text separation, on real temporary folders.
#include "core/names/folderstats.h"
#include "core/names/albumfolders.h"
#include "core/names/databasehooks.h"
#include "core/names/namepieces.h"
#include "core/settings.h"
#include "support/tempdir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

// Six names sharing "Summer Party Mix - ". Six matters: in the table below, the first five of
// these are too few for anything to be set apart.
const QStringList summerNames = {
    "Summer Party Mix - Alpha", "Summer Party Mix - Bravo", "Summer Party Mix - Charlie",
    "Summer Party Mix - Delta", "Summer Party Mix - Echo",  "Summer Party Mix - Foxtrot",
};

// Records the add bar and cancels after a given number of counted names.
class RecordingJob : public core::JobContext
{
public:
    // The default of -1 never equals the size of bar1, so the job calls abort() only when it is
    // given a count.
    explicit RecordingJob(int abortAfter = -1) : core::JobContext(&m_abort), m_abortAfter(abortAfter) {}
    QList<int> bar1;

protected:
    // Only AddBar1 reports are recorded; when the count given to the constructor is reached, the
    // job is cancelled from inside the progress callback.
    void showProgress(core::ProgressBar bar, int percent, const QString &) override
    {
        if (bar != core::ProgressBar::AddBar1)
            return;
        bar1 << percent;
        if (bar1.size() == m_abortAfter)
            abort();
    }

private:
    bool m_abort = false;
    int m_abortAfter;
};

struct FolderStats : ::testing::Test
{
    // The folder stats are global; resetting them here and in TearDown keeps one test's folders
    // out of the next test.
    void SetUp() override
    {
        SetDefaultOptions();
        ResetFolderStats();
    }
    void TearDown() override { ResetFolderStats(); }

    // The folder must end in '/', because titles are appended to it directly. The ASSERT inside
    // this void helper returns only from the helper, not from the test.
    static void makeFiles(const QString &folder, const QStringList &titles)
    {
        QDir().mkpath(folder);
        for (const QString &t : titles)
            ASSERT_TRUE(testsupport::writeFile(folder + t + ".mp3", "x"));
    }
};

TEST_F(FolderStats, MaskEqualCharsTable)
{
    const QChar z(0);
    struct Case
    {
        QString s, t, out;
    } cases[] = {
        {"abcd", "abxd", QString(2, z) + "c" + z},
        // Digits from the fifth position on are never masked; before it they are.
        {"01 - 0112", "01 - 0199", QString(5, z) + "0112"},
        {"disc 1 x", "disc 1 y", QString(4, z) + z + "1" + z + "x"},
        // Unequal lengths: only the shared positions are compared.
        {"abc", "abcdef", QString(3, z)},
        {"abcdef", "ab", QString(2, z) + "cdef"},
        {"", "abc", ""},
    };
    // A trace of the "disc 1 x" case: indexes 0 to 4 ("disc ") are equal and become 0; index 5
    // holds the equal digit '1', which stays; index 6, a blank, becomes 0; 'x' and 'y' differ, so
    // 'x' stays.
    for (Case &c : cases) {
        QString s = c.s;
        MaskEqualChars(s, c.t);
        EXPECT_EQ(s, c.out) << c.s.toStdString() << " / " << c.t.toStdString();
    }
}

// The shared stretch gets a '-' before it and after its closing " - ". Splitting the marked name
// then drops the marks and the dash, leaving two pieces.
TEST_F(FolderStats, SeparateCommonTextSetsApartTheSharedStretch)
{
    QStringList names = summerNames;
    SeparateCommonText(names, names.size());
    EXPECT_EQ(names[0], "-Summer Party Mix - -Alpha");
    EXPECT_EQ(names[5], "-Summer Party Mix - -Foxtrot");
    QStringList pieces;
    for (const PathSubset &s : SplitIntoSubsets(names[0], 1, 2025))
        pieces << s.Text;
    EXPECT_EQ(pieces, (QStringList {"Summer Party Mix", "Alpha"}));
}

// Each case's given list is what the folders name; it reaches SeparateCommonText through the
// lambda at the call below. The cases show the rules: a run needs ten shared characters, compared
// without case, with the case of each name kept in the output; and it ends at a separator or a
// blank, never inside a word.
TEST_F(FolderStats, SeparateCommonTextTable)
{
    struct Case
    {
        const char *what;
        QStringList in;
        QStringList out;
        QStringList given {}; // names the folders give
    } cases[] = {
        {"five names never reach a count of five",
         summerNames.mid(0, 5), summerNames.mid(0, 5)},
        {"a shared stretch to the end of the name stays",
         {"Same Long Prefix A", "Same Long Prefix A", "Same Long Prefix A", "Same Long Prefix A",
          "Same Long Prefix A", "Same Long Prefix A"},
         {"Same Long Prefix A", "Same Long Prefix A", "Same Long Prefix A", "Same Long Prefix A",
          "Same Long Prefix A", "Same Long Prefix A"}},
        {"nine shared characters are too few",
         {"abcdefghi1", "abcdefghi2", "abcdefghi3", "abcdefghi4", "abcdefghi5", "abcdefghi6"},
         {"abcdefghi1", "abcdefghi2", "abcdefghi3", "abcdefghi4", "abcdefghi5", "abcdefghi6"}},
        {"ten are enough, case kept",
         {"ABCDEFGHIJ 1", "abcdefghij 2", "abcdefghij 3", "abcdefghij 4", "abcdefghij 5",
          "abcdefghij 6"},
         {"-ABCDEFGHIJ -1", "-abcdefghij -2", "-abcdefghij -3", "-abcdefghij -4", "-abcdefghij -5",
          "-abcdefghij -6"}},
        // A run is set apart up to the end of its last separator, or without one up to its
        // last blank: never inside a word, and never with the first letters or words of the
        // titles that follow a separator.
        {"a run ending inside a word is not set apart",
         {"ABCDEFGHIJ1", "abcdefghij2", "abcdefghij3", "abcdefghij4", "abcdefghij5",
          "abcdefghij6"},
         {"ABCDEFGHIJ1", "abcdefghij2", "abcdefghij3", "abcdefghij4", "abcdefghij5",
          "abcdefghij6"}},
        {"titles sharing a first letter keep it",
         {"01 Caf\u00e9 Tacvba - Shadow Electric", "02 Caf\u00e9 Tacvba - Salt Lines", "03 Caf\u00e9 Tacvba - Sun Wire",
          "04 Caf\u00e9 Tacvba - Stone Rooms", "05 Caf\u00e9 Tacvba - Silver Arc", "06 Caf\u00e9 Tacvba - Some Hour"},
         {"01 -Caf\u00e9 Tacvba - -Shadow Electric", "02 -Caf\u00e9 Tacvba - -Salt Lines",
          "03 -Caf\u00e9 Tacvba - -Sun Wire", "04 -Caf\u00e9 Tacvba - -Stone Rooms",
          "05 -Caf\u00e9 Tacvba - -Silver Arc", "06 -Caf\u00e9 Tacvba - -Some Hour"}},
        {"titles sharing a first word after a dash keep it",
         {"01 Caf\u00e9 Tacvba - The Shadow", "02 Caf\u00e9 Tacvba - The Stars", "03 Caf\u00e9 Tacvba - The Sea",
          "04 Caf\u00e9 Tacvba - The Sun", "05 Caf\u00e9 Tacvba - The Night", "06 Caf\u00e9 Tacvba - The Wire"},
         {"01 -Caf\u00e9 Tacvba - -The Shadow", "02 -Caf\u00e9 Tacvba - -The Stars", "03 -Caf\u00e9 Tacvba - -The Sea",
          "04 -Caf\u00e9 Tacvba - -The Sun", "05 -Caf\u00e9 Tacvba - -The Night", "06 -Caf\u00e9 Tacvba - -The Wire"}},
        // Set apart, a run never begins with the dot or the blank after a track number: the
        // dot of "01." goes (a piece "01." is no track), a dot that ends a word stays.
        {"the dot of a leading number stays out of the run",
         {"01. Hollow Pines - Lanterns", "02. Hollow Pines - Harbor", "03. Hollow Pines - Engines",
          "04. Hollow Pines - Ember", "05. Hollow Pines - Tide", "06. Hollow Pines - Paper"},
         {"01 -Hollow Pines - -Lanterns", "02 -Hollow Pines - -Harbor", "03 -Hollow Pines - -Engines",
          "04 -Hollow Pines - -Ember", "05 -Hollow Pines - -Tide", "06 -Hollow Pines - -Paper"}},
        {"the bracket of a leading number stays out of the run",
         {"(01) Hollow Pines - Lanterns", "(02) Hollow Pines - Harbor", "(03) Hollow Pines - Engines",
          "(04) Hollow Pines - Ember", "(05) Hollow Pines - Tide", "(06) Hollow Pines - Paper"},
         {"(01) -Hollow Pines - -Lanterns", "(02) -Hollow Pines - -Harbor", "(03) -Hollow Pines - -Engines",
          "(04) -Hollow Pines - -Ember", "(05) -Hollow Pines - -Tide", "(06) -Hollow Pines - -Paper"}},
        {"a dot that ends a word stays in the run",
         {"01 R.E.M. - Drive", "02 R.E.M. - Try Not to Breathe", "03 R.E.M. - Sidewinder",
          "04 R.E.M. - Everybody Hurts", "05 R.E.M. - New Orleans", "06 R.E.M. - Sweetness"},
         {"01 -R.E.M. - -Drive", "02 -R.E.M. - -Try Not to Breathe", "03 -R.E.M. - -Sidewinder",
          "04 -R.E.M. - -Everybody Hurts", "05 -R.E.M. - -New Orleans", "06 -R.E.M. - -Sweetness"}},
        {"without a dash a run is set apart up to its last blank",
         {"Pink Floyd Speak to Me", "Pink Floyd Breathe", "Pink Floyd Time", "Pink Floyd Money",
          "Pink Floyd Us and Them", "Pink Floyd Brain Damage", "Pink Floyd Eclipse"},
         {"-Pink Floyd- Speak to Me", "-Pink Floyd- Breathe", "-Pink Floyd- Time", "-Pink Floyd- Money",
          "-Pink Floyd- Us and Them", "-Pink Floyd- Brain Damage", "-Pink Floyd- Eclipse"}},
        // Titles that share their first word without a dash: the words the folders name, or
        // else the words before a last "The", are the artist.
        {"a name the folders give ends the run",
         {"Nightjars Love Song", "Nightjars Love Me Now", "Nightjars Love Is Blue", "Nightjars Love Letters",
          "Nightjars Love Street", "Nightjars Love Train"},
         {"-Nightjars- Love Song", "-Nightjars- Love Me Now", "-Nightjars- Love Is Blue", "-Nightjars- Love Letters",
          "-Nightjars- Love Street", "-Nightjars- Love Train"},
         {"Nightjars", "Night Songs"}},
        {"without a name from the folders the run keeps the shared word",
         {"Nightjars Love Song", "Nightjars Love Me Now", "Nightjars Love Is Blue", "Nightjars Love Letters",
          "Nightjars Love Street", "Nightjars Love Train"},
         {"-Nightjars Love- Song", "-Nightjars Love- Me Now", "-Nightjars Love- Is Blue", "-Nightjars Love- Letters",
          "-Nightjars Love- Street", "-Nightjars Love- Train"},
         {"Music", "Singles"}},
        {"a shared article stays with the titles",
         {"Hollow Pines The Lanterns", "Hollow Pines The Harbor", "Hollow Pines The Engines",
          "Hollow Pines The Ember", "Hollow Pines The Tide", "Hollow Pines The Paper"},
         {"-Hollow Pines- The Lanterns", "-Hollow Pines- The Harbor", "-Hollow Pines- The Engines",
          "-Hollow Pines- The Ember", "-Hollow Pines- The Tide", "-Hollow Pines- The Paper"}},
        {"an article behind a comma is the name's",
         {"Pines, The Lanterns", "Pines, The Harbor", "Pines, The Engines", "Pines, The Ember", "Pines, The Tide",
          "Pines, The Paper"},
         {"-Pines, The- Lanterns", "-Pines, The- Harbor", "-Pines, The- Engines", "-Pines, The- Ember",
          "-Pines, The- Tide", "-Pines, The- Paper"}},
        {"a run of nothing but a separator before the titles' shared words",
         {"01 - Symphony in C I", "02 - Symphony in C II", "03 - Symphony in C III",
          "04 - Symphony in C IV", "05 - Symphony in C V", "06 - Symphony in C VI"},
         {"01 - Symphony in C I", "02 - Symphony in C II", "03 - Symphony in C III",
          "04 - Symphony in C IV", "05 - Symphony in C V", "06 - Symphony in C VI"}},
        {"titles sharing a first word keep it",
         {"Nightjars - Love Song One", "Nightjars - Love Song Two", "Nightjars - Love Song Three",
          "Nightjars - Love Song Four", "Nightjars - Love Song Five", "Nightjars - Love Song Six"},
         {"-Nightjars - -Love Song One", "-Nightjars - -Love Song Two", "-Nightjars - -Love Song Three",
          "-Nightjars - -Love Song Four", "-Nightjars - -Love Song Five", "-Nightjars - -Love Song Six"}},
        {"a hyphen inside a word is no separator",
         {"Jay-Z Greatest Hits Alpha", "Jay-Z Greatest Hits Bravo", "Jay-Z Greatest Hits Charlie",
          "Jay-Z Greatest Hits Delta", "Jay-Z Greatest Hits Echo", "Jay-Z Greatest Hits Foxtrot"},
         {"-Jay-Z Greatest Hits- Alpha", "-Jay-Z Greatest Hits- Bravo", "-Jay-Z Greatest Hits- Charlie",
          "-Jay-Z Greatest Hits- Delta", "-Jay-Z Greatest Hits- Echo", "-Jay-Z Greatest Hits- Foxtrot"}},
        {"a run never starts inside a hyphenated word",
         {"Ay-Zed Greatest Hits - Alpha", "By-Zed Greatest Hits - Bravo", "Cy-Zed Greatest Hits - Charlie",
          "Dy-Zed Greatest Hits - Delta", "Ey-Zed Greatest Hits - Echo", "Fy-Zed Greatest Hits - Foxtrot"},
         {"Ay-Zed -Greatest Hits - -Alpha", "By-Zed -Greatest Hits - -Bravo", "Cy-Zed -Greatest Hits - -Charlie",
          "Dy-Zed -Greatest Hits - -Delta", "Ey-Zed -Greatest Hits - -Echo", "Fy-Zed -Greatest Hits - -Foxtrot"}},
        {"a run may start inside a word only at its next word",
         {"Xo Artist Name Here - Alpha", "Yo Artist Name Here - Bravo", "Zo Artist Name Here - Charlie",
          "Wo Artist Name Here - Delta", "Vo Artist Name Here - Echo", "Uo Artist Name Here - Foxtrot"},
         {"Xo -Artist Name Here - -Alpha", "Yo -Artist Name Here - -Bravo", "Zo -Artist Name Here - -Charlie",
          "Wo -Artist Name Here - -Delta", "Vo -Artist Name Here - -Echo", "Uo -Artist Name Here - -Foxtrot"}},
        // The same digit at position 5 or later is not shared: track numbers break the run.
        {"a digit at position five or later",
         {"1234567890123 x", "1234567890123 y", "1234567890123 z", "1234567890123 w",
          "1234567890123 v", "1234567890123 u"},
         {"1234567890123 x", "1234567890123 y", "1234567890123 z", "1234567890123 w",
          "1234567890123 v", "1234567890123 u"}},
        {"names of unequal length",
         {"Best Of Collection - One", "Best Of Collection - Two", "Best Of Collection",
          "Best Of Collection - Three", "Best Of Collection - Four Five Six", "Best Of Coll",
          "Best Of Collection - Seven"},
         {"-Best Of Collection- - One", "-Best Of Collection- - Two", "Best Of Collection",
          "-Best Of Collection- - Three", "-Best Of Collection- - Four Five Six", "Best Of Coll",
          "-Best Of Collection- - Seven"}},
        {"letters beyond ASCII compare lower-cased",
         {"ÄBCDÉFGHÎJ 1", "äbcdéfghîj 2", "äbcdéfghîj 3", "äbcdéfghîj 4", "äbcdéfghîj 5",
          "äbcdéfghîj 6"},
         {"-ÄBCDÉFGHÎJ -1", "-äbcdéfghîj -2", "-äbcdéfghîj -3", "-äbcdéfghîj -4", "-äbcdéfghîj -5",
          "-äbcdéfghîj -6"}},
        // Lower-cased "İ" is two units long; the cuts must still fall where the names share.
        {"a letter whose lower case is longer",
         {"İbrahim Tatlıses - Aramam", "İbrahim Tatlıses - Mavi Mavi", "İbrahim Tatlıses - Haram",
          "İbrahim Tatlıses - Yağmurlar", "İbrahim Tatlıses - Selam", "İbrahim Tatlıses - Bir Kulunu"},
         {"-İbrahim Tatlıses - -Aramam", "-İbrahim Tatlıses - -Mavi Mavi", "-İbrahim Tatlıses - -Haram",
          "-İbrahim Tatlıses - -Yağmurlar", "-İbrahim Tatlıses - -Selam", "-İbrahim Tatlıses - -Bir Kulunu"}},
        // Emoji share their first unit: a cut between the two units of one would leave
        // halves of a character in the name.
        {"a character of two units is shared whole or not at all",
         {"Best Of The Year \U0001F600 a", "Best Of The Year \U0001F601 b",
          "Best Of The Year \U0001F602 c", "Best Of The Year \U0001F603 d",
          "Best Of The Year \U0001F604 e", "Best Of The Year \U0001F605 f"},
         {"-Best Of The Year- \U0001F600 a", "-Best Of The Year- \U0001F601 b",
          "-Best Of The Year- \U0001F602 c", "-Best Of The Year- \U0001F603 d",
          "-Best Of The Year- \U0001F604 e", "-Best Of The Year- \U0001F605 f"}},
        {"a character of two units after a separator",
         {"Best Of The Year - \U0001F600 a", "Best Of The Year - \U0001F601 b",
          "Best Of The Year - \U0001F602 c", "Best Of The Year - \U0001F603 d",
          "Best Of The Year - \U0001F604 e", "Best Of The Year - \U0001F605 f"},
         {"-Best Of The Year - -\U0001F600 a", "-Best Of The Year - -\U0001F601 b",
          "-Best Of The Year - -\U0001F602 c", "-Best Of The Year - -\U0001F603 d",
          "-Best Of The Year - -\U0001F604 e", "-Best Of The Year - -\U0001F605 f"}},
        {"empty names are skipped", {"", "", "", "", "", ""}, {"", "", "", "", "", ""}},
    };
    // Each case works on a copy. The lambda captures the case by reference, so it returns that
    // case's given names.
    for (Case &c : cases) {
        QStringList names = c.in;
        SeparateCommonText(names, names.size(), [&c] { return c.given; });
        EXPECT_EQ(names, c.out) << c.what << ": " << names.join(" | ").toStdString();
    }
    // An empty list with a count of 0 is left empty.
    QStringList none;
    SeparateCommonText(none, 0);
    EXPECT_TRUE(none.isEmpty());
}

// The text set apart where no dash of the name ends it is told apart from one that ends at a
// dash: only the names' shape says the former is an artist.
TEST_F(FolderStats, RunsSetApartWithoutADash)
{
    const struct Case
    {
        const char *what;
        QStringList in;
        QString run; // the same for every name
    } cases[] = {
        {"up to its last blank",
         {"Pink Floyd Speak to Me", "Pink Floyd Breathe", "Pink Floyd Time", "Pink Floyd Money",
          "Pink Floyd Us and Them", "Pink Floyd Eclipse"},
         "Pink Floyd"},
        {"before a shared article",
         {"Hollow Pines The Lanterns", "Hollow Pines The Harbor", "Hollow Pines The Engines",
          "Hollow Pines The Ember", "Hollow Pines The Tide", "Hollow Pines The Paper"},
         "Hollow Pines"},
        {"before a shared article, a number after it too",
         {"Hollow Pines The Lanterns", "Hollow Pines The Harbor", "Hollow Pines The Engines",
          "Hollow Pines The Ember", "Hollow Pines The Tide", "Hollow Pines The 5 Papers"},
         "Hollow Pines"},
        {"a hyphen inside a word is no dash",
         {"Jay-Z Greatest Hits Alpha", "Jay-Z Greatest Hits Bravo", "Jay-Z Greatest Hits Charlie",
          "Jay-Z Greatest Hits Delta", "Jay-Z Greatest Hits Echo", "Jay-Z Greatest Hits Foxtrot"},
         "Jay-Z Greatest Hits"},
        {"ended by a dash", summerNames, ""},
        {"nothing set apart", summerNames.mid(0, 5), ""},
    };
    for (const Case &c : cases) {
        QStringList names = c.in;
        QStringList runs {"stale"};
        // The runs list starts as {"stale"} and must come back with one entry per name, all equal
        // to the expected run, so the call replaces the list's contents rather than adding to
        // them. An empty run is expected where a dash ends the stretch or nothing is set apart.
        SeparateCommonText(names, names.size(), {}, &runs);
        EXPECT_EQ(runs, QStringList(c.in.size(), c.run)) << c.what << ": " << runs.join(" | ").toStdString();
    }
}

// An album folder of words joined by hyphens alone ends its artist after a name the files
// give or the database knows, the longest such, a given name before a known one.
TEST_F(FolderStats, ArtistHyphenOfAnAlbumFolder)
{
    // The database knows three artists. The hooks are global, so they are reset after the loop;
    // EXPECT failures do not skip that reset.
    DatabaseHooks hooks;
    hooks.isKnownArtist = [](const QString &name, bool) {
        return name == u"Radiohead" || name == u"Air" || name == u"Jay-Z";
    };
    installDatabaseHooks(hooks);
    const struct Case
    {
        const char *name;
        QStringList artists;
        const char *artist; // the text before the cut, nullptr for none
    } cases[] = {
        {"The Rolling Stones-Get Yer Ya-Ya's Out!", {"The Rolling Stones"}, "The Rolling Stones"},
        {"The Rolling Stones-Get Yer Ya-Ya's Out!", {"the rolling stones"}, "The Rolling Stones"},
        {"The Rolling Stones-Get Yer Ya-Ya's Out!", {}, nullptr},
        {"Sleater-Kinney-Dig Me Out", {"Sleater", "Sleater-Kinney"}, "Sleater-Kinney"},
        {"Radiohead-OK Computer", {}, "Radiohead"},
        {"Jay-Z-The Blueprint", {}, "Jay-Z"},
        {"Air-Conditioned-Nights", {"Air-Conditioned"}, "Air-Conditioned"},
        {"Copper Fox-Half-Light", {}, nullptr},
        // A separator of its own: cut as any dash.
        {"Copper Fox - Half-Light", {"Copper Fox"}, nullptr},
        {"Queen", {"Queen"}, nullptr},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The result is the position of the cutting hyphen, or a negative value for none; the text
        // to its left is the artist. The cases show the rules: a name from the files matches
        // without case; the longest given name wins ("Sleater-Kinney" over "Sleater"); a given
        // name beats one the database knows ("Air-Conditioned" over "Air"); and a name with " - "
        // or with no hyphen gives no cut.
        const qsizetype at = albumFolderArtistHyphen(name, c.artists);
        EXPECT_EQ(at < 0 ? QString() : name.left(at), QString::fromUtf8(c.artist)) << c.name;
    }
    resetDatabaseHooks();
}

// The artist the folders give by their place: the folder above the album folder, the added
// folder itself included, never one above it; no container (words of the list, years and
// decades), and no genre that holds artist folders or mixes.
TEST_F(FolderStats, FoldersArtistOfContainersGenresAndTheAddedFolder)
{
    // Container words ("Music", "Top Hits"), decades in both spellings, year ranges and a word
    // followed by a year count as containers. "Best of 80s" and artist names do not.
    EXPECT_TRUE(isContainerName(QStringLiteral("Music")));
    EXPECT_TRUE(isContainerName(QStringLiteral("My Music")));
    EXPECT_TRUE(isContainerName(QStringLiteral("Top Hits")));
    EXPECT_TRUE(isContainerName(QStringLiteral("Best of 80s")) == false);
    EXPECT_TRUE(isContainerName(QStringLiteral("2010s")));
    EXPECT_TRUE(isContainerName(QStringLiteral("'90s")));
    EXPECT_TRUE(isContainerName(QStringLiteral("2010-2019")));
    EXPECT_TRUE(isContainerName(QStringLiteral("Singles 2019")));
    EXPECT_TRUE(isContainerName(QStringLiteral("Mixtapes")));
    EXPECT_FALSE(isContainerName(QStringLiteral("New Order")));
    EXPECT_FALSE(isContainerName(QStringLiteral("Primus")));
    EXPECT_FALSE(isContainerName(QStringLiteral("Danny Elfman")));

    // Two added roots. /lib/Rock/ is marked as a genre holding artist folders, which is why an
    // album directly below it names no artist while one below /lib/Pop/ names "Pop".
    AddedFolders added;
    added.Chosen = {QStringLiteral("/lib/"), QStringLiteral("/one/Danny Elfman/")};
    added.ArtistHolders = {QStringLiteral("/lib/Rock/")};
    const struct Case
    {
        const char *folder;
        bool namesCarryArtists;
        const char *artist;
    } cases[] = {
        {"/lib/Music/Primus/Frizzle Fry/", false, "Primus"},
        {"/lib/Music/Jungle/For Ever/", false, "Jungle"},
        {"/lib/Rock/Foals/Holy Fire/", false, "Foals"},
        // A genre holding artist folders, or a mix, gathers; a genre holding albums is a band.
        {"/lib/Rock/Loose Album/", false, ""},
        {"/lib/Pop/Singles 2019/", true, ""},
        {"/lib/Pop/Album/", false, "Pop"},
        {"/lib/2010s/Summer Drive/", true, ""},
        {"/lib/Music/Madonna/Music/", false, ""},
        {"/lib/Soundtracks/Spider-Man/", false, ""},
        // The added folder itself may be the artist's; a folder above it never.
        {"/lib/Danny Elfman/Spider-Man/", false, "Danny Elfman"},
        {"/one/Danny Elfman/Spider-Man/", false, "Danny Elfman"},
        {"/one/Danny Elfman/Spider-Man/CD1/", false, "Danny Elfman"},
        {"/lib/Spider-Man/", false, "lib"},
        {"/Spider-Man/", false, ""},
        {"/elsewhere/Danny Elfman/Spider-Man/", false, "Danny Elfman"},
    };
    // Common is set before the loop, so the last case, outside both chosen roots, still finds
    // "Danny Elfman" above its album folder.
    added.Common = QStringLiteral("/elsewhere/");
    for (const Case &c : cases) {
        EXPECT_EQ(foldersArtistOf(QString::fromUtf8(c.folder), added, c.namesCarryArtists), QString::fromUtf8(c.artist))
            << c.folder;
    }
    // Files chosen one by one: the folder holding them all was not chosen and names no artist.
    added.Common = QStringLiteral("/elsewhere/Danny Elfman/");
    // With Common equal to the folder above the album, which no one chose, the result is an empty
    // string.
    EXPECT_EQ(foldersArtistOf(QStringLiteral("/elsewhere/Danny Elfman/Spider-Man/"), added), QString());
}

TEST_F(FolderStats, AddFolderStatsOnARealFolder)
{
    TempDir dir;
    // The folder's name has an underscore; the key expected below has a blank in its place.
    const QString folder = dir.path() + "Party_Mixes/";
    makeFiles(folder, summerNames);
    // Not counted: another extension, and a folder whose name ends in ".mp3".
    ASSERT_TRUE(testsupport::writeFile(folder + "cover.jpg", "x"));
    // A folder named "old.mp3" and a .jpg file are in the folder but must not be counted among its
    // six files.
    QDir().mkpath(folder + "old.mp3");

    RecordingJob job;
    // Adding any one file scans its whole folder, so a single call fills in all six names.
    AddFolderStats(folder + summerNames[0] + ".mp3", job);
    ASSERT_EQ(folderStatsList().size(), 1);
    const FolderStatsEntry &e = folderStatsList()[0];
    const QString key = dir.path() + "Party Mixes/"; // through ReplaceChars flag 1
    EXPECT_EQ(e.Key, key);
    EXPECT_EQ(e.FileCount, 6);
    EXPECT_EQ(e.Names, summerNames);
    EXPECT_EQ(e.CleanNames[2], "-Summer Party Mix - -Charlie");
    // One report per file, each rounding 100·i/6: 16.7→17, 33.3→33, 50, 66.7→67, 83.3→83, 100.
    EXPECT_EQ(job.bar1, (QList<int> {17, 33, 50, 67, 83, 100}));

    // The shared piece is counted once per name (6); "Delta" appears once; an unknown piece gives
    // -1.
    EXPECT_EQ(GetFolderSubsetCount("Summer Party Mix", key, 100), 6);
    EXPECT_EQ(GetFolderSubsetCount("Delta", key, 100), 1);
    EXPECT_EQ(GetFolderSubsetCount("Golf", key, 100), -1);
    // The last argument is a limit: a count of 6 above a limit of 5 gives -1, while a limit of 6
    // still lets 6 through.
    EXPECT_EQ(GetFolderSubsetCount("Summer Party Mix", key, 5), -1);
    EXPECT_EQ(GetFolderSubsetCount("Summer Party Mix", key, 6), 6);
    // The folder path as written on disk, with its underscore, is not a key, so nothing is found.
    EXPECT_EQ(GetFolderSubsetCount("Summer Party Mix", dir.path() + "Party_Mixes/", 100), -1);
    EXPECT_EQ(GetFolderCleanName(key, "Summer Party Mix - Echo"), "-Summer Party Mix - -Echo");
    // An unknown name, or a folder with no stats, gives the name back unchanged.
    EXPECT_EQ(GetFolderCleanName(key, "Unknown"), "Unknown");
    EXPECT_EQ(GetFolderCleanName("/nowhere/", "Summer Party Mix - Echo"), "Summer Party Mix - Echo");

    // A second file of a known folder changes nothing, even after the folder changed.
    makeFiles(folder, {"Summer Party Mix - Golf"});
    // The folder is already known, so it is not scanned again; the new seventh file is not counted
    // and FileCount stays 6.
    AddFolderStats(folder + "Summer Party Mix - Golf.mp3", job);
    EXPECT_EQ(folderStatsList().size(), 1);
    EXPECT_EQ(folderStatsList()[0].FileCount, 6);

    // After the reset, lookups find nothing.
    ResetFolderStats();
    EXPECT_TRUE(folderStatsList().isEmpty());
    EXPECT_EQ(GetFolderSubsetCount("Summer Party Mix", key, 100), -1);
}

TEST_F(FolderStats, FilesOfTwoFoldersInTurn)
{
    TempDir dir;
    const QString a = dir.path() + "A/";
    const QString b = dir.path() + "B/";
    makeFiles(a, {"Alpha - One", "Alpha - Two"});
    makeFiles(b, {"Bravo - One"});
    RecordingJob job;
    // Files of two folders are added in turns, and some are added twice; still only one entry is
    // made per folder.
    for (const QString &path : {a + "Alpha - One.mp3", b + "Bravo - One.mp3", a + "Alpha - Two.mp3",
                                b + "Bravo - One.mp3", a + "Alpha - One.mp3"})
        AddFolderStats(path, job);
    ASSERT_EQ(folderStatsList().size(), 2);
    // The second pass shows that the lookups leave the stats as they were.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(GetFolderSubsetCount("Alpha", a, 100), 2);
        EXPECT_EQ(GetFolderSubsetCount("Bravo", b, 100), 1);
        EXPECT_EQ(GetFolderSubsetCount("Alpha", b, 100), -1);
        // B has a single name, too few for any text to be set apart, so its clean name is the name
        // itself.
        EXPECT_EQ(GetFolderCleanName(b, "Bravo - One"), "Bravo - One");
    }
}

// A split as one text, every field of every piece.
QString describe(const QList<PathSubset> &pieces)
{
    // The fields are Text, Source, the three class values run together, Role and IsCD. For
    // example, "Bravo/1/222/-1/0" is Text Bravo, Source 1, classes 2, 2 and 2, Role -1 and IsCD 0.
    QStringList out;
    for (const PathSubset &p : pieces)
        out << QStringLiteral("%1/%2/%3%4%5/%6/%7")
                   .arg(p.Text)
                   .arg(p.Source)
                   .arg(p.ArtistClass)
                   .arg(p.AlbumClass)
                   .arg(p.TitleClass)
                   .arg(p.Role)
                   .arg(p.IsCD);
    return out.join(" | ");
}

TEST_F(FolderStats, TakeFolderNameSubsetsGivesTheSplitOfTheCleanName)
{
    TempDir dir;
    // Eight names in one folder: the six shared ones, a numbered variant and "Golf".
    const QStringList titles = summerNames + QStringList {"03 - Summer Party Mix - 1999", "Golf"};
    makeFiles(dir.path(), titles);
    RecordingJob job;
    AddFolderStats(dir.path() + titles[0] + ".mp3", job);
    const QString key = dir.path();
    for (const QString &name : titles.mid(0, 4)) {
        const QString expected = describe(SplitIntoSubsets(GetFolderCleanName(key, name), 1));
        // The first take returns the split kept for the name; the second, with that split already
        // taken, must give the same pieces from a new split of the clean name.
        EXPECT_EQ(describe(TakeFolderNameSubsets(key, name)), expected) << "kept";
        EXPECT_EQ(describe(TakeFolderNameSubsets(key, name)), expected) << "taken already";
    }
    const FolderStatsEntry &entry = folderStatsList()[0];
    // Taking a kept split leaves its slot empty, while titles[5], not taken yet, still holds its
    // split.
    EXPECT_TRUE(entry.splits[entry.nameIndex.value(titles[0])].isEmpty());
    EXPECT_FALSE(entry.splits[entry.nameIndex.value(titles[5])].isEmpty());
    // After the kept splits are released, taking a split must still equal a new split of the clean
    // name.
    ReleaseFolderSplits();
    for (const QString &name : titles.mid(4)) {
        EXPECT_EQ(describe(TakeFolderNameSubsets(key, name)),
                  describe(SplitIntoSubsets(GetFolderCleanName(key, name), 1)))
            << "released";
    }
    // For a folder with no stats, the result is the split of the name as given.
    EXPECT_EQ(describe(TakeFolderNameSubsets("/nowhere/", "Alpha - 07")),
              describe(SplitIntoSubsets("Alpha - 07", 1)));
}

TEST_F(FolderStats, KeptSplitsGiveWayToNewNoiseWords)
{
    TempDir dir;
    makeFiles(dir.path(), summerNames);
    RecordingJob job;
    AddFolderStats(dir.path() + summerNames[0] + ".mp3", job);
    const QString name = summerNames[1];
    // Taken before the noise words change, "Alpha" shows classes 000.
    const QString before = describe(TakeFolderNameSubsets(dir.path(), summerNames[0]));
    // Adding "bravo" to NoiseWords after the folder was scanned must not let the kept split of
    // summerNames[1] be used: the result must equal a new split, in which "Bravo" now has classes
    // 222.
    NoiseWords.append({QStringLiteral("bravo"), 7});
    const QString after = describe(TakeFolderNameSubsets(dir.path(), name));
    EXPECT_EQ(after, describe(SplitIntoSubsets(GetFolderCleanName(dir.path(), name), 1)));
    EXPECT_TRUE(after.endsWith("Bravo/1/222/-1/0")) << after.toStdString();
    EXPECT_TRUE(before.endsWith("Alpha/1/000/-1/0")) << before.toStdString();
}

TEST_F(FolderStats, PiecesFoundTwiceInANameCountTwice)
{
    TempDir dir;
    makeFiles(dir.path(), {"Echo - Echo - Echo", "Echo - Delta"});
    RecordingJob job;
    AddFolderStats(dir.path() + "Echo - Delta.mp3", job);
    // "Echo" appears three times in the first name and once in the second, for a count of 4. With
    // only two names, nothing is set apart.
    EXPECT_EQ(GetFolderSubsetCount("Echo", dir.path(), 100), 4);
    EXPECT_EQ(GetFolderSubsetCount("Delta", dir.path(), 100), 1);
    // Pieces are kept in the order first seen, not by count; "Echo" is the first piece of the
    // first name.
    EXPECT_EQ(folderStatsList()[0].Pieces[0].Text, "Echo"); // order of first sight
}

TEST_F(FolderStats, LargeFoldersKeepTheirNames)
{
    TempDir dir;
    QStringList titles;
    // Titles differ by a letter and a number, for example i = 1 gives "Song B1", so that every
    // name is unique.
    for (int i = 1; i <= 51; ++i)
        titles << QStringLiteral("Summer Party Mix - Song %1").arg(QChar(u'A' + i % 26)) + QString::number(i);
    makeFiles(dir.path(), titles);
    RecordingJob job;
    AddFolderStats(dir.path() + titles[0] + ".mp3", job);
    const FolderStatsEntry &e = folderStatsList()[0];
    EXPECT_EQ(e.FileCount, 51);
    // With 51 files nothing is set apart, and the clean names equal the names.
    EXPECT_EQ(e.CleanNames, e.Names);
    // With 50 files the same names are set apart.
    ResetFolderStats();
    // With one file removed, the folder has 50 files and the shared stretch is set apart again, so
    // 50 is still within the limit.
    QFile::remove(dir.path() + titles[50] + ".mp3");
    AddFolderStats(dir.path() + titles[0] + ".mp3", job);
    EXPECT_EQ(folderStatsList()[0].FileCount, 50);
    EXPECT_TRUE(folderStatsList()[0].CleanNames[0].startsWith("-Summer Party Mix - -Song "));
}

TEST_F(FolderStats, CancelKeepsTheCountsMadeSoFar)
{
    TempDir dir;
    makeFiles(dir.path(), summerNames);
    RecordingJob job(2);
    // The job cancels at the second AddBar1 report. The folder entry stays with the counts of the
    // first two names: the shared piece counts 2, and "Charlie", the third name, was never
    // counted.
    AddFolderStats(dir.path() + summerNames[0] + ".mp3", job);
    ASSERT_EQ(folderStatsList().size(), 1);
    EXPECT_EQ(job.bar1.size(), 2);
    EXPECT_EQ(GetFolderSubsetCount("Summer Party Mix", dir.path(), 100), 2);
    EXPECT_EQ(GetFolderSubsetCount("Charlie", dir.path(), 100), -1);
}

} // namespace
