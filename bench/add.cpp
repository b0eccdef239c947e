// fennick-bench add DIR [--time]: the search job and the add job over DIR as the program runs
// them (default settings, the shipped built-in database loaded, no online lookup), with a
// grid kept in memory.  Prints the columns of `propose` for every listed file in list order,
// then the time of each phase; --time prints only the times, --no-db leaves the database out.
#include "bench/benchcommand.h"
#include "bench/benchkit.h"

#include "batch/addjob.h"
#include "batch/programfiles.h"
#include "batch/progressjob.h"
#include "core/filelist.h"
#include "core/mp3file.h"
#include "core/settings.h"
#include "lookup/internaldb.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

int run(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool timeOnly = args.removeAll(QStringLiteral("--time")) > 0;
    const bool noDatabase = args.removeAll(QStringLiteral("--no-db")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: fennick-bench add DIR [--time] [--no-db]\n");
        return 2;
    }
    SetDefaultOptions();
    UseInternalDB = !noDatabase;
    AutoOnlineLookup = false;
    PreviewAfterAdd = false;
    ResetFileList();

    QElapsedTimer clock;
    clock.start();
    benchkit::BenchHost loader;
    const bool loaded = noDatabase || LoadInternalDB(loader);
    const qint64 loadNs = clock.nsecsElapsed();
    if (!loaded)
        std::fprintf(stderr, "add: the built-in database is not loaded\n");

    benchkit::BenchHost host;
    clock.restart();
    host.Job.ProgressSearch({args.first()}, true);
    batch::RunSearchJob(host);
    const qint64 searchNs = clock.nsecsElapsed();

    batch::ProgramFileList files;
    benchkit::BenchGrid grid;
    batch::AddPhaseTimes phases{};
    AbortFlag = false;
    host.Job.ProgressAdd(host.Job.JobPaths, host.Job.JobCount);
    clock.restart();
    batch::RunAddJob(host, files, batch::programDatabase(), grid, &phases);
    const qint64 addNs = clock.nsecsElapsed();

    if (!timeOnly) {
        benchkit::printProposalHeader();
        for (qint32 i = 0; i < FileCount; ++i)
            benchkit::printProposal(*FileList[size_t(i)]);
    }
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    qint32 settled = 0;
    for (qint32 i = 0; i < FileCount; ++i)
        settled += FileList[size_t(i)]->bIntDBFound;
    std::printf("# add: %d files listed, %d settled by the built-in database\n", FileCount, settled);
    std::printf("# database load %.1f ms\n# search %.1f ms\n", ms(loadNs), ms(searchNs));
    const char *names[] = {"folder statistics", "file objects", "compilations",
                           "built-in database", "online lookup", "closing"};
    for (size_t p = 0; p < phases.size(); ++p)
        std::printf("# %s %.1f ms\n", names[p], ms(phases[p]));
    std::printf("# add job %.1f ms (%.1f us/file)\n", ms(addNs),
                FileCount ? ms(addNs) * 1000.0 / FileCount : 0.0);
    return 0;
}

const BenchCommand command("add", "DIR [--time] [--no-db]", run);

} // namespace
