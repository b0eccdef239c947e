/*
 * Checks the ID3v2 writer from single frames up to whole files. Pure builders get records and kept
 * frames, and their bytes are compared: padded tag sizes, frame bodies in each encoding, the
 * record's writing order, and which old frames survive or change form between 2.3 and 2.4. File
 * tests write and remove tags in a temporary folder. Size, inode and leftover entries tell apart
 * writing over the old tag, writing a new file that replaces the original, and moving the audio
 * inside the same file. A swappable file-operations layer, entered through ScopedFileOps, counts
 * calls, fails one, cuts transfers short, throws or fills the disk, and every such run must leave
 * either the original bytes or the fault-free result.
 */
#include "core/tags/id3v2writer.h"

#include "core/settings.h"
#include "core/tags/id3v1.h"
#include "core/tags/id3v2codec.h"
#include "core/tags/id3v2reader.h"
#include "platform/fileops.h"
#include "support/faultyfileops.h"
#include "support/id3fixtures.h"
#include "support/tempdir.h"
#include "tests/support/tagtools.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::FaultyFileOps;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fx = id3fixtures;

// Audio bytes whose pattern, (i·131 + i/256) mod 256, rises by one from each 256-byte block to the
// next, so audio shifted by a whole block no longer compares equal; every call of the same size
// gives the same bytes.
QByteArray audioBytes(int size = 20000)
{
    QByteArray a(size, '\0');
    for (int i = 0; i < size; ++i)
        a[i] = char((i * 131 + i / 256) & 0xFF);
    // The first two bytes are 0xFF 0xFB, the start of an MPEG audio frame header, so the data
    // begins as audio would.
    a[0] = char(0xFF);
    a[1] = char(0xFB);
    return a;
}

// Only the artist slot is filled; for a one-letter name the tag needs 23 bytes before padding: a
// 10-byte header and a 13-byte TPE1 frame.
ID3v2Record artistOnly(const QString &artist)
{
    ID3v2Record r;
    r[ID3v2Slot::TPE1] = artist;
    return r;
}

// A version-2.3 tag with a few frames and the given padding.
QByteArray oldTag23(int padding)
{
    // Title, band, two English comments with descriptions d and e, and a PRIV frame; the in-place
    // test below reads back the second comment's value, "two".
    QByteArray frames = fx::frame23("TIT2", fx::textBody(0, "Old title"))
                        + fx::frame23("TPE2", fx::textBody(0, "Band"))
                        + fx::frame23("COMM", QByteArray("\0eng", 4) + QByteArray("d\0one", 5))
                        + fx::frame23("COMM", QByteArray("\0eng", 4) + QByteArray("e\0two", 5))
                        + fx::frame23("PRIV", QByteArray("owner\0data", 10));
    // With padding 0 there is no spare room, so adding an artist frame makes the tag grow.
    return fx::tag(3, frames, 0, padding);
}

// The frame header starts at offset at; its size field sits 4 bytes in and is read as syncsafe
// only for 2.4, and the body follows the 10-byte header.
QByteArray bodyOf(const QByteArray &tag, int at, int version = ID3v2WriteVersion::V23)
{
    const int32_t size = ReadBE32(tag.constData() + at + 4, version == ID3v2WriteVersion::V24);
    return tag.mid(at + 10, size);
}

// Returns 0 when stat fails. An unchanged inode shows the file was written where it lay; a new one
// shows it was replaced by a file written beside it.
ino_t inodeOf(const QString &path)
{
    struct stat s;
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

QStringList entries(const QString &dir)
{
    // Hidden and system entries are listed too, so a leftover temporary file or a FIFO shows up;
    // folders do not.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(ID3v2Writer, PaddingRule)
{
    struct Case
    {
        // needed counts the tag with its header but without padding (23 is the artist-only tag),
        // oldSize the tag already in the file (0 for none), size the expected total.
        int64_t needed, oldSize, size;
    };
    // 23 and 1023 get 2048 bytes after the 10-byte header, 1024 through 3000 get 4096, and 5001
    // gets 6144. An old tag of 5000 keeps its size for needs of 3000 and 5000, but not for 5001.
    const Case cases[] = {
        {23, 0, 2058},     {1023, 0, 2058},   {1024, 0, 4106}, {1500, 0, 4106},
        {2047, 0, 4106},   {2048, 0, 4106},   {3000, 0, 4106}, {3000, 5000, 5000},
        {5000, 5000, 5000}, {5001, 5000, 6154},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ID3v2TagSize(c.needed, c.oldSize), c.size) << c.needed << " " << c.oldSize;
}

TEST(ID3v2Writer, ArtistOnlyIntoAnUntaggedFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("a.mp3"));
    writeFile(path, audioBytes());
    ASSERT_TRUE(WriteID3v2(path, artistOnly(QStringLiteral("A")), ID3v2WriteVersion::V23, false, false,
                           false));
    const QByteArray after = readFile(path);
    // 2058 is 2048 bytes after the header, the size PaddingRule gives for 23 needed bytes, plus
    // the 10-byte header.
    ASSERT_EQ(after.size(), audioBytes().size() + 2058);
    // The size byte 0x10 is 16 × 128 in syncsafe form; version 3, revision 0, no flags.
    EXPECT_EQ(after.left(10), QByteArray("ID3\x03\x00\x00\x00\x00\x10\x00", 10)); // 2048 syncsafe
    // Frame header: id, plain 32-bit size 3 (2.3 sizes are not syncsafe), two zero flag bytes.
    EXPECT_EQ(after.mid(10, 10), QByteArray("TPE1\x00\x00\x00\x03\x00\x00", 10));
    // Encoding 0 (ISO-8859-1), the text, one terminating zero.
    EXPECT_EQ(after.mid(20, 3), QByteArray("\x00" "A\x00", 3));
    // Everything from the frame's end up to 2058 is zero padding.
    EXPECT_EQ(after.mid(23, 2058 - 23), QByteArray(2058 - 23, '\0'));
    EXPECT_EQ(after.mid(2058), audioBytes());
    // Only the file itself remains; nothing temporary is left beside it.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.mp3")});
}

TEST(ID3v2Writer, FrameBodies)
{
    struct Case
    {
        const char *id;
        QString value;
        // utf16 asks for UTF-16 even where the value fits in ISO-8859-1.
        bool utf16;
        QByteArray body;
    };
    // In encoding 1 a value is big-endian UTF-16 after a FE FF mark.
    const QByteArray feffA("\xFE\xFF\x00" "A", 4);
    // An empty description is a little-endian FF FE mark followed by a two-byte terminator.
    const QByteArray emptyDesc("\xFF\xFE\x00\x00", 4);
    // TXXX, COMM and USLT put a description before the value (COMM and USLT also a language); it
    // is empty here, so in ISO-8859-1 it is a single zero byte.
    const Case cases[] = {
        {"TIT2", "A", false, QByteArray("\x00" "A\x00", 3)},
        {"TIT2", "A", true, QByteArray("\x01", 1) + feffA + QByteArray(2, 0)},
        {"TXXX", "A", false, QByteArray("\x00\x00" "A\x00", 4)},
        {"TXXX", "A", true, QByteArray("\x01", 1) + emptyDesc + feffA + QByteArray(2, 0)},
        {"COMM", "A", false, QByteArray("\x00" "eng\x00" "A\x00", 7)},
        {"COMM", "A", true, QByteArray("\x01" "eng", 4) + emptyDesc + feffA + QByteArray(2, 0)},
        {"USLT", "A", false, QByteArray("\x00" "eng\x00" "A\x00", 7)},
        // A URL ends its frame without a terminator (eyeD3 would read one as part of it).
        {"WOAR", "http://x", false, QByteArray("http://x")},
        {"WOAR", "http://x", true, QByteArray("http://x")},
        {"WXXX", "http://x", false, QByteArray("\x00\x00" "http://x", 10)},
        {"WXXX", "http://x", true, QByteArray("\x01", 1) + emptyDesc + QByteArray("http://x")},
        // Single-byte mode: exact ISO-8859-1 stays encoding 0, anything else goes UTF-16.
        {"TIT2", QStringLiteral("Caf\u00e9"), false, QByteArray("\x00" "Caf\xE9\x00", 6)},
        {"TIT2", QStringLiteral("\u20ac"), false, QByteArray("\x01\xFE\xFF\x20\xAC\x00\x00", 7)},
        {"COMM", QStringLiteral("\u201cq\u201d"), false,
         QByteArray("\x01" "eng", 4) + emptyDesc
             + QByteArray("\xFE\xFF\x20\x1C\x00q\x20\x1D\x00\x00", 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.value.toStdString() + (c.utf16 ? " utf16" : ""));
        // Each case is built for both versions; only the size field's form differs, and bodyOf
        // reads it accordingly.
        for (int version : {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24}) {
            QByteArray out;
            // BuildTextFrame returns the whole frame length, header included; FrameSize gives the
            // body alone, and both must agree with the bytes built.
            const int64_t length = BuildTextFrame(out, c.id, c.value, version, c.utf16);
            EXPECT_EQ(length, c.body.size() + 10);
            EXPECT_EQ(FrameSize(c.id, c.value, c.utf16, false), c.body.size());
            EXPECT_EQ(out.left(4), QByteArray(c.id));
            EXPECT_EQ(bodyOf(out, 0, version), c.body);
            // The two flag bytes stay zero.
            EXPECT_EQ(out.mid(8, 2), QByteArray(2, 0));
        }
    }
    QByteArray out;
    // A value of spaces alone counts as empty: no frame is written and the length is 0.
    EXPECT_EQ(BuildTextFrame(out, "TIT2", QStringLiteral("   "), ID3v2WriteVersion::V23, false), 0);
    EXPECT_EQ(FrameSize("APIC", QStringLiteral("x"), false, true), 0);
    EXPECT_TRUE(out.isEmpty());
    // The untrimmed value is written; sizes are plain in 2.3 and syncsafe in 2.4.
    const QString wide(200, u'x');
    // 200 characters plus the encoding byte and terminator make a 202-byte body: syncsafe 1 × 128
    // + 0x4A in 2.4, plain 0xCA in 2.3.
    BuildTextFrame(out, "TIT2", wide, ID3v2WriteVersion::V24, false);
    EXPECT_EQ(out.mid(4, 4), QByteArray("\x00\x00\x01\x4A", 4)); // 202 syncsafe
    // Cleared so the next frame starts at offset 0 again.
    out.clear();
    BuildTextFrame(out, "TIT2", wide, ID3v2WriteVersion::V23, false);
    EXPECT_EQ(out.mid(4, 4), QByteArray("\x00\x00\x00\xCA", 4));
}

TEST(ID3v2Writer, WritingPositions)
{
    ID3v2Record r;
    r[ID3v2Slot::TALB] = QStringLiteral("album");
    r[ID3v2Slot::TYER] = QStringLiteral("2004");
    r[ID3v2Slot::USLT] = QStringLiteral("lyrics");
    QByteArray id;
    QString value;
    // GetFrameField reports the frame id and value for a writing position; position 0 is TALB.
    GetFrameField(0, r, id, value);
    EXPECT_EQ(id, QByteArray("TALB"));
    EXPECT_EQ(value, QStringLiteral("album"));
    // Positions 8 and 9 both draw on the TYER slot, as TYER and as TDRC; TagContents shows 2.3
    // writing the first and 2.4 the second.
    GetFrameField(8, r, id, value);
    EXPECT_EQ(id, QByteArray("TYER"));
    EXPECT_EQ(value, QStringLiteral("2004"));
    GetFrameField(9, r, id, value);
    EXPECT_EQ(id, QByteArray("TDRC"));
    EXPECT_EQ(value, QStringLiteral("2004"));
    GetFrameField(57, r, id, value);
    EXPECT_EQ(id, QByteArray("USLT"));
    EXPECT_EQ(value, QStringLiteral("lyrics"));
    // 58 lies past the last position, 57, and yields an empty id.
    GetFrameField(58, r, id, value);
    EXPECT_TRUE(id.isEmpty());
}

TEST(ID3v2Writer, TagContents)
{
    // Frames carried over from an old tag, each as id, body size and body; the builder decides
    // which of them survive and in what form.
    KeptFrames kept;
    kept.append({"TYER", 5, fx::textBody(0, "1999")});
    kept.append({"TDRC", 11, fx::textBody(0, "2001-04-01")});
    kept.append({"TORY", 11, fx::textBody(0, "2003-05-01")});
    kept.append({"IPLS", 3, QByteArray("\0a\0", 3)});
    kept.append({"COMM", 9, QByteArray("\0eng\0old", 9)});
    kept.append({"TPE2", 5, fx::textBody(0, "Band")});

    ID3v2Record r;
    r[ID3v2Slot::TYER] = QStringLiteral("2004");
    r[ID3v2Slot::TCON] = QStringLiteral("rock");
    r[ID3v2Slot::COMM] = QStringLiteral("new");
    r[ID3v2Slot::TPE1] = QStringLiteral("Artist");

    const QByteArray v23 = BuildID3v2Tag(r, kept, ID3v2WriteVersion::V23, false, 0);
    EXPECT_EQ(v23.left(4), QByteArray("ID3\x03", 4));
    // "rock" matches table entry 17 and goes out in the 2.3 form "(17)Rock": size 10 is the
    // encoding byte, 8 characters and a terminator.
    EXPECT_TRUE(v23.contains("TCON\x00\x00\x00\x0A\x00\x00\x00(17)Rock"));
    // The 15-byte pattern covers header, encoding byte and year; the terminator counted in size 6
    // is not compared.
    EXPECT_TRUE(v23.contains(QByteArray("TYER\x00\x00\x00\x06\x00\x00\x00" "2004", 15)));
    EXPECT_FALSE(v23.contains("TDRC"));
    EXPECT_FALSE(v23.contains("1999"));            // old year frames go when a year is written
    EXPECT_FALSE(v23.contains("old"));             // the comment read goes with a new one
    // The kept original-release date is cut to its year in 2.3: size 5 is the encoding byte and
    // four digits.
    EXPECT_TRUE(v23.contains(QByteArray("TORY\x00\x00\x00\x05\x00\x00\x00" "2003", 15)));
    EXPECT_TRUE(v23.contains("IPLS"));
    EXPECT_TRUE(v23.contains("TPE2"));
    // The record's frames first, in writing order, then the kept ones; a comment takes the
    // place of the one it replaces, where a read finds it again.
    EXPECT_LT(v23.indexOf("TCON"), v23.indexOf("TYER"));
    EXPECT_LT(v23.indexOf("TYER"), v23.indexOf("TPE1"));
    EXPECT_LT(v23.indexOf("TPE1"), v23.indexOf("TORY"));
    EXPECT_LT(v23.indexOf("IPLS"), v23.indexOf("COMM"));
    EXPECT_LT(v23.indexOf("COMM"), v23.indexOf("TPE2"));

    const QByteArray v24 = BuildID3v2Tag(r, kept, ID3v2WriteVersion::V24, false, 0);
    EXPECT_EQ(v24.left(4), QByteArray("ID3\x04", 4));
    // In 2.4 the year goes out as TDRC, and neither TYER nor the old 2001 date remains.
    EXPECT_TRUE(v24.contains(QByteArray("TDRC\x00\x00\x00\x06\x00\x00\x00" "2004", 15)));
    EXPECT_FALSE(v24.contains("TYER"));
    EXPECT_FALSE(v24.contains("2001"));
    // TORY becomes TDOR and keeps its full date (size 11 is the encoding byte and ten characters);
    // IPLS becomes TIPL.
    EXPECT_TRUE(v24.contains(QByteArray("TDOR\x00\x00\x00\x0B\x00\x00\x00" "2003-05-01", 21)));
    EXPECT_TRUE(v24.contains("TIPL"));
    EXPECT_FALSE(v24.contains("TORY"));

    // Without a new year the old year frames stay; a genre outside the table goes as is.
    r[ID3v2Slot::TYER].clear();
    // Eurodisco is not in the table, so it is written as plain text after encoding byte 0.
    r[ID3v2Slot::TCON] = QStringLiteral("Eurodisco");
    const QByteArray keep = BuildID3v2Tag(r, kept, ID3v2WriteVersion::V23, false, 0);
    EXPECT_TRUE(keep.contains("1999"));
    EXPECT_TRUE(keep.contains("2001-04-01"));
    EXPECT_TRUE(keep.contains(QByteArray("\x00" "Eurodisco", 10)));

    // The old size is taken when it is enough; sizes past 28 bits are refused.
    EXPECT_EQ(BuildID3v2Tag(r, kept, ID3v2WriteVersion::V23, false, 5000).size(), 5000);
    // Asking for the old size of 5000 yields exactly 5000. A total of ID3v2MaxSize + 10 is still
    // built, but 10 bytes more yields an empty tag, which marks refusal.
    EXPECT_TRUE(BuildID3v2Tag(r, kept, ID3v2WriteVersion::V24, false, ID3v2MaxSize + 20).isEmpty());
    EXPECT_EQ(BuildID3v2Tag(r, kept, ID3v2WriteVersion::V24, false, ID3v2MaxSize + 10).size(),
              ID3v2MaxSize + 10);
}

TEST(ID3v2Writer, InPlaceWhenItFits)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("f.mp3"));
    // 3000 bytes of padding leave room for the artist frame, so the tag is written over its own
    // bytes.
    const QByteArray old = oldTag23(3000);
    writeFile(path, old + audioBytes());
    const ino_t inode = inodeOf(path);
    ID3v2Record r = artistOnly(QStringLiteral("New"));
    // Written as 2.4 over a 2.3 tag; file size, audio offset and inode must all stay.
    ASSERT_TRUE(WriteID3v2(path, r, ID3v2WriteVersion::V24, false, false, false));
    const QByteArray after = readFile(path);
    EXPECT_EQ(after.size(), old.size() + audioBytes().size());
    EXPECT_EQ(after.mid(old.size()), audioBytes());
    EXPECT_EQ(inodeOf(path), inode);
    ID3v2Record back;
    ASSERT_TRUE(ReadID3v2(path, back));
    EXPECT_EQ(back[ID3v2Slot::TPE1], QStringLiteral("New"));
    EXPECT_EQ(back[ID3v2Slot::TIT2], QStringLiteral("Old title")); // kept
    EXPECT_EQ(back[ID3v2Slot::TPE2], QStringLiteral("Band"));
    // Of the two kept comments, the read returns the second one's value.
    EXPECT_EQ(back[ID3v2Slot::COMM], QStringLiteral("two"));

    // Clear: only what the record holds.
    ASSERT_TRUE(WriteID3v2(path, r, ID3v2WriteVersion::V24, true, false, false));
    ID3v2Record cleared;
    ASSERT_TRUE(ReadID3v2(path, cleared));
    // With the fourth argument true no old frame survives, so the read-back record equals r.
    EXPECT_EQ(cleared, r);
    // Clearing kept the tag's size: the audio still starts at old.size().
    EXPECT_EQ(readFile(path).mid(old.size()), audioBytes());
}

TEST(ID3v2Writer, GrowingRewritesBesideKeepingModeAndNothingElse)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("g.mp3"));
    const QByteArray old = oldTag23(0);
    writeFile(path, old + audioBytes());
    // Mode 0640 checks that the file written beside the original takes over its permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const ino_t inode = inodeOf(path);
    // A 4096-byte buffer is smaller than the 20000 bytes of audio, so the copy takes several
    // chunks.
    TagWriteBuffer small(4096);
    // 3000 characters of artist make the tag far larger than the old one, which has no padding.
    ID3v2Record r = artistOnly(QString(3000, u'a'));
    ASSERT_TRUE(WriteID3v2(path, r, ID3v2WriteVersion::V23, false, false, false, &small));
    const QByteArray after = readFile(path);
    const int64_t tagSize = GetID3v2Size(MemoryByteSource(after), 0, false);
    EXPECT_EQ(tagSize, 6154); // about 3100 bytes of frames: 2048 + 4096 + 10
    EXPECT_EQ(after.mid(tagSize), audioBytes());
    // A new inode shows the file was replaced by one written beside it.
    EXPECT_NE(inodeOf(path), inode);
    struct stat s;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &s), 0);
    // The replacement keeps the 0640 mode.
    EXPECT_EQ(s.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("g.mp3")});

    // The buffer is reused for another file; nothing of the first one ends up in it.
    const QString other = dir.file(QStringLiteral("h.mp3"));
    // 100 bytes of audio are far fewer than the first file left in the buffer, so any stale bytes
    // written from it would show past them.
    const QByteArray shortAudio = audioBytes(100);
    writeFile(other, shortAudio);
    ASSERT_TRUE(WriteID3v2(other, artistOnly(QStringLiteral("B")), ID3v2WriteVersion::V23, false,
                           false, false, &small));
    // 2058 for the artist tag plus the 100 audio bytes, nothing more.
    EXPECT_EQ(readFile(other).size(), 2058 + 100);
    EXPECT_EQ(readFile(other).mid(2058), shortAudio);
}

TEST(ID3v2Writer, HardLinksAndUnwritableFoldersMoveInPlace)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("l.mp3"));
    const QString twin = dir.file(QStringLiteral("twin.mp3"));
    const QByteArray before = oldTag23(0) + audioBytes();
    writeFile(path, before);
    // The twin shares the inode, so a write that replaced the file with a new one would leave the
    // twin with the old bytes.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(twin).constData()), 0);
    TagWriteBuffer small(1000); // chunks smaller than the growth and larger
    ASSERT_TRUE(WriteID3v2(path, artistOnly(QStringLiteral("Linked")), ID3v2WriteVersion::V23,
                           false, false, false, &small));
    const QByteArray after = readFile(path);
    // The twin reads the same bytes and keeps the inode: the audio was moved inside the shared
    // file.
    EXPECT_EQ(readFile(twin), after);
    EXPECT_EQ(inodeOf(path), inodeOf(twin));
    const int64_t tagSize = GetID3v2Size(MemoryByteSource(after), 0, false);
    EXPECT_EQ(after.mid(tagSize), audioBytes());
    // Removal works the same way; the twin sees the audio alone.
    ASSERT_TRUE(RemoveID3v2(path, false, &small));
    EXPECT_EQ(readFile(twin), audioBytes());

    // A folder that takes no new file (refused by the seam, as root is never refused).
    const QString lone = dir.file(QStringLiteral("lone.mp3"));
    // A file without links, which the growing test shows would otherwise be rewritten beside.
    writeFile(lone, before);
    const ino_t inode = inodeOf(lone);
    FaultyFileOps refusing;
    refusing.failNth(FaultyFileOps::Open, 2, EACCES); // the second open is the new file's
    {
        // The refusing seam is active only inside these braces.
        fileops::ScopedFileOps scope(refusing);
        ASSERT_TRUE(WriteID3v2(lone, artistOnly(QStringLiteral("Here")), ID3v2WriteVersion::V24,
                               false, false, false, &small));
    }
    // EACCES on the new file makes the writer move the audio in place instead: same inode, audio
    // intact after the grown tag.
    EXPECT_EQ(inodeOf(lone), inode);
    const QByteArray moved = readFile(lone);
    EXPECT_EQ(moved.mid(GetID3v2Size(MemoryByteSource(moved), 0, false)), audioBytes());
    // Any other reason the new file cannot be made is a failure.
    writeFile(lone, before);
    // ENOSPC on that same open gives no fallback: the write fails and the file keeps its original
    // bytes.
    FaultyFileOps full;
    full.failNth(FaultyFileOps::Open, 2, ENOSPC);
    // This scope lasts to the end of the test.
    fileops::ScopedFileOps scope(full);
    EXPECT_FALSE(WriteID3v2(lone, artistOnly(QStringLiteral("Here")), ID3v2WriteVersion::V24, false,
                            false, false, &small));
    EXPECT_EQ(readFile(lone), before);
}

TEST(ID3v2Writer, SymbolicLinkStaysALink)
{
    TempDir dir;
    const QString real = dir.file(QStringLiteral("real.mp3"));
    const QString link = dir.file(QStringLiteral("link.mp3"));
    writeFile(real, audioBytes());
    // The target is relative, so the link resolves inside the same folder.
    ASSERT_EQ(::symlink("real.mp3", QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(WriteID3v2(link, artistOnly(QStringLiteral("S")), ID3v2WriteVersion::V23, false,
                           false, false));
    // The link is not replaced by a regular file; the tag lands in the target, whose audio now
    // starts at 2058.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real).mid(2058), audioBytes());
    // Just the link and its target, nothing left beside them.
    EXPECT_EQ(entries(dir.path()).size(), 2);
}

TEST(ID3v2Writer, ChainedSecondTagStays)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("c.mp3"));
    // Two complete tags back to back before the audio.
    const QByteArray second = fx::tag(3, fx::frame23("TIT3", fx::textBody(0, "second")));
    const QByteArray first = fx::tag(3, fx::frame23("TIT2", fx::textBody(0, "first")));
    writeFile(path, first + second + audioBytes());
    ASSERT_TRUE(WriteID3v2(path, artistOnly(QStringLiteral("X")), ID3v2WriteVersion::V23, false,
                           false, false));
    QByteArray after = readFile(path);
    // The new tag replaces only the first tag; the second follows it unchanged.
    EXPECT_EQ(after.mid(2058), second + audioBytes());
    ASSERT_TRUE(RemoveID3v2(path, false));
    // Removal also takes only the first tag.
    EXPECT_EQ(readFile(path), second + audioBytes());
}

TEST(ID3v2Writer, RemoveAndReadOnly)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("r.mp3"));
    writeFile(path, audioBytes());
    // Removing from an untagged file succeeds and changes nothing.
    EXPECT_TRUE(RemoveID3v2(path, false));
    EXPECT_EQ(readFile(path), audioBytes());
    writeFile(path, oldTag23(100) + audioBytes());
    EXPECT_TRUE(RemoveID3v2(path, false));
    EXPECT_EQ(readFile(path), audioBytes());
    // A path that does not exist fails.
    EXPECT_FALSE(RemoveID3v2(dir.file(QStringLiteral("none.mp3")), true));

    // 0444 with the setting off: refused even though root could write it.
    const QByteArray tagged = oldTag23(10) + audioBytes();
    writeFile(path, tagged);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // With the last argument false the writer leaves the mode alone and refuses; removal is
    // refused too, and bytes and mode stay.
    EXPECT_FALSE(WriteID3v2(path, artistOnly(QStringLiteral("A")), ID3v2WriteVersion::V23, false,
                            false, false));
    EXPECT_FALSE(RemoveID3v2(path, false));
    EXPECT_EQ(readFile(path), tagged);
    struct stat s;
    ::stat(QFile::encodeName(path).constData(), &s);
    EXPECT_EQ(s.st_mode & 07777, 0444u);
    // With it on, the file becomes writable and is written.
    EXPECT_TRUE(WriteID3v2(path, artistOnly(QStringLiteral("A")), ID3v2WriteVersion::V23, false,
                           false, true));
    ::stat(QFile::encodeName(path).constData(), &s);
    // Only the owner's write bit is added: 0444 becomes 0644.
    EXPECT_EQ(s.st_mode & 07777, 0644u);
    // ClearReadOnly on a file that is already writable reports success.
    EXPECT_TRUE(ClearReadOnly(path));
}

TEST(ID3v2Writer, OldVersionTwoTwoFramesComeOverInNewForm)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("v22.mp3"));
    // A 2.2 picture body: encoding 0, three-letter format JPG, picture type 3, description "d"
    // with its terminator, then 50 bytes of data.
    const QByteArray pic = QByteArray("\x00" "JPG\x03" "d\x00", 7) + QByteArray(50, 'j');
    // CRM is a 2.2 frame the writer drops, data and all.
    const QByteArray frames = fx::frame22("TT2", fx::textBody(0, "T22"))
                              + fx::frame22("TP2", fx::textBody(0, "Band22"))
                              + fx::frame22("PIC", pic)
                              + fx::frame22("CRM", QByteArray("secret"));
    writeFile(path, fx::tag(2, frames) + audioBytes());
    ASSERT_TRUE(WriteID3v2(path, artistOnly(QStringLiteral("A")), ID3v2WriteVersion::V23, false,
                           false, false));
    const QByteArray after = readFile(path);
    // TP2 comes over as TPE2.
    EXPECT_TRUE(after.contains("TPE2"));
    // PIC becomes APIC with the format given as a MIME type: 65 = 1 encoding byte + 11 for
    // "image/jpeg" and its terminator + 1 type + 2 description + 50 data.
    EXPECT_TRUE(after.contains(QByteArray("APIC\x00\x00\x00\x41\x00\x00\x00image/jpeg\x00\x03", 22)));
    EXPECT_FALSE(after.contains("CRM"));
    EXPECT_FALSE(after.contains("secret"));
    ID3v2Record back;
    ASSERT_TRUE(ReadID3v2(path, back));
    // TT2 reads back as the title, next to the new artist.
    EXPECT_EQ(back[ID3v2Slot::TIT2], QStringLiteral("T22"));
    EXPECT_EQ(back[ID3v2Slot::TPE1], QStringLiteral("A"));
}

TEST(ID3v2Writer, OnlyRegularFiles)
{
    TempDir dir;
    const QString fifo = dir.file(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString folder = dir.file(QStringLiteral("folder.mp3"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Every ID3v1 and ID3v2 read, write and removal, even with the last argument true, must refuse
    // a FIFO and a folder.
    for (const QString &path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        ID3v1Record v1;
        EXPECT_FALSE(ReadID3v1(path, v1));
        EXPECT_FALSE(WriteID3v1(path, v1, true));
        EXPECT_FALSE(RemoveID3v1(path, true));
        EXPECT_FALSE(WriteID3v2(path, artistOnly(QStringLiteral("A")), ID3v2WriteVersion::V23, false,
                                false, true));
        EXPECT_FALSE(RemoveID3v2(path, true));
    }
    // The folder is not listed, and the FIFO is listed as a system entry; any further name would
    // be a file made beside them.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("pipe.mp3")});
}

// Every failure of every file operation, one at a time, for each way of writing: the
// result is False with the file byte for byte as before, or True with the file as a
// fault-free run leaves it.
struct Scenario
{
    const char *name;
    // File contents before the action runs.
    QByteArray before;
    // Whether a hard-linked twin is made; shared inodes make the writer work inside the file.
    bool hardLink;
    // The write or removal under test, given the path and the buffer.
    std::function<bool(const QString &, TagWriteBuffer *)> action;
    // Writes over the file's own bytes: the room it grows by, if any, is reserved first.
    bool inPlace;
    // Bytes the file grows by when written in place; for in-place scenarios, disk-full limits at
    // or past it are skipped.
    int64_t reserved;
};

// Six scenarios: over an old tag with room, beside for an untagged and a grown file, inside a
// hard-linked file that grows, and removal both beside and inside a hard-linked file.
std::vector<Scenario> scenarios()
{
    const auto write = [](const QString &p, TagWriteBuffer *b) {
        return WriteID3v2(p, artistOnly(QStringLiteral("Fault")), ID3v2WriteVersion::V23, false,
                          false, false, b);
    };
    const auto remove = [](const QString &p, TagWriteBuffer *b) { return RemoveID3v2(p, false, b); };
    // write moved in place reserves 2058 minus the unpadded old tag, the growth to the artist-only
    // tag.
    return {
        {"write in place", oldTag23(3000) + audioBytes(), false, write, true, 0},
        {"write rewritten beside", audioBytes(), false, write, false, 0},
        {"write grown beside", oldTag23(0) + audioBytes(), false, write, false, 0},
        {"write moved in place", oldTag23(0) + audioBytes(), true, write, true,
         2058 - oldTag23(0).size()},
        {"remove rewritten beside", oldTag23(500) + audioBytes(), false, remove, false, 0},
        {"remove moved in place", oldTag23(500) + audioBytes(), true, remove, true, 0},
    };
}

// The scenario's file in dir, with its hard-linked twin where the scenario has one.
QString placeScenario(const TempDir &dir, const Scenario &sc)
{
    // Always x.mp3 and, for hard-linked scenarios, twin.mp3; runWithFaults looks for the twin by
    // that name.
    const QString path = dir.file(QStringLiteral("x.mp3"));
    writeFile(path, sc.before);
    if (sc.hardLink)
        ::link(QFile::encodeName(path).constData(),
               QFile::encodeName(dir.file(QStringLiteral("twin.mp3"))).constData());
    return path;
}

// A fault-free run of the scenario, counting every operation.
bool countedRun(const Scenario &sc, const QString &path, FaultyFileOps &counting)
{
    // The same 4096-byte buffer as runWithFaults, so the counted calls line up with those of the
    // faulty runs.
    TagWriteBuffer buffer(4096);
    fileops::ScopedFileOps scope(counting);
    return sc.action(path, &buffer);
}

// The seam throwing, as an allocation failure would, at one write.
class ThrowingFileOps : public FaultyFileOps
{
public:
    qint64 write(int fd, const void *buffer, qint64 size) override
    {
        // m_writes is 1 after the first write, so throwAt 0 never throws.
        if (++m_writes == throwAt)
            throw std::bad_alloc();
        // Writes that do not throw go on to FaultyFileOps and whatever failure it was told to
        // make.
        return FaultyFileOps::write(fd, buffer, size);
    }
    // The 1-based write call that throws; 0 for none.
    int throwAt = 0;

private:
    int m_writes = 0;
};

// Runs the scenario once on a fresh copy with the faults plan sets up, then checks that the result
// is all or nothing.
void runWithFaults(const Scenario &sc, const std::function<void(ThrowingFileOps &)> &plan,
                   const QByteArray &expected, const QString &what)
{
    SCOPED_TRACE(what.toStdString());
    TempDir dir;
    const QString path = placeScenario(dir, sc);
    const QString twin = dir.file(QStringLiteral("twin.mp3"));
    TagWriteBuffer buffer(4096);
    ThrowingFileOps faulty;
    plan(faulty);
    // ok stays true if the action throws; EXPECT_NO_THROW reports that case.
    bool ok = true;
    {
        fileops::ScopedFileOps scope(faulty);
        EXPECT_NO_THROW(ok = sc.action(path, &buffer));
    }
    // Success must give the fault-free bytes and failure the original ones, nothing in between.
    EXPECT_EQ(readFile(path), ok ? expected : sc.before) << (ok ? "succeeded" : "failed");
    if (sc.hardLink) {
        // The twin must hold whatever the file holds.
        EXPECT_EQ(readFile(twin), readFile(path));
    }
    // No temporary file may be left, only the file and its twin.
    EXPECT_EQ(entries(dir.path()).size(), sc.hardLink ? 2 : 1);
}

TEST(ID3v2Writer, EveryFailureLeavesTheOriginal)
{
    const FaultyFileOps::Op ops[] = {
        FaultyFileOps::Open,  FaultyFileOps::Read,          FaultyFileOps::Write,
        FaultyFileOps::Seek,  FaultyFileOps::Truncate,      FaultyFileOps::Fsync,
        FaultyFileOps::Close, FaultyFileOps::Stat,          FaultyFileOps::RenameReplace,
        FaultyFileOps::Chmod, FaultyFileOps::Chown,         FaultyFileOps::Unlink,
    };
    for (const Scenario &sc : scenarios()) {
        SCOPED_TRACE(sc.name);
        // A fault-free run: the expected result and how often each operation is called.
        TempDir dir;
        const QString path = placeScenario(dir, sc);
        FaultyFileOps counting;
        ASSERT_TRUE(countedRun(sc, path, counting));
        // The bytes every faulty run must give when it reports success.
        const QByteArray expected = readFile(path);
        // At least one write, so the write faults below have something to hit.
        EXPECT_GE(counting.calls(FaultyFileOps::Write), 1);

        int failures = 0;
        for (FaultyFileOps::Op op : ops) {
            // Each call the clean run made of each operation is failed in turn, one failure per
            // run.
            for (int n = 1; n <= counting.calls(op); ++n) {
                runWithFaults(sc, [&](ThrowingFileOps &f) { f.failNth(op, n); }, expected,
                              QStringLiteral("op %1 call %2 fails").arg(op).arg(n));
                // Reads and writes also get a short transfer at that call.
                if (op == FaultyFileOps::Read || op == FaultyFileOps::Write)
                    runWithFaults(sc, [&](ThrowingFileOps &f) { f.shortNth(op, n); }, expected,
                                  QStringLiteral("op %1 call %2 short").arg(op).arg(n));
                // A write also throws bad_alloc at that call, through ThrowingFileOps.
                if (op == FaultyFileOps::Write)
                    runWithFaults(sc, [&](ThrowingFileOps &f) { f.throwAt = n; }, expected,
                                  QStringLiteral("write %1 throws").arg(n));
                ++failures;
            }
        }
        // Makes sure the runs above failed more than 10 calls.
        EXPECT_GT(failures, 10);
        // A disk that fills up after so many bytes, at every chunk boundary and between.
        // Writing over blocks the file already owns takes no room, so in place the disk can
        // only fill while the room to grow is reserved.
        const qint64 total = counting.bytesWritten();
        // 4095 and 4096 straddle the first 4096-byte chunk, 5000 and 9000 fall inside later
        // chunks, and 0 fails the very first byte.
        for (qint64 limit : {qint64(0), qint64(1), qint64(100), qint64(4095), qint64(4096),
                             qint64(5000), qint64(9000), total / 2, total - 1}) {
            // With reserved 0, as for write in place and remove moved in place, only limit 0 runs.
            if (sc.inPlace && limit > 0 && limit >= sc.reserved)
                continue;
            runWithFaults(sc, [&](ThrowingFileOps &f) { f.failWritesAfter(limit); }, expected,
                          QStringLiteral("disk full after %1 of %2").arg(limit).arg(total));
        }
    }
}

// The disk is flushed where audio moves (a new file beside, or the audio shifted inside the
// file), never for a tag written over the old one's bytes: that flush would cap a tagging
// run at a few hundred files a second.  ID3v1 never moves audio either.
TEST(ID3v2Writer, FlushesToDiskOnlyWhereTheAudioMoves)
{
    // The same scenarios, counted without faults.
    for (const Scenario &sc : scenarios()) {
        SCOPED_TRACE(sc.name);
        TempDir dir;
        const QString path = placeScenario(dir, sc);
        FaultyFileOps counting;
        ASSERT_TRUE(countedRun(sc, path, counting));
        // Only the write over the old tag's own bytes goes without fsync.
        if (std::string(sc.name) == "write in place") {
            EXPECT_EQ(counting.calls(FaultyFileOps::Fsync), 0);
        } else {
            EXPECT_GE(counting.calls(FaultyFileOps::Fsync), 1);
        }
    }

    TempDir dir;
    const QString path = dir.file(QStringLiteral("x.mp3"));
    // ID3v1 appends a tag, writes over it, then removes it, all under counting; none of the three
    // flushes.
    writeFile(path, audioBytes());
    FaultyFileOps counting;
    fileops::ScopedFileOps scope(counting);
    ID3v1Record v1;
    v1.Title = QStringLiteral("Appended");
    ASSERT_TRUE(WriteID3v1(path, v1, false));
    v1.Title = QStringLiteral("Over the old one");
    ASSERT_TRUE(WriteID3v1(path, v1, false));
    ASSERT_TRUE(RemoveID3v1(path, false));
    EXPECT_EQ(counting.calls(FaultyFileOps::Fsync), 0);
}

// The writer's versions and the setting that chooses one live side by side in one file
// (the setting's name once clashed with the writer's and no file could include both).
TEST(ID3v2Writer, VersionChosenByTheSetting)
{
    // ID3v2Version is a global setting; it is saved here and restored after the loop.
    const int saved = ID3v2Version;
    for (int setting : {3, 4}) {
        ID3v2Version = setting;
        // Setting 3 picks V23, any other V24.
        const int version = ID3v2Version == 3 ? ID3v2WriteVersion::V23 : ID3v2WriteVersion::V24;
        const QByteArray tag = BuildID3v2Tag(artistOnly(QStringLiteral("A")), {}, version, false, 0);
        ASSERT_GT(tag.size(), 3);
        // Byte 3 of the tag header is the major version, 3 or 4.
        EXPECT_EQ(int(tag[3]), setting);
    }
    ID3v2Version = saved;
}

} // namespace
