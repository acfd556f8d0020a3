#pragma once
// Repair orders as typed rows: the order lists' select with its filter, one order by id, and the
// guarded edit of a request. Stage changes and the numbering insert are in repair_order.h.
//
//   OrderFilter f;                      // this month's requests of the user's department
//   f.deptCode = id.deptCode;
//   const QList<OrderRow> rows = OrderStore::list(gConn, f);
#include "app/text_values.h"
#include "app/repair_order.h"
#include "platform/desk_save.h"
#include "platform/row_handoff.h"
#include <QDate>
#include <QList>
#include <QMap>
#include <functional>
#include <optional>

enum class OrderStage { New, Submitted, Dispatched, Closed, Void };

// One PG派工单 row as the order lists show it (with the repairman's name). Its times are the
// stored wall-clock values for showing and comparing; bind stored values, not these.
struct OrderRow {
    qint64 id = 0;
    QString number, deptCode, requester, address, phone, source, place, content;
    QDateTime requestTime, appointment, dispatchedAt, closedAt, visitedAt, confirmedAt, submittedAt, voidedAt;
    bool closed = false, visited = false, done = false, warranty = false, paid = false, handedUp = false;
    QString repairman, repairmanName, receptionist, office, dispatcher, remark, contractor;
    QString equipmentId, equipmentName, ownerId;
    // Stored times that are no real date or time ("2026-12-32", written by another program), by
    // column (报修时间 ...): the time above stays invalid, the list shows the text in a tooltip.
    ImpossibleTimes impossibleTimes;

    // The stage the filled columns tell (void first, then closed, dispatched, submitted). A time
    // column is filled as the stage guards read it (IS NOT NULL): by a real time, or by anything
    // else another program stored there (a text that is no real date, an integer), which the
    // lists tell on hover.
    OrderStage stage() const;
    bool isVoided() const { return holds(voidedAt, "撤消时间"); }
    bool isDispatched() const { return holds(dispatchedAt, "派工日期"); }
    bool isSubmitted() const { return holds(submittedAt, "提交上级派工日期"); }
    bool hasClosedTime() const { return holds(closedAt, "销单日期"); }
    // "维保单位", "工号 姓名" or empty when nobody is assigned.
    QString repairmanText() const;
    bool operator==(const OrderRow&) const = default;

private:
    bool holds(const QDateTime& t, const char* column) const
    {
        return t.isValid() || (!impossibleTimes.isEmpty() && impossibleTimes.contains(QString::fromUtf8(column)));
    }
};

// Its members all move as plain bytes, so a growing list moves rows without copying texts.
Q_DECLARE_TYPEINFO(OrderRow, Q_RELOCATABLE_TYPE);

// The outside platform's message of a saved order (repair/repair_push.h), everything taken from
// its row as read back (the room from its requester's household). Throws DbError.
struct NewOrderMessage;
NewOrderMessage newOrderMessage(Connection& c, const OrderRow& order);

// Which orders a list shows. `deptCode` empty: every department.
struct OrderFilter {
    enum Kind { CurrentPeriod, Months, Source, Requester } kind = CurrentPeriod;
    QDate today;              // CurrentPeriod: the period around this day
    QDate from, to;           // Months: whole months from..to
    QString source;           // Source: 报修来源
    QString requester;        // Requester: 报修人
    QString deptCode;
    bool withVoided = false;  // voided orders stay listed (greyed)
    bool handedUpOnly = false;  // only orders handed up to the superior dispatcher
};

namespace OrderStore {

// The filter's SELECT and its values, ordered by 编号.
QString listSql(const OrderFilter& f, QVariantList& params);
QList<OrderRow> list(Connection& c, const OrderFilter& f);
// The same, appended to `into`.
void list(Connection& c, const OrderFilter& f, QList<OrderRow>& into);
// The same, each row handed to `each` as it is read (one row's room reused, none kept).
void list(Connection& c, const OrderFilter& f, const std::function<void(const OrderRow&)>& each);
// The rows of the list's select (or of a select with its columns).
QList<OrderRow> rowsOf(RowCursor&& r);
std::optional<OrderRow> byId(Connection& c, qint64 id);
bool exists(Connection& c, qint64 id);

// Writes the request's editable columns while it is still new and still as the desk read it
// (`read`, the row as byId() or the list gave it); otherwise nothing is written. `stored`, when
// given, receives the row as the save left it, read before another desk can change it.
DeskSave updateRequest(Connection& c, const OrderRow& read, const RepairOrder::Fields& fields,
                       std::optional<OrderRow>* stored = nullptr);
// RepairOrder::dispatch() of an order still as the desk read it.
DeskSave dispatch(Connection& c, const OrderRow& read, const QString& repairman, const QString& contractor,
                  const QString& dispatcher, const QDateTime& when, bool alsoSubmitted = false);

// Who the request belongs to and who pays. The requester's key is an owner's ZH_ID, or a
// commercial office's 客户编号. A new request stores it only on the requester's own premises.
// An edit leaves both keys as stored unless another key was picked for it (`key` other than
// `readKey`), which goes to its column whatever the place; the other column keeps its value.
// A request under warranty is free: a new one leaves 费用自理 Null, an edit stores 0; otherwise
// 费用自理 is `paid`.
struct RequesterTerms {
    QString key;             // empty: none picked
    bool commercial = false; // the office lets commercial units: the key is a 客户编号
    bool ownPremises = false;
    bool warranty = false;
    bool paid = false;
    std::optional<QString> readKey;   // an edit: the key as the desk read it (ZH_ID)
};
RepairOrder::Fields requesterFields(const RequesterTerms& t);

// The repair platform's number of a pushed order.
int setPlatformNumber(Connection& c, const QString& number, const QString& platformNumber);

// ---- the manager's confirmation ----------------------------------------------------
}

// A closed and visited order as the confirmation shows it: the list's columns and the task
// sheet's. Amounts are as stored (Null stays Null).
struct ConfirmOrder {
    qint64 id = 0;
    QString number;
    bool followUpOrder = false;   // 备注 set, even to empty text
    QString requester, address, phone, content, place;
    QDateTime requestTime, appointment, dispatchedAt, startedAt, finishedAt, visitedAt;
    QString dispatcher, repairman, repairmanName, fault, repairDone, materialsUsed;
    QVariant labour, material;
    bool done = false, signedOnSite = false, paidByOwner = false;
    QString unfinishedReason, evaluation, advice, invoiceNumber, followUpNumber;
    QString visitWay, visitor;
    ImpossibleTimes impossibleTimes;   // stored times that are no real date, by column

    // "工号 姓名", "维保单位", the number alone when nobody of that number is on file, or empty.
    QString repairmanText() const;
    bool operator==(const ConfirmOrder&) const = default;
};

// One answer of an order's follow-up visit: the question, the ticked option (empty on an opinion
// row) and the requester's opinion (empty on an option row).
struct FollowUpAnswer {
    QString question, option, opinion;
};

namespace OrderStore {

// The department's closed and visited orders not yet confirmed, by 编号.
QList<ConfirmOrder> awaitingConfirmation(Connection& c, const QString& deptCode);
// The same, handed over as they are read (RowGrid::refillAlongside()).
void awaitingConfirmation(Connection& c, const QString& deptCode, RowHandoff<ConfirmOrder>& into);
// The statement awaitingConfirmation() runs, with its values.
QString awaitingConfirmationSql(const QString& deptCode, QVariantList& values);
// One order with its closing and follow-up columns; nullopt when no order has that number.
std::optional<ConfirmOrder> sheet(Connection& c, const QString& number);
// The follow-up answers of an order, in the order they were given.
QList<FollowUpAnswer> followUpAnswers(Connection& c, const QString& number);
// Confirms an order still closed, visited, unconfirmed and as the desk read it (`read`, as
// sheet() or the list gave it); otherwise nothing is written.
DeskSave confirm(Connection& c, const ConfirmOrder& read, const QString& user, const QDateTime& when,
                 const QString& remark);

}
