#include "tests/support/fifounblocker.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

FifoUnblocker::FifoUnblocker(QStringList paths, int limitMs)
    : m_paths(std::move(paths)), m_thread([this, limitMs] { watch(limitMs); })
{
}

FifoUnblocker::~FifoUnblocker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
}

void FifoUnblocker::watch(int limitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_stopping; }))
        return;
    // Past the limit: any reader still waiting is let through, now and until the test stops us.
    while (!m_stopping) {
        for (const QString &path : std::as_const(m_paths)) {
            // A non-blocking open for writing succeeds only while some reader has the FIFO
            // open or waits in open; it never blocks this thread.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                m_fired = true;
            ::close(fd);
        }
        m_stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stopping; });
    }
}

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace testsupport
