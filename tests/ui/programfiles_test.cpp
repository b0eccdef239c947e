// The main window over the program's own file list: the index rebuild redraws its tree
// through the window, and every node lists what the list holds.
#include "tests/ui/mainfixture.h"

#include "batch/fileindexes.h"
#include "batch/tagjob.h"
#include "batch/ui/treewidgetcontrol.h"
#include "core/files/filelist.h"
#include "core/settings.h"
#include "ui/programfiles.h"

#include <QSet>
#include <QTreeWidget>

namespace {

// The program's list is process-wide: every test leaves it empty, whatever it asserted.
struct EmptyListAfter {
    ~EmptyListAfter()
    {
        ResetFileList();
        UpdateFileIndexes();
    }
};

} // namespace

TEST_F(MainWindowTest, ProgramListTreeRebuildAndClicks)
{
    EmptyListAfter cleanup;
    ResetFileList();
    for (const char *path : {"/music/b/2.mp3", "/music/a/1.mp3", "/music/b/1.mp3", "/other/x.mp3"})
        AppendFileObject(QString::fromLatin1(path)).bReSort = true; // new: not in the indexes yet
    MarkFileDeleted(2);

    m_window = std::make_unique<frmMain>();
    m_window->setFiles(&programFiles());
    m_window->LoadMe();
    UpdateFileIndexes();
    TreeWidgetControl &tree = m_window->treeControl();

    // The four roots come first, then the folders.
    ASSERT_GT(tree.count(), 4);
    EXPECT_EQ(tree.keyAt(1), "a");
    EXPECT_EQ(tree.keyAt(4), "d");

    m_window->DisplayWholeList();
    QList<int> all = shownIds();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (QList<int>{0, 1, 3}));

    // Every folder node lists the live files it names, never the deleted one; together they
    // list each live file once.
    QList<int> seen;
    for (int pos = 5; pos <= tree.count(); ++pos) {
        const QString key = tree.keyAt(pos);
        if (tree.tag(key).isEmpty())
            continue;
        m_window->treeNavi_NodeClick(tree.item(key));
        for (int id : shownIds()) {
            EXPECT_NE(id, 2) << key.toStdString();
            seen.append(id);
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QList<int>{0, 1, 3}));

    // Closing asks while a live file is listed.
    m_boxes.setNextAnswer(dialogs::No);
    EXPECT_FALSE(m_window->close());
    EXPECT_EQ(m_boxes.shown().size(), 1);

    m_window.reset(); // the list is emptied afterwards, with no window registered any more
}

// The grid's new-name column shows the name the tag job gives each file: characters no file
// name may hold are gone, and a name with nothing usable left falls back to the current one.
TEST(ProgramFilesNames, TheNewNameColumnIsTheTagJobsName)
{
    EmptyListAfter cleanup;
    SetDefaultOptions();
    ResetFileList();
    FileNaming = {2, {-1, -1, -1, -1}, QStringLiteral("%1 - %3"), false};
    const struct {
        const char *artist, *title, *shown;
    } cases[] = {
        {"The Who", "Who Are You?", "The Who - Who Are You"},
        {"AC/DC: Live", "\"Thunder\" <1>|*", "ACDC Live - Thunder 1"},
        {"Sigur Rós", "Ágætis byrjun", "Sigur Rós - Ágætis byrjun"},
        {"", "", " - "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        clsMP3File &f = AppendFileObject(QStringLiteral("/music/old %1.MP3").arg(FileCount));
        f.SetParsedTagItem(TagItem::Artist, QString::fromUtf8(c.artist));
        f.SetParsedTagItem(TagItem::Title, QString::fromUtf8(c.title));
        f.FormatTag(true);
        const QString shown = programFiles().newFileName(f.ID);
        EXPECT_EQ(shown.toStdString(), c.shown);
        const batch::TagTarget target =
            batch::MakeTagTarget(f.GetNFolderName(), f.GetNFileName(), f.srcFile);
        EXPECT_EQ((shown + QStringLiteral(".mp3")).toStdString(), target.name.toStdString());
    }
    // Only characters a name may not hold: the file keeps its name, and the column says so.
    FileNaming.Pattern = QStringLiteral("%3");
    clsMP3File &f = AppendFileObject(QStringLiteral("/music/kept.MP3"));
    f.SetParsedTagItem(TagItem::Title, QStringLiteral("???"));
    f.FormatTag(true);
    EXPECT_EQ(programFiles().newFileName(f.ID), "kept");
    EXPECT_EQ(batch::MakeTagTarget(f.GetNFolderName(), f.GetNFileName(), f.srcFile).name, "kept.mp3");
    SetDefaultOptions();
}
