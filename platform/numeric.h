// Numbers in text, the one way the whole program reads them.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace numeric {

// "Numeric": optional blanks, an optional sign, ASCII digits with at most one '.', optional
// blanks; at least one digit.  C locale: no hex, no exponent, no thousands separators.
bool isNumeric(QStringView text);

// Rounds halves to the even neighbour, as every rounding of the program does.
double roundHalfEven(double value);

// The Long (32-bit) value of a numeric text, halves to even; 0 when the text is not numeric
// or the value does not fit.
int32_t ToLong(QStringView text);

// Removes blanks (U+0020) only from both ends; tabs and line ends stay.
QString trimBlanks(QStringView text);
// The same for a string, sharing it instead of copying where there is nothing to trim.
QString trimBlanks(const QString &text);
QString trimBlanksLeft(QStringView text);
QString trimBlanksRight(QStringView text);
// The same as a view of text, where no copy is wanted.
QStringView blanksTrimmed(QStringView text);

} // namespace numeric

using numeric::ToLong;
