#include "lookup/mbclient.h"

#include "core/databasehooks.h"
#include "core/settings.h"
#include "core/similarity.h"
#include "core/textnorm.h"
#include "lookup/clsinternet.h"
#include "lookup/mbparse.h"
#include "lookup/onlinehosts.h"
#include "lookup/onlinelookup.h"
#include "platform/numeric.h"

#include <QUrl>

namespace {

struct FailedQuery
{
    QString artist, album, title;
    bool operator==(const FailedQuery &) const = default;
};

QList<AlbumRecord> &releaseCache()
{
    static QList<AlbumRecord> cache;
    return cache;
}

QList<FailedQuery> &failedQueries()
{
    static QList<FailedQuery> cache;
    return cache;
}

constexpr int kLookupTimeOut = 15;
constexpr int kSourceMusicBrainz = 2;

QString serviceUrl(const QString &pathAndQuery)
{
    return QStringLiteral("http://") + onlineHosts().musicBrainz + pathAndQuery;
}

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString lowerTrimmed(const QString &text)
{
    return numeric::trimBlanks(text).toLower();
}

} // namespace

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
    if (reply.isEmpty())
        LookupConnFailed = true;
    else
        reply = reply.toLower();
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
    if (!query.album.isEmpty() && !query.title.isEmpty())
        url = serviceUrl(QStringLiteral("/ws/1/track/?type=xml&artist=") + queryValue(query.artist)
                         + QStringLiteral("&release=") + queryValue(query.album)
                         + QStringLiteral("&title=") + queryValue(query.title));
    else if (!query.album.isEmpty())
        url = serviceUrl(QStringLiteral("/ws/1/release/?type=xml&artist=") + queryValue(query.artist)
                         + QStringLiteral("&title=") + queryValue(query.album));
    else
        url = serviceUrl(QStringLiteral("/ws/1/track/?type=xml&artist=") + queryValue(query.artist)
                         + QStringLiteral("&title=") + queryValue(query.title));

    const QString reply = MbGet(url);
    if (LookupConnFailed)
        return reply;
    // Only a real answer of the service that names no release is remembered; an error page
    // of a busy server is not.  (An empty list still holds "<release-list", so the reply is
    // read rather than searched for a marker.)
    if (InternetClient && InternetClient->LastStatus() == 200) {
        const MbSearchReply parsed = parseMbSearchReply(reply);
        if (parsed.metadata && parsed.releases.isEmpty() && parsed.tracks.isEmpty())
            failedQueries().append(query);
    }
    return reply;
}

QList<MbMatch> MbSearchReleases(const QString &artist, const QString &album, const QString &title,
                                int &count, int &best)
{
    QList<MbMatch> matches;
    LookupConnFailed = false;
    const QString reply = MbBuildQuery(artist, album, title);
    if (reply.isEmpty())
        return matches;

    const MbSearchReply parsed = parseMbSearchReply(reply);
    if (!numeric::trimBlanks(title).isEmpty()) {
        for (const MbTrackEntry &t : parsed.tracks) {
            if (!isMbReleaseId(t.releaseId))
                continue;
            matches.append(MbMatch{t.releaseId, t.artist, t.releaseTitle, QString(),
                                   ReleaseFlag::Other, 1});
        }
        count = int(matches.size());
        return matches;
    }

    for (const MbReleaseEntry &r : parsed.releases) {
        if (!isMbReleaseId(r.id))
            continue;
        MbMatch match;
        match.ReleaseID = r.id;
        ParseReleaseType(r.type, match.ReleaseFlags, match.Status);
        match.Title = r.title;
        match.Artist = r.artist;
        // A bare year ("1969") is not taken, a full date gives its year.
        if (r.date.size() > 4)
            match.Year = r.date.left(4);
        matches.append(match);
    }
    count = int(matches.size());
    static const int order[] = {ReleaseFlag::Album, ReleaseFlag::EP, ReleaseFlag::Single,
                                ReleaseFlag::Compilation, ReleaseFlag::Live, ReleaseFlag::Other};
    best = -1;
    for (const int flag : order) {
        for (qsizetype i = 0; i < matches.size() && best < 0; ++i) {
            if (matches.at(i).ReleaseFlags == flag)
                best = int(i);
        }
        if (best >= 0)
            break;
    }
    return matches;
}

AlbumRecord MbFetchRelease(const MbMatch &match)
{
    for (const AlbumRecord &cached : releaseCache()) {
        if (cached.Match.MatchText == match.ReleaseID)
            return cached;
    }
    // The id comes from the server: only its UUID form may become part of a path.
    if (!isMbReleaseId(match.ReleaseID))
        return AlbumRecord();

    QString reply;
    if (InternetClient)
        InternetClient->Request(serviceUrl(QStringLiteral("/ws/1/release/") + match.ReleaseID
                                           + QStringLiteral("/?type=xml&inc=tracks+release-events")),
                                true, kLookupTimeOut, QStringLiteral("GET"), QString(), reply);
    MbReleaseText release;
    // A failed fetch is neither a record nor remembered: the next lookup asks again.
    if (reply.isEmpty() || InternetClient->LastStatus() != 200
        || !parseMbReleaseReply(reply.toLower(), release))
        return AlbumRecord();

    AlbumRecord record;
    record.Match.MatchText = match.ReleaseID;
    record.Artist = FormatName(match.Artist, true);
    record.Album = FormatName(match.Title, false);
    ParseReleaseType(release.type, record.ReleaseFlags, record.Status);
    record.Year = release.date.left(4);
    for (const QString &title : release.tracks)
        record.Titles.append(FormatName(title, false));
    record.TrackCount = int(record.Titles.size());
    record.Valid = true;
    releaseCache().append(record);
    return record;
}

AlbumRecord MbFindRelease(const QString &artist, const QString &album, const QString &title)
{
    const bool byTitle = !SimplifyText(title, false).isEmpty();
    for (const AlbumRecord &cached : releaseCache()) {
        if (!IsSimilarName(cached.Artist, artist, false) || cached.ReleaseFlags != ReleaseFlag::Album
            || cached.Status != 1)
            continue;
        if (byTitle) {
            for (const QString &t : cached.Titles) {
                if (IsSimilarName(t, title, false))
                    return cached;
            }
        } else if (IsSimilarName(cached.Album, album, false)) {
            return cached;
        }
    }

    int n = 0;
    int best = 0;
    const QList<MbMatch> matches = MbSearchReleases(artist, album, title, n, best);
    if (n == 0 || best < 0 || best >= matches.size())
        return AlbumRecord();
    AlbumRecord record = MbFetchRelease(matches.at(best));
    if (!record.Valid)
        return record;
    record.Artist = FormatArtistName(record.Artist, NameFormat.ArtistStyle);
    if (record.ReleaseFlags == ReleaseFlag::Single)
        record.Album = QStringLiteral("(Single)");
    return record;
}

TagRecord MbLookupFile(const QString &artist, const QString &album, const QString &title, int track)
{
    AlbumRecord record = MbFindRelease(artist, album, title);
    return GetAlbumTrackTag(record, title, track, kSourceMusicBrainz);
}

void clearMbCaches()
{
    releaseCache().clear();
    failedQueries().clear();
}
