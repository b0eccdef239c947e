// The options dialog: every setting on one of fourteen pages chosen in a page tree.  The
// dialog never edits the settings until OK: OK checks the input, stops on the page of a fault
// with its message, else applies every control at once and refreshes the main window's rows.
// Restore puts the defaults in force at once.  Its files: the window and its tree
// (frmoptions.cpp), the pages' controls and texts (frmoptions_pages.cpp), the page rules and
// change handlers (frmoptions_rules.cpp), the settings transfer (frmoptions_transfer.cpp), the
// editors of the replacement list, the column order and the two folders
// (frmoptions_editors.cpp), and OK, Cancel, Restore and the connection test
// (frmoptions_buttons.cpp).
#pragma once

#include "grid/apilist.h"
#include "options/optionsformstate.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <span>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the dialog reaches of the main window; every member may be left empty.
struct OptionsHost {
    QPointer<APIList> grid;                     // the main window's mp3List
    std::function<void(bool)> updateCols;       // frmMain::UpdateCols
    std::function<void(APIRow &)> updateRow;    // frmMain::UpdateRow
    std::function<int()> fileCount;             // FileCount, deleted entries included
    std::function<bool(int)> isDeleted;
    std::function<void(int)> formatTag;         // FormatTag(False) of FileList(n)
    std::function<void()> updateFileIndexes;
    // Loads the built-in database; empty: the progress window's load job, shown modally.
    std::function<void()> loadInternalDB;
};

// A thin line between two points of its parent, in the frame's coordinates.
class OptionsLine;

class frmOptions : public QDialog
{
    Q_OBJECT
public:
    frmOptions(OptionsFormState &state, OptionsHost host, QWidget *parent = nullptr);
    ~frmOptions() override;

    // Page keys of the frames 0..13, and the first frame (lowest index) shown, if any.
    static const std::array<const char *, 14> kPageKeys;
    QGroupBox *page(const QString &key) const;
    QString shownPage() const;

    void ShowOptionsPage(const QString &key);
    void RefreshOptionsPage(const QString &key);
    void OptionsToControls();
    void ControlsToOptions();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdRestore_Click();
    void treeNavi_NodeClick(QTreeWidgetItem *node);
    void treeNavi_DblClick();
    void lblVAUseInfo_Click();
    void lblVAFileLink_Click();
    void lblLink_Click();

    // The replacement list of page "rep": line i of lstReplace shows ReplaceDraft entry i.
    static QString FormatReplaceEntry(const ReplacePair &pair);
    // One text of a pair; a text the list cannot hold is offered again; "" when cancelled.
    QString AskReplaceText(const QString &prompt);
    void cmdAdd_Click();
    void cmdDelete_Click();
    // The column order of page "col": a move swaps two neighbouring visible columns.
    void cmdOrderUp_Click();
    void cmdOrderDown_Click();
    void cmdDestFolder_Click();
    void cmdDestDupl_Click();
    // The connection test of page "con": the dialog's choices, then the saved ones again.
    void ApplyDialogConnection();
    void cmdTestConnection_Click();
    // A connection test is waiting for its reply.
    bool isTesting() const { return m_testing; }

    // The frames and fixed elements.
    std::array<QGroupBox *, 14> fraProp {};
    QTreeWidget *treeNavi = nullptr;
    QLabel *lblSubmenu = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdRestore = nullptr;
    std::array<QLabel *, 27> lblX {};

    // for
    QCheckBox *chkTrim = nullptr;
    QComboBox *cmbBrackets = nullptr;
    QCheckBox *chkBrackHandle = nullptr;
    QComboBox *cmbTNR = nullptr;
    QCheckBox *chkFormatTNR = nullptr;
    std::array<QRadioButton *, 2> optArtName {};
    // rep
    QCheckBox *chkReplace = nullptr;
    QListWidget *lstReplace = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdAdd = nullptr;
    // cas
    QComboBox *cmbFirst = nullptr;
    QComboBox *cmbFollow = nullptr;
    QComboBox *cmbApply = nullptr;
    QLineEdit *txtSample = nullptr;
    QLabel *lblSample = nullptr;
    // tag
    QComboBox *cmbV1Mode = nullptr;
    QComboBox *cmbV2Mode = nullptr;
    QCheckBox *chkClearTag = nullptr;
    QComboBox *cmbV2Vers = nullptr;
    QLabel *lblV2Vers = nullptr;
    QLabel *lblV2Info = nullptr;
    QCheckBox *chkTagUnicode = nullptr;
    QCheckBox *chkUpdateRdOnly = nullptr;
    // fol
    std::array<QRadioButton *, 4> optDest {};
    std::array<QComboBox *, 4> cmbFolderWrite {};
    std::array<OptionsLine *, 3> LineSepB {};
    QLineEdit *txtUserFolder = nullptr;
    QLabel *lblUserFolderInfo = nullptr;
    QLabel *lblDestFolder = nullptr;
    QLineEdit *txtDestFolder = nullptr;
    QPushButton *cmdDestFolder = nullptr;
    QCheckBox *chkCopyFiles = nullptr;
    // col
    std::array<QCheckBox *, 9> chkDispCol {};
    QCheckBox *chkPreview = nullptr;
    QListWidget *lstColOrder = nullptr;
    QCheckBox *chkTagPreview = nullptr;
    QPushButton *cmdOrderUp = nullptr;
    QPushButton *cmdOrderDown = nullptr;
    QCheckBox *chkAutoSize = nullptr;
    // con
    std::array<QRadioButton *, 4> chkConnection {};
    QLineEdit *txtProxy = nullptr;
    QLineEdit *txtProxyPort = nullptr;
    QLabel *lblProxy = nullptr;
    QLabel *lblProxyPort = nullptr;
    QLineEdit *txtProxyUser = nullptr;
    QLabel *lblProxyUser = nullptr;
    QLineEdit *txtProxyPass = nullptr;
    QLabel *lblProxyPass = nullptr;
    QPushButton *cmdTestConnection = nullptr;
    // ren
    std::array<QRadioButton *, 3> optRename {};
    std::array<QComboBox *, 4> cmbWrite {};
    std::array<OptionsLine *, 3> LineSep {};
    QComboBox *cmbTagMissing = nullptr;
    QLabel *lblTagMissing = nullptr;
    QLineEdit *txtUserFile = nullptr;
    std::array<QLabel *, 7> lblUserFileInfo {};
    // dup
    std::array<QRadioButton *, 2> chkDuplicate {};
    QLabel *lblDestDupl = nullptr;
    QLineEdit *txtDestDupl = nullptr;
    QPushButton *cmdDestDupl = nullptr;
    // ana
    QCheckBox *chkUseDB = nullptr;
    QCheckBox *chkAltSingle = nullptr;
    QLabel *lblNrAlbums = nullptr;
    QLabel *lblRelDate = nullptr;
    QLabel *lblLink = nullptr;
    // vaf
    QCheckBox *chkUseVANaming = nullptr;
    QLabel *lblVAUseInfo = nullptr;
    std::array<OptionsLine *, 2> lineVA {};
    std::array<QRadioButton *, 2> optVADest {};
    std::array<QComboBox *, 3> cmbVAFolderWrite {};
    QLabel *lblVAText = nullptr;
    std::array<OptionsLine *, 3> LineVASepB {};
    QLineEdit *txtVAUserFolder = nullptr;
    QLabel *lblVAUserFolderInfo = nullptr;
    QLabel *lblVADestFolderInfo = nullptr;
    QLabel *picVADestFolder = nullptr;
    QLabel *lblVADestFolder = nullptr;
    // van
    QLabel *lblVADisableInfo = nullptr;
    QLabel *lblVAFileLink = nullptr;
    std::array<QRadioButton *, 3> optVARename {};
    std::array<QComboBox *, 4> cmbVAWrite {};
    std::array<OptionsLine *, 3> LineVASep {};
    QComboBox *cmbVATagMissing = nullptr;
    QLabel *lblVATagMissing = nullptr;
    QLineEdit *txtVAUserFile = nullptr;
    std::array<QLabel *, 7> lblVAUserFileInfo {};
    QLabel *lblVAFileUseInfo = nullptr;
    // fre
    QLineEdit *txtfreedb2Server = nullptr;
    QLineEdit *txtfreedb2URL = nullptr;
    QCheckBox *chkAutofreedb = nullptr;
    // aut
    QCheckBox *chkAutoOnline = nullptr;
    QComboBox *cmbAutoOnlineDB = nullptr;
    QCheckBox *chkDisplayNote = nullptr;

protected:
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // frmoptions_pages.cpp
    void buildPages();
    void fillPageTexts();
    void buildTree();
    void keepControlsInsideFrames();
    // frmoptions_rules.cpp
    void connectChangeHandlers();
    void applyPageRules(const QString &key);
    void levelCascade(std::span<QComboBox *const> levels);
    void mark();
    void markAndRefresh();
    void refresh();
    void rebuildColumnOrder();
    QString casePreview() const;
    // frmoptions_editors.cpp
    void connectEditorButtons();
    void moveColumnLine(int step);
    void browseInto(QLineEdit *box);
    // frmoptions_buttons.cpp
    bool runChecks();
    // The box of a named proxy that cannot be used (blank address, bad port); null when the
    // proxy is usable or not chosen.
    QLineEdit *unusableProxyBox() const;
    void setTesting(bool on);
    bool stopAt(const QString &key, QWidget *focus, int message, bool ask);
    // Columns (keeping their widths), then the rows as TagsChanged and ColumnsChanged ask.
    void refreshMainWindow();
    void updateColumnsKeepingWidths();
    void recordColumnWidths();
    // frmoptions_transfer.cpp
    void showDatabaseInfo();
    void loadInternalDB();

    void Form_Load();

    OptionsFormState &m_state;
    OptionsHost m_host;
    bool m_switchingPage = false; // a page switch selects its tree node: no second switch
    QTreeWidgetItem *m_nodeBeforePress = nullptr; // the selected node when the tree was pressed
    bool m_inRules = false;       // the level cascade sets combos whose handlers refresh
    bool m_restored = false;      // Restore put the defaults in force
    std::array<int, 11> m_columnWidths {}; // grid widths of logical columns 2..10 at opening
    bool m_testing = false;       // the connection test waits for its reply
    bool m_testCancelled = false; // the dialog was closed during that wait
};
