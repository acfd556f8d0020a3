#pragma once
#include "maintenance/approval_store.h"
#include "platform/forms.h"
#include "widgets/record_editor.h"

class FlexGrid;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// 设备设施养护计划审批流程 (object name frm设备设施养护计划审批流程): for each department that keeps
// equipment, the ordered steps (a department and a post each) its maintenance plans are approved by.
// The grid shows the steps and one empty row for the next; a department cell opens the department
// tree, a post cell the department's posts held today.
class ApprovalPathWindow : public Form {
public:
    ApprovalPathWindow();

    QListWidget* planDeptList = nullptr;   // 设备管理部门
    FlexGrid* pathGrid = nullptr;          // 环节, 部门, 岗位
    QTreeWidget* deptTree = nullptr;       // shown under a department cell
    QListWidget* postList = nullptr;       // shown under a post cell
    QPushButton* upButton = nullptr;       // ↑上升
    QPushButton* downButton = nullptr;     // ↓下降
    QPushButton* saveButton = nullptr;     // 确定
    QPushButton* deleteButton = nullptr;   // 删除
    QPushButton* exitButton = nullptr;     // 退出
    QLabel* stateLabel = nullptr;          // 新增状态 / 修改状态

    void Form_Load() override;
    QSize sizeHint() const override { return {980, 560}; }

private:
    enum class Mode { NoDepartment, NewStep, StoredStep };
    struct Path {
        QString planDept;
        QList<maintenance::PathStep> steps;   // the last one is the empty row for a new step
        int current = 0;
        QList<maintenance::PathStep> asRead;  // the path as loaded: a save checks it is still stored so
    };
    RecordEditor<Mode, Path> m_editor{Mode::NoDepartment};

    void updateActions();
    // A stored step is current and the grid shows its row marked: what 删除, ↑ and ↓ act on.
    bool storedStepMarked() const;
    void loadPath(const QString& planDept);
    void showSteps();
    void setCurrent(int index, int col);
    void cellClicked();
    void takeDepartment();
    void takePost();
    void move(int by);
    bool storePath(const QList<maintenance::PathStep>& steps);
    void save();
    void deleteCurrent();
};
