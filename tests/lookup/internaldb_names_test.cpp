// The name questions the tag engine asks of the built-in database.
#include "tests/lookup/internaldb_fixture.h"

#include <gtest/gtest.h>

namespace {

class InternalDBNames : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_db = new dbtest::LoadedDB; }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override { dbtest::plainSettings(); }
    InternalDB &db() { return s_db->db; }

    QString found(const QString &name, bool exactOnly)
    {
        const int32_t r = db().FindArtist(name, exactOnly);
        return r == -1 ? QStringLiteral("-") : db().artistTable()[r].Name;
    }

    static dbtest::LoadedDB *s_db;
};

dbtest::LoadedDB *InternalDBNames::s_db = nullptr;

} // namespace

TEST_F(InternalDBNames, FindArtist)
{
    struct Case
    {
        const char *name;
        const char *exact;    // result with exact only
        const char *tolerant; // result of the tolerant search
    };
    const Case cases[] = {
        // The article is dropped before the key is formed, wherever it stands.
        {"The Lanterns", "The Lanterns", "The Lanterns"},
        {"Lanterns", "The Lanterns", "The Lanterns"},
        {"Lanterns, The", "The Lanterns", "The Lanterns"},
        {"LANTERNS!!", "The Lanterns", "The Lanterns"},
        // Family, given: swapped at the comma, or at the first blank without one.
        {"Smith, Jonah", "-", "Jonah Smith"},
        {"Smith Jonah", "-", "Jonah Smith"},
        {"Jonah Smith", "Jonah Smith", "Jonah Smith"},
        // "die" in front, only for keys longer than three characters.
        {"Kälte", "-", "Die Kälte"},
        {"KÄLTE", "-", "Die Kälte"},
        {"Axt", "-", "-"},
        {"Die Axt", "Die Axt", "Die Axt"},
        // Strictly similar keys near the insertion point.
        {"Velvet Harbour", "-", "Velvet Harbor"},
        {"Copper Kettles", "-", "Copper Kettle"},
        {"Velvet Harp", "-", "Velvet Harpy"},
        {"Velvet Glove", "-", "-"},
        // Name characters only: ö and ü stay, Œ and punctuation go.
        {"MÖBIUS DRIFT", "Möbius Drift", "Möbius Drift"},
        {"Œil de Verre", "Œil de Verre", "Œil de Verre"},
        {"Il de Verre", "Œil de Verre", "Œil de Verre"},
        {"Quiet Orchard", "Quiet Orchard", "Quiet Orchard"},
        {"Silent Partner", "Silent Partner", "Silent Partner"},
        {"Zither Union", "Zither Union", "Zither Union"},
        {"Nobody Here", "-", "-"},
        {"", "-", "-"},
        {"   ", "-", "-"},
        {"!!!", "-", "-"},
    };
    // The second round is answered from the kept answers, the tolerant ones first.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const bool order[] = {round == 0, round != 0};
            for (bool exactOnly : order) {
                const char *want = exactOnly ? c.exact : c.tolerant;
                EXPECT_EQ(found(name, exactOnly), QString::fromUtf8(want)) << c.name << round;
                EXPECT_EQ(db().IsKnownArtist(name, exactOnly), QString::fromUtf8(want) != QStringLiteral("-"))
                    << c.name << round;
            }
        }
    }
}

TEST_F(InternalDBNames, FindArtistKeyLooksAtSixNeighbours)
{
    // "velvetharbour" would stand between "velvetharbor" and "velvetharpy".
    const int32_t r = db().FindArtistKey(QStringLiteral("velvetharbour"), false);
    ASSERT_NE(r, -1);
    EXPECT_EQ(db().artistTable()[r].Key, QStringLiteral("velvetharbor"));
    EXPECT_EQ(db().FindArtistKey(QStringLiteral("velvetharbour"), true), -1);
    // Beyond the first and the last key.
    EXPECT_EQ(db().FindArtistKey(QStringLiteral("aaaa"), false), -1);
    const int32_t z = db().FindArtistKey(QStringLiteral("zitherunions"), false);
    ASSERT_NE(z, -1);
    EXPECT_EQ(db().artistTable()[z].Key, QStringLiteral("zitherunion"));
    EXPECT_EQ(db().FindArtistKey(QString(), false), -1);
}

TEST_F(InternalDBNames, FormatArtistName)
{
    struct Case
    {
        const char *name;
        int style;
        const char *result;
    };
    const Case cases[] = {
        // An article moves without the tables, in the lower case it was found in.
        {"The Lanterns", 0, "the Lanterns"},
        {"The Lanterns", 1, "Lanterns, the"},
        {"Kälte, Die", 0, "die Kälte"},
        {"The Unknown Ones", 1, "Unknown Ones, the"},
        // Otherwise the stored spelling of a known artist.
        {"lanterns", 0, "The Lanterns"},
        {"lanterns", 1, "Lanterns, The"},
        {"jonah smith", 1, "Smith, Jonah"},
        {"Smith, Jonah", 0, "Jonah Smith"},
        {"Kälte", 0, "Die Kälte"},
        {"Kälte", 7, "Die Kälte"},
        {"Die Kälte", 1, "Die Kälte"},
        {"quiet orchard", 1, "Quiet Orchard"},
        {"Velvet Harbour", 0, "Velvet Harbor"},
        // Unknown or blank: unchanged.
        {"Nobody Here", 1, "Nobody Here"},
        {"  ", 0, "  "},
        {"", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db().FormatArtistName(QString::fromUtf8(c.name), c.style), QString::fromUtf8(c.result))
            << c.name << " style " << c.style;
}

TEST_F(InternalDBNames, IsKnownAlbum)
{
    struct Case
    {
        const char *artist;
        const char *album;
        bool exactOnly;
        bool known;
    };
    const Case cases[] = {
        {"The Lanterns", "Harbour Lights", false, true},
        {"Lanterns", "harbour lights!", true, true},
        {"The Lanterns", "Lost Tapes", true, true},          // an album without a year
        {"The Lanterns", "Harbor Lights", true, true},       // strictly similar
        {"The Lanterns", "Early Lights", false, false},      // an EP
        {"The Lanterns", "Brightest Lanterns", false, false}, // a compilation
        {"The Lanterns", "Live at the Pier", false, false},
        {"The Lanterns", "Oddities", false, false},          // an unknown type
        {"The Lanterns", "Steam", false, false},             // another artist's
        {"Smith, Jonah", "Kitchen Radio", true, false},
        // The answer is kept per (artist, album) pair, whatever exactOnly asked.
        {"Smith, Jonah", "Kitchen Radio", false, false},
        {"Smith Jonah", "Kitchen Radio", false, true},
        {"Silent Partner", "Anything", false, false},
        {"Nobody Here", "Harbour Lights", false, false},
        {"", "Harbour Lights", false, false},
    };
    for (const Case &c : cases) {
        const QString artist = QString::fromUtf8(c.artist);
        const QString album = QString::fromUtf8(c.album);
        EXPECT_EQ(db().IsKnownAlbum(artist, album, c.exactOnly), c.known) << c.artist << " / " << c.album;
        // Asked again, from the answers kept per exact pair.
        EXPECT_EQ(db().IsKnownAlbum(artist, album, c.exactOnly), c.known) << c.artist << " / " << c.album;
    }
}
