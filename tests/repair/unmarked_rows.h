#pragma once
// A list whose mark the user took off its row: the window's row buttons must then act on nothing.
// Each way the user has of taking the mark off (a Ctrl+click on the marked row, Ctrl+Space on it)
// is followed by a press of each row button that is live, by the mouse and by the keys; the press
// asks nothing and stores nothing.
#include "grid_cells.h"
#include "panel_checks.h"
#include "support/scripted_dialogs.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include "widgets/grid_cells.h"
#include <QItemSelectionModel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace unmarked {

struct Way {
    const char* name;
    std::function<void(FlexGrid*, int row)> unmark;
};

inline const QList<Way>& ways()
{
    static const QList<Way> all = {
        {"Ctrl+click on the marked row", [](FlexGrid* g, int row) { ctrlClickCell(g, row, g->Col()); }},
        {"Ctrl+Space on the marked row", [](FlexGrid* g, int) { ctrlSpaceOnRow(g); }},
    };
    return all;
}

// `mark` marks a row of `grid` as the user does (a click) and gives its grid row; then for every
// way and button: the mark is taken off, the button pressed if the user can, and nothing is
// asked (`dialogs`) or stored (`sql`), and `unchanged` finds nothing else done (a panel opened).
inline void expectNothingActs(FlexGrid* grid, const std::function<int()>& mark, const QList<QPushButton*>& buttons,
                              ScriptedDialogs& dialogs, const QString& sql, const std::function<void()>& unchanged = {})
{
    const QStringList stored = storedRows(sql);
    for (const Way& way : ways())
        for (QPushButton* b : buttons)
            for (const bool byKeys : {false, true}) {
                SCOPED_TRACE(std::string(way.name) + ", then " + b->text().toStdString() + (byKeys ? " by the keys" : " by the mouse"));
                const int row = mark();
                ASSERT_GE(row, 1);
                ASSERT_EQ(dataRow(grid), row) << "the click marks the row";
                way.unmark(grid, row);
                // A window that marks the row again acts on a marked row: nothing to check.
                if (grid->selectionModel()->hasSelection())
                    continue;
                dialogs.clear();
                if (b->isEnabled() && b->isVisible()) {
                    if (byKeys)
                        panelchecks::pressByKeys(b);
                    else
                        ui::press(b);
                }
                EXPECT_EQ(dialogs.texts(), QStringList()) << "nothing is asked about a row not marked";
                EXPECT_EQ(storedRows(sql), stored);
                if (unchanged)
                    unchanged();
            }
}

}
