#pragma once
// The project settings windows under test: the demo company, the user's hand, grid reads.
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QCoreApplication>
#include <QStringList>
#include <ostream>

using ui::choose;
using ui::clickCell;
using ui::clickItem;
using ui::clickNode;
using ui::press;
using ui::replaceText;

#include "support/qt_print.h"

// One column of a grid's data rows.
inline QStringList gridColumn(const FlexGrid* grid, int col)
{
    QStringList out;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

class ProjectSettingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};
