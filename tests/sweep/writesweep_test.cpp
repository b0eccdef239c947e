// The writer over real MP3 files (lame's audio, tagged by lame, by the tagging tools and by
// hand, one with a second tag after the first) whose first tag's header and frame sizes were damaged on purpose, and which were cut inside
// their tag: a write or removal that says True keeps every byte after the old tag, one that
// says False leaves the file byte for byte.  Bounded: a few thousand writes.
#include "core/tags/id3v2writer.h"

#include "support/id3fixtures.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

using namespace id3fixtures;

namespace {

struct Base
{
    QString name;
    QByteArray bytes;
    int64_t tagEnd; // where the real tag ends: everything after it must survive
};

int64_t declaredEnd(const QByteArray &bytes)
{
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const int64_t footer = (p[3] == 4 && (p[5] & 0x10)) ? 10 : 0;
    return 10 + footer + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
}

QList<Base> bases(const QString &dir, QStringList &missing)
{
    QList<Base> out;
    const QString plain = makeAudio(dir);
    if (plain.isEmpty()) {
        missing << "sox/lame";
        return out;
    }
    const QByteArray audio = testsupport::readFile(plain);
    const QByteArray frames23 = frame23("TIT2", textBody(1, QStringLiteral("Title")))
                                + frame23("TPE1", textBody(0, "Artist"))
                                + frame23("COMM", QByteArray("\0eng\0A comment", 15))
                                + frame23("APIC", QByteArray("\0image/jpeg\0\3\0\xFF\xD8\xFF\xE0\0\x10JFIF", 23));
    const QByteArray frames24 = frame24("TIT2", textBody(3, QStringLiteral("Tïtle")))
                                + frame24("TALB", textBody(0, "Album"));
    out << Base{"no padding", tag(3, frames23) + audio, 0}
        << Base{"padding", tag(3, frames23, 0, 700) + audio, 0}
        << Base{"version 2.4 and an ID3v1 tag", tag(4, frames24, 0, 40) + audio + id3v1("T", "A", 2), 0}
        // A second tag after the first, its picture holding the audio's first header: the
        // writer replaces the first tag only.
        << Base{"a second tag stacked after the first",
                tag(3, frames23, 0, 20)
                    + tag(4, frames24 + frame24("APIC", QByteArray("\0image/png\0\3\0", 13) + audio.left(600)))
                    + audio,
                0};
    // lame's own tag.
    const QString lamed = dir + "lame-tagged.mp3";
    if (run("lame", {"--quiet", "-b", "128", "--tt", "Title", "--ta", "Artist", "--add-id3v2",
                     dir + "base.wav", lamed}))
        out << Base{"lame", testsupport::readFile(lamed), 0};
    for (const Fixture &fx : toolFixtures(dir, &missing))
        out << Base{fx.name, fx.bytes, 0};
    for (Base &b : out)
        b.tagEnd = declaredEnd(b.bytes);
    return out;
}

// The offsets of the size fields of the frames of a version-2.3 or 2.4 tag.
QList<int> frameSizeFields(const QByteArray &bytes, int64_t tagEnd)
{
    QList<int> out;
    const bool syncsafe = bytes[3] == 4;
    int64_t p = 10;
    while (p + 10 <= tagEnd && bytes[qsizetype(p)] >= 'A' && bytes[qsizetype(p)] <= 'Z') {
        out << int(p + 4);
        const auto *s = reinterpret_cast<const uchar *>(bytes.constData() + p + 4);
        const int64_t z = syncsafe ? (s[0] << 21) | (s[1] << 14) | (s[2] << 7) | s[3]
                                   : (int64_t(s[0]) << 24) | (s[1] << 16) | (s[2] << 8) | s[3];
        p += 10 + z;
    }
    return out;
}

QByteArray put32(QByteArray bytes, int at, quint32 value, bool syncsafe)
{
    bytes.replace(at, 4, be32(value, syncsafe));
    return bytes;
}

QByteArray putRaw(QByteArray bytes, int at, const char *four)
{
    bytes.replace(at, 4, QByteArray(four, 4));
    return bytes;
}

// A damaged file and the bytes after its old tag, which must survive any write.
struct Form
{
    QByteArray bytes;
    QByteArray kept;
};

// Every damaged form of a file: its header, its frame sizes, random bytes, and cuts.
QList<Form> damaged(const Base &b)
{
    QList<QByteArray> out;
    const QByteArray &f = b.bytes;
    const int64_t size = f.size();
    const int64_t body = b.tagEnd - 10;
    for (int v : {0, 2, 3, 4, 5, 0xFF}) {
        QByteArray m = f;
        m[3] = char(v);
        out << m;
    }
    for (int flags : {0x10, 0x20, 0x40, 0x80, 0xF0, 0xFF}) {
        QByteArray m = f;
        m[5] = char(flags);
        out << m;
    }
    QList<int64_t> sizes = {0, 1, 0x0FFFFFFF, size - 10, size - 9, size - 138, size - 20};
    for (int64_t d : {-100, -11, -10, -1, 1, 4, 9, 10, 11, 100, 417, 418, 1000, 100000})
        sizes << body + d;
    for (int64_t s : sizes) {
        if (s >= 0 && s <= 0x0FFFFFFF)
            out << put32(f, 6, quint32(s), true);
    }
    for (const char *raw : {"\x80\0\0\0", "\x7F\x7F\x7F\x7F", "\xFF\xFF\xFF\xFF", "\0\0\0\x80"})
        out << putRaw(f, 6, raw);

    const bool syncsafe = f[3] == 4;
    for (int at : frameSizeFields(f, b.tagEnd)) {
        const int64_t toEnd = b.tagEnd - (at + 6);
        for (int64_t s : {int64_t(0), int64_t(1), toEnd - 1, toEnd, toEnd + 1, toEnd + 417,
                          size - (at + 6), int64_t(0x0FFFFFFF)}) {
            if (s >= 0 && s <= 0x0FFFFFFF)
                out << put32(f, at, quint32(s), syncsafe);
        }
        for (const char *raw : {"\xFF\xFF\xFF\xFF", "\x7F\xFF\xFF\xFF", "\0\0\x80\0"})
            out << putRaw(f, at, raw);
    }

    // Random bytes in the header and the frame headers, the same every run.
    std::mt19937 random(uint32_t(b.tagEnd * 7919 + size));
    QList<int> places = {3, 4, 5, 6, 7, 8, 9};
    for (int at : frameSizeFields(f, b.tagEnd))
        for (int i = -4; i < 6; ++i)
            places << at + i;
    for (int n = 0; n < 150; ++n) {
        QByteArray m = f;
        const int count = 1 + int(random() % 3);
        for (int i = 0; i < count; ++i)
            m[places[qsizetype(random() % places.size())]] = char(random() & 0xFF);
        out << m;
    }

    QList<Form> forms;
    for (const QByteArray &m : out)
        forms << Form{m, f.mid(qsizetype(b.tagEnd))};
    // Cut inside the tag, alone and with an ID3v1 tag added after the cut.
    const QByteArray v1 = id3v1("Cut", "Here", 1);
    const int64_t step = std::max<int64_t>(1, b.tagEnd / 40);
    for (int64_t k = 0; k < b.tagEnd; k += step) {
        forms << Form{f.left(qsizetype(k)), QByteArray()};
        forms << Form{f.left(qsizetype(k)) + v1, v1};
    }
    return forms;
}

TEST(WriteSweep, DamagedTagsNeverCostAudio)
{
    testsupport::TempDir dir;
    QStringList missing;
    const QList<Base> files = bases(dir.path(), missing);
    if (files.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(", ").toStdString() << " (installed by ./test)";

    ID3v2Record values;
    values[ID3v2Slot::TPE1] = QStringLiteral("Swept artist");
    values[ID3v2Slot::TIT2] = QStringLiteral("A title long enough to need more room than the old tag had");
    const QString path = dir.file(QStringLiteral("sweep.mp3"));
    TagWriteBuffer buffer(64 * 1024);
    int written = 0, refused = 0;
    for (const Base &b : files) {
        ASSERT_GT(b.tagEnd, 10) << b.name.toStdString();
        int n = 0;
        for (const Form &form : damaged(b)) {
            const QByteArray &before = form.bytes;
            ASSERT_TRUE(testsupport::writeFile(path, before));
            const bool remove = n++ % 4 == 3;
            const bool ok = remove ? RemoveID3v2(path, false, &buffer)
                                   : WriteID3v2(path, values, n % 2 ? ID3v2WriteVersion::V23 : ID3v2WriteVersion::V24,
                                                n % 3 == 0, n % 5 == 0, false, &buffer);
            const QByteArray now = testsupport::readFile(path);
            if (ok) {
                ++written;
                ASSERT_TRUE(now.endsWith(form.kept))
                    << b.name.toStdString() << ", damaged form " << n << ": audio lost";
            } else {
                ++refused;
                ASSERT_EQ(now, before) << b.name.toStdString() << ", damaged form " << n
                                       << ": refused but changed";
            }
        }
    }
    // Both answers must have come up often, or the sweep proves little.
    EXPECT_GT(written, 300);
    EXPECT_GT(refused, 100);
    std::printf("%d writes went through, %d were refused\n", written, refused);
    if (!missing.isEmpty())
        std::printf("tools missing (./test installs them): %s\n", qPrintable(missing.join(", ")));
}

} // namespace
