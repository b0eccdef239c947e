/*
 * Keeps a process-wide table of hooked objects, each with its clients per event type, and one
 * shared event filter installed on every hooked object. The filter hands a hooked event to
 * HookWindowProc and consumes it. The object's own handling runs only when HookCallOldProc
 * re-sends the same event, which the passing set lets through the filter. HookAttach installs the
 * filter with the first attachment; HookDetach or the object's destruction removes it with the
 * last.
 */
#include "grid/subclass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QVector>

namespace {

struct ClientRef {
    ISubclass *client = nullptr;
    QPointer<QObject> life; // set when the client is a QObject
    bool watched = false;

    // A client that is a QObject counts as dead once it is destroyed; any other client counts as
    // alive while its pointer is set.
    bool alive() const { return client && (!watched || !life.isNull()); }
};

struct WindowEntry {
    QPointer<QObject> window;
    // Counts clients over all event types; the filter and the destroy connection stay in place
    // while it is above zero.
    qint32 attachments = 0;
    QHash<qint32, QVector<ClientRef>> clients;
    QMetaObject::Connection onDestroyed;
};

class HookFilter : public QObject {
public:
    bool eventFilter(QObject *obj, QEvent *ev) override;
};

struct HookState {
    QHash<QObject *, WindowEntry> windows;
    QSet<QEvent *> passing; // events on their way to the object's own handling
    qint32 currentMessage = 0;
    HookFilter *filter = nullptr;
};

HookState &state()
{
    // Created on first use and never deleted; the filter belongs to the thread of that first call,
    // which HookAttach checks.
    static HookState *s = new HookState;
    if (!s->filter)
        s->filter = new HookFilter;
    return *s;
}

bool HookFilter::eventFilter(QObject *obj, QEvent *ev)
{
    HookState &s = state();
    if (s.passing.contains(ev))
        return false;
    auto it = s.windows.find(obj);
    if (it == s.windows.end())
        return false;
    auto list = it->clients.constFind(qint32(ev->type()));
    if (list == it->clients.constEnd() || list->isEmpty())
        return false;
    HookWindowProc(obj, ev);
    ev->accept();
    // Returning true stops Qt from delivering the original event further; the object sees it only
    // through HookCallOldProc.
    return true;
}

} // namespace

qint32 HookAttach(ISubclass *client, QObject *hwnd, qint32 iMsg)
{
    if (!hwnd)
        return hookerror::InvalidWindow;
    if (hwnd->thread() != QThread::currentThread())
        return hookerror::ExternalWindow;
    if (!client)
        return hookerror::InvalidCall;
    HookState &s = state();
    if (s.filter->thread() != QThread::currentThread())
        return hookerror::ExternalWindow;
    WindowEntry &entry = s.windows[hwnd];
    QVector<ClientRef> &list = entry.clients[iMsg];
    for (const ClientRef &c : std::as_const(list)) {
        if (c.client == client) {
            if (entry.attachments == 0)
                s.windows.remove(hwnd);
            return hookerror::AlreadyHandled;
        }
    }
    ClientRef ref;
    ref.client = client;
    // dynamic_cast finds a QObject client so that its destruction can be noticed.
    if (auto *obj = dynamic_cast<QObject *>(client)) {
        ref.life = obj;
        ref.watched = true;
    }
    list.append(ref);
    if (entry.attachments == 0) {
        entry.window = hwnd;
        hwnd->installEventFilter(s.filter);
        // Drops the entry once the object is destroyed; the filter is the context object, so the
        // connection also ends with it.
        entry.onDestroyed = QObject::connect(hwnd, &QObject::destroyed, s.filter,
                                             [hwnd] { HookRemoveAll(hwnd); });
    }
    ++entry.attachments;
    return 0;
}

void HookDetach(ISubclass *client, QObject *hwnd, qint32 iMsg)
{
    HookState &s = state();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end() || !client)
        return;
    auto list = it->clients.find(iMsg);
    if (list == it->clients.end())
        return;
    qsizetype pos = -1;
    for (qsizetype i = 0; i < list->size(); ++i) {
        if (list->at(i).client == client) {
            pos = i;
            break;
        }
    }
    if (pos < 0)
        return;
    list->remove(pos);
    if (list->isEmpty())
        it->clients.erase(list);
    if (--it->attachments <= 0) {
        if (it->window)
            it->window->removeEventFilter(s.filter);
        QObject::disconnect(it->onDestroyed);
        s.windows.erase(it);
    }
}

qint32 HookCurrentMessage() { return state().currentMessage; }

qint32 HookCallOldProc(QObject *hwnd, QEvent *event)
{
    if (!hwnd || !event)
        return 0;
    HookState &s = state();
    // The event is marked so the filter lets it reach the object's own handling instead of hooking
    // it again.
    s.passing.insert(event);
    const bool accepted = QCoreApplication::sendEvent(hwnd, event);
    state().passing.remove(event);
    return accepted ? 1 : 0;
}

qint32 HookWindowProc(QObject *hwnd, QEvent *event)
{
    HookState &s = state();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end() || !event)
        return 0;
    const qint32 msg = qint32(event->type());
    QPointer<QObject> window = it->window;
    // A copy: clients may attach or detach while they run.
    const QVector<ClientRef> clients = it->clients.value(msg);
    if (clients.isEmpty())
        return HookCallOldProc(hwnd, event);

    qint32 result = 0;
    bool oldCalled = false;
    const ClientRef *lastMet = nullptr;
    // Clients run from last attached to first. With emrPreprocess the object's handling runs just
    // before the first-attached client; with emrPostProcess it runs after every client, going by
    // the answer of the last client called.
    for (qsizetype pos = clients.size() - 1; pos >= 0; --pos) {
        const ClientRef &c = clients[pos];
        if (!c.alive())
            continue;
        s.currentMessage = msg;
        if (pos == 0 && c.client->MsgResponse() == emrPreprocess && !oldCalled) {
            HookCallOldProc(hwnd, event);
            oldCalled = true;
            // Stops if the object or the client died during that handling.
            if (!window || !c.alive())
                return result;
        }
        result = c.client->WindowProc(hwnd, msg, event);
        lastMet = &c;
        // A client that destroyed the object ends the loop with its result.
        if (!window)
            return result;
    }
    // With clients A, B and C attached in that order and A answering emrPostProcess, the order is
    // C, B, A, then the object, and the object's 1 or 0 replaces A's result.
    if (lastMet && lastMet->alive() && lastMet->client->MsgResponse() == emrPostProcess && !oldCalled)
        result = HookCallOldProc(hwnd, event);
    return result;
}

void HookRemoveAll(QObject *hwnd)
{
    HookState &s = state();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end())
        return;
    if (it->window)
        it->window->removeEventFilter(s.filter);
    QObject::disconnect(it->onDestroyed);
    s.windows.erase(it);
}

const char *HookErrorDescription(qint32 error)
{
    switch (error) {
    case hookerror::CantSubclass: return "Can't subclass window";
    case hookerror::AlreadyHandled: return "Message already handled by another class";
    case hookerror::InvalidWindow: return "Invalid window";
    case hookerror::ExternalWindow: return "Can't modify external window";
    default: return "";
    }
}

qint32 HookAttachmentCount(QObject *hwnd)
{
    const HookState &s = state();
    auto it = s.windows.constFind(hwnd);
    return it == s.windows.constEnd() ? 0 : it->attachments;
}

qint32 HookClientCount(QObject *hwnd, qint32 iMsg)
{
    const HookState &s = state();
    auto it = s.windows.constFind(hwnd);
    return it == s.windows.constEnd() ? 0 : qint32(it->clients.value(iMsg).size());
}
