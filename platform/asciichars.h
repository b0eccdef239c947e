// Character tests and case changes with a fast path for ASCII, where only A..Z and a..z
// change case and no table look-up is needed.
#pragma once

#include <QChar>
#include <QStringView>

namespace ascii {

constexpr bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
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

} // namespace ascii
