#include "ui/programfiles.h"

#include "batch/fileindexes.h"
#include "batch/previewfiles.h"
#include "batch/ui/frmpreview.h"
#include "batch/ui/frmprogress.h"
#include "core/filelist.h"
#include "core/fileservices.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "ui/frmmain.h"

#include <QPointer>

namespace {

// The entry at n; nullptr for an index outside the list or an empty slot.
clsMP3File *entry(int n)
{
    if (n < 0 || n >= FileCount || size_t(n) >= FileList.size())
        return nullptr;
    return FileList[size_t(n)].get();
}

} // namespace

int ProgramFiles::count() const
{
    return FileCount;
}

bool ProgramFiles::isDeleted(int n) const
{
    const clsMP3File *f = entry(n);
    return !f || f->bDeleted;
}

QString ProgramFiles::srcFile(int n) const
{
    const clsMP3File *f = entry(n);
    return f ? f->srcFile : QString();
}

int ProgramFiles::dataSource(int n) const
{
    const clsMP3File *f = entry(n);
    return f ? f->DataSource : 0;
}

void ProgramFiles::setDataSource(int n, int dataSource)
{
    if (clsMP3File *f = entry(n))
        f->DataSource = dataSource;
}

bool ProgramFiles::isVAAlbum(int n) const
{
    const clsMP3File *f = entry(n);
    return f && f->bVA_Album;
}

QString ProgramFiles::tagItem(int n, int tagID, int item) const
{
    const clsMP3File *f = entry(n);
    return f ? f->GetTagItem(tagID, item) : QString();
}

int ProgramFiles::whyUnknown(int n, int item) const
{
    const clsMP3File *f = entry(n);
    return f ? f->GetWhyUnknown(item) : 0;
}

bool ProgramFiles::hasValid(int n, int tag) const
{
    const clsMP3File *f = entry(n);
    return f && (tag == 0 || tag == 1) && f->HasValid(tag);
}

QString ProgramFiles::newFileName(int n) const
{
    const clsMP3File *f = entry(n);
    return f ? f->GetNFileName() : QString();
}

void ProgramFiles::tagOffline(int n)
{
    if (clsMP3File *f = entry(n))
        f->TagOffline();
}

QList<int> ProgramFiles::tagIndex() const
{
    return TagIndex;
}

void ProgramFiles::updateFileIndexes()
{
    UpdateFileIndexes();
}

void ProgramFiles::autoRetag(int dataSource)
{
    frmProgress &progress = frmProgress::instance();
    progress.ProgressAutoRetag(dataSource);
    progress.Show();
}

ProgramFiles &programFiles()
{
    static ProgramFiles files;
    return files;
}

qint32 MainJobWindow::RowCount() const
{
    return m_window.mp3List()->RowCount();
}

bool MainJobWindow::RowSelected(qint32 row) const
{
    return m_window.mp3List()->RowSelected(row);
}

qint32 MainJobWindow::RowID(qint32 row) const
{
    return m_window.mp3List()->RowID(row);
}

bool MainJobWindow::addFileRow(qint32 id, const QString &srcFile)
{
    Q_UNUSED(srcFile); // the row builder reads the path from the file itself
    const qint32 before = RowCount();
    m_window.AddFileRow(id);
    return RowCount() > before;
}

void MainJobWindow::refreshRow(qint32 row)
{
    APIList *grid = m_window.mp3List();
    APIRow r = grid->GetRow(row);
    m_window.UpdateRow(r);
    grid->SetRow(row, r);
}

void MainJobWindow::sortRows()
{
    m_window.mp3List()->Sort(true, ColumnOrder[4], ColumnOrder[5], ColumnOrder[7]);
}

void MainJobWindow::AutoSizeCols()
{
    m_window.AutoSizeCols();
}

void MainJobWindow::Repaint()
{
    m_window.mp3List()->Repaint();
}

void MainJobWindow::setBusy(bool busy)
{
    if (busy)
        m_window.setCursor(Qt::WaitCursor);
    else
        m_window.unsetCursor();
}

void MainJobWindow::previewAdded(qint32 first, qint32 last)
{
    MP3FilePreview files([] { return FileCount; }, [](qint32 i) -> const clsMP3File * { return entry(i); });
    frmPreview preview(files);
    QPointer<frmMain> window(&m_window);
    preview.restoreMainPointer = [window] {
        if (window)
            window->unsetCursor();
    };
    preview.LoadFromRange(first, last, 0);
}
