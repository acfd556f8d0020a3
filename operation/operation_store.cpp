/*
 * Holds the SQL behind the equipment tree, time slots, running plans, running records, the
 * monitoring board and internal repair orders. Reads map columns to structs by position, so a
 * column list and its reader change together. Writes that may meet another user's change open a
 * Transaction and check the stored state inside it; a return ahead of commit() is how they refuse.
 * Such refusals come back as values, for example a SaveOutcome, an id of 0 or an empty order
 * number, while database errors travel as DbError.
 */
#include "operation/operation_store.h"
#include "platform/input_limits.h"
#include "app/repair_order.h"
#include <algorithm>

namespace operation {

namespace {

QVariant textOrNull(const QString& s)
{
    // An empty text becomes a typed null, so the column holds NULL and not an empty string.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The column of an hour's lamp; `hour` is 0..23, checked by the callers' callers.
QString hourColumn(int hour)
{
    // Hour 7 gives 状态07, hour 23 状态23. The name goes into the SQL text, since a column name cannot
    // be a bound value, so the hour has to be in range; Q_ASSERT checks that in debug builds
    // alone.
    Q_ASSERT(hour >= 0 && hour < 24);
    return QStringLiteral("状态%1").arg(hour, 2, 10, QLatin1Char('0'));
}

QString hourColumns()
{
    // Kept in hour order, because hoursAt finds an hour by its position.
    QStringList cols;
    for (int h = 0; h < 24; ++h)
        cols << hourColumn(h);
    return cols.join(", ");
}

const QString kSlotSelect = QStringLiteral("SELECT ID, 设备, 开始时间, 结束时间, 计划内容, 运行控制 FROM 设备运行时段设置");

// A row of kSlotSelect.
TimeSlot slotAt(const RowCursor& r) { return {r.toLongLong(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)}; }

const QString kRecordSelect =
    QStringLiteral("SELECT ID, 设备编号, 年, 月, 日, 时间, 状态, 状态说明, 记录人, 记录时间 FROM 设备运行记录");

// A row of kRecordSelect.
RunRecord recordAt(const RowCursor& r)
{
    return {r.toLongLong(0), r.text(1), int(r.toLongLong(2)), int(r.toLongLong(3)), int(r.toLongLong(4)), r.text(5),
            int(r.toLongLong(6)), r.text(7), r.text(8), toDateTime(r.value(9))};
}

// The 24 hour columns standing from position `first` on; an empty hour stays unset.
Hours hoursAt(const RowCursor& r, int first)
{
    // dayRow passes 3 and departmentDayRows 2, the number of columns ahead of 状态00, so in dayRow
    // hour 5 is position 8. An unset hour differs from a stored 0: it shows no lamp, and
    // carryForward may still fill it.
    Hours hours;
    for (int h = 0; h < 24; ++h)
        if (!r.isNull(first + h))
            hours[h] = int(r.toLongLong(first + h));
    return hours;
}

// The last earlier day's hour 23 of the item, Off when there is none or it is empty.
int carriedIntoDay(Connection& c, qint64 item, const QDate& day)
{
    // The last earlier day need not be yesterday: with rows for the 5th and the 9th, the 12th
    // takes hour 23 of the 9th. If that is empty, the 5th is not consulted.
    const RecordSet r = c.query(c.dialect().limit("SELECT 状态23 FROM 设备监控表 WHERE 项目ID = ? AND 日期 < ? ORDER BY 日期 DESC", 1),
                                {item, midnight(day)});
    return r.isEmpty() || r.value(0, 0).isNull() ? int(Off) : r.value(0, 0).toInt();
}

}

bool departmentHasLiveEquipment(Connection& c, const QString& dept, const QDate& since)
{
    return c.scalar("SELECT COUNT(*) FROM 设备 WHERE 部门编号 = ? AND (报废日期 IS NULL OR 报废日期 >= ?)",
                    {dept, midnight(since)}).toInt() > 0;
}

QList<TreeCategory> treeCategories(Connection& c)
{
    // EquipmentTree::load hangs a category under its parent only if the parent was added before,
    // hence lower 级别 first, then shorter codes, which puts 9 ahead of 10. Codes are trimmed
    // because they become node keys.
    return mapRows(c, "SELECT 编号, 名称, 上级编号 FROM 设备类别 ORDER BY 级别, LENGTH(编号), 编号", {},
                   [](const RowCursor& r) { return TreeCategory{r.text(0).trimmed(), r.text(1), r.text(2).trimmed()}; });
}

QList<TreeEquipment> liveEquipment(Connection& c, const QString& dept, const QDate& since)
{
    // Equipment scrapped on or after the given day is still listed; the last field marks it by the
    // mere presence of a date, and the tree shows it in red.
    return mapRows(c,
                   "SELECT 编号, 名称, 类型, 所属设备编号, 报废日期 FROM 设备"
                   " WHERE 部门编号 = ? AND (报废日期 IS NULL OR 报废日期 >= ?) ORDER BY 编号",
                   {dept, midnight(since)},
                   [](const RowCursor& r) { return TreeEquipment{r.text(0), r.text(1), r.text(2), r.text(3), !r.isNull(4)}; });
}

// ---- running time slots

QList<TimeSlot> slotsOf(Connection& c, const QString& equipment)
{
    return mapRows(c, kSlotSelect + " WHERE 设备 = ? ORDER BY 开始时间, 结束时间, ID", {equipment}, slotAt);
}

std::optional<TimeSlot> slotById(Connection& c, qint64 id)
{
    return mapFirstRow(c, kSlotSelect + " WHERE ID = ?", {id}, slotAt);
}

bool slotExists(Connection& c, const TimeSlot& s)
{
    // 运行控制 is not compared: a slot that differs from a stored one in that alone counts as
    // existing.
    return c.scalar("SELECT COUNT(*) FROM 设备运行时段设置 WHERE 设备 = ? AND 开始时间 = ? AND 结束时间 = ? AND 计划内容 = ?",
                    {s.equipment, s.start, s.end, s.content}).toInt() > 0;
}

qint64 insertSlot(Connection& c, const TimeSlot& s)
{
    requireFit({{"计划内容及运行要求", s.content, "设备运行时段设置", "计划内容"}});
    return c.insert("设备运行时段设置", {{"设备", s.equipment}, {"开始时间", s.start}, {"结束时间", s.end},
                                        {"计划内容", s.content}, {"运行控制", s.control}});
}

// ---- running plans

QList<PlanRun> conflictingRuns(Connection& c, const TimeSlot& slot, int year, int month)
{
    QString sql = "SELECT 设备运行计划.ID, 设备运行计划.设备, 年度, 月份, 开始日期, 结束日期, 时段ID"
                  " FROM 设备运行计划 INNER JOIN 设备运行时段设置 ON 设备运行计划.时段ID = 设备运行时段设置.ID"
                  " WHERE 年度 = ? AND 月份 = ? AND 设备运行计划.设备 = ?";
    QVariantList values{year, month, slot.equipment};
    // For other slots, any run of the equipment in the month conflicts. A daily one clashes with
    // continuous runs and with daily runs of the same start and end: 08:00 to 12:00 can share its
    // days with 13:00 to 17:00. The added values must follow the order of the added question
    // marks.
    if (slot.control == kDailyStartStop) {
        sql += " AND (运行控制 = ? OR (运行控制 = ? AND 开始时间 = ? AND 结束时间 = ?))";
        values << QString(kContinuous) << QString(kDailyStartStop) << slot.start << slot.end;
    }
    sql += " ORDER BY 开始日期, 设备运行计划.ID";
    return mapRows(c, sql, values, [](const RowCursor& r) {
        return PlanRun{r.toLongLong(0), r.text(1), int(r.toLongLong(2)), int(r.toLongLong(3)), int(r.toLongLong(4)),
                       int(r.toLongLong(5)), r.toLongLong(6)};
    });
}

QList<int> takenDays(Connection& c, const TimeSlot& slot, int year, int month)
{
    QList<int> days;
    for (const PlanRun& run : conflictingRuns(c, slot, year, month))
        for (int d = run.firstDay; d <= run.lastDay; ++d)
            days << d;
    // Runs 3 to 5 and 5 to 7 give 3, 4, 5, 6, 7. The sort has to come first, as std::unique drops
    // equal neighbours only.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

SaveResult savePlanRuns(Connection& c, const TimeSlot& slot, int year, int month, const QList<QPair<int, int>>& runs)
{
    Transaction t(c);
    // Held before the taken days are read, so that plan saves and deletions for one equipment take
    // turns; otherwise two saves could both find a day free.
    holdRow(c, "设备", "编号", slot.equipment);
    // Another workstation may have planned the days since the calendar was drawn.
    const QList<int> taken = takenDays(c, slot, year, month);
    SaveResult result;
    // The runs are checked in full before the first insert. With day 10 taken, a run 8 to 12
    // returns no ids and day 10, the first clash met.
    for (const auto& run : runs)
        for (int d = run.first; d <= run.second; ++d)
            if (taken.contains(d))
                return {{}, d};
    for (const auto& run : runs)
        result.ids << c.insert("设备运行计划", {{"设备", slot.equipment}, {"年度", year}, {"月份", month},
                                                {"开始日期", run.first}, {"结束日期", run.second}, {"时段ID", slot.id}});
    t.commit();
    return result;
}

QList<PlanLine> departmentPlans(Connection& c, const QString& dept, int year, int fromMonth, int toMonth)
{
    // The order keeps the runs of one equipment and slot next to each other, by month and day.
    // Both end months are included. The slot's equipment is filled from the plan's column 0.
    return mapRows(c,
        "SELECT 设备运行计划.设备, 部门设备.名称, 设备运行计划.月份, 设备运行计划.开始日期, 设备运行计划.结束日期,"
        " 设备运行时段设置.ID, 设备运行时段设置.开始时间, 设备运行时段设置.结束时间, 设备运行时段设置.计划内容, 设备运行时段设置.运行控制"
        " FROM 设备运行计划 INNER JOIN 设备运行时段设置 ON 设备运行计划.时段ID = 设备运行时段设置.ID"
        " INNER JOIN 部门设备 ON 设备运行计划.设备 = 部门设备.编号"
        " WHERE 设备运行计划.年度 = ? AND 部门设备.部门编号 = ? AND 设备运行计划.月份 >= ? AND 设备运行计划.月份 <= ?"
        " ORDER BY 设备运行计划.设备, 设备运行时段设置.开始时间, 设备运行时段设置.结束时间, 设备运行时段设置.计划内容,"
        " 设备运行计划.月份, 设备运行计划.开始日期",
        {year, dept, fromMonth, toMonth}, [](const RowCursor& r) {
            return PlanLine{r.text(0), r.text(1), int(r.toLongLong(2)), int(r.toLongLong(3)), int(r.toLongLong(4)),
                            {r.toLongLong(5), r.text(0), r.text(6), r.text(7), r.text(8), r.text(9)}};
        });
}

SaveOutcome deletePlanRuns(Connection& c, const QString& equipment, qint64 slotId, int year, int month, int firstDay,
                           int lastDay)
{
    Transaction t(c);
    // The equipment's row stands for all its runs: plan saves take it too.
    holdRow(c, "设备", "编号", equipment);
    if (!slotById(c, slotId))
        return SaveOutcome::Gone;
    // The range may be stored as several rows, so its days are ticked off one by one. For 3 to 9,
    // rows 3-5 and 6-9 cover it and are deleted; 3-5 and 7-9 leave day 6 open, and 1-5 reaches
    // outside, both giving ChangedElsewhere. lastDay must not be less than firstDay.
    QList<bool> planned(lastDay - firstDay + 1, false);
    bool any = false;
    RowCursor r = c.rows("SELECT 开始日期, 结束日期 FROM 设备运行计划 WHERE 设备 = ? AND 时段ID = ? AND 年度 = ? AND 月份 = ?"
                         " AND 结束日期 >= ? AND 开始日期 <= ?",
                         {equipment, slotId, year, month, firstDay, lastDay});
    while (r.next()) {
        any = true;
        const int first = int(r.toLongLong(0)), last = int(r.toLongLong(1));
        if (first < firstDay || last > lastDay)
            return SaveOutcome::ChangedElsewhere;
        for (int d = first; d <= last; ++d)
            planned[d - firstDay] = true;
    }
    if (!any)
        return SaveOutcome::RunGone;   // nothing of the run is left to delete
    if (planned.contains(false))
        return SaveOutcome::ChangedElsewhere;
    // Matches rows lying wholly inside the range, which the loop has shown to be the only ones
    // touching it.
    c.execute("DELETE FROM 设备运行计划 WHERE 设备 = ? AND 时段ID = ? AND 年度 = ? AND 月份 = ? AND 开始日期 >= ? AND 结束日期 <= ?",
              {equipment, slotId, year, month, firstDay, lastDay});
    t.commit();
    return SaveOutcome::Saved;
}

// ---- running records

QString stateBeforeSql(const Connection& c, const QString& equipment, const QDate& day, QVariantList& values)
{
    const int y = day.year(), m = day.month(), d = day.day();
    // One value for each question mark, in order; year and month repeat because the date is kept
    // in three columns. For 1 March this finds earlier years and January or February of the same
    // year, but no day of March. ID decides between records of equal time.
    values = {equipment, y, y, m, y, m, d};
    return c.dialect().limit("SELECT 状态 FROM 设备运行记录 WHERE 设备编号 = ?"
                             " AND (年 < ? OR (年 = ? AND 月 < ?) OR (年 = ? AND 月 = ? AND 日 < ?))"
                             " ORDER BY 年 DESC, 月 DESC, 日 DESC, 时间 DESC, ID DESC", 1);
}

int stateBefore(Connection& c, const QString& equipment, const QDate& day)
{
    QVariantList values;
    const QString sql = stateBeforeSql(c, equipment, day, values);
    const RecordSet r = c.query(sql, values);
    // Equipment with no earlier record counts as Stopped.
    return r.isEmpty() ? int(Stopped) : r.value(0, 0).toInt();
}

QList<RunRecord> dayRecords(Connection& c, const QString& equipment, const QDate& day)
{
    return mapRows(c, kRecordSelect + " WHERE 设备编号 = ? AND 年 = ? AND 月 = ? AND 日 = ? ORDER BY 时间, ID",
                   {equipment, day.year(), day.month(), day.day()}, recordAt);
}

std::optional<RunRecord> recordById(Connection& c, qint64 id)
{
    return mapFirstRow(c, kRecordSelect + " WHERE ID = ?", {id}, recordAt);
}

static void requireRecordFits(const RunRecord& r)
{
    requireFit({{"说明", r.note, "设备运行记录", "状态说明"}, {"记录人", r.recorder, "设备运行记录", "记录人"}});
}

qint64 addRecord(Connection& c, const RunRecord& r, RunRecord* stored)
{
    requireRecordFits(r);
    Transaction t(c);
    // A second record for the same equipment, day and time is refused with 0, which callers must
    // not take for an id.
    if (c.scalar("SELECT COUNT(*) FROM 设备运行记录 WHERE 设备编号 = ? AND 年 = ? AND 月 = ? AND 日 = ? AND 时间 = ?",
                 {r.equipment, r.year, r.month, r.day, r.time}).toInt() > 0)
        return 0;
    const qint64 id = c.insert("设备运行记录", {{"设备编号", r.equipment}, {"年", r.year}, {"月", r.month}, {"日", r.day},
                                                {"时间", r.time}, {"状态", r.state}, {"状态说明", textOrNull(r.note)},
                                                {"记录人", textOrNull(r.recorder)}, {"记录时间", r.recordedAt}});
    // Read back so that the caller holds the row as the database keeps it; changeRecord compares
    // such a copy with the stored row, and a rounded time would look like another user's change.
    if (stored)
        *stored = recordById(c, id).value_or(RunRecord{});
    t.commit();
    return id;
}

SaveOutcome changeRecord(Connection& c, const RunRecord& asRead, const RunRecord& r, RunRecord* stored)
{
    requireRecordFits(r);
    Transaction t(c);
    // The row is held before it is compared, so that it cannot change between the comparison and
    // the update.
    if (!holdRow(c, "设备运行记录", "ID", asRead.id))
        return SaveOutcome::Gone;
    const std::optional<RunRecord> now = recordById(c, asRead.id);
    if (!now)
        return SaveOutcome::Gone;
    if (*now != asRead)
        return SaveOutcome::ChangedElsewhere;
    // Equipment and date stay as stored; the values r has for them are not written.
    c.execute("UPDATE 设备运行记录 SET 状态 = ?, 时间 = ?, 状态说明 = ?, 记录人 = ?, 记录时间 = ? WHERE ID = ?",
              {r.state, r.time, textOrNull(r.note), textOrNull(r.recorder), r.recordedAt, asRead.id});
    if (stored)
        *stored = recordById(c, asRead.id).value_or(RunRecord{});
    t.commit();
    return SaveOutcome::Saved;
}

QString plannedEquipmentSql(const QString& dept, int year, int fromMonth, int toMonth, QVariantList& values)
{
    values = {year, dept, fromMonth, toMonth};
    // DISTINCT, because equipment with several runs in the period would otherwise be listed once
    // per run.
    return "SELECT DISTINCT 设备.编号, 设备.名称 FROM 设备运行计划 INNER JOIN 设备 ON 设备运行计划.设备 = 设备.编号"
           " WHERE 设备运行计划.年度 = ? AND 设备.部门编号 = ? AND 设备运行计划.月份 >= ? AND 设备运行计划.月份 <= ?"
           " ORDER BY 设备.编号";
}

QList<EquipmentName> plannedEquipment(Connection& c, const QString& dept, int year, int fromMonth, int toMonth)
{
    QVariantList values;
    const QString sql = plannedEquipmentSql(dept, year, fromMonth, toMonth, values);
    return mapRows(c, sql, values, [](const RowCursor& r) { return EquipmentName{r.text(0), r.text(1)}; });
}

QString periodStatesSql(const QString& equipment, int year, int fromMonth, int toMonth, QVariantList& values)
{
    values = {equipment, year, fromMonth, toMonth};
    return "SELECT 月, 日, 时间, 状态 FROM 设备运行记录 WHERE 设备编号 = ? AND 年 = ? AND 月 >= ? AND 月 <= ?"
           " ORDER BY 月, 日, 时间, ID";
}

QList<RunRecord> periodStates(Connection& c, const QString& equipment, int year, int fromMonth, int toMonth)
{
    QVariantList values;
    const QString sql = periodStatesSql(equipment, year, fromMonth, toMonth, values);
    RowCursor r = c.rows(sql, values);
    QList<RunRecord> out;
    // Room for one record an hour over 31 days, 744 in all; a longer result simply grows the list.
    out.reserve(24 * 31);
    while (r.next()) {
        // ID, note, recorder and recording time are not read, so these records cannot serve as
        // asRead for changeRecord; periodRecords gives full rows.
        RunRecord x;
        x.equipment = equipment;
        x.year = year;
        x.month = int(r.toLongLong(0));
        x.day = int(r.toLongLong(1));
        x.time = r.text(2);
        x.state = int(r.toLongLong(3));
        out << x;
    }
    return out;
}

QList<RunRecord> periodRecords(Connection& c, const QString& equipment, int year, int fromMonth, int toMonth)
{
    return mapRows(c, kRecordSelect + " WHERE 设备编号 = ? AND 年 = ? AND 月 >= ? AND 月 <= ? ORDER BY 月, 日, 时间, ID",
                   {equipment, year, fromMonth, toMonth}, recordAt);
}

// ---- the monitoring board

bool departmentHasMonitoring(Connection& c, const QString& dept, const QDate& today)
{
    // Equipment scrapped today no longer counts here, unlike in departmentHasLiveEquipment, whose
    // bound is inclusive.
    return c.scalar("SELECT COUNT(*) FROM 设备监控项目 INNER JOIN 设备 ON 设备监控项目.设备编号 = 设备.编号"
                    " WHERE 设备.部门编号 = ? AND (设备.报废日期 IS NULL OR 设备.报废日期 > ?)",
                    {dept, midnight(today)}).toInt() > 0;
}

QString monitoredItemsSql(const QString& dept, QVariantList& values)
{
    values = {dept};
    // Sorting by equipment before the item ID keeps the items of one equipment adjacent, which the
    // board needs to merge their name cells.
    return "SELECT 设备监控项目.ID, 设备监控项目.设备编号, 设备.名称, 设备监控项目.监控项目, 设备.安放地点"
           " FROM 设备监控项目 INNER JOIN 设备 ON 设备监控项目.设备编号 = 设备.编号"
           " WHERE 设备.部门编号 = ? ORDER BY 设备.类型, 设备.编号, 设备监控项目.ID";
}

QList<MonitoredItem> monitoredItems(Connection& c, const QString& dept)
{
    QVariantList values;
    const QString sql = monitoredItemsSql(dept, values);
    return mapRows(c, sql, values,
                   [](const RowCursor& r) { return MonitoredItem{r.toLongLong(0), r.text(1), r.text(2), r.text(3), r.text(4)}; });
}

DayRow dayRow(Connection& c, qint64 item, const QDate& day)
{
    // A day without a row comes back as a blank one with id 0, which callers test for. Should
    // there be several rows, the lowest ID wins.
    return mapFirstRow(c,
                       c.dialect().limit("SELECT ID, 项目ID, 日期, " + hourColumns()
                                             + " FROM 设备监控表 WHERE 项目ID = ? AND 日期 = ? ORDER BY ID",
                                         1),
                       {item, midnight(day)},
                       [](const RowCursor& r) {
                           return DayRow{r.toLongLong(0), r.toLongLong(1), toDateTime(r.value(2)).date(), hoursAt(r, 3)};
                       })
        .value_or(DayRow{0, item, day, {}});
}

QString departmentDayRowsSql(const QString& dept, const QDate& day, QVariantList& values)
{
    values = {dept, midnight(day)};
    return "SELECT 设备监控表.ID, 设备监控表.项目ID, " + hourColumns()
        + " FROM 设备监控表 INNER JOIN 设备监控项目 ON 设备监控表.项目ID = 设备监控项目.ID"
          " INNER JOIN 设备 ON 设备监控项目.设备编号 = 设备.编号"
          " WHERE 设备.部门编号 = ? AND 设备监控表.日期 = ?";
}

QList<DayRow> departmentDayRows(Connection& c, const QString& dept, const QDate& day)
{
    QVariantList values;
    const QString sql = departmentDayRowsSql(dept, day, values);
    return mapRows(c, sql, values, [&day](const RowCursor& r) { return DayRow{r.toLongLong(0), r.toLongLong(1), day, hoursAt(r, 2)}; });
}

// Gives today's current hour a lamp if it has none and returns the row as stored. A missing row is
// created with the hours up to now set to the state the last earlier day ended in: at hour 9, 状态00
// to 状态09 are filled and the later ones stay empty. An existing row gets the current hour alone.
DayRow carryForward(Connection& c, qint64 item, const QDate& today, int hour)
{
    Transaction t(c);
    DayRow row = dayRow(c, item, today);
    if (row.id == 0) {
        const int carried = carriedIntoDay(c, item, today);
        QList<QPair<QString, QVariant>> fields{{"项目ID", item}, {"日期", midnight(today)}};
        for (int h = 0; h <= hour; ++h)
            fields << qMakePair(hourColumn(h), QVariant(carried));
        try {
            // A Transaction of its own confines a failed insert, so the outer one can go on with
            // the other board's row.
            Transaction insert(c);
            c.insert("设备监控表", fields);
            insert.commit();
        } catch (const DbError& e) {
            // Another board wrote the day row first: carry on with its row.
            if (!e.isUniqueViolation())
                throw;
        }
        row = dayRow(c, item, today);
    }
    if (row.id != 0 && !row.hours[hour]) {
        int k = 0;
        // k stops at the first empty hour, and the lamp before that gap is taken. With hours 0 to
        // 6 set and 7 to 9 empty, hour 9 gets the state of hour 6, while 7 and 8 stay empty. An
        // empty hour 0 goes back to the last earlier day.
        while (k < hour && row.hours[k])
            ++k;
        const int state = k == 0 ? carriedIntoDay(c, item, today) : *row.hours[k - 1];
        // IS NULL keeps a state that someone entered in the meantime, and the read after it
        // returns that one.
        c.execute("UPDATE 设备监控表 SET " + hourColumn(hour) + " = ? WHERE ID = ? AND " + hourColumn(hour) + " IS NULL",
                  {state, row.id});
        row = dayRow(c, item, today);
    }
    t.commit();
    return row;
}

int setLamp(Connection& c, qint64 item, const QDate& day, int hour, int state)
{
    // Overwrites whatever is stored, so the caller has to compare first, as setLamps does.
    return c.execute("UPDATE 设备监控表 SET " + hourColumn(hour) + " = ? WHERE 项目ID = ? AND 日期 = ?",
                     {state, item, midnight(day)});
}

SaveOutcome setLamps(Connection& c, const QList<DayRow>& asRead, const QDate& day, int hour, int state)
{
    Transaction t(c);
    // All or nothing: with five rows given and the third changed elsewhere, the return skips
    // commit() although two were already updated.
    for (const DayRow& read : asRead) {
        if (read.id == 0)
            continue;   // no row for the day: there is nothing to set
        if (!holdRow(c, "设备监控表", "ID", read.id))
            return SaveOutcome::Gone;
        // Just the hour being set is compared, so another user's entry in a different hour does
        // not get in the way. Two empty hours count as equal.
        if (dayRow(c, read.item, day).hours[hour] != read.hours[hour])
            return SaveOutcome::ChangedElsewhere;
        setLamp(c, read.item, day, hour, state);
    }
    t.commit();
    return SaveOutcome::Saved;
}

// ---- internal repair orders

RaisedOrder raiseInternalOrder(Connection& c, const InternalOrder& o)
{
    requireFit({{"报修地址", o.address, "PG派工单", "地址"},
                {"报修部位", o.part, "PG派工单", "报修部位"},
                {"报修内容", o.content, "PG派工单", "报修内容"},
                {"报修人", o.reporter, "PG派工单", "报修人"}});
    Transaction t(c);
    const QString col = hourColumn(o.hour);
    // Test and change in one statement: of two users reporting the same fault, the second finds no
    // row in state Fault and gets an empty number, so no second order is made.
    if (c.execute("UPDATE 设备监控表 SET " + col + " = ? WHERE 项目ID = ? AND 日期 = ? AND " + col + " = ?",
                  {int(UnderRepair), o.item, midnight(o.day), int(Fault)}) == 0)
        return {};
    // Runs in the same transaction as the lamp, so that an error here does not leave a lamp under
    // repair without an order.
    const RepairOrder::Created created = RepairOrder::insertNew(
        c, {{"部门编号", o.deptCode}, {"部门名称", o.deptName}, {"报修人", o.reporter}, {"地址", o.address},
            {"报修内容", o.content}, {"报修时间", o.when}, {"报修来源", QStringLiteral("内部报修")}, {"报修部位", o.part}});
    t.commit();
    return {created.id, created.number};
}

}
