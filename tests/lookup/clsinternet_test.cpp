/*
 * Drives clsInternet against local HTTP test servers to pin its request behaviour: fixed headers,
 * error pages returned as replies with their status, byte-wise decoding, sleeping time-outs,
 * cancels, refused nested requests, the one-second throttle, and reinitialising or deleting the
 * client mid-wait. A proxy fixture covers the modes of Initialize. Later tests cover the
 * connection test against the configured host, URL escaping, and replies that are oversized,
 * trickled, badly framed or redirected elsewhere. Request blocks the caller but runs a wait loop,
 * so timers and server callbacks fire inside it; that is how cancels, nested calls and
 * reinitialising are injected mid-request.
 */
#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "tests/support/httptestserver.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

using testsupport::HttpRoute;
using testsupport::HttpTestServer;

namespace {

// Sums user and system CPU time of this process in seconds, adding the whole seconds and the
// microsecond parts separately before joining them.
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class InternetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        // Mode 1 with empty proxy fields; the proxy tests show this mode connects directly and
        // ignores http_proxy.
        client.Initialize(1, QString(), QString(), QString(), QString());
    }

    HttpTestServer server;
    clsInternet client;
};

TEST_F(InternetTest, BothFixedHeadersOnGetAndPost)
{
    server.route("/page", 200, "hello");
    EXPECT_EQ(client.Request(server.url("/page"), false, 5, "GET"), "hello");
    EXPECT_EQ(client.Request(server.url("/page"), false, 5, "POST", "a=1&b=2"), "hello");
    ASSERT_EQ(server.requests().size(), 2);
    for (const auto &request : server.requests()) {
        // Both methods carry the form content type and the client's user agent, GET included.
        EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request.header("user-agent"), clsInternet::userAgent());
        EXPECT_FALSE(request.viaProxy);
    }
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[1].method, "POST");
    EXPECT_EQ(server.requests()[1].body, "a=1&b=2");
    // LastStatus holds the HTTP status of the latest request.
    EXPECT_EQ(client.LastStatus(), 200);
}

TEST_F(InternetTest, ErrorPageIsAReplyWithItsStatus)
{
    // An unrouted path gets the test server's 404 page, and Request returns that body rather than
    // an empty string.
    EXPECT_EQ(client.Request(server.url("/missing"), false, 5), "<html><body>404 Not Found</body></html>");
    EXPECT_EQ(client.LastStatus(), 404);
    server.route("/busy", 503, "<html>Service Unavailable</html>");
    EXPECT_EQ(client.Request(server.url("/busy"), false, 5), "<html>Service Unavailable</html>");
    EXPECT_EQ(client.LastStatus(), 503);
}

TEST_F(InternetTest, BodyDecodedAsUtf8OrByteWise)
{
    server.route("/utf8", 200, "Bj\xC3\xB6rk \xE2\x82\xAC");
    EXPECT_EQ(client.Request(server.url("/utf8"), false, 5), QString::fromUtf8("Björk €"));
    // Not valid UTF-8 as a whole (a lone 0xE9), yet holding a two-byte pair: byte-wise, the
    // pair repaired.
    server.route("/mixed", 200, "caf\xE9 \xC3\xA4");
    EXPECT_EQ(client.Request(server.url("/mixed"), false, 5), QString::fromUtf8("café ä"));
}

TEST_F(InternetTest, HangingRouteEndsByTimeOutWithoutCpu)
{
    HttpRoute hang;
    hang.hang = true;
    server.route("/hang", hang);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = processCpuSeconds();
    EXPECT_EQ(client.Request(server.url("/hang"), false, 2), "");
    const double cpu = processCpuSeconds() - cpuBefore;
    // The lower bound leaves 50 ms of timer slack under the 2000 ms time-out; the upper bound
    // allows for scheduling.
    EXPECT_GE(clock.elapsed(), 1950);
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_LT(cpu, 0.3) << "the wait must sleep, not spin";
    EXPECT_FALSE(client.DoingRequest());
    // A timed-out request leaves status 0, as no reply arrived.
    EXPECT_EQ(client.LastStatus(), 0);
}

TEST_F(InternetTest, TransportFailuresReturnAtOnce)
{
    HttpRoute drop;
    drop.closeAtOnce = true;
    server.route("/drop", drop);
    QElapsedTimer clock;
    clock.start();
    // The server closes without answering: an empty reply at once, not after the 10-second
    // time-out.
    EXPECT_EQ(client.Request(server.url("/drop"), false, 10), "");
    // A port nobody listens on: refused.
    quint16 closedPort;
    {
        // A server going out of scope frees its port, leaving a port that refuses connections.
        HttpTestServer gone;
        closedPort = gone.port();
    }
    EXPECT_EQ(client.Request(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort), false, 10), "");
    // Names under .invalid never resolve, so this request fails at the name lookup.
    EXPECT_EQ(client.Request("http://no-such-host.invalid/", false, 10), "");
    EXPECT_EQ(client.Request("not a url", false, 10), "");
    // All four failures together must take less than half of one time-out.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(client.DoingRequest());
}

TEST_F(InternetTest, CancelFromATimerEndsTheWait)
{
    HttpRoute hang;
    hang.hang = true;
    server.route("/hang", hang);
    // The timer fires inside Request's wait loop after 200 ms, long before the 15-second time-out.
    QTimer::singleShot(200, &client, [this] { client.CancelRequest(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client.Request(server.url("/hang"), false, 15), "");
    EXPECT_LT(clock.elapsed(), 2000);
    // A cancel with nothing running does not spoil the next request.
    client.CancelRequest();
    server.route("/ok", 200, "fine");
    EXPECT_EQ(client.Request(server.url("/ok"), false, 5), "fine");
}

TEST_F(InternetTest, NestedRequestRefusedWhileFirstGetsItsBody)
{
    HttpRoute slow;
    slow.body = "slow body";
    slow.delayMs = 500;
    server.route("/slow", slow);
    server.route("/other", 200, "other");
    QString nested = "unset";
    bool busyInside = false;
    qint64 nestedMs = -1;
    // From the wait loop, once the server holds the slow request and before it answers.
    server.onceRequested(1, "/slow", &client, [&] {
        busyInside = client.DoingRequest();
        QElapsedTimer t;
        t.start();
        nested = client.Request(server.url("/other"), false, 5);
        nestedMs = t.elapsed();
    });
    EXPECT_EQ(client.Request(server.url("/slow"), false, 5), "slow body");
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(nested, "");
    // The nested call is turned away at once rather than queued or run, and never reaches the
    // server.
    EXPECT_LT(nestedMs, 50);
    EXPECT_EQ(server.countRequests("/other"), 0);
}

TEST_F(InternetTest, ThrottledRequestsStartASecondApart)
{
    server.route("/a", 200, "a");
    QElapsedTimer clock;
    clock.start();
    // Two throttled requests start at least a second apart; the unthrottled one after them goes
    // out at once.
    EXPECT_EQ(client.Request(server.url("/a"), true, 5), "a");
    EXPECT_EQ(client.Request(server.url("/a"), true, 5), "a");
    EXPECT_GE(clock.elapsed(), 1000);
    clock.start();
    EXPECT_EQ(client.Request(server.url("/a"), false, 5), "a");  // unthrottled: no wait
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_EQ(server.requests().size(), 3);
    // Arrival times: the first request may reach the server a little late (a new
    // connection), so the gap seen there can fall short of the full second by that much.
    EXPECT_GE(server.requests()[1].atMs - server.requests()[0].atMs, 900);
}

TEST_F(InternetTest, CancelDuringTheThrottleIsHonoured)
{
    server.route("/a", 200, "a");
    EXPECT_EQ(client.Request(server.url("/a"), true, 5), "a");
    QTimer::singleShot(100, &client, [this] { client.CancelRequest(); });
    // The cancel fires while the second request waits out the throttle, so that request never
    // reaches the server.
    EXPECT_EQ(client.Request(server.url("/a"), true, 5), "");
    EXPECT_EQ(server.countRequests("/a"), 1);
}

TEST_F(InternetTest, ReinitialiseDuringAWaitEndsThatRequest)
{
    HttpRoute slow;
    slow.body = "old reply";
    slow.delayMs = 400;
    server.route("/slow", slow);
    server.route("/fresh", 200, "fresh");
    QString inner = "unset";
    bool waiting = false;
    // Initialize inside the wait ends the pending slow request, yet the client serves a new
    // request right away from the same callback.
    server.onceRequested(1, "/slow", &client, [&] {
        waiting = client.DoingRequest();
        client.Initialize(1, QString(), QString(), QString(), QString());
        inner = client.Request(server.url("/fresh"), false, 5);
    });
    QElapsedTimer clock;
    clock.start();
    // The outer call gets an empty reply, not the old body that arrives after the delay.
    EXPECT_EQ(client.Request(server.url("/slow"), false, 5), "");
    EXPECT_TRUE(waiting);
    EXPECT_EQ(inner, "fresh");
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(client.DoingRequest());
    EXPECT_EQ(client.Request(server.url("/fresh"), false, 5), "fresh");
}

TEST(Internet, ClientDestroyedWhileARequestWaits)
{
    HttpTestServer server;
    HttpRoute hang;
    hang.hang = true;
    server.route("/hang", hang);
    auto *client = new clsInternet;
    client->Initialize(1, QString(), QString(), QString(), QString());
    // Deleting the client from a timer inside its own wait must end that wait with an empty reply,
    // well before the 10-second time-out.
    QTimer::singleShot(100, [client] { delete client; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client->Request(server.url("/hang"), false, 10), "");
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(Internet, NoRequestBeforeInitializeAndModeMinusOneRefuses)
{
    HttpTestServer server;
    server.route("/", 200, "<html>");
    clsInternet client;
    // A client never initialized sends nothing; mode -1 sends nothing either; after mode 1 the
    // same request succeeds.
    EXPECT_EQ(client.Request(server.url("/"), false, 5), "");
    client.Initialize(-1, QString(), QString(), QString(), QString());
    EXPECT_EQ(client.Request(server.url("/"), false, 5), "");
    EXPECT_EQ(server.requests().size(), 0);
    client.Initialize(1, QString(), QString(), QString(), QString());
    EXPECT_EQ(client.Request(server.url("/"), false, 5), "<html>");
}

// The proxy is a second test server: it sees absolute URIs; the origin sees nothing.
class ProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        proxy.route("/doc", 200, "via proxy");
        origin.route("/doc", 200, "direct");
    }
    // Environment proxy variables are process-wide, so each test that sets them must clear them
    // again.
    void TearDown() override { qunsetenv("http_proxy"); qunsetenv("no_proxy"); }
    QString proxyPort() const { return QString::number(proxy.port()); }

    HttpTestServer proxy;
    HttpTestServer origin;
    clsInternet client;
};

TEST_F(ProxyTest, ModeThreeWithCredentials)
{
    proxy.requireProxyAuth("anna", "s3cret");
    // The host has blanks around it and still works.
    client.Initialize(3, " 127.0.0.1 ", proxyPort(), "anna", "s3cret");
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 5), "via proxy");
    EXPECT_EQ(origin.requests().size(), 0);
    ASSERT_FALSE(proxy.requests().isEmpty());
    EXPECT_TRUE(proxy.requests().last().viaProxy);
    EXPECT_TRUE(proxy.requests().last().target.startsWith("http://127.0.0.1:"));
    EXPECT_EQ(proxy.requests().last().header("user-agent"), clsInternet::userAgent());
    // Answered once, not in a loop: at most the challenge and the authorised request.
    EXPECT_LE(proxy.requests().size(), 2);
}

TEST_F(ProxyTest, ModeThreeWithoutOrWithWrongCredentialsIsRefused)
{
    proxy.requireProxyAuth("anna", "s3cret");
    client.Initialize(3, "127.0.0.1", proxyPort(), "", "");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 10), "");
    // Without credentials the challenge is not answered: one request, and the proxy's refusal
    // becomes an empty reply.
    EXPECT_EQ(proxy.requests().size(), 1);

    proxy.clearRequests();
    client.Initialize(3, "127.0.0.1", proxyPort(), "anna", "wrong");
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 10), "");
    // Wrong credentials are tried once at most, not retried.
    EXPECT_LE(proxy.requests().size(), 2);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(origin.requests().size(), 0);
}

TEST_F(ProxyTest, ProxyThatRefusesTheConnectionFailsAtOnce)
{
    quint16 closedPort;
    {
        HttpTestServer gone;
        closedPort = gone.port();
    }
    client.Initialize(3, "127.0.0.1", QString::number(closedPort), "", "");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 10), "");
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(origin.requests().size(), 0);
}

TEST_F(ProxyTest, ModeOneIgnoresHttpProxyVariable)
{
    qputenv("http_proxy", ("http://127.0.0.1:" + proxyPort()).toLatin1());
    // Mode 1 connects directly even with a host and port given and http_proxy set.
    client.Initialize(1, "127.0.0.1", proxyPort(), "", "");
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 5), "direct");
    EXPECT_EQ(proxy.requests().size(), 0);
}

TEST_F(ProxyTest, ModeZeroFollowsTheSystemSettings)
{
    qputenv("http_proxy", ("http://127.0.0.1:" + proxyPort()).toLatin1());
    // Mode 0 takes the proxy from the environment, which a direct client would not reach.
    client.Initialize(0, "", "", "", "");
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 5), "via proxy");
    EXPECT_EQ(origin.requests().size(), 0);
}

TEST_F(ProxyTest, BadProxySettingsKeepTheOldClient)
{
    client.Initialize(3, "127.0.0.1", proxyPort(), "anna", "s3cret");
    // Each bad call is ignored, so the earlier good proxy settings stay in use.
    client.Initialize(3, "   ", "8080", "x", "y");      // blank host
    client.Initialize(3, "127.0.0.1", "80a", "x", "y"); // port with a letter
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 5), "via proxy");
    EXPECT_EQ(origin.requests().size(), 0);

    // Before any good Initialize there is no client at all.
    clsInternet fresh;
    // A blank host in the first call leaves the client without any connection, so its requests
    // fail.
    fresh.Initialize(3, "", "8080", "", "");
    EXPECT_EQ(fresh.Request(origin.url("/doc"), false, 5), "");
}

TEST_F(ProxyTest, ModeMinusOneRefusesEveryRequest)
{
    proxy.requireProxyAuth("anna", "s3cret");
    client.Initialize(3, "127.0.0.1", proxyPort(), "anna", "s3cret");
    client.Initialize(-1, "", "", "other", "other");
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 5), "");
    EXPECT_EQ(proxy.requests().size(), 0);
    // The stored credentials are still anna's (-1 returns before storing).
    client.Initialize(3, "127.0.0.1", proxyPort(), "anna", "s3cret");
    EXPECT_EQ(client.Request(origin.url("/doc"), false, 5), "via proxy");
}

TEST(Internet, TestConnectionAsksTheMusicBrainzHomePageAndWantsA2xxHtmlPage)
{
    // Out of the box the test asks the server the lookups ask.
    const OnlineHosts defaults;
    // Default hosts point the connection test at the same server the lookups use.
    EXPECT_EQ(defaults.connectionTest, defaults.musicBrainz);

    HttpTestServer server;
    // onlineHosts() is shared state, so the test points it at the local server over plain HTTP and
    // restores the saved copy at the end.
    const OnlineHosts saved = onlineHosts();
    onlineHosts().connectionTest = server.hostPort();
    onlineHosts().musicBrainzScheme = QStringLiteral("http");
    clsInternet client;
    client.Initialize(1, "", "", "", "");
    // Only a 2xx reply whose body contains "html" in any case passes; a redirect is followed and
    // judged by the page it lands on.
    const struct {
        const char *name;
        testsupport::HttpRoute home;
        bool ok;
    } cases[] = {
        {"an HTML page in capitals", {200, "<HTML><BODY>HELLO</BODY></HTML>", {}, 0, false, false}, true},
        {"a page without html", {200, "plain text", {}, 0, false, false}, false},
        {"a gateway's error page", {502, "<html>Bad Gateway</html>", {}, 0, false, false}, false},
        {"a missing page", {404, "<html>Not Found</html>", {}, 0, false, false}, false},
        {"a service that is down", {503, "<html>Unavailable</html>", {}, 0, false, false}, false},
        {"a redirect to a page that works",
         {301, "", {{"Location", server.url("/home").toUtf8()}}, 0, false, false}, true},
        {"a redirect to an error page",
         {302, "", {{"Location", server.url("/gone").toUtf8()}}, 0, false, false}, false},
    };
    server.route("/home", 200, "<!DOCTYPE html><html>MusicBrainz</html>");
    server.route("/gone", 500, "<html>Internal error</html>");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.route("/", c.home);
        EXPECT_EQ(client.TestConnection(), c.ok);
        ASSERT_FALSE(server.requests().isEmpty());
        // Each check starts with one GET for the root path.
        EXPECT_EQ(server.requests()[0].method, "GET");
        EXPECT_EQ(server.requests()[0].target, "/");
    }
    onlineHosts() = saved;
}

TEST(Internet, UrlEscape)
{
    // Text becomes Windows-1252 bytes, and each shown byte other than letters, digits and -_*! is
    // percent-escaped. CR, LF and a CRLF pair each become one blank before escaping, so "a\r\nb"
    // gives "a%20b". A character outside the code page becomes a question mark first.
    const struct { const char *in; const char *out; } cases[] = {
        {"50% off", "50%25%20off"},
        {"a+b=c", "a%2Bb%3Dc"},
        {"\xC3\x84rger", "%C4rger"},
        {"a\r\nb\rc\nd", "a%20b%20c%20d"},
        {"AC/DC (Live)", "AC%2FDC%20%28Live%29"},
        {"x?y&z#w", "x%3Fy%26z%23w"},
        {"ok-_*!", "ok-_*!"},
        // Outside the table: the Windows-1252 byte, like the table's own letters.
        {"caf\xC3\xA9", "caf%E9"},
        {"tab\there", "tab%09here"},
        {"\xE2\x82\xAC 5", "%80%205"},
        // Not in the code page at all: a question mark, escaped.
        {"\xE2\x98\x83", "%3F"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clsInternet::urlEscape(QString::fromUtf8(c.in)), QString::fromLatin1(c.out)) << c.in;
}

} // namespace

namespace {

// What a hostile or broken server may send.  Each reply ends as a failure ("") or as what the
// headers promised, long before the time-out, and nothing grows with what the server sends.
TEST_F(InternetTest, OversizedRepliesEndAtOnceAsFailures)
{
    // A reply body may hold at most kMaxReplyBytes; a body of exactly that size is still returned.
    const qint64 cap = clsInternet::kMaxReplyBytes;
    HttpRoute declared;          // announced in its Content-Length, and sent
    declared.body = "<html>";
    // "<html>" plus cap bytes of fill comes to more than the cap, and the header announces that
    // size up front.
    declared.fillBytes = cap;
    server.route("/declared", declared);
    HttpRoute endless;           // no Content-Length, never ends
    endless.body = "210 Found inexact matches, list follows\r\n";
    // A fill of -1 makes the route send without end and without a length.
    endless.fillBytes = -1;
    server.route("/endless", endless);
    HttpRoute atCap;             // exactly as much as a reply may hold
    atCap.fillBytes = cap;
    server.route("/atcap", atCap);

    for (const char *path : {"/declared", "/endless"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(client.Request(server.url(path), false, 60), "");
        // The 60-second time-out is far above the bound, so an empty reply here must come from the
        // size cap.
        EXPECT_LT(clock.elapsed(), 20000) << "ended by the time-out, not by its size";
        EXPECT_FALSE(client.DoingRequest());
    }
    // With no body text and a fill of exactly the cap, the reply comes back whole.
    EXPECT_EQ(client.Request(server.url("/atcap"), false, 60).size(), cap);
}

// No service needs cookies.  Kept, they would pile up over a run of thousands of lookups
// (each reply may set new ones) and go back with every request, to every server.
TEST_F(InternetTest, CookiesAreNeitherKeptNorSentBack)
{
    HttpRoute setter;
    setter.body = "ok";
    // A 1000-byte session cookie and a day-long one; neither may come back on a later GET or POST.
    setter.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=") + QByteArray(1000, 'v') + "; Path=/"));
    setter.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("track=1; Path=/; Max-Age=86400")));
    server.route("/set", setter);
    server.route("/next", 200, "next");
    EXPECT_EQ(client.Request(server.url("/set"), false, 5), "ok");
    EXPECT_EQ(client.Request(server.url("/next"), false, 5, "POST", "a=1"), "next");
    EXPECT_EQ(client.Request(server.url("/set"), false, 5), "ok");
    ASSERT_EQ(server.requests().size(), 3);
    for (const auto &request : server.requests())
        EXPECT_TRUE(request.header("cookie").isEmpty()) << request.path.toStdString();
}

TEST_F(InternetTest, TrickledReplyEndsByTheTimeOutOfTheWholeRequest)
{
    HttpRoute trickle;
    trickle.fillBytes = -1;
    // Bytes keep arriving every 100 ms, so a time-out restarted by each arrival would never fire;
    // the 2-second limit holds for the whole request.
    trickle.trickleMs = 100;
    server.route("/trickle", trickle);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client.Request(server.url("/trickle"), false, 2), "");
    EXPECT_GE(clock.elapsed(), 1950);
    EXPECT_LT(clock.elapsed(), 3500);
}

TEST_F(InternetTest, BrokenFramingAndRedirectsElsewhere)
{
    // A short body fails, and a long one is cut to its Content-Length. A negative or oversized
    // length reads to the close, while broken chunk sizes and a missing status line fail.
    // Redirects to file or ftp are not followed.
    const struct {
        const char *name;
        QByteArray raw;
        const char *reply;
    } cases[] = {
        {"a body shorter than its Content-Length",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", ""},
        {"a body longer than its Content-Length",
         "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlonger", "long"},
        // No usable length: the body runs to the connection's close.
        {"a negative Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nbody", "body"},
        {"a Content-Length past 2^63",
         "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nbody", "body"},
        {"chunks of no size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbody\r\n", ""},
        {"a chunk of 2^64", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\nbody\r\n", ""},
        {"no status line", "garbage\r\n\r\n", ""},
        {"a redirect to a file", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n", ""},
        {"a redirect to ftp", "HTTP/1.1 301 Moved\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRoute route;
        route.raw = c.raw;
        // closeAtOnce ends the connection after the raw bytes, which lets the rows without a
        // usable length read to the end.
        route.closeAtOnce = true;
        server.route("/raw", route);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(client.Request(server.url("/raw"), false, 10), QString::fromLatin1(c.reply));
        EXPECT_LT(clock.elapsed(), 5000);
    }

    // The body of a redirect is not part of the reply.
    server.route("/moved", {301, "<html>moved</html>", {{"Location", server.url("/here").toUtf8()}}, 0, false, false});
    server.route("/here", 200, "here");
    // The redirect's own body is dropped; only the target page's body comes back.
    EXPECT_EQ(client.Request(server.url("/moved"), false, 10), "here");

    // A redirect to itself ends, and so does a loop between two pages.
    server.route("/self", {302, "", {{"Location", server.url("/self").toUtf8()}}, 0, false, false});
    server.route("/ping", {302, "", {{"Location", server.url("/pong").toUtf8()}}, 0, false, false});
    server.route("/pong", {302, "", {{"Location", server.url("/ping").toUtf8()}}, 0, false, false});
    for (const char *path : {"/self", "/ping"}) {
        SCOPED_TRACE(path);
        server.clearRequests();
        EXPECT_EQ(client.Request(server.url(path), false, 10), "");
        // A redirect loop ends with an empty reply after a bounded number of hops, at most 100
        // requests here.
        EXPECT_LE(server.requests().size(), 100);
    }
}

} // namespace
