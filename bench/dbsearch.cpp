// fennick-bench dbsearch [--albums N]: the built-in database's album list search over one
// artist of N releases (default 50000), with album and title left empty, so every release is
// listed.  The first search reads the artist's releases into the cache and is timed apart.
#include "bench/benchcommand.h"
#include "bench/dbgenerator.h"

#include "core/settings.h"
#include "lookup/internaldb.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int run(const QStringList &args)
{
    const int albums = countOption(args, QStringLiteral("--albums"), 50000, 1);
    const internaldb::DbContents contents = benchdb::generate(1, albums, 2);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + u'/';
    if (!benchdb::writeFiles(dir, internaldb::writeDatabase(contents)))
        return 1;
    SetDefaultOptions();
    InternalDB db;
    if (!benchdb::load(db, dir))
        return 1;
    const QString artist = contents.artists.first().naturalName.isEmpty() ? contents.artists.first().commaName
                                                                          : contents.artists.first().naturalName;
    db.OpenInternalDBData();
    int32_t count = 0, best = 0;
    auto search = [&] { db.SearchInternalDB(artist, QString(), QString(), 0, count, best, QString(), 0); };
    QElapsedTimer clock;
    clock.start();
    search();
    const qint64 first = clock.elapsed();
    const double seconds = bestOf(3, search);
    db.CloseInternalDBData();
    std::printf("dbsearch: %d of %d releases listed; first search %lld ms, then %.3f s a search\n", count,
                albums, static_cast<long long>(first), seconds);
    return count == albums ? 0 : 1;
}

const BenchCommand command("dbsearch", "[--albums N]", run);

} // namespace
