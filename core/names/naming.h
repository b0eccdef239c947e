// New file and folder names from a file's tag values and the user's naming rules, with a
// various-artists variant of both, and a free numbered name when the target is taken.
//
// Tag values never become level separators: '/' and '\' are taken out of every value before
// it goes into a name, generated levels made only of dots are dropped, and the generated part
// of a folder never starts at the root, so no tag places a file outside the base folder.
// Stored folder patterns accept both '\' and '/' between levels.
#pragma once

#include "core/tags/tagrecord.h"

#include <QString>
#include <array>

// The name shown in generated names for an empty item (codes 0-6), else "".
QString GetItemName(int itemCode);

// The new file name without folder and extension, or "" (no renaming).
QString BuildNewFileName(const TagRecord &tag, bool isVA);

// Applies one file-naming rule: mode 1 item list joined by " - ", mode 2 pattern with
// "%1".."%7" for items 0-6, substituted in one pass (a value holding "%2" stays "%2").
QString ExpandNamingFormat(const TagRecord &tag, int mode, const std::array<int, 4> &items,
                           bool skipEmpty, const QString &pattern);

// The new folder, ending in '/', or "" when files keep their folders.  A base folder that
// exists is used under its name on disk; one that does not is tidied (NormalizeFolder).
QString BuildNewFolderName(const TagRecord &tag, bool isVA);

// BuildNewFolderName for the files of one pass over the list: the base folder is looked at
// once, and a file whose folder values (and various-artists flag) equal those of the file
// before it gets that file's name.  Make one for a pass and drop it: the naming settings, the
// language and the base folder on disk may change between passes.
class FolderNamer
{
public:
    QString name(const TagRecord &tag, bool isVA);

private:
    bool sameAsLast(const TagRecord &tag, bool isVA) const;

    QString m_base;
    bool m_haveBase = false;
    bool m_haveLast = false;
    bool m_lastVA = false;
    std::array<QString, 5> m_lastValues;
    QString m_lastName;
};

// The first "stem (n).mp3" (n = 2, 3, ...) not taken in folder (lstat: a dangling link is
// taken).  name is a ".mp3" file name.  "" when no free name turns up in numberedNameLimit
// tries, or at once when the file system refuses a numbered name as too long (a folder that
// cannot be looked at shows every name as taken).
QString MakeNumberedFileName(const QString &folder, const QString &name);
// The same, trying numbers from `from` on: the names below it are known to be taken.  On
// success from becomes the number of the name given back.
QString MakeNumberedFileName(const QString &folder, const QString &name, int &from);
// The part of name the numbered names are built on: "Song" of "Song.mp3".
QString numberedNameStem(const QString &name);
constexpr int numberedNameLimit = 100000;

// A tag value made safe to stand in a name: without '/' and '\', and with a blank in place of
// each control character (U+0000-U+001F, U+007F-U+009F).
QString nameSafeValue(const QString &value);
