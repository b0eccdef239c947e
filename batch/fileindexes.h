// The two sorted views of FileList: the tag index (artist, album, track) behind the list of
// all files, and the folder index (each file's new folder) behind the main window's folder
// tree.  UpdateFileIndexes takes out only moved, new and deleted files and puts the moved and
// new ones back behind every entry with an equal key.
#pragma once

#include "batch/treebuilder.h"
#include "core/files/mp3file.h"

#include <QList>
#include <QString>

extern QList<qint32> TagIndex;      // FileList indices by tag key
extern QList<TreePath> FolderIndex; // Path = the new folder, SortKey "", Index = FileList index

// What the update needs of the main window's folder tree.
class FolderTreeHost
{
public:
    virtual ~FolderTreeHost();
    virtual TreeControl &tree() = 0;
    virtual void setTreeVisible(bool visible) = 0;
    // The key of the selected node, "" when none is selected.
    virtual QString selectedKey() const = 0;
    virtual void clearTree() = 0;
    // Adds the four fixed root nodes.
    virtual void CreateBaseTree() = 0;
};

// The main window registers its tree here; without one the indexes are updated alone.
void setFolderTreeHost(FolderTreeHost *host);

void UpdateFileIndexes();

// The keys: formatted artist, album and track joined, and the folder path, each trimmed of
// blanks and lower-cased per code unit.
QString FileTagKey(const clsMP3File &file);
QString FolderKey(const QString &path);

// The position behind every entry of index[0..count-1] whose key is less than or equal to the
// new one.  Keys of entries are built only where the search probes.
qint32 FindFolderInsertPos(const QList<TreePath> &index, qint32 count, const QString &key);
qint32 FindTagInsertPos(const QList<qint32> &index, qint32 count, qint32 fileNo);
