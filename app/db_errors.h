#pragma once
// One place that turns a database failure into the message the user is shown.
#include <QString>
#include <functional>

class DbError;

enum class DbErrorStyle {
    NumberLines,       // "错误号：n" line break "错误描述：text"
    NumberCrLf,        // the same with a CR LF line break
    NumberSemicolon,   // "错误号：n；错误描述：text"
    InfoText,          // "错误信息：text"
    NumberSpace,       // "n text"
    Description,       // the description alone
};

// What the user is told about the failure: the database's own text, or for a lost
// connection, a lock held by another user, a read-only database and a full disk a Chinese
// sentence that says so. Never the driver's English for those.
QString dbErrorDescription(const DbError& e);

// The message text; `lead` (e.g. "派工未能保存。") stands on a line of its own before it.
// Without an error number the number part is left out.
QString dbErrorText(const DbError& e, DbErrorStyle style = DbErrorStyle::NumberLines,
                    const QString& lead = QString());
// Shows the message in an information box with `title`.
void reportDbError(const DbError& e, DbErrorStyle style = DbErrorStyle::NumberLines,
                   const QString& lead = QString(), const QString& title = QStringLiteral("提示"));

// Runs one database step (a store call that is all or nothing). While another user is
// writing, the user is asked whether to retry ("重试"/"取消") and the step runs again on
// Retry; any other failure is reported as reportDbError does. Returns whether it succeeded.
bool runDbStep(const std::function<void()>& step, const QString& lead = QString(),
               DbErrorStyle style = DbErrorStyle::NumberLines, const QString& title = QStringLiteral("提示"));
