// A rewrite with a new title, as `fennick-bench write --v23` and `--v24` make it, leaves every
// other frame reading in mutagen as it did: further UTF-16 strings without a byte-order mark
// of their own, lone surrogates (U+FFFD where mutagen could not read them), genres that refer
// to the table, every comment, lyric, user text and URL, and compressed frames the program
// cannot read.  In version 2.3 several values count as joined with "/", as mutagen writes them
// there.  The audio keeps its checksum.
#include "core/tags/genre.h"
#include "core/tags/id3v2codec.h"
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2textframe.h"
#include "core/tags/id3v2writer.h"

#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace id3fixtures;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

const QByteArray kZero2("\0\0", 2);
const QByteArray kLeBom("\xFF\xFE", 2);
const QByteArray kBeBom("\xFE\xFF", 2);

// A frame compressed with zlib whose stated inflated size is off by `off` (or 0 when zero).
QByteArray compressed(int version, const char *id, const QByteArray &body, int off, bool zero)
{
    const QByteArray stream = qCompress(body).mid(4);
    const quint32 size = zero ? 0 : quint32(body.size() + off);
    if (version == 3)
        return frame23(id, be32(size, false) + stream, 0x80);
    return frame24(id, be32(size, true) + stream, 0x09);
}

struct Case
{
    const char *name;
    int version;
    QByteArray frames;
    // Per mutagen key, what the frame holds where mutagen misreads it (see framesThatDiffer).
    QJsonObject alsoRight = {};
};

// The title the record changes, and year frames, which each version writes its own way.
const QStringList kWritten = {"TIT2", "TYER", "TDRC"};

TEST(ID3v2Untouched, NewTitleLeavesEveryOtherFrameAsMutagenReadsIt)
{
    if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    const QByteArray title4 = frame24("TIT2", textBody(0, "Old"));
    const QByteArray title3 = frame23("TIT2", textBody(0, "Old"));
    const QByteArray artist = textBody(0, "Compressed Artist");
    const QByteArray laterMarks = "\x01" + kBeBom + utf16be(u"Eins") + kZero2 + utf16be(u"Zwei") + kZero2
                                  + kLeBom + utf16le(u"Drei") + kZero2 + utf16le(u"Vier");
    const QByteArray loneHigh("\xD8\x00", 2);
    const QByteArray loneLowLe("\x00\xDC", 2);
    const Case cases[] = {
        // A second string without a byte-order mark of its own takes the first one's order.
        {"utf16 le, second bare", 4,
         frame24("TPE1", "\x01" + kLeBom + utf16le(u"Eins") + kZero2 + utf16le(u"Zwei"))},
        {"utf16 le, second bare, three", 4,
         frame24("TALB", "\x01" + kLeBom + utf16le(u"Eins") + kZero2 + utf16le(u"Zw\u00F6i") + kZero2
                             + utf16le(u"Drei \u2603"))},
        {"utf16 le then be", 4,
         frame24("TPE1", "\x01" + kLeBom + utf16le(u"Eins") + kZero2 + kBeBom + utf16be(u"Zwei"))},
        {"utf16 be both", 4,
         frame24("TCOM", "\x01" + kBeBom + utf16be(u"Eins") + kZero2 + kBeBom + utf16be(u"Zwei"))},
        {"utf16 le, value of a described comment bare", 4,
         frame24("COMM", QByteArray("\x01" "deu") + kLeBom + utf16le(u"Notiz") + kZero2 + utf16le(u"Wert"))
             + frame24("TXXX", "\x01" + kLeBom + utf16le(u"Key") + kZero2 + utf16le(u"eins") + kZero2
                                   + utf16le(u"zwei"))},
        // A later mark sets the order of the bare strings after it (mutagen reads a bare string
        // as little-endian).  TIT1 is not the record's: it stays as stored.
        {"later marks", 4, frame24("TPE1", laterMarks) + frame24("TIT1", laterMarks),
         QJsonObject{{"TPE1", mutagenframes::texts({"Eins", "Zwei", "Drei", "Vier"})}}},
        // A lone surrogate, which mutagen cannot read, is U+FFFD in the strings joined for 2.3
        // and in a single string.
        {"lone surrogate, joined", 4,
         frame24("TPE1", "\x01" + kBeBom + utf16be(u"Ab") + loneHigh + utf16be(u"cd") + kZero2 + kBeBom
                             + utf16be(u"Two")),
         QJsonObject{{"TPE1", mutagenframes::texts({"Ab\uFFFDcd", "Two"})}}},
        {"lone surrogate, single", 3,
         frame23("TALB", "\x01" + kLeBom + utf16le(u"Ab") + loneLowLe + utf16le(u"cd")),
         QJsonObject{{"TALB", mutagenframes::texts({"Ab\uFFFDcd"})}}},
        // Genres that refer to the table keep the 2.3 form, and 2.3 never splits.
        {"genres 17 8", 4, frame24("TCON", latinValues({"17", "8"}))},
        {"genres 17 Jazz", 4, frame24("TCON", latinValues({"17", "Jazz"}))},
        {"genres RX CR", 4, frame24("TCON", latinValues({"RX", "CR"}))},
        {"genres Jazz 17", 4, frame24("TCON", latinValues({"Jazz", "17"}))},
        {"genres Rock Jazz", 4, frame24("TCON", latinValues({"Rock", "Jazz"}))},
        {"genres (17)(8) (RX)", 4, frame24("TCON", latinValues({"(17)(8)", "(RX)"}))},
        {"genres (17)Rock (8) Jazz", 4, frame24("TCON", latinValues({"(17)Rock", "(8)", "Jazz"}))},
        {"genres (17)(8) in 2.3", 3, frame23("TCON", textBody(0, "(17)(8)"))},
        {"genres (17)Jazz in 2.3", 3, frame23("TCON", textBody(0, "(17)Jazz"))},
        // The comment read is rewritten in place; every other comment, lyric, text and URL stays.
        {"two plain comments", 4,
         frame24("COMM", commentBody("eng", "", "english comment"))
             + frame24("COMM", commentBody("deu", "", "deutscher Kommentar"))},
        {"described comments only", 3,
         frame23("COMM", commentBody("eng", "iTunNORM", " 0000044E 00000000"))
             + frame23("COMM", commentBody("deu", "Notiz", "Hallo"))},
        {"comments, lyrics, texts and urls", 4,
         frame24("COMM", commentBody("eng", "", "plain"))
             + frame24("COMM", commentBody("fra", "note", "remarque"))
             + frame24("USLT", commentBody("eng", "", "la la"))
             + frame24("USLT", commentBody("deu", "", "lalala"))
             + frame24("TXXX", latinValues({"", "untitled"}))
             + frame24("TXXX", latinValues({"A", "one", "two"}))
             + frame24("WXXX", QByteArray("\0Home\0http://a.example/", 23))
             + frame24("WXXX", QByteArray("\0Shop\0http://b.example/", 23))},
        // A compressed frame whose stated size is wrong reads in mutagen; we keep it as stored.
        {"compressed, 10 more, 2.4", 4, compressed(4, "TPE1", artist, 10, false)},
        {"compressed, 10 less, 2.4", 4, compressed(4, "TPE1", artist, -10, false)},
        {"compressed, size 0, 2.4", 4, compressed(4, "TPE1", artist, 0, true)},
        {"compressed, 10 more, 2.3", 3, compressed(3, "TPE1", artist, 10, false)},
        {"compressed, 10 less, 2.3", 3, compressed(3, "TPE1", artist, -10, false)},
    };
    TempDir tmp;
    QStringList sources, outputs;
    for (const Case &c : cases) {
        const QString source = tmp.file(QString::fromUtf8(c.name) + QStringLiteral(".mp3"));
        const QByteArray title = c.version == 3 ? title3 : title4;
        ASSERT_TRUE(writeFile(source, tag(c.version, title + c.frames, 0, 64) + fakeAudio(3000)));
        sources << source;
        for (int version : {ID3v2WriteVersion::V23, ID3v2WriteVersion::V24}) {
            const QString out = tmp.file(QStringLiteral("%1 to %2.mp3")
                                             .arg(QString::fromUtf8(c.name))
                                             .arg(version == ID3v2WriteVersion::V23 ? 3 : 4));
            ASSERT_TRUE(QFile::copy(source, out));
            // What `fennick-bench write --title New` does to each file.
            ID3v2Record read;
            ASSERT_TRUE(ReadID3v2(out, read));
            TagRecord values = ID3v2ToTagRecord(read);
            values.Title = QStringLiteral("New");
            ASSERT_TRUE(WriteID3v2(out, TagRecordToID3v2(values), version, false, false, false))
                << out.toStdString();
            outputs << out;
        }
    }
    QString error;
    const QList<QJsonObject> before = mutagenframes::readEveryFrame(sources, &error);
    if (error.contains(QStringLiteral("No module named")))
        GTEST_SKIP() << "needs mutagen: " << error.toStdString();
    const QList<QJsonObject> after = mutagenframes::readEveryFrame(outputs, &error);
    ASSERT_EQ(before.size(), sources.size()) << error.toStdString();
    ASSERT_EQ(after.size(), outputs.size()) << error.toStdString();
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        SCOPED_TRACE(outputs[i].toStdString());
        const QJsonObject &old = before[i / 2];
        EXPECT_EQ(after[i].value("version").toInt(), i % 2 ? 4 : 3);
        EXPECT_EQ(after[i].value("frames").toObject().value("TIT2").toArray(),
                  mutagenframes::texts({"New"}));
        EXPECT_EQ(mutagenframes::framesThatDiffer(old, after[i], kWritten, false,
                                                  cases[i / 2].alsoRight)
                      .join(u'\n')
                      .toStdString(),
                  "");
        EXPECT_EQ(mutagenframes::audioDigest(readFile(outputs[i])),
                  mutagenframes::audioDigest(readFile(sources[i / 2])));
    }
    // The issue's own examples, as mutagen reads them: nothing garbled, nothing split.
    const auto frame = [&](const char *name, int version, const char *key) {
        for (qsizetype i = 0; i < outputs.size(); ++i) {
            if (outputs[i].endsWith(QStringLiteral("%1 to %2.mp3").arg(QString::fromUtf8(name)).arg(version)))
                return mutagenframes::json(after[i].value("frames").toObject().value(QString::fromLatin1(key)));
        }
        return std::string();
    };
    EXPECT_EQ(frame("utf16 le, second bare", 3, "TPE1"), R"([["Eins/Zwei"]])");
    EXPECT_EQ(frame("later marks", 3, "TPE1"), R"([["Eins/Zwei/Drei/Vier"]])");
    EXPECT_EQ(frame("lone surrogate, joined", 3, "TPE1"), "[[\"Ab\uFFFDcd/Two\"]]");
    EXPECT_EQ(frame("lone surrogate, single", 3, "TALB"), "[[\"Ab\uFFFDcd\"]]");
    EXPECT_EQ(frame("lone surrogate, single", 4, "TALB"), "[[\"Ab\uFFFDcd\"]]");
    EXPECT_EQ(frame("genres (17)(8) (RX)", 3, "TCON"), R"([["Rock","Jazz","Remix"]])");
    EXPECT_EQ(frame("genres (17)Rock (8) Jazz", 3, "TCON"), R"([["Rock","Jazz"]])");
    EXPECT_EQ(frame("genres 17 8", 3, "TCON"), R"([["Rock","Jazz"]])");
    EXPECT_EQ(frame("genres 17 Jazz", 3, "TCON"), R"([["Rock","Jazz"]])");
    EXPECT_EQ(frame("genres RX CR", 3, "TCON"), R"([["Remix","Cover"]])");
    EXPECT_EQ(frame("genres (17)(8) in 2.3", 4, "TCON"), R"([["Rock","Jazz"]])");
    EXPECT_EQ(frame("compressed, size 0, 2.4", 3, "TPE1"), R"([["Compressed Artist"]])");
}

// The program reads the strings of a frame by one rule, in the reader and in a rewrite: a
// UTF-16 string without a byte-order mark of its own takes the order of the nearest string
// before it that had one (a description counts), big-endian where none had; a lone surrogate
// reads as U+FFFD.  A 2.3 genre of references reads as its first genre.
TEST(ID3v2Untouched, ByteOrderOfFurtherStringsAndGenresOfThe23Form)
{
    const QByteArray bom = kBeBom;
    const QByteArray mob = kLeBom;
    const auto be = [](const char16_t *s) { return utf16be(s); };
    const auto le = [](const char16_t *s) { return utf16le(s); };
    const QByteArray z = kZero2;
    const QByteArray hi("\xD8\x00", 2);
    struct Order
    {
        const char *name;
        const char *id;
        QByteArray body;
        QString description;
        QStringList values;
    };
    const Order orders[] = {
        {"le, bare", "TPE1", "\x01" + mob + le(u"Eins") + z + le(u"Zwei"), {}, {"Eins", "Zwei"}},
        {"be, bare", "TPE1", "\x01" + bom + be(u"Eins") + z + be(u"Zwei"), {}, {"Eins", "Zwei"}},
        // A later mark sets the order of the bare strings after it, not the first string's.
        {"be, bare, le, bare", "TPE1",
         "\x01" + bom + be(u"Eins") + z + be(u"Zwei") + z + mob + le(u"Drei") + z + le(u"Vier"), {},
         {"Eins", "Zwei", "Drei", "Vier"}},
        {"le, then be, bare", "TALB",
         "\x01" + mob + le(u"Eins") + z + bom + be(u"Zwei") + z + be(u"Drei \u2603"), {},
         {"Eins", "Zwei", "Drei \u2603"}},
        {"be, then le, bare, bare", "TCOM",
         "\x01" + bom + be(u"Eins") + z + mob + le(u"Zwei") + z + le(u"Drei") + z + le(u"Vier"), {},
         {"Eins", "Zwei", "Drei", "Vier"}},
        // Without a mark at all the text is big-endian, as before; a mark later still counts.
        {"no marks", "TPE1", "\x01" + be(u"Eins") + z + be(u"Zwei"), {}, {"Eins", "Zwei"}},
        {"bare, le, bare", "TPE1", "\x01" + be(u"Eins") + z + mob + le(u"Zwei") + z + le(u"Drei"),
         {}, {"Eins", "Zwei", "Drei"}},
        // The description is the frame's first string.
        {"comment, value bare after le", "COMM",
         QByteArray("\x01" "eng") + mob + le(u"d") + z + le(u"Wert"), "d", {"Wert"}},
        {"comment, value bare after bare", "COMM",
         QByteArray("\x01" "deu") + be(u"d") + z + be(u"Wert"), "d", {"Wert"}},
        {"comment, le after be", "COMM",
         QByteArray("\x01" "eng") + bom + be(u"Notiz") + z + mob + le(u"Wert"), "Notiz", {"Wert"}},
        {"lyrics, bare description, le text", "USLT",
         QByteArray("\x01" "eng") + be(u"d") + z + mob + le(u"la la"), "d", {"la la"}},
        {"user text, be, le, bare", "TXXX",
         "\x01" + bom + be(u"Key") + z + mob + le(u"eins") + z + le(u"zwei"), "Key",
         {"eins", "zwei"}},
        {"user text, le, bare, be, bare", "TXXX",
         "\x01" + mob + le(u"Key") + z + le(u"eins") + z + bom + be(u"zwei") + z + be(u"drei"),
         "Key", {"eins", "zwei", "drei"}},
        {"user url, le description", "WXXX", "\x01" + mob + le(u"Home") + z + "http://x.example/",
         "Home", {"http://x.example/"}},
        // A lone surrogate is U+FFFD where it stood, pairs stay, the strings after it too.
        {"lone high", "TPE1", "\x01" + bom + be(u"Ab") + hi + be(u"cd") + z + bom + be(u"Two"), {},
         {"Ab\uFFFDcd", "Two"}},
        {"lone low, le, then bare", "TALB",
         "\x01" + mob + le(u"Ab") + QByteArray("\x00\xDC", 2) + z + le(u"x\U0001F3B5"), {},
         {"Ab\uFFFD", "x\U0001F3B5"}},
        {"lone high in a description", "TXXX", "\x01" + bom + "\xDB\xFF" + z + bom + be(u"v"),
         "\uFFFD", {"v"}},
        {"lone high, big-endian encoding", "TPE1", "\x02" + be(u"A") + hi + z + be(u"B"), {},
         {"A\uFFFD", "B"}},
    };
    for (const Order &o : orders) {
        SCOPED_TRACE(o.name);
        TextFrameParts parts;
        ASSERT_TRUE(ParseTextFrame(o.id, o.body, parts));
        EXPECT_EQ(parts.description, o.description);
        EXPECT_EQ(parts.values, o.values);
        // The reader's value is the first of them.
        EXPECT_EQ(DecodeFrameText(o.body.constData(), o.id, o.body.size()), o.values.first());
    }

    const struct
    {
        QStringList values;
        const char *v23;
    } genres[] = {
        {{"17", "8"}, "(17)(8)"},
        {{"17", "Jazz"}, "(17)Jazz"},
        {{"RX", "CR"}, "(RX)(CR)"},
        // Jazz is (8): a genre goes out once.
        {{"(17)", "(8)", "Jazz", "Pop"}, "(17)(8)Pop"},
        // Values holding references as version 2.3 writes them: their genres are read.
        {{"(17)(8)", "(RX)"}, "(17)(8)(RX)"},
        {{"(17)Rock", "(8)", "Jazz"}, "(17)(8)"},
        {{"(0)(13)Jazz", "RX"}, "(0)(13)Jazz/Remix"},
        {{"(17)Rock", "Krautrock"}, "(17)Krautrock"},
        {{"Krautrock", "(17)Rock", "(8)"}, "Krautrock/Rock/Jazz"},
        {{"Jazz", "(17)(8)"}, "Jazz/Rock"},
        {{"Pop", "Jazz", "Pop"}, "Pop/Jazz"},
        // Not a reference: kept as the text it is.
        {{"Jazz", "(rx)", "(17"}, "Jazz/(rx)/(17"},
        // Texts are joined as every other frame's.
        {{"Rock", "Jazz"}, "Rock/Jazz"},
        // A reference after a text has no 2.3 form: its name.
        {{"Jazz", "17", "RX"}, "Jazz/Rock/Remix"},
        // A number the table does not name is a text.
        {{"200", "17"}, "200/Rock"},
    };
    for (const auto &g : genres) {
        EXPECT_EQ(JoinGenresV23(g.values), QString::fromUtf8(g.v23)) << g.v23;
        // Led by a reference, the program reads the 2.3 text as it reads the first value.
        if (g.v23[0] == '(') {
            EXPECT_EQ(ParseGenre(JoinGenresV23(g.values)), ParseGenre(g.values.first())) << g.v23;
        }
    }
    EXPECT_EQ(ParseGenre(QStringLiteral("RX")), QStringLiteral("Remix"));
    EXPECT_EQ(ParseGenre(QStringLiteral("CR")), QStringLiteral("Cover"));
}

} // namespace
