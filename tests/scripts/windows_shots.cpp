// The dialogs of the main window in a real window on the display Qt is given: the program
// starts as on a first start, the wizard's four pages are walked (a destination folder typed
// in), a few generated files are added, then the parse window, the file information, the
// various-artists switch and the about box are opened from the main window's commands.
// Each window is saved as OUTDIR/<name>.png; the main window is then closed normally, which
// writes the settings.  The choosers and message boxes answer from a script.
//   windows_shots OUTDIR DESTFOLDER
#include "batch/progressjob.h"
#include "batch/ui/frmprogress.h"
#include "core/files/filelist.h"
#include "core/settings.h"
#include "grid/apilist.h"
#include "lookup/ui/frmcontribute.h"
#include "lookup/ui/frmfdbfuzzy.h"
#include "scriptkit.h"
#include "support/id3fixtures.h"
#include "support/scripteddialogs.h"
#include "tests/scripts/shotfont.h"
#include "ui/frmabout.h"
#include "ui/frmfileinfo.h"
#include "ui/frmmain.h"
#include "ui/frmparse.h"
#include "ui/frmtoggleva.h"
#include "ui/frmwizard.h"
#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString g_out;
using scriptkit::check;

void shot(QWidget &w, const char *name)
{
    QTest::qWait(200);
    const bool saved = w.grab().save(g_out + QLatin1Char('/') + QLatin1String(name) + ".png");
    check(saved, name);
}


// Runs act on the modal window of type W once its own loop shows it.
template <typename W>
void whenModal(std::function<void(W &)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(*w);
        }
    });
    timer->start();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    shotfont::applyPointSize();
    if (argc < 3) {
        std::fprintf(stderr, "usage: windows_shots OUTDIR DESTFOLDER\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    const QString dest = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    scriptkit::writeMp3(root + "in/Band/First Album/01 - One.mp3", "Band", "One", 1);
    scriptkit::writeMp3(root + "in/Band/First Album/02 - Two.mp3", "Band", "Two", 2);
    scriptkit::writeMp3(root + "in/Various/Summer Hits 1999/03 - Singer - Three.mp3", "Singer", "Three", 3);

    testsupport::ScriptedDialogs boxes;
    dialogs::ScopedDialogs scope(boxes);
    StartupHooks hooks;
    hooks.loadInternalDatabase = [] {};
    // The wizard as the program shows it, walked page by page.
    hooks.openWizard = [&](frmMain &main) {
        frmWizard wizard(&main);
        wizard.show();
        if (!QTest::qWaitForWindowExposed(&wizard))
            std::fprintf(stderr, "the wizard was not exposed in time\n");
        static const char *const pages[4] = {"wizard-0-welcome", "wizard-1-file-names",
                                             "wizard-2-destination", "wizard-3-add"};
        for (int page = 0; page < 4; ++page) {
            if (page == 2)
                wizard.txtDestFolder->setText(dest);
            shot(wizard, pages[page]);
            if (page < 3)
                wizard.cmdNext->click();
        }
        check(wizard.WizardPage() == 3, "the wizard reached its last page");
        // The last page's folder-tree button: the choice closes the wizard before the add.
        // (The structure preview after an add has its own screenshots.)
        PreviewAfterAdd = false;
        boxes.setNextFolder(root + "in");
        wizard.cmdAddSubFolder->click();
        check(!wizard.isVisible(), "the add closed the wizard");
    };
    frmMain *raw = nullptr;
    if (Main(raw, hooks) != 0 || !raw)
        return 1;
    std::unique_ptr<frmMain> window(raw);
    // The add runs from the event loop: wait for it (longer on a loaded machine).
    check(QTest::qWaitFor([&] { return FileCount == 3 && window->mp3List()->RowCount() == 3; }, 20000),
          "three files added from the wizard");
    check(FolderNaming.BaseFolder == dest + "/", "the destination folder is set");

    APIList &grid = *window->mp3List();
    for (int i = 0; i < grid.RowCount(); ++i)
        grid.setRowSelected(i, true);
    window->RefreshSelectionState();

    whenModal<frmParse>([](frmParse &w) {
        w.tBar_ButtonClick("a2");
        shot(w, "parse");
        w.cmdCancel->click();
    });
    window->mnuParse_Click();

    whenModal<frmToggleVA>([](frmToggleVA &w) {
        shot(w, "various-artists");
        w.cmdCancel->click();
    });
    window->mnuToggleVA_Click();

    whenModal<frmAbout>([](frmAbout &w) {
        shot(w, "about");
        w.cmdClose->click();
    });
    window->mnuAbout_Click();

    for (int i = 1; i < grid.RowCount(); ++i)
        grid.setRowSelected(i, false);
    window->RefreshSelectionState();
    whenModal<frmFileInfo>([](frmFileInfo &w) {
        shot(w, "file-info");
        w.cmdOK->click();
    });
    window->mnuFileInfo_Click();

    // The windows no command of this walk opens: the contribution, the CDDB match choice and
    // the progress window of an add.
    {
        frmContribute contribute(window.get(), root + "cb.dat");
        contribute.show();
        shot(contribute, "contribute");
    }
    {
        frmFDBFuzzy choice(window.get());
        whenModal<frmFDBFuzzy>([](frmFDBFuzzy &w) {
            shot(w, "cddb-choice");
            w.close(); // as Cancel
        });
        choice.SelectItem({QStringLiteral("rock / 8a0b4c0d: Band / First Album"),
                           QStringLiteral("misc / 8a0b4c0e: Band / First Album (Live)")});
    }
    {
        // The add job is lent to a stand-in that shoots the window as it runs.
        const batch::JobFunction add = batch::jobFunction(batch::ModeAdd);
        frmProgress progress(window.get());
        batch::registerJob(batch::ModeAdd, [&progress](batch::JobHost &host) {
            shot(progress, "progress-add");
            host.unload();
        });
        progress.Job.ProgressMode = batch::ModeAdd;
        progress.Job.JobPending = true;
        progress.Show();
        batch::registerJob(batch::ModeAdd, add);
    }

    // A normal close: the files are still listed, so the user is asked and says yes.
    boxes.setNextAnswer(dialogs::Yes);
    check(window->close(), "the main window closed");
    std::printf("%d failures\n", scriptkit::failures());
    return scriptkit::failures() == 0 ? 0 : 1;
}
