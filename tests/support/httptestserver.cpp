/*
 * Serves scripted HTTP replies on the caller's thread: the QTcpServer hands each new socket to
 * onConnection, readyRead feeds onReadable, which buffers bytes per socket, cuts out each complete
 * request, records it and passes it to answer. answer checks proxy credentials, picks a reply from
 * the responder, the routes or the fallback, and then holds, drops, delays or writes it through
 * writeResponse, which may hand a filler stream to writeFiller. m_buffers doubles as the set of
 * live sockets: a socket leaves it when it disconnects or is dropped, and events for it after that
 * are ignored.
 */
#include "tests/support/httptestserver.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace testsupport {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any status not listed gets this generic phrase, so a test can use any number and the status
    // line stays well formed.
    default: return "Status";
    }
}

} // namespace

HttpTestServer::HttpTestServer() : m_server(new QTcpServer(this))
{
    m_fallback.status = 404;
    m_fallback.body = "<html><body>404 Not Found</body></html>";
    // Port 0 lets the system pick a free port; port() reads it back.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
    m_clock.start();
}

HttpTestServer::~HttpTestServer()
{
    // Keys are copied first because aborting may emit disconnected, whose handler erases entries
    // from m_buffers.
    const auto sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

bool HttpTestServer::isListening() const
{
    return m_server->isListening();
}

quint16 HttpTestServer::port() const
{
    return m_server->serverPort();
}

QString HttpTestServer::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString HttpTestServer::url(const QString &pathAndQuery) const
{
    return QStringLiteral("http://") + hostPort() + pathAndQuery;
}

void HttpTestServer::route(const QString &target, const HttpRoute &reply)
{
    m_routes.insert(target, reply);
}

void HttpTestServer::route(const QString &target, int status, const QByteArray &body)
{
    HttpRoute reply;
    reply.status = status;
    reply.body = body;
    route(target, reply);
}

void HttpTestServer::setFallback(const HttpRoute &reply)
{
    m_fallback = reply;
}

void HttpTestServer::requireProxyAuth(const QString &user, const QString &password)
{
    // Stored already encoded so answer can compare it with the header text directly; user a with
    // password b is stored as the base64 of "a:b".
    m_proxyCredentials = (user + u':' + password).toUtf8().toBase64();
}

int HttpTestServer::countRequests(const QString &prefix) const
{
    int n = 0;
    // An empty prefix matches every path, so the default counts all requests.
    for (const RecordedRequest &r : m_requests)
        n += r.path.startsWith(prefix) ? 1 : 0;
    return n;
}

void HttpTestServer::onceRequested(int requests, const QString &prefix, QObject *context,
                                   std::function<void()> action) const
{
    // The timer belongs to context, so deleting context ends the polling; the server is captured
    // by pointer and has to outlive it.
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [this, requests, prefix, timer, action] {
        if (countRequests(prefix) < requests)
            return;
        // Stopped and queued for deletion before action runs, so action runs once even if it spins
        // the event loop.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start(5);
}

void HttpTestServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Parenting ties the socket's lifetime to the server in case no disconnect comes first.
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpTestServer::onReadable(QTcpSocket *socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray &buffer = m_buffers[socket];
    // The loop handles several pipelined requests from one read and leaves a partial request in
    // the buffer for the next readyRead.
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Lines are split on LF only; trimmed then strips each CR.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // A line with no colon, or one that starts with it, is skipped.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.insert(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        // Waits for the whole body: with the blank line at offset 50 and Content-Length 10, the
        // request is complete only once the buffer holds 64 bytes.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);

        QByteArray pathAndQuery = request.target;
        if (pathAndQuery.startsWith("http://")) {
            request.viaProxy = true;
            const qsizetype slash = pathAndQuery.indexOf('/', 7);
            pathAndQuery = slash < 0 ? QByteArray("/") : pathAndQuery.mid(slash);
        }
        const qsizetype mark = pathAndQuery.indexOf('?');
        request.path = QString::fromLatin1(mark < 0 ? pathAndQuery : pathAndQuery.left(mark));
        request.query = mark < 0 ? QString() : QString::fromLatin1(pathAndQuery.mid(mark + 1));
        request.atMs = m_clock.elapsed();
        m_requests.append(request);
        answer(socket, request);
        // answer may have dropped the socket, and buffer then refers to a removed entry, so the
        // loop must stop here.
        if (!m_buffers.contains(socket))
            return;
    }
}

void HttpTestServer::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    // Only proxy requests are checked, and only once credentials are set; a missing or different
    // header gets the 407 challenge.
    if (request.viaProxy && !m_proxyCredentials.isEmpty()
        && request.header("proxy-authorization") != "Basic " + m_proxyCredentials) {
        HttpRoute challenge;
        challenge.status = 407;
        challenge.headers.append(qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"verbeno-test\"")));
        challenge.body = "<html><body>407 Proxy Authentication Required</body></html>";
        writeResponse(socket, challenge);
        return;
    }
    const QString full = request.query.isEmpty() ? request.path
                                                 : request.path + u'?' + request.query;
    HttpRoute reply;
    // A responder returning false leaves reply at its defaults and falls back to the routes: the
    // exact path with query first, then the bare path, then the fallback.
    if (!m_responder || !m_responder(request, reply))
        reply = m_routes.value(full, m_routes.value(request.path, m_fallback));
    // A hanging reply writes nothing and keeps the socket in m_buffers, so further requests on it
    // are still read.
    if (reply.hang)
        return;
    // When raw bytes are set, closeAtOnce is applied after sending them, in writeResponse.
    if (reply.closeAtOnce && reply.raw.isEmpty()) {
        m_buffers.remove(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (reply.delayMs > 0) {
        // The socket may close during the delay; the guard then turns null and nothing is written.
        // The reply is copied into the lambda.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard)
                writeResponse(guard, reply);
        });
        return;
    }
    writeResponse(socket, reply);
}

void HttpTestServer::writeResponse(QTcpSocket *socket, const HttpRoute &reply)
{
    if (!reply.raw.isEmpty()) {
        socket->write(reply.raw);
        socket->flush();
        if (reply.closeAtOnce)
            socket->disconnectFromHost();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                     + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    for (const auto &header : reply.headers) {
        out += header.first + ": " + header.second + "\r\n";
        hasType = hasType || header.first.toLower() == "content-type";
    }
    if (!hasType)
        out += "Content-Type: text/plain; charset=utf-8\r\n";
    // A non-negative fill count frames the response by length: a 5-byte body with fillBytes 100
    // gives Content-Length 105. With -1 there is no length, and only closing the connection ends
    // the stream.
    if (reply.fillBytes >= 0)
        out += "Content-Length: " + QByteArray::number(reply.body.size() + reply.fillBytes) + "\r\n";
    else
        out += "Connection: close\r\n";
    out += "\r\n";
    out += reply.body;
    socket->write(out);
    socket->flush();
    // fillBytes 0 sends nothing more; -1 and positive counts both go to writeFiller.
    if (reply.fillBytes != 0)
        writeFiller(socket, reply.fillBytes, reply.trickleMs);
}

void HttpTestServer::writeFiller(QTcpSocket *socket, qint64 bytes, int trickleMs)
{
    // Both ways end with the socket (its timer and connections are its own).
    auto left = std::make_shared<qint64>(bytes);
    if (trickleMs > 0) {
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, timer, left] {
            socket->write("x", 1);
            // With a negative count *left never reaches zero, so bytes keep coming until the
            // socket is gone.
            if (*left > 0 && --*left == 0)
                timer->stop();
        });
        timer->start(trickleMs);
        return;
    }
    // Topped up whenever the client has taken most of what was queued: memory stays small
    // on both sides of the socket however much is sent.
    static const QByteArray chunk(64 * 1024, 'x');
    auto topUp = [socket, left] {
        // Keeps about four chunks (256 KiB) queued at most. Example: 100000 bytes go out as 65536
        // then 34464, after which *left is 0 and nothing more is queued.
        while (*left != 0 && socket->bytesToWrite() < 4 * chunk.size()) {
            const qint64 n = *left < 0 ? chunk.size() : qMin<qint64>(*left, chunk.size());
            socket->write(chunk.constData(), n);
            if (*left > 0)
                *left -= n;
        }
    };
    // Each bytesWritten refills the queue; the shared counter carries the remaining count from one
    // call to the next.
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

} // namespace testsupport
