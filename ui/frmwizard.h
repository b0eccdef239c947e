// The first-start wizard: four pages that set how files are named and where they go, then
// offer the four ways of adding files.  It changes only those settings, in memory; they
// reach options.dat with the others when the program ends.
#pragma once

#include <QDialog>
#include <QPointer>

#include <array>

class frmMain;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

class frmWizard : public QDialog
{
    Q_OBJECT
public:
    // main: the main window, whose add commands the last page runs; also the parent.
    explicit frmWizard(frmMain *main);

    int WizardPage() const { return m_page; }
    bool ConfirmClose() const { return m_confirmClose; }

    // Event handlers, reachable for tests as the user would trigger them.
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdDestFolder_Click();
    void cmdAdd_Click();
    void cmdAddPL_Click();
    void cmdAddFolder_Click();
    void cmdAddSubFolder_Click();

    QStackedWidget *pages;
    std::array<QFrame *, 4> fraConfig {};
    std::array<QLabel *, 11> lblX {};
    QLabel *picBanner;
    std::array<QRadioButton *, 2> optRename {};
    std::array<QComboBox *, 4> cmbWrite {};
    std::array<QLabel *, 3> LineSep {};
    QLineEdit *txtUserFile;
    std::array<QLabel *, 7> lblUserFileInfo {};
    QLineEdit *txtDestFolder;
    QPushButton *cmdDestFolder;
    QCheckBox *chkCopyFiles;
    std::array<QRadioButton *, 2> optDest {};
    std::array<QComboBox *, 4> cmbFolderWrite {};
    std::array<QLabel *, 3> LineSepB {};
    QLineEdit *txtUserFolder;
    QLabel *lblUserFolderInfo;
    QPushButton *cmdAddSubFolder;
    QPushButton *cmdAddFolder;
    QPushButton *cmdAddPL;
    QPushButton *cmdAdd;
    QFrame *fraButtons;
    QPushButton *cmdBack;
    QPushButton *cmdNext;

public slots:
    // Escape and the close box: on pages 0 to 2 the user is asked first.
    void reject() override;

private:
    void buildControls();
    QFrame *buildWelcome();
    QFrame *buildFileNames();
    QFrame *buildDestination();
    QFrame *buildAdding();
    // The two options of a page, the row of four item combo boxes with a stroke between each
    // two under the first, then the second option.
    void addItemChoice(QWidget *page, QVBoxLayout *layout, const QString &option,
                       std::array<QRadioButton *, 2> &options, std::array<QComboBox *, 4> &combos,
                       const QString &combo, std::array<QLabel *, 3> &strokes,
                       const QString &strokeName, const QString &stroke);
    void Form_Load();
    void LoadWizardSettings();
    void SaveWizardSettings();
    void UpdateWizardControls();
    void showPage(int page);
    // Runs one of the main window's add commands with this window disabled meanwhile.
    void runAdd(void (frmMain::*command)());

    QPointer<frmMain> m_main;
    int m_page = 0;
    bool m_confirmClose = true;
    bool m_loading = false;
};
