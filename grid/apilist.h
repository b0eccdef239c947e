// APIList: the owner-drawn grid that every list of the program is shown in.  It keeps its own
// copy of every row, cell and column (hosts exchange whole records by value), draws itself
// through two off-screen buffers, and reports what the user does through its signals, which
// run synchronously: a handler's Cancel is read after it returns.
#pragma once

#include "grid/apidraw.h"
#include "grid/apitypes.h"
#include "grid/clsmemdc.h"
#include "grid/subclass.h"

#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QMimeData;
class QScrollBar;
class PicList;

class APIList : public QWidget, public ISubclass {
    Q_OBJECT
public:
    // Dispatch identifiers: hosts may call every property and method by number.
    enum DispId : qint32 {
        DISPID_BackColor = 0x6803000E,
        DISPID_GridColor = 0x6803000D,
        DISPID_GridWidth = 0x6803000C,
        DISPID_DrawHGrid = 0x6803000B,
        DISPID_DrawVGrid = 0x6803000A,
        DISPID_HeadHeight = 0x68030009,
        DISPID_RowHeight = 0x68030008,
        DISPID_ShowToolTips = 0x68030007,
        DISPID_RowCount = 0x68030006,
        DISPID_ColumnCount = 0x68030005,
        DISPID_NoHScroll = 0x68030004,
        DISPID_SelectAble = 0x68030003,
        DISPID_SortAscending = 0x68030002,
        DISPID_RowSelected = 0x68030001,
        DISPID_RowID = 0x68030000,
        DISPID_BlendColors = 0x6003002F,
        DISPID_AddColumn = 0x60030033,
        DISPID_AllocateAllRows = 0x60030034,
        DISPID_AddRow = 0x60030035,
        DISPID_GetRow = 0x60030036,
        DISPID_SetRow = 0x60030037,
        DISPID_GetCell = 0x60030038,
        DISPID_SetCell = 0x60030039,
        DISPID_GetColumn = 0x6003003A,
        DISPID_SetColumn = 0x6003003B,
        DISPID_Repaint = 0x6003003C,
        DISPID_DeleteSelection = 0x6003003D,
        DISPID_Clear = 0x6003003E,
        DISPID_AutoSize = 0x6003003F,
        DISPID_Sort = 0x60030040,
    };
    // Event numbers, in the order of the signals.
    enum EventId : qint32 {
        EVENT_SelectionChanged = 1,
        EVENT_SelectionDeleted,
        EVENT_RightMouseDown,
        EVENT_QueryDelete,
        EVENT_ColumnClick,
        EVENT_ColumnRightClick,
        EVENT_CellClick,
        EVENT_CellDblClick,
        EVENT_GotDragDrop,
    };
    enum class InvokeKind { Call, PropertyPut };

    static constexpr qint32 MaxRows = 50000;

    explicit APIList(QWidget *parent = nullptr);
    ~APIList() override;

    // Properties.  Assigning never repaints; the host calls Repaint.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 c);
    qint32 GridColor() const { return m_gridColor; }
    void setGridColor(qint32 c);
    qint32 GridWidth() const { return m_gridWidth; }
    void setGridWidth(qint32 w);
    bool DrawHGrid() const { return m_drawHGrid; }
    void setDrawHGrid(bool on) { m_drawHGrid = on; }
    bool DrawVGrid() const { return m_drawVGrid; }
    void setDrawVGrid(bool on) { m_drawVGrid = on; }
    qint32 HeadHeight() const { return m_headHeight; }
    void setHeadHeight(qint32 h) { m_headHeight = h; }
    qint32 RowHeight() const { return m_rowHeight; }
    void setRowHeight(qint32 h);
    bool ShowToolTips() const { return m_showToolTips; }
    void setShowToolTips(bool on) { m_showToolTips = on; }
    qint32 RowCount() const { return m_rowCount; }
    qint32 ColumnCount() const { return qint32(m_columns.size()); }
    bool NoHScroll() const { return m_noHScroll; }
    void setNoHScroll(bool on);
    bool SelectAble() const { return m_selectAble; }
    void setSelectAble(bool on) { m_selectAble = on; }
    bool SortAscending(qint32 colIdx) const;
    bool RowSelected(qint32 rowIdx) const;
    void setRowSelected(qint32 rowIdx, bool on);
    qint32 RowID(qint32 rowIdx) const;
    void setRowID(qint32 rowIdx, qint32 id);

    // Methods.
    qint32 BlendColors(qint32 c1, qint32 c2, float s) const;
    bool AddColumn(const QString &Caption, qint32 Size, bool bFixed);
    void AllocateAllRows();
    qint32 AddRow(qint32 ID);
    APIRow GetRow(qint32 rowIdx) const;
    void SetRow(qint32 rowIdx, const APIRow &newRow);
    APICell GetCell(qint32 colIdx, qint32 rowIdx) const;
    void SetCell(qint32 colIdx, qint32 rowIdx, const APICell &newCell);
    APIColumn GetColumn(qint32 colIdx) const;
    void SetColumn(qint32 colIdx, const APIColumn &newColumn);
    void Repaint();
    void DeleteSelection();
    void Clear();
    void AutoSize(qint32 colIdx, qint32 maxSize = -1, bool bConsiderHeader = true);
    void Sort(bool bAscending, qint32 colIdx, qint32 colIdx2 = -1, qint32 colIdx3 = -1);

    // Calls a property or method by its dispatch identifier.  A property get and a method are
    // InvokeKind::Call; a property let is PropertyPut with the value last.  *ok is false for
    // an unknown identifier or unusable arguments.
    QVariant Invoke(qint32 id, const QVariantList &arguments = {}, InvokeKind kind = InvokeKind::Call,
                    bool *ok = nullptr);

    // Input state, for hosts and tests that need to look.
    qint32 anchorRow() const { return m_anchor; }
    qint32 cursorRow() const { return m_cursor; }
    bool hasFocusFlag() const { return m_focus; }
    qint32 sortColumn() const { return m_sortColumn; }
    QWidget *picList() const;
    QScrollBar *vScroll() const { return m_vScroll; }
    QScrollBar *hScroll() const { return m_hScroll; }
    // The buffer that is shown: the overlay with tooltips on, else the list buffer.
    const QImage &shownBuffer();
    const QImage &listBuffer() { return m_listDC.hBmp(); }
    // The grid font (the default font of new cells).
    GdiHandle gridFont() const { return m_gridFont; }

    // ISubclass: the wheel reaches the grid through the message hook.
    EMsgResponse MsgResponse() const override { return emrPreprocess; }
    void setMsgResponse(EMsgResponse) override {}
    qint32 WindowProc(QObject *hwnd, qint32 iMsg, QEvent *event) override;

signals:
    void SelectionChanged();
    void SelectionDeleted();
    void RightMouseDown(qint32 x, qint32 y);
    void QueryDelete(bool &Cancel);
    void ColumnClick(qint32 idx);
    void ColumnRightClick();
    void CellClick(qint32 colIdx, qint32 rowIdx);
    void CellDblClick();
    void GotDragDrop(const QMimeData *Data);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PicList;

    // Drawing and scrolling.
    void DrawList(bool whole);
    void DrawCell(const DrawRECT &r, const APICell &cell, bool header, bool selected, bool arrow);
    void ShowToolTip(const QString &text, qint32 x, qint32 y);
    void LayoutChildren();
    void UpdateScrollBars();
    void SetScrollRange(QScrollBar *bar, bool enabled, qint32 total, qint32 page);
    void ScrollRows(qint32 n);
    void ScrollPixels(qint32 n);
    void scrollBarBy(QScrollBar *bar, bool enabled, qint32 n);
    void paintList(QPainter *p);
    void ensureBuffers(int w, int h);
    void RebuildBackBrush();
    void RebuildGridPen();
    void onScroll();

    // Input.
    void SelectRow(qint32 row, bool rightClick);
    void keyDown(QKeyEvent *event);
    void keyUp(QKeyEvent *event);
    void mouseDown(QMouseEvent *event);
    void mouseMove(QMouseEvent *event);
    void mouseUp(QMouseEvent *event);
    void doubleClick(QMouseEvent *event);
    void dropData(const QMimeData *data);
    void focusChanged(bool in);
    void HookWheel();
    void UnhookWheel();
    qint32 rowAt(qint32 y) const;
    qint32 columnAt(qint32 x) const;
    qint32 columnLeft(qint32 col) const;
    bool vEnabled() const { return m_vEnabled; }

    // Row store helpers.
    void resetRowSlot(APIRow &row, qint32 id);
    // Keeps the first `kept` rows, forgets anchor and cursor and tells the owner.
    void rowsRemoved(qint32 kept);
    void quickSortRows(qint32 low, qint32 high, bool ascending);

    PicList *m_picList = nullptr;
    QScrollBar *m_vScroll = nullptr;
    QScrollBar *m_hScroll = nullptr;
    bool m_vEnabled = false;
    bool m_hEnabled = false;

    std::vector<APIColumn> m_columns;
    std::vector<APIRow> m_rows; // the fixed store of MaxRows slots
    qint32 m_rowCount = 0;
    bool m_preallocated = false;

    qint32 m_backColor;
    qint32 m_gridColor;
    qint32 m_gridWidth = 1;
    bool m_drawHGrid = false;
    bool m_drawVGrid = true;
    qint32 m_headHeight = 20;
    qint32 m_rowHeight = 16;
    bool m_showToolTips = true;
    bool m_noHScroll = false;
    bool m_selectAble = true;

    qint32 m_anchor = -1;
    qint32 m_cursor = -1;
    qint32 m_sortColumn = -1;
    bool m_sortAscending = false;
    bool m_focus = true;
    bool m_shift = false;
    bool m_ctrl = false;
    qint32 m_resizeColumn = -1;
    qint32 m_resizeStart = 0;
    bool m_resizing = false;
    bool m_dragSelecting = false;
    bool m_toolTipVisible = false;
    bool m_wheelHooked = false;
    int m_wheelRemainder = 0;
    bool m_wholeDrawn = false;
    bool m_holdDraw = false;

    clsMemDC m_listDC;
    clsMemDC m_overlayDC;
    GdiHandle m_nullPen = 0;
    GdiHandle m_backBrush = 0;
    GdiHandle m_gridPen = 0;
    GdiHandle m_headerBrush = 0;
    GdiHandle m_whitePen = 0;
    GdiHandle m_darkPen = 0;
    GdiHandle m_shadowPen = 0;
    GdiHandle m_gridFont = 0;
    GdiHandle m_blackPen = 0;
    GdiHandle m_toolTipBrush = 0;
};

namespace Gridlet {
// Creates a control by its class key ("Gridlet.APIList"); nullptr for an unknown key.
QWidget *CreateControl(const QString &classKey, QWidget *parent = nullptr);
// The same, typed, for hosts that know what they create.
APIList *CreateAPIList(QWidget *parent = nullptr);
} // namespace Gridlet
