/*
 * Builds two pop-up trees, one of a department's equipment and one of an owner's in-suite
 * facilities, and reports the chosen node as an EquipmentPick. TreePickerPanel lays out the shared
 * widgets and wires only 取消; each picker connects 选择 and Enter to its own choose(). Node keys
 * carry a letter for their kind, T for a category, S for equipment and P for a facility, and the
 * code that loads, tests and picks nodes relies on those letters. load() has to run before there
 * is anything to choose.
 */
#include "widgets/equipment_picker.h"
#include "app/db_errors.h"
#include "platform/msgbox.h"
#include "widgets/text_parts.h"
#include "platform/treeview.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The contractor needs a role of its own because the node's tag holds the code of the equipment it
// is part of.
constexpr int ContractorRole = Qt::UserRole + 20;
using widgets::afterBlank;
using widgets::beforeBlank;
}

TreePickerPanel::TreePickerPanel(const QString& name, const QString& headingText, QWidget* parent) : PickerPanel(parent)
{
    setObjectName(name);
    heading = new QLabel(headingText, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    tree = new TreeView(this);
    chooseButton = new QPushButton(QStringLiteral("选择"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(heading);
    v->addWidget(tree, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(chooseButton);
    b->addWidget(cancelButton);
    v->addLayout(b);
    // An explicit hide keeps this child from appearing together with its parent window.
    hide();
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::hide);
}

EquipmentPicker::EquipmentPicker(Connection& c, QWidget* parent, const QString& heading)
    : TreePickerPanel("equipmentPicker", heading, parent), m_conn(c)
{
    resize(380, 400);
    // The node the keys or a click make current decides whether 选择 is live.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* n) { chooseButton->setEnabled(takes(n)); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
    pickOnEnter(tree, [this] { return choose(); });
}

void EquipmentPicker::load(const QString& deptCode)
{
    tree->clearNodes();
    const QIcon catIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon equipIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    const QIcon partIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const EquipmentLookups::Category& cat : EquipmentLookups::equipmentCategories(m_conn)) {
        // A category whose parent is not in the tree yet goes to the top level, so the order of
        // the query matters here.
        const QString parent = cat.parent.isEmpty() || !tree->exists("T" + cat.parent) ? QString() : "T" + cat.parent;
        tree->addNode(parent, "T" + cat.code, cat.code + " " + cat.name, catIcon);
    }
    QList<QTreeWidgetItem*> added;
    for (const EquipmentLookups::Equipment& e : EquipmentLookups::departmentEquipment(m_conn, deptCode)) {
        const QString category = "T" + e.category;
        QTreeWidgetItem* n = tree->addNode(tree->exists(category) ? category : QString(), "S" + e.code,
                                           e.code + " " + e.name, equipIcon);
        if (!n)
            continue;   // a second contractor of the same equipment
        TreeView::setTag(n, e.partOf);
        n->setData(0, ContractorRole, e.contractor);
        added << n;
    }
    // Parts go under the equipment they belong to, when it is in the tree.
    for (int i = added.size() - 1; i >= 0; --i) {
        // This needs a second pass, since a part may be listed before the equipment it belongs to.
        // A part whose owner is not in the tree stays where it was, with the ordinary icon.
        const QString parent = TreeView::tag(added[i]).toString();
        if (!parent.isEmpty() && tree->exists("S" + parent) && tree->moveNode(TreeView::key(added[i]), "S" + parent))
            tree->node(TreeView::key(added[i]))->setIcon(0, partIcon);
    }
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
    chooseButton->setEnabled(false);
}

bool EquipmentPicker::takes(const QTreeWidgetItem* n) const
{
    // A null node is refused, which covers the tree having no current item; categories count only
    // after takeCategories().
    return n && (TreeView::key(n).startsWith('S') || (m_categories && TreeView::key(n).startsWith('T')));
}

bool EquipmentPicker::choose()
{
    QTreeWidgetItem* n = tree->SelectedItem();
    // Enter does not go through the button's enabled state, so the node is tested again here.
    if (!takes(n))
        return false;
    EquipmentPick e;
    e.code = beforeBlank(n->text(0));
    e.name = afterBlank(n->text(0));
    QTreeWidgetItem* p = n;
    // Climbs through the equipment above and stops at a category or the top. For Seal under Pump
    // under Unit, the name grows from "Seal" to "Pump Seal" to "Unit Pump Seal".
    while (p->parent() && TreeView::key(p->parent()).startsWith('S')) {
        p = p->parent();
        e.name = afterBlank(p->text(0)) + " " + e.name;
    }
    e.contractor = n->data(0, ContractorRole).toString();
    p = n;
    // Starts again from the chosen node and stops at the nearest equipment with a contractor. If
    // none has one, the contractor stays empty, as it does for a category.
    while (e.contractor.isEmpty() && p->parent() && TreeView::key(p->parent()).startsWith('S')) {
        p = p->parent();
        e.contractor = p->data(0, ContractorRole).toString();
    }
    closeForPick([&] { emit picked(e); });
    return true;
}

SuiteFacilityPicker::SuiteFacilityPicker(Connection& c, QWidget* parent)
    : TreePickerPanel("suiteFacilityPicker", QStringLiteral("套内设备选择"), parent), m_conn(c)
{
    resize(380, 300);
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) { chooseButton->setEnabled(n != nullptr); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
    pickOnEnter(tree, [this] { return choose(); });
}

bool SuiteFacilityPicker::load(const QString& ownerId)
{
    // The same owner is not read twice, so later changes to the stored facilities do not show
    // until another owner has been loaded.
    if (ownerId != m_owner) {
        try {
            // The query comes before clearNodes(), so a failed read leaves the previous owner's
            // list in place, still matching m_owner.
            const QList<EquipmentLookups::SuiteFacility> list = EquipmentLookups::suiteFacilities(m_conn, ownerId);
            tree->clearNodes();
            const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
            for (const EquipmentLookups::SuiteFacility& f : list)
                if (QTreeWidgetItem* n = tree->addNode(QString(), "P" + f.id,
                                                       f.name + " <" + f.form + "> [" + f.repairs + "]", icon))
                    TreeView::setTag(n, f.contractor);
            // Set only after the tree is filled, so a failed read is tried again on the next call.
            m_owner = ownerId;
        } catch (const DbError& e) {
            reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("套内设备未能读取。"));
            return false;
        }
    }
    chooseButton->setEnabled(false);
    return true;
}

bool SuiteFacilityPicker::choose()
{
    QTreeWidgetItem* n = tree->SelectedItem();
    if (!n)
        return false;
    const QString text = n->text(0);
    const int lt = text.indexOf('<');
    // The key without its P is the facility's ID. The name is cut before the blank ahead of "<":
    // in "Tap <Brass> [2]" lt is 4, and left(3) gives "Tap".
    const EquipmentPick e{TreeView::key(n).mid(1), lt > 0 ? text.left(lt - 1) : text, TreeView::tag(n).toString()};
    closeForPick([&] { emit picked(e); });
    return true;
}
