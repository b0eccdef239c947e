// The options dialog from the main window: Extras > Options and the toolbar open it, and the
// tag command opens it on the folder page when the base folder cannot be used.
#include "tests/ui/mainfixture.h"

#include "tests/ui/optionswatcher.h"

#include <QAction>

TEST_F(MainWindowTest, TheOptionsCommandIsAvailableAndOpensTheDialog)
{
    frmMain &window = open();
    ASSERT_NE(window.toolbarButton(QStringLiteral("d1")), nullptr);
    EXPECT_TRUE(window.toolbarButton(QStringLiteral("d1"))->isEnabled());
    OptionsDialogWatcher watcher;
    watcher.arm();
    window.tBar_ButtonClick(QStringLiteral("d1"));
    EXPECT_TRUE(watcher.seen);
    EXPECT_EQ(watcher.page, QStringLiteral("tag"));
    // The page last shown is what the window keeps for the next opening.
    EXPECT_EQ(window.optionsState().StartPage, QStringLiteral("tag"));
}

TEST_F(MainWindowTest, TaggingWithoutAUsableBaseFolderOpensTheFolderPage)
{
    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = QStringLiteral("Music");
    m_files.add(QStringLiteral("/m/a.mp3"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"));
    frmMain &window = open();
    OptionsDialogWatcher watcher;
    watcher.arm();
    window.TagFiles(true);
    EXPECT_EQ(m_boxes.texts(), QStringList({GetLangText(9, 8, 26)}));
    EXPECT_TRUE(watcher.seen);
    EXPECT_EQ(watcher.page, QStringLiteral("fol"));
    EXPECT_FALSE(m_files.files[0].deleted);
}
