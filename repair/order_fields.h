#pragma once
// The one mapping of the order table PG派工单 to typed rows. Every column a window reads is
// named here once, with its SQL, whether it is a time, and the join it needs; a list's row type
// says which columns it reads into which of its members, and the select is built from that:
//
//     struct Line { qint64 id = 0; QString number; QDateTime requested; ImpossibleTimes impossibleTimes; };
//     static const OrderFields<Line> fields = {
//         {OrderColumn::Id, &Line::id}, {OrderColumn::Number, &Line::number},
//         {OrderColumn::RequestTime, &Line::requested}};
//     QList<Line> lines;
//     fields.read(c.rows(fields.select() + " WHERE 部门编号 = ? ORDER BY 编号", {dept}), lines);
//
// A row is read straight from the cursor (no values kept per cell): texts decoded once, times
// read from their stored text. Times are the stored wall-clock values tagged UTC, so that
// comparing and subtracting never looks up a time zone; a stored time that is no real date stays
// invalid and its text is kept in the row's `impossibleTimes` under the stored column's name.
#include "app/text_values.h"
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

enum class OrderColumn : quint8 {
    Id, Number, Dept, DeptName, Requester, Address, Phone, Source, Place, Content,
    RequestTime, Appointment, Dispatched, Closed, Visited, Confirmed, Submitted, Voided, Started, Finished,
    ClosedFlag, VisitedFlag, Done, Warranty, Paid, HandedUp, Signed,
    Repairman, RepairmanName, Receptionist, Office, Dispatcher, Remark, Contractor, EquipmentId, EquipmentName,
    Owner, Customer, PlatformNumber, Account, FollowNumber, Fault, RepairDone, Materials, UnfinishedReason,
    Evaluation, Advice, Invoice, VisitWay, Visitor, VisitResult, Labour, Material,
    Count
};

namespace OrderTable {

enum class Kind : quint8 { Text, Time, Flag, Number };

struct ColumnInfo {
    const char* stored;   // the column's name (the key of impossibleTimes for a time)
    const char* sql;      // as the select names it
    Kind kind;
};
const ColumnInfo& info(OrderColumn c);

// "SELECT <the columns> FROM PG派工单" with the joins the columns need: the repairman's name
// from 员工档案 (left join), the department's name from 职能部门new (inner join: an order of a
// department not on file is not listed).
QString select(const std::vector<OrderColumn>& columns);

// One cell of the cursor's row, as a member of each type takes it.
QString text(const RowCursor& r, int at);
QDateTime time(const RowCursor& r, int at, OrderColumn c, ImpossibleTimes& impossible);
bool flag(const RowCursor& r, int at);
qint64 number(const RowCursor& r, int at);
QVariant value(const RowCursor& r, int at);

// Thrown at start-up when a member's type does not fit its column's kind.
[[noreturn]] void wrongMember(OrderColumn c, const char* member);

}

// Which columns a row type reads, into which members. A QString member takes a text column,
// a QDateTime a time, a bool a flag (Null reads false), a qint64 a number, a QVariant any
// column as stored (Null stays Null). notNull() binds a bool that tells the column holds a value.
template <class Row>
class OrderFields {
public:
    struct Field {
        enum Into : quint8 { Text, Time, Flag, Number, Value, Present } into;
        OrderColumn column;
        QString Row::*text = nullptr;
        QDateTime Row::*time = nullptr;
        bool Row::*flag = nullptr;
        qint64 Row::*number = nullptr;
        QVariant Row::*value = nullptr;

        Field(OrderColumn c, QString Row::*m) : into(Text), column(c), text(m) { check(OrderTable::Kind::Text, "QString"); }
        Field(OrderColumn c, QDateTime Row::*m) : into(Time), column(c), time(m) { check(OrderTable::Kind::Time, "QDateTime"); }
        Field(OrderColumn c, bool Row::*m) : into(Flag), column(c), flag(m) { check(OrderTable::Kind::Flag, "bool"); }
        Field(OrderColumn c, qint64 Row::*m) : into(Number), column(c), number(m) { check(OrderTable::Kind::Number, "qint64"); }
        Field(OrderColumn c, QVariant Row::*m) : into(Value), column(c), value(m) {}
        static Field present(OrderColumn c, bool Row::*m)
        {
            Field f(c, m, 0);
            return f;
        }

    private:
        Field(OrderColumn c, bool Row::*m, int) : into(Present), column(c), flag(m) {}
        void check(OrderTable::Kind k, const char* member) const
        {
            if (OrderTable::info(column).kind != k)
                OrderTable::wrongMember(column, member);
        }
    };

    OrderFields(std::initializer_list<Field> fields) : m_fields(fields)
    {
        std::vector<OrderColumn> columns;
        columns.reserve(m_fields.size());
        for (const Field& f : m_fields)
            columns.push_back(f.column);
        m_select = OrderTable::select(columns);
    }

    // "SELECT ... FROM PG派工单 ..." reading these columns, in this order; add WHERE and ORDER BY.
    const QString& select() const { return m_select; }

    // Reads the current row of a cursor over select() into `row`.
    void readRow(const RowCursor& r, Row& row) const
    {
        for (int at = 0; at < int(m_fields.size()); ++at) {
            const Field& f = m_fields[size_t(at)];
            switch (f.into) {
            case Field::Text: row.*f.text = OrderTable::text(r, at); break;
            case Field::Time: row.*f.time = OrderTable::time(r, at, f.column, row.impossibleTimes); break;
            case Field::Flag: row.*f.flag = OrderTable::flag(r, at); break;
            case Field::Number: row.*f.number = OrderTable::number(r, at); break;
            case Field::Value: row.*f.value = OrderTable::value(r, at); break;
            case Field::Present: row.*f.flag = !r.isNull(at); break;
            }
        }
    }

    // Appends every row of a cursor over select() to `out` (a QList or std::vector of Row).
    template <class List>
    void read(RowCursor&& r, List& out) const
    {
        while (r.next())
            readRow(r, out.emplace_back());
    }
    QList<Row> rows(RowCursor&& r) const
    {
        QList<Row> out;
        read(std::move(r), out);
        return out;
    }
    // The rows of the statement `sql(values)` builds over select(), with the values it sets.
    template <class Sql>
    QList<Row> rows(const Connection& c, Sql sql) const
    {
        QList<Row> out;
        read(c, sql, out);
        return out;
    }
    // The same, appended to `out`.
    template <class Sql, class List>
    void read(const Connection& c, Sql sql, List& out) const
    {
        QVariantList values;
        const QString text = sql(values);
        read(c.rows(text, values), out);
    }

private:
    std::vector<Field> m_fields;
    QString m_select;
};

// A bool member that tells whether the column holds a value (not Null).
template <class Row>
typename OrderFields<Row>::Field notNull(OrderColumn c, bool Row::*member)
{
    return OrderFields<Row>::Field::present(c, member);
}
