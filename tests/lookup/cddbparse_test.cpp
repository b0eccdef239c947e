/*
 * Checks the parsers for CDDB query replies and xmcd record text against table-driven cases. Each
 * row is fed to the parser, and its status, candidates or fields are compared, with the row's name
 * attached to every failed expectation. Further tests pin how a list line splits into artist and
 * album, and what control characters in a raw reply decoded by decodeReplyBody turn into. The last
 * test pins which category and disc-id strings the record URL checks accept.
 */
#include "lookup/cddbparse.h"
#include "lookup/replytext.h"

#include <gtest/gtest.h>

namespace {

// One query reply and what parsing it must yield; expected holds the candidates in the reply's
// order, in the form flatten builds.
struct QueryCase
{
    const char *name;
    const char *reply;
    CddbQueryStatus status;
    QStringList expected;  // "category|discid|text" per candidate
};

// Joins each candidate's category, disc id and text with '|' so a whole candidate list compares as
// one QStringList; an empty text leaves a trailing '|', as in the "exact without text" row.
QStringList flatten(const CddbQueryReply &reply)
{
    QStringList out;
    for (const auto &c : reply.candidates)
        out << c.category + u'|' + c.discId + u'|' + c.text;
    return out;
}

TEST(CddbParse, QueryReplies)
{
    // Rows cover blank input (Empty), a 200 single match with or without text, and 210 and 211
    // lists with CRLF or LF endings. Every other code or page counts as Other. In the LF list, a
    // line whose text has no slash, a one-word line and an empty line are dropped, and the jazz
    // line after the dot still counts.
    const QueryCase cases[] = {
        {"empty", "", CddbQueryStatus::Empty, {}},
        {"blanks", "   ", CddbQueryStatus::Empty, {}},
        {"exact", "200 rock 7a0b1c0d Pink Floyd / The Wall\r\n", CddbQueryStatus::Exact,
         {"rock|7a0b1c0d|Pink Floyd / The Wall"}},
        {"exact without text", "200 rock 7a0b1c0d", CddbQueryStatus::Exact, {"rock|7a0b1c0d|"}},
        {"list crlf", "211 Found inexact matches, list follows (until terminating `.')\r\n"
                      "rock 7a0b1c0d Pink Floyd / The Wall\r\n"
                      "misc 12345678 Pink Floyd / The Wall (Disc 2)\r\n"
                      ".\r\n",
         CddbQueryStatus::List,
         {"rock|7a0b1c0d|Pink Floyd / The Wall", "misc|12345678|Pink Floyd / The Wall (Disc 2)"}},
        {"list lf, junk lines skipped, scan goes past the dot",
         "210 Found exact matches, list follows\n"
         "rock 7a0b1c0d No slash here\n"
         "shortline\n"
         "\n"
         ".\n"
         "jazz 0000ffff A / B\n",
         CddbQueryStatus::List, {"jazz|0000ffff|A / B"}},
        {"no match", "202 No match found\r\n", CddbQueryStatus::Other, {}},
        {"forbidden", "403 Database entry is corrupt\r\n", CddbQueryStatus::Other, {}},
        {"server error", "500 Command syntax error\r\n", CddbQueryStatus::Other, {}},
        {"html page", "<html><body>Not Found</body></html>", CddbQueryStatus::Other, {}},
    };
    for (const auto &c : cases) {
        const CddbQueryReply reply = parseCddbQueryReply(QString::fromUtf8(c.reply));
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(flatten(reply), c.expected) << c.name;
    }
}

TEST(CddbParse, ListLineDividesAtBlankSlashBlank)
{
    // A " / " divides before a bare "/", so a slash inside the artist stays; with no " / " the
    // first bare "/" divides, and later " / " pieces stay in the album.
    const struct { const char *line; const char *artist; const char *album; } cases[] = {
        {"rock 7a0b1c0d AC/DC / Back in Black", "AC/DC", "Back in Black"},
        {"rock 7a0b1c0d Bob Marley / Live / At the Lyceum", "Bob Marley", "Live / At the Lyceum"},
        {"rock 7a0b1c0d Artist/Album", "Artist", "Album"},  // no " / ": the first "/"
        {"rock 7a0b1c0d  / Untitled", "", " Untitled"},  // the blanks before "/" divide pieces
    };
    for (const auto &c : cases) {
        // Wraps the line as the only entry of a 211 list, so it takes the same path as a line in a
        // real list reply.
        const auto reply = parseCddbQueryReply(QStringLiteral("211 list\n%1\n.\n").arg(c.line));
        ASSERT_EQ(reply.candidates.size(), 1) << c.line;
        EXPECT_EQ(reply.candidates[0].artistPart, c.artist) << c.line;
        EXPECT_EQ(reply.candidates[0].albumPart, c.album) << c.line;
    }
}

// One record text and the fields it must give; an empty string means the field is absent, and
// titles are indexed by track number.
struct RecordCase
{
    const char *name;
    const char *text;
    const char *artist;
    const char *album;
    const char *year;
    const char *genre;
    QStringList titles;
};

TEST(CddbParse, XmcdRecords)
{
    // Rows cover CRLF and LF endings, lower-case keys, and a DYEAR of 0 read as no year. Repeated
    // keys join in order, and a gap in TTITLE numbers stays an empty title. Indexes below 0 or
    // from 256 up are dropped, and one that is not a number is appended. Comment and junk lines
    // are skipped. Escapes are decoded after continued keys join: "Split\" plus "nacross lines"
    // gives "Split\nacross lines", whose \n becomes a blank.
    const RecordCase cases[] = {
        {"crlf record",
         "# xmcd\r\n#\r\nDISCID=7a0b1c0d\r\nDTITLE=Pink Floyd / The Wall\r\nDYEAR=1979\r\n"
         "DGENRE=Rock\r\nTTITLE0=In the Flesh?\r\nTTITLE1=The Thin Ice\r\nEXTD=\r\n",
         "Pink Floyd", "The Wall", "1979", "Rock", {"In the Flesh?", "The Thin Ice"}},
        {"lf, lower-case keys, utf-8", "dtitle=Bj\xC3\xB6rk / Homogenic\nttitle0=J\xC3\xB3ga\n",
         "Björk", "Homogenic", "", "", {"Jóga"}},
        {"year 0 is no year", "DTITLE=A / B\nDYEAR=0\n", "A", "B", "", "", {}},
        {"year keeps its blank", "DTITLE=A / B\nDYEAR= 1999\n", "A", "B", " 1999", "", {}},
        {"no separator: all artist", "DTITLE=Just An Artist \n", "Just An Artist ", "", "", "", {}},
        {"blank-slash-blank wins over slash", "DTITLE=AC/DC / Back in Black\n", "AC/DC",
         "Back in Black", "", "", {}},
        {"bare slash", "DTITLE=Artist/Album\n", "Artist", "Album", "", "", {}},
        {"continued keys append",
         "DTITLE=Some Very Long Artist Name / A Very Long Al\nDTITLE=bum Title\n"
         "TTITLE0=First part of a long \nTTITLE0=title\n",
         "Some Very Long Artist Name", "A Very Long Album Title", "", "",
         {"First part of a long title"}},
        {"tracks 0..2", "TTITLE0=a\nTTITLE1=b\nTTITLE2=c\n", "", "", "", "", {"a", "b", "c"}},
        {"gap stays empty", "TTITLE0=a\nTTITLE2=c\n", "", "", "", "", {"a", "", "c"}},
        {"indexes out of range ignored", "TTITLE0=a\nTTITLE-1=x\nTTITLE256=y\nTTITLE99999999999=z\n",
         "", "", "", "", {"a"}},
        {"index without number appends", "TTITLE0=a\nTTITLEX=b\n", "", "", "", "", {"a", "b"}},
        {"comment and junk lines", "#DTITLE=No / No\nno equals sign\nDTITLE=Yes / Yes\n", "Yes",
         "Yes", "", "", {}},
        {"error page", "<html>500 Internal Server Error</html>", "", "", "", "", {}},
        {"escapes decoded, a break or a tab a blank",
         "DTITLE=Back\\\\Slash / Line\\nBreak\nDGENRE=Rock\\tPop\n"
         "TTITLE0=Part 1\\nPart 2\nTTITLE1=Tab\\there\nTTITLE2=Keep \\x and end\\\n"
         "TTITLE3=Split\\\nTTITLE3=nacross lines\n",
         "Back\\Slash", "Line Break", "", "Rock Pop",
         {"Part 1 Part 2", "Tab here", "Keep \\x and end\\", "Split across lines"}},
    };
    for (const auto &c : cases) {
        const CddbRecordText r = parseCddbRecordText(QString::fromUtf8(c.text));
        // Every row, even the HTML error page, counts as valid; only the empty QString below does
        // not.
        EXPECT_TRUE(r.valid) << c.name;
        EXPECT_EQ(r.artist, QString::fromUtf8(c.artist)) << c.name;
        EXPECT_EQ(r.album, QString::fromUtf8(c.album)) << c.name;
        EXPECT_EQ(r.year, QString::fromUtf8(c.year)) << c.name;
        EXPECT_EQ(r.genre, QString::fromUtf8(c.genre)) << c.name;
        EXPECT_EQ(r.titles, c.titles) << c.name;
        // A CRLF record must not leave its carriage return on any title.
        for (const QString &t : r.titles)
            EXPECT_FALSE(t.contains(u'\r')) << c.name;
    }
    EXPECT_FALSE(parseCddbRecordText(QString()).valid);
}

// A control character sent as it stands is no text: shown, it is invisible or worse (an
// escape sequence), and a NUL ends the value a tag can hold, so the file would get less than
// the window showed.  Each becomes a blank, as the escaped line breaks and tabs do.
TEST(CddbParse, ControlCharactersInValuesBecomeBlanks)
{
    // The split literals such as "19\x01" "79" stop each hex escape from taking in the digits that
    // follow it.
    const char raw[] = "DTITLE=Pink\0Floyd / The\x1b[31mWall\n"
                       "DYEAR=19\x01" "79\nDGENRE=Rock\x7F" "Pop\n"
                       "TTITLE0=In the\tFlesh\nTTITLE1=Thin\0Ice\x1f\n";
    // The array is sized by the compiler, so the embedded NULs stay in; subtracting one drops only
    // the closing terminator.
    const QByteArray reply(raw, sizeof raw - 1);
    const CddbRecordText r = parseCddbRecordText(decodeReplyBody(reply));
    EXPECT_EQ(r.artist, "Pink Floyd");
    // Only the escape byte becomes a blank; the printable bracket sequence after it stays in the
    // album.
    EXPECT_EQ(r.album, "The [31mWall");
    EXPECT_EQ(r.year, "19 79");
    EXPECT_EQ(r.genre, "Rock Pop");
    // The control byte at the end of the second title becomes a trailing blank, which is kept, not
    // trimmed.
    EXPECT_EQ(r.titles, QStringList({"In the Flesh", "Thin Ice "}));
}

TEST(CddbParse, IdFormsForRecordUrls)
{
    // Lower-case words pass as categories; a capital letter, path characters and the empty string
    // fail.
    EXPECT_TRUE(isCddbCategory("rock"));
    EXPECT_TRUE(isCddbCategory("newage"));
    EXPECT_FALSE(isCddbCategory("Rock"));
    EXPECT_FALSE(isCddbCategory("../etc"));
    EXPECT_FALSE(isCddbCategory(""));
    // A disc id needs exactly eight hex digits in either case; seven digits, a non-hex letter or a
    // slash fail.
    EXPECT_TRUE(isCddbDiscId("7a0b1c0d"));
    EXPECT_TRUE(isCddbDiscId("7A0B1C0D"));
    EXPECT_FALSE(isCddbDiscId("7a0b1c0"));
    EXPECT_FALSE(isCddbDiscId("7a0b1c0g"));
    EXPECT_FALSE(isCddbDiscId("1234/678"));
}

} // namespace
