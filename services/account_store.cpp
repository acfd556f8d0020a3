/*
 * Reads accounts from the finance table, as a filtered list or singly by code. accounts() puts
 * together one statement from the filter, collecting conditions and their values side by side; the
 * placeholders are positional, so both lists must grow in the same order.
 */
#include "services/account_store.h"
#include "platform/db.h"

namespace {
Account accountAt(const RecordSet& rs, int r)
{
    return {rs.text(r, "科目代号"), rs.text(r, "科目名称"), rs.text(r, "上级科目代号")};
}
}

QList<Account> AccountStore::accounts(Connection& c, const AccountFilter& filter, const QString& deptCode,
                                      const QDate& day)
{
    QString sql = QStringLiteral("SELECT 财务科目.科目代号, 财务科目.科目名称, 财务科目.上级科目代号 FROM 财务科目");
    QStringList where;
    QVariantList params;
    if (filter.type == QStringLiteral("预算") && !filter.apportionment) {
        // Validity is tested at midnight of the day: a budget system starting that day counts,
        // while one whose end is that same midnight no longer does.
        const QDateTime start(day, QTime(0, 0));
        // The joins can yield an account once for each matching budget system or department row;
        // DISTINCT reduces these to one.
        sql = QStringLiteral("SELECT DISTINCT 财务科目.科目代号, 财务科目.科目名称, 财务科目.上级科目代号 FROM 财务科目"
                             " INNER JOIN 预算体系明细表 ON 财务科目.科目代号 = 预算体系明细表.明细科目代号"
                             " INNER JOIN 预算体系索引 ON 预算体系明细表.体系ID = 预算体系索引.ID"
                             " INNER JOIN 职能部门new ON 职能部门new.职能部门类别代号 = 预算体系索引.部门类别代号");
        where << QStringLiteral("职能部门new.职能部门编号 = ?") << QStringLiteral("预算体系索引.起始日期 <= ?")
              << QStringLiteral("(预算体系索引.终止日期 IS NULL OR 预算体系索引.终止日期 > ?)");
        params << (filter.deptCode.isEmpty() ? deptCode : filter.deptCode) << start << start;
    } else if (filter.type == QStringLiteral("预算")) {
        where << QStringLiteral("财务科目.预算 = 1");
    } else if (filter.type == QStringLiteral("非预算")) {
        where << QStringLiteral("财务科目.非预算 = 1");
    } else if (filter.type == QStringLiteral("其他")) {
        where << QStringLiteral("财务科目.其他 = 1");
    }
    where << QStringLiteral("财务科目.终止日期 IS NULL");
    // The condition just added applies to every filter type, so the list is never empty and the
    // WHERE below always has something to follow it.
    if (!filter.expenseCategory.isEmpty()) {
        where << QStringLiteral("财务科目.费用类别 = ?");
        params << filter.expenseCategory;
    }
    const RecordSet rs = c.query(sql + " WHERE " + where.join(" AND ") + " ORDER BY 财务科目.科目代号", params);
    QList<Account> out;
    for (int r = 0; r < rs.count(); ++r)
        out << accountAt(rs, r);
    return out;
}

std::optional<Account> AccountStore::account(Connection& c, const QString& code)
{
    const RecordSet rs =
        c.query(QStringLiteral("SELECT 科目代号, 科目名称, 上级科目代号 FROM 财务科目 WHERE 科目代号 = ?"), {code});
    // An unknown code is not an error: the caller gets no value, while a failed query leaves as an
    // exception.
    if (rs.isEmpty())
        return std::nullopt;
    return accountAt(rs, 0);
}
