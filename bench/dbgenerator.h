// A generated built-in database for the benchmarks: seeded, so every run measures the same
// files; written to a temporary folder at benchmark time and never kept.
#pragma once

#include "core/jobcontext.h"
#include "lookup/dbwriter.h"
#include "lookup/internaldb.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace benchdb {

// A pronounceable word of two to four syllables.
inline QString word(QRandomGenerator &rng)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ren", "to", "sa", "vel", "dor",
                                            "an", "fi", "mar", "el", "zu", "pra", "nes", "qui",
                                            "bo", "ther", "lin", "gra", "ost", "ve", "ru", "shen"};
    QString w;
    const int n = rng.bounded(2, 5);
    for (int i = 0; i < n; ++i)
        w += QLatin1String(syllables[rng.bounded(int(std::size(syllables)))]);
    w[0] = w[0].toUpper();
    return w;
}

inline QString phrase(QRandomGenerator &rng, int minWords, int maxWords)
{
    QString p;
    const int n = rng.bounded(minWords, maxWords + 1);
    for (int i = 0; i < n; ++i) {
        if (i)
            p += u' ';
        p += word(rng);
    }
    return p;
}

// artists x releases x tracks; about one artist in ten has a leading "The".  Names carry
// their number, so every key is distinct.
inline internaldb::DbContents generate(int artists, int releases, int tracks, quint32 seed = 20240131)
{
    QRandomGenerator rng(seed);
    internaldb::DbContents c;
    c.header = QStringLiteral("20240131");
    c.artists.reserve(artists);
    for (int a = 0; a < artists; ++a) {
        internaldb::DbArtist artist;
        const QString base = phrase(rng, 1, 2) + u' ' + QString::number(a);
        if (a % 10 == 0) {
            artist.commaName = base + QStringLiteral(", The");
            artist.naturalName = QStringLiteral("The ") + base;
        } else {
            artist.commaName = base;
        }
        for (int r = 0; r < releases; ++r) {
            internaldb::DbRelease rel;
            rel.title = phrase(rng, 1, 3);
            rel.year = rng.bounded(20) == 0 ? 0 : rng.bounded(1955, 2024);
            const int t = rng.bounded(20);
            rel.type = t < 14 ? 0 : t < 16 ? 2 : t < 18 ? 1 : t < 19 ? 3 : 4;
            for (int k = 0; k < tracks; ++k)
                rel.tracks << phrase(rng, 1, 4);
            artist.releases.append(rel);
        }
        c.artists.append(artist);
    }
    return c;
}

// Writes the two database files into dir (which ends in a slash).
inline bool writeFiles(const QString &dir, const internaldb::DbFiles &files)
{
    QFile index(dir + QStringLiteral("metaindex.dat"));
    QFile data(dir + QStringLiteral("metadata.dat"));
    return index.open(QIODevice::WriteOnly) && index.write(files.index) == files.index.size()
           && data.open(QIODevice::WriteOnly) && data.write(files.data) == files.data.size();
}

// Loads the database written into dir into db.
inline bool load(InternalDB &db, const QString &dir)
{
    db.setFolder(dir);
    bool abort = false;
    core::JobContext job(&abort);
    return db.LoadInternalDB(job);
}

} // namespace benchdb
