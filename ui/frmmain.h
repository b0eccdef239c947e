// The main window: menus, toolbar, the three tag panels, the folder tree and the file grid.
// Its members live in four files: the frame (frmmain.cpp), the grid rows and columns
// (frmmain_rows.cpp), the folder tree and list display (frmmain_tree.cpp), the selection
// state (frmmain_selection.cpp); the commands behind menus and toolbar in frmmain_commands.cpp.
#pragma once

#include "core/columnlayout.h"
#include "grid/apitypes.h"
#include "options/optionsformstate.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class APIList;
class MainFiles;
struct AutoLookupResults;
class QAction;
class QGroupBox;
class QLabel;
class QMimeData;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TreeWidgetControl;
class FolderTreeHost;

class frmMain : public QMainWindow, public ColumnLayoutHost
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The listed files; none (an empty list) until the program hands its list over.
    void setFiles(MainFiles *files) { m_files = files; }
    MainFiles *files() const { return m_files; }
    // Shows the first-start wizard modally over the window; start-up registers it.
    static void setWizardOpener(std::function<void(frmMain &)> open);
    // Closes the first-start wizard when it is open (an add command's choice was made).
    void unloadWizard();

    // Builds the window at start: texts, HTTP client, toolbar, grid, tree, selection state.
    void LoadMe();

    QTreeWidget *treeNavi() const { return m_treeNavi; }
    // What the options dialog keeps between its showings.
    OptionsFormState &optionsState() { return m_optionsState; }
    APIList *mp3List() const { return m_mp3List; }
    // The automatic lookup job's proposals, which its preview shows; the owner of the jobs
    // hands them over.  Without them the automatic lookup opens no preview.
    void setLookupResults(AutoLookupResults *results) { m_lookupResults = results; }

    // Grid rows and columns.
    void UpdateRow(APIRow &curRow);
    void UpdateSelectedRows();
    void UpdateCols(bool bDoRepaint);
    void AutoSizeCols();
    // False when the user declined to lose hand-made values, and nothing changed.
    bool UpdateDataSrc(int dataSrc);

    // Folder tree and list display.  The tree builder and the index rebuild reach treeNavi's
    // nodes by key through treeControl().
    TreeWidgetControl &treeControl() { return *m_tree; }
    void CreateBaseTree();
    // The folder tree as the index rebuild sees it; LoadMe registers it.
    FolderTreeHost &folderTreeHost() { return *m_treeHost; }
    void treeNavi_NodeClick(QTreeWidgetItem *node);
    // The tree's current node changed (keys, or a click): the grid shows that node, unless the
    // change is the program's own (a node shown by code, the tree being rebuilt).
    void treeNavi_CurrentChanged(QTreeWidgetItem *node);
    // While the index rebuild refills the tree, its reselection is its own.
    void setTreeRebuilding(bool rebuilding) { m_treeRebuilding = rebuilding; }
    // After an add: the grid shows the whole list with its node highlighted.
    void ShowListAfterAdd();
    void DisplayWholeList();
    void DisplayCurrentList();
    void AddFileRow(int n);
    void MarkUnknownCell(int fileIndex, int itemNr, APICell &cell);
    static QString JoinTooltipLine(const QString &text);
    // The image list of the tree: "a9" for the fixed roots, "folder" for folder nodes.
    QIcon treeImage(const QString &key) const { return m_icoList.value(key); }

    // Selection state.
    void RefreshSelectionState();
    int FindDisabledImage(const QString &key) const;
    static QString FormatMergedValue(const QString &value, int item);

    // The toolbar: a button's key runs its command; x in toolbar pixels shows its tooltip.
    void tBar_ButtonClick(const QString &key);
    void tBar_MouseMove(int x);
    QAction *toolbarButton(const QString &key) const { return m_buttons.value(key); }
    QLabel *lblToolTip() const { return m_lblToolTip; }
    QMenu *mnuPop() const { return m_mnuPop; }
    QMenu *mnuColPop() const { return m_mnuColPop; }

    // Close confirmation: true when the window may close.
    bool Form_QueryUnload();

    // ColumnLayoutHost: the grid's widths in pixels, the geometry in twips.
    bool columnWidth(int column, int &width) const override;
    void setColumnWidth(int column, int width) override;
    double treeWidth() const override { return m_treeWidth; }
    void setTreeWidth(double width) override;
    int gridLeft() const override { return m_gridLeft; }
    void setGridLeft(int left) override;
    int gridWidth() const override { return m_gridWidth; }
    void setGridWidth(int width) override;
    int screenWidth() const override;

    // Splitter drag and the 100 ms timer; the cursor's screen position in pixels.
    void Form_MouseDown(Qt::MouseButton button, QPoint cursor);
    void Form_MouseMove(Qt::MouseButtons buttons, QPoint cursor);
    void Form_MouseUp();
    void Timer_Timer(QPoint cursor);
    bool overSplitter() const { return m_overSplitter; }

public slots:
    // Commands (frmmain_commands.cpp).
    void mnuAddFile_Click();
    void mnuAddPL_Click();
    void mnuAddDir_Click();
    void mnuAddSubDir_Click();
    void mnuDelSel_Click();
    void mnuDelAll_Click();
    void mnuExit_Click();
    void mnuAutomatic_Click();
    void mnuID3v2_Click();
    void mnuID3v1_Click();
    void mnuFileName_Click();
    void mnuEdit_Click();
    void mnuParse_Click();
    void mnuAutoInternet_Click();
    void mnuManualInternet_Click();
    void mnuToggleVA_Click();
    void mnuSort_Click();
    void mnuTagSel_Click();
    void mnuTagAll_Click();
    void mnuOptions_Click();
    void mnuFileInfo_Click();
    void mnuContent_Click();
    void mnuAbout_Click();

    // Adding (frmmain_add.cpp), tagging (frmmain_tag.cpp) and the grid's events.
    void AddFolder(bool withSubfolders);
    void TagFiles(bool bAll);
    void mp3List_CellDblClick();
    void mp3List_RightMouseDown(int x, int y);
    void mp3List_QueryDelete(bool &Cancel);
    void mp3List_ColumnClick(int idx);
    void mp3List_ColumnRightClick();
    void mp3List_GotDragDrop(const QMimeData *Data);
    void mnuPopColItem_Click(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectCommands();
    void addDroppedPaths(const QStringList &paths);
    void buildMenus();
    void buildToolbar();
    void buildGrid();
    void loadImages();
    void Form_Resize();
    void placeControls();
    // Saves the settings and the column layout and releases the HTTP client; once.
    void Form_Unload();
    QAction *addItem(QMenu *menu, const char *name, int group, int index,
                     void (frmMain::*handler)() = nullptr, const QKeySequence &shortcut = {});
    // The grid cell of logical column c in a row.
    static APICell &cellOf(APIRow &row, int logical);
    QString fileFolder(int n) const;
    // The grid holds one row for each file the whole list ("All files") shows, and no other.
    bool gridShowsWholeList() const;
    int fixedColumnWidth(int logical) const;

    MainFiles *m_files = nullptr;
    // The folder fileFolder answered last: the rows of a folder come one after another and
    // show one text between them.
    mutable QString m_lastFolder;
    AutoLookupResults *m_lookupResults = nullptr;
    OptionsFormState m_optionsState;

    QWidget *m_client = nullptr;
    QToolBar *m_tBar = nullptr;
    QLabel *m_lblToolTip = nullptr;
    QGroupBox *m_frames[3] = {};
    QLabel *m_values[3][4] = {}; // lblv2, lblv1, lblfn
    QLabel *m_lblShow = nullptr;
    QTreeWidget *m_treeNavi = nullptr;
    std::unique_ptr<TreeWidgetControl> m_tree;
    std::unique_ptr<FolderTreeHost> m_treeHost; // what the index rebuild drives
    APIList *m_mp3List = nullptr;
    QTimer *m_timer = nullptr;
    QMenu *m_mnuPop = nullptr;
    QMenu *m_mnuColPop = nullptr;
    QHash<QString, QAction *> m_buttons; // toolbar keys
    QList<QAction *> m_toolbarOrder;     // buttons and placeholders, left to right

    QHash<QString, QIcon> m_barList;              // toolbar images by key
    QList<QPair<QString, QIcon>> m_barListGrey;   // the images of disabled buttons, in order
    QHash<QString, QIcon> m_icoList;              // row status and tree images
    QHash<QString, APIPicture> m_icoPictures;     // the same as grid pictures

    // Geometry in twips, as designed.
    double m_treeWidth = 3555;
    int m_gridLeft = 3660;
    int m_gridWidth = 8175;
    int m_gridHeight = 4695;

    bool m_resizing = false;
    bool m_shownOnce = false;
    bool m_overSplitter = false;
    bool m_draggingSplitter = false;
    QPoint m_lastCursorPos;
    bool m_unloaded = false;
    bool m_registeredTreeHost = false;
    // The program is changing the tree's current node itself (see treeNavi_CurrentChanged).
    int m_ownTreeChange = 0;
    bool m_columnsSetUp = false;
    bool m_treeRebuilding = false;
    // The node a change of the current node just showed: the click that made the change
    // shows it only once.
    QString m_shownOnChange;
};
