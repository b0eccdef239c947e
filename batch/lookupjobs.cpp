/*
 * Runs three progress-window jobs over the main window's selected rows and the file list. The
 * lookup job collects one proposal per selected row, either from the built-in database's vote or
 * from an online source asked per file. The load job loads the database index. The re-tag job
 * derives tags offline again and lets the database vote by folder. In every path the database is
 * opened and its votes reset before files are added, and ApplyDBLookup runs only after the last
 * file is added. Each job ends by setting JobFinished from the abort state and unloading the
 * window, and installListJobs registers the bodies by mode.
 */
#include "batch/lookupjobs.h"

#include "core/files/mp3file.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinelookup.h"
#include "platform/dialogs.h"

#include <QDateTime>

namespace batch {

namespace {

// Source 3 is the built-in database; 2 and 0 have their own texts, and any other value gets the
// default caption.
QString sourceCaption(qint32 source)
{
    switch (source) {
    case 3: return GetLangText(13, 1, 8);
    case 2: return GetLangText(13, 1, 9);
    case 0: return GetLangText(13, 3, 0);
    default: return GetLangText(13, 1, 10);
    }
}

// Every row is asked; the lookup sizes results by this count, and the progress percentage divides
// by it.
qint32 selectedCount(const JobMainWindow &window)
{
    qint32 count = 0;
    for (qint32 r = 0; r < window.RowCount(); ++r) {
        if (window.RowSelected(r))
            ++count;
    }
    return count;
}

// Cancel stays greyed out while the re-tag job runs and comes back however the job ends: the
// window refuses to unload while it is disabled.
class CancelDisabled
{
public:
    explicit CancelDisabled(JobHost &host) : m_host(host) { m_host.setCancelEnabled(false); }
    // The destructor runs on every exit from the guarded block, exceptions included, so Cancel
    // comes back before the job unloads.
    ~CancelDisabled() { m_host.setCancelEnabled(true); }
    CancelDisabled(const CancelDisabled &) = delete;
    CancelDisabled &operator=(const CancelDisabled &) = delete;

private:
    JobHost &m_host;
};

} // namespace

void RunLookupJob(JobHost &host, JobFileList &files, JobDatabase &db, const JobMainWindow &window,
                  QVector<TagRecord> &results, qint32 &resultCount)
{
    ProgressJob &job = host.job();
    const qint32 source = job.JobSource;
    // Only the built-in database source clears earlier votes here, but CloseInternalDBData at the
    // end runs for every source.
    if (source == 3) {
        db.OpenInternalDBData();
        db.ResetDBVotes();
    }
    const QString caption = sourceCaption(source);
    const qint32 count = selectedCount(window);
    // This is the selection size even when the job is cancelled early; entries past the abort
    // point stay default records.
    resultCount = count;

    if (count > 0) {
        results = QVector<TagRecord>(count);
        // k advances once per selected row, so entry k belongs to the k-th selected row in grid
        // order.
        qint32 k = 0;
        const qint32 rows = window.RowCount();
        // The status is shown for every row, selected or not, and reads k+1 of count; for example,
        // on the third of 10 selected rows it shows 3 and 10.
        auto status = [&] {
            host.setStatus(GetLangText(13, 1, 11) + u' ' + QString::number(k + 1) + u' '
                           + GetLangText(13, 1, 6) + u' ' + QString::number(count) + u' '
                           + GetLangText(13, 1, 12) + u' ' + caption + QStringLiteral("..."));
        };

        if (source == 3) {
            // One group for the whole selection: the vote treats it as one album question.
            const QString groupKey = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
            for (qint32 r = 0; r < rows; ++r) {
                status();
                if (window.RowSelected(r)) {
                    // RowID is used as the FileList index. A row with no file object still uses up
                    // an entry, which stays empty.
                    if (clsMP3File *f = files.file(window.RowID(r))) {
                        f->bGotFlagged = false;
                        const QStringList q = files.GetQuestStrings(*f, 3, false);
                        // With fewer than three strings the file takes no part in the vote, but
                        // its entry still gets its number.
                        if (q.size() >= 3)
                            db.AddDBLookupFile(q[0], q[1], q[2], groupKey, f->ID);
                        results[k].Comment = QString::number(f->ID);
                    }
                    ++k;
                }
                host.setProgress(core::ProgressBar::Main, core::percentDone(k, count), QString());
                host.pumpEvents();
                if (host.aborted())
                    break;
            }
            if (!host.aborted())
                db.ApplyDBLookup(true, job.JobOfficial, files, &results);
        } else {
            // Cleared before the loop so that a failure from an earlier run does not stop this one
            // at the first row.
            LookupConnFailed = false;
            // A Cancel while a request waits ends the request at once, not at its time-out.
            host.setAbortHook([] {
                if (InternetClient)
                    InternetClient->CancelRequest();
            });
            for (qint32 r = 0; r < rows; ++r) {
                status();
                if (window.RowSelected(r)) {
                    const qint32 id = window.RowID(r);
                    if (clsMP3File *f = files.file(id)) {
                        const TagRecord answer = files.GetDatabaseLookup(*f, source);
                        TagRecord &e = results[k];
                        e.Artist = answer.Artist;
                        e.Album = answer.Album;
                        e.Title = answer.Title;
                        e.Track = answer.Track;
                        e.Year = answer.Year;
                        e.Genre = answer.Genre;
                    }
                    // Cancelled while the request waited: the entry gets no number.
                    if (host.aborted())
                        break;
                    results[k].Comment = QString::number(id);
                    ++k;
                }
                // This is checked after every row, selected or not; the user is told once, and the
                // job aborts.
                if (LookupConnFailed) {
                    dialogs::dialogs().message(GetLangText(13, 1, 13), dialogs::Critical);
                    host.abort();
                    break;
                }
                host.setProgress(core::ProgressBar::Main, core::percentDone(k, count), QString());
                host.pumpEvents();
                if (host.aborted())
                    break;
            }
            // Removing the hook keeps a later Cancel from reaching the client after the loop.
            host.setAbortHook({});
        }
    }

    db.CloseInternalDBData();
    job.JobFinished = !host.aborted();
    host.unload();
}

void RunLoadInternalDBJob(JobHost &host, JobDatabase &db)
{
    host.setStatus(GetLangText(13, 1, 20));
    // The loader's result is ignored; JobFinished depends only on whether the job was aborted.
    db.LoadInternalDB(host, [&host] { host.hideWindow(); });
    host.job().JobFinished = !host.aborted();
    host.unload();
}

void RunAutoRetagJob(JobHost &host, JobFileList &files, JobDatabase &db, JobMainWindow &window)
{
    ProgressJob &job = host.job();
    {
        // The block ends before JobFinished and unload, so Cancel is enabled again before the
        // window goes.
        CancelDisabled guard(host);
        host.setStatus(GetLangText(13, 1, 21));
        // The setting is read once, so opening, voting and closing stay consistent within the run.
        const bool useDB = UseInternalDB;
        if (useDB) {
            db.OpenInternalDBData();
            db.ResetDBVotes();
        }
        const qint32 count = selectedCount(window);
        qint32 k = 0;
        const qint32 rows = window.RowCount();
        for (qint32 r = 0; r < rows; ++r) {
            if (!window.RowSelected(r))
                continue;
            // An exception from one file ends the work on that file only; k still advances and the
            // loop goes on.
            try {
                if (clsMP3File *f = files.file(window.RowID(r))) {
                    // -1 keeps each file's own data source.
                    if (job.JobDataSrc != -1)
                        f->DataSource = job.JobDataSrc;
                    f->TagOffline();
                    if (useDB) {
                        f->bGotFlagged = false;
                        const QStringList q = files.GetQuestStrings(*f, 3, true);
                        if (q.size() >= 3)
                            db.AddDBLookupFile(q[0], q[1], q[2], f->FolderName(), f->ID);
                    }
                }
            } catch (...) {
            }
            ++k;
            host.setProgress(core::ProgressBar::Main, core::percentDone(k, count), QString());
            host.pumpEvents();
        }
        if (useDB) {
            // The vote runs outside preview mode over all albums, so it writes into the file
            // objects, and there are no results to fill.
            db.ApplyDBLookup(false, false, files, nullptr);
            db.CloseInternalDBData();
        }
        // The rows are refilled after the vote so that they show its outcome.
        for (qint32 r = 0; r < rows; ++r) {
            if (window.RowSelected(r))
                window.refreshRow(r);
        }
    }
    job.JobFinished = !host.aborted();
    host.unload();
}

} // namespace batch

#include "batch/addjob.h"

namespace batch {

void installListJobs(JobFileList &files, JobDatabase &db, JobMainWindow &window,
                     QVector<TagRecord> &results, qint32 &resultCount)
{
    registerJob(ModeAdd, [&](JobHost &host) { RunAddJob(host, files, db, window); });
    registerJob(ModeLookup, [&](JobHost &host) {
        RunLookupJob(host, files, db, window, results, resultCount);
    });
    registerJob(ModeLoadInternalDB, [&](JobHost &host) { RunLoadInternalDBJob(host, db); });
    registerJob(ModeAutoRetag, [&](JobHost &host) { RunAutoRetagJob(host, files, db, window); });
}

} // namespace batch
