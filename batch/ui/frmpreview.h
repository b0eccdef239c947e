// The structure preview: the folder structure of a set of listed files as it is (treePrev) and
// as the tag-and-rename job will leave it (treeNow), side by side.  Mode 1 (any value but 0)
// asks before tagging whether to proceed; mode 0 informs after adding.  Each load method sets
// the window up, shows it modally and answers whether the user chose Proceed.
#pragma once

#include "batch/previewfiles.h"
#include "batch/ui/treemodelcontrol.h"

#include <QDialog>
#include <QList>
#include <QSize>

#include <functional>

class APIList;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeView;

class frmPreview : public QDialog
{
    Q_OBJECT
public:
    explicit frmPreview(const PreviewFiles &files, QWidget *parent = nullptr);
    ~frmPreview() override;

    // Every entry from first to last (deleted or not).
    bool LoadFromRange(qint32 first, qint32 last, int mode);
    // The entry of every selected row of the main window's file grid (the row's ID).
    bool LoadFromSelected(const APIList &mp3List, int mode);
    // Every entry not deleted.
    bool LoadFromAll(int mode);

    // The screen the window sizes itself to (pixels); the primary screen when not set.
    void setScreenSize(QSize size) { m_screen = size; }
    // Called once the window has closed: the main window's pointer back to normal.
    std::function<void()> restoreMainPointer;
    // Called once the window is shown modally with its trees filled (tests look and press
    // buttons from here).
    std::function<void(frmPreview &)> onShown;

    void cmdProceed_Click();
    void cmdClose_Click();

    int PreviewMode = 1;
    bool ProceedChosen = false;
    QList<bool> PreviewMarks;

    QTreeView *treePrev;
    QTreeView *treeNow;
    TreeModelControl prevTree;
    TreeModelControl nowTree;
    QLabel *lblHeading;
    QLabel *lblProgress;
    QLabel *lblOldStruct;
    QLabel *lblNewStruct;
    QFrame *fraInfo;
    QLabel *lblInfo1;
    QLabel *lblInfo2;
    QLabel *lblInfo3;
    QLabel *lblInfo4;
    QCheckBox *chkDoNotShow;
    QPushButton *cmdProceed;
    QPushButton *cmdClose;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void SetupPreview(int mode);
    bool ShowPreviewTrees();
    void Form_Resize();
    void Form_Unload();
    void unloadWindow();

    const PreviewFiles &m_files;
    QSize m_screen;
    bool m_inResize = false;
    bool m_loaded = false;
};
