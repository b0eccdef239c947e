// The add job on temporary folders of generated MP3s: phases, duplicates, the file limit,
// the database and online phases with scripted fakes, and a cancel in each phase.
#include "jobkit.h"

#include "batch/addjob.h"
#include "core/names/folderstats.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace jobkit;
using core::ProgressBar;

namespace {

// The name splits kept for the file objects do not outlive the add, however it ends: a later
// database load could change them.
bool splitsReleased()
{
    for (const FolderStatsEntry &e : folderStatsList()) {
        if (!e.splits.isEmpty())
            return false;
    }
    return true;
}

class AddJob : public JobTest
{
protected:
    // Two albums of three files each in folders of their own.
    QStringList makeLibrary()
    {
        QStringList paths;
        for (int t = 1; t <= 3; ++t)
            paths << add(QStringLiteral("Beta Band/Second/0%1 Song %1.mp3").arg(t),
                         {"Beta Band", "Second", QStringLiteral("Song %1").arg(t), QString::number(t)});
        for (int t = 1; t <= 3; ++t)
            paths << add(QStringLiteral("Alpha/First/0%1 Tune %1.mp3").arg(t),
                         {"Alpha", "First", QStringLiteral("Tune %1").arg(t), QString::number(t)});
        return paths;
    }

    void run(const QStringList &paths, Host &host, qint32 count = -1)
    {
        // As the window's activation does.
        AbortFlag = false;
        host.Job.ProgressAdd(paths, count < 0 ? qint32(paths.size()) : count);
        batch::RunAddJob(host, files, db, window);
        EXPECT_EQ(host.unloads, 1);
    }
    void run(const QStringList &paths)
    {
        Host host;
        run(paths, host);
    }
};

TEST_F(AddJob, AddsEveryFileWithRowsIndexesAndSort)
{
    const QStringList paths = makeLibrary();
    Host host;
    run(paths, host);
    EXPECT_TRUE(host.Job.JobFinished);
    ASSERT_EQ(FileCount, 6);
    EXPECT_EQ(DeletedCount, 0);
    ASSERT_EQ(window.rows.size(), 6);
    for (qint32 i = 0; i < 6; ++i) {
        EXPECT_EQ(FileList[size_t(i)]->srcFile, paths[i]);
        EXPECT_FALSE(FileList[size_t(i)]->bIntDBFound);
    }
    EXPECT_EQ(FileList[0]->GetTagItem(4, 0), "Beta Band");
    EXPECT_EQ(FileList[5]->GetTagItem(4, 2), "Tune 3");
    EXPECT_EQ(window.sorts, 1);
    EXPECT_EQ(window.repaints, 1);
    EXPECT_EQ(window.autoSizes, 0);
    EXPECT_EQ(indexUpdates, 1);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    for (ProgressBar bar : {ProgressBar::AddBar2, ProgressBar::AddBar4})
        EXPECT_EQ(host.percents(bar).last(), 100);
    EXPECT_EQ(host.percents(ProgressBar::AddBar2).first(), 17); // 1 of 6
    EXPECT_EQ(host.statuses.first(), "File 1 of 6");
    expectListSound();

    // A second add numbers on from the first.
    const QString more = add("Gamma/x.mp3", {"Gamma", "G", "x", "1"});
    AutoSizeColumns = true;
    run({more});
    ASSERT_EQ(FileCount, 7);
    EXPECT_EQ(window.rows.last().id, 6);
    EXPECT_EQ(window.autoSizes, 1);
    expectListSound();
}

TEST_F(AddJob, ListedPathsAreAddedOnceComparedExactly)
{
    const QStringList lib = makeLibrary();
    run({lib[0], lib[1]});
    ASSERT_EQ(FileCount, 2);

    // lib[1] again, lib[2] twice, and lib[3] under another letter case (another name here).
    QString upper = lib[3];
    upper.replace("Tune", "TUNE");
    run({lib[1], lib[2], lib[2], upper, lib[3]});
    EXPECT_EQ(FileCount, 4);
    EXPECT_EQ(FileList[2]->srcFile, lib[2]);
    EXPECT_EQ(FileList[3]->srcFile, lib[3]);
    EXPECT_EQ(dialogs.texts(), QStringList{"listed"});
    expectListSound();

    // Everything listed: no entry, no row, the grid sorted again, the message, counters kept.
    dialogs.clear();
    PreviewAfterAdd = true;
    const int sorts = window.sorts;
    run({lib[0], lib[2]});
    EXPECT_EQ(FileCount, 4);
    EXPECT_EQ(window.rows.size(), 4);
    EXPECT_EQ(window.sorts, sorts + 1);
    EXPECT_EQ(dialogs.texts(), QStringList{"listed"});
    EXPECT_TRUE(window.previews.isEmpty());
    expectListSound();

    // A deleted entry's path comes back as a new entry.
    MarkFileDeleted(0);
    dialogs.clear();
    run({lib[0]});
    EXPECT_EQ(FileCount, 5);
    EXPECT_EQ(FileList[4]->srcFile, lib[0]);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    ASSERT_EQ(window.previews.size(), 1);
    EXPECT_EQ(window.previews[0], qMakePair(4, 4));
    expectListSound();
}

// Every name ending in ".mp3" that is not a folder gets a row, a FIFO and a link that leads
// nowhere too (the tag job names them among the failed files); nothing is waited on.
TEST_F(AddJob, EveryMp3NameButAFolderGetsARow)
{
    const QString good = add("A/good.mp3", {"A", "B", "C", "1"});
    const QString fifo = m_dir.file("A/pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(m_dir.file("A/folder.mp3")));
    const QString text = add("A/notes.txt", {});
    const QString loud = add("A/loud.Mp3", {"A", "B", "D", "2"});
    const QString link = m_dir.file("A/link.mp3");
    ASSERT_TRUE(QFile::link(good, link));
    const QString dangling = m_dir.file("A/02 - Gone.mp3");
    ASSERT_TRUE(QFile::link(m_dir.file("A/nothing.mp3"), dangling));
    run({fifo, m_dir.file("A/folder.mp3"), m_dir.file("A/missing.mp3"), text, good, loud, link,
         good + " ", dangling});
    // The ending is found in any case; the link names a regular file, good itself: listed.
    ASSERT_EQ(FileCount, 4);
    EXPECT_EQ(FileList[0]->srcFile, fifo);
    EXPECT_EQ(FileList[1]->srcFile, good);
    EXPECT_EQ(FileList[2]->srcFile, loud);
    EXPECT_EQ(FileList[3]->srcFile, dangling);
    // Values from their names only.
    EXPECT_EQ(FileList[3]->GetTagItem(4, 2), QStringLiteral("Gone"));
    EXPECT_EQ(dialogs.texts(), QStringList{"listed"});
    expectListSound();
}

// A second name of a listed file (a linked folder, a hard link, a linked file) once gave a
// second entry, which the tag job then failed or copied twice.
TEST_F(AddJob, OneFileUnderTwoNamesIsListedOnce)
{
    const QString a = add("Real/a.mp3", {"A", "B", "C", "1"});
    const QString b = add("Real/b.mp3", {"A", "B", "D", "2"});
    ASSERT_TRUE(QFile::link(m_dir.file("Real"), m_dir.file("Linked")));
    const QString hard = m_dir.file("Other/hard.mp3");
    ASSERT_TRUE(QDir().mkpath(m_dir.file("Other")));
    ASSERT_EQ(::link(QFile::encodeName(b).constData(), QFile::encodeName(hard).constData()), 0);

    // In one add: the file through the linked folder and b's hard link.
    run({a, m_dir.file("Linked/a.mp3"), hard, b});
    ASSERT_EQ(FileCount, 2);
    EXPECT_EQ(FileList[0]->srcFile, a);
    EXPECT_EQ(FileList[1]->srcFile, hard);
    EXPECT_EQ(dialogs.texts(), QStringList{"listed"});

    // In a later add, against the files listed before.
    dialogs.clear();
    run({m_dir.file("Linked/b.mp3"), m_dir.file("Linked/a.mp3")});
    EXPECT_EQ(FileCount, 2);
    EXPECT_EQ(dialogs.texts(), QStringList{"listed"});

    // Once the entry is deleted, another name of it may come back.
    MarkFileDeleted(0);
    dialogs.clear();
    run({m_dir.file("Linked/a.mp3")});
    ASSERT_EQ(FileCount, 3);
    EXPECT_EQ(FileList[2]->srcFile, m_dir.file("Linked/a.mp3"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    expectListSound();
}

// A listed file deleted outside the program frees its inode number, and the file system gives
// it to the next new file: that file was once refused as "already listed".
TEST_F(AddJob, ANewFileWithTheInodeOfAListedFileThatIsGoneIsAdded)
{
    const QString gone = add("Old/gone.mp3", {"A", "B", "C", "1"});
    run({gone});
    ASSERT_EQ(FileCount, 1);
    ASSERT_TRUE(QFile::remove(gone));
    const QString fresh = add("New/fresh.mp3", {"D", "E", "F", "2"});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    // The number reused, as it is when the two files are made one after the other.
    FileList[0]->srcDevice = st.st_dev;
    FileList[0]->srcInode = st.st_ino;

    dialogs.clear();
    run({fresh});
    ASSERT_EQ(FileCount, 2);
    EXPECT_EQ(FileList[1]->srcFile, fresh);
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // The same holds for a listed name that now is another file.
    const QString other = add("New/other.mp3", {"D", "E", "G", "3"});
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
    FileList[1]->srcDevice = st.st_dev;
    FileList[1]->srcInode = st.st_ino;
    run({other});
    ASSERT_EQ(FileCount, 3);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    expectListSound();
}

TEST_F(AddJob, FileLimitCountsLiveFilesOnly)
{
    // 49,990 entries listed before, 10 of them deleted in the second round.
    const qint32 before = batch::MaxFileCount - 10;
    FileList.resize(size_t(before));
    FileCount = NextFileID = before;
    QStringList paths;
    for (int i = 0; i < 20; ++i)
        paths << add(QStringLiteral("L/%1.mp3").arg(i, 2, 10, QChar('0')), {"L", "M", "t", "1"});

    run(paths);
    EXPECT_EQ(FileCount, before + 10);
    EXPECT_EQ(FileList.back()->srcFile, paths[9]);
    EXPECT_EQ(dialogs.texts(), QStringList{"limit"});
    expectListSound();

    dialogs.clear();
    for (qint32 i = 0; i < 10; ++i)
        MarkFileDeleted(before + i);
    run(paths.mid(10));
    EXPECT_EQ(FileCount, before + 20);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    expectListSound();
}

TEST_F(AddJob, CancelInEachPhaseBeforeTheOnlinePhase)
{
    const QStringList lib = makeLibrary();
    run(lib.mid(0, 2));
    const QList<Window::Row> rowsBefore = window.rows;
    UseInternalDB = true;

    struct Case {
        const char *phase;
        ProgressBar bar;
        int after;
    } cases[] = {
        {"folder statistics", ProgressBar::AddBar1, 1},
        {"file objects, after two files", ProgressBar::AddBar2, 2},
        {"compilations", ProgressBar::AddBar3, 1},
        {"built-in database", ProgressBar::AddBar4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        Host host;
        host.cancelBar = c.bar;
        host.cancelAfter = c.after;
        db.calls.clear();
        run(lib.mid(2), host);
        EXPECT_FALSE(host.Job.JobFinished);
        EXPECT_TRUE(AbortFlag);
        EXPECT_EQ(FileCount, 2);
        EXPECT_EQ(NextFileID, 2);
        EXPECT_EQ(window.rows.size(), rowsBefore.size());
        EXPECT_EQ(indexUpdates, 1);
        EXPECT_EQ(FileList.size(), 2u) << "objects of the cancelled add are released";
        if (c.bar == ProgressBar::AddBar4) {
            EXPECT_EQ(db.calls.last(), "close");
        }
        EXPECT_FALSE(folderStatsList().isEmpty());
        EXPECT_TRUE(splitsReleased());
        expectListSound();
    }
    // The next add numbers its files from where the list stood.
    run(lib.mid(2));
    EXPECT_EQ(FileCount, 6);
    EXPECT_EQ(FileList[2]->ID, 2);
    EXPECT_TRUE(splitsReleased());
    expectListSound();
}

TEST_F(AddJob, BuiltInDatabaseVotesByFolderAndSettlesFiles)
{
    const QStringList lib = makeLibrary();
    UseInternalDB = true;
    AutoOnlineLookup = true;
    ConfirmAutoLookup = true;
    db.knownAlbums = {{"Beta Band", "Second (Deluxe)"}, {"Alpha", "First"}};
    run(lib);
    EXPECT_EQ(db.calls.mid(0, 2), (QStringList{"open", "reset"}));
    EXPECT_EQ(db.calls.mid(db.calls.size() - 2), (QStringList{"apply", "close"}));
    ASSERT_EQ(db.submitted.size(), 6);
    EXPECT_EQ(db.submitted[0].key, FileList[0]->FolderName());
    EXPECT_EQ(db.submitted[0].title, "Song 1");
    EXPECT_EQ(db.submitted[4].id, 4);
    EXPECT_FALSE(db.lastPreview);
    for (qint32 i = 0; i < 6; ++i)
        EXPECT_TRUE(FileList[size_t(i)]->bIntDBFound);
    EXPECT_EQ(FileList[1]->GetTagItem(4, 1), "Second (Deluxe)");
    // Everything settled: no question, no online request.
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(online.asked.isEmpty());
    expectListSound();

    // A file whose source is not automatic is not submitted.
    db.knownAlbums.clear();
    UseInternalDB = false;
    AutoOnlineLookup = false;
    const QString extra = add("Z/z.mp3", {"Zed", "Zz", "z", "1"});
    run({extra});
    EXPECT_TRUE(db.submitted.isEmpty());
    expectListSound();
}

TEST_F(AddJob, OnlinePhaseQuestionsAndRetries)
{
    const QStringList lib = makeLibrary();
    AutoOnlineLookup = true;

    // Confirmation answered No: nothing asked online, the add completes.
    ConfirmAutoLookup = true;
    dialogs.setNextAnswer(dialogs::No);
    run(lib.mid(0, 1));
    EXPECT_EQ(dialogs.texts(), QStringList{"ask\r\nonline?"});
    EXPECT_TRUE(online.asked.isEmpty());
    EXPECT_EQ(FileCount, 1);

    // No internet connection set up.
    ConfirmAutoLookup = false;
    ConnectionMode = -1;
    dialogs.clear();
    run(lib.mid(1, 1));
    EXPECT_EQ(dialogs.texts(), QStringList{"no internet"});
    EXPECT_TRUE(online.asked.isEmpty());
    EXPECT_EQ(FileCount, 2);
    expectListSound();

    // MusicBrainz: the first try of Song 3 gets an empty reply, the second an answer; Alpha's
    // files get no answer at all, twice, and that ends the phase.
    ConnectionMode = 0;
    AutoOnlineSource = 0;
    dialogs.clear();
    online.answers["Beta Band"] = {TagRecord(), answer("Beta Band", "Second", "Song Three", "3", "1999")};
    Host host;
    run(lib.mid(2), host);
    EXPECT_TRUE(host.Job.JobFinished);
    EXPECT_EQ(FileCount, 6);
    EXPECT_EQ(FileList[2]->GetTagItem(4, 2), "Song Three");
    EXPECT_EQ(FileList[2]->GetTagItem(4, 4), "1999");
    EXPECT_EQ(FileList[2]->DataSource, 5);
    // Song 3 twice, then the first Alpha file twice; the other Alpha files are not asked.
    ASSERT_EQ(online.asked.size(), 4);
    EXPECT_TRUE(online.asked[0].startsWith("Beta Band|"));
    EXPECT_TRUE(online.asked[1].startsWith("Beta Band|"));
    EXPECT_TRUE(online.asked[2].startsWith("Alpha|"));
    EXPECT_TRUE(online.asked[3].startsWith("Alpha|"));
    EXPECT_EQ(FileList[3]->DataSource, 0);
    EXPECT_EQ(window.rows.size(), 6);
    // The phase ended for want of a connection: said once, as the lookup command says it.
    EXPECT_EQ(dialogs.texts(), QStringList{"no connection"});
    expectListSound();
}

// A lost connection left by an earlier lookup does not end this add's online phase before
// its first request, even when the first files need none.
TEST_F(AddJob, OnlinePhaseStartsWithoutAnEarlierConnectionFailure)
{
    const QStringList lib = makeLibrary();
    UseInternalDB = true;
    AutoOnlineLookup = true;
    ConfirmAutoLookup = false;
    db.knownAlbums = {{"Beta Band", "Second"}};
    LookupConnFailed = true;
    online.answers["Alpha"] = {answer("Alpha", "First", "Tune One", "1"), answer("Alpha", "First", "Tune Two", "2"),
                               answer("Alpha", "First", "Tune Three", "3")};
    run(lib);
    EXPECT_TRUE(FileList[0]->bIntDBFound);
    ASSERT_EQ(online.asked.size(), 3);
    EXPECT_TRUE(online.asked[0].startsWith("Alpha|"));
    EXPECT_EQ(FileList[3]->GetTagItem(4, 2), "Tune One");
    expectListSound();
}

// Cancel pressed while a request waits on a server that does not answer: the request ends at
// once, and the add is kept.
TEST_F(AddJob, CancelDuringAnOnlineRequestEndsTheRequest)
{
    const QStringList lib = makeLibrary();
    AutoOnlineLookup = true;
    ConfirmAutoLookup = false;
    HangingServer hanging;
    ASSERT_TRUE(hanging.server.isListening());
    Host host;
    online.duringRequest = hanging.request(host);
    run(lib, host);
    // The time-out was a minute; a cancel that only set the flag would have waited for it.
    EXPECT_GE(hanging.waited, 0);
    EXPECT_LT(hanging.waited, 30000);
    EXPECT_EQ(online.asked.size(), 1);
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(FileCount, 6);
    EXPECT_EQ(window.rows.size(), 6);
    // The user ended it: no word of a lost connection.
    EXPECT_FALSE(dialogs.texts().contains("no connection"));
    expectListSound();
}

TEST_F(AddJob, CancelDuringTheOnlinePhaseKeepsTheAdd)
{
    const QStringList lib = makeLibrary();
    AutoOnlineLookup = true;
    AutoOnlineSource = 1;
    online.answers["Beta Band"] = {answer("Beta Band", "Second", "One", "1"),
                                   answer("Beta Band", "Second", "Two", "2")};
    Host host;
    host.cancelBar = ProgressBar::AddBar5;
    host.cancelAfter = 2;
    PreviewAfterAdd = true;
    run(lib, host);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(host.Job.JobFinished);
    EXPECT_EQ(FileCount, 6);
    EXPECT_EQ(window.rows.size(), 6);
    EXPECT_EQ(online.asked.size(), 2);
    EXPECT_EQ(FileList[0]->GetTagItem(4, 2), "One");
    EXPECT_EQ(FileList[1]->GetTagItem(4, 2), "Two");
    EXPECT_EQ(FileList[2]->GetTagItem(4, 2), "Song 3");
    EXPECT_EQ(window.previews.size(), 1);
    expectListSound();
}

TEST_F(AddJob, FullGridLeavesTheFileListedWithoutARow)
{
    const QStringList lib = makeLibrary();
    window.capacity = 4;
    run(lib);
    EXPECT_EQ(FileCount, 6);
    EXPECT_EQ(window.rows.size(), 4);
    expectListSound();
}

TEST_F(AddJob, NothingToAddEndsAtOnce)
{
    Host host;
    run({}, host);
    EXPECT_TRUE(host.Job.JobFinished);
    EXPECT_EQ(FileCount, 0);
    EXPECT_TRUE(db.calls.isEmpty());
    EXPECT_EQ(window.sorts, 0);
}

} // namespace

namespace {

// Unification runs over the whole list after the add, deleted entries included.
TEST_F(AddJob, ArtistsAgreeAfterTheAdd)
{
    const QString a = add("X/1.mp3", {"The Cure", "Disintegration", "Plainsong", "1"});
    run({a});
    MarkFileDeleted(0);
    const QString b = add("Y/1.mp3", {"Cure", "Wish", "Open", "1"});
    const QString c = add("Z/1.mp3", {"Smith, John", "Songs", "One", "1"});
    const QString d = add("Z/2.mp3", {"John Smith", "Songs", "Two", "2"});
    NameFormat.ArtistStyle = 0;
    run({b, c, d});
    EXPECT_EQ(FileList[1]->GetTagItem(4, 0), "The Cure");
    EXPECT_EQ(FileList[2]->GetTagItem(4, 0), "John Smith");
    EXPECT_EQ(FileList[3]->GetTagItem(4, 0), "John Smith");
    expectListSound();
}

} // namespace

namespace {

// The new entries lie beyond FileCount while the compilation detection looks at them.
TEST_F(AddJob, CompilationsAreDetectedAmongTheNewFiles)
{
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths << add(QStringLiteral("Hits/0%1.mp3").arg(i),
                     {QStringLiteral("Singer %1").arg(i), "Summer Hits", QStringLiteral("Song %1").arg(i),
                      QString::number(i)});
    run(paths);
    ASSERT_EQ(FileCount, 6);
    for (qint32 i = 0; i < 6; ++i)
        EXPECT_TRUE(FileList[size_t(i)]->bVA_Album || FileList[size_t(i)]->bCompilation) << i;
    expectListSound();
}

} // namespace
