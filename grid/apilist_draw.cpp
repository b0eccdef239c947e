// Drawing and scrolling: rows, header and grid lines go into the list buffer, which is copied
// into the overlay buffer (which may carry a tooltip box); the surface shows one of the two.
#include "grid/apilist.h"

#include "grid/colorref.h"
#include "grid/piclist.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

using colorref::RGB;

namespace {

qint32 roundHalfEven(double v) { return qint32(std::nearbyint(v)); }

} // namespace

void APIList::resizeEvent(QResizeEvent *)
{
    // Buffers grow first so the whole redraw has room. Bar values are set before DrawList reads
    // them, and LayoutChildren runs last because it reads the bar visibility that UpdateScrollBars
    // decides.
    ensureBuffers(width(), height());
    UpdateScrollBars();
    // A resize always redraws: a partial redraw may have blanked what now comes into view.
    DrawList(true);
    LayoutChildren();
}

void APIList::ensureBuffers(int w, int h)
{
    // Buffers start at the screen's size and grow with a control that outgrows them, so a
    // control on a larger screen is never drawn cut off.
    const int bw = m_listDC.Width();
    const int bh = m_listDC.Height();
    // Grow-only: a smaller control keeps the larger buffers.
    if (w <= bw && h <= bh)
        return;
    // Each side is the larger of the control and the buffer, capped at 32767 to fit qint16. For
    // example, a 1920x1080 buffer and a 2500x900 control give 2500x1080.
    const qint16 nw = qint16(std::min(std::max(w, bw), 32767));
    const qint16 nh = qint16(std::min(std::max(h, bh), 32767));
    m_listDC.Create(nw, nh);
    m_overlayDC.Create(nw, nh);
    // The new buffers hold no full drawing yet.
    m_wholeDrawn = false;
}

void APIList::LayoutChildren()
{
    const int W = width();
    const int H = height();
    const int vw = m_vScroll->sizeHint().width();
    const int hh = m_hScroll->sizeHint().height();
    // The surface takes the whole control minus whichever bars are enabled. The bars are placed at
    // the right and bottom even while hidden.
    const int pw = std::max(0, W - (m_vEnabled ? vw : 0));
    const int ph = std::max(0, H - (m_hEnabled ? hh : 0));
    m_picList->setGeometry(0, 0, pw, ph);
    m_vScroll->setGeometry(W - vw, 0, vw, ph);
    m_hScroll->setGeometry(0, H - hh, pw, hh);
}

void APIList::UpdateScrollBars()
{
    const int W = width();
    const int H = height();
    const int vw = m_vScroll->sizeHint().width();
    const int hh = m_hScroll->sizeHint().height();
    // Neighbouring columns share their border pixel, so each visible column adds Width-1 on top of
    // a starting 1. Two columns of 100 give 199.
    qint64 contentWidth = 1;
    for (const APIColumn &c : m_columns) {
        if (c.Visible)
            contentWidth += c.Width - 1;
    }
    // Height includes the header and is computed in 64 bits so large row counts cannot overflow.
    const qint64 contentHeight = qint64(m_rowHeight) * m_rowCount + m_headHeight;

    // A horizontal bar takes height and may force the vertical one, and a vertical bar takes width
    // and may force the horizontal one. For example, W=300, vw=16 and content 290 wide by 500
    // tall: 300<290 fails, then H<500 enables vertical, and 284<290 enables horizontal.
    bool hOn = false;
    bool vOn = false;
    if (W < contentWidth && !m_noHScroll) {
        hOn = true;
        if (H - hh < contentHeight)
            vOn = true;
    }
    if (H < contentHeight) {
        vOn = true;
        if (W - vw < contentWidth && !m_noHScroll)
            hOn = true;
    }
    m_hEnabled = hOn;
    m_vEnabled = vOn;
    const int pageWidth = W - (vOn ? vw : 0);
    // Visible height for rows excludes both the header and the horizontal bar.
    const int pageHeight = H - (hOn ? hh : 0) - m_headHeight;
    SetScrollRange(m_hScroll, hOn, qint32(std::min<qint64>(contentWidth, INT_MAX)), pageWidth);
    // The vertical bar counts rows, not pixels. With pageHeight 180 and rowHeight 20 the page is
    // 9, so 100 rows give a maximum of 91.
    SetScrollRange(m_vScroll, vOn, m_rowCount, m_rowHeight > 0 ? pageHeight / m_rowHeight : 0);
}

void APIList::SetScrollRange(QScrollBar *bar, bool enabled, qint32 total, qint32 page)
{
    if (enabled) {
        // The maximum is total minus page, so the last page ends at the content's end. A disabled
        // bar keeps its old range and only has its value reset to 0.
        bar->setMaximum(std::max(0, total - page));
        bar->setPageStep(std::max(0, page));
    } else {
        bar->setValue(0);
    }
    bar->setEnabled(enabled);
    bar->setVisible(enabled);
}

// Moves a bar by n steps within its range; when it cannot move, the list is still redrawn.
void APIList::scrollBarBy(QScrollBar *bar, bool enabled, qint32 n)
{
    if (!enabled)
        return;
    // The target is clamped into range. For example, value 5 moved by -10 gives 0.
    const int v = std::clamp(bar->value() + n, bar->minimum(), bar->maximum());
    if (v != bar->value())
        bar->setValue(v);
    else
        DrawList(false);
}

void APIList::ScrollRows(qint32 n) { scrollBarBy(m_vScroll, m_vEnabled, n); }

void APIList::ScrollPixels(qint32 n) { scrollBarBy(m_hScroll, m_hEnabled, n); }

void APIList::onScroll()
{
    // The scroll leaves the off-screen part of the buffer stale. m_holdDraw lets keyDown move the
    // bar and draw only once.
    m_wholeDrawn = false;
    if (!m_holdDraw)
        DrawList(false);
}

void APIList::DrawList(bool whole)
{
    APIDC *dc = m_listDC.hDC();
    if (!dc)
        return;
    int AW;
    int AH;
    // A whole draw covers the full buffer. Otherwise only the surface's current size is drawn,
    // though the background fill below always covers the full buffer.
    if (whole) {
        AW = m_listDC.Width();
        AH = m_listDC.Height();
        m_wholeDrawn = true;
    } else {
        AW = m_picList->width();
        AH = m_picList->height();
    }
    const GdiHandle oldPen = dc->selectObject(m_nullPen);
    const GdiHandle oldBrush = dc->selectObject(m_backBrush);
    APIDrawRect(dc, 0, 0, m_listDC.Width(), m_listDC.Height());

    // Finds the first visible column whose right edge lies right of 0 after scrolling; x0 is its
    // unscrolled left. For example, widths 100,100 and hv=150: column 0 gives -50, so x0=99, and
    // column 1 gives 49, so it is first and drawn at sx=-51.
    const qint32 hv = m_hScroll->value();
    const qint32 vv = m_vScroll->value();
    const qint32 nCols = ColumnCount();
    // When no column qualifies, first stays at nCols and the column loops draw nothing.
    qint32 first = nCols;
    qint32 x0 = 0;
    for (qint32 c = 0; c < nCols; ++c) {
        const APIColumn &col = m_columns[size_t(c)];
        if (!col.Visible)
            continue;
        if (x0 + col.Width - hv > 0) {
            first = c;
            break;
        }
        x0 += col.Width - 1;
    }
    qint32 gridRight = 0;
    // gridRight is how far the horizontal grid lines reach: the total width of the visible
    // columns.
    for (const APIColumn &col : m_columns) {
        if (col.Visible)
            gridRight += col.Width - 1;
    }

    qint32 lastBottom = 0;
    bool rowDrawn = false;
    for (qint32 i = vv; i < m_rowCount; ++i) {
        // A row starts one pixel above the header's bottom, so its top border shares the header's
        // edge. With headHeight 20, rowHeight 18 and vv 0, row 0 spans 19..37 and row 1 starts at
        // 37.
        const qint32 y1 = (i - vv) * m_rowHeight + m_headHeight - 1;
        if (y1 > AH)
            break;
        const qint32 y2 = y1 + m_rowHeight;
        lastBottom = y2;
        rowDrawn = true;
        const APIRow &row = m_rows[size_t(i)];
        const bool selected = row.Selected && m_selectAble;
        qint32 x = x0;
        for (qint32 c = first; c < nCols; ++c) {
            const APIColumn &col = m_columns[size_t(c)];
            if (!col.Visible)
                continue;
            const qint32 sx = x - hv;
            if (sx > AW)
                break;
            // Built once with BackColor -1 (no fill). It stands in for rows that hold fewer cells
            // than there are columns.
            static const APICell blank = [] {
                APICell b;
                b.BackColor = -1;
                return b;
            }();
            DrawCell({sx, y1, sx + col.Width, y2}, c < row.Cells.size() ? row.Cells[c] : blank, false, selected,
                     false);
            x += col.Width - 1;
        }
        // The last row always gets its bottom line, even with horizontal grid lines off.
        if (m_drawHGrid || i == m_rowCount - 1) {
            dc->selectObject(m_gridPen);
            APIDrawLine(dc, 0, y2, gridRight, y2);
        }
    }

    qint32 lastRight = 0;
    qint32 x = x0;
    // The header is drawn after the rows, so header cells cover anything drawn in their band. Each
    // column's left vertical grid line runs from the header down to the last row drawn.
    for (qint32 c = first; c < nCols; ++c) {
        const APIColumn &col = m_columns[size_t(c)];
        if (!col.Visible)
            continue;
        const qint32 sx = x - hv;
        if (sx > AW)
            break;
        if (m_drawVGrid && rowDrawn) {
            dc->selectObject(m_gridPen);
            APIDrawLine(dc, sx, m_headHeight, sx, lastBottom + 1);
        }
        DrawCell({sx, 0, sx + col.Width, m_headHeight}, col.Cell, true, false, c == m_sortColumn);
        x += col.Width - 1;
        lastRight = sx + col.Width;
    }
    dc->selectObject(m_gridPen);
    // Closing line at the right edge of the last column drawn.
    APIDrawLine(dc, lastRight - 1, m_headHeight, lastRight - 1, lastBottom + 1);

    dc->selectObject(oldPen);
    dc->selectObject(oldBrush);
    // With tooltips on, the surface shows the overlay buffer, so the fresh list is copied over it.
    // This also removes any tooltip box.
    if (m_showToolTips)
        m_listDC.Render(m_overlayDC.hDC(), 0, 0);
    m_picList->update();
}

void APIList::DrawCell(const DrawRECT &r, const APICell &cell, bool header, bool selected, bool arrow)
{
    APIDC *dc = m_listDC.hDC();
    const qint32 x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    // A header cell is a raised bevel: a dark outline, white top and left highlights, and shadow
    // lines on the bottom and right.
    if (header) {
        dc->selectObject(m_headerBrush);
        dc->selectObject(m_darkPen);
        APIDrawRect(dc, x1, y1, x2, y2);
        dc->selectObject(m_whitePen);
        APIDrawLine(dc, x1 + 1, y1 + 1, x1 + 1, y2 - 1);
        APIDrawLine(dc, x1 + 1, y1 + 1, x2 - 1, y1 + 1);
        dc->selectObject(m_shadowPen);
        APIDrawLine(dc, x1 + 2, y2 - 2, x2 - 1, y2 - 2);
        APIDrawLine(dc, x2 - 2, y1 + 2, x2 - 2, y2 - 2);
        if (arrow) {
            // The arrow is centred on the cell's middle row m. An ascending arrow has its base at
            // m+4 and its apex at m-5; a descending one is flipped.
            const qint32 m = roundHalfEven((y1 + y2) / 2.0);
            dc->selectObject(m_darkPen);
            if (m_sortAscending) {
                APIDrawLine(dc, x1 + 5, m + 4, x1 + 14, m + 4);
                APIDrawLine(dc, x1 + 5, m + 4, x1 + 9, m - 5);
                APIDrawLine(dc, x1 + 9, m - 5, x1 + 13, m + 4);
            } else {
                APIDrawLine(dc, x1 + 5, m - 4, x1 + 14, m - 4);
                APIDrawLine(dc, x1 + 5, m - 4, x1 + 9, m + 5);
                APIDrawLine(dc, x1 + 9, m + 5, x1 + 13, m - 4);
            }
        }
    } else if ((selected || cell.BackColor != -1) && x1 + cell.TextSpace < x2) {
        qint32 colour = cell.BackColor;
        // Without focus, a selected cell turns grey. With focus, the fixed colour is blended half
        // with the list background, or 0.7 with the cell's own colour.
        if (selected) {
            if (!m_focus)
                colour = RGB(200, 200, 200);
            else if (cell.BackColor == -1)
                colour = BlendColors(0x800000, m_backColor, 0.5f);
            else
                colour = BlendColors(0x800000, cell.BackColor, 0.7f);
        }
        // A brush is made for each cell and deleted after the previous brush is selected back.
        const GdiHandle brush = APICreateBrush(colour, FILL_Solid);
        const GdiHandle oldBrush = dc->selectObject(brush);
        const GdiHandle oldPen = dc->selectObject(m_nullPen);
        APIDrawRect(dc, x1 + cell.TextSpace, y1 + 1, x2, y2 + 2);
        dc->selectObject(oldPen);
        dc->selectObject(oldBrush);
        APIDeleteObject(brush);
    }
    if (cell.Pic && !cell.Pic->isNull()) {
        const qint32 w = cell.Pic->width();
        const qint32 h = cell.Pic->height();
        // A picture sits 2 px in from the left or right edge, or centred with half-even rounding.
        // For example, x1=0, x2=101, w=16 gives 42.5, which rounds to 42.
        qint32 left = x1 + 2;
        if (cell.Align == ALIGN_Center)
            left = roundHalfEven((x2 + x1 - w) / 2.0);
        else if (cell.Align == ALIGN_Right)
            left = x2 - w - 2;
        if (QPainter *p = dc->painter()) {
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            p->drawImage(QRect(left, y1 + 2, w, h), *cell.Pic);
        }
    }
    if (!cell.Caption.isEmpty()) {
        // A font handle of 0 keeps whatever font the dc already has.
        if (cell.hFont != 0)
            dc->selectObject(cell.hFont);
        qint32 colour = cell.TextColor;
        if (selected)
            colour = m_focus ? RGB(255, 255, 255) : RGB(0, 0, 0);
        // The text box is inset TextSpace+6 px on the left and 6 px on the right.
        APIDrawText(dc, cell.Caption, colour, cell.Align, x1 + cell.TextSpace + 6, y1 + 3, x2 - 6, y2 - 1);
    }
}

void APIList::ShowToolTip(const QString &text, qint32 x, qint32 y)
{
    // The overlay is refreshed from the list first, so any earlier box disappears before the new
    // one is drawn.
    m_listDC.Render(m_overlayDC.hDC(), 0, 0);
    APIDC *dc = m_overlayDC.hDC();
    if (!dc)
        return;
    const GdiHandle oldBrush = dc->selectObject(m_toolTipBrush);
    const GdiHandle oldPen = dc->selectObject(m_blackPen);
    const GdiHandle oldFont = dc->selectObject(m_gridFont);
    const QSize ext = APITextExtent(dc, text);
    const qint32 w = ext.width() + 6;
    const qint32 h = ext.height() + 4;
    // The box sits 20 px below the pointer. It moves left of the pointer if it would cross the
    // right edge, and above it if it would cross the bottom. For example, with width 300, x=280
    // and w=60, x becomes 220.
    y += 20;
    if (x + w > m_picList->width())
        x -= w;
    if (y + h > m_picList->height())
        y -= h + 20;
    APIDrawRect(dc, x, y, x + w, y + h);
    APIDrawText(dc, text, 0, ALIGN_Left, x + 3, y + 2, 0, 0);
    dc->selectObject(oldBrush);
    dc->selectObject(oldPen);
    dc->selectObject(oldFont);
    m_toolTipVisible = true;
    m_picList->update();
}

const QImage &APIList::shownBuffer()
{
    // Makes the same choice of buffer as paintList.
    return m_showToolTips ? m_overlayDC.hBmp() : m_listDC.hBmp();
}

void APIList::paintList(QPainter *p)
{
    if (m_showToolTips)
        m_overlayDC.Render(p, 0, 0);
    else
        m_listDC.Render(p, 0, 0);
}
