// Generated MP3 files for the tag job's benchmark.
#pragma once

#include <QString>

namespace benchtag {

// files MP3s below dir in folders of 12 (20 artists' albums), each with audioKB KiB of
// frame-like bytes and an ID3v1 tag, and (unless grow) an ID3v2.3 tag with the writer's usual
// room to grow.  False when a file cannot be written.
bool generate(const QString &dir, int files, bool grow, int audioKB);

} // namespace benchtag
