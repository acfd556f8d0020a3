/*
 * Sorts a caption by fixed Chinese words for leaving or destroying, ignoring its mnemonic mark.
 */
#include "platform/keys.h"
#include <QStringList>
#include <algorithm>

namespace Keys {

bool captionEndsOrDestroys(QString caption)
{
    // "&退出" has to become "退出" here, or the mark would defeat the prefix test below.
    caption = caption.remove(QLatin1Char('&')).trimmed();
    static const QStringList ending = {QStringLiteral("退出"), QStringLiteral("关闭"), QStringLiteral("返回"),
                                       QStringLiteral("取消"), QStringLiteral("注销")};
    static const QStringList destroying = {QStringLiteral("删除"), QStringLiteral("作废"), QStringLiteral("终止"),
                                           QStringLiteral("报废"), QStringLiteral("撤销")};
    // Ending words count only at the start, destroying words anywhere: "批量删除" matches, "全部关闭" does
    // not, and an empty caption matches neither.
    return std::any_of(ending.begin(), ending.end(), [&caption](const QString& e) { return caption.startsWith(e); })
           || std::any_of(destroying.begin(), destroying.end(), [&caption](const QString& d) { return caption.contains(d); });
}

}
