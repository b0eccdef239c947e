/*
 * Turns the wizard's typed text into stored settings and checks patterns for placeholders by plain
 * substring search.
 */
#include "ui/wizardrules.h"

#include "core/fileservices.h"
#include "core/textnorm.h"
#include "platform/fileops.h"

namespace wizardrules {

bool filePatternHasTitle(const QString &pattern)
{
    return pattern.contains(QLatin1String("%3"));
}

bool folderPatternNamesArtistOrAlbum(const QString &pattern)
{
    return pattern.contains(QLatin1String("%1")) || pattern.contains(QLatin1String("%2"));
}

QString filePatternSetting(const QString &typed)
{
    return ReplaceChars(typed, 4);
}

QString folderPatternSetting(const QString &typed)
{
    return ReplaceChars(typed, 8);
}

QString baseFolderSetting(const QString &typed)
{
    // Only an absolute path that is an existing folder keeps its on-disk form; a relative or
    // missing folder is tidied instead.
    if (typed.startsWith(u'/') && fileops::fileOps().isDir(typed))
        return normalizeDiskFolder(typed);
    return NormalizeFolder(typed);
}

} // namespace wizardrules
