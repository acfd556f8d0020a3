#pragma once
// The look the project windows share: the teal bars, their navigation buttons with a count
// beside each, and the sheet panes with their orange title and coloured command buttons.
#include "projects/project_frame.h"
#include <QSize>
#include <QString>

class FlexGrid;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace application {

// A list header: the caption followed by blanks that set the column's width.
QString pad(const char* text, int blanks);
using projects::barStyle;
using projects::navStyle;
using projects::sheetButton;
using projects::navEntry;
// A sheet pane: boxed, filled, its boxes light blue; the title orange.
void styleSheetPane(QFrame* pane, QLabel* title);
// The window's frame: the title bar on top, the navigation bar at the left of the list area.
void layOutShell(QWidget* window, QWidget* top, QWidget* nav, QWidget* lists);
// The attachment grid of a sheet: 附件名称, 附件性质, 操作 and `hidden` columns of width 0.
FlexGrid* newFileGrid(int hidden, QWidget* parent);
// Lays a floating pane in the middle of its window, at most `want` large.
void centreIn(QWidget* window, QWidget* pane, const QSize& want);

}
