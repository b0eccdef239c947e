// The tag job while something else changes a listed file under it: a source that grows (a
// download still running) or takes another file while a move to another file system copies
// it, and a named pipe put in the file's place before any one of the job's opens.  Nothing
// is lost, nothing is reported done that is not, and nothing waits on the pipe.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "batch/tagjobtags.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "jobkit.h"
#include "support/faultyfileops.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tempdir.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Renames and links between the sources and the base folder fail with EXDEV, as between two
// file systems, and names outside the sources are on another device: every move there is a
// copy, fsync and delete.
class TwoFileSystems : public testsupport::FaultyFileOps
{
public:
    // refuseRenames false: the devices only look apart, as an overlay's layers do, and
    // renames go through.
    explicit TwoFileSystems(const QString &sources, bool refuseRenames = true)
        : m_sources(sources), m_refuseRenames(refuseRenames)
    {
    }

    bool stat(const QString &path, fileops::FileStat &st) override
    {
        return FaultyFileOps::stat(path, st) && onDevice(path, st);
    }
    bool lstat(const QString &path, fileops::FileStat &st) override
    {
        return FaultyFileOps::lstat(path, st) && onDevice(path, st);
    }
    // A descriptor is on the device of the name it was opened by, so that a file held open
    // is the file its name leads to.
    int open(const QString &path, int flags, mode_t mode) override
    {
        const int fd = FaultyFileOps::open(path, flags, mode);
        if (fd >= 0)
            m_opened[fd] = path;
        return fd;
    }
    bool close(int fd) override
    {
        m_opened.remove(fd);
        return FaultyFileOps::close(fd);
    }
    bool fstat(int fd, fileops::FileStat &st) override
    {
        return FaultyFileOps::fstat(fd, st) && (!m_opened.contains(fd) || onDevice(m_opened[fd], st));
    }

protected:
    bool renameat2NoReplace(const QString &from, const QString &to) override
    {
        return across(from, to) ? fail(EXDEV) : FaultyFileOps::renameat2NoReplace(from, to);
    }
    bool link(const QString &from, const QString &to) override
    {
        return across(from, to) ? fail(EXDEV) : FaultyFileOps::link(from, to);
    }

private:
    bool across(const QString &from, const QString &to) const
    {
        return m_refuseRenames && from.startsWith(m_sources) != to.startsWith(m_sources);
    }
    bool onDevice(const QString &path, fileops::FileStat &st) const
    {
        if (!path.startsWith(m_sources))
            st.device = ~st.device;
        return true;
    }
    QString m_sources;
    bool m_refuseRenames;
    QHash<int, QString> m_opened;
};

// Does something to the source at the first flush of the job: while its copy is written.
class ChangedWhileCopied : public TwoFileSystems
{
public:
    ChangedWhileCopied(const QString &sources, std::function<void()> change)
        : TwoFileSystems(sources), m_change(std::move(change))
    {
    }
    bool fsync(int fd) override
    {
        if (m_change) {
            m_change();
            m_change = nullptr;
        }
        return TwoFileSystems::fsync(fd);
    }

private:
    std::function<void()> m_change;
};

struct Listed
{
    // padding: room after the source's tag frames, beyond the few bytes it has anyway.
    explicit Listed(int padding = 0)
    {
        EXPECT_TRUE(jobkit::useTagJobDefaults(tmp.path() + QStringLiteral("music")));
        // Both tags written: the tag step's every open.
        ID3v1WriteMode = 0;
        EXPECT_TRUE(jobkit::writeMp3(src, {"Band", "Record", "Song", "1"}));
        if (padding > 0) {
            const QByteArray frames = id3fixtures::textFrames23(
                {{"TPE1", "Band"}, {"TALB", "Record"}, {"TIT2", "Song"}, {"TRCK", "1"}});
            EXPECT_TRUE(writeFile(src, id3fixtures::tag(3, frames, 0, padding)
                                           + id3fixtures::fakeAudio(1200)));
        }
        original = readFile(src);
        jobkit::addFolder(tmp.path() + QStringLiteral("in/"));
        EXPECT_EQ(FileCount, 1);
    }
    ~Listed() { ResetFileList(); }

    batch::TagJobOutcome run(fileops::FileOps &ops)
    {
        fileops::ScopedFileOps scope(ops);
        core::JobContext ctx;
        batch::FileListTagFiles files;
        return batch::TagFiles(ctx, true, files, view);
    }

    // A run after the program was started again: the folder searched and added anew.
    batch::TagJobOutcome runAgain(fileops::FileOps &ops)
    {
        ResetFileList();
        view.failures.clear();
        jobkit::addFolder(tmp.path() + QStringLiteral("in/"));
        return run(ops);
    }

    TempDir tmp;
    const QString src = tmp.path() + QStringLiteral("in/Band/Record/01 - Song.mp3");
    QByteArray original;
    jobkit::NoView view;
};

// Every name below a folder that is no folder, hidden ones too.
QStringList namesBelow(const QString &folder)
{
    QStringList out;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    return out;
}

// The audio of every listed file (jobkit::writeMp3).
QByteArray audioOf(const QByteArray &)
{
    return id3fixtures::fakeAudio(1200);
}

// A move to another file system checks the source again before it removes it: one that
// gained bytes while its copy was written, or whose name now holds another file, stays beside
// its copy, and the file is failed with its own reason, never reported done.
TEST(TagJobRaces, ASourceChangedWhileItIsCopiedIsKeptBesideItsCopy)
{
    const QByteArray gained(1 << 20, '\x5A');
    enum class Change { None, Grows, Replaced };
    for (const Change change : {Change::None, Change::Grows, Change::Replaced}) {
        SCOPED_TRACE(int(change));
        Listed t;
        const QString src = t.src;
        ChangedWhileCopied ops(t.tmp.path() + QStringLiteral("in/"), [&] {
            if (change == Change::Grows) {
                QFile f(src);
                ASSERT_TRUE(f.open(QIODevice::Append));
                f.write(gained);
            } else if (change == Change::Replaced) {
                ASSERT_TRUE(writeFile(src + ".new", "another file"));
                ASSERT_EQ(::rename(native(src + ".new"), native(src)), 0);
            }
        });
        const batch::TagJobOutcome out = t.run(ops);

        const QStringList copies = jobkit::mp3sBelow(t.tmp.path() + QStringLiteral("music"));
        ASSERT_EQ(copies.size(), 1);
        const QByteArray copy = readFile(copies.first());
        EXPECT_TRUE(copy.contains(audioOf(t.original)));
        EXPECT_LT(::getxattr(native(copies.first()), fileops::moveMarkName, nullptr, 0), 0);
        if (change == Change::None) {
            EXPECT_EQ(out.deleted, 1);
            EXPECT_FALSE(QFile::exists(src));
            continue;
        }
        EXPECT_EQ(out.deleted, 0);
        ASSERT_EQ(t.view.failures.size(), 1);
        EXPECT_EQ(t.view.failures[0].second, GetLangText(13, 7, 5));
        EXPECT_FALSE(GetLangText(13, 7, 5).isEmpty());
        EXPECT_EQ(readFile(src), change == Change::Grows ? t.original + gained
                                                          : QByteArray("another file"));
        // The file stays listed under its source name, for the next run to try again.
        EXPECT_EQ(FileList[0]->srcFile, src);
    }
}

// Every way a file reaches its new name gives it its new tags: a rename where the devices only
// look apart, and a move to another file system whose source cannot be removed (it becomes a
// copy, tagged, and the source keeps every byte).
TEST(TagJobRaces, EveryWayToTheNewNameGivesTheNewTags)
{
    for (const bool renames : {true, false}) {
        SCOPED_TRACE(renames ? "devices only look apart" : "the source cannot be removed");
        Listed t;
        TwoFileSystems ops(t.tmp.path() + QStringLiteral("in/"), !renames);
        if (!renames)
            ops.failNth(testsupport::FaultyFileOps::Unlink, 1, EACCES);
        EXPECT_EQ(t.run(ops).deleted, 1);
        const QStringList placed = jobkit::mp3sBelow(t.tmp.path() + QStringLiteral("music"));
        ASSERT_EQ(placed.size(), 1);
        const QByteArray bytes = readFile(placed.first());
        EXPECT_TRUE(bytes.startsWith("ID3\x03"));
        EXPECT_TRUE(bytes.contains(audioOf(bytes)));
        EXPECT_TRUE(bytes.contains("TAG")); // the ID3v1 tag, at the end
        EXPECT_NE(bytes, t.original);
        if (renames)
            EXPECT_FALSE(QFile::exists(t.src));
        else
            EXPECT_EQ(readFile(t.src), t.original);
    }
}

// Opens a named pipe for reading and writing and puts a few bytes in, over and over, until
// stopped: a reader or writer waiting on it goes on.  fired() tells that one had to.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(int limitMs)
        : m_thread([this, limitMs] {
              std::unique_lock lock(m_mutex);
              if (m_stop.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_done; }))
                  return;
              while (!m_done) {
                  for (const QByteArray &path : m_pipes) {
                      const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                      if (fd >= 0) {
                          m_fired = true;
                          const char bytes[4096] = {};
                          (void)!::write(fd, bytes, sizeof bytes);
                          ::close(fd);
                      }
                  }
                  m_stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
              }
          })
    {
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_stop.notify_all();
        m_thread.join();
    }
    void watch(const QByteArray &path)
    {
        std::lock_guard lock(m_mutex);
        m_pipes.append(path);
    }
    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_done = false;
    QList<QByteArray> m_pipes;
    std::atomic<bool> m_fired {false};
    std::thread m_thread;
};

// Before the nth open of a file that exists (not one the job creates), the file is moved
// aside and a named pipe takes its name.
class PipeBeforeOpen : public TwoFileSystems
{
public:
    PipeBeforeOpen(const QString &sources, bool acrossFileSystems, int nth, PipeWatchdog &watchdog)
        : TwoFileSystems(acrossFileSystems ? sources : QStringLiteral("/nowhere/")), m_nth(nth),
          m_watchdog(watchdog)
    {
    }
    int open(const QString &path, int flags, mode_t mode) override
    {
        struct stat st;
        if (!(flags & O_CREAT) && ::lstat(native(path), &st) == 0 && S_ISREG(st.st_mode)
            && ++m_opens == m_nth) {
            EXPECT_EQ(::rename(native(path), native(path + ".aside")), 0);
            EXPECT_EQ(::mkfifo(native(path), 0600), 0);
            m_watchdog.watch(native(path));
            swapped = path;
        }
        return TwoFileSystems::open(path, flags, mode);
    }
    QString swapped;

private:
    int m_nth;
    int m_opens = 0;
    PipeWatchdog &m_watchdog;
};

// Every open of a listed file, by the tag step and by the copy, is made so that a named pipe
// that took the file's name neither holds it nor is read or written: whichever open meets
// the pipe, the job ends within a second and no audio is lost.  A move on one file system,
// one to another, copy mode, and a file with a second name (held open through the tag step).
TEST(TagJobRaces, ANamedPipePutInPlaceOfTheFileBeforeAnyOpenHoldsNothing)
{
    struct Case
    {
        const char *name;
        bool across;
        bool copy;
        bool hardLink;
    } cases[] = {
        {"one file system", false, false, false},
        {"another file system", true, false, false},
        {"copy mode", true, true, false},
        {"a second name", false, false, true},
    };
    for (const Case &c : cases) {
        int swaps = 0;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(QStringLiteral("%1, open %2").arg(QLatin1StringView(c.name)).arg(nth).toStdString());
            Listed t;
            FolderNaming.CopyFiles = c.copy;
            if (c.hardLink) {
                ASSERT_EQ(::link(native(t.src), native(t.tmp.path() + "second.mp3")), 0);
            }
            const QByteArray audio = audioOf(t.original);
            PipeWatchdog watchdog(1500);
            PipeBeforeOpen ops(t.tmp.path() + QStringLiteral("in/"), c.across, nth, watchdog);
            QElapsedTimer clock;
            clock.start();
            t.run(ops);
            const qint64 ms = clock.elapsed();
            if (ops.swapped.isEmpty())
                break;
            ++swaps;
            EXPECT_LT(ms, 1000) << ops.swapped.toStdString();
            EXPECT_FALSE(watchdog.fired()) << "waited on the pipe at " << ops.swapped.toStdString();
            // The audio is whole somewhere: under a name of the job, or moved aside.
            bool kept = false;
            for (const QString &path : namesBelow(t.tmp.path())) {
                struct stat st;
                if (::lstat(native(path), &st) == 0 && S_ISREG(st.st_mode))
                    kept = kept || readFile(path).contains(audio);
            }
            EXPECT_TRUE(kept) << ops.swapped.toStdString();
        }
        EXPECT_GE(swaps, 2) << c.name;
    }
}

timespec modifiedOf(const QString &path)
{
    struct stat st {};
    ::lstat(native(path), &st);
    return st.st_mtim;
}

void setModified(const QString &path, timespec when)
{
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ::utimensat(AT_FDCWD, native(path), times, AT_SYMLINK_NOFOLLOW);
}

// Writes bytes over the file's own at pos: its size stays.
void writeInPlace(const QString &path, qint64 pos, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(pos));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The first byte of a tag's padding (after its frames): the first run of zero bytes.
qint64 paddingOf(const QByteArray &file)
{
    return file.indexOf(QByteArray(64, '\0'), 10);
}

QByteArray picture(int size)
{
    return id3fixtures::frame23("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + QByteArray(size, '\xAB'));
}

// A move to another file system stopped before the removal of its source leaves the source
// set aside (hidden beside its name) and its copy marked.  The next run, the folder searched
// anew, finishes it only where the source is unchanged since it went aside (its change time
// too, which no program sets back) and the copy holds its audio byte for byte.  Otherwise
// both stay, the source under its own name again, and the file is failed as changed: every
// change is kept in some file, and so is the audio copied.
TEST(TagJobRaces, AStoppedMoveIsFinishedOnlyFromTheVeryFileItCopied)
{
    struct Case
    {
        const char *what;
        bool wholeSeconds; // the source's time has no fraction, as unpacked from an archive
        // Changes what the stopped run left; returns bytes that must be kept in some file.
        std::function<QByteArray(Listed &t, const QString &aside, const QString &copy)> change;
        bool finished = false;
    };
    const auto flipAudioByte = [](const QString &path) {
        const QByteArray bytes = readFile(path);
        const qint64 at = bytes.size() - 100;
        writeInPlace(path, at, QByteArray(1, char(bytes[at] ^ 1)));
    };
    const Case cases[] = {
        {"untouched", false, [](Listed &t, auto &, auto &) { return audioOf(t.original); }, true},
        {"an audio byte changed in place, the time set back to the nanosecond", false,
         [&](Listed &, auto &aside, auto &) {
             const timespec was = modifiedOf(aside);
             flipAudioByte(aside);
             setModified(aside, was);
             return readFile(aside);
         }},
        {"an audio byte changed in place, the time set back to the second (touch -d @SECS)", true,
         [&](Listed &, auto &aside, auto &) {
             const timespec was = modifiedOf(aside);
             EXPECT_EQ(was.tv_nsec, 0);
             flipAudioByte(aside);
             setModified(aside, {was.tv_sec, 0});
             return readFile(aside);
         }},
        {"a cover picture added in the padding, the time kept", false,
         [](Listed &, auto &aside, auto &) {
             const timespec was = modifiedOf(aside);
             const qint64 at = paddingOf(readFile(aside));
             EXPECT_GT(at, 0);
             writeInPlace(aside, at, picture(2000));
             setModified(aside, was);
             return picture(2000);
         }},
        {"another file of the same size and time under the source's name", false,
         [](Listed &t, auto &aside, auto &) {
             const timespec was = modifiedOf(aside);
             QByteArray other = readFile(aside);
             other[other.size() - 100] = char(other[other.size() - 100] ^ 1);
             EXPECT_EQ(::unlink(native(aside)), 0);
             EXPECT_TRUE(writeFile(t.src, other));
             setModified(t.src, was);
             return other;
         }},
        {"the copy's audio edited by the user, its size and time kept", false,
         [](Listed &t, auto &, auto &copy) {
             const timespec was = modifiedOf(copy);
             const qint64 at = readFile(copy).indexOf(audioOf(t.original)) + 600;
             writeInPlace(copy, at, "\x54");
             setModified(copy, was);
             return readFile(copy);
         }},
        {"a file planted in the target folder with a forged mark", false,
         [](Listed &t, auto &aside, auto &copy) {
             // The source was never moved; the name it would take holds other audio, with a
             // mark made of what anyone may read of the source.
             EXPECT_EQ(::rename(native(aside), native(t.src)), 0);
             QByteArray planted = readFile(copy);
             planted[planted.size() - 300] = char(planted[planted.size() - 300] ^ 1);
             EXPECT_TRUE(writeFile(copy, planted));
             struct stat s {}, c {};
             ::lstat(native(t.src), &s);
             ::lstat(native(copy), &c);
             const auto n = [](qint64 v) { return QByteArray::number(v); };
             const QByteArray mark = n(qint64(s.st_dev)) + ' ' + n(qint64(s.st_ino)) + ' '
                                     + n(s.st_size) + ' ' + n(s.st_mtim.tv_sec) + ' '
                                     + n(s.st_mtim.tv_nsec) + ' ' + n(s.st_ctim.tv_sec) + ' '
                                     + n(s.st_ctim.tv_nsec) + ' ' + n(c.st_size) + ' '
                                     + n(c.st_mtim.tv_sec) + ' ' + n(c.st_mtim.tv_nsec) + '\n'
                                     + native(t.src);
             EXPECT_EQ(::setxattr(native(copy), fileops::moveMarkName, mark.constData(),
                                  size_t(mark.size()), 0), 0);
             return planted;
         }},
        {"a mark of an older run, which holds no change time", false,
         [](Listed &t, auto &aside, auto &copy) {
             EXPECT_EQ(::rename(native(aside), native(t.src)), 0);
             struct stat s {}, c {};
             ::lstat(native(t.src), &s);
             ::lstat(native(copy), &c);
             const auto n = [](qint64 v) { return QByteArray::number(v); };
             const QByteArray mark = n(qint64(s.st_dev)) + ' ' + n(qint64(s.st_ino)) + ' '
                                     + n(s.st_size) + ' ' + n(s.st_mtim.tv_sec) + ' '
                                     + n(s.st_mtim.tv_nsec) + ' ' + n(c.st_size) + ' '
                                     + n(c.st_mtim.tv_sec) + ' ' + n(c.st_mtim.tv_nsec) + '\n'
                                     + native(t.src);
             EXPECT_EQ(::setxattr(native(copy), fileops::moveMarkName, mark.constData(),
                                  size_t(mark.size()), 0), 0);
             return t.original;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Listed t(4096);
        if (c.wholeSeconds)
            setModified(t.src, {1600000000, 0});
        const QString aside = fileops::asideNameFor(t.src);
        TwoFileSystems stopping(t.tmp.path() + QStringLiteral("in/"));
        stopping.stopAtNth(testsupport::FaultyFileOps::Unlink, 1);
        t.run(stopping);
        ASSERT_TRUE(stopping.stopped());
        const QStringList copies = jobkit::mp3sBelow(t.tmp.path() + QStringLiteral("music"));
        ASSERT_EQ(copies.size(), 1);
        const QString copy = copies.first();
        ASSERT_TRUE(QFile::exists(aside));
        ASSERT_FALSE(QFile::exists(t.src));
        ASSERT_GT(::getxattr(native(copy), fileops::moveMarkName, nullptr, 0), 0);

        const QByteArray kept = c.change(t, aside, copy);
        TwoFileSystems again(t.tmp.path() + QStringLiteral("in/"));
        const batch::TagJobOutcome out = t.runAgain(again);

        EXPECT_FALSE(QFile::exists(aside));
        EXPECT_LT(::getxattr(native(copy), fileops::moveMarkName, nullptr, 0), 0);
        EXPECT_EQ(jobkit::mp3sBelow(t.tmp.path() + QStringLiteral("music")), copies);
        if (c.finished) {
            EXPECT_EQ(out.deleted, 1);
            EXPECT_TRUE(t.view.failures.isEmpty());
            EXPECT_FALSE(QFile::exists(t.src));
            EXPECT_TRUE(readFile(copy).contains(kept));
            continue;
        }
        EXPECT_EQ(out.deleted, 0);
        ASSERT_EQ(t.view.failures.size(), 1);
        EXPECT_EQ(t.view.failures[0].second, GetLangText(13, 7, 5));
        const QByteArray source = readFile(t.src), copied = readFile(copy);
        EXPECT_TRUE(source.contains(kept) || copied.contains(kept));
        // The audio copied is whole in some file too.
        EXPECT_TRUE(source.contains(audioOf(t.original)) || copied.contains(audioOf(t.original)));
        EXPECT_EQ(FileList[0]->srcFile, t.src);
    }
}

// Something changes the source in the last moments of its move: before it goes aside, before
// its copy takes its name, or right before its removal.  A program that holds the file open
// (a download appending 1 MiB, a tagger adding a frame in place, its time set back) changes the
// very file that would be removed: the check finds it, and both stay, the file failed as
// changed; so does one that still holds it open for writing, where the file system tells it
// (a lease).  One that works by names (another tagger writing the file anew with a 300 kB
// picture and renaming it over the source, or any other file renamed there) either gives the
// name another file before the source went aside, which the check finds too, or puts a file of
// its own there afterwards, which stays while the move is done.  Each change survives.
class ChangedInTheGap : public TwoFileSystems
{
public:
    enum Point { BeforeAside, BeforeNaming, BeforeRemoval };
    ChangedInTheGap(const QString &sources, Point point, std::function<void()> change)
        : TwoFileSystems(sources), m_point(point), m_change(std::move(change))
    {
    }
    int open(const QString &path, int flags, mode_t mode) override
    {
        if (m_point == BeforeRemoval && !(flags & O_CREAT) && path.endsWith(".verbeno-aside"))
            fire();
        return TwoFileSystems::open(path, flags, mode);
    }

protected:
    bool renameat2NoReplace(const QString &from, const QString &to) override
    {
        if ((m_point == BeforeAside && to.endsWith(".verbeno-aside"))
            || (m_point == BeforeNaming && from.endsWith(".verbeno-part")))
            fire();
        return TwoFileSystems::renameat2NoReplace(from, to);
    }

private:
    void fire()
    {
        if (m_change)
            std::exchange(m_change, nullptr)();
    }
    Point m_point;
    std::function<void()> m_change;
};

TEST(TagJobRaces, ASourceChangedRightBeforeItsRemovalIsKept)
{
    enum class Change {
        Appends, FrameInPlace, FrameTimeKept, TaggerRenamesOver, OtherFileRenamedOver, StillWriting
    };
    // Whether this file system grants the read lease that tells a file someone still writes.
    const bool leases = [] {
        TempDir probe;
        const int fd = ::open(native(probe.file("probe")), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const int reader = ::open(native(probe.file("probe")), O_RDONLY | O_CLOEXEC);
        ::close(fd);
        const bool granted = ::fcntl(reader, F_SETLEASE, F_RDLCK) == 0;
        ::close(reader);
        return granted;
    }();
    for (const auto point : {ChangedInTheGap::BeforeAside, ChangedInTheGap::BeforeNaming,
                             ChangedInTheGap::BeforeRemoval}) {
        for (const Change change : {Change::Appends, Change::FrameInPlace, Change::FrameTimeKept,
                                    Change::TaggerRenamesOver, Change::OtherFileRenamedOver,
                                    Change::StillWriting}) {
            if (change == Change::StillWriting && !leases)
                continue;
            // A write in place whose time is set back leaves only the change time, which the
            // rename aside moves on in its turn: between the last look at the file under its
            // name and that rename (two system calls) nothing can see it.
            if (change == Change::FrameTimeKept && point == ChangedInTheGap::BeforeAside)
                continue;
            SCOPED_TRACE(QStringLiteral("point %1, change %2").arg(int(point)).arg(int(change)).toStdString());
            Listed t(4096);
            // What holds the file open since before the job: a download or a tagger that
            // writes it there (and lets go once done), or one that reads it to write a new
            // file.
            const bool writes = change != Change::TaggerRenamesOver
                                && change != Change::OtherFileRenamedOver;
            int held = ::open(native(t.src), (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC);
            ASSERT_GE(held, 0);
            const QByteArray gained(1 << 20, '\x5A');
            const QByteArray frame = id3fixtures::frame23("TXXX", QByteArray("\0Added\0yes", 10));
            const QByteArray tagged = id3fixtures::tag(3, picture(300000), 0, 0) + audioOf(t.original);
            QByteArray kept;
            ChangedInTheGap ops(t.tmp.path() + QStringLiteral("in/"), point, [&] {
                // A moment later than the job's last look: a change time in the same tick of
                // the clock tells nothing.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                switch (change) {
                case Change::Appends:
                    ASSERT_EQ(::pwrite(held, gained.constData(), size_t(gained.size()), t.original.size()),
                              gained.size());
                    kept = t.original + gained;
                    ::close(std::exchange(held, -1));
                    break;
                case Change::FrameInPlace:
                case Change::FrameTimeKept: {
                    struct stat st {};
                    ::fstat(held, &st);
                    ASSERT_EQ(::pwrite(held, frame.constData(), size_t(frame.size()),
                                       paddingOf(t.original)), frame.size());
                    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
                    if (change == Change::FrameTimeKept)
                        ::futimens(held, times);
                    kept = frame;
                    ::close(std::exchange(held, -1));
                    break;
                }
                case Change::StillWriting:
                    // A download that has written nothing more yet, but may.
                    kept = t.original;
                    break;
                case Change::TaggerRenamesOver:
                case Change::OtherFileRenamedOver:
                    kept = change == Change::TaggerRenamesOver ? tagged : QByteArray("another file");
                    ASSERT_TRUE(writeFile(t.src + ".new", kept));
                    ASSERT_EQ(::rename(native(t.src + ".new"), native(t.src)), 0);
                    break;
                }
            });
            const batch::TagJobOutcome out = t.run(ops);
            if (held >= 0)
                ::close(held);

            const QStringList copies = jobkit::mp3sBelow(t.tmp.path() + QStringLiteral("music"));
            ASSERT_EQ(copies.size(), 1);
            const QByteArray copy = readFile(copies.first());
            EXPECT_TRUE(copy.contains(audioOf(t.original)));
            EXPECT_LT(::getxattr(native(copies.first()), fileops::moveMarkName, nullptr, 0), 0);
            EXPECT_FALSE(QFile::exists(fileops::asideNameFor(t.src)));
            ASSERT_FALSE(kept.isEmpty()) << "the change was never made";
            EXPECT_TRUE(readFile(t.src).contains(kept));
            // The file itself changed, or its name held another before it went aside: both
            // stay, the file failed as changed.  A file put under the name afterwards is
            // another file: the move is done, and that file stays.
            const bool sameFile = writes;
            if (sameFile || point == ChangedInTheGap::BeforeAside) {
                EXPECT_EQ(out.deleted, 0);
                ASSERT_EQ(t.view.failures.size(), 1);
                EXPECT_EQ(t.view.failures[0].second, GetLangText(13, 7, 5));
            } else {
                EXPECT_EQ(out.deleted, 1);
                EXPECT_TRUE(t.view.failures.isEmpty());
            }
        }
    }
}

// What finishes a half-done move compares: the audio from its first frame to the ID3v1 tag,
// whatever tag stands before it (mutagen rewrites a tag as it likes) and whether an ID3v1
// tag follows.  Bytes between the audio and the ID3v1 tag (an APE tag) are kept by every
// write and so compared too; a file without audio must be the same whole.
TEST(TagJobRaces, ACopyHoldsTheSourcesAudioWhateverItsTags)
{
    TempDir t;
    const QByteArray audio = id3fixtures::fakeAudio(6000);
    const QByteArray small = id3fixtures::tag(3, id3fixtures::textFrames23({{"TIT2", "Song"}}), 0, 16);
    const QByteArray v1 = id3fixtures::id3v1("Song", "Band", 1);
    const QByteArray ape = QByteArray("APETAGEX") + QByteArray(24, '\x01');
    QByteArray changed = audio;
    changed[3000] = char(changed[3000] ^ 1);
    struct Case
    {
        const char *what;
        QByteArray source, copy;
        bool retag; // the copy's tag rewritten by mutagen (version 2.4, its own size)
        bool same;
    } cases[] = {
        {"the same file", small + audio, small + audio, false, true},
        {"the copy's tag rewritten by mutagen", small + audio, small + audio, true, true},
        {"an ID3v1 tag added to the copy", small + audio, small + audio + v1, true, true},
        {"the source's ID3v1 tag gone from the copy", small + audio + v1, small + audio, false, true},
        {"no tag at all in the source", audio, small + audio + v1, false, true},
        {"an APE tag kept before the ID3v1 tag", small + audio + ape + v1, small + audio + ape, false, true},
        {"an audio byte differs", small + audio, small + changed, true, false},
        {"a byte more after the audio", small + audio + v1, small + audio + "x" + v1, false, false},
        {"the copy's audio cut short", small + audio, small + audio.left(5000), false, false},
        {"an APE tag changed", small + audio + ape + v1, small + audio + ape.left(31) + "\x02" + v1,
         false, false},
        {"no audio, the same bytes", "just text", "just text", false, true},
        {"no audio, other bytes", "just text", "just text!", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(t.file("source.mp3"), c.source));
        ASSERT_TRUE(writeFile(t.file("copy.mp3"), c.copy));
        if (c.retag) {
            QString error;
            if (!mutagenframes::tagFiles({t.file("copy.mp3")}, 4, &error))
                GTEST_SKIP() << error.toStdString();
            ASSERT_NE(readFile(t.file("copy.mp3")).left(small.size()), small.left(small.size()));
        }
        const int s = ::open(native(t.file("source.mp3")), O_RDONLY | O_CLOEXEC);
        const int d = ::open(native(t.file("copy.mp3")), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(batch::HoldsSameAudio(s, d), c.same);
        ::close(s);
        ::close(d);
    }
}

} // namespace
