/*
 * Keeps the departments' maintenance plans and their lines in the database, from numbering and
 * creation through line edits to submission for approval. A plan's state is not stored as such: it
 * is derived from 提交日期, 审批日期 and 通过. createPlan starts a plan, alone or for copyPlan, and line
 * changes then sum 预算 anew in their own transaction wherever a cost may have changed. submitPlan
 * sets 提交日期, and from then on saveLine, deleteLine and deletePlan refuse. Desks working at once
 * are kept apart by comparing the stored rows with what the caller read, and an operation that
 * refuses returns before its commit.
 */
#include "maintenance/plan_store.h"
#include "app/money.h"
#include "app/numbering.h"
#include "platform/input_limits.h"
#include "widgets/number_text.h"
#include <QRegularExpression>
#include <cmath>

namespace maintenance {

namespace {

// planAt reads these columns by position, 0 to 9, so one added or moved here must be moved there
// too.
const QString kPlanColumns = QStringLiteral(
    "ID, 计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期, 审批日期, 通过");
// A plan that is not rejected: unsubmitted, in approval or approved.
const QString kLive = QStringLiteral("(提交日期 IS NULL OR 审批日期 IS NULL OR 通过 = 1)");

// A number column that may be empty.
QVariant optionalNumber(const RowCursor& r, int c) { return r.isNull(c) ? QVariant() : QVariant(r.toDouble(c)); }
// An amount that may be empty, as the cursor reads it: every digit stored (a NUMERIC a double
// cannot hold as its decimal's text).
QVariant optionalAmount(const RowCursor& r, int c) { return r.isNull(c) ? QVariant() : r.value(c); }

// A row of kPlanColumns.
Plan planAt(const RowCursor& r)
{
    Plan p;
    p.id = r.toLongLong(0);
    p.number = r.text(1);
    p.dept = r.text(2);
    p.yearly = r.toLongLong(3) == 1;
    p.period = r.text(4);
    p.budget = optionalAmount(r, 5);
    p.serial = r.toLongLong(6);
    p.submitted = toDateTime(r.value(7));
    p.decided = toDateTime(r.value(8));
    // A Null is kept apart from 0: no verdict yet is not the same as a refusal.
    p.passed = r.isNull(9) ? QVariant() : QVariant(int(r.toLongLong(9)));
    return p;
}

}

// Gives "2024" for a year and "2024年3月" for a month, without a leading zero. This is also the text
// stored in 年月 and matched whole in the queries, so changing its form would lose the plans already
// stored.
QString PlanPeriod::text() const
{
    return yearly() ? QString::number(year) : QString("%1年%2月").arg(year).arg(month);
}

QString PlanPeriod::monthText() const { return yearly() ? QString() : QString("%1月").arg(month); }

namespace {
constexpr int kFirstPlanYear = 1900;
// A text of four digits (blanks around it aside) as a number.
std::optional<int> fourDigits(const QString& text)
{
    static const QRegularExpression re("^[0-9]{4}$");
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}
}

// Checks the lower bound only: "0999" has four digits but gives no year. The upper bound depends
// on the current year and is checked in planYearRefusal.
std::optional<int> parsePlanYear(const QString& text)
{
    const std::optional<int> year = fourDigits(text);
    return year && *year >= kFirstPlanYear ? year : std::nullopt;
}

// An empty text means the year is accepted. With thisYear 2024 the range is 1900 to 2034, both
// ends included, so 2035 is refused.
QString planYearRefusal(const QString& text, int thisYear)
{
    const std::optional<int> year = fourDigits(text);
    if (!year)
        return QStringLiteral("请输入四位数字的年度");
    if (*year < kFirstPlanYear || *year > thisYear + 10)
        return QStringLiteral("年度应在%1年至%2年之间，请重新输入").arg(kFirstPlanYear).arg(thisYear + 10);
    return {};
}

// Gives 0 for anything that is not a month, which fillYearlyGrid takes as a line to leave out.
// "3月" and "03月" both give 3, while "0月", "13月" and "3" give 0.
int monthOfText(const QString& monthText)
{
    static const QRegularExpression re("^([0-9]{1,2})月$");
    const auto m = re.match(monthText.trimmed());
    const int month = m.hasMatch() ? m.captured(1).toInt() : 0;
    return month >= 1 && month <= 12 ? month : 0;
}

QString statusText(PlanStatus s)
{
    // There is no default case, so a compiler can warn when a status is added without its text.
    switch (s) {
    case PlanStatus::NotSubmitted: return QStringLiteral("未提交");
    case PlanStatus::InApproval: return QStringLiteral("审批中");
    case PlanStatus::Approved: return QStringLiteral("审批通过");
    case PlanStatus::Rejected: return QStringLiteral("审批未通过");
    }
    return {};
}

PlanStatus Plan::status() const
{
    if (submitted.isNull())
        return PlanStatus::NotSubmitted;
    if (decided.isNull())
        return PlanStatus::InApproval;
    // A decided plan whose 通过 is Null counts as rejected, because a null QVariant converts to 0.
    // The SQL condition kLive agrees, since 通过 = 1 does not hold for a Null.
    return passed.toInt() == 1 ? PlanStatus::Approved : PlanStatus::Rejected;
}

// Department "05", March 2024 and serial 12 give "YHJH05202403000012"; the plan for the whole year
// gives "YHJH052024000012". The zeros in front let the text order of 计划编号 follow the serial within
// a period. Six digits are a minimum width: a longer serial is not cut.
QString planNumber(const QString& dept, const PlanPeriod& period, qint64 serial)
{
    QString n = "YHJH" + dept + QString::number(period.year);
    if (!period.yearly())
        n += QString("%1").arg(period.month, 2, 10, QChar('0'));
    return n + QString("%1").arg(serial, 6, 10, QChar('0'));
}

// Rejected plans are listed too, so one period can have several plans.
QList<Plan> plansOf(Connection& c, const QString& dept, const PlanPeriod& period)
{
    return mapRows(c, "SELECT " + kPlanColumns + " FROM 设备年度维护计划 WHERE 部门 = ? AND 年度 = ? AND 年月 = ?"
                   " ORDER BY 计划编号",
                   {dept, period.yearly() ? 1 : 0, period.text()}, planAt);
}

std::optional<Plan> planByNumber(Connection& c, const QString& number)
{
    return mapFirstRow(c, "SELECT " + kPlanColumns + " FROM 设备年度维护计划 WHERE 计划编号 = ?", {number}, planAt);
}

std::optional<Plan> livePlanOf(Connection& c, const QString& dept, const PlanPeriod& period)
{
    // kLive brings its own parentheses; without them its ORs would break out of the department and
    // period conditions.
    return mapFirstRow(c, "SELECT " + kPlanColumns + " FROM 设备年度维护计划 WHERE 部门 = ? AND 年度 = ? AND 年月 = ? AND " + kLive
                           + " ORDER BY 计划编号",
                       {dept, period.yearly() ? 1 : 0, period.text()}, planAt);
}

// Gives nothing when the period already has a live plan; a rejected one does not stand in the way
// of a new start. A number already taken is tried again up to five attempts in all, and then the
// error goes to the caller, as any other database error does at once.
std::optional<Plan> createPlan(Connection& c, const QString& dept, const PlanPeriod& period)
{
    for (int attempt = 1;; ++attempt) {
        try {
            // Declared inside the try, so the transaction of a failed attempt has ended before the
            // next attempt opens its own.
            Transaction t(c);
            // Comes before the check for a live plan because taking the serial is what takes the
            // numbering lock.
            const qint64 serial = Numbering::nextSerial(
                c, QStringLiteral("设备年度维护计划"), QStringLiteral("计划编号"),
                [&](qint64 n) { return planNumber(dept, period, n); }, QStringLiteral("Serial_number"));
            // Checked under the numbering lock, so two workstations cannot both start the period.
            if (livePlanOf(c, dept, period))
                return std::nullopt;
            const QString number = planNumber(dept, period, serial);
            c.insert("设备年度维护计划", {{"计划编号", number},
                                          {"部门", dept},
                                          {"年度", period.yearly() ? 1 : 0},
                                          {"年月", period.text()},
                                          {"Serial_number", serial}});
            t.commit();
            return planByNumber(c, number);
        } catch (const DbError& e) {
            // A writer outside the lock took the number: take the next one.
            if (!e.isUniqueViolation() || attempt >= 5)
                throw;
        }
    }
}

}

namespace maintenance {

namespace {

const QString kUnsubmitted = QStringLiteral("提交日期 IS NULL");

// False for a plan that does not exist as well as for a submitted one. A caller that must tell the
// two apart looks the plan up first, as deletePlan does.
bool isUnsubmitted(Connection& c, const QString& plan)
{
    return c.scalar("SELECT COUNT(*) FROM 设备年度维护计划 WHERE 计划编号 = ? AND " + kUnsubmitted, {plan}).toInt() > 0;
}

// Turns a Null of whatever type into a Null of type double, so that an empty cost or budget is
// still bound as a number.
QVariant nullable(const QVariant& v) { return v.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v; }

// `where` becomes part of the SQL, so values belong in `params`. Ordering by the month's length
// first puts "2月" before "10月", which plain text order would reverse. The equipment must stay the
// first sort key, because fillYearlyGrid starts a new row whenever it changes. The inner join
// leaves out a line whose equipment is not in 设备.
QList<PlanLine> linesWhere(Connection& c, const QString& where, const QVariantList& params)
{
    return mapRows(c,
                   "SELECT l.ID, l.计划编号, l.设备编号, e.名称, l.月份, l.内容, l.费用, " + c.dialect().exactAmount("l.费用")
                       + " FROM 设备年度养护计划详细 l"
                   " INNER JOIN 设备 e ON e.编号 = l.设备编号 WHERE " + where
                       + " ORDER BY l.设备编号, " + c.dialect().length("l.月份") + ", l.月份, l.ID",
                   params, [](const RowCursor& r) {
                       // Filled by position, so the order must follow PlanLine's members. The cost
                       // is read twice: as a double to reckon with, and through exactAmount to
                       // show and compare with its stored digits.
                       return PlanLine{r.toLongLong(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5),
                                       optionalNumber(r, 6), r.value(7)};
                   });
}

}

// An empty month means the lines of the whole plan.
QList<PlanLine> linesOf(Connection& c, const QString& plan, const QString& month)
{
    if (month.isEmpty())
        return linesWhere(c, "l.计划编号 = ?", {plan});
    return linesWhere(c, "l.计划编号 = ? AND l.月份 = ?", {plan, month});
}

QString costText(const PlanLine& line)
{
    if (line.cost.isNull())
        return {};
    // A cost that carries no stored form is shown from its double instead.
    if (line.storedCost.isNull())
        return widgets::storedAmountText(line.cost.toDouble());
    return widgets::exactAmountText(line.storedCost);
}

QList<PlanLine> shownLinesOf(Connection& c, const Plan& plan)
{
    if (plan.yearly)
        return linesOf(c, plan.number);
    // From "2024年3月" the text after 年 is "3月", the form in which 月份 is stored. Lines of another
    // month in a monthly plan are therefore not shown.
    return linesOf(c, plan.number, plan.period.mid(plan.period.indexOf("年") + 1));
}

// If several lines match, the one with the lowest ID is taken, as the ID is the last sort key.
std::optional<PlanLine> lineOf(Connection& c, const QString& plan, const QString& equipment, const QString& month)
{
    const QList<PlanLine> l = linesWhere(c, "l.计划编号 = ? AND l.设备编号 = ? AND l.月份 = ?", {plan, equipment, month});
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

namespace {
// A stored cost in ten-thousandths, the column's four decimals: whole cents as they are, a cost
// another program stored with parts of a cent (200.1234) with them.
std::optional<qint64> storedUnits(double v)
{
    // 200.12 is 20012 cents and gives 2001200 units; 200.1234 is no whole number of cents and
    // gives 2001234 further down.
    if (const std::optional<qint64> cents = Money::exactCents(v))
        return *cents * 100;
    const double scaled = v * 10000;
    // Tested before rounding, since llround has no defined result for infinity or NaN. Up to about
    // 9e15 a double still holds each whole number exactly.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9e15)
        return std::nullopt;
    const qint64 units = std::llround(scaled);
    // Refuses a fifth decimal: 200.12345 scales to 2001234.5, half a unit away from a whole
    // number. The small tolerance only absorbs the error of the multiplication.
    if (std::fabs(scaled - double(units)) > 1e-6)
        return std::nullopt;
    return units;
}
}

// The result has three cases: no value means the sum was refused and 预算 was not written, a Null
// means no line has a cost, and otherwise it is the new budget. Call it inside the transaction
// that changed the lines, so that both are stored together.
std::optional<QVariant> updateBudget(Connection& c, const QString& plan)
{
    // Summed exactly in ten-thousandths, each line within the money rule's range: no sum is
    // rounded on the way, and one past the rule's 13 digits before the point is refused before it
    // can grow any further.
    const qint64 most = Money::kMostCents * 100;
    RowCursor r = c.rows("SELECT 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ? AND 费用 IS NOT NULL", {plan});
    // Stays empty until a cost is met, so a plan without costs gets a Null budget and not 0.
    std::optional<qint64> sum;
    while (r.next()) {
        const std::optional<qint64> units = storedUnits(r.toDouble(0));
        if (!units || *units > most || *units < -most)
            return std::nullopt;
        sum = sum.value_or(0) + *units;
        if (*sum > most || *sum < -most)
            return std::nullopt;
    }
    // Whole cents are divided as integers first: 2001200 becomes 20012 and then 200.12. With parts
    // of a cent, 2001234 is divided by 10000 and gives 200.1234.
    const QVariant budget = sum ? QVariant(*sum % 100 == 0 ? double(*sum / 100) / 100 : double(*sum) / 10000) : QVariant();
    c.execute("UPDATE 设备年度维护计划 SET 预算 = ? WHERE 计划编号 = ?", {nullable(budget), plan});
    return budget;
}

namespace {
// Holds the stored line and tells whether it is as the desk read it.
Outcome lineAsRead(Connection& c, const PlanLine& asRead)
{
    // Held before it is read again, so no other desk can change the line between the comparison
    // and the caller's write. This needs the caller's open transaction. Done here means only that
    // the line is unchanged and the caller may go on.
    if (!holdRow(c, "设备年度养护计划详细", "ID", asRead.id))
        return Outcome::Gone;
    const QList<PlanLine> now = linesWhere(c, "l.ID = ?", {asRead.id});
    if (now.isEmpty())
        return Outcome::Gone;
    return now.first() == asRead ? Outcome::Done : Outcome::ChangedElsewhere;
}
}

// A line with ID 0 is inserted and its new ID written back into `line`; otherwise the stored line
// is updated. Without `asRead` there is no comparison with the stored line, and the cost is held
// to the money rule.
Outcome saveLine(Connection& c, PlanLine& line, const std::optional<PlanLine>& asRead)
{
    // A cost left as it was read is stored as it was, parts of a cent and all; a changed one
    // follows the money rule.
    const bool costKept = asRead && asRead->cost == line.cost && asRead->storedCost == line.storedCost;
    // An empty cost passes, since a line may have none; a new cost of 12.345 or -1 is refused
    // before the transaction opens.
    if (!line.cost.isNull() && !costKept && (!Money::exactCents(line.cost.toDouble()) || line.cost.toDouble() < 0))
        return Outcome::CostRefused;
    requireFit({{"维保内容", line.content, "设备年度养护计划详细", "内容"}});
    Transaction t(c);
    if (!isUnsubmitted(c, line.plan))
        return Outcome::Refused;
    if (asRead)
        if (const Outcome held = lineAsRead(c, *asRead); held != Outcome::Done)
            return held;
    if (line.id == 0) {
        line.id = c.insert("设备年度养护计划详细", {{"计划编号", line.plan},
                                                    {"设备编号", line.equipment},
                                                    {"月份", line.month},
                                                    {"内容", line.content},
                                                    {"费用", nullable(line.cost)}});
    } else if (costKept && line.id == asRead->id) {
        // The cost as stored, every digit of it, and with it the budget.
        if (c.execute("UPDATE 设备年度养护计划详细 SET 内容 = ? WHERE ID = ? AND 计划编号 = ?", {line.content, line.id, line.plan}) != 1)
            return Outcome::Refused;
        // The sum is not taken again because no cost changed, so an edit of the text alone cannot
        // end in BudgetRefused.
        t.commit();
        return Outcome::Done;
    } else if (c.execute("UPDATE 设备年度养护计划详细 SET 内容 = ?, 费用 = ? WHERE ID = ? AND 计划编号 = ?",
                         {line.content, nullable(line.cost), line.id, line.plan}) != 1) {
        return Outcome::Refused;
    }
    // Returning here skips the commit, so a line whose cost takes the budget out of range is not
    // stored either.
    if (!updateBudget(c, line.plan))
        return Outcome::BudgetRefused;
    t.commit();
    return Outcome::Done;
}

Outcome deleteLine(Connection& c, const QString& plan, const PlanLine& asRead)
{
    Transaction t(c);
    if (!isUnsubmitted(c, plan))
        return Outcome::Refused;
    if (const Outcome held = lineAsRead(c, asRead); held != Outcome::Done)
        return held;
    if (c.execute("DELETE FROM 设备年度养护计划详细 WHERE ID = ? AND 计划编号 = ?", {asRead.id, plan}) != 1)
        return Outcome::Refused;
    // Summed after the delete, so the line's cost is no longer in it; when the last line with a
    // cost goes, the budget becomes Null.
    if (!updateBudget(c, plan))
        return Outcome::BudgetRefused;
    t.commit();
    return Outcome::Done;
}

// Copies the lines of the same department and month from the approved yearly plan and returns how
// many were added, 0 when there is none to draw from.
int drawFromYearlyPlan(Connection& c, const Plan& monthly)
{
    const int month = monthOfText(monthly.period.mid(monthly.period.indexOf("年") + 1));
    const int year = monthly.period.left(4).toInt();
    // Rebuilt from the number, so the text has no leading zero and matches 月份 as stored.
    const QString monthText = PlanPeriod{year, month}.monthText();
    Transaction t(c);
    // monthText is bound twice: first as the month written to the new lines, last as the month
    // looked for. The yearly plan is found by its bare year, the text PlanPeriod gives for a year.
    const int added = c.execute(
        "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
        " SELECT ?, l.设备编号, ?, l.内容, l.费用 FROM 设备年度养护计划详细 l"
        " INNER JOIN 设备年度维护计划 p ON p.计划编号 = l.计划编号"
        " WHERE p.年度 = 1 AND p.年月 = ? AND p.部门 = ? AND p.审批日期 IS NOT NULL AND p.通过 = 1 AND l.月份 = ?"
        " ORDER BY l.ID",
        {monthly.number, monthText, QString::number(year), monthly.dept, monthText});
    if (added > 0)
        updateBudget(c, monthly.number);
    t.commit();
    return added;
}

// `linesAsRead` must come from shownLinesOf for this plan: the lists are compared item by item, so
// another order or a wider choice of lines would count as a change.
SubmitOutcome submitPlan(Connection& c, const Plan& asRead, const QList<PlanLine>& linesAsRead, const QDateTime& when)
{
    const QString plan = asRead.number;
    Transaction t(c);
    // Held while it is compared and submitted: a line saved meanwhile waits to set the budget.
    holdRow(c, "设备年度维护计划", "计划编号", plan);
    const std::optional<Plan> p = planByNumber(c, plan);
    if (!p || p->status() != PlanStatus::NotSubmitted)
        return SubmitOutcome::NotUnsubmitted;
    // What is submitted is what the desk saw: the budget and every line as read.
    if (p->budget != asRead.budget || shownLinesOf(c, *p) != linesAsRead)
        return SubmitOutcome::ChangedElsewhere;
    // The path is looked up by the plan's own department. Without a first step nothing is written,
    // and the plan stays unsubmitted and open to edits.
    const RecordSet first = c.query("SELECT 部门, 岗位 FROM 设备养护计划审批流程 WHERE 计划部门 = ? AND 环节号 = 1", {p->dept});
    if (first.isEmpty())
        return SubmitOutcome::NoPath;
    // The guard and the write are one statement: a second workstation's submission changes nothing.
    if (c.execute("UPDATE 设备年度维护计划 SET 提交日期 = ? WHERE 计划编号 = ? AND " + kUnsubmitted, {when, plan}) != 1)
        return SubmitOutcome::NotUnsubmitted;
    // Only step 1 is entered, with the department and post that must decide; name, opinion and
    // verdict are not set here. It shares the transaction with 提交日期, so a plan is not submitted
    // without its first step.
    c.insert("设备养护计划审批", {{"计划编号", plan},
                                  {"环节", 1},
                                  {"部门", first.text(0, "部门")},
                                  {"岗位", first.text(0, "岗位")}});
    t.commit();
    return SubmitOutcome::Submitted;
}

// A plan is kept while an order made from one of its lines is not voided; voided orders do not
// hold it.
DeleteOutcome deletePlan(Connection& c, const QString& plan)
{
    Transaction t(c);
    if (!planByNumber(c, plan))
        return DeleteOutcome::Gone;
    if (!isUnsubmitted(c, plan))
        return DeleteOutcome::Submitted;
    // Orders made from its lines would point at lines that are gone.
    if (c.scalar("SELECT COUNT(*) FROM 设备维保单 o INNER JOIN 设备年度养护计划详细 l ON l.ID = o.维保ID"
                 " WHERE l.计划编号 = ? AND o.作废日期 IS NULL",
                 {plan})
            .toInt()
        > 0)
        return DeleteOutcome::Ordered;
    // The lines go first, then the plan. If the plan turns out to be submitted by then, the return
    // before the commit keeps the lines as well.
    c.execute("DELETE FROM 设备年度养护计划详细 WHERE 计划编号 = ?", {plan});
    if (c.execute("DELETE FROM 设备年度维护计划 WHERE 计划编号 = ? AND " + kUnsubmitted, {plan}) != 1)
        return DeleteOutcome::Submitted;
    t.commit();
    return DeleteOutcome::Deleted;
}

// Copies within the source's department. Nothing is returned when the source is gone or when the
// target period already has a live plan.
std::optional<Plan> copyPlan(Connection& c, const QString& source, const PlanPeriod& target)
{
    const std::optional<Plan> from = planByNumber(c, source);
    if (!from)
        return std::nullopt;
    Transaction t(c);
    const std::optional<Plan> made = createPlan(c, from->dept, target);
    if (!made)
        return std::nullopt;
    // A yearly copy keeps each line's month. For a monthly target the lines get the target's month
    // whatever theirs was, as shownLinesOf would otherwise not find them. Copying in SQL carries
    // the costs over without passing through a double.
    if (target.yearly())
        c.execute("INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
                  " SELECT ?, 设备编号, 月份, 内容, 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ? ORDER BY ID",
                  {made->number, source});
    else
        c.execute("INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)"
                  " SELECT ?, 设备编号, ?, 内容, 费用 FROM 设备年度养护计划详细 WHERE 计划编号 = ? ORDER BY ID",
                  {made->number, target.monthText(), source});
    updateBudget(c, made->number);
    t.commit();
    // Read again because `made` dates from before the lines were copied and does not have the
    // budget.
    return planByNumber(c, made->number);
}

// Steps come in the order of 环节. The inner join leaves out a step whose department is not in
// 职能部门new.
QList<ApprovalStep> approvalStepsOf(Connection& c, const QString& plan)
{
    return mapRows(c,
                   "SELECT a.ID, a.环节, a.部门, d.职能部门名称, a.岗位, a.姓名, a.审批意见, a.同意, a.审批时间"
                   " FROM 设备养护计划审批 a INNER JOIN 职能部门new d ON d.职能部门编号 = a.部门"
                   " WHERE a.计划编号 = ? ORDER BY a.环节",
                   {plan}, [](const RowCursor& r) {
                       // Filled by position in the order of ApprovalStep's members. An empty 同意
                       // stays Null, so that it is not mistaken for a refusal.
                       return ApprovalStep{r.toLongLong(0), int(r.toLongLong(1)), r.text(2), r.text(3), r.text(4), r.text(5),
                                           r.text(6), r.isNull(7) ? QVariant() : QVariant(int(r.toLongLong(7))),
                                           toDateTime(r.value(8))};
                   });
}

}
