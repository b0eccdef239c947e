// fennick-bench tree [--paths N]: times the tree builder on two made-up collections of N paths
// (default 50000): 2,000 folders of 25 files, 10 folders of N/10 files, and the folders alone
// of one folder of N files, as the folder tree's records name them; sorted as the preview
// builds and unsorted as the folder tree does.  A plain builder that only looks full
// keys up in one hash builds the same nodes into the same tree, as the measure to stay near;
// for the sorted build it first sorts with std::sort on the same sort form.
#include "bench/benchcommand.h"

#include "batch/treebuilder.h"

#include <cstdio>

namespace {

// Paths of files; with folderOnly, each record names its file's folder, as the folder tree's
// records do (all files of a folder then end on one node).
QList<TreePath> collection(int folders, int perFolder, bool folderOnly = false)
{
    QList<TreePath> out;
    out.reserve(folders * perFolder);
    for (int f = 0; f < folders; ++f) {
        const QString folder = QStringLiteral("/home/user/Music/Artist %1/Album %2/").arg(f / 10).arg(f);
        for (int i = 0; i < perFolder; ++i)
            out.append({folderOnly ? folder
                                   : folder + QStringLiteral("%1 - Title number %2.mp3").arg(i + 1, 2, 10, QChar('0')).arg(i),
                        QString(), qint32(out.size())});
    }
    return out;
}

// Every component looked up by its full key, nothing else.
void plainBuild(MemoryTree &tree, const QList<TreePath> &paths)
{
    for (const TreePath &p : paths) {
        const QStringList c = p.Path.split(u'/');
        QString key, parent;
        for (qsizetype w = 0; w < c.size(); ++w) {
            key += c[w];
            key += u'/';
            if (!tree.contains(key))
                tree.add(parent, key, w == 0 && c[w].isEmpty() ? QStringLiteral("/") : c[w], QStringLiteral("a1"));
            if (w == c.size() - 1)
                tree.setTag(key, tree.tag(key) + QString::number(p.Index) + u';');
            parent = key;
        }
    }
}

int run(const QStringList &args)
{
    const int n = countOption(args, QStringLiteral("--paths"), 50000, 10);
    struct Shape {
        const char *name;
        int folders;
        bool folderOnly;
    };
    const Shape shapes[] = {{"2000 folders", 2000, false},
                            {"10 folders", 10, false},
                            {"1 folder", 1, true}};
    bool ok = true;
    for (const Shape &s : shapes) {
        const QList<TreePath> paths = collection(s.folders, n / s.folders, s.folderOnly);
        for (const bool sorted : {true, false}) {
            int nodes = 0;
            const double plain = bestOf(5, [&] {
                MemoryTree tree;
                QList<TreePath> recs = paths;
                if (sorted) {
                    for (TreePath &p : recs) {
                        const qsizetype last = p.Path.lastIndexOf(u'/');
                        p.SortKey = p.Path.left(last + 1) + QChar(0x00FF) + p.Path.mid(last + 1);
                    }
                    std::sort(recs.begin(), recs.end(),
                              [](const TreePath &a, const TreePath &b) { return a.SortKey < b.SortKey; });
                }
                plainBuild(tree, recs);
                nodes = tree.count();
            });
            int built = 0;
            const double t = bestOf(5, [&] {
                MemoryTree tree;
                QList<TreePath> recs = paths;
                BuildPathTree(tree, recs, qint32(recs.size()), sorted ? 2 : -1, sorted,
                              QStringLiteral("a1"), QStringLiteral("a2"), QString());
                built = tree.count();
            });
            const double ratio = plain > 0 ? t / plain : 0.0;
            std::printf("tree: %-12s %-8s %6lld paths %6d nodes  %.3f s  plain %.3f s (%d nodes)  ratio %.2f\n",
                        s.name, sorted ? "sorted" : "unsorted", static_cast<long long>(paths.size()),
                        built, t, plain, nodes, ratio);
            ok = ok && t < 1.0;
        }
    }
    return ok ? 0 : 1;
}

const BenchCommand command("tree", "[--paths N]", run);

} // namespace
