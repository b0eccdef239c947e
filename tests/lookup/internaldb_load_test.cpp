// Loading "metaindex.dat" into the tables, and reading track lists from "metadata.dat".
#include "core/names/albumrecord.h"
#include "core/names/databasehooks.h"
#include "core/settings.h"
#include "tests/lookup/internaldb_fixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using dbtest::LoadedDB;

namespace {

// Compiles the shared source in a throwaway folder and keeps only the index bytes, for tests that
// patch or cut them before loading them elsewhere.
QByteArray fixtureIndex()
{
    testsupport::TempDir dir;
    dbtest::writeDatabase(dir, dbtest::fixtureSource());
    return testsupport::readFile(dir.file(QStringLiteral("metaindex.dat")));
}

// Records what the load shows and can cancel after a number of artist blocks.
class RecordingJob : public core::JobContext
{
public:
    // A cancelAfter of -1 never cancels. Any value n >= 0 aborts once n progress calls have been
    // recorded; for example, 3 aborts inside the third call, and the load then stops.
    explicit RecordingJob(bool *flag, int cancelAfter = -1) : JobContext(flag), m_cancelAfter(cancelAfter) {}
    QList<int> percents;

protected:
    // Each progress call of the load must carry an empty text. The percent is kept so a test can
    // follow the bar step by step and count the calls.
    void showProgress(core::ProgressBar, int percent, const QString &text) override
    {
        EXPECT_TRUE(text.isEmpty());
        percents.append(percent);
        if (m_cancelAfter >= 0 && percents.size() >= m_cancelAfter)
            abort();
    }

private:
    int m_cancelAfter;
};

// Writes only the index, because the load does not need the data file. It runs its own
// RecordingJob and copies that job's percents into jobOut. jobOut is never handed to the load, so
// its cancel setting has no effect here.
bool loadFrom(InternalDB &db, const testsupport::TempDir &dir, const QByteArray &index,
              RecordingJob *jobOut = nullptr)
{
    testsupport::writeFile(dir.file(QStringLiteral("metaindex.dat")), index);
    db.setFolder(dir.path());
    bool flag = false;
    RecordingJob job(&flag);
    const bool ok = db.LoadInternalDB(job);
    if (jobOut)
        jobOut->percents = job.percents;
    return ok;
}

} // namespace

// The shared fixture holds 12 artists and 33 albums. These checks pin how the index maps onto the
// two tables and their orders.
TEST(InternalDBLoad, FillsBothTablesAndSortsArtistsByKey)
{
    LoadedDB f;
    int32_t artists, albums;
    QString header;
    f.db.GetInternalDBInfo(artists, albums, header);
    EXPECT_EQ(artists, 12);
    EXPECT_EQ(albums, 33);
    EXPECT_EQ(header, QStringLiteral("20240131"));
    EXPECT_TRUE(f.db.IsInternalDBLoaded());

    const auto &t = f.db.artistTable();
    // Keys must rise strictly, so no two artists share a key; this is the order the key searches
    // depend on.
    for (int i = 1; i < t.size(); ++i)
        EXPECT_LT(t[i - 1].Key, t[i].Key);
    // ArtistNo keeps the file order; the album table stays in file order.
    QMap<QString, const ArtistEntry *> byName;
    for (const ArtistEntry &a : t)
        byName.insert(a.Name, &a);
    EXPECT_EQ(byName[QStringLiteral("The Lanterns")]->ArtistNo, 1);
    EXPECT_EQ(byName[QStringLiteral("The Lanterns")]->CommaName, QStringLiteral("Lanterns, The"));
    EXPECT_EQ(byName[QStringLiteral("The Lanterns")]->Key, QStringLiteral("lanterns"));
    EXPECT_EQ(byName[QStringLiteral("Die Kälte")]->Key, QStringLiteral("diekälte"));
    EXPECT_EQ(byName[QStringLiteral("Zither Union")]->ArtistNo, 12);
    // An empty natural name stands for the comma name.
    ASSERT_TRUE(byName.contains(QStringLiteral("Quiet Orchard")));
    EXPECT_EQ(byName[QStringLiteral("Quiet Orchard")]->CommaName, QStringLiteral("Quiet Orchard"));
    // Œ is not a name character, so it drops out of the key while the accented letters stay.
    EXPECT_EQ(byName[QStringLiteral("Œil de Verre")]->Key, QStringLiteral("ildeverre"));

    const auto &al = f.db.albumTable();
    // AlbumNo counts from 1 in file order. CacheIndex -1 means the track list has not been read
    // from the data file yet. Albums stay grouped by their artist's number.
    for (int i = 0; i < al.size(); ++i) {
        EXPECT_EQ(al[i].AlbumNo, i + 1);
        EXPECT_EQ(al[i].CacheIndex, -1);
        if (i > 0) {
            EXPECT_LE(al[i - 1].ArtistNo, al[i].ArtistNo);
        }
    }
    // An album stored without a year loads as Year 0. The type number of album 6 is kept exactly
    // as stored.
    EXPECT_EQ(al[5].Title, QStringLiteral("Lost Tapes"));
    EXPECT_EQ(al[5].Year, 0);
    EXPECT_EQ(al[6].Type, 7);

    // GetArtistAlbums gives inclusive first and last indices into the album table. Artist 1 holds
    // 0 to 6, which is seven albums. An artist without albums gives -1 for both. The last artist,
    // 12, holds 29 to 32, the final four of the 33 albums.
    int32_t first, last;
    f.db.GetArtistAlbums(1, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 6);
    f.db.GetArtistAlbums(byName[QStringLiteral("Silent Partner")]->ArtistNo, first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    f.db.GetArtistAlbums(12, first, last);
    EXPECT_EQ(first, 29);
    EXPECT_EQ(last, 32);
}

TEST(InternalDBLoad, ArtistCountOnlyMovesTheBar)
{
    dbtest::plainSettings();
    QByteArray index = fixtureIndex();
    // The artist count is the four bytes right after the header's terminating zero. Patching them
    // changes only the reported percent, never how many artist blocks are read.
    const int countAt = index.indexOf('\0') + 1;
    for (int32_t total : {1000, 0, -5}) {
        QByteArray patched = index;
        for (int i = 0; i < 4; ++i)
            patched[countAt + i] = char((uint32_t(total) >> (8 * i)) & 0xFF);
        testsupport::TempDir dir;
        InternalDB db;
        bool flag = false;
        RecordingJob job(&flag);
        ASSERT_TRUE(loadFrom(db, dir, patched, &job)) << total;
        EXPECT_EQ(db.artistTable().size(), 12);
        ASSERT_EQ(job.percents.size(), 12);
        // Twelve blocks against a claimed 1000 artists is about 1.2 percent, reported as 1. A zero
        // or negative count reports 0 throughout.
        EXPECT_EQ(job.percents.last(), total == 1000 ? 1 : 0);
    }
    // The right count ends on 100, halves to even on the way (6 of 12 is 50).
    testsupport::TempDir dir;
    InternalDB db;
    bool flag = false;
    RecordingJob job(&flag);
    ASSERT_TRUE(loadFrom(db, dir, index, &job));
    // With the true count of 12, the first block reports 8 (1 of 12 is 8.33), the sixth reports 50
    // and the last reports 100.
    EXPECT_EQ(job.percents[0], 8);
    EXPECT_EQ(job.percents[5], 50);
    EXPECT_EQ(job.percents.last(), 100);
}

TEST(InternalDBLoad, TruncatedIndexKeepsWhatWasRead)
{
    dbtest::plainSettings();
    const QByteArray index = fixtureIndex();
    // Cut inside the album list of the second artist (Copper Kettle), behind "Hearth".
    const qsizetype cut = index.indexOf(QByteArray("Hearth")) + 9;
    ASSERT_GT(cut, 9);
    testsupport::TempDir dir;
    InternalDB db;
    ASSERT_TRUE(loadFrom(db, dir, index.left(cut)));
    // Reading stops at the cut but still succeeds. It keeps the first artist's seven albums and
    // the second artist's first three, ending on Hearth: 10 albums in all.
    ASSERT_EQ(db.artistTable().size(), 2);
    EXPECT_EQ(db.albumTable().size(), 10);
    EXPECT_EQ(db.albumTable().last().Title, QStringLiteral("Hearth"));
    EXPECT_EQ(db.albumTable().last().DataOffset, 0); // its offset was cut: read as 0

    // Nothing but a header.
    testsupport::TempDir dir2;
    InternalDB db2;
    // A four-byte file holding nothing but a header loads without error, yet no artist is read, so
    // the database does not count as loaded.
    EXPECT_TRUE(loadFrom(db2, dir2, QByteArray("2024", 4)));
    EXPECT_FALSE(db2.IsInternalDBLoaded());
}

TEST(InternalDBLoad, CancelLeavesEmptyTablesAndALaterLoadWorks)
{
    dbtest::plainSettings();
    testsupport::TempDir dir;
    dbtest::writeDatabase(dir, dbtest::fixtureSource());
    InternalDB db;
    db.setFolder(dir.path());
    bool flag = false;
    // Aborts inside the third progress call, so the load returns false after three artist blocks
    // have been reported.
    RecordingJob cancelling(&flag, 3);
    EXPECT_FALSE(db.LoadInternalDB(cancelling));
    EXPECT_EQ(cancelling.percents.size(), 3);
    int32_t artists, albums;
    QString header;
    db.GetInternalDBInfo(artists, albums, header);
    // A cancelled load clears everything read so far, the header included, and answers no name
    // questions from the partial tables.
    EXPECT_EQ(artists, 0);
    EXPECT_EQ(albums, 0);
    EXPECT_TRUE(header.isEmpty());
    EXPECT_FALSE(db.IsKnownArtist(QStringLiteral("The Lanterns"), false));

    // The flag is cleared so that the next job starts uncancelled. The same InternalDB must then
    // load fully from the same files.
    flag = false;
    RecordingJob job(&flag);
    EXPECT_TRUE(db.LoadInternalDB(job));
    EXPECT_EQ(db.artistTable().size(), 12);
}

TEST(InternalDBLoad, MissingIndexTellsTheUserAndSwitchesTheDatabaseOff)
{
    dbtest::plainSettings();
    testsupport::TempDir dir;
    InternalDB db;
    db.setFolder(dir.path());
    int notices = 0;
    // Counts the calls of the missing-index notice; one failed load must call it exactly once.
    db.setMissingIndexNotice([&] { ++notices; });
    bool flag = false;
    core::JobContext job(&flag);
    EXPECT_FALSE(db.LoadInternalDB(job));
    EXPECT_EQ(notices, 1);
    // The failed load switches off the global UseInternalDB, which plainSettings had switched on.
    EXPECT_FALSE(UseInternalDB);
    EXPECT_FALSE(db.IsInternalDBLoaded());
    EXPECT_FALSE(db.IsKnownArtist(QStringLiteral("The Lanterns"), false));
    // With no tables, FormatArtistName returns the name unchanged.
    EXPECT_EQ(db.FormatArtistName(QStringLiteral("Lanterns"), 1), QStringLiteral("Lanterns"));
    // Switched off, the data file is not opened either.
    dbtest::writeDatabase(dir, dbtest::fixtureSource());
    db.OpenInternalDBData();
    EXPECT_FALSE(db.isDataOpen());
}

TEST(InternalDBLoad, MissingDataFileMakesRecordsInvalid)
{
    LoadedDB f;
    ASSERT_TRUE(QFile::remove(f.dir.file(QStringLiteral("metadata.dat"))));
    f.db.OpenInternalDBData();
    EXPECT_FALSE(f.db.isDataOpen());
    // Without an open data file, ReadAlbumTracks returns a record with Valid false.
    const AlbumRecord rec = f.db.ReadAlbumTracks(0, 0);
    EXPECT_FALSE(rec.Valid);
    int32_t count, best;
    // The search can read no track lists. It lists nothing, gives count 0 and best -1, and leaves
    // the album cache empty.
    const auto list = f.db.SearchInternalDB(QStringLiteral("The Lanterns"), QString(),
                                            QStringLiteral("Paper Moon"), 0, count, best, QString(), 0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(best, -1);
    EXPECT_EQ(f.db.loadedAlbumCount(), 0);
    f.db.CloseInternalDBData();
    // CloseInternalDBData may be called on a data file that is already closed.
    f.db.CloseInternalDBData(); // any number of times
}

// The index is deleted after a full load. A second LoadInternalDB still returns true and the
// tables keep their 12 artists, so an already loaded database is not read again.
TEST(InternalDBLoad, SecondLoadDoesNotReadAgain)
{
    LoadedDB f;
    ASSERT_TRUE(QFile::remove(f.dir.file(QStringLiteral("metaindex.dat"))));
    core::JobContext job(&f.abort);
    EXPECT_TRUE(f.db.LoadInternalDB(job));
    EXPECT_EQ(f.db.artistTable().size(), 12);
}

// The album question is first asked while nothing is loaded and answered false. The load must drop
// that kept answer, or the second question would repeat the stale false.
TEST(InternalDBLoad, AlbumAnswersGivenBeforeTheLoadAreForgotten)
{
    dbtest::plainSettings();
    testsupport::TempDir dir;
    dbtest::writeDatabase(dir, dbtest::fixtureSource());
    InternalDB db;
    db.setFolder(dir.path());
    EXPECT_FALSE(db.IsKnownAlbum(QStringLiteral("The Lanterns"), QStringLiteral("Harbour Lights"), false));
    bool flag = false;
    core::JobContext job(&flag);
    ASSERT_TRUE(db.LoadInternalDB(job));
    EXPECT_TRUE(db.IsKnownAlbum(QStringLiteral("The Lanterns"), QStringLiteral("Harbour Lights"), false));
}

TEST(InternalDBLoad, ArtistAnswersLastOnlyAsLongAsTheTables)
{
    dbtest::plainSettings();
    testsupport::TempDir dir;
    dbtest::writeDatabase(dir, dbtest::fixtureSource());
    InternalDB db;
    db.setFolder(dir.path());
    const QString lanterns = QStringLiteral("The Lanterns");
    EXPECT_FALSE(db.IsKnownArtist(lanterns, false));
    EXPECT_EQ(db.FormatArtistName(QStringLiteral("Lanterns"), 1), QStringLiteral("Lanterns"));

    // Asked while the load shows its progress, then cancelled: an answer from the partial
    // table must not stay.
    class AskingJob : public RecordingJob
    {
    public:
        // Cancels on the third progress call, as RecordingJob does, but first asks a question
        // while the table is only partly filled.
        AskingJob(bool *flag, InternalDB &db) : RecordingJob(flag, 3), m_db(db) {}
        QString asked;
        bool known = false;

    protected:
        // On the first progress call that finds an artist in the table, it asks about that artist.
        // It then records the call, which may cancel the load.
        void showProgress(core::ProgressBar bar, int percent, const QString &text) override
        {
            if (asked.isEmpty() && !m_db.artistTable().isEmpty()) {
                asked = m_db.artistTable().first().Name;
                known = m_db.IsKnownArtist(asked, false);
            }
            RecordingJob::showProgress(bar, percent, text);
        }

    private:
        InternalDB &m_db;
    };
    bool flag = false;
    AskingJob asking(&flag, db);
    EXPECT_FALSE(db.LoadInternalDB(asking));
    ASSERT_TRUE(asking.known);
    // After the cancel, the answer given from the partial table must be gone along with the
    // tables.
    EXPECT_FALSE(db.IsKnownArtist(asking.asked, false));

    flag = false;
    core::JobContext job(&flag);
    ASSERT_TRUE(db.LoadInternalDB(job));
    EXPECT_TRUE(db.IsKnownArtist(asking.asked, false));
    EXPECT_TRUE(db.IsKnownArtist(lanterns, false));
    // Once fully loaded, style 1 turns a bare "Lanterns" into the stored comma name.
    EXPECT_EQ(db.FormatArtistName(QStringLiteral("Lanterns"), 1), QStringLiteral("Lanterns, The"));
}

TEST(InternalDBLoad, ReadsTrackListsAsRecords)
{
    LoadedDB f;
    f.db.OpenInternalDBData();
    ASSERT_TRUE(f.db.isDataOpen());
    // FindArtist returns an artist table index. ReadAlbumTracks takes that index and an album
    // table index; album index 1 is AlbumNo 2, Harbour Lights.
    const int32_t lanterns = f.db.FindArtist(QStringLiteral("The Lanterns"), true);
    ASSERT_NE(lanterns, -1);

    AlbumRecord rec = f.db.ReadAlbumTracks(lanterns, 1);
    EXPECT_TRUE(rec.Valid);
    EXPECT_EQ(rec.Artist, QStringLiteral("The Lanterns"));
    EXPECT_EQ(rec.Album, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(rec.Year, QStringLiteral("1998"));
    EXPECT_EQ(rec.TrackCount, 6);
    EXPECT_EQ(rec.Titles.value(5), QStringLiteral("Night Tide"));
    EXPECT_EQ(rec.AlbumNo, 2);
    EXPECT_EQ(rec.ReleaseFlags, ReleaseFlag::Album);
    EXPECT_EQ(rec.Status, 1);
    EXPECT_TRUE(rec.Genre.isEmpty());

    // Style 1 swaps the artist to the comma name. ReadAlbumTracks keeps a stored year of 0 as the
    // text "0", whereas GetLoadedAlbum gives an empty year.
    NameFormat.ArtistStyle = 1;
    rec = f.db.ReadAlbumTracks(lanterns, 5);
    EXPECT_EQ(rec.Artist, QStringLiteral("Lanterns, The"));
    EXPECT_EQ(rec.Year, QStringLiteral("0"));
    // The release flags of the seven Lanterns albums, in file order. Album 6, whose type number is
    // unknown, maps to Other.
    const int flags[] = {ReleaseFlag::EP, ReleaseFlag::Album, ReleaseFlag::Single, ReleaseFlag::Compilation,
                         ReleaseFlag::Live, ReleaseFlag::Album, ReleaseFlag::Other};
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(f.db.ReadAlbumTracks(lanterns, j).ReleaseFlags, flags[j]) << j;

    // Track titles pass through the current name format.
    CaseRule = {0, 1, true};
    const int32_t oeil = f.db.FindArtist(QStringLiteral("Œil de Verre"), true);
    int32_t first, last;
    f.db.GetArtistAlbums(f.db.artistTable()[oeil].ArtistNo, first, last);
    rec = f.db.ReadAlbumTracks(oeil, first);
    EXPECT_EQ(rec.Titles, QStringList({QStringLiteral("Zoë – Prélude"), QStringLiteral("Möwe Über Kiel")}));
    f.db.CloseInternalDBData();
}

TEST(InternalDBLoad, ProgramDatabaseAnswersTheTagEngineOnceLoaded)
{
    dbtest::plainSettings();
    // The free functions answer through global hooks. They are reset first, so the answers are
    // false until LoadInternalDB loads the shipped files, and reset again at the end so later
    // tests start unloaded.
    resetDatabaseHooks();
    EXPECT_FALSE(IsKnownArtist(QStringLiteral("The Beatles"), false));
    EXPECT_FALSE(IsKnownAlbum(QStringLiteral("The Beatles"), QStringLiteral("Revolver"), false));
    // The program's database reads the shipped files beside the test executable.
    bool flag = false;
    core::JobContext job(&flag);
    ASSERT_TRUE(LoadInternalDB(job));
    EXPECT_TRUE(IsKnownArtist(QStringLiteral("Beatles"), true));
    EXPECT_EQ(FormatArtistName(QStringLiteral("beatles"), 1), QStringLiteral("Beatles, The"));
    EXPECT_TRUE(IsKnownAlbum(QStringLiteral("The Beatles"), QStringLiteral("Revolver"), false));
    EXPECT_TRUE(IsInternalDBLoaded());
    resetDatabaseHooks();
}

// Damaged files: every count, offset and type byte is read unchecked from disk, so a
// mutated index or data file must load or fail quietly and every search must stay in bounds.
TEST(InternalDBLoad, MutatedFilesNeverCrash)
{
    dbtest::plainSettings();
    testsupport::TempDir dir;
    dbtest::writeDatabase(dir, dbtest::fixtureSource());
    const QByteArray index = testsupport::readFile(dir.file(QStringLiteral("metaindex.dat")));
    const QByteArray data = testsupport::readFile(dir.file(QStringLiteral("metadata.dat")));
    // A fixed seed makes every run try the same 200 damaged file pairs.
    QRandomGenerator rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        QByteArray i2 = index, d2 = data;
        // Each trial makes 1 to 11 changes. Each change hits the data file one time in three,
        // otherwise the index, and either overwrites a byte with a random value, zeroes it, or
        // truncates the file at that point.
        const int flips = rng.bounded(1, 12);
        for (int k = 0; k < flips; ++k) {
            QByteArray &target = rng.bounded(3) == 0 ? d2 : i2;
            const int at = rng.bounded(int(target.size()));
            switch (rng.bounded(3)) {
            case 0: target[at] = char(rng.bounded(256)); break;
            case 1: target[at] = '\0'; break;
            default: target.truncate(at); break;
            }
            // A file cut down to nothing becomes one zero byte. The next bounded(size) then never
            // gets 0 as its bound.
            if (target.isEmpty())
                target = QByteArray(1, '\0');
        }
        testsupport::TempDir t;
        ASSERT_TRUE(testsupport::writeFile(t.file(QStringLiteral("metaindex.dat")), i2));
        ASSERT_TRUE(testsupport::writeFile(t.file(QStringLiteral("metadata.dat")), d2));
        InternalDB db;
        db.setFolder(t.path());
        bool flag = false;
        core::JobContext job(&flag);
        // Return values are ignored. Loading, opening, searching, voting and applying only have to
        // finish, with every index in range.
        db.LoadInternalDB(job);
        db.OpenInternalDBData();
        db.ResetDBVotes();
        for (int a = 0; a < db.artistTable().size(); ++a) {
            int32_t count, best;
            const QString name = db.artistTable()[a].Name;
            const auto list = db.SearchInternalDB(name, QString(), QString(), 0, count, best, QString(), 0);
            // Every listed index must name a slot of the loaded album cache.
            for (int32_t idx : list)
                EXPECT_TRUE(idx >= 0 && idx < db.loadedAlbumCount());
            db.SearchInternalDB(name, QStringLiteral("Harbour Lights"), QStringLiteral("Salt Road"), 0, count,
                                best, QString(), 0);
            db.AddDBLookupFile(name, QString(), QStringLiteral("Paper Moon"), QStringLiteral("/x/"), a);
            db.IsKnownAlbum(name, QStringLiteral("Harbour Lights"), false);
            db.FormatArtistName(name, 1);
        }
        // AddDBLookupFile gave artist a the file id a, so one fake file per artist plus a spare is
        // enough. The resolver returns null for any id outside the vector.
        std::vector<dbtest::FakeFile> files(size_t(db.artistTable().size()) + 1);
        db.ApplyDBLookup(false, false, [&](int32_t n) -> DBLookupFile * {
            return n >= 0 && size_t(n) < files.size() ? &files[size_t(n)] : nullptr;
        }, nullptr);
        db.CloseInternalDBData();
    }
}
