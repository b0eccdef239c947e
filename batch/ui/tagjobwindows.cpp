/*
 * Lets the tag-and-rename job reach the main grid, the main window's list, the failed-files window
 * and its closing messages. The grid is held through a guarded pointer, so once it is gone the
 * selection is empty and clearing does nothing.
 */
#include "batch/ui/tagjobwindows.h"

#include "batch/ui/frmfailed.h"
#include "core/langtable.h"
#include "grid/apilist.h"
#include "platform/dialogs.h"

TagJobWindows::TagJobWindows(APIList *mp3List, std::function<void()> displayCurrentList)
    : m_mp3List(mp3List), m_displayCurrentList(std::move(displayCurrentList))
{
}

QList<int> TagJobWindows::selectedRowIds()
{
    QList<int> ids;
    if (!m_mp3List)
        return ids;
    // IDs come in grid order, one for each selected row.
    for (int r = 0; r < m_mp3List->RowCount(); ++r) {
        if (m_mp3List->RowSelected(r))
            ids.append(m_mp3List->RowID(r));
    }
    return ids;
}

void TagJobWindows::clearGrid()
{
    if (!m_mp3List)
        return;
    m_mp3List->Clear();
    m_mp3List->Repaint();
}

void TagJobWindows::displayCurrentList()
{
    if (m_displayCurrentList)
        m_displayCurrentList();
}

void TagJobWindows::addFailure(const QString &file, const QString &reason)
{
    // The first row loads the window hidden; it is shown when the job has ended.
    frmFailed::instance().AddEntry(file, reason);
}

void TagJobWindows::showFailures()
{
    if (frmFailed::isLoaded())
        frmFailed::instance().ShowModal();
}

void TagJobWindows::showDone()
{
    dialogs::dialogs().message(GetLangText(13, 1, 19), dialogs::Information);
}

// The message reads the first text, the done count, the second text, the listed count and the
// third text, with a space between each.
void TagJobWindows::showCancelled(int done, int listed)
{
    dialogs::dialogs().message(GetLangText(13, 1, 23) + u' ' + QString::number(done) + u' '
                                   + GetLangText(13, 1, 6) + u' ' + QString::number(listed) + u' '
                                   + GetLangText(13, 1, 24),
                               dialogs::Information);
}
