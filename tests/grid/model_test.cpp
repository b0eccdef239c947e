// The grid's row store and programming interface.
#include "grid/apilist.h"
#include "grid/colorref.h"

#include <QPointer>
#include <gtest/gtest.h>

using colorref::RGB;

namespace {

// Records every signal of a grid in order, as "Name(args)".
struct EventLog {
    // Signal names in arrival order; tests clear this vector between steps to look at one action
    // at a time.
    std::vector<std::string> events;
    // Connects a recorder to eight of the grid's signals. The lambdas capture this and have no
    // context object, so the log must not be destroyed while the grid can still emit. cancelDelete
    // is the value every QueryDelete handler writes into the cancel flag, so a test can make that
    // query refuse.
    explicit EventLog(APIList &g, bool cancelDelete = false)
    {
        QObject::connect(&g, &APIList::SelectionChanged, [this] { events.push_back("SelectionChanged"); });
        QObject::connect(&g, &APIList::SelectionDeleted, [this] { events.push_back("SelectionDeleted"); });
        QObject::connect(&g, &APIList::RightMouseDown, [this](qint32, qint32) { events.push_back("RightMouseDown"); });
        // The flag arrives by reference, so the value written here is what the emitter sees once
        // the signal returns.
        QObject::connect(&g, &APIList::QueryDelete, [this, cancelDelete](bool &cancel) {
            events.push_back("QueryDelete");
            cancel = cancelDelete;
        });
        QObject::connect(&g, &APIList::ColumnClick,
                         [this](qint32 i) { events.push_back("ColumnClick(" + std::to_string(i) + ")"); });
        QObject::connect(&g, &APIList::ColumnRightClick, [this] { events.push_back("ColumnRightClick"); });
        QObject::connect(&g, &APIList::CellClick, [this](qint32 c, qint32 r) {
            events.push_back("CellClick(" + std::to_string(c) + "," + std::to_string(r) + ")");
        });
        QObject::connect(&g, &APIList::CellDblClick, [this] { events.push_back("CellDblClick"); });
    }
    // Puts one space between names and none before the first: {"A","B"} gives "A B", and an empty
    // log gives "".
    std::string joined() const
    {
        std::string s;
        for (const auto &e : events)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

// Tops the column count up to cols, so calling it on a grid that already has columns adds no
// duplicates. It then appends rows with IDs 100, 101, … whose cells read r<row>c<col>, counting r
// from this call and not from the row's index.
void fill(APIList &g, int rows, int cols = 2)
{
    for (int c = 0; c < cols && g.ColumnCount() < cols; ++c)
        g.AddColumn(QString("Col %1").arg(c), 80, false);
    for (int r = 0; r < rows; ++r) {
        const qint32 idx = g.AddRow(100 + r);
        // GetRow hands back a copy, so the captions set below only reach the grid through SetRow.
        APIRow row = g.GetRow(idx);
        for (int c = 0; c < row.Cells.size(); ++c)
            row.Cells[c].Caption = QString("r%1c%2").arg(r).arg(c);
        g.SetRow(idx, row);
    }
}

// RowID of each row in display order; the tests compare row orders through this list.
std::vector<qint32> ids(const APIList &g)
{
    std::vector<qint32> out;
    for (qint32 r = 0; r < g.RowCount(); ++r)
        out.push_back(g.RowID(r));
    return out;
}

} // namespace

TEST(GridModel, Defaults)
{
    APIList g;
    EXPECT_EQ(g.BackColor(), RGB(255, 255, 255));
    EXPECT_EQ(g.GridColor(), RGB(150, 150, 150));
    EXPECT_EQ(g.GridWidth(), 1);
    EXPECT_FALSE(g.DrawHGrid());
    EXPECT_TRUE(g.DrawVGrid());
    EXPECT_EQ(g.HeadHeight(), 20);
    EXPECT_EQ(g.RowHeight(), 16);
    EXPECT_TRUE(g.ShowToolTips());
    EXPECT_EQ(g.RowCount(), 0);
    EXPECT_EQ(g.ColumnCount(), 0);
    EXPECT_FALSE(g.NoHScroll());
    EXPECT_TRUE(g.SelectAble());
    // Both start at -1, the value they return to after DeleteSelection.
    EXPECT_EQ(g.anchorRow(), -1);
    EXPECT_EQ(g.cursorRow(), -1);
    EXPECT_TRUE(g.hasFocusFlag());
    EXPECT_EQ(g.picList()->objectName(), "picList");
}

TEST(GridModel, FactoryKnowsOnlyItsClass)
{
    // The caller owns the new widget, hence the unique_ptr; an unknown class name yields null
    // instead of a widget.
    std::unique_ptr<QWidget> w(Gridlet::CreateControl("Gridlet.APIList"));
    ASSERT_NE(qobject_cast<APIList *>(w.get()), nullptr);
    EXPECT_EQ(Gridlet::CreateControl("Gridlet.Other"), nullptr);
}

TEST(GridModel, BlendColors)
{
    APIList g;
    struct Case {
        qint32 c1, c2;
        float s;
        qint32 expected;
    };
    // s weights c2: 0 gives c1 and 1 gives c2. 0x800000 has 128 in the channel RGB takes third and
    // 0 in the others. At 0.7 against 200, that channel is 128 + 0.7 × 72 = 178.4 → 178, and the
    // others are 0.7 × 200 = 140. The half cases below show halves rounding to the even neighbour.
    const Case cases[] = {
        {0x800000, 0xFFFFFF, 0.5f, 0xC08080}, // 127.5 -> 128, 191.5 -> 192
        {0x800000, 0xFFFFFF, 0.0f, 0x800000},
        {0x800000, 0xFFFFFF, 1.0f, 0xFFFFFF},
        {RGB(1, 3, 5), RGB(0, 0, 0), 0.5f, RGB(0, 2, 2)}, // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
        {0x800000, RGB(200, 200, 200), 0.7f, RGB(140, 140, 178)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(g.BlendColors(c.c1, c.c2, c.s), c.expected) << std::hex << c.c1 << " " << c.c2 << " " << c.s;
}

TEST(GridModel, RulesOfTheRowStore)
{
    APIList g;
    // A grid without columns accepts rows, with empty cell arrays.
    EXPECT_EQ(g.AddRow(7), 0);
    EXPECT_TRUE(g.GetRow(0).Cells.isEmpty());
    EXPECT_EQ(g.RowID(0), 7);
    // No columns once rows exist.
    EXPECT_FALSE(g.AddColumn("late", 50, false));
    EXPECT_EQ(g.ColumnCount(), 0);
    // Clear drops the rows but keeps the columns (none here), which lets AddColumn succeed again.
    g.Clear();
    EXPECT_TRUE(g.AddColumn("A", 50, true));
    EXPECT_TRUE(g.AddColumn("B", 60, false));

    // The header cell takes the caption and the grid's font with back colour 0. Width and
    // OriginalWidth both start at the requested width.
    const APIColumn col = g.GetColumn(0);
    EXPECT_EQ(col.Cell.Caption, "A");
    EXPECT_EQ(col.Cell.Align, ALIGN_Center);
    EXPECT_EQ(col.Cell.hFont, g.gridFont());
    EXPECT_EQ(col.Cell.BackColor, 0);
    EXPECT_EQ(col.Width, 50);
    EXPECT_EQ(col.OriginalWidth, 50);
    EXPECT_TRUE(col.Fixed);
    EXPECT_TRUE(col.Visible);

    // Index 0 again because Clear emptied the row store. The new row's cells have back colour -1,
    // unlike the header's 0.
    EXPECT_EQ(g.AddRow(42), 0);
    const APICell cell = g.GetCell(1, 0);
    EXPECT_EQ(cell.Align, ALIGN_Left);
    EXPECT_EQ(cell.TextColor, 0);
    EXPECT_EQ(cell.hFont, g.gridFont());
    EXPECT_EQ(cell.BackColor, -1);
    EXPECT_FALSE(g.RowSelected(0));

    // Out-of-range indexes: getters give empty records, setters change nothing.
    APICell marked;
    marked.Caption = "x";
    g.SetCell(2, 0, marked);  // column == ColumnCount
    g.SetCell(0, 1, marked);  // row == RowCount
    g.SetCell(-1, 0, marked);
    // Cell (0,0) is still blank, so none of the three refused writes landed on a neighbouring
    // cell.
    EXPECT_TRUE(g.GetCell(0, 0).Caption.isEmpty());
    EXPECT_TRUE(g.GetCell(2, 0).Caption.isEmpty());
    // hFont 0 tells the empty record of a missing row apart from a real blank cell, which carries
    // the grid font.
    EXPECT_EQ(g.GetCell(0, 1).hFont, 0);
    EXPECT_EQ(g.GetRow(1).ID, 0);
    EXPECT_TRUE(g.GetRow(1).Cells.isEmpty());
    EXPECT_EQ(g.GetRow(-1).ID, 0);
    EXPECT_EQ(g.GetColumn(2).Width, 0);
    EXPECT_FALSE(g.GetColumn(-1).Visible);
    // A width far from 50 makes any stray write to column 0 visible.
    APIColumn wide = g.GetColumn(0);
    wide.Width = 999;
    g.SetColumn(2, wide);
    g.SetColumn(-1, wide);
    EXPECT_EQ(g.GetColumn(0).Width, 50);
    g.setRowSelected(1, true);
    g.setRowID(1, 5);
    g.setRowID(-1, 5);
    EXPECT_FALSE(g.RowSelected(1));
    EXPECT_EQ(g.RowID(1), 0);
    EXPECT_EQ(g.RowID(0), 42);
    g.setRowSelected(0, true);
    EXPECT_TRUE(g.RowSelected(0));
    // The same record written to a real index does land, so the refusals above come from the index
    // alone.
    g.SetColumn(1, wide);
    EXPECT_EQ(g.GetColumn(1).Width, 999);
}

TEST(GridModel, FiftyThousandRowsAtMost)
{
    APIList g;
    g.AddColumn("A", 50, false);
    g.AllocateAllRows();
    for (int i = 0; i < 49999; ++i)
        ASSERT_EQ(g.AddRow(i), i);
    EXPECT_EQ(g.AddRow(1), 49999);
    // The 50,000th add takes the last slot and the next one returns -1. RowID(49999) still being 1
    // shows the refused add of ID 2 overwrote nothing.
    EXPECT_EQ(g.AddRow(2), -1);
    EXPECT_EQ(g.RowCount(), 50000);
    EXPECT_EQ(g.RowID(49999), 1);
}

TEST(GridModel, GetRowAndSetRowCopy)
{
    APIList g;
    fill(g, 2);
    APIRow row = g.GetRow(0);
    const APIPicture pic(QImage(4, 4, QImage::Format_RGB32));
    row.Cells[0].Caption = "changed";
    row.Cells[0].Pic = pic;
    row.ID = 77;
    row.Selected = true;
    row.sortCmp = "key";
    EXPECT_EQ(g.GetCell(0, 0).Caption, "r0c0"); // the copy is the host's alone
    g.SetRow(0, row);
    // Editing the local after SetRow leaves the stored caption alone, so SetRow copies as well.
    row.Cells[0].Caption = "after";
    EXPECT_EQ(g.GetCell(0, 0).Caption, "changed");
    const APIRow stored = g.GetRow(0);
    EXPECT_EQ(stored.ID, 77);
    EXPECT_TRUE(stored.Selected);
    EXPECT_EQ(stored.sortCmp, "key");
    EXPECT_EQ(stored.Cells[0].Pic.get(), pic.get()); // pictures are shared by reference

    // A short cell array is padded; reading the missing cell gives a blank one.
    APIRow shortRow;
    shortRow.ID = 5;
    shortRow.Cells.resize(1);
    shortRow.Cells[0].Caption = "only";
    g.SetRow(1, shortRow);
    // Padded up to the grid's two columns.
    EXPECT_EQ(g.GetRow(1).Cells.size(), 2);
    EXPECT_TRUE(g.GetCell(1, 1).Caption.isEmpty());
    // The padding cell gets the same -1 back colour as the cells of a newly added row.
    EXPECT_EQ(g.GetCell(1, 1).BackColor, -1);
}

TEST(GridModel, ReusedSlotsShowNothingOfTheirOldRow)
{
    APIList g;
    g.AddColumn("A", 50, false);
    // With rows pre-allocated, the row added after Clear reuses the old row's storage. Each field
    // set on the old cell below is one that must not carry over.
    g.AllocateAllRows();
    g.AddRow(1);
    APICell c;
    c.Caption = "old";
    c.ToolTipText = "old tip";
    c.TextSpace = 9;
    c.Pic = APIPicture(QImage(2, 2, QImage::Format_RGB32));
    g.SetCell(0, 0, c);
    g.Clear();
    g.AddRow(2);
    const APICell fresh = g.GetCell(0, 0);
    EXPECT_TRUE(fresh.Caption.isEmpty());
    EXPECT_TRUE(fresh.ToolTipText.isEmpty());
    EXPECT_EQ(fresh.TextSpace, 0);
    EXPECT_FALSE(fresh.Pic);
    EXPECT_EQ(fresh.BackColor, -1);

    // A column added after the pre-allocation still gets a cell on new rows.
    APIList h;
    h.AddColumn("A", 50, false);
    h.AllocateAllRows();
    h.AddColumn("B", 50, false);
    h.AddRow(1);
    EXPECT_EQ(h.GetRow(0).Cells.size(), 2);
}

TEST(GridModel, DeleteSelectionKeepsOrderAndRaisesBothEvents)
{
    APIList g;
    fill(g, 5);
    g.setRowSelected(1, true);
    g.setRowSelected(3, true);
    // Connected after the selection was made, so the setRowSelected calls leave no entries.
    EventLog log(g);
    g.DeleteSelection();
    EXPECT_EQ(ids(g), (std::vector<qint32>{100, 102, 104}));
    // The former row 2 moved up to index 1 with its cells, not just its ID.
    EXPECT_EQ(g.GetCell(0, 1).Caption, "r2c0");
    EXPECT_EQ(log.joined(), "SelectionDeleted SelectionChanged");
    EXPECT_EQ(g.anchorRow(), -1);
    EXPECT_EQ(g.cursorRow(), -1);

    log.events.clear();
    g.DeleteSelection(); // nothing selected: both events all the same
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(log.joined(), "SelectionDeleted SelectionChanged");

    log.events.clear();
    // Clear keeps the columns and raises the same pair of events as DeleteSelection.
    g.Clear();
    EXPECT_EQ(g.RowCount(), 0);
    EXPECT_EQ(g.ColumnCount(), 2);
    EXPECT_EQ(log.joined(), "SelectionDeleted SelectionChanged");
}

TEST(GridModel, HandlerThatDeletesTheGridDuringAnEvent)
{
    // On the heap because the SelectionDeleted handler deletes it.
    auto *g = new APIList;
    fill(*g, 3);
    // QPointer becomes null when the object is destroyed, so the test checks the deletion without
    // touching g.
    QPointer<APIList> watch(g);
    int changed = 0;
    QObject::connect(g, &APIList::SelectionDeleted, [g] { delete g; });
    QObject::connect(g, &APIList::SelectionChanged, [&changed] { ++changed; });
    g->Clear();
    EXPECT_TRUE(watch.isNull());
    // SelectionChanged would normally follow SelectionDeleted. A count of 0 means Clear must not
    // touch or emit from the grid once a handler has destroyed it.
    EXPECT_EQ(changed, 0);
}

TEST(GridModel, AutoSize)
{
    APIList g;
    fill(g, 3);
    // A fourth row, ID 9, whose column 0 caption is longer than every r<n>c0 caption and carries
    // TextSpace 4.
    g.AddRow(9);
    g.SetCell(0, 3, [] { APICell c; c.Caption = "A somewhat longer caption"; c.TextSpace = 4; return c; }());
    APIColumn fixedCol = g.GetColumn(1);
    fixedCol.Fixed = true;
    g.SetColumn(1, fixedCol);

    // A fixed column keeps its 80 through AutoSize.
    g.AutoSize(1);
    EXPECT_EQ(g.GetColumn(1).Width, 80);
    // -1 and 2 both fall outside fill's two columns; the test only needs these calls to return.
    g.AutoSize(-1);
    g.AutoSize(2);

    APIDC probe;
    QImage img(10, 10, QImage::Format_RGB32);
    probe.setTarget(&img);
    probe.selectObject(g.gridFont());
    // Expected width is the text extent in the grid font, plus that cell's TextSpace of 4, plus
    // 12.
    const int longW = APITextExtent(&probe, "A somewhat longer caption").width() + 4 + 12;
    g.AutoSize(0);
    EXPECT_EQ(g.GetColumn(0).Width, longW);
    g.AutoSize(0, 50);
    EXPECT_EQ(g.GetColumn(0).Width, 50);
    // A second argument of -1 goes back to measuring the cells.
    g.AutoSize(0, -1, false);
    EXPECT_EQ(g.GetColumn(0).Width, longW);

    APIList empty;
    empty.AddColumn("", 30, false);
    empty.AutoSize(0, -1, false);
    // With nothing to measure (empty header, no rows) the result is 0, without the 12 the measured
    // case adds.
    EXPECT_EQ(empty.GetColumn(0).Width, 0);
}

TEST(GridModel, InvokeByDispatchIdentifier)
{
    APIList g;
    bool ok = false;
    // ok reports whether the identifier and its arguments were accepted; the result comes back as
    // a QVariant.
    EXPECT_EQ(g.Invoke(APIList::DISPID_AddColumn, {"A", 40, false}, APIList::InvokeKind::Call, &ok).toBool(), true);
    EXPECT_TRUE(ok);
    g.Invoke(APIList::DISPID_AddColumn, {"B", 40, false});
    EXPECT_EQ(g.Invoke(APIList::DISPID_ColumnCount).toInt(), 2);
    EXPECT_EQ(g.Invoke(APIList::DISPID_AddRow, {5}).toInt(), 0);
    g.Invoke(APIList::DISPID_AddRow, {6});

    // Row and cell records cross Invoke as QVariant values of APIRow and APICell.
    APIRow row = g.Invoke(APIList::DISPID_GetRow, {1}).value<APIRow>();
    row.Cells[0].Caption = "alpha";
    g.Invoke(APIList::DISPID_SetRow, {1, QVariant::fromValue(row)}, APIList::InvokeKind::Call, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(g.Invoke(APIList::DISPID_GetCell, {0, 1}).value<APICell>().Caption, "alpha");

    g.Invoke(APIList::DISPID_RowHeight, {20}, APIList::InvokeKind::PropertyPut, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(g.RowHeight(), 20);
    // A RowSelected put takes the row index first and the value second.
    g.Invoke(APIList::DISPID_RowSelected, {1, true}, APIList::InvokeKind::PropertyPut);
    EXPECT_TRUE(g.Invoke(APIList::DISPID_RowSelected, {1}).toBool());
    EXPECT_EQ(g.Invoke(APIList::DISPID_BlendColors, {0x800000, 0xFFFFFF, 0.5}).toInt(), 0xC08080);

    // Row 0 (ID 5) has an empty caption in column 0 and row 1 (ID 6) has "alpha". Ascending puts
    // "" first, so ID 5 stays at index 0.
    g.Invoke(APIList::DISPID_Sort, {true, 0});
    EXPECT_EQ(g.RowID(0), 5);
    EXPECT_TRUE(g.Invoke(APIList::DISPID_SortAscending, {0}).toBool());
    g.Invoke(APIList::DISPID_AutoSize, {0, 10});
    EXPECT_EQ(g.GetColumn(0).Width, 10);

    // Each of the three refusals clears ok: an unknown identifier, a put on RowCount, and SetRow
    // given an int where a row record belongs.
    g.Invoke(0x12345, {}, APIList::InvokeKind::Call, &ok);
    EXPECT_FALSE(ok);
    g.Invoke(APIList::DISPID_RowCount, {1}, APIList::InvokeKind::PropertyPut, &ok);
    EXPECT_FALSE(ok);
    g.Invoke(APIList::DISPID_SetRow, {0, 3}, APIList::InvokeKind::Call, &ok);
    EXPECT_FALSE(ok);

    g.Invoke(APIList::DISPID_Clear);
    EXPECT_EQ(g.RowCount(), 0);
}
