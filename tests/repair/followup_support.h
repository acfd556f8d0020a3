#pragma once
// Driving the follow-up, questionnaire and statistics windows as a user does: enabled buttons
// are pressed, grid cells are clicked with the mouse, keys are typed.
#include "platform/flexgrid.h"
#include "settings_support.h"
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

// Presses a button the user can reach: it must be visible and enabled.
inline void press(QAbstractButton* b)
{
    ASSERT_TRUE(b->isVisible()) << b->text().toStdString();
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
    b->click();
}

// A mouse click (or double click) in the middle of a data cell.
inline void clickCell(FlexGrid* g, int row, int col, bool twice = false)
{
    ASSERT_TRUE(g->isVisible());
    ASSERT_GE(row, g->FixedRows());
    ASSERT_LT(row, g->Rows());
    g->scrollTo(g->gridModel()->index(row - g->FixedRows(), col - g->FixedCols()));
    const QRect r = g->cellRect(row, col);
    ASSERT_FALSE(r.isEmpty()) << "row " << row << " col " << col;
    const QPoint p = r.center();
    const QPoint global = g->viewport()->mapToGlobal(p);
    auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
        QMouseEvent e(t, p, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// Replaces a line box's text by typing: everything selected, then the keys.
inline void retype(QWidget* box, const QString& text)
{
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(box, &selectAll);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(box, &del);
    typeKeys(box, text);
}

// The data rows of one grid column.
inline QStringList gridColumn(const FlexGrid* g, int col)
{
    QStringList out;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}
