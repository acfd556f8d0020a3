#include "widgets/route_board.h"
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>

namespace {

constexpr int kColumnTwips = 2295;
constexpr int kCardWidth = 151;
constexpr int kCardHeight = 93;
constexpr int kBarWidth = 8;

// The card behind the text, the text over it from the bar on.
class CardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->fillRect(option.rect, option.palette.base());
        const QPixmap card = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!card.isNull())
            p->drawPixmap(option.rect.topLeft() + QPoint(1, 2), card);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QVariant fore = index.data(Qt::ForegroundRole);
            p->setPen(fore.isValid() ? fore.value<QColor>() : option.palette.text().color());
            QFont f = option.font;
            p->setFont(f);
            const QRect area(option.rect.left() + kBarWidth, option.rect.top() + 6,
                             kCardWidth - kBarWidth - 6, kCardHeight - 8);
            QString shown = text;
            shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            p->setClipRect(area);
            p->drawText(area, Qt::AlignLeft | Qt::AlignTop, shown);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {kCardWidth + 2, kCardHeight + 4};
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
    setSelectionMode(QAbstractItemView::NoSelection);
    setShowGrid(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &FlexGrid::Click, this, [this] { emit cardClicked(cardAt(Row(), Col())); });
}

QPixmap RouteBoard::cardPicture(bool blue, bool arrow)
{
    QPixmap pm(kCardWidth, kCardHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int cardRight = arrow ? kCardWidth - 12 : kCardWidth - 2;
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

void RouteBoard::select(int index)
{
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
    if (perRow != m_perRow) {
        const int selected = m_selected;
        layCards();
        select(selected);
    }
}

void RouteBoard::layCards()
{
    const int shown = viewport()->width() > 0 ? viewport()->width() : QWidget::width();
    m_perRow = std::max(1, pixelsToTwips(shown) / kColumnTwips);
    setRedraw(false);
    setRows(0);
    setCols(m_perRow);
    for (int c = 0; c < m_perRow; ++c)
        setColWidth(c, kColumnTwips);
    if (!m_cards.isEmpty()) {
        const int rows = (int(m_cards.size()) + m_perRow - 1) / m_perRow;
        setRows(rows);
        for (int r = 0; r < rows; ++r)
            setRowHeight(r, pixelsToTwips(kCardHeight) + 60);
        for (int i = 0; i < m_cards.size(); ++i) {
            setTextMatrix(rowOf(i), colOf(i), m_cards[i].text);
            setCellPicture(rowOf(i), colOf(i), cardPicture(m_cards[i].blue, m_cards[i].arrow));
        }
    }
    setRedraw(true);
    m_selected = -1;
}
