// fennick-bench names [--files N]: the cost per name of the name analysis over N generated
// names (default 10000): normalising, cutting into pieces, similarity, and the folder
// statistics of one folder holding all of them; plus SeparateCommonText at its cap of 50
// names, which is what keeps its quadratic cost bounded per folder.
#include "bench/benchcommand.h"

#include "core/names/folderstats.h"
#include "core/names/namepieces.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char *const words[] = {"love", "night", "Summer", "the", "RIVER", "blue", "fire",
                             "Heart", "road", "(live)", "[remix]", "dream", "x", "o'neil",
                             "rock_n_roll", "2nd", "iv", "AC/DC", "caf\xc3\xa9", "\xc3\xa4rzte"};

QStringList makeNames(int n)
{
    QRandomGenerator rng(4711);
    QStringList names;
    QSet<QString> seen;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString title;
        const int count = rng.bounded(1, 5);
        for (int w = 0; w < count; ++w) {
            if (w)
                title += u' ';
            title += QString::fromUtf8(words[rng.bounded(int(std::size(words)))]);
        }
        switch (i % 5) {
        case 0:
            names << QStringLiteral("%1 - Artist %2 - %3").arg(i % 99 + 1, 2, 10, QChar('0')).arg(i % 40).arg(title);
            break;
        case 1:
            names << QStringLiteral("Artist %1 - Album %2 (%3) - %4").arg(i % 40).arg(i % 7).arg(1970 + i % 40).arg(title);
            break;
        case 2:
            names << QStringLiteral("CD%1 - %2%3 %4").arg(i % 3 + 1).arg(i % 3 + 1).arg(i % 20 + 1, 2, 10, QChar('0')).arg(title);
            break;
        case 3:
            names << QStringLiteral("Track %1_%2").arg(i % 30).arg(title);
            break;
        default:
            names << QStringLiteral("%1 %2 - %3").arg(title).arg(i).arg(title.toUpper());
            break;
        }
        // One folder holds them all, so every name must be a distinct file.
        if (seen.contains(names.last()))
            names.last() += QStringLiteral(" (%1)").arg(i);
        seen.insert(names.last());
    }
    return names;
}

void report(const char *what, double seconds, int n)
{
    std::printf("  %-34s %9.3f ms total %9.2f us/name\n", what, seconds * 1e3, seconds * 1e6 / n);
}

int run(const QStringList &argsIn)
{
    const int files = countOption(argsIn, QStringLiteral("--files"), 10000, 1);
    SetDefaultOptions();
    const QStringList names = makeNames(files);
    std::printf("names: %d generated names\n", files);

    volatile qsizetype sink = 0;
    report("FormatName", bestOf(3, [&] {
               for (const QString &s : names)
                   sink = sink + FormatName(s, true).size();
           }), files);
    report("SimplifyText", bestOf(3, [&] {
               for (const QString &s : names)
                   sink = sink + SimplifyText(s, true).size();
           }), files);
    report("SplitIntoSubsets (file name)", bestOf(3, [&] {
               for (const QString &s : names)
                   sink = sink + SplitIntoSubsets(s, 1).size();
           }), files);
    report("GetSimilarity (with next name)", bestOf(3, [&] {
               for (int i = 0; i + 1 < files; ++i)
                   sink = sink + GetSimilarity(names[i], names[i + 1]);
           }), files);
    report("IsSimilarName (with next name)", bestOf(3, [&] {
               for (int i = 0; i + 1 < files; ++i)
                   sink = sink + IsSimilarName(names[i], names[i + 1], false);
           }), files);

    // One folder holding every name: listing, counting the pieces (no separation: the
    // folder is far above the cap).
    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    const QString folder = temp.path() + u'/';
    for (const QString &s : names) {
        QFile f(folder + QString(s).replace(u'/', u'-') + QStringLiteral(".mp3"));
        if (!f.open(QIODevice::WriteOnly) && !QFile::exists(f.fileName())) {
            std::fprintf(stderr, "names: cannot make %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    core::JobContext job;
    int counted = 0;
    const double statsSeconds = bestOf(3, [&] {
        ResetFolderStats();
        AddFolderStats(folder + QStringLiteral("x.mp3"), job);
        counted = folderStatsList().first().FileCount;
    });
    std::printf("  AddFolderStats: one folder of %d files, %lld pieces\n", counted,
                static_cast<long long>(folderStatsList().first().PieceCount()));
    report("AddFolderStats", statsSeconds, counted);

    // SeparateCommonText is quadratic per folder, but only folders of up to 50 names get it.
    for (int n : {10, 25, 50}) {
        QStringList batch;
        for (int i = 0; i < n; ++i)
            batch << QStringLiteral("Summer Party Mix 2006 - Various - ") + names[i];
        const double t = bestOf(5, [&] {
            QStringList copy = batch;
            SeparateCommonText(copy, n);
            sink = sink + copy.first().size();
        });
        std::printf("  SeparateCommonText %2d names        %9.3f ms per folder\n", n, t * 1e3);
    }
    ResetFolderStats();

    // The longest-run search is O(n*m) per level: long texts stay affordable.
    QRandomGenerator rng(99);
    for (int len : {50, 200, 800}) {
        QString a, b;
        for (int i = 0; i < len; ++i) {
            a += QChar(u'a' + rng.bounded(3));
            b += QChar(u'a' + rng.bounded(3));
        }
        const double t = bestOf(5, [&] { sink = sink + GetSimilarity(a, b); });
        std::printf("  GetSimilarity of two %3d-letter texts %8.3f ms\n", len, t * 1e3);
    }
    return 0;
}

const BenchCommand command("names", "[--files N]", run);

} // namespace
