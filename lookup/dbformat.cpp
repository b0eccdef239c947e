/*
 * Reads and writes the building blocks of the database files. An in-memory cursor reads the index
 * file, a block reader takes zstrings from the data file on disk, and appenders build both files.
 * When a cursor read runs out of bytes, it moves the position past the end, so every later read
 * also gives an empty string or 0.
 */
#include "lookup/dbformat.h"

#include "platform/ansi.h"

#include <QIODevice>
#include <cstring>

namespace internaldb {

QString IndexCursor::ReadZString()
{
    // Reading at or past the end still advances the position, so pos() keeps moving and atEnd()
    // stays true.
    if (m_pos >= m_bytes.size()) {
        ++m_pos;
        return QString();
    }
    const char *start = m_bytes.constData() + m_pos;
    const qsizetype left = m_bytes.size() - m_pos;
    const void *nul = std::memchr(start, 0, size_t(left));
    // Without a NUL the rest of the buffer is the string and the position lands one past the size:
    // three bytes "abc" read from 0 give "abc" and position 4.
    const qsizetype len = nul ? static_cast<const char *>(nul) - start : left;
    m_pos += len + 1;
    return ansi::decode(start, len);
}

uint32_t IndexCursor::readLE(int n)
{
    // A short read parks the position at size + 1, so every later number read also fails; with
    // three bytes left, ReadInt32 gives 0.
    if (m_pos < 0 || m_bytes.size() - m_pos < n) {
        m_pos = m_bytes.size() + 1;
        return 0;
    }
    uint32_t v = 0;
    // Byte i is shifted 8*i bits, so bytes 01 02 give 0x0201, which is 513.
    for (int i = 0; i < n; ++i)
        v |= uint32_t(uint8_t(m_bytes[m_pos + i])) << (8 * i);
    m_pos += n;
    return v;
}

int32_t IndexCursor::ReadInt32() { return int32_t(readLE(4)); }
int16_t IndexCursor::ReadInt16() { return int16_t(uint16_t(readLE(2))); }
uint8_t IndexCursor::ReadByte() { return uint8_t(readLE(1)); }

QString ReadZString(QIODevice &file, bool *ok)
{
    if (ok)
        *ok = true;
    // Kept so the position can be reset to just behind the NUL, since the block read may run past
    // it.
    const qint64 start = file.pos();
    QByteArray text;
    char block[1024];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0) {
            if (ok)
                *ok = false;
            break;
        }
        if (got == 0)
            break;
        const void *nul = std::memchr(block, 0, size_t(got));
        if (nul) {
            text.append(block, static_cast<const char *>(nul) - block);
            break;
        }
        text.append(block, got);
        // A block shorter than 1024 bytes means the end of the file was reached.
        if (got < qint64(sizeof block))
            break;
    }
    // Stand just behind the NUL even when the block read ran further.
    if (!file.isSequential())
        file.seek(qMin(start + text.size() + 1, file.size()));
    return ansi::decode(text);
}

void writeZString(QByteArray &out, const QString &text)
{
    out.append(ansi::encode(text));
    out.append('\0');
}

void writeInt32(QByteArray &out, int32_t value)
{
    // Shifting the unsigned copy gives the two's-complement bytes: -1 is written as FF FF FF FF.
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void writeInt16(QByteArray &out, int16_t value)
{
    const uint16_t v = uint16_t(value);
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void writeByte(QByteArray &out, uint8_t value) { out.append(char(value)); }

} // namespace internaldb
