// Lets an object see chosen events of a widget before or after the widget's own handling,
// without the widget knowing: an event filter per hooked object, clients kept per event type
// in attach order.  Clients that are QObjects are held by QPointer, so one that dies without
// detaching is skipped, never called; every entry of a hooked object goes when it is destroyed.
#pragma once

#include <QtGlobal>

class QEvent;
class QObject;

enum EMsgResponse : qint32 { emrConsume = 0, emrPostProcess = 1, emrPreprocess = 2 };

// What a client implements.  "Message" numbers are QEvent types; the event itself stands for
// the message's parameters.
class ISubclass {
public:
    virtual ~ISubclass() = default;
    // How the client responds to a message: whether the object's own handling runs before it,
    // after all clients, or not at all.  Only the first-attached client's answer counts.
    virtual EMsgResponse MsgResponse() const { return emrConsume; }
    virtual void setMsgResponse(EMsgResponse) {}
    // Called for every hooked message.
    virtual qint32 WindowProc(QObject *hwnd, qint32 iMsg, QEvent *event)
    {
        Q_UNUSED(hwnd);
        Q_UNUSED(iMsg);
        Q_UNUSED(event);
        return 0;
    }
};

namespace hookerror {
constexpr qint32 CantSubclass = qint32(0x80043319);
constexpr qint32 AlreadyHandled = qint32(0x8004331A);
constexpr qint32 InvalidWindow = qint32(0x8004331B);
constexpr qint32 ExternalWindow = qint32(0x8004331C);
constexpr qint32 InvalidCall = 5;
} // namespace hookerror

// Attaches a client to one event type of an object.  Returns 0, or the error number:
// an invalid (null) object, one living in another thread, or the same client twice on one
// event type.  Nothing is changed when it fails.
qint32 HookAttach(ISubclass *client, QObject *hwnd, qint32 iMsg);
// Detaches; unknown clients and objects are ignored.
void HookDetach(ISubclass *client, QObject *hwnd, qint32 iMsg);
// The event type last handed to a client.
qint32 HookCurrentMessage();
// Runs the object's own handling of the event (bypassing the hook): 1 when it was accepted.
qint32 HookCallOldProc(QObject *hwnd, QEvent *event);
// The shared procedure: hands the event to the clients in the hook's order.
qint32 HookWindowProc(QObject *hwnd, QEvent *event);
// Forgets every attachment of the object and unhooks it.
void HookRemoveAll(QObject *hwnd);
// The description of an error number of HookAttach ("" for those without one).
const char *HookErrorDescription(qint32 error);

// Bookkeeping, for callers that need to look: attachments on the object, clients of one type.
qint32 HookAttachmentCount(QObject *hwnd);
qint32 HookClientCount(QObject *hwnd, qint32 iMsg);

// A thin object over the operations above, for code that prefers one.
class GSubclass {
public:
    qint32 AttachMessage(ISubclass *iwp, QObject *hwnd, qint32 iMsg) { return HookAttach(iwp, hwnd, iMsg); }
    void DetachMessage(ISubclass *iwp, QObject *hwnd, qint32 iMsg) { HookDetach(iwp, hwnd, iMsg); }
    qint32 CurrentMessage() const { return HookCurrentMessage(); }
    qint32 CallOldWindowProc(QObject *hwnd, QEvent *event) { return HookCallOldProc(hwnd, event); }
};
