#include "batch/previewfiles.h"

#include "core/textnorm.h"

PreviewFiles::~PreviewFiles() = default;

QString TagTargetFolder(const QString &newFolder)
{
    return ReplaceChars(newFolder, 8);
}

QString TagTargetName(const QString &newFileName)
{
    return ReplaceChars(newFileName + QStringLiteral(".mp3"), 4);
}
