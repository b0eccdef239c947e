#include "batch/addjob.h"

#include "batch/artistarticles.h"
#include "core/files/mp3file.h"
#include "core/langtable.h"
#include "core/names/folderstats.h"
#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinelookup.h"
#include "platform/dialogs.h"
#include "platform/numeric.h"
#include "platform/pathnames.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace batch {

namespace {

using core::ProgressBar;

const QString crlf = QStringLiteral("\r\n");

// No other character lower-cases or folds to one of ".mp3": the comparison needs no copy.
bool hasMp3Ending(const QString &path)
{
    return path.endsWith(QLatin1StringView(".mp3"), Qt::CaseInsensitive);
}

// A name that gets a row: a regular file or a link to one, and also what cannot be read as a
// file (a link that leads nowhere, a FIFO, a device), which the tag job lists among the failed
// files with its reason rather than leave out without a word.  Only regular files are ever
// read (a FIFO or a device would block or never end).  A folder, or nothing, gets none.  The
// same look gives the entry's identity: what the name leads to, else the link itself.
bool isListableEntry(const QString &path, struct stat &st)
{
    const QByteArray native = pathnames::encodePath(path);
    if (::stat(native.constData(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    return ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

using FileIdentity = QPair<quint64, quint64>; // device, inode

// True when the entry recorded with this identity still names a file that has it.
bool namesListedFile(JobFileList &files, const QHash<FileIdentity, qint32> &listedFiles,
                     FileIdentity id)
{
    const auto it = listedFiles.constFind(id);
    if (it == listedFiles.constEnd())
        return false;
    const clsMP3File *f = files.file(it.value());
    struct stat st {};
    return f && isListableEntry(f->srcFile, st) && quint64(st.st_dev) == id.first
           && quint64(st.st_ino) == id.second;
}

class PhaseClock
{
public:
    explicit PhaseClock(AddPhaseTimes *times) : m_times(times) { m_timer.start(); }
    void lap(int phase)
    {
        if (m_times)
            (*m_times)[size_t(phase)] = m_timer.nsecsElapsed();
        m_timer.restart();
    }

private:
    AddPhaseTimes *m_times;
    QElapsedTimer m_timer;
};

} // namespace

void UnifyArtistArticles(JobFileList &files)
{
    UnifyArtistArticles(
        files.FileCount(),
        [&](qint32 i) {
            clsMP3File *f = files.file(i);
            return f ? f->GetTagItem(4, 0) : QString();
        },
        [&](qint32 i, const QString &name) {
            if (clsMP3File *f = files.file(i)) {
                f->SetParsedTagItem(0, name);
                f->FormatTag(false);
            }
        },
        NameFormat.ArtistStyle);
}

void RunAddJob(JobHost &host, JobFileList &files, JobDatabase &db, JobMainWindow &window,
               AddPhaseTimes *times)
{
    ProgressJob &job = host.job();
    if (times)
        times->fill(0);
    const QStringList paths = job.JobPaths;
    qint32 n = qBound(0, job.JobCount, qint32(paths.size()));
    if (n == 0) {
        job.JobFinished = !host.aborted();
        host.unload();
        return;
    }

    const qint32 live = files.FileCount() - files.DeletedCount();
    if (live + n > MaxFileCount) {
        n = qMax(0, MaxFileCount - live);
        job.JobCount = n;
        dialogs::dialogs().message(GetLangText(13, 1, 4), dialogs::Information);
    }

    const qint32 first = files.FileCount();
    files.ensureSize(first + n);
    const qint32 savedNextFileID = files.NextFileID();
    ResetFolderStats();
    SetAddedFolder(paths.mid(0, n), job.JobFolders);
    // The splits kept while counting serve this job's file objects only, however it ends.
    const auto releaseSplits = qScopeGuard([] { ReleaseFolderSplits(); });

    const QString t1 = GetLangText(13, 1, 5);
    const QString t2 = GetLangText(13, 1, 6);
    PhaseClock clock(times);

    // A cancel before the closing: the objects made so far leave, numbering goes back.
    auto cancel = [&] {
        files.releaseFrom(files.FileCount());
        files.setNextFileID(savedNextFileID);
        db.CloseInternalDBData();
        job.JobFinished = false;
        host.unload();
    };

    // Phase 1: folder statistics.
    for (qint32 i = 0; i < n; ++i) {
        host.setStatus(core::countLine(t1, i + 1, t2, n));
        if (hasMp3Ending(paths[i]))
            AddFolderStats(paths[i], host);
        if (host.aborted())
            return cancel();
    }
    host.setProgress(ProgressBar::AddBar1, 100, QString());
    host.flushEvents();
    clock.lap(0);

    // Phase 2: file objects.  Listed paths are found in a hash set, compared exactly; a path
    // that is new there may still name a listed file (a linked folder, a hard link).  An
    // identity recorded at an earlier add counts only while the listed name still has it:
    // once that file is deleted or replaced outside the program, a new file may be given its
    // inode number, and is no copy of it.
    QSet<QString> listed;
    QHash<FileIdentity, qint32> listedFiles; // -> the entry recorded with it
    listed.reserve(first + n);
    listedFiles.reserve(first + n);
    for (qint32 e = 0; e < first; ++e) {
        const clsMP3File *f = files.file(e);
        if (f && !f->bDeleted) {
            listed.insert(f->srcFile);
            if (f->srcInode != 0)
                listedFiles.insert({f->srcDevice, f->srcInode}, e);
        }
    }
    qint32 j = 0;
    bool alreadyListed = false;
    for (qint32 i = 0; i < n; ++i) {
        const QString &path = paths[i];
        host.setStatus(core::countLine(t1, i + 1, t2, n, &path));
        struct stat st {};
        if (hasMp3Ending(path)) {
            if (listed.contains(path)) {
                alreadyListed = true;
            } else if (!isListableEntry(path, st)) {
                // Nothing there, or a folder: neither listed nor an error.
            } else if (namesListedFile(files, listedFiles, {quint64(st.st_dev), quint64(st.st_ino)})) {
                alreadyListed = true;
            } else {
                try {
                    clsMP3File &f = files.createFile(first + j);
                    f.ID = files.NextFileID();
                    f.srcFile = path;
                    f.srcDevice = st.st_dev;
                    f.srcInode = st.st_ino;
                    f.ProcessOffline();
                    f.bGotFlagged = false;
                    f.bIntDBFound = false;
                    files.setNextFileID(f.ID + 1);
                    listed.insert(path);
                    listedFiles.insert({f.srcDevice, f.srcInode}, first + j);
                    ++j;
                } catch (...) {
                    // The file is left out; its slot is reused by the next one.
                    files.releaseFrom(first + j);
                }
            }
        }
        host.setProgress(ProgressBar::AddBar2, core::percentDone(i + 1, n), QString());
        host.pumpEvents();
        if (host.aborted())
            return cancel();
    }
    host.flushEvents();
    const qint32 last = first + j - 1;
    ReleaseFolderSplits();
    clock.lap(1);

    // Phase 3: compilations and various-artists albums.
    if (j > 0)
        files.DetectCompilations(first, last, host);
    host.setProgress(ProgressBar::AddBar3, 100, QString());
    host.flushEvents();
    if (host.aborted())
        return cancel();
    clock.lap(2);

    // Phase 4: the built-in database votes by folder.
    db.OpenInternalDBData();
    db.ResetDBVotes();
    for (qint32 i = first; i <= last; ++i) {
        clsMP3File *f = files.file(i);
        const QString noPath;
        host.setStatus(core::countLine(t1, i - first + 1, t2, j, f ? &f->srcFile : &noPath));
        if (f && f->DataSource == 0 && UseInternalDB) {
            try {
                const QStringList q = files.GetQuestStrings(*f, 3, true);
                if (q.size() >= 3)
                    db.AddDBLookupFile(q[0], q[1], q[2], f->FolderName(), f->ID);
            } catch (...) {
            }
        }
        host.setProgress(ProgressBar::AddBar4, core::percentDone(i - first + 1, j), QString());
        host.pumpEvents();
        if (host.aborted())
            return cancel();
    }
    host.setBusy(true);
    window.setBusy(true);
    db.ApplyDBLookup(false, false, files, nullptr);
    db.CloseInternalDBData();
    host.setProgress(ProgressBar::AddBar4, 100, QString());
    host.flushEvents();
    clock.lap(3);

    // Phase 5: online, for the files the built-in database did not settle.
    qint32 k = 0;
    for (qint32 i = first; i <= last; ++i) {
        const clsMP3File *f = files.file(i);
        if (f && !f->bIntDBFound)
            ++k;
    }
    bool online = AutoOnlineLookup && k > 0;
    if (online && ConfirmAutoLookup) {
        online = dialogs::dialogs().message(GetLangText(13, 2, 0) + crlf + GetLangText(13, 2, 1),
                                            dialogs::Question, dialogs::YesNo)
                 == dialogs::Yes;
    }
    if (online && ConnectionMode == -1) {
        dialogs::dialogs().message(GetLangText(8, 1, 8), dialogs::Critical);
        online = false;
    }
    if (online) {
        // A failure left by an earlier lookup says nothing about this phase.
        LookupConnFailed = false;
        // A Cancel while a request waits ends the request at once, not at its time-out.
        host.setAbortHook([] {
            if (InternetClient)
                InternetClient->CancelRequest();
        });
        const int source = AutoOnlineSource == 0 ? 2 : 1;
        const QString sourceName = GetLangText(13, 1, source == 2 ? 9 : 10);
        const QString lookingUp = GetLangText(13, 1, 11);
        const QString in = GetLangText(13, 1, 12);
        qint32 m = 0;
        for (qint32 i = first; i <= last; ++i) {
            clsMP3File *f = files.file(i);
            if (!f)
                continue;
            host.setStatus(lookingUp + u' ' + QString::number(m + 1) + u' ' + t2 + u' '
                           + QString::number(k) + u' ' + in + u' ' + sourceName + QStringLiteral("...") + crlf
                           + f->srcFile);
            if (!f->bIntDBFound) {
                // A second try only after an empty reply; two empty replies end the phase.
                for (int attempt = 0; attempt < 2; ++attempt) {
                    TagRecord r;
                    try {
                        r = files.GetDatabaseLookup(*f, source);
                    } catch (...) {
                    }
                    if (host.aborted())
                        break;
                    const std::pair<int, const QString *> values[] = {
                        {0, &r.Artist}, {1, &r.Album}, {2, &r.Title},
                        {3, &r.Track},  {4, &r.Year},  {6, &r.Genre}};
                    for (const auto &[item, value] : values) {
                        if (numeric::trimBlanks(*value).isEmpty())
                            continue;
                        f->SetParsedTagItem(item, *value);
                        if (item == 0)
                            f->DataSource = 5;
                    }
                    // A release only related to the file's: its values show for checking.
                    if (r.NotSure)
                        f->MarkNotSure(r);
                    f->FormatTag(false);
                    host.setBusy(false);
                    window.setBusy(false);
                    if (!LookupConnFailed)
                        break;
                }
                ++m;
            }
            if (host.aborted())
                break;
            if (LookupConnFailed) {
                // The phase ends for want of a connection: told once, as the lookup command
                // tells it; the add goes on.
                dialogs::dialogs().message(GetLangText(13, 1, 13), dialogs::Critical);
                break;
            }
            host.setProgress(ProgressBar::AddBar5, core::percentDone(m, k), QString());
            host.pumpEvents();
            if (host.aborted())
                break;
        }
    }
    host.setAbortHook({});
    // Cancelling the online phase keeps the add.
    host.resetAbort();
    host.setProgress(ProgressBar::AddBar5, 100, QString());
    clock.lap(4);

    // Closing: the new entries join the list and the grid.
    host.setStatus(GetLangText(13, 2, 2));
    host.flushEvents();
    host.setBusy(true);
    window.setBusy(true);
    job.JobFinished = !host.aborted();
    files.setFileCount(first + j);
    // Each step of the closing takes a fraction of a second at 50,000 files; the window answers
    // between them (Cancel is ignored now that the job has finished).
    UnifyArtistArticles(files);
    host.pumpEvents();
    for (qint32 i = first; i <= last; ++i) {
        if (const clsMP3File *f = files.file(i))
            window.addFileRow(f->ID, f->srcFile);
        host.pumpEvents();
    }
    window.sortRows();
    host.pumpEvents();
    if (AutoSizeColumns) {
        window.AutoSizeCols();
        host.pumpEvents();
    }
    files.UpdateFileIndexes();
    host.pumpEvents();
    window.Repaint();
    host.setBusy(false);
    window.setBusy(false);
    if (alreadyListed)
        dialogs::dialogs().message(GetLangText(13, 1, 7), dialogs::Information);
    job.JobFinished = !host.aborted();
    clock.lap(5);
    host.unload();

    if (PreviewAfterAdd && j > 0 && job.JobFinished) {
        window.setBusy(true);
        window.previewAdded(first, last);
        window.setBusy(false);
    }
}

} // namespace batch
