#include "services/print_format.h"
#include "platform/db.h"
#include "platform/vb.h"
#include <QRegularExpression>

QString PrintCondition::describe() const
{
    QStringList parts;
    for (const auto& [column, value] : terms)
        parts << column + " = " + (value.isNull() ? QStringLiteral("NULL") : value.toString());
    return parts.join(" AND ");
}

namespace {

QString nullSafe(const RecordSet& rs, int row, const char* column) { return rs.text(row, QString::fromUtf8(column)); }

double number(const RecordSet& rs, int row, const char* column)
{
    const QVariant v = rs.value(row, QString::fromUtf8(column));
    return v.isNull() ? 0.0 : v.toDouble();
}

bool flag(const RecordSet& rs, int row, const char* column)
{
    const QVariant v = rs.value(row, QString::fromUtf8(column));
    return !v.isNull() && v.toInt() != 0;
}

bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*(\\.[\\p{L}_][\\p{L}\\p{N}_]*)?$"));
    return re.match(name).hasMatch();
}

}

QList<PrintFormat> loadPrintFormats(const QString& windowName, const QString& deptCode, const QString& deptName)
{
    const RecordSet rs = gConn.query(
        "SELECT ID, 格式名称, 使用部门, 窗体名称, Sql, LSql, LOrder, 预览条件, 说明, PaperHeight, PaperWidth, 头部, 列表, 底部"
        " FROM 自定义打印格式 WHERE 使用部门 = ? ORDER BY 格式名称",
        {deptCode + " " + deptName});
    QList<PrintFormat> out;
    for (int r = 0; r < rs.count(); ++r) {
        if (rs.isNull(r, "ID") || rs.isNull(r, "格式名称"))
            continue;
        // The window list is matched as the company's database compares text: ignoring case.
        if (windowName.isEmpty() || !rs.text(r, "窗体名称").contains(windowName, Qt::CaseInsensitive))
            continue;
        PrintFormat f;
        f.ID = rs.text(r, "ID");
        f.格式名称 = rs.text(r, "格式名称");
        f.使用部门 = nullSafe(rs, r, "使用部门");
        f.窗体名称 = nullSafe(rs, r, "窗体名称");
        f.Sql = nullSafe(rs, r, "Sql");
        f.LSql = nullSafe(rs, r, "LSql");
        f.LOrder = nullSafe(rs, r, "LOrder");
        f.预览条件 = nullSafe(rs, r, "预览条件");
        f.说明 = nullSafe(rs, r, "说明");
        f.PaperHeight = number(rs, r, "PaperHeight");
        f.PaperWidth = number(rs, r, "PaperWidth");
        f.头部 = number(rs, r, "头部");
        f.列表 = number(rs, r, "列表");
        f.底部 = number(rs, r, "底部");
        out << f;
    }
    return out;
}

int formatKey(const PrintFormat& f) { return int(vb::RoundHalfEven(vb::Val(f.ID))); }

QList<PrintItem> loadPrintItems(int key)
{
    const RecordSet rs = gConn.query(
        "SELECT ID, 格式ID, 类别, 名称, T, L, W, H, 字体, 字号, 粗体, 斜体, 下划线, 删除线, 换行, 行间距, FormatString, 对齐, 内容"
        " FROM 自定义打印格式详细 WHERE 格式ID = ? ORDER BY ID",
        {key});
    QList<PrintItem> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        PrintItem it;
        it.ID = rs.text(r, "ID");
        it.类别 = rs.text(r, "类别");
        it.名称 = rs.text(r, "名称");
        it.内容 = rs.text(r, "内容");
        it.T = number(rs, r, "T");
        it.L = number(rs, r, "L");
        it.W = number(rs, r, "W");
        it.H = number(rs, r, "H");
        it.字体 = rs.text(r, "字体");
        it.字号 = rs.text(r, "字号");
        it.粗体 = flag(rs, r, "粗体");
        it.斜体 = flag(rs, r, "斜体");
        it.下划线 = flag(rs, r, "下划线");
        it.删除线 = flag(rs, r, "删除线");
        it.换行 = flag(rs, r, "换行");
        it.行间距 = rs.isNull(r, "行间距") ? 1.0 : number(rs, r, "行间距");
        it.FormatString = rs.text(r, "FormatString");
        it.对齐 = int(number(rs, r, "对齐"));
        out << it;
    }
    return out;
}

namespace {

bool identChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The statement with its literals and quoted names blanked out (same length, so positions
// match the original), or the reason it is refused. Each database quotes differently:
// '…' with '' inside everywhere; "…" with "" inside; […] on SQLite (no escape) and SQL Server
// (]] inside); `…` on SQLite. PostgreSQL's E'…', U&'…' and $…$ strings end where this
// reading cannot be sure, so they are refused.
QString blankedStatement(const QString& sql, DbDriver dialect, QString* problem)
{
    QString code;
    code.reserve(sql.size());
    enum { Code, Text, Quoted, Bracketed, Backticked } state = Code;
    const bool postgres = dialect == DbDriver::Postgres;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (state == Code) {
            if (c == '\'') {
                const QChar before = i > 0 ? sql[i - 1] : QChar();
                const QChar before2 = i > 1 ? sql[i - 2] : QChar();
                if (postgres && (before == 'E' || before == 'e') && !identChar(before2)) {
                    *problem = QStringLiteral("不能用E'…'字符串");
                    return QString();
                }
                if (postgres && before == '&') {
                    *problem = QStringLiteral("不能用U&'…'字符串");
                    return QString();
                }
                state = Text;
                code += ' ';
                continue;
            }
            if (c == '"' || (c == '[' && !postgres) || (c == '`' && dialect == DbDriver::Sqlite)) {
                state = c == '"' ? Quoted : c == '[' ? Bracketed : Backticked;
                code += ' ';
                continue;
            }
            if (c == ';') {
                *problem = QStringLiteral("只允许一条SELECT语句");
                return QString();
            }
            if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
                *problem = QStringLiteral("不能含有注释");
                return QString();
            }
            if (c == '?') {
                *problem = QStringLiteral("不能含有参数");
                return QString();
            }
            if (c == '$') {
                *problem = QStringLiteral("不能含有$");
                return QString();
            }
            code += c;
            continue;
        }
        const QChar close = state == Text ? '\'' : state == Quoted ? '"' : state == Bracketed ? ']' : '`';
        if (c == close) {
            const bool doubled = next == close && !(state == Bracketed && dialect == DbDriver::Sqlite);
            if (doubled) {
                code += "  ";
                ++i;
                continue;
            }
            state = Code;
        }
        code += ' ';
    }
    if (state != Code) {
        *problem = QStringLiteral("引号或括号不成对");
        return QString();
    }
    return code;
}

QString trimmedStatement(const QString& sql)
{
    QString s = sql.trimmed();
    if (s.endsWith(';'))
        s.chop(1);
    return s.trimmed();
}

}

QString storedSelectProblem(const QString& sql) { return storedSelectProblem(sql, gConn.dialect().driver()); }

QString storedQueryLead(const QString& formatName, const QString& which)
{
    return QStringLiteral("打印格式“%1”的%2不能执行").arg(formatName, which);
}

QString storedQueryRefusal(const QString& formatName, const QString& which, const QString& sql)
{
    const QString problem = storedSelectProblem(sql);
    return problem.isEmpty() ? QString() : storedQueryLead(formatName, which) + QStringLiteral("：") + problem + QStringLiteral("。");
}

QString storedSelectProblem(const QString& sql, DbDriver dialect)
{
    const QString s = trimmedStatement(sql);
    if (s.isEmpty())
        return QString();
    QString problem;
    const QString code = blankedStatement(s, dialect, &problem);
    if (!problem.isEmpty())
        return problem;
    // Balanced brackets keep the wrapped query's condition outside the stored text.
    int depth = 0;
    for (QChar c : code) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0)
            break;
    }
    if (depth != 0)
        return QStringLiteral("括号不成对");
    // SQL Server starts a new statement without ";": words that begin one are refused.
    static const QStringList statementWords = {
        "INTO",   "INSERT", "UPDATE",  "DELETE", "MERGE",  "EXEC",     "EXECUTE", "DROP",  "ALTER",
        "CREATE", "TRUNCATE", "GRANT", "REVOKE", "DECLARE", "SET",     "BEGIN",   "COMMIT", "ROLLBACK",
        "USE",    "WAITFOR", "SHUTDOWN", "KILL", "BACKUP", "RESTORE",  "DBCC",    "BULK",  "OPENROWSET",
        "OPENDATASOURCE", "OPENQUERY", "COPY", "CALL", "DO",  "LOCK",  "VACUUM",  "ATTACH", "DETACH",
        "PRAGMA", "LISTEN", "NOTIFY",
    };
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}_]+"));
    auto it = word.globalMatch(code);
    bool first = true;
    while (it.hasNext()) {
        const QString w = it.next().captured(0);
        if (first && w.compare("SELECT", Qt::CaseInsensitive) != 0)
            return QStringLiteral("只允许一条SELECT语句");
        first = false;
        if (w.compare("INTO", Qt::CaseInsensitive) == 0)
            return QStringLiteral("不能用SELECT ... INTO");
        if (statementWords.contains(w, Qt::CaseInsensitive))
            return QStringLiteral("不能含有%1").arg(w.toUpper());
    }
    return QString();
}

namespace {

// Where a condition goes in a stored query, read at the query's top level (outside brackets).
struct ConditionPlace {
    bool wrap = true;    // the condition applies to the query's result, around it
    int whereBody = -1;  // start of the query's own WHERE condition, when it has one
    int clauseEnd = -1;  // where that condition ends, or where a WHERE is to go
};

ConditionPlace conditionPlace(const QString& sql, DbDriver dialect)
{
    ConditionPlace place;
    QString problem;
    const QString code = blankedStatement(sql, dialect, &problem);
    if (!problem.isEmpty())
        return place;
    struct Word {
        QString text;
        int start, end;
    };
    QList<Word> words;   // top-level words, in order
    int depth = 0;
    for (int i = 0; i < code.size();) {
        const QChar c = code[i];
        if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            ++i;
            continue;
        }
        if (!identChar(c)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < code.size() && identChar(code[end]))
            ++end;
        // A word after "." is a column of a table, whatever it is called.
        const bool qualified = i > 0 && code[i - 1] == '.';
        if (depth == 0 && !qualified)
            words.append({code.mid(i, end - i).toUpper(), i, end});
        i = end;
    }
    auto is = [&](int k, const char* w) { return k < words.size() && words[k].text == QLatin1String(w); };
    int from = -1;
    for (int k = 0; k < words.size(); ++k) {
        // Several SELECTs joined: a condition on one of them would not hold for the others.
        if (is(k, "UNION") || is(k, "INTERSECT") || is(k, "EXCEPT"))
            return place;
        if (from < 0 && is(k, "FROM"))
            from = k;
    }
    // Without FROM at the top ("(SELECT …)", "SELECT 1 AS a") only the result can be filtered.
    if (words.isEmpty() || words[0].text != QLatin1String("SELECT") || from < 0)
        return place;
    place.wrap = false;
    place.clauseEnd = sql.size();
    for (int k = from + 1; k < words.size(); ++k) {
        if (place.whereBody < 0 && is(k, "WHERE")) {
            place.whereBody = words[k].end;
            continue;
        }
        const bool clause = ((is(k, "GROUP") || is(k, "ORDER")) && is(k + 1, "BY")) || is(k, "HAVING")
            || is(k, "WINDOW") || is(k, "LIMIT") || is(k, "OFFSET") || is(k, "FETCH") || is(k, "FOR");
        if (clause) {
            place.clauseEnd = words[k].start;
            break;
        }
    }
    return place;
}

}

QString withCondition(const QString& storedSql, const PrintCondition& condition, QVariantList& params)
{
    return withCondition(storedSql, condition, params, gConn.dialect().driver());
}

QString withCondition(const QString& storedSql, const PrintCondition& condition, QVariantList& params, DbDriver dialect)
{
    const QString problem = storedSelectProblem(storedSql, dialect);
    if (!problem.isEmpty())
        throw PrintError(QStringLiteral("打印格式的查询语句不能执行：%1。").arg(problem));
    const QString sql = trimmedStatement(storedSql);
    if (condition.isEmpty())
        return sql;
    const ConditionPlace place = conditionPlace(sql, dialect);
    QStringList terms;
    QVariantList values;
    for (const auto& [column, value] : condition.terms) {
        const QString name = column.trimmed();
        if (!isIdentifier(name))
            throw PrintError(QStringLiteral("打印条件的列名“%1”不正确。").arg(column));
        // Around the query only its result's columns are known, without table names.
        const QString term = place.wrap ? name.section('.', -1) : name;
        if (value.isNull()) {
            terms << term + " IS NULL";
        } else {
            terms << term + " = ?";
            values << value;
        }
    }
    params << values;
    const QString where = terms.join(" AND ");
    if (place.wrap)
        return "SELECT * FROM (" + sql + ") AS q WHERE " + where;
    // The condition filters the rows the query reads, as formats written with a bare
    // "SELECT … FROM …" expect: it joins the query's own WHERE (kept whole in brackets, so
    // its OR cannot swallow the condition) or becomes the WHERE, before any GROUP BY,
    // ORDER BY or LIMIT.
    const QString rest = sql.mid(place.clauseEnd).trimmed();
    QString out;
    if (place.whereBody >= 0)
        out = sql.left(place.whereBody) + " (" + sql.mid(place.whereBody, place.clauseEnd - place.whereBody).trimmed()
            + ") AND " + where;
    else
        out = sql.left(place.clauseEnd).trimmed() + " WHERE " + where;
    return rest.isEmpty() ? out : out + " " + rest;
}
