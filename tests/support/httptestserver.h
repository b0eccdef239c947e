// A small HTTP/1.1 server for tests, listening on 127.0.0.1 on a free port.  It serves
// scripted routes (status, headers, body, delay, hang, close at once), records every request
// and, for requests with an absolute URI, acts as an HTTP proxy that may demand Basic
// credentials.  It runs on the test's own thread: the client's wait loop drives it.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

struct HttpRoute
{
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // extra response headers
    int delayMs = 0;          // answer after this long
    bool hang = false;        // never answer, keep the connection open
    bool closeAtOnce = false; // drop the connection without a byte (with raw: after it)
    QByteArray raw {};        // sent as it stands in place of a built response (bad framing)
    // After the body, this many filler bytes ('x'), sent as fast as the client takes them
    // and counted in the Content-Length; -1 sends them without end and no Content-Length.
    qint64 fillBytes = 0;
    int trickleMs = 0;        // with fillBytes: one filler byte every trickleMs ms instead
};

struct RecordedRequest
{
    QByteArray method;
    QByteArray target;        // as sent on the request line
    QString path;             // without query (and without scheme/host for proxy requests)
    QString query;            // after '?', still percent-encoded; "" when none
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    qint64 atMs = 0;          // when the request was complete, ms since the server started
    bool viaProxy = false;    // the request line held an absolute URI

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    HttpTestServer();
    ~HttpTestServer() override;

    bool isListening() const;
    quint16 port() const;
    // "127.0.0.1:port", the form the host settings take.
    QString hostPort() const;
    // "http://127.0.0.1:port" followed by pathAndQuery.
    QString url(const QString &pathAndQuery) const;

    // A route for "/path" answers every query of that path; "/path?query" only that query
    // (exact text as sent) and wins over the path alone.
    void route(const QString &target, const HttpRoute &reply);
    void route(const QString &target, int status, const QByteArray &body);
    // What unrouted requests get (default: 404 with a small HTML page).
    void setFallback(const HttpRoute &reply);
    // Asked first for every request: a reply of its own choosing (true), or the routes (false).
    // Lets a test answer by what a query asks for rather than by its exact text.
    using Responder = std::function<bool(const RecordedRequest &request, HttpRoute &reply)>;
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Proxy requests then need "Proxy-Authorization: Basic ..." for user:password.
    void requireProxyAuth(const QString &user, const QString &password);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Requests whose path starts with prefix (all when prefix is empty).
    int countRequests(const QString &prefix = QString()) const;
    void clearRequests() { m_requests.clear(); }
    // Runs action once, from the event loop the client waits in, as soon as the server has
    // had `requests` requests whose path starts with prefix: a cancel or close "during the
    // request" then really comes during it, however slow the machine.
    void onceRequested(int requests, const QString &prefix, QObject *context, std::function<void()> action) const;

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);
    void writeResponse(QTcpSocket *socket, const HttpRoute &reply);
    void writeFiller(QTcpSocket *socket, qint64 bytes, int trickleMs);

    QTcpServer *m_server;
    QElapsedTimer m_clock;
    QHash<QString, HttpRoute> m_routes;
    HttpRoute m_fallback;
    Responder m_responder;
    QByteArray m_proxyCredentials;  // base64 of user:password, empty = no check
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace testsupport
