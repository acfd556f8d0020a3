#pragma once
// A table of expected cell texts, checked one by one so that every wrong cell is reported.
#include "platform/flexgrid.h"
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>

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
