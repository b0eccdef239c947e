#include "lookup/replytext.h"

#include <QStringDecoder>

QString decodeReplyBody(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    text = QString::fromLatin1(body);
    DecodeUtf8Pairs(text, false);
    return text;
}

void DecodeUtf8Pairs(QString &text, bool lowerAndCrLf)
{
    // One pass into a new text: a repaired character is never looked at again as a lead.
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // A lead byte joins only a continuation byte: "\xC0 la carte" is "À la carte" in
        // Latin-1, not a broken pair.
        const char16_t next = i + 1 < n ? text.at(i + 1).unicode() : 0;
        if (c >= 192 && c <= 223 && next >= 0x80 && next <= 0xBF) {
            const char16_t d = char16_t(((c & 31) << 6) | (next & 63));
            if (d < 256) {
                out += QChar(d);
                ++i;
                continue;
            }
        }
        out += QChar(c);
    }
    if (lowerAndCrLf) {
        out = out.toLower();
        out.replace(u'\n', QStringLiteral("\r\n"));
    }
    text = out;
}

QString ExtractBetween(const QString &text, qsizetype &pos, const QString &startMarker,
                       const QString &endMarker)
{
    if (pos <= 0)
        return {};
    const qsizetype start = text.indexOf(startMarker, pos - 1);
    if (start < 0) {
        pos = 0;
        return {};
    }
    pos = start + startMarker.size() + 1;
    const qsizetype end = text.indexOf(endMarker, pos - 1);
    if (end < 0 || end + 1 <= pos)
        return {};
    const QString value = text.mid(pos - 1, end - (pos - 1));
    pos = end + 1 + endMarker.size();
    return value;
}
