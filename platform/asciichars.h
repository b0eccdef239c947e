// Character tests and case changes with a fast path for ASCII, where only A..Z and a..z
// change case and no table look-up is needed.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace ascii {

constexpr bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Whether text is one or more ASCII digits and nothing else.
inline bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

inline bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// QChar::toLower for a character below 0x80.
constexpr char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// QChar::toLower / toUpper of one UTF-16 unit.
inline QChar lowerUnit(QChar c)
{
    return c.unicode() < 0x80 ? QChar(lower(c.unicode())) : c.toLower();
}

inline QChar upperUnit(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? QChar(char16_t(u - (u'a' - u'A'))) : c;
    return c.toUpper();
}

// Each UTF-16 unit lowered on its own, so lengths and positions stay those of the text
// (QString::toLower maps "İ" to two units).  A text with nothing to lower is given back
// without a copy.
inline QString lowerUnits(QString s)
{
    const QChar *text = s.constData();
    qsizetype k = 0;
    while (k < s.size() && lowerUnit(text[k]) == text[k])
        ++k;
    if (k == s.size())
        return s;
    for (QChar *c = s.data() + k, *end = s.data() + s.size(); c != end; ++c)
        *c = lowerUnit(*c);
    return s;
}

} // namespace ascii
