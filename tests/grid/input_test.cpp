// Keys, clicks, drags, the wheel and drops, driven offscreen.
#include "grid/apilist.h"

#include <QDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Every signal of the grid, in order.
struct EventLog {
    // Signal names in the order the grid emitted them.
    std::vector<std::string> events;
    // Written into QueryDelete's cancel argument; true stops the delete.
    bool cancelDelete = false;
    // Connects on construction, so only signals emitted after the log exists are recorded.
    explicit EventLog(APIList &g)
    {
        QObject::connect(&g, &APIList::SelectionChanged, [this] { events.push_back("Changed"); });
        QObject::connect(&g, &APIList::SelectionDeleted, [this] { events.push_back("Deleted"); });
        QObject::connect(&g, &APIList::RightMouseDown, [this](qint32, qint32) { events.push_back("RightMouseDown"); });
        // QueryDelete passes cancel by reference, and the grid reads it after the signal returns.
        QObject::connect(&g, &APIList::QueryDelete, [this](bool &cancel) {
            events.push_back("QueryDelete");
            cancel = cancelDelete;
        });
        QObject::connect(&g, &APIList::ColumnClick,
                         [this](qint32 i) { events.push_back("ColumnClick(" + std::to_string(i) + ")"); });
        QObject::connect(&g, &APIList::ColumnRightClick, [this] { events.push_back("ColumnRightClick"); });
        QObject::connect(&g, &APIList::CellClick, [this](qint32 c, qint32 r) {
            events.push_back("CellClick(" + std::to_string(c) + "," + std::to_string(r) + ")");
        });
        QObject::connect(&g, &APIList::CellDblClick, [this] { events.push_back("DblClick"); });
    }
    std::string joined() const
    {
        std::string s;
        for (const auto &e : events)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

// A shown grid of `rows` rows in two columns (100 and 50 wide), header 20, rows 16.
struct Fixture {
    APIList g;
    // The default height fits the header and twelve rows, so ten rows need no vertical bar.
    explicit Fixture(int rows = 10, int height = 20 + 16 * 12)
    {
        g.resize(300, height);
        g.AddColumn("A", 100, false);
        g.AddColumn("B", 50, false);
        for (int r = 0; r < rows; ++r)
            g.AddRow(r);
        // Shown and repainted, so that events sent to the surface act on a laid-out grid.
        g.show();
        g.Repaint();
    }
    QWidget *surface() { return g.picList(); }
    // The vertical centre of a row: row 2 gives 20 + 32 + 8 = 60, inside its span of 51 to 67. x
    // 50 lies in column 0.
    static QPoint rowPoint(int row, int x = 50) { return {x, 20 + 16 * row + 8}; }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(surface(), b, m, p);
    }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseClick(surface(), b, m, p);
    }
    void clickRow(int row, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        click(rowPoint(row), b, m);
    }
    void key(int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(surface(), Qt::Key(k), m); }
    // Builds a mouse move with the given held buttons, so a drag can go on, or be ended by a move
    // with none held.
    void move(QPoint p, Qt::MouseButtons held, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseMove, p, surface()->mapToGlobal(p), Qt::NoButton, held, m);
        QCoreApplication::sendEvent(surface(), &e);
    }
    // One character per row: '#' for selected and '.' for not.
    std::string selection() const
    {
        std::string s;
        for (qint32 r = 0; r < g.RowCount(); ++r)
            s += g.RowSelected(r) ? '#' : '.';
        return s;
    }
};

} // namespace

TEST(GridInput, SelectionTable)
{
    using Action = std::function<void(Fixture &)>;
    struct Case {
        const char *name;
        Action before; // not logged
        Action action; // logged
        const char *selection;
        qint32 anchor;
        qint32 cursor;
        const char *events;
    };
    // Rows span 19 + 16 r to 35 + 16 r, so row 11's centre at y 204 lies below the ten rows, which
    // end at 179. x 99 is the border shared by the two columns and x 200 lies right of both;
    // either still selects the row but raises no CellClick. The expected anchor and cursor are −1
    // where no row was clicked, and the anchor also goes to −1 on a click below the rows and after
    // a delete.
    const Case cases[] = {
        {"plain click", nullptr, [](Fixture &f) { f.clickRow(3); },
         "...#......", 3, 3, "Changed CellClick(0,3)"},
        {"click, then Shift+click above", [](Fixture &f) { f.clickRow(5); },
         [](Fixture &f) { f.clickRow(2, Qt::ShiftModifier); }, "..####....", 5, 2, "Changed CellClick(0,2)"},
        {"Ctrl+click on a selected row unselects it",
         [](Fixture &f) { f.clickRow(2); f.clickRow(4, Qt::ShiftModifier); },
         [](Fixture &f) { f.clickRow(3, Qt::ControlModifier); }, "..#.#.....", 3, 3, "Changed CellClick(0,3)"},
        {"Ctrl+click adds a row", [](Fixture &f) { f.clickRow(1); },
         [](Fixture &f) { f.clickRow(6, Qt::ControlModifier); }, ".#....#...", 6, 6, "Changed CellClick(0,6)"},
        {"right click on an unselected row", [](Fixture &f) { f.clickRow(1); },
         [](Fixture &f) { f.clickRow(4, {}, Qt::RightButton); }, "....#.....", 4, 4,
         "Changed CellClick(0,4) RightMouseDown"},
        {"right click on a selected row keeps the selection",
         [](Fixture &f) { f.clickRow(1); f.clickRow(3, Qt::ShiftModifier); },
         [](Fixture &f) { f.clickRow(2, {}, Qt::RightButton); }, ".###......", 2, 2,
         "Changed CellClick(0,2) RightMouseDown"},
        {"right click below the last row", [](Fixture &f) { f.clickRow(1); },
         [](Fixture &f) { f.clickRow(11, {}, Qt::RightButton); }, ".#........", -1, 1, "Changed"},
        {"left click below the last row clears", [](Fixture &f) { f.clickRow(1); },
         [](Fixture &f) { f.clickRow(11); }, "..........", -1, 1, "Changed"},
        {"click exactly on a column edge", nullptr, [](Fixture &f) { f.click(Fixture::rowPoint(2, 99)); },
         "..#.......", 2, 2, "Changed"},
        {"click in the second column", nullptr, [](Fixture &f) { f.click(Fixture::rowPoint(2, 120)); },
         "..#.......", 2, 2, "Changed CellClick(1,2)"},
        {"click right of the columns", nullptr, [](Fixture &f) { f.click(Fixture::rowPoint(2, 200)); },
         "..#.......", 2, 2, "Changed"},
        {"Down moves the cursor", [](Fixture &f) { f.clickRow(2); },
         [](Fixture &f) { f.key(Qt::Key_Down); }, "...#......", 3, 3, "Changed"},
        {"Shift+Down extends", [](Fixture &f) { f.clickRow(2); },
         [](Fixture &f) { f.key(Qt::Key_Down, Qt::ShiftModifier); f.key(Qt::Key_Down, Qt::ShiftModifier); },
         "..###.....", 2, 4, "Changed Changed"},
        {"Ctrl+Down toggles the next row", [](Fixture &f) { f.clickRow(2); },
         [](Fixture &f) { f.key(Qt::Key_Down, Qt::ControlModifier); }, "..##......", 3, 3, "Changed"},
        {"Up on the first row stays", [](Fixture &f) { f.clickRow(0); },
         [](Fixture &f) { f.key(Qt::Key_Up); }, "#.........", 0, 0, "Changed"},
        {"Down on the last row stays and still reports", [](Fixture &f) { f.clickRow(9); },
         [](Fixture &f) { f.key(Qt::Key_Down); }, ".........#", 9, 9, "Changed"},
        {"Page Down without a scroll bar goes to the last row", [](Fixture &f) { f.clickRow(2); },
         [](Fixture &f) { f.key(Qt::Key_PageDown); }, ".........#", 9, 9, "Changed"},
        {"Page Up without a scroll bar goes to row 0", [](Fixture &f) { f.clickRow(6); },
         [](Fixture &f) { f.key(Qt::Key_PageUp); }, "#.........", 0, 0, "Changed"},
        {"keys do nothing before a click", nullptr,
         [](Fixture &f) { f.key(Qt::Key_Down); f.key(Qt::Key_PageDown); }, "..........", -1, -1, ""},
        {"Ctrl+A selects every row", nullptr, [](Fixture &f) { f.key(Qt::Key_A, Qt::ControlModifier); },
         "##########", -1, -1, "Changed"},
        {"Delete without a selection raises nothing", nullptr, [](Fixture &f) { f.key(Qt::Key_Delete); },
         "..........", -1, -1, ""},
        {"Delete asks, then deletes", [](Fixture &f) { f.clickRow(2); f.clickRow(3, Qt::ShiftModifier); },
         [](Fixture &f) { f.key(Qt::Key_Delete); }, "........", -1, -1, "QueryDelete Deleted Changed"},
        {"Delete cancelled by the host", [](Fixture &f) { f.clickRow(2); },
         [](Fixture &f) {
             // A second handler, connected after the log's, also sets cancel, so the row stays
             // selected and only QueryDelete is logged.
             QObject::connect(&f.g, &APIList::QueryDelete, [](bool &cancel) { cancel = true; });
             f.key(Qt::Key_Delete);
         },
         "..#.......", 2, 2, "QueryDelete"},
        {"header click", nullptr, [](Fixture &f) { f.click({120, 10}); }, "..........", -1, -1, "ColumnClick(1)"},
        {"header click on an edge", nullptr, [](Fixture &f) { f.click({0, 10}); }, "..........", -1, -1, ""},
        {"header right click", nullptr, [](Fixture &f) { f.click({120, 10}, Qt::RightButton); }, "..........", -1,
         -1, "ColumnRightClick"},
        {"drag from row 2 to row 5", nullptr,
         [](Fixture &f) {
             // Press on row 2, then move with the left button held to rows 3 and 5, each move
             // logging Changed. After the release, a move over row 7 with no button changes
             // nothing.
             f.press(Fixture::rowPoint(2));
             f.move(Fixture::rowPoint(3), Qt::LeftButton);
             f.move(Fixture::rowPoint(5), Qt::LeftButton);
             QTest::mouseRelease(f.surface(), Qt::LeftButton, {}, Fixture::rowPoint(5));
             f.move(Fixture::rowPoint(7), Qt::NoButton);
         },
         "..####....", 2, 5, "Changed CellClick(0,2) Changed Changed"},
        {"a move without a button ends the drag", nullptr,
         [](Fixture &f) {
             // The move over row 4 with no button ends the drag, so the later move with the button
             // held does not extend the selection past row 2.
             f.press(Fixture::rowPoint(2));
             f.move(Fixture::rowPoint(4), Qt::NoButton); // the release went elsewhere
             f.move(Fixture::rowPoint(6), Qt::LeftButton);
         },
         "..#.......", 2, 2, "Changed CellClick(0,2)"},
    };
    // Each case gets a fresh grid. before runs ahead of the log's construction, so its signals are
    // not recorded.
    for (const Case &c : cases) {
        Fixture f;
        if (c.before)
            c.before(f);
        EventLog log(f.g);
        // The log's own QueryDelete handler writes cancelDelete into the flag, so for this case it
        // must agree with the handler connected in the action.
        if (std::string(c.name) == "Delete cancelled by the host")
            log.cancelDelete = true;
        c.action(f);
        EXPECT_EQ(f.selection(), c.selection) << c.name;
        EXPECT_EQ(f.g.anchorRow(), c.anchor) << c.name;
        EXPECT_EQ(f.g.cursorRow(), c.cursor) << c.name;
        EXPECT_EQ(log.joined(), c.events) << c.name;
    }
}

TEST(GridInput, NotSelectAble)
{
    // 20 rows in a view of five, so the bar has room to move.
    Fixture f(20, 20 + 16 * 5);
    f.g.setSelectAble(false);
    EventLog log(f.g);
    f.clickRow(1);
    EXPECT_TRUE(f.g.RowSelected(1)); // flagged, though not drawn
    f.key(Qt::Key_Down);              // only scrolls
    // With SelectAble off, Down moves the scroll value by one row, and PageDown below moves it by
    // the page of 5, to 6. Neither moves the selection the click made.
    EXPECT_EQ(f.g.vScroll()->value(), 1);
    EXPECT_EQ(f.selection(), ".#..................");
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.g.vScroll()->value(), 6);
    f.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.selection(), std::string(20, '#'));
    log.events.clear();
    // The delete is cancelled, so only the question is logged; QueryDelete is still raised with
    // SelectAble off.
    log.cancelDelete = true;
    f.key(Qt::Key_Delete);
    EXPECT_EQ(log.joined(), "QueryDelete");
}

TEST(GridInput, KeysKeepTheCursorInView)
{
    // 100 rows in a view of five: rows 0 to 4 are visible, so row 4 is the last visible one.
    Fixture f(100, 20 + 16 * 5);
    ASSERT_EQ(f.g.vScroll()->pageStep(), 5);
    f.clickRow(4);
    // Down moves the cursor to 5 and scrolls by one, so that row 5 is the last visible row.
    // PageDown then moves 5 rows, to 10, and scrolls to 6, again keeping the cursor at the bottom
    // of the view.
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.g.cursorRow(), 5);
    EXPECT_EQ(f.g.vScroll()->value(), 1);
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.g.cursorRow(), 10);
    EXPECT_EQ(f.g.vScroll()->value(), 6);
    // Two PageUps go from 10 to 5 to 0 and bring the view back to the top.
    f.key(Qt::Key_PageUp);
    f.key(Qt::Key_PageUp);
    EXPECT_EQ(f.g.cursorRow(), 0);
    EXPECT_EQ(f.g.vScroll()->value(), 0);
    f.key(Qt::Key_End); // not a grid key
    EXPECT_EQ(f.g.cursorRow(), 0);
}

// Escape is the window's: a dialog whose grid has the focus still answers it with Cancel,
// while the keys the grid uses stay with the grid.
TEST(GridInput, EscapeReachesTheWindow)
{
    QDialog dialog;
    auto *g = new APIList(&dialog);
    g->resize(300, 20 + 16 * 5);
    g->AddColumn("A", 100, false);
    for (int r = 0; r < 20; ++r)
        g->AddRow(r);
    dialog.show();
    g->Repaint();
    // The keys are sent to the surface, which holds the focus inside the dialog.
    g->picList()->setFocus();
    bool cancel = true;
    // Every delete is cancelled, so Delete keeps all 20 rows and the cursor can still be checked
    // afterwards.
    QObject::connect(g, &APIList::QueryDelete, [&cancel](bool &c) { c = cancel; });
    // y 28 is in row 0. Down moves the cursor to 1, and PageDown moves it by the page of 5, to 6.
    QTest::mouseClick(g->picList(), Qt::LeftButton, {}, QPoint(50, 28));
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Delete, Qt::Key_Return})
        QTest::keyClick(g->picList(), key);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(g->cursorRow(), 6);
    // Escape rejects the dialog, which hides it with the Rejected result.
    QTest::keyClick(g->picList(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(GridInput, WheelScrollsThreeRowsPerNotch)
{
    Fixture f(100, 20 + 16 * 5);
    auto wheel = [&](int dy, int dx = 0) {
        // A wheel event with an empty pixel delta and an angle delta of (dx, dy); one notch is 120
        // units.
        QWheelEvent e(QPointF(50, 50), f.surface()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(dx, dy),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.surface(), &e);
    };
    // A negative dy scrolls down, and one notch moves three rows.
    wheel(-120);
    EXPECT_EQ(f.g.vScroll()->value(), 3);
    // Two thirds of a notch move nothing yet. The third 40 completes 120 units and moves three
    // more rows, to 6.
    wheel(-40);
    wheel(-40);
    EXPECT_EQ(f.g.vScroll()->value(), 3); // small steps add up
    wheel(-40);
    EXPECT_EQ(f.g.vScroll()->value(), 6);
    wheel(0, -120); // horizontal turns are ignored
    EXPECT_EQ(f.g.vScroll()->value(), 6);
    // A positive dy scrolls up: two notches are six rows, reaching 0, and a further notch stays at
    // 0.
    wheel(240);
    EXPECT_EQ(f.g.vScroll()->value(), 0);
    wheel(120);
    EXPECT_EQ(f.g.vScroll()->value(), 0);
}

TEST(GridInput, DoubleClickDoesNotRunThePressAgain)
{
    Fixture f;
    f.clickRow(2);
    EventLog log(f.g);
    // A double-click event alone, on row 5, with no press sent before it.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, Fixture::rowPoint(5), f.surface()->mapToGlobal(Fixture::rowPoint(5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.surface(), &dbl);
    // Only DblClick is logged and the selection stays on row 2, so the double-click neither
    // selects nor clicks.
    EXPECT_EQ(log.joined(), "DblClick");
    EXPECT_EQ(f.selection(), "..#.......");
}

TEST(GridInput, ColumnResizeWithTheMouse)
{
    Fixture f;
    // Column 1 becomes fixed, so its edge must not offer a grip.
    APIColumn fixed = f.g.GetColumn(1);
    fixed.Fixed = true;
    f.g.SetColumn(1, fixed);
    EventLog log(f.g);
    // Over the first column's right edge (x = 99) the grip arms.
    f.move({101, 10}, Qt::NoButton);
    EXPECT_EQ(f.surface()->cursor().shape(), Qt::SizeHorCursor);
    // Pressing on the grip and moving to x 150 sets column 0's width to 150.
    f.press({101, 10});
    f.move({150, 10}, Qt::LeftButton);
    EXPECT_EQ(f.g.GetColumn(0).Width, 150);
    f.move({20, 10}, Qt::LeftButton); // 20 pixels or less: not applied
    EXPECT_EQ(f.g.GetColumn(0).Width, 150);
    QTest::mouseRelease(f.surface(), Qt::LeftButton, {}, {20, 10});
    EXPECT_EQ(log.joined(), ""); // a press on a grip is no column click
    // Moving away from the edge with no button brings back the arrow cursor.
    f.move({60, 10}, Qt::NoButton);
    EXPECT_EQ(f.surface()->cursor().shape(), Qt::ArrowCursor);
    // The fixed column's edge (now at 149 + 49 = 198) arms nothing.
    f.move({198, 10}, Qt::NoButton);
    EXPECT_EQ(f.surface()->cursor().shape(), Qt::ArrowCursor);
}

TEST(GridInput, DropIsDeliveredAfterTheDropReturns)
{
    Fixture f;
    std::vector<QList<QUrl>> got;
    QObject::connect(&f.g, &APIList::GotDragDrop, [&](const QMimeData *data) { got.push_back(data->urls()); });
    // The test owns the mime data and deletes it after the drop, so what the signal delivers later
    // must outlive it.
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile("/music/a.mp3"), QUrl::fromLocalFile("/music/b.mp3")});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.surface(), &enter);
    // A drag carrying URLs is accepted on enter.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.surface(), &drop);
    // Nothing arrives during the drop itself; delivery waits for the event loop.
    EXPECT_TRUE(got.empty());
    delete mime; // the drop's own data is gone by the time the host sees the copy
    QCoreApplication::processEvents();
    // After processEvents, exactly one delivery arrives, holding both URLs in their order.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 2);
    EXPECT_EQ(got[0][1].toLocalFile(), "/music/b.mp3");
}

TEST(GridInput, HandlersMayClearOrDeleteTheGrid)
{
    {
        Fixture f;
        // std::exchange makes the handler clear the grid only on its first call.
        bool once = true;
        QObject::connect(&f.g, &APIList::SelectionChanged, [&] {
            if (std::exchange(once, false))
                f.g.Clear();
        });
        f.clickRow(3); // the handler empties the grid under the click
        EXPECT_EQ(f.g.RowCount(), 0);
        // The click that raised the signal leaves no anchor behind in the emptied grid.
        EXPECT_EQ(f.g.anchorRow(), -1);
    }
    auto *g = new APIList;
    g->resize(200, 200);
    g->AddColumn("A", 100, false);
    g->AddRow(0);
    g->show();
    g->Repaint();
    QPointer<APIList> watch(g);
    // The handler deletes the grid from inside CellClick.
    QObject::connect(g, &APIList::CellClick, [g](qint32, qint32) { delete g; });
    QWidget *surface = g->picList();
    // Only a press is sent, directly with sendEvent, and the QPointer then confirms that the grid
    // is gone.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 28), surface->mapToGlobal(QPointF(50, 28)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    EXPECT_TRUE(watch.isNull());
}
