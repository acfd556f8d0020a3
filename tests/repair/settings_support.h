#pragma once
// Settings windows under test: the shared fixture and the grid reads their tests share.
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QStringList>
#include <ostream>
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The settings tests call the user's actions unqualified.
using ui::choose;
using ui::clickCell;
using ui::clickItem;
using ui::clickNode;
using ui::mouseClick;
using ui::press;
using ui::pressEnter;
using ui::pressKey;

// Readable failure output.
#include "support/qt_print.h"

// A settings window of type F over the demo data, with the grid clicks its tests share. Each
// window's test says which grid is its list and which box chooses the office:
//     FlexGrid* listGrid(Window* f);   QComboBox* officeBoxOf(Window* f);
template <class F>
class SettingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    // Shown on the office whose "code name" starts with `office` in its office box (none chosen when
    // empty); windows that list their offices in a tree declare their own.
    F* openOn(const QString& office)
    {
        auto* f = Forms::show<F>();
        if (!office.isEmpty()) {
            QComboBox* box = officeBoxOf(f);
            choose(box, box->findText(office, Qt::MatchStartsWith));
        }
        return f;
    }
    static void click(F* f, int row, int col) { clickCell(listGrid(f), row, col); }
    // One column of the grid's data rows.
    static QStringList column(F* f, int col)
    {
        QStringList out;
        FlexGrid* grid = listGrid(f);
        for (int r = 1; r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }
};
