#include "ui/keychainstore.h"

#ifdef VERBENO_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#endif

namespace {

#ifdef VERBENO_HAVE_KEYCHAIN

const QString kService = QStringLiteral("verbeno");
const QString kKey = QStringLiteral("ProxyPassword");
// A store that does not answer must not hold up the start or the exit.
constexpr int kTimeoutMs = 5000;

// Runs a job to its end; false on time-out.
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plain-text file in place of the store
    job.setKey(kKey);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished;
}

class DesktopKeychain : public KeychainBackend
{
public:
    ReadResult read(QString &value) override
    {
        QKeychain::ReadPasswordJob job(kService);
        if (!runJob(job))
            return Failed;
        if (job.error() == QKeychain::EntryNotFound)
            return NotFound;
        if (job.error() != QKeychain::NoError)
            return Failed;
        value = job.textData();
        return Found;
    }
    bool write(const QString &value) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setTextData(value);
        return runJob(job) && job.error() == QKeychain::NoError;
    }
    bool remove() override
    {
        QKeychain::DeletePasswordJob job(kService);
        return runJob(job)
            && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }
};

#else

// No secret store was built in: the password lives for the session only.
class DesktopKeychain : public KeychainBackend
{
public:
    ReadResult read(QString &) override { return Failed; }
    bool write(const QString &) override { return false; }
    bool remove() override { return false; }
};

#endif

} // namespace

KeychainStore::KeychainStore() : m_own(std::make_unique<DesktopKeychain>()), m_backend(m_own.get())
{
}

KeychainStore::KeychainStore(KeychainBackend &backend) : m_backend(&backend) {}

KeychainStore::~KeychainStore() = default;

bool KeychainStore::readPassword(QString &value)
{
    QString stored;
    switch (m_backend->read(stored)) {
    case KeychainBackend::Failed:
        return false;
    case KeychainBackend::NotFound:
        stored.clear();
        break;
    case KeychainBackend::Found:
        break;
    }
    m_known = true;
    m_value = stored;
    value = stored;
    return true;
}

bool KeychainStore::writePassword(const QString &value)
{
    if (m_known && value == m_value)
        return true;
    // An empty value removes the entry even when the store was never read (no proxy user at
    // the start): left there, it would come back for whatever user is set next.
    const bool ok = value.isEmpty() ? m_backend->remove() : m_backend->write(value);
    if (ok) {
        m_known = true;
        m_value = value;
    }
    return ok;
}
