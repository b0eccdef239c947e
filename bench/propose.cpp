// fennick-bench propose DIR [--time]: builds a file object for every .mp3 under DIR the way
// the add job does (folder statistics of each folder first, then ProcessOffline per file;
// no database) and prints what the grid would show: a header line, then per file its path,
// artist, album, title, track, year and the doubt words of artist, album, title and track
// (GetWhyUnknown, joined by ','), tab-separated.  --time prints only the counts and times.
#include "bench/benchcommand.h"
#include "bench/benchkit.h"

#include "core/files/mp3file.h"
#include "core/fileservices.h"
#include "core/names/folderstats.h"
#include "core/settings.h"

#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

int run(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool timeOnly = args.removeAll(QStringLiteral("--time")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: fennick-bench propose DIR [--time]\n");
        return 2;
    }
    SetDefaultOptions();
    ResetFolderStats();
    core::JobContext job;

    QElapsedTimer clock;
    clock.start();
    QStringList paths;
    int32_t found = 0;
    SearchFolderFiles(args.first(), QStringLiteral(".mp3"), paths, true, found, job, QString());
    const qint64 searchMs = clock.restart();

    SetAddedFolder(paths, {args.first()});
    for (const QString &p : std::as_const(paths))
        AddFolderStats(p, job);
    const qint64 statsMs = clock.restart();

    std::vector<clsMP3File> files(size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        clsMP3File &f = files[size_t(i)];
        f.ID = int(i);
        f.srcFile = paths[i];
        f.ProcessOffline();
        f.bGotFlagged = false;
        f.bIntDBFound = false;
    }
    const qint64 objectMs = clock.restart();

    if (timeOnly) {
        std::printf("propose: %lld files; search %lld ms, folder statistics %lld ms, file objects %lld ms "
                    "(%.1f us/file)\n",
                    static_cast<long long>(paths.size()), static_cast<long long>(searchMs),
                    static_cast<long long>(statsMs), static_cast<long long>(objectMs),
                    paths.isEmpty() ? 0.0 : objectMs * 1000.0 / double(paths.size()));
        return 0;
    }
    benchkit::printProposalHeader();
    for (const clsMP3File &f : files)
        benchkit::printProposal(f);
    return 0;
}

const BenchCommand command("propose", "DIR [--time]", run);

} // namespace
