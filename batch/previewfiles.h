// What the structure preview reads of the listed files, and the target the tag-and-rename job
// gives a file.  The preview shows the names the job will really use, so both come from here.
#pragma once

#include <QString>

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

// The tag job's target folder: the characters a path cannot hold removed (level separators
// kept).
QString TagTargetFolder(const QString &newFolder);
// The tag job's target file name: the new name and ".mp3", the characters a file name cannot
// hold removed.
QString TagTargetName(const QString &newFileName);
