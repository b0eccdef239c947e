// Every fixture cut at every byte of its tag must read without touching memory outside its
// buffer.  Meant to run under AddressSanitizer and UBSan (tests/fuzz/run.sh builds it so),
// and cheap enough to run in the normal build as well.
#include "core/tags/id3v2reader.h"
#include "tests/support/id3fixtures.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace id3fixtures;

namespace {

// Parses a heap copy of exactly n bytes, so one byte too far is a sanitizer report.
void parseExact(const char *data, qint64 n)
{
    std::unique_ptr<char[]> copy(new char[size_t(std::max<qint64>(n, 1))]);
    if (n > 0)
        std::memcpy(copy.get(), data, size_t(n));
    MemoryByteSource src(QByteArrayView(copy.get(), n));
    ID3v2Record record;
    ReadID3v2(src, record);
    KeptFrames kept;
    CollectKeptFrames(src, kept);
    for (const KeptFrame &k : kept)
        ASSERT_EQ(k.length, k.body.size());
    GetID3v2Size(src, 0, false);
    GetID3v2Size(src, 0, true);
}

int sweep(const Fixture &fx)
{
    const qint64 size = fx.bytes.size();
    const qint64 end = std::min(size, fx.tagEnd + 64);
    int cuts = 0;
    for (qint64 n = 0; n <= end; ++n, ++cuts)
        parseExact(fx.bytes.constData(), n);
    // The size field set to every value up to the tag's end: the parser's own buffer then
    // ends at every byte of the frames, with real bytes behind it in the file.
    if (fx.bytes.startsWith("ID3") && size >= 10) {
        QByteArray resized = fx.bytes;
        for (qint64 n = 0; n <= end; ++n, ++cuts) {
            for (int i = 0; i < 4; ++i)
                resized[9 - i] = char((n >> (7 * i)) & 0x7F);
            parseExact(resized.constData(), resized.size());
        }
    }
    // A tag at the end of the file is cut from the front as well.
    if (fx.tagEnd >= size) {
        for (qint64 k = 0; k < size; ++k, ++cuts)
            parseExact(fx.bytes.constData() + k, size - k);
    }
    return cuts;
}

// Seeds for the fuzzer: every fixture, written when VERBENO_WRITE_SEEDS names a folder.
void writeSeeds(const QList<Fixture> &fixtures, const QString &prefix)
{
    const QString dir = qEnvironmentVariable("VERBENO_WRITE_SEEDS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    int i = 0;
    for (const Fixture &fx : fixtures) {
        const QByteArray head = fx.tagEnd >= fx.bytes.size() ? fx.bytes : fx.bytes.left(fx.tagEnd + 256);
        testsupport::writeFile(QStringLiteral("%1/%2-%3").arg(dir, prefix).arg(i++), head);
    }
}

TEST(TagSweep, BuilderFixturesCutAtEveryByte)
{
    const QList<Fixture> fixtures = builderFixtures();
    writeSeeds(fixtures, QStringLiteral("builder"));
    int cuts = 0;
    for (const Fixture &fx : fixtures) {
        SCOPED_TRACE(fx.name.toStdString());
        cuts += sweep(fx);
    }
    EXPECT_GT(cuts, 1000);
}

TEST(TagSweep, ToolFixturesCutAtEveryByte)
{
    testsupport::TempDir dir;
    QStringList missing;
    const QList<Fixture> fixtures = toolFixtures(dir.path(), &missing);
    for (const Fixture &fx : fixtures) {
        SCOPED_TRACE(fx.name.toStdString());
        sweep(fx);
    }
    writeSeeds(fixtures, QStringLiteral("tool"));
    if (!missing.isEmpty())
        GTEST_SKIP() << "tools missing (./test installs them): " << missing.join(", ").toStdString();
}

} // namespace
