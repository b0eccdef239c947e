// The small window in which the user picks one of several CDDB matches.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class frmFDBFuzzy : public QDialog
{
    Q_OBJECT
public:
    explicit frmFDBFuzzy(QWidget *parent = nullptr);

    // Shows the lines modally; the chosen line's 0-based index, or -1 when the user
    // cancelled or closed the window.
    int SelectItem(const QStringList &lines);

    // Makes the CDDB client ask through this window (called once at start-up).
    static void install();

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

    QLabel *lblInfo;
    QListWidget *lstFuzzy;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    int m_answer = -1;
};
