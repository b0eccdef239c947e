// The tag job over names, tags and album folders that hold numbers: the artist a tag holds as
// a number ("311", "1349") is written as it stands, a title that was the tag's own track gives
// way to the name, and an album folder named by a number or beginning with one ("19",
// "2-Tone Summer", "10,000 Days") is written whole, with no year, no disc and no disc level
// from its digits; a "Disc 1 - Name" folder is disc 1 of the album above it.  What is
// written is read back with mutagen, the audio included.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/settings.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <span>

namespace {

using mutagenframes::json;
using mutagenframes::texts;
using testsupport::readFile;

struct Case
{
    const char *file; // below the added folder
    jobkit::Tag tag;  // none where every value is empty
    // Where the tag job leaves the file, below the base folder, and what mutagen reads there
    // ("" for no frame).
    const char *target;
    const char *tpe1, *talb, *tit2, *tdrc, *tpos;
};

class TagJobNumberNames : public jobkit::MutagenTagJobTest
{
protected:

    // Writes the cases' files (and the files beside them that are no audio) below an added
    // folder "Library", adds it, runs the tag job and reads each target back with mutagen.
    void tagAndReadBack(const Case *cases, size_t count, const QStringList &extras = {});

};

TEST_F(TagJobNumberNames, WritesTheNumbersTheShapeGivesAndNoOthers)
{
    const Case cases[] = {
        {"Compilations/Summer Drive (2014)/03 - 311 - Down.mp3", {"311", "Summer Drive", "Down", "3"},
         "311/Summer Drive/311 - Summer Drive - 03 - Down.mp3", "311", "Summer Drive", "Down", "2014", ""},
        {"Rock/Transistor/01 - Down.mp3", {"311", "", "Down", "1"}, "311/Transistor/311 - Transistor - 01 - Down.mp3",
         "311", "Transistor", "Down", "", ""},
        {"1349/Hellfire (2005)/01 - Hellfire.mp3", {"1349", "", "Hellfire", "1"},
         "1349/Hellfire/1349 - Hellfire - 01 - Hellfire.mp3", "1349", "Hellfire", "Hellfire", "2005", ""},
        {"Coldplay/Parachutes/02 - Shiver.mp3", {"", "", "02", "2"},
         "Coldplay/Parachutes/Coldplay - Parachutes - 02 - Shiver.mp3", "Coldplay", "Parachutes", "Shiver", "", ""},
        {"Marrow Lane/19/01 - Kaleidoscope.mp3", {}, "Marrow Lane/19/Marrow Lane - 19 - 01 - Kaleidoscope.mp3",
         "Marrow Lane", "19", "Kaleidoscope", "", ""},
        {"Marrow Lane/2-Tone Summer/01 - Skank Parade.mp3", {},
         "Marrow Lane/2-Tone Summer/Marrow Lane - 2-Tone Summer - 01 - Skank Parade.mp3", "Marrow Lane",
         "2-Tone Summer", "Skank Parade", "", ""},
        {"Tool Fictional/10,000 Days/01 - Vicarious.mp3", {},
         "Tool Fictional/10,000 Days/Tool Fictional - 10,000 Days - 01 - Vicarious.mp3", "Tool Fictional",
         "10,000 Days", "Vicarious", "", ""},
        {"The Smashing Pumpkins/Mellon Collie (1995)/Disc 1 - Dawn to Dusk/01 - Tonight.mp3", {},
         "The Smashing Pumpkins/Mellon Collie/CD 1/The Smashing Pumpkins - Mellon Collie - 01 - Tonight.mp3",
         "The Smashing Pumpkins", "Mellon Collie", "Tonight", "1995", "1"},
    };
    tagAndReadBack(cases, std::size(cases));
}

void TagJobNumberNames::tagAndReadBack(const Case *cases, size_t count, const QStringList &extras)
{
    const QString added = m_tmp.path() + QStringLiteral("in/Library/");
    QHash<QString, QByteArray> audio;
    for (const Case &c : std::span(cases, count)) {
        const QString path = added + QString::fromUtf8(c.file);
        const jobkit::Tag &t = c.tag;
        const bool tagged = !t.artist.isEmpty() || !t.title.isEmpty();
        ASSERT_TRUE(tagged ? jobkit::writeMp3(path, t) : testsupport::writeFile(path, id3fixtures::fakeAudio(1200)));
        audio.insert(QString::fromUtf8(c.file), mutagenframes::audioDigest(readFile(path)));
    }
    for (const QString &extra : extras)
        ASSERT_TRUE(testsupport::writeFile(added + extra, QByteArray("\xff\xd8\xff\xe0 picture", 14)));
    ASSERT_EQ(jobkit::addFolder(added).size(), qsizetype(count));
    ASSERT_EQ(FileCount, int(count));
    // Where each file's values take it: its source path's file object before the job.
    QHash<QString, QString> targets;
    for (qint32 i = 0; i < FileCount; ++i) {
        const clsMP3File &f = *FileList[size_t(i)];
        const batch::TagTarget t = batch::MakeTagTarget(f.GetNFolderName(), f.GetNFileName(), f.srcFile);
        targets.insert(f.srcFile.mid(added.size()), t.folder + t.name);
    }

    jobkit::NoView view;
    core::JobContext ctx;
    batch::FileListTagFiles files;
    const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
    ASSERT_EQ(outcome.deleted, int(count)) << view.failureLines();

    const QString base = FolderNaming.BaseFolder + u'/';
    for (const Case &c : std::span(cases, count)) {
        SCOPED_TRACE(c.file);
        const QString target = targets.value(QString::fromUtf8(c.file));
        ASSERT_TRUE(target.startsWith(base)) << target.toStdString();
        if (*c.target) {
            EXPECT_EQ(target.mid(base.size()).toStdString(), std::string(c.target));
        }
        ASSERT_TRUE(QFile::exists(target)) << target.toStdString();
        QString error;
        const QList<QJsonObject> read = mutagenframes::readFrames({target}, &error);
        ASSERT_EQ(read.size(), 1) << error.toStdString();
        const QJsonObject &r = read.first();
        const auto frame = [](const char *want) { return *want ? json(texts({want})) : json(QJsonValue()); };
        EXPECT_EQ(json(r.value("TPE1")), frame(c.tpe1));
        EXPECT_EQ(json(r.value("TALB")), frame(c.talb));
        EXPECT_EQ(json(r.value("TIT2")), frame(c.tit2));
        EXPECT_EQ(json(r.value("TDRC")), frame(c.tdrc));
        EXPECT_EQ(json(r.value("TPOS")), frame(c.tpos));
        EXPECT_EQ(mutagenframes::audioDigest(readFile(target)), audio.value(QString::fromUtf8(c.file)));
    }
}

// An album folder's year in the spellings people use and bare-number discs beside folders of
// pictures: the tag job writes TDRC and TPOS and files the album under its own name, its discs
// in disc folders (names in the default case rule's words).  "Adele/21/" beside "Scans/" stays the album "21" with no year.
TEST_F(TagJobNumberNames, WritesTheYearsAndDiscsOfAlbumFolders)
{
    const Case cases[] = {
        {"UB40/UB40 - 1983 - Labour of Love/01 - Red Red Wine.mp3", {},
         "Ub40/Labour Of Love/Ub40 - Labour Of Love - 01 - Red Red Wine.mp3", "Ub40", "Labour Of Love",
         "Red Red Wine", "1983", ""},
        {"Orla Brennan/2008 Tin Sky/01 - Tin Roof.mp3", {},
         "Orla Brennan/Tin Sky/Orla Brennan - Tin Sky - 01 - Tin Roof.mp3", "Orla Brennan", "Tin Sky", "Tin Roof",
         "2008", ""},
        {"Orla Brennan/2012. Copper Wood/01 - Copper Beech.mp3", {},
         "Orla Brennan/Copper Wood/Orla Brennan - Copper Wood - 01 - Copper Beech.mp3", "Orla Brennan",
         "Copper Wood", "Copper Beech", "2012", ""},
        {"Harlan Voss/Brine - 2011/01 - Brine Pool.mp3", {},
         "Harlan Voss/Brine/Harlan Voss - Brine - 01 - Brine Pool.mp3", "Harlan Voss", "Brine", "Brine Pool", "2011",
         ""},
        {"The Beatles/White Album (1968)/1/01 - Dear Prudence.mp3", {},
         "The Beatles/White Album/CD 1/The Beatles - White Album - 01 - Dear Prudence.mp3", "The Beatles",
         "White Album", "Dear Prudence", "1968", "1"},
        {"The Beatles/White Album (1968)/2/01 - Birthday.mp3", {},
         "The Beatles/White Album/CD 2/The Beatles - White Album - 01 - Birthday.mp3", "The Beatles", "White Album",
         "Birthday", "1968", "2"},
        {"Adele/21/01 - Rolling in the Deep.mp3", {}, "Adele/21/Adele - 21 - 01 - Rolling In The Deep.mp3", "Adele",
         "21", "Rolling In The Deep", "", ""},
    };
    tagAndReadBack(cases, std::size(cases),
                   {"The Beatles/White Album (1968)/Scans/front.jpg", "The Beatles/White Album (1968)/@eaDir/thumb.jpg",
                    "Adele/Scans/booklet.jpg"});
}

} // namespace
