// Keys, mouse, focus, wheel and drops on the drawing surface: selection, cursor, scrolling,
// column resizing, tooltips and the events the host sees.  Handlers of the host run inside
// these functions and may clear the grid or delete it, so state is re-read after each signal.
#include "grid/apilist.h"

#include "grid/piclist.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

void APIList::SelectRow(qint32 row, bool rightClick)
{
    // Ctrl keeps the existing selection. A right click on a row that is already selected also
    // keeps it. Clearing happens even for an out-of-range row, so clicking below the last row
    // deselects everything.
    bool clear = !m_ctrl;
    if (clear && rightClick)
        clear = row < m_rowCount && !m_rows[size_t(row)].Selected;
    if (clear) {
        for (qint32 r = 0; r < m_rowCount; ++r)
            m_rows[size_t(r)].Selected = false;
    }
    if (row < 0 || row >= m_rowCount)
        return;
    // A plain click toggles the row and makes it the anchor. Shift or a drag adds anchor..row
    // inclusive; for example, anchor 3 and row 7 select rows 3 to 7.
    if (!m_shift && !m_dragSelecting) {
        m_anchor = row;
        m_rows[size_t(row)].Selected = !m_rows[size_t(row)].Selected;
    } else if (m_anchor != -1 && m_anchor < m_rowCount) {
        const qint32 a = std::min(m_anchor, row);
        const qint32 b = std::max(m_anchor, row);
        for (qint32 r = a; r <= b; ++r)
            m_rows[size_t(r)].Selected = true;
    }
    // A right click always leaves the clicked row selected, even if the toggle just cleared it.
    if (rightClick)
        m_rows[size_t(row)].Selected = true;
}

qint32 APIList::rowAt(qint32 y) const
{
    if (m_rowHeight <= 0)
        return m_vScroll->value();
    // Division truncates, and rows count from the top scroll value. With headHeight 20, rowHeight
    // 18, scroll 10 and y=60, this gives 40/18=2, so row 12. The result may reach or pass
    // m_rowCount, so callers check it.
    return (y - m_headHeight) / m_rowHeight + m_vScroll->value();
}

qint32 APIList::columnLeft(qint32 col) const
{
    qint32 left = 0;
    for (qint32 c = 0; c < col; ++c) {
        if (m_columns[size_t(c)].Visible)
            left += m_columns[size_t(c)].Width - 1;
    }
    // Screen x of the column's left edge, with shared borders counted once (Width-1 per visible
    // column).
    return left - m_hScroll->value();
}

qint32 APIList::columnAt(qint32 x) const
{
    qint32 left = -m_hScroll->value();
    for (qint32 c = 0; c < ColumnCount(); ++c) {
        const APIColumn &col = m_columns[size_t(c)];
        if (!col.Visible)
            continue;
        const qint32 right = left + col.Width - 1;
        // Strict on both sides: a point exactly on an edge hits no column.
        if (left < x && x < right)
            return c;
        left = right;
    }
    // -1 means no column, including points right of the last column.
    return -1;
}

void APIList::keyDown(QKeyEvent *event)
{
    m_focus = true;
    m_shift = event->modifiers() & Qt::ShiftModifier;
    m_ctrl = event->modifiers() & Qt::ControlModifier;
    // Becomes null if a host handler deletes the list during an emit.
    QPointer<APIList> alive(this);
    const int key = event->key();
    if (key == Qt::Key_Left) {
        ScrollPixels(-50);
        return;
    }
    if (key == Qt::Key_Right) {
        ScrollPixels(50);
        return;
    }
    if (key == Qt::Key_A && m_ctrl) {
        for (qint32 r = 0; r < m_rowCount; ++r)
            m_rows[size_t(r)].Selected = true;
        DrawList(false);
        emit SelectionChanged();
        return;
    }
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // Without selection, vertical keys only scroll: one row for the arrows, one page for PageUp
    // and PageDown.
    if (vertical && !m_selectAble) {
        const qint32 page = m_vScroll->pageStep();
        ScrollRows(key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : key == Qt::Key_PageUp ? -page : page);
        return;
    }
    // Needs an anchor; with no anchor the vertical keys do nothing. Page keys move a page while
    // the bar is enabled, otherwise to the first or last row.
    if (vertical && m_anchor != -1) {
        const qint32 page = m_vScroll->pageStep();
        qint32 cursor = m_cursor;
        switch (key) {
        case Qt::Key_Up: cursor -= 1; break;
        case Qt::Key_Down: cursor += 1; break;
        case Qt::Key_PageUp: cursor = m_vEnabled ? cursor - page : 0; break;
        default: cursor = m_vEnabled ? cursor + page : m_rowCount - 1; break;
        }
        // With zero rows the clamps give -1. SelectRow then only clears the selection and returns.
        cursor = std::max(cursor, 0);
        cursor = std::min(cursor, m_rowCount - 1);
        m_cursor = cursor;
        SelectRow(cursor, false);
        if (m_vEnabled && cursor >= 0) {
            // One redraw below covers the scroll as well.
            m_holdDraw = true;
            // Scrolls just enough to keep the cursor in view. For example, page 10, value 0 and
            // cursor 12 give value 3.
            if (cursor < m_vScroll->value())
                m_vScroll->setValue(cursor);
            if (cursor > m_vScroll->value() + page - 1)
                m_vScroll->setValue(cursor - page + 1);
            m_holdDraw = false;
        }
        DrawList(false);
        emit SelectionChanged();
        return;
    }
    if (key == Qt::Key_Delete) {
        // Delete acts only when some row is selected, and the host can cancel it through
        // QueryDelete's reference argument.
        bool any = false;
        for (qint32 r = 0; r < m_rowCount && !any; ++r)
            any = m_rows[size_t(r)].Selected;
        if (!any)
            return;
        bool cancel = false;
        emit QueryDelete(cancel);
        if (!alive || cancel)
            return;
        DeleteSelection();
        if (alive)
            Repaint();
    }
}

void APIList::keyUp(QKeyEvent *event)
{
    // A release of Shift or Ctrl clears that flag directly; any other key resyncs both flags from
    // the event.
    if (event->key() == Qt::Key_Shift)
        m_shift = false;
    else if (event->key() == Qt::Key_Control)
        m_ctrl = false;
    else {
        m_shift = event->modifiers() & Qt::ShiftModifier;
        m_ctrl = event->modifiers() & Qt::ControlModifier;
    }
}

void APIList::mouseDown(QMouseEvent *event)
{
    m_focus = true;
    m_shift = event->modifiers() & Qt::ShiftModifier;
    m_ctrl = event->modifiers() & Qt::ControlModifier;
    const QPoint pos = event->position().toPoint();
    const bool right = event->button() == Qt::RightButton;
    QPointer<APIList> alive(this);
    // In the header band, a right click raises ColumnRightClick. A left click on the edge
    // mouseMove marked starts resizing; otherwise it is a column click.
    if (pos.y() <= m_headHeight) {
        if (right) {
            emit ColumnRightClick();
            return;
        }
        if (m_resizeColumn != -1) {
            m_resizing = true;
            return;
        }
        const qint32 col = columnAt(pos.x());
        if (col != -1)
            emit ColumnClick(col);
        return;
    }
    const qint32 row = rowAt(pos.y());
    SelectRow(row, right);
    DrawList(false);
    emit SelectionChanged();
    if (!alive)
        return;
    // Re-read: the handler may have cleared the grid.
    if (row >= m_rowCount) {
        m_anchor = -1;
        return;
    }
    // The cursor moves only once the row is known to exist.
    m_cursor = row;
    const qint32 col = columnAt(pos.x());
    if (col != -1) {
        emit CellClick(col, row);
        if (!alive)
            return;
    }
    // A right click reports screen coordinates; a left click starts drag selection.
    if (right) {
        const QPoint global = event->globalPosition().toPoint();
        emit RightMouseDown(global.x(), global.y());
    } else {
        m_dragSelecting = true;
    }
}

void APIList::mouseMove(QMouseEvent *event)
{
    m_shift = event->modifiers() & Qt::ShiftModifier;
    m_ctrl = event->modifiers() & Qt::ControlModifier;
    // A release we never saw (a dialog opened from a click took it) must not leave us
    // resizing or selecting.
    if (event->buttons() == Qt::NoButton) {
        m_resizing = false;
        m_dragSelecting = false;
    }
    const QPoint pos = event->position().toPoint();
    const qint32 x = pos.x();
    const qint32 y = pos.y();
    QPointer<APIList> alive(this);
    if (m_resizing && m_resizeColumn != -1) {
        // m_resizeStart was -scroll at hover time, so left is the column's screen left as it was
        // then. For example, left 100 and x 180 give width 80. Widths of 20 or less are ignored.
        const qint32 left = m_resizeStart + columnLeft(m_resizeColumn) + m_hScroll->value();
        if (x - left > 20) {
            m_columns[size_t(m_resizeColumn)].Width = x - left;
            UpdateScrollBars();
            LayoutChildren();
            DrawList(false);
        }
    } else if (m_dragSelecting) {
        qint32 row = rowAt(y);
        const qint32 vv = m_vScroll->value();
        // Dragging onto the first visible row or past the page scrolls one row. The row is then
        // clamped to the last row.
        if (row <= vv)
            ScrollRows(-1);
        else if (row >= vv + m_vScroll->pageStep())
            ScrollRows(1);
        row = std::min(row, m_rowCount - 1);
        if (row >= 0 && row != m_cursor) {
            SelectRow(row, false);
            m_cursor = row;
            DrawList(false);
            emit SelectionChanged();
            if (!alive)
                return;
        }
    } else {
        // In the header, the pointer within 5 px of a non-fixed column's right edge marks that
        // column for resizing and shows a sizing cursor.
        m_resizeColumn = -1;
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (y < m_headHeight) {
            qint32 left = -m_hScroll->value();
            for (qint32 c = 0; c < ColumnCount(); ++c) {
                const APIColumn &col = m_columns[size_t(c)];
                if (!col.Visible)
                    continue;
                const qint32 rightEdge = left + col.Width - 1;
                if (std::abs(x - rightEdge) < 5 && !col.Fixed) {
                    m_resizeColumn = c;
                    m_resizeStart = -m_hScroll->value();
                    shape = Qt::SizeHorCursor;
                    break;
                }
                left = rightEdge;
            }
        }
        m_picList->setCursor(shape);
    }

    // A tooltip shows for the cell under the pointer when its text is non-empty. Otherwise an
    // existing box is removed by copying the list buffer over the overlay.
    bool shown = false;
    if (y >= m_headHeight && m_showToolTips) {
        const qint32 row = rowAt(y);
        if (row >= 0 && row < m_rowCount) {
            const qint32 col = columnAt(x);
            const APIRow &r = m_rows[size_t(row)];
            if (col != -1 && col < r.Cells.size() && !r.Cells[col].ToolTipText.isEmpty()) {
                ShowToolTip(r.Cells[col].ToolTipText, x, y);
                shown = true;
            }
        }
    }
    if (!shown && m_toolTipVisible) {
        m_toolTipVisible = false;
        m_listDC.Render(m_overlayDC.hDC(), 0, 0);
        m_picList->update();
    }
}

void APIList::mouseUp(QMouseEvent *)
{
    // Ends both resizing and drag selection, whichever was active.
    m_resizing = false;
    m_dragSelecting = false;
    m_picList->setCursor(Qt::ArrowCursor);
}

void APIList::doubleClick(QMouseEvent *) { emit CellDblClick(); }

void APIList::dropData(const QMimeData *data)
{
    if (!data)
        return;
    // The drop's data lives only as long as the drop: take a copy and hand it over once the
    // drop has returned, so a host may open windows from its handler.
    auto copy = std::make_shared<QMimeData>();
    for (const QString &format : data->formats())
        copy->setData(format, data->data(format));
    if (data->hasUrls())
        copy->setUrls(data->urls());
    // The shared pointer keeps the copy alive while the lambda exists. The pointer emitted is
    // valid only during the emit. Using this as context drops the call if the list is destroyed
    // first.
    QTimer::singleShot(0, this, [this, copy] { emit GotDragDrop(copy.get()); });
}

void APIList::focusChanged(bool in)
{
    m_focus = in;
    DrawList(false);
}

void APIList::HookWheel()
{
    // Unhooking first stops repeated calls from attaching twice. The flag is set only when
    // HookAttach returns 0.
    UnhookWheel();
    if (HookAttach(this, m_picList, qint32(QEvent::Wheel)) == 0)
        m_wheelHooked = true;
}

void APIList::UnhookWheel()
{
    if (!m_wheelHooked)
        return;
    HookDetach(this, m_picList, qint32(QEvent::Wheel));
    m_wheelHooked = false;
}

qint32 APIList::WindowProc(QObject *, qint32 iMsg, QEvent *event)
{
    // Only wheel events are handled, and 0 is returned in every case.
    if (iMsg != qint32(QEvent::Wheel) || !event)
        return 0;
    auto *wheel = static_cast<QWheelEvent *>(event);
    // Deltas add up (fine-grained wheels send small steps); 3 rows per notch of 120.
    m_wheelRemainder += wheel->angleDelta().y();
    // A positive delta scrolls up. For example, 240 gives two ScrollRows(-3), and two steps of 60
    // give one after the second.
    while (m_wheelRemainder >= 120) {
        m_wheelRemainder -= 120;
        ScrollRows(-3);
    }
    while (m_wheelRemainder <= -120) {
        m_wheelRemainder += 120;
        ScrollRows(3);
    }
    return 0;
}
