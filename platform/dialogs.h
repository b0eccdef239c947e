// Message boxes, input boxes, the file and folder choosers and opening a URL: one service, so
// that core code can ask the user without widgets and a test can script the answers and see
// which texts were shown.  The Qt implementation lives in platform/gui/qtdialogs.h; the
// program installs it at start-up.  Until then (and in code without a window) the default
// instance shows nothing and answers as a user who declines would.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace dialogs {

// The classic message-box style and answer numbers (16 critical, 4 Yes/No, 6 Yes...).
enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum Buttons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The caption of every box shown without a caption of its own: the program's title.
void setProgramTitle(const QString &title);
QString programTitle();

// What a box answers when the user dismisses it (Escape, the close box): the safe choice.
Answer declineAnswer(Buttons buttons);

class DialogService
{
public:
    virtual ~DialogService();

    // owner: the window the box belongs to (a QWidget), or nullptr for the active window.
    // An empty title means the program's title.
    virtual Answer message(const QString &text, Icon icon = Information, Buttons buttons = OkOnly,
                           const QString &title = QString(), QObject *owner = nullptr);
    // The typed answer, or "" when cancelled (*accepted tells the two apart).
    virtual QString input(const QString &prompt, const QString &defaultText = QString(),
                          const QString &title = QString(), QObject *owner = nullptr,
                          bool *accepted = nullptr);
    // A folder chosen by the user, or "" when cancelled.  newStyle offers the making of new
    // folders; the old style only chooses among existing ones.
    virtual QString chooseFolder(const QString &title, bool newStyle, QObject *owner = nullptr,
                                 const QString &startFolder = QString());
    // Existing files chosen by the user (one unless multiSelect), empty when cancelled.
    // filters in Qt's form: "MP3 files (*.mp3)".
    virtual QStringList chooseFiles(const QString &title, const QStringList &filters,
                                    bool multiSelect, QObject *owner = nullptr);
    // Opens a web address or a local file (QUrl::fromLocalFile) with the desktop's program.
    virtual bool openUrl(const QUrl &url, QObject *owner = nullptr);

protected:
    static QString boxTitle(const QString &title);
};

// The service core code uses unless it is handed one.
DialogService &dialogs();
// Installs a service (nullptr: the silent default); returns the old one.
DialogService *setDialogs(DialogService *service);

class ScopedDialogs
{
public:
    explicit ScopedDialogs(DialogService &service) : m_old(setDialogs(&service)) {}
    ~ScopedDialogs() { setDialogs(m_old); }
    ScopedDialogs(const ScopedDialogs &) = delete;
    ScopedDialogs &operator=(const ScopedDialogs &) = delete;

private:
    DialogService *m_old;
};

} // namespace dialogs
