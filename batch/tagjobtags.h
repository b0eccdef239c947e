// The tag step of the tag-and-rename job: the ID3v1 and ID3v2 writes or removals of one file
// at its new place, as the settings choose them.
#pragma once

#include "batch/tagjobsettings.h"
#include "core/tags/tagfileio.h"
#include "core/tags/tagrecord.h"

#include <QString>

namespace batch {

// Whether the settings write or remove any tag (0 write, 2 remove; other values leave a tag).
bool TagStepActs(const TagJobSettings &settings);

// Whether the file may take tags at all: false for one that opens and holds no MPEG audio
// after its ID3v2 tag (a tag would turn a text or an empty file into something that only
// looks like an MP3, and where the tag's size took in every audio frame, the tag's
// rewrite would drop them).  A file that does not open passes: its write fails and says so.
bool HoldsAudioToTag(const QString &path);

// Whether the file open as copyFd holds the audio of the one open as sourceFd byte for byte:
// from the first frame the audio search finds after the ID3v2 tag to the ID3v1 tag.  What
// finishes a move a stopped run left half done (fileops::FileOps::finishMove).
bool HoldsSameAudio(int sourceFd, int copyFd);

// Whether the settings' ID3v2 step could replace the file's ID3v2 tag: false where they write
// or remove one and the old tag's end cannot be established for that write (a size that took
// in audio frames; frames that end the tag inside a picture or private data count as the
// tag's only for a rewrite, which keeps such a frame as it is).  Such a write is refused; the
// job tells it before the file is moved or renamed, so that a refused file stays where it
// was, rather than take a name built from bytes of its audio read as its title.  A file that
// does not open passes, as above.
bool ID3v2EndIsSure(const QString &path, const TagJobSettings &settings);

// ID3v1 first, then (only when it went through) ID3v2 with the chosen version.  True when
// every step went through.  On false the file is byte for byte as it was: an ID3v1 step that
// went through is undone when the ID3v2 step fails, so a failed file is never half-tagged.
bool WriteFileTags(const QString &path, const TagRecord &record, const TagJobSettings &settings,
                   TagWriteBuffer &buffer);

} // namespace batch
