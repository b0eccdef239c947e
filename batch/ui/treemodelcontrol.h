// The tree builder's view of a tree shown through a compact item model: the structure
// preview's trees, which hold a node for every listed file.  A QTreeWidgetItem costs about a
// kilobyte with its item data; a node here keeps its key, its tag, its image number and its
// place, and its text is the last component of its key wherever it can be.
#pragma once

#include "batch/treebuilder.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>

class QTreeView;

// A node of the model, in the order the nodes were added.
struct CompactTreeNode {
    QString key;
    QString tag;
    QList<qint32> children;
    qint32 parent = -1;
    qint32 row = 0; // among its parent's children, or among the roots
    // The text is the last textLength characters of the key before its final '/'; -1: the
    // text is in the model's m_otherTexts.
    qint32 textLength = -1;
    quint8 image = 0; // 1 + the position in the model's m_imageNames; 0 for none
};

class CompactTreeModel : public QAbstractItemModel
{
public:
    using QAbstractItemModel::QAbstractItemModel;

    // The role that holds a node's key.
    static constexpr int keyRole = Qt::UserRole;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    friend class TreeModelControl;

    using Node = CompactTreeNode;

    QString textOf(qint32 n) const;
    QModelIndex indexOf(qint32 n) const;
    qint32 nodeOf(const QModelIndex &index) const { return index.isValid() ? qint32(index.internalId()) : -1; }

    QList<Node> m_nodes; // in the order they were added
    QList<qint32> m_roots;
    // Roots the view has heard of; those of a build under way come at its end.
    qint32 m_shownRoots = 0;
    QHash<qint32, QString> m_otherTexts;
    QStringList m_imageNames;
    QHash<QString, QIcon> m_images;
};

class TreeModelControl : public TreeControl
{
public:
    // Shows its nodes in view, through a model of its own that the view's parent owns.
    explicit TreeModelControl(QTreeView *view);
    TreeModelControl(const TreeModelControl &) = delete;
    TreeModelControl &operator=(const TreeModelControl &) = delete;

    // The image list: icons by key ("a1", "a2", "folder"...).
    void setImageList(const QHash<QString, QIcon> &images) { m_model->m_images = images; }
    // Nodes.Clear.
    void clear();
    // Clear as well, but the nodes are freed a slice at a time from the event loop and the
    // memory then goes back to the system: tens of thousands of nodes take a noticeable
    // moment to free, and a window that closes should not wait for it.
    void releaseLater();
    QModelIndex indexOf(const QString &key) const;
    bool isExpanded(const QString &key) const;
    // The key of a node (kept in its index), "" for none.
    static QString keyOf(const QModelIndex &index);
    QString selectedKey() const;
    // Called when the builder breathes, at most every breathInterval ms, so that a window
    // filling a large tree answers meanwhile; when it answers false the build ends.  None by
    // default.
    void setBreather(std::function<bool()> breathe);
    static constexpr int breathInterval = 20;

    int count() const override { return int(m_model->m_nodes.size()); }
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
    bool breathe() override;
    void beginAdding() override;
    void endAdding() override;

private:
    qint32 nodeAt(const QString &key) const { return m_byKey.value(key, -1); }
    // Empties the model and the key table, handing the nodes over to be freed.
    QList<CompactTreeNode> takeNodes();

    QTreeView *m_view;
    CompactTreeModel *m_model;
    QHash<QString, qint32> m_byKey;
    bool m_adding = false;
    std::function<bool()> m_breathe;
    QElapsedTimer m_sinceBreath;
};
