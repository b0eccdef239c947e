#include "platform/fileops.h"
#include "tests/support/faultyfileops.h"
#include "tests/support/otherrunat.h"
#include "tests/support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>

using fileops::FileOps;
using fileops::FileStat;
using testsupport::FaultyFileOps;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

QByteArray pattern(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 7) & 0xff);
    return b;
}

bool symlinkTo(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Names in a folder, for "nothing else was left behind".
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(FileOps, ExistenceUsesLstat)
{
    TempDir t;
    FileOps &ops = fileops::fileOps();
    ASSERT_TRUE(writeFile(t.file("a.mp3"), "x"));
    ASSERT_TRUE(symlinkTo(t.file("gone.mp3"), t.file("dangling.mp3")));
    EXPECT_TRUE(ops.exists(t.file("a.mp3")));
    EXPECT_TRUE(ops.exists(t.file("dangling.mp3")));  // a dangling link is a taken name
    EXPECT_FALSE(ops.exists(t.file("gone.mp3")));
    EXPECT_FALSE(ops.exists(t.file("a.mp3/below")));  // ENOTDIR: free, not an error
    EXPECT_FALSE(ops.exists(QString()));
    EXPECT_FALSE(ops.exists(t.file("A.MP3")));        // names are case-sensitive
}

TEST(FileOps, SameFileByNameOrInode)
{
    TempDir t;
    FileOps &ops = fileops::fileOps();
    ASSERT_TRUE(writeFile(t.file("a"), "x"));
    ASSERT_EQ(::link(QFile::encodeName(t.file("a")).constData(),
                     QFile::encodeName(t.file("hard")).constData()), 0);
    ASSERT_TRUE(writeFile(t.file("b"), "x"));
    ASSERT_TRUE(symlinkTo(t.file("a"), t.file("soft")));
    EXPECT_TRUE(ops.sameFile(t.file("a"), t.file("a")));
    EXPECT_TRUE(ops.sameFile(t.file("a"), t.path() + "./a"));
    EXPECT_TRUE(ops.sameFile(t.file("a"), t.file("hard")));
    EXPECT_FALSE(ops.sameFile(t.file("a"), t.file("b")));
    EXPECT_FALSE(ops.sameFile(t.file("a"), t.file("soft")));  // a link is an entry of its own
    EXPECT_TRUE(ops.sameFile(t.file("none"), t.file("none")));
    EXPECT_FALSE(ops.sameFile(t.file("none"), t.file("other")));
}

TEST(FileOps, ReadOnlyIsTheOwnersWriteBit)
{
    TempDir t;
    FileOps &ops = fileops::fileOps();
    ASSERT_TRUE(writeFile(t.file("f"), "x"));
    ASSERT_TRUE(ops.chmod(t.file("f"), 0664));
    EXPECT_FALSE(ops.isReadOnly(t.file("f")));
    ASSERT_TRUE(ops.setReadOnly(t.file("f"), true));
    FileStat st;
    ASSERT_TRUE(ops.stat(t.file("f"), st));
    EXPECT_EQ(st.mode & 0777, 0464u);  // only the owner's bit changes
    EXPECT_TRUE(ops.isReadOnly(t.file("f")));
    ASSERT_TRUE(ops.setReadOnly(t.file("f"), false));
    EXPECT_FALSE(ops.isReadOnly(t.file("f")));
}

TEST(FileOps, RenameNoReplaceRefusesATakenName)
{
    TempDir t;
    FileOps &ops = fileops::fileOps();
    ASSERT_TRUE(writeFile(t.file("a"), "aaa"));
    ASSERT_TRUE(writeFile(t.file("b"), "bbb"));
    ASSERT_TRUE(symlinkTo(t.file("nowhere"), t.file("dangling")));

    EXPECT_FALSE(ops.renameNoReplace(t.file("a"), t.file("b")));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_FALSE(ops.renameNoReplace(t.file("a"), t.file("dangling")));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_EQ(readFile(t.file("a")), "aaa");
    EXPECT_EQ(readFile(t.file("b")), "bbb");

    EXPECT_TRUE(ops.renameNoReplace(t.file("a"), t.file("c")));
    EXPECT_FALSE(ops.exists(t.file("a")));
    EXPECT_EQ(readFile(t.file("c")), "aaa");
}

TEST(FileOps, RenameOntoAnotherNameOfTheSameFile)
{
    // A hard link is the same inode, as a case variant is on a file system that ignores
    // case; here the second name is a real entry, so the rename is refused and undone.
    TempDir t;
    FaultyFileOps ops;
    ASSERT_TRUE(writeFile(t.file("a"), "aaa"));
    ops.renameNoReplace(t.file("a"), t.file("a"));  // onto itself: whatever the answer, a stays
    EXPECT_EQ(entries(t.path()), QStringList{"a"});
    ASSERT_EQ(::link(QFile::encodeName(t.file("a")).constData(),
                     QFile::encodeName(t.file("hard")).constData()), 0);
    EXPECT_FALSE(ops.renameNoReplace(t.file("a"), t.file("hard")));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_GE(ops.calls(FaultyFileOps::Rename), 3);  // went through a temporary name
    EXPECT_EQ(entries(t.path()), (QStringList{"a", "hard"}));
    EXPECT_EQ(readFile(t.file("a")), "aaa");
}

TEST(FileOps, RenameFallsBackToLinkAndUnlink)
{
    // A file system without RENAME_NOREPLACE answers EINVAL; the fallback must still refuse a
    // taken name.
    TempDir t;
    FaultyFileOps ops;
    ASSERT_TRUE(writeFile(t.file("a"), "aaa"));
    ASSERT_TRUE(writeFile(t.file("b"), "bbb"));
    ops.failFrom(FaultyFileOps::Rename, 1, EINVAL);

    EXPECT_FALSE(ops.renameNoReplace(t.file("a"), t.file("b")));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_EQ(readFile(t.file("b")), "bbb");

    EXPECT_TRUE(ops.renameNoReplace(t.file("a"), t.file("c")));
    EXPECT_EQ(ops.calls(FaultyFileOps::Link), 2);
    EXPECT_FALSE(ops.exists(t.file("a")));
    EXPECT_EQ(readFile(t.file("c")), "aaa");

    // When the old name cannot be removed, the new link goes too: no file has two names.
    ASSERT_TRUE(writeFile(t.file("d"), "ddd"));
    ops.failNth(FaultyFileOps::Unlink, 1, EACCES);
    EXPECT_FALSE(ops.renameNoReplace(t.file("d"), t.file("e")));
    EXPECT_EQ(ops.lastError(), EACCES);
    EXPECT_EQ(readFile(t.file("d")), "ddd");
    EXPECT_FALSE(ops.exists(t.file("e")));
}

TEST(FileOps, CopyExclusiveKeepsContentModeAndTime)
{
    TempDir t;
    FileOps &ops = fileops::fileOps();
    const QByteArray data = pattern(3 * 1024 * 1024 + 17);  // more than one buffer
    ASSERT_TRUE(writeFile(t.file("src.mp3"), data));
    ASSERT_TRUE(ops.chmod(t.file("src.mp3"), 0640));
    const timespec old[2] = {{1000000000, 0}, {1100000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(t.file("src.mp3")).constData(), old, 0), 0);

    ASSERT_TRUE(ops.copyExclusive(t.file("src.mp3"), t.file("dst.mp3")));
    EXPECT_EQ(readFile(t.file("dst.mp3")), data);
    FileStat st;
    ASSERT_TRUE(ops.stat(t.file("dst.mp3"), st));
    EXPECT_EQ(st.mode & 07777, 0640u);
    EXPECT_EQ(st.modified.tv_sec, 1100000000);

    // A second copy onto the same name is refused and changes nothing.
    ASSERT_TRUE(writeFile(t.file("other.mp3"), "other"));
    EXPECT_FALSE(ops.copyExclusive(t.file("other.mp3"), t.file("dst.mp3")));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_EQ(readFile(t.file("dst.mp3")), data);

    EXPECT_FALSE(ops.copyExclusive(t.file("missing.mp3"), t.file("new.mp3")));
    EXPECT_EQ(ops.lastError(), ENOENT);
    EXPECT_FALSE(ops.copyExclusive(t.path(), t.file("folder-copy")));
    EXPECT_FALSE(ops.exists(t.file("new.mp3")));
    EXPECT_FALSE(ops.exists(t.file("folder-copy")));
}

// A caller that holds the one file it may copy or move names it by device and inode: the
// copy reads the name only where it leads to that file.  Another file under the name (put
// there by another program's rename) is neither copied nor removed, and nothing is made.
TEST(FileOps, CopyAndMoveTakeOnlyTheFileExpected)
{
    TempDir t;
    FileOps &ops = fileops::fileOps();
    ASSERT_TRUE(QDir().mkpath(t.file("in")) && QDir().mkpath(t.file("out")));
    const QString src = t.file("in/song.mp3");
    ASSERT_TRUE(writeFile(t.file("in/held.mp3"), "the file held"));
    ASSERT_TRUE(writeFile(src, "another file"));
    FileStat held, other;
    ASSERT_TRUE(ops.stat(t.file("in/held.mp3"), held));
    ASSERT_TRUE(ops.stat(src, other));

    EXPECT_FALSE(ops.copyExclusive(src, t.file("out/song.mp3"), {}, &held));
    EXPECT_EQ(ops.lastError(), fileops::otherSourceError);
    EXPECT_FALSE(ops.move(src, t.file("out/song.mp3"), {}, &held));
    EXPECT_EQ(ops.lastError(), fileops::otherSourceError);
    EXPECT_EQ(readFile(src), "another file");
    EXPECT_EQ(entries(t.file("in")), QStringList({"held.mp3", "song.mp3"}));
    EXPECT_TRUE(entries(t.file("out")).isEmpty());

    // The file expected is copied, and moved as a copy (its caller renamed it already, which
    // found two file systems): the source goes once its copy is in place.
    ASSERT_TRUE(ops.copyExclusive(src, t.file("out/copy.mp3"), {}, &other));
    ASSERT_TRUE(ops.move(src, t.file("out/song.mp3"), {}, &other));
    EXPECT_EQ(readFile(t.file("out/copy.mp3")), "another file");
    EXPECT_EQ(readFile(t.file("out/song.mp3")), "another file");
    FileStat moved;
    ASSERT_TRUE(ops.stat(t.file("out/song.mp3"), moved));
    EXPECT_NE(moved.inode, other.inode);
    EXPECT_EQ(entries(t.file("in")), QStringList({"held.mp3"}));
}

TEST(FileOps, FailedCopyLeavesNoPartialTarget)
{
    struct Case {
        const char *what;
        void (*arm)(FaultyFileOps &);
        int error;
    };
    const Case cases[] = {
        {"second write fails", [](FaultyFileOps &f) { f.failNth(FaultyFileOps::Write, 2, EIO); }, EIO},
        {"disk full mid-copy", [](FaultyFileOps &f) { f.failWritesAfter(1500000); }, ENOSPC},
        {"read fails", [](FaultyFileOps &f) { f.failNth(FaultyFileOps::Read, 2, EIO); }, EIO},
        {"fsync fails", [](FaultyFileOps &f) { f.failNth(FaultyFileOps::Fsync, 1, EIO); }, EIO},
        {"close of the target fails", [](FaultyFileOps &f) { f.failNth(FaultyFileOps::Close, 1, EIO); }, EIO},
    };
    const QByteArray data = pattern(3 * 1024 * 1024);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        ASSERT_TRUE(writeFile(t.file("src.mp3"), data));
        FaultyFileOps ops;
        c.arm(ops);
        EXPECT_FALSE(ops.copyExclusive(t.file("src.mp3"), t.file("dst.mp3")));
        EXPECT_EQ(ops.lastError(), c.error);
        EXPECT_EQ(entries(t.path()), QStringList{"src.mp3"});
        EXPECT_EQ(readFile(t.file("src.mp3")), data);
    }
}

// A copy is written under a temporary name beside its target and renamed into place.  A
// temporary file left by a stopped run is ours to remove when nobody holds its lock; one that
// is locked (a copy running right now) or is not a plain file of ours is left alone, and the
// copy fails rather than touch it.
TEST(FileOps, CopyGoesThroughATemporaryNameAndClearsStaleOnes)
{
    TempDir t;
    const QByteArray data = pattern(70000);
    ASSERT_TRUE(writeFile(t.file("src.mp3"), data));
    const QString target = t.file("dst.mp3");
    const QString temporary = fileops::temporaryNameFor(target);
    EXPECT_EQ(temporary, t.file(".dst.mp3.verbeno-part"));
    FileOps ops;

    // Stale: left by a run that was stopped, no lock held.
    ASSERT_TRUE(writeFile(temporary, "half a copy"));
    ASSERT_TRUE(ops.copyExclusive(t.file("src.mp3"), target));
    EXPECT_EQ(readFile(target), data);
    EXPECT_EQ(entries(t.path()), (QStringList{"dst.mp3", "src.mp3"}));

    // Locked by a copy running now: not touched, and the copy fails.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(writeFile(temporary, "being written"));
    const int held = ::open(QFile::encodeName(temporary).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_FALSE(ops.copyExclusive(t.file("src.mp3"), target));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_EQ(readFile(temporary), QByteArray("being written"));
    EXPECT_FALSE(QFileInfo::exists(target));
    ::close(held);

    // A link under that name is not ours.
    ASSERT_TRUE(QFile::remove(temporary));
    ASSERT_TRUE(symlinkTo(t.file("src.mp3"), temporary));
    EXPECT_FALSE(ops.copyExclusive(t.file("src.mp3"), target));
    EXPECT_TRUE(QFileInfo(temporary).isSymLink());
    EXPECT_EQ(readFile(t.file("src.mp3")), data);

    // A name too long for the suffix gets a hashed temporary name, still hidden.
    const QString longName = t.file(QString(250, u'x') + ".mp3");
    const QString longTemporary = fileops::temporaryNameFor(longName);
    EXPECT_TRUE(longTemporary.startsWith(t.file(".verbeno-part-")));
    EXPECT_LE(QFileInfo(longTemporary).fileName().size(), 255);
    ASSERT_TRUE(QFile::remove(temporary));
    EXPECT_TRUE(ops.copyExclusive(t.file("src.mp3"), longName));
    EXPECT_EQ(readFile(longName), data);
}

// A file system that can neither rename without replacing nor link (some network shares): the
// copy still arrives, by way of an empty placeholder of its own, and never replaces a file.
TEST(FileOps, CopyWhereNoRenameKeepsTheTarget)
{
    TempDir t;
    const QByteArray data = pattern(5000);
    ASSERT_TRUE(writeFile(t.file("src.mp3"), data));
    FaultyFileOps ops;
    ops.failFrom(FaultyFileOps::Rename, 1, EINVAL);
    ops.failFrom(FaultyFileOps::Link, 1, EPERM);
    ASSERT_TRUE(ops.copyExclusive(t.file("src.mp3"), t.file("dst.mp3")));
    EXPECT_EQ(readFile(t.file("dst.mp3")), data);
    EXPECT_EQ(entries(t.path()), (QStringList{"dst.mp3", "src.mp3"}));
    EXPECT_FALSE(ops.copyExclusive(t.file("src.mp3"), t.file("dst.mp3")));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_EQ(entries(t.path()), (QStringList{"dst.mp3", "src.mp3"}));
}

TEST(FileOps, ShortTransfersAreCompleted)
{
    TempDir t;
    FaultyFileOps ops;
    const QByteArray data = pattern(10000);
    ops.shortNth(FaultyFileOps::Write, 1);
    const int fd = ops.open(t.file("f"), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(ops.writeFully(fd, data.constData(), data.size()));
    EXPECT_EQ(ops.calls(FaultyFileOps::Write), 2);
    ASSERT_TRUE(ops.close(fd));

    ops.shortNth(FaultyFileOps::Read, 1);
    const int in = ops.open(t.file("f"), O_RDONLY);
    QByteArray back(20000, 0);
    EXPECT_EQ(ops.readFully(in, back.data(), back.size()), data.size());  // stops at the end
    EXPECT_EQ(back.left(data.size()), data);
    EXPECT_EQ(ops.seek(in, 100), 100);
    char c = 0;
    EXPECT_EQ(ops.read(in, &c, 1), 1);
    EXPECT_EQ(c, data[100]);
    ASSERT_TRUE(ops.close(in));
}

TEST(FileOps, MkpathCreatesEveryMissingLevel)
{
    TempDir t;
    FileOps &ops = fileops::fileOps();
    EXPECT_TRUE(ops.mkpath(t.file("a/b c/d.")));
    EXPECT_TRUE(ops.isDir(t.file("a/b c/d.")));
    EXPECT_TRUE(ops.mkpath(t.file("a/b c/")));  // already there
    ASSERT_TRUE(writeFile(t.file("file"), "x"));
    EXPECT_FALSE(ops.mkpath(t.file("file/sub")));
    EXPECT_FALSE(ops.mkpath(t.file("file")));

    FaultyFileOps faulty;
    faulty.failNth(FaultyFileOps::Mkdir, 2, EACCES);
    EXPECT_FALSE(faulty.mkpath(t.file("x/y/z")));
    EXPECT_EQ(faulty.lastError(), EACCES);
    EXPECT_TRUE(ops.isDir(t.file("x")));
    EXPECT_FALSE(ops.exists(t.file("x/y")));
}

// Two folders on different file systems, when the machine has them.
bool otherFileSystem(const TempDir &a, QString *folder)
{
    for (const char *candidate : {"/dev/shm", "/run/user", "/tmp", "/var/tmp"}) {
        FileStat sa, sb;
        FileOps &ops = fileops::fileOps();
        if (!ops.stat(QString::fromLatin1(candidate), sb) || !ops.stat(a.path(), sa))
            continue;
        if (sa.device != sb.device && ::access(candidate, W_OK) == 0) {
            *folder = QString::fromLatin1(candidate);
            return true;
        }
    }
    return false;
}

TEST(FileOps, MoveAcrossFileSystems)
{
    TempDir here;
    QString there;
    if (!otherFileSystem(here, &there))
        GTEST_SKIP() << "no second file system to move to";
    QTemporaryDir other(there + "/verbeno-test-XXXXXX");
    ASSERT_TRUE(other.isValid());
    FileOps &ops = fileops::fileOps();
    const QByteArray data = pattern(2 * 1024 * 1024 + 5);
    const QString src = here.file("song.mp3");
    const QString dst = other.path() + "/song.mp3";
    ASSERT_TRUE(writeFile(src, data));
    ASSERT_TRUE(ops.chmod(src, 0600));

    ASSERT_TRUE(ops.move(src, dst));
    EXPECT_FALSE(ops.exists(src));
    EXPECT_EQ(readFile(dst), data);
    FileStat st;
    ASSERT_TRUE(ops.stat(dst, st));
    EXPECT_EQ(st.mode & 0777, 0600u);

    // Back again onto a taken name: refused, both stay.
    ASSERT_TRUE(writeFile(src, "taken"));
    EXPECT_FALSE(ops.move(dst, src));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_EQ(readFile(src), "taken");
    EXPECT_EQ(readFile(dst), data);

    // A disk that fills up mid-copy: the original stays, no partial copy remains.
    ASSERT_TRUE(ops.unlink(src));
    FaultyFileOps faulty;
    faulty.failWritesAfter(1000000);
    EXPECT_FALSE(faulty.move(dst, src));
    EXPECT_EQ(faulty.lastError(), ENOSPC);
    EXPECT_FALSE(ops.exists(src));
    EXPECT_EQ(readFile(dst), data);

    // The original cannot be removed: the copy is taken back, so nothing changed.
    faulty.reset();
    faulty.failNth(FaultyFileOps::Unlink, 1, EACCES);
    EXPECT_FALSE(faulty.move(dst, src));
    EXPECT_EQ(faulty.lastError(), EACCES);
    EXPECT_FALSE(ops.exists(src));
    EXPECT_EQ(readFile(dst), data);
}

bool hasMoveMark(const QString &path)
{
    return ::lgetxattr(QFile::encodeName(path).constData(), fileops::moveMarkName, nullptr, 0) > 0;
}

// A move across file systems (played here by a rename that answers EXDEV) stopped between its
// copy taking its name and the removal of its source: both stay, the copy marked.
bool stopMoveBeforeDelete(const QString &src, const QString &copy, FaultyFileOps &ops)
{
    ops.failNth(FaultyFileOps::Rename, 1, EXDEV);
    ops.stopAtNth(FaultyFileOps::Unlink, 1);
    try {
        ops.move(src, copy);
    } catch (const FaultyFileOps::Stopped &) {
        return true;
    }
    return false;
}

// The bytes of an open file, read by position.
QByteArray contentOf(int fd)
{
    QByteArray all;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            return all;
        all.append(buffer, n);
        at += n;
    }
}

// What stands for the audio comparison here (the platform knows no audio): the copy holds
// every byte of the source, whatever was added around them.
bool copyHoldsSource(int sourceFd, int copyFd)
{
    return contentOf(copyFd).contains(contentOf(sourceFd));
}

void setModified(const QString &path, timespec when)
{
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// A move stopped before the removal of its source leaves the source set aside (a hidden name
// in its folder, named after it) and the copy marked.  The next run finishes it only from the
// copy that move made of this very file, as complete as when it took its name, while the file
// aside is unchanged since it went there (device, inode, size, modification and change time)
// and the copy holds its audio.  Anything else keeps both, the source under its own name
// again, the mark removed; a mark naming another source changes nothing.
TEST(FileOps, AStoppedMoveIsFinishedOnlyFromItsOwnWholeCopy)
{
    using HalfMove = FileOps::HalfMove;
    const QByteArray data = pattern(3 * 1024 * 1024 + 17);
    struct Case
    {
        const char *what;
        // Changes what the stopped move left; returns the source to finish the move of.
        std::function<QString(FileOps &ops, const QString &src, const QString &aside,
                              const QString &copy, const QString &twin)> change;
        HalfMove end;
        bool sameAudio = true;
    };
    const auto flipLast = [](const QString &path, bool keepTime) {
        FileStat before;
        fileops::fileOps().lstat(path, before);
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.seek(f.size() - 1);
        char c = 0;
        f.getChar(&c);
        f.seek(f.size() - 1);
        f.putChar(char(c ^ 1));
        f.close();
        if (keepTime)
            setModified(path, before.modified);
    };
    const Case cases[] = {
        {"untouched", [](auto &, auto &src, auto &, auto &, auto &) { return src; },
         HalfMove::Finished},
        {"put back by this process",
         [](FileOps &ops, auto &src, auto &, auto &, auto &) {
             EXPECT_EQ(ops.putBackAside(src), src);
             return src;
         },
         HalfMove::Finished},
        {"put back by someone else",
         [](auto &, auto &src, auto &aside, auto &, auto &) {
             ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(src).constData());
             return src;
         },
         HalfMove::Changed},
        {"the copy differs in its last byte",
         [&](auto &, auto &src, auto &, auto &copy, auto &) { flipLast(copy, false); return src; },
         HalfMove::Changed},
        {"the copy is one byte short",
         [&](auto &, auto &src, auto &, auto &copy, auto &) {
             QFile(copy).resize(data.size() - 1);
             return src;
         },
         HalfMove::Changed},
        {"the source's time changed",
         [](auto &, auto &src, auto &aside, auto &, auto &) {
             setModified(aside, {1000000000, 0});
             return src;
         },
         HalfMove::Changed},
        {"the source's last byte changed, its time set back",
         [&](auto &, auto &src, auto &aside, auto &, auto &) { flipLast(aside, true); return src; },
         HalfMove::Changed},
        {"the source aside is another file with the same bytes",
         [&](auto &, auto &src, auto &aside, auto &, auto &twin) {
             writeFile(twin, data);
             ::rename(QFile::encodeName(twin).constData(), QFile::encodeName(aside).constData());
             return src;
         },
         HalfMove::Changed},
        {"the copy does not hold the source's audio",
         [](auto &, auto &src, auto &, auto &, auto &) { return src; }, HalfMove::Changed, false},
        {"the mark names another source",
         [&](auto &, auto &, auto &, auto &, auto &twin) { writeFile(twin, data); return twin; },
         HalfMove::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        const QString src = t.file("in/Song.mp3"), copy = t.file("out/Song.mp3");
        const QString aside = fileops::asideNameFor(src);
        EXPECT_EQ(aside, t.file("in/.Song.mp3.verbeno-aside"));
        ASSERT_TRUE(QDir().mkpath(t.file("in")) && QDir().mkpath(t.file("out")));
        ASSERT_TRUE(writeFile(src, data));
        FaultyFileOps stopping;
        ASSERT_TRUE(stopMoveBeforeDelete(src, copy, stopping));
        ASSERT_EQ(readFile(copy), data);
        ASSERT_TRUE(hasMoveMark(copy));
        ASSERT_FALSE(QFileInfo::exists(src));
        ASSERT_EQ(readFile(aside), data);
        FileOps ops;
        const QString from = c.change(ops, src, aside, copy, t.file("in/Twin.mp3"));
        const QByteArray before = readFile(QFileInfo::exists(aside) ? aside : from);
        const QByteArray copied = readFile(copy);

        EXPECT_EQ(ops.markedMovesIn(t.file("out")).value(QFile::encodeName(src)),
                  QStringList{copy});
        EXPECT_EQ(ops.finishMove(from, copy,
                                 [&](int s, int d) { return c.sameAudio && copyHoldsSource(s, d); }),
                  c.end);
        if (c.end == HalfMove::Changed)
            EXPECT_EQ(ops.lastError(), fileops::sourceChangedError);
        EXPECT_EQ(readFile(copy), copied);
        if (c.end == HalfMove::Finished) {
            EXPECT_FALSE(ops.exists(from));
            EXPECT_FALSE(ops.exists(aside));
            EXPECT_FALSE(hasMoveMark(copy));
        } else if (c.end == HalfMove::Changed) {
            // Both stay, each change with them, the source visible again.
            EXPECT_EQ(readFile(src), before);
            EXPECT_FALSE(ops.exists(aside));
            EXPECT_FALSE(hasMoveMark(copy));
        } else {
            EXPECT_EQ(readFile(aside), before);
            EXPECT_TRUE(hasMoveMark(copy));
        }
    }

    // An identical file the user keeps apart carries no mark: nothing to finish.
    TempDir t;
    ASSERT_TRUE(writeFile(t.file("a.mp3"), data) && writeFile(t.file("b.mp3"), data));
    EXPECT_EQ(fileops::fileOps().finishMove(t.file("a.mp3"), t.file("b.mp3"), copyHoldsSource),
              HalfMove::None);
    EXPECT_TRUE(fileops::fileOps().exists(t.file("a.mp3")));
    EXPECT_TRUE(fileops::fileOps().markedMovesIn(t.path()).isEmpty());
}

// A mark written before the source's change time was kept ("device inode size seconds
// nanoseconds", the copy's size and time, the path) names its source as before, but cannot
// prove it unchanged (a tag changed in place with its time set back keeps all it records):
// both stay.  Marks of other shapes are no marks of ours.
TEST(FileOps, AMarkOfAnOlderRunKeepsBoth)
{
    const QByteArray data = pattern(90000);
    TempDir t;
    const QString src = t.file("a.mp3"), copy = t.file("b.mp3");
    ASSERT_TRUE(writeFile(src, data) && writeFile(copy, data));
    FileStat s, c;
    FileOps &ops = fileops::fileOps();
    ASSERT_TRUE(ops.lstat(src, s) && ops.lstat(copy, c));
    const auto num = [](qint64 v) { return QByteArray::number(v); };
    const QByteArray facts = num(qint64(s.device)) + ' ' + num(qint64(s.inode)) + ' ' + num(s.size)
                             + ' ' + num(s.modified.tv_sec) + ' ' + num(s.modified.tv_nsec) + ' '
                             + num(c.size) + ' ' + num(c.modified.tv_sec) + ' '
                             + num(c.modified.tv_nsec) + '\n' + QFile::encodeName(src);
    for (const QByteArray &mark : {facts, QByteArray("12 x\n") + QFile::encodeName(src)}) {
        ASSERT_EQ(::lsetxattr(QFile::encodeName(copy).constData(), fileops::moveMarkName,
                              mark.constData(), size_t(mark.size()), 0), 0);
        const bool older = mark == facts;
        EXPECT_EQ(ops.finishMove(src, copy, copyHoldsSource),
                  older ? FileOps::HalfMove::Changed : FileOps::HalfMove::None);
        EXPECT_EQ(readFile(src), data);
        EXPECT_EQ(hasMoveMark(copy), !older);
    }
}

// What a tag rewrite does to a copy under its temporary name: a new file beside it, made and
// locked as a temporary of its own, renamed over it, its descriptor handed to the copy.
bool replaceHeld(const QString &temporary, const QByteArray &bytes, int &copy)
{
    FileOps ops;
    QString beside;
    const int fd = ops.createTemporary(temporary, beside, 0644);
    if (fd < 0)
        return false;
    if (!ops.writeFully(fd, bytes.constData(), bytes.size()) || !ops.renameReplace(beside, temporary)) {
        ops.close(fd);
        return false;
    }
    copy = fd;
    return true;
}

// A copy is finished (its tags written) under its temporary name, before it takes its own:
// the step sees the temporary, never the target; it may change the copy in place or give
// the name a new file, handing over its locked descriptor; one that fails leaves no target
// and no temporary.  A move to another
// file system stopped after such a copy took its name is finished by the next run from the
// changed copy, which its mark describes as it took its name.
TEST(FileOps, ACopyIsFinishedUnderItsTemporaryNameBeforeItTakesItsName)
{
    const QByteArray data = pattern(300000);
    enum class Step { Appends, Replaces, Fails };
    for (const Step step : {Step::Appends, Step::Replaces, Step::Fails}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(QStringLiteral("step %1, %2").arg(int(step)).arg(move ? "move" : "copy").toStdString());
            TempDir t;
            const QString src = t.file("in/Song.mp3"), to = t.file("out/Song.mp3");
            ASSERT_TRUE(QDir().mkpath(t.file("in")) && QDir().mkpath(t.file("out")));
            ASSERT_TRUE(writeFile(src, data));
            QString seen;
            const FileOps::BeforeNaming finish = [&](const QString &temporary, int &copy) {
                seen = temporary;
                EXPECT_FALSE(QFileInfo::exists(to));
                EXPECT_EQ(readFile(temporary), data);
                if (step == Step::Appends) {
                    QFile f(temporary);
                    return f.open(QIODevice::Append) && f.write("TAGGED") == 6;
                }
                if (step == Step::Replaces)
                    return replaceHeld(temporary, "NEW" + data, copy);
                return false;
            };
            const QByteArray finished = step == Step::Appends ? data + "TAGGED" : "NEW" + data;
            FaultyFileOps ops;
            bool done = false;
            bool stopped = false;
            if (move) {
                ops.failNth(FaultyFileOps::Rename, 1, EXDEV);
                ops.stopAtNth(FaultyFileOps::Unlink, 1);
                try {
                    done = ops.move(src, to, finish);
                } catch (const FaultyFileOps::Stopped &) {
                    stopped = true;
                }
            } else {
                done = ops.copyExclusive(src, to, finish);
            }
            EXPECT_EQ(seen, fileops::temporaryNameFor(to));
            EXPECT_FALSE(QFileInfo::exists(seen));
            // A move stopped before its removal leaves its source aside.
            EXPECT_EQ(readFile(stopped ? fileops::asideNameFor(src) : src), data);
            if (step == Step::Fails) {
                EXPECT_FALSE(done || stopped);
                EXPECT_EQ(entries(t.file("out")), QStringList());
                continue;
            }
            EXPECT_EQ(readFile(to), finished);
            EXPECT_EQ(move ? stopped : done, true);
            if (!move)
                continue;
            EXPECT_TRUE(hasMoveMark(to));
            EXPECT_EQ(fileops::fileOps().finishMove(src, to, copyHoldsSource),
                      FileOps::HalfMove::Finished);
            EXPECT_FALSE(QFileInfo::exists(src));
            EXPECT_EQ(readFile(to), finished);
            EXPECT_FALSE(hasMoveMark(to));
        }
    }
}

// A temporary is held under its lock from its creation until it takes its name, through a
// step that gives its name a new file: another run aiming at the same name, at any moment of
// the copy, can neither take it for stale nor have its own file named in its place.  Here the
// other run makes its temporary (removing a stale one first, as it would) at the k-th call of
// the copy, holds it while the copy goes on, and then tries to take the name with it.  Each
// run either names its own bytes or fails leaving its source; no bytes are lost.
TEST(FileOps, ATemporaryIsHeldUnderItsLockUntilItTakesItsName)
{
    const QByteArray mine = pattern(200000);
    // Every call of the copy the other run can come in at: before and after each.
    using OtherRunAt = testsupport::OtherRunAt<FaultyFileOps>;
    int points = 0, theyWon = 0, weWon = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        TempDir t;
        const QString src = t.file("Song.mp3"), to = t.file("out/Song.mp3");
        ASSERT_TRUE(QDir().mkpath(t.file("out")) && writeFile(src, mine));
        OtherRunAt ops;
        ops.target = to;
        ops.at = at;
        const bool done = ops.copyExclusive(src, to, [&](const QString &temporary, int &copy) {
            return replaceHeld(temporary, "NEW" + readFile(temporary), copy);
        });
        if (ops.calls < at)
            break;
        ++points;
        // The other run goes on: its file takes the name where it is free.
        bool theirsNamed = false;
        if (ops.held >= 0) {
            theirsNamed = ops.other.renameNoReplace(ops.heldName, to);
            if (!theirsNamed)
                ops.other.unlink(ops.heldName);
            ops.other.close(ops.held);
        }
        EXPECT_EQ(readFile(src), mine);
        EXPECT_FALSE(done && theirsNamed);
        if (done) {
            EXPECT_EQ(readFile(to), "NEW" + mine);
            ++weWon;
        } else if (theirsNamed) {
            EXPECT_EQ(readFile(to), "THEIRS");
            ++theyWon;
        }
        EXPECT_EQ(entries(t.file("out")), (done || theirsNamed ? QStringList{"Song.mp3"} : QStringList()));
    }
    EXPECT_GT(points, 10);
    EXPECT_GT(weWon, 0);
    EXPECT_GT(theyWon, 0);
}

// A lock another run holds fails the copy with EEXIST and touches nothing of theirs; a file
// system without locks copies as before; a step that gives the name a new file without
// handing it over (so that nothing held it in between) fails the copy, and what lies under
// the name then is not ours to name or remove.
TEST(FileOps, ACopyNamesOnlyTheFileItHolds)
{
    const QByteArray data = pattern(100000);
    TempDir t;
    const QString src = t.file("Song.mp3");
    ASSERT_TRUE(QDir().mkpath(t.file("out")) && writeFile(src, data));

    FaultyFileOps held;
    held.failFrom(FaultyFileOps::Lock, 1, EWOULDBLOCK);
    EXPECT_FALSE(held.copyExclusive(src, t.file("out/a.mp3")));
    EXPECT_EQ(held.lastError(), EEXIST);

    FaultyFileOps noLocks;
    noLocks.failFrom(FaultyFileOps::Lock, 1, ENOLCK);
    EXPECT_TRUE(noLocks.copyExclusive(src, t.file("out/b.mp3"), [&](const QString &temporary, int &copy) {
        return replaceHeld(temporary, "NEW" + data, copy);
    }));
    EXPECT_EQ(readFile(t.file("out/b.mp3")), "NEW" + data);

    FaultyFileOps ops;
    EXPECT_FALSE(ops.copyExclusive(src, t.file("out/c.mp3"), [&](const QString &temporary, int &) {
        int fd = -1;
        const bool ok = replaceHeld(temporary, "OTHER", fd);
        ::close(fd);
        return ok;
    }));
    EXPECT_EQ(ops.lastError(), EEXIST);
    EXPECT_EQ(readFile(fileops::temporaryNameFor(t.file("out/c.mp3"))), "OTHER");

    // A descriptor handed over whose lock another run holds is no copy of ours.
    FaultyFileOps taken;
    EXPECT_FALSE(taken.copyExclusive(src, t.file("out/d.mp3"), [&](const QString &temporary, int &copy) {
        taken.failNth(FaultyFileOps::Lock, 1, EWOULDBLOCK);
        return replaceHeld(temporary, "NEW" + data, copy);
    }));
    EXPECT_FALSE(QFileInfo::exists(t.file("out/d.mp3")));
    EXPECT_EQ(readFile(src), data);
}

// A source that cannot be removed leaves the copy a copy, its mark kept for a later run; a
// file system that keeps no marks moves unmarked, as before; a mark whose source is gone (a
// run stopped after removing it) is removed when the file is reached, never one whose source
// still waits.
TEST(FileOps, AMoveMarkLastsAsLongAsItsSource)
{
    const QByteArray data = pattern(70000);
    TempDir t;
    FileOps &ops = fileops::fileOps();
    ASSERT_TRUE(writeFile(t.file("a.mp3"), data));
    FaultyFileOps stopping;
    ASSERT_TRUE(stopMoveBeforeDelete(t.file("a.mp3"), t.file("b.mp3"), stopping));

    FaultyFileOps locked;
    locked.failNth(FaultyFileOps::Unlink, 1, EACCES);
    EXPECT_EQ(locked.finishMove(t.file("a.mp3"), t.file("b.mp3"), copyHoldsSource),
              FileOps::HalfMove::Copied);
    EXPECT_EQ(locked.lastError(), EACCES);
    // Back under its name, not aside.
    EXPECT_EQ(readFile(t.file("a.mp3")), data);
    EXPECT_TRUE(hasMoveMark(t.file("b.mp3")));

    ops.removeStaleMoveMark(t.file("b.mp3"));
    EXPECT_TRUE(hasMoveMark(t.file("b.mp3")));
    ASSERT_TRUE(ops.unlink(t.file("a.mp3")));
    ops.removeStaleMoveMark(t.file("b.mp3"));
    EXPECT_FALSE(hasMoveMark(t.file("b.mp3")));
    EXPECT_EQ(readFile(t.file("b.mp3")), data);

    // No marks on this file system: the move goes through unmarked.
    FaultyFileOps unmarked;
    unmarked.failNth(FaultyFileOps::MarkMove, 1, ENOTSUP);
    ASSERT_TRUE(writeFile(t.file("c.mp3"), data));
    ASSERT_TRUE(stopMoveBeforeDelete(t.file("c.mp3"), t.file("d.mp3"), unmarked));
    EXPECT_EQ(unmarked.calls(FaultyFileOps::MarkMove), 1);
    EXPECT_FALSE(hasMoveMark(t.file("d.mp3")));
    EXPECT_EQ(ops.finishMove(t.file("c.mp3"), t.file("d.mp3"), copyHoldsSource),
              FileOps::HalfMove::None);
    // Its source, aside, is put back by the next run's search, whole.
    EXPECT_EQ(ops.putBackAside(t.file("c.mp3")), t.file("c.mp3"));
    EXPECT_EQ(readFile(t.file("c.mp3")), data);
    EXPECT_EQ(ops.putBackAside(t.file("c.mp3")), QString());
    // Where another file took its name meanwhile, it comes back beside it, numbered.
    ASSERT_TRUE(ops.renameNoReplace(t.file("c.mp3"), fileops::asideNameFor(t.file("c.mp3"))));
    ASSERT_TRUE(writeFile(t.file("c.mp3"), "another file"));
    EXPECT_EQ(ops.putBackAside(t.file("c.mp3")), t.file("c (2).mp3"));
    EXPECT_EQ(readFile(t.file("c (2).mp3")), data);
    EXPECT_EQ(readFile(t.file("c.mp3")), "another file");

    // Another run finished this very move meanwhile (it found the copy whole and removed the
    // source): the copy, now the only one, stays, and the move is done.
    struct SourceRemovedMeanwhile : FaultyFileOps
    {
        bool unlink(const QString &path) override
        {
            ::unlink(QFile::encodeName(path).constData());
            return FaultyFileOps::unlink(path);
        }
    } raced;
    raced.failNth(FaultyFileOps::Rename, 1, EXDEV);
    ASSERT_TRUE(writeFile(t.file("g.mp3"), data));
    EXPECT_TRUE(raced.move(t.file("g.mp3"), t.file("h.mp3")));
    EXPECT_EQ(readFile(t.file("h.mp3")), data);

    // A marked temporary file (a move stopped before its rename into place, after its
    // source went aside) is no copy.
    ASSERT_TRUE(writeFile(t.file("i.mp3"), data));
    FaultyFileOps beforeRename;
    beforeRename.failNth(FaultyFileOps::Rename, 1, EXDEV);
    beforeRename.stopAtNth(FaultyFileOps::Rename, 3);
    EXPECT_THROW(beforeRename.move(t.file("i.mp3"), t.file("j.mp3")), FaultyFileOps::Stopped);
    EXPECT_TRUE(hasMoveMark(fileops::temporaryNameFor(t.file("j.mp3"))));
    EXPECT_TRUE(ops.markedMovesIn(t.path()).value(QFile::encodeName(t.file("i.mp3"))).isEmpty());

    // A share that can neither rename without replacing nor make hard links: the source
    // cannot go aside and is removed by its name once checked; the copy stays unmarked.
    ASSERT_TRUE(writeFile(t.file("k.mp3"), data));
    FaultyFileOps share;
    share.failFrom(FaultyFileOps::Rename, 1, EINVAL);
    share.failNth(FaultyFileOps::Link, 1, EXDEV);
    share.failFrom(FaultyFileOps::Link, 2, EPERM);
    EXPECT_TRUE(share.move(t.file("k.mp3"), t.file("l.mp3")));
    EXPECT_FALSE(ops.exists(t.file("k.mp3")));
    EXPECT_FALSE(ops.exists(fileops::asideNameFor(t.file("k.mp3"))));
    EXPECT_EQ(readFile(t.file("l.mp3")), data);
    EXPECT_FALSE(hasMoveMark(t.file("l.mp3")));

    // A whole move leaves no mark behind.
    ASSERT_TRUE(writeFile(t.file("e.mp3"), data));
    FaultyFileOps across;
    across.failNth(FaultyFileOps::Rename, 1, EXDEV);
    ASSERT_TRUE(across.move(t.file("e.mp3"), t.file("f.mp3")));
    EXPECT_EQ(across.calls(FaultyFileOps::MarkMove), 1);
    EXPECT_FALSE(hasMoveMark(t.file("f.mp3")));
}

TEST(FileOps, MoveWithinAFileSystemIsARename)
{
    TempDir t;
    FaultyFileOps ops;
    ASSERT_TRUE(writeFile(t.file("a"), "aaa"));
    ASSERT_TRUE(ops.mkpath(t.file("sub")));
    EXPECT_TRUE(ops.move(t.file("a"), t.file("sub/a")));
    EXPECT_EQ(ops.calls(FaultyFileOps::Write), 0);  // no copy
    EXPECT_EQ(readFile(t.file("sub/a")), "aaa");

    ops.failNth(FaultyFileOps::Rename, 1, EXDEV);  // as if across file systems
    EXPECT_TRUE(ops.move(t.file("sub/a"), t.file("b")));
    EXPECT_GE(ops.calls(FaultyFileOps::Write), 1);
    EXPECT_EQ(readFile(t.file("b")), "aaa");
    EXPECT_FALSE(ops.exists(t.file("sub/a")));
}

TEST(FileOps, DefaultInstanceIsSwappable)
{
    FileOps &real = fileops::fileOps();
    FaultyFileOps faulty;
    {
        fileops::ScopedFileOps scope(faulty);
        EXPECT_EQ(&fileops::fileOps(), &faulty);
        FileStat st;
        fileops::fileOps().lstat(QStringLiteral("/"), st);
        EXPECT_EQ(faulty.calls(FaultyFileOps::Stat), 1);
    }
    EXPECT_EQ(&fileops::fileOps(), &real);
}

} // namespace
