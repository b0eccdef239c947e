// The tag job's view of the program's one file list (FileList and its counters).
#pragma once

#include "batch/tagjob.h"

#include <functional>

namespace batch {

class FileListTagFiles : public TagJobFiles
{
public:
    // updateIndexes is UpdateFileIndexes of the program (the sorted indexes and the folder
    // tree); none leaves the indexes alone, as fennick-bench needs.
    explicit FileListTagFiles(std::function<void()> updateIndexes = {})
        : m_updateIndexes(std::move(updateIndexes))
    {
    }

    int fileCount() const override;
    bool isDeleted(int index) const override;
    QString srcFile(int index) const override;
    void setSrcFile(int index, const QString &path) override;
    QString newFolderName(int index) const override;
    QString newFileName(int index) const override;
    QString tagItem(int index, int item) const override;
    void markDeleted(int index) override;
    void releaseAll() override;
    void updateIndexes() override;

private:
    std::function<void()> m_updateIndexes;
};

} // namespace batch
