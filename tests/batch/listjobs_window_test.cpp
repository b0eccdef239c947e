// The add and re-tag jobs run by the progress window itself, as the program runs them.
#include "jobkit.h"

#include "batch/lookupjobs.h"
#include "batch/ui/frmprogress.h"
#include "core/settings.h"
#include "lookup/internaldb.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempdir.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace jobkit;

namespace {

// Fixture whose SetUp records the function registered for every job mode and then installs the
// list jobs bound to its files, db, window, results and resultCount. TearDown registers the
// recorded functions again, so later tests see the jobs as they were.
class ListJobsInWindow : public JobTest
{
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        // The saving has to come before installListJobs. Otherwise TearDown would restore this
        // fixture's own jobs instead of the earlier ones.
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            m_savedJobs[size_t(mode)] = batch::jobFunction(mode);
        // results and resultCount are handed over here, and a lookup later run through the window
        // writes into them; the checks after ProgressLookup read these fields.
        batch::installListJobs(files, db, window, results, resultCount);
    }
    void TearDown() override
    {
        // Restored before JobTest::TearDown, which is the reverse of the order in SetUp.
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            batch::registerJob(mode, m_savedJobs[size_t(mode)]);
        JobTest::TearDown();
    }

    QVector<TagRecord> results;
    qint32 resultCount = 0;
    // One slot per job mode, indexed by the mode number.
    std::array<batch::JobFunction, batch::ModeCount> m_savedJobs;
};

TEST_F(ListJobsInWindow, AddThenRetagThroughTheWindow)
{
    const QStringList paths = {add("A/B/1.mp3", {"A", "B", "One", "1"}),
                               add("A/B/2.mp3", {"A", "B", "Two", "2"})};
    frmProgress w;
    // ProgressAdd only queues the job and Show runs it. When it ends, the window unloads itself
    // (isLoaded is false) and two rows exist.
    w.ProgressAdd(paths, 2);
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(FileCount, 2);
    EXPECT_EQ(window.rows.size(), 2);
    expectListSound();

    // The re-tag job greys Cancel out; the window still goes when the job ends.
    window.rows[1].selected = true;
    // With only row 1 selected, the re-tag refreshes just that row. Cancel is greyed out while the
    // job runs and is enabled again by the time the job ends.
    w.ProgressAutoRetag(-1);
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    EXPECT_FALSE(w.isLoaded());
    EXPECT_TRUE(w.cmdProgressCancel->isEnabled());
    EXPECT_EQ(window.refreshed, QList<qint32>{1});

    // The answers are set after queueing but before Show, which is where the job runs. One
    // selected row gives one result, and its Comment holds that row, "1".
    w.ProgressLookup(2, false);
    online.answers["A"] = {answer("A", "B", "Two", "2")};
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    ASSERT_EQ(resultCount, 1);
    EXPECT_EQ(results[0].Comment, "1");
}

// The progress window that notes, at every bar the add job reports, how far its work had got:
// file objects made, the built-in database opened, requests sent online.
class PhaseWatch : public frmProgress
{
public:
    // Snapshot taken at one progress report: the bar, NextFileID as the count of file objects made
    // so far, whether db has seen "open", and how many online requests went out.
    struct Report
    {
        core::ProgressBar bar;
        qint32 objects;
        bool databaseOpen;
        qsizetype asked;
    };
    // Must be set before Show, because showProgress calls it for every bar other than NoBar.
    std::function<Report(core::ProgressBar)> now;
    QList<Report> reports;

protected:
    // The snapshot is taken before forwarding, so it reflects the work done at the moment the bar
    // was reported.
    void showProgress(core::ProgressBar bar, int percent, const QString &text) override
    {
        if (bar != core::ProgressBar::NoBar)
            reports.append(now(bar));
        frmProgress::showProgress(bar, percent, text);
    }
};

TEST_F(ListJobsInWindow, TheBarsAndTheirCaptionsFollowTheAddJobsPhases)
{
    // The captions are checked against GetLangText(13, 0, n), so the language file has to be
    // loaded first.
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    // These settings switch on the database and online phases, so all five bars get reports.
    UseInternalDB = true;
    AutoOnlineLookup = true;
    ConnectionMode = 0;
    const QStringList paths = {add("A/B/1.mp3", {"A", "B", "One", "1"}),
                               add("A/B/2.mp3", {"A", "B", "Two", "2"}),
                               add("C/D/1.mp3", {"C", "D", "Three", "1"})};
    online.answers["A"] = {answer("A", "B", "One", "1"), answer("A", "B", "Two", "2")};
    online.answers["C"] = {answer("C", "D", "Three", "1")};
    PhaseWatch w;
    // Captures by reference so each report reads the fakes' live state rather than values copied
    // when the lambda was made.
    w.now = [&](core::ProgressBar bar) {
        return PhaseWatch::Report{bar, files.NextFileID(), db.calls.contains("open"),
                                  online.asked.size()};
    };
    w.ProgressAdd(paths, 3);
    w.Show();
    ASSERT_TRUE(w.JobFinished());
    ASSERT_EQ(online.asked.size(), 3);

    // The five bars move one after the other, each in its own phase.
    QList<core::ProgressBar> order;
    for (const PhaseWatch::Report &r : std::as_const(w.reports)) {
        // Consecutive reports on the same bar collapse into one entry. A bar that came back after
        // another would appear twice and fail the order check below.
        if (order.isEmpty() || order.last() != r.bar)
            order << r.bar;
        // Maps AddBar1 to phase 1, so AddBar3 gives 3; any bar outside AddBar1..AddBar5 falls to
        // the default failure.
        const int phase = int(r.bar) - int(core::ProgressBar::AddBar1) + 1;
        SCOPED_TRACE(phase);
        switch (phase) {
        case 1: // folder statistics: before any file object
            EXPECT_EQ(r.objects, 0);
            break;
        case 2: // file objects
        case 3: // compilations among them
            EXPECT_GE(r.objects, 1);
            EXPECT_FALSE(r.databaseOpen);
            break;
        case 4: // the built-in database
            // By the database phase all three file objects exist and no request has gone online
            // yet.
            EXPECT_EQ(r.objects, 3);
            EXPECT_TRUE(r.databaseOpen);
            EXPECT_EQ(r.asked, 0);
            break;
        case 5: // online, once the first request went out
            EXPECT_GE(r.asked, 1);
            break;
        default:
            ADD_FAILURE() << "bar " << int(r.bar);
        }
    }
    EXPECT_EQ(order, QList<core::ProgressBar>({core::ProgressBar::AddBar1, core::ProgressBar::AddBar2,
                                               core::ProgressBar::AddBar3, core::ProgressBar::AddBar4,
                                               core::ProgressBar::AddBar5}));
    // Each bar's caption, just above it, names that phase; the five differ.
    QStringList captions;
    // Caption i must end above bar i and start below bar i - 1, so each caption sits between its
    // own bar and the one before.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.lblX[size_t(i)]->text(), GetLangText(13, 0, i + 1));
        EXPECT_LT(w.lblX[size_t(i)]->geometry().bottom(), w.addBar[size_t(i)]->y());
        if (i > 0) {
            EXPECT_GT(w.lblX[size_t(i)]->y(), w.addBar[size_t(i - 1)]->geometry().bottom());
        }
        captions << w.lblX[size_t(i)]->text();
    }
    // After duplicates are removed, a size of five shows that every caption differs.
    captions.removeDuplicates();
    EXPECT_EQ(captions.size(), 5);
}

} // namespace

namespace {

// Notes whether the progress window was on screen when a box came up.
class WindowAtMessage : public testsupport::ScriptedDialogs
{
public:
    // Keeps a reference, so the window must outlive this object.
    explicit WindowAtMessage(QWidget &window) : m_window(window) {}
    bool windowVisible = false;

    dialogs::Answer message(const QString &text, dialogs::Icon icon, dialogs::Buttons buttons,
                            const QString &title, QObject *owner) override
    {
        // ORed in, so once the window was seen visible at any box the flag stays true.
        windowVisible = windowVisible || m_window.isVisible();
        return ScriptedDialogs::message(text, icon, buttons, title, owner);
    }

private:
    QWidget &m_window;
};

} // namespace

TEST(LoadJobInWindow, TheMissingIndexMessageIsNotBehindTheWindow)
{
    // Needs the built-in database not yet loaded; if this fails the test returns before changing
    // any setting.
    ASSERT_FALSE(IsInternalDBLoaded());
    SetDefaultOptions();
    UseInternalDB = true;
    testsupport::TempDir empty;
    // An empty folder, so the loader finds no index.
    theInternalDB().setFolder(empty.path());
    const batch::JobFunction saved = batch::jobFunction(batch::ModeLoadInternalDB);
    // Registers the real load job against the program database. The saved function is registered
    // again at the end of the test.
    batch::registerJob(batch::ModeLoadInternalDB, [](batch::JobHost &host) {
        batch::RunLoadInternalDBJob(host, batch::programDatabase());
    });

    frmProgress w;
    WindowAtMessage boxes(w);
    dialogs::ScopedDialogs scope(boxes);
    w.ProgressLoadInternalDB();
    w.Show();
    // Exactly one box came up, the window was hidden while it showed, and the failed load turned
    // UseInternalDB off.
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.windowVisible);
    EXPECT_FALSE(UseInternalDB);
    EXPECT_FALSE(w.isVisible());

    // Cleanup runs even after failed EXPECTs, because those do not end the test.
    batch::registerJob(batch::ModeLoadInternalDB, saved);
    theInternalDB().setFolder(QString());
    SetDefaultOptions();
}
