#pragma once
#include "app/department_tree.h"
#include "equipment/equipment_store.h"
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

// 设备信息统计: the equipment register filtered by departments, categories, names and states,
// for looking through and for the Excel export.
class EquipmentStatisticsWindow : public Form {
public:
    EquipmentStatisticsWindow();
    ~EquipmentStatisticsWindow() override;
    QSize sizeHint() const override { return {1150, 760}; }

    QFrame* conditionsPanel;          // the conditions, shown or hidden by conditionsButton
    TreeView* departmentTree;         // 部门选择, with tick boxes
    QCheckBox* departmentLinkCheck;   // 节点联动 of the departments
    QCheckBox* allDepartmentsCheck;   // 全选 departments
    QGroupBox* conditionsGroup;       // 统计条件
    QCheckBox* categoryCheck;         // 设备类别
    TreeView* categoryTree;           // categories, with tick boxes
    QCheckBox* categoryLinkCheck;     // 节点联动 of the categories
    QCheckBox* nameCheck;             // 设备名称
    QLineEdit* nameFilterBox;         // narrows the names
    QListWidget* nameList;            // names
    QCheckBox* allNamesCheck;         // 全选 names
    QCheckBox* stateCheck;            // 设备状态
    QListWidget* stateList;           // states
    QFrame* buttonBar;
    QPushButton* countButton;         // 统计
    QPushButton* excelButton;         // 输出至Excel
    QPushButton* conditionsButton;    // 隐藏条件 / 显示条件
    QPushButton* exitButton;          // 退出
    FlexGrid* resultGrid;             // the result
    QStatusBar* statusBar;

    void Form_Load() override;

    enum Col {
        ColNo = 0, ColCategory = 1, ColCode = 2, ColName = 3, ColStarted = 9, ColWarranty = 10, ColState = 14, ColSupplier = 15,
        ColCount = 16
    };

private:
    void buildConditions(class QVBoxLayout* outer);
    void buildGrid(class QVBoxLayout* outer);
    void updateActions();
    void loadDepartments();
    void loadCategories();
    void loadNames();
    void loadStates();
    void count();
    void exportToExcel();
    void toggleConditions();
    void tickAllDepartments();
    void selectAllNames();
    void filterNames();
    void departmentTicked(QTreeWidgetItem* node);
    void categoryTicked(QTreeWidgetItem* node);
    void refuse(const QString& text);
    // The grid becomes the register's rows under the conditions; the number of rows.
    int fillGrid(const equipment::StatisticsFilter& f);
    static void tickChildren(QTreeWidgetItem* node);
    static QStringList tickedCodes(const TreeView* tree);
    std::unique_ptr<DepartmentTree> m_departments;
    bool m_conditionsShown = true;   // the window's one state: whether the conditions show
    bool m_ticking = false;          // a subtree is being ticked by the code
};
