// The parse window: one row per selected file with the parts of its path in columns; the
// user picks a tool (an item or "clear") and applies it to a part or to a whole column.  OK
// hands each file its new assignment and has the main window re-derive the tags.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>

class APIList;
class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolBar;

class frmParse : public QDialog
{
    Q_OBJECT
public:
    // The main window's refreshes: UpdateDataSrc (false when the user declined its question)
    // and UpdateSelectedRows.
    struct MainCalls {
        std::function<bool(int)> updateDataSrc;
        std::function<void()> updateSelectedRows;
    };

    // mp3List: the main window's grid; its selected rows are the files (FileList indexes).
    frmParse(APIList *mp3List, MainCalls calls, QWidget *parent = nullptr);

    struct Assignment {
        int count = 0;
        QList<int> flags; // TagItem 0..5 per part, -1 none
    };

    int ParseTool() const { return m_parseTool; }
    int ParseFileCount() const { return m_fileCount; }
    int ParsePartMax() const { return m_partMax; }
    const QList<Assignment> &SubsetAssignment() const { return m_assign; }

    // Event handlers, reachable for tests as the user would trigger them.
    void tBar_ButtonClick(const QString &key);
    void parseList_ColumnClick(int idx);
    void parseList_CellClick(int colIdx, int rowIdx);
    void parseList_QueryDelete(bool &Cancel);
    void cmdOK_Click();
    void cmdCancel_Click();

    QToolBar *tBar;
    APIList *parseList;
    QLabel *lblInfo;
    QCheckBox *chkSwitch;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // The window's smallest size: 10000 by 6000 twips, in pixels for the font in use, and
    // never more than the screen holds.
    static int minWidth();
    static int minHeight();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void fitWidth();
    void placeControls();
    void AssignPartCell(int row, int col);
    void RefreshPartIcons();
    void ShowParseTool(const QString &text);

    APIList *m_mp3List;
    MainCalls m_calls;
    QHash<QString, QAction *> m_buttons;
    int m_parseTool = -2;
    int m_fileCount = 0;
    int m_partMax = 0;
    bool m_mismatch = false;
    QList<Assignment> m_assign;
};
