// The order window opens its sheet on the order the list shows marked and on no other, after a
// void, a refill and a click beside the rows; after another desk's change is told, the list
// shows the orders as stored and the sheet's buttons follow.
#include "order_fixture.h"
#include "support/row_views.h"
#include <QTest>

using namespace ordersheet;

namespace {

// Esc where the keys are, as the clerk puts the sheet away.
void escape()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
}

// 查看养护单 by the keys: the focus on it, then Enter; nothing when it is grey.
void viewByKeys(OrderWindow* w)
{
    w->viewButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->viewButton, Qt::Key_Return);
    QApplication::processEvents();
}

}

TEST_F(OrderWindowTest, TheSheetOpensOnTheOrderTheListShowsMarkedAndOnNoOther)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2", "EQ3"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    const RowView list(w->orderList);
    ASSERT_EQ(list.count(), 3);

    // Voided: its row goes and no other order takes the mark; the sheet put away, nothing opens.
    clickRow(w, 1);
    ui::press(w->viewButton);
    ASSERT_EQ(box(w, Number), "WBD000002");
    dialogs->answers.enqueue(vbYes);
    ui::press(w->voidButton);
    EXPECT_EQ(box(w, Number), "WBD000002") << "the sheet keeps the voided order";
    escape();
    ASSERT_FALSE(w->sheetPanel->isVisible());
    EXPECT_EQ(column(w, 1), QStringList({"WBD000001", "WBD000003"}));
    EXPECT_TRUE(list.marked().isEmpty());
    EXPECT_FALSE(w->viewButton->isEnabled());
    viewByKeys(w);
    EXPECT_FALSE(w->sheetPanel->isVisible());

    // Marked by a click, then beside the rows: the mark stays, and the sheet opens on it.
    clickRow(w, 1);
    const QRect last = w->orderList->visualItemRect(w->orderList->topLevelItem(1));
    ui::mouseClick(w->orderList->viewport(), QPoint(last.left() + 60, last.bottom() + 40));
    EXPECT_EQ(list.marked(), QList<int>{1});
    viewByKeys(w);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    EXPECT_EQ(box(w, Number), "WBD000003");
    escape();

    // The month changed and back by the keys (its year up and down): the empty list shows no
    // order and nothing opens; the list refilled marks its first order, which the sheet opens on.
    w->monthBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->monthBox, Qt::Key_Home);
    QTest::keyClick(w->monthBox, Qt::Key_Up);
    ASSERT_EQ(w->monthBox->date().year(), 2027);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(w->viewButton->isEnabled());
    viewByKeys(w);
    EXPECT_FALSE(w->sheetPanel->isVisible());
    w->monthBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->monthBox, Qt::Key_Home);
    QTest::keyClick(w->monthBox, Qt::Key_Down);
    ASSERT_EQ(column(w, 1), QStringList({"WBD000001", "WBD000003"}));
    EXPECT_EQ(list.marked(), QList<int>{0});
    viewByKeys(w);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    EXPECT_EQ(box(w, Number), "WBD000001");
}

// Another desk got to the order first: after the message the list shows what is stored. An order
// voided there, or closed while only open ones are listed, leaves the list and the sheet with
// nothing left to act on; one dispatched there stays, marked, as now stored.
TEST_F(OrderWindowTest, AfterAnotherDesksChangeIsToldTheListShowsTheOrdersAsStored)
{
    const QDateTime day(QDate(2026, 12, 12), QTime(0, 0));
    struct Case {
        const char* name;
        std::function<void(Connection&, qint64)> elsewhere;
        const char* told;
        bool listed;
    };
    const Case cases[] = {
        {"voided", [&](Connection& c, qint64 id) { ASSERT_TRUE(orderstore::voidOrder(c, id, day)); }, "这张养护单已被其他用户作废。", false},
        {"closed",
         [&](Connection& c, qint64 id) {
             c.execute("UPDATE 设备维保单 SET 派单人 = '张伟', 派单日期 = ?, 维保情况 = '正常', 完成日期 = ?, 完成人 = '张伟',"
                       " 验收人 = '李明', 销单人 = '张伟', 销单日期 = ? WHERE ID = ?",
                       {day, day, day, id});
         },
         "这张养护单刚被其他用户处理过，已重新读入它的当前状态。", false},
        {"dispatched", [&](Connection& c, qint64 id) { ASSERT_TRUE(orderstore::dispatch(c, id, "张伟", day)); },
         "这张养护单刚被其他用户处理过，已重新读入它的当前状态。", true},
    };
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2", "EQ3", "EQ4"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    const RowView list(w->orderList);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickRow(w, 0);
        if (!w->sheetPanel->isVisible())
            ui::press(w->viewButton);
        const QString number = box(w, Number);
        const qint64 id = gConn.scalar("SELECT ID FROM 设备维保单 WHERE 维保单编号 = ?", {number}).toLongLong();
        c.elsewhere(*secondConnection(), id);
        typeInto(w, Worker, "不该写入");
        dialogs->clear();
        ui::press(w->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.told});
        EXPECT_NE(orderstore::order(gConn, id)->worker, "不该写入");
        const QStringList stored = [&] {
            QStringList out;
            for (const orderstore::Order& o : orderstore::departmentOrders(gConn, "D01", "2026年12月", true))
                out << o.number;
            return out;
        }();
        EXPECT_EQ(column(w, 1), stored);
        EXPECT_EQ(column(w, 1).contains(number), c.listed);
        if (c.listed) {
            EXPECT_EQ(list.marked(), QList<int>{int(column(w, 1).indexOf(number))});
            ASSERT_TRUE(w->sheetPanel->isVisible());
            EXPECT_EQ(box(w, IssuedBy), "张伟");
            EXPECT_EQ(cell(w, int(column(w, 1).indexOf(number)), 5), "2026-12-12");
            EXPECT_TRUE(w->closeButton->isEnabled());
            EXPECT_FALSE(w->voidButton->isEnabled());
        } else {
            EXPECT_TRUE(list.marked().isEmpty());
            EXPECT_FALSE(w->sheetPanel->isVisible());
            for (QPushButton* b : {w->saveButton, w->voidButton, w->printButton, w->dispatchButton, w->closeButton, w->viewButton})
                EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
        if (w->sheetPanel->isVisible())
            escape();
    }
}
