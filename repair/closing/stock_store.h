#pragma once
// The stock the closing draws on: free stock and average cost of a material in a warehouse,
// first-in-first-out allocation over the receipt lines, requisition numbering and the issue of
// an order's warehouse lines as stock requisitions. Quantities are counted in thousandths and
// money in cents, so that totals and lot balances come out exact.
#include "platform/db.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace Stock {

// Money goes through vb::toCents / vb::centsText.
qint64 toMilli(double quantity);
double fromMilli(qint64 milli);
double fromCents(qint64 cents);

// A receipt line that can still give stock.
struct Lot {
    qint64 id = 0;
    qint64 freeMilli = 0;
    qint64 unitCents = 0;
};
struct Draw {
    qint64 lotId = 0;
    qint64 milli = 0;
};
struct Allocation {
    QList<Draw> draws;
    bool met = false;        // false: the lots ran out before the need was covered
    qint64 costCents = 0;    // sum of unit cost x quantity taken, rounded once
    qint64 unitCents = 0;    // cost / quantity, rounded
};
// Takes `needMilli` from the lots in the order given (oldest first).
Allocation allocateFifo(const QList<Lot>& lots, qint64 needMilli);

// The requisition numbering rule (编码规则 row 物资管理 / 领用单).
struct NumberRule {
    bool found = false;
    QString head;          // 文头
    bool deptPart = false; // 是否部门简称: the repair worker's employee number
    bool year = false, month = false, day = false;
    int digits = 6;        // 流水号位数; 0 or less: unpadded
};
NumberRule readNumberRule(Connection& c);
// "LY-202612" style prefix; without a rule "LL".
QString requisitionPrefix(const NumberRule& rule, const QDate& today, const QString& workerCode);
QString requisitionNumber(const QString& prefix, qint64 serial, int digits);
// The running number a slip's barcode carries: the text after the last "-".
QString runningPart(const QString& requisitionNumber);

// Free stock (数量 - 领用 over centrally purchased lines of booked receipts).
double freeStock(Connection& c, const QString& material, const QString& warehouse);
// Average unit cost of the stock left, rounded to three decimals; 0 without stock.
double averageCost(Connection& c, const QString& material, const QString& warehouse);
// The warehouse code of a "code name" text.
QString warehouseCode(const QString& warehouseText);

// Stops a closing: the caller's transaction is rolled back and the message shown.
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString& message) : std::runtime_error("refused"), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

struct IssueContext {
    QString orderNumber;   // 编号 of the order being closed
    QString deptCode;      // the user's department
    QString useCode;       // 领用用途
    QString requester;     // 领用人工号
    QString accountCode;   // 科目代号, empty for none
    bool budget = false;   // 预算: the company bears the cost
    QString workerCode;    // the repair worker for the number's department part
    QDate today;
};
struct Issued {
    QString number;
    qint64 lineId = 0;
    qint64 unitCents = 0;
    qint64 amountCents = 0;
};

// The lots of a material in a warehouse that can still give stock, oldest receipt first, locked
// until the transaction ends where the database locks rows; values: material, warehouse code.
QString lotsSql(DbDriver driver);

// Issues one requisition per stored "仓库领用" line of the order, inside the caller's
// transaction. The stock is checked per material and warehouse over the same stored lines
// before anything is written; a short group, a line without a warehouse or a quantity of 0 or
// less throws Refused. Lots are locked while they are read, so two closings never issue more
// than a lot holds.
QList<Issued> issueRequisitions(Connection& c, const IssueContext& ctx);

// The short-stock message of a material.
QString shortStockMessage(const QString& code, const QString& name);

}
