// The about box: the program's version, its addresses and a few words of thanks, read-only.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // The thirteen lines of the about text, joined with line ends.
    static QString AboutText();

    QPlainTextEdit *txtInfo;
    QPushButton *cmdClose;
};
