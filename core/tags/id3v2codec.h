// Byte-level conversions shared by the ID3 reader and writer: 32-bit big-endian and
// syncsafe integers, and text in the four ID3v2 text encodings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

// ID3v2 text encoding bytes.  Any other byte is read as Latin1Ansi.
namespace TextEncoding {
enum : int { Ansi = 0, Utf16Bom = 1, Utf16BE = 2, Utf8 = 3 };
}

// The 4 bytes at p.  Syncsafe: 7 bits a byte, unless a byte breaks that rule, when the
// bytes are read as a plain number.  A plain number with the top bit set reads as 0.
int32_t ReadBE32(const unsigned char *p, bool syncsafe);
inline int32_t ReadBE32(const char *p, bool syncsafe)
{
    return ReadBE32(reinterpret_cast<const unsigned char *>(p), syncsafe);
}

// Stores 4 bytes at p (syncsafe keeps the low 28 bits).
void WriteBE32(uint32_t value, bool syncsafe, unsigned char *p);
inline void WriteBE32(uint32_t value, bool syncsafe, char *p)
{
    WriteBE32(value, syncsafe, reinterpret_cast<unsigned char *>(p));
}

// Decodes text from count bytes at data in the given encoding and adds the bytes it
// consumed (byte-order mark and terminator included) to bytesUsed.  Never reads past
// count.  CR is dropped and LF becomes CR LF; a lone UTF-16 surrogate reads as U+FFFD.
// UTF-16 without a byte-order mark of its own is big-endian, or little-endian with
// bomlessLittleEndian (see Utf16OrderAfter).
QString DecodeText(const char *data, int64_t count, int encoding, int64_t &bytesUsed,
                   bool stopAtTerminator, bool bomlessLittleEndian = false);

// The byte order of a frame's UTF-16 strings: one without a byte-order mark of its own takes
// the order of the nearest string before it that had one, big-endian where none had.  Given
// whether that order was little-endian before the string in the encoding at data, whether it
// is after it: the string's own mark where it begins with one, else as before.
bool Utf16OrderAfter(const char *data, int64_t count, int encoding, bool littleBefore);

// Appends the text's bytes to out: UTF-16 (FE FF, then big-endian units, a lone surrogate as
// U+FFFD) or single-byte Windows-1252 ('?' for what it cannot hold).  maxChars > 0 cuts the
// text first.
void EncodeText(QStringView text, int maxChars, bool utf16, QByteArray &out, bool terminate);
QByteArray EncodeText(QStringView text, int maxChars, bool utf16, bool terminate);
