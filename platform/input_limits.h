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

// The declared size of a VARCHAR/CHAR column in the program's schema; 0 when it has none or the
// column is unknown. Table and column names compare case-insensitively.
int columnLength(const QString& table, const QString& column);

// Removes control characters other than line breaks and tabs (a NUL makes PostgreSQL refuse the
// whole statement; the others are invisible in every box and on paper).
QString withoutControlChars(const QString& text);
bool hasControlChars(const QString& text);

// Limits a box to its column's size and removes control characters as they are typed or pasted.
void limitToColumn(QLineEdit* box, const QString& table, const QString& column);
void limitToColumn(QPlainTextEdit* box, const QString& table, const QString& column);
// Only the removal, for a box that serves several columns or none (a grid's cell editor that
// takes each cell's limit as it opens, a search box, a file to read, a date or number its own
// parse checks). Applying it twice to one box does nothing more. The box is marked as held to
// no column (holdsNoColumn).
void dropControlChars(QLineEdit* box);
void dropControlChars(QPlainTextEdit* box);
// A cell editor that serves several columns takes the size of the one it opens over (no size
// for a column without one, or for none).
void setColumnSize(QLineEdit* box, const QString& table, const QString& column);
// Whether a box is held to a column of the schema (limitToColumn; a column without a size, such
// as a TEXT, holds it to nothing more), or has a maximum length set by hand; whether it is marked
// as held to none (dropControlChars). A check of every window's typed boxes asks one or the other.
bool hasColumnLimit(const QWidget* box);
bool holdsNoColumn(const QWidget* box);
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
// or for one holding control characters; empty when every field fits. `index` receives that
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
