#pragma once
// Values as the windows show and store them: stored dates and empty boxes. Typed dates and
// numbers are read by gridedit::parseDate and gridedit::parseNumber (platform/grid_edit.h).
#include <QString>
#include <QVariant>

#include <QDateTime>
class RowCursor;

// A stored date or date-time as the program reads it: invalid for Null and for a text that is
// no real date or time ("2015-02-30", "2026-12-32", "25:61", written by other programs);
// `unreadable` then tells such a text from Null. SQLite's "yyyy-MM-dd HH:mm:ss" texts are read
// without a format parser (lists read thousands); their wall-clock time is tagged UTC so that
// no time-zone rules are looked up.
QDateTime storedTime(const QVariant& v, bool* unreadable = nullptr);
// The same, for the cell at column c of the cursor's row (no value made for a stored text).
QDateTime storedTime(const RowCursor& r, int c, bool* unreadable = nullptr);
// What is said of a time that is no real date, typed or stored: "报修时间不是有效的日期时间：
// 2026-12-32 10:00" (empty when `text` is empty). A stored one shows this on hover.
QString impossibleTimeText(const QString& caption, const QString& text);
// A stored date as the windows show it ("yyyy-MM-dd"); empty for Null and for an unreadable one.
QString dateText(const QVariant& v);
// Null for an empty text, else the text.
QVariant textOrNull(const QString& text);
