#pragma once
// The one question a repair window asks before what was typed and not saved is dropped (the
// user leaves the record, opens another or closes the window): "是" drops it, "否" stays on it.
// And the one before an order is voided, naming it.
#include <QString>

// "<what>还没有保存，放弃它吗？" for a record not yet saved ("新报修单"); true when the user
// drops it.
bool dropUnsavedNew(const QString& what);
// "<what>的修改还没有保存，放弃修改吗？" for the changes to a saved one ("任务单00000008").
bool dropUnsavedChanges(const QString& what);
// "确认要作废派工单<number>吗？" with 是 and 否 (and `icon`); true when the user voids it.
bool confirmVoidOrder(const QString& number, int icon = 0);
