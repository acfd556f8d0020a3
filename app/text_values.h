#pragma once
// Values as the windows show and store them: stored dates and empty boxes. Typed dates and
// numbers are read by gridedit::parseDate and gridedit::parseNumber (platform/grid_edit.h).
#include <QString>
#include <QVariant>

#include <QDateTime>
#include <QMap>
#include <QList>
class FlexGrid;
class RowCursor;

// A stored date or date-time as the program reads it: invalid for Null and for a text that is
// no real date or time ("2015-02-30", "2026-12-32", "25:61", written by other programs);
// `unreadable` then tells such a text from Null. Stored texts ("yyyy-MM-dd HH:mm:ss", with "T",
// milliseconds or a zone as other programs write them) are read without a format parser (lists
// read thousands; see readStoredDateTime()); a zone's time is read as the local time of the moment
// it names. The wall-clock time is tagged UTC so that no time-zone rules are looked up.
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
// QString::number(n), written into `into`'s own room (lists write one per line).
void writeNumber(QString& into, qint64 n);

// Stored times that are no real date or time, by stored column: "报修时间" → "2026-12-32 10:00".
// Typed rows keep them so that a window can show what was stored.
using ImpossibleTimes = QMap<QString, QString>;
// storedTime(v); the text of an impossible one is kept in `impossible` under `column`.
QDateTime storedTime(const QVariant& v, const char* column, ImpossibleTimes& impossible);
// The same, for the cell at column c of the cursor's row.
QDateTime storedTime(const RowCursor& r, int c, const char* column, ImpossibleTimes& impossible);
// The hover text of a box or cell showing the stored `column`: empty unless it was impossible.
QString impossibleTimeTip(const ImpossibleTimes& impossible, const QString& caption, const char* column);
// The cells of a list line that show stored times: grid column and stored column. Each gets the
// hover text of an impossible one (caption: the column's header), with the stored text for a
// copy of the list (a workbook) to write in its place, or loses an earlier one.
struct StoredTimeCell {
    int col;
    const char* stored;
};
void tipStoredTimes(FlexGrid* g, int row, const ImpossibleTimes& impossible, const QList<StoredTimeCell>& cells);
// The hover text of a box or cell showing the stored value `v`: empty unless it is no real date.
QString storedTimeTip(const QString& caption, const QVariant& v);
