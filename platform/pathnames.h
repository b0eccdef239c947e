// File names as bytes and as text.  A Linux name is any bytes; most are UTF-8, but a name
// copied from an old disk may hold Latin-1 bytes that are not.  Such a byte is kept in the
// text as a lone low surrogate U+DC80..U+DCFF (the byte plus 0xDC00), which no valid UTF-8
// name can give, so the text names the file by its very bytes again: it is opened, renamed
// and given temporary names like any other.  Qt's own QFile::encodeName/decodeName turn such
// a byte into U+FFFD and so name another file or none.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace pathnames {

// A name or path from the system as text; never fails, and encodePath gives the bytes back.
QString decodePath(QByteArrayView raw);

// The bytes of a path for the system: UTF-8, each kept byte as it was read.
QByteArray encodePath(QStringView path);

// The path with every link and "." or ".." level resolved (realpath), or "" when it does not
// exist; unlike QFileInfo::canonicalFilePath it keeps the bytes that are not valid UTF-8.
QString canonicalPath(const QString &path);

// Whether the path holds a byte that is not valid UTF-8.
bool holdsRawBytes(QStringView path);

// A text that becomes part of a new name (a tag value): a lone surrogate, which is no
// character, becomes U+FFFD, so that a name made of values never holds a byte that is not UTF-8.
QString nameText(const QString &text);

// The path as the user reads it: each byte that is not valid UTF-8 as "\xE9".
QString shownPath(const QString &path);

// The path's letters for reading values from it: each byte that is not valid UTF-8 as the
// character it is in the program's ANSI code page (Windows-1252, what old disks held), so
// that "Caf\xE9" reads "Café".
QString pathLetters(const QString &path);

// The letters pathLetters puts in place of the bytes that are not valid UTF-8, each once; ""
// where the path holds none.  They are guesses: "\xCA\xE8\xED\xEE" reads "Êèíî" but was
// written as "Кино" in another code page.
QString guessedLetters(const QString &path);

} // namespace pathnames
