#pragma once
// 开工通知单: the project's start-work notice (number, notified start and period, issuer,
// remarks), issued as a Word document from a template the user picks, the contractor's receipt,
// and the recorded start of construction.
#include "projects/transactions/transaction_commands.h"
#include "projects/transactions/transaction_records_store.h"
#include "widgets/record_editor.h"

class DatePicker;
class DepartmentTree;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TreeView;

namespace transactions {

class StartNoticePage : public TransactionPage {
    Q_OBJECT
public:
    explicit StartNoticePage(QWidget* parent = nullptr);
    ~StartNoticePage() override;
    void showProject(const CommandContext& context) override;

    QLineEdit *projectNoBox, *projectNameBox;
    QLabel *numberLabel, *issuedLabel, *companyLabel;
    QLineEdit *startDateBox, *periodFromBox, *periodToBox, *deptBox, *issuerBox, *templateBox;
    QPushButton *startDateButton, *periodFromButton, *periodToButton, *deptButton, *issuerButton, *browseButton;
    QPlainTextEdit* remarkBox;
    QListWidget* templateList;   // 通知单模板列表
    QListWidget* issuerList;     // the chosen department's staff
    TreeView* deptTree;          // 部门选择
    QFrame* receiptFrame;        // 回执（回复）信息
    QLineEdit *receiptDateBox, *receiptFromBox, *receiptToBox, *managerBox, *contactBox;
    QPushButton *receiptDateButton, *receiptFromButton, *receiptToButton, *saveReceiptButton;
    QPlainTextEdit* receiptRemarkBox;
    QLineEdit* startConfirmBox;  // 开工确认日期
    QPushButton *startConfirmDateButton, *confirmStartButton;
    QPushButton *saveButton, *issueButton;
    DatePicker* datePicker;

private:
    enum class Mode { NoProject, NoNotice, Saved, Issued };
    void buildReceipt();
    void bindFields();
    void load();
    void loadTemplates();
    bool save();
    void issue();
    void reopenIssued();
    void browseTemplate();
    void openDepartments();
    void openIssuers();
    void departmentPicked(const QString& code);
    void saveReceipt();
    // Another desk saved the notice since it was read: told, and shown as stored.
    // gone: the notice this desk read was deleted.
    void changedElsewhere(bool gone);
    void confirmStart();
    void updateActions();
    QString deptText(const QString& code) const;

    RecordEditor<Mode, projects::records::Notice> m_editor{Mode::NoProject};
    const CommandContext* m_context = nullptr;
    projects::records::Project m_project;
    std::unique_ptr<DepartmentTree> m_departments;
};

}
