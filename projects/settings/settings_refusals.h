#pragma once
// What a settings window tells when its save of a stored line found the line changed or
// deleted by another desk since it was read; the window then shows the lines as stored.
#include "projects/settings_store.h"
#include <QString>

namespace projects {

// `named` names the line: named + "刚被其他用户保存过…".
inline QString storedElsewhere(LineSave outcome, const QString& named)
{
    return outcome == LineSave::Gone ? named + QStringLiteral("已被其他用户删除，已重新读入。")
                                     : named + QStringLiteral("刚被其他用户保存过，已重新读入，请核对后再修改。");
}

// `kind` names the line: "这个" + kind + "刚被其他用户保存过…".
inline QString lineSaveRefusal(LineSave outcome, const QString& kind)
{
    return storedElsewhere(outcome, QStringLiteral("这个") + kind);
}
}
