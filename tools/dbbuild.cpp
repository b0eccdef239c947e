// verbeno-dbbuild SOURCE OUTDIR: compiles the text source of the built-in music database into
// OUTDIR/metaindex.dat and OUTDIR/metadata.dat.  Refuses, with the line, anything the file
// format cannot hold; writes nothing then.
#include "lookup/dbsource.h"
#include "lookup/dbwriter.h"
#include "lookup/internaldb.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

// QSaveFile replaces the target only on commit. A failed open, a short write or a failed commit
// prints the reason and leaves any earlier file unchanged.
bool save(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "verbeno-dbbuild: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(out.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The exit code is 2 for wrong usage, and 1 for a read, parse or write failure.
    if (argc != 3) {
        std::fprintf(stderr, "usage: verbeno-dbbuild SOURCE OUTDIR\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    QString outDir = QString::fromLocal8Bit(argv[2]);
    // A trailing slash is added so the file names can be appended directly.
    if (!outDir.endsWith(u'/'))
        outDir += u'/';

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "verbeno-dbbuild: cannot read %s\n", qPrintable(source));
        return 1;
    }
    internaldb::DbContents contents;
    QString error;
    // The whole source is parsed before anything is written, so a rejected source leaves the
    // output folder untouched.
    if (!internaldb::parseDbSource(in.readAll(), ArtistKey, contents, &error)) {
        std::fprintf(stderr, "%s:%s\n", qPrintable(source), qPrintable(error.mid(5)));
        return 1;
    }
    const internaldb::DbFiles files = internaldb::writeDatabase(contents);
    // metadata.dat is written before metaindex.dat, so if the second save fails, the first has
    // already been replaced.
    if (!save(outDir + QStringLiteral("metadata.dat"), files.data)
        || !save(outDir + QStringLiteral("metaindex.dat"), files.index))
        return 1;
    // The release count is summed over all artists for the summary line.
    qsizetype releases = 0;
    for (const auto &artist : contents.artists)
        releases += artist.releases.size();
    std::printf("verbeno-dbbuild: %lld artists, %lld releases\n",
                static_cast<long long>(contents.artists.size()), static_cast<long long>(releases));
    return 0;
}
