// The program's text-file notation, shared by options.dat and columns.dat: one item a line,
// a String between double quotes, a Boolean as #TRUE# or #FALSE#, a number in decimal.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace textitems {

// Reads items one line at a time.  Every read returns false (and reads nothing more) when the
// file has no further line or the line does not hold the asked type.
class Reader
{
public:
    // The bytes are UTF-8; a file that is not valid UTF-8 is read as Windows-1252.
    explicit Reader(const QByteArray &bytes);

    bool atEnd() const { return m_next >= m_lines.size(); }
    // The number of lines read so far; seek goes back to such a place.
    qsizetype position() const { return m_next; }
    void seek(qsizetype position) { m_next = qBound(qsizetype(0), position, m_lines.size()); }
    // closed, when given, is false for a text whose closing quote is missing (a cut line).
    bool readString(QString &value, bool *closed = nullptr);
    bool readBoolean(bool &value);
    bool readLong(int &value);
    bool readDouble(double &value);

private:
    bool nextLine(QString &line);

    QStringList m_lines;
    qsizetype m_next = 0;
};

// Collects items, each line ended by CR LF, and saves them in UTF-8.
class Writer
{
public:
    void writeString(const QString &value);
    void writeBoolean(bool value);
    void writeLong(int value);
    // Without a decimal point when the value is whole.
    void writeDouble(double value);

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The largest file read: options.dat holds some dozens of settings and the user's replacement
// list, columns.dat ten pairs.  Anything larger is damage (a disk fault, another program's file
// under the name) and is not read into memory.
constexpr qint64 kMaximumFileSize = 4 << 20;

// Reads the file whole; false when it cannot be read, is no regular file or holds more than
// kMaximumFileSize bytes (bytes then empty).  What is no regular file (a named pipe, a folder,
// a device, also behind a link) is never opened; notRegular, when given, tells that case.
bool readFile(const QString &path, QByteArray &bytes, bool *notRegular = nullptr);
// readFile for a file of lines: every line written ends with its line end, so text after the
// last one was cut off (a value cut short, "1" of "10", must not be taken for the whole) and
// is dropped.  False when the file cannot be read or such text was dropped.
bool readLines(const QString &path, QByteArray &bytes, bool *notRegular = nullptr);

// Replaces the file whole, or leaves the old one untouched when anything fails or the bytes
// are more than readFile takes (they would be damage at the next start).  The file
// gets owner-only access: settings may name private folders and servers.
bool saveFile(const QString &path, const QByteArray &bytes);

// Renames a damaged file to the first free name of path.bad, path.bad.2, ... (never over
// another file), so that the next save does not replace what it held; "" when none could be
// had.
QString setAside(const QString &path);

} // namespace textitems
