#include "batch/ui/frmprogress.h"

#include "core/langtable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The texts the window shows, so a test can tell them apart.
class ProgressTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = LangTable;
        LangTable.append({13, 0, 0, QStringLiteral("Progress")});
        LangTable.append({13, 1, 0, QStringLiteral("Cancel")});
        LangTable.append({13, 1, 22, QStringLiteral("Cancelling")});
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            m_savedJobs[size_t(mode)] = batch::jobFunction(mode);
        AbortFlag = false;
    }
    void TearDown() override
    {
        LangTable = m_saved;
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            batch::registerJob(mode, m_savedJobs[size_t(mode)]);
        batch::setDatabaseCloser({});
    }

private:
    QList<LangEntry> m_saved;
    std::array<batch::JobFunction, batch::ModeCount> m_savedJobs;
};

// A job over n items that keeps the protocol; after item cancelAt (1-based) the user clicks
// Cancel, as a click delivered while the job pumps events would.
struct FakeJob {
    int items = 10;
    int cancelAt = -1;
    int runs = 0;
    int done = 0;
    QList<int> percents;

    void operator()(batch::JobHost &host, frmProgress &w)
    {
        ++runs;
        for (int i = 0; i < items; ++i) {
            ++done;
            host.setProgress(core::ProgressBar::Main, core::percentDone(i + 1, items), QString());
            host.flushEvents();
            percents << w.progBar->value();
            if (done == cancelAt)
                w.cmdProgressCancel->click();
            if (host.aborted()) {
                host.job().JobFinished = false;
                host.unload();
                return;
            }
        }
        host.job().JobFinished = !host.aborted();
        host.unload();
    }
};

TEST_F(ProgressTexts, AFakeJobCancelledAfterKItemsEndsAndHandsBack)
{
    frmProgress w;
    FakeJob fake;
    fake.cancelAt = 4;
    bool visibleWhileRunning = false;
    int closes = 0;
    batch::setDatabaseCloser([&] { ++closes; });
    batch::registerJob(batch::ModeLookup, [&](batch::JobHost &host) {
        visibleWhileRunning = w.isVisible();
        fake(host, w);
    });
    w.ProgressLookup(1, false);
    EXPECT_TRUE(w.Job.JobPending);
    w.Show();
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_EQ(fake.runs, 1);
    EXPECT_EQ(fake.done, 4);
    EXPECT_TRUE(AbortFlag);
    EXPECT_FALSE(w.JobFinished());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Job.JobPending);
    EXPECT_EQ(w.cmdProgressCancel->text(), QStringLiteral("Cancelling"));
    EXPECT_GE(closes, 1); // every unload closes the database's data file
    EXPECT_EQ(fake.percents, QList<int>({10, 20, 30, 40}));

    // The next job starts clean and, once finished, ignores Cancel.
    fake = FakeJob();
    w.ProgressLookup(1, false);
    w.Show();
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(w.JobFinished());
    EXPECT_EQ(fake.done, 10);
    EXPECT_EQ(w.cmdProgressCancel->text(), QStringLiteral("Cancel"));
    w.cmdProgressCancel_Click();
    EXPECT_FALSE(AbortFlag);
}

// A click reaches Cancel while the job pumps events, and hiding the window mid-job ends
// nothing: Show() returns only when the job has.
TEST_F(ProgressTexts, ACancelClickArrivesThroughTheEventsTheJobPumps)
{
    frmProgress w;
    int done = 0;
    bool afterHide = false;
    batch::registerJob(batch::ModeLookup, [&](batch::JobHost &host) {
        QTimer::singleShot(20, w.cmdProgressCancel, [&w] { w.cmdProgressCancel->click(); });
        QElapsedTimer clock;
        clock.start();
        while (!host.aborted() && clock.elapsed() < 5000) {
            ++done;
            host.pumpEvents();
        }
        w.hide();
        host.flushEvents();
        afterHide = true;
        host.job().JobFinished = !host.aborted();
        host.unload();
    });
    w.ProgressLookup(0, false);
    w.Show();
    EXPECT_TRUE(afterHide);
    EXPECT_TRUE(AbortFlag);
    EXPECT_GT(done, 1);
    EXPECT_FALSE(w.JobFinished());
}

TEST_F(ProgressTexts, CancelClickedTwiceStopsOnce)
{
    frmProgress w;
    int seen = 0;
    batch::registerJob(batch::ModeTag, [&](batch::JobHost &host) {
        for (int i = 0; i < 5 && !host.aborted(); ++i) {
            ++seen;
            if (i == 1) {
                w.cmdProgressCancel->click();
                w.cmdProgressCancel->click();
            }
        }
        host.job().JobFinished = !host.aborted();
        host.unload();
    });
    w.ProgressTag(true);
    w.Show();
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(w.cmdProgressCancel->text(), QStringLiteral("Cancelling"));
}

TEST_F(ProgressTexts, NoSecondRunAfterABoxOrAnotherShow)
{
    frmProgress w;
    int runs = 0;
    batch::registerJob(batch::ModeLookup, [&](batch::JobHost &host) {
        ++runs;
        // A box of the job's own: the window is activated again behind it.
        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Ok, &w);
        QTimer::singleShot(0, &box, [&box] { box.accept(); });
        box.exec();
        w.hide();
        w.show();
        host.flushEvents();
        w.activateWindow();
        host.flushEvents();
        host.job().JobFinished = true;
        host.unload();
    });
    w.ProgressLookup(1, false);
    w.Show();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(w.isVisible());

    // Shown with nothing pending: nothing runs, and the user closes it.
    QTimer::singleShot(0, &w, [&w] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
    });
    w.Show();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressTexts, SetProgressCapsAtAHundredAndNoBarOnlyWritesTheText)
{
    frmProgress w;
    w.setProgress(core::ProgressBar::Main, 150, QStringLiteral("a"));
    w.flushEvents();
    EXPECT_EQ(w.progBar->value(), 100);
    EXPECT_EQ(w.lblFound->text(), QStringLiteral("a"));
    w.setProgress(core::ProgressBar::AddBar3, core::percentDone(23, 40), QString());
    w.flushEvents();
    EXPECT_EQ(w.addBar[2]->value(), 57);
    EXPECT_EQ(w.lblFound->text(), QString());
    // Halves go to the even neighbour.
    EXPECT_EQ(core::percentDone(1, 40), 2);   // 2.5
    EXPECT_EQ(core::percentDone(7, 200), 4);  // 3.5
    w.setProgress(core::ProgressBar::NoBar, 0, QStringLiteral("12 files found"));
    w.flushEvents();
    EXPECT_EQ(w.progBar->value(), 100);
    EXPECT_EQ(w.addBar[2]->value(), 57);
    EXPECT_EQ(w.lblFound->text(), QStringLiteral("12 files found"));
}

TEST_F(ProgressTexts, ClosingWhileAJobRunsActsAsCancelAndTheJobEndsTheWindow)
{
    frmProgress w;
    bool visibleAfterClose = false;
    batch::registerJob(batch::ModeTag, [&](batch::JobHost &host) {
        w.close();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
        visibleAfterClose = w.isVisible();
        host.job().JobFinished = !host.aborted();
        host.unload();
    });
    w.ProgressTag(false);
    w.Show();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(AbortFlag);
    EXPECT_FALSE(w.JobFinished());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressTexts, TheRetagJobCannotBeClosedAndAGuardEnablesCancelAgain)
{
    frmProgress w;
    bool enabledWhileRunning = true;
    bool refused = false;
    batch::registerJob(batch::ModeAutoRetag, [&](batch::JobHost &host) {
        enabledWhileRunning = w.cmdProgressCancel->isEnabled();
        w.close();
        refused = w.isVisible() && !host.aborted();
        host.job().JobFinished = true;
        host.unload(); // refused too: Cancel is still greyed out
        throw std::runtime_error("a failing step");
    });
    w.ProgressAutoRetag(-1);
    w.Show();
    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(w.cmdProgressCancel->isEnabled());
    EXPECT_FALSE(w.isVisible());
    // A job that fails ends as cancelled.
    EXPECT_TRUE(AbortFlag);
    EXPECT_FALSE(w.JobFinished());
}

TEST_F(ProgressTexts, LayoutFollowsTheMode)
{
    struct Case {
        int mode;
        bool bar, frame, found;
        int cancelTop;
    };
    const Case cases[] = {
        {batch::ModeSearch, false, false, true, 1150},
        {batch::ModeAdd, false, true, false, 4640},
        {batch::ModeLookup, true, false, false, 1150},
        {batch::ModeLoadInternalDB, true, false, false, 1150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        frmProgress w;
        bool bar = false, frame = false, found = false;
        int cancelTop = 0, height = 0;
        batch::registerJob(c.mode, [&](batch::JobHost &host) {
            bar = w.progBar->isVisible();
            frame = w.frameAdd->isVisible();
            found = w.lblFound->isVisible();
            cancelTop = w.cmdProgressCancel->y() * 15;
            height = w.height();
            host.unload();
        });
        w.Job.ProgressMode = c.mode;
        w.Job.JobPending = true;
        w.Show();
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(cancelTop, c.cancelTop / 15 * 15);
        EXPECT_EQ(height > 300, c.mode == batch::ModeAdd);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Progress"));
    }
}

TEST_F(ProgressTexts, AModeWithoutABodyEndsAtOnce)
{
    frmProgress w;
    batch::registerJob(batch::ModeLoadInternalDB, {});
    w.ProgressLoadInternalDB();
    w.Show();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Job.JobPending);
}

TEST_F(ProgressTexts, SettersOnlyStoreAndGetResultCopies)
{
    batch::ProgressJob job;
    job.ProgressAdd({QStringLiteral("/a.mp3"), QStringLiteral("/b.mp3")}, 1);
    EXPECT_EQ(job.ProgressMode, batch::ModeAdd);
    EXPECT_TRUE(job.JobPending);
    qint32 count = -1;
    QStringList paths;
    job.GetResult(count, paths);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(paths.size(), 2);
    job.ProgressAutoRetag(3);
    EXPECT_EQ(job.ProgressMode, batch::ModeAutoRetag);
    EXPECT_EQ(job.JobDataSrc, 3);
    job.ProgressLookup(2, true);
    EXPECT_EQ(job.JobSource, 2);
    EXPECT_TRUE(job.JobOfficial);
}

} // namespace
