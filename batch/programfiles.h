// The program's file list (core/filelist.h) behind the jobs' seam, with the online clients
// as the file objects' lookup source.
#pragma once

#include "batch/filelistdb.h"
#include "batch/jobseams.h"
#include "core/mp3file.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// useDB 1 asks the CDDB server, 2 MusicBrainz; the freedb web site has no client and finds
// nothing.
TagRecord programLookupSource(int useDB, const QString &artist, const QString &album,
                              const QString &title, int trackNr);

} // namespace batch
