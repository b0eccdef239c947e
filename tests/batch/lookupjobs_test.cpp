// The lookup, database load and re-tag jobs over a listed set of generated MP3s, with the
// grid's selection, the built-in database and the online clients faked.
#include "jobkit.h"

#include "batch/addjob.h"
#include "batch/lookupjobs.h"

using namespace jobkit;
using core::ProgressBar;

namespace {

// Fixture holding five listed files whose rows and the results of a lookup are shared by the
// helpers below.
class LookupJobs : public JobTest
{
protected:
    // Five listed files, A0..A4, each in its own folder, rows in list order.
    void SetUp() override
    {
        JobTest::SetUp();
        QStringList paths;
        for (int i = 0; i < 5; ++i)
            paths << add(QStringLiteral("F%1/song.mp3").arg(i),
                         {QStringLiteral("A%1").arg(i), "Album", QStringLiteral("Song %1").arg(i), "1"});
        // The add job is run directly on a local host rather than through a window.
        Host host;
        host.Job.ProgressAdd(paths, 5);
        batch::RunAddJob(host, files, db, window);
        ASSERT_EQ(FileCount, 5);
        // Cleared so each test counts only its own database traffic.
        db.calls.clear();
        indexUpdates = 0;
    }
    void select(std::initializer_list<int> rows)
    {
        // Every row is deselected first, so the selection is exactly the rows given.
        for (auto &r : window.rows)
            r.selected = false;
        for (int r : rows)
            window.rows[r].selected = true;
    }
    void lookup(Host &host, int source, bool official = false)
    {
        // Reset because a cancelled or failed run leaves AbortFlag set. Each run must unload its
        // host exactly once, even when it stops early.
        AbortFlag = false;
        host.Job.ProgressLookup(source, official);
        batch::RunLookupJob(host, files, db, window, results, resultCount);
        EXPECT_EQ(host.unloads, 1);
    }
    void retag(Host &host, int dataSrc)
    {
        AbortFlag = false;
        host.Job.ProgressAutoRetag(dataSrc);
        batch::RunAutoRetagJob(host, files, db, window);
        EXPECT_EQ(host.unloads, 1);
    }

    QVector<TagRecord> results;
    // Starts at -1 so a test can tell the lookup wrote a count; with no selection it becomes 0.
    qint32 resultCount = -1;
};

TEST_F(LookupJobs, BuiltInDatabaseOneGroupForTheSelection)
{
    select({1, 3});
    db.knownAlbums = {{"A1", "Found"}};
    const QString albumBefore = FileList[1]->GetTagItem(4, 1);
    Host host;
    lookup(host, 3, true);
    EXPECT_TRUE(host.Job.JobFinished);
    ASSERT_EQ(resultCount, 2);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].Comment, "1");
    EXPECT_EQ(results[1].Comment, "3");
    EXPECT_EQ(results[0].Album, "Found");
    EXPECT_EQ(results[1].Album, "");
    ASSERT_EQ(db.submitted.size(), 2);
    EXPECT_FALSE(db.submitted[0].key.isEmpty());
    // Both selected files vote under the same non-empty key, which makes them one group.
    EXPECT_EQ(db.submitted[0].key, db.submitted[1].key);
    EXPECT_TRUE(db.lastPreview);
    EXPECT_TRUE(db.lastOfficial);
    EXPECT_EQ(db.calls, (QStringList{"open", "reset", "add", "add", "apply", "close"}));
    // 0 % after row 0, 50 % after rows 1 and 2, 100 % after rows 3 and 4.
    EXPECT_EQ(host.percents(ProgressBar::Main), (QList<int>{0, 50, 50, 100, 100}));
    // The files themselves are not changed.
    EXPECT_EQ(FileList[1]->GetTagItem(4, 1), albumBefore);
    EXPECT_EQ(host.statuses.first(), "Looking up 1 of 2 in builtin...");

    // A cancel ends the walk and applies no vote.
    Host cancelled;
    cancelled.cancelBar = ProgressBar::Main;
    // The cancel comes at the second report on Main. Only one add reaches the database, and
    // "close" follows with no "apply".
    cancelled.cancelAfter = 2;
    db.calls.clear();
    lookup(cancelled, 3);
    EXPECT_FALSE(cancelled.Job.JobFinished);
    EXPECT_EQ(db.calls, (QStringList{"open", "reset", "add", "close"}));
    expectListSound();
}

TEST_F(LookupJobs, NoSelectionKeepsTheOldResults)
{
    // Seeded with an old entry to show an empty selection leaves results untouched.
    results = {answer("old", "", "", "")};
    select({});
    Host host;
    lookup(host, 2);
    EXPECT_EQ(resultCount, 0);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].Artist, "old");
    EXPECT_TRUE(online.asked.isEmpty());
    EXPECT_TRUE(host.Job.JobFinished);
    // Even with nothing to look up the database is still closed.
    EXPECT_EQ(db.calls, QStringList{"close"});
}

TEST_F(LookupJobs, OnlineSourcesFillEntriesAndStopOnALostConnection)
{
    select({0, 1, 2, 4});
    online.answers["A0"] = {answer("A0", "Online", "S0", "4", "2001")};
    online.answers["A1"] = {answer("A1", "Online", "S1", "5")};
    Host host;
    lookup(host, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{"no connection"});
    EXPECT_EQ(dialogs.shown().first().icon, dialogs::Critical);
    EXPECT_TRUE(AbortFlag);
    EXPECT_FALSE(host.Job.JobFinished);
    // One entry per selected row, filled or not. The fourth was never reached, so its Comment
    // stays empty.
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0].Album, "Online");
    EXPECT_EQ(results[0].Year, "2001");
    EXPECT_EQ(results[0].Comment, "0");
    EXPECT_EQ(results[1].Title, "S1");
    // The third selected file lost the connection: it was asked once and the job stopped.
    EXPECT_EQ(online.asked.size(), 3);
    EXPECT_EQ(results[2].Comment, "2");
    EXPECT_EQ(results[3].Comment, "");
    EXPECT_EQ(db.calls, QStringList{"close"});
}

TEST_F(LookupJobs, CancelWhileARequestWaitsLeavesTheEntryUnnumbered)
{
    select({0, 1});
    online.answers["A0"] = {answer("A0", "X", "Y", "1")};
    // AbortFlag is set in the middle of the first request, so that entry gets no Comment and no
    // box is shown.
    online.duringRequest = [] { AbortFlag = true; };
    Host host;
    lookup(host, 2);
    EXPECT_FALSE(host.Job.JobFinished);
    EXPECT_EQ(online.asked.size(), 1);
    EXPECT_EQ(results[0].Comment, "");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(LookupJobs, CancelEndsAWaitingRequestAtOnce)
{
    select({0, 1});
    HangingServer hanging;
    ASSERT_TRUE(hanging.server.isListening());
    Host host;
    online.duringRequest = hanging.request(host);
    lookup(host, 2);
    // The time-out was a minute; a cancel that only set the flag would have waited for it.
    EXPECT_GE(hanging.waited, 0);
    // waited is in milliseconds; anything under 30000 shows the cancel did not sit out the
    // minute-long time-out.
    EXPECT_LT(hanging.waited, 30000);
    EXPECT_FALSE(host.Job.JobFinished);
    EXPECT_EQ(online.asked.size(), 1);
    EXPECT_EQ(results[0].Comment, "");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(LookupJobs, LoadJobReportsACancel)
{
    Host host;
    AbortFlag = false;
    host.Job.ProgressLoadInternalDB();
    batch::RunLoadInternalDBJob(host, db);
    EXPECT_TRUE(host.Job.JobFinished);
    EXPECT_EQ(host.statuses, QStringList{"loading"});

    Host cancelled;
    // A cancelled load sets AbortFlag and unloads once without hiding the window.
    db.loadCancels = true;
    AbortFlag = false;
    batch::RunLoadInternalDBJob(cancelled, db);
    EXPECT_FALSE(cancelled.Job.JobFinished);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(cancelled.unloads, 1);
    EXPECT_EQ(cancelled.hides, 0);

    // The loader's message about a missing index comes with the window hidden.
    Host missing;
    db.loadCancels = false;
    // With the index missing the host is hidden once, so the loader's message is not behind the
    // window.
    db.indexMissing = true;
    AbortFlag = false;
    batch::RunLoadInternalDBJob(missing, db);
    EXPECT_EQ(missing.hides, 1);
}

TEST_F(LookupJobs, RetagSelectedFilesWithTheCancelButtonHeldOff)
{
    // Ten rows, three selected.
    for (int i = 0; i < 5; ++i)
        window.rows.append(window.rows[i]);
    select({1, 4, 8});
    UseInternalDB = true;
    FileList[1]->DataSource = 5;
    FileList[4]->DataSource = 3;
    db.knownAlbums = {{"A4", "Voted"}};
    const QString albumBefore = FileList[4]->GetTagItem(4, 1);
    Host host;
    retag(host, -1);
    EXPECT_TRUE(host.Job.JobFinished);
    // Three selected rows report 1/3, 2/3 and 3/3, which round to 33, 67 and 100.
    EXPECT_EQ(host.percents(ProgressBar::Main), (QList<int>{33, 67, 100}));
    // Cancel is disabled at the start and enabled again before the unload.
    EXPECT_EQ(host.cancelStates, (QList<bool>{false, true}));
    EXPECT_TRUE(host.cancelEnabledAtUnload);
    EXPECT_EQ(window.refreshed, (QList<qint32>{1, 4, 8}));
    EXPECT_EQ(FileList[1]->DataSource, 5);
    EXPECT_EQ(FileList[4]->DataSource, 3);
    // Each file votes in its folder's group.
    ASSERT_EQ(db.submitted.size(), 3);
    EXPECT_EQ(db.submitted[0].key, FileList[1]->FolderName());
    EXPECT_EQ(db.submitted[2].key, FileList[3]->FolderName());
    EXPECT_EQ(db.calls.first(2), (QStringList{"open", "reset"}));
    EXPECT_EQ(db.calls.last(2), (QStringList{"apply", "close"}));
    EXPECT_FALSE(db.lastPreview);
    // DataSource 3 is not automatic: the database does not touch it.
    EXPECT_EQ(FileList[4]->GetTagItem(4, 1), albumBefore);

    // Argument 0 puts every selected file back on the automatic source first.
    Host again;
    // Source 0 moves FileList[4] back to automatic, so the database's "Voted" album now reaches
    // it.
    retag(again, 0);
    EXPECT_EQ(FileList[1]->DataSource, 0);
    EXPECT_EQ(FileList[4]->GetTagItem(4, 1), "Voted");
    EXPECT_TRUE(FileList[4]->bIntDBFound);
    expectListSound();
}

TEST_F(LookupJobs, RetagWithoutTheDatabaseOrASelection)
{
    select({2});
    Host host;
    retag(host, -1);
    // Before UseInternalDB is set here, the retag makes no database call but still refreshes the
    // selected row.
    EXPECT_TRUE(db.calls.isEmpty());
    EXPECT_EQ(window.refreshed, (QList<qint32>{2}));

    UseInternalDB = true;
    select({});
    window.refreshed.clear();
    Host none;
    retag(none, 0);
    EXPECT_TRUE(none.percents(ProgressBar::Main).isEmpty());
    // With nothing selected there are no Main percents, yet the database is still opened, reset,
    // applied and closed, and Cancel is still toggled.
    EXPECT_EQ(db.calls, (QStringList{"open", "reset", "apply", "close"}));
    EXPECT_TRUE(window.refreshed.isEmpty());
    EXPECT_EQ(none.cancelStates, (QList<bool>{false, true}));
}

} // namespace
