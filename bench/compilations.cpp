// fennick-bench compilations [--files N]: DetectCompilations over N newly added files of one
// folder (default 50000, also a quarter and a half of it, to show the growth), once with every
// file on an album of its own and once with one album whose every file has its own artist.
#include "bench/benchcommand.h"

#include "core/files/compilations.h"
#include "core/files/filelist.h"
#include "core/settings.h"

#include <QRandomGenerator>

#include <cstdio>

namespace {

// A name of two words of random letters: names that no similarity measure takes for one.
QString randomName(QRandomGenerator &rng)
{
    QString s;
    for (int k = 0; k < 13; ++k)
        s += k == 6 ? QChar(u' ') : QChar(char16_t(u'a' + rng.bounded(26)));
    return s;
}

void fill(int files, bool oneAlbum)
{
    ResetFileList();
    QRandomGenerator rng(5);
    for (int i = 0; i < files; ++i) {
        clsMP3File &f = AppendFileObject(QStringLiteral("/in/one folder/%1.mp3").arg(i));
        f.SetParsedTagItem(TagItem::Artist, randomName(rng));
        f.SetParsedTagItem(TagItem::Album,
                           oneAlbum ? QStringLiteral("Greatest Hits") : randomName(rng));
        f.bCompilation = i % 2 == 0;
    }
}

int run(const QStringList &args)
{
    const int files = countOption(args, QStringLiteral("--files"), 50000, 8);
    SetDefaultOptions();
    std::printf("compilations: DetectCompilations over one folder, times in ms\n");
    for (const bool oneAlbum : {false, true}) {
        for (int n : {files / 4, files / 2, files}) {
            fill(n, oneAlbum);
            bool abortFlag = false;
            core::JobContext job(&abortFlag);
            const double took = bestOf(1, [&] { DetectCompilations(0, FileCount - 1, job); });
            std::printf("  %-28s %7d files %10.1f ms\n",
                        oneAlbum ? "one album, distinct artists" : "distinct albums", n,
                        took * 1e3);
        }
    }
    ResetFileList();
    return 0;
}

const BenchCommand command("compilations", "[--files N]", run);

} // namespace
