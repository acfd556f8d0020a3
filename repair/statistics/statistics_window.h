#pragma once
#include "platform/forms.h"
#include "repair/statistics/statistics_store.h"
#include <QDateTime>
#include <QStringList>
#include <map>
#include <memory>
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
class RepairStatisticsWindow : public Form {
public:
    RepairStatisticsWindow();
    ~RepairStatisticsWindow() override;

    QLabel* timelinessLabel = nullptr;        // 及时率
    QLabel* departmentLabel = nullptr;        // 部门
    QLineEdit* departmentBox = nullptr;       // the chosen department's node text
    QPushButton* departmentButton = nullptr;  // shows or hides the department tree
    TreeView* departmentTree = nullptr;       // departments, keys "$" + code
    QRadioButton* thisMonthOption = nullptr;  // 默认（当月报修服务单）
    QRadioButton* dateRangeOption = nullptr;  // 指定日期范围
    QDateTimeEdit* fromBox = nullptr;         // the range's first day
    QDateTimeEdit* toBox = nullptr;           // its last day
    QCheckBox* bySourceCheck = nullptr;       // 报修性质
    QComboBox* sourceBox = nullptr;
    QCheckBox* byPlaceCheck = nullptr;        // 报修部位
    QComboBox* placeBox = nullptr;
    QCheckBox* byStageCheck = nullptr;        // 报修状态
    QComboBox* stageBox = nullptr;
    QCheckBox* withFollowUpCheck = nullptr;   // 有跟随单
    QCheckBox* bySearchCheck = nullptr;       // 地址或维修人员
    QComboBox* searchFieldBox = nullptr;      // which of the two the search text is looked for in
    QLineEdit* searchBox = nullptr;           // the search text
    QLineEdit* thresholdBox = nullptr;        // timeliness threshold, minutes
    QPushButton* searchButton = nullptr;      // 查询
    QPushButton* exportButton = nullptr;      // 输出至EXCEL
    QPushButton* closeButton = nullptr;       // 关闭
    FlexGrid* orderGrid = nullptr;            // the orders of the period

    // The post may see every department's orders.
    bool hasSpecialRight = false;

    void Form_Load() override;
    // Lists the orders the filters ask for.
    void listOrders();

    enum Col {
        ColNo = 0, ColDept = 1, ColNumber = 2, ColSource = 3, ColRequester = 4, ColAddress = 5, ColPhone = 6,
        ColTime = 7, ColContent = 8, ColPlace = 9, ColAppointment = 10, ColReceptionist = 11,
        ColDispatched = 12, ColArrived = 13, ColTimely = 14, ColProcess = 15, ColClosed = 16, ColVisited = 17,
        ColAppraisal = 18, ColQuality = 19, ColDone = 20, ColReason = 21, ColOffice = 22, ColDispatcher = 23,
        ColId = 24, ColCount = 25
    };
    // What a line of the list keeps of its order once it is written.
    struct Line {
        qint64 id = 0;
        bool greyed = false;   // a voided order, not listed as a follow-up
    };
    // The line behind a grid row (nullptr for the header or past the end).
    const Line* lineAt(int gridRow) const;

    // Keys the threshold box swallowed (each with a beep).
    int refusedKeys() const { return m_refusedKeys; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildFilters(class QVBoxLayout* outer);
    // The places of the chosen department, after the two kinds every department has.
    void listPlaces();
    void chooseDepartment(QTreeWidgetItem* node);
    void selectClickedRow();
    // The order of the double-clicked line on the task sheet.
    void showOrderOnSheet();
    void searchCheckToggled();
    void exportList();
    void updateActions();
    // The department choice: the user's own department and those below it, any with the right.
    bool mayChoose(const QTreeWidgetItem* node) const;
    // The codes the user may choose; nullopt: every department.
    std::optional<QStringList> choosableDepartments() const;
    // The widths the user dragged the columns to are kept: no fill widens or narrows them.
    void keepDraggedWidths();
    void showUserWidths();
    std::unique_ptr<DepartmentTree> m_departments;
    std::unique_ptr<StatisticsGrid> m_list;
    int m_refusedKeys = 0;
    bool m_headingDrag = false;        // a mouse button is down on the headings
    std::vector<int> m_draggedColumns;   // grid columns resized by that drag
    std::map<int, int> m_userWidths;     // grid column -> the width in twips the user gave it
};
