/*
 * Tests core::JobContext on its own: progress capping, percent rounding, throttled event pumping
 * and abort flags. RecordingJob overrides the two virtual hooks, so each test sees what reached
 * the display and how often events were pumped.
 */
#include "core/jobcontext.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Shown
{
    core::ProgressBar bar;
    int percent;
    QString text;
};

class RecordingJob : public core::JobContext
{
public:
    using JobContext::JobContext;
    // One entry per showProgress call, in call order, after setProgress has applied its cap.
    QList<Shown> shown;
    int pumps = 0;

protected:
    void showProgress(core::ProgressBar bar, int percent, const QString &text) override
    {
        shown.append({bar, percent, text});
    }
    void processEvents() override
    {
        ++pumps;
        // Calling the base keeps queued events running, so the timer's simulated Cancel still
        // lands.
        JobContext::processEvents();
    }
};

TEST(JobContext, ProgressIsCappedOnlyAbove100)
{
    RecordingJob job;
    job.setProgress(core::ProgressBar::Main, 150, QString());
    job.setProgress(core::ProgressBar::AddBar3, -5, QString());
    job.setProgress(core::ProgressBar::NoBar, 150, QStringLiteral("12 files"));
    ASSERT_EQ(job.shown.size(), 3);
    EXPECT_EQ(job.shown[0].percent, 100);
    // Only values above 100 are clamped; -5 reaches the display unchanged.
    EXPECT_EQ(job.shown[1].percent, -5);
    EXPECT_EQ(job.shown[2].bar, core::ProgressBar::NoBar);
    EXPECT_EQ(job.shown[2].text, QStringLiteral("12 files"));
}

TEST(JobContext, PercentRoundsHalvesToEven)
{
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    EXPECT_EQ(core::percentDone(1, 40), 2);    // 2.5
    EXPECT_EQ(core::percentDone(7, 200), 4);   // 3.5
    EXPECT_EQ(core::percentDone(1, 3), 33);
    EXPECT_EQ(core::percentDone(3, 3), 100);
    EXPECT_EQ(core::percentDone(5, 0), 0);
}

TEST(JobContext, PumpingIsThrottledAndCancelArrivesThroughIt)
{
    core::AbortFlag = false;
    RecordingJob job;
    // A "Cancel click" waiting in the event queue reaches the job only when it pumps.
    QTimer::singleShot(0, [] { core::AbortFlag = true; });
    EXPECT_FALSE(job.aborted());
    job.pumpEvents();
    EXPECT_TRUE(job.aborted());
    EXPECT_EQ(job.pumps, 1);
    for (int i = 0; i < 1000; ++i)
        job.pumpEvents();
    EXPECT_LT(job.pumps, 100);  // not once per call
    job.flushEvents();
    // AbortFlag is global, so it is cleared before later tests run.
    core::AbortFlag = false;
}

TEST(JobContext, OwnAbortFlag)
{
    core::AbortFlag = false;
    bool mine = false;
    // With its own flag, abort sets only that flag and leaves core::AbortFlag alone.
    core::JobContext job(&mine);
    job.abort();
    EXPECT_TRUE(mine);
    EXPECT_FALSE(core::AbortFlag);
    job.resetAbort();
    EXPECT_FALSE(job.aborted());
}

} // namespace
