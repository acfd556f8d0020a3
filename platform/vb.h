#pragma once
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

// Value semantics the windows were written against.
namespace vb {
// The number at the start of a text: blanks ignored, "." as the decimal point,
// reading stops at the first character that cannot continue the number; none gives 0.
double Val(const QString& text);
// The number Val() reads, as the text it was read from: sign, digits, point and exponent, blanks
// left out (" -1 000.5x" → "-1000.5"); empty when there is none.
QString ValText(const QString& text);
// Half away from zero (what number formatting does).
double RoundHalfAway(double v, int digits = 0);
// Half to even (what integer conversion does).
double RoundHalfEven(double v, int digits = 0);
// Number patterns ("0.00", "00000000", "#,##0.00", "0") and date patterns
// ("yyyy/mm/dd hh:mm", "yyyy-mm-dd", "yyyy年mm月dd日", "hh:mm", "yyyymmdd"); "mm" right after
// "h"/"hh" or right before ":ss" means minutes. A date value with a number pattern, or a
// text that is no number, is returned as its text.
QString Format(const QVariant& value, const QString& pattern);
QString FormatNumber(double v, const QString& pattern);
QString FormatDate(const QDateTime& t, const QString& pattern);
bool IsNumeric(const QString& text);
// Amounts summed exactly in cents.
qint64 toCents(double amount);
QString centsText(qint64 cents);   // "12.30"
// `text Like pattern`: * any run, ? one character, # one digit, [..] one of a list ([!..] none
// of it); everything else, and a "[" without its "]", stands for itself; case-sensitive.
bool Like(const QString& text, const QString& pattern);
// The pattern made once, for matching many texts.
QRegularExpression LikeExpression(const QString& pattern);
}
