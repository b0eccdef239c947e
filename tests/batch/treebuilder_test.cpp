/*
 * BuildPathTree is checked against MemoryTree, an in-memory TreeControl whose dump() gives one
 * line per node: its text, its image in brackets and any tag in braces, indented by depth. A build
 * takes records (path, sort key, index), a count, a minimum depth, a sort flag, folder and file
 * image names and a key to select. It adds to whatever the control already holds and hands the
 * records back whole, even when the control fails or stops it. SortTreePaths and FindChildNodeKey
 * are tested on their own. The later tests require the tree widget control and the compact model
 * control to end up with the same keys, texts, tags, expansion and selection as MemoryTree.
 */
#include "batch/treebuilder.h"
#include "batch/ui/treemodelcontrol.h"
#include "batch/ui/treewidgetcontrol.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSet>
#include <QAbstractItemModelTester>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Sort keys start empty and indexes past the end of `indexes` are 0, so records({"a","b"}, {5})
// gives indexes 5 and 0.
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
    // Fixed roots have keys with no final "/", unlike every key the builder makes, and image "a9".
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
    // In the first case both paths share "/", "home" and "Music". Dropping "/" and "home" leaves
    // "Music/B/2.mp3" with three components, which is minDepth + 1. Dropping "Music" as well would
    // leave two, so it stays. Sorted builds give folders "a1" and files "a2"; unsorted builds give
    // everything the folder image.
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
        // The arguments are: records, how many of them to use, minimum depth (-1 keeps the root),
        // sorted, folder image, file image and the key to select.
        BuildPathTree(tree, recs, qint32(recs.size()), c.minDepth, c.sorted, QStringLiteral("a1"),
                      QStringLiteral("a2"), QString());
        EXPECT_EQ(tree.dump().toStdString(), c.expected.toStdString());
    }
}

TEST(TreeBuilder, KeysAreThePathsWithAFinalSeparator)
{
    MemoryTree tree;
    QList<TreePath> recs = records({"/m/Rock/a.mp3", "/m/rock /b.mp3"});
    // With minDepth -1 nothing is dropped, so the keys are whole paths from "/".
    BuildPathTree(tree, recs, 2, -1, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    EXPECT_TRUE(tree.contains(QStringLiteral("/")));
    EXPECT_TRUE(tree.contains(QStringLiteral("/m/Rock/a.mp3/")));
    // Below the shared node, the second path's keys keep its own spelling, blank included.
    EXPECT_TRUE(tree.contains(QStringLiteral("/m/rock /b.mp3/")));
    // A child's key need not begin with its parent's key: the merged node is keyed by the first
    // spelling.
    EXPECT_EQ(tree.firstChild(QStringLiteral("/m/Rock/")), QStringLiteral("/m/Rock/a.mp3/"));
    EXPECT_EQ(tree.nextSibling(QStringLiteral("/m/Rock/a.mp3/")), QStringLiteral("/m/rock /b.mp3/"));
    EXPECT_FALSE(tree.contains(QStringLiteral("/m/rock /")));
}

TEST(TreeBuilder, TagsCollectTheIndexesOfEveryRecordEndingThere)
{
    MemoryTree tree;
    QList<TreePath> recs = records({"/a/x.mp3", "/a/y.mp3", "/a/x.mp3"}, {12, 7, 40});
    BuildPathTree(tree, recs, 3, -1, false, QStringLiteral("folder"), QString(), QString());
    // Each record ending at a node appends "index;" there, so the duplicate x gives "12;40;".
    // Folders that no record ends at keep an empty tag.
    EXPECT_EQ(tree.tag(QStringLiteral("/a/x.mp3/")), QStringLiteral("12;40;"));
    EXPECT_EQ(tree.tag(QStringLiteral("/a/y.mp3/")), QStringLiteral("7;"));
    EXPECT_EQ(tree.tag(QStringLiteral("/a/")), QString());

    // A second build on the same tree adds to the tags there, runs of one node and single
    // records alike, in record order.
    QList<TreePath> more = records({"/a/y.mp3", "/a/y.mp3", "/a/x.mp3", "/a/y.mp3", "/a/z.mp3"},
                                   {1, 2, 3, 4, 5});
    BuildPathTree(tree, more, 5, -1, false, QStringLiteral("folder"), QString(), QString());
    // The second build appends to "12;40;" rather than replacing it.
    EXPECT_EQ(tree.tag(QStringLiteral("/a/x.mp3/")), QStringLiteral("12;40;3;"));
    EXPECT_EQ(tree.tag(QStringLiteral("/a/y.mp3/")), QStringLiteral("7;1;2;4;"));
    EXPECT_EQ(tree.tag(QStringLiteral("/a/z.mp3/")), QStringLiteral("5;"));
}

TEST(TreeBuilder, CountZeroTouchesNothing)
{
    MemoryTree tree;
    addFixedRoots(tree);
    QList<TreePath> recs = records({"/a/x.mp3"});
    // A count of 0 ignores the one record given: nothing is added, nothing is selected, and the
    // record's SortKey stays empty.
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
    // The final "/" is trimmed from the returned Path, and SortKey is set even though sorted is
    // false.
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
    // Sorted builds hand the records back in ascending order, each SortKey equal to its Path.
    EXPECT_EQ(order, QStringList({"/y/c.mp3", "/z/a.mp3", "/z/b.mp3"}));
}

TEST(TreeBuilder, RecordsAreRestoredWhenTheControlFails)
{
    MemoryTree tree;
    // The control takes three nodes and refuses the rest, so the build stops early.
    tree.failAfter(3);
    QList<TreePath> recs = records({"/home/u/Music/b.mp3", "/home/u/Music/a.mp3"});
    BuildPathTree(tree, recs, 2, -1, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    EXPECT_EQ(tree.count(), 3);
    // The records still come back sorted, b after a, with their keys set.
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
        // Returns true for the first stopAt calls and false from then on.
        bool breathe() override { return ++breaths <= stopAt; }
    };
    const QStringList paths = {"/m/b/2.mp3", "/m/a/1.mp3", "/m/b/1.mp3", "/m/c/1.mp3"};
    for (int stopAt : {0, 1, 2, 4, 7, 100}) {
        SCOPED_TRACE(stopAt);
        Stopping tree;
        tree.stopAt = stopAt;
        QList<TreePath> recs = records(paths);
        // With minDepth 0, "/" and "m" are dropped, leaving folders a, b and c plus four files:
        // seven nodes.
        BuildPathTree(tree, recs, 4, 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
        for (const TreePath &r : std::as_const(recs))
            EXPECT_EQ(r.SortKey, r.Path);
        if (stopAt < 2) {
            // Stopping at the first or second breath adds nothing, so the builder breathes at
            // least twice before its first node.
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
        // At least stopAt + 1 calls, the one that said stop included, and at least ten for a build
        // never told to stop.
        EXPECT_GE(tree.breaths, std::min(stopAt + 1, 10));
    }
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
        // With minDepth -1 the tree holds the files plus "/" and "m": 50 nodes for 48 files and 51
        // for 49.
        ASSERT_EQ(tree.count(), files + 2);
        int expanded = 0;
        for (int pos = 1; pos <= tree.count(); ++pos)
            expanded += tree.node(tree.keyAt(pos))->expanded ? 1 : 0;
        // Up to 50 nodes every node opens; at 51 only "/" does.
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
    // "/gone/old/" is absent, so selection falls back to its deepest ancestor that exists, "/".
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
    // The fixed seed makes each run draw the same keys.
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
        // The bounds are inclusive indexes, so n = 0 passes the range 0..-1.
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
    // Only indexes 1 and 2 are swapped into order; 0 and 3 keep "d" and "a".
    SortTreePaths(part, 1, 2);
    EXPECT_EQ(part[0].Path, QStringLiteral("d"));
    EXPECT_EQ(part[1].Path, QStringLiteral("b"));
    EXPECT_EQ(part[2].Path, QStringLiteral("c"));
    EXPECT_EQ(part[3].Path, QStringLiteral("a"));
}

TEST(TreeBuilder, FindChildNodeKeyWalksOneLevel)
{
    MemoryTree tree;
    // An empty tree yields an empty key.
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("a"), QString()), QString());
    addFixedRoots(tree);
    tree.add(QString(), QStringLiteral("Rock/"), QStringLiteral("Rock"), QString());
    tree.add(QStringLiteral("Rock/"), QStringLiteral("Rock/x/"), QStringLiteral("x"), QString());
    // Matching ignores letter case and blanks at either end, so " rock " finds "Rock".
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral(" rock "), QString()), QStringLiteral("Rock/"));
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("X"), QStringLiteral("Rock/")), QStringLiteral("Rock/x/"));
    // Only the given parent's direct children are searched, so "x" under "Rock" is not found from
    // the top.
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("x"), QString()), QString());
    // Fixed roots are found by their text, not by their key.
    EXPECT_EQ(FindChildNodeKey(tree, QStringLiteral("root a"), QString()), QStringLiteral("a"));
}

// The builder's per-parent hash must answer exactly as a walk over the siblings would.
class WalkingBuilder
{
public:
    static void build(TreeControl &tree, const QList<TreePath> &recs)
    {
        for (const TreePath &p : recs) {
            // An absolute path splits with an empty first component, which becomes the "/" node.
            const QStringList c = p.Path.split(u'/');
            QString key, parent;
            for (qsizetype w = 0; w < c.size(); ++w) {
                const QString text = w == 0 && c[w].isEmpty() ? QStringLiteral("/") : c[w];
                // The key grows from this record's own spelling even where a differently spelt
                // node is found, matching the rule the builder keeps.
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
    // The names differ only in case and blanks, so many components must merge into existing nodes.
    const QStringList names = {"Rock", "rock", "rock ", " Rock", "Pop", "pop", "Jazz", "x.mp3", "X.MP3"};
    QList<TreePath> recs;
    for (int i = 0; i < 400; ++i) {
        // Half of the paths are absolute and half relative, so "/" and bare names are both roots.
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
    // With minDepth -1 and no sort nothing is dropped or reordered, just as in the walking build.
    BuildPathTree(byHash, copy, qint32(copy.size()), -1, false, QStringLiteral("f"), QString(), QString());
    WalkingBuilder::build(byWalk, recs);
    EXPECT_EQ(byHash.dump(), byWalk.dump());
    EXPECT_EQ(byHash.count(), byWalk.count());
}

// Two builds into a control and into a MemoryTree: the second meets the roots of the first
// and adds roots of its own, which a control may hold back until the end of the adding.
template <typename Control, typename Expanded>
void expectTheSameTreeAsInMemory(Control &control, Expanded isExpanded)
{
    MemoryTree memory;
    addFixedRoots(control);
    addFixedRoots(memory);
    const QStringList paths = {"/home/u/Rock/a.mp3", "/home/u/rock /b.mp3", "/home/u/Pop/c.mp3",
                               "/home/u/Pop/c.mp3"};
    QList<TreePath> r1 = records(paths, {1, 2, 3, 4});
    QList<TreePath> r2 = r1;
    // The first build drops "/" and "home", keeping "u", "Pop" and the rest, and selects "u/Pop/"
    // as the deepest surviving part of "u/Pop/gone/".
    BuildPathTree(control, r1, 4, 2, false, QStringLiteral("folder"), QString(), QStringLiteral("u/Pop/gone/"));
    BuildPathTree(memory, r2, 4, 2, false, QStringLiteral("folder"), QString(), QStringLiteral("u/Pop/gone/"));
    const QStringList more = {"/v/Jazz/d.mp3", "/home/u/Pop/e.mp3", "/w/x.mp3", "/v/jazz/f.mp3"};
    QList<TreePath> r3 = records(more, {5, 6, 7, 8});
    QList<TreePath> r4 = r3;
    // This build keeps "/" as a new root instead of joining "u", because its records share only
    // "/".
    BuildPathTree(control, r3, 4, -1, false, QStringLiteral("folder"), QString(), QString());
    BuildPathTree(memory, r4, 4, -1, false, QStringLiteral("folder"), QString(), QString());
    ASSERT_EQ(control.count(), memory.count());
    // Positions are 1-based and run over the whole tree in MemoryTree's order.
    for (int pos = 1; pos <= memory.count(); ++pos) {
        const QString k = memory.keyAt(pos);
        EXPECT_EQ(control.keyAt(pos), k);
        EXPECT_EQ(control.text(k), memory.text(k));
        EXPECT_EQ(control.tag(k), memory.tag(k));
        EXPECT_EQ(control.firstChild(k), memory.firstChild(k));
        EXPECT_EQ(control.nextSibling(k), memory.nextSibling(k));
        EXPECT_EQ(isExpanded(k), memory.node(k)->expanded) << k.toStdString();
    }
    // Leading "/" and "home" were shared by all and dropped; "u" stays for minDepth 2.
    EXPECT_EQ(control.selectedKey(), QStringLiteral("u/Pop/"));
    EXPECT_EQ(memory.selectedKey(), QStringLiteral("u/Pop/"));
}

TEST(TreeBuilder, TheTreeWidgetGetsTheSameTree)
{
    QTreeWidget widget;
    TreeWidgetControl control(&widget);
    // Expansion is read from the widget item itself.
    expectTheSameTreeAsInMemory(control, [&](const QString &k) { return control.item(k)->isExpanded(); });
    // The four fixed roots, "u" of the first build, "/" of the second.
    EXPECT_EQ(widget.topLevelItemCount(), 6);
}

// The model's own view of a tree: "text [icon?]" lines, children indented, in row order.
QStringList modelLines(const QAbstractItemModel &model)
{
    QStringList out;
    // The walk is depth-first, in row order, and checks that each item reports the parent it was
    // reached from.
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int i = 0; i < model.rowCount(parent); ++i) {
            const QModelIndex item = model.index(i, 0, parent);
            EXPECT_EQ(item.parent(), parent);
            // "[icon]" is shown only where the decoration role gives a non-null icon.
            const bool icon = !item.data(Qt::DecorationRole).value<QIcon>().isNull();
            out << QString(depth * 2, u' ') + item.data().toString() + (icon ? QStringLiteral(" [icon]") : QString());
            walk(item, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return out;
}

// MemoryTree::dump() in the same form, images that are in the list shown as "[icon]".
QStringList memoryLines(const MemoryTree &memory, const QSet<QString> &images)
{
    QStringList out;
    for (const QString &line : memory.dump().split(u'\n', Qt::SkipEmptyParts)) {
        // "  x.mp3 [a2] {0;}" becomes "  x.mp3" plus " [icon]" if "a2" is in the list. The last "
        // [" is used so that a bracket earlier in the text stays part of it.
        QString l = line.section(QStringLiteral(" {"), 0, 0);
        const qsizetype at = l.lastIndexOf(QStringLiteral(" ["));
        const QString image = l.mid(at + 2).chopped(1);
        out << l.left(at) + (images.contains(image) ? QStringLiteral(" [icon]") : QString());
    }
    return out;
}

TEST(TreeBuilder, TheCompactModelGetsTheSameTree)
{
    QTreeView view;
    TreeModelControl control(&view);
    // Fatal mode ends the test at the first model rule broken, at any point in the fills below.
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    // Only "folder" has an image here; any other image name shows no icon.
    control.setImageList({{QStringLiteral("folder"), QIcon(pixmap)}});
    expectTheSameTreeAsInMemory(control, [&](const QString &k) { return control.isExpanded(k); });
    // The four fixed roots, "u" of the first build, "/" of the second.
    EXPECT_EQ(view.model()->rowCount(), 6);
    // The second build's root comes last among the top rows.
    EXPECT_EQ(TreeModelControl::keyOf(view.model()->index(5, 0)), QStringLiteral("/"));
    EXPECT_EQ(view.model()->index(5, 0).data().toString(), QStringLiteral("/"));

    // A preview's build: the file system's root, sorted files with an image of their own.
    control.clear();
    EXPECT_EQ(view.model()->rowCount(), 0);
    control.setImageList({{QStringLiteral("a1"), QIcon(pixmap)}, {QStringLiteral("a2"), QIcon(pixmap)}});
    MemoryTree memory;
    const QStringList paths = {"/m/b/2.mp3", "/m/a/1.mp3", "/m/b/1.mp3", "/x.mp3", "/m/b/sub/3.mp3"};
    QList<TreePath> r1 = records(paths, {1, 2, 3, 4, 5});
    QList<TreePath> r2 = r1;
    BuildPathTree(control, r1, 5, 3, true, QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("/m/b/"));
    // The select key "/m/b/" exists, so it is selected directly.
    BuildPathTree(memory, r2, 5, 3, true, QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("/m/b/"));
    EXPECT_EQ(modelLines(*view.model()), memoryLines(memory, {"a1", "a2"}));
    EXPECT_EQ(control.selectedKey(), memory.selectedKey());
    EXPECT_TRUE(view.selectionModel()->isSelected(control.indexOf(QStringLiteral("/m/b/"))));
    for (int pos = 1; pos <= memory.count(); ++pos) {
        const QString k = memory.keyAt(pos);
        EXPECT_EQ(control.tag(k), memory.tag(k));
        EXPECT_EQ(control.isExpanded(k), memory.node(k)->expanded) << k.toStdString();
    }
}

// A large tree fills while its view is on screen and paints between the records: the view
// only ever sees a whole model, and the new roots arrive in one go at the end.
TEST(TreeBuilder, TheCompactModelFillsUnderAPaintingView)
{
    QTreeView view;
    TreeModelControl control(&view);
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view.resize(300, 400);
    view.show();
    int inserts = 0;
    QObject::connect(view.model(), &QAbstractItemModel::rowsInserted, &view, [&] { ++inserts; });
    int breaths = 0;
    control.setBreather([&] {
        ++breaths;
        // Repainting and processing events at every breath makes the view read the model in the
        // middle of the build.
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        return true;
    });
    QList<TreePath> recs;
    for (int i = 0; i < 20000; ++i)
        recs.append({QStringLiteral("/m/a%1/b%2/f%3.mp3").arg(i / 500).arg(i / 50).arg(i), QString(), i});
    QList<TreePath> copy = recs;
    BuildPathTree(control, recs, qint32(recs.size()), 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    MemoryTree memory;
    BuildPathTree(memory, copy, qint32(copy.size()), 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    // 20000 files, 400 "b" folders (i / 50) and 40 "a" folders (i / 500).
    EXPECT_EQ(control.count(), 20000 + 400 + 40); // "/" and "m" are shared by all
    EXPECT_EQ(control.count(), memory.count());
    // One rowsInserted signal for the whole build means the new roots arrive in one go.
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(modelLines(*view.model()), memoryLines(memory, {}));
    // A second build into the shown tree tells the view of every node it can see.
    QList<TreePath> more = records({"/m/a0/b0/new.mp3", "/q/r.mp3"}, {1, 2});
    QList<TreePath> moreCopy = more;
    BuildPathTree(control, more, 2, 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    BuildPathTree(memory, moreCopy, 2, 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    EXPECT_EQ(modelLines(*view.model()), memoryLines(memory, {}));
    // This build's records share only "/", so "m" is kept as a root and prefixes the key.
    EXPECT_EQ(control.tag(QStringLiteral("m/a0/b0/new.mp3/")), QStringLiteral("1;"));
}

// A closed preview's tree is empty at once (its view hears of it), its nodes are freed from
// the event loop afterwards, and the control builds into it again meanwhile.
TEST(TreeBuilder, AReleasedCompactTreeIsEmptyAtOnceAndBuildsAgain)
{
    QTreeView view;
    TreeModelControl control(&view);
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<TreePath> recs;
    for (int i = 0; i < 3000; ++i)
        recs.append({QStringLiteral("/m/a%1/f%2.mp3").arg(i / 50).arg(i), QString(), i});
    BuildPathTree(control, recs, qint32(recs.size()), 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    ASSERT_GT(control.count(), 3000);
    // The tree empties at once; its old nodes are freed later, from the event loop.
    control.releaseLater();
    EXPECT_EQ(control.count(), 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_FALSE(control.contains(QStringLiteral("a0/")));

    QList<TreePath> again = records({"/x/y/1.mp3", "/x/z/2.mp3"}, {1, 2});
    QList<TreePath> copy = again;
    MemoryTree memory;
    BuildPathTree(control, again, 2, 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    BuildPathTree(memory, copy, 2, 0, true, QStringLiteral("a1"), QStringLiteral("a2"), QString());
    // These events let the deferred freeing run while the rebuilt tree is in place, and the model
    // must stay intact through it.
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(modelLines(*view.model()), memoryLines(memory, {}));
    EXPECT_EQ(control.count(), memory.count());
}

} // namespace
