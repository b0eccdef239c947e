// The tag job with its defaults (version 2.3) over files whose tags hold what a write must
// keep whole or replace whole: a value behind large compressed frames that no read may
// inflate all of, and a PRIV whose bytes look like the audio's header near the tag's end.
// What the job reports written is written; every frame the record does not write reads in
// mutagen as before, and the audio keeps its checksum.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "core/tags/id3v2reader.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fx = id3fixtures;
using jobkit::NoView;

// Five PRIV frames of 4 MiB each once inflated, compressed in version 2.4 without the
// data-length indicator, and behind them the compressed frame of the value the user edits.
QByteArray behindLargePrivs(const char *id, const char *old)
{
    QByteArray privs;
    for (int i = 0; i < 5; ++i) {
        QByteArray body = QByteArray("owner") + QByteArray::number(i) + '\0';
        while (body.size() < (4 << 20))
            body += "private data " + QByteArray::number(body.size() * (i + 3)) + ' ';
        body.truncate(4 << 20);
        privs += fx::frame24("PRIV", qCompress(body).mid(4), 0x08);
    }
    const QByteArray value = qCompress(fx::textBody(0, QString::fromLatin1(old))).mid(4);
    const QByteArray artist = QByteArray(id) == "TPE1"
                                  ? QByteArray()
                                  : fx::frame24("TPE1", fx::textBody(0, QStringLiteral("Artist")));
    return fx::tag(4, artist + privs + fx::frame24(id, value, 0x08), 0, 200);
}

// A valid version-2.4 tag whose last frame, a PRIV, holds the audio's header FF FB 90 64
// `distance` bytes before the tag's end.
QByteArray privEndingWithHeader(int distance)
{
    QByteArray data = QByteArray("owner\0", 6) + QByteArray(distance + 200, '\x7F');
    data.replace(data.size() - distance, 4, QByteArray("\xFF\xFB\x90\x64", 4));
    return fx::tag(4, fx::frame24("TIT2", fx::textBody(0, QStringLiteral("Title")))
                          + fx::frame24("TPE1", fx::textBody(0, QStringLiteral("Artist")))
                          + fx::frame24("PRIV", data));
}

struct Case
{
    const char *name;
    QByteArray tag;
    int item;          // TagItem the user edits, -1 for none
    const char *id;    // its frame
    int writes;        // runs of the job over the file (versions 2.3, 2.4, 2.3)
};

TEST(TagJobKept, WhatTheJobReportsWrittenIsWrittenAndEveryOtherFrameStays)
{
    if (!tagtools::haveTool(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen";
    const Case cases[] = {
        {"a title behind five large compressed PRIVs", behindLargePrivs("TIT2", "Old Compressed Title"),
         TagItem::Title, "TIT2", 1},
        {"an artist behind five large compressed PRIVs", behindLargePrivs("TPE1", "Old Compressed Artist"),
         TagItem::Artist, "TPE1", 1},
        {"an album behind five large compressed PRIVs", behindLargePrivs("TALB", "Old Compressed Album"),
         TagItem::Album, "TALB", 1},
        {"a header 416 bytes before the tag's end", privEndingWithHeader(416), -1, "", 3},
        {"a header 417 bytes before the tag's end", privEndingWithHeader(417), -1, "", 3},
        {"a header 418 bytes before the tag's end", privEndingWithHeader(418), -1, "", 3},
    };
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    TempDir tmp;
    NoView view;
    core::JobContext ctx;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultOptions();
        FolderNaming.BaseFolder = tmp.path() + QStringLiteral("music/");
        const QString source = tmp.path() + QStringLiteral("in/%1/01 Track.mp3").arg(QString::fromUtf8(c.name));
        const QByteArray audio = fx::fakeAudio(6000);
        ASSERT_TRUE(writeFile(source, c.tag + audio));
        const QString original = tmp.path() + QStringLiteral("original.mp3");
        QFile::remove(original);
        ASSERT_TRUE(QFile::copy(source, original));

        QString path = source;
        QStringList states{original};
        for (int w = 0; w < c.writes; ++w) {
            ResetFileList();
            clsMP3File &file = AppendFileObject(path);
            file.ProcessOffline();
            file.DataSource = DataSource::ID3v2;
            file.TagOffline();
            if (c.item >= 0) {
                file.SetParsedTagItem(c.item, QStringLiteral("New Value"));
                file.FormatTag(false);
            }
            ID3v2Version = w % 2 ? 4 : 3;
            batch::FileListTagFiles files;
            const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
            ASSERT_EQ(outcome.deleted, 1) << view.failureLines();
            const QStringList written = jobkit::mp3sBelow(FolderNaming.BaseFolder);
            ASSERT_EQ(written.size(), 1);
            path = written.first();
            const QByteArray bytes = readFile(path);
            // The job's defaults add an ID3v1 tag at the end.
            const bool v1 = bytes.size() >= 128 && bytes.sliced(bytes.size() - 128).startsWith("TAG");
            EXPECT_EQ(mutagenframes::audioDigest(v1 ? bytes.first(bytes.size() - 128) : bytes),
                      mutagenframes::audioDigest(c.tag + audio));
            // A copy of each state for mutagen; the file itself goes on to the next run.
            states << tmp.path() + QStringLiteral("state%1.mp3").arg(w);
            QFile::remove(states.last());
            ASSERT_TRUE(writeFile(states.last(), bytes));
            if (c.item >= 0) {
                KeptFrames frames;
                CollectKeptFrames(MemoryByteSource(bytes), frames);
                EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                                        [&](const KeptFrame &k) { return k.id == c.id; }),
                          1);
            }
        }
        QFile::remove(path);

        QString error;
        const QList<QJsonObject> all = mutagenframes::frameDigests(states, &error);
        if (all.isEmpty())
            GTEST_SKIP() << "needs mutagen: " << error.toStdString();
        ASSERT_EQ(all.size(), states.size());
        const QJsonObject before = mutagenframes::keptFrames(all[0]);
        for (qsizetype w = 1; w < all.size(); ++w) {
            SCOPED_TRACE(w);
            EXPECT_EQ(mutagenframes::keptFrames(all[w]), before);
            if (c.item >= 0) {
                EXPECT_EQ(all[w]["values"].toObject()[QLatin1String(c.id)].toArray(),
                          QJsonArray{QStringLiteral("New Value")});
            }
        }
    }
    ResetFileList();
}

} // namespace
