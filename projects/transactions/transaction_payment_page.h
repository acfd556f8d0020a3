#pragma once
// 工程款支付处理: the lines of the open project's payment plan with what was paid on each and
// what is due; the user chooses the lines and the amount per line (or spreads one amount over
// them in plan order) and confirms the payment, which is recorded on the lines chosen.
#include "projects/transactions/transaction_commands.h"
#include "projects/transactions/transaction_store.h"
#include "widgets/line_grid.h"
#include <QDate>
#include <array>
#include <optional>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

namespace transactions {

class PaymentPage : public TransactionPage {
    Q_OBJECT
public:
    explicit PaymentPage(QWidget* parent);

    FlexGrid* paymentGrid = nullptr;   // 序, 选择, 计划付款日期, 计划付款金额, 已付金额, 余额, 本次付款金额, 科目代号
    QLineEdit* cellTextBox = nullptr;  // the editor of 本次付款金额
    QLineEdit* amountBox = nullptr;    // 付款金额
    QPushButton* spreadButton = nullptr;   // 分摊
    // 科目名称, 支付理由, 预算部门, 经办人, 发票编号, 对方单位, 对方开户银行, 对方银行帐号, 填报日期
    std::array<QLineEdit*, 9> entryBoxes{};
    QLineEdit*& accountBox = entryBoxes[0];
    QLineEdit*& invoiceBox = entryBoxes[4];
    QPushButton* newPaymentButton = nullptr;   // 新支付
    QPushButton* payButton = nullptr;          // 支付确定
    QPushButton* detailButton = nullptr;       // 查看详细: the payments made
    QFrame* paymentList = nullptr;             // 序, 付款日期, 付款金额, 报销单编号, 支付确认单编号
    FlexGrid* paymentListGrid = nullptr;
    QLabel* paidLabel = nullptr;               // 合计支付：
    QPushButton* closeListButton = nullptr;    // 关闭

    void showProject(const CommandContext& context) override;
    void commandChosen(const CommandContext& context) override;

    enum class Mark { None, Due, Ticked };
    struct Line {
        qint64 id = 0;
        PaymentLine plan;
        Mark mark = Mark::None;
        qint64 thisCents = 0;   // 本次付款金额
    };
    const QList<Line>& lines() const { return m_lines->lines(); }

private:
    // The lines and the form as the project stands; loadLines() the lines alone.
    void load();
    void loadLines();
    void cellClicked();
    void amountLeft(int row, const QString& typed);
    void spread();
    void pay();
    void sumChosen();
    // 对方单位, 对方开户银行, 对方银行帐号 as shown.
    QStringList payeeTexts() const;
    void setPayeeTexts(const QStringList& texts);
    void showPayments();
    bool contractPlan() const;

    const CommandContext* m_context = nullptr;
    QDate m_filed;   // 填报日期: the claim's date
    LineGrid<Line>* m_lines = nullptr;
    // 付款金额 holds what the user typed: the lines' total is not written over it.
    bool m_amountTyped = false;
    // The amount just refused as its cell was left, for Enter to open the cell on it again.
    std::optional<QString> m_refused;
};

}
