/*
 * Implements the APIList grid's row, cell and column store, its properties and its factory
 * functions. Rows live in a vector of MaxRows slots made in the constructor, and only m_rowCount
 * moves. Row and cell accessors check indices against it and, out of range, return a default
 * record or do nothing. Columns can only be added while no rows exist, AddRow reuses the next slot
 * after resetting it, and deleting rows packs the kept ones to the front before rowsRemoved emits
 * the signals. Pens, brushes and the font are created in the constructor, rebuilt when their
 * colour or width changes, and freed in the destructor.
 */
#include "grid/apilist.h"

#include "grid/colorref.h"
#include "grid/piclist.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

using colorref::RGB;

namespace {

// A shared default cell that AutoSize measures for rows whose cell array is shorter than the
// column list.
const APICell &emptyCell()
{
    static const APICell cell;
    return cell;
}

// The buffer sizes go out as qint16, so a screen width of 40000 becomes 32767 and a negative one
// becomes 0.
qint16 clamp16(int v) { return qint16(std::clamp(v, 0, 32767)); }

} // namespace

// m_rows gets all MaxRows default slots here, so adding rows never grows the vector.
APIList::APIList(QWidget *parent)
    : QWidget(parent)
    , m_rows(size_t(MaxRows))
    , m_backColor(RGB(255, 255, 255))
    , m_gridColor(RGB(150, 150, 150))
{
    setObjectName(QStringLiteral("APIList"));
    m_nullPen = APICreatePen(0, 0, DRAW_Empty);
    m_backBrush = APICreateBrush(m_backColor, FILL_Solid);
    m_gridPen = APICreatePen(m_gridWidth, m_gridColor, DRAW_Solid);
    m_headerBrush = APICreateBrush(RGB(200, 200, 200), FILL_Solid);
    m_whitePen = APICreatePen(1, RGB(255, 255, 255), DRAW_Solid);
    m_darkPen = APICreatePen(1, RGB(50, 50, 50), DRAW_Solid);
    m_shadowPen = APICreatePen(1, RGB(100, 100, 100), DRAW_Solid);
    m_gridFont = APICreateFont(9, QStringLiteral("MS Sans Serif"), false, false, false);
    m_blackPen = APICreatePen(1, RGB(0, 0, 0), DRAW_Solid);
    m_toolTipBrush = APICreateBrush(RGB(255, 255, 225), FILL_Solid);

    // Both off-screen buffers are sized to the whole primary screen, not the widget, with 1024x768
    // when there is no screen.
    QSize screen(1024, 768);
    if (QScreen *s = QGuiApplication::primaryScreen())
        screen = s->size();
    m_listDC.Create(clamp16(screen.width()), clamp16(screen.height()));
    m_overlayDC.Create(clamp16(screen.width()), clamp16(screen.height()));

    m_picList = new PicList(this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("vScroll"));
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("hScroll"));
    // Both bars start hidden with an empty range and without focus, and each change of value goes
    // to onScroll.
    for (QScrollBar *bar : {m_vScroll, m_hScroll}) {
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, &APIList::onScroll);
    }
    // This overrides the loop's step of 1 for the horizontal bar only, so the vertical bar keeps a
    // step of 1.
    m_hScroll->setSingleStep(16);
    // Keyboard focus given to the grid goes to the PicList child.
    setFocusProxy(m_picList);
    HookWheel();
}

APIList::~APIList()
{
    UnhookWheel();
    // The loop frees the handles the fields hold now, so a pen or brush rebuilt since construction
    // is freed too.
    for (GdiHandle h : {m_nullPen, m_backBrush, m_gridPen, m_headerBrush, m_whitePen, m_darkPen, m_shadowPen,
                        m_gridFont, m_blackPen, m_toolTipBrush})
        APIDeleteObject(h);
}

QWidget *APIList::picList() const { return m_picList; }

// --- properties --------------------------------------------------------------------------

void APIList::setBackColor(qint32 c)
{
    m_backColor = c;
    RebuildBackBrush();
}

void APIList::setGridColor(qint32 c)
{
    m_gridColor = c;
    RebuildGridPen();
}

void APIList::setGridWidth(qint32 w)
{
    m_gridWidth = w;
    RebuildGridPen();
}

void APIList::setRowHeight(qint32 h) { m_rowHeight = h; }

void APIList::setNoHScroll(bool on)
{
    m_noHScroll = on;
    UpdateScrollBars();
}

void APIList::RebuildBackBrush()
{
    // The old handle is deleted before the new one is made, so the field never keeps a freed
    // handle; no repaint follows.
    APIDeleteObject(m_backBrush);
    m_backBrush = APICreateBrush(m_backColor, FILL_Solid);
}

void APIList::RebuildGridPen()
{
    APIDeleteObject(m_gridPen);
    m_gridPen = APICreatePen(m_gridWidth, m_gridColor, DRAW_Solid);
}

bool APIList::SortAscending(qint32 colIdx) const
{
    // With no sort column (-1) this is false for every index, and it is true only for the current
    // sort column in ascending order.
    return m_sortColumn != -1 && colIdx == m_sortColumn && m_sortAscending;
}

bool APIList::RowSelected(qint32 rowIdx) const
{
    return rowIdx >= 0 && rowIdx < m_rowCount && m_rows[size_t(rowIdx)].Selected;
}

void APIList::setRowSelected(qint32 rowIdx, bool on)
{
    if (rowIdx >= 0 && rowIdx < m_rowCount)
        m_rows[size_t(rowIdx)].Selected = on;
}

qint32 APIList::RowID(qint32 rowIdx) const
{
    // A row outside 0..m_rowCount-1 reads as ID 0.
    return rowIdx >= 0 && rowIdx < m_rowCount ? m_rows[size_t(rowIdx)].ID : 0;
}

void APIList::setRowID(qint32 rowIdx, qint32 id)
{
    if (rowIdx >= 0 && rowIdx < m_rowCount)
        m_rows[size_t(rowIdx)].ID = id;
}

// --- methods -----------------------------------------------------------------------------

qint32 APIList::BlendColors(qint32 c1, qint32 c2, float s) const
{
    const double t = double(s);
    auto mix = [t](int a, int b) {
        // Each channel is a linear mix, so s=0 gives c1 and s=1 gives c2: red 0 and 255 at s=0.5
        // gives 127.5, which rounds to 128, and an s outside 0..1 is clamped to 0..255.
        const double v = std::nearbyint((1.0 - t) * a + t * b); // halves to even
        return int(std::clamp(v, 0.0, 255.0));
    };
    using namespace colorref;
    return RGB(mix(red(c1), red(c2)), mix(green(c1), green(c2)), mix(blue(c1), blue(c2)));
}

bool APIList::AddColumn(const QString &Caption, qint32 Size, bool bFixed)
{
    // Row cell arrays are sized to the column count, so columns are refused once any row exists.
    if (m_rowCount > 0)
        return false;
    APIColumn col;
    col.Cell.Caption = Caption;
    col.Cell.Align = ALIGN_Center;
    col.Cell.TextColor = 0;
    col.Cell.hFont = m_gridFont;
    col.Cell.BackColor = 0;
    col.Cell.TextSpace = 0;
    col.Width = Size;
    col.OriginalWidth = Size;
    col.Fixed = bFixed;
    col.Visible = true;
    m_columns.push_back(std::move(col));
    return true;
}

void APIList::AllocateAllRows()
{
    if (m_columns.empty())
        return;
    // Every one of the MaxRows slots gets a cell array sized to the current columns, so
    // resetRowSlot can refill it in place; with no columns nothing changes and m_preallocated
    // stays false.
    const qsizetype n = ColumnCount();
    for (APIRow &row : m_rows)
        row.Cells = QVector<APICell>(n);
    m_preallocated = true;
}

void APIList::resetRowSlot(APIRow &row, qint32 id)
{
    // Every field of a reused slot is reset, so nothing of a deleted row shows on a new one.
    APICell fresh;
    fresh.Align = ALIGN_Left;
    fresh.TextColor = 0;
    fresh.hFont = m_gridFont;
    fresh.BackColor = -1;
    const qsizetype n = ColumnCount();
    // The array is made anew unless rows were preallocated and it already has the column count;
    // then it is only overwritten.
    if (row.Cells.size() != n || !m_preallocated)
        row.Cells = QVector<APICell>(n, fresh);
    else
        std::fill(row.Cells.begin(), row.Cells.end(), fresh);
    row.ID = id;
    row.Selected = false;
    row.sortCmp.clear();
}

qint32 APIList::AddRow(qint32 ID)
{
    // Returns -1 when the store is full; otherwise the new row's index, so the first call returns
    // 0.
    if (m_rowCount >= MaxRows)
        return -1;
    resetRowSlot(m_rows[size_t(m_rowCount)], ID);
    return m_rowCount++;
}

APIRow APIList::GetRow(qint32 rowIdx) const
{
    if (rowIdx < 0 || rowIdx >= m_rowCount)
        return {};
    return m_rows[size_t(rowIdx)];
}

void APIList::SetRow(qint32 rowIdx, const APIRow &newRow)
{
    if (rowIdx < 0 || rowIdx >= m_rowCount)
        return;
    APIRow &row = m_rows[size_t(rowIdx)];
    // The whole record is copied, and a cell array longer than the column list is kept as it is.
    row = newRow;
    // A short cell array is padded with default cells so no later read runs past its end.
    if (row.Cells.size() < ColumnCount()) {
        APICell fresh;
        fresh.hFont = m_gridFont;
        fresh.BackColor = -1;
        row.Cells.resize(ColumnCount(), fresh);
    }
}

APICell APIList::GetCell(qint32 colIdx, qint32 rowIdx) const
{
    if (rowIdx < 0 || rowIdx >= m_rowCount || colIdx < 0 || colIdx >= ColumnCount())
        return {};
    const APIRow &row = m_rows[size_t(rowIdx)];
    // A column past the end of this row's array reads as a default cell.
    return colIdx < row.Cells.size() ? row.Cells[colIdx] : APICell();
}

void APIList::SetCell(qint32 colIdx, qint32 rowIdx, const APICell &newCell)
{
    if (rowIdx < 0 || rowIdx >= m_rowCount || colIdx < 0 || colIdx >= ColumnCount())
        return;
    APIRow &row = m_rows[size_t(rowIdx)];
    // The array is grown to the full column count, not just to colIdx, before the write.
    if (colIdx >= row.Cells.size()) {
        APICell fresh;
        fresh.hFont = m_gridFont;
        fresh.BackColor = -1;
        row.Cells.resize(ColumnCount(), fresh);
    }
    row.Cells[colIdx] = newCell;
}

APIColumn APIList::GetColumn(qint32 colIdx) const
{
    if (colIdx < 0 || colIdx >= ColumnCount())
        return {};
    return m_columns[size_t(colIdx)];
}

void APIList::SetColumn(qint32 colIdx, const APIColumn &newColumn)
{
    if (colIdx < 0 || colIdx >= ColumnCount())
        return;
    m_columns[size_t(colIdx)] = newColumn;
}

void APIList::Repaint()
{
    ensureBuffers(width(), height());
    UpdateScrollBars();
    // When the list has never been drawn whole, it is drawn once before LayoutChildren and again
    // after it.
    if (!m_wholeDrawn)
        DrawList(true);
    LayoutChildren();
    DrawList(true);
}

void APIList::DeleteSelection()
{
    // The compaction keeps order: with rows A(selected) B C(selected) D the swaps give B D C A and
    // kept=2, so the removed rows sit in the slots beyond kept until AddRow resets them.
    qint32 kept = 0;
    for (qint32 r = 0; r < m_rowCount; ++r) {
        if (m_rows[size_t(r)].Selected)
            continue;
        if (kept != r)
            std::swap(m_rows[size_t(kept)], m_rows[size_t(r)]);
        ++kept;
    }
    rowsRemoved(kept);
}

void APIList::Clear()
{
    // Slots are not freed; the count drops to 0 and the signals still fire.
    rowsRemoved(0);
}

void APIList::rowsRemoved(qint32 kept)
{
    m_rowCount = kept;
    // Anchor and cursor are forgotten because their indices may now name other rows.
    m_anchor = -1;
    m_cursor = -1;
    // A handler of the first signal may delete the grid.
    QPointer<APIList> alive(this);
    emit SelectionDeleted();
    if (alive)
        emit SelectionChanged();
}

void APIList::AutoSize(qint32 colIdx, qint32 maxSize, bool bConsiderHeader)
{
    if (colIdx < 0 || colIdx >= ColumnCount())
        return;
    APIColumn &col = m_columns[size_t(colIdx)];
    // Fixed columns keep their width.
    if (col.Fixed)
        return;
    APIDC *dc = m_listDC.hDC();
    qint32 widest = 0;
    auto measure = [&](const APICell &cell) {
        if (cell.hFont != 0 && dc)
            dc->selectObject(cell.hFont);
        // Width is text width plus TextSpace plus 12, so a 50-pixel caption with TextSpace 4 needs
        // 66.
        const qint32 w = APITextExtent(dc, cell.Caption).width() + cell.TextSpace + 12;
        // With a limit (maxSize not -1), the first cell wider than it ends the scan and the column
        // takes maxSize.
        if (maxSize != -1 && w > maxSize)
            return false;
        widest = std::max(widest, w);
        return true;
    };
    if (bConsiderHeader && !measure(col.Cell)) {
        col.Width = maxSize;
        return;
    }
    for (qint32 r = 0; r < m_rowCount; ++r) {
        const APIRow &row = m_rows[size_t(r)];
        if (!measure(colIdx < row.Cells.size() ? row.Cells[colIdx] : emptyCell())) {
            col.Width = maxSize;
            return;
        }
    }
    // With no rows and the header skipped, widest stays 0 and the column gets width 0.
    col.Width = widest;
}

// --- factory -----------------------------------------------------------------------------

namespace Gridlet {

QWidget *CreateControl(const QString &classKey, QWidget *parent)
{
    // Only this exact key creates a grid.
    if (classKey == QLatin1String("Gridlet.APIList"))
        return new APIList(parent);
    return nullptr;
}

APIList *CreateAPIList(QWidget *parent) { return new APIList(parent); }

} // namespace Gridlet
