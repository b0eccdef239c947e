/*
 * Keeps at most one failure-list window at a time, held in a guarded static pointer. instance()
 * creates the window hidden on demand, AddEntry fills its two-column list, and ShowModal shows it
 * modally. OK, the close box, Escape and the end of ShowModal all lead to Form_Unload, which runs
 * once per window: it empties the static slot, ends exec and schedules deletion, so the next
 * instance() builds a new, empty window. placeControls lays the controls out from twip sizes at
 * construction, once the columns exist, and on every resize.
 */
#include "batch/ui/frmfailed.h"

#include "core/langtable.h"
#include "grid/apilist.h"
#include "platform/gui/plainlabels.h"
#include "platform/gui/windowlook.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSizeGrip>

#include <algorithm>

namespace {

constexpr int kReasonWidth = 400;

// QPointer turns null by itself once the window is deleted, so instance and isLoaded never see a
// dangling window.
QPointer<frmFailed> &loaded()
{
    static QPointer<frmFailed> window;
    return window;
}

} // namespace

frmFailed::frmFailed(QWidget *parent)
    : QDialog(parent),
      lblInfo(new QLabel(this)),
      cmdOK(new QPushButton(this)),
      lstFailed(Gridlet::CreateAPIList(this))
{
    setObjectName(QStringLiteral("frmFailed"));
    windowlook::setBackground(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    lstFailed->setObjectName(QStringLiteral("lstFailed"));

    // The designed size is the smallest; a larger window gives the list the room, so that
    // long names and reasons can be read.
    setMinimumSize(windowlook::size(9720, 6300));
    resize(windowlook::size(9720, 6300));
    setSizeGripEnabled(true);
    lblInfo->setWordWrap(true);
    cmdOK->setDefault(true);
    placeControls();
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // The Delete key never removes a row.
    connect(lstFailed, &APIList::QueryDelete, this, [](bool &Cancel) { Cancel = true; });
    Form_Load();
    plainlabels::makePlain(this);
}

void frmFailed::placeControls()
{
    const int w = width();
    const int h = height();
    const int margin = windowlook::x(120);
    lblInfo->setGeometry(margin, windowlook::y(120), w - 2 * margin, windowlook::y(480));
    // The button keeps clear of the size grip in the corner.
    const QSizeGrip *grip = findChild<QSizeGrip *>();
    const int right = std::max(margin, grip ? grip->sizeHint().width() + 2 : 0);
    cmdOK->setGeometry(w - right - windowlook::x(1320), h - windowlook::y(600), windowlook::x(1320),
                       windowlook::y(420));
    const int listTop = windowlook::y(660);
    // The list runs from listTop down to 180 twips above the top of the button.
    lstFailed->setGeometry(margin, listTop, w - 2 * margin,
                           h - windowlook::y(600) - windowlook::y(180) - listTop);
    // The reason column takes what the file column leaves, never less than designed.
    if (lstFailed->ColumnCount() == 2) {
        APIColumn reason = lstFailed->GetColumn(1);
        // Example: a list 700 pixels wide with a file column 200 wide, where x(360) comes to 24,
        // leaves 476 for the reason column; a list that leaves less than 400 gets 400.
        const int rest = lstFailed->width() - lstFailed->GetColumn(0).Width - windowlook::x(360);
        reason.Width = std::max(kReasonWidth, rest);
        lstFailed->SetColumn(1, reason);
        lstFailed->Repaint();
    }
}

void frmFailed::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

frmFailed &frmFailed::instance()
{
    if (!loaded())
        loaded() = new frmFailed;
    return *loaded();
}

bool frmFailed::isLoaded()
{
    return !loaded().isNull();
}

void frmFailed::Form_Load()
{
    setWindowTitle(GetLangText(5, 0, 0));
    lblInfo->setText(GetLangText(5, 0, 1));
    cmdOK->setText(GetLangText(5, 0, 2));
    lstFailed->setRowHeight(18);
    lstFailed->setSelectAble(false);
    lstFailed->setShowToolTips(true);
    lstFailed->AddColumn(GetLangText(5, 1, 0), 200, false);
    lstFailed->AddColumn(GetLangText(5, 1, 1), kReasonWidth, false);
    placeControls();
    lstFailed->Repaint();
}

void frmFailed::AddEntry(const QString &file, const QString &reason)
{
    const qint32 row = lstFailed->AddRow(0);
    // AddRow gives -1 when the list takes no more rows, and the entry is then dropped.
    if (row == -1)
        return;
    APIRow record = lstFailed->GetRow(row);
    if (record.Cells.size() < 2)
        return;
    record.Cells[0].Caption = file;
    record.Cells[1].Caption = reason;
    // Whatever the columns cut off, the whole text is one pointer away.
    record.Cells[0].ToolTipText = file;
    record.Cells[1].ToolTipText = reason;
    lstFailed->SetRow(row, record);
    lstFailed->Repaint();
}

void frmFailed::ShowModal()
{
    // exec runs a nested event loop in which the window may be deleted; self then turns null and
    // nothing more touches it.
    QPointer<frmFailed> self(this);
    exec();
    // However it closed, the window is gone afterwards.
    if (self)
        Form_Unload();
}

void frmFailed::cmdOK_Click()
{
    Form_Unload();
}

void frmFailed::Form_Unload()
{
    // A window unloaded by OK reaches Form_Unload a second time when ShowModal's exec returns; the
    // flag makes that second call do nothing.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (loaded() == this)
        loaded().clear();
    hide();
    done(QDialog::Accepted);
    deleteLater();
}

void frmFailed::closeEvent(QCloseEvent *event)
{
    event->accept();
    Form_Unload();
}

void frmFailed::reject()
{
    // Escape takes the same way out as OK instead of QDialog's plain rejection.
    Form_Unload();
}
