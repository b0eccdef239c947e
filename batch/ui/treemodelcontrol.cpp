/*
 * Holds a tree as one flat list of nodes, each addressed by its index in that list, and shows it
 * in a QTreeView through a read-only, single-column model. TreeModelControl does the writing: add
 * appends a node, records it in a key-to-index table and links it into its parent's children or
 * the roots. The model answers the view from the same list, with the node index as each index's
 * internal id. During a build, from beginAdding to endAdding, new roots stay hidden and reach the
 * view in one insertion; releaseLater frees a cleared list in timed slices from the event loop.
 */
#include "batch/ui/treemodelcontrol.h"

#include "platform/heap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The longest a slice of freeing may keep the event loop waiting.
constexpr int releaseSliceMs = 10;

// Frees one slice: the list shrinks by 256 nodes at a time until it is empty or about ten
// milliseconds have gone, then another slice is queued. The shared pointer copied into each queued
// call keeps the list alive between slices.
void releaseSlice(const std::shared_ptr<QList<CompactTreeNode>> &nodes)
{
    QElapsedTimer clock;
    clock.start();
    // From the back, a few hundred at a time: the list's own block goes last.
    while (!nodes->isEmpty() && clock.elapsed() < releaseSliceMs)
        nodes->resize(std::max<qsizetype>(nodes->size() - 256, 0));
    if (!nodes->isEmpty()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [nodes] { releaseSlice(nodes); });
        return;
    }
    *nodes = {};
    heap::releaseFreeMemory();
}

} // namespace

// --- CompactTreeModel -------------------------------------------------------------------------

QString CompactTreeModel::textOf(qint32 n) const
{
    // A negative textLength means the text is kept in m_otherTexts; otherwise it sits just before
    // the key's final character. For key "a/b/" and text "b", length 1: mid(4 - 1 - 1, 1) = mid(2,
    // 1) gives "b".
    const Node &node = m_nodes[n];
    if (node.textLength < 0)
        return m_otherTexts.value(n);
    return node.key.mid(node.key.size() - 1 - node.textLength, node.textLength);
}

QModelIndex CompactTreeModel::indexOf(qint32 n) const
{
    // The row is the node's position among its siblings and the internal id its list index; a
    // negative index gives the invisible root.
    return n >= 0 ? createIndex(m_nodes[n].row, 0, quintptr(n)) : QModelIndex();
}

QModelIndex CompactTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // Only the first m_shownRoots roots exist at the top level for the view; roots added during a
    // build stay out of range until endAdding.
    const qint32 p = nodeOf(parent);
    if (p < 0)
        return row < m_shownRoots ? createIndex(row, 0, quintptr(m_roots[row])) : QModelIndex();
    const QList<qint32> &children = m_nodes[p].children;
    return row < children.size() ? createIndex(row, 0, quintptr(children[row])) : QModelIndex();
}

QModelIndex CompactTreeModel::parent(const QModelIndex &child) const
{
    const qint32 n = nodeOf(child);
    return n >= 0 ? indexOf(m_nodes[n].parent) : QModelIndex();
}

int CompactTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const qint32 p = nodeOf(parent);
    return p < 0 ? int(m_shownRoots) : int(m_nodes[p].children.size());
}

int CompactTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant CompactTreeModel::data(const QModelIndex &index, int role) const
{
    const qint32 n = nodeOf(index);
    if (n < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return textOf(n);
    case Qt::DecorationRole: {
        const quint8 image = m_nodes[n].image;
        // Images are stored as 1-based positions into m_imageNames, 0 meaning none; the picture
        // itself is looked up by name in m_images.
        return image > 0 ? QVariant(m_images.value(m_imageNames[image - 1])) : QVariant();
    }
    case keyRole:
        return m_nodes[n].key;
    default:
        return {};
    }
}

Qt::ItemFlags CompactTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// --- TreeModelControl -------------------------------------------------------------------------

TreeModelControl::TreeModelControl(QTreeView *view)
    : m_view(view), m_model(new CompactTreeModel(view))
{
    m_view->setModel(m_model);
}

void TreeModelControl::beginAdding()
{
    // Starting a build first ends any build in progress, so its hidden roots are shown before the
    // new one begins.
    endAdding();
    m_adding = true;
}

void TreeModelControl::endAdding()
{
    m_adding = false;
    // A build grows the node list by half again at a time: what it did not fill goes.
    m_model->m_nodes.squeeze();
    const qint32 shown = m_model->m_shownRoots;
    const qint32 roots = qint32(m_model->m_roots.size());
    // Roots past m_shownRoots are those added while building; they reach the view as one insertion
    // of rows shown to roots - 1.
    if (roots == shown)
        return;
    m_model->beginInsertRows({}, shown, roots - 1);
    m_model->m_shownRoots = roots;
    m_model->endInsertRows();
}

void TreeModelControl::clear()
{
    takeNodes();
}

QList<CompactTreeNode> TreeModelControl::takeNodes()
{
    m_model->beginResetModel();
    // Everything goes inside one model reset, so the view drops its indexes before the lists
    // change; the node list is handed back for the caller to free.
    QList<CompactTreeNode> nodes = std::exchange(m_model->m_nodes, {});
    m_model->m_roots = {};
    m_model->m_shownRoots = 0;
    m_model->m_otherTexts = {};
    m_model->m_imageNames = {};
    // The keys are the nodes' own texts: the table goes at once without freeing one.
    m_byKey = {};
    m_model->endResetModel();
    return nodes;
}

void TreeModelControl::releaseLater()
{
    auto nodes = std::make_shared<QList<CompactTreeNode>>(takeNodes());
    // Without an application there is no event loop to run the slices, so the nodes are freed at
    // once.
    if (!QCoreApplication::instance()) {
        *nodes = {};
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [nodes] { releaseSlice(nodes); });
}

QModelIndex TreeModelControl::indexOf(const QString &key) const
{
    return m_model->indexOf(nodeAt(key));
}

bool TreeModelControl::isExpanded(const QString &key) const
{
    const QModelIndex index = indexOf(key);
    return index.isValid() && m_view->isExpanded(index);
}

QString TreeModelControl::keyOf(const QModelIndex &index)
{
    return index.data(CompactTreeModel::keyRole).toString();
}

QString TreeModelControl::selectedKey() const
{
    return keyOf(m_view->currentIndex());
}

QString TreeModelControl::keyAt(int pos) const
{
    // Positions count from 1 in the order nodes were added; 0 or anything past count() gives an
    // empty key.
    return pos >= 1 && pos <= count() ? m_model->m_nodes[pos - 1].key : QString();
}

void TreeModelControl::setBreather(std::function<bool()> breathe)
{
    m_breathe = std::move(breathe);
    m_sinceBreath.start();
}

bool TreeModelControl::breathe()
{
    // The breather runs at most once per breathInterval and its answer is passed back; between
    // runs this answers true.
    if (!m_breathe || m_sinceBreath.elapsed() < breathInterval)
        return true;
    const bool go = m_breathe();
    m_sinceBreath.start();
    return go;
}

bool TreeModelControl::add(const QString &parentKey, const QString &key, const QString &text,
                           const QString &image)
{
    // Refused with false: an empty key, a key already in the tree, and a parent key that names no
    // node.
    if (key.isEmpty() || m_byKey.contains(key))
        return false;
    qint32 parent = -1;
    if (!parentKey.isEmpty()) {
        parent = nodeAt(parentKey);
        if (parent < 0)
            return false;
    }
    CompactTreeModel &m = *m_model;
    const qint32 n = qint32(m.m_nodes.size());
    const qint32 row = qint32(parent >= 0 ? m.m_nodes[parent].children.size() : m.m_roots.size());

    CompactTreeModel::Node node;
    node.key = key;
    node.parent = parent;
    node.row = row;
    // The builder's keys end in their node's text and a '/': the text needs no string of its own.
    const bool textInKey = key.size() > text.size() && key.endsWith(u'/')
                           && QStringView(key).chopped(1).endsWith(text);
    // For key "x/Album/" and text "Album" the key is longer than the text, ends in '/' and holds
    // the text just before it, so textLength is 5 and no string is stored; any other pair keeps
    // its text in m_otherTexts.
    node.textLength = textInKey ? qint32(text.size()) : -1;
    if (!image.isEmpty()) {
        qsizetype at = m.m_imageNames.indexOf(image);
        if (at < 0) {
            at = m.m_imageNames.size();
            m.m_imageNames.append(image);
        }
        // More than 255 different images is not a list the builder uses; such a node shows none.
        node.image = at < 255 ? quint8(at + 1) : 0;
    }

    // The view hears of a node only where it can see it: below a node it knows, or as a root
    // outside a build.
    bool told = false;
    if (parent >= 0) {
        qint32 top = parent;
        // The node is visible only when the root above it is already shown; inside a hidden root
        // the view learns of it through that root's own insertion later.
        while (m.m_nodes[top].parent >= 0)
            top = m.m_nodes[top].parent;
        told = m.m_nodes[top].row < m.m_shownRoots;
    } else {
        // A root is announced only outside a build and only when every earlier root is already
        // shown, so the new row follows the last visible one.
        told = !m_adding && m.m_shownRoots == row;
    }
    if (told)
        m.beginInsertRows(m.indexOf(parent), row, row);
    m.m_nodes.append(std::move(node));
    if (!textInKey)
        m.m_otherTexts.insert(n, text);
    if (parent >= 0) {
        m.m_nodes[parent].children.append(n);
    } else {
        m.m_roots.append(n);
        if (told)
            m.m_shownRoots = row + 1;
    }
    m_byKey.insert(key, n);
    if (told)
        m.endInsertRows();
    return true;
}

QString TreeModelControl::text(const QString &key) const
{
    const qint32 n = nodeAt(key);
    return n >= 0 ? m_model->textOf(n) : QString();
}

QString TreeModelControl::tag(const QString &key) const
{
    const qint32 n = nodeAt(key);
    return n >= 0 ? m_model->m_nodes[n].tag : QString();
}

void TreeModelControl::setTag(const QString &key, const QString &tag)
{
    const qint32 n = nodeAt(key);
    if (n >= 0)
        m_model->m_nodes[n].tag = tag;
}

QString TreeModelControl::firstChild(const QString &key) const
{
    const qint32 n = nodeAt(key);
    if (n < 0 || m_model->m_nodes[n].children.isEmpty())
        return QString();
    return m_model->m_nodes[m_model->m_nodes[n].children.first()].key;
}

QString TreeModelControl::nextSibling(const QString &key) const
{
    const qint32 n = nodeAt(key);
    if (n < 0)
        return QString();
    const CompactTreeModel::Node &node = m_model->m_nodes[n];
    const QList<qint32> &siblings = node.parent >= 0 ? m_model->m_nodes[node.parent].children
                                                      : m_model->m_roots;
    // The next sibling is the one at row + 1 in the parent's children or the roots; the last one
    // gives an empty key.
    return node.row + 1 < siblings.size() ? m_model->m_nodes[siblings[node.row + 1]].key : QString();
}

void TreeModelControl::setExpanded(const QString &key, bool expanded)
{
    const QModelIndex index = indexOf(key);
    if (index.isValid())
        m_view->setExpanded(index, expanded);
}

bool TreeModelControl::selectAndShow(const QString &key)
{
    const QModelIndex index = indexOf(key);
    if (!index.isValid())
        return false;
    m_view->setCurrentIndex(index);
    m_view->selectionModel()->select(index, QItemSelectionModel::Select);
    // EnsureVisible opens the ancestors as well.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        m_view->setExpanded(p, true);
    m_view->scrollTo(index);
    return true;
}
