// The tag and folder indexes over FileList: random sequences of add, edit, delete and reset
// checked against a plain stable sort, the insertion rule, and the folder tree rebuild.
#include "batch/fileindexes.h"
#include "batch/tagjob.h"
#include "core/files/filelist.h"
#include "core/settings.h"

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class TestTreeHost : public FolderTreeHost
{
public:
    // Takes the place of the window's tree control, so the tests can dump it and select entries in
    // it.
    MemoryTree memory;
    // Every setTreeVisible call, in order, so a test can see that the tree was hidden during a
    // rebuild.
    QList<bool> visibility;
    TreeControl &tree() override { return memory; }
    void setTreeVisible(bool visible) override { visibility << visible; }
    QString selectedKey() const override { return memory.selectedKey(); }
    void clearTree() override { memory.clear(); }
    void CreateBaseTree() override
    {
        // Four root entries, keys "a" to "d" with upper-case captions, which appear ahead of the
        // generated folders in every dump.
        for (const char *k : {"a", "b", "c", "d"})
            memory.add(QString(), k, QString(k).toUpper(), "a9");
    }
};

struct FileIndexes : ::testing::Test
{
    void SetUp() override
    {
        SetDefaultOptions();
        // Folders are named from artist and then album below /music/, so each file's folder key
        // follows those two tag values.
        FolderNaming.Mode = 2;
        FolderNaming.BaseFolder = "/music/";
        FolderNaming.Items = {TagItem::Artist, TagItem::Album, -1, -1};
        // Each test starts from an empty list with indexes updated to match it.
        ResetFileList();
        UpdateFileIndexes();
    }
    void TearDown() override
    {
        // The host is detached first, so the reset and update below do not reach a tree host that
        // a test has already destroyed.
        setFolderTreeHost(nullptr);
        ResetFileList();
        UpdateFileIndexes();
        SetDefaultOptions();
    }
    static void setValues(clsMP3File &f, const QString &artist, const QString &album, const QString &track)
    {
        f.SetParsedTagItem(TagItem::Artist, artist);
        f.SetParsedTagItem(TagItem::Album, album);
        f.SetParsedTagItem(TagItem::Track, track);
        f.FormatTag(false);
    }
    static qint32 add(const QString &artist, const QString &album, const QString &track)
    {
        // The path is numbered by the current FileCount, so every added file gets a distinct
        // source path.
        clsMP3File &f = AppendFileObject(QStringLiteral("/in/%1.mp3").arg(FileCount));
        // Marked for re-sort, so the next UpdateFileIndexes inserts it into both indexes.
        f.bReSort = true;
        setValues(f, artist, album, track);
        // The new file's index, the last slot of the list.
        return FileCount - 1;
    }
    static QList<qint32> folderOrder()
    {
        QList<qint32> out;
        for (const TreePath &p : std::as_const(FolderIndex))
            out << p.Index;
        return out;
    }
};

// The model: per index, the stamp of each file's last insertion, given in the order the
// update takes files (moved ones from the back of the index, then new ones by number).
struct Model
{
    // A file's stamp is the clock value of its latest insertion. Files not marked for re-sort keep
    // their old stamp, and with it their place among equal keys.
    QHash<qint32, qint64> folderStamp, tagStamp;
    qint64 clock = 0;

    void beforeUpdate()
    {
        QSet<qint32> seen;
        // Walking the folder index from the back stamps moved files in the order the update takes
        // them: the one nearest the end first.
        for (qsizetype k = FolderIndex.size() - 1; k >= 0; --k) {
            const qint32 n = FolderIndex[k].Index;
            seen.insert(n);
            if (!FileList[size_t(n)]->bDeleted && FileList[size_t(n)]->bReSort)
                folderStamp[n] = ++clock;
        }
        QList<qint32> fresh;
        // Files that no folder index entry holds yet are stamped after the moved ones, in number
        // order.
        for (qint32 n = 0; n < FileCount; ++n)
            if (!FileList[size_t(n)]->bDeleted && FileList[size_t(n)]->bReSort && !seen.contains(n))
                fresh << n;
        for (qint32 n : fresh)
            folderStamp[n] = ++clock;
        for (qsizetype k = TagIndex.size() - 1; k >= 0; --k) {
            const qint32 n = TagIndex[k];
            if (!FileList[size_t(n)]->bDeleted && FileList[size_t(n)]->bReSort)
                tagStamp[n] = ++clock;
        }
        // Fresh files are taken from the folder index scan, and they are stamped after the moved
        // tag index entries as well.
        for (qint32 n : fresh)
            tagStamp[n] = ++clock;
    }

    void check() const
    {
        QList<qint32> live;
        for (qint32 n = 0; n < FileCount; ++n)
            if (!FileList[size_t(n)]->bDeleted)
                live << n;
        QList<qint32> byFolder = live, byTag = live;
        // Equal keys are ordered by stamp, so a file inserted later goes behind earlier ones with
        // the same key. This is the order a stable sort over insertion order gives.
        std::sort(byFolder.begin(), byFolder.end(), [&](qint32 a, qint32 b) {
            const QString ka = FolderKey(FileList[size_t(a)]->GetNFolderName());
            const QString kb = FolderKey(FileList[size_t(b)]->GetNFolderName());
            return ka != kb ? ka < kb : folderStamp[a] < folderStamp[b];
        });
        std::sort(byTag.begin(), byTag.end(), [&](qint32 a, qint32 b) {
            const QString ka = FileTagKey(*FileList[size_t(a)]), kb = FileTagKey(*FileList[size_t(b)]);
            return ka != kb ? ka < kb : tagStamp[a] < tagStamp[b];
        });
        EXPECT_EQ(FileIndexes::folderOrder(), byFolder);
        EXPECT_EQ(TagIndex, byTag);
        for (const TreePath &p : std::as_const(FolderIndex))
            EXPECT_EQ(p.Path, batch::TagTargetFolder(FileList[size_t(p.Index)]->GetNFolderName()));
        for (qint32 n = 0; n < FileCount; ++n)
            EXPECT_FALSE(FileList[size_t(n)]->bReSort && !FileList[size_t(n)]->bDeleted);
    }
};

TEST_F(FileIndexes, RandomSequencesMatchAStableSort)
{
    // The artists include an empty value and a non-ASCII initial.
    const QStringList artists = {"Abba", "abba ", "Queen", "", "Zed", "Émile"};
    const QStringList albums = {"One", "Two", ""};
    const QStringList tracks = {"1", "2", "10", ""};
    for (quint32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        ResetFileList();
        UpdateFileIndexes();
        Model model;
        const auto pick = [&](const QStringList &l) { return l[rng.bounded(int(l.size()))]; };
        for (int step = 0; step < 40; ++step) {
            const int op = rng.bounded(10);
            if (op < 4) {
                // Small batches and, now and then, a large one (the merging path).
                const int n = rng.bounded(10) == 0 ? 150 : rng.bounded(1, 6);
                for (int i = 0; i < n; ++i)
                    add(pick(artists), pick(albums), pick(tracks));
            } else if (op < 7 && FileCount > 0) {
                // The upper bound is exclusive, so this makes 1 to 3 edits, or 1 to 99 one time in
                // ten; picks that land on deleted files do nothing.
                const int edits = rng.bounded(1, rng.bounded(10) == 0 ? 100 : 4);
                for (int i = 0; i < edits; ++i) {
                    clsMP3File &f = *FileList[size_t(rng.bounded(FileCount))];
                    if (!f.bDeleted)
                        setValues(f, pick(artists), pick(albums), pick(tracks));
                }
            } else if (op < 9 && FileCount > 0) {
                const qint32 n = rng.bounded(FileCount);
                // A file may be changed and deleted before the next update.
                if (rng.bounded(2))
                    setValues(*FileList[size_t(n)], pick(artists), "", "");
                MarkFileDeleted(n);
                // A list with every file deleted is reset, so every path of the test can reach an
                // empty list.
                if (DeletedCount == FileCount)
                    ResetFileList();
            } else {
                ResetFileList();
                // After a reset the old stamps mean nothing, so the model starts over.
                model = Model();
            }
            // The model has to read both indexes before the update changes them.
            model.beforeUpdate();
            UpdateFileIndexes();
            model.check();
            // The first failing step ends the test, so later steps do not pile up errors that
            // follow from it.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(FileIndexes, InsertPositions)
{
    const qint32 a = add("B", "x", "1");
    const qint32 b = add("B", "x", "1");
    const qint32 c = add("D", "x", "1");
    UpdateFileIndexes();
    // Equal keys keep their order of addition: a before b.
    EXPECT_EQ(TagIndex, QList<qint32>({a, b, c}));
    // Equal keys go behind, a greater key is appended, a smaller one goes first.
    const qint32 equal = add("b", "X", "1");
    const qint32 greater = add("E", "", "");
    const qint32 smaller = add("A", "", "");
    // "b"/"X" counts as equal to "B"/"x", so it is placed behind both and before c: position 2 of
    // the first 3 entries.
    EXPECT_EQ(FindTagInsertPos(TagIndex, 3, equal), 2);
    EXPECT_EQ(FindTagInsertPos(TagIndex, 3, greater), 3);
    EXPECT_EQ(FindTagInsertPos(TagIndex, 3, smaller), 0);
    // An empty index always gives position 0.
    EXPECT_EQ(FindTagInsertPos({}, 0, smaller), 0);
    // The folder "/music/b/x/" goes behind the two files already in it, and a folder that sorts
    // past every entry goes at the end.
    EXPECT_EQ(FindFolderInsertPos(FolderIndex, 3, "/music/b/x/"), 2);
    EXPECT_EQ(FindFolderInsertPos(FolderIndex, 3, "/music/zzz/"), 3);
    UpdateFileIndexes();
    // The update puts each new file where the search above placed it.
    EXPECT_EQ(TagIndex, QList<qint32>({smaller, a, b, equal, c, greater}));

    // One changed file moves alone.
    setValues(*FileList[size_t(a)], "C", "x", "1");
    UpdateFileIndexes();
    // Only a moves, landing between the B group and D; the other files keep their relative order.
    EXPECT_EQ(TagIndex, QList<qint32>({smaller, b, equal, a, c, greater}));
}

TEST_F(FileIndexes, DeletedFilesLeaveAndTheListResets)
{
    TestTreeHost host;
    setFolderTreeHost(&host);
    const qint32 a = add("Abba", "Gold", "1");
    const qint32 b = add("Queen", "Jazz", "2");
    UpdateFileIndexes();
    const QString roots = "A [a9]\nB [a9]\nC [a9]\nD [a9]\n";
    // Generated folders follow the four base roots, and each folder lists its files' indexes in
    // braces.
    EXPECT_EQ(host.memory.dump(), roots + "music [folder]\n  Abba [folder]\n    Gold [folder] {" + QString::number(a)
                                      + ";}\n  Queen [folder]\n    Jazz [folder] {" + QString::number(b) + ";}\n");
    QString jazz;
    for (int pos = 1; pos <= host.memory.count(); ++pos)
        if (host.memory.keyAt(pos).endsWith("Queen/Jazz/"))
            jazz = host.memory.keyAt(pos);
    ASSERT_FALSE(jazz.isEmpty());
    // Selecting the Queen/Jazz folder lets the test check that the rebuild keeps the selection.
    host.memory.selectAndShow(jazz);

    // A deleted file that was also changed is not put back.
    setValues(*FileList[size_t(a)], "Zed", "", "");
    MarkFileDeleted(a);
    UpdateFileIndexes();
    EXPECT_EQ(TagIndex, QList<qint32>({b}));
    EXPECT_EQ(folderOrder(), QList<qint32>({b}));
    // Deleting marks a file and leaves its slot, so FileCount stays 2 while DeletedCount counts
    // the mark.
    EXPECT_EQ(FileCount, 2);
    EXPECT_EQ(DeletedCount, 1);
    EXPECT_FALSE(host.memory.dump().contains("Abba"));
    EXPECT_FALSE(host.memory.dump().contains("Zed"));
    // The selection survives the rebuild; the tree was hidden while it was rebuilt.
    EXPECT_EQ(host.memory.selectedKey(), jazz) << host.memory.dump().toStdString();
    // Only the last two calls are checked: hidden, then shown again.
    EXPECT_EQ(host.visibility.mid(host.visibility.size() - 2), QList<bool>({false, true}));

    MarkFileDeleted(b);
    ASSERT_EQ(DeletedCount, FileCount);
    ResetFileList();
    UpdateFileIndexes();
    EXPECT_EQ(FileCount, 0);
    // The reset also sets NextFileID back to 0.
    EXPECT_EQ(NextFileID, 0);
    EXPECT_TRUE(TagIndex.isEmpty());
    EXPECT_TRUE(FolderIndex.isEmpty());
    // Only the four base roots are left in the tree.
    EXPECT_EQ(host.memory.count(), 4);
}


// The tree shows the folders the tag job will make: what no folder name may hold is gone from
// each generated level, as the job takes it out.
TEST_F(FileIndexes, TheTreeNamesTheFoldersTheTagJobMakes)
{
    TestTreeHost host;
    setFolderTreeHost(&host);
    const qint32 a = add("AC/DC", "What? Live: 1999.", "1");
    const qint32 b = add("Sigur Rós", "Ágætis byrjun", "2");
    UpdateFileIndexes();
    // The values as formatted by the default case rule.
    const QString shown = "A [a9]\nB [a9]\nC [a9]\nD [a9]\nmusic [folder]\n  AcDc [folder]\n"
                          "    What Live 1999 [folder] {" + QString::number(a) + ";}\n"
                          "  Sigur Rós [folder]\n    Ágætis Byrjun [folder] {" + QString::number(b) + ";}\n";
    EXPECT_EQ(host.memory.dump().toStdString(), shown.toStdString());
    for (const TreePath &p : std::as_const(FolderIndex)) {
        const clsMP3File &f = *FileList[size_t(p.Index)];
        // Each folder index path must equal the folder MakeTagTarget builds from the file's folder
        // name, file name and source file.
        EXPECT_EQ(p.Path, batch::MakeTagTarget(f.GetNFolderName(), f.GetNFileName(), f.srcFile).folder);
    }
}

} // namespace
