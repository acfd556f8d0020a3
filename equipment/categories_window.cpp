#include "equipment/categories_window.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/text_values.h"
#include "equipment/equipment_tree.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/treeview.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace equipment;

REGISTER_MENU_WINDOW("设备设施类别设置", EquipmentCategoriesWindow);

namespace {
const QString kTable = QStringLiteral("设备类别");
}

EquipmentCategoriesWindow::EquipmentCategoriesWindow()
{
    setObjectName("frm设备设施类别");
    setWindowTitle("设备、设施类别");

    categoryTree = new TreeView;
    auto* treeBox = new QGroupBox("设备、设施类别");
    (new QVBoxLayout(treeBox))->addWidget(categoryTree);

    codeBox = new QLineEdit;
    nameBox = new QLineEdit;
    remarkBox = new QPlainTextEdit;
    remarkBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    hintLabel = new QLabel("说明：设备、设施类别设置为多级设置，设置子类别时请选择上级类别。");
    hintLabel->setWordWrap(true);
    auto* fields = new QFormLayout;
    fields->addRow("类别编号", codeBox);
    fields->addRow("类别名称", nameBox);
    fields->addRow("说    明", remarkBox);
    fields->addRow(hintLabel);

    addButton = new QPushButton;
    saveButton = new QPushButton("保存");
    deleteButton = new QPushButton("删除");
    exitButton = new QPushButton("退出");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {addButton, saveButton, deleteButton, exitButton})
        buttons->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addLayout(fields, 1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(treeBox, 1);
    top->addLayout(right, 1);

    // Codes are kept without surrounding blanks, as the tree keys them; names and descriptions
    // as typed.
    m_editor.fields()
        .bind(codeBox, &Category::code,
              {.label = "类别编号", .table = kTable, .column = "编号", .required = "类别编号不能为空，请输入！"})
        .bind(nameBox, &Category::name,
              {.label = "类别名称", .table = kTable, .column = "名称", .required = "类别名称不能为空，请输入！",
               .trimmed = false})
        .bind(remarkBox, &Category::remark, {.label = "说明", .table = kTable, .column = "说明", .trimmed = false});
    m_editor.onChange([this] { updateActions(); });
    updateActions();

    // A click or the arrow keys show the category they mark; one that takes the mark away shows none.
    const auto chosen = [this](QTreeWidgetItem* n) {
        if (n && n->isSelected())
            showNode(n);
        else
            followMark();
    };
    connect(categoryTree, &TreeView::NodeClick, this, chosen);
    connect(categoryTree, &TreeView::KeyNodeChange, this, chosen);
    connect(categoryTree, &QTreeWidget::itemSelectionChanged, this, [this] { followMark(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void EquipmentCategoriesWindow::Form_Load()
{
    CenterForm(this);
    loadTree();
    chooseNode("ROOT");
}

void EquipmentCategoriesWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    addButton->setText(mode == Mode::Adding ? "取消添加" : "添加");
    // A new category needs its parent chosen first: the root or a category.
    addButton->setEnabled(mode != Mode::Idle);
    // Only the category the tree marks is deleted; the one just deleted is marked no more.
    deleteButton->setEnabled(mode == Mode::Editing);
}

void EquipmentCategoriesWindow::followMark()
{
    const Mode mode = m_editor.mode();
    if (mode != Mode::Editing && mode != Mode::Root)
        return;
    QTreeWidgetItem* n = categoryTree->currentItem();
    const QString marked = n && n->isSelected() ? TreeView::key(n) : QString();
    const QString shown = mode == Mode::Root ? QStringLiteral("ROOT") : "S" + m_editor.record().code;
    if (marked == shown)
        return;
    if (marked.isEmpty())
        m_editor.setMode(Mode::Idle);   // the fields stay; nothing is acted on
    else
        showNode(n);
}

void EquipmentCategoriesWindow::loadTree()
{
    categoryTree->clearNodes();
    m_categories.clear();
    try {
        const QList<Category> cats = listCategories(gConn);
        addCategoryNodes(categoryTree, cats, QLatin1Char('S'));
        for (const Category& c : cats)
            m_categories.insert("S" + c.code.trimmed(), c);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (QTreeWidgetItem* root = categoryTree->node("ROOT"))
        root->setExpanded(true);
}

void EquipmentCategoriesWindow::reloadTree(const QString& chosenKey, bool showChosen)
{
    // The tree is read again as the user left it: the branches open stay open and nothing moves
    // under the mouse, so the next click lands on the category it was aimed at.
    QStringList open;
    for (QTreeWidgetItemIterator it(categoryTree); *it; ++it) {
        if ((*it)->isExpanded())
            open << TreeView::key(*it);
    }
    const int scrolled = categoryTree->verticalScrollBar()->value();
    loadTree();
    for (const QString& key : open) {
        if (QTreeWidgetItem* n = categoryTree->node(key))
            n->setExpanded(true);
    }
    chooseNode(chosenKey, showChosen);
    categoryTree->verticalScrollBar()->setValue(scrolled);
    if (QTreeWidgetItem* n = categoryTree->currentItem())
        categoryTree->scrollToItem(n);
}

void EquipmentCategoriesWindow::showNode(QTreeWidgetItem* node)
{
    const QString key = TreeView::key(node);
    if (!key.startsWith('S')) {
        m_editor.showNew(node ? Mode::Root : Mode::Idle);
        return;
    }
    Category c = m_categories.value(key);
    c.code = key.mid(1);
    // The name as the node shows it.
    const QString text = node->text(0);
    const int blank = text.indexOf(' ');
    c.name = blank >= 0 ? text.mid(blank + 1) : QString();
    m_editor.show(Mode::Editing, c);
}

void EquipmentCategoriesWindow::chooseNode(const QString& key, bool show)
{
    if (QTreeWidgetItem* n = categoryTree->node(key)) {
        for (QTreeWidgetItem* p = n->parent(); p; p = p->parent())
            p->setExpanded(true);
        {
            const QSignalBlocker quiet(categoryTree);
            categoryTree->setCurrentItem(n);
        }
        if (show)
            showNode(n);
    }
}

void EquipmentCategoriesWindow::addOrCancel()
{
    if (m_editor.mode() == Mode::Adding) {
        // 取消添加: the parent shows again.
        chooseNode(m_editor.record().parent.isEmpty() ? "ROOT" : "S" + m_editor.record().parent);
        return;
    }
    // The category shown (or the root) is the parent of the new one.
    const Category& shown = m_editor.record();
    Category child;
    if (m_editor.mode() == Mode::Editing) {
        child.parent = shown.code;
        child.level = shown.level + 1;
    } else if (m_editor.mode() == Mode::Deleted) {
        // Beside the category just deleted, under the parent chosen in the tree.
        child.parent = shown.parent.trimmed();
        child.level = shown.level;
    }
    m_editor.showNew(Mode::Adding, child);
    codeBox->setFocus();
}

void EquipmentCategoriesWindow::save()
{
    if (!m_editor.accept())
        return;
    const Mode mode = m_editor.mode();
    if (mode == Mode::Idle) {
        MsgBox("请选择上级类别");
        return;
    }
    const Category c = m_editor.edited();
    try {
        if (mode == Mode::Adding) {
            Category toStore = c;
            if (!c.parent.isEmpty()) {
                // The parent may have been deleted at another workstation; its level is read anew.
                const auto p = findCategory(gConn, c.parent);
                if (!p) {
                    MsgBox("上级类别 " + c.parent + " 已不存在，保存失败！");
                    return;
                }
                toStore.level = p->level + 1;
            }
            if (findCategory(gConn, c.code)) {
                Refuse(codeBox, "编号已经存在，请输入新的编号");
                return;
            }
            try {
                insertCategory(gConn, toStore);
            } catch (const DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                Refuse(codeBox, "编号已经存在，请输入新的编号");
                return;
            }
        } else {
            // An edit writes only the name and description of the category shown.
            // A category deleted here is not written again; one deleted elsewhere is told by the
            // save below.
            if (mode == Mode::Root || mode == Mode::Deleted || c.code != m_editor.record().code) {
                MsgBox("设备分类编号不能修改，保存失败！");
                return;
            }
            const SaveOutcome outcome = renameCategory(gConn, m_categories.value("S" + c.code), c.name, textOrNull(c.remark));
            if (outcome != SaveOutcome::Saved) {
                MsgBox(outcome == SaveOutcome::Gone ? QString("这个设备类别已被其他用户删除。")
                                                    : QString("这个设备类别刚被其他用户保存过，已重新读入，请核对后再修改。"),
                       vbInformation);
                reloadTree(outcome == SaveOutcome::Gone ? QString("ROOT") : "S" + c.code);
                return;
            }
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    reloadTree("S" + c.code);
}

void EquipmentCategoriesWindow::remove()
{
    if (m_editor.mode() != Mode::Editing)
        return;
    const Category gone = m_editor.record();
    QTreeWidgetItem* n = categoryTree->node("S" + gone.code);
    if (!n || n != categoryTree->currentItem() || !n->isSelected())
        return;
    if (n && n->childCount() > 0) {
        MsgBox("该设备类别下存在子类别，不能删除！");
        return;
    }
    if (MsgBox("您确定要删除该设备、设施类别吗？", vbYesNo | vbExclamation, "提示") != vbYes)
        return;
    try {
        if (deleteCategory(gConn, gone.code) == 0) {
            MsgBox("这个设备类别已被其他用户删除。", vbInformation);
            reloadTree("ROOT");
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The fields keep what was deleted; its parent stands chosen, so 添加 puts a new category
    // where the deleted one was.
    const QString parent = gone.parent.trimmed();
    reloadTree(parent.isEmpty() ? QStringLiteral("ROOT") : "S" + parent, false);
    m_editor.setMode(Mode::Deleted);
}
