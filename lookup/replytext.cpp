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
    // Length is re-read every pass: each repair shortens the text by one.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 192 || c > 223)
            continue;
        const char16_t d = char16_t(((c & 31) << 6) | (text.at(i + 1).unicode() & 63));
        if (d < 256)
            text.replace(i, 2, QChar(d));
    }
    if (lowerAndCrLf) {
        text = text.toLower();
        text.replace(u'\n', QStringLiteral("\r\n"));
    }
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
