/*
 * Reads file data for the structure preview through the accessors MP3FilePreview is built with. An
 * empty slot counts as deleted and gives empty strings. PreviewTargetPath derives a file's target
 * path through the same MakeTagTarget call the tag job uses.
 */
#include "batch/previewfiles.h"

#include "batch/tagjob.h"
#include "core/files/mp3file.h"

PreviewFiles::~PreviewFiles() = default;

bool MP3FilePreview::bDeleted(qint32 index) const
{
    const clsMP3File *f = m_fileAt(index);
    // A null slot reads as deleted, so callers that skip deleted entries also skip empty slots.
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

QString PreviewTargetPath(const PreviewFiles &files, qint32 index)
{
    const QString folder = files.GetNFolderName(index);
    const batch::TagTarget target = batch::MakeTagTarget(folder, files.GetNFileName(index), files.srcFile(index));
    // An empty target folder falls back to the new folder as it stands. The name is appended with
    // no separator because the folder ends in '/'.
    return (target.folder.isEmpty() ? folder : target.folder) + target.name;
}
