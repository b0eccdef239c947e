// The contribution window: its texts and a Send button that posts the records waiting in
// "cb.dat" with a progress bar.  Nothing in the program opens it yet; it is complete all the
// same.
#pragma once

#include "lookup/contribution.h"

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

class frmContribute : public QDialog
{
    Q_OBJECT
public:
    // path: the collection file (the configuration folder's "cb.dat" when empty); random:
    // where the check numbers come from (tests give a seeded one).
    explicit frmContribute(QWidget *parent = nullptr, const QString &path = QString(),
                           QRandomGenerator *random = nullptr);

    void cmdSend_Click();
    bool isSending() const { return m_sending; }

    QLabel *lblHeading;
    std::array<QLabel *, 4> lblInfo {};
    QProgressBar *progBar;
    QPushButton *cmdSend;

protected:
    void reject() override;

private:
    void Form_Load();

    QString m_path;
    ContributionSender m_sender;
    bool m_sending = false;
    bool m_closing = false;
};
