#include "tests/ui/mainfixture.h"

#include "batch/ui/treewidgetcontrol.h"
#include "grid/apidraw.h"

#include <QTreeWidget>

namespace {

// The fixture list: three folders, one deleted file, doubtful values and a various-artists file.
//   0 /m/B/2.mp3  Zed   Beta   02
//   1 /m/B/1.mp3  Amy   Beta   01   artist doubtful (bit 2)
//   2 /m/A/9.mp3  Amy   Alpha  09   track doubtful (bit 16), deleted
//   3 /m/A/3.mp3  Bob   Alpha  03   track doubtful (bit 4)
//   4 /m/V/1.mp3  Cy    Comp   01   various artists, title doubtful (bits 1 and 16)
void fill(FakeFiles &files)
{
    files.add("/m/B/2.mp3", "Zed", "Beta", "02");
    files.add("/m/B/1.mp3", "Amy", "Beta", "01").why[0] = 2;
    FakeFile &gone = files.add("/m/A/9.mp3", "Amy", "Alpha", "09");
    gone.why[3] = 16;
    gone.deleted = true;
    files.add("/m/A/3.mp3", "Bob", "Alpha", "03").why[3] = 4;
    FakeFile &va = files.add("/m/V/1.mp3", "Cy", "Comp", "01");
    va.va = true;
    va.why[2] = 1 | 16;
    va.dataSource = 5;
    files.index = {1, 2, 3, 0, 4}; // artist, album, track
}

} // namespace

TEST_F(MainWindowTest, RootNodesListTheirFilesAndNeverADeletedOne)
{
    fill(m_files);
    frmMain &w = open();
    TreeWidgetControl &tree = w.treeControl();
    auto click = [&](const char *key) {
        w.treeNavi_NodeClick(tree.item(key));
        return shownIds();
    };
    EXPECT_EQ(click("a"), (QList<int>{1, 3, 0, 4})); // TagIndex order, no further sort
    EXPECT_EQ(click("b"), (QList<int>{1, 4}));       // sorted by artist, album, track
    EXPECT_EQ(click("c"), (QList<int>{3}));
    EXPECT_EQ(click("d"), (QList<int>{4}));

    // An empty list shows nothing under any root.
    m_files.files.clear();
    m_files.index.clear();
    for (const char *key : {"a", "b", "c", "d"})
        EXPECT_TRUE(click(key).isEmpty()) << key;
}

TEST_F(MainWindowTest, FolderNodesListTheirFilesByAlbumAndTrack)
{
    fill(m_files);
    m_files.files[0].tags[4][1] = "Beta"; // formatted album and track are the sort keys
    frmMain &w = open();
    TreeWidgetControl &tree = w.treeControl();
    // The nodes as the tree builder makes them: "/" leads to folders, leaves carry indexes.
    ASSERT_TRUE(tree.add("", "/", "/", "folder"));
    ASSERT_TRUE(tree.add("/", "/m/", "m", "folder"));
    ASSERT_TRUE(tree.add("/m/", "/m/A/", "A", "folder"));
    ASSERT_TRUE(tree.add("/m/", "/m/B/", "B", "folder"));
    tree.setTag("/m/A/", "2;3;");
    tree.setTag("/m/B/", "0;1;");

    w.treeNavi_NodeClick(tree.item("/m/B/"));
    EXPECT_EQ(shownIds(), (QList<int>{1, 0})); // track 01 before 02
    EXPECT_EQ(tree.tag("/m/B/"), "0;1");      // the final ";" is gone for good
    w.treeNavi_NodeClick(tree.item("/m/B/"));
    EXPECT_EQ(shownIds(), (QList<int>{1, 0}));

    // The deleted file 2 is not listed although the node names it.
    w.treeNavi_NodeClick(tree.item("/m/A/"));
    EXPECT_EQ(shownIds(), (QList<int>{3}));

    // The file system's root is a folder node, not a fixed root: it leads to its first child,
    // which becomes the selected node.
    w.treeNavi_NodeClick(tree.item("/"));
    EXPECT_EQ(tree.selectedKey(), "/m/A/");
    EXPECT_EQ(shownIds(), (QList<int>{3}));

    // DisplayCurrentList shows the selected node again; with none selected the whole list.
    w.DisplayCurrentList();
    EXPECT_EQ(shownIds(), (QList<int>{3}));
    w.treeNavi()->clearSelection();
    w.treeNavi()->setCurrentItem(nullptr);
    w.DisplayCurrentList();
    EXPECT_EQ(shownIds(), (QList<int>{1, 3, 0, 4}));
    EXPECT_EQ(tree.selectedKey(), "a");
}

TEST_F(MainWindowTest, RowsFollowANonIdentityColumnOrder)
{
    fill(m_files);
    // Artist shown at position 10, genre at 4; track at 2, folder at 7.
    ColumnOrder = {0, 1, 7, 3, 10, 5, 6, 2, 8, 9, 4};
    VisibleColumns[8] = false; // genre
    m_files.files[3].tags[4][6] = "Jazz";
    m_files.files[3].tags[4][0] = "Bob (formatted)";
    frmMain &w = open();
    // Headers, widths and visibility sit where the order puts the columns.
    EXPECT_EQ(grid().GetColumn(10).Cell.Caption, GetLangText(9, 5, 2));
    EXPECT_EQ(grid().GetColumn(4).Cell.Caption, GetLangText(9, 5, 8));
    EXPECT_FALSE(grid().GetColumn(4).Visible);
    EXPECT_TRUE(grid().GetColumn(10).Visible);
    EXPECT_GE(grid().GetColumn(2).Width, 40);
    EXPECT_TRUE(grid().GetColumn(2).Fixed);

    w.treeNavi_NodeClick(w.treeControl().item("c"));
    ASSERT_EQ(shownIds(), (QList<int>{3}));
    const APIRow row = grid().GetRow(0);
    EXPECT_EQ(row.Cells[1].Caption, "3.mp3");
    EXPECT_EQ(row.Cells[7].Caption, "/m/A/");
    EXPECT_EQ(row.Cells[3].Caption, m_files.files[3].newName);
    EXPECT_EQ(row.Cells[10].Caption, "Bob (formatted)");
    EXPECT_EQ(row.Cells[4].Caption, "Jazz");
    EXPECT_EQ(row.Cells[2].Caption, "03");
    EXPECT_EQ(row.Cells[2].BackColor, 0x80FFFF); // the doubtful track, wherever it stands
    EXPECT_EQ(row.Cells[0].Align, ALIGN_Center);
    EXPECT_EQ(row.Cells[0].TextSpace, 50);

    // Sorting by artist, album, track uses the shown positions of those columns.
    w.treeNavi_NodeClick(w.treeControl().item("a"));
    w.mnuSort_Click();
    EXPECT_EQ(shownIds(), (QList<int>{1, 3, 4, 0}));
}

TEST_F(MainWindowTest, DoubtfulCellsAreTintedAndExplained)
{
    fill(m_files);
    frmMain &w = open();
    w.DisplayWholeList();
    const QList<int> ids = shownIds();
    const APIRow amy = grid().GetRow(int(ids.indexOf(1)));
    EXPECT_EQ(amy.Cells[4].BackColor, 0x80FFFF);
    EXPECT_EQ(amy.Cells[4].ToolTipText, GetLangText(9, 8, 19));
    EXPECT_EQ(amy.Cells[5].BackColor, -1);
    EXPECT_TRUE(amy.Cells[5].ToolTipText.isEmpty());

    // Bits 1 and 16 on a various-artists row: two lines, and the blue shows through.
    const APIRow va = grid().GetRow(int(ids.indexOf(4)));
    EXPECT_EQ(va.Cells[6].ToolTipText, GetLangText(9, 8, 18) + "\r\n" + GetLangText(9, 8, 22));
    EXPECT_EQ(va.Cells[6].BackColor, grid().BlendColors(0xF9EBAA, 0x80FFFF, 0.7f));
    EXPECT_NE(va.Cells[6].BackColor, 0x80FFFF);
    for (int pos = 1; pos <= 10; ++pos) {
        if (pos != 6) {
            EXPECT_EQ(va.Cells[pos].BackColor, 0xF9EBAA) << pos;
        }
    }
    EXPECT_NE(va.Cells[0].BackColor, 0xF9EBAA);
    // The status picture by data source: 5 shows "a6", 0 "a1".
    EXPECT_TRUE(bool(va.Cells[0].Pic));
    EXPECT_FALSE(amy.Cells[0].Pic == va.Cells[0].Pic);

    // A refresh clears the old marks before it adds new ones.
    m_files.files[4].why[2] = 0;
    APIRow again = grid().GetRow(int(ids.indexOf(4)));
    w.UpdateRow(again);
    EXPECT_TRUE(again.Cells[6].ToolTipText.isEmpty());
    EXPECT_EQ(again.Cells[6].BackColor, 0xF9EBAA);

    // A value from a release whose name is only like the file's (32): its own line.
    m_files.files[4].why[2] = 32 | 16;
    w.UpdateRow(again);
    EXPECT_EQ(again.Cells[6].ToolTipText, GetLangText(9, 8, 22) + "\r\n" + GetLangText(9, 8, 31));
    EXPECT_FALSE(GetLangText(9, 8, 31).isEmpty());
    EXPECT_EQ(again.Cells[6].BackColor, grid().BlendColors(0xF9EBAA, 0x80FFFF, 0.7f));

    EXPECT_EQ(frmMain::JoinTooltipLine(""), "");
    EXPECT_EQ(frmMain::JoinTooltipLine("x"), "x\r\n");
}

TEST_F(MainWindowTest, SwitchingTheTagSourceAsksForHandMadeValues)
{
    fill(m_files);
    m_files.files[0].dataSource = 4;
    frmMain &w = open();
    w.DisplayWholeList();
    const QList<int> ids = shownIds();
    selectRows({int(ids.indexOf(0)), int(ids.indexOf(3)), int(ids.indexOf(4))});

    // Two of three were edited or looked up: No changes nothing.
    m_boxes.setNextAnswer(dialogs::No);
    const int updates = m_files.indexUpdates;
    w.UpdateDataSrc(2);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, "2 " + GetLangText(9, 8, 27));
    EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::Question);
    EXPECT_EQ(m_files.files[0].dataSource, 4);
    EXPECT_EQ(m_files.files[3].tagOfflineCalls, 0);
    EXPECT_EQ(m_files.indexUpdates, updates);

    m_boxes.setNextAnswer(dialogs::Yes);
    w.UpdateDataSrc(2);
    EXPECT_EQ(m_files.files[0].dataSource, 2);
    EXPECT_EQ(m_files.files[4].dataSource, 2);
    EXPECT_EQ(m_files.files[1].dataSource, 0); // not selected
    EXPECT_EQ(m_files.files[3].tagOfflineCalls, 1);
    EXPECT_EQ(m_files.indexUpdates, updates + 1);

    // -1 never asks and goes to the retag job, as 0 does after its question.
    w.UpdateDataSrc(-1);
    w.UpdateDataSrc(0);
    EXPECT_EQ(m_boxes.shown().size(), 2);
    EXPECT_EQ(m_files.retags, (QList<int>{-1, 0}));

    // Nothing selected: nothing changes, but the indexes are still rebuilt.
    selectRows({});
    w.UpdateDataSrc(3);
    EXPECT_EQ(m_files.indexUpdates, updates + 4);
    EXPECT_EQ(m_boxes.shown().size(), 2);
}

TEST_F(MainWindowTest, AutoSizeKeepsColumnsWithinTheirOriginalWidth)
{
    fill(m_files);
    m_files.files[0].tags[4][1] = QString(200, u'W');
    frmMain &w = open();
    w.DisplayWholeList();
    w.AutoSizeCols();
    EXPECT_EQ(grid().GetColumn(5).Width, 150); // capped at the original width
    EXPECT_LT(grid().GetColumn(10).Width, 150); // the empty genre column shrinks
    const int fixedWidth = grid().GetColumn(8).OriginalWidth;
    EXPECT_EQ(grid().GetColumn(8).Width, fixedWidth); // a fixed one does not
    EXPECT_EQ(grid().GetColumn(0).Width, 50);  // the status column is left alone
    // Refreshing the columns keeps the widths as they are now.
    const int genreWidth = grid().GetColumn(10).Width;
    w.UpdateCols(true);
    EXPECT_EQ(grid().GetColumn(10).Width, genreWidth);
}

// With no row nothing is measured, and no column may vanish; the narrow number columns hold
// their header and a four-digit year; a width the user set survives every refresh.
TEST_F(MainWindowTest, ColumnWidthsSurviveAnEmptyAutoSizeAndEveryRefresh)
{
    frmMain &w = open();
    ASSERT_EQ(grid().RowCount(), 0);
    QList<int> before;
    for (int c = 0; c < grid().ColumnCount(); ++c)
        before << grid().GetColumn(c).Width;
    w.AutoSizeCols();
    for (int c = 0; c < grid().ColumnCount(); ++c)
        EXPECT_EQ(grid().GetColumn(c).Width, before[c]) << c;

    for (int logical : {7, 8}) {
        const APIColumn column = grid().GetColumn(ColumnOrder[logical]);
        const int needed = std::max(APITextExtent(nullptr, column.Cell.Caption).width(),
                                    APITextExtent(nullptr, QStringLiteral("2019")).width());
        EXPECT_GE(column.Width, needed + 12) << column.Cell.Caption.toStdString();
    }

    // The user drags the artist column wider; the column menu and a refresh keep it.
    const int artist = ColumnOrder[4];
    APIColumn c = grid().GetColumn(artist);
    c.Width = 321;
    grid().SetColumn(artist, c);
    w.UpdateCols(true);
    EXPECT_EQ(grid().GetColumn(artist).Width, 321);
    const bool shown = VisibleColumns[0];
    VisibleColumns[0] = !shown;
    w.UpdateCols(true);
    VisibleColumns[0] = shown;
    w.UpdateCols(true);
    EXPECT_EQ(grid().GetColumn(artist).Width, 321);
}

TEST_F(MainWindowTest, SelectedRowsAreRefreshedAndTheSortButtonSorts)
{
    fill(m_files);
    frmMain &w = open();
    TreeWidgetControl &tree = w.treeControl();
    ASSERT_TRUE(tree.add("", "/m/", "m", "folder"));
    tree.setTag("/m/", "4;0;1;3;");
    w.treeNavi_NodeClick(tree.item("/m/"));
    // By album, then track: Alpha 03, Beta 01, Beta 02, Comp 01.
    EXPECT_EQ(shownIds(), (QList<int>{3, 1, 0, 4}));
    w.tBar_ButtonClick("c5"); // the sort, although it stands after "c6"
    EXPECT_EQ(shownIds(), (QList<int>{1, 3, 4, 0}));

    // Only the selected rows take up what changed in their files.
    m_files.files[3].tags[4][0] = "Robert";
    m_files.files[0].tags[4][0] = "Zoe";
    selectRows({1});
    const int updates = m_files.indexUpdates;
    w.UpdateSelectedRows();
    EXPECT_EQ(grid().GetRow(1).Cells[4].Caption, "Robert");
    EXPECT_EQ(grid().GetRow(3).Cells[4].Caption, "Zed");
    EXPECT_EQ(m_files.indexUpdates, updates + 1);
}

TEST_F(MainWindowTest, SplitterCursorOnlyOverTheGapBesideTheTree)
{
    frmMain &w = open();
    w.show();
    QTreeWidget *tree = w.treeNavi();
    const QPoint gapTop = tree->mapToGlobal(QPoint(tree->width(), 0));
    w.Timer_Timer(gapTop);
    EXPECT_TRUE(w.overSplitter());
    EXPECT_EQ(w.centralWidget()->cursor().shape(), Qt::SizeHorCursor);
    w.Timer_Timer(gapTop + QPoint(1, tree->height() + 1)); // below the tree
    EXPECT_FALSE(w.overSplitter());
    EXPECT_EQ(w.centralWidget()->cursor().shape(), Qt::ArrowCursor);
    w.Timer_Timer(gapTop + QPoint(-5, 10)); // over the tree itself
    EXPECT_FALSE(w.overSplitter());
    w.Timer_Timer(gapTop + QPoint(10, 10)); // over the grid
    EXPECT_FALSE(w.overSplitter());
}
