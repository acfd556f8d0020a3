#pragma once
// Stored numbers and flags as the windows show and read them.
#include <QString>
#include <QVariant>

namespace widgets {

// A number as plain text with only the decimals it needs (120.50 + 35 -> "155.5").
QString plainNumber(double v);
// A number with two decimals (155.5 -> "155.50"), as a list shows an amount.
QString twoDecimals(double v);
// A stored amount as plain text, "0" for a Null.
QString amountText(const QVariant& v);
// A flag column read as true/false (Null is false).
bool flagOf(const QVariant& v);

}
