#include "batch/ui/treewidgetcontrol.h"

#include <QTreeWidget>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr int keyRole = Qt::UserRole;
// The longest a slice of deleting may keep the event loop waiting.
constexpr int deleteSliceMs = 10;

void deleteSlice(std::shared_ptr<QList<QTreeWidgetItem *>> pending)
{
    QElapsedTimer clock;
    clock.start();
    // Leaves first: an item's children are taken off it (no tree widget is told) before it goes.
    while (!pending->isEmpty() && clock.elapsed() < deleteSliceMs) {
        QTreeWidgetItem *item = pending->last();
        if (item->childCount() > 0) {
            pending->append(item->takeChildren());
            continue;
        }
        pending->removeLast();
        delete item;
    }
    if (!pending->isEmpty()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [pending] { deleteSlice(pending); });
        return;
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

void deleteTreeItemsLater(QList<QTreeWidgetItem *> items)
{
    if (items.isEmpty())
        return;
    auto pending = std::make_shared<QList<QTreeWidgetItem *>>(std::move(items));
    if (!QCoreApplication::instance()) {
        qDeleteAll(*pending);
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [pending] { deleteSlice(pending); });
}

TreeWidgetControl::TreeWidgetControl(QTreeWidget *tree) : m_tree(tree) {}

void TreeWidgetControl::clear()
{
    m_byKey.clear();
    m_order.clear();
    m_tags.clear();
    m_tree->clear();
}

QList<QTreeWidgetItem *> TreeWidgetControl::takeAll()
{
    m_byKey.clear();
    m_order.clear();
    m_tags.clear();
    return m_tree->invisibleRootItem()->takeChildren();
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
    return pos >= 1 && pos <= m_order.size() ? keyOf(m_order[pos - 1]) : QString();
}

void TreeWidgetControl::setBreather(std::function<bool()> breathe)
{
    m_breathe = std::move(breathe);
    m_sinceBreath.start();
}

bool TreeWidgetControl::add(const QString &parentKey, const QString &key, const QString &text,
                            const QString &image)
{
    if (m_breathe && m_sinceBreath.elapsed() >= breathInterval) {
        if (!m_breathe())
            return false;
        m_sinceBreath.start();
    }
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
    const int at = m_tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(i));
    return at + 1 < m_tree->topLevelItemCount() ? keyOf(m_tree->topLevelItem(at + 1)) : QString();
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
