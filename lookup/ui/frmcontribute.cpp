/*
 * Builds the fixed-size contribution dialog, with a bold heading, four word-wrapped info labels, a
 * hidden progress bar and Send, and hands the upload to a ContributionSender kept for the window's
 * life. cmdSend_Click runs the send inside the click handler, and its progress callback pumps
 * events so the window keeps reacting. m_sending blocks a second start, and m_closing, set by
 * reject, makes the stop callback end the run. A QPointer is checked after the send because the
 * window can be destroyed while events are pumped. The dialog ends Accepted only once at least one
 * record was accepted.
 */
#include "lookup/ui/frmcontribute.h"

#include "core/langtable.h"
#include "lookup/clsinternet.h"
#include "platform/dialogs.h"
#include "platform/gui/windowlook.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

frmContribute::frmContribute(QWidget *parent, const QString &path, QRandomGenerator *random)
    : QDialog(parent),
      lblHeading(new QLabel(this)),
      progBar(new QProgressBar(this)),
      cmdSend(new QPushButton(this)),
      m_path(path.isEmpty() ? paths::configFile(QStringLiteral("cb.dat")) : path),
      m_sender(random)
{
    setObjectName(QStringLiteral("frmContribute"));
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    progBar->setObjectName(QStringLiteral("progBar"));
    cmdSend->setObjectName(QStringLiteral("cmdSend"));

    windowlook::setBackground(this);
    setFixedSize(windowlook::size(7200, 4020));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    lblHeading->setFont(heading);
    lblHeading->setTextFormat(Qt::PlainText);
    lblHeading->setGeometry(windowlook::rect(240, 180, 6720, 360));
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblInfo%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // Label i sits at 660 + 540·i, so the fourth starts at 2280 and ends at 2760, clear of the
        // progress bar at 3360.
        label->setGeometry(windowlook::rect(240, 660 + i * 540, 6720, 480));
        lblInfo[size_t(i)] = label;
    }
    progBar->setRange(0, 100);
    progBar->setGeometry(windowlook::rect(240, 3360, 4800, 360));
    progBar->hide();
    cmdSend->setGeometry(windowlook::rect(5640, 3330, 1320, 420));
    cmdSend->setDefault(true);
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    Form_Load();
}

void frmContribute::Form_Load()
{
    setWindowTitle(GetLangText(20, 0, 0));
    lblHeading->setText(GetLangText(20, 0, 1));
    for (int i = 0; i < 4; ++i)
        lblInfo[size_t(i)]->setText(GetLangText(20, 0, 2 + i));
    cmdSend->setText(GetLangText(20, 0, 6));
}

void frmContribute::cmdSend_Click()
{
    // Stops a second upload from starting while events are being pumped during a send.
    if (m_sending)
        return;
    // Taken before the send, because both callbacks and the code after Send must be able to tell
    // whether the window still exists.
    const QPointer<frmContribute> self(this);
    m_sending = true;
    progBar->setValue(0);
    progBar->show();
    cmdSend->setEnabled(false);
    setCursor(Qt::WaitCursor);

    // Send returns only when the run ends. The progress callback moves the bar only while the
    // window exists but pumps events in every case. The stop callback returns true once the window
    // is gone or reject has set m_closing.
    const ContributionSender::Result result = m_sender.Send(
        m_path,
        [self](int percent) {
            if (self)
                self->progBar->setValue(percent);
            QCoreApplication::processEvents();
        },
        [self] { return !self || self->m_closing; });
    // Closed during the upload: the run has stopped and the window says nothing more.
    if (!self || m_closing)
        return;
    m_sending = false;
    unsetCursor();
    progBar->hide();

    // With nothing waiting, Send is enabled again and the window stays open.
    if (result.outcome == ContributionSender::Outcome::NothingToSend) {
        cmdSend->setEnabled(true);
        dialogs::dialogs().message(GetLangText(20, 0, 8), dialogs::Information, dialogs::OkOnly,
                                   QString(), this);
        return;
    }
    // A file that could not be updated still holds what was sent: that is told, not that
    // something was left unsent.
    if (result.fileError) {
        dialogs::dialogs().message(GetLangText(20, 0, 9), dialogs::Critical, dialogs::OkOnly,
                                   QString(), this);
    } else if (result.outcome == ContributionSender::Outcome::ReadError
               || result.accepted < result.total) {
        dialogs::dialogs().message(GetLangText(20, 0, 7), dialogs::Critical, dialogs::OkOnly,
                                   QString(), this);
    }
    // Closes only when something got through; with accepted at 0 the window stays open after the
    // message.
    if (self && result.accepted > 0)
        done(QDialog::Accepted);
}

// The close box and Escape: during the upload they stop it (the post waiting is cancelled,
// the records not sent stay in the file).
void frmContribute::reject()
{
    // During a send, m_closing makes the stop callback return true and the pending request is
    // cancelled. done then closes the window while cmdSend_Click is still running, and that method
    // returns at its m_closing check.
    if (m_sending) {
        m_closing = true;
        if (InternetClient)
            InternetClient->CancelRequest();
    }
    done(QDialog::Rejected);
}
