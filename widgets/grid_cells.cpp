#include "widgets/grid_cells.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>

QPushButton* cellButton(FlexGrid* grid)
{
    // The grid owns it from the start: a window whose cells are never opened still frees it.
    auto* b = new QPushButton("…", grid->viewport());
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
}

void placeCellButton(FlexGrid* grid, QPushButton* button, int row, int col)
{
    const int side = qMin(grid->cellRect(row, col).height(), grid->twipsToPixels(255) + 6);
    gridedit::placeCellPicker(grid, button, row, col, side);
}

int markListedOrFirst(FlexGrid* grid, int listed)
{
    const int lines = grid->Rows() - grid->FixedRows();
    if (lines <= 0) {
        grid->clearSelection();
        return 0;
    }
    const int row = listed >= 1 && listed <= lines ? listed : 1;
    grid->setRow(row);
    grid->selectRow(row - grid->FixedRows());
    return row;
}

int dataRow(const FlexGrid* grid)
{
    // Only a row the user sees chosen: highlighted, or the focused grid's current row (framed, or
    // under the open cell editor). A grid with nothing current reports its first row, unmarked.
    const QModelIndex current = grid->currentIndex();
    if (grid->Rows() <= grid->FixedRows() || !current.isValid())
        return -1;
    QItemSelectionModel* chosen = grid->selectionModel();
    if (chosen->isSelected(current) || chosen->isRowSelected(current.row(), current.parent()))
        return grid->Row();
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != grid && !grid->isAncestorOf(focus)))
        return -1;
    // The row the toolkit made current as the grid took the focus (Tab, a restore) is acted on,
    // so it is highlighted too: it stays marked once the focus leaves, as the original grid
    // keeps its current row.
    const auto how = grid->selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                                               : QItemSelectionModel::NoUpdate;
    chosen->select(current, QItemSelectionModel::ClearAndSelect | how);
    return grid->Row();
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}
