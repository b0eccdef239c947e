#include "core/tags/tagfileio.h"

#include "platform/fileops.h"
#include "platform/pathnames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

TagWriteBuffer::~TagWriteBuffer() = default;

char *TagWriteBuffer::data()
{
    constexpr int64_t kSmallest = 64 * 1024;
    int64_t size = m_wanted;
    while (!m_data) {
        m_data.reset(new (std::nothrow) char[size_t(size)]);
        if (m_data) {
            m_size = size;
            break;
        }
        if (size <= kSmallest)
            return nullptr;
        size = std::max(kSmallest, size / 2);
    }
    return m_data.get();
}

namespace tagfileio {

using fileops::FileOps;
using fileops::FileStat;

Fd::~Fd()
{
    if (fd >= 0)
        ops.close(fd);
}

bool OpsByteSource::attach(int fd)
{
    FileStat st;
    // Only a regular file carries tags: a named pipe that took the name is never read.
    if (!m_ops.fstat(fd, st) || !st.isRegular())
        return false;
    m_fd = fd;
    m_size = st.size;
    return true;
}

int64_t OpsByteSource::readAt(int64_t offset, char *dst, int64_t n) const
{
    if (m_fd < 0 || offset < 0 || offset >= m_size || n <= 0)
        return 0;
    n = std::min(n, m_size - offset);
    if (m_ops.seek(m_fd, offset, SEEK_SET) != offset) {
        m_failed = true;
        return 0;
    }
    const int64_t got = m_ops.readFully(m_fd, dst, n);
    if (got != n)
        m_failed = true; // an error, or a file that shrank under us
    return std::max<int64_t>(got, 0);
}

bool readAt(FileOps &ops, int fd, int64_t pos, char *out, int64_t n)
{
    if (n == 0)
        return true;
    if (ops.seek(fd, pos, SEEK_SET) != pos)
        return false;
    return ops.readFully(fd, out, n) == n;
}

bool writeAt(FileOps &ops, int fd, int64_t pos, const char *data, int64_t n)
{
    if (n == 0)
        return true;
    if (ops.seek(fd, pos, SEEK_SET) != pos)
        return false;
    return ops.writeFully(fd, data, n);
}

bool allowWrite(FileOps &ops, const QString &path, bool updateReadOnly)
{
    FileStat st;
    // Only regular files carry tags: a FIFO or device named like an MP3 is left alone.
    if (!ops.stat(path, st) || !st.isRegular())
        return false;
    if (!st.isReadOnly())
        return true;
    return updateReadOnly && ops.setReadOnly(path, false);
}

namespace {

// The seam with every exception turned into a failure: the rollback paths below must run
// whatever happens in the middle of moving a file's bytes.
class Safe
{
public:
    explicit Safe(FileOps &ops) : m_ops(ops) {}

    template <class F>
    static auto guard(F &&f, decltype(f()) failed) noexcept -> decltype(f())
    {
        try {
            return f();
        } catch (...) {
            return failed;
        }
    }

    bool readAt(int fd, int64_t pos, char *out, int64_t n)
    {
        return guard([&] { return tagfileio::readAt(m_ops, fd, pos, out, n); }, false);
    }
    bool writeAt(int fd, int64_t pos, const char *data, int64_t n)
    {
        return guard([&] { return tagfileio::writeAt(m_ops, fd, pos, data, n); }, false);
    }
    bool readFully(int fd, char *out, int64_t n)
    {
        return guard([&] { return m_ops.readFully(fd, out, n) == n; }, false);
    }
    bool writeFully(int fd, const char *data, int64_t n)
    {
        return guard([&] { return m_ops.writeFully(fd, data, n); }, false);
    }
    bool seek(int fd, int64_t pos)
    {
        return guard([&] { return m_ops.seek(fd, pos, SEEK_SET) == pos; }, false);
    }
    bool truncate(int fd, int64_t size)
    {
        return guard([&] { return m_ops.truncate(fd, size); }, false);
    }
    bool fsync(int fd) { return guard([&] { return m_ops.fsync(fd); }, false); }
    bool close(int fd) { return guard([&] { return m_ops.close(fd); }, false); }
    int open(const QString &path, int flags, mode_t mode)
    {
        return guard([&] { return m_ops.open(path, flags, mode); }, -1);
    }
    int createTemporary(const QString &target, QString &temporary)
    {
        return guard([&] { return m_ops.createTemporary(target, temporary, 0600); }, -1);
    }
    bool chown(const QString &path, uid_t owner, gid_t group)
    {
        return guard([&] { return m_ops.chown(path, owner, group); }, false);
    }
    bool chmod(const QString &path, mode_t mode)
    {
        return guard([&] { return m_ops.chmod(path, mode); }, false);
    }
    bool renameReplace(const QString &from, const QString &to)
    {
        return guard([&] { return m_ops.renameReplace(from, to); }, false);
    }
    void unlink(const QString &path)
    {
        guard([&] { return m_ops.unlink(path); }, false);
    }
    // Makes a rename in the folder of path durable; best effort, like any folder sync.
    void syncFolderOf(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/")
                                                                         : QStringLiteral(".");
        const int fd = open(folder, O_RDONLY | O_DIRECTORY, 0);
        if (fd < 0)
            return;
        fsync(fd);
        close(fd);
    }
    int lastError() const { return m_ops.lastError(); }

private:
    FileOps &m_ops;
};

// Moves `length` bytes from `from` to `to` within one file, chunk by chunk, in the order that
// never overwrites a byte still to be read.  On failure it puts back what it had moved, so
// the range is as before; `undo` moves everything back after a full success.
class Mover
{
public:
    Mover(Safe &io, int fd, char *buf, int64_t cap, int64_t from, int64_t to, int64_t length)
        : m_io(io), m_fd(fd), m_buf(buf), m_cap(cap), m_from(from), m_to(to), m_length(length)
    {
    }

    bool run()
    {
        if (m_length <= 0 || m_from == m_to)
            return true;
        const bool up = m_to > m_from;
        int64_t done = 0; // bytes moved: at the top end when moving up, the bottom end when down
        while (done < m_length) {
            const int64_t n = std::min(m_cap, m_length - done);
            const int64_t off = up ? m_length - done - n : done;
            if (!m_io.readAt(m_fd, m_from + off, m_buf, n))
                return rollBack(up, done, -1, 0);
            if (!m_io.writeAt(m_fd, m_to + off, m_buf, n))
                return rollBack(up, done, off, n);
            done += n;
        }
        return true;
    }

    bool undo()
    {
        Mover back(m_io, m_fd, m_buf, m_cap, m_to, m_from, m_length);
        return back.run();
    }

private:
    // The chunk at failedOff (still in the buffer) may have been half written over bytes not
    // yet moved: put it back first, then move the finished part back.  Neither step touches
    // bytes the other still needs.
    bool rollBack(bool up, int64_t done, int64_t failedOff, int64_t failedLen)
    {
        if (failedOff >= 0)
            m_io.writeAt(m_fd, m_from + failedOff, m_buf, failedLen);
        if (done > 0) {
            const int64_t off = up ? m_length - done : 0;
            Mover back(m_io, m_fd, m_buf, m_cap, m_to + off, m_from + off, done);
            back.run();
        }
        return false;
    }

    Safe &m_io;
    int m_fd;
    char *m_buf;
    int64_t m_cap;
    int64_t m_from, m_to, m_length;
};

// Whether the other writes have to stay inside this very file: another hard link would keep
// the old contents after a rename.
bool hasOtherLinks(int fd)
{
    struct stat s;
    return ::fstat(fd, &s) == 0 && s.st_nlink > 1;
}

bool isPermissionError(int e)
{
    return e == EACCES || e == EPERM;
}

enum class Beside { Done, Failed, NotPossible };

Beside rewriteBeside(Safe &io, const QString &path, int fd, const FileStat &st,
                     int64_t restStart, const QByteArray &newHead, TagWriteBuffer &buffer)
{
    char *chunk = buffer.data();
    if (!chunk)
        return Beside::Failed;
    QString temp;
    const int out = io.createTemporary(path, temp);
    if (out < 0)
        return isPermissionError(io.lastError()) ? Beside::NotPossible : Beside::Failed;

    bool ok = io.writeFully(out, newHead.constData(), newHead.size());
    const int64_t rest = st.size - restStart;
    ok = ok && io.seek(fd, restStart);
    for (int64_t copied = 0; ok && copied < rest;) {
        const int64_t n = std::min(buffer.size(), rest - copied);
        // A file that shrank under us reads short: that is a failure, not an end.
        ok = io.readFully(fd, chunk, n) && io.writeFully(out, chunk, n);
        copied += n;
    }
    ok = ok && io.fsync(out);
    // The owner first: chown clears set-id bits that chmod then puts back.
    if (ok && ::geteuid() == 0)
        ok = io.chown(temp, st.owner, st.group);
    ok = ok && io.chmod(temp, st.mode & 07777);
    // Renamed while its lock is held, so that no other run takes it for a stale one.
    ok = ok && io.renameReplace(temp, path);
    if (!ok) {
        io.unlink(temp);
        io.close(out);
        return Beside::Failed;
    }
    // Flushed and in place before the close: a close that fails cannot make it less whole.
    // A caller that holds the file goes on with this descriptor and its lock.
    if (buffer.keepRewritten) {
        if (buffer.rewritten >= 0)
            io.close(buffer.rewritten);
        buffer.rewritten = out;
    } else {
        io.close(out);
    }
    io.syncFolderOf(path);
    return Beside::Done;
}

bool moveInPlace(Safe &io, int fd, const FileStat &st, const QByteArray &oldHead,
                 const QByteArray &newHead, TagWriteBuffer &buffer)
{
    char *chunk = buffer.data();
    if (!chunk)
        return false;
    const int64_t size = st.size;
    const int64_t oldLen = oldHead.size();
    const int64_t newLen = newHead.size();
    const int64_t rest = size - oldLen;
    Mover mover(io, fd, chunk, buffer.size(), oldLen, newLen, rest);

    if (newLen > oldLen) {
        // Reserve the room with real blocks first, so that a full disk shows here, before
        // anything was moved.
        const int64_t grow = newLen - oldLen;
        const int64_t n0 = std::min(buffer.size(), grow);
        std::memset(chunk, 0, size_t(n0));
        bool ok = io.seek(fd, size);
        for (int64_t done = 0; ok && done < grow;) {
            const int64_t n = std::min(n0, grow - done);
            ok = io.writeFully(fd, chunk, n);
            done += n;
        }
        if (!ok || !mover.run()) {
            io.truncate(fd, size);
            return false;
        }
        if (!io.writeAt(fd, 0, newHead.constData(), newLen) || !io.fsync(fd)) {
            mover.undo();
            io.writeAt(fd, 0, oldHead.constData(), oldLen);
            io.truncate(fd, size);
            return false;
        }
        return true;
    }

    // Shrinking: move down, write the new head, then cut the end off.  Moving down writes
    // over the tail of the old head, which the mover does not keep.
    if (!mover.run()) {
        io.writeAt(fd, 0, oldHead.constData(), oldLen);
        return false;
    }
    bool truncated = false;
    bool ok = io.writeAt(fd, 0, newHead.constData(), newLen) && io.fsync(fd);
    if (ok) {
        truncated = io.truncate(fd, newLen + rest);
        ok = truncated && io.fsync(fd);
    }
    if (!ok) {
        if (truncated)
            io.truncate(fd, size);
        mover.undo();
        io.writeAt(fd, 0, oldHead.constData(), oldLen);
        return false;
    }
    return true;
}

} // namespace

bool replaceHead(FileOps &ops, const QString &path, int fd, const QByteArray &oldHead,
                 const QByteArray &newHead, TagWriteBuffer &buffer)
{
    Safe io(ops);
    buffer.rewroteInPlace = false;
    FileStat st;
    if (!Safe::guard([&] { return ops.fstat(fd, st); }, false) || st.size < oldHead.size())
        return false;

    if (newHead.size() == oldHead.size()) {
        // Over the old tag's own bytes the audio never moves, so a crash can cost at most this
        // tag; no flush to disk, as with any tag editor.
        if (io.writeAt(fd, 0, newHead.constData(), newHead.size()))
            return true;
        io.writeAt(fd, 0, oldHead.constData(), oldHead.size());
        return false;
    }

    if (!buffer.inPlaceForHardLinks || !hasOtherLinks(fd)) {
        // Through a symbolic link the file itself is replaced, not the link.
        QString target = path;
        FileStat lst;
        if (ops.lstat(path, lst) && lst.isLink())
            target = pathnames::canonicalPath(path);
        if (target.isEmpty())
            return false;
        switch (rewriteBeside(io, target, fd, st, oldHead.size(), newHead, buffer)) {
        case Beside::Done: return true;
        case Beside::Failed: return false;
        case Beside::NotPossible: break; // the folder takes no new file
        }
    }
    buffer.rewroteInPlace = true;
    return moveInPlace(io, fd, st, oldHead, newHead, buffer);
}

} // namespace tagfileio
