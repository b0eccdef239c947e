// The parse window offscreen over files the main window added: columns and grey cells for
// differing part counts, the tools and their number checks, and what OK and Cancel hand back.
#include "ui/frmparse.h"
#include "windowsfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Item numbers as they appear in the assignment flags; tool n is chosen with button "a" plus n+1,
// so kTrack (3) is "a4" and kDisc (5) is "a6".
constexpr int kArtist = 0, kAlbum = 1, kTitle = 2, kTrack = 3, kYear = 4, kDisc = 5;

// Fills the main window's grid through ProgramWindowTest, then opens a frmParse over that grid
// whose callbacks into the main window are recorded before being forwarded.
class ParseTest : public ProgramWindowTest
{
protected:
    // Files with 3 and 5 parts, both selected, the three-part one first.
    void addThreeAndFive()
    {
        // The two paths differ only in the file name; the assertions at the end check that the
        // files have 3 and 5 parts.
        mp3("in/a/Band/Album/Song.mp3");
        mp3("in/b/Band/Album/01 - Band - Song.mp3");
        addTree("in");
        ASSERT_EQ(grid().RowCount(), 2);
        // The grid's row order is not fixed, so the three-part row is found by its path; with
        // exactly two rows, the other one is 1 - three.
        const int three = rowOf("/a/Band/Album/Song.mp3");
        ASSERT_GE(three, 0);
        m_threeId = grid().RowID(three);
        m_fiveId = grid().RowID(1 - three);
        // Both rows are selected so that the parse window takes both files.
        selectAll();
        ASSERT_EQ(FileList[size_t(m_threeId)]->getSubsetCnt(), 3);
        ASSERT_EQ(FileList[size_t(m_fiveId)]->getSubsetCnt(), 5);
    }
    std::unique_ptr<frmParse> open()
    {
        // Each call builds a new dialog over the main window's grid, so every test starts with a
        // fresh assignment.
        return std::make_unique<frmParse>(
            m_window->mp3List(),
            frmParse::MainCalls{[this](int src) {
                                    // Records each data source the dialog hands back, so tests can
                                    // see that OK sends one value and Cancel sends none.
                                    m_dataSrc << src;
                                    return m_window->UpdateDataSrc(src);
                                },
                                [this] {
                                    // Counts row refreshes before letting the main window redraw
                                    // the selected rows.
                                    ++m_refreshes;
                                    m_window->UpdateSelectedRows();
                                }},
            m_window.get());
    }
    // The parse grid may order the rows differently from the main grid, so rows are found by their
    // ID; -1 means the ID is not shown.
    int rowOfId(const frmParse &p, int id)
    {
        for (int r = 0; r < p.parseList->RowCount(); ++r) {
            if (p.parseList->RowID(r) == id)
                return r;
        }
        return -1;
    }
    // Entry j stands for part j, which is grid column j+1; its value is an item number, or -1 when
    // no item is assigned.
    QList<int> flags(const frmParse &p, int row) { return p.SubsetAssignment()[row].flags; }

    // Both stay -1 until addThreeAndFive has run.
    int m_threeId = -1, m_fiveId = -1;
    QList<int> m_dataSrc;
    int m_refreshes = 0;
};

TEST_F(ParseTest, DifferingPartCountsGiveFiveColumnsAMessageAndGreyCells)
{
    addThreeAndFive();
    m_boxes.clear();
    auto parse = open();
    EXPECT_EQ(parse->windowTitle(), GetLangText(11, 0, 0));
    EXPECT_EQ(parse->parentWidget(), m_window.get());
    EXPECT_TRUE(parse->isModal());
    EXPECT_EQ(parse->ParseFileCount(), 2);
    EXPECT_EQ(parse->ParsePartMax(), 5);
    // One file-name column plus one column for each part of the longest file: 1 + 5.
    ASSERT_EQ(parse->parseList->ColumnCount(), 6);
    EXPECT_EQ(parse->parseList->GetColumn(0).Cell.Caption, GetLangText(11, 2, 0));
    EXPECT_EQ(parse->parseList->GetColumn(5).Cell.Caption, GetLangText(11, 2, 1) + " 5");
    // The two part counts differ, so exactly one box is shown as the window opens, with its two
    // texts joined by a line break.
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(11, 2, 2) + '\n' + GetLangText(11, 2, 3)});
    EXPECT_FALSE(parse->parseList->SelectAble());
    EXPECT_EQ(parse->parseList->RowHeight(), 18);

    const int r = rowOfId(*parse, m_threeId);
    ASSERT_GE(r, 0);
    // Columns beyond a file's own part count (4 and 5 here) are grey and have no text space.
    const APIRow three = parse->parseList->GetRow(r);
    EXPECT_EQ(three.Cells[0].Caption, "Song.mp3");
    const QStringList captions = FileList[size_t(m_threeId)]->getSubsetCaptions();
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(three.Cells[j].Caption, captions[j - 1]);
        EXPECT_EQ(three.Cells[j].TextSpace, 16);
        EXPECT_NE(three.Cells[j].BackColor, 0xC8C8C8);
    }
    for (int j = 4; j <= 5; ++j) {
        EXPECT_EQ(three.Cells[j].BackColor, 0xC8C8C8) << j;
        EXPECT_EQ(three.Cells[j].TextSpace, 0) << j;
    }
    // Each assigned part shows its item's mark; a part without an item shows none.
    const QList<int> f = flags(*parse, r);
    // A cell shows a mark exactly when its part has an item, that is, when its flag is 0 or more.
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(bool(three.Cells[j + 1].Pic), f[j] >= 0) << j;

    // No grey cell can be given an item.
    parse->tBar_ButtonClick("a1");
    // Column 5 is grey for the three-part file, so the artist click is refused and the flag list
    // keeps only three entries.
    parse->parseList_CellClick(5, r);
    EXPECT_EQ(flags(*parse, r).size(), 3);
    EXPECT_FALSE(parse->parseList->GetRow(r).Cells[5].Pic);

    // Sized to the screen at most, and never below its smallest size.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(parse->width(), screen.width());
    EXPECT_GE(parse->width(), frmParse::minWidth());
    // Sizes below the minimum are raised to it in both directions.
    parse->resize(100, 100);
    EXPECT_EQ(parse->size(), QSize(frmParse::minWidth(), frmParse::minHeight()));
}

TEST_F(ParseTest, TheToolbarAndClicksBeforeAToolIsChosen)
{
    addThreeAndFive();
    auto parse = open();
    const QList<QAction *> actions = parse->tBar->actions();
    QStringList keys;
    for (QAction *a : actions)
        keys << a->objectName();
    EXPECT_EQ(keys, QStringList({"a1", "a2", "a3", "a4", "a5", "a6", "", "b1"}));
    EXPECT_EQ(parse->tBar->findChild<QAction *>("a6")->text(), GetLangText(11, 1, 5));
    EXPECT_TRUE(parse->chkSwitch->isChecked());
    EXPECT_TRUE(parse->cmdOK->isDefault());

    const int r = rowOfId(*parse, m_fiveId);
    const QList<int> before = flags(*parse, r);
    // -2 means no tool has been chosen yet; choosing the clear button "b1" gives -1.
    EXPECT_EQ(parse->ParseTool(), -2);
    parse->parseList_CellClick(1, r);
    parse->parseList_ColumnClick(2);
    EXPECT_EQ(flags(*parse, r), before);
    EXPECT_TRUE(parse->lblInfo->isHidden());

    // Triggering the action itself has the same effect as tBar_ButtonClick with its key.
    parse->tBar->findChild<QAction *>("a4")->trigger();
    EXPECT_EQ(parse->ParseTool(), kTrack);
    EXPECT_FALSE(parse->lblInfo->isHidden());
    EXPECT_EQ(parse->lblInfo->text(),
              GetLangText(11, 3, 7) + " " + GetLangText(11, 3, 3) + " " + GetLangText(11, 3, 8));
    parse->tBar_ButtonClick("b1");
    EXPECT_EQ(parse->ParseTool(), -1);
    EXPECT_EQ(parse->lblInfo->text(), GetLangText(11, 3, 6));
    // The file-name column's head does nothing.
    parse->parseList_ColumnClick(0);
    EXPECT_EQ(flags(*parse, r), before);
}

TEST_F(ParseTest, NumberToolsTakeAsciiDigitsInTheirRangeOnly)
{
    addThreeAndFive();
    auto parse = open();
    const int r = rowOfId(*parse, m_fiveId);
    struct Case {
        const char *text;
        bool track; // Track and DiscNr: 1..99
        bool year;  // 1..9999
    };
    // Only ASCII digits count: "07" is taken, while a sign, a blank, a point, a non-ASCII digit
    // and a twenty-digit value that would overflow are refused; "100" is taken only for the year.
    const Case cases[] = {
        {"1", true, true},       {"99", true, true},     {"07", true, true},
        {"0", false, false},     {"100", false, true},   {"9999", false, true},
        {"10000", false, false}, {"7a", false, false},   {"1.5", false, false},
        {"+3", false, false},    {" 5", false, false},   {"", false, false},
        {"-1", false, false},    {"\u0663", false, false}, // an Arabic-Indic three
        {"99999999999999999999", false, false},
    };
    for (const Case &c : cases) {
        // Before each try the cell is cleared with "b1", so the flag checked afterwards comes from
        // this tool alone.
        for (int tool : {kTrack, kDisc, kYear}) {
            SCOPED_TRACE(std::string(c.text) + " tool " + std::to_string(tool));
            APICell cell = parse->parseList->GetCell(2, r);
            cell.Caption = QString::fromUtf8(c.text);
            parse->parseList->SetCell(2, r, cell);
            parse->tBar_ButtonClick("b1");
            parse->parseList_CellClick(2, r);
            ASSERT_EQ(flags(*parse, r)[1], -1);
            // For example, kYear (4) gives "a5".
            parse->tBar_ButtonClick(QStringLiteral("a%1").arg(tool + 1));
            parse->parseList_CellClick(2, r);
            const bool want = tool == kYear ? c.year : c.track;
            // Flag 1 belongs to column 2; a refused value leaves it at -1.
            EXPECT_EQ(flags(*parse, r)[1], want ? tool : -1);
        }
    }
    // Words need no check.
    parse->tBar_ButtonClick("a3");
    parse->parseList_CellClick(2, r);
    EXPECT_EQ(flags(*parse, r)[1], kTitle);
}

TEST_F(ParseTest, AnItemMovesAndAHeadClickTreatsEachRowOnItsOwn)
{
    addThreeAndFive();
    auto parse = open();
    const int three = rowOfId(*parse, m_threeId);
    const int five = rowOfId(*parse, m_fiveId);

    // Clicking a second cell moves the artist item from part 0 to part 1 instead of copying it;
    // one row holds each item at most once.
    parse->tBar_ButtonClick("a1");
    parse->parseList_CellClick(1, five);
    EXPECT_EQ(flags(*parse, five)[0], kArtist);
    EXPECT_EQ(flags(*parse, five).count(kArtist), 1);
    parse->parseList_CellClick(2, five);
    EXPECT_EQ(flags(*parse, five)[1], kArtist);
    EXPECT_EQ(flags(*parse, five)[0], -1);
    EXPECT_EQ(flags(*parse, five).count(kArtist), 1);

    // Track on column 1: only the row whose first part is a number gets it.
    APICell cell = parse->parseList->GetCell(1, five);
    cell.Caption = "01";
    parse->parseList->SetCell(1, five, cell);
    cell = parse->parseList->GetCell(1, three);
    cell.Caption = "Song";
    parse->parseList->SetCell(1, three, cell);
    const QList<int> threeBefore = flags(*parse, three);
    parse->tBar_ButtonClick("a4");
    parse->parseList_ColumnClick(1);
    EXPECT_EQ(flags(*parse, five)[0], kTrack);
    EXPECT_EQ(flags(*parse, three), threeBefore);
    EXPECT_TRUE(parse->parseList->GetRow(five).Cells[1].Pic);

    // Clear: one cell, then the whole column 2.
    parse->tBar_ButtonClick("b1");
    parse->parseList_CellClick(1, five);
    EXPECT_EQ(flags(*parse, five)[0], -1);
    EXPECT_FALSE(parse->parseList->GetRow(five).Cells[1].Pic);
    parse->parseList_ColumnClick(2);
    EXPECT_EQ(flags(*parse, five)[1], -1);
    EXPECT_EQ(flags(*parse, three)[1], -1);
}

TEST_F(ParseTest, TheDeleteKeyDeletesNoRow)
{
    addThreeAndFive();
    auto parse = open();
    parse->show();
    bool cancel = false;
    // The grid's delete query is answered with cancel, so the Delete key removes no row and leaves
    // the window open.
    parse->parseList->QueryDelete(cancel);
    EXPECT_TRUE(cancel);
    parse->parseList->setFocus();
    QTest::keyClick(parse->parseList->picList(), Qt::Key_Delete);
    EXPECT_EQ(parse->parseList->RowCount(), 2);
    EXPECT_TRUE(parse->isVisible());
}

TEST_F(ParseTest, OkWithTheSwitchTakesTheFileNamesOkWithoutRetags)
{
    addThreeAndFive();
    // Runs once with the switch and once without, each time on a new dialog with reset counters.
    for (bool withSwitch : {true, false}) {
        SCOPED_TRACE(withSwitch);
        m_dataSrc.clear();
        m_refreshes = 0;
        auto parse = open();
        const int five = rowOfId(*parse, m_fiveId);
        // The album tool on column 4 sets part 3 of the five-part file.
        parse->tBar_ButtonClick("a2");
        parse->parseList_CellClick(4, five);
        const QList<int> wanted = flags(*parse, five);
        parse->chkSwitch->setChecked(withSwitch);
        parse->cmdOK->click();
        EXPECT_EQ(parse->result(), QDialog::Accepted);
        EXPECT_EQ(FileList[size_t(m_fiveId)]->getSubsetFlags(), wanted);
        // With the switch the file's data source becomes 3; without it -1 is handed back and the
        // source is left alone.
        EXPECT_EQ(m_dataSrc, QList<int>{withSwitch ? 3 : -1});
        EXPECT_EQ(m_refreshes, 0);
        if (withSwitch) {
            // The album tag now holds the caption of the part that was assigned.
            EXPECT_EQ(FileList[size_t(m_fiveId)]->DataSource, 3);
            EXPECT_EQ(FileList[size_t(m_fiveId)]->GetTagItem(3, kAlbum), FileList[size_t(m_fiveId)]->getSubsetCaptions()[3]);
        }
    }
}

TEST_F(ParseTest, ANoToLosingHandEditsStillRefreshesTheRows)
{
    addThreeAndFive();
    // A file with hand edits makes OK ask first; the box text starts with the number of such
    // files, here 1.
    FileList[size_t(m_fiveId)]->DataSource = 4; // edited by hand
    auto parse = open();
    m_boxes.clear();
    m_boxes.setNextAnswer(dialogs::No);
    parse->cmdOK_Click();
    EXPECT_EQ(m_boxes.texts(), QStringList{"1 " + GetLangText(9, 8, 27)});
    // Answering No keeps the hand-edited source, yet the rows are still refreshed once.
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_EQ(FileList[size_t(m_fiveId)]->DataSource, 4);
}

TEST_F(ParseTest, CancelHandsNothingBack)
{
    addThreeAndFive();
    // Clearing two columns and then pressing Escape must leave the file's flags as they were and
    // hand back no data source.
    const QList<int> before = FileList[size_t(m_fiveId)]->getSubsetFlags();
    auto parse = open();
    parse->show();
    parse->tBar_ButtonClick("b1");
    parse->parseList_ColumnClick(1);
    parse->parseList_ColumnClick(2);
    QTest::keyClick(parse.get(), Qt::Key_Escape);
    EXPECT_EQ(parse->result(), QDialog::Rejected);
    EXPECT_EQ(FileList[size_t(m_fiveId)]->getSubsetFlags(), before);
    EXPECT_TRUE(m_dataSrc.isEmpty());
}

// Escape answers Cancel wherever the focus is, the grid that has it when the window opens
// included; the close box does the same.
TEST_F(ParseTest, EscapeAndTheCloseBoxCancelWhereverTheFocusIs)
{
    addThreeAndFive();
    const QList<int> before = FileList[size_t(m_fiveId)]->getSubsetFlags();
    // "opened" leaves the focus wherever the window put it when it opened.
    const char *targets[] = {"opened", "grid", "check box", "OK button", "close box"};
    for (const char *target : targets) {
        SCOPED_TRACE(target);
        m_dataSrc.clear();
        auto parse = open();
        parse->show();
        // The window must be active before a key is sent to the focus widget, or the Escape would
        // not reach the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(parse.get()));
        parse->tBar_ButtonClick("b1");
        parse->parseList_ColumnClick(1);
        const QString what = QString::fromLatin1(target);
        if (what == "grid")
            parse->parseList->picList()->setFocus();
        else if (what == "check box")
            parse->chkSwitch->setFocus();
        else if (what == "OK button")
            parse->cmdOK->setFocus();
        if (what == "close box") {
            // The close box is stood in for by close(), which must reject just as Escape does.
            parse->close();
        } else {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        EXPECT_FALSE(parse->isVisible());
        EXPECT_EQ(parse->result(), QDialog::Rejected);
        EXPECT_EQ(FileList[size_t(m_fiveId)]->getSubsetFlags(), before);
        EXPECT_TRUE(m_dataSrc.isEmpty());
    }
}

TEST_F(ParseTest, TheCommandOpensTheWindowModallyOverTheMainWindow)
{
    addThreeAndFive();
    bool seen = false;
    // mnuParse_Click blocks in the modal dialog, so this timer fires inside its event loop,
    // inspects the active modal window and clicks Cancel to end the loop; seen stays false if no
    // frmParse is modal.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<frmParse *>(QApplication::activeModalWidget())) {
            seen = w->parentWidget() == m_window.get() && w->ParseFileCount() == 2;
            w->cmdCancel->click();
        }
    });
    m_window->mnuParse_Click();
    EXPECT_TRUE(seen);
}

} // namespace
