/*
 * Keeps QTreeWidgetItems found by key through a hash, with the key also stored in each item's
 * data, plus a list in the order they were added and a hash of tags by item pointer. Between
 * beginAdding and endAdding, new roots and their children are built outside the widget in
 * m_newRoots and handed to it in one addTopLevelItems call. Until then those items belong to this
 * object, which is why clear and the destructor delete them.
 */
#include "batch/ui/treewidgetcontrol.h"

#include <QTreeWidget>

#include <utility>

namespace {
constexpr int keyRole = Qt::UserRole;
} // namespace

TreeWidgetControl::TreeWidgetControl(QTreeWidget *tree) : m_tree(tree) {}

void TreeWidgetControl::beginAdding()
{
    // Hands over the roots of a build left unfinished first, so they are not mixed into the new
    // build's list.
    endAdding();
    m_adding = true;
}

void TreeWidgetControl::endAdding()
{
    m_adding = false;
    // std::exchange empties m_newRoots as the widget takes the items, so a later clear or the
    // destructor never deletes items the widget owns.
    if (!m_newRoots.isEmpty())
        m_tree->addTopLevelItems(std::exchange(m_newRoots, {}));
}

void TreeWidgetControl::clear()
{
    // Pending roots are not in the widget yet, so m_tree->clear would not delete them; deleting
    // each one takes its children with it.
    qDeleteAll(std::exchange(m_newRoots, {}));
    m_byKey.clear();
    m_order.clear();
    m_tags.clear();
    m_tree->clear();
}

TreeWidgetControl::~TreeWidgetControl()
{
    qDeleteAll(m_newRoots);
}

QString TreeWidgetControl::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, keyRole).toString() : QString();
}

QString TreeWidgetControl::selectedKey() const
{
    return keyOf(m_tree->currentItem());
}

QString TreeWidgetControl::keyAt(int pos) const
{
    // Positions are 1-based: with three nodes, pos 1 gives the first added and pos 0 or 4 give "".
    return pos >= 1 && pos <= m_order.size() ? keyOf(m_order[pos - 1]) : QString();
}

bool TreeWidgetControl::add(const QString &parentKey, const QString &key, const QString &text,
                            const QString &image)
{
    // Rejects an empty or repeated key, and also a parent key that is given but not yet added.
    if (key.isEmpty() || m_byKey.contains(key))
        return false;
    QTreeWidgetItem *parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = m_byKey.value(parentKey);
        if (!parent)
            return false;
    }
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, keyRole, key);
    if (!image.isEmpty())
        item->setIcon(0, m_images.value(image));
    if (parent)
        parent->addChild(item);
    else if (m_adding)
        m_newRoots.append(item);
    else
        m_tree->addTopLevelItem(item);
    m_byKey.insert(key, item);
    m_order.append(item);
    return true;
}

QString TreeWidgetControl::text(const QString &key) const
{
    const QTreeWidgetItem *i = m_byKey.value(key);
    return i ? i->text(0) : QString();
}

QString TreeWidgetControl::tag(const QString &key) const
{
    const QTreeWidgetItem *i = m_byKey.value(key);
    return i ? m_tags.value(i) : QString();
}

void TreeWidgetControl::setTag(const QString &key, const QString &tag)
{
    if (QTreeWidgetItem *i = m_byKey.value(key))
        m_tags.insert(i, tag);
}

QString TreeWidgetControl::firstChild(const QString &key) const
{
    const QTreeWidgetItem *i = m_byKey.value(key);
    return i && i->childCount() > 0 ? keyOf(i->child(0)) : QString();
}

QString TreeWidgetControl::nextSibling(const QString &key) const
{
    const QTreeWidgetItem *i = m_byKey.value(key);
    if (!i)
        return QString();
    if (QTreeWidgetItem *p = i->parent()) {
        const int at = p->indexOfChild(const_cast<QTreeWidgetItem *>(i));
        return at + 1 < p->childCount() ? keyOf(p->child(at + 1)) : QString();
    }
    // The roots in the widget come first, then those of the build under way.
    const int at = m_tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(i));
    if (at >= 0 && at + 1 < m_tree->topLevelItemCount())
        return keyOf(m_tree->topLevelItem(at + 1));
    const qsizetype atNew = at >= 0 ? -1 : m_newRoots.indexOf(const_cast<QTreeWidgetItem *>(i));
    if (at < 0 && atNew < 0)
        return QString();
    // For the widget's last root atNew stays -1, so the first pending root is its next sibling;
    // the last pending root has none.
    return atNew + 1 < m_newRoots.size() ? keyOf(m_newRoots[atNew + 1]) : QString();
}

void TreeWidgetControl::setExpanded(const QString &key, bool expanded)
{
    if (QTreeWidgetItem *i = m_byKey.value(key))
        i->setExpanded(expanded);
}

bool TreeWidgetControl::selectAndShow(const QString &key)
{
    QTreeWidgetItem *i = m_byKey.value(key);
    if (!i)
        return false;
    m_tree->setCurrentItem(i);
    i->setSelected(true);
    // EnsureVisible opens the ancestors as well.
    for (QTreeWidgetItem *p = i->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_tree->scrollToItem(i);
    return true;
}
