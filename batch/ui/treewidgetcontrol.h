// The tree builder's view of a QTreeWidget (the main window's folder tree): nodes found by key,
// in the order they were added, with their images taken from a small image list.
#pragma once

#include "batch/treebuilder.h"

#include <QHash>
#include <QIcon>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

class TreeWidgetControl : public TreeControl
{
public:
    explicit TreeWidgetControl(QTreeWidget *tree);
    ~TreeWidgetControl() override;
    TreeWidgetControl(const TreeWidgetControl &) = delete;
    TreeWidgetControl &operator=(const TreeWidgetControl &) = delete;

    // The image list: icons by key ("a1", "a2", "folder"...).
    void setImageList(const QHash<QString, QIcon> &images) { m_images = images; }
    // Nodes.Clear.
    void clear();
    QTreeWidgetItem *item(const QString &key) const { return m_byKey.value(key); }
    // The key of a node (kept in the item), "" for none.
    static QString keyOf(const QTreeWidgetItem *item);
    QString selectedKey() const;

    int count() const override { return int(m_order.size()); }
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
    void beginAdding() override;
    void endAdding() override;

private:
    QTreeWidget *m_tree;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    QList<QTreeWidgetItem *> m_order;
    // Node tags are the builder's, never shown: kept here, a tree of 50,000 files would
    // otherwise tell its view of every one of them.
    QHash<const QTreeWidgetItem *, QString> m_tags;
    QHash<QString, QIcon> m_images;
    // New root nodes of a build, with their children: built apart from the widget, whose view
    // would otherwise hear of every node, and handed to it in one go.
    bool m_adding = false;
    QList<QTreeWidgetItem *> m_newRoots;
};
