// The tag job inside the progress window, on the program's file list: the closing message when
// every file went through, the failed-files window when one did not.
#include "batch/filelisttagfiles.h"
#include "batch/ui/frmfailed.h"
#include "batch/ui/frmprogress.h"
#include "batch/ui/tagjobwindows.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "support/id3fixtures.h"
#include "support/scripteddialogs.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

// Each test starts from the same two listed files, "One" and "Two" by "Band", both read offline,
// with message boxes caught by the scripted dialogs and the tag job wired to counting callbacks.
class TagJobWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected message texts are taken from this language table, so nothing below can be
        // checked without it.
        ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
        SetDefaultOptions();
        FolderNaming.BaseFolder = tmp.path() + QStringLiteral("music");
        ResetFileList();
        for (const char *title : {"One", "Two"}) {
            const QString path = tmp.path() + QStringLiteral("in/%1.mp3").arg(title);
            ASSERT_TRUE(testsupport::writeFile(
                path, id3fixtures::fakeAudio(2000) + id3fixtures::id3v1(title, "Band", 1)));
            // Appending and processing in turn leaves "One" at index 0 and "Two" at index 1, which
            // the later checks on FileList rely on.
            AppendFileObject(path).ProcessOffline();
        }
        batch::installTagJob(files, windows);
    }
    void TearDown() override { ResetFileList(); }

    testsupport::TempDir tmp;
    testsupport::ScriptedDialogs boxes;
    // The scope is declared after boxes, so it is built after it and destroyed before it;
    // boxes.texts() gathers every message the job shows.
    dialogs::ScopedDialogs scope{boxes};
    int indexUpdates = 0;
    int displays = 0;
    // The callback counts how often the job asks for the file index to be updated.
    batch::FileListTagFiles files{[this] { ++indexUpdates; }};
    TagJobWindows windows{nullptr, [this] { ++displays; }};
};

TEST_F(TagJobWindow, EveryFileThroughEndsWithTheMessageAndAnEmptyList)
{
    frmProgress w;
    w.ProgressTag(true);
    // The checks follow Show directly because Show returns only once the job is over.
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    // When every file went through there is exactly one message, and no other box.
    EXPECT_EQ(boxes.texts(), QStringList{GetLangText(13, 1, 19)});
    EXPECT_EQ(FileCount, 0);
    // The list is emptied and file numbering starts again from zero.
    EXPECT_EQ(NextFileID, 0);
    EXPECT_EQ(indexUpdates, 1);
    EXPECT_EQ(displays, 1);
    EXPECT_FALSE(frmFailed::isLoaded());
}

// Files that press Cancel in the progress window once the first of them went through.
class CancelAfterFirst : public batch::FileListTagFiles
{
public:
    // The base class marks the file first, so the cancel comes after one file counts as done and
    // before the second starts.
    void markDeleted(int index) override
    {
        FileListTagFiles::markDeleted(index);
        if (window)
            window->cmdProgressCancel_Click();
    }
    frmProgress *window = nullptr;
};

TEST_F(TagJobWindow, ACancelBeforeTheLastFileIsNotToldAsEveryFileDone)
{
    CancelAfterFirst cancelling;
    batch::installTagJob(cancelling, windows);
    frmProgress w;
    cancelling.window = &w;
    w.ProgressTag(true);
    w.Show();
    // The fixture's files are installed again once the job has run, so the job's later use goes to
    // the fixture's object rather than this local one.
    batch::installTagJob(files, windows);
    EXPECT_FALSE(w.JobFinished());
    // The message tells of 1 file out of 2, built from three language texts, instead of the
    // closing message.
    EXPECT_EQ(boxes.texts(), QStringList{GetLangText(13, 1, 23) + " 1 " + GetLangText(13, 1, 6)
                                         + " 2 " + GetLangText(13, 1, 24)});
    EXPECT_EQ(DeletedCount, 1);
    EXPECT_FALSE(FileList[1]->bDeleted);
}

TEST_F(TagJobWindow, AFailureShowsTheFailedFilesWindowAndKeepsTheFileListed)
{
    // The second file's folder cannot be made: a file stands where it would go.
    const QString blocked = FolderNaming.BaseFolder + QStringLiteral("/blocked");
    // An ordinary file at "blocked" means no folder can be made below it.
    ASSERT_TRUE(testsupport::writeFile(blocked, "x"));
    FolderNaming.Mode = 1;
    FolderNaming.BaseFolder = blocked + QStringLiteral("/inside");
    std::vector<std::pair<QString, QString>> rows;
    bool shown = false;
    // The failed-files window runs a modal loop inside Show, so only a timer firing in that loop
    // can read and close it.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Acts once the failed-files window runs its modal loop.
        if (!frmFailed::isLoaded() || !frmFailed::instance().isVisible())
            return;
        poll.stop();
        frmFailed &f = frmFailed::instance();
        shown = true;
        // The first two cells of each row are the file name and its reason.
        for (int r = 0; r < f.lstFailed->RowCount(); ++r)
            rows.emplace_back(f.lstFailed->GetRow(r).Cells[0].Caption,
                              f.lstFailed->GetRow(r).Cells[1].Caption);
        // OK closes the window, ending its modal loop so Show can return.
        f.cmdOK_Click();
    });
    poll.start();
    frmProgress w;
    w.ProgressTag(true);
    w.Show();
    EXPECT_TRUE(w.JobFinished());
    EXPECT_TRUE(shown);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, QStringLiteral("One.mp3"));
    // Only the start of the reason is a fixed language text, so only the start is compared.
    EXPECT_TRUE(rows[0].second.startsWith(GetLangText(13, 1, 15)));
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Both files stay listed and unmarked, and the first keeps its source path because it was not
    // moved.
    EXPECT_EQ(FileCount, 2);
    EXPECT_EQ(DeletedCount, 0);
    EXPECT_FALSE(FileList[0]->bDeleted);
    EXPECT_EQ(FileList[0]->srcFile, tmp.path() + QStringLiteral("in/One.mp3"));
    EXPECT_FALSE(frmFailed::isLoaded());
}

} // namespace
