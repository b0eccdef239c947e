#include "ui/playlist.h"

#include "core/fileservices.h"
#include "platform/ansi.h"
#include "platform/pathnames.h"
#include "platform/numeric.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace playlist {

QString decodePlaylist(const QByteArray &bytes, bool m3u8)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (m3u8 || !utf8.hasError())
        return text;
    return ansi::decode(data);
}

QStringList playlistLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

bool IsPlaylistEntry(const QString &line)
{
    // Blank lines and comments name no file; counting them would report files as missing.
    if (numeric::trimBlanks(line).isEmpty())
        return false;
    return !line.startsWith(QLatin1Char('#'));
}

QString resolveEntry(const QString &playlistPath, const QString &line)
{
    QString entry = line;
    entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool driveLetter = entry.size() >= 2 && entry.at(1) == QLatin1Char(':')
                             && entry.at(0).isLetter() && entry.at(0).unicode() < 128;
    if (driveLetter || entry.contains(QLatin1String("://")))
        return QString();
    if (entry.startsWith(QLatin1Char('/')))
        return entry;
    return GetFolderOfPath(playlistPath) + entry;
}

bool ReadPlaylist(const QString &path, Contents &out)
{
    out = Contents();
    // O_NONBLOCK: a FIFO chosen as a playlist must not hang the open; only a regular file is
    // read (a FIFO or a device would block or never end).
    const int fd = ::open(pathnames::encodePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0)
        return false;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const bool m3u8 = path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
    for (const QString &line : playlistLines(decodePlaylist(bytes, m3u8))) {
        if (!IsPlaylistEntry(line))
            continue;
        ++out.entries;
        const QString resolved = resolveEntry(path, line);
        // A folder or a FIFO named like an MP3 is not found: the add job reads regular files only.
        if (!resolved.isEmpty() && QFileInfo(resolved).isFile())
            out.found.append(pathWithoutDotLevels(resolved));
    }
    return true;
}

} // namespace playlist
