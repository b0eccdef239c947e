// fennick-bench read [--quiet] DIR: reads both tags of every .mp3 below DIR with our engine
// and prints, after a header line, one tab-separated line per file: the values the file's
// ID3v2 record would get (ID3v1 when it has no ID3v2).  --quiet prints only the count and
// the time.  bench/read.sh races it against TagLib and mutagen.
#include "bench/benchcommand.h"
#include "bench/benchkit.h"

#include "core/tags/id3v1.h"
#include "core/tags/id3v2reader.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// One line per file: tabs and line ends inside a value are escaped.
void appendField(QByteArray &out, const QString &value)
{
    out += '\t';
    QString v = value;
    v.replace(u'\\', QLatin1String("\\\\"));
    v.replace(u'\t', QLatin1String("\\t"));
    v.replace(u'\n', QLatin1String("\\n"));
    v.replace(u'\r', QLatin1String("\\r"));
    out += v.toUtf8();
}

int run(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool quiet = args.removeAll(QStringLiteral("--quiet")) > 0;
    if (args.size() != 1 || !QFileInfo(args.first()).isDir()) {
        std::fprintf(stderr, "usage: fennick-bench read [--quiet] DIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const QStringList files = benchkit::mp3FilesBelow(args.first());
    QByteArray out;
    if (!quiet)
        out = "path\tv2version\tartist\talbum\ttitle\ttrack\tyear\tgenre\tcomment\n";
    for (const QString &path : files) {
        ID3v2Record v2;
        int version = 0;
        const bool hasV2 = ReadID3v2(path, v2, &version);
        ID3v1Record v1;
        const bool hasV1 = ReadID3v1(path, v1);
        if (quiet)
            continue;
        TagRecord t;
        if (hasV2)
            t = ID3v2ToTagRecord(v2);
        else if (hasV1)
            t = ID3v1ToTagRecord(v1);
        out += path.toUtf8();
        appendField(out, hasV2 ? QStringLiteral("2.%1").arg(version) : QString());
        for (const QString *v : {&t.Artist, &t.Album, &t.Title, &t.Track, &t.Year, &t.Genre, &t.Comment})
            appendField(out, *v);
        out += '\n';
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (quiet) {
        std::printf("read: %lld files in %.3f s (%.0f files/s)\n", static_cast<long long>(files.size()),
                    took.count(), benchkit::perSecond(files.size(), took.count()));
    }
    return 0;
}

const BenchCommand command("read", "[--quiet] DIR", run);

} // namespace
