/*
 * Adapts the main grid and a set of main-window callbacks to the jobs' view of the main window.
 * Each grid call first checks the guarded pointer, so once the grid is gone the row count is 0,
 * IDs are -1 and edits do nothing, and each empty callback is skipped. Rows are edited as copies:
 * read with GetRow, changed, passed to UpdateRow, then written back with SetRow.
 */
#include "batch/ui/mainwindowjobs.h"

#include "core/fileservices.h"
#include "core/settings.h"
#include "grid/apilist.h"

MainGridJobs::MainGridJobs(APIList *mp3List, MainWindow main)
    : m_grid(mp3List), m_main(std::move(main))
{
}

qint32 MainGridJobs::RowCount() const { return m_grid ? m_grid->RowCount() : 0; }
bool MainGridJobs::RowSelected(qint32 row) const { return m_grid && m_grid->RowSelected(row); }
qint32 MainGridJobs::RowID(qint32 row) const { return m_grid ? m_grid->RowID(row) : -1; }

// The first three entries of ColumnOrder name the columns filled here: the first centred and given
// its column's width, then the file name, then the folder; a column index outside the row's cells
// is skipped.
bool MainGridJobs::addFileRow(qint32 id, const QString &srcFile)
{
    if (!m_grid)
        return false;
    const qint32 r = m_grid->AddRow(id);
    if (r < 0)
        return false;
    APIRow row = m_grid->GetRow(r);
    auto cell = [&row](qint32 column) -> APICell * {
        return column >= 0 && column < row.Cells.size() ? &row.Cells[column] : nullptr;
    };
    if (APICell *c = cell(ColumnOrder[0])) {
        c->Align = ALIGN_Center;
        c->TextSpace = m_grid->GetColumn(ColumnOrder[0]).Width;
    }
    if (APICell *c = cell(ColumnOrder[1]))
        c->Caption = GetFileNameOfPath(srcFile);
    if (APICell *c = cell(ColumnOrder[2]))
        c->Caption = GetFolderOfPath(srcFile);
    if (m_main.UpdateRow)
        m_main.UpdateRow(row);
    m_grid->SetRow(r, row);
    return true;
}

void MainGridJobs::refreshRow(qint32 r)
{
    if (!m_grid)
        return;
    APIRow row = m_grid->GetRow(r);
    if (m_main.UpdateRow)
        m_main.UpdateRow(row);
    m_grid->SetRow(r, row);
}

void MainGridJobs::sortRows()
{
    if (m_grid)
        m_grid->Sort(true, ColumnOrder[4], ColumnOrder[5], ColumnOrder[7]);
}

void MainGridJobs::AutoSizeCols()
{
    if (m_main.AutoSizeCols)
        m_main.AutoSizeCols();
}

void MainGridJobs::Repaint()
{
    if (m_grid)
        m_grid->Repaint();
}

void MainGridJobs::setBusy(bool busy)
{
    if (m_main.setBusy)
        m_main.setBusy(busy);
}

void MainGridJobs::previewAdded(qint32 first, qint32 last)
{
    if (m_main.previewAdded)
        m_main.previewAdded(first, last);
}
