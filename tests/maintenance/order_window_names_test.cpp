// The order sheet's names and an order deleted at another workstation.
#include "support/row_views.h"
#include "order_fixture.h"
#include <QApplication>
#include <functional>

using namespace ordersheet;

// A name of blanks is no name: every check of a name refuses it with its own message and writes
// nothing (the store would keep it as an empty text, and a closed order is read-only).
TEST_F(OrderWindowTest, ANameOfBlanksIsRefusedAsNoName)
{
    OrderWindow* w = openGeneratedOrder();
    const qint64 id = orderstore::monthOrders(gConn, "2026年12月")[0].id;

    typeInto(w, IssuedDate, "2026-12-13");
    typeInto(w, IssuedBy, "   ");
    ui::press(w->dispatchButton);
    EXPECT_EQ(dialogs->last(), "请输入派单人");
    EXPECT_EQ(count("派单日期 IS NOT NULL"), 0);
    typeInto(w, IssuedBy, "王建国");
    ui::press(w->dispatchButton);
    ASSERT_EQ(count("派单日期 IS NOT NULL"), 1);

    typeInto(w, Result, "已检查紧固，运行正常");
    typeInto(w, DoneDate, "2026-12-13");
    typeInto(w, ClosedDate, "2026-12-13");
    struct Name {
        int box;
        const char* refusal;
    };
    const Name names[] = {{DoneBy, "请输入完成人"}, {AcceptedBy, "请输入验收人"}, {ClosedBy, "请输入销单人"}};
    for (const Name& n : names) {
        SCOPED_TRACE(n.refusal);
        for (const Name& other : names)
            typeInto(w, other.box, "刘洋");
        typeInto(w, n.box, "   ");
        dialogs->clear();
        ui::press(w->closeButton);
        EXPECT_EQ(dialogs->texts(), QStringList({n.refusal}));
        EXPECT_EQ(count("销单日期 IS NOT NULL"), 0);
    }
    for (const Name& other : names)
        typeInto(w, other.box, "刘洋");
    ui::press(w->closeButton);
    EXPECT_EQ(orderstore::order(gConn, id)->doneBy, "刘洋");
}

// An order deleted at another workstation is told as deleted whatever the sheet does with it,
// leaves the list read again, and nothing of it is shown or offered any more: the first order
// listed takes its place.
TEST_F(OrderWindowTest, AnOrderDeletedElsewhereIsToldAndLeavesTheList)
{
    struct Step {
        const char* name;
        std::function<QPushButton*(OrderWindow*)> button;
        int answer;   // the question asked first, if any
    };
    const Step steps[] = {
        {"保存养护单", [](OrderWindow* w) { return w->saveButton; }, -1},
        {"作废养护单", [](OrderWindow* w) { return w->voidButton; }, vbYes},
        {"派单", [](OrderWindow* w) { return w->dispatchButton; }, -1},
    };
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2", "EQ3", "EQ4"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    int listed = 4;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(w->orderList->topLevelItemCount(), listed);
        clickRow(w, 0);
        if (!w->sheetPanel->isVisible())
            ui::press(w->viewButton);
        ASSERT_TRUE(w->sheetPanel->isVisible());
        const QString number = box(w, Number);
        typeInto(w, Worker, "刘洋");
        typeInto(w, IssuedDate, "2026-12-13");
        {
            std::unique_ptr<Connection> other = secondConnection();
            other->execute("DELETE FROM 设备维保单 WHERE 维保单编号 = ?", {number});
        }
        if (s.answer >= 0)
            dialogs->answers.enqueue(s.answer);
        dialogs->clear();
        ui::press(s.button(w));
        EXPECT_EQ(dialogs->last(), "这张养护单已被其他用户删除。");
        EXPECT_EQ(count("维保单编号 = ?", {number}), 0) << "nothing written back";
        --listed;
        EXPECT_EQ(column(w, 1).size(), listed);
        EXPECT_FALSE(column(w, 1).contains(number));
        EXPECT_EQ(column(w, 0).join(' '), QStringList({"1", "2", "3"}).mid(0, listed).join(' '));
        EXPECT_FALSE(w->sheetPanel->isVisible());
        // The list read again: its first order takes the place of the one gone, marked and acted on.
        EXPECT_EQ(RowView(w->orderList).marked(), QList<int>{0});
        EXPECT_TRUE(w->viewButton->isEnabled());
    }
    // Chosen in the list after it was deleted: told the same, nothing shown.
    const QString last = column(w, 1).value(0);
    gConn.execute("DELETE FROM 设备维保单 WHERE 维保单编号 = ?", {last});
    dialogs->clear();
    clickRow(w, 0);
    EXPECT_EQ(dialogs->texts(), QStringList({"这张养护单已被其他用户删除。"}));
    EXPECT_EQ(w->orderList->topLevelItemCount(), 0);
    EXPECT_FALSE(w->viewButton->isEnabled());
}
