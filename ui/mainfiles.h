// What the main window reads and changes of the listed files, and the two jobs it starts on
// them.  The window never holds the list itself: the program hands it the one file list,
// tests hand it a fixture.  Indexes are FileList indexes (a grid row's ID).
#pragma once

#include <QList>
#include <QString>

class MainFiles
{
public:
    virtual ~MainFiles() = default;

    // FileCount: entries, deleted ones included.
    virtual int count() const = 0;
    virtual bool isDeleted(int n) const = 0;
    virtual QString srcFile(int n) const = 0;
    virtual int dataSource(int n) const = 0;
    virtual void setDataSource(int n, int dataSource) = 0;
    virtual bool isVAAlbum(int n) const = 0;
    // GetTagItem(TagID, itemID), GetWhyUnknown(item), HasValid(tag), GetNFileName().
    virtual QString tagItem(int n, int tagID, int item) const = 0;
    // Item of the file's ID3v2 (tag 0) or ID3v1 (tag 1) tag as the file stores it, before a
    // title "Artist - Song" lends the artist its first piece; the tag panels show it.
    virtual QString storedTagItem(int n, int tag, int item) const { return tagItem(n, tag, item); }
    virtual int whyUnknown(int n, int item) const = 0;
    virtual bool hasValid(int n, int tag) const = 0;
    virtual QString newFileName(int n) const = 0;
    // Re-derives the result tag from the source that the file's DataSource names.
    virtual void tagOffline(int n) = 0;
    // FormatTag(False): the formatted tag rebuilt by the current name settings.
    virtual void formatTag(int n) = 0;
    // TagIndex: the live files sorted by artist, album and track.
    virtual QList<int> tagIndex() const = 0;
    // UpdateFileIndexes: the sorted indexes and the folder tree rebuilt.
    virtual void updateFileIndexes() = 0;
    // The retag job on the selected rows behind the modal progress window.
    virtual void autoRetag(int dataSource) = 0;
};
