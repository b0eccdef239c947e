// The folder tree and the list display: which files the grid shows, and the rows it shows
// them in.
#include "ui/frmmain.h"

#include "batch/fileindexes.h"
#include "batch/treebuilder.h"
#include "batch/ui/treewidgetcontrol.h"
#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "platform/numeric.h"
#include "ui/mainfiles.h"

#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr qint32 kDoubtColour = 0x80FFFF;

class MainTreeHost : public FolderTreeHost
{
public:
    explicit MainTreeHost(frmMain &window) : m_window(window) {}
    TreeControl &tree() override { return m_window.treeControl(); }
    void setTreeVisible(bool visible) override
    {
        // The rebuild hides the tree while it refills and reselects it.
        m_window.setTreeRebuilding(!visible);
        m_window.treeNavi()->setVisible(visible);
    }
    QString selectedKey() const override { return m_window.treeControl().selectedKey(); }
    void clearTree() override { m_window.treeControl().clear(); }
    void CreateBaseTree() override { m_window.CreateBaseTree(); }

private:
    frmMain &m_window;
};

} // namespace

std::unique_ptr<FolderTreeHost> makeMainTreeHost(frmMain &window)
{
    return std::make_unique<MainTreeHost>(window);
}

void frmMain::CreateBaseTree()
{
    static const char *const keys[4] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        m_tree->add(QString(), QString::fromLatin1(keys[i]), GetLangText(9, 8, 2 + i),
                    QStringLiteral("a9"));
}

void frmMain::treeNavi_CurrentChanged(QTreeWidgetItem *node)
{
    if (!node || m_ownTreeChange > 0 || m_treeRebuilding)
        return;
    treeNavi_NodeClick(node);
    m_shownOnChange = TreeWidgetControl::keyOf(node);
}

void frmMain::treeNavi_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_shownOnChange.clear();
    ++m_ownTreeChange;
    const auto done = qScopeGuard([this] { --m_ownTreeChange; });
    node->setExpanded(true);
    setCursor(Qt::WaitCursor);
    m_mp3List->Clear();

    const QString key = TreeWidgetControl::keyOf(node);
    const int fileCount = m_files ? m_files->count() : 0;
    if (isFixedRootKey(key)) {
        if (key == QLatin1String("a")) {
            if (m_files) {
                for (int n : m_files->tagIndex())
                    AddFileRow(n);
            }
        } else {
            for (int n = 0; n < fileCount; ++n) {
                if (m_files->isDeleted(n))
                    continue;
                bool listed = false;
                if (key == QLatin1String("b"))
                    listed = m_files->whyUnknown(n, 0) != 0 || m_files->whyUnknown(n, 1) != 0 ||
                             m_files->whyUnknown(n, 2) != 0;
                else if (key == QLatin1String("c"))
                    listed = m_files->whyUnknown(n, 3) != 0;
                else if (key == QLatin1String("d"))
                    listed = m_files->isVAAlbum(n);
                if (listed)
                    AddFileRow(n);
            }
            mnuSort_Click();
        }
    } else {
        QString tag = m_tree->tag(key);
        if (tag.isEmpty() && node->childCount() > 0) {
            // A folder that only leads deeper shows its first subfolder.
            QTreeWidgetItem *child = node->child(0);
            m_treeNavi->setCurrentItem(child);
            treeNavi_NodeClick(child);
            return;
        }
        if (tag.endsWith(QLatin1Char(';'))) {
            tag.chop(1);
            m_tree->setTag(key, tag);
        }
        if (!tag.isEmpty()) {
            for (const QString &piece : tag.split(QLatin1Char(';')))
                AddFileRow(numeric::ToLong(piece));
            m_mp3List->Sort(true, ColumnOrder[5], ColumnOrder[7]);
        }
    }

    m_mp3List->Repaint();
    RefreshSelectionState();
    unsetCursor();
}

void frmMain::DisplayWholeList()
{
    if (QTreeWidgetItem *node = m_tree->item(QStringLiteral("a"))) {
        {
            ++m_ownTreeChange;
            const auto done = qScopeGuard([this] { --m_ownTreeChange; });
            m_treeNavi->setCurrentItem(node);
        }
        treeNavi_NodeClick(node);
    }
}

void frmMain::ShowListAfterAdd()
{
    // The add put its rows below whatever the grid showed; the highlight must name what the
    // grid holds, so unless the whole list was shown it is shown now.
    QTreeWidgetItem *current = m_treeNavi->currentItem();
    if (current && TreeWidgetControl::keyOf(current) == QLatin1String("a") && current->isSelected())
        return;
    // The grid may hold the whole list already without its node highlighted: a tree that
    // never had the focus has no current node (on a real display, until the user clicks it),
    // and an add to an empty grid leaves every row the whole list shows, just built.
    // Building them again would stall the window for a noticeable moment at tens of thousands
    // of files, so only the highlight moves.
    if (gridShowsWholeList()) {
        ++m_ownTreeChange;
        const auto done = qScopeGuard([this] { --m_ownTreeChange; });
        m_tree->selectAndShow(QStringLiteral("a"));
        return;
    }
    DisplayWholeList();
}

bool frmMain::gridShowsWholeList() const
{
    if (!m_files)
        return m_mp3List->RowCount() == 0;
    // Every live file of the whole list has one row, and no row is anything else.
    const int fileCount = m_files->count();
    QList<bool> shown(fileCount, false);
    const int rows = m_mp3List->RowCount();
    for (int r = 0; r < rows; ++r) {
        const int id = m_mp3List->RowID(r);
        if (id < 0 || id >= fileCount || shown[id])
            return false;
        shown[id] = true;
    }
    int listed = 0;
    for (int n : m_files->tagIndex()) {
        if (n < 0 || n >= fileCount || m_files->isDeleted(n))
            continue;
        if (!shown[n])
            return false;
        ++listed;
    }
    return listed == rows;
}

void frmMain::DisplayCurrentList()
{
    for (QTreeWidgetItemIterator it(m_treeNavi, QTreeWidgetItemIterator::Selected); *it; ++it) {
        treeNavi_NodeClick(*it);
        mnuSort_Click();
        return;
    }
    DisplayWholeList();
}

void frmMain::AddFileRow(int n)
{
    // A removed file keeps its entry but is never shown, whatever a stale node still names.
    if (!m_files || n < 0 || n >= m_files->count() || m_files->isDeleted(n))
        return;
    const int r = m_mp3List->AddRow(n);
    if (r == -1)
        return;
    APIRow row = m_mp3List->GetRow(r);
    APICell &status = cellOf(row, 0);
    status.Align = ALIGN_Center;
    status.TextSpace = m_mp3List->GetColumn(ColumnOrder[0]).Width;
    const QString path = m_files->srcFile(n);
    cellOf(row, 1).Caption = GetFileNameOfPath(path);
    cellOf(row, 2).Caption = GetFolderOfPath(path);
    UpdateRow(row);
    m_mp3List->SetRow(r, row);
}

void frmMain::MarkUnknownCell(int fileIndex, int itemNr, APICell &cell)
{
    if (!m_files || fileIndex < 0 || fileIndex >= m_files->count())
        return;
    const int why = m_files->whyUnknown(fileIndex, itemNr);
    QString t = cell.ToolTipText;
    for (int bit = 0; bit < 5; ++bit) {
        if (why & (1 << bit))
            t = JoinTooltipLine(t) + GetLangText(9, 8, 18 + bit);
    }
    // Values from a release whose name is only related to the file's.
    if (why & 32)
        t = JoinTooltipLine(t) + GetLangText(9, 8, 31);
    if (why != 0) {
        cell.BackColor = cell.BackColor == -1
                             ? kDoubtColour
                             : m_mp3List->BlendColors(cell.BackColor, kDoubtColour, 0.7f);
    }
    cell.ToolTipText = t;
}

QString frmMain::JoinTooltipLine(const QString &text)
{
    return text.isEmpty() ? QString() : text + QStringLiteral("\r\n");
}
