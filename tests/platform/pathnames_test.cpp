#include "platform/pathnames.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>

#include <gtest/gtest.h>

namespace {

using pathnames::decodePath;
using pathnames::encodePath;

QString units(std::initializer_list<char16_t> list)
{
    QString out;
    for (char16_t u : list)
        out += QChar(u);
    return out;
}

// What a name's bytes read as: valid UTF-8 as its characters, every other byte kept on its own.
TEST(PathNames, BytesReadAsTheirCharactersOrKeptOneByOne)
{
    struct Case
    {
        const char *name;
        QByteArray raw;
        QString text;
    };
    const Case cases[] = {
        {"ascii", "Plain.mp3", QStringLiteral("Plain.mp3")},
        {"two bytes", "Caf\xc3\xa9", QString::fromUtf8("Caf\xc3\xa9")},
        {"three bytes", "\xe2\x82\xac", QString(QChar(0x20AC))},
        {"four bytes", "\xf0\x9f\x8e\xb5", QString::fromUtf8("\xf0\x9f\x8e\xb5")},
        {"a real U+FFFD", "\xef\xbf\xbd", QString(QChar(0xFFFD))},
        {"Latin-1", "Caf\xe9 - Song", units({'C', 'a', 'f', 0xDCE9, ' ', '-', ' ', 'S', 'o', 'n', 'g'})},
        {"lone continuation", "\x80", units({0xDC80})},
        {"cut sequence", "a\xc3", units({'a', 0xDCC3})},
        {"cut before ascii", "\xe2\x82z", units({0xDCE2, 0xDC82, 'z'})},
        {"overlong slash", "\xc0\xaf", units({0xDCC0, 0xDCAF})},
        {"overlong three", "\xe0\x80\xaf", units({0xDCE0, 0xDC80, 0xDCAF})},
        {"encoded surrogate", "\xed\xb3\xa9", units({0xDCED, 0xDCB3, 0xDCA9})},
        {"above U+10FFFF", "\xf4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        {"bytes no UTF-8 has", "\xf5\xfe\xff", units({0xDCF5, 0xDCFE, 0xDCFF})},
        {"pair then kept byte", "\xf0\x9f\x8e\xb5\xe9",
         QString::fromUtf8("\xf0\x9f\x8e\xb5") + QChar(0xDCE9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodePath(c.raw), c.text);
        EXPECT_EQ(encodePath(c.text), c.raw);
        EXPECT_EQ(pathnames::holdsRawBytes(c.text), !QUtf8StringView(c.raw).isValidUtf8());
    }
    // Two Latin-1 names that Qt reads alike stay two names.
    EXPECT_EQ(QFile::decodeName("\xc9t\xe9"), QFile::decodeName("\xc8t\xe8"));
    EXPECT_NE(decodePath("\xc9t\xe9"), decodePath("\xc8t\xe8"));
}

// Every name of one or two bytes, and many longer ones, come back byte for byte; valid UTF-8
// reads as Qt reads it.
TEST(PathNames, EveryNameRoundTripsAndValidUtf8ReadsAsQtReadsIt)
{
    const auto check = [](const QByteArray &raw) {
        const QString text = decodePath(raw);
        ASSERT_EQ(encodePath(text), raw) << raw.toHex().constData();
        if (QUtf8StringView(raw).isValidUtf8()) {
            ASSERT_EQ(text, QString::fromUtf8(raw)) << raw.toHex().constData();
            ASSERT_EQ(QFile::encodeName(text), raw) << raw.toHex().constData();
        }
    };
    for (int a = 1; a < 256; ++a) {
        check(QByteArray(1, char(a)));
        for (int b = 1; b < 256; ++b)
            check(QByteArray{char(a), char(b)});
    }
    QRandomGenerator random(43);
    for (int n = 0; n < 100000; ++n) {
        QByteArray raw(1 + random.bounded(12), '\0');
        for (char &c : raw)
            c = char(1 + random.bounded(255));
        check(raw);
        // Text made of real characters, valid UTF-8 of every length.
        QString text;
        for (int k = random.bounded(6); k >= 0; --k) {
            const char32_t cp = std::array<char32_t, 5>{char32_t(random.bounded(0x7F) + 1),
                                                         char32_t(random.bounded(0x80, 0x800)),
                                                         char32_t(random.bounded(0x800, 0xD800)),
                                                         char32_t(random.bounded(0xE000, 0x10000)),
                                                         char32_t(random.bounded(0x10000, 0x110000))}
                [random.bounded(5)];
            text += QString::fromUcs4(&cp, 1);
        }
        check(text.toUtf8());
    }
}

TEST(PathNames, ShownWithTheirBytesReadAsLetters)
{
    const QString latin1 = decodePath("/music/Caf\xe9 - Song.mp3");
    EXPECT_EQ(pathnames::shownPath(latin1), QStringLiteral("/music/Caf\\xE9 - Song.mp3"));
    EXPECT_EQ(pathnames::pathLetters(latin1), QString::fromUtf8("/music/Caf\xc3\xa9 - Song.mp3"));
    const QString odd = decodePath("\x80\x9f\xff");
    EXPECT_EQ(pathnames::shownPath(odd), QStringLiteral("\\x80\\x9F\\xFF"));
    EXPECT_EQ(pathnames::pathLetters(odd), units({0x20AC, 0x0178, 0x00FF}));
    // A tag value's lone surrogate is no byte of a name made of it.
    EXPECT_EQ(pathnames::encodePath(pathnames::nameText(units({'a', 0xDCE9, 0xD800, 'b'}))),
              QByteArray("a\xef\xbf\xbd\xef\xbf\xbd" "b"));
    // Names of real characters are left as they are.
    const QString good = QString::fromUtf8("Caf\xc3\xa9 \xf0\x9f\x8e\xb5.mp3");
    EXPECT_EQ(pathnames::shownPath(good), good);
    EXPECT_EQ(pathnames::pathLetters(good), good);
    EXPECT_EQ(pathnames::nameText(good), good);
    EXPECT_EQ(pathnames::guessedLetters(good), QString());
}

// The letters read for bytes that are not UTF-8 are guesses: a name in Windows-1251 reads as
// Windows-1252 letters.
TEST(PathNames, GuessedLettersAreThoseReadForTheBytes)
{
    const QString cyrillic = decodePath("/Music/\xca\xe8\xed\xee - \xc3\xf0\xf3\xef\xef\xe0.mp3");
    EXPECT_EQ(pathnames::pathLetters(cyrillic),
              QString::fromUtf8("/Music/\xc3\x8a\xc3\xa8\xc3\xad\xc3\xae - "
                                "\xc3\x83\xc3\xb0\xc3\xb3\xc3\xaf\xc3\xaf\xc3\xa0.mp3"));
    // Each once: "Êèíî" then "Ãðóïà".
    EXPECT_EQ(pathnames::guessedLetters(cyrillic),
              QString::fromUtf8("\xc3\x8a\xc3\xa8\xc3\xad\xc3\xae\xc3\x83\xc3\xb0\xc3\xb3\xc3\xaf\xc3\xa0"));
    EXPECT_EQ(pathnames::guessedLetters(decodePath("Caf\xe9 \xe9t\xe9")), QString::fromUtf8("\xc3\xa9"));
}

} // namespace
