// The job protocol of the progress window, without the window: the job fields that a setter
// fills, the host a running job talks to, and the table of job bodies by mode.  The progress
// window (batch/ui/frmprogress.h) is the host of the program; tests use a host of their own.
#pragma once

#include "core/jobcontext.h"

#include <QStringList>

#include <functional>

namespace batch {

enum ProgressModes {
    ModeSearch = 0,
    ModeAdd = 1,
    ModeLookup = 2,
    ModeTag = 3,
    ModeLoadInternalDB = 4,
    ModeAutoRetag = 5,
    ModeCount = 6
};

// The job fields; they belong to the window and keep their values between showings.
struct ProgressJob {
    qint32 ProgressMode = ModeSearch;
    QStringList JobPaths;
    qint32 JobCount = 0;
    bool JobSubDirs = false;
    qint32 JobSource = 0;
    bool JobOfficial = false;
    bool JobAll = false;
    qint32 JobDataSrc = -1;
    bool JobPending = false;
    bool JobFinished = false;
    // After a search: the folders it could not read (see SearchFolderFiles).
    QStringList JobUnreadable;
    // After a search: the folders among its paths (the folders the user chose).  For the add
    // job: the folders whose files it adds, which name no artist above them; none where the
    // files were chosen one by one.
    QStringList JobFolders;

    // The setters store their arguments and mark the job pending; none of them runs anything.
    void ProgressSearch(const QStringList &paths, bool bSubDirs);
    void ProgressAdd(const QStringList &paths, qint32 count, const QStringList &folders = {});
    // The add job over what the search just found, with the folders among the search's paths
    // (the folders chosen): how every caller without a window follows a search with its add,
    // as the window does, so that the names are read under the same rules everywhere.
    void ProgressAddFound();
    void ProgressLookup(qint32 source, bool bOfficial);
    void ProgressTag(bool bAll);
    void ProgressLoadInternalDB();
    void ProgressAutoRetag(qint32 dataSrc);
    // The count and a copy of the paths (after a search: the files found).
    void GetResult(qint32 &count, QStringList &paths) const;
};

// What a running job has of its window: the job context (progress, status line, events,
// AbortFlag), the job's fields, and the few window changes the jobs make themselves.
class JobHost : public core::JobContext
{
public:
    using core::JobContext::JobContext;

    virtual ProgressJob &job() = 0;
    // The job's own end: the window goes (Form_Unload runs as for any other unload).  Work a
    // job does afterwards runs with the window gone, before the caller gets control back.
    virtual void unload() = 0;
    // The count line (lblFound) and the single bar (progBar); the tag job swaps them.
    virtual void setFoundVisible(bool visible) = 0;
    virtual void setMainBarVisible(bool visible) = 0;
    // Cancel; the re-tag job greys it out and must enable it again before it unloads.
    virtual void setCancelEnabled(bool enabled) = 0;
    // Takes the window off the screen while the job goes on (before a message box of its own).
    virtual void hideWindow() {}
};

// The body of one job kind.  Jobs of other subsystems register theirs at start-up; a mode with
// no body ends at once, unloading the window.
using JobFunction = std::function<void(JobHost &host)>;
void registerJob(int mode, JobFunction body);
JobFunction jobFunction(int mode);

// Every unload of the progress window closes the built-in database's data file; the database
// installs its CloseInternalDBData here at start-up (nothing to close until it does).
void setDatabaseCloser(std::function<void()> closer);
void closeDatabaseData();

// The search job (mode 0): paths of files and folders to the list of MP3 files they stand for.
void RunSearchJob(JobHost &host);

} // namespace batch
