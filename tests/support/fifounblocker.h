// Keeps a test from hanging on a named pipe: code that opens a FIFO for reading waits in open
// until some program opens it for writing.  After a time limit this opens the FIFO for writing
// once and closes it again, so such an open returns and the read sees an empty file; fired()
// then tells that the code under test blocked.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

class FifoUnblocker
{
public:
    // Watches every FIFO at paths (taken as they are named now).
    explicit FifoUnblocker(QStringList paths, int limitMs = 3000);
    ~FifoUnblocker();
    FifoUnblocker(const FifoUnblocker &) = delete;
    FifoUnblocker &operator=(const FifoUnblocker &) = delete;

    // Whether a reader was found waiting on one of the FIFOs after the limit.
    bool fired() const { return m_fired; }

private:
    void watch(int limitMs);

    QStringList m_paths;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::atomic<bool> m_fired {false};
    std::thread m_thread;
};

// Makes a FIFO at path; false on failure.
bool makeFifo(const QString &path);

} // namespace testsupport
