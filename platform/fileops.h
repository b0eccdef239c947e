// The one seam between the program and the user's files.  Every operation that changes a file
// (tag writes, renames, moves, copies, new folders) goes through a FileOps, so a test can put a
// fault-injecting one in its place and show that a failure leaves the file as it was.
//
// Conventions: paths are QStrings, encoded for the system with pathnames::encodePath.  Functions
// return success; on failure lastError() holds the errno value (errno is set too).
#pragma once

#include <QString>
#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <cerrno>

#include <sys/types.h>
#include <ctime>
#include <functional>

namespace fileops {

struct FileStat
{
    dev_t device = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    qint64 size = 0;
    timespec accessed {};
    timespec modified {};
    timespec changed {}; // the inode's change time: set by the system, never by a program

    bool isDir() const;
    bool isRegular() const;
    bool isLink() const;
    // "Read-only" is the owner's write bit: root could write anyway, the user could not.
    bool isReadOnly() const;
};

// Whether a and b describe the very same file: same device and inode.
inline bool sameInode(const FileStat &a, const FileStat &b)
{
    return a.device == b.device && a.inode == b.inode;
}

class FileOps
{
public:
    virtual ~FileOps();

    // --- Descriptors: the tag writer's reads and writes. --------------------------------
    // open(2) flags; returns a descriptor or -1.  O_CLOEXEC is always added.
    virtual int open(const QString &path, int flags, mode_t mode = 0666);
    // One read(2)/write(2): may move fewer bytes than asked; -1 on error.  EINTR is retried.
    virtual qint64 read(int fd, void *buffer, qint64 size);
    virtual qint64 write(int fd, const void *buffer, qint64 size);
    // New offset, or -1.
    virtual qint64 seek(int fd, qint64 offset, int whence = SEEK_SET);
    virtual bool truncate(int fd, qint64 size);
    virtual bool fsync(int fd);
    virtual bool close(int fd);
    virtual bool fstat(int fd, FileStat &st);

    // Reads until size bytes or the end of the file; the bytes read, or -1 on error.
    qint64 readFully(int fd, void *buffer, qint64 size);
    // Writes all size bytes or fails.
    bool writeFully(int fd, const void *buffer, qint64 size);

    // --- Names. --------------------------------------------------------------------------
    virtual bool stat(const QString &path, FileStat &st);
    virtual bool lstat(const QString &path, FileStat &st);
    // A name is taken when lstat finds anything there, a dangling link included.  A name we
    // may not look at (EACCES, ELOOP...) counts as taken: only "no such entry" is free.
    bool exists(const QString &path);
    bool isDir(const QString &path);
    // Equal paths, or two names of the same entry (device and inode, by lstat).
    bool sameFile(const QString &a, const QString &b);
    bool isReadOnly(const QString &path);
    bool setReadOnly(const QString &path, bool readOnly);

    // Renames without ever replacing an existing target: renameat2(RENAME_NOREPLACE), or
    // link + unlink where the file system lacks it.  EEXIST when the target is taken; EXDEV
    // across file systems.  A target that is the source itself (a change of case on a file
    // system that ignores case) goes through a temporary name.
    bool renameNoReplace(const QString &from, const QString &to);
    // Renames over an existing target (atomic replacement of a file by its rewritten copy).
    virtual bool renameReplace(const QString &from, const QString &to);
    // What is done to a copy while it still lies under its temporary name (the tag step, so
    // that a file never stands at its new name without its new tags): given the temporary's
    // path and the descriptor that holds the copy (open for writing, with the temporary's
    // lock), true when it went through.  It may give the name a new file (a tag rewritten
    // beside it): it then puts that file's descriptor in copy, open for writing and locked
    // since the file was made, and the copy goes on with it; the old one is closed.  The name
    // is never opened again: once the step is done it must lead to the file so held, or the
    // copy fails (another run's file took it).  False ends the copy: the temporary is removed
    // and nothing else was changed.
    using BeforeNaming = std::function<bool(const QString &temporary, int &copy)>;
    // Copies a regular file to a new name with its mode and times: into a temporary file in
    // the target folder (temporaryNameFor), finished by beforeNaming where one is given,
    // fsynced, then renamed into place without replacing anything.  The target never exists
    // short or untagged, even when the program is killed in the middle; on failure the
    // temporary file is removed.  A name that is no regular file once opened (a named pipe
    // that took it) is refused without a wait.  Where expected is given (a file the caller
    // holds open, by its device and inode), only that file is copied: a name that leads to
    // another one when the copy opens it (another program renamed its file over it) fails
    // with otherSourceError, and nothing is changed.
    bool copyExclusive(const QString &from, const QString &to,
                       const BeforeNaming &beforeNaming = {},
                       const FileStat *expected = nullptr);
    // Creates the temporary file for target (O_EXCL, locked with flock from its creation until
    // it takes its name or is removed; the lock goes with the descriptor).  A stale one under
    // that name, left by a run that was stopped (ours by its name, no longer locked by anyone),
    // is removed first.  -1 when the file cannot be made, EEXIST when another run is writing it
    // right now (it holds the lock, or took our new file for stale before we locked it).
    int createTemporary(const QString &target, QString &temporary, mode_t mode);
    // Takes the lock of a temporary file on its descriptor (flock, exclusive, without waiting).
    // True when held, and where the file system offers no locks at all (ENOLCK, EOPNOTSUPP:
    // some network shares), where copies go on unlocked as they always did; false with
    // EWOULDBLOCK when another run holds it.
    bool lockTemporary(int fd);
    // Whether path (by lstat) is the very file open as fd: same device and inode.
    bool isFileAt(int fd, const QString &path);
    // Removes the temporary file of target when a stopped run left it (the same test as
    // createTemporary's: a regular file under our name that nobody holds locked).  One that a
    // running copy or tag write holds, or anything else under the name, stays.  True when no
    // such name is left afterwards.
    bool removeStaleTemporaryOf(const QString &target);
    // Moves a file: a rename where possible, otherwise (another file system) copy, fsync and
    // only then delete the original.  Never replaces the target; on failure nothing changed.
    // beforeNaming applies to the copy of a move across file systems only (a rename moves
    // the file as it is).  Before the copy of such a move takes its name, the source is set
    // aside to a hidden name of its own in its folder (asideNameFor), once it proved to be
    // the file that was copied, unchanged: from then on nothing that works by names (an
    // editor saving, a download, another tagger) reaches the file that will be removed.  The
    // copy carries a mark (moveMarkName: the source's path, and the device, inode, size,
    // modification and change times of the file set aside, and the copy's own size and
    // time), set before it takes its name and removed once the source is gone, so that a run
    // stopped between the two can be finished by the next one (finishMove) rather than leave
    // the file twice.  The file set aside is removed only while it is still the file the mark
    // describes, checked on a descriptor of that very name right before, under a read lease
    // where the file system grants one (never while a program holds it open for writing).
    // A source that changed (it grew, was written, or its name holds another file) stays,
    // under its own name again, beside the copy, unmarked, and the move fails with
    // sourceChangedError.  A file system that keeps no marks moves as before, unmarked; a
    // source that cannot be set aside (a name too long for that, a share that can neither
    // rename without replacing nor link) is removed by its name after the same check,
    // unmarked.  Where expected is given, the caller holds the one file it may move and tried
    // the rename itself, which found two file systems (a bind mount shows one device for
    // both): the move is a copy from the start, and it copies and removes only that file, as
    // copyExclusive's expected says.
    bool move(const QString &from, const QString &to, const BeforeNaming &beforeNaming = {},
              const FileStat *expected = nullptr);
    // What finishMove found.
    enum class HalfMove {
        None,     // to is no half-done move of from: nothing was changed
        Finished, // from is removed: the move is done
        Copied,   // to is from's complete copy, but from could not be removed (lastError)
        Changed,  // to's mark names from, but nothing proves that to holds from as it is
                  // now: both stay, from under its own name, and the mark is removed
    };
    // Whether the copy (copyFd) holds every byte of the source's audio (sourceFd); given by
    // the caller, who knows where a file's audio lies.
    using SameAudio = std::function<bool(int sourceFd, int copyFd)>;
    // Finishes a move that a stopped run left half done: to carries the mark of from, the
    // source (set aside, or put back by putBackAside in this very process) is still the very
    // file the mark names (same device, inode, size, modification and change time), to is
    // still the complete copy the mark was set on (same size and time: a copy takes its name
    // only once complete and flushed), and sameAudio finds from's audio in to byte for byte.
    // Then the source is removed (checked right before, on the name that is removed) and the
    // mark with it.  A mark naming another source changes nothing; a mark of an older run,
    // which holds no change time, proves nothing about the source: Changed.
    HalfMove finishMove(const QString &from, const QString &to, const SameAudio &sameAudio);
    // Puts back, under its own name and without replacing anything, the source that a
    // stopped move left set aside (where another file took the name meanwhile, under a free
    // numbered one beside it: "Song (2).mp3"); remembers what it put back, so that
    // finishMove can still finish that move while this process runs.  The name the file has
    // now; empty where there was nothing to put back.
    QString putBackAside(const QString &source);
    // The files of folder (not below it) whose mark names a source, by the source's path
    // bytes as the mark holds them; empty where the folder's file system keeps no marks.
    QHash<QByteArray, QStringList> markedMovesIn(const QString &folder);
    // Removes the mark of path once the source it names is gone (neither at its name nor set
    // aside) or is another file (a run stopped between removing the source and removing the
    // mark).  Best effort.
    void removeStaleMoveMark(const QString &path);
    // Whether this process may take path out of its folder (a rename or a removal there):
    // the folder is writable for us and, where its sticky bit is set, the file or the folder
    // is ours.  What can change the answer meanwhile (another program, a lock of some other
    // kind) still makes the rename fail, as it would without this test.
    virtual bool mayChangeFolderOf(const QString &path);
    // Creates a folder with every missing parent; true when it is a folder afterwards.
    bool mkpath(const QString &path, mode_t mode = 0777);
    virtual bool mkdir(const QString &path, mode_t mode = 0777);
    virtual bool unlink(const QString &path);
    virtual bool chmod(const QString &path, mode_t mode);
    virtual bool chown(const QString &path, uid_t owner, gid_t group);
    // Flushes the folder entry of path to disk (after a rename or a new file); best effort.
    void syncFolderOf(const QString &path);

    int lastError() const { return m_lastError; }
    QString lastErrorText() const;

private:
    bool renameOnce(const QString &from, const QString &to);
    bool removeStaleTemporary(const QString &temporary);
    struct SetAside;
    bool copyInto(const QString &from, const QString &to, SetAside *move,
                  const BeforeNaming &beforeNaming, const FileStat *expected);
    bool setAside(int in, const QString &source, const FileStat &st, SetAside &move);
    bool removeSetAside(const QString &aside, const FileStat &expected);
    QString putBack(const QString &aside, const QString &source);

protected:
    // flock(2): 0, or -1 with errno.  Separate so that a test can play another run holding a
    // lock, or a file system without locks.
    virtual int flock(int fd, int operation);
    // Sets the mark of a move's copy on its open descriptor (fsetxattr); ENOTSUP where the
    // file system keeps none.  Separate so that a test can play such a file system.
    virtual bool markMove(int fd, const QByteArray &mark);
    // The two halves of renameNoReplace, separate so that a test can refuse either.
    virtual bool renameat2NoReplace(const QString &from, const QString &to);
    virtual bool link(const QString &from, const QString &to);

    // Records errno as the last error; returns false for "return fail();".
    bool fail();
    bool fail(int error);
    void succeed() { m_lastError = 0; }

private:
    int m_lastError = 0;
};

// The real operating system.
using PosixFileOps = FileOps;

// The instance core code uses unless it is handed one.
FileOps &fileOps();
// Puts ops in place of the current instance (nullptr restores the real one); returns the old.
FileOps *setFileOps(FileOps *ops);

// Swaps the instance for one scope (tests).
class ScopedFileOps
{
public:
    explicit ScopedFileOps(FileOps &ops) : m_old(setFileOps(&ops)) {}
    ~ScopedFileOps() { setFileOps(m_old); }
    ScopedFileOps(const ScopedFileOps &) = delete;
    ScopedFileOps &operator=(const ScopedFileOps &) = delete;

private:
    FileOps *m_old;
};

// Where a new file is written until it is complete: hidden in the target's folder, named
// after the target, and never ending in ".mp3", so that no search lists it and no later run
// takes it for a target ("/m/.Song.mp3.verbeno-part"; a hash of the name where the name is
// too long for that).
QString temporaryNameFor(const QString &target);

// Where a move sets its source aside before removing it: hidden in the source's folder and
// named after it, so that the next run finds it by the source's name ("/m/.Song.mp3.verbeno-
// aside").  Empty where that name would be too long: such a source is removed by its name.
QString asideNameFor(const QString &source);
// The source that an aside name stands for; empty for any other name.
QString sourceOfAside(const QString &aside);

// The extended attribute that marks the copy of a move across file systems.
inline constexpr char moveMarkName[] = "user.verbeno.source";

// lastError() of a move whose source changed while it was copied (see FileOps::move).
inline constexpr int sourceChangedError = EAGAIN;
// lastError() of a copy or move whose source name led to another file than the one expected.
inline constexpr int otherSourceError = ESTALE;

// The name of errno value e, for the failed-files list.
QString errorText(int error);

} // namespace fileops
