#include "widgets/grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include <QHBoxLayout>
#include <QPushButton>

QPushButton* cellButton()
{
    auto* b = new QPushButton("…");
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
}

void placeCellButton(FlexGrid* grid, QPushButton* button, int row, int col)
{
    const int side = qMin(grid->cellRect(row, col).height(), grid->twipsToPixels(255) + 6);
    gridedit::placeCellPicker(grid, button, row, col, side);
}

int dataRow(const FlexGrid* grid)
{
    const int r = grid->Row();
    return grid->Rows() > 1 && r >= 1 ? r : -1;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}
