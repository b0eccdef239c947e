// A rewrite keeps what the program does not show: a frame whose value the user left as it was
// keeps its further values, its track total and its description, in either version and
// converted either way; a value the user changed replaces the frame.  Judged by mutagen on
// tags mutagen wrote.
#include "core/tags/id3v2reader.h"
#include "core/tags/id3v2writer.h"

#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using mutagenframes::json;
using mutagenframes::texts;

// A byte string literal with its zero bytes.
template <size_t N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

struct Case
{
    const char *name;
    int from;  // version mutagen wrote
    int to;    // version we write
    // What the user set (empty: the value as read).
    const char *artist;
    const char *genre;
    const char *track;
    const char *comment;
    const char *url;
    // Whether a value counts as the one read when only its letter case differs (as the
    // program's letter-case rule changes it).
    bool caseRule;
    bool utf16;  // the setting UnicodeTags
    // What mutagen reads afterwards.
    QJsonArray tpe1;
    QJsonArray genres;
    QJsonArray trck;
    QJsonArray comm;
    QJsonArray wxxx;
};

const QJsonArray kComment{texts({"deu", "Notiz", "Hallo"})};
const QJsonArray kUrl{texts({"Home", "http://x.example/"})};

TEST(ID3v2Keep, UnchangedValuesKeepWhatTheProgramDoesNotShow)
{
    if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    const Case cases[] = {
        {"2.4 kept", 4, 4, "", "", "", "", "", false, false, texts({"artist one", "Artist Two"}),
         texts({"Rock", "Jazz"}), texts({"1/7"}), kComment, kUrl},
        {"2.4 to 2.3", 4, 3, "", "", "", "", "", false, false, texts({"artist one/Artist Two"}),
         texts({"Rock/Jazz"}), texts({"1/7"}), kComment, kUrl},
        {"2.3 kept", 3, 3, "", "", "", "", "", false, false, texts({"artist one/Artist Two"}),
         texts({"Rock/Jazz"}), texts({"1/7"}), kComment, kUrl},
        // A text is never split at "/": "AC/DC" is one name.
        {"2.3 to 2.4", 3, 4, "", "", "", "", "", false, false, texts({"artist one/Artist Two"}),
         texts({"Rock/Jazz"}), texts({"1/7"}), kComment, kUrl},
        // Only the first value is the user's; the others stay.
        {"letter case", 4, 4, "Artist One", "rock", "", "", "", true, false,
         texts({"Artist One", "Artist Two"}), texts({"Rock", "Jazz"}), texts({"1/7"}), kComment,
         kUrl},
        {"letter case to 2.3", 4, 3, "Artist One", "", "", "", "", true, false,
         texts({"Artist One/Artist Two"}), texts({"Rock/Jazz"}), texts({"1/7"}), kComment, kUrl},
        // Values the user changed replace their frames as they always did.
        {"changed", 4, 4, "Someone", "Pop", "2", "Neu", "http://y.example/", false, false,
         texts({"Someone"}), texts({"Pop"}), texts({"2"}), QJsonArray{texts({"eng", "", "Neu"})},
         QJsonArray{texts({"", "http://y.example/"})}},
        {"changed 2.3", 3, 3, "Artist One", "Pop", "3/7", "Neu", "http://y.example/", false, false,
         texts({"Artist One"}), texts({"Pop"}), texts({"3/7"}),
         QJsonArray{texts({"eng", "", "Neu"})}, QJsonArray{texts({"", "http://y.example/"})}},
        // In UTF-16 throughout, what the user left stays all the same.
        {"UTF-16 setting", 4, 3, "", "", "", "", "", false, true, texts({"artist one/Artist Two"}),
         texts({"Rock/Jazz"}), texts({"1/7"}), kComment, kUrl},
    };
    TempDir tmp;
    QStringList paths;
    QList<QByteArray> audio;
    for (const Case &c : cases) {
        const QString path = tmp.file(QString::fromUtf8(c.name) + QStringLiteral(".mp3"));
        ASSERT_TRUE(writeFile(path, id3fixtures::fakeAudio(5000)));
        QString error;
        if (!mutagenframes::tagFiles({path}, c.from, &error))
            GTEST_SKIP() << "needs mutagen: " << error.toStdString();
        audio << mutagenframes::audioDigest(readFile(path));
        paths << path;
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        ID3v2Record read;
        ASSERT_TRUE(ReadID3v2(paths[qsizetype(i)], read));
        TagRecord values = ID3v2ToTagRecord(read);
        values.Title = QStringLiteral("New title");
        const auto set = [](QString &field, const char *v) {
            if (*v)
                field = QString::fromUtf8(v);
        };
        set(values.Artist, c.artist);
        set(values.Genre, c.genre);
        set(values.Track, c.track);
        set(values.Comment, c.comment);
        set(values.URL, c.url);
        ID3v2SameValue same;
        if (c.caseRule)
            same = [](int, const QString &r, const QString &w) {
                return r.compare(w, Qt::CaseInsensitive) == 0;
            };
        ASSERT_TRUE(WriteID3v2(paths[qsizetype(i)], TagRecordToID3v2(values),
                               c.to == 4 ? ID3v2WriteVersion::V24 : ID3v2WriteVersion::V23, false,
                               c.utf16, false, nullptr, same));
    }
    QString error;
    const QList<QJsonObject> after = mutagenframes::readFrames(paths, &error);
    ASSERT_EQ(after.size(), qsizetype(std::size(cases))) << error.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const QJsonObject &r = after[qsizetype(i)];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.value("version").toInt(), c.to);
        EXPECT_EQ(json(r.value("TIT2")), json(texts({"New title"})));
        EXPECT_EQ(json(r.value("TALB")), json(texts({"Album"})));
        EXPECT_EQ(json(r.value("TPE1")), json(c.tpe1));
        EXPECT_EQ(json(r.value("genres")), json(c.genres));
        EXPECT_EQ(json(r.value("TRCK")), json(c.trck));
        EXPECT_EQ(json(r.value("COMM")), json(c.comm));
        EXPECT_EQ(json(r.value("WXXX")), json(c.wxxx));
        EXPECT_EQ(mutagenframes::audioDigest(readFile(paths[qsizetype(i)])), audio[qsizetype(i)]);
    }
}

// What the first value is written as does not change: a formatted value goes out as any new
// value, next to the old total; the further values may need UTF-16 where the first does not.
TEST(ID3v2Keep, FramesBuiltOnTheOldOne)
{
    namespace fx = id3fixtures;
    const QString unicode = QString::fromUtf8("Zweiter \u2603 \U0001F3B5");
    const QByteArray frames = fx::frame24("TPE1", fx::textBody(3, "One") + '\0' + unicode.toUtf8())
                              + fx::frame24("TRCK", fx::textBody(0, "3/12"))
                              + fx::frame24("COMM", QByteArray("\0fra", 4) + "desc" + '\0' + "text")
                              + fx::frame24("TCON", fx::textBody(0, "(17)(8)"))
                              + fx::frame24("TXXX",
                                            fx::textBody(0, "Key") + '\0' + "v1" + '\0' + "v2");
    KeptFrames kept;
    const QByteArray file = fx::tag(4, frames) + fx::fakeAudio(1000);
    const MemoryByteSource source(file);
    CollectKeptFrames(source, kept);
    ASSERT_EQ(kept.size(), 5);

    ID3v2Record record;
    record[ID3v2Slot::TPE1] = QStringLiteral("One");
    record[ID3v2Slot::TRCK] = QStringLiteral("03");
    record[ID3v2Slot::COMM] = QStringLiteral("text");
    record[ID3v2Slot::TXXX] = QStringLiteral("v1");
    record[ID3v2Slot::TCON] = QStringLiteral("Rock");
    const ID3v2SameValue formatted = [](int slot, const QString &r, const QString &w) {
        return r == w || (slot == ID3v2Slot::TRCK && w == u"03" && r.startsWith(u"3/"));
    };
    for (int version : {ID3v2WriteVersion::V24, ID3v2WriteVersion::V23}) {
        SCOPED_TRACE(version);
        const QByteArray tag = BuildID3v2Tag(record, kept, version, false, 0, formatted);
        ASSERT_FALSE(tag.isEmpty());
        const bool v24 = version == ID3v2WriteVersion::V24;
        // The value read goes out as stored where the version allows; version 2.3 joins the
        // values in UTF-16, the letter beyond U+FFFF as its surrogate pair.
        const QByteArray tpe1 = v24 ? bytes("\x03One\0") + unicode.toUtf8()
                                    : bytes("\x01\xFE\xFF\0O\0n\0e\0/\0Z\0w\0e\0i\0t\0e\0r\0 "
                                            "\x26\x03\0 \xD8\x3C\xDF\xB5\0\0");
        EXPECT_TRUE(tag.contains(tpe1));
        EXPECT_TRUE(tag.contains(bytes("TRCK\0\0\0\x07\0\0\0" "03/12\0")));
        EXPECT_TRUE(tag.contains(bytes("\0fradesc\0text")));
        // A genre read as "Rock" from references to the table keeps them all.
        EXPECT_TRUE(tag.contains(bytes("\0(17)(8)")));
        EXPECT_FALSE(tag.contains("(17)Rock"));
        EXPECT_TRUE(tag.contains(v24 ? bytes("\0Key\0v1\0v2") : bytes("\0Key\0v1/v2\0")));

        // A track written anew without being the one read goes without its total.
        ID3v2Record changed = record;
        changed[ID3v2Slot::TRCK] = QStringLiteral("04");
        const QByteArray other = BuildID3v2Tag(changed, kept, version, false, 0, formatted);
        EXPECT_TRUE(other.contains(bytes("TRCK\0\0\0\x04\0\0\0" "04\0")));
        EXPECT_FALSE(other.contains("/12"));
    }
}

} // namespace
