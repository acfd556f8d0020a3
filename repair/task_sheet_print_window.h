#pragma once
// 维修服务任务单打印: the print layout of the task sheet with the tear-off receipt. Reception and
// dispatch fill it from their editors and show it; 打印 on its toolbar prints the page 1:1.
//
//     auto* sheet = Forms::show<TaskSheetPrintWindow>();
//     sheet->fill(request);      // starts from the designed layout, sets the boxes and ticks
#include "repair/task_sheet_page.h"

// Everything a caller puts on the print layout, as its editor shows it.
struct TaskSheetRequest {
    QString number;         // 任务单编号
    QString requestTime;    // 报修时间, as shown
    QString requester;      // 报修人
    QString address;        // 地址
    QString phone;          // 联系电话
    QString content;        // 报修内容 (line breaks print as blanks)
    QString appointment;    // 预约时间 text; printed as its date and its time
    QString receptionist;   // 接待/派工
    // Place: 0 自用部位, 1 公共部位, anything else none; otherPlace wins when not empty.
    int placeOption = -1;
    QString otherPlace;
    QString areaName;       // 项目名称: the office's name, or the department's for an internal request
    bool hasOffice = false; // office lines at the foot of the sheet
    QString officeName;
    QString officeAddress;
    QString officeTel;
};

class TaskSheetPrintWindow : public TaskSheetForm {
public:
    explicit TaskSheetPrintWindow(QWidget* parent = nullptr);

    // Back to the designed state: ticks hidden, value boxes empty, receipt box 16 at its place,
    // receipt and measuring fonts at their designed size.
    void resetLayout();
    // The fill of a request (company names come from the login identity).
    void fill(const TaskSheetRequest& r);
    // A blank sheet: company names and office lines only.
    void fillBlank(bool hasOffice, const QString& officeName, const QString& officeAddress,
                   const QString& officeTel);

private:
    void companyLines();
    void officeLines(bool hasOffice, const QString& name, const QString& address, const QString& tel);
};

