#pragma once
// Column widths of a list that show what it holds: a column is as wide as its widest text
// (its heading included) and the width it was designed with, as far as the grid's width goes.
//
//     widgets::keepColumnsFitted(grid, {450, 2000, 0, 3000}, 3);   // after the layout, once
#include <QList>

class FlexGrid;

namespace widgets {

// The widths, in twips, one column per entry of `designed` (0: the column stays hidden). Where
// the grid is wide enough every column gets its designed width and its widest text, and what
// is left goes to `stretch`; where it is not, columns give up their designed room first, no
// column takes more than the grid's textColumnLimit() for its texts, then `stretch` gives way
// down to `stretchLeast` (cut texts show whole on hover) and the grid scrolls sideways. No
// column gives way below its widest run of text that a line does not break (a number, a code,
// a date: no blank or Chinese character in it), so that no number is cut. Columns past
// `designed` keep their widths.
void fitColumns(FlexGrid* grid, const QList<int>& designed, int stretch, int stretchLeast = 1200);

// The same each time the grid is resized or filled again (its redraw turned on); called again,
// the new widths take the place of the former (none: the widths are left as they are).
void keepColumnsFitted(FlexGrid* grid, const QList<int>& designed, int stretch, int stretchLeast = 1200);

}
