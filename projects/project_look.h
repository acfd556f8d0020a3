#pragma once
// The look the project windows share: the teal bars, their navigation buttons with a count
// beside each, and the sheet panes with their orange title and coloured command buttons.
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
QString barStyle();
QString navStyle();
// A checkable navigation button and its count ("0") side by side in the bar.
QHBoxLayout* navEntry(const QString& caption, QPushButton** button, QLabel** count, QWidget* bar);
// A sheet pane: boxed, filled, its boxes light blue; the title orange.
void styleSheetPane(QFrame* pane, QLabel* title);
QPushButton* sheetButton(const QString& text, const QString& colour, QWidget* parent);
// The window's frame: the title bar on top, the navigation bar at the left of the list area.
void layOutShell(QWidget* window, QWidget* top, QWidget* nav, QWidget* lists);
// The attachment grid of a sheet: 附件名称, 附件性质, 操作 and `hidden` columns of width 0.
FlexGrid* newFileGrid(int hidden, QWidget* parent);
// Lays a floating pane in the middle of its window, at most `want` large.
void centreIn(QWidget* window, QWidget* pane, const QSize& want);

}
