#pragma once
#include "platform/flexgrid_texts.h"
#include <QAbstractTableModel>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <QVariant>
#include <QVector>
#include <functional>
#include <utility>
#include <vector>

class QLineEdit;
class QPainter;

// Alignment codes of the grid: 0-2 left, 3-5 centre, 6-8 right (top/centre/bottom),
// 9 general (text left, numbers right).
enum FlexAlign {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9
};

class FlexGridModel;

// The list grid of every window: a table view over a flat text matrix with the grid
// semantics the windows rely on (TextMatrix, fixed rows and columns shown as headers,
// Row/Col, widths and heights in twips, alignment codes, RowData, colours, pictures,
// merged cells and editors laid over a cell).
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int Rows() const;
    void setRows(int n);
    int Cols() const;
    void setCols(int n);
    int FixedRows() const;
    void setFixedRows(int n);
    int FixedCols() const;
    void setFixedCols(int n);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The cell's text as UTF-8 followed by a NUL, without a copy; valid until the grid changes.
    QByteArrayView TextMatrixUtf8(int row, int col) const;
    // Sets the texts of a whole row at once (cells[c] for column c; columns past count empty).
    void setRowTexts(int row, const QString* cells, int count);
    // The same from texts held elsewhere (*cells[c] for column c).
    void setRowTexts(int row, const QString* const* cells, int count);
    // The same from UTF-8 texts as QString::toUtf8 writes them, copied as they are; the row's
    // room is written over where it is large enough (a list filled again allocates nothing).
    void setRowUtf8(int row, const QByteArrayView* cells, int count);
    // The current cell's text.
    QString Text() const { return TextMatrix(Row(), Col()); }
    void setText(const QString& t) { setTextMatrix(Row(), Col(), t); }

    // Current cell, counted with the fixed rows and columns as the grid counts them.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    // Row and column under the mouse at the last click.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    // Widths and heights in twips; width 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // A text column held to a share of the grid: shown at most textColumnLimit() wide (or
    // `leastTwips`, where that is more) whatever width it was given (ColWidth() still answers
    // that width), so that one long text does not push the other columns out of view; its cut
    // texts show whole on hover.
    void setColWidthLimited(int col, bool limited, int leastTwips = 0);
    // The widest a text column is shown: a sixth of the grid's width, in twips.
    int textColumnLimit() const;
    // A column of numbers or amounts: shown at least as wide as its widest text, its heading's
    // included, whatever width it was given (ColWidth() still answers that width), so that no
    // number is ever cut. It follows each text written into it; it narrows again only when the
    // grid is filled anew (redraw turned on).
    void setColWidensToTexts(int col, bool on);
    // The column's texts stay on one line in rows grown tall for another column too: cut with
    // "…" where they do not fit (whole on hover), alike in every row.
    void setColOneLine(int col, bool on);
    // What a data cell keeps around its text, in pixels (its rule and the style's margins): a
    // text shows whole in a column at least this much wider than the text.
    int cellTextMargins() const;
    // The width in twips that shows the widest text of a column's rows from `firstRow` on whole on
    // one line: measured in the font each cell draws in, with the margins its cells (or, in a
    // fixed column, its headings) keep around the text.
    int textFitWidth(int col, int firstRow = 0) const;
    // A line's height as fitted (a line whose height is due is fitted first).
    int RowHeight(int row) const;
    // An explicit height; it takes the place of a fit still due.
    void setRowHeight(int row, int twips);
    // Lines whose heights their texts decide are fitted as they first come into view or have their
    // height read, so that a long list is laid out in the time of its screenful, not of all its
    // lines. `fit` fits one line (by setRowHeight); setHeightDue marks a line for it.
    void setHeightFitter(std::function<void(int row)> fit);
    void setHeightDue(int row);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int code);

    QVariant RowData(int row) const;
    void setRowData(int row, const QVariant& v);
    // An invalid colour removes the cell's own colour.
    void setCellBackColor(int row, int col, const QColor& c);
    QColor CellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& c);
    QColor CellForeColor(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool CellFontBold(int row, int col) const;
    void setCellPicture(int row, int col, const QPixmap& p);
    QPixmap CellPicture(int row, int col) const;
    // A cell's own tooltip (empty: none); it is shown instead of the whole text of a cut cell.
    // `stored`: the stored text of a value the cell cannot show and the tooltip tells (a stored
    // time that is no real date), which a copy of the grid (a workbook) writes in its place.
    void setCellToolTip(int row, int col, const QString& tip, const QString& stored = {});
    QString CellToolTip(int row, int col) const;
    QString CellStoredText(int row, int col) const;
    bool hasCellToolTips() const;
    // What a data cell without a colour or picture of its own shows, worked out by the host from
    // what it holds (a grid of many thousand painted cells then stores none of them). An invalid
    // colour and a null picture mean none. After a change of what it answers for a cell, the host
    // calls lookChanged(row, col); a fill with the redraw off needs nothing.
    struct CellLook {
        QColor back;
        QPixmap picture;
        QColor fore;   // the text's colour; a row's text colour gives way to it
    };
    void setCellLookSource(std::function<CellLook(int row, int col)> source);
    void lookChanged(int row, int col);
    // Whole row colour (data rows).
    void setRowBackColor(int row, const QColor& c);
    // Row colours paint the cells from this column on (0 by default).
    void setRowBackFromCol(int col);
    // The first n columns after the fixed ones stay in view when the grid scrolls sideways,
    // drawn on the fixed cells' grey; each keeps its own header.
    void setFrozenCols(int n);
    int FrozenCols() const { return m_frozenCols; }
    // Keeps a scrolling cell clear of the frozen columns.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Text colour of a row's data cells (its fixed columns keep theirs); a cell's own colour wins.
    void setRowForeColor(int row, const QColor& c);

    // Adjacent equal texts merge within the flagged columns / rows.
    void setMergeCol(int col, bool merge);
    void setMergeRow(int row, bool merge);
    void setMergeCells(bool on);
    bool MergeCol(int col) const;
    bool MergeRow(int row) const;
    // Cells (r, c) actually merged: span of the cell that starts there (1 x 1 when none).
    QSize mergeSpan(int row, int col) const;
    // The heading cells drawn as one with the fixed cell (row, col): x and y are the block's first
    // column and row, width and height its columns and rows. Equal texts merge down a flagged
    // column, then across a flagged row where the neighbours span the same rows; fixed rows and
    // fixed columns merge among themselves, never with data cells. A data cell is its own block.
    QRect headingBlock(int row, int col) const;

    // Removes all texts (the size stays); Rows = FixedRows clears data rows.
    void Clear();
    // Appends (or inserts at index) a row whose cells are the tab-separated parts.
    void AddItem(const QString& tabbedText, int index = -1);
    void RemoveItem(int row);
    // Off while filling many cells; on again refreshes the view once.
    void setRedraw(bool on);
    bool Redraw() const { return m_redraw; }

    // A twips/pixel conversion of this screen.
    int twipsToPixels(int twips) const;
    int pixelsToTwips(int px) const;
    // Width of a text in the grid's font, in twips.
    int textWidthTwips(const QString& text, const QFont* font = nullptr) const;

    // A cell's text as it is painted: cut with "…" when it does not fit the cell (`cut` says so;
    // hovering over such a cell shows the whole text). A heading's is that of its whole block.
    QString shownText(int row, int col, bool* cut = nullptr) const;
    // The height in twips a data line needs for the cell's text to show whole as the cell draws
    // it, word-wrapped in its column's width; 0 when it shows on one line (or its column keeps
    // one line).
    int wrappedHeightTwips(int row, int col) const;

    // Screen rectangle of a data cell in viewport coordinates.
    QRect cellRect(int row, int col) const;
    // Where a data row's fixed cell (its heading, such as the row's number) lies in the row
    // headings' viewport (verticalHeader()->viewport()); empty when it is not shown.
    QRect headingRect(int row, int col) const;

    // Lays an editor over a cell (editors of the windows are their own controls).
    void placeEditor(QWidget* editor, int row, int col);

    // Does what a click on the current cell does (Click, with MouseRow and MouseCol on it), as
    // Enter, Space and F2 on the grid do; nothing without a data cell.
    void clickCurrent();

    // Whether the cell the keys are on is framed while the grid has the focus. By default it is
    // where a click on a cell does something (the window handles Click): the keys act on that
    // cell (Enter, F2, F4), so it is seen, also inside a highlighted row.
    bool framesCurrentCell() const;
    void setFramesCurrentCell(bool framed) { m_cellFrame = framed ? 1 : 0; viewport()->update(); }

signals:
    void Click();
    void DblClick();
    void RowColChange();
    void EnterCell();
    void KeyPress(int key);
    // The keys chose a row: an arrow, PgUp/PgDn, Home/End or Ctrl+Home/End moved the current cell
    // to another row (after RowColChange). A press on a data row's fixed cell chooses its row as
    // they do, the column kept, and tells it so even when the row was current already. A list whose editor shows the clicked row shows this
    // one too. Enter, Space and F2 on the current cell are a Click on it. A key that an editor
    // laid over a cell leaves to the grid (Up, Down, PgUp, PgDn) closes the editor, its text in
    // its cell, and the cell reached is opened as a click on it does (Click, not KeyRowChange):
    // what is typed next goes into the highlighted row.
    void KeyRowChange();
    // The keys moved the current cell to another cell, of this row or another (before
    // KeyRowChange): a grid whose every cell is a record of its own follows this.
    void KeyCellChange();

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    friend class FlexGridHeader;
    friend class FlexGridCorner;
    // The focused editor laid over a cell; nullptr when the focus is elsewhere.
    QWidget* openEditor() const;
    // The keys moved the highlight away from the editor's row: closed, the cell reached clicked.
    void followWithEditor(QWidget* editor);
    // A press on the fixed cell of data row `row`: the row is marked and chosen as the keys
    // choose it (KeyRowChange), the grid taking the focus.
    void chooseRowByHeading(int row);
    // The screen's logical dots per inch, looked up once per screen (fills convert thousands).
    int dpi() const;
    // Where each fixed column starts in the row headings, and after the last one where they end.
    QVector<int> fixedColumnLefts() const;
    // Where each fixed row starts in headings `height` pixels high, and after the last the height.
    QVector<int> fixedRowTops(int height) const;
    // Paints the part inside `clip` of the heading block that lies at `block` and starts with
    // the cell (row, col); a merged block's text goes inside `shown`, the part of it in view.
    void paintHeading(QPainter& p, const QRect& clip, const QRect& block, const QRect& shown, int row, int col) const;
    // Where the text of the heading block at `block` (cell row, col) goes: a merged block's in the
    // part of it inside `shown`, a single heading's in the whole block, as its line's cells.
    QRect textBlock(const QRect& block, const QRect& shown, int row, int col) const;
    // How wide the frozen columns lie over the left edge of the headings and cells.
    int frozenWidth() const;
    // The text of that block as it is drawn, and where; `cut` tells whether it had to be shortened.
    QString shownHeading(const QRect& block, int row, int col, bool* cut, QRect* where = nullptr) const;
    // Rows [first, last] of equal texts down the cell's column within its part of the grid.
    std::pair<int, int> mergedDown(int row, int col) const;
    mutable int m_dpi = 0;
    void updateFrozen();
    void applyHeaderSizes();
    void refreshSpans();
    // A whole row written by `write` into the grid's texts, its cells then told changed.
    template <class Write> void writeRow(int row, int count, Write&& write);
    FlexGridModel* m_model;
    bool m_redraw = true;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_cellFrame = -1;   // setFramesCurrentCell(); -1: when Click is handled
    QVector<int> m_colWidthTwips;
    QVector<int> m_limitedCols;   // per column the least width a limited one keeps; -1: not limited
    // Per column the width in pixels its widest text asks for; -1: not a column that widens.
    QVector<int> m_widenCols;
    // The width in pixels of a cell's widest text line, in the font it is drawn with.
    int textWidthPx(int row, int col) const;
    // Widening columns measured again over all their rows.
    void measureWideningColumns();
    // A text was written into a cell: a widening column grows to it.
    void followText(int row, int col);
    int m_shownLimit = -1;   // textColumnLimit() when the limited columns were last sized
    QHash<int, int> m_rowHeightTwips;
    std::function<void(int row)> m_heightFitter;
    std::vector<char> m_heightDue;   // per row: its fit is due
    int m_dueRows = 0;
    bool m_fittingInView = false;
    bool takeHeightDue(int row);
    bool fitIfDue(int row);
    // Fits the lines due from `first` on, down (`step` 1) or up (-1), until `room` pixels of lines
    // are counted.
    struct DueWalk {
        bool fitted = false;      // some line was fitted
        bool reachedEnd = false;  // the walk ran past the last line
    };
    DueWalk fitDueLines(int first, int step, int room);
    void dropHeightsDueFrom(int row);
    // Fits the lines due that the view shows now (and those that come into view as they grow).
    void fitRowsInView();
    bool m_mergeAll = false;
    QVector<bool> m_mergeCols;
    QHash<int, bool> m_mergeRows;
    QVector<QPair<QPoint, QSize>> m_spans;
    // The last run of equal texts found down each fixed column beside the data rows: the row
    // headings of a long list ask for the same run row after row.
    struct Run {
        int first = -1, last = -1;
        quint64 texts = 0, merges = 0;
    };
    mutable QVector<Run> m_runs;
    quint64 m_merges = 0;   // counts changes of the merge flags
    QTableView* m_frozen = nullptr;   // the frozen columns, laid over the left edge
    QWidget* m_corner = nullptr;      // the cells where the fixed rows and columns meet
    int m_frozenCols = 0;
};

// Model behind FlexGrid: rows x cols texts; fixed rows and columns are served as header data.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    friend class FlexGrid;
    int rows = 2;
    int cols = 2;
    int fixedRows = 1;
    int fixedCols = 1;
    FlexGridTexts texts;
    QVector<QVariant> rowData;          // per row, up to the last row given any
    QVector<int> colAlign;              // per column
    QVector<int> fixedAlign;            // per column
    QVector<bool> oneLine;              // per column: texts not wrapped in tall rows
    QHash<qint64, QColor> backColors;
    QHash<qint64, QColor> foreColors;
    QHash<qint64, QPixmap> pictures;
    QHash<qint64, bool> bold;
    struct CellTip {
        QString tip, stored;
    };
    QHash<qint64, CellTip> toolTips;
    QHash<int, QColor> rowBack;
    int rowBackFrom = 0;                // first column that row colours paint
    QHash<int, QColor> rowFore;
    std::function<FlexGrid::CellLook(int, int)> lookSource;
    bool silent = false;
    std::function<void()> cornerChanged;   // a cell where the fixed rows and columns meet changed

    qint64 key(int r, int c) const { return qint64(r) * 100000 + c; }
    QString cell(int r, int c) const { return texts.text(r, c); }
    bool sameText(int r1, int c1, int r2, int c2) const { return texts.utf8(r1, c1) == texts.utf8(r2, c2); }
    void resize(int newRows, int newCols);
    // A whole row's colour in `colors` (invalid: none), repainting the row.
    void setRowColor(QHash<int, QColor>& colors, int row, const QColor& c);
    void refresh();
    void cellChanged(int r, int c);
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    Qt::Alignment alignment(int code, const QString& text) const;

public:
    // Whether the cells of a column of the view keep their texts on one line.
    bool isOneLine(int viewColumn) const { return oneLine.value(viewColumn + fixedCols, false); }
};

// An editor laid over grid cells: begin() places it on a cell with the cell's text;
// Enter, Tab or leaving the editor commits the text into the cell, Escape cancels; commit()
// lets a save handler take a value still being typed. A date editor (QDateEdit or
// QDateTimeEdit) reads and writes the cell as "yyyy-MM-dd" (with " HH:mm" when it shows time).
class GridCellEditor : public QObject {
    Q_OBJECT
public:
    GridCellEditor(FlexGrid* grid, QWidget* editor);
    void begin(int row, int col);
    // Writes the editor's text into its cell; false when no edit is open.
    bool commit();
    void cancel();
    bool isOpen() const { return m_row >= 0; }
    int row() const { return m_row; }
    int col() const { return m_col; }
    QWidget* editor() const { return m_editor; }

signals:
    // After the text is in the cell.
    void committed(int row, int col, const QString& text);
    // Enter committed the cell (after committed()): windows chain to the next editor.
    void returnPressed(int row, int col);
    // Tab or Shift+Tab took the keys on from the editor within its window (after committed()),
    // never another child window coming in front.
    void leftByTab(int row, int col);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString editorText() const;
    void setEditorText(const QString& t);
    FlexGrid* m_grid;
    QPointer<QWidget> m_editor;
    int m_row = -1;
    int m_col = -1;
};
