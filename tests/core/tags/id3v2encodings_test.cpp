// Kept frames brought to the two text encodings of version 2.3, field by field: the bytes of
// each case as a tagger or a damaged file leaves them, and what goes out.  mutagen's sweep
// (MutagenWrites.EveryEncodedFrameGoesOutInTheEncodingsOfVersion23) judges every frame kind
// as a reader; this table pins the forms and the frames that have none.
#include "core/tags/id3v2encodings.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"

#include "support/id3fixtures.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace fx = id3fixtures;

template <size_t N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

QByteArray utf16(const char *latin)
{
    return bytes("\xFE\xFF") + fx::utf16be(QString::fromLatin1(latin));
}

// A sub-frame header of a chapter: plain size for version 2.3, syncsafe for 2.4.
QByteArray sub(int version, const char *id, const QByteArray &body, quint8 status = 0,
               quint8 format = 0)
{
    QByteArray f = version == 4 ? fx::frame24(id, body, format) : fx::frame23(id, body, format);
    f[8] = char(status);
    return f;
}

const QByteArray kChapterHead = bytes("ch1\0") + QByteArray(16, '\x01');
const QString kLong = QString(200, u'x');

TEST(ID3v2Encodings, EachLayoutReencodedOrLeft)
{
    const struct
    {
        const char *name;
        const char *id;
        QByteArray body;
        int tagVersion;
        V23Encoding expected;
        QByteArray out; // Reencoded: the new body
    } cases[] = {
        // Nothing to do: encodings version 2.3 knows, no encoding byte, none defined.
        {"TXXX in ISO-8859-1", "TXXX", bytes("\0desc\0value"), 4, V23Encoding::AsItIs, {}},
        {"APIC in UTF-16", "APIC", bytes("\1image/png\0\3\xFF\xFE\0\0data"), 4, V23Encoding::AsItIs, {}},
        {"PRIV", "PRIV", bytes("owner\0\3\3\3"), 4, V23Encoding::AsItIs, {}},
        {"an encoding no version defines", "TXXX", bytes("\7a\0b"), 4, V23Encoding::AsItIs, {}},
        {"an empty body", "TIT2", QByteArray(), 4, V23Encoding::AsItIs, {}},

        // Every text in ISO-8859-1 where each fits, else every one in UTF-16 with its mark.
        {"TXXX in UTF-8", "TXXX", bytes("\3CATALOGNUMBER\0MC-1"), 4, V23Encoding::Reencoded,
         bytes("\0CATALOGNUMBER\0MC-1\0")},
        {"TXXX of two values", "TXXX", bytes("\3d\0one\0two\0"), 4, V23Encoding::Reencoded,
         bytes("\0d\0one/two\0")},
        {"a title in UTF-16BE", "TIT2", bytes("\2\0A\0\xE9"), 4, V23Encoding::Reencoded,
         bytes("\0A\xE9\0")},
        {"a letter beyond Latin-1", "TIT2", bytes("\3\xE2\x98\x83"), 4, V23Encoding::Reencoded,
         bytes("\1\xFE\xFF\x26\x03\0\0")},
        {"a C1 control goes in UTF-16", "TIT2", bytes("\3\xC2\x85"), 4, V23Encoding::Reencoded,
         bytes("\1\xFE\xFF\0\x85\0\0")},
        {"genres of two values", "TCON", bytes("\3Rock\0Jazz"), 4, V23Encoding::Reencoded,
         bytes("\0Rock/Jazz\0")},
        {"WXXX: the URL stays single-byte", "WXXX", bytes("\3H\xC3\xB6me\0http://x/\xE9"), 4,
         V23Encoding::Reencoded, bytes("\0H\xF6me\0http://x/\xE9")},
        {"COMM keeps its language", "COMM", bytes("\2deu\0N\0\0\0G\0\xFC"), 4, V23Encoding::Reencoded,
         bytes("\0deuN\0G\xFC\0")},
        {"USLT", "USLT", bytes("\3eng\0Line\nTwo"), 4, V23Encoding::Reencoded, bytes("\0eng\0Line\nTwo\0")},
        {"a UTF-8 byte-order mark stays a character", "TIT2", bytes("\3\xEF\xBB\xBF" "A"), 4,
         V23Encoding::Reencoded, bytes("\1\xFE\xFF\xFE\xFF\0A\0\0")},
        {"SYLT: each text before its time", "SYLT", bytes("\3eng\2\1d\0One\0\0\0\3\xE8\xE4\xB8\x89\0\0\0\x0B\xB8"),
         4, V23Encoding::Reencoded,
         bytes("\1eng\2\1") + utf16("d") + bytes("\0\0") + utf16("One") + bytes("\0\0\0\0\3\xE8")
             + bytes("\xFE\xFF\x4E\x09\0\0\0\0\x0B\xB8")},
        {"APIC: MIME type, kind and data byte for byte", "APIC",
         bytes("\3image/png\0\3C\xC3\xB6ver\0\xFF\xFB\0\3\xEF\xBB\xBF"), 4, V23Encoding::Reencoded,
         bytes("\0image/png\0\3C\xF6ver\0\xFF\xFB\0\3\xEF\xBB\xBF")},
        {"GEOB", "GEOB", bytes("\2a/b\0\0f\0\0\0d\0\0\x01\x02"), 4, V23Encoding::Reencoded,
         bytes("\0a/b\0f\0d\0\x01\x02")},
        {"USER: zero bytes after the text", "USER", bytes("\3engTerms\0\0\0"), 4, V23Encoding::Reencoded,
         bytes("\0engTerms\0")},
        {"OWNE: price and date as they are", "OWNE", bytes("\3USD9.99\0" "20240101Sh\xC3\xB6p"), 4,
         V23Encoding::Reencoded, bytes("\0USD9.99\0" "20240101Sh\xF6p\0")},
        {"COMR without a logo", "COMR", bytes("\3EUR1\0" "20301231http://s/\0\1S\0D\0"), 4,
         V23Encoding::Reencoded, bytes("\0EUR1\0" "20301231http://s/\0\1S\0D\0")},
        {"COMR with a logo", "COMR", bytes("\3EUR1\0" "20301231u\0\1S\0D\0image/png\0\xFF\0"), 4,
         V23Encoding::Reencoded, bytes("\0EUR1\0" "20301231u\0\1S\0D\0image/png\0\xFF\0")},
        {"a list of people keeps its pairs", "IPLS", bytes("\3mix\0Bob\0guitar\0\0"), 4,
         V23Encoding::Reencoded, bytes("\0mix\0Bob\0guitar\0\0")},

        // No form in version 2.3: the bytes do not decode, or the layout is cut short.
        {"no UTF-8", "TXXX", bytes("\3d\0\xC3\x28"), 4, V23Encoding::NoForm, {}},
        {"UTF-8 of a surrogate", "TIT2", bytes("\3\xED\xA0\x80"), 4, V23Encoding::NoForm, {}},
        {"a lone surrogate", "TIT2", bytes("\2\xD8\x00\0a"), 4, V23Encoding::NoForm, {}},
        {"UTF-16BE of an odd length", "COMM", bytes("\2eng\0\0\0a\0"), 4, V23Encoding::NoForm, {}},
        {"a MIME type without its end", "APIC", bytes("\3image/png"), 4, V23Encoding::NoForm, {}},
        {"a picture without its kind", "APIC", bytes("\3image/png\0"), 4, V23Encoding::NoForm, {}},
        {"a description without its end", "TXXX", bytes("\2\0d"), 4, V23Encoding::NoForm, {}},
        {"a comment without its language", "COMM", bytes("\3en"), 4, V23Encoding::NoForm, {}},
        {"lyrics of two texts", "USLT", bytes("\3eng\0one\0two"), 4, V23Encoding::NoForm, {}},
        {"text after the end of the terms", "USER", bytes("\3engTerms\0hidden"), 4, V23Encoding::NoForm, {}},
        {"a synchronised text without its time", "SYLT", bytes("\3eng\2\1\0One\0\0\0"), 4,
         V23Encoding::NoForm, {}},
        {"a date cut short", "OWNE", bytes("\3USD\0" "2024"), 4, V23Encoding::NoForm, {}},

        // Chapters: their frames in the form of version 2.3, each brought to its encodings.
        {"a chapter of a 2.4 tag", "CHAP",
         kChapterHead + sub(4, "TIT2", QByteArray(1, '\3') + kLong.toLatin1(), 0x40)
             + sub(4, "APIC", bytes("\3image/png\0\0\xC3\xBC\0\xFF\xFB")),
         4, V23Encoding::Reencoded,
         kChapterHead + sub(3, "TIT2", bytes("\0") + kLong.toLatin1() + bytes("\0"), 0x80)
             + sub(3, "APIC", bytes("\0image/png\0\0\xFC\0\xFF\xFB"))},
        {"a table of contents of a 2.4 tag, its frame in ISO-8859-1", "CTOC",
         bytes("toc\0\3\2ch1\0ch2\0") + sub(4, "TIT2", bytes("\0") + kLong.toLatin1()), 4,
         V23Encoding::Reencoded, bytes("toc\0\3\2ch1\0ch2\0") + sub(3, "TIT2", bytes("\0") + kLong.toLatin1())},
        {"a chapter of a 2.3 tag in ISO-8859-1", "CHAP", kChapterHead + sub(3, "TIT2", bytes("\0One")),
         3, V23Encoding::AsItIs, {}},
        {"a chapter of a 2.3 tag in UTF-8", "CHAP",
         kChapterHead + sub(3, "TIT2", bytes("\3\xC3\xBC")) + QByteArray(3, '\0'), 3, V23Encoding::Reencoded,
         kChapterHead + sub(3, "TIT2", bytes("\0\xFC\0")) + QByteArray(3, '\0')},
        {"a chapter frame with flags of its own", "CHAP", kChapterHead + sub(4, "TIT2", bytes("\0One"), 0, 0x01),
         4, V23Encoding::NoForm, {}},
        {"a chapter frame past the chapter's end", "CHAP",
         kChapterHead + sub(4, "TIT2", bytes("\0One")).chopped(1), 4, V23Encoding::NoForm, {}},
        {"a chapter frame that does not decode", "CHAP", kChapterHead + sub(4, "TIT2", bytes("\3\xC3")),
         4, V23Encoding::NoForm, {}},
        {"a chapter of a 2.3 tag cut short stays as it was", "CHAP", bytes("ch1\0\0\0"), 3,
         V23Encoding::AsItIs, {}},
        {"a chapter without its times", "CHAP", bytes("ch1\0\0\0"), 4, V23Encoding::NoForm, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        EXPECT_EQ(ReencodeForV23(c.id, c.body, c.tagVersion, false, out), c.expected);
        if (c.expected == V23Encoding::Reencoded) {
            EXPECT_EQ(out.toHex(' ').toStdString(), c.out.toHex(' ').toStdString());
        }
    }
}

// Every body of the table cut at every byte, and with each byte changed, in either version:
// a body that is re-encoded comes out in encoding 0 or 1 (a chapter: its frames), and none is
// read past its end (the sanitizer build, tests/fuzz/run.sh, would tell).
TEST(ID3v2Encodings, CutAndChangedBodiesAreSafe)
{
    const struct
    {
        const char *id;
        QByteArray body;
    } bodies[] = {
        {"TXXX", bytes("\3d\0one\0two\0")},
        {"SYLT", bytes("\2eng\2\1\0d\0\0\0O\0\0\0\0\3\xE8")},
        {"APIC", bytes("\3image/png\0\3C\xC3\xB6ver\0\xFF\xFB\0\3")},
        {"GEOB", bytes("\2a/b\0\0f\0\0\0d\0\0\x01\x02")},
        {"OWNE", bytes("\3USD9.99\0" "20240101Sh\xC3\xB6p")},
        {"COMR", bytes("\3EUR1\0" "20301231u\0\1S\0D\0image/png\0\xFF\0")},
        {"CHAP", kChapterHead + sub(4, "TIT2", bytes("\3Chapter")) + sub(4, "TXXX", bytes("\2\0d\0\0\0v"))},
        {"CTOC", bytes("toc\0\3\2ch1\0ch2\0") + sub(4, "TIT2", bytes("\3Contents"))},
    };
    int reencoded = 0;
    for (const auto &b : bodies) {
        SCOPED_TRACE(b.id);
        QList<QByteArray> forms;
        for (qsizetype n = 0; n <= b.body.size(); ++n)
            forms << b.body.left(n);
        for (qsizetype i = 0; i < b.body.size(); ++i) {
            for (char c : {char(0), char(3), char(0x7F), char(0xFF)}) {
                QByteArray changed = b.body;
                changed[i] = c;
                forms << changed;
            }
        }
        for (const QByteArray &form : forms) {
            // An exact copy, so that a read past it is a read past the allocation.
            std::vector<char> exact(form.begin(), form.end());
            for (int version : {3, 4}) {
                QByteArray out;
                if (ReencodeForV23(b.id, QByteArrayView(exact.data(), qsizetype(exact.size())), version,
                                   false, out)
                    != V23Encoding::Reencoded)
                    continue;
                ++reencoded;
                if (QByteArrayView(b.id) != "CHAP" && QByteArrayView(b.id) != "CTOC") {
                    ASSERT_FALSE(out.isEmpty());
                    EXPECT_LE(uchar(out[0]), 1) << form.toHex(' ').toStdString();
                }
            }
        }
    }
    EXPECT_GT(reencoded, 100);
}

// In UTF-16 mode every text goes out in UTF-16, as the program's own frames do.
TEST(ID3v2Encodings, Utf16ModeWritesEveryTextInUtf16)
{
    QByteArray out;
    ASSERT_EQ(ReencodeForV23("TXXX", bytes("\3d\0v"), 4, true, out), V23Encoding::Reencoded);
    EXPECT_EQ(out, bytes("\1") + utf16("d") + bytes("\0\0") + utf16("v") + bytes("\0\0"));
}

// A kept frame without a version-2.3 form is never dropped: the whole tag goes out in version
// 2.4, the frame byte for byte; one that has a form is re-encoded in a 2.3 tag.
TEST(ID3v2Encodings, ATagWithAFrameOfNoForm)
{
    ID3v2Record record;
    record[ID3v2Slot::TIT2] = QStringLiteral("Title");
    KeptFrame good;
    good.id = "TXXX";
    good.body = bytes("\3CATALOGNUMBER\0MC-1");
    good.length = good.body.size();
    good.tagVersion = 4;
    KeptFrame bad = good;
    bad.body = bytes("\3d\0\xC3\x28");
    bad.length = bad.body.size();

    int written = -1;
    QByteArray tag = BuildID3v2Tag(record, {good}, ID3v2WriteVersion::V23, false, 0, {}, &written);
    EXPECT_EQ(written, ID3v2WriteVersion::V23);
    EXPECT_EQ(tag[3], 3);
    EXPECT_TRUE(tag.contains(bytes("TXXX\0\0\0\x14\0\0\0CATALOGNUMBER\0MC-1\0")));

    tag = BuildID3v2Tag(record, {good, bad}, ID3v2WriteVersion::V23, false, 0, {}, &written);
    EXPECT_EQ(written, ID3v2WriteVersion::V24);
    EXPECT_EQ(tag[3], 4);
    EXPECT_TRUE(tag.contains(bytes("TXXX\0\0\0\x13\0\0") + good.body));
    EXPECT_TRUE(tag.contains(bytes("TXXX\0\0\0\x05\0\0") + bad.body));
}

// The content of the compressed version-2.3 frame of the id in the tag at the start of file.
QByteArray compressedContent(const QByteArray &file, const char *id)
{
    const qsizetype at = file.indexOf(QByteArray(id, 4));
    if (at < 0 || file[at + 9] != char(0x80))
        return {};
    const auto *p = reinterpret_cast<const uchar *>(file.constData() + at + 4);
    const qsizetype size = qsizetype(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    return InflateAtMost(file.constData() + at + 14, size - 4, 1 << 20);
}

// Compressed frames of a 2.4 tag: a user text the read inflates, and a picture it keeps as
// stored: written as 2.3, each is compressed anew with its texts in ISO-8859-1.
TEST(ID3v2Encodings, CompressedFramesAreLookedInto)
{
    const QByteArray text = bytes("\3CATALOGNUMBER\0MC-1");
    const QByteArray picture = bytes("\3image/png\0\3C\xC3\xB6ver\0") + QByteArray(3000, '\x7F');
    const auto packed = [](const char *id, const QByteArray &body) {
        return fx::frame24(id, fx::be32(quint32(body.size()), true) + fx::deflated(body), 0x09);
    };
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("packed.mp3"));
    ASSERT_TRUE(testsupport::writeFile(
        path, fx::tag(4, packed("TXXX", text) + packed("APIC", picture)) + fx::fakeAudio(3000)));
    ID3v2Record values;
    values[ID3v2Slot::TIT2] = QStringLiteral("Title");
    TagWriteBuffer buffer(1 << 16);
    ASSERT_TRUE(WriteID3v2(path, values, ID3v2WriteVersion::V23, false, false, false, &buffer));
    EXPECT_FALSE(buffer.writtenAsV24);
    const QByteArray file = testsupport::readFile(path);
    EXPECT_EQ(file[3], 3);
    EXPECT_EQ(compressedContent(file, "TXXX"), bytes("\0CATALOGNUMBER\0MC-1\0"));
    EXPECT_EQ(compressedContent(file, "APIC"),
              bytes("\0image/png\0\3C\xF6ver\0") + QByteArray(3000, '\x7F'));
}

} // namespace
