#pragma once
// The data of equipment operation: running time slots, monthly running plans, running
// records, the monitoring board's day rows and the internal repair orders the board raises.
// Every function takes the connection it works on; failures throw DbError.
#include "platform/db.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace operation {

// Texts of the two running-control kinds, as stored.
inline constexpr const char* kDailyStartStop = "每天开停";
inline constexpr const char* kContinuous = "连续运行";

// Whether the department owns live equipment: not scrapped, or scrapped on or after `since`
// (the first day of the current year).
bool departmentHasLiveEquipment(Connection& c, const QString& dept, const QDate& since);

// ---- the equipment tree of the plan and record windows
struct TreeCategory {
    QString code;     // trimmed
    QString name;
    QString parent;   // trimmed; empty at the top
};
// Every category, by level, then code length, then code: a parent comes before its children.
QList<TreeCategory> treeCategories(Connection& c);
struct TreeEquipment {
    QString code;
    QString name;
    QString category;   // 类型
    QString partOf;     // 所属设备编号, empty when none
    bool scrapped = false;
};
// The department's live equipment (as departmentHasLiveEquipment counts it), by code.
QList<TreeEquipment> liveEquipment(Connection& c, const QString& dept, const QDate& since);

// What a save of a row a desk read found: written; changed by another desk since it was read
// (nothing written); no longer stored (nothing written).
// RunGone: only a plan's run was deleted meanwhile, its slot is still there.
enum class SaveOutcome { Saved, ChangedElsewhere, Gone, RunGone };

// ---- running time slots (设备运行时段设置)
struct TimeSlot {
    qint64 id = 0;
    QString equipment;   // 设备.编号
    QString start;       // "HH:MM"
    QString end;         // "HH:MM"; an end hour "00" is that time of the next day
    QString content;     // 计划内容
    QString control;     // kDailyStartStop or kContinuous
};
// By start, then end.
QList<TimeSlot> slotsOf(Connection& c, const QString& equipment);
std::optional<TimeSlot> slotById(Connection& c, qint64 id);
// The same equipment, times and content (the kind plays no part).
bool slotExists(Connection& c, const TimeSlot& s);
qint64 insertSlot(Connection& c, const TimeSlot& s);

// ---- running plans (设备运行计划)
struct PlanRun {
    qint64 id = 0;
    QString equipment;
    int year = 0;
    int month = 0;
    int firstDay = 0;
    int lastDay = 0;
    qint64 slotId = 0;
};
// The runs of the equipment's month that block `slot`: a daily slot is blocked by every
// continuous run and by daily runs of exactly its start and end; a continuous slot by every run.
QList<PlanRun> conflictingRuns(Connection& c, const TimeSlot& slot, int year, int month);
// The days of the month those runs take (sorted, no repeats).
QList<int> takenDays(Connection& c, const TimeSlot& slot, int year, int month);

// Writes one run per entry of `runs` (first, last day) in one transaction. Refused as a whole,
// nothing written, when a day is taken meanwhile or a run exists already: `refused` then holds
// the first such day and the result is empty.
struct SaveResult {
    QList<qint64> ids;
    int refusedDay = 0;   // 0: saved
};
SaveResult savePlanRuns(Connection& c, const TimeSlot& slot, int year, int month,
                        const QList<QPair<int, int>>& runs);

// A plan row of the department's grid: the run with its slot and the equipment name.
struct PlanLine {
    QString equipment;
    QString equipmentName;
    int month = 0;
    int firstDay = 0;
    int lastDay = 0;
    TimeSlot slot;
};
// The department's runs of the year in months from..to, by equipment, start, end, content.
QList<PlanLine> departmentPlans(Connection& c, const QString& dept, int year, int fromMonth, int toMonth);
// Deletes the runs of the slot that lie within the days first..last of the month, which the desk
// saw planned day by day: only while the slot's runs still plan exactly those days of the range
// (ChangedElsewhere otherwise; Gone when the slot is no longer stored, RunGone when every run of
// the range is).
[[nodiscard]] SaveOutcome deletePlanRuns(Connection& c, const QString& equipment, qint64 slotId, int year, int month,
                                         int firstDay, int lastDay);

// ---- running records (设备运行记录)
enum RunState { Stopped = 0, Running = 1, FaultyRunning = 2, OutOfOrder = 3 };
struct RunRecord {
    qint64 id = 0;
    QString equipment;
    int year = 0;
    int month = 0;
    int day = 0;
    QString time;    // "HH:MM"
    int state = Stopped;
    QString note;    // Null when empty
    QString recorder;
    QDateTime recordedAt;
    bool operator==(const RunRecord&) const = default;
};
// The state in force at the start of `day`: the latest record before that day, Stopped without one.
int stateBefore(Connection& c, const QString& equipment, const QDate& day);
// The statement of stateBefore() with its values; the ...Sql functions below give the other reads'
// statements the same way (the benchmarks run them with the engine alone).
QString stateBeforeSql(const Connection& c, const QString& equipment, const QDate& day, QVariantList& values);
// The day's records by time.
QList<RunRecord> dayRecords(Connection& c, const QString& equipment, const QDate& day);
std::optional<RunRecord> recordById(Connection& c, qint64 id);
// Adds the record unless one of the same equipment, day and time exists (0 then). `stored`: the
// record as written, read back before any other desk can change it (what the desk now holds).
qint64 addRecord(Connection& c, const RunRecord& r, RunRecord* stored = nullptr);
// State, time, note, recorder and the time of recording of the record `asRead`, while it is
// stored as the desk read it; `stored` as for addRecord.
[[nodiscard]] SaveOutcome changeRecord(Connection& c, const RunRecord& asRead, const RunRecord& r,
                                       RunRecord* stored = nullptr);

struct EquipmentName {
    QString code;
    QString name;
};
// The department's equipment with plans in the year's months from..to, by code.
QList<EquipmentName> plannedEquipment(Connection& c, const QString& dept, int year, int fromMonth, int toMonth);
QString plannedEquipmentSql(const QString& dept, int year, int fromMonth, int toMonth, QVariantList& values);
// The records of the equipment in the year's months from..to, by month, day and time.
// periodStates reads what the grid paints: month, day, time and state.
QList<RunRecord> periodStates(Connection& c, const QString& equipment, int year, int fromMonth, int toMonth);
QString periodStatesSql(const QString& equipment, int year, int fromMonth, int toMonth, QVariantList& values);
QList<RunRecord> periodRecords(Connection& c, const QString& equipment, int year, int fromMonth, int toMonth);

// ---- the monitoring board (设备监控项目, 设备监控表)
enum Lamp { Off = 0, Normal = 1, Fault = 2, UnderRepair = 3 };
struct MonitoredItem {
    qint64 id = 0;
    QString equipment;
    QString equipmentName;
    QString item;
    QString place;   // 安放地点
};
// Whether the department owns a monitored item of equipment not scrapped by `today`.
bool departmentHasMonitoring(Connection& c, const QString& dept, const QDate& today);
// The department's monitored items (scrapped equipment too), by category, then equipment code.
QList<MonitoredItem> monitoredItems(Connection& c, const QString& dept);
QString monitoredItemsSql(const QString& dept, QVariantList& values);

using Hours = std::array<std::optional<int>, 24>;
struct DayRow {
    qint64 id = 0;   // 0: no row for the day
    qint64 item = 0;
    QDate day;
    Hours hours;
};
DayRow dayRow(Connection& c, qint64 item, const QDate& day);
// The day rows of the department's items on `day`, in one read (items without one are missing).
QList<DayRow> departmentDayRows(Connection& c, const QString& dept, const QDate& day);
QString departmentDayRowsSql(const QString& dept, const QDate& day, QVariantList& values);
// Today's row with the hour `hour` filled when nobody did: a new row takes the carried state
// (the last earlier day's hour 23, else Off) for hours 0..hour; an existing row takes the
// state before its first empty hour. Returns the row as stored after it.
DayRow carryForward(Connection& c, qint64 item, const QDate& today, int hour);
// Sets the state of one hour of the item's day row (the row must exist); the rows written.
int setLamp(Connection& c, qint64 item, const QDate& day, int hour, int state);
// The same for several items' day rows in one transaction, only while each row's lamp of that
// hour is as the desk read it (`asRead`); nothing is written otherwise.
[[nodiscard]] SaveOutcome setLamps(Connection& c, const QList<DayRow>& asRead, const QDate& day, int hour, int state);

// ---- internal repair orders (PG派工单)
struct InternalOrder {
    qint64 item = 0;      // the faulty lamp: item, day and hour
    QDate day;
    int hour = 0;
    QString deptCode;
    QString deptName;
    QString reporter;     // 报修人
    QString address;      // 地址
    QString part;         // 报修部位
    QString content;      // 报修内容
    QDateTime when;       // 报修时间
};
struct RaisedOrder {
    qint64 id = 0;
    QString number;   // empty: the lamp was no longer 故障, nothing was written
};
// In one transaction: turns the lamp from 故障 to 修理中 and adds the order with the reception's
// running number. A lamp that is not 故障 (another user raised the order first) writes nothing.
RaisedOrder raiseInternalOrder(Connection& c, const InternalOrder& o);

}
