// Each file keeps its own values through the add job.  With the built-in database (compiled
// from a small source, which holds Windows-1252 names only): a title the album holds twice,
// hyphens inside titles and artists, a folder whose titles share a first letter or word, and
// albums of similar names.  With the MusicBrainz and CDDB clients against a local server: a
// title the album holds twice, titles in Cyrillic, Greek and CJK letters, releases of similar
// names all fetched in one add, and a release of two media.
#include "jobkit.h"

#include "batch/addjob.h"
#include "core/fileservices.h"
#include "lookup/cddbclient.h"
#include "lookup/dbsource.h"
#include "lookup/mbclient.h"
#include "lookup/onlinehosts.h"

#include <QUrl>
#include <QUrlQuery>

using namespace jobkit;

namespace {

// An untagged file, or one with an ID3v2 tag when any value is given.
struct FileSpec
{
    const char *path;
    Tag tag {};
};

// What the grid shows for the file afterwards; the doubt words of artist, album, title and
// track as fennick-bench prints them.
struct Expected
{
    const char *path;
    const char *artist, *album, *title, *track, *doubt;
};

const char *kDatabase = R"(header: 20261212

artist: Other Band
release: 2001 | album | Other Record
  Intro
  Song
  Intro
  Finale
  Winter
  Spring
  Winter

artist: Pink Floyd
release: 1979 | album | The Wall
  In the Flesh?
  The Thin Ice
  Another Brick in the Wall, Part 1
  Mother
  In the Flesh
  Run Like Hell

artist: Led Zeppelin
release: 1969 | album | Led Zeppelin
  Good Times Bad Times
  Babe I'm Gonna Leave You
  You Shook Me
release: 1969 | album | Led Zeppelin II
  Whole Lotta Love
  What Is and What Should Never Be
  The Lemon Song
release: 1970 | album | Led Zeppelin III
  Immigrant Song
  Friends
  Celebration Day
release: 1971 | album | Led Zeppelin IV
  Black Dog
  Rock and Roll
  Misty Mountain Hop
release: 1971 | single | Black Dog
  Black Dog
  Misty Mountain Hop

artist: ABBA
release: 1979 | album | Voulez-Vous
  As Good as New
  Voulez-Vous
  I Have a Dream

artist: Bruce Springsteen
release: 1975 | album | Born to Run
  Thunder Road
  Tenth Avenue Freeze-Out
  Night

artist: Kraftwerk
release: 1977 | album | Trans-Europe Express
  Europe Endless
  The Hall of Mirrors
  Trans-Europe Express

artist: Marigold Static
release: 1999 | album | Long Harbour
  Glass Harbour
  In the Rain?
  Winter Exit
  Paper Boats
  In the Rain
  Tin Bell

artist: Nils and the Nightjars
release: 2004 | album | Blue Hours
  Morning Light
  ?
  Last Ferry
  ...
)";

class AddJobValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetDefaultOptions();
        m_defaultCaseRule = CaseRule;
        // Values as the sources spell them.
        CaseRule = {2, 2, false};
        NameFormat.ArtistStyle = 0;
        MarkSingles = false;
        UseInternalDB = true;
        AutoOnlineLookup = false;
        ConfirmAutoLookup = false;
        PreviewAfterAdd = false;
        AutoSizeColumns = false;
        ResetFileList();
        resetDatabaseHooks();
        AbortFlag = false;
        LookupConnFailed = false;
    }
    void TearDown() override
    {
        theInternalDB().unload();
        theInternalDB().setFolder(QString());
        resetDatabaseHooks();
        ResetFileList();
        SetDefaultOptions();
        AbortFlag = false;
    }

    void loadDatabase()
    {
        internaldb::DbContents contents;
        QString error;
        ASSERT_TRUE(internaldb::parseDbSource(QByteArray(kDatabase), ArtistKey, contents, &error))
            << qPrintable(error);
        const internaldb::DbFiles db = internaldb::writeDatabase(contents);
        ASSERT_TRUE(testsupport::writeFile(m_dbDir.file("metaindex.dat"), db.index));
        ASSERT_TRUE(testsupport::writeFile(m_dbDir.file("metadata.dat"), db.data));
        theInternalDB().setFolder(m_dbDir.path());
        core::JobContext job;
        ASSERT_TRUE(LoadInternalDB(job, {}));
    }

    void write(const FileSpec &spec)
    {
        const QString path = m_dir.file(m_scenario + QString::fromUtf8(spec.path));
        const Tag &t = spec.tag;
        const bool tagged = !t.artist.isEmpty() || !t.album.isEmpty() || !t.title.isEmpty() || !t.track.isEmpty()
                            || !t.disc.isEmpty();
        ASSERT_TRUE(tagged ? writeMp3(path, t) : testsupport::writeFile(path, id3fixtures::fakeAudio(1200)))
            << spec.path;
    }

    // The add job over every file of the folder, as the search job lists them.
    void addAll()
    {
        QStringList paths;
        int32_t found = 0;
        core::JobContext search;
        SearchFolderFiles(m_dir.file(m_scenario), QStringLiteral(".mp3"), paths, true, found, search);
        Host host;
        AbortFlag = false;
        host.Job.ProgressAdd(paths, qint32(paths.size()));
        batch::RunAddJob(host, files, batch::programDatabase(), window);
    }

    const clsMP3File *listed(const QString &relative) const
    {
        for (qint32 i = 0; i < FileCount; ++i) {
            const clsMP3File *f = FileList[size_t(i)].get();
            if (f && f->srcFile == m_dir.file(m_scenario + relative))
                return f;
        }
        return nullptr;
    }

    void expectValues(const Expected &e, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        const QString path = QString::fromUtf8(e.path);
        const clsMP3File *f = listed(path);
        ASSERT_NE(f, nullptr) << e.path;
        const auto value = [f](int item) { return f->GetTagItem(TagSource::FormattedResult, item); };
        QStringList doubt;
        for (int item = 0; item < 4; ++item)
            doubt << QString::number(f->GetWhyUnknown(item));
        const QStringList got{value(TagItem::Artist), value(TagItem::Album), value(TagItem::Title),
                              value(TagItem::Track), doubt.join(u',')};
        const QStringList want{QString::fromUtf8(e.artist), QString::fromUtf8(e.album),
                               QString::fromUtf8(e.title), QString::fromUtf8(e.track),
                               QString::fromUtf8(e.doubt)};
        bool same = true;
        for (qsizetype k = 0; k < want.size(); ++k)
            same = same && got[k].compare(want[k], cs) == 0;
        EXPECT_TRUE(same) << e.path << "\n  got  " << got.join(" | ").toStdString() << "\n  want "
                          << want.join(" | ").toStdString();
    }

    testsupport::TempDir m_dir;
    QString m_scenario; // the folder below m_dir that the files go to, "" or ending in '/'
    testsupport::TempDir m_dbDir;
    CaseRuleRecord m_defaultCaseRule;
    batch::ProgramFileList files;
    Window window;
    testsupport::ScriptedDialogs dialogs;
    dialogs::ScopedDialogs scoped{dialogs};
};

TEST_F(AddJobValues, BuiltInDatabaseGivesEachFileItsOwnValues)
{
    loadDatabase();
    const FileSpec specs[] = {
        // A title the album holds twice: the file's own number tells which.
        {"Other Band/Other Record/01 Other Band - Intro.mp3"},
        {"Other Band/Other Record/02 Other Band - Song.mp3"},
        {"Other Band/Other Record/03 Other Band - Intro.mp3"},
        {"Other Band/Other Record/04 Other Band - Finale.mp3"},
        {"Other Band/Other Record/winter.mp3", {"Other Band", "Other Record", "Winter", "7"}},
        {"Other Band/Other Record/intro.mp3", {"Other Band", "Other Record", "Intro", ""}},
        {"Pink Floyd/The Wall/01 - In the Flesh?.mp3"},
        {"Pink Floyd/The Wall/02 - The Thin Ice.mp3"},
        {"Pink Floyd/The Wall/04 - Mother.mp3"},
        {"Pink Floyd/The Wall/05 - In the Flesh.mp3"},
        // Hyphens inside titles.
        {"ABBA/Voulez-Vous/01 - As Good as New.mp3"},
        {"ABBA/Voulez-Vous/02 - Voulez-Vous.mp3"},
        {"ABBA/Voulez-Vous/03 - I Have a Dream.mp3"},
        {"Bruce Springsteen - Born to Run (1975)/01. Thunder Road.mp3"},
        {"Bruce Springsteen - Born to Run (1975)/02. Tenth Avenue Freeze-Out.mp3"},
        {"Bruce Springsteen - Born to Run (1975)/03. Night.mp3"},
        {"Kraftwerk/Trans-Europe Express/01 - Europe Endless.mp3"},
        {"Kraftwerk/Trans-Europe Express/03 - Trans-Europe Express.mp3"},
        // Albums of similar names, the files without titles; a single beside its album.
        {"Led Zeppelin/Led Zeppelin II/01.mp3"},
        {"Led Zeppelin/Led Zeppelin II/02.mp3"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3"},
        {"Led Zeppelin/Led Zeppelin III/03.mp3"},
        {"Led Zeppelin/Led Zeppelin IV/02.mp3"},
        {"Led Zeppelin/Black Dog/01 - Black Dog.mp3"},
        {"Led Zeppelin/Black Dog/02 - Misty Mountain Hop.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();

    const Expected expected[] = {
        {"Other Band/Other Record/01 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "01", "0,0,0,0"},
        {"Other Band/Other Record/02 Other Band - Song.mp3", "Other Band", "Other Record", "Song", "02", "0,0,0,0"},
        {"Other Band/Other Record/03 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "03", "0,0,0,0"},
        {"Other Band/Other Record/04 Other Band - Finale.mp3", "Other Band", "Other Record", "Finale", "04", "0,0,0,0"},
        {"Other Band/Other Record/winter.mp3", "Other Band", "Other Record", "Winter", "07", "0,0,0,0"},
        // Which of the two it is nothing tells: the track stays empty, and says so.
        {"Other Band/Other Record/intro.mp3", "Other Band", "Other Record", "Intro", "", "0,0,0,16"},
        {"Pink Floyd/The Wall/01 - In the Flesh?.mp3", "Pink Floyd", "The Wall", "In the Flesh?", "01", "0,0,0,0"},
        {"Pink Floyd/The Wall/05 - In the Flesh.mp3", "Pink Floyd", "The Wall", "In the Flesh", "05", "0,0,0,0"},
        {"ABBA/Voulez-Vous/02 - Voulez-Vous.mp3", "ABBA", "Voulez-Vous", "Voulez-Vous", "02", "0,0,0,0"},
        {"Bruce Springsteen - Born to Run (1975)/02. Tenth Avenue Freeze-Out.mp3", "Bruce Springsteen",
         "Born to Run", "Tenth Avenue Freeze-Out", "02", "0,0,0,0"},
        {"Kraftwerk/Trans-Europe Express/01 - Europe Endless.mp3", "Kraftwerk", "Trans-Europe Express",
         "Europe Endless", "01", "0,0,0,0"},
        {"Kraftwerk/Trans-Europe Express/03 - Trans-Europe Express.mp3", "Kraftwerk", "Trans-Europe Express",
         "Trans-Europe Express", "03", "0,0,0,0"},
        // The database takes "Led Zeppelin II" for a spelling of an artist too (bit 1).
        {"Led Zeppelin/Led Zeppelin II/01.mp3", "Led Zeppelin", "Led Zeppelin II", "Whole Lotta Love", "01", "1,0,0,0"},
        {"Led Zeppelin/Led Zeppelin II/02.mp3", "Led Zeppelin", "Led Zeppelin II", "What Is and What Should Never Be",
         "02", "1,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3", "Led Zeppelin", "Led Zeppelin III", "Immigrant Song", "01", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/03.mp3", "Led Zeppelin", "Led Zeppelin III", "Celebration Day", "03", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin IV/02.mp3", "Led Zeppelin", "Led Zeppelin IV", "Rock and Roll", "02", "1,0,0,0"},
        {"Led Zeppelin/Black Dog/01 - Black Dog.mp3", "Led Zeppelin", "Black Dog", "Black Dog", "01", "0,0,0,0"},
        {"Led Zeppelin/Black Dog/02 - Misty Mountain Hop.mp3", "Led Zeppelin", "Black Dog", "Misty Mountain Hop", "02",
         "0,0,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e);
}

// The database keeps one track list per release, its discs one after another: a file of a
// second disc takes no track there by its number, and by its title it keeps its own number,
// which is not its place in the list.  A title equal to the file's (case and blanks aside)
// comes before one that is merely alike ("In the Rain?"); a title without letters or digits
// ("?", "...") names only itself, never a file without a title.
TEST_F(AddJobValues, DiscsAndTitlesWithoutLettersInTheBuiltInDatabase)
{
    loadDatabase();
    const FileSpec specs[] = {
        {"Marigold Static/Long Harbour/CD1/01.mp3"},
        {"Marigold Static/Long Harbour/CD1/02 - In the Rain?.mp3"},
        {"Marigold Static/Long Harbour/CD2/01.mp3"},
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3"},
        {"Marigold Static/Long Harbour/Disc 2/02 - in the rain.mp3"},
        {"Marigold Static/Long Harbour/03.mp3", {"Marigold Static", "Long Harbour", "", "3", "2/2"}},
        {"Marigold Static/Long Harbour/rain.mp3", {"Marigold Static", "Long Harbour", "in the  rain", ""}},
        {"Pink Floyd/The Wall/CD2/02 - in the flesh.mp3"},
        {"Nils and the Nightjars/Blue Hours/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/04.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();

    const Expected expected[] = {
        {"Marigold Static/Long Harbour/CD1/01.mp3", "Marigold Static", "Long Harbour", "Glass Harbour", "01",
         "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD1/02 - In the Rain?.mp3", "Marigold Static", "Long Harbour", "In the Rain?",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD2/01.mp3", "Marigold Static", "Long Harbour", "", "01", "0,0,16,0"},
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3", "Marigold Static", "Long Harbour", "In the Rain",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/Disc 2/02 - in the rain.mp3", "Marigold Static", "Long Harbour",
         "In the Rain", "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/03.mp3", "Marigold Static", "Long Harbour", "", "03", "0,0,16,0"},
        {"Marigold Static/Long Harbour/rain.mp3", "Marigold Static", "Long Harbour", "In the Rain", "05",
         "0,0,0,0"},
        {"Pink Floyd/The Wall/CD2/02 - in the flesh.mp3", "Pink Floyd", "The Wall", "In the Flesh", "02", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/01.mp3", "Nils and the Nightjars", "Blue Hours", "Morning Light", "01",
         "0,0,0,0"},
        // The value check finds "?" a doubtful title (8) wherever it comes from.
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "?", "02", "0,0,8,0"},
        {"Nils and the Nightjars/Blue Hours/03.mp3", "Nils and the Nightjars", "Blue Hours", "Last Ferry", "03",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/04.mp3", "Nils and the Nightjars", "Blue Hours", "...", "04", "0,0,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e);
}

// The names alone, the database knowing none of them: a shared first letter or word stays in
// the titles, and a hyphen stays inside its artist's or title's name.
TEST_F(AddJobValues, NamesKeepTheirLettersAndWords)
{
    loadDatabase();
    const char *cafe[] = {"Shadow Electric", "Salt Lines", "Sun Wire", "Stone Rooms", "Silver Arc", "Some Hour",
                          "Blue Hollow", "Glass Door", "Open Field", "Paper Kite", "River Mouth", "Tin Roof",
                          "Under Lights"};
    for (int n = 0; n < 13; ++n)
        write({qPrintable(QStringLiteral("Café Tacvba - Blue Hollow Glass/%1 Café Tacvba - %2.mp3")
                              .arg(n + 1, 2, 10, QChar(u'0'))
                              .arg(QString::fromUtf8(cafe[n])))});
    const char *love[] = {"Love Song", "Love Me Now", "Love Is Blue", "Love Letters", "Love Street", "Love Train"};
    for (int n = 0; n < 6; ++n)
        write({qPrintable(QStringLiteral("Nightjars/Night Songs/%1 - Nightjars - %2.mp3")
                              .arg(n + 1, 2, 10, QChar(u'0'))
                              .arg(QString::fromUtf8(love[n])))});
    const FileSpec specs[] = {
        {"Hoven-Drone/Quiet Tide/01 - Salt Water.mp3"},
        {"Hoven-Drone/Quiet Tide/02 - Low-Lying Fog.mp3"},
        {"Mixed Tape/Side A/01 - Hoven-Drone - Salt Water.mp3"},
        {"Mixed Tape/Side A/02 - Nils Berg - Freeze-Out.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();

    const Expected expected[] = {
        {"Café Tacvba - Blue Hollow Glass/01 Café Tacvba - Shadow Electric.mp3", "Café Tacvba", "Blue Hollow Glass",
         "Shadow Electric", "01", "0,0,0,0"},
        {"Café Tacvba - Blue Hollow Glass/06 Café Tacvba - Some Hour.mp3", "Café Tacvba", "Blue Hollow Glass",
         "Some Hour", "06", "0,0,0,0"},
        {"Café Tacvba - Blue Hollow Glass/07 Café Tacvba - Blue Hollow.mp3", "Café Tacvba", "Blue Hollow Glass",
         "Blue Hollow", "07", "0,0,0,0"},
        {"Nightjars/Night Songs/01 - Nightjars - Love Song.mp3", "Nightjars", "Night Songs", "Love Song", "01",
         "0,0,0,0"},
        {"Nightjars/Night Songs/03 - Nightjars - Love Is Blue.mp3", "Nightjars", "Night Songs", "Love Is Blue", "03",
         "0,0,0,0"},
        // Artist and album from the folders by their place alone (bit 4), as without hyphens.
        {"Hoven-Drone/Quiet Tide/01 - Salt Water.mp3", "Hoven-Drone", "Quiet Tide", "Salt Water", "01", "4,4,0,0"},
        {"Hoven-Drone/Quiet Tide/02 - Low-Lying Fog.mp3", "Hoven-Drone", "Quiet Tide", "Low-Lying Fog", "02",
         "4,4,0,0"},
        {"Mixed Tape/Side A/01 - Hoven-Drone - Salt Water.mp3", "Hoven-Drone", "Side A", "Salt Water", "01",
         "0,4,0,0"},
        {"Mixed Tape/Side A/02 - Nils Berg - Freeze-Out.mp3", "Nils Berg", "Side A", "Freeze-Out", "02", "0,4,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e);
}

// The online phase with the MusicBrainz or the CDDB client: a title the album holds twice and
// titles in Cyrillic letters, each file its own track.
class AddJobOnlineValues : public AddJobValues
{
protected:
    void SetUp() override
    {
        AddJobValues::SetUp();
        ASSERT_TRUE(server.isListening());
        // The default case rule: MusicBrainz answers in lower case.
        CaseRule = m_defaultCaseRule;
        UseInternalDB = false;
        AutoOnlineLookup = true;
        ConfirmAutoLookup = false;
        ConnectionMode = 1;
        Freedb2Server = server.hostPort();
        m_savedHosts = onlineHosts();
        onlineHosts().musicBrainz = server.hostPort();
        onlineHosts().musicBrainzScheme = QStringLiteral("http");
        client.Initialize(1, QString(), QString(), QString(), QString());
        InternetClient = &client;
        clearCddbCache();
        clearMbCaches();
    }
    void TearDown() override
    {
        InternetClient = nullptr;
        onlineHosts() = m_savedHosts;
        clearCddbCache();
        clearMbCaches();
        AddJobValues::TearDown();
    }
    // An album as both services answer it.  A search finds it by its title or by one of
    // askedAs (a folder's own spelling); media gives the tracks of each disc (none: one).
    struct Album
    {
        QString id, artist, title, disc;
        QStringList tracks;
        QStringList askedAs {};
        QList<int> media {};
    };
    // The albums the server knows; each search is answered by the album it asks for.
    void serve(const QList<Album> &albums)
    {
        m_albums = albums;
        server.setResponder([this](const testsupport::RecordedRequest &request, testsupport::HttpRoute &reply) {
            reply.status = 200;
            if (request.path == u"/ws/2/recording/" || request.path == u"/ws/2/release/") {
                const Album *a = searched(request);
                reply.body = a ? (request.path == u"/ws/2/recording/" ? recordingSearch(*a) : releaseSearch(*a))
                               : (head() + QStringLiteral("<release-list count=\"0\"/></metadata>")).toUtf8();
                return true;
            }
            if (request.path == u"/~cddb/cddb.cgi") {
                const Album *a = searched(request);
                reply.body = a ? QStringLiteral("200 misc %1 %2 / %3\r\n").arg(a->disc, a->artist, a->title).toUtf8()
                               : QByteArray("202 No match found\r\n");
                return true;
            }
            for (const Album &a : std::as_const(m_albums)) {
                if (request.path == QStringLiteral("/ws/2/release/") + a.id) {
                    reply.body = releaseFetch(a);
                    return true;
                }
                if (request.path == QStringLiteral("/freedb/misc/") + a.disc) {
                    reply.body = cddbRecord(a);
                    return true;
                }
            }
            return false;
        });
    }
    void serve(const Album &a) { serve(QList<Album>{a}); }

    // The album a search request asks for by its title (or a spelling of it); null for a
    // request that is no search or names none.
    const Album *searched(const testsupport::RecordedRequest &request) const
    {
        QString asked;
        if (request.path == u"/ws/2/recording/" || request.path == u"/ws/2/release/") {
            // query=recording:"<title>" AND artist:"<artist>" AND release:"<album>", the album
            // or the title left out where the file has none.
            const QString query = QUrlQuery(request.query).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
            const auto phrase = [&query](const char *field) {
                const QString marker = QLatin1StringView(field) + QStringLiteral(":\"");
                const qsizetype at = query.indexOf(marker);
                if (at < 0)
                    return QString();
                const qsizetype from = at + marker.size();
                return query.mid(from, query.indexOf(u'"', from) - from);
            };
            asked = phrase("release");
            if (asked.isEmpty()) {
                // A recording of the artist: the first album that holds it.
                for (const Album &a : m_albums) {
                    if (phrase("artist").compare(a.artist, Qt::CaseInsensitive) != 0)
                        continue;
                    for (const QString &t : a.tracks) {
                        if (!t.isEmpty() && phrase("recording").compare(t, Qt::CaseInsensitive) == 0)
                            return &a;
                    }
                }
                return nullptr;
            }
        } else if (request.path == u"/~cddb/cddb.cgi") {
            // cmd=cddb+album+<artist>+/+<album>&..., each value percent-encoded.
            const QString cmd = request.query.section(u'&', 0, 0);
            asked = QUrl::fromPercentEncoding(cmd.section(QStringLiteral("+/+"), 1).toLatin1());
        } else {
            return nullptr;
        }
        for (const Album &a : m_albums) {
            if (asked.compare(a.title, Qt::CaseInsensitive) == 0)
                return &a;
            for (const QString &other : a.askedAs) {
                if (asked.compare(other, Qt::CaseInsensitive) == 0)
                    return &a;
            }
        }
        return nullptr;
    }

    // Requests the server had for an album: its searches (by either service) and its fetches.
    int searchesFor(const Album &a) const
    {
        int n = 0;
        for (const testsupport::RecordedRequest &r : server.requests()) {
            const Album *asked = searched(r);
            n += asked && asked->id == a.id;
        }
        return n;
    }
    int fetchesOf(const Album &a) const
    {
        return server.countRequests(QStringLiteral("/ws/2/release/") + a.id)
               + server.countRequests(QStringLiteral("/freedb/misc/") + a.disc);
    }

    static QString head()
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><metadata "
                              "xmlns=\"http://musicbrainz.org/ns/mmd-2.0#\" "
                              "xmlns:ns2=\"http://musicbrainz.org/ns/ext#-2.0\">");
    }
    static QString credit(const Album &a)
    {
        return QStringLiteral("<artist-credit><name-credit><artist id=\"a1\"><name>%1</name>"
                              "</artist></name-credit></artist-credit>")
            .arg(a.artist);
    }
    static QString officialAlbum()
    {
        return QStringLiteral("<status>Official</status><release-group type=\"Album\">"
                              "<primary-type>Album</primary-type></release-group>");
    }
    static QByteArray recordingSearch(const Album &a)
    {
        QString recordings;
        for (qsizetype n = 0; n < a.tracks.size(); ++n) {
            recordings += QStringLiteral("<recording id=\"r%1\" ns2:score=\"100\"><title>%2</title>%3"
                                         "<release-list><release id=\"%4\"><title>%5</title>%6</release>"
                                         "</release-list></recording>")
                              .arg(n)
                              .arg(a.tracks[n], credit(a), a.id, a.title, officialAlbum());
        }
        return (head() + QStringLiteral("<recording-list count=\"%1\" offset=\"0\">").arg(a.tracks.size())
                + recordings + QStringLiteral("</recording-list></metadata>"))
            .toUtf8();
    }
    static QByteArray releaseSearch(const Album &a)
    {
        return (head()
                + QStringLiteral("<release-list count=\"1\" offset=\"0\"><release id=\"%1\" ns2:score=\"100\">"
                                 "<title>%2</title>%3%4<date>2001</date></release></release-list></metadata>")
                      .arg(a.id, a.title, officialAlbum(), credit(a)))
            .toUtf8();
    }
    static QByteArray releaseFetch(const Album &a)
    {
        const QList<int> media = a.media.isEmpty() ? QList<int>{int(a.tracks.size())} : a.media;
        QString list;
        qsizetype n = 0;
        for (qsizetype m = 0; m < media.size(); ++m) {
            list += QStringLiteral("<medium><position>%1</position><track-list count=\"%2\">").arg(m + 1).arg(media[m]);
            for (int p = 1; p <= media[m] && n < a.tracks.size(); ++p, ++n) {
                list += QStringLiteral("<track id=\"t%1\"><position>%2</position><number>%2</number><title>%3</title>"
                                       "<recording id=\"r%1\"><title>%3</title></recording></track>")
                            .arg(n)
                            .arg(p)
                            .arg(a.tracks[n]);
            }
            list += QStringLiteral("</track-list></medium>");
        }
        return (head()
                + QStringLiteral("<release id=\"%1\"><title>%2</title>%3%4<date>2001</date><medium-list count=\"%5\">")
                      .arg(a.id, a.title, officialAlbum(), credit(a))
                      .arg(media.size())
                + list + QStringLiteral("</medium-list></release></metadata>"))
            .toUtf8();
    }
    static QByteArray cddbRecord(const Album &a)
    {
        QString record = QStringLiteral("# xmcd\r\nDISCID=%1\r\nDTITLE=%2 / %3\r\nDYEAR=2001\r\n")
                             .arg(a.disc, a.artist, a.title);
        for (qsizetype n = 0; n < a.tracks.size(); ++n)
            record += QStringLiteral("TTITLE%1=%2\r\n").arg(n).arg(a.tracks[n]);
        return (record + QStringLiteral(".\r\n")).toUtf8();
    }

    testsupport::HttpTestServer server;
    clsInternet client;

private:
    OnlineHosts m_savedHosts;
    QList<Album> m_albums;
};

TEST_F(AddJobOnlineValues, EachFileTakesItsOwnTrack)
{
    const Album otherRecord{"11111111-2222-4333-8444-555555555501", "Other Band", "Other Record", "0a0b0c07",
                            {"Intro", "Song", "Intro", "Finale", "Winter", "Spring", "Winter"}};
    const Album concert{"11111111-2222-4333-8444-555555555502", "Kino", "Концерт", "0a0b0c03",
                        {"Звезда (Live)", "Кукушка (Live)", "Мама (Live)"}};
    const Album journey{"11111111-2222-4333-8444-555555555503", "Haris Alexiou", "Ταξίδι", "0a0b0c13",
                        {"Οι Δρόμοι (Live)", "Η Θάλασσα (Live)", "Το Τραίνο (Live)"}};
    const Album tokyo{"11111111-2222-4333-8444-555555555504", "Kyu Sakamoto", "東京", "0a0b0c23",
                      {"東京 (Live)", "大阪 (Live)", "京都 (Live)"}};
    struct Scenario
    {
        int source; // AutoOnlineSource: 0 MusicBrainz, 1 CDDB
        const Album *album;
        std::vector<FileSpec> files;
        std::vector<Expected> expected;
    };
    const Scenario scenarios[] = {
        {0, &otherRecord,
         {{"Other Band/Other Record/01 Other Band - Intro.mp3"},
          {"Other Band/Other Record/02 Other Band - Song.mp3"},
          {"Other Band/Other Record/03 Other Band - Intro.mp3"},
          {"Other Band/Other Record/04 Other Band - Finale.mp3"},
          {"Other Band/Other Record/winter.mp3", {"Other Band", "Other Record", "Winter", "9"}}},
         {{"Other Band/Other Record/01 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "01", "0,0,0,0"},
          {"Other Band/Other Record/02 Other Band - Song.mp3", "Other Band", "Other Record", "Song", "02", "0,0,0,0"},
          {"Other Band/Other Record/03 Other Band - Intro.mp3", "Other Band", "Other Record", "Intro", "03", "0,0,0,0"},
          {"Other Band/Other Record/04 Other Band - Finale.mp3", "Other Band", "Other Record", "Finale", "04",
           "0,0,0,0"},
          // Track 9 is none of the two "Winter": the file keeps its own number.
          {"Other Band/Other Record/winter.mp3", "Other Band", "Other Record", "Winter", "09", "0,0,0,0"}}},
        {0, &concert,
         {{"Kino/Концерт/Звезда (Live).mp3"}, {"Kino/Концерт/Кукушка (Live).mp3"}, {"Kino/Концерт/Мама (Live).mp3"}},
         {{"Kino/Концерт/Звезда (Live).mp3", "Kino", "Концерт", "Звезда (Live)", "01", "0,0,0,0"},
          {"Kino/Концерт/Кукушка (Live).mp3", "Kino", "Концерт", "Кукушка (Live)", "02", "0,0,0,0"},
          {"Kino/Концерт/Мама (Live).mp3", "Kino", "Концерт", "Мама (Live)", "03", "0,0,0,0"}}},
        {0, &journey,
         {{"Haris Alexiou/Ταξίδι/Οι Δρόμοι (Live).mp3"}, {"Haris Alexiou/Ταξίδι/Η Θάλασσα (Live).mp3"},
          {"Haris Alexiou/Ταξίδι/Το Τραίνο (Live).mp3"}},
         {{"Haris Alexiou/Ταξίδι/Οι Δρόμοι (Live).mp3", "Haris Alexiou", "Ταξίδι", "Οι Δρόμοι (Live)", "01",
           "0,0,0,0"},
          {"Haris Alexiou/Ταξίδι/Η Θάλασσα (Live).mp3", "Haris Alexiou", "Ταξίδι", "Η Θάλασσα (Live)", "02",
           "0,0,0,0"},
          {"Haris Alexiou/Ταξίδι/Το Τραίνο (Live).mp3", "Haris Alexiou", "Ταξίδι", "Το Τραίνο (Live)", "03",
           "0,0,0,0"}}},
        {0, &tokyo,
         {{"Kyu Sakamoto/東京/東京 (Live).mp3"}, {"Kyu Sakamoto/東京/大阪 (Live).mp3"}, {"Kyu Sakamoto/東京/京都 (Live).mp3"}},
         {{"Kyu Sakamoto/東京/東京 (Live).mp3", "Kyu Sakamoto", "東京", "東京 (Live)", "01", "0,0,0,0"},
          {"Kyu Sakamoto/東京/大阪 (Live).mp3", "Kyu Sakamoto", "東京", "大阪 (Live)", "02", "0,0,0,0"},
          {"Kyu Sakamoto/東京/京都 (Live).mp3", "Kyu Sakamoto", "東京", "京都 (Live)", "03", "0,0,0,0"}}},
    };
    int run = 0;
    for (int source : {0, 1}) {
        for (const Scenario &s : scenarios) {
            SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
            SCOPED_TRACE(s.album->title.toStdString());
            ResetFileList();
            clearCddbCache();
            clearMbCaches();
            AutoOnlineSource = source;
            m_scenario = QStringLiteral("run%1/").arg(++run);
            serve(*s.album);
            for (const FileSpec &f : s.files)
                write(f);
            addAll();
            EXPECT_FALSE(LookupConnFailed);
            for (const Expected &e : s.expected)
                expectValues(e, Qt::CaseInsensitive);
        }
    }
}

// Releases whose names differ by a number, a word or letters of another script, all fetched
// in one add: a cached release answers only the files of the release it is.  Files of one
// folder share its search ("(Remastered)" is searched once, and then answers the rest), so
// later files of an album come from the cache.
TEST_F(AddJobOnlineValues, SimilarReleasesEachAnswerTheirOwnFiles)
{
    const QList<Album> albums = {
        {"11111111-2222-4333-8444-555555555511", "Harbour Lantern Ensemble 0", "Amber of Harbour", "0a0b0c11",
         {"Lantern Light", "Lantern Rope", "Lantern Hook"}, {"Amber of Harbour (Remastered)"}},
        {"11111111-2222-4333-8444-555555555512", "Harbour Velvet Ensemble 5", "Velvet of Harbour", "0a0b0c12",
         {"Velvet Morning", "Velvet Noon"}},
        {"11111111-2222-4333-8444-555555555513", "Led Zeppelin", "Led Zeppelin II", "0a0b0c13",
         {"Whole Lotta Love", "What Is and What Should Never Be", "The Lemon Song"}},
        {"11111111-2222-4333-8444-555555555514", "Led Zeppelin", "Led Zeppelin III", "0a0b0c14",
         {"Immigrant Song", "Friends", "Celebration Day"}},
        {"11111111-2222-4333-8444-555555555515", "Kino", "Группа крови", "0a0b0c15",
         {"Intro", "Группа крови", "Закрой за мной дверь"}},
        {"11111111-2222-4333-8444-555555555516", "Kino", "Звезда по имени Солнце", "0a0b0c16",
         {"Intro", "Звезда по имени Солнце", "Место для шага вперёд"}},
        {"11111111-2222-4333-8444-555555555517", "Haris Alexiou", "Εκδρομή", "0a0b0c17", {"Intro", "Η Θάλασσα"}},
        {"11111111-2222-4333-8444-555555555518", "Haris Alexiou", "Ταξίδι", "0a0b0c18", {"Intro", "Οι Δρόμοι"}},
        {"11111111-2222-4333-8444-555555555519", "Kyu Sakamoto", "大阪", "0a0b0c19", {"Intro", "大阪"}},
        {"11111111-2222-4333-8444-555555555520", "Kyu Sakamoto", "東京", "0a0b0c20", {"Intro", "東京"}},
    };
    // Files named by their folders alone, or tagged where the album has no Latin letter (the
    // name analysis sends a folder's album only when nothing else names the release).
    const std::vector<FileSpec> files = {
        {"Harbour Lantern Ensemble 0/Amber of Harbour/01.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour/02.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/01.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/02.mp3"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/03.mp3"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/01.mp3"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/02.mp3"},
        {"Led Zeppelin/Led Zeppelin II/01.mp3"},
        {"Led Zeppelin/Led Zeppelin II/03.mp3"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3"},
        {"Led Zeppelin/Led Zeppelin III/02.mp3"},
        {"Kino/Группа крови/a.mp3", {"Kino", "Группа крови", "Intro", "1"}},
        {"Kino/Группа крови/b.mp3", {"Kino", "Группа крови", "Группа крови", "2"}},
        {"Kino/Звезда по имени Солнце/a.mp3", {"Kino", "Звезда по имени Солнце", "Intro", "1"}},
        {"Kino/Звезда по имени Солнце/b.mp3", {"Kino", "Звезда по имени Солнце", "Звезда по имени Солнце", "2"}},
        {"Haris Alexiou/Εκδρομή/a.mp3", {"Haris Alexiou", "Εκδρομή", "Intro", "1"}},
        {"Haris Alexiou/Ταξίδι/a.mp3", {"Haris Alexiou", "Ταξίδι", "Intro", "1"}},
        {"Haris Alexiou/Ταξίδι/b.mp3", {"Haris Alexiou", "Ταξίδι", "Οι Δρόμοι", "2"}},
        {"Kyu Sakamoto/大阪/a.mp3", {"Kyu Sakamoto", "大阪", "Intro", "1"}},
        {"Kyu Sakamoto/東京/a.mp3", {"Kyu Sakamoto", "東京", "Intro", "1"}},
    };
    const std::vector<Expected> expected = {
        {"Harbour Lantern Ensemble 0/Amber of Harbour/01.mp3", "Harbour Lantern Ensemble 0", "Amber of Harbour",
         "Lantern Light", "01", "0,0,0,0"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour/02.mp3", "Harbour Lantern Ensemble 0", "Amber of Harbour",
         "Lantern Rope", "02", "0,0,0,0"},
        {"Harbour Lantern Ensemble 0/Amber of Harbour (Remastered)/03.mp3", "Harbour Lantern Ensemble 0",
         "Amber of Harbour", "Lantern Hook", "03", "0,0,0,0"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/01.mp3", "Harbour Velvet Ensemble 5", "Velvet of Harbour",
         "Velvet Morning", "01", "0,0,0,0"},
        {"Harbour Velvet Ensemble 5/Velvet of Harbour/02.mp3", "Harbour Velvet Ensemble 5", "Velvet of Harbour",
         "Velvet Noon", "02", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin II/03.mp3", "Led Zeppelin", "Led Zeppelin II", "The Lemon Song", "03", "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/01.mp3", "Led Zeppelin", "Led Zeppelin III", "Immigrant Song", "01",
         "0,0,0,0"},
        {"Led Zeppelin/Led Zeppelin III/02.mp3", "Led Zeppelin", "Led Zeppelin III", "Friends", "02", "0,0,0,0"},
        {"Kino/Группа крови/a.mp3", "Kino", "Группа крови", "Intro", "01", "0,0,0,0"},
        {"Kino/Звезда по имени Солнце/a.mp3", "Kino", "Звезда по имени Солнце", "Intro", "01", "0,0,0,0"},
        {"Kino/Звезда по имени Солнце/b.mp3", "Kino", "Звезда по имени Солнце", "Звезда по имени Солнце", "02",
         "0,0,0,0"},
        {"Haris Alexiou/Ταξίδι/a.mp3", "Haris Alexiou", "Ταξίδι", "Intro", "01", "0,0,0,0"},
        {"Haris Alexiou/Ταξίδι/b.mp3", "Haris Alexiou", "Ταξίδι", "Οι Δρόμοι", "02", "0,0,0,0"},
        {"Kyu Sakamoto/東京/a.mp3", "Kyu Sakamoto", "東京", "Intro", "01", "0,0,0,0"},
    };
    // The folders that ask for each album: one search each, whatever the number of files.
    const int folders[] = {2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int run = 0;
    for (int source : {0, 1}) {
        SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
        ResetFileList();
        clearCddbCache();
        clearMbCaches();
        server.clearRequests();
        AutoOnlineSource = source;
        m_scenario = QStringLiteral("similar%1/").arg(++run);
        serve(albums);
        for (const FileSpec &f : files)
            write(f);
        addAll();
        EXPECT_FALSE(LookupConnFailed);
        for (const Expected &e : expected)
            expectValues(e, Qt::CaseInsensitive);
        for (qsizetype i = 0; i < albums.size(); ++i) {
            SCOPED_TRACE(albums[i].title.toStdString());
            EXPECT_EQ(searchesFor(albums[i]), folders[i]);
            // MusicBrainz fetches a release once; the CDDB server's cache keeps a record per search.
            EXPECT_EQ(fetchesOf(albums[i]), source == 0 ? 1 : folders[i]);
        }
    }
}

// A release of two media: the files of a "CD2" folder, or with disc 2 in their tag, take the
// second medium's tracks.  Where the disc is not known a number alone names a track of each
// medium: the title stays empty and says so; a title names its track, numbered on its medium.
TEST_F(AddJobOnlineValues, TheFilesDiscPicksTheMediumOfARelease)
{
    const Album blueHours{"11111111-2222-4333-8444-555555555521", "Nils and the Nightjars", "Blue Hours",
                          "0a0b0c21", {"Morning Light", "Salt Tide", "Harbour Wall", "Night Ferry", "Low Beacon"},
                          {}, {3, 2}};
    AutoOnlineSource = 0;
    serve(blueHours);
    const FileSpec specs[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD1/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/Disc 2/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3",
         {"Nils and the Nightjars", "Blue Hours", "", "2", "2"}},
        // The disc as taggers write it, of a set.
        {"Nils and the Nightjars/Blue Hours/01.mp3",
         {"Nils and the Nightjars", "Blue Hours", "", "1", "2/2"}},
        {"Nils and the Nightjars/Blue Hours/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/Low Beacon.mp3"},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();
    EXPECT_FALSE(LookupConnFailed);
    const Expected expected[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/01.mp3", "Nils and the Nightjars", "Blue Hours", "Morning Light", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD1/03.mp3", "Nils and the Nightjars", "Blue Hours", "Harbour Wall", "03",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3", "Nils and the Nightjars", "Blue Hours", "Night Ferry", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/02.mp3", "Nils and the Nightjars", "Blue Hours", "Low Beacon", "02",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/Disc 2/01.mp3", "Nils and the Nightjars", "Blue Hours", "Night Ferry",
         "01", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "Low Beacon", "02",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/01.mp3", "Nils and the Nightjars", "Blue Hours", "Night Ferry", "01",
         "0,0,0,0"},
        // No disc: the lookup gives nothing, the title stays empty (16) as the names left it.
        {"Nils and the Nightjars/Blue Hours/03.mp3", "Nils and the Nightjars", "Blue Hours", "", "03", "4,4,16,0"},
        {"Nils and the Nightjars/Blue Hours/Low Beacon.mp3", "Nils and the Nightjars", "Blue Hours", "Low Beacon",
         "02", "0,0,0,0"},
    };
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// A CDDB record is one disc, and the search by album name finds the set's first: a file of the
// second disc takes a track there by its title only, never by its number.
TEST_F(AddJobOnlineValues, AFileOfASecondDiscTakesNoTrackOfAOneDiscRecordByNumber)
{
    const Album firstDisc{"11111111-2222-4333-8444-555555555522", "Nils and the Nightjars", "Blue Hours",
                          "0a0b0c22", {"Morning Light", "Salt Tide", "Harbour Wall"}};
    AutoOnlineSource = 1;
    serve(firstDisc);
    const FileSpec specs[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/CD2/Harbour Wall.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", {"Nils and the Nightjars", "Blue Hours", "", "2", "2/2"}},
    };
    for (const FileSpec &s : specs)
        write(s);
    addAll();
    EXPECT_FALSE(LookupConnFailed);
    const Expected expected[] = {
        {"Nils and the Nightjars/Blue Hours/CD1/02.mp3", "Nils and the Nightjars", "Blue Hours", "Salt Tide", "02",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/01.mp3", "Nils and the Nightjars", "Blue Hours", "", "01",
         "4,4,16,0"},
        {"Nils and the Nightjars/Blue Hours/CD2/Harbour Wall.mp3", "Nils and the Nightjars", "Blue Hours",
         "Harbour Wall", "03", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "", "02", "0,0,16,0"},
    };
    for (const Expected &e : expected)
        expectValues(e, Qt::CaseInsensitive);
}

// The same shapes from MusicBrainz and CDDB: a title equal to the file's comes before a title
// merely alike, a file of a second disc keeps its own number where a record of one disc holds
// its title elsewhere, and a title without letters or digits answers no file without a title.
TEST_F(AddJobOnlineValues, EqualTitlesComeFirstAndTitlesWithoutLettersNameOnlyThemselves)
{
    const Album longHarbour{"11111111-2222-4333-8444-555555555531", "Marigold Static", "Long Harbour", "0a0b0c31",
                            {"Glass Harbour", "In the Rain?", "Winter Exit", "Paper Boats", "In the Rain", "Tin Bell"}};
    const Album blueHours{"11111111-2222-4333-8444-555555555532", "Nils and the Nightjars", "Blue Hours", "0a0b0c32",
                          {"Morning Light", "?", "Last Ferry", "..."}};
    const FileSpec specs[] = {
        {"Marigold Static/Long Harbour/02 - In the Rain?.mp3"},
        {"Marigold Static/Long Harbour/rain.mp3", {"Marigold Static", "Long Harbour", "in the  rain", ""}},
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3"},
        {"Marigold Static/Long Harbour/CD2/03 - Tin Bell.mp3"},
        {"Marigold Static/Long Harbour/CD2/Paper Boats.mp3"},
        {"Nils and the Nightjars/Blue Hours/01.mp3"},
        {"Nils and the Nightjars/Blue Hours/02.mp3"},
        {"Nils and the Nightjars/Blue Hours/03.mp3"},
        {"Nils and the Nightjars/Blue Hours/04.mp3"},
        {"Nils and the Nightjars/Blue Hours/dots.mp3", {"Nils and the Nightjars", "Blue Hours", "...", ""}},
    };
    const Expected expected[] = {
        {"Marigold Static/Long Harbour/02 - In the Rain?.mp3", "Marigold Static", "Long Harbour", "In the Rain?",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/rain.mp3", "Marigold Static", "Long Harbour", "In the Rain", "05", "0,0,0,0"},
        // A record of one disc found for a file of the second: a title names its track there,
        // and the file keeps a number of its own that the record's place does not confirm.
        {"Marigold Static/Long Harbour/CD2/02 - In the Rain.mp3", "Marigold Static", "Long Harbour", "In the Rain",
         "02", "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD2/03 - Tin Bell.mp3", "Marigold Static", "Long Harbour", "Tin Bell", "03",
         "0,0,0,0"},
        {"Marigold Static/Long Harbour/CD2/Paper Boats.mp3", "Marigold Static", "Long Harbour", "Paper Boats", "04",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/01.mp3", "Nils and the Nightjars", "Blue Hours", "Morning Light", "01",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/02.mp3", "Nils and the Nightjars", "Blue Hours", "?", "02", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/03.mp3", "Nils and the Nightjars", "Blue Hours", "Last Ferry", "03",
         "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/04.mp3", "Nils and the Nightjars", "Blue Hours", "...", "04", "0,0,0,0"},
        {"Nils and the Nightjars/Blue Hours/dots.mp3", "Nils and the Nightjars", "Blue Hours", "...", "04",
         "0,0,0,0"},
    };
    int run = 0;
    for (int source : {0, 1}) {
        SCOPED_TRACE(source == 0 ? "MusicBrainz" : "CDDB");
        ResetFileList();
        clearCddbCache();
        clearMbCaches();
        AutoOnlineSource = source;
        m_scenario = QStringLiteral("equal%1/").arg(++run);
        serve(QList<Album>{longHarbour, blueHours});
        for (const FileSpec &f : specs)
            write(f);
        addAll();
        EXPECT_FALSE(LookupConnFailed);
        for (const Expected &e : expected)
            expectValues(e, Qt::CaseInsensitive);
    }
}

} // namespace
