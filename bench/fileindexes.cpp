// fennick-bench fileindexes [--files N]: UpdateFileIndexes over N file objects (default
// 50000, also a quarter and a half of it, to show the growth): all new at once, then 1,000 of
// them changed; without a tree, and at N with the folder tree rebuilt into a memory tree.
#include "bench/benchcommand.h"

#include "batch/fileindexes.h"
#include "core/files/filelist.h"
#include "core/settings.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

// Keeps the folder tree in a MemoryTree instead of a widget, so that once it is installed with
// setFolderTreeHost the tree can be rebuilt without a window. setTreeVisible has nothing to show
// or hide, so it does nothing.
class BenchTreeHost : public FolderTreeHost
{
public:
    MemoryTree memory;
    TreeControl &tree() override { return memory; }
    void setTreeVisible(bool) override {}
    QString selectedKey() const override { return memory.selectedKey(); }
    void clearTree() override { memory.clear(); }
    void CreateBaseTree() override
    {
        // Seeds the memory tree with four entries, "a" to "d", before any folder node is added.
        for (const char *k : {"a", "b", "c", "d"})
            memory.add(QString(), k, k, "a9");
    }
};

void fill(int files)
{
    // Clearing the list and indexing it while empty keeps indexes from the previous round out of
    // the next round's timing.
    ResetFileList();
    UpdateFileIndexes();
    QRandomGenerator rng(99);
    for (int i = 0; i < files; ++i) {
        clsMP3File &f = AppendFileObject(QStringLiteral("/in/%1.mp3").arg(i));
        // About twelve files share an album, and three albums share a performer. For example, with
        // 12500 files the album is drawn from 0..1041 and the performer from 0..347.
        const int album = rng.bounded(files / 12 + 1);
        f.SetParsedTagItem(TagItem::Artist, QStringLiteral("Performer %1").arg(album / 3));
        f.SetParsedTagItem(TagItem::Album, QStringLiteral("Record %1").arg(album));
        // The upper bound is exclusive, so tracks run from 1 to 14.
        f.SetParsedTagItem(TagItem::Track, QString::number(rng.bounded(1, 15)));
        f.FormatTag(false);
    }
}

double changeSome(int count)
{
    QRandomGenerator rng(7);
    // The same file can be drawn twice, so at most count files change.
    for (int i = 0; i < count; ++i) {
        clsMP3File &f = *FileList[size_t(rng.bounded(FileCount))];
        f.SetParsedTagItem(TagItem::Artist, QStringLiteral("Changed %1").arg(rng.bounded(500)));
        f.FormatTag(false);
    }
    QElapsedTimer t;
    t.start();
    UpdateFileIndexes();
    // Only the UpdateFileIndexes after the changes is timed, in milliseconds.
    return t.nsecsElapsed() / 1e6;
}

int run(const QStringList &args)
{
    const int files = countOption(args, QStringLiteral("--files"), 50000, 8);
    SetDefaultOptions();
    // The naming settings are set before the first fill, so every FormatTag and UpdateFileIndexes
    // below runs under them.
    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = QStringLiteral("/music/");
    FolderNaming.Items = {TagItem::Artist, TagItem::Album, -1, -1};

    std::printf("fileindexes: UpdateFileIndexes, times in ms (n log n ratio: time / (n log2 n) against the smallest n)\n");
    double base = 0;
    // With the default of 50000, the rounds use 12500, 25000 and 50000 files.
    for (int n : {files / 4, files / 2, files}) {
        fill(n);
        QElapsedTimer t;
        t.start();
        UpdateFileIndexes();
        const double all = t.nsecsElapsed() / 1e6;
        const double changed = changeSome(1000);
        // With n = 12500, log2 n is about 13.6. A ratio near 1 in later rounds means the time
        // grows as n log n.
        const double per = all / (n * std::log2(double(n)));
        if (base == 0)
            base = per;
        std::printf("  %6d files: all new %8.1f  (ratio %.2f)   1,000 changed %8.1f\n", n, all, per / base, changed);
    }
    BenchTreeHost host;
    // The host is installed only after the plain rounds, so those ran without a tree.
    setFolderTreeHost(&host);
    fill(files);
    QElapsedTimer t;
    t.start();
    UpdateFileIndexes();
    const double all = t.nsecsElapsed() / 1e6;
    const double changed = changeSome(1000);
    std::printf("  %6d files with the folder tree: all new %8.1f   1,000 changed %8.1f (%d nodes)\n", files, all,
                changed, host.memory.count());
    // The host lives on this function's stack, so it is unset before it goes out of scope.
    setFolderTreeHost(nullptr);
    ResetFileList();
    return 0;
}

const BenchCommand command("fileindexes", "[--files N]", run);

} // namespace
