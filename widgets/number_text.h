#pragma once
// Stored numbers and flags as the windows show and read them.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace widgets {

// A number as plain text with only the decimals it needs (120.50 + 35 -> "155.5").
QString plainNumber(double v);
// A number with two decimals (155.5 -> "155.50"), as a list shows an amount.
QString twoDecimals(double v);
// A stored amount as plain text with every digit stored ("123456789012345.6789" from a NUMERIC,
// "123456789012345.67" from a REAL), without the zeros after its last decimal; "0" for a Null.
QString amountText(const QVariant& v);
// A stored amount that is no number (infinite, NaN, a text that is none, as another program may
// store it). Lists and boxes show it empty, with unshownAmountTip() on hover; Null is no such one.
bool noAmount(const QVariant& stored);
// "人工费不是有效的金额：inf" for such a stored value; empty for Null and for a number.
QString unshownAmountTip(const QString& caption, const QVariant& stored);
// The sum of amounts as shown ("123456789012345.67" twice -> "246913578024691.34"), worked out
// digit by digit, however many digits, and shown as amountText() shows an amount; an empty text
// counts as 0.
QString amountSum(const QStringList& amounts);
// The same for two amounts (a list line's total), with no list made for them.
QString amountSum(QStringView first, QStringView second);
// digits × 10^-decimals written plainly with every decimal (12345, 4 -> "1.2345"; -5, 2 -> "-0.05").
QString scaledText(__int128 digits, int decimals);
// A stored number shown for editing: every digit it holds, never rounded or in exponent form,
// with at least `decimals` decimals (1.125 -> "1.125", 2 -> "2.00" for two).
QString storedNumberText(double v, int decimals = 0);
// A stored amount shown for editing: whole cents as the money text (12345678.91 ->
// "12345678.91", 12345.7 -> "12345.70"), anything else with every digit it holds: never rounded
// away, and stored again as it was while nobody types over it (the money rule holds typed amounts).
QString storedAmountText(double v);
// The same for an amount column read by `Dialect::exactAmount()`: a decimal text ("999999999999999.9999",
// "3600.0000" -> "3600.00") or a number; every digit it holds, at least two decimals. Written back
// as read, the value stores what was there.
QString exactAmountText(const QVariant& stored);
// A flag column read as true/false (Null is false).
bool flagOf(const QVariant& v);

}
