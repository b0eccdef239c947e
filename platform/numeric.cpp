#include "platform/numeric.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numeric {

bool isNumeric(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    bool dot = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !dot)
            dot = true;
        else
            break;
    }
    while (i < n && text[i] == u' ')
        ++i;
    return digits > 0 && i == n;
}

double roundHalfEven(double value)
{
    // round() takes halves away from zero whatever the rounding mode a library may have left,
    // so no mode is read or set (setting it stalls the processor).  A half, found exactly as
    // value - trunc(value), goes to the even neighbour instead: twice the rounded half value.
    if (std::fabs(value - std::trunc(value)) != 0.5)
        return std::round(value);
    return 2.0 * std::round(value / 2.0);
}

int32_t ToLong(QStringView text)
{
    if (!isNumeric(text))
        return 0;
    std::string ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ')
            ascii.push_back(static_cast<char>(c.unicode()));
    }
    if (!ascii.empty() && ascii[0] == '+')
        ascii.erase(0, 1); // from_chars takes no '+'
    // from_chars never looks at the locale (a German locale must not turn "12.5" into 12).
    double parsed = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (res.ec != std::errc())
        return 0;
    const double v = roundHalfEven(parsed);
    if (!std::isfinite(v) || v < std::numeric_limits<int32_t>::min()
        || v > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(v);
}

QString trimBlanksLeft(QStringView text)
{
    qsizetype b = 0;
    while (b < text.size() && text[b] == u' ')
        ++b;
    return text.mid(b).toString();
}

QString trimBlanksRight(QStringView text)
{
    qsizetype e = text.size();
    while (e > 0 && text[e - 1] == u' ')
        --e;
    return text.left(e).toString();
}

QString trimBlanks(const QString &text)
{
    if (text.isEmpty() || (text.front() != u' ' && text.back() != u' '))
        return text;
    return trimBlanks(QStringView(text));
}

QString trimBlanks(QStringView text)
{
    return blanksTrimmed(text).toString();
}

QStringView blanksTrimmed(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
}

} // namespace numeric
