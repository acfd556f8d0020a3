/*
 * Shows a table whose rows and columns are numbered with the headings included, on a Qt table view
 * that counts data cells alone; adding or subtracting fixedRows and fixedCols leads from one to
 * the other. Texts, colours and pictures sit in the model, while asked sizes, merges and heights
 * still due sit in the grid, which applies them to the view. During a fill setRedraw(false)
 * silences the model, and setRedraw(true) brings view, widths, heights and merges up to date in
 * that order. The delegate shortens texts to fit, and GridCellEditor lays one input widget over a
 * cell and writes its text back.
 */
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/keys.h"
#include "platform/db.h"
#include "platform/fill_wait.h"
#include "platform/flexgrid_heads.h"
#include "platform/resident_memory.h"
#include "platform/twips_round.h"
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QMetaMethod>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>
#include <QVarLengthArray>
#include <QtMath>
#include <algorithm>
#include <stdexcept>

// ---- model ------------------------------------------------------------------

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The text store and the per-column lists must match the row and column counts from the start,
    // since cells are looked up in them by those counts.
    texts.resize(rows, cols);
    colAlign.fill(flexAlignGeneral, cols);
    fixedAlign.fill(flexAlignLeftCenter, cols);
}

// Heading rows are not rows of the view: with 10 rows of which 1 is fixed the view sees 9, and its
// row 0 is grid row 1. A valid parent gets 0 because a table's cells have no children.
int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(0, rows - fixedRows);
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(0, cols - fixedCols);
}

// A code packs two choices: code / 3 picks left, centre or right and code % 3 picks top, middle or
// bottom. Code 7 gives 7 / 3 = 2 and 7 % 3 = 1, so right and middle. The general code must be
// caught before the division; it puts a text that reads as a number on the right and other texts,
// empty ones too, on the left.
Qt::Alignment FlexGridModel::alignment(int code, const QString& text) const
{
    Qt::Alignment h;
    Qt::Alignment v;
    if (code == flexAlignGeneral) {
        bool num = false;
        text.trimmed().toDouble(&num);
        return (num ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    switch (code / 3) {
    case 0: h = Qt::AlignLeft; break;
    case 1: h = Qt::AlignHCenter; break;
    default: h = Qt::AlignRight; break;
    }
    switch (code % 3) {
    case 0: v = Qt::AlignTop; break;
    case 1: v = Qt::AlignVCenter; break;
    default: v = Qt::AlignBottom; break;
    }
    return h | v;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The view asks in its own numbering. The stores below are keyed by grid row and column, so
    // the shift has to come before any lookup.
    const int r = index.row() + fixedRows;
    const int c = index.column() + fixedCols;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell(r, c);
    case Qt::TextAlignmentRole:
        return int(alignment(colAlign.value(c, flexAlignGeneral), cell(r, c)));
    // The first colour found wins: the cell's own, then what the look source answers, then the
    // row's. CellBackColor() follows the same order and has to be changed together with this one.
    case Qt::BackgroundRole: {
        auto it = backColors.constFind(key(r, c));
        if (it != backColors.constEnd())
            return *it;
        // The look source is asked anew at each request and once per role, so one painted cell may
        // call it for the background, the text colour and the picture. Nothing of its answer is
        // kept here, so it should be quick.
        if (lookSource)
            if (const QColor back = lookSource(r, c).back; back.isValid())
                return back;
        // A row's colour starts at grid column rowBackFrom; columns to the left of it fall through
        // to the default background.
        auto rb = c >= rowBackFrom ? rowBack.constFind(r) : rowBack.constEnd();
        if (rb != rowBack.constEnd())
            return *rb;
        return {};
    }
    case Qt::ForegroundRole: {
        auto it = foreColors.constFind(key(r, c));
        if (it != foreColors.constEnd())
            return *it;
        if (lookSource)
            if (const QColor fore = lookSource(r, c).fore; fore.isValid())
                return fore;
        auto rf = rowFore.constFind(r);
        return rf != rowFore.constEnd() ? QVariant(*rf) : QVariant();
    }
    case Qt::DecorationRole: {
        auto it = pictures.constFind(key(r, c));
        if (it != pictures.constEnd())
            return *it;
        if (lookSource)
            if (QPixmap p = lookSource(r, c).picture; !p.isNull())
                return p;
        return {};
    }
    case Qt::FontRole: {
        if (bold.value(key(r, c), false)) {
            // Bold is the one attribute set on this font. The delegate resolves it against the
            // view's font, so family and size remain those of the view.
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    default:
        return {};
    }
}

// Headings are put together from the fixed cells: a column's heading joins its fixed rows with
// line breaks, a row's heading joins its fixed columns with spaces. With two heading rows "A" and
// "B" the column reads "A" above "B".
QVariant FlexGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal) {
        const int c = section + fixedCols;
        if (c >= cols)
            return {};
        if (role == Qt::DisplayRole) {
            QStringList parts;
            for (int r = 0; r < fixedRows && r < rows; ++r)
                parts << cell(r, c);
            // Two header rows with the same text read as one.
            parts.removeDuplicates();
            return parts.join('\n');
        }
        if (role == Qt::TextAlignmentRole)
            return int(alignment(fixedAlign.value(c, flexAlignLeftCenter), QString()));
        return {};
    }
    const int r = section + fixedRows;
    if (r >= rows)
        return {};
    if (role == Qt::DisplayRole) {
        QStringList parts;
        for (int c = 0; c < fixedCols && c < cols; ++c)
            parts << cell(r, c);
        return parts.join(' ');
    }
    // The picture of a row heading comes from grid column 0, whatever the number of fixed columns.
    if (role == Qt::DecorationRole && fixedCols > 0) {
        auto it = pictures.constFind(key(r, 0));
        return it != pictures.constEnd() ? QVariant(*it) : QVariant();
    }
    return {};
}

// When the column count stays, rows are inserted or removed at the end with the proper signals,
// which lets views keep their current cell and selection. A changed column count goes through a
// full reset, which loses both. While the model is silent no signals go out, and the later
// refresh() makes up for them. Negative counts are taken as 0.
void FlexGridModel::resize(int newRows, int newCols)
{
    newRows = qMax(0, newRows);
    newCols = qMax(0, newCols);
    if (newCols == cols) {
        // The signals speak of data rows. Going from 5 to 8 rows with 1 fixed means 4 data rows
        // become 7, so rows 4 to 6 are announced as inserted.
        const int oldData = rowCount();
        const int newData = qMax(0, newRows - fixedRows);
        if (!silent && newData > oldData)
            beginInsertRows({}, oldData, newData - 1);
        else if (!silent && newData < oldData)
            beginRemoveRows({}, newData, oldData - 1);
        texts.resize(newRows, newCols);
        if (rowData.size() > newRows)
            rowData.resize(newRows);
        // Shrinking drops the dropped rows' decorations too (a walk over what is set, not
        // over every dropped cell).
        if (newRows < rows) {
            // Keys are row * 100000 + column, so the dropped rows own the keys from this one up.
            // Shrinking to 3 rows gives 300000, and whatever has that key or a higher one goes.
            const qint64 first = key(newRows, 0);
            auto dropFrom = [first](auto& hash) { hash.removeIf([first](const auto& it) { return it.key() >= first; }); };
            dropFrom(backColors);
            dropFrom(foreColors);
            dropFrom(pictures);
            dropFrom(bold);
            dropFrom(toolTips);
            rowBack.removeIf([newRows](const auto& it) { return it.key() >= newRows; });
            rowFore.removeIf([newRows](const auto& it) { return it.key() >= newRows; });
        }
        // rowCount() reads this member, and views ask for the count while the end call below runs.
        // The new count must therefore be set between the begin and the end call.
        rows = newRows;
        if (!silent && newData > oldData)
            endInsertRows();
        else if (!silent && newData < oldData)
            endRemoveRows();
        // Row headings are built from the fixed columns, so the row header is told to read its
        // texts again.
        if (!silent && fixedCols > 0 && newData != oldData)
            emit headerDataChanged(Qt::Vertical, 0, qMax(0, newData - 1));
        return;
    }
    if (!silent)
        beginResetModel();
    texts.resize(newRows, newCols);
    if (rowData.size() > newRows)
        rowData.resize(newRows);
    colAlign.resize(newCols);
    fixedAlign.resize(newCols);
    oneLine.resize(newCols);
    // The resize above fills new entries with 0, which alignment() would read as left and top; the
    // new columns get their real defaults here.
    for (int c = cols; c < newCols; ++c) {
        colAlign[c] = flexAlignGeneral;
        fixedAlign[c] = flexAlignLeftCenter;
    }
    rows = newRows;
    cols = newCols;
    if (!silent)
        endResetModel();
}

// An empty reset makes the views read everything again, which is how changes made in silence
// become visible. It also clears the current cell and the selection, so it is too heavy for a
// change to a single cell.
void FlexGridModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// Sends a change to the part that draws the cell: a fixed row to the column header, the cells
// where fixed rows and columns cross to the corner widget, a fixed column to the row header, and
// the rest to the table body. In silence it returns at once and leaves the update to refresh().
void FlexGridModel::cellChanged(int r, int c)
{
    if (silent)
        return;
    if (r < fixedRows) {
        if (c >= fixedCols)
            emit headerDataChanged(Qt::Horizontal, c - fixedCols, c - fixedCols);
        else if (cornerChanged)
            cornerChanged();
        return;
    }
    if (c < fixedCols) {
        emit headerDataChanged(Qt::Vertical, r - fixedRows, r - fixedRows);
        return;
    }
    const QModelIndex i = index(r - fixedRows, c - fixedCols);
    emit dataChanged(i, i);
}

// ---- painting ----------------------------------------------------------------

namespace {
// Painting, tooltips and automatic heights share textRoom(), so they agree on where a text breaks
// and when it is cut. The base class draws whatever initStyleOption() leaves in the option, and
// prepare() has put the shortened text there by then.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The option a cell is painted with, its text whole, and where the style draws that text.
    QRect textRoom(QStyleOptionViewItem* o, const QModelIndex& index) const
    {
        // The base version is named explicitly. The override in this class calls prepare(), which
        // comes back here, so a plain call would recurse without end.
        QStyledItemDelegate::initStyleOption(o, index);
        if (o->text.isEmpty())
            return {};
        const QWidget* w = o->widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, o, w);
        // The cast is unchecked: the delegate must sit directly on a FlexGridModel, with no proxy
        // model in between.
        const auto* model = static_cast<const FlexGridModel*>(index.model());
        if (model->isOneLine(index.column()))
            o->features &= ~QStyleOptionViewItem::WrapText;
        // The style draws the text inside these margins.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        // A style margin of 2 makes 3 pixels on either side, so a text area of 100 pixels leaves
        // 94 for the text.
        return r.adjusted(margin, 0, -margin, 0);
    }
    // The option a cell is painted with; `cut` tells whether its text had to be shortened.
    void prepare(QStyleOptionViewItem* o, const QModelIndex& index, bool* cut) const
    {
        *cut = false;
        const QRect room = textRoom(o, index);
        if (o->text.isEmpty())
            return;
        o->text = fittedText(o->text, o->font, room.width(), room.height(),
                             o->features & QStyleOptionViewItem::WrapText, cut);
    }
    // How high the cell's rectangle must be for its text to show whole as prepare() lays it out
    // (0: on one line, or a column whose texts keep one line).
    int wrappedHeight(QStyleOptionViewItem* o, const QModelIndex& index) const
    {
        const QRect room = textRoom(o, index);
        if (o->text.isEmpty() || !(o->features & QStyleOptionViewItem::WrapText))
            return 0;
        const int lines = wrappedTextHeight(o->text, o->font, room.width());
        // The measured lines get back the height the style keeps free around the text. With a cell
        // 100 high whose text room is 96, lines of 36 pixels need a cell of 40.
        return lines > 0 ? lines + o->rect.height() - room.height() : 0;
    }

    // The row the keys are on is framed whole while the grid has the focus, selected or not (a
    // fill leaves a row current with nothing selected): the keys move from there.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row frame is put together cell by cell, as the delegate paints one cell at a time:
        // each contributes its top and bottom edge and the outermost cells add the sides. Without
        // focus, in a grid that does not select whole rows, or on another row, the cell is painted
        // the ordinary way.
        const auto* view = qobject_cast<const QTableView*>(option.widget);
        const QModelIndex current = view ? view->currentIndex() : QModelIndex();
        if (!view || !view->hasFocus() || view->selectionBehavior() != QAbstractItemView::SelectRows
            || !current.isValid() || current.row() != index.row()) {
            QStyledItemDelegate::paint(p, option, index);
            frameCurrentCell(p, option, index);
            return;
        }
        QStyleOptionViewItem o = option;
        // Without this the style would add its own focus rectangle around the single current cell,
        // inside the frame of the row.
        o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, o, index);
        int first = -1, last = -1;
        const QHeaderView* head = view->horizontalHeader();
        // The walk goes in the order shown on the screen, so columns that were moved still give
        // the true outer ones. Hidden columns and those of width 0 are passed over, or a side of
        // the frame would be drawn where nobody sees it.
        for (int v = 0; v < head->count(); ++v)
            if (const int c = head->logicalIndex(v); !head->isSectionHidden(c) && head->sectionSize(c) > 0) {
                first = first < 0 ? c : first;
                last = c;
            }
        const QColor back = option.palette.color(option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        p->save();
        // The line must stand out from what lies under it: a grey value below 128 counts as dark
        // and gets white, otherwise black is used.
        p->setPen(QPen(qGray(back.rgb()) < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == first)
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (index.column() == last)
            p->drawLine(r.topRight(), r.bottomRight());
        p->restore();
        frameCurrentCell(p, option, index);
    }

    // The cell the keys are on, in a grid whose keys act on cells: a solid frame inside it.
    static void frameCurrentCell(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        // The option's widget may be some other view, for which the cast gives null and no frame
        // is drawn.
        const auto* grid = qobject_cast<const FlexGrid*>(option.widget);
        if (!grid || !grid->hasFocus() || grid->currentIndex() != index || !grid->framesCurrentCell())
            return;
        const QColor back = option.palette.color(option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
        p->save();
        p->setPen(QPen(qGray(back.rgb()) < 128 ? Qt::white : Qt::black, 2));
        p->setBrush(Qt::NoBrush);
        // A pen 2 pixels wide covers one pixel on either side of its path. Moving the path in by 1
        // keeps the frame inside the cell, where a neighbour's painting does not cut it.
        p->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        p->restore();
    }

protected:
    // The base class calls this before it paints, which is how the shortened text reaches the
    // screen. Whether the text was cut is of no use here; shownText() asks prepare() for that
    // itself.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override
    {
        bool cut;
        prepare(o, index, &cut);
    }
};
}

// Returns the text as it appears on the screen and reports through cut whether it was shortened. A
// heading is measured over its whole merged block, a data cell by the delegate's own preparation,
// so a tooltip and the painting cannot disagree. With a null cut the answer goes into a local
// variable.
QString FlexGrid::shownText(int row, int col, bool* cut) const
{
    bool whole = true;
    bool& c = cut ? *cut : whole;
    c = false;
    const FlexGridModel& m = *m_model;
    if (row >= 0 && col >= 0 && row < m.rows && col < m.cols && (row < m.fixedRows || col < m.fixedCols)) {
        // A heading: its text in the whole block it is drawn over.
        const QRect cells = headingBlock(row, col);
        int width = 0, height = 0;
        const QVector<int> lefts = fixedColumnLefts();
        // For fixed columns the width is the distance between neighbouring left edges: edges 0,
        // 40, 100 make column 1 60 pixels wide. Other columns are asked from the view, and hidden
        // ones add nothing.
        for (int x = cells.left(); x <= cells.right(); ++x)
            width += x < m.fixedCols ? lefts[x + 1] - lefts[x] : (isColumnHidden(x - m.fixedCols) ? 0 : columnWidth(x - m.fixedCols));
        const QVector<int> tops = fixedRowTops(horizontalHeader()->height());
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            height += y < m.fixedRows ? tops[y + 1] - tops[y] : rowHeight(y - m.fixedRows);
        return shownHeading(QRect(0, 0, width, height), cells.top(), cells.left(), &c);
    }
    // A cell in a hidden column has no rectangle and gives its whole text. A row or column outside
    // the grid arrives here as well, and TextMatrix() throws for it.
    const QRect r = cellRect(row, col);
    if (!r.isValid())
        return TextMatrix(row, col);
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    o.rect = r;
    static_cast<const FlexGridDelegate*>(itemDelegate())
        ->prepare(&o, m_model->index(row - m_model->fixedRows, col - m_model->fixedCols), &c);
    // The delegate turns line breaks into Unicode line separators for painting; callers get
    // ordinary breaks back.
    return o.text.replace(QChar::LineSeparator, '\n');
}

// Tells how tall the row must be for this cell's wrapped text to show whole, in twips. The answer
// 0 means the cell asks for nothing: it is a heading, out of range, hidden, or fits on one line.
int FlexGrid::wrappedHeightTwips(int row, int col) const
{
    const FlexGridModel& m = *m_model;
    if (row < m.fixedRows || col < m.fixedCols || row >= m.rows || col >= m.cols || isColumnHidden(col - m.fixedCols))
        return 0;
    // The cell as the view draws it (the rule below and beside it taken off), as tall as any text.
    const int rule = showGrid() ? 1 : 0;
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    // The width is that of the real cell, since it decides where lines break. The height is so
    // large that it does not limit the text; just the difference between cell and text room enters
    // the result.
    o.rect = QRect(0, 0, columnWidth(col - m.fixedCols) - rule, 1 << 20);
    const int height = static_cast<const FlexGridDelegate*>(itemDelegate())
                           ->wrappedHeight(&o, m_model->index(row - m.fixedRows, col - m.fixedCols));
    // The rule taken off for the layout is added back, because a row's height includes it. A text
    // needing 36 pixels asks for 37, which is 555 twips at 96 dots per inch.
    return height > 0 ? pixelsToTwips(height + rule) : 0;
}

bool FlexGrid::viewportEvent(QEvent* e)
{
    // Whatever shows lines (a scroll, a resize, rows taken out, the toolkit's own keys) paints
    // them: the lines due are fitted before they are drawn.
    if (e->type() == QEvent::Paint || e->type() == QEvent::Resize)
        fitRowsInView();
    if (e->type() == QEvent::ToolTip) {
        // A cut text shows whole in the tooltip.
        auto* help = static_cast<QHelpEvent*>(e);
        // A tip set for the cell comes first. Without one the cell's text is laid out again as
        // painted, and the full text is shown if it had to be cut.
        const QModelIndex index = indexAt(help->pos());
        bool cut = false;
        QString tip;
        if (index.isValid()) {
            const int row = index.row() + m_model->fixedRows;
            const int col = index.column() + m_model->fixedCols;
            tip = CellToolTip(row, col);
            if (tip.isEmpty()) {
                shownText(row, col, &cut);
                if (cut)
                    tip = m_model->cell(row, col);
            }
        }
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        // Reporting the event as handled keeps the base class from putting up its own tooltip.
        return true;
    }
    return QTableView::viewportEvent(e);
}

// The order matters. The headers are in place before the model, so setModel() connects them to it;
// setModel() also creates the selection model, so the connections to selectionModel() have to come
// after it. The corner is made last, and updateGeometries() copes with its absence until then.
FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setHorizontalHeader(new FlexGridHeader(Qt::Horizontal, this, this));
    setVerticalHeader(new FlexGridHeader(Qt::Vertical, this, this));
    setModel(m_model);
    setItemDelegate(new FlexGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid; the arrows move between its cells.
    setTabKeyNavigation(false);
    setWordWrap(true);
    setAlternatingRowColors(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // 300 twips are 20 pixels at 96 dots per inch. This default also serves rows for which no
    // height was asked.
    verticalHeader()->setDefaultSectionSize(twipsToPixels(300));
    // The style's own minimum would otherwise widen narrow columns and raise low rows beyond the
    // size asked for.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setStyleSheet("QHeaderView::section { background-color: #e4e4e4; border: 0px; border-right: 1px solid #b8b8b8; "
                  "border-bottom: 1px solid #b8b8b8; padding: 1px 3px; }");
    // In this list -1 means that no width was asked for and 0 means hidden, so it must not be
    // filled with zeros.
    m_colWidthTwips.fill(-1, m_model->cols);
    connect(this, &QTableView::doubleClicked, this, [this] { emit DblClick(); });
    connect(this, &QTableView::clicked, this, [this] { emit Click(); });
    // Both signals follow any move of the current cell, also one made by setRow() or setCol() in
    // code, not just the user's.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        emit RowColChange();
        emit EnterCell();
    });
    // The frame of the row the keys are on moves with it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, viewport(), qOverload<>(&QWidget::update));
    applyHeaderSizes();
    m_corner = new FlexGridCorner(this, this);
    m_model->cornerChanged = [this] { m_corner->update(); };
}

FlexGrid::~FlexGrid()
{
    // setRedraw(false) began a wait that setRedraw(true) would have ended. A grid destroyed in
    // between has to end it, or the busy cursor would stay; the user's input is left in the queue.
    if (!m_redraw)
        FillWait::end(false);
    // A big list's texts go with their chunks; what its rows and the reading that filled it left
    // freed in the heap goes back to the system once the window holding it is gone (the
    // allocator keeps freed memory for the next list otherwise).
    constexpr qint64 kBigList = 8 << 20;
    // Shared by the grids of the program: when a window with several big lists closes, one release
    // is queued for them together.
    static bool pending = false;
    if (m_model->texts.bytes() < kBigList || pending || !QCoreApplication::instance())
        return;
    pending = true;
    // The texts still exist at this point, as the model goes after this destructor's body.
    // Queueing puts the release off until control is back in the event loop and they have been
    // freed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            pending = false;
            releaseFreedMemory();
        },
        Qt::QueuedConnection);
}

bool FlexGrid::framesCurrentCell() const
{
    // A negative m_cellFrame leaves the choice to the grid: cells are framed when something
    // listens to Click, as then the keys act on a cell. The value 1 frames them regardless, and 0
    // does not.
    return m_cellFrame >= 0 ? m_cellFrame == 1 : isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::Click));
}

int FlexGrid::Rows() const { return m_model->rows; }
int FlexGrid::Cols() const { return m_model->cols; }
int FlexGrid::FixedRows() const { return m_model->fixedRows; }
int FlexGrid::FixedCols() const { return m_model->fixedCols; }

// The count includes the heading rows and cannot fall below them. Heights asked for dropped rows,
// and their marks as due, are forgotten, so rows added later at those places start with the
// default height.
void FlexGrid::setRows(int n)
{
    if (n < m_model->fixedRows)
        n = m_model->fixedRows;
    if (n == m_model->rows)
        return;
    const int old = m_model->rows;
    m_model->resize(n, m_model->cols);
    m_rowHeightTwips.removeIf([n](const auto& it) { return it.key() >= n; });
    dropHeightsDueFrom(n);
    // Rows that go may have been part of a merged block, which must not reach past the last row.
    if (m_redraw && n < old)
        refreshSpans();
}

void FlexGrid::setCols(int n)
{
    if (n < m_model->fixedCols)
        n = m_model->fixedCols;
    if (n == m_model->cols)
        return;
    m_model->resize(m_model->rows, n);
    // Columns dropped take their widening along.
    if (m_widenCols.size() > n)
        m_widenCols.resize(n);
    const int old = m_colWidthTwips.size();
    m_colWidthTwips.resize(n);
    // New entries are 0 after the resize, which applyHeaderSizes() takes as hidden; -1 leaves the
    // column at the view's own width.
    for (int c = old; c < n; ++c)
        m_colWidthTwips[c] = -1;
    m_mergeCols.resize(n);
    if (m_redraw)
        applyHeaderSizes();
}

// Rows change sides without the total changing: 10 rows with 1 fixed show 9 data rows, with 2
// fixed 8. Since this renumbers the view's rows, the views are reset rather than told of an
// insertion or removal. The count is held between 0 and the number of rows.
void FlexGrid::setFixedRows(int n)
{
    n = qBound(0, n, m_model->rows);
    if (m_model->silent) {
        m_model->fixedRows = n;
    } else {
        m_model->beginReset();
        m_model->fixedRows = n;
        m_model->endReset();
    }
    horizontalHeader()->setVisible(n > 0);
    applyHeaderSizes();
}

// Works as setFixedRows() does, but sideways: the columns taken from the body appear in the row
// header, whose width applyHeaderSizes() sets from theirs.
void FlexGrid::setFixedCols(int n)
{
    n = qBound(0, n, m_model->cols);
    if (m_model->silent) {
        m_model->fixedCols = n;
    } else {
        m_model->beginReset();
        m_model->fixedCols = n;
        m_model->endReset();
    }
    applyHeaderSizes();
}

// Any cell can be read, headings included. A place outside the grid throws, whereas setRow() and
// setCol() ignore one.
QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_model->rows || col >= m_model->cols)
        throw std::out_of_range("grid cell out of range");
    return m_model->cell(row, col);
}

// Stores the text, has the cell drawn again and widens a column that follows its texts. During a
// fill the last two steps return at once, and setRedraw(true) does them for the whole grid.
void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= m_model->rows || col >= m_model->cols)
        throw std::out_of_range("grid cell out of range");
    m_model->texts.setText(row, col, text);
    m_model->cellChanged(row, col);
    followText(row, col);
}

void FlexGrid::setRowTexts(int row, const QString* cells, int count)
{
    // The pointers for up to 64 cells lie on the stack, so filling a list of usual width allocates
    // nothing for them at each row. A negative count makes an empty list.
    QVarLengthArray<const QString*, 64> at(qMax(0, count));
    for (int c = 0; c < count; ++c)
        at[c] = cells + c;
    setRowTexts(row, at.constData(), count);
}

// The common frame of the setters for whole rows: check the row, let the caller's function write
// into the text store, then report the cells. Outside a fill each written cell is reported as
// setTextMatrix() would do it; during a fill that loop is skipped altogether, which makes whole
// rows cheap.
template <class Write> void FlexGrid::writeRow(int row, int count, Write&& write)
{
    if (row < 0 || row >= m_model->rows)
        throw std::out_of_range("grid row out of range");
    write(m_model->texts);
    if (!m_model->silent)
        for (int c = 0; c < qMin(count, m_model->cols); ++c) {
            m_model->cellChanged(row, c);
            followText(row, c);
        }
}

void FlexGrid::setRowTexts(int row, const QString* const* cells, int count)
{
    writeRow(row, count, [&](FlexGridTexts& t) { t.setRow(row, cells, count); });
}

void FlexGrid::setRowUtf8(int row, const QByteArrayView* cells, int count)
{
    writeRow(row, count, [&](FlexGridTexts& t) { t.setRowUtf8(row, cells, count); });
}

// The result is a view that does not own its bytes. Use it before the cell or the grid changes,
// and copy it if it has to last longer.
QByteArrayView FlexGrid::TextMatrixUtf8(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_model->rows || col >= m_model->cols)
        throw std::out_of_range("grid cell out of range");
    return m_model->texts.utf8(row, col);
}

// With no current cell this names the first data row if there is one, else 0. A result alone
// therefore does not prove that a row is current; clickCurrent() makes the reported cell current
// where it matters.
int FlexGrid::Row() const
{
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return i.row() + m_model->fixedRows;
    return m_model->rows > m_model->fixedRows ? m_model->fixedRows : 0;
}

// Rows outside the data rows are ignored without an error. The current column is kept, or the
// first one is taken if no cell was current, and the move sends RowColChange and EnterCell.
void FlexGrid::setRow(int row)
{
    if (row < m_model->fixedRows || row >= m_model->rows)
        return;
    const int c = qMax(0, currentIndex().isValid() ? currentIndex().column() : 0);
    setCurrentIndex(m_model->index(row - m_model->fixedRows, c));
}

int FlexGrid::Col() const
{
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return i.column() + m_model->fixedCols;
    return m_model->fixedCols;
}

void FlexGrid::setCol(int col)
{
    if (col < m_model->fixedCols || col >= m_model->cols)
        return;
    const int r = currentIndex().isValid() ? currentIndex().row() : 0;
    // Without data rows there is no cell to make current.
    if (m_model->rowCount() == 0)
        return;
    setCurrentIndex(m_model->index(r, col - m_model->fixedCols));
}

// The row selected and the current row are one and the same here; there is no separate end of a
// range.
int FlexGrid::RowSel() const { return Row(); }

// The resolution is kept after the first question because size conversions ask for it so often. A
// value of 0 means it has to be read again, and 96 stands in when the system reports none.
int FlexGrid::dpi() const
{
    if (m_dpi <= 0)
        m_dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return m_dpi;
}

bool FlexGrid::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ScreenChangeInternal:
    case QEvent::ParentChange:
    case QEvent::Show:
        // Moving to another screen or parent, or being shown, can change the resolution. Clearing
        // the kept value makes the next conversion read it afresh.
        m_dpi = 0;
        break;
    default:
        break;
    }
    return QTableView::event(e);
}

int FlexGrid::twipsToPixels(int twips) const { return twipsToPixelsAt(twips, dpi()); }

int FlexGrid::pixelsToTwips(int px) const { return pixelsToTwipsAt(px, dpi()); }

// A text of several lines is as wide as its widest line. Without a font the grid's own is used.
int FlexGrid::textWidthTwips(const QString& text, const QFont* font) const
{
    QFontMetrics fm(font ? *font : this->font());
    int w = 0;
    for (const QString& line : text.split('\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return pixelsToTwips(w);
}

// Gives back the width asked for, even where a limit or a long number makes the column differ on
// the screen. Without one it measures the view; for a fixed column that is the whole row header,
// which holds all fixed columns together.
int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= m_model->cols)
        throw std::out_of_range("grid column out of range");
    const int t = m_colWidthTwips.value(col, -1);
    if (t >= 0)
        return t;
    if (col >= m_model->fixedCols)
        return pixelsToTwips(columnWidth(col - m_model->fixedCols));
    return pixelsToTwips(verticalHeader()->width());
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= m_model->cols)
        throw std::out_of_range("grid column out of range");
    if (m_colWidthTwips.size() < m_model->cols)
        m_colWidthTwips.resize(m_model->cols);
    // A negative width becomes 0, and 0 hides the column.
    m_colWidthTwips[col] = qMax(0, twips);
    applyHeaderSizes();
}

void FlexGrid::setColWidthLimited(int col, bool limited, int leastTwips)
{
    if (col < 0 || col >= m_model->cols)
        throw std::out_of_range("grid column out of range");
    if (m_limitedCols.size() <= col)
        m_limitedCols.resize(col + 1, -1);
    // Each entry is the least width in twips the limit may press the column to, or -1 for a column
    // without a limit. An entry of 0 is a limit too.
    m_limitedCols[col] = limited ? qMax(0, leastTwips) : -1;
    applyHeaderSizes();
}

// A sixth of the grid's inner width: 1200 pixels give 200, which is 3000 twips at 96 dots per
// inch. The value changes with the window, so resizeEvent() compares it with the one last applied.
int FlexGrid::textColumnLimit() const { return pixelsToTwips(contentsRect().width() / 6); }

void FlexGrid::setColWidensToTexts(int col, bool on)
{
    if (col < 0 || col >= m_model->cols)
        throw std::out_of_range("grid column out of range");
    if (m_widenCols.size() <= col)
        m_widenCols.resize(col + 1, -1);
    // An entry of -1 means the column does not follow its texts. From 0 up it holds the pixels its
    // widest text needs, margins included, and the measuring below replaces the 0 at once.
    m_widenCols[col] = on ? 0 : -1;
    if (on)
        measureWideningColumns();
    applyHeaderSizes();
}

void FlexGrid::setColOneLine(int col, bool on)
{
    if (col < 0 || col >= m_model->cols)
        throw std::out_of_range("grid column out of range");
    if (m_model->oneLine.value(col) == on)
        return;
    if (m_model->oneLine.size() < m_model->cols)
        m_model->oneLine.resize(m_model->cols);
    m_model->oneLine[col] = on;
    // Only the painting changes, since the delegate asks the model about this as it lays out a
    // text. During a fill the repaint is left to setRedraw(true).
    if (m_redraw)
        viewport()->update();
}

// Finds what a cell loses to margins by laying out a trial cell 1000 pixels wide. If the style
// gives the text 994 and the margin is 3, then 988 remain; the cell loses 12, or 13 with the grid
// rule.
int FlexGrid::cellTextMargins() const
{
    // The cell as the delegate lays out its text (FlexGridDelegate::prepare), with the rule that
    // the view takes off a cell's width.
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    o.rect = QRect(0, 0, 1000, 100);
    o.text = QStringLiteral("0");
    // The trial cell needs a text and this flag, so that the style lays out room for one.
    o.features |= QStyleOptionViewItem::HasDisplay;
    const QRect r = style()->subElementRect(QStyle::SE_ItemViewItemText, &o, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return o.rect.width() - (r.width() - 2 * margin) + (showGrid() ? 1 : 0);
}

int FlexGrid::textWidthPx(int row, int col) const
{
    const QByteArrayView text = m_model->texts.utf8(row, col);
    if (text.isEmpty())
        return 0;
    QFont f = font();
    // A bold cell is measured in bold, as it is painted; in the normal font the result would be
    // too narrow.
    if (m_model->bold.value(m_model->key(row, col)))
        f.setBold(true);
    // The text is laid out in fractions of a pixel: rounded up, it is never cut by the fraction.
    const QFontMetricsF fm(f);
    int widest = 0;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n')))
        widest = qMax(widest, qCeil(fm.horizontalAdvance(line)));
    return widest;
}

// Gives the width in twips that shows the texts from firstRow down without cutting them; firstRow
// 0 takes the heading rows in. Fixed columns are drawn by the header and have margins of their
// own. It measures but leaves the column as it is.
int FlexGrid::textFitWidth(int col, int firstRow) const
{
    if (col < 0 || col >= m_model->cols)
        throw std::out_of_range("grid column out of range");
    int widest = 0;
    for (int r = qMax(0, firstRow); r < m_model->rows; ++r)
        widest = qMax(widest, textWidthPx(r, col));
    const int px = widest + (col < m_model->fixedCols ? kHeadingTextLeft + kHeadingTextRight : cellTextMargins());
    // Twips that come back as at least those pixels.
    return ceiledToInt(double(px) * 1440.0 / dpi());
}

// Measures the following columns over all their rows, so the result can also be smaller than
// before. This is costly on a long list, which is why setRedraw(true) runs it once after a fill
// instead of once per text.
void FlexGrid::measureWideningColumns()
{
    int margins = -1;
    for (int c = 0; c < m_widenCols.size() && c < m_model->cols; ++c) {
        if (m_widenCols[c] < 0)
            continue;
        // The margins are the same for the columns concerned. They are worked out once, and not at
        // all when no column follows its texts.
        if (margins < 0)
            margins = cellTextMargins();
        int widest = 0;
        for (int r = 0; r < m_model->rows; ++r)
            widest = qMax(widest, textWidthPx(r, c));
        m_widenCols[c] = widest + margins;
    }
}

// Widens at once when a new text needs more room: with 80 pixels held and 95 wanted the column
// goes to 95. A shorter text leaves the width alone, since another row may still need it;
// narrowing takes a full measurement.
void FlexGrid::followText(int row, int col)
{
    if (m_model->silent || m_widenCols.value(col, -1) < 0)
        return;
    const int wanted = textWidthPx(row, col) + cellTextMargins();
    if (wanted > m_widenCols[col]) {
        m_widenCols[col] = wanted;
        applyHeaderSizes();
    }
}

// A height still due is worked out before it is reported, so callers see the final value. That
// changes the grid, hence the cast in a method that looks like plain reading.
int FlexGrid::RowHeight(int row) const
{
    if (m_dueRows > 0)
        const_cast<FlexGrid*>(this)->fitIfDue(row);
    auto it = m_rowHeightTwips.constFind(row);
    if (it != m_rowHeightTwips.constEnd())
        return *it;
    return pixelsToTwips(verticalHeader()->defaultSectionSize());
}

void FlexGrid::setHeightFitter(std::function<void(int row)> fit)
{
    m_heightFitter = std::move(fit);
    // Marks made for the former fitter do not carry over. As setHeightDue() refuses marks while
    // there is no fitter, a marked row implies that there is one to call.
    dropHeightsDueFrom(0);
}

// Marks a row whose height is to be worked out when it is first needed: as it comes into view, is
// scrolled to or is asked for its height. Marking a row twice counts once, so m_dueRows stays
// equal to the number of marks.
void FlexGrid::setHeightDue(int row)
{
    if (!m_heightFitter || row < m_model->fixedRows || row >= m_model->rows)
        return;
    if (m_heightDue.size() <= size_t(row))
        m_heightDue.resize(size_t(m_model->rows), 0);
    if (!m_heightDue[size_t(row)]) {
        m_heightDue[size_t(row)] = 1;
        ++m_dueRows;
    }
}

// Takes the mark off a row and tells whether there was one. Marks have to be cleared through here
// or dropHeightsDueFrom(), which keep m_dueRows in step.
bool FlexGrid::takeHeightDue(int row)
{
    if (m_dueRows == 0 || row < 0 || size_t(row) >= m_heightDue.size() || !m_heightDue[size_t(row)])
        return false;
    m_heightDue[size_t(row)] = 0;
    --m_dueRows;
    return true;
}

void FlexGrid::dropHeightsDueFrom(int row)
{
    if (size_t(row) >= m_heightDue.size())
        return;
    // The marks about to be cut off are counted out first; after the resize they could no longer
    // be counted.
    m_dueRows -= int(std::count(m_heightDue.begin() + row, m_heightDue.end(), char(1)));
    m_heightDue.resize(size_t(row));
}

bool FlexGrid::fitIfDue(int row)
{
    if (!takeHeightDue(row))
        return false;
    // The mark is already off when the fitter runs. The fitter may therefore ask for the row's
    // height or set it without being called again for the same row.
    m_heightFitter(row);
    return true;
}

FlexGrid::DueWalk FlexGrid::fitDueLines(int first, int step, int room)
{
    const int fixed = m_model->fixedRows;
    const int lines = m_model->rows - fixed;
    DueWalk walk;
    int r = first;
    for (; r >= 0 && r < lines && room > 0; r += step) {
        // The call stands before the "or": the other way round, the first line fitted would keep
        // the later ones from being fitted at all.
        walk.fitted = fitIfDue(r + fixed) || walk.fitted;
        // The height is read after fitting, so a line that has just grown uses up its true share
        // of the room.
        room -= rowHeight(r);
    }
    walk.reachedEnd = r >= lines;
    return walk;
}

void FlexGrid::fitRowsInView()
{
    // Fitting a line resizes it, which can send the view events that lead back here; the flag
    // stops that. During a fill the view does not yet know the model's rows, so nothing is fitted
    // until redraw is on again.
    if (m_dueRows == 0 || m_fittingInView || !m_redraw)
        return;
    m_fittingInView = true;
    // The top line is the scroll bar's (the view scrolls by lines): the view's own place of a
    // line is laid out later after a refill.
    fitDueLines(qBound(0, verticalScrollBar()->value(), m_model->rows - m_model->fixedRows), 1, viewport()->height());
    m_fittingInView = false;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= m_model->rows)
        throw std::out_of_range("grid row out of range");
    // A height set directly settles the row, so a fitting still due must not overwrite it later.
    takeHeightDue(row);
    m_rowHeightTwips[row] = qMax(0, twips);
    if (row >= m_model->fixedRows) {
        // During a fill the height is just noted, and setRedraw(true) hands it to the view. A
        // heading row is no row of the view and changes the height of the column header instead.
        if (m_redraw)
            QTableView::setRowHeight(row - m_model->fixedRows, twipsToPixels(twips));
    } else {
        applyHeaderSizes();
    }
}

int FlexGrid::ColAlignment(int col) const { return m_model->colAlign.value(col, flexAlignGeneral); }
void FlexGrid::setColAlignment(int col, int code)
{
    if (col >= 0 && col < m_model->cols)
        m_model->colAlign[col] = code;
    if (m_redraw && !m_model->silent)
        viewport()->update();
}
int FlexGrid::FixedAlignment(int col) const { return m_model->fixedAlign.value(col, flexAlignLeftCenter); }
void FlexGrid::setFixedAlignment(int col, int code)
{
    if (col >= 0 && col < m_model->cols)
        m_model->fixedAlign[col] = code;
    if (col >= m_model->fixedCols && !m_model->silent)
        emit m_model->headerDataChanged(Qt::Horizontal, col - m_model->fixedCols, col - m_model->fixedCols);
}

QVariant FlexGrid::RowData(int row) const { return m_model->rowData.value(row); }
void FlexGrid::setRowData(int row, const QVariant& v)
{
    if (row < 0 || row >= m_model->rows)
        return;
    // Held up to the last row given any: a list without row data holds none.
    if (row >= m_model->rowData.size()) {
        // Clearing a row beyond the held ones needs no entry: RowData() already answers an invalid
        // value there.
        if (!v.isValid())
            return;
        m_model->rowData.resize(row + 1);
    }
    m_model->rowData[row] = v;
}

// An invalid colour takes the cell's own colour away, so the look source's or the row's shows
// again.
void FlexGrid::setCellBackColor(int row, int col, const QColor& c)
{
    if (c.isValid())
        m_model->backColors[m_model->key(row, col)] = c;
    else
        m_model->backColors.remove(m_model->key(row, col));
    m_model->cellChanged(row, col);
}
QColor FlexGrid::CellBackColor(int row, int col) const
{
    auto it = m_model->backColors.constFind(m_model->key(row, col));
    if (it != m_model->backColors.constEnd())
        return *it;
    // As in painting, the look source is asked for data cells alone; it is not called with heading
    // places.
    if (m_model->lookSource && row >= m_model->fixedRows && col >= m_model->fixedCols)
        if (const QColor back = m_model->lookSource(row, col).back; back.isValid())
            return back;
    return col >= m_model->rowBackFrom ? m_model->rowBack.value(row) : QColor();
}
void FlexGrid::setCellForeColor(int row, int col, const QColor& c)
{
    if (c.isValid())
        m_model->foreColors[m_model->key(row, col)] = c;
    else
        m_model->foreColors.remove(m_model->key(row, col));
    m_model->cellChanged(row, col);
}
QColor FlexGrid::CellForeColor(int row, int col) const
{
    auto it = m_model->foreColors.constFind(m_model->key(row, col));
    if (it != m_model->foreColors.constEnd())
        return *it;
    if (m_model->lookSource && row >= m_model->fixedRows && col >= m_model->fixedCols)
        if (const QColor fore = m_model->lookSource(row, col).fore; fore.isValid())
            return fore;
    return col >= m_model->fixedCols ? m_model->rowFore.value(row) : QColor();
}
void FlexGrid::setCellFontBold(int row, int col, bool b)
{
    m_model->bold[m_model->key(row, col)] = b;
    m_model->cellChanged(row, col);
}
bool FlexGrid::CellFontBold(int row, int col) const { return m_model->bold.value(m_model->key(row, col), false); }
// A null picture removes the stored one, which lets a picture from the look source through again.
void FlexGrid::setCellPicture(int row, int col, const QPixmap& p)
{
    if (p.isNull())
        m_model->pictures.remove(m_model->key(row, col));
    else
        m_model->pictures[m_model->key(row, col)] = p;
    m_model->cellChanged(row, col);
}
QPixmap FlexGrid::CellPicture(int row, int col) const
{
    auto it = m_model->pictures.constFind(m_model->key(row, col));
    if (it != m_model->pictures.constEnd())
        return *it;
    if (m_model->lookSource && row >= m_model->fixedRows && col >= m_model->fixedCols)
        return m_model->lookSource(row, col).picture;
    return {};
}

// The source supplies looks on demand, so they need not be stored per cell. Setting it resets the
// views, which also clears the current cell.
void FlexGrid::setCellLookSource(std::function<CellLook(int row, int col)> source)
{
    m_model->lookSource = std::move(source);
    m_model->refresh();
}

// To be called when the look source's answer for a cell changes, because the grid cannot notice
// that by itself.
void FlexGrid::lookChanged(int row, int col) { m_model->cellChanged(row, col); }
// The tip and the stored text share one entry: an empty tip removes both, so a stored text cannot
// be kept without a tip.
void FlexGrid::setCellToolTip(int row, int col, const QString& tip, const QString& stored)
{
    if (tip.isEmpty())
        m_model->toolTips.remove(m_model->key(row, col));
    else
        m_model->toolTips[m_model->key(row, col)] = {tip, stored};
}
QString FlexGrid::CellToolTip(int row, int col) const { return m_model->toolTips.value(m_model->key(row, col)).tip; }
QString FlexGrid::CellStoredText(int row, int col) const
{
    return m_model->toolTips.isEmpty() ? QString() : m_model->toolTips.value(m_model->key(row, col)).stored;
}
bool FlexGrid::hasCellToolTips() const { return !m_model->toolTips.isEmpty(); }
// Sets or, with an invalid colour, removes a row's colour in the given table, then has the row's
// data cells drawn again. Without data columns there would be no valid index to report, hence the
// test.
void FlexGridModel::setRowColor(QHash<int, QColor>& colors, int row, const QColor& c)
{
    if (c.isValid())
        colors[row] = c;
    else
        colors.remove(row);
    if (!silent && row >= fixedRows && columnCount() > 0)
        emit dataChanged(index(row - fixedRows, 0), index(row - fixedRows, columnCount() - 1));
}

void FlexGrid::setRowBackColor(int row, const QColor& c) { m_model->setRowColor(m_model->rowBack, row, c); }

void FlexGrid::setRowBackFromCol(int col)
{
    m_model->rowBackFrom = qMax(0, col);
    if (!m_model->silent)
        viewport()->update();
}

// Keeps the first n data columns in place while the rest scroll sideways. A second table view lies
// over the left edge, shares model and selection, and shows those columns alone. It is built at
// the first use and merely hidden when n is 0. The count starts after the fixed columns: with 1
// fixed and n = 2, grid columns 1 and 2 stay.
void FlexGrid::setFrozenCols(int n)
{
    m_frozenCols = qMax(0, n);
    if (m_frozenCols == 0) {
        if (m_frozen)
            m_frozen->hide();
        return;
    }
    if (!m_frozen) {
        m_frozen = new QTableView(this);
        m_frozen->setObjectName(QStringLiteral("frozenColumns"));
        m_frozen->setHorizontalHeader(new FlexGridHeader(Qt::Horizontal, this, m_frozen));
        m_frozen->setModel(m_model);
        // This has to follow setModel(), which gives the view a selection model of its own.
        // Sharing the grid's makes both views mark the same row.
        m_frozen->setSelectionModel(selectionModel());
        m_frozen->setSelectionBehavior(selectionBehavior());
        m_frozen->setSelectionMode(selectionMode());
        m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The keys stay with the grid, which handles them for both views.
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->setWordWrap(wordWrap());
        m_frozen->verticalHeader()->hide();
        m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozen->horizontalHeader()->setHighlightSections(false);
        m_frozen->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
        m_frozen->horizontalHeader()->setMinimumSectionSize(0);
        m_frozen->verticalHeader()->setMinimumSectionSize(0);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollMode(verticalScrollMode());
        m_frozen->setStyleSheet(QStringLiteral("QTableView { background-color: #e4e4e4; border: 0px; "
                                               "border-right: 1px solid #b8b8b8; }"));
        viewport()->stackUnder(m_frozen);
        // Scrolling by pixels lets scrollTo() move a cell out from under the frozen columns by
        // just the distance needed.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The two scroll bars drive each other. This does not run in circles, as a bar reports
        // nothing when it is set to the value it already has.
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateFrozen(); });
        connect(verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) { m_frozen->setRowHeight(section, size); });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateFrozen(); });
        connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { updateFrozen(); });
        // A press on the frozen view does not reach the grid's mousePressEvent(), so the pressed
        // cell is noted here for whoever handles the Click passed on below.
        connect(m_frozen, &QTableView::pressed, this, [this](const QModelIndex& i) {
            m_mouseRow = i.row() + m_model->fixedRows;
            m_mouseCol = i.column() + m_model->fixedCols;
        });
        connect(m_frozen, &QTableView::clicked, this, [this] { emit Click(); });
        connect(m_frozen, &QTableView::doubleClicked, this, [this] { emit DblClick(); });
    }
    // Rows sized before now; later sizes follow as they change.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (rowHeight(r) != verticalHeader()->defaultSectionSize())
            m_frozen->setRowHeight(r, rowHeight(r));
    m_frozen->show();
    updateFrozen();
}

void FlexGrid::updateFrozen()
{
    if (!m_frozen || m_frozenCols == 0)
        return;
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const bool frozen = c < m_frozenCols;
        // The overlay holds all data columns of the shared model, so those outside the frozen
        // range, and those hidden in the grid, have to be hidden in it.
        m_frozen->setColumnHidden(c, !frozen || isColumnHidden(c));
        if (frozen && !isColumnHidden(c)) {
            m_frozen->setColumnWidth(c, columnWidth(c));
            width += columnWidth(c);
        }
    }
    // Setting the default size resizes every row: only when it differs, and the rows sized
    // since then follow again.
    if (m_frozen->verticalHeader()->defaultSectionSize() != verticalHeader()->defaultSectionSize()) {
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (rowHeight(r) != verticalHeader()->defaultSectionSize())
                m_frozen->setRowHeight(r, rowHeight(r));
    }
    m_frozen->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts right of the row header and at the top of the column headings, which it
    // draws for its own columns. The extra pixel of width holds the border line on its right.
    m_frozen->setGeometry(frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0), frameWidth(),
                          width + 1, viewport()->height() + (horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

int FlexGrid::frozenWidth() const
{
    if (!m_frozen || m_frozenCols == 0 || m_frozen->isHidden())
        return 0;
    int width = 0;
    for (int c = 0; c < m_frozenCols && c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy)
        fitRowsInView();
    // The headings only move their pixels on a scroll: a merged block's text, kept in the part
    // of the block in view, is drawn again where the block now lies.
    if (dx)
        horizontalHeader()->viewport()->update();
    if (dy)
        verticalHeader()->viewport()->update();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Called while the view is being built, before the corner exists.
    const bool corner = m_corner && verticalHeader()->isVisible() && horizontalHeader()->isVisible();
    if (m_corner)
        m_corner->setVisible(corner);
    if (corner) {
        m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
        m_corner->raise();
        m_corner->update();
    }
    if (m_frozen && m_frozenCols > 0)
        updateFrozen();
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The lines the view may show around the one brought into view are fitted first, so that
    // the scroll places it by their true heights; near the list's end the scroll bar reaches as
    // far as they ask, so that the last line can come whole into view.
    if (m_dueRows > 0 && index.isValid() && m_redraw) {
        const int lines = m_model->rows - m_model->fixedRows;
        const int room = viewport()->height();
        // Either direction gets a full view's height, since the target may end up at the top, at
        // the bottom or anywhere between.
        const DueWalk above = fitDueLines(index.row(), -1, room);
        const DueWalk below = fitDueLines(index.row(), 1, room);
        // As the view works out its range from the last lines' heights (it does so later).
        if ((above.fitted || below.fitted) && below.reachedEnd && verticalScrollMode() == ScrollPerItem) {
            int shown = 0;
            // Counts how many lines fit into the view from the end of the list. With 100 lines,
            // room 200 and last lines of 60, three fit and a fourth would make 240; the scroll bar
            // must then reach 97. It is only raised here, not lowered.
            for (int r = lines - 1, height = 0; r >= 0; --r) {
                if (isRowHidden(r))
                    continue;
                height += rowHeight(r);
                if (height > room)
                    break;
                ++shown;
            }
            if (lines - shown > verticalScrollBar()->maximum())
                verticalScrollBar()->setMaximum(lines - shown);
        }
    }
    if (!m_frozen || m_frozenCols == 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is always in view sideways; a scrolling cell must not end up under them.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < m_frozenCols) {
        // The base class also scrolls sideways to where the cell lies in the grid itself, though
        // the overlay shows it already. The old position is put back.
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    int frozenWidth = 0;
    for (int c = 0; c < m_frozenCols; ++c)
        frozenWidth += isColumnHidden(c) ? 0 : columnWidth(c);
    const QRect cell = visualRect(index);
    // With frozen columns 120 wide and the cell starting at 80, the list goes back by 40 pixels
    // and the cell begins right beside them.
    if (cell.left() < frozenWidth)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth - cell.left()));
}

void FlexGrid::setRowForeColor(int row, const QColor& c) { m_model->setRowColor(m_model->rowFore, row, c); }

void FlexGrid::setMergeCol(int col, bool merge)
{
    if (m_mergeCols.size() < m_model->cols)
        m_mergeCols.resize(m_model->cols);
    if (col >= 0 && col < m_mergeCols.size())
        m_mergeCols[col] = merge;
    ++m_merges;
    if (m_redraw)
        refreshSpans();
}
void FlexGrid::setMergeRow(int row, bool merge)
{
    m_mergeRows[row] = merge;
    ++m_merges;
    if (m_redraw)
        refreshSpans();
}
void FlexGrid::setMergeCells(bool on)
{
    m_mergeAll = on;
    ++m_merges;
    if (m_redraw)
        refreshSpans();
}
bool FlexGrid::MergeCol(int col) const { return m_mergeCols.value(col, false); }
bool FlexGrid::MergeRow(int row) const { return m_mergeRows.value(row, false); }

// Returns how many columns and rows the block starting at this cell covers. A cell covered by a
// block from above or from the left gets 0 by 0. In a merging column with data texts A, A, B the
// answers are 2 rows, 0 by 0, and 1 row.
QSize FlexGrid::mergeSpan(int row, int col) const
{
    if (!m_mergeAll)
        return {1, 1};
    // Columns flagged to merge: equal texts down the column.
    int down = 1;
    if (MergeCol(col) && !m_model->texts.utf8(row, col).isEmpty()) {
        if (row > 0 && MergeCol(col) && m_model->sameText(row - 1, col, row, col)
            && (row - 1 >= m_model->fixedRows) == (row >= m_model->fixedRows))
            return {0, 0};
        // Heading rows and data rows do not join even with equal texts, as they are drawn by
        // different widgets.
        while (row + down < m_model->rows && m_model->sameText(row + down, col, row, col)
               && (row + down >= m_model->fixedRows) == (row >= m_model->fixedRows))
            ++down;
    }
    int across = 1;
    if (MergeRow(row) && !m_model->texts.utf8(row, col).isEmpty()) {
        if (col > 0 && m_model->sameText(row, col - 1, row, col))
            return {0, 0};
        while (col + across < m_model->cols && m_model->sameText(row, col + across, row, col))
            ++across;
    }
    return {across, down};
}

// Works out the body's merges from scratch, so it has to run after rows, texts or merge flags
// change. The old spans go first, since a cell that no longer merges is simply passed over in the
// loop.
void FlexGrid::refreshSpans()
{
    // The headings draw their merges as they paint.
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (m_corner)
        m_corner->update();
    if (m_frozen)
        m_frozen->horizontalHeader()->viewport()->update();
    clearSpans();
    if (!m_mergeAll)
        return;
    for (int r = m_model->fixedRows; r < m_model->rows; ++r) {
        const bool rowMerges = MergeRow(r);
        for (int c = m_model->fixedCols; c < m_model->cols; ++c) {
            // An empty cell merges with nothing.
            if ((!rowMerges && !MergeCol(c)) || m_model->texts.utf8(r, c).isEmpty())
                continue;
            const QSize s = mergeSpan(r, c);
            if (s.width() > 1 || s.height() > 1)
                setSpan(r - m_model->fixedRows, c - m_model->fixedCols, s.height(), s.width());
        }
    }
}

// Empties the cells, headings included, and drops the looks and tips. The numbers of rows and
// columns, the row data, the sizes asked for and the merge flags stay as they are.
void FlexGrid::Clear()
{
    m_model->texts.clear();
    m_model->backColors.clear();
    m_model->foreColors.clear();
    m_model->pictures.clear();
    m_model->bold.clear();
    m_model->toolTips.clear();
    m_model->rowBack.clear();
    m_model->rowFore.clear();
    if (!m_model->silent) {
        m_model->refresh();
        applyHeaderSizes();
    }
}

// Adds a row from texts separated by tabs, at the end when index is negative or past the last row.
// Texts beyond the last column are dropped; columns without a text get none written.
void FlexGrid::AddItem(const QString& tabbedText, int index)
{
    const QStringList parts = tabbedText.split('\t');
    const int n = m_model->rows;
    if (index < 0 || index >= n) {
        setRows(n + 1);
        for (int c = 0; c < parts.size() && c < m_model->cols; ++c)
            setTextMatrix(n, c, parts[c]);
        return;
    }
    // Insert: shift the rows below down by one.
    setRedraw(false);
    m_model->resize(n + 1, m_model->cols);
    // Growing the model added a row at the end of the text store, which is exchanged for an empty
    // one at the wanted place. With 5 rows and index 2 the store grows to 6, row 5 goes, a new row
    // 2 comes in, and the old rows 2 to 4 become 3 to 5.
    m_model->texts.removeRow(n);
    m_model->texts.insertRow(index);
    if (index < m_model->rowData.size())
        m_model->rowData.insert(index, QVariant());
    if (size_t(index) < m_heightDue.size())
        m_heightDue.insert(m_heightDue.begin() + index, char(0));
    for (int c = 0; c < m_model->cols && c < parts.size(); ++c)
        m_model->texts.setText(index, c, parts[c]);
    setRedraw(true);
}

// Takes out a data row and moves what belongs to the rows below up by one, as looks, tips, heights
// and due marks are stored by row number. A heading row, or a row outside the grid, throws.
void FlexGrid::RemoveItem(int row)
{
    if (row < m_model->fixedRows || row >= m_model->rows)
        throw std::out_of_range("grid row out of range");
    const int mr = row - m_model->fixedRows;
    if (!m_model->silent)
        m_model->beginRemove(mr, mr);
    m_model->texts.removeRow(row);
    if (row < m_model->rowData.size())
        m_model->rowData.remove(row);
    auto shift = [&](auto& hash) {
        std::remove_reference_t<decltype(hash)> next;
        for (auto it = hash.begin(); it != hash.end(); ++it) {
            const int r = int(it.key() / 100000);
            const int c = int(it.key() % 100000);
            if (r == row)
                continue;
            // The key is split into row and column and built anew. With row 3 removed, 500002
            // stands for row 5, column 2, and becomes 400002.
            next[m_model->key(r > row ? r - 1 : r, c)] = it.value();
        }
        hash = next;
    };
    shift(m_model->backColors);
    shift(m_model->foreColors);
    shift(m_model->pictures);
    shift(m_model->bold);
    shift(m_model->toolTips);
    // Per-row values move up with their rows.
    auto shiftRows = [row](auto& hash) {
        std::remove_reference_t<decltype(hash)> next;
        for (auto it = hash.begin(); it != hash.end(); ++it)
            if (it.key() != row)
                next[it.key() > row ? it.key() - 1 : it.key()] = it.value();
        hash = next;
    };
    shiftRows(m_model->rowBack);
    shiftRows(m_model->rowFore);
    shiftRows(m_rowHeightTwips);
    // The mark is taken off before its entry is erased, or m_dueRows would go on counting a row
    // that is gone.
    takeHeightDue(row);
    if (size_t(row) < m_heightDue.size())
        m_heightDue.erase(m_heightDue.begin() + row);
    // The count changes after the stores have moved and before the end call, during which the
    // views ask for it.
    m_model->rows -= 1;
    if (!m_model->silent)
        m_model->endRemove();
    if (m_redraw)
        refreshSpans();
}

// Off begins a fill: changes go to the stores without telling the views. On brings the views up to
// date in one go. It is a switch, not a counter, so a second call with the same value does
// nothing.
void FlexGrid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    m_model->silent = !on;
    m_model->texts.keepRoom(!on);
    if (!on)
        FillWait::begin();
    if (on) {
        // The reset comes first: until then the view knows the old rows and columns, and sizes
        // could not be set for new ones.
        m_model->refresh();
        // The widths that columns need for their texts must be known before the sizes are applied
        // in the next step.
        measureWideningColumns();
        applyHeaderSizes();
        // A header that paints finds a resized row's place on the screen, summing the heights
        // of all the rows above it once more after each resize: a fill of many rows of their own
        // heights then takes as long as its rows times its resized rows. With their painting off
        // the heights go in one pass; the places are summed once, when the view next asks.
        QHeaderView* headers[] = {verticalHeader(), m_frozen ? m_frozen->verticalHeader() : nullptr};
        std::vector<QHeaderView*> quieted;
        for (QHeaderView* h : headers)
            if (h && h->updatesEnabled()) {
                // Just the headers that were painting are noted, so one that was switched off
                // before stays off afterwards.
                h->setUpdatesEnabled(false);
                quieted.push_back(h);
            }
        // Every row as tall as it asked, or the default: the view kept the heights of rows taken
        // out while it did not hear of it, and a row now at such a place asked for none.
        const int fixed = m_model->fixedRows;
        const int plain = verticalHeader()->defaultSectionSize();
        for (int r = fixed; r < m_model->rows; ++r) {
            const auto it = m_rowHeightTwips.constFind(r);
            const int px = it == m_rowHeightTwips.cend() ? plain : twipsToPixels(*it);
            // Setting a height costs the view work even if it changes nothing, so rows that
            // already have the right one are left alone.
            if (rowHeight(r - fixed) != px)
                QTableView::setRowHeight(r - fixed, px);
        }
        for (QHeaderView* h : quieted)
            h->setUpdatesEnabled(true);
        refreshSpans();
        fitRowsInView();
        // Ending the wait may run the event loop to take queued input, so this comes last, when
        // the grid is complete again.
        FillWait::end();
    }
}

// Turns the widths and heights asked for in twips into the view's pixels. It starts from the asked
// values each time, so it can be repeated after any change. A column with no width asked keeps the
// one the view has.
void FlexGrid::applyHeaderSizes()
{
    const int fr = m_model->fixedRows;
    const int fc = m_model->fixedCols;
    // Remembered so that resizeEvent() can tell whether a new window width changes it; -1 says
    // that no column is limited.
    m_shownLimit = std::any_of(m_limitedCols.cbegin(), m_limitedCols.cend(), [](int least) { return least >= 0; })
        ? textColumnLimit()
        : -1;
    for (int c = fc; c < m_model->cols; ++c) {
        const int t = m_colWidthTwips.value(c, -1);
        if (t == 0) {
            setColumnHidden(c - fc, true);
        } else {
            setColumnHidden(c - fc, false);
            int px = t > 0 ? twipsToPixels(t) : -1;
            if (t > 0) {
                const int least = m_limitedCols.value(c, -1);
                if (least >= 0)
                    px = twipsToPixels(qMin(t, qMax(least, m_shownLimit)));
            }
            // A number shows whole, whatever width the column was given.
            const int texts = m_widenCols.value(c, -1);
            if (texts > 0 && texts > (px >= 0 ? px : columnWidth(c - fc)))
                px = texts;
            if (px >= 0)
                setColumnWidth(c - fc, px);
        }
    }
    // Fixed columns become the row header.
    int fixedWidth = 0;
    for (int c = 0; c < fc; ++c) {
        const int t = m_colWidthTwips.value(c, -1);
        // A fixed column for which no width was asked counts as 300 twips.
        fixedWidth += t < 0 ? twipsToPixels(300) : twipsToPixels(t);
    }
    // The row header disappears when there are no fixed columns or when they were all set to width
    // 0.
    verticalHeader()->setVisible(fc > 0 && fixedWidth > 0);
    if (fc > 0)
        verticalHeader()->setFixedWidth(fixedWidth);
    int headerHeight = 0;
    for (int r = 0; r < fr; ++r)
        headerHeight += twipsToPixels(m_rowHeightTwips.value(r, pixelsToTwips(verticalHeader()->defaultSectionSize())));
    horizontalHeader()->setVisible(fr > 0);
    // The headings get at least one line of text per heading row and 6 pixels more. Two rows of
    // 300 twips make 40 pixels at 96 dots per inch; with a font 16 high the least is 38, so 40
    // holds.
    if (fr > 0)
        horizontalHeader()->setFixedHeight(qMax(headerHeight, fontMetrics().height() * fr + 6));
}

// The rectangle is in the viewport's coordinates. Headings have none here and give an invalid one.
QRect FlexGrid::cellRect(int row, int col) const
{
    if (row < m_model->fixedRows || col < m_model->fixedCols)
        return {};
    return visualRect(m_model->index(row - m_model->fixedRows, col - m_model->fixedCols));
}

void FlexGrid::placeEditor(QWidget* editor, int row, int col)
{
    if (row < m_model->fixedRows || col < m_model->fixedCols)
        return;
    // Scrolling comes first, because it moves the cell and the rectangle below is taken from where
    // the cell then lies.
    scrollTo(m_model->index(row - m_model->fixedRows, col - m_model->fixedCols));
    // As a child of the viewport the editor shares the cell's coordinates, and openEditor() can
    // find it there. Changing the parent hides a widget, so it has to be shown afterwards.
    editor->setParent(viewport());
    editor->setGeometry(cellRect(row, col));
    editor->show();
    editor->raise();
    editor->setFocus();
}

void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    // Noted before the base class handles the press, so that handlers of the signals it sends
    // already find the pressed cell. A press beside the cells leaves -1.
    m_mouseRow = i.isValid() ? i.row() + m_model->fixedRows : -1;
    m_mouseCol = i.isValid() ? i.column() + m_model->fixedCols : -1;
    QTableView::mousePressEvent(e);
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    // Listeners get the code of the first character typed, or 13 for either Enter key. Keys
    // without a character, such as the arrows, send nothing here.
    int key = e->text().isEmpty() ? 0 : e->text().at(0).unicode();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        key = 13;
    if (key)
        emit KeyPress(key);
    // Keys on the number pad carry a modifier of their own, which would make its Enter fail the
    // test for no modifiers.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // F4 or Alt+Down presses the current cell's picker, from the grid or from the cell's editor.
    if ((e->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (e->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        gridedit::pressCellPicker(this);
        return;
    }
    // Enter, Space or F2 on the current cell is a click on it: a link or an option is pressed, an
    // edited cell opens, a list's row is chosen. Only a key on the grid itself: one an editor over
    // a cell passed on is the editor's.
    QWidget* editor = openEditor();
    const bool press = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space
                        || e->key() == Qt::Key_F2)
                       && mods == Qt::NoModifier && !editor;
    if (press) {
        clickCurrent();
        return;
    }
    const int row = currentIndex().row();
    const QModelIndex cell = currentIndex();
    // The base class moves the current cell, and comparing before and after tells what happened. A
    // new cell sends KeyCellChange and a new row also KeyRowChange. With an editor open neither is
    // sent; on a new row the editor is closed and the cell there is clicked.
    QTableView::keyPressEvent(e);
    if (!editor && currentIndex() != cell && currentIndex().isValid())
        emit KeyCellChange();
    if (editor && currentIndex().row() != row) {
        followWithEditor(editor);
        return;
    }
    if (currentIndex().row() != row)
        emit KeyRowChange();
}

// Finds the widget with the focus if it lies inside the viewport, which is where placeEditor()
// puts editors. The viewport itself does not count.
QWidget* FlexGrid::openEditor() const
{
    QWidget* f = QApplication::focusWidget();
    return f && f != viewport() && viewport()->isAncestorOf(f) ? f : nullptr;
}

void FlexGrid::followWithEditor(QWidget* editor)
{
    // Its text goes into the cell it was on as the focus leaves it; a row's editor never stays
    // over another row.
    setFocus(Qt::OtherFocusReason);
    // The focus may be in a part of the editor, such as the line of a combo box. The walk goes up
    // to the widget lying directly on the viewport and hides that one.
    for (QWidget* w = editor; w && w != viewport(); w = w->parentWidget())
        if (w->parentWidget() == viewport())
            w->hide();
    clickCurrent();
}

void FlexGrid::chooseRowByHeading(int row)
{
    if (row < m_model->fixedRows || row >= m_model->rows || m_model->cols <= m_model->fixedCols)
        return;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    const QModelIndex was = currentIndex();
    // The column the keys are on, else the first shown.
    int col = was.isValid() && !isColumnHidden(was.column()) && columnWidth(was.column()) > 0 ? was.column() : -1;
    for (int c = 0; col < 0 && c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c) && columnWidth(c) > 0)
            col = c;
    if (col < 0)
        return;
    const QModelIndex to = m_model->index(row - m_model->fixedRows, col);
    setCurrentIndex(to);
    // Marked even where the row was current already, unmarked.
    if (selectionMode() != NoSelection && !selectionModel()->isSelected(to))
        selectionModel()->select(to, QItemSelectionModel::ClearAndSelect
                                         | (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    m_mouseRow = row;
    m_mouseCol = Col();
    // A click on the heading of the current row changes no cell, yet the row counts as chosen
    // again: KeyRowChange goes out either way.
    if (to != was)
        emit KeyCellChange();
    emit KeyRowChange();
}

// Does for the keys what a mouse click does: it notes the current cell as the pressed one and
// sends Click. Without a data cell nothing is sent.
void FlexGrid::clickCurrent()
{
    if (m_model->rows <= m_model->fixedRows || m_model->cols <= m_model->fixedCols)
        return;
    if (!currentIndex().isValid())
        setRow(Row());   // nothing current yet: the cell the grid reports is the one pressed, and shown so
    m_mouseRow = Row();
    m_mouseCol = Col();
    emit Click();
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableView::moveCursor(action, modifiers);
    // A list of whole rows keeps its column when Ctrl+Home or Ctrl+End jumps to its first or last
    // row: the list stays scrolled sideways as it was.
    const QModelIndex from = currentIndex();
    if ((action == MoveHome || action == MoveEnd) && (modifiers & Qt::ControlModifier)
        && selectionBehavior() == SelectRows && from.isValid() && to.isValid())
        return model()->index(to.row(), from.column());
    return to;
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    // The marked row in view stays in view as the list is made shorter (a notice shown below the
    // work area, the window made smaller). The view is resized by now, its rows not yet moved.
    const int shorter = e->oldSize().isValid() ? e->oldSize().height() - e->size().height() : 0;
    const int row = currentIndex().row();
    const int top = row >= 0 ? rowViewportPosition(row) : -1;
    // The viewport has its new height already, so adding the loss gives the old one. Shrinking
    // from 300 to 240, a row at 260 of height 20 ended at 280 and was in view; it now lies below
    // 240 and is scrolled to.
    const bool keepInView = shorter > 0 && top >= 0 && top + rowHeight(row) <= viewport()->height() + shorter;
    QTableView::resizeEvent(e);
    // The limit for wide columns is a share of the grid's width and has to be applied again when
    // that changes.
    if (m_shownLimit >= 0 && m_shownLimit != textColumnLimit())
        applyHeaderSizes();
    if (keepInView && rowViewportPosition(row) + rowHeight(row) > viewport()->height())
        scrollTo(m_model->index(row, std::max(0, columnAt(0))));
}

// ---- cell editor --------------------------------------------------------------

namespace {
// The time is part of the cell's text only if the editor shows a time section; seconds are not
// written.
QString dateEditorFormat(const QDateTimeEdit* de)
{
    return de->displayedSections() & QDateTimeEdit::TimeSections_Mask ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                                      : QStringLiteral("yyyy-MM-dd");
}
}

// An editor hidden with the focus would hand it on as Tab does, which moves the grid's current
// cell: the grid takes the focus first, on the cell the editor was on.
static void keysToGrid(QWidget* editor, FlexGrid* grid)
{
    if (editor->hasFocus())
        grid->setFocus(Qt::OtherFocusReason);
}

GridCellEditor::GridCellEditor(FlexGrid* grid, QWidget* editor) : QObject(grid), m_grid(grid), m_editor(editor)
{
    // An editor made without a parent is the grid's from the start, so that a window whose
    // cells are never opened still frees it.
    if (!editor->parentWidget())
        editor->setParent(grid->viewport());
    editor->hide();
    editor->installEventFilter(this);
}

// Reads the known kinds of editor through their own methods and another kind through its "text"
// property. A missing editor gives an empty text.
QString GridCellEditor::editorText() const
{
    if (auto* le = qobject_cast<QLineEdit*>(m_editor))
        return le->text();
    if (auto* cb = qobject_cast<QComboBox*>(m_editor))
        return cb->currentText();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(m_editor))
        return pe->toPlainText();
    if (auto* de = qobject_cast<QDateTimeEdit*>(m_editor))
        return de->dateTime().toString(dateEditorFormat(de));
    return m_editor ? m_editor->property("text").toString() : QString();
}

void GridCellEditor::setEditorText(const QString& t)
{
    if (auto* le = qobject_cast<QLineEdit*>(m_editor)) {
        le->setText(t);
        // With the text selected, the first key typed replaces it.
        le->selectAll();
    } else if (auto* cb = qobject_cast<QComboBox*>(m_editor)) {
        const int i = cb->findText(t);
        if (i >= 0)
            cb->setCurrentIndex(i);
        else if (cb->isEditable())
            cb->setEditText(t);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(m_editor)) {
        pe->setPlainText(t);
    } else if (auto* de = qobject_cast<QDateTimeEdit*>(m_editor)) {
        // A cell without a date leaves the editor's date as the window preset it.
        const QDateTime d = toDateTime(t);
        if (d.isValid())
            de->setDateTime(d);
    } else if (m_editor) {
        m_editor->setProperty("text", t);
    }
}

void GridCellEditor::begin(int row, int col)
{
    if (!m_editor)
        return;
    // The open cell is written back before the row and column change, or its text would land in
    // the new cell.
    if (isOpen())
        commit();
    m_row = row;
    m_col = col;
    setEditorText(m_grid->TextMatrix(row, col));
    m_grid->placeEditor(m_editor, row, col);
}

// Closes the editor and writes its text into the cell, then announces it. Returns whether an
// editor was open, so a second call for the same cell does no harm and answers false.
bool GridCellEditor::commit()
{
    if (!isOpen() || !m_editor)
        return false;
    const int r = m_row;
    const int c = m_col;
    // The cell is given up before the focus moves. Moving it sends the editor a focus-out event,
    // and eventFilter() would otherwise start a second commit in the middle of this one.
    m_row = m_col = -1;
    const QString t = editorText();
    keysToGrid(m_editor, m_grid);
    m_editor->hide();
    // Rows may have been taken out while the editor was open; a text whose cell no longer exists
    // is dropped without an error.
    if (r < m_grid->Rows() && c < m_grid->Cols()) {
        m_grid->setTextMatrix(r, c, t);
        emit committed(r, c, t);
    }
    return true;
}

void GridCellEditor::cancel()
{
    // As in commit(), the cell is given up before the focus moves: the focus-out event would
    // otherwise write the text that is to be thrown away.
    m_row = m_col = -1;
    if (m_editor) {
        keysToGrid(m_editor, m_grid);
        m_editor->hide();
    }
}

namespace {
// The child window of the work area that `w` lies in; null for none.
const QMdiSubWindow* childWindowOf(const QWidget* w)
{
    // The walk starts at the widget itself, so the frame of a child window counts as lying in its
    // own window.
    for (const QWidget* a = w; a; a = a->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(a))
            return sub;
    return nullptr;
}
}

bool GridCellEditor::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_editor && isOpen()) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // commit() clears the row and column, so they are kept for the signal. It goes out
                // last, with the cell written and the keys on the grid, so that a listener may
                // open the next cell.
                const int r = m_row;
                const int c = m_col;
                commit();
                m_grid->setFocus();
                emit returnPressed(r, c);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                cancel();
                m_grid->setFocus();
                return true;
            }
            // Tab commits the cell and leaves the grid, as from any other control; Ctrl+Tab is the
            // work area's, which moves to another child window.
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                commit();
                // Forward is Tab without Shift; Backtab or Shift with Tab goes back.
                Keys::moveFocusOn(m_grid, k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            auto* cb = qobject_cast<QComboBox*>(m_editor);
            // A combo's own popup (or a date editor's calendar) takes the focus, and a message
            // box over the window (a refused key) takes it for a moment; neither is leaving the
            // editor.
            // Nor is another child window of the work area coming in front (the work area hides
            // the window for a moment, and the toolkit moves the keys on inside it, or takes them
            // from the window it puts behind): the editor stays open with what was typed, and gets
            // the keys back when its window does.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            const QWidget* focus = QApplication::focusWidget();
            const QMdiSubWindow* mine = childWindowOf(m_editor);
            const QMdiSubWindow* now = childWindowOf(focus);
            // Nor is a click on its window's title bar (its maximise button), which gives the
            // keys to the frame for a moment.
            const bool elsewhere = (now && now != mine) || (mine && focus == mine) || (!m_editor->isVisible() && !m_editor->isHidden())
                                   || (!focus && mine && !(mine->windowState() & Qt::WindowActive));
            const bool away = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !elsewhere;
            // A combo box whose list is open has lost the focus to that list, and committing now
            // would close the editor before a choice is made.
            if (away && !(cb && cb->view() && cb->view()->isVisible())) {
                const int r = m_row;
                const int c = m_col;
                // Only here is a Tab within the window told from the work area's Ctrl+Tab, whose
                // focus moves for the same reason.
                if (commit() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                    emit leftByTab(r, c);
            }
        }
    }
    // A focus-out event goes on to the editor as well, which needs it for its own state; the keys
    // handled above were stopped there.
    return QObject::eventFilter(o, e);
}
