#pragma once
#include "platform/forms.h"
#include <QHash>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// Equipment and facility categories: a tree of any depth, the only place categories are
// added, renamed and deleted. Codes and levels never change once saved.
class frm设备设施类别 : public Form {
public:
    frm设备设施类别();
    QSize sizeHint() const override { return {720, 460}; }

    TreeView* TreeView1;     // the category tree, root "类别索引"
    QLineEdit* Text1;        // 类别编号
    QLineEdit* Text2;        // 类别名称
    QPlainTextEdit* Text3;   // 说明
    QLabel* Label2;          // hint: choose the parent before adding
    QPushButton* Command1;   // 添加 / 取消添加
    QPushButton* Command2;   // 保存
    QPushButton* Command3;   // 删除
    QPushButton* Command4;   // 退出

    void Form_Load() override;
    void LoadCategoryTree();
    void TextCls();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    bool adding() const { return m_adding; }

private:
    void updateActions();
    void showNode(const QString& key);
    bool m_adding = false;
    QHash<QString, QString> m_remarks;   // description per node key
};
