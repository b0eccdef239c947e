// The add and re-tag jobs run by the progress window itself, as the program runs them.
#include "jobkit.h"

#include "batch/lookupjobs.h"
#include "batch/ui/frmprogress.h"
#include "core/settings.h"
#include "lookup/internaldb.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempdir.h"

#include <QPushButton>

using namespace jobkit;

namespace {

class ListJobsInWindow : public JobTest
{
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            m_savedJobs[size_t(mode)] = batch::jobFunction(mode);
        batch::installListJobs(files, db, window, results, resultCount);
    }
    void TearDown() override
    {
        for (int mode = 0; mode < batch::ModeCount; ++mode)
            batch::registerJob(mode, m_savedJobs[size_t(mode)]);
        JobTest::TearDown();
    }

    QVector<TagRecord> results;
    qint32 resultCount = 0;
    std::array<batch::JobFunction, batch::ModeCount> m_savedJobs;
};

TEST_F(ListJobsInWindow, AddThenRetagThroughTheWindow)
{
    const QStringList paths = {add("A/B/1.mp3", {"A", "B", "One", "1"}),
                               add("A/B/2.mp3", {"A", "B", "Two", "2"})};
    frmProgress w;
    w.ProgressAdd(paths, 2);
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(FileCount, 2);
    EXPECT_EQ(window.rows.size(), 2);
    expectListSound();

    // The re-tag job greys Cancel out; the window still goes when the job ends.
    window.rows[1].selected = true;
    w.ProgressAutoRetag(-1);
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    EXPECT_FALSE(w.isLoaded());
    EXPECT_TRUE(w.cmdProgressCancel->isEnabled());
    EXPECT_EQ(window.refreshed, QList<qint32>{1});

    w.ProgressLookup(2, false);
    online.answers["A"] = {answer("A", "B", "Two", "2")};
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    ASSERT_EQ(resultCount, 1);
    EXPECT_EQ(results[0].Comment, "1");
}

} // namespace

namespace {

// Notes whether the progress window was on screen when a box came up.
class WindowAtMessage : public testsupport::ScriptedDialogs
{
public:
    explicit WindowAtMessage(QWidget &window) : m_window(window) {}
    bool windowVisible = false;

    dialogs::Answer message(const QString &text, dialogs::Icon icon, dialogs::Buttons buttons,
                            const QString &title, QObject *owner) override
    {
        windowVisible = windowVisible || m_window.isVisible();
        return ScriptedDialogs::message(text, icon, buttons, title, owner);
    }

private:
    QWidget &m_window;
};

} // namespace

TEST(LoadJobInWindow, TheMissingIndexMessageIsNotBehindTheWindow)
{
    ASSERT_FALSE(IsInternalDBLoaded());
    SetDefaultOptions();
    UseInternalDB = true;
    testsupport::TempDir empty;
    theInternalDB().setFolder(empty.path());
    const batch::JobFunction saved = batch::jobFunction(batch::ModeLoadInternalDB);
    batch::registerJob(batch::ModeLoadInternalDB, [](batch::JobHost &host) {
        batch::RunLoadInternalDBJob(host, batch::programDatabase());
    });

    frmProgress w;
    WindowAtMessage boxes(w);
    dialogs::ScopedDialogs scope(boxes);
    w.ProgressLoadInternalDB();
    w.Show();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.windowVisible);
    EXPECT_FALSE(UseInternalDB);
    EXPECT_FALSE(w.isVisible());

    batch::registerJob(batch::ModeLoadInternalDB, saved);
    theInternalDB().setFolder(QString());
    SetDefaultOptions();
}
