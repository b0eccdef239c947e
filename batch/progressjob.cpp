/*
 * Fills a ProgressJob's fields through setters that only record arguments and mark the job
 * pending, keeps the job bodies in a table indexed by mode, and holds the hook that closes the
 * built-in database's data file. The search body is the one table entry filled from the start: it
 * turns each folder into the MP3 files under it, takes each path ending in ".mp3" as it stands,
 * and then replaces JobPaths, JobCount, JobUnreadable and JobFolders with what it found.
 */
#include "batch/progressjob.h"

#include "core/fileservices.h"
#include "core/langtable.h"
#include "platform/pathnames.h"

#include <sys/stat.h>

#include <array>

namespace batch {

void ProgressJob::ProgressSearch(const QStringList &paths, bool bSubDirs)
{
    JobPaths = paths;
    JobSubDirs = bSubDirs;
    ProgressMode = ModeSearch;
    JobPending = true;
}

void ProgressJob::ProgressAdd(const QStringList &paths, qint32 count, const QStringList &folders)
{
    JobPaths = paths;
    JobCount = count;
    JobFolders = folders;
    ProgressMode = ModeAdd;
    JobPending = true;
}

void ProgressJob::ProgressAddFound()
{
    // Hands copies of the search's results to ProgressAdd, which assigns over the very members
    // being passed; JobCount is the number found.
    ProgressAdd(QStringList(JobPaths), JobCount, QStringList(JobFolders));
}

void ProgressJob::ProgressLookup(qint32 source, bool bOfficial)
{
    JobSource = source;
    JobOfficial = bOfficial;
    ProgressMode = ModeLookup;
    JobPending = true;
}

void ProgressJob::ProgressTag(bool bAll)
{
    JobAll = bAll;
    ProgressMode = ModeTag;
    JobPending = true;
}

void ProgressJob::ProgressLoadInternalDB()
{
    ProgressMode = ModeLoadInternalDB;
    JobPending = true;
}

void ProgressJob::ProgressAutoRetag(qint32 dataSrc)
{
    JobDataSrc = dataSrc;
    ProgressMode = ModeAutoRetag;
    JobPending = true;
}

void ProgressJob::GetResult(qint32 &count, QStringList &paths) const
{
    count = JobCount;
    paths = JobPaths;
}

namespace {

std::array<JobFunction, ModeCount> &jobTable()
{
    // Only slot 0 (ModeSearch) starts with a body; every other slot stays empty until registerJob
    // fills it.
    static std::array<JobFunction, ModeCount> table{JobFunction(RunSearchJob)};
    return table;
}

std::function<void()> &databaseCloser()
{
    static std::function<void()> closer;
    return closer;
}

// The last four characters, lower-cased per code unit, are ".mp3".
bool hasMp3Ending(const QString &path)
{
    if (path.size() < 4)
        return false;
    QString tail = path.right(4);
    // Case is dropped per code unit, so "A.MP3" matches and "x.Mp3" does too.
    for (QChar &c : tail)
        c = c.toLower();
    return tail == QLatin1String(".mp3");
}

} // namespace

void registerJob(int mode, JobFunction body)
{
    // A mode outside 0..ModeCount-1 is ignored without any report.
    if (mode >= 0 && mode < ModeCount)
        jobTable()[size_t(mode)] = std::move(body);
}

JobFunction jobFunction(int mode)
{
    // Out-of-range or unregistered modes give an empty function, which callers must test before
    // calling.
    return mode >= 0 && mode < ModeCount ? jobTable()[size_t(mode)] : JobFunction();
}

void setDatabaseCloser(std::function<void()> closer)
{
    databaseCloser() = std::move(closer);
}

void closeDatabaseData()
{
    // Does nothing until setDatabaseCloser has installed a closer.
    if (databaseCloser())
        databaseCloser()();
}

void RunSearchJob(JobHost &host)
{
    ProgressJob &job = host.job();
    host.setStatus(GetLangText(13, 1, 1));
    host.setProgress(core::ProgressBar::NoBar, 0, GetLangText(13, 1, 2));
    const QString foundWord = GetLangText(13, 1, 3);

    // The caller's list is read from a copy: the results replace it only at the end.
    const QStringList paths = job.JobPaths;
    QStringList results;
    QStringList unreadable;
    QStringList folders;
    qint32 found = 0;
    const QString countText = GetLangText(18, 2, 0);
    for (const QString &path : paths) {
        struct stat st;
        // A path that cannot be stat'ed, or that is no directory, falls through to the extension
        // test.
        if (::stat(pathnames::encodePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            SearchFolderFiles(path, QStringLiteral(".mp3"), results, job.JobSubDirs, found, host,
                              countText, &unreadable);
            folders << path;
        } else if (hasMp3Ending(path)) {
            // Taken as it stands: whether the file exists is the add job's concern.
            results.append(path);
            ++found;
            host.setProgress(core::ProgressBar::NoBar, 0, QString::number(found) + u' ' + foundWord);
            host.pumpEvents();
        }
        if (host.aborted())
            break;
    }
    // What was found until a cancel is handed back too; the caller reads AbortFlag.
    job.JobFinished = !host.aborted();
    job.JobPaths = results;
    // found also counts the files SearchFolderFiles added, since it increments the same variable
    // by reference.
    job.JobCount = found;
    job.JobUnreadable = unreadable;
    job.JobFolders = folders;
    // Unloads only after every result field is written, so the caller reads complete results.
    host.unload();
}

} // namespace batch
