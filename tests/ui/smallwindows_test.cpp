// The about box, the various-artists switch, the file information window, the tag panels and
// the help command, offscreen over the program's own file list.
#include "batch/ui/treewidgetcontrol.h"
#include "support/id3fixtures.h"
#include "ui/frmabout.h"
#include "ui/frmfileinfo.h"
#include "ui/frmtoggleva.h"
#include "windowsfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using testsupport::ScriptedDialogs;

namespace {

constexpr qint32 kLightBlue = 0xF9EBAA;

// Clicks the named button of the first visible modal window once the window's loop runs.
void clickWhenShown(const QString &window, const QString &button, bool *seen)
{
    // Back colour that rowIsVA expects in a marked row's second cell. It is compared as a raw
    // number against the cell's BackColor.
    QTimer::singleShot(0, [=] {
        // The zero-delay timer fires only once the event loop runs, which here is the loop of the
        // window opened right after this call. That window is the active modal widget when it has
        // taken that role.
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            // Without an active modal widget, the visible top-level window with the wanted object
            // name is taken instead; if several match, the last one wins.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->objectName() == window)
                    w = top;
            }
        }
        // Only a window with the wanted name is clicked, so a different modal window leaves seen
        // false and the test's expectation fails.
        if (w && w->objectName() == window) {
            *seen = true;
            w->findChild<QPushButton *>(button)->click();
        }
    });
}

class SmallWindowsTest : public ProgramWindowTest
{
protected:
    bool rowIsVA(int row)
    {
        // A row counts as marked only when both hold: the grid painted its second cell and the
        // listed file behind the row's ID carries the flag.
        const APIRow r = grid().GetRow(row);
        return r.Cells.size() > 1 && r.Cells[1].BackColor == kLightBlue
               && FileList[size_t(r.ID)]->bVA_Album;
    }
    int vaNodeRows()
    {
        // Clicking node "d" fills the grid with that node's files. The row count is read before
        // clicking "a" swaps the listing back, so later rowIsVA calls see that listing.
        m_window->treeNavi_NodeClick(m_window->treeControl().item("d"));
        const int n = grid().RowCount();
        m_window->treeNavi_NodeClick(m_window->treeControl().item("a"));
        return n;
    }
};

// --- About box. ------------------------------------------------------------------------

TEST_F(SmallWindowsTest, AboutNamesTheBuildsVersionAndOurAddressesOnly)
{
    bool seen = false;
    // The click is armed before the menu command because the about box's loop blocks until
    // something closes it.
    clickWhenShown("frmAbout", "cmdClose", &seen);
    m_window->mnuAbout_Click();
    EXPECT_TRUE(seen);

    // A second, directly built about box is inspected without running its loop.
    frmAbout about(m_window.get());
    EXPECT_EQ(about.parentWidget(), m_window.get());
    EXPECT_TRUE(about.isModal());
    EXPECT_EQ(about.windowTitle(), "About Verbeno");
    EXPECT_TRUE(about.txtInfo->isReadOnly());
    EXPECT_EQ(about.cmdClose->text(), GetLangText(0, 0, 0));
    // Splitting on '\n' alone works because the text holds no '\r', which the last check confirms.
    const QStringList lines = about.txtInfo->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 14); // line 4 is itself a line end: two empty lines
    EXPECT_EQ(lines[0], GetLangText(0, 1, 0) + ": " VERBENO_VERSION);
    EXPECT_EQ(lines[1], "https://verbeno.example/");
    EXPECT_EQ(lines[2], "support@verbeno.example");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], GetLangText(0, 1, 1) + ":");
    for (int i = 6; i < 14; ++i) {
        EXPECT_FALSE(lines[i].isEmpty()) << i;
        EXPECT_FALSE(lines[i].contains('@') || lines[i].contains("://")) << lines[i].toStdString();
    }
    EXPECT_FALSE(about.txtInfo->toPlainText().contains('\r'));
}

// --- Various-artists switch. -----------------------------------------------------------

TEST_F(SmallWindowsTest, TheSwitchMarksTheSelectedFilesAndUndoesIt)
{
    for (int i = 1; i <= 4; ++i)
        mp3(QStringLiteral("in/Mix/0%1 Song.mp3").arg(i), "Someone", "Song", i);
    addTree("in");
    ASSERT_EQ(grid().RowCount(), 4);
    // Three of the four rows are selected, so exactly three files should be marked and one left
    // alone.
    selectRows({0, 1, 2});

    // The callback refreshes the selected rows. The switch calls it after applying its choice,
    // which is how the grid shows the new colours.
    frmToggleVA toggle(m_window->mp3List(), [this] { m_window->UpdateSelectedRows(); },
                       m_window.get());
    EXPECT_EQ(toggle.windowTitle(), GetLangText(15, 0, 0));
    EXPECT_EQ(toggle.lblInfo->text(), GetLangText(15, 0, 1));
    EXPECT_TRUE(toggle.optVAMode[0]->isChecked());
    // The first option is checked by default, so OK marks the selected files without any other
    // input.
    toggle.cmdOK_Click();
    EXPECT_EQ(toggle.result(), QDialog::Accepted);
    int va = 0;
    for (int i = 0; i < 4; ++i)
        va += rowIsVA(i) ? 1 : 0;
    EXPECT_EQ(va, 3);
    // The tree's "d" node lists exactly the three marked files after the rebuild.
    EXPECT_EQ(vaNodeRows(), 3);
    for (const auto &f : FileList)
        EXPECT_FALSE(f->bReSort) << "the index rebuild sorted the marked files in again";

    // The second option undoes it, through the menu command this time.
    selectAll();
    bool seen = false;
    // The menu command opens the switch modally. This timer runs inside its loop, picks the second
    // option and presses OK.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<frmToggleVA *>(QApplication::activeModalWidget())) {
            seen = true;
            w->optVAMode[1]->setChecked(true);
            w->cmdOK->click();
        }
    });
    m_window->mnuToggleVA_Click();
    EXPECT_TRUE(seen);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(rowIsVA(i)) << i;
    // After undoing, the "d" node is empty.
    EXPECT_EQ(vaNodeRows(), 0);
}

TEST_F(SmallWindowsTest, CancelEscapeAndTheCloseBoxChangeNothing)
{
    mp3("in/A/01 x.mp3");
    mp3("in/A/02 y.mp3");
    addTree("in");
    selectAll();
    int refreshed = 0;
    // Each pass tries one way out: 0 presses Cancel, 1 presses Escape, 2 closes the window. A
    // first option checked before leaving must still change nothing.
    for (int way = 0; way < 3; ++way) {
        frmToggleVA toggle(m_window->mp3List(), [&] { ++refreshed; }, m_window.get());
        toggle.show();
        toggle.optVAMode[0]->setChecked(true);
        if (way == 0)
            toggle.cmdCancel->click();
        else if (way == 1)
            QTest::keyClick(&toggle, Qt::Key_Escape);
        else
            toggle.close();
        EXPECT_FALSE(toggle.isVisible()) << way;
        EXPECT_EQ(toggle.result(), QDialog::Rejected) << way;
    }
    // The refresh callback never ran, so a rejected switch does no index or tree rebuild.
    EXPECT_EQ(refreshed, 0);
    for (const auto &f : FileList)
        EXPECT_FALSE(f->bVA_Album);
}

TEST_F(SmallWindowsTest, RowsWithoutAFileAndNoSelectionStillRebuild)
{
    mp3("in/A/01 x.mp3");
    addTree("in");
    // A grid row whose ID names no listed file: skipped, not a crash.
    const int stray = grid().AddRow(FileCount + 5);
    grid().setRowSelected(stray, true);
    grid().setRowSelected(0, true);
    int refreshed = 0;
    frmToggleVA toggle(m_window->mp3List(), [&] { ++refreshed; });
    // One OK gives one refresh call, here after one file changed.
    toggle.cmdOK_Click();
    EXPECT_TRUE(FileList[0]->bVA_Album);
    EXPECT_EQ(refreshed, 1);

    // With nothing selected, the second option clears no flag, so file 0 stays marked.
    selectRows({});
    frmToggleVA none(m_window->mp3List(), [&] { ++refreshed; });
    none.optVAMode[1]->setChecked(true);
    none.cmdOK_Click();
    EXPECT_EQ(refreshed, 2); // no file changed, the indexes and the tree rebuilt all the same
    EXPECT_TRUE(FileList[0]->bVA_Album);
}

// --- File information. ----------------------------------------------------------------

QByteArray frameHeader(int mode, bool crc = false, int flags = 0)
{
    // MPEG-1 layer III, 128 kbit/s, 44100 Hz.
    QByteArray h(4, 0);
    h[0] = char(0xFF);
    // Byte 1 sets the sync, version and layer bits. The lowest bit is the protection bit, which by
    // the MPEG header rules is 0 when a CRC follows and 1 when none does.
    h[1] = char(0xE0 | (3 << 3) | (1 << 1) | (crc ? 0 : 1));
    h[2] = char((9 << 4) | (0 << 2));
    h[3] = char((mode << 6) | flags);
    return h;
}

// A constant-bitrate file of exactly size bytes: 16000 bytes a second.
QByteArray cbrFile(qint64 size, const QByteArray &front, int mode, bool crc = false,
                   int flags = 0, const QByteArray &back = {})
{
    QByteArray bytes = front + frameHeader(mode, crc, flags);
    // Zero padding fills the space between the header and any trailing tag so the file is exactly
    // size bytes. At 128 kbit/s that is 16000 bytes a second, so 60 * 16000 bytes gives "1:00".
    bytes.append(QByteArray(size - bytes.size() - back.size(), '\0'));
    bytes.append(back);
    return bytes;
}

TEST_F(SmallWindowsTest, FileInformationFormatsWhatTheFileSays)
{
    const QByteArray v24 = id3fixtures::tag(4, id3fixtures::frame24("TIT2", id3fixtures::textBody(3, "x")));
    // A null sizeText leaves the size label unchecked. In v2 and v1 the number is the minor tag
    // version, so v24 gives " 2.4".
    struct Case {
        const char *name;
        qint64 size;
        QByteArray front, back;
        int mode;
        bool crc;
        int flags;
        const char *length, *sizeText, *frequency;
        int v2, v1; // -1 none
    };
    const QByteArray v1 = id3fixtures::id3v1("t", "a", 3);
    // Worked lengths: 4750000 / 16000 = 296.875 s, shown as "4:57". The same 4750000 bytes /
    // 1048576 give "4.53 MB".
    const Case cases[] = {
        {"big.mp3", 4750000, {}, {}, 0, false, 0, "4:57", "4.53 MB (4750000 ", "44100 Hz, stereo", -1, -1},
        {"joint.mp3", 359 * 16000, v24, {}, 1, true, 8 | 4 | 1, "5:59", nullptr, "44100 Hz, joint stereo", 4, -1},
        {"minute.mp3", 60 * 16000, {}, v1, 3, false, 0, "1:00", nullptr, "44100 Hz, mono", -1, 1},
        {"short.mp3", 5 * 16000, {}, {}, 2, false, 0, "0:05", nullptr, "44100 Hz, dual channel", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.file(QStringLiteral("info/") + c.name);
        // The info folder must exist before writeFile can create the file in it.
        QDir().mkpath(m_dir.file("info"));
        ASSERT_TRUE(testsupport::writeFile(path, cbrFile(c.size, c.front, c.mode, c.crc, c.flags, c.back)));
        frmFileInfo info(m_window.get());
        info.LoadInfo(path);
        EXPECT_FALSE(info.lblNotRead->isVisibleTo(&info));
        EXPECT_TRUE(info.fraContainer->isVisibleTo(&info));
        // The folder label keeps the trailing separator: the parent path with "/" appended.
        EXPECT_EQ(frmFileInfo::shownText(info.lblFolder), m_dir.file("info/"));
        EXPECT_EQ(frmFileInfo::shownText(info.lblFile), c.name);
        EXPECT_EQ(info.lblLength->text(), c.length);
        EXPECT_EQ(info.lblFrequency->text(), c.frequency);
        EXPECT_EQ(info.lblMPEG->text(), "version 1 layer 3");
        EXPECT_EQ(info.lblBitrate->text(), "128 kbit / sec, " + GetLangText(7, 1, 4));
        if (c.sizeText) {
            EXPECT_EQ(info.lblSize->text(), c.sizeText + GetLangText(7, 1, 2) + ")");
        }
        // The v2 label reads GetLangText(7, 1, 0) when no tag is found. Otherwise it is
        // GetLangText(7, 1, 1) followed by the version, for example " 2.4" for the joint case.
        EXPECT_EQ(info.lblv2->text(), c.v2 < 0 ? GetLangText(7, 1, 0)
                                               : GetLangText(7, 1, 1) + QStringLiteral(" 2.%1").arg(c.v2));
        EXPECT_EQ(info.lblv1->text(), c.v1 < 0 ? GetLangText(7, 1, 0)
                                               : GetLangText(7, 1, 1) + QStringLiteral(" 1.%1").arg(c.v1));
        const QString yes = GetLangText(7, 1, 5), no = GetLangText(7, 1, 6);
        EXPECT_EQ(info.lblChecksum->text(), c.crc ? yes : no);
        // Only joint.mp3 sets the flags, 8 | 4 | 1, so its three flag labels all read yes and the
        // others read no.
        EXPECT_EQ(info.lblCopyrighted->text(), c.flags & 8 ? yes : no);
        EXPECT_EQ(info.lblOriginal->text(), c.flags & 4 ? yes : no);
        EXPECT_EQ(info.lblEmphasis->text(), c.flags & 3 ? yes : no);
    }
}

TEST_F(SmallWindowsTest, FileInformationOfAMissingFileOrAMarkupName)
{
    frmFileInfo info(m_window.get());
    EXPECT_EQ(info.windowTitle(), GetLangText(7, 0, 0));
    EXPECT_EQ(info.lblcap[10]->text(), GetLangText(7, 0, 12));
    // An unreadable path shows the not-read label and hides the details frame. The file name is
    // still shown.
    info.LoadInfo(m_dir.file("gone/missing.mp3"));
    EXPECT_TRUE(info.lblNotRead->isVisibleTo(&info));
    EXPECT_FALSE(info.fraContainer->isVisibleTo(&info));
    EXPECT_EQ(frmFileInfo::shownText(info.lblFile), "missing.mp3");

    // A name that looks like markup is shown as the name it is.
    const QString odd = m_dir.file("<b>x<br>.mp3");
    // 32000 bytes, that is two seconds, with no tags.
    ASSERT_TRUE(testsupport::writeFile(odd, cbrFile(32000, {}, 0)));
    info.LoadInfo(odd);
    EXPECT_EQ(info.lblFile->textFormat(), Qt::PlainText);
    EXPECT_EQ(frmFileInfo::shownText(info.lblFile), "<b>x<br>.mp3");
    EXPECT_TRUE(info.fraContainer->isVisibleTo(&info));
    // 32000 / 1048576 ≈ 0.0305, shown with two decimals as "0.03 MB".
    EXPECT_EQ(info.lblSize->text(), "0.03 MB (32000 " + GetLangText(7, 1, 2) + ")");
    // Every label in the window must be plain text, so no file or tag text is taken as markup.
    for (QLabel *l : info.findChildren<QLabel *>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();

    // A long path wraps between its levels.
    EXPECT_TRUE(info.lblFolder->wordWrap());
}

TEST_F(SmallWindowsTest, TheFileInfoCommandShowsTheFirstSelectedFile)
{
    mp3("in/A/01 x.mp3");
    mp3("in/A/02 y.mp3");
    addTree("in");
    selectRows({1});
    QString shown;
    // The file information window runs modally; this timer reads its file label from inside that
    // loop and then closes it with OK.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<frmFileInfo *>(QApplication::activeModalWidget())) {
            shown = frmFileInfo::shownText(w->lblFile);
            w->cmdOK->click();
        }
    });
    m_window->mnuFileInfo_Click();
    // The shown name is that of the file behind row 1's ID, so the selection, not the grid order,
    // picks the file.
    EXPECT_EQ(shown, QFileInfo(FileList[size_t(grid().RowID(1))]->srcFile).fileName());
}

// --- Tag panels. ------------------------------------------------------------------------

// The ID3v2 panel shows the frames as the file stores them: a title without an artist is not
// cut at its digits, nor at a dash with blanks around it, though the file's values take the
// artist from such a title.
TEST_F(SmallWindowsTest, TheTagPanelsShowTheFramesAsStored)
{
    // Each file gets an ID3v2.3 tag with only title and track frames, followed by fake audio, so
    // no artist frame exists.
    const auto write = [this](const QString &relative, const QString &title, const QString &track) {
        const QString path = m_dir.file(relative);
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray frames = id3fixtures::textFrames23({{"TIT2", title}, {"TRCK", track}});
        ASSERT_TRUE(testsupport::writeFile(path, id3fixtures::tag(3, frames, 0, 16) + id3fixtures::fakeAudio(4000)));
    };
    write("in/Box/a.mp3", "1-800-Nowhere", "3");
    write("in/Box/b.mp3", "Metallica - One", "4");
    addTree("in");
    // Reads the ID3v2 panel's value label for an item index. Index 0 shows the artist, 2 the title
    // and 3 the track, as the checks below use them.
    const auto value = [this](int item) {
        return m_window->findChild<QLabel *>(QStringLiteral("lblv2(%1)").arg(item))->text();
    };
    selectRows({rowOf("a.mp3")});
    EXPECT_EQ(value(0), GetLangText(9, 8, 17)); // no artist
    EXPECT_EQ(value(2), "1-800-Nowhere");
    EXPECT_EQ(value(3), "3");
    selectRows({rowOf("b.mp3")});
    EXPECT_EQ(value(0), GetLangText(9, 8, 17)); // no artist
    EXPECT_EQ(value(2), "Metallica - One");
    // The file's Result values split the dashed title and take "Metallica" as the artist, while
    // the panel above still shows no artist.
    EXPECT_EQ(FileList[size_t(grid().RowID(rowOf("b.mp3")))]->GetTagItem(TagSource::Result, TagItem::Artist),
              "Metallica");
}

// --- Help. ------------------------------------------------------------------------------

TEST_F(SmallWindowsTest, HelpWithoutABrowserNamesTheHelpFile)
{
    // With the URL scripted to fail, the command shows the URL attempt and then a message that
    // names the help page's local path.
    m_boxes.setUrlOpens(false);
    m_window->mnuContent_Click();
    ASSERT_EQ(m_boxes.shown().size(), 2);
    EXPECT_EQ(m_boxes.shown()[0].kind, ScriptedDialogs::Url);
    const QString page = QUrl(m_boxes.shown()[0].text).toLocalFile();
    EXPECT_TRUE(page.endsWith("help/index.htm"));
    // The message is the language text, a line end, then the same local path the URL pointed to.
    EXPECT_EQ(m_boxes.shown()[1].text, GetLangText(9, 8, 35) + '\n' + page);
    m_boxes.clear();
    // When the URL opens, only the URL entry is recorded and no message follows.
    m_boxes.setUrlOpens(true);
    m_window->mnuContent_Click();
    EXPECT_EQ(m_boxes.shown().size(), 1);
}

} // namespace
