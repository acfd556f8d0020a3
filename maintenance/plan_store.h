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
// Why a year box's text is no year a plan may be for (empty when it is one): not four digits,
// or a year before 1900 or more than ten years after `thisYear`.
QString planYearRefusal(const QString& text, int thisYear);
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

namespace maintenance {

// ---- plan lines (设备年度养护计划详细)
struct PlanLine {
    qint64 id = 0;
    QString plan;            // 计划编号
    QString equipment;       // 设备编号
    QString equipmentName;   // 设备.名称; lines of equipment no longer registered are not read
    QString month;           // "1月" .. "12月"
    QString content;
    QVariant cost;           // Null when empty
    QVariant storedCost;     // 费用 with every digit stored (Dialect::exactAmount); none for a line not read
    bool operator==(const PlanLine&) const = default;
};
// A line's cost as its box and the grids show it: a read cost with every digit stored
// (999999999999999.9999, which a double reads as 1000000000000000; 40.1234 whole), a typed one
// as typed; empty without a cost.
QString costText(const PlanLine& line);
// The plan's lines by equipment code and calendar month; `month` limits them to one month.
QList<PlanLine> linesOf(Connection& c, const QString& plan, const QString& month = {});
// The lines the plan window shows of a plan: a monthly plan's of its own month.
QList<PlanLine> shownLinesOf(Connection& c, const Plan& plan);
// The line of the equipment and month in the plan, if any.
std::optional<PlanLine> lineOf(Connection& c, const QString& plan, const QString& equipment, const QString& month);

// Writes change lines of an unsubmitted plan only; a plan submitted, decided or deleted meanwhile
// refuses them (Refused), and nothing is written. A stored line is changed or deleted only while
// it is stored as the desk read it (`asRead`): ChangedElsewhere, or Gone when it is no longer
// stored.
enum class Outcome { Done, Refused, CostRefused, BudgetRefused, ChangedElsewhere, Gone };
// Adds the line (id 0, `asRead` empty) or changes the content and cost of the stored line
// `line.id`, then sets the budget; one transaction. A cost left as read is not written (nor the
// budget, which it leaves as it was). The line's id is set on an add. A cost below
// zero or with parts of a cent is no amount (the money rule): CostRefused, nothing written. A
// budget past the money rule's 13 digits before the point: BudgetRefused, nothing written.
Outcome saveLine(Connection& c, PlanLine& line, const std::optional<PlanLine>& asRead);
// Deletes the line as the desk read it and sets the budget.
Outcome deleteLine(Connection& c, const QString& plan, const PlanLine& asRead);
// 预算 = the sum of the lines' costs, Null when the plan has none; nullopt (nothing written)
// when the sum is past the money rule's range.
std::optional<QVariant> updateBudget(Connection& c, const QString& plan);

// A new monthly plan's lines: the month's lines of the department's approved yearly plan of the
// year. Returns how many lines were added.
int drawFromYearlyPlan(Connection& c, const Plan& monthly);

// ---- plan operations
// Submission: the first approval row from step 1 of the department's path and 提交日期, in one
// transaction, of the plan as the desk read it (`asRead`, its budget) with the lines it showed
// (`linesAsRead`, as shownLinesOf() reads them). NoPath: the department has no step 1;
// ChangedElsewhere: the budget or a line is no longer stored as read, nothing written.
enum class SubmitOutcome { Submitted, NoPath, NotUnsubmitted, ChangedElsewhere };
SubmitOutcome submitPlan(Connection& c, const Plan& asRead, const QList<PlanLine>& linesAsRead, const QDateTime& when);
// Deletes an unsubmitted plan with its lines. Refused while one of its lines has an order that is
// not voided; Gone when it is no longer stored (deleted elsewhere).
enum class DeleteOutcome { Deleted, Submitted, Ordered, Gone };
DeleteOutcome deletePlan(Connection& c, const QString& plan);
// Copies the plan's lines into a new plan of the department and period; a monthly target gives
// the lines its own month. Empty while a live plan of the period exists.
std::optional<Plan> copyPlan(Connection& c, const QString& source, const PlanPeriod& target);

// ---- approval rows of a plan (设备养护计划审批), in step order, with the department name
struct ApprovalStep {
    qint64 id = 0;
    int step = 0;
    QString dept;
    QString deptName;   // steps whose department is missing are not read
    QString post;
    QString name;
    QString opinion;
    QVariant agreed;    // Null while pending
    QDateTime decidedAt;   // Null while pending
    bool pending() const { return decidedAt.isNull(); }
};
QList<ApprovalStep> approvalStepsOf(Connection& c, const QString& plan);

}
