// Small MP3 files for the benchmarks: a few fake audio frames between an ID3v2.3 tag and an
// ID3v1.1 tag written by our own tag builders.
#pragma once

#include "core/tags/tagrecord.h"

#include <QString>

namespace benchmp3 {

// Writes the file; a tag is left out when its record pointer is null.  False on failure.
bool writeMp3(const QString &path, const TagRecord *id3v2, const TagRecord *id3v1);

} // namespace benchmp3
