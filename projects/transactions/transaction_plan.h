#pragma once
// The payment plan of the open project: the lines of its contract's plan, or of its own plan
// when it is built without contract, with the payment account (and, without contract, the
// handling department) they are paid from. The plan's total never exceeds the budget.
#include "app/globals.h"
#include "projects/transactions/transaction_store.h"
#include "widgets/line_grid.h"
#include <QFrame>

class AccountBrowser;
class DepartmentPicker;
class FlexGrid;
class QLineEdit;
class QPushButton;

namespace transactions {

// The team pane's department panel ("部门选择") for a box: at the top of the pane, its right edge
// 30 twips left of the button, so that it lies beside the form rather than over it (moved right
// only as far as the pane's edge asks). A second press closes it.
void openDepartmentsBeside(DepartmentPicker* picker, QPushButton* button, QLineEdit* box);

class PlanFrame : public QFrame {
    Q_OBJECT
public:
    explicit PlanFrame(QWidget* parent);

    QPushButton* backButton = nullptr;        // 返回合同信息
    QLineEdit* accountBox = nullptr;          // 支付对应科目: "code name"
    QPushButton* accountButton = nullptr;
    FlexGrid* planGrid = nullptr;             // 序, 日期, 支付条件, 支付金额
    QLineEdit* cellTextBox = nullptr;         // the condition and amount cells' editor
    QLineEdit* cellDateBox = nullptr;         // the date cells' editor
    QPushButton* newLineButton = nullptr;     // 新计划
    QPushButton* saveButton = nullptr;        // 保存
    QPushButton* removeButton = nullptr;      // 删除计划
    QFrame* withoutContractRow = nullptr;     // 应付金额 and 处理部门 (the way without contract)
    QLineEdit* payableBox = nullptr;          // 应付金额: the budget
    QLineEdit* handlingDeptBox = nullptr;     // 处理部门: "code name"
    QPushButton* handlingDeptButton = nullptr;
    AccountBrowser* accountPicker = nullptr;
    DepartmentPicker* deptPicker = nullptr;

    enum class Way { Contract, WithoutContract, Urgent };
    // Shows the plan of the way for the project: its stored lines (none when `load` is false),
    // the account (the project's, else the setting's) and the handling department. An urgent
    // project that is still undecided gets one new line over the whole budget, from today.
    void showPlan(Connection& c, const ProjectRecord& p, Way way, const QString& key, bool load, const Identity& user);

signals:
    // The plan was stored: the project changed (account, way, department).
    void saved();

private:
    void updateActions();
    void cellClicked();
    void addLine();
    // What the budget leaves beside the lines other than the new one, as they now read: whole
    // cents, never above what it leaves.
    qint64 unplannedCents() const;
    void save();
    void removeLine();
    // The rows to store, or a refusal and the row of the cell it names.
    CellRefusal collect(QList<PlanLine>* lines, int* refusedRow) const;

    // The frame's state: the project, its way and the plan's key.
    struct State {
        ProjectRecord project;
        Way way = Way::Contract;
        QString key;
        bool shown = false;
    } m_state;
    LineGrid<PlanLine>* m_lines = nullptr;
};

}
