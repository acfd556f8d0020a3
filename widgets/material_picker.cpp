/*
 * Builds the tree of categories and materials and lets the user pick one material from it. load()
 * reads both lists and passes them to fill(), which keeps the materials and has fillMaterialTree()
 * make the nodes. Each material node carries its index in that kept list, and choose() goes back
 * through the index to build the MaterialPick it emits. The list and the tree therefore have to be
 * replaced together.
 */
#include "widgets/material_picker.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QColor kEnded(131, 131, 131);
constexpr int MaterialRole = Qt::UserRole + 31;   // index into the picker's materials
}

QString fillMaterialTree(TreeView* tree, const QList<MaterialLookups::Category>& categories,
                         const QList<MaterialLookups::Material>& materials, const MaterialTreeLook& look)
{
    tree->clearNodes();
    // Taken from the style once: looking an icon up costs file reads, and a window's refresh
    // fills its trees again.
    static const QIcon categoryIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    static const QIcon materialIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QString failure;
    // Keeps only the first failure. It is called after addNode() has failed, so a key already in
    // the tree is reported as a duplicate, and otherwise the parent as missing.
    auto refuse = [&](const QString& parent, const QString& key, const QString& what) {
        if (failure.isEmpty())
            failure = tree->exists(key) ? "错误号：35602；错误描述：关键字不唯一（" + what + "）"
                                        : "错误号：35601；错误描述：找不到上级节点" + parent + "（" + what + "）";
    };
    // A parent has to come earlier in the list than its children, since only nodes already added
    // can be found.
    for (const MaterialLookups::Category& c : categories) {
        const QString key = "S" + QString::number(c.id);
        QString parent;
        // With a parent ID of 7 and no node S7, orphansAtTop leaves parent empty and the category
        // goes to the top; otherwise parent is "S7" and the category is refused.
        if (look.orphansAtTop) {
            if (c.parent && *c.parent != 0 && tree->exists("S" + QString::number(*c.parent)))
                parent = "S" + QString::number(*c.parent);
        } else {
            // A missing parent (Null included) names no node.
            parent = !c.parent ? QStringLiteral("S") : *c.parent == 0 ? QString() : "S" + QString::number(*c.parent);
        }
        QTreeWidgetItem* n = tree->addNode(parent, key, c.name, categoryIcon);
        if (!n) {
            refuse(parent, key, c.name);
            continue;
        }
        TreeView::setTag(n, c.shortName);
    }
    for (int i = 0; i < materials.size(); ++i) {
        const MaterialLookups::Material& m = materials[i];
        const QString category = "S" + QString::number(m.category);
        // Tested before addNode(), so a material of an unlisted category is skipped without being
        // recorded as a failure.
        if (!tree->exists(category))
            continue;
        QString text = m.code + " " + m.name;
        // Code A1, name Bolt and spec M8 give "A1 Bolt<M8>"; with specAlways an empty spec still
        // gives "A1 Bolt<>".
        if (look.specAlways || m.specStored)
            text += "<" + m.spec + ">";
        QTreeWidgetItem* n = tree->addNode(category, "C" + m.code, text, materialIcon);
        if (!n) {
            refuse(category, "C" + m.code, m.code);
            continue;
        }
        // The index counts skipped materials too, so it fits the caller's list only while that
        // list is unchanged.
        n->setData(0, MaterialRole, i);
        if (m.ended) {
            TreeView::setTag(n, QStringLiteral("终止"));
            n->setForeground(0, kEnded);
        }
    }
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
    return failure;
}

MaterialPicker::MaterialPicker(QWidget* parent, const MaterialTreeLook& look) : PickerPanel(parent), m_look(look)
{
    setObjectName("MaterialPicker");
    setLineWidth(2);
    heading = new QLabel(QStringLiteral("材料选择"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    tree = new TreeView(this);
    tree->setHeaderHidden(true);
    chooseButton = new QPushButton(QStringLiteral("选择"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    chooseButton->setEnabled(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(heading);
    v->addWidget(tree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(chooseButton);
    buttons->addWidget(cancelButton);
    v->addLayout(buttons);
    resize(380, 420);
    // Only material keys start with C, so the button stays off on a category.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* n) { chooseButton->setEnabled(n && TreeView::key(n).startsWith('C')); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
    pickOnEnter(tree, [this] { return choose(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { hide(); });
}

QString MaterialPicker::load(Connection& c)
{
    // Emptied before the first query, so an exception from either one leaves no old nodes or
    // materials behind.
    m_materials.clear();
    tree->clearNodes();
    const QList<MaterialLookups::Category> categories = MaterialLookups::categories(c);
    return fill(categories, MaterialLookups::materials(c));
}

QString MaterialPicker::fill(const QList<MaterialLookups::Category>& categories,
                             const QList<MaterialLookups::Material>& materials)
{
    m_materials = materials;
    chooseButton->setEnabled(false);
    return fillMaterialTree(tree, categories, m_materials, m_look);
}

QString MaterialPicker::categoryOf(const QString& code) const
{
    const QTreeWidgetItem* node = tree->node("C" + code);
    return node && node->parent() ? node->parent()->text(0) : QString();
}

bool MaterialPicker::choose()
{
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || !TreeView::key(node).startsWith('C'))
        return false;
    // Nothing here stores an index on a category node, and a missing value reads as 0, which would
    // pass the range check and pick the first material; the key test above prevents that.
    const int i = node->data(0, MaterialRole).toInt();
    if (i < 0 || i >= m_materials.size())
        return false;
    const MaterialLookups::Material& m = m_materials[i];
    // Copied out before the panel closes, so a handler that calls load() cannot change the pick it
    // was handed.
    const MaterialPick pick{m.code, m.name, m.spec, m.unit, node->parent() ? node->parent()->text(0) : QString()};
    closeForPick([&] { emit picked(pick); });
    return true;
}
