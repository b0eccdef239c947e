// What the add, lookup, re-tag and tag job tests share: generated MP3 files, a host without a
// window that cancels on cue, fakes of the main window, the built-in database and the online
// clients, a tag job view that collects the failures, and the add and tag jobs run with the
// program's defaults over a folder.
#pragma once

#include "batch/addjob.h"
#include "batch/jobseams.h"
#include "batch/programfiles.h"
#include "batch/progressjob.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/files/mp3file.h"
#include "core/fileservices.h"
#include "core/langtable.h"
#include "core/names/databasehooks.h"
#include "core/settings.h"
#include "lookup/clsinternet.h"
#include "lookup/internaldb.h"
#include "lookup/onlinelookup.h"
#include "support/faultyfileops.h"
#include "support/httptestserver.h"
#include "support/id3fixtures.h"
#include "support/scripteddialogs.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace jobkit {

struct Tag
{
    QString artist, album, title, track;
    QString disc {};  // TPOS, the disc of a set
};

// ID3v2.3 frames in UTF-16 before a few fake MPEG frames.
inline bool writeMp3(const QString &path, const Tag &t)
{
    using namespace id3fixtures;
    const QByteArray frames = textFrames23(
        {{"TPE1", t.artist}, {"TALB", t.album}, {"TIT2", t.title}, {"TRCK", t.track}, {"TPOS", t.disc}});
    return testsupport::writeFile(path, tag(3, frames, 0, 16) + fakeAudio(1200));
}

// A host that records the bars and cancels when a bar has been reported a number of times.
class Host : public batch::JobHost
{
public:
    batch::ProgressJob Job;
    int unloads = 0;
    int hides = 0;
    core::ProgressBar cancelBar = core::ProgressBar::NoBar;
    int cancelAfter = -1;
    QList<QPair<core::ProgressBar, int>> bars;
    QStringList statuses;
    QList<bool> cancelStates;   // every setCancelEnabled, in order
    bool cancelEnabledAtUnload = true;
    bool cancelEnabled = true;

    batch::ProgressJob &job() override { return Job; }
    void unload() override
    {
        ++unloads;
        cancelEnabledAtUnload = cancelEnabled;
    }
    void setFoundVisible(bool) override {}
    void setMainBarVisible(bool) override {}
    void setCancelEnabled(bool enabled) override
    {
        cancelEnabled = enabled;
        cancelStates << enabled;
    }
    void setStatus(const QString &text) override { statuses << text; }
    void hideWindow() override { ++hides; }

    QList<int> percents(core::ProgressBar bar) const
    {
        QList<int> out;
        for (const auto &b : bars) {
            if (b.first == bar)
                out << b.second;
        }
        return out;
    }

protected:
    void showProgress(core::ProgressBar bar, int percent, const QString &) override
    {
        bars.append({bar, percent});
        if (bar == cancelBar && --cancelAfter == 0)
            abort();
    }
    void processEvents() override {}
};

// The grid as the jobs see it.
class Window : public batch::JobMainWindow
{
public:
    struct Row
    {
        qint32 id;
        QString srcFile;
        bool selected = false;
    };
    QList<Row> rows;
    qint32 capacity = 1 << 20;
    int sorts = 0, autoSizes = 0, repaints = 0;
    QList<qint32> refreshed;
    QList<QPair<qint32, qint32>> previews;

    qint32 RowCount() const override { return qint32(rows.size()); }
    bool RowSelected(qint32 r) const override { return rows[r].selected; }
    qint32 RowID(qint32 r) const override { return rows[r].id; }
    bool addFileRow(qint32 id, const QString &srcFile) override
    {
        if (rows.size() >= capacity)
            return false;
        rows.append({id, srcFile});
        return true;
    }
    void refreshRow(qint32 r) override { refreshed << r; }
    void sortRows() override { ++sorts; }
    void AutoSizeCols() override { ++autoSizes; }
    void Repaint() override { ++repaints; }
    void setBusy(bool) override {}
    void previewAdded(qint32 first, qint32 last) override { previews.append({first, last}); }
};

// The built-in database: records the calls; files whose query artist it knows are settled
// with that artist's album.
class Database : public batch::JobDatabase
{
public:
    struct Submitted
    {
        QString artist, album, title, key;
        qint32 id;
    };
    QList<Submitted> submitted;
    QStringList calls;
    std::map<QString, QString> knownAlbums;   // artist -> album
    bool lastPreview = false, lastOfficial = false;
    bool loadCancels = false;
    bool indexMissing = false;  // the loader hides the window before its message

    void OpenInternalDBData() override { calls << "open"; }
    void CloseInternalDBData() override { calls << "close"; }
    void ResetDBVotes() override
    {
        calls << "reset";
        submitted.clear();
    }
    void AddDBLookupFile(const QString &artist, const QString &album, const QString &title,
                         const QString &key, qint32 id) override
    {
        calls << "add";
        submitted.append({artist, album, title, key, id});
    }
    void ApplyDBLookup(bool preview, bool official, batch::JobFileList &files,
                       QVector<TagRecord> *results) override
    {
        calls << "apply";
        lastPreview = preview;
        lastOfficial = official;
        for (const Submitted &s : std::as_const(submitted)) {
            const auto it = knownAlbums.find(s.artist);
            DBLookupFile *f = files.dbFile(s.id);
            if (it == knownAlbums.end() || !f || f->bGotFlagged())
                continue;
            f->setGotFlagged(true);
            if (preview && results) {
                for (TagRecord &r : *results) {
                    if (r.Comment == QString::number(s.id)) {
                        r.Artist = s.artist;
                        r.Album = it->second;
                    }
                }
            } else {
                f->SetAutoIntDBLookup(s.artist, it->second, QString(), QString(), QString());
            }
        }
    }
    bool LoadInternalDB(core::JobContext &job, const std::function<void()> &hideWindow) override
    {
        calls << "load";
        if (indexMissing && hideWindow)
            hideWindow();
        if (loadCancels)
            job.abort();
        return !loadCancels;
    }
};

// The online clients: scripted answers by artist, taken in order; an empty record or none left
// is an empty reply, which the clients count as a lost connection.  Every call is recorded.
struct Online
{
    std::map<QString, QList<TagRecord>> answers;   // consumed in order
    QStringList asked;
    std::function<void()> duringRequest;

    LookupSourceFn source()
    {
        return [this](int, const QString &artist, const QString &album, const QString &title, int, int,
                      const OwnAlbum &) {
            LookupConnFailed = false;
            asked << artist + u'|' + album + u'|' + title;
            if (duringRequest)
                duringRequest();
            auto it = answers.find(artist);
            const TagRecord r = it == answers.end() || it->second.isEmpty() ? TagRecord()
                                                                           : it->second.takeFirst();
            if (r.Artist.isEmpty())
                LookupConnFailed = true;
            return r;
        };
    }
};

inline TagRecord answer(const QString &artist, const QString &album, const QString &title,
                        const QString &track, const QString &year = QString())
{
    TagRecord r;
    r.Artist = artist;
    r.Album = album;
    r.Title = title;
    r.Track = track;
    r.Year = year;
    return r;
}

class JobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetDefaultOptions();
        UseInternalDB = false;
        AutoOnlineLookup = false;
        ConfirmAutoLookup = false;
        PreviewAfterAdd = false;
        AutoSizeColumns = false;
        ResetFileList();
        resetDatabaseHooks();
        AbortFlag = false;
        LookupConnFailed = false;
        m_savedTexts = LangTable;
        // In front: the first entry wins, and an earlier test may have loaded speech.dat.
        for (const auto &t : std::initializer_list<LangEntry>{
                 {13, 1, 4, "limit"}, {13, 1, 5, "File"}, {13, 1, 6, "of"}, {13, 1, 7, "listed"},
                 {13, 2, 0, "ask"}, {13, 2, 1, "online?"}, {13, 2, 2, "closing"},
                 {8, 1, 8, "no internet"}, {13, 1, 13, "no connection"}, {13, 1, 8, "builtin"},
                 {13, 1, 9, "mb"}, {13, 1, 10, "cddb"}, {13, 1, 11, "Looking up"},
                 {13, 1, 12, "in"}, {13, 3, 0, "web"}, {13, 1, 20, "loading"},
                 {13, 1, 21, "retag"}})
            LangTable.prepend(t);
        files.setLookupSource(online.source());
        files.setIndexUpdater([this] { ++indexUpdates; });
    }
    void TearDown() override
    {
        LangTable = m_savedTexts;
        ResetFileList();
        SetDefaultOptions();
        AbortFlag = false;
    }

    QString add(const QString &relative, const Tag &t)
    {
        const QString path = m_dir.file(relative);
        EXPECT_TRUE(writeMp3(path, t)) << relative.toStdString();
        return path;
    }

    // Every row's ID is its file's FileList index, NextFileID equals FileCount, and nothing
    // lives beyond FileCount.
    void expectListSound() const
    {
        EXPECT_EQ(NextFileID, FileCount);
        for (size_t i = 0; i < FileList.size(); ++i) {
            if (qint32(i) >= FileCount) {
                EXPECT_EQ(FileList[i], nullptr) << "slot " << i << " beyond FileCount";
            } else if (FileList[i]) {
                EXPECT_EQ(FileList[i]->ID, qint32(i));
            }
        }
        for (const auto &r : window.rows) {
            ASSERT_GE(r.id, 0);
            ASSERT_LT(r.id, FileCount);
            ASSERT_TRUE(FileList[size_t(r.id)]);
            EXPECT_EQ(FileList[size_t(r.id)]->srcFile, r.srcFile);
        }
    }

    testsupport::TempDir m_dir;
    QList<LangEntry> m_savedTexts;
    batch::ProgramFileList files;
    Window window;
    Database db;
    Online online;
    testsupport::ScriptedDialogs dialogs;
    dialogs::ScopedDialogs scoped{dialogs};
    int indexUpdates = 0;
};

// The program's HTTP client on a local server that never answers, for the Cancel that arrives
// while a request waits.  request() is the online fake's duringRequest: it asks the server
// with a time-out of a minute, the job is cancelled 50 ms later from the request's own event
// loop, and `waited` tells how long the request lasted.
struct HangingServer
{
    testsupport::HttpTestServer server;
    clsInternet client;
    qint64 waited = -1;

    HangingServer()
    {
        testsupport::HttpRoute hang;
        hang.hang = true;
        server.route(QStringLiteral("/slow"), hang);
        client.Initialize(1, QString(), QString(), QString(), QString());
        InternetClient = &client;
    }
    ~HangingServer() { InternetClient = nullptr; }

    std::function<void()> request(batch::JobHost &host)
    {
        return [this, &host] {
            QTimer::singleShot(50, [&host] { host.abort(); });
            QElapsedTimer clock;
            clock.start();
            client.Request(server.url(QStringLiteral("/slow")), false, 60);
            waited = clock.elapsed();
        };
    }
};

// The tag job's view without a grid: it only collects the failures it is told of.
class NoView : public batch::TagJobView
{
public:
    QList<int> selectedRowIds() override { return {}; }
    void clearGrid() override {}
    void displayCurrentList() override {}
    void addFailure(const QString &file, const QString &reason) override
    {
        failures.append({file, reason});
    }
    // "file: reason", a line per failure, for messages.
    std::string failureLines() const
    {
        QStringList lines;
        for (const auto &f : failures)
            lines << f.first + QStringLiteral(": ") + f.second;
        return lines.join(u'\n').toStdString();
    }
    QList<QPair<QString, QString>> failures;
};

// The program's defaults for the add and tag jobs over a folder, with the language file
// loaded: an ID3v1 tag beside the ID3v2 one, no database or online lookups, no preview, and
// tagged files moved below baseFolder.  False when the language file cannot be loaded.
inline bool useTagJobDefaults(const QString &baseFolder)
{
    if (!LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")))
        return false;
    SetDefaultOptions();
    ID3v1WriteMode = 1;
    ID3v2WriteMode = 0;
    UseInternalDB = false;
    AutoOnlineLookup = false;
    PreviewAfterAdd = false;
    AutoSizeColumns = false;
    AbortFlag = false;
    FolderNaming.BaseFolder = baseFolder;
    ResetFileList();
    return true;
}

// A tag job test whose written files mutagen reads back: skipped where python3 is missing,
// the job's defaults with files tagged below "music" in a temporary folder, and the file
// list emptied afterwards.
class MutagenTagJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
            GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
        ASSERT_TRUE(useTagJobDefaults(m_tmp.path() + QStringLiteral("music")));
    }
    void TearDown() override { ResetFileList(); }

    testsupport::TempDir m_tmp;
};

// The search and the add job over a folder, as the main window runs them (the folder being
// the one chosen); the paths found.
inline QStringList addFolder(const QString &folder)
{
    QStringList paths;
    int32_t found = 0;
    core::JobContext search;
    SearchFolderFiles(folder, QStringLiteral(".mp3"), paths, true, found, search);
    Host host;
    Window window;
    batch::ProgramFileList listed;
    host.Job.ProgressAdd(paths, qint32(paths.size()), {folder});
    batch::RunAddJob(host, listed, batch::programDatabase(), window);
    return paths;
}

// Every mp3 file below a folder, as the tag job leaves them there.
inline QStringList mp3sBelow(const QString &folder)
{
    QStringList out;
    for (QDirIterator it(folder, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    return out;
}

// Renames and links out of a folder refused with EACCES, as for a source folder that may not
// be changed; with refuseOpens, every open of a path below it too, as for files the user may
// not read.
class LockedFolder : public testsupport::FaultyFileOps
{
public:
    explicit LockedFolder(const QString &folder, bool refuseOpens = false)
        : m_folder(folder), m_refuseOpens(refuseOpens)
    {
    }
    int open(const QString &path, int flags, mode_t mode) override
    {
        return m_refuseOpens && path.startsWith(m_folder) ? (fail(EACCES), -1)
                                                           : FaultyFileOps::open(path, flags, mode);
    }

protected:
    bool renameat2NoReplace(const QString &from, const QString &to) override
    {
        return from.startsWith(m_folder) ? fail(EACCES) : FaultyFileOps::renameat2NoReplace(from, to);
    }
    bool link(const QString &from, const QString &to) override
    {
        return from.startsWith(m_folder) ? fail(EACCES) : FaultyFileOps::link(from, to);
    }
    bool mayChangeFolderOf(const QString &path) override
    {
        return path.startsWith(m_folder) ? fail(EACCES) : FaultyFileOps::mayChangeFolderOf(path);
    }

private:
    QString m_folder;
    bool m_refuseOpens;
};

} // namespace jobkit
