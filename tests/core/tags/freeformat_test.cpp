// Free-format MPEG audio (lame --freeformat): its headers carry bit rate index 0, so the
// frame length is only the distance from one header to the next.  Such a file is audio to
// tag, a tag whose size runs into its frames is refused as it is over any other audio, and a
// tag whose size runs past the end ends where its frames begin.  Judged by mutagen (the tag),
// ffprobe (the time in the Info frame) and the checksum of every byte after the tag.
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"
#include "core/tags/mpeginfo.h"

#include "support/id3fixtures.h"
#include "support/tempdir.h"
#include "tests/support/tagtools.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fx = id3fixtures;

QByteArray md5(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// Layer I frames built by hand (no tool at hand writes layer I): MPEG-1, 288 kbit/s,
// 44100 Hz, 312 bytes each.
QByteArray layerOneAudio(int frames)
{
    QByteArray a;
    for (int i = 0; i < frames; ++i) {
        QByteArray f(312, char(0x30 + i % 40));
        f.replace(0, 4, QByteArray("\xFF\xFF\x90\x40", 4));
        a += f;
    }
    return a;
}

struct Audio
{
    const char *name;
    bool freeFormat;
    QByteArray bytes;
};

// Each kind of audio as its encoder writes it; skipped (empty) where a tool is missing.
QList<Audio> audios(const TempDir &dir)
{
    const QString stereo = tagtools::makeWav(dir.path(), QStringLiteral("s.wav"), 2, 44100, 2);
    const QString mono = tagtools::makeWav(dir.path(), QStringLiteral("m.wav"), 1, 48000, 2);
    const struct
    {
        const char *name;
        bool freeFormat;
        bool mono;
        QStringList options;
    } encodings[] = {
        {"free format 400 kbit/s, Info frame", true, false, {"--freeformat", "-b", "400"}},
        {"free format 400 kbit/s, no Info frame", true, false, {"--freeformat", "-b", "400", "-t"}},
        {"free format 640 kbit/s", true, false, {"--freeformat", "-b", "640"}},
        {"free format MPEG-2, 200 kbit/s", true, false,
         {"--freeformat", "-b", "200", "--resample", "22.05"}},
        {"free format mono 48000 Hz", true, true, {"--freeformat", "-b", "96", "-t"}},
        {"constant bit rate", false, false, {"-b", "128"}},
        {"variable bit rate", false, false, {"-V", "2"}},
        {"MPEG-2.5", false, false, {"-b", "16", "--resample", "8"}},
    };
    QList<Audio> out;
    int n = 0;
    for (const auto &e : encodings) {
        const QString mp3 = tagtools::lameEncode(e.mono ? mono : stereo,
                                                 dir.file(QStringLiteral("a%1.mp3").arg(n++)),
                                                 e.options);
        if (mp3.isEmpty())
            return {};
        out.append({e.name, e.freeFormat, readFile(mp3)});
    }
    if (tagtools::haveTool(QStringLiteral("ffmpeg"))) {
        const QString mp2 = dir.file(QStringLiteral("l2.mp3"));
        if (tagtools::run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", stereo, "-c:a", "mp2",
                                                      "-b:a", "192k", "-f", "mp2", mp2})
                .ok())
            out.append({"layer II", false, readFile(mp2)});
    }
    out.append({"layer I", false, layerOneAudio(40)});
    return out;
}

// Tags every file with mutagen (version 2.3, no padding: the audio right after the tag).
const char kTagScript[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
for p in sys.argv[1:]:
    t = ID3()
    t.add(TIT2(encoding=1, text=['Old title']))
    t.add(TPE1(encoding=1, text=['Band']))
    t.add(TALB(encoding=3, text=['Record']))
    t.save(p, v2_version=3, padding=lambda info: 0)
)PY";

// What mutagen sees in each file: the tag's size, its title and the checksum of the bytes
// after it, one line each.
const char kJudgeScript[] = R"PY(
import hashlib, sys
from mutagen.id3 import ID3, ID3NoHeaderError
for p in sys.argv[1:]:
    data = open(p, 'rb').read()
    try:
        t = ID3(p)
        size, title = t.size, str(t.get('TIT2', ''))
    except ID3NoHeaderError:
        size, title = 0, ''
    print('%d\t%s\t%s' % (size, title, hashlib.md5(data[size:]).hexdigest()))
)PY";

struct Judged
{
    int64_t tagSize = -1;
    QString title;
    QByteArray audioMd5;
};

QList<Judged> judge(const QStringList &paths)
{
    const tagtools::ToolResult r = tagtools::python(QString::fromLatin1(kJudgeScript), paths);
    QList<Judged> out;
    if (!r.ok())
        return out;
    for (const QByteArray &line : r.out.trimmed().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 3)
            out.append({f[0].toLongLong(), QString::fromUtf8(f[1]), f[2]});
    }
    return out;
}

// ffprobe's time for the file; "" when it gives none (free format without an Info frame).
QString probedDuration(const QString &path)
{
    const tagtools::ToolResult r = tagtools::run(
        QStringLiteral("ffprobe"), {"-v", "quiet", "-show_entries", "format=duration", "-of",
                                    "default=noprint_wrappers=1:nokey=1", path});
    const QString d = QString::fromUtf8(r.out).trimmed();
    return d == QStringLiteral("N/A") ? QString() : d;
}

int64_t tagSizeOf(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    return 10 + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
}

TEST(FreeFormat, TaggedFilesAreWrittenAndDamagedSizesNeverCostAudio)
{
    REQUIRE_TOOL("lame");
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("ffprobe");
    TempDir dir;
    const QList<Audio> kinds = audios(dir);
    ASSERT_FALSE(kinds.isEmpty());

    QStringList originals;
    for (int k = 0; k < kinds.size(); ++k) {
        originals << dir.file(QStringLiteral("tagged%1.mp3").arg(k));
        ASSERT_TRUE(writeFile(originals.last(), kinds[k].bytes));
    }
    if (!tagtools::python(QString::fromLatin1(kTagScript), originals).ok())
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";

    // How far the size field says the tag runs past its true end (0: the truth; -1: past the
    // end of the file).
    const struct
    {
        const char *name;
        int extra;
    } damages[] = {{"valid", 0}, {"4 too large", 4}, {"417 too large", 417},
                   {"2000 too large", 2000}, {"past the end", -1}};

    QStringList written;
    QList<QByteArray> audioMd5s;
    QStringList durations;
    QStringList names;
    for (int k = 0; k < kinds.size(); ++k) {
        const QByteArray tagged = readFile(originals[k]);
        const int64_t tagSize = tagSizeOf(tagged);
        ASSERT_EQ(tagged.mid(tagSize), kinds[k].bytes) << kinds[k].name;
        const QString duration = probedDuration(originals[k]);
        // Every size from 1 to 2,000 bytes too large takes in the start of the audio.
        int unsure = 0;
        for (int extra = 1; extra <= 2000; ++extra) {
            QByteArray damaged = tagged;
            damaged.replace(6, 4, fx::be32(quint32(tagSize - 10 + extra), true));
            unsure += EstablishedID3v2Size(MemoryByteSource(damaged)) < 0 ? 1 : 0;
        }
        EXPECT_EQ(unsure, 2000) << kinds[k].name;
        for (const auto &d : damages) {
            const std::string name = std::string(kinds[k].name) + ", " + d.name;
            SCOPED_TRACE(name);
            QByteArray before = tagged;
            const quint32 field = d.extra < 0 ? 0x0FFFFFFF : quint32(tagSize - 10 + d.extra);
            before.replace(6, 4, fx::be32(field, true));
            const QString path = dir.file(QStringLiteral("w%1.mp3").arg(written.size()));
            ASSERT_TRUE(writeFile(path, before));
            const MemoryByteSource source(before);
            EXPECT_TRUE(HasMPEGAudio(source));
            ID3v2Record values;
            values[ID3v2Slot::TIT2] = QStringLiteral("New title");
            values[ID3v2Slot::TPE1] = QStringLiteral("Band");
            const bool ok = WriteID3v2(path, values, ID3v2WriteVersion::V24, false, false, false);
            // A size that takes in the start of the audio is refused over every kind of audio.
            const bool refused = d.extra > 0;
            EXPECT_EQ(ok, !refused);
            if (!ok) {
                EXPECT_EQ(readFile(path), before);
                continue;
            }
            written << path;
            audioMd5s << md5(kinds[k].bytes);
            durations << duration;
            names << QString::fromStdString(name);
        }
    }
    const QList<Judged> judged = judge(written);
    ASSERT_EQ(judged.size(), written.size());
    for (int i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(judged[i].title, QStringLiteral("New title"));
        EXPECT_EQ(judged[i].audioMd5, audioMd5s[i]);
        EXPECT_EQ(probedDuration(written[i]), durations[i]);
    }
}

// Free-format frames built by hand, every third one padded, whose data holds no 0xFF byte
// but, in the frame `lookFrame`, a look-alike header of another stream 300 bytes before its
// end, with one more look-alike where that one's frame would end: the bytes a size cutting
// that frame in two lets a search meet before the stream's next header.
struct LookAlike
{
    const char *name;
    const char *header;
    int length; // the look-alike's own frame length
};

QByteArray freeFormatAudio(const char *header, int length, const LookAlike &look, int lookFrame,
                           QList<int> *starts)
{
    QByteArray a;
    for (int i = 0; i < 24; ++i) {
        const bool padded = i % 3 == 2;
        QByteArray f(length + (padded ? 1 : 0), '\0');
        for (int b = 0; b < f.size(); ++b)
            f[b] = char((b * 7 + i) % 0xF0);
        f.replace(0, 4, QByteArray(header, 4));
        if (padded)
            f[2] = char(f[2] | 0x02);
        if (i == lookFrame) {
            f.replace(f.size() - 300, 4, QByteArray(look.header, 4));
            f.replace(f.size() - 300 + look.length, 4, QByteArray(look.header, 4));
        }
        starts->append(int(a.size()));
        a += f;
    }
    return a;
}

TEST(FreeFormat, ASizeCuttingAFrameIsRefusedWhateverLookAlikesItsDataHolds)
{
    const LookAlike looks[] = {
        {"layer I look-alike", "\xFF\xFF\x32\x7C", 108}, // 96 kbit/s, padded
        {"layer II look-alike", "\xFF\xFD\x10\xC4", 104}, // 32 kbit/s
        {"layer III look-alike", "\xFF\xFB\x10\xC4", 104},
    };
    const struct
    {
        const char *name;
        const char *header;
        int length;
    } streams[] = {
        {"MPEG-1 44100 Hz", "\xFF\xFB\x00\x64", 1306},
        {"MPEG-2 22050 Hz mono", "\xFF\xF3\x00\xC4", 653},
    };
    const QByteArray tag = fx::tag(3, fx::textFrames23({{"TIT2", QStringLiteral("Old title")},
                                                        {"TPE1", QStringLiteral("Band")}}));
    for (const auto &stream : streams) {
        for (const LookAlike &look : looks) {
            for (const int k : {1, 2}) {
                QList<int> starts;
                const QByteArray audio =
                    freeFormatAudio(stream.header, stream.length, look, k, &starts);
                const QByteArray file = tag + audio;
                SCOPED_TRACE(std::string(stream.name) + ", " + look.name + " in frame "
                             + std::to_string(k + 1));
                ASSERT_EQ(mpeg::freeFormatLength(MemoryByteSource(audio), 0), stream.length);
                EXPECT_EQ(EstablishedID3v2Size(MemoryByteSource(file)), tag.size());
                // How far the size runs past the tag's end: around the header of the frame
                // with the look-alike, into its data before and on the look-alike.
                const int lookAt = starts[k + 1] - 300;
                for (const int extra : {starts[k] - 1, starts[k], starts[k] + 1, starts[k] + 4,
                                        lookAt - 1, lookAt, lookAt + 1}) {
                    QByteArray damaged = file;
                    damaged.replace(6, 4, fx::be32(quint32(tag.size() - 10 + extra), true));
                    EXPECT_EQ(EstablishedID3v2Size(MemoryByteSource(damaged)), -1) << extra;
                }
            }
        }
    }
}

// The information window's figures: the time from the Info frame where there is one, else
// from the frames counted; ffprobe reads the Info frame.
TEST(FreeFormat, TimeAndBitRateFromTheFrames)
{
    REQUIRE_TOOL("lame");
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("ffprobe");
    TempDir dir;
    const QString wav = tagtools::makeWav(dir.path(), QStringLiteral("s.wav"), 2, 44100, 6);
    ASSERT_FALSE(wav.isEmpty());
    const QString info = tagtools::lameEncode(wav, dir.file(QStringLiteral("i.mp3")),
                                              {"--freeformat", "-b", "400"});
    const QString bare = tagtools::lameEncode(wav, dir.file(QStringLiteral("b.mp3")),
                                              {"--freeformat", "-b", "400", "-t"});
    ASSERT_FALSE(info.isEmpty());
    ASSERT_FALSE(bare.isEmpty());
    const double probed = probedDuration(info).toDouble();
    ASSERT_GT(probed, 5.5);

    // 400 kbit/s at 44100 Hz: 1306 bytes a frame, 1307 with the padding byte.
    const QByteArray bytes = readFile(bare);
    EXPECT_EQ(mpeg::freeFormatLength(MemoryByteSource(bytes), 0), 1306);
    EXPECT_EQ(mpeg::freeFormatLength(MemoryByteSource(bytes), 1), 0);

    for (const QString &path : {info, bare}) {
        SCOPED_TRACE(path.toStdString());
        MPEGInfoRecord r;
        ASSERT_TRUE(ReadMPEGInfo(path, r));
        EXPECT_EQ(r.versionLayer, QStringLiteral("version 1 layer 3"));
        EXPECT_EQ(r.sampleRate, 44100);
        EXPECT_FALSE(r.vbr);
        EXPECT_NEAR(r.bitrate, 400, 4);
        EXPECT_NEAR(r.length, probed * 75, 2.0); // within a frame
        EXPECT_EQ(r.seconds, 6);
    }

    // A long file: past the frames counted, their mean length gives the time of the rest.
    for (int frames : {300, 6000}) {
        SCOPED_TRACE(frames);
        QByteArray audio;
        for (int i = 0; i < frames; ++i) {
            const bool padded = i % 3 == 2;
            QByteArray f(padded ? 1307 : 1306, char(i));
            f.replace(0, 4, QByteArray(padded ? "\xFF\xFB\x02\x64" : "\xFF\xFB\x00\x64", 4));
            audio += f;
        }
        MPEGInfoRecord r;
        ASSERT_TRUE(mpeg::analyse(MemoryByteSource(audio), 0, r));
        const double seconds = frames * 1152.0 / 44100;
        EXPECT_NEAR(r.length, seconds * 75, 1.0);
        EXPECT_EQ(r.bitrate, 400); // 1306⅓ bytes a frame: 400.1 kbit/s
    }
}

} // namespace
