/*
 * Writes one small MP3 test file in three parts: an optional ID3v2.3 tag from our own builder, a
 * fixed 1200-byte block of filler bytes carrying a repeated four-byte pattern, and an optional
 * 128-byte ID3v1 tag.
 */
#include "bench/mp3maker.h"

#include "core/tags/id3v1.h"
#include "core/tags/id3v2writer.h"

#include <QFile>

namespace benchmp3 {

bool writeMp3(const QString &path, const TagRecord *id3v2, const TagRecord *id3v1)
{
    // Built once and shared by every call; in 1200 bytes the pattern lands at offsets 0, 417 and
    // 834, since the next one, at 1251, would not fit.
    static const QByteArray audio = [] {
        QByteArray a(1200, '\x55');
        for (int k = 0; k + 3 < a.size(); k += 417) {
            a[k] = '\xFF';
            a[k + 1] = '\xFB';
            a[k + 2] = '\x90';
            a[k + 3] = '\x64';
        }
        return a;
    }();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The && chain stops writing at the first failed part, so a partial file is reported as false.
    bool ok = true;
    // oldSize 0 with no kept frames: the frames and the writer's usual room to grow.
    if (id3v2)
        ok = ok && f.write(BuildID3v2Tag(TagRecordToID3v2(*id3v2), {}, ID3v2WriteVersion::V23, false, 0)) > 0;
    ok = ok && f.write(audio) == audio.size();
    if (id3v1)
        ok = ok && f.write(BuildID3v1Tag(TagRecordToID3v1(*id3v1))) == 128;
    return ok;
}

} // namespace benchmp3
