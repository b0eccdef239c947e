// Text normalisation: replacement, the name normaliser, comparison keys, articles, bracket
// parts and track numbers.
#include "core/names/databasehooks.h"
#include "core/names/textnorm.h"
#include "core/settings.h"

#include <gtest/gtest.h>

namespace {

struct Fixture : ::testing::Test
{
    void SetUp() override
    {
        SetDefaultOptions();
        resetDatabaseHooks();
    }
    void TearDown() override { resetDatabaseHooks(); }
};

using TextNorm = Fixture;

TEST_F(TextNorm, IsNameCharUsesWindows1252Codes)
{
    EXPECT_TRUE(IsNameChar(u'0', false));
    EXPECT_TRUE(IsNameChar(u'z', false));
    EXPECT_TRUE(IsNameChar(QChar(228), false)); // ä
    EXPECT_TRUE(IsNameChar(QChar(246), false)); // ö
    EXPECT_TRUE(IsNameChar(QChar(252), false)); // ü
    EXPECT_FALSE(IsNameChar(u'A', false)); // callers lower-case first
    EXPECT_FALSE(IsNameChar(QChar(0xE9), false)); // é
    EXPECT_FALSE(IsNameChar(QChar(0xDF), false)); // ß
    EXPECT_FALSE(IsNameChar(u' ', false));
    EXPECT_TRUE(IsNameChar(u' ', true));
    // Outside the code page: Cyrillic, a surrogate half.
    EXPECT_FALSE(IsNameChar(QChar(0x0430), true));
    EXPECT_FALSE(IsNameChar(QChar(0xD83C), true));
}

TEST_F(TextNorm, ReplaceCharsTable)
{
    const QList<ReplacePair> list = {{"%20", " "}, {"", "x"}, {"a", "%20"}};
    struct Case
    {
        const char16_t *in;
        int flags;
        const char16_t *out;
    } cases[] = {
        // Drive rule has no twin here: every ':' goes; both level separators stay.
        {u"C:\\Mp3\\a:b?.mp3", 8, u"C\\Mp3\\ab.mp3"},
        {u"/Mp3/a:b?.mp3", 8, u"/Mp3/ab.mp3"},
        {u"%1\\%2/%4", 8, u"%1\\%2/%4"},
        {u"C:\\Mp3\\a:b?.mp3", 4, u"CMp3ab.mp3"},
        {u"AC/DC: \"Live\" <1|2>*", 4, u"ACDC Live 12"},
        {u"AC/DC*", 8, u"AC/DC"},
        {u"a___b__c_d", 1, u"a - b - c d"},
        {u"a\u00B7b", 1, u"a-b"},
        {u"____", 1, u" -  "},
        {u"a_b", 0, u"a_b"},
        // The list runs once per pair in order: "a" -> "%20" is not turned into " " again,
        // and the empty Find is skipped rather than looping.
        {u"a%20b", 2, u"%20 b"},
        {u"a_b:c", 2 | 1 | 4, u"%20 bc"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReplaceChars(QString::fromUtf16(c.in), c.flags, list), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString() << " flags " << c.flags;
    }
}

TEST_F(TextNorm, ReplaceCharsUsesTheSettingsList)
{
    EXPECT_EQ(ReplaceChars("[Live]%20{x}", 2), "(Live) (x)");
    EXPECT_EQ(ReplaceChars(QString::fromUtf16(u"Rock\u00B4n`Roll"), 2), "Rock'n'Roll");
    ReplaceList.append(ReplacePair {"", "boom"});
    EXPECT_EQ(ReplaceChars("abc", 2), "abc");
}

TEST_F(TextNorm, NormalizeTextTable)
{
    struct Case
    {
        const char16_t *in;
        bool trim;
        int bracket;
        int first, other;
        bool every;
        const char16_t *out;
    } cases[] = {
        {u"Song (Live", true, 0, 2, 2, false, u"Song (Live)"},
        {u"Song (Live", true, 1, 2, 2, false, u"Song Live"},
        // The roman-numeral step still upper-cases the lone "x".
        {u"Song) x", true, 0, 2, 2, false, u"(Song) X"},
        {u"Song) y", true, 0, 2, 2, false, u"(Song) y"},
        {u"a) b) c", false, 1, 2, 2, false, u"a b c"},
        {u"((a (b", false, 1, 2, 2, false, u"a b"},
        {u"(a (b) (c", false, 1, 2, 2, false, u"(a b) c"},
        {u"(a) (b", false, 2, 2, 2, false, u"a b"},
        {u"(a", false, -1, 2, 2, false, u"(a"},
        {u"Song(Live)Mix", true, 0, 2, 2, false, u"Song (Live) Mix"},
        {u"Song(Live)Mix", false, 0, 2, 2, false, u"Song(Live)Mix"},
        {u"a([b])c", true, -1, 2, 2, false, u"a ([b]) c"},
        {u"  a   b  ", true, -1, 2, 2, false, u"a b"},
        {u"o'neil ROCK-n-roll", true, 0, 0, 1, true, u"O'neil Rock-N-Roll"},
        {u"2nd place", true, 0, 0, 1, true, u"2nd Place"},
        {u"xiv mix", true, 0, 0, 1, true, u"XIV Mix"},
        {u"ii, part", true, 0, 0, 1, true, u"Ii, Part"},
        {u"hello WORLD", true, 0, 0, 1, false, u"Hello world"},
        {u" hello", false, -1, 0, 1, false, u"hello"},
        {u"hello world", true, 0, 1, 0, true, u"hELLO wORLD"},
        // ß has no single upper-case letter: it stays, and no word starts after it.
        {u"straße ab", true, 0, 0, 0, true, u"STRAßE AB"},
        {u"xßy", true, 0, 0, 1, true, u"Xßy"},
        // Letters are changed per code unit; a surrogate pair is copied as it stands.
        {u"\U0001F600abc", true, 0, 0, 1, true, u"\U0001F600Abc"},
        {u"\u00e4rzte", true, 0, 0, 1, true, u"\u00c4rzte"},
        {u"", true, 0, 0, 1, true, u""},
        {u"   ", true, 0, 0, 1, true, u""},
        {u"   ", false, -1, 2, 2, false, u"   "},
        // A dotless i upper-cases to I, so it can make a roman numeral.
        {u"part \u0131\u0131", true, 0, 2, 2, false, u"part II"},
        {u"a_b", true, 0, 2, 2, false, u"a b"},
        // "İ" has no one-unit lower case, yet it is a letter: no word starts after it.
        {u"\u0130STANBUL", true, 0, 0, 1, true, u"\u0130stanbul"},
        {u"\u0130stanbul", true, 0, 0, 1, true, u"\u0130stanbul"},
        {u"D\u0130LA", true, 0, 0, 1, true, u"D\u0130la"},
        // A letter without cases is a letter of its word too.
        {u"\u65e5a b", true, 0, 0, 1, true, u"\u65e5a B"},
        // Beyond the first 65,536 characters too: a pair of units is one character, a letter
        // of CJK extension B, or a letter with cases (Deseret), which the rule changes.
        {u"\U00020BB7a b", true, 0, 0, 1, true, u"\U00020BB7a B"},
        {u"\U00010428\U00010400 x", true, 0, 0, 1, true, u"\U00010400\U00010428 X"},
        {u"\U00010428\U00010400", true, 0, 0, 0, true, u"\U00010400\U00010400"},
        // A capital sigma lowered at the end of a word is the final sigma.
        {u"\u039f\u0394\u03a5\u03a3\u03a3\u0395\u0391\u03a3", true, 0, 0, 1, true,
         u"\u039f\u03b4\u03c5\u03c3\u03c3\u03b5\u03b1\u03c2"},
        {u"\u03a3\u039f\u03a6\u039f\u03a3 \u03a3\u0391\u03a3, \u0391\u03a3.", true, 0, 1, 1,
         false, u"\u03c3\u03bf\u03c6\u03bf\u03c2 \u03c3\u03b1\u03c2, \u03b1\u03c2."},
        // A sigma alone, or one that a rule leaves as it is, stays what it was.
        {u"\u03a3 \u0391\u03a3", true, 0, 1, 2, true, u"\u03c3 \u03b1\u03a3"},
        {u"\u03c3\u03b1\u03c3", true, 0, 0, 1, true, u"\u03a3\u03b1\u03c3"},
    };
    for (const Case &c : cases) {
        const NameFormatRecord format {c.trim, 0, c.bracket};
        const CaseRuleRecord rule {c.first, c.other, c.every};
        EXPECT_EQ(NormalizeText(QString::fromUtf16(c.in), false, format, rule, false),
                  QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
    }
}

TEST_F(TextNorm, FormatNameAppliesListAndArticlePlacement)
{
    // Defaults: list on, trim, add brackets, First upper, others lower, every word.
    EXPECT_EQ(FormatName("beatles, the", true), "The Beatles");
    EXPECT_EQ(FormatName("the_beatles", false), "The Beatles");
    NameFormat.ArtistStyle = 1;
    EXPECT_EQ(FormatName("The Beatles", true), "Beatles, The");
    EXPECT_EQ(FormatName("[live%20take", false), "(Live Take)");
}

TEST_F(TextNorm, FormatNameAsksTheDatabaseHook)
{
    installDatabaseHooks({nullptr, [](const QString &name, int) {
                              return name == u"abba" ? QStringLiteral("ABBA") : name;
                          }});
    const CaseRuleRecord keep {2, 2, false};
    EXPECT_EQ(NormalizeText("abba", false, NameFormat, keep, true), "ABBA");
    EXPECT_EQ(NormalizeText("abba", false, NameFormat, keep, false), "abba");
}

TEST_F(TextNorm, SimplifyTextTable)
{
    struct Case
    {
        const char16_t *in;
        bool keep;
        const char16_t *out;
    } cases[] = {
        {u"  Hello   World ", true, u"hello world"},
        {u"  Hello   World ", false, u"helloworld"},
        {u"Caf\u00e9", true, u"caf"},
        {u"AC/DC", false, u"acdc"},
        {u"ac-dc", false, u"acdc"},
        {u"\u00c4RZTE", false, u"\u00e4rzte"},
        {u"Stra\u00dfe", false, u"strae"},
        {u"a - b", true, u"a b"},
        {u"\U0001F600x", true, u"x"},
        {u"", true, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SimplifyText(QString::fromUtf16(c.in), c.keep), QString::fromUtf16(c.out));
}

TEST_F(TextNorm, SplitArticleTable)
{
    struct Case
    {
        const char16_t *in;
        const char16_t *rest;
        const char16_t *article;
    } cases[] = {
        {u"The Beatles", u"Beatles", u"the"},
        {u"Beatles, The", u"Beatles", u"the"},
        {u"Toten Hosen, Die", u"Toten Hosen", u"die"},
        {u"Die \u00c4rzte", u"Die \u00c4rzte", u""},
        {u"Theatre", u"Theatre", u""},
        {u"Them", u"Them", u""},
        {u"THEM", u"THEM", u""},
        {u"The", u"The", u""},
        {u"  (The) Who", u"Who", u"the"},
        {u"Mutter (das)", u"Mutter", u"das"},
        // The trailing scan never looks before the start of the text.
        {u"he!!", u"he!!", u""},
        {u"the!", u"", u"the"},
        {u"a the", u"a", u"the"},
        {u"The Band, The", u"Band", u"the"},
        {u"", u"", u""},
    };
    for (const Case &c : cases) {
        QString article = "junk";
        EXPECT_EQ(SplitArticle(QString::fromUtf16(c.in), article), QString::fromUtf16(c.rest))
            << QString::fromUtf16(c.in).toStdString();
        EXPECT_EQ(article, QString::fromUtf16(c.article)) << QString::fromUtf16(c.in).toStdString();
    }
}

TEST_F(TextNorm, RemoveBracketPartTable)
{
    const std::pair<QString, QString> cases[] = {
        {"abc(d)", "abc"},
        {"ab(cd)", "ab(cd)"},
        {"Yesterday (Remastered)", "Yesterday "},
        {"Song (Live", "Song "},
        {"a(b)c(d)", "ac(d)"},
        {"no brackets", "no brackets"},
        {"x)y(z", "x)y"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(RemoveBracketPart(in), out) << in.toStdString();
}

TEST_F(TextNorm, TrackNumbers)
{
    const std::pair<QString, QString> extract[] = {
        {"07 - Song 3", "3"},
        {"Track 100 - 5", ""},
        {"2005 - 03", ""},
        {"03 - 2005", "3"},
        {"00", ""},
        {"track 7", "7"},
        {"12-04", "4"},
        {"4 and 4", "4"},
        {"cd10", "10"},
        {"0007", "7"},
        {"\u0663", ""}, // Arabic-Indic three is no ASCII digit
        {"", ""},
    };
    for (const auto &[in, out] : extract)
        EXPECT_EQ(ExtractTrackNumber(in), out) << in.toStdString();

    struct Case
    {
        const char *in;
        int form;
        const char *out;
    } format[] = {
        {"track 7", 0, "07"}, {"x", 0, ""},     {"0", -1, ""},     {"12", 0, "12"},
        {"track 7", 1, "7"},  {"07", -1, "7"}, {"track 7", 2, ""}, {"00", 0, ""},
    };
    for (const Case &c : format)
        EXPECT_EQ(FormatTrackNumber(c.in, c.form), c.out) << c.in << " form " << c.form;
}

TEST_F(TextNorm, DatabaseSeamAnswersNotLoadedByDefault)
{
    EXPECT_FALSE(IsKnownArtist("Abba", false));
    EXPECT_EQ(FormatArtistName("Abba", 1), "Abba");
    EXPECT_EQ(FormatArtistName("The Who", 1), "Who, the");
    EXPECT_EQ(FormatArtistName("Who, The", 0), "the Who");
    installDatabaseHooks({[](const QString &n, bool) { return n == u"abba"; }, nullptr});
    EXPECT_TRUE(IsKnownArtist("abba", true));
    // The article placement still answers while only the artist test is installed.
    EXPECT_EQ(FormatArtistName("The Who", 1), "Who, the");
    resetDatabaseHooks();
    EXPECT_FALSE(IsKnownArtist("abba", true));
}

} // namespace
