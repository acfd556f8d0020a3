#pragma once
// 施工队伍确定: who builds the open project and on which terms: the construction team alone
// (without contract, the plan on the project) or a numbered construction contract with its
// plan; urgent repairs always go without contract.
#include "projects/transactions/transaction_commands.h"
#include "projects/transactions/transaction_store.h"
#include "widgets/record_editor.h"

class DatePicker;
class DepartmentPicker;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace transactions {
class PlanFrame;

class TeamPage : public TransactionPage {
    Q_OBJECT
public:
    explicit TeamPage(QWidget* parent);

    QLineEdit* teamBox = nullptr;             // 施工单位
    QPushButton* teamButton = nullptr;        // 确定: the team without contract
    QRadioButton* withContract = nullptr;     // 签订施工合同
    QRadioButton* withoutContract = nullptr;  // 不签订施工合同
    QGroupBox* contractFrame = nullptr;
    QComboBox* typeBox = nullptr;             // 合同类别
    QLineEdit* numberBox = nullptr;           // 合同编号
    QLineEdit* nameBox = nullptr;             // 合同名称
    QLineEdit* signedBox = nullptr;           // 签订日期
    QPushButton* signedButton = nullptr;
    QLineEdit* effectiveBox = nullptr;        // 生效日期
    QPushButton* effectiveButton = nullptr;
    QPlainTextEdit* termsBox = nullptr;       // 主要条款
    QLineEdit* ownSignerBox = nullptr;        // 本方代表
    QLineEdit* otherSignerBox = nullptr;      // 对方代表
    QLineEdit* deptBox = nullptr;             // 合同事务处理部门: "code name"
    QPushButton* deptButton = nullptr;
    QLineEdit* amountBox = nullptr;           // 合同金额: a new contract's starts from the budget
    QPushButton* addFileButton = nullptr;     // 合同附件 添加: enabled once the contract is stored
    QPushButton* newContractButton = nullptr; // 新合同信息
    QPushButton* saveContractButton = nullptr;// 保存信息
    QPushButton* planButton = nullptr;        // 付款计划
    PlanFrame* plan = nullptr;
    DatePicker* datePicker = nullptr;
    DepartmentPicker* deptPicker = nullptr;

    void showProject(const CommandContext& context) override;

    // Where the project stands on this page.
    enum class Mode {
        Undecided,        // nothing stored: both ways open
        ContractNew,      // the contract way, its contract not yet saved
        ContractSaved,    // the stored contract shown
        WithoutContract,  // the team alone; the plan on the project
        Urgent,           // an urgent repair: without contract, its one-line plan
    };
    Mode mode() const { return m_editor.mode(); }

private:
    void updateActions();
    void chooseWay(bool contract);
    void confirmTeam();
    void saveContract();
    void clearContract();
    void showPlanFrame(bool shown);
    void loadTypes();
    // The way may still be chosen: the project's way is not stored yet (and it is no urgent repair).
    bool wayOpen() const;

    // The page's state: the mode and the contract shown; the plan frame's visibility; the project
    // shown, whose way chosen but not yet stored stays while it is read again.
    RecordEditor<Mode, Contract> m_editor{Mode::Undecided};
    bool m_planInFront = false;
    qint64 m_projectId = 0;
    const CommandContext* m_context = nullptr;
    QList<ContractType> m_types;
    bool m_typesRead = false;
};

}
