/*
 * Turns a column table into a grid with one header row and connects its editors and checks. The
 * constructor hands the editable columns to the kit, which later supplies cell texts and the typed
 * cells' refusals; m_amounts, filled beside it, tells the key filters which rule the open cell
 * takes.
 */
#include "widgets/line_grid.h"
#include "platform/input_limits.h"
#include "widgets/number_keys.h"
#include <QLineEdit>

LineGridBase::LineGridBase(FlexGrid* grid, const QList<Layout>& layout, QList<GridColumn> editable, const LineLook& look)
    : QObject(grid), m_grid(grid), m_look(look)
{
    for (GridColumn& c : editable)
        if (c.col < layout.size() && layout[c.col].amount != AmountKind::None)
            c = amountColumn(c, {layout[c.col].header, layout[c.col].amount});
    // The amount rules are put in above because the list is moved into the kit here.
    m_kit = new GridEditKit(grid, std::move(editable));
    m_grid->setCols(int(layout.size()));
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    for (int c = 0; c < layout.size(); ++c) {
        m_grid->setTextMatrix(0, c, layout[c].header);
        m_grid->setColWidth(c, layout[c].width);
        m_grid->setColAlignment(c, layout[c].align);
        m_grid->setColWidensToTexts(c, layout[c].widens);
        m_amounts << MoneyField{layout[c].header, layout[c].amount};
    }
}

GridColumn LineGridBase::amountColumn(GridColumn c, const MoneyField& field)
{
    // The field is captured by value: the caller passes a temporary, and the check runs long after
    // it is gone.
    c.refusal = [field](const QString& t) { return field.refusal(t); };
    return c;
}

CellRefusal LineGridBase::refusal(int row, const QList<int>& workedOut) const
{
    // An untouched cell is the line's value as read: held to its column's size and control
    // characters only; an empty one is still held to `required`.
    QList<int> notTyped = workedOut;
    for (int c = 0; c < m_grid->Cols(); ++c)
        if (!workedOut.contains(c) && !m_kit->text(row, c).isEmpty() && showsLine(row, c)) {
            if (const QString refused = columnRefusal(row, c); !refused.isEmpty())
                return {c, refused};
            // With column 2 worked out and column 3 untouched, the kit is told to pass over 2 and
            // 3.
            notTyped << c;
        }
    return m_kit->refusal(row, notTyped);
}

QString LineGridBase::columnRefusal(int row, int col) const
{
    const auto stored = m_storedIn.constFind(col);
    if (stored == m_storedIn.constEnd())
        return {};
    return fieldCheckMessage({{m_grid->TextMatrix(0, col), m_kit->text(row, col), stored->first, stored->second}});
}

void LineGridBase::setTextEditor(QLineEdit* box)
{
    m_kit->setTextEditor(box);
    // Amount cells take the money keys, other number cells the number keys; text cells every key.
    auto amountEdited = [this]() -> std::optional<MoneyField> {
        const GridCellEditor* e = m_kit->textEditor();
        if (!e->isOpen() || e->col() < 0 || e->col() >= m_amounts.size() || m_amounts[e->col()].kind == AmountKind::None)
            return std::nullopt;
        return m_amounts[e->col()];
    };
    // The two filters share the box and exclude each other: an amount cell is a number cell too,
    // so the number keys stand back while amountEdited() returns a field.
    new NumericKeyGuard(box, [this, amountEdited] { return m_kit->editingKind() == CellKind::Number && !amountEdited(); });
    new MoneyKeys(box, amountEdited);
}

void LineGridBase::setDateEditor(QLineEdit* box) { m_kit->setDateEditor(box); }

void LineGridBase::putCells(int row, const QStringList& cells)
{
    // With one header row, the row index is the line's number. put() settles the pending row
    // before drawing, so the number appears then.
    for (int c = 0; c < cells.size(); ++c)
        // The pending line gets its number once it is stored.
        m_grid->setTextMatrix(row, c, c == 0 && m_look.numbered ? (isPending(row) ? QString() : QString::number(row)) : cells[c]);
}
