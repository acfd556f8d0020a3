// The lines panels take the keys and picks a clerk uses: the labour code typed, the source list
// picked with Enter or a double click, typing going on in the material name after a pick, a
// stored price nobody typed over saved again as it is, and a whole line entered from the keys
// alone (Enter and F2 open a cell, F4 or Alt+Down its picker, which takes the keys on its first
// entry).
#include "closing_desk.h"
#include "closing_fixture.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/closing/closing_labour_panel.h"
#include "repair/closing/closing_material_panel.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_request_panel.h"
#include "repair/closing/closing_window.h"
#include "../ui_driver.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <functional>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class ClosingLineKeysTest : public ClosingDeskFixture {
protected:
    // The paid repair's labour lines.
    LabourLinesPanel* openLabour()
    {
        open("00000301");
        ui::press(w->labourButton);
        return w->labourPanel;
    }
    // Its material lines.
    MaterialLinesPanel* openMaterials()
    {
        open("00000301");
        ui::press(w->materialsButton);
        return w->materialPanel;
    }
    // Types into whatever has the focus, as the keyboard does, and Enter.
    static void typeHere(const QString& text)
    {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        ui::type(f, text);
        ui::key(f, Qt::Key_Return, "\r");
    }
    // A key pressed where the focus is, as the keyboard does.
    static void keyHere(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(f, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(f, &release);
    }
    static void enterHere() { keyHere(Qt::Key_Return, Qt::NoModifier, "\r"); }
    // The tree that has the focus walked down to the node, opening each category on the way.
    static void walkTo(TreeView* tree, const QString& key)
    {
        for (int step = 0; step < 200 && TreeView::key(tree->currentItem()) != key; ++step) {
            ASSERT_EQ(QApplication::focusWidget(), tree);
            QTreeWidgetItem* at = tree->currentItem();
            keyHere(at && at->childCount() > 0 && !at->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
        }
        ASSERT_EQ(TreeView::key(tree->currentItem()), key);
    }
    // The cell editor is open over the cell, has the focus and shows `text`.
    static void expectEditorOn(FlexGrid* g, QLineEdit* editor, int row, int col, const QString& text)
    {
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->geometry(), g->cellRect(row, col));
        EXPECT_EQ(editor->text(), text);
    }
};

}

// The code cell of a labour line takes typing, after 添加 and after a click on it; a typed code is
// stored as typed, not looked up.
TEST_F(ClosingLineKeysTest, TheLabourCodeCellTakesTyping)
{
    exec("UPDATE PG维修人工费清单 SET 维修项目代号 = '101' WHERE 任务单编号 = '00000301';");
    LabourLinesPanel* p = openLabour();
    FlexGrid* g = p->labourGrid;

    ui::clickCell(g, 1, LabourLinesPanel::ItemCodeCol);
    expectEditorOn(g, p->cellEditor, 1, LabourLinesPanel::ItemCodeCol, "101");
    typeHere("102");
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::ItemCodeCol), "102");
    EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::ItemCol), "更换水龙头");
    dialogs->clear();
    ui::press(p->okButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 维修项目代号 FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'").toString(), "102");

    ui::press(p->addButton);
    expectEditorOn(g, p->cellEditor, 2, LabourLinesPanel::ItemCodeCol, "");
    typeHere("103");
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->TextMatrix(2, LabourLinesPanel::ItemCodeCol), "103");
    EXPECT_EQ(g->TextMatrix(2, LabourLinesPanel::ItemCol), "");
    EXPECT_EQ(p->addButton->text(), "取消添加");
}

// The source list picks on Enter and on a double click, as on a click; it takes the keys as it
// opens.
TEST_F(ClosingLineKeysTest, TheSourceListPicksOnEnterAndOnADoubleClick)
{
    MaterialLinesPanel* p = openMaterials();
    FlexGrid* g = p->materialGrid;
    const int own = 3;   // 生料带, the customer's own
    ASSERT_EQ(g->TextMatrix(own, MaterialLinesPanel::SourceCol), "客户自备");

    ui::clickCell(g, own, MaterialLinesPanel::SourceCol);
    ui::press(p->sourcePickButton);
    ASSERT_TRUE(p->sourceList->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p->sourceList);
    ui::key(p->sourceList, Qt::Key_Up);
    ui::key(p->sourceList, Qt::Key_Return, "\r");
    EXPECT_EQ(g->TextMatrix(own, MaterialLinesPanel::SourceCol), "代购");
    EXPECT_FALSE(p->sourceList->isVisible());
    // The editing goes on to the price, as after a click.
    EXPECT_TRUE(p->cellEditor->isVisible());
    EXPECT_EQ(p->cellEditor->geometry(), g->cellRect(own, MaterialLinesPanel::PriceCol));

    ui::clickCell(g, own, MaterialLinesPanel::SourceCol);
    ui::press(p->sourcePickButton);
    ASSERT_TRUE(p->sourceList->isVisible());
    ui::doubleClickRow(p->sourceList, 2);
    EXPECT_EQ(g->TextMatrix(own, MaterialLinesPanel::SourceCol), "客户自备");
    EXPECT_FALSE(p->sourceList->isVisible());
}

// After 选择确定 in the stock materials the typing goes on in the material name of the line.
TEST_F(ClosingLineKeysTest, AfterAMaterialIsPickedTheNameEditorHasTheFocus)
{
    MaterialLinesPanel* p = openMaterials();
    FlexGrid* g = p->materialGrid;
    ui::press(p->addButton);
    const int row = g->Rows() - 1;
    ui::press(p->materialPickButton);
    ASSERT_TRUE(p->materialTreeBox->isVisible());
    ui::openBranches(p->materialTree);
    ui::clickNode(p->materialTree, "CDQ001");
    ui::press(p->chooseMaterialButton);
    EXPECT_FALSE(p->materialTreeBox->isVisible());
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::NameCol, "LED灯泡");
    EXPECT_EQ(g->TextMatrix(row, MaterialLinesPanel::CodeCol), "DQ001");
    // The name is selected: what is typed replaces it.
    typeHere("LED球泡灯");
    EXPECT_EQ(g->TextMatrix(row, MaterialLinesPanel::NameCol), "LED球泡灯");
}

// A labour line stored with a price of more than two decimals: a change of its remark or its
// quantity is saved without a word, the price stays as stored and the charge is worked out from it.
TEST_F(ClosingLineKeysTest, AStoredPriceNobodyTypedOverIsSavedAsItIs)
{
    exec("UPDATE PG维修人工费清单 SET 工时单价 = 30.1234, 人工费 = 30.12 WHERE 任务单编号 = '00000301';");
    LabourLinesPanel* p = openLabour();
    FlexGrid* g = p->labourGrid;
    ASSERT_EQ(g->TextMatrix(1, LabourLinesPanel::PriceCol), "30.1234");
    auto stored = [this] {
        const RecordSet rs = gConn.query("SELECT 工时单价, 数量, 人工费, 备注 FROM PG维修人工费清单 WHERE 任务单编号 = '00000301'");
        return QString::number(rs.toDouble(0, "工时单价"), 'g', 15) + " " + QString::number(rs.toDouble(0, "数量"), 'f', 2) + " "
               + QString::number(rs.toDouble(0, "人工费"), 'f', 2) + " " + rs.text(0, "备注");
    };
    const struct {
        int col;
        const char* typed;
        const char* stored;
        const char* total;
    } steps[] = {
        {LabourLinesPanel::RemarkCol, "已核对", "30.1234 1.00 30.12 已核对", "30.12"},
        // 30.1234 × 2 = 60.2468
        {LabourLinesPanel::QuantityCol, "2", "30.1234 2.00 60.25 已核对", "60.25"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        ui::clickCell(g, 1, s.col);
        typeHere(QString::fromUtf8(s.typed));
        dialogs->clear();
        ui::press(p->okButton);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
        EXPECT_EQ(stored(), s.stored);
        EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::PriceCol), "30.1234");
        EXPECT_EQ(p->totalBox->text(), s.total);
    }
}

// A labour line from the keys alone: after 添加 the code typed and Enter (which closes the editor,
// as the code is not looked up), Enter or F2 opens the cell again; F4 there opens the repair items
// with the focus on their first entry; the arrow keys and Enter pick an item, and Enter walks on
// to the quantity and the remark.
TEST_F(ClosingLineKeysTest, ALabourLineIsEnteredFromTheKeysAlone)
{
    LabourLinesPanel* p = openLabour();
    FlexGrid* g = p->labourGrid;
    ui::press(p->addButton);
    expectEditorOn(g, p->cellEditor, 2, LabourLinesPanel::ItemCodeCol, "");
    typeHere("103");
    EXPECT_FALSE(p->cellEditor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g);
    enterHere();
    expectEditorOn(g, p->cellEditor, 2, LabourLinesPanel::ItemCodeCol, "103");
    keyHere(Qt::Key_Escape);
    EXPECT_FALSE(p->cellEditor->isVisible());
    keyHere(Qt::Key_F2);
    expectEditorOn(g, p->cellEditor, 2, LabourLinesPanel::ItemCodeCol, "103");
    // The picker's key is named on its button and in the editor.
    EXPECT_TRUE(p->itemPickButton->isVisible());
    EXPECT_TRUE(p->itemPickButton->toolTip().contains("F4")) << p->itemPickButton->toolTip().toStdString();
    EXPECT_TRUE(p->cellEditor->toolTip().contains("F4")) << p->cellEditor->toolTip().toStdString();

    keyHere(Qt::Key_F4);
    ASSERT_TRUE(p->itemTreeBox->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p->itemTree);
    EXPECT_EQ(TreeView::key(p->itemTree->currentItem()), "L1");
    // What was typed stays in its cell.
    EXPECT_EQ(g->TextMatrix(2, LabourLinesPanel::ItemCodeCol), "103");
    walkTo(p->itemTree, "S103");
    enterHere();
    // The pick puts the tree away, as 选择 does: 人工费 and 备注 are in sight.
    EXPECT_FALSE(p->itemTreeBox->isVisible());
    EXPECT_EQ(g->TextMatrix(2, LabourLinesPanel::ItemCodeCol), "103");
    EXPECT_EQ(g->TextMatrix(2, LabourLinesPanel::ItemCol), "更换灯具");
    expectEditorOn(g, p->cellEditor, 2, LabourLinesPanel::QuantityCol, "");
    typeHere("2");
    expectEditorOn(g, p->cellEditor, 2, LabourLinesPanel::RemarkCol, "");
    typeHere("两处");
    EXPECT_FALSE(p->cellEditor->isVisible());
    EXPECT_EQ(g->TextMatrix(2, LabourLinesPanel::RemarkCol), "两处");
    EXPECT_FALSE(g->TextMatrix(2, LabourLinesPanel::ChargeCol).isEmpty());

    // Esc puts the tree away, back on the "…" that stands for it; Alt+Down opens it again from
    // the item's cell.
    g->setFocus();
    for (int step = 0; step < 10 && g->Col() > LabourLinesPanel::ItemCol; ++step)
        keyHere(Qt::Key_Left);
    ASSERT_EQ(g->Col(), LabourLinesPanel::ItemCol);
    keyHere(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(p->itemTreeBox->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p->itemTree);
    keyHere(Qt::Key_Escape);
    EXPECT_FALSE(p->itemTreeBox->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p->itemPickButton);

    dialogs->clear();
    ui::press(p->okButton);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 维修项目 || '/' || 备注 FROM PG维修人工费清单 WHERE 任务单编号 = '00000301' AND 维修项目代号 = '103'")
                  .toString(),
              "更换灯具/两处");
}

// A material line from the keys alone: F4 in the name opens the stock materials on their first
// entry, Enter picks one and walks through the text cells to the source, whose list Alt+Down
// opens on its current entry; the source chosen, Enter walks price, buy price and quantity.
TEST_F(ClosingLineKeysTest, AMaterialLineIsEnteredFromTheKeysAlone)
{
    MaterialLinesPanel* p = openMaterials();
    FlexGrid* g = p->materialGrid;
    ui::press(p->addButton);
    const int row = g->Rows() - 1;
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::NameCol, "");
    EXPECT_TRUE(p->materialPickButton->toolTip().contains("F4")) << p->materialPickButton->toolTip().toStdString();
    keyHere(Qt::Key_F4);
    ASSERT_TRUE(p->materialTreeBox->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p->materialTree);
    ASSERT_NE(p->materialTree->currentItem(), nullptr);
    EXPECT_EQ(p->materialTree->currentItem(), p->materialTree->topLevelItem(0));
    walkTo(p->materialTree, "CDQ001");
    enterHere();
    EXPECT_FALSE(p->materialTreeBox->isVisible());
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::NameCol, "LED灯泡");
    enterHere();
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::SpecCol, "9W E27");
    enterHere();
    EXPECT_FALSE(p->cellEditor->isVisible());
    EXPECT_EQ(g->Col(), MaterialLinesPanel::SourceCol);
    EXPECT_TRUE(p->sourcePickButton->isVisible());
    EXPECT_TRUE(p->sourcePickButton->toolTip().contains("F4")) << p->sourcePickButton->toolTip().toStdString();
    keyHere(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(p->sourceList->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p->sourceList);
    EXPECT_EQ(p->sourceList->currentRow(), 0);
    keyHere(Qt::Key_Down);
    enterHere();
    EXPECT_EQ(g->TextMatrix(row, MaterialLinesPanel::SourceCol), "代购");
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::PriceCol, "");
    typeHere("12");
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::BuyPriceCol, "");
    typeHere("10");
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::QuantityCol, "");
    typeHere("2");
    EXPECT_FALSE(p->cellEditor->isVisible());
    EXPECT_EQ(g->TextMatrix(row, MaterialLinesPanel::AmountCol), "24.00");
    // Enter opens the quantity again.
    enterHere();
    expectEditorOn(g, p->cellEditor, row, MaterialLinesPanel::QuantityCol, "2.00");
}

// A panel opened by its button with the keys takes them on its first entry, not five Tabs
// away on the button under it.
TEST_F(ClosingLineKeysTest, APanelOpenedByItsButtonTakesTheKeysOnItsFirstEntry)
{
    const struct {
        const char* caption;
        QPushButton* ClosingWindow::*button;
        QWidget* (*first)(ClosingWindow*);
    } cases[] = {
        {"人工费核算", &ClosingWindow::labourButton, [](ClosingWindow* w) -> QWidget* { return w->labourPanel->labourGrid; }},
        {"材料清单", &ClosingWindow::materialsButton, [](ClosingWindow* w) -> QWidget* { return w->materialPanel->useBox; }},
        {"销单", &ClosingWindow::closeOrderButton, [](ClosingWindow* w) -> QWidget* { return w->recordPanel->arrivalTimeBox; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        open("00000301");
        QPushButton* button = w->*c.button;
        ASSERT_EQ(button->text(), c.caption);
        ASSERT_TRUE(button->isEnabled());
        button->setFocus(Qt::TabFocusReason);
        keyHere(Qt::Key_Return, Qt::NoModifier, "\r");
        ASSERT_TRUE(c.first(w)->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.first(w));
        // 关闭 puts the panel away before the next button.
        for (QWidget* p : std::initializer_list<QWidget*>{w->labourPanel, w->materialPanel, w->recordPanel})
            if (p->isVisible())
                for (QPushButton* b : p->findChildren<QPushButton*>())
                    if (b->text() == "关闭" && b->isVisible()) {
                        ui::press(b);
                        break;
                    }
    }
}

// 删除 is there for a saved line only: a new line not yet saved is taken back with 取消添加, and
// its 删除 is grey whichever way the new line became current.
TEST_F(ClosingLineKeysTest, DeleteIsGreyOnANewLineNotYetSaved)
{
    MaterialLinesPanel* p = openMaterials();
    FlexGrid* g = p->materialGrid;
    ASSERT_GE(g->Rows(), 2);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool deletable;
    };
    const Step steps[] = {
        {"the panel opened", [] {}, false},
        {"a saved line clicked", [&] { ui::clickCell(g, 1, MaterialLinesPanel::QuantityCol); }, true},
        {"添加 pressed after it", [&] { ui::press(p->addButton); }, false},
        {"the saved line clicked again", [&] { ui::clickCell(g, 1, MaterialLinesPanel::NameCol); }, true},
        {"取消添加 pressed by the keys",
         [&] {
             p->addButton->setFocus(Qt::TabFocusReason);
             keyHere(Qt::Key_Space, Qt::NoModifier, " ");
         },
         false},
        {"添加 pressed by the keys",
         [&] {
             p->addButton->setFocus(Qt::TabFocusReason);
             keyHere(Qt::Key_Space, Qt::NoModifier, " ");
         },
         false},
        {"the new line's name cell clicked", [&] { ui::clickCell(g, g->Rows() - 1, MaterialLinesPanel::NameCol); }, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(p->deleteButton->isEnabled(), s.deletable) << s.what;
    }
}

// Both line grids: the buttons act on the line the arrow keys highlight, and a new line not yet
// saved stays, with what was typed into it, while the keys move off it and back.
struct LineGridCase {
    const char* panel;
    bool labour;
};

class ClosingLinesFollowTheKeys : public ClosingLineKeysTest {
protected:
    struct Panel {
        FlexGrid* grid;
        LinesPanelFoot* foot;
        int textCol;   // a cell typed into on a new line
        int idCol;
        QString table;
    };
    Panel openPanel(bool labour)
    {
        if (labour) {
            // A second stored line to move down to.
            gConn.execute("INSERT INTO PG维修人工费清单 (任务单编号, 维修项目, 维修工时, 工时单价, 数量, 人工费)"
                          " VALUES (?, '疏通下水', 1, 60, 1, 60)",
                          {QStringLiteral("00000301")});
            LabourLinesPanel* p = openLabour();
            return {p->labourGrid, p, LabourLinesPanel::ItemCol, LabourLinesPanel::IdCol, "PG维修人工费清单"};
        }
        MaterialLinesPanel* p = openMaterials();
        return {p->materialGrid, p, MaterialLinesPanel::NameCol, MaterialLinesPanel::IdCol, "PG维修材料清单"};
    }
    int stored(const Panel& p, const QString& id)
    {
        return gConn.scalar("SELECT COUNT(*) FROM " + p.table + " WHERE ID = ?", {id.toLongLong()}).toInt();
    }
};

const LineGridCase kLineGrids[] = {{"labour", true}, {"materials", false}};

TEST_F(ClosingLinesFollowTheKeys, DeleteActsOnTheLineTheArrowKeysHighlight)
{
    for (const LineGridCase& c : kLineGrids) {
        SCOPED_TRACE(c.panel);
        const Panel p = openPanel(c.labour);
        ASSERT_GE(p.grid->Rows(), 3);
        const QString first = p.grid->TextMatrix(1, p.idCol);
        const QString second = p.grid->TextMatrix(2, p.idCol);
        // The first line clicked on its number (no editor opens), then Down.
        ui::clickCell(p.grid, 1, 0);
        ASSERT_EQ(QApplication::focusWidget(), p.grid);
        keyHere(Qt::Key_Down);
        ASSERT_EQ(p.grid->Row(), 2);
        ASSERT_TRUE(p.foot->deleteButton->isEnabled());
        ui::press(p.foot->deleteButton);
        EXPECT_EQ(stored(p, second), 0) << "the highlighted line is deleted";
        EXPECT_EQ(stored(p, first), 1) << "the line clicked before is kept";
        ui::press(p.foot->closeButton);
    }
}

TEST_F(ClosingLinesFollowTheKeys, ANewLineStaysWhileTheKeysMoveOffIt)
{
    for (const LineGridCase& c : kLineGrids) {
        SCOPED_TRACE(c.panel);
        const Panel p = openPanel(c.labour);
        const int rows = p.grid->Rows();
        ui::press(p.foot->addButton);
        const int added = p.grid->Rows() - 1;
        ASSERT_EQ(added, rows);
        ui::clickCell(p.grid, added, p.textCol);
        ui::type(QApplication::focusWidget(), "新增一行");
        // Up from the open editor, then Up again in the grid: the highlight is on a stored line.
        keyHere(Qt::Key_Up);
        p.grid->setFocus(Qt::OtherFocusReason);
        keyHere(Qt::Key_Up);
        ASSERT_EQ(p.grid->Row(), added - 2);
        EXPECT_EQ(p.grid->Rows(), rows + 1);
        EXPECT_EQ(p.grid->TextMatrix(added, p.textCol), "新增一行");
        EXPECT_EQ(p.foot->addButton->text(), "取消添加");
        // 删除 takes the highlighted stored line; the new line is still there, then taken back.
        const QString id = p.grid->TextMatrix(added - 2, p.idCol);
        ui::press(p.foot->deleteButton);
        EXPECT_EQ(stored(p, id), 0);
        EXPECT_EQ(p.grid->Rows(), rows);
        EXPECT_EQ(p.grid->TextMatrix(p.grid->Rows() - 1, p.textCol), "新增一行");
        ui::press(p.foot->addButton);
        EXPECT_EQ(p.grid->Rows(), rows - 1);
        EXPECT_EQ(p.foot->addButton->text(), "添加");
        ui::press(p.foot->closeButton);
    }
}

// A panel laid over the desk works as a dialog while open: Esc puts it away, so does 关闭 by Enter,
// each time back on the button that opened it, and Tab walks the panel alone.
TEST_F(ClosingLineKeysTest, APanelOverTheDeskIsPutAwayByTheKeysBackOnItsButton)
{
    open("00000301");
    struct Row {
        const char* what;
        QPushButton* opener;
        QFrame* panel;
        QPushButton* close;
    };
    const Row rows[] = {
        {"labour", w->labourButton, w->labourPanel, w->labourPanel->closeButton},
        {"materials", w->materialsButton, w->materialPanel, w->materialPanel->closeButton},
    };
    for (const Row& r : rows) {
        ui::press(r.opener);
        ASSERT_TRUE(r.panel->isVisible()) << r.what;
        ASSERT_TRUE(r.panel->isAncestorOf(QApplication::focusWidget())) << r.what;
        for (int step = 0; step < 30; ++step) {
            keyHere(Qt::Key_Tab);
            EXPECT_TRUE(r.panel->isAncestorOf(QApplication::focusWidget())) << r.what << " step " << step;
        }
        keyHere(Qt::Key_Escape);
        EXPECT_FALSE(r.panel->isVisible()) << r.what;
        EXPECT_EQ(QApplication::focusWidget(), r.opener) << r.what;

        ui::press(r.opener);
        r.close->setFocus();
        enterHere();
        EXPECT_FALSE(r.panel->isVisible()) << r.what;
        EXPECT_EQ(QApplication::focusWidget(), r.opener) << r.what;
    }
}

// A grid whose keys act on a cell shows that cell chosen: after each arrow the one cell shown
// chosen is the current one, and F2 opens the cell that shows so.
TEST_F(ClosingLineKeysTest, TheCellTheKeysReachIsTheOneShownChosen)
{
    struct Case {
        const char* name;
        bool labour;
        int row, col;   // a cell typed into, where the keys start
    } cases[] = {
        {"人工费清单", true, 1, LabourLinesPanel::HoursCol},
        {"材料消耗清单", false, 3, MaterialLinesPanel::QuantityCol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid* g = c.labour ? openLabour()->labourGrid : openMaterials()->materialGrid;
        QLineEdit* editor = c.labour ? w->labourPanel->cellEditor : w->materialPanel->cellEditor;
        ui::clickCell(g, c.row, c.col);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        ui::keyOnFocus(Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), g);
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left}) {
            ui::keyOnFocus(k);
            const QModelIndexList chosen = g->selectionModel()->selectedIndexes();
            ASSERT_EQ(chosen.size(), 1) << "after key " << k << " the whole line shows chosen";
            EXPECT_EQ(chosen[0], g->currentIndex());
        }
        ui::keyOnFocus(Qt::Key_F2);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->geometry().topLeft(), g->cellRect(c.row, c.col).topLeft());
    }
}

// A number cell that holds no number leaves its line without a charge, left by Tab as by Enter:
// the fees count none, never the charge the line had before; a number typed back prices it again.
TEST_F(ClosingLineKeysTest, ANumberCellHoldingNoNumberLeavesNoStaleCharge)
{
    for (Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : "Enter");
        LabourLinesPanel* p = openLabour();
        FlexGrid* g = p->labourGrid;
        ASSERT_EQ(g->TextMatrix(1, LabourLinesPanel::ChargeCol), "30.00");
        ui::clickCell(g, 1, LabourLinesPanel::QuantityCol);
        // A minus alone: the start of a number, no number yet (a paste of none is refused).
        ui::retype(p->cellEditor, "-");
        ASSERT_EQ(p->cellEditor->text(), "-");
        ui::keyOnFocus(leave);
        EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::QuantityCol), "-");
        EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::ChargeCol), "");
        EXPECT_EQ(w->labourFeeBox->text(), "0.00");

        ui::clickCell(g, 1, LabourLinesPanel::QuantityCol);
        ui::retype(p->cellEditor, "2");
        ui::keyOnFocus(leave);
        EXPECT_EQ(g->TextMatrix(1, LabourLinesPanel::ChargeCol), "60.00");
        EXPECT_EQ(w->labourFeeBox->text(), "60.00");
        ui::press(p->closeButton);
    }
}

// In the labour lines Tab goes on to the next cell, the cell left keeping what was typed and its
// charge worked out; only from the last cell does it leave the grid. Shift+Tab goes back.
TEST_F(ClosingLineKeysTest, TabWalksTheLabourCellsAndLeavesTheGridFromTheLast)
{
    LabourLinesPanel* p = openLabour();
    FlexGrid* g = p->labourGrid;
    using L = LabourLinesPanel;

    ui::clickCell(g, 1, L::HoursCol);
    ASSERT_EQ(QApplication::focusWidget(), p->cellEditor);
    ui::retype(p->cellEditor, "2");
    keyHere(Qt::Key_Tab);
    expectEditorOn(g, p->cellEditor, 1, L::PriceCol, g->TextMatrix(1, L::PriceCol));
    EXPECT_EQ(g->TextMatrix(1, L::HoursCol), "2.00");
    EXPECT_EQ(g->TextMatrix(1, L::ChargeCol), "60.00");
    keyHere(Qt::Key_Tab);
    expectEditorOn(g, p->cellEditor, 1, L::QuantityCol, g->TextMatrix(1, L::QuantityCol));
    // The charge is worked out, not typed: the keys stand on it, no editor opens.
    keyHere(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->Col(), int(L::ChargeCol));
    EXPECT_FALSE(p->cellEditor->isVisible());
    keyHere(Qt::Key_Tab);
    expectEditorOn(g, p->cellEditor, 1, L::RemarkCol, "");
    ui::type(p->cellEditor, "阀芯");
    // From 备注, the last cell, Tab leaves the grid with the remark in its cell.
    keyHere(Qt::Key_Tab);
    QWidget* after = QApplication::focusWidget();
    EXPECT_TRUE(after && after != g && !g->isAncestorOf(after) && p->isAncestorOf(after))
        << (after ? after->metaObject()->className() : "nothing");
    EXPECT_EQ(g->TextMatrix(1, L::RemarkCol), "阀芯");

    // Shift+Tab comes back into the grid, and goes back cell by cell.
    keyHere(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), g);
    keyHere(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g->Col(), int(L::ChargeCol));
    EXPECT_TRUE(QApplication::focusWidget() == g || g->isAncestorOf(QApplication::focusWidget()));
}

// The warehouse lists show each warehouse whole, wider than their cell or box where a name is
// longer: a material line's from stock, and a purchase request's 对应仓库.
TEST_F(ClosingLineKeysTest, TheWarehouseListsShowEachWarehouseWhole)
{
    exec("INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K03', '锦江苑东区二号地下车库备品备件仓库');\n"
         "INSERT INTO KC仓库对应服务部门 (仓库编号, 部门编号) VALUES ('K03', 'D01');");
    ui::press(w->refreshButton);
    const QString longest = "K03 锦江苑东区二号地下车库备品备件仓库";
    auto expectWhole = [&](QAbstractItemView* v) {
        ASSERT_TRUE(v->isVisible());
        ASSERT_EQ(v->model()->rowCount(), 3);
        for (int i = 0; i < v->model()->rowCount(); ++i) {
            const QModelIndex entry = v->model()->index(i, 0);
            SCOPED_TRACE(entry.data().toString().toStdString());
            EXPECT_GE(v->viewport()->width(), v->sizeHintForIndex(entry).width());
        }
        EXPECT_GE(v->viewport()->width(), v->fontMetrics().horizontalAdvance(longest));
    };
    {
        SCOPED_TRACE("a material line's warehouse");
        MaterialLinesPanel* p = openMaterials();
        FlexGrid* g = p->materialGrid;
        ASSERT_EQ(g->TextMatrix(1, MaterialLinesPanel::SourceCol), "仓库领用");
        ui::clickCell(g, 1, MaterialLinesPanel::WarehouseCol);
        ASSERT_TRUE(p->warehouseBox->isVisible());
        keyHere(Qt::Key_F4);
        expectWhole(p->warehouseBox->view());
        p->warehouseBox->hidePopup();
        ui::press(p->closeButton);
    }
    {
        SCOPED_TRACE("a purchase request's warehouse");
        ui::press(w->requestButton);
        ui::press(w->requestPanel->newRequestButton);
        ui::press(w->requestPanel->warehousePickButton);
        expectWhole(w->requestPanel->warehouseList);
    }
}
