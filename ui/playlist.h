// M3U playlists as the add command reads them: the file's text, its lines, which lines are
// entries, and where an entry points on this machine.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace playlist {

// ".m3u8" files are UTF-8; any other playlist is UTF-8 when its bytes are valid UTF-8, else
// Windows-1252.  A leading byte-order mark is dropped.
QString decodePlaylist(const QByteArray &bytes, bool m3u8);
// Lines end at CR LF, CR or LF; a line end at the very end opens no further line.
QStringList playlistLines(const QString &text);
// A line that names a file: not blank, and not an M3U directive or comment (a leading "#").
bool IsPlaylistEntry(const QString &line);
// The path an entry names: "\" read as "/", a line starting with "/" taken as it is, any other
// line relative to the playlist's folder.  "" for a line that cannot name a file here: a
// drive letter ("C:...") or a web address ("scheme://...").
QString resolveEntry(const QString &playlistPath, const QString &line);

struct Contents {
    int entries = 0;     // n: the lines that are entries
    QStringList found;   // the resolved paths that exist, in the playlist's order
};
// Reads the playlist at path; false when it cannot be read.
bool ReadPlaylist(const QString &path, Contents &out);

} // namespace playlist
