// Compressed frames a rewrite keeps but does not change go back as they were stored where the
// version stays, and compressed again where it changes: writing the file ten times leaves its
// size where the first write put it, and each write takes the memory of the first.  mutagen
// reads the same frames afterwards; the audio keeps its checksum.
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"

#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/peakmemory.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <iostream>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

using namespace id3fixtures;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

constexpr int kMiB = 1 << 20;

// A TXXX body of about `bytes` bytes of text, its description numbered.
QByteArray userText(int n, int bytes)
{
    const QByteArray head = QByteArray("\0Part ", 6) + QByteArray::number(n) + '\0';
    QByteArray text;
    text.reserve(bytes);
    while (text.size() < bytes - head.size())
        text += "the quick brown fox jumps over the lazy dog " + QByteArray::number(text.size())
                + ' ';
    return head + text.left(bytes - head.size());
}

QByteArray compressedFrame(int version, const QByteArray &body)
{
    const QByteArray stream = deflated(body);
    if (version == 3)
        return frame23("TXXX", be32(quint32(body.size()), false) + stream, 0x80);
    return frame24("TXXX", be32(quint32(body.size()), true) + stream, 0x09);
}

// A tag with a title and `count` compressed TXXX frames of `bytes` bytes each once inflated.
QByteArray compressedTag(int version, int count, int bytes, bool distinct)
{
    QByteArray frames = version == 3 ? frame23("TIT2", textBody(0, "Old title"))
                                     : frame24("TIT2", textBody(0, "Old title"));
    const QByteArray same = distinct ? QByteArray() : compressedFrame(version, userText(0, bytes));
    for (int i = 0; i < count; ++i)
        frames += distinct ? compressedFrame(version, userText(i, bytes)) : same;
    return tag(version, frames, 0, 512);
}

bool writeTitle(const QString &path, int version)
{
    ID3v2Record read;
    ReadID3v2(path, read);
    TagRecord values = ID3v2ToTagRecord(read);
    values.Title = QStringLiteral("New title");
    return WriteID3v2(path, TagRecordToID3v2(values),
                      version == 4 ? ID3v2WriteVersion::V24 : ID3v2WriteVersion::V23, false,
                      false, false);
}

// Each TXXX as mutagen reads it: description and the MD5 of its text.
const char kUserTexts[] = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
out = []
for path in sys.argv[1:]:
    t = ID3(path)
    out.append(sorted('%s=%s' % (f.desc, hashlib.md5(''.join(f.text).encode()).hexdigest())
                      for f in t.getall('TXXX')))
print(json.dumps(out))
)PY";

struct Case
{
    const char *name;
    int from;
    int to;
    int count;
    int bytes;
    bool distinct;  // frames of their own (judged by mutagen), or one frame repeated
};

TEST(ID3v2Compressed, FramesNotChangedAreWrittenAsStoredTenTimesOver)
{
    const Case cases[] = {
        {"eight of 3 MiB, 2.3", 3, 3, 8, 3 * kMiB, true},
        {"eight of 3 MiB, 2.4", 4, 4, 8, 3 * kMiB, true},
        {"eight of 3 MiB, 2.3 to 2.4", 3, 4, 8, 3 * kMiB, true},
        {"eight of 3 MiB, 2.4 to 2.3", 4, 3, 8, 3 * kMiB, true},
        {"sixty just under 4 MiB, 2.4", 4, 4, 60, 4 * kMiB - 1024, false},
        {"sixty just under 4 MiB, 2.3", 3, 3, 60, 4 * kMiB - 1024, false},
    };
    TempDir tmp;
    QStringList judged;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.file(QString::fromUtf8(c.name) + QStringLiteral(".mp3"));
        const QByteArray audio = fakeAudio(20000);
        ASSERT_TRUE(writeFile(path, compressedTag(c.from, c.count, c.bytes, c.distinct) + audio));
        const QString before = tmp.file(QString::fromUtf8(c.name) + QStringLiteral(".before.mp3"));
        ASSERT_TRUE(QFile::copy(path, before));
        const qint64 original = QFileInfo(path).size();

        QList<qint64> sizes;
        QList<qint64> peaks;
        for (int write = 0; write < 10; ++write) {
            const testsupport::PeakMemory peak;
            ASSERT_TRUE(writeTitle(path, c.to)) << "write " << write + 1;
            peaks << peak.growthKiB();
            sizes << QFileInfo(path).size();
        }
        std::cout << c.name << ": " << original << " bytes before; after each write:";
        for (int i = 0; i < 10; ++i)
            std::cout << ' ' << sizes[i] << " (" << peaks[i] / 1024 << " MiB)";
        std::cout << '\n';
        // The first write may find the tag a new room; every later one writes the same title.
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ(sizes[i], sizes[0]) << "write " << i + 1;
        EXPECT_LT(sizes[0], original + 8192);
        if (peaks[0] >= 0) {
            EXPECT_LE(peaks[9], peaks[0] + peaks[0] / 10 + 1024) << "KiB";
        }
        const QByteArray bytes = readFile(path);
        EXPECT_TRUE(bytes.endsWith(audio));
        EXPECT_EQ(mutagenframes::audioDigest(bytes), mutagenframes::audioDigest(readFile(before)));

        ID3v2Record read;
        ASSERT_TRUE(ReadID3v2(path, read));
        EXPECT_EQ(read[ID3v2Slot::TIT2], QStringLiteral("New title"));
        if (c.distinct)
            judged << before << path;
    }

    if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    const auto r = tagtools::python(QString::fromUtf8(kUserTexts), judged);
    if (!r.ok())
        GTEST_SKIP() << "needs mutagen: " << r.err.toStdString();
    const QJsonArray all = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(all.size(), judged.size());
    for (qsizetype i = 0; i + 1 < all.size(); i += 2) {
        SCOPED_TRACE(judged[i].toStdString());
        EXPECT_EQ(all[i].toArray().size(), 8);
        EXPECT_EQ(all[i], all[i + 1]);
    }
}

// A PRIV body of exactly `bytes` bytes once inflated, distinct for each n.
QByteArray privateData(int n, int bytes)
{
    return QByteArray("owner", 5) + QByteArray::number(n) + '\0' + userText(n, bytes).mid(7);
}

// Five compressed PRIV frames of 4 MiB each, stored in version 2.4 without the data-length
// indicator (other programs write them so, and mutagen reads them), and behind them the
// compressed frame of a value the record writes: the PRIVs alone would take up the whole of
// one read's inflation bound.  The write replaces that frame, whether version 2.4 or 2.3 is
// written, and keeps the others; it fails where it cannot, the file as it was.
TEST(ID3v2Compressed, ValuesBehindLargeCompressedFramesAreWritten)
{
    QByteArray privs;
    for (int i = 0; i < 5; ++i) {
        const QByteArray body = privateData(i, 4 * kMiB);
        ASSERT_EQ(body.size(), 4 * kMiB);
        privs += frame24("PRIV", deflated(body), 0x08);
    }
    const struct
    {
        const char *id;
        int slot;
        const char *old;
    } cases[] = {
        {"TIT2", ID3v2Slot::TIT2, "Old Compressed Title"},
        {"TPE1", ID3v2Slot::TPE1, "Old Compressed Artist"},
        {"TALB", ID3v2Slot::TALB, "Old Compressed Album"},
    };
    const QByteArray audio = fakeAudio(20000);
    TempDir tmp;
    QStringList judged;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QByteArray old = frame24(c.id, deflated(textBody(0, QString::fromLatin1(c.old))), 0x08);
        const QByteArray original = tag(4, privs + old, 0, 256) + audio;
        const QString source = tmp.file(QStringLiteral("%1.mp3").arg(QLatin1String(c.id)));
        ASSERT_TRUE(writeFile(source, original));
        judged << source;
        for (int version : {ID3v2WriteVersion::V24, ID3v2WriteVersion::V23}) {
            SCOPED_TRACE(version == ID3v2WriteVersion::V24 ? "to version 2.4" : "to version 2.3");
            const QString path = tmp.file(QStringLiteral("%1-%2.mp3").arg(QLatin1String(c.id)).arg(version));
            ASSERT_TRUE(writeFile(path, original));
            ID3v2Record read;
            ASSERT_TRUE(ReadID3v2(path, read));
            EXPECT_EQ(read[c.slot].toStdString(), c.old);
            read[c.slot] = QStringLiteral("New Value");
            ASSERT_TRUE(WriteID3v2(path, read, version, false, false, false));
            const QByteArray bytes = readFile(path);
            EXPECT_EQ(mutagenframes::audioDigest(bytes), mutagenframes::audioDigest(original));
            ID3v2Record back;
            ASSERT_TRUE(ReadID3v2(path, back));
            EXPECT_EQ(back[c.slot], QStringLiteral("New Value"));
            // One frame of the id, the new one; the five PRIVs stay.
            KeptFrames frames;
            CollectKeptFrames(MemoryByteSource(bytes), frames);
            int ofId = 0;
            int privCount = 0;
            for (const KeptFrame &k : frames) {
                ofId += k.id == c.id;
                privCount += k.id == "PRIV";
            }
            EXPECT_EQ(ofId, 1);
            EXPECT_EQ(privCount, 5);
            judged << path;
        }
    }

    if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    QString error;
    const QList<QJsonObject> all = mutagenframes::frameDigests(judged, &error);
    if (all.isEmpty())
        GTEST_SKIP() << "needs mutagen: " << error.toStdString();
    ASSERT_EQ(all.size(), judged.size());
    for (qsizetype i = 0; i < all.size(); i += 3) {
        const char *id = cases[i / 3].id;
        QJsonObject before = all[i]["frames"].toObject();
        before.remove(QLatin1String(id));
        EXPECT_EQ(before.size(), 5);
        for (qsizetype w = 1; w <= 2; ++w) {
            SCOPED_TRACE(judged[i + w].toStdString());
            QJsonObject after = all[i + w]["frames"].toObject();
            after.remove(QLatin1String(id));
            EXPECT_EQ(after, before);
            EXPECT_EQ(all[i + w]["values"].toObject()[QLatin1String(id)].toArray(),
                      QJsonArray{QStringLiteral("New Value")});
        }
    }
}

} // namespace
