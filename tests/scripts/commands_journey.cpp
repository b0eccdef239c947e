// The main road in a real window on the display Qt is given, as a person would walk it: the
// program starts as usual, then the toolbar's buttons and the dialogs' controls are clicked
// and typed into with QTest.  The file and folder choosers and the message boxes answer from
// a script; every other window is the real one.  Screenshots of the screen go to OUTDIR.
//   commands_journey OUTDIR
#include "batch/ui/frmfailed.h"
#include "batch/ui/frmpreview.h"
#include "core/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "support/id3fixtures.h"
#include "scriptkit.h"
#include "support/scripteddialogs.h"
#include "ui/frmedit.h"
#include "ui/frmmain.h"
#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

    // 1: a folder tree through the toolbar.
    boxes.setNextFolder(root + "in");
    clickToolbar(*window, "a4");
    settle();
    check(FileCount == 3 && window->mp3List()->RowCount() == 3, "three files listed");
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
    int edited = 0;
    for (qint32 n = 0; n < FileCount; ++n)
        edited += FileList[size_t(n)]->DataSource == 4 && FileList[size_t(n)]->GetTagItem(4, 0) == "Joint Artist"
                  && FileList[size_t(n)]->GetTagItem(4, 4) == "1999";
    check(edit.seen == 1 && edited == 2, "two files edited by hand");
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
    check(preview.seen == 1 && failed.seen == 1, "preview and failed-files window shown");
    check(FileCount - DeletedCount == 1, "only the failed file still listed");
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
    check(FileCount - DeletedCount == before + 3, "three playlist entries added");
    check(boxes.texts().contains("2 " + GetLangText(9, 8, 10)), "two missing entries reported");
    window->DisplayWholeList();
    shot("09-playlist-added");

    for (const QString &t : boxes.texts())
        std::printf("box: %s\n", qPrintable(t));
    // Leave without the close question and without saving settings.
    window.reset();
    ResetFileList();
    std::printf("%s\n", scriptkit::failures() ? "journey FAILED" : "journey done");
    return scriptkit::failures() ? 1 : 0;
}
