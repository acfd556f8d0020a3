#include "operation/equipment_chooser.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "operation/operation_store.h"
#include "platform/clock.h"
#include "platform/treeview.h"
#include "widgets/box_look.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace operation {

namespace {
// Equipment scrapped this year or later still runs this year; the first day of the year.
QDate liveSince() { return QDate(Clock::today().year(), 1, 1); }
}

void fillDepartmentList(QComboBox* box)
{
    box->clear();
    try {
        if (departmentHasLiveEquipment(gConn, gDeptCode, liveSince()))
            box->addItem(gDeptCode + " " + gDeptName);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    box->setCurrentIndex(-1);
}

EquipmentTree::EquipmentTree(QWidget* parent, QWidget* host) : QWidget(parent), m_host(host)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    equipmentBox = new QLineEdit(this);
    lookReadOnly(equipmentBox);   // filled from the tree only
    dropButton = new QToolButton(this);
    dropButton->setText("…");
    row->addWidget(equipmentBox, 1);
    row->addWidget(dropButton);
    tree = new TreeView(host);
    tree->setHeaderHidden(true);
    tree->hide();
    // Under the box and its button, by a click, F4 or Alt+Down.
    dropDownOf(tree, equipmentBox, dropButton, {}, [this] { return DropDownPlace{.minWidth = width()}; });
    // A click on an equipment node, Enter or a double click on it picks; a click on any other
    // node only puts the tree away, Enter on it opens or closes it.
    pickFromDropDown(tree, dropButton, [this] { return pick(tree->currentItem()); });
    // Esc puts the tree away, the focus back on its button.
    closeOnEscape(
        tree,
        [this] {
            tree->hide();
            dropButton->setFocus(Qt::OtherFocusReason);
        },
        [this] { return dropButton; });
    connect(tree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* item) {
        if (TreeView::key(item).startsWith('E'))
            return;
        dropButton->setFocus(Qt::OtherFocusReason);
        tree->hide();
    });
}

QString EquipmentTree::text() const { return equipmentBox->text(); }

void EquipmentTree::clearChoice()
{
    m_code.clear();
    equipmentBox->clear();
}

bool EquipmentTree::choose(const QString& code)
{
    QTreeWidgetItem* node = tree->node("E" + code);
    if (!node)
        return false;
    tree->setCurrentItem(node);
    return pick(node);
}

bool EquipmentTree::pick(QTreeWidgetItem* item)
{
    const QString key = TreeView::key(item);
    if (!key.startsWith('E'))
        return false;
    tree->hide();
    m_code = key.mid(1);
    equipmentBox->setText(item->text(0));
    emit picked(m_code, item->text(0));
    return true;
}

void EquipmentTree::load()
{
    tree->clearNodes();
    const QStyle* st = QApplication::style();
    const QIcon rootIcon = st->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon categoryIcon = st->standardIcon(QStyle::SP_DirIcon);
    const QIcon equipmentIcon = st->standardIcon(QStyle::SP_ComputerIcon);
    const QIcon partIcon = st->standardIcon(QStyle::SP_FileIcon);
    tree->addNode({}, "ROOT", "类别索引", rootIcon);
    try {
        // A category or equipment whose parent is not listed stays under the root.
        for (const TreeCategory& c : treeCategories(gConn)) {
            const QString parent = !c.parent.isEmpty() && tree->exists("T" + c.parent) ? "T" + c.parent : "ROOT";
            tree->addNode(parent, "T" + c.code, c.code + " " + c.name, categoryIcon);
        }
        const QList<TreeEquipment> equipment = liveEquipment(gConn, gDeptCode, liveSince());
        for (const TreeEquipment& e : equipment) {
            const QString parent = tree->exists("T" + e.category.trimmed()) ? "T" + e.category.trimmed() : "ROOT";
            if (QTreeWidgetItem* n = tree->addNode(parent, "E" + e.code, e.code + " " + e.name, equipmentIcon)) {
                TreeView::setTag(n, e.partOf);
                if (e.scrapped)
                    n->setForeground(0, QColor(255, 0, 0));
            }
        }
        // Parts go under the equipment they belong to, from the last added to the first.
        for (auto e = equipment.crbegin(); e != equipment.crend(); ++e) {
            if (e->partOf.isEmpty() || e->partOf == e->code || !tree->exists("E" + e->partOf))
                continue;
            if (tree->moveNode("E" + e->code, "E" + e->partOf))
                tree->node("E" + e->code)->setIcon(0, partIcon);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    tree->node("ROOT")->setExpanded(true);
}

}
