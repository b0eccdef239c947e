/*
 * These tests drive the album choice window offscreen through the modal loop that its SelectItem
 * runs. SelectItem blocks until the window closes, so each test schedules its step with whenShown
 * before the call. The step finds the window by object name and works its list or buttons. The
 * tests check that OK returns the chosen row and every other way of closing returns -1. They also
 * check the captions from the text table and a CDDB lookup that opens the window when a query
 * finds two albums.
 */
#include "core/langtable.h"
#include "lookup/ui/frmfdbfuzzy.h"
#include "tests/lookup/onlinefixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// Runs the step once the modal window is up (a lookup first waits for its reply).
void whenShown(std::function<void(QWidget *)> step, int triesLeft = 250)
{
    // The first try runs as soon as the event loop turns, and later tries wait 20 ms each. The 250
    // retries give the window about five seconds to appear, for instance while a lookup waits for
    // the server.
    QTimer::singleShot(triesLeft == 250 ? 0 : 20, [step, triesLeft] {
        QWidget *window = QApplication::activeModalWidget();
        // Any other modal window, or none at all, means the choice window isn't up yet, so the
        // step tries again.
        if (!window || window->objectName() != u"frmFDBFuzzy") {
            if (triesLeft > 0)
                whenShown(step, triesLeft - 1);
            else
                ADD_FAILURE() << "the choice window never showed";
            return;
        }
        step(window);
    });
}

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(name);
}

TEST(FdbFuzzy, OkReturnsTheSelectedLine)
{
    frmFDBFuzzy window;
    // Both start at -1, so a step that never ran fails the checks below.
    int shownCount = -1, initialRow = -1;
    whenShown([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>("lstFuzzy");
        shownCount = list->count();
        initialRow = list->currentRow();
        list->setCurrentRow(1);
        button(w, "cmdOK")->click();
    });
    // The step sees two lines with row 0 current, moves to row 1 and clicks OK, so SelectItem
    // returns 1.
    EXPECT_EQ(window.SelectItem({"A / B\t\trock / 7a0b1c0d", "A / B\t\tmisc / 0badf00d"}), 1);
    EXPECT_EQ(shownCount, 2);
    EXPECT_EQ(initialRow, 0);
}

TEST(FdbFuzzy, CancelEscapeAndCloseReturnMinusOne)
{
    const std::function<void(QWidget *)> ways[] = {
        [](QWidget *w) { button(w, "cmdCancel")->click(); },
        [](QWidget *w) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &escape);
        },
        [](QWidget *w) { w->close(); },
    };
    for (const auto &way : ways) {
        frmFDBFuzzy window;
        whenShown(way);
        EXPECT_EQ(window.SelectItem({"one", "two"}), -1);
    }
}

TEST(FdbFuzzy, TextsComeFromTheTextTable)
{
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    frmFDBFuzzy window;
    EXPECT_EQ(window.windowTitle(), "Choose an album");
    EXPECT_EQ(button(&window, "cmdOK")->text(), "OK");
    EXPECT_EQ(button(&window, "cmdCancel")->text(), "Cancel");
    EXPECT_FALSE(window.findChild<QLabel *>("lblInfo")->text().isEmpty());
}

class FdbFuzzyLookup : public OnlineFixture
{
};

TEST_F(FdbFuzzyLookup, TheCddbLookupAsksThroughTheWindow)
{
    frmFDBFuzzy::install();
    // With automatic choice off, the query's two matches make the lookup ask through the window.
    // The step picks the second line, whose record is routed to give the track title Song.
    AutoSelectAlbum = false;
    server.route("/~cddb/cddb.cgi", 200,
                 "210 Found exact matches\nrock 7a0b1c0d A / B\nmisc 0badf00d A / B\n.\n");
    server.route("/freedb/misc/0badf00d", 200, "DTITLE=A / B\nTTITLE0=Song\n");
    QStringList lines;
    whenShown([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>("lstFuzzy");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        list->setCurrentRow(1);
        button(w, "cmdOK")->click();
    });
    EXPECT_EQ(CddbLookupFile("A", "B", "Song", 1).Title, "Song");
    EXPECT_EQ(lines, QStringList({"A / B\t\trock / 7a0b1c0d", "A / B\t\tmisc / 0badf00d"}));

    // The cache is cleared so the second lookup asks the server again and opens the window.
    // Cancelling there yields an empty record and sets the abort flag.
    clearCddbCache();
    whenShown([](QWidget *w) { button(w, "cmdCancel")->click(); });
    EXPECT_EQ(CddbLookupFile("A", "B", "Song", 1), TagRecord());
    EXPECT_TRUE(core::AbortFlag);
}

} // namespace
