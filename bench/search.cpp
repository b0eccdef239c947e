// fennick-bench search [FOLDER] [--files N]: times the MP3 folder search over FOLDER, or over
// a made-up tree of N files (default 20000: 400 album folders under 40 artists, one file in
// ten not an MP3).
#include "bench/benchcommand.h"

#include "core/fileservices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Files go 50 to an album folder and ten albums to an artist: for i = 1234 that is album 24 under
// "Artist 2", named "35 - Track.mp3".
bool makeTree(const QString &root, int files)
{
    const int perFolder = 50;
    for (int i = 0; i < files; ++i) {
        const int album = i / perFolder;
        const QString folder = QStringLiteral("%1/Artist %2/Album %3").arg(root).arg(album / 10).arg(album);
        // Files come in index order, so the first file of each group of 50 is the one that has to
        // make its folder.
        if (i % perFolder == 0 && !QDir().mkpath(folder))
            return false;
        // Every index ending in 9 gets .jpg, one file in ten, which the search for ".mp3" has to
        // pass over.
        const QString ext = i % 10 == 9 ? QStringLiteral(".jpg") : QStringLiteral(".mp3");
        // Opened for writing and closed when f goes out of scope, so every file is left empty.
        QFile f(QStringLiteral("%1/%2 - Track%3").arg(folder).arg(i % perFolder + 1, 2, 10, QChar('0')).arg(ext));
        if (!f.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

int run(const QStringList &argsIn)
{
    QStringList args = argsIn;
    int files = 20000;
    const qsizetype opt = args.indexOf(QStringLiteral("--files"));
    if (opt >= 0 && opt + 1 < args.size()) {
        // A value that is not a number gives 0 from toInt, and then the tree has no files;
        // removing both entries leaves only the optional FOLDER in args.
        files = args[opt + 1].toInt();
        args.remove(opt, 2);
    }
    QTemporaryDir temp;
    QString folder;
    if (!args.isEmpty()) {
        folder = args.first();
    } else {
        if (!temp.isValid() || !makeTree(temp.path(), files)) {
            std::fprintf(stderr, "search: cannot make the test tree\n");
            return 1;
        }
        folder = temp.path();
    }
    core::JobContext job;
    int32_t found = 0;
    const double seconds = bestOf(3, [&] {
        QStringList list;
        // Reset on each run, so the printed count comes from one search, not the sum of three.
        found = 0;
        SearchFolderFiles(folder, QStringLiteral(".mp3"), list, true, found, job, QString());
    });
    std::printf("search: %d files found in %.3f s (%.0f files/s)\n", found, seconds,
                seconds > 0 ? found / seconds : 0.0);
    return 0;
}

const BenchCommand command("search", "[FOLDER] [--files N]", run);

} // namespace
