// Grid rows, columns and tag source: every cell of a row is found through ColumnOrder.
#include "ui/frmmain.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apidraw.h"
#include "grid/apilist.h"
#include "platform/dialogs.h"
#include "ui/mainfiles.h"

#include <algorithm>

namespace {

constexpr qint32 kVariousArtistsColour = 0xF9EBAA;

struct ColumnDefault {
    int width;
    bool fixed;
};
// Logical columns 2..10: folder, new name, artist, album, title, track, year, disc, genre.
constexpr ColumnDefault kColumnDefaults[9] = {{200, false}, {200, false}, {150, false},
                                              {150, false}, {150, false}, {40, true},
                                              {40, true},   {40, true},   {150, false}};

} // namespace

APICell &frmMain::cellOf(APIRow &row, int logical)
{
    // A damaged order never reaches past the row: such a cell is written to a scratch cell.
    static APICell scratch;
    const int pos = logical >= 0 && logical < int(ColumnOrder.size()) ? ColumnOrder[logical] : -1;
    if (pos < 0 || pos >= row.Cells.size()) {
        scratch = APICell();
        return scratch;
    }
    return row.Cells[pos];
}

QString frmMain::fileFolder(int n) const
{
    const QString folder = GetFolderOfPath(m_files->srcFile(n));
    if (folder != m_lastFolder)
        m_lastFolder = folder;
    return m_lastFolder;
}

void frmMain::UpdateRow(APIRow &curRow)
{
    const int n = curRow.ID;
    if (!m_files || n < 0 || n >= m_files->count() || curRow.Cells.isEmpty())
        return;
    const int source = m_files->dataSource(n);
    if (source < 0 || source > 5)
        return;
    curRow.Cells[0].Pic = m_icoPictures.value(QStringLiteral("a%1").arg(source + 1));
    cellOf(curRow, 2).Caption = fileFolder(n);
    cellOf(curRow, 3).Caption = m_files->newFileName(n);
    // The various-artists colour goes first, so a doubt mark blends with it.
    const qint32 back = m_files->isVAAlbum(n) ? kVariousArtistsColour : -1;
    for (int pos = 1; pos <= 10 && pos < curRow.Cells.size(); ++pos) {
        curRow.Cells[pos].ToolTipText.clear();
        curRow.Cells[pos].BackColor = back;
    }
    for (int i = 0; i <= 6; ++i) {
        APICell &cell = cellOf(curRow, 4 + i);
        cell.Caption = m_files->tagItem(n, 4, i);
        MarkUnknownCell(n, i, cell);
    }
}

void frmMain::UpdateSelectedRows()
{
    for (int i = 0; i < m_mp3List->RowCount(); ++i) {
        if (!m_mp3List->RowSelected(i))
            continue;
        APIRow row = m_mp3List->GetRow(i);
        UpdateRow(row);
        m_mp3List->SetRow(i, row);
    }
    m_mp3List->Repaint();
    if (m_files)
        m_files->updateFileIndexes();
}

int frmMain::fixedColumnWidth(int logical) const
{
    // The narrow number columns hold their header and a four-digit year, in the grid's font.
    const int text = std::max(APITextExtent(nullptr, GetLangText(9, 5, logical - 2)).width(),
                              APITextExtent(nullptr, QStringLiteral("0000")).width());
    return std::max(kColumnDefaults[logical - 2].width, text + 12);
}

void frmMain::UpdateCols(bool bDoRepaint)
{
    for (int c = 2; c <= 10; ++c) {
        const int pos = ColumnOrder[c];
        APIColumn column = m_mp3List->GetColumn(pos);
        const ColumnDefault &d = kColumnDefaults[c - 2];
        column.Cell.Caption = GetLangText(9, 5, c - 2);
        // A width the user gave a column stays; only the first set-up and the fixed number
        // columns take the designed width.
        const int width = d.fixed ? fixedColumnWidth(c) : d.width;
        if (!m_columnsSetUp || d.fixed)
            column.Width = width;
        column.OriginalWidth = width;
        column.Fixed = d.fixed;
        column.Visible = VisibleColumns[size_t(c - 2)];
        m_mp3List->SetColumn(pos, column);
    }
    m_columnsSetUp = true;
    if (bDoRepaint)
        m_mp3List->Repaint();
}

void frmMain::AutoSizeCols()
{
    // With no row nothing is measured: the columns keep their widths rather than vanish.
    if (m_mp3List->RowCount() == 0)
        return;
    for (int i = 1; i < m_mp3List->ColumnCount(); ++i)
        m_mp3List->AutoSize(i, m_mp3List->GetColumn(i).OriginalWidth, false);
}

bool frmMain::UpdateDataSrc(int dataSrc)
{
    if (!m_files)
        return false;
    if (dataSrc != -1) {
        int j = 0;
        for (int i = 0; i < m_mp3List->RowCount(); ++i) {
            if (!m_mp3List->RowSelected(i))
                continue;
            const int source = m_files->dataSource(m_mp3List->RowID(i));
            if (source == 4 || source == 5)
                ++j;
        }
        if (j > 0) {
            const QString question = QString::number(j) + QLatin1Char(' ') + GetLangText(9, 8, 27);
            if (dialogs::dialogs().message(question, dialogs::Question, dialogs::YesNo, QString(),
                                           this) != dialogs::Yes)
                return false;
        }
    }
    if (dataSrc == 0 || dataSrc == -1) {
        m_files->autoRetag(dataSrc);
    } else if (dataSrc >= 1 && dataSrc <= 3) {
        for (int i = 0; i < m_mp3List->RowCount(); ++i) {
            if (!m_mp3List->RowSelected(i))
                continue;
            const int n = m_mp3List->RowID(i);
            if (n < 0 || n >= m_files->count())
                continue;
            m_files->setDataSource(n, dataSrc);
            m_files->tagOffline(n);
            APIRow row = m_mp3List->GetRow(i);
            UpdateRow(row);
            m_mp3List->SetRow(i, row);
        }
    }
    m_mp3List->Repaint();
    RefreshSelectionState();
    m_files->updateFileIndexes();
    return true;
}

bool frmMain::columnWidth(int column, int &width) const
{
    if (!m_mp3List || column < 0 || column >= m_mp3List->ColumnCount())
        return false;
    width = m_mp3List->GetColumn(column).Width;
    return true;
}

void frmMain::setColumnWidth(int column, int width)
{
    if (!m_mp3List || column < 0 || column >= m_mp3List->ColumnCount())
        return;
    APIColumn c = m_mp3List->GetColumn(column);
    // A saved width never makes a fixed number column narrower than its header or a year.
    c.Width = c.Fixed ? std::max(width, c.OriginalWidth) : width;
    m_mp3List->SetColumn(column, c);
}
