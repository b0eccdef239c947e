/*
 * Exercises reading, writing and removing the 128-byte ID3v1 tag at the end of a file. It covers
 * how each field is cut and normalised on a round trip, the older comment layout, file sizes after
 * each operation, read-only files, and failures injected into file operations. Reads go by path
 * and through byte sources, which must agree. The last two tests check that tags written by
 * external tools read right here, and that tags written here read right in mutagen and a
 * TagLib-based helper, skipping when a tool is absent.
 */
#include "core/tags/id3v1.h"

#include "platform/fileops.h"
#include "support/faultyfileops.h"
#include "support/tempdir.h"
#include "tests/support/tagtools.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::FaultyFileOps;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// Filler audio in which consecutive bytes differ by 7 modulo 256, so the filler never holds the
// three bytes TAG by chance.
QByteArray audio(int size = 4000)
{
    QByteArray a(size, '\0');
    for (int i = 0; i < size; ++i)
        a[i] = char((i * 7 + 3) & 0xFF);
    a[0] = char(0xFF);
    a[1] = char(0xFB);
    return a;
}

// Every field is within its limits, so a round trip must return this record unchanged.
ID3v1Record sample()
{
    ID3v1Record r;
    r.Artist = QStringLiteral("Artist");
    r.Album = QStringLiteral("Album");
    r.Title = QStringLiteral("Title");
    r.Year = QStringLiteral("1999");
    r.Genre = QStringLiteral("Rock");
    r.Comment = QStringLiteral("Comment");
    r.Track = QStringLiteral("7");
    return r;
}

// Read back by name and through an open file, which must agree.
ID3v1Record roundTrip(const TempDir &dir, const ID3v1Record &in, int audioSize = 4000)
{
    const QString path = dir.file(QStringLiteral("rt.mp3"));
    writeFile(path, audio(audioSize));
    // With false, read-only files are refused, as ReadOnlyFiles shows. The path is reused, so each
    // call replaces the previous file.
    EXPECT_TRUE(WriteID3v1(path, in, false));
    ID3v1Record out;
    EXPECT_TRUE(ReadID3v1(path, out));
    ID3v1Record fromSource;
    EXPECT_TRUE(ReadID3v1(FileByteSource(path), fromSource));
    EXPECT_EQ(fromSource, out);
    return out;
}

TEST(ID3v1, FieldsRoundTripWithTheirLimits)
{
    TempDir dir;
    const ID3v1Record plain = sample();
    EXPECT_EQ(roundTrip(dir, plain), plain);
    // The tag of a long file lies beyond the head an open file keeps in memory.
    EXPECT_EQ(roundTrip(dir, plain, 40000), plain);

    struct Case
    {
        const char *what;
        void (*change)(ID3v1Record &);
        void (*expect)(ID3v1Record &);
    };
    // Each case edits a fresh sample() and states what must come back. A track outside 1 to 255 or
    // not a number reads back empty, and so does a genre not in the table. CR LF becomes one blank
    // and blanks around values are trimmed. A character outside the single-byte code page becomes
    // '?', while é and € survive.
    const Case cases[] = {
        {"track 0 is none", [](ID3v1Record &r) { r.Track = "0"; }, [](ID3v1Record &r) { r.Track = ""; }},
        {"track 256 is none", [](ID3v1Record &r) { r.Track = "256"; }, [](ID3v1Record &r) { r.Track = ""; }},
        {"track 1000 is none", [](ID3v1Record &r) { r.Track = "1000"; }, [](ID3v1Record &r) { r.Track = ""; }},
        {"track A1 is none", [](ID3v1Record &r) { r.Track = "A1"; }, [](ID3v1Record &r) { r.Track = ""; }},
        {"empty track", [](ID3v1Record &r) { r.Track = ""; }, [](ID3v1Record &r) { r.Track = ""; }},
        {"track 255 with blanks", [](ID3v1Record &r) { r.Track = " 255"; }, [](ID3v1Record &r) { r.Track = "255"; }},
        {"unknown genre", [](ID3v1Record &r) { r.Genre = "Eurodisco"; }, [](ID3v1Record &r) { r.Genre = ""; }},
        {"genre case and blanks", [](ID3v1Record &r) { r.Genre = " hip-hop "; }, [](ID3v1Record &r) { r.Genre = "Hip-Hop"; }},
        {"CR LF in the comment", [](ID3v1Record &r) { r.Comment = "a\r\nb"; }, [](ID3v1Record &r) { r.Comment = "a b"; }},
        {"long values are cut",
         [](ID3v1Record &r) {
             // Each field here is longer than its slot: 30 bytes for title, artist and album, 4
             // for the year and 30 for the comment.
             r.Title = QString(40, u't');
             r.Artist = QString(31, u'a');
             r.Album = QString(30, u'b');
             r.Year = "19999";
             r.Comment = QString(30, u'c');
         },
         [](ID3v1Record &r) {
             r.Title = QString(30, u't');
             r.Artist = QString(30, u'a');
             r.Album = QString(30, u'b');
             r.Year = "1999";
             // The comment keeps 28 characters, not 30, because the 1.1 layout that is written
             // gives the last two comment bytes to a zero and the track number.
             r.Comment = QString(28, u'c');
         }},
        {"code page and substitute",
         [](ID3v1Record &r) { r.Title = QStringLiteral("Caf\u00e9 \u20ac \u0100"); },
         [](ID3v1Record &r) { r.Title = QStringLiteral("Caf\u00e9 \u20ac ?"); }},
        {"blanks around values go",
         [](ID3v1Record &r) { r.Artist = "  A  "; }, [](ID3v1Record &r) { r.Artist = "A"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ID3v1Record in = sample();
        c.change(in);
        ID3v1Record want = sample();
        c.expect(want);
        EXPECT_EQ(roundTrip(dir, in), want);
    }
}

TEST(ID3v1, VersionOneZeroCommentReadsThirtyBytes)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("v10.mp3"));
    // A hand-made 1.0 tag. In the standard layout, offset 97 starts the 30-byte comment, so the
    // x's fill it through byte 126 and leave no zero before a track byte. The genre byte 255 means
    // no genre.
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(97, 30, QByteArray(30, 'x'));
    tag[127] = char(255);
    writeFile(path, audio() + tag);
    ID3v1Record r;
    ASSERT_TRUE(ReadID3v1(path, r));
    EXPECT_EQ(r.Comment, QString(30, u'x'));
    // Byte 125 is not zero, so the reader takes no track and keeps all 30 comment characters.
    EXPECT_EQ(r.Track, QString());
    EXPECT_EQ(r.Genre, QString());
    // Written back in the 1.1 form, the comment loses two characters.
    ASSERT_TRUE(WriteID3v1(path, r, false));
    ID3v1Record again;
    ASSERT_TRUE(ReadID3v1(path, again));
    EXPECT_EQ(again.Comment, QString(28, u'x'));
    // The rewrite replaces the existing tag rather than appending a second one.
    EXPECT_EQ(readFile(path).size(), audio().size() + 128);
}

TEST(ID3v1, SizesOfWriteAndRemove)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("s.mp3"));
    ID3v1Record untouched = sample();

    // Shorter than a tag: no read, no removal, a write appends.
    writeFile(path, QByteArray("short"));
    EXPECT_FALSE(ReadID3v1(path, untouched));
    EXPECT_EQ(untouched, sample());
    // Removal reports false on this 5-byte file, though on a full-size untagged file below it
    // reports true.
    EXPECT_FALSE(RemoveID3v1(path, false));
    EXPECT_TRUE(WriteID3v1(path, sample(), false));
    EXPECT_EQ(readFile(path).size(), 5 + 128);

    // Untagged grows by 128; tagged keeps its size; removing gives back the audio.
    writeFile(path, audio());
    // On an untagged file, removal succeeds and leaves the bytes as they were.
    EXPECT_TRUE(RemoveID3v1(path, false));
    EXPECT_EQ(readFile(path), audio());
    ASSERT_TRUE(WriteID3v1(path, sample(), false));
    EXPECT_EQ(readFile(path).size(), audio().size() + 128);
    // A second write finds the first tag and replaces it, so the size stays at the audio size plus
    // 128.
    ASSERT_TRUE(WriteID3v1(path, sample(), false));
    EXPECT_EQ(readFile(path).size(), audio().size() + 128);
    EXPECT_TRUE(RemoveID3v1(path, false));
    EXPECT_EQ(readFile(path), audio());

    // "TAG" in the last 128 bytes counts as a tag whatever follows.
    QByteArray fake = audio();
    // Only the three marker bytes are written and the rest of those 128 bytes stay filler, yet
    // removal still cuts all 128.
    fake.replace(fake.size() - 128, 3, "TAG");
    writeFile(path, fake);
    EXPECT_TRUE(RemoveID3v1(path, false));
    EXPECT_EQ(readFile(path), fake.left(fake.size() - 128));

    EXPECT_FALSE(ReadID3v1(dir.file(QStringLiteral("missing.mp3")), untouched));
    EXPECT_FALSE(ReadID3v1(FileByteSource(dir.file(QStringLiteral("missing.mp3"))), untouched));
    // Three bytes are too short to hold a tag, even though they start with the marker.
    EXPECT_FALSE(ReadID3v1(MemoryByteSource(QByteArrayView("TAG")), untouched));
    EXPECT_EQ(untouched, sample());
    // Allowing writes to read-only files does not make a missing file writable.
    EXPECT_FALSE(WriteID3v1(dir.file(QStringLiteral("missing.mp3")), sample(), true));
}

TEST(ID3v1, ReadOnlyFiles)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("ro.mp3"));
    writeFile(path, audio());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Refused even as root, who could write it.
    EXPECT_FALSE(WriteID3v1(path, sample(), false));
    EXPECT_FALSE(RemoveID3v1(path, false));
    EXPECT_EQ(readFile(path), audio());
    // With the third argument true the write goes through, and afterwards the owner can write the
    // file.
    EXPECT_TRUE(WriteID3v1(path, sample(), true));
    EXPECT_EQ(readFile(path).size(), audio().size() + 128);
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
}

TEST(ID3v1, FailedWritesLeaveTheFileAsItWas)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("f.mp3"));
    struct Case
    {
        const char *what;
        bool tagged;
        void (*plan)(FaultyFileOps &);
    };
    // Each case pairs a failure plan for the injected file operations with whether the file
    // already carries a tag. This covers both the append to an untagged file and the overwrite of
    // an old tag.
    const Case cases[] = {
        {"append, disk full", false, [](FaultyFileOps &f) { f.failWritesAfter(50); }},
        {"append, write fails", false, [](FaultyFileOps &f) { f.failNth(FaultyFileOps::Write, 1); }},
        {"append, short then fails", false,
         [](FaultyFileOps &f) {
             f.shortNth(FaultyFileOps::Write, 1);
             f.failNth(FaultyFileOps::Write, 2, ENOSPC);
         }},
        {"over a tag, short then fails", true,
         [](FaultyFileOps &f) {
             f.shortNth(FaultyFileOps::Write, 1);
             f.failNth(FaultyFileOps::Write, 2);
         }},
        {"open fails", true, [](FaultyFileOps &f) { f.failNth(FaultyFileOps::Open, 1, EACCES); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray before = audio();
        if (c.tagged) {
            ID3v1Record old = sample();
            old.Title = QStringLiteral("old");
            before += BuildID3v1Tag(old);
        }
        writeFile(path, before);
        FaultyFileOps faulty;
        c.plan(faulty);
        // The scope is made after the plan is set and ends with the iteration, so each case runs
        // with only its own faults.
        fileops::ScopedFileOps scope(faulty);
        ID3v1Record r = sample();
        r.Title = QStringLiteral("new");
        EXPECT_FALSE(WriteID3v1(path, r, false));
        // Whatever stage failed, the file must match its starting bytes exactly: no partial tag is
        // left behind and no old tag is lost.
        EXPECT_EQ(readFile(path), before);
    }
    // A removal whose truncation fails keeps the tag.
    const QByteArray tagged = audio() + BuildID3v1Tag(sample());
    writeFile(path, tagged);
    FaultyFileOps faulty;
    // The first truncation is made to fail, and the file must still hold its tag afterwards.
    faulty.failNth(FaultyFileOps::Truncate, 1);
    fileops::ScopedFileOps scope(faulty);
    EXPECT_FALSE(RemoveID3v1(path, false));
    EXPECT_EQ(readFile(path), tagged);
}

// Tags written by the well-known tools read right in ours.
TEST(ID3v1, ReadsWhatOtherToolsWrite)
{
    REQUIRE_TOOL("lame");
    REQUIRE_TOOL("sox");
    TempDir dir;
    const QString wav = tagtools::makeWav(dir.path(), QStringLiteral("s.wav"), 1, 22050, 1);
    ASSERT_FALSE(wav.isEmpty());
    // One untagged MP3 is encoded once, and each external tagger works on a copy of it.
    const QString plain = tagtools::lameEncode(wav, dir.file(QStringLiteral("p.mp3")), {"-b", "32"});
    ASSERT_FALSE(plain.isEmpty());
    ID3v1Record want;
    want.Artist = QStringLiteral("The Artist");
    want.Album = QStringLiteral("An Album");
    want.Title = QStringLiteral("A Title");
    want.Year = QStringLiteral("2004");
    want.Comment = QStringLiteral("Remark");
    want.Track = QStringLiteral("12");
    want.Genre = QStringLiteral("Jazz");

    struct Writer
    {
        const char *tool;
        QStringList args;
    };
    // Each writer is given the same values. id3v2 takes the genre by its number, 8, which the
    // table names Jazz.
    const Writer writers[] = {
        {"id3v2", {"-1", "-a", "The Artist", "-A", "An Album", "-t", "A Title", "-y", "2004",
                   "-c", "Remark", "-T", "12", "-g", "8"}},
        {"eyeD3", {"-Q", "-1", "-a", "The Artist", "-A", "An Album", "-t", "A Title", "-Y",
                   "2004", "-c", "Remark", "-n", "12", "-G", "Jazz"}},
        {"lame", {}},
    };
    int n = 0;
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.tool);
        // GTEST_SKIP returns from the whole test, so a missing tool also skips the writers after
        // it.
        if (!tagtools::haveTool(QString::fromLatin1(w.tool)))
            GTEST_SKIP() << "needs " << w.tool << " (installed by ./test)";
        const QString path = dir.file(QStringLiteral("w%1.mp3").arg(n++));
        // lame writes the tag itself while encoding, so it needs no copy of the plain file.
        if (QString::fromLatin1(w.tool) == QStringLiteral("lame")) {
            ASSERT_FALSE(tagtools::lameEncode(wav, path,
                                              {"-b", "32", "--id3v1-only", "--ta", "The Artist",
                                               "--tl", "An Album", "--tt", "A Title", "--ty",
                                               "2004", "--tc", "Remark", "--tn", "12", "--tg",
                                               "Jazz"})
                             .isEmpty());
        } else {
            QFile::copy(plain, path);
            QStringList args = w.args;
            args << path;
            const auto r = tagtools::run(QString::fromLatin1(w.tool), args);
            ASSERT_TRUE(r.ok()) << r.err.constData();
        }
        ID3v1Record got;
        ASSERT_TRUE(ReadID3v1(path, got));
        EXPECT_EQ(got, want);
    }
}

// Ours read right in mutagen and TagLib.
TEST(ID3v1, OthersReadWhatWeWrite)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    TempDir dir;
    const QString path = dir.file(QStringLiteral("ours.mp3"));
    writeFile(path, audio());
    ID3v1Record r = sample();
    // é and € are both in the written code page, so the title is stored without '?'.
    r.Title = QStringLiteral("Caf\u00e9 \u20ac");
    r.Track = QStringLiteral("12");
    r.Genre = QStringLiteral("Jazz");
    ASSERT_TRUE(WriteID3v1(path, r, false));

    // The script reads the last 128 bytes with mutagen and prints one JSON object, with every
    // frame as text and the genre as its first name.
    const auto py = tagtools::python(QStringLiteral(R"(
import sys, json
from mutagen.id3 import ParseID3v1
frames = ParseID3v1(open(sys.argv[1], 'rb').read()[-128:])
out = {k: str(v) for k, v in frames.items()}
out['TCON'] = frames['TCON'].genres[0]
print(json.dumps(out))
)"),
                                     {path});
    ASSERT_TRUE(py.ok()) << py.err.constData();
    const QJsonObject m = QJsonDocument::fromJson(py.out).object();
    EXPECT_EQ(m.value("TPE1").toString(), r.Artist);
    EXPECT_EQ(m.value("TALB").toString(), r.Album);
    EXPECT_EQ(m.value("TIT2").toString(), QStringLiteral("Caf\u00e9 \u0080")); // mutagen: Latin-1
    EXPECT_EQ(m.value("TDRC").toString(), r.Year);
    EXPECT_EQ(m.value("COMM").toString(), r.Comment);
    EXPECT_EQ(m.value("TRCK").toString(), r.Track);
    EXPECT_EQ(m.value("TCON").toString(), r.Genre);

    // The helper is built alongside this program's binaries, and the test skips when it is absent.
    const QString taglib = QStringLiteral(VERBENO_BIN_DIR "/taglib-tagger");
    if (!tagtools::haveTool(taglib))
        GTEST_SKIP() << "taglib-tagger was not built (needs libtag1-dev)";
    const auto t = tagtools::run(taglib, {QStringLiteral("dump1"), path});
    ASSERT_TRUE(t.ok());
    const QString out = QString::fromUtf8(t.out);
    EXPECT_TRUE(out.contains(QStringLiteral("ARTIST=Artist\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("ALBUM=Album\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("YEAR=1999\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("COMMENT=Comment\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("TRACK=12\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("GENRE=Jazz\n")));
    // The title is matched only up to é, with no newline, so how TagLib renders the € byte does
    // not matter.
    EXPECT_TRUE(out.contains(QStringLiteral("TITLE=Caf\u00e9")));
}

} // namespace
