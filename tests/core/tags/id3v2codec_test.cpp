/*
 * Tests the ID3v2 byte helpers: 32-bit big-endian sizes read and written in syncsafe and plain
 * form, frame text decoded for each encoding byte, and text encoded as ANSI or as UTF-16 with a
 * byte-order mark. Each check runs over a table of cases, and the last one decodes EncodeText's
 * output again to show the round trip keeps the text.
 */
#include "core/tags/id3v2codec.h"

#include <gtest/gtest.h>

namespace {

// Each int is cut to a char, so bytes above 0x7F can be written as plain numbers.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

TEST(ID3v2Codec, ReadAndWriteBE32)
{
    const struct {
        QByteArray in;
        // Syncsafe reading takes seven bits a byte, so 00 00 02 01 gives 2*128+1 = 257, while
        // plain reading gives 2*256+1 = 513.
        int32_t syncsafe;
        int32_t plain;
    } cases[] = {
        {bytes({0, 0, 2, 1}), 257, 513},
        {bytes({0, 0, 0, 0x80}), 128, 128},           // breaks the 7-bit rule: read plain
        {bytes({0x80, 0, 0, 0}), 0, 0},               // top bit of a plain number
        {bytes({0x7F, 0x7F, 0x7F, 0x7F}), 0x0FFFFFFF, 0x7F7F7F7F},
        {bytes({0x7F, 0xFF, 0xFF, 0xFF}), 0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const auto &c : cases) {
        // The input's hex goes into the failure message so the failing case can be told apart.
        EXPECT_EQ(ReadBE32(c.in.constData(), true), c.syncsafe) << c.in.toHex().constData();
        EXPECT_EQ(ReadBE32(c.in.constData(), false), c.plain) << c.in.toHex().constData();
    }
    char out[4];
    // 257 is 2*128+1, so its syncsafe bytes are 00 00 02 01; plain, 0x101 gives 00 00 01 01.
    WriteBE32(257, true, out);
    EXPECT_EQ(QByteArray(out, 4), bytes({0, 0, 2, 1}));
    WriteBE32(257, false, out);
    EXPECT_EQ(QByteArray(out, 4), bytes({0, 0, 1, 1}));
    // 0x0FFFFFFF fills all 28 bits a syncsafe field holds, so the round trip checks that no bit is
    // lost at the top.
    WriteBE32(0x0FFFFFFF, true, out);
    EXPECT_EQ(ReadBE32(out, true), 0x0FFFFFFF);
}

struct DecodeCase {
    const char *name;
    QByteArray in;
    // The ID3v2 text encoding byte: 0 ANSI, 1 UTF-16 with an optional mark, 2 UTF-16BE, 3 UTF-8.
    int encoding;
    // With stop set, decoding ends at the first terminator; without it, a terminator stays in the
    // text as U+0000.
    bool stop;
    QString text;
    // Bytes consumed, counting the mark and the terminator: "ansi stop" reads A B 00 as "AB" and
    // uses 3.
    int64_t used;
};

TEST(ID3v2Codec, DecodeText)
{
    const DecodeCase cases[] = {
        {"utf16 LE bom + terminator", bytes({0xFF, 0xFE, 0x41, 0, 0, 0}), 1, true, "A", 6},
        {"utf16 BE bom", bytes({0xFE, 0xFF, 0, 0x41}), 1, true, "A", 4},
        {"utf16 empty terminator", bytes({0, 0, 0x41, 0}), 1, true, "", 2},
        {"utf16 without bom", bytes({0, 0x41, 0, 0x42}), 1, true, "AB", 4},
        {"utf16 one byte", bytes({0xFE}), 1, true, "", 1},
        {"utf16 odd byte left", bytes({0xFE, 0xFF, 0, 0x41, 0x42}), 1, true, "A", 5},
        {"utf16BE", bytes({0, 0x41, 0, 0, 0, 0x42}), 2, true, "A", 4},
        {"utf16BE no stop", bytes({0, 0x41, 0, 0, 0, 0x42}), 2, false, QString::fromUtf16(u"A\0B", 3), 6},
        {"ansi stop", bytes({0x41, 0x42, 0, 0x43}), 0, true, "AB", 3},
        {"ansi no stop", bytes({0x41, 0x42, 0, 0x43}), 0, false, QString::fromUtf16(u"AB\0C", 4), 4},
        {"ansi is 1252", bytes({0x80, 0xE4}), 0, true, QString::fromUtf16(u"\u20AC\u00E4"), 2},
        {"encoding byte 7 reads as 0", bytes({0x41, 0xE9}), 7, true, QString::fromUtf16(u"A\u00E9"), 2},
        {"line ends", QByteArray("a\r\nb\rc\nd"), 0, true, "a\r\nbc\r\nd", 8},
        {"utf8 2 bytes", bytes({0xC3, 0xA9}), 3, true, QString::fromUtf16(u"\u00E9"), 2},
        {"utf8 3 bytes", bytes({0xE2, 0x82, 0xAC}), 3, true, QString::fromUtf16(u"\u20AC"), 3},
        // Characters above U+FFFF are kept as a surrogate pair.
        {"utf8 4 bytes", bytes({0xF0, 0x9F, 0x8E, 0xB5}), 3, true, QString::fromUtf16(u"\U0001F3B5"), 4},
        {"utf16 pair", bytes({0xFE, 0xFF, 0xD8, 0x3C, 0xDF, 0xB5, 0, 0x41}), 1, true,
         QString::fromUtf16(u"\U0001F3B5A"), 8},
        {"utf16 LE pair", bytes({0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF}), 1, true,
         QString::fromUtf16(u"\U0001F3B5"), 6},
        // A lone surrogate stands as U+FFFD: dropped, a rewrite would lose it.
        {"utf16 lone high", bytes({0xFE, 0xFF, 0xD8, 0x3C, 0, 0x41}), 1, true, "\uFFFDA", 6},
        {"utf16 lone low", bytes({0xFE, 0xFF, 0xDF, 0xB5, 0, 0x41}), 1, true, "\uFFFDA", 6},
        {"utf16 LE lone low", bytes({0xFF, 0xFE, 0x41, 0, 0, 0xDC, 0x42, 0}), 1, true,
         "A\uFFFDB", 8},
        {"utf16 high at end", bytes({0xFE, 0xFF, 0, 0x41, 0xD8, 0x3C}), 1, true, "A\uFFFD", 6},
        {"utf16 high then terminator", bytes({0xFE, 0xFF, 0xD8, 0x3C, 0, 0, 0, 0x41}), 1, true,
         "\uFFFD", 6},
        {"utf16BE two lone highs", bytes({0xD8, 0, 0xD8, 0x01, 0, 0x41}), 2, true,
         "\uFFFD\uFFFDA", 6},
        {"utf8 stray continuation", bytes({0x80, 0x41, 0xFF}), 3, true, "A", 3},
        {"utf8 lead without continuation", bytes({0xC3, 0x41, 0x42}), 3, true, "AB", 3},
        {"utf8 lead then terminator", bytes({0xE2, 0, 0x41}), 3, true, "", 2},
        {"utf8 cut short", bytes({0x41, 0xE2, 0x82}), 3, true, "A", 3},
        {"utf8 terminator", bytes({0x41, 0, 0x42}), 3, true, "A", 2},
        {"empty", QByteArray(), 1, true, "", 0},
    };
    for (const auto &c : cases) {
        int64_t used = 10;  // the count is added to, not set
        const QString t = DecodeText(c.in.constData(), c.in.size(), c.encoding, used, c.stop);
        EXPECT_EQ(t, c.text) << c.name;
        // Every case starts at 10, so the expectation is 10 plus the bytes consumed.
        EXPECT_EQ(used, 10 + c.used) << c.name;
    }
    int64_t used = 0;
    // A negative length decodes nothing and leaves the count as it was.
    EXPECT_EQ(DecodeText("abc", -1, 0, used, true), QString());
    EXPECT_EQ(used, 0);
}

TEST(ID3v2Codec, EncodeText)
{
    // The arguments are text, a character limit (0 for none), UTF-16 instead of ANSI, and an added
    // terminator.
    EXPECT_EQ(EncodeText(u"AB", 0, false, true), bytes({0x41, 0x42, 0}));
    // UTF-16 output is a big-endian mark FE FF followed by big-endian units, and its terminator is
    // two zero bytes.
    EXPECT_EQ(EncodeText(u"AB", 0, true, true), bytes({0xFE, 0xFF, 0, 0x41, 0, 0x42, 0, 0}));
    // A limit of 2 keeps only "AB" of "ABC".
    EXPECT_EQ(EncodeText(u"ABC", 2, false, false), QByteArray("AB"));
    // Code page 1252 puts the euro sign at 0x80; a character it lacks becomes '?'.
    EXPECT_EQ(EncodeText(u"\u20AC\u4E00", 0, false, false), bytes({0x80, '?'}));
    EXPECT_EQ(EncodeText(u"\u4E00", 0, true, false), bytes({0xFE, 0xFF, 0x4E, 0x00}));
    // UTF-16 out is always valid: a pair stays, a lone surrogate (from a value typed or
    // decoded elsewhere, or cut off by maxChars) goes as U+FFFD, never as its own bytes.
    const struct
    {
        const char *name;
        QString text;
        // The limit counts UTF-16 units, so 2 on "A" and a pair keeps the high half alone, which
        // goes out as FF FD.
        int maxChars;
        QByteArray utf16;
    } lone[] = {
        {"pair", QString::fromUtf16(u"\U0001F3B5"), 0, bytes({0xFE, 0xFF, 0xD8, 0x3C, 0xDF, 0xB5})},
        {"lone high", QString(QChar(0xD800)) + u'B', 0, bytes({0xFE, 0xFF, 0xFF, 0xFD, 0, 0x42})},
        {"lone low", u'A' + QString(QChar(0xDC00)), 0, bytes({0xFE, 0xFF, 0, 0x41, 0xFF, 0xFD})},
        {"low then high", QString(QChar(0xDFB5)) + QChar(0xD83C), 0,
         bytes({0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0xFD})},
        {"pair cut in two", QString::fromUtf16(u"A\U0001F3B5"), 2,
         bytes({0xFE, 0xFF, 0, 0x41, 0xFF, 0xFD})},
    };
    for (const auto &c : lone)
        EXPECT_EQ(EncodeText(c.text, c.maxChars, true, false).toHex(), c.utf16.toHex()) << c.name;
    // What we write, we read back.
    const QString text = QString::fromUtf16(u"Ünïcødé \u4E00 \U0001F3B5");
    // The terminator is written so the decoder stops on it and counts it too.
    const QByteArray enc = EncodeText(text, 0, true, true);
    int64_t used = 0;
    EXPECT_EQ(DecodeText(enc.constData(), enc.size(), 1, used, true), text);
    // The count equals the whole encoding, so mark, text and terminator are all consumed.
    EXPECT_EQ(used, enc.size());
}

} // namespace
