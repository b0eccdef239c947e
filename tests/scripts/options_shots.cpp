// Shows the options dialog on the display Qt is given and saves what the X server shows of
// each of its fourteen pages, and of a group node, as OUTDIR/NN-key.png.  The named proxy is
// chosen first so that the connection page shows its fields.  Nothing is applied or saved.
//   options_shots OUTDIR
#include "core/langtable.h"
#include "core/settings.h"
#include "options/frmoptions.h"
#include "platform/dialogs.h"
#include "tests/scripts/shotkit.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>


int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!LoadLanguageFileFrom(QCoreApplication::applicationDirPath() + "/speech.dat"))
        return 3;
    dialogs::setProgramTitle(QStringLiteral("Verbeno"));
    SetDefaultOptions();
    FirstStart = false;
    FolderNaming.BaseFolder = QStringLiteral("/home/user/Music/");
    ProxyServer = QStringLiteral("proxy.example");
    ProxyPort = QStringLiteral("3128");

    OptionsFormState state;
    frmOptions dialog(state, OptionsHost {});
    dialog.chkConnection[2]->setChecked(true);
    dialog.show();
    bool ok = true;
    for (size_t i = 0; i < frmOptions::kPageKeys.size(); ++i) {
        const QString key = QString::fromLatin1(frmOptions::kPageKeys[i]);
        dialog.ShowOptionsPage(key);
        ok = shotkit::shoot(dialog, QStringLiteral("%1/%2-%3.png").arg(out).arg(i, 2, 10, QChar(u'0')).arg(key), 300)
             && ok;
    }
    dialog.ShowOptionsPage(QStringLiteral("_txt"));
    ok = shotkit::shoot(dialog, out + QStringLiteral("/14-group.png"), 300) && ok;
    dialog.hide();
    return ok ? 0 : 1;
}
