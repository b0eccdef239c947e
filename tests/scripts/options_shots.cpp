// Shows the options dialog on the display Qt is given and saves what the X server shows of
// each of its fourteen pages, and of a group node, as OUTDIR/NN-key.png.  The named proxy is
// chosen first so that the connection page shows its fields.  Three pages are shot after use:
// "rep" after two pairs were added (one line selected), "col" after a column moved up, "con"
// after a connection test through a proxy on 127.0.0.1 (a server of this program's own).
// Nothing is applied or saved.
//   options_shots OUTDIR
#include "core/langtable.h"
#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "options/frmoptions.h"
#include "platform/dialogs.h"
#include "tests/scripts/shotfont.h"
#include "tests/scripts/shotkit.h"
#include "tests/support/httptestserver.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// What the user does on a page before it is shot; false when the page did not react.
bool use(frmOptions &dialog, const QString &key, testsupport::ScriptedDialogs &boxes)
{
    if (key == QLatin1String("rep")) {
        for (const char *text : {"_", " ", "&", " and "})
            boxes.setNextInput(QString::fromLatin1(text));
        dialog.cmdAdd->click();
        dialog.cmdAdd->click();
        dialog.lstReplace->setCurrentRow(dialog.lstReplace->count() - 1);
        return dialog.cmdDelete->isEnabled() && boxes.pending() == 0;
    }
    if (key == QLatin1String("col")) {
        dialog.lstColOrder->setCurrentRow(2);
        dialog.cmdOrderUp->click();
        return dialog.lstColOrder->currentRow() == 1;
    }
    if (key == QLatin1String("con")) {
        dialog.cmdTestConnection->click();
        return boxes.texts().contains(GetLangText(10, 16, 13));
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    shotfont::applyPointSize();
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!shotkit::startLikeTheProgram())
        return 3;
    FirstStart = false;
    FolderNaming.BaseFolder = QStringLiteral("/home/user/Music/");
    UseReplaceList = true;

    // The connection test goes through a proxy of our own; nothing leaves the machine.
    testsupport::HttpTestServer proxy;
    proxy.setFallback({200, "<html>MusicBrainz</html>", {}, 0, false, false});
    onlineHosts().connectionTest = proxy.hostPort();
    onlineHosts().musicBrainzScheme = QStringLiteral("http");
    ProxyServer = QStringLiteral("127.0.0.1");
    ProxyPort = QString::number(proxy.port());
    clsInternet client;
    InternetClient = &client;
    client.Initialize(1, QString(), QString(), QString(), QString());
    testsupport::ScriptedDialogs boxes;
    dialogs::ScopedDialogs scoped(boxes);

    OptionsFormState state;
    frmOptions dialog(state, OptionsHost {});
    dialog.chkConnection[2]->setChecked(true);
    dialog.show();
    bool ok = true;
    for (size_t i = 0; i < frmOptions::kPageKeys.size(); ++i) {
        const QString key = QString::fromLatin1(frmOptions::kPageKeys[i]);
        dialog.ShowOptionsPage(key);
        if (!use(dialog, key, boxes)) {
            std::fprintf(stderr, "page %s did not react\n", qPrintable(key));
            ok = false;
        }
        ok = shotkit::shoot(dialog, QStringLiteral("%1/%2-%3.png").arg(out).arg(i, 2, 10, QChar(u'0')).arg(key), 300)
             && ok;
    }
    dialog.ShowOptionsPage(QStringLiteral("_txt"));
    ok = shotkit::shoot(dialog, out + QStringLiteral("/14-group.png"), 300) && ok;
    dialog.hide();
    InternetClient = nullptr;
    return ok ? 0 : 1;
}
