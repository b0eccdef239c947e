/*
 * Modal dialog that sets or clears the various-artists mark on the main grid's selected files. The
 * constructor builds a label, two radio buttons and OK/Cancel in box layouts, and sets the texts.
 * OK sets bVA_Album from the first radio button on each selected row whose ID names a FileList
 * entry, flags that file with bReSort, and then calls the refresh callback passed in.
 */
#include "ui/frmtoggleva.h"

#include "core/files/filelist.h"
#include "core/langtable.h"
#include "grid/apilist.h"
#include "platform/gui/windowlook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmToggleVA::frmToggleVA(APIList *grid, std::function<void()> updateSelectedRows,
                         QWidget *parent)
    : QDialog(parent), m_grid(grid), m_updateSelectedRows(std::move(updateSelectedRows))
{
    setObjectName(QStringLiteral("frmToggleVA"));
    windowlook::setBackground(this);
    setModal(true);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    for (int i = 0; i < 2; ++i) {
        optVAMode[size_t(i)] = new QRadioButton(this);
        optVAMode[size_t(i)]->setObjectName(QStringLiteral("optVAMode(%1)").arg(i));
        layout->addWidget(optVAMode[size_t(i)]);
    }
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmToggleVA::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmToggleVA::cmdCancel_Click);

    // Form_Load.
    setWindowTitle(GetLangText(15, 0, 0));
    lblInfo->setText(GetLangText(15, 0, 1));
    optVAMode[0]->setText(GetLangText(15, 0, 2));
    optVAMode[1]->setText(GetLangText(15, 0, 3));
    // The first option starts checked, so OK with no change applies the first option to the
    // selected files.
    optVAMode[0]->setChecked(true);
    cmdOK->setText(GetLangText(15, 0, 4));
    cmdCancel->setText(GetLangText(15, 0, 5));
    setMinimumWidth(windowlook::x(5700));
}

void frmToggleVA::cmdOK_Click()
{
    // Both options are radio buttons in one parent, so the second being checked means this reads
    // false.
    const bool va = optVAMode[0]->isChecked();
    const int rows = m_grid ? m_grid->RowCount() : 0;
    for (int i = 0; i < rows; ++i) {
        if (!m_grid->RowSelected(i))
            continue;
        // A row whose ID names no listed file is left alone.
        const int n = m_grid->RowID(i);
        if (n < 0 || n >= FileCount || size_t(n) >= FileList.size() || !FileList[size_t(n)])
            continue;
        clsMP3File &file = *FileList[size_t(n)];
        file.bVA_Album = va;
        // Only files that were actually changed are flagged for re-sorting.
        file.bReSort = true;
    }
    // The refresh runs even when no row was valid or selected; a null callback is skipped.
    if (m_updateSelectedRows)
        m_updateSelectedRows();
    accept();
}

void frmToggleVA::cmdCancel_Click()
{
    reject();
}
