/*
 * Reads and writes the confirmation sheets, their funding shares, the fund freeze and the funder's
 * verdict. A project moves through its dates: saveSheet() works while it waits,
 * freezeAndMarkPrinted() sets the sheet date and books the voucher, and recordVerdict() closes it;
 * cancelProject() is the other way out of waiting. The writes that depend on a project's state
 * test it in the WHERE clause of an UPDATE and read the row count as the answer. Writes of several
 * rows share one transaction, and a return before its commit reports why nothing was stored. Money
 * is compared in whole cents.
 */
#include "projects/confirmation/confirmation_store.h"
#include "app/money.h"
#include "app/numbering.h"
#include "platform/changed_columns.h"
#include "platform/vb.h"
#include "platform/input_limits.h"
#include "widgets/number_text.h"
#include <QHash>
#include <cmath>
#include <tuple>

namespace confirmation {

using application::dateText;

namespace {

// The condition common to the four lists, with one placeholder for the category. It opens the
// WHERE clause, so the state conditions appended to it begin with AND.
const QString kApproved = QStringLiteral(" P.审批日期 IS NOT NULL AND P.审批通过 = 1 AND P.工程类别 = ?");
// A waiting project as every write that needs one finds it.
const QString kWaiting = QStringLiteral(" AND 审批日期 IS NOT NULL AND 审批通过 = 1 AND 确认单生成日期 IS NULL AND 工程撤销人 IS NULL");

// The Null carries the string type, so the parameter is bound as text even without a value.
QVariant nullWhenEmpty(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
QVariant nullNumber() { return QVariant(QMetaType(QMetaType::Double)); }

// A stored budget as the sheet and the pane show it, read by Dialect::exactAmount: "0.00", every
// decimal it holds past the cents (the money rule refuses those at the sheet's save); empty when
// Null.
QString budgetText(const RowCursor& r, int col) { return widgets::exactAmountText(r.value(col)); }


// What the sheet's editor shows and its save writes; the printed document is the print's.
bool sameSheet(const Sheet& a, const Sheet& b)
{
    return std::tie(a.id, a.number, a.project, a.funder, a.team, a.materials, a.labour, a.terms, a.budget)
        == std::tie(b.id, b.number, b.project, b.funder, b.team, b.materials, b.labour, b.terms, b.budget);
}

// Rounds to the cent, halves away from zero: 10.126 becomes 10.13. Used for the balance, which is
// added up in doubles.
double cents(double v) { return std::round(v * 100.0) / 100.0; }
// Amounts bound as their decimal text and read from every digit stored: a double holds 15 digits.
QVariant amount(qint64 cents) { return Money::boundCents(cents); }
using Money::centsOf;

// January is index 0. The names serve twice in balance(): as column names of 预算详细 and as values of
// 月份 in 预算调整详细, so they must match both.
const char* const kMonths[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                 "七月", "八月", "九月", "十月", "十一月", "十二月"};

}

// Lists the approved projects of one category in one state. Printing moves a project from Waiting
// to InConfirmation, the verdict from there to Confirmed or NotConfirmed, and a cancellation
// straight from Waiting to NotConfirmed. The open lists run oldest first, the finished ones newest
// first, with the ID deciding between equal dates.
QList<application::Project> projects(Connection& c, ListState list, const QString& category)
{
    QString where, order;
    switch (list) {
    case ListState::Waiting:
        where = " AND P.确认单生成日期 IS NULL AND P.工程撤销人 IS NULL";
        order = " ORDER BY P.审批日期, P.ID";
        break;
    case ListState::InConfirmation:
        where = " AND P.确认单生成日期 IS NOT NULL AND P.确认日期 IS NULL";
        order = " ORDER BY P.确认单生成日期, P.ID";
        break;
    case ListState::Confirmed:
        where = " AND P.确认日期 IS NOT NULL AND P.确认 = 1";
        order = " ORDER BY P.确认日期 DESC, P.ID";
        break;
    case ListState::NotConfirmed:
        where = " AND ((P.确认日期 IS NOT NULL AND P.确认 = 0) OR P.工程撤销人 IS NOT NULL)";
        // Cancelled projects without a verdict come after the dated ones on every database.
        order = " ORDER BY CASE WHEN P.确认日期 IS NULL THEN 1 ELSE 0 END, P.确认日期 DESC, P.ID";
        break;
    }
    // The lambda reads the columns by position, so a column added to the SELECT has to go at the
    // end or shift the numbers below.
    return mapRows(c, "SELECT P.ID, P.立项编号, P.工程名称, P.对应管理处, P.对应部门, P.工程类别, P.工程地址, P.工程期限,"
                   " P.申报日期, P.急修项目, P.申报人, P.工程介绍, P.业委会要求, P.确认单生成日期"
                   " FROM 零星工程立项记录 P WHERE" + kApproved + where + order,
                   {category}, [](const RowCursor& r) {
        application::Project p;
        p.id = r.toLongLong(0);
        p.number = r.text(1);
        p.name = r.text(2);
        p.office = r.text(3);
        p.dept = r.text(4);
        p.category = r.text(5);
        p.address = r.text(6);
        p.period = r.text(7);
        p.applied = dateText(r, 8);
        p.urgent = r.text(9);
        p.applicant = r.text(10);
        p.intro = r.text(11);
        p.funderAsk = r.text(12);
        p.confirmSheet = dateText(r, 13);
        return p;
    });
}

// The year takes four digits and the serial eight, both filled with zeros: year 2031 and serial 42
// give QR-2031-00000042.
QString sheetNumber(int year, qint64 serial)
{
    return QStringLiteral("QR-%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(serial, 8, 10, QLatin1Char('0'));
}

// Like the sheet's number but without a year: serial 42 gives ZD-00000042.
QString voucherNumber(qint64 serial) { return QStringLiteral("ZD-%1").arg(serial, 8, 10, QLatin1Char('0')); }

// Takes the sheet with the lowest ID should a project have several, and nullopt when it has none.
// The document itself is not loaded, only whether there is one.
std::optional<Sheet> sheetOf(Connection& c, const QString& project)
{
    return mapFirstRow(c,
                       "SELECT ID, 编号, 工程编号, 出资方, 施工队伍, 材料选用, 人工费, 约定, " + c.dialect().exactAmount("预算")
                           + ", CASE WHEN 文件 IS NULL THEN 0 ELSE 1 END AS 有文件"
                       " FROM 零星工程确认单 WHERE 工程编号 = ? ORDER BY ID",
                       {project}, [](const RowCursor& r) {
        Sheet s;
        s.id = r.toLongLong(0);
        s.number = r.text(1);
        s.project = r.text(2);
        s.funder = r.text(3);
        s.team = r.text(4);
        s.materials = r.text(5);
        s.labour = r.text(6);
        s.terms = r.text(7);
        s.budget = budgetText(r, 8);
        s.hasDocument = r.toLongLong(9) != 0;
        return s;
    });
}

// Reads the shares in the order they were inserted. saveSheet() compares this list with the one
// read earlier, so the order must stay fixed for equal data to compare equal.
QList<Share> shares(Connection& c, const QString& sheetNumber)
{
    return mapRows(c,
                   "SELECT ID, 资金, 按比例, 比例, 金额, 对应科目, 科目名称 FROM 零星工程资金"
                   " WHERE 确认单编号 = ? ORDER BY ID",
                   {sheetNumber}, [](const RowCursor& r) {
        Share s;
        s.id = r.toLongLong(0);
        s.channel = r.text(1);
        // A Null mode counts as a fixed amount.
        s.byRatio = !r.isNull(2) && r.toLongLong(2) != 0;
        // The ratio of a fixed share is taken as 0 whatever the column holds, so a leftover value
        // there does not count as a difference.
        s.ratio = s.byRatio ? r.toDouble(3) : 0;
        s.amountCents = centsOf(r.value(4));
        // Only a fixed amount keeps its exact text, with decimals past the cents; a percentage
        // share's amount is worked out anew.
        if (!s.byRatio && !r.isNull(4))
            s.amountText = widgets::exactAmountText(r.value(4));
        s.accountCode = r.text(5);
        s.accountName = r.text(6);
        return s;
    });
}

// Department and category stand in the join condition, not in a WHERE clause. A channel without a
// mapping for them is therefore still offered, with an empty account.
QList<ChannelOffer> channelOffers(Connection& c, const QString& dept, const QString& category)
{
    RowCursor r = c.rows("SELECT Q.渠道, M.预算科目, M.预算科目名称 FROM 零星工程资金渠道 Q LEFT JOIN 零星工程资金与科目关系设置 M"
                         " ON M.资金渠道 = Q.渠道 AND M.对应部门 = ? AND M.工程类别 = ? ORDER BY Q.ID, M.ID",
                         {dept, category});
    QList<ChannelOffer> out;
    while (r.next()) {
        // A channel with two mapping rows is offered once, with the first.
        if (!out.isEmpty() && out.last().channel == r.text(0))
            continue;
        out << ChannelOffer{r.text(0), r.text(1).trimmed(), r.text(2).trimmed()};
    }
    return out;
}

// Gives the budget in cents, or nullopt when it cannot be used. Typed text must meet the money
// rule. Text still equal to what was read gets a second chance, because other programs may have
// stored finer parts than a cent.
std::optional<qint64> budgetCents(const QString& text, const QString& asRead)
{
    if (const std::optional<qint64> typed = Money::cents(text))
        return typed;
    bool ok = false;
    const double stored = text.toDouble(&ok);
    // An unchanged text passes only as a finite number within the largest amount the money rule
    // knows, which also keeps llround() below within range. For example, "100.125" as read gives
    // 10013 cents, while the same text newly typed gives nullopt.
    if (text.isEmpty() || text != asRead || !ok || !std::isfinite(stored) || std::fabs(stored) * 100 > double(Money::kMostCents))
        return std::nullopt;
    return std::llround(stored * 100);
}

// Returns the first thing wrong with the split, or an empty string when it is sound. Used before a
// save and again on the stored rows before the freeze, so both hold to the same rule. Rows are
// numbered from 1 in the messages.
QString sharesRefusal(qint64 budgetCents, const QList<Share>& lines)
{
    if (budgetCents <= 0)
        return QStringLiteral("请输入预算报价");
    qint64 percents = 0, total = 0;
    bool byRatio = false;
    for (int i = 0; i < lines.size(); ++i) {
        const Share& l = lines[i];
        // Zero passes here; only a negative amount counts as not determined.
        if (l.amountCents < 0)
            return QStringLiteral("请确定第%1行的资金渠道出资额度").arg(i + 1);
        if (l.byRatio) {
            // Percentages are added as whole numbers, so thirds and the like do not drift. The
            // unit is a ten-thousandth of a percent: 333333 is shown as 33.3333.
            const std::optional<qint64> p = Money::exactPercent(l.ratio);
            if (!p)
                return QStringLiteral("请确定第%1行的资金渠道出资比例").arg(i + 1);
            percents += *p;
            byRatio = true;
        }
        total += l.amountCents;
    }
    // The percentage shares must make up the whole among themselves, and a sheet of fixed amounts
    // alone is refused. Fixed amounts count only in the sum below. With a budget of 1000.00, one
    // fixed share of 200.00 and two at 50% with 400.00 each pass: 100% and 100000 cents.
    if (!byRatio || percents != Money::kWholePercent)
        return QStringLiteral("各资金渠道出资比例合计为") + QString::number(double(percents) / 10000, 'g', 15)
             + QStringLiteral("%，请核对");
    if (total != budgetCents)
        return QStringLiteral("各资金渠道出资额合计为") + vb::centsText(total) + QStringLiteral("元，与预算报价")
             + vb::centsText(budgetCents) + QStringLiteral("元不符，请核对");
    return {};
}

namespace {
// A stored share written with what the desk changed of it: a column left as it was read keeps
// what is stored (a fixed amount with parts of a cent, a Null). A percentage share's amount is
// worked out from the budget at every save and written as worked out.
void updateShare(Connection& c, const QString& sheet, const Share& l, const QList<Share>& readShares)
{
    // Stays at its defaults when the share is not among those read; the columns are then compared
    // with these.
    Share r;
    for (const Share& read : readShares)
        if (read.id == l.id)
            r = read;
    // The account name depends on its code: without a code both are written as Null, even if a
    // name is still in the line.
    const QVariant code = nullWhenEmpty(l.accountCode), name = l.accountCode.isEmpty() ? nullWhenEmpty({}) : nullWhenEmpty(l.accountName);
    ChangedColumns set;
    // Each call names the column, the value read, the value now and what to bind if they differ. A
    // ratio of -1 stands for "fixed" in the comparison, so a switch of mode differs from any real
    // percentage and writes the ratio or clears it.
    set.change("资金", r.channel, l.channel, l.channel)
        .change("按比例", r.byRatio, l.byRatio, l.byRatio ? 1 : 0)
        .change("比例", r.byRatio ? r.ratio : -1.0, l.byRatio ? l.ratio : -1.0, l.byRatio ? QVariant(l.ratio) : nullNumber())
        .change("对应科目", r.accountCode, l.accountCode, code)
        .change("科目名称", r.accountCode.isEmpty() ? QString() : r.accountName, l.accountCode.isEmpty() ? QString() : l.accountName, name);
    if (l.byRatio)
        set.always("金额", amount(l.amountCents));
    else
        set.change("金额", r.byRatio ? -1 : r.amountCents, l.amountCents, amount(l.amountCents));
    // An untouched share needs no statement, and an empty column list would not make valid SQL.
    if (!set.isEmpty())
        c.execute("UPDATE 零星工程资金 SET " + set.sql() + " WHERE ID = ? AND 确认单编号 = ?", set.values({l.id, sheet}));
}
}

// Checks the split, holds the project, compares with what this desk read, then writes the sheet
// and its shares in one transaction. `s` and `lines` receive the new IDs, the number and the
// budget text. They may already be altered when the outcome is not Saved, so a caller should pass
// copies of what it shows.
SheetSave saveSheet(Connection& c, const SheetRead& read, Sheet& s, QList<Share>& lines, const QDate& today)
{
    // The budget by the money rule, the shares a sound split of it: anything else is not written.
    const std::optional<qint64> split = budgetCents(s.budget, read.sheet.budget);
    // The caller has checked this too, but the rule is applied here once more so that no caller
    // can store an unsound split.
    if (!split || !sharesRefusal(*split, lines).isEmpty())
        return SheetSave::Refused;
    // A budget left as it was read stays stored as it is, parts of a cent and all.
    const bool budgetKept = s.id != 0 && !s.budget.isEmpty() && s.budget == read.sheet.budget;
    const QString sheets = QStringLiteral("零星工程确认单"), shares = QStringLiteral("零星工程资金");
    // Each text is listed with the table and column that must hold it. All are checked before the
    // transaction opens, so a text too long costs no lock.
    QList<FieldText> texts = {{QStringLiteral("出资方"), s.funder, sheets, QStringLiteral("出资方")},
                              {QStringLiteral("施工队伍确定方式"), s.team, sheets, QStringLiteral("施工队伍")},
                              {QStringLiteral("主材选用"), s.materials, sheets, QStringLiteral("材料选用")},
                              {QStringLiteral("定额内费率及人工单价约定"), s.labour, sheets, QStringLiteral("人工费")},
                              {QStringLiteral("其他约定"), s.terms, sheets, QStringLiteral("约定")}};
    for (const Share& l : lines)
        texts << FieldText{QStringLiteral("资金"), l.channel, shares, QStringLiteral("资金")}
              << FieldText{QStringLiteral("对应科目"), l.accountCode, shares, QStringLiteral("对应科目")}
              << FieldText{QStringLiteral("科目名称"), l.accountName, shares, QStringLiteral("科目名称")};
    requireFit(texts);
    Transaction t(c);
    // Holds the project row, so that a print or cancellation elsewhere waits for this save.
    if (c.execute("UPDATE 零星工程立项记录 SET 预算金额 = 预算金额 WHERE 立项编号 = ?" + kWaiting, {s.project}) != 1)
        return SheetSave::NotWaiting;
    const QVariant budget = amount(*split);
    // The text is brought to the form of whole cents, which is what will be read back later.
    if (!budgetKept)
        s.budget = vb::centsText(*split);
    // A new sheet only while the project has none: one another workstation saved since this one
    // read the project is never merged with this one's shares (checked under the project row).
    if (s.id == 0 && c.rows("SELECT ID FROM 零星工程确认单 WHERE 工程编号 = ?", {s.project}).next())
        return SheetSave::SavedElsewhere;
    // A stored sheet only while it and its shares are as this desk read them.
    if (s.id != 0) {
        // Holding the sheet's row first keeps it from changing between the comparison and the
        // update. No row means another user deleted it.
        if (!holdRow(c, QStringLiteral("零星工程确认单"), QStringLiteral("ID"), s.id))
            return SheetSave::SheetGone;
        // Looked up by project, not by ID; sameSheet() compares the ID as well, so a different
        // sheet under the same project counts as saved elsewhere.
        const std::optional<Sheet> stored = sheetOf(c, s.project);
        if (!stored || !sameSheet(*stored, read.sheet) || confirmation::shares(c, stored->number) != read.shares)
            return SheetSave::SavedElsewhere;
    }
    if (s.id == 0) {
        const int year = today.year();
        // The serial is drawn within the transaction and under the number format of this year, so
        // the number and the inserted row are stored together or not at all.
        const qint64 serial = Numbering::nextSerial(c, QStringLiteral("零星工程确认单"), QStringLiteral("编号"),
                                                    [year](qint64 n) { return sheetNumber(year, n); });
        s.number = sheetNumber(year, serial);
        s.id = c.insert(QStringLiteral("零星工程确认单"),
                        {{"编号", s.number}, {"流水号", serial}, {"工程编号", s.project}, {"出资方", s.funder},
                         {"施工队伍", s.team}, {"材料选用", s.materials}, {"人工费", s.labour}, {"约定", s.terms},
                         {"预算", budget}});
    } else {
        // Only what the desk changed is written (texts as read keep their Null).
        const Sheet& r = read.sheet;
        ChangedColumns set;
        // The funder is written whether changed or not, which also guarantees that the SET list
        // below has at least one column.
        set.always("出资方", s.funder)
            .change("施工队伍", r.team, s.team, s.team)
            .change("材料选用", r.materials, s.materials, s.materials)
            .change("人工费", r.labour, s.labour, s.labour)
            .change("约定", r.terms, s.terms, s.terms);
        if (!budgetKept)
            set.always("预算", budget);
        // Any count but one means the row is no longer there to be updated.
        if (c.execute("UPDATE 零星工程确认单 SET " + set.sql() + " WHERE ID = ?", set.values({s.id})) != 1)
            return SheetSave::SheetGone;
    }
    // New lines are inserted and take their ID, so a later save updates them; known lines go
    // through updateShare(). A line missing from the list is not deleted here, since stored shares
    // are removed by deleteShare().
    for (Share& l : lines) {
        const QVariant ratio = l.byRatio ? QVariant(l.ratio) : nullNumber();
        const QVariant code = nullWhenEmpty(l.accountCode), name = l.accountCode.isEmpty() ? nullWhenEmpty({}) : nullWhenEmpty(l.accountName);
        if (l.id == 0)
            l.id = c.insert(QStringLiteral("零星工程资金"), {{"确认单编号", s.number}, {"资金", l.channel},
                                                          {"按比例", l.byRatio ? 1 : 0}, {"比例", ratio},
                                                          {"金额", amount(l.amountCents)}, {"对应科目", code}, {"科目名称", name}});
        else
            updateShare(c, s.number, l, read.shares);
    }
    t.commit();
    return SheetSave::Saved;
}

// Removes one share at once, outside the sheet's save. The remaining shares may then no longer add
// up to the budget; soundBudget() holds back the freeze until a save has restored the split.
ShareDelete deleteShare(Connection& c, const QString& project, const QString& sheetNumber, qint64 id)
{
    Transaction t(c);
    // Holds the project row, so that a print or cancellation elsewhere waits for this deletion.
    if (c.execute("UPDATE 零星工程立项记录 SET 预算金额 = 预算金额 WHERE 立项编号 = ?" + kWaiting, {project}) != 1)
        return ShareDelete::NotWaiting;
    // The sheet number must match too, so an ID from another sheet deletes nothing and is reported
    // as Gone.
    const int deleted = c.execute("DELETE FROM 零星工程资金 WHERE ID = ? AND 确认单编号 = ?", {id, sheetNumber});
    t.commit();
    return deleted == 1 ? ShareDelete::Deleted : ShareDelete::Gone;
}

// The approved plan of a department for a year, the lowest ID first if there are several. The
// caller takes an empty result as having no plan. The year is bound as text.
QString budgetPlan(Connection& c, const QString& dept, int year)
{
    return c.scalar("SELECT 计划编号 FROM 预算计划 WHERE 部门代号 = ? AND 年度 = ? AND 审核通过 = 1"
                    " AND 审核完成日期 IS NOT NULL ORDER BY ID",
                    {dept, QString::number(year)})
        .toString();
}

// What an account has left for the year up to and including the current month: the plan, plus
// approved adjustments, less what is spent or frozen. Without a plan line, or with a source it
// does not know, it is 0, so a freeze of any positive amount comes out short.
double balance(Connection& c, const QString& plan, const QString& account, const QString& dept, const QDate& today)
{
    const int month = today.month();
    // The months to date, each Null taken as nothing.
    QStringList planned, months;
    QVariantList monthArgs;
    // Builds three parallel lists. In March the loop runs for 0 to 2 and gives the columns 一月 to
    // 三月, three placeholders and three month names as arguments.
    for (int m = 0; m < month; ++m) {
        planned << QStringLiteral("COALESCE(%1, 0)").arg(QString::fromUtf8(kMonths[m]));
        months << QStringLiteral("?");
        monthArgs << QString::fromUtf8(kMonths[m]);
    }
    RowCursor line = c.rows("SELECT 数据来源, " + planned.join(" + ") + " FROM 预算详细 WHERE 计划编号 = ? AND 科目代码 = ? ORDER BY ID",
                            {plan, account});
    if (!line.next())
        return 0;
    const QString source = line.text(0);
    const double plannedToDate = line.toDouble(1);
    // Decides the signs in the final sum. The other two known sources, expenditure and money
    // collected for others, are treated alike.
    const bool income = source == QStringLiteral("收入预算");
    if (!income && source != QStringLiteral("支出预算") && source != QStringLiteral("代收代付"))
        return 0;
    // The range includes its start and excludes its end. On 14 March it runs from 1 January to 1
    // April, so entries dated later in the current month count as well; in December the end is 1
    // January of the next year.
    const QDateTime from(QDate(today.year(), 1, 1), QTime(0, 0));
    const QDateTime until(QDate(today.year(), month, 1).addMonths(1), QTime(0, 0));

    // The arguments follow the placeholders in the statement: account, plan, then the months.
    QVariantList adjustArgs{account, plan};
    adjustArgs << monthArgs;
    // Sums the differences between new and old figures of approved adjustments, for the same plan
    // and the same months as the planned amount above.
    const double adjusted = c.scalar("SELECT COALESCE(SUM(D.拟调整预算额 - D.原预算金额), 0) FROM 预算调整审批单 H"
                                     " INNER JOIN 预算调整详细 D ON H.ID = D.预算调整ID WHERE D.科目代码 = ? AND H.是否通过 = 1"
                                     " AND H.预算计划编号 = ? AND D.月份 IN (" + months.join(", ") + ")",
                                     adjustArgs)
                                .toDouble();
    // Claims in approval count as spent; rejected, voided or returned ones and other kinds do not.
    // A payment to a project's builder is a claim of type 合同付款: the project's money left the
    // budget with its freeze voucher, counted below, so the claim is not counted again.
    const double claimed = c.scalar("SELECT COALESCE(SUM(M.金额), 0) FROM 报销单明细 M INNER JOIN 报销单表 B ON M.报销单ID = B.报销单ID"
                                    " WHERE B.部门代号 = ? AND M.科目代号 = ? AND B.报批日期 >= ? AND B.报批日期 < ?"
                                    " AND ((B.审批通过 = 1 AND B.审批日期 IS NOT NULL) OR (B.审批通过 = 0 AND B.审批日期 IS NULL))"
                                    " AND B.作废日期 IS NULL AND B.报销类型 <> ? AND B.报销类型 <> ? AND B.报销单类型 <> ?"
                                    " AND B.报销单类型 <> ? AND B.出纳退回 = 0",
                                    {dept, account, from, until, QStringLiteral("其他"), QStringLiteral("非预算"),
                                     QStringLiteral("分摊"), QStringLiteral("合同付款")})
                               .toDouble();
    // Personnel costs marked as budgeted are kept in their own table and added to the claims
    // below.
    const double personnel = c.scalar("SELECT COALESCE(SUM(金额), 0) FROM 人事费用 WHERE 预算 = 1 AND 预算部门 = ?"
                                      " AND 预算科目 = ? AND 日期 >= ? AND 日期 < ?",
                                      {dept, account, from, until})
                                 .toDouble();
    // Submitted, not voided vouchers count while pending and once approved; lines on accounts
    // missing from the chart do not.
    RowCursor v = c.rows("SELECT COALESCE(SUM(D.贷方金额), 0), COALESCE(SUM(D.借方金额), 0) FROM 收入凭证 V"
                         " INNER JOIN 收入凭证明细 D ON V.ID = D.凭证ID INNER JOIN 财务科目 A ON D.科目代号 = A.科目代号"
                         " WHERE V.收款部门编号 = ? AND D.科目代号 = ? AND V.凭证日期 >= ? AND V.凭证日期 < ?"
                         " AND V.交审日期 IS NOT NULL AND V.作废日期 IS NULL AND (V.审批日期 IS NULL OR V.审批同意 = 1)",
                         {dept, account, from, until});
    double credit = 0, debit = 0;
    if (v.next()) {
        credit = v.toDouble(0);
        debit = v.toDouble(1);
    }
    const double spent = claimed + personnel;
    // On an expenditure account a debit and the spending lower the balance. With 10000 planned,
    // 500 adjusted, 2000 debited, 1000 claimed and 500 of personnel costs, 7000 is left. An income
    // account takes vouchers and spending with the opposite signs. The debit lines of earlier
    // freeze vouchers enter here, which is how one freeze reduces the room for the next.
    const double total = income ? plannedToDate + adjusted - credit + debit + spent
                                : plannedToDate + adjusted + credit - debit - spent;
    // The sums come as doubles; rounding removes their tiny remainders before the caller turns the
    // result into cents.
    return cents(total);
}

// Name and content are written in one statement, since storedDocument() accepts a document only
// when both are there. False means that the number did not match exactly one sheet.
bool storeDocument(Connection& c, const QString& sheetNumber, const StoredDocument& doc)
{
    requireFit({{QStringLiteral("确认单Word文件"), doc.fileName, QStringLiteral("零星工程确认单"), QStringLiteral("文件名")}});
    return c.execute("UPDATE 零星工程确认单 SET 文件名 = ?, 文件 = ? WHERE 编号 = ?", {doc.fileName, doc.bytes, sheetNumber}) == 1;
}

// The first sheet of the project that holds a document with a name; nullopt when there is none.
std::optional<StoredDocument> storedDocument(Connection& c, const QString& project)
{
    RecordSet rs = c.query("SELECT 文件名, 文件 FROM 零星工程确认单 WHERE 工程编号 = ? AND 文件名 IS NOT NULL AND 文件 IS NOT NULL"
                           " ORDER BY ID",
                           {project});
    if (rs.isEmpty())
        return std::nullopt;
    return StoredDocument{rs.text(0, "文件名"), rs.value(0, "文件").toByteArray()};
}

namespace {
// The sheet's stored budget in cents when it is whole cents and its stored shares split it
// soundly; nullopt otherwise.
std::optional<qint64> soundBudget(Connection& c, const QString& project, const QString& sheetNumber)
{
    // Reads the stored number itself, not its text. The sheet must belong to the project, so a
    // number from elsewhere finds nothing.
    RowCursor r = c.rows("SELECT 预算 FROM 零星工程确认单 WHERE 编号 = ? AND 工程编号 = ?", {sheetNumber, project});
    if (!r.next() || r.isNull(0))
        return std::nullopt;
    // Unlike budgetCents() there is no rounding for an old value: a budget with parts of a cent
    // can stay on the sheet but is not booked.
    const std::optional<qint64> budget = Money::storedCents(r.value(0));
    if (!budget || !sharesRefusal(*budget, shares(c, sheetNumber)).isEmpty())
        return std::nullopt;
    return budget;
}
}

// Marks the project as printed and freezes its funds with one voucher, all in one transaction.
// NotWaiting, Unsound, NoPlan and Short return before the commit, and with them the printed mark
// set at the start is not committed. NothingToFreeze commits, because a sheet without mapped
// accounts may be printed with no voucher.
FreezeResult freezeAndMarkPrinted(Connection& c, const FreezeInput& in)
{
    Transaction t(c);
    // Taken before the balances are read and the serial is drawn, so two freezes do not work side
    // by side on the same figures or the same number.
    Numbering::lockForNumbering(c, QStringLiteral("收入凭证"));
    FreezeResult result;
    // Test and mark in one statement. A second call for the same project finds the date already
    // set, changes no row and gets NotWaiting.
    if (c.execute("UPDATE 零星工程立项记录 SET 确认单生成日期 = ? WHERE 立项编号 = ? AND 资金冻结凭证编号 IS NULL" + kWaiting,
                  {in.now, in.project}) != 1) {
        result.outcome = FreezeResult::NotWaiting;
        return result;
    }
    // What is booked is the sheet as stored, and only when its shares split its budget soundly.
    const std::optional<qint64> budget = soundBudget(c, in.project, in.sheetNumber);
    if (!budget) {
        result.outcome = FreezeResult::Unsound;
        return result;
    }
    // The project takes over the budget of its sheet, in whole cents.
    c.execute("UPDATE 零星工程立项记录 SET 预算金额 = ? WHERE 立项编号 = ?", {amount(*budget), in.project});
    // One share to book: its amount, the budget account it is taken from and the account that
    // receives the frozen sum.
    struct Frozen {
        qint64 cents;
        QString budgetCode, budgetName, counterCode, counterName;
    };
    // The inner join keeps only shares whose channel has both accounts set for this department and
    // category. Money from other channels is not under the budget and is not frozen.
    const QList<Frozen> frozen = mapRows(
        c,
        "SELECT F.金额, M.预算科目, M.预算科目名称, M.对应科目, M.对应科目名称 FROM 零星工程资金 F"
        " INNER JOIN 零星工程资金与科目关系设置 M ON F.资金 = M.资金渠道"
        " WHERE M.对应部门 = ? AND M.工程类别 = ? AND F.确认单编号 = ?"
        " AND M.预算科目 IS NOT NULL AND M.对应科目 IS NOT NULL ORDER BY F.ID, M.ID",
        {in.dept, in.category, in.sheetNumber},
        [](const RowCursor& r) { return Frozen{centsOf(r.value(0)), r.text(1), r.text(2), r.text(3), r.text(4)}; });
    if (frozen.isEmpty()) {
        t.commit();
        result.outcome = FreezeResult::NothingToFreeze;
        return result;
    }
    const QDate today = in.now.date();
    const QString plan = budgetPlan(c, in.dept, today.year());
    if (plan.isEmpty()) {
        result.outcome = FreezeResult::NoPlan;
        return result;
    }
    // Shares on one budget account are added up before they are held against its balance.
    QHash<QString, qint64> room, used;
    for (const Frozen& f : frozen) {
        // The balance is worked out once per account; it does not change within this loop, since
        // nothing is booked yet.
        if (!room.contains(f.budgetCode))
            room.insert(f.budgetCode, vb::toCents(balance(c, plan, f.budgetCode, in.dept, today)));
        // With a balance of 1000.00, shares of 600.00 and 500.00 on one account fit singly, but
        // the second brings the sum to 110000 cents against 100000 and ends in Short.
        used[f.budgetCode] += f.cents;
        if (used[f.budgetCode] > room[f.budgetCode]) {
            result.outcome = FreezeResult::Short;
            result.shortAccount = f.counterName;
            return result;
        }
    }
    const qint64 serial = Numbering::nextSerial(c, QStringLiteral("收入凭证"), QStringLiteral("凭证编号"), voucherNumber);
    result.voucher = voucherNumber(serial);
    const QDateTime day(today, QTime(0, 0));
    // The voucher is dated, submitted and approved on the same day, so balance() counts it from
    // the next call on without waiting for an approval.
    const qint64 header = c.insert(QStringLiteral("收入凭证"),
                                   {{"凭证编号", result.voucher}, {"流水号", serial}, {"收款部门编号", in.dept},
                                    {"凭证日期", day}, {"交审日期", day}, {"审批日期", day}, {"审批同意", 1},
                                    {"转帐", 1}, {"预算转账", 1}, {"摘要", in.projectName + "工程项目资金冻结处理"},
                                    {"制单人", in.userName}});
    QStringList names;
    qint64 total = 0;
    const QString memo = QStringLiteral("工程资金冻结");
    // Each share gives two lines of equal amount, a debit on the budget account and a credit on
    // the counter account, which keeps the voucher balanced.
    for (const Frozen& f : frozen) {
        c.insert(QStringLiteral("收入凭证明细"), {{"凭证ID", header}, {"摘要", memo}, {"科目代号", f.budgetCode},
                                                  {"科目名称", f.budgetName}, {"贷方金额", 0.0}, {"借方金额", amount(f.cents)}});
        c.insert(QStringLiteral("收入凭证明细"), {{"凭证ID", header}, {"摘要", memo}, {"科目代号", f.counterCode},
                                                  {"科目名称", f.counterName}, {"贷方金额", amount(f.cents)}, {"借方金额", 0.0}});
        names << f.budgetName;
        total += f.cents;
    }
    // The header's account names and total are known only after the lines, while the lines need
    // the header's ID; hence the insert first and this update afterwards.
    c.execute("UPDATE 收入凭证 SET 借方科目 = ?, 借方金额 = ? WHERE ID = ?", {names.join(QStringLiteral("，")), amount(total), header});
    // Ties the voucher to the project. The condition at the start requires this column to be Null,
    // so a project that has a voucher is not frozen again.
    c.execute("UPDATE 零星工程立项记录 SET 资金冻结凭证编号 = ? WHERE 立项编号 = ?", {result.voucher, in.project});
    t.commit();
    return result;
}

// What the confirmation pane shows of a project with a sheet. A project without one gives nullopt
// through the inner join. recordVerdict() reads the same data again to notice changes.
std::optional<PaneData> paneData(Connection& c, const QString& project)
{
    return mapFirstRow(c,
                       "SELECT P.立项编号, P.工程名称, P.工程地址, S.编号, S.出资方, " + c.dialect().exactAmount("S.预算")
                           + ", P.确认单生成日期"
                       " FROM 零星工程立项记录 P INNER JOIN 零星工程确认单 S ON P.立项编号 = S.工程编号"
                       " WHERE P.立项编号 = ? ORDER BY S.ID",
                       {project}, [](const RowCursor& r) {
        // The values fill PaneData by position, so their order must follow its members.
        return PaneData{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), budgetText(r, 5), dateText(r, 6)};
    });
}

// Records the funder's decision on the project and on its sheet. It is taken only for a printed
// project without a verdict, and only while the data is still what the user had before them when
// deciding.
VerdictSave recordVerdict(Connection& c, const PaneData& read, const Verdict& v)
{
    const QString& project = read.project;
    const QString& sheetNumber = read.sheetNumber;
    // The opinion and the signer go to the project and to its sheet: each must fit both.
    const QString projects = QStringLiteral("零星工程立项记录"), sheets = QStringLiteral("零星工程确认单");
    requireFit({{QStringLiteral("出资方意见"), v.opinion, projects, QStringLiteral("备注")},
                {QStringLiteral("出资方意见"), v.opinion, sheets, QStringLiteral("出资方意见")},
                {QStringLiteral("签章人"), v.signer, projects, QStringLiteral("签章人")},
                {QStringLiteral("签章人"), v.signer, sheets, QStringLiteral("签章人")}});
    Transaction t(c);
    if (!holdRow(c, QStringLiteral("零星工程立项记录"), QStringLiteral("立项编号"), project))
        return VerdictSave::Decided;
    // An empty result differs from `read` too, so a sheet deleted meanwhile also counts as
    // changed. The comparison comes after the row is held, so the project cannot change between it
    // and the update.
    if (paneData(c, project) != read)
        return VerdictSave::ChangedElsewhere;
    const QDateTime day(v.date, QTime(0, 0));
    const QVariant opinion = nullWhenEmpty(v.opinion);
    // A confirmation also moves 进度 on, while a refusal leaves it alone. The WHERE clause catches a
    // verdict given earlier, which the comparison above cannot see because PaneData carries no
    // confirmation date.
    const int n = v.confirmed
                      ? c.execute("UPDATE 零星工程立项记录 SET 确认日期 = ?, 备注 = ?, 签章人 = ?, 确认 = 1, 进度 = ?"
                                  " WHERE 立项编号 = ? AND 确认单生成日期 IS NOT NULL AND 确认日期 IS NULL",
                                  {day, opinion, v.signer, QStringLiteral("出资方已确认"), project})
                      : c.execute("UPDATE 零星工程立项记录 SET 确认日期 = ?, 备注 = ?, 签章人 = ?, 确认 = 0"
                                  " WHERE 立项编号 = ? AND 确认单生成日期 IS NOT NULL AND 确认日期 IS NULL",
                                  {day, opinion, v.signer, project});
    if (n != 1)
        return VerdictSave::Decided;
    // The sheet keeps its own copy of date, opinion and signer; whether it was a yes or a no
    // stands only in the project's row.
    c.execute("UPDATE 零星工程确认单 SET 确认日期 = ?, 出资方意见 = ?, 签章人 = ? WHERE 编号 = ? AND 工程编号 = ?",
              {day, opinion, v.signer, sheetNumber, project});
    t.commit();
    return VerdictSave::Recorded;
}

// Withdraws a waiting project and needs no transaction, being a single statement. False means it
// was printed, cancelled or otherwise no longer waiting. The user code in 工程撤销人 is what the lists
// take as the sign of a cancellation.
bool cancelProject(Connection& c, const QString& project, const QString& reason, const QString& userCode)
{
    requireFit({{QStringLiteral("工程撤销原因"), reason, QStringLiteral("零星工程立项记录"), QStringLiteral("工程撤销原因")}});
    return c.execute("UPDATE 零星工程立项记录 SET 工程撤销原因 = ?, 工程撤销人 = ? WHERE 立项编号 = ?" + kWaiting,
                     {reason, userCode, project}) == 1;
}

// The attachment table is shared by kind: 性质 = 确认 picks the confirmation photos, and 编号 holds the
// project's number, not the sheet's. The content of each photo is loaded with the list.
QList<Photo> photos(Connection& c, const QString& project)
{
    return mapRows(c, "SELECT ID, 附件名称, 附件内容 FROM 零星工程附件 WHERE 性质 = ? AND 编号 = ? ORDER BY ID",
                   {QStringLiteral("确认"), project},
                   [](const RowCursor& r) { return Photo{r.toLongLong(0), r.text(1), r.value(2).toByteArray()}; });
}

// Writes the same kind and number that photos() and hasPhoto() search by, and returns the new
// row's ID.
qint64 addPhoto(Connection& c, const QString& project, const QString& name, const QByteArray& jpeg)
{
    return c.insert(QStringLiteral("零星工程附件"), {{"编号", project}, {"性质", QStringLiteral("确认")},
                                                      {"附件名称", name}, {"附件内容", jpeg}});
}

// Counts in the database, so no picture is loaded just to learn whether there is one.
bool hasPhoto(Connection& c, const QString& project)
{
    return c.scalar("SELECT COUNT(*) FROM 零星工程附件 WHERE 性质 = ? AND 编号 = ?", {QStringLiteral("确认"), project}).toInt() > 0;
}

}
