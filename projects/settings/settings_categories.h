#pragma once
#include "platform/forms.h"
#include "projects/settings_store.h"
#include "widgets/line_grid.h"
#include "widgets/record_editor.h"
#include <optional>

class DepartmentTree;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TreeView;

// 工程项目类别及审批环节设置: the project categories (name, number letters, parallel or
// sequential approval) and each category's approval steps (department, post, decision maker).
// Object name frm工程项目类别及审批环节设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class CategorySettingsWindow : public Form {
public:
    CategorySettingsWindow();
    ~CategorySettingsWindow() override;
    QSize sizeHint() const override { return {720, 520}; }

    QComboBox* categoryBox;       // 工程类别
    QPushButton* editButton;      // 编辑: opens the category panel
    FlexGrid* stepGrid;           // 立项审批环节设置: 序, 部门, 岗位, 决策者
    QPushButton* deptButton;      // … on the 部门 cell: the department tree
    QPushButton* postButton;      // … on the 岗位 cell: the department's posts
    TreeView* departmentTree;     // current departments under their parents
    QListWidget* postList;        // the posts of the department last picked
    QPushButton* saveButton;      // 保存: the step being edited
    QPushButton* deleteButton;    // 删除: steps are never deleted, so never live
    QGroupBox* categoryPanel;     // the category panel
    QLineEdit* nameBox;           // 工程类别名称
    QLineEdit* lettersBox;        // 编号字, at most 2 characters
    QCheckBox* parallelCheck;     // 平行审批
    QPushButton* newButton;       // 新增
    QPushButton* okButton;        // 确定
    QPushButton* removeButton;    // 删除 (the category)
    QPushButton* cancelButton;    // 取消

    void Form_Load() override;

private:
    // The category panel: closed, open for a new category, or open on the chosen one.
    enum class PanelMode { Closed, New, Chosen };
    void updateActions();
    void listCategories();
    void chooseCategory();
    void showSteps();
    void openPanel();
    void newCategory();
    void confirmCategory();
    void deleteCategory();
    // The categories read again, the one of `id` chosen and shown when it is still stored.
    void rereadCategory(qint64 id);
    // The step on the clicked row is chosen and its cell opened; `open` false (the keys chose the
    // row) chooses the step only.
    void openClickedCell(bool open = true);
    // The department tree or the post list shown under the step's cell, or hidden again.
    void toggleDropDown(QWidget* list, int col);
    // Take the current entry into the step; false when there is none to take.
    bool takeDepartment();
    bool takePost();
    void saveStep();
    void hidePickers();
    // The step of `id` as it was read.
    projects::ApprovalStep readStep(qint64 id) const;
    // The row of the step being edited (the new-step row for id 0); -1 when none.
    int stepRow() const;

    QList<projects::Category> m_categories;   // as the drop-down lists them
    std::optional<projects::Category> m_chosen;
    RecordEditor<PanelMode, projects::Category> m_panel{PanelMode::Closed};
    LineGrid<projects::ApprovalStep>* m_steps;
    QList<projects::ApprovalStep> m_readSteps;   // the steps as read, before any cell was changed
    qint64 m_stepId = -1;   // the step clicked: its ID, 0 for the new-step row, -1 none
    DepartmentTree* m_departments;
};
