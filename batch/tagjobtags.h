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

// ID3v1 first, then (only when it went through) ID3v2 with the chosen version.  True when
// every step went through.  On false the file is byte for byte as it was: an ID3v1 step that
// went through is undone when the ID3v2 step fails, so a failed file is never half-tagged.
bool WriteFileTags(const QString &path, const TagRecord &record, const TagJobSettings &settings,
                   TagWriteBuffer &buffer);

} // namespace batch
