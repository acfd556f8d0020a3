#pragma once
#include "operation/operation_store.h"
#include "platform/forms.h"
#include "widgets/record_editor.h"
#include <array>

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

// 监控 (object name frm设备监控): one department's monitored items for one day, a lamp per
// hour. Today's board carries unentered hours forward when it is filled; the current hour and
// the hour before take a state from the palette; a 故障 lamp raises an internal repair order.
class MonitoringBoard : public Form {
public:
    MonitoringBoard();
    // The whole day's hours and the place beside the items.
    QSize sizeHint() const override { return {1560, 760}; }

    QComboBox* departmentBox = nullptr;    // 选择部门: code and name
    QDateEdit* dayBox = nullptr;           // 日期
    QLabel* entryHint = nullptr;           // 鼠标双击当前时间单元格可输入状态
    QLabel* repairHint = nullptr;          // 鼠标单击红灯状态单元格可报修处理
    QPushButton* repairButton = nullptr;   // 报修处理: opens the repair panel on a red lamp
    QPushButton* exitButton = nullptr;     // 退出
    FlexGrid* lampGrid = nullptr;          // items by rows, hours 0:00..23:00, 安放地点
    QWidget* legend = nullptr;             // [状态灯] and the four lamps with their names

    // The state palette, laid over the cell it was opened on.
    QFrame* palette = nullptr;
    std::array<QPushButton*, 4> stateButtons{};   // 未开机, 正  常, 故  障, 修理中
    QCheckBox* sameForAllBox = nullptr;           // 全部相同: every lit lamp of the hour
    QPushButton* paletteCancelButton = nullptr;   // 取消

    // The repair panel (报修).
    QGroupBox* repairPanel = nullptr;
    QLineEdit* equipmentBox = nullptr;     // 设备名称
    QLineEdit* reportTimeBox = nullptr;    // 报修时间
    QLineEdit* addressBox = nullptr;       // 报修地址
    QLineEdit* partBox = nullptr;          // 报修部位
    QPlainTextEdit* contentBox = nullptr;  // 报修内容: keeps its text for the next order
    QPushButton* reportButton = nullptr;   // 报修
    QPushButton* laterButton = nullptr;    // 稍后再报修

    void Form_Load() override;

    // Grid layout.
    static constexpr int FirstHourCol = 2;
    static constexpr int PlaceCol = 26;
    static constexpr int FirstItemRow = 2;

private:
    enum class Mode { NoDepartment, Shown, Palette, Repair };
    // The cell acted on (the palette's or the red lamp's) and the repair panel's texts.
    struct Cell {
        int row = 0;          // grid row; 0: none
        int hour = -1;
        QString equipment;    // 设备名称 / 报修部位 as proposed
        QString reportTime;
        QString address;
        QString part;
        QString content;
    };

    void buildTop();
    void buildPalette();
    void buildRepairPanel();
    void updateActions();
    void fill();
    void paintRow(int row);
    bool isEditableHour(int hour) const;
    int hourAt(int col) const { return col - FirstHourCol; }
    void cellDoubleClicked();
    void cellClicked();
    void stateChosen(int state);
    void openRepairPanel();
    void report();

    QString m_dept;
    QList<operation::MonitoredItem> m_items;    // by grid row - FirstItemRow
    QList<operation::DayRow> m_days;            // the shown day's row of each item
    QDate m_day;                                // the day the grid shows
    RecordEditor<Mode, Cell> m_editor{Mode::NoDepartment};
};
