#pragma once
// The stock requisitions of a department as the requisition list shows them, one slip's data
// for printing, and the department's staff for the requester filter.
#include "app/text_values.h"
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace Requisitions {

struct Row {
    QString number, order, requester, requesterName, warehouse, warehouseName;
    QString material, materialName, model, unit;   // model: 规格
    double quantity = 0;
    QDate submitted, issued;       // 提交日期, 领用日期 (Null: not yet handed out)
    ImpossibleTimes impossibleTimes;   // a stored day that is no real date, by stored column
};

struct Filter {
    QString dept;
    bool unconfirmedOnly = true;
    QString requester;   // employee number; empty: any
    QString order;       // repair order number; empty: any
};
// The list's statement and its values.
QString listSql(const Filter& f, QVariantList& values);
// Hands each requisition to `each` as it is read (the row is written over for the next one).
// A requisition whose requester or warehouse row is missing is listed all the same, with the
// bare code.
void list(Connection& c, const Filter& f, const std::function<void(const Row&)>& each);
// The slip of one requisition; nullopt when it is gone.
std::optional<Row> slip(Connection& c, const QString& number);

struct Person {
    QString code, name;
};
// The holders of the department's posts, shortest employee numbers first.
QList<Person> staff(Connection& c, const QString& dept);

}

// Texts, dates and a number only: a list of a hundred thousand grows by moving its memory, not
// by moving each row.
Q_DECLARE_TYPEINFO(Requisitions::Row, Q_RELOCATABLE_TYPE);
