#pragma once
// Values as the windows type and show them: dates, numbers and empty boxes.
#include <QDate>
#include <QString>
#include <QVariant>

// Dates as typed or shown: "yyyy-MM-dd", "yyyy/M/d" or "yyyy.M.d" (a time part is ignored).
QDate parseDate(const QString& text);
// A stored date as the windows show it ("yyyy-MM-dd"); empty for Null.
QString dateText(const QVariant& v);
// The whole text is a number (blanks around it allowed).
bool parseNumber(const QString& text, double* value);
// Null for an empty text, else the text.
QVariant textOrNull(const QString& text);
