// Every window at 9, 10 and 11 pt application font: each visible control shows its whole
// text (labels, buttons, check boxes, a list's longest entry, frame titles, grid headers),
// no two controls of one container overlap, none leaves its container, and every window but
// the about box has the program's background.
#include "batch/previewfiles.h"
#include "batch/progressjob.h"
#include "batch/ui/frmfailed.h"
#include "batch/ui/frmpreview.h"
#include "batch/ui/frmprogress.h"
#include "grid/apidraw.h"
#include "lookup/autolookupresults.h"
#include "lookup/ui/frmautolookup.h"
#include "lookup/ui/frmautolookupdb.h"
#include "lookup/ui/frmcontribute.h"
#include "lookup/ui/frmfdbfuzzy.h"
#include "lookup/ui/frmlookup.h"
#include "options/frmoptions.h"
#include "options/optionsformstate.h"
#include "platform/gui/qtdialogs.h"
#include "platform/gui/windowlook.h"
#include "ui/frmabout.h"
#include "ui/frmedit.h"
#include "ui/frmfileinfo.h"
#include "ui/frmparse.h"
#include "ui/frmtoggleva.h"
#include "ui/frmwizard.h"
#include "windowsfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Fault messages name a widget by its object name, or by its class name when it has none, so
// unnamed controls can still be told apart.
QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// A text with several lines needs room only for its longest line. Empty text splits into one empty
// line, which gives 0.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Every '&' is removed so that mnemonic markers do not count toward the measured width.
QString buttonText(const QAbstractButton *b)
{
    QString t = b->text();
    t.remove(u'&');
    return t;
}

// The controls whose own text does not show whole.
void checkTexts(QWidget *window, QStringList &faults)
{
    // Each entry reads "name: what needs N, has M", with both numbers in pixels.
    auto fault = [&faults](const QWidget *w, const QString &what, int need, int have) {
        faults << QStringLiteral("%1: %2 needs %3, has %4").arg(nameOf(w), what).arg(need).arg(have);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Hidden controls are skipped, and so are controls owned by another top-level window, such
        // as a child dialog; those are checked when that window itself is checked.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QFontMetrics fm(w->font());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Labels whose parent is a scroll area are skipped, since a scroll area may show only
            // part of its content.
            if (label->text().isEmpty() || label->parentWidget()->inherits("QAbstractScrollArea"))
                continue;
            const QRect room = label->contentsRect();
            // A wrapped label is judged by height alone: heightForWidth at the label's current
            // width gives the height the wrapped text needs.
            if (label->wordWrap()) {
                const int need = label->heightForWidth(label->width());
                if (need > label->height())
                    fault(w, QStringLiteral("height for \"%1\"").arg(label->text()), need, label->height());
            } else {
                const int need = widestLine(fm, label->text());
                if (need > room.width())
                    fault(w, QStringLiteral("width for \"%1\"").arg(label->text()), need, room.width());
                const int lines = int(label->text().count(u'\n')) + 1;
                // One font line is needed per text line, with one pixel of slack. For example, two
                // lines at a font height of 15 need 30, which passes when the contents height is
                // 29 or more.
                if (lines * fm.height() > room.height() + 1)
                    fault(w, QStringLiteral("height for \"%1\"").arg(label->text()), lines * fm.height(),
                          room.height());
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = buttonText(button);
            // Buttons without text are skipped, and so are buttons placed directly in a toolbar.
            if (text.isEmpty() || w->parentWidget()->inherits("QToolBar"))
                continue;
            // The style works out the content rect for this kind of button from the option. The
            // needed width is therefore compared with the space the style leaves for text, not
            // with the whole widget.
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = text;
            int need = widestLine(fm, text);
            QStyle::SubElement element = QStyle::SE_PushButtonContents;
            // For check boxes and radio buttons, the style's contents rect already leaves out the
            // indicator. A push button with an icon also needs the icon's width plus 4 pixels.
            if (qobject_cast<QCheckBox *>(w))
                element = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton *>(w))
                element = QStyle::SE_RadioButtonContents;
            else if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            const QRect room = w->style()->subElementRect(element, &opt, w);
            if (need > room.width())
                fault(w, QStringLiteral("width for \"%1\"").arg(text), need, room.width());
            const int lines = int(text.count(u'\n')) + 1;
            // Button height is compared with the whole widget height, not with the contents rect.
            if (lines * fm.height() > w->height())
                fault(w, QStringLiteral("height for \"%1\"").arg(text), lines * fm.height(), w->height());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The edit field must fit the widest item text. With no items, need stays 0 and
            // nothing is reported for width.
            int need = 0;
            QString longest;
            for (int i = 0; i < combo->count(); ++i) {
                const int width = fm.horizontalAdvance(combo->itemText(i));
                if (width > need) {
                    need = width;
                    longest = combo->itemText(i);
                }
            }
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = combo->isEditable();
            // The edit field is the area where the current item is drawn, beside the arrow, so it
            // is narrower than the combo box.
            const QRect room = w->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                          QStyle::SC_ComboBoxEditField, w);
            if (need > room.width())
                fault(w, QStringLiteral("width for \"%1\"").arg(longest), need, room.width());
            if (fm.height() > room.height())
                fault(w, QStringLiteral("height"), fm.height(), room.height());
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            // A title needs its text advance plus 16 pixels. Frames with an empty title are not
            // checked.
            const int need = fm.horizontalAdvance(frame->title()) + 16;
            if (!frame->title().isEmpty() && need > frame->width())
                fault(w, QStringLiteral("width for \"%1\"").arg(frame->title()), need, frame->width());
        } else if (auto *grid = qobject_cast<APIList *>(w)) {
            // Hidden columns are skipped. Each visible header is measured in that cell's own font,
            // not in the grid widget's font.
            for (int c = 0; c < grid->ColumnCount(); ++c) {
                const APIColumn column = grid->GetColumn(c);
                if (!column.Visible)
                    continue;
                // The header is drawn in its cell's font, 6 pixels in from both sides.
                APIDC dc;
                dc.selectObject(column.Cell.hFont);
                // For example, a caption 80 pixels wide needs a column at least 92 pixels wide.
                const int need = APITextExtent(&dc, column.Cell.Caption).width() + 12;
                if (need > column.Width)
                    fault(w, QStringLiteral("column %1 \"%2\"").arg(c).arg(column.Cell.Caption), need,
                          column.Width);
            }
        }
    }
}

// Containers whose children the window places; a control's own parts are its business.
bool placesChildren(const QWidget *w)
{
    // The class name is compared exactly. Subclasses of QWidget, QFrame or QGroupBox therefore
    // count as controls, and their inner parts are not examined.
    const QByteArray kind = w->metaObject()->className();
    return w->isWindow() || kind == "QWidget" || kind == "QFrame" || kind == "QGroupBox"
           || kind == "QStackedWidget";
}

// Checks that each visible direct child stays inside the container and overlaps no sibling, then
// recurses into children that are plain containers. Visibility is judged against window
// throughout.
void checkPlaces(QWidget *container, QWidget *window, QStringList &faults)
{
    QList<QWidget *> shown;
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child top-level windows are left out because they are not placed inside this container.
        if (!child->isWindow() && child->isVisibleTo(window))
            shown << child;
    }
    // A child's geometry is in its parent's coordinates, so it is compared with rect(), which
    // starts at 0,0. Even a one-pixel overrun is reported.
    const QRect inside = container->rect();
    for (int i = 0; i < shown.size(); ++i) {
        const QRect r = shown[i]->geometry();
        if (!inside.contains(r))
            faults << QStringLiteral("%1 leaves %2: (%3,%4 %5x%6) in %7x%8")
                          .arg(nameOf(shown[i]), nameOf(container))
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(inside.width()).arg(inside.height());
        // Each pair is compared only once, because j starts past i. So n children take n(n-1)/2
        // checks, and each overlap is reported once.
        for (int j = i + 1; j < shown.size(); ++j) {
            // Lines may cross one another.
            const bool lines = shown[i]->inherits("OptionsLine") && shown[j]->inherits("OptionsLine");
            if (!lines && r.intersects(shown[j]->geometry()))
                faults << QStringLiteral("%1 overlaps %2 in %3")
                              .arg(nameOf(shown[i]), nameOf(shown[j]), nameOf(container));
        }
        if (placesChildren(shown[i]))
            checkPlaces(shown[i], window, faults);
    }
}

// Text fit is checked first, then placement from the window itself down through its containers.
QStringList faultsOf(QWidget &window)
{
    QStringList faults;
    checkTexts(&window, faults);
    checkPlaces(&window, &window, faults);
    return faults;
}

// Shows the window (offscreen), lets it lay itself out, and checks it.
QStringList shownFaults(QWidget &window)
{
    window.show();
    // Processing pending events lets the show and layout events run before any geometry is read;
    // without this, sizes could still be the ones from before showing.
    QCoreApplication::processEvents();
    QStringList faults = faultsOf(window);
    // Every window except frmAbout must fill its background with windowlook::background(), and
    // frmAbout must not. A mismatch either way is reported with the window's actual colour.
    const bool own = window.objectName() != QLatin1String("frmAbout");
    const bool coloured = window.autoFillBackground()
                          && window.palette().color(QPalette::Window) == windowlook::background();
    if (own != coloured)
        faults << QStringLiteral("%1: background %2").arg(nameOf(&window),
                                                          window.palette().color(QPalette::Window).name());
    return faults;
}

// A preview list of two files, indices 0 and 1. Neither is deleted, each has a fixed folder, and
// names are numbered from 01.
class PreviewOfTwo : public PreviewFiles
{
public:
    qint32 FileCount() const override { return 2; }
    bool bDeleted(qint32) const override { return false; }
    QString srcFile(qint32 i) const override { return QStringLiteral("/home/u/in/%1.mp3").arg(i); }
    QString GetNFolderName(qint32) const override { return QStringLiteral("/home/u/Music/ABBA/Gold/"); }
    QString GetNFileName(qint32 i) const override { return QStringLiteral("0%1 - Waterloo").arg(i + 1); }
};

// Each test runs once per point size given as the parameter.
class WindowMetricsTest : public ProgramWindowTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The application font is changed before the base fixture builds the main window, so every
        // window is created at the tested size. The old font is kept for TearDown.
        m_font = QApplication::font();
        QFont font = m_font;
        font.setPointSize(GetParam());
        QApplication::setFont(font);
        ProgramWindowTest::SetUp();
        // Two tagged files are added as a tree and then all selected, so the editing dialogs have
        // a selection to work on. The assertion stops SetUp if the add did not produce two rows.
        mp3("in/Band/Album/01 - One.mp3", "Band", "One", 1);
        mp3("in/Band/Album/02 - Two.mp3", "Band", "Two", 2);
        addTree("in");
        ASSERT_EQ(grid().RowCount(), 2);
        selectAll();
    }
    void TearDown() override
    {
        ProgramWindowTest::TearDown();
        // The font is restored only after the base fixture has destroyed its windows, so the next
        // parameter starts from the original font.
        QApplication::setFont(m_font);
    }

    QFont m_font;
};

// The do/while(false) wrapper makes the macro a single statement. The failure message gives the
// point size, then one fault per line.
#define EXPECT_NO_FAULTS(window) \
    do { \
        const QStringList faults = shownFaults(window); \
        EXPECT_TRUE(faults.isEmpty()) << GetParam() << " pt:\n" << qPrintable(faults.join(u'\n')); \
    } while (false)

TEST_P(WindowMetricsTest, MainWindowAndItsEditingDialogs)
{
    // Each dialog below lives in its own block, so it is destroyed before the next one is built.
    EXPECT_NO_FAULTS(*m_window);
    {
        frmEdit edit(&grid(), [] {}, m_window.get());
        EXPECT_NO_FAULTS(edit);
    }
    {
        frmParse parse(&grid(), {}, m_window.get());
        EXPECT_NO_FAULTS(parse);
    }
    {
        frmToggleVA toggle(&grid(), [] {}, m_window.get());
        EXPECT_NO_FAULTS(toggle);
    }
    {
        frmFileInfo info(m_window.get());
        // Loading the first added file gives the info fields real text to measure.
        info.LoadInfo(FileList[0]->srcFile);
        EXPECT_NO_FAULTS(info);
    }
    {
        // The about box is the one window expected not to have the program background; shownFaults
        // checks this by its object name.
        frmAbout about(m_window.get());
        EXPECT_NO_FAULTS(about);
    }
}

TEST_P(WindowMetricsTest, EveryPageOfTheWizard)
{
    frmWizard wizard(m_window.get());
    // The current page is checked before Next is clicked, so pages 0 to 3 are each checked once.
    // The trace tags any failure with its page number.
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_NO_FAULTS(wizard);
        wizard.cmdNext->click();
    }
}

TEST_P(WindowMetricsTest, EveryPageOfTheOptionsDialog)
{
    OptionsFormState state;
    frmOptions dialog(state, OptionsHost {});
    // One dialog shows each page named in kPageKeys in turn.
    for (const char *key : frmOptions::kPageKeys) {
        SCOPED_TRACE(key);
        dialog.ShowOptionsPage(QString::fromLatin1(key));
        EXPECT_NO_FAULTS(dialog);
    }
}

TEST_P(WindowMetricsTest, LookupWindows)
{
    {
        frmLookup lookup(&grid(), [] {}, m_window.get());
        EXPECT_NO_FAULTS(lookup);
    }
    {
        // The lookup window is also checked when it has no grid.
        frmLookup empty(nullptr, [] {}, m_window.get());
        EXPECT_NO_FAULTS(empty);
    }
    {
        frmAutoLookupDB source(m_window.get());
        EXPECT_NO_FAULTS(source);
    }
    {
        // A single record with these fields gives the preview one filled row to measure.
        AutoLookupResults results;
        results.Count = 1;
        TagRecord r;
        r.Artist = QStringLiteral("Band");
        r.Title = QStringLiteral("One");
        r.Track = QStringLiteral("1");
        r.Comment = QStringLiteral("0");
        results.Records = {r};
        frmAutoLookup preview(results, [] {}, m_window.get());
        EXPECT_NO_FAULTS(preview);
    }
    {
        frmContribute contribute(m_window.get(), m_dir.file("cb.dat"));
        EXPECT_NO_FAULTS(contribute);
    }
    {
        frmFDBFuzzy choice(m_window.get());
        EXPECT_NO_FAULTS(choice);
    }
}

TEST_P(WindowMetricsTest, JobWindows)
{
    {
        frmProgress progress;
        EXPECT_NO_FAULTS(progress);
    }
    {
        // The add job's layout, checked while a stand-in job runs.
        const batch::JobFunction add = batch::jobFunction(batch::ModeAdd);
        // The add job registered now is kept in add. The job registered below checks the window
        // from inside the running job, then unloads it.
        frmProgress progress;
        QStringList faults;
        batch::registerJob(batch::ModeAdd, [&](batch::JobHost &host) {
            faults = shownFaults(progress);
            host.unload();
        });
        progress.Job.ProgressMode = batch::ModeAdd;
        progress.Job.JobPending = true;
        progress.Show();
        // The kept add job is registered again once Show() has returned, so later tests get it
        // back.
        batch::registerJob(batch::ModeAdd, add);
        EXPECT_TRUE(faults.isEmpty()) << GetParam() << " pt:\n" << qPrintable(faults.join(u'\n'));
    }
    {
        // The entry is added first so the shared instance has a row of text to measure.
        frmFailed::instance().AddEntry(QStringLiteral("a.mp3"), QStringLiteral("tag failed"));
        frmFailed &failed = frmFailed::instance();
        EXPECT_NO_FAULTS(failed);
        failed.cmdOK_Click();
    }
    {
        PreviewFiles *files = new PreviewOfTwo;
        frmPreview preview(*files);
        // A fixed screen size means the preview's layout does not depend on the screen of the
        // machine running the test.
        preview.setScreenSize(QSize(1280, 1024));
        QStringList faults;
        // The check runs from onShown, when the preview is on screen, and then closes the window.
        // The collected list is examined after LoadFromAll.
        preview.onShown = [&faults](frmPreview &w) {
            faults = shownFaults(w);
            w.close();
        };
        preview.LoadFromAll(1);
        EXPECT_TRUE(faults.isEmpty()) << GetParam() << " pt:\n" << qPrintable(faults.join(u'\n'));
        delete files;
    }
}

// The design's size where the screen holds it, the screen's free area where it does not (the
// offscreen screen is 800 by 600 unless a configuration file says otherwise; the test also
// runs on a 1366 by 768 screen at 120 dpi and on a large one).
TEST_P(WindowMetricsTest, MainWindowFirstSizeKeepsWithinTheScreen)
{
    frmMain window;
    // The expected size is the design size with the menu bar's height added, capped by the
    // available screen area. boundedTo takes the smaller value in each dimension, so a 1000x700
    // design on an 800x600 area gives 800x600.
    const QSize designed(windowlook::x(11955),
                         windowlook::y(9030) + window.menuBar()->sizeHint().height());
    ASSERT_NE(window.screen(), nullptr);
    const QSize room = window.screen()->availableGeometry().size();
    EXPECT_EQ(window.size(), designed.boundedTo(room))
        << GetParam() << " pt, design " << designed.width() << "x" << designed.height()
        << " on " << room.width() << "x" << room.height();
    // Shown, with the frame the window system gives it (offscreen: a few pixels).
    window.show();
    QCoreApplication::processEvents();
    const QSize framed = window.frameGeometry().size();
    EXPECT_LE(framed.width(), room.width()) << GetParam() << " pt";
    EXPECT_LE(framed.height(), room.height()) << GetParam() << " pt";
    // framed minus window width is the frame's share. Only when the design plus that share fits
    // the screen must the width equal the design exactly; otherwise only the framed bound above
    // applies. Height is handled the same way.
    if (designed.width() + framed.width() - window.width() <= room.width()) {
        EXPECT_EQ(window.width(), designed.width()) << GetParam() << " pt";
    }
    if (designed.height() + framed.height() - window.height() <= room.height()) {
        EXPECT_EQ(window.height(), designed.height()) << GetParam() << " pt";
    }
    EXPECT_NO_FAULTS(window);
}

// The add command's caption is a sentence and a half: the chooser shows it whole, in itself.
TEST_P(WindowMetricsTest, FolderChooserShowsItsCaptionWhole)
{
    // Two language texts are joined by a space to form the caption.
    const QString caption = GetLangText(9, 8, 23) + QLatin1Char(' ') + GetLangText(9, 8, 24);
    QStringList faults;
    bool shown = false;
    // The folder dialog is modal, so the inspection is queued with a zero timer and runs inside
    // the dialog's own event loop. Rejecting the dialog makes chooseFolder return an empty string.
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        QCoreApplication::processEvents();
        // The test passes if any visible label shows the whole caption.
        for (const QLabel *label : chooser->findChildren<QLabel *>()) {
            if (label->text() == caption && label->isVisibleTo(chooser))
                shown = true;
        }
        // Only text fit is checked in the chooser; its placement is not.
        checkTexts(chooser, faults);
        chooser->reject();
    });
    dialogs::QtDialogService qt;
    EXPECT_EQ(qt.chooseFolder(caption, false, m_window.get()), QString());
    EXPECT_TRUE(shown) << "no label shows \"" << qPrintable(caption) << "\"";
    EXPECT_TRUE(faults.isEmpty()) << GetParam() << " pt:\n" << qPrintable(faults.join(u'\n'));
}

// Each instance is named after its size: pt9, pt10 and pt11.
INSTANTIATE_TEST_SUITE_P(PointSizes, WindowMetricsTest, ::testing::Values(9, 10, 11),
                         [](const auto &info) { return QStringLiteral("pt%1").arg(info.param).toStdString(); });

} // namespace
