// The tag job over files tagged by mutagen: what the user did not change keeps its further
// values, its track total and its description through the rewrite, in either version and
// converted either way, while the program's own formatting (letter case, the track's digits)
// is written; a value the user changed replaces its frame.  Judged by mutagen, and the audio
// by its checksum.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include "core/tags/id3v2reader.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using mutagenframes::json;
using mutagenframes::texts;
using jobkit::NoView;

struct Case
{
    const char *name;
    int from;
    int to;
    bool edited;  // the user typed a new artist and track
    QJsonArray tpe1;
    QJsonArray genres;
    QJsonArray trck;
};

TEST(TagJobFrames, WhatTheUserDidNotChangeKeepsItsFurtherValuesTotalsAndDescriptions)
{
    if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    const Case cases[] = {
        {"v24", 4, 4, false, texts({"Artist One", "Artist Two"}), texts({"Rock", "Jazz"}),
         texts({"01/7"})},
        {"v24 to v23", 4, 3, false, texts({"Artist One/Artist Two"}), texts({"Rock/Jazz"}),
         texts({"01/7"})},
        {"v23", 3, 3, false, texts({"Artist One/Artist Two"}), texts({"Rock/Jazz"}),
         texts({"01/7"})},
        {"v23 to v24", 3, 4, false, texts({"Artist One/Artist Two"}), texts({"Rock/Jazz"}),
         texts({"01/7"})},
        {"edited", 4, 4, true, texts({"Someone Else"}), texts({"Rock", "Jazz"}), texts({"05"})},
        {"edited v23", 3, 3, true, texts({"Someone Else"}), texts({"Rock/Jazz"}), texts({"05"})},
    };
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    SetDefaultOptions();
    ID3v1WriteMode = 1;
    ID3v2WriteMode = 0;
    UnicodeTags = false;
    ClearID3v2 = false;
    // The program's own formatting: every word begins with a capital, two-digit tracks.
    CaseRule = {0, 2, true};
    TrackNumberForm = 0;
    TempDir tmp;
    FolderNaming.BaseFolder = tmp.path() + QStringLiteral("music");
    ResetFileList();

    NoView view;
    core::JobContext ctx;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            tmp.path() + QStringLiteral("in/%1/track.mp3").arg(QString::fromUtf8(c.name));
        ASSERT_TRUE(writeFile(path, id3fixtures::fakeAudio(6000)));
        QString error;
        if (!mutagenframes::tagFiles({path}, c.from, &error))
            GTEST_SKIP() << "needs mutagen: " << error.toStdString();
        const QByteArray audio = mutagenframes::audioDigest(readFile(path));

        ResetFileList();
        clsMP3File &file = AppendFileObject(path);
        file.ProcessOffline();
        // The values of the ID3v2 tag, as the user picks them for a file.
        file.DataSource = DataSource::ID3v2;
        file.TagOffline();
        if (c.edited) {
            file.SetParsedTagItem(TagItem::Artist, QStringLiteral("someone else"));
            file.SetParsedTagItem(TagItem::Track, QStringLiteral("5"));
            file.FormatTag(false);
        }
        ID3v2Version = c.to;
        batch::FileListTagFiles files;
        const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
        ASSERT_EQ(outcome.deleted, 1) << view.failureLines();

        // The job moved the file into the base folder: the one mp3 file there.
        const QStringList written = jobkit::mp3sBelow(FolderNaming.BaseFolder);
        ASSERT_EQ(written.size(), 1);
        const QList<QJsonObject> after = mutagenframes::readFrames(written, &error);
        ASSERT_EQ(after.size(), 1) << error.toStdString();
        const QJsonObject &r = after.first();
        EXPECT_EQ(r.value("version").toInt(), c.to);
        EXPECT_EQ(json(r.value("TPE1")), json(c.tpe1));
        EXPECT_EQ(json(r.value("genres")), json(c.genres));
        EXPECT_EQ(json(r.value("TRCK")), json(c.trck));
        EXPECT_EQ(json(r.value("TIT2")), json(texts({"Title"})));
        EXPECT_EQ(json(r.value("COMM")), json(QJsonArray{texts({"deu", "Notiz", "Hallo"})}));
        EXPECT_EQ(json(r.value("WXXX")), json(QJsonArray{texts({"Home", "http://x.example/"})}));
        EXPECT_EQ(mutagenframes::audioDigest(readFile(written.first())), audio);
        QFile::remove(written.first());
    }
    ResetFileList();
}

// Frames other taggers leave, through the tag job with its defaults (a 2.4 tag becomes 2.3):
// further UTF-16 strings without their own byte-order mark, genres that refer to the table,
// several comments, a compressed frame whose stated size is wrong.  Every frame reads in
// mutagen as it did (several values joined with "/" in 2.3), and the audio keeps its checksum.
namespace fx = id3fixtures;

// The bytes after the ID3v2 tag, without an ID3v1 tag at the end.
QByteArray audioOnly(const QByteArray &file)
{
    QByteArray rest = file.mid(GetID3v2Size(MemoryByteSource(file), 0, false));
    if (rest.size() >= 128 && rest.sliced(rest.size() - 128).startsWith("TAG"))
        rest.chop(128);
    return rest;
}

struct FrameCase
{
    const char *name;
    int from;
    int to;  // the setting ID3v2Version
    QByteArray frames;
    const char *key;  // a frame to show as mutagen reads it afterwards
    const char *reads;
};

TEST(TagJobFrames, FramesOtherTaggersLeaveReadTheSameAfterTheJob)
{
    if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    const auto f24 = [](const char *id, const QByteArray &body) { return fx::frame24(id, body); };
    const auto f23 = [](const char *id, const QByteArray &body) { return fx::frame23(id, body); };
    const QByteArray lead24 = f24("TIT2", fx::textBody(0, "Title")) + f24("TALB", fx::textBody(0, "Album"));
    const QByteArray lead23 = f23("TIT2", fx::textBody(0, "Title")) + f23("TALB", fx::textBody(0, "Album"));
    const QByteArray artist24 = f24("TPE1", fx::textBody(0, "Artist"));
    const QByteArray artist23 = f23("TPE1", fx::textBody(0, "Artist"));
    const QByteArray zero2("\0\0", 2);
    const QByteArray band = fx::textBody(0, "Compressed Band");
    const QByteArray stream = qCompress(band).mid(4);
    const FrameCase cases[] = {
        {"utf16 second string bare", 4, 3,
         f24("TPE1", QByteArray("\x01\xFF\xFE", 3) + fx::utf16le(u"Eins") + zero2 + fx::utf16le(u"Zwei")),
         "TPE1", R"([["Eins/Zwei"]])"},
        {"genres 17 8", 4, 3, artist24 + f24("TCON", fx::latinValues({"17", "8"})), "TCON",
         R"([["Rock","Jazz"]])"},
        {"genres 17 Jazz", 4, 3, artist24 + f24("TCON", fx::latinValues({"17", "Jazz"})), "TCON",
         R"([["Rock","Jazz"]])"},
        {"genres RX CR", 4, 3, artist24 + f24("TCON", fx::latinValues({"RX", "CR"})), "TCON",
         R"([["Remix","Cover"]])"},
        {"genres 2.3 to 2.4", 3, 4, artist23 + f23("TCON", fx::textBody(0, "(17)(8)")), "TCON",
         R"([["Rock","Jazz"]])"},
        {"two plain comments", 4, 3,
         artist24 + f24("COMM", fx::commentBody("eng", "", "english comment"))
             + f24("COMM", fx::commentBody("deu", "", "deutscher Kommentar")),
         "COMM::eng", R"([["english comment"]])"},
        {"described comments only", 3, 3,
         artist23 + f23("COMM", fx::commentBody("eng", "iTunNORM", " 0000044E 00000000"))
             + f23("COMM", fx::commentBody("deu", "Notiz", "Hallo")),
         "COMM:iTunNORM:eng", R"([[" 0000044E 00000000"]])"},
        {"compressed, 10 more", 4, 3,
         artist24 + fx::frame24("TPE2", fx::be32(quint32(band.size() + 10), true) + stream, 0x09),
         "TPE2", R"([["Compressed Band"]])"},
        {"compressed, size 0", 3, 3,
         artist23 + fx::frame23("TPE2", fx::be32(0, false) + stream, 0x80), "TPE2",
         R"([["Compressed Band"]])"},
    };
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    TempDir tmp;
    NoView view;
    core::JobContext ctx;
    QStringList sources, outputs;
    QList<QByteArray> audio;
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultOptions();
        ID3v2Version = c.to;
        FolderNaming.BaseFolder = tmp.path() + QStringLiteral("music/%1").arg(QString::fromUtf8(c.name));
        const QString source = tmp.path() + QStringLiteral("src/%1.mp3").arg(QString::fromUtf8(c.name));
        const QString path = tmp.path() + QStringLiteral("in/%1/track.mp3").arg(QString::fromUtf8(c.name));
        const QByteArray bytes = fx::tag(c.from, (c.from == 3 ? lead23 : lead24) + c.frames, 0, 64)
                                 + fx::fakeAudio(6000);
        ASSERT_TRUE(writeFile(source, bytes));
        ASSERT_TRUE(writeFile(path, bytes));
        audio << audioOnly(bytes);
        ResetFileList();
        clsMP3File &file = AppendFileObject(path);
        file.ProcessOffline();
        file.DataSource = DataSource::ID3v2;
        file.TagOffline();
        batch::FileListTagFiles files;
        const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
        ASSERT_EQ(outcome.deleted, 1) << view.failureLines();
        const QStringList written = jobkit::mp3sBelow(FolderNaming.BaseFolder);
        ASSERT_EQ(written.size(), 1);
        sources << source;
        outputs << written.first();
    }
    ResetFileList();
    QString error;
    const QList<QJsonObject> before = mutagenframes::readEveryFrame(sources, &error);
    if (error.contains(QStringLiteral("No module named")))
        GTEST_SKIP() << "needs mutagen: " << error.toStdString();
    const QList<QJsonObject> after = mutagenframes::readEveryFrame(outputs, &error);
    ASSERT_EQ(before.size(), sources.size()) << error.toStdString();
    ASSERT_EQ(after.size(), outputs.size()) << error.toStdString();
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const FrameCase &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(after[i].value("version").toInt(), c.to);
        EXPECT_EQ(mutagenframes::framesThatDiffer(before[i], after[i]).join(u'\n').toStdString(), "");
        EXPECT_EQ(json(after[i].value("frames").toObject().value(QString::fromLatin1(c.key))),
                  c.reads);
        EXPECT_EQ(audioOnly(readFile(outputs[i])), audio[i]);
    }
}

} // namespace
