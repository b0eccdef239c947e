// A dialog service for tests: answers come from queues filled beforehand (setNextAnswer...),
// and every box asked for is recorded with its text.  A box with no scripted answer gets the
// answer of a user who declines, and counts as unanswered.
#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QQueue>

namespace testsupport {

class ScriptedDialogs : public dialogs::DialogService
{
public:
    enum Kind { Message, Input, Folder, Files, Url };

    struct Shown
    {
        Kind kind = Message;
        QString text;        // message text, input prompt, chooser title, URL
        QString title;       // the caption the box had (the program's title when none given)
        dialogs::Icon icon = dialogs::NoIcon;
        dialogs::Buttons buttons = dialogs::OkOnly;
        QString defaultText; // input box
        bool newStyle = false;
        QString startFolder; // folder chooser
        QStringList filters;
        bool multiSelect = false;
    };

    void setNextAnswer(dialogs::Answer answer) { m_answers.enqueue(answer); }
    void setNextInput(const QString &text) { m_inputs.enqueue({text, true}); }
    void setNextInputCancelled() { m_inputs.enqueue({QString(), false}); }
    void setNextFolder(const QString &folder) { m_folders.enqueue(folder); }
    void setNextFiles(const QStringList &files) { m_files.enqueue(files); }
    // Whether opening a URL succeeds (as when a program to open it is there); true at first.
    void setUrlOpens(bool opens) { m_urlOpens = opens; }

    const QList<Shown> &shown() const { return m_shown; }
    // The texts of the boxes shown, in order.
    QStringList texts() const;
    int unanswered() const { return m_unanswered; }
    // Scripted answers that nobody asked for.
    int pending() const;
    void clear();

    dialogs::Answer message(const QString &text, dialogs::Icon icon = dialogs::Information,
                            dialogs::Buttons buttons = dialogs::OkOnly,
                            const QString &title = QString(), QObject *owner = nullptr) override;
    QString input(const QString &prompt, const QString &defaultText = QString(),
                  const QString &title = QString(), QObject *owner = nullptr,
                  bool *accepted = nullptr) override;
    QString chooseFolder(const QString &title, bool newStyle, QObject *owner = nullptr,
                         const QString &startFolder = QString()) override;
    QStringList chooseFiles(const QString &title, const QStringList &filters, bool multiSelect,
                            QObject *owner = nullptr) override;
    bool openUrl(const QUrl &url, QObject *owner = nullptr) override;

private:
    QQueue<dialogs::Answer> m_answers;
    QQueue<QPair<QString, bool>> m_inputs;
    QQueue<QString> m_folders;
    QQueue<QStringList> m_files;
    QList<Shown> m_shown;
    int m_unanswered = 0;
    bool m_urlOpens = true;
};

} // namespace testsupport
