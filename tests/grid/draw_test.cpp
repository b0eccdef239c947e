// The drawn grid at the pixel, and the scroll bars' ranges.
#include "grid/apilist.h"
#include "grid/colorref.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using colorref::RGB;

namespace {

// Expected colours, packed with colorref::RGB into the same qint32 form that px returns, so a read
// pixel compares with plain equality. Unfocused has the same value as Face.
constexpr qint32 White = RGB(255, 255, 255);
constexpr qint32 Grid = RGB(150, 150, 150);
constexpr qint32 Dark = RGB(50, 50, 50);
constexpr qint32 Face = RGB(200, 200, 200);
constexpr qint32 Shadow = RGB(100, 100, 100);
constexpr qint32 Selected = RGB(128, 128, 192);
constexpr qint32 Unfocused = RGB(200, 200, 200);

// Reads one pixel of the grid's list buffer and converts it to the colorref form of the constants
// above. Coordinates are buffer coordinates, in which the header fills y 0 to 19. The buffer is
// read as it stands, so the grid must have been redrawn first.
qint32 px(APIList &g, int x, int y) { return colorref::fromQRgb(g.listBuffer().pixel(x, y)); }

// Header 20, rows 16, columns of 100 and 50, three rows, row 1 selected.
void smallGrid(APIList &g)
{
    // The control is wider than the two columns, which end at x 148, so the area to their right
    // stays empty. It is also tall enough for all three rows: row r spans y 19 + 16 r to 35 + 16
    // r, so the last row ends at 67.
    g.resize(300, 200);
    g.AddColumn("", 100, false);
    g.AddColumn("", 50, false);
    for (int r = 0; r < 3; ++r)
        g.AddRow(r);
    // Row 1 (y 35 to 51) is selected before the first Repaint, so the buffer already shows the
    // selection when the probes read it.
    g.setRowSelected(1, true);
    g.Repaint();
}

} // namespace

TEST(GridDraw, PixelsOfASmallGrid)
{
    APIList g;
    smallGrid(g);
    // One expected pixel; what is printed on failure so a broken probe names the part of the
    // drawing it checks.
    struct Probe {
        int x, y;
        qint32 colour;
        const char *what;
    };
    // Neighbouring columns share a border pixel, so column 0 spans x 0 to 99 and column 1 spans 99
    // to 148 (99 + 50 − 1). Each header cell has a dark border, a white highlight one pixel inside
    // at left and top, a shadow one pixel inside at right and bottom (x 98, y 18), and the face
    // colour within. Row 1 starts at 19 + 16 = 35, so its fill covers 36 to 51, and y 52 already
    // belongs to row 2.
    const Probe probes[] = {
        {0, 0, Dark, "header border, top left"},
        {99, 10, Dark, "border shared by the two header cells"},
        {148, 10, Dark, "right border of the second header cell"},
        {50, 19, Dark, "header border, bottom"},
        {149, 10, White, "nothing right of the last column"},
        {1, 10, White, "highlight, left"},
        {50, 1, White, "highlight, top"},
        {50, 18, Shadow, "shadow, bottom"},
        {98, 10, Shadow, "shadow, right"},
        {97, 10, Face, "face left of the shadow"},
        {50, 10, Face, "header face"},
        {0, 30, Grid, "vertical grid line at the first column"},
        {99, 45, Grid, "vertical grid line between the columns"},
        {148, 60, Grid, "right edge"},
        {0, 67, Grid, "vertical line reaches the last row bottom"},
        {50, 67, Grid, "line under the last row"},
        {147, 67, Grid, "line under the last row ends at the grid's right"},
        {50, 68, White, "nothing below"},
        {0, 68, White, "vertical lines stop at the last row bottom"},
        {50, 35, White, "no line under a middle row without DrawHGrid"},
        {50, 28, White, "unselected row shows the background"},
        {50, 36, Selected, "selection fill starts one below the row top"},
        {98, 51, Selected, "selection fill reaches the row bottom"},
        {1, 40, Selected, "selection fill right of the grid line"},
        {120, 40, Selected, "selection in the second column"},
        {50, 52, White, "the row below is not selected"},
    };
    // EXPECT rather than ASSERT, so every failing probe is reported with its label and
    // coordinates.
    for (const Probe &p : probes)
        EXPECT_EQ(px(g, p.x, p.y), p.colour) << p.what << " (" << p.x << "," << p.y << ")";

    // Focus gone: the selection turns grey.
    QFocusEvent out(QEvent::FocusOut);
    // The focus events go straight to the drawing surface with sendEvent, so no window has to own
    // the focus. The pixel is then read without a Repaint, which shows that the grid redraws
    // itself on a focus change.
    QCoreApplication::sendEvent(g.picList(), &out);
    EXPECT_FALSE(g.hasFocusFlag());
    EXPECT_EQ(px(g, 50, 40), Unfocused);
    // With the focus back, the same pixel returns to Selected, again with no explicit Repaint.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(g.picList(), &in);
    EXPECT_EQ(px(g, 50, 40), Selected);
}

TEST(GridDraw, GridOptionsAndCellColours)
{
    APIList g;
    smallGrid(g);
    // Horizontal lines are turned on and vertical lines off. The red grid colour keeps the lines
    // apart from the grey and white of the rest of the picture.
    g.setDrawHGrid(true);
    g.setDrawVGrid(false);
    g.setGridColor(RGB(255, 0, 0));
    // GetCell hands back an APICell value held in c, and the grid changes only when it is passed
    // back through SetCell. The first argument is the column and the second the row.
    APICell c = g.GetCell(0, 0);
    c.BackColor = RGB(0, 200, 0);
    // With TextSpace 10, the cell's background starts 10 pixels in from the column's left edge, as
    // the checks at x 9 and x 10 of row 0 trace.
    c.TextSpace = 10;
    g.SetCell(0, 0, c);
    // The same value is reused for column 0 of row 1, the selected row, with TextSpace back at 0.
    c.BackColor = RGB(0, 200, 0);
    c.TextSpace = 0;
    g.SetCell(0, 1, c);
    g.Repaint();
    // y 35 is where row 0 ends and row 1 begins; without DrawHGrid, the first test found it white.
    EXPECT_EQ(px(g, 50, 35), RGB(255, 0, 0));  // a line under every row
    EXPECT_EQ(px(g, 0, 28), White);             // no vertical lines
    EXPECT_EQ(px(g, 148, 28), RGB(255, 0, 0)); // but always the right edge
    EXPECT_EQ(px(g, 9, 28), White);             // TextSpace keeps the left part free
    EXPECT_EQ(px(g, 10, 28), RGB(0, 200, 0));
    // A selected cell with its own colour blends it 70 % towards the background.
    EXPECT_EQ(px(g, 50, 40), g.BlendColors(0x800000, RGB(0, 200, 0), 0.7f));
    // With SelectAble off, row 1 stays flagged as selected but is drawn in the cell's own colour,
    // so the same pixel now reads plain green.
    g.setSelectAble(false);
    g.Repaint();
    EXPECT_EQ(px(g, 50, 40), RGB(0, 200, 0)); // the selection is not drawn
}

TEST(GridDraw, SortArrowPointsTheWayOfTheSort)
{
    APIList g;
    smallGrid(g);
    // Sort(true, 0) draws the sort triangle in column 0's header only. The checks find its base at
    // y 14 from x 5 to x 13 and its tip at (9, 5).
    g.Sort(true, 0);
    g.Repaint();
    // Ascending: the base of the triangle at m + 4 = 14, the tip above.
    EXPECT_EQ(px(g, 5, 14), Dark);
    EXPECT_EQ(px(g, 13, 14), Dark);
    EXPECT_EQ(px(g, 9, 5), Dark);
    EXPECT_EQ(px(g, 104, 14), Face); // not on the other column
    // Descending flips the triangle: its base is at y 6 and its tip at (9, 15). The old base pixel
    // (5, 14) shows the face again, so the header is redrawn rather than drawn over.
    g.Sort(false, 0);
    g.Repaint();
    EXPECT_EQ(px(g, 5, 6), Dark);
    EXPECT_EQ(px(g, 13, 6), Dark);
    EXPECT_EQ(px(g, 9, 15), Dark);
    EXPECT_EQ(px(g, 5, 14), Face);
}

TEST(GridDraw, ScrollBarRanges)
{
    // One layout per case. vMax and vPage are read only where the vertical bar is expected, and
    // the both-bars case is checked by its own block below rather than by its table values.
    struct Case {
        const char *name;
        int rows;
        int extraHeight; // beyond header and five rows
        bool noHScroll;
        std::vector<int> widths;
        bool v;
        int vMax, vPage;
        bool h;
    };
    // The view holds the 20-pixel header plus five 16-pixel rows, 100 pixels, so the page step is
    // 5 and the maximum is rows − 5: 10 rows give 5, and 50000 give 49995. 15 extra pixels are
    // less than one row, so that case still pages by 5. Two 400-wide columns sharing a border are
    // 799 wide, more than the 300-pixel picture, so the horizontal bar appears unless NoHScroll is
    // set.
    const Case cases[] = {
        {"10 rows in a view of 5", 10, 0, false, {100, 50}, true, 5, 5, false},
        {"all rows visible", 5, 0, false, {100, 50}, false, 0, 0, false},
        {"a partial row does not count", 10, 15, false, {100, 50}, true, 5, 5, false},
        {"wide columns", 3, 0, false, {400, 400}, false, 0, 0, true},
        {"NoHScroll never shows the bar", 10, 0, true, {400, 400}, true, 5, 5, false},
        {"both bars", 10, 0, false, {400, 400}, true, 0, 0, true},
        {"fifty thousand rows", 50000, 0, false, {100}, true, 49995, 5, false},
    };
    for (const Case &c : cases) {
        APIList g;
        // Set before any column is added, so the flag is in force for the first layout.
        g.setNoHScroll(c.noHScroll);
        for (int w : c.widths)
            g.AddColumn("", w, false);
        for (int r = 0; r < c.rows; ++r)
            g.AddRow(r);
        // The bars' sizes come from their size hints, which depend on the style. The control is
        // made vw wider so that the picture keeps 300 pixels beside a shown vertical bar.
        const int vw = g.vScroll()->sizeHint().width();
        const int hh = g.hScroll()->sizeHint().height();
        int H = 20 + 5 * 16 + c.extraHeight;
        // In the both-bars case the horizontal bar takes hh pixels of height. The control is made
        // that much taller to leave room for five full rows, which is why its page step and
        // maximum stay at 5.
        if (std::string(c.name) == "both bars")
            H += hh;
        g.resize(300 + vw, H);
        g.Repaint();
        EXPECT_EQ(g.vScroll()->isVisibleTo(&g), c.v) << c.name;
        EXPECT_EQ(g.hScroll()->isVisibleTo(&g), c.h) << c.name;
        if (c.v && std::string(c.name) != "both bars") {
            EXPECT_EQ(g.vScroll()->maximum(), c.vMax) << c.name;
            EXPECT_EQ(g.vScroll()->pageStep(), c.vPage) << c.name;
        }
        if (std::string(c.name) == "both bars") {
            EXPECT_EQ(g.vScroll()->pageStep(), 5);
            EXPECT_EQ(g.vScroll()->maximum(), 5);
            // The horizontal maximum is the content width less the picture width: 799 − 300 = 499.
            EXPECT_EQ(g.hScroll()->maximum(), 799 - (300 + vw - vw));
            EXPECT_EQ(g.picList()->width(), 300);
        }
        // Without a vertical bar, the scroll position stays at the top.
        if (!c.v) {
            EXPECT_EQ(g.vScroll()->value(), 0) << c.name;
        }
        // The picture gets the whole height, less the horizontal bar's share when that bar is
        // shown.
        EXPECT_EQ(g.picList()->height(), H - (c.h ? hh : 0)) << c.name;
    }
}

TEST(GridDraw, ScrolledGridDrawsFromTheTopRow)
{
    APIList g;
    // Exactly the header plus five rows, so 20 rows give a maximum of 15.
    g.resize(300, 20 + 5 * 16);
    g.AddColumn("", 100, false);
    for (int r = 0; r < 20; ++r)
        g.AddRow(r);
    // The grid is repainted first so the bar has its range before its value is set.
    g.Repaint();
    g.setRowSelected(7, true);
    // With the value at 6, row 6 is drawn at the top (y 19 to 35) and row 7 below it (35 to 51).
    // The pixels are read without a Repaint, so setting the value redraws the grid.
    g.vScroll()->setValue(6); // row 7 is now the second visible row
    EXPECT_EQ(px(g, 50, 40), Selected);
    EXPECT_EQ(px(g, 50, 28), White);
    // The bar's value stays in range when rows go.
    g.Clear();
    g.Repaint();
    EXPECT_EQ(g.vScroll()->value(), 0);
    EXPECT_FALSE(g.vScroll()->isVisibleTo(&g));
}

TEST(GridDraw, BuffersGrowWithTheControl)
{
    // One 5000-wide column and one selected row, so the selection colour spans well past the
    // buffer's starting width.
    APIList g;
    g.AddColumn("", 5000, false);
    g.AddRow(0);
    g.setRowSelected(0, true);
    // The buffer's size before any resize; the control is then made 200 pixels wider than that.
    const QSize screen = g.listBuffer().size();
    g.resize(screen.width() + 200, 100);
    g.Repaint();
    // The buffer grows to at least the new width. The probe 100 pixels past the old width, in row
    // 0 (y 19 to 35), shows that the selection was drawn into the grown part.
    EXPECT_GE(g.listBuffer().width(), screen.width() + 200);
    EXPECT_EQ(px(g, screen.width() + 100, 25), Selected);
}

TEST(GridDraw, ToolTipFollowsTheMouseAndKeepsInside)
{
    APIList g;
    smallGrid(g);
    // Column 1 (x 99 to 148) of row 0 gets the tooltip, while column 0 of that row has none.
    APICell c = g.GetCell(1, 0);
    c.ToolTipText = "A tooltip text";
    g.SetCell(1, 0, c);
    // The control is 160 pixels wide, so a mouse at x 120 is near enough to the right edge that
    // the box is drawn to its left.
    g.resize(160, 200);
    g.Repaint();
    auto move = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, g.picList()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g.picList(), &e);
    };
    const qint32 tipFace = RGB(255, 255, 225);
    // Counts pixels of the tooltip face colour in the shown buffer, in columns x0 to x1 − 1, over
    // the picture's full height.
    auto tipPixels = [&](int x0, int x1) {
        int n = 0;
        const QImage img = g.shownBuffer();
        for (int y = 0; y < g.picList()->height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += colorref::fromQRgb(img.pixel(x, y)) == tipFace;
        return n;
    };
    // The move is sent straight to the surface, and the box is found without a Repaint.
    move({120, 25});
    // Near the right edge the box is drawn to the left of the mouse.
    EXPECT_GT(tipPixels(0, 120), 0);
    EXPECT_EQ(tipPixels(121, 300), 0);
    EXPECT_EQ(colorref::fromQRgb(g.listBuffer().pixel(110, 60)), White); // the list buffer stays clean
    move({50, 25}); // a cell without a tooltip: the box goes
    EXPECT_EQ(tipPixels(0, 300), 0);

    // Near the bottom edge the box goes above the mouse.
    g.resize(160, 20 + 3 * 16 + 2);
    // The resize above leaves 20 + 3 × 16 + 2 = 70 pixels: just room for the header and three
    // rows, so a mouse in the last row has no room for the box below it.
    g.Repaint();
    // c still holds the copy taken from column 1 of row 0. With new text, it is stored into column
    // 1 of row 2.
    c.ToolTipText = "Bottom";
    g.SetCell(1, 2, c);
    // y 60 is inside row 2, which spans 51 to 67.
    move({110, 60});
    // lowest keeps the largest y of any tooltip pixel and highest the smallest. highest ≥ 0 proves
    // that a pixel was found, and lowest < 60 proves that the whole box sits above the mouse.
    int lowest = -1, highest = 1000;
    const QImage img = g.shownBuffer();
    for (int y = 0; y < g.picList()->height(); ++y) {
        for (int x = 0; x < g.picList()->width(); ++x) {
            if (colorref::fromQRgb(img.pixel(x, y)) == tipFace) {
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
            }
        }
    }
    EXPECT_GE(highest, 0);
    EXPECT_LT(lowest, 60);
}

TEST(GridDraw, CellPicturesByAlignment)
{
    APIList g;
    smallGrid(g);
    // A 4 by 3 all-red picture, so its exact extent can be probed.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const APIPicture pic(red);
    struct Case {
        qint32 align;
        int left; // in the first column: x1 = 0, x2 = 100
    };
    // Each case overwrites cell (0, 0) and repaints. The expected left x values fit a 2-pixel
    // inset on the left, (100 − 4) / 2 = 48 for the centre, and 100 − 4 − 2 = 94 on the right.
    for (const Case c : {Case{ALIGN_Left, 2}, Case{ALIGN_Center, 48}, Case{ALIGN_Right, 94}}) {
        APICell cell = g.GetCell(0, 0);
        cell.Pic = pic;
        cell.Align = c.align;
        g.SetCell(0, 0, cell);
        g.Repaint();
        // Row 0 spans y1 = 19: the picture's top is at 21.
        EXPECT_EQ(px(g, c.left, 21), RGB(255, 0, 0)) << c.align;
        // Both opposite corners are red, and the pixels just left of, right of and below the
        // picture are white, so it is drawn at its own 4 by 3 size.
        EXPECT_EQ(px(g, c.left + 3, 23), RGB(255, 0, 0)) << c.align;
        EXPECT_EQ(px(g, c.left - 1, 21), White) << c.align;
        EXPECT_EQ(px(g, c.left + 4, 21), White) << c.align;
        EXPECT_EQ(px(g, c.left, 24), White) << c.align;
    }
}

// Captions are drawn: left, centred and right aligned, in the header, an unselected and a
// selected row, with and without the focus.  Ink (a pixel that differs from the same grid
// without captions) lies in the third of its cell that the alignment names, in the caption's
// colour, and nowhere else.
TEST(GridDraw, CaptionsAreDrawnInTheirCellsByAlignment)
{
    // Three columns of 150 and two rows give, per column, a header, an unselected row 0 and a
    // selected row 1.
    constexpr int kWidth = 150, kRows = 2;
    const qint32 aligns[] = {ALIGN_Left, ALIGN_Center, ALIGN_Right};
    for (bool focus : {true, false}) {
        SCOPED_TRACE(focus ? "focused" : "unfocused");
        // blank and g are built the same way, and only g gets captions, so any pixel where the two
        // buffers differ is caption ink.
        APIList blank;
        APIList g;
        for (APIList *grid : {&blank, &g}) {
            grid->resize(500, 120);
            for (int c = 0; c < 3; ++c)
                grid->AddColumn("", kWidth, false);
            for (int r = 0; r < kRows; ++r)
                grid->AddRow(r);
            grid->setRowSelected(1, true);
            // Both grids lose the focus alike, so their selection colour does not differ.
            if (!focus) {
                QFocusEvent out(QEvent::FocusOut);
                QCoreApplication::sendEvent(grid->picList(), &out);
            }
        }
        // Each column's header caption (the column's Cell) and its cells get the same text and
        // that column's alignment: left, centre, right.
        for (int c = 0; c < 3; ++c) {
            APIColumn column = g.GetColumn(c);
            column.Cell.Caption = QStringLiteral("Wm");
            column.Cell.Align = aligns[c];
            g.SetColumn(c, column);
            for (int r = 0; r < kRows; ++r) {
                APICell cell = g.GetCell(c, r);
                cell.Caption = QStringLiteral("Wm");
                cell.Align = aligns[c];
                g.SetCell(c, r, cell);
            }
        }
        blank.Repaint();
        g.Repaint();
        const QImage &a = blank.listBuffer();
        const QImage &b = g.listBuffer();

        // Cell (c, band): band 0 is the header (y 0..20), band 1 + r is row r (y1 = 19 + 16 r).
        struct Ink {
            int count = 0, left = INT_MAX, right = -1, darkest = 255, lightest = 0;
        };
        // For column c, ink[c][band] gathers the header (band 0) and rows 0 and 1 (bands 1 and 2).
        // It holds the pixel count, the leftmost and rightmost x relative to the cell's left edge,
        // and colour extremes.
        Ink ink[3][1 + kRows];
        int stray = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 500; ++x) {
                if (a.pixel(x, y) == b.pixel(x, y))
                    continue;
                // Columns share a border pixel, so column c starts at c × 149: x 300 gives 300 /
                // 149 = 2 and x1 = 298. A pixel at y 40 gives (40 − 19) / 16 + 1 = 2, the band of
                // row 1, which spans 35 to 51.
                const int c = x / (kWidth - 1);
                const int band = y < 20 ? 0 : (y - 19) / 16 + 1;
                const int x1 = c * (kWidth - 1);
                const int y1 = band == 0 ? 0 : 19 + 16 * (band - 1);
                const int y2 = band == 0 ? 20 : y1 + 16;
                // Ink on a border line, right of the three columns, below row 1, or otherwise
                // outside a cell's interior counts as stray, and the test allows none.
                if (c > 2 || band > kRows || x <= x1 || x >= x1 + kWidth - 1 || y <= y1 || y >= y2) {
                    ++stray;
                    continue;
                }
                Ink &i = ink[c][band];
                ++i.count;
                i.left = std::min(i.left, x - x1);
                i.right = std::max(i.right, x - x1);
                const QColor colour(b.pixel(x, y));
                // darkest keeps the smallest of each pixel's brightest channel, so ≤ 60 means some
                // pixel is dark in all three channels. lightest keeps the largest of each pixel's
                // dimmest channel, so ≥ 230 means some pixel is light in all three.
                i.darkest = std::min(i.darkest, std::max({colour.red(), colour.green(), colour.blue()}));
                i.lightest = std::max(i.lightest, std::min({colour.red(), colour.green(), colour.blue()}));
            }
        }
        EXPECT_EQ(stray, 0);
        for (int c = 0; c < 3; ++c) {
            for (int band = 0; band <= kRows; ++band) {
                const char *where = band == 0 ? "header" : band == 1 ? "unselected row" : "selected row";
                SCOPED_TRACE(testing::Message() << "column " << c << ", " << where);
                const Ink &i = ink[c][band];
                // A cell needs at least 10 ink pixels, all inside the third of the 150-pixel cell
                // that the alignment names: 0 to 49 for left, 50 to 99 for centre and 100 to 149
                // for right.
                EXPECT_GE(i.count, 10);
                EXPECT_GE(i.left, c * kWidth / 3);
                EXPECT_LT(i.right, (c + 1) * kWidth / 3);
                // Black text, but white on a focused selection.
                if (band == 2 && focus)
                    EXPECT_GE(i.lightest, 230);
                else
                    EXPECT_LE(i.darkest, 60);
            }
        }
    }
}
