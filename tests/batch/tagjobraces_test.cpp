// The tag job while something else changes a listed file under it: a source that grows (a
// download still running) or takes another file while a move to another file system copies
// it, and a named pipe put in the file's place before any one of the job's opens.  Nothing
// is lost, nothing is reported done that is not, and nothing waits on the pipe.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "jobkit.h"
#include "support/faultyfileops.h"
#include "support/id3fixtures.h"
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
    Listed()
    {
        EXPECT_TRUE(jobkit::useTagJobDefaults(tmp.path() + QStringLiteral("music")));
        // Both tags written: the tag step's every open.
        ID3v1WriteMode = 0;
        EXPECT_TRUE(jobkit::writeMp3(src, {"Band", "Record", "Song", "1"}));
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

} // namespace
