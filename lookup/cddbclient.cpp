/*
 * Talks to a CDDB server over HTTP through the shared InternetClient: it builds the album-search
 * URL, parses the reply into matches, fetches and formats the chosen xmcd record, and turns it
 * into one file's tag. CddbLookupFile ties these together. It first checks a run-long cache keyed
 * by the exact artist and album strings, then searches, chooses a match, fetches it and ranks it
 * against the file. An empty search reply sets LookupConnFailed and an empty fetch reply sets
 * g_lastFetchUnanswered; either one keeps the result out of the cache, so the next file asks
 * again.
 */
#include "lookup/cddbclient.h"

#include "core/jobcontext.h"
#include "core/names/databasehooks.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "lookup/cddbparse.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "lookup/onlinelookup.h"
#include "lookup/releasehits.h"
#include "platform/numeric.h"

#include <QUrl>

namespace {

struct CacheEntry
{
    QString artist;
    QString album;
    AlbumRecord record;
};

// A function-local static, so the cache lives for the whole run and is shared by every lookup.
// Entries are only appended, never replaced; only clearCddbCache empties it.
QList<CacheEntry> &lookupCache()
{
    static QList<CacheEntry> cache;
    return cache;
}

constexpr int kLookupTimeOut = 15;
constexpr int kSourceCddb = 1;

// Without a client the result is "", which ParseCddbQueryResponse reads as a lost connection.
// Requests are not throttled and wait up to kLookupTimeOut seconds.
QString cddbGet(const QString &url)
{
    if (!InternetClient)
        return {};
    return InternetClient->Request(url, false, kLookupTimeOut, QStringLiteral("GET"), QString());
}

QString escapeValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A fetch that got no reply at all; such a record must not be remembered.
bool g_lastFetchUnanswered = false;

} // namespace

QString cddbQueryUrl(const QString &artist, const QString &album)
{
    // Artist and album are percent-encoded separately, so "AC/DC" goes as "AC%2FDC" and cannot be
    // confused with the "+/+" between them.
    return QStringLiteral("http://") + Freedb2Server + Freedb2Path
           + QStringLiteral("?cmd=cddb+album+") + escapeValue(artist) + QStringLiteral("+/+")
           + escapeValue(album) + QStringLiteral("&hello=wbpz+") + QLatin1String(kCddbHelloHost)
           + QStringLiteral("+Verbeno+2.2.4f&proto=6");
}

QList<CddbMatch> ParseCddbQueryResponse(const QString &reply, const QString &artist,
                                        const QString &album, int &count)
{
    QList<CddbMatch> matches;
    const CddbQueryReply parsed = parseCddbQueryReply(reply);
    switch (parsed.status) {
    // count is left as the caller set it here; both callers in this file zero it first.
    case CddbQueryStatus::Empty:
        LookupConnFailed = true;
        return matches;
    // An exact hit is taken without comparing names, while a list line must be similar in both
    // artist and album.
    case CddbQueryStatus::Exact: {
        const CddbCandidate &c = parsed.candidates.first();
        matches.append(CddbMatch{c.category, c.discId, c.text});
        break;
    }
    case CddbQueryStatus::List:
        for (const CddbCandidate &c : parsed.candidates) {
            if (IsSimilarName(artist, c.artistPart, false) && IsSimilarName(album, c.albumPart, false))
                matches.append(CddbMatch{c.category, c.discId, c.text});
        }
        break;
    case CddbQueryStatus::Other:
        break;
    }
    count = int(matches.size());
    return matches;
}

AlbumRecord ParseCddbRecord(const QString &text)
{
    AlbumRecord record;
    const CddbRecordText parsed = parseCddbRecordText(text);
    if (!parsed.valid)
        return record;
    if (!parsed.artist.isEmpty())
        record.Artist = FormatName(parsed.artist, true);
    if (!parsed.album.isEmpty())
        record.Album = FormatName(parsed.album, false);
    record.Year = parsed.year;
    record.Genre = parsed.genre;
    for (const QString &title : parsed.titles)
        record.Titles.append(FormatName(title, false));
    // TrackCount follows the title list, whose size is the highest track index read plus one.
    record.TrackCount = int(record.Titles.size());
    record.Valid = true;
    return record;
}

QList<CddbMatch> CddbSearchAlbums(const QString &artist, const QString &album, int &count)
{
    LookupConnFailed = false;
    count = 0;
    return ParseCddbQueryResponse(cddbGet(cddbQueryUrl(artist, album)), artist, album, count);
}

AlbumRecord CddbFetchRecord(const CddbMatch &match)
{
    // Cleared first so that a failed id check leaves it false: only an empty reply marks a fetch
    // unanswered.
    g_lastFetchUnanswered = false;
    // Both ids come from the server: only their plain forms may become part of a path.
    if (!isCddbCategory(match.Category) || !isCddbDiscId(match.DiscID))
        return AlbumRecord();
    const QString reply = cddbGet(QStringLiteral("http://") + Freedb2Server
                                  + QStringLiteral("/freedb/") + match.Category + u'/'
                                  + match.DiscID);
    if (reply.isEmpty()) {
        g_lastFetchUnanswered = true;
        return AlbumRecord();
    }
    AlbumRecord record = ParseCddbRecord(reply);
    record.Match = match;
    return record;
}

namespace {

// A record answers the file as a MusicBrainz release does (rankOfHit).  related: the record's
// values are not sure; a record of an album the file does not name is taken as it is.
bool answersFile(const AlbumRecord &record, const QString &artist, const QString &album,
                 const OwnAlbum &own, bool &related)
{
    const HitRank rank = rankOfHit(record.Artist, record.Album, artist, albumOfFile(own, album), related);
    // A record of an album the file does not name is taken as it stands, not as a related one.
    if (rank == HitRank::AlbumNotNamed)
        related = false;
    return rank != HitRank::Refused;
}

TagRecord tagOfRecord(AlbumRecord &record, const QString &artist, const QString &album,
                      const QString &title, int track, int disc, const OwnAlbum &own)
{
    bool related = false;
    if (!record.Valid || !answersFile(record, artist, album, own, related))
        return TagRecord();
    // Related is set only for the GetAlbumTrackTag call and cleared afterwards, so a cached record
    // carries no flag from one file into the next.
    record.Related = related;
    TagRecord tag = GetAlbumTrackTag(record, title, track, kSourceCddb, disc);
    record.Related = false;
    return tag;
}

} // namespace

TagRecord CddbLookupFile(const QString &artist, const QString &album, const QString &title,
                         int track, int disc, const OwnAlbum &own)
{
    LookupConnFailed = false;
    for (CacheEntry &entry : lookupCache()) {
        // A hit on an empty record (an earlier "not found") gives an empty tag without asking the
        // server.
        if (entry.artist == artist && entry.album == album)
            return tagOfRecord(entry.record, artist, album, title, track, disc, own);
    }

    int n = 0;
    const QList<CddbMatch> matches =
        ParseCddbQueryResponse(cddbGet(cddbQueryUrl(artist, album)), artist, album, n);
    if (n == 0) {
        // No connection is not "not found": ask again next time.
        if (!LookupConnFailed)
            lookupCache().append({artist, album, AlbumRecord()});
        return TagRecord();
    }

    int choice = 0;
    // Without a same-name line, choice stays 0, the server's first match.
    if (AutoSelectAlbum) {
        // The file's own album wins over a similar one listed before it.
        const QString mine = albumOfFile(own, album).name;
        for (int i = 0; i < n; ++i) {
            const QString text = matches.at(i).MatchText;
            // For example, in "Pink Floyd / The Wall" the separator is at 10, so mid(13) is "The
            // Wall".
            const qsizetype slash = text.indexOf(QStringLiteral(" / "));
            if (slash >= 0 && IsSameName(text.mid(slash + 3), mine)) {
                choice = i;
                break;
            }
        }
    } else if (n >= 2) {
        QStringList lines;
        for (const CddbMatch &m : matches)
            lines << m.MatchText + QStringLiteral("\t\t") + m.Category + QStringLiteral(" / ") + m.DiscID;
        choice = chooseCddbMatch(lines);
        // A choice outside 0..n-1 sets the job's abort flag instead of guessing a match.
        if (choice < 0 || choice >= n) {
            core::AbortFlag = true;
            return TagRecord();
        }
    }

    AlbumRecord record = CddbFetchRecord(matches.at(choice));
    // No reply at all: return without caching, so the album is searched again next time.
    if (g_lastFetchUnanswered)
        return TagRecord();
    TagRecord tag = tagOfRecord(record, artist, album, title, track, disc, own);
    if (!tag.Artist.isEmpty())
        tag.Artist = FormatArtistName(tag.Artist, NameFormat.ArtistStyle);
    // Only the returned tag's artist is reformatted; the cached record keeps the form
    // ParseCddbRecord gave it.
    lookupCache().append({artist, album, record});
    return tag;
}

void clearCddbCache()
{
    lookupCache().clear();
}
