#include "core/tags/id3v2encodings.h"

#include "core/tags/genre.h"
#include "core/tags/id3v2codec.h"
#include "core/tags/id3v2writer.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstring>

namespace {

using uchar8 = unsigned char;

// A table of contents may list chapters that hold frames again; a hostile file could nest
// them without end.
constexpr int kMostNesting = 4;

// The fields of a frame kind, in the order the frame stores them:
//   e     the encoding byte
//   l     a single-byte text (MIME type, price, element id) and its zero byte, byte for byte
//   U     a single-byte text to the end (WXXX's URL), byte for byte
//   1..8  that many bytes as they are (language, picture type, date, time stamp format)
//   t     an encoded text and its terminator
//   v     encoded texts to the end: version 2.3 takes one, joined by "/" as taggers join them
//   p     encoded texts to the end, each its own (people and their roles, in pairs)
//   z     one encoded text to the end, its terminator optional
//   s     SYLT's synchronised texts to the end: a text and its terminator, then 4 bytes of time
//   b     binary data to the end, byte for byte
//   ?     what follows may be missing altogether (COMR's seller logo and its MIME type)
struct Layout
{
    const char *id;
    const char *fields;
};

const Layout kLayouts[] = {
    {"TXXX", "etv"},       {"WXXX", "etU"},  {"COMM", "e3tv"}, {"USLT", "e3tz"},
    {"SYLT", "e311ts"},    {"APIC", "el1tb"}, {"GEOB", "elttb"}, {"USER", "e3z"},
    {"OWNE", "el8z"},      {"COMR", "el8l1tt?lb"},
    {"IPLS", "ep"},        {"TIPL", "ep"},   {"TMCL", "ep"},
    // iTunes' grouping and movement frames are text frames under other letters.
    {"GRP1", "ev"},        {"MVNM", "ev"},   {"MVIN", "ev"},
};

const char *layoutOf(QByteArrayView id)
{
    for (const Layout &l : kLayouts) {
        if (id == QByteArrayView(l.id))
            return l.fields;
    }
    return id.size() == 4 && id[0] == 'T' ? "ev" : nullptr;
}

// Reads the fields of a body whose texts are in UTF-16BE (2) or UTF-8 (3).  Every read
// checks its bounds; a text that does not decode to the very characters stored (a lone
// surrogate, bytes that are no UTF-8) fails, for it could not be written back as it reads.
class FieldReader
{
public:
    FieldReader(QByteArrayView body, qsizetype pos, int encoding)
        : m_body(body), m_pos(pos), m_encoding(encoding)
    {
    }

    bool atEnd() const { return m_pos >= m_body.size(); }
    qsizetype pos() const { return m_pos; }

    bool bytes(qsizetype n, QByteArrayView &out)
    {
        if (n > m_body.size() - m_pos)
            return false;
        out = m_body.sliced(m_pos, n);
        m_pos += n;
        return true;
    }

    // A single-byte text with its zero byte.
    bool latin(QByteArrayView &out)
    {
        const void *zero = std::memchr(m_body.data() + m_pos, 0, size_t(m_body.size() - m_pos));
        if (atEnd() || !zero)
            return false;
        return bytes(static_cast<const char *>(zero) - (m_body.data() + m_pos) + 1, out);
    }

    QByteArrayView rest()
    {
        QByteArrayView out = m_body.sliced(m_pos);
        m_pos = m_body.size();
        return out;
    }

    // One text and its terminator; mayRunToEnd: a text without one ends with the body.
    bool text(QString &out, bool mayRunToEnd)
    {
        const qsizetype n = m_body.size() - m_pos;
        const auto *p = reinterpret_cast<const uchar8 *>(m_body.data() + m_pos);
        const qsizetype unit = m_encoding == TextEncoding::Utf16BE ? 2 : 1;
        qsizetype length = -1;
        for (qsizetype i = 0; i + unit <= n; i += unit) {
            if (p[i] == 0 && (unit == 1 || p[i + 1] == 0)) {
                length = i;
                break;
            }
        }
        const bool terminated = length >= 0;
        if (!terminated) {
            if (!mayRunToEnd || n % unit != 0)
                return false;
            length = n;
        }
        const QByteArrayView stored(m_body.data() + m_pos, length);
        if (unit == 1) {
            // A byte-order mark at the start is a character readers show (U+FEFF).
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            out = utf8.decode(stored);
            if (out.toUtf8() != stored)
                return false;
        } else {
            out.resize(length / 2);
            for (qsizetype i = 0; i < length / 2; ++i)
                out[i] = QChar(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
            if (!wellFormed(out))
                return false;
        }
        m_pos += length + (terminated ? unit : 0);
        return true;
    }

private:
    static bool wellFormed(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                return false;
        }
        return true;
    }

    QByteArrayView m_body;
    qsizetype m_pos;
    int m_encoding;
};

// A frame taken apart: bytes kept as they are, and texts to encode again.
struct Piece
{
    enum Kind { Raw, Text, Joined, Each } kind = Raw;
    QByteArray raw;
    QStringList texts;
};

bool readTexts(FieldReader &r, QStringList &texts)
{
    while (!r.atEnd()) {
        QString t;
        if (!r.text(t, true))
            return false;
        texts << t;
    }
    return true;
}

// The fields of the layout; false where the body does not hold them.
bool takeApart(QByteArrayView body, const char *fields, int encoding, QList<Piece> &pieces)
{
    FieldReader r(body, 1, encoding);
    for (const char *f = fields + 1; *f; ++f) {
        Piece piece;
        QByteArrayView bytes;
        switch (*f) {
        case '?':
            if (r.atEnd())
                return true;
            continue;
        case 'l':
            if (!r.latin(bytes))
                return false;
            piece.raw = bytes.toByteArray();
            break;
        case 'U':
        case 'b': piece.raw = r.rest().toByteArray(); break;
        case 't': {
            QString t;
            if (!r.text(t, false))
                return false;
            piece.kind = Piece::Text;
            piece.texts << t;
            break;
        }
        case 'v':
        case 'p':
            piece.kind = *f == 'v' ? Piece::Joined : Piece::Each;
            if (!readTexts(r, piece.texts))
                return false;
            // Empty texts after the first are padding some writers leave, not values.
            if (*f == 'v') {
                for (qsizetype i = piece.texts.size() - 1; i > 0; --i) {
                    if (piece.texts[i].isEmpty())
                        piece.texts.removeAt(i);
                }
                if (piece.texts.isEmpty())
                    piece.texts << QString();
            }
            break;
        case 'z': {
            QString t;
            if (!r.text(t, true))
                return false;
            // Zero bytes after its terminator are padding; anything else a text no reader sees.
            for (char c : r.rest()) {
                if (c != 0)
                    return false;
            }
            piece.kind = Piece::Text;
            piece.texts << t;
            break;
        }
        case 's':
            while (!r.atEnd()) {
                Piece line;
                line.kind = Piece::Text;
                line.texts << QString();
                if (!r.text(line.texts[0], false) || !r.bytes(4, bytes))
                    return false;
                pieces << line;
                Piece time;
                time.raw = bytes.toByteArray();
                pieces << time;
            }
            continue;
        default:
            if (!r.bytes(*f - '0', bytes))
                return false;
            piece.raw = bytes.toByteArray();
            break;
        }
        pieces << piece;
    }
    return r.atEnd();
}

QByteArray putTogether(QByteArrayView id, const QList<Piece> &pieces, bool utf16)
{
    bool wide = false;
    for (const Piece &p : pieces) {
        for (const QString &t : p.texts)
            wide = wide || FrameUsesUtf16(t, utf16);
    }
    QByteArray out(1, char(wide ? TextEncoding::Utf16Bom : TextEncoding::Ansi));
    for (const Piece &p : pieces) {
        switch (p.kind) {
        case Piece::Raw: out += p.raw; break;
        case Piece::Text: EncodeText(p.texts.first(), 0, wide, out, true); break;
        case Piece::Joined:
            EncodeText(id == "TCON" && p.texts.size() > 1 ? JoinGenresV23(p.texts)
                                                          : p.texts.join(u'/'),
                       0, wide, out, true);
            break;
        case Piece::Each:
            for (const QString &t : p.texts)
                EncodeText(t, 0, wide, out, true);
            break;
        }
    }
    return out;
}

V23Encoding reencode(QByteArrayView id, QByteArrayView body, int tagVersion, bool utf16,
                     QByteArray &out, int depth);

bool isWrittenId(const char *id)
{
    for (int i = 0; i < 4; ++i) {
        const char c = id[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A chapter (CHAP) or table of contents (CTOC): its own fields, then whole frames with headers
// in the form of the tag's version.  In version 2.3 form, each sub-frame's texts brought to
// its encodings.  A sub-frame with format flags (compressed, encrypted, grouped, a data
// length) has no sure form of the other version.
V23Encoding reencodeChapter(QByteArrayView id, QByteArrayView body, int tagVersion, bool utf16,
                            QByteArray &out, int depth)
{
    const bool v24 = tagVersion == 4;
    // A frame read from a version-2.3 tag that does not parse was stored as it is, and goes
    // back so; one of a version-2.4 tag has sizes no version-2.3 reader takes.
    const V23Encoding unreadable = v24 ? V23Encoding::NoForm : V23Encoding::AsItIs;
    if (depth >= kMostNesting)
        return unreadable;
    FieldReader r(body, 0, TextEncoding::Utf8);
    QByteArrayView field;
    if (!r.latin(field))
        return unreadable;
    if (id == "CHAP") {
        if (!r.bytes(16, field))
            return unreadable;
    } else {
        QByteArrayView counts;
        if (!r.bytes(2, counts))
            return unreadable;
        for (int n = uchar8(counts[1]); n > 0; --n) {
            if (!r.latin(field))
                return unreadable;
        }
    }
    QByteArray result = body.first(r.pos()).toByteArray();
    bool changed = v24;
    while (!r.atEnd()) {
        // Zero bytes after the last sub-frame are padding, kept as they are.
        const QByteArrayView tail = body.sliced(r.pos());
        if (tail.size() < 10 || tail.first(4) == QByteArrayView("\0\0\0\0", 4)) {
            if (tail.count('\0') != tail.size())
                return unreadable;
            result += tail.toByteArray();
            break;
        }
        QByteArrayView header;
        r.bytes(10, header);
        const int64_t size = ReadBE32(header.data() + 4, v24);
        QByteArrayView sub;
        if (!isWrittenId(header.data()) || size < 0 || !r.bytes(qsizetype(size), sub))
            return unreadable;
        const quint8 status = uchar8(header[8]);
        if (header[9] != 0)
            return unreadable;
        QByteArray converted;
        const V23Encoding e = reencode(header.first(4), sub, tagVersion, utf16, converted,
                                       depth + 1);
        if (e == V23Encoding::NoForm)
            return V23Encoding::NoForm;
        if (e == V23Encoding::Reencoded)
            changed = true;
        else
            converted = sub.toByteArray();
        char h[10];
        std::memcpy(h, header.data(), 4);
        WriteBE32(uint32_t(converted.size()), false, h + 4);
        // Version 2.4 keeps the three status flags one place lower.
        h[8] = char(v24 ? (status & 0x70) << 1 : status);
        h[9] = 0;
        result.append(h, 10);
        result += converted;
    }
    if (!changed)
        return V23Encoding::AsItIs;
    out = result;
    return V23Encoding::Reencoded;
}

V23Encoding reencode(QByteArrayView id, QByteArrayView body, int tagVersion, bool utf16,
                     QByteArray &out, int depth)
{
    if (id == "CHAP" || id == "CTOC")
        return reencodeChapter(id, body, tagVersion, utf16, out, depth);
    const char *fields = layoutOf(id);
    if (!fields || body.isEmpty())
        return V23Encoding::AsItIs;
    const int e = uchar8(body[0]);
    if (e != TextEncoding::Utf16BE && e != TextEncoding::Utf8)
        return V23Encoding::AsItIs;
    QList<Piece> pieces;
    if (!takeApart(body, fields, e, pieces))
        return V23Encoding::NoForm;
    out = putTogether(id, pieces, utf16);
    return V23Encoding::Reencoded;
}

} // namespace

bool HoldsEncodedText(QByteArrayView id)
{
    return layoutOf(id) || id == "CHAP" || id == "CTOC";
}

V23Encoding ReencodeForV23(QByteArrayView id, QByteArrayView body, int tagVersion, bool utf16,
                           QByteArray &out)
{
    return reencode(id, body, tagVersion, utf16, out, 0);
}
