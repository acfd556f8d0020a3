// Every grid of every menu window that does something on a click takes the keys on its current
// cell as that click: Enter, Space and F2 reach the grid's click once, on the cell the keys are
// on, and F4 or Alt+Down press the picker a click lays on that cell.
#include "app_fixture.h"
#include "support/ui_actions.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/grid_edit.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QTest>
#include <tuple>

namespace {

// Every question is answered 否 (or 取消), every dialog cancelled: a key on a cell that deletes
// or voids asks first and is refused here, so the walk changes nothing it cannot undo.
class RefuseEverything : public DialogHandler {
public:
    int message(const QString&, int flags, const QString&) override
    {
        const int buttons = flags & 0x7;
        return buttons == vbOKOnly ? vbOK : buttons == vbOKCancel || buttons == vbRetryCancel ? vbCancel : vbNo;
    }
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printerSetup(QPrinter&) override { return false; }
    void notice(QWidget*, const QString&) override {}
};

using CellKeysTest = AppTest;

// Whether the window connected anything to the grid's click (asked as the grid itself would).
struct ClickWatch : FlexGrid {
    static bool connected(const FlexGrid* g)
    {
        return (g->*(&ClickWatch::isSignalConnected))(QMetaMethod::fromSignal(&FlexGrid::Click));
    }
};
bool clicksDoSomething(const FlexGrid* g) { return ClickWatch::connected(g); }

// The current cell is a data cell in a column shown.
bool currentCellShown(FlexGrid* g)
{
    if (g->Rows() <= g->FixedRows())
        return false;
    const int row = g->Row(), col = g->Col();
    return row >= g->FixedRows() && col >= g->FixedCols() && g->ColWidth(col) != 0 && !g->isColumnHidden(col - g->FixedCols());
}

// What the grid's click was told: how often, and the cell it was on (the window's own handlers
// may move the current cell on, as they do after a click).
struct Reached {
    int clicks = 0;
    int mouseRow = -1, mouseCol = -1;
};

QString cellName(const QString& window, const FlexGrid* g, int row, int col)
{
    return QString("%1 %2 (%3,%4)").arg(window, g->objectName().isEmpty() ? "grid" : g->objectName()).arg(row).arg(col);
}

// The keys on the grid's current cell, one after another from the same cell; what went wrong.
QStringList keyFaults(const QString& window, FlexGrid* grid)
{
    QStringList faults;
    QPointer<FlexGrid> g(grid);
    const int row = g->Row(), col = g->Col();
    Reached seen;
    const QMetaObject::Connection probe = QObject::connect(g, &FlexGrid::Click, g, [&seen, g] {
        ++seen.clicks;
        seen.mouseRow = g->MouseRow();
        seen.mouseCol = g->MouseCol();
    });
    const struct {
        Qt::Key key;
        const char* name;
    } keys[] = {{Qt::Key_Return, "Enter"}, {Qt::Key_Space, "Space"}, {Qt::Key_F2, "F2"}};
    for (const auto& k : keys) {
        if (!g || !g->isVisible() || !g->isEnabled())
            break;
        // Back on the cell the keys started from, the grid focused as Tab leaves it.
        if (g->Row() != row || g->Col() != col) {
            g->setRow(row);
            g->setCol(col);
        }
        g->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != g)
            break;
        seen = {};
        QTest::keyClick(g, k.key);
        const QString where = cellName(window, g, row, col) + ": " + k.name;
        if (seen.clicks != 1)
            faults << where + QString(" reached the click %1 times").arg(seen.clicks);
        else if (seen.mouseRow != row || seen.mouseCol != col)
            faults << where + QString(" clicked (%1,%2)").arg(seen.mouseRow).arg(seen.mouseCol);
    }
    // The picker a click lays on the cell is pressed by F4 and by Alt+Down.
    for (const auto& [key, mods, name] : {std::tuple{Qt::Key_F4, Qt::NoModifier, "F4"},
                                           std::tuple{Qt::Key_Down, Qt::AltModifier, "Alt+Down"}}) {
        if (!g || !g->isVisible())
            break;
        QAbstractButton* picker = gridedit::cellPicker(g, row, col);
        if (!picker || !picker->isEnabled())
            break;
        int pressed = 0;
        const QMetaObject::Connection spy = QObject::connect(picker, &QAbstractButton::clicked, picker, [&pressed] { ++pressed; });
        g->setFocus(Qt::TabFocusReason);
        QTest::keyClick(g, key, mods);
        QObject::disconnect(spy);
        if (pressed != 1)
            faults << cellName(window, g, row, col) + ": " + name + QString(" pressed its picker %1 times").arg(pressed);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : g.data(), Qt::Key_Escape);
    }
    if (g)
        QObject::disconnect(probe);
    return faults;
}

// The keys on each cell of the current row in turn, reached by the Right arrow.
QStringList rowFaults(const QString& window, FlexGrid* grid)
{
    QStringList faults;
    QPointer<FlexGrid> g(grid);
    const int row = g->Row();
    for (int step = 0; step < 16 && g && g->isVisible() && currentCellShown(g); ++step) {
        const int col = g->Col();
        faults << keyFaults(window, g);
        if (!g || !g->isVisible() || g->Rows() <= row)
            break;
        g->setRow(row);
        g->setCol(col);
        g->setFocus(Qt::TabFocusReason);
        QTest::keyClick(g, Qt::Key_Right);
        if (!g || g->Col() == col)
            break;
    }
    return faults;
}

}

TEST_F(CellKeysTest, TheKeysOnTheCurrentCellOfEveryClickableGridDoWhatAClickOnItDoes)
{
    MainWindow* w = administratorInFront();
    ASSERT_NE(w, nullptr);
    setDialogHandler(std::make_shared<RefuseEverything>());
    QStringList faults;
    int grids = 0;
    QStringList windows;
    forEachMenuWindow(w, [&](const QString& caption, Form* window) {
        QPointer<Form> form = window;
        // Grids a key showed (a sheet a link opened) are walked in the next round.
        QList<const FlexGrid*> walked;
        for (int round = 0; round < 3 && form; ++round) {
            bool more = false;
            for (FlexGrid* g : form->findChildren<FlexGrid*>()) {
                if (!form)
                    break;
                if (walked.contains(g) || !g->isVisible() || !g->isEnabled() || !clicksDoSomething(g) || !currentCellShown(g))
                    continue;
                walked << g;
                more = true;
                ++grids;
                if (!windows.contains(caption))
                    windows << caption;
                faults << rowFaults(caption, g);
            }
            if (!more)
                break;
        }
    });
    setDialogHandler(dialogs);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // The walk met the grids of many windows, not a handful.
    EXPECT_GE(grids, 9) << windows.join(", ").toStdString();
    EXPECT_GE(windows.size(), 9) << windows.join(", ").toStdString();
}
