#pragma once
// Input boxes take their maximum length from the column they fill, and saves name a field that
// is too long, so that a long text is neither cut silently (SQLite) nor refused with an unnamed
// driver error (PostgreSQL, SQL Server).
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
enum class DbDriver;

// The declared size of a VARCHAR/CHAR column in the program's schema; 0 when it has none or the
// column is unknown. Table and column names compare case-insensitively.
int columnLength(const QString& table, const QString& column);

// Removes control characters other than line breaks and tabs (a NUL makes PostgreSQL refuse the
// whole statement; the others are invisible in every box and on paper).
QString withoutControlChars(const QString& text);
bool hasControlChars(const QString& text);
// A one-line box holds one line: line breaks and tabs at the ends go, each run of them inside
// becomes a blank.
QString asOneLine(const QString& text);
// Whether a column keeps texts of several lines (a box of several lines fills it); every other
// column is filled by a one-line box (the box scan of the tests holds the two together).
bool columnHoldsLines(const QString& table, const QString& column);

// The length of a text as the column of the database in use counts it: characters (code points)
// on PostgreSQL, whose VARCHAR(n) holds n of them, and on SQLite, which holds none and is held
// as PostgreSQL is; UTF-16 units on SQL Server, whose NVARCHAR(n) holds n of them (a character
// outside the basic plane, 😀 or 𠀀, takes two).
int storedLength(const QString& text);
int storedLength(const QString& text, DbDriver driver);
// The message for a text longer than its column: "“报修人”最多可输入 100 个字，现有 5000 个。"
QString lengthMessage(const QString& label, int limit, int length);
// The message for `text` when it does not fit `limit` (storedLength), counting what the user
// sees: its characters (on SQL Server, those that take two places are named beside them);
// empty when it fits.
QString tooLongMessage(const QString& label, int limit, const QString& text);
QString tooLongMessage(const QString& label, int limit, const QString& text, DbDriver driver);

// Holds a box to its column, the field named `label` as the window names it: control characters
// go (and a one-line box's line breaks and tabs) as they are typed or pasted; nothing is ever cut.
// A line break or tab the box was filled with (a stored CR LF, shown as a blank) stays through an
// edit elsewhere in the text, to be written back as it was read.
// An edit that leaves more text than the column takes (a paste, a drop, a key past the end) is
// kept whole and told beside the box with lengthMessage() (showBoxNotice: the focus and the next
// keys stay with the box), and the save refuses it with the same message.
void limitToColumn(QLineEdit* box, const QString& table, const QString& column, const QString& label);
void limitToColumn(QPlainTextEdit* box, const QString& table, const QString& column, const QString& label);
// The same for a box held to a length of its own (a code of two letters, a column shared with a
// fixed lead-in).
void limitToLength(QLineEdit* box, int length, const QString& label);
// Only the removal, for a box that serves several columns or none (a grid's cell editor that
// takes each cell's limit as it opens, a search box, a file to read, a date or number its own
// parse checks). Applying it twice to one box does nothing more. The box is marked as held to
// no column (holdsNoColumn).
void dropControlChars(QLineEdit* box);
void dropControlChars(QPlainTextEdit* box);
// A cell editor that serves several columns takes the size and the name (the column's header)
// of the one it opens over (no size for a column without one, or for none).
void setColumnSize(QLineEdit* box, const QString& table, const QString& column, const QString& label);
// The size a box is held to now (0: none) and the name its messages give the field.
int boxLimit(const QWidget* box);
QString boxFieldName(const QWidget* box);
// Whether a box is held to a column of the schema (limitToColumn; a column without a size, such
// as a TEXT, holds it to nothing more), or to a length of its own; whether it is marked as held
// to none (dropControlChars). A check of every window's typed boxes asks one or the other.
bool hasColumnLimit(const QWidget* box);
bool holdsNoColumn(const QWidget* box);
// The column a box is held to ("table.column"; empty when none).
QString boxColumn(const QWidget* box);
// The removal on every line and multi-line box `window` holds now (editable combo boxes
// included), for a window whose boxes all reach the database one way or another.
void dropControlCharsIn(QWidget* window);

struct FieldText {
    QString label;    // as the window names the field, e.g. "报修内容"
    QString text;
    QString table;
    QString column;
};
// The message for the first field longer than its column ("“报修内容”最多可输入 300 个字，现有 412 个。"),
// or for one holding control characters (a line break too, in a column of one line); empty when
// every field fits. `index` receives that
// field's place in the list (-1 when every field fits).
QString fieldCheckMessage(const QList<FieldText>& fields, int* index = nullptr);
// What a store calls before it writes texts: throws DbError with that message (the program's
// own text, which the database-error reporter shows as it is) for the first field that does not
// fit, so that no database is handed a text longer than its column (SQLite would keep it whole,
// PostgreSQL would refuse the statement without naming the field).
void requireFit(const QList<FieldText>& fields);
// The same for a row a store writes into `table` as (column, value) pairs: every text value is
// held to its column, the field named by `labels` (column -> the window's name for it) or else
// by its column.
void requireFit(const QString& table, const QList<QPair<QString, QVariant>>& values,
                const QHash<QString, QString>& labels = {});
