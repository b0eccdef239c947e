#include "ui/startup.h"

#include "core/langtable.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "ui/frmmain.h"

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

    if (UseInternalDB && hooks.loadInternalDatabase)
        hooks.loadInternalDatabase();

    window = new frmMain();
    window->LoadMe();
    window->show();
    return 0;
}
