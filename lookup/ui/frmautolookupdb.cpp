/*
 * Builds a fixed-size dialog with three mutually exclusive source options, an albums-only check
 * box and OK/Cancel, then loads its texts and disables whatever the settings rule out. Checking an
 * option runs optDB_Click, which keeps the check box usable only for the first option, and only
 * while the built-in database is in use. OK turns the checked, enabled option into a source code
 * through kSourceOf and ends Accepted. If no option qualifies, OK falls through to Cancel, which
 * zeroes the code and ends Rejected; Escape and the close box take the same path through reject.
 */
#include "lookup/ui/frmautolookupdb.h"

#include "core/langtable.h"
#include "core/settings.h"
#include "platform/gui/windowlook.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The lookup source code of each option.
constexpr int kSourceOf[3] = {3, 2, 1};
} // namespace

frmAutoLookupDB::frmAutoLookupDB(QWidget *parent)
    : QDialog(parent),
      lblPleaseChoose(new QLabel(this)),
      chkOfficial(new QCheckBox(this)),
      cmdOK(new QPushButton(this)),
      cmdCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmAutoLookupDB"));
    lblPleaseChoose->setObjectName(QStringLiteral("lblPleaseChoose"));
    chkOfficial->setObjectName(QStringLiteral("chkOfficial"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblPleaseChoose->setTextFormat(Qt::PlainText);

    windowlook::setBackground(this);
    setFixedSize(windowlook::size(6000, 3180));
    lblPleaseChoose->setGeometry(windowlook::rect(180, 150, 5640, 300));
    const int tops[3] = {540, 1380, 1800};
    for (int i = 0; i < 3; ++i) {
        optDB[size_t(i)] = new QRadioButton(this);
        optDB[size_t(i)]->setObjectName(QStringLiteral("optDB(%1)").arg(i));
        optDB[size_t(i)]->setGeometry(windowlook::rect(300, tops[i], 5520, 330));
        // Only the toggle that turns an option on calls optDB_Click. The off-toggle of the option
        // that loses its check is ignored, so each switch runs the handler once.
        connect(optDB[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optDB_Click(i);
        });
    }
    chkOfficial->setGeometry(windowlook::rect(660, 930, 5160, 330));
    cmdOK->setGeometry(windowlook::rect(3000, 2520, 1320, 420));
    cmdCancel->setGeometry(windowlook::rect(4500, 2520, 1320, 420));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Called last, after every widget and connection exists, because the checked states it sets
    // already fire the toggled handlers.
    Form_Load();
}

void frmAutoLookupDB::Form_Load()
{
    setWindowTitle(GetLangText(2, 0, 0));
    lblPleaseChoose->setText(GetLangText(2, 0, 1));
    optDB[0]->setText(GetLangText(2, 0, 2));
    chkOfficial->setText(GetLangText(2, 0, 3));
    optDB[1]->setText(GetLangText(2, 0, 6));
    optDB[2]->setText(GetLangText(2, 1, 0));
    // Checking the first option fires optDB_Click(0), which sets the check box's enabled state
    // from UseInternalDB.
    optDB[0]->setChecked(true);
    chkOfficial->setChecked(false);

    // Without the built-in database, the first option is marked and disabled and the check moves
    // to option 1. That check runs optDB_Click(1), which keeps the check box disabled with its
    // tick cleared.
    if (!UseInternalDB) {
        optDB[0]->setText(optDB[0]->text() + u' ' + GetLangText(2, 0, 12));
        optDB[0]->setEnabled(false);
        chkOfficial->setEnabled(false);
        optDB[1]->setChecked(true);
    }
    // ConnectionMode -1 rules out both online options. If the first option is disabled as well, no
    // option is usable: all checks are cleared and OK is disabled, so Cancel is the only way out.
    if (ConnectionMode == -1) {
        for (int i = 1; i < 3; ++i) {
            optDB[size_t(i)]->setText(optDB[size_t(i)]->text() + u' ' + GetLangText(2, 0, 13));
            optDB[size_t(i)]->setEnabled(false);
        }
        if (!optDB[0]->isEnabled()) {
            // Radio buttons of one parent keep one checked; nothing may be, so lift that.
            for (QRadioButton *option : optDB) {
                option->setAutoExclusive(false);
                option->setChecked(false);
                option->setAutoExclusive(true);
            }
            cmdOK->setEnabled(false);
        }
    }
    cmdOK->setText(GetLangText(2, 0, 14));
    cmdCancel->setText(GetLangText(2, 0, 15));
}

void frmAutoLookupDB::optDB_Click(int index)
{
    // The tick stays as it is while the box is disabled.
    chkOfficial->setEnabled(index == 0 && UseInternalDB);
}

void frmAutoLookupDB::cmdOK_Click()
{
    m_source = 0;
    // Takes the first option that is both checked and enabled, and stops as soon as m_source is
    // non-zero. For example, option 1 checked and enabled gives kSourceOf[1] = 2.
    for (int i = 0; i < 3 && m_source == 0; ++i) {
        if (optDB[size_t(i)]->isChecked() && optDB[size_t(i)]->isEnabled())
            m_source = kSourceOf[i];
    }
    // Nothing usable chosen: the freedb site (0) is never started from here.
    if (m_source == 0) {
        cmdCancel_Click();
        return;
    }
    // The tick is read even when the box is disabled, so it reports its last state, which is false
    // from Form_Load if it was never touched.
    m_official = chkOfficial->isChecked();
    done(QDialog::Accepted);
}

void frmAutoLookupDB::cmdCancel_Click()
{
    // Cleared so that LookupSource reads 0 after any cancel, including the fallback from OK.
    m_source = 0;
    done(QDialog::Rejected);
}

// Escape and the close box end the same way as Cancel.
void frmAutoLookupDB::reject()
{
    cmdCancel_Click();
}
