// Small stateless services for paths and folders, and the standard dialogs reached through
// the dialog service.  Paths use '/'; a folder string ends with '/'; absolute means it starts
// with '/', and the root is "/".
#pragma once

#include "core/jobcontext.h"
#include "platform/numeric.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QObject;

// The text up to (not including) its first NUL; the whole text when it has none.
QString StripAtNull(const QString &text);

// Whether the platform's dialogs have what shell version n had.  Only one question is asked of
// it: whether the folder chooser may offer the new style (a resizable chooser that can make
// folders, shell 5 and later).  Our chooser always can, so we answer as the version-6 shell:
// true for n up to 6, false above.
bool IsShellVersionAtLeast(int n);
constexpr int shellVersion = 6;

// --- Folder strings. ----------------------------------------------------------------------

// A folder the user typed or the program generated: blanks trimmed, one leading and one
// trailing '/' set aside, trailing dots removed, empty and blank levels dropped, each level
// trimmed, each followed by '/'.  The leading '/' of an absolute path is kept, so "/" stays
// "/"; "" for a text with no level ("", blanks, ".").
QString NormalizeFolder(const QString &path);
// A folder that exists on disk: its names are kept exactly (Linux allows blanks and trailing
// dots in them); only doubled separators go and a final '/' is added.  "" stays "".
QString normalizeDiskFolder(const QString &path);

// True when the folder exists afterwards: a folder that exists under the name given is taken
// as it is; otherwise the text is normalised (NormalizeFolder), must be absolute, and missing
// levels are made with every missing parent.  A file in the way is not a folder: false.
bool EnsureFolderExists(const QString &folder);

// The folder of a file's path: everything up to its last '/' (normalizeDiskFolder, since the
// file exists).  A text without '/' is taken whole as a folder ("x.mp3" gives "x.mp3/").
QString GetFolderOfPath(const QString &path);

// The name of the nth folder level above a file: 1 the folder holding it, 2 the one above...
// The root is the last level and yields "/" (the way trees show it); n below 1 or beyond the
// root gives "".  For "/a/b/f.mp3": 1 "b", 2 "a", 3 "/", 4 "".  A relative path ends at its
// first level.
QString GetNthParentFolder(const QString &path, int n);

// The part after the last '/', the whole text when there is none.
QString GetFileNameOfPath(const QString &path);
// The file name cut before its last '.'; a name without a dot whole.
QString GetFileTitle(const QString &path);

// A path given to the program from outside (a playlist line, a drop) as a folder search would
// list it: without "." and ".." levels or doubled '/' (a final '/' stays only on a path that
// needed no tidying).  Kept, such levels would show as folders in the tree, and a naming that
// keeps a file's folder would take the levels after a ".." for new folders and move the file
// there.  After a linked folder ".." leads to the link
// target's parent, so the tidied text counts only where it names the same entry; elsewhere
// the parent folder's own path on disk is used, and a path that names nothing stays as given.
QString pathWithoutDotLevels(const QString &path);

// --- Dialogs (through dialogs::dialogs()). ---------------------------------------------------

// The folder the user chose, as the chooser gives it (not normalised), or "" when cancelled.
// owner is the window the chooser belongs to; it opens at startFolder when that names a folder.
QString BrowseForFolder(QObject *owner, const QString &title, bool newStyle,
                        const QString &startFolder = QString());

// The open-file dialog.  filter: description and pattern pairs separated by NUL characters
// ("MP3 files (*.mp3)" NUL "*.mp3"), several patterns separated by ';'.  The result is the
// dialog buffer the callers split at NUL: "" when cancelled; one file: its path and NUL (two
// NULs with multi-select); several: their folder, NUL, each name followed by NUL, and a
// final NUL.
QString ShowOpenFileDialog(QObject *owner, const QString &filter, const QString &title,
                           bool multiSelect);

// --- The search. ---------------------------------------------------------------------------

// The names of a folder's entries ("." and ".." aside), each with the type readdir reports, in
// name order.  A name that is not valid UTF-8 (copied from an old disk) is taken too: its text
// keeps its bytes.  False when the folder cannot be read (errno tells why).
bool listFolder(const QString &folder, QList<QPair<QString, unsigned char>> &entries);

// Appends to list every file below folder whose own name ends in sought (any case): any entry
// but a folder (a regular file, a link to one, and also a link that leads nowhere, a FIFO or
// a device, which the jobs list as failed with their reason); into subfolders when
// withSubfolders.  Entries are taken in name
// order; symbolic links are followed but no folder is entered twice; a name that is not valid
// UTF-8 is taken like any other, its bytes kept in its text (pathnames::decodePath); folders
// that cannot be read (no permission, a path longer than the system takes, but
// not one that is gone) are appended to unreadable when it is given.  After each find the
// job's count line shows count, a blank and text 18/2/0 (or countText); after every entry the
// job pumps events and, when aborted, every level stops.  Returns the new count (also left in
// count).
int32_t SearchFolderFiles(const QString &folder, const QString &sought, QStringList &list,
                          bool withSubfolders, int32_t &count, core::JobContext &job);
int32_t SearchFolderFiles(const QString &folder, const QString &sought, QStringList &list,
                          bool withSubfolders, int32_t &count, core::JobContext &job,
                          const QString &countText, QStringList *unreadable = nullptr);
