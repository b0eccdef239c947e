// The one HTTP client of the program.  A request blocks its caller in a local event loop
// (the interface stays alive) until the reply, the time-out or a cancel ends it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class QNetworkAccessManager;

class clsInternet : public QObject
{
    Q_OBJECT
public:
    explicit clsInternet(QObject *parent = nullptr);
    ~clsInternet() override;

    // Connection modes: 0 the system's settings, 1 direct, 3 the named HTTP proxy, -1 no
    // internet (every request refused).  Mode 3 with a blank server or a bad port changes
    // nothing.  A request waiting when the client is re-initialised ends with "".
    void Initialize(int mode, const QString &proxyServer, const QString &proxyPort,
                    const QString &proxyUser, const QString &proxyPassword);

    // Sends one request; reply is "" on any failure (no client, busy, refused, time-out,
    // cancel, transport error).  An HTTP error page is a reply like any other.
    void Request(const QString &url, bool throttle, int timeOutSeconds, const QString &method,
                 const QString &body, QString &reply);
    QString Request(const QString &url, bool throttle, int timeOutSeconds,
                    const QString &method = QStringLiteral("GET"), const QString &body = {});

    bool DoingRequest() const { return m_busy; }
    void CancelRequest();
    // One GET of the connection-test page (onlineHosts()), 10 seconds at most: true for a
    // 2xx reply that is an HTML page.
    bool TestConnection();

    // The HTTP status of the last request's reply; 0 when there was none.
    int LastStatus() const { return m_lastStatus; }

    static QString urlEscape(const QString &text);

    // The most a reply may hold (decoded, in bytes); a longer one ends as a failure.
    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;

    // Sent with every request: the program, its version and its web address, in the form
    // public web services ask of their clients ("Verbeno/1.2.3 ( https://verbeno.example/ )").
    static const char *userAgent();

private:
    struct Pending;
    void abortPending();
    // Waits up to ms milliseconds for the throttle; false when cancelled or re-initialised.
    bool throttleWait(qint64 ms, Pending &pending);

    QNetworkAccessManager *m_manager = nullptr;
    bool m_refuseAll = false;
    bool m_busy = false;
    bool m_cancel = false;
    QString m_proxyUser;
    QString m_proxyPassword;
    QElapsedTimer m_lastStart;   // monotonic; invalid until the first request
    int m_lastStatus = 0;
    Pending *m_pending = nullptr;  // the request now waiting, if any
};

// The program's one client; created by the main window at start, null until then.
extern clsInternet *InternetClient;
