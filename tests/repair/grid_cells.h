#pragma once
// A table of expected cell texts, checked one by one so that every wrong cell is reported.
#include "platform/flexgrid.h"
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>

// Takes the mark off a list's marked row as a user can: a Ctrl+click on it, or Ctrl+Space with
// the keys on it.
inline void ctrlClickCell(FlexGrid* g, int row, int col)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, g->cellRect(row, col).center());
    QApplication::processEvents();
}
inline void ctrlSpaceOnRow(FlexGrid* g)
{
    g->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(g, Qt::Key_Space, Qt::ControlModifier);
    QApplication::processEvents();
}

struct CellText {
    int row, col;
    QString text;
};

inline void expectCells(const FlexGrid* g, std::initializer_list<CellText> cells)
{
    for (const CellText& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_EQ(g->TextMatrix(c.row, c.col), c.text);
    }
}

// The colour at the middle of a stage picture, and at the middle of its left edge (the rim).
inline QColor pictureCentre(const QPixmap& p)
{
    const QImage i = p.toImage();
    return i.isNull() ? QColor() : i.pixelColor(i.width() / 2, i.height() / 2);
}
inline QColor pictureRim(const QPixmap& p)
{
    const QImage i = p.toImage();
    return i.isNull() ? QColor() : i.pixelColor(1, i.height() / 2);
}

// The list's line numbers show whole past two digits: the user on the first line presses
// Ctrl+End, and lines 9, 10, 99, 100 and the last show their numbers uncut.
inline void expectLineNumbersWhole(FlexGrid* g)
{
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    for (int r : {9, 10, 99, 100, g->Rows() - 1}) {
        bool cut = true;
        EXPECT_EQ(g->shownText(r, 0, &cut), QString::number(r));
        EXPECT_FALSE(cut) << r;
    }
}

// A widget as the screen shows it now (the window's last painted pixels), and as it is drawn
// afresh: the two differ where a scroll left pixels from before it.
inline QImage onScreen(QWidget* w)
{
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint());
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
}
inline QImage drawnAfresh(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
