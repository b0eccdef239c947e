/*
 * Shows CDDB candidate lines in a list and returns the index the user picks. SelectItem fills the
 * list, preselects the first line and runs the dialog modally. OK, a double-click, Cancel, Escape
 * and the close box each set m_answer before ending the modal loop. install registers a chooser
 * with the lookup code; for each question it creates a window over the active one, asks, and
 * schedules the window's deletion.
 */
#include "lookup/ui/frmfdbfuzzy.h"

#include "core/langtable.h"
#include "lookup/onlinelookup.h"
#include "platform/gui/windowlook.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

frmFDBFuzzy::frmFDBFuzzy(QWidget *parent)
    : QDialog(parent),
      lblInfo(new QLabel(this)),
      lstFuzzy(new QListWidget(this)),
      cmdOK(new QPushButton(this)),
      cmdCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmFDBFuzzy"));
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lstFuzzy->setObjectName(QStringLiteral("lstFuzzy"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    setFixedSize(windowlook::size(7200, 3900));
    windowlook::setBackground(this);
    lblInfo->setGeometry(windowlook::rect(120, 120, 6960, 480));
    lblInfo->setWordWrap(true);
    lstFuzzy->setGeometry(windowlook::rect(120, 660, 6960, 2460));
    cmdOK->setGeometry(windowlook::rect(4320, 3240, 1320, 420));
    cmdCancel->setGeometry(windowlook::rect(5760, 3240, 1320, 420));
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstFuzzy, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    Form_Load();
}

void frmFDBFuzzy::Form_Load()
{
    setWindowTitle(GetLangText(6, 0, 0));
    lblInfo->setText(GetLangText(6, 0, 1));
    cmdOK->setText(GetLangText(6, 0, 2));
    cmdCancel->setText(GetLangText(6, 0, 3));
}

int frmFDBFuzzy::SelectItem(const QStringList &lines)
{
    lstFuzzy->clear();
    lstFuzzy->addItems(lines);
    // An empty list leaves the current row at -1, so OK then returns -1 just as Cancel does.
    if (lstFuzzy->count() > 0)
        lstFuzzy->setCurrentRow(0);
    m_answer = -1;
    // The owner may close (and take this window with it) while the choice is open.
    const QPointer<frmFDBFuzzy> self(this);
    exec();
    return self ? m_answer : -1;
}

void frmFDBFuzzy::cmdOK_Click()
{
    // Double-clicking an item goes through here too, so both report the highlighted line's 0-based
    // index.
    m_answer = lstFuzzy->currentRow();
    done(QDialog::Accepted);
}

void frmFDBFuzzy::cmdCancel_Click()
{
    m_answer = -1;
    done(QDialog::Rejected);
}

// Escape and the close box end the same way as Cancel.
void frmFDBFuzzy::reject()
{
    cmdCancel_Click();
}

void frmFDBFuzzy::install()
{
    setCddbChooser([](const QStringList &lines) {
        // Parented to the active window. The QPointer catches the window being deleted during
        // exec, and in that case deleteLater is skipped and the answer is -1.
        QPointer<frmFDBFuzzy> window = new frmFDBFuzzy(QApplication::activeWindow());
        const int answer = window->SelectItem(lines);
        if (window)
            window->deleteLater();
        return answer;
    });
}
