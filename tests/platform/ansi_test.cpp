/*
 * Tests a single-byte text codec: each of the 256 bytes decodes to one character and encodes back
 * unchanged, chosen bytes and code points map as given, and characters outside the table encode as
 * '?' and make canEncode false.
 */
#include "platform/ansi.h"

#include <gtest/gtest.h>

namespace {

TEST(Ansi, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = ansi::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ansi::encode(text), all);
    EXPECT_TRUE(ansi::canEncode(text));
}

TEST(Ansi, KnownCharacters)
{
    EXPECT_EQ(ansi::toUnicode(0x80), QChar(0x20AC));   // euro
    EXPECT_EQ(ansi::toUnicode(0x81), QChar(0x0081));   // undefined byte keeps its value
    EXPECT_EQ(ansi::toUnicode(0x93), QChar(0x201C));
    EXPECT_EQ(ansi::toUnicode(0xE4), QChar(0x00E4));   // ä
    EXPECT_EQ(ansi::fromUnicode(QChar(0x0153)), 0x9C); // œ
    EXPECT_EQ(ansi::fromUnicode(QChar(0x0100)), -1);
}

TEST(Ansi, UnencodableBecomesQuestionMark)
{
    // Both U+0100 and a character outside the basic plane, held as a surrogate pair, become one
    // '?' each.
    const QString text = QStringLiteral("a\u0100b") + QString::fromUcs4(U"\U0001F3B5") + u'c';
    EXPECT_EQ(ansi::encode(text), QByteArray("a?b?c"));
    EXPECT_FALSE(ansi::canEncode(text));
}

} // namespace
