/*
 * Drives frmProgress through jobs registered per mode with batch::registerJob. Each job keeps the
 * same protocol: it reports through JobHost, pumps or flushes events, checks aborted(), sets
 * JobFinished and calls unload(), and only then does Show() return. The ProgressTexts fixture puts
 * the window's strings at the front of LangTable, and it saves and restores every mode's job and
 * the database closer so each test can replace them. FakeJob plays a cancellable job over n items,
 * and PaintWatch counts paints and records what each widget showed. The cases cover cancel and
 * close, repeated Show(), paint throttling, bar resets, path elision, progress capping, the retag
 * mode's guard and per-mode layout.
 */
#include "batch/ui/frmprogress.h"

#include "core/langtable.h"
#include "platform/gui/windowlook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCloseEvent>
#include <QFontMetrics>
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
        // The whole table is copied so TearDown can undo the prepends below.
        m_saved = LangTable;
        // In front: the first entry wins, and an earlier test may have loaded speech.dat.
        LangTable.prepend({13, 0, 0, QStringLiteral("Progress")});
        LangTable.prepend({13, 1, 0, QStringLiteral("Cancel")});
        LangTable.prepend({13, 1, 22, QStringLiteral("Cancelling")});
        // Each mode's job is saved because tests register their own; TearDown puts the earlier
        // ones back.
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            m_savedJobs[size_t(mode)] = batch::jobFunction(mode);
        // AbortFlag outlives a test, so a cancel in an earlier test would otherwise still be set
        // here.
        AbortFlag = false;
    }
    void TearDown() override
    {
        LangTable = m_saved;
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            batch::registerJob(mode, m_savedJobs[size_t(mode)]);
        // An empty closer drops the counting lambda a test installed, which captures that test's
        // locals.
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
    // A 1-based count of finished items; the default -1 never matches done, so the job then runs
    // to its end.
    int cancelAt = -1;
    int runs = 0;
    int done = 0;
    // The main bar's value is read after each flush, so a test sees what the window held at every
    // step.
    QList<int> percents;

    void operator()(batch::JobHost &host, frmProgress &w)
    {
        ++runs;
        for (int i = 0; i < items; ++i) {
            ++done;
            // With items 10, percentDone(i + 1, 10) gives 10, 20, …, so the fourth item reports
            // 40.
            host.setProgress(core::ProgressBar::Main, core::percentDone(i + 1, items), QString());
            host.flushEvents();
            percents << w.progBar->value();
            // The click comes after the flush and before the aborted() check, so the job stops on
            // the same item and done equals cancelAt.
            if (done == cancelAt)
                w.cmdProgressCancel->click();
            if (host.aborted()) {
                // A cancelled run still marks itself unfinished and unloads before returning, as
                // Show() waits for the unload.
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
    // ProgressLookup only stores the job; nothing runs until Show().
    w.ProgressLookup(1, false);
    EXPECT_TRUE(w.Job.JobPending);
    // Show() shows the window, runs the registered job and returns only after the job has unloaded
    // it.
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
    // Four items ran before the cancel, at 10 percent each.
    EXPECT_EQ(fake.percents, QList<int>({10, 20, 30, 40}));

    // The next job starts clean and, once finished, ignores Cancel.
    fake = FakeJob();
    w.ProgressLookup(1, false);
    w.Show();
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(w.JobFinished());
    EXPECT_EQ(fake.done, 10);
    EXPECT_EQ(w.cmdProgressCancel->text(), QStringLiteral("Cancel"));
    // Called after the job finished, Cancel leaves AbortFlag false.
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
        // The timer can only fire while the loop below pumps events, so the click reaches Cancel
        // the way a user's click would.
        QTimer::singleShot(20, w.cmdProgressCancel, [&w] { w.cmdProgressCancel->click(); });
        QElapsedTimer clock;
        clock.start();
        // The 5000 ms limit ends the loop if the click never arrives, so the test fails instead of
        // hanging.
        while (!host.aborted() && clock.elapsed() < 5000) {
            ++done;
            host.pumpEvents();
        }
        // Hiding the window does not end the job; the steps after it still run, which afterHide
        // records.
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
        // aborted() is tested before each item, so the two clicks at i == 1 stop the loop after
        // two items.
        for (int i = 0; i < 5 && !host.aborted(); ++i) {
            ++seen;
            if (i == 1) {
                w.cmdProgressCancel->click();
                // The second click changes nothing more: the button keeps its "Cancelling" text.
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
        // The accept is queued at 0 ms, so exec() returns on its first pass through the event
        // loop.
        QTimer::singleShot(0, &box, [&box] { box.accept(); });
        box.exec();
        // Hiding, showing and activating the window again must not start the job a second time;
        // runs stays 1.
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

// Counts the paints of the widgets it watches and keeps what each showed when last painted.
class PaintWatch : public QObject
{
public:
    // The filter sees each watched widget's events first; returning false in eventFilter still
    // lets the widget paint.
    void watch(QWidget *w) { w->installEventFilter(this); }
    QHash<const QObject *, int> paints;
    QHash<const QObject *, int> paintedValue;
    QHash<const QObject *, QString> paintedText;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints[o];
            // The value is taken at paint time, which can differ from the last value set since
            // then.
            if (auto *bar = qobject_cast<QProgressBar *>(o))
                paintedValue[o] = bar->value();
            if (auto *label = qobject_cast<QLabel *>(o))
                paintedText[o] = label->text();
        }
        return false;
    }
};

// A job reporting 100,000 files, its bar restarting every ten as the folder statistics' bar
// restarts for every folder: the window paints what it can follow, and what the job reported
// last is on screen when the phase ends.
TEST_F(ProgressTexts, AHundredThousandReportsPaintABoundedNumberOfTimes)
{
    frmProgress w;
    PaintWatch watch;
    // addBar[0] is the bar that AddBar1 reports land in, as the final 37 below shows.
    QProgressBar *bar = w.addBar[0];
    watch.watch(bar);
    watch.watch(w.lblProgress);
    constexpr int reports = 100000;
    qint64 elapsed = 0;
    int paintsBefore = 0;
    int paintsAtEnd = 0;
    batch::registerJob(batch::ModeAdd, [&](batch::JobHost &host) {
        host.flushEvents();
        // Paints before the loop are taken away so the count covers only the loop and the final
        // flush.
        paintsBefore = watch.paints.value(bar);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < reports; ++i) {
            host.setStatus(core::countLine(QStringLiteral("File"), i + 1, QStringLiteral("of"), reports));
            // i % 10 + 1 over 10 cycles through 10…100 and back, so the bar's value changes on
            // every report.
            host.setProgress(core::ProgressBar::AddBar1, core::percentDone(i % 10 + 1, 10), QString());
            host.pumpEvents();
        }
        // Every value the loop reports is a multiple of 10, so a painted 37 can only come from
        // this last report.
        host.setProgress(core::ProgressBar::AddBar1, 37, QString());
        host.flushEvents(); // the end of the phase
        elapsed = clock.elapsed();
        paintsAtEnd = watch.paints.value(bar);
        host.job().JobFinished = true;
        host.unload();
    });
    w.ProgressAdd({QStringLiteral("/a.mp3")}, 1);
    w.Show();

    const int paints = paintsAtEnd - paintsBefore;
    EXPECT_GE(paints, 1);
    // At most one paint per paint interval the loop took, and one for the phase's end.
    EXPECT_LE(paints, elapsed / core::JobContext::paintInterval + 2) << elapsed << " ms";
    EXPECT_LE(watch.paints.value(w.lblProgress), elapsed / core::JobContext::paintInterval + 4);
    EXPECT_EQ(watch.paintedValue.value(bar), 37);
    EXPECT_EQ(watch.paintedText.value(w.lblProgress),
              core::countLine(QStringLiteral("File"), reports, QStringLiteral("of"), reports));
}

// The next job, of the same kind or another, starts with empty bars and empty lines.
TEST_F(ProgressTexts, EveryJobStartsWithEmptyBars)
{
    frmProgress w;
    batch::registerJob(batch::ModeAdd, [&](batch::JobHost &host) {
        // Every bar from Main through AddBar5 is filled to 100 with a found text, so the next job
        // has something to clear.
        for (int b = int(core::ProgressBar::Main); b <= int(core::ProgressBar::AddBar5); ++b)
            host.setProgress(core::ProgressBar(b), 100, QStringLiteral("12 found"));
        host.setStatus(QStringLiteral("File 3 of 3"));
        host.flushEvents();
        host.job().JobFinished = true;
        host.unload();
    });
    w.ProgressAdd({QStringLiteral("/a.mp3")}, 1);
    w.Show();
    // This confirms the fill reached the window before the reset is checked.
    ASSERT_EQ(w.addBar[4]->value(), 100);

    for (int mode : {batch::ModeAdd, batch::ModeLookup}) {
        SCOPED_TRACE(mode);
        QList<int> atStart;
        QString status = QStringLiteral("unset"), found = QStringLiteral("unset");
        PaintWatch watch;
        for (QProgressBar *b : w.addBar)
            watch.watch(b);
        batch::registerJob(mode, [&](batch::JobHost &host) {
            host.flushEvents();
            atStart << w.progBar->value();
            for (QProgressBar *b : w.addBar)
                atStart << b->value();
            status = w.lblProgress->text();
            found = w.lblFound->text();
            host.job().JobFinished = true;
            host.unload();
        });
        // The mode and JobPending are set directly on Job, so the reset checked below comes from
        // Show() and not from a Progress setter.
        w.Job.ProgressMode = mode;
        w.Job.JobPending = true;
        w.Show();
        // Six zeros stand for the main bar followed by the five add bars.
        EXPECT_EQ(atStart, QList<int>(6, 0));
        EXPECT_EQ(status, QString());
        EXPECT_EQ(found, QString());
        // No paint ever showed the bars of the job before.
        for (QProgressBar *b : w.addBar)
            EXPECT_EQ(watch.paintedValue.value(b, 0), 0);
    }
}

// The status line's path is shortened in its middle to fit the label, and shown as written.
TEST_F(ProgressTexts, ALongPathIsElidedInTheMiddleNotClipped)
{
    frmProgress w;
    // A 300-letter folder makes the path far wider than the label, so it must be shortened.
    const QString folder = QStringLiteral("/music/") + QString(300, u'x') + u'/';
    // Markup and a line end inside the name check that the label shows plain text and keeps its
    // two lines.
    const QString path = folder + QStringLiteral("<b>Bold</b>\nTitle.mp3");
    QString shown;
    batch::registerJob(batch::ModeAdd, [&](batch::JobHost &host) {
        host.setStatus(core::countLine(QStringLiteral("File"), 1, QStringLiteral("of"), 1, &path));
        host.flushEvents();
        shown = w.lblProgress->text();
        host.job().JobFinished = true;
        host.unload();
    });
    w.ProgressAdd({path}, 1);
    w.Show();

    EXPECT_EQ(w.lblProgress->textFormat(), Qt::PlainText);
    const QStringList lines = shown.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << shown.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("File 1 of 1"));
    const QFontMetrics metrics(w.lblProgress->font());
    EXPECT_LE(metrics.horizontalAdvance(lines[1]), w.lblProgress->contentsRect().width());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("/music/xx")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Title.mp3")));
    // U+2026 is the ellipsis placed where the middle of the path was cut.
    EXPECT_TRUE(lines[1].contains(QChar(0x2026)));
    // The line end inside the name shows as a mark, so the count and the file stay two lines.
    EXPECT_TRUE(lines[1].contains(QChar::ReplacementCharacter));
    // The label must be tall enough to show both the count line and the path.
    EXPECT_GE(w.lblProgress->height(), 2 * metrics.lineSpacing());
}

TEST_F(ProgressTexts, SetProgressCapsAtAHundredAndNoBarOnlyWritesTheText)
{
    frmProgress w;
    // 150 is above the cap, so the bar shows 100.
    w.setProgress(core::ProgressBar::Main, 150, QStringLiteral("a"));
    w.flushEvents();
    EXPECT_EQ(w.progBar->value(), 100);
    EXPECT_EQ(w.lblFound->text(), QStringLiteral("a"));
    w.setProgress(core::ProgressBar::AddBar3, core::percentDone(23, 40), QString());
    w.flushEvents();
    EXPECT_EQ(w.addBar[2]->value(), 57);
    // An empty text replaces the earlier "a", so the found line is cleared rather than kept.
    EXPECT_EQ(w.lblFound->text(), QString());
    // Halves go to the even neighbour.
    EXPECT_EQ(core::percentDone(1, 40), 2);   // 2.5
    EXPECT_EQ(core::percentDone(7, 200), 4);  // 3.5
    // NoBar leaves both bars at their values and only writes the found text.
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
        // Close and Escape while a job runs act as Cancel, and the window stays visible until the
        // job unloads it.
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
        // In the retag mode Cancel is greyed out, so the close is refused and aborted() stays
        // false.
        w.close();
        refused = w.isVisible() && !host.aborted();
        host.job().JobFinished = true;
        host.unload(); // refused too: Cancel is still greyed out
        // The throw comes after the refused unload; Show() still re-enables Cancel, hides the
        // window and ends the job as cancelled.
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
    // Cancel's top is in layout units mapped through windowlook::y; only the add mode, with its
    // frame of bars, is taller than 300 pixels.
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
            cancelTop = w.cmdProgressCancel->y();
            height = w.height();
            // This job sets no JobFinished; calling unload() is enough to end Show().
            host.unload();
        });
        w.Job.ProgressMode = c.mode;
        w.Job.JobPending = true;
        w.Show();
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(cancelTop, windowlook::y(c.cancelTop));
        EXPECT_EQ(height > 300, c.mode == batch::ModeAdd);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Progress"));
    }
}

TEST_F(ProgressTexts, AModeWithoutABodyEndsAtOnce)
{
    frmProgress w;
    // Registering an empty job makes Show() end at once and clear JobPending.
    batch::registerJob(batch::ModeLoadInternalDB, {});
    w.ProgressLoadInternalDB();
    w.Show();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Job.JobPending);
}

TEST_F(ProgressTexts, SettersOnlyStoreAndGetResultCopies)
{
    // A ProgressJob without a window: its setters only store the mode and the arguments.
    batch::ProgressJob job;
    job.ProgressAdd({QStringLiteral("/a.mp3"), QStringLiteral("/b.mp3")}, 1);
    EXPECT_EQ(job.ProgressMode, batch::ModeAdd);
    EXPECT_TRUE(job.JobPending);
    qint32 count = -1;
    QStringList paths;
    // GetResult copies the count and the paths out into the caller's variables.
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
