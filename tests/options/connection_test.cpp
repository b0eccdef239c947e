// The connection test of page "con" against servers of the test's own on 127.0.0.1: what it
// reports, that it tries the dialog's choices (a proxy with credentials among them) and then
// puts the saved connection back, what it refuses to try, and a wait that the closing of the
// dialog or a second click interrupts.
#include "tests/options/optionsfixture.h"

#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "tests/support/httptestserver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

using testsupport::HttpRoute;
using testsupport::HttpTestServer;
using testsupport::ScriptedDialogs;

// Never printed: the tests only ask whether it turns up somewhere.
constexpr char kPassword[] = "pa55 w0rd:x";

HttpRoute page(int status, const QByteArray &body, int delayMs = 0)
{
    return {status, body, {}, delayMs, false, false};
}

class ConnectionTest : public OptionsTest
{
protected:
    // SetUp runs the base fixture first, then makes sure both local servers listen before their
    // ports are used. It copies the host table before changing it so TearDown can put it back
    // whole.
    void SetUp() override
    {
        OptionsTest::SetUp();
        ASSERT_TRUE(m_site.isListening());
        ASSERT_TRUE(m_proxy.isListening());
        m_savedHosts = onlineHosts();
        // The connection test is aimed at m_site's host and port, so every test request stays on
        // this machine.
        onlineHosts().connectionTest = m_site.hostPort();
        onlineHosts().musicBrainzScheme = QStringLiteral("http");
        // "/doc" answers the plain word "direct". A later request that gets this word went
        // straight to m_site, because m_proxy answers everything with its HTML fallback page.
        m_site.route(QStringLiteral("/doc"), 200, "direct");
        m_proxy.setFallback(page(200, "<html>through the proxy</html>"));
        FolderNaming.BaseFolder = m_dir.path();
        // Saved: a direct connection.
        ConnectionMode = 1;
        // A fresh client is set up with the saved direct settings. The tests later compare
        // ConnectionMode and ProxyPassword against this state to show that the dialog's choices
        // were not kept.
        InternetClient = new clsInternet();
        InternetClient->Initialize(ConnectionMode, ProxyServer, ProxyPort, ProxyUser, ProxyPassword);
    }
    void TearDown() override
    {
        // The dialog first: it may still hold a test on the client.
        OptionsTest::TearDown();
        delete InternetClient;
        InternetClient = nullptr;
        // The host table goes back to the copy taken in SetUp, so later tests see the hosts they
        // started with.
        onlineHosts() = m_savedHosts;
    }

    // Shows page "con", picks the proxy choice (index 2) and fills its four boxes with user "me"
    // and the given password. It only fills the boxes; it runs no test.
    void chooseProxy(frmOptions &dlg, const QString &address, const QString &port,
                     const QString &password)
    {
        dlg.ShowOptionsPage(QStringLiteral("con"));
        dlg.chkConnection[2]->setChecked(true);
        dlg.txtProxy->setText(address);
        dlg.txtProxyPort->setText(port);
        dlg.txtProxyUser->setText(QStringLiteral("me"));
        dlg.txtProxyPass->setText(password);
    }

    // The texts of the message boxes shown, and that none holds the password.
    QStringList messages() const
    {
        QStringList texts;
        // EXPECT_FALSE records a failure without stopping, so every text is still collected and
        // returned for the caller's own comparison.
        for (const ScriptedDialogs::Shown &s : m_dialogs.shown()) {
            EXPECT_FALSE(s.text.contains(QLatin1String(kPassword)));
            texts.append(s.text);
        }
        return texts;
    }

    // No request line, to the site or through the proxy, carried the password.
    void expectPasswordInNoUrl() const
    {
        // Both servers are checked, because the password could leak into a request target on
        // either the direct path or the proxied one.
        for (const HttpTestServer *server : {&m_site, &m_proxy}) {
            for (const testsupport::RecordedRequest &r : server->requests())
                EXPECT_FALSE(r.target.contains(QByteArray(kPassword)));
        }
    }

    // m_site serves the test page and "/doc"; m_proxy receives proxied requests and may demand
    // credentials.
    HttpTestServer m_site;
    HttpTestServer m_proxy;
    OnlineHosts m_savedHosts;
};

} // namespace

TEST_F(ConnectionTest, ReportsWhetherTheTestPageAnsweredWithSuccess)
{
    // Each case routes "/" differently and expects its own message text and icon. A 502 with an
    // HTML body must still count as a failure, so the status decides the result, not the body.
    const struct {
        const char *name;
        HttpRoute home;
        int message;
        dialogs::Icon icon;
    } cases[] = {
        {"an HTML page", page(200, "<!DOCTYPE html><html>MusicBrainz</html>"), 13, dialogs::Information},
        {"a gateway's HTML error page", page(502, "<html>502 Bad Gateway</html>"), 14, dialogs::Critical},
    };
    // The settings bytes are taken once before the loop, so any case that saved something would
    // show up as a difference.
    const QByteArray before = settingsBytes();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_site.route(QStringLiteral("/"), c.home);
        // Requests and dialogs are cleared per case, so the counts of one request and one message
        // apply to this case alone.
        m_site.clearRequests();
        m_dialogs.clear();
        frmOptions &dlg = open();
        dlg.ShowOptionsPage(QStringLiteral("con"));
        // Choice 0 uses the system's settings, which here lead straight to m_site.
        dlg.chkConnection[0]->setChecked(true); // the system's settings: none here
        ASSERT_TRUE(dlg.cmdTestConnection->isEnabled());
        dlg.cmdTestConnection->click();

        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.shown()[0].text, GetLangText(10, 16, c.message));
        EXPECT_EQ(m_dialogs.shown()[0].icon, c.icon);
        EXPECT_EQ(m_site.countRequests(QStringLiteral("/")), 1);
        // After the test the button caption is text 15 again, and the buttons disabled during the
        // wait are back on.
        EXPECT_EQ(dlg.cmdTestConnection->text(), GetLangText(10, 16, 15));
        EXPECT_TRUE(dlg.cmdOK->isEnabled());
        EXPECT_TRUE(dlg.cmdRestore->isEnabled());
        EXPECT_TRUE(dlg.cmdTestConnection->isEnabled());
        EXPECT_FALSE(dlg.isTesting());
        // A busy cursor left on the stack would show the wait was not fully unwound.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The test saves nothing.
        EXPECT_EQ(settingsBytes(), before);
    }
}

TEST_F(ConnectionTest, ANamedProxyIsTriedWithItsCredentialsThenTheSavedConnectionIsBack)
{
    // The proxy accepts only user "me" with kPassword. Success (text 13) therefore proves the
    // credentials from the dialog reached it.
    m_proxy.requireProxyAuth(QStringLiteral("me"), QLatin1String(kPassword));
    frmOptions &dlg = open();
    const QString port = QString::number(m_proxy.port());

    chooseProxy(dlg, QStringLiteral("127.0.0.1"), port, QLatin1String(kPassword));
    dlg.cmdTestConnection_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(10, 16, 13)});
    ASSERT_FALSE(m_proxy.requests().isEmpty());
    EXPECT_TRUE(m_proxy.requests().last().viaProxy);
    // No request reached m_site, so the successful answer came from the proxy's fallback page and
    // not from a direct path.
    EXPECT_EQ(m_site.countRequests(), 0);

    m_dialogs.clear();
    m_proxy.clearRequests();
    // With a wrong password the proxy is still contacted, but the test now reports failure (text
    // 14).
    dlg.txtProxyPass->setText(QStringLiteral("wrong"));
    dlg.cmdTestConnection_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(10, 16, 14)});
    EXPECT_FALSE(m_proxy.requests().isEmpty());
    EXPECT_EQ(m_site.countRequests(), 0);

    // The program's next request goes the saved way: direct.
    m_proxy.clearRequests();
    // After both tests the program's own client fetches "/doc" directly and the proxy sees
    // nothing. ConnectionMode stays 1 and ProxyPassword stays empty.
    EXPECT_EQ(InternetClient->Request(m_site.url(QStringLiteral("/doc")), false, 5),
              QStringLiteral("direct"));
    EXPECT_EQ(m_proxy.requests().size(), 0);
    EXPECT_EQ(ConnectionMode, 1);
    EXPECT_TRUE(ProxyPassword.isEmpty());
    expectPasswordInNoUrl();
}

TEST_F(ConnectionTest, AProxyOkWouldRefuseIsNotTried)
{
    // Each case fails the proxy check on either the address or the port. The dialog must show text
    // 6, focus the offending box, keep page "con" and send no request anywhere.
    const struct {
        const char *name;
        const char *address;
        const char *port;
        const char *focus;
    } cases[] = {
        {"a blank address", "  ", "8080", "txtProxy"},
        {"a port with a letter", "127.0.0.1", "80a", "txtProxyPort"},
        {"a port out of range", "127.0.0.1", "70000", "txtProxyPort"},
        {"no port", "127.0.0.1", "", "txtProxyPort"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.clear();
        frmOptions &dlg = open();
        chooseProxy(dlg, QString::fromLatin1(c.address), QString::fromLatin1(c.port),
                    QLatin1String(kPassword));
        // The caption is kept so the test can show it never switched to its waiting state.
        const QString caption = dlg.cmdTestConnection->text();
        dlg.cmdTestConnection->click();
        EXPECT_EQ(messages(), QStringList{GetLangText(10, 16, 6)});
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
        EXPECT_EQ(dlg.shownPage(), QStringLiteral("con"));
        EXPECT_EQ(dlg.cmdTestConnection->text(), caption);
        EXPECT_EQ(m_site.countRequests(), 0);
        EXPECT_EQ(m_proxy.countRequests(), 0);
    }
}

TEST_F(ConnectionTest, ASecondClickDuringTheWaitSendsNothing)
{
    // The 400 ms delay keeps the request open long enough for the callback to act while the dialog
    // waits.
    m_site.route(QStringLiteral("/"), page(200, "<html>late</html>", 400));
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("con"));
    bool checked = false;
    // The callback runs once, on the first request to "/", with the dialog as its context. It
    // checks the waiting state from inside the wait.
    m_site.onceRequested(1, QStringLiteral("/"), &dlg, [&] {
        checked = true;
        EXPECT_TRUE(dlg.isTesting());
        EXPECT_FALSE(dlg.cmdOK->isEnabled());
        EXPECT_FALSE(dlg.cmdRestore->isEnabled());
        EXPECT_FALSE(dlg.cmdTestConnection->isEnabled());
        // The no-internet choice and back must not switch the button on in the wait.
        dlg.chkConnection[3]->setChecked(true);
        dlg.chkConnection[1]->setChecked(true);
        EXPECT_FALSE(dlg.cmdTestConnection->isEnabled());
        // Both a click on the disabled button and a direct slot call are tried; neither may start
        // a second request.
        dlg.cmdTestConnection->click();
        dlg.cmdTestConnection_Click();
    });
    dlg.cmdTestConnection_Click();
    EXPECT_TRUE(checked);
    // Exactly one request to "/" proves the second attempts sent nothing.
    EXPECT_EQ(m_site.countRequests(QStringLiteral("/")), 1);
    EXPECT_EQ(messages(), QStringList{GetLangText(10, 16, 13)});
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    EXPECT_TRUE(dlg.cmdTestConnection->isEnabled());
}

TEST_F(ConnectionTest, ClosingTheDialogDuringTheWaitEndsTheTestWithoutAWord)
{
    // A hanging route never answers, so only closing the dialog can end the wait.
    HttpRoute hang;
    hang.hang = true;
    m_site.route(QStringLiteral("/"), hang);

    // Closed with Cancel: the dialog is still there, hidden; it shows nothing.
    frmOptions &dlg = open();
    dlg.ShowOptionsPage(QStringLiteral("con"));
    const QString caption = dlg.cmdTestConnection->text();
    // Cancel is clicked from inside the wait. The test must then end silently and restore the
    // caption and cursor.
    m_site.onceRequested(1, QStringLiteral("/"), &dlg, [&] { dlg.cmdCancel->click(); });
    dlg.cmdTestConnection_Click();
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.cmdTestConnection->text(), caption);
    EXPECT_EQ(m_site.countRequests(QStringLiteral("/")), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Destroyed in the wait: the handler returns without touching it.
    frmOptions *doomed = &open();
    doomed->ShowOptionsPage(QStringLiteral("con"));
    // The callback's context is the main window, not the dialog, because the callback destroys the
    // dialog itself.
    m_site.onceRequested(2, QStringLiteral("/"), m_window.get(), [&] { m_dialog.reset(); });
    doomed->cmdTestConnection_Click();
    EXPECT_EQ(m_dialog, nullptr);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(m_site.countRequests(QStringLiteral("/")), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Either way the client is on the saved connection again.
    EXPECT_FALSE(InternetClient->DoingRequest());
    EXPECT_EQ(InternetClient->Request(m_site.url(QStringLiteral("/doc")), false, 5),
              QStringLiteral("direct"));
}
