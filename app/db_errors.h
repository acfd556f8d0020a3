#pragma once
// One place that turns a database failure into the message the user is shown.
#include <QString>

class DbError;

enum class DbErrorStyle {
    NumberLines,       // "错误号：n" line break "错误描述：text"
    NumberSemicolon,   // "错误号：n；错误描述：text"
    InfoText,          // "错误信息：text"
    NumberSpace,       // "n text"
};

// The message text; `lead` (e.g. "派工未能保存。") stands on a line of its own before it.
QString dbErrorText(const DbError& e, DbErrorStyle style = DbErrorStyle::NumberLines,
                    const QString& lead = QString());
// Shows the message in an information box with `title` (empty: the program's name).
void reportDbError(const DbError& e, DbErrorStyle style = DbErrorStyle::NumberLines,
                   const QString& lead = QString(), const QString& title = QStringLiteral("提示"));
