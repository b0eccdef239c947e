/*
 * Checks the MusicBrainz reply parser through tables of named cases. Search replies become flat
 * match strings plus the index of the chosen match. Replies cut short keep only their whole
 * entries. Fetched releases become an album record. Replies that declare entities are refused, and
 * the id and year forms are checked. Reply texts come from the mbreplies builders, sometimes
 * edited by string replacement to add a DOCTYPE, CDATA or a cut, and the helpers here build
 * smaller release lists and multi-medium releases.
 */
#include "core/settings.h"
#include "lookup/mbclient.h"
#include "lookup/mbparse.h"
#include "tests/lookup/mbreplies.h"

#include <gtest/gtest.h>

namespace {

using namespace mbreplies;

// The ns2 prefix of the score is bound only by head()'s metadata element, so the result is usable
// only inside releaseList or another text that starts with head().
QString release(const QString &id, const QString &inner)
{
    return QStringLiteral("<release id=\"%1\" ns2:score=\"100\">%2</release>").arg(id, inner);
}

// The count attribute says 9 whatever is passed, and the rows built on it expect one match per
// release element, so the matches are counted from the entries, not from this attribute.
QString releaseList(const QString &releases)
{
    return head() + QStringLiteral("<release-list count=\"9\" offset=\"0\">") + releases
           + QStringLiteral("</release-list></metadata>");
}

// The type attribute varies while primary-type stays Album. The Live, Compilation and Album rows
// expect flags 4, 16 and 1, and the row with only a primary type expects 1, so the attribute
// decides when present and primary-type otherwise.
QString group(const char *type)
{
    return QStringLiteral("<release-group type=\"%1\"><primary-type>Album</primary-type></release-group>")
        .arg(QLatin1StringView(type));
}

// "id|artist|title|year|flags|status" of each match.
QStringList flatten(const QList<MbMatch> &matches)
{
    QStringList out;
    // The first arg fills %1 to %4 with the four strings, and each later arg fills the lowest
    // placeholder left, %5 and then %6.
    for (const MbMatch &m : matches)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(m.ReleaseID, m.Artist, m.Title, m.Year)
                   .arg(m.ReleaseFlags)
                   .arg(m.Status);
    return out;
}

struct SearchCase
{
    const char *name;
    QString xml;
    // True for recording-list replies, where each recording with a release list gives one match of
    // its first release.
    bool trackSearch;
    QStringList matches;
    int best;  // -1 none; a track search leaves the caller's 7
};

TEST(MbParse, SearchRepliesGiveMatchesAndTheChoice)
{
    // QStrings rather than char pointers, so expected rows can be joined with +.
    const QString a = QString::fromLatin1(kIdAlbum), s = QString::fromLatin1(kIdSingle),
                  e = QString::fromLatin1(kIdEp), c = QString::fromLatin1(kIdCocker);
    // Matches keep reply order with artist and title lowered, and best is the chosen index: an
    // official album wins (0 in row one, 2 in the group row), and without one the EP wins over the
    // earlier single (1). A release without a release group expects flags 32. Status expects 1 for
    // Official and 2 for Bootleg, Pseudo-Release or no status.
    const SearchCase cases[] = {
        {"as the service writes it: namespaces, ns2:score, entity, no date, a bare year",
         releaseSearch(), false,
         {a + "|the beatles|abbey road|1969|1|1", s + "||something & anything||2|1",
          e + "|the beatles|abbey road sessions|1970|8|2"},
         0},
        {"empty list", emptyReleaseList(), false, {}, -1},
        {"no official album: the EP before the single", releaseSearchSingleAndEp(), false,
         {s + "|the beatles|something||2|1", e + "|the beatles|abbey road sessions||8|2"}, 1},
        {"a recording on several releases: its first; one on none is left out", recordingSearch(), true,
         {a + "|the beatles|abbey road||32|1", c + "|joe cocker|joe cocker!||32|1"}, 7},
        {"empty recording list", emptyRecordingList(), true, {}, 7},
        {"live and compilation groups keep their own type; the album is chosen",
         releaseList(release(e, "<title>Live</title><status>Official</status>" + group("Live"))
                     + release(s, "<title>Hits</title><status>Official</status>" + group("Compilation"))
                     + release(a, "<title>Studio</title><status>Official</status>" + group("Album"))),
         false, {e + "||live||4|1", s + "||hits||16|1", a + "||studio||1|1"}, 2},
        {"a group with only its primary type; a pseudo-release is not official",
         releaseList(release(a, "<status>Pseudo-Release</status><release-group>"
                                "<primary-type>Album</primary-type></release-group>")),
         false, {a + "||||1|2"}, 0},
        {"DOCTYPE, CDATA, numeric entities, joined credits, lowered per code unit (İ stays one)",
         head().replace("<metadata", "<!DOCTYPE metadata>\n<metadata")
             .replace("</metadata>", "")
             .append("<release-list><release id=\"" + a + "\"><title><![CDATA[Rock & Roll <Live>]]></title>"
                     "<artist-credit><name-credit joinphrase=\" &amp; \"><artist id=\"1\">"
                     "<name>\xC4\xB0stanbul Bj&#246;rk</name></artist></name-credit><name-credit>"
                     "<artist id=\"2\"><name>LINKIN PARK</name></artist></name-credit></artist-credit>"
                     "<date>2001-05</date></release></release-list></metadata>"),
         false, {a + "|İstanbul björk & linkin park|rock & roll <live>|2001|32|2"}, 0},
        {"elements of another namespace are not ours",
         releaseList(release(a, "<x:title xmlns:x=\"urn:other\">Wrong</x:title><title>Right</title>"
                                "<x:date xmlns:x=\"urn:other\">1901</x:date>")),
         false, {a + "||right||32|2"}, 0},
        {"ids: upper case is lowered, anything else is dropped",
         releaseList(release(QString::fromLatin1(kIdAlbum).toUpper(), "<title>Up</title>")
                     + release("../../admin", "<title>Bad</title>")),
         false, {a + "||up||32|2"}, 0},
        {"a reply of the retired version 1 is not read",
         QStringLiteral("<metadata xmlns=\"http://musicbrainz.org/ns/mmd-1.0#\"><release-list>"
                        "<release id=\"%1\" type=\"Album Official\"><title>Old</title></release>"
                        "</release-list></metadata>").arg(a),
         false, {}, -1},
        {"an error page", unavailablePage(), false, {}, -1},
    };
    for (const auto &c : cases) {
        // 7 marks an untouched value: the recording rows expect it back, while release searches
        // without a match must write -1.
        int best = 7;
        const QList<MbMatch> matches = mbMatchesOfReply(c.xml, c.trackSearch, best);
        // Comparing the joined lists makes a failure print both whole texts, and it also checks
        // the order of the matches.
        EXPECT_EQ(flatten(matches).join(u'\n').toStdString(), c.matches.join(u'\n').toStdString())
            << c.name;
        EXPECT_EQ(best, c.best) << c.name;
    }
}

// A cut reply keeps entries that closed before the cut and is marked incomplete, so a broken
// transfer is told apart from an answer that found nothing.
TEST(MbParse, ReplyCutShortKeepsOnlyWholeEntriesAndIsNotComplete)
{
    const QString full = releaseSearch();
    const MbSearchReply whole = parseMbSearchReply(full);
    EXPECT_TRUE(whole.metadata);
    EXPECT_TRUE(whole.complete);
    // The first "<title>Something" is the single's title, so the album's release element has
    // closed and the single's has not.
    const MbSearchReply cut = parseMbSearchReply(full.left(full.indexOf("<title>Something")));
    ASSERT_EQ(cut.releases.size(), 1);
    // The parsed release keeps the title's case; only the matches are lowered.
    EXPECT_EQ(cut.releases[0].title, "Abbey Road");
    EXPECT_FALSE(cut.complete);
    // Cut before any entry: no release, yet not a whole answer that found nothing.
    const MbSearchReply early = parseMbSearchReply(full.left(full.indexOf("<release ")));
    EXPECT_TRUE(early.releases.isEmpty());
    EXPECT_FALSE(early.complete);
    // A list that closes properly with no entries is a complete answer.
    EXPECT_TRUE(parseMbSearchReply(emptyReleaseList()).complete);
    // An empty text is not even a metadata document.
    EXPECT_FALSE(parseMbSearchReply(QString()).metadata);
}

// The medium-list claims a count of 2 for any number of media, and the three-media row expects
// three counts, so the claim is not what is counted.
QString media(const QString &mediums)
{
    return head() + QStringLiteral("<release id=\"%1\"><title>Two</title><status>Official</status>"
                                   "<release-group type=\"Album\"/><medium-list count=\"2\">")
                        .arg(QLatin1StringView(kIdTwoMedia))
           + mediums + QStringLiteral("</medium-list></release></metadata>");
}

// Tracks are numbered from 1 and carry their own title, so the recording's "x" never appears in
// the expected titles.
QString medium(int position, const QStringList &titles)
{
    QString tracks;
    for (qsizetype i = 0; i < titles.size(); ++i)
        tracks += QStringLiteral("<track id=\"t\"><position>%1</position><number>%1</number>"
                                 "<title>%2</title><recording id=\"r\"><title>x</title></recording></track>")
                      .arg(i + 1)
                      .arg(titles[i]);
    return QStringLiteral("<medium><position>%1</position><format>CD</format><track-list count=\"%2\">")
               .arg(position)
               .arg(titles.size())
           + tracks + QStringLiteral("</track-list></medium>");
}

struct FetchCase
{
    const char *name;
    QString xml;
    // Rows that expect false only check that no track was filled.
    bool found;
    QString year;
    int flags;
    int status;
    QStringList titles;
    QList<int> media {};  // tracks of each medium; none given: one medium of all titles
};

TEST(MbParse, FetchedReleasesGiveTheirRecord)
{
    // The expected capitals, "The Beatles" from the match's "the beatles" and "Some<Thing>" from
    // "Some<thing>", follow the default settings, so earlier tests must not leave theirs behind.
    SetDefaultOptions();
    // The release group's first-release-date stays, yet this row expects an empty year, so only
    // the release's own date gives the year.
    const QString undated = releaseFetch().replace("<date>1969-09-26</date>", "");
    // Media come out by their position element, not reply order: positions 2 then 1 give One, Two
    // first and counts {2, 3}. A medium without tracks still counts as 0. A fetch cut before the
    // third track is not found at all, unlike a cut search reply.
    const FetchCase cases[] = {
        {"as the service writes it; a track without its own title takes its recording's",
         releaseFetch(), true, "1969", 1, 1,
         {"Come Together", "Something", "Maxwell's Silver Hammer"}},
        {"two media counted through in their order",
         media(medium(2, {"Three", "Four", "Five"}) + medium(1, {"One", "Two"})), true, "", 1, 1,
         {"One", "Two", "Three", "Four", "Five"}, {2, 3}},
        {"three media, the middle one without tracks",
         media(medium(1, {"One"}) + medium(2, {}) + medium(3, {"Two", "Three"})), true, "", 1, 1,
         {"One", "Two", "Three"}, {1, 0, 2}},
        {"not official", releaseFetch(QString::fromLatin1(kIdAlbum), "Single", "Promotion"), true,
         "1969", 2, 2, {"Come Together", "Something", "Maxwell's Silver Hammer"}},
        {"no date", undated, true, "", 1, 1, {"Come Together", "Something", "Maxwell's Silver Hammer"}},
        {"DOCTYPE and CDATA",
         QString(releaseFetch()).replace("<title>Something</title>", "<title><![CDATA[Some<thing>]]></title>")
             .replace("<metadata ", "<!DOCTYPE metadata>\n<metadata "),
         true, "1969", 1, 1, {"Come Together", "Some<Thing>", "Maxwell's Silver Hammer"}},
        {"cut short", releaseFetch().left(releaseFetch().indexOf("Maxwell")), false, "", 0, 0, {}},
        {"error page", unavailablePage(), false, "", 0, 0, {}},
        {"empty", QString(), false, "", 0, 0, {}},
    };
    // Every row expects id kIdAlbum, artist "The Beatles" and album "Abbey Road", even for the
    // kIdTwoMedia release titled Two, so these come from this match. Year, flags and status differ
    // per row (1969, 2, 2 against the match's "", 1, 1), so they come from the fetched text.
    const MbMatch match{QString::fromLatin1(kIdAlbum), "the beatles", "abbey road", "", 1, 1};
    for (const auto &c : cases) {
        MbReleaseText text;
        // ASSERT stops the row before a wrongly parsed text is read field by field.
        ASSERT_EQ(parseMbReleaseReply(c.xml, text), c.found) << c.name;
        if (!c.found) {
            EXPECT_TRUE(text.tracks.isEmpty()) << c.name;
            continue;
        }
        const AlbumRecord record = mbRecordOfRelease(match, text);
        EXPECT_TRUE(record.Valid) << c.name;
        EXPECT_EQ(record.Match.MatchText, kIdAlbum) << c.name;
        EXPECT_EQ(record.Artist, "The Beatles") << c.name;
        EXPECT_EQ(record.Album, "Abbey Road") << c.name;
        EXPECT_EQ(record.Year, c.year) << c.name;
        EXPECT_EQ(record.ReleaseFlags, c.flags) << c.name;
        EXPECT_EQ(record.Status, c.status) << c.name;
        EXPECT_EQ(record.Titles.join(u'\n').toStdString(), c.titles.join(u'\n').toStdString()) << c.name;
        EXPECT_EQ(record.TrackCount, c.titles.size()) << c.name;
        // Without given media, one medium holding every title is expected, e.g. {3} for the
        // three-track fetch.
        EXPECT_EQ(record.MediumTrackCounts, c.media.isEmpty() ? QList<int>{int(c.titles.size())} : c.media)
            << c.name;
    }
}

// The service declares no entities.  Declared ones let a small reply stand for an enormous
// text (a few kilobytes referenced a few hundred thousand times fill gigabytes), so a reply
// that declares any is no answer of the service, whatever it would expand to.
TEST(MbParse, RepliesThatDeclareEntitiesAreRefused)
{
    // A thousand references to one 4000-character entity: about four million characters if
    // expanded.
    QString refs;
    for (int i = 0; i < 1000; ++i)
        refs += QStringLiteral("&e;");
    const QString wide = QStringLiteral("<!DOCTYPE metadata [<!ENTITY e \"%1\">]>\n").arg(QString(4000, u'a'));
    QString nested = QStringLiteral("<!ENTITY l0 \"lol\">");
    // Each level is ten references to the one before, so l9 stands for 10^9 copies of "lol", three
    // billion characters.
    for (int i = 1; i <= 9; ++i)
        nested += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
    const QString laughs = QStringLiteral("<!DOCTYPE metadata [%1]>\n").arg(nested);
    const struct {
        const char *name;
        QString doctype;
        QString text;
    } cases[] = {
        {"one wide entity, referenced often", wide, refs},
        {"entities within entities", laughs, QStringLiteral("&l9;")},
        {"declared and never used", wide, QStringLiteral("Abbey Road")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString search = releaseSearch();
        // replace changes every match, so in the search reply the release group's "Abbey Road"
        // title takes the text too.
        search.replace(QStringLiteral("<title>Abbey Road</title>"), QStringLiteral("<title>") + c.text + QStringLiteral("</title>"));
        // The trailing blank matches only the start tag, never "</metadata>", so the DOCTYPE lands
        // before the root element.
        search.replace(QStringLiteral("<metadata "), c.doctype + QStringLiteral("<metadata "));
        const MbSearchReply reply = parseMbSearchReply(search);
        // Refused as a whole: not taken as metadata and no partial list kept, even in the row that
        // never uses its entity.
        EXPECT_FALSE(reply.metadata);
        EXPECT_FALSE(reply.complete);
        EXPECT_TRUE(reply.releases.isEmpty());

        QString fetch = releaseFetch();
        fetch.replace(QStringLiteral("<title>Something</title>"), QStringLiteral("<title>") + c.text + QStringLiteral("</title>"));
        fetch.replace(QStringLiteral("<metadata "), c.doctype + QStringLiteral("<metadata "));
        MbReleaseText text;
        // The fetch is refused with its text left empty, id included.
        EXPECT_FALSE(parseMbReleaseReply(fetch, text));
        EXPECT_TRUE(text.tracks.isEmpty());
        EXPECT_TRUE(text.id.isEmpty());
    }
}

TEST(MbParse, ReleaseIdAndYearForms)
{
    EXPECT_TRUE(isMbReleaseId(kIdAlbum));
    // Only lower case passes here, while the search row with an upper-case id expects it kept,
    // lowered.
    EXPECT_FALSE(isMbReleaseId("B84EE12A-09EF-421B-82DE-0441A926375B"));
    EXPECT_FALSE(isMbReleaseId("b84ee12a-09ef-421b-82de-0441a926375"));
    // A path-shaped string is refused.
    EXPECT_FALSE(isMbReleaseId("../../../etc/passwd-xxxxxxxxxxxxxxxxx"));
    EXPECT_FALSE(isMbReleaseId(""));
    // The year is the first four characters only when all are ASCII digits: "2001-05" gives 2001,
    // while "197" and "19x9-01-01" give nothing.
    const struct { const char *date; const char *year; } years[] = {
        {"1969-09-26", "1969"}, {"1970", "1970"}, {"2001-05", "2001"}, {"", ""}, {"197", ""},
        {"19x9-01-01", ""}, {"\xD9\xA1\xD9\xA9\xD9\xA6\xD9\xA9", ""},  // Arabic-Indic digits
    };
    for (const auto &y : years)
        EXPECT_EQ(mbYearOfDate(QString::fromUtf8(y.date)), y.year) << y.date;
}

} // namespace
