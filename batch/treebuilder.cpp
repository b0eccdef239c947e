#include "batch/treebuilder.h"

#include "platform/numeric.h"

#include <cmath>
#include <deque>
#include <functional>

namespace {

const QChar sep = u'/';
// Stands before a folder's last component in the sort form, so that its subfolders (names of
// lower characters) sort before its files.  Code 255 of Windows-1252.
const QChar lastComponentMark = QChar(0x00FF);

// The form in which sibling texts are compared: blanks trimmed, lower case per code unit.
QString matchForm(const QString &text)
{
    QString s = numeric::trimBlanks(text);
    for (QChar &c : s)
        c = c.toLower();
    return s;
}

// The components of a path, as views of it; an empty path has none.  Tens of thousands of
// paths split into strings of their own would double what the records hold.
using Components = QList<QStringView>;
Components components(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QStringView(path).split(sep);
}

// The text a component's node shows: the empty first component of an absolute path is the
// file system's root.
QString nodeText(QStringView component, bool first)
{
    return first && component.isEmpty() ? QString(sep) : component.toString();
}

// Child lookups of one build: per parent, the first child of each match form.  A parent that
// was in the tree before is read from it once, when first asked for; nodes the build adds are
// entered as they come, after the ones already there, so the answer is FindChildNodeKey's.
// One table holds every parent's children: a table per parent would cost a folder of one
// file a kilobyte.
class ChildIndex
{
public:
    struct Level;
    struct Entry {
        QString key;
        Level *children = nullptr;
        bool added = false; // by this build: its children are all known
    };
    struct Level {
        QString parentKey;
        bool read = false;
    };

    explicit ChildIndex(const TreeControl &tree) : m_tree(tree) { m_levels.emplace_back(); }

    Level *roots() { return &m_levels.front(); }

    // The child of parent with this match form, or nullptr.
    Entry *find(Level *parent, const QString &form)
    {
        read(parent);
        return m_byForm.value({parent, form});
    }
    // A node just added below parent; it has no children yet.
    Entry *added(Level *parent, const QString &form, const QString &key)
    {
        Entry *entry = &m_entries.emplace_back(Entry{key, nullptr, true});
        m_byForm.insert({parent, form}, entry);
        return entry;
    }
    Level *childrenOf(Entry *entry)
    {
        if (!entry->children) {
            entry->children = &m_levels.emplace_back();
            entry->children->parentKey = entry->key;
            entry->children->read = entry->added;
        }
        return entry->children;
    }

private:
    void read(Level *level)
    {
        if (level->read)
            return;
        level->read = true;
        QString k;
        if (level->parentKey.isEmpty())
            k = m_tree.count() > 0 ? m_tree.keyAt(1) : QString();
        else
            k = m_tree.firstChild(level->parentKey);
        for (; !k.isEmpty(); k = m_tree.nextSibling(k)) {
            std::pair<const Level *, QString> at(level, matchForm(m_tree.text(k)));
            if (!m_byForm.contains(at))
                m_byForm.insert(std::move(at), &m_entries.emplace_back(Entry{k, nullptr, false}));
        }
    }

    const TreeControl &m_tree;
    // Stable addresses: a record keeps pointers to the nodes of the one before.
    std::deque<Level> m_levels;
    std::deque<Entry> m_entries;
    QHash<std::pair<const Level *, QString>, Entry *> m_byForm;
};

// Step 4: how many shared leading components every path can lose while each keeps at least
// minDepth + 1.  The first path always keeps its last component.
int sharedLeadingComponents(const QList<TreePath> &paths, qint32 count, int minDepth)
{
    if (count <= 0)
        return 0;
    const Components first = components(paths[0].Path);
    QStringList want;
    for (qsizetype t = 0; t <= first.size() - 2; ++t)
        want.append(matchForm(first[t].toString()));
    // A path of one component has nothing to lose, whatever minDepth says.
    const qsizetype least = std::max<qsizetype>(qsizetype(minDepth) + 2, 2);
    qsizetype drop = want.size();
    for (qint32 r = 0; r < count && drop > 0; ++r) {
        if (r > 0 && paths[r].Path == paths[r - 1].Path)
            continue;
        const Components c = components(paths[r].Path);
        qsizetype t = 0;
        while (t < drop && c.size() - t >= least && matchForm(c[t].toString()) == want[t])
            ++t;
        drop = t;
    }
    return int(drop);
}

} // namespace

TreeControl::~TreeControl() = default;

bool isFixedRootKey(const QString &key)
{
    return key.size() == 1 && key != QString(sep);
}

void SortTreePaths(QList<TreePath> &paths, qint32 lo, qint32 hi)
{
    // Recurse into the smaller part only, so a sorted or reversed list costs no deep stack.
    while (lo < hi) {
        const qint32 mid = qint32(numeric::roundHalfEven((double(lo) + double(hi)) / 2.0));
        const QString pivot = paths[mid].SortKey;
        qint32 i = lo;
        qint32 j = hi;
        while (i <= j) {
            while (paths[i].SortKey < pivot && i < hi)
                ++i;
            while (paths[j].SortKey > pivot && j > lo)
                --j;
            if (i <= j) {
                paths.swapItemsAt(i, j);
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            if (lo < j)
                SortTreePaths(paths, lo, j);
            lo = i;
        } else {
            if (i < hi)
                SortTreePaths(paths, i, hi);
            hi = j;
        }
    }
}

QString FindChildNodeKey(const TreeControl &tree, const QString &text, const QString &parentKey)
{
    if (tree.count() == 0)
        return QString();
    QString k = parentKey.isEmpty() ? tree.keyAt(1) : tree.firstChild(parentKey);
    const QString want = matchForm(text);
    for (; !k.isEmpty(); k = tree.nextSibling(k))
        if (matchForm(tree.text(k)) == want)
            return k;
    return QString();
}

void BuildPathTree(TreeControl &tree, QList<TreePath> &paths, qint32 count, qint32 minDepth,
                   bool bSorted, const QString &folderImage, const QString &leafImage,
                   const QString &selectKey)
{
    count = std::min<qint32>(count, qint32(paths.size()));
    if (count <= 0)
        return;

    // 1. Sort form, or one trailing separator less.
    if (bSorted) {
        for (qint32 r = 0; r < count; ++r) {
            TreePath &p = paths[r];
            const qsizetype last = p.Path.lastIndexOf(sep);
            if (last >= 0)
                p.SortKey = p.Path.left(last + 1) + lastComponentMark + p.Path.mid(last + 1);
        }
        // A window that goes away meanwhile ends the build with the records as step 6 leaves them.
        const auto stopped = [&] {
            if (tree.breathe())
                return false;
            for (qint32 r = 0; r < count; ++r)
                paths[r].SortKey = paths[r].Path;
            return true;
        };
        if (stopped())
            return;
        SortTreePaths(paths, 0, count - 1);
        if (stopped())
            return;
    } else {
        for (qint32 r = 0; r < count; ++r)
            if (paths[r].Path.endsWith(sep))
                paths[r].Path.chop(1);
    }
    // 2. The records end the build as they stand now; the build works on views of their
    // paths, which nothing changes until it ends, split one path at a time.
    bool going = true;
    for (qint32 r = 0; r < count; ++r) {
        paths[r].SortKey = paths[r].Path;
        going = going && tree.breathe();
    }

    // 3, 4. Shared leading components.
    const int drop = minDepth == -1 ? 0 : sharedLeadingComponents(paths, count, minDepth);

    // 5. Nodes, in record order.  A record that begins with the same components as the one
    // before meets the same nodes there; only the rest is looked up.
    ChildIndex index(tree);
    tree.beginAdding();
    bool failed = false;
    Components c;
    Components prev;
    QList<ChildIndex::Entry *> prevNodes; // per component from drop on
    QStringList prevKeys;
    // The numbers of the records that end on one node, gathered while they follow each other
    // and then added to its tag at once: adding each to the tag copied the tag every time,
    // and the folder tree's node of a folder of 50,000 files took most of a second.
    ChildIndex::Entry *tagged = nullptr;
    QString taggedNumbers;
    const auto addTagged = [&] {
        if (tagged)
            tree.setTag(tagged->key, tree.tag(tagged->key) + taggedNumbers);
        tagged = nullptr;
        taggedNumbers.clear();
    };
    for (qint32 r = 0; r < count && going && !failed; ++r) {
        going = tree.breathe();
        if (!going)
            break;
        // The files of one folder follow each other with the same path: split it once.
        const bool samePath = r > 0 && paths[r].Path == paths[r - 1].Path;
        prev = std::move(c);
        c = samePath ? prev : components(paths[r].Path);
        const qsizetype m = c.size() - 1;
        qsizetype w = drop;
        if (r > 0) {
            while (w <= m && w < prev.size() && c[w] == prev[w])
                ++w;
        }
        prevNodes.resize(std::max<qsizetype>(w - drop, 0));
        prevKeys.resize(prevNodes.size());
        QString key = prevKeys.isEmpty() ? QString() : prevKeys.last();
        ChildIndex::Entry *node = prevNodes.isEmpty() ? nullptr : prevNodes.last();
        for (; w <= m; ++w) {
            ChildIndex::Level *level = node ? index.childrenOf(node) : index.roots();
            const QString text = nodeText(c[w], w == 0);
            key += c[w];
            key += sep;
            // The key goes to the node, the index and the records of the next path as one
            // text, without the room its growing left.
            key.squeeze();
            const QString form = matchForm(text);
            node = index.find(level, form);
            if (!node) {
                const QString &image = bSorted && w == m ? leafImage : folderImage;
                if (!tree.add(level->parentKey, key, text, image)) {
                    failed = true;
                    break;
                }
                node = index.added(level, form, key);
            }
            prevNodes.append(node);
            prevKeys.append(key);
        }
        if (failed)
            break;
        if (node) { // an empty path has no nodes
            if (node != tagged)
                addTagged();
            tagged = node;
            taggedNumbers += QString::number(paths[r].Index);
            taggedNumbers += u';';
        }
    }
    addTagged();

    tree.endAdding();

    // 6. Path and SortKey were never changed apart: nothing to restore, whatever happened.

    // 7. Expansion.
    const int nodes = tree.count();
    if (nodes < 51 && bSorted) {
        for (int pos = 1; pos <= nodes; ++pos)
            tree.setExpanded(tree.keyAt(pos), true);
    } else {
        for (int pos = 1; pos <= nodes; ++pos) {
            const QString k = tree.keyAt(pos);
            if (!isFixedRootKey(k)) {
                tree.setExpanded(k, true);
                break;
            }
        }
    }

    // 8. Selection: the node itself, else its deepest surviving ancestor.
    if (selectKey.isEmpty())
        return;
    if (tree.selectAndShow(selectKey))
        return;
    QString best;
    for (int pos = 1; pos <= nodes; ++pos) {
        const QString k = tree.keyAt(pos);
        if (!isFixedRootKey(k) && k.size() > best.size() && selectKey.startsWith(k))
            best = k;
    }
    if (!best.isEmpty())
        tree.selectAndShow(best);
}

// --- MemoryTree ---------------------------------------------------------------------------

QString MemoryTree::keyAt(int pos) const
{
    return pos >= 1 && pos <= m_nodes.size() ? m_nodes[pos - 1].key : QString();
}

bool MemoryTree::add(const QString &parentKey, const QString &key, const QString &text,
                     const QString &image)
{
    if (m_failAfter == 0 || key.isEmpty() || m_byKey.contains(key))
        return false;
    const int parent = parentKey.isEmpty() ? -1 : indexOf(parentKey);
    if (!parentKey.isEmpty() && parent < 0)
        return false;
    if (m_failAfter > 0)
        --m_failAfter;
    const int n = int(m_nodes.size());
    Node node;
    node.key = key;
    node.text = text;
    node.image = image;
    node.parent = parent;
    m_nodes.append(node);
    m_byKey.insert(key, n);
    int &last = parent < 0 ? m_lastRoot : m_nodes[parent].lastChild;
    if (last >= 0)
        m_nodes[last].next = n;
    else if (parent >= 0)
        m_nodes[parent].firstChild = n;
    last = n;
    return true;
}

QString MemoryTree::text(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_nodes[i].text : QString();
}

QString MemoryTree::tag(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_nodes[i].tag : QString();
}

void MemoryTree::setTag(const QString &key, const QString &tag)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_nodes[i].tag = tag;
}

QString MemoryTree::firstChild(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 && m_nodes[i].firstChild >= 0 ? m_nodes[m_nodes[i].firstChild].key : QString();
}

QString MemoryTree::nextSibling(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 && m_nodes[i].next >= 0 ? m_nodes[m_nodes[i].next].key : QString();
}

void MemoryTree::setExpanded(const QString &key, bool expanded)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_nodes[i].expanded = expanded;
}

bool MemoryTree::selectAndShow(const QString &key)
{
    if (!m_byKey.contains(key))
        return false;
    m_selected = key;
    return true;
}

void MemoryTree::clear()
{
    m_nodes.clear();
    m_byKey.clear();
    m_lastRoot = -1;
    m_selected.clear();
}

const MemoryTree::Node *MemoryTree::node(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 ? &m_nodes[i] : nullptr;
}

QString MemoryTree::dump() const
{
    QString out;
    // Depth-first from every root, children in order.
    std::function<void(int, int)> walk = [&](int i, int depth) {
        for (; i >= 0; i = m_nodes[i].next) {
            const Node &n = m_nodes[i];
            out += QString(depth * 2, u' ') + n.text + QStringLiteral(" [") + n.image + u']';
            if (!n.tag.isEmpty())
                out += QStringLiteral(" {") + n.tag + u'}';
            out += u'\n';
            walk(n.firstChild, depth + 1);
        }
    };
    walk(m_nodes.isEmpty() ? -1 : 0, 0);
    return out;
}
