// fennick-bench dbload [--artists N]: loads a generated built-in database (N artists, default
// 20000, each with 8 releases of 12 tracks): the time of LoadInternalDB, the memory the
// tables hold and the peak while loading (measured in a fresh process), and how soon a
// cancel is answered.
#include "bench/benchcommand.h"
#include "bench/dbgenerator.h"

#include "core/jobcontext.h"
#include "core/settings.h"
#include "lookup/internaldb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Lets the peak (VmHWM) start again from the current size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// In a process of its own, so that the generator's freed memory does not hide the tables.
int measureMemory(const QString &dir)
{
    SetDefaultOptions();
    const long before = statusKB("VmRSS:");
    resetPeak();
    InternalDB db;
    if (!benchdb::load(db, dir))
        return 1;
    const long after = statusKB("VmRSS:");
    const long peak = statusKB("VmHWM:");
    std::printf("memory: tables %ld kB; peak while loading %ld kB above the start (%d artists, %d albums)\n",
                after - before, peak - before, int(db.artistTable().size()), int(db.albumTable().size()));
    return 0;
}

int run(const QStringList &args)
{
    if (args.value(0) == QStringLiteral("--memory-of"))
        return measureMemory(args.value(1));
    int artists = 20000;
    const int at = int(args.indexOf(QStringLiteral("--artists")));
    if (at >= 0)
        artists = args.value(at + 1).toInt();
    QTemporaryDir tmp;
    const QString dir = tmp.path() + u'/';
    {
        const internaldb::DbFiles files = internaldb::writeDatabase(benchdb::generate(artists, 8, 12));
        if (!benchdb::writeFiles(dir, files))
            return 1;
        std::printf("generated: %d artists, %d releases; metaindex.dat %lld bytes, metadata.dat %lld bytes\n",
                    artists, artists * 8, static_cast<long long>(files.index.size()),
                    static_cast<long long>(files.data.size()));
    }
    SetDefaultOptions();

    // Time: the best of three fresh loads.
    const double took = bestOf(3, [&] {
        InternalDB db;
        db.setFolder(dir);
        bool abort = false;
        core::JobContext job(&abort);
        db.LoadInternalDB(job);
    });

    std::printf("load: %.1f ms (best of 3)\n", took * 1000.0);
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("dbload"), QStringLiteral("--memory-of"), dir});
    child.waitForFinished(-1);

    // Cancel: the user presses Cancel at 10, 30 and 60 ms; the load ends within how long?
    for (int pressAt : {5, 20, 40}) {
        InternalDB cancelled;
        cancelled.setFolder(dir);
        bool flag = false;
        core::JobContext cjob(&flag);
        QElapsedTimer clock;
        qint64 pressedAt = -1;
        QTimer::singleShot(pressAt, [&] {
            pressedAt = clock.elapsed();
            cjob.abort();
        });
        clock.start();
        const bool loaded = cancelled.LoadInternalDB(cjob);
        const qint64 end = clock.elapsed();
        if (loaded)
            std::printf("cancel at %d ms: the load had already finished (%lld ms)\n", pressAt,
                        static_cast<long long>(end));
        else
            std::printf("cancel due at %d ms (seen at %lld ms): load ended at %lld ms, %lld ms after the press; tables empty: %s\n",
                        pressAt, static_cast<long long>(pressedAt), static_cast<long long>(end),
                        static_cast<long long>(end - pressAt),
                        cancelled.IsInternalDBLoaded() ? "no" : "yes");
    }
    return 0;
}

const BenchCommand command("dbload", "[--artists N]", run);

} // namespace
