// fennick-bench fileobjects [--files N]: memory and time of N file objects (default 50000),
// built as the add job builds them from small generated MP3 files that carry both tags
// (400 album folders of up to 125 files).  Prints the resident size before and after.
#include "bench/benchcommand.h"
#include "bench/mp3maker.h"

#include "core/files/mp3file.h"
#include "core/fileservices.h"
#include "core/names/folderstats.h"
#include "core/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// VmRSS (or another field) of /proc/self/status in KiB.
long statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon is added here, so a caller passes "VmRSS", not "VmRSS:".
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The first word after the colon is the number of KiB. The function returns -1 if the file
        // cannot be opened or has no such line.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

bool makeFiles(const QString &root, int files, QStringList &paths)
{
    const int folders = 400;
    for (int i = 0; i < files; ++i) {
        // Files go round-robin over 400 folders: file i is track i/400+1 of album i%400. The
        // default 50000 gives 125 tracks per folder, and four albums per performer.
        const int album = i % folders;
        const int track = i / folders + 1;
        TagRecord t;
        t.Artist = QStringLiteral("Performer Number %1").arg(album / 4);
        t.Album = QStringLiteral("Long Playing Record %1").arg(album);
        t.Title = QStringLiteral("A Song Called Something %1").arg(i);
        t.Track = QString::number(track);
        t.Year = QString::number(1960 + album % 60);
        t.Genre = QStringLiteral("Rock");
        const QString folder = QStringLiteral("%1/%2/%3 (%4)/").arg(root, t.Artist, t.Album, t.Year);
        // The first 400 files all have track 1, so each folder is created before any other file is
        // written into it. On the first failure the function returns false, and paths keeps the
        // files written so far.
        if (track == 1 && !QDir().mkpath(folder))
            return false;
        // The track is padded to two digits, so 7 becomes "07" but 125 stays "125".
        const QString path = folder + QStringLiteral("%1 - %2.mp3").arg(track, 2, 10, QChar('0')).arg(t.Title);
        if (!benchmp3::writeMp3(path, &t, &t))
            return false;
        paths << path;
    }
    return true;
}

int run(const QStringList &args)
{
    const int files = countOption(args, QStringLiteral("--files"), 50000, 1);
    SetDefaultOptions();
    QTemporaryDir temp;
    QStringList paths;
    if (!temp.isValid() || !makeFiles(temp.path(), files, paths)) {
        std::fprintf(stderr, "fileobjects: cannot make the files\n");
        return 1;
    }
    // A sorted list puts each folder's files next to each other.
    paths.sort();
    // The baseline is taken after the files are written, so generating them does not count in
    // either difference.
    const long before = statusKiB("VmRSS");

    core::JobContext job;
    QElapsedTimer clock;
    clock.start();
    ResetFolderStats();
    SetAddedFolder(paths);
    for (const QString &p : std::as_const(paths))
        AddFolderStats(p, job);
    // restart() returns the statistics time and starts the clock again, so objectMs covers only
    // the object loop.
    const qint64 statsMs = clock.restart();
    const long afterStats = statusKiB("VmRSS");

    // The file list holds one object per file for the whole run, as FileList does.
    std::vector<std::unique_ptr<clsMP3File>> list;
    list.reserve(size_t(files));
    for (int i = 0; i < files; ++i) {
        auto f = std::make_unique<clsMP3File>();
        f->ID = i;
        f->srcFile = paths[i];
        f->ProcessOffline();
        list.push_back(std::move(f));
    }
    const qint64 objectMs = clock.elapsed();
    const long after = statusKiB("VmRSS");
    std::printf("fileobjects: %d files with both tags\n", files);
    std::printf("  folder statistics  %8lld ms  resident +%6.1f MB\n", static_cast<long long>(statsMs),
                (afterStats - before) / 1024.0);
    std::printf("  file objects       %8lld ms  resident +%6.1f MB (%.0f bytes/object)\n",
                static_cast<long long>(objectMs), (after - afterStats) / 1024.0,
                (after - afterStats) * 1024.0 / files);
    // VmHWM is the peak over the whole process, file generation included.
    std::printf("  resident in all    %6.1f MB (peak %.1f MB)\n", after / 1024.0, statusKiB("VmHWM") / 1024.0);
    return 0;
}

const BenchCommand command("fileobjects", "[--files N]", run);

} // namespace
