#pragma once
// What a user sees of a stored time that is no real date: the cell or box shows nothing, and
// hovering it shows the stored text. An empty `tip` expects no tooltip of the cell's own.
#include "platform/flexgrid.h"
#include "support/ui_actions.h"
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

struct TimeTipCell {
    int row, col;
    QString tip;
};

inline void expectTimeTips(FlexGrid* g, const std::vector<TimeTipCell>& cells)
{
    for (const TimeTipCell& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        if (c.tip.isEmpty()) {
            EXPECT_EQ(g->CellToolTip(c.row, c.col), "");
            continue;
        }
        EXPECT_EQ(g->TextMatrix(c.row, c.col), "");
        ui::hover(g->viewport(), g->cellRect(c.row, c.col).center());
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), c.tip);
    }
}

struct TimeTipBox {
    QWidget* box;
    QString tip;
};

inline void expectTimeTips(const std::vector<TimeTipBox>& boxes)
{
    for (const TimeTipBox& b : boxes) {
        SCOPED_TRACE(b.box->objectName().toStdString() + " " + b.tip.toStdString());
        if (b.tip.isEmpty()) {
            EXPECT_EQ(b.box->toolTip(), "");
            continue;
        }
        ui::hover(b.box, b.box->rect().center());
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), b.tip);
    }
}
