/*
 * Runs batch::RunSearchJob over a temporary folder holding .mp3 files, other files and a folder
 * named album.mp3. It goes through TestHost, a JobHost without a window that records unloads, the
 * status text and the count lines, and can abort after a chosen number of event pumps. Each listed
 * case checks the found paths and their order, JobCount, JobFinished and that the job unloads
 * once. Further tests check the count line after each accepted file, that a cancel keeps what was
 * found so far, and that frmProgress runs the same search and hands its result out through
 * GetResult.
 */
#include "batch/progressjob.h"
#include "batch/ui/frmprogress.h"

#include "core/langtable.h"
#include "support/tempdir.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;
using testsupport::writeFile;

// A host without a window: counts what the job does and cancels after a number of pumps.
class TestHost : public batch::JobHost
{
public:
    batch::ProgressJob Job;
    int unloads = 0;
    // The default -1 never equals the pump count, so by default the host never aborts.
    int cancelAfterPumps = -1;
    int pumps = 0;
    QString status;
    QStringList countLines;

    batch::ProgressJob &job() override { return Job; }
    void unload() override { ++unloads; }
    void setFoundVisible(bool) override {}
    void setMainBarVisible(bool) override {}
    void setCancelEnabled(bool) override {}
    void setStatus(const QString &text) override { status = text; }

protected:
    // Only the text is kept, and each call appends to the list, so it holds every count line in
    // order.
    void showProgress(core::ProgressBar, int, const QString &text) override { countLines << text; }
    void processEvents() override
    {
        // Pumps are counted from 1, so cancelAfterPumps 1 aborts on the very first pump.
        if (++pumps == cancelAfterPumps)
            abort();
    }
};

class SearchJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The table is copied so TearDown can undo the prepends below.
        m_saved = LangTable;
        // In front: the first entry wins, and an earlier test may have loaded speech.dat.
        LangTable.prepend({13, 1, 1, QStringLiteral("Searching")});
        LangTable.prepend({13, 1, 2, QStringLiteral("0 found")});
        LangTable.prepend({13, 1, 3, QStringLiteral("found")});
        AbortFlag = false;
        // Two names have capital extensions, cover.jpg does not match, and writing
        // album.mp3/inner.mp3 makes album.mp3 a folder, so both the extension check and the folder
        // check are tested.
        for (const char *f : {"lib/A/01.mp3", "lib/A/02.MP3", "lib/A/cover.jpg", "lib/B/x.mp3",
                              "lib/top.mp3", "album.mp3/inner.mp3", "single.mp3", "Loud.MP3"})
            ASSERT_TRUE(writeFile(m_dir.file(QLatin1String(f)), QByteArray("x")));
    }
    void TearDown() override { LangTable = m_saved; }

    QStringList run(const QStringList &paths, bool subDirs, TestHost &host)
    {
        // ProgressSearch stores the paths and the subfolder flag; RunSearchJob reads them from
        // host.Job and writes JobPaths and JobCount back.
        host.Job.ProgressSearch(paths, subDirs);
        batch::RunSearchJob(host);
        return host.Job.JobPaths;
    }
    QString p(const char *name) const { return m_dir.file(QLatin1String(name)); }

    TempDir m_dir;
    QList<LangEntry> m_saved;
};

TEST_F(SearchJob, TheListedCases)
{
    struct Case {
        const char *name;
        QStringList paths;
        bool subDirs;
        QStringList expected;
    };
    const Case cases[] = {
        {"capital extension accepted, trailing blank dropped",
         {p("Loud.MP3"), p("single.mp3 ")}, false, {p("Loud.MP3")}},
        {"a folder named .mp3 is searched, not taken",
         {p("album.mp3")}, false, {p("album.mp3/inner.mp3")}},
        {"a missing .mp3 path is handed back", {p("nope/gone.mp3")}, false, {p("nope/gone.mp3")}},
        {"nothing matches", {p("lib/A/cover.jpg"), p("nothing")}, true, {}},
        {"results keep the order of the paths, folders in search order",
         {p("single.mp3"), p("lib"), p("Loud.MP3")}, true,
         {p("single.mp3"), p("lib/A/01.mp3"), p("lib/A/02.MP3"), p("lib/B/x.mp3"), p("lib/top.mp3"),
          p("Loud.MP3")}},
        {"without subfolders only the folder's own files",
         {p("lib")}, false, {p("lib/top.mp3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        const QStringList found = run(c.paths, c.subDirs, host);
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(host.Job.JobCount, c.expected.size());
        EXPECT_TRUE(host.Job.JobFinished);
        EXPECT_EQ(host.unloads, 1);
        EXPECT_EQ(host.status, QStringLiteral("Searching"));
        ASSERT_FALSE(host.countLines.isEmpty());
        EXPECT_EQ(host.countLines.first(), QStringLiteral("0 found"));
    }
}

TEST_F(SearchJob, AcceptedFilesAreCountedOnTheCountLine)
{
    TestHost host;
    run({p("single.mp3"), p("Loud.MP3")}, false, host);
    EXPECT_EQ(host.countLines, QStringList({"0 found", "1 found", "2 found"}));
}

TEST_F(SearchJob, ACancelKeepsWhatWasFound)
{
    TestHost host;
    host.cancelAfterPumps = 1;
    // The abort at the first pump leaves single.mp3 as the only file found; Loud.MP3 and lib are
    // never added.
    const QStringList found = run({p("single.mp3"), p("Loud.MP3"), p("lib")}, true, host);
    EXPECT_EQ(found, QStringList({p("single.mp3")}));
    EXPECT_EQ(host.Job.JobCount, 1);
    EXPECT_FALSE(host.Job.JobFinished);
    EXPECT_EQ(host.unloads, 1);
    EXPECT_TRUE(AbortFlag);
}

TEST_F(SearchJob, RunsInTheProgressWindowAndHandsTheFilesOn)
{
    frmProgress w;
    w.ProgressSearch({p("lib/A"), p("single.mp3")}, true);
    w.Show();
    qint32 count = 0;
    QStringList paths;
    w.GetResult(count, paths);
    // The result is 3: 01.mp3 and 02.MP3 from lib/A, with cover.jpg skipped, plus single.mp3.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(paths, QStringList({p("lib/A/01.mp3"), p("lib/A/02.MP3"), p("single.mp3")}));
    EXPECT_TRUE(w.JobFinished());
    EXPECT_FALSE(AbortFlag);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.lblProgress->text(), QStringLiteral("Searching"));
}

} // namespace
