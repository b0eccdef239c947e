/*
 * Tests the dialog service that core routines ask through dialogs::dialogs(). A ScriptedDialogs
 * object installed by ScopedDialogs hands out queued answers in order and records each request
 * with the fields it was shown with. A request with nothing queued declines and is counted as
 * unanswered, and the default service used without a scope declines the same way. The
 * QtDialogService tests drive real modal boxes: a zero-delay timer fires once the box's modal loop
 * runs and clicks, rejects or fills the box found as the active modal widget.
 */
#include "platform/dialogs.h"
#include "platform/gui/qtdialogs.h"
#include "tests/support/scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dialogs;
using testsupport::ScriptedDialogs;

namespace {

// What a core routine does: ask through whatever service is installed.
bool confirmLargeAdd(int count)
{
    // Counts up to 2500 pass without asking, so only 2501 and up reach the service, as the test
    // checks at both edges.
    if (count <= 2500)
        return true;
    return dialogs::dialogs().message(QString::number(count) + QStringLiteral(" files. Add them?"),
                                      Question, YesNo) == Yes;
}

TEST(Dialogs, ScriptedAnswersAndRecordsTexts)
{
    ScriptedDialogs scripted;
    // Makes scripted the service returned by dialogs::dialogs() for as long as scope lives; the
    // program title set next is recorded as each box's title.
    ScopedDialogs scope(scripted);
    setProgramTitle(QStringLiteral("Verbeno"));

    // Answers are used in the order they were queued: the first box asked (3000 files) gets No,
    // the second (2501) gets Yes.
    scripted.setNextAnswer(No);
    scripted.setNextAnswer(Yes);
    EXPECT_FALSE(confirmLargeAdd(3000));
    EXPECT_TRUE(confirmLargeAdd(2501));
    EXPECT_TRUE(confirmLargeAdd(2500));  // not asked
    ASSERT_EQ(scripted.shown().size(), 2);
    EXPECT_EQ(scripted.texts(), (QStringList{"3000 files. Add them?", "2501 files. Add them?"}));
    EXPECT_EQ(scripted.shown()[0].title, QStringLiteral("Verbeno"));
    EXPECT_EQ(scripted.shown()[0].icon, Question);
    EXPECT_EQ(scripted.shown()[0].buttons, YesNo);
    // Both queued answers were used and no box went without one.
    EXPECT_EQ(scripted.unanswered(), 0);
    EXPECT_EQ(scripted.pending(), 0);
}

TEST(Dialogs, UnscriptedBoxesDecline)
{
    ScriptedDialogs scripted;
    // Each unscripted box answers with its most cautious button: Ok where it is the only one, No
    // for Yes/No, Cancel where one is offered.
    EXPECT_EQ(scripted.message("a", Information, OkOnly), Ok);
    EXPECT_EQ(scripted.message("b", Question, YesNo), No);
    EXPECT_EQ(scripted.message("c", Question, YesNoCancel), Cancel);
    bool accepted = true;
    EXPECT_EQ(scripted.input("prompt", "default", QString(), nullptr, &accepted), QString());
    EXPECT_FALSE(accepted);
    EXPECT_EQ(scripted.chooseFolder("pick", true), QString());
    EXPECT_TRUE(scripted.chooseFiles("pick", {"MP3 (*.mp3)"}, true).isEmpty());
    // All six unscripted requests, inputs and choosers included, count as unanswered.
    EXPECT_EQ(scripted.unanswered(), 6);
}

TEST(Dialogs, ScriptedInputsFoldersFilesAndUrls)
{
    ScriptedDialogs scripted;
    scripted.setNextInput("typed");
    // Inputs are queued separately from folders and files; this cancel answers the second input,
    // which returns an empty string and clears ok.
    scripted.setNextInputCancelled();
    scripted.setNextFolder("/music/rock");
    scripted.setNextFiles({"/m/a.mp3", "/m/b.mp3"});
    bool ok = false;
    EXPECT_EQ(scripted.input("Find:", "old", "Own title", nullptr, &ok), "typed");
    EXPECT_TRUE(ok);
    EXPECT_EQ(scripted.input("Find:", "typed", QString(), nullptr, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(scripted.chooseFolder("Choose", false), "/music/rock");
    EXPECT_EQ(scripted.chooseFiles("Add", {"MP3 (*.mp3)"}, true), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
    EXPECT_TRUE(scripted.openUrl(QUrl("https://verbeno.example/")));
    // Every request, the URL included, is recorded in call order.
    const auto &s = scripted.shown();
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0].title, "Own title");
    EXPECT_EQ(s[0].defaultText, "old");
    EXPECT_EQ(s[1].defaultText, "typed");
    EXPECT_FALSE(s[2].newStyle);
    EXPECT_TRUE(s[3].multiSelect);
    EXPECT_EQ(s[4].kind, ScriptedDialogs::Url);
    EXPECT_EQ(s[4].text, "https://verbeno.example/");
}

TEST(Dialogs, SilentDefaultDeclines)
{
    // With no scope active, the default service declines like an unscripted box.
    EXPECT_EQ(dialogs::dialogs().message("x", Question, YesNo), No);
    EXPECT_EQ(dialogs::dialogs().chooseFolder("x", true), QString());
}

// The real boxes, answered by a click that arrives while they wait.
TEST(Dialogs, QtMessageBoxMapsButtons)
{
    QtDialogService qt;
    setProgramTitle(QStringLiteral("Verbeno"));
    QString seenTitle;
    // The callback runs only after message() has entered the box's modal loop, so the active modal
    // widget is the box under test.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(qt.message("Remove?", Question, YesNoCancel), No);
    EXPECT_EQ(seenTitle, "Verbeno");

    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->reject();  // Escape or the close box
    });
    // A Yes/No box that is rejected, having no Cancel button, answers No.
    EXPECT_EQ(qt.message("Remove?", Question, YesNo), No);

    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textValue(), "old");
        box->setTextValue("new");
        box->accept();
    });
    bool ok = false;
    EXPECT_EQ(qt.input("Find:", "old", QString(), nullptr, &ok), "new");
    EXPECT_TRUE(ok);
}

TEST(Dialogs, QtFolderChooserStyles)
{
    QtDialogService qt;
    for (const bool newStyle : {true, false}) {
        bool readOnly = newStyle;  // the wrong answer until the chooser is seen
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            readOnly = dlg->testOption(QFileDialog::ReadOnly);  // no "new folder" in the old style
            dlg->reject();
        });
        // A rejected chooser returns an empty path in either style.
        EXPECT_EQ(qt.chooseFolder("Choose", newStyle), QString());
        EXPECT_EQ(readOnly, !newStyle);
    }
}

} // namespace
