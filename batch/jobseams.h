// What the add, lookup and re-tag jobs reach outside the progress window: the file list with
// the file objects' lookup members, the built-in database, and the main window.  Each is a
// small interface so that the jobs run in tests and in fennick-bench without the main window;
// the program puts its globals behind them.
#pragma once

#include "core/tags/tagrecord.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class clsMP3File;
class DBLookupFile;
namespace core { class JobContext; }

namespace batch {

// FileList, its counters and the members of the file objects that belong with the list.
class JobFileList
{
public:
    virtual ~JobFileList() = default;

    virtual qint32 FileCount() const = 0;
    virtual void setFileCount(qint32 count) = 0;
    virtual qint32 DeletedCount() const = 0;
    virtual qint32 NextFileID() const = 0;
    virtual void setNextFileID(qint32 id) = 0;

    // FileList grows to at least size slots, keeping its entries.
    virtual void ensureSize(qint32 size) = 0;
    // The object in slot index; nullptr for an empty slot or an index out of range.
    virtual clsMP3File *file(qint32 index) = 0;
    // Puts a fresh object into slot index (below the size) and returns it.
    virtual clsMP3File &createFile(qint32 index) = 0;
    // Releases the objects from slot index on; the slots stay, empty.
    virtual void releaseFrom(qint32 index) = 0;

    virtual void UpdateFileIndexes() = 0;
    // Marks various-artists albums and compilations among entries first..last; drives its bar
    // through the context and stops when it is cancelled.
    virtual void DetectCompilations(qint32 first, qint32 last, core::JobContext &job) = 0;
    // The file's first query for the source (artist, album, title, track), empty when it has
    // none.
    virtual QStringList GetQuestStrings(clsMP3File &file, int useDB, bool careAboutVA) = 0;
    // The online answer for the file: artist, album, title, track, year and genre in those
    // fields of the record.
    virtual TagRecord GetDatabaseLookup(clsMP3File &file, int useDB) = 0;
    // What the built-in database's vote sees of entry index; nullptr when there is none.
    virtual DBLookupFile *dbFile(qint32 index) = 0;
};

// The built-in database's automatic lookup.
class JobDatabase
{
public:
    virtual ~JobDatabase() = default;
    virtual void OpenInternalDBData() = 0;
    virtual void CloseInternalDBData() = 0;
    virtual void ResetDBVotes() = 0;
    virtual void AddDBLookupFile(const QString &artist, const QString &album, const QString &title,
                                 const QString &key, qint32 fileNumber) = 0;
    // results is the lookup job's AutoLookupResults when preview is true.
    virtual void ApplyDBLookup(bool preview, bool albumsOnly, JobFileList &files,
                               QVector<TagRecord> *results) = 0;
    // hideWindow takes the job's window off the screen before the loader tells the user that
    // the index is missing.
    virtual bool LoadInternalDB(core::JobContext &job, const std::function<void()> &hideWindow) = 0;
};

// The program's database (lookup/internaldb.h).
JobDatabase &programDatabase();

// The main window's grid mp3List and the members that refill its rows.
class JobMainWindow
{
public:
    virtual ~JobMainWindow() = default;
    virtual qint32 RowCount() const = 0;
    virtual bool RowSelected(qint32 row) const = 0;
    virtual qint32 RowID(qint32 row) const = 0;
    // A new row for file id: the status cell centred, file name and folder, then UpdateRow;
    // false when the grid is full.
    virtual bool addFileRow(qint32 id, const QString &srcFile) = 0;
    // GetRow, UpdateRow, SetRow of one row.
    virtual void refreshRow(qint32 row) = 0;
    // Sort ascending by the artist, album and track columns.
    virtual void sortRows() = 0;
    virtual void AutoSizeCols() = 0;
    virtual void Repaint() = 0;
    virtual void setBusy(bool busy) = 0;
    // The structure preview of the new files first..last (mode 0).
    virtual void previewAdded(qint32 first, qint32 last) = 0;
};

} // namespace batch
