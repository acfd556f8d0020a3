/*
 * Holds the SQL for applications, approvals, attachments and addresses, and maps rows to the
 * structures the windows use. Project queries share one SELECT and go through readProjects(),
 * which works out the state from the dates and fills the record with SheetReader. Changes to an
 * application are tied to its still being new: kIsNew sits in the WHERE clause of the update,
 * submit and void statements, and an affected row count other than 1 means that it no longer is.
 * Insert, update and submit each run in a transaction, so the project, its files and its approval
 * steps are stored together or not at all.
 */
#include "projects/application_store.h"

#include "app/numbering.h"
#include "platform/changed_columns.h"
#include "platform/input_limits.h"
#include "widgets/date_time_text.h"
#include "widgets/number_text.h"
#include <cmath>

namespace application {

namespace {
// The short date, and the time when it is not midnight.
QString shortDateText(const QDate& d, const QTime& t)
{
    QString s;
    widgets::writeDefaultDateTime(s, d, t);
    return s;
}
}

// The cursor's direct date form is tried first and the general conversion is the fallback. Null
// gives an empty text.
QString dateText(const RowCursor& r, int col)
{
    QDate d;
    QTime t;
    if (r.storedDateTime(col, d, t))
        return shortDateText(d, t);
    if (r.isNull(col))
        return QString();
    const QDateTime v = toDateTime(r.value(col));
    return shortDateText(v.date(), v.time());
}

// Formats a date like dateText() but remembers the last one, as neighbouring rows often share a
// date. The returned reference can change with the next call, so callers copy it into the record
// at once. A Null leaves the remembered date alone.
const QString& DateTexts::read(const RowCursor& r, int col)
{
    QDate d;
    QTime t;
    if (!r.storedDateTime(col, d, t)) {
        if (r.isNull(col)) {
            static const QString none;
            return none;
        }
        const QDateTime v = toDateTime(r.value(col));
        d = v.date();
        t = v.time();
    }
    // m_read covers the first call, when the remembered date and time do not yet belong to any
    // text.
    if (!m_read || d != m_date || t != m_time) {
        m_text = shortDateText(d, t);
        m_date = d;
        m_time = t;
        m_read = true;
    }
    return m_text;
}

namespace {

// Appended to a WHERE clause that already has a condition, hence the leading space and AND.
// Testing in the writing statement itself leaves no gap between check and change.
const char* const kIsNew = " AND 提交审批日期 IS NULL AND 作废日期 IS NULL";

QVariant nullWhenEmpty(const QString& s)
{
    // The Null carries the string type, so the driver still knows what kind of parameter is bound.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

QVariant dateValue(const QString& text)
{
    // "2026-03-05" becomes that day at 00:00. Any other form, such as a stored date shown with its
    // time, becomes a Null; updateApplication() relies on both sides of its comparison doing so
    // alike.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}


// An amount with two decimals at least and every digit stored; empty for Null.
QString moneyText(const RowCursor& r, int col)
{
    return r.isNull(col) ? QString() : widgets::exactAmountText(r.value(col));
}

// Reads the rows of a SELECT of kProjectColumns; `place(state)` gives the record each row of
// that state is read into (built in place: a hundred thousand projects are not copied).
template <class Place>
void readProjects(RowCursor r, Place place)
{
    // Columns are looked up by name once, before the loop, so no row pays for the search.
    const SheetReader fields(r);
    const int submitted = r.column(u"提交审批日期"), settledSum = r.column(u"结算金额"), progress = r.column(u"进度"),
              approved = r.column(u"审批日期"), passed = r.column(u"审批通过"), remark = r.column(u"备注"),
              settled = r.column(u"结算日期"), started = r.column(u"开工日期"), budget = r.column(u"预算");
    // One text memory per column: sharing one would make the two dates push each other out on
    // every row.
    DateTexts approvedTexts, startedTexts;
    while (r.next()) {
        State state;
        // The tests follow the order of the process, and the first missing value decides.
        // Submitted and approved with outcome 1 but no settlement date gives Underway; with
        // outcome 0 it is Rejected whatever the settlement date says.
        if (r.isNull(submitted))
            state = State::New;
        else if (r.isNull(approved))
            state = State::InApproval;
        else if (r.isNull(passed))
            continue;   // an approval that ended without an outcome
        else if (r.toLongLong(passed) == 0)
            state = State::Rejected;
        else
            state = r.isNull(settled) ? State::Underway : State::Completed;
        // Called once the state is known, so skipped rows create no record. The reference has to
        // stay valid just until the end of this round.
        Project& p = place(state);
        p.state = state;
        fields.read(r, p);
        if (p.state != State::New) {
            p.approved = approvedTexts.read(r, approved);
            p.started = startedTexts.read(r, started);
            p.remark = r.text(remark);
        }
        // Values that do not belong to a state are left at their defaults, so a budget on a
        // rejected project is not shown.
        if (p.state == State::Underway || p.state == State::Completed)
            p.budget = moneyText(r, budget);
        if (p.state == State::Underway)
            p.progress = r.text(progress);
        if (p.state == State::Completed)
            p.settled = moneyText(r, settledSum);
    }
}

QString projectSelect(const QString& where)
{
    // The slips are summed per project before the join. Joining them directly would repeat a
    // project for each slip, whereas now it has one row, with a Null budget if it has no slips.
    // `where` becomes part of the SQL, so values must go through its ? marks.
    return "SELECT " + projectColumns() +
           " FROM 零星工程立项记录 P LEFT JOIN (SELECT 工程编号, SUM(预算) AS 预算 FROM 零星工程确认单 GROUP BY 工程编号) YS"
           " ON P.立项编号 = YS.工程编号 WHERE " + where + " ORDER BY P.ID";
}

// Must run inside the caller's transaction, as it opens none itself. All the names are checked
// against the column before the first insert.
void addFiles(Connection& c, const QString& number, const QList<NewFile>& files)
{
    QList<FieldText> names;
    for (const NewFile& f : files)
        names.append({QStringLiteral("附件"), f.name, QStringLiteral("零星工程附件"), QStringLiteral("附件名称")});
    requireFit(names);
    for (const NewFile& f : files)
        c.insert(QStringLiteral("零星工程附件"), {{QStringLiteral("编号"), number},
                                                  {QStringLiteral("性质"), QStringLiteral("申请")},
                                                  {QStringLiteral("附件名称"), f.name},
                                                  {QStringLiteral("附件内容"), f.bytes}});
}

// Lists what the sheet may write, for insert and update alike. The order must be the same on every
// call because updateApplication() pairs two of these lists by index. Name and applicant are
// passed as they are, while the other texts become Null when empty.
QList<QPair<QString, QVariant>> sheetFields(const Project& p)
{
    return {{QStringLiteral("工程名称"), p.name},
            {QStringLiteral("申报人"), p.applicant},
            {QStringLiteral("申报日期"), dateValue(p.applied)},
            {QStringLiteral("工程期限"), nullWhenEmpty(p.period)},
            {QStringLiteral("工程类别"), nullWhenEmpty(p.category)},
            {QStringLiteral("急修项目"), nullWhenEmpty(p.urgent)},
            {QStringLiteral("工程地址"), nullWhenEmpty(p.address)},
            {QStringLiteral("工程介绍"), nullWhenEmpty(p.intro)},
            {QStringLiteral("业委会要求"), nullWhenEmpty(p.funderAsk)}};
}

// The sheet's texts against their columns, named as the sheet names them.
void requireSheetFits(const Project& p)
{
    // Three columns have a different caption on the sheet; the map makes a message use the caption
    // the user sees.
    requireFit(QStringLiteral("零星工程立项记录"), sheetFields(p),
               {{QStringLiteral("工程名称"), QStringLiteral("工程部位或项目(名称)")},
                {QStringLiteral("工程介绍"), QStringLiteral("情况概述")},
                {QStringLiteral("业委会要求"), QStringLiteral("出资方（业委会）要求")}});
}

}

const QString& projectColumns()
{
    // The prefixes P and YS are the aliases of projectSelect(). Readers find columns by name, so
    // the order here is free, but a column they ask for must be listed.
    static const QString columns = QStringLiteral(
        "P.ID, P.立项编号, P.工程名称, P.工程地址, P.工程类别, P.对应管理处, P.对应部门, P.工程期限, P.工程介绍, "
        "P.业委会要求, P.提交审批日期, P.结算金额, P.进度, P.审批日期, P.审批通过, P.备注, P.结算日期, P.急修项目, "
        "P.申报人, P.开工日期, P.申报日期, YS.预算");
    return columns;
}

// Resolves the column positions for one result. The reader must then be used with rows of that
// same query.
SheetReader::SheetReader(const RowCursor& r)
    : m_id(r.column(u"ID")), m_number(r.column(u"立项编号")), m_name(r.column(u"工程名称")),
      m_address(r.column(u"工程地址")), m_category(r.column(u"工程类别")), m_office(r.column(u"对应管理处")),
      m_dept(r.column(u"对应部门")), m_period(r.column(u"工程期限")), m_intro(r.column(u"工程介绍")),
      m_funder(r.column(u"业委会要求")), m_urgent(r.column(u"急修项目")), m_applicant(r.column(u"申报人")),
      m_applied(r.column(u"申报日期"))
{
}

void SheetReader::read(const RowCursor& r, Project& p) const
{
    p.id = r.toLongLong(m_id);
    p.number = r.text(m_number);
    p.name = r.text(m_name);
    p.office = r.text(m_office);
    p.dept = r.text(m_dept);
    p.category = r.text(m_category);
    // Goes through the date memory, which changes even though this method is const.
    p.applied = m_appliedTexts.read(r, m_applied);
    p.address = r.text(m_address);
    p.period = r.text(m_period);
    p.intro = r.text(m_intro);
    p.funderAsk = r.text(m_funder);
    p.urgent = r.text(m_urgent);
    p.applicant = r.text(m_applicant);
}

// A matching row in 专项审核权限表 for the user's department and post opens every office. Otherwise the
// user gets the offices whose department belongs to a post held under their user code. everyOffice
// tells the caller which case applied.
OfficeChoice officesByRight(Connection& c, const Identity& id, const QString& right)
{
    OfficeChoice out;
    out.everyOffice = c.scalar("SELECT COUNT(*) FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?",
                               {right, id.deptCode, id.postCode})
                          .toInt() > 0;
    const QString sql = out.everyOffice
                            ? QStringLiteral("SELECT GYD_DH, Gyd_name, 对应部门代号, 商用物业 FROM 设置管理处 ORDER BY GYD_DH")
                            : QStringLiteral("SELECT GYD_DH, Gyd_name, 对应部门代号, 商用物业 FROM 设置管理处 WHERE 对应部门代号 IN "
                                             "(SELECT 职能部门代号 FROM 岗位信息new WHERE 工号 = ?) ORDER BY GYD_DH");
    // The first statement has no ? and the second has one, so the value list must switch together
    // with the SQL.
    RowCursor r = c.rows(sql, out.everyOffice ? QVariantList{} : QVariantList{id.userCode});
    // A Null in 商用物业 counts as not commercial.
    while (r.next())
        out.offices.append({r.text(0), r.text(1), r.text(2), !r.isNull(3) && r.toLongLong(3) != 0});
    return out;
}

QList<Office> offices(Connection& c, const Identity& id)
{
    return officesByRight(c, id, QStringLiteral("工程项目立项")).offices;
}

QHash<QString, QString> officeNames(Connection& c)
{
    QHash<QString, QString> out;
    RowCursor r = c.rows("SELECT GYD_DH, Gyd_name FROM 设置管理处 ORDER BY GYD_DH");
    // If a code occurred twice, the later row would replace the earlier one.
    while (r.next())
        out.insert(r.text(0), r.text(1));
    return out;
}

QString projectListSql()
{
    return projectSelect(QStringLiteral("P.对应管理处 = ? AND P.作废日期 IS NULL"));
}

ProjectLists projects(Connection& c, const QString& office)
{
    ProjectLists lists;
    projects(c, office, lists);
    return lists;
}

void projects(Connection& c, const QString& office, ProjectLists& lists)
{
    // The caller's lists are reused, so they are emptied first; otherwise a reload would add to
    // the old rows.
    for (QList<Project>& l : lists)
        l.clear();
    try {
        // The state's number is the index of its list, so ProjectLists needs a place for every
        // State value. The record is built inside the list and filled there.
        readProjects(c.rows(projectListSql(), {office}),
                     [&](State s) -> Project& { return lists[int(s)].emplaceBack(); });
    } catch (...) {
        // A failure halfway leaves some projects already read. They are removed before the error
        // goes on, so a partial result cannot pass for a full one.
        for (QList<Project>& l : lists)
            l.clear();
        throw;
    }
}

// Empty for an unknown number and equally for an application already submitted or voided. Callers
// that must tell these apart, such as updateApplication(), check for the row first.
std::optional<Project> newApplication(Connection& c, const QString& number)
{
    std::optional<Project> found;
    readProjects(c.rows(projectSelect(QStringLiteral("P.立项编号 = ? AND P.提交审批日期 IS NULL AND P.作废日期 IS NULL")), {number}),
                 [&](State) -> Project& { return found.emplace(); });
    return found;
}

QString projectNumber(const QString& letters, const QString& office, int year, qint64 serial)
{
    // Letters "DT", office "A01", year 2026 and serial 37 give "DT-A01(2026)-00000037"; without
    // letters it starts with "LX". The serial is padded to eight digits, and a longer one is
    // written in full.
    return (letters.isEmpty() ? QStringLiteral("LX") : letters) + '-' + office + '(' + QString::number(year) + ")-" +
           QString("%1").arg(serial, 8, 10, QChar('0'));
}

Created insertApplication(Connection& c, const Project& p, const QString& letters, const Identity& by,
                          const QDateTime& now, const QList<NewFile>& files)
{
    // Outside the loop, since a text that does not fit would fail the same way on every attempt.
    requireSheetFits(p);
    // Just a unique violation leads to another round with a newly drawn serial. The twentieth
    // failure, like any other error, is passed to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            // Each attempt has its own transaction, so a failed one leaves no project without its
            // files behind.
            Transaction t(c);
            // nextSerial() gets the same rule that builds the stored number, so the serial is
            // judged by exactly the text that will be inserted.
            const auto numberOf = [&](qint64 serial) { return projectNumber(letters, p.office, now.date().year(), serial); };
            const qint64 n = Numbering::nextSerial(c, QStringLiteral("零星工程立项记录"), QStringLiteral("立项编号"), numberOf);
            const QString number = numberOf(n);
            QList<QPair<QString, QVariant>> fields{{QStringLiteral("立项编号"), number},
                                                   {QStringLiteral("流水号"), n},
                                                   {QStringLiteral("对应管理处"), p.office},
                                                   {QStringLiteral("对应部门"), p.dept},
                                                   {QStringLiteral("CzyDH"), by.userCode},
                                                   {QStringLiteral("UpdateDate"), now}};
            fields += sheetFields(p);
            const qint64 id = c.insert(QStringLiteral("零星工程立项记录"), fields);
            addFiles(c, number, files);
            t.commit();
            return {id, number, n};
        } catch (const DbError& e) {
            // Stored by other means than this program between the look and the insert.
            if (!e.isUniqueViolation() || attempt >= 20)
                throw;
        }
    }
}

// `read` is the project as the desk loaded it and `p` the same project with the typed changes. The
// early returns leave the transaction uncommitted, and each names a different reason for the sheet
// to explain.
Update updateApplication(Connection& c, const Project& read, const Project& p, const QList<NewFile>& files)
{
    requireSheetFits(p);
    Transaction t(c);
    // Comes before the read, so the comparison below is made on a row already held for this
    // transaction. No row at all means that it was deleted.
    if (!holdRow(c, QStringLiteral("零星工程立项记录"), QStringLiteral("立项编号"), p.number))
        return Update::Gone;
    const std::optional<Project> stored = newApplication(c, p.number);
    if (!stored)
        return Update::NotNew;
    // Every value that Project compares counts, not just those this desk edited. A single
    // difference refuses the whole save, so another desk's work is not overwritten.
    if (*stored != read)
        return Update::ChangedElsewhere;
    // Only what the desk changed is written: a field left as it was read keeps what is stored
    // (the time of the date, CR LF, a Null).
    const QList<QPair<QString, QVariant>> before = sheetFields(read), after = sheetFields(p);
    ChangedColumns set;
    // The number is set to itself so that SET is never empty, for instance when the user added a
    // file and changed no field.
    set.always(QStringLiteral("立项编号"), p.number);
    for (int i = 0; i < after.size(); ++i)
        set.change(after[i].first, before[i].second, after[i].second, after[i].second);
    // The number in set.values() fills the last ?, after those of the changed columns. The
    // new-application condition is tested once more at the moment of writing.
    if (c.execute("UPDATE 零星工程立项记录 SET " + set.sql() + " WHERE 立项编号 = ?" + kIsNew, set.values({p.number})) != 1)
        return Update::NotNew;
    addFiles(c, p.number, files);
    t.commit();
    return Update::Saved;
}

// Copies the configured steps of the project's category into its own approval path and opens the
// first of them, or all when the category is parallel. Later changes to the configuration
// therefore do not alter the copied rows.
Submission submit(Connection& c, const QString& number, const QDateTime& now)
{
    Transaction t(c);
    const RecordSet project = c.query(QString("SELECT 工程类别 FROM 零星工程立项记录 WHERE 立项编号 = ?") + kIsNew, {number});
    if (project.isEmpty())
        return Submission::NotNew;
    const QString category = project.text(0, 0);
    const RecordSet steps =
        c.query("SELECT 序, 部门, 岗位, 决策 FROM 零星工程立项审批环节设置 WHERE 类别 = ? ORDER BY 序", {category});
    // Returned before anything is written, so an application without configured steps stays new
    // and can be submitted later.
    if (steps.isEmpty())
        return Submission::NoSteps;
    const RecordSet kind = c.query("SELECT 平行 FROM 零星工程项目类别 WHERE 类别 = ? ORDER BY ID", {category});
    // A category without a row here is treated as one step after another.
    const bool parallel = !kind.isEmpty() && kind.value(0, 0).toInt() != 0;
    // The date set here ends the "new" state. If another desk submitted or voided it since the
    // first query, no row matches and no steps are inserted.
    if (c.execute(QString("UPDATE 零星工程立项记录 SET 提交审批日期 = ? WHERE 立项编号 = ?") + kIsNew, {now, number}) != 1)
        return Submission::NotNew;
    for (int i = 0; i < steps.count(); ++i) {
        const QVariantList values{number, steps.value(i, 0).toInt(), steps.text(i, 1), steps.text(i, 2), steps.value(i, 3).toInt() != 0 ? 1 : 0};
        c.execute("INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES (?, ?, ?, ?, ?)", values);
        // With three steps, 审批路径 always gets three rows; 审批表 gets one in sequence and three in
        // parallel.
        if (parallel || i == 0)
            c.execute("INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策) VALUES (?, ?, ?, ?, ?)", values);
    }
    t.commit();
    return Submission::Submitted;
}

bool voidApplication(Connection& c, qint64 id, const QString& userCode, const QDateTime& now)
{
    // A single statement needs no explicit transaction. False means the id is unknown or the
    // application was already submitted or voided.
    return c.execute(QString("UPDATE 零星工程立项记录 SET 作废日期 = ?, CzyDH = ?, UpdateDate = ? WHERE ID = ?") + kIsNew,
                     {now, userCode, now, id}) == 1;
}

QList<ProgressStep> progress(Connection& c, const QString& number)
{
    // A step whose post or department has since been removed keeps its place, named by its codes.
    RowCursor r = c.rows("SELECT A.审批人, A.审批日期, A.同意, A.审批意见, D.职能部门名称, G.岗位名称, E.姓名, A.部门, A.岗位"
                         " FROM 零星工程审批表 A LEFT JOIN 职能部门new D ON A.部门 = D.职能部门编号"
                         " LEFT JOIN 岗位信息new G ON A.岗位 = G.岗位代号 LEFT JOIN 员工档案 E ON G.工号 = E.工号"
                         " WHERE A.编号 = ? ORDER BY A.序, A.ID",
                         {number});
    QList<ProgressStep> out;
    while (r.next()) {
        ProgressStep s;
        s.department = r.isNull(4) ? r.text(7) : r.text(4);
        s.post = r.isNull(5) ? r.text(8) : r.text(5);
        // The recorded approver comes first; until there is one, the person now assigned to the
        // post is shown.
        s.person = r.isNull(0) ? r.text(6) : r.text(0);
        // Stays unset while the step is open. This matters because `agreed` is false both for a
        // refusal and for a step without an answer.
        if (!r.isNull(1))
            s.decided = toDateTime(r.value(1));
        s.agreed = !r.isNull(2) && r.toLongLong(2) != 0;
        s.opinion = r.text(3);
        out.append(s);
    }
    return out;
}

QList<Attachment> attachments(Connection& c, const QString& number)
{
    // The content is left out so that listing stays light; attachmentContent() fetches it by id.
    RowCursor r = c.rows("SELECT ID, 性质, 附件名称, 序 FROM 零星工程附件 WHERE 编号 = ? ORDER BY ID", {number});
    QList<Attachment> out;
    while (r.next())
        out.append({r.toLongLong(0), r.text(2), r.text(1), r.isNull(3) ? QString() : QString::number(r.toLongLong(3))});
    return out;
}

std::optional<QByteArray> attachmentContent(Connection& c, qint64 id)
{
    const RecordSet rs = c.query("SELECT 附件内容 FROM 零星工程附件 WHERE ID = ?", {id});
    // No row is told apart from an attachment with empty content, which gives an empty array.
    if (rs.isEmpty())
        return std::nullopt;
    return rs.value(0, 0).toByteArray();
}

// Gives one row per room, and a single row without a room for a building that has none. Both
// queries return twelve columns in the same positions, so one loop reads either.
QList<AddressRow> addressRows(Connection& c, const QString& office, bool commercial, const QDate& today)
{
    const Dialect& d = c.dialect();
    // Sorting by length first puts "2" before "10", which plain text order would reverse.
    auto len = [&](const QString& e) { return d.length(e) + ", " + e; };
    const QString parts = "B.L_ID, B.地址1, B.字1, B.地址2, B.字2, B.地址3, B.字3, B.地址4, B.字4";
    const QString addressOrder = len("B.地址1") + ", " + len("B.地址2") + ", " + len("B.地址3") + ", " + len("B.地址4");
    QString sql;
    QVariantList values;
    if (!commercial) {
        sql = "SELECT " + parts + ", S.室, S.字, S.S_ID FROM 楼表 B LEFT JOIN 室表 S ON B.L_ID = S.L_ID"
              " WHERE B.管理处 = ? ORDER BY " + addressOrder + ", " + len("S.室");
        values = {office};
    } else {
        // Valid today: begun on or before today, not ended by the end of today.
        const QDateTime tomorrow(today.addDays(1), QTime(0, 0));
        // The room dates are tested inside the subquery. In the outer WHERE they would drop a
        // building whose rooms have all expired. For today 2026-03-05 the limit is 2026-03-06
        // 00:00: a start at 18:00 today counts, an end today does not. NULL AS 字 keeps S_ID in
        // column 11.
        sql = "SELECT " + parts + ", U.室, NULL AS 字, U.S_ID FROM 楼表 B LEFT JOIN"
              " (SELECT S_ID, L_ID, 室, 层次 FROM 室表 WHERE (开始日期 IS NULL OR 开始日期 < ?)"
              " AND (结束日期 IS NULL OR 结束日期 >= ?)) U ON B.L_ID = U.L_ID"
              " WHERE B.管理处 = ? AND (B.开始日期 IS NULL OR B.开始日期 < ?) AND (B.终止日期 IS NULL OR B.终止日期 >= ?)"
              " ORDER BY " + len("B.楼编号") + ", " + addressOrder + ", " + len("U.层次") + ", " + len("U.室");
        // In the order of the ? marks: two for the rooms, the office, then two for the building.
        values = {tomorrow, tomorrow, office, tomorrow, tomorrow};
    }
    RowCursor r = c.rows(sql, values);
    QList<AddressRow> out;
    while (r.next()) {
        AddressRow a;
        a.building = r.toLongLong(0);
        // Columns 1 to 8 are the four address parts, each followed by its suffix, joined without
        // separators.
        for (int i = 1; i <= 8; ++i)
            a.buildingText += r.text(i);
        // Null in 室 marks a building without a room to list; its room key and text stay empty.
        if (!r.isNull(9)) {
            a.roomKey = QString::number(r.toLongLong(11));
            a.roomText = r.text(9) + r.text(10);
        }
        out.append(a);
    }
    return out;
}

}
