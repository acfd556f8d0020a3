#pragma once
#include "equipment/equipment_store.h"
#include "platform/forms.h"
#include "widgets/record_editor.h"
#include <QHash>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// 设备、设施类别: a tree of categories of any depth, the only place categories are added,
// renamed and deleted. Codes and levels never change once saved.
class EquipmentCategoriesWindow : public Form {
public:
    EquipmentCategoriesWindow();
    QSize sizeHint() const override { return {720, 460}; }

    TreeView* categoryTree;     // the category tree, root "类别索引"
    QLineEdit* codeBox;         // 类别编号
    QLineEdit* nameBox;         // 类别名称
    QPlainTextEdit* remarkBox;  // 说    明
    QLabel* hintLabel;          // choose the parent before adding
    QPushButton* addButton;     // 添加 / 取消添加
    QPushButton* saveButton;    // 保存
    QPushButton* deleteButton;  // 删除
    QPushButton* exitButton;    // 退出

    void Form_Load() override;

    // Idle: no node chosen; Root: the root "类别索引" chosen; Editing: a category shown;
    // Adding: a new category under the record's parent; Deleted: the category just deleted
    // still in the fields, its parent chosen.
    enum class Mode { Idle, Root, Editing, Adding, Deleted };
    Mode mode() const { return m_editor.mode(); }

private:
    void loadTree();
    // Reads the tree again keeping the open branches and the scroll; `chosenKey` becomes current
    // (and is shown unless `showChosen` is false).
    void reloadTree(const QString& chosenKey, bool showChosen = true);
    void showNode(QTreeWidgetItem* node);
    void chooseNode(const QString& key, bool show = true);
    // A category shown stays the one acted on only while the tree marks its node.
    void followMark();
    void updateActions();
    void addOrCancel();
    void save();
    void remove();

    RecordEditor<Mode, equipment::Category> m_editor{Mode::Idle};   // the window's state
    QHash<QString, equipment::Category> m_categories;               // by node key, as read
};
