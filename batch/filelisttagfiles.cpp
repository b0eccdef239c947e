/*
 * Gives the tag job its file access by reading and writing the global FileList and FileCount
 * directly. Each index goes straight into a FileList slot with no range check, so callers pass
 * indices below fileCount(). Deletion and release go through MarkFileDeleted and ResetFileList,
 * and updateIndexes runs the callback given at construction.
 */
#include "batch/filelisttagfiles.h"

#include "core/files/filelist.h"

namespace batch {

int FileListTagFiles::fileCount() const
{
    return FileCount;
}

bool FileListTagFiles::isDeleted(int index) const
{
    return FileList[size_t(index)]->bDeleted;
}

QString FileListTagFiles::srcFile(int index) const
{
    return FileList[size_t(index)]->srcFile;
}

void FileListTagFiles::setSrcFile(int index, const QString &path)
{
    FileList[size_t(index)]->srcFile = path;
}

QString FileListTagFiles::newFolderName(int index) const
{
    return FileList[size_t(index)]->GetNFolderName();
}

QString FileListTagFiles::newFileName(int index) const
{
    return FileList[size_t(index)]->GetNFileName();
}

QString FileListTagFiles::tagItem(int index, int item) const
{
    // Tag items are taken from the formatted result, not from the tags as read.
    return FileList[size_t(index)]->GetTagItem(TagSource::FormattedResult, item);
}

void FileListTagFiles::markDeleted(int index)
{
    MarkFileDeleted(index);
}

void FileListTagFiles::releaseAll()
{
    ResetFileList();
}

void FileListTagFiles::updateIndexes()
{
    // With an empty callback the indexes are left as they are.
    if (m_updateIndexes)
        m_updateIndexes();
}

} // namespace batch
