// The tag editor offscreen: the three views, locking and unlocking, the number fields' input
// rules, and what OK and Cancel leave in the file objects.
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "ui/editfields.h"
#include "ui/frmedit.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The seven fields go to tag items 0, 1, 2, 3, 4, 6 and 7 in that order in addFile; item 5, the
// disc field, is not among them and is set on its own where a test needs it.
struct Values {
    QString artist, album, title, track, year, genre, comment;
};

// Each test starts from the loaded language table, default options and an empty file list, with a
// grid under a hidden host widget; frmEdit is handed that grid and works on the files whose rows
// are selected in it.
class FrmEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT failing in SetUp stops the test here, so no test body runs without the
        // language table.
        ASSERT_TRUE(LoadLanguageFile());
        SetDefaultOptions();
        // Emptied here and again in TearDown, so FileCount starts at 0 and the ids addFile hands
        // out run 0, 1, 2 in each test.
        ResetFileList();
        m_host = std::make_unique<QWidget>();
        m_grid = Gridlet::CreateAPIList(m_host.get());
        // One column is enough: the tests read no cells, only row ids and selection.
        m_grid->AddColumn(QStringLiteral("x"), 50, false);
    }
    void TearDown() override { ResetFileList(); }

    // A listed file with these values as its result; its row selected when asked.
    int addFile(const Values &v, bool selected = true)
    {
        // The path counts with FileCount, so the files of one test get distinct names such as
        // /music/f0.mp3 and /music/f1.mp3; the returned ID is the index into FileList that
        // result() and the tests use.
        clsMP3File &f = AppendFileObject(QStringLiteral("/music/f%1.mp3").arg(FileCount));
        f.SetParsedTagItem(0, v.artist);
        f.SetParsedTagItem(1, v.album);
        f.SetParsedTagItem(2, v.title);
        f.SetParsedTagItem(3, v.track);
        f.SetParsedTagItem(4, v.year);
        f.SetParsedTagItem(6, v.genre);
        f.SetParsedTagItem(7, v.comment);
        // Formatted here so the dialog opens on a file whose tag 3, the one result() reads,
        // already holds these values; CancelAndEscapeChangeNothing relies on result(id, 0) being
        // "A" with no edit at all.
        f.FormatTag(true);
        const int row = m_grid->AddRow(f.ID);
        // Only selected rows reach the dialog: with none selected, EditFileCount() is 0.
        m_grid->setRowSelected(row, selected);
        return f.ID;
    }
    // Reads item from tag 3, the file's result; the reformat test reads tag 4 separately.
    QString result(int id, int item) const { return FileList[size_t(id)]->GetTagItem(3, item); }

    std::unique_ptr<frmEdit> open()
    {
        m_refreshed = 0;
        // The counter is reset before each dialog so every test sees only that dialog's refreshes:
        // one after OK, none after Cancel or Escape.
        return std::make_unique<frmEdit>(m_grid, [this] { ++m_refreshed; });
    }

    std::unique_ptr<QWidget> m_host;
    APIList *m_grid = nullptr;
    int m_refreshed = 0;
};

TEST_F(FrmEditTest, OneFileHidesTheModeFrameAndEditsEveryField)
{
    const int id = addFile({"Artist", "Album", "Song", "3", "1999", "Rock", "c"});
    auto dlg = open();
    // A dialog made with no grid and an empty refresh callback keeps its mode frame, so it gives
    // the full layout to measure against: if fraMode sat at y 10 and fraInput at y 70, fullHeight
    // is 60, and the one-file dialog must be 60 pixels shorter with OK 60 higher.
    const frmEdit full(nullptr, {});
    // The distance between the two frames' tops.
    const int fullHeight = full.fraInput->y() - full.fraMode->y();
    EXPECT_TRUE(dlg->fraMode->isHidden());
    EXPECT_EQ(dlg->fraInput->y(), dlg->fraMode->y());
    EXPECT_EQ(dlg->cmdOK->y() + fullHeight, full.cmdOK->y());
    EXPECT_EQ(dlg->height() + fullHeight, full.height());
    // All 13 fields are common and unlocked when only one file is edited.
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(dlg->fieldTag(k), "ok") << k;
        EXPECT_FALSE(dlg->fieldLocked(k)) << k;
    }
    EXPECT_EQ(dlg->fieldText(2), "Song");
    // The genre list holds 149 entries, its first one empty.
    EXPECT_EQ(dlg->drpTag->count(), 149);
    EXPECT_EQ(dlg->drpTag->itemText(0), "");

    static_cast<QLineEdit *>(dlg->txtTag[2])->setText("Other song");
    dlg->cmdOK_Click();
    EXPECT_EQ(result(id, 2), "Other song");
    EXPECT_EQ(result(id, 0), "Artist");
    EXPECT_EQ(FileList[size_t(id)]->DataSource, DataSource::Edited);
    EXPECT_EQ(m_refreshed, 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(FrmEditTest, MergedViewLocksTitleTrackAndDifferingValues)
{
    const int a = addFile({"The Band", "Live", "One", "1", "2001", "Rock", ""});
    // The unselected file sits between the two selected ones, so a is 0, b is 2, and FileList[1]
    // is the file that must stay untouched.
    addFile({"Someone", "Other", "Two", "2", "2001", "Pop", ""}, false); // not selected
    const int b = addFile({" the band ", "Live", "One", "1", "1999", "", ""});
    auto dlg = open();
    ASSERT_EQ(dlg->EditFileCount(), 2);
    EXPECT_TRUE(dlg->EditAllAtOnce());
    EXPECT_FALSE(dlg->fraMode->isHidden());
    EXPECT_EQ(dlg->lblInfo->text(), "Editing 2 files");
    EXPECT_TRUE(dlg->lblCurrent->isHidden());

    // Case and blanks do not make values differ; the first file's spelling is shown.
    EXPECT_EQ(dlg->fieldText(0), "The Band");
    // The comparison ignores case and outer blanks: "The Band" and " the band " count as one
    // value.
    EXPECT_EQ(dlg->fieldTag(0), "ok");
    // Title and track are never common, even when equal.
    for (int k : {2, 3}) {
        EXPECT_EQ(dlg->fieldTag(k), "inv");
        EXPECT_TRUE(dlg->fieldLocked(k));
        EXPECT_EQ(dlg->fieldBackColor(k), frmEdit::kColourInvalid);
        EXPECT_TRUE(dlg->picEdit[size_t(k)]->isHidden());
    }
    EXPECT_EQ(dlg->fieldText(2), "(each file keeps its own title)");
    EXPECT_EQ(dlg->fieldText(3), "");
    // Year differs (shown empty); a genre empty in one file differs too.
    EXPECT_EQ(dlg->fieldTag(4), "dif");
    EXPECT_EQ(dlg->fieldText(4), "");
    EXPECT_EQ(dlg->fieldTag(6), "dif");
    EXPECT_EQ(dlg->fieldText(6), "(different values)");
    EXPECT_EQ(dlg->fieldToolTip(6), "(different values)");
    EXPECT_EQ(dlg->fieldBackColor(6), frmEdit::kColourDiffer);
    EXPECT_TRUE(dlg->fieldLocked(6));
    // A differing field shows its unlock picture; title and track hide theirs and stay locked.
    EXPECT_FALSE(dlg->picEdit[6]->isHidden());
    // Comment is empty in both: common.
    EXPECT_EQ(dlg->fieldTag(7), "ok");

    // A right click does nothing; a left click unlocks.
    dlg->picEdit_MouseDown(6, Qt::RightButton);
    EXPECT_EQ(dlg->fieldTag(6), "dif");
    // A left click clears the "(different values)" text, so the field starts empty and whatever is
    // typed, here "Jazz", goes to every selected file.
    dlg->picEdit_MouseDown(6, Qt::LeftButton);
    EXPECT_EQ(dlg->fieldTag(6), "ok");
    EXPECT_FALSE(dlg->fieldLocked(6));
    EXPECT_EQ(dlg->fieldText(6), "");
    EXPECT_EQ(dlg->fieldBackColor(6), frmEdit::kColourSystem);
    EXPECT_TRUE(dlg->picEdit[6]->isHidden());
    dlg->drpTag->setEditText("Jazz");

    dlg->cmdOK_Click();
    for (int id : {a, b}) {
        EXPECT_EQ(result(id, 0), "The Band") << id;
        EXPECT_EQ(result(id, 6), "Jazz") << id;
        EXPECT_EQ(FileList[size_t(id)]->DataSource, DataSource::Edited);
    }
    // Locked fields keep each file's own value.
    EXPECT_EQ(result(a, 4), "2001");
    EXPECT_EQ(result(b, 4), "1999");
    EXPECT_EQ(result(b, 2), "One");
    EXPECT_EQ(FileList[1]->DataSource, DataSource::Automatic); // the unselected file
}

TEST_F(FrmEditTest, UnlockedFieldLeftEmptyEmptiesEveryFile)
{
    const int a = addFile({"A", "X", "t", "1", "2000", "", ""});
    const int b = addFile({"B", "X", "t", "2", "2000", "", ""});
    auto dlg = open();
    // Unlocking the differing artist and pressing OK with the field left empty writes the empty
    // value to both files rather than keeping each file's own.
    dlg->picEdit_MouseDown(0, Qt::LeftButton);
    dlg->cmdOK_Click();
    EXPECT_EQ(result(a, 0), "");
    EXPECT_EQ(result(b, 0), "");
}

TEST_F(FrmEditTest, OneByOneViewStoresBeforeEverySwitch)
{
    const int a = addFile({"A", "Same", "t1", "1", "", "", ""});
    const int b = addFile({"B", "Same", "t2", "2", "", "", ""});
    const int c = addFile({"C", "Same", "t3", "3", "", "", ""});
    auto dlg = open();
    static_cast<QLineEdit *>(dlg->txtTag[1])->setText("Changed");
    // After the switch the first file's album already reads "Changed", so the merged edit was
    // stored before the view changed.
    dlg->optEditMode[1]->setChecked(true); // stores the merged "ok" fields first
    EXPECT_FALSE(dlg->EditAllAtOnce());
    EXPECT_EQ(dlg->editItem(1, 2), "Changed");
    EXPECT_FALSE(dlg->lblCurrent->isHidden());
    EXPECT_EQ(dlg->lblCurrent->text(), "File 1 of 3");
    EXPECT_FALSE(dlg->cmdPrev->isEnabled());
    EXPECT_TRUE(dlg->cmdNext->isEnabled());
    EXPECT_EQ(dlg->fieldText(2), "t1");
    EXPECT_FALSE(dlg->fieldLocked(2));
    EXPECT_EQ(dlg->fieldBackColor(2), frmEdit::kColourSystem);

    static_cast<QLineEdit *>(dlg->txtTag[2])->setText("first");
    dlg->cmdNext_Click();
    // Two Next clicks from file 1 reach file 3; the third click is ignored and the index stays 2,
    // counted from 0.
    dlg->cmdNext_Click();
    EXPECT_EQ(dlg->lblCurrent->text(), "File 3 of 3");
    EXPECT_FALSE(dlg->cmdNext->isEnabled());
    dlg->cmdNext_Click(); // nothing at the end
    EXPECT_EQ(dlg->EditCurrentIndex(), 2);
    static_cast<QLineEdit *>(dlg->txtTag[0])->setText("Third");
    // Prev stores "Third" into file 3 before showing file 2, whose artist is still "B".
    dlg->cmdPrev_Click();
    EXPECT_EQ(dlg->fieldText(0), "B");

    // Back to the merged view: the typed values are kept, the titles differ.
    dlg->optEditMode[0]->setChecked(true);
    // The artists now differ (A, B, Third), so the merged view marks the field "dif" and OK leaves
    // each file's own value.
    EXPECT_EQ(dlg->fieldTag(0), "dif");
    dlg->cmdOK_Click();
    EXPECT_EQ(result(a, 2), "first");
    EXPECT_EQ(result(c, 0), "Third");
    EXPECT_EQ(result(b, 1), "Changed");
    EXPECT_EQ(result(b, 2), "t2");
}

TEST_F(FrmEditTest, CancelAndEscapeChangeNothing)
{
    const int id = addFile({"A", "B", "C", "1", "2000", "", ""});
    // A fresh dialog each round; both closing paths end in Rejected, with no refresh and the file
    // still Automatic.
    for (bool escape : {false, true}) {
        auto dlg = open();
        static_cast<QLineEdit *>(dlg->txtTag[0])->setText("typed");
        if (escape)
            static_cast<QDialog *>(dlg.get())->reject();
        else
            dlg->cmdCancel->click();
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        EXPECT_EQ(result(id, 0), "A");
        EXPECT_EQ(FileList[size_t(id)]->DataSource, DataSource::Automatic);
        EXPECT_EQ(m_refreshed, 0);
    }
}

TEST_F(FrmEditTest, NoSelectedRowFillsNothingAndOkChangesNoFile)
{
    const int id = addFile({"A", "B", "C", "1", "2000", "", ""}, false);
    auto dlg = open();
    EXPECT_EQ(dlg->EditFileCount(), 0);
    // With no file to edit the genre list stays empty, yet OK still refreshes once.
    EXPECT_EQ(dlg->drpTag->count(), 0);
    dlg->cmdOK_Click();
    EXPECT_EQ(FileList[size_t(id)]->DataSource, DataSource::Automatic);
    EXPECT_EQ(m_refreshed, 1);
}

TEST_F(FrmEditTest, LoadedNumberValuesSurviveUnchanged)
{
    const int id = addFile({"A", "B", "C", "1", "2003-05-01", "", "line1\r\nline2"});
    // The disc value is set after addFile, and the tag is formatted again so it shows up in the
    // dialog.
    FileList[size_t(id)]->SetParsedTagItem(5, "10/12");
    FileList[size_t(id)]->FormatTag(true);
    auto dlg = open();
    EXPECT_EQ(dlg->fieldText(4), "2003-05-01");
    EXPECT_EQ(dlg->fieldText(5), "10/12");
    dlg->cmdOK_Click();
    EXPECT_EQ(result(id, 4), "2003-05-01");
    EXPECT_EQ(result(id, 5), "10/12");
    EXPECT_EQ(result(id, 7), "line1\r\nline2");
}

// What a file holds comes back from OK as it was when the user did not touch it, however long
// or whatever it holds: the fields show it and give it back whole.
TEST_F(FrmEditTest, UntouchedValuesSurviveWhole)
{
    // 40003 characters, far beyond what the number rules allow, and used as both title and genre.
    const QString longTitle = QString(40000, u'x') + QStringLiteral("end");
    const QString lines = QStringLiteral("first\r\nsecond\tthird");
    const int id = addFile({lines, "B", longTitle, "1", "1999", longTitle, ""});
    auto dlg = open();
    EXPECT_EQ(dlg->fieldText(0), lines);
    EXPECT_EQ(dlg->fieldText(2), longTitle);
    dlg->cmdOK_Click();
    EXPECT_EQ(result(id, 0), lines);
    EXPECT_EQ(result(id, 2), longTitle);
    EXPECT_EQ(result(id, 6), longTitle);
}

TEST_F(FrmEditTest, NumberFieldsTakeOnlyDigitsUpToTheirLength)
{
    addFile({"A", "B", "C", "", "", "", ""});
    auto dlg = open();
    dlg->show();
    struct Case {
        int item;
        const char *typed;
        const char *expected;
    };
    // Each case types letters mixed with digits: "1a2b3c4" keeps the digits 1, 2, 3 and stops at
    // the track field's three, while "-12" loses its sign.
    const Case cases[] = {
        {3, "1a2b3c4", "123"},  // track: three digits
        {4, "19x995", "1999"}, // year: four
        {5, "-12", "12"},      // disc
    };
    for (const Case &c : cases) {
        auto *edit = static_cast<QLineEdit *>(dlg->txtTag[size_t(c.item)]);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), c.expected) << c.item;
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Backspace still works at the limit, taking one character: "123" becomes two long.
        EXPECT_EQ(edit->text().size(), QString::fromLatin1(c.expected).size() - 1) << c.item;
    }
    // Free text fields take anything.
    auto *artist = static_cast<QLineEdit *>(dlg->txtTag[0]);
    artist->clear();
    QTest::keyClicks(artist, "AC/DC 1979");
    EXPECT_EQ(artist->text(), "AC/DC 1979");
}

TEST_F(FrmEditTest, PastedTextObeysTheNumberRules)
{
    addFile({"A", "B", "C", "", "", "", ""});
    auto dlg = open();
    dlg->show();
    auto *year = static_cast<NumberEdit *>(dlg->txtTag[4]);
    year->setFocus();
    // "1/12" holds a non-digit, so the whole paste is refused and the year stays empty; "198765"
    // is cut to its first four digits, "1987".
    QApplication::clipboard()->setText("1/12");
    QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(year->text(), "");
    QApplication::clipboard()->setText("198765");
    QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(year->text(), "1987");
    // A loaded over-long value can still be shortened, and nothing more goes in meanwhile.
    year->setText("2003-05-01");
    // With the cursor at the end of the ten-character loaded value, any insert is refused while
    // Backspace can still shorten it.
    year->end(false);
    EXPECT_FALSE(year->insertChecked("1"));
    QTest::keyClick(year, Qt::Key_Backspace);
    EXPECT_EQ(year->text(), "2003-05-0");
}

TEST_F(FrmEditTest, TheReformatBoxDecidesWhetherNamesAreFormatted)
{
    const QString raw = QStringLiteral("the BAND of  friends");
    ASSERT_NE(FormatName(raw, true), raw); // the default rules change it
    // The list and grid are cleared each round so the file gets id 0 again; the box starts
    // unchecked either way.
    for (bool reformat : {false, true}) {
        ResetFileList();
        m_grid->Clear();
        const int id = addFile({raw, "", "t", "1", "", "", ""});
        auto dlg = open();
        EXPECT_FALSE(dlg->chkReformat->isChecked());
        dlg->chkReformat->setChecked(reformat);
        dlg->cmdOK_Click();
        // Only tag 4 follows the box: formatted when checked, raw otherwise, while tag 3, the
        // result, keeps the raw name in both rounds.
        EXPECT_EQ(FileList[size_t(id)]->GetTagItem(4, 0), reformat ? FormatName(raw, true) : raw);
        EXPECT_EQ(result(id, 0), raw);
    }
}

} // namespace
