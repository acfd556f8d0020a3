#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/statistics_store.h"
#include <QDateTime>
#include <QStringList>
#include <memory>
#include <deque>
#include <optional>
#include <vector>

class DepartmentTree;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TreeView;
class StatisticsGrid;

// The repair statistics: one department's repair orders of a period with their stage texts and
// timeliness, narrowed by source, location, stage, follow-up and a search text; a double click
// shows an order on the task sheet, and the list goes to Excel.
class frm报修统计 : public Form {
public:
    frm报修统计();
    ~frm报修统计() override;

    ControlArray<QLabel> Label1;          // 0 及时率, 1 部门
    QLineEdit* Text3 = nullptr;           // the chosen department's node text
    QPushButton* Command4 = nullptr;      // shows or hides the department tree
    TreeView* TreeView1 = nullptr;        // departments, keys "$" + code
    ControlArray<QRadioButton> Option1;   // 0 this month, 1 the date range
    ControlArray<QDateTimeEdit> DTPicker1;
    QCheckBox* Check2 = nullptr;          // 报修性质
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check3 = nullptr;          // 报修部位
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check4 = nullptr;          // 报修状态
    QComboBox* Combo3 = nullptr;
    QCheckBox* Check1 = nullptr;          // 有跟随单
    QCheckBox* Check5 = nullptr;          // 地址或维修人员
    QComboBox* Combo4 = nullptr;
    QLineEdit* Text2 = nullptr;           // the search text
    QLineEdit* Text1 = nullptr;           // timeliness threshold, minutes
    QPushButton* Command1 = nullptr;      // 查询
    QPushButton* Command3 = nullptr;      // 输出至EXCEL
    QPushButton* Command2 = nullptr;      // 关闭
    FlexGrid* MSFlexGrid1 = nullptr;

    bool 专项权限 = false;

    void Form_Load() override;
    void 报修单列表();
    void 报修部位列表();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void Check5_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    enum Col {
        ColNo = 0, ColDept = 1, ColNumber = 2, ColSource = 3, ColRequester = 4, ColAddress = 5, ColPhone = 6,
        ColTime = 7, ColContent = 8, ColPlace = 9, ColAppointment = 10, ColReceptionist = 11,
        ColDispatched = 12, ColArrived = 13, ColTimely = 14, ColProcess = 15, ColClosed = 16, ColVisited = 17,
        ColAppraisal = 18, ColQuality = 19, ColDone = 20, ColReason = 21, ColOffice = 22, ColDispatcher = 23,
        ColId = 24, ColCount = 25
    };
    // A line of the list: the order and what the fill derived for it.
    struct Line {
        const statistics::Order* order = nullptr;   // held by the window until the next fill
        bool followUpRow = false;   // listed under the order it continues
        qint64 id = 0;              // the order's
        QString dept;               // "code name"
        QString timely;             // 及时情况 when the list was filled
        bool greyed() const { return order->voided.isValid() && !followUpRow; }
    };
    // The line behind a grid row (nullptr for the header or past the end).
    const Line* lineAt(int gridRow) const;

    // Keys the threshold box swallowed (each with a beep).
    int refusedKeys() const { return m_refusedKeys; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildFilters(class QVBoxLayout* outer);
    void updateActions();
    // The department choice: the user's own department and those below it, any with the right.
    bool mayChoose(const QTreeWidgetItem* node) const;
    // The codes the user may choose; nullopt: every department.
    std::optional<QStringList> choosableDepartments() const;
    std::unique_ptr<DepartmentTree> m_departments;
    std::unique_ptr<StatisticsGrid> m_list;
    std::vector<statistics::Order> m_orders;     // behind the lines
    std::deque<statistics::Order> m_followUps;
    int m_refusedKeys = 0;
};
