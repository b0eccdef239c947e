// fennick-bench numbered [--files N]: N files given one name in one folder, each taking the
// next free numbered name as the tag job does for a duplicate (default 4000, also a quarter
// and a half of it, to show the growth): searching from "(2)" for every file, and going on
// from the number found last as the tag job does.  The files are empty and made in a
// temporary folder.
#include "bench/benchcommand.h"

#include "core/names/naming.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Milliseconds for n files; false when a file could not be made.
bool time(int n, bool goOn, double &ms)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString folder = dir.path() + u'/';
    bool ok = true;
    int from = 2;
    ms = 1e3 * bestOf(1, [&] {
        for (int i = 0; i < n && ok; ++i) {
            if (!goOn)
                from = 2;
            const QString name = MakeNumberedFileName(folder, QStringLiteral("Track.mp3"), from);
            QFile f(folder + name);
            ok = !name.isEmpty() && f.open(QIODevice::WriteOnly);
        }
    });
    return ok;
}

int run(const QStringList &args)
{
    const int files = countOption(args, QStringLiteral("--files"), 4000, 8);
    std::printf("numbered: numbered names for N files of one name in one folder, times in ms\n");
    for (const bool goOn : {false, true}) {
        for (int n : {files / 4, files / 2, files}) {
            double ms = 0;
            if (!time(n, goOn, ms))
                return 1;
            std::printf("  %-22s %7d files %10.1f ms\n",
                        goOn ? "from the last number" : "from (2) each time", n, ms);
        }
    }
    return 0;
}

const BenchCommand command("numbered", "[--files N]", run);

} // namespace
