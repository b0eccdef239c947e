#include "ui/startup.h"

#include "batch/ui/frmprogress.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "lookup/ui/frmfdbfuzzy.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "ui/frmmain.h"
#include "ui/frmwizard.h"
#include "ui/programfiles.h"
#include "ui/programjobs.h"

void tellDamagedSettingsFile(const QString &path, const QString &setAsideAs, QWidget *parent)
{
    const bool kept = !setAsideAs.isEmpty();
    dialogs::dialogs().message(GetLangText(18, 5, 0) + u'\n' + GetLangText(18, 5, kept ? 1 : 2)
                                   + u'\n' + (kept ? setAsideAs : path),
                               dialogs::Exclamation, dialogs::OkOnly, QString(), parent);
}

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

    const OptionsLoad options = LoadOptions();
    if (options.damaged)
        tellDamagedSettingsFile(paths::configFile(QStringLiteral("options.dat")), options.setAsideAs);

    // On a first start the main window opens the wizard once it is drawn.
    frmMain::setWizardOpener(hooks.openWizard ? hooks.openWizard : [](frmMain &main) {
        frmWizard wizard(&main);
        wizard.exec();
    });

    // Without the choice window the CDDB client would take the first of several matches.
    frmFDBFuzzy::install();

    // The jobs are registered before anything runs one: the database load below and the
    // first-start wizard, which may add files.  The window is only made here; it loads later.
    window = new frmMain();
    window->setFiles(&programFiles());
    auto *jobs = new ProgramJobs(*window);
    QObject::connect(window, &QObject::destroyed, [jobs] { delete jobs; });

    if (UseInternalDB) {
        if (hooks.loadInternalDatabase) {
            hooks.loadInternalDatabase();
        } else {
            // Whether it completed or was cancelled, the start goes on.
            frmProgress &progress = frmProgress::instance();
            progress.ProgressLoadInternalDB();
            progress.Show();
        }
    }

    window->LoadMe();
    window->show();
    return 0;
}
