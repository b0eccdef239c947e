// The main road in a real window on the display Qt is given, as a person would walk it: the
// program starts as usual, then the toolbar's buttons and the dialogs' controls are clicked
// and typed into with QTest.  The file and folder choosers and the message boxes answer from
// a script; every other window is the real one.  Screenshots of the screen go to OUTDIR.
//   commands_journey OUTDIR
#include "batch/ui/frmfailed.h"
#include "batch/ui/frmpreview.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/clsinternet.h"
#include "lookup/ui/frmautolookup.h"
#include "lookup/ui/frmautolookupdb.h"
#include "lookup/ui/frmlookup.h"
#include "scriptkit.h"
#include "support/httptestserver.h"
#include "support/id3fixtures.h"
#include "support/scripteddialogs.h"
#include "tests/scripts/shotfont.h"
#include "tests/ui/countingfiles.h"
#include "ui/frmedit.h"
#include "ui/frmmain.h"
#include "ui/programfiles.h"
#include "ui/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString g_out;
using scriptkit::check;

void settle(int ms = 150)
{
    QTest::qWait(ms);
}

// Jobs run from the event loop and take longer on a loaded machine: a step's result is
// waited for (up to 20 s) rather than expected after a fixed pause.
template <typename Pred>
bool eventually(Pred pred)
{
    return QTest::qWaitFor(pred, 20000);
}

void shot(const char *name)
{
    settle();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(g_out + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}


// Acts on the first visible window of type W once it shows (inside its own modal loop).
template <typename W>
struct WhenShown {
    explicit WhenShown(std::function<void(W &)> act) : act(std::move(act))
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *target = qobject_cast<W *>(w);
                if (target && target->isVisible()) {
                    timer.stop();
                    ++seen;
                    this->act(*target);
                    return;
                }
            }
        });
        timer.start();
    }
    std::function<void(W &)> act;
    QTimer timer;
    int seen = 0;
};

void clickToolbar(frmMain &w, const char *key)
{
    QAction *button = w.toolbarButton(QString::fromLatin1(key));
    QWidget *widget = button ? w.findChild<QToolBar *>(QStringLiteral("tBar"))->widgetForAction(button)
                             : nullptr;
    check(widget && button->isEnabled(), key);
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    shotfont::applyPointSize();
    if (argc < 2) {
        std::fprintf(stderr, "usage: commands_journey OUTDIR\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    scriptkit::writeMp3(root + "in/Band/First/01 One.mp3", "Band", "One", 1);
    scriptkit::writeMp3(root + "in/Band/First/02 Two.mp3", "Band", "Two", 2);
    scriptkit::writeMp3(root + "in/Other/Second/01 Three.mp3", "Other", "Three", 1);

    testsupport::ScriptedDialogs boxes;
    dialogs::ScopedDialogs scope(boxes);
    frmMain *raw = nullptr;
    // The first-start wizard has its own screenshots (windows_screens.sh).
    StartupHooks hooks;
    hooks.openWizard = [](frmMain &) {};
    if (Main(raw, hooks) != 0 || !raw)
        return 1;
    std::unique_ptr<frmMain> window(raw);
    PreviewAfterAdd = false;
    UseInternalDB = false;
    window->move(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        std::fprintf(stderr, "the window was not exposed in time; the screenshots may be blank\n");
    shot("01-empty");

    // 1: a folder tree through the toolbar.  The tree of a window that has not had the focus
    // has no current node; the rows the add built are still built only once.
    CountingFiles counting(programFiles());
    window->setFiles(&counting);
    boxes.setNextFolder(root + "in");
    clickToolbar(*window, "a4");
    settle();
    check(eventually([&] { return FileCount == 3 && window->mp3List()->RowCount() == 3; }), "three files listed");
    check(counting.newNameCount() == 3, "each added file's row built once");
    window->setFiles(&programFiles());
    shot("02-folder-tree-added");

    // 2: two files edited together in the merged view.
    APIList *grid = window->mp3List();
    for (int i = 0; i < grid->RowCount(); ++i)
        grid->setRowSelected(i, FileList[size_t(grid->RowID(i))]->srcFile.endsWith("01 One.mp3")
                                    || FileList[size_t(grid->RowID(i))]->srcFile.endsWith("01 Three.mp3"));
    window->RefreshSelectionState();
    grid->Repaint();
    WhenShown<frmEdit> edit([](frmEdit &dlg) {
        shot("03-editor-merged");
        QTest::mouseClick(dlg.picEdit[0], Qt::LeftButton);
        QTest::keyClicks(dlg.txtTag[0], QStringLiteral("Joint Artist"));
        QTest::keyClicks(dlg.txtTag[4], QStringLiteral("19x99"));
        shot("04-editor-typed");
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    clickToolbar(*window, "c1");
    settle();
    const auto edited = [] {
        int count = 0;
        for (qint32 n = 0; n < FileCount; ++n)
            count += FileList[size_t(n)]->DataSource == 4 && FileList[size_t(n)]->GetTagItem(4, 0) == "Joint Artist"
                     && FileList[size_t(n)]->GetTagItem(4, 4) == "1999";
        return count;
    };
    check(eventually([&] { return edit.seen == 1 && edited() == 2; }), "two files edited by hand");
    shot("05-edited");

    // 3: all files tagged and moved into a base folder after the preview; one file is gone.
    QFile::remove(root + "in/Other/Second/01 Three.mp3");
    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = root + "out";
    PreviewBeforeTag = true;
    WhenShown<frmPreview> preview([](frmPreview &p) {
        shot("06-preview");
        QTest::mouseClick(p.cmdProceed, Qt::LeftButton);
    });
    WhenShown<frmFailed> failed([](frmFailed &f) {
        shot("07-failed-files");
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    clickToolbar(*window, "e2");
    settle();
    check(eventually([&] { return preview.seen == 1 && failed.seen == 1; }), "preview and failed-files window shown");
    check(eventually([&] { return FileCount - DeletedCount == 1; }), "only the failed file still listed");
    check(!QFile::exists(root + "in/Band/First/01 One.mp3"), "tagged files moved");
    shot("08-after-tagging");

    // 4: a playlist of five entries, two of them missing.
    const QStringList lines = {"#EXTM3U", "music/1.mp3", "music\\2.mp3", "", "music/3.mp3",
                               "music/gone.mp3", "D:\\elsewhere.mp3"};
    for (int i = 1; i <= 3; ++i)
        scriptkit::writeMp3(root + QStringLiteral("pl/music/%1.mp3").arg(i), "List", "Song", i);
    QFile pl(root + "pl/list.m3u");
    if (pl.open(QIODevice::WriteOnly))
        pl.write(lines.join("\r\n").toUtf8());
    pl.close();
    boxes.clear();
    boxes.setNextFiles({root + "pl/list.m3u"});
    const qint32 before = FileCount - DeletedCount;
    clickToolbar(*window, "a2");
    settle();
    check(eventually([&] { return FileCount - DeletedCount == before + 3; }), "three playlist entries added");
    check(eventually([&] { return boxes.texts().contains("2 " + GetLangText(9, 8, 10)); }),
          "two missing entries reported");
    window->DisplayWholeList();
    shot("09-playlist-added");

    // 5: an album looked up by hand (Ctrl+M) on a CDDB server of our own, then all three
    // files looked up automatically (Ctrl+L) and the proposals accepted in the preview.
    testsupport::HttpTestServer server;
    Freedb2Server = server.hostPort();
    ConnectionMode = 1;
    InternetClient->Initialize(1, QString(), QString(), QString(), QString());
    server.route("/~cddb/cddb.cgi", 200, "200 rock 7a0b1c0d Harbour Band / Harbour Lights\r\n");
    server.route("/freedb/rock/7a0b1c0d", 200,
                 "DTITLE=Harbour Band / Harbour Lights\r\nDYEAR=1998\r\nTTITLE0=Salt Road\r\n"
                 "TTITLE1=Night Tide\r\nTTITLE2=Paper Moon\r\nTTITLE3=Foghorn\r\n");
    const auto writeAlbumFile = [&root](const char *name, const char *title) {
        const QString path = root + "lk/Harbour Band/Harbour Lights/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(id3fixtures::fakeAudio(4000) + id3fixtures::id3v1(title, "Harbour Band", 0));
    };
    writeAlbumFile("01 Salt Road.mp3", "Salt Road");
    writeAlbumFile("02 Nigth Tide.mp3", "Nigth Tide");
    writeAlbumFile("03 Paper Moon.mp3", "Paper Moon");
    boxes.clear();
    boxes.setNextFolder(root + "lk");
    clickToolbar(*window, "a4");
    check(eventually([&] { return FileCount - DeletedCount == before + 6; }), "three album files added");
    window->DisplayWholeList();
    const auto selectLk = [&](int count) {
        int chosen = 0;
        for (int i = 0; i < grid->RowCount(); ++i) {
            const bool lk = FileList[size_t(grid->RowID(i))]->srcFile.contains("/lk/") && chosen < count;
            chosen += lk;
            grid->setRowSelected(i, lk);
        }
        window->RefreshSelectionState();
        grid->Repaint();
    };
    // Without a window manager nobody gives the main window the focus back after a dialog.
    const auto activate = [&] {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            std::fprintf(stderr, "the main window did not become active; shortcuts may not reach it\n");
    };
    selectLk(2);
    activate();
    WhenShown<frmLookup> manual([](frmLookup &dlg) {
        dlg.cmbDB->setCurrentIndex(2);
        dlg.txtAlbum->clear();
        QTest::keyClicks(dlg.txtAlbum, QStringLiteral("Harbour Lights"));
        shot("10-manual-lookup");
        QTest::mouseClick(dlg.cmdSearch, Qt::LeftButton);
        shot("11-manual-found");
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    settle();
    check(eventually([&] { return manual.seen == 1; }), "Ctrl+M opened the manual lookup");
    const QImage a6 = QImage(QStringLiteral(":/mainwin/icons/st_a6.png")).convertToFormat(QImage::Format_ARGB32);
    const auto looked = [&] {
        int count = 0;
        for (int i = 0; i < grid->RowCount(); ++i) {
            const clsMP3File &f = *FileList[size_t(grid->RowID(i))];
            const APICell cell = grid->GetCell(0, i);
            if (f.DataSource == 5 && f.GetTagItem(3, 1) == "Harbour Lights" && cell.Pic
                && cell.Pic->convertToFormat(QImage::Format_ARGB32) == a6)
                ++count;
        }
        return count;
    };
    check(eventually([&] { return looked() == 2; }), "two files took the album, their rows show icon a6");
    shot("12-after-manual");

    selectLk(3);
    activate();
    WhenShown<frmAutoLookupDB> source([](frmAutoLookupDB &dlg) {
        QTest::mouseClick(dlg.optDB[2], Qt::LeftButton, {}, QPoint(6, dlg.optDB[2]->height() / 2));
        shot("13-auto-source");
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    WhenShown<frmAutoLookup> proposals([](frmAutoLookup &dlg) {
        shot("14-auto-preview");
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    settle();
    check(eventually([&] { return source.seen == 1; }), "Ctrl+L opened the source dialog");
    check(eventually([&] { return proposals.seen == 1; }), "the lookup job ended in the preview");
    const auto proposed = [] {
        int count = 0;
        for (qint32 n = 0; n < FileCount; ++n) {
            const clsMP3File &f = *FileList[size_t(n)];
            count += f.srcFile.contains("/lk/") && f.DataSource == 5 && f.GetTagItem(3, 4) == "1998";
        }
        return count;
    };
    check(eventually([&] { return proposed() == 3; }), "the three files took the proposals");
    shot("15-after-auto");

    for (const QString &t : boxes.texts())
        std::printf("box: %s\n", qPrintable(t));
    // Leave without the close question and without saving settings.
    window.reset();
    ResetFileList();
    std::printf("%s\n", scriptkit::failures() ? "journey FAILED" : "journey done");
    return scriptkit::failures() ? 1 : 0;
}
