#include "ui/keychainstore.h"

#ifdef VERBENO_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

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

} // namespace

bool KeychainStore::readPassword(QString &value)
{
    QKeychain::ReadPasswordJob job(kService);
    if (!runJob(job))
        return false;
    if (job.error() == QKeychain::EntryNotFound) {
        m_known = true;
        m_value.clear();
        value.clear();
        return true;
    }
    if (job.error() != QKeychain::NoError)
        return false;
    m_known = true;
    m_value = job.textData();
    value = m_value;
    return true;
}

bool KeychainStore::writePassword(const QString &value)
{
    if ((m_known && value == m_value) || (!m_known && value.isEmpty()))
        return true;
    bool ok = false;
    if (value.isEmpty()) {
        QKeychain::DeletePasswordJob job(kService);
        ok = runJob(job) && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    } else {
        QKeychain::WritePasswordJob job(kService);
        job.setTextData(value);
        ok = runJob(job) && job.error() == QKeychain::NoError;
    }
    if (ok) {
        m_known = true;
        m_value = value;
    }
    return ok;
}

#else

bool KeychainStore::readPassword(QString &)
{
    return false;
}

bool KeychainStore::writePassword(const QString &)
{
    return false;
}

#endif
