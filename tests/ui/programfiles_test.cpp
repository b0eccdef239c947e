// The main window over the program's own file list: the index rebuild redraws its tree
// through the window, and every node lists what the list holds.
#include "tests/ui/mainfixture.h"

#include "batch/fileindexes.h"
#include "batch/ui/treewidgetcontrol.h"
#include "core/filelist.h"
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
