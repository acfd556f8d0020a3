#pragma once
// The data of maintenance plans: plans (设备年度维护计划), their lines (设备年度养护计划详细),
// their numbering and their status. Every function takes the connection it works on; failures
// throw DbError.
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace maintenance {

// A plan's period: a year, or a month of a year (month 0 for a yearly plan).
struct PlanPeriod {
    int year = 0;
    int month = 0;   // 1..12 for a monthly plan
    bool yearly() const { return month == 0; }
    // As stored in 年月: "2026" or "2026年8月" (no leading zero).
    QString text() const;
    // The month's text as plan lines store it, "1月" .. "12月"; empty for a yearly period.
    QString monthText() const;
};
// A year box's text as a plan year: four digits only.
std::optional<int> parsePlanYear(const QString& text);
// "8月" -> 8; 0 for anything else.
int monthOfText(const QString& monthText);

enum class PlanStatus { NotSubmitted, InApproval, Approved, Rejected };
QString statusText(PlanStatus s);   // "未提交", "审批中", "审批通过", "审批未通过"

struct Plan {
    qint64 id = 0;
    QString number;    // 计划编号
    QString dept;      // 部门
    bool yearly = true;
    QString period;    // 年月 as stored
    QVariant budget;   // 预算; Null until the plan has lines
    qint64 serial = 0;
    QDateTime submitted;   // 提交日期
    QDateTime decided;     // 审批日期
    QVariant passed;       // 通过
    PlanStatus status() const;
};

// "YHJH" + department + year [+ month "MM"] + serial "000000".
QString planNumber(const QString& dept, const PlanPeriod& period, qint64 serial);

// The department's plans of the period, by number (older serials first).
QList<Plan> plansOf(Connection& c, const QString& dept, const PlanPeriod& period);
std::optional<Plan> planByNumber(Connection& c, const QString& number);
// The department's plan of the period that is not rejected, if any.
std::optional<Plan> livePlanOf(Connection& c, const QString& dept, const PlanPeriod& period);

// Creates an empty plan of the period with the next free number, in one transaction under the
// numbering lock. Refused (empty result) while the department has a live plan of the period.
std::optional<Plan> createPlan(Connection& c, const QString& dept, const PlanPeriod& period);

}
