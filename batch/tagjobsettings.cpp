/*
 * Copies the tag job's settings out of the program-wide settings into one TagJobSettings value,
 * which the caller keeps for the run.
 */
#include "batch/tagjobsettings.h"

#include "core/settings.h"

namespace batch {

TagJobSettings TagJobSettings::current()
{
    TagJobSettings s;
    s.duplicateMode = DuplicateMode;
    s.duplicateFolder = DuplicateFolder;
    // The copy choice sits in the folder-naming settings, unlike the other fields here.
    s.copyFiles = FolderNaming.CopyFiles;
    s.id3v1WriteMode = ID3v1WriteMode;
    s.id3v2WriteMode = ID3v2WriteMode;
    s.id3v2Version = ID3v2Version;
    s.clearID3v2 = ClearID3v2;
    s.unicodeTags = UnicodeTags;
    s.updateReadOnly = UpdateReadOnly;
    return s;
}

} // namespace batch
