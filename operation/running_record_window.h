#pragma once
#include "operation/operation_store.h"
#include "platform/forms.h"
#include <memory>

class FlexGrid;
class QComboBox;
class QPushButton;
class QWidget;

namespace operation {
class RecordEntryPanel;
struct PeriodLists;
}

// 设备运行记录 (object name frm设备运行记录): for the department, a year and a period, the
// equipment with running plans, a row per recorded clock time and a column per day, each cell
// in the colour of the state in force at that moment, up to now.
class RunningRecordWindow : public Form {
public:
    RunningRecordWindow();
    ~RunningRecordWindow() override;

    QComboBox* departmentBox = nullptr;   // 部门: the login department when it owns live equipment
    QComboBox* yearBox = nullptr;         // 年份: last, this and next year
    QComboBox* periodBox = nullptr;       // 月份: 全年, 一季度 .. 四季度
    FlexGrid* recordGrid = nullptr;       // 序, 设备, 时间, row titles, then one column per day
    QWidget* legend = nullptr;            // 图例： the four states' colours
    QPushButton* detailButton = nullptr;  // 详细记录: opens the entry panel
    QPushButton* exitButton = nullptr;    // 退出
    operation::RecordEntryPanel* entryPanel = nullptr;

    void Form_Load() override;
    // Wide enough for the fixed columns and six weeks of days.
    QSize sizeHint() const override { return {1280, 760}; }

    static constexpr int FirstDayCol = 4;
    static constexpr int FirstDataRow = 3;
    // The colour a state paints (停机 is the colour of an empty cell).
    QColor stateColor(int state) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateActions();
    void periodChanged();
    void layOut();
    void fill();
    QList<QDate> periodDays() const;
    int fromMonth() const;
    int toMonth() const;

    // The equipment of the grid's marked data row; empty when none is marked.
    QString markedEquipment() const;
    // The month the entry panel opens on: that of the day of the grid's current cell, else this
    // month (0: none of the year shown).
    int entryMonth() const;

    std::unique_ptr<operation::PeriodLists> m_lists;
    QStringList m_rowEquipment;   // the equipment code of each data row
    QString m_dept;   // chosen department, empty before the choice
    // The state each data cell shows (-1: none), by row - FirstDataRow, then day column.
    QVector<qint8> m_cells;
    int m_dayCount = 0;
    QColor m_colors[4];
};
