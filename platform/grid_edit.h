#pragma once
// Editing kit for windows whose list is edited in place in a FlexGrid (prices, workers, items).
//
// A window describes its editable columns once and lets the kit open the right cell editor,
// keep the pending new row and check a row before it is written:
//
//     m_kit = new GridEditKit(MSFlexGrid1, {
//         {colPrice, CellKind::Number, "工时单价不能为空，请输入工时单价！", {}, true},
//         {colStart, CellKind::Date, "设置日期不能为空，请输入设置日期！"},
//         {colEnd, CellKind::Date, {}, "终止日期不是有效的日期！"},
//         {colRemark, CellKind::Text},
//     });
//     m_kit->setTextEditor(Text1);   // number and text cells
//     m_kit->setDateEditor(dateBox);  // a plain QLineEdit: the kit gives it a date's shape
//
//     click on a cell       -> m_kit->edit(row, col)       (false: not editable here)
//     "新增"                 -> m_kit->addPendingRow(colPrice)
//     "取消新增"/other row   -> m_kit->dropPendingRow()
//     "保存"                 -> m_kit->commit(); if (!m_kit->accept(row)) return;
//                              ...write...; m_kit->settlePendingRow();
//
// The keys of a grid edited in place are the grid's, the same in every window: Enter or F2 on a
// cell opens it as a click does (its editor, and the picker button the window lays on it); F4
// or Alt+Down on a cell, or in its editor, presses that picker button ("…", "▼"), whose
// tooltip names the key (gridedit::placeCellPicker). A refusal names a cell: accept() tells it and
// opens that cell.
//
// The kit knows nothing of the business: what a row means, which buttons are live and what is
// written stay with the window (its one state member and updateActions()).
#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class FlexGrid;
class GridCellEditor;
class QAbstractButton;
class QCalendarWidget;
class QLineEdit;

enum class CellKind {
    Text,     // any text
    Number,   // the whole text is a number
    Date,     // "yyyy-MM-dd" (also "yyyy/M/d", "yyyy.M.d"); edited with the date editor
    Choice,   // one of `choices`; the window supplies its own picker
    Fixed,    // filled by the window (a picker, the database), never typed
};

struct GridColumn {
    int col = 0;
    CellKind kind = CellKind::Text;
    // Shown when the cell is empty at save; empty: the cell may stay empty.
    QString required;
    // Shown when the cell holds text that is not of its kind; empty: the required message (a
    // number cell: "<header>只能输入数字和小数点").
    QString invalid;
    // A number cell must not be zero (a price of 0 is no price).
    bool nonZero = false;
    QStringList choices;
    // What a typed cell is told beyond its kind (an amount: the money rule, which the kit does
    // not know); empty when the text passes, and `invalid` said instead when the column has one.
    std::function<QString(const QString&)> refusal;
};

// Dates and numbers as typed into cells.
namespace gridedit {
// "yyyy-MM-dd", "yyyy/M/d", "yyyy.M.d" or "yyyyMMdd" (the forms a date is typed in everywhere);
// a time part is ignored. Invalid for anything else, a year alone too.
QDate parseDate(const QString& text);
// The whole text is a number (blanks around it allowed).
bool parseNumber(const QString& text, double* value = nullptr);
// Whether typing on could still make the text a number (the empty text, "-", "." and "12."
// included); "1e3", "12,345" or "−5" never become one.
bool mayBecomeNumber(const QString& text);
// A date as the cells show it; empty for an invalid date.
QString dateText(const QDate& d);
// The text colour a cell is drawn with (invalid when the grid's own).
QColor cellTextColor(const FlexGrid* grid, int row, int col);

// The keys that press the picker button of a cell, as its tooltip and the editor's name them.
inline constexpr const char* kPickerKeys = "F4 或 Alt+↓";
// Lays a picker button ("…", "▼") `width` wide at the right end of a cell, in front. It picks for
// the grid's current cell (and for any cell of its row it lies on): F4 or Alt+Down there, or in
// the cell's editor, presses it; its tooltip and the open editor's name the keys.
void placeCellPicker(FlexGrid* grid, QAbstractButton* button, int row, int col, int width);
// The picker button laid for a cell and still shown; nullptr when none.
QAbstractButton* cellPicker(const FlexGrid* grid, int row, int col);
// Presses the current cell's picker button, as F4 or Alt+Down does (the grid's keys); a cell
// without one laid yet is clicked first, which lays it where the cell picks.
void pressCellPicker(FlexGrid* grid);
// Hides the picker buttons laid on the grid's cells: the focus left the grid by Tab.
void hideCellPickers(FlexGrid* grid);
// In a grid typed into cell by cell, Tab and Shift+Tab (on the grid, in a cell's editor or on its
// picker button) go to the next or previous cell of the row shown, as a click on it does, the
// cell left committed; only from the row's last (first) cell do they leave the grid.
void setTabWalksCells(FlexGrid* grid);
// For the keys: Tab (`forward`) or Shift+Tab on `from` moved to a cell; false when it leaves.
bool tabToNextCell(QWidget* from, bool forward);
}

// The first refusal of a row's cells: the cell's column and the message; no column when the
// row may be written.
struct CellRefusal {
    int col = -1;
    QString message;
    bool refused() const { return !message.isEmpty(); }
};

class GridEditKit : public QObject {
public:
    GridEditKit(FlexGrid* grid, QList<GridColumn> columns);

    // The editor of text and number cells, and of date cells. A paste or a drop into a number
    // cell that leaves what can be no number is refused by a message naming the column, as the
    // save would refuse it, and the cell keeps what it held: a row left never shows a value no
    // save could store. The date editor takes a date's
    // shape only ("yyyy-MM-dd", the dashes put in as the digits come) and keeps
    // what is typed, a day the calendar has not got (2026-02-30) too, however often its cell is
    // opened: check() refuses that with the column's message. Backspace takes the digit before
    // the cursor, over a dash right before it; the dashes keep their places between the digits
    // left ("2026-02-04" → "2026-0-04" → "2026--04", filled by the next digits) and go when
    // nothing follows them. A key or paste it does not take is told beside it ("执行日期只能按
    // “年-月-日”输入，如 2026-12-13"). A calendar button beside the text picks a day.
    void setTextEditor(QLineEdit* box);
    void setDateEditor(QLineEdit* box);
    GridCellEditor* textEditor() const { return m_text; }
    GridCellEditor* dateEditor() const { return m_date; }

    // The text of a column is saved into this table column: the editor stops at its size and a
    // check names the column (by its header) when a text does not fit or holds control characters.
    void storeIn(int col, const QString& table, const QString& column);
    // Whether a column's text is held to a table column (storeIn).
    bool storesText(int col) const { return m_stored.contains(col); }

    const GridColumn* column(int col) const;
    // The kind of the cell being edited; Fixed when none is open.
    CellKind editingKind() const;

    // Opens the editor of the column's kind over the cell; a date cell that is empty gets today's
    // date at once, so that what the editor shows is what a save stores, and a narrow date column's
    // editor grows to show the whole date. False when the column is not typed into (Choice, Fixed,
    // or not described).
    bool edit(int row, int col);
    // Writes what is still being typed into its cell: the user saves what he sees.
    void commit();
    // Closes the editors without taking their text.
    void cancel();

    // The first message of a column that refuses the row's cells, in the order the columns were
    // described; empty when the row may be written. A number cell that holds no number is told
    // so under its header ("数量只能输入数字和小数点", as its keys are), unless the column has its
    // own `invalid` message. `workedOut`: columns the window fills in
    // this row itself (a share's amount worked out from its percentage): not held to their rule.
    QString check(int row, const QList<int>& workedOut = {}) const { return refusal(row, workedOut).message; }
    // The same with the column refused.
    CellRefusal refusal(int row, const QList<int>& workedOut = {}) const;
    // Tells a refusal (a message box with `flags` and `title`) and opens the cell it names, so
    // that the user types where the fault is; nothing when `r` refuses nothing. Returns whether
    // the row may be written.
    bool tell(int row, const CellRefusal& r, int flags = 0, const QString& title = {});
    // check() and tell(): true when the row may be written.
    bool accept(int row, const QList<int>& workedOut = {}, int flags = 0, const QString& title = {})
    {
        return tell(row, refusal(row, workedOut), flags, title);
    }
    // Makes a cell current and opens it as a click on it does (the window places its editor and
    // picker buttons); a typed cell the click left closed gets its editor. The focus is on the
    // cell: in its editor, else on the grid.
    void openCell(int row, int col);
    QDate date(int row, int col) const;
    double number(int row, int col) const;
    QString text(int row, int col) const;

    // The pending new row: a blank row at the end, not yet written.
    int pendingRow() const { return m_pending; }
    bool hasPending() const { return m_pending >= 0; }
    // Adds it (current at `col`) and returns its row; an existing pending row is returned as is.
    int addPendingRow(int col);
    // Removes it unwritten; nothing when there is none.
    void dropPendingRow();
    // It was written: from now on an ordinary row.
    void settlePendingRow() { m_pending = -1; }
    // The grid was filled afresh: no row is pending.
    void reset();

    // Removes a data row and numbers the rows after it again in `numberCol` (-1: none).
    void removeRow(int row, int numberCol = 0);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Whether a column is typed into (Text, Number, Date).
    bool typed(int col) const;
    void openCalendar();
    // A key or paste the date editor does not take: told beside it, naming the column.
    void refuseDateKey();
    // A paste, a drop or the box's own menu leaving a number cell with what can be no number:
    // refused and undone. True when `e` was such an edit (it is then taken).
    bool refusedPaste(QEvent* e);
    // What refuses a number cell's text, in the column's words; empty when it is a number.
    QString numberRefusal(const GridColumn& c, const QString& text) const;
    // A column's header as it reads on screen, without the blanks that lay it out.
    QString headerLabel(int col) const;

    FlexGrid* m_grid;
    QList<GridColumn> m_columns;
    GridCellEditor* m_text = nullptr;
    GridCellEditor* m_date = nullptr;
    QLineEdit* m_dateBox = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    int m_pending = -1;
    QHash<int, std::pair<QString, QString>> m_stored;   // col -> table, column
};
