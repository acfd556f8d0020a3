// The order window as the department's clerk uses it: the month's orders generated from the
// plans (and not again), hand-made orders with their numbers, and the sheet's steps from open
// to dispatched to closed or voided, each refused when the order is not in its state.
#include "order_fixture.h"
#include <QCalendarWidget>
#include <QTest>
#include <QListWidget>

using namespace ordersheet;

TEST_F(OrderWindowTest, GenerationOrdersEveryUnorderedLineOfTheMonthOnce)
{
    // D01: an unsubmitted plan with two open lines and an ordered one; a rejected plan; a line of
    // equipment no longer stored. D02's plan of the month, a yearly plan and another month's.
    const QList<qint64> d01 = plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2", "EQ3"}, {-1, 0, 1});
    const QList<qint64> rejected = plan("YHJH01202612000002", "D01", 0, "2026年12月", {"EQ4", "EQ77"}, {}, 0);
    const QList<qint64> d02 = plan("YHJH02202612000003", "D02", 0, "2026年12月", {"EQ9"});
    const QList<qint64> yearly = plan("YHJH012026000004", "D01", 1, "2026", {"EQ1"});
    const QList<qint64> november = plan("YHJH01202611000005", "D01", 0, "2026年11月", {"EQ2"});

    OrderWindow* w = open();
    EXPECT_EQ(w->orderList->topLevelItemCount(), 0);
    newOrder(w, true);

    EXPECT_EQ(count(), 4);
    for (qint64 line : {d01[0], d01[1], d01[2], rejected[0], d02[0]})
        EXPECT_EQ(flag(line), 1) << line;
    EXPECT_EQ(flag(rejected[1]), -1) << "equipment that is not stored is not ordered";
    EXPECT_EQ(flag(yearly[0]), -1);
    EXPECT_EQ(flag(november[0]), -1);
    EXPECT_EQ(count("维保ID = ?", {d01[2]}), 0) << "the line ordered before";

    // What an order carries from its plan and line.
    const auto generated = orderstore::monthOrders(gConn, "2026年12月");
    ASSERT_EQ(generated.size(), 4);
    EXPECT_EQ(generated[0].number, "WBD000001");
    EXPECT_EQ(generated[0].serial, 1);
    EXPECT_EQ(generated[0].dept, "D01");
    EXPECT_EQ(generated[0].planNumber, "YHJH01202612000001");
    EXPECT_EQ(generated[0].equipment, "EQ1");
    EXPECT_EQ(generated[0].equipmentName, "1号生活水泵");
    EXPECT_EQ(generated[0].content, "EQ1：检查紧固，加油润滑");
    EXPECT_EQ(generated[3].dept, "D02");

    // The list shows the month's orders of every department, the first one on the sheet.
    EXPECT_EQ(column(w, 1), QStringList({"WBD000001", "WBD000002", "WBD000003", "WBD000004"}));
    EXPECT_EQ(column(w, 0), QStringList({"1", "2", "3", "4"}));
    ASSERT_TRUE(w->sheetPanel->isVisible());
    EXPECT_EQ(box(w, Number), "WBD000001");
    EXPECT_EQ(box(w, PlanNumber), "YHJH01202612000001");
    EXPECT_TRUE(w->dispatchButton->isEnabled());

    // Generating again orders nothing more.
    newOrder(w, true);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(w->orderList->topLevelItemCount(), 4);

    // Voiding an order hands its line back: the next run orders it anew, under a new number.
    clickRow(w, 1);
    ASSERT_EQ(box(w, Number), "WBD000002");
    dialogs->answers.enqueue(vbYes);
    ui::press(w->voidButton);
    EXPECT_TRUE(dialogs->saw("确认要作废WBD000002维保单?"));
    EXPECT_EQ(flag(d01[1]), 0);
    EXPECT_EQ(column(w, 1), QStringList({"WBD000001", "WBD000003", "WBD000004"}));
    EXPECT_EQ(column(w, 0), QStringList({"1", "2", "3"}));
    newOrder(w, true);
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(count("维保ID = ? AND 作废日期 IS NULL", {d01[1]}), 1);
    EXPECT_EQ(gConn.scalar("SELECT 维保单编号 FROM 设备维保单 WHERE 维保ID = ? AND 作废日期 IS NULL", {d01[1]}).toString(),
              "WBD000005");
    // The month's list after a run holds the voided order too, shown read-only.
    clickRow(w, 1);
    EXPECT_EQ(box(w, Number), "WBD000002");
    EXPECT_FALSE(w->saveButton->isEnabled());
    EXPECT_FALSE(w->voidButton->isEnabled());
    EXPECT_FALSE(w->dispatchButton->isEnabled());
    EXPECT_TRUE(w->printButton->isEnabled());
}

TEST_F(OrderWindowTest, GenerationNumbersPastNumbersTakenOtherwise)
{
    exec("INSERT INTO 设备维保单 (维保单编号, Serial_number, 部门, 年月) VALUES ('WBD000041', 41, 'D01', '2026年11月');\n"
         "INSERT INTO 设备维保单 (维保单编号, Serial_number, 部门, 年月) VALUES ('WBD000042', 7, 'D01', '2026年11月');\n");
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2"});
    OrderWindow* w = open();
    newOrder(w, true);
    EXPECT_EQ(column(w, 1), QStringList({"WBD000043", "WBD000044"}));
    EXPECT_EQ(gConn.scalar("SELECT Serial_number FROM 设备维保单 WHERE 维保单编号 = 'WBD000043'").toInt(), 43);
}

TEST_F(OrderWindowTest, TwoWorkstationsGeneratingTheSameMonthOrderEachLineOnce)
{
    const QList<qint64> lines = plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2", "EQ3"});
    std::unique_ptr<Connection> other = secondConnection();
    EXPECT_EQ(orderstore::generate(*other, "2026年12月"), 3);
    EXPECT_EQ(orderstore::generate(gConn, "2026年12月"), 0);
    EXPECT_EQ(count(), 3);
}

TEST_F(OrderWindowTest, AHandMadeOrderTakesTheNextFreeNumberOnSaving)
{
    exec("INSERT INTO 设备维保单 (维保单编号, Serial_number, 部门, 年月) VALUES ('WBD000006', 6, 'D01', '2026年12月');\n"
         "INSERT INTO 设备维保单 (维保单编号, Serial_number, 部门, 年月) VALUES ('WBD000007', 3, 'D01', '2026年11月');\n");
    OrderWindow* w = open();
    ASSERT_EQ(w->orderList->topLevelItemCount(), 1);
    newOrder(w, false);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    EXPECT_EQ(w->newButton->text(), "取消新增");
    EXPECT_EQ(box(w, Number), "WBD000008") << "the provisional number skips a stored one";
    EXPECT_TRUE(w->sheet->isLocked(Number));
    EXPECT_FALSE(w->sheet->isLocked(Content));
    EXPECT_TRUE(w->sheet->isLocked(Result));
    EXPECT_FALSE(w->viewButton->isEnabled());
    EXPECT_FALSE(w->dispatchButton->isEnabled());

    // The equipment comes from the department's list: the name into the box, the code kept.
    ui::press(w->sheet->pickButton);
    ASSERT_TRUE(w->sheet->equipmentList->isVisible());
    EXPECT_EQ(w->sheet->equipmentList->count(), 4);
    ui::clickItem(w->sheet->equipmentList, "EQ4 1号客梯");
    EXPECT_EQ(box(w, EquipmentName), "1号客梯");
    EXPECT_FALSE(w->sheet->equipmentList->isVisible());
    typeInto(w, Worker, "刘洋");
    typeInto(w, Content, "检查门机\n清洁导轨");

    // An impossible 维保日期 is refused before anything is written.
    typeInto(w, WorkDate, "2026-13-40");
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入合法维保日期");
    EXPECT_EQ(count(), 2);
    typeInto(w, WorkDate, "");
    ui::press(w->saveButton);

    ASSERT_EQ(count(), 3);
    const auto rows = orderstore::departmentOrders(gConn, "D01", "2026年12月", true);
    ASSERT_EQ(rows.size(), 2);
    const orderstore::Order& o = rows[1];
    EXPECT_EQ(o.number, "WBD000008");
    EXPECT_EQ(o.serial, 8);
    EXPECT_EQ(o.equipment, "EQ4");
    EXPECT_EQ(o.equipmentName, "1号客梯");
    EXPECT_EQ(o.worker, "刘洋");
    EXPECT_EQ(o.content, "检查门机\n清洁导轨");
    EXPECT_FALSE(o.workDate.isValid());
    EXPECT_EQ(o.planLine, 0);
    // The list gains the row, the sheet stays on the stored order ready to dispatch.
    EXPECT_EQ(column(w, 1), QStringList({"WBD000006", "WBD000008"}));
    EXPECT_EQ(cell(w, 1, 4), "");
    EXPECT_EQ(w->newButton->text(), "新增养护单");
    EXPECT_EQ(w->viewButton->text(), "关闭查看");
    EXPECT_TRUE(w->dispatchButton->isEnabled());

    // An edit keeps the number and changes only what the sheet edits.
    typeInto(w, Worker, "陈静");
    typeInto(w, WorkDate, "2026-12-20");
    ui::press(w->saveButton);
    const auto edited = orderstore::order(gConn, o.id);
    EXPECT_EQ(edited->number, "WBD000008");
    EXPECT_EQ(edited->serial, 8);
    EXPECT_EQ(edited->worker, "陈静");
    EXPECT_EQ(edited->workDate, QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
    EXPECT_EQ(cell(w, 1, 3), "陈静");
    EXPECT_EQ(cell(w, 1, 4), "2026-12-20");

    // A name typed over the picked one keeps no equipment code that would name something else.
    typeInto(w, EquipmentName, "临时水泵");
    ui::press(w->saveButton);
    EXPECT_EQ(orderstore::order(gConn, o.id)->equipmentName, "临时水泵");
    EXPECT_EQ(orderstore::order(gConn, o.id)->equipment, "");
    EXPECT_TRUE(w->sheet->isLocked(PlanNumber));
}

TEST_F(OrderWindowTest, CancellingOrChoosingTheDepartmentDropsANewOrder)
{
    OrderWindow* w = open();
    newOrder(w, false);
    typeInto(w, Content, "半途而废");
    ui::press(w->newButton);
    EXPECT_EQ(w->newButton->text(), "新增养护单");
    EXPECT_FALSE(w->sheetPanel->isVisible());
    EXPECT_FALSE(w->saveButton->isEnabled());
    EXPECT_EQ(box(w, Content), "");

    newOrder(w, false);
    typeInto(w, Content, "又一次");
    ui::choose(w->departmentBox, 0);
    EXPECT_FALSE(w->sheetPanel->isVisible());
    EXPECT_FALSE(w->saveButton->isEnabled());
    EXPECT_EQ(w->newButton->text(), "新增养护单");
    EXPECT_EQ(count(), 0);
}

TEST_F(OrderWindowTest, TheSheetFollowsTheOrderFromOpenToClosed)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    ASSERT_EQ(w->orderList->topLevelItemCount(), 2);
    clickRow(w, 0);
    EXPECT_FALSE(w->sheetPanel->isVisible()) << "a click shows the order; the sheet opens with 查看养护单";
    ui::press(w->viewButton);
    ASSERT_TRUE(w->sheetPanel->isVisible());

    // Open: the header and 出单 may be filled in, the clerk proposed as issuer.
    EXPECT_EQ(box(w, IssuedBy), "王建国");
    EXPECT_TRUE(w->saveButton->isEnabled());
    EXPECT_TRUE(w->voidButton->isEnabled());
    EXPECT_FALSE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->sheet->isLocked(Worker));
    EXPECT_TRUE(w->sheet->isLocked(Result));
    EXPECT_TRUE(w->sheet->isLocked(Number));

    // Dispatch refuses an empty issuer and an impossible date, writing nothing.
    typeInto(w, IssuedBy, "");
    ui::press(w->dispatchButton);
    EXPECT_EQ(dialogs->last(), "请输入派单人");
    typeInto(w, IssuedBy, "王建国");
    typeInto(w, IssuedDate, "2015-13-40");
    ui::press(w->dispatchButton);
    EXPECT_EQ(dialogs->last(), "请输入合法派单日期");
    EXPECT_EQ(box(w, IssuedDate), "2026-12-13");
    EXPECT_EQ(count("派单日期 IS NOT NULL"), 0);
    ui::press(w->dispatchButton);
    EXPECT_EQ(count("派单日期 IS NOT NULL"), 1);
    EXPECT_EQ(cell(w, 0, 5), "2026-12-13");

    // Dispatched: only the result and the closing are open, the clerk proposed as closer.
    EXPECT_FALSE(w->dispatchButton->isEnabled());
    EXPECT_FALSE(w->saveButton->isEnabled());
    EXPECT_FALSE(w->voidButton->isEnabled());
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_TRUE(w->sheet->isLocked(Worker));
    EXPECT_FALSE(w->sheet->isLocked(Result));
    EXPECT_EQ(box(w, ClosedBy), "王建国");

    // Closing checks the boxes in order; a refusal writes nothing.
    struct Step {
        int box;
        const char* value;
        const char* refusal;
    };
    const Step steps[] = {
        {Result, "已检查紧固，运行正常", "请输入完成情况"},
        {DoneDate, "2026-12-13", "请输入合法完成日期"},
        {DoneBy, "刘洋", "请输入完成人"},
        {AcceptedBy, "王建国", "请输入验收人"},
    };
    for (const Step& s : steps) {
        ui::press(w->closeButton);
        EXPECT_EQ(dialogs->last(), s.refusal);
        EXPECT_EQ(count("销单日期 IS NOT NULL"), 0);
        typeInto(w, s.box, s.value);
    }
    ui::press(w->closeButton);   // 销单日期 is empty: refused, filled with today
    EXPECT_EQ(dialogs->last(), "请输入合法销单日期");
    EXPECT_EQ(box(w, ClosedDate), "2026-12-13");
    ui::press(w->closeButton);
    const auto closed = orderstore::order(gConn, orderstore::monthOrders(gConn, "2026年12月")[0].id);
    EXPECT_EQ(closed->result, "已检查紧固，运行正常");
    EXPECT_EQ(closed->doneBy, "刘洋");
    EXPECT_EQ(closed->acceptedBy, "王建国");
    EXPECT_EQ(closed->closedBy, "王建国");
    EXPECT_EQ(closed->closedDate, QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    EXPECT_EQ(cell(w, 0, 7), "2026-12-13");

    // Closed: nothing but printing.
    for (QPushButton* b : {w->saveButton, w->voidButton, w->dispatchButton, w->closeButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w->printButton->isEnabled());
    for (int i = 0; i < BoxCount; ++i)
        EXPECT_TRUE(w->sheet->isLocked(i)) << i;

    // With 只显示未完成的养护单 ticked the closed order leaves the list at the next listing.
    ui::choose(w->departmentBox, 0);
    EXPECT_EQ(column(w, 1), QStringList({"WBD000002"}));
    ui::press(w->openOnlyBox);
    ui::choose(w->departmentBox, 0);
    EXPECT_EQ(column(w, 1), QStringList({"WBD000001", "WBD000002"}));
}

TEST_F(OrderWindowTest, AnOrderChangedByAnotherWorkstationIsNotWrittenOver)
{
    OrderWindow* w = openGeneratedOrder();
    const qint64 id = orderstore::monthOrders(gConn, "2026年12月")[0].id;

    // Dispatched elsewhere meanwhile: voiding and saving here are refused and the sheet re-read.
    std::unique_ptr<Connection> other = secondConnection();
    ASSERT_TRUE(orderstore::dispatch(*other, id, "张伟", QDateTime(QDate(2026, 12, 12), QTime(0, 0))));
    typeInto(w, Worker, "不该写入");
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "这张养护单刚被其他用户处理过，已重新读入它的当前状态。");
    EXPECT_EQ(orderstore::order(gConn, id)->worker, "");
    EXPECT_EQ(box(w, IssuedBy), "张伟");
    EXPECT_TRUE(w->closeButton->isEnabled());
    EXPECT_FALSE(w->voidButton->isEnabled());
    EXPECT_EQ(count("作废日期 IS NOT NULL"), 0);
}

// The demo company alone, without the small register above.
class OrderDemoTest : public OrderWindowTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};

TEST_F(OrderDemoTest, TheDemoMonthListsTheLiveOrdersOfTheDepartment)
{
    OrderWindow* w = open();
    EXPECT_EQ(w->departmentBox->currentText(), "D01 工程部");
    EXPECT_EQ(w->monthBox->text(), "2026年12月");
    // Open and dispatched ones; closed ones only when asked; voided ones never.
    EXPECT_GE(w->orderList->topLevelItemCount(), 3);
    EXPECT_TRUE(column(w, 1).contains("WBD000003"));
    EXPECT_FALSE(column(w, 1).contains("WBD000004"));
    EXPECT_FALSE(column(w, 1).contains("WBD000005"));
    ui::press(w->openOnlyBox);
    ui::choose(w->departmentBox, 0);
    EXPECT_TRUE(column(w, 1).contains("WBD000004"));
    EXPECT_FALSE(column(w, 1).contains("WBD000005"));
}

// The list's last column, the order's ID the sheet reads, stays too narrow to read however wide
// the window is; the other columns keep their widths.
TEST_F(OrderWindowTest, TheIdColumnStaysTooNarrowToReadAtAnyWidth)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    ASSERT_EQ(w->orderList->topLevelItemCount(), 2);
    const int widths[] = {500, 1500, 2500, 2500, 1740, 1700, 1700, 1700, 30};
    for (int windowWidth : {1000, 1300, 1900}) {
        SCOPED_TRACE(windowWidth);
        w->resize(windowWidth, 760);
        QApplication::processEvents();
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(w->orderList->columnWidth(c), widths[c] / 15) << c;
    }
    clickRow(w, 1);
    EXPECT_EQ(box(w, Number), cell(w, 1, 1)) << "the sheet shows the order the ID names";
}

TEST_F(OrderWindowTest, TheCalendarOffersTheDaysOfTheChosenMonth)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    clickRow(w, 0);
    ui::press(w->viewButton);
    QCalendarWidget* calendar = w->sheet->calendar;

    // A click on 维保日期 opens it; a day goes into the box as the sheet reads dates.
    ui::mouseClick(w->sheet->box(WorkDate), {5, 5});
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 12, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 12, 31));
    ui::clickDate(calendar, QDate(2026, 12, 20));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(box(w, WorkDate), "2026-12-20");

    // Another month narrows it to that month's days (a leap February has 29).
    const struct {
        QDate month;
        int days;
    } months[] = {{QDate(2016, 2, 1), 29}, {QDate(2015, 2, 1), 28}, {QDate(2026, 4, 1), 30}, {QDate(2026, 1, 1), 31}};
    // The arrow keys step the picker's year and month as a user would.
    auto stepTo = [w](const QDate& month) {
        w->monthBox->setFocus();
        for (auto [section, have, want] : {std::tuple{QDateTimeEdit::YearSection, w->monthBox->date().year(), month.year()},
                                           std::tuple{QDateTimeEdit::MonthSection, w->monthBox->date().month(), month.month()}}) {
            w->monthBox->setCurrentSection(section);
            for (int i = have; i != want; i += want > have ? 1 : -1)
                ui::pressKey(w->monthBox, want > have ? Qt::Key_Up : Qt::Key_Down);
        }
    };
    for (const auto& m : months) {
        stepTo(m.month);
        ASSERT_EQ(w->monthBox->date().month(), m.month.month()) << m.month.toString().toStdString();
        EXPECT_EQ(calendar->minimumDate(), m.month);
        EXPECT_EQ(calendar->maximumDate(), QDate(m.month.year(), m.month.month(), m.days));
    }

    // While a new order is entered only 维保日期 takes a day; the later steps' dates do not.
    newOrder(w, false);
    ui::mouseClick(w->sheet->box(DoneDate), {5, 5});
    EXPECT_FALSE(calendar->isVisible());
    ui::mouseClick(w->sheet->box(WorkDate), {5, 5});
    EXPECT_TRUE(calendar->isVisible());
}

// The list of orders follows the arrow keys as it follows a click: the order the list highlights
// is the one the sheet shows as it opens.
TEST_F(OrderWindowTest, TheArrowKeysShowTheOrderAsAClickDoes)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open();
    ASSERT_EQ(w->orderList->topLevelItemCount(), 2);
    clickRow(w, 0);
    const QString first = box(w, Number);
    ASSERT_EQ(first, cell(w, 0, 1));
    QTest::keyClick(w->orderList, Qt::Key_Down);
    ASSERT_EQ(w->orderList->indexOfTopLevelItem(w->orderList->currentItem()), 1);
    EXPECT_EQ(box(w, Number), cell(w, 1, 1));
    QTest::keyClick(w->orderList, Qt::Key_Up);
    EXPECT_EQ(box(w, Number), first);
    QTest::keyClick(w->orderList, Qt::Key_Down);
    ui::press(w->viewButton);
    ASSERT_TRUE(w->sheetPanel->isVisible());
    EXPECT_EQ(box(w, Number), cell(w, 1, 1));
}

// The department is chosen from a list that opens below its box at the first click, and its
// orders are listed at once.
TEST_F(OrderWindowTest, TheDepartmentListOpensBelowItsBoxAndOneClickOnTheEntryListsTheOrders)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1", "EQ2"});
    orderstore::generate(gConn, "2026年12月");
    OrderWindow* w = open(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->orderList->topLevelItemCount(), 0);
    QRect list;
    ui::clickChoose(w->departmentBox, 0, &list);
    EXPECT_GE(list.top(), w->departmentBox->mapToGlobal(QPoint(0, w->departmentBox->height())).y() - 1)
        << "the list lies below the box, not over it";
    EXPECT_EQ(w->departmentBox->currentText(), "D01 工程部");
    EXPECT_EQ(w->orderList->topLevelItemCount(), 2);
}

// 维保日期's calendar from the keys alone: F4 (or Alt+Down) in the box opens it with the keys in
// it, the arrows move the day, Esc puts it away back to the box, Enter takes the day reached.
TEST_F(OrderWindowTest, TheCalendarOfADateBoxIsWorkedByTheKeys)
{
    OrderWindow* w = openGeneratedOrder();
    QCalendarWidget* calendar = w->sheet->calendar;
    QWidget* dateBox = w->sheet->box(WorkDate);
    const auto focusIn = [](QWidget* part) { return part == QApplication::focusWidget() || part->isAncestorOf(QApplication::focusWidget()); };
    struct Opening {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Opening& o : {Opening{Qt::Key_F4, Qt::NoModifier}, Opening{Qt::Key_Down, Qt::AltModifier}}) {
        dateBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dateBox, o.key, o.mods);
        ASSERT_TRUE(calendar->isVisible());
        EXPECT_TRUE(focusIn(calendar));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dateBox);
    }
    QTest::keyClick(dateBox, Qt::Key_F4);
    ASSERT_TRUE(focusIn(calendar));
    calendar->setSelectedDate(QDate(2026, 12, 10));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(box(w, WorkDate), "2026-12-18");
    EXPECT_EQ(QApplication::focusWidget(), dateBox);
}

// 维保日期 shows a stored time whole in its narrow box, and its calendar opened by a click takes
// the keys as one opened by F4 does.
TEST_F(OrderWindowTest, TheWorkDateShowsWholeAndItsCalendarTakesTheKeysFromAClick)
{
    plan("YHJH01202612000001", "D01", 0, "2026年12月", {"EQ1"});
    orderstore::generate(gConn, "2026年12月");
    exec("UPDATE 设备维保单 SET 维保日期 = '2026-12-16 14:35:00'");
    OrderWindow* w = open();
    ui::activateWindowOf(w);
    clickRow(w, 0);
    ui::press(w->viewButton);
    auto* dateBox = qobject_cast<QLineEdit*>(w->sheet->box(WorkDate));
    ASSERT_NE(dateBox, nullptr);
    ASSERT_EQ(dateBox->text(), "2026-12-16 14:35");
    // Whole: the end of the text lies where the text ends, nothing of its start scrolled away.
    dateBox->home(false);
    const int start = dateBox->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    dateBox->end(false);
    const int end = dateBox->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    EXPECT_EQ(end - start, dateBox->fontMetrics().horizontalAdvance(dateBox->text()));
    EXPECT_LE(dateBox->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), dateBox->width());

    QCalendarWidget* calendar = w->sheet->calendar;
    ui::mouseClick(dateBox, {5, 5});
    ASSERT_TRUE(calendar->isVisible());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (focus == calendar || calendar->isAncestorOf(focus)))
        << (focus ? focus->metaObject()->className() : "nothing");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dateBox);
}

// A one-line box drawn smaller as its text outgrows it (维保人(单位)) takes every key typed and
// every paste where the cursor is: fitting the text never moves the focus or the cursor.
TEST_F(OrderWindowTest, AFittedBoxKeepsTheFocusAndTheCursorWhileTypingAndPasting)
{
    OrderWindow* w = openGeneratedOrder();
    ui::activateWindowOf(w);
    auto* worker = qobject_cast<QLineEdit*>(w->sheet->box(Worker));
    ASSERT_NE(worker, nullptr);
    ASSERT_FALSE(worker->isReadOnly());
    const double fullSize = worker->font().pointSizeF();
    ui::mouseClick(worker, {5, 5});
    ASSERT_EQ(QApplication::focusWidget(), worker);
    worker->end(false);
    QString expected = worker->text();
    for (const QChar ch : QString("上海迅达电梯有限公司第三维保站张师傅及李师傅，另请物业工程部王主管到场配合")) {
        ui::key(QApplication::focusWidget(), 0, QString(ch));
        expected += ch;
        ASSERT_EQ(QApplication::focusWidget(), worker) << expected.toStdString();
        ASSERT_EQ(worker->text(), expected);
        ASSERT_EQ(worker->cursorPosition(), expected.size());
    }
    EXPECT_LT(worker->font().pointSizeF(), fullSize) << "drawn smaller to show it whole";

    // A paste inside the text: kept whole, the cursor after it, the next key typed beside it.
    const QString pasted = "（外包单位，长期合作）";
    worker->setCursorPosition(2);
    ui::paste(QApplication::focusWidget(), pasted);
    expected.insert(2, pasted);
    EXPECT_EQ(worker->text(), expected);
    EXPECT_EQ(worker->cursorPosition(), 2 + pasted.size());
    ui::key(QApplication::focusWidget(), 0, "甲");
    expected.insert(2 + pasted.size(), "甲");
    EXPECT_EQ(worker->text(), expected);
    EXPECT_EQ(QApplication::focusWidget(), worker);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" / ").toStdString();
}

// 序 shows the running number of every row whole, the thousandth too.
TEST_F(OrderWindowTest, TheRunningNumberShowsWholeFromTheThousandthRow)
{
    {
        Transaction t(gConn);
        for (int i = 1; i <= 1001; ++i)
            gConn.insert("设备维保单", {{"维保单编号", QString("WBD%1").arg(i, 6, 10, QChar('0'))}, {"Serial_number", i},
                                        {"部门", "D01"}, {"年月", "2026年12月"}, {"设备", "EQ1"}, {"设备名称", "1号生活水泵"}});
        t.commit();
    }
    OrderWindow* w = open();
    ASSERT_EQ(w->orderList->topLevelItemCount(), 1001);
    QTreeWidget* list = w->orderList;
    for (const int row : {8, 98, 998, 1000}) {
        const QModelIndex number = list->model()->index(row, 0);
        ASSERT_EQ(number.data().toString(), QString::number(row + 1));
        EXPECT_GE(list->columnWidth(0), list->sizeHintForIndex(number).width()) << "row " << row + 1;
    }
}

// 设备设施名称's list opens by its "…" or by F4 and Alt+Down in the box, takes the keys, picks by
// Enter and goes away on Esc back to the box.
TEST_F(OrderWindowTest, TheEquipmentListOpensByTheKeysAndTakesThem)
{
    OrderWindow* w = openGeneratedOrder();
    ui::activateWindowOf(w);
    QListWidget* list = w->sheet->equipmentList;
    QWidget* nameBox = w->sheet->box(EquipmentName);
    const auto focusIn = [list] { return QApplication::focusWidget() == list; };
    const struct {
        const char* how;
        std::function<void()> open;
    } openings[] = {
        {"F4", [&] { nameBox->setFocus(Qt::TabFocusReason); QTest::keyClick(nameBox, Qt::Key_F4); }},
        {"Alt+Down", [&] { nameBox->setFocus(Qt::TabFocusReason); QTest::keyClick(nameBox, Qt::Key_Down, Qt::AltModifier); }},
        {"its …", [&] { ui::press(w->sheet->pickButton); }},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.how);
        o.open();
        ASSERT_TRUE(list->isVisible());
        EXPECT_TRUE(focusIn());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), nameBox);
    }
    QTest::keyClick(nameBox, Qt::Key_F4);
    ASSERT_TRUE(focusIn());
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box(w, EquipmentName), list->item(1)->text().section(' ', 1));
}
