// fennick-bench tag DIR BASE [--settings FILE]: the search and add jobs over DIR (DIR being
// the folder chosen, as in the window), then the real tag-and-rename job over every listed
// file with the default settings, or those of the options.dat FILE, and BASE as the base
// folder (both taken from the current folder when relative).  Prints a
// header line, then per file its old path, its new path (where the job left it) and the
// failure (its code, such as 13/1/18, and its text; empty when it went through, unless its
// tag went out in version 2.4 where 2.3 was asked: 13/7/9),
// tab-separated.  The add job runs without the
// built-in database, the online lookup and the preview, which need a window or a network.
//
// fennick-bench tag --bench [--files N] [--grow] [--audio KB] [--base FOLDER] [--no-fsync]:
// the same run over N generated files (default 10000) whose new tag fits in the old one's
// room, or (--grow) which have no ID3v2 tag yet so that every file is rewritten with its audio;
// --base puts the base folder elsewhere (another file system: moves become copy, fsync and
// delete); --no-fsync leaves out every flush to disk, to show its cost apart.  Prints the times
// of the three jobs and the tag job's files per second.
#include "bench/benchcommand.h"
#include "bench/benchkit.h"
#include "bench/taggen.h"

#include "batch/addjob.h"
#include "batch/filelisttagfiles.h"
#include "batch/programfiles.h"
#include "batch/progressjob.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/settings.h"
#include "platform/fileops.h"
#include "platform/numeric.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class NoWindow : public batch::JobMainWindow
{
public:
    qint32 RowCount() const override { return 0; }
    bool RowSelected(qint32) const override { return false; }
    qint32 RowID(qint32) const override { return -1; }
    bool addFileRow(qint32, const QString &) override { return true; }
    void refreshRow(qint32) override {}
    void sortRows() override {}
    void AutoSizeCols() override {}
    void Repaint() override {}
    void setBusy(bool) override {}
    void previewAdded(qint32, qint32) override {}
};

class NoDatabase : public batch::JobDatabase
{
public:
    void OpenInternalDBData() override {}
    void CloseInternalDBData() override {}
    void ResetDBVotes() override {}
    void AddDBLookupFile(const QString &, const QString &, const QString &, const QString &,
                         qint32) override {}
    void ApplyDBLookup(bool, bool, batch::JobFileList &, QVector<TagRecord> *) override {}
    bool LoadInternalDB(core::JobContext &, const std::function<void()> &) override { return false; }
};

// The list as the job leaves it, also when it empties the list at the end.
class RecordingFiles : public batch::FileListTagFiles
{
public:
    QStringList finalPaths;
    QList<bool> deleted;
    void releaseAll() override
    {
        snapshot();
        batch::FileListTagFiles::releaseAll();
    }
    void snapshot()
    {
        finalPaths.clear();
        deleted.clear();
        for (int i = 0; i < fileCount(); ++i) {
            finalPaths << srcFile(i);
            deleted << isDeleted(i);
        }
    }
};

struct RunResult
{
    QStringList oldPaths;
    QStringList newPaths;
    QStringList failures;
    qint64 searchNs = 0, addNs = 0, tagNs = 0;
};

// settingsFile: an options.dat to read, or "" for the defaults.
RunResult runJobs(const QString &dir, const QString &base, const QString &settingsFile = {})
{
    if (settingsFile.isEmpty())
        SetDefaultOptions();
    else
        LoadOptionsFrom(settingsFile);
    UseInternalDB = false;
    AutoOnlineLookup = false;
    PreviewAfterAdd = false;
    FolderNaming.BaseFolder = base;
    ResetFileList();

    RunResult r;
    benchkit::BenchHost host;
    QElapsedTimer clock;
    clock.start();
    AbortFlag = false;
    host.Job.ProgressSearch({dir}, true);
    batch::RunSearchJob(host);
    r.searchNs = clock.nsecsElapsed();

    clock.restart();
    batch::ProgramFileList list;
    NoDatabase db;
    NoWindow window;
    AbortFlag = false;
    host.Job.ProgressAddFound();
    batch::RunAddJob(host, list, db, window);
    r.addNs = clock.nsecsElapsed();

    for (qint32 i = 0; i < FileCount; ++i)
        r.oldPaths << FileList[size_t(i)]->srcFile;

    clock.restart();
    RecordingFiles files;
    batch::TagJobView view;
    AbortFlag = false;
    const batch::TagJobOutcome out = batch::TagFiles(host, true, files, view);
    r.tagNs = clock.nsecsElapsed();
    if (FileCount > 0)
        files.snapshot();

    // Each file's row, where it has one (a failed file, or one that went through with its tag
    // in another version): its code before its text, so that a row shows even where no text
    // table is loaded.
    for (qsizetype i = 0; i < files.finalPaths.size(); ++i) {
        r.newPaths << files.finalPaths[i];
        QString failure;
        for (const batch::TagJobFailure &f : out.failures) {
            if (f.index == i)
                failure = numeric::trimBlanks(f.code + u' ' + f.reason);
        }
        r.failures << failure;
    }
    return r;
}

int bench(QStringList args)
{
    auto option = [&args](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size())
            return fallback;
        const QString value = args[at + 1];
        args.remove(at, 2);
        return value;
    };
    const int files = option(QStringLiteral("--files"), QStringLiteral("10000")).toInt();
    const int audioKB = option(QStringLiteral("--audio"), QStringLiteral("32")).toInt();
    const QString baseRoot = option(QStringLiteral("--base"), QString());
    const bool grow = args.removeAll(QStringLiteral("--grow")) > 0;
    const bool noSync = args.removeAll(QStringLiteral("--no-fsync")) > 0;

    QTemporaryDir temp;
    QTemporaryDir baseTemp(baseRoot.isEmpty() ? QDir::tempPath() + QStringLiteral("/tagbase-XXXXXX")
                                              : baseRoot + QStringLiteral("/tagbase-XXXXXX"));
    if (!temp.isValid() || !baseTemp.isValid()
        || !benchtag::generate(temp.path() + "/in", files, grow, audioKB)) {
        std::fprintf(stderr, "tag: cannot make the test files\n");
        return 1;
    }
    benchkit::NoSyncFileOps noSyncOps;
    fileops::FileOps *old = noSync ? fileops::setFileOps(&noSyncOps) : nullptr;
    const RunResult r = runJobs(temp.path() + "/in", baseTemp.path());
    if (noSync)
        fileops::setFileOps(old);
    const int failed = int(r.failures.size() - r.failures.count(QString()));
    std::printf("tag %s%s: %lld files of %d KiB audio (%s); search %.0f ms, add %.0f ms, "
                "tag %.0f ms = %.0f files/s; %d failed\n",
                grow ? "--grow" : "(tag fits)", noSync ? " without fsync" : "",
                static_cast<long long>(r.oldPaths.size()), audioKB,
                baseRoot.isEmpty() ? "one file system"
                                   : qPrintable(QStringLiteral("base in ") + baseRoot),
                r.searchNs / 1e6, r.addNs / 1e6, r.tagNs / 1e6,
                benchkit::perSecond(r.oldPaths.size(), r.tagNs / 1e9), failed);
    return failed == 0 ? 0 : 1;
}

int run(const QStringList &args)
{
    if (args.contains(QStringLiteral("--bench"))) {
        QStringList rest = args;
        rest.removeAll(QStringLiteral("--bench"));
        return bench(rest);
    }
    QStringList rest = args;
    QString settingsFile;
    const qsizetype at = rest.indexOf(QStringLiteral("--settings"));
    if (at >= 0 && at + 1 < rest.size()) {
        settingsFile = rest.at(at + 1);
        rest.remove(at, 2);
    }
    if (rest.size() != 2 || rest.contains(QStringLiteral("--settings"))) {
        std::fprintf(stderr, "usage: fennick-bench tag DIR BASE [--settings FILE] | tag --bench "
                             "[--files N] [--grow] [--audio KB] [--base FOLDER] [--no-fsync]\n");
        return 2;
    }
    // A settings file that cannot be read would silently mean the defaults.
    if (!settingsFile.isEmpty() && !QFile(settingsFile).open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tag: cannot read %s\n", qPrintable(settingsFile));
        return 2;
    }
    const RunResult r = runJobs(benchkit::absoluteArgument(rest[0]),
                                benchkit::absoluteArgument(rest[1]), settingsFile);
    std::printf("old\tnew\tfailure\n");
    for (qsizetype i = 0; i < r.oldPaths.size(); ++i)
        std::printf("%s\t%s\t%s\n", benchkit::field(r.oldPaths[i]).constData(),
                    benchkit::field(r.newPaths.value(i)).constData(),
                    benchkit::field(r.failures.value(i)).constData());
    return 0;
}

const BenchCommand command("tag",
                           "DIR BASE [--settings FILE] | --bench [--files N] [--grow] [--audio KB] [--base FOLDER] "
                           "[--no-fsync]",
                           run);

} // namespace
