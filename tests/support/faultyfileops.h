// A FileOps that fails on purpose: the Nth call of an operation fails with a chosen errno,
// a read or write moves fewer bytes than asked, or writes stop after a number of bytes as on
// a full disk.  Everything else goes to the real file system.
#pragma once

#include "platform/fileops.h"

#include <QList>
#include <QSet>
#include <array>

namespace testsupport {

class FaultyFileOps : public fileops::FileOps
{
public:
    enum Op { Open, Read, Write, Seek, Truncate, Fsync, Close, Stat, Rename, RenameReplace, Link,
              Mkdir, Unlink, Chmod, Chown, MarkMove, Lock, OpCount };

    // The nth call (1-based, counted from now) of op fails with error.
    void failNth(Op op, int nth, int error = EIO);
    // Every call of op from the nth on fails with error.
    void failFrom(Op op, int nth, int error = EIO);
    // The nth read or write moves only half of what was asked (at least one byte).
    void shortNth(Op op, int nth);
    // Writes succeed until byteLimit bytes in all, then the crossing write is short and every
    // later one fails with ENOSPC.
    void failWritesAfter(qint64 byteLimit);
    // What the program meets where it is stopped as if killed: thrown from the stopping write
    // and from every later operation but close, so that no clean-up of ours runs after it.
    struct Stopped
    {
    };
    // Writes go on until byteLimit bytes in all; the write that reaches it writes up to the
    // limit, then every descriptor opened through this seam is closed (as the kernel does
    // at a kill, which also lets go of their locks) and Stopped is thrown.
    void stopAfterWrites(qint64 byteLimit);
    // The program is stopped so (Stopped thrown) at the nth call of op, before it happens.
    void stopAtNth(Op op, int nth);
    bool stopped() const { return m_stopped; }
    // Forget every plan and count.
    void reset();

    int calls(Op op) const { return m_calls[op]; }
    qint64 bytesWritten() const { return m_written; }

    int open(const QString &path, int flags, mode_t mode = 0666) override;
    qint64 read(int fd, void *buffer, qint64 size) override;
    qint64 write(int fd, const void *buffer, qint64 size) override;
    qint64 seek(int fd, qint64 offset, int whence = SEEK_SET) override;
    bool truncate(int fd, qint64 size) override;
    bool fsync(int fd) override;
    bool close(int fd) override;
    bool stat(const QString &path, fileops::FileStat &st) override;
    bool lstat(const QString &path, fileops::FileStat &st) override;
    bool renameReplace(const QString &from, const QString &to) override;
    bool mkdir(const QString &path, mode_t mode = 0777) override;
    bool unlink(const QString &path) override;
    bool chmod(const QString &path, mode_t mode) override;
    bool chown(const QString &path, uid_t owner, gid_t group) override;

protected:
    bool renameat2NoReplace(const QString &from, const QString &to) override;
    bool link(const QString &from, const QString &to) override;
    bool markMove(int fd, const QByteArray &mark) override;
    // Lock: flock, failed with EWOULDBLOCK as where another run holds the lock, or with
    // ENOLCK as on a file system without locks.
    int flock(int fd, int operation) override;

private:
    struct Plan
    {
        Op op;
        int from;     // first failing call
        int to;       // last failing call, or -1 for "every call after"
        int error;    // 0: a short transfer instead of an error; stopHere: a stop
    };
    // Counts the call; true (with errno set) when it must fail; *shortTransfer when it
    // must move fewer bytes instead.
    bool injected(Op op, bool *shortTransfer = nullptr);

    void stop();
    static constexpr int stopHere = -1;

    std::array<int, OpCount> m_calls {};
    qint64 m_stopLimit = -1;
    bool m_stopped = false;
    QSet<int> m_open;    // descriptors opened through the seam and not yet closed
    QSet<int> m_killed;  // closed by the stop: a later close of ours is a no-op
    QList<Plan> m_plans;
    qint64 m_writeLimit = -1;
    qint64 m_written = 0;
};

} // namespace testsupport
