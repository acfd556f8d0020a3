#include "platform/flexgrid_heads.h"
#include "platform/flexgrid.h"
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>
#include <limits>

namespace {
const QColor kHeadingBack(0xe4, 0xe4, 0xe4);
const QColor kHeadingRule(0xb8, 0xb8, 0xb8);
}

namespace {
// A cell's text with its line breaks as the layout takes them.
QString laidOutText(const QString& text)
{
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator)).replace('\n', QChar::LineSeparator);
}

// Whether the text shows on one line of `width` pixels.
bool onOneLine(const QString& t, const QFont& font, int width)
{
    // Measured as the text is laid out, in fractions of a pixel.
    return width <= 0 || (!t.contains(QChar::LineSeparator) && QFontMetricsF(font).horizontalAdvance(t) <= width);
}

// Lays the text out word-wrapped in `width`, line under line while they fit `height`; the
// height they take, and (`lastStart`) where the last line laid starts when the text goes on past
// it (-1 when it ends there).
int layOutWrapped(const QString& t, const QFont& font, int width, int height, int* lastStart)
{
    QTextLayout layout(t, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int used = 0;
    *lastStart = -1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int h = qCeil(line.height());
        if (used > 0 && used + h > height)
            break;
        used += h;
        *lastStart = line.textStart();
        // A word wider than the cell (a long number) is not broken: the line is cut there.
        if (line.naturalTextWidth() > width)
            break;
        if (line.textStart() + line.textLength() >= t.size()) {
            *lastStart = -1;
            break;
        }
    }
    layout.endLayout();
    return used;
}
}

// One very long address must not read as a short one: a cut text ends with "…".
QString fittedText(const QString& text, const QFont& font, int width, int height, bool wrap, bool* cut)
{
    *cut = false;
    QFontMetrics fm(font);
    const QString t = laidOutText(text);
    if (onOneLine(t, font, width))
        return text;
    if (!wrap) {
        // On one line the text's lines follow each other, a blank between them.
        const QString line = QString(t).replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString shown = fm.elidedText(line, Qt::ElideRight, width);
        *cut = shown != t;
        return shown;
    }
    int lastStart = -1;   // start of the last line that fits, when a further one does not
    layOutWrapped(t, font, width, height, &lastStart);
    if (lastStart < 0)
        return text;
    *cut = true;
    QString rest = t.mid(lastStart);
    rest.replace(QChar::LineSeparator, ' ');
    QString last = fm.elidedText(rest, Qt::ElideRight, width);
    if (last == rest)   // the rest fits on the line but the text went on below it
        last = fm.elidedText(rest + QChar(0x2026), Qt::ElideRight, width);
    QString shown = t.left(lastStart) + last;
    shown.replace(QChar::LineSeparator, '\n');
    return shown;
}

int wrappedTextHeight(const QString& text, const QFont& font, int width)
{
    const QString t = laidOutText(text);
    if (onOneLine(t, font, width))
        return 0;
    int lastStart = -1;
    return layOutWrapped(t, font, width, std::numeric_limits<int>::max(), &lastStart);
}

// ---- the grid's side ----------------------------------------------------------

std::pair<int, int> FlexGrid::mergedDown(int row, int col) const
{
    const FlexGridModel& m = *m_model;
    if (!MergeCol(col) || m.texts.utf8(row, col).isEmpty())
        return {row, row};
    const bool fixedRow = row < m.fixedRows;
    const int first = fixedRow ? 0 : m.fixedRows, end = fixedRow ? m.fixedRows : m.rows;
    // A list's row headings ask for the same run row after row: the last one found is kept.
    Run* kept = nullptr;
    if (!fixedRow && col < m.fixedCols) {
        if (m_runs.size() < m.fixedCols)
            m_runs.resize(m.fixedCols);
        kept = &m_runs[col];
        if (kept->texts == m.texts.generation() && kept->merges == m_merges && row >= kept->first && row <= kept->last)
            return {kept->first, kept->last};
    }
    int top = row, bottom = row;
    while (top - 1 >= first && m.sameText(top - 1, col, row, col))
        --top;
    while (bottom + 1 < end && m.sameText(bottom + 1, col, row, col))
        ++bottom;
    if (kept)
        *kept = {top, bottom, m.texts.generation(), m_merges};
    return {top, bottom};
}

QRect FlexGrid::headingBlock(int row, int col) const
{
    const FlexGridModel& m = *m_model;
    const bool fixedRow = row < m.fixedRows, fixedCol = col < m.fixedCols;
    if (!m_mergeAll || (!fixedRow && !fixedCol) || row < 0 || col < 0 || row >= m.rows || col >= m.cols)
        return {col, row, 1, 1};
    const auto [top, bottom] = mergedDown(row, col);
    int left = col, right = col;
    // An empty cell merges with nothing.
    if (MergeRow(top) && !m.texts.utf8(top, col).isEmpty()) {
        const int first = fixedCol ? 0 : m.fixedCols, end = fixedCol ? m.fixedCols : m.cols;
        const auto joins = [&](int c) {
            return m.sameText(top, c, top, col) && mergedDown(top, c) == std::pair<int, int>(top, bottom);
        };
        while (left - 1 >= first && joins(left - 1))
            --left;
        while (right + 1 < end && joins(right + 1))
            ++right;
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

QVector<int> FlexGrid::fixedColumnLefts() const
{
    QVector<int> lefts(m_model->fixedCols + 1, 0);
    for (int c = 0; c < m_model->fixedCols; ++c) {
        const int t = m_colWidthTwips.value(c, -1);
        lefts[c + 1] = lefts[c] + twipsToPixels(t < 0 ? 300 : t);
    }
    return lefts;
}

QVector<int> FlexGrid::fixedRowTops(int height) const
{
    const int rows = m_model->fixedRows;
    QVector<int> tops(rows + 1, 0);
    qint64 total = 0;
    for (int r = 0; r < rows; ++r)
        total += RowHeight(r);
    // The heading is at least as high as its rows; what it has more is shared out among them.
    qint64 sum = 0;
    for (int r = 0; r < rows; ++r) {
        sum += RowHeight(r);
        tops[r + 1] = total > 0 ? int(height * sum / total) : height * (r + 1) / rows;
    }
    return tops;
}

QString FlexGrid::shownHeading(const QRect& block, int row, int col, bool* cut, QRect* where) const
{
    QFont f = font();
    f.setBold(CellFontBold(row, col));
    const QString text = m_model->cell(row, col);
    QRect room = block.adjusted(kHeadingTextLeft, 1, -kHeadingTextRight, -2);
    if (auto it = m_model->pictures.constFind(m_model->key(row, col)); it != m_model->pictures.constEnd())
        room.setLeft(room.left() + it->deviceIndependentSize().toSize().width() + 2);
    // A short text may use the margins (a day number in a narrow column) rather than be cut.
    else if (const int width = QFontMetrics(f).horizontalAdvance(text);
             !text.contains('\n') && width > room.width() && width <= block.width() - 2)
        room = block.adjusted(0, 1, -1, -2);
    if (where)
        *where = room;
    return fittedText(text, f, room.width(), room.height(), true, cut);
}

QRect FlexGrid::textBlock(const QRect& block, const QRect& shown, int row, int col) const
{
    // A merged block scrolled partly out of view has its text in the part still seen (a month
    // over its days). A heading of one line (its number 序) has it where the line's own cells
    // have theirs, in the whole line however tall, and so in the same place whatever the scroll.
    const QRect cells = headingBlock(row, col);
    const QRect seen = block.intersected(shown);
    return (cells.width() > 1 || cells.height() > 1) && !seen.isEmpty() ? seen : block;
}

void FlexGrid::paintHeading(QPainter& p, const QRect& clip, const QRect& block, const QRect& shown, int row, int col) const
{
    const FlexGridModel& m = *m_model;
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    p.fillRect(block, m.backColors.value(m.key(row, col), kHeadingBack));
    p.setPen(kHeadingRule);
    p.drawLine(block.right(), block.top(), block.right(), block.bottom());
    p.drawLine(block.left(), block.bottom(), block.right(), block.bottom());
    const QString text = m.cell(row, col);
    if (auto it = m.pictures.constFind(m.key(row, col)); it != m.pictures.constEnd()) {
        const QSize size = it->deviceIndependentSize().toSize();
        const int x = text.isEmpty() ? block.left() + (block.width() - size.width()) / 2 : block.left() + 3;
        p.drawPixmap(x, block.top() + (block.height() - size.height()) / 2, *it);
    }
    if (!text.isEmpty()) {
        bool cut = false;
        QRect room;
        const QString fitted = shownHeading(textBlock(block, shown, row, col), row, col, &cut, &room);
        const Qt::Alignment align = row < m.fixedRows ? m.alignment(FixedAlignment(col), QString())
                                                      : m.alignment(ColAlignment(col), text);
        QFont f = font();
        f.setBold(CellFontBold(row, col));
        p.setFont(f);
        p.setPen(m.foreColors.value(m.key(row, col), palette().color(QPalette::WindowText)));
        p.drawText(room, int(align) | Qt::TextWordWrap, fitted);
    }
    p.restore();
}

// ---- the headings ---------------------------------------------------------------

FlexGridHeader::FlexGridHeader(Qt::Orientation orientation, FlexGrid* grid, QWidget* parent)
    : QHeaderView(orientation, parent), m_grid(grid)
{
    // A merged block is painted by every section it covers: a change of one cell or one width
    // moves or changes the whole block, so the headings are painted again whole.
    connect(this, &QHeaderView::sectionResized, viewport(), [this] { viewport()->update(); });
}

QSize FlexGridHeader::sizeHint() const
{
    // The grid fixes its headings' depth (applyHeaderSizes) and the view takes that depth whatever
    // the hint says: the base hint measured every heading's text at each relayout of the view.
    if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
        return {width(), maximumHeight()};
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
        return {maximumWidth(), height()};
    return QHeaderView::sizeHint();
}

void FlexGridHeader::setModel(QAbstractItemModel* model)
{
    if (m_texts)
        disconnect(m_texts);
    QHeaderView::setModel(model);
    if (model)
        m_texts = connect(model, &QAbstractItemModel::headerDataChanged, viewport(), [this] { viewport()->update(); });
}

QRect FlexGridHeader::blockRect(const QRect& cells) const
{
    if (orientation() == Qt::Horizontal) {
        const int first = cells.left() - m_grid->FixedCols(), last = cells.right() - m_grid->FixedCols();
        const QVector<int> tops = m_grid->fixedRowTops(height());
        const int left = sectionViewportPosition(first);
        return QRect(left, tops[cells.top()], sectionViewportPosition(last) + sectionSize(last) - left,
                     tops[cells.bottom() + 1] - tops[cells.top()]);
    }
    const int first = cells.top() - m_grid->FixedRows(), last = cells.bottom() - m_grid->FixedRows();
    const QVector<int> lefts = m_grid->fixedColumnLefts();
    const int top = sectionViewportPosition(first);
    return QRect(lefts[cells.left()], top, lefts[cells.right() + 1] - lefts[cells.left()],
                 sectionViewportPosition(last) + sectionSize(last) - top);
}

QRect FlexGridHeader::shownArea() const
{
    QRect area = viewport()->rect();
    if (orientation() == Qt::Horizontal && m_grid->horizontalHeader() == this)
        area.setLeft(m_grid->frozenWidth());
    return area;
}

void FlexGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QRect shown = shownArea();
    if (orientation() == Qt::Horizontal) {
        // The section is one data column; its fixed rows lie one above the other.
        const int col = logicalIndex + m_grid->FixedCols();
        const QVector<int> tops = m_grid->fixedRowTops(height());
        for (int r = 0; r < m_grid->FixedRows(); ++r) {
            const QRect cell(rect.left(), tops[r], rect.width(), tops[r + 1] - tops[r]);
            if (cell.height() <= 0)
                continue;
            const QRect block = m_grid->headingBlock(r, col);
            m_grid->paintHeading(*painter, cell, blockRect(block), shown, block.top(), block.left());
        }
        return;
    }
    // The section is one data row; its fixed columns lie side by side.
    const int row = logicalIndex + m_grid->FixedRows();
    const QVector<int> lefts = m_grid->fixedColumnLefts();
    for (int c = 0; c < m_grid->FixedCols(); ++c) {
        const QRect cell(lefts[c], rect.top(), lefts[c + 1] - lefts[c], rect.height());
        if (cell.width() <= 0)
            continue;
        const QRect block = m_grid->headingBlock(row, c);
        m_grid->paintHeading(*painter, cell, blockRect(block), shown, block.top(), block.left());
    }
}

bool FlexGridHeader::cellAt(const QPoint& at, int* row, int* col, QRect* block) const
{
    const int section = logicalIndexAt(at);
    if (section < 0)
        return false;
    if (orientation() == Qt::Horizontal) {
        const QVector<int> tops = m_grid->fixedRowTops(height());
        *col = section + m_grid->FixedCols();
        *row = -1;
        for (int r = 0; r < m_grid->FixedRows(); ++r)
            if (at.y() >= tops[r] && at.y() < tops[r + 1])
                *row = r;
    } else {
        const QVector<int> lefts = m_grid->fixedColumnLefts();
        *row = section + m_grid->FixedRows();
        *col = -1;
        for (int c = 0; c < m_grid->FixedCols(); ++c)
            if (at.x() >= lefts[c] && at.x() < lefts[c + 1])
                *col = c;
    }
    if (*row < 0 || *col < 0)
        return false;
    const QRect cells = m_grid->headingBlock(*row, *col);
    *row = cells.top();
    *col = cells.left();
    *block = m_grid->textBlock(blockRect(cells), shownArea(), *row, *col);
    return true;
}

bool FlexGridHeader::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // A heading cut for want of room shows whole on hover.
        auto* help = static_cast<QHelpEvent*>(e);
        int row = 0, col = 0;
        QRect block;
        bool cut = false;
        if (cellAt(help->pos(), &row, &col, &block))
            m_grid->shownHeading(block, row, col, &cut);
        if (cut)
            QToolTip::showText(help->globalPos(), m_grid->TextMatrix(row, col), viewport(), block);
        else
            QToolTip::hideText();
        return true;
    }
    return QHeaderView::viewportEvent(e);
}

void FlexGridHeader::mousePressEvent(QMouseEvent* e)
{
    // The fixed cells beside a data row are its heading: pressed, they choose the row, as the
    // original grid's do, so that no click leaves a row framed that is not marked.
    if (orientation() == Qt::Vertical && e->button() == Qt::LeftButton && m_grid->verticalHeader() == this) {
        const int y = e->position().toPoint().y();
        const int section = logicalIndexAt(y);
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int top = sectionViewportPosition(section);
        if (section >= 0 && y >= top + grip && y <= top + sectionSize(section) - grip) {
            m_grid->chooseRowByHeading(section + m_grid->FixedRows());
            return;
        }
    }
    QHeaderView::mousePressEvent(e);
}

QRect FlexGrid::headingRect(int row, int col) const
{
    if (row < m_model->fixedRows || row >= m_model->rows || col < 0 || col >= m_model->fixedCols || !verticalHeader()->isVisible())
        return {};
    const int section = row - m_model->fixedRows;
    const QVector<int> lefts = fixedColumnLefts();
    const QRect r(lefts[col], verticalHeader()->sectionViewportPosition(section), lefts[col + 1] - lefts[col],
                  verticalHeader()->sectionSize(section));
    return r.intersected(verticalHeader()->viewport()->rect());
}

// ---- the corner -------------------------------------------------------------------

FlexGridCorner::FlexGridCorner(FlexGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("gridCorner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FlexGridCorner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kHeadingBack);
    const QVector<int> tops = m_grid->fixedRowTops(height());
    const QVector<int> lefts = m_grid->fixedColumnLefts();
    for (int r = 0; r < m_grid->FixedRows(); ++r)
        for (int c = 0; c < m_grid->FixedCols(); ++c) {
            const QRect cell(lefts[c], tops[r], lefts[c + 1] - lefts[c], tops[r + 1] - tops[r]);
            if (cell.isEmpty())
                continue;
            const QRect b = m_grid->headingBlock(r, c);
            const QRect block(lefts[b.left()], tops[b.top()], lefts[b.right() + 1] - lefts[b.left()],
                              tops[b.bottom() + 1] - tops[b.top()]);
            m_grid->paintHeading(p, cell, block, block, b.top(), b.left());
        }
}
