#include "projects/transactions/transaction_store.h"
#include "app/money.h"
#include "app/numbering.h"
#include "platform/changed_columns.h"
#include "platform/input_limits.h"
#include "platform/vb.h"
#include "widgets/number_text.h"
#include <QHash>
#include <QLocale>
#include <cmath>
#include <QSet>

namespace transactions {

namespace {

const QString kRight = QStringLiteral("工程事务处理");
const QString kProjects = QStringLiteral("零星工程立项记录");
const QString kContracts = QStringLiteral("合同信息");
const QString kContractProgress = QStringLiteral("施工队伍确定，合同签署");

QDate dateOf(const QVariant& v) { return v.isNull() ? QDate() : toDateTime(v).date(); }
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
// Amounts bound as their decimal text and read from every digit stored: a double holds 15 digits.
QVariant money(qint64 cents) { return Money::boundCents(cents); }
using Money::centsOf;
// A plan line's amount as written: a proposed amount taken whole from the stored budget as it
// stands (every digit), a typed one in cents.
QVariant lineAmount(const PlanLine& l) { return l.amountText.isEmpty() ? money(l.amountCents) : QVariant(l.amountText); }
// The amount shown with every digit stored (two decimals at least; Null as 0.00).
QString storedText(const QVariant& stored) { return stored.isNull() ? vb::centsText(0) : widgets::exactAmountText(stored); }
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
QString codeOf(const QString& codeAndName)
{
    const QString t = codeAndName.trimmed();
    const int blank = t.indexOf(u' ');
    return blank < 0 ? t : t.left(blank);
}

// The texts of a contract as they are written, and the names the contract page gives them.
QList<QPair<QString, QVariant>> contractTexts(const Contract& k)
{
    return {{QStringLiteral("合同名称"), k.name},
            {QStringLiteral("主要条款"), k.terms},
            {QStringLiteral("签约人"), k.ownSigner},
            {QStringLiteral("对方签约人"), k.otherSigner},
            {QStringLiteral("对应部门"), k.dept}};
}

QHash<QString, QString> contractLabels()
{
    return {{QStringLiteral("签约人"), QStringLiteral("本方代表")},
            {QStringLiteral("对方签约人"), QStringLiteral("对方代表")},
            {QStringLiteral("对应部门"), QStringLiteral("合同事务处理部门")}};
}

QString projectSelect(const QString& where)
{
    return QStringLiteral(
               "SELECT P.ID, P.立项编号, P.工程名称, P.对应管理处, O.Gyd_name, P.对应部门, P.开工日期, YS.预算, P.施工单位, "
               "P.工程类别, P.工程介绍, P.工程地址, P.工程期限, P.业委会要求, P.申报日期, P.申报人, P.急修项目, P.确认日期, "
               "P.进度, P.施工合同编号, P.签合同, P.对应科目, P.处理部门, P.开户银行, P.银行账号, D.职能部门名称 "
               "FROM 零星工程立项记录 P "
               "LEFT JOIN (SELECT 工程编号, SUM(预算) AS 预算 FROM 零星工程确认单 GROUP BY 工程编号) YS ON P.立项编号 = YS.工程编号 "
               "LEFT JOIN 设置管理处 O ON O.GYD_DH = P.对应管理处 "
               "LEFT JOIN 职能部门new D ON D.职能部门编号 = P.对应部门 "
               "WHERE P.审批日期 IS NOT NULL AND P.审批通过 = 1 AND P.确认日期 IS NOT NULL AND P.确认 = 1")
           + where;
}

// A row of projectSelect().
ProjectRecord projectAt(const RowCursor& r)
{
    ProjectRecord p;
    p.id = r.toLongLong(0);
    p.number = r.text(1);
    p.name = r.text(2);
    p.office = r.text(3);
    p.officeName = r.text(4);
    p.dept = r.text(5);
    p.started = dateOf(r.value(6));
    if (!r.isNull(7))
        p.budgetText = widgets::exactAmountText(r.value(7));
    p.builder = r.text(8);
    p.category = r.text(9);
    p.intro = r.text(10);
    p.address = r.text(11);
    p.period = r.text(12);
    p.funderAsk = r.text(13);
    p.applied = dateOf(r.value(14));
    p.applicant = r.text(15);
    p.urgent = r.text(16);
    p.confirmed = dateOf(r.value(17));
    p.progress = r.text(18);
    p.contractNumber = r.text(19);
    p.contract = r.isNull(20)            ? ContractWay::Undecided
                 : r.toLongLong(20) != 0 ? ContractWay::WithContract
                                         : ContractWay::WithoutContract;
    p.account = r.text(21);
    p.handlingDept = r.text(22);
    p.bank = r.text(23);
    p.bankAccount = r.text(24);
    p.deptName = r.text(25);
    return p;
}

QString sortColumn(SortKey k)
{
    switch (k) {
    case SortKey::Number: return QStringLiteral("P.立项编号");
    case SortKey::Name: return QStringLiteral("P.工程名称");
    case SortKey::Office: return QStringLiteral("P.对应管理处");
    case SortKey::Confirmed: return QStringLiteral("P.确认日期");
    }
    return QStringLiteral("P.立项编号");
}

// Holds the project's row until the transaction ends: two workstations acting on one project
// take turns.
bool holdProject(Connection& c, qint64 id)
{
    return c.execute("UPDATE 零星工程立项记录 SET 进度 = 进度 WHERE ID = ?", {id}) == 1;
}

QString planTable(bool contractPlan) { return contractPlan ? QStringLiteral("合同付款计划表") : QStringLiteral("零星工程付款计划表"); }
QString planKey(bool contractPlan) { return contractPlan ? QStringLiteral("合同编号") : QStringLiteral("工程编号"); }
QString paymentTable(bool contractPlan) { return contractPlan ? QStringLiteral("合同付款记录") : QStringLiteral("零星工程付款记录"); }
QString paymentLineColumn(bool contractPlan) { return contractPlan ? QStringLiteral("合同付款计划ID") : QStringLiteral("计划ID"); }

// The sum of what was paid on a whole plan (valid payments), by the plan's key, as the database
// works it out.
QVariant paidOnPlanSum(Connection& c, bool contractPlan, const QString& key)
{
    return c.scalar("SELECT SUM(R.付款金额) FROM " + paymentTable(contractPlan) + " R JOIN " + planTable(contractPlan) + " L ON R." +
                        paymentLineColumn(contractPlan) + " = L.ID WHERE L." + planKey(contractPlan) + " = ? AND R.作废 = 0",
                    {key});
}

}

// Wide enough for 999999999999999.9999 and sums of it.
Units storedUnits(const QVariant& v)
{
    if (v.isNull())
        return 0;
    const QString t = v.typeId() == QMetaType::QString ? v.toString().trimmed()
                                                       : QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    Units units = 0;
    int decimals = -1;
    bool roundUp = false;
    for (const QChar ch : t) {
        if (ch == u'.') {
            decimals = 0;
        } else if (ch.isDigit() && decimals < 4) {
            units = units * 10 + ch.digitValue();
            decimals += decimals >= 0 ? 1 : 0;
        } else if (ch.isDigit() && decimals == 4) {
            roundUp = ch.digitValue() >= 5;
            decimals = 5;
        }
    }
    for (int d = qMax(decimals, 0); d < 4; ++d)
        units *= 10;
    units += roundUp ? 1 : 0;
    return t.startsWith(u'-') ? -units : units;
}

namespace {

// The sum of what was paid on a plan line (valid payments), as the database works it out.
QVariant paidOnLineSum(Connection& c, bool contractPlan, qint64 lineId)
{
    return c.scalar("SELECT SUM(付款金额) FROM " + paymentTable(contractPlan) + " WHERE " + paymentLineColumn(contractPlan) +
                        " = ? AND 作废 = 0",
                    {lineId});
}

// What was paid on a plan line, to every stored decimal.
Units paidOnLineExactly(Connection& c, bool contractPlan, qint64 lineId) { return storedUnits(paidOnLineSum(c, contractPlan, lineId)); }

}

OfficeChoice offices(Connection& c, const Identity& user) { return application::officesByRight(c, user, kRight); }

QList<ProjectRecord> confirmedProjects(Connection& c, const QString& office, const QList<SortLevel>& order)
{
    QString where = office.isEmpty() ? QString() : QStringLiteral(" AND P.对应管理处 = ?");
    QStringList by;
    for (const SortLevel& l : order)
        by << sortColumn(l.key) + (l.descending ? QStringLiteral(" DESC") : QString());
    if (!by.isEmpty())
        where += " ORDER BY " + by.join(", ") + ", P.ID";
    return mapRows(c, projectSelect(where), office.isEmpty() ? QVariantList{} : QVariantList{office}, projectAt);
}

QList<ProjectRecord> confirmedProjects(Connection& c, const QString& office)
{
    return confirmedProjects(c, office, {{SortKey::Confirmed, true}});
}

std::optional<ProjectRecord> confirmedProject(Connection& c, qint64 id)
{
    return mapFirstRow(c, projectSelect(QStringLiteral(" AND P.ID = ?")), {id}, projectAt);
}

QString defaultAccount(Connection& c, const QString& dept, const QString& category)
{
    const RecordSet r = c.query(c.dialect().limit("SELECT 对应科目, 对应科目名称 FROM 零星工程资金与科目关系设置 "
                                                  "WHERE 对应部门 = ? AND 工程类别 = ? ORDER BY ID",
                                                  1),
                                {dept, category});
    if (r.isEmpty())
        return {};
    return (r.text(0, 0) + ' ' + r.text(0, 1)).trimmed();
}

std::optional<ApplicationView> applicationView(Connection& c, const QString& number)
{
    return mapFirstRow(c, "SELECT O.Gyd_name, P.申报人, P.申报日期, P.工程地址, P.工程类别, P.工程名称, P.工程期限, P.急修项目, "
                       "P.工程介绍, P.业委会要求 FROM 零星工程立项记录 P JOIN 设置管理处 O ON P.对应管理处 = O.GYD_DH "
                       "WHERE P.立项编号 = ?",
                       {number}, [](const RowCursor& r) {
        ApplicationView v;
        v.officeName = r.text(0);
        v.applicant = r.text(1);
        v.applied = dateOf(r.value(2));
        v.address = r.text(3);
        v.category = r.text(4);
        v.name = r.text(5);
        v.period = r.text(6);
        v.urgent = r.text(7);
        v.intro = r.text(8);
        v.funderAsk = r.text(9);
        return v;
    });
}

std::optional<ConfirmationView> confirmationView(Connection& c, const QString& projectNumber)
{
    return mapFirstRow(c,
                       "SELECT 编号, 出资方, 施工队伍, 材料选用, 人工费, 约定, 预算 FROM 零星工程确认单 "
                       "WHERE 工程编号 = ? ORDER BY ID",
                       {projectNumber}, [](const RowCursor& r) {
                           ConfirmationView v{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), std::nullopt};
                           if (!r.isNull(6)) {
                               v.budgetCents = centsOf(r.value(6));
                               v.budgetText = widgets::exactAmountText(r.value(6));
                           }
                           return v;
                       });
}

QList<FundingShare> fundingShares(Connection& c, const QString& sheetNumber)
{
    return mapRows(c,
                   "SELECT ID, 资金, 按比例, 比例, 金额, 对应科目, 科目名称 FROM 零星工程资金 "
                   "WHERE 确认单编号 = ? ORDER BY ID",
                   {sheetNumber}, [](const RowCursor& r) {
        FundingShare s;
        s.id = r.toLongLong(0);
        s.channel = r.text(1);
        s.byRatio = !r.isNull(2) && r.toLongLong(2) != 0;
        if (s.byRatio)
            s.ratio = widgets::plainNumber(r.toDouble(3));
        s.amountCents = centsOf(r.value(4));
        s.amountText = storedText(r.value(4));
        s.account = (r.text(5) + ' ' + r.text(6)).trimmed();
        return s;
    });
}

QList<ContractType> contractTypes(Connection& c)
{
    return mapRows(c, "SELECT 合同类型编号, 合同类型, 字 FROM 合同类型 WHERE 合同类别 = ? ORDER BY ID", {QStringLiteral("付款合同")},
                   [](const RowCursor& r) { return ContractType{r.text(0), r.text(1), r.text(2).trimmed()}; });
}

std::optional<Contract> contract(Connection& c, const QString& number)
{
    return mapFirstRow(c, "SELECT K.合同编号, K.合同类型, K.合同名称, K.主要条款, K.签约人, K.对方签约人, K.对应部门, D.职能部门名称, "
                       "K.对方单位, K.合同签订日期, K.合同生效日期, K.合同金额 FROM 合同信息 K "
                       "LEFT JOIN 职能部门new D ON K.对应部门 = D.职能部门编号 WHERE K.合同编号 = ?",
                       {number}, [](const RowCursor& r) {
        Contract k;
        k.number = r.text(0);
        k.typeCode = r.text(1);
        k.name = r.text(2);
        k.terms = r.text(3);
        k.ownSigner = r.text(4);
        k.otherSigner = r.text(5);
        k.dept = r.text(6);
        k.deptName = r.text(7);
        k.party = r.text(8);
        k.signedOn = dateOf(r.value(9));
        k.effective = dateOf(r.value(10));
        if (!r.isNull(11))
            k.amountCents = centsOf(r.value(11));
        return k;
    });
}

QString contractNumber(const QString& prefix, qint64 serial)
{
    return (prefix.isEmpty() ? QString() : prefix + '-') + QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
}

namespace {
// The project as the list reads it, held for the rest of the transaction; nullopt when it is no
// longer listed.
std::optional<ProjectRecord> heldProject(Connection& c, qint64 id)
{
    if (!holdRow(c, kProjects, QStringLiteral("ID"), id))
        return std::nullopt;
    return confirmedProject(c, id);
}
}

bool saveTeam(Connection& c, const ProjectRecord& p, const QString& team)
{
    requireFit({{QStringLiteral("施工单位"), team, kProjects, QStringLiteral("施工单位")}});
    Transaction t(c);
    const std::optional<ProjectRecord> stored = heldProject(c, p.id);
    if (!stored || stored->builder != p.builder)
        return false;
    c.execute("UPDATE 零星工程立项记录 SET 施工单位 = ? WHERE ID = ?", {team, p.id});
    t.commit();
    return true;
}

NewContract insertContract(Connection& c, const ProjectRecord& p, const Contract& k, const ContractType& type,
                           const QString& account, const Identity& by, const QDateTime& now)
{
    if (!k.amountCents || *k.amountCents < 0)
        return {ContractOutcome::AmountRefused, {}};
    requireFit({{QStringLiteral("施工单位"), k.party, kProjects, QStringLiteral("施工单位")},
                {QStringLiteral("施工单位"), k.party, kContracts, QStringLiteral("对方单位")},
                {QStringLiteral("支付对应科目"), account.trimmed(), kProjects, QStringLiteral("对应科目")},
                {QStringLiteral("支付对应科目"), codeOf(account), kContracts, QStringLiteral("对应科目")}});
    requireFit(kContracts, contractTexts(k), contractLabels());
    for (int attempt = 0;; ++attempt) {
        try {
            Transaction t(c);
            // The project is held first, so that a second workstation waits and then finds the contract.
            if (!holdProject(c, p.id))
                return {ContractOutcome::ContractGone, {}};
            // Only a project whose way is still undecided signs a contract: one saved without
            // contract elsewhere keeps that way.
            const RecordSet stored = c.query("SELECT 施工合同编号, 签合同, 施工单位 FROM 零星工程立项记录 WHERE ID = ?", {p.id});
            if (!stored.text(0, "施工合同编号").trimmed().isEmpty())
                return {ContractOutcome::ProjectHasContract, stored.text(0, "施工合同编号")};
            if (!stored.isNull(0, "签合同"))
                return {stored.toInt(0, "签合同") != 0 ? ContractOutcome::ProjectHasContract : ContractOutcome::ProjectWithoutContract, {}};
            // A team stored by another desk since this one read the project is not written over.
            if (stored.text(0, "施工单位") != p.builder)
                return {ContractOutcome::ChangedElsewhere, {}};
            const qint64 serial = Numbering::nextSerial(c, QStringLiteral("合同信息"), QStringLiteral("合同编号"),
                                                        [&](qint64 n) { return contractNumber(type.prefix, n); });
            const QString number = contractNumber(type.prefix, serial);
            const QString code = codeOf(account);
            c.insert(QStringLiteral("合同信息"),
                     {{"合同编号", number},
                      {"对方单位", k.party},
                      {"合同类型", type.code},
                      {"合同名称", k.name},
                      {"合同签订日期", dateValue(k.signedOn)},
                      {"合同生效日期", dateValue(k.effective)},
                      {"主要条款", k.terms},
                      {"签约人", k.ownSigner},
                      {"对方签约人", k.otherSigner},
                      {"字", type.prefix.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(type.prefix + '-')},
                      {"对应部门", k.dept},
                      {"合同金额", money(*k.amountCents)},
                      {"对应科目", textOrNull(code)},
                      {"CzyDH", by.userCode},
                      {"UpdateDate", now},
                      {"提交日期", now},
                      {"流转结束日期", now},
                      {"流转通过", 1},
                      {"年份", now.date().year()},
                      {"流水号", serial}});
            c.execute("UPDATE 零星工程立项记录 SET 施工合同编号 = ?, 签合同 = 1, 施工单位 = ?, 进度 = ?, 对应科目 = ? WHERE ID = ?",
                      {number, k.party, kContractProgress, textOrNull(account.trimmed()), p.id});
            t.commit();
            return {ContractOutcome::Saved, number};
        } catch (const DbError& e) {
            // Another register (outside this window) took the number meanwhile: number again.
            if (e.kind() != DbErrorKind::UniqueViolation || attempt >= 3)
                throw;
        }
    }
}

ContractOutcome updateContract(Connection& c, const Contract& asRead, const Contract& k, const Identity& by,
                               const QDateTime& now, Contract* written, qint64* paidCents)
{
    if (!k.amountCents || *k.amountCents < 0)
        return ContractOutcome::AmountRefused;
    requireFit(kContracts, contractTexts(k), contractLabels());
    Transaction t(c);
    if (!holdRow(c, kContracts, QStringLiteral("合同编号"), k.number))
        return ContractOutcome::ContractGone;
    const std::optional<Contract> stored = contract(c, k.number);
    if (!stored)
        return ContractOutcome::ContractGone;
    if (*stored != asRead)
        return ContractOutcome::ChangedElsewhere;
    // Payments hold the contract's row too: what they paid is all there is while it is held, to
    // every stored decimal (0.004 paid refuses 0.00). An amount left as read is not lowered,
    // whatever was paid.
    if (const Units paid = storedUnits(paidOnPlanSum(c, true, k.number));
        k.amountCents != asRead.amountCents && centsUnits(*k.amountCents) < paid) {
        if (paidCents)
            *paidCents = wholeCentsUp(paid);
        return ContractOutcome::BelowPaid;
    }
    // What the desk left as it read it keeps what is stored (a time behind a date, an amount's
    // parts of a cent).
    ChangedColumns set;
    set.change("合同名称", asRead.name, k.name, k.name)
        .change("合同签订日期", asRead.signedOn, k.signedOn, dateValue(k.signedOn))
        .change("合同生效日期", asRead.effective, k.effective, dateValue(k.effective))
        .change("主要条款", asRead.terms, k.terms, k.terms)
        .change("签约人", asRead.ownSigner, k.ownSigner, k.ownSigner)
        .change("对方签约人", asRead.otherSigner, k.otherSigner, k.otherSigner)
        .change("合同金额", asRead.amountCents, k.amountCents, money(*k.amountCents))
        .always("CzyDH", by.userCode)
        .always("UpdateDate", now);
    const int n = c.execute("UPDATE 合同信息 SET " + set.sql() + " WHERE 合同编号 = ?", set.values({k.number}));
    if (n != 1)
        return ContractOutcome::ContractGone;
    const std::optional<Contract> after = contract(c, k.number);
    if (!after)
        return ContractOutcome::ContractGone;
    t.commit();
    if (written)
        *written = *after;
    return ContractOutcome::Saved;
}

QList<PlanLine> planLines(Connection& c, bool contractPlan, const QString& key)
{
    return mapRows(c, "SELECT ID, 付款日期, 付款条件, 付款金额 FROM " + planTable(contractPlan) + " WHERE " + planKey(contractPlan) +
                             " = ? ORDER BY 付款日期, ID",
                   {key}, [](const RowCursor& r) {
        return PlanLine{r.toLongLong(0), dateOf(r.value(1)), r.text(2), centsOf(r.value(3)), storedText(r.value(3))};
    });
}

PlanOutcome savePlan(Connection& c, const ProjectRecord& p, const PlanSave& s, PaidFloor* paid)
{
    QList<FieldText> texts = {{QStringLiteral("支付对应科目"), s.account.trimmed(), kProjects, QStringLiteral("对应科目")},
                              {QStringLiteral("支付对应科目"), codeOf(s.account), kContracts, QStringLiteral("对应科目")},
                              {QStringLiteral("处理部门"), s.handlingDept.trimmed(), kProjects, QStringLiteral("处理部门")}};
    for (const PlanLine& l : s.lines)
        texts.append({QStringLiteral("支付条件"), l.condition, planTable(s.contractPlan), QStringLiteral("付款条件")});
    requireFit(texts);
    Transaction t(c);
    const std::optional<ProjectRecord> project = heldProject(c, p.id);
    if (!project)
        return PlanOutcome::ProjectMoved;
    // The whole plan as it will stand, to every stored decimal: the lines given and the stored
    // lines not among them.
    Units total = 0;
    QSet<qint64> given;
    for (const PlanLine& l : s.lines) {
        if (l.amountCents < 0)
            return PlanOutcome::AmountRefused;
        total += l.amountUnits();
        given.insert(l.id);
    }
    QHash<qint64, PlanLine> storedById;
    for (const PlanLine& l : planLines(c, s.contractPlan, s.key)) {
        storedById.insert(l.id, l);
        if (!given.contains(l.id))
            total += l.amountUnits();
    }
    // A stored line this desk saves again, changed by another desk since it was read, is not
    // written over; nor is a plan another desk added lines to or removed lines from: its total
    // is not the one this desk sees.
    QSet<qint64> read;
    for (const PlanLine& l : s.asRead) {
        read.insert(l.id);
        if (given.contains(l.id) && storedById.contains(l.id) && storedById.value(l.id) != l)
            return PlanOutcome::ChangedElsewhere;
    }
    if (read != QSet<qint64>(storedById.keyBegin(), storedById.keyEnd()))
        return PlanOutcome::ChangedElsewhere;
    const RecordSet now = c.query("SELECT 签合同, 施工合同编号 FROM 零星工程立项记录 WHERE ID = ?", {p.id});
    const bool stored = !now.isNull(0, "签合同");
    const bool withContract = stored && now.toInt(0, "签合同") != 0;
    // The way is fixed by the first save: a plan of the other way is refused.
    if (s.contractPlan ? (!withContract || now.text(0, "施工合同编号") != s.key) : (stored && withContract))
        return PlanOutcome::ProjectMoved;
    if (project->account.trimmed() != p.account.trimmed() || project->handlingDept.trimmed() != p.handlingDept.trimmed())
        return PlanOutcome::ChangedElsewhere;
    if (total > p.budgetUnits())
        return PlanOutcome::BeyondBudget;
    // No line is planned below what was paid on it, to every stored decimal (payments hold the
    // project's row as well).
    for (const PlanLine& l : s.lines)
        if (const Units paidOn = l.id ? paidOnLineExactly(c, s.contractPlan, l.id) : 0; l.amountUnits() < paidOn) {
            if (paid)
                *paid = {l.id, wholeCentsUp(paidOn)};
            return PlanOutcome::BelowPaid;
        }
    const QString table = planTable(s.contractPlan);
    const QString account = s.account.trimmed();
    if (s.contractPlan)
        c.execute("UPDATE 合同信息 SET 对应科目 = ? WHERE 合同编号 = ?", {codeOf(account), s.key});
    if (s.contractPlan)
        c.execute("UPDATE 零星工程立项记录 SET 对应科目 = ? WHERE ID = ?", {account, p.id});
    else
        c.execute("UPDATE 零星工程立项记录 SET 签合同 = 0, 对应科目 = ?, 处理部门 = ? WHERE ID = ?",
                  {account, s.handlingDept.trimmed(), p.id});
    QHash<qint64, PlanLine> readById;
    for (const PlanLine& read : s.asRead)
        readById.insert(read.id, read);
    for (const PlanLine& l : s.lines) {
        if (l.id == 0) {
            c.insert(table, {{planKey(s.contractPlan), s.key},
                             {"付款日期", dateValue(l.date)},
                             {"付款条件", l.condition},
                             {"付款金额", lineAmount(l)},
                             {"余额", lineAmount(l)}});
            continue;
        }
        // Only what the desk changed is written: a date left as read keeps its time, an amount
        // left as read its parts of a cent, and with it the balance. A changed amount leaves the
        // balance to every stored decimal paid, as a payment does.
        if (!storedById.contains(l.id))
            return PlanOutcome::LineGone;
        const PlanLine read = readById.value(l.id, PlanLine{});
        ChangedColumns set;
        set.change("付款日期", read.date, l.date, dateValue(l.date)).change("付款条件", read.condition, l.condition, textOrNull(l.condition));
        if (read.id == 0 || read.amountCents != l.amountCents || read.amountText != l.amountText)
            set.always("付款金额", lineAmount(l))
                .always("余额", widgets::scaledText(l.amountUnits() - paidOnLineExactly(c, s.contractPlan, l.id), 4));
        if (!set.isEmpty()
            && c.execute("UPDATE " + table + " SET " + set.sql() + " WHERE ID = ? AND " + planKey(s.contractPlan) + " = ?",
                         set.values({l.id, s.key}))
                   != 1)
            return PlanOutcome::LineGone;
    }
    t.commit();
    return PlanOutcome::Saved;
}

int paymentCount(Connection& c, bool contractPlan, qint64 lineId)
{
    return c.scalar("SELECT COUNT(*) FROM " + paymentTable(contractPlan) + " WHERE " + paymentLineColumn(contractPlan) + " = ?",
                    {lineId})
        .toInt();
}

RemoveOutcome removePlanLine(Connection& c, bool contractPlan, const QString& key, const PlanLine& asRead)
{
    Transaction t(c);
    if (!holdRow(c, planTable(contractPlan), QStringLiteral("ID"), asRead.id))
        return RemoveOutcome::ChangedElsewhere;
    bool same = false;
    for (const PlanLine& l : planLines(c, contractPlan, key))
        if (l.id == asRead.id)
            same = l == asRead;
    if (!same)
        return RemoveOutcome::ChangedElsewhere;
    const int n = c.execute("DELETE FROM " + planTable(contractPlan) + " WHERE ID = ? AND NOT EXISTS (SELECT 1 FROM " +
                                paymentTable(contractPlan) + " WHERE " + paymentLineColumn(contractPlan) + " = ?)",
                            {asRead.id, asRead.id});
    if (n != 1)
        return RemoveOutcome::Paid;
    t.commit();
    return RemoveOutcome::Removed;
}

QList<PaymentLine> paymentLines(Connection& c, bool contractPlan, const QString& key)
{
    return mapRows(c, "SELECT L.ID, L.付款日期, L.付款金额, (SELECT SUM(R.付款金额) FROM " + paymentTable(contractPlan) + " R WHERE R." +
                             paymentLineColumn(contractPlan) + " = L.ID AND R.作废 = 0) FROM " + planTable(contractPlan) +
                             " L WHERE L." + planKey(contractPlan) + " = ? ORDER BY L.付款日期, L.ID",
                   {key}, [](const RowCursor& r) {
        return PaymentLine{r.toLongLong(0), dateOf(r.value(1)), storedText(r.value(2)), storedText(r.value(3)),
                           wholeCents(storedUnits(r.value(2)) - storedUnits(r.value(3)))};
    });
}

QList<PaymentRecord> payments(Connection& c, bool contractPlan, const QString& key)
{
    return mapRows(c, "SELECT R.付款日期, R.付款金额, R.凭证编号, R.支付确认单编号 FROM " + paymentTable(contractPlan) + " R JOIN " +
                             planTable(contractPlan) + " L ON R." + paymentLineColumn(contractPlan) + " = L.ID WHERE L." +
                             planKey(contractPlan) + " = ? AND R.作废 = 0 ORDER BY R.付款日期, R.ID",
                   {key}, [](const RowCursor& r) {
        return PaymentRecord{dateOf(r.value(0)), centsOf(r.value(1)), r.text(2), r.text(3),
                             storedText(r.value(1))};
    });
}

namespace {

const QString kClaims = QStringLiteral("报销单表");
const QString kClaimLines = QStringLiteral("报销单明细");

QString claimNumber(qint64 serial) { return QStringLiteral("GC-%1").arg(serial, 6, 10, QLatin1Char('0')); }

// The claim's typed texts as they are written, and the window's names for them.
QList<QPair<QString, QVariant>> payeeTexts(const PaymentClaim& k)
{
    return {{QStringLiteral("对方单位名称"), k.payee},
            {QStringLiteral("对方帐号"), k.bankAccount},
            {QStringLiteral("对方银行"), k.bank},
            {QStringLiteral("备注"), QStringLiteral("发票编号：") + k.invoice}};
}

QHash<QString, QString> payeeLabels()
{
    return {{QStringLiteral("对方单位名称"), QStringLiteral("对方单位")},
            {QStringLiteral("对方帐号"), QStringLiteral("对方银行帐号")},
            {QStringLiteral("对方银行"), QStringLiteral("对方开户银行")},
            {QStringLiteral("备注"), QStringLiteral("发票编号")}};
}

QString claimSummary(const ProjectRecord& p, bool contractPlan)
{
    return QStringLiteral("支付【") + p.number + QStringLiteral("】") + p.name +
           (contractPlan ? QStringLiteral("的合同款") : QStringLiteral("的工程款"));
}

PaymentResult payOnce(Connection& c, const ProjectRecord& p, const Payment& payment, const Identity& by, const QDateTime& now)
{
    Transaction t(c);
    if (!holdProject(c, p.id))
        return {PaymentOutcome::ProjectMoved};
    // The claim is booked under the project's payment account as stored now, which is the one
    // the desk shows: one set or changed by another desk since is told, and none at all is refused.
    const QString account = codeOf(c.scalar("SELECT 对应科目 FROM 零星工程立项记录 WHERE ID = ?", {p.id}).toString());
    if (account != payment.accountCode.trimmed())
        return {PaymentOutcome::AccountChanged};
    if (account.isEmpty())
        return {PaymentOutcome::NoAccount};
    const bool contractPlan = payment.contractPlan;
    // The contract's row is held as well, so that its amount is not lowered below this payment meanwhile.
    if (contractPlan && !holdRow(c, kContracts, QStringLiteral("合同编号"), payment.key))
        return {PaymentOutcome::ProjectMoved};
    // The ceiling of all payments, to every stored decimal: the contract amount, or the budget
    // without contract. What was paid counts as stored, parts of a cent among it.
    Units ceiling = p.budgetUnits();
    if (contractPlan) {
        const RecordSet k = c.query("SELECT 合同金额 FROM 合同信息 WHERE 合同编号 = ?", {payment.key});
        if (k.isEmpty())
            return {PaymentOutcome::ProjectMoved};
        ceiling = storedUnits(k.value(0, 0));
    }
    Units total = storedUnits(paidOnPlanSum(c, contractPlan, payment.key));
    // The claim's number first: every payment row keeps it.
    const qint64 serial = Numbering::nextSerial(c, kClaims, QStringLiteral("报销单编号"), claimNumber);
    const QString number = claimNumber(serial);
    const QString table = planTable(contractPlan);
    qint64 paidNow = 0;
    QHash<qint64, PaymentLine> storedLines;
    for (const PaymentLine& l : paymentLines(c, contractPlan, payment.key))
        storedLines.insert(l.id, l);
    for (const PaymentPart& part : payment.parts) {
        if (part.amountCents <= 0)
            return {PaymentOutcome::AmountRefused, part.lineId};
        // A line changed or paid from by another desk since this one read it: its balance is not the one shown.
        if (part.asRead && storedLines.contains(part.lineId) && storedLines.value(part.lineId) != *part.asRead)
            return {PaymentOutcome::ChangedElsewhere, part.lineId};
        const RecordSet line = c.query("SELECT 付款金额 FROM " + table + " WHERE ID = ? AND " + planKey(contractPlan) + " = ?",
                                       {part.lineId, payment.key});
        if (line.isEmpty())
            return {PaymentOutcome::LineGone, part.lineId};
        // Held to the balance to every stored decimal: 0.005 left takes no cent.
        const Units left = storedUnits(line.value(0, 0)) - paidOnLineExactly(c, contractPlan, part.lineId);
        if (centsUnits(part.amountCents) > left)
            return {PaymentOutcome::BeyondLine, part.lineId, wholeCents(left)};
        // What is told as left is what may still be paid: whole cents, never above the ceiling.
        if (total + centsUnits(part.amountCents) > ceiling)
            return {PaymentOutcome::BeyondContract, part.lineId, wholeCents(ceiling - total)};
        total += centsUnits(part.amountCents);
        c.insert(paymentTable(contractPlan), {{paymentLineColumn(contractPlan), part.lineId},
                                              {"付款金额", money(part.amountCents)},
                                              {"作废", 0},
                                              {"付款日期", dateValue(payment.date)},
                                              {"凭证编号", number},
                                              {"科目代号", account},
                                              {"CzyDH", by.userCode},
                                              {"UpdateDate", now}});
        // The balance is what is planned less what is paid, to all the decimals either is stored with.
        const Units balance = storedUnits(line.value(0, 0)) - paidOnLineExactly(c, contractPlan, part.lineId);   // this payment among them
        c.execute("UPDATE " + table + " SET 余额 = ? WHERE ID = ?", {widgets::scaledText(balance, 4), part.lineId});
        paidNow += part.amountCents;
    }
    // The finance side pays the claim; the project's money left the budget with its freeze voucher.
    QList<QPair<QString, QVariant>> claim{{"报销单编号", number},
                                          {"流水号", serial},
                                          {"部门代号", p.dept},
                                          {"报销费用类别", QStringLiteral("工程款")},
                                          {"报销类型", QStringLiteral("预算")},
                                          {"报销日期", dateValue(payment.claim.filed)},
                                          {"付款方式", QStringLiteral("银行-网上银行")},
                                          {"报销单类型", QStringLiteral("合同付款")},
                                          {"制单人", by.userCode},
                                          {"报销人", by.userCode},
                                          {"CzyDH", by.userCode},
                                          {"一事一报", 0},
                                          {"updatedate", now}};
    claim += payeeTexts(payment.claim);
    const qint64 claimId = c.insert(kClaims, claim, QStringLiteral("报销单ID"));
    c.insert(kClaimLines, {{"报销单ID", claimId},
                           {"摘要", claimSummary(p, contractPlan)},
                           {"科目代号", account},
                           {"金额", money(paidNow)},
                           {"CzyDH", by.userCode},
                           {"updatedate", now}});
    t.commit();
    return {PaymentOutcome::Paid};
}

}

PaymentResult pay(Connection& c, const ProjectRecord& p, const Payment& payment, const Identity& by, const QDateTime& now)
{
    requireFit(kClaims, payeeTexts(payment.claim), payeeLabels());
    requireFit(kClaimLines, {{QStringLiteral("摘要"), claimSummary(p, payment.contractPlan)}});
    for (int attempt = 0;; ++attempt) {
        try {
            return payOnce(c, p, payment, by, now);
        } catch (const DbError& e) {
            // A claim written meanwhile outside this program took the number: number again.
            if (!e.isUniqueViolation() || attempt >= 3)
                throw;
        }
    }
}

}
