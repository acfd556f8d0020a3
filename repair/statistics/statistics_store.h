#pragma once
// The repair statistics: one department's repair orders of a period, narrowed by source,
// location, stage and a search text, each with what the list derives its stage texts from.
#include "platform/db.h"
#include "app/text_values.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace statistics {

enum class Stage { Any, Reported, Dispatched, Closed, Visited, Unfinished };
enum class Search { None, Address, Repairman };

struct Filter {
    QString deptCode;
    QDateTime from;            // 报修时间 from this moment on
    QDateTime until;           // up to this moment: included or not
    bool untilIncluded = false;
    QString source;            // 报修来源; empty: any
    QString place;             // 报修部位; empty: any
    Stage stage = Stage::Any;
    bool withFollowUps = false;   // only orders that have a follow-up order
    Search search = Search::None;
    QString text;              // found anywhere in 地址 or 维修人, taken literally
};

// The period of the default choice: the month of `today` from its first day 00:00 through the
// first day of the next month 00:00.
void currentMonth(Filter& f, const QDate& today);
// The chosen days: from's 00:00 up to (not including) the day after `to`.
void dayRange(Filter& f, const QDate& from, const QDate& to);

// Times are wall-clock times as stored (spec UTC: no time-zone conversion).
struct Order {
    qint64 id = 0;
    QString number, deptCode, deptName, requester, address, phone, source, place, content;
    QDateTime requested, appointment, dispatched, closedOn, visitedAt, started, voided;
    QString receptionist, repairman, followNumber, office, dispatcher, remark;
    QVariant appraisal, result, done;   // 评价, 回访结果, 维修完成 (Null when not written)
    ImpossibleTimes impossibleTimes;    // stored times that are no real date, by column
};

// The orders of the filter in ID order.
std::vector<Order> list(Connection& c, const Filter& f);
// The same orders, each handed to `each` as it is read: one Order written over row by row, so
// that a year's orders are never held beside what the list shows of them.
void eachOrder(Connection& c, const Filter& f, const std::function<void(const Order&)>& each);
// The statement list() runs, with its values.
QString listSql(const Filter& f, QVariantList& values);
// The follow-up order whose 编号 is `number`, whatever its period, when it belongs to one of
// `departments` (the ones the user may choose); nullopt `departments`: any department.
std::vector<Order> followUp(Connection& c, const QString& number, const std::optional<QStringList>& departments);
// The department's repair locations besides "自用部位" and "公共部位", each once.
QStringList places(Connection& c, const QString& deptCode);
// Whether the post holds the "报修统计" right for every department.
bool hasSpecialRight(Connection& c, const QString& deptCode, const QString& postCode);
// One order with every column the task-sheet view shows and its office's name ("Gyd_name");
// empty when the order is gone.
RecordSet sheetOrder(Connection& c, qint64 id);

}
