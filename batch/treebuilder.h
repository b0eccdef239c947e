// The tree builder: turns a flat list of '/'-separated paths into the nodes of a tree, one node
// per path component, shared components shared, each last component carrying the numbers of
// the records that end there.  The structure preview builds its two trees with it, the main
// window its folder tree (below its four fixed root nodes).
//
// Keys are the components up to and including a node's own, each followed by '/'.  The root of
// an absolute path is the empty first component: its node shows "/" and its key is "/", so a
// node's key is its path with a final '/'.  The fixed root nodes of the main window have keys of
// one character; "/" is never taken for one of them (isFixedRootKey).
#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct TreePath {
    QString Path;
    QString SortKey;
    qint32 Index = 0; // appended to the leaf node's tag
};

// What the builder needs of a tree control.  Positions count from 1, in the order the nodes
// were added (the node collection's order).
class TreeControl
{
public:
    virtual ~TreeControl();

    virtual int count() const = 0;
    // The key of the node at position pos (1..count()).
    virtual QString keyAt(int pos) const = 0;
    virtual bool contains(const QString &key) const = 0;
    // Adds a node below parentKey (a new last root-level node when parentKey is empty).  False
    // when the control refuses (a key that is taken, a parent that is missing): the build ends.
    virtual bool add(const QString &parentKey, const QString &key, const QString &text,
                     const QString &image) = 0;
    virtual QString text(const QString &key) const = 0;
    virtual QString tag(const QString &key) const = 0;
    virtual void setTag(const QString &key, const QString &tag) = 0;
    // The first child of a node, and the node after one at its level; "" when there is none.
    virtual QString firstChild(const QString &key) const = 0;
    virtual QString nextSibling(const QString &key) const = 0;
    virtual void setExpanded(const QString &key, bool expanded) = 0;
    // Selects the node and scrolls it into view; false when there is no such node.
    virtual bool selectAndShow(const QString &key) = 0;
    // Called between the records of a build and between its steps, so that a window filling
    // a large tree can answer meanwhile; false ends the build as a refused node does.
    virtual bool breathe() { return true; }
    // Around the adding of a build's nodes: a control may hold new root nodes back until the
    // end and show them at once.  Every node counts as added meanwhile.
    virtual void beginAdding() {}
    virtual void endAdding() {}
};

// The main window's fixed root nodes have one-character keys; the file system's root "/" is
// not one of them.
bool isFixedRootKey(const QString &key);

// Builds nodes for paths[0..count-1] (see the header comment).  minDepth -1 keeps every
// component, else shared leading components are dropped while every path keeps at least
// minDepth + 1 of them.  bSorted: files after folders, leafImage for last components, small
// trees expanded.  selectKey: the node to select afterwards, or its deepest surviving
// ancestor.  The records are reordered when sorting and lose one trailing '/' when not; their
// Path and SortKey hold the same text on return, however the build ended.
void BuildPathTree(TreeControl &tree, QList<TreePath> &paths, qint32 count, qint32 minDepth,
                   bool bSorted, const QString &folderImage, const QString &leafImage,
                   const QString &selectKey);

// Quicksort of records lo..hi by SortKey, exact comparison by UTF-16 code unit; not stable.
void SortTreePaths(QList<TreePath> &paths, qint32 lo, qint32 hi);

// The key of the first child of parentKey (of the root level when parentKey is empty) whose
// text equals text once both are trimmed of blanks and lower-cased; "" when there is none.
QString FindChildNodeKey(const TreeControl &tree, const QString &text, const QString &parentKey);

// An in-memory tree: what the tests and fennick-bench build into, and what a window's tree
// can be checked against.
class MemoryTree : public TreeControl
{
public:
    struct Node {
        QString key;
        QString text;
        QString image;
        QString tag;
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        bool expanded = false;
    };

    int count() const override { return int(m_nodes.size()); }
    QString keyAt(int pos) const override;
    bool contains(const QString &key) const override { return m_byKey.contains(key); }
    bool add(const QString &parentKey, const QString &key, const QString &text,
             const QString &image) override;
    QString text(const QString &key) const override;
    QString tag(const QString &key) const override;
    void setTag(const QString &key, const QString &tag) override;
    QString firstChild(const QString &key) const override;
    QString nextSibling(const QString &key) const override;
    void setExpanded(const QString &key, bool expanded) override;
    bool selectAndShow(const QString &key) override;

    void clear();
    const Node *node(const QString &key) const;
    QString selectedKey() const { return m_selected; }
    // Refuse every add after n more successful ones (-1: never), as a failing control would.
    void failAfter(int n) { m_failAfter = n; }
    // The tree as indented lines "text [image] {tag}", children in order; for tests.
    QString dump() const;

private:
    int indexOf(const QString &key) const { return m_byKey.value(key, -1); }

    QList<Node> m_nodes;
    QHash<QString, int> m_byKey;
    int m_lastRoot = -1;
    QString m_selected;
    int m_failAfter = -1;
};
