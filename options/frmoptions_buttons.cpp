// OK, Cancel, Restore and the connection test.  OK checks the input in a fixed order and stops
// on the page of the first fault with the focus in its box and its message; only then is
// anything applied.  The connection test tries the dialog's connection choices and puts the
// saved ones back before it says how it went.
#include "options/frmoptions.h"
#include "options/settingsrules.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/clsinternet.h"
#include "platform/dialogs.h"
#include "platform/numeric.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace settingsrules;

namespace {

// The wait cursor for as long as the object lives, whatever way the work ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A proxy port the connection can use: digits only (blanks around allowed), 1 to 65535.
bool usablePort(const QString &text)
{
    const QString port = numeric::trimBlanks(text);
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (QChar c : port) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int value = port.toInt();
    return value >= 1 && value <= 65535;
}

} // namespace

bool frmOptions::stopAt(const QString &key, QWidget *focus, int message, bool ask)
{
    ShowOptionsPage(key);
    focus->setFocus();
    if (ask) {
        return dialogs::dialogs().message(GetLangText(10, 16, message), dialogs::Question,
                                          dialogs::YesNo, QString(), this)
               == dialogs::Yes;
    }
    dialogs::dialogs().message(GetLangText(10, 16, message), dialogs::Information,
                               dialogs::OkOnly, QString(), this);
    return false;
}

bool frmOptions::runChecks()
{
    if (optDest[3]->isChecked() && !folderPatternNamesArtistOrAlbum(txtUserFolder->text())
        && !stopAt(QStringLiteral("fol"), txtUserFolder, 0, true))
        return false;
    if (optRename[2]->isChecked() && !filePatternHasTitle(txtUserFile->text()))
        return stopAt(QStringLiteral("ren"), txtUserFile, 1, false);
    // Both folders are made here when they are missing: the tag job can then use them.
    if (!optDest[0]->isChecked() && !EnsureFolderExists(readText(txtDestFolder)))
        return stopAt(QStringLiteral("fol"), txtDestFolder, 2, false);
    if (!chkDuplicate[0]->isChecked() && !EnsureFolderExists(readText(txtDestDupl)))
        return stopAt(QStringLiteral("dup"), txtDestDupl, 3, false);
    if (chkUseVANaming->isChecked() && (optDest[2]->isChecked() || optDest[3]->isChecked())) {
        if (optVADest[1]->isChecked() && !txtVAUserFolder->text().contains(QLatin1String("%1"))
            && !stopAt(QStringLiteral("vaf"), txtVAUserFolder, 4, true))
            return false;
        if (optVARename[2]->isChecked() && !filePatternHasTitle(txtVAUserFile->text()))
            return stopAt(QStringLiteral("van"), txtVAUserFile, 5, false);
    }
    if (QLineEdit *box = unusableProxyBox())
        return stopAt(QStringLiteral("con"), box, 6, false);
    return true;
}

QLineEdit *frmOptions::unusableProxyBox() const
{
    // A named proxy without an address or with a port it cannot use would leave the old
    // connection in place without a word: both are faults.
    if (!chkConnection[2]->isChecked())
        return nullptr;
    if (numeric::trimBlanks(readText(txtProxy)).isEmpty())
        return txtProxy;
    if (!usablePort(txtProxyPort->text()))
        return txtProxyPort;
    return nullptr;
}

void frmOptions::ApplyDialogConnection()
{
    if (!InternetClient)
        return;
    int mode = 0;
    if (chkConnection[0]->isChecked())
        mode = 0;
    else if (chkConnection[1]->isChecked())
        mode = 1;
    else if (chkConnection[2]->isChecked())
        mode = 3;
    // The texts as OK would store them, so the test tries what OK would put in force.
    InternetClient->Initialize(mode, readText(txtProxy), readText(txtProxyPort),
                               readText(txtProxyUser), readText(txtProxyPass));
}

void frmOptions::setTesting(bool on)
{
    // OK and Restore set the client up anew: under a waiting test they would pull its
    // connection away.  Closing stays possible and cancels the test.
    m_testing = on;
    cmdOK->setEnabled(!on);
    cmdRestore->setEnabled(!on);
    cmdTestConnection->setEnabled(!on && !chkConnection[3]->isChecked());
}

void frmOptions::cmdTestConnection_Click()
{
    if (!InternetClient || InternetClient->DoingRequest() || m_testing)
        return;
    // What OK would refuse is not tested: the client would keep its old connection and the
    // test would report on that one.
    if (QLineEdit *box = unusableProxyBox()) {
        stopAt(QStringLiteral("con"), box, 6, false);
        return;
    }
    QPointer<frmOptions> self(this);
    m_testCancelled = false;
    bool ok = false;
    {
        WaitCursor wait;
        setTesting(true);
        ApplyDialogConnection();
        ok = InternetClient && InternetClient->TestConnection();
        // The saved connection again.  A saved named proxy that cannot be used would leave
        // the client on the dialog's connection; it starts from none, as at start-up.
        if (InternetClient) {
            InternetClient->Initialize(-1, QString(), QString(), QString(), QString());
            InternetClient->Initialize(ConnectionMode, ProxyServer, ProxyPort, ProxyUser,
                                       ProxyPassword);
        }
        // Destroyed during the wait: nothing of it may be touched.
        if (!self)
            return;
        setTesting(false);
    }
    if (m_testCancelled)
        return;
    if (ok)
        dialogs::dialogs().message(GetLangText(10, 16, 13), dialogs::Information,
                                   dialogs::OkOnly, QString(), this);
    else
        dialogs::dialogs().message(GetLangText(10, 16, 14), dialogs::Critical, dialogs::OkOnly,
                                   QString(), this);
    if (self)
        cmdTestConnection->setText(GetLangText(10, 16, 15));
}

void frmOptions::cmdOK_Click()
{
    // The box shows the folder as it will be stored, also when a check stops the click.
    const QString folder = baseFolderSetting(readText(txtDestFolder));
    if (folder != txtDestFolder->text())
        txtDestFolder->setText(folder);
    if (!runChecks())
        return;
    // The database load runs the progress window's own event loop.
    QPointer<frmOptions> self(this);
    {
        WaitCursor wait;
        ControlsToOptions();
        if (!self)
            return;
        refreshMainWindow();
    }
    accept();
}

void frmOptions::cmdCancel_Click()
{
    // The defaults restored earlier are in force: the rows are shown by them, not by the
    // settings that are gone.
    if (m_restored) {
        WaitCursor wait;
        refreshMainWindow();
    }
    QDialog::reject();
}

void frmOptions::cmdRestore_Click()
{
    if (dialogs::dialogs().message(GetLangText(10, 16, 7), dialogs::Question, dialogs::YesNo,
                                   QString(), this)
        != dialogs::Yes)
        return;
    // The dialog never shows nor changes whether this is the first start.
    const bool firstStart = FirstStart;
    SetDefaultOptions();
    FirstStart = firstStart;
    if (InternetClient)
        InternetClient->Initialize(ConnectionMode, ProxyServer, ProxyPort, ProxyUser, ProxyPassword);
    OptionsToControls();
    RefreshOptionsPage(QString());
    m_state.TagsChanged = true;
    m_restored = true;
}

void frmOptions::updateColumnsKeepingWidths()
{
    if (m_host.updateCols)
        m_host.updateCols(false);
    APIList *grid = m_host.grid;
    if (!grid)
        return;
    // The user's widths stay with their columns, wherever the columns now stand.
    for (int c = 2; c <= 10; ++c) {
        const int width = m_columnWidths[size_t(c)];
        const int pos = ColumnOrder[size_t(c)];
        if (width <= 0 || pos < 0 || pos >= grid->ColumnCount())
            continue;
        APIColumn column = grid->GetColumn(pos);
        column.Width = width;
        grid->SetColumn(pos, column);
    }
    grid->Repaint();
}

void frmOptions::refreshMainWindow()
{
    updateColumnsKeepingWidths();
    APIList *grid = m_host.grid;
    const bool rows = m_state.TagsChanged || m_state.ColumnsChanged;
    if (m_state.TagsChanged && m_host.fileCount && m_host.formatTag) {
        const int count = m_host.fileCount();
        for (int n = 0; n < count; ++n) {
            if (!m_host.isDeleted || !m_host.isDeleted(n))
                m_host.formatTag(n);
        }
    }
    if (rows && grid && m_host.updateRow) {
        for (int r = 0; r < grid->RowCount(); ++r) {
            APIRow row = grid->GetRow(r);
            m_host.updateRow(row);
            grid->SetRow(r, row);
        }
        grid->Repaint();
    }
    if (m_state.TagsChanged && m_host.updateFileIndexes)
        m_host.updateFileIndexes();
}

void frmOptions::recordColumnWidths()
{
    m_columnWidths.fill(0);
    APIList *grid = m_host.grid;
    if (!grid)
        return;
    for (int c = 2; c <= 10; ++c) {
        const int pos = ColumnOrder[size_t(c)];
        if (pos >= 0 && pos < grid->ColumnCount())
            m_columnWidths[size_t(c)] = grid->GetColumn(pos).Width;
    }
}
