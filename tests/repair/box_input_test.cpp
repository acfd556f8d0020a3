// Control characters typed or pasted into the boxes of the repair windows never reach the
// database (PostgreSQL refuses a NUL, quoting the statement and its other values), and a
// database that another workstation holds is told in Chinese.
#include "platform/flexgrid.h"
#include "reception_fixture.h"
#include "support/box_input.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "repair/confirmation/confirm_window.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/followup/followup_window.h"
#include "repair/followup/questionnaire_window.h"
#include "repair/closing/requisition_window.h"
#include "repair/settings/settings_item_categories.h"
#include "repair/settings/settings_item_hours.h"
#include "repair/statistics/statistics_window.h"

namespace {
using namespace boxinput;

// Adds nothing to the reception fixture; the separate name groups these tests into a suite of
// their own.
class BoxInputTest : public ReceptionTest {};

}

// The settings grids' cell editors get the rule from the grid-editing kit, tested with each grid.
TEST_F(BoxInputTest, EveryBoxOfTheRepairWindowsDropsControlCharacters)
{
    // Each opener returns its window as a plain Form*, so one loop can check windows of unrelated
    // types.
    struct Case {
        const char* window;
        std::function<Form*()> open;
    };
    const Case cases[] = {
        {"reception", [] { return Forms::show<ReceptionWindow>(); }},
        {"dispatch", [] { return Forms::show<DispatchWindow>(); }},
        {"closing", [] { return Forms::show<ClosingWindow>(); }},
        {"follow-up", [] { return Forms::show<FollowUpWindow>(); }},
        {"confirmation", [] { return Forms::show<ConfirmationWindow>(); }},
        {"questionnaire", [] { return Forms::show<QuestionnaireWindow>(); }},
        {"requisitions", [] { return Forms::show<RequisitionWindow>(); }},
        {"statistics", [] { return Forms::show<RepairStatisticsWindow>(); }},
        {"item categories", [] { return Forms::show<ItemCategorySettingsWindow>(); }},
        {"item hours", [] { return Forms::show<ItemHoursSettingsWindow>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Form* f = c.open();
        // An assertion, not an expectation, because the lines below use the pointer.
        ASSERT_NE(f, nullptr);
        // Without this, a window in which no boxes were found would pass the next check with
        // nothing examined.
        EXPECT_FALSE(typingBoxes(f).isEmpty());
        // Comparing with an empty list, rather than testing for emptiness, lets a failure print
        // the entries that were returned.
        EXPECT_EQ(boxesKeepingControlChars(f), QStringList());
        f->Unload();
    }
}

TEST_F(BoxInputTest, ALockedEmbeddedDatabaseIsToldInChinese)
{
    // PostgreSQL locks the updated row, so a pending write to 00000001 would not hold up the other
    // orders and the steps below would not be refused.
    if (testingOnPostgres())
        GTEST_SKIP() << "a lock of the embedded database";
    open();
    // Another workstation is in the middle of a write.
    auto other = secondConnection();
    // The transaction stays open through all three steps and is rolled back after the loop.
    // Setting 报修人 to itself changes no data but still counts as a write, which is what takes the
    // lock.
    other->begin();
    other->execute("UPDATE PG派工单 SET 报修人 = 报修人 WHERE 编号 = '00000001'");

    // `lead` is the first line of the message expected for that action. The steps share one window
    // and run in order: the third relies on the new request that the second failed to save.
    struct Case {
        const char* step;
        std::function<void()> act;
        QString lead;
    };
    const Case cases[] = {
        {"void",
         [&] {
             click("00000005");
             // Queued before the button is pressed, since the question comes up while the press is
             // being handled.
             dialogs->answers.enqueue(vbYes);
             ui::press(w->requestPanel->voidButton);
         },
         "作废未能保存。"},
        {"new request",
         [&] {
             ui::press(w->requestPanel->newButton);
             typeInto(w->requestPanel->requesterBox, "丁一");
             typeInto(w->requestPanel->addressBox, "翠湖花园2幢101室");
             typeInto(w->requestPanel->contentBox, "水管爆裂");
             ui::press(w->requestPanel->saveButton);
         },
         "报修单未能保存。"},
        {"dispatch",
         [&] {
             // The unsaved new request is given up first.
             dialogs->answers.enqueue(vbYes);
             click("00000008");
             chooseStaff("0104");
             ui::press(w->requestPanel->dispatchButton);
         },
         "派工未能保存。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Emptied before each step so that `last()` cannot return the message of the step before.
        dialogs->clear();
        c.act();
        const QString told = dialogs->last();
        // Only the start and the end of the message are compared; the error number between them is
        // left open.
        EXPECT_TRUE(told.startsWith(c.lead + "\n错误号：")) << told.toStdString();
        EXPECT_TRUE(told.endsWith("\n错误描述：另一位用户正在写入数据库，这次的修改没有保存，请稍候再试。")) << told.toStdString();
        // The engine's own English wording must not show through beside the Chinese text.
        EXPECT_FALSE(told.contains("locked")) << told.toStdString();
    }
    other->rollback();
    // Still the nine orders of the fixture, so the refused new request left no row behind.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), 9);
    EXPECT_TRUE(order("00000008").isNull(0, "派工日期"));
    EXPECT_TRUE(order("00000005").isNull(0, "撤消时间"));
    // The repairman chosen for the refused dispatch is still on screen, unsaved.
    dialogs->answers.enqueue(vbYes);
    // Unloading with the unsaved repairman raises the question checked next, and the yes queued
    // above answers it.
    w->Unload();
    EXPECT_EQ(dialogs->last(), "任务单00000008的修改还没有保存，放弃修改吗？");
}

TEST_F(BoxInputTest, APastedNulNeverReachesTheListFilters)
{
    // The requester filter of the order list.
    open();
    ui::press(w->filterBar->options(3));
    // The NUL sits inside the name, so "张晓", NUL, "明" must close up to "张晓明". Finding order
    // 00000003 then shows that the cleaned text still works as a filter.
    ui::paste(w->filterBar->requester, QStringLiteral("张晓") + QChar(0) + QStringLiteral("明"));
    EXPECT_EQ(w->filterBar->requester->text(), "张晓明");
    ui::press(w->filterBar->okButton);
    EXPECT_EQ(listedNumbers(), QStringList{"00000003"});
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    w->Unload();

    // The search box of the repair statistics.
    auto* s = Forms::show<RepairStatisticsWindow>();
    s->resize(1400, 900);
    s->bySearchCheck->setChecked(true);
    s->searchFieldBox->setCurrentIndex(s->searchFieldBox->findText("地址"));
    ui::paste(s->searchBox, QStringLiteral("翠湖花园1") + QChar(0) + QStringLiteral("幢201"));
    EXPECT_EQ(s->searchBox->text(), "翠湖花园1幢201");
    s->dateRangeOption->click();
    // A fixed range keeps the result from depending on the day the test runs.
    s->fromBox->setDate(QDate(2026, 11, 1));
    s->toBox->setDate(QDate(2026, 12, 31));
    ui::press(s->searchButton);
    // Two rows are the heading, row 0, and one match. The assertion stops the test before row 1 is
    // read if nothing was found.
    ASSERT_EQ(s->orderGrid->Rows(), 2);
    EXPECT_EQ(s->orderGrid->TextMatrix(1, RepairStatisticsWindow::ColNumber), "00000008");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    s->Unload();
}

TEST_F(BoxInputTest, APastedNulNeverReachesTheRequisitionFilter)
{
    // 维修单编号 ties this requisition to order 00000008, the number the filter looks for below.
    exec("INSERT INTO KC领用单 (领用单编号, 流水号, 仓库编号, 部门编号, 领用人工号, 材料编号, 材料名称, 领出数量, 维修单编号, 提交日期)"
         " VALUES ('LY-202612-000001', 1, 'K01', 'D01', '0104', 'SN001', '水龙头', 1, '00000008', '2026-12-12 00:00:00')");
    auto* r = Forms::show<RequisitionWindow>();
    r->resize(1300, 800);
    ui::press(r->searchOption);
    r->byOrderCheck->setChecked(true);
    // The NUL is joined on as a QChar because "\0" written straight before digits would be read as
    // a longer octal escape: "000\000008" gives 000, NUL, 008 and loses two zeros.
    ui::paste(r->orderBox, QStringLiteral("000") + QChar(0) + QStringLiteral("00008"));
    EXPECT_EQ(r->orderBox->text(), "00000008");
    ui::press(r->searchButton);
    EXPECT_EQ(r->requisitionGrid->Rows(), 2);
    EXPECT_EQ(r->requisitionGrid->TextMatrix(1, 6), "LY-202612-000001");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    r->Unload();
}

TEST_F(BoxInputTest, APastedNulNeverReachesTheClosingRecord)
{
    // An order dispatched to 刘洋, at the closing desk.
    exec("UPDATE PG派工单 SET 派工日期 = '2026-12-12 09:00:00', 维修人 = '0104', 派工人 = '张伟' WHERE 编号 = '00000008'");
    auto* c = Forms::show<ClosingWindow>();
    c->resize(1400, 900);
    // Stays -1 when the order is not in the work list, which the assertion after the loop catches
    // before a cell is clicked.
    int row = -1;
    for (int r = 1; r < c->workList->Rows(); ++r)
        if (c->workList->TextMatrix(r, 1) == "00000008")
            row = r;
    ASSERT_GT(row, 0);
    ui::clickCell(c->workList, row, 1);
    ui::press(c->closeOrderButton);
    // The four boxes are pasted into only once the record panel is up.
    ASSERT_TRUE(c->recordPanel->faultBox->isVisible());
    ClosingRecordPanel* p = c->recordPanel;
    QPlainTextEdit* const boxes[] = {p->faultBox, p->processBox, p->consumptionBox, p->adviceBox};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QPlainTextEdit* box = boxes[i];
        // These boxes take several lines, so the line break must survive although it is a control
        // character itself. The NUL in the first line and the escape (0x1b) opening the second are
        // dropped, leaving "阀芯磨损" and "更换" on two lines.
        ui::paste(box, QStringLiteral("阀芯") + QChar(0) + QStringLiteral("磨损\n") + QChar(0x1b) + QStringLiteral("更换"));
        EXPECT_EQ(box->toPlainText(), "阀芯磨损\n更换");
    }
    c->Unload();
}
