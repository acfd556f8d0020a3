// Every panel the transactions window shows over itself, found from outside: a key presses what
// opens it, and whatever became visible over the window then holds the focus, keeps Tab inside it,
// and closes on Esc back on what opened it.
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_window.h"
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {

class TransactionPanelsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};

QWidget* focused() { return QApplication::focusWidget(); }

// The shown button of that caption inside `in`.
QAbstractButton* shownButton(QWidget* in, const QString& caption)
{
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
        if (b->text() == caption && b->isVisible())
            return b;
    return nullptr;
}

// The widgets shown over `window` after `open` ran that were hidden before: the largest of those
// whose parent was shown already (a panel and what it holds count once).
QWidget* shownBy(QWidget* window, const std::function<void()>& open)
{
    QList<QWidget*> before{window};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible())
            before << w;
    open();
    QWidget* panel = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && !before.contains(w) && !w->isWindow() && before.contains(w->parentWidget())
            && (!panel || w->width() * w->height() > panel->width() * panel->height()))
            panel = w;
    return panel;
}

// Puts the focus on `w` as Tab would and presses `key` there.
void pressOn(QWidget* w, Qt::Key key)
{
    ASSERT_TRUE(w && w->isVisible() && w->isEnabled());
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w, key);
}

}

TEST_F(TransactionPanelsTest, EveryPanelShownOverTheWindowTakesTheKeysAndClosesOnEscBackOnItsOpener)
{
    auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    ASSERT_NE(w, nullptr);
    FlexGrid* list = w->projectGrid;
    transactions::TransactionPanel* p = w->panel;
    // The inspected project: results, a stored other record, a confirmation sheet.
    const QString number = "LH-01(2026)-00000024";
    const auto openProject = [&] {
        for (int r = 1; r < list->Rows(); ++r)
            if (list->TextMatrix(r, 2) == number) {
                ui::clickCell(list, r, 2);
                QTest::keyClick(list, Qt::Key_Return);
            }
        ASSERT_TRUE(p->isVisible());
    };
    const auto command = [&](const QString& caption) {
        pressOn(p->commandButton(caption), Qt::Key_Return);
        return p->page(caption);
    };
    // Each case: where the keys stand (and what the page shows) before the key that opens it.
    struct Case {
        const char* name;
        std::function<QWidget*()> opener;
        Qt::Key key;
    };
    const Case cases[] = {
        {"排序", [&]() -> QWidget* { return w->sortButton; }, Qt::Key_Return},
        {"确认单查看", [&]() -> QWidget* { openProject(); return p->confirmationButton; }, Qt::Key_Return},
        {"巡检情况 详细",
         [&]() -> QWidget* {
             QWidget* page = command("施工管理记录");
             auto* results = page->findChild<FlexGrid*>("inspectionResults");
             results->setFocus(Qt::TabFocusReason);
             results->setRow(1);
             results->setCol(5);
             return results;
         },
         Qt::Key_Return},
        {"异常处置",
         [&]() -> QWidget* {
             QWidget* page = p->page("施工管理记录");
             pressOn(page->findChild<FlexGrid*>("inspectionResults"), Qt::Key_Return);
             return shownButton(page, "异常处置");
         },
         Qt::Key_Return},
        {"记录原始件",
         [&]() -> QWidget* {
             QWidget* page = command("施工管理记录");
             auto* tabs = page->findChild<QTabWidget*>();
             ui::mouseClick(tabs->tabBar(), tabs->tabBar()->tabRect(3).center());
             ui::clickCell(page->findChild<FlexGrid*>("otherRecords"), 1, 5);
             return shownButton(page, "查看");
         },
         Qt::Key_Return},
        {"支付清单", [&]() -> QWidget* { return shownButton(command("工程款支付处理"), "查看详细"); }, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* opener = c.opener();
        ASSERT_NE(opener, nullptr);
        QWidget* panel = shownBy(w, [&] { pressOn(opener, c.key); });
        ASSERT_NE(panel, nullptr) << "nothing opened";
        ASSERT_TRUE(panel->isAncestorOf(focused())) << "the focus stayed on "
                                                     << (focused() ? focused()->metaObject()->className() : "nothing");
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(focused(), i % 3 == 2 ? Qt::Key_Backtab : Qt::Key_Tab, i % 3 == 2 ? Qt::ShiftModifier : Qt::NoModifier);
            ASSERT_TRUE(panel->isAncestorOf(focused())) << "Tab left the panel for " << focused()->metaObject()->className();
        }
        QTest::keyClick(focused(), Qt::Key_Escape);
        EXPECT_FALSE(panel->isVisible()) << "Esc left it open";
        EXPECT_EQ(focused(), opener) << "the keys are not back on what opened it";
    }
    closeForm(w);
}

namespace {

// The project of that number opened from the list by the keys; its panel shown.
transactions::TransactionPanel* openProject(TransactionWindow* w, const QString& number)
{
    FlexGrid* list = w->projectGrid;
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 2) == number) {
            ui::clickCell(list, r, 2);
            QTest::keyClick(list, Qt::Key_Return);
        }
    return w->panel->isVisible() ? w->panel : nullptr;
}

}

// Esc in a cell's editor gives up that cell only; leaving the project with lines typed and not
// saved asks, and No keeps every typed line where it was.
TEST_F(TransactionPanelsTest, EscInACellGivesUpThatCellAndLeavingWithUnsavedLinesAsks)
{
    struct Case {
        const char* command;
        std::function<FlexGrid*(QWidget* page)> grid;   // the lines, ready to be typed into
        int firstRow, secondRow, col;
        QString question;
        QString stored;   // what the save then stores of the first typed cell
        QString required = {};   // a cell the save cannot go without, typed before it
    };
    const Case cases[] = {
        {"应收及分摊到账处理", [](QWidget* page) { return page->findChild<FlexGrid*>("ledgerGrid"); }, 1, 2, 2,
         "应收台账的修改还没有保存，放弃修改吗？",
         "SELECT 对方单位 FROM 零星工程应收应分摊台账 WHERE 工程项目编号 = 'GG-01(2026)-00000021' AND 对方单位 <> ''"},
        {"施工管理记录",
         [](QWidget* page) {
             auto* tabs = page->findChild<QTabWidget*>();
             ui::mouseClick(tabs->tabBar(), tabs->tabBar()->tabRect(3).center());
             ui::press(shownButton(page, "新记录"));
             return page->findChild<FlexGrid*>("otherRecords");
         },
         -1, -1, 3, "新记录还没有保存，放弃它吗？",
         "SELECT 记录名称 FROM 零星工程其他记录 WHERE 工程编号 = 'GG-01(2026)-00000021'", "李娜"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
        ASSERT_NE(w, nullptr);
        transactions::TransactionPanel* p = openProject(w, "GG-01(2026)-00000021");
        ASSERT_NE(p, nullptr);
        pressOn(p->commandButton(c.command), Qt::Key_Return);
        FlexGrid* g = c.grid(p->page(c.command));
        ASSERT_NE(g, nullptr);
        // The new record's row is the last; its name and then its recorder are typed.
        const int first = c.firstRow > 0 ? c.firstRow : g->Rows() - 1;
        const int second = c.secondRow > 0 ? c.secondRow : g->Rows() - 1;
        const int secondCol = c.secondRow > 0 ? c.col : c.col + 1;
        ui::clickCell(g, first, c.col);
        ui::type(focused(), "丙单位");
        QTest::keyClick(focused(), Qt::Key_Tab);
        ui::clickCell(g, second, secondCol);
        const QString before = g->TextMatrix(second, secondCol);
        ui::type(focused(), "丁单位");
        QTest::keyClick(focused(), Qt::Key_Escape);
        ASSERT_TRUE(p->isVisible()) << "Esc in the cell closed the project";
        EXPECT_EQ(g->TextMatrix(second, secondCol), before) << "the cell Esc gave up";
        EXPECT_EQ(g->TextMatrix(first, c.col), "丙单位") << "the cell committed before";
        EXPECT_TRUE(g->isAncestorOf(focused()) || focused() == g) << "the keys are not back in the lines";

        // Esc once more leaves the project: asked; No keeps it open with the typed line.
        dialogs->clear();
        dialogs->answers.enqueue(vbNo);
        QTest::keyClick(focused(), Qt::Key_Escape);
        EXPECT_EQ(dialogs->texts(), QStringList{c.question});
        ASSERT_TRUE(p->isVisible());
        EXPECT_EQ(g->TextMatrix(first, c.col), "丙单位");
        if (!c.required.isEmpty()) {
            ui::clickCell(g, second, secondCol);
            ui::type(focused(), c.required);
            QTest::keyClick(focused(), Qt::Key_Return);
        }
        ui::press(shownButton(p->page(c.command), "保存"));
        EXPECT_EQ(gConn.scalar(c.stored).toString(), "丙单位") << dialogs->texts().join('\n').toStdString();
        // Saved, it closes without a word.
        dialogs->clear();
        pressOn(p->closeButton, Qt::Key_Return);
        EXPECT_FALSE(p->isVisible());
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('\n').toStdString();
        closeForm(w);
    }
}
