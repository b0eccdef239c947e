#include "core/tags/mpeginfo.h"

#include "platform/numeric.h"

#include "support/tempdir.h"
#include "tests/support/tagtools.h"

#include "core/tags/bytesource.h"
#include "core/tags/id3v2reader.h"
#include "support/id3fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A frame header: version bits 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5; layer bits 1 = III.
QByteArray header(int version, int layer, int bitrateIndex, int rateIndex, int mode,
                  int flags = 0 /* b3 low bits: copyright 8, original 4, emphasis 3 */,
                  bool crc = false)
{
    QByteArray h(4, 0);
    h[0] = char(0xFF);
    h[1] = char(0xE0 | (version << 3) | (layer << 1) | (crc ? 0 : 1));
    h[2] = char((bitrateIndex << 4) | (rateIndex << 2));
    h[3] = char((mode << 6) | flags);
    return h;
}

void putBE32(QByteArray &b, int at, uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

MPEGInfoRecord analyseBytes(const QByteArray &bytes, int64_t start, bool *ok = nullptr)
{
    MemoryByteSource source(bytes);
    MPEGInfoRecord r;
    const bool result = mpeg::analyse(source, start, r);
    if (ok)
        *ok = result;
    return r;
}

TEST(MpegInfo, CbrWithoutXingUsesTableAndFileSize)
{
    QByteArray file(4000000, 0);
    file.replace(2058, 4, header(3, 1, 9, 0, 0, 8 | 4 | 1));
    bool ok = false;
    const MPEGInfoRecord r = analyseBytes(file, 2058, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.versionLayer, QStringLiteral("version 1 layer 3"));
    EXPECT_EQ(r.bitrate, 128);
    EXPECT_EQ(r.sampleRate, 44100);
    EXPECT_FALSE(r.vbr);
    EXPECT_FALSE(r.crc);
    EXPECT_EQ(r.channelMode, QStringLiteral("Stereo"));
    EXPECT_TRUE(r.copyright);
    EXPECT_TRUE(r.original);
    EXPECT_TRUE(r.emphasis);
    EXPECT_EQ(r.seconds, 250);   // 3,997,942 / 16,000 = 249.87
    EXPECT_EQ(r.length, 18740);
    EXPECT_EQ(r.fileSize, 4000000);
    EXPECT_EQ(r.id3v1, -1);
    EXPECT_EQ(r.id3v2, -1);
}

TEST(MpegInfo, XingAndInfoPositionsAndFlags)
{
    struct Case
    {
        const char *what;
        int version, mode, offset;
        const char *magic;
        int flags;
        bool vbr;
    };
    const Case cases[] = {
        {"MPEG-1 stereo Xing at 36", 3, 1, 36, "Xing", 3, true},
        {"MPEG-1 mono Xing at 21", 3, 3, 21, "Xing", 3, true},
        {"MPEG-2 stereo Xing at 21", 2, 0, 21, "Xing", 3, true},
        {"MPEG-2.5 mono Xing at 13", 0, 3, 13, "Xing", 3, true},
        {"Info is a constant bitrate", 3, 0, 36, "Info", 3, false},
        {"Info with frames only", 3, 0, 36, "Info", 1, false},
        {"bytes flag without frames flag: no counts", 3, 0, 36, "Xing", 2, false},
        {"frames without bytes: no VBR", 3, 0, 36, "Xing", 1, false},
        {"wrong place is not seen", 3, 0, 21, "Xing", 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file(20000, 0);
        file.replace(0, 4, header(c.version, 1, 9, 0, c.mode));
        file.replace(c.offset, 4, c.magic);
        file[c.offset + 7] = char(c.flags);
        putBE32(file, c.offset + 8, 1000);
        putBE32(file, c.offset + 12, 4000000);
        const MPEGInfoRecord r = analyseBytes(file, 0);
        EXPECT_EQ(r.vbr, c.vbr);
        const int rate = mpeg::sampleRateHz(c.version, 0);
        const int spf = mpeg::samplesPerFrame(c.version, 1);
        // An Info header's frame count gives the time all the same.
        if (c.vbr || std::string(c.magic) == "Info") {
            const double seconds = 1000.0 / rate * spf;
            EXPECT_EQ(r.seconds, numeric::roundHalfEven(seconds));
            EXPECT_EQ(r.length, numeric::roundHalfEven(seconds * 75));
        }
        if (c.vbr) {
            EXPECT_EQ(r.bitrate, numeric::roundHalfEven(4000000.0 / 1000 / spf / 125 * rate)); // 612.5 → 612 for MPEG-2.5
        } else {
            EXPECT_EQ(r.bitrate, c.version == 3 ? 128 : 80);
        }
    }
}

TEST(MpegInfo, VbriReplacesXingCounts)
{
    QByteArray file(20000, 0);
    file.replace(0, 4, header(3, 1, 9, 0, 3)); // mono: a Xing header would sit at 21
    file.replace(21, 4, "Xing");
    file[28] = 3;
    putBE32(file, 29, 5);
    putBE32(file, 33, 5);
    file.replace(36, 4, "VBRI");
    putBE32(file, 46, 3000000);
    putBE32(file, 50, 2000);
    const MPEGInfoRecord r = analyseBytes(file, 0);
    EXPECT_TRUE(r.vbr);
    EXPECT_EQ(r.seconds, 52); // 2000 · 1152 / 44100 = 52.24
    EXPECT_EQ(r.bitrate, 459);
}

TEST(MpegInfo, DegenerateHeadersAreSafe)
{
    // Sample-rate index 3 with Xing counts: no division by zero, no VBR figures.
    QByteArray file(10000, 0);
    file.replace(100, 4, header(3, 1, 9, 3, 0));
    file.replace(136, 4, "Xing");
    file[143] = 3;
    putBE32(file, 144, 100);
    putBE32(file, 148, 100000);
    MPEGInfoRecord r = analyseBytes(file, 100);
    EXPECT_FALSE(r.vbr);
    EXPECT_EQ(r.sampleRate, 0);
    EXPECT_EQ(r.bitrate, 128);

    // Bitrate index 15: no bitrate and the caller's times stay.
    file = QByteArray(10000, 0);
    file.replace(0, 4, header(3, 1, 15, 0, 0));
    MemoryByteSource buffer(file);
    r = MPEGInfoRecord{};
    r.seconds = 7;
    r.length = 9;
    EXPECT_TRUE(mpeg::analyse(buffer, 0, r));
    EXPECT_EQ(r.bitrate, 0);
    EXPECT_EQ(r.seconds, 7);
    EXPECT_EQ(r.length, 9);

    // A header in the last bytes: the Xing read runs past the end and sees zeros.
    file = QByteArray(50, 'x');
    file.replace(44, 4, header(3, 1, 9, 0, 0));
    bool ok = false;
    r = analyseBytes(file, 0, &ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(r.vbr);

    // Counts with the top bit set are unsigned, not negative.
    file = QByteArray(1000, 0);
    file.replace(0, 4, header(3, 1, 9, 0, 0));
    file.replace(36, 4, "Xing");
    file[43] = 3;
    putBE32(file, 44, 0x80000000u);
    putBE32(file, 48, 0xFFFFFFFFu);
    r = analyseBytes(file, 0);
    EXPECT_TRUE(r.vbr);
    EXPECT_GT(r.seconds, 0);
}

TEST(MpegInfo, NoFrameStillReportsTagsAndSize)
{
    struct Case
    {
        const char *what;
        QByteArray head;
    };
    const Case cases[] = {
        {"no sync at all", QByteArray(300, 'a')},
        {"reserved version", QByteArray("\xFF\xE8\x90\x00", 4) + QByteArray(296, 'a')},
        {"reserved layer", QByteArray("\xFF\xF8\x90\x00", 4) + QByteArray(296, 'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10) + c.head;
        QByteArray v1(128, 0);
        v1.replace(0, 3, "TAG");
        v1[126] = 5;
        file += v1;
        bool ok = true;
        MPEGInfoRecord r;
        r.versionLayer = QStringLiteral("untouched");
        MemoryByteSource buffer(file);
        ok = mpeg::analyse(buffer, 10, r);
        EXPECT_FALSE(ok);
        EXPECT_EQ(r.versionLayer, QStringLiteral("untouched"));
        EXPECT_EQ(r.id3v2, 4);
        EXPECT_EQ(r.id3v1, 1);
        EXPECT_EQ(r.fileSize, file.size());
    }
    bool ok = true;
    analyseBytes(QByteArray("\xFF\xFB\x90", 3), 0, &ok);
    EXPECT_FALSE(ok);
}

TEST(MpegInfo, SizesBeyondFourGigabytes)
{
    testsupport::TempDir dir;
    QFile f(dir.file(QStringLiteral("big.mp3")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(header(3, 1, 9, 0, 0));
    if (!f.resize(5000000000LL))
        GTEST_SKIP() << "the temporary folder takes no sparse 5 GB file";
    f.close();
    MPEGInfoRecord r;
    ASSERT_TRUE(ReadMPEGInfo(f.fileName(), r));
    EXPECT_EQ(r.fileSize, 5000000000LL);
    EXPECT_EQ(r.seconds, 312500);
    EXPECT_EQ(r.length, 23437500);
}

// Against ffprobe on files made by lame, and on a VBRI header built by hand.
struct Probe
{
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;
    double bitrate = 0;
};

bool ffprobe(const QString &path, Probe &p)
{
    const auto r = tagtools::run(QStringLiteral("ffprobe"),
                                 {QStringLiteral("-v"), QStringLiteral("error"),
                                  QStringLiteral("-show_streams"), QStringLiteral("-of"),
                                  QStringLiteral("json"), path});
    if (!r.ok())
        return false;
    const QJsonObject s =
        QJsonDocument::fromJson(r.out).object().value(QStringLiteral("streams")).toArray().at(0).toObject();
    p.codec = s.value(QStringLiteral("codec_name")).toString();
    p.sampleRate = s.value(QStringLiteral("sample_rate")).toString().toInt();
    p.channels = s.value(QStringLiteral("channels")).toInt();
    p.duration = s.value(QStringLiteral("duration")).toString().toDouble();
    p.bitrate = s.value(QStringLiteral("bit_rate")).toString().toDouble();
    return !p.codec.isEmpty();
}

void expectMatchesProbe(const QString &path, const MPEGInfoRecord &r)
{
    Probe p;
    ASSERT_TRUE(ffprobe(path, p));
    const QString version = p.sampleRate >= 32000   ? QStringLiteral("version 1")
                            : p.sampleRate >= 16000 ? QStringLiteral("version 2")
                                                    : QStringLiteral("version 2.5");
    const QString layer = p.codec == QStringLiteral("mp3")   ? QStringLiteral("3")
                          : p.codec == QStringLiteral("mp2") ? QStringLiteral("2")
                                                             : QStringLiteral("1");
    EXPECT_EQ(r.versionLayer, version + QStringLiteral(" layer ") + layer);
    EXPECT_EQ(r.sampleRate, p.sampleRate);
    EXPECT_EQ(r.channelMode == QStringLiteral("Mono"), p.channels == 1);
    EXPECT_NEAR(r.bitrate, p.bitrate / 1000.0, 1.0);
    EXPECT_NEAR(r.length, p.duration * 75.0, 2.0); // within a frame
    EXPECT_NEAR(double(r.seconds), p.duration, 0.5 + 2.0 / 75);
}

// Whether mutagen takes each file's bitrate for variable (BitrateMode.VBR); empty when
// mutagen cannot be run.
QList<bool> mutagenVariable(const QStringList &paths)
{
    const auto r = tagtools::python(QStringLiteral(
        "import sys\nfrom mutagen.mp3 import MP3, BitrateMode\n"
        "for p in sys.argv[1:]:\n"
        "    print(int(MP3(p).info.bitrate_mode == BitrateMode.VBR))\n"), paths);
    QList<bool> out;
    if (!r.ok())
        return out;
    for (const QByteArray &line : r.out.trimmed().split('\n'))
        out << (line == "1");
    return out;
}

MPEGInfoRecord analyseFile(const QString &path)
{
    MPEGInfoRecord r;
    EXPECT_TRUE(ReadMPEGInfo(path, r));
    return r;
}

// The frames of an encoder's file, walked by their lengths from the first one found: they
// must end exactly at the end of the file.  -1 where they do not.
int framesToTheEnd(const QString &path)
{
    const QByteArray bytes = testsupport::readFile(path);
    const MemoryByteSource source(bytes);
    if (!HasMPEGAudio(source))
        return -1;
    int64_t p = mpeg::findFrame(source, 0, bytes.size(), bytes.size());
    int frames = 0;
    while (p >= 0 && p + 4 <= bytes.size()) {
        const int64_t length = mpeg::frameLength(reinterpret_cast<const unsigned char *>(bytes.constData() + p));
        if (length == 0)
            return -1;
        p += length;
        ++frames;
    }
    return p == bytes.size() ? frames : -1;
}

// Turns the first frame of a header-less CBR file of lame (128 kbit/s, 44100 Hz) into a VBRI
// frame that counts the frames after it, as Fraunhofer's encoder writes one.
bool toVbri(const QString &path)
{
    QByteArray bytes = testsupport::readFile(path);
    const int frameLength = 417; // 128 kbit/s at 44100 Hz, no padding in the first frame
    if (!bytes.startsWith("\xFF\xFB\x90") || bytes.size() < 2 * frameLength)
        return false;
    const int frames = (bytes.size() - frameLength) / frameLength; // near enough for lame's padding
    bytes.replace(4, frameLength - 4, QByteArray(frameLength - 4, 0));
    bytes.replace(36, 4, "VBRI");
    bytes[41] = 1; // version 1
    putBE32(bytes, 46, uint32_t(bytes.size() - frameLength));
    putBE32(bytes, 50, uint32_t(frames));
    bytes[57] = 1; // table of contents: no entries, scale 1, entries of 2 bytes
    bytes[59] = 2;
    return testsupport::writeFile(path, bytes);
}

TEST(MpegInfo, AgreesWithFfprobeOnLameFiles)
{
    REQUIRE_TOOL("lame");
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("ffprobe");
    testsupport::TempDir dir;
    const QString stereo = tagtools::makeWav(dir.path(), QStringLiteral("s.wav"), 2, 44100, 6);
    const QString mono = tagtools::makeWav(dir.path(), QStringLiteral("m.wav"), 1, 44100, 6);
    ASSERT_FALSE(stereo.isEmpty());
    struct Case
    {
        const char *what;
        bool mono;
        QStringList options;
        bool vbr;
        const char *mode;
        bool vbri = false; // the first frame made a VBRI frame
    };
    // The VBR flag as mutagen judges it: a Xing or VBRI header is variable, an Info header
    // (LAME's mark of a constant bitrate) or none is not.
    const Case cases[] = {
        {"CBR with Info", false, {"-b", "128", "-m", "s"}, false, "Stereo"},
        {"CBR with Info after an ID3v2 tag", false, {"-b", "192", "--id3v2-only", "--tt", "T"},
         false, "Joint stereo"},
        {"CBR without Info", false, {"-t", "-b", "160", "-m", "j"}, false, "Joint stereo"},
        {"VBR Xing at 36 after an ID3v2 tag", false, {"-V", "2", "--id3v2-only", "--tt", "T", "--pad-id3v2-size", "3000"}, true, "Joint stereo"},
        {"VBR Xing at 21 (mono)", true, {"-V", "4"}, true, "Mono"},
        {"MPEG-2 VBR", false, {"-V", "4", "--resample", "22.05"}, true, "Joint stereo"},
        {"MPEG-2 CBR no Info", false, {"-t", "-b", "64", "-m", "s", "--resample", "24"}, false, "Stereo"},
        {"MPEG-2.5 CBR", false, {"-b", "32", "--resample", "11.025"}, false, "Joint stereo"},
        {"MPEG-2.5 mono no Info", true, {"-t", "-b", "16", "--resample", "8"}, false, "Mono"},
        {"VBRI", false, {"-t", "-b", "128"}, true, "Joint stereo", true},
    };
    int n = 0;
    QStringList files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString mp3 = tagtools::lameEncode(c.mono ? mono : stereo,
                                                 dir.file(QStringLiteral("f%1.mp3").arg(n++)),
                                                 c.options);
        ASSERT_FALSE(mp3.isEmpty());
        if (c.vbri) {
            ASSERT_TRUE(toVbri(mp3));
        }
        files << mp3;
        const MPEGInfoRecord r = analyseFile(mp3);
        EXPECT_EQ(r.vbr, c.vbr);
        EXPECT_EQ(r.channelMode, QString::fromLatin1(c.mode));
        EXPECT_EQ(r.id3v2 >= 3, c.options.contains(QStringLiteral("--id3v2-only")));
        EXPECT_EQ(r.id3v1, -1);
        expectMatchesProbe(mp3, r);
        EXPECT_GT(framesToTheEnd(mp3), 10);
    }
    const QList<bool> variable = mutagenVariable(files);
    if (variable.isEmpty())
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen to judge the VBR flag";
    ASSERT_EQ(variable.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(variable[qsizetype(i)], cases[i].vbr) << cases[i].what;
}

// What counts as MPEG audio when the tag job asks whether a file is worth a tag.
TEST(MpegInfo, HasMPEGAudioNeedsFramesThatFollowEachOther)
{
    const QByteArray frame = header(3, 1, 9, 0, 0) + QByteArray(413, '\x55'); // 417 bytes
    const QByteArray freeFrame = header(3, 1, 0, 0, 0) + QByteArray(1302, '\x55');
    QByteArray paddedFreeFrame = freeFrame + 'p';
    paddedFreeFrame[2] = char(paddedFreeFrame[2] | 2);
    const QByteArray otherFreeFrame = header(3, 1, 0, 1, 0) + QByteArray(1302, '\x55');
    const QByteArray v1 = QByteArray("TAG") + QByteArray(125, '\0');
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool audio;
    } cases[] = {
        {"nothing", QByteArray(), false},
        {"a text", QByteArray("just some words\n"), false},
        {"frames", frame + frame + frame, true},
        {"one frame up to the end", frame, true},
        {"one frame up to an ID3v1 tag", frame + v1, true},
        {"one header with no frame after it", frame + QByteArray(500, 'x'), false},
        {"a JPEG's markers", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\xFF\xE1\0\x20", 16)
                             + QByteArray(600, 'j'), false},
        {"a free-format header twice", header(3, 1, 0, 0, 0) + header(3, 1, 0, 0, 0), false},
        {"frames after junk", QByteArray(1000, 'j') + frame + frame, true},
        // Free format: the length is the distance to the next header, and a third must
        // follow at the same distance (a padding byte aside).
        {"free-format frames", freeFrame + freeFrame + freeFrame, true},
        {"free-format frames after junk", QByteArray(1000, 'j') + freeFrame + freeFrame + freeFrame,
         true},
        {"free-format frames, the second padded", freeFrame + paddedFreeFrame + freeFrame, true},
        {"free-format frames, one byte too many without the padding bit",
         freeFrame + freeFrame + 'x' + freeFrame, false},
        {"two free-format frames only", freeFrame + freeFrame, false},
        {"free-format headers of two streams", freeFrame + freeFrame + otherFreeFrame, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasMPEGAudio(MemoryByteSource(c.bytes)), c.audio);
    }
}

// A large source without the memory: zero bytes but where pieces are put, counting the bytes
// read (a disk image of zeros named .mp3, a tag with a large picture).
class SparseSource final : public ByteSource
{
public:
    explicit SparseSource(int64_t size) : m_size(size) {}
    void put(int64_t at, const QByteArray &bytes) { m_pieces.append({at, bytes}); }
    int64_t size() const override { return m_size; }
    int64_t readAt(int64_t offset, char *dst, int64_t n) const override
    {
        if (offset < 0 || offset >= m_size)
            return 0;
        n = std::min(n, m_size - offset);
        std::memset(dst, 0, size_t(n));
        for (const auto &[at, bytes] : m_pieces) {
            const int64_t from = std::max(at, offset);
            const int64_t to = std::min<int64_t>(at + bytes.size(), offset + n);
            if (from < to)
                std::memcpy(dst + (from - offset), bytes.constData() + (from - at), size_t(to - from));
        }
        read += n;
        return n;
    }
    mutable int64_t read = 0;

private:
    int64_t m_size;
    QList<QPair<int64_t, QByteArray>> m_pieces;
};

// The audio check reads no further than a few megabytes past the tag's end: a 6 GiB file of
// zeros named .mp3, bare or behind a tag whose picture holds a header of audio, is refused
// without being read whole.  The bound counts from the tag's end, so a tag of a large
// picture before the audio leaves it found, also where the tag's end is not established (its
// title took in audio frames) and the search starts at the file's start.
TEST(MpegInfo, TheAudioCheckReadsOnlyTheFirstMegabytesAfterTheTag)
{
    namespace fx = id3fixtures;
    const int64_t sixGiB = int64_t(6) << 30;
    const QByteArray frame = header(3, 1, 9, 0, 0) + QByteArray(413, '\x55'); // 417 bytes
    const QByteArray audio = frame + frame + frame + frame;
    QByteArray picture = QByteArray("\0image/jpeg\0\3\0", 14) + QByteArray(12 << 20, '\x7F');
    picture.replace(picture.size() - 1000, 4, frame.left(4)); // a header no frame follows
    const QByteArray bigTag = fx::tag(3, fx::frame23("TIT2", fx::textBody(0, "Title"))
                                             + fx::frame23("APIC", picture));
    // The title's size and the tag's take in the first frame.
    QByteArray swallowing = fx::tag(3, fx::frame23("APIC", picture) + fx::frame23("TIT2", fx::textBody(0, "Old") + frame));

    const int64_t bound = 64 << 20; // what the check may read beyond the tag
    {
        SCOPED_TRACE("6 GiB of zeros");
        SparseSource zeros(sixGiB);
        EXPECT_FALSE(HasMPEGAudio(zeros));
        EXPECT_LT(zeros.read, bound);
    }
    {
        SCOPED_TRACE("a tag of a 12 MiB picture, then 6 GiB of zeros");
        SparseSource zeros(sixGiB);
        zeros.put(0, bigTag);
        EXPECT_EQ(EstablishedID3v2Size(zeros), bigTag.size());
        EXPECT_FALSE(HasMPEGAudio(zeros));
        EXPECT_LT(zeros.read, 3 * bigTag.size() + bound);
    }
    const struct
    {
        const char *name;
        QByteArray tag;
        int64_t gap; // zero bytes between the tag and the audio
        bool audio;
    } cases[] = {
        {"audio right after a tag of a 12 MiB picture", bigTag, 0, true},
        {"audio 8 MiB after a tag of a 12 MiB picture", bigTag, 8 << 20, true},
        {"audio 40 MiB after a tag of a 12 MiB picture", bigTag, 40 << 20, false},
        {"a 12 MiB picture, then a title that took in the first frame", swallowing, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SparseSource file(c.tag.size() + c.gap + audio.size() + sixGiB);
        file.put(0, c.tag);
        file.put(c.tag.size() + c.gap, audio);
        EXPECT_EQ(HasMPEGAudio(file), c.audio);
        EXPECT_LT(file.read, 3 * c.tag.size() + c.gap + bound);
    }
}

// The head of a version-2.3 tag holding one picture of `pictureBytes` zero bytes (a sparse
// source gives them): header, picture frame header and its fields.  The rest of the tag is
// what the source reads there.
QByteArray sparseTagHead(int64_t pictureBytes, quint32 declared = 0)
{
    namespace fx = id3fixtures;
    const QByteArray fields("\0image/jpeg\0\3\0", 14);
    const int64_t frameBody = fields.size() + pictureBytes;
    QByteArray head("ID3\3\0\0", 6);
    head += fx::be32(declared ? declared : quint32(10 + frameBody), true);
    head += QByteArray("APIC", 4) + fx::be32(quint32(frameBody), false) + QByteArray(2, '\0') + fields;
    return head;
}

int64_t sparseTagSize(int64_t pictureBytes)
{
    return 10 + 10 + 14 + pictureBytes;
}

// Tags stacked at the start of a file (a small tag, then one that some tagger put after it
// with a large picture) stand between the first tag and the audio: the audio check skips
// each one whose header and size hold up, at most 16, and counts its bound from the last.  A
// header whose size runs past the file is no tag: the bound counts from before it.  A first
// tag whose size takes in a stacked tag's bytes has no sure end.  A file of zeros behind
// stacked tags is still refused without being read whole.
TEST(MpegInfo, TheAudioCheckSkipsStackedTags)
{
    namespace fx = id3fixtures;
    const QByteArray frame = header(3, 1, 9, 0, 0) + QByteArray(413, '\x55'); // 417 bytes
    const QByteArray audio = frame + frame + frame + frame;
    const QByteArray small = fx::tag(3, fx::frame23("TIT2", fx::textBody(0, "Title")), 0, 100);
    const int64_t picture = 17 << 20;
    const int64_t sixGiB = int64_t(6) << 30;
    const int64_t bound = 64 << 20; // what the check may read beyond the tags' heads

    const struct
    {
        const char *name;
        int stacked;          // tags of a 17 MiB picture after the small one
        int64_t stackedBytes; // each one's picture
        int64_t gap;          // zero bytes between the last tag and the audio
        bool damaged;         // the last stacked tag's size runs past the file
        bool audio;
    } cases[] = {
        {"one stacked tag of a 17 MiB picture", 1, picture, 0, false, true},
        {"audio 8 MiB after it", 1, picture, 8 << 20, false, true},
        {"audio 17 MiB after it", 1, picture, 17 << 20, false, false},
        {"sixteen stacked tags", 16, 2 << 20, 8 << 20, false, true},
        {"seventeen: the last is searched through", 17, 2 << 20, 8 << 20, false, true},
        {"seventeen of 17 MiB: the audio too far", 17, picture, 0, false, false},
        {"a size past the end of the file is no tag", 1, picture, 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t tags = small.size() + c.stacked * sparseTagSize(c.stackedBytes);
        SparseSource file(tags + c.gap + audio.size());
        file.put(0, small);
        int64_t at = small.size();
        for (int n = 0; n < c.stacked; ++n) {
            const bool damaged = c.damaged && n == c.stacked - 1;
            file.put(at, sparseTagHead(c.stackedBytes, damaged ? quint32(file.size()) : 0));
            at += sparseTagSize(c.stackedBytes);
        }
        file.put(tags + c.gap, audio);
        EXPECT_EQ(EstablishedID3v2Size(file), small.size());
        EXPECT_EQ(HasMPEGAudio(file), c.audio);
        EXPECT_EQ(FindMPEGAudio(file), c.audio ? tags + c.gap : -1);
        EXPECT_LT(file.read, c.gap + bound);
    }
    // A first tag whose size takes in the head of the stacked tag, or all of it, has no end a
    // write may trust: the stacked tag would be cut, or dropped.
    for (int64_t more : {int64_t(1), int64_t(3), int64_t(10), sparseTagSize(1000)}) {
        SCOPED_TRACE(QStringLiteral("the first tag's size %1 bytes too large").arg(more).toStdString());
        QByteArray first = small;
        first.replace(6, 4, fx::be32(quint32(small.size() - 10 + more), true));
        SparseSource file(small.size() + sparseTagSize(1000) + audio.size());
        file.put(0, first);
        file.put(small.size(), sparseTagHead(1000));
        file.put(small.size() + sparseTagSize(1000), audio);
        EXPECT_EQ(EstablishedID3v2Size(file), -1);
    }
    {
        SCOPED_TRACE("a stacked tag of a 17 MiB picture, then 6 GiB of zeros");
        SparseSource zeros(small.size() + sparseTagSize(picture) + sixGiB);
        zeros.put(0, small);
        zeros.put(small.size(), sparseTagHead(picture));
        EXPECT_FALSE(HasMPEGAudio(zeros));
        EXPECT_LT(zeros.read, bound);
    }
    {
        SCOPED_TRACE("sixteen stacked tags of the largest size, then 6 GiB of zeros");
        const int64_t largest = (int64_t(1) << 28) - 1 - 24; // the picture of a tag of the largest size
        SparseSource zeros(small.size() + 16 * sparseTagSize(largest) + sixGiB);
        zeros.put(0, small);
        for (int n = 0; n < 16; ++n)
            zeros.put(small.size() + n * sparseTagSize(largest), sparseTagHead(largest));
        EXPECT_FALSE(HasMPEGAudio(zeros));
        EXPECT_LT(zeros.read, bound);
    }
}

// The file-information window reads the audio after every stacked tag, not a look-alike in a
// stacked tag's picture.
TEST(MpegInfo, InformationAfterStackedTags)
{
    namespace fx = id3fixtures;
    testsupport::TempDir dir;
    const QByteArray frame = header(3, 1, 9, 0, 0) + QByteArray(413, '\x55'); // 128 kbit/s
    QByteArray picture = QByteArray("\0image/jpeg\0\3\0", 14) + QByteArray(5000, '\x7F');
    picture.replace(100, 4, header(3, 1, 14, 0, 0)); // 320 kbit/s, no frame follows
    const QByteArray bytes = fx::tag(3, fx::frame23("TIT2", fx::textBody(0, "Title")))
                             + fx::tag(4, fx::frame24("APIC", picture)) + frame + frame + frame;
    const QString path = dir.file(QStringLiteral("stacked.mp3"));
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    MPEGInfoRecord r;
    ASSERT_TRUE(ReadMPEGInfo(path, r));
    EXPECT_EQ(r.bitrate, 128);
    EXPECT_EQ(r.id3v2, 3);
}

TEST(MpegInfo, AgreesWithFfprobeOnLayerTwo)
{
    REQUIRE_TOOL("lame");
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("ffprobe");
    testsupport::TempDir dir;
    const QString wav = tagtools::makeWav(dir.path(), QStringLiteral("s.wav"), 2, 44100, 6);
    ASSERT_FALSE(wav.isEmpty());

    if (!tagtools::haveTool(QStringLiteral("ffmpeg")))
        GTEST_SKIP() << "needs ffmpeg";
    const QString mp2 = dir.file(QStringLiteral("l2.mp3"));
    ASSERT_TRUE(tagtools::run(QStringLiteral("ffmpeg"),
                              {"-v", "error", "-i", wav, "-c:a", "mp2", "-b:a", "192k", "-f",
                               "mp2", mp2})
                    .ok());
    const MPEGInfoRecord r = analyseFile(mp2);
    EXPECT_FALSE(r.vbr);
    expectMatchesProbe(mp2, r);
    EXPECT_GT(framesToTheEnd(mp2), 10);
}

} // namespace
