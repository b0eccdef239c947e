/*
 * Converts file names between raw bytes and QString without losing bytes that are not valid UTF-8:
 * each such byte 0x80–0xFF is kept as a lone low surrogate U+DC80–U+DCFF. decodePath produces
 * these and encodePath turns them back into the bytes they came from, which canonicalPath relies
 * on around realpath. shownPath, pathLetters and guessedLetters render kept bytes as hex escapes
 * or as letters from ansi::toUnicode, and nameText replaces every unpaired surrogate with U+FFFD.
 */
#include "platform/pathnames.h"

#include "platform/ansi.h"

#include <algorithm>
#include <cstdlib>

namespace pathnames {

namespace {

constexpr char16_t kRawFirst = 0xDC80; // byte 0x80
constexpr char16_t kRawLast = 0xDCFF;  // byte 0xFF

bool isAscii(QByteArrayView raw)
{
    return std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; });
}

// The length of the valid UTF-8 sequence at p (1..4), or 0.  Strict: no overlong form, no
// surrogate, nothing above U+10FFFF, so that every sequence taken has one encoding only.
int sequenceAt(const uchar *p, qsizetype left, char32_t &cp)
{
    const uchar b = p[0];
    int n = 0;
    char32_t min = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // C0 and C1 are left out because they could only start an overlong two-byte form; F5 and above
    // would exceed U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is not taken; its lead byte is kept raw.
    if (left < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, below min 0x800, and ED A0 80 decodes to U+D800, a
    // surrogate; both are rejected.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// A kept byte: a low surrogate of the range not preceded by a high one.
bool isRawAt(QStringView s, qsizetype i)
{
    const char16_t u = s[i].unicode();
    // The high-surrogate test keeps the low half of a real supplementary character from being read
    // as a kept byte.
    return u >= kRawFirst && u <= kRawLast && (i == 0 || !s[i - 1].isHighSurrogate());
}

} // namespace

QString decodePath(QByteArrayView raw)
{
    // Each ASCII byte is one QChar, so Latin-1 decoding gives the same result more cheaply.
    if (isAscii(raw))
        return QString::fromLatin1(raw);
    // Qt's strict check (no overlong form, no surrogate) and its fast decoder for the usual name.
    if (QUtf8StringView(raw).isValidUtf8())
        return QString::fromUtf8(raw);
    QString out;
    out.reserve(raw.size());
    const auto *p = reinterpret_cast<const uchar *>(raw.data());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n;) {
        char32_t cp = 0;
        const int len = sequenceAt(p + i, n - i, cp);
        if (len == 0) {
            // Example: a byte 0xE9 that starts no valid sequence becomes U+DCE9.
            out.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

QByteArray encodePath(QStringView path)
{
    if (!holdsRawBytes(path))
        return path.toUtf8();
    QByteArray out;
    out.reserve(path.size() + 8);
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isRawAt(path, i))
            continue;
        // The ordinary text since the last kept byte is encoded as UTF-8, and then the kept byte
        // itself is appended.
        out += path.mid(from, i - from).toUtf8();
        out += char(path[i].unicode() - 0xDC00);
        from = i + 1;
    }
    out += path.mid(from).toUtf8();
    return out;
}

QString canonicalPath(const QString &path)
{
    // With a null buffer, realpath allocates its result, which is freed below; a path that cannot
    // be resolved gives an empty string.
    char *real = ::realpath(encodePath(path).constData(), nullptr);
    if (!real)
        return QString();
    const QString out = decodePath(QByteArrayView(real));
    ::free(real);
    return out;
}

bool holdsRawBytes(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isRawAt(path, i))
            return true;
    }
    return false;
}

QString nameText(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A proper pair is skipped whole; only a lone surrogate, kept byte or not, is replaced, at
        // the same index because the length does not change.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            // Copied only for a name that holds one, which almost none does.
            if (out.isNull())
                out = text;
            out[i] = QChar::ReplacementCharacter;
        }
    }
    return out.isNull() ? text : out;
}

QString shownPath(const QString &path)
{
    if (!holdsRawBytes(path))
        return path;
    QString out;
    out.reserve(path.size() + 16);
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isRawAt(path, i)) {
            static const char hex[] = "0123456789ABCDEF";
            const int byte = path[i].unicode() - 0xDC00;
            // Example: kept byte 0xE9 shows as the four characters \xE9.
            out += u"\\x";
            out += QChar(char16_t(hex[byte >> 4]));
            out += QChar(char16_t(hex[byte & 15]));
        } else {
            out += path[i];
        }
    }
    return out;
}

QString pathLetters(const QString &path)
{
    if (!holdsRawBytes(path))
        return path;
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // The test reads the unchanged path, so replacements already made in out cannot affect it.
        if (isRawAt(path, i))
            out[i] = ansi::toUnicode(uchar(path[i].unicode() - 0xDC00));
    }
    return out;
}

QString guessedLetters(const QString &path)
{
    QString out;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isRawAt(path, i))
            continue;
        const QChar letter = ansi::toUnicode(uchar(path[i].unicode() - 0xDC00));
        // Each letter is listed once, in the order it first appears.
        if (!out.contains(letter))
            out += letter;
    }
    return out;
}

} // namespace pathnames
