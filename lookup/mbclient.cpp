#include "lookup/mbclient.h"

#include "core/names/databasehooks.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "lookup/cachedalbums.h"
#include "lookup/clsinternet.h"
#include "lookup/mbparse.h"
#include "lookup/onlinehosts.h"
#include "lookup/onlinelookup.h"
#include "lookup/releasehits.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <QUrl>

namespace {

struct FailedQuery
{
    QString artist, album, title;
    bool operator==(const FailedQuery &) const = default;
};

QList<CachedAlbum> &releaseCache()
{
    static QList<CachedAlbum> cache;
    return cache;
}

QList<FailedQuery> &failedQueries()
{
    static QList<FailedQuery> cache;
    return cache;
}

constexpr int kLookupTimeOut = 15;
constexpr int kSourceMusicBrainz = 2;
// Entries a search asks for: what version 1 of the service sent by default.
constexpr int kSearchLimit = 25;

QString serviceUrl(const QString &pathAndQuery)
{
    const OnlineHosts &hosts = onlineHosts();
    return hosts.musicBrainzScheme + QStringLiteral("://") + hosts.musicBrainz + pathAndQuery;
}

// Per code unit, so that a value keeps its length ("İ" stays one unit).
QString lowerUnits(QString text)
{
    for (QChar &c : text)
        c = ascii::lowerUnit(c);
    return text;
}

QString lowerTrimmed(const QString &text)
{
    return lowerUnits(numeric::trimBlanks(text));
}

// field:"value" for the search's query language: inside a quoted phrase only the quote and
// the backslash are special.
QString phrase(const char *field, const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return QLatin1StringView(field) + QStringLiteral(":\"") + escaped + u'"';
}

QString searchUrl(const char *entity, const QStringList &terms)
{
    return serviceUrl(QStringLiteral("/ws/2/%1/?query=").arg(QLatin1StringView(entity))
                      + QString::fromLatin1(QUrl::toPercentEncoding(terms.join(QStringLiteral(" AND "))))
                      + QStringLiteral("&limit=%1").arg(kSearchLimit));
}

// A rate-limited or failing service (5xx) answered nothing: like no connection, never a
// search without result.
bool serviceFailed()
{
    return InternetClient && InternetClient->LastStatus() >= 500;
}

} // namespace

int MbTypeRank(int flags)
{
    static const int order[kMbTypeCount] = {ReleaseFlag::Album, ReleaseFlag::EP, ReleaseFlag::Single,
                                            ReleaseFlag::Compilation, ReleaseFlag::Live, ReleaseFlag::Other};
    for (int k = 0; k < kMbTypeCount; ++k) {
        if (order[k] == flags)
            return k;
    }
    return kMbTypeCount;
}

void ParseReleaseType(const QString &typeText, int &flags, int &status)
{
    flags = ReleaseFlag::Other;
    status = 2;
    const QStringList words = typeText.split(u' ');
    for (const QString &piece : words) {
        const QString word = lowerTrimmed(piece);
        if (word == u"album")
            flags = ReleaseFlag::Album;
        else if (word == u"single")
            flags = ReleaseFlag::Single;
        else if (word == u"ep")
            flags = ReleaseFlag::EP;
        else if (word == u"compilation")
            flags = ReleaseFlag::Compilation;
        else if (word == u"live")
            flags = ReleaseFlag::Live;
        else if (word == u"official")
            status = 1;
    }
}

QString MbGet(const QString &url)
{
    QString reply;
    if (InternetClient)
        InternetClient->Request(url, true, kLookupTimeOut, QStringLiteral("GET"), QString(), reply);
    if (serviceFailed())
        reply.clear();
    if (reply.isEmpty())
        LookupConnFailed = true;
    return reply;
}

QString MbBuildQuery(const QString &artist, const QString &album, const QString &title)
{
    const FailedQuery query{lowerTrimmed(artist), lowerTrimmed(album), lowerTrimmed(title)};
    if (query.artist.isEmpty() || (query.album.isEmpty() && query.title.isEmpty()))
        return {};
    if (failedQueries().contains(query))
        return {};

    QString url;
    if (!query.title.isEmpty()) {
        QStringList terms{phrase("recording", query.title), phrase("artist", query.artist)};
        if (!query.album.isEmpty())
            terms << phrase("release", query.album);
        url = searchUrl("recording", terms);
    } else {
        url = searchUrl("release", {phrase("release", query.album), phrase("artist", query.artist)});
    }

    // Cleared only by a search that is sent: one that asks nothing must not hide that the
    // file's previous search found no connection.
    LookupConnFailed = false;
    const QString reply = MbGet(url);
    if (LookupConnFailed)
        return reply;
    // Only a whole answer of the service that names no release is remembered; an error page
    // or a reply cut short is not.
    if (InternetClient && InternetClient->LastStatus() == 200) {
        const MbSearchReply parsed = parseMbSearchReply(reply);
        if (parsed.complete && parsed.releases.isEmpty() && parsed.tracks.isEmpty())
            failedQueries().append(query);
    }
    return reply;
}

QList<MbMatch> MbSearchReleases(const QString &artist, const QString &album, const QString &title,
                                int &count, int &best)
{
    const QString reply = MbBuildQuery(artist, album, title);
    if (reply.isEmpty())
        return {};

    const bool trackSearch = !numeric::trimBlanks(title).isEmpty();
    const QList<MbMatch> matches = mbMatchesOfReply(reply, trackSearch, best);
    count = int(matches.size());
    return matches;
}

QList<MbMatch> mbMatchesOfReply(const QString &reply, bool trackSearch, int &best)
{
    // The reply is read as it came; the values are lower-cased here, as the matches and the
    // comparisons made with them have always seen them.
    QList<MbMatch> matches;
    const MbSearchReply parsed = parseMbSearchReply(reply);
    if (trackSearch) {
        for (const MbTrackEntry &t : parsed.tracks) {
            const QString id = lowerUnits(t.releaseId);
            if (!isMbReleaseId(id))
                continue;
            matches.append(MbMatch{id, lowerUnits(t.artist), lowerUnits(t.releaseTitle), QString(),
                                   ReleaseFlag::Other, 1});
        }
        return matches;
    }

    for (const MbReleaseEntry &r : parsed.releases) {
        MbMatch match;
        match.ReleaseID = lowerUnits(r.id);
        if (!isMbReleaseId(match.ReleaseID))
            continue;
        ParseReleaseType(r.type, match.ReleaseFlags, match.Status);
        match.Title = lowerUnits(r.title);
        match.Artist = lowerUnits(r.artist);
        match.Year = mbYearOfDate(r.date);
        matches.append(match);
    }
    // The first of the best type; a type outside the order is never best.
    best = -1;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const int rank = MbTypeRank(matches.at(i).ReleaseFlags);
        if (rank < kMbTypeCount && (best < 0 || rank < MbTypeRank(matches.at(best).ReleaseFlags)))
            best = int(i);
    }
    return matches;
}

AlbumRecord mbRecordOfRelease(const MbMatch &match, const MbReleaseText &release)
{
    AlbumRecord record;
    record.Match.MatchText = match.ReleaseID;
    record.Artist = FormatName(match.Artist, true);
    record.Album = FormatName(match.Title, false);
    ParseReleaseType(release.type, record.ReleaseFlags, record.Status);
    record.Year = mbYearOfDate(release.date);
    for (const QString &title : release.tracks)
        record.Titles.append(FormatName(lowerUnits(title), false));
    record.TrackCount = int(record.Titles.size());
    record.MediumTrackCounts = release.mediumTrackCounts;
    record.Valid = true;
    return record;
}

AlbumRecord MbFetchRelease(const MbMatch &match)
{
    for (const CachedAlbum &cached : releaseCache()) {
        if (cached.record.Match.MatchText == match.ReleaseID)
            return cached.record;
    }
    // The id comes from the server: only its UUID form may become part of a path.
    if (!isMbReleaseId(match.ReleaseID))
        return AlbumRecord();

    QString reply;
    if (InternetClient)
        InternetClient->Request(serviceUrl(QStringLiteral("/ws/2/release/") + match.ReleaseID
                                           + QStringLiteral("?inc=recordings+artist-credits+release-groups")),
                                true, kLookupTimeOut, QStringLiteral("GET"), QString(), reply);
    MbReleaseText release;
    // A failed fetch (no reply, a busy or failing service, a page that is no release) is
    // neither a record nor remembered: the next lookup asks again.
    if (reply.isEmpty() || InternetClient->LastStatus() != 200 || !parseMbReleaseReply(reply, release))
        return AlbumRecord();

    const AlbumRecord record = mbRecordOfRelease(match, release);
    releaseCache().append({record, {}});
    return record;
}

AlbumRecord MbFindRelease(const QString &artist, const QString &album, const QString &title,
                          const OwnAlbum &own, int track)
{
    const bool byTitle = !SimplifyText(title, false).isEmpty() || !NameKey(title).isEmpty();
    const bool haveAlbum = !lowerTrimmed(album).isEmpty();
    const AlbumSearch asked{lowerTrimmed(artist), lowerTrimmed(album)};
    // The file's album is compared with a release whether or not the search sent it.
    const OwnAlbum mine = albumOfFile(own, album);
    // A cached release answers only the files of that release; another one, even of a similar
    // name, is asked of the service.  A file with neither album nor title names nothing.
    for (const CachedAlbum &cached : releaseCache()) {
        const AlbumRecord &record = cached.record;
        if ((!byTitle && !haveAlbum) || record.ReleaseFlags != ReleaseFlag::Album || record.Status != 1)
            continue;
        if (!cached.answers(asked, artist, album, title, byTitle, track))
            continue;
        // An album the file does not name is taken from the service's hits, where the file's
        // own album may be among them.
        bool related = false;
        const HitRank rank = rankOfHit(record.Artist, record.Album, artist, mine, related);
        if (rank == HitRank::Refused || (rank == HitRank::AlbumNotNamed && !numeric::trimBlanks(mine.name).isEmpty()))
            continue;
        AlbumRecord answer = record;
        answer.Related = related;
        return answer;
    }

    int n = 0;
    int best = 0; // the first hit of the best type, whatever its names: chosen below by rank first
    const QList<MbMatch> matches = MbSearchReleases(artist, album, title, n, best);
    // A text search lists every release whose names hold the words asked: compilations, live
    // releases and other numbers of the artist may come before the album.  The hit that is the
    // file's album wins, then a related one, then by type in the service's order.
    int chosen = -1;
    HitRank chosenRank = HitRank::Refused;
    bool chosenRelated = false;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        bool related = false;
        const HitRank rank = rankOfHit(matches[i].Artist, matches[i].Title, artist, mine, related);
        if (rank == HitRank::Refused)
            continue;
        if (chosen < 0 || rank < chosenRank
            || (rank == chosenRank && MbTypeRank(matches[i].ReleaseFlags) < MbTypeRank(matches[chosen].ReleaseFlags))) {
            chosen = int(i);
            chosenRank = rank;
            chosenRelated = related;
        }
    }
    if (chosen < 0)
        return AlbumRecord();
    AlbumRecord record = MbFetchRelease(matches.at(chosen));
    if (!record.Valid)
        return record;
    record.Related = chosenRelated;
    for (CachedAlbum &cached : releaseCache()) {
        if (cached.record.Match.MatchText == record.Match.MatchText && !cached.foundBy.contains(asked))
            cached.foundBy.append(asked);
    }
    record.Artist = FormatArtistName(record.Artist, NameFormat.ArtistStyle);
    if (record.ReleaseFlags == ReleaseFlag::Single)
        record.Album = QStringLiteral("(Single)");
    return record;
}

TagRecord MbLookupFile(const QString &artist, const QString &album, const QString &title, int track,
                       int disc, const OwnAlbum &own)
{
    AlbumRecord record = MbFindRelease(artist, album, title, own, track);
    return GetAlbumTrackTag(record, title, track, kSourceMusicBrainz, disc);
}

void clearMbCaches()
{
    releaseCache().clear();
    failedQueries().clear();
}
