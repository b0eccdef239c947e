// Compressed frames from hostile files: a zlib stream of a few hundred KB can give hundreds of
// MB.  What one frame and one read of a file's tags may inflate to is bounded, so reading
// such a file, or a folder of them, takes no more memory than a normal one.  A frame beyond
// the bounds is never inflated: a rewrite keeps it as stored (its flags and sizes in the
// layout of the version written), or fails and leaves the file as it was.
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"

#include "tests/support/id3fixtures.h"
#include "tests/support/peakmemory.h"
#include "tests/support/tempdir.h"

#include <QFile>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

using namespace id3fixtures;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

std::string s(const QString &text)
{
    return text.toStdString();
}

// A zlib stream of that many MiB of zeros, made without deflating them all: after the
// first, a flushed block of zeros refers only back to zeros, so its bytes stand for every
// further MiB.
QByteArray zerosStream(int mebibytes)
{
    constexpr int kMiB = 1 << 20;
    QByteArray zeros(kMiB, '\0');
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    const auto run = [&](int flush, bool input) {
        QByteArray out(kMiB, '\0');
        z.next_in = reinterpret_cast<Bytef *>(zeros.data());
        z.avail_in = input ? kMiB : 0;
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = kMiB;
        deflate(&z, flush);
        out.resize(kMiB - qsizetype(z.avail_out));
        return out;
    };
    QByteArray stream = run(Z_SYNC_FLUSH, true);
    const QByteArray more = run(Z_SYNC_FLUSH, true);
    QByteArray end = run(Z_FINISH, false);
    deflateEnd(&z);
    for (int i = 1; i < mebibytes; ++i)
        stream += more;
    // The checksum of n zeros is 1 with n modulo 65521 in the high half.
    const quint32 adler = quint32((qint64(mebibytes) * kMiB) % 65521) << 16 | 1;
    end.replace(end.size() - 4, 4, be32(adler, false));
    return stream + end;
}

// How far the peak rose, in MiB; -1 when it cannot be measured here.
qint64 growthMiB(const testsupport::PeakMemory &memory)
{
    const qint64 kib = memory.growthKiB();
    return kib < 0 ? -1 : kib / 1024;
}

const char kNoPeak[] = "the peak memory of this process cannot be measured here (no /proc, or "
                       "AddressSanitizer keeping freed blocks)";

// What reading or rewriting such files may take: the bounds themselves (a few MB inflated),
// the files' own bytes, and room for the allocator.  Inflating any one of the bombs whole
// takes 256 MiB or more.
constexpr qint64 kMemoryBoundMiB = 64;

constexpr quint32 kMiB = 1 << 20;

// How a compressed frame carries its inflated size.
enum class Form { V23, V24Indicator, V24Bare };

QByteArray bombFrame(Form form, const char *id, const QByteArray &stream, quint32 announced)
{
    switch (form) {
    case Form::V23: return frame23(id, be32(announced, false) + stream, 0x80);
    case Form::V24Indicator: return frame24(id, be32(announced, true) + stream, 0x09);
    case Form::V24Bare: break;
    }
    return frame24(id, stream, 0x08);
}

// The frame as a rewrite in `version` must carry it: as stored, flags and sizes converted.
QByteArray keptFrame(int version, const char *id, const QByteArray &stream, quint32 announced)
{
    if (version == ID3v2WriteVersion::V23)
        return bombFrame(Form::V23, id, stream, announced);
    return bombFrame(Form::V24Indicator, id, stream, announced);
}

int version(Form form)
{
    return form == Form::V23 ? 3 : 4;
}

QByteArray frame(Form form, const char *id, const QByteArray &body)
{
    return form == Form::V23 ? frame23(id, body) : frame24(id, body);
}

// The ids of six bombs in one tag: texts, a comment, a picture.
const char *const kSixIds[] = {"TIT2", "TALB", "TXXX", "COMM", "TCOM", "APIC"};

QByteArray sixBombs(Form form, const QByteArray &stream, quint32 announced)
{
    QByteArray frames = frame(form, "TPE1", textBody(0, QStringLiteral("Artist")));
    for (const char *id : kSixIds)
        frames += bombFrame(form, id, stream, announced);
    return tag(version(form), frames, 0, 100);
}

// A rewrite as the tag job makes it: the file's values, a new artist.
bool rewrite(const QString &path, int version)
{
    ID3v2Record read;
    ReadID3v2(path, read);
    TagRecord values = ID3v2ToTagRecord(read);
    values.Artist = QStringLiteral("New artist");
    return WriteID3v2(path, TagRecordToID3v2(values), version, false, false, false);
}

int occurrences(const QByteArray &bytes, const QByteArray &what)
{
    int n = 0;
    for (qsizetype at = bytes.indexOf(what); at >= 0; at = bytes.indexOf(what, at + 1))
        ++n;
    return n;
}

// One bomb in each form: a read gives its frame no value and every other frame its own; a
// rewrite keeps it as stored, or fails where the version written has no room for its size.
TEST(ID3v2Bombs, OneFrame)
{
    const QByteArray stream = zerosStream(256);  // 256 MiB of zeros in about 260 KB
    const quint32 announced = 250 * kMiB;
    const struct
    {
        const char *name;
        Form form;
        bool toV23, toV24;  // whether a rewrite in that version goes through
    } cases[] = {
        {"version 2.3, the size in front", Form::V23, true, true},
        {"version 2.4, data-length indicator", Form::V24Indicator, true, true},
        // Version 2.3 needs the inflated size, which only inflating the whole could give.
        {"version 2.4, no data-length indicator", Form::V24Bare, false, true},
    };
    TempDir dir;
    const testsupport::PeakMemory memory;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray frames = bombFrame(c.form, "TIT2", stream, announced)
                                  + frame(c.form, "TPE1", textBody(0, QStringLiteral("Artist")));
        const QByteArray before = tag(version(c.form), frames, 0, 50) + fakeAudio();
        ID3v2Record read;
        ASSERT_TRUE(ReadID3v2(MemoryByteSource(before), read));
        EXPECT_EQ(s(read[ID3v2Slot::TIT2]), "");
        EXPECT_EQ(s(read[ID3v2Slot::TPE1]), "Artist");
        for (int v : {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24}) {
            SCOPED_TRACE(v == ID3v2WriteVersion::V23 ? "to version 2.3" : "to version 2.4");
            const QString path = dir.file(QStringLiteral("one.mp3"));
            ASSERT_TRUE(writeFile(path, before));
            const bool written = rewrite(path, v);
            const QByteArray after = readFile(path);
            EXPECT_EQ(written, v == ID3v2WriteVersion::V23 ? c.toV23 : c.toV24);
            if (!written) {
                EXPECT_EQ(after, before);
                continue;
            }
            const QByteArray kept = c.form == Form::V24Bare
                                        ? bombFrame(Form::V24Bare, "TIT2", stream, 0)
                                        : keptFrame(v, "TIT2", stream, announced);
            EXPECT_TRUE(after.contains(kept));
            EXPECT_TRUE(after.endsWith(fakeAudio()));
            ID3v2Record back;
            ASSERT_TRUE(ReadID3v2(MemoryByteSource(after), back));
            EXPECT_EQ(s(back[ID3v2Slot::TPE1]), "New artist");
            EXPECT_EQ(s(back[ID3v2Slot::TIT2]), "");
        }
    }
    const qint64 growth = growthMiB(memory);
    if (growth < 0)
        GTEST_SKIP() << kNoPeak;
    EXPECT_LT(growth, kMemoryBoundMiB);
    std::printf("peak memory grew by %lld MiB\n", static_cast<long long>(growth));
}

// Six bombs in one tag, the 1.6 MB file that took gigabytes to read: each frame is refused or
// stops at its bound, and all of them together at the bound of the read.
TEST(ID3v2Bombs, SixFramesInOneTag)
{
    const QByteArray stream = zerosStream(256);
    TempDir dir;
    const testsupport::PeakMemory memory;
    for (Form form : {Form::V23, Form::V24Indicator, Form::V24Bare}) {
        SCOPED_TRACE(version(form));
        const quint32 announced = 256 * kMiB - 1;  // the most a version-2.4 size can say
        const QByteArray before = sixBombs(form, stream, announced) + fakeAudio();
        ASSERT_GT(before.size(), 1500000);
        ID3v2Record read;
        ASSERT_TRUE(ReadID3v2(MemoryByteSource(before), read));
        EXPECT_EQ(s(read[ID3v2Slot::TPE1]), "Artist");
        for (int slot : {ID3v2Slot::TIT2, ID3v2Slot::TALB, ID3v2Slot::TXXX, ID3v2Slot::COMM,
                         ID3v2Slot::TCOM})
            EXPECT_EQ(s(read[slot]), "") << slot;

        const QString path = dir.file(QStringLiteral("six.mp3"));
        ASSERT_TRUE(writeFile(path, before));
        ASSERT_TRUE(rewrite(path, ID3v2WriteVersion::V24));
        const QByteArray after = readFile(path);
        // Every bomb is still there, byte for byte, even where a new value was written.
        EXPECT_EQ(occurrences(after, stream), 6);
        for (const char *id : kSixIds) {
            const QByteArray kept = form == Form::V24Bare
                                        ? bombFrame(Form::V24Bare, id, stream, 0)
                                        : keptFrame(ID3v2WriteVersion::V24, id, stream, announced);
            EXPECT_TRUE(after.contains(kept)) << id;
        }
        EXPECT_TRUE(after.endsWith(fakeAudio()));
    }
    const qint64 growth = growthMiB(memory);
    if (growth < 0)
        GTEST_SKIP() << kNoPeak;
    EXPECT_LT(growth, kMemoryBoundMiB);
    std::printf("peak memory grew by %lld MiB\n", static_cast<long long>(growth));
}

// A folder of them: reading and rewriting one after the other takes no more than one.
TEST(ID3v2Bombs, ManyFiles)
{
    const QByteArray stream = zerosStream(256);
    TempDir dir;
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        paths << dir.file(QStringLiteral("%1.mp3").arg(i));
        const Form form = i % 3 == 0 ? Form::V23 : i % 3 == 1 ? Form::V24Indicator : Form::V24Bare;
        ASSERT_TRUE(writeFile(paths.last(), sixBombs(form, stream, 200 * kMiB) + fakeAudio()));
    }
    const testsupport::PeakMemory memory;
    for (const QString &path : paths) {
        ID3v2Record read;
        ASSERT_TRUE(ReadID3v2(path, read));
        EXPECT_EQ(s(read[ID3v2Slot::TPE1]), "Artist");
        EXPECT_EQ(s(read[ID3v2Slot::TIT2]), "");
    }
    for (const QString &path : paths) {
        EXPECT_TRUE(rewrite(path, ID3v2WriteVersion::V24)) << s(path);
        EXPECT_EQ(occurrences(readFile(path), stream), 6) << s(path);
    }
    const qint64 growth = growthMiB(memory);
    if (growth < 0)
        GTEST_SKIP() << kNoPeak;
    EXPECT_LT(growth, kMemoryBoundMiB);
    std::printf("peak memory grew by %lld MiB\n", static_cast<long long>(growth));
}

// A stream that inflates to far more than any bound, or to more than its frame announces,
// is given up once it passes the bound, whatever the stream says.
TEST(ID3v2Bombs, StreamsBeyondWhatTheyAnnounce)
{
    const QByteArray bomb = zerosStream(2048);  // 2 GiB inflated, about 2 MiB stored
    // The stream itself is sound: a small one of the same make inflates right.
    EXPECT_EQ(qUncompress(be32(3 << 20, false) + zerosStream(3)), QByteArray(3 << 20, '\0'));
    const QByteArray artist = textBody(0, QStringLiteral("Artist"));
    const QByteArray v24 = tag(4, frame24("TIT2", bomb, 0x08) + frame24("TPE1", artist));
    QByteArray announced = be32(16, false) + bomb;
    const QByteArray v23 = tag(3, frame23("TIT2", announced, 0x80) + frame23("TPE1", artist));
    const testsupport::PeakMemory memory;
    for (const QByteArray &t : {v24, v23}) {
        ID3v2Record read;
        EXPECT_TRUE(ReadID3v2(MemoryByteSource(t + fakeAudio()), read));
        EXPECT_EQ(s(read[ID3v2Slot::TIT2]), "");
        EXPECT_EQ(s(read[ID3v2Slot::TPE1]), "Artist");
    }
    const qint64 growth = growthMiB(memory);
    if (growth < 0)
        GTEST_SKIP() << kNoPeak;
    EXPECT_LT(growth, kMemoryBoundMiB);
    std::printf("peak memory grew by %lld MiB\n", static_cast<long long>(growth));
}

} // namespace
