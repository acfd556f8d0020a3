// The lists that choose the order or office a repair window shows follow the arrow keys as they
// follow a click: the panel never shows another record than the list highlights.
#include "closing/closing_desk.h"
#include "dispatch_fixture.h"
#include "dispatch_orders.h"
#include "settings_support.h"
#include "platform/flexgrid.h"
#include "platform/treeview.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/followup/followup_window.h"
#include "repair/settings/settings_labour_prices.h"
#include "widgets/staff_picker.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ClosingListKeysTest = ClosingDeskFixture;

class FollowupListKeysTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "36_"});
        setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
    }
};

class LabourPriceKeysTest : public SettingsTest<LabourPriceSettingsWindow> {};

using DispatchKeysTest = DispatchTest;

QWidget* focused(QWidget* window)
{
    QWidget* f = QApplication::focusWidget();
    return f ? f : window->focusWidget();
}

}

TEST_F(ClosingListKeysTest, ArrowKeysChooseTheOrderShown)
{
    FlexGrid* g = w->workList;
    ASSERT_GE(g->Rows(), 3);
    ui::clickCell(g, 1, 1);
    ASSERT_EQ(w->numberBox->text(), g->TextMatrix(1, 1));
    ui::key(g, Qt::Key_Down);
    ASSERT_EQ(g->Row(), 2);
    EXPECT_EQ(w->numberBox->text(), g->TextMatrix(2, 1));
    EXPECT_TRUE(w->closeOrderButton->isEnabled());
    ui::key(g, Qt::Key_Up);
    EXPECT_EQ(w->numberBox->text(), g->TextMatrix(1, 1));
}

// The list opens with nothing shown and no line highlighted: Enter or Space on it shows the first
// order, as a click on it does, and highlights it.
TEST_F(ClosingListKeysTest, EnterOrSpaceShowsTheOrderTheListHighlights)
{
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
        closeForm(w);
        w = Forms::show<ClosingWindow>();
        w->resize(1400, 900);
        w->show();
        FlexGrid* g = w->workList;
        ASSERT_GE(g->Rows(), 3);
        ASSERT_FALSE(g->currentIndex().isValid());
        ASSERT_EQ(w->numberBox->text(), "");
        QTest::keyClick(g, k);
        EXPECT_EQ(w->numberBox->text(), g->TextMatrix(1, 1)) << (k == Qt::Key_Return ? "Enter" : "Space");
        EXPECT_EQ(g->Row(), 1);
        EXPECT_TRUE(w->closeOrderButton->isEnabled());
    }
}

// The record panel is walked as it is laid out: by rows, left to right.
TEST_F(ClosingListKeysTest, RecordPanelIsWalkedInTheOrderOfItsLayout)
{
    open("00000301");
    ui::press(w->closeOrderButton);
    ClosingRecordPanel* p = w->recordPanel;
    ASSERT_TRUE(p->isVisible());
    p->arrivalTimeBox->setFocus();
    QList<QWidget*> seen{p->arrivalTimeBox};
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(focused(w), Qt::Key_Tab);
        QWidget* now = focused(w);
        if (now == p->arrivalTimeBox)
            break;
        seen << now;
    }
    const std::pair<QWidget*, const char*> laidOut[] = {
        {p->arrivalTimeBox, "到达时间"}, {p->arrivalPickButton, "到达时间 …"}, {p->completionTimeBox, "完成时间"},
        {p->repairmanBox, "维修人"}, {p->faultBox, "现象及故障原因"}, {p->processBox, "维修过程"},
        {p->consumptionBox, "材料消耗"}, {p->unfinishedCheck, "未完成"}, {p->signedCheck, "有报修人签字"},
        {p->adviceBox, "意见和建议"}, {p->warrantyCheck, "本次维修属保修"}};
    qsizetype last = -1;
    for (const auto& [control, name] : laidOut) {
        const qsizetype i = seen.indexOf(control);
        EXPECT_GT(i, last) << name << " comes after the one before it";
        last = std::max(last, i);
    }
}

TEST_F(FollowupListKeysTest, ArrowKeysChooseTheOrderShown)
{
    auto* f = Forms::show<FollowUpWindow>();
    f->resize(1400, 900);
    FlexGrid* g = f->orderList;
    ASSERT_GE(g->Rows(), 3);
    ui::clickCell(g, 1, FollowUpWindow::ColNumber);
    ASSERT_EQ(f->numberBox->text(), g->TextMatrix(1, FollowUpWindow::ColNumber));
    ui::key(g, Qt::Key_Down);
    ASSERT_EQ(g->Row(), 2);
    EXPECT_EQ(f->numberBox->text(), g->TextMatrix(2, FollowUpWindow::ColNumber));
    EXPECT_TRUE(f->visitButton->isEnabled());
    closeForm(f);

    // Opened afresh, Enter on the line the list highlights shows its order.
    f = Forms::show<FollowUpWindow>();
    f->resize(1400, 900);
    g = f->orderList;
    ASSERT_EQ(f->numberBox->text(), "");
    ASSERT_GE(g->Row(), 1);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(f->numberBox->text(), g->TextMatrix(g->Row(), FollowUpWindow::ColNumber));
    EXPECT_TRUE(f->visitButton->isEnabled());
    closeForm(f);
}

TEST_F(LabourPriceKeysTest, ArrowKeysChooseTheOfficeShownAndShiftTabReachesTheButtons)
{
    gConn.insert("PG维修工时收费标准设置", {{"管理处代号", "01"}, {"工时单价", 77.7}, {"设置日期", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    auto* f = Forms::show<LabourPriceSettingsWindow>();
    f->resize(1200, 800);
    f->show();
    QApplication::processEvents();
    const auto texts = [f] {
        QStringList out;
        for (int r = 1; r < f->priceGrid->Rows(); ++r)
            for (int c = 0; c < f->priceGrid->Cols(); ++c)
                out << f->priceGrid->TextMatrix(r, c);
        return out;
    };
    ui::clickNode(f->officeTree, "01G");
    const QStringList of01 = texts();
    ASSERT_TRUE(of01.join('|').contains("77.7")) << of01.join('|').toStdString();
    ui::clickNode(f->officeTree, "02G");
    ui::key(f->officeTree, Qt::Key_Up);
    ASSERT_EQ(TreeView::key(f->officeTree->currentItem()), "01G");
    EXPECT_EQ(texts(), of01);
    EXPECT_TRUE(f->addButton->isEnabled());

    // A cell's editor commits on Tab, and the focus leaves the grid.
    ui::clickCell(f->priceGrid, 1, 1);
    QWidget* editor = focused(f);
    ASSERT_TRUE(editor && f->priceGrid->isAncestorOf(editor)) << "the price cell opened its editor";
    ui::retype(editor, "66");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(f->priceGrid->TextMatrix(1, 1).startsWith("66")) << f->priceGrid->TextMatrix(1, 1).toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(focused(f) && focused(f) != f->priceGrid && !f->priceGrid->isAncestorOf(focused(f)));

    // From the tree, Shift+Tab and Tab each reach 新增; the grid is passed, never a trap.
    for (bool back : {true, false}) {
        f->officeTree->setFocus();
        bool reached = false;
        for (int i = 0; i < 30 && !reached; ++i) {
            QWidget* at = focused(f);
            if (back)
                QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(at, Qt::Key_Tab);
            reached = focused(f) == f->addButton;
        }
        EXPECT_TRUE(reached) << (back ? "Shift+Tab" : "Tab");
    }
    // The typed 66 was never saved: closing asks about it.
    dialogs->answers.enqueue(vbYes);
    closeForm(f);
    EXPECT_EQ(dialogs->texts(), QStringList{"第1行工时收费标准的修改还没有保存，放弃修改吗？"});
}

// The office tree opens with its first office current but not highlighted: Enter or Space on it
// shows that office's prices, as a click does, never a highlight the window did not take.
TEST_F(LabourPriceKeysTest, EnterOrSpaceOnTheOfficeTheTreeOpensOnShowsItsPrices)
{
    gConn.insert("PG维修工时收费标准设置", {{"管理处代号", "01"}, {"工时单价", 77.7}, {"设置日期", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(k == Qt::Key_Return ? "Enter" : "Space");
        auto* f = Forms::show<LabourPriceSettingsWindow>();
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        f->officeTree->setFocus();
        QApplication::processEvents();
        QTreeWidgetItem* first = f->officeTree->currentItem();
        ASSERT_TRUE(first && TreeView::key(first) == "01G");
        ASSERT_FALSE(first->isSelected());
        ASSERT_FALSE(f->priceGrid->Rows() > 1 && f->priceGrid->TextMatrix(1, 1).startsWith("77.7")) << "listed before chosen";
        QTest::keyClick(f->officeTree, k);
        EXPECT_EQ(f->officeTree->currentItem(), first);
        EXPECT_TRUE(first->isSelected());
        QStringList prices;
        for (int r = 1; r < f->priceGrid->Rows(); ++r)
            prices << f->priceGrid->TextMatrix(r, 1);
        EXPECT_TRUE(prices.join('|').contains("77.7")) << prices.join('|').toStdString();
        EXPECT_TRUE(f->addButton->isEnabled());
        closeForm(f);
    }
}

// Enter on the focused 派工确定 dispatches; the focus then goes on to 打印, the next thing to do,
// never to 作废报修单 beside the button gone grey.
TEST_F(DispatchKeysTest, EnterDispatchesAndTheFocusGoesOnToPrint)
{
    handedUp("00000001");
    auto* f = open();
    click(f, "00000001");
    ui::press(f->repairmanButton);
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0104@01"));
    f->dispatchButton->setFocus();
    QTest::keyClick(f->dispatchButton, Qt::Key_Return);
    EXPECT_FALSE(order("00000001").isNull(0, "派工日期"));
    EXPECT_FALSE(f->dispatchButton->isEnabled());
    EXPECT_NE(focused(f), f->voidButton);
    EXPECT_EQ(focused(f), f->printButton);
}
