#pragma once
// Small controls of windows that edit a grid in place: the "…" button laid at a cell's right
// end, the current data row, a right-aligned row of buttons.
#include <initializer_list>

class FlexGrid;
class QHBoxLayout;
class QPushButton;

// The hidden "…" button laid over a cell; it never takes the focus from the cell's editor.
QPushButton* cellButton(FlexGrid* grid);
// A small button laid at the right end of a grid cell, in front; F4 or Alt+Down on the cell
// presses it (gridedit::placeCellPicker).
void placeCellButton(FlexGrid* grid, QPushButton* button, int row, int col);
// The current data row of a grid with one fixed row as long as the grid shows it chosen
// (highlighted, or framed while the grid has the focus, which highlights it then so that it
// stays marked when the focus leaves); -1 when it shows none.
int dataRow(const FlexGrid* grid);
// Marks the data row `listed` (1 for the first) where the grid has it, else its first: a list
// read again marks the record it showed, or its first. The row marked; 0, none marked, for a
// grid without data rows.
int markListedOrFirst(FlexGrid* grid, int listed);
// The buttons of a window, right-aligned in one row.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
