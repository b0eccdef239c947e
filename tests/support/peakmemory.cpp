#include "peakmemory.h"

#include <QFile>
#include <QList>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace testsupport {

namespace {

// A line of /proc/self/status in KiB; -1 when it cannot be read.
qint64 statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// AddressSanitizer keeps freed blocks a while: the peak says nothing then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryKept = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryKept = true;
#else
constexpr bool kFreedMemoryKept = false;
#endif
#else
constexpr bool kFreedMemoryKept = false;
#endif

} // namespace

PeakMemory::PeakMemory()
{
#if defined(__GLIBC__)
    // Memory freed before the start but still held would make the first stretch look small.
    malloc_trim(0);
#endif
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    m_measured = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    m_before = statusKiB("VmRSS:");
}

qint64 PeakMemory::growthKiB() const
{
    const qint64 peak = statusKiB("VmHWM:");
    if (!m_measured || m_before < 0 || peak < 0 || kFreedMemoryKept)
        return -1;
    return peak - m_before;
}

} // namespace testsupport
