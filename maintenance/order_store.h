#pragma once
// Maintenance orders (设备维保单): the typed row, the WBD numbering, generation from the month's
// monthly plan lines and the guarded moves between the states. All SQL of the orders is here.
//
// States follow from the filled dates, voided first:
//   voided      作废日期 set
//   closed      销单日期 set
//   dispatched  派单日期 set
//   open        none of them
#include "platform/db.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orderstore {

struct Order {
    qint64 id = 0;
    QString number;          // 维保单编号
    qint64 serial = 0;       // Serial_number
    QDateTime workDate;      // 维保日期
    QString dept;            // 部门
    QString month;           // 年月, "2015年8月"
    QString equipment;       // 设备 (设备.编号)
    QString equipmentName;   // 设备名称
    QString worker;          // 维保人
    QString content;         // 维保内容
    QString result;          // 维保情况
    QString planNumber;      // 维保计划编号
    qint64 planLine = 0;     // 维保ID, 0 for a hand-made order
    QString doneBy;          // 完成人
    QDateTime doneDate;      // 完成日期
    QString acceptedBy;      // 验收人
    QString issuedBy;        // 派单人 (出单人 on the sheet)
    QDateTime issuedDate;    // 派单日期
    QString closedBy;        // 销单人
    QDateTime closedDate;    // 销单日期
    QDateTime voidedAt;      // 作废日期
    bool operator==(const Order&) const = default;
};

enum class State { Open, Dispatched, Closed, Voided };
State stateOf(const Order& o);

// "WBD" and the serial in six digits at least ("WBD000042").
QString formatNumber(qint64 serial);
// The month of plans and orders: "2015年8月", no leading zero.
QString monthText(const QDate& d);

// The largest Serial_number + 1 (1 for none), raised while its number is stored. Shown as the
// provisional number of a new order; it reserves nothing.
qint64 nextSerial(Connection& c);

std::optional<Order> order(Connection& c, qint64 id);
// The department's orders of the month that are not voided (only the unclosed ones when
// `openOnly`), by number.
QList<Order> departmentOrders(Connection& c, const QString& dept, const QString& month, bool openOnly);
// Every order of the month, all departments, voided and closed ones too, by number.
QList<Order> monthOrders(Connection& c, const QString& month);

// Orders every line of the month's monthly plans that has none (flag 0 or empty) and names
// stored equipment, all departments and approval states, flagging each line 1; in one
// transaction, under the numbering lock. Returns the orders written. A line another
// workstation flagged meanwhile is left alone.
int generate(Connection& c, const QString& month);
// The statements of a generation run: the lines to order (their ID, plan number, department,
// period, equipment code and name, content; bound: the month), the guarded flag of a line
// (bound: its ID) and the order's insert (number, serial, department, period, equipment code and
// name, content, plan number, line ID).
struct GenerationSql {
    QString lines, flag, insert;
};
const GenerationSql& generationSql();

// Stores a hand-made order (number, serial and ID are given to it) in one transaction: the
// next free number; a number another workstation wrote meanwhile is retried with the next.
// `beforeInsert` (tests) runs with the chosen number just before the insert.
Order insertOrder(Connection& c, Order o, const std::function<void(const QString&)>& beforeInsert = {});

// The guarded moves; each returns whether the order was in the state it expects (nothing is
// written otherwise). Edits and dispatch need an open order, closing a dispatched one, voiding
// an open one; voiding releases the plan line unless another live order holds it. An edit or a
// closing writes only while the order is stored as `asRead` (what the desk read).
bool updateOpen(Connection& c, const Order& asRead, const Order& o);
bool dispatch(Connection& c, qint64 id, const QString& issuedBy, const QDateTime& issued);
bool close(Connection& c, const Order& asRead, const Order& o);
bool voidOrder(Connection& c, qint64 id, const QDateTime& when);

struct Equipment {
    QString code, name;
};
// The department's equipment in use: not scrapped, or scrapped on or after `since`.
QList<Equipment> departmentEquipment(Connection& c, const QString& dept, const QDate& since);
bool departmentHasLiveEquipment(Connection& c, const QString& dept, const QDate& since);

}
