// Contents of a built-in music database and their two files.  The program never writes the
// database; this serves the builder tool, the test fixtures and the benchmark generator.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace internaldb {

struct DbRelease
{
    QString title;
    int year = 0;   // 0 = no year
    int type = 0;   // ReleaseType byte, any value 0..255
    QStringList tracks;
};

struct DbArtist
{
    QString commaName;   // "Beatles, The"
    QString naturalName; // "The Beatles"; empty = the same as the comma name
    QVector<DbRelease> releases;
};

struct DbContents
{
    QString header; // the release date, eight digits YYYYMMDD
    QVector<DbArtist> artists;
};

struct DbFiles
{
    QByteArray index; // "metaindex.dat"
    QByteArray data;  // "metadata.dat"
};

// Lays the contents out in file order.  The artist count is the real number of blocks.
DbFiles writeDatabase(const DbContents &contents);

} // namespace internaldb
