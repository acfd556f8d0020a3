/*
 * Lets the user choose a department from a tree in a pop-up panel and puts the chosen node's text
 * in a line edit. The tree has to be filled by load() first; openUnder() then remembers the target
 * box and tries to select the department that box names. A click or Enter both end in pick(),
 * which closes the panel, fills the box and emits picked().
 */
#include "widgets/department_picker.h"
#include "app/department_tree.h"
#include "platform/treeview.h"
#include "widgets/text_parts.h"
#include <QLabel>
#include <QVBoxLayout>

DepartmentPicker::DepartmentPicker(QWidget* parent) : PickerPanel(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* heading = new QLabel(QStringLiteral("部门选择"), this);
    tree = new TreeView(this);
    tree->setHeaderHidden(true);
    tree->setMinimumSize(260, 300);
    m_departments = new DepartmentTree(tree);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(heading);
    layout->addWidget(tree, 1);
    connect(tree, &QTreeWidget::itemClicked, this, &DepartmentPicker::pick);
    pickOnEnter(tree, [this] { return pick(); });
    hide();
}

// The tree widget is a Qt child, destroyed only after this body, so it still exists while
// m_departments is deleted.
DepartmentPicker::~DepartmentPicker() { delete m_departments; }

void DepartmentPicker::load(Connection& c)
{
    // A tree with nodes counts as loaded; one that came out empty is read again on the next call.
    if (tree->topLevelItemCount() > 0)
        return;
    m_departments->load(c);
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
}

void DepartmentPicker::openUnder(QWidget* button, QLineEdit* box)
{
    if (isVisible() && PickerPanel::button() == button) {
        hide();
        return;
    }
    m_box = box;
    const QString code = box ? widgets::beforeBlank(box->text().trimmed()) : QString();
    // Leaves the tree as it was when the box names no department of it.
    if (!code.isEmpty() && m_departments->select(code))
        for (QTreeWidgetItem* up = tree->currentItem()->parent(); up; up = up->parent())
            up->setExpanded(true);
    PickerPanel::openUnder(button);
    tree->setFocus(Qt::PopupFocusReason);
}

bool DepartmentPicker::pick()
{
    QTreeWidgetItem* node = tree->currentItem();
    // Once the panel is hidden, a further click or Enter picks nothing.
    if (!isVisible() || !node)
        return false;
    const QString code = DepartmentTree::code(node);
    const QString name = widgets::afterBlank(node->text(0));
    const QString text = node->text(0);
    // The guarded pointer turns null if the box is destroyed; the text is then dropped, but
    // picked() still goes out with a null box.
    QPointer<QLineEdit> box = m_box;
    closeForPick([&] {
        if (box)
            box->setText(text);
        emit picked(box, code, name);
    });
    return true;
}
