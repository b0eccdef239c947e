/*
 * Loads the built-in database's index file into in-memory artist and album tables, sorts the
 * artists by key for binary search, and answers the tag engine's name questions (known artist,
 * album or title, artist formatting) from them, keeping each answer until the tables change.
 * LoadInternalDB must run first. It appends albums in file order, so each artist's albums form one
 * run ordered by ArtistNo, which GetArtistAlbums' binary search relies on. The track-list file is
 * opened separately by OpenInternalDBData and read by ReadAlbumTracks at an album's DataOffset.
 * The free functions route the program's calls to the one static instance and install the hooks
 * after a successful load.
 */
#include "lookup/internaldb.h"

#include "core/jobcontext.h"
#include "core/langtable.h"
#include "core/names/databasehooks.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "lookup/albumcodes.h"
#include "lookup/dbformat.h"
#include "platform/dialogs.h"
#include "platform/numeric.h"
#include "platform/paths.h"

#include <QVarLengthArray>

#include <algorithm>

using internaldb::IndexCursor;

namespace {
// Reserve steps: capacity grows by a fixed block when full rather than on every append.
constexpr int32_t kArtistGrowth = 1000;
constexpr int32_t kAlbumGrowth = 10000;
}

InternalDB::InternalDB() = default;

QString InternalDB::filePath(const QString &name) const
{
    // m_folder is joined to the name as it is, so it must end in a separator.
    return m_folder.isEmpty() ? paths::programFile(name) : m_folder + name;
}

bool InternalDB::LoadInternalDB(core::JobContext &job)
{
    // A loaded database makes a second call a no-op; unload empties the tables so a later call
    // reads the file again.
    if (!m_artists.isEmpty())
        return true;

    QFile index(filePath(QStringLiteral("metaindex.dat")));
    if (!index.open(QIODevice::ReadOnly)) {
        if (m_missingNotice)
            m_missingNotice();
        // Clearing UseInternalDB keeps OpenInternalDBData from trying the track file later.
        UseInternalDB = false;
        return false;
    }
    // The index is small next to the track lists: read it whole, parse it in memory.
    const QByteArray bytes = index.readAll();
    index.close();
    IndexCursor in(bytes);
    // While the tables grow, answers hold only for the moment they are given.
    m_loading = true;

    // Layout: header, artist total, then per artist a comma name, a natural name and albums
    // (title, int16 year, byte type, int32 offset) ended by an empty title; an empty comma name
    // ends the artists.
    m_header = in.ReadZString();
    const int32_t total = in.ReadInt32();
    for (;;) {
        const QString commaName = in.ReadZString();
        if (commaName.isEmpty())
            break;
        if (m_artists.size() == m_artists.capacity())
            m_artists.reserve(m_artists.capacity() + kArtistGrowth);
        ArtistEntry artist;
        artist.CommaName = commaName;
        artist.Name = in.ReadZString();
        if (artist.Name.isEmpty())
            artist.Name = commaName;
        artist.Key = ArtistKey(artist.Name);
        // ArtistNo is the 1-based file position and travels with the entry through the sort, so
        // albums still find their artist afterwards.
        artist.ArtistNo = int32_t(m_artists.size()) + 1;
        m_artists.append(artist);

        for (;;) {
            const QString title = in.ReadZString();
            if (title.isEmpty())
                break;
            if (m_albums.size() == m_albums.capacity())
                m_albums.reserve(m_albums.capacity() + kAlbumGrowth);
            AlbumEntry album;
            album.Title = title;
            album.Year = in.ReadInt16();
            album.Type = in.ReadByte();
            album.DataOffset = in.ReadInt32();
            album.ArtistNo = artist.ArtistNo;
            album.AlbumNo = int32_t(m_albums.size()) + 1;
            m_albums.append(album);
        }

        // A count in the file that is wrong (or 0) only moves the bar.
        const int percent = total > 0 ? core::percentDone(double(m_artists.size()), double(total)) : 0;
        job.setProgress(core::ProgressBar::Main, qBound(0, percent, 100), QString());
        job.pumpEvents();
        // An abort empties the tables, so IsInternalDBLoaded reports false and a later call starts
        // over.
        if (job.aborted()) {
            m_header.clear();
            m_artists.clear();
            m_albums.clear();
            break;
        }
    }

    // On an empty table hi is -1 and the sort does nothing.
    SortArtists(0, int32_t(m_artists.size()) - 1);
    m_loading = false;
    // The track file is closed after every load; callers reopen it with OpenInternalDBData.
    m_data.close();
    if (job.aborted())
        return false;
    // Answers given before the load said "not loaded", not "unknown".
    forgetAnswers();
    return true;
}

void InternalDB::unload()
{
    CloseInternalDBData();
    m_artists.clear();
    m_albums.clear();
    m_header.clear();
    m_loaded.clear();
    m_votes.clear();
    m_groupOf.clear();
    forgetAnswers();
}

void InternalDB::forgetAnswers()
{
    m_knownAlbums.clear();
    m_knownTitles.clear();
    m_exactArtistOf.clear();
    m_artistOf.clear();
}

// Hoare-style quicksort on Key with the middle pivot; for lo 0 and hi 3, (0+3)/2 = 1.5 rounds
// half-even to 2.
void InternalDB::SortArtists(int32_t lo, int32_t hi)
{
    while (lo < hi) {
        const QString pivot =
            m_artists[int32_t(numeric::roundHalfEven((double(lo) + double(hi)) / 2.0))].Key;
        int32_t i = lo;
        int32_t j = hi;
        while (i <= j) {
            // The i < hi and j > lo bounds stop the scans at the range ends.
            while (m_artists[i].Key < pivot && i < hi)
                ++i;
            while (m_artists[j].Key > pivot && j > lo)
                --j;
            if (j < i)
                break;
            m_artists.swapItemsAt(i, j);
            ++i;
            --j;
        }
        // Recurse into the smaller side, loop on the larger: the depth stays logarithmic.
        if (j - lo < hi - i) {
            if (lo < j)
                SortArtists(lo, j);
            lo = i;
        } else {
            if (i < hi)
                SortArtists(i, hi);
            hi = j;
        }
    }
}

void InternalDB::OpenInternalDBData()
{
    if (UseInternalDB && !m_data.isOpen()) {
        m_data.setFileName(filePath(QStringLiteral("metadata.dat")));
        // A failed open leaves m_data closed, so ReadAlbumTracks then returns records with Valid
        // false.
        if (!m_data.open(QIODevice::ReadOnly))
            m_data.close();
    }
}

void InternalDB::CloseInternalDBData()
{
    if (m_data.isOpen())
        m_data.close();
}

// Binary search over the sorted keys; on a miss hi is lo - 1, so a key falling between entries 9
// and 10 gives lo 10 and the fuzzy pass tries 7 to 12, returning the first similar key in that
// order rather than the closest.
int32_t InternalDB::FindArtistKey(QStringView key, bool exactOnly) const
{
    if (key.trimmed().isEmpty() || m_artists.isEmpty())
        return -1;
    int32_t lo = 0;
    int32_t hi = int32_t(m_artists.size()) - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        // The compare is case-sensitive, so the key must be simplified the same way as the stored
        // keys.
        const int c = m_artists[mid].Key.compare(key);
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid - 1;
        else
            return mid;
    }
    if (!exactOnly) {
        // The neighbours of the insertion point: lo - 3 to lo + 2.
        for (int32_t p = hi - 2; p <= lo + 2; ++p) {
            if (p < 0 || p >= m_artists.size())
                continue;
            if (IsSimilarKey(key, m_artists[p].Key))
                return p;
        }
    }
    return -1;
}

int32_t InternalDB::FindArtist(const QString &name, bool exactOnly) const
{
    // While the tables grow, the answer is computed but not kept.
    if (m_loading)
        return lookUpArtist(name, exactOnly);
    QHash<QString, int32_t> &answers = exactOnly ? m_exactArtistOf : m_artistOf;
    const auto hit = answers.constFind(name);
    if (hit != answers.cend())
        return hit.value();
    const int32_t r = lookUpArtist(name, exactOnly);
    // Misses (-1) are kept too, so a name that is not found is not searched again.
    answers.insert(name, r);
    return r;
}

// Tries the key of the name without its article; when fuzzy, then the halves swapped around the
// first comma (or else the first blank), then the key with "die" put in front when it is longer
// than three characters.
int32_t InternalDB::lookUpArtist(const QString &name, bool exactOnly) const
{
    if (name.trimmed().isEmpty())
        return -1;
    QStringView article;
    const QStringView base = SplitArticleView(name, article);
    // The keys are written on the stack.  Without blanks, simplifying goes character by
    // character, so the key of two texts put together is their two keys put together.
    QVarLengthArray<QChar, 128> dieKey(3 + base.size());
    std::copy_n(QStringView(u"die").data(), 3, dieKey.data());
    const QStringView key = SimplifyTextInto(base, false, dieKey.data() + 3);
    int32_t r = FindArtistKey(key, exactOnly);
    if (r == -1 && !exactOnly) {
        qsizetype c = base.indexOf(u',');
        if (c < 0)
            c = base.indexOf(u' ');
        if (c >= 0) {
            QVarLengthArray<QChar, 128> swapped(base.size());
            // The part after the separator is written first, the part before it right after,
            // making one key from the swapped halves.
            const qsizetype first = SimplifyTextInto(base.mid(c + 1), false, swapped.data()).size();
            const qsizetype last =
                SimplifyTextInto(base.left(c), false, swapped.data() + first).size();
            r = FindArtistKey(QStringView(swapped.data(), first + last), false);
            if (r != -1)
                return r;
        }
        if (key.size() > 3)
            r = FindArtistKey(QStringView(dieKey.data(), 3 + key.size()), false);
    }
    return r;
}

// Binary search for any album with artistNo, then widens to the whole run; first and last stay -1
// when the artist has none.
void InternalDB::GetArtistAlbums(int32_t artistNo, int32_t &first, int32_t &last) const
{
    first = last = -1;
    int32_t lo = 0;
    int32_t hi = int32_t(m_albums.size()) - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        if (m_albums[mid].ArtistNo < artistNo) {
            lo = mid + 1;
        } else if (m_albums[mid].ArtistNo > artistNo) {
            hi = mid - 1;
        } else {
            first = last = mid;
            while (first > 0 && m_albums[first - 1].ArtistNo == artistNo)
                --first;
            while (last < m_albums.size() - 1 && m_albums[last + 1].ArtistNo == artistNo)
                ++last;
            return;
        }
    }
}

// The header fields come from the tables even when the track list cannot be read; Valid is set
// only once the empty end marker is reached.
AlbumRecord InternalDB::ReadAlbumTracks(int32_t artistIndex, int32_t albumIndex)
{
    AlbumRecord rec;
    if (!m_data.isOpen() || artistIndex < 0 || artistIndex >= m_artists.size()
        || albumIndex < 0 || albumIndex >= m_albums.size())
        return rec;
    const ArtistEntry &artist = m_artists[artistIndex];
    const AlbumEntry &album = m_albums[albumIndex];
    rec.AlbumNo = album.AlbumNo;
    // ArtistStyle 1 selects the comma form of the name.
    rec.Artist = NameFormat.ArtistStyle == 1 ? artist.CommaName : artist.Name;
    rec.Album = album.Title;
    rec.Year = QString::number(album.Year);
    rec.Status = 1;
    rec.ReleaseFlags = ReleaseFlagsFromType(album.Type);

    if (album.DataOffset < 0 || !m_data.seek(album.DataOffset))
        return rec;
    for (;;) {
        bool ok = true;
        const QString title = internaldb::ReadZString(m_data, &ok);
        if (!ok)
            return rec;
        if (title.isEmpty())
            break;
        // TrackCount follows each title, so a read that fails midway still counts the titles read.
        rec.Titles.append(FormatName(title, false));
        rec.TrackCount = int32_t(rec.Titles.size());
    }
    rec.Valid = true;
    return rec;
}

bool InternalDB::IsKnownArtist(const QString &name, bool exactOnly) const
{
    return FindArtist(name, exactOnly) != -1;
}

// Only entries of type ReleaseType_Album count; answers are kept per exact (artist, album) pair
// outside loading.
bool InternalDB::IsKnownAlbum(const QString &artist, const QString &album, bool exactOnly)
{
    const QPair<QString, QString> pair(artist, album);
    const auto hit = m_loading ? m_knownAlbums.cend() : m_knownAlbums.constFind(pair);
    if (hit != m_knownAlbums.cend())
        return hit.value();
    bool answer = false;
    const int32_t r = FindArtist(artist, exactOnly);
    if (r != -1) {
        int32_t first, last;
        GetArtistAlbums(m_artists[r].ArtistNo, first, last);
        // The j >= 0 test skips the loop when the artist has no albums (first is -1).
        for (int32_t j = first; j >= 0 && j <= last; ++j) {
            if (m_albums[j].Type == ReleaseType_Album
                && IsSimilarName(m_albums[j].Title, album, true)) {
                answer = true;
                break;
            }
        }
    }
    if (!m_loading)
        m_knownAlbums.insert(pair, answer);
    return answer;
}

// Needs the artist's track lists in m_loaded; only a positive or negative match is kept, not an
// artist or album miss, which returns false at once.
bool InternalDB::IsKnownTitle(const QString &artist, const QString &title)
{
    const QPair<QString, QString> pair(artist, title);
    const auto hit = m_loading ? m_knownTitles.cend() : m_knownTitles.constFind(pair);
    if (hit != m_knownTitles.cend())
        return hit.value();
    const int32_t r = FindArtist(artist, false);
    if (r == -1)
        return false;
    int32_t first, last;
    GetArtistAlbums(m_artists[r].ArtistNo, first, last);
    if (first < 0)
        return false;
    // The name analysis asks while the folders are counted, before the add job opens the
    // track data for its lookups: opened for the question, closed again after it.
    const bool wasOpen = m_data.isOpen();
    if (!wasOpen)
        OpenInternalDBData();
    // Only the first album's CacheIndex is checked, since cacheArtistAlbums reads the artist's
    // whole run together.
    const bool cached = m_albums[first].CacheIndex != -1 || cacheArtistAlbums(r, first, last);
    if (!wasOpen)
        CloseInternalDBData();
    if (!cached)
        return false;
    const QString bare = numeric::trimBlanks(RemoveBracketPart(title));
    bool answer = false;
    for (int32_t j = first; j <= last && !answer; ++j) {
        for (const QString &t : m_loaded[m_albums[j].CacheIndex].Titles) {
            // Besides the whole titles, it compares the titles with their bracket parts removed,
            // when that leaves the asked title non-empty.
            if (IsSameName(title, t) || (!bare.isEmpty() && IsSameName(bare, numeric::trimBlanks(RemoveBracketPart(t))))) {
                answer = true;
                break;
            }
        }
    }
    if (!m_loading)
        m_knownTitles.insert(pair, answer);
    return answer;
}

// An article placement by placeArtistArticle takes precedence; otherwise the table's stored form
// is used, and an unknown name comes back unchanged.
QString InternalDB::FormatArtistName(const QString &name, int commaStyle) const
{
    QString placed;
    if (placeArtistArticle(name, commaStyle != 0 ? 1 : 0, placed))
        return placed;
    const int32_t r = FindArtist(name, false);
    if (r == -1)
        return name;
    return commaStyle != 0 ? m_artists[r].CommaName : m_artists[r].Name;
}

void InternalDB::GetInternalDBInfo(int32_t &artistCount, int32_t &albumCount, QString &header) const
{
    artistCount = int32_t(m_artists.size());
    albumCount = int32_t(m_albums.size());
    header = m_header;
}

QString SimplifyKey(const QString &text) { return SimplifyText(text, false); }

QString ArtistKey(const QString &name)
{
    QString article;
    return SimplifyText(SplitArticle(name, article), false);
}

// A function-local static: built on first use and shared by every caller.
InternalDB &theInternalDB()
{
    static InternalDB db;
    return db;
}

// Each hook calls the shared instance, so the tag engine's questions reach whatever tables are
// loaded at call time.
void installInternalDBHooks()
{
    DatabaseHooks hooks;
    hooks.isKnownArtist = [](const QString &name, bool exactOnly) {
        return theInternalDB().IsKnownArtist(name, exactOnly);
    };
    hooks.formatArtistName = [](const QString &name, int style) {
        return theInternalDB().FormatArtistName(name, style);
    };
    hooks.isKnownAlbum = [](const QString &artist, const QString &album, bool exactOnly) {
        return theInternalDB().IsKnownAlbum(artist, album, exactOnly);
    };
    hooks.isKnownTitle = [](const QString &artist, const QString &title) {
        return theInternalDB().IsKnownTitle(artist, title);
    };
    installDatabaseHooks(std::move(hooks));
}

// The notice is set on each call, so the latest hideWindow is the one used when the index is
// missing.
bool LoadInternalDB(core::JobContext &job, const std::function<void()> &hideWindow)
{
    InternalDB &db = theInternalDB();
    db.setMissingIndexNotice([hideWindow] {
        if (hideWindow)
            hideWindow();
        dialogs::dialogs().message(GetLangText(19, 0, 0) + u'\n' + GetLangText(19, 0, 1),
                                   dialogs::Information, dialogs::OkOnly);
    });
    // Hooks are installed only after a successful load; a failed or aborted load leaves the
    // engine's questions unanswered here.
    const bool loaded = db.LoadInternalDB(job);
    if (loaded)
        installInternalDBHooks();
    return loaded;
}
// Thin wrappers that forward to the shared instance.
void OpenInternalDBData() { theInternalDB().OpenInternalDBData(); }
void CloseInternalDBData() { theInternalDB().CloseInternalDBData(); }
void GetInternalDBInfo(int32_t &artistCount, int32_t &albumCount, QString &header)
{
    theInternalDB().GetInternalDBInfo(artistCount, albumCount, header);
}
bool IsInternalDBLoaded() { return theInternalDB().IsInternalDBLoaded(); }
