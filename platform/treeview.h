#pragma once
#include <QHash>
#include <QIcon>
#include <QTreeWidget>

// A tree whose nodes are addressed by string keys (a kind character before the code,
// as the windows build them).
class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    // parentKey empty: a top-level node. Returns nullptr when the key exists already
    // or the parent is missing.
    QTreeWidgetItem* addNode(const QString& parentKey, const QString& key, const QString& text,
                             const QIcon& icon = QIcon());
    QTreeWidgetItem* node(const QString& key) const;
    bool exists(const QString& key) const { return m_nodes.contains(key); }
    static QString key(const QTreeWidgetItem* item);
    QTreeWidgetItem* SelectedItem() const { return currentItem(); }
    QString selectedKey() const { return key(currentItem()); }
    void selectNode(const QString& key);
    void removeNode(const QString& key);
    void clearNodes();
    // Children loaded on first expansion: a placeholder child shows the expander.
    void addPlaceholder(QTreeWidgetItem* item);
    bool hasPlaceholder(QTreeWidgetItem* item) const;
    void removePlaceholder(QTreeWidgetItem* item);
    // Moves a node (with its children) under another node.
    bool moveNode(const QString& key, const QString& newParentKey);
    int nodeCount() const { return m_nodes.size(); }

    // Building many nodes at once: newNode makes a node apart from the tree, known by its key
    // at once (nullptr when the key exists); it may take children with addChild and must then be
    // given to attachNodes, which adds a list of them under one parent (nullptr: top level) in
    // one step. The view hears of one insertion instead of one per node.
    QTreeWidgetItem* newNode(const QString& key, const QString& text, const QIcon& icon = QIcon());
    void attachNodes(QTreeWidgetItem* parent, const QList<QTreeWidgetItem*>& items);
    // As newNode, for trees of thousands of nodes: the node keeps its text, key, tag, icon (a
    // QIcon, or none when `icon` is invalid) and check mark (a Qt::CheckState, or none) in members
    // of its own rather than in the item's lists, so it is made and dropped without them. Its
    // other roles behave as any item's. Not for nodes with Qt::ItemIsAutoTristate.
    QTreeWidgetItem* newLeanNode(const QString& key, const QString& text, const QVariant& icon = QVariant(),
                                 const QVariant& mark = QVariant());

    static void setTag(QTreeWidgetItem* item, const QVariant& v);
    static QVariant tag(const QTreeWidgetItem* item);

signals:
    void NodeClick(QTreeWidgetItem* item);
    void Expand(QTreeWidgetItem* item);
    void DblClick(QTreeWidgetItem* item);
    // A key (an arrow, PgUp/PgDn, Home/End) made another node current, or Enter or Space chose
    // the current node a fill left without the highlight. A tree whose window shows the clicked
    // node shows this one too.
    void KeyNodeChange(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void forget(QTreeWidgetItem* item);
    QHash<QString, QTreeWidgetItem*> m_nodes;
};
