#include "ui/startup.h"

#include "core/jobcontext.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "lookup/internaldb.h"
#include "lookup/ui/frmfdbfuzzy.h"
#include "platform/dialogs.h"
#include "ui/frmmain.h"
#include "ui/programfiles.h"
#include "ui/programjobs.h"

int Main(frmMain *&window, const StartupHooks &hooks)
{
    window = nullptr;
    dialogs::setProgramTitle(QStringLiteral("Verbeno"));

    const bool loaded = hooks.loadLanguageFile ? hooks.loadLanguageFile() : LoadLanguageFile();
    if (!loaded) {
        dialogs::dialogs().message(QString::fromLatin1(kSpeechMissingMessage), dialogs::Critical,
                                   dialogs::OkOnly);
        return 1;
    }

    LoadOptions();

    if (UseInternalDB) {
        if (hooks.loadInternalDatabase) {
            hooks.loadInternalDatabase();
        } else {
            // Until the progress window can run it, the load runs without one; the outcome
            // is not looked at, as after a cancel.
            core::JobContext job;
            job.resetAbort();
            LoadInternalDB(job);
        }
    }

    // Without the choice window the CDDB client would take the first of several matches.
    frmFDBFuzzy::install();

    window = new frmMain();
    window->setFiles(&programFiles());
    // The jobs are the window's from before it loads: the first-start wizard may add files.
    auto *jobs = new ProgramJobs(*window);
    QObject::connect(window, &QObject::destroyed, [jobs] { delete jobs; });
    window->LoadMe();
    window->show();
    return 0;
}
