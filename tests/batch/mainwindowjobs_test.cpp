// The jobs' rows in a real grid: the new row's status, name and folder cells, the main
// window's UpdateRow, the sort by artist, album and track, and a full grid.
#include "batch/ui/mainwindowjobs.h"

#include "core/settings.h"
#include "grid/apilist.h"

#include <gtest/gtest.h>

namespace {

TEST(MainGridJobs, RowsThroughTheColumnOrder)
{
    SetDefaultOptions();
    APIList grid;
    for (int c = 0; c < 11; ++c)
        grid.AddColumn(QStringLiteral("c%1").arg(c), 40 + c, false);
    int updates = 0;
    MainGridJobs::MainWindow main;
    // The artist, album and track columns, as UpdateRow fills them.
    main.UpdateRow = [&](APIRow &row) {
        ++updates;
        const QString id = QString::number(row.ID);
        row.Cells[ColumnOrder[4]].Caption = row.ID == 1 ? "A" : "B";
        row.Cells[ColumnOrder[5]].Caption = "Album";
        row.Cells[ColumnOrder[7]].Caption = id;
    };
    MainGridJobs jobs(&grid, main);
    ASSERT_TRUE(jobs.addFileRow(0, "/music/Band/Album/01.mp3"));
    ASSERT_TRUE(jobs.addFileRow(1, "/music/Other/Album/02.mp3"));
    EXPECT_EQ(updates, 2);
    const APIRow row = grid.GetRow(0);
    EXPECT_EQ(row.ID, 0);
    EXPECT_EQ(row.Cells[ColumnOrder[0]].Align, ALIGN_Center);
    EXPECT_EQ(row.Cells[ColumnOrder[0]].TextSpace, grid.GetColumn(ColumnOrder[0]).Width);
    EXPECT_EQ(row.Cells[ColumnOrder[1]].Caption, "01.mp3");
    EXPECT_EQ(row.Cells[ColumnOrder[2]].Caption, "/music/Band/Album/");

    jobs.sortRows();
    EXPECT_EQ(jobs.RowID(0), 1);
    EXPECT_EQ(jobs.RowID(1), 0);
    grid.setRowSelected(1, true);
    EXPECT_FALSE(jobs.RowSelected(0));
    EXPECT_TRUE(jobs.RowSelected(1));
    jobs.refreshRow(1);
    EXPECT_EQ(updates, 3);
}

} // namespace
