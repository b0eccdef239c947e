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
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QJsonArray>
#include <QDirIterator>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using mutagenframes::json;
using mutagenframes::texts;

class NoView : public batch::TagJobView
{
public:
    QList<int> selectedRowIds() override { return {}; }
    void clearGrid() override {}
    void displayCurrentList() override {}
    void addFailure(const QString &file, const QString &reason) override
    {
        failures << file + QStringLiteral(": ") + reason;
    }
    QStringList failures;
};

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
        ASSERT_EQ(outcome.deleted, 1) << view.failures.join(u'\n').toStdString();

        // The job moved the file into the base folder: the one mp3 file there.
        QStringList written;
        for (QDirIterator it(FolderNaming.BaseFolder, {QStringLiteral("*.mp3")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            written << it.next();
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

} // namespace
