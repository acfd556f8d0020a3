#pragma once
#include "operation/operation_store.h"
#include "platform/forms.h"
#include "widgets/record_editor.h"
#include <memory>

class FlexGrid;
class QComboBox;
class QPushButton;

namespace operation {
class PlanPanel;
struct PeriodLists;
}

// 设备运行计划 (object name frm设备运行计划): the department's running plans of a year or a
// quarter, a row per equipment and time slot and a column per day with a mark on every
// planned day. 新增 opens the plan panel; a click on a mark selects that run for 删除, and so does
// the grid's current cell when the keys move it onto a mark.
class RunningPlanWindow : public Form {
public:
    RunningPlanWindow();
    ~RunningPlanWindow() override;

    QComboBox* departmentBox = nullptr;   // 部门
    QComboBox* yearBox = nullptr;         // 年份: last, this and next year
    QComboBox* periodBox = nullptr;       // 月份: 全年, 一季度 .. 四季度
    FlexGrid* planGrid = nullptr;         // 序, 设备, 计划, 时段 frozen; 运行控制, then a column per day
    QPushButton* addButton = nullptr;     // 新增
    QPushButton* deleteButton = nullptr;  // 删除
    QPushButton* exitButton = nullptr;    // 退出
    operation::PlanPanel* panel = nullptr;

    void Form_Load() override;
    // Wide enough for the four fixed columns and a month of days.
    QSize sizeHint() const override { return {1280, 760}; }

    static constexpr int ControlCol = 4;
    static constexpr int FirstDayCol = 5;
    static constexpr int FirstDataRow = 3;
    enum Mark : qint8 { NoMark = 0, Planned = 1, Selected = 2 };
    Mark markAt(int row, int col) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class Mode { NoDepartment, Shown, RunSelected };
    // The run chosen in the grid: its row and first and last day column.
    struct Selection {
        int row = 0;
        int first = 0;
        int last = 0;
    };
    // A data row: the equipment and the slot it shows, and each day's mark.
    struct Line {
        QString equipment;
        QString equipmentText;
        operation::TimeSlot slot;
        QVector<qint8> marks;
    };

    void updateActions();
    void layOut();
    void fill();
    // The 计划 column as wide as its widest content while the grid has room for it.
    void fitPlanColumn();
    void periodChanged();
    // Selects the run of the marked cell (a cell without a mark drops the selection).
    void selectRunAt(int row, int col);
    void deleteSelectedRun();
    // After the panel saved runs: the grid as stored, the selection kept.
    void markSaved();
    int appendLine(const Line& line, int number);
    int dayColumn(int month, int day) const;
    void setMark(int row, int col, Mark m);
    void clearSelection();
    int fromMonth() const;
    int toMonth() const;
    int year() const;

    std::unique_ptr<operation::PeriodLists> m_lists;
    QString m_dept;
    QList<QDate> m_days;   // the day of each day column
    QList<Line> m_lines;   // by grid row - FirstDataRow
    RecordEditor<Mode, Selection> m_editor{Mode::NoDepartment};
};
