/*
 * Starts the Qt application, sets its identity, icon and dialogs, and installs a desktop secret
 * store for the session. A nonzero code from Main ends the program at once. At the end the window
 * is destroyed while the store is still installed, and the store is cleared before keychain leaves
 * scope.
 */
#include "platform/gui/qtdialogs.h"
#include "platform/paths.h"
#include "ui/frmmain.h"
#include "ui/keychainstore.h"
#include "ui/startup.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    paths::setApplicationIdentity();
    // The desktop shows the icon of the installed desktop entry for our windows.
    Q_INIT_RESOURCE(mainwin);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/mainwin/icons/verbeno.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("verbeno"));
    dialogs::installQtDialogs();
    KeychainStore keychain;
    setSecretStore(&keychain);

    frmMain *window = nullptr;
    const int code = Main(window);
    if (code != 0)
        return code;
    std::unique_ptr<frmMain> owner(window);
    const int result = app.exec();
    owner.reset();
    setSecretStore(nullptr);
    return result;
}
