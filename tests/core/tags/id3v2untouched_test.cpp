// A rewrite with a new title, as `fennick-bench write --v23` and `--v24` make it, leaves every
// other frame reading in mutagen as it did: further UTF-16 strings without a byte-order mark
// of their own, genres that refer to the table, every comment, lyric, user text and URL, and
// compressed frames the program cannot read.  In version 2.3 several values count as joined
// with "/", as mutagen writes them there.  The audio keeps its checksum.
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
        // Genres that refer to the table keep the 2.3 form, and 2.3 never splits.
        {"genres 17 8", 4, frame24("TCON", latinValues({"17", "8"}))},
        {"genres 17 Jazz", 4, frame24("TCON", latinValues({"17", "Jazz"}))},
        {"genres RX CR", 4, frame24("TCON", latinValues({"RX", "CR"}))},
        {"genres Jazz 17", 4, frame24("TCON", latinValues({"Jazz", "17"}))},
        {"genres Rock Jazz", 4, frame24("TCON", latinValues({"Rock", "Jazz"}))},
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
        EXPECT_EQ(mutagenframes::framesThatDiffer(old, after[i], kWritten).join(u'\n').toStdString(),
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
    EXPECT_EQ(frame("genres 17 8", 3, "TCON"), R"([["Rock","Jazz"]])");
    EXPECT_EQ(frame("genres 17 Jazz", 3, "TCON"), R"([["Rock","Jazz"]])");
    EXPECT_EQ(frame("genres RX CR", 3, "TCON"), R"([["Remix","Cover"]])");
    EXPECT_EQ(frame("genres (17)(8) in 2.3", 4, "TCON"), R"([["Rock","Jazz"]])");
    EXPECT_EQ(frame("compressed, size 0, 2.4", 3, "TPE1"), R"([["Compressed Artist"]])");
}

// The program reads what it writes the same way: a further UTF-16 string takes the first
// string's byte order, and a 2.3 genre of references reads as its first genre.
TEST(ID3v2Untouched, ByteOrderOfFurtherStringsAndGenresOfThe23Form)
{
    struct Order
    {
        const char *name;
        QByteArray body;
        QStringList values;
    };
    const Order orders[] = {
        {"le, bare", "\x01" + kLeBom + utf16le(u"Eins") + kZero2 + utf16le(u"Zwei"), {"Eins", "Zwei"}},
        {"be, bare", "\x01" + kBeBom + utf16be(u"Eins") + kZero2 + utf16be(u"Zwei"), {"Eins", "Zwei"}},
        {"le, then be", "\x01" + kLeBom + utf16le(u"Eins") + kZero2 + kBeBom + utf16be(u"Zwei") + kZero2
                            + utf16le(u"Drei"),
         {"Eins", "Zwei", "Drei"}},
        {"be, then le", "\x01" + kBeBom + utf16be(u"Eins") + kZero2 + kLeBom + utf16le(u"Zwei") + kZero2
                            + utf16be(u"Drei"),
         {"Eins", "Zwei", "Drei"}},
        // Without a mark at all the text is big-endian, as before.
        {"no marks", "\x01" + utf16be(u"Eins") + kZero2 + utf16be(u"Zwei"), {"Eins", "Zwei"}},
    };
    for (const Order &o : orders) {
        SCOPED_TRACE(o.name);
        TextFrameParts parts;
        ASSERT_TRUE(ParseTextFrame("TPE1", o.body, parts));
        EXPECT_EQ(parts.values, o.values);
    }
    // The value after a comment's description.
    const QByteArray comm = QByteArray("\x01" "eng") + kLeBom + utf16le(u"d") + kZero2 + utf16le(u"Wert");
    EXPECT_EQ(DecodeFrameText(comm.constData(), "COMM", comm.size()), QStringLiteral("Wert"));
    TextFrameParts parts;
    ASSERT_TRUE(ParseTextFrame("COMM", comm, parts));
    EXPECT_EQ(parts.description, QStringLiteral("d"));
    EXPECT_EQ(parts.values, QStringList{QStringLiteral("Wert")});

    const struct
    {
        QStringList values;
        const char *v23;
    } genres[] = {
        {{"17", "8"}, "(17)(8)"},
        {{"17", "Jazz"}, "(17)Jazz"},
        {{"RX", "CR"}, "(RX)(CR)"},
        {{"(17)", "(8)", "Jazz", "Pop"}, "(17)(8)Jazz/Pop"},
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
        if (g.v23[0] == '(')
            EXPECT_EQ(ParseGenre(JoinGenresV23(g.values)), ParseGenre(g.values.first())) << g.v23;
    }
    EXPECT_EQ(ParseGenre(QStringLiteral("RX")), QStringLiteral("Remix"));
    EXPECT_EQ(ParseGenre(QStringLiteral("CR")), QStringLiteral("Cover"));
}

} // namespace
