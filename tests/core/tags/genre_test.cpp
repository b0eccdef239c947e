/*
 * Checks the genre table, lookups by number and by name, parsing a stored genre into a name and
 * formatting a name back. The last test compares the table with mutagen's list, and it skips when
 * python3 or mutagen cannot be run.
 */
#include "core/tags/genre.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(Genre, NamesAndIndexes)
{
    EXPECT_EQ(GenreNames().size(), 148);
    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(147), "SynthPop");
    // Numbers outside the table give an empty name.
    EXPECT_EQ(GenreName(148), "");
    EXPECT_EQ(GenreName(255), "");
    EXPECT_EQ(GenreName(-1), "");
    // Name lookup ignores case and surrounding blanks, and 255 means no match.
    EXPECT_EQ(GenreIndex(" rock "), 17);
    EXPECT_EQ(GenreIndex("Alternative Rock"), 255);
    EXPECT_EQ(GenreIndex("Alt. Rock"), 40);
    EXPECT_EQ(GenreIndex(""), 255);
    for (int i = 0; i < 148; ++i)
        EXPECT_EQ(GenreIndex(GenreName(i).toUpper()), i) << i;
}

TEST(Genre, ParseAndFormat)
{
    const struct {
        const char *in;
        const char *parsed;
    } parse[] = {
        {"(17)", "Rock"},    {"(17)Rock", "Rock"}, {"(RX)", "Remix"}, {"(CR)", "Cover"},
        {"(rx)", "(rx)"},    {"()", "()"},         {"Rock", "Rock"},  {"(148)", ""},
        {"(255)", ""},       {"Jazz", "Jazz"},     {")(17", ")(17"},  {"( 8 )", "Jazz"},
        {"Rock (live)", "Rock (live)"}, {"13", "Pop"}, {"017", "Rock"},
        {"148", "148"},      {"2000", "2000"},     {" 13", " 13"},    {"13 ", "13 "},
    };
    // A parenthesised number, a bare number in the table, and RX or CR in capitals become names. A
    // parenthesised number outside the table becomes empty, and anything else passes through
    // unchanged.
    for (const auto &c : parse)
        EXPECT_EQ(ParseGenre(QString::fromLatin1(c.in)), QString::fromLatin1(c.parsed)) << c.in;
    // A known name gains its number in parentheses and takes the table's spelling, while an
    // unknown one is left as it is.
    EXPECT_EQ(FormatGenre("hip-hop"), "(7)Hip-Hop");
    EXPECT_EQ(FormatGenre("Eurodisco"), "Eurodisco");
    EXPECT_EQ(FormatGenre("Rock"), "(17)Rock");
}

// Our list is the published one; mutagen carries a corrected spelling at a few numbers
// (and writes 147 as "Synthpop").
TEST(Genre, MatchesMutagenExceptForItsCorrections)
{
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c", "from mutagen.id3 import TCON\nprint('\\n'.join(TCON.GENRES[:148]))"});
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        GTEST_SKIP() << "python3-mutagen is not installed (./test installs it)";
    const QStringList theirs =
        QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(theirs.size(), 148);
    // At these numbers the names must differ from mutagen's, and at every other number they must
    // match exactly.
    const QList<int> corrected = {59, 67, 84, 85, 123, 133, 136, 140, 147};
    for (int i = 0; i < 148; ++i) {
        if (corrected.contains(i))
            EXPECT_NE(GenreName(i).toStdString(), theirs[i].toStdString()) << i;
        else
            EXPECT_EQ(GenreName(i).toStdString(), theirs[i].toStdString()) << i;
    }
}

} // namespace
