/*
 * Keeps the global list of file objects with its counters: AppendFileObject adds at FileCount,
 * MarkFileDeleted only flags, and ResetFileList empties everything.
 */
#include "core/files/filelist.h"

std::vector<std::unique_ptr<clsMP3File>> FileList;
qint32 FileCount = 0;
qint32 DeletedCount = 0;
qint32 NextFileID = 0;

clsMP3File &AppendFileObject(const QString &path)
{
    auto file = std::make_unique<clsMP3File>();
    file->ID = NextFileID++;
    file->srcFile = path;
    // Drops any entries beyond FileCount, so the new object lands at index FileCount.
    FileList.resize(size_t(FileCount));
    FileList.push_back(std::move(file));
    ++FileCount;
    return *FileList.back();
}

void MarkFileDeleted(qint32 index)
{
    // An already marked file returns here, so DeletedCount counts it once.
    if (index < 0 || index >= FileCount || FileList[size_t(index)]->bDeleted)
        return;
    FileList[size_t(index)]->bDeleted = true;
    ++DeletedCount;
}

void ResetFileList()
{
    FileList.clear();
    FileCount = 0;
    DeletedCount = 0;
    NextFileID = 0;
}
