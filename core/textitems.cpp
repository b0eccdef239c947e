#include "core/textitems.h"

#include "platform/ansi.h"
#include "platform/fileops.h"
#include "platform/pathnames.h"
#include "platform/numeric.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textitems {

namespace {

QString decodeText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Files written by older versions are in the ANSI code page.
    return ansi::decode(bytes);
}

// The numeric value of a line, or false when it is not numeric.
bool parseNumber(const QString &line, double &value)
{
    if (!numeric::isNumeric(line))
        return false;
    std::string ascii;
    for (QChar c : line) {
        if (c != u' ' && c != u'+')
            ascii.push_back(static_cast<char>(c.unicode()));
    }
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return res.ec == std::errc() && std::isfinite(value);
}

} // namespace

Reader::Reader(const QByteArray &bytes)
{
    m_lines = decodeText(bytes).split(u'\n');
    // The line end after the last item does not start another item.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
}

bool Reader::nextLine(QString &line)
{
    if (atEnd())
        return false;
    line = m_lines.at(m_next++);
    return true;
}

bool Reader::readString(QString &value, bool *closed)
{
    QString line;
    if (!nextLine(line))
        return false;
    if (closed)
        *closed = line.count(u'"') != 1;
    // The text lies between the first and the last quote, so a quote inside it (which the
    // writer cannot escape) does not shift the items after it.
    const qsizetype first = line.indexOf(u'"');
    if (first < 0) {
        value = numeric::trimBlanks(line);
        return true;
    }
    const qsizetype last = line.lastIndexOf(u'"');
    value = last > first ? line.mid(first + 1, last - first - 1) : line.mid(first + 1);
    return true;
}

bool Reader::readBoolean(bool &value)
{
    QString line;
    if (!nextLine(line))
        return false;
    const QString t = numeric::trimBlanks(line).toUpper();
    if (t == u"#TRUE#" || t == u"TRUE") {
        value = true;
        return true;
    }
    if (t == u"#FALSE#" || t == u"FALSE") {
        value = false;
        return true;
    }
    double number = 0;
    if (!parseNumber(t, number))
        return false;
    value = number != 0;
    return true;
}

bool Reader::readLong(int &value)
{
    QString line;
    double number = 0;
    if (!nextLine(line) || !parseNumber(line, number))
        return false;
    const double rounded = numeric::roundHalfEven(number);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int>(rounded);
    return true;
}

bool Reader::readDouble(double &value)
{
    QString line;
    return nextLine(line) && parseNumber(line, value);
}

void Writer::writeString(const QString &value)
{
    m_bytes += '"';
    m_bytes += value.toUtf8();
    m_bytes += "\"\r\n";
}

void Writer::writeBoolean(bool value)
{
    m_bytes += value ? "#TRUE#\r\n" : "#FALSE#\r\n";
}

void Writer::writeLong(int value)
{
    m_bytes += QByteArray::number(value);
    m_bytes += "\r\n";
}

void Writer::writeDouble(double value)
{
    char buffer[400];
    // Shortest fixed notation, no exponent, C locale: 1500 stays "1500", 1500.5 "1500.5".
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    m_bytes.append(buffer, res.ptr - buffer);
    m_bytes += "\r\n";
}

bool readFile(const QString &path, QByteArray &bytes, bool *notRegular)
{
    bytes.clear();
    if (notRegular)
        *notRegular = false;
    // A named pipe would hold the open until some program writes to it, and a device may act
    // on being opened: only a regular file is opened at all (the name followed, as the read
    // would).  The open does not wait either, should a pipe take the file's place in between.
    const QByteArray name = pathnames::encodePath(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (notRegular)
            *notRegular = true;
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        if (notRegular)
            *notRegular = known;
        ::close(fd);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    if (file.size() > kMaximumFileSize)
        return false;
    // One byte more than allowed: a file that grew since its size was taken shows its excess.
    bytes = file.read(kMaximumFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaximumFileSize) {
        bytes.clear();
        return false;
    }
    return true;
}

bool readLines(const QString &path, QByteArray &bytes, bool *notRegular)
{
    const bool readable = readFile(path, bytes, notRegular);
    const qsizetype lineEnd = bytes.lastIndexOf('\n');
    const bool cut = bytes.size() != lineEnd + 1;
    bytes.truncate(lineEnd + 1);
    return readable && !cut;
}

bool saveFile(const QString &path, const QByteArray &bytes)
{
    // A file the next start would refuse to read is not written: the old one stays usable.
    if (bytes.size() > kMaximumFileSize)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full, size limit) is reported here rather than
    // lost inside a buffered flush that then commits a shortened file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    if (file.size() != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString setAside(const QString &path)
{
    fileops::FileOps &ops = fileops::fileOps();
    for (int n = 1; n <= 100; ++n) {
        const QString name = path + (n == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(n));
        if (ops.renameNoReplace(path, name)) {
            ops.syncFolderOf(name);
            return name;
        }
        if (ops.lastError() != EEXIST)
            return QString();
    }
    return QString();
}

} // namespace textitems
