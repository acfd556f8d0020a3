#pragma once
// Typed editable lines: the lines of an editable list are a QList<Line> of typed structs; the
// FlexGrid shows them and does not hold them. One column table says, per column, what the cell
// shows of a line, how a typed text goes back into the line and the cell's rules, so that
// showing the lines, editing them through the grid-editing kit and reading a line back as typed
// are one table:
//
//     struct Price { qint64 id = 0; qint64 cents = 0; QDate start; QString remark; };   // needs `id`
//     m_lines = new LineGrid<Price>(priceGrid, {
//         {.header = "序", .width = 450},                                   // the line's number
//         {.header = "单价", .width = 1600, .align = flexAlignRightCenter,  // an amount (widgets/money_box.h)
//          .text = [](const Price& p) { return vb::centsText(p.cents); },
//          .read = [](Price& p, const QString& t) { p.cents = Money::cents(t).value_or(0); },
//          .amount = AmountKind::Money, .required = "单价不能为空！", .nonZero = true},
//         {.header = "备注", .width = 3000, .text = ..., .kind = CellKind::Text, .read = ...,
//          .table = "…", .column = "备注"},
//         {.header = "", .width = 0, .text = [](const Price& p) { return QString::number(p.id); }},
//     });
//     m_lines->setTextEditor(cellTextBox);     // number and amount cells take their key rule by themselves
//     m_lines->setDateEditor(cellDateBox);
//
//     m_lines->setLines(Store::prices(gConn, office));   // the grid shows them
//     const Price* p = m_lines->lineAt(row);              // the line behind a row (acted on by id)
//     int row = m_lines->addPending(colPrice);            // a new line, not yet stored
//     if (!m_lines->accept(row)) return;                  // told, the refused cell opened
//     Price edited = m_lines->edited(row);                // the line with its cells read back
//     edited.id = Store::insert(gConn, edited);
//     m_lines->put(row, edited);                          // stored: the line and its row
//     qint64 total = m_lines->sum([](const Price& p) { return p.cents; });   // exact in cents
//
// A row's cells are the line's draft only while they are being typed into: edited() reads them
// back through the table; put() and setLines() draw the rows from the lines. Column 0 shows the
// line's number when the look says so. Which controls are live stays with the window's state
// and updateActions(); the grid-editing kit (kit()) opens the cell editors. An amount cell
// (`amount`) is a number cell held to the money rule: its keys, and check() refuses what the
// rule refuses with `invalid` or else with the rule's reason under the header ("<header>只能输入
// 最多两位小数的金额", "<header>不能超过9999999999999.99" ...).
//
// The grid keeps what it read: a cell that still shows its line's value as it was drawn is
// untouched, neither read back by edited() nor held to the input rules by check() (only to
// `required` when it is empty, and to its column's size and control characters). A stored time behind a date cell, trailing blanks, CR LF, an amount with four decimals:
// each stays in the line as it was read; only a typed cell is read back and held to the rules.
#include "widgets/grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "widgets/money_box.h"
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class QLineEdit;

template <class Line>
struct LineColumn {
    const char* header = "";
    int width = 1200;                   // twips; 0 hides the column
    int align = flexAlignLeftCenter;
    // What the cell shows of a line; none: empty (column 0 of a numbered grid: the line's number).
    std::function<QString(const Line&)> text;
    // Typing: the cell's kind (Fixed: not typed into) and how its text goes back into the line.
    CellKind kind = CellKind::Fixed;
    std::function<void(Line&, const QString&)> read;
    // An amount typed as a number cell (money or a percentage): the money editor's keys, and
    // check() refuses what the rule refuses (call it before edited()).
    AmountKind amount = AmountKind::None;
    // The rules a row is checked by before it is stored (see GridColumn).
    QString required;
    QString invalid;
    bool nonZero = false;
    QStringList choices;
    // The column a text cell is stored in: the editor's length limit, the check names the cell.
    QString table;
    QString column;
    // The column widens to its texts so that none is cut: amount and number cells always do; a
    // number the window works out itself (an amount, a stock) says so here.
    bool widens = false;
};

struct LineLook {
    bool numbered = true;   // column 0 holds 1, 2, 3 ...
};

// The untyped part: the grid's set-up, the editors and the pending row.
class LineGridBase : public QObject {
public:
    FlexGrid* grid() const { return m_grid; }
    GridEditKit* kit() const { return m_kit; }

    // The editor of text and number cells (number cells take the numeric key rule, amount cells
    // the money editor's), and of dates (the kit gives it a date's shape).
    void setTextEditor(QLineEdit* box);
    void setDateEditor(QLineEdit* box);

    // The pending new line's row; -1 when there is none.
    int pendingRow() const { return m_kit->pendingRow(); }
    bool isPending(int row) const { return row >= 1 && row == m_kit->pendingRow(); }
    // The first refusal of a row's cells, in column order; empty when it may be stored. Columns
    // in `workedOut` are filled by the window in this row, not typed: they are not checked, nor
    // is a cell that still shows its line's value as drawn (a stored value is stored again as it
    // is).
    QString check(int row, const QList<int>& workedOut = {}) const { return refusal(row, workedOut).message; }
    // The same with the column refused.
    CellRefusal refusal(int row, const QList<int>& workedOut = {}) const;
    // check(), and a refusal told and its cell opened (its editor, the focus): the user types
    // where the fault is. True when the row may be stored.
    bool accept(int row, const QList<int>& workedOut = {}, int flags = 0, const QString& title = {}) const
    {
        return m_kit->tell(row, refusal(row, workedOut), flags, title);
    }
    // Whether a row's cell still shows its line's value as it was drawn: the line's value holds,
    // not the cell's text.
    virtual bool showsLine(int row, int col) const = 0;

protected:
    struct Layout {
        QString header;
        int width;
        int align;
        AmountKind amount;
        bool widens;
    };
    LineGridBase(FlexGrid* grid, const QList<Layout>& layout, QList<GridColumn> editable, const LineLook& look);
    // Writes a line's cells into its row (column 0 numbered when the look says so).
    void putCells(int row, const QStringList& cells);
    // The amount rule of a column's cells, for its check.
    static GridColumn amountColumn(GridColumn c, const MoneyField& field);
    // A cell's text against the column it is stored in (size, control characters); empty: none.
    QString columnRefusal(int row, int col) const;

    FlexGrid* m_grid;
    GridEditKit* m_kit;
    LineLook m_look;
    QList<MoneyField> m_amounts;   // by column
    QHash<int, QPair<QString, QString>> m_storedIn;   // column -> the table and column it is stored in
};

template <class Line>
class LineGrid : public LineGridBase {
public:
    using Columns = QList<LineColumn<Line>>;

    LineGrid(FlexGrid* grid, const Columns& columns, const LineLook& look = {})
        : LineGridBase(grid, layoutOf(columns), editableOf(columns), look), m_columns(columns)
    {
        for (int c = 0; c < m_columns.size(); ++c)
            if (!m_columns[c].table.isEmpty()) {
                m_kit->storeIn(c, m_columns[c].table, m_columns[c].column);
                m_storedIn.insert(c, {m_columns[c].table, m_columns[c].column});
            }
    }

    // Colours, pictures and tips of a row, after its cells are drawn.
    void setDecoration(std::function<void(int row, const Line&)> decorate) { m_decorate = std::move(decorate); }

    // The grid shows these lines, in their order; no line is pending.
    void setLines(const QList<Line>& lines)
    {
        m_kit->reset();
        m_lines = lines;
        m_pending.reset();
        m_grid->setRedraw(false);
        m_grid->setRows(m_grid->FixedRows() + int(m_lines.size()));
        for (int i = 0; i < m_lines.size(); ++i)
            draw(i + 1, m_lines[i]);
        m_grid->setRedraw(true);
    }
    const QList<Line>& lines() const { return m_lines; }

    // The stored line behind a row; nullptr for the header, the pending row or beyond.
    const Line* lineAt(int row) const
    {
        return row >= 1 && row <= m_lines.size() && row < m_grid->Rows() ? &m_lines[row - 1] : nullptr;
    }
    // The row of the line with this id; -1 when it is not shown.
    int rowOf(qint64 id) const
    {
        for (int i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].id == id)
                return i + 1;
        return -1;
    }
    // After the lines were read again (another desk's change told): marks the line `shownId`
    // where listed, else the first; its row, 0 with no lines.
    int markShownOrFirst(qint64 shownId)
    {
        return m_lines.isEmpty() ? 0 : markListedOrFirst(m_grid, shownId ? rowOf(shownId) : -1);
    }

    // A new line at the end, current at `col`, not yet stored; an existing one is kept.
    int addPending(int col, const Line& start = Line{})
    {
        if (m_pending && pendingRow() >= 0)
            return pendingRow();
        m_pending = start;
        m_pendingDrawn = false;
        const int row = m_kit->addPendingRow(col);
        if (m_look.numbered)
            m_grid->setTextMatrix(row, 0, QString());
        return row;
    }
    // Gives the pending line up unstored.
    void dropPending()
    {
        m_kit->dropPendingRow();
        m_pending.reset();
    }

    // The line of a row with what its cells now hold read back into it (the pending line for the
    // pending row). Call check() first: a cell that does not read is left as the line had it.
    Line edited(int row) const
    {
        Line l = isPending(row) ? m_pending.value_or(Line{}) : (lineAt(row) ? *lineAt(row) : Line{});
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].read && typed(m_columns[c]) && !showsLine(row, c))
                m_columns[c].read(l, m_kit->text(row, c));
        return l;
    }

    // A line was stored: it becomes the row's line (the pending line becomes an ordinary one)
    // and the row shows it.
    void put(int row, const Line& line)
    {
        if (isPending(row)) {
            m_kit->settlePendingRow();
            m_pending.reset();
            m_lines << line;
            row = int(m_lines.size());
        } else if (lineAt(row)) {
            m_lines[row - 1] = line;
        } else {
            return;
        }
        draw(row, line);
    }
    // The line of a row changed before it is stored (a picker filled it, it was priced): the row
    // shows it; the pending line stays pending. Start from edited(row) so that nothing typed is
    // lost.
    void update(int row, const Line& line)
    {
        if (isPending(row)) {
            m_pending = line;
            m_pendingDrawn = true;
        } else if (lineAt(row)) {
            m_lines[row - 1] = line;
        } else {
            return;
        }
        draw(row, line);
    }
    // Takes the line of a row out (the pending line too); the rows below are numbered anew.
    void remove(int row)
    {
        if (isPending(row)) {
            dropPending();
            return;
        }
        if (!lineAt(row))
            return;
        m_lines.removeAt(row - 1);
        m_kit->removeRow(row, m_look.numbered ? 0 : -1);
    }

    // Totals come from the lines, never from cell texts; amounts in cents add up exactly.
    template <class F>
    auto sum(F valueOf) const
    {
        decltype(valueOf(std::declval<const Line&>())) total{};
        for (const Line& l : m_lines)
            total += valueOf(l);
        return total;
    }

    bool showsLine(int row, int c) const override
    {
        // The pending line's cells were drawn from it only once update() drew them.
        const Line* line = isPending(row) ? (m_pending && m_pendingDrawn ? &*m_pending : nullptr) : lineAt(row);
        // A stored 40.1234 drawn as it is, a time behind its date, a text with its blanks: the
        // cell holds the text it was drawn with.
        return line && c >= 0 && c < m_columns.size() && m_columns[c].text
            && m_grid->TextMatrix(row, c) == m_columns[c].text(*line);
    }

private:
    // A column typed into: one of a kind typed, or an amount (a number cell).
    static bool typed(const LineColumn<Line>& c) { return c.kind != CellKind::Fixed || c.amount != AmountKind::None; }
    static QList<Layout> layoutOf(const Columns& columns)
    {
        QList<Layout> out;
        for (const LineColumn<Line>& c : columns)
            out << Layout{QString::fromUtf8(c.header), c.width, c.align, c.amount,
                          c.widens || c.amount != AmountKind::None || c.kind == CellKind::Number};
        return out;
    }
    static QList<GridColumn> editableOf(const Columns& columns)
    {
        QList<GridColumn> out;
        for (int c = 0; c < columns.size(); ++c) {
            const LineColumn<Line>& l = columns[c];
            if (l.amount != AmountKind::None)   // the money rule is added by the base
                out << GridColumn{c, CellKind::Number, l.required, l.invalid, l.nonZero};
            else if (l.kind != CellKind::Fixed || !l.required.isEmpty())
                out << GridColumn{c, l.kind, l.required, l.invalid, l.nonZero, l.choices};
        }
        return out;
    }
    void draw(int row, const Line& l)
    {
        QStringList cells;
        for (const LineColumn<Line>& c : m_columns)
            cells << (c.text ? c.text(l) : QString());
        putCells(row, cells);
        if (m_decorate)
            m_decorate(row, l);
    }
    Columns m_columns;
    QList<Line> m_lines;
    std::optional<Line> m_pending;
    bool m_pendingDrawn = false;
    std::function<void(int, const Line&)> m_decorate;
};
