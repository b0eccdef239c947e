// The dialog's small editors: the replacement list (what the input boxes refuse and what a
// cancel drops), the column order (moves, hidden columns, OK into the grid, a broken order in
// the file) and the two folder choosers.
#include "tests/options/optionsfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace {

using testsupport::ScriptedDialogs;

// Builds a ReplacePair list from UTF-8 literals in the given order, for concise expected values.
QList<ReplacePair> pairs(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<ReplacePair> out;
    for (const auto &[find, replace] : list)
        out.append({QString::fromUtf8(find), QString::fromUtf8(replace)});
    return out;
}

// Compares Find and Replace entry by entry. The same pairs in another order count as different,
// since list order matters here.
bool samePairs(const QList<ReplacePair> &a, const QList<ReplacePair> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].Find != b[i].Find || a[i].Replace != b[i].Replace)
            return false;
    }
    return true;
}

// Line i of the list shows entry i of the working copy.
void expectListShowsDraft(const frmOptions &dlg, const QList<ReplacePair> &draft)
{
    ASSERT_EQ(dlg.lstReplace->count(), draft.size());
    for (qsizetype i = 0; i < draft.size(); ++i)
        EXPECT_EQ(dlg.lstReplace->item(int(i))->text(), frmOptions::FormatReplaceEntry(draft[i]));
}

// Reads the column number stored under Qt::UserRole on each line, in list order, instead of the
// visible text.
QList<int> columnsListed(const frmOptions &dlg)
{
    QList<int> columns;
    for (int i = 0; i < dlg.lstColOrder->count(); ++i)
        columns.append(dlg.lstColOrder->item(i)->data(Qt::UserRole).toInt());
    return columns;
}

} // namespace

TEST_F(OptionsTest, AddingAReplacementAsksTwiceAndRefusesWhatTheListCannotHold)
{
    // The separator that a list line puts between a find text and its replacement.
    const QString arrow = QStringLiteral("     -->     ");
    // Inputs: a text typed, or nullopt for a cancelled box.  Expected: the pair added (if
    // any), the defaults the boxes were opened with, and how often (10,16,17) was shown.
    const struct {
        const char *name;
        QList<std::optional<QString>> inputs;
        std::optional<ReplacePair> added;
        QStringList defaults;
        int refusals;
    } cases[] = {
        {"a minus sign in the find text is offered again",
         {"a-b", "ab", "x"}, ReplacePair{"ab", "x"}, {"", "a-b", ""}, 1},
        {"a double quote in the replacement is offered again",
         {"a", "say \"x\"", "say x"}, ReplacePair{"a", "say x"}, {"", "", "say \"x\""}, 1},
        {"a pasted line break is refused like the quote",
         {"a\nb", "a\rb", "ab", "c"}, ReplacePair{"ab", "c"}, {"", "a\nb", "a\rb", ""}, 2},
        {"texts are kept as typed", {" a ", " b "}, ReplacePair{" a ", " b "}, {"", ""}, 0},
        {"a blank find text adds nothing and asks no more", {"   "}, std::nullopt, {""}, 0},
        {"a cancelled find adds nothing", {std::nullopt}, std::nullopt, {""}, 0},
        {"a cancelled second box drops the pair", {"abc", std::nullopt}, std::nullopt, {"", ""}, 0},
        {"a cancel after a refusal ends the question",
         {"a-b", std::nullopt}, std::nullopt, {"", "a-b"}, 1},
        {"an underscore and one blank", {"_", " "}, ReplacePair{"_", " "}, {"", ""}, 0},
    };
    // Each case starts from one saved pair, so an added pair lands at index 1 of the working copy.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceList = pairs({{"feat.", "ft."}});
        UseReplaceList = true;
        m_dialogs.clear();
        frmOptions &dlg = open();
        dlg.ShowOptionsPage(QStringLiteral("rep"));
        ASSERT_TRUE(dlg.cmdAdd->isEnabled());
        // All answers are queued before the click. A pending count of 0 afterwards shows the
        // dialog asked exactly once per input. In the first case, "a-b" is refused once and the
        // find box reopens with "a-b" as its default. Then "ab" passes and the replacement box
        // opens empty, giving defaults "", "a-b", "".
        for (const std::optional<QString> &input : c.inputs) {
            if (input)
                m_dialogs.setNextInput(*input);
            else
                m_dialogs.setNextInputCancelled();
        }
        dlg.cmdAdd->click();
        EXPECT_EQ(m_dialogs.pending(), 0);

        QStringList defaults;
        QStringList prompts;
        int refusals = 0;
        for (const ScriptedDialogs::Shown &s : m_dialogs.shown()) {
            // Input boxes give the defaults and prompts; every other dialog shown counts as a
            // refusal and must be text 17 with the Information icon.
            if (s.kind == ScriptedDialogs::Input) {
                defaults.append(s.defaultText);
                prompts.append(s.text);
                EXPECT_EQ(s.title, QStringLiteral("Verbeno"));
            } else {
                EXPECT_EQ(s.text, GetLangText(10, 16, 17));
                EXPECT_EQ(s.icon, dialogs::Information);
                ++refusals;
            }
        }
        EXPECT_EQ(defaults, c.defaults);
        EXPECT_EQ(refusals, c.refusals);
        // The find prompt until a find text passed, then the replacement prompt.
        EXPECT_EQ(prompts.first(), GetLangText(10, 16, 9));
        if (c.added) {
            EXPECT_EQ(prompts.last(), GetLangText(10, 16, 10));
        }

        QList<ReplacePair> expected = pairs({{"feat.", "ft."}});
        if (c.added)
            expected.append(*c.added);
        EXPECT_TRUE(samePairs(m_state.ReplaceDraft, expected));
        expectListShowsDraft(dlg, expected);
        // TagsChanged must be set only when a pair was really added.
        EXPECT_EQ(m_state.TagsChanged, c.added.has_value());
    }
    // The line of a replacement that is all blanks says so.
    EXPECT_EQ(m_dialog->lstReplace->item(1)->text(),
              QStringLiteral("_") + arrow + GetLangText(10, 16, 16));
}

TEST_F(OptionsTest, DeletingAReplacementAsksFirstAndKeepsListAndDraftTogether)
{
    ReplaceList = pairs({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    UseReplaceList = true;
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("rep"));

    // No line selected: nothing is asked, and the button is off.
    EXPECT_FALSE(dlg.cmdDelete->isEnabled());
    // The slot is called directly, bypassing the disabled button, to show it still does nothing
    // with no selection.
    dlg.cmdDelete_Click();
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(m_state.ReplaceDraft.size(), 3);

    dlg.lstReplace->setCurrentRow(1);
    EXPECT_TRUE(dlg.cmdDelete->isEnabled());
    // Answering No must leave both the working copy and TagsChanged as they were.
    m_dialogs.setNextAnswer(dialogs::No);
    dlg.cmdDelete->click();
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.shown()[0].text, GetLangText(10, 16, 8));
    EXPECT_EQ(m_dialogs.shown()[0].buttons, dialogs::YesNo);
    EXPECT_EQ(m_state.ReplaceDraft.size(), 3);
    EXPECT_FALSE(m_state.TagsChanged);

    m_dialogs.setNextAnswer(dialogs::Yes);
    dlg.cmdDelete->click();
    EXPECT_TRUE(samePairs(m_state.ReplaceDraft, pairs({{"a", "1"}, {"c", "3"}})));
    expectListShowsDraft(dlg, m_state.ReplaceDraft);
    EXPECT_TRUE(m_state.TagsChanged);
    // After a deletion the Delete button follows whether any line is still selected.
    EXPECT_EQ(dlg.cmdDelete->isEnabled(), !dlg.lstReplace->selectedItems().isEmpty());

    // Down to none.
    for (int left = 2; left > 0; --left) {
        dlg.lstReplace->setCurrentRow(0);
        m_dialogs.setNextAnswer(dialogs::Yes);
        dlg.cmdDelete_Click();
    }
    EXPECT_EQ(m_state.ReplaceDraft.size(), 0);
    EXPECT_EQ(dlg.lstReplace->count(), 0);
    EXPECT_FALSE(dlg.cmdDelete->isEnabled());

    // Cancel drops the working copy; OK copies it, blanks and all, and the file keeps it.
    dlg.cmdCancel_Click();
    // Cancel left ReplaceList at its three saved pairs; the deletions lived only in the working
    // copy.
    EXPECT_EQ(ReplaceList.size(), 3);
    FolderNaming.Mode = 0;
    frmOptions &again = open();
    EXPECT_EQ(again.lstReplace->count(), 3);
    again.ShowOptionsPage(QStringLiteral("rep"));
    again.lstReplace->setCurrentRow(0);
    m_dialogs.setNextAnswer(dialogs::Yes);
    again.cmdDelete_Click();
    m_dialogs.setNextInput(QStringLiteral(" & "));
    m_dialogs.setNextInput(QStringLiteral(" and "));
    // A pair made of blanks and an ampersand is added, to show such texts survive OK and a save
    // and load.
    again.cmdAdd_Click();
    again.cmdOK_Click();
    ASSERT_EQ(again.result(), QDialog::Accepted);
    const QList<ReplacePair> saved = pairs({{"b", "2"}, {"c", "3"}, {" & ", " and "}});
    EXPECT_TRUE(samePairs(ReplaceList, saved));
    const QString file = m_dir.file(QStringLiteral("replace.dat"));
    // The list is saved, defaults are restored, then it is loaded back; the round trip must give
    // the same three pairs.
    ASSERT_TRUE(SaveOptionsTo(file));
    SetDefaultOptions();
    LoadOptionsFrom(file);
    EXPECT_TRUE(samePairs(ReplaceList, saved));
}

TEST_F(OptionsTest, ColumnOrderSwapsNeighboursAndHiddenColumnsKeepTheirPlaces)
{
    VisibleColumns.fill(true);
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("col"));
    // Only columns 2 to 10 are listed; 0 and 1 never appear. Line i shows text (9,5,i).
    const QList<int> all {2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(columnsListed(dlg), all);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(dlg.lstColOrder->item(i)->text(), GetLangText(9, 5, i));

    // Nothing selected, Up on the first line, Down on the last: nothing moves.
    dlg.cmdOrderUp->click();
    dlg.lstColOrder->setCurrentRow(0);
    dlg.cmdOrderUp->click();
    dlg.lstColOrder->setCurrentRow(8);
    dlg.cmdOrderDown->click();
    EXPECT_EQ(columnsListed(dlg), all);
    // No move happened, so the working positions still equal the order in force, and
    // ColumnsChanged stays false.
    EXPECT_EQ(m_state.ColumnPositions, ColumnOrder);
    EXPECT_FALSE(m_state.ColumnsChanged);

    // Column 4 up past column 3: texts and columns trade lines, the moved one stays chosen.
    dlg.lstColOrder->setCurrentRow(2);
    dlg.cmdOrderUp->click();
    EXPECT_EQ(columnsListed(dlg), QList<int>({2, 4, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(dlg.lstColOrder->item(1)->text(), GetLangText(9, 5, 2));
    EXPECT_EQ(dlg.lstColOrder->currentRow(), 1);
    EXPECT_EQ(m_state.ColumnPositions[4], 3);
    EXPECT_EQ(m_state.ColumnPositions[3], 4);
    EXPECT_TRUE(m_state.ColumnsChanged);
    EXPECT_FALSE(m_state.TagsChanged);

    // Hide column 2 and move column 5 up over column 3; shown again, column 2 is first.
    dlg.chkDispCol[0]->setChecked(false);
    EXPECT_EQ(columnsListed(dlg), QList<int>({4, 3, 5, 6, 7, 8, 9, 10}));
    // Row 2 now holds column 5, which moves up over column 3. Row 7 is the last line, so Down
    // there moves nothing.
    dlg.lstColOrder->setCurrentRow(2);
    dlg.cmdOrderUp->click();
    dlg.lstColOrder->setCurrentRow(7);
    dlg.cmdOrderDown->click();
    EXPECT_EQ(columnsListed(dlg), QList<int>({4, 5, 3, 6, 7, 8, 9, 10}));
    // Shown again, column 2 returns to the first line because its position 2 was never changed.
    dlg.chkDispCol[0]->setChecked(true);
    EXPECT_EQ(columnsListed(dlg), QList<int>({2, 4, 5, 3, 6, 7, 8, 9, 10}));
    // The array index is the column and the value its position: column 3 at 5, column 4 at 3,
    // column 5 at 4.
    EXPECT_EQ(m_state.ColumnPositions,
              (std::array<int, 11>{0, 1, 2, 5, 3, 4, 6, 7, 8, 9, 10}));

    // Cancel keeps the order in force.
    dlg.cmdCancel_Click();
    EXPECT_EQ(ColumnOrder, (std::array<int, 11>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(OptionsTest, OkPutsTheNewColumnOrderIntoTheGridCells)
{
    VisibleColumns.fill(true);
    FolderNaming.Mode = 0;
    // Two files give the grid two rows, so the new order must reach every row.
    listFiles(2);
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("col"));
    dlg.lstColOrder->setCurrentRow(0);
    // Two moves down take column 2 to position 4, while column 3 goes to position 2 and column 4
    // to position 3.
    dlg.cmdOrderDown_Click(); // column 2 to position 3
    dlg.cmdOrderDown_Click(); // and on to position 4
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ColumnOrder, (std::array<int, 11>{0, 1, 4, 2, 3, 5, 6, 7, 8, 9, 10}));
    // OK updates the columns once and then each of the two rows.
    EXPECT_EQ(m_updateCols, 1);
    EXPECT_EQ(m_updatedRows, QList<int>({0, 1}));
    for (int r = 0; r < 2; ++r) {
        const APIRow row = m_grid->GetRow(r);
        // Cells are indexed by position, so cell 2 now shows column 3 and cell 4 shows column 2.
        EXPECT_EQ(row.Cells[2].Caption, QStringLiteral("column 3"));
        EXPECT_EQ(row.Cells[3].Caption, QStringLiteral("column 4"));
        EXPECT_EQ(row.Cells[4].Caption, QStringLiteral("column 2"));
    }
}

TEST_F(OptionsTest, AColumnOrderWithADuplicatePositionLoadsTheDefault)
{
    // Hand-edited: columns 4 and 5 both at position 5, no column at position 4.
    const QString file = m_dir.file(QStringLiteral("options.dat"));
    ASSERT_TRUE(testsupport::writeFile(file, "\"[g3]\"\r\n4\r\n5\r\n\"[g3]\"\r\n5\r\n5\r\n"));
    LoadOptionsFrom(file);
    // A duplicate position is rejected as a whole; the default order is loaded instead of a partly
    // changed one.
    EXPECT_EQ(ColumnOrder, (std::array<int, 11>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    VisibleColumns.fill(true);
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("col"));
    EXPECT_EQ(columnsListed(dlg), QList<int>({2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(OptionsTest, FolderChoosersFillTheirBoxWithTheChosenFolderAsItIs)
{
    FolderNaming.Mode = 1;
    FolderNaming.BaseFolder = m_dir.path();
    DuplicateMode = false;
    // The folder names end in dots and a blank, to show the chosen folder is put in the box
    // exactly as chosen.
    const QString vol = m_dir.path() + QStringLiteral("Vol. 1...");
    const QString dupes = m_dir.path() + QStringLiteral("Dupes ");
    ASSERT_TRUE(QDir().mkpath(vol));
    ASSERT_TRUE(QDir().mkpath(dupes));

    frmOptions &dlg = open();
    struct Chooser {
        const char *page;
        QPushButton *button;
        QLineEdit *box;
        QString chosen;
    };
    // Both choosers get the same checks on their own pages: cancel first, then a real choice.
    for (const Chooser &c : {Chooser{"fol", dlg.cmdDestFolder, dlg.txtDestFolder, vol},
                             Chooser{"dup", dlg.cmdDestDupl, dlg.txtDestDupl, dupes}}) {
        SCOPED_TRACE(c.page);
        dlg.ShowOptionsPage(QString::fromLatin1(c.page));
        ASSERT_TRUE(c.button->isEnabled());
        ASSERT_FALSE(c.button->isHidden());
        // TagsChanged is reset per chooser, so a change from the first one cannot hide a missing
        // change from the second.
        m_state.TagsChanged = false;
        const QString before = c.box->text();

        // Cancelled: the box keeps its text.
        m_dialogs.clear();
        c.button->click();
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        const ScriptedDialogs::Shown &asked = m_dialogs.shown()[0];
        EXPECT_EQ(asked.kind, ScriptedDialogs::Folder);
        EXPECT_EQ(asked.text, GetLangText(10, 16, 12));
        EXPECT_TRUE(asked.newStyle);
        // The chooser opens at the box's current text.
        EXPECT_EQ(asked.startFolder, before);
        EXPECT_EQ(c.box->text(), before);
        EXPECT_FALSE(m_state.TagsChanged);

        m_dialogs.setNextFolder(c.chosen);
        c.button->click();
        EXPECT_EQ(c.box->text(), c.chosen);
        EXPECT_TRUE(m_state.TagsChanged);
    }
    dlg.cmdOK_Click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // OK stores both folders with a slash added after the chosen path.
    EXPECT_EQ(FolderNaming.BaseFolder, vol + u'/');
    EXPECT_EQ(DuplicateFolder, dupes + u'/');
}
