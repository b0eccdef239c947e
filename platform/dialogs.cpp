/*
 * Keeps the program title and the installed service in file-level globals. The base service shows
 * nothing and answers as a declining user. dialogs() falls back to a static instance of that
 * service while none is installed.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>

namespace dialogs {

namespace {

QString g_title;
DialogService *g_current = nullptr;

} // namespace

void setProgramTitle(const QString &title)
{
    g_title = title;
}

QString programTitle()
{
    // Until setProgramTitle is given a non-empty title, boxes take the application name.
    return g_title.isEmpty() ? QCoreApplication::applicationName() : g_title;
}

Answer declineAnswer(Buttons buttons)
{
    switch (buttons) {
    case OkOnly:
        return Ok;
    case YesNo:
        return No;
    case AbortRetryIgnore:
        return Abort;
    case OkCancel:
    case YesNoCancel:
    case RetryCancel:
        // Each of these has a Cancel button, so they share the common return.
        break;
    }
    return Cancel;
}

DialogService::~DialogService() = default;

QString DialogService::boxTitle(const QString &title)
{
    return title.isEmpty() ? programTitle() : title;
}

Answer DialogService::message(const QString &, Icon, Buttons buttons, const QString &, QObject *)
{
    return declineAnswer(buttons);
}

QString DialogService::input(const QString &, const QString &, const QString &, QObject *,
                             bool *accepted)
{
    // accepted is optional: a null pointer is not written.
    if (accepted)
        *accepted = false;
    return QString();
}

QString DialogService::chooseFolder(const QString &, bool, QObject *, const QString &)
{
    return QString();
}

QStringList DialogService::chooseFiles(const QString &, const QStringList &, bool, QObject *)
{
    return {};
}

bool DialogService::openUrl(const QUrl &, QObject *)
{
    return false;
}

DialogService &dialogs()
{
    static DialogService silent;
    return g_current ? *g_current : silent;
}

DialogService *setDialogs(DialogService *service)
{
    // The old service is read through dialogs(), so with none installed the silent instance's
    // address comes back. Installing it again, as ScopedDialogs does, acts just like nullptr.
    DialogService *old = &dialogs();
    g_current = service;
    return old;
}

} // namespace dialogs
