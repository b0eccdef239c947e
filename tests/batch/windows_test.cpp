#include "batch/ui/frmfailed.h"
#include "batch/ui/frmpreview.h"

#include "core/langtable.h"
#include "core/mp3file.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// --- Failed-files window ------------------------------------------------------------------

QStringList column(const APIList &list, int col)
{
    QStringList out;
    for (qint32 r = 0; r < list.RowCount(); ++r)
        out << list.GetCell(col, r).Caption;
    return out;
}

TEST(FailedFiles, RowsInCallOrderUnselectableUndeletableAndAFreshWindowAfterClose)
{
    ASSERT_FALSE(frmFailed::isLoaded());
    frmFailed::instance().AddEntry(QStringLiteral("b.mp3"), QStringLiteral("copy failed /x/"));
    frmFailed::instance().AddEntry(QStringLiteral("a.mp3"), QStringLiteral("tag failed"));
    frmFailed &w = frmFailed::instance();
    EXPECT_FALSE(w.isVisible()); // loaded hidden
    EXPECT_EQ(column(*w.lstFailed, 0), QStringList({"b.mp3", "a.mp3"}));
    EXPECT_EQ(column(*w.lstFailed, 1), QStringList({"copy failed /x/", "tag failed"}));
    EXPECT_EQ(w.lstFailed->RowID(0), 0);
    EXPECT_EQ(w.lstFailed->RowID(1), 0);
    EXPECT_EQ(w.lstFailed->RowHeight(), 18);
    EXPECT_FALSE(w.lstFailed->SelectAble());
    EXPECT_EQ(w.lstFailed->GetColumn(0).Width, 200);
    EXPECT_EQ(w.lstFailed->GetColumn(1).Width, 400);
    bool cancel = false;
    emit w.lstFailed->QueryDelete(cancel);
    EXPECT_TRUE(cancel);

    QPointer<frmFailed> first(&w);
    QTimer::singleShot(0, &w, [&w] { w.cmdOK->click(); });
    w.ShowModal();
    EXPECT_FALSE(frmFailed::isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    frmFailed::instance().AddEntry(QStringLiteral("c.mp3"), QStringLiteral("r"));
    EXPECT_EQ(column(*frmFailed::instance().lstFailed, 0), QStringList({"c.mp3"}));
    frmFailed &second = frmFailed::instance();
    QTimer::singleShot(0, &second, [&second] { second.close(); });
    second.ShowModal();
    EXPECT_FALSE(frmFailed::isLoaded());
}

// --- Structure preview --------------------------------------------------------------------

struct FakeFile {
    QString src;
    QString folder; // new folder, ending in '/'
    QString name;   // new name without extension
    bool deleted = false;
};

class FakeFiles : public PreviewFiles
{
public:
    QList<FakeFile> files;
    qint32 FileCount() const override { return qint32(files.size()); }
    bool bDeleted(qint32 i) const override { return files[i].deleted; }
    QString srcFile(qint32 i) const override { return files[i].src; }
    QString GetNFolderName(qint32 i) const override { return files[i].folder; }
    QString GetNFileName(qint32 i) const override { return files[i].name; }
};

class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = LangTable;
        // First, so that it wins over a text table another test loaded.
        LangTable.prepend({12, 1, 6, QStringLiteral("switched off")});
        PreviewBeforeTag = true;
        PreviewAfterAdd = true;
        files.files = {
            {"/home/u/in/a.mp3", "/home/u/Music/ABBA/Gold/", "01 - Waterloo"},
            {"/home/u/in/b.mp3", "/home/u/Music/AC/DC: Live?/", "02 - \"Thunder\" *struck*"},
            {"/home/u/in/c.mp3", "/home/u/Music/ABBA/Gold/", "03 - SOS", true},
        };
    }
    void TearDown() override { LangTable = m_saved; }

    // Runs a load with action done while the window is shown; the number of showings in shown.
    template <typename Load>
    bool run(frmPreview &w, Load load, std::function<void(frmPreview &)> action)
    {
        w.onShown = [&, action](frmPreview &win) {
            ++shown;
            action(win);
        };
        return load();
    }

    FakeFiles files;
    testsupport::ScriptedDialogs boxes;
    int shown = 0;
    QList<LangEntry> m_saved;
};

QStringList texts(QTreeWidget *tree)
{
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        out << QString(depth * 2, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

TEST_F(Preview, BeforeTaggingTheCloseBoxAnswersNo)
{
    dialogs::ScopedDialogs scoped(boxes);
    frmPreview w(files);
    w.setScreenSize(QSize(1024, 768));
    QStringList before, after;
    bool proceedVisible = false;
    const bool answer = run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
        before = texts(win.treePrev);
        after = texts(win.treeNow);
        proceedVisible = win.cmdProceed->isVisible();
        win.close();
    });
    EXPECT_FALSE(answer);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(proceedVisible);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Deleted files are left out; the current tree keeps two levels below what is shared.
    EXPECT_EQ(before, QStringList({"u", "  in", "    a.mp3", "    b.mp3"}));
    // The new names are those the tag job will use: no ':', '?', '"' or '*' in them.
    EXPECT_EQ(after, QStringList({"Music", "  ABBA", "    Gold", "      01 - Waterloo.mp3", "  AC",
                                  "    DC Live", "      02 - Thunder struck.mp3"}));
}

TEST_F(Preview, DoNotShowAndProceedAnswersYesSwitchesTheModeOffAndSaysSoOnce)
{
    dialogs::ScopedDialogs scoped(boxes);
    frmPreview w(files);
    w.setScreenSize(QSize(1024, 768));
    bool restored = false;
    w.restoreMainPointer = [&] { restored = true; };
    const bool answer = run(w, [&] { return w.LoadFromAll(1); }, [](frmPreview &win) {
        win.chkDoNotShow->setChecked(true);
        win.cmdProceed->click();
    });
    EXPECT_TRUE(answer);
    EXPECT_FALSE(PreviewBeforeTag);
    EXPECT_TRUE(PreviewAfterAdd);
    EXPECT_EQ(boxes.texts(), QStringList({"switched off"}));
    EXPECT_EQ(boxes.shown().first().icon, dialogs::Information);
    EXPECT_TRUE(restored);
}

TEST_F(Preview, AfterAddingOnlyCloseAndTheInformation)
{
    dialogs::ScopedDialogs scoped(boxes);
    frmPreview w(files);
    w.setScreenSize(QSize(1024, 768));
    bool proceedVisible = true, infoVisible = false;
    int oldTop = 0;
    QStringList before;
    const bool answer = run(w, [&] { return w.LoadFromRange(1, 2, 0); }, [&](frmPreview &win) {
        proceedVisible = win.cmdProceed->isVisible();
        infoVisible = win.fraInfo->isVisible();
        oldTop = win.lblOldStruct->y();
        before = texts(win.treePrev);
        win.chkDoNotShow->setChecked(true);
        win.cmdClose->click();
    });
    EXPECT_FALSE(answer);
    EXPECT_FALSE(proceedVisible);
    EXPECT_TRUE(infoVisible);
    EXPECT_EQ(oldTop, 1800 / 15);
    // The range takes deleted entries too.
    EXPECT_EQ(before, QStringList({"u", "  in", "    b.mp3", "    c.mp3"}));
    EXPECT_FALSE(PreviewAfterAdd);
    EXPECT_TRUE(PreviewBeforeTag);
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(Preview, NothingMarkedShowsNothing)
{
    frmPreview w(files);
    APIList grid;
    grid.AddColumn(QStringLiteral("x"), 50, false);
    grid.AddRow(0);
    grid.AddRow(1);
    EXPECT_FALSE(run(w, [&] { return w.LoadFromSelected(grid, 1); }, [](frmPreview &win) { win.close(); }));
    FakeFiles none;
    frmPreview empty(none);
    EXPECT_FALSE(run(empty, [&] { return empty.LoadFromAll(1); }, [](frmPreview &win) { win.close(); }));
    EXPECT_EQ(shown, 0);

    // A selected row marks the entry named by its ID.
    grid.setRowSelected(1, true);
    grid.setRowID(1, 2);
    QStringList before;
    EXPECT_TRUE(run(w, [&] { return w.LoadFromSelected(grid, 1); }, [&](frmPreview &win) {
        before = texts(win.treePrev);
        win.cmdProceed->click();
    }));
    EXPECT_EQ(before, QStringList({"u", "  in", "    c.mp3"}));
}

TEST_F(Preview, SizeFollowsTheScreenWithinTheCapsAndTheMinimumHolds)
{
    struct Case {
        QSize screen;
        int width, height; // twips
    };
    const Case cases[] = {{{1024, 768}, 13860, 10020}, {{1920, 1200}, 15000, 10500}};
    for (const Case &c : cases) {
        frmPreview w(files);
        w.setScreenSize(c.screen);
        QSize got, snapped;
        int treeWidth = 0, closeRight = 0;
        run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
            got = win.size() * 15;
            treeWidth = win.treePrev->width();
            closeRight = win.width() - win.cmdClose->geometry().right();
            win.resize(300, 200);
            snapped = win.size() * 15;
            win.close();
        });
        EXPECT_EQ(got, QSize(c.width, c.height));
        EXPECT_EQ(treeWidth, (c.width - 4 * 120) / 2 / 15);
        EXPECT_NEAR(closeRight, 120 / 15, 1);
        EXPECT_GE(snapped.width(), 10905);
        EXPECT_GE(snapped.height(), 7000);
        EXPECT_LT(snapped.width(), 10905 + 15);
        EXPECT_LT(snapped.height(), 7000 + 15);
    }
}

TEST_F(Preview, SmallTreesOpenFullyLargeOnesOnlyAtTheTop)
{
    for (const int n : {10, 60}) {
        SCOPED_TRACE(n);
        FakeFiles many;
        for (int i = 0; i < n; ++i)
            many.files.append({QStringLiteral("/m/x/f%1.mp3").arg(i), QStringLiteral("/n/y/"),
                               QStringLiteral("g%1").arg(i)});
        frmPreview w(many);
        w.setScreenSize(QSize(1024, 768));
        int expanded = 0, items = 0;
        run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
            for (int pos = 1; pos <= win.prevTree.count(); ++pos) {
                ++items;
                expanded += win.prevTree.item(win.prevTree.keyAt(pos))->isExpanded() ? 1 : 0;
            }
            win.close();
        });
        if (items <= 50)
            EXPECT_EQ(expanded, items);
        else
            EXPECT_EQ(expanded, 1);
    }
}

// A large list fills while the window is on screen: Proceed waits for the whole picture, and
// Close during the filling ends it and answers No.
TEST_F(Preview, ALargeListFillsOnScreenAndCloseEndsTheFilling)
{
    FakeFiles many;
    constexpr int n = 20000;
    for (int i = 0; i < n; ++i)
        many.files.append({QStringLiteral("/m/a%1/b%2/f%3.mp3").arg(i / 100).arg(i / 10).arg(i),
                           QStringLiteral("/n/a%1/").arg(i / 100), QStringLiteral("g%1").arg(i)});
    {
        frmPreview w(many);
        bool proceedEnabled = false;
        int nodes = 0;
        const bool answer = run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
            proceedEnabled = win.cmdProceed->isEnabled();
            nodes = win.nowTree.count();
            win.cmdProceed->click();
        });
        EXPECT_TRUE(answer);
        EXPECT_TRUE(proceedEnabled);
        EXPECT_EQ(nodes, n + n / 100 + 2); // "/" and "n" stay: the new side keeps four levels
        EXPECT_EQ(w.prevTree.count(), n + n / 10 + n / 100);
    }
    {
        frmPreview w(many);
        bool proceedWhileFilling = true;
        QTimer::singleShot(0, &w, [&] {
            proceedWhileFilling = w.cmdProceed->isEnabled();
            w.cmdClose->click();
        });
        const bool answer = run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &) {});
        EXPECT_FALSE(answer);
        EXPECT_EQ(shown, 1); // only the full window of the first load was handed over
        EXPECT_FALSE(proceedWhileFilling);
        EXPECT_FALSE(w.isVisible());
        EXPECT_LT(w.prevTree.count(), n);
        EXPECT_EQ(w.nowTree.count(), 0);
    }
}

} // namespace

namespace {

// The preview reads the program's file objects: names as the tag job will write them.
TEST_F(Preview, ReadsTheFileObjects)
{
    SetDefaultOptions();
    FileNaming.Mode = 2;
    FileNaming.Pattern = QStringLiteral("%1 - %3");
    FolderNaming.Mode = 1;
    FolderNaming.BaseFolder = QStringLiteral("/music/");
    QList<clsMP3File> objects(3);
    const char *values[][3] = {{"AC/DC", "Live", "Song?"}, {"Band", "Best", "Other"}, {"X", "Y", "Z"}};
    for (int i = 0; i < 3; ++i) {
        objects[i].srcFile = QStringLiteral("/home/u/in/%1.mp3").arg(i);
        objects[i].SetParsedTagItem(TagItem::Artist, QLatin1String(values[i][0]));
        objects[i].SetParsedTagItem(TagItem::Album, QLatin1String(values[i][1]));
        objects[i].SetParsedTagItem(TagItem::Title, QLatin1String(values[i][2]));
        objects[i].FormatTag(true);
    }
    objects[2].bDeleted = true;
    MP3FilePreview list([&] { return qint32(objects.size()); },
                        [&](qint32 i) { return i == 1 ? nullptr : &objects[i]; });
    EXPECT_TRUE(list.bDeleted(1));
    frmPreview w(list);
    w.setScreenSize(QSize(1024, 768));
    QStringList after;
    EXPECT_TRUE(run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
        after = texts(win.treeNow);
        win.cmdProceed->click();
    }));
    EXPECT_EQ(after, QStringList({"/", "  music", "    ACDC - Song.mp3"}));
    SetDefaultOptions();
}

} // namespace
