// The technical data of one MP3 file: its tags' versions and what its first MPEG frame says.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

class frmFileInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmFileInfo(QWidget *parent = nullptr);

    // Fills the window for strFile and shows it modally; returns when the user closes it.
    void ShowInfo(const QString &strFile);
    // The filling alone, for ShowInfo and for tests.
    void LoadInfo(const QString &strFile);
    // A label's text without the break chances put into long paths.
    static QString shownText(const QLabel *label);

    QLabel *lblCurPath;
    QLabel *lblFolder;
    QLabel *lblFile;
    QLabel *lblNotRead;
    QGroupBox *fraContainer;
    QLabel *lblv2;
    QLabel *lblv1;
    QLabel *lblMPEG;
    QLabel *lblSize;
    QLabel *lblLength;
    QLabel *lblBitrate;
    QLabel *lblFrequency;
    QLabel *lblCopyrighted;
    QLabel *lblOriginal;
    QLabel *lblChecksum;
    QLabel *lblEmphasis;
    std::array<QLabel *, 11> lblcap {};
    QPushButton *cmdOK;
};
