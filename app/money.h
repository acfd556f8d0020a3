#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

// An amount in Chinese capital numerals down to 毫 (four decimals), as printed on documents:
// "1005.2" → "壹仟零伍圆贰角"; 0 gives the empty text. The text is read like Val (leading
// number, blanks ignored) but from its decimal digits, every one of them (never through a
// double); the sign is dropped ("-0.01" → "壹分"). Nothing for an integer part beyond 15
// digits, which has no units.
std::optional<QString> MoneyToChinese(const QString& amount);

// The one rule for an amount a user types, used by the money editor (widgets/money_box.h) and
// by the stores that take amounts: the text, without the blanks around it, is digits with at most
// two decimals ("1200", "1200.5", "0.05", ".5", "12."), at most 13 digits before the point, a
// leading "-" only where the field allows amounts below zero. Anything else is no amount: it is
// refused, never rounded or read as 0. Percentages (of a budget) follow the same discipline with
// four decimals, from 0 to 100.
namespace Money {

// The amount in cents; nullopt for an empty text and for anything that is no amount.
std::optional<qint64> cents(const QString& text, bool negative = false);
// The largest amount the rule takes, in cents (13 nines before the point, two after): an amount
// worked out from typed ones (a charge, a line's amount, a total) is held to it as well.
inline constexpr qint64 kMostCents = 999999999999999;
// Why a text is no amount; each reason has its own message.
enum class Fault {
    None,        // an amount, or the empty text
    NoNumber,    // not digits with one point ("12,345.67", full-width digits, "1e20")
    Decimals,    // more than two decimals
    Beyond,      // more than kMostCents
    BelowZero,   // a minus where the field takes no amount below zero
};
Fault fault(const QString& text, bool negative = false);
// A percentage in ten-thousandths of a percent (33.3333 % → 333333, 100 % → kWholePercent);
// nullopt for anything but 0 to 100 with at most four decimals.
inline constexpr qint64 kWholePercent = 1000000;
std::optional<qint64> percent(const QString& text);
// Whether typing more could still make `text` an amount (or a percentage, `decimals` = 4): the
// rule a key is held to. The empty text and a lone "." or "-" may still become one.
bool mayBecome(const QString& text, int decimals, bool negative = false);

// What a field is told for each reason: "合同金额只能输入数字和小数点", "合同金额只能输入最多两位小数的金额",
// "合同金额不能超过9999999999999.99", "合同金额不能为负数"; empty for Fault::None.
QString refusal(const QString& label, Fault why);
// The same for the text the field holds.
QString refusal(const QString& label, const QString& text, bool negative = false);
// What a percentage field that holds no percentage is told.
QString percentRefusal(const QString& label);

// A stored or computed amount as whole cents: nullopt when it is not a whole number of cents
// (beyond binary noise). Stores hold amounts handed to them as doubles to the rule with it.
std::optional<qint64> exactCents(double amount);
// A stored amount as whole cents, read from every digit the database kept: the decimal's text
// (a NUMERIC or MONEY a double cannot hold, "123456789012345.67") digit by digit, a number as
// exactCents() takes it; nullopt for Null, parts of a cent and what cents cannot hold.
std::optional<qint64> storedCents(const QVariant& stored);
// The same for a store that works in cents: an amount with parts of a cent rounded to the cent
// (halves away from zero), Null as 0.
qint64 centsOf(const QVariant& stored);
// An amount written as a plain decimal with any number of decimals ("-0.015", a sum of stored
// amounts) rounded once to the cent, halves away from zero, from its digits (never a double):
// -0.015 → -2, 29.985 → 2999. nullopt for any other text and for what cents cannot hold.
std::optional<qint64> roundedCents(const QString& decimal);
// Cents as the value a statement binds into an amount column: the decimal's text, which each
// database takes whole (a double holds 15 digits: 123456789012345.67 is none).
QVariant boundCents(qint64 cents);
// A stored percentage in ten-thousandths; nullopt outside 0 to 100 or with more decimals.
std::optional<qint64> exactPercent(double percent);
// `units` ten-thousandths of a percent of an amount, to the cent, halves away from zero.
qint64 share(qint64 cents, qint64 units);

}
