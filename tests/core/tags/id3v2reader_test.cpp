/*
 * Checks the ID3v2 reader against tags built byte by byte, against fixture files, and against the
 * Python mutagen library. Most tests build a tag with the id3fixtures helpers (tag, frame22/23/24,
 * textBody, be32). They feed it through MemoryByteSource via readBytes or collect, then compare
 * record slots or kept frames with expected text. The mutagen tests write each tag to a temp
 * directory and make one mutagenValues call for all paths. They then compare its thirteen values
 * per file, index for index, with ID3v2ToTagRecord output in storageOrder. Those tests skip when
 * mutagenValues returns an empty list.
 */
#include "core/tags/id3v2reader.h"

#include "core/tags/id3v2codec.h"
#include "tests/support/id3fixtures.h"
#include "tests/support/tempdir.h"

#include <QFile>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace id3fixtures;
using namespace Qt::StringLiterals;

namespace {

// Converts to std::string so EXPECT_EQ compares and prints plain text on failure.
std::string s(const QString &q)
{
    return q.toStdString();
}

// Result of one ReadID3v2 call on memory bytes: whether a tag was found, the major version written
// through the pointer argument, and the filled record.
struct Read
{
    bool found = false;
    int version = 0;
    ID3v2Record record;
};

// Each call starts from a default record, so a slot left empty by the reader compares as an empty
// string rather than as a leftover value.
Read readBytes(const QByteArray &bytes)
{
    Read r;
    MemoryByteSource src(bytes);
    r.found = ReadID3v2(src, r.record, &r.version);
    return r;
}

// Runs the collect mode over the bytes and returns every frame it kept, already converted to
// version-2.3 ids.
KeptFrames collect(const QByteArray &bytes)
{
    KeptFrames kept;
    MemoryByteSource src(bytes);
    CollectKeptFrames(src, kept);
    return kept;
}

// Linear scan that returns the first kept frame with the id, or nullptr when there is none; with
// duplicate ids, later ones are never returned.
const KeptFrame *findKept(const KeptFrames &kept, const char *id)
{
    for (const KeptFrame &k : kept) {
        if (k.id == id)
            return &k;
    }
    return nullptr;
}

// One expected value: the frame id is turned into a record slot by ID3v2SlotOf, so version-2.2 ids
// such as TT2 are never used here.
struct Expect
{
    const char *frame;
    QString value;
};

// One builder fixture with whether a tag must be found, its major version and the slot values it
// must produce.
struct FixtureCase
{
    const char *fixture;
    bool found;
    int version;
    std::vector<Expect> values;
};

TEST(ID3v2Reader, BuilderFixturesReadRight)
{
    // Values are checked one by one, so a slot not listed here is not checked for that fixture.
    const FixtureCase cases[] = {
        {"v22", true, 2,
         {{"TIT2", "Title22"}, {"TPE1", "Artist22"}, {"TALB", "Album22"}, {"TYER", "1987"},
          {"TCON", "Jazz"}, {"COMM", "Comment22"}, {"TRCK", "4/9"}, {"TPOS", "1/1"},
          {"TCOM", "Composer22"}}},
        {"v23-unsync", true, 3,
         {{"TIT2", QString::fromLatin1("Y\xFF\xE0-\xFF")},
          {"TPE1", QString::fromUtf16(u"\u00FF\u00FF Art")}, {"TALB", "AlbumU"}}},
        {"v24-frame-unsync-dli", true, 4,
         {{"TIT2", QString::fromUtf16(u"\u00FF\u00E0 Unsync")},
          {"TPE1", QString::fromUtf16(u"Ärtist")}, {"TALB", "Album24D"}}},
        {"v23-extended", true, 3, {{"TIT2", "ExtTitle"}, {"TPE1", "ExtArtist"}}},
        {"v24-extended", true, 4, {{"TIT2", "Ext24"}, {"TYER", "1990"}}},
        {"v24-plain-size", true, 4,
         {{"TIT2", QString(254, u'x')}, {"TPE1", "PlainArtist"}, {"TALB", "PlainAlbum"}}},
        {"v24-appended-footer", true, 4, {{"TIT2", "Appended"}, {"TPE1", "AppArtist"}}},
        {"size-zero", false, 0, {}},
        // The update tag adds its title to the first tag's values.
        {"v24-seek-update", true, 4,
         {{"TPE1", "SeekArtist"}, {"TALB", "SeekAlbum"}, {"TIT2", "UpdateTitle"}}},
        {"v23-frames", true, 3,
         {{"TYER", "1999"}, {"TCON", "Remix"}, {"COMM", "Comment two"},
          {"TXXX", "txxx value"}, {"WXXX", "http://w.example/"},
          {"WOAR", "http://artist.example/"}, {"TRCK", "07"}, {"TPE2", "Band"},
          {"TENC", ""}, {"TCOP", "(C) Grp"}, {"USLT", "line1\r\nline2"}, {"TDRL", "2005"},
          {"TOPE", "Enc7"}}},
        {"v24-frames", true, 4,
         {{"TPE1", "One"}, {"TYER", "2001"}, {"TDOR", "2003-05-01"}, {"TIPL", "producer"},
          {"TCON", "Jazz"}, {"TPOS", "2/3"}, {"TENC", ""}}},
    };
    for (const FixtureCase &c : cases) {
        const Fixture fx = builderFixture(c.fixture);
        // An empty fixture would read as "no tag" and let the size-zero style expectations pass by
        // accident, so it stops the test instead.
        ASSERT_FALSE(fx.bytes.isEmpty()) << c.fixture;
        const Read r = readBytes(fx.bytes);
        EXPECT_EQ(r.found, c.found) << c.fixture;
        // The version is compared only for found tags; for size-zero the expected 0 is never
        // checked.
        if (c.found) {
            EXPECT_EQ(r.version, c.version) << c.fixture;
        }
        // The fixture name and the frame id are streamed into the failure message, so a mismatch
        // names both.
        for (const Expect &e : c.values)
            EXPECT_EQ(s(r.record[ID3v2SlotOf(e.frame)]), s(e.value)) << c.fixture << " " << e.frame;
    }
}

// Runs both frame orders, so the TYER preference cannot come from "last frame wins" or "first
// frame wins".
TEST(ID3v2Reader, YearPrefersTyerOverTdrc)
{
    for (bool tdrcFirst : {false, true}) {
        const QByteArray tyer = frame23("TYER", textBody(0, "1999"));
        const QByteArray tdrc = frame23("TDRC", textBody(0, "2001-04-01"));
        const Read r = readBytes(tag(3, tdrcFirst ? tdrc + tyer : tyer + tdrc));
        EXPECT_EQ(s(r.record[ID3v2Slot::TYER]), "1999");
    }
    // With no TYER, the year slot takes the leading "2001" of the TDRC date "2001-04-01" rather
    // than the whole date.
    const Read onlyTdrc = readBytes(tag(3, frame23("TDRC", textBody(0, "2001-04-01"))));
    EXPECT_EQ(s(onlyTdrc.record[ID3v2Slot::TYER]), "2001");
}

// The record is seeded with "kept" before each failing read to show that a read finding no tag
// leaves earlier slots untouched.
TEST(ID3v2Reader, NoTagLeavesRecordAlone)
{
    ID3v2Record record;
    record[ID3v2Slot::TPE1] = "kept";
    // Audio followed by an ID3v1 tag has no ID3v2 header at offset 0, so nothing is found.
    const QByteArray bytes = fakeAudio() + id3v1("T", "A");
    MemoryByteSource src(bytes);
    EXPECT_FALSE(ReadID3v2(src, record));
    EXPECT_EQ(s(record[ID3v2Slot::TPE1]), "kept");
    EXPECT_FALSE(ReadID3v2(QStringLiteral("/nonexistent/file.mp3"), record));
    EXPECT_EQ(s(record[ID3v2Slot::TPE1]), "kept");
    // Neither a folder nor a FIFO named like an MP3 is read (nor hangs the open).
    testsupport::TempDir dir;
    // mkfifo must succeed with mode 0600, or the FIFO check below would test a missing file
    // instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pipe.mp3")).constData(), 0600), 0);
    EXPECT_FALSE(ReadID3v2(dir.file("pipe.mp3"), record));
    EXPECT_FALSE(ReadID3v2(dir.path(), record));
    // Size 0 is no tag, even in front of audio.
    const QByteArray zeroBytes = builderFixture("size-zero").bytes;
    MemoryByteSource zero(zeroBytes);
    EXPECT_FALSE(ReadID3v2(zero, record));
    EXPECT_EQ(s(record[ID3v2Slot::TPE1]), "kept");
    // A tag of an unknown major version counts as found and fills nothing.
    const QByteArray v5 = QByteArray("ID3\x05\0\0\0\0\0\x10", 10) + QByteArray(16, 'A');
    MemoryByteSource five(v5);
    int version = 0;
    // The version is reported even though no frame of that version is understood.
    EXPECT_TRUE(ReadID3v2(five, record, &version));
    EXPECT_EQ(version, 5);
    EXPECT_EQ(s(record[ID3v2Slot::TPE1]), "kept");
}

TEST(ID3v2Reader, FooterMustPointAtAHeader)
{
    // The fixture has its tag appended after other bytes and reachable only through its footer.
    // The assertion that "ID3" is not at offset 0 confirms this.
    Fixture fx = builderFixture("v24-appended-footer");
    const qsizetype at = fx.bytes.indexOf("ID3");
    ASSERT_GT(at, 0);
    // Changing the first header byte to 'X' leaves the footer pointing at bytes that are no longer
    // a header, so no tag is found.
    fx.bytes[at] = 'X';
    EXPECT_FALSE(readBytes(fx.bytes).found);
    // A non-update second tag empties what the first one filled.
    const QByteArray first = tag(4, frame24("TPE1", textBody(3, "A")) + frame24("SEEK", be32(0, false)));
    const QByteArray second = tag(4, frame24("TIT2", textBody(3, "B")));
    const Read r = readBytes(first + second);
    EXPECT_EQ(s(r.record[ID3v2Slot::TPE1]), "");
    EXPECT_EQ(s(r.record[ID3v2Slot::TIT2]), "B");
}

TEST(ID3v2Reader, FrameLoopEnds)
{
    // Padding ends the loop; so does a frame running past the body (the frames after it
    // are never seen).
    const QByteArray past = frame23("TIT2", textBody(0, "T")) +
                            QByteArray("TPE1\0\0\x10\0\0\0", 10) + frame23("TALB", textBody(0, "Al"));
    const Read r = readBytes(tag(3, past));
    EXPECT_EQ(s(r.record[ID3v2Slot::TIT2]), "T");
    EXPECT_EQ(s(r.record[ID3v2Slot::TPE1]), "");
    EXPECT_EQ(s(r.record[ID3v2Slot::TALB]), "");
}

TEST(ID3v2Reader, CollectModeKeepsFramesInVersion23Form)
{
    {
        // Version-2.2 fixture: every kept frame must come out with a four-character id and a
        // length equal to its converted body.
        const KeptFrames kept = collect(builderFixture("v22").bytes);
        EXPECT_EQ(findKept(kept, "CRM"), nullptr);
        // Frames with no version-2.3 counterpart are dropped rather than kept under their old id.
        EXPECT_EQ(findKept(kept, "XYZ"), nullptr);  // no version-2.3 form: dropped
        for (const KeptFrame &k : kept) {
            EXPECT_EQ(k.id.size(), 4) << k.id.constData();
            EXPECT_EQ(k.length, k.body.size());
        }
        const KeptFrame *apic = findKept(kept, "APIC");
        ASSERT_NE(apic, nullptr);
        EXPECT_EQ(apic->length, 29 + 8);
        // The converted picture body is encoding 0, "image/jpeg" with its terminator, picture type
        // 3, then "pic" with its terminator: 1+11+1+4 = 17 bytes.
        EXPECT_TRUE(apic->body.startsWith(QByteArray("\0image/jpeg\0\x03pic\0", 17)));
        const KeptFrame *link = findKept(kept, "LINK");
        ASSERT_NE(link, nullptr);
        // The linked-frame id inside the link body is converted to its four-character form as
        // well.
        EXPECT_EQ(link->body, QByteArray("TIT2http://x.example/"));
        ASSERT_NE(findKept(kept, "TCMP"), nullptr);
        const KeptFrame *tit2 = findKept(kept, "TIT2");
        ASSERT_NE(tit2, nullptr);
        EXPECT_EQ(tit2->body, textBody(0, "Title22"));
    }
    {
        // Version-2.4-only frames come back under their version-2.3 ids, TDOR as TORY and TIPL as
        // IPLS.
        const KeptFrames kept = collect(builderFixture("v24-frames").bytes);
        // The original date is kept whole; only a version-2.3 writer cuts it to the year.
        const KeptFrame *tory = findKept(kept, "TORY");
        ASSERT_NE(tory, nullptr);
        EXPECT_EQ(tory->body, textBody(0, "2003-05-01"));
        EXPECT_NE(findKept(kept, "IPLS"), nullptr);
        // A compressed frame that does not inflate is kept as it was stored.
        const KeptFrame *tenc = findKept(kept, "TENC");
        ASSERT_NE(tenc, nullptr);
        EXPECT_TRUE(tenc->asStored());
        EXPECT_EQ(tenc->body, textBody(3, "Enc"));
    }
    {
        // Frame-level unsynchronisation and the data-length indicator are removed before keeping,
        // so the bodies equal plain textBody output.
        const KeptFrames kept = collect(builderFixture("v24-frame-unsync-dli").bytes);
        const KeptFrame *tit2 = findKept(kept, "TIT2");
        ASSERT_NE(tit2, nullptr);
        EXPECT_EQ(tit2->body, textBody(1, QString::fromUtf16(u"\u00FF\u00E0 Unsync")));
        const KeptFrame *talb = findKept(kept, "TALB");
        ASSERT_NE(talb, nullptr);
        EXPECT_EQ(talb->body, textBody(0, "Album24D"));
    }
    {
        const KeptFrames kept = collect(builderFixture("v23-unsync").bytes);
        const KeptFrame *apic = findKept(kept, "APIC");
        ASSERT_NE(apic, nullptr);
        // Only the zero bytes inserted by unsynchronisation are removed, so the 0xFF 0x00 pair in
        // the picture tail survives.
        EXPECT_TRUE(apic->body.endsWith(QByteArray("\xFF\xE0\xFF\x00\xFF", 5)));
        // SEEK is consumed by the reader and not kept. The TIT2 that is kept comes from the tag
        // the SEEK leads to.
        const KeptFrames seek = collect(builderFixture("v24-seek-update").bytes);
        EXPECT_EQ(findKept(seek, "SEEK"), nullptr);
        EXPECT_NE(findKept(seek, "TIT2"), nullptr);  // from the chained tag
    }
    // Pictures and links too short to convert are not kept.
    const KeptFrames shortOnes = collect(tag(2, frame22("PIC", QByteArray("\0JPG", 4)) +
                                                    frame22("LNK", QByteArray("TT", 2)) +
                                                    frame22("TT2", textBody(0, "x"))));
    // The PIC body "\0JPG" has no picture type or description, and the LNK body "TT" is shorter
    // than a three-character id. Only TT2, converted to TIT2, is kept.
    ASSERT_EQ(shortOnes.size(), 1);
    EXPECT_EQ(shortOnes[0].id, "TIT2");
}

TEST(ID3v2Reader, PictureFormatsBecomeMimeTypes)
{
    // Each case maps a version-2.2 three-byte picture format to the MIME type the version-2.3 APIC
    // carries. Known names map regardless of case, "-->" passes through unchanged, and an unknown
    // name becomes "image/" plus its lowercased text with the trailing zero dropped.
    const struct {
        QByteArray format;
        QByteArray mime;
    } cases[] = {
        {"PNG", "image/png"}, {"png", "image/png"}, {"JPG", "image/jpeg"}, {"-->", "-->"},
        {"GIF", "image/gif"}, {QByteArray("BM\0", 3), "image/bm"},
    };
    for (const auto &c : cases) {
        // The 6-byte body is encoding 0, the three format bytes, picture type 3 and an empty
        // description terminator. The length field starts at 6 and must be updated after
        // conversion.
        KeptFrames kept{KeptFrame{"PIC", 6, QByteArray(1, '\0') + c.format + "\x03\0"}};
        // Converts the frame at index 0 in place, replacing its id, body and length.
        EXPECT_TRUE(ConvertKeptFrame(kept, 0));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].id, "APIC");
        EXPECT_EQ(kept[0].body, QByteArray(1, '\0') + c.mime + '\0' + "\x03\0") << c.format.constData();
        EXPECT_EQ(kept[0].length, kept[0].body.size());
    }
    KeptFrames none;
    // Index 0 in an empty list is out of range, so the conversion reports failure.
    EXPECT_FALSE(ConvertKeptFrame(none, 0));
}

TEST(ID3v2Reader, GetID3v2Size)
{
    // Header "ID3", major 4, revision 0, flags 0x10 (footer present) and a syncsafe size of 1000.
    QByteArray tag24 = QByteArray("ID3\x04\0\x10", 6) + id3fixtures::be32(1000, true);
    // 1010 bytes: the 1000-byte body plus 10 bytes of footer room.
    tag24 += QByteArray(1010, 'x');
    const QByteArray file24 = tag24 + fakeAudio();
    MemoryByteSource src(file24);
    // The full size is 10 header + 1000 body + 10 footer = 1020. With the third argument true,
    // only the 1000 from the header is returned. At offset 5 there is no "ID3", which gives 0.
    EXPECT_EQ(GetID3v2Size(src, 0, false), 1020);
    EXPECT_EQ(GetID3v2Size(src, 0, true), 1000);
    EXPECT_EQ(GetID3v2Size(src, 5, false), 0);
    // No footer flag in version 2.3.
    QByteArray tag23 = tag24;
    // With major 3, the 0x10 flag does not add a footer, so the size is 10 + 1000 = 1010.
    tag23[3] = 3;
    const QByteArray file23 = tag23 + fakeAudio();
    MemoryByteSource src23(file23);
    EXPECT_EQ(GetID3v2Size(src23, 0, false), 1010);
    // A size beyond the end of the file: bare gives the file size, otherwise the tag ends
    // where the first four zero bytes begin.
    const QByteArray truncated = QByteArray("ID3\x03\0\0", 6) + id3fixtures::be32(100000, true) +
                                 QByteArray(50, 'x') + QByteArray(4, '\0') + QByteArray(20, 'y');
    MemoryByteSource shortSrc(truncated);
    // The header claims 100000 bytes. Bare mode falls back to the source size, here 10+50+4+20 =
    // 84 bytes.
    EXPECT_EQ(GetID3v2Size(shortSrc, 0, true), truncated.size());
    // The four zero bytes start 60 bytes in, after the 10-byte header and 50 'x' bytes, so the tag
    // is taken to end there.
    EXPECT_EQ(GetID3v2Size(shortSrc, 0, false), 60);
    const QByteArray noZeros = QByteArray("ID3\x03\0\0", 6) + id3fixtures::be32(100000, true) +
                               QByteArray(50, 'x');
    MemoryByteSource noZerosSrc(noZeros);
    // A claimed size beyond the end with no run of four zeros gives 0.
    EXPECT_EQ(GetID3v2Size(noZerosSrc, 0, false), 0);
}

TEST(ID3v2Reader, DecodeFrameText)
{
    // Cases cover how the body is cut for each frame kind. For text frames the encoding byte is
    // skipped, and an empty body or one with only an encoding byte gives "". TXXX/TXX and WXXX
    // skip the description up to its terminator. COMM, COM and "COM " skip a 3-byte language and
    // the description, and too short a body for the language gives "". Plain URL frames end at the
    // first zero. SEEK is printed as a plain 32-bit number, and 3 bytes give "". APIC is not text
    // and gives "".
    const struct {
        const char *id;
        QByteArray body;
        QString text;
    } cases[] = {
        {"TIT2", textBody(0, "A"), "A"},
        {"TIT2", QByteArray(), ""},
        {"TIT2", QByteArray(1, '\x01'), ""},
        {"TXXX", textBody(0, "d", true) + "v", "v"},
        {"TXX", textBody(3, "d", true) + "v", "v"},
        {"COMM", QByteArray("\0eng", 4) + QByteArray("d\0c", 3), "c"},
        {"COM", QByteArray("\0eng", 4) + QByteArray("\0c", 2), "c"},
        {"COM ", QByteArray("\0eng", 4) + QByteArray("\0c", 2), "c"},
        {"COMM", QByteArray("\0en", 3), ""},
        {"ULT", QByteArray("\0eng\0lyrics", 11), "lyrics"},
        {"WXXX", textBody(1, "d", true) + "http://u/", "http://u/"},
        {"WOAR", QByteArray("http://a/\0junk", 14), "http://a/"},
        {"SEEK", be32(513, false), "513"},
        {"SEEK", QByteArray(3, '\0'), ""},
        {"APIC", textBody(0, "x"), ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(s(DecodeFrameText(c.body.constData(), QByteArrayView(c.id), c.body.size())),
                  s(c.text))
            << c.id << " " << c.body.toHex().constData();
    }
}

TEST(ID3v2Reader, SmallHelpers)
{
    // Four zero bytes pass as an id while lowercase letters and a space do not, so "COM " is not a
    // frame id even though MapFrameID accepts it.
    EXPECT_TRUE(IsFrameID("TIT2"));
    EXPECT_TRUE(IsFrameID(QByteArray(4, '\0').constData()));
    EXPECT_FALSE(IsFrameID("tit2"));
    EXPECT_FALSE(IsFrameID("COM "));
    const struct {
        QByteArray in;
        QByteArray out;
        int64_t removed;
    } unsync[] = {
        {QByteArray("\xFF\x00\xE0", 3), QByteArray("\xFF\xE0", 2), 1},
        {QByteArray("\xFF\x00\x00", 3), QByteArray("\xFF\x00", 2), 1},
        {QByteArray("\xFF\xFF\x00", 3), QByteArray("\xFF\xFF", 2), 1},
        {QByteArray("a\xFF", 2), QByteArray("a\xFF", 2), 0},
        {QByteArray("abc"), QByteArray("abc"), 0},
    };
    for (const auto &c : unsync) {
        QByteArray b = c.in;
        // The buffer is compacted in place and the count of removed bytes is returned. The caller
        // must drop that many bytes from the end, as the left() call does.
        const int64_t removed = RemoveUnsync(b.data(), b.size());
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(b.left(b.size() - removed), c.out);
    }
    // Version-2.2 ids and version-2.4-only ids map to version-2.3 ids, while version-2.3 ids and
    // unknown ids come back unchanged.
    EXPECT_EQ(MapFrameID("TT2"), "TIT2");
    EXPECT_EQ(MapFrameID("TDOR"), "TORY");
    EXPECT_EQ(MapFrameID("TIPL"), "IPLS");
    EXPECT_EQ(MapFrameID("COM "), "COMM");
    EXPECT_EQ(MapFrameID("TCP"), "TCMP");
    EXPECT_EQ(MapFrameID("TPE1"), "TPE1");
    EXPECT_EQ(MapFrameID("XYZ"), "XYZ");
}

// The thirteen values in storage order, as mutagenValues gives them.
QStringList storageOrder(const TagRecord &r)
{
    return {r.Artist, r.Album, r.Title, r.Year, r.Genre, r.Comment, r.Track,
            r.Copyright, r.Composer, r.OrigArtist, r.URL, r.Encoder, r.DiscNr};
}

// Our thirteen values must be what mutagen reads from the same files.
TEST(ID3v2Reader, AgreesWithMutagen)
{
    testsupport::TempDir dir;
    QStringList missing;
    // Tool-made fixtures are generated into the temp dir; names of tools that are not available
    // are collected in missing instead of failing the test.
    QList<Fixture> fixtures = toolFixtures(dir.path(), &missing);
    for (const char *name : {"v22", "v23-unsync", "v24-frame-unsync-dli", "v23-extended",
                             "v24-extended", "v24-plain-size", "v24-frames"}) {
        Fixture fx = builderFixture(name);
        // Builder fixtures get a real file path in the same dir so that mutagen and the path
        // overload of ReadID3v2 read the same bytes.
        fx.name = dir.file(QString::fromLatin1(name) + ".mp3");
        ASSERT_TRUE(testsupport::writeFile(fx.name, fx.bytes));
        fixtures << fx;
    }
    QStringList paths;
    for (const Fixture &fx : fixtures)
        paths << fx.name;
    QString error;
    // One call for all paths; the result is a list parallel to paths, one list of thirteen strings
    // per file.
    const QList<QStringList> theirs = mutagenValues(paths, &error);
    if (theirs.isEmpty())
        GTEST_SKIP() << "python3-mutagen is needed (./test installs it): " << s(error);
    ASSERT_EQ(theirs.size(), fixtures.size());
    for (int i = 0; i < fixtures.size(); ++i) {
        ID3v2Record record;
        // Reads from the file on disk through the path overload, the same bytes mutagen saw.
        ASSERT_TRUE(ReadID3v2(fixtures[i].name, record)) << s(fixtures[i].name);
        const TagRecord ours = ID3v2ToTagRecord(record);
        const QStringList ourValues = storageOrder(ours);
        ASSERT_EQ(theirs[i].size(), 13) << s(fixtures[i].name);
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(s(ourValues[k]), s(theirs[i][k])) << s(fixtures[i].name) << " field " << k;
    }
    // The skip comes after every available fixture has been compared, so missing tools never hide
    // a mismatch in the others.
    if (!missing.isEmpty())
        GTEST_SKIP() << "tools missing, their fixtures not checked: " << s(missing.join(", "));
}

// The hard forms of a tag, built byte by byte: every one must give what mutagen gives.
// Left out are the forms on which mutagen is no judge (it merges repeated frames, drops a
// frame with a grouping byte and reads UTF-16 without a byte-order mark as little-endian).
QList<Fixture> hardCases()
{
    // Shorthands for text bodies with encoding byte 0, 1 and 3.
    const auto t0 = [](const char *text) { return textBody(0, QString::fromUtf8(text)); };
    const auto t1 = [](const QString &text) { return textBody(1, text); };
    const auto t3 = [](const QString &text) { return textBody(3, text); };
    // zlib as the frame carries it: version 2.3 puts the inflated size (plain) in front,
    // version 2.4 in the data-length indicator (syncsafe).
    const auto zip23 = [](const QByteArray &body) { return qCompress(body); };
    const auto zip24 = [](const QByteArray &body) {
        // Drops qCompress's four-byte prefix and puts a syncsafe data-length indicator in its
        // place.
        return be32(quint32(body.size()), true) + qCompress(body).mid(4);
    };
    // Each U+00FF character puts 0xFF bytes into the UTF-16 body, so unsynchronisation has bytes
    // to act on.
    const QByteArray ff = t1(QString::fromUtf16(u"\u00FF\u00FFy"));
    // Version-2.3 extended header: plain size 6, two zero flag bytes and a padding size of 20. The
    // CRC variant has size 10, flag 0x80 and a trailing four-byte CRC value.
    const QByteArray ext23 = be32(6, false) + QByteArray(2, '\0') + be32(20, false);
    const QByteArray ext23crc = be32(10, false) + QByteArray("\x80\x00", 2) + be32(20, false)
                                + be32(0x1234, false);
    // Version-2.4 extended header: syncsafe size 6, one flag-byte count, then zero flags.
    const QByteArray ext24 = be32(6, true) + QByteArray("\x01\x00", 2);
    const QByteArray footerBody = frame24("TIT2", t3("Footer"));
    QByteArray footerTag = tag(4, footerBody, 0x10);
    // The footer is "3DI" followed by the header's seven bytes after "ID3", giving version, flags
    // and size.
    footerTag += "3DI" + footerTag.mid(3, 7);
    const QList<QPair<const char *, QByteArray>> cases = {
        {"v23-zlib", tag(3, frame23("TPE1", t0("Artist"))
                                + frame23("TIT2", zip23(t0("Squeezed")), 0x80)
                                + frame23("TALB", zip23(t1(u"Alb\u00fcm"_s)), 0x80))},
        {"v24-zlib", tag(4, frame24("TPE1", t3("Artist"))
                                + frame24("TIT2", zip24(t3(u"Squeezed \u2603"_s)), 0x09))},
        {"v24-zlib-no-dli", tag(4, frame24("TPE1", qCompress(t3("Bare")).mid(4), 0x08)
                                       + frame24("TIT2", qCompress(t1(u"Squeezed \u2603"_s)).mid(4),
                                                 0x08))},
        {"v24-zlib-unsync", tag(4, frame24("TIT2", unsynchronise(zip24(ff)), 0x0B))},
        {"v24-tcon-number", tag(4, frame24("TCON", t3("13")))},
        {"v23-tcon-number", tag(3, frame23("TCON", t0("17")))},
        {"v24-tcon-numbers", tag(4, frame24("TCON", t3(QStringLiteral("13") + QChar(0) + "Rock")))},
        {"v24-tcon-unknown-number", tag(4, frame24("TCON", t3("2000")))},
        {"v23-tcon-paren", tag(3, frame23("TCON", t0("(13)Pop")))},
        {"v23-tcon-parens", tag(3, frame23("TCON", t0("(13)(17)")))},
        {"v24-tcon-remix", tag(4, frame24("TCON", t3("(RX)")))},
        {"v23-tcon-cover", tag(3, frame23("TCON", t0("(CR)")))},
        {"v23-tcon-name", tag(3, frame23("TCON", t0("Pop")))},
        {"v23-utf16-le", tag(3, frame23("TIT2", t1(u"Hi\u00e9"_s)))},
        {"v23-utf16-be-bom", tag(3, frame23("TIT2", "\x01\xFE\xFF" + encoded(2, u"Hi\u00e9"_s, false)))},
        {"v24-utf16-be", tag(4, frame24("TIT2", textBody(2, u"Hi\u00e9"_s)))},
        {"v23-utf16-terminators", tag(3, frame23("TIT2", t1("Two") + QByteArray(4, '\0')))},
        {"v23-latin-terminators", tag(3, frame23("TIT2", t0("Term") + QByteArray(2, '\0')))},
        {"v24-utf8-artists", tag(4, frame24("TPE1", t3(QStringLiteral("One") + QChar(0) + "Two")))},
        {"v24-utf16-artists", tag(4, frame24("TPE1", t1("One") + QByteArray(2, '\0')
                                                         + encoded(1, "Two", false)))},
        {"v23-unsync", tag(3, unsynchronise(frame23("TIT2", ff) + frame23("TPE1", t0("\xC3\xBF"))),
                           0x80)},
        {"v24-frame-unsync", tag(4, frame24("TIT2", unsynchronise(ff), 0x02)
                                        + frame24("TPE1", t0("Plain")))},
        {"v24-frame-unsync-dli", tag(4, frame24("TIT2", be32(quint32(ff.size()), true)
                                                            + unsynchronise(ff), 0x03)
                                            + frame24("TPE1", t0("P")))},
        {"v24-tag-unsync", tag(4, frame24("TIT2", unsynchronise(ff)) + frame24("TPE1", t0("Plain")),
                               0x80)},
        {"v23-extended", tag(3, ext23 + frame23("TIT2", t0("Ext")), 0x40, 20)},
        {"v23-extended-crc", tag(3, ext23crc + frame23("TIT2", t0("Ext")), 0x40, 20)},
        {"v24-extended", tag(4, ext24 + frame24("TIT2", t0("Ext")), 0x40, 20)},
        {"v23-track-disc", tag(3, frame23("TRCK", t0("3/12")) + frame23("TPOS", t0(" 03")))},
        {"v23-track-of", tag(3, frame23("TRCK", t0("3of12")))},
        {"v23-tyer-tdat", tag(3, frame23("TYER", t0("1999")) + frame23("TDAT", t0("0304")))},
        {"v24-tdrc-month", tag(4, frame24("TDRC", t0("2001-04")))},
        {"v24-tdor-only", tag(4, frame24("TDOR", t0("1987")))},
        {"v22", tag(2, frame22("TT2", t0("Old")) + frame22("TCO", t0("(17)"))
                           + frame22("TYE", t0("1990")) + frame22("TRK", t0("2/9")))},
        {"v24-footer", footerTag},
        {"v23-comment", tag(3, frame23("COMM", QByteArray("\0engdesc\0Hello", 14)))},
        {"v23-comment-itunes", tag(3, frame23("COMM", QByteArray("\0eng\0Mine", 9))
                                          + frame23("COMM", QByteArray("\0engiTunNORM\0 0000", 18)))},
        {"v24-comment-bom-only", tag(4, frame24("COMM", QByteArray("\x01" "eng\xFF\xFE\0\0", 8)
                                                            + encoded(1, "Hi", false)))},
        {"v23-url", tag(3, frame23("WXXX", t1("d") + QByteArray(2, '\0') + "http://x.y/"))},
    };
    QList<Fixture> out;
    for (const auto &[name, bytes] : cases)
        out << Fixture{QString::fromLatin1(name), bytes + fakeAudio(), bytes.size()};
    return out;
}

TEST(ID3v2Reader, HardCasesAgreeWithMutagen)
{
    testsupport::TempDir dir;
    const QList<Fixture> cases = hardCases();
    QStringList paths;
    for (const Fixture &c : cases) {
        paths << dir.file(c.name + ".mp3");
        ASSERT_TRUE(testsupport::writeFile(paths.last(), c.bytes));
    }
    QString error;
    const QList<QStringList> theirs = mutagenValues(paths, &error);
    if (theirs.isEmpty())
        GTEST_SKIP() << "python3-mutagen is needed (./test installs it): " << s(error);
    ASSERT_EQ(theirs.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        // Every failure inside this iteration is labelled with the case name.
        SCOPED_TRACE(s(cases[i].name));
        // Reads the in-memory bytes; the files written above exist only for mutagen.
        const Read r = readBytes(cases[i].bytes);
        ASSERT_TRUE(r.found);
        const TagRecord ours = ID3v2ToTagRecord(r.record);
        const QStringList ourValues = storageOrder(ours);
        ASSERT_EQ(theirs[i].size(), 13);
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(s(ourValues[k]), s(theirs[i][k])) << "field " << k;
    }
}

// What mutagen cannot judge: it gives up on a frame with a grouping byte.
TEST(ID3v2Reader, CompressedFramesWithAGroupingByte)
{
    const QByteArray title = textBody(0, QStringLiteral("Grouped"));
    // Flags 0xA0 mark compression and grouping. The group byte 0x07 is inserted after qCompress's
    // four-byte inflated size, so the reader must skip it before inflating.
    const QByteArray v23 = frame23("TIT2", qCompress(title).insert(4, '\x07'), 0xA0);
    // Flags 0x49 mark grouping, compression and a data-length indicator, in that order in the
    // body: group byte, syncsafe length, then the zlib stream.
    const QByteArray v24 = frame24("TIT2", '\x07' + be32(quint32(title.size()), true)
                                               + qCompress(title).mid(4), 0x49);
    EXPECT_EQ(s(readBytes(tag(3, v23) + fakeAudio()).record[ID3v2Slot::TIT2]), "Grouped");
    EXPECT_EQ(s(readBytes(tag(4, v24) + fakeAudio()).record[ID3v2Slot::TIT2]), "Grouped");
    // Without the data-length indicator the stream is inflated all the same.
    const QByteArray bare = frame24("TIT2", '\x07' + qCompress(title).mid(4), 0x48);
    EXPECT_EQ(s(readBytes(tag(4, bare) + fakeAudio()).record[ID3v2Slot::TIT2]), "Grouped");
    // A stream cut short gives nothing, and the frames after it are read.
    const QByteArray cut = frame24("TIT2", qCompress(title).mid(4).chopped(5), 0x08);
    const Read c = readBytes(tag(4, cut + frame24("TPE1", title)) + fakeAudio());
    EXPECT_EQ(s(c.record[ID3v2Slot::TIT2]), "");
    EXPECT_EQ(s(c.record[ID3v2Slot::TPE1]), "Grouped");
    // A stream that does not inflate to the size announced gives nothing, as before.
    QByteArray lying = qCompress(title);
    // Raises the lowest byte of the four-byte inflated size by one, so the announced size no
    // longer matches what the stream yields.
    lying[3] = char(lying[3] + 1);
    const Read r = readBytes(tag(3, frame23("TIT2", lying, 0x80) + frame23("TPE1", title))
                             + fakeAudio());
    EXPECT_EQ(s(r.record[ID3v2Slot::TIT2]), "");
    EXPECT_EQ(s(r.record[ID3v2Slot::TPE1]), "Grouped");
    // Nor does a size a stream of that length could never reach.
    QByteArray huge = qCompress(title);
    // Announces 0x7FFFFFFF bytes, far more than this short stream could inflate to.
    huge.replace(0, 4, be32(0x7FFFFFFF, false));
    EXPECT_EQ(s(readBytes(tag(3, frame23("TIT2", huge, 0x80)) + fakeAudio())
                    .record[ID3v2Slot::TIT2]), "");
}

// iTunes keeps its volume and gapless data in comments with a description: the comment is
// the one without, wherever it stands, as TagLib and eyeD3 read it.
TEST(ID3v2Reader, CommentIsTheOneWithoutDescription)
{
    const QByteArray plain = frame23("COMM", QByteArray("\0eng\0Mine", 9));
    const QByteArray norm = frame23("COMM", QByteArray("\0engiTunNORM\0 0000044E 00000000", 31));
    const QByteArray note = frame23("COMM", QByteArray("\0engnote\0Noted", 14));
    const struct {
        QByteArray frames;
        const char *comment;
    } cases[] = {
        {plain + norm, "Mine"},
        {norm + plain, "Mine"},
        {norm + plain + note, "Mine"},
        {frame23("COMM", QByteArray("\x01" "eng") + encoded(1, QString(), true)
                             + encoded(1, "Wide", false))
             + note, "Wide"},
        // With none, the last one, as before.
        {norm + note, "Noted"},
        {note, "Noted"},
    };
    for (const auto &c : cases) {
        const Read r = readBytes(tag(3, c.frames) + fakeAudio());
        EXPECT_EQ(s(r.record[ID3v2Slot::COMM]), c.comment) << c.frames.toHex().toStdString();
    }
    // The same rule holds for version-2.2 COM frames.
    const QByteArray v22 = frame22("COM", QByteArray("\0eng\0Mine", 9))
                           + frame22("COM", QByteArray("\0engiTunSMPB\0 00000000", 23));
    EXPECT_EQ(s(readBytes(tag(2, v22) + fakeAudio()).record[ID3v2Slot::COMM]), "Mine");
}

TEST(ID3v2Reader, ToolFixturesReadRight)
{
    testsupport::TempDir dir;
    QStringList missing;
    const QList<Fixture> fixtures = toolFixtures(dir.path(), &missing);
    // The album contains a character outside the Basic Multilingual Plane, so UTF-16 surrogate
    // pairs and UTF-8 four-byte sequences must decode.
    const QString album = QString::fromUtf16(u"Albüm \U0001F3B5");
    for (const Fixture &fx : fixtures) {
        ID3v2Record r;
        int version = 0;
        ASSERT_TRUE(ReadID3v2(fx.name, r, &version)) << s(fx.name);
        // Fixtures are told apart by name; a fixture matching none of these branches only has to
        // be found.
        if (fx.name.contains("id3v2-v23")) {
            EXPECT_EQ(version, 3);
            EXPECT_EQ(s(r[ID3v2Slot::TPE1]), "Artist");
            EXPECT_EQ(s(r[ID3v2Slot::TCON]), "Rock");
            EXPECT_EQ(s(r[ID3v2Slot::COMM]), "A comment");
        } else if (fx.name.contains("mid3v2")) {
            EXPECT_EQ(version, 4);
            // For a multi-value TPE1, the slot holds only the first value.
            EXPECT_EQ(s(r[ID3v2Slot::TPE1]), s(QString::fromUtf16(u"Ärtist")));  // first value
            EXPECT_EQ(s(r[ID3v2Slot::TALB]), s(album));
            EXPECT_EQ(s(r[ID3v2Slot::TYER]), "2001");
        } else if (fx.name.contains("eyed3-v23")) {
            EXPECT_EQ(version, 3);
            EXPECT_EQ(s(r[ID3v2Slot::TALB]), s(album));
            EXPECT_EQ(s(r[ID3v2Slot::TRCK]), "03/12");
        } else if (fx.name.contains("eyed3-v24")) {
            EXPECT_EQ(version, 4);
            EXPECT_EQ(s(r[ID3v2Slot::TALB]), s(album));
            EXPECT_EQ(s(r[ID3v2Slot::TYER]), "2004");
        }
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "tools missing (./test installs them): " << s(missing.join(", "));
}

} // namespace

namespace {

// A tag larger than what the file source keeps in memory reads the same from disk.
TEST(ID3v2Reader, FileAndMemoryAgreeAcrossTheHeadBuffer)
{
    QByteArray picture(40000, '\0');
    // i*7 wraps modulo 256, so the picture holds varied bytes, and a read from a wrong offset
    // shows as a mismatch.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    const QByteArray frames = frame23("TPE1", textBody(0, "Before")) +
                              frame23("APIC", QByteArray("\0image/png\0\x03\0", 13) + picture) +
                              frame23("TIT2", textBody(1, "After"));
    // An ID3v1 tag after the audio gives the file a tail the ID3v2 read must not touch.
    const QByteArray bytes = tag(3, frames, 0, 500) + fakeAudio() + id3v1("v1", "v1");
    testsupport::TempDir dir;
    const QString path = dir.file("big.mp3");
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    ID3v2Record fromFile;
    ASSERT_TRUE(ReadID3v2(path, fromFile));
    // The whole record from the file must equal the one read from memory, slot for slot.
    EXPECT_EQ(fromFile, readBytes(bytes).record);
    // TIT2 sits after the 40000-byte picture, so it is read only if the file source reaches past
    // what it holds in memory.
    EXPECT_EQ(s(fromFile[ID3v2Slot::TIT2]), "After");

    FileByteSource file(path);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), bytes.size());
    // Offsets cover the start, a read from 16380 that crosses offset 16384, the offset 16384
    // itself, and a read 5 bytes before the end that returns only 5 bytes.
    for (qint64 at : {0LL, 16380LL, 16384LL, qint64(bytes.size()) - 5}) {
        char buf[10] = {};
        const qint64 want = std::min<qint64>(10, bytes.size() - at);
        EXPECT_EQ(file.readAt(at, buf, 10), want) << at;
        EXPECT_EQ(QByteArray(buf, want), bytes.mid(at, want)) << at;
    }
    char c;
    // A read at the end or at a negative offset returns 0 bytes.
    EXPECT_EQ(file.readAt(bytes.size(), &c, 1), 0);
    EXPECT_EQ(file.readAt(-1, &c, 1), 0);
}

} // namespace
