// The program's file list (core/files/filelist.h) behind the jobs' seam, with the online clients
// as the file objects' lookup source.
#pragma once

#include "batch/jobseams.h"
#include "core/files/mp3file.h"
#include "lookup/internaldb.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One file object behind the built-in database's lookup interface.
class MP3DBLookupFile : public DBLookupFile
{
public:
    explicit MP3DBLookupFile(clsMP3File &file) : m_file(file) {}
    int32_t ID() const override { return m_file.ID; }
    bool bGotFlagged() const override { return m_file.bGotFlagged; }
    void setGotFlagged(bool flagged) override { m_file.bGotFlagged = flagged; }
    // The first query of GetQuestStrings(3, careAboutVA); empty when there is none.
    QStringList firstQuestStrings(bool careAboutVA) override;
    int discNumber() const override { return m_file.LookupDiscNr(); }
    void SetAutoIntDBLookup(const QString &artist, const QString &album, const QString &title,
                            const QString &trackNr, const QString &songYear) override;
    void MarkNotSure(const TagRecord &values) override { m_file.MarkNotSure(values); }
    QStringList albumFolderNames(QString &foldersArtist) const override;

private:
    clsMP3File &m_file;
};

namespace batch {

class ProgramFileList final : public JobFileList
{
public:
    ProgramFileList();
    ~ProgramFileList() override;

    qint32 FileCount() const override;
    void setFileCount(qint32 count) override;
    qint32 DeletedCount() const override;
    qint32 NextFileID() const override;
    void setNextFileID(qint32 id) override;
    void ensureSize(qint32 size) override;
    clsMP3File *file(qint32 index) override;
    clsMP3File &createFile(qint32 index) override;
    void releaseFrom(qint32 index) override;
    void UpdateFileIndexes() override;
    void DetectCompilations(qint32 first, qint32 last, core::JobContext &job) override;
    QStringList GetQuestStrings(clsMP3File &file, int useDB, bool careAboutVA) override;
    TagRecord GetDatabaseLookup(clsMP3File &file, int useDB) override;
    DBLookupFile *dbFile(qint32 index) override;

    // The online clients by useDB (1 CDDB, 2 MusicBrainz) unless a test scripts its own.
    void setLookupSource(LookupSourceFn source) { m_source = std::move(source); }
    // What brings the sorted indexes and the folder tree up to date.
    void setIndexUpdater(std::function<void()> updater) { m_updateIndexes = std::move(updater); }

private:
    using DBFile = std::pair<clsMP3File *, MP3DBLookupFile>;
    LookupSourceFn m_source;
    std::function<void()> m_updateIndexes;
    std::vector<std::unique_ptr<DBFile>> m_dbFiles;
};

// useDB 0 asks the freedb web site, 1 the CDDB server, 2 MusicBrainz (with the file's disc).
TagRecord programLookupSource(int useDB, const QString &artist, const QString &album,
                              const QString &title, int trackNr, int discNr, const OwnAlbum &own);

} // namespace batch
