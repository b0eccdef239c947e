// The first-start wizard offscreen over the main window: the page flow and its checks, what
// it stores in the settings, closing with and without the question, and the add buttons.
#include "core/names/textnorm.h"
#include "platform/gui/combo.h"
#include "ui/frmwizard.h"
#include "windowsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// Notes whether the wizard was still on show when a message box came up.
class WatchingDialogs : public ScriptedDialogs
{
public:
    // Each message box appends one entry before the scripted answer is returned, so wizardVisible
    // lines up index for index with the message boxes shown through this object.
    dialogs::Answer message(const QString &text, dialogs::Icon icon, dialogs::Buttons buttons,
                            const QString &title, QObject *owner) override
    {
        // The QPointer turns null once the wizard is destroyed, and it stays null until the test
        // assigns it, so both of those cases record false instead of touching a dead widget.
        wizardVisible << (wizard && wizard->isVisible());
        return ScriptedDialogs::message(text, icon, buttons, title, owner);
    }
    QPointer<QWidget> wizard;
    QList<bool> wizardVisible;
};

// The fixture builds every wizard over its main window; m_boxes collects the dialogs the code
// opens, and the tests read their texts, icons and buttons from it.
class WizardTest : public ProgramWindowTest
{
protected:
    // show() returns at once, unlike exec(), so the test can call the click handlers directly
    // while the modal wizard is on screen; the unique_ptr owns it even though the main window is
    // its parent.
    std::unique_ptr<frmWizard> open()
    {
        auto w = std::make_unique<frmWizard>(m_window.get());
        w->show();
        return w;
    }
    // Next from page 0 to page 2.
    void toDestination(frmWizard &w)
    {
        // Both Next clicks use the page defaults. A failing ASSERT here only returns from this
        // helper, and the calling test goes on.
        w.cmdNext_Click();
        w.cmdNext_Click();
        ASSERT_EQ(w.WizardPage(), 2);
    }
    // The path does not exist yet, so a passing Next on page 2 must create it.
    QString newFolder() const { return m_dir.file("dest/new"); }
};

TEST_F(WizardTest, PageOneStartsWithTheTextsAndTheBackButtonHidden)
{
    auto w = open();
    EXPECT_EQ(w->parentWidget(), m_window.get());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), GetLangText(16, 0, 17));
    EXPECT_EQ(w->WizardPage(), 0);
    EXPECT_EQ(w->pages->currentWidget(), w->fraConfig[0]);
    EXPECT_TRUE(w->cmdBack->isHidden());
    EXPECT_EQ(w->cmdNext->text(), GetLangText(16, 0, 14));
    EXPECT_TRUE(w->ConfirmClose());
    EXPECT_FALSE(w->picBanner->pixmap().isNull());
    // The later levels have one entry more than the first, the -1 no-item entry, which is checked
    // on the last level.
    EXPECT_EQ(w->cmbWrite[0]->count(), 7);
    EXPECT_EQ(w->cmbWrite[1]->count(), 8);
    EXPECT_EQ(w->cmbWrite[3]->itemData(7).toInt(), -1);
    EXPECT_EQ(w->cmbFolderWrite[0]->count(), 5);
    EXPECT_EQ(w->cmbFolderWrite[2]->itemData(2).toInt(), 4); // year
    EXPECT_EQ(w->lblUserFileInfo[2]->text(), "%3 = " + GetLangText(10, 8, 5));
    EXPECT_EQ(w->LineSepB[0]->text(), "/");
    // Control arrays carry their index in parentheses in the object name.
    EXPECT_EQ(w->LineSepB[2]->objectName(), "LineSepB(2)");
    EXPECT_EQ(w->cmbFolderWrite[3]->objectName(), "cmbFolderWrite(3)");
    EXPECT_EQ(w->optRename[1]->objectName(), "optRename(1)");
    EXPECT_TRUE(w->txtDestFolder->text().isEmpty());
    EXPECT_EQ(w->lblX[5]->text(), GetLangText(16, 0, 6) + '\n' + GetLangText(16, 0, 7));
}

TEST_F(WizardTest, NextOnEveryPageStoresItemModesAndMakesTheFolder)
{
    // Both modes start at values the wizard does not keep, so the checks after Next show that the
    // modes are written from the wizard's own choices. The Items come back unchanged because the
    // combos are loaded from them and stored again.
    FileNaming.Mode = 2;
    FolderNaming.Mode = 0;
    FileNaming.Items = {2, 0, -1, -1};
    FolderNaming.Items = {1, 4, -1, -1};
    // The wizard has no control for SkipEmpty or for the VA naming; the checks below confirm that
    // both survive.
    FileNaming.SkipEmpty = false;
    const NamingFormat oldVA = VAFileNaming;
    auto w = open();
    toDestination(*w);
    w->txtDestFolder->setText(newFolder());
    w->cmdNext_Click();
    EXPECT_EQ(w->WizardPage(), 3);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_EQ(FileNaming.Mode, 1);
    EXPECT_EQ(FolderNaming.Mode, 2);
    EXPECT_EQ(FileNaming.Items, (std::array<int, 4>{2, 0, -1, -1}));
    EXPECT_EQ(FolderNaming.Items, (std::array<int, 4>{1, 4, -1, -1}));
    // The stored base folder always gets a trailing slash, even though the typed text had none.
    EXPECT_EQ(FolderNaming.BaseFolder, newFolder() + "/");
    EXPECT_TRUE(QFileInfo(newFolder()).isDir());
    EXPECT_FALSE(FileNaming.SkipEmpty); // left alone
    EXPECT_EQ(VAFileNaming.Pattern, oldVA.Pattern);
    // From the last page on, a close is no longer questioned.
    EXPECT_FALSE(w->ConfirmClose());
    EXPECT_EQ(w->cmdNext->text(), GetLangText(16, 1, 0));
    EXPECT_FALSE(w->cmdBack->isHidden());

    // Back turns the question on again; passing page 2 again saves again.
    w->cmdBack_Click();
    EXPECT_EQ(w->WizardPage(), 2);
    EXPECT_TRUE(w->ConfirmClose());
    EXPECT_EQ(w->cmdNext->text(), GetLangText(16, 0, 14));
    // Settings are stored each time page 2 is passed, so a change made after going back still
    // reaches FolderNaming.
    w->chkCopyFiles->setChecked(true);
    w->cmdNext_Click();
    EXPECT_TRUE(FolderNaming.CopyFiles);
    // Next on the last page closes without a question.
    w->cmdNext_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(WizardTest, AFolderThatIsNotAFullPathKeepsThePage)
{
    const FolderFormat before = FolderNaming;
    const QString file = m_dir.file("plain-file");
    ASSERT_TRUE(testsupport::writeFile(file, "x"));
    // The cases are an empty text, a relative name, an unexpanded tilde, blanks only, and an
    // existing plain file. Each one must stop on page 2.
    for (const QString &typed : {QString(), QString("Music"), QString("~/x"), QString("  "), file}) {
        SCOPED_TRACE(typed.toStdString());
        auto w = open();
        toDestination(*w);
        // With the pattern "%3" a pass would also raise the artist/album question. Exactly one box
        // with the folder text shows that the folder check comes first and stops everything else.
        w->optDest[1]->setChecked(true);
        w->txtUserFolder->setText("%3");
        w->txtDestFolder->setText(typed);
        // Clearing here makes texts() hold only this click's boxes.
        m_boxes.clear();
        w->cmdNext_Click();
        EXPECT_EQ(w->WizardPage(), 2);
        EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(10, 16, 2)});
        EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::Information);
        EXPECT_EQ(w->focusWidget(), w->txtDestFolder);
        EXPECT_EQ(FolderNaming.BaseFolder, before.BaseFolder);
        EXPECT_EQ(FolderNaming.Mode, before.Mode);
        EXPECT_EQ(FolderNaming.Pattern, before.Pattern);
    }
    // The relative "Music" must not have been made below the working directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/Music"));
}

TEST_F(WizardTest, AFolderOnDiskIsKeptAsItIsNamed)
{
    // The folders exist, so a trailing blank or dots in their names are kept exactly as typed.
    for (const char *name : {"Music ", "Live...", "Live. . ."}) {
        SCOPED_TRACE(name);
        const QString folder = m_dir.file(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        auto w = open();
        toDestination(*w);
        w->txtDestFolder->setText(folder);
        w->cmdNext_Click();
        EXPECT_EQ(w->WizardPage(), 3);
        EXPECT_EQ(FolderNaming.BaseFolder, folder + "/");
    }
    // A typed folder that is not there yet is tidied before it is made.
    auto w = open();
    toDestination(*w);
    // The folder is not there yet, so the outer blanks are trimmed, the doubled slash is collapsed
    // and the last level's trailing blank is dropped: " …/made//here  " becomes "…/made/here/".
    w->txtDestFolder->setText(" " + m_dir.file("made//here ") + " ");
    w->cmdNext_Click();
    EXPECT_EQ(FolderNaming.BaseFolder, m_dir.file("made/here/"));
    EXPECT_TRUE(QFileInfo(m_dir.file("made/here")).isDir());
}

// A line break pasted into a text box would cut the value when options.dat is read again
// (the file then counts as damaged and the value is lost): the wizard takes the boxes' texts
// as the options dialog does, line breaks as blanks.
TEST_F(WizardTest, ALineBreakInATextBoxDoesNotDamageTheSettingsFile)
{
    auto w = open();
    w->cmdNext_Click();
    w->optRename[1]->setChecked(true);
    // "%1 -\n%3" is stored as "%1 - %3", because the break becomes a blank.
    w->txtUserFile->setText("%1 -\n%3");
    w->cmdNext_Click();
    ASSERT_EQ(w->WizardPage(), 2);
    // "line\nbreak" becomes the folder "line break", and the folder is made under that name.
    w->txtDestFolder->setText(m_dir.file("line\nbreak"));
    w->optDest[1]->setChecked(true);
    w->txtUserFolder->setText("%1\r/%2");
    w->cmdNext_Click();
    ASSERT_EQ(w->WizardPage(), 3);
    EXPECT_TRUE(QFileInfo(m_dir.file("line break")).isDir());

    // Resetting to the defaults before the load means the checked values can only come from the
    // file.
    ASSERT_TRUE(SaveOptionsTo(m_dir.file("options.dat")));
    SetDefaultOptions();
    EXPECT_FALSE(LoadOptionsFrom(m_dir.file("options.dat")).damaged);
    EXPECT_EQ(FolderNaming.BaseFolder, m_dir.file("line break/"));
    EXPECT_EQ(FileNaming.Pattern, "%1 - %3");
    EXPECT_EQ(FolderNaming.Pattern, "%1 /%2");
}

TEST_F(WizardTest, AFileNamePatternMustNameTheTitle)
{
    const NamingFormat before = FileNaming;
    auto w = open();
    w->cmdNext_Click();
    ASSERT_EQ(w->WizardPage(), 1);
    // The user pattern option swaps the item combos for the free text box.
    w->optRename[1]->setChecked(true);
    EXPECT_FALSE(w->txtUserFile->isHidden());
    EXPECT_TRUE(w->cmbWrite[0]->isHidden());
    // "%1 - %2" has no %3, so the page stays, focus goes to the text box, and neither the mode nor
    // the pattern is written.
    w->txtUserFile->setText("%1 - %2");
    w->cmdNext_Click();
    EXPECT_EQ(w->WizardPage(), 1);
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(10, 16, 1)});
    EXPECT_EQ(w->focusWidget(), w->txtUserFile);
    EXPECT_EQ(FileNaming.Pattern, before.Pattern);
    EXPECT_EQ(FileNaming.Mode, before.Mode);

    // With the title, the pattern goes through as the options dialog would store it.
    w->txtUserFile->setText("%1 - %3?");
    w->cmdNext_Click();
    w->txtDestFolder->setText(newFolder());
    w->cmdNext_Click();
    EXPECT_EQ(FileNaming.Mode, 2);
    // The stored pattern is the same text the options dialog would store after the same
    // replacement, here for a file name.
    EXPECT_EQ(FileNaming.Pattern, ReplaceChars("%1 - %3?", 4));
}

TEST_F(WizardTest, AFolderPatternWithoutArtistOrAlbumIsAskedAbout)
{
    struct Case {
        const char *pattern;
        bool asks;
    };
    // A pattern asks only when it holds neither %1 nor %2: "%3" and "%3/%4" ask, while "%1/%3" and
    // "%2" pass at once.
    for (const Case &c : {Case{"%3", true}, Case{"%3/%4", true}, Case{"%1/%3", false}, Case{"%2", false}}) {
        SCOPED_TRACE(c.pattern);
        // This is reset on each round because a passing round leaves Mode at 3. That way the check
        // after No shows that No writes nothing.
        FolderNaming.Mode = 2;
        auto w = open();
        toDestination(*w);
        w->txtDestFolder->setText(newFolder());
        w->optDest[1]->setChecked(true);
        EXPECT_TRUE(w->cmbFolderWrite[0]->isHidden());
        EXPECT_TRUE(w->LineSepB[0]->isHidden());
        w->txtUserFolder->setText(c.pattern);
        m_boxes.clear();
        // No keeps page 2; the Yes scripted afterwards lets the same Next pass and store mode 3.
        m_boxes.setNextAnswer(dialogs::No);
        w->cmdNext_Click();
        if (c.asks) {
            EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(10, 16, 0)});
            EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::Question);
            EXPECT_EQ(m_boxes.shown()[0].buttons, dialogs::YesNo);
            EXPECT_EQ(w->WizardPage(), 2);
            EXPECT_EQ(w->focusWidget(), w->txtUserFolder);
            EXPECT_EQ(FolderNaming.Mode, 2);
            m_boxes.setNextAnswer(dialogs::Yes);
            w->cmdNext_Click();
        } else {
            EXPECT_TRUE(m_boxes.shown().isEmpty());
            m_boxes.clear();
        }
        EXPECT_EQ(w->WizardPage(), 3);
        EXPECT_EQ(FolderNaming.Mode, 3);
        // Folder patterns are stored after the folder form of the replacement.
        EXPECT_EQ(FolderNaming.Pattern, ReplaceChars(c.pattern, 8));
    }
}

TEST_F(WizardTest, TheNoItemEntryCarriesToTheRight)
{
    // All four levels start filled, so the cascade below has something to clear.
    FileNaming.Items = {0, 1, 2, 3};
    auto w = open();
    w->cmdNext_Click();
    // Choosing -1 on one level forces every level to its right to -1 and disables them.
    SelectComboItemData(w->cmbWrite[1], -1);
    EXPECT_EQ(w->cmbWrite[2]->currentData().toInt(), -1);
    EXPECT_EQ(w->cmbWrite[3]->currentData().toInt(), -1);
    EXPECT_FALSE(w->cmbWrite[2]->isEnabled());
    EXPECT_FALSE(w->cmbWrite[3]->isEnabled());
    // A real item on level 1 enables only level 2, which keeps -1. Level 3 stays disabled until
    // level 2 gets an item, so the stored result is {0, 4, 6, -1}.
    SelectComboItemData(w->cmbWrite[1], 4);
    EXPECT_TRUE(w->cmbWrite[2]->isEnabled());
    EXPECT_EQ(w->cmbWrite[2]->currentData().toInt(), -1);
    EXPECT_FALSE(w->cmbWrite[3]->isEnabled());
    SelectComboItemData(w->cmbWrite[2], 6);
    EXPECT_TRUE(w->cmbWrite[3]->isEnabled());

    // The same chain over the folder levels.
    w->cmdNext_Click();
    // On the folder page, level 1 set to -1 leaves only level 0, so the folder items are stored as
    // {0, -1, -1, -1}.
    SelectComboItemData(w->cmbFolderWrite[0], 0);
    SelectComboItemData(w->cmbFolderWrite[1], -1);
    EXPECT_FALSE(w->cmbFolderWrite[2]->isEnabled());
    EXPECT_EQ(w->cmbFolderWrite[3]->currentData().toInt(), -1);
    w->txtDestFolder->setText(newFolder());
    w->cmdNext_Click();
    EXPECT_EQ(FileNaming.Items, (std::array<int, 4>{0, 4, 6, -1}));
    EXPECT_EQ(FolderNaming.Items, (std::array<int, 4>{0, -1, -1, -1}));
}

TEST_F(WizardTest, ClosingAsksOnTheFirstThreePagesOnly)
{
    for (int page = 0; page <= 3; ++page) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::to_string(page) + (escape ? " escape" : " close box"));
            auto w = open();
            // Leaving page 2 needs a valid destination, so the folder is typed just before that
            // Next.
            for (int p = 0; p < page; ++p) {
                if (p == 2)
                    w->txtDestFolder->setText(newFolder());
                w->cmdNext_Click();
            }
            ASSERT_EQ(w->WizardPage(), page);
            // Escape and the close box must both go through the same question.
            auto closeIt = [&] {
                if (escape)
                    QTest::keyClick(w.get(), Qt::Key_Escape);
                else
                    w->close();
            };
            m_boxes.clear();
            // No keeps the wizard shown; Yes closes it, which makes exactly two questions in all.
            if (page < 3) {
                m_boxes.setNextAnswer(dialogs::No);
                closeIt();
                EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(16, 2, 0)});
                EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::NoIcon);
                EXPECT_TRUE(w->isVisible());
                m_boxes.setNextAnswer(dialogs::Yes);
                closeIt();
                EXPECT_EQ(m_boxes.shown().size(), 2);
            } else {
                closeIt();
                EXPECT_TRUE(m_boxes.shown().isEmpty());
            }
            EXPECT_FALSE(w->isVisible());
        }
    }
}

TEST_F(WizardTest, TheBrowseButtonFillsTheFolderUnlessCancelled)
{
    auto w = open();
    toDestination(*w);
    m_boxes.setNextFolder(m_dir.file("chosen"));
    w->cmdDestFolder->click();
    EXPECT_EQ(w->txtDestFolder->text(), m_dir.file("chosen"));
    ASSERT_EQ(m_boxes.shown().size(), 1);
    // The browse button opens a folder chooser, in the new style, titled with the wizard's own
    // text.
    EXPECT_EQ(m_boxes.shown()[0].kind, ScriptedDialogs::Folder);
    EXPECT_EQ(m_boxes.shown()[0].text, GetLangText(10, 16, 12));
    EXPECT_TRUE(m_boxes.shown()[0].newStyle);
    w->cmdDestFolder_Click(); // no folder scripted: cancelled
    EXPECT_EQ(w->txtDestFolder->text(), m_dir.file("chosen"));
}

TEST_F(WizardTest, AnAddClosesTheWizardOnceTheChoiceIsMadeBeforeTheSearch)
{
    WatchingDialogs boxes;
    // Installed for this scope, the watching dialogs replace m_boxes, so every answer below is
    // scripted on boxes.
    dialogs::ScopedDialogs scope(boxes);
    auto w = open();
    boxes.wizard = w.get();
    toDestination(*w);
    w->txtDestFolder->setText(newFolder());
    w->cmdNext_Click();
    ASSERT_EQ(w->WizardPage(), 3);

    // Cancelled choices leave it open and enabled on its last page.
    w->cmdAddSubFolder->click();
    w->cmdAddFolder_Click();
    w->cmdAddPL_Click();
    w->cmdAdd_Click();
    EXPECT_EQ(boxes.shown().size(), 4);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->WizardPage(), 3);

    // A folder without MP3 files: the search tells so after the wizard has gone.
    QDir().mkpath(m_dir.file("empty"));
    boxes.clear();
    // The first text is the chooser's title and the second is the search's note. Its entry in
    // wizardVisible being false shows that the wizard was hidden before the search spoke.
    boxes.setNextFolder(m_dir.file("empty"));
    w->cmdAddFolder_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1], GetLangText(9, 8, 25));
    EXPECT_EQ(boxes.wizardVisible.last(), false);

    // Files chosen: the wizard goes and they are added.
    auto again = open();
    again->cmdNext_Click();
    again->cmdNext_Click();
    again->txtDestFolder->setText(newFolder());
    again->cmdNext_Click();
    // Chosen files close the wizard and end up as one grid row.
    boxes.setNextFiles({mp3("in/one.mp3")});
    again->cmdAdd_Click();
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(grid().RowCount(), 1);
}

} // namespace
