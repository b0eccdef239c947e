// Writing over a tag whose size field lies: the writer never counts MPEG audio or an ID3v1 tag
// as part of the old tag.  Where the old tag's end cannot be established it refuses and the
// file stays byte for byte; otherwise every byte of audio after the old tag survives.
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"
#include "core/tags/mpeginfo.h"

#include "support/id3fixtures.h"
#include "support/tempdir.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fx = id3fixtures;

QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// Frames whose bytes hold no run of four zero bytes, as most text frames are.
QByteArray oldFrames()
{
    return fx::frame23("TIT2", fx::textBody(0, "Old title")) + fx::frame23("TPE1", fx::textBody(0, "Band"))
           + fx::frame23("TALB", fx::textBody(0, "Record"));
}

// A tag of oldFrames() with the given padding whose size field says `declared`.
QByteArray lyingTag(quint32 declared, int padding = 0)
{
    QByteArray t = fx::tag(3, oldFrames(), 0, padding);
    const QByteArray size = fx::be32(declared, true);
    t.replace(6, 4, size);
    return t;
}

// The largest size a field can say: not syncsafe, every bit but the top one set.
QByteArray largestSizeTag()
{
    QByteArray t = fx::tag(3, oldFrames(), 0, 0);
    t.replace(6, 4, QByteArray("\x7F\xFF\xFF\xFF", 4));
    return t;
}

// The first frame of lame's output: an Info header in an otherwise silent frame, whose side
// information is a long run of zero bytes.
QByteArray infoFrame()
{
    QByteArray f(417, '\0');
    f[0] = char(0xFF);
    f[1] = char(0xFB);
    f[2] = char(0x90);
    f[3] = char(0x64);
    f.replace(36, 8, QByteArray("Info\0\0\0\x0F", 8));
    return f;
}

ID3v2Record newValues()
{
    ID3v2Record r;
    r[ID3v2Slot::TPE1] = QStringLiteral("New artist");
    r[ID3v2Slot::TIT2] = QStringLiteral("New title");
    return r;
}

struct Case
{
    const char *name;
    QByteArray tagPart;  // what stands before the audio
    QByteArray audio;    // every byte after the old tag: MPEG frames, an ID3v1 tag
    bool written;        // else refused, the file unchanged
};

QList<Case> cases()
{
    const QByteArray audio = fx::fakeAudio(4170);
    const QByteArray v1 = fx::id3v1("Title", "Artist", 3);
    const QByteArray whole = fx::tag(3, oldFrames(), 0, 0);
    const quint32 huge = 0x0FFFFFFF;
    return {
        {"a tag that tells the truth", fx::tag(3, oldFrames(), 0, 200), audio, true},
        // The padding ends the tag, as the old guess had it.
        {"size past the end, with padding", lyingTag(huge, 300), audio, true},
        // The tag ends where the audio begins; the old guess took all of it.
        {"size past the end, no padding", lyingTag(huge), audio, true},
        // The old guess stopped in the Info frame's zero bytes and wrote over its header.
        {"size past the end, Info frame first", lyingTag(huge), infoFrame() + audio, true},
        {"size past the end, then an ID3v1 tag", lyingTag(huge), audio + v1, true},
        {"the largest size a field can say", largestSizeTag(), audio, true},
        {"size past the end, no audio, then an ID3v1 tag", lyingTag(huge), v1, false},
        // A file cut inside its tag: nothing shows where the tag ended.
        {"cut inside the tag", whole.left(30), QByteArray(), false},
        {"cut inside the tag, ID3v1 tag added after", whole.left(30), v1, false},
        {"cut inside a frame header", whole.left(10 + 20 + 6), QByteArray(), false},
        // A size that fits in the file but would take in the start of the audio.
        {"size 10 too large", lyingTag(whole.size()), audio, false},
        {"size into the audio", lyingTag(whole.size() - 10 + 500), audio, false},
        {"size into the ID3v1 tag", lyingTag(whole.size() - 10 + 40), v1, false},
        // Version 2.4 counts a footer in when the flag says so: it must stand there.
        {"a footer where the flag says", fx::tag(4, QByteArray(), 0x10, 100) + QByteArray("3DI\4\0\x10\0\0\0\x64", 10),
         audio, true},
        {"a footer flag without a footer", fx::tag(4, QByteArray(), 0x10, 100) + QByteArray("0123456789"),
         audio, false},
    };
}

TEST(ID3v2Damaged, WriterKeepsEveryAudioByteOrRefuses)
{
    TempDir dir;
    for (const Case &c : cases()) {
        for (ID3v2Change change : {ID3v2Change::Rewrite, ID3v2Change::Clear, ID3v2Change::Remove}) {
            const bool remove = change == ID3v2Change::Remove;
            SCOPED_TRACE(std::string(c.name) + (remove ? " (remove)" : change == ID3v2Change::Clear ? " (clear)" : " (write)"));
            const QString path = dir.file(QStringLiteral("x.mp3"));
            const QByteArray before = c.tagPart + c.audio;
            ASSERT_TRUE(writeFile(path, before));
            const bool ok = remove ? RemoveID3v2(path, false)
                                   : WriteID3v2(path, newValues(), ID3v2WriteVersion::V23,
                                                change == ID3v2Change::Clear, false, false);
            const QByteArray after = readFile(path);
            EXPECT_EQ(ok, c.written);
            if (!ok) {
                EXPECT_EQ(after, before);
                continue;
            }
            EXPECT_EQ(md5(after.right(c.audio.size())), md5(c.audio));
            if (remove) {
                EXPECT_FALSE(after.startsWith("ID3"));
                continue;
            }
            ID3v2Record read;
            ASSERT_TRUE(ReadID3v2(MemoryByteSource(after), read));
            EXPECT_EQ(read[ID3v2Slot::TPE1], QStringLiteral("New artist"));
            // Frames from the old tag come along, taken only from the old tag's own bytes.
            if (change == ID3v2Change::Rewrite && c.tagPart.contains("TALB")) {
                EXPECT_EQ(read[ID3v2Slot::TALB], QStringLiteral("Record"));
            }
        }
    }
}

TEST(ID3v2Damaged, EstablishedSize)
{
    const QByteArray audio = fx::fakeAudio(2085);
    const QByteArray whole = fx::tag(3, oldFrames(), 0, 0);
    const struct
    {
        const char *name;
        QByteArray bytes;
        int64_t size;
    } table[] = {
        {"no tag", audio, 0},
        {"a tag as declared", whole + audio, whole.size()},
        {"padding as declared", fx::tag(3, oldFrames(), 0, 64) + audio, whole.size() + 64},
        // A sync inside frame data that no frame follows is no audio.
        {"a lone sync in a frame",
         fx::tag(3, fx::frame23("PRIV", QByteArray("x\0\xFF\xFB\x90\x64", 6)), 0, 0) + audio,
         10 + 10 + 6},
        {"past the end, padding", lyingTag(0x0FFFFFFF, 50) + audio, whole.size()},
        {"past the end, straight into the audio", lyingTag(0x0FFFFFFF) + audio, whole.size()},
        {"past the end, nothing", lyingTag(0x0FFFFFFF).left(40), -1},
        {"the largest size a field can say", largestSizeTag() + audio, whole.size()},
        {"into the audio", lyingTag(whole.size()) + audio, -1},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(EstablishedID3v2Size(MemoryByteSource(t.bytes)), t.size);
    }
}


// UTF-16 text reads as MPEG-1 layer I headers: the byte-order mark FF FE, then a digit or a
// letter.  Two of them one frame length apart look like audio that follows itself; they are
// the tag's own frames all the same.  What stands after the frames, or a stream that runs on
// across the tag's end, is audio.
TEST(ID3v2Damaged, FramesAreNeverTakenForAudio)
{
    const QByteArray audio = fx::fakeAudio(2085);
    // TRCK "1": its byte-order mark FF FE 31 00 reads as a layer I frame of 104 bytes at
    // 96 kbit/s.  The album's length puts the title's byte-order mark FF FE 42 ("B") at the
    // end of that frame.
    const QByteArray track = fx::frame23("TRCK", fx::textBody(1, QStringLiteral("1")));
    const int trackMark = 10 + 10 + 1;
    const int albumChars = (trackMark + 104 - (10 + track.size() + 10 + 3 + 10 + 1)) / 2;
    const QByteArray album = fx::frame23("TALB", fx::textBody(1, QString(albumChars, u'a')));
    const QString titleText = QStringLiteral("Broken Iron Velvet");
    const QByteArray title = fx::frame23("TIT2", fx::textBody(1, titleText));
    const QByteArray utf16 = fx::tag(3, track + album + title);
    ASSERT_EQ(utf16.mid(trackMark + 104, 3), QByteArray("\xFF\xFE\x42", 3));
    const QByteArray file = utf16 + audio;
    ASSERT_EQ(mpeg::findFrame(MemoryByteSource(file), 10, utf16.size(), file.size()), trackMark);

    // Two layer I headers that follow each other, as garbage after the frames.
    QByteArray layerOne = QByteArray("\xFF\xFE\x31\x00", 4) + QByteArray(100, 'g');
    layerOne += layerOne;
    // The album's frame says it runs 500 bytes on, into the audio, and so does the tag.
    QByteArray swallowing = fx::tag(3, oldFrames() + audio.left(500));
    swallowing.replace(swallowing.indexOf("TALB") + 4, 4, fx::be32(7 + 500, false));
    // A byte-order mark before a Hebrew letter (FF FE E9 05) reads as a layer I frame of 672
    // bytes; where it ends, the audio's bytes happen to read as a layer I header too.
    const QByteArray hebrew = fx::tag(3, fx::frame23("TALB", fx::textBody(1, QStringLiteral("שלום"))));
    QByteArray landedOn = audio;
    landedOn.replace(10 + 10 + 1 + 672 - hebrew.size(), 4, QByteArray("\xFF\xFF\xC8\x73", 4));
    // Text that reads as a header of the audio's own stream (FF FB 90 64), whose frame ends on
    // a look-alike in the audio once, and no further.
    const QChar ownHeader[] = {u'x', QChar(0xFBFF), QChar(0x6490)};
    const QByteArray ownStream = fx::tag(3, fx::frame23("TALB", fx::textBody(1, QString(ownHeader, 3))));
    QByteArray landedOnce = audio;
    landedOnce.replace(10 + 10 + 1 + 2 + 2 + 417 - ownStream.size(), 4, QByteArray("\xFF\xFB\x90\x64", 4));
    // Free-format audio (bit rate index 0): 1306 bytes a frame, known only from the distance
    // between headers.  Binary frames hold its header by chance, even twice a frame apart.
    const QByteArray freeHeader("\xFF\xFB\x00\x64", 4);
    QByteArray freeAudio;
    for (int i = 0; i < 6; ++i)
        freeAudio += freeHeader + QByteArray(1302, char('a' + i));
    QByteArray priv = QByteArray("owner\0", 6) + QByteArray(3000, '\x7F');
    priv.replace(100, 4, freeHeader);
    priv.replace(100 + 1306, 4, freeHeader);
    const QByteArray binary = fx::tag(3, oldFrames() + fx::frame23("PRIV", priv)
                                             + fx::frame23("APIC", QByteArray("\0image/jpeg\0\3\0", 14)
                                                                      + freeHeader + priv));
    // The audio's own header in a binary frame that ends the tag, `distance` bytes before the
    // tag's end: at 417, one frame length, its frame ends exactly where the audio begins.
    const auto endingWithHeader = [&](int version, const char *id, int distance, int more = 0) {
        const QByteArray head = QByteArray(id) == "APIC" ? QByteArray("\0image/jpeg\0\3\0", 14)
                                                         : QByteArray("owner\0", 6);
        QByteArray body = head + QByteArray(distance + 417 * more + 100, '\x7F');
        for (int k = 0; k <= more; ++k)
            body.replace(body.size() - distance - 417 * k, 4, QByteArray("\xFF\xFB\x90\x64", 4));
        return fx::tag(version, oldFrames() + (version == 4 ? fx::frame24(id, body) : fx::frame23(id, body)));
    };
    const QByteArray priv416 = endingWithHeader(4, "PRIV", 416);
    const QByteArray priv417 = endingWithHeader(4, "PRIV", 417);
    const QByteArray priv418 = endingWithHeader(4, "PRIV", 418);
    const QByteArray priv417v3 = endingWithHeader(3, "PRIV", 417);
    const QByteArray apic417 = endingWithHeader(3, "APIC", 417);
    const QByteArray twoFrames = endingWithHeader(4, "PRIV", 417, 1);
    // A frame that takes in one audio frame and a part of the next, and the tag with it.
    QByteArray oneAndAHalf = fx::tag(3, oldFrames() + audio.left(417 + 200));
    oneAndAHalf.replace(oneAndAHalf.indexOf("TALB") + 4, 4, fx::be32(7 + 417 + 200, false));
    const struct
    {
        const char *name;
        QByteArray tag;
        QByteArray after;
        int64_t size;
    } table[] = {
        {"UTF-16 frames, the audio right after", utf16, audio, utf16.size()},
        // Headers in a frame's bytes whose frames end exactly at the tag's end lie wholly in
        // the tag: a rewrite that moves such a frame last must not make its file untaggable.
        {"a header 416 bytes before the end of a PRIV", priv416, audio, priv416.size()},
        {"a header 417 bytes before the end of a PRIV", priv417, audio, priv417.size()},
        {"a header 418 bytes before the end of a PRIV", priv418, audio, priv418.size()},
        {"a header 417 bytes before the end, version 2.3", priv417v3, audio, priv417v3.size()},
        {"a header 417 bytes before the end of a picture", apic417, audio, apic417.size()},
        {"two frames' headers ending the tag", twoFrames, audio, twoFrames.size()},
        {"a frame that takes in one and a half audio frames", oneAndAHalf, audio.mid(617), -1},
        {"free-format headers in binary frames, free-format audio", binary, freeAudio,
         binary.size()},
        {"free-format headers in binary frames, other audio", binary, audio, binary.size()},
        {"free-format audio after the frames", fx::tag(3, oldFrames() + freeAudio.left(400)),
         freeAudio.mid(400), -1},
        {"free-format audio 4 bytes into the tag", fx::tag(3, oldFrames() + freeAudio.left(4)),
         freeAudio.mid(4), -1},
        {"UTF-16 frames, padding", fx::tag(3, track + album + title, 0, 64), audio,
         utf16.size() + 64},
        {"UTF-16 frames, an ID3v1 tag right after", utf16, fx::id3v1("T", "A"), utf16.size()},
        {"version 2.4, UTF-16 frames",
         fx::tag(4, fx::frame24("TRCK", fx::textBody(1, QStringLiteral("1")))
                        + fx::frame24("TALB", fx::textBody(1, QString(albumChars, u'a')))
                        + fx::frame24("TIT2", fx::textBody(1, titleText))),
         audio, utf16.size()},
        // Garbage after the frames: headers there count only as the audio's own stream.
        {"another stream in the garbage", fx::tag(3, oldFrames() + layerOne), audio,
         10 + oldFrames().size() + layerOne.size()},
        {"the audio's stream in the garbage",
         fx::tag(3, oldFrames() + QByteArray(7, 'g') + audio.left(834)), audio.mid(834), -1},
        // A frame's size as well as the tag's takes in the start of the audio.
        {"a frame that runs into the audio", swallowing, audio.mid(500), -1},
        // Headers read in text whose frames land on look-alikes in the audio.
        {"another stream, landing on a look-alike", hebrew, landedOn, hebrew.size()},
        {"the audio's stream, landing on a look-alike once", ownStream, landedOnce, ownStream.size()},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(EstablishedID3v2Size(MemoryByteSource(t.tag + t.after)), t.size);
    }
}

// The last frame and the tag's size both take in whole audio frames.  Frames that end exactly
// at the tag's end are its own bytes only inside a frame a rewrite keeps as stored, and only
// where nothing marks them as the stream's: not in a text, a URL, a comment or lyrics, nor in
// a frame a rewrite drops or whose bytes it changes, nor where they begin with the Info frame
// or fill the frame count the Info frame after the tag gives.  A clear or a removal keeps no
// frame as stored: for them every such tag's end rests on bytes they would drop.
TEST(ID3v2Damaged, WholeAudioFramesTakenIntoTheLastFrame)
{
    const QByteArray audio = fx::fakeAudio(417 * 24);
    const QByteArray frame = audio.left(417);
    QByteArray counted = infoFrame();
    counted.replace(44, 4, fx::be32(24, false));
    const QByteArray priv("owner\0data", 10);
    const auto taking = [&](int version, const char *id, const QByteArray &body, const QByteArray &taken,
                            quint8 status = 0, quint8 format = 0, int padding = 0) {
        QByteArray f = version == 4 ? fx::frame24(id, body + taken, format) : fx::frame23(id, body + taken, format);
        f[8] = char(status);
        return fx::tag(version, oldFrames() + f, 0, padding);
    };
    // A PRIV whose own bytes end with the audio's header a frame before the tag's end, with
    // padding after it: the frame runs across the padding, as a tagger may leave it.
    QByteArray padded = taking(4, "PRIV", priv + frame.left(4) + QByteArray(413 - 40, '\x7F'), QByteArray(), 0, 0, 40);
    const struct
    {
        const char *name;
        QByteArray tag;
        QByteArray after;
        bool refused;
    } table[] = {
        {"a title that took in one frame", taking(3, "TIT2", fx::textBody(0, "Old"), frame), audio.mid(417), true},
        {"an album that took in two frames, version 2.4", taking(4, "TALB", fx::textBody(0, "Old"), audio.left(834)),
         audio.mid(834), true},
        {"lyrics that took in one frame", taking(3, "USLT", fx::commentBody("eng", "", "la"), frame), audio.mid(417), true},
        {"a URL that took in one frame", taking(3, "WOAR", QByteArray("http://x.example/"), frame), audio.mid(417), true},
        {"a PRIV that took in one frame", taking(3, "PRIV", priv, frame), audio.mid(417), false},
        {"a PRIV that took in one frame, version 2.4", taking(4, "PRIV", priv, frame), audio.mid(417), false},
        {"a PRIV ending in a header, padding after it", padded, audio, false},
        {"a PRIV that took in the Info frame", taking(3, "PRIV", priv, infoFrame()), audio, true},
        {"a PRIV whose frames the Info frame after the tag counts", taking(3, "PRIV", priv, audio.left(834)),
         counted + audio.mid(834, 417 * 22), true},
        {"a PRIV with a frame the Info frame after the tag does not count", taking(3, "PRIV", priv, frame),
         counted + audio.left(417 * 24), false},
        {"a PRIV marked to go once the tag is altered", taking(3, "PRIV", priv, frame, 0x80), audio.mid(417), true},
        {"a version-2.4 PRIV marked as unsynchronised", taking(4, "PRIV", priv, frame, 0, 0x02), audio.mid(417), true},
    };
    // A clear or a removal keeps no frame: frames that end the tag inside a PRIV are the
    // audio's for them, and the writer and the remover refuse, the file as it was.  Where they
    // go through, every audio byte stays.
    TempDir dir;
    const QString path = dir.file(QStringLiteral("x.mp3"));
    for (const auto &t : table) {
        for (ID3v2Change change : {ID3v2Change::Rewrite, ID3v2Change::Clear, ID3v2Change::Remove}) {
            SCOPED_TRACE(std::string(t.name) + (change == ID3v2Change::Rewrite ? ", rewritten"
                                                : change == ID3v2Change::Clear ? ", cleared"
                                                                               : ", removed"));
            const bool refused = t.refused || change != ID3v2Change::Rewrite;
            const QByteArray before = t.tag + t.after;
            EXPECT_EQ(EstablishedID3v2Size(MemoryByteSource(before), change), refused ? -1 : t.tag.size());
            ASSERT_TRUE(writeFile(path, before));
            const bool ok = change == ID3v2Change::Remove
                                ? RemoveID3v2(path, false)
                                : WriteID3v2(path, newValues(), ID3v2WriteVersion::V24,
                                             change == ID3v2Change::Clear, false, false);
            EXPECT_EQ(ok, !refused);
            const QByteArray after = readFile(path);
            if (!ok) {
                EXPECT_TRUE(after == before) << "a refused file changed";
                continue;
            }
            EXPECT_TRUE(after.endsWith(t.after)) << "audio lost";
            // The frame taken in stays inside the kept PRIV (padding after it goes).
            if (!t.tag.endsWith(QByteArray(4, '\0'))) {
                EXPECT_TRUE(after.contains(t.tag.right(417))) << "the frame taken in was lost";
            }
        }
    }
}

} // namespace
