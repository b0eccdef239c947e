#include "batch/previewfiles.h"

#include "core/mp3file.h"
#include "core/textnorm.h"

PreviewFiles::~PreviewFiles() = default;

bool MP3FilePreview::bDeleted(qint32 index) const
{
    const clsMP3File *f = m_fileAt(index);
    return !f || f->bDeleted;
}

QString MP3FilePreview::srcFile(qint32 index) const
{
    const clsMP3File *f = m_fileAt(index);
    return f ? f->srcFile : QString();
}

QString MP3FilePreview::GetNFolderName(qint32 index) const
{
    const clsMP3File *f = m_fileAt(index);
    return f ? f->GetNFolderName() : QString();
}

QString MP3FilePreview::GetNFileName(qint32 index) const
{
    const clsMP3File *f = m_fileAt(index);
    return f ? f->GetNFileName() : QString();
}

QString TagTargetFolder(const QString &newFolder)
{
    return ReplaceChars(newFolder, 8);
}

QString TagTargetName(const QString &newFileName)
{
    return ReplaceChars(newFileName + QStringLiteral(".mp3"), 4);
}
