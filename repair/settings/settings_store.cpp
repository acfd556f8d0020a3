/*
 * Reads and writes the settings tables of the repair module: offices, categories, standard hours,
 * labour prices, workers, material prices and charge items. A mapper per table turns a RecordSet
 * into typed rows, and the one-row lookups share it with the lists. Updates and deletes take the
 * row as the desk read it and hand saveAsRead that value, a lambda that reads the row again and a
 * lambda that writes; the DeskSave it returns goes back to the caller. Ending a row means filling
 * 终止日期, so a Null there marks it as open. Limits on hours and material prices are checked before
 * the database is touched and refused with a DbError.
 */
#include "repair/settings/settings_store.h"
#include "repair/lookups.h"
#include "app/globals.h"
#include "app/money.h"
#include "platform/changed_columns.h"
#include "platform/db.h"
#include <QRegularExpression>
#include <cmath>

namespace settingsstore {

namespace {
// An invalid date becomes a typed Null, which is how an open row is stored; the filters on 终止日期 IS
// NULL depend on it.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
// Only the day is kept. A time stored with it never reaches the typed row, so writing back an
// untouched day would lose that time.
QDate dateOf(const RecordSet& rs, int i, const QString& col) { return rs.dateTime(i, col).date(); }
// The texts of the row's stored dates that are no real date, by column.
ImpossibleTimes impossibleOf(const RecordSet& rs, int i, std::initializer_list<const char*> columns)
{
    ImpossibleTimes out;
    // storedTime is called for what it adds to out; its result is not used here.
    for (const char* c : columns)
        storedTime(rs.value(i, QString::fromUtf8(c)), c, out);
    return out;
}

// The braces fill Office by position, so the order here must follow the order of its fields. A
// query passed in has to select all three columns.
QList<Office> officesOf(const RecordSet& rs)
{
    QList<Office> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.text(i, "GYD_DH"), rs.text(i, "Gyd_name"), rs.text(i, "对应部门代号")});
    return out;
}

QList<Category> categoriesOf(const RecordSet& rs)
{
    QList<Category> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.value(i, "ID").toLongLong(), rs.text(i, "编号"), rs.text(i, "名称"), rs.text(i, "说明")});
    return out;
}
}

// With the reception right a user gets all offices, otherwise those whose 对应部门代号 is his own
// department. Both queries select the same columns because officesOf maps either one.
QList<Office> officesByRight(Connection& db, const Identity& who)
{
    const bool allOffices = RepairLookups::hasReceptionRight(db, who);
    return officesOf(allOffices
        ? db.query("SELECT GYD_DH, Gyd_name, 对应部门代号 FROM 设置管理处 ORDER BY GYD_DH")
        : db.query("SELECT GYD_DH, Gyd_name, 对应部门代号 FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_DH",
                   {who.deptCode}));
}

// Sorting by length before the code puts "2" ahead of "10", where plain text order would do the
// reverse.
QList<Office> departmentOffices(Connection& db, const QString& deptCode)
{
    return officesOf(db.query("SELECT GYD_DH, Gyd_name, 对应部门代号 FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY "
                                  + db.dialect().length("GYD_DH") + ", GYD_DH",
                              {deptCode}));
}

QList<Category> categories(Connection& db)
{
    return categoriesOf(db.query("SELECT ID, 编号, 名称, 说明 FROM 维修项目类别 ORDER BY ID"));
}

// Shorter codes come first, as in departmentOffices; the name settles the order of categories that
// share a code.
QList<Category> categoriesByCode(Connection& db)
{
    return categoriesOf(db.query("SELECT ID, 编号, 名称, 说明 FROM 维修项目类别 ORDER BY "
                                 + db.dialect().length("编号") + ", 编号, 名称"));
}

// On false, out is left as the caller passed it.
bool category(Connection& db, qint64 id, Category* out)
{
    const QList<Category> found = categoriesOf(db.query("SELECT ID, 编号, 名称, 说明 FROM 维修项目类别 WHERE ID = ?", {id}));
    if (found.isEmpty())
        return false;
    *out = found.first();
    return true;
}

// 0 stands for a code that no category has.
qint64 categoryIdByCode(Connection& db, const QString& code)
{
    const RecordSet rs = db.query("SELECT ID FROM 维修项目类别 WHERE 编号 = ?", {code});
    return rs.count() > 0 ? rs.value(0, "ID").toLongLong() : 0;
}

qint64 insertCategory(Connection& db, const Category& c)
{
    return db.insert("维修项目类别", {{"编号", c.code}, {"名称", c.name}, {"说明", textOrNull(c.remark)}});
}

namespace {
// Wraps category() in an optional, the form in which the re-read lambdas hand a row to saveAsRead;
// no value means the row is gone.
std::optional<Category> categoryNow(Connection& db, qint64 id)
{
    Category c;
    return category(db, id, &c) ? std::optional<Category>(c) : std::nullopt;
}
}

// Name and remark are the columns written. The code is set on insert and stays, even when c
// carries another one.
DeskSave updateCategory(Connection& db, const Category& read, const Category& c)
{
    return saveAsRead<Category>(db, "维修项目类别", "ID", read.id, read, [&] { return categoryNow(db, read.id); }, [&] {
        ChangedColumns set;
        // Each change() takes the column, the value read, the new value and the value to store.
        // The remark is compared as text but stored through textOrNull, so the last two can
        // differ.
        set.change("名称", read.name, c.name, c.name).change("说明", read.remark, c.remark, textOrNull(c.remark));
        // With nothing changed there is no SET list to build a valid UPDATE from, so the statement
        // is left out and the save still counts as done.
        if (!set.isEmpty())
            db.execute("UPDATE 维修项目类别 SET " + set.sql() + " WHERE ID = ?", set.values({read.id}));
        return true;
    });
}

// Takes the whole row as read, not just its ID, so that a delete goes through the same comparison
// as an update.
DeskSave deleteCategory(Connection& db, const Category& read)
{
    return saveAsRead<Category>(db, "维修项目类别", "ID", read.id, read, [&] { return categoryNow(db, read.id); }, [&] {
        db.execute("DELETE FROM 维修项目类别 WHERE ID = ?", {read.id});
        return true;
    });
}

namespace {
// Ends before any WHERE, so callers append their own. There is no ID in it: items are found again
// by 编号.
const char* const kItemSelect = "SELECT 编号, 名称, 工时, 设置日期, 终止日期, 备注 FROM 维修项目工时设置";

QList<RepairItem> repairItemsOf(const RecordSet& rs)
{
    QList<RepairItem> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.text(i, "编号"), rs.text(i, "名称"), rs.toDouble(i, "工时"), dateOf(rs, i, "设置日期"),
                    dateOf(rs, i, "终止日期"), rs.text(i, "备注"), impossibleOf(rs, i, {"设置日期", "终止日期"})});
    return out;
}

// The store refuses what the window refuses: not every caller is the window.
void requireItemHours(double hours)
{
    // NaN is neither below 0 nor above the maximum, so the comparisons alone would let it through;
    // isfinite stops it. 0 and exactly kMaxItemHours are accepted.
    if (!std::isfinite(hours) || hours < 0)
        throw DbError(QStringLiteral("“标准工时”不能小于 0。"));
    if (hours > kMaxItemHours)
        throw DbError(QStringLiteral("“标准工时”最大为 %1。").arg(kMaxItemHours, 0, 'f', 2));
}
}

// Lists one category, shorter codes first so that "9" comes before "10".
QList<RepairItem> repairItems(Connection& db, const QString& category, bool withEnded)
{
    QString sql = QString::fromUtf8(kItemSelect) + " WHERE 类别编号 = ?";
    // Anything stored in 终止日期 counts as ended, even a value that is no real date.
    if (!withEnded)
        sql += " AND 终止日期 IS NULL";
    sql += " ORDER BY " + db.dialect().length("编号") + ", 编号";
    return repairItemsOf(db.query(sql, {category}));
}

std::optional<RepairItem> repairItem(Connection& db, const QString& code)
{
    const QList<RepairItem> found = repairItemsOf(db.query(QString::fromUtf8(kItemSelect) + " WHERE 编号 = ?", {code}));
    return found.isEmpty() ? std::nullopt : std::optional<RepairItem>(found.first());
}

// Looks across all categories and ended items too, because updates and deletes find an item by its
// code alone.
bool repairItemExists(Connection& db, const QString& code)
{
    return db.query("SELECT ID FROM 维修项目工时设置 WHERE 编号 = ?", {code}).count() > 0;
}

void insertRepairItem(Connection& db, const QString& category, const RepairItem& item)
{
    requireItemHours(item.hours);
    db.insert("维修项目工时设置", {{"编号", item.code}, {"名称", item.name}, {"设置日期", item.start},
                                   {"工时", item.hours}, {"终止日期", dateOrNull(item.end)},
                                   {"备注", textOrNull(item.remark)}, {"类别编号", category}});
}

// The hours are checked first, so a refused value throws before saveAsRead starts. The row is
// found by the code as read, and 编号 itself is not written.
DeskSave updateRepairItem(Connection& db, const RepairItem& read, const QString& category, const RepairItem& item)
{
    requireItemHours(item.hours);
    return saveAsRead<RepairItem>(db, "维修项目工时设置", "编号", read.code, read, [&] { return repairItem(db, read.code); }, [&] {
        // A day left as it was read keeps the time stored with it.
        ChangedColumns set;
        // If only the hours go from 1.5 to 2, the statement writes 工时 and 类别编号 and leaves the
        // other columns alone. The always() entry means the set is never empty, so no isEmpty()
        // test is needed here.
        set.change("名称", read.name, item.name, item.name)
            .change("设置日期", read.start, item.start, item.start)
            .change("工时", read.hours, item.hours, item.hours)
            .change("终止日期", read.end, item.end, dateOrNull(item.end))
            .change("备注", read.remark, item.remark, textOrNull(item.remark))
            .always("类别编号", category);
        db.execute("UPDATE 维修项目工时设置 SET " + set.sql() + " WHERE 编号 = ?", set.values({read.code}));
        return true;
    });
}

DeskSave deleteRepairItem(Connection& db, const RepairItem& read)
{
    return saveAsRead<RepairItem>(db, "维修项目工时设置", "编号", read.code, read, [&] { return repairItem(db, read.code); }, [&] {
        db.execute("DELETE FROM 维修项目工时设置 WHERE 编号 = ?", {read.code});
        return true;
    });
}

namespace {
// A function rather than a constant because the exact form of the amount depends on the database
// dialect. The price is selected twice: as it is, read into a double, and as 所存单价, kept just as
// the query returns it.
QString priceSelect(Connection& db)
{
    return "SELECT ID, 工时单价, " + db.dialect().exactAmount("工时单价") + " AS 所存单价, 设置日期, 终止日期, 备注"
           " FROM PG维修工时收费标准设置";
}

QList<LabourPrice> labourPricesOf(const RecordSet& rs)
{
    QList<LabourPrice> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.value(i, "ID").toLongLong(), rs.toDouble(i, "工时单价"), rs.value(i, "所存单价"), dateOf(rs, i, "设置日期"),
                    dateOf(rs, i, "终止日期"), rs.text(i, "备注")});
    // Filled in a second pass by index, which relies on the first loop having added one entry per
    // record in the same order.
    for (int i = 0; i < rs.count(); ++i)
        out[i].impossibleTimes = impossibleOf(rs, i, {"设置日期", "终止日期"});
    return out;
}

}

// Has no filter on 终止日期, so an ended price is found as well and can still be updated or deleted.
std::optional<LabourPrice> labourPrice(Connection& db, qint64 id)
{
    const QList<LabourPrice> found = labourPricesOf(db.query(priceSelect(db) + " WHERE ID = ?", {id}));
    return found.isEmpty() ? std::nullopt : std::optional<LabourPrice>(found.first());
}

QList<LabourPrice> labourPrices(Connection& db, const QString& office, bool withEnded)
{
    QString sql = priceSelect(db) + " WHERE 管理处代号 = ?";
    if (!withEnded)
        sql += " AND 终止日期 IS NULL";
    // The ID settles the order of prices that start on the same day.
    sql += " ORDER BY 设置日期, ID";
    return labourPricesOf(db.query(sql, {office}));
}

qint64 insertLabourPrice(Connection& db, const QString& office, const LabourPrice& p)
{
    return db.insert("PG维修工时收费标准设置", {{"管理处代号", office}, {"工时单价", p.price}, {"设置日期", p.start},
                                               {"终止日期", dateOrNull(p.end)}, {"备注", textOrNull(p.remark)}});
}

DeskSave updateLabourPrice(Connection& db, const LabourPrice& read, const LabourPrice& p)
{
    return saveAsRead<LabourPrice>(db, "PG维修工时收费标准设置", "ID", read.id, read, [&] { return labourPrice(db, read.id); }, [&] {
        ChangedColumns set;
        // The end date is among the columns, so this same update ends a price, or opens it again
        // when p.end is invalid and becomes Null.
        set.change("工时单价", read.price, p.price, p.price)
            .change("设置日期", read.start, p.start, p.start)
            .change("终止日期", read.end, p.end, dateOrNull(p.end))
            .change("备注", read.remark, p.remark, textOrNull(p.remark));
        if (!set.isEmpty())
            db.execute("UPDATE PG维修工时收费标准设置 SET " + set.sql() + " WHERE ID = ?", set.values({read.id}));
        return true;
    });
}

DeskSave deleteLabourPrice(Connection& db, const LabourPrice& read)
{
    return saveAsRead<LabourPrice>(db, "PG维修工时收费标准设置", "ID", read.id, read, [&] { return labourPrice(db, read.id); }, [&] {
        db.execute("DELETE FROM PG维修工时收费标准设置 WHERE ID = ?", {read.id});
        return true;
    });
}

// The join gives one row per post: someone holding two posts in the department appears twice, with
// the same 工号 and different 岗位代号. Staff without a post in the department do not appear.
QList<Candidate> candidates(Connection& db, const QString& deptCode)
{
    const RecordSet rs = db.query(
        "SELECT 员工档案.工号, 员工档案.姓名, 岗位信息new.岗位代号, 岗位信息new.岗位名称"
        " FROM 员工档案 INNER JOIN 岗位信息new ON 员工档案.工号 = 岗位信息new.工号"
        " WHERE 岗位信息new.职能部门代号 = ? ORDER BY 员工档案.工号, 岗位信息new.岗位代号",
        {deptCode});
    QList<Candidate> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.text(i, "工号"), rs.text(i, "姓名"), rs.text(i, "岗位代号"), rs.text(i, "岗位名称")});
    return out;
}

namespace {
const char* const kWorkerSelect = "SELECT ID, 工号, 姓名, 岗位, 说明, 终止日期 FROM PG维修人员";

QList<Worker> workersOf(const RecordSet& rs)
{
    QList<Worker> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.value(i, "ID").toLongLong(), rs.text(i, "工号"), rs.text(i, "姓名"), rs.text(i, "岗位"),
                    rs.text(i, "说明"), dateOf(rs, i, "终止日期")});
    for (int i = 0; i < rs.count(); ++i)
        out[i].impossibleTimes = impossibleOf(rs, i, {"终止日期"});
    return out;
}

}

// Finds ended assignments too, which the staff window needs when it reads a worker again right
// after ending him.
std::optional<Worker> worker(Connection& db, qint64 id)
{
    const QList<Worker> found = workersOf(db.query(QString::fromUtf8(kWorkerSelect) + " WHERE ID = ?", {id}));
    return found.isEmpty() ? std::nullopt : std::optional<Worker>(found.first());
}

QList<Worker> workers(Connection& db, const QString& office)
{
    // Open assignments first on every database (PostgreSQL sorts Null last).
    const QString order = " ORDER BY CASE WHEN 终止日期 IS NULL THEN 0 ELSE 1 END, 终止日期, 工号";
    const QString cols = QString::fromUtf8(kWorkerSelect);
    // An empty office means the workers kept without one. They need IS NULL, since an = comparison
    // never matches Null.
    return workersOf(office.isEmpty() ? db.query(cols + " WHERE 管理处 IS NULL" + order)
                                      : db.query(cols + " WHERE 管理处 = ?" + order, {office}));
}

// No end date is written, so a new assignment starts open. The office goes through textOrNull to
// match the IS NULL branch in workers().
qint64 insertWorker(Connection& db, const QString& office, const Worker& w)
{
    return db.insert("PG维修人员", {{"管理处", textOrNull(office)}, {"工号", w.code}, {"姓名", w.name},
                                    {"岗位", w.post}, {"说明", textOrNull(w.remark)}});
}

DeskSave updateWorker(Connection& db, const Worker& read, const Worker& w)
{
    return saveAsRead<Worker>(db, "PG维修人员", "ID", read.id, read, [&] { return worker(db, read.id); }, [&] {
        ChangedColumns set;
        // Code, name and post can all change, so another person may be put on an existing
        // assignment while its ID stays the same.
        set.change("工号", read.code, w.code, w.code)
            .change("姓名", read.name, w.name, w.name)
            .change("岗位", read.post, w.post, w.post)
            .change("说明", read.remark, w.remark, textOrNull(w.remark));
        // Nothing changed: the open assignment is still what was read.
        if (set.isEmpty())
            return true;
        // Success means exactly one row was updated. If the assignment has been ended meanwhile,
        // the WHERE matches nothing, the count is 0 and the lambda returns false.
        return db.execute("UPDATE PG维修人员 SET " + set.sql() + " WHERE ID = ? AND 终止日期 IS NULL", set.values({read.id})) == 1;
    });
}

// The condition on 终止日期 lets an assignment be ended once; a second attempt updates no row and
// cannot move the first date.
DeskSave endWorker(Connection& db, const Worker& read, const QDate& day)
{
    return saveAsRead<Worker>(db, "PG维修人员", "ID", read.id, read, [&] { return worker(db, read.id); }, [&] {
        return db.execute("UPDATE PG维修人员 SET 终止日期 = ? WHERE ID = ? AND 终止日期 IS NULL", {day, read.id}) == 1;
    });
}

namespace {
// Already contains a WHERE, unlike the other selects here, so callers must continue with AND.
// Ended prices are filtered out for all of them.
const char* const kMaterialPriceSelect = "SELECT ID, 材料编号, 材料名称, 规格型号, 单位, 计价方式, 牌价, 执行日期, 毛利对应科目编号"
                                         " FROM PG有偿服务材料牌价 WHERE 终止日期 IS NULL";

// The price is taken as text, not as a double, so its decimals reach the window and the later
// comparisons without rounding.
QList<MaterialPrice> materialPricesOf(const RecordSet& rs)
{
    QList<MaterialPrice> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.value(i, "ID").toLongLong(), rs.text(i, "材料编号"), rs.text(i, "材料名称"),
                    rs.text(i, "规格型号"), rs.text(i, "单位"), rs.text(i, "计价方式"), rs.text(i, "牌价"),
                    dateOf(rs, i, "执行日期"), rs.text(i, "毛利对应科目编号")});
    for (int i = 0; i < rs.count(); ++i)
        out[i].impossibleTimes = impossibleOf(rs, i, {"执行日期"});
    return out;
}

}

// An open price by id (an ended one counts as gone).
std::optional<MaterialPrice> materialPrice(Connection& db, qint64 id)
{
    // Update, end and delete all read the row again through here, so to them a price ended by
    // another desk looks the same as a deleted one.
    const QList<MaterialPrice> found =
        materialPricesOf(db.query(QString::fromUtf8(kMaterialPriceSelect) + " AND ID = ?", {id}));
    return found.isEmpty() ? std::nullopt : std::optional<MaterialPrice>(found.first());
}

QList<MaterialPrice> materialPrices(Connection& db, const QString& office)
{
    return materialPricesOf(
        db.query(QString::fromUtf8(kMaterialPriceSelect) + " AND 管理处 = ? ORDER BY ID", {office}));
}

// Compares digit by digit as text, so no rounding to a double can blur the limit. It expects a
// plain number; requireMaterialPrice checks the form first. The limit itself is not beyond.
bool beyondMostMaterialPrice(const QString& number)
{
    const QString t = number.trimmed();
    // Only the upper limit is tested, and a negative number cannot exceed it.
    if (t.startsWith('-'))
        return false;
    const qsizetype point = t.indexOf('.');
    QString whole = point < 0 ? t : t.left(point);
    // "+0012" becomes "12" and "0" becomes empty. Without this, leading zeros would make a small
    // number look longer, and so larger, than the limit.
    while (whole.startsWith('+') || whole.startsWith('0'))
        whole.remove(0, 1);
    QString part = point < 0 ? QString() : t.mid(point + 1);
    // "50" becomes "5". As text "250" sorts after "25", so a trailing zero would otherwise make an
    // equal fraction look greater.
    while (part.endsWith('0'))
        part.chop(1);
    // The limit is not normalised like the input, so its text must have a decimal point and no
    // leading zero.
    const QString most = QString::fromLatin1(kMostMaterialPrice);
    const QString mostWhole = most.left(most.indexOf('.'));
    // With leading zeros gone, more digits means a larger number. Text order alone would put "100"
    // before "99", so it is used only when the lengths agree.
    if (whole.size() != mostWhole.size())
        return whole.size() > mostWhole.size();
    // Fractions compare correctly from the left whatever their length. If the limit were 500.25,
    // then 500.3 would be beyond it because "3" sorts after "25", while 500.25 and 500.2 would
    // not.
    return whole > mostWhole || (whole == mostWhole && part > most.mid(most.indexOf('.') + 1));
}

// Builds the text from the same constant the test uses, so the message follows when the limit
// changes.
QString materialPriceBeyondText()
{
    return QString::fromUtf8(kMaterialPriceLabel) + QStringLiteral("不能超过") + QString::fromLatin1(kMostMaterialPrice);
}

// The "four" in this wording belongs to the 4 in requireMaterialPrice; change both together.
QString materialPriceDecimalsText()
{
    return QString::fromUtf8(kMaterialPriceLabel) + QStringLiteral("只能输入最多四位小数");
}

namespace {
// Throws with the first reason found. The form is checked first because the limit and decimals
// tests assume plain digits with at most one point.
void requireMaterialPrice(const QString& price)
{
    // Accepts "12", "12.", ".5" and "-3"; refuses an empty text, a lone ".", "1e5" and "1,000".
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = price.trimmed();
    QString refused;
    // Decimals are counted as typed: "1.2345" has 6 characters with the point at 1, giving 4,
    // which passes. "1.23450" gives 5 and is refused although its last digit is a zero.
    if (!number.match(t).hasMatch())
        refused = Money::refusal(QString::fromUtf8(kMaterialPriceLabel), Money::Fault::NoNumber);
    else if (beyondMostMaterialPrice(t))
        refused = materialPriceBeyondText();
    else if (const qsizetype point = t.indexOf('.'); point >= 0 && t.size() - point - 1 > 4)
        refused = materialPriceDecimalsText();
    if (!refused.isEmpty())
        throw DbError(refused, QString(), DbErrorKind::InputRefused);
}
}

// Stores the price as trimmed text and writes no end date, so the new price is open and appears in
// materialPrices at once.
qint64 insertMaterialPrice(Connection& db, const QString& office, const MaterialPrice& p, const QDateTime& now,
                           const QString& user)
{
    requireMaterialPrice(p.price);
    return db.insert("PG有偿服务材料牌价",
                     {{"管理处", office}, {"材料编号", p.code}, {"材料名称", p.name}, {"规格型号", textOrNull(p.model)},
                      {"单位", textOrNull(p.unit)}, {"计价方式", p.method}, {"牌价", p.price.trimmed()}, {"执行日期", p.date},
                      {"毛利对应科目编号", textOrNull(p.account)}, {"UpdateDate", now}, {"CzyDH", user}});
}

DeskSave updateMaterialPrice(Connection& db, const MaterialPrice& read, const MaterialPrice& p, const QDateTime& now,
                             const QString& user)
{
    // Only a changed price is checked, so a stored one that breaks the rules does not block a
    // change to the date, method or account.
    if (p.price != read.price)
        requireMaterialPrice(p.price);
    return saveAsRead<MaterialPrice>(db, "PG有偿服务材料牌价", "ID", read.id, read, [&] { return materialPrice(db, read.id); }, [&] {
        ChangedColumns set;
        // The material's code, name, model and unit are not written: a saved price stays with its
        // material. The two always() entries record time and user even when nothing else changed.
        set.change("计价方式", read.method, p.method, p.method)
            .change("牌价", read.price, p.price, p.price.trimmed())
            .change("执行日期", read.date, p.date, p.date)
            .change("毛利对应科目编号", read.account, p.account, textOrNull(p.account))
            .always("UpdateDate", now)
            .always("CzyDH", user);
        db.execute("UPDATE PG有偿服务材料牌价 SET " + set.sql() + " WHERE ID = ?", set.values({read.id}));
        return true;
    });
}

// Once this is stored, the row drops out of materialPrice and materialPrices, so it can no longer
// be changed or deleted through these functions.
DeskSave endMaterialPrice(Connection& db, const MaterialPrice& read, const QDate& day, const QDateTime& now,
                          const QString& user)
{
    return saveAsRead<MaterialPrice>(db, "PG有偿服务材料牌价", "ID", read.id, read, [&] { return materialPrice(db, read.id); }, [&] {
        db.execute("UPDATE PG有偿服务材料牌价 SET 终止日期 = ?, UpdateDate = ?, CzyDH = ? WHERE ID = ?",
                   {day, now, user, read.id});
        return true;
    });
}

DeskSave deleteMaterialPrice(Connection& db, const MaterialPrice& read)
{
    return saveAsRead<MaterialPrice>(db, "PG有偿服务材料牌价", "ID", read.id, read, [&] { return materialPrice(db, read.id); }, [&] {
        db.execute("DELETE FROM PG有偿服务材料牌价 WHERE ID = ?", {read.id});
        return true;
    });
}

QList<ChargeItem> chargeItems(Connection& db)
{
    const RecordSet rs = db.query("SELECT ID, DH, XM, 维修费对应 FROM SetupSFXM ORDER BY " + db.dialect().length("DH")
                                  + ", DH");
    QList<ChargeItem> out;
    // Any value other than 0 in 维修费对应 reads as marked.
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.value(i, "ID").toLongLong(), rs.text(i, "DH"), rs.text(i, "XM"), rs.toInt(i, "维修费对应") != 0});
    return out;
}

// Makes one charge item the marked one. It takes the full list as read, since the mark moves
// between rows.
DeskSave markChargeItem(Connection& db, const QList<ChargeItem>& read, qint64 id)
{
    // The choice is one of the whole list: the list as the desk read it is what must still hold.
    return saveAsRead<QList<ChargeItem>>(db, "SetupSFXM", "ID", id, read, [&] { return std::optional(chargeItems(db)); }, [&] {
        // Clears the old marks first; run after the next statement, it would wipe the new one.
        // Null needs its own test because Null <> 0 is not true in SQL.
        db.execute("UPDATE SetupSFXM SET 维修费对应 = ? WHERE 维修费对应 <> ? OR 维修费对应 IS NULL", {0, 0});
        // Returns false when no row has this ID, for instance because the item was deleted.
        return db.execute("UPDATE SetupSFXM SET 维修费对应 = ? WHERE ID = ?", {1, id}) == 1;
    });
}

}
