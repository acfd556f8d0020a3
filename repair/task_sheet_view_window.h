#pragma once
// 维修服务任务单 (查看): the on-screen view of one order's whole life, filled by the statistics
// window; 打印 prints it as shown, with the void stamp.
#include "repair/task_sheet_page.h"

class RecordSet;

class TaskSheetViewWindow : public TaskSheetForm {
public:
    explicit TaskSheetViewWindow(QWidget* parent = nullptr);
    QLabel* voidStamp;   // "作 废", shown on a voided order
    QWidget* voidFrame;  // the stamp's red frame
    // Shows one order (a row of PG派工单 with its office name in column "Gyd_name") with the
    // view's rules for empty values, ticks, signature and the void stamp.
    void fillFromOrder(const RecordSet& rs, int row);

protected:
    void printMarks(Printer& printer, double mm) override;

private:
    // 未完成原因 inside its frame: one line, or two (values(22) and values(26)) with the second
    // cut by "…"; the whole reason on hover when cut.
    void setReason(const QString& reason);
};
