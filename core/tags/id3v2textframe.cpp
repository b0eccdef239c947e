#include "core/tags/id3v2textframe.h"

#include "core/tags/genre.h"
#include "core/tags/id3v2codec.h"
#include "core/tags/id3v2frame.h"
#include "core/tags/id3v2writer.h"
#include "platform/ansi.h"
#include "platform/asciichars.h"

#include <cstring>

namespace {

using uchar8 = unsigned char;

enum class Layout { None, Text, UserText, Comment, UserUrl };

Layout layoutOf(QByteArrayView id)
{
    if (id == "TXXX")
        return Layout::UserText;
    if (id == "COMM" || id == "USLT")
        return Layout::Comment;
    if (id == "WXXX")
        return Layout::UserUrl;
    if (id.size() == 4 && id[0] == 'T')
        return Layout::Text;
    return Layout::None;
}

// UTF-16 code units up to a terminator; surrogate pairs stay as they are, a lone surrogate
// becomes U+FFFD (as DecodeText reads it: written back raw, it would make the joined text of
// a version-2.3 frame undecodable).
QString utf16Units(const uchar8 *p, int64_t count, bool bigEndian, int64_t &used)
{
    QString out;
    int64_t i = 0;
    for (; i + 1 < count; i += 2) {
        const char16_t u = bigEndian ? char16_t((p[i] << 8) | p[i + 1])
                                     : char16_t((p[i + 1] << 8) | p[i]);
        if (u == 0) {
            i += 2;
            used += i;
            return out;
        }
        out.append(QChar(u));
    }
    // A byte left over belongs to no character.
    used += count;
    return out;
}

// Lone surrogates as U+FFFD; pairs stay.
void replaceLoneSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

// One text from count bytes in the encoding, up to its terminator, exactly as stored.
// UTF-16 without a byte-order mark of its own is read in the order of the nearest text before
// it that had one: little carries that order from text to text (see Utf16OrderAfter).
QString decodeExact(const char *data, int64_t count, int encoding, int64_t &used, bool &little)
{
    if (count <= 0)
        return QString();
    const auto *p = reinterpret_cast<const uchar8 *>(data);
    switch (encoding) {
    case TextEncoding::Utf16Bom: {
        const bool marked = count >= 2 && ((p[0] == 0xFE && p[1] == 0xFF)
                                           || (p[0] == 0xFF && p[1] == 0xFE));
        little = Utf16OrderAfter(data, count, encoding, little);
        if (marked)
            used += 2;
        QString text = marked ? utf16Units(p + 2, count - 2, !little, used)
                              : utf16Units(p, count, !little, used);
        replaceLoneSurrogates(text);
        return text;
    }
    case TextEncoding::Utf16BE: {
        QString text = utf16Units(p, count, true, used);
        replaceLoneSurrogates(text);
        return text;
    }
    default: {
        const void *zero = std::memchr(p, 0, size_t(count));
        const int64_t n = zero ? static_cast<const uchar8 *>(zero) - p : count;
        used += zero ? n + 1 : n;
        return encoding == TextEncoding::Utf8 ? QString::fromUtf8(data, qsizetype(n))
                                              : ansi::decode(data, qsizetype(n));
    }
    }
}

// The values from pos to the end of the body.  Empty values after the first are padding
// some writers leave, not values.
QStringList valuesFrom(QByteArrayView body, int64_t pos, int encoding, bool &little)
{
    QStringList values;
    const int64_t length = body.size();
    while (pos < length) {
        int64_t used = 0;
        const QString v = decodeExact(body.data() + pos, length - pos, encoding, used, little);
        if (values.isEmpty() || !v.isEmpty())
            values << v;
        if (used <= 0)
            break;
        pos += used;
    }
    if (values.isEmpty())
        values << QString();
    return values;
}

void encodeValues(const QStringList &values, bool v24, bool wide, QByteArray &out)
{
    if (!v24 && values.size() > 1) {
        EncodeText(values.join(u'/'), 0, wide, out, true);
        return;
    }
    for (const QString &v : values)
        EncodeText(v, 0, wide, out, true);
}

// Where the text starting at pos ends, its terminator included (n when it has none).
qsizetype textEnd(const uchar8 *p, qsizetype n, qsizetype pos, int encoding)
{
    if (encoding == TextEncoding::Utf16Bom || encoding == TextEncoding::Utf16BE) {
        for (qsizetype i = pos; i + 1 < n; i += 2) {
            if (p[i] == 0 && p[i + 1] == 0)
                return i + 2;
        }
        return n;
    }
    if (pos >= n)
        return n;
    const void *zero = std::memchr(p + pos, 0, size_t(n - pos));
    return zero ? static_cast<const uchar8 *>(zero) - p + 1 : n;
}

// Whether the body holds a byte that is not zero after its first value (after the
// description, for a frame that has one).
bool valueAfterFirst(QByteArrayView body, Layout layout)
{
    const auto *p = reinterpret_cast<const uchar8 *>(body.data());
    const qsizetype n = body.size();
    if (n < 2)
        return false;
    const int e = p[0];
    qsizetype pos = layout == Layout::Comment ? 4 : 1;
    if (layout == Layout::Comment || layout == Layout::UserText)
        pos = textEnd(p, n, pos, e);
    for (qsizetype i = textEnd(p, n, pos, e); i < n; ++i) {
        if (p[i] != 0)
            return true;
    }
    return false;
}

} // namespace

qsizetype ReadFrameIndex(const KeptFrames &kept, QByteArrayView id)
{
    qsizetype last = -1;
    qsizetype lastPlain = -1;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const KeptFrame &k = kept[i];
        if (k.id != id || k.asStored())
            continue;
        last = i;
        if (id == "COMM" && !CommentHasDescription(k.body.constData(), k.body.size()))
            lastPlain = i;
    }
    return lastPlain >= 0 ? lastPlain : last;
}

namespace {

// A track number the program reads whole: digits, and a total after "/" ("1", "01/07").
bool isPlainTrack(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return ascii::isDigits(text);
    return ascii::isDigits(QStringView(text).left(slash))
           && ascii::isDigits(QStringView(text).mid(slash + 1));
}

} // namespace

bool IsTextLikeFrame(QByteArrayView id)
{
    return layoutOf(id) != Layout::None;
}

bool TextFrameHoldsMore(QByteArrayView id, QByteArrayView body)
{
    if (layoutOf(id) != Layout::Text)
        return true;
    return std::memchr(body.data(), '/', size_t(body.size()))
           || valueAfterFirst(body, Layout::Text);
}

bool TextFrameFitsVersion(QByteArrayView id, QByteArrayView body, bool v24)
{
    if (body.isEmpty())
        return false;
    const int e = uchar8(body[0]);
    if (v24)
        return e <= TextEncoding::Utf8;
    const Layout layout = layoutOf(id);
    return e <= TextEncoding::Utf16Bom
           && (layout == Layout::UserUrl || !valueAfterFirst(body, layout));
}

bool ParseTextFrame(QByteArrayView id, QByteArrayView body, TextFrameParts &parts)
{
    parts = TextFrameParts();
    const Layout layout = layoutOf(id);
    if (layout == Layout::None || body.isEmpty())
        return false;
    const int e = uchar8(body[0]);
    int64_t pos = 1;
    if (layout == Layout::Comment) {
        if (body.size() < 4)
            return false;
        parts.language = body.sliced(1, 3).toByteArray();
        pos = 4;
    }
    // The description, where there is one, is the frame's first text: a value without a
    // byte-order mark of its own follows its order as it follows that of any text before it.
    bool little = false;
    if (layout != Layout::Text && pos < body.size()) {
        int64_t used = 0;
        parts.description = decodeExact(body.data() + pos, body.size() - pos, e, used, little);
        pos += used;
    }
    if (layout == Layout::UserUrl) {
        int64_t used = 0;
        parts.values << decodeExact(body.data() + pos, body.size() - pos, TextEncoding::Ansi, used,
                                    little);
        return true;
    }
    parts.values = valuesFrom(body, pos, e, little);
    return true;
}

QByteArray BuildTextFrameBody(QByteArrayView id, const TextFrameParts &parts, bool v24, bool utf16)
{
    const Layout layout = layoutOf(id);
    if (layout == Layout::None || parts.values.isEmpty())
        return QByteArray();
    // A URL is always single-byte; every other text decides the encoding of all.
    bool wide = FrameUsesUtf16(parts.description, utf16);
    if (layout != Layout::UserUrl) {
        for (const QString &v : parts.values)
            wide = wide || FrameUsesUtf16(v, utf16);
    }
    QByteArray body;
    body.reserve(64);
    body.append(char(wide ? TextEncoding::Utf16Bom : TextEncoding::Ansi));
    if (layout == Layout::Comment)
        body.append(parts.language.size() == 3 ? parts.language : QByteArrayLiteral("eng"));
    if (layout != Layout::Text)
        EncodeText(parts.description, 0, wide, body, true);
    if (layout == Layout::UserUrl)
        EncodeText(parts.values.first(), 0, false, body, false);
    else if (!v24 && id == "TCON" && parts.values.size() > 1)
        EncodeText(JoinGenresV23(parts.values), 0, wide, body, true);
    else
        encodeValues(parts.values, v24, wide, body);
    return body;
}

QByteArray BodyOnOldFrame(QByteArrayView id, const QString &written, const QString &value,
                          const KeptFrames &kept, bool v24, bool utf16, const ID3v2SameValue &same)
{
    // The year frames hold more or less than the year the record has: not built on.
    if (!IsTextLikeFrame(id) || id == "TYER" || id == "TDRC" || id == "TDRL" || id == "TDOR"
        || id == "TIPL")
        return QByteArray();
    const qsizetype at = ReadFrameIndex(kept, id);
    const KeptFrame *old = at >= 0 ? &kept[at] : nullptr;
    // A frame of one value has nothing to keep, but a genre's one text may hold references
    // to the table ("(17)(8)") that its value as read leaves out, and a track's one text may
    // hold more than its number.
    const bool track = id == "TRCK";
    if (!old
        || !(TextFrameHoldsMore(id, old->body) || (id == "TCON" && old->body.contains('('))
             || track))
        return QByteArray();
    QString read = DecodeFrameText(old->body.constData(), id, old->body.size());
    if (id == "TCON")
        read = ParseGenre(read);
    // A track the program reads only in part ("/7", "A1/7", "1 of 7") stays as stored while
    // its number stays; a new number replaces it, keeping a total after "/".
    const bool partly = track && !isPlainTrack(read);
    if (track && !partly && !TextFrameHoldsMore(id, old->body))
        return QByteArray();
    bool asRead = read == written;
    if (!asRead) {
        char id4[5] = {};
        std::memcpy(id4, id.data(), 4);
        const bool unchanged = same && same(ID3v2SlotOf(id4), read, written);
        if (!unchanged && !partly)
            return QByteArray();
        // A disc number has no form of the program's own: the same disc keeps its text.
        asRead = unchanged && (partly || id == "TPOS");
    }
    // The very value read: the old frame goes out as it stands where the version allows.
    if (asRead && TextFrameFitsVersion(id, old->body, v24))
        return old->body;
    TextFrameParts parts;
    if (!ParseTextFrame(id, old->body, parts))
        return QByteArray();
    // The very value read keeps its stored form (a genre "(17)(8)", a line end, a letter
    // beyond U+FFFF); a formatted one is written as any new value, a track with the old total.
    if (!asRead) {
        QString &first = parts.values.first();
        const qsizetype slash = first.indexOf(u'/');
        first = (track && slash >= 0 && !value.contains(u'/')) ? value + first.mid(slash) : value;
    }
    return BuildTextFrameBody(id, parts, v24, utf16);
}

QByteArray BodyReplacingFrame(QByteArrayView id, const QString &value, const KeptFrames &kept,
                              qsizetype replaced, bool v24, bool utf16)
{
    if (!IsTextLikeFrame(id) || replaced < 0 || replaced >= kept.size())
        return QByteArray();
    const QByteArray language = layoutOf(id) == Layout::Comment ? QByteArrayLiteral("eng")
                                                                 : QByteArray();
    bool taken = false;
    for (qsizetype i = 0; i < kept.size() && !taken; ++i) {
        const KeptFrame &k = kept[i];
        TextFrameParts parts;
        taken = i != replaced && k.id == id && !k.asStored() && ParseTextFrame(id, k.body, parts)
                && parts.language == language && parts.description.isEmpty();
    }
    TextFrameParts parts;
    if (!taken || !ParseTextFrame(id, kept[replaced].body, parts))
        return QByteArray();
    parts.values = QStringList{value};
    return BuildTextFrameBody(id, parts, v24, utf16);
}
