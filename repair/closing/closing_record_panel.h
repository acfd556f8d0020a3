#pragma once
// The closing record panel "维修记录" of the closing desk: the repair record of the order shown
// (times, repairman, fault, process, consumption, signature, rating, fund source, receipt) and
// 确定, which saves it while the completion time is empty and closes the order once it is
// filled in (the rules are in repair/closing/closing_rules.h).
#include "repair/closing/closing_rules.h"
#include "widgets/record_editor.h"
#include <QFrame>
#include <array>

class DateTimePicker;
class LabourLinesPanel;
class MaterialLinesPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class ClosingRecordPanel : public QFrame {
    Q_OBJECT
public:
    // The closing takes the consumption text and the material booking from `materials`, and the
    // lines it bills from `materials` and `labour` as they read them.
    ClosingRecordPanel(MaterialLinesPanel* materials, LabourLinesPanel* labour, QWidget* parent);
    ~ClosingRecordPanel() override;

    QLineEdit* arrivalTimeBox = nullptr;         // 到达时间
    QPushButton* arrivalPickButton = nullptr;    // "…" of 到达时间, shown while the box has the focus
    QLineEdit* completionTimeBox = nullptr;      // 完成时间
    QPushButton* completionPickButton = nullptr;   // "…" of 完成时间, likewise
    DateTimePicker* timePicker = nullptr;        // 日期及时间, for either box
    QComboBox* repairmanBox = nullptr;           // 维修人: 维保单位, then "工号 姓名"
    QLineEdit* contractorBox = nullptr;          // 维保单位名称, shown with 维保单位
    QPlainTextEdit* faultBox = nullptr;          // 现象及故障原因
    QPlainTextEdit* processBox = nullptr;        // 维修过程
    QPlainTextEdit* consumptionBox = nullptr;    // 材料消耗
    QCheckBox* unfinishedCheck = nullptr;        // 未完成  未完成原因
    QLineEdit* unfinishedReasonBox = nullptr;    // 未完成原因
    QCheckBox* signedCheck = nullptr;            // 有报修人签字
    QLineEdit* signerBox = nullptr;              // 签字人
    std::array<QRadioButton*, 4> ratingOptions{};   // 报修人对服务评价: 很满意, 满意, 不满意, 很不满意
    QPlainTextEdit* adviceBox = nullptr;         // 意见和建议
    QCheckBox* warrantyCheck = nullptr;          // 本次维修属保修
    // 经费来源选择: 有偿服务, 产权单位承担, 维修基金或小区创收, 物业公司承担.
    std::array<QRadioButton*, 4> fundOptions{};
    QLineEdit* labourFeeBox = nullptr;           // 确认记账费用: 人工费
    QLineEdit* materialFeeBox = nullptr;         // 材料费
    QLineEdit* totalFeeBox = nullptr;            // 维修费用
    QCheckBox* receivedCheck = nullptr;          // 确认已收费
    // 无需票据, 定额票据, 开具票据 (in the order of Closing::ReceiptKind).
    std::array<QRadioButton*, 3> receiptOptions{};
    QComboBox* receiptBookBox = nullptr;         // 票据簿
    QLineEdit* receiptNumberBox = nullptr;       // 票据
    QPushButton* receiptPickButton = nullptr;    // "…" of 票据
    QListWidget* blankReceiptList = nullptr;     // the book's receipts not yet used
    QLineEdit* fixedReceiptsBox = nullptr;       // 定额发票号码
    QLineEdit* payerBox = nullptr;               // 付款人信息
    QComboBox* closerBox = nullptr;              // 销单人
    QPushButton* okButton = nullptr;             // 确定
    QPushButton* closeButton = nullptr;          // 关闭

    // Look-ups; both throw DbError.
    void setStaff(const QList<Closing::Choice>& staff);
    void loadLookups();
    void setPushAddress(const QString& url) { m_pushUrl = url; }

    // The order the panel acts on (the desk's), nullptr for none: its receipt choices start
    // empty and the closer is the user.
    void setOrder(const Closing::OrderRow* order);
    // The fees of the order's lines.
    void setFees(const Closing::Fees& fees);
    // Shows the order's record as last saved; once shown, what was typed into it stays until
    // another order (or the same one again) is chosen.
    void showStoredRecord();
    // The order was closed or voided elsewhere: its record as stored, nothing more taken, and
    // the desk told (orderClosed(false)).
    void showClosedElsewhere();

signals:
    // The order was closed, here (`here`) or elsewhere meanwhile: the desk takes it off. Closed
    // elsewhere, the panel shows the record as stored and takes nothing more.
    void orderClosed(bool here);
    // The closing was refused because the order's lines changed since the desk read them: the
    // desk reads them again.
    void linesChangedElsewhere();
    // Another desk saved the order's record meanwhile: the panel shows it as stored now.
    void recordChangedElsewhere();

private:
    void build();
    void buildReceipt(class QGridLayout* g);
    void updateActions();
    void bindFields();
    // The record shown (the option sets beside the field table), and read back from the boxes.
    void showForm(const Closing::ClosingForm& f);
    // Shows a record as stored; the desk's saves go over it.
    void showRecord(const Closing::Record& rec);
    Closing::ClosingForm form() const;
    void showFees();
    void signedClicked();
    void warrantyClicked();
    void fundChosen();
    void receivedClicked();
    void receiptBookChosen();
    // Takes the current blank receipt into 票据; false when there is none.
    bool blankReceiptChosen();
    void save();
    // Asks what the closing needs confirmed; false when the closer stops.
    bool confirmClosing(const Closing::ClosingForm& f);
    void afterClosing(const Closing::ClosingOutcome& out, const Closing::ClosingForm& f);
    // Reads the order's record and shows it as stored.
    void readStoredRecord();
    void push(const Closing::ClosingForm& f);

    enum class Mode { NoOrder, Editing, Closed };
    struct State {
        // The record of the order shown (the fees it books included) and its field table.
        RecordEditor<Mode, Closing::ClosingForm> record{Mode::NoOrder};
        const Closing::OrderRow* order = nullptr;   // the desk's
        std::optional<Closing::Record> read;   // the record as shown from the store or last saved
        bool recordShown = false;             // the record of the order is on the panel (as typed since)
        bool paidOffered = true;              // 有偿服务 may be chosen (own part, no warranty)
        const QWidget* pickerFor = nullptr;   // the time box whose "…" shows
    } m_state;
    MaterialLinesPanel* m_materials;
    LabourLinesPanel* m_labour;
    QList<Closing::Choice> m_staff;
    QList<Closing::Receipt> m_blankReceipts;
    Closing::ChargeItem m_charge;
    QString m_pushUrl;
    QMetaObject::Connection m_focusWatch;
};
