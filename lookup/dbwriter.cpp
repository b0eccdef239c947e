/*
 * Lays out the index and data files. Each index release entry stores the offset in the data file
 * where its tracks begin. Each track list ends with an empty zstring, as do each artist's releases
 * and the artist list. Example: a first release with tracks "A" and "B" gets offset 0, and the
 * data becomes "A\0B\0\0", so the next release gets offset 5.
 */
#include "lookup/dbwriter.h"

#include "lookup/dbformat.h"

namespace internaldb {

DbFiles writeDatabase(const DbContents &contents)
{
    DbFiles files;
    writeZString(files.index, contents.header);
    writeInt32(files.index, int32_t(contents.artists.size()));
    for (const DbArtist &artist : contents.artists) {
        writeZString(files.index, artist.commaName);
        writeZString(files.index, artist.naturalName);
        for (const DbRelease &release : artist.releases) {
            writeZString(files.index, release.title);
            writeInt16(files.index, int16_t(release.year));
            writeByte(files.index, uint8_t(release.type));
            writeInt32(files.index, int32_t(files.data.size()));
            for (const QString &track : release.tracks)
                writeZString(files.data, track);
            writeZString(files.data, QString());
        }
        writeZString(files.index, QString()); // end of the artist's releases
    }
    writeZString(files.index, QString()); // end of the artist blocks
    return files;
}

} // namespace internaldb
