// The two files of the built-in music database: zero-terminated Windows-1252 strings and
// little-endian integers.  Reads never go past the bytes they are given: at the end a string
// comes back empty and a number comes back 0, which ends every list of the format.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

namespace internaldb {

// Reads "metaindex.dat" after it was read whole into memory.
class IndexCursor
{
public:
    explicit IndexCursor(const QByteArray &bytes) : m_bytes(bytes) {}

    QString ReadZString();
    int32_t ReadInt32();
    int16_t ReadInt16();
    uint8_t ReadByte();

    qsizetype pos() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

private:
    // Little-endian value of the next n bytes; missing bytes count as a short read (0).
    uint32_t readLE(int n);

    QByteArray m_bytes; // shared, not copied
    qsizetype m_pos = 0;
};

// Reads a zstring from an open file (used for "metadata.dat", which stays on disk): blocks of
// 1024 bytes up to the first NUL, then the position just behind it.  At the end of the file
// the string is empty; ok turns false only on a read error.
QString ReadZString(QIODevice &file, bool *ok = nullptr);

// Writers, for the builder tool, the test fixtures and the benchmark generator.  Text is
// encoded in Windows-1252; callers check canEncode first.
void writeZString(QByteArray &out, const QString &text);
void writeInt32(QByteArray &out, int32_t value);
void writeInt16(QByteArray &out, int16_t value);
void writeByte(QByteArray &out, uint8_t value);

} // namespace internaldb
