/*
 * Converts between bytes and text for tag frames. Decoding handles ANSI, UTF-8, big-endian UTF-16
 * and UTF-16 with or without a byte-order mark, and always yields CR LF line ends. Encoding writes
 * ANSI or big-endian UTF-16 led by FE FF. Decoders add the bytes they consumed to the caller's
 * counter rather than setting it, so a caller can walk several terminated strings in one frame by
 * advancing past each.
 */
#include "core/tags/id3v2codec.h"

#include "platform/ansi.h"

#include <cstring>

namespace {

using uchar8 = unsigned char;

// Reads two-byte units; with stop, a zero unit ends the text and its two bytes count as used.
// Valid surrogate pairs are kept as they are.
void appendUtf16(const uchar8 *p, int64_t count, bool bigEndian, bool stop, QString &out,
                 int64_t &used)
{
    int64_t i = 0;
    auto unitAt = [&](int64_t k) -> char16_t {
        return bigEndian ? char16_t((p[k] << 8) | p[k + 1]) : char16_t((p[k + 1] << 8) | p[k]);
    };
    out.reserve(out.size() + count / 2);
    while (count - i >= 2) {
        const char16_t u = unitAt(i);
        if (u == 0 && stop) {
            i += 2;
            break;
        }
        if (u >= 0xD800 && u <= 0xDBFF && count - i >= 4) {
            const char16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.append(QChar(u));
                out.append(QChar(low));
                i += 4;
                continue;
            }
        }
        // A lone surrogate is no character: it stands as U+FFFD, so that a rewrite neither
        // drops it nor writes it back as bytes other readers cannot decode.
        out.append(u < 0xD800 || u > 0xDFFF ? QChar(u) : QChar(QChar::ReplacementCharacter));
        i += 2;
    }
    // One byte left over ends the text and is consumed.
    if (count - i == 1)
        i = count;
    used += i;
}

bool isContinuation(uchar8 b)
{
    return (b & 0xC0) == 0x80;
}

// Decodes sequences of one to four bytes. For example, C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
void appendUtf8(const uchar8 *p, int64_t count, bool stop, QString &out, int64_t &used)
{
    int64_t i = 0;
    out.reserve(out.size() + count);
    while (i < count) {
        const uchar8 b = p[i];
        if (b == 0 && stop) {
            ++i;
            break;
        }
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            ++i;  // a byte that starts no sequence
            continue;
        }
        int got = 0;
        while (got < extra && i + 1 + got < count && isContinuation(p[i + 1 + got])) {
            cp = (cp << 6) | (p[i + 1 + got] & 0x3F);
            ++got;
        }
        if (got < extra) {
            if (i + 1 + got >= count) {
                // Cut short by the end of the bytes: ends the text, its bytes consumed.
                i = count;
                break;
            }
            ++i;  // lead byte without its continuation bytes: skip just the lead
            continue;
        }
        i += 1 + extra;
        // Code points above U+FFFF become a surrogate pair. For example, F0 9F 8E B5 gives
        // 0x1F3B5, then D83C and DFB5. A value outside the Unicode range is dropped, but its bytes
        // still count as used.
        if (extra == 3) {
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                out.append(QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10))));
                out.append(QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))));
            }
        } else {
            out.append(QChar(char16_t(cp)));
        }
    }
    used += i;
}

// CR goes, LF becomes CR LF: the program's line end.
void fixLineEnds(QString &s)
{
    // The scan first saves the two rewrites when the text has no line ends. For example, "a\r\nb"
    // loses its CR and gets it back before the LF.
    bool any = false;
    for (QChar c : s) {
        if (c == u'\r' || c == u'\n') {
            any = true;
            break;
        }
    }
    if (!any)
        return;
    s.remove(u'\r');
    s.replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

// The syncsafe form, seven bits per byte, is used only when all four top bits are clear; for
// example, 00 00 02 01 gives 257. Otherwise the bytes are read as a plain value, and one with the
// top bit set gives 0, so the result is never negative.
int32_t ReadBE32(const unsigned char *p, bool syncsafe)
{
    if (syncsafe && ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0)
        return int32_t((p[0] << 21) | (p[1] << 14) | (p[2] << 7) | p[3]);
    if (p[0] & 0x80)
        return 0;
    return int32_t((uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
}

// The syncsafe form keeps only the low 28 bits of value.
void WriteBE32(uint32_t value, bool syncsafe, unsigned char *p)
{
    if (syncsafe) {
        p[0] = uchar8((value >> 21) & 0x7F);
        p[1] = uchar8((value >> 14) & 0x7F);
        p[2] = uchar8((value >> 7) & 0x7F);
        p[3] = uchar8(value & 0x7F);
    } else {
        p[0] = uchar8(value >> 24);
        p[1] = uchar8(value >> 16);
        p[2] = uchar8(value >> 8);
        p[3] = uchar8(value);
    }
}

QString DecodeText(const char *data, int64_t count, int encoding, int64_t &bytesUsed,
                   bool stopAtTerminator, bool bomlessLittleEndian)
{
    QString out;
    if (count <= 0 || !data)
        return out;
    const auto *p = reinterpret_cast<const uchar8 *>(data);
    switch (encoding) {
    case TextEncoding::Utf16BE:
        appendUtf16(p, count, true, stopAtTerminator, out, bytesUsed);
        break;
    case TextEncoding::Utf16Bom:
        // Fewer than two bytes cannot hold a mark or a unit: they are consumed and give no text.
        if (count < 2) {
            bytesUsed += count;
            return out;
        }
        if (p[0] == 0xFE && p[1] == 0xFF) {
            bytesUsed += 2;
            appendUtf16(p + 2, count - 2, true, stopAtTerminator, out, bytesUsed);
        } else if (p[0] == 0xFF && p[1] == 0xFE) {
            bytesUsed += 2;
            appendUtf16(p + 2, count - 2, false, stopAtTerminator, out, bytesUsed);
        } else if (p[0] == 0 && p[1] == 0) {
            bytesUsed += 2;
            return out;
        } else {
            // Without a mark, the text is read as big-endian unless the caller knows that an
            // earlier string of the frame set little-endian.
            appendUtf16(p, count, !bomlessLittleEndian, stopAtTerminator, out, bytesUsed);
        }
        break;
    case TextEncoding::Utf8:
        appendUtf8(p, count, stopAtTerminator, out, bytesUsed);
        break;
    default: {
        int64_t n = count;
        int64_t used = count;
        if (stopAtTerminator) {
            const void *zero = memchr(p, 0, size_t(count));
            if (zero) {
                n = static_cast<const uchar8 *>(zero) - p;
                used = n + 1;
            }
        }
        out = ansi::decode(data, qsizetype(n));
        bytesUsed += used;
        break;
    }
    }
    fixLineEnds(out);
    return out;
}

// Gives the byte order that a string's mark sets, for the strings after it in the same frame.
// Other encodings, or a string without a mark, keep the order that was in force before.
bool Utf16OrderAfter(const char *data, int64_t count, int encoding, bool littleBefore)
{
    if (encoding != TextEncoding::Utf16Bom || count < 2)
        return littleBefore;
    if (uchar8(data[0]) == 0xFF && uchar8(data[1]) == 0xFE)
        return true;
    if (uchar8(data[0]) == 0xFE && uchar8(data[1]) == 0xFF)
        return false;
    return littleBefore;
}

// maxChars counts UTF-16 units; zero or less means no limit. The terminator is two zero bytes in
// UTF-16 and one in ANSI.
void EncodeText(QStringView text, int maxChars, bool utf16, QByteArray &out, bool terminate)
{
    if (maxChars > 0 && text.size() > maxChars)
        text = text.left(maxChars);
    if (utf16) {
        out.reserve(out.size() + 2 + 2 * text.size() + 2);
        out.append('\xFE');
        out.append('\xFF');
        for (qsizetype i = 0; i < text.size(); ++i) {
            char16_t u = text[i].unicode();
            // A surrogate goes out only as half of a pair: a lone one is U+FFFD, never two
            // bytes that make the whole string undecodable for strict readers.
            if (QChar::isHighSurrogate(u) && i + 1 < text.size()
                && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(char(u >> 8));
                out.append(char(u & 0xFF));
                u = text[++i].unicode();
            } else if (QChar::isSurrogate(u)) {
                u = QChar::ReplacementCharacter;
            }
            out.append(char(u >> 8));
            out.append(char(u & 0xFF));
        }
        if (terminate)
            out.append(2, '\0');
    } else {
        out.append(ansi::encode(text));
        if (terminate)
            out.append('\0');
    }
}

QByteArray EncodeText(QStringView text, int maxChars, bool utf16, bool terminate)
{
    QByteArray out;
    EncodeText(text, maxChars, utf16, out, terminate);
    return out;
}
