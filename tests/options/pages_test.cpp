// The options dialog's window: its pages and tree, the lists' entries, the page rules and
// their cascade, and that every control stays inside its frame on every page.
#include "tests/options/optionsfixture.h"

#include "lookup/onlinehosts.h"
#include "platform/gui/windowlook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// Collects each entry's item data as an int, in list order, so a test can compare a combo's codes
// without depending on the entry texts, which come from the language file; an entry with no data
// reads as 0.
QList<int> codesOf(const QComboBox *combo)
{
    QList<int> codes;
    for (int i = 0; i < combo->count(); ++i)
        codes.append(combo->itemData(i).toInt());
    return codes;
}

// Gives the page key that the tree's current node stores under Qt::UserRole in column 0, or an
// empty string when no node is current.
QString currentKey(const frmOptions &dlg)
{
    QTreeWidgetItem *item = dlg.treeNavi->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Shown on its page: not hidden itself, whatever its frame is.
bool shown(const QWidget *w)
{
    // isVisible would be false for every control on a page whose frame is hidden, so it could not
    // tell whether the page's own rules show a control; isHidden reads only the control's own
    // flag.
    return !w->isHidden();
}

} // namespace

// Each open() builds a new dialog over the same m_state, so whatever carries over from one opening
// to the next has to live in OptionsFormState.
TEST_F(OptionsTest, OpensOnTheTagPageThenOnThePageLastShown)
{
    frmOptions &dlg = open();
    EXPECT_EQ(dlg.windowTitle(), GetLangText(10, 0, 0));
    EXPECT_EQ(dlg.shownPage(), QStringLiteral("tag"));
    EXPECT_EQ(currentKey(dlg), QStringLiteral("tag"));
    // The page frames sit at the same point where a group node later shows its heading label, so a
    // page and the heading take the same place.
    EXPECT_EQ(dlg.fraProp[3]->pos(), QPoint(windowlook::x(3000), windowlook::y(120)));
    EXPECT_TRUE(dlg.lblSubmenu->isHidden());
    for (QPushButton *b : {dlg.cmdOK, dlg.cmdCancel, dlg.cmdRestore})
        EXPECT_EQ(b->y(), windowlook::y(5580));
    // There are 14 page frames, and each carries in its "Tag" property the key at the same index
    // of kPageKeys. Titles follow the language section 10 entries 1 to 13 in order, except the
    // last frame: i = 0 takes entry (10, 1), while i = 13 takes entry (10, 18).
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(dlg.fraProp[i]->property("Tag").toString(),
                  QString::fromLatin1(frmOptions::kPageKeys[i]));
        EXPECT_EQ(dlg.fraProp[i]->title(), GetLangText(10, i == 13 ? 18 : int(i) + 1, 0));
    }

    // Cancel still records the page that was shown, so the next dialog opens on "con" rather than
    // "tag".
    dlg.ShowOptionsPage(QStringLiteral("con"));
    dlg.cmdCancel_Click();
    EXPECT_EQ(open().shownPage(), QStringLiteral("con"));

    // A startup page set on the state wins over the page remembered by the earlier cancel, and
    // both the frame and the tree selection follow it.
    m_state.SetStartupPage(QStringLiteral("fol"));
    frmOptions &again = open();
    EXPECT_EQ(again.shownPage(), QStringLiteral("fol"));
    EXPECT_FALSE(again.fraProp[4]->isHidden());
    EXPECT_EQ(currentKey(again), QStringLiteral("fol"));
}

TEST_F(OptionsTest, AGroupNodeShowsTheHeadingAndNoPage)
{
    frmOptions &dlg = open();
    QTreeWidgetItem *text = nullptr;
    // The node is found by its key and not by its position, so it does not matter where the text
    // group sits among the top-level nodes.
    for (int i = 0; i < dlg.treeNavi->topLevelItemCount(); ++i) {
        if (dlg.treeNavi->topLevelItem(i)->data(0, Qt::UserRole) == QStringLiteral("_txt"))
            text = dlg.treeNavi->topLevelItem(i);
    }
    ASSERT_NE(text, nullptr);
    // The node is collapsed first so that any expansion seen afterwards must come from selecting
    // it.
    text->setExpanded(false);
    dlg.treeNavi->setCurrentItem(text);
    EXPECT_TRUE(text->isExpanded());
    // A group owns no page: shownPage is empty, and the submenu heading takes the page's place
    // with its own language text.
    EXPECT_EQ(dlg.shownPage(), QString());
    EXPECT_FALSE(dlg.lblSubmenu->isHidden());
    EXPECT_EQ(dlg.lblSubmenu->pos(), QPoint(windowlook::x(3000), windowlook::y(120)));
    EXPECT_EQ(dlg.lblSubmenu->text(), GetLangText(10, 17, 0));
    // A group node is remembered like a page.
    dlg.cmdCancel_Click();
    // Cancel stores the group's key exactly as it would store a page key, and the next dialog
    // selects the group again.
    EXPECT_EQ(m_state.StartPage, QStringLiteral("_txt"));
    EXPECT_EQ(currentKey(open()), QStringLiteral("_txt"));
    // The top level reads files, text, databases, columns, connection.
    QStringList top;
    for (int i = 0; i < m_dialog->treeNavi->topLevelItemCount(); ++i)
        top.append(m_dialog->treeNavi->topLevelItem(i)->data(0, Qt::UserRole).toString());
    // The keys are compared in order, so moving a top-level node or renaming one of its keys fails
    // this check.
    EXPECT_EQ(top, QStringList({"_fil", "_txt", "_dbs", "col", "con"}));
}

// A click on a node opens it and shows its page, also when the node is already selected
// (the dialog reopened on it, or the user closed it by its arrow).
TEST_F(OptionsTest, AClickOnTheSelectedNodeOpensItAndShowsItsPage)
{
    // Starting on the group makes its node current before any click, and the collapsed state
    // asserted just below shows that being selected when the dialog opens does not expand it.
    m_state.SetStartupPage(QStringLiteral("_txt"));
    frmOptions &dlg = open();
    QTreeWidgetItem *text = dlg.treeNavi->currentItem();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->data(0, Qt::UserRole).toString(), QStringLiteral("_txt"));
    EXPECT_FALSE(text->isExpanded());
    // The click goes through the tree viewport's mouse handling at the centre of the node's
    // rectangle. Clicking an item that is already current changes no selection, so only the
    // dialog's handling of the click itself can open the node.
    const auto click = [&dlg](QTreeWidgetItem *node) {
        QTest::mouseClick(dlg.treeNavi->viewport(), Qt::LeftButton, {},
                          dlg.treeNavi->visualItemRect(node).center());
    };
    click(text);
    EXPECT_TRUE(text->isExpanded());
    EXPECT_EQ(dlg.shownPage(), QString());
    EXPECT_FALSE(dlg.lblSubmenu->isHidden());

    // Another page, then the group again, closed by its arrow while selected.
    QTreeWidgetItem *formatting = text->child(0);
    ASSERT_EQ(formatting->data(0, Qt::UserRole).toString(), QStringLiteral("for"));
    click(formatting);
    EXPECT_EQ(dlg.shownPage(), QStringLiteral("for"));
    EXPECT_EQ(currentKey(dlg), QStringLiteral("for"));
    // Going back from a page to its group hides the page again.
    click(text);
    EXPECT_EQ(dlg.shownPage(), QString());
    // Collapsing by hand leaves the node selected, which is the case where no selection change
    // happens.
    text->setExpanded(false);
    click(text);
    EXPECT_TRUE(text->isExpanded());
    EXPECT_EQ(currentKey(dlg), QStringLiteral("_txt"));
    EXPECT_FALSE(dlg.lblSubmenu->isHidden());
}

TEST_F(OptionsTest, ListsCarryTheirCodes)
{
    frmOptions &dlg = open();
    // For the folder-write lists and the rename-write lists, the first level has no -1 entry and
    // the later levels end with one; -1 is the code that the cascade test selects at a later
    // level. The various-artists folder lists lack code 0.
    EXPECT_EQ(codesOf(dlg.cmbFolderWrite[0]), QList<int>({0, 1, 4, 5, 6}));
    EXPECT_EQ(codesOf(dlg.cmbFolderWrite[1]), QList<int>({0, 1, 4, 5, 6, -1}));
    EXPECT_EQ(codesOf(dlg.cmbWrite[0]), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(codesOf(dlg.cmbWrite[3]), QList<int>({0, 1, 2, 3, 4, 5, 6, -1}));
    EXPECT_EQ(codesOf(dlg.cmbVAFolderWrite[0]), QList<int>({1, 4, 5, 6}));
    EXPECT_EQ(codesOf(dlg.cmbVAFolderWrite[2]), QList<int>({1, 4, 5, 6, -1}));
    EXPECT_EQ(codesOf(dlg.cmbAutoOnlineDB), QList<int>({0, 2}));
    EXPECT_EQ(codesOf(dlg.cmbBrackets), QList<int>({0, 1, 2}));
    // Each version entry's code equals the last digit of its text, so "2.3" carries 3 and "2.4"
    // carries 4.
    EXPECT_EQ(dlg.cmbV2Vers->itemText(0), QStringLiteral("2.3"));
    EXPECT_EQ(dlg.cmbV2Vers->itemText(1), QStringLiteral("2.4"));
    EXPECT_EQ(codesOf(dlg.cmbV2Vers), QList<int>({3, 4}));
    // Info label index 3 describes the %4 placeholder, so label index i goes with placeholder
    // %(i+1).
    EXPECT_EQ(dlg.lblUserFileInfo[3]->text(), QStringLiteral("%4 = ") + GetLangText(10, 8, 6));
    EXPECT_EQ(dlg.lblVAText->text(), QStringLiteral("Various Artists"));
    EXPECT_EQ(dlg.txtProxyPass->echoMode(), QLineEdit::Password);
    // The default automatic lookup source is one that answers today: the entry the add job
    // reads as MusicBrainz.
    EXPECT_EQ(dlg.cmbAutoOnlineDB->currentText(), GetLangText(10, 18, 4));
    EXPECT_EQ(GetLangText(10, 18, 4), GetLangText(13, 1, 9));
}

TEST_F(OptionsTest, NoneAtOneLevelForcesNoneOnTheLevelsAfterIt)
{
    frmOptions &dlg = open();
    // Rename option 1 is checked first so that the write levels are the ones in use when the
    // cascade runs.
    dlg.ShowOptionsPage(QStringLiteral("ren"));
    dlg.optRename[1]->setChecked(true);
    dlg.cmbWrite[1]->setCurrentIndex(dlg.cmbWrite[1]->findData(-1));
    // Selecting -1 at level 1 forces every later level to -1 and locks it, and this counts as a
    // tag change.
    EXPECT_EQ(dlg.cmbWrite[2]->currentData().toInt(), -1);
    EXPECT_EQ(dlg.cmbWrite[3]->currentData().toInt(), -1);
    EXPECT_FALSE(dlg.cmbWrite[2]->isEnabled());
    EXPECT_FALSE(dlg.cmbWrite[3]->isEnabled());
    EXPECT_TRUE(m_state.TagsChanged);

    // Restoring level 1 unlocks only level 2; since level 2 still holds -1, level 3 stays locked,
    // so the cascade goes one level at a time.
    dlg.cmbWrite[1]->setCurrentIndex(0);
    EXPECT_TRUE(dlg.cmbWrite[2]->isEnabled());
    EXPECT_EQ(dlg.cmbWrite[2]->currentData().toInt(), -1);
    EXPECT_FALSE(dlg.cmbWrite[3]->isEnabled());

    // Rename option 0 hides the whole naming block, including the first write level and the
    // pattern field with its info label.
    dlg.optRename[0]->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(dlg.cmbWrite[0]), static_cast<QWidget *>(dlg.cmbTagMissing),
                       static_cast<QWidget *>(dlg.txtUserFile), static_cast<QWidget *>(dlg.lblUserFileInfo[0])})
        EXPECT_FALSE(shown(w)) << qPrintable(w->objectName());
}

TEST_F(OptionsTest, VariousArtistsPagesCountTheFolderModesDifferently)
{
    FolderNaming.Mode = 1;
    UseVANaming = true;
    frmOptions &dlg = open();
    // With folder mode 1 and various-artists naming on, the folder page shows the switch without
    // its info label or destinations, and the naming page shows its options.
    dlg.ShowOptionsPage(QStringLiteral("vaf"));
    EXPECT_TRUE(shown(dlg.chkUseVANaming));
    EXPECT_FALSE(shown(dlg.lblVAUseInfo));
    EXPECT_FALSE(shown(dlg.optVADest[0]));
    dlg.ShowOptionsPage(QStringLiteral("van"));
    EXPECT_TRUE(shown(dlg.optVARename[1]));
    EXPECT_TRUE(shown(dlg.cmbVAWrite[0]));
    EXPECT_FALSE(shown(dlg.lblVAFileUseInfo));

    dlg.chkUseVANaming->setChecked(false);
    // The page is shown again after the switch changes, so its rules are applied on this page
    // showing.
    dlg.ShowOptionsPage(QStringLiteral("van"));
    EXPECT_TRUE(shown(dlg.lblVAFileUseInfo));
    // The info label takes the row of the label it replaces, so no gap opens where the hidden
    // controls were.
    EXPECT_EQ(dlg.lblVAFileUseInfo->y(), dlg.lblVADisableInfo->y());
    for (QWidget *w : std::initializer_list<QWidget *> {
             dlg.lblVADisableInfo, dlg.lblVAFileLink, dlg.optVARename[0], dlg.optVARename[1],
             dlg.optVARename[2], dlg.cmbVAWrite[0], dlg.cmbVATagMissing, dlg.txtVAUserFile,
             dlg.lblVAUserFileInfo[0]})
        EXPECT_FALSE(shown(w)) << qPrintable(w->objectName());
    // The link goes to the various-artists folder page.
    dlg.lblVAFileLink_Click();
    EXPECT_EQ(dlg.shownPage(), QStringLiteral("vaf"));
    // Destination option 0 makes the various-artists folder page show an info label on the
    // switch's row, and clicking that label leads to the folder page.
    dlg.optDest[0]->setChecked(true);
    dlg.ShowOptionsPage(QStringLiteral("vaf"));
    EXPECT_TRUE(shown(dlg.lblVAUseInfo));
    EXPECT_EQ(dlg.lblVAUseInfo->y(), dlg.chkUseVANaming->y());
    dlg.lblVAUseInfo_Click();
    EXPECT_EQ(dlg.shownPage(), QStringLiteral("fol"));
}

TEST_F(OptionsTest, PageRulesFollowTheChoices)
{
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("con"));
    // Connection choice 2 shows the proxy fields and moves focus to the proxy field, which is why
    // the fixture shows the dialog: focus only counts in a shown window.
    dlg.chkConnection[2]->setChecked(true);
    EXPECT_TRUE(shown(dlg.txtProxyPass));
    EXPECT_EQ(focusName(), QStringLiteral("txtProxy"));
    EXPECT_TRUE(dlg.cmdTestConnection->isEnabled());
    dlg.chkConnection[3]->setChecked(true);
    EXPECT_FALSE(shown(dlg.txtProxy));
    // The no-internet choice is never tested.
    EXPECT_FALSE(dlg.cmdTestConnection->isEnabled());
    dlg.chkConnection[1]->setChecked(true);
    EXPECT_TRUE(dlg.cmdTestConnection->isEnabled());

    dlg.ShowOptionsPage(QStringLiteral("tag"));
    // Picking V2 mode code 2 hides the version list, and unlike the write cascade it leaves
    // TagsChanged false.
    dlg.cmbV2Mode->setCurrentIndex(dlg.cmbV2Mode->findData(2));
    EXPECT_FALSE(shown(dlg.cmbV2Vers));
    EXPECT_FALSE(m_state.TagsChanged);

    dlg.ShowOptionsPage(QStringLiteral("col"));
    // Six columns start out in the order list; checking display box 0 adds the column with code 2
    // at the top, so box i goes with column code i + 2, as in the fixture's VisibleColumns[c - 2].
    EXPECT_EQ(dlg.lstColOrder->count(), 6);
    dlg.chkDispCol[0]->setChecked(true);
    ASSERT_EQ(dlg.lstColOrder->count(), 7);
    EXPECT_EQ(dlg.lstColOrder->item(0)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(dlg.lstColOrder->item(0)->text(), GetLangText(9, 5, 0));

    // The sample follows the combos before OK; underscores become blanks.
    dlg.ShowOptionsPage(QStringLiteral("cas"));
    // The preview applies the current case rules at once; picking first-letter code 1 leaves the
    // first letter as typed, while the global CaseRule stays at 0 until OK.
    dlg.txtSample->setText(QStringLiteral("mr_jones"));
    EXPECT_EQ(dlg.lblSample->text(), QStringLiteral("Mr Jones"));
    dlg.cmbFirst->setCurrentIndex(dlg.cmbFirst->findData(1));
    EXPECT_EQ(dlg.lblSample->text(), QStringLiteral("mr jones"));
    EXPECT_EQ(CaseRule.FirstLetter, 0);

    // The link opens through the dialog service as a Url entry carrying kProductSite, which the
    // scripted service records instead of opening.
    dlg.lblLink_Click();
    ASSERT_FALSE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(m_dialogs.shown().last().kind, testsupport::ScriptedDialogs::Url);
    EXPECT_EQ(m_dialogs.shown().last().text, QString::fromLatin1(kProductSite));
}

TEST_F(OptionsTest, EveryControlStaysInsideItsFrameOnEveryPage)
{
    // Long values and every choice that shows more controls.
    FolderNaming.BaseFolder = QStringLiteral("/a/very/long/folder/name/that/goes/on/and/on/"
                                             "well/past/the/width/of/the/page/Music/");
    // The first pass uses the defaults. The second checks the options that show the most controls,
    // together with the long base folder, so that the widest layouts are checked too.
    for (int pass = 0; pass < 2; ++pass) {
        frmOptions &dlg = open();
        if (pass == 1) {
            dlg.optDest[3]->setChecked(true);
            dlg.optRename[2]->setChecked(true);
            dlg.optVADest[1]->setChecked(true);
            dlg.optVARename[2]->setChecked(true);
            dlg.chkConnection[2]->setChecked(true);
            dlg.chkDuplicate[1]->setChecked(true);
        }
        for (const char *key : frmOptions::kPageKeys) {
            dlg.ShowOptionsPage(QString::fromLatin1(key));
            QGroupBox *frame = dlg.page(QString::fromLatin1(key));
            ASSERT_NE(frame, nullptr);
            // A frame must lie inside the dialog, and each of its visible direct children must lie
            // inside the frame; children of nested groups are not checked here.
            EXPECT_TRUE(dlg.rect().contains(frame->geometry())) << key;
            int checked = 0;
            for (QWidget *w : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!w->isVisible())
                    continue;
                ++checked;
                EXPECT_TRUE(frame->rect().contains(w->geometry()))
                    << key << " " << qPrintable(w->objectName()) << " at "
                    << w->geometry().x() << "," << w->geometry().y() << " "
                    << w->geometry().width() << "x" << w->geometry().height();
            }
            // Requiring at least three visible controls keeps a page from passing only because
            // nothing on it was laid out or shown.
            EXPECT_GE(checked, 3) << key;
        }
    }
}

// What a tool tip shows of its text: Qt reads a text that looks like markup as markup.
static QString shownInToolTip(const QString &tip)
{
    // Qt guesses with mightBeRichText whether a text is markup; a plain text is shown as it is,
    // and otherwise a QTextDocument renders it to the plain text that the tool tip would display.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// A label too narrow for its text shows the whole text in its tool tip.  The texts are a
// folder found on disk and the user's sample name: markup in them is shown, never obeyed.
TEST_F(OptionsTest, ToolTipsOfShortenedLabelsShowTheirTextLiterally)
{
    // The folder holds tags, an entity and runs of blanks. Folder mode 2 together with
    // various-artists naming shows it in the destination label, which is too narrow for it.
    const QString folder = QStringLiteral("/music/<b>bold</b>/<img src=x> &amp; a folder name "
                                          "long enough to be shortened/   two  blanks/");
    FolderNaming.BaseFolder = folder;
    FolderNaming.Mode = 2;
    frmOptions &dlg = open();
    dlg.chkUseVANaming->setChecked(true);
    dlg.ShowOptionsPage(QStringLiteral("vaf"));
    ASSERT_FALSE(dlg.lblVADestFolder->toolTip().isEmpty());
    // The displayed tool tip must equal the field text, so tags and "&amp;" must appear as written
    // and the blanks must survive.
    EXPECT_EQ(shownInToolTip(dlg.lblVADestFolder->toolTip()), dlg.txtDestFolder->text());

    dlg.ShowOptionsPage(QStringLiteral("cas"));
    dlg.txtSample->setText(QStringLiteral("<i>x</i> <b>a sample long enough to be shortened "
                                          "in its label, far longer than the page</b>"));
    ASSERT_FALSE(dlg.lblSample->toolTip().isEmpty());
    // The sample label shows the text after the case rules, which may change letter case, so only
    // its two ends are compared, and without regard to case.
    const QString shown = shownInToolTip(dlg.lblSample->toolTip());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<i>x</i> <b>"), Qt::CaseInsensitive))
        << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("</b>"), Qt::CaseInsensitive)) << qPrintable(shown);
}
