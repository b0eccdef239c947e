// The tag-and-rename job on real files in a temporary folder: where every file ends up, what
// the job believes about it, and that under every injected failure no audio is lost and no
// file the job reports as failed has changed.
#include "batch/tagjob.h"

#include "core/langtable.h"
#include "core/settings.h"
#include "core/tags/id3v1.h"
#include "jobkit.h"
#include "support/faultyfileops.h"
#include "support/otherrunat.h"
#include "support/id3fixtures.h"
#include "support/tempdir.h"
#include "tests/support/tagtools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

QString lang(int index)
{
    return GetLangText(13, 1, index);
}

// A listed file as the job sees it.
struct Entry
{
    QString src;
    QString folder;  // GetNFolderName
    QString name;    // GetNFileName
    QString title;
    bool deleted = false;
    bool throwOnTags = false;
};

class ListFiles : public batch::TagJobFiles
{
public:
    QList<Entry> entries;
    int deletedCount = 0;
    bool released = false;
    QList<Entry> releasedEntries;  // the entries as they were when the list was reset
    int indexUpdates = 0;

    int fileCount() const override { return int(entries.size()); }
    bool isDeleted(int i) const override { return entries[i].deleted; }
    QString srcFile(int i) const override { return entries[i].src; }
    void setSrcFile(int i, const QString &path) override { entries[i].src = path; }
    QString newFolderName(int i) const override { return entries[i].folder; }
    QString newFileName(int i) const override { return entries[i].name; }
    QString tagItem(int i, int item) const override
    {
        if (entries[i].throwOnTags)
            throw std::runtime_error("value");
        switch (item) {
        case TagItem::Artist: return QStringLiteral("Artist");
        case TagItem::Album: return QStringLiteral("Album");
        case TagItem::Title: return entries[i].title;
        case TagItem::Track: return QString::number(i + 1);
        default: return QString();
        }
    }
    void markDeleted(int i) override
    {
        entries[i].deleted = true;
        ++deletedCount;
    }
    void releaseAll() override
    {
        releasedEntries = entries;
        entries.clear();
        deletedCount = 0;
        released = true;
    }
    void updateIndexes() override { ++indexUpdates; }
};

class ListView : public batch::TagJobView
{
public:
    QList<int> selected;
    QList<batch::TagJobFailure> rows;
    bool cleared = false;
    int displayed = 0;

    QList<int> selectedRowIds() override { return selected; }
    void clearGrid() override { cleared = true; }
    void displayCurrentList() override { ++displayed; }
    void addFailure(const QString &file, const QString &reason) override
    {
        rows.append({file, reason, QString()});
    }
};

// Cancels while file number cancelAt (1-based) is being handled.
class CountingContext : public core::JobContext
{
public:
    using core::JobContext::JobContext;
    int cancelAt = 0;
    int files = 0;
    QStringList statuses;
    void setStatus(const QString &text) override
    {
        statuses.append(text);
        if (++files == cancelAt)
            abort();
    }
};

// Audio that says which file it is.
QByteArray audio(int n)
{
    return QByteArray("<<audio ") + QByteArray::number(n) + ">>" + id3fixtures::fakeAudio(3000);
}

QByteArray withV1(const QByteArray &audioBytes, const char *title)
{
    return audioBytes + id3fixtures::id3v1(title, "Old");
}

bool hasID3v2(const QByteArray &bytes, int version)
{
    return bytes.startsWith("ID3") && bytes.size() > 3 && bytes[3] == char(version);
}

QStringList filesBelow(const QString &root)
{
    QStringList out;
    QDir dir(root);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot
                                                     | QDir::Hidden | QDir::System,
                                                 QDir::Name)) {
        if (fi.isDir() && !fi.isSymLink())
            out += filesBelow(fi.filePath());
        else
            out += fi.filePath();
    }
    return out;
}

// A temporary folder with in/ (the sources) and music/ (the base folder), the file list and
// the windows, and the settings of a default run that writes both tags.
struct Sandbox
{
    Sandbox()
    {
        // The progress window clears the flag when a job starts.
        AbortFlag = false;
        EXPECT_TRUE(LoadLanguageFileFrom(QStringLiteral(VERBENO_BIN_DIR "/speech.dat")));
        SetDefaultOptions();
        ID3v1WriteMode = 0;
        ID3v2WriteMode = 0;
        ID3v2Version = 3;
        EXPECT_TRUE(tmp.isValid());
        base = tmp.path() + QStringLiteral("music/");
        src = tmp.path() + QStringLiteral("in/");
        QDir().mkpath(base);
        QDir().mkpath(src);
    }

    // A source file in in/ with its target music/Artist/<newName>.mp3.
    void add(const QString &fileName, const QString &newName, const QByteArray &bytes)
    {
        EXPECT_TRUE(writeFile(src + fileName, bytes));
        Entry e;
        e.src = src + fileName;
        e.folder = base + QStringLiteral("Artist/");
        e.name = newName;
        e.title = newName;
        files.entries.append(e);
    }
    void add2(const QString &fileName, const QString &newName, int n)
    {
        add(fileName, newName, withV1(audio(n), "Old"));
    }

    batch::TagJobOutcome run(bool all = true) { return batch::TagFiles(ctx, all, files, view); }
    QString rel(const QString &path) const { return path.mid(tmp.path().size()); }

    TempDir tmp;
    QString base;
    QString src;
    ListFiles files;
    ListView view;
    CountingContext ctx;
};

// --- targets -------------------------------------------------------------------------------

TEST(TagJob, TargetKeepsFoldersOnDiskAndMakesGeneratedLevelsSafe)
{
    Sandbox s;
    const QString base = s.base;
    const QString src = s.src;
    QDir().mkpath(base + QStringLiteral("Live: 1999"));
    QDir().mkpath(base + QStringLiteral("Vol."));
    QDir().mkpath(base + QStringLiteral(".../in"));
    struct Case
    {
        QString folder, name, folderOut, nameOut;
    } cases[] = {
        // Existing folders are the user's and stay as they are.
        {base + "Live: 1999/", "A", base + "Live: 1999/", "A.mp3"},
        {base + "Vol./CD: 2/", "A", base + "Vol./CD 2/", "A.mp3"},
        // Generated levels lose what a folder rule removes, blanks and trailing dots.
        {base + "Art: ist/Al*bum./", "T?itle", base + "Art ist/Album/", "Title.mp3"},
        // No level of dots climbs out, even when made of removed characters.
        {base + "../x/", "A", base + "x/", "A.mp3"},
        {base + ".:./..?/y/", "A", base + "y/", "A.mp3"},
        // A folder on disk named only of dots (other than "." and "..") is a folder like any
        // other: a file in it that keeps its folder stays there.
        {base + ".../", "A", base + ".../", "A.mp3"},
        {base + ".../in/", "A", base + ".../in/", "A.mp3"},
        {base + "..../y/", "A", base + "y/", "A.mp3"},
        // A file name with nothing usable left falls back to the current one.
        {base, "", base, "old.mp3"},
        {base, ":?/.", base, "old.mp3"},
        {base, "a/b\\c", base, "abc.mp3"},
        // Not absolute: no target at all.
        {"", "A", "", "A.mp3"},
        {"music/", "A", "", "A.mp3"},
    };
    for (const Case &c : cases) {
        const batch::TagTarget t = batch::MakeTagTarget(c.folder, c.name, src + "old.mp3");
        EXPECT_EQ(t.folder, c.folderOut) << c.folder.toStdString();
        EXPECT_EQ(t.name, c.nameOut) << c.name.toStdString();
    }
}

// A file aimed at music/Artist/Song.mp3, which another file holds, that already lies in the
// duplicates folder dups/ under that name.
void alreadyInDuplicatesFolder(Sandbox &s)
{
    DuplicateMode = false;
    DuplicateFolder = s.tmp.path() + "dups/";
    QDir().mkpath(DuplicateFolder);
    writeFile(s.base + "Artist/Song.mp3", audio(90));
    s.add2("a.mp3", "Song", 0);
    QDir().rename(s.src + "a.mp3", DuplicateFolder + "Song.mp3");
    s.files.entries[0].src = DuplicateFolder + "Song.mp3";
}

// --- the table of whole runs -----------------------------------------------------------------

struct Expect
{
    QString path;     // relative to the temporary folder
    int audioOf;      // whose audio it holds (-1: must not exist)
    int v2 = 0;       // ID3v2 version expected at its start, 0 none
    bool v1 = false;  // ends in an ID3v1 tag
    QString title {}; // ID3v1 title when v1
};

struct RunCase
{
    const char *name;
    // Files present before the run (relative path, audio number, with an old ID3v1 tag).
    std::function<void(Sandbox &)> prepare;
    QList<Expect> disk;
    QList<QString> viewPaths; // srcFile of each entry afterwards (relative)
    QList<bool> deleted;
    QStringList reasons;      // failure text per failed file, in order ("13/1/15")
    bool all = true;
};

} // namespace

TEST(TagJob, DiskAndViewAfterEachRun)
{
    const QList<RunCase> cases = {
        {"numbered (3) after (2)",
         [](Sandbox &s) {
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             writeFile(s.base + "Artist/Song (2).mp3", audio(91));
             s.add2("a.mp3", "Song", 0);
         },
         {{"music/Artist/Song.mp3", 90}, {"music/Artist/Song (2).mp3", 91},
          {"music/Artist/Song (3).mp3", 0, 3, true, "Song"}, {"in/a.mp3", -1}},
         {"music/Artist/Song (3).mp3"}, {true}, {}},
        {"a numbered name the run frees is given again",
         [](Sandbox &s) {
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             writeFile(s.base + "Artist/Song (2).mp3", withV1(audio(92), "Old"));
             writeFile(s.base + "Artist/Song (3).mp3", audio(93));
             s.add2("a.mp3", "Song", 0);
             // The listed "Song (2)" takes another name and leaves its own free.
             Entry e;
             e.src = s.base + "Artist/Song (2).mp3";
             e.folder = s.base + "Artist/";
             e.name = e.title = "Other";
             s.files.entries.append(e);
             s.add2("b.mp3", "Song", 1);
         },
         {{"music/Artist/Song.mp3", 90}, {"music/Artist/Song (3).mp3", 93},
          {"music/Artist/Song (4).mp3", 0, 3, true, "Song"},
          {"music/Artist/Other.mp3", 92, 3, true, "Other"},
          {"music/Artist/Song (2).mp3", 1, 3, true, "Song"}},
         {"music/Artist/Song (4).mp3", "music/Artist/Other.mp3", "music/Artist/Song (2).mp3"},
         {true, true, true}, {}},
        {"two files aimed at one target",
         [](Sandbox &s) {
             s.add2("a.mp3", "Song", 0);
             s.add2("b.mp3", "Song", 1);
         },
         {{"music/Artist/Song.mp3", 0, 3, true}, {"music/Artist/Song (2).mp3", 1, 3, true}},
         {"music/Artist/Song.mp3", "music/Artist/Song (2).mp3"}, {true, true}, {}},
        {"duplicates folder, created, numbered there when taken",
         [](Sandbox &s) {
             DuplicateMode = false;
             DuplicateFolder = s.tmp.path() + " dups ";
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             s.add2("a.mp3", "Song", 0);
             s.add2("b.mp3", "Song", 1);
         },
         {{"music/Artist/Song.mp3", 90}, {"dups/Song.mp3", 0, 3, true},
          {"dups/Song (2).mp3", 1, 3, true}},
         {"dups/Song.mp3", "dups/Song (2).mp3"}, {true, true}, {}},
        {"an existing duplicates folder keeps its name on disk",
         [](Sandbox &s) {
             DuplicateMode = false;
             DuplicateFolder = s.tmp.path() + "Dups. ";
             QDir().mkpath(DuplicateFolder);
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             s.add2("a.mp3", "Song", 0);
         },
         {{"music/Artist/Song.mp3", 90}, {"Dups. /Song.mp3", 0, 3, true}, {"Dups/Song.mp3", -1}},
         {"Dups. /Song.mp3"}, {true}, {}},
        {"an existing duplicates folder named with dot levels: the file's path has none",
         [](Sandbox &s) {
             DuplicateMode = false;
             DuplicateFolder = s.tmp.path() + "music/../Dups/./";
             QDir().mkpath(s.tmp.path() + "Dups");
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             s.add2("a.mp3", "Song", 0);
             // A file that stays listed (a link) keeps the list, whose paths are then read.
             s.add2("real.mp3", "Real", 1);
             ::symlink(QFile::encodeName(s.src + "real.mp3"), QFile::encodeName(s.src + "l.mp3"));
             s.files.entries[1].src = s.src + "l.mp3";
         },
         {{"music/Artist/Song.mp3", 90}, {"Dups/Song.mp3", 0, 3, true}},
         {"Dups/Song.mp3", "in/l.mp3"}, {true, false}, {"13/7/1"}},
        {"a file already in the duplicates folder under its name stays there",
         [](Sandbox &s) {
             alreadyInDuplicatesFolder(s);
         },
         {{"music/Artist/Song.mp3", 90}, {"dups/Song.mp3", 0, 3, true, "Song"},
          {"dups/Song (2).mp3", -1}},
         {"dups/Song.mp3"}, {true}, {}},
        {"copying, a file in the duplicates folder under its name is copied beside it",
         [](Sandbox &s) {
             FolderNaming.CopyFiles = true;
             alreadyInDuplicatesFolder(s);
         },
         {{"music/Artist/Song.mp3", 90}, {"dups/Song.mp3", 0, 0, true, "Old"},
          {"dups/Song (2).mp3", 0, 3, true, "Song"}},
         {"dups/Song (2).mp3"}, {true}, {}},
        {"a duplicate under a numbered name keeps it, before or after a new one",
         [](Sandbox &s) {
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             s.add2("a.mp3", "Song", 0);
             s.add2("b.mp3", "Song", 1);
             QDir().rename(s.src + "b.mp3", s.base + "Artist/Song (2).mp3");
             s.files.entries[1].src = s.base + "Artist/Song (2).mp3";
             s.add2("c.mp3", "Song", 2);
             QDir().rename(s.src + "c.mp3", s.base + "Artist/Song (3).mp3");
             s.files.entries[2].src = s.base + "Artist/Song (3).mp3";
         },
         {{"music/Artist/Song.mp3", 90}, {"music/Artist/Song (2).mp3", 1, 3, true, "Song"},
          {"music/Artist/Song (3).mp3", 2, 3, true, "Song"},
          {"music/Artist/Song (4).mp3", 0, 3, true, "Song"}, {"music/Artist/Song (5).mp3", -1}},
         {"music/Artist/Song (4).mp3", "music/Artist/Song (2).mp3", "music/Artist/Song (3).mp3"},
         {true, true, true}, {}},
        {"a second name of the file under a numbered name in the target folder is no place of its own",
         [](Sandbox &s) {
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             s.add2("Song (2).mp3", "Song", 0);
             QDir().mkpath(s.base + "Artist");
             ::link(QFile::encodeName(s.src + "Song (2).mp3"),
                    QFile::encodeName(s.base + "Artist/Song (2).mp3"));
         },
         {{"music/Artist/Song.mp3", 90}, {"music/Artist/Song (2).mp3", 0, 0, true, "Old"},
          {"music/Artist/Song (3).mp3", 0, 3, true, "Song"}, {"in/Song (2).mp3", -1}},
         {"music/Artist/Song (3).mp3"}, {true}, {}},
        {"empty duplicates folder is a failure row, nothing moves",
         [](Sandbox &s) {
             DuplicateMode = false;
             DuplicateFolder = "  ";
             writeFile(s.base + "Artist/Song.mp3", audio(90));
             s.add2("a.mp3", "Song", 0);
         },
         {{"music/Artist/Song.mp3", 90}, {"in/a.mp3", 0, 0, true, "Old"}},
         {"in/a.mp3"}, {false}, {"13/1/15"}},
        {"case variant of the target survives",
         [](Sandbox &s) {
             writeFile(s.src + "Song.mp3", audio(90));
             s.add2("song.mp3", "Song", 0);
             s.files.entries[0].folder = s.src;
         },
         {{"in/Song.mp3", 90}, {"in/Song (2).mp3", 0, 3, true}, {"in/song.mp3", -1}},
         {"in/Song (2).mp3"}, {true}, {}},
        {"same path: tags in place, no move",
         [](Sandbox &s) {
             s.add2("Song.mp3", "Song", 0);
             s.files.entries[0].folder = s.src;
         },
         {{"in/Song.mp3", 0, 3, true, "Song"}}, {"in/Song.mp3"}, {true}, {}},
        {"another name of the same file is a failed change of name; both names stay",
         [](Sandbox &s) {
             s.add2("a.mp3", "b", 0);
             ::link(QFile::encodeName(s.src + "a.mp3"), QFile::encodeName(s.src + "b.mp3"));
             s.files.entries[0].folder = s.src;
         },
         {{"in/a.mp3", 0, 0, true, "Old"}, {"in/b.mp3", 0, 0, true, "Old"}},
         {"in/a.mp3"}, {false}, {"13/1/17"}},
        {"copy leaves the source byte for byte",
         [](Sandbox &s) {
             FolderNaming.CopyFiles = true;
             s.add2("a.mp3", "Song", 0);
         },
         {{"in/a.mp3", 0, 0, true, "Old"}, {"music/Artist/Song.mp3", 0, 3, true, "Song"}},
         {"music/Artist/Song.mp3"}, {true}, {}},
        {"version 2.4",
         [](Sandbox &s) {
             ID3v2Version = 4;
             s.add2("a.mp3", "Song", 0);
         },
         {{"music/Artist/Song.mp3", 0, 4, true, "Song"}}, {"music/Artist/Song.mp3"}, {true}, {}},
        {"remove both tags",
         [](Sandbox &s) {
             ID3v1WriteMode = 2;
             ID3v2WriteMode = 2;
             s.add2("a.mp3", "Song", 0);
         },
         {{"music/Artist/Song.mp3", 0, 0, false}}, {"music/Artist/Song.mp3"}, {true}, {}},
        {"leave both tags: only the move",
         [](Sandbox &s) {
             ID3v1WriteMode = 1;
             ID3v2WriteMode = 1;
             s.add2("a.mp3", "Song", 0);
         },
         {{"music/Artist/Song.mp3", 0, 0, true, "Old"}}, {"music/Artist/Song.mp3"}, {true}, {}},
        {"ID3v1 failure skips ID3v2; the file stays where it was, as it was",
         [](Sandbox &s) {
             UpdateReadOnly = false;
             s.add2("a.mp3", "Song", 0);
             ::chmod(QFile::encodeName(s.src + "a.mp3"), 0444);
         },
         {{"in/a.mp3", 0, 0, true, "Old"}, {"music/Artist/Song.mp3", -1}},
         {"in/a.mp3"}, {false}, {"13/1/18"}},
        {"selection only: unselected files untouched, list kept",
         [](Sandbox &s) {
             s.add2("a.mp3", "A", 0);
             s.add2("b.mp3", "B", 1);
             s.view.selected = {1};
         },
         {{"in/a.mp3", 0, 0, true, "Old"}, {"music/Artist/B.mp3", 1, 3, true, "B"}},
         {"in/a.mp3", "music/Artist/B.mp3"}, {false, true}, {}, false},
        {"a symbolic link: its own failure row, nothing moves",
         [](Sandbox &s) {
             s.add2("real.mp3", "Real", 0);
             ::symlink(QFile::encodeName(s.src + "real.mp3"), QFile::encodeName(s.src + "l.mp3"));
             s.files.entries[0].src = s.src + "l.mp3";
         },
         {{"in/real.mp3", 0, 0, true, "Old"}, {"music/Artist/Real.mp3", -1}},
         {"in/l.mp3"}, {false}, {"13/7/1"}},
        {"relative target: failure row, nothing written in the working folder",
         [](Sandbox &s) {
             s.add2("a.mp3", "Song", 0);
             s.files.entries[0].folder = "Artist/";
         },
         {{"in/a.mp3", 0, 0, true, "Old"}}, {"in/a.mp3"}, {false}, {"13/1/15"}},
        {"folder cannot be made (a file is in the way)",
         [](Sandbox &s) {
             writeFile(s.base + "Artist", "x");
             s.add2("a.mp3", "Song", 0);
         },
         {{"in/a.mp3", 0, 0, true, "Old"}}, {"in/a.mp3"}, {false}, {"13/1/15"}},
        {"an exception while reading the values: failure row, file stays listed where it is",
         [](Sandbox &s) {
             s.add2("a.mp3", "Song", 0);
             s.files.entries[0].throwOnTags = true;
         },
         {{"in/a.mp3", 0, 0, true, "Old"}, {"music/Artist/Song.mp3", -1}}, {"in/a.mp3"}, {false},
         {"13/1/18"}},
    };

    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox fresh;
        c.prepare(fresh);
        const batch::TagJobOutcome out = fresh.run(c.all);
        // Read-only files of the ID3v1 case are left as they were.
        for (const Expect &e : c.disk) {
            const QString path = fresh.tmp.path() + e.path;
            const QByteArray bytes = readFile(path);
            if (e.audioOf < 0) {
                EXPECT_FALSE(QFileInfo::exists(path)) << e.path.toStdString();
                continue;
            }
            ASSERT_TRUE(QFileInfo::exists(path)) << e.path.toStdString();
            EXPECT_TRUE(bytes.contains(audio(e.audioOf))) << e.path.toStdString();
            EXPECT_TRUE(e.v2 ? hasID3v2(bytes, e.v2) : !bytes.startsWith("ID3"))
                << e.path.toStdString();
            ID3v1Record v1;
            EXPECT_EQ(ReadID3v1(path, v1), e.v1) << e.path.toStdString();
            if (e.v1 && !e.title.isEmpty()) {
                EXPECT_EQ(v1.Title, e.title) << e.path.toStdString();
            }
        }
        const bool reset = fresh.files.released;
        if (!reset) {
            ASSERT_EQ(fresh.files.entries.size(), c.viewPaths.size());
            for (qsizetype i = 0; i < c.viewPaths.size(); ++i) {
                EXPECT_EQ(fresh.rel(fresh.files.entries[i].src), c.viewPaths[i]);
                EXPECT_EQ(fresh.files.entries[i].deleted, c.deleted[i]);
            }
        }
        EXPECT_EQ(reset, !c.deleted.contains(false));
        EXPECT_EQ(fresh.view.cleared, reset);
        EXPECT_EQ(fresh.files.indexUpdates, 1);
        EXPECT_EQ(fresh.view.displayed, 1);
        ASSERT_EQ(fresh.view.rows.size(), c.reasons.size());
        ASSERT_EQ(out.failures.size(), c.reasons.size());
        for (qsizetype i = 0; i < c.reasons.size(); ++i) {
            EXPECT_EQ(out.failures[i].code, c.reasons[i]);
            const QStringList at = c.reasons[i].split(u'/');
            EXPECT_TRUE(fresh.view.rows[i].reason.startsWith(
                GetLangText(at[0].toInt(), at[1].toInt(), at[2].toInt())))
                << fresh.view.rows[i].reason.toStdString();
        }
    }
}

// --- status, cancel, the full list ---------------------------------------------------------

TEST(TagJob, CancelAfterTheSecondFileLeavesTheRestListedAndUntouched)
{
    Sandbox s;
    auto &files = s.files;
    auto &ctx = s.ctx;
    const QString src = s.src;
    for (int i = 0; i < 4; ++i)
        s.add(QStringLiteral("f%1.mp3").arg(i), QStringLiteral("T%1").arg(i), audio(i));
    ctx.cancelAt = 2;
    const batch::TagJobOutcome out = s.run();
    EXPECT_EQ(out.processed, 2);
    EXPECT_EQ(out.deleted, 2);
    EXPECT_FALSE(files.released);
    EXPECT_TRUE(files.entries[0].deleted && files.entries[1].deleted);
    for (int i = 2; i < 4; ++i) {
        EXPECT_FALSE(files.entries[i].deleted);
        EXPECT_EQ(files.entries[i].src, src + QStringLiteral("f%1.mp3").arg(i));
        EXPECT_EQ(readFile(files.entries[i].src), audio(i));
    }
    EXPECT_EQ(files.deletedCount, 2);
    EXPECT_EQ(files.indexUpdates, 1);
    ASSERT_EQ(ctx.statuses.size(), 2);
    EXPECT_EQ(ctx.statuses[1], lang(14) + " 2 " + lang(6) + " 4...");
}

TEST(TagJob, EveryFileTaggedResetsTheList)
{
    Sandbox s;
    s.add("a.mp3", "A", audio(0));
    s.add("b.mp3", "B", audio(1));
    const batch::TagJobOutcome out = s.run();
    EXPECT_TRUE(out.listReset);
    EXPECT_TRUE(s.files.released);
    EXPECT_TRUE(s.view.cleared);
    EXPECT_TRUE(s.view.rows.isEmpty());
    EXPECT_TRUE(readFile(s.base + "Artist/A.mp3").contains(audio(0)));
}

// --- injected failures -----------------------------------------------------------------------

namespace {

struct Fault
{
    testsupport::FaultyFileOps::Op op;
    int error;
};

} // namespace

// Every operation of the seam fails once at each of its first calls, with the errors a disk
// gives (and EXDEV for renames, which turns a move into copy and delete); then the disk fills
// after k bytes.  Whatever happens: every file's audio is still somewhere the job knows, a
// file the job reports as failed holds exactly its old bytes, and a file that went through is
// at its target with its new tags.
TEST(TagJob, UnderEveryInjectedFailureNoFileIsLostOrHalfChanged)
{
    using F = testsupport::FaultyFileOps;
    const Fault faults[] = {
        {F::Open, EACCES},  {F::Read, EIO},        {F::Write, ENOSPC}, {F::Write, EIO},
        {F::Seek, EIO},     {F::Truncate, EIO},    {F::Fsync, EIO},    {F::Close, EIO},
        {F::Stat, EACCES},  {F::Rename, EXDEV},    {F::Rename, EACCES}, {F::RenameReplace, EIO},
        {F::Link, EPERM},   {F::Mkdir, EACCES},    {F::Unlink, EACCES}, {F::Chmod, EPERM},
    };
    struct Plan
    {
        Fault fault;
        int nth;          // 0: the disk fills instead
        qint64 limit = 0;
    };
    QList<Plan> plans;
    for (const Fault &f : faults)
        for (int nth = 1; nth <= 8; ++nth)
            plans.append({f, nth});
    for (qint64 limit : {0, 100, 128, 1000, 3000, 5000, 9000})
        plans.append({{F::Write, ENOSPC}, 0, limit});

    int failuresSeen = 0;
    for (const Plan &plan : plans) {
        SCOPED_TRACE(QStringLiteral("op %1 nth %2 errno %3 limit %4")
                         .arg(plan.fault.op).arg(plan.nth).arg(plan.fault.error).arg(plan.limit)
                         .toStdString());
        Sandbox t;
        ID3v2Version = 4;
        // One file with an old ID3v1 tag, one read-only one that needs its write bit, one
        // aimed at a taken name, one copied by a second run below.
        // A full disk refuses only writes that need new blocks; the fake refuses every write,
        // so under it the files carry no old ID3v1 tag to be overwritten in place.
        const bool full = plan.nth == 0;
        const QByteArray original[] = {full ? audio(0) : withV1(audio(0), "Old"), audio(1),
                                       full ? audio(2) : withV1(audio(2), "x")};
        t.add("a.mp3", "A", original[0]);
        t.add("b.mp3", "B", original[1]);
        t.add("c.mp3", "A", original[2]);
        UpdateReadOnly = true;
        ::chmod(QFile::encodeName(t.src + "b.mp3"), 0444);

        F faulty;
        if (plan.nth > 0)
            faulty.failNth(plan.fault.op, plan.nth, plan.fault.error);
        else
            faulty.failWritesAfter(plan.limit);
        batch::TagJobOutcome out;
        {
            fileops::ScopedFileOps scope(faulty);
            out = t.run();
        }
        failuresSeen += int(out.failures.size());

        int failedRows = 0;
        const QList<Entry> entries = t.files.released ? t.files.releasedEntries : t.files.entries;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry &e = entries[i];
            const QByteArray now = readFile(e.src);
            ASSERT_TRUE(now.contains(audio(int(i)))) << e.src.toStdString();
            if (!e.deleted) {
                ++failedRows;
                // A file tagged where it stands before a rename that then failed says so in
                // its row; any other failed file holds its old bytes.
                const QString name = QFileInfo(e.src).fileName();
                const bool taggedAtSource = std::any_of(
                    out.failures.cbegin(), out.failures.cend(), [&](const batch::TagJobFailure &f) {
                        return f.file == name && f.code == QStringLiteral("13/7/6");
                    });
                if (taggedAtSource)
                    EXPECT_TRUE(hasID3v2(now, 4)) << e.src.toStdString();
                else
                    EXPECT_EQ(now, original[i]) << "failed file changed: " << e.src.toStdString();
            } else {
                EXPECT_TRUE(e.src.startsWith(t.base)) << e.src.toStdString();
                EXPECT_TRUE(hasID3v2(now, 4)) << e.src.toStdString();
            }
        }
        EXPECT_EQ(failedRows, out.failures.size());
        EXPECT_EQ(t.view.rows.size(), out.failures.size());
        // Nothing the job made is left behind: temporaries of renames and tag rewrites.
        for (const QString &path : filesBelow(t.tmp.path()))
            EXPECT_FALSE(QFileInfo(path).fileName().startsWith('.')) << path.toStdString();
    }
    // The sweep is worth its time only when it actually made files fail.
    EXPECT_GT(failuresSeen, 20);
}

TEST(TagJob, MoveThatFailsBecomesACopyWithTagsAndTheSourceStays)
{
    Sandbox s;
    jobkit::LockedFolder faulty(s.src);
    const QByteArray original = withV1(audio(0), "Old");
    s.add("a.mp3", "Song", original);
    {
        fileops::ScopedFileOps scope(faulty);
        s.run();
    }
    EXPECT_EQ(readFile(s.src + "a.mp3"), original);
    const QByteArray copy = readFile(s.base + "Artist/Song.mp3");
    EXPECT_TRUE(hasID3v2(copy, 3));
    EXPECT_TRUE(copy.contains(audio(0)));
    EXPECT_TRUE(s.files.released);
}

// A base folder on another file system (tmpfs): the move becomes copy, fsync and delete, and
// the tags are written at the new place.
TEST(TagJob, MoveToAnotherFileSystem)
{
    Sandbox s;
    QTemporaryDir other(QStringLiteral("/dev/shm/verbeno-tagjob-XXXXXX"));
    struct stat a {}, b {};
    if (!other.isValid() || ::stat(QFile::encodeName(s.src), &a) != 0
        || ::stat(QFile::encodeName(other.path()), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "needs /dev/shm on another file system";
    s.add("a.mp3", "Song", withV1(audio(0), "Old"));
    s.files.entries[0].folder = other.path() + QStringLiteral("/Artist/");
    const batch::TagJobOutcome out = s.run();
    EXPECT_EQ(out.deleted, 1);
    EXPECT_FALSE(QFileInfo::exists(s.src + "a.mp3"));
    const QByteArray moved = readFile(other.path() + QStringLiteral("/Artist/Song.mp3"));
    EXPECT_TRUE(moved.contains(audio(0)));
    EXPECT_TRUE(hasID3v2(moved, 3));
}

// --- files the job must not tag, tags it cannot write --------------------------------------

// A file without MPEG audio, or whose old tag has no sure end, is never reported done: it
// gets its own failure row and keeps every byte, and is not even moved: a name built from a
// title that took in audio bytes would be no better than the old one.
TEST(TagJob, FilesWithoutAudioOrWithAnUnsureTagFailAndKeepEveryByte)
{
    using namespace id3fixtures;
    const QByteArray frames = frame23("TIT2", textBody(0, "Old title"));
    QByteArray tooLarge = tag(3, frames);
    tooLarge.replace(6, 4, be32(quint32(frames.size() + 10), true)); // takes in 10 audio bytes
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString code;
        bool moved;
    } cases[] = {
        {"an empty file", QByteArray(), "13/7/0", false},
        {"a text file", QByteArray("Shopping list\nmilk\nbread\n"), "13/7/0", false},
        {"a tag and nothing else", tag(3, frames, 0, 100), "13/7/0", false},
        {"a text behind an ID3v1 tag", QByteArray("not audio") + id3v1("T", "A"), "13/7/0", false},
        {"a tag whose size takes in the start of the audio", tooLarge + fakeAudio(2085) + id3v1("T", "A"),
         "13/1/18", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        s.add("a.mp3", "Song", c.bytes);
        const batch::TagJobOutcome out = s.run();
        ASSERT_EQ(out.failures.size(), 1);
        EXPECT_EQ(out.failures[0].code, c.code);
        ASSERT_EQ(s.view.rows.size(), 1);
        const QStringList at = c.code.split(u'/');
        EXPECT_EQ(s.view.rows[0].reason, GetLangText(at[0].toInt(), at[1].toInt(), at[2].toInt()));
        const QString now = c.moved ? s.base + "Artist/Song.mp3" : s.src + "a.mp3";
        EXPECT_EQ(s.files.entries[0].src, now);
        EXPECT_EQ(readFile(now), c.bytes);
        EXPECT_EQ(filesBelow(s.tmp.path()), QStringList{now});
    }

    // Without any tag to write the job only moves, and a file without audio moves too.
    Sandbox s;
    ID3v1WriteMode = 1;
    ID3v2WriteMode = 1;
    s.add("a.mp3", "Song", "text");
    EXPECT_TRUE(s.run().failures.isEmpty());
    EXPECT_EQ(readFile(s.base + "Artist/Song.mp3"), QByteArray("text"));
}

// A file whose folder takes no new file is rewritten in place; when that fails, its row says
// so.  A hard-linked file is given a new file of its own (safe against a crash); its other
// name keeps the old bytes.
TEST(TagJob, InPlaceRewritesAreToldAndHardLinksGetAFileOfTheirOwn)
{
    {
        Sandbox s;
        const QByteArray before = withV1(audio(0), "Old");
        s.add("Song.mp3", "Song", before);
        s.files.entries[0].folder = s.src;
        ::link(QFile::encodeName(s.src + "Song.mp3"), QFile::encodeName(s.src + "twin.mp3"));
        const batch::TagJobOutcome out = s.run();
        EXPECT_TRUE(out.failures.isEmpty());
        struct stat a {}, b {};
        ::stat(QFile::encodeName(s.src + "Song.mp3"), &a);
        ::stat(QFile::encodeName(s.src + "twin.mp3"), &b);
        EXPECT_NE(a.st_ino, b.st_ino);
        EXPECT_TRUE(hasID3v2(readFile(s.src + "Song.mp3"), 3));
        // The other name keeps every old byte, its ID3v1 tag at the end included.
        EXPECT_EQ(readFile(s.src + "twin.mp3"), before);
    }
    {
        Sandbox s;
        ID3v1WriteMode = 1;
        const QByteArray before = audio(0);
        s.add("Song.mp3", "Song", before);
        s.files.entries[0].folder = s.src;
        // The new file beside it is refused (as in a folder we may not write), then the disk
        // fills while the audio moves.
        testsupport::FaultyFileOps faulty;
        faulty.failNth(testsupport::FaultyFileOps::Open, 2, EACCES);
        faulty.failWritesAfter(1000);
        batch::TagJobOutcome out;
        {
            fileops::ScopedFileOps scope(faulty);
            out = s.run();
        }
        ASSERT_EQ(out.failures.size(), 1);
        EXPECT_EQ(out.failures[0].code, QStringLiteral("13/7/2"));
        EXPECT_EQ(s.view.rows[0].reason, GetLangText(13, 7, 2));
        EXPECT_EQ(readFile(s.src + "Song.mp3"), before);
    }
}

// --- a move to another file system, stopped in the middle ----------------------------------

// Renames and links from the sources to the base folder fail with EXDEV, as between two file
// systems: every move there is a copy, fsync and delete.
class TwoFileSystems : public testsupport::FaultyFileOps
{
public:
    TwoFileSystems(const QString &a, const QString &b) : m_a(a), m_b(b) {}

protected:
    bool renameat2NoReplace(const QString &from, const QString &to) override
    {
        return across(from, to) ? fail(EXDEV) : FaultyFileOps::renameat2NoReplace(from, to);
    }
    bool link(const QString &from, const QString &to) override
    {
        return across(from, to) ? fail(EXDEV) : FaultyFileOps::link(from, to);
    }

private:
    bool across(const QString &from, const QString &to) const
    {
        return from.startsWith(m_a) != to.startsWith(m_a) || from.startsWith(m_b) != to.startsWith(m_b);
    }
    QString m_a, m_b;
};

// The program stopped (as by kill -9) after every k bytes written, while it copies files to
// another file system and tags them there: no file under its final name is ever short, every
// audio stays whole somewhere, and a second run finishes the work, removes what the stopped
// run left behind and holds every audio exactly once.
TEST(TagJob, AStoppedMoveToAnotherFileSystemLeavesNoShortFile)
{
    int stops = 0;
    for (qint64 k = 0;; k += 211) {
        SCOPED_TRACE(QStringLiteral("stopped after %1 bytes").arg(k).toStdString());
        Sandbox t;
        for (int n = 0; n < 3; ++n)
            t.add2(QStringLiteral("%1.mp3").arg(n), QStringLiteral("Song %1").arg(n), n);
        TwoFileSystems ops(t.src, t.base);
        ops.stopAfterWrites(k);
        {
            fileops::ScopedFileOps scope(ops);
            t.run();
        }
        if (!ops.stopped())
            break;
        ++stops;

        // What the stopped run left: whole files under real names, temporaries beside them.
        QList<int> copies(3, 0);
        for (const QString &path : filesBelow(t.tmp.path())) {
            if (QFileInfo(path).fileName().startsWith(u'.')) {
                EXPECT_TRUE(path.endsWith(QStringLiteral(".verbeno-part"))) << path.toStdString();
                continue;
            }
            const QByteArray bytes = readFile(path);
            int whole = -1;
            for (int n = 0; n < 3; ++n) {
                if (bytes.contains(audio(n)))
                    whole = n;
            }
            ASSERT_GE(whole, 0) << "short file under its final name: " << path.toStdString();
            ++copies[whole];
        }
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(copies[n], 1) << "audio " << n;

        // The next run.
        TwoFileSystems again(t.src, t.base);
        {
            fileops::ScopedFileOps scope(again);
            t.run();
        }
        const QStringList left = filesBelow(t.tmp.path());
        ASSERT_EQ(left.size(), 3) << left.join(u' ').toStdString();
        for (int n = 0; n < 3; ++n) {
            const QString path = t.base + QStringLiteral("Artist/Song %1.mp3").arg(n);
            const QByteArray bytes = readFile(path);
            EXPECT_TRUE(bytes.contains(audio(n))) << path.toStdString();
            EXPECT_TRUE(hasID3v2(bytes, 3)) << path.toStdString();
        }
    }
    EXPECT_GT(stops, 20);
}

// The program stopped between a copy to another file system taking its name and the removal
// of its source, three files whose names collide: the next run finishes that move (the source
// removed, the copy kept under the name it took), so every audio ends up once, under "Song",
// "Song (2)" and "Song (3)" as a run that was never stopped gives them, each tagged.  Alike
// where the taken names send the files to the duplicates folder.
TEST(TagJob, AMoveStoppedBeforeItsSourceIsRemovedIsFinishedByTheNextRun)
{
    for (const bool toDuplicatesFolder : {false, true}) {
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(QStringLiteral("stopped before removing source %1%2")
                             .arg(k)
                             .arg(toDuplicatesFolder ? QStringLiteral(", duplicates folder") : QString())
                             .toStdString());
            Sandbox t;
            const QString dups = t.tmp.path() + QStringLiteral("dups/");
            if (toDuplicatesFolder) {
                DuplicateMode = false;
                DuplicateFolder = dups;
            }
            for (int n = 0; n < 3; ++n)
                t.add2(QStringLiteral("%1.mp3").arg(n), QStringLiteral("Song"), n);
            TwoFileSystems ops(t.src, t.tmp.path() + QStringLiteral("music"));
            ops.stopAtNth(testsupport::FaultyFileOps::Unlink, k);
            {
                fileops::ScopedFileOps scope(ops);
                t.run();
            }
            ASSERT_TRUE(ops.stopped());
            // Both stay: the source, set aside, and its whole copy under its new name.
            ASSERT_TRUE(QFileInfo::exists(
                fileops::asideNameFor(t.src + QStringLiteral("%1.mp3").arg(k - 1))));
            ASSERT_EQ(filesBelow(t.tmp.path()).size(), 3 + 1);

            TwoFileSystems again(t.src, t.tmp.path() + QStringLiteral("music"));
            batch::TagJobOutcome out;
            {
                fileops::ScopedFileOps scope(again);
                out = t.run();
            }
            EXPECT_TRUE(out.failures.isEmpty());
            const QStringList names = toDuplicatesFolder
                                          ? QStringList{t.base + "Artist/Song.mp3", dups + "Song.mp3",
                                                        dups + "Song (2).mp3"}
                                          : QStringList{t.base + "Artist/Song.mp3",
                                                        t.base + "Artist/Song (2).mp3",
                                                        t.base + "Artist/Song (3).mp3"};
            QStringList sorted = names;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(filesBelow(t.tmp.path()).join(u'\n').toStdString(),
                      sorted.join(u'\n').toStdString());
            for (int n = 0; n < 3; ++n) {
                const QByteArray bytes = readFile(names[n]);
                EXPECT_TRUE(bytes.contains(audio(n))) << names[n].toStdString();
                EXPECT_TRUE(hasID3v2(bytes, 3)) << names[n].toStdString();
                EXPECT_LT(::getxattr(QFile::encodeName(names[n]).constData(), fileops::moveMarkName,
                                     nullptr, 0), 0);
            }
        }
    }

    // The same bytes the user keeps under the name, unmarked: no move of ours, so the file
    // takes the next name and both stay.
    Sandbox t;
    const QByteArray bytes = withV1(audio(0), "Old");
    t.add("0.mp3", "Song", bytes);
    ASSERT_TRUE(QDir().mkpath(t.base + "Artist") && writeFile(t.base + "Artist/Song.mp3", bytes));
    TwoFileSystems ops(t.src, t.tmp.path() + QStringLiteral("music"));
    {
        fileops::ScopedFileOps scope(ops);
        EXPECT_EQ(t.run().deleted, 1);
    }
    EXPECT_EQ(readFile(t.base + "Artist/Song.mp3"), bytes);
    EXPECT_TRUE(readFile(t.base + "Artist/Song (2).mp3").contains(audio(0)));
    EXPECT_FALSE(QFileInfo::exists(t.src + "0.mp3"));
}

// A stopped tag write leaves its temporary file (a whole copy of the audio) beside the file,
// which already stands under its final name and may even hold its new tags, so the next run
// neither copies nor rewrites anything there.  The run removes it all the same when nobody
// holds it, beside the name it finds the file under and beside the one it gives it, whatever
// else it does; one that a running copy holds (its lock), or that is no regular file, stays.
TEST(TagJob, AStaleTemporaryFileBesideTheFileIsRemovedWhenTheJobReachesIt)
{
    enum class Left { Stale, Held, Link };
    struct Case {
        const char *name;
        bool atSource;  // beside the name the job finds the file under (else its final one)
        bool tagsAlreadyThere;
        Left left;
    } cases[] = {
        {"final name, tags already written", false, true, Left::Stale},
        {"final name, tags to write", false, false, Left::Stale},
        {"source name, file moved away", true, false, Left::Stale},
        {"held by a running copy", false, true, Left::Held},
        // Another run is rewriting the very file: its tags, written before the move, fail,
        // and the file stays as it was.
        {"held, at the source name", true, false, Left::Held},
        {"a link under the name", false, true, Left::Link},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox t;
        t.add2("a.mp3", "Song", 1);
        const QString final = t.base + "Artist/Song.mp3";
        if (!c.atSource) {
            // The file already went where it belongs, by an earlier run or by hand.
            if (c.tagsAlreadyThere) {
                t.run();
                ASSERT_TRUE(QFileInfo::exists(final));
                t.files.entries = t.files.releasedEntries;
                t.files.entries[0].deleted = false;
            } else {
                QDir().mkpath(t.base + "Artist");
                ASSERT_TRUE(QFile::rename(t.src + "a.mp3", final));
                t.files.entries[0].src = final;
            }
        }
        const QString beside = fileops::temporaryNameFor(c.atSource ? t.src + "a.mp3" : final);
        const QByteArray leftBytes = "<<half of a copy>>" + audio(1);
        int held = -1;
        if (c.left == Left::Link) {
            ASSERT_TRUE(QFile::link(t.src + "elsewhere", beside));
        } else {
            ASSERT_TRUE(writeFile(beside, leftBytes));
            if (c.left == Left::Held) {
                held = ::open(QFile::encodeName(beside).constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(held, 0);
                ASSERT_EQ(::flock(held, LOCK_EX), 0);
            }
        }

        t.run();
        if (c.left == Left::Held && c.atSource) {
            EXPECT_EQ(t.view.rows.size(), 1);
            EXPECT_EQ(readFile(t.src + "a.mp3"), withV1(audio(1), "Old"));
            EXPECT_EQ(readFile(beside), leftBytes);
            ::close(held);
            continue;
        }
        EXPECT_TRUE(t.view.rows.isEmpty());
        const QByteArray bytes = readFile(final);
        EXPECT_TRUE(bytes.contains(audio(1)));
        EXPECT_TRUE(hasID3v2(bytes, 3));
        switch (c.left) {
        case Left::Stale:
            EXPECT_FALSE(QFileInfo::exists(beside));
            break;
        case Left::Held:
            EXPECT_EQ(readFile(beside), leftBytes);
            break;
        case Left::Link:
            EXPECT_TRUE(QFileInfo(beside).isSymLink());
            break;
        }
        if (held >= 0)
            ::close(held);
    }
}

// --- two jobs, one name; a source name that leads elsewhere -----------------------------------

// Job A moves (or copies) its file to another file system, where the new tag does not fit the
// copy (no ID3v2 yet), so the tag step rewrites the copy into a new file under the temporary
// name.  Another job whose file goes to the same name comes in before or after each open,
// flush, close, rename and removal of A: it makes its temporary there (removing a stale one, as it
// would), holds it while A goes on, then tries to name it.  Each job either names its own
// audio or fails leaving its source; A never names B's file nor loses its own audio.
TEST(TagJob, TwoJobsAimingAtOneNameEachNameOnlyTheirOwnAudio)
{
    struct OtherJobAt : testsupport::OtherRunAt<TwoFileSystems>
    {
        using OtherRunAt::OtherRunAt;

    protected:
        bool renameat2NoReplace(const QString &a, const QString &b) override
        {
            point();
            const bool ok = TwoFileSystems::renameat2NoReplace(a, b);
            point();
            return ok;
        }
    };
    for (const bool copyMode : {false, true}) {
        int points = 0, ours = 0, theirsWon = 0;
        for (int at = 1;; ++at) {
            SCOPED_TRACE(QStringLiteral("%1, the other job at point %2").arg(copyMode ? "copy" : "move").arg(at).toStdString());
            Sandbox t;
            FolderNaming.CopyFiles = copyMode;
            t.add2("a.mp3", "Song", 0);
            const QString to = t.base + "Artist/Song.mp3";
            QDir().mkpath(t.base + "Artist");
            OtherJobAt ops(t.src, t.base);
            ops.target = to;
            ops.theirs = audio(1);
            ops.at = at;
            batch::TagJobOutcome out;
            {
                fileops::ScopedFileOps scope(ops);
                out = t.run();
            }
            FolderNaming.CopyFiles = false;
            if (ops.calls < at)
                break;
            ++points;
            bool theirsNamed = false;
            if (ops.held >= 0) {
                theirsNamed = ops.other.renameNoReplace(ops.heldName, to);
                if (!theirsNamed)
                    ops.other.unlink(ops.heldName);
                ops.other.close(ops.held);
            }
            const QList<Entry> entries = t.files.released ? t.files.releasedEntries : t.files.entries;
            const QByteArray named = readFile(to);
            if (out.deleted == 1) {
                ++ours;
                EXPECT_FALSE(theirsNamed);
                EXPECT_EQ(entries[0].src, to);
                EXPECT_TRUE(named.contains(audio(0)));
                EXPECT_TRUE(hasID3v2(named, 3));
                EXPECT_EQ(QFileInfo::exists(t.src + "a.mp3"), copyMode);
            } else {
                // Kept, and as it was unless it was tagged where it stood first (the devices
                // look alike here) and its row says so.
                const QByteArray kept = readFile(t.src + "a.mp3");
                EXPECT_TRUE(kept.contains(audio(0)));
                ASSERT_EQ(out.failures.size(), 1);
                if (kept != withV1(audio(0), "Old"))
                    EXPECT_EQ(out.failures[0].code, "13/7/6");
                if (theirsNamed) {
                    ++theirsWon;
                    EXPECT_EQ(named, audio(1));
                } else {
                    EXPECT_FALSE(QFileInfo::exists(to));
                }
            }
            // Nothing either job made is left under a hidden name.
            for (const QString &path : filesBelow(t.tmp.path()))
                EXPECT_FALSE(QFileInfo(path).fileName().startsWith('.')) << path.toStdString();
        }
        EXPECT_GT(points, 20);
        EXPECT_GT(ours, 0);
        EXPECT_GT(theirsWon, 0);
    }
}

// On one file system the tags are written where the file stands, flushed, then the file is
// renamed.  Where another program puts another file (or a named pipe) under the source's name
// in between, the rename takes that one: the name it took is checked to lead to the file
// tagged, and otherwise the other file goes back (over nothing) and the file is listed as
// failed with a text that says its tags were written; where even that fails, the row says
// where the other file lies.  A file tagged in place that then can be neither renamed nor
// copied stays tagged at its source and says so too.  A bind mount shows one device for two
// file systems: the rename fails with EXDEV and the file is moved as a copy, which must read
// the file tagged and no other put under its name meanwhile, even in the very instant before
// the copy opens it.
TEST(TagJob, AFileTaggedWhereItStandsTakesItsNameOnlyItself)
{
    enum class Swap { File, Pipe, FileNotPutBack, NotMoved, BindMount };
    struct SwapBeforeRename : testsupport::FaultyFileOps
    {
        Swap swap = Swap::File;
        int opens = 0; // BindMount: the other file comes before that open of the source after
                       // the refused rename (0: at the rename itself)
        QString src;
        QString folder;
        bool done = false;
        bool refused = false;
        bool mayChangeFolderOf(const QString &) override { return true; }
        int open(const QString &path, int flags, mode_t mode) override
        {
            if (swap == Swap::NotMoved && path.startsWith(folder) && (flags & O_CREAT))
                return fail(EACCES), -1;
            if (refused && !done && path == src && --opens == 0)
                takeName();
            return FaultyFileOps::open(path, flags, mode);
        }

        void takeName()
        {
            done = true;
            const QByteArray path = QFile::encodeName(src);
            if (swap == Swap::Pipe) {
                ::unlink(path.constData());
                ::mkfifo(path.constData(), 0644);
            } else {
                writeFile(src + ".other", "ID3 another file");
                ::rename(QFile::encodeName(src + ".other").constData(), path.constData());
            }
            if (swap == Swap::FileNotPutBack)
                failNth(Rename, 2, EIO);
        }

    protected:
        bool renameat2NoReplace(const QString &from, const QString &to) override
        {
            if (swap == Swap::NotMoved)
                return fail(EACCES);
            if (swap == Swap::BindMount && from == src) {
                refused = true;
                if (opens == 0 && !done)
                    takeName();
                return fail(EXDEV);
            }
            if (from == src && !done)
                takeName();
            return FaultyFileOps::renameat2NoReplace(from, to);
        }
    };
    struct Case
    {
        Swap swap;
        int opens;
        const char *code;
        bool atSource;   // what the source name holds afterwards: the other file / the pipe
    } cases[] = {
        {Swap::File, 0, "13/7/7", true},
        {Swap::Pipe, 0, "13/7/7", true},
        {Swap::FileNotPutBack, 0, "13/7/8", false},
        {Swap::NotMoved, 0, "13/7/6", false},
        {Swap::BindMount, 0, "13/7/7", true},
        {Swap::BindMount, 1, "13/7/7", true},
        {Swap::BindMount, 2, "13/7/7", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " opens " + std::to_string(c.opens));
        Sandbox t;
        t.add2("a.mp3", "Song", 0);
        const QString src = t.src + "a.mp3", to = t.base + "Artist/Song.mp3";
        SwapBeforeRename ops;
        ops.swap = c.swap;
        ops.opens = c.opens;
        ops.src = src;
        ops.folder = t.base;
        batch::TagJobOutcome out;
        {
            fileops::ScopedFileOps scope(ops);
            out = t.run();
        }
        ASSERT_EQ(out.failures.size(), 1);
        EXPECT_EQ(out.failures[0].code, c.code);
        EXPECT_EQ(out.deleted, 0);
        EXPECT_TRUE(out.failures[0].reason.startsWith(GetLangText(13, 7, 6).left(26)))
            << out.failures[0].reason.toStdString();
        if (c.swap == Swap::NotMoved) {
            // Tagged where it stands, flushed, and kept there.
            EXPECT_GE(ops.calls(testsupport::FaultyFileOps::Fsync), 1);
            const QByteArray bytes = readFile(src);
            EXPECT_TRUE(hasID3v2(bytes, 3));
            EXPECT_TRUE(bytes.contains(audio(0)));
            EXPECT_TRUE(out.failures[0].reason.endsWith(t.base + "Artist/"))
                << out.failures[0].reason.toStdString();
            continue;
        }
        const QString other = c.atSource ? src : to;
        EXPECT_EQ(QFileInfo::exists(c.atSource ? to : src), false);
        if (c.swap == Swap::Pipe) {
            struct stat st {};
            EXPECT_EQ(::lstat(QFile::encodeName(other).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            ::unlink(QFile::encodeName(other).constData());
        } else {
            EXPECT_EQ(readFile(other), "ID3 another file");
        }
        if (c.swap == Swap::FileNotPutBack)
            EXPECT_TRUE(out.failures[0].reason.endsWith(to)) << out.failures[0].reason.toStdString();
        if (c.swap == Swap::BindMount) {
            // Neither the other file nor the file tagged went anywhere: no copy, no part file,
            // nothing set aside.
            EXPECT_EQ(filesBelow(t.tmp.path()), QStringList{src});
            EXPECT_TRUE(ops.done);
        }
    }

    // A tag written in place (here the ID3v1 tag alone, which no rewrite flushes) is flushed
    // before the rename.
    struct FlushesBeforeRename : testsupport::FaultyFileOps
    {
        int flushes = -1;

    protected:
        bool renameat2NoReplace(const QString &from, const QString &to) override
        {
            if (flushes < 0)
                flushes = calls(Fsync);
            return FaultyFileOps::renameat2NoReplace(from, to);
        }
    } ops;
    Sandbox t;
    ID3v2WriteMode = 1;
    t.add2("a.mp3", "Song", 0);
    batch::TagJobOutcome out;
    {
        fileops::ScopedFileOps scope(ops);
        out = t.run();
    }
    ID3v2WriteMode = 0;
    EXPECT_EQ(out.deleted, 1);
    EXPECT_EQ(ops.flushes, 1);
    const QByteArray bytes = readFile(t.base + "Artist/Song.mp3");
    EXPECT_TRUE(bytes.startsWith(audio(0)));
    EXPECT_EQ(bytes.size(), audio(0).size() + 128);
    EXPECT_TRUE(bytes.right(128).startsWith("TAGSong"));
}

// --- names the file system refuses -------------------------------------------------------------

// A name of fewer than 255 characters can still be over 255 bytes (NAME_MAX) in UTF-8: 100
// CJK letters are 300 bytes.  The file system refuses it, which is no duplicate: the job gives
// the file its failure row at once, without trying numbered names (each longer still) or the
// duplicates folder, and the file stays as it was.
TEST(TagJob, ANameOverNameMaxBytesIsAFailureRowAtOnce)
{
    const QString cjk = QString(100, QChar(0x97F3));  // 音, three bytes each
    const QString longLevel = QString(90, QChar(0x6A02));
    struct Case
    {
        const char *name;
        bool duplicateMode;
        QString folderLevel;  // under the base folder
        QString newName;
        QString prepare;      // a file that takes the name first (relative to the base)
        const char *reason;
    } cases[] = {
        {"name too long", true, "Artist", cjk, QString(), "13/1/17"},
        {"name too long, duplicates folder set", false, "Artist", cjk, QString(), "13/1/17"},
        {"folder level too long", true, longLevel, "Song", QString(), "13/1/15"},
        {"path over PATH_MAX", true, QStringList(20, QString(250, u'x')).join(u'/'), "Song",
         QString(), "13/1/15"},
        // 83 letters and ".mp3": 253 bytes fit; taken, every numbered name " (n)" is over the limit.
        {"taken, and no numbered name fits", true, "Artist", QString(83, QChar(0x97F3)),
         "Artist/" + QString(83, QChar(0x97F3)) + ".mp3", "13/1/16"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        DuplicateMode = c.duplicateMode;
        DuplicateFolder = s.tmp.path() + "dups";
        const QByteArray original = withV1(audio(0), "Old");
        s.add("a.mp3", c.newName, original);
        s.files.entries[0].folder = s.base + c.folderLevel + u'/';
        if (!c.prepare.isEmpty()) {
            QDir().mkpath(s.base + c.folderLevel);
            ASSERT_TRUE(writeFile(s.base + c.prepare, audio(9)));
        }
        testsupport::FaultyFileOps counting;
        batch::TagJobOutcome out;
        {
            fileops::ScopedFileOps scope(counting);
            out = s.run();
        }
        EXPECT_EQ(readFile(s.src + "a.mp3"), original);
        EXPECT_FALSE(QFileInfo::exists(s.tmp.path() + "dups"));
        ASSERT_EQ(out.failures.size(), 1);
        EXPECT_EQ(out.failures[0].code, QString::fromLatin1(c.reason)) << qPrintable(out.failures[0].reason);
        EXPECT_FALSE(s.files.entries[0].deleted);
        // A handful of looks, not one for each of the numbered names.
        EXPECT_LT(counting.calls(testsupport::FaultyFileOps::Stat), 50);
    }
}

// Free-format audio (lame --freeformat: no bit rate in the headers) is audio to tag.  A tag
// whose size runs into its frames is refused as over any other audio; one whose size runs
// past the end ends where its frames begin.  Every audio byte stays, and mutagen reads the
// tag written.
TEST(TagJob, FreeFormatAudioIsTaggedAndADamagedSizeCostsNoAudio)
{
    REQUIRE_TOOL("lame");
    REQUIRE_TOOL("sox");
    TempDir dir;
    const QString wav = tagtools::makeWav(dir.path(), QStringLiteral("s.wav"), 2, 44100, 1);
    const QString mp3 = tagtools::lameEncode(wav, dir.file(QStringLiteral("f.mp3")),
                                             {"--freeformat", "-b", "400"});
    ASSERT_FALSE(mp3.isEmpty());
    const QByteArray audio = readFile(mp3);
    using namespace id3fixtures;
    const QByteArray frames = frame23("TIT2", textBody(0, "Old title"))
                              + frame23("TPE1", textBody(0, "Band"));
    const QByteArray valid = tag(3, frames);
    const struct
    {
        const char *name;
        int extra;  // how far the size runs past the tag's end; -1: past the end of the file
        QString code;  // the failure, or none
    } cases[] = {
        {"a valid tag", 0, QString()},
        {"a size 4 too large", 4, "13/1/18"},
        {"a size 417 too large", 417, "13/1/18"},
        {"a size 2,000 too large", 2000, "13/1/18"},
        {"a size past the end", -1, QString()},
    };
    QStringList written;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        QByteArray head = valid;
        head.replace(6, 4, be32(c.extra < 0 ? 0x0FFFFFFF : quint32(valid.size() - 10 + c.extra), true));
        const QByteArray before = head + audio;
        s.add("a.mp3", "Song", before);
        const batch::TagJobOutcome out = s.run();
        // A refused file stays where it was.
        const QString now = c.code.isEmpty() ? s.base + "Artist/Song.mp3" : s.src + "a.mp3";
        // A run where every file went through resets the list.
        const QList<Entry> &entries = s.files.released ? s.files.releasedEntries : s.files.entries;
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].src.toStdString(), now.toStdString());
        if (!c.code.isEmpty()) {
            ASSERT_EQ(out.failures.size(), 1);
            EXPECT_EQ(out.failures[0].code.toStdString(), c.code.toStdString());
            EXPECT_EQ(readFile(now), before);
            continue;
        }
        EXPECT_TRUE(out.failures.isEmpty())
            << out.failures.value(0).code.toStdString();
        const QByteArray after = readFile(now);
        ASSERT_TRUE(after.startsWith("ID3"));
        const auto *p = reinterpret_cast<const uchar *>(after.constData());
        const qsizetype tagEnd = 10 + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
        // The ID3v1 tag goes after the audio.
        EXPECT_EQ(after.mid(tagEnd, after.size() - 128 - tagEnd), audio);
        EXPECT_TRUE(after.right(128).startsWith("TAG"));
        // Kept for mutagen: the sandbox goes with this round.
        written << dir.file(QStringLiteral("%1.mp3").arg(written.size()));
        ASSERT_TRUE(writeFile(written.last(), after));
    }
    const tagtools::ToolResult r = tagtools::python(QStringLiteral(
        "import sys\nfrom mutagen.id3 import ID3\n"
        "for p in sys.argv[1:]:\n"
        "    print(ID3(p)['TIT2'].text[0])\n"), written);
    if (!r.ok())
        GTEST_SKIP() << "needs /usr/bin/python3 with mutagen to read the tags back";
    EXPECT_EQ(r.out, QByteArray("Song\nSong\n"));
}
