// The message hook's ordering rules, with recording clients and a recording widget.
#include "grid/subclass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Two user event types: the tests hook Msg, and OtherMsg shows that an unhooked type still reaches
// the window's own handling.
const QEvent::Type Msg = QEvent::Type(QEvent::User + 7);
const QEvent::Type OtherMsg = QEvent::Type(QEvent::User + 8);

// A shared call log. Each send clears it, and the window and every client append to it in the
// order they run.
std::vector<std::string> g_calls;

// The hooked window: its own handling ("the previous procedure") records itself.
class Window : public QWidget {
public:
    // Records "old" for both test types and returns true, which HookWindowProc passes back as 1
    // when the window's handling decides the result.
    bool event(QEvent *e) override
    {
        if (e->type() == Msg || e->type() == OtherMsg) {
            g_calls.push_back("old");
            return true;
        }
        return QWidget::event(e);
    }
};

class Client : public QObject, public ISubclass {
public:
    Client(std::string name, EMsgResponse response, qint32 result = 0)
        : m_name(std::move(name)), m_response(response), m_result(result) {}
    EMsgResponse MsgResponse() const override { return m_response; }
    void setMsgResponse(EMsgResponse r) override { m_response = r; }
    // Logs the client's name and checks that, while the handler runs, HookCurrentMessage reports
    // the message being dispatched. It returns the fixed result given at construction.
    qint32 WindowProc(QObject *, qint32 iMsg, QEvent *) override
    {
        g_calls.push_back(m_name);
        EXPECT_EQ(iMsg, HookCurrentMessage());
        return m_result;
    }

private:
    std::string m_name;
    EMsgResponse m_response;
    qint32 m_result;
};

// Delivers the event through Qt's normal dispatch, so the hook meets it as it would in use, and
// returns the log as a comma-separated order.
std::string send(QWidget &w, QEvent::Type type = Msg)
{
    g_calls.clear();
    QEvent e(type);
    QCoreApplication::sendEvent(&w, &e);
    std::string s;
    for (const auto &c : g_calls)
        s += (s.empty() ? "" : ",") + c;
    return s;
}

} // namespace

TEST(Hook, OrderOfClientsAndThePreviousProcedure)
{
    struct Case {
        EMsgResponse a;
        bool withB;
        const char *order;
    };
    // A is attached first and B, which always consumes, after it. In this table B runs first
    // whenever present, and A's response alone places the window's own handling: before A for
    // preprocess, after A for postprocess, and not at all for consume.
    const Case cases[] = {
        {emrPreprocess, true, "B,old,A"},
        {emrPreprocess, false, "old,A"},
        {emrPostProcess, false, "A,old"},
        {emrPostProcess, true, "B,A,old"},
        {emrConsume, false, "A"},
        {emrConsume, true, "B,A"},
    };
    for (const Case &c : cases) {
        Window w;
        Client a("A", c.a, 11);
        Client b("B", emrConsume, 22);
        // 0 is the success result of HookAttach.
        ASSERT_EQ(HookAttach(&a, &w, Msg), 0);
        if (c.withB) {
            ASSERT_EQ(HookAttach(&b, &w, Msg), 0);
        }
        EXPECT_EQ(send(w), c.order) << c.order;
        EXPECT_EQ(send(w, OtherMsg), "old"); // other messages pass untouched
        // Detaching B when it was never attached is allowed and changes nothing.
        HookDetach(&a, &w, Msg);
        HookDetach(&b, &w, Msg);
        EXPECT_EQ(send(w), "old");
    }
}

TEST(Hook, ResultComesFromTheFirstAttachedClientOrThePreviousProcedure)
{
    Window w;
    Client a("A", emrPreprocess, 11);
    Client b("B", emrConsume, 22);
    HookAttach(&a, &w, Msg);
    HookAttach(&b, &w, Msg);
    QEvent e(Msg);
    // Called directly, HookWindowProc returns A's 11 while A preprocesses; B's 22 is never the
    // result.
    EXPECT_EQ(HookWindowProc(&w, &e), 11);
    // With A postprocessing, the window's own handling runs last and its result is returned.
    a.setMsgResponse(emrPostProcess);
    EXPECT_EQ(HookWindowProc(&w, &e), 1); // the window accepted the event
    HookDetach(&a, &w, Msg);
    HookDetach(&b, &w, Msg);
}

TEST(Hook, AttachRulesAndCounts)
{
    Window w;
    Client a("A", emrPreprocess);
    // The same client on the same message is refused a second time. The count is per attachment,
    // so the same client on another message adds one, while HookClientCount counts only the
    // clients of Msg.
    EXPECT_EQ(HookAttach(&a, &w, Msg), 0);
    EXPECT_EQ(HookAttach(&a, &w, Msg), hookerror::AlreadyHandled);
    EXPECT_EQ(HookAttachmentCount(&w), 1);
    EXPECT_EQ(HookAttach(&a, &w, OtherMsg), 0);
    EXPECT_EQ(HookAttachmentCount(&w), 2);
    EXPECT_EQ(HookClientCount(&w, Msg), 1);
    EXPECT_EQ(HookAttach(&a, nullptr, Msg), hookerror::InvalidWindow);
    EXPECT_STREQ(HookErrorDescription(hookerror::AlreadyHandled), "Message already handled by another class");
    // Pins the error code's numeric value.
    EXPECT_EQ(hookerror::InvalidWindow, qint32(-2147208421));

    Client stranger("S", emrConsume);
    HookDetach(&stranger, &w, Msg); // not attached: nothing changes
    EXPECT_EQ(HookAttachmentCount(&w), 2);
    HookDetach(&a, &w, Msg);
    EXPECT_EQ(HookAttachmentCount(&w), 1);
    HookDetach(&a, &w, OtherMsg);
    EXPECT_EQ(HookAttachmentCount(&w), 0);
    EXPECT_EQ(send(w), "old");
}

TEST(Hook, DetachKeepsTheOthersInOrder)
{
    Window w;
    Client a("A", emrConsume), b("B", emrConsume), c("C", emrConsume);
    // Attached in the order A, B, C and called C, B, A: the latest attached client runs first.
    // Removing one from the middle keeps the others' order.
    HookAttach(&a, &w, Msg);
    HookAttach(&b, &w, Msg);
    HookAttach(&c, &w, Msg);
    EXPECT_EQ(send(w), "C,B,A");
    HookDetach(&b, &w, Msg);
    EXPECT_EQ(send(w), "C,A");
    HookDetach(&a, &w, Msg);
    HookDetach(&c, &w, Msg);
}

TEST(Hook, DeadClientsAreSkippedAndDestroyedWindowsForgotten)
{
    Window w;
    Client a("A", emrPreprocess);
    auto *b = new Client("B", emrConsume);
    HookAttach(&a, &w, Msg);
    HookAttach(b, &w, Msg);
    // B is deleted while still attached. The next dispatch skips it and runs only the window and
    // A.
    delete b; // without detaching
    EXPECT_EQ(send(w), "old,A");
    HookDetach(&a, &w, Msg);

    auto *gone = new Window;
    HookAttach(&a, gone, Msg);
    EXPECT_EQ(HookAttachmentCount(gone), 1);
    int countAtDestruction = -1;
    // By the time the destroyed signal fires, the hook already reports no attachments for the
    // window.
    QObject::connect(gone, &QObject::destroyed, [&](QObject *obj) { countAtDestruction = HookAttachmentCount(obj); });
    delete gone;
    EXPECT_EQ(countAtDestruction, 0);

    // A client whose handler deletes the window ends the dispatch quietly.
    auto *victim = new Window;
    QPointer<QWidget> watch(victim);
    // Postprocess puts the window's own handling after this handler, and the handler deletes the
    // window. The direct call still returns the handler's 3, and the QPointer confirms that the
    // window is gone.
    struct Killer : ISubclass {
        QWidget *target;
        EMsgResponse MsgResponse() const override { return emrPostProcess; }
        qint32 WindowProc(QObject *, qint32, QEvent *) override
        {
            delete target;
            return 3;
        }
    } killer;
    killer.target = victim;
    HookAttach(&killer, victim, Msg);
    QEvent e(Msg);
    EXPECT_EQ(HookWindowProc(victim, &e), 3);
    EXPECT_TRUE(watch.isNull());
}
