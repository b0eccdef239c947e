#include "platform/fileops.h"

#include "platform/pathnames.h"

#include <QCryptographicHash>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fileops {

namespace {

QByteArray native(const QString &path)
{
    return pathnames::encodePath(path);
}

void fillStat(const struct stat &s, FileStat &st)
{
    st.device = s.st_dev;
    st.inode = s.st_ino;
    st.links = s.st_nlink;
    st.mode = s.st_mode;
    st.owner = s.st_uid;
    st.group = s.st_gid;
    st.size = s.st_size;
    st.accessed = s.st_atim;
    st.modified = s.st_mtim;
    st.changed = s.st_ctim;
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

FileOps *g_current = nullptr;

// The sources this process put back from aside (whichever FileOps did it: they are the same
// files): each as it stood aside, then as it was put back (the rename gives it a new change
// time).
struct PutBack
{
    FileStat aside;
    FileStat back;
};
QHash<QString, PutBack> &putBackSources()
{
    static QHash<QString, PutBack> sources;
    return sources;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file with the same size and modification time and, where withChange, the same
// change time, which no program can set back: nothing was written to it in between.
bool sameFacts(const FileStat &a, const FileStat &b, bool withChange)
{
    return sameInode(a, b) && a.size == b.size && sameTime(a.modified, b.modified)
           && (!withChange || sameTime(a.changed, b.changed));
}

// The mark of a move's copy: "device inode size seconds nanoseconds seconds nanoseconds" of
// the source (its modification and change times) as it stands aside, then "size seconds
// nanoseconds" of the copy once complete, a line end, then the source's path bytes.  Marks
// written before the change time was kept lack its two numbers.
QByteArray moveMark(const QString &source, const FileStat &st, const FileStat &copy)
{
    const auto time = [](const timespec &t) {
        return QByteArray::number(qint64(t.tv_sec)) + ' ' + QByteArray::number(qint64(t.tv_nsec));
    };
    return QByteArray::number(quint64(st.device)) + ' ' + QByteArray::number(quint64(st.inode))
           + ' ' + QByteArray::number(st.size) + ' ' + time(st.modified) + ' ' + time(st.changed)
           + ' ' + QByteArray::number(copy.size) + ' ' + time(copy.modified) + '\n'
           + native(source);
}

struct MoveMark
{
    QByteArray source;         // the path bytes
    FileStat file;             // the source: device, inode, size and times
    FileStat copy;             // the copy: size and modification time
    bool hasChangeTime = false; // false: a mark of an older run, which proves less
};

// Reads a mark; false for a text that is no mark of ours.
bool parseMoveMark(const QByteArray &mark, MoveMark &out)
{
    const qsizetype end = mark.indexOf('\n');
    if (end < 0)
        return false;
    const QList<QByteArray> n = mark.left(end).split(' ');
    if (n.size() != 8 && n.size() != 10)
        return false;
    // Device and inode are written unsigned, the rest signed.
    bool ok = true;
    out.file.device = dev_t(n[0].toULongLong(&ok));
    if (ok)
        out.file.inode = ino_t(n[1].toULongLong(&ok));
    qint64 v[10] = {};
    for (qsizetype i = 2; i < n.size() && ok; ++i)
        v[i] = n[i].toLongLong(&ok);
    if (!ok)
        return false;
    out.hasChangeTime = n.size() == 10;
    out.file.size = v[2];
    out.file.modified = {time_t(v[3]), long(v[4])};
    int k = 5;
    if (out.hasChangeTime) {
        out.file.changed = {time_t(v[5]), long(v[6])};
        k = 7;
    }
    out.copy.size = v[k];
    out.copy.modified = {time_t(v[k + 1]), long(v[k + 2])};
    out.source = mark.mid(end + 1);
    return !out.source.isEmpty();
}

// The mark on the entry itself (a link's own, never its target's); empty when there is none.
// *unsupported tells a file system that keeps no marks at all.
QByteArray readMoveMark(const QByteArray &path, bool *unsupported = nullptr)
{
    QByteArray mark(4096 + 128, Qt::Uninitialized);
    ssize_t n = ::lgetxattr(path.constData(), moveMarkName, mark.data(), size_t(mark.size()));
    if (n < 0 && errno == ERANGE) {
        // A source path near PATH_MAX: ask for the size, within reason.
        const ssize_t needed = ::lgetxattr(path.constData(), moveMarkName, nullptr, 0);
        if (needed > 0 && needed <= 65536) {
            mark.resize(needed);
            n = ::lgetxattr(path.constData(), moveMarkName, mark.data(), size_t(mark.size()));
        }
    }
    if (unsupported)
        *unsupported = n < 0 && (errno == ENOTSUP || errno == ENOSYS);
    if (n < 0)
        return QByteArray();
    mark.truncate(n);
    return mark;
}

// The source's path bytes in a mark; empty for a text that is no mark of ours.
QByteArray markedSource(const QByteArray &mark)
{
    const qsizetype end = mark.indexOf('\n');
    return end < 0 ? QByteArray() : mark.mid(end + 1);
}

} // namespace

bool FileStat::isDir() const { return S_ISDIR(mode); }
bool FileStat::isRegular() const { return S_ISREG(mode); }
bool FileStat::isLink() const { return S_ISLNK(mode); }
bool FileStat::isReadOnly() const { return (mode & S_IWUSR) == 0; }

FileOps::~FileOps() = default;

bool FileOps::fail()
{
    m_lastError = errno;
    return false;
}

bool FileOps::fail(int error)
{
    errno = error;
    m_lastError = error;
    return false;
}

QString FileOps::lastErrorText() const
{
    return errorText(m_lastError);
}

int FileOps::open(const QString &path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::open(native(path).constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail();
    else
        succeed();
    return fd;
}

qint64 FileOps::read(int fd, void *buffer, qint64 size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, static_cast<size_t>(size));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        fail();
    return n;
}

qint64 FileOps::write(int fd, const void *buffer, qint64 size)
{
    ssize_t n;
    do
        n = ::write(fd, buffer, static_cast<size_t>(size));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        fail();
    return n;
}

qint64 FileOps::seek(int fd, qint64 offset, int whence)
{
    const off_t pos = ::lseek(fd, offset, whence);
    if (pos < 0)
        fail();
    return pos;
}

bool FileOps::truncate(int fd, qint64 size)
{
    if (::ftruncate(fd, size) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::fsync(int fd)
{
    if (::fsync(fd) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::close(int fd)
{
    // Never retry close on EINTR: the descriptor is gone either way on Linux.
    if (::close(fd) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::fstat(int fd, FileStat &st)
{
    struct stat s;
    if (::fstat(fd, &s) != 0)
        return fail();
    fillStat(s, st);
    succeed();
    return true;
}

qint64 FileOps::readFully(int fd, void *buffer, qint64 size)
{
    auto *p = static_cast<char *>(buffer);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = read(fd, p + done, size - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool FileOps::writeFully(int fd, const void *buffer, qint64 size)
{
    const auto *p = static_cast<const char *>(buffer);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = write(fd, p + done, size - done);
        if (n < 0)
            return false;
        if (n == 0)
            return fail(EIO);
        done += n;
    }
    succeed();
    return true;
}

bool FileOps::stat(const QString &path, FileStat &st)
{
    struct stat s;
    if (::stat(native(path).constData(), &s) != 0)
        return fail();
    fillStat(s, st);
    succeed();
    return true;
}

bool FileOps::lstat(const QString &path, FileStat &st)
{
    struct stat s;
    if (::lstat(native(path).constData(), &s) != 0)
        return fail();
    fillStat(s, st);
    succeed();
    return true;
}

bool FileOps::exists(const QString &path)
{
    if (path.isEmpty())
        return false;
    FileStat st;
    if (lstat(path, st))
        return true;
    return lastError() != ENOENT && lastError() != ENOTDIR;
}

bool FileOps::isDir(const QString &path)
{
    FileStat st;
    return stat(path, st) && st.isDir();
}

bool FileOps::sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    FileStat sa, sb;
    if (!lstat(a, sa) || !lstat(b, sb))
        return false;
    return sameInode(sa, sb);
}

bool FileOps::isReadOnly(const QString &path)
{
    FileStat st;
    return stat(path, st) && st.isReadOnly();
}

bool FileOps::setReadOnly(const QString &path, bool readOnly)
{
    FileStat st;
    if (!stat(path, st))
        return false;
    mode_t mode = st.mode & 07777;
    mode = readOnly ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
    if (mode == (st.mode & 07777))
        return true;
    return chmod(path, mode);
}

bool FileOps::renameat2NoReplace(const QString &from, const QString &to)
{
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                    RENAME_NOREPLACE) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::link(const QString &from, const QString &to)
{
    if (::link(native(from).constData(), native(to).constData()) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::renameOnce(const QString &from, const QString &to)
{
    if (renameat2NoReplace(from, to))
        return true;
    const int err = lastError();
    // Only "this file system cannot do that" falls back; every other answer stands.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return false;
    // link() fails with EEXIST on a taken name, so the target is never replaced.  A folder
    // cannot be hard-linked: it keeps the first error.
    if (!link(from, to))
        return lastError() == EPERM ? fail(err) : false;
    if (!unlink(from)) {
        const int unlinkError = lastError();
        ::unlink(native(to).constData());
        return fail(unlinkError);
    }
    succeed();
    return true;
}

bool FileOps::renameNoReplace(const QString &from, const QString &to)
{
    if (renameOnce(from, to))
        return true;
    // The target is the source itself under another name: a change of letter case on a file
    // system that ignores case.  Step aside to a free name and come back under the new one.
    const int err = lastError();
    if (err != EEXIST || from == to || !sameFile(from, to))
        return fail(err);
    const QString folder = parentOf(to) + u'/';
    QString temporary;
    for (int i = 0;; ++i) {
        temporary = folder + QStringLiteral(".verbeno-rename-%1-%2").arg(::getpid()).arg(i);
        if (renameOnce(from, temporary))
            break;
        if (lastError() != EEXIST || i == 99)
            return false;
    }
    if (renameOnce(temporary, to)) {
        succeed();
        return true;
    }
    // A second name of the same file (a hard link) is a taken name after all: put it back.
    const int secondError = lastError();
    renameOnce(temporary, from);
    return fail(secondError);
}

bool FileOps::renameReplace(const QString &from, const QString &to)
{
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        return fail();
    succeed();
    return true;
}

QString temporaryNameFor(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = target.left(slash + 1);
    const QString name = target.mid(slash + 1);
    const QString plain = u'.' + name + QStringLiteral(".verbeno-part");
    if (native(plain).size() <= NAME_MAX)
        return folder + plain;
    const QByteArray hash = QCryptographicHash::hash(native(name), QCryptographicHash::Sha1);
    return folder + QStringLiteral(".verbeno-part-") + QString::fromLatin1(hash.toHex().left(16));
}

namespace {
constexpr char asideSuffix[] = ".verbeno-aside";
}

QString asideNameFor(const QString &source)
{
    const qsizetype slash = source.lastIndexOf(u'/');
    const QString name = source.mid(slash + 1);
    const QString aside = u'.' + name + QLatin1StringView(asideSuffix);
    if (name.isEmpty() || native(aside).size() > NAME_MAX)
        return QString();
    return source.left(slash + 1) + aside;
}

QString sourceOfAside(const QString &aside)
{
    const qsizetype slash = aside.lastIndexOf(u'/');
    const QStringView name = QStringView(aside).mid(slash + 1);
    const QLatin1StringView suffix(asideSuffix);
    if (!name.startsWith(u'.') || !name.endsWith(suffix) || name.size() <= suffix.size() + 1)
        return QString();
    return aside.left(slash + 1) + name.mid(1, name.size() - 1 - suffix.size()).toString();
}

int FileOps::flock(int fd, int operation)
{
    return ::flock(fd, operation);
}

bool FileOps::lockTemporary(int fd)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        succeed();
        return true;
    }
    // Taken at once: flock may be overridden, and nothing after it may touch errno first.
    const int err = errno;
    // No locks here at all: nothing tells a running copy from a stopped one, and no stale
    // temporary is ever removed (removeStaleTemporary wants the lock), as before.
    if (err == ENOLCK || err == EOPNOTSUPP || err == ENOTSUP) {
        succeed();
        return true;
    }
    return fail(err);
}

bool FileOps::isFileAt(int fd, const QString &path)
{
    FileStat opened, named;
    return fstat(fd, opened) && lstat(path, named) && sameInode(opened, named);
}

int FileOps::createTemporary(const QString &target, QString &temporary, mode_t mode)
{
    temporary = temporaryNameFor(target);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            // A run that took the new file for stale in the instant before our lock holds its
            // lock now, or has removed it (the name leads elsewhere or nowhere): either way the
            // name is not ours, and what lies under it is not ours to remove.
            if (lockTemporary(fd) && isFileAt(fd, temporary))
                return fd;
            close(fd);
            continue;
        }
        if (lastError() != EEXIST || !removeStaleTemporary(temporary))
            return -1;
    }
    fail(EEXIST);
    return -1;
}

bool FileOps::removeStaleTemporaryOf(const QString &target)
{
    const QString temporary = temporaryNameFor(target);
    FileStat st;
    if (!lstat(temporary, st))
        return lastError() == ENOENT;
    return removeStaleTemporary(temporary);
}

bool FileOps::removeStaleTemporary(const QString &temporary)
{
    // Only a regular file under our own name is ours to remove, and only while no running
    // copy holds its lock: a kill leaves the lock behind with nobody holding it.
    FileStat st;
    if (!lstat(temporary, st) || !st.isRegular())
        return fail(EEXIST);
    const int fd = open(temporary, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return fail(EEXIST);
    FileStat opened, named;
    bool stale = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, opened)
                 && lstat(temporary, named) && sameInode(opened, st) && sameInode(named, st);
    stale = stale && unlink(temporary);
    close(fd);
    return stale || fail(EEXIST);
}

bool FileOps::markMove(int fd, const QByteArray &mark)
{
    if (::fsetxattr(fd, moveMarkName, mark.constData(), size_t(mark.size()), 0) != 0)
        return fail();
    succeed();
    return true;
}

// The source of a move across file systems while its copy takes its name.
struct FileOps::SetAside
{
    QString aside;     // its hidden name while it is set aside; empty: it stays at its name
    FileStat facts;    // the file as it stands aside
};

bool FileOps::copyExclusive(const QString &from, const QString &to,
                            const BeforeNaming &beforeNaming, const FileStat *expected)
{
    return copyInto(from, to, nullptr, beforeNaming, expected);
}

bool FileOps::copyInto(const QString &from, const QString &to, SetAside *move,
                       const BeforeNaming &beforeNaming, const FileStat *expected)
{
    // O_NONBLOCK: a named pipe that took the name meanwhile must not hold the open; it is
    // refused below, and a regular file ignores the flag.
    const int in = open(from, O_RDONLY | O_NONBLOCK);
    if (in < 0)
        return false;
    FileStat st;
    if (!fstat(in, st)) {
        const int err = lastError();
        close(in);
        return fail(err);
    }
    if (!st.isRegular()) {
        close(in);
        return fail(st.isDir() ? EISDIR : EINVAL);
    }
    // Told on the very descriptor the copy reads from: the file the caller holds, or nothing.
    if (expected && !sameInode(st, *expected)) {
        close(in);
        return fail(otherSourceError);
    }
    // A taken name fails before anything is copied.
    if (exists(to)) {
        close(in);
        return fail(EEXIST);
    }
    QString temporary;
    int out = createTemporary(to, temporary, st.mode & 0777);
    if (out < 0) {
        const int err = lastError();
        close(in);
        return fail(err);
    }

    // From here on the temporary file is ours, so a failure removes it.
    int err = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 n = read(in, buffer.data(), qint64(buffer.size()));
        if (n < 0) {
            err = lastError();
            break;
        }
        if (n == 0)
            break;
        if (!writeFully(out, buffer.data(), n)) {
            err = lastError();
            break;
        }
    }
    if (!err) {
        // Mode and times as the original had them; a file system that cannot keep them
        // (vfat) does not fail the copy.
        ::fchmod(out, st.mode & 07777);
        const timespec times[2] = {st.accessed, st.modified};
        ::futimens(out, times);
    }
    bool lockedByOther = false;
    if (!err && beforeNaming) {
        // The step may give the temporary's name a new file (a tag rewritten beside it): it
        // hands over that file's descriptor, locked since the file was made, and the copy goes
        // on with it.  The name is never opened again: in a gap without our lock another run
        // would take the file for stale and put its own there.
        int held = out;
        const bool done = beforeNaming(temporary, held);
        err = done ? 0 : (lastError() ? lastError() : EIO);
        if (held != out && held >= 0) {
            close(out);
            out = held;
            // The rewrite's own lock, taken again on the same descriptor; a descriptor whose
            // file another run holds is no copy of ours, nor ours to remove.
            if (!lockTemporary(out)) {
                err = EEXIST;
                lockedByOther = true;
            }
        }
        // A tag rewrite stopped by a kill leaves its own temporary beside ours.
        if (err)
            removeStaleTemporaryOf(temporary);
    }
    // Only the file we hold goes into place: a name that leads elsewhere holds another run's
    // file (ours was taken for stale, or replaced), which is neither named nor removed here.
    bool ours = !lockedByOther && isFileAt(out, temporary);
    if (!err && !ours)
        err = EEXIST;
    if (!err && !fsync(out))
        err = lastError();
    bool changed = false;
    if (!err && move) {
        // The source of a move goes aside before its copy takes its name, and the copy says
        // whose it is, describing the file as it stands there.  Where no mark can be kept the
        // move goes on unmarked, as it always did.  A source that changed gets no mark: both
        // stay.
        FileStat copy;
        if (!setAside(in, from, st, *move)) {
            changed = lastError() == sourceChangedError;
            err = changed ? 0 : lastError();
        } else if (!move->aside.isEmpty() && fstat(out, copy)) {
            markMove(out, moveMark(from, move->facts, copy));
        }
    }
    // Into place while the lock is still held, so no other run takes it for stale.
    if (!err && !renameNoReplace(temporary, to)) {
        err = lastError();
        // A file system that can neither rename without replacing nor link: the name is
        // taken by an empty file of ours first, which the rename may then replace.
        if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
            const int placeholder = open(to, O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (placeholder >= 0) {
                close(placeholder);
                err = renameReplace(temporary, to) ? 0 : lastError();
                if (err)
                    ::unlink(native(to).constData());
            } else {
                err = lastError();
            }
        }
    }
    if (!err && !isFileAt(out, to)) {
        // Something outside took the temporary's name between our look and the rename: what
        // went to the target is not our copy.  It goes back, over nothing; the source stays.
        err = EEXIST;
        ours = false;
        renameNoReplace(to, temporary);
    }
    if (err && ours)
        ::unlink(native(temporary).constData());
    if (!close(out) && !err) {
        // Written, flushed and in place: the data is safe, but a failing close is a failure.
        err = lastError();
        ::unlink(native(to).constData());
    }
    if (err && move && !move->aside.isEmpty()) {
        // The move did not take place: its source comes back.
        putBack(move->aside, from);
        move->aside.clear();
    }
    if (!err && move && move->aside.isEmpty() && !changed) {
        // A source that cannot be set aside (a name too long for that, a file system that
        // cannot rename without replacing) is removed by its name, only
        // while it is the file that was copied, as it was: bytes it gained meanwhile (a
        // download still running, an editor saving) are in no copy.
        FileStat after, named;
        changed = !fstat(in, after) || !sameFacts(after, st, true) || !lstat(from, named)
                  || !sameInode(named, st);
    }
    if (!err && changed)
        err = sourceChangedError;
    close(in);
    if (err != 0 && err != sourceChangedError)
        return fail(err);
    syncFolderOf(to);
    if (err)
        return fail(err);
    succeed();
    return true;
}

bool FileOps::setAside(int in, const QString &source, const FileStat &st, SetAside &move)
{
    // Still the file that was copied, as it was when the copy began, under its name.
    FileStat now, named;
    if (!fstat(in, now) || !sameFacts(now, st, true) || !lstat(source, named)
        || !sameInode(named, st))
        return fail(sourceChangedError);
    const QString aside = asideNameFor(source);
    if (aside.isEmpty()) {
        succeed();
        return true;
    }
    if (!renameNoReplace(source, aside)) {
        // A file system that can neither rename without replacing nor link (some network
        // shares): removed by its name, as a name too long is.
        const int err = lastError();
        if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
            return false;
        succeed();
        return true;
    }
    // The rename took what stood at the name: another file put there in the very instant
    // goes back.  The rename itself gave the file a new change time: it is recorded now.
    if (!fstat(in, move.facts) || !lstat(aside, named) || !sameInode(named, st)
        || !sameFacts(move.facts, st, false)) {
        putBack(aside, source);
        return fail(sourceChangedError);
    }
    move.aside = aside;
    succeed();
    return true;
}

bool FileOps::removeSetAside(const QString &aside, const FileStat &expected)
{
    // Checked on the very name that is removed, right before: no other program knows it,
    // so only one that held the file open already could still write to it.  A read lease
    // tells that too: it is granted only while nobody has the file open for writing (a
    // download still running, a tagger that holds it), and while it is held, an open for
    // writing waits until it is let go, after the removal.  A file that takes no lease (a
    // network share, a file of another user) is judged by the check alone.  The lease's
    // signal, sent where someone asks to write meanwhile, is one that is ignored unless
    // handled: the check after tells such a request.
    const int fd = open(aside, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool leased = ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    const bool written = !leased && errno == EAGAIN;
    FileStat now;
    const bool same = !written && fstat(fd, now) && sameFacts(now, expected, true)
                      && (!leased || ::fcntl(fd, F_GETLEASE) == F_RDLCK);
    const bool removed = same && unlink(aside);
    const int err = lastError();
    if (leased)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    if (!same)
        return fail(sourceChangedError);
    return removed || fail(err);
}

QString FileOps::putBack(const QString &aside, const QString &source)
{
    const int err = lastError();
    QString name = source;
    const qsizetype dot = source.lastIndexOf(u'.');
    const qsizetype slash = source.lastIndexOf(u'/');
    const qsizetype stem = dot > slash + 1 ? dot : source.size();
    for (int n = 2; !renameNoReplace(aside, name); ++n) {
        // Another file took the name meanwhile: a free numbered one beside it, so that
        // nothing stays hidden.
        if (lastError() != EEXIST || n > 99) {
            name.clear();
            break;
        }
        name = source.left(stem) + QStringLiteral(" (%1)").arg(n) + source.mid(stem);
    }
    m_lastError = err;
    return name;
}

bool FileOps::move(const QString &from, const QString &to, const BeforeNaming &beforeNaming,
                   const FileStat *expected)
{
    // A rename by name cannot tell which file it carries; the caller that holds one file
    // renamed it itself.
    if (!expected && renameNoReplace(from, to))
        return true;
    if (!expected && lastError() != EXDEV)
        return false;
    FileStat st;
    if (!lstat(from, st))
        return false;
    if (!st.isRegular())
        return fail(EXDEV);
    SetAside source;
    if (!copyInto(from, to, &source, beforeNaming, expected))
        return false;
    const bool removed = source.aside.isEmpty() ? unlink(from)
                                                : removeSetAside(source.aside, source.facts);
    if (!removed) {
        const int err = lastError();
        const QString name = source.aside.isEmpty() ? from : source.aside;
        if (err == ENOENT && !exists(name)) {
            // Another run took the source meanwhile: it finished this very move (it found
            // our copy whole), or put the source back, and then both stay, the copy marked
            // for the run that goes on from it.
            if (exists(from))
                return fail(sourceChangedError);
        } else {
            const QString back = source.aside.isEmpty() ? from : putBack(source.aside, from);
            if (back == from && err != sourceChangedError) {
                // Two copies are safe but not a move: take ours back so the caller sees no
                // change.
                ::unlink(native(to).constData());
                return fail(err);
            }
            // Both stay: the source with what it gained (beside its name, numbered, where
            // another file took that meanwhile), the copy without it.
            ::lremovexattr(native(to).constData(), moveMarkName);
            return fail(sourceChangedError);
        }
    }
    // The mark goes only once the removal is on disk: a crash before that may bring the
    // source back, and its copy must still say whose it is.
    syncFolderOf(from);
    ::lremovexattr(native(to).constData(), moveMarkName);
    succeed();
    return true;
}

FileOps::HalfMove FileOps::finishMove(const QString &from, const QString &to,
                                      const SameAudio &sameAudio)
{
    FileStat copy;
    MoveMark mark;
    if (!lstat(to, copy) || !copy.isRegular() || !parseMoveMark(readMoveMark(native(to)), mark)
        || mark.source != native(from))
        return HalfMove::None;
    // The source: set aside by the stopped run, or put back by this process.
    const QString aside = asideNameFor(from);
    FileStat source;
    const bool setAside = !aside.isEmpty() && lstat(aside, source);
    if (!setAside && !lstat(from, source))
        return HalfMove::None; // gone: nothing to finish
    if (sameInode(source, copy))
        return HalfMove::None;
    const auto putBackFacts = putBackSources().constFind(from);
    // Only the copy this program made of this very file, as complete as when it took its
    // name, and a source that nothing wrote to since (its change time); an older mark,
    // which lacks that time, cannot tell a tag changed in place with its time set back.
    bool proven = mark.hasChangeTime && source.isRegular() && copy.size == mark.copy.size
                  && sameTime(copy.modified, mark.copy.modified);
    if (setAside) {
        proven = proven && sameFacts(source, mark.file, true);
    } else {
        proven = proven && putBackFacts != putBackSources().constEnd()
                 && sameFacts(putBackFacts->aside, mark.file, true)
                 && sameFacts(source, putBackFacts->back, true);
    }
    // And the copy holds the source's audio byte for byte: a mark can be forged by anyone
    // who may write the copy's folder.
    const QString name = setAside ? aside : from;
    int sourceFd = -1;
    if (proven) {
        sourceFd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        const int copyFd = open(to, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        FileStat s, c;
        proven = sourceFd >= 0 && copyFd >= 0 && fstat(sourceFd, s) && fstat(copyFd, c)
                 && sameFacts(s, source, true) && c.inode == copy.inode
                 && c.size == mark.copy.size && sameTime(c.modified, mark.copy.modified)
                 && sameAudio && sameAudio(sourceFd, copyFd);
        if (copyFd >= 0)
            close(copyFd);
    }
    FileStat expected = source;
    if (proven && !setAside) {
        // Aside once more, to be checked and removed under a name no other program knows.
        proven = !aside.isEmpty() && renameNoReplace(from, aside) && fstat(sourceFd, expected)
                 && sameFacts(expected, source, false);
        if (!proven && lstat(aside, expected) && sameInode(expected, source))
            putBack(aside, from);
    }
    if (sourceFd >= 0)
        close(sourceFd);
    if (!proven) {
        if (setAside)
            putBack(aside, from);
        ::lremovexattr(native(to).constData(), moveMarkName);
        fail(sourceChangedError);
        return HalfMove::Changed;
    }
    if (!removeSetAside(aside, expected)) {
        const int err = lastError();
        if (err == ENOENT && !exists(aside) && !exists(from))
            return HalfMove::Finished; // another run finished it meanwhile
        putBack(aside, from);
        if (err == sourceChangedError) {
            ::lremovexattr(native(to).constData(), moveMarkName);
            fail(err);
            return HalfMove::Changed;
        }
        // The copy is whole; its mark stays.
        fail(err);
        return HalfMove::Copied;
    }
    putBackSources().remove(from);
    syncFolderOf(from);
    ::lremovexattr(native(to).constData(), moveMarkName);
    succeed();
    return HalfMove::Finished;
}

QString FileOps::putBackAside(const QString &source)
{
    const QString aside = asideNameFor(source);
    if (aside.isEmpty()) {
        fail(ENOENT);
        return QString();
    }
    const int fd = open(aside, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return QString();
    FileStat before, after, named;
    QString name;
    if (fstat(fd, before) && before.isRegular())
        name = putBack(aside, source);
    const bool back = !name.isEmpty() && fstat(fd, after) && lstat(name, named)
                      && sameInode(named, after);
    close(fd);
    if (!back) {
        fail(EAGAIN);
        return name;
    }
    putBackSources().insert(name, {before, after});
    succeed();
    return name;
}

QHash<QByteArray, QStringList> FileOps::markedMovesIn(const QString &folder)
{
    QHash<QByteArray, QStringList> moves;
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QByteArray nativeBase = native(base);
    DIR *dir = ::opendir(nativeBase.constData());
    if (!dir)
        return moves;
    while (const dirent *e = ::readdir(dir)) {
        // A temporary file is no copy yet: a move stopped before its rename into place starts
        // again (the temporary is removed as stale), and a running one is not to be touched.
        const QByteArrayView name(e->d_name);
        if ((e->d_type != DT_REG && e->d_type != DT_UNKNOWN) || name.startsWith(".verbeno-part-")
            || (name.startsWith('.') && name.endsWith(".verbeno-part")))
            continue;
        bool unsupported = false;
        const QByteArray source = markedSource(readMoveMark(nativeBase + e->d_name, &unsupported));
        if (unsupported)
            break;
        if (!source.isEmpty())
            moves[source].append(base + pathnames::decodePath(e->d_name));
    }
    ::closedir(dir);
    return moves;
}

void FileOps::removeStaleMoveMark(const QString &path)
{
    const QByteArray nativePath = native(path);
    MoveMark mark;
    if (!parseMoveMark(readMoveMark(nativePath), mark))
        return;
    const QString source = pathnames::decodePath(mark.source);
    // A source set aside, or still the file the mark names at its name: the move is for the
    // run that reaches the source to finish, or to keep both.
    FileStat st;
    const QString aside = asideNameFor(source);
    if (!aside.isEmpty() && lstat(aside, st))
        return;
    if (lstat(source, st)) {
        if (st.isRegular() && sameInode(st, mark.file) && !sameFile(source, path))
            return;
    } else if (lastError() != ENOENT && lastError() != ENOTDIR) {
        return; // cannot tell
    }
    ::lremovexattr(nativePath.constData(), moveMarkName);
}

bool FileOps::mayChangeFolderOf(const QString &path)
{
    const QByteArray folder = native(parentOf(path));
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return fail();
    struct stat dir, file;
    if (::stat(folder.constData(), &dir) != 0 || ::lstat(native(path).constData(), &file) != 0)
        return fail();
    const uid_t me = ::geteuid();
    if ((dir.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && dir.st_uid != me)
        return fail(EPERM);
    succeed();
    return true;
}

bool FileOps::mkdir(const QString &path, mode_t mode)
{
    if (::mkdir(native(path).constData(), mode) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::mkpath(const QString &path, mode_t mode)
{
    if (path.isEmpty())
        return fail(ENOENT);
    if (isDir(path))
        return true;
    // Create from the top down: every level that is missing, in order.
    QString sofar;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            sofar += u'/';
        sofar += parts[i];
        if (parts[i].isEmpty() || parts[i] == u"." || isDir(sofar))
            continue;
        if (!mkdir(sofar, mode) && lastError() != EEXIST)
            return false;
    }
    if (!isDir(path))
        return fail(ENOTDIR);
    succeed();
    return true;
}

bool FileOps::unlink(const QString &path)
{
    if (::unlink(native(path).constData()) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::chmod(const QString &path, mode_t mode)
{
    if (::chmod(native(path).constData(), mode) != 0)
        return fail();
    succeed();
    return true;
}

bool FileOps::chown(const QString &path, uid_t owner, gid_t group)
{
    if (::chown(native(path).constData(), owner, group) != 0)
        return fail();
    succeed();
    return true;
}

void FileOps::syncFolderOf(const QString &path)
{
    const int fd = ::open(native(parentOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

FileOps &fileOps()
{
    static FileOps real;
    return g_current ? *g_current : real;
}

FileOps *setFileOps(FileOps *ops)
{
    FileOps *old = &fileOps();
    g_current = ops;
    return old;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace fileops
