#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/order_list.h"
#include <QPixmap>

class DateTimePicker;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidgetItem;
class TreeView;

// The superior dispatcher's window: the repair requests that reception desks of every
// department handed up, dispatched here to a repairman or the maintenance contractor, voided,
// and printed as task sheets.
class frm报修派工 : public Form {
public:
    frm报修派工();

    // Filter row.
    ControlArray<QLabel> Label1;            // 2 editor heading, 12-14/21 legend, 19 filter caption
    ControlArray<QRadioButton> Option1;     // 0 当月, 1 date range, 2 source, 3 requester
    ControlArray<QDateEdit> DTPicker1;      // 0 from, 1 to
    QComboBox* Combo1 = nullptr;            // 报修来源
    QLineEdit* Text2 = nullptr;             // 报修人
    QPushButton* Command2 = nullptr;        // 确定

    FlexGrid* MSFlexGrid1 = nullptr;        // work list, 28 columns

    // Editor frame.
    QGroupBox* Frame1 = nullptr;
    ControlArray<QLineEdit> Text1;          // 0-3, 5-9 (the content box 4 is Text1_4)
    QPlainTextEdit* Text1_4 = nullptr;      // Text1(4): 报修内容, several lines
    ControlArray<QRadioButton> Option2;     // 0 业户报修, 1 内部报修
    ControlArray<QRadioButton> Option3;     // 0 自用部位, 1 公共部位, 2 其他部位
    QLineEdit* Text4 = nullptr;             // other place
    QCheckBox* Check1 = nullptr;            // 保修期内
    QCheckBox* Check2 = nullptr;            // 收取维修费用（有偿服务）
    QComboBox* Combo2 = nullptr;            // 接待/派工人
    QPushButton* Command10 = nullptr;       // "…" of 预约时间
    QPushButton* Command18 = nullptr;       // "…" of 维修人员
    QPushButton* Command12 = nullptr;       // 派工确定
    QPushButton* Command13 = nullptr;       // 作废报修单
    QPushButton* Command5 = nullptr;        // 打印
    QPushButton* Command6 = nullptr;        // 退出
    ControlArray<QLabel> Image1;            // state pictures 0 未派单, 1 已派单, 2 已销单

    // Staff panel.
    QFrame* Picture3 = nullptr;
    ControlArray<QLabel> Label6;
    TreeView* TreeView1 = nullptr;
    QPushButton* Command15 = nullptr;       // 关闭

    // Date and time panel of the appointment time.
    DateTimePicker* Picture4 = nullptr;

    QStatusBar* StatusBar2 = nullptr;
    ControlArray<QLabel> StatusPanel;       // panels 1-5

    void Form_Load() override;
    void FillGrid1();
    void MSFlexGrid1_Click();
    void Option2_Click(int Index);
    void Check1_Click();
    void Command2_Click();
    void Command5_Click();
    void Command6_Click();
    void Command10_Click();
    void Command12_Click();
    void Command13_Click();
    void Command15_Click();
    void Command18_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);

    // Grid columns the window addresses by index.
    enum Col {
        ColNo = 0, ColState = 1, ColNumber = 2, ColSource = 3, ColRequester = 4, ColAddress = 5,
        ColPhone = 6, ColTime = 7, ColContent = 8, ColPlace = 9, ColAppointment = 10,
        ColReceptionist = 11, ColDispatched = 12, ColDone = 13, ColClosed = 14, ColVisited = 15,
        ColConfirmed = 16, ColDispatcher = 17, ColRepairman = 18, ColEquipment = 19, ColContractor = 20,
        ColWarranty = 21, ColPaid = 22, ColOffice = 23, ColEquipmentId = 24, ColOwner = 25,
        ColHandedUp = 26, ColId = 27, ColCount = 28
    };

    // The state picture a grid row shows: 0 not dispatched, 1 dispatched, 2 closed.
    static QPixmap statePicture(int state);
    int stateOfRow(int row) const;
    bool rowVoided(int row) const;
    // The request the editor shows (0 before the first click).
    qint64 shownId() const { return m_shown.id; }

private:
    void buildFilterRow(class QVBoxLayout* outer);
    void buildGrid(class QVBoxLayout* outer);
    void buildEditor(class QVBoxLayout* outer);
    void buildStaffPanel();
    void loadReceptionists();
    void loadStaffTree();
    // Puts the shown order's stored values back into its list line.
    void reloadShownLine();
    void refreshAfterConflict(const QString& message);

    struct Shown {
        qint64 id = 0;
        QString number;
        QString office;
        bool dispatched = false;
        bool closed = false;
        bool voided = false;
    } m_shown;
    OrderFilterBar* m_filter = nullptr;
    OrderGrid m_list;
};
