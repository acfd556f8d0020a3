#pragma once
// The chart of accounts the finance system keeps (`财务科目`), as the account picker reads it.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Connection;

// Which accounts the picker offers; every account shown is in use (`终止日期` empty).
struct AccountFilter {
    // "预算": the accounts of the department's budget system valid today; "非预算", "其他":
    // accounts with that flag; anything else: all accounts.
    QString type;
    // `费用类别`; empty: any.
    QString expenseCategory;
    // `职能部门编号` whose budget system "预算" reads; empty: the login department.
    QString deptCode;
    // Apportionment slips: "预算" means the flag `预算` instead of the budget system.
    bool apportionment = false;

    bool operator==(const AccountFilter&) const = default;
};

struct Account {
    QString code;     // 科目代号
    QString name;     // 科目名称
    QString parent;   // 上级科目代号; empty at the top
};

namespace AccountStore {
// The accounts the filter offers, by code. `deptCode` stands in for an empty filter
// department; `day` is the day the budget system must be valid on.
QList<Account> accounts(Connection& c, const AccountFilter& filter, const QString& deptCode, const QDate& day);
// One account by code, ended or not.
std::optional<Account> account(Connection& c, const QString& code);
}
