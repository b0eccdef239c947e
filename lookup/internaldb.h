// mdlInternalDB: the built-in music database.  "metaindex.dat" is read whole once into the
// artist and album tables; "metadata.dat" stays on disk and is opened only while a search or
// an automatic lookup runs.  Answers the tag engine's name questions and runs the vote-based
// automatic album choice.
#pragma once

#include "core/names/albumrecord.h"
#include "core/tags/tagrecord.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVector>
#include <cstdint>
#include <functional>

namespace core { class JobContext; }

struct ArtistEntry
{
    QString Name;      // natural name (the comma name when the block's second name is empty)
    QString CommaName;
    QString Key;       // SimplifyText(SplitArticle(Name)) without blanks
    int32_t ArtistNo = 0;
};

struct AlbumEntry
{
    QString Title;
    int16_t Year = 0;  // 0 = no year
    uint8_t Type = 0;  // ReleaseType
    int32_t ArtistNo = 0;
    int32_t AlbumNo = 0;
    int32_t DataOffset = 0;
    int32_t CacheIndex = -1; // LoadedAlbums index once read; -1 = not cached
};

struct DBVote
{
    int32_t AlbumIndex = -1; // AlbumTable index
    float ScoreSum = 0.0f;
    int32_t VoterCount = 0;
    QVector<int32_t> Files;  // the voters' FileList indexes
};

struct DBVoteGroup
{
    QString Key;             // the vote group: the files' folder
    QVector<DBVote> Votes;
    int32_t VoteCount = 0;
};

// What the automatic lookup asks of a file object.
class DBLookupFile
{
public:
    virtual ~DBLookupFile() = default;
    virtual int32_t ID() const = 0;
    virtual bool bGotFlagged() const = 0;
    virtual void setGotFlagged(bool flagged) = 0;
    // The first query group of GetQuestStrings(3, careAboutVA): artist, album, title, track.
    virtual QStringList firstQuestStrings(bool careAboutVA) = 0;
    // The file's disc of a set, 0 when not known: the database's one track list per release
    // names no track of a later disc by number.
    virtual int discNumber() const { return 0; }
    virtual void SetAutoIntDBLookup(const QString &artist, const QString &album,
                                    const QString &title, const QString &trackNr,
                                    const QString &songYear) = 0;
    // The values just set came from a release only related to the file's: not sure.
    virtual void MarkNotSure(const TagRecord &) {}
    // Where the folder above the file's album folder is its artist and no tag gives its album,
    // that folder's name is the album: the names the album folder gives (its whole name, and
    // the album the name analysis read from it), with that artist in foldersArtist.  Empty
    // otherwise.
    virtual QStringList albumFolderNames(QString &foldersArtist) const
    {
        foldersArtist.clear();
        return {};
    }
};

// The file object for a file number (its FileList index), or nullptr when there is none.
using DBFileResolver = std::function<DBLookupFile *(int32_t fileNumber)>;

class InternalDB
{
public:
    InternalDB();

    // The folder (ending in '/') that holds "metaindex.dat" and "metadata.dat"; empty (the
    // default) means the program folder.
    void setFolder(const QString &folder) { m_folder = folder; }
    // Shown when the index is missing (the text table's (19,0,0) and (19,0,1)).
    void setMissingIndexNotice(std::function<void()> notice) { m_missingNotice = std::move(notice); }

    // --- files and tables ---------------------------------------------------------------
    bool LoadInternalDB(core::JobContext &job);
    void OpenInternalDBData();
    void CloseInternalDBData();
    bool isDataOpen() const { return m_data.isOpen(); }

    bool IsKnownArtist(const QString &name, bool exactOnly) const;
    bool IsKnownAlbum(const QString &artist, const QString &album, bool exactOnly);
    bool IsKnownTitle(const QString &artist, const QString &title);
    QString FormatArtistName(const QString &name, int commaStyle) const;
    void GetInternalDBInfo(int32_t &artistCount, int32_t &albumCount, QString &header) const;
    bool IsInternalDBLoaded() const { return !m_artists.isEmpty(); }
    // Forgets the tables, as before the first load (a start-up test that loads again).
    void unload();

    // The artist table index of the name, or -1; answers are kept per (name, exactOnly) for
    // as long as the tables stay as they are.
    int32_t FindArtist(const QString &name, bool exactOnly) const;
    int32_t FindArtistKey(QStringView key, bool exactOnly) const;
    void GetArtistAlbums(int32_t artistNo, int32_t &first, int32_t &last) const;
    AlbumRecord ReadAlbumTracks(int32_t artistIndex, int32_t albumIndex);

    const QVector<ArtistEntry> &artistTable() const { return m_artists; }
    const QVector<AlbumEntry> &albumTable() const { return m_albums; }
    const QString &header() const { return m_header; }

    // --- search and automatic lookup -----------------------------------------------------
    QVector<int32_t> SearchInternalDB(const QString &artist, const QString &album,
                                      const QString &title, int mode, int32_t &count,
                                      int32_t &best, const QString &groupKey, int32_t fileNumber);
    AlbumRecord GetLoadedAlbum(int32_t index) const;
    int32_t loadedAlbumCount() const { return int32_t(m_loaded.size()); }

    void ResetDBVotes();
    void AddDBVote(const QString &key, int32_t albumIndex, int32_t fileNumber, float score);
    void AddDBLookupFile(const QString &artist, const QString &album, const QString &title,
                         const QString &key, int32_t fileNumber);
    void PickBestDBAlbum(int32_t &group, int32_t &vote, bool albumsOnly,
                         const DBFileResolver &files) const;
    // Preview writes into results (entries whose Comment is the file's number); otherwise the
    // files take the values themselves.
    void ApplyDBLookup(bool preview, bool albumsOnly, const DBFileResolver &files,
                       QVector<TagRecord> *results);
    const QVector<DBVoteGroup> &voteTable() const { return m_votes; }

private:
    QString filePath(const QString &name) const;
    void SortArtists(int32_t lo, int32_t hi);
    // Reads every album of the artist into LoadedAlbums; false when a track list failed.
    bool cacheArtistAlbums(int32_t artistIndex, int32_t first, int32_t last);
    int32_t lookUpArtist(const QString &name, bool exactOnly) const;
    // The tables changed: answers given so far no longer hold.
    void forgetAnswers();
    // Per vote, the number of its files not yet settled.
    QVector<QVector<int32_t>> openVoters(const DBFileResolver &files) const;
    // A vote held during the choice of the best (group, album) pair.
    struct HeldVote
    {
        int32_t group = -1;
        int32_t vote = -1;
        int32_t album = -1;
        float score = -1.0f;
    };
    // The artist's albums hold one of the names, or a name only related to one.
    bool holdsAlbumNamed(int32_t artistNo, const QStringList &names) const;
    // The vote's score in a pass, false when it does not qualify there.
    bool voteScore(int32_t g, int32_t vi, int pass, bool albumsOnly,
                   const QVector<QVector<int32_t>> &open, float &score) const;
    // Whether a candidate takes the place of the vote held so far.
    bool beats(float score, int32_t album, const HeldVote &held) const;
    HeldVote groupWinner(int32_t g, int pass, bool albumsOnly,
                         const QVector<QVector<int32_t>> &open) const;
    void pickBest(int32_t &group, int32_t &vote, bool albumsOnly,
                  const QVector<QVector<int32_t>> &open) const;

    QString m_folder;
    std::function<void()> m_missingNotice;

    QVector<ArtistEntry> m_artists;
    QVector<AlbumEntry> m_albums;
    QString m_header;
    QFile m_data;

    // IsKnownAlbum's answers per exact (artist, album) pair.
    QHash<QPair<QString, QString>, bool> m_knownAlbums;
    // IsKnownTitle's answers per exact (artist, title) pair.
    QHash<QPair<QString, QString>, bool> m_knownTitles;
    // FindArtist's answers, to exact and to fuzzy questions: the fuzzy match is costly and the
    // tag engine asks the same names for every file of a folder.
    mutable QHash<QString, int32_t> m_exactArtistOf;
    mutable QHash<QString, int32_t> m_artistOf;
    bool m_loading = false;

    QVector<AlbumRecord> m_loaded;     // LoadedAlbums
    QVector<DBVoteGroup> m_votes;      // VoteTable
    QHash<QString, int32_t> m_groupOf; // group key -> VoteTable index
};

// SimplifyText without blanks: the comparison key of a text.
QString SimplifyKey(const QString &text);
// The key an artist is filed under: SimplifyText(SplitArticle(name)) without blanks.
QString ArtistKey(const QString &name);

// Appends index to list unless list holds it already; seen holds list's members, so a long
// list is not scanned for every index.
void AddUniqueIndex(QVector<int32_t> &list, QSet<int32_t> &seen, int32_t index);

// The program's one built-in database.
InternalDB &theInternalDB();

// The program's database answers the tag engine's name questions (core/names/databasehooks.h);
// installed by a successful load.
void installInternalDBHooks();

// The calls of the jobs and windows on the program's database.  IsKnownArtist, IsKnownAlbum
// and FormatArtistName are core's (core/names/databasehooks.h), answered through the hooks.
// When "metaindex.dat" is missing, hideWindow (the progress window's, when one runs the load)
// is called before the message box tells the user.
bool LoadInternalDB(core::JobContext &job, const std::function<void()> &hideWindow = {});
void OpenInternalDBData();
void CloseInternalDBData();
void GetInternalDBInfo(int32_t &artistCount, int32_t &albumCount, QString &header);
bool IsInternalDBLoaded();
QVector<int32_t> SearchInternalDB(const QString &artist, const QString &album, const QString &title,
                                  int mode, int32_t &count, int32_t &best, const QString &groupKey,
                                  int32_t fileNumber);
AlbumRecord GetLoadedAlbum(int32_t index);
void ResetDBVotes();
void AddDBLookupFile(const QString &artist, const QString &album, const QString &title,
                     const QString &key, int32_t fileNumber);
void ApplyDBLookup(bool preview, bool albumsOnly, const DBFileResolver &files,
                   QVector<TagRecord> *results);
