#pragma once
#include "app/department_tree.h"
#include "platform/forms.h"
#include <memory>

class FlexGrid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
class TreeView;

// The equipment register filtered by departments, categories, names and states, for
// looking through and for the Excel export.
class frm设备统计信息 : public Form {
public:
    frm设备统计信息();
    ~frm设备统计信息() override;
    QSize sizeHint() const override { return {1150, 760}; }

    QFrame* Picture2;            // the conditions
    TreeView* TreeView1;         // departments, with tick boxes
    QCheckBox* Check7;           // 节点联动 of the departments
    QCheckBox* Check2;           // 全选 departments
    QGroupBox* Frame1;           // 统计条件
    QCheckBox* Check1;           // 设备类别
    TreeView* TreeView2;         // categories, with tick boxes
    QCheckBox* Check4;           // 节点联动 of the categories
    QCheckBox* Check3;           // 设备名称
    QLineEdit* Text1;            // name filter
    QListWidget* List1;          // names
    QCheckBox* Check6;           // 全选 names
    QCheckBox* Check5;           // 设备状态
    QListWidget* List2;          // states
    QFrame* Picture4;            // buttons
    QPushButton* Command1;       // 统计
    QPushButton* Command5;       // 输出至Excel
    QPushButton* Command6;       // 显示条件 / 隐藏条件
    QPushButton* Command4;       // 退出
    FlexGrid* MSFlexGrid1;       // the result
    QStatusBar* StatusBar1;

    void Form_Load() override;
    void 加载部门树();
    void 加载设备类别();
    void 加载设备名称();
    void 加载设备状态();
    void Command1_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check5_Click();
    void Check6_Click();
    void Text1_Change();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void TreeView2_NodeCheck(QTreeWidgetItem* node);

    enum Col { ColNo = 0, ColCategory = 1, ColCode = 2, ColName = 3, ColState = 14, ColSupplier = 15, ColCount = 16 };

private:
    void buildConditions(class QVBoxLayout* outer);
    void buildGrid(class QVBoxLayout* outer);
    void refuse(const QString& text);
    void fillGrid(const class RecordSet& rs);
    static void 子节点联动(QTreeWidgetItem* node);
    static QStringList tickedCodes(const TreeView* tree);
    std::unique_ptr<DepartmentTree> m_departments;
    bool m_ticking = false;   // a subtree is being ticked by the code
};
