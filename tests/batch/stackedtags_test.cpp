// A file whose first ID3v2 tag is followed by a second one (a tagger that put its tag in front
// of the one there) holding a 17 MiB picture, then the audio: the tag job tags it, replacing
// the first tag and keeping the second and the audio byte for byte, and mutagen reads it.  A
// second header whose size runs past the file is no tag: that file is refused as one without
// audio, and left as it was.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "core/tags/id3v2reader.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
namespace fx = id3fixtures;

class StackedTags : public ::testing::Test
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

    // The tag job with its defaults over the file, its values from its ID3v2 tag: the outcome,
    // and where the file is.
    batch::TagJobOutcome tagJob(const QString &path, const QString &base, QString &now)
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
        jobkit::NoView view;
        const batch::TagJobOutcome out = batch::TagFiles(ctx, true, files, view);
        const QStringList placed = jobkit::mp3sBelow(base);
        now = placed.size() == 1 ? placed.first() : QString();
        ResetFileList();
        return out;
    }

    testsupport::TempDir m_dir;
};

// A picture of n bytes that hold no MPEG sync.
QByteArray picture(int n)
{
    QByteArray data(n, '\0');
    for (int i = 0; i < n; ++i)
        data[i] = char(i * 7 % 251);
    return QByteArray("\0image/jpeg\0\3\0", 14) + data;
}

TEST_F(StackedTags, ASecondTagOfALargePictureIsKeptAndTheFileTagged)
{
    const QString made = fx::makeAudio(m_dir.path());
    if (made.isEmpty())
        GTEST_SKIP() << "needs sox and lame (installed by ./test)";
    const QByteArray audio = readFile(made);
    const QByteArray first = fx::tag(3, fx::textFrames23({{"TPE1", QStringLiteral("Band")},
                                                          {"TALB", QStringLiteral("Record")},
                                                          {"TIT2", QStringLiteral("Song")},
                                                          {"TRCK", QStringLiteral("1")}}), 0, 64);
    const QByteArray second = fx::tag(4, fx::frame24("TIT2", fx::textBody(3, QStringLiteral("Other")))
                                             + fx::frame24("APIC", picture(17 << 20)));
    const QString path = m_dir.file(QStringLiteral("in/01 Song.mp3"));
    ASSERT_TRUE(testsupport::writeFile(path, first + second + audio));

    QString now;
    const batch::TagJobOutcome out = tagJob(path, m_dir.file(QStringLiteral("music")), now);
    EXPECT_EQ(out.deleted, 1);
    ASSERT_TRUE(out.failures.isEmpty()) << out.failures.first().code.toStdString();
    ASSERT_FALSE(now.isEmpty());
    const QByteArray bytes = readFile(now);
    ASSERT_TRUE(bytes.startsWith("ID3\3"));
    // The new first tag, then the second tag and the audio as they were, then the ID3v1 tag.
    const int64_t newFirst = GetID3v2Size(MemoryByteSource(bytes), 0, false);
    EXPECT_TRUE(bytes.sliced(newFirst).chopped(128) == second + audio);
    ID3v2Record back;
    ASSERT_TRUE(ReadID3v2(MemoryByteSource(bytes), back));
    EXPECT_EQ(back[ID3v2Slot::TIT2], QStringLiteral("Song"));

    // mutagen reads the first tag and the audio's length after both tags.
    const auto r = tagtools::python(QStringLiteral(R"PY(
import sys, json
from mutagen.mp3 import MP3
out = []
for p in sys.argv[1:]:
    m = MP3(p)
    out.append({'title': str(m.tags['TIT2']) if m.tags and 'TIT2' in m.tags else '',
                'length': m.info.length, 'bitrate': m.info.bitrate})
print(json.dumps(out))
)PY"),
                                    {made, now});
    if (r.err.contains("No module named"))
        GTEST_SKIP() << "needs mutagen";
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    const QJsonArray read = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].toObject()["title"].toString(), QStringLiteral("Song"));
    EXPECT_NEAR(read[1].toObject()["length"].toDouble(), read[0].toObject()["length"].toDouble(), 0.001);
    EXPECT_EQ(read[1].toObject()["bitrate"].toInt(), read[0].toObject()["bitrate"].toInt());
}

TEST_F(StackedTags, ASecondHeaderWhoseSizeRunsPastTheFileIsNoTag)
{
    const QByteArray audio = fx::fakeAudio(4000);
    const QByteArray first = fx::tag(3, fx::textFrames23({{"TIT2", QStringLiteral("Song")}}), 0, 64);
    QByteArray second = fx::tag(3, fx::frame23("APIC", picture(17 << 20)));
    const QByteArray file = first + second + audio;
    // Its size as far again as the file.
    second.replace(6, 4, fx::be32(quint32(file.size()), true));
    const QString path = m_dir.file(QStringLiteral("in/01 Song.mp3"));
    ASSERT_TRUE(testsupport::writeFile(path, first + second + audio));

    QString now;
    const batch::TagJobOutcome out = tagJob(path, m_dir.file(QStringLiteral("music")), now);
    EXPECT_EQ(out.deleted, 0);
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures.first().code, QStringLiteral("13/7/0"));
    EXPECT_TRUE(readFile(path) == first + second + audio);
}

} // namespace
