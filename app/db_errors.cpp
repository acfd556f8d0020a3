#include "app/db_errors.h"
#include "platform/db.h"
#include "platform/msgbox.h"

QString dbErrorText(const DbError& e, DbErrorStyle style, const QString& lead)
{
    QString t;
    switch (style) {
    case DbErrorStyle::NumberLines:
        t = QStringLiteral("错误号：") + e.nativeCode() + "\n" + QStringLiteral("错误描述：") + e.message();
        break;
    case DbErrorStyle::NumberSemicolon:
        t = QStringLiteral("错误号：") + e.nativeCode() + QStringLiteral("；错误描述：") + e.message();
        break;
    case DbErrorStyle::NumberSpace:
        t = e.nativeCode() + " " + e.message();
        break;
    case DbErrorStyle::InfoText:
        t = QStringLiteral("错误信息：") + e.message();
        break;
    }
    return lead.isEmpty() ? t : lead + "\n" + t;
}

void reportDbError(const DbError& e, DbErrorStyle style, const QString& lead, const QString& title)
{
    MsgBox(dbErrorText(e, style, lead), vbInformation, title);
}
