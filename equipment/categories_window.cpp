#include "equipment/categories_window.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/text_values.h"
#include "equipment/equipment_store.h"
#include "equipment/equipment_tree.h"
#include "platform/db.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace equipment;

REGISTER_MENU_WINDOW("设备设施类别设置", frm设备设施类别);

frm设备设施类别::frm设备设施类别()
{
    setObjectName("frm设备设施类别");
    setWindowTitle("设备、设施类别");

    TreeView1 = new TreeView;   // the category tree
    auto* treeBox = new QGroupBox("设备、设施类别");
    (new QVBoxLayout(treeBox))->addWidget(TreeView1);

    Text1 = new QLineEdit;        // code, typed when adding
    Text2 = new QLineEdit;        // name
    Text3 = new QPlainTextEdit;   // description
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limitToColumn(Text1, "设备类别", "编号");
    limitToColumn(Text2, "设备类别", "名称");
    limitToColumn(Text3, "设备类别", "说明");
    Label2 = new QLabel("说明：设备、设施类别设置为多级设置，设置子类别时请选择上级类别。");
    Label2->setWordWrap(true);
    auto* fields = new QFormLayout;
    fields->addRow("类别编号", Text1);
    fields->addRow("类别名称", Text2);
    fields->addRow("说    明", Text3);
    fields->addRow(Label2);

    Command1 = new QPushButton("添加");
    Command2 = new QPushButton("保存");
    Command3 = new QPushButton("删除");
    Command4 = new QPushButton("退出");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Command1, Command2, Command3, Command4})
        buttons->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addLayout(fields, 1);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(treeBox, 1);
    top->addLayout(right, 1);

    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) {
        // Moving with the keys shows the category as a click does.
        if (n && TreeView1->hasFocus())
            TreeView1_NodeClick(n);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm设备设施类别::Form_Load()
{
    CenterForm(this);
    LoadCategoryTree();
    if (QTreeWidgetItem* root = TreeView1->node("ROOT")) {
        root->setExpanded(true);
        TreeView1->setCurrentItem(root);
        TreeView1_NodeClick(root);
    }
    updateActions();
}

void frm设备设施类别::updateActions()
{
    Command1->setText(m_adding ? "取消添加" : "添加");
}

void frm设备设施类别::LoadCategoryTree()
{
    TreeView1->clearNodes();
    m_remarks.clear();
    try {
        const QList<Category> cats = listCategories(gConn);
        addCategoryNodes(TreeView1, cats, QLatin1Char('S'));
        for (const Category& c : cats)
            m_remarks.insert("S" + c.code.trimmed(), c.remark);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm设备设施类别::TextCls()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
}

void frm设备设施类别::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    const QString key = TreeView::key(node);
    if (!key.startsWith('S')) {
        TextCls();
        return;
    }
    Text1->setText(key.mid(1));
    const QString text = node->text(0);
    const int blank = text.indexOf(' ');
    Text2->setText(blank >= 0 ? text.mid(blank + 1) : QString());
    Text3->setPlainText(m_remarks.value(key));
}

void frm设备设施类别::Command1_Click()
{
    if (!m_adding) {
        // The node chosen now is the parent of the new category.
        m_adding = true;
        TextCls();
        Text1->setFocus();
    } else {
        TextCls();
        m_adding = false;
        if (QTreeWidgetItem* n = TreeView1->currentItem())
            TreeView1_NodeClick(n);
    }
    updateActions();
}

void frm设备设施类别::showNode(const QString& key)
{
    if (QTreeWidgetItem* n = TreeView1->node(key)) {
        for (QTreeWidgetItem* p = n->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeView1->setCurrentItem(n);
        TreeView1_NodeClick(n);
    }
}

void frm设备设施类别::Command2_Click()
{
    // Codes are kept without surrounding blanks, as the tree keys them.
    const QString code = Text1->text().trimmed();
    if (code.isEmpty()) {
        MsgBox("类别编号不能为空，请输入！");
        return;
    }
    if (Text2->text().isEmpty()) {
        MsgBox("类别名称不能为空，请输入！");
        return;
    }
    QTreeWidgetItem* selected = TreeView1->currentItem();
    if (!selected) {
        MsgBox("请选择上级类别");
        return;
    }
    const QString selectedKey = TreeView::key(selected);
    const bool rootSelected = selectedKey == "ROOT";
    try {
        if (m_adding) {
            int level = 0;
            QString parent;
            if (!rootSelected) {
                parent = nodeCode(selected);
                const auto p = findCategory(gConn, parent);
                if (!p) {
                    MsgBox("上级类别 " + parent + " 已不存在，保存失败！");
                    return;
                }
                level = p->level + 1;
            }
            if (findCategory(gConn, code)) {
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            try {
                insertCategory(gConn, {code, Text2->text(), parent, level, Text3->toPlainText()});
            } catch (const DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            m_adding = false;
        } else {
            // An edit writes only the name and description of the category on show.
            if (rootSelected || nodeCode(selected) != code || !findCategory(gConn, code)) {
                MsgBox("设备分类编号不能修改，保存失败！");
                return;
            }
            renameCategory(gConn, code, Text2->text(), textOrNull(Text3->toPlainText()));
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    updateActions();
    LoadCategoryTree();
    if (QTreeWidgetItem* root = TreeView1->node("ROOT"))
        root->setExpanded(true);
    showNode("S" + code);
}

void frm设备设施类别::Command3_Click()
{
    QTreeWidgetItem* n = TreeView1->currentItem();
    if (!TreeView::key(n).startsWith('S'))
        return;
    if (n->childCount() > 0) {
        MsgBox("该设备类别下存在子类别，不能删除！");
        return;
    }
    if (MsgBox("您确定要删除该设备、设施类别吗？", vbYesNo | vbExclamation, "提示") != vbYes)
        return;
    try {
        deleteCategory(gConn, nodeCode(n));
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    LoadCategoryTree();
    if (QTreeWidgetItem* root = TreeView1->node("ROOT"))
        root->setExpanded(true);
}

void frm设备设施类别::Command4_Click() { Unload(); }
