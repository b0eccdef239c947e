// fennick-bench articles [--files N]: UnifyArtistArticles over N artists (default 50000, also a
// quarter and a half of it, to show the growth): half the list "John Smith", half "Smith, John",
// and a list of artists that differ.
#include "bench/benchcommand.h"

#include "batch/artistarticles.h"

#include <cstdio>

namespace {

int run(const QStringList &args)
{
    const int files = countOption(args, QStringLiteral("--files"), 50000, 8);
    std::printf("articles: UnifyArtistArticles, times in ms\n");
    for (const bool twoForms : {true, false}) {
        for (int n : {files / 4, files / 2, files}) {
            QStringList artists;
            for (int i = 0; i < n; ++i) {
                if (twoForms)
                    artists << (i % 2 ? QStringLiteral("Smith, John") : QStringLiteral("John Smith"));
                else
                    artists << QStringLiteral("Artist number %1").arg(i);
            }
            int renamed = 0;
            const double took = bestOf(1, [&] {
                batch::UnifyArtistArticles(
                    qint32(n), [&](qint32 i) { return artists[i]; },
                    [&](qint32, const QString &) { ++renamed; }, 1);
            });
            std::printf("  %-22s %7d artists %10.1f ms (%d renamed)\n",
                        twoForms ? "two forms of one name" : "distinct names", n, took * 1e3,
                        renamed);
        }
    }
    return 0;
}

const BenchCommand command("articles", "[--files N]", run);

} // namespace
