// The listed files: one object per file for the whole run, numbered by their place in the
// list.  Entries are never removed one by one; deleted files are only marked, and the list
// is emptied as a whole when no live file is left.
#pragma once

#include "core/files/mp3file.h"

#include <memory>
#include <vector>

extern std::vector<std::unique_ptr<clsMP3File>> FileList;
extern qint32 FileCount;     // entries in use, deleted ones included
extern qint32 DeletedCount;  // entries marked bDeleted
extern qint32 NextFileID;    // the ID the next new object receives

// Appends a new object at FileCount with ID = NextFileID (both counters grow) and the path
// set; the caller fills it (ProcessOffline).
clsMP3File &AppendFileObject(const QString &path);
// Marks a file deleted once, counting it.
void MarkFileDeleted(qint32 index);
// Releases every object and sets the three counters to 0 (the caller updates the indexes).
void ResetFileList();
