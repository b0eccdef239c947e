// The small window in which the user picks the source of an automatic lookup (built-in
// database, MusicBrainz, CDDB server) and, for the built-in database, whether only regular
// albums count.  OK only records the choice: the command that opened it runs the job.
#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmAutoLookupDB : public QDialog
{
    Q_OBJECT
public:
    explicit frmAutoLookupDB(QWidget *parent = nullptr);

    // After OK: the lookup source code (3 built-in, 2 MusicBrainz, 1 CDDB; never 0) and
    // the albums-only switch as the user left it.
    int LookupSource() const { return m_source; }
    bool Official() const { return m_official; }

    void optDB_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel *lblPleaseChoose;
    std::array<QRadioButton *, 3> optDB {};
    QCheckBox *chkOfficial;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void reject() override;

private:
    void Form_Load();

    int m_source = 0;
    bool m_official = false;
};
