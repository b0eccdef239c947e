#include "core/tags/bytesource.h"

#include "platform/pathnames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Big enough for a typical tag with its padding, small enough to cost nothing.
constexpr int64_t kHeadSize = 16384;
}

QByteArray ByteSource::readPadded(int64_t offset, int64_t n) const
{
    if (n <= 0)
        return QByteArray();
    QByteArray out(qsizetype(n), '\0');
    readAt(offset, out.data(), n);
    return out;
}

int64_t MemoryByteSource::readAt(int64_t offset, char *dst, int64_t n) const
{
    const int64_t total = m_data.size();
    if (offset < 0 || n <= 0 || offset >= total)
        return 0;
    const int64_t count = std::min(n, total - offset);
    std::memcpy(dst, m_data.data() + offset, size_t(count));
    return count;
}

FileByteSource::FileByteSource(const QString &path)
{
    const QByteArray native = pathnames::encodePath(path);
    // A FIFO or a device named like an MP3 is not even opened (opening a device may act).
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // O_NONBLOCK: should a FIFO take the name meanwhile, the open must not hang; regular files
    // ignore it.
    m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    m_owned = true;
    init();
}

FileByteSource::FileByteSource(int fd) : m_fd(fd)
{
    init();
}

FileByteSource::~FileByteSource()
{
    if (m_owned && m_fd >= 0)
        ::close(m_fd);
}

void FileByteSource::init()
{
    struct stat st;
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) {
        m_size = st.st_size;
    } else if (m_fd >= 0) {
        // A folder or a device is no MP3 file.
        if (m_owned)
            ::close(m_fd);
        m_fd = -1;
    }
}

int64_t FileByteSource::preadAll(int64_t offset, char *dst, int64_t n) const
{
    int64_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(m_fd, dst + done, size_t(n - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

int64_t FileByteSource::readAt(int64_t offset, char *dst, int64_t n) const
{
    if (m_fd < 0 || offset < 0 || n <= 0 || offset >= m_size)
        return 0;
    n = std::min(n, m_size - offset);
    if (offset + n <= kHeadSize) {
        if (!m_headRead) {
            m_headRead = true;
            m_head.resize(qsizetype(std::min(kHeadSize, m_size)));
            m_head.resize(qsizetype(preadAll(0, m_head.data(), m_head.size())));
        }
        if (offset + n <= m_head.size()) {
            std::memcpy(dst, m_head.constData() + offset, size_t(n));
            return n;
        }
    }
    return preadAll(offset, dst, n);
}
