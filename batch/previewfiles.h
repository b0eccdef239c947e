// What the structure preview reads of the listed files, and the target the tag-and-rename job
// gives a file.  The preview shows the names the job will really use, so both come from here.
#pragma once

#include <QString>

#include <functional>

class clsMP3File;

class PreviewFiles
{
public:
    virtual ~PreviewFiles();
    // FileList's size and, per entry, what the file object says.
    virtual qint32 FileCount() const = 0;
    virtual bool bDeleted(qint32 index) const = 0;
    virtual QString srcFile(qint32 index) const = 0;
    // The new folder (ending in '/') and the new name without extension (GetNFolderName and
    // GetNFileName of the file object).
    virtual QString GetNFolderName(qint32 index) const = 0;
    virtual QString GetNFileName(qint32 index) const = 0;
};

// The preview over the program's file objects: count() is FileCount, fileAt(i) the entry i of
// FileList (nullptr for an empty slot, which counts as deleted).
class MP3FilePreview : public PreviewFiles
{
public:
    MP3FilePreview(std::function<qint32()> count, std::function<const clsMP3File *(qint32)> fileAt)
        : m_count(std::move(count)), m_fileAt(std::move(fileAt))
    {
    }
    qint32 FileCount() const override { return m_count(); }
    bool bDeleted(qint32 index) const override;
    QString srcFile(qint32 index) const override;
    QString GetNFolderName(qint32 index) const override;
    QString GetNFileName(qint32 index) const override;

private:
    std::function<qint32()> m_count;
    std::function<const clsMP3File *(qint32)> m_fileAt;
};

// The path the tag job gives file `index` (batch::MakeTagTarget over its new folder and name);
// where the job would fail for want of an absolute folder, the new folder as it stands.
QString PreviewTargetPath(const PreviewFiles &files, qint32 index);
