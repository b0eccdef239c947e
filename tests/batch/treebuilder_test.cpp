#include "batch/treebuilder.h"
#include "batch/ui/treewidgetcontrol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QList<TreePath> records(const QStringList &paths, const QList<int> &indexes = {})
{
    QList<TreePath> out;
    for (qsizetype i = 0; i < paths.size(); ++i)
        out.append({paths[i], QString(), i < indexes.size() ? indexes[i] : 0});
    return out;
}

// The main window's four fixed root nodes.
void addFixedRoots(TreeControl &tree)
{
    for (const char *k : {"a", "b", "c", "d"})
        tree.add(QString(), QLatin1String(k), QStringLiteral("root ") + QLatin1String(k), QStringLiteral("a9"));
}

struct BuildCase {
    const char *name;
    QStringList paths;
    int minDepth;
    bool sorted;
    QString expected; // MemoryTree::dump()
};

TEST(TreeBuilder, BuildsTheListedShapes)
{
    const BuildCase cases[] = {
        {"shared leading folders dropped while each path keeps minDepth + 1",
         {"/home/Music/A/X/1.mp3", "/home/Music/B/2.mp3"}, 2, true,
         "Music [a1]\n  A [a1]\n    X [a1]\n      1.mp3 [a2] {0;}\n  B [a1]\n    2.mp3 [a2] {0;}\n"},
        {"minDepth -1 keeps the root",
         {"/home/Music/A/X/1.mp3", "/home/Music/B/2.mp3"}, -1, true,
         "/ [a1]\n  home [a1]\n    Music [a1]\n      A [a1]\n        X [a1]\n          1.mp3 [a2] {0;}\n"
         "      B [a1]\n        2.mp3 [a2] {0;}\n"},
        {"different top folders are each a root",
         {"/media/usb/x.mp3", "/home/u/y.mp3"}, 2, true,
         "home [a1]\n  u [a1]\n    y.mp3 [a2] {0;}\nmedia [a1]\n  usb [a1]\n    x.mp3 [a2] {0;}\n"},
        {"sorted: subfolders before the files of a folder",
         {"/D/M/x.mp3", "/D/M/Sub/y.mp3"}, -1, true,
         "/ [a1]\n  D [a1]\n    M [a1]\n      Sub [a1]\n        y.mp3 [a2] {0;}\n      x.mp3 [a2] {0;}\n"},
        {"unsorted keeps record order and the folder image everywhere",
         {"/D/M/x.mp3", "/D/M/Sub/y.mp3"}, -1, false,
         "/ [a1]\n  D [a1]\n    M [a1]\n      x.mp3 [a1] {0;}\n      Sub [a1]\n        y.mp3 [a1] {0;}\n"},
        {"Rock and 'rock ' are one node with the first text",
         {"/m/Rock/a.mp3", "/m/rock /b.mp3"}, 1, true,
         "Rock [a1]\n  a.mp3 [a2] {0;}\n  b.mp3 [a2] {0;}\n"},
        {"a relative path has no root node",
         {"Music/x.mp3"}, -1, true, "Music [a1]\n  x.mp3 [a2] {0;}\n"},
        {"a file at the root",
         {"/x.mp3"}, -1, true, "/ [a1]\n  x.mp3 [a2] {0;}\n"},
        {"the first path always keeps its last component",
         {"/x.mp3"}, 0, true, "x.mp3 [a2] {0;}\n"},
    };
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryTree tree;
        QList<TreePath> recs = records(c.paths);
        BuildPathTree(tree, recs, qint32(recs.size()), c.minDepth, c.sorted, QStringLiteral("a1"),
                      QStringLiteral("a2"), QString());
        EXPECT_EQ(tree.dump().toStdString(), c.expected.toStdString());
    }
}

TEST(TreeBuilder, KeysAreThePathsWithAFinalSeparator)
{
    MemoryTree tree;
    QList<TreePath> recs = records({"/m/Rock/a.mp3", "/m/rock /b.mp3"});
    BuildPathTree(tree, recs, 2, -1, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    EXPECT_TRUE(tree.contains(QStringLiteral("/")));
    EXPECT_TRUE(tree.contains(QStringLiteral("/m/Rock/a.mp3/")));
    // Below the shared node, the second path's keys keep its own spelling, blank included.
    EXPECT_TRUE(tree.contains(QStringLiteral("/m/rock /b.mp3/")));
    EXPECT_EQ(tree.firstChild(QStringLiteral("/m/Rock/")), QStringLiteral("/m/Rock/a.mp3/"));
    EXPECT_EQ(tree.nextSibling(QStringLiteral("/m/Rock/a.mp3/")), QStringLiteral("/m/rock /b.mp3/"));
    EXPECT_FALSE(tree.contains(QStringLiteral("/m/rock /")));
}

TEST(TreeBuilder, TagsCollectTheIndexesOfEveryRecordEndingThere)
{
    MemoryTree tree;
    QList<TreePath> recs = records({"/a/x.mp3", "/a/y.mp3", "/a/x.mp3"}, {12, 7, 40});
    BuildPathTree(tree, recs, 3, -1, false, QStringLiteral("folder"), QString(), QString());
    EXPECT_EQ(tree.tag(QStringLiteral("/a/x.mp3/")), QStringLiteral("12;40;"));
    EXPECT_EQ(tree.tag(QStringLiteral("/a/y.mp3/")), QStringLiteral("7;"));
    EXPECT_EQ(tree.tag(QStringLiteral("/a/")), QString());
}

TEST(TreeBuilder, CountZeroTouchesNothing)
{
    MemoryTree tree;
    addFixedRoots(tree);
    QList<TreePath> recs = records({"/a/x.mp3"});
    BuildPathTree(tree, recs, 0, 2, false, QStringLiteral("folder"), QString(), QStringLiteral("a"));
    EXPECT_EQ(tree.count(), 4);
    EXPECT_EQ(tree.selectedKey(), QString());
    EXPECT_EQ(recs[0].SortKey, QString());
}

TEST(TreeBuilder, RecordsComeBackSortedOrTrimmed)
{
    MemoryTree tree;
    QList<TreePath> recs = records({"/D/A/", "/D/A/B"});
    BuildPathTree(tree, recs, 2, 2, false, QStringLiteral("folder"), QString(), QString());
    EXPECT_EQ(recs[0].Path, QStringLiteral("/D/A"));
    EXPECT_EQ(recs[0].SortKey, QStringLiteral("/D/A"));
    EXPECT_EQ(recs[1].Path, QStringLiteral("/D/A/B"));

    QList<TreePath> sorted = records({"/z/b.mp3", "/z/a.mp3", "/y/c.mp3"});
    tree.clear();
    BuildPathTree(tree, sorted, 3, 2, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    QStringList order;
    for (const TreePath &p : sorted) {
        EXPECT_EQ(p.Path, p.SortKey);
        order << p.Path;
    }
    EXPECT_EQ(order, QStringList({"/y/c.mp3", "/z/a.mp3", "/z/b.mp3"}));
}

TEST(TreeBuilder, RecordsAreRestoredWhenTheControlFails)
{
    MemoryTree tree;
    tree.failAfter(3);
    QList<TreePath> recs = records({"/home/u/Music/b.mp3", "/home/u/Music/a.mp3"});
    BuildPathTree(tree, recs, 2, -1, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    EXPECT_EQ(tree.count(), 3);
    EXPECT_EQ(recs[0].Path, QStringLiteral("/home/u/Music/a.mp3"));
    EXPECT_EQ(recs[0].SortKey, recs[0].Path);
    EXPECT_EQ(recs[1].Path, QStringLiteral("/home/u/Music/b.mp3"));
}

// A window that goes away while its tree fills: the build ends where the control said so,
// before the sort, after it or between records, and the records are whole either way.
TEST(TreeBuilder, AControlThatStopsBreathingEndsTheBuild)
{
    class Stopping : public MemoryTree
    {
    public:
        int breaths = 0;
        int stopAt = 0;
        bool breathe() override { return ++breaths <= stopAt; }
    };
    const QStringList paths = {"/m/b/2.mp3", "/m/a/1.mp3", "/m/b/1.mp3", "/m/c/1.mp3"};
    for (int stopAt : {0, 1, 2, 4, 7, 100}) {
        SCOPED_TRACE(stopAt);
        Stopping tree;
        tree.stopAt = stopAt;
        QList<TreePath> recs = records(paths);
        BuildPathTree(tree, recs, 4, 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
        for (const TreePath &r : std::as_const(recs))
            EXPECT_EQ(r.SortKey, r.Path);
        if (stopAt < 2) {
            EXPECT_EQ(tree.count(), 0);
        } else if (stopAt >= 100) {
            EXPECT_EQ(tree.count(), 7);
        } else {
            EXPECT_LT(tree.count(), 7);
        }
        if (stopAt >= 2) {
            // Sorted, whatever happened next.
            EXPECT_EQ(recs[0].Path, QStringLiteral("/m/a/1.mp3"));
        }
        EXPECT_GE(tree.breaths, std::min(stopAt + 1, 10));
    }
}

// A closed window's tree leaves it at once and is deleted a slice at a time afterwards.
TEST(TreeBuilder, ATreeWidgetDeletedLaterLeavesItsWindowAtOnce)
{
    QWidget window;
    auto *widget = new QTreeWidget(&window);
    TreeWidgetControl control(widget);
    QList<TreePath> recs;
    for (int i = 0; i < 3000; ++i)
        recs.append({QStringLiteral("/m/a%1/f%2.mp3").arg(i / 50).arg(i), QString(), i});
    BuildPathTree(control, recs, qint32(recs.size()), 0, true, QStringLiteral("a1"), QStringLiteral("a2"),
                  QString());
    ASSERT_GT(control.count(), 3000);
    QPointer<QTreeWidget> watched(widget);
    control.forget();
    EXPECT_EQ(control.count(), 0);
    deleteTreeLater(widget);
    EXPECT_TRUE(window.findChildren<QTreeWidget *>().isEmpty());
    EXPECT_FALSE(watched.isNull());
    QElapsedTimer clock;
    clock.start();
    while (watched && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull());
}

TEST(TreeBuilder, SmallSortedTreesOpenFully)
{
    for (const int files : {48, 49}) {
        SCOPED_TRACE(files);
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << QStringLiteral("/m/%1.mp3").arg(i, 2, 10, QChar('0'));
        MemoryTree tree;
        QList<TreePath> recs = records(paths);
        BuildPathTree(tree, recs, qint32(recs.size()), -1, true, QStringLiteral("a1"),
                      QStringLiteral("a2"), QString());
        ASSERT_EQ(tree.count(), files + 2);
        int expanded = 0;
        for (int pos = 1; pos <= tree.count(); ++pos)
            expanded += tree.node(tree.keyAt(pos))->expanded ? 1 : 0;
        if (tree.count() <= 50) {
            EXPECT_EQ(expanded, tree.count());
        } else {
            EXPECT_EQ(expanded, 1);
            EXPECT_TRUE(tree.node(QStringLiteral("/"))->expanded);
        }
    }
}

TEST(TreeBuilder, FixedRootsAreNeverExpandedOrChosenButTheFileSystemRootIs)
{
    MemoryTree tree;
    addFixedRoots(tree);
    QList<TreePath> recs = records({"/x/", "/y/"});
    BuildPathTree(tree, recs, 2, -1, false, QStringLiteral("folder"), QString(), QStringLiteral("/gone/old/"));
    // Not sorted: only the first node past the fixed roots opens, and "/" is not a fixed root.
    EXPECT_FALSE(tree.node(QStringLiteral("a"))->expanded);
    EXPECT_TRUE(tree.node(QStringLiteral("/"))->expanded);
    EXPECT_FALSE(tree.node(QStringLiteral("/x/"))->expanded);
    EXPECT_EQ(tree.selectedKey(), QStringLiteral("/"));
}

TEST(TreeBuilder, SelectsTheNodeOrItsDeepestSurvivingAncestor)
{
    struct Case {
        QStringList folders;
        QString selectKey;
        QString selected;
    };
    const Case cases[] = {
        {{"Music/Old/", "Music/New/"}, "Music/Old/", "Music/Old/"},
        {{"Music/New/"}, "Music/Old/", "Music/"},
        {{"Other/New/"}, "Music/Old/", ""},
        // "a" is a fixed root whose key begins "a/..."'s selectKey: never chosen.
        {{"b2/"}, "a/x/", ""},
        {{"Music/Old/Deep/", "Music/"}, "Music/Old/Gone/", "Music/Old/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selectKey.toStdString());
        MemoryTree tree;
        addFixedRoots(tree);
        QList<TreePath> recs = records(c.folders);
        BuildPathTree(tree, recs, qint32(recs.size()), 2, false, QStringLiteral("folder"), QString(), c.selectKey);
        EXPECT_EQ(tree.selectedKey(), c.selected);
    }
}

TEST(TreeBuilder, SortTreePathsSortsByCodeUnit)
{
    QRandomGenerator rng(7);
    for (int n : {0, 1, 2, 3, 5, 17, 200}) {
        QList<TreePath> recs;
        QStringList keys;
        for (int i = 0; i < n; ++i) {
            QString k;
            const int len = int(rng.bounded(4));
            for (int j = 0; j < len; ++j)
                k += QChar(u"aAbÿ/ "[rng.bounded(6)]);
            recs.append({k, k, i});
            keys << k;
        }
        SortTreePaths(recs, 0, qint32(n) - 1);
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a < b; });
        QStringList got;
        for (const TreePath &p : recs)
            got << p.SortKey;
        EXPECT_EQ(got, keys) << n;
    }
    // Only the range is touched.
    QList<TreePath> part = records({"d", "c", "b", "a"});
    for (TreePath &p : part)
        p.SortKey = p.Path;
    SortTreePaths(part, 1, 2);
    EXPECT_EQ(part[0].Path, QStringLiteral("d"));
    EXPECT_EQ(part[1].Path, QStringLiteral("b"));
    EXPECT_EQ(part[2].Path, QStringLiteral("c"));
    EXPECT_EQ(part[3].Path, QStringLiteral("a"));
}

TEST(TreeBuilder, FindChildNodeKeyWalksOneLevel)
{
    MemoryTree tree;
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("a"), QString()), QString());
    addFixedRoots(tree);
    tree.add(QString(), QStringLiteral("Rock/"), QStringLiteral("Rock"), QString());
    tree.add(QStringLiteral("Rock/"), QStringLiteral("Rock/x/"), QStringLiteral("x"), QString());
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral(" rock "), QString()), QStringLiteral("Rock/"));
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("X"), QStringLiteral("Rock/")), QStringLiteral("Rock/x/"));
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("x"), QString()), QString());
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("root a"), QString()), QStringLiteral("a"));
}

// The builder's per-parent hash must answer exactly as a walk over the siblings would.
class WalkingBuilder
{
public:
    static void build(TreeControl &tree, const QList<TreePath> &recs)
    {
        for (const TreePath &p : recs) {
            const QStringList c = p.Path.split(u'/');
            QString key, parent;
            for (qsizetype w = 0; w < c.size(); ++w) {
                const QString text = w == 0 && c[w].isEmpty() ? QStringLiteral("/") : c[w];
                key += c[w] + u'/';
                const QString found = FindChildNodeKey(tree, text, parent);
                if (found.isEmpty()) {
                    tree.add(parent, key, text, QStringLiteral("f"));
                    parent = key;
                } else {
                    parent = found;
                }
                if (w == c.size() - 1)
                    tree.setTag(parent, tree.tag(parent) + QString::number(p.Index) + u';');
            }
        }
    }
};

TEST(TreeBuilder, HashLookupAgreesWithTheSiblingWalk)
{
    QRandomGenerator rng(11);
    const QStringList names = {"Rock", "rock", "rock ", " Rock", "Pop", "pop", "Jazz", "x.mp3", "X.MP3"};
    QList<TreePath> recs;
    for (int i = 0; i < 400; ++i) {
        QString p = rng.bounded(2) ? QStringLiteral("/") : QString();
        const int depth = 1 + int(rng.bounded(4));
        for (int d = 0; d < depth; ++d)
            p += names[rng.bounded(names.size())] + (d + 1 < depth ? QStringLiteral("/") : QString());
        recs.append({p, QString(), i});
    }
    MemoryTree byHash, byWalk;
    addFixedRoots(byHash);
    addFixedRoots(byWalk);
    QList<TreePath> copy = recs;
    BuildPathTree(byHash, copy, qint32(copy.size()), -1, false, QStringLiteral("f"), QString(), QString());
    WalkingBuilder::build(byWalk, recs);
    EXPECT_EQ(byHash.dump(), byWalk.dump());
    EXPECT_EQ(byHash.count(), byWalk.count());
}

TEST(TreeBuilder, TheTreeWidgetGetsTheSameTree)
{
    QTreeWidget widget;
    TreeWidgetControl control(&widget);
    MemoryTree memory;
    addFixedRoots(control);
    addFixedRoots(memory);
    const QStringList paths = {"/home/u/Rock/a.mp3", "/home/u/rock /b.mp3", "/home/u/Pop/c.mp3",
                               "/home/u/Pop/c.mp3"};
    QList<TreePath> r1 = records(paths, {1, 2, 3, 4});
    QList<TreePath> r2 = r1;
    BuildPathTree(control, r1, 4, 2, false, QStringLiteral("folder"), QString(), QStringLiteral("u/Pop/gone/"));
    BuildPathTree(memory, r2, 4, 2, false, QStringLiteral("folder"), QString(), QStringLiteral("u/Pop/gone/"));
    // A second build meets the roots of the first (in the widget) and adds roots of its own,
    // which the widget gets only at the end of the adding.
    const QStringList more = {"/v/Jazz/d.mp3", "/home/u/Pop/e.mp3", "/w/x.mp3", "/v/jazz/f.mp3"};
    QList<TreePath> r3 = records(more, {5, 6, 7, 8});
    QList<TreePath> r4 = r3;
    BuildPathTree(control, r3, 4, -1, false, QStringLiteral("folder"), QString(), QString());
    BuildPathTree(memory, r4, 4, -1, false, QStringLiteral("folder"), QString(), QString());
    ASSERT_EQ(control.count(), memory.count());
    for (int pos = 1; pos <= memory.count(); ++pos) {
        const QString k = memory.keyAt(pos);
        EXPECT_EQ(control.keyAt(pos), k);
        EXPECT_EQ(control.text(k), memory.text(k));
        EXPECT_EQ(control.tag(k), memory.tag(k));
        EXPECT_EQ(control.firstChild(k), memory.firstChild(k));
        EXPECT_EQ(control.nextSibling(k), memory.nextSibling(k));
        EXPECT_EQ(control.item(k)->isExpanded(), memory.node(k)->expanded) << k.toStdString();
    }
    // Leading "/" and "home" were shared by all and dropped; "u" stays for minDepth 2.
    EXPECT_EQ(control.selectedKey(), QStringLiteral("u/Pop/"));
    EXPECT_EQ(memory.selectedKey(), QStringLiteral("u/Pop/"));
    // The four fixed roots, "u" of the first build, "/" of the second.
    EXPECT_EQ(widget.topLevelItemCount(), 6);
}

} // namespace
