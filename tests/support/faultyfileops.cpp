/*
 * Wraps each FileOps call so a test can make chosen calls fail, move fewer bytes, or behave as if
 * the process were killed. Every wrapped call first goes through injected, which counts calls per
 * Op and checks the plans in the order they were added; the first plan covering that count
 * decides. write also applies two byte budgets measured against m_written. stop closes every
 * descriptor still open through the seam, moves them to m_killed and throws Stopped; after that
 * every call but close throws, and close only forgets the killed numbers.
 */
#include "tests/support/faultyfileops.h"

#include <cerrno>

namespace testsupport {

void FaultyFileOps::failNth(Op op, int nth, int error)
{
    // Plans hold absolute call numbers: with 3 writes already made, failNth(Write, 2) covers call
    // 5 only.
    m_plans.append({op, m_calls[op] + nth, m_calls[op] + nth, error});
}

void FaultyFileOps::failFrom(Op op, int nth, int error)
{
    // A to of -1 leaves the plan open-ended, so it covers every later call.
    m_plans.append({op, m_calls[op] + nth, -1, error});
}

void FaultyFileOps::shortNth(Op op, int nth)
{
    m_plans.append({op, m_calls[op] + nth, m_calls[op] + nth, 0});
}

void FaultyFileOps::stopAtNth(Op op, int nth)
{
    m_plans.append({op, m_calls[op] + nth, m_calls[op] + nth, stopHere});
}

void FaultyFileOps::failWritesAfter(qint64 byteLimit)
{
    // The limit is absolute: after 100 bytes written, failWritesAfter(50) lets writes go on until
    // m_written reaches 150.
    m_writeLimit = m_written + byteLimit;
}

void FaultyFileOps::stopAfterWrites(qint64 byteLimit)
{
    m_stopLimit = m_written + byteLimit;
}

void FaultyFileOps::stop()
{
    for (int fd : std::as_const(m_open))
        FileOps::close(fd);
    // Kept so that the program's own later close of these numbers does not close whatever
    // descriptor has reused them.
    m_killed += m_open;
    m_open.clear();
    m_stopped = true;
    throw Stopped();
}

void FaultyFileOps::reset()
{
    m_plans.clear();
    m_calls.fill(0);
    m_writeLimit = -1;
    m_written = 0;
    m_stopLimit = -1;
}

bool FaultyFileOps::injected(Op op, bool *shortTransfer)
{
    if (m_stopped)
        throw Stopped();
    // The count rises before plans are checked, so a failed call still advances it.
    const int n = ++m_calls[op];
    for (const Plan &p : m_plans) {
        if (p.op != op || n < p.from || (p.to >= 0 && n > p.to))
            continue;
        // stop throws, so a stop plan never reaches the code below.
        if (p.error == stopHere)
            stop();
        if (p.error == 0) {
            if (shortTransfer)
                *shortTransfer = true;
            return false;
        }
        fail(p.error);
        return true;
    }
    return false;
}

int FaultyFileOps::open(const QString &path, int flags, mode_t mode)
{
    const int fd = injected(Open) ? -1 : FileOps::open(path, flags, mode);
    if (fd >= 0)
        m_open.insert(fd);
    return fd;
}

qint64 FaultyFileOps::read(int fd, void *buffer, qint64 size)
{
    bool shortRead = false;
    if (injected(Read, &shortRead))
        return -1;
    // Example: a 4096-byte request becomes 2048; a one-byte request stays one byte so the transfer
    // can still progress.
    if (shortRead && size > 1)
        size /= 2;
    return FileOps::read(fd, buffer, size);
}

qint64 FaultyFileOps::write(int fd, const void *buffer, qint64 size)
{
    bool shortWrite = false;
    if (injected(Write, &shortWrite))
        return -1;
    if (shortWrite && size > 1)
        size /= 2;
    // The stop budget is applied before the disk-full one. Example: m_written 90, stop limit 100,
    // size 30: room is 10, the real write gets 10 bytes, m_written reaches 100 and stop throws
    // after those bytes are written.
    if (m_stopLimit >= 0) {
        const qint64 room = m_stopLimit - m_written;
        if (room <= 0 && size > 0)
            stop();
        size = qMin(size, room);
    }
    if (m_writeLimit >= 0) {
        const qint64 room = m_writeLimit - m_written;
        if (room <= 0 && size > 0) {
            fail(ENOSPC);
            return -1;
        }
        size = qMin(size, room);
    }
    const qint64 n = FileOps::write(fd, buffer, size);
    if (n > 0)
        m_written += n;
    if (m_stopLimit >= 0 && m_written >= m_stopLimit && n > 0)
        stop();
    return n;
}

qint64 FaultyFileOps::seek(int fd, qint64 offset, int whence)
{
    return injected(Seek) ? -1 : FileOps::seek(fd, offset, whence);
}

bool FaultyFileOps::truncate(int fd, qint64 size)
{
    return !injected(Truncate) && FileOps::truncate(fd, size);
}

bool FaultyFileOps::fsync(int fd)
{
    return !injected(Fsync) && FileOps::fsync(fd);
}

bool FaultyFileOps::close(int fd)
{
    if (m_stopped) {
        // Closed at the stop already; the number may not be ours any more.
        if (m_killed.remove(fd))
            return true;
        return FileOps::close(fd);
    }
    // Removed before the injected check, so a failed close does not leave the number for stop to
    // close again.
    m_open.remove(fd);
    if (injected(Close)) {
        // The descriptor is released all the same, as close(2) does on Linux.
        const int err = lastError();
        FileOps::close(fd);
        return fail(err);
    }
    return FileOps::close(fd);
}

bool FaultyFileOps::stat(const QString &path, fileops::FileStat &st)
{
    // stat and lstat share the Stat counter and its plans.
    return !injected(Stat) && FileOps::stat(path, st);
}

bool FaultyFileOps::lstat(const QString &path, fileops::FileStat &st)
{
    return !injected(Stat) && FileOps::lstat(path, st);
}

bool FaultyFileOps::renameat2NoReplace(const QString &from, const QString &to)
{
    return !injected(Rename) && FileOps::renameat2NoReplace(from, to);
}

bool FaultyFileOps::renameReplace(const QString &from, const QString &to)
{
    return !injected(RenameReplace) && FileOps::renameReplace(from, to);
}

bool FaultyFileOps::link(const QString &from, const QString &to)
{
    return !injected(Link) && FileOps::link(from, to);
}

bool FaultyFileOps::markMove(int fd, const QByteArray &mark)
{
    return !injected(MarkMove) && FileOps::markMove(fd, mark);
}

int FaultyFileOps::flock(int fd, int operation)
{
    return injected(Lock) ? -1 : FileOps::flock(fd, operation);
}

bool FaultyFileOps::mkdir(const QString &path, mode_t mode)
{
    return !injected(Mkdir) && FileOps::mkdir(path, mode);
}

bool FaultyFileOps::unlink(const QString &path)
{
    return !injected(Unlink) && FileOps::unlink(path);
}

bool FaultyFileOps::chmod(const QString &path, mode_t mode)
{
    return !injected(Chmod) && FileOps::chmod(path, mode);
}

bool FaultyFileOps::chown(const QString &path, uid_t owner, gid_t group)
{
    return !injected(Chown) && FileOps::chown(path, owner, group);
}

} // namespace testsupport
