// A grid edited in place that the focus merely passes through (Tab in and out, the title bar's
// restore button): the row the toolkit makes current as the grid takes the keys is shown marked
// and stays marked when they leave, and every button that acts on a row acts on that one; with
// no row marked, those buttons are grey.
#include "child_windows.h"
#include "app/globals.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/settings/settings_labour_prices.h"
#include "support/row_names.h"
#include "support/stored_rows.h"
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidgetItemIterator>
#include <functional>

namespace {

// The data rows the grid shows marked (highlighted).
QSet<int> shownMarked(const FlexGrid* g)
{
    // The model's rows are the grid's data rows.
    const int offset = g->FixedRows();
    QSet<int> rows;
    for (const QModelIndex& i : g->selectionModel()->selectedIndexes())
        rows << i.row() + offset;
    return rows;
}

// The manager's main window, where the focus passes through a window's grid.
class GridFocusTest : public children::ManagerChildWindowsTest {
protected:
    // The keys pass through `g` of the maximised `sub`: Tab into it and out, or the restore button.
    void passThrough(QMdiSubWindow* sub, FlexGrid* g, bool restore)
    {
        if (restore) {
            ASSERT_TRUE(sub->isMaximized());
            clickMenuBarButton(QStyle::SC_MdiNormalButton);
            settle();
            ASSERT_FALSE(sub->isMaximized());
        } else {
            ASSERT_TRUE(tabTo(g));
            key(Qt::Key_Tab);
            settle();
            ASSERT_FALSE(g->hasFocus());
        }
    }
};

struct FocusWay {
    const char* name;
    bool restore;   // the title bar's restore button, else Tab into the grid and out
    const char* button;
};
const FocusWay kWays[] = {
    {"TabInAndOut_Delete", false, "删除"},
    {"TabInAndOut_End", false, "终止"},
    {"Restore_Delete", true, "删除"},
    {"Restore_End", true, "终止"},
};

class LabourGridFocusTest : public GridFocusTest, public ::testing::WithParamInterface<FocusWay> {
protected:
    // Each stored price of the office: its price, and " ended" when it has an end date.
    QStringList stored(const QString& office)
    {
        RecordSet rs = gConn.query("SELECT 工时单价, 终止日期 FROM PG维修工时收费标准设置 WHERE 管理处代号 = ? ORDER BY ID", {office});
        QStringList out;
        for (int i = 0; i < rs.count(); ++i)
            out << QString::number(rs.toDouble(i, "工时单价")) + (rs.isNull(i, "终止日期") ? "" : " ended");
        return out;
    }
};

}

TEST_P(LabourGridFocusTest, TheRowTheFocusMarksIsTheOneTheButtonsActOn)
{
    const FocusWay& c = GetParam();
    // Opened over a maximised window, it is maximised too.
    if (c.restore) {
        ASSERT_NE(open("报修接待及派工"), nullptr);
    }
    QMdiSubWindow* sub = open("工时收费标准设置");
    auto* prices = form<LabourPriceSettingsWindow>("工时收费标准设置");
    ASSERT_TRUE(sub && prices);
    ASSERT_GT(prices->officeTree->topLevelItemCount(), 0);
    const QString office = TreeView::key(prices->officeTree->topLevelItem(0)).chopped(1);
    gConn.execute("DELETE FROM PG维修工时收费标准设置 WHERE 管理处代号 = ?", {office});
    gConn.execute("INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期) VALUES (?, 41, '2026-11-01')", {office});
    gConn.execute("INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期) VALUES (?, 42, '2026-11-17')", {office});
    ui::clickNode(prices->officeTree, office + "G");
    settle();
    FlexGrid* g = prices->priceGrid;
    ASSERT_EQ(g->Rows(), 3);

    ASSERT_NO_FATAL_FAILURE(passThrough(sub, g, c.restore));

    QPushButton* rowButtons[] = {prices->saveButton, prices->deleteButton, prices->endButton};
    const QSet<int> marked = shownMarked(g);
    if (marked.isEmpty()) {
        for (QPushButton* b : rowButtons)
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString() << " is enabled with no row marked";
        EXPECT_EQ(stored(office), (QStringList{"41", "42"}));
        return;
    }
    ASSERT_EQ(marked.size(), 1);
    const int row = *marked.begin();
    const QString price = g->TextMatrix(row, 1);
    QPushButton* b = QString::fromUtf8(c.button) == "删除" ? prices->deleteButton : prices->endButton;
    ASSERT_TRUE(b->isEnabled()) << c.button << " is grey with " << price.toStdString() << " marked";

    children::ShownBoxes boxes(dialogs, {vbYes, vbOK});
    ui::press(b);
    settle();
    if (b == prices->endButton) {
        ASSERT_TRUE(prices->saveButton->isEnabled());
        ui::press(prices->saveButton);
        settle();
    }
    ASSERT_FALSE(boxes.texts.isEmpty()) << c.button << " did nothing";
    if (b == prices->deleteButton) {
        EXPECT_TRUE(boxes.texts[0].contains(price)) << boxes.texts[0].toStdString();
    }
    const QString other = price.startsWith("41") ? "42" : "41";
    if (b == prices->deleteButton) {
        EXPECT_EQ(stored(office), QStringList{other}) << price.toStdString() << " is deleted";
    } else {
        EXPECT_EQ(stored(office).join(","), price.startsWith("41") ? "41 ended,42" : "41,42 ended");
    }
}

INSTANTIATE_TEST_SUITE_P(LabourPrices, LabourGridFocusTest, ::testing::ValuesIn(kWays), RowNamed<FocusWay>());

namespace {

// The other windows that edit a grid in place, each with its list filled as the user fills it,
// and its records counted in the database.
struct GridWindow {
    const char* name;
    const char* item;   // the menu item
    std::function<void(QWidget*)> fill;
    const char* count;   // the statement counting its records
    bool restore;        // the title bar's restore button, else Tab into the list and out
};

void clickFirstFilledNode(QWidget* window)
{
    auto* tree = window->findChild<TreeView*>();
    auto* grid = window->findChild<FlexGrid*>();
    ASSERT_TRUE(tree && grid);
    ui::openBranches(tree);
    for (QTreeWidgetItemIterator it(tree); *it && grid->Rows() <= grid->FixedRows(); ++it)
        ui::clickNode(tree, *it);
}

const auto kChooseFirstOffice = [](QWidget* w) { ui::choose(w->findChild<QComboBox*>(), 0); };
const GridWindow kGridWindows[] = {
    {"ItemHours_TabInAndOut", "维修项目工时设置", clickFirstFilledNode, "SELECT COUNT(*) AS n FROM 维修项目工时设置", false},
    {"ItemHours_Restore", "维修项目工时设置", clickFirstFilledNode, "SELECT COUNT(*) AS n FROM 维修项目工时设置", true},
    {"MaterialPrices_TabInAndOut", "维修材料单价设置", kChooseFirstOffice, "SELECT COUNT(*) AS n FROM PG有偿服务材料牌价", false},
    {"MaterialPrices_Restore", "维修材料单价设置", kChooseFirstOffice, "SELECT COUNT(*) AS n FROM PG有偿服务材料牌价", true},
};

class GridWindowFocusTest : public GridFocusTest, public ::testing::WithParamInterface<GridWindow> {};

}

// Tab into the list and out, or the restore button: a row button enabled acts on the row the list
// shows marked.
TEST_P(GridWindowFocusTest, TheRowTheFocusMarksIsTheOneTheButtonsActOn)
{
    const GridWindow& c = GetParam();
    // Opened over a maximised window, it is maximised too.
    if (c.restore) {
        ASSERT_NE(open("报修接待及派工"), nullptr);
    }
    QMdiSubWindow* sub = open(c.item);
    ASSERT_NE(sub, nullptr);
    QWidget* window = sub->widget();
    c.fill(window);
    settle();
    auto* g = window->findChild<FlexGrid*>();
    ASSERT_GT(g->Rows(), g->FixedRows() + 1) << "too few rows to tell one from another";
    ASSERT_NO_FATAL_FAILURE(passThrough(sub, g, c.restore));

    const QSet<int> marked = shownMarked(g);
    QPushButton* erase = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->text() != "保存" && b->text() != "删除" && b->text() != "终止")
            continue;
        EXPECT_TRUE(!b->isEnabled() || marked.size() == 1) << b->text().toStdString() << " is enabled with no row marked";
        if (b->text() == "删除")
            erase = b;
    }
    if (!erase || !erase->isEnabled() || marked.size() != 1)
        return;
    const int before = gConn.query(c.count).toInt(0, "n");
    const int row = *marked.begin();
    const QString first = g->TextMatrix(row, 1);
    const QString second = g->TextMatrix(row, 2);
    children::ShownBoxes boxes(dialogs, {vbYes});
    ui::press(erase);
    settle();
    ASSERT_FALSE(boxes.texts.isEmpty()) << "删除 did nothing";
    EXPECT_TRUE(boxes.texts[0].contains(first) || boxes.texts[0].contains(second))
        << boxes.texts[0].toStdString() << " asked about row " << row << ": " << (first + " " + second).toStdString();
    EXPECT_EQ(gConn.query(c.count).toInt(0, "n"), before - 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, GridWindowFocusTest, ::testing::ValuesIn(kGridWindows), RowNamed<GridWindow>());

// 工时收费标准设置: a click on a price's number (its row's fixed cell) marks that price for the
// buttons, as a click on its other cells does; and a button shown grey as the mouse is pressed on
// it does nothing, though the press, taking the keys out of the grid, lets the window mark the
// row the grid has the keys on.
TEST_F(GridFocusTest, AClickOnAPricesNumberMarksItAndAGreyButtonPressedDoesNothing)
{
    ASSERT_NE(open("工时收费标准设置"), nullptr);
    auto* prices = form<LabourPriceSettingsWindow>("工时收费标准设置");
    ASSERT_NE(prices, nullptr);
    ui::clickNode(prices->officeTree, "01G");
    QApplication::processEvents();
    FlexGrid* g = prices->priceGrid;
    ASSERT_EQ(g->TextMatrix(1, 1), "35.00");
    const QString sql = "SELECT * FROM PG维修工时收费标准设置 ORDER BY ID";
    const QStringList stored = storedRows(sql);
    children::ShownBoxes boxes(dialogs, {vbYes, vbYes, vbYes});

    ui::clickFixedCell(g, 1, 0);
    QApplication::processEvents();
    for (QPushButton* b : {prices->deleteButton, prices->endButton, prices->saveButton}) {
        if (b->isEnabled())
            continue;
        SCOPED_TRACE(b->text().toStdString() + " pressed grey");
        ui::mouseClick(b, b->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts.join("|").toStdString(), "");
        EXPECT_TRUE(storedRows(sql) == stored) << "the prices stored are not changed";
    }
    EXPECT_EQ(shownMarked(g), QSet<int>{1}) << "the price clicked is marked";
    EXPECT_TRUE(prices->deleteButton->isEnabled());
    EXPECT_TRUE(prices->endButton->isEnabled());
}
