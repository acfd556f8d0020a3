#pragma once
// The toolkit's ways of taking a list's mark off its row (a Ctrl+click on the marked row,
// Ctrl+Space on it) leave the row marked, as a click on it does: asking nothing, storing nothing.
// Were the mark gone, each row button that is live, pressed by the mouse and by the keys, would
// have to act on nothing: ask nothing and store nothing.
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
                dialogs.clear();
                way.unmark(grid, row);
                if (grid->selectionModel()->hasSelection()) {
                    EXPECT_EQ(dataRow(grid), row) << "the row stays marked";
                    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
                        EXPECT_EQ(i.row() + grid->FixedRows(), row) << "only the row is marked";
                    EXPECT_EQ(dialogs.texts(), QStringList());
                    EXPECT_EQ(storedRows(sql), stored);
                    if (unchanged)
                        unchanged();
                    continue;
                }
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
