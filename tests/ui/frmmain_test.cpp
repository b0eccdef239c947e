#include "tests/ui/mainfixture.h"

#include "batch/ui/treewidgetcontrol.h"
#include "platform/gui/windowlook.h"
#include "tests/support/faultyfileops.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>

namespace {

struct TextEntry {
    const char *name;
    int group;
    int index;
};

// Every menu item with the triple of its caption.
const TextEntry kMenuTexts[] = {
    {"mnuMainFile", 1, 0},       {"mnuAddFile", 1, 1},        {"mnuAddPL", 1, 2},
    {"mnuAddDir", 1, 3},         {"mnuAddSubDir", 1, 4},      {"mnuDelSel", 1, 5},
    {"mnuDelAll", 1, 6},         {"mnuExit", 1, 7},           {"mnuMainEdit", 2, 0},
    {"mnuTagMode", 2, 1},        {"mnuAutomatic", 2, 2},      {"mnuID3v2", 2, 3},
    {"mnuID3v1", 2, 4},          {"mnuFileName", 2, 5},       {"mnuEdit", 2, 6},
    {"mnuParse", 2, 7},          {"mnuInternet", 2, 8},       {"mnuAutoInternet", 2, 9},
    {"mnuManualInternet", 2, 10}, {"mnuToggleVA", 2, 11},     {"mnuSort", 2, 12},
    {"mnuTagSel", 2, 13},        {"mnuTagAll", 2, 14},        {"mnuMainExtra", 3, 0},
    {"mnuOptions", 3, 1},        {"mnuFileInfo", 3, 2},       {"mnuMainHelp", 4, 0},
    {"mnuContent", 4, 1},        {"mnuAbout", 4, 2},          {"popTagMode", 2, 1},
    {"popAutomatic", 2, 2},      {"popID3v2", 2, 3},          {"popID3v1", 2, 4},
    {"popFileName", 2, 5},       {"popEdit", 2, 6},           {"popParse", 2, 7},
    {"popInternet", 2, 8},       {"popAutoInternet", 2, 9},   {"popManualInternet", 2, 10},
    {"popToggleVA", 2, 11},      {"popTagNow", 2, 13},        {"popFileInfo", 3, 2},
    {"popDelSel", 1, 5},         {"mnuPopColItem(0)", 5, 0},  {"mnuPopColItem(8)", 5, 8},
};

} // namespace

TEST_F(MainWindowTest, EveryMenuItemAndToolbarButtonHasItsText)
{
    frmMain &w = open();
    EXPECT_EQ(w.windowTitle(), GetLangText(9, 0, 0));
    for (const TextEntry &e : kMenuTexts) {
        SCOPED_TRACE(e.name);
        auto *item = w.findChild<QAction *>(QString::fromLatin1(e.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), GetLangText(9, e.group, e.index));
        EXPECT_FALSE(item->text().isEmpty());
    }
    EXPECT_EQ(w.findChild<QAction *>("mnuEdit")->shortcut(), QKeySequence("Ctrl+E"));
    EXPECT_EQ(w.findChild<QAction *>("mnuSort")->shortcut(), QKeySequence("Ctrl+S"));

    // The buttons left to right, placeholders as "", each with its tooltip by position.
    const QStringList order = {"a1", "a2", "a3", "a4", "", "b1", "b2", "b3", "b4", "",
                               "c1", "c2", "c3", "c4", "c6", "c5", "", "d1", "d2", "", "e1", "e2"};
    auto *bar = w.findChild<QToolBar *>("tBar");
    ASSERT_NE(bar, nullptr);
    QStringList shown;
    for (QAction *a : bar->actions())
        shown.append(a->objectName());
    EXPECT_EQ(shown, order);
    int tip = 0;
    for (const QString &key : order) {
        if (key.isEmpty())
            continue;
        EXPECT_EQ(w.toolbarButton(key)->toolTip(), GetLangText(9, 7, tip)) << key.toStdString();
        ++tip;
    }

    // Panels, their row captions (the grid's header texts) and the tree caption.
    EXPECT_EQ(w.findChild<QGroupBox *>("fraIDv1")->title(), GetLangText(9, 6, 1));
    EXPECT_EQ(w.findChild<QLabel *>("lblTNR(2)")->text(), GetLangText(9, 5, 5));
    EXPECT_EQ(w.findChild<QLabel *>("lblShow")->text(), GetLangText(9, 6, 3));
    EXPECT_EQ(grid().GetColumn(0).Cell.Caption, GetLangText(9, 8, 0));
    EXPECT_EQ(grid().GetColumn(1).Cell.Caption, GetLangText(9, 8, 1));
    EXPECT_EQ(grid().GetColumn(4).Cell.Caption, GetLangText(9, 5, 2));
    // The track column: at least as designed, wider where its header needs it.
    EXPECT_GE(grid().GetColumn(7).Width, 40);
    EXPECT_EQ(grid().GetColumn(7).Width, grid().GetColumn(7).OriginalWidth);
    EXPECT_TRUE(grid().GetColumn(7).Fixed);

    // The four roots, in order.
    EXPECT_EQ(w.treeNavi()->topLevelItemCount(), 4);
    EXPECT_EQ(w.treeNavi()->topLevelItem(2)->text(0), GetLangText(9, 8, 4));
}

TEST_F(MainWindowTest, EnabledStateFollowsTheSelection)
{
    frmMain &w = open();

    struct Expect {
        const char *name;
        bool none, one, twoWithoutV1, rowsButNothingLive;
    };
    const Expect table[] = {
        {"b1", false, true, true, false},        {"b2", false, true, true, false},
        {"b3", false, true, false, false},       {"b4", false, true, true, false},
        {"c1", false, true, true, false},        {"c2", false, true, true, false},
        {"c3", false, true, true, false},        {"c4", true, true, true, true},
        {"c5", false, true, true, true},         {"c6", false, true, true, false},
        {"d1", true, true, true, true},          {"d2", false, true, false, false},
        {"e1", false, true, true, false},        {"e2", false, true, true, false},
        {"mnuTagMode", false, true, true, false}, {"mnuID3v1", false, true, false, false},
        {"mnuFileInfo", false, true, false, false}, {"mnuDelSel", false, true, true, false},
        {"mnuDelAll", false, true, true, false}, {"mnuTagAll", false, true, true, false},
        {"mnuSort", false, true, true, true},     {"mnuPop", false, true, true, false},
        {"popID3v2", true, true, true, true},    {"popID3v1", true, true, false, true},
        {"popFileInfo", false, true, false, false}, {"mnuManualInternet", true, true, true, true},
    };
    auto check = [&](int column) {
        for (const Expect &e : table) {
            const bool want = column == 0 ? e.none : column == 1 ? e.one
                              : column == 2 ? e.twoWithoutV1 : e.rowsButNothingLive;
            QAction *a = w.toolbarButton(e.name);
            if (!a) {
                if (auto *menu = w.findChild<QMenu *>(e.name))
                    a = menu->menuAction();
                else
                    a = w.findChild<QAction *>(e.name);
            }
            ASSERT_NE(a, nullptr) << e.name;
            EXPECT_EQ(a->isEnabled(), want) << e.name << " in case " << column;
        }
    };

    // The start: an empty list.
    check(0);
    EXPECT_EQ(w.toolbarButton("b1")->property("image"), w.FindDisabledImage("b1"));
    EXPECT_EQ(w.FindDisabledImage("b4"), 1);
    EXPECT_EQ(w.FindDisabledImage("e2"), 12);
    EXPECT_EQ(w.FindDisabledImage("a1"), 0);
    EXPECT_EQ(w.FindDisabledImage("B1"), 0);

    m_files.add("/m/A/1.mp3", "Ann", "One", "01");
    m_files.add("/m/A/2.mp3", "Bob", "One", "02").valid[1] = false;
    m_files.add("/m/A/3.mp3", "Cy", "Two", "03");
    w.DisplayWholeList();
    ASSERT_EQ(grid().RowCount(), 3);
    selectRows({0});
    check(1);
    EXPECT_EQ(m_window->toolbarButton("b1")->property("image").toString(), "b1");
    selectRows({0, 1});
    check(2);
    // A button disabled twice keeps its grey image; enabled again it shows its own.
    selectRows({0, 1});
    EXPECT_EQ(m_window->toolbarButton("c5")->property("image").toString(), "c5");
    EXPECT_EQ(m_window->toolbarButton("e1")->property("image").toString(), "e1");
    selectRows({});
    selectRows({});
    EXPECT_EQ(m_window->toolbarButton("e1")->property("image"), m_window->FindDisabledImage("e1"));
    selectRows({2});
    EXPECT_EQ(m_window->toolbarButton("e1")->property("image").toString(), "e1");
    // File information is for exactly one file.
    EXPECT_EQ(m_window->toolbarButton("d2")->property("image").toString(), "d2");

    // Rows on show but every file removed: "e2", tag all and remove all go off.
    for (FakeFile &f : m_files.files)
        f.deleted = true;
    selectRows({});
    check(3);
}

// Values from tags and names are shown as they are: markup in a file name or a tag is text.
TEST_F(MainWindowTest, PanelsShowMarkupAsPlainText)
{
    FakeFile &f = m_files.add("/m/A/<b>x</b>.mp3", "<b>Bold</b>", "<img src=x>", "01");
    f.tags[2][2] = "<b>x</b>";
    frmMain &w = open();
    w.DisplayWholeList();
    selectRows({0});
    auto *title = w.findChild<QLabel *>("lblfn(2)");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "<b>x</b>");
    EXPECT_EQ(w.findChild<QLabel *>("lblv2(0)")->text(), "<b>Bold</b>");
    for (QLabel *label : w.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    // Drawn as text: the markup's own characters take room, as plain text does.
    const QFontMetrics metrics(title->font());
    EXPECT_GE(title->sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("<b>x</b>")));
}

// A value with line breaks (ID3v2 text may hold them) shows its first line alone, as the grid
// does, rather than two lines squeezed into the height of one.
TEST_F(MainWindowTest, PanelsShowTheFirstLineOfAValueWithLineBreaks)
{
    m_files.add("/m/A/1.mp3", "First line\r\nSecond line", "First line", "01");
    frmMain &w = open();
    w.resize(1000, 700);
    w.show();
    w.DisplayWholeList();
    selectRows({0});
    QLabel *twoLines = w.findChild<QLabel *>("lblv2(0)");
    QLabel *oneLine = w.findChild<QLabel *>("lblv2(1)");
    ASSERT_EQ(oneLine->text(), "First line");
    ASSERT_EQ(twoLines->size(), oneLine->size());
    EXPECT_EQ(twoLines->grab().toImage(), oneLine->grab().toImage());
    EXPECT_EQ(twoLines->text(), "First line\r\nSecond line"); // the value itself is whole
}

TEST_F(MainWindowTest, PanelsShowWhatTheSelectionHasInCommon)
{
    FakeFile &a = m_files.add("/m/A/1.mp3", "Ann", "One", "01");
    a.tags[0][0] = "Ann  ";
    FakeFile &b = m_files.add("/m/A/2.mp3", "ANN", "Two", "02");
    b.tags[1][1].clear();
    m_files.add("/m/A/3.mp3", "Cy", "Two", "03");
    frmMain &w = open();
    auto value = [&](const char *name) { return w.findChild<QLabel *>(name)->text(); };
    EXPECT_EQ(value("lblv2(0)"), GetLangText(9, 8, 17));
    EXPECT_EQ(value("lblfn(3)"), GetLangText(9, 8, 17));

    w.DisplayWholeList();
    const QList<int> ids = shownIds();
    const int rowA = int(ids.indexOf(0)), rowB = int(ids.indexOf(1)), rowC = int(ids.indexOf(2));
    selectRows({rowA});
    EXPECT_EQ(value("lblv2(0)"), "Ann  ");
    EXPECT_EQ(value("lblv1(2)"), "Title of 1.mp3");
    selectRows({rowA, rowB});
    EXPECT_EQ(value("lblv2(0)"), "Ann  "); // case and blanks do not make values differ
    EXPECT_EQ(value("lblv2(1)"), GetLangText(9, 8, 16));
    EXPECT_EQ(value("lblv1(1)"), GetLangText(9, 8, 17)); // one of them has none
    selectRows({rowB, rowC});
    EXPECT_EQ(value("lblv1(1)"), GetLangText(9, 8, 17));
    EXPECT_EQ(value("lblfn(1)"), "Two");
}

TEST_F(MainWindowTest, CloseAsksOnlyWhileALiveFileIsListed)
{
    frmMain &w = open();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(m_boxes.shown().isEmpty());

    m_files.add("/m/A/1.mp3", "Ann", "One", "01").deleted = true;
    open();
    EXPECT_TRUE(m_window->close());
    EXPECT_TRUE(m_boxes.shown().isEmpty());

    m_files.add("/m/A/2.mp3", "Bob", "One", "02");
    open();
    m_boxes.setNextAnswer(dialogs::No);
    EXPECT_FALSE(m_window->close());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, GetLangText(9, 8, 6));
    EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::Question);
    EXPECT_EQ(m_boxes.shown()[0].buttons, dialogs::YesNo);
    EXPECT_EQ(m_boxes.shown()[0].title, "Verbeno");
    QFile::remove(m_dir.path() + "verbeno/columns.dat");
    m_boxes.setNextAnswer(dialogs::No);
    EXPECT_FALSE(m_window->close());
    EXPECT_FALSE(QFile::exists(m_dir.path() + "verbeno/columns.dat"));
    m_boxes.setNextAnswer(dialogs::Yes);
    EXPECT_TRUE(m_window->close());
    EXPECT_TRUE(QFile::exists(m_dir.path() + "verbeno/columns.dat"));
}

// Settings that cannot be written at exit (here the configuration folder cannot be made) are
// not lost without a word: the user is told, and the old file stays as it was.
TEST_F(MainWindowTest, SettingsThatCannotBeSavedAtExitAreTold)
{
    ASSERT_TRUE(testsupport::writeFile(m_dir.path() + "verbeno", "a file, not a folder"));
    frmMain &w = open();
    EXPECT_TRUE(w.close());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.shown()[0].text.startsWith(GetLangText(18, 5, 3)));
    EXPECT_EQ(m_boxes.shown()[0].icon, dialogs::Exclamation);
    EXPECT_EQ(testsupport::readFile(m_dir.path() + "verbeno"), "a file, not a folder");

    // A damaged file that could not be set aside holds the save back, as start-up told:
    // nothing more is said at exit.
    ASSERT_TRUE(QFile::remove(m_dir.path() + "verbeno"));
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "verbeno"));
    const QByteArray damaged = "\"[a2]\"\r\nx\r\n";
    ASSERT_TRUE(testsupport::writeFile(m_dir.path() + "verbeno/options.dat", damaged));
    testsupport::FaultyFileOps faulty;
    faulty.failFrom(testsupport::FaultyFileOps::Rename, 1, EACCES);
    faulty.failFrom(testsupport::FaultyFileOps::Link, 1, EACCES);
    {
        fileops::ScopedFileOps scope(faulty);
        ASSERT_TRUE(LoadOptions().damaged);
    }
    m_boxes.clear();
    EXPECT_TRUE(open().close());
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_EQ(testsupport::readFile(m_dir.path() + "verbeno/options.dat"), damaged);
    LoadOptions(); // lifts the hold for the tests after this one
}

TEST_F(MainWindowTest, ColumnWidthsAndTreeWidthComeBackThroughColumnsDat)
{
    frmMain &w = open();
    w.setColumnWidth(3, 77);
    w.setColumnWidth(10, 333);
    // The splitter moved right by 150 twips; the screen keeps more than 6000 beside the tree,
    // so the width is taken back.
    w.setTreeWidth(w.treeWidth() + 150);
    w.setGridLeft(w.gridLeft() + 150);
    w.setGridWidth(w.gridWidth() - 150);
    ASSERT_GT(w.screenWidth() - w.treeWidth(), 6000);
    const double tree = w.treeWidth();
    const int treePixels = w.treeNavi()->width();
    ASSERT_TRUE(w.close());

    open();
    int width = 0;
    ASSERT_TRUE(m_window->columnWidth(3, width));
    EXPECT_EQ(width, 77);
    ASSERT_TRUE(m_window->columnWidth(10, width));
    EXPECT_EQ(width, 333);
    ASSERT_TRUE(m_window->columnWidth(4, width));
    EXPECT_EQ(width, 150);
    EXPECT_EQ(m_window->treeWidth(), tree);
    EXPECT_EQ(m_window->treeNavi()->width(), treePixels);
    EXPECT_EQ(m_window->mp3List()->x(), windowlook::x(m_window->gridLeft()));
}

// Widths in a damaged columns.dat that the grid cannot add up and scroll through are not
// taken: every column's right edge stays within the scroll range, so it can still be reached
// and narrowed.
TEST_F(MainWindowTest, ColumnWidthsTooWideToScrollAreIgnored)
{
    QByteArray file;
    for (int column = 2; column <= 10; ++column)
        file += QByteArray::number(column) + "\r\n2147483647\r\n";
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "verbeno"));
    ASSERT_TRUE(testsupport::writeFile(m_dir.path() + "verbeno/columns.dat", file));
    open();
    qint64 content = 1;
    for (int column = 0; column < grid().ColumnCount(); ++column) {
        if (grid().GetColumn(column).Visible)
            content += grid().GetColumn(column).Width - 1;
    }
    EXPECT_LE(content, qint64(grid().hScroll()->maximum()) + grid().width());
    int width = 0;
    ASSERT_TRUE(m_window->columnWidth(2, width));
    EXPECT_LT(width, 2147483647);
}

TEST_F(MainWindowTest, ResizeKeepsTheMinimumAndSharesThePanels)
{
    frmMain &w = open();
    w.show();
    w.resize(300, 200);
    // 6000 twips at the twips per pixel of the font in use.
    EXPECT_EQ(w.width(), windowlook::xAtLeast(6000));
    EXPECT_EQ(w.height(), windowlook::yAtLeast(6000));
    w.resize(900, 700);
    const QWidget *client = w.centralWidget();
    const double scaleWidth = std::nearbyint(windowlook::twipsX(client->width()));
    const int panel = int(std::nearbyint((scaleWidth - 240) / 3.0));
    const auto *v2 = w.findChild<QGroupBox *>("fraIDv2");
    const auto *fn = w.findChild<QGroupBox *>("fraFName");
    EXPECT_EQ(v2->x(), windowlook::x(60));
    EXPECT_NEAR(v2->width(), windowlook::x(panel), 1);
    EXPECT_NEAR(fn->x(), windowlook::x(2 * panel + 180), 1);
    const auto *value = w.findChild<QLabel *>("lblfn(0)");
    EXPECT_NEAR(value->x() + value->width(), fn->width() - windowlook::x(150), 1);
    EXPECT_EQ(w.mp3List()->height(), w.treeNavi()->height());
    EXPECT_NEAR(w.mp3List()->x() + w.mp3List()->width(), client->width() - windowlook::x(60), 1);
}

TEST_F(MainWindowTest, SplitterDragStopsAtItsLimits)
{
    frmMain &w = open();
    const double tree0 = w.treeWidth();
    const int grid0 = w.gridLeft();
    // Not over the strip: no drag.
    w.Timer_Timer(QPoint(-1000, -1000));
    w.Form_MouseDown(Qt::LeftButton, QPoint(0, 0));
    w.Form_MouseMove(Qt::LeftButton, QPoint(10, 0));
    EXPECT_EQ(w.treeWidth(), tree0);

    const QPoint strip = w.treeNavi()->mapToGlobal(QPoint(w.treeNavi()->width() + 2, 5));
    w.Timer_Timer(strip);
    ASSERT_TRUE(w.overSplitter());
    w.Form_MouseDown(Qt::LeftButton, QPoint(100, 0));
    w.Form_MouseMove(Qt::LeftButton, QPoint(110, 0));
    // Ten pixels in twips of the design, as the font makes them.
    const int step = int(std::nearbyint(windowlook::twipsX(10)));
    EXPECT_EQ(w.treeWidth(), tree0 + step);
    EXPECT_EQ(w.gridLeft(), grid0 + step);
    // Left until the tree is under 2000 twips: one step may overshoot, then nothing.
    int x = 110;
    for (int i = 0; i < 20; ++i)
        w.Form_MouseMove(Qt::LeftButton, QPoint(x -= 20, 0));
    EXPECT_LT(w.treeWidth(), 2000);
    EXPECT_GE(w.treeWidth(), 2000 - std::nearbyint(windowlook::twipsX(20)));
    const double narrow = w.treeWidth();
    w.Form_MouseMove(Qt::LeftButton, QPoint(x - 20, 0));
    EXPECT_EQ(w.treeWidth(), narrow);
    // Right: refused while the grid is narrower than 6000.
    for (int i = 0; i < 100; ++i)
        w.Form_MouseMove(Qt::LeftButton, QPoint(x += 20, 0));
    EXPECT_TRUE(w.gridWidth() < 6000 || w.treeWidth() > 7000);
    w.Form_MouseUp();
    const double after = w.treeWidth();
    w.Form_MouseMove(Qt::LeftButton, QPoint(x - 50, 0));
    EXPECT_EQ(w.treeWidth(), after);
}

TEST_F(MainWindowTest, ToolbarTooltipLabelFollowsTheButtons)
{
    frmMain &w = open();
    w.show();
    auto *bar = w.findChild<QToolBar *>("tBar");
    const QWidget *c6 = bar->widgetForAction(w.toolbarButton("c6"));
    w.tBar_MouseMove(c6->x() + 2);
    EXPECT_TRUE(w.lblToolTip()->isVisibleTo(&w));
    EXPECT_EQ(w.lblToolTip()->text(), " " + GetLangText(9, 7, 12) + " ");
    EXPECT_EQ(w.lblToolTip()->x(), c6->x());
    EXPECT_GE(w.lblToolTip()->width(), w.lblToolTip()->sizeHint().width());
    // A placeholder hides it; so does the cursor leaving the toolbar.
    const QWidget *gap = bar->widgetForAction(bar->actions().at(4));
    w.tBar_MouseMove(gap->x() + 2);
    EXPECT_FALSE(w.lblToolTip()->isVisibleTo(&w));
    w.tBar_MouseMove(c6->x() + 2);
    w.Timer_Timer(bar->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(w.lblToolTip()->isVisibleTo(&w));
    w.Timer_Timer(bar->mapToGlobal(QPoint(5, bar->height() + 40)));
    EXPECT_FALSE(w.lblToolTip()->isVisibleTo(&w));
}

TEST_F(MainWindowTest, FirstStartOpensTheWizardOverTheShownWindow)
{
    bool shownFirst = false;
    int opened = 0;
    frmMain::setWizardOpener([&](frmMain &w) {
        ++opened;
        shownFirst = &w == m_window.get() && w.isVisible();
    });
    FirstStart = true;
    m_window = std::make_unique<frmMain>();
    m_window->LoadMe();
    frmMain::setWizardOpener({});
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(shownFirst);

    FirstStart = false;
    frmMain::setWizardOpener([&](frmMain &) { ++opened; });
    open();
    frmMain::setWizardOpener({});
    EXPECT_EQ(opened, 1);
}
