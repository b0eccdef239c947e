// The tag job over store names and download folders, read back with mutagen: a version of two
// words after the track, the artist and the title stays in the title written and in the file's
// new name, in an album folder where most names have none; untagged singles of several artists
// in one folder go to their artists' folders where there are four of them, and are taken for a
// compilation with no album ("Various Artists/") from five on.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/settings.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

using mutagenframes::json;
using mutagenframes::texts;

class TagJobVersions : public jobkit::MutagenTagJobTest
{
protected:

    // Untagged files below in/TOP, that folder added as the user chose it and every file tagged
    // into BASE below the temporary folder; what mutagen reads in each file the job left there,
    // by its path below BASE.
    QHash<QString, QJsonObject> addAndTag(const QString &top, const QStringList &names, const QString &base)
    {
        ResetFileList();
        FolderNaming.BaseFolder = m_tmp.path() + base;
        const QString added = m_tmp.path() + QStringLiteral("in/") + top + u'/';
        for (const QString &n : names)
            EXPECT_TRUE(testsupport::writeFile(added + n, id3fixtures::fakeAudio(1200))) << n.toStdString();
        EXPECT_EQ(jobkit::addFolder(added).size(), names.size());
        jobkit::NoView view;
        core::JobContext ctx;
        batch::FileListTagFiles files;
        const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
        EXPECT_EQ(outcome.deleted, int(names.size())) << view.failureLines();

        const QString below = FolderNaming.BaseFolder + u'/';
        const QStringList written = jobkit::mp3sBelow(below);
        QString error;
        const QList<QJsonObject> frames = mutagenframes::readFrames(written, &error);
        EXPECT_EQ(frames.size(), written.size()) << error.toStdString();
        QHash<QString, QJsonObject> read;
        for (qsizetype i = 0; i < written.size() && i < frames.size(); ++i)
            read.insert(written[i].mid(below.size()), frames[i]);
        return read;
    }

    // The paths, sorted, one a line: a failure shows them as text.
    static std::string listed(QStringList paths)
    {
        paths.sort();
        return paths.join(u'\n').toStdString();
    }

    // The frame's text as mutagen reads it, or null where the file holds no such frame.
    static std::string frame(const QJsonObject &read, const char *id) { return json(read.value(id)); }
    static std::string text(const char *value) { return json(texts({value})); }

};

TEST_F(TagJobVersions, AStoreVersionStaysInTheTitleWhereMostNamesHaveNone)
{
    const QHash<QString, QJsonObject> read =
        addAndTag(QStringLiteral("Library"),
                  {"Harrow & Vane/Stillwater (2019)/01 Harrow & Vane - Ebb Road.mp3",
                   "Harrow & Vane/Stillwater (2019)/02 Harrow & Vane - Grey Sail.mp3",
                   "Harrow & Vane/Stillwater (2019)/03 Harrow & Vane - Sandbar - Album Version.mp3",
                   "Harrow & Vane/Stillwater (2019)/04 Harrow & Vane - Mooring.mp3",
                   "Harrow & Vane/Stillwater (2019)/05 Harrow & Vane - Low Water - Original Mix.mp3",
                   "Harrow & Vane/Stillwater (2019)/06 Harrow & Vane - Jetty.mp3"},
                  QStringLiteral("music"));
    const char *folder = "Harrow & Vane/Stillwater/Harrow & Vane - Stillwater - ";
    const struct
    {
        const char *name, *title;
    } files[] = {
        {"01 - Ebb Road.mp3", "Ebb Road"},
        {"02 - Grey Sail.mp3", "Grey Sail"},
        {"03 - Sandbar (Album Version).mp3", "Sandbar (Album Version)"},
        {"04 - Mooring.mp3", "Mooring"},
        {"05 - Low Water (Original Mix).mp3", "Low Water (Original Mix)"},
        {"06 - Jetty.mp3", "Jetty"},
    };
    QStringList want;
    for (const auto &f : files)
        want << QString::fromUtf8(folder) + QString::fromUtf8(f.name);
    ASSERT_EQ(listed(read.keys()), listed(want));
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QJsonObject r = read.value(QString::fromUtf8(folder) + QString::fromUtf8(f.name));
        EXPECT_EQ(frame(r, "TIT2"), text(f.title));
        EXPECT_EQ(frame(r, "TPE1"), text("Harrow & Vane"));
        EXPECT_EQ(frame(r, "TALB"), text("Stillwater"));
        EXPECT_EQ(frame(r, "TDRC"), text("2019"));
    }
}

// Singles of different artists in a downloads folder: four go each to its artist's folder, five
// (up to forty) make a compilation with no album.  Neither writes an album, an album artist or
// a compilation flag.
TEST_F(TagJobVersions, SinglesGoToTheirArtistsUpToFourAndToVariousArtistsFromFive)
{
    const QStringList singles{"Downloads/Dana Whitlock - Cold Harbour.mp3", "Downloads/Marisol Keane - Paper Moons.mp3",
                              "Downloads/Northbound Ghosts - Wildfire.mp3", "Downloads/Copper Fox - Kindling.mp3",
                              "Downloads/Orla Brennan - Tin Sky.mp3"};
    const struct
    {
        const char *artist, *title;
    } files[] = {{"Dana Whitlock", "Cold Harbour"},
                 {"Marisol Keane", "Paper Moons"},
                 {"Northbound Ghosts", "Wildfire"},
                 {"Copper Fox", "Kindling"},
                 {"Orla Brennan", "Tin Sky"}};
    for (const qsizetype count : {4, 5}) {
        SCOPED_TRACE(count);
        const QHash<QString, QJsonObject> read =
            addAndTag(QStringLiteral("in%1").arg(count), singles.first(count), QStringLiteral("music%1").arg(count));
        QStringList want;
        for (qsizetype i = 0; i < count; ++i) {
            const QString artist = QString::fromUtf8(files[i].artist);
            want << (count < 5 ? artist : QStringLiteral("Various Artists")) + u'/' + artist + QStringLiteral(" - ")
                        + QString::fromUtf8(files[i].title) + QStringLiteral(".mp3");
        }
        ASSERT_EQ(listed(read.keys()), listed(want));
        for (qsizetype i = 0; i < count; ++i) {
            SCOPED_TRACE(files[i].title);
            const QJsonObject r = read.value(want.filter(QString::fromUtf8(files[i].title)).value(0));
            EXPECT_EQ(frame(r, "TPE1"), text(files[i].artist));
            EXPECT_EQ(frame(r, "TIT2"), text(files[i].title));
            EXPECT_EQ(frame(r, "TALB"), json(QJsonValue()));
            EXPECT_EQ(frame(r, "TPE2"), json(QJsonValue()));
            EXPECT_EQ(frame(r, "TCMP"), json(QJsonValue()));
        }
    }
}

} // namespace
