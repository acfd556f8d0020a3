#pragma once
// 数量, 单价 and 金额 of a spare part (设备备品备件), held to one rule by the window and the
// store: 数量 is a number not below zero, 单价 and 金额 are amounts by the money rule, and with
// both 数量 and 单价 given, 金额 is their product in whole cents.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace equipment::spareparts {

// The places of the three among the register's columns.
inline constexpr int kQuantity = 2, kPrice = 3, kAmount = 4;

// 数量 × 单价 in cents, worked out exactly from the texts and rounded once, halves away from
// zero (1.125 × 12345.67 → 13888.88; a stored 单价 950.125 × 3 → 2850.38). Nothing while either is
// empty or no number, either is below zero, or the product is beyond the money rule.
std::optional<qint64> amountCents(const QString& quantity, const QString& price);

// A typed quantity or price as it is stored: a zero loses its minus ("-0" → "0", "-0.00" →
// "0.00"); any other text is returned as it is.
QString tidyZero(const QString& number);

// What is refused of a row's texts (the register's columns, without the blanks around them), and
// the column refused; an empty message when nothing is. `asRead`: the row as the desk read it,
// for a change; a value left as it was read is not held to the rule again, and 金额 is worked
// out from 数量 and 单价 as they stand (a stored 单价 950.125 with a typed 数量).
struct Refusal {
    QString message;
    int column = -1;
};
Refusal refusal(const QStringList& values, const QStringList* asRead = nullptr);

}
