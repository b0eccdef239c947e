// Names ending in ".mp3" that are no regular file, through the search, the add job and the tag
// job with their defaults: a link that leads nowhere, a FIFO and a link to a file outside the
// folder each get a row and then a failure row with a reason of their own; none is read,
// moved or waited on, and the regular file beside them is tagged as ever.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "jobkit.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempDir;

bool isFifo(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool isLink(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(NotFiles, ALinkToNothingAFifoAndALinkEachGetARowAndTheirOwnFailure)
{
    TempDir tmp;
    ASSERT_TRUE(jobkit::useTagJobDefaults(tmp.path() + QStringLiteral("music")));
    const QString in = tmp.path() + QStringLiteral("in/Band/Record/");
    ASSERT_TRUE(jobkit::writeMp3(in + "01 - Song.mp3", {"Band", "Record", "Song", "1"}));
    ASSERT_TRUE(jobkit::writeMp3(tmp.path() + "elsewhere/real.mp3", {"Band", "Record", "Real", "3"}));
    ASSERT_TRUE(QFile::link(tmp.path() + "elsewhere/gone.mp3", in + "02 - Gone.mp3"));
    ASSERT_TRUE(QFile::link(tmp.path() + "elsewhere/real.mp3", in + "03 - Linked.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(in + "x.mp3").constData(), 0600), 0);

    const QStringList found = jobkit::addFolder(tmp.path() + QStringLiteral("in/"));
    const QStringList names = {in + "01 - Song.mp3", in + "02 - Gone.mp3", in + "03 - Linked.mp3",
                               in + "x.mp3"};
    EXPECT_EQ(found.join(u'\n').toStdString(), names.join(u'\n').toStdString());
    QStringList listed;
    for (qint32 i = 0; i < FileCount; ++i)
        listed << FileList[size_t(i)]->srcFile;
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed.join(u'\n').toStdString(), names.join(u'\n').toStdString());

    jobkit::NoView view;
    core::JobContext ctx;
    batch::FileListTagFiles files;
    const batch::TagJobOutcome out = batch::TagFiles(ctx, true, files, view);
    EXPECT_EQ(out.deleted, 1);
    const QList<QPair<QString, QString>> expected = {
        {"02 - Gone.mp3", GetLangText(13, 7, 3)},
        {"03 - Linked.mp3", GetLangText(13, 7, 1)},
        {"x.mp3", GetLangText(13, 7, 4)},
    };
    EXPECT_EQ(view.failures, expected) << view.failureLines();
    for (const auto &[name, reason] : expected)
        EXPECT_FALSE(reason.isEmpty()) << name.toStdString();
    EXPECT_NE(GetLangText(13, 7, 3), GetLangText(13, 7, 1));

    // Each left as it was, the file behind the link too; the regular file went its way.
    EXPECT_TRUE(isLink(in + "02 - Gone.mp3"));
    EXPECT_TRUE(isLink(in + "03 - Linked.mp3"));
    EXPECT_TRUE(isFifo(in + "x.mp3"));
    EXPECT_TRUE(QFile::exists(tmp.path() + "elsewhere/real.mp3"));
    EXPECT_FALSE(QFile::exists(in + "01 - Song.mp3"));
    EXPECT_EQ(jobkit::mp3sBelow(tmp.path() + QStringLiteral("music")).size(), 1);
    ResetFileList();
}

} // namespace
