/*
 * Converts bytes and characters using a table only for 0x80..0x9F. Every other byte equals its
 * code point, so decoding is mostly a copy and encoding is a range test plus a 32-entry search.
 */
#include "platform/ansi.h"

#include <array>

namespace ansi {
namespace {

// 0x80..0x9F: the only range where Windows-1252 differs from Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar toUnicode(unsigned char byte)
{
    // For example, 0xA9 becomes U+00A9 directly, while 0x80 reads kHigh[0].
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString decode(const char *data, qsizetype size)
{
    // There is one character per byte, so the result is as long as size, and every slot is written
    // before it is read.
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = toUnicode(static_cast<unsigned char>(data[i]));
    return out;
}

int fromUnicode(QChar c)
{
    const char16_t u = c.unicode();
    // Code points 0x80..0x9F fall through to the search, so a C1 control has a byte only where the
    // table holds it.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return -1;
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The low unit is skipped and the high surrogate finds no byte, so the pair gives one '?';
        // a lone surrogate also gives '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character, one '?'
        const int b = fromUnicode(c);
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool canEncode(QStringView text)
{
    for (QChar c : text) {
        // The test is per UTF-16 unit, so any surrogate makes the text fail.
        if (fromUnicode(c) < 0)
            return false;
    }
    return true;
}

} // namespace ansi
