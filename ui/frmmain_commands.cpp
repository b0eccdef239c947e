// The commands behind the menus, the context menu and the toolbar, and the grid's events.
// Adding lives in frmmain_add.cpp, tagging in frmmain_tag.cpp.
#include "ui/frmmain.h"

#include "batch/ui/frmprogress.h"
#include "core/files/filelist.h"
#include "core/jobcontext.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/ui/frmautolookup.h"
#include "lookup/ui/frmautolookupdb.h"
#include "lookup/ui/frmlookup.h"
#include "options/frmoptions.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "ui/frmabout.h"
#include "ui/frmedit.h"
#include "ui/frmfileinfo.h"
#include "ui/frmparse.h"
#include "ui/frmtoggleva.h"
#include "ui/mainfiles.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

// mnuParse_Click refuses to open the parse dialog once more than this many rows are selected: with
// 40 selected it opens, and at the 41st it shows the message and returns.
constexpr int kParseLimit = 40;

} // namespace

// The column menu's items are looked up by the indexed names that buildMenus gives them, so this
// must run after buildMenus. An item that is not found is skipped and stays unconnected. Those
// items are built with no handler, so each one gets a lambda here that passes its own index.
void frmMain::connectCommands()
{
    connect(m_mp3List, &APIList::CellDblClick, this, &frmMain::mp3List_CellDblClick);
    connect(m_mp3List, &APIList::RightMouseDown, this, &frmMain::mp3List_RightMouseDown);
    connect(m_mp3List, &APIList::QueryDelete, this, &frmMain::mp3List_QueryDelete);
    connect(m_mp3List, &APIList::ColumnClick, this, &frmMain::mp3List_ColumnClick);
    connect(m_mp3List, &APIList::ColumnRightClick, this, &frmMain::mp3List_ColumnRightClick);
    connect(m_mp3List, &APIList::GotDragDrop, this, &frmMain::mp3List_GotDragDrop);
    for (int i = 0; i <= 8; ++i) {
        if (QAction *item = findChild<QAction *>(QStringLiteral("mnuPopColItem(%1)").arg(i)))
            connect(item, &QAction::triggered, this, [this, i] { mnuPopColItem_Click(i); });
    }
}

void frmMain::mnuDelSel_Click()
{
    bool any = false;
    // The scan stops at the first selected row; with none, nothing is asked or deleted.
    for (int i = 0; i < m_mp3List->RowCount() && !any; ++i)
        any = m_mp3List->RowSelected(i);
    if (!any)
        return;
    if (dialogs::dialogs().message(GetLangText(9, 8, 12), dialogs::Question, dialogs::YesNo,
                                   QString(), this)
        != dialogs::Yes)
        return;
    // Each selected row's file is marked through its RowID before DeleteSelection runs. After the
    // rows are removed, the row numbers no longer name those files.
    for (int i = 0; i < m_mp3List->RowCount(); ++i) {
        if (m_mp3List->RowSelected(i))
            MarkFileDeleted(m_mp3List->RowID(i));
    }
    m_mp3List->DeleteSelection();
    m_mp3List->Repaint();
    // The list is reset only when no FileList entry is left that is both present and not deleted.
    // This also covers a FileCount of 0.
    bool live = false;
    for (qint32 n = 0; n < FileCount && !live; ++n)
        live = FileList[size_t(n)] && !FileList[size_t(n)]->bDeleted;
    if (!live)
        ResetFileList();
    // m_files may be null; when present, its indexes are rebuilt after the rows have gone.
    if (m_files)
        m_files->updateFileIndexes();
    RefreshSelectionState();
}

void frmMain::mnuDelAll_Click()
{
    if (dialogs::dialogs().message(GetLangText(9, 8, 13), dialogs::NoIcon, dialogs::YesNo,
                                   QString(), this)
        != dialogs::Yes)
        return;
    m_mp3List->Clear();
    m_mp3List->Repaint();
    // The grid is cleared before the file list is reset, so no row keeps naming a file that is
    // gone.
    ResetFileList();
    if (m_files)
        m_files->updateFileIndexes();
    // The grid's Clear reports no selection change; "Tag all files" and the others must
    // still learn that nothing is listed.
    RefreshSelectionState();
}

void frmMain::mnuExit_Click()
{
    close();
}

// Each tag-mode command passes its source code to UpdateDataSrc in menu order: 0 automatic, 1
// ID3v2, 2 ID3v1, 3 file name.
void frmMain::mnuAutomatic_Click()
{
    UpdateDataSrc(0);
}

void frmMain::mnuID3v2_Click()
{
    UpdateDataSrc(1);
}

void frmMain::mnuID3v1_Click()
{
    UpdateDataSrc(2);
}

void frmMain::mnuFileName_Click()
{
    UpdateDataSrc(3);
}

void frmMain::mnuEdit_Click()
{
    // The callback holds a QPointer. If the main window is destroyed while the modal editor runs,
    // the refresh is skipped instead of reaching a dangling pointer.
    QPointer<frmMain> self(this);
    frmEdit editor(m_mp3List, [self] {
        if (self)
            self->UpdateSelectedRows();
    });
    editor.exec();
}

void frmMain::mnuParse_Click()
{
    int count = 0;
    for (int i = 0; i < m_mp3List->RowCount(); ++i) {
        // Counting stops as soon as the limit is passed, so a large selection is not scanned to
        // its end.
        if (m_mp3List->RowSelected(i) && ++count > kParseLimit) {
            dialogs::dialogs().message(GetLangText(9, 8, 14), dialogs::Information,
                                       dialogs::OkOnly, QString(), this);
            return;
        }
    }
    QPointer<frmMain> self(this);
    // The dialog gets two callbacks. The first switches the tag source and returns false when the
    // window is gone or the user declines UpdateDataSrc's question. The second refreshes the
    // selected rows.
    frmParse parse(m_mp3List,
                   {[self](int dataSrc) { return self && self->UpdateDataSrc(dataSrc); },
                    [self] {
                        if (self)
                            self->UpdateSelectedRows();
                    }},
                   this);
    parse.exec();
}

void frmMain::mnuAutoInternet_Click()
{
    int source = 0;
    bool official = false;
    {
        // The chooser lives in its own block, so its source and official flag are read while it
        // exists, and it is destroyed before the progress job runs.
        frmAutoLookupDB chooser(this);
        if (chooser.exec() != QDialog::Accepted)
            return;
        source = chooser.LookupSource();
        official = chooser.Official();
    }
    QPointer<frmMain> self(this);
    frmProgress &progress = frmProgress::instance();
    progress.ProgressLookup(source, official);
    // The window may be destroyed while Show runs, so self is checked before any member is
    // touched.
    progress.Show();
    // A cancelled job, or one that found no connection, proposes nothing.
    if (!self || core::AbortFlag || !m_lookupResults)
        return;
    frmAutoLookup preview(*m_lookupResults, [self] {
        if (self)
            self->UpdateSelectedRows();
    }, this);
    preview.exec();
}

void frmMain::mnuManualInternet_Click()
{
    QPointer<frmMain> self(this);
    frmLookup lookup(m_mp3List, [self] {
        if (self)
            self->UpdateSelectedRows();
    }, this);
    lookup.exec();
}
void frmMain::mnuToggleVA_Click()
{
    QPointer<frmMain> self(this);
    frmToggleVA toggle(m_mp3List, [self] {
        if (self)
            self->UpdateSelectedRows();
    }, this);
    toggle.exec();
}

void frmMain::mnuSort_Click()
{
    // Sorts ascending by artist, album and track. ColumnOrder gives each logical column's position
    // in the grid.
    setCursor(Qt::WaitCursor);
    m_mp3List->Sort(true, ColumnOrder[4], ColumnOrder[5], ColumnOrder[7]);
    m_mp3List->Repaint();
    unsetCursor();
}

void frmMain::mnuOptions_Click()
{
    QPointer<frmMain> self(this);
    OptionsHost host;
    host.grid = m_mp3List;
    host.updateCols = [self](bool repaint) {
        if (self)
            self->UpdateCols(repaint);
    };
    host.updateRow = [self](APIRow &row) {
        if (self)
            self->UpdateRow(row);
    };
    // The lambdas capture the file list pointer as it is now and check it for null on each call.
    // With no list, fileCount is 0 and every file counts as deleted.
    MainFiles *files = m_files;
    host.fileCount = [files] { return files ? files->count() : 0; };
    host.isDeleted = [files](int n) { return !files || files->isDeleted(n); };
    host.formatTag = [files](int n) {
        if (files)
            files->formatTag(n);
    };
    host.updateFileIndexes = [files] {
        if (files)
            files->updateFileIndexes();
    };
    frmOptions dialog(m_optionsState, std::move(host), this);
    dialog.exec();
}
void frmMain::mnuFileInfo_Click()
{
    // Only the first selected row is used. If its RowID names no file, nothing is shown.
    for (int i = 0; i < m_mp3List->RowCount(); ++i) {
        if (!m_mp3List->RowSelected(i))
            continue;
        const int n = m_mp3List->RowID(i);
        if (!m_files || n < 0 || n >= m_files->count())
            return;
        frmFileInfo info(this);
        info.ShowInfo(m_files->srcFile(n));
        return;
    }
}

void frmMain::mnuContent_Click()
{
    // Beside the program, or in the shared data folder of an installed one.
    const QString page = paths::programFile(QStringLiteral("help/index.htm"));
    // Without a program to open it the user is told where the page is, instead of nothing.
    if (!dialogs::dialogs().openUrl(QUrl::fromLocalFile(page), this)) {
        dialogs::dialogs().message(GetLangText(9, 8, 35) + QLatin1Char('\n') + page,
                                   dialogs::Information, dialogs::OkOnly, QString(), this);
    }
}

void frmMain::mnuAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

void frmMain::mp3List_CellDblClick()
{
    // A double click opens the editor only when some row is selected.
    for (int i = 0; i < m_mp3List->RowCount(); ++i) {
        if (m_mp3List->RowSelected(i)) {
            mnuEdit_Click();
            return;
        }
    }
}

void frmMain::mp3List_RightMouseDown(int, int)
{
    // RefreshSelectionState enables this menu only while a row is selected, so a right click with
    // no selection shows nothing.
    if (m_mnuPop->isEnabled())
        m_mnuPop->popup(QCursor::pos());
}

void frmMain::mp3List_QueryDelete(bool &Cancel)
{
    mnuDelSel_Click();
    // The deletion has already been done, with its own confirmation, by mnuDelSel_Click. Cancel
    // stops the grid from deleting the rows a second time.
    Cancel = true;
}

void frmMain::mp3List_ColumnClick(int idx)
{
    // Column 0 holds the tag-source icon and is never sorted.
    if (idx < 1)
        return;
    setCursor(Qt::WaitCursor);
    // Each click sorts the column in the opposite order to its current one.
    m_mp3List->Sort(!m_mp3List->SortAscending(idx), idx);
    m_mp3List->Repaint();
    unsetCursor();
}

void frmMain::mp3List_ColumnRightClick()
{
    // The check marks are set from VisibleColumns just before the pop-up, so they match what is
    // shown.
    for (int i = 0; i <= 8; ++i) {
        if (QAction *item = findChild<QAction *>(QStringLiteral("mnuPopColItem(%1)").arg(i)))
            item->setChecked(VisibleColumns[size_t(i)]);
    }
    m_mnuColPop->popup(QCursor::pos());
}

void frmMain::mnuPopColItem_Click(int index)
{
    if (index < 0 || index > 8)
        return;
    // The item has flipped its own check mark already (a checkable action).
    QAction *item = findChild<QAction *>(QStringLiteral("mnuPopColItem(%1)").arg(index));
    // If the item cannot be found, the stored flag is flipped instead.
    VisibleColumns[size_t(index)] = item ? item->isChecked() : !VisibleColumns[size_t(index)];
    // UpdateCols applies the new visibility and repaints.
    UpdateCols(true);
}
