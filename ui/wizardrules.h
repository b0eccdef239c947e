// The few settings rules the first-start wizard shares with the options dialog: how a typed
// pattern or folder becomes a setting, and what a pattern must name.
#pragma once

#include <QString>

namespace wizardrules {

// A file name pattern must name the title (%3).
bool filePatternHasTitle(const QString &pattern);
// A folder pattern without the artist (%1) and the album (%2) is asked about.
bool folderPatternNamesArtistOrAlbum(const QString &pattern);
// The text of a pattern box as the setting keeps it (ReplaceChars flag 4 for file names, 8
// for folders).
QString filePatternSetting(const QString &typed);
QString folderPatternSetting(const QString &typed);
// The destination folder as the setting keeps it: a folder that exists keeps its name on disk
// ("Music " stays "Music "); a typed one that does not exist yet is tidied.
QString baseFolderSetting(const QString &typed);

} // namespace wizardrules
