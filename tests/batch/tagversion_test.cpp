// The tag job with its defaults writes version-2.3 tags: a 2.4 tag from mutagen whose frames
// hold UTF-8 goes out with every text in the two encodings 2.3 knows, and reads in mutagen
// as before; a tag with a frame that has no 2.3 form goes out as 2.4, the file tagged and
// renamed, its row saying so.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tempdir.h"

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
namespace fx = id3fixtures;

struct JobRun
{
    batch::TagJobOutcome outcome;
    jobkit::NoView view;
    QString now; // where the file is after the job
};

// The tag job with its defaults (version 2.3) over one file, its values from its ID3v2 tag,
// the base folder `base`.
void tagJob(const QString &path, const QString &base, JobRun &run)
{
    SetDefaultOptions();
    FolderNaming.BaseFolder = base;
    ResetFileList();
    clsMP3File &file = AppendFileObject(path);
    file.ProcessOffline();
    file.DataSource = DataSource::ID3v2;
    file.TagOffline();
    core::JobContext ctx;
    batch::FileListTagFiles files;
    run.outcome = batch::TagFiles(ctx, true, files, run.view);
    const QStringList placed = jobkit::mp3sBelow(base);
    run.now = placed.size() == 1 ? placed.first() : QString();
    ResetFileList();
}

class TagVersion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
    }
    void TearDown() override
    {
        ResetFileList();
        SetDefaultOptions();
    }
    testsupport::TempDir m_dir;
};

TEST_F(TagVersion, EveryKeptFrameGoesOutInTheEncodingsOfVersion23)
{
    const QString audio = fx::makeAudio(m_dir.path());
    if (audio.isEmpty())
        GTEST_SKIP() << "needs sox and lame (installed by ./test)";
    QStringList paths;
    for (int e : {3, 2}) {
        paths << m_dir.file(QStringLiteral("in%1/Band - Song.mp3").arg(e));
        ASSERT_TRUE(QDir().mkpath(m_dir.file(QStringLiteral("in%1").arg(e))));
    }
    QString error;
    if (!mutagenframes::tagEveryEncodedFrame(paths, {3, 2}, audio, &error)) {
        if (error.contains(QStringLiteral("No module named")))
            GTEST_SKIP() << "needs mutagen";
        FAIL() << error.toStdString();
    }
    const QList<QJsonObject> before = mutagenframes::readFrameFields(paths, &error);
    ASSERT_EQ(before.size(), paths.size()) << error.toStdString();
    QStringList placed;
    QList<QByteArray> audioBefore;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        audioBefore << mutagenframes::audioDigest(readFile(paths[i]));
        JobRun run;
        tagJob(paths[i], m_dir.file(QStringLiteral("music%1").arg(i)), run);
        EXPECT_EQ(run.outcome.deleted, 1);
        EXPECT_TRUE(run.outcome.failures.isEmpty()) << run.view.failureLines();
        ASSERT_FALSE(run.now.isEmpty());
        placed << run.now;
    }
    const QList<QJsonObject> after = mutagenframes::readFrameFields(placed, &error);
    ASSERT_EQ(after.size(), placed.size()) << error.toStdString();
    for (qsizetype i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(placed[i].toStdString());
        const QByteArray bytes = readFile(placed[i]);
        EXPECT_EQ(mutagenframes::strayV23Encodings(bytes), QStringList());
        // The job adds an ID3v1 tag at the end.
        ASSERT_TRUE(bytes.sliced(bytes.size() - 128).startsWith("TAG"));
        EXPECT_EQ(mutagenframes::audioDigest(bytes.chopped(128)), audioBefore[i]);
        EXPECT_EQ(after[i]["version"].toInt(), 3);
        QJsonObject was = before[i]["frames"].toObject();
        QJsonObject now = after[i]["frames"].toObject();
        // The title takes the program's letter case ("Old Title").
        EXPECT_EQ(now.take(QStringLiteral("TIT2")).toObject()["text"].toString(), QStringLiteral("Old Title"));
        was.remove(QStringLiteral("TIT2"));
        EXPECT_EQ(now.keys(), was.keys());
        for (const QString &key : was.keys()) {
            EXPECT_EQ(now[key], was[key]) << key.toStdString() << ": " << mutagenframes::json(was[key])
                                          << " became " << mutagenframes::json(now[key]);
        }
    }
}

TEST_F(TagVersion, AFrameWithoutAVersion23FormKeepsTheTagIn24AndTheRowSaysSo)
{
    // A user text whose bytes are no UTF-8, beside a title and one that is.
    const QByteArray bad = fx::frame24("TXXX", QByteArray("\3bytes\0\xC3\x28 not UTF-8", 18));
    const QByteArray frames = fx::frame24("TPE1", fx::textBody(3, QStringLiteral("Band")))
                              + fx::frame24("TIT2", fx::textBody(3, QStringLiteral("Song")))
                              + fx::frame24("TXXX", QByteArray("\3CATALOGNUMBER\0MC-1", 19)) + bad;
    const QByteArray audio = fx::fakeAudio(4000);
    const QString path = m_dir.file(QStringLiteral("in/Band - Song.mp3"));
    ASSERT_TRUE(testsupport::writeFile(path, fx::tag(4, frames, 0, 32) + audio));
    JobRun run;
    tagJob(path, m_dir.file(QStringLiteral("music")), run);
    // The file went through: tagged and renamed, and out of the list.
    EXPECT_EQ(run.outcome.deleted, 1);
    ASSERT_FALSE(run.now.isEmpty()) << run.view.failureLines();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(run.outcome.failures.size(), 1);
    const batch::TagJobFailure &row = run.outcome.failures.first();
    EXPECT_TRUE(row.done);
    EXPECT_EQ(row.code, QStringLiteral("13/7/9"));
    EXPECT_EQ(row.reason, GetLangText(13, 7, 9));
    EXPECT_FALSE(row.reason.isEmpty());
    EXPECT_EQ(row.file, QFileInfo(run.now).fileName());
    ASSERT_EQ(run.view.failures.size(), 1);

    const QByteArray bytes = readFile(run.now);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_TRUE(bytes.contains(bad));
    EXPECT_TRUE(bytes.contains(QByteArray("\3CATALOGNUMBER\0MC-1", 19)));
    EXPECT_TRUE(bytes.chopped(128).endsWith(audio));
}

} // namespace
