#pragma once
#include "maintenance/plan_store.h"
#include "platform/forms.h"
#include "widgets/record_editor.h"

class EquipmentPicker;
class FlexGrid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// 设备、设施保养计划 (object name frm设备设施保养计划): the login department's yearly and monthly
// maintenance plans, their lines, submission into the approval path, deleting and copying plans.
// The shell (query, plan list, plan operations) is plan_window.cpp; the line grid and the
// line-entry frame are plan_window_lines.cpp.
class PlanWindow : public Form {
public:
    PlanWindow();

    // Query bar
    QComboBox* departmentBox = nullptr;    // 部门: the login department when it owns live equipment
    QRadioButton* yearlyOption = nullptr;  // 年度计划
    QRadioButton* monthlyOption = nullptr; // 月度计划
    QLineEdit* yearBox = nullptr;          // 年度
    QComboBox* monthBox = nullptr;         // 月份: 1月 .. 12月
    QPushButton* queryButton = nullptr;    // 查询
    QToolButton* listButton = nullptr;     // shows or hides the plan list
    // The plan shown
    QLabel* planLabel = nullptr;           // 计划编号：… 预算额：…
    QLabel* statusLabel = nullptr;         // 状态：…
    FlexGrid* lineGrid = nullptr;          // yearly: a row per equipment, a pair of columns per month; monthly: a row per line
    FlexGrid* approvalGrid = nullptr;      // 审批情况: 序, 部门, 审批人, 结果, 审批意见
    // Line entry (年度计划编辑)
    QGroupBox* entryFrame = nullptr;
    QLineEdit* equipmentBox = nullptr;     // code and name, filled by the equipment picker
    QToolButton* equipmentButton = nullptr;
    QComboBox* entryMonthBox = nullptr;
    QPlainTextEdit* contentBox = nullptr;  // 维保内容
    QLineEdit* costBox = nullptr;          // 预算 (元)
    QPushButton* addButton = nullptr;      // 添加 / 取消
    QPushButton* saveButton = nullptr;     // 确定
    QPushButton* deleteLineButton = nullptr; // 删除
    EquipmentPicker* equipmentPicker = nullptr;
    QPushButton* submitButton = nullptr;   // 提交审批
    QPushButton* exitButton = nullptr;     // 退出
    // Plan list panel (保养计划列表)
    QFrame* listPanel = nullptr;
    QToolButton* closeListButton = nullptr;
    FlexGrid* planList = nullptr;          // 序, 计划编号, 预算, 审批
    QPushButton* newPlanButton = nullptr;  // 新建计划
    QPushButton* deletePlanButton = nullptr; // 删除计划
    QPushButton* copyPlanButton = nullptr; // 复制计划

    void Form_Load() override;
    QSize sizeHint() const override { return {1250, 800}; }

private:
    enum class Mode { NoPlan, Adding, Editing };
    // What the window shows: the plan picked (or just created) and the line in the entry frame.
    struct Shown {
        std::optional<maintenance::Plan> plan;
        bool created = false;          // the status reads 新建计划 until the plan is picked again
        maintenance::PlanLine line;    // id 0 while adding
    };
    RecordEditor<Mode, Shown> m_editor{Mode::NoPlan};
    QList<maintenance::Plan> m_plans;   // the plan list's rows
    QList<maintenance::PlanLine> m_lines;   // the line grid's lines

    void updateActions();
    // The plan shown, while the plan list marks its row: what the list's buttons act on.
    std::optional<maintenance::Plan> markedPlan() const;
    // Marks the row of the plan shown, when the list holds it.
    void markShownPlan();
    // A plan deleted elsewhere: told, taken out of the list and, if shown, out of the window.
    void planGone(const QString& number);
    QString dept() const;
    bool yearly() const;
    std::optional<maintenance::PlanPeriod> queriedPeriod(bool tell);

    // plan_window.cpp
    void kindChanged();
    void query();
    void fillPlanList();
    void pickPlan(int index);
    // The plan of that number picked again from the list, as it is now stored.
    void repickPlan(const QString& number);
    // Shows the plan list over the window, the keys in it.
    void openList();
    // Hides the plan list, the focus kept within this window: on the plan's lines after a pick,
    // else (`toOpener`) back on what opened the list.
    void hideList(bool toOpener = false);
    void showPlan(const maintenance::Plan& p, bool created);
    void clearPlan();
    void clearShownPlan();
    void newPlan();
    void createPlanOf(const maintenance::PlanPeriod& period);
    void deleteShownPlan();
    void copyShownPlan();
    void submitShownPlan();

    // plan_window_lines.cpp
    void layOutYearly();
    void layOutMonthly();
    void fillLines();
    void fillApprovals();
    void lineCellClicked();
    void startAdding();
    void toggleAdd();
    void saveLine();
    void deleteShownLine();
    void showLine(Mode mode, const maintenance::PlanLine& line);
    // Makes the line's cell the grid's current one, its row marked.
    void markLine(const maintenance::PlanLine& line);
    int monthOfPlan() const;
    // The plan as stored now, also in the plan list's row.
    std::optional<maintenance::Plan> reloadPlan(const QString& number);
    // A line save or deletion another desk got to first: told, and the plan shown as now stored.
    bool lineChangedElsewhere(maintenance::Outcome outcome, qint64 lineId);
};
