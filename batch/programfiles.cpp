#include "batch/programfiles.h"

#include "batch/fileindexes.h"

#include "core/files/compilations.h"
#include "core/files/filelist.h"
#include "core/names/albumfolders.h"
#include "core/names/folderstats.h"
#include "core/names/similarity.h"
#include "lookup/cddbclient.h"
#include "lookup/freedbweb.h"
#include "lookup/internaldb.h"
#include "lookup/mbclient.h"
#include "platform/numeric.h"

QStringList MP3DBLookupFile::firstQuestStrings(bool careAboutVA)
{
    int count = 0;
    const QList<QStringList> queries = m_file.GetQuestStrings(3, careAboutVA, count);
    return queries.isEmpty() ? QStringList() : queries.first();
}

void MP3DBLookupFile::SetAutoIntDBLookup(const QString &artist, const QString &album,
                                         const QString &title, const QString &trackNr,
                                         const QString &songYear)
{
    m_file.SetAutoIntDBLookup(artist, album, title, trackNr, songYear);
}

QStringList MP3DBLookupFile::albumFolderNames(QString &foldersArtist) const
{
    const QString &folder = m_file.FolderName();
    // The folders read as the add job that listed the file read them.
    const AlbumFolders folders = albumFoldersOf(folder, m_file.addedFolders());
    foldersArtist = GetFoldersArtist(folder, m_file.addedFolders());
    // An album folder named as a container ("Hits", "Singles") gives no artist by its place
    // alone; where the file's own artist is the folder above, that folder is the artist's.
    if (numeric::trimBlanks(foldersArtist).isEmpty() && isContainerName(folders.Album)
        && IsSameName(m_file.GetTagItem(TagSource::Result, TagItem::Artist), folders.Upper))
        foldersArtist = folders.Upper;
    const int source = m_file.itemSource(TagItem::Album) & ~16;
    if (numeric::trimBlanks(foldersArtist).isEmpty() || source == 1 || source == 2) {
        foldersArtist.clear();
        return {};
    }
    QStringList names{folders.Album};
    const QString album = m_file.GetTagItem(TagSource::Result, TagItem::Album);
    if (source == 8 && !numeric::trimBlanks(album).isEmpty())
        names << album;
    return names;
}

namespace batch {

TagRecord programLookupSource(int useDB, const QString &artist, const QString &album,
                              const QString &title, int trackNr, int discNr, const OwnAlbum &own)
{
    // Only MusicBrainz knows a release's media; a CDDB record is one disc.
    switch (useDB) {
    case 0: return FreedbWebLookupFile(artist, album, title, trackNr, discNr);
    case 1: return CddbLookupFile(artist, album, title, trackNr, discNr, own);
    case 2: return MbLookupFile(artist, album, title, trackNr, discNr, own);
    default: return TagRecord();
    }
}

ProgramFileList::ProgramFileList()
    : m_source(programLookupSource), m_updateIndexes(::UpdateFileIndexes)
{
}
ProgramFileList::~ProgramFileList() = default;

qint32 ProgramFileList::FileCount() const { return ::FileCount; }
void ProgramFileList::setFileCount(qint32 count) { ::FileCount = count; }
qint32 ProgramFileList::DeletedCount() const { return ::DeletedCount; }
qint32 ProgramFileList::NextFileID() const { return ::NextFileID; }
void ProgramFileList::setNextFileID(qint32 id) { ::NextFileID = id; }

void ProgramFileList::ensureSize(qint32 size)
{
    if (size > 0 && FileList.size() < size_t(size))
        FileList.resize(size_t(size));
}

clsMP3File *ProgramFileList::file(qint32 index)
{
    return index >= 0 && size_t(index) < FileList.size() ? FileList[size_t(index)].get() : nullptr;
}

clsMP3File &ProgramFileList::createFile(qint32 index)
{
    ensureSize(index + 1);
    FileList[size_t(index)] = std::make_unique<clsMP3File>();
    return *FileList[size_t(index)];
}

void ProgramFileList::releaseFrom(qint32 index)
{
    index = qMax(index, 0);
    if (size_t(index) < FileList.size())
        FileList.resize(size_t(index));
    // Adapters of released objects must not outlive them.
    if (size_t(index) < m_dbFiles.size())
        m_dbFiles.resize(size_t(index));
}

void ProgramFileList::UpdateFileIndexes()
{
    if (m_updateIndexes)
        m_updateIndexes();
}

void ProgramFileList::DetectCompilations(qint32 first, qint32 last, core::JobContext &job)
{
    ::DetectCompilations(first, last, job);
}

QStringList ProgramFileList::GetQuestStrings(clsMP3File &file, int useDB, bool careAboutVA)
{
    int count = 0;
    const QList<QStringList> q = file.GetQuestStrings(useDB, careAboutVA, count);
    return q.isEmpty() ? QStringList() : q.first();
}

TagRecord ProgramFileList::GetDatabaseLookup(clsMP3File &file, int useDB)
{
    TagRecord r;
    file.GetDatabaseLookup(r.Artist, r.Album, r.Title, r.Track, r.Year, r.Genre, useDB, m_source, &r.NotSure);
    return r;
}

// The add job's new entries lie beyond FileCount while the database votes on them: every
// object in FileList is reached, not only those below FileCount.
DBLookupFile *ProgramFileList::dbFile(qint32 index)
{
    clsMP3File *f = file(index);
    if (!f || f->bDeleted)
        return nullptr;
    if (m_dbFiles.size() <= size_t(index))
        m_dbFiles.resize(FileList.size());
    auto &slot = m_dbFiles[size_t(index)];
    // A slot reused by a later add holds a new object: the adapter follows it.
    if (!slot || slot->first != f)
        slot = std::make_unique<DBFile>(f, MP3DBLookupFile(*f));
    return &slot->second;
}

} // namespace batch
