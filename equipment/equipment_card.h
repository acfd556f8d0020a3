#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include <functional>

class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The equipment card: creates a piece of equipment or edits its descriptive data, and hosts
// the maintenance contractors and monitored items of a saved piece. Opened by the ledger only,
// modally.
class frm设备信息 : public Form {
public:
    frm设备信息();
    QSize sizeHint() const override { return {900, 720}; }

    // What the ledger hands over.
    struct Request {
        QString categoryText, categoryCode;   // Text1 and its tag
        QString parentText, parentCode;       // Text2 and its tag; empty for a top-level piece
        QString department;                   // owner of a new piece
        QString code;                         // the piece to show; empty: a new piece
    };
    // Called after a successful save with the code and name stored.
    using Saved = std::function<void(const QString& code, const QString& name)>;
    void openFor(const Request& request, Saved saved);

    QLineEdit* Text1;                 // 设备、设施类别 (display only)
    QLineEdit* Text2;                 // 所属设备、设施 (display only)
    ControlArray<QLineEdit> Text3;    // 0 编号 ... 10 启用日期 (11 and 12 are the two text areas)
    QPlainTextEdit* Text3_11;         // 主要技术指标
    QPlainTextEdit* Text3_12;         // 备注
    QLineEdit *Text6, *Text7, *Text8, *Text9, *Text10, *Text11, *Text12, *Text13, *Text14, *Text15,
        *Text16, *Text17, *Text18;    // lower block: 内部编号 ... 设备供应商
    QComboBox* Combo1;                // 保养周期单位
    QComboBox* Combo2;                // 设备状态
    QPushButton* Command1;            // 确定
    QPushButton* Command2;            // 退出
    QPushButton* Command5;            // 保养单位
    QPushButton* Command6;            // 监控项目设置
    ControlArray<QPushButton> Command15;   // "…" of the seven date fields
    QCalendarWidget* MonthView1;      // the shared calendar

    // Contractors panel.
    QGroupBox* Picture1;
    ControlArray<QLineEdit> Text4;    // 0 单位, 1 开始, 2 结束, 3 联系方式, 4 联系人, 5 合同编号, 6 金额, 7 备注
    QListWidget* List1;
    QPushButton* Command8;            // 新增 / 取消
    QPushButton* Command7;            // 删除
    QPushButton* Command4;            // 确定
    QPushButton* Command3;            // 退出

    // Monitored items panel.
    QGroupBox* Picture2;
    ControlArray<QLineEdit> Text5;    // 0 监控项目, 1 标准值, 2 说明
    QRadioButton* Option1;            // 字符(String)
    QRadioButton* Option2;            // 数字(Numeric)
    QListWidget* List2;
    QPushButton* Command9;            // 新增 / 取消
    QPushButton* Command10;           // 删除
    QPushButton* Command11;           // 确定
    QPushButton* Command12;           // 退出

    void Form_Load() override;
    void ShouInformation();
    void Command1_Click();
    void Command2_Click();
    void Command5_Click();
    void Command6_Click();
    void Command15_Click(int Index);
    void MonthView1_DateClick(const QDate& date);
    void List1_Click();
    void Command8_Click();
    void Command4_Click();
    void Command7_Click();
    void List2_Click();
    void Text5_Change(int Index);
    void Command9_Click();
    void Command11_Click();
    void Command10_Click();

    bool isNew() const { return m_card.code.isEmpty(); }

private:
    void buildCard();
    void buildContractorPanel();
    void buildItemPanel();
    void updateActions();
    // The box that shows a column of the card, or none.
    QWidget* fieldBox(const QString& column) const;
    QString boxText(const QString& column) const;
    void setBoxText(const QString& column, const QString& text);
    void clearContractorBoxes();
    void clearItemBoxes();
    qint64 chosenId(const QListWidget* list) const;
    // The date box a calendar button serves.
    QLineEdit* dateField(int index) const;

    struct Shown {
        Request request;
        QString code;            // the saved piece the card shows; empty while new
        bool found = true;       // false: the piece was not found when the card opened
    } m_card;
    Saved m_saved;
    bool m_contractorNew = false;
    bool m_itemNew = false;
    int m_calendarTarget = -1;   // index of the Command15 button the calendar serves
};
