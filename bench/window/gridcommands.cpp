// fennick-grid-commands-bench [--files N] [--folders F]
//
// The main window over a full list (default 50,000 files, the grid's limit, in F folders), every
// row selected, and each command a user starts on such a selection, offscreen unless
// QT_QPA_PLATFORM says otherwise.  Prints the time of each step: select all (Ctrl+A), the
// selection state, each dialog from its command to its close (the dialog is closed as soon as it
// shows, so the time is what the user waits to see it), sorting by each column, scrolling to the
// end, dragging a column wider, the folder tree after each, and removing every row from the
// list.  The file objects are made in memory; no file is read or written.
#include "batch/fileindexes.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "grid/piclist.h"
#include "platform/dialogs.h"
#include "ui/frmmain.h"
#include "ui/programfiles.h"
#include "ui/programjobs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

// Answers every question with Yes; the folder chooser with nothing.
class BenchUser : public dialogs::DialogService
{
public:
    // Counts each box in boxes, which main prints at the end; Yes to a Yes/No question, Ok to any
    // other box.
    dialogs::Answer message(const QString &, dialogs::Icon, dialogs::Buttons buttons,
                            const QString &, QObject *) override
    {
        ++boxes;
        return buttons == dialogs::YesNo || buttons == dialogs::YesNoCancel ? dialogs::Yes
                                                                            : dialogs::Ok;
    }
    // An empty path for every folder chooser.
    QString chooseFolder(const QString &, bool, QObject *, const QString &) override
    {
        return {};
    }
    int boxes = 0;
};

// Closes every modal dialog as soon as it shows, remembering when it showed.
class DialogCloser : public QObject
{
public:
    // Started by the caller just before start(); shownAt is the time in ns from then to the first
    // tick that found a modal dialog, and stays -1 when none showed.
    QElapsedTimer clock;
    qint64 shownAt = -1;
    QString shownName;
    bool ok = false; // OK is clicked rather than the dialog cancelled
    // Polls every millisecond for the active modal dialog; timer ticks arrive only while an event
    // loop runs, so a dialog running its own modal loop is seen from inside that loop.
    void start()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // Only the first dialog found sets the time and name; a later modal dialog in the
                // same command is also closed but not recorded.
                if (shownAt < 0) {
                    shownAt = clock.nsecsElapsed();
                    shownName = d->objectName();
                }
                // With ok set, clicks the dialog's cmdOK button; without ok, or when no such
                // button exists, the dialog is rejected.
                if (auto *button = d->findChild<QPushButton *>(QStringLiteral("cmdOK")); ok && button)
                    button->click();
                else
                    d->reject();
            }
        });
        // The timer is a member, so it stops when the closer goes out of scope at the end of each
        // measured command.
        m_timer.start(1);
    }

private:
    QTimer m_timer;
};

// Nanoseconds to milliseconds, e.g. 1,500,000 gives 1.5.
double ms(qint64 ns) { return double(ns) / 1e6; }

// Files are dealt round-robin over the folders (i % folders): with 2500 folders, files 7 and 2507
// share folder 7. Folders 0 and 97 share "Artist 0", track numbers run 1 to 20, years 1960 to
// 2019, and item 5 is left unset. folders must be at least 1.
void fill(int files, int folders)
{
    for (int i = 0; i < files; ++i) {
        const int folder = i % folders;
        clsMP3File &f = AppendFileObject(
            QStringLiteral("/music/Artist %1/Album %2/%3 Title %4.mp3")
                .arg(folder % 97).arg(folder).arg(i % 20 + 1, 2, 10, QLatin1Char('0')).arg(i));
        f.SetParsedTagItem(0, QStringLiteral("Artist %1").arg(folder % 97));
        f.SetParsedTagItem(1, QStringLiteral("Album %1").arg(folder));
        f.SetParsedTagItem(2, QStringLiteral("Title %1").arg(i));
        f.SetParsedTagItem(3, QString::number(i % 20 + 1));
        f.SetParsedTagItem(4, QString::number(1960 + folder % 60));
        f.SetParsedTagItem(6, QStringLiteral("Rock"));
        f.FormatTag(true);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The default count is the grid's row limit.
    int files = APIList::MaxRows;
    int folders = 2500;
    // Options are read as name-value pairs; a last argument with no value and any unknown argument
    // are ignored, and --folders is held to at least 1 so i % folders never divides by zero.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--files"))
            files = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--folders"))
            folders = std::max(1, args[i + 1].toInt());
    }

    // XDG_CONFIG_HOME points at a temporary folder before any setting is loaded or saved, so the
    // run keeps its settings apart from the real ones.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (!LoadLanguageFile()) {
        std::fprintf(stderr, "fennick-grid-commands-bench: no speech.dat\n");
        return 1;
    }
    SetDefaultOptions();
    FirstStart = false;
    UseInternalDB = false;
    AutoOnlineLookup = false;
    PreviewAfterAdd = false;
    BenchUser user;
    dialogs::ScopedDialogs scope(user);

    auto window = std::make_unique<frmMain>();
    window->setFiles(&programFiles());
    ProgramJobs jobs(*window);
    window->LoadMe();
    window->resize(1200, 800);
    window->show();
    // Key and mouse events below go straight to this widget with sendEvent, without needing
    // keyboard focus.
    APIList &grid = *window->mp3List();
    QWidget *surface = grid.picList();

    // Three setup times: making the file objects, the indexes, and showing the whole list with the
    // events it queued.
    QElapsedTimer clock;
    clock.start();
    fill(files, folders);
    const qint64 made = clock.nsecsElapsed();
    clock.restart();
    UpdateFileIndexes();
    const qint64 indexed = clock.nsecsElapsed();
    clock.restart();
    window->DisplayWholeList();
    QCoreApplication::processEvents();
    std::printf("# %d files in %d folders: made %.0f ms, indexes and tree %.0f ms, "
                "whole list shown %.0f ms, %d rows\n",
                files, folders, ms(made), ms(indexed), ms(clock.nsecsElapsed()), grid.RowCount());

    // Each step counts the events left queued after it as well, so work posted for later is inside
    // the time.
    auto step = [&](const char *what, const std::function<void()> &run) {
        QElapsedTimer t;
        t.start();
        run();
        QCoreApplication::processEvents();
        std::printf("%-44s %9.1f ms\n", what, ms(t.nsecsElapsed()));
    };
    auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(surface, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(surface, &release);
    };
    auto selectAll = [&] { key(Qt::Key_A, Qt::ControlModifier); };
    // Selects every row before each command, so each dialog opens on the full selection; "to show"
    // prints -1 when no modal dialog appeared.
    auto dialog = [&](const char *what, void (frmMain::*command)(), bool ok = false) {
        selectAll();
        DialogCloser closer;
        closer.ok = ok;
        closer.clock.start();
        closer.start();
        (window.get()->*command)();
        const qint64 all = closer.clock.nsecsElapsed();
        std::printf("%-44s %9.1f ms to show (%s), %.1f ms in all\n", what,
                    closer.shownAt < 0 ? -1.0 : ms(closer.shownAt), qPrintable(closer.shownName),
                    ms(all));
    };
    // Press then release; the release carries NoButton as the held buttons, since none is down
    // after it.
    auto click = [&](QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent press(QEvent::MouseButtonPress, at, surface->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, surface->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &release);
    };
    // Clicks the first top-level node of the folder tree; with an empty tree nothing is clicked,
    // but the step is still timed.
    auto tree = [&](const char *what) {
        step(what, [&] {
            if (QTreeWidgetItem *node = window->treeNavi()->topLevelItem(0))
                window->treeNavi_NodeClick(node);
        });
    };

    step("select all (Ctrl+A)", selectAll);
    step("selection state", [&] { window->RefreshSelectionState(); });
    step("shift+Down after select all", [&] { key(Qt::Key_Down, Qt::ShiftModifier); });
    // Press only, no release: the row just under the header, then the bar scrolled to its end and
    // a shift press 5 px above the widget's bottom.
    step("click a row, then shift+click the last", [&] {
        click(QPoint(30, grid.HeadHeight() + 5));
        grid.vScroll()->setValue(grid.vScroll()->maximum());
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(30, surface->height() - 5),
                          surface->mapToGlobal(QPoint(30, surface->height() - 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(surface, &press);
    });
    dialog("edit (merged view)", &frmMain::mnuEdit_Click);
    // The same commands again with OK clicked, so the time includes applying the dialog to the
    // selection.
    dialog("edit (merged view), OK", &frmMain::mnuEdit_Click, true);
    dialog("various-artists switch", &frmMain::mnuToggleVA_Click);
    dialog("various-artists switch, OK", &frmMain::mnuToggleVA_Click, true);
    dialog("parse window (refused over 40)", &frmMain::mnuParse_Click);
    {
        // The parse window takes at most 40 files: the first 40 rows of the full list.
        for (int r = 0; r < grid.RowCount(); ++r)
            grid.setRowSelected(r, r < 40);
        window->RefreshSelectionState();
        DialogCloser closer;
        closer.clock.start();
        closer.start();
        window->mnuParse_Click();
        std::printf("%-44s %9.1f ms to show (%s), %.1f ms in all\n", "parse window (40 rows)",
                    closer.shownAt < 0 ? -1.0 : ms(closer.shownAt), qPrintable(closer.shownName),
                    ms(closer.clock.nsecsElapsed()));
    }
    dialog("file information", &frmMain::mnuFileInfo_Click);
    dialog("manual lookup window", &frmMain::mnuManualInternet_Click);
    dialog("automatic lookup (source chooser)", &frmMain::mnuAutoInternet_Click);
    step("tag source: from ID3v2 (all selected)", [&] {
        selectAll();
        window->mnuID3v2_Click();
    });
    tree("folder tree: whole list");
    // Column 0 is left out; the label is kept in a QByteArray so its text lives until step has
    // printed it.
    for (int c = 1; c < grid.ColumnCount(); ++c) {
        const QByteArray what = QStringLiteral("sort by column %1").arg(c).toUtf8();
        step(what.constData(), [&] { window->mp3List_ColumnClick(c); });
    }
    step("sort button", [&] { window->mnuSort_Click(); });
    tree("folder tree: whole list");
    step("scroll to the end (Ctrl+End / bar)", [&] {
        grid.vScroll()->setValue(grid.vScroll()->maximum());
    });
    step("page down x100", [&] {
        selectAll();
        // The click after select all leaves the row under it as the start for the hundred Page
        // Down presses.
        click(QPoint(30, grid.HeadHeight() + 5));
        for (int i = 0; i < 100; ++i)
            key(Qt::Key_PageDown);
    });
    step("drag column 1 wider by 100 px in 50 moves", [&] {
        // The x of the right edge of column 1: the two widths less one each, e.g. widths 30 and
        // 200 give 228; y = 5 is on the header.
        const int edge = grid.GetColumn(0).Width - 1 + grid.GetColumn(1).Width - 1;
        QMouseEvent hover(QEvent::MouseMove, QPoint(edge, 5), surface->mapToGlobal(QPoint(edge, 5)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &hover);
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(edge, 5),
                          surface->mapToGlobal(QPoint(edge, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        // Fifty moves of 2 px each take the edge 100 px right, where the release lands.
        for (int i = 1; i <= 50; ++i) {
            const QPoint p(edge + 2 * i, 5);
            QMouseEvent move(QEvent::MouseMove, p, surface->mapToGlobal(p), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(edge + 100, 5),
                            surface->mapToGlobal(QPoint(edge + 100, 5)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &release);
    });
    // From the top, one row height per move, so 50 moves reach the row 50 rows below the first.
    step("drag-select 50 moves over all rows", [&] {
        grid.vScroll()->setValue(0);
        selectAll();
        const QPoint top(30, grid.HeadHeight() + 5);
        QMouseEvent press(QEvent::MouseButtonPress, top, surface->mapToGlobal(top), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        for (int i = 1; i <= 50; ++i) {
            const QPoint p(30, grid.HeadHeight() + 5 + i * grid.RowHeight());
            QMouseEvent move(QEvent::MouseMove, p, surface->mapToGlobal(p), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, top, surface->mapToGlobal(top),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &release);
    });
    step("auto-size columns", [&] { window->AutoSizeCols(); });
    tree("folder tree: whole list");
    // Every row is selected, and any box asking to confirm is answered Yes by BenchUser.
    step("remove from list (Delete, all selected)", [&] {
        selectAll();
        key(Qt::Key_Delete);
    });
    tree("folder tree: whole list (empty)");
    // With every row removed, rows left should read 0.
    std::printf("# %d message boxes answered, %d rows left\n", user.boxes, grid.RowCount());
    return 0;
}
