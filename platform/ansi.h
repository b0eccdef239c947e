// The "ANSI code page" of the program: Windows-1252, everywhere one byte meets one character
// (ID3v1, ID3v2 encoding 0, speech.dat, the database files, cb.dat).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace ansi {

// One byte to its character.  The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so every byte round-trips.
QChar toUnicode(unsigned char byte);

// Decodes every byte; never fails.
QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// The byte for a character, or -1 when the code page has none.
int fromUnicode(QChar c);

// Encodes; a character outside the code page becomes '?'.  A surrogate pair (one character
// above U+FFFF) becomes a single '?'.
QByteArray encode(QStringView text);

// True when every character of the text has a byte in the code page.
bool canEncode(QStringView text);

} // namespace ansi
