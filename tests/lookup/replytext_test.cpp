#include "lookup/replytext.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyText, DecodeUtf8Pairs)
{
    const struct { QString in; QString out; bool lower; } cases[] = {
        {QString::fromLatin1("B\xC3\xA4r"), QString::fromUtf8("Bär"), false},
        // Three-byte sequence (the euro sign) stays as it is.
        {QString::fromLatin1("\xE2\x82\xAC"), QString::fromLatin1("\xE2\x82\xAC"), false},
        // A pair giving 256 or more (Cyrillic) stays.
        {QString::fromLatin1("\xD0\x96"), QString::fromLatin1("\xD0\x96"), false},
        // Lead byte at the very end: nothing follows, nothing changes.
        {QString::fromLatin1("ab\xC3"), QString::fromLatin1("ab\xC3"), false},
        {QStringLiteral("A\nB"), QStringLiteral("a\r\nb"), true},
        // A lead byte joins only a continuation byte (0x80-0xBF): Latin-1 text stays.
        {QString::fromLatin1("\xC0 la carte"), QString::fromUtf8("À la carte"), false},
        {QString::fromLatin1("\xC3\xC3\xA4"), QString::fromUtf8("Ãä"), false},
        {QString::fromLatin1("\xDF" "e"), QString::fromUtf8("ße"), false},
        {QString::fromLatin1("\xC3\xC0"), QString::fromLatin1("\xC3\xC0"), false},
    };
    for (const auto &c : cases) {
        QString text = c.in;
        DecodeUtf8Pairs(text, c.lower);
        EXPECT_EQ(text, c.out) << qPrintable(c.in);
    }
}

TEST(ReplyText, ExtractBetweenWalksThroughValues)
{
    const QString text = QStringLiteral("<t>one</t><t>two</t><t></t>");
    qsizetype pos = 1;
    EXPECT_EQ(ExtractBetween(text, pos, "<t>", "</t>"), "one");
    EXPECT_EQ(pos, 11);
    EXPECT_EQ(ExtractBetween(text, pos, "<t>", "</t>"), "two");
    EXPECT_EQ(ExtractBetween(text, pos, "<t>", "</t>"), "");   // empty value
    EXPECT_GT(pos, 0);
    EXPECT_EQ(ExtractBetween(text, pos, "<x>", "</x>"), "");   // start missing
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(ExtractBetween(text, pos, "<t>", "</t>"), "");   // stays at 0
    pos = 1;
    EXPECT_EQ(ExtractBetween(QStringLiteral("<t>open"), pos, "<t>", "</t>"), "");
    EXPECT_EQ(pos, 4);  // just after the start marker
}

TEST(ReplyText, BodyDecoding)
{
    EXPECT_EQ(decodeReplyBody("Bj\xC3\xB6rk"), QString::fromUtf8("Björk"));
    EXPECT_EQ(decodeReplyBody("Bj\xF6rk"), QString::fromUtf8("Björk"));
    EXPECT_EQ(decodeReplyBody("\xC0 la carte, caf\xC3\xA9"), QString::fromUtf8("À la carte, café"));
    EXPECT_EQ(decodeReplyBody(QByteArray()), QString());
}

} // namespace
