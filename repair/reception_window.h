#pragma once
// The reception desk: the month's repair requests above, the editor of one request below,
// floating panels for the address, equipment, repairman and date-time picks.
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/order_list.h"
#include "repair/text_box.h"
#include "widgets/address_picker.h"
#include "widgets/datetime_picker.h"
#include "widgets/equipment_picker.h"
#include <QVector>

class FlexGrid;
class TreeView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidgetItem;

class frm报修接待 : public Form {
public:
    explicit frm报修接待(QWidget* parent = nullptr);

    // List and filters.
    OrderFilterBar* filterBar = nullptr;
    FlexGrid* MSFlexGrid1;                // the requests, 28 columns (20-27 hidden)
    ControlArray<QRadioButton> Option1;   // 0 当月, 1 date range, 2 source, 3 requester
    ControlArray<QDateEdit> DTPicker1;    // 0 from, 1 to
    QComboBox* Combo1;                    // 报修来源
    QLineEdit* Text2;                     // 报修人
    QPushButton* Command2;                // 确定: list again
    ControlArray<QLabel> Label1;          // captions; 12-14/21/22 legend, 19 filter caption
    ControlArray<QLabel> Label6;          // 0 address panel, 1 equipment panel headings
    ControlArray<QLabel> Image1;          // legend pictures 0-3

    // Editor.
    QGroupBox* Frame1;
    ControlArray<TextBox> Text1;          // 0 报修时间 … 9 维修人员 (6 the number, read-only)
    ControlArray<QRadioButton> Option2;   // 0 业户报修, 1 内部报修
    ControlArray<QRadioButton> Option3;   // 0 自用部位, 1 公共部位, 2 其他部位
    QLineEdit* Text4;                     // the other place
    QCheckBox* Check1;                    // 保修期内
    QCheckBox* Check2;                    // 收取维修费用（有偿服务）
    QCheckBox* Check3;                    // 由上级派工
    QComboBox* Combo2;                    // 接待/派工人
    QPushButton* Command1;                // ▲ address panel
    QPushButton* Command9;                // … 报修时间
    QPushButton* Command10;               // … 预约时间
    QPushButton* Command16;               // ▲ equipment panel
    QPushButton* Command17;               // ▲ beside 维保单位 (disabled)
    QPushButton* Command18;               // … repairman list
    QPushButton* Command3;                // 新报修 / 取消
    QPushButton* Command4;                // 确定: save the editor
    QPushButton* Command5;                // 打印
    QPushButton* Command12;               // 派工/提交上级
    QPushButton* Command13;               // 作废报修单
    QPushButton* Command11;               // 打印空白任务单
    QPushButton* Command6;                // 退出
    QListWidget* List1;                   // repairmen, first "维保单位"
    QStatusBar* StatusBar2;
    ControlArray<QLabel> StatusPanel;     // 1..7

    // Panels.
    AddressPicker* Picture3;
    QComboBox* Combo3;                    // the address panel's offices
    TreeView* TreeView1;                  // the address tree
    QPushButton* Command15;               // 关闭 of the address panel
    EquipmentPicker* Picture5;
    TreeView* TreeView2;
    QPushButton* Command19;               // 选择
    QPushButton* Command20;               // 取消
    SuiteFacilityPicker* Picture6;
    TreeView* TreeView3;
    QPushButton* Command21;               // 选择
    QPushButton* Command22;               // 取消
    DateTimePicker* Picture4;

    // Window data.
    QString 推送接口URL;
    int 接待人序号 = 0;
    // Push time-out in milliseconds.
    int pushTimeoutMs = 30000;

    void Form_Load() override;
    void Form_Activate();
    bool Form_QueryUnload() override;
    bool 读入推送接口地址();

    void FillGrid1();
    // The list's filter of the chosen options; false (after its message) when a value is missing.
    bool listFilter(OrderFilter& f);

    // What the editor shows: nothing yet, a new request being typed, or the order it was
    // opened for (every handler acts on that order, whatever row the list has moved to).
    enum class Mode { Empty, Adding, Showing };
    struct Shown {
        Mode mode = Mode::Empty;
        qint64 id = 0;
        QString number;
        OrderStage stage = OrderStage::New;
        // Stored times that are no real date: left as stored while their box stays empty.
        QStringList keptTimes;
    };
    const Shown& shown() const { return m_shown; }

    // The picture kind shown in a row (0 new, 1 dispatched, 2 closed, 3 submitted), -1 voided.
    int rowState(int row) const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildEditor();
    void SaveData();
    void UpdateData();
    // The requester's key, place, warranty and paid service as the editor holds them.
    OrderStore::RequesterTerms requesterTerms() const;
    void 推送新增报修(const OrderRow& order);
    void MSFlexGrid1_Click();
    void showOrder(const OrderRow& r);
    void newRequest();
    void dispatchShown();
    void voidShown();
    void printShown();
    void printBlank();
    void addressPicked(const AddressPick& a);
    void openSuiteOrEquipment();
    void Option2_Click();
    void Option3_Click(int Index);
    void Text1_GotFocus(int Index);
    void List1_Click();
    void Command7_Click(int target, const QString& value);
    void updateActions();
    // Reads the shown order again after someone else changed it.
    void reloadShown(const QString& message);
    void placePanel(QWidget* panel, QWidget* anchor, bool above, bool alignRight, int leftOverride = -1);
    // The editor's required texts and its two times, read into requestTime and appointment.
    bool checkEditor(QDateTime& requestTime, QDateTime& appointment);
    // Each text fits its column and holds no control characters; else a message naming the box.
    bool checkLengths();
    QString repairmanValue() const;
    // The columns a new request and an edit both take from the editor, Null where empty.
    RepairOrder::Fields editorFields(const QDateTime& requestTime, const QDateTime& appointment) const;
    // The editor's texts, keys and ticks; compared with those at the last load or save to learn
    // whether leaving would lose something typed.
    QStringList editorState() const;
    // True when nothing unsaved would be lost, or the user agrees to drop it.
    bool mayLeaveEditor();
    OrderGrid m_list;
    Shown m_shown;
    QStringList m_savedState;
    bool m_loading = false;
};
