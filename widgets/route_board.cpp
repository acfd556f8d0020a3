/*
 * Lays a list of cards out left to right in rows, as many columns as the width takes, and reports
 * clicks and keys by signals. layCards() fills the grid's cells from m_cards, the delegate paints
 * them, and cardAt() turns a cell back into a card's index. A click marks nothing here: it emits
 * cardClicked, and select() is what turns a card's text red. Each layout forgets the selection, so
 * whoever wants one calls select() afterwards, as resizeEvent() does.
 */
#include "widgets/route_board.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// At 15 twips to the pixel this is 153 pixels: the card's 151 and 2 over, the same width
// sizeHint() gives.
constexpr int kColumnTwips = 2295;
constexpr int kCardWidth = 151;
constexpr int kCardHeight = 93;
constexpr int kBarWidth = 8;
constexpr int kArrowWidth = 10;
// Above each card, clear of its text: where the chosen card's buttons lie.
constexpr int kButtonStrip = 24;
// The card's place in its cell.
constexpr QPoint kCardOffset(1, kButtonStrip + 2);

// The card's text, line by line from the bar on.
QRect textArea(const QRect& cell)
{
    const QPoint card = cell.topLeft() + kCardOffset;
    return {card.x() + kBarWidth - 1, card.y() + 4, kCardWidth - kBarWidth - 6, kCardHeight - 8};
}

// Splits at CR LF only; a lone line feed stays inside its line. Empty text gives one empty line.
QStringList cardLines(const QString& text) { return text.split(QStringLiteral("\r\n")); }

// The card behind the text, the text over it from the bar on.
class CardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painter is shared with the other cells, so the pen, font and clip set below must not
        // outlast this one.
        p->save();
        p->fillRect(option.rect, option.palette.base());
        const QPixmap card = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!card.isNull())
            p->drawPixmap(option.rect.topLeft() + kCardOffset, card);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QVariant fore = index.data(Qt::ForegroundRole);
            // An invalid colour means the palette's own; select() relies on this when it unmarks a
            // card with QColor().
            p->setPen(fore.isValid() ? fore.value<QColor>() : option.palette.text().color());
            p->setFont(option.font);
            const QRect area = textArea(option.rect);
            // A line too long for the card ends in "…"; the cell's tip shows it whole.
            const QFontMetrics fm(option.font);
            QStringList lines;
            // Each line is shortened by itself, so that one long line does not cost the card the
            // lines after it.
            for (const QString& line : cardLines(text))
                lines << fm.elidedText(line, Qt::ElideRight, area.width());
            p->setClipRect(area);
            p->drawText(area, Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')));
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {kCardWidth + 2, kCardOffset.y() + kCardHeight + 2};
    }
};

}

RouteBoard::RouteBoard(QWidget* parent) : FlexGrid(parent)
{
    setFixedRows(0);
    setFixedCols(0);
    setRows(0);
    setCols(1);
    setItemDelegate(new CardDelegate(this));
    // The view's own selection is off: the chosen card is m_selected, shown by its text colour
    // alone.
    setSelectionMode(QAbstractItemView::NoSelection);
    setShowGrid(false);
    setFocusPolicy(Qt::StrongFocus);
    // A click on a cell past the last card emits -1, so a receiver must take that as no card.
    connect(this, &FlexGrid::Click, this, [this] { emit cardClicked(cardAt(Row(), Col())); });
    // Arrow keys choose a card as a click does. Without the two conditions, moves of the current
    // cell made by layCards(), or while the focus is elsewhere, would be reported as choices too.
    connect(this, &FlexGrid::RowColChange, this, [this] {
        if (hasFocus() && !m_laying)
            emit cardClicked(cardAt(Row(), Col()));
    });
}

void RouteBoard::keyPressEvent(QKeyEvent* e)
{
    // Enter on the number pad carries KeypadModifier; it is masked out so that this key counts as
    // unmodified.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int at = cardAt(Row(), Col());
    const bool change = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_F2;
    if (mods == Qt::NoModifier && at >= 0 && (change || e->key() == Qt::Key_Delete)) {
        // The card is announced as clicked before the request, so the host can show it first; `at`
        // was read earlier, so both signals carry the same index.
        if (at != m_selected)
            emit cardClicked(at);
        if (change)
            emit changeAsked(at);
        else
            emit deleteAsked(at);
        e->accept();
        return;
    }
    FlexGrid::keyPressEvent(e);
}

QPixmap RouteBoard::cardPicture(bool blue, bool arrow)
{
    QPixmap pm(kCardWidth, kCardHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline ends at 149, or at 139 with an arrow, which leaves the last pixels of the
    // same-sized picture for the arrow.
    const int cardRight = kCardWidth - 2 - (arrow ? kArrowWidth : 0);
    // The half-pixel offset centres the one-pixel pen on whole pixels, so the straight edges stay
    // sharp.
    const QRectF card(0.5, 0.5, cardRight, kCardHeight - 1);
    QPainterPath outline;
    outline.addRoundedRect(card, 5, 5);
    p.fillPath(outline, Qt::white);
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1));
    p.drawPath(outline);
    // The bar down the left edge: green, or blue for the step shown as the recipient.
    const QColor bar = blue ? QColor(0x2F, 0x6F, 0xD8) : QColor(0x3C, 0xA5, 0x4A);
    QPainterPath barPath;
    barPath.addRoundedRect(QRectF(0.5, 0.5, kBarWidth, kCardHeight - 1), 4, 4);
    p.fillPath(barPath, bar);
    if (arrow) {
        const qreal y = kCardHeight / 2.0;
        const qreal x0 = cardRight + 1.5;
        p.setPen(QPen(bar, 2));
        p.drawLine(QPointF(x0, y), QPointF(kCardWidth - 4, y));
        QPainterPath head;
        head.moveTo(kCardWidth - 1, y);
        head.lineTo(kCardWidth - 6, y - 4);
        head.lineTo(kCardWidth - 6, y + 4);
        head.closeSubpath();
        p.fillPath(head, bar);
    }
    return pm;
}

void RouteBoard::setCards(const QList<RouteCard>& cards)
{
    m_cards = cards;
    m_selected = -1;
    layCards();
}

int RouteBoard::cardAt(int row, int col) const
{
    // The column check keeps a cell from being taken for one in the next row. With 3 per row, row
    // 1, column 2 is card 5, or -1 when there are only 5 cards.
    if (row < 0 || col < 0 || col >= m_perRow)
        return -1;
    const int i = row * m_perRow + col;
    return i < m_cards.size() ? i : -1;
}

QRect RouteBoard::cardRect(int index) const
{
    if (index < 0 || index >= m_cards.size())
        return {};
    return cellRect(rowOf(index), colOf(index));
}

QRect RouteBoard::buttonStrip(int index) const
{
    const QRect cell = cardRect(index);
    // An index out of range comes back from cardRect() as a null rectangle, so this return also
    // guards m_cards[index] below.
    if (cell.isNull())
        return {};
    const int right = kCardWidth - 2 - (m_cards[index].arrow ? kArrowWidth : 0);
    return {cell.left() + kCardOffset.x(), cell.top(), right, kButtonStrip};
}

void RouteBoard::select(int index)
{
    // The old card is found by the present m_perRow, so a selection must not be carried over a
    // change of columns; layCards() resets it.
    if (m_selected >= 0 && m_selected < m_cards.size())
        setCellForeColor(rowOf(m_selected), colOf(m_selected), QColor());
    m_selected = index >= 0 && index < m_cards.size() ? index : -1;
    if (m_selected >= 0)
        setCellForeColor(rowOf(m_selected), colOf(m_selected), QColor(255, 0, 0));
}

void RouteBoard::resizeEvent(QResizeEvent* e)
{
    FlexGrid::resizeEvent(e);
    const int perRow = std::max(1, pixelsToTwips(viewport()->width()) / kColumnTwips);
    // Cards are laid out anew only when the column count changes. The selection is kept aside
    // because layCards() clears it.
    if (perRow != m_perRow) {
        const int selected = m_selected;
        layCards();
        select(selected);
    }
}

void RouteBoard::layCards()
{
    const QScopedValueRollback laying(m_laying, true);
    // A viewport that has no width yet is replaced by the widget's own; the count below is at
    // least 1, since cardAt() and the row count work with it.
    const int shown = viewport()->width() > 0 ? viewport()->width() : QWidget::width();
    m_perRow = std::max(1, pixelsToTwips(shown) / kColumnTwips);
    setRedraw(false);
    setRows(0);
    setCols(m_perRow);
    for (int c = 0; c < m_perRow; ++c)
        setColWidth(c, kColumnTwips);
    if (!m_cards.isEmpty()) {
        // Rounded up, so a part-filled last row counts: 7 cards at 3 per row give (7 + 2) / 3 = 3
        // rows.
        const int rows = (int(m_cards.size()) + m_perRow - 1) / m_perRow;
        setRows(rows);
        for (int r = 0; r < rows; ++r)
            setRowHeight(r, pixelsToTwips(kCardOffset.y() + kCardHeight) + 60);
        const QFontMetrics fm(font());
        // The text width does not depend on the cell, so an empty one serves: 151 - 8 - 6 = 137
        // pixels.
        const int width = textArea({}).width();
        for (int i = 0; i < m_cards.size(); ++i) {
            setTextMatrix(rowOf(i), colOf(i), m_cards[i].text);
            setCellPicture(rowOf(i), colOf(i), cardPicture(m_cards[i].blue, m_cards[i].arrow));
            QStringList lines = cardLines(m_cards[i].text);
            // Measured before trimming, since paint() draws the lines with their spaces; a card
            // whose lines all fit gets an empty tip.
            const bool cut = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return fm.horizontalAdvance(l) > width; });
            for (QString& l : lines)
                l = l.trimmed();
            setCellToolTip(rowOf(i), colOf(i), cut ? lines.join(QLatin1Char('\n')) : QString());
        }
    }
    setRedraw(true);
    m_selected = -1;
}
