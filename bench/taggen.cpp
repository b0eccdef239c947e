/*
 * Writes the tag benchmark's MP3s twelve to a folder under "old A/B", with A the album number
 * divided by 10 and B the album number. Each file gets the same block of frame-like audio and an
 * ID3v1 tag built from its record. Unless grow is set, it also starts with an ID3v2.3 tag from the
 * writer.
 */
#include "bench/taggen.h"

#include "core/tags/id3v1.h"
#include "core/tags/id3v2writer.h"

#include <QDir>
#include <QFile>

namespace benchtag {

bool generate(const QString &dir, int files, bool grow, int audioKB)
{
    QByteArray audio(audioKB * 1024, '\x55');
    // The four-byte pattern lands every 417 bytes: for 32 KiB (32768 bytes) that is at k = 0 to
    // 32526, 79 times.
    for (qsizetype k = 0; k + 3 < audio.size(); k += 417) {
        audio[k] = '\xFF';
        audio[k + 1] = '\xFB';
        audio[k + 2] = '\x90';
        audio[k + 3] = '\x64';
    }
    for (int i = 0; i < files; ++i) {
        // Worked example: i = 130 gives album 10, folder "old 1/10", track 11 and the file
        // "track130.mp3".
        const int album = i / 12;
        TagRecord t;
        t.Artist = QStringLiteral("Artist %1").arg(album / 10);
        t.Album = QStringLiteral("Album %1").arg(album);
        t.Title = QStringLiteral("Title %1").arg(i);
        t.Track = QString::number(i % 12 + 1);
        t.Year = QStringLiteral("1999");
        const QString folder = QStringLiteral("%1/old %2/%3").arg(dir).arg(album / 10).arg(album);
        if (i % 12 == 0 && !QDir().mkpath(folder))
            return false;
        QFile f(QStringLiteral("%1/track%2.mp3").arg(folder).arg(i));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        if (!grow && f.write(BuildID3v2Tag(TagRecordToID3v2(t), {}, ID3v2WriteVersion::V23, false, 0)) <= 0)
            return false;
        // An ID3v1 tag is exactly 128 bytes, so any other count means a failed write.
        if (f.write(audio) != audio.size() || f.write(BuildID3v1Tag(TagRecordToID3v1(t))) != 128)
            return false;
    }
    return true;
}

} // namespace benchtag
