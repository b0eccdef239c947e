#include "lookup/clsinternet.h"

#include "lookup/onlinehosts.h"
#include "lookup/replytext.h"
#include "platform/ansi.h"
#include "platform/numeric.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

clsInternet *InternetClient = nullptr;

namespace {

// Mode 0: whatever the system says for each URL (on Linux the http_proxy/no_proxy variables).
class SystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

// No service the program speaks to needs cookies.  Kept, they would pile up over a run of
// thousands of lookups and go back with every request.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// An HTTP-level answer (any status, error pages included) counts as a reply; a failure of
// the connection, the proxy or the protocol does not.
bool isHttpAnswer(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return true;
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

} // namespace

// Everything one request owns; lives on the stack of its Request call.
struct clsInternet::Pending
{
    QEventLoop *loop = nullptr;
    bool cancelled = false;       // CancelRequest, or the client was re-initialised
    bool finished = false;
    bool answered = false;        // an HTTP answer arrived (status and body are set)
    bool proxyAuthAnswered = false;
    bool clientGone = false;      // the client was destroyed while this request waited
    bool tooLarge = false;        // the reply holds, or announced, more than a reply may
    int status = 0;
    QByteArray body;

    // Takes what has arrived of the body; false (and tooLarge) once it passes the limit.
    bool take(QNetworkReply *reply)
    {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((declared.isValid() && declared.toLongLong() > kMaxReplyBytes)
            || body.size() + reply->bytesAvailable() > kMaxReplyBytes) {
            tooLarge = true;
            return false;
        }
        body += reply->readAll();
        return true;
    }

    void wake()
    {
        if (loop)
            loop->quit();
    }
};

clsInternet::clsInternet(QObject *parent) : QObject(parent) {}

clsInternet::~clsInternet()
{
    if (m_pending)
        m_pending->clientGone = true;
    abortPending();
}

void clsInternet::abortPending()
{
    if (!m_pending)
        return;
    m_pending->cancelled = true;
    m_pending->wake();
    m_pending = nullptr;
    m_busy = false;
}

void clsInternet::Initialize(int mode, const QString &proxyServer, const QString &proxyPort,
                             const QString &proxyUser, const QString &proxyPassword)
{
    QNetworkProxy namedProxy;
    if (mode == 3) {
        const QString host = numeric::trimBlanks(proxyServer);
        if (host.isEmpty() || !numeric::isNumeric(proxyPort))
            return;
        const int port = ToLong(proxyPort);
        if (port < 0 || port > 65535)
            return;
        namedProxy = QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port));
    }

    // A request still waiting belongs to the old connection: it ends now with "", so that
    // it can never be handed a reply meant for someone else.
    abortPending();
    if (m_manager) {
        m_manager->disconnect(this);
        m_manager->deleteLater();
    }
    m_manager = new QNetworkAccessManager(this);
    m_manager->setCookieJar(new NoCookieJar(m_manager));
    // Redirects are followed, never from HTTPS down to plain HTTP.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_cancel = false;
    m_busy = false;
    m_refuseAll = false;

    // Answer a proxy's request for credentials once per request, never in a loop.
    connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy &, QAuthenticator *auth) {
                if (!m_pending || m_pending->proxyAuthAnswered)
                    return;
                m_pending->proxyAuthAnswered = true;
                if (m_proxyUser.isEmpty() || m_proxyPassword.isEmpty())
                    return;
                auth->setUser(m_proxyUser);
                auth->setPassword(m_proxyPassword);
            });

    switch (mode) {
    case 0:
        m_manager->setProxyFactory(new SystemProxyFactory);
        break;
    case 1:
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        break;
    case 3:
        m_manager->setProxy(namedProxy);
        break;
    default:
        // No internet: every request is refused.  Other codes keep the defaults.
        m_refuseAll = mode == -1;
        return;
    }
    m_proxyUser = proxyUser;
    m_proxyPassword = proxyPassword;
}

bool clsInternet::throttleWait(qint64 ms, Pending &pending)
{
    // A coarse timer may fire early; wait until the monotonic clock agrees.
    while (!pending.cancelled && m_lastStart.elapsed() < 1000) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(std::max<qint64>(1, ms)));
        pending.loop = &loop;
        loop.exec();
        pending.loop = nullptr;
        if (pending.cancelled)
            break;
        ms = 1000 - m_lastStart.elapsed();
    }
    return !pending.cancelled;
}

void clsInternet::Request(const QString &url, bool throttle, int timeOutSeconds,
                          const QString &method, const QString &body, QString &reply)
{
    reply.clear();
    m_lastStatus = 0;
    if (!m_manager || m_busy || m_refuseAll)
        return;

    Pending pending;
    m_pending = &pending;
    m_busy = true;
    m_cancel = false;
    // Only the request that is still the client's own may clear the busy state: after a
    // re-initialise another request may already be running.
    auto release = [&] {
        if (m_pending == &pending) {
            m_pending = nullptr;
            m_busy = false;
        }
    };

    if (throttle && m_lastStart.isValid() && m_lastStart.elapsed() < 1000) {
        if (!throttleWait(1000 - m_lastStart.elapsed(), pending)) {
            if (!pending.clientGone)
                release();
            return;
        }
    }
    m_lastStart.start();

    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        release();
        return;
    }
    QNetworkRequest request(target);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setRawHeader("User-Agent", userAgent());

    const QByteArray data = body.toUtf8();
    const QByteArray verb = method.toLatin1();
    QNetworkReply *sent;
    if (verb == "GET" && data.isEmpty())
        sent = m_manager->get(request);
    else if (verb == "POST")
        sent = m_manager->post(request, data);
    else
        sent = m_manager->sendCustomRequest(request, verb, data);
    QPointer<QNetworkReply> network(sent);

    // The body is taken as it arrives, so that a server sending without end is stopped at the
    // limit instead of filling the memory until the time-out.
    connect(sent, &QNetworkReply::readyRead, this, [&pending, sent] {
        if (!pending.tooLarge && !pending.take(sent))
            pending.wake();
    });
    connect(sent, &QNetworkReply::finished, this, [&pending, sent] {
        pending.finished = true;
        const QVariant status = sent->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && isHttpAnswer(sent->error()) && !pending.tooLarge
            && pending.take(sent)) {
            pending.answered = true;
            pending.status = status.toInt();
        }
        pending.wake();
    });

    if (!pending.finished && !pending.cancelled) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(std::max(0, timeOutSeconds) * 1000);
        pending.loop = &loop;
        loop.exec();
        pending.loop = nullptr;
    }
    // Destroyed while waiting (the program is closing): touch nothing of it.
    if (pending.clientGone)
        return;

    if (network) {
        network->disconnect(this);
        if (!pending.finished)
            network->abort();
        network->deleteLater();
    }
    if (pending.finished && pending.answered && !pending.cancelled) {
        m_lastStatus = pending.status;
        reply = decodeReplyBody(pending.body);
    }
    release();
}

QString clsInternet::Request(const QString &url, bool throttle, int timeOutSeconds,
                             const QString &method, const QString &body)
{
    QString reply;
    Request(url, throttle, timeOutSeconds, method, body, reply);
    return reply;
}

const char *clsInternet::userAgent()
{
    return "Verbeno/" VERBENO_VERSION " ( https://verbeno.example/ )";
}

void clsInternet::CancelRequest()
{
    m_cancel = true;
    if (m_pending) {
        m_pending->cancelled = true;
        m_pending->wake();
    }
}

bool clsInternet::TestConnection()
{
    const OnlineHosts &hosts = onlineHosts();
    const QString reply = Request(hosts.musicBrainzScheme + QStringLiteral("://")
                                      + hosts.connectionTest + u'/',
                                  false, 10, QStringLiteral("GET"), QString());
    // A proxy or a gateway answers with an HTML error page of its own when the site cannot be
    // reached: only a successful status counts.  (The reply first: a client destroyed during
    // the wait leaves it empty, and its status must not be read then.)
    return reply.toLower().contains(u"html") && m_lastStatus >= 200 && m_lastStatus <= 299;
}

QString clsInternet::urlEscape(const QString &text)
{
    // The program's fixed table, in its order ("%" first so later escapes stay intact).
    static const struct { const char16_t *from; const char *to; } table[] = {
        {u"%", "%25"}, {u"?", "%3F"}, {u"\u00C4", "%C4"}, {u"\u00DC", "%DC"},
        {u"\u00D6", "%D6"}, {u"\u00E4", "%E4"}, {u"\u00FC", "%FC"}, {u"\u00F6", "%F6"},
        {u"\u00DF", "%DF"}, {u"\r\n", "%20"}, {u"\r", "%20"}, {u"\n", "%20"},
        {u" ", "%20"}, {u"/", "%2F"}, {u"=", "%3D"}, {u"\"", "%22"}, {u"(", "%28"},
        {u")", "%29"}, {u"'", "%27"}, {u".", "%2E"}, {u",", "%2C"}, {u":", "%3A"},
        {u";", "%3B"}, {u"<", "%3C"}, {u">", "%3E"}, {u"@", "%40"}, {u"[", "%5B"},
        {u"]", "%5D"}, {u"\\", "%5C"}, {u"^", "%5E"}, {u"`", "%60"}, {u"\u00B4", "%B4"},
        {u"~", "%7E"}, {u"{", "%7B"}, {u"}", "%7D"}, {u"|", "%7C"}, {u"&", "%26"},
        {u"#", "%23"}, {u"$", "%24"}, {u"+", "%2B"},
    };
    QString escaped = text;
    for (const auto &entry : table)
        escaped.replace(QString::fromUtf16(entry.from), QString::fromLatin1(entry.to));

    // Whatever the table leaves that is not plain ASCII (other accented letters, control
    // characters) is escaped as its Windows-1252 byte, as the table's own letters are, so a
    // body never mixes two code pages; a character the code page lacks becomes "?".
    QString out;
    out.reserve(escaped.size());
    const QByteArray bytes = ansi::encode(escaped);
    for (const char b : bytes) {
        const uchar c = uchar(b);
        // The table escaped every "?" already: one here stands for a character the code
        // page lacks.
        if (c > 0x20 && c < 0x7F && c != '?') {
            out += QLatin1Char(char(c));
            continue;
        }
        out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}
