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
