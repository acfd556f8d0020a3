#pragma once
#include "platform/db.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

// A user-defined print format (one row of 自定义打印格式). Band heights are millimetres.
struct PrintFormat {
    QString ID;
    QString 格式名称;
    QString 使用部门;     // "code name" of the department using it
    QString 窗体名称;     // the windows it serves; a window qualifies when its name is contained
    QString Sql;          // header query, without WHERE
    QString LSql;         // list query, without WHERE
    QString LOrder;
    QString 预览条件;
    QString 说明;
    double PaperHeight = 0;
    double PaperWidth = 0;
    double 头部 = 0;
    double 列表 = 0;
    double 底部 = 0;
};

// One printed item of a format (one row of 自定义打印格式详细).
struct PrintItem {
    QString ID;
    QString 类别;         // kind: 文字, 字段, 合计, 大写, 时间, 页码, 页数, 图片, 线段, their 底部 forms, 列表文字, 列表字段, 序号, 列表线段
    QString 名称;
    QString 内容;         // literal text, column name or picture text, by kind
    double T = 0;
    double L = 0;
    double W = 0;         // lines: x of the second end point
    double H = 0;         // lines: y of the second end point; pictures: height
    QString 字体;         // lines: style counted from 1
    QString 字号;         // empty for 9; lines: width factor
    bool 粗体 = false;
    bool 斜体 = false;
    bool 下划线 = false;
    bool 删除线 = false;
    bool 换行 = false;
    double 行间距 = 1;
    QString FormatString;
    int 对齐 = 0;          // 1 right, 2 centred, otherwise left
};

// The condition of one document on a format's stored query: column = value terms joined
// with AND; no term means no condition. Column names are plain identifiers (optionally
// "table.column"); values are always bound, never pasted into the SQL text.
struct PrintCondition {
    QList<QPair<QString, QVariant>> terms;

    PrintCondition() = default;
    PrintCondition(const QString& column, const QVariant& value) { terms.append({column, value}); }
    PrintCondition& And(const QString& column, const QVariant& value)
    {
        terms.append({column, value});
        return *this;
    }
    bool isEmpty() const { return terms.isEmpty(); }
    // "编号 = 00000012" for showing, never for SQL.
    QString describe() const;
};

// A print format that cannot be used as it stands (stored SQL, column names, font sizes).
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The formats of a department ("code name" must match exactly) whose 窗体名称 contains
// the window's name, ordered by 格式名称. Rows without ID or 格式名称 are left out.
QList<PrintFormat> loadPrintFormats(const QString& windowName, const QString& deptCode, const QString& deptName);
// The items of a format in the order they were stored.
QList<PrintItem> loadPrintItems(int formatKey);
// The numeric key of a format's text ID.
int formatKey(const PrintFormat& f);

// Why a stored query cannot run: empty when it is one SELECT statement (or empty), read as
// the database of `dialect` (of gConn when not given) reads it. Anything else (other
// statements, several statements, comments, parameters, SELECT ... INTO, quoting forms
// whose end is uncertain, unbalanced brackets) is refused.
QString storedSelectProblem(const QString& sql);
QString storedSelectProblem(const QString& sql, DbDriver dialect);
// How every refusal of a format's stored query begins: "打印格式“name”的<which>不能执行", where
// `which` is 表头查询语句 or 列表查询语句.
QString storedQueryLead(const QString& formatName, const QString& which);
// What the user is told of a stored query storedSelectProblem() refuses, the query named and the
// reason worded alone ("…的列表查询语句不能执行：括号不成对。"); empty when it may run.
QString storedQueryRefusal(const QString& formatName, const QString& which, const QString& sql);
// The stored query with the condition's terms (column = ?, IS NULL for a Null value) added,
// the values appended to params. A query that reads tables (SELECT … FROM …) takes them in
// its own WHERE, or in a WHERE put before its GROUP BY, HAVING, ORDER BY or LIMIT, so the
// terms may name any column of the tables it reads ("table.column" too). A query that
// cannot take them (several SELECTs joined by UNION, INTERSECT or EXCEPT, no FROM at its
// top level) is wrapped as "SELECT * FROM (stored) AS q WHERE …" and the terms name columns
// of its result (a table name before the column is dropped). Throws PrintError for a
// refused query or column name. Read as the database of `dialect` (of gConn when not given).
QString withCondition(const QString& storedSql, const PrintCondition& condition, QVariantList& params);
QString withCondition(const QString& storedSql, const PrintCondition& condition, QVariantList& params, DbDriver dialect);
