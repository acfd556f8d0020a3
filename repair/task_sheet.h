#pragma once
// The task sheet's two windows; include the one you use:
//   repair/task_sheet_print_window.h  TaskSheetPrintWindow (frm维修服务任务单打印)
//   repair/task_sheet_view_window.h   TaskSheetViewWindow (frm维修服务任务单查看)
// This header keeps the callers that include both, under the class names they still use.
#include "repair/task_sheet_print_window.h"
#include "repair/task_sheet_view_window.h"

using frm维修服务任务单打印 = TaskSheetPrintWindow;
using frm维修服务任务单查看 = TaskSheetViewWindow;
