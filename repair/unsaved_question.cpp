/*
 * Builds the yes/no questions asked before something is dropped or voided; only an explicit yes
 * returns true, so callers can treat false as "stay".
 */
#include "repair/unsaved_question.h"
#include "platform/msgbox.h"

bool dropUnsavedNew(const QString& what)
{
    return MsgBox(what + QStringLiteral("还没有保存，放弃它吗？"), vbYesNo | vbQuestion) == vbYes;
}

bool dropUnsavedChanges(const QString& what)
{
    return MsgBox(what + QStringLiteral("的修改还没有保存，放弃修改吗？"), vbYesNo | vbQuestion) == vbYes;
}

bool confirmVoidOrder(const QString& number, int icon)
{
    return MsgBox(QStringLiteral("确认要作废派工单") + number + QStringLiteral("吗？"), vbYesNo | icon) == vbYes;
}
