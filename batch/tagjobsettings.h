// The settings the tag-and-rename job reads, taken once when it starts.
#pragma once

#include <QString>

namespace batch {

struct TagJobSettings
{
    bool duplicateMode = true;   // numbered names, else the duplicates folder
    QString duplicateFolder;
    bool copyFiles = false;
    int id3v1WriteMode = 0;      // 0 write, 2 remove, anything else: leave alone
    int id3v2WriteMode = 0;
    int id3v2Version = 3;        // 3, else 2.4
    bool clearID3v2 = false;
    bool unicodeTags = false;
    bool updateReadOnly = false;

    static TagJobSettings current();
};

} // namespace batch
