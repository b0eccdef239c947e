// A file whose name is not valid UTF-8 (a Latin-1 name copied from an old disk) through the
// add job and the tag job with their defaults: listed beside the others, its values read from
// its name's letters (marked as guesses), tagged as marked values are, and renamed to a name
// made of its values; or, where it cannot be opened, named among the failed files with its
// bytes as "\xE9" and left as it was.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/fileservices.h"
#include "core/settings.h"
#include "jobkit.h"
#include "platform/fileops.h"
#include "platform/pathnames.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdio>

namespace {

using mutagenframes::json;
using mutagenframes::texts;
using testsupport::TempDir;
using jobkit::NoView;

const QByteArray kLatin1Name = "Caf\xe9 - Song.mp3";

// argv: path, then frame id and text pairs.
const char kTag[] = R"PY(
import sys
from mutagen.id3 import ID3, Frames
t = ID3()
args = sys.argv[2:]
for fid, text in zip(args[0::2], args[1::2]):
    t.add(Frames[fid](encoding=1, text=text))
t.save(sys.argv[1], v2_version=3)
)PY";

// The names in a folder as their bytes.
QList<QByteArray> rawNames(const QString &folder)
{
    QList<QByteArray> out;
    if (DIR *dir = ::opendir(pathnames::encodePath(folder).constData())) {
        while (const dirent *e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                out << name;
        }
        ::closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QByteArray readRaw(const QString &folder, const QByteArray &name)
{
    QByteArray bytes;
    FILE *fp = std::fopen((pathnames::encodePath(folder) + name).constData(), "rb");
    if (!fp)
        return bytes;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;)
        bytes.append(buf, qsizetype(n));
    std::fclose(fp);
    return bytes;
}

class RawNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jobkit::useTagJobDefaults(m_tmp.path() + QStringLiteral("music")));
    }
    void TearDown() override { ResetFileList(); }

    // Plain.mp3 and the Latin-1 name in in/, tagged by mutagen; false (with a skip) without it.
    bool makeFolder()
    {
        const QString in = m_tmp.path() + QStringLiteral("in/");
        const QString plain = in + QStringLiteral("Plain.mp3");
        const QString other = in + QStringLiteral("latin1.mp3");
        if (!testsupport::writeFile(plain, id3fixtures::fakeAudio(6000))
            || !testsupport::writeFile(other, id3fixtures::fakeAudio(6000)))
            return false;
        const auto a = tagtools::python(QString::fromUtf8(kTag),
                                        {plain, "TPE1", "Someone", "TIT2", "Plain", "TALB", "Old Disk"});
        const auto b = tagtools::python(QString::fromUtf8(kTag),
                                        {other, "TALB", "Old Disk", "TRCK", "3/9", "TCOM", "Composer"});
        if (!a.ok() || !b.ok()) {
            m_skip = QString::fromUtf8(a.err + b.err);
            return false;
        }
        m_audio = mutagenframes::audioDigest(testsupport::readFile(other));
        return ::rename(pathnames::encodePath(other).constData(),
                        (pathnames::encodePath(in) + kLatin1Name).constData()) == 0;
    }

    // The search and the add job over in/, as the main window runs them.
    void addFolder() { jobkit::addFolder(m_tmp.path() + QStringLiteral("in/")); }

    const clsMP3File *latin1File() const
    {
        for (qint32 i = 0; i < FileCount; ++i) {
            const clsMP3File *f = FileList[size_t(i)].get();
            if (f && pathnames::encodePath(f->srcFile).endsWith(kLatin1Name))
                return f;
        }
        return nullptr;
    }

    TempDir m_tmp;
    QByteArray m_audio;
    QString m_skip;
};

TEST_F(RawNames, ListedTaggedAndRenamedToANameOfItsValues)
{
    if (!makeFolder())
        GTEST_SKIP() << "needs mutagen: " << m_skip.toStdString();
    addFolder();
    ASSERT_EQ(FileCount, 2);
    const clsMP3File *f = latin1File();
    ASSERT_NE(f, nullptr);
    // Its values are read from the name's letters, as the old disk showed them.
    EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::Artist), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(f->GetTagItem(TagSource::FormattedResult, TagItem::Title), QStringLiteral("Song"));
    // The letter read for the byte is a guess, which the artist's mark tells; the title holds none.
    EXPECT_EQ(f->GetWhyUnknown(TagItem::Artist) & 4, 4);
    EXPECT_EQ(f->GetWhyUnknown(TagItem::Title) & 4, 0);

    NoView view;
    core::JobContext ctx;
    batch::FileListTagFiles files;
    const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
    ASSERT_TRUE(view.failures.isEmpty()) << view.failures.first().first.toStdString();
    EXPECT_EQ(outcome.deleted, 2);
    EXPECT_FALSE(rawNames(m_tmp.path() + QStringLiteral("in/")).contains(kLatin1Name));

    // Its new place: a name made of its values, valid UTF-8.
    QStringList found;
    int32_t count = 0;
    core::JobContext search;
    SearchFolderFiles(FolderNaming.BaseFolder, QStringLiteral(".mp3"), found, true, count, search);
    ASSERT_EQ(found.size(), 2);
    QString moved;
    for (const QString &path : found) {
        EXPECT_FALSE(pathnames::holdsRawBytes(path)) << pathnames::shownPath(path).toStdString();
        if (path.contains(QString::fromUtf8("Caf\xc3\xa9")))
            moved = path;
    }
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(moved.mid(m_tmp.path().size()),
              QString::fromUtf8("music/Caf\xc3\xa9/Old Disk/Caf\xc3\xa9 - Old Disk - 03 - Song.mp3"));
    QString error;
    const QList<QJsonObject> frames = mutagenframes::readFrames({moved}, &error);
    ASSERT_EQ(frames.size(), 1) << error.toStdString();
    const QJsonObject &r = frames.first();
    EXPECT_EQ(json(r.value("TPE1")), json(texts({"Caf\xc3\xa9"})));
    EXPECT_EQ(json(r.value("TIT2")), json(texts({"Song"})));
    EXPECT_EQ(json(r.value("TALB")), json(texts({"Old Disk"})));
    EXPECT_EQ(json(r.value("TRCK")), json(texts({"03/9"})));
    EXPECT_EQ(json(r.value("TCOM")), json(texts({"Composer"})));
    EXPECT_EQ(mutagenframes::audioDigest(testsupport::readFile(moved)), m_audio);
}

TEST_F(RawNames, OneThatCannotBeOpenedIsNamedAmongTheFailedWithItsBytesAndLeftAsItWas)
{
    if (!makeFolder())
        GTEST_SKIP() << "needs mutagen: " << m_skip.toStdString();
    addFolder();
    ASSERT_EQ(FileCount, 2);
    ASSERT_NE(latin1File(), nullptr);
    const QString in = m_tmp.path() + QStringLiteral("in/");
    const QByteArray before = readRaw(in, kLatin1Name);
    ASSERT_FALSE(before.isEmpty());

    // Every open and rename of it refused, as for a file the user may not read on a disk that
    // may not be changed.
    jobkit::LockedFolder locked(latin1File()->srcFile, true);
    NoView view;
    {
        fileops::ScopedFileOps scope(locked);
        core::JobContext ctx;
        batch::FileListTagFiles files;
        batch::TagFiles(ctx, true, files, view);
    }
    ASSERT_EQ(view.failures.size(), 1);
    EXPECT_EQ(view.failures.first().first, QStringLiteral("Caf\\xE9 - Song.mp3"));
    EXPECT_FALSE(view.failures.first().second.isEmpty());
    EXPECT_EQ(rawNames(in), QList<QByteArray>{kLatin1Name});
    EXPECT_EQ(readRaw(in, kLatin1Name), before);
}

} // namespace
