#pragma once
// What the follow-up, questionnaire and statistics tests add to the shared window driving:
// a double click on a cell, retyping a box, one column of a grid.
#include "platform/flexgrid.h"
#include "settings_support.h"
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

// A double click in the middle of a data cell (after the single click it starts with).
inline void doubleClickCell(FlexGrid* g, int row, int col)
{
    clickCell(g, row, col);
    const QPoint p = g->cellRect(row, col).center();
    const QPointF global(g->viewport()->mapToGlobal(p));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(p), QPointF(p), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(p), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &release);
}

// Replaces a line box's text by typing: everything selected, then the keys.
inline void retype(QWidget* box, const QString& text)
{
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(box, &selectAll);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(box, &del);
    ui::type(box, text);
}

// The data rows of one grid column.
inline QStringList gridColumn(const FlexGrid* g, int col)
{
    QStringList out;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}
