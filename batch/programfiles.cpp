#include "batch/programfiles.h"

#include "core/compilations.h"
#include "core/filelist.h"
#include "lookup/cddbclient.h"
#include "lookup/internaldb.h"
#include "lookup/mbclient.h"

namespace batch {

// What the built-in database's vote sees of one listed file.
class ProgramFileList::DBFile final : public DBLookupFile
{
public:
    explicit DBFile(clsMP3File &file) : m_file(file) {}
    int32_t ID() const override { return m_file.ID; }
    bool bGotFlagged() const override { return m_file.bGotFlagged; }
    void setGotFlagged(bool flagged) override { m_file.bGotFlagged = flagged; }
    QStringList firstQuestStrings(bool careAboutVA) override
    {
        int count = 0;
        const QList<QStringList> q = m_file.GetQuestStrings(3, careAboutVA, count);
        return q.isEmpty() ? QStringList() : q.first();
    }
    void SetAutoIntDBLookup(const QString &artist, const QString &album, const QString &title,
                            const QString &trackNr, const QString &songYear) override
    {
        m_file.SetAutoIntDBLookup(artist, album, title, trackNr, songYear);
    }
    clsMP3File *object() const { return &m_file; }

private:
    clsMP3File &m_file;
};

TagRecord programLookupSource(int useDB, const QString &artist, const QString &album,
                              const QString &title, int trackNr)
{
    switch (useDB) {
    case 1: return CddbLookupFile(artist, album, title, trackNr);
    case 2: return MbLookupFile(artist, album, title, trackNr);
    default: return TagRecord();
    }
}

ProgramFileList::ProgramFileList() : m_source(programLookupSource) {}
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
    file.GetDatabaseLookup(r.Artist, r.Album, r.Title, r.Track, r.Year, r.Genre, useDB, m_source);
    return r;
}

DBLookupFile *ProgramFileList::dbFile(qint32 index)
{
    clsMP3File *f = file(index);
    if (!f)
        return nullptr;
    if (m_dbFiles.size() <= size_t(index))
        m_dbFiles.resize(FileList.size());
    auto &slot = m_dbFiles[size_t(index)];
    // A slot reused by a later add holds a new object: the adapter follows it.
    if (!slot || slot->object() != f)
        slot = std::make_unique<DBFile>(*f);
    return slot.get();
}

} // namespace batch
