// The tag job with its defaults (version 2.3; a 2.4 tag becomes 2.3) over track and disc
// numbers tagged by mutagen: a number the user, the name or a lookup left as it was keeps its
// stored text and its total, also where the program reads that text only in part ("/7",
// "A1/7", "1 of 7"); a new number replaces it and keeps a stored total.  Judged by mutagen,
// every other frame and the audio included.
#include "batch/filelisttagfiles.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/settings.h"
#include "jobkit.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tagtools.h"
#include "support/tempdir.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using mutagenframes::json;
using mutagenframes::texts;
using testsupport::readFile;
using testsupport::writeFile;
using jobkit::NoView;

// argv: version, path, "bare" or "full" (TIT2, TPE1 and TALB too), then frame id and text
// pairs.
const char kTag[] = R"PY(
import sys
from mutagen.id3 import ID3, Frames
version = int(sys.argv[1])
t = ID3()
args = sys.argv[4:]
pairs = [] if sys.argv[3] == 'bare' else [('TIT2', 'Neap Tide'), ('TPE1', 'Tidal Archive'), ('TALB', 'Low Water')]
pairs += list(zip(args[0::2], args[1::2]))
for fid, text in pairs:
    t.add(Frames[fid](encoding=3 if version == 4 else 1, text=text))
t.save(sys.argv[2], v2_version=version)
)PY";

struct Case
{
    const char *name;
    const char *file;   // below the case's own folder
    int from;           // the version mutagen writes
    const char *trck;   // stored, "" for none
    const char *tpos;
    const char *setTrack;  // typed by the user, nullptr when left alone
    const char *setDisc;
    const char *wantTrck;  // as mutagen reads it back, "" for no frame
    const char *wantTpos;
    bool bare = false;  // the tag holds the numbers alone: the other values come from the name
};

class TagJobNumbers : public jobkit::MutagenTagJobTest
{
protected:
    void SetUp() override
    {
        MutagenTagJobTest::SetUp();
        ClearID3v2 = false;
        TrackNumberForm = 0;
    }
};

TEST_F(TagJobNumbers, NumbersLeftAloneKeepTheirTextAndTotalNewOnesKeepTheTotal)
{
    const Case cases[] = {
        // The disc comes from the name as well as from the tag.
        {"disc from the name", "Tidal Archive/2-01 Neap Tide.mp3", 4, "1/9", "2/2", nullptr,
         nullptr, "01/9", "2/2"},
        {"disc from the name v23", "Tidal Archive/2-01 Neap Tide.mp3", 3, "1/9", "2/2",
         nullptr, nullptr, "01/9", "2/2"},
        {"disc from the name, bare tag", "Tidal Archive/2-01 Neap Tide.mp3", 4, "1/9", "2/2",
         nullptr, nullptr, "01/9", "2/2", true},
        {"disc from the name, bare tag v23", "Tidal Archive/2-01 Neap Tide.mp3", 3, "1/9",
         "2/2", nullptr, nullptr, "01/9", "2/2", true},
        {"disc from the tag", "Tidal Archive/Neap Tide.mp3", 4, "1/9", "2/2", nullptr, nullptr,
         "01/9", "2/2"},
        {"disc with a zero from the name", "Tidal Archive/2-01 Neap Tide.mp3", 4, "1/9",
         "02/2", nullptr, nullptr, "01/9", "02/2"},
        {"disc of one value", "Tidal Archive/2-01 Neap Tide.mp3", 4, "1/9", "2", nullptr,
         nullptr, "01/9", "2"},
        {"the user's same disc", "Tidal Archive/2-01 Neap Tide.mp3", 4, "1/9", "2/2", nullptr,
         "2", "01/9", "2/2"},
        {"disc set anew", "Tidal Archive/2-01 Neap Tide.mp3", 4, "1/9", "2/2", nullptr, "3",
         "01/9", "3"},
        // Track texts read only in part.
        {"total alone", "x/Neap Tide.mp3", 4, "/7", "", nullptr, nullptr, "/7", ""},
        {"total alone v23", "x/Neap Tide.mp3", 3, "/7", "", nullptr, nullptr, "/7", ""},
        {"side letter", "x/Neap Tide.mp3", 4, "A1/7", "", nullptr, nullptr, "A1/7", ""},
        {"words", "x/Neap Tide.mp3", 4, "1 of 7", "", nullptr, nullptr, "1 of 7", ""},
        {"words v23", "x/Neap Tide.mp3", 3, "1 of 7", "", nullptr, nullptr, "1 of 7", ""},
        {"the name's same number", "x/07 Neap Tide.mp3", 4, "/7", "", nullptr, nullptr, "/7",
         ""},
        {"the name's same number on a side", "x/01 Neap Tide.mp3", 4, "A1/7", "", nullptr,
         nullptr, "A1/7", ""},
        {"the user's same number", "x/Neap Tide.mp3", 4, "A1/7", "", "1", nullptr, "A1/7", ""},
        {"new number on the total", "x/Neap Tide.mp3", 4, "/7", "", "3", nullptr, "03/7", ""},
        {"new number on a side", "x/Neap Tide.mp3", 4, "A1/7", "", "3", nullptr, "03/7", ""},
        {"new number on words", "x/Neap Tide.mp3", 4, "1 of 7", "", "3", nullptr, "03", ""},
        {"new number v23", "x/Neap Tide.mp3", 3, "A1/7", "", "3", nullptr, "03/7", ""},
        // Texts the program reads whole get its own form, as before.
        {"plain with total", "x/Neap Tide.mp3", 4, "1/7", "", nullptr, nullptr, "01/7", ""},
        {"plain", "x/Neap Tide.mp3", 4, "1", "", nullptr, nullptr, "01", ""},
        {"plain with zeros", "x/Neap Tide.mp3", 3, "01/07", "", nullptr, nullptr, "01/07", ""},
        {"plain set anew", "x/Neap Tide.mp3", 4, "1/7", "", "5", nullptr, "05", ""},
    };
    NoView view;
    core::JobContext ctx;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_tmp.path() + QStringLiteral("in/%1/%2").arg(
                                 QString::fromUtf8(c.name), QString::fromUtf8(c.file));
        ASSERT_TRUE(writeFile(path, id3fixtures::fakeAudio(6000)));
        QStringList args{QString::number(c.from), path,
                         c.bare ? QStringLiteral("bare") : QStringLiteral("full")};
        if (*c.trck)
            args << QStringLiteral("TRCK") << QString::fromUtf8(c.trck);
        if (*c.tpos)
            args << QStringLiteral("TPOS") << QString::fromUtf8(c.tpos);
        const auto tagged = tagtools::python(QString::fromUtf8(kTag), args);
        if (!tagged.ok())
            GTEST_SKIP() << "needs mutagen: " << tagged.err.toStdString();
        const QByteArray audio = mutagenframes::audioDigest(readFile(path));

        // Listed as the add job lists a folder.
        ResetFileList();
        ASSERT_EQ(jobkit::addFolder(m_tmp.path() + QStringLiteral("in/")), QStringList{path});
        ASSERT_EQ(FileCount, 1);
        clsMP3File &file = *FileList[0];
        if (c.setTrack)
            file.SetParsedTagItem(TagItem::Track, QString::fromUtf8(c.setTrack));
        if (c.setDisc)
            file.SetParsedTagItem(TagItem::DiscNr, QString::fromUtf8(c.setDisc));
        file.FormatTag(false);
        batch::FileListTagFiles files;
        const batch::TagJobOutcome outcome = batch::TagFiles(ctx, true, files, view);
        ASSERT_EQ(outcome.deleted, 1) << view.failureLines();

        const QStringList written = jobkit::mp3sBelow(FolderNaming.BaseFolder);
        ASSERT_EQ(written.size(), 1);
        QString error;
        const QList<QJsonObject> after = mutagenframes::readFrames(written, &error);
        ASSERT_EQ(after.size(), 1) << error.toStdString();
        const QJsonObject &r = after.first();
        EXPECT_EQ(r.value("version").toInt(), 3);
        const auto frame = [&](const char *want) {
            return *want ? json(texts({want})) : json(QJsonValue());
        };
        EXPECT_EQ(json(r.value("TRCK")), frame(c.wantTrck));
        EXPECT_EQ(json(r.value("TPOS")), frame(c.wantTpos));
        if (!c.bare) {
            EXPECT_EQ(json(r.value("TIT2")), json(texts({"Neap Tide"})));
            EXPECT_EQ(json(r.value("TPE1")), json(texts({"Tidal Archive"})));
            EXPECT_EQ(json(r.value("TALB")), json(texts({"Low Water"})));
        }
        EXPECT_EQ(mutagenframes::audioDigest(readFile(written.first())), audio);
        QFile::remove(written.first());
    }
}

} // namespace
