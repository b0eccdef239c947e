/*
 * Records every dialog request as a Shown entry in m_shown, then answers it from the queue for its
 * kind (answers, inputs, folders, files), oldest scripted answer first. When that queue is empty,
 * the box still counts in m_shown, m_unanswered goes up and the reply is a declining one. URL
 * opens are recorded but never queued: they return m_urlOpens. clear() empties the queues, the
 * records and the counter, but leaves m_urlOpens as it was set.
 */
#include "tests/support/scripteddialogs.h"

namespace testsupport {

using namespace dialogs;

namespace {

// Fills only the fields every kind shares; each caller sets its kind's own fields on the copy
// before appending it.
ScriptedDialogs::Shown record(ScriptedDialogs::Kind kind, const QString &text, const QString &title)
{
    ScriptedDialogs::Shown s;
    s.kind = kind;
    s.text = text;
    s.title = title;
    return s;
}

} // namespace

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.text);
    return out;
}

int ScriptedDialogs::pending() const
{
    // Counts all four queues; URL opens have no queue, so they never add to it.
    return int(m_answers.size() + m_inputs.size() + m_folders.size() + m_files.size());
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_folders.clear();
    m_files.clear();
    m_shown.clear();
    m_unanswered = 0;
}

Answer ScriptedDialogs::message(const QString &text, Icon icon, Buttons buttons,
                                const QString &title, QObject *)
{
    // The recorded title is what boxTitle makes of the given one, so an empty title shows up as
    // the caption the box would really have.
    Shown s = record(Message, text, boxTitle(title));
    s.icon = icon;
    s.buttons = buttons;
    m_shown.append(s);
    // With no scripted answer, declineAnswer(buttons) picks the reply, so it depends on which
    // buttons the box offered.
    if (m_answers.isEmpty()) {
        ++m_unanswered;
        return declineAnswer(buttons);
    }
    return m_answers.dequeue();
}

QString ScriptedDialogs::input(const QString &prompt, const QString &defaultText,
                               const QString &title, QObject *, bool *accepted)
{
    Shown s = record(Input, prompt, boxTitle(title));
    s.defaultText = defaultText;
    m_shown.append(s);
    // An input nobody scripted returns empty text with *accepted false, the same as a scripted
    // cancel.
    QPair<QString, bool> answer{QString(), false};
    if (m_inputs.isEmpty())
        ++m_unanswered;
    else
        answer = m_inputs.dequeue();
    if (accepted)
        *accepted = answer.second;
    return answer.first;
}

QString ScriptedDialogs::chooseFolder(const QString &title, bool newStyle, QObject *,
                                      const QString &startFolder)
{
    // The chooser's title serves as both text and title, so texts() lists choosers too.
    Shown s = record(Folder, title, title);
    s.newStyle = newStyle;
    s.startFolder = startFolder;
    m_shown.append(s);
    if (m_folders.isEmpty()) {
        ++m_unanswered;
        return QString();
    }
    return m_folders.dequeue();
}

QStringList ScriptedDialogs::chooseFiles(const QString &title, const QStringList &filters,
                                         bool multiSelect, QObject *)
{
    Shown s = record(Files, title, title);
    s.filters = filters;
    s.multiSelect = multiSelect;
    m_shown.append(s);
    if (m_files.isEmpty()) {
        ++m_unanswered;
        return {};
    }
    return m_files.dequeue();
}

bool ScriptedDialogs::openUrl(const QUrl &url, QObject *)
{
    // Recorded with an empty title; it never counts as unanswered, whatever m_urlOpens is.
    m_shown.append(record(Url, url.toString(), QString()));
    return m_urlOpens;
}

} // namespace testsupport
