#include "batch/ui/frmfailed.h"

#include "core/langtable.h"
#include "grid/apilist.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int px(int twips) { return twips / 15; }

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
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    lstFailed->setObjectName(QStringLiteral("lstFailed"));

    setFixedSize(px(9720), px(6300));
    lblInfo->setGeometry(px(120), px(120), px(9480), px(480));
    lblInfo->setWordWrap(true);
    lstFailed->setGeometry(px(120), px(660), px(9480), px(4860));
    cmdOK->setGeometry(px(8280), px(5700), px(1320), px(420));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // The Delete key never removes a row.
    connect(lstFailed, &APIList::QueryDelete, this, [](bool &Cancel) { Cancel = true; });
    Form_Load();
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
    lstFailed->AddColumn(GetLangText(5, 1, 0), 200, false);
    lstFailed->AddColumn(GetLangText(5, 1, 1), 400, false);
    lstFailed->Repaint();
}

void frmFailed::AddEntry(const QString &file, const QString &reason)
{
    const qint32 row = lstFailed->AddRow(0);
    if (row == -1)
        return;
    APIRow record = lstFailed->GetRow(row);
    if (record.Cells.size() < 2)
        return;
    record.Cells[0].Caption = file;
    record.Cells[1].Caption = reason;
    lstFailed->SetRow(row, record);
    lstFailed->Repaint();
}

void frmFailed::ShowModal()
{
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
    Form_Unload();
}
