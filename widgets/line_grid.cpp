#include "widgets/line_grid.h"
#include "widgets/number_keys.h"
#include <QDateEdit>
#include <QLineEdit>

LineGridBase::LineGridBase(FlexGrid* grid, const QList<Layout>& layout, QList<GridColumn> editable, const LineLook& look)
    : QObject(grid), m_grid(grid), m_kit(new GridEditKit(grid, std::move(editable))), m_look(look)
{
    m_grid->setCols(int(layout.size()));
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    for (int c = 0; c < layout.size(); ++c) {
        m_grid->setTextMatrix(0, c, layout[c].header);
        m_grid->setColWidth(c, layout[c].width);
        m_grid->setColAlignment(c, layout[c].align);
    }
}

void LineGridBase::setTextEditor(QLineEdit* box)
{
    m_kit->setTextEditor(box);
    // Number cells take the number keys only; text cells every key.
    new NumericKeyGuard(box, [this] { return m_kit->editingKind() == CellKind::Number; });
}

void LineGridBase::setDateEditor(QDateEdit* box) { m_kit->setDateEditor(box); }

void LineGridBase::putCells(int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        // The pending line gets its number once it is stored.
        m_grid->setTextMatrix(row, c, c == 0 && m_look.numbered ? (isPending(row) ? QString() : QString::number(row)) : cells[c]);
}
