// The database files' encodings, the text source the builder reads, and the builder itself.
#include "lookup/dbformat.h"
#include "lookup/dbsource.h"
#include "lookup/dbwriter.h"
#include "lookup/internaldb.h"
#include "tests/lookup/internaldb_fixture.h"
#include "tests/support/tempdir.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace internaldb;

namespace {

// Lets the expected layouts list byte values above 0x7F as plain ints; each int is narrowed to a
// char, so only 0 to 255 are meaningful.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

} // namespace

// Builds one artist with two releases in memory and compares both byte arrays that writeDatabase
// returns against hand-assembled ones, so any change to field order, field widths or string
// termination shows up here.
TEST(DbFormat, WritesTheExactLayout)
{
    DbContents c;
    c.header = QStringLiteral("20240131");
    DbArtist a;
    a.commaName = QStringLiteral("Beatles, The");
    a.naturalName = QStringLiteral("The Beatles");
    a.releases.append(DbRelease{QStringLiteral("Help!"), 1965, 0, {QStringLiteral("Help!"), QStringLiteral("Œ")}});
    a.releases.append(DbRelease{QStringLiteral("X"), 0, 7, {}});
    c.artists.append(a);
    const DbFiles f = writeDatabase(c);

    // A size one past the text length also copies the literal's terminating NUL, so every expected
    // string ends in a NUL as the writer emits it.
    QByteArray index = QByteArray("20240131", 9) + bytes({1, 0, 0, 0});
    index += QByteArray("Beatles, The", 13) + QByteArray("The Beatles", 12);
    index += QByteArray("Help!", 6) + bytes({0xAD, 0x07, 0, 0, 0, 0, 0});
    index += QByteArray("X", 2) + bytes({0, 0, 7, 9, 0, 0, 0});
    index += bytes({0, 0}); // end of the artist's releases, end of the artists
    EXPECT_EQ(f.index, index);
    // Track titles go to the data file rather than the index, and the expected bytes show "Œ"
    // taking a single byte instead of its two-byte UTF-8 form.
    EXPECT_EQ(f.data, QByteArray("Help!", 6) + bytes({0x8C, 0, 0, 0}));
}

// IndexCursor reads from the front of a byte array; a read without enough bytes left yields 0 or
// an empty string instead of running past the end.
TEST(DbFormat, IndexCursorNeverReadsPastTheEnd)
{
    const QByteArray data = QByteArray("ab", 3) + bytes({0x34, 0x12}) + QByteArray("cd");
    IndexCursor in(data);
    EXPECT_EQ(in.ReadZString(), QStringLiteral("ab"));
    // The 0x1234 expectation shows that integers are read low byte first.
    EXPECT_EQ(in.ReadInt16(), 0x1234);
    // The failed read also moves the cursor to the end: otherwise the next ReadZString would
    // return "cd", since an unterminated string is returned whole, as shown below.
    EXPECT_EQ(in.ReadInt32(), 0); // only two bytes left
    EXPECT_EQ(in.ReadZString(), QString());
    EXPECT_EQ(in.ReadByte(), 0);

    // A string with no NUL is returned up to the end of the array; the next read then finds
    // nothing and gives an empty string.
    IndexCursor tail(QByteArray("unterminated"));
    EXPECT_EQ(tail.ReadZString(), QStringLiteral("unterminated"));
    EXPECT_EQ(tail.ReadZString(), QString());
    const QByteArray negative = bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x9C, 0xFF});
    IndexCursor n(negative);
    // High bytes of all ones give negative values in both widths, so the reads are signed.
    EXPECT_EQ(n.ReadInt32(), -2);
    EXPECT_EQ(n.ReadInt16(), -100);
}

// The device form of ReadZString reads in blocks; the 1500-character string spans more than one
// block, and the device must still be left just past the NUL, not where the last block ended.
TEST(DbFormat, FileZStringCrossesBlocksAndStandsBehindTheNul)
{
    QByteArray data;
    const QByteArray longText(1500, 'x');
    data += longText + '\0' + QByteArray("next") + '\0' + QByteArray(1024, 'y');
    QBuffer buf(&data);
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    bool ok = false;
    EXPECT_EQ(ReadZString(buf, &ok), QString::fromLatin1(longText));
    EXPECT_TRUE(ok);
    // 1500 characters plus the NUL, so the next string starts at offset 1501.
    EXPECT_EQ(buf.pos(), 1501);
    EXPECT_EQ(ReadZString(buf), QStringLiteral("next"));
    // Exactly one block without a NUL, then the end of the file.
    EXPECT_EQ(ReadZString(buf, &ok), QString(1024, u'y'));
    EXPECT_TRUE(ok);
    // At end of file it returns an empty string with ok still true, so running out is not reported
    // as a failure.
    EXPECT_EQ(ReadZString(buf, &ok), QString());
    EXPECT_TRUE(ok);
}

// Each case gives the line the error must cite and a fragment of the message; parsing must fail
// and leave out.artists empty, so a half-read source never reaches the contents.
TEST(DbSource, RefusesWhatTheFormatCannotHold)
{
    struct Case
    {
        const char *source;
        int line;
        const char *message;
    };
    const Case cases[] = {
        {"header: 20240131\nartist:  | Someone\n", 2, "without a name"},
        {"header: 20240131\nartist:\n", 2, "without a name"},
        {"header: 20240131\nartist: \xc4\x94ve\n", 2, "Windows-1252"},
        {"header: 20240131\nartist: A\nrelease: 1999 | album | Tr\xe2\x82\xac\xe2\x86\x92\n", 3,
         "Windows-1252"},
        {"header: 20240131\nartist: A\nrelease: 1999 | album | X\n  Caf\xc3\xa9 \xf0\x9f\x8e\xb5\n", 4,
         "Windows-1252"},
        {"header: 20240131\nartist: A\nrelease: 1799 | album | X\n", 3, "out of range"},
        {"header: 20240131\nartist: A\nrelease: 32000 | album | X\n", 3, "out of range"},
        {"header: 20240131\nartist: A\nrelease: -5 | album | X\n", 3, "out of range"},
        {"header: 20240131\nartist: A\nrelease: soon | album | X\n", 3, "out of range"},
        {"header: 20240131\nartist: A\nrelease: 1999 | bootleg | X\n", 3, "unknown release type"},
        {"header: 20240131\nartist: A\nrelease: 1999 | 256 | X\n", 3, "unknown release type"},
        {"header: 20240131\nartist: A\nrelease: 1999 | album |  \n", 3, "without a title"},
        {"header: 20240131\nartist: A\nrelease: 1999 | album\n", 3, "year | type | title"},
        {"header: 20240131\nartist: Doors, The | The Doors\nartist: Doors\n", 3, "line 2"},
        {"header: 20240131\nartist: AC/DC\nartist: ac-dc\n", 3, "same key"},
        {"header: 20240131\nartist: !!!\n", 2, "no search key"},
        {"header: 20240131\nartist: A\nrelease: 1999 | album | X\nrelease: 1999 | album | X\n", 4,
         "repeats the one on line 3"},
        {"header: 20240131\nartist: A\n  Track\n", 3, "outside a release"},
        {"header: 20240131\nartist: A\nrelease: 1999 | album | X\n  a\tb\n", 4, "control character"},
        {"artist: A\n", 1, "header must come first"},
        {"header: 2024-01-31\n", 1, "eight digits"},
        {"header: 20241332\n", 1, "eight digits"},
        {"header: 20240131\nheader: 20240131\n", 2, "second header"},
        {"header: 20240131\nalbum: X\n", 2, "expected"},
        {"header: 20240131\nartist: Caf\xe9\n", 2, "UTF-8"},
        {"# nothing\n", 2, "no header"},
    };
    // The source is streamed with each failed expectation so the failing case can be told apart.
    for (const Case &c : cases) {
        DbContents out;
        QString error;
        EXPECT_FALSE(parseDbSource(QByteArray(c.source), ArtistKey, out, &error)) << c.source;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1: ").arg(c.line)))
            << c.source << " -> " << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.source << " -> " << qPrintable(error);
        EXPECT_TRUE(out.artists.isEmpty());
    }
}

// CR LF ends, comment lines and blank lines are accepted. A title keeps everything after its third
// bar, "EP" becomes type 2, and a numeric type is kept as given. Lines indented by a blank or a
// tab are tracks and are trimmed, and a "#" inside a track is kept as text.
TEST(DbSource, ReadsNamesReleasesAndTracks)
{
    const QByteArray source =
        "# comment\r\nheader: 20240131\r\n\r\nartist: Beatles, The | The Beatles\r\n"
        "release: 0 | EP | Four | Songs\r\n  One\r\n\t#9 Dream  \r\nartist: Quiet Orchard\r\n"
        "release: 2001 | 7 | Odd\r\nartist: Silent Partner\r\n";
    DbContents out;
    QString error;
    ASSERT_TRUE(parseDbSource(source, ArtistKey, out, &error)) << qPrintable(error);
    EXPECT_EQ(out.header, QStringLiteral("20240131"));
    ASSERT_EQ(out.artists.size(), 3);
    EXPECT_EQ(out.artists[0].commaName, QStringLiteral("Beatles, The"));
    EXPECT_EQ(out.artists[0].naturalName, QStringLiteral("The Beatles"));
    ASSERT_EQ(out.artists[0].releases.size(), 1);
    const DbRelease &r = out.artists[0].releases[0];
    EXPECT_EQ(r.title, QStringLiteral("Four | Songs"));
    // Year 0 is accepted, while 1799 and -5 are refused as out of range.
    EXPECT_EQ(r.year, 0);
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.tracks, QStringList({QStringLiteral("One"), QStringLiteral("#9 Dream")}));
    // An artist given one name leaves naturalName empty; an artist with no release keeps an empty
    // list.
    EXPECT_TRUE(out.artists[1].naturalName.isEmpty());
    EXPECT_EQ(out.artists[1].releases[0].type, 7);
    EXPECT_TRUE(out.artists[2].releases.isEmpty());
}

namespace {

// The builder sits in a tools folder beside the binary folder that VERBENO_BIN_DIR names.
QString builderPath()
{
    return QStringLiteral(VERBENO_BIN_DIR) + QStringLiteral("/../tools/verbeno-dbbuild");
}

} // namespace

// A good source run through the builder must give files byte-identical to what writeDatabase makes
// from the same source parsed here. A bad one must exit with 1, start stderr with "path:line", and
// create neither file.
TEST(DbBuilder, WritesBothFilesOrNothingWithTheLine)
{
    testsupport::TempDir dir;
    const QString good = dir.file(QStringLiteral("good.txt"));
    ASSERT_TRUE(testsupport::writeFile(good, dbtest::fixtureSource()));
    QProcess p;
    p.start(builderPath(), {good, dir.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    DbContents contents;
    ASSERT_TRUE(parseDbSource(dbtest::fixtureSource(), ArtistKey, contents, nullptr));
    const DbFiles expected = writeDatabase(contents);
    EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("metaindex.dat"))), expected.index);
    EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("metadata.dat"))), expected.data);

    // A fresh folder for the failing run, so files left by the good run cannot hide a partial
    // write.
    testsupport::TempDir out;
    const QString bad = dir.file(QStringLiteral("bad.txt"));
    ASSERT_TRUE(testsupport::writeFile(bad, "header: 20240131\nartist: A\nrelease: 3000 | album | X\n"));
    p.start(builderPath(), {bad, out.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).startsWith(bad + QStringLiteral(":3: the year")));
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("metaindex.dat"))));
    EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("metadata.dat"))));
}

// The database that ships beside the program: built at build time, loads, and answers.
TEST(DbBuilder, ShippedDatabaseLoadsAndKnowsItsArtists)
{
    dbtest::plainSettings();
    InternalDB db;
    // The folder is passed with a trailing slash; abort stays false, so the load runs to its end.
    db.setFolder(QStringLiteral(VERBENO_BIN_DIR) + u'/');
    bool abort = false;
    core::JobContext job(&abort);
    ASSERT_TRUE(db.LoadInternalDB(job));
    int32_t artists, albums;
    QString header;
    db.GetInternalDBInfo(artists, albums, header);
    // Only lower bounds are checked, so the shipped data can grow without breaking this.
    EXPECT_GE(albums, 240);
    EXPECT_EQ(header.size(), 8);
    // A lowercase name, and one without the article, still find the artist; FormatArtistName
    // returns the stored spelling, including the ö.
    EXPECT_TRUE(db.IsKnownArtist(QStringLiteral("Beatles"), true));
    EXPECT_EQ(db.FormatArtistName(QStringLiteral("beatles"), 0), QStringLiteral("The Beatles"));
    EXPECT_EQ(db.FormatArtistName(QStringLiteral("MOTÖRHEAD"), 1), QStringLiteral("Motörhead"));
    EXPECT_TRUE(db.IsKnownAlbum(QStringLiteral("Pink Floyd"), QStringLiteral("The Dark Side of the Moon"), true));

    // Every track list of the file can be read whole.
    db.OpenInternalDBData();
    for (int32_t a = 0; a < db.artistTable().size(); ++a) {
        int32_t first, last;
        db.GetArtistAlbums(db.artistTable()[a].ArtistNo, first, last);
        // The j >= 0 bound skips artists whose album range comes back negative, so only real
        // albums are read.
        for (int32_t j = first; j >= 0 && j <= last; ++j) {
            const AlbumRecord rec = db.ReadAlbumTracks(a, j);
            EXPECT_TRUE(rec.Valid);
            // The album name is printed so an empty album can be identified.
            EXPECT_GT(rec.TrackCount, 0) << qPrintable(rec.Album);
        }
    }
    // The data file opened above is closed before the database object goes away.
    db.CloseInternalDBData();
}

// Titles of the shipped database as the releases print them, read back from the built
// files; the en dash is stored as Windows-1252 0x96.
TEST(DbBuilder, ShippedDatabaseSpellsTitlesAsReleased)
{
    dbtest::plainSettings();
    InternalDB db;
    db.setFolder(QStringLiteral(VERBENO_BIN_DIR) + u'/');
    bool abort = false;
    core::JobContext job(&abort);
    ASSERT_TRUE(db.LoadInternalDB(job));
    struct Case {
        const char *artist, *album;
        int track; // 0-based
        const char *title; // UTF-8
    };
    // Each case gives an artist, an album, a 0-based track and its expected UTF-8 title.
    const Case cases[] = {
        {"ABBA", "ABBA Gold: Greatest Hits", 9, "SOS"},
        {"Metallica", "Kill 'Em All", 4, "(Anesthesia) \u2013 Pulling Teeth"},
        {"The White Stripes", "Elephant", 13, "Well It's True That We Love One Another"},
    };
    db.OpenInternalDBData();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const int32_t a = db.FindArtist(QString::fromUtf8(c.artist), true);
        ASSERT_NE(a, -1);
        int32_t first, last;
        db.GetArtistAlbums(db.artistTable()[a].ArtistNo, first, last);
        AlbumRecord found;
        // Every album of the artist is read, and the last one whose name is exactly equal is kept;
        // no match leaves found invalid and stops the case.
        for (int32_t j = first; j >= 0 && j <= last; ++j) {
            const AlbumRecord rec = db.ReadAlbumTracks(a, j);
            if (rec.Album == QString::fromUtf8(c.album))
                found = rec;
        }
        ASSERT_TRUE(found.Valid);
        // value() gives an empty string for an index past the end, so a short album fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(found.Titles.value(c.track), QString::fromUtf8(c.title));
    }
    db.CloseInternalDBData();

    // The built file itself is searched as well: the en dash must be present as the single byte
    // 0x96, and the older spellings must be absent.
    const QByteArray data = testsupport::readFile(QStringLiteral(VERBENO_BIN_DIR "/metadata.dat"));
    EXPECT_TRUE(data.contains("(Anesthesia) \x96 Pulling Teeth"));
    for (const char *gone : {"S.O.S.", "(Anesthesia) Pulling", "\nIt's True That"})
        EXPECT_FALSE(data.contains(gone)) << gone;
}
