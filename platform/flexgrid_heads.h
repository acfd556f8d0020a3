#pragma once
// The grid's headings, drawn cell by cell: the fixed rows above the data columns, the fixed
// columns beside the data rows and the corner where they meet. Cells the grid merges are drawn
// once over their whole block (each section paints its part of the same picture), columns are
// ruled apart, and a text is shown whole where its block has the room. Used by FlexGrid only.
#include <QHeaderView>
#include <QString>

class FlexGrid;
class QFont;

// Pixels a heading cell keeps clear of its text on the left and on the right.
constexpr int kHeadingTextLeft = 3, kHeadingTextRight = 4;

// The text as a cell of this width and height shows it: whole when it fits, else cut with "…"
// at the end of its last visible line; `cut` says whether it was.
QString fittedText(const QString& text, const QFont& font, int width, int height, bool wrap, bool* cut);
// The height in pixels the text's lines take, word-wrapped in `width` as fittedText() lays them
// out, down to the line a word too wide for the width is cut on; 0 when it shows on one line.
int wrappedTextHeight(const QString& text, const QFont& font, int width);

class FlexGridHeader : public QHeaderView {
public:
    FlexGridHeader(Qt::Orientation orientation, FlexGrid* grid, QWidget* parent);
    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool viewportEvent(QEvent* e) override;
    // A data row's heading pressed (not its edge, which sizes the row) chooses the row.
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The heading cell (grid row and column) under a point of the viewport, and where the part
    // in view of the block it belongs to lies; false outside the cells.
    bool cellAt(const QPoint& at, int* row, int* col, QRect* block) const;
    // Where the block of heading cells starting at (row, col) lies in the viewport.
    QRect blockRect(const QRect& cells) const;
    // The part of the viewport where headings are seen: the main grid's frozen columns cover
    // the left edge of its column headings.
    QRect shownArea() const;
    FlexGrid* m_grid;
    QMetaObject::Connection m_texts;
};

// The cells where the fixed rows and columns meet, drawn as the headings are.
class FlexGridCorner : public QWidget {
public:
    FlexGridCorner(FlexGrid* grid, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FlexGrid* m_grid;
};
