/*
 * Puts the built-in database's free functions behind JobDatabase, and each method forwards to the
 * global function of the same name. programDatabase gives every caller one shared instance.
 */
#include "batch/jobseams.h"

#include "lookup/internaldb.h"

namespace batch {

namespace {

class ProgramDatabase final : public JobDatabase
{
public:
    void OpenInternalDBData() override { ::OpenInternalDBData(); }
    void CloseInternalDBData() override { ::CloseInternalDBData(); }
    void ResetDBVotes() override { ::ResetDBVotes(); }
    void AddDBLookupFile(const QString &artist, const QString &album, const QString &title,
                         const QString &key, qint32 fileNumber) override
    {
        ::AddDBLookupFile(artist, album, title, key, fileNumber);
    }
    void ApplyDBLookup(bool preview, bool albumsOnly, JobFileList &files,
                       QVector<TagRecord> *results) override
    {
        ::ApplyDBLookup(preview, albumsOnly,
                        [&files](int32_t number) { return files.dbFile(number); }, results);
    }
    bool LoadInternalDB(core::JobContext &job, const std::function<void()> &hideWindow) override
    {
        return ::LoadInternalDB(job, hideWindow);
    }
};

} // namespace

JobDatabase &programDatabase()
{
    // A function-local static is built on the first call, its initialisation is thread-safe under
    // C++11, and later calls return the same object.
    static ProgramDatabase db;
    return db;
}

} // namespace batch
