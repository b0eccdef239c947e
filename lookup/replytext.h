// Turning a server's reply bytes into text, and the two small text scanners the online
// clients share.
#pragma once

#include <QByteArray>
#include <QString>

// The body as text: UTF-8 when the bytes are valid UTF-8, otherwise one character per byte
// (Latin-1) with the two-byte UTF-8 pairs of Latin-1 characters repaired.
QString decodeReplyBody(const QByteArray &body);

// Replaces each character pair that is a two-byte UTF-8 sequence of a code below 256 (a lead
// 0xC0-0xDF followed by a continuation 0x80-0xBF) by that character.  With lowerAndCrLf the text is
// then lower-cased and every line feed becomes CR LF.
void DecodeUtf8Pairs(QString &text, bool lowerAndCrLf);

// The text between startMarker and endMarker, searched from the 1-based position pos.
// pos 0 means "nothing left": the call returns "" and pos stays 0.  When startMarker is
// missing pos becomes 0; when endMarker is missing pos stays just after startMarker.
// On success pos moves just past endMarker.
QString ExtractBetween(const QString &text, qsizetype &pos, const QString &startMarker,
                       const QString &endMarker);
