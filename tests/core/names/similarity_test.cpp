// Name similarity and album-track matching.
#include "core/names/databasehooks.h"
#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "core/settings.h"

#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct Similarity : ::testing::Test
{
    void SetUp() override
    {
        SetDefaultOptions();
        resetDatabaseHooks();
    }
};

int common(const QString &a, const QString &b)
{
    return CountCommonChars(a, b, 0, a.size() - 1, 0, b.size() - 1);
}

TEST_F(Similarity, PartExamples)
{
    EXPECT_EQ(GetSimilarity("ABBA", "abba!"), 100);
    EXPECT_EQ(GetSimilarity("abc", ""), 0);
    EXPECT_EQ(GetSimilarity("", ""), 100);
    EXPECT_EQ(GetSimilarity("!!", "?"), 100); // both simplify to ""
    EXPECT_EQ(GetSimilarity("abcd", "abxd"), 75);
    EXPECT_EQ(GetSimilarity("Smith, John", "John Smith"), 50);
    EXPECT_EQ(GetSimilarity(" JohnSmith", "John Smith"), 95);
}

// Names are compared by their first SimilarityPrefix units: what lies beyond never changes
// an answer, so one enormous tag value costs no more than a long name.
TEST_F(Similarity, OnlyTheBoundedPrefixCounts)
{
    const QString head = QStringLiteral("Morning Rain Golden Heart ").repeated(20).left(SimilarityPrefix);
    const QString a = head + QStringLiteral("River Night ").repeated(5000);
    const QString b = head + QStringLiteral("Fire Dream Ocean ").repeated(4000);
    ASSERT_GT(a.size(), 50000);
    EXPECT_TRUE(IsSimilarName(a, b, true));
    EXPECT_EQ(GetSimilarity(a, b), 100);
    const QString c = QStringLiteral("Ocean Fire ").repeated(7000);
    EXPECT_EQ(IsSimilarName(a, c, false), IsSimilarName(a.left(SimilarityPrefix), c.left(SimilarityPrefix), false));
    EXPECT_EQ(GetSimilarity(a, c), GetSimilarity(a.left(SimilarityPrefix), c.left(SimilarityPrefix)));
    // Plain names (letters only) take the same bound.
    const QString plainA = QStringLiteral("x").repeated(SimilarityPrefix) + QStringLiteral("a").repeated(30000);
    const QString plainB = QStringLiteral("x").repeated(SimilarityPrefix) + QStringLiteral("b").repeated(30000);
    EXPECT_TRUE(IsSimilarName(plainA, plainB, true));
    EXPECT_TRUE(IsSimilarKey(plainA, plainB));
}

TEST_F(Similarity, CountCommonCharsRangesAndTies)
{
    EXPECT_EQ(common("abcd", "abxd"), 3);
    EXPECT_EQ(CountCommonChars(u"abcd", u"abcd", 1, 2, 0, 3), 2);
    EXPECT_EQ(CountCommonChars(u"abcd", u"abcd", 2, 1, 0, 3), 0);
    EXPECT_EQ(CountCommonChars(u"abcd", u"abcd", -1, 3, 0, 3), 0);
    EXPECT_EQ(CountCommonChars(u"abcd", u"abcd", 0, 99, 0, 99), 4);
    // "ab" (a at 0, b at 3) and "ba" (a at 3, b at 0) are equally long: the earliest in a
    // wins, and nothing of b is left on either side of it.
    EXPECT_EQ(common("abxba", "baxab"), 2);
    // Among equal runs at the same place in a, the earliest in b: "a" at b 0, so "xa" of b
    // stays for the right side.
    EXPECT_EQ(common("ax", "axa"), 2);
    EXPECT_EQ(common("", "x"), 0);
}

TEST_F(Similarity, ThresholdsByLength)
{
    const std::pair<int, int> table[] = {{1, 91},  {10, 80}, {11, 79}, {20, 71}, {30, 63},
                                         {40, 58}, {49, 55}, {50, 55}, {200, 55}};
    for (const auto &[length, threshold] : table)
        EXPECT_EQ(similarityThreshold(length, false), threshold) << length;
    EXPECT_EQ(similarityThreshold(5, true), 90);
}

TEST_F(Similarity, IsSimilarNameTable)
{
    struct Case
    {
        const char *a, *b;
        bool strict, same;
    } cases[] = {
        {"Simon & Garfunkel", "Simon and Garfunkel", false, true},
        {"The Doors", "Doors", false, true},
        {"The Doors", "Doors", true, true},
        {"Smith, John", "John Smith", false, true},
        {"John Smith", "Smith, John", false, true},
        {"Yesterday", "Yesterday (Remastered)", false, true},
        {"Yesterday", "Yesterday (Remastered)", true, true},
        {"Yesterday", "Help", false, false},
        {"Help", "Help!", true, true},
        {"Let It Be", "Let It Bleed", true, false},
        {"Let It Be", "Let It Bleed", false, true},
        {"Smith, John", "Paul Jones", false, false},
        {"", "", false, true},
        // Single words and database keys: 18 of 20 shared letters reach the strict 90.
        {"abcdefghij", "abcdefghik", true, true},
        {"abcdefghij", "abcdefghkl", true, false},
        {"ABBA", "abba", true, true},
        // 5 of 16 letters score 62.5, which rounds to the even 62, below the 63 of length 30.
        {"abcdefgh......................", "abcdevwx", false, false},
        {"abcdefgh......................", "abcdefwx", false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsSimilarName(c.a, c.b, c.strict), c.same) << c.a << " / " << c.b;
}

// Simplifying keeps only the Latin letters and digits: names in other scripts simplify alike
// (to nothing, or to their digits) whatever they say, and are told apart by their letters.
TEST_F(Similarity, NamesInOtherScripts)
{
    struct Case
    {
        const char16_t *a, *b;
        bool strict, same;
    } cases[] = {
        {u"\u041a\u0438\u043d\u043e", u"\u0410\u043b\u0438\u0441\u0430", false, false},
        {u"\u041a\u0438\u043d\u043e", u"\u041a\u0418\u041d\u041e!", true, true},
        {u"\u0427\u0430\u0441\u0442\u044c 1", u"\u0413\u043b\u0430\u0432\u0430 1", false, false},
        {u"\u6771\u4eac\u4e8b\u5909", u"\u690e\u540d\u6797\u6a8e", false, false},
        {u"\u6771\u4eac\u4e8b\u5909", u"\u6771\u4eac\u4e8b\u5909 ", true, true},
        // A final sigma is the same letter as any other lower-case sigma.
        {u"\u039f\u0394\u03a5\u03a3\u03a3\u0395\u0391\u03a3", u"\u039f\u03b4\u03c5\u03c3\u03c3\u03b5\u03b1\u03c2", true, true},
        // Letters beyond the first 65,536 are letters too.
        {u"\U00020000\U00020001", u"\U00020002\U00020003", false, false},
        // What simplifying drops from Latin names still does not count: accents, punctuation.
        {u"Caf\u00e9 del Mar", u"Cafe del Mar", true, true},
        {u"AC/DC", u"ac-dc", true, true},
        {u"\u0141\u00f3d\u017a", u"\u0141\u00f3d\u017a!", true, true},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(IsSimilarName(a, b, c.strict), c.same) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(GetSimilarity(a, b) >= similarityThreshold(std::max(a.size(), b.size()), c.strict),
                  c.same)
            << a.toStdString() << " / " << b.toStdString();
    }

    // A file's title finds its own track of an album in Cyrillic, not the first one.
    AlbumRecord album;
    album.Valid = true;
    album.Titles = {QString::fromUtf16(u"\u041a\u0443\u043a\u0443\u0448\u043a\u0430"),
                    QString::fromUtf16(u"\u0417\u0432\u0435\u0437\u0434\u0430")};
    album.TrackCount = 2;
    EXPECT_EQ(FindAlbumTrack(album, QString::fromUtf16(u"\u0417\u0432\u0435\u0437\u0434\u0430"), 0), 2);
    EXPECT_EQ(FindAlbumTrack(album, QString::fromUtf16(u"\u041a\u0440\u043e\u0432\u044c"), 0), 0);
}

TEST_F(Similarity, IsSimilarKeyAnswersAsIsSimilarNameStrict)
{
    // Keys sit at the 90 edge: 18 of 20 and 19 of 21 shared letters reach it, 17 of 20 not.
    // A key has lost its blanks, so every run of digits in it counts as a number, where a
    // name's digits inside a word ("U2") do not: "abcdefghij1" answers apart.
    const char *keys[] = {"abcdefghij", "abcdefghik", "abcdefghkl", "abcdefghijk", "abcdefghij1",
                          "beatles",    "thebeatles", "ärzte",      "arzte",       "", "a"};
    for (const char *a : keys) {
        for (const char *b : keys) {
            const QString ka = QString::fromUtf8(a), kb = QString::fromUtf8(b);
            const bool gluedDigit = ka.endsWith(u'1') != kb.endsWith(u'1');
            EXPECT_EQ(IsSimilarKey(ka, kb), IsSimilarName(ka, kb, true) && !gluedDigit) << a << " / " << b;
        }
    }
    EXPECT_FALSE(IsSimilarKey(u"abcdefghij1", u"abcdefghij"));
    EXPECT_TRUE(IsSimilarName(QStringLiteral("abcdefghij 1"), QStringLiteral("abcdefghij 1"), true));
    EXPECT_FALSE(IsSimilarName(QStringLiteral("abcdefghij 1"), QStringLiteral("abcdefghij"), true));
    EXPECT_TRUE(IsSimilarKey(u"abcdefghij", u"abcdefghik"));
    EXPECT_FALSE(IsSimilarKey(u"abcdefghij", u"abcdefghkl"));
}

TEST_F(Similarity, AgreesWithDifflib)
{
    // Small alphabets make many equal runs, so the tie rule is exercised hard.
    QRandomGenerator rng(20261212);
    const QString alphabets[] = {"ab", "abc", "abcd e", "abcdefghij0123456789 "};
    QList<std::pair<QString, QString>> pairs;
    for (int k = 0; k < 4000; ++k) {
        const QString &alpha = alphabets[k % 4];
        auto make = [&]() {
            QString s;
            const int n = rng.bounded(0, 15);
            for (int i = 0; i < n; ++i)
                s += alpha[rng.bounded(alpha.size())];
            return s;
        };
        pairs.append({make(), make()});
    }
    QByteArray input;
    for (const auto &[a, b] : pairs) {
        // The oracle sees the simplified forms; GetSimilarity gets the raw ones.
        input += SimplifyText(a, true).toUtf8() + '\t' + SimplifyText(b, true).toUtf8() + '\n';
    }

    QProcess python;
    python.start("/usr/bin/python3",
                 {QStringLiteral(VERBENO_SOURCE_DIR "/tests/core/names/difflib_oracle.py")});
    ASSERT_TRUE(python.waitForStarted(10000));
    python.write(input);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), pairs.size());

    int mismatches = 0;
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        const QList<QByteArray> fields = lines[k].split(' ');
        ASSERT_EQ(fields.size(), 2);
        const QString a = SimplifyText(pairs[k].first, true);
        const QString b = SimplifyText(pairs[k].second, true);
        const int expectCommon = fields[0].toInt();
        const int expectPct = fields[1].toInt();
        if (common(a, b) != expectCommon || GetSimilarity(pairs[k].first, pairs[k].second) != expectPct) {
            if (++mismatches < 10)
                ADD_FAILURE() << "'" << a.toStdString() << "' / '" << b.toStdString() << "': "
                              << common(a, b) << " vs " << expectCommon;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

AlbumRecord twelveTracks()
{
    AlbumRecord album;
    album.Artist = "Artist";
    album.Album = "Album";
    album.Year = "1999";
    album.Genre = "Rock";
    album.Valid = true;
    album.Titles = {"Morning Light", "Hollow Bones", "Paper Kites",   "Under Glass",
                    "Salt River",    "Quiet Engine", "Northbound",    "Velvet Static",
                    "Copper Sun",    "Last Orchard", "Winter Tally", "Open Doors"};
    album.TrackCount = 12;
    return album;
}

TEST_F(Similarity, FindAlbumTrack)
{
    const AlbumRecord album = twelveTracks();
    EXPECT_EQ(FindAlbumTrack(album, "Track 05", 5), 5);
    EXPECT_EQ(FindAlbumTrack(album, "Track 05", 13), 0);
    EXPECT_EQ(FindAlbumTrack(album, "Track 05", 0), 0);
    EXPECT_EQ(FindAlbumTrack(album, "", 12), 12);
    EXPECT_EQ(FindAlbumTrack(album, "Completely Different", 5), 0);
    EXPECT_EQ(FindAlbumTrack(album, "hollow bone", 9), 2);
    EXPECT_EQ(FindAlbumTrack(album, "The Open Doors (Live)", 0), 12);
    // The first similar title wins.
    AlbumRecord twice = album;
    twice.Titles[6] = twice.Titles[3];
    EXPECT_EQ(FindAlbumTrack(twice, album.Titles[3], 0), 4);
    // A count beyond the titles never reads past them.
    AlbumRecord short3 = album;
    short3.Titles = short3.Titles.mid(0, 3);
    EXPECT_EQ(FindAlbumTrack(short3, "Track 05", 5), 0);
    AlbumRecord none;
    none.Valid = true;
    EXPECT_EQ(FindAlbumTrack(none, "Track 01", 1), 0);
}

TEST_F(Similarity, FindAlbumTrackPrefersTheTrackOfTheSameTitle)
{
    // A title that is also similar to an earlier track (its bracket part dropped, one digit
    // more) is that track only when no track carries the title itself.
    struct Case
    {
        QStringList titles;
        QString title;
        int expected;
    };
    const Case cases[] = {
        {{"Intro", "Harbour", "Intro (Reprise)"}, "Intro (Reprise)", 3},
        {{"Intro", "Harbour", "Intro (Reprise)"}, "intro (reprise)", 3},
        {{"Intro", "Harbour", "Intro (Reprise)"}, "Intro", 1},
        {{"Part 1", "Part 10"}, "Part 10", 2},
        {{"Part 1", "Part 10"}, "Part 1", 1},
        {{"Yesterday (Remastered)", "Yesterday"}, "Yesterday", 2},
        {{"Yesterday (Remastered)", "Help"}, "Yesterday", 1},
    };
    for (const Case &c : cases) {
        AlbumRecord album;
        album.Valid = true;
        album.Titles = c.titles;
        album.TrackCount = int(c.titles.size());
        EXPECT_EQ(FindAlbumTrack(album, c.title, 0), c.expected) << c.title.toStdString();
    }
}

// Titles in other scripts are one track's title only on all their letters: a shared "(Live)"
// is not enough to be that track, nor the same or a similar name.
TEST_F(Similarity, TitlesInOtherScriptsFindTheirOwnTrack)
{
    const QString live[] = {QString::fromUtf16(u"\u0417\u0432\u0435\u0437\u0434\u0430 (Live)"),
                            QString::fromUtf16(u"\u041a\u0443\u043a\u0443\u0448\u043a\u0430 (Live)"),
                            QString::fromUtf16(u"\u041c\u0430\u043c\u0430 (Live)")};
    const QString greek[] = {QString::fromUtf16(u"\u039f\u03b9 \u0394\u03c1\u03cc\u03bc\u03bf\u03b9 (Live)"),
                             QString::fromUtf16(u"\u0397 \u0398\u03ac\u03bb\u03b1\u03c3\u03c3\u03b1 (Live)")};
    const QString cjk[] = {QString::fromUtf16(u"\u6771\u4eac (Live)"), QString::fromUtf16(u"\u5927\u962a (Live)"),
                           QString::fromUtf16(u"\u6771\u4eac 2")};
    for (const auto &titles : {QStringList(std::begin(live), std::end(live)),
                               QStringList(std::begin(greek), std::end(greek)),
                               QStringList(std::begin(cjk), std::end(cjk))}) {
        AlbumRecord album;
        album.Valid = true;
        album.Titles = titles;
        album.TrackCount = int(titles.size());
        for (int i = 0; i < titles.size(); ++i) {
            EXPECT_EQ(FindAlbumTrack(album, titles[i], 0), i + 1) << titles[i].toStdString();
            // Case and accents do not count, the letters do.
            EXPECT_EQ(FindAlbumTrack(album, titles[i].toUpper(), 0), i + 1) << titles[i].toStdString();
        }
    }
    // Names whose letters beyond Latin differ are not similar for their Latin words.
    const char16_t *pairs[][2] = {
        {u"\u041a\u0438\u043d\u043e Live", u"\u0410\u043b\u0438\u0441\u0430 Live 2"},
        {u"\u0417\u0432\u0435\u0437\u0434\u0430 (Live)", u"\u041a\u0443\u043a\u0443\u0448\u043a\u0430 (Live)"},
        {u"\u6771\u4eac Tour 2009", u"\u5927\u962a Tour 2009"},
        {u"\u039f\u03b9 \u0394\u03c1\u03cc\u03bc\u03bf\u03b9 Remix", u"\u0397 \u0398\u03ac\u03bb\u03b1\u03c3\u03c3\u03b1 Remix"},
    };
    for (const auto &p : pairs) {
        const QString a = QString::fromUtf16(p[0]);
        const QString b = QString::fromUtf16(p[1]);
        EXPECT_FALSE(IsSimilarName(a, b, false)) << a.toStdString() << " / " << b.toStdString();
        EXPECT_FALSE(IsSameName(a, b)) << a.toStdString() << " / " << b.toStdString();
        EXPECT_LT(GetSimilarity(a, b), 70) << a.toStdString() << " / " << b.toStdString();
    }
    // The same name in another spelling stays similar.
    EXPECT_TRUE(IsSimilarName(QString::fromUtf16(u"\u041a\u0438\u043d\u043e Live"),
                              QString::fromUtf16(u"\u041a\u0418\u041d\u041e - Live!"), true));
}

// Equal on all letters in any script: case and accents folded, punctuation and blanks left
// out, "&" as "and", a leading "The" and an article behind a comma not counted.
TEST_F(Similarity, IsSameNameTable)
{
    struct Case
    {
        const char16_t *a, *b;
        bool same;
    } cases[] = {
        {u"Led Zeppelin III", u"led zeppelin iii", true},
        {u"Led Zeppelin III", u"Led Zeppelin II", false},
        {u"Led Zeppelin III", u"Led Zeppelin", false},
        {u"AC/DC", u"ac-dc", true},
        {u"The Beatles", u"Beatles", true},
        {u"Beatles, The", u"The Beatles", true},
        {u"\u00c4rzte, Die", u"Die \u00c4rzte", true},
        {u"Tribe Called Quest, A", u"A Tribe Called Quest", true},
        {u"Awakening, An", u"An Awakening", true},
        {u"Tribe Called Quest, A", u"Tribe Called Quest", false},
        {u"Smith, Anna", u"Anna Smith", false},
        {u"Die \u00c4rzte", u"\u00c4rzte", false},
        {u"Live or Die", u"Live or", false},
        {u"Theatre", u"atre", false},
        {u"Simon & Garfunkel", u"Simon and Garfunkel", true},
        {u"Sigur R\u00f3s", u"Sigur Ros", true},
        {u"Hasta Ma\u00f1ana", u"Hasta Manana", true},
        {u"Caf\u00e9", u"Caf", false},
        {u"In the Flesh?", u"In The Flesh", true},
        {u"Intro", u"Intro (Reprise)", false},
        {u"Part 1", u"Part 10", false},
        {u"\uff21\uff22\uff23", u"ABC", true}, // full-width letters
        {u"\u041a\u0438\u043d\u043e", u"\u041a\u0418\u041d\u041e!", true},
        {u"\u041a\u0438\u043d\u043e", u"\u0410\u043b\u0438\u0441\u0430", false},
        {u"\u041a\u0438\u043d\u043e", u"Kino", false},
        {u"\u039f\u0394\u03a5\u03a3\u03a3\u0395\u0391\u03a3", u"\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03b1\u03c2", true},
        {u"\u0386\u03bb\u03bc\u03c0\u03bf\u03c5\u03bc", u"\u03b1\u03bb\u03bc\u03c0\u03bf\u03c5\u03bc", true},
        {u"\u6771\u4eac\u4e8b\u5909", u"\u6771\u4eac\u4e8b\u5909 ", true},
        {u"\u6771\u4eac\u4e8b\u5909", u"\u6771\u4eac", false},
        {u"\U00020000\U00020001", u"\U00020000\U00020002", false},
        {u"\u0130stanbul", u"istanbul", true},
        {u"!!!", u"!!!", true},
        {u"!!!", u"???", false},
        {u"", u"", false},
        {u"  ", u"", false},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(IsSameName(a, b), c.same) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(IsSameName(b, a), c.same) << b.toStdString() << " / " << a.toStdString();
    }
    EXPECT_EQ(NameKey("The Beatles"), "beatles");
    EXPECT_EQ(NameKey(QString::fromUtf16(u"Sigur R\u00f3s")), "sigurros");
    EXPECT_EQ(NameKey(QString::fromUtf16(u"\u041a\u0418\u041d\u041e")), QString::fromUtf16(u"\u043a\u0438\u043d\u043e"));
}

// Names whose numbers differ are other albums and other tracks: neither the same nor similar,
// but related (another release of the family).  A year, a number in brackets and "I" are no
// numbers; "4" is "IV" and "01" is "1".
TEST_F(Similarity, NamesThatDifferInANumber)
{
    struct Case
    {
        const char *a, *b;
        bool differ, similar;
        NameRelation relation;
    } cases[] = {
        {"Greatest Hits", "Greatest Hits II", true, false, NameRelation::Related},
        {"Led Zeppelin II", "Led Zeppelin III", true, false, NameRelation::Related},
        {"Night Service Vol. 1", "Night Service Vol. 2", true, false, NameRelation::Related},
        {"Season 4", "Season 3", true, false, NameRelation::Related},
        {"Harbour Suite Part 1", "Harbour Suite Part 2", true, false, NameRelation::Related},
        {"Vol.2", "Vol. 12", true, false, NameRelation::Related},
        {"Led Zeppelin IV", "Led Zeppelin 4", false, true, NameRelation::Related},
        {"led zeppelin iv", "Led Zeppelin IV", false, true, NameRelation::Same},
        {"Part 01", "Part 1", false, true, NameRelation::Related},
        {"The Dark Side of the Moon (2011 Remaster)", "The Dark Side of the Moon", false, true,
         NameRelation::Related},
        {"Time (2011 Remaster)", "Time", false, true, NameRelation::Related},
        {"Live at Leeds 1970", "Live at Leeds", false, true, NameRelation::Related},
        {"1989 (Taylor's Version)", "1989", false, true, NameRelation::Related},
        {"Chapter I", "Chapter", false, true, NameRelation::Related},
        {"2112", "2113", true, false, NameRelation::Other},
        {"Paper Lanterns", "The Very Best of Marigold Static", false, false, NameRelation::Other},
        {"Beatles, The", "The Beatles", false, true, NameRelation::Same},
        {"Кино 2", "Кино 3", true, false, NameRelation::Related},
        {"Mix Tape", "Mix Tape", false, true, NameRelation::Same},
        // Runs of any length: told apart, never overflowing.
        {"Mix 99999999999999999999999999999999", "Mix 99999999999999999999999999999999", false, true,
         NameRelation::Same},
        {"Mix 99999999999999999999999999999999", "Mix 99999999999999999999999999999998", true, false,
         NameRelation::Related},
        // Digits inside a word are letters of it.
        {"U2 I Will Follow", "I Will Follow", false, true, NameRelation::Related},
        {"MP3 Mix", "MP3 Mix 2", true, false, NameRelation::Related},
        // Digits split by "/" or "-" are one number; a year keeps its own.
        {"3/5 of a Mile in 10 Seconds", "35 of a Mile in 10 Seconds", false, true, NameRelation::Same},
        {"3-5 of a Mile in 10 Seconds", "3/5 of a Mile in 10 Seconds", false, true, NameRelation::Same},
        {"1-800 Nowhere", "1800 Nowhere", false, true, NameRelation::Same},
        {"1-800 Nowhere", "800 Nowhere", true, false, NameRelation::Related},
        {"Greatest Hits 1967-1970", "Greatest Hits", false, true, NameRelation::Related},
        {"19-2000", "19-2000 (Soulchild Remix)", false, true, NameRelation::Related},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(NamesDifferInNumber(a, b), c.differ) << c.a << " / " << c.b;
        EXPECT_EQ(IsSimilarName(a, b, false), c.similar) << c.a << " / " << c.b;
        EXPECT_EQ(IsSimilarName(b, a, false), c.similar) << c.a << " / " << c.b;
        EXPECT_EQ(RelationOfNames(a, b), c.relation) << c.a << " / " << c.b;
        if (c.differ)
            EXPECT_FALSE(IsSameName(a, b)) << c.a << " / " << c.b;
    }
    // The number veto holds for keys too, which answer as IsSimilarName(strict) does.
    EXPECT_FALSE(IsSimilarKey(u"greatesthits2", u"greatesthits3"));

    // A title that lost a number where the name was cut at a hyphen names only the track of
    // the file's own number; another part never.
    AlbumRecord album;
    album.Titles = {"D.C.B.A.-25", "3/5 of a Mile in 10 Seconds", "Harbour Suite Part 1"};
    album.TrackCount = 3;
    EXPECT_EQ(FindAlbumTrack(album, "D.C.B.A.", 1), 1);
    EXPECT_EQ(FindAlbumTrack(album, "D.C.B.A.", 2), 0);
    EXPECT_EQ(FindAlbumTrack(album, "5 Of A Mile In 10 Seconds", 2), 2);
    // "3-5 of a Mile" read as track 3: the number the title lost is the file's, and the
    // track is found at its own place; any other number finds nothing there.
    EXPECT_EQ(FindAlbumTrack(album, "5 Of A Mile In 10 Seconds", 3), 2);
    EXPECT_EQ(FindAlbumTrack(album, "5 Of A Mile In 10 Seconds", 4), 0);
    // "35 of a Mile…" read as track 35: the title at its place begins with those digits.
    EXPECT_EQ(FindAlbumTrack(album, "Of A Mile In 10 Seconds", 35), 2);
    EXPECT_EQ(FindAlbumTrack(album, "Of A Mile In 10 Seconds", 3), 0);
    EXPECT_EQ(FindAlbumTrack(album, "Of A Mile In 10 Seconds", 53), 0);
    EXPECT_EQ(FindAlbumTrack(album, "Of A Mile In 12 Seconds", 35), 0);
    AlbumRecord gorillaz;
    gorillaz.Titles = {"Re-Hash", "5/4", "19-2000"};
    gorillaz.TrackCount = 3;
    EXPECT_EQ(FindAlbumTrack(gorillaz, "2000", 19), 3);
    EXPECT_EQ(FindAlbumTrack(gorillaz, "4", 5), 2);
    EXPECT_EQ(FindAlbumTrack(gorillaz, "4", 6), 0);
    EXPECT_EQ(FindAlbumTrack(album, "Harbour Suite Part", 1), 3);
    EXPECT_EQ(FindAlbumTrack(album, "Harbour Suite Part", 2), 0);
    EXPECT_EQ(FindAlbumTrack(album, "Harbour Suite Part 2", 3), 0);
    EXPECT_EQ(FindAlbumTrack(album, "Harbour Suite Part 2", 2), 0);
}

// A release only related to the file's gives values not sure, unless the file's own title,
// case and blanks aside, is one of its tracks.
TEST_F(Similarity, ARelatedReleasesValuesAreNotSure)
{
    AlbumRecord album;
    album.Valid = true;
    album.Artist = "Pink Floyd";
    album.Album = "The Wall";
    album.Titles = {"In the Flesh?", "The Thin Ice", "Mother"};
    album.TrackCount = 3;
    EXPECT_FALSE(GetAlbumTrackTag(album, "", 2, LookupKind::BuiltIn).NotSure);
    album.Related = true;
    const TagRecord byNumber = GetAlbumTrackTag(album, "", 2, LookupKind::BuiltIn);
    EXPECT_EQ(byNumber.Title, "The Thin Ice");
    EXPECT_TRUE(byNumber.NotSure);
    EXPECT_FALSE(GetAlbumTrackTag(album, "the  thin ICE", 2, LookupKind::BuiltIn).NotSure);
    EXPECT_TRUE(GetAlbumTrackTag(album, "The Thin Ice (Live)", 2, LookupKind::BuiltIn).NotSure);
}

// A name that simplifies to nothing ("?", "...", a dash) is alike to no other name: only the
// very same text is it.  GetSimilarity still scores two such names 100, as it compares their
// simplified forms only.
TEST_F(Similarity, NothingIsAlikeToANameWithoutLettersOrDigits)
{
    struct Case
    {
        const char16_t *a, *b;
        bool same;
    } cases[] = {
        {u"!!", u"?", false},        {u"", u"?", false},        {u"...", u"\u2014", false},
        {u"?", u"? ", false},        {u"", u"Morning Light", false}, {u"(Live)", u"Intro (Live)", false},
        {u"?", u"?", true},          {u"", u"", true},          {u"...", u"...", true},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        for (const bool strict : {false, true}) {
            EXPECT_EQ(IsSimilarName(a, b, strict), c.same) << a.toStdString() << " / " << b.toStdString();
            EXPECT_EQ(IsSimilarName(b, a, strict), c.same) << b.toStdString() << " / " << a.toStdString();
        }
    }
    EXPECT_EQ(GetSimilarity("!!", "?"), 100);

    // An untitled file of such an album takes the track of its own number, and "?" only itself.
    AlbumRecord album;
    album.Valid = true;
    album.Titles = {"Morning Light", "?", "Last Ferry", "..."};
    album.TrackCount = 4;
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(FindAlbumTrack(album, QString(), n), n);
    EXPECT_EQ(FindAlbumTrack(album, "?", 0), 2);
    EXPECT_EQ(FindAlbumTrack(album, "...", 0), 4);
    EXPECT_EQ(FindAlbumTrack(album, "!!", 0), 0);
}

// A title the album holds twice is the track of the file's own number; where the file's
// number is none of them, the number is not sure and the tag carries the title alone.
TEST_F(Similarity, RepeatedTitlesKeepTheFilesOwnNumber)
{
    struct Case
    {
        QStringList titles;
        QString title;
        int trackNo;
        int expected;
        bool sure;
    };
    const QStringList wall = {"In the Flesh?", "The Thin Ice", "Another Brick in the Wall, Part 1",
                              "Mother", "In the Flesh", "Run Like Hell"};
    const Case cases[] = {
        {{"Intro", "Song", "Intro", "Finale"}, "Intro", 1, 1, true},
        {{"Intro", "Song", "Intro", "Finale"}, "Intro", 3, 3, true},
        {{"Intro", "Song", "Intro", "Finale"}, "intro", 3, 3, true},
        {{"Intro", "Song", "Intro", "Finale"}, "Intro", 0, 1, false},
        {{"Intro", "Song", "Intro", "Finale"}, "Intro", 4, 1, false},
        {{"Intro", "Song", "Intro", "Finale"}, "Song", 3, 2, true},
        {{"Autumn", "Spring", "Winter", "Summer", "Winter"}, "Winter", 5, 5, true},
        {wall, "In the Flesh", 5, 5, true},
        {wall, "In the Flesh", 1, 1, true},
        {wall, "In the Flesh?", 5, 5, true},
        // Where no number tells, the title equal to the file's but for case and blanks comes
        // before one merely alike; a number of the file's own that names neither stays.
        {wall, "in the  flesh", 0, 5, true},
        {wall, "In the Flesh", 8, 5, false},
        {wall, "IN THE FLESH?", 0, 1, true},
        {wall, "In the Flesh!", 0, 1, false},
        // Merely similar to both: the file's own number still tells.
        {{"Intro", "Song", "Intro", "Finale"}, "Intro (Live)", 3, 3, true},
        {{"Intro", "Song", "Intro", "Finale"}, "Intro (Live)", 0, 1, false},
    };
    for (const Case &c : cases) {
        AlbumRecord album;
        album.Valid = true;
        album.Artist = "Other Band";
        album.Album = "Other Record";
        album.Titles = c.titles;
        album.TrackCount = int(c.titles.size());
        bool sure = !c.sure;
        EXPECT_EQ(FindAlbumTrack(album, c.title, c.trackNo, sure), c.expected)
            << c.title.toStdString() << " " << c.trackNo;
        EXPECT_EQ(sure, c.sure) << c.title.toStdString() << " " << c.trackNo;
        const TagRecord tag = GetAlbumTrackTag(album, c.title, c.trackNo, LookupKind::Cddb);
        EXPECT_EQ(tag.Title, c.titles[c.expected - 1]) << c.title.toStdString();
        EXPECT_EQ(tag.Track, c.sure ? FormatTrackNumber(QString::number(c.expected), TrackNumberForm) : QString())
            << c.title.toStdString() << " " << c.trackNo;
    }
}

TEST_F(Similarity, GetAlbumTrackTag)
{
    AlbumRecord album = twelveTracks();
    TagRecord tag = GetAlbumTrackTag(album, "Under Glass", 0, LookupKind::Cddb);
    EXPECT_EQ(tag.Artist, "Artist");
    EXPECT_EQ(tag.Album, "Album");
    EXPECT_EQ(tag.Title, "Under Glass");
    EXPECT_EQ(tag.Track, "04");
    EXPECT_EQ(tag.Year, "1999");
    EXPECT_EQ(tag.Genre, "Rock");
    EXPECT_TRUE(tag.Comment.isEmpty() && tag.DiscNr.isEmpty() && tag.Composer.isEmpty());

    TrackNumberForm = 1;
    EXPECT_EQ(GetAlbumTrackTag(album, "Track 07", 7, LookupKind::Cddb).Track, "7");

    EXPECT_EQ(GetAlbumTrackTag(album, "Nothing Like It", 3, LookupKind::Cddb), TagRecord());
    AlbumRecord invalid = album;
    invalid.Valid = false;
    EXPECT_EQ(GetAlbumTrackTag(invalid, "Under Glass", 4, LookupKind::Cddb), TagRecord());
}

// A release of several media: the file's disc picks its medium, numbered from 1; with no disc
// known a number alone picks nothing, and a title its track, numbered on its medium.
TEST_F(Similarity, TheFilesDiscPicksTheMediumOfARelease)
{
    AlbumRecord album;
    album.Valid = true;
    album.Artist = "Nils and the Nightjars";
    album.Album = "Blue Hours";
    album.Titles = {"Intro", "Morning Light", "Salt Tide", "Intro", "Night Ferry"};
    album.TrackCount = 5;
    album.MediumTrackCounts = {3, 2};
    struct Case
    {
        const char *title;
        int trackNo, disc;
        const char *expectTitle, *expectTrack;
    };
    const Case cases[] = {
        {"", 2, 1, "Morning Light", "02"},
        {"", 2, 2, "Night Ferry", "02"},
        {"02", 1, 2, "Intro", "01"},
        {"Night Ferry", 0, 2, "Night Ferry", "02"},
        {"Intro", 1, 2, "Intro", "01"},
        // A title of the other medium is not on the file's disc.
        {"Salt Tide", 3, 2, "", ""},
        // The disc is not known: a number names nothing, a title its track on its medium.
        {"", 2, 0, "", ""},
        {"07", 2, 0, "", ""},
        {"Night Ferry", 0, 0, "Night Ferry", "02"},
        {"Salt Tide", 3, 0, "Salt Tide", "03"},
        // On both media: the number tells which, and is the same on either.
        {"Intro", 1, 0, "Intro", "01"},
        {"Intro", 2, 0, "Intro", ""},
        // A disc the release does not have is no disc.
        {"", 1, 3, "", ""},
        {"Night Ferry", 0, 3, "Night Ferry", "02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " track " + std::to_string(c.trackNo) + " disc " + std::to_string(c.disc));
        const TagRecord tag = GetAlbumTrackTag(album, c.title, c.trackNo, LookupKind::MusicBrainz, c.disc);
        EXPECT_EQ(tag.Title, c.expectTitle);
        EXPECT_EQ(tag.Track, c.expectTrack);
        EXPECT_EQ(tag.Artist, *c.expectTitle ? "Nils and the Nightjars" : "");
    }

    // One medium, or one of them empty: the whole list, numbers included, as ever.  For a file
    // of disc 2 a number names a track only where that medium is the one that holds them: a
    // record of one disc (as every CDDB record is) may be the set's first.
    for (const QList<int> &media : {QList<int>{5}, QList<int>{}, QList<int>{0, 5}}) {
        SCOPED_TRACE(media.size());
        album.MediumTrackCounts = media;
        EXPECT_EQ(GetAlbumTrackTag(album, "", 5, LookupKind::MusicBrainz, 0).Title, "Night Ferry");
        EXPECT_EQ(GetAlbumTrackTag(album, "", 5, LookupKind::MusicBrainz, 1).Title, "Night Ferry");
        EXPECT_EQ(GetAlbumTrackTag(album, "", 5, LookupKind::MusicBrainz, 2).Title, media.size() == 2 ? "Night Ferry" : "");
        EXPECT_EQ(GetAlbumTrackTag(album, "Night Ferry", 0, LookupKind::Cddb, 2).Title, "Night Ferry");
    }
}

TEST_F(Similarity, SinglesAreMarkedOnlyForMusicBrainzAndTheDatabase)
{
    struct Case
    {
        int kind, flags;
        bool mark;
        const char *album;
    } cases[] = {
        {LookupKind::Cddb, ReleaseFlag::Single, true, "Album"},
        {LookupKind::MusicBrainz, ReleaseFlag::Single, true, "(single)"},
        {LookupKind::BuiltIn, ReleaseFlag::Single, true, "(single)"},
        {LookupKind::BuiltIn, ReleaseFlag::Single, false, "Album"},
        // "is 2" is an equality test: a single that is also something else is not marked.
        {LookupKind::BuiltIn, ReleaseFlag::Single | ReleaseFlag::Live, true, "Album"},
        {LookupKind::BuiltIn, ReleaseFlag::Album, true, "Album"},
    };
    for (const Case &c : cases) {
        AlbumRecord album = twelveTracks();
        album.ReleaseFlags = c.flags;
        MarkSingles = c.mark;
        EXPECT_EQ(GetAlbumTrackTag(album, "Track 01", 1, c.kind).Album, c.album);
        EXPECT_EQ(album.Album, c.album) << "the caller's record changes too";
    }
    // No track found: the record keeps its Album.
    AlbumRecord album = twelveTracks();
    album.ReleaseFlags = ReleaseFlag::Single;
    MarkSingles = true;
    GetAlbumTrackTag(album, "Nothing Like It", 0, LookupKind::BuiltIn);
    EXPECT_EQ(album.Album, "Album");
}

} // namespace
