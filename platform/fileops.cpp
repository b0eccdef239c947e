#include "platform/fileops.h"

#include "platform/pathnames.h"

#include <QCryptographicHash>
#include <QStringList>

#include <cerrno>
#include <climits>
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

// The mark of a move's copy: "device inode size seconds nanoseconds" of the source as the copy
// began, then "size seconds nanoseconds" of the copy once complete, a line end, then the
// source's path bytes.  Only the very file the mark was made for, unchanged since, beside the
// very copy it was set on, unchanged since, gives the same text again.
QByteArray moveMark(const QString &source, const FileStat &st, const FileStat &copy)
{
    const auto facts = [](const FileStat &s) {
        return QByteArray::number(s.size) + ' ' + QByteArray::number(qint64(s.modified.tv_sec))
               + ' ' + QByteArray::number(qint64(s.modified.tv_nsec));
    };
    return QByteArray::number(quint64(st.device)) + ' ' + QByteArray::number(quint64(st.inode))
           + ' ' + facts(st) + ' ' + facts(copy) + '\n' + native(source);
}

bool sameFacts(const FileStat &a, const FileStat &b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size
           && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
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
    return sa.device == sb.device && sa.inode == sb.inode;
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
    // No locks here at all: nothing tells a running copy from a stopped one, and no stale
    // temporary is ever removed (removeStaleTemporary wants the lock), as before.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP) {
        succeed();
        return true;
    }
    return fail();
}

bool FileOps::isFileAt(int fd, const QString &path)
{
    FileStat opened, named;
    return fstat(fd, opened) && lstat(path, named) && opened.device == named.device
           && opened.inode == named.inode;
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
                 && lstat(temporary, named) && opened.device == st.device
                 && opened.inode == st.inode && named.device == st.device
                 && named.inode == st.inode;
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

bool FileOps::copyExclusive(const QString &from, const QString &to,
                            const BeforeNaming &beforeNaming)
{
    return copyInto(from, to, false, beforeNaming);
}

bool FileOps::copyInto(const QString &from, const QString &to, bool markAsMove,
                       const BeforeNaming &beforeNaming)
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
    if (!err) {
        // The copy of a move says whose it is before it takes its name, flushed with it.
        // Where no mark can be kept the move goes on unmarked, as it always did.
        FileStat copy;
        if (markAsMove && fstat(out, copy))
            markMove(out, moveMark(from, st, copy));
        if (!fsync(out))
            err = lastError();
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
    if (!err && markAsMove) {
        // The source is removed only while it is the file that was copied, as it was: bytes
        // it gained meanwhile (a download still running, an editor saving) are in no copy.
        FileStat after, named;
        if (!fstat(in, after) || !sameFacts(after, st) || !lstat(from, named)
            || named.device != st.device || named.inode != st.inode) {
            ::lremovexattr(native(to).constData(), moveMarkName);
            err = sourceChangedError;
        }
    }
    close(in);
    if (err != 0 && err != sourceChangedError)
        return fail(err);
    syncFolderOf(to);
    if (err)
        return fail(err);
    succeed();
    return true;
}

bool FileOps::move(const QString &from, const QString &to, const BeforeNaming &beforeNaming)
{
    if (renameNoReplace(from, to))
        return true;
    if (lastError() != EXDEV)
        return false;
    FileStat st;
    if (!lstat(from, st))
        return false;
    if (!st.isRegular())
        return fail(EXDEV);
    if (!copyInto(from, to, true, beforeNaming))
        return false;
    if (!unlink(from)) {
        const int err = lastError();
        // A source that is gone was removed by another run finishing this very move (it found
        // our copy whole): the copy is now the only one and stays.
        if (err != ENOENT || exists(from)) {
            // Two copies are safe but not a move: take ours back so the caller sees no change.
            ::unlink(native(to).constData());
            return fail(err);
        }
    }
    // The mark goes only once the removal is on disk: a crash before that may bring the
    // source back, and its copy must still say whose it is.
    syncFolderOf(from);
    ::lremovexattr(native(to).constData(), moveMarkName);
    succeed();
    return true;
}

FileOps::HalfMove FileOps::finishMove(const QString &from, const QString &to)
{
    FileStat source, copy;
    if (!lstat(from, source) || !source.isRegular() || !lstat(to, copy) || !copy.isRegular()
        || (source.device == copy.device && source.inode == copy.inode))
        return HalfMove::None;
    // Only the copy this program made of this very file, as complete as when it took its
    // name: anything else and the source stays.
    if (readMoveMark(native(to)) != moveMark(from, source, copy))
        return HalfMove::None;
    if (!unlink(from) && (lastError() != ENOENT || exists(from))) {
        // The copy is whole; its mark stays, so a later run may still finish the move.
        fail(lastError());
        return HalfMove::Copied;
    }
    syncFolderOf(from);
    ::lremovexattr(native(to).constData(), moveMarkName);
    succeed();
    return HalfMove::Finished;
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
    const QByteArray mark = readMoveMark(nativePath);
    const QByteArray sourceBytes = markedSource(mark);
    if (sourceBytes.isEmpty())
        return;
    const QString source = pathnames::decodePath(sourceBytes);
    FileStat st, copy;
    if (lstat(source, st)) {
        // The source is still there, unchanged: the move is for its next run to finish.
        if (st.isRegular() && lstat(path, copy) && moveMark(source, st, copy) == mark
            && !sameFile(source, path))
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
