#pragma once
// A route drawn as a board of cards, row by row: each step a white card with a coloured bar
// (green, or blue for the step shown as the recipient), an arrow towards the next card in a
// sequential route, its text in lines over the card (a line too long ends in "…", the card's tip
// shows it whole), the selected card's text in red. Above each card a strip its text never
// reaches, for the chosen card's buttons. As many columns of 2295 twips as the width holds; the
// cards are laid again when the width changes. By the keys: the arrows choose the card they move
// to, as a click does; Enter or F2 asks to change the card there, Delete to delete it.
#include "platform/flexgrid.h"
#include <QList>
#include <QPixmap>
#include <QString>

struct RouteCard {
    QString text;         // lines separated by CR LF
    bool blue = false;    // the recipient's colour instead of green
    bool arrow = false;   // an arrow towards the next card
};

class RouteBoard : public FlexGrid {
    Q_OBJECT
public:
    explicit RouteBoard(QWidget* parent = nullptr);

    // Cards in route order; an empty list leaves no rows. The selection is dropped.
    void setCards(const QList<RouteCard>& cards);
    int count() const { return m_cards.size(); }
    const QList<RouteCard>& cards() const { return m_cards; }

    // Cards per row: the whole columns of 2295 twips the width holds, at least one.
    int cardsPerRow() const { return m_perRow; }
    // The card shown in a cell, -1 for a cell past the last card.
    int cardAt(int row, int col) const;
    int rowOf(int index) const { return m_perRow > 0 ? index / m_perRow : 0; }
    int colOf(int index) const { return m_perRow > 0 ? index % m_perRow : 0; }
    // The card's cell in the viewport's coordinates.
    QRect cardRect(int index) const;
    // The strip of the cell above the card, as wide as the card without its arrow: buttons laid
    // there cover none of the card's text, whatever its lines hold.
    QRect buttonStrip(int index) const;

    // Shows a card's text in red (-1: none).
    void select(int index);
    int selected() const { return m_selected; }

    // The card picture: 151 × 93 pixels.
    static QPixmap cardPicture(bool blue, bool arrow);

signals:
    // A click on a card (its index) or on an empty cell (-1), or the keys moved there.
    void cardClicked(int index);
    // Enter or F2 (change), Delete (delete) on the card the keys are on.
    void changeAsked(int index);
    void deleteAsked(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layCards();
    QList<RouteCard> m_cards;
    int m_perRow = 1;
    int m_selected = -1;
    bool m_laying = false;   // cells change while the cards are laid: no choice of the user's
};
