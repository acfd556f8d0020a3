#pragma once
// One place that turns a database failure into the message the user is shown. Window and
// business code shows a DbError only through these: never its message() or what() (a check
// in scripts/ keeps it so).
#include <QString>
#include <exception>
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

// What the user is told about the failure, in Chinese: the program's own text where it wrote
// one, otherwise a sentence for the kind of failure (a lost connection, another user's lock, a
// read-only database, a full disk, a duplicate, any other failure while reading or writing).
// The driver's text (English, quoting the statement and its values) is never part of it; it is
// written to the database error log instead.
QString dbErrorDescription(const DbError& e);

// The lead of a list's read that failed: "列表未能读取。", or "列表没有读完。" when the list shows
// the rows read before the failure (the description then says how many).
QString listReadLead(const DbError& e);

// The message text; `lead` (e.g. "派工未能保存。") stands on a line of its own before it.
// Without an error number the number part is left out. The number is the driver's code
// (a SQLite result code, a PostgreSQL SQLSTATE), never its text. An input the program refused
// before any statement (DbErrorKind::InputRefused, a text longer than its column) is no failure:
// its message is the whole text, whatever the style and lead, and nothing goes to the log.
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

// The text of any failure caught as std::exception: a database failure as dbErrorText words it
// in `style`, any other as its own text (the program's).
QString failureText(const std::exception& e, DbErrorStyle style = DbErrorStyle::Description,
                    const QString& lead = QString());

// The log that keeps the driver's text of each failure the user was told about, for whoever
// looks into it later (below the program folder, the user's alone).
QString dbErrorLogFile();
// Writes a failure to that log alone, for a caller that tells the user in words of its own (a
// stored query of a print format the database cannot run).
void logDbFailure(const DbError& e);
