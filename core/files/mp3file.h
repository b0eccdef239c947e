// One listed MP3 file: its two tags, the pieces of its path and what they say, the result tag
// merged from them with the state of each value, and the new name the naming rules give it.
// Only ProcessOffline touches the disk, and only to read the two tags.
#pragma once

#include "core/names/albumfolders.h"
#include "core/names/albumrecord.h"
#include "core/names/namekinds.h"
#include "core/names/namepieces.h"
#include "core/tags/tagrecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class ByteSource;
class FolderNamer;

// One online source answering one query: artist, album, title, track number and the file's
// disc number (0 when not known); the file's tag from the album found, with an empty artist
// when nothing was found.  The caller wires useDB 0, 1 and 2 to the freedb web, CDDB and
// MusicBrainz clients.  own is the album the file names, sent in the query or not: a release
// found is compared with it.
using LookupSourceFn = std::function<TagRecord(int useDB, const QString &artist, const QString &album,
                                               const QString &title, int trackNr, int discNr,
                                               const OwnAlbum &own)>;

class clsMP3File
{
public:
    // Plain fields: the add job, the jobs and the dialogs read and set them directly.
    int ID = 0;
    QString srcFile;
    // srcFile's device and inode when it was added (both 0 when unknown): another name of the
    // same file (a linked folder, a hard link) is not listed a second time.
    quint64 srcDevice = 0;
    quint64 srcInode = 0;
    int DataSource = 0;  // ::DataSource codes
    bool bDeleted = false;
    bool bVA_Album = false;
    bool bCompilation = false;
    bool bReSort = false;
    bool bGotFlagged = false;
    bool bIntDBFound = false;

    // i is 0 (ID3v2) or 1 (ID3v1); any other index is a caller's fault (asserted, false).
    bool Has(int i) const;
    bool HasValid(int i) const;
    // The file's folder as the folder statistics key it: the built-in lookup's group key.
    QString FolderName() const { return FolderPath; }
    // What the add job that listed the file knew of its folders (the disc folders among
    // them, the folders the user chose): its path reads by these, whatever jobs came since.
    std::shared_ptr<const AddedFolders> Folders;
    const AddedFolders &addedFolders() const;

    QString GetTagItem(int TagID, int itemID) const;
    // Lines "<p>a=artist" .. "<p>e=year" joined by CR LF, for a contribution record.
    QString getContribString(int TagID) const;
    void SetParsedTagItem(int itemID, const QString &sTag);
    void FormatTag(bool bNoFormat);

    // Reads both tags, cuts the path into pieces and merges the result tag.
    void ProcessOffline();

    // File-name parsing (fileparse.cpp).
    void ParseFileName();
    int getSubsetCnt() const { return int(Subsets.size()); }
    QList<int> getSubsetFlags() const;
    void setSubsetFlags(const QList<int> &newFlags, int newFlagCnt);
    QStringList getSubsetCaptions() const;

    // Result tag and value states (tagoffline.cpp).
    void TagOffline();
    int GetWhyUnknown(int itemNr) const;
    void SetNoMoreUnkFolder();

    // Database lookups of one file (dblookup.cpp).  Each query holds artist, album, title
    // and the track number as decimal text; questCnt gets the number of queries (0-2).
    QList<QStringList> GetQuestStrings(int useDB, bool bCareAboutVA, int &questCnt);
    // Asks source for the queries of useDB in order until an answer names an artist; the
    // outputs are that answer's values, or all empty.  A cancel leaves them untouched.
    // outNotSure, when given, tells whether the answer's values are not sure (TagRecord).
    void GetDatabaseLookup(QString &outArtist, QString &outAlbum, QString &outTitle, QString &outTNR,
                           QString &outYear, QString &outGenre, int useDB, const LookupSourceFn &source,
                           bool *outNotSure = nullptr);
    void SetAutoIntDBLookup(const QString &sArtist, const QString &sAlbum, const QString &sTitle,
                            const QString &sTrackNr, const QString &sSongYear);
    // The values of items 0-3 that values holds came from a release whose name is only
    // related to the file's: GetWhyUnknown reports bit 32 for them until a value is set anew.
    void MarkNotSure(const TagRecord &values);
    // The file's disc of a set as the lookups are told it (a CD2 folder, the disc in the
    // tag), 0 when not known.
    int LookupDiscNr() const;

    // New file name without folder and extension, and new folder (ending in '/'); never empty.
    QString GetNFileName() const;
    QString GetNFolderName() const;
    // The same, for one of many files named in one pass.
    QString GetNFolderName(FolderNamer &namer) const;

    // What tests and tools may look at beyond the members above.
    const QList<PathSubset> &subsets() const { return Subsets; }
    int itemSource(int item) const { return item >= 0 && item < 6 ? ItemSource[size_t(item)] : 0; }
    int itemClass(int item) const { return item >= 0 && item < 4 ? ItemClass[size_t(item)] : 0; }
    int itemState(int item) const { return item >= 0 && item < 4 ? ItemState[size_t(item)] : 0; }
    const TagRecord &rawTag(int i) const;
    QString titleTrack(int i) const { return TitleTrack[i == 0 ? 0 : 1]; }

protected:
    // file is srcFile, opened once for both tags.
    void ReadTag(int i, const ByteSource &file);
    int FindSubsetForItem(int item) const;
    QString GetSubsetItemText(int item) const;
    void UpdateItemStates();
    // Equal texts of this file and of the file read before it made one text between them,
    // and the spare room of its lists given back: a list holds tens of thousands of files.
    void Compact();

    // ClassifyText of the value isJunkTagValue judges in tag i (0 ID3v2, 1 ID3v1) for the item;
    // Empty where the file has no such tag.
    int tagValueClass(int i, int item) const;
    // isJunkTagValue of that value.
    bool tagValueIsJunk(int i, int item) const;

    // Parsing steps.
    void BuildSubsets();
    void markGuessedLetters();
    QString BestTagValue(int item) const;
    void MatchTagValues();
    void AssignKnownArtist();
    void AssignByPosition();
    int FindFreePiece(int from, int to, int step, int originMask, int context) const;
    int NthFreeTitlePiece(int k) const;
    void MarkUnconfirmedSharedArtist();
    void MarkUnconfirmedHyphenArtist();
    void MarkUnconfirmedNumberPiece();
    bool artistConfirmed(const QString &artist) const;
    void TrackFromTitle();
    void YearFromAlbum();
    // The album the file's tag gives is the album folder's whole name, which begins with the
    // year the folder gave as one of its words ("2001 A Space Odyssey").
    bool tagNamesTheAlbumFolder(const QString &year) const;

    QString FileTitle;
    QString FolderPath;
    std::array<bool, 2> HasTag {};
    std::array<bool, 2> TagValid {};
    TagRecord ID3v1Tag;
    TagRecord ID3v2Tag;
    QList<PathSubset> Subsets;
    std::array<QString, 2> TitleTrack;
    std::array<int, 4> ItemState {};
    TagRecord ResultTag;
    TagRecord FormattedTag;
    std::array<int, 4> ItemClass {};
    std::array<int, 6> ItemSource {};
    std::array<int, 4> WhyFlags {};
    // Items 0-3 (bit 1 << item) whose value came from a release only related to the file's.
    quint8 ReleaseDoubt = 0;
    // The tags as read, before the artist and title were mended: kept apart only once one of
    // them differs from its mended tag (few files), so that most files hold each tag once.
    std::shared_ptr<const std::array<TagRecord, 2>> RawTags;

    // tagValueClass answers remembered while ProcessOffline runs (-1 not asked yet): the parse
    // and the merge judge the same tag values several times, and an artist's class may cost a
    // database question.  Outside ProcessOffline the tags, the settings or the database may
    // change between calls, so nothing is kept there.
    mutable std::array<qint8, 2 * TagItem::Count> m_tagValueClass {};
    bool m_keepTagValueClasses = false;
};

// IsJunkText for a tag value of an item; an ID3v2 track "n/m" (number in set) is judged by
// its number, which the merge keeps.
bool isJunkTagValue(const QString &value, int item);
// ClassifyText of a tag's artist (artist context), where a number ("311", "1349", "+44") is a
// band's name, text.
int ClassifyTagArtist(const QString &artist);
// A tag's title is its own track number ("02" with TRCK 2): the number a ripper wrote for want
// of a title, junk that gives way to the name.
bool titleIsTrackNumber(const TagRecord &record);

// The record FormatTag makes of a result tag: what a file given these values keeps as its
// formatted tag.  A window that shows values before it gives them shows them through this.
TagRecord FormattedTagRecord(const TagRecord &result, bool bNoFormat);

