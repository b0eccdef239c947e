#include "core/tagfileio.h"

#include "platform/fileops.h"

#include <QFileInfo>
#include <QRandomGenerator>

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
    if (!ops.stat(path, st))
        return false;
    if (!st.isReadOnly())
        return true;
    return updateReadOnly && ops.setReadOnly(path, false);
}

namespace {

// Moves `length` bytes from `from` to `to` within one file, chunk by chunk, in the order that
// never overwrites a byte still to be read.  On failure it puts back what it had moved, so
// the range is as before; `undo` moves everything back after a full success.
class Mover
{
public:
    Mover(FileOps &ops, int fd, char *buf, int64_t cap, int64_t from, int64_t to, int64_t length)
        : m_ops(ops), m_fd(fd), m_buf(buf), m_cap(cap), m_from(from), m_to(to), m_length(length)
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
            if (!readAt(m_ops, m_fd, m_from + off, m_buf, n))
                return rollBack(up, done, -1, 0);
            if (!writeAt(m_ops, m_fd, m_to + off, m_buf, n))
                return rollBack(up, done, off, n);
            done += n;
        }
        return true;
    }

    bool undo()
    {
        Mover back(m_ops, m_fd, m_buf, m_cap, m_to, m_from, m_length);
        return back.run();
    }

private:
    // The chunk at failedOff (still in the buffer) may have been half written over bytes not
    // yet moved: put it back first, then move the finished part back.  Neither step touches
    // bytes the other still needs.
    bool rollBack(bool up, int64_t done, int64_t failedOff, int64_t failedLen)
    {
        if (failedOff >= 0)
            writeAt(m_ops, m_fd, m_from + failedOff, m_buf, failedLen);
        if (done > 0) {
            const int64_t off = up ? m_length - done : 0;
            Mover back(m_ops, m_fd, m_buf, m_cap, m_to + off, m_from + off, done);
            back.run();
        }
        return false;
    }

    FileOps &m_ops;
    int m_fd;
    char *m_buf;
    int64_t m_cap;
    int64_t m_from, m_to, m_length;
};

QString siblingTempName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    const QString name = slash >= 0 ? path.mid(slash + 1) : path;
    return folder + u'.' + name + QStringLiteral(".fennick-")
           + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36)
           + QStringLiteral(".tmp");
}

// Whether the other writes have to stay inside this very file: another hard link would keep
// the old contents after a rename, and a folder we may not write takes no new file.
bool mustStayInPlace(int fd)
{
    struct stat s;
    return ::fstat(fd, &s) == 0 && s.st_nlink > 1;
}

bool isPermissionError(int e)
{
    return e == EACCES || e == EPERM;
}

enum class Beside { Done, Failed, NotPossible };

Beside rewriteBeside(FileOps &ops, const QString &path, int fd, const FileStat &st,
                     const QByteArray &oldHead, const QByteArray &newHead, TagWriteBuffer &buffer)
{
    QString temp;
    int out = -1;
    for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
        temp = siblingTempName(path);
        out = ops.open(temp, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (out < 0 && ops.lastError() != EEXIST)
            break;
    }
    if (out < 0)
        return isPermissionError(ops.lastError()) ? Beside::NotPossible : Beside::Failed;

    bool ok = true;
    char *chunk = buffer.data();
    ok = chunk != nullptr && ops.writeFully(out, newHead.constData(), newHead.size());
    const int64_t restStart = oldHead.size();
    const int64_t rest = st.size - restStart;
    ok = ok && ops.seek(fd, restStart, SEEK_SET) == restStart;
    for (int64_t copied = 0; ok && copied < rest;) {
        const int64_t n = std::min(buffer.size(), rest - copied);
        // A file that shrank under us reads short: that is a failure, not an end.
        ok = ops.readFully(fd, chunk, n) == n && ops.writeFully(out, chunk, n);
        copied += n;
    }
    ok = ok && ops.fsync(out);
    const bool closed = ops.close(out);
    ok = ok && closed;
    // The owner first: chown clears set-id bits that chmod then puts back.
    if (ok && ::geteuid() == 0)
        ok = ops.chown(temp, st.owner, st.group);
    ok = ok && ops.chmod(temp, st.mode & 07777);
    ok = ok && ops.renameReplace(temp, path);
    if (!ok) {
        ops.unlink(temp);
        return Beside::Failed;
    }
    ops.syncFolderOf(path);
    return Beside::Done;
}

bool moveInPlace(FileOps &ops, int fd, const FileStat &st, const QByteArray &oldHead,
                 const QByteArray &newHead, TagWriteBuffer &buffer)
{
    char *chunk = buffer.data();
    if (!chunk)
        return false;
    const int64_t size = st.size;
    const int64_t oldLen = oldHead.size();
    const int64_t newLen = newHead.size();
    const int64_t rest = size - oldLen;
    Mover mover(ops, fd, chunk, buffer.size(), oldLen, newLen, rest);

    if (newLen > oldLen) {
        // Reserve the room with real blocks first, so that a full disk shows here, before
        // anything was moved.
        const int64_t grow = newLen - oldLen;
        const int64_t n0 = std::min(buffer.size(), grow);
        std::memset(chunk, 0, size_t(n0));
        bool ok = ops.seek(fd, size, SEEK_SET) == size;
        for (int64_t done = 0; ok && done < grow;) {
            const int64_t n = std::min(n0, grow - done);
            ok = ops.writeFully(fd, chunk, n);
            done += n;
        }
        if (!ok) {
            ops.truncate(fd, size);
            return false;
        }
        if (!mover.run()) {
            ops.truncate(fd, size);
            return false;
        }
        if (!writeAt(ops, fd, 0, newHead.constData(), newLen) || !ops.fsync(fd)) {
            mover.undo();
            writeAt(ops, fd, 0, oldHead.constData(), oldLen);
            ops.truncate(fd, size);
            return false;
        }
        return true;
    }

    // Shrinking: move down, write the new head, then cut the end off.  Moving down writes
    // over the tail of the old head, which the mover does not keep.
    if (!mover.run()) {
        writeAt(ops, fd, 0, oldHead.constData(), oldLen);
        return false;
    }
    bool truncated = false;
    bool ok = writeAt(ops, fd, 0, newHead.constData(), newLen) && ops.fsync(fd);
    if (ok) {
        truncated = ops.truncate(fd, newLen + rest);
        ok = truncated && ops.fsync(fd);
    }
    if (!ok) {
        if (truncated)
            ops.truncate(fd, size);
        mover.undo();
        writeAt(ops, fd, 0, oldHead.constData(), oldLen);
        return false;
    }
    return true;
}

} // namespace

bool replaceHead(FileOps &ops, const QString &path, int fd, const QByteArray &oldHead,
                 const QByteArray &newHead, TagWriteBuffer &buffer)
{
    FileStat st;
    if (!ops.fstat(fd, st) || st.size < oldHead.size())
        return false;

    if (newHead.size() == oldHead.size()) {
        if (writeAt(ops, fd, 0, newHead.constData(), newHead.size()) && ops.fsync(fd))
            return true;
        writeAt(ops, fd, 0, oldHead.constData(), oldHead.size());
        return false;
    }

    if (!mustStayInPlace(fd)) {
        // Through a symbolic link the file itself is replaced, not the link.
        QString target = path;
        FileStat lst;
        if (ops.lstat(path, lst) && lst.isLink())
            target = QFileInfo(path).canonicalFilePath();
        if (target.isEmpty())
            return false;
        switch (rewriteBeside(ops, target, fd, st, oldHead, newHead, buffer)) {
        case Beside::Done: return true;
        case Beside::Failed: return false;
        case Beside::NotPossible: break;
        }
    }
    return moveInPlace(ops, fd, st, oldHead, newHead, buffer);
}

} // namespace tagfileio
