/*
 * Tests two Qt dialogs, the failed-files list and the folder-structure preview, under GoogleTest.
 * Both windows run their own modal loop, so each test queues its checks to run while the window is
 * on screen, either with a zero timer or through the preview's onShown hook, and then ends the
 * loop with a button click or close. The Preview fixture changes the global language table and the
 * two preview switches in SetUp and restores the table in TearDown. Message boxes are captured by
 * ScriptedDialogs so tests can count and read them without user input.
 */
#include "batch/ui/frmfailed.h"
#include "batch/ui/frmpreview.h"

#include "batch/tagjob.h"
#include "core/files/mp3file.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "platform/gui/windowlook.h"
#include "support/id3fixtures.h"
#include "support/scripteddialogs.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// --- Failed-files window ------------------------------------------------------------------

QStringList column(const APIList &list, int col)
{
    // Collects the caption of column col for every row, top to bottom, so tests can check row
    // order and text together.
    QStringList out;
    for (qint32 r = 0; r < list.RowCount(); ++r)
        out << list.GetCell(col, r).Caption;
    return out;
}

TEST(FailedFiles, RowsInCallOrderUnselectableUndeletableAndAFreshWindowAfterClose)
{
    // No window may be left over from earlier; the instance() calls below create and load one.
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
    EXPECT_GE(w.lstFailed->GetColumn(1).Width, 400);
    bool cancel = false;
    // The list asks before deleting a row and the window answers by setting cancel, so rows cannot
    // be removed.
    emit w.lstFailed->QueryDelete(cancel);
    EXPECT_TRUE(cancel);

    // QPointer clears itself when the widget is destroyed, which tells a deleted window apart from
    // a merely hidden one.
    QPointer<frmFailed> first(&w);
    // ShowModal blocks in its own loop, so the OK click is queued on a zero timer and runs once
    // that loop has started.
    QTimer::singleShot(0, &w, [&w] { w.cmdOK->click(); });
    w.ShowModal();
    EXPECT_FALSE(frmFailed::isLoaded());
    // Deletion after closing is deferred; flushing DeferredDelete events makes it happen before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // instance() after the close must build a new, empty window: only c.mp3 is listed, none of the
    // earlier rows.
    frmFailed::instance().AddEntry(QStringLiteral("c.mp3"), QStringLiteral("r"));
    EXPECT_EQ(column(*frmFailed::instance().lstFailed, 0), QStringList({"c.mp3"}));
    frmFailed &second = frmFailed::instance();
    // Closing through the close box must unload the window just as OK does.
    QTimer::singleShot(0, &second, [&second] { second.close(); });
    second.ShowModal();
    EXPECT_FALSE(frmFailed::isLoaded());
}

// The window can be made larger for long names and reasons; whatever a column cuts off is
// in the cell's tooltip; names that look like markup are shown as they are.
TEST(FailedFiles, ResizableWithWholeTextsInTooltipsAndPlainLabels)
{
    // The reason is the 31-character prefix plus 300 x's, far wider than its column, so the column
    // cuts it off.
    const QString reason = QStringLiteral("The file could not be renamed: ") + QString(300, u'x');
    frmFailed &w = frmFailed::instance();
    w.AddEntry(QStringLiteral("<b>x</b>.mp3"), reason);
    // The size right after loading is the designed size, and it must also be the minimum.
    const QSize designed = w.size();
    EXPECT_EQ(w.minimumSize(), designed);
    EXPECT_GT(w.maximumSize().width(), designed.width());
    EXPECT_GT(w.maximumSize().height(), designed.height());
    EXPECT_EQ(w.lstFailed->GetCell(0, 0).ToolTipText, "<b>x</b>.mp3");
    EXPECT_EQ(w.lstFailed->GetCell(1, 0).ToolTipText, reason);
    // A label that interprets rich text would fail here; the streamed objectName tells which label
    // it was.
    for (QLabel *label : w.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    // The checks run inside the modal loop so layout reacts to the resize; designed is captured by
    // value.
    QTimer::singleShot(0, &w, [&w, designed] {
        const int listWidth = w.lstFailed->width();
        const int reasonWidth = w.lstFailed->GetColumn(1).Width;
        // Growing by 300 by 200 must hand all 300 extra pixels to both the list and the reason
        // column; e.g. a 600-pixel list must become 900.
        w.resize(designed.width() + 300, designed.height() + 200);
        // Lets the resize and layout events be handled before anything is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.lstFailed->width(), listWidth + 300);
        EXPECT_EQ(w.lstFailed->GetColumn(1).Width, reasonWidth + 300);
        EXPECT_LE(w.cmdOK->geometry().right(), w.width());
        EXPECT_LE(w.cmdOK->geometry().bottom(), w.height());
        w.cmdOK->click();
    });
    w.ShowModal();
    // Flushes the deferred deletion so no loaded window outlives the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- Structure preview --------------------------------------------------------------------

struct FakeFile {
    QString src;
    QString folder; // new folder, ending in '/'
    QString name;   // new name without extension
    // LoadFromAll skips deleted entries, while LoadFromRange and LoadFromSelected still show them.
    bool deleted = false;
};

// Serves PreviewFiles from a plain list so the preview can be fed paths without real files; the
// index is used unchecked, so it must stay below FileCount().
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
        // The whole table is saved so TearDown undoes the prepend below and any other change to
        // the global table.
        m_saved = LangTable;
        // In front: the first entry wins, and an earlier test may have loaded speech.dat.
        LangTable.prepend({12, 1, 6, QStringLiteral("switched off")});
        // Both preview switches start on, because tests check which one a window turns off.
        PreviewBeforeTag = true;
        PreviewAfterAdd = true;
        // The second entry's folder and name hold ':', '?', '"' and '*' so their removal can be
        // checked; the third entry is deleted.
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
        // action is copied into the hook; shown and the fixture's other state are reached by
        // reference, so shown counts every showing across all runs in one test.
        w.onShown = [&, action](frmPreview &win) {
            ++shown;
            action(win);
        };
        // The load shows the window, the hook fires while it is on screen, and the load's answer
        // is returned once the action has closed it.
        return load();
    }

    FakeFiles files;
    // Records each message box shown while it is installed with ScopedDialogs, so tests can read
    // texts and icons.
    testsupport::ScriptedDialogs boxes;
    int shown = 0;
    QList<LangEntry> m_saved;
};

QStringList texts(QTreeView *tree)
{
    // Flattens the tree depth-first, parents before children, indenting each item by two spaces
    // per level; e.g. a grandchild a.mp3 comes out as "    a.mp3".
    QStringList out;
    const QAbstractItemModel &model = *tree->model();
    // std::function lets the lambda call itself for each child.
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int i = 0; i < model.rowCount(parent); ++i) {
            const QModelIndex item = model.index(i, 0, parent);
            out << QString(depth * 2, u' ') + item.data().toString();
            walk(item, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return out;
}

TEST_F(Preview, BeforeTaggingTheCloseBoxAnswersNo)
{
    dialogs::ScopedDialogs scoped(boxes);
    frmPreview w(files);
    w.setScreenSize(QSize(1024, 768));
    QStringList before, after;
    bool proceedVisible = false;
    // With this load Proceed is visible, and closing the window counts as No.
    const bool answer = run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
        before = texts(win.treePrev);
        after = texts(win.treeNow);
        proceedVisible = win.cmdProceed->isVisible();
        win.close();
    });
    EXPECT_FALSE(answer);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(proceedVisible);
    // Closing asks nothing, so no message box is recorded.
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Deleted files are left out; the current tree keeps two levels below what is shared.
    EXPECT_EQ(before, QStringList({"u", "  in", "    a.mp3", "    b.mp3"}));
    // The new names are those the tag job will use: no ':', '?', '"' or '*' in them.
    EXPECT_EQ(after, QStringList({"Music", "  ABBA", "    Gold", "      01 - Waterloo.mp3", "  AC",
                                  "    DC Live", "      02 - Thunder struck.mp3"}));
}

// Checking "do not show" and then Proceed clears only PreviewBeforeTag and reports it in a single
// information box.
TEST_F(Preview, DoNotShowAndProceedAnswersYesSwitchesTheModeOffAndSaysSoOnce)
{
    dialogs::ScopedDialogs scoped(boxes);
    frmPreview w(files);
    w.setScreenSize(QSize(1024, 768));
    bool restored = false;
    // restored shows that the window called this hook on its way out through Proceed.
    w.restoreMainPointer = [&] { restored = true; };
    const bool answer = run(w, [&] { return w.LoadFromAll(1); }, [](frmPreview &win) {
        win.chkDoNotShow->setChecked(true);
        win.cmdProceed->click();
    });
    EXPECT_TRUE(answer);
    EXPECT_FALSE(PreviewBeforeTag);
    EXPECT_TRUE(PreviewAfterAdd);
    // Whatever table an earlier test loaded, the box shows the table's text.
    EXPECT_EQ(boxes.texts(), QStringList({GetLangText(12, 1, 6)}));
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
    // Range 1 to 2 covers b.mp3 and c.mp3, deleted c included; Proceed is hidden there, so Close
    // answers No.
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
    // The old-structure label sits at 1800 twips, converted to pixels by windowlook::y.
    EXPECT_EQ(oldTop, windowlook::y(1800));
    // The range takes deleted entries too.
    EXPECT_EQ(before, QStringList({"u", "  in", "    b.mp3", "    c.mp3"}));
    // Checking the box and leaving through Close turns off the after-add switch and leaves the
    // before-tag one alone.
    EXPECT_FALSE(PreviewAfterAdd);
    EXPECT_TRUE(PreviewBeforeTag);
    EXPECT_EQ(boxes.texts().size(), 1);
}

// With nothing selected, or no files at all, the load answers No without ever showing the window.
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
    // Row 1 carries ID 2, so the third file, c.mp3, is shown even though it is deleted.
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
    // The screen less 100 pixels, in twips of the font in use, within 15000 by 10500.
    auto fit = [](double twips, double cap) { return int(std::min(std::nearbyint(twips), cap)); };
    const Case cases[] = {
        {{1024, 768}, fit(windowlook::twipsX(1024 - 100), 15000), fit(windowlook::twipsY(768 - 100), 10500)},
        {{1920, 1200}, 15000, 10500}};
    for (const Case &c : cases) {
        frmPreview w(files);
        w.setScreenSize(c.screen);
        QSize got, snapped;
        int treeWidth = 0, closeRight = 0;
        run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
            got = win.size();
            treeWidth = win.treePrev->width();
            closeRight = win.width() - win.cmdClose->geometry().right();
            // Shrinking far below the minimum is refused: the size snaps to 10905 by 7000 twips,
            // converted by the AtLeast helpers.
            win.resize(300, 200);
            snapped = win.size();
            win.close();
        });
        EXPECT_EQ(got, windowlook::size(c.width, c.height));
        // Each tree gets half of the width left after 4*120 twips; e.g. at the 15000 cap that is
        // (15000-480)/2 = 7260 twips. The tolerance of 1 absorbs pixel rounding.
        EXPECT_NEAR(treeWidth, windowlook::x((c.width - 4 * 120) / 2), 1);
        EXPECT_NEAR(closeRight, windowlook::x(120), 1);
        EXPECT_EQ(snapped, QSize(windowlook::xAtLeast(10905), windowlook::yAtLeast(7000)));
    }
}

TEST_F(Preview, SmallTreesOpenFullyLargeOnesOnlyAtTheTop)
{
    // With n=10 the tree stays within 50 items and every item is expanded; with n=60 it exceeds
    // that and only one item is.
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
            // Positions in prevTree run from 1 to count(); keyAt turns a position into the key
            // isExpanded expects.
            for (int pos = 1; pos <= win.prevTree.count(); ++pos) {
                ++items;
                expanded += win.prevTree.isExpanded(win.prevTree.keyAt(pos)) ? 1 : 0;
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
        // For n=20000 that is 20000 files, 200 a-folders and the two kept levels: 20202 nodes.
        EXPECT_EQ(nodes, n + n / 100 + 2); // "/" and "n" stay: the new side keeps four levels
        // The old side drops the shared /m and keeps 200 a-folders, 2000 b-folders and 20000
        // files: 22200 nodes.
        EXPECT_EQ(w.prevTree.count(), n + n / 10 + n / 100);
    }
    {
        frmPreview w(many);
        bool proceedWhileFilling = true;
        // Queued before the load, this fires from the event loop while the list is still filling,
        // before the window is handed to onShown.
        QTimer::singleShot(0, &w, [&] {
            proceedWhileFilling = w.cmdProceed->isEnabled();
            w.cmdClose->click();
        });
        const bool answer = run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &) {});
        EXPECT_FALSE(answer);
        EXPECT_EQ(shown, 1); // only the full window of the first load was handed over
        EXPECT_FALSE(proceedWhileFilling);
        EXPECT_FALSE(w.isVisible());
        // Fewer than n old nodes shows the filling stopped early, and the new side was never
        // built.
        EXPECT_LT(w.prevTree.count(), n);
        EXPECT_EQ(w.nowTree.count(), 0);
    }
}

} // namespace

namespace {

// The preview reads the program's file objects: names as the tag job will write them.
TEST_F(Preview, ReadsTheFileObjects)
{
    // Starts from default options so the naming modes set here do not depend on earlier tests; the
    // last line resets them again.
    SetDefaultOptions();
    FileNaming.Mode = 2;
    FileNaming.Pattern = QStringLiteral("%1 - %3");
    FolderNaming.Mode = 1;
    FolderNaming.BaseFolder = QStringLiteral("/music/");
    QList<clsMP3File> objects(3);
    // With the naming set above, AC/DC, Live, Song? must come out as ACDC - Song.mp3 in /music/,
    // slash and question mark removed.
    const char *values[][3] = {{"AC/DC", "Live", "Song?"}, {"Band", "Best", "Other"}, {"X", "Y", "Z"}};
    for (int i = 0; i < 3; ++i) {
        objects[i].srcFile = QStringLiteral("/home/u/in/%1.mp3").arg(i);
        objects[i].SetParsedTagItem(TagItem::Artist, QLatin1String(values[i][0]));
        objects[i].SetParsedTagItem(TagItem::Album, QLatin1String(values[i][1]));
        objects[i].SetParsedTagItem(TagItem::Title, QLatin1String(values[i][2]));
        objects[i].FormatTag(true);
    }
    objects[2].bDeleted = true;
    // Index 1 yields no object, which the list reports as deleted; index 2 is deleted by its flag,
    // so only file 0 is previewed.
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

namespace {

// The leaves of a tree as whole paths (one level per node below the file system's root).
QStringList leafPaths(QTreeView *tree)
{
    // Joins node texts into whole paths, adding a '/' only where a text does not already end in
    // one and a leading '/' where missing; sorted so it can be compared with the job's paths.
    QStringList out;
    const QAbstractItemModel &model = *tree->model();
    std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &item,
                                                                         const QString &above) {
        const QString text = item.data().toString();
        const QString here = above.isEmpty() ? text : above + text;
        if (model.rowCount(item) == 0) {
            out << (here.startsWith(u'/') ? here : u'/' + here);
            return;
        }
        for (int i = 0; i < model.rowCount(item); ++i)
            walk(model.index(i, 0, item), here.endsWith(u'/') ? here : here + u'/');
    };
    for (int i = 0; i < model.rowCount(); ++i)
        walk(model.index(i, 0), QString());
    out.sort();
    return out;
}

// The preview's files as the tag job sees them.
class JobOverPreview : public batch::TagJobFiles
{
public:
    // Keeps a reference, so the FakeFiles must outlive the job; setSrcFile writes each file's new
    // location back into that list.
    explicit JobOverPreview(FakeFiles &files) : m_files(files) {}
    int fileCount() const override { return int(m_files.files.size()); }
    bool isDeleted(int i) const override { return m_files.files[i].deleted; }
    QString srcFile(int i) const override { return m_files.files[i].src; }
    void setSrcFile(int i, const QString &path) override { m_files.files[i].src = path; }
    QString newFolderName(int i) const override { return m_files.files[i].folder; }
    QString newFileName(int i) const override { return m_files.files[i].name; }
    // Every tag item is empty; only the new folders and names matter here.
    QString tagItem(int, int) const override { return QString(); }
    void markDeleted(int i) override { m_files.files[i].deleted = true; }
    void releaseAll() override {}
    void updateIndexes() override {}

private:
    FakeFiles &m_files;
};

// The new side of the preview names every file exactly where the tag job puts it, however
// awkward the generated levels and names are.
TEST_F(Preview, NewNamesAreWhereTheTagJobPutsTheFiles)
{
    // The test stops here if speech.dat cannot be loaded from the build's bin folder.
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    ID3v1WriteMode = 0;
    ID3v2WriteMode = 0;
    testsupport::TempDir tmp;
    const QString in = tmp.path() + QStringLiteral("in/");
    const QString base = tmp.path() + QStringLiteral("music/");
    QDir().mkpath(in);
    // An existing folder with a trailing dot and space, needed by the "Kept. /" case.
    QDir().mkpath(base + QStringLiteral("Kept. /"));
    const struct
    {
        QString folder, name;
    } cases[] = {
        {"R.E.M./Murmur/", "01 - Radio Free Europe"},
        {"Band  /Album. . /", "Title  "},
        {"Band/.../", "Dots Level"},
        {"Band/ . /Deeper/", "Blank Dot Level"},
        {"Band/Empty Name/", ""},
        {"Band/Dots Name/", "..."},
        {"Band/Blank Name/", "   "},
        {"Kept. /", "In An Existing Folder"},
        {"A?l*b:u\"m/", "Ti:tle?"},
        {"/", "Slash In Value"},
    };
    // Replaces the fixture's files with one real file per case, each moved by the tag job below.
    files.files.clear();
    int n = 0;
    for (const auto &c : cases) {
        const QString src = in + QStringLiteral("%1.mp3").arg(++n);
        ASSERT_TRUE(testsupport::writeFile(src, id3fixtures::fakeAudio(600)));
        files.files.append({src, base + c.folder, c.name});
    }

    frmPreview w(files);
    w.setScreenSize(QSize(1024, 768));
    QStringList previewed;
    EXPECT_TRUE(run(w, [&] { return w.LoadFromAll(1); }, [&](frmPreview &win) {
        previewed = leafPaths(win.treeNow);
        win.cmdProceed->click();
    }));

    JobOverPreview job(files);
    batch::TagJobView view;
    core::JobContext ctx;
    // After the job, each entry's src holds the path the file was actually moved to.
    const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, job, view);
    EXPECT_FALSE(outcome.anyFailed());
    QStringList made;
    for (const FakeFile &f : files.files)
        made << f.src;
    made.sort();
    // The tree leaves out the leading folders that every path shares (however deep the
    // temporary folder lies), never one of the levels the job made.
    ASSERT_EQ(previewed.size(), made.size());
    // The cut-off part is a full path minus its previewed leaf; e.g. /tmp/x/music/A.mp3 against
    // /music/A.mp3 leaves /tmp/x, which must be a prefix of the temporary folder.
    const QString dropped = made[0].left(made[0].size() - previewed[0].size());
    EXPECT_TRUE(tmp.path().startsWith(dropped + u'/')) << dropped.toStdString();
    for (QString &p : previewed)
        p.prepend(dropped);
    EXPECT_EQ(previewed.join(u'\n').toStdString(), made.join(u'\n').toStdString());
    // The R.E.M. folder is made without its trailing dot.
    EXPECT_TRUE(made.contains(base + "R.E.M/Murmur/01 - Radio Free Europe.mp3")) << made.join("\n").toStdString();
}

} // namespace

namespace {

// After an add the information frame names the two kinds of name and explains each; at the
// designed size no explanation runs into its name, and every label shows plain text.
TEST_F(Preview, InformationLabelsDoNotOverlapAndShowPlainText)
{
    frmPreview w(files);
    w.setScreenSize(QSize(1024, 768));
    QRect name1, value1, name2, value2;
    bool plain = true;
    // Range 0 to 1 is an after-add load, so the information frame is laid out and Close answers
    // No.
    EXPECT_FALSE(run(w, [&] { return w.LoadFromRange(0, 1, 0); }, [&](frmPreview &win) {
        name1 = win.lblInfo1->geometry();
        value1 = win.lblInfo2->geometry();
        name2 = win.lblInfo3->geometry();
        value2 = win.lblInfo4->geometry();
        for (QLabel *label : win.findChildren<QLabel *>())
            plain = plain && label->textFormat() == Qt::PlainText;
        win.cmdClose->click();
    }));
    EXPECT_FALSE(name1.isEmpty());
    // Each name label must end left of its explanation, and both explanations start at the same x.
    EXPECT_LT(name1.right(), value1.left());
    EXPECT_LT(name2.right(), value2.left());
    EXPECT_EQ(value1.left(), value2.left());
    EXPECT_TRUE(plain);
}

} // namespace
