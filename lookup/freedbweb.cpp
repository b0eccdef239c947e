/*
 * Finds album records on the web CDDB site named by onlineHosts().freedbWeb. FreedbWebFindRecord
 * first asks the album cache. If that fails, FreedbWebSearch queries the site's search page, by
 * track title first and then by album. ParseFreedbSearchPage turns the page into CddbMatch entries
 * and picks the best one, and FreedbWebFetchRecord fetches and parses that record. Two
 * process-wide caches live in function statics: albums with enough tracks, and searches the site
 * answered with nothing; clearFreedbWebCaches empties both. LookupConnFailed is reset per search
 * and set when a request gives no reply, so later steps send no more requests.
 */
#include "lookup/freedbweb.h"

#include "core/names/databasehooks.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"
#include "lookup/cachedalbums.h"
#include "lookup/cddbclient.h"
#include "lookup/cddbparse.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "lookup/onlinelookup.h"
#include "platform/numeric.h"

#include <QUrl>

namespace {

constexpr int kTimeOut = 15;
// Shorter releases (singles, EPs) are fetched again for every file; albums are kept.
constexpr int kCachedMinTracks = 8;

// One search the site answered with nothing; only album or title is filled, depending on the kind
// of search.
struct FailedSearch
{
    QString artist;
    QString album;
    QString title;
};

QList<CachedAlbum> &recordCache()
{
    static QList<CachedAlbum> cache;
    return cache;
}

QList<FailedSearch> &failedCache()
{
    static QList<FailedSearch> cache;
    return cache;
}

QString lowerTrimmed(const QString &text)
{
    return numeric::trimBlanks(text).toLower();
}

// status is 0 without a client; otherwise it is the HTTP status of this reply, or 0 when there was
// none.
QString freedbGet(const QString &url, int &status)
{
    status = 0;
    if (!InternetClient)
        return {};
    const QString reply = InternetClient->Request(url, false, kTimeOut, QStringLiteral("GET"), QString());
    status = InternetClient->LastStatus();
    return reply;
}

// Every blank-separated word of needles occurs somewhere in haystack.
bool containsEveryWord(const QString &haystack, const QString &needles)
{
    // A plain substring test, so the word "love" is also found in "glove".
    const QStringList words = needles.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

} // namespace

QString freedbSearchUrl(const QString &artist, const QString &text, bool byTrack)
{
    // Dots are removed, so "R.E.M." becomes the single word "REM".
    QString joined = artist + u' ' + text;
    joined.remove(u'.');
    QStringList kept;
    for (const QString &word : joined.split(u' ', Qt::SkipEmptyParts)) {
        // The site's search form never found words with these letters.
        if (word.contains(QChar(0xE4)) || word.contains(QChar(0xF6)) || word.contains(QChar(0xFC)))
            continue;
        // Each kept word is percent-encoded and the words are joined with "+".
        kept << QString::fromLatin1(QUrl::toPercentEncoding(word));
    }
    return QStringLiteral("http://") + onlineHosts().freedbWeb
           + QStringLiteral("/freedb_search.php?words=") + kept.join(u'+')
           + QStringLiteral("&allfields=NO&fields=") + (byTrack ? QLatin1String("track") : QLatin1String("title"))
           + QStringLiteral("&allcats=YES&grouping=none");
}

bool MatchFreedbTitle(const QString &text, const QString &artist, const QString &albumWords)
{
    // A result text has the form "artist / album"; without a slash, or with either side blank, it
    // is no match.
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return false;
    const QString left = lowerTrimmed(text.left(slash));
    const QString right = lowerTrimmed(text.mid(slash + 1));
    if (left.isEmpty() || right.isEmpty())
        return false;
    // An album part holding the word "live" is refused.
    if (right.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("live")))
        return false;
    if (!artist.isEmpty() && !containsEveryWord(left, artist.toLower()))
        return false;
    if (!albumWords.isEmpty() && !containsEveryWord(right, albumWords))
        return false;
    return true;
}

QList<CddbMatch> ParseFreedbSearchPage(const QString &page, const QString &artist,
                                       const QString &albumWords, int &best, int &count,
                                       int excluded)
{
    QList<CddbMatch> entries;
    QList<int> counts;
    int last = -1;         // the last real (titled) entry
    // True while the link just before was a kept entry, so an all-digit link right after it counts
    // as a further disc of that entry.
    bool entryFlag = false;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype s = page.indexOf(QLatin1String("?cat="), pos);
        if (s < 0)
            break;
        const qsizetype g = page.indexOf(u'>', s);
        if (g < 0)
            break;
        // The query runs up to the character before ">" (normally the closing quote); a link
        // too short to hold one ("?cat=>") is no link.
        const qsizetype length = g - s - 6;
        if (length < 0) {
            pos = g + 1;
            entryFlag = false;
            continue;
        }
        // Skips the five characters of "?cat=" and leaves out the character before ">":
        // "?cat=rock&id=0012ab34\">" gives "rock&id=0012ab34".
        const QString link = page.mid(s + 5, length);
        const qsizetype k = link.indexOf(QLatin1String("&id="));
        if (k < 0)
            break;
        const QString category = link.left(k);
        const QString discId = link.mid(k + 4);

        qsizetype start = -1;
        bool inTag = true;
        // Scans from ">" for the first character outside any tag; the text runs from there to the
        // next "<".
        for (qsizetype i = g; i < page.size(); ++i) {
            const QChar c = page.at(i);
            if (c == u'>')
                inTag = false;
            else if (c == u'<')
                inTag = true;
            else if (!inTag) {
                start = i;
                break;
            }
        }
        if (start < 0)
            break;
        const qsizetype end = page.indexOf(u'<', start);
        if (end < 0)
            break;
        const QString text = page.mid(start, end - start);
        // The next link is searched from the entry's text onward.
        pos = start;

        // Both ids become part of a record path: a link with any other form is passed over.
        if (!isCddbCategory(category) || !isCddbDiscId(discId)) {
            entryFlag = false;
            continue;
        }
        // Trace: after the entry "X" (counts 0), a numbered link raises its count to 1 and is
        // added as "X (2)"; a second one becomes "X (3)".
        const bool numbered = numeric::isNumeric(text) && entryFlag && last >= 0;
        const bool matched = !numbered && MatchFreedbTitle(text, artist, albumWords);
        if (numbered) {
            ++counts[last];
            entries.append(CddbMatch{category, discId,
                                     entries.at(last).MatchText + QStringLiteral(" (")
                                         + QString::number(counts.at(last) + 1) + u')'});
            counts.append(0);
        } else if (matched) {
            QString caption = text;
            caption.replace(u'/', u'-');
            entries.append(CddbMatch{category, discId, FormatName(caption, false)});
            counts.append(0);
            last = int(entries.size()) - 1;
            entryFlag = true;
        } else {
            entryFlag = false;
        }
    }

    // best is the entry with the most numbered followers, skipping excluded; on a tie the earlier
    // entry wins, and with no entries it stays 0.
    best = 0;
    int bestCount = -1;
    for (int i = 0; i < counts.size(); ++i) {
        if (i != excluded && counts.at(i) > bestCount) {
            best = i;
            bestCount = counts.at(i);
        }
    }
    count = int(entries.size());
    return entries;
}

AlbumRecord ParseFreedbRecord(const QString &text)
{
    // A CDDB record, without a genre (the site's pages carry none of their own) and with the
    // artist in the artist style as well.
    AlbumRecord record = ParseCddbRecord(text);
    record.Genre.clear();
    if (!record.Artist.isEmpty())
        record.Artist = FormatArtistName(record.Artist, NameFormat.ArtistStyle);
    return record;
}

QList<CddbMatch> FreedbWebQuery(const QString &artist, const QString &text, bool byTrack,
                                int &best, int &count, int excluded)
{
    best = 0;
    count = 0;
    const QString a = lowerTrimmed(artist);
    const QString t = lowerTrimmed(text);
    for (const FailedSearch &failed : failedCache()) {
        // A search already answered with nothing is not sent again.
        if (failed.artist == a && (byTrack ? failed.title : failed.album) == t)
            return {};
    }
    // A blank artist or blank text sends no request.
    if (a.isEmpty() || t.isEmpty())
        return {};

    int status = 0;
    const QString reply = freedbGet(freedbSearchUrl(a, t, byTrack), status);
    // A blank reply counts as no connection; FreedbWebSearch then skips its second query.
    if (numeric::trimBlanks(reply).isEmpty()) {
        LookupConnFailed = true;
        return {};
    }
    const QList<CddbMatch> matches =
        ParseFreedbSearchPage(reply, a, byTrack ? QString() : t, best, count, excluded);
    // Only the site's own answer "nothing" is remembered; an error page may be passing.
    if (count == 0 && status == 200)
        failedCache().append(byTrack ? FailedSearch{a, QString(), t} : FailedSearch{a, t, QString()});
    return matches;
}

QList<CddbMatch> FreedbWebSearch(const QString &artist, const QString &album, const QString &title,
                                 int &best, int &count, int excluded)
{
    count = 0;
    LookupConnFailed = false;
    QList<CddbMatch> matches;
    if (!numeric::trimBlanks(title).isEmpty())
        matches = FreedbWebQuery(artist, title, true, best, count, excluded);
    // Without a connection the second search would only wait out its time-out again.
    if (count == 0 && !LookupConnFailed)
        matches = FreedbWebQuery(artist, album, false, best, count, excluded);
    return matches;
}

AlbumRecord FreedbWebFetchRecord(const CddbMatch &match)
{
    // The cache is checked before the ids are validated; only records fetched with valid ids are
    // ever cached.
    for (const CachedAlbum &cached : recordCache()) {
        if (cached.record.Match.Category == match.Category && cached.record.Match.DiscID == match.DiscID)
            return cached.record;
    }
    // The ids become part of the URL path, so only valid ones are fetched.
    if (!isCddbCategory(match.Category) || !isCddbDiscId(match.DiscID))
        return AlbumRecord();
    int status = 0;
    const QString reply = freedbGet(QStringLiteral("http://") + onlineHosts().freedbWeb
                                        + QStringLiteral("/freedb/") + match.Category + u'/'
                                        + match.DiscID,
                                    status);
    if (reply.isEmpty()) {
        LookupConnFailed = true;
        return AlbumRecord();
    }
    AlbumRecord record = ParseFreedbRecord(reply);
    record.Match = match;
    return record;
}

AlbumRecord FreedbWebFindRecord(const QString &artist, const QString &album, const QString &title)
{
    // A title counts when either its simplified text or its name key is non-empty.
    const bool byTitle = !SimplifyText(title, true).isEmpty() || !NameKey(title).isEmpty();
    const bool haveAlbum = !lowerTrimmed(album).isEmpty();
    const AlbumSearch asked{lowerTrimmed(artist), lowerTrimmed(album)};
    // A cached album answers only the files of that album; another album of a similar name,
    // or of the same artist holding the same title, is searched for.
    for (const CachedAlbum &cached : recordCache()) {
        // With neither a title nor an album, no cached album is used and the site is asked.
        if (!byTitle && !haveAlbum)
            break;
        if (cached.answers(asked, artist, album, title, byTitle))
            return cached.record;
    }

    int best = 0;
    int n = 0;
    QList<CddbMatch> matches = FreedbWebSearch(artist, album, title, best, n, -1);
    if (n == 0 || best >= matches.size())
        return AlbumRecord();
    AlbumRecord record = FreedbWebFetchRecord(matches.at(best));
    if (LookupConnFailed)
        return record;

    // When the fetched album lacks the title (FindAlbumTrack gives 0), the search runs again with
    // the first pick excluded.
    if (!numeric::trimBlanks(title).isEmpty() && FindAlbumTrack(record, title, 0) == 0) {
        const int first = best;
        matches = FreedbWebSearch(artist, album, title, best, n, first);
        // best names the first album again when no other is left: keep what was fetched.
        if (n == 0 || best == first || best >= matches.size())
            return record;
        record = FreedbWebFetchRecord(matches.at(best));
    }
    // Only albums with at least kCachedMinTracks tracks are cached; foundBy records each artist
    // and album search that led to one, for answers() to check later.
    if (record.Valid && record.TrackCount >= kCachedMinTracks) {
        CachedAlbum *known = nullptr;
        for (CachedAlbum &cached : recordCache()) {
            if (cached.record.Match == record.Match)
                known = &cached;
        }
        if (!known) {
            recordCache().append({record, {}});
            known = &recordCache().last();
        }
        if (!known->foundBy.contains(asked))
            known->foundBy.append(asked);
    }
    return record;
}

TagRecord FreedbWebLookupFile(const QString &artist, const QString &album, const QString &title,
                              int track, int disc)
{
    AlbumRecord record = FreedbWebFindRecord(artist, album, title);
    // The track tag is taken from the found record by title, track and disc; an empty record
    // passes through as it is.
    return GetAlbumTrackTag(record, title, track, 0, disc);
}

void clearFreedbWebCaches()
{
    // Both caches are process-wide, so this drops every remembered album and failed search.
    recordCache().clear();
    failedCache().clear();
}
