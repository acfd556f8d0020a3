/*
 * Drives the reception window by simulated presses, clicks, keys and typing, and compares three
 * places that have to agree: the request panel, the cells of the list and the row in PG派工单. A test
 * usually puts its rows in place, opens the window with open(), chooses an order with click() and
 * reads the outcome back with order(), rowOf() and rowState(). Answers to questions go into
 * dialogs->answers before the press that raises the question, and the texts raised pile up in
 * dialogs until clear(). A second connection or a direct statement plays another desk or program,
 * so the window then works from what it loaded earlier. Times the window stamps itself are
 * expected at 2026-12-13 10:00.
 */
#include "../reception_fixture.h"
#include "../grid_cells.h"
#include "support/row_views.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/repair_order.h"
#include "repair/task_sheet_print_window.h"
#include "repair/task_sheet_view_window.h"
#include "services/print_dialog.h"
#include "widgets/grid_cells.h"
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <algorithm>

TEST_F(ReceptionTest, OpensWithTheMonthsRequestsAndItsLists)
{
    ASSERT_TRUE(Menu::open("报修接待及派工"));
    // The window is opened here through its menu text, so w has to be fetched from Forms by hand
    // before the checks below can read the window through it.
    w = Forms::instance<ReceptionWindow>();
    ASSERT_NE(w, nullptr);
    // Not listed: last month's closed order and the void one.
    EXPECT_EQ(listedNumbers(), QStringList({"00000002", "00000003", "00000004", "00000005", "00000006", "00000008", "00000009"}));
    FlexGrid* g = w->workList;
    EXPECT_EQ(g->Cols(), 28);
    // 维修人 is filled by the staff picker only: it looks as every box a pick fills does.
    QLineEdit* repairman = w->requestPanel->repairmanBox->line();
    EXPECT_EQ(repairman->palette().color(QPalette::Base), repairman->palette().color(QPalette::Window));
    // Columns 20 to 27 have no width but still carry values the other tests read from them: 20 the
    // contractor's firm, 21 warranty, 22 paid service, 23 the office code and 27 the ID of the
    // database row. Giving them a width would put these on the screen.
    for (int c = 20; c <= 27; ++c)
        EXPECT_EQ(g->ColWidth(c), 0) << c;
    // The stages as rowState() numbers them: 0 not yet dispatched, 1 dispatched, 2 closed, 3
    // handed up; a voided row gives -1. Column 12 serves two stages: it holds the dispatch time,
    // or the time of handing up with 提交 in front, as 00000006 shows. Column 18 names who repairs,
    // and stays empty until somebody is set.
    const struct {
        const char* number;
        int state;
        const char* col12;
        const char* col18;
    } rows[] = {
        {"00000002", 0, "", ""},
        {"00000003", 2, "2026/12/08 10:00", "维保单位"},
        {"00000005", 1, "2026/12/11 10:00", "0105 陈静"},
        {"00000006", 3, "提交2026/12/12 10:00", ""},
        {"00000008", 0, "", ""},
    };
    for (const auto& r : rows) {
        const int row = rowOf(r.number);
        SCOPED_TRACE(r.number);
        EXPECT_EQ(w->rowState(row), r.state);
        EXPECT_EQ(g->TextMatrix(row, 12), QString::fromUtf8(r.col12));
        EXPECT_EQ(g->TextMatrix(row, 18), QString::fromUtf8(r.col18));
    }
    // Handed up: the blue picture of the legend's fourth entry.
    EXPECT_EQ(pictureCentre(g->CellPicture(rowOf("00000006"), 1)), QColor(0, 162, 232));
    EXPECT_EQ(pictureCentre(w->legendPictures[3]->pixmap()), QColor(0, 162, 232));
    EXPECT_EQ(w->legendTexts[3]->text(), "已提交上级派工");
    // The list writes a time with slashes, while the boxes of the request panel write the same
    // kind of value with hyphens, so expected texts can't be copied from one to the other.
    EXPECT_EQ(g->TextMatrix(rowOf("00000004"), 7), "2026/12/10 10:00");
    EXPECT_EQ(g->TextMatrix(rowOf("00000004"), 27), gConn.scalar("SELECT ID FROM PG派工单 WHERE 编号 = '00000004'").toString());
    // Three lines of content: three and a half line heights (at least) instead of one.
    EXPECT_GT(g->RowHeight(rowOf("00000004")), 2 * g->RowHeight(rowOf("00000002")));

    EXPECT_EQ(w->requestPanel->receptionistBox->currentText(), gUserName);
    // The kept index is checked beside the current text: the box could show the right name while
    // receptionistIndex points at another entry.
    EXPECT_EQ(w->requestPanel->receptionistBox->itemText(w->receptionistIndex), gUserName);
    // item() gives null beyond the end of the list, so the count is asserted before three entries
    // are read. The contractor entry comes first and has no staff number; staff follow as number,
    // space, name, tab and post.
    ASSERT_GE(w->repairmanPicker->list->count(), 3);
    EXPECT_EQ(w->repairmanPicker->list->item(0)->text(), "维保单位");
    EXPECT_EQ(w->repairmanPicker->list->item(1)->text(), "0103 张伟\t派工调度员");
    EXPECT_EQ(w->repairmanPicker->list->item(2)->text(), "0104 刘洋\t维修工");
    // The special right shows every office.
    EXPECT_EQ(w->addressPicker->offices->count(), 3);
    // An office entry is its code, a space and its name. The part before the space is what a saved
    // request holds in 管理处, so this form matters beyond the display.
    EXPECT_EQ(w->addressPicker->offices->currentText(), "01 翠湖花园管理处");
    EXPECT_EQ(w->statusPanels(2)->text(), " 工程部");
    EXPECT_TRUE(w->addressPicker->isHidden());
    EXPECT_TRUE(w->timePicker->isHidden());
}

TEST_F(ReceptionTest, WithoutTheSpecialRightOnlyTheDepartment)
{
    // The rows go before open(), because the list and the offices are checked as the window first
    // loads them. Without the right the request of the other department, 00000009, is missing and
    // the offices drop from three to two.
    gConn.execute("DELETE FROM 专项审核权限表");
    open();
    EXPECT_FALSE(listedNumbers().contains("00000009"));
    EXPECT_EQ(w->addressPicker->offices->count(), 2);
}

TEST_F(ReceptionTest, NewRequestIsNumberedStoredAndListed)
{
    open();
    ui::press(w->requestPanel->newButton);
    // One button both starts a new request and gives it up, and its text tells which of the two
    // comes next. The tests read the mode of the panel from this text: 取消 means that a new request
    // is being typed.
    EXPECT_EQ(w->requestPanel->newButton->text(), "取消");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "<保存时自动生成>");
    EXPECT_EQ(w->requestPanel->requestTimeBox->text(), "2026-12-13 10:00");
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "2026-12-13 10:00");
    // Until the first save there is no stored order and no number to print, dispatch or void, so
    // the save is the one of these four buttons left open.
    EXPECT_FALSE(w->requestPanel->printButton->isEnabled());
    EXPECT_FALSE(w->requestPanel->dispatchButton->isEnabled());
    EXPECT_FALSE(w->requestPanel->voidButton->isEnabled());
    EXPECT_TRUE(w->requestPanel->saveButton->isEnabled());

    typeInto(w->requestPanel->requesterBox, "丁一");
    typeInto(w->requestPanel->addressBox, "翠湖花园2幢101室");
    typeInto(w->requestPanel->contentBox, "水管爆裂\n地面积水\n需要关闸");
    // Typed with slashes although the box is filled with hyphens: both forms are taken, and this
    // one is stored below as the 14th at 09:30.
    typeInto(w->requestPanel->appointmentBox, "2026/12/14 09:30");
    ui::press(w->requestPanel->otherPartOption);
    typeInto(w->requestPanel->otherPlaceBox, "地下车库");
    // The order of these two presses counts. Ticking warranty clears paid service, so paid service
    // is ticked second to have both on at the save; the stored row then has 保修 1 and 费用自理 still
    // NULL.
    ui::press(w->requestPanel->warrantyCheck);
    ui::press(w->requestPanel->paidCheck);
    chooseStaff("0104");
    ui::press(w->requestPanel->saveButton);

    // The fixture's orders end at 00000009, so this one gets 00000010. 流水号 holds the same number
    // without the padding, 10.
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000010");
    EXPECT_EQ(w->requestPanel->newButton->text(), "新报修");
    const RecordSet o = order("00000010");
    ASSERT_EQ(o.count(), 1);
    EXPECT_EQ(o.value(0, "流水号").toInt(), 10);
    EXPECT_EQ(o.text(0, "部门编号"), "D01");
    EXPECT_EQ(o.text(0, "部门名称"), "工程部");
    EXPECT_EQ(o.text(0, "管理处"), "01");
    EXPECT_EQ(o.text(0, "报修人"), "丁一");
    // The box works with single line feeds, the table holds a carriage return before each of them.
    // Comparing the stored content with the box text directly would fail on content of more than
    // one line.
    EXPECT_EQ(o.text(0, "报修内容"), "水管爆裂\r\n地面积水\r\n需要关闸");
    EXPECT_TRUE(o.isNull(0, "联系电话"));
    EXPECT_EQ(o.dateTime(0, "报修时间"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(o.dateTime(0, "预约时间"), QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    EXPECT_EQ(o.text(0, "接待人"), "王建国");
    EXPECT_EQ(o.text(0, "报修来源"), "业户报修");
    EXPECT_EQ(o.text(0, "报修部位"), "地下车库");
    EXPECT_EQ(o.toInt(0, "保修"), 1);
    EXPECT_TRUE(o.isNull(0, "费用自理"));   // under warranty a new request leaves it unwritten
    // The repairman is stored as his number alone, and the list puts the name behind it: "0104"
    // becomes "0104 刘洋" in column 18. Naming him at the save is not yet a dispatch: 派工日期 stays
    // NULL, column 12 stays empty and the row keeps stage 0.
    EXPECT_EQ(o.text(0, "维修人"), "0104");
    EXPECT_EQ(o.toInt(0, "上级派工"), 0);
    EXPECT_TRUE(o.isNull(0, "派工日期"));
    // The address was typed and not picked in the address panel, so there is no household key to
    // store.
    EXPECT_TRUE(o.isNull(0, "ZH_ID"));
    EXPECT_EQ(o.toInt(0, "是否销单"), 0);

    FlexGrid* g = w->workList;
    // A saved new request is added as the last row and becomes the current one, without the list
    // being filtered again.
    const int row = g->Rows() - 1;
    EXPECT_EQ(g->Row(), row);
    const std::pair<int, QString> cells[] = {
        {2, "00000010"}, {3, "业户报修"}, {4, "丁一"}, {5, "翠湖花园2幢101室"}, {6, ""}, {7, "2026/12/13 10:00"},
        {9, "地下车库"}, {10, "2026/12/14 09:30"}, {11, "王建国"}, {12, ""}, {18, "0104 刘洋"}, {21, "是"}, {22, "否"},
        {23, "01"}, {26, "0"}, {27, o.text(0, "ID")},
    };
    for (const auto& [c, text] : cells)
        EXPECT_EQ(g->TextMatrix(row, c), text) << c;
    EXPECT_EQ(w->rowState(row), 0);
    // Both orders have three lines of content, so a row added after a save has to grow exactly as
    // one loaded at the opening does.
    EXPECT_EQ(g->RowHeight(row), g->RowHeight(rowOf("00000004")));
    // Reloaded from the list: the place is a free one.
    EXPECT_TRUE(w->requestPanel->otherPartOption->isChecked());
    EXPECT_EQ(w->requestPanel->otherPlaceBox->text(), "地下车库");
}

TEST_F(ReceptionTest, SaveRefusesMissingFieldsAndBadTimes)
{
    open();
    const int before = gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt();
    struct Case {
        QString requester, content, time;
        QString message;
    };
    // The cases follow the order of the checks: requester, content, then the time. The first case
    // lacks two fields but is told about the requester alone, since the save stops at the first
    // thing it refuses. A day that doesn't exist, as 30 February, is refused like plain words are.
    const Case cases[] = {
        {"", "", "2026-12-13 10:00", "请输入报修人"},
        {"甲", "", "2026-12-13 10:00", "请输入报修内容"},
        {"甲", "漏水", "明天上午", "报修时间不是有效的日期时间：明天上午"},
        {"甲", "漏水", "2026-02-30 10:00", "报修时间不是有效的日期时间：2026-02-30 10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Cleared at the start of the round, so that whatever the cancelling press of the round
        // before raised is not counted with the one message expected here.
        dialogs->clear();
        ui::press(w->requestPanel->newButton);
        typeInto(w->requestPanel->requesterBox, c.requester);
        typeInto(w->requestPanel->contentBox, c.content);
        typeInto(w->requestPanel->requestTimeBox, c.time);
        ui::press(w->requestPanel->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList{c.message});
        // A refusal leaves the panel in the new request with its typing, so the user can go on
        // from there. The press after it ends the request before the next case starts its own.
        EXPECT_EQ(w->requestPanel->newButton->text(), "取消");
        ui::press(w->requestPanel->newButton);
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM PG派工单").toInt(), before);
}

TEST_F(ReceptionTest, AListClickAsksBeforeDroppingATypedNewRequest)
{
    open();
    click("00000008");
    ui::press(w->requestPanel->newButton);
    typeInto(w->requestPanel->requesterBox, "丁一");
    // The answer has to be waiting before the click, because the question is raised and answered
    // inside it. With 否 the click changes nothing: the typed name and the new-request mode both
    // stay.
    dialogs->answers.enqueue(vbNo);
    click("00000005");
    EXPECT_EQ(dialogs->texts(), QStringList{"新报修单还没有保存，放弃它吗？"});
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "丁一");
    EXPECT_EQ(w->requestPanel->newButton->text(), "取消");
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(dialogs->last(), "请输入报修内容");   // still the new request being saved

    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    click("00000005");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000005");
    EXPECT_EQ(w->requestPanel->newButton->text(), "新报修");
    // Nothing typed yet: nothing to lose, no question.
    ui::press(w->requestPanel->newButton);
    click("00000008");
    // dialogs was not cleared since the answer above, so this is still that one question; a second
    // question for the untouched request would make the list two long.
    EXPECT_EQ(dialogs->texts(), QStringList{"新报修单还没有保存，放弃它吗？"});
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
}

TEST_F(ReceptionTest, ADoubleClickInTheAddressPanelEndsThere)
{
    open();
    ui::press(w->requestPanel->newButton);
    focusOn(w->requestPanel->addressBox);
    ui::press(w->requestPanel->addressButton);
    TreeView* t = w->addressPicker->tree;
    ui::clickNode(t, t->topLevelItem(0));   // the building: its rooms are read
    // The node's key joins the room, 10101, and the household, 100001. It can be looked up only
    // after the building was clicked, hence the null check before it is used.
    QTreeWidgetItem* room = t->node("@10101 100001");
    ASSERT_NE(room, nullptr);
    t->scrollToItem(room);
    // The point is taken in screen coordinates before the click, while the panel is still open.
    // Afterwards the panel is hidden, and the second click has to come down on the very same point
    // of the screen.
    const QPoint spot = t->viewport()->mapToGlobal(t->visualItemRect(room).center());
    ui::clickNode(t, room);   // the first click picks and closes the panel
    ASSERT_TRUE(w->addressPicker->isHidden());
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "张晓明");

    // The second click comes down on the list where the panel was.
    QWidget* behind = w->childAt(w->mapFromGlobal(spot));
    // The test proves something only if the list really lies under that point. If the layout
    // changes and something else is there, it stops here instead of passing for the wrong reason.
    ASSERT_EQ(behind, w->workList->viewport());
    ui::secondClick(behind, behind->mapFromGlobal(spot));
    // Had the list taken the second click as its own, it would have moved to another order and
    // asked about the new request. No message and an unchanged panel show that the click ended
    // with the address panel.
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(w->requestPanel->newButton->text(), "取消");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "<保存时自动生成>");
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "张晓明");

    // Only that click: the next one on the list is the user's again.
    dialogs->answers.enqueue(vbYes);
    click("00000005");
    EXPECT_EQ(dialogs->texts(), QStringList{"新报修单还没有保存，放弃它吗？"});
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000005");
}

TEST_F(ReceptionTest, LeavingAnEditedOrderAsksFirst)
{
    open();
    // Leaving by 退出 may destroy the window, after which w would dangle. The QPointer turns null by
    // itself then, so the checks on leaving can ask it first.
    QPointer<ReceptionWindow> window = w;
    // Each way of leaving is one action plus the sign that it went through. The loop runs the
    // action twice on the same edit: answered 否 it must change nothing, answered 是 it must take
    // effect.
    const struct {
        const char* action;
        std::function<void()> leave;
        std::function<bool()> left;
    } cases[] = {
        {"list click", [&] { click("00000005"); }, [&] { return w->requestPanel->numberBox->text() == "00000005"; }},
        {"新报修", [&] { ui::press(w->requestPanel->newButton); }, [&] { return w->requestPanel->newButton->text() == "取消"; }},
        {"退出", [&] { ui::press(w->requestPanel->exitButton); }, [&] { return !window || !window->isVisible(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // The round of 新报修 ends in a new request with nothing typed, so this click gets back to
        // 00000008 without a question of its own.
        click("00000008");
        typeInto(w->requestPanel->contentBox, "改过的内容");
        // Cleared after the click and the typing, so that the two messages counted at the end of
        // the round are those of the two attempts to leave.
        dialogs->clear();
        dialogs->answers.enqueue(vbNo);
        c.leave();
        EXPECT_EQ(dialogs->texts(), QStringList{"任务单00000008的修改还没有保存，放弃修改吗？"});
        EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
        EXPECT_EQ(w->requestPanel->contentBox->text(), "改过的内容");
        EXPECT_TRUE(window && window->isVisible());
        dialogs->answers.enqueue(vbYes);
        c.leave();
        EXPECT_EQ(dialogs->messages.size(), 2);
        EXPECT_TRUE(c.left());
    }
    // Three edits were given up by now, and none of them has reached the table.
    EXPECT_EQ(order("00000008").text(0, "报修内容"), "主卧墙面渗水，面积约一平方米");

    // Nothing to lose: a saved edit, and a dispatched order that cannot be saved.
    open();
    click("00000008");
    typeInto(w->requestPanel->contentBox, "改过的内容");
    ui::press(w->requestPanel->saveButton);
    click("00000005");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000005");
    typeInto(w->requestPanel->contentBox, "不能保存的修改");
    click("00000008");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
    dialogs->clear();
    ui::press(w->requestPanel->exitButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
}

TEST_F(ReceptionTest, BoxesKeepToTheirColumnsAndDropControlCharacters)
{
    open();
    ui::press(w->requestPanel->newButton);
    typeInto(w->requestPanel->requesterBox, "丁");
    // The paste is 一, two control characters and 二 behind a typed 丁. The two in the middle are
    // dropped without a message, which leaves 丁一二.
    ui::paste(w->requestPanel->requesterBox->line(), QString::fromUtf8("一") + QChar(0) + QChar(1) + QString::fromUtf8("二"));
    // A line feed and a tab are control characters as well, but they belong to the content and
    // stay: it is stored as 漏水, a line break, 严重 and the tab. The null character between them
    // goes.
    ui::paste(w->requestPanel->contentBox->lines(), QString::fromUtf8("漏水") + QChar(0) + QString::fromUtf8("\n严重\t"));
    // Longer than their columns: kept whole, and the field is named at once.
    dialogs->clear();
    ui::paste(w->requestPanel->addressBox->line(), QString(2000, QChar(0x8DEF)));
    ui::paste(w->requestPanel->phoneBox->line(), QString(120, QChar('8')));
    // Going over the limit is told at the paste as a notice, which dialogs keeps apart from the
    // messages, one for each field in the order of the pastes. The text itself stays in the box at
    // its full length, 2000 and 120 characters.
    EXPECT_EQ(dialogs->notices, QStringList({"“地址”最多可输入 300 个字，现有 2000 个。", "“联系电话”最多可输入 100 个字，现有 120 个。"}));
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "丁一二");
    EXPECT_EQ(w->requestPanel->addressBox->text().size(), 2000);
    EXPECT_EQ(w->requestPanel->phoneBox->text().size(), 120);
    // The save refuses them until they are shortened; nothing is stored cut.
    dialogs->clear();
    ui::press(w->requestPanel->saveButton);
    // Both fields are too long, but the save names the address and stops there.
    EXPECT_EQ(dialogs->texts(), QStringList{"“地址”最多可输入 300 个字，现有 2000 个。"});
    EXPECT_EQ(order("00000010").count(), 0);
    // Ctrl+A first, so that the paste replaces the long text instead of adding to it. The new
    // address has exactly 300 characters, the highest number the message allows, and has to be
    // saved.
    QTest::keyClick(w->requestPanel->addressBox->line(), Qt::Key_A, Qt::ControlModifier);
    ui::paste(w->requestPanel->addressBox->line(), QString(300, QChar(0x8DEF)));
    QTest::keyClick(w->requestPanel->phoneBox->line(), Qt::Key_A, Qt::ControlModifier);
    ui::paste(w->requestPanel->phoneBox->line(), "13800138000");
    dialogs->clear();
    ui::press(w->requestPanel->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet o = order("00000010");
    ASSERT_EQ(o.count(), 1);
    EXPECT_EQ(o.text(0, "报修人"), "丁一二");
    EXPECT_EQ(o.text(0, "地址"), QString(300, QChar(0x8DEF)));
    EXPECT_EQ(o.text(0, "联系电话"), "13800138000");
    EXPECT_EQ(o.text(0, "报修内容"), "漏水\r\n严重\t");

    // Written by another program: a control character is named at the save, nothing is written.
    gConn.execute("UPDATE PG派工单 SET 地址 = ? WHERE 编号 = '00000008'",
                  {QString::fromUtf8("翠湖花园") + QChar(1) + QString::fromUtf8("1幢201室")});
    // The row was changed under the open window, so the list is read again before the order is
    // chosen.
    ui::press(w->filterBar->okButton);
    click("00000008");
    typeInto(w->requestPanel->contentBox, "改过的内容");
    dialogs->clear();
    ui::press(w->requestPanel->saveButton);
    // A control character that arrives with a stored value is not dropped silently as in a paste:
    // the text would then differ from the stored one without the user knowing. The save names the
    // field, and the content changed along with it is held back too.
    EXPECT_EQ(dialogs->texts(), QStringList{"“地址”含有不能保存的控制字符，请删除后再保存。"});
    EXPECT_EQ(order("00000008").text(0, "报修内容"), "主卧墙面渗水，面积约一平方米");
    typeInto(w->requestPanel->addressBox, "翠湖花园1幢201室");
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(order("00000008").text(0, "地址"), "翠湖花园1幢201室");
    // The content typed before the refusal was kept in its box, so correcting the address alone is
    // enough to save both.
    EXPECT_EQ(order("00000008").text(0, "报修内容"), "改过的内容");
}

TEST_F(ReceptionTest, AVeryLongAddressIsCutInItsCellAndWholeInItsTooltip)
{
    // Stored by another program: the embedded database keeps every character, the server the
    // column's size.
    const QString address = QString::fromUtf8("翠湖花园1幢") + QString(testingOnPostgres() ? 294 : 1994, QChar(0x8DEF));
    // The readable beginning is 6 characters long: 294 more make 300, the limit the address box
    // names, and 1994 more make 2000. The row has to be there before open(), which loads the list.
    add("00000011", {{"报修人", "钱多多"}, {"地址", address}, {"报修时间", testorders::at(13, 9)}, {"报修内容", "门铃不响"}});
    open();
    FlexGrid* g = w->workList;
    const int row = rowOf("00000011");
    // The columns after it stay on screen.
    for (int c = 6; c <= 9; ++c)
        EXPECT_TRUE(g->viewport()->rect().contains(g->cellRect(row, c))) << c;
    // The two texts that fit come before the cut one. They expect no tooltip on the screen, and
    // one left showing from the long address would spoil that check.
    const struct {
        int row, col;
        QString text;
        bool cut;
    } cases[] = {
        {rowOf("00000008"), 5, "翠湖花园1幢201室", false},
        {rowOf("00000004"), 8, "1号客梯运行时有异响\n轿厢门关闭缓慢\n请维保单位尽快检查", false},
        {row, 5, address, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(12).toStdString());
        bool cut = false;
        // shownText gives the text as the cell draws it and reports through its last argument
        // whether it was shortened. The stored address is either 300 or 2000 characters long, so a
        // drawn text of under 100 characters ending in an ellipsis proves the cut on both
        // databases.
        const QString shown = g->shownText(c.row, c.col, &cut);
        EXPECT_EQ(cut, c.cut);
        ui::hover(g->viewport(), g->cellRect(c.row, c.col).center());
        if (c.cut) {
            EXPECT_TRUE(shown.startsWith("翠湖花园1幢路路")) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_LT(shown.size(), 100);
            EXPECT_EQ(QToolTip::text(), c.text);
        } else {
            EXPECT_EQ(shown, c.text);
            EXPECT_FALSE(QToolTip::isVisible());
        }
    }
}

TEST_F(ReceptionTest, KeysOfTheLastPickDoNotTravelIntoANewRequest)
{
    open();
    click("00000003");   // household 100001 and equipment "1"
    pickAddress("@10101 100001");
    // Makes sure that the pick really left a room key behind; without one the checks at the end
    // would hold even if nothing was reset.
    ASSERT_EQ(w->shown().roomId, "10101");
    ui::press(w->requestPanel->newButton);
    typeInto(w->requestPanel->requesterBox, "路人甲");
    typeInto(w->requestPanel->contentBox, "楼道灯坏");
    ui::press(w->requestPanel->saveButton);
    const RecordSet o = order("00000010");
    ASSERT_EQ(o.count(), 1);
    // Emptied boxes would not reveal a key that is still kept, so the stored columns are read:
    // household, room and equipment have to be NULL for a request about which the user only typed
    // a name and a content.
    EXPECT_TRUE(o.isNull(0, "ZH_ID"));
    EXPECT_TRUE(o.isNull(0, "室ID"));
    EXPECT_TRUE(o.isNull(0, "设备ID"));
}

TEST_F(ReceptionTest, ButtonsFollowTheStageOfTheClickedRow)
{
    open();
    struct Case {
        const char* number;
        bool ok, print, dispatch, voidIt;
    };
    // Saving and dispatching are open only while an order is new, printing at each of the four
    // stages, voiding until the order is closed. Hence the closed order leaves nothing but its
    // print.
    const Case cases[] = {
        {"00000008", true, true, true, true},     // new
        {"00000006", false, true, false, true},   // submitted
        {"00000005", false, true, false, true},   // dispatched
        {"00000003", false, true, false, false},  // closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        click(c.number);
        EXPECT_EQ(w->requestPanel->numberBox->text(), c.number);
        EXPECT_EQ(w->requestPanel->saveButton->isEnabled(), c.ok);
        EXPECT_EQ(w->requestPanel->printButton->isEnabled(), c.print);
        EXPECT_EQ(w->requestPanel->dispatchButton->isEnabled(), c.dispatch);
        EXPECT_EQ(w->requestPanel->voidButton->isEnabled(), c.voidIt);
    }
    // "新报修" then "取消": the order shown before is back.
    click("00000008");
    ui::press(w->requestPanel->newButton);
    ui::press(w->requestPanel->newButton);
    EXPECT_EQ(w->requestPanel->newButton->text(), "新报修");
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "王海涛");
}

// A key that moves the list shows the order it moves to, and the buttons act on that one.
TEST_F(ReceptionTest, KeysMoveTheListAndTheShownOrderTogether)
{
    open();
    FlexGrid* g = w->workList;
    // Voiding: from 00000003 the arrow key moves the list and the editor to 00000002.
    click("00000003");
    g->setFocus();
    ui::key(g, Qt::Key_Up);
    ASSERT_EQ(g->Row(), rowOf("00000002"));
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000002");
    dialogs->answers.enqueue(vbYes);
    ui::press(w->requestPanel->voidButton);
    // Both orders are read: the void must hit the one the key moved to, and the one last clicked
    // with the mouse must stay as it was. The voided row remains in the list with stage -1 until
    // the list is loaded again.
    EXPECT_FALSE(order("00000002").isNull(0, "撤消时间"));
    EXPECT_TRUE(order("00000003").isNull(0, "撤消时间"));
    EXPECT_EQ(w->rowState(rowOf("00000002")), -1);
    EXPECT_EQ(w->rowState(rowOf("00000003")), 2);

    // Dispatching: from 00000009 of 客户服务部 the list and the editor move to 00000008 (工程部).
    click("00000009");
    g->setFocus();
    ui::key(g, Qt::Key_Up);
    ASSERT_EQ(g->Row(), rowOf("00000008"));
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
    chooseStaff("0104");
    ui::press(w->requestPanel->dispatchButton);
    EXPECT_EQ(order("00000008").text(0, "维修人"), "0104");
    // The order clicked first must not have received the dispatch or the repairman. Column 12 is
    // compared on both rows as well, since the list could mark the wrong line even when the right
    // order was stored.
    EXPECT_TRUE(order("00000009").isNull(0, "派工日期"));
    EXPECT_TRUE(order("00000009").isNull(0, "维修人"));
    EXPECT_EQ(g->TextMatrix(rowOf("00000008"), 12), "2026/12/13 10:00");
    EXPECT_EQ(g->TextMatrix(rowOf("00000009"), 12), "");
    EXPECT_FALSE(w->requestPanel->dispatchButton->isEnabled());
}

// A long list moved by the keys: the highlighted line is the order the editor shows, and the line
// numbers on the screen stand beside their lines (the headings drawn where they now lie, not
// pixels left over from before the list scrolled). An edit not to be dropped keeps its line.
TEST_F(ReceptionTest, AfterEveryKeyMoveTheHighlightedLineIsTheShownOrderWithItsNumber)
{
    using testorders::at;
    // Adds 00000010 to 00000039. Where i divides by three the content has three lines, so the rows
    // differ in height and the line numbers can't be right by counting equal steps.
    for (int i = 10; i < 40; ++i)
        add(QString("%1").arg(i, 8, 10, QChar('0')),
            {{"报修人", "业主" + QString::number(i)}, {"报修时间", at(13, 9)},
             {"报修内容", i % 3 ? QString("灯不亮") : QString("厨房下水道堵塞\n卫生间地漏返味\n请尽快上门")}});
    open();
    FlexGrid* g = w->workList;
    // Seven orders of the fixture, thirty added here and the heading row make 38. If the added
    // ones were not listed, the keys below would have too little to scroll.
    ASSERT_GT(g->Rows(), 35);
    QHeaderView* numbers = g->verticalHeader();
    // The model counts its rows without the headings, while Row() counts them too. FixedRows() is
    // added so that both can be compared.
    const auto highlighted = [g] {
        QList<int> rows;
        for (const QModelIndex& i : g->selectionModel()->selectedRows())
            rows << i.row() + g->FixedRows();
        return rows;
    };
    click(g->TextMatrix(1, 2));
    g->setFocus();
    // Each key is one that can still move from where the one before it ended: up from the last
    // row, down from the first. Otherwise the check for a changed row would fail at the ends of
    // the list. The last move leaves the list on its last row, which the part below starts from.
    const struct {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } moves[] = {
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier}, {"Up", Qt::Key_Up, {}},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier}, {"PgDn", Qt::Key_PageDown, {}},
        {"Down", Qt::Key_Down, {}}, {"PgDn", Qt::Key_PageDown, {}}, {"PgUp", Qt::Key_PageUp, {}},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.keys);
        const int before = g->Row();
        QTest::keyClick(g, m.key, m.modifiers);
        EXPECT_NE(g->Row(), before);
        EXPECT_EQ(w->requestPanel->numberBox->text(), g->TextMatrix(g->Row(), 2));
        EXPECT_EQ(highlighted(), QList<int>{g->Row()});
        // The screen is painted when the window system next asks: until then it may show the
        // lines before the move.
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(numbers) == drawnAfresh(numbers); }, 5000))
            << "the line numbers on the screen are not those drawn beside the lines";
    }
    EXPECT_EQ(g->Row(), g->Rows() - 1);

    // An edit kept: the highlight stays on the order being edited.
    const int edited = g->Row();
    typeInto(w->requestPanel->contentBox, "改过的内容");
    // Typing put the keys into the content box, where Up would move the cursor; they have to be
    // back in the list for it to try to leave the order.
    g->setFocus();
    dialogs->answers.enqueue(vbNo);
    ui::key(g, Qt::Key_Up);
    EXPECT_EQ(dialogs->texts().size(), 1);
    EXPECT_EQ(w->requestPanel->numberBox->text(), g->TextMatrix(edited, 2));
    EXPECT_EQ(w->requestPanel->contentBox->text(), "改过的内容");
    // The refused move has to be undone in the list as well as in the panel. If the list stayed
    // one row up, the buttons would act on an order other than the highlighted one.
    EXPECT_EQ(g->Row(), edited);
    EXPECT_EQ(highlighted(), QList<int>{edited});
    // Dropped: the keys move on.
    dialogs->answers.enqueue(vbYes);
    ui::key(g, Qt::Key_Up);
    // The texts are not cleared between the two tries, so two means one question for each.
    EXPECT_EQ(dialogs->texts().size(), 2);
    EXPECT_EQ(g->Row(), edited - 1);
    EXPECT_EQ(w->requestPanel->numberBox->text(), g->TextMatrix(edited - 1, 2));
    EXPECT_EQ(highlighted(), QList<int>{edited - 1});
}

TEST_F(ReceptionTest, EditorOptionsAndLoadedPlaces)
{
    open();
    click("00000006");   // place "楼道照明": another place
    EXPECT_TRUE(w->requestPanel->otherPartOption->isChecked());
    EXPECT_EQ(w->requestPanel->otherPlaceBox->text(), "楼道照明");
    // The free text for the place can be typed in while 其他部位 is chosen and is read-only otherwise,
    // as the internal request below shows.
    EXPECT_FALSE(w->requestPanel->otherPlaceBox->isReadOnly());
    EXPECT_TRUE(w->requestPanel->handUpCheck->isChecked());
    click("00000004");   // internal request
    EXPECT_TRUE(w->requestPanel->internalReportOption->isChecked());
    EXPECT_TRUE(w->requestPanel->commonPartOption->isChecked());
    // An internal request can't be paid for by an owner, so the box is grey; choosing 业户报修 further
    // down has to open it again before it can be ticked.
    EXPECT_FALSE(w->requestPanel->paidCheck->isEnabled());
    EXPECT_TRUE(w->requestPanel->otherPlaceBox->isReadOnly());
    EXPECT_EQ(w->requestPanel->equipmentBox->text(), "1幢1号客梯");
    EXPECT_EQ(w->shown().equipmentId, "DT-001");
    EXPECT_TRUE(w->requestPanel->warrantyCheck->isChecked());
    // Warranty clears paid service; ticking paid service afterwards is allowed.
    ui::press(w->requestPanel->ownerReportOption);
    // Choosing 业户报修 also moves the place from 公共部位, which the internal request had, to 自用部位,
    // without a press on the place itself.
    EXPECT_TRUE(w->requestPanel->ownPartOption->isChecked());
    ui::press(w->requestPanel->warrantyCheck);   // off
    ui::press(w->requestPanel->paidCheck);
    EXPECT_TRUE(w->requestPanel->paidCheck->isChecked());
    // Warranty was loaded as ticked and has been switched off, and paid service is on. Ticking
    // warranty again has to take paid service away.
    ui::press(w->requestPanel->warrantyCheck);
    EXPECT_FALSE(w->requestPanel->paidCheck->isChecked());
    // The office of a listed request is selected in the office list.
    click("00000006");
    EXPECT_EQ(w->addressPicker->offices->currentText(), "02 锦江苑管理处");
}

TEST_F(ReceptionTest, EditStoresThePlaceOfTheChosenOptionAndWarranty)
{
    open();
    click("00000008");
    typeInto(w->requestPanel->contentBox, "主卧墙面渗水严重");
    ui::press(w->requestPanel->commonPartOption);
    ui::press(w->requestPanel->warrantyCheck);
    ui::press(w->requestPanel->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    RecordSet o = order("00000008");
    EXPECT_EQ(o.text(0, "报修内容"), "主卧墙面渗水严重");
    EXPECT_EQ(o.text(0, "报修部位"), "公共部位");
    // An edit under warranty writes 0, where a new request under warranty leaves the column NULL.
    // Both checks are needed to tell the two apart.
    EXPECT_EQ(o.toInt(0, "费用自理"), 0);
    EXPECT_FALSE(o.isNull(0, "费用自理"));
    EXPECT_EQ(o.text(0, "ZH_ID"), "100003");   // an edit keeps the household whatever the place
    EXPECT_EQ(o.text(0, "室ID"), "10201");   // untouched: no address picked
    // The list takes the new content and the warranty from the save itself; no filter is pressed
    // in between.
    EXPECT_EQ(w->workList->TextMatrix(rowOf("00000008"), 8), "主卧墙面渗水严重");
    EXPECT_EQ(w->workList->TextMatrix(rowOf("00000008"), 21), "是");

    // 其他部位 with an empty free text stores the empty text.
    ui::press(w->requestPanel->otherPartOption);
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(order("00000008").text(0, "报修部位"), "");
}

TEST_F(ReceptionTest, EditRefusedWhenAnotherWorkstationDispatchedMeanwhile)
{
    open();
    click("00000008");
    // The second connection plays the other desk. The window knows nothing of its change and still
    // offers the save, so the refusal has to come from a look at the stored row at the moment of
    // saving.
    auto other = secondConnection();
    other->execute("UPDATE PG派工单 SET 派工日期 = ?, 派工人 = ?, 维修人 = ? WHERE 编号 = ?",
                   {QDateTime(QDate(2026, 12, 13), QTime(9, 55)), QString("张伟"), QString("0105"), QString("00000008")});
    typeInto(w->requestPanel->contentBox, "改过的内容");
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(RepairOrder::kChangedElsewhere)});
    EXPECT_EQ(order("00000008").text(0, "报修内容"), "主卧墙面渗水，面积约一平方米");
    const int row = rowOf("00000008");
    // After the refusal the order is shown as it now is: dispatched at 09:55 by the other desk,
    // stage 1, with the save grey. A second press on the same outdated state is no longer
    // possible.
    EXPECT_EQ(w->workList->TextMatrix(row, 12), "2026/12/13 09:55");
    EXPECT_EQ(w->rowState(row), 1);
    EXPECT_FALSE(w->requestPanel->saveButton->isEnabled());

    // A number that is gone is reported, not passed over in silence; nothing of it stays shown:
    // the list is read again, and the order shown before stays shown and marked.
    gConn.execute("DELETE FROM PG派工单 WHERE 编号 = '00000002'");
    dialogs->clear();
    // The chosen order is read as it is stored now: gone, it is reported as it is chosen.
    click("00000002");
    EXPECT_EQ(dialogs->texts(), QStringList{"任务单 00000002 已被其他用户删除，列表已刷新。"});
    // rowOf() gives -1 for a number that is not in the list.
    EXPECT_EQ(rowOf("00000002"), -1);
    EXPECT_EQ(RowView(w->workList).marked(), QList<int>{rowOf("00000008")});
    EXPECT_EQ(w->requestPanel->numberBox->text(), "00000008");
}

// An undispatched order voided at another desk: a change saved or a void asked for here is told
// that it was voided, and the list is read again as stored: the order is no longer listed, and
// the first order is marked and shown in its place.
TEST_F(ReceptionTest, AnOrderVoidedElsewhereIsToldAsVoidedAndLeavesTheListReadAgain)
{
    const struct {
        const char* what;
        const char* number;
        std::function<void()> act;
    } cases[] = {
        {"a change saved", "00000008", [this] {
             typeInto(w->requestPanel->contentBox, "改过的内容");
             ui::press(w->requestPanel->saveButton);
         }},
        {"作废报修单", "00000002", [this] {
             dialogs->answers.enqueue(vbYes);
             ui::press(w->requestPanel->voidButton);
         }},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString number = QString::fromUtf8(c.number);
        click(number);
        ASSERT_EQ(w->rowState(rowOf(number)), 0);
        // Kept from before the action, so that the comparison further down shows whether the
        // content typed in the first case slipped into the voided order.
        const QString content = order(number).text(0, "报修内容");
        secondConnection()->execute("UPDATE PG派工单 SET 撤消时间 = ?, 撤消人 = ? WHERE 编号 = ?",
                                    {QDateTime(QDate(2026, 12, 13), QTime(9, 59)), QString("李秀英"), number});
        dialogs->clear();
        c.act();
        // Only the last text is compared, because voiding first asks for confirmation and so
        // raises two messages, while the save raises one.
        EXPECT_EQ(dialogs->texts().last(), "这份报修单已被其他用户作废。");
        // The name of the desk that voided the order first is still there, so the void asked for
        // here did not write over it.
        EXPECT_EQ(order(number).text(0, "撤消人"), "李秀英");
        EXPECT_EQ(order(number).text(0, "报修内容"), content);
        EXPECT_EQ(rowOf(number), -1);
        EXPECT_EQ(RowView(w->workList).marked(), QList<int>{1});
        EXPECT_EQ(w->requestPanel->numberBox->text(), w->workList->TextMatrix(1, 2));
    }
}

TEST_F(ReceptionTest, ListFilters)
{
    open();
    struct Case {
        int option;
        QDate from, to;
        int source;
        QString requester;
        QStringList expected;
        QString message;
    };
    // The first case gives the dates the wrong way round, 20 November to 2 November, and still
    // finds both orders of November: the range is taken from the earlier to the later day. The
    // last case has an apostrophe in the name, which would break a statement put together from
    // text; it has to find nothing and raise nothing.
    const Case cases[] = {
        {1, QDate(2026, 11, 20), QDate(2026, 11, 2), -1, "", {"00000001", "00000002"}, ""},
        {1, QDate(2026, 11, 30), QDate(2026, 12, 1), -1, "", {"00000001", "00000002", "00000003", "00000004", "00000005", "00000006", "00000008", "00000009"}, ""},
        {2, {}, {}, 1, "", {"00000004"}, ""},
        {3, {}, {}, -1, "张晓明", {"00000003"}, ""},
        {3, {}, {}, -1, "O'Brien", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ui::press(w->filterBar->options(c.option));
        // Cases without dates leave the date boxes alone, as their filter doesn't use them. Source
        // and requester are set each time, so no value is carried over from the round before.
        if (c.from.isValid()) {
            w->filterBar->dates(0)->setDate(c.from);
            w->filterBar->dates(1)->setDate(c.to);
        }
        w->filterBar->source->setCurrentIndex(c.source);
        typeInto(w->filterBar->requester, c.requester);
        ui::press(w->filterBar->okButton);
        EXPECT_EQ(listedNumbers(), c.expected);
    }
    // A filter without its value says so and leaves the list as it was.
    const QStringList before = listedNumbers();
    ui::press(w->filterBar->options(2));
    w->filterBar->source->setCurrentIndex(-1);
    ui::press(w->filterBar->okButton);
    ui::press(w->filterBar->options(3));
    w->filterBar->requester->clear();
    ui::press(w->filterBar->okButton);
    // dialogs was not cleared in this test, so exactly two texts also show that the five filters
    // above ran without a message.
    EXPECT_EQ(dialogs->texts(), QStringList({"请选择报修来源", "请输入报修人"}));
    EXPECT_EQ(listedNumbers(), before);
    // Default filter: an open order of last month dispatched today comes back.
    gConn.execute("UPDATE PG派工单 SET 派工日期 = ? WHERE 编号 = '00000002'", {QDateTime(QDate(2026, 12, 13), QTime(8, 0))});
    ui::press(w->filterBar->options(0));
    ui::press(w->filterBar->okButton);
    EXPECT_TRUE(listedNumbers().contains("00000002"));
    // The default filter lets an order of last month in while it is open; a closed one of that
    // month stays out.
    EXPECT_FALSE(listedNumbers().contains("00000001"));
}

TEST_F(ReceptionTest, DispatchToStaffAndContractor)
{
    open();
    click("00000008");
    ui::press(w->requestPanel->dispatchButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"请确定维修人员"});
    chooseStaff("维保单位");
    typeInto(w->requestPanel->contractorBox, "");
    ui::press(w->requestPanel->dispatchButton);
    EXPECT_EQ(dialogs->last(), "请确定维修单位");
    // Both refusals came before anything was written: without a repairman, and with a contractor
    // chosen but no firm named, the order stays undispatched.
    EXPECT_TRUE(order("00000008").isNull(0, "派工日期"));

    chooseStaff("0104");
    ui::press(w->requestPanel->dispatchButton);
    RecordSet o = order("00000008");
    EXPECT_EQ(o.dateTime(0, "派工日期"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(o.text(0, "维修人"), "0104");
    // The contractor tried above leaves nothing behind: once a member of staff is chosen, the
    // firm's column is NULL.
    EXPECT_TRUE(o.isNull(0, "维修单位"));
    EXPECT_EQ(o.text(0, "派工人"), "王建国");
    const int row = rowOf("00000008");
    EXPECT_EQ(w->workList->TextMatrix(row, 12), "2026/12/13 10:00");
    EXPECT_EQ(w->workList->TextMatrix(row, 18), "0104 刘洋");
    EXPECT_EQ(w->rowState(row), 1);
    EXPECT_FALSE(w->requestPanel->saveButton->isEnabled());
    EXPECT_FALSE(w->requestPanel->dispatchButton->isEnabled());

    click("00000002");
    chooseStaff("维保单位");
    typeInto(w->requestPanel->contractorBox, "杭州清泉水务工程有限公司");
    ui::press(w->requestPanel->dispatchButton);
    o = order("00000002");
    // For a contractor the word 维保单位 itself takes the place of a staff number in 维修人, and the firm
    // goes into 维修单位. In the list the firm is in column 20, which has no width, so the visible
    // column 18 shows the word alone.
    EXPECT_EQ(o.text(0, "维修人"), "维保单位");
    EXPECT_EQ(o.text(0, "维修单位"), "杭州清泉水务工程有限公司");
    EXPECT_EQ(w->workList->TextMatrix(rowOf("00000002"), 18), "维保单位");
    EXPECT_EQ(w->workList->TextMatrix(rowOf("00000002"), 20), "杭州清泉水务工程有限公司");
}

// A dispatched request keeps its repairman: the "…" beside him is grey, and neither a click on it
// nor F4 or Alt+Down in his box changes the box; a request still to be dispatched picks one.
TEST_F(ReceptionTest, ADispatchedRequestsRepairmanCannotBeChanged)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    // Tries the click on the button, then F4 and Alt+Down in the box. Should one of them open the
    // picker all the same, 0105 is chosen in it, so that the opening turns into a changed box and
    // is seen by the comparison.
    const auto tryToChange = [&] {
        const QString before = p->repairmanBox->text();
        ui::mouseClick(p->repairmanButton, p->repairmanButton->rect().center());
        for (const auto& [k, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
            // Set again before each key, since the key before it may have moved the focus
            // elsewhere.
            p->repairmanBox->line()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(p->repairmanBox->line(), k, mods);
        }
        if (w->repairmanPicker->isVisible())
            ui::clickItem(w->repairmanPicker->list, "0105");
        EXPECT_FALSE(w->repairmanPicker->isVisible());
        EXPECT_EQ(p->repairmanBox->text(), before);
    };
    for (const char* number : {"00000005", "00000003", "00000006"}) {   // dispatched, closed, handed up
        SCOPED_TRACE(number);
        click(number);
        EXPECT_FALSE(p->repairmanButton->isEnabled());
        tryToChange();
    }
    // Dispatched here: grey from then on.
    click("00000008");
    // Confirms that the button was open before the dispatch; otherwise finding it grey afterwards
    // would say nothing about the dispatch.
    ASSERT_TRUE(p->repairmanButton->isEnabled());
    chooseStaff("0104");
    ui::press(p->dispatchButton);
    ASSERT_EQ(order("00000008").text(0, "维修人"), "0104");
    EXPECT_FALSE(p->repairmanButton->isEnabled());
    tryToChange();
    EXPECT_EQ(order("00000008").text(0, "维修人"), "0104");
    // A new request picks its repairman.
    ui::press(p->newButton);
    EXPECT_TRUE(p->repairmanButton->isEnabled());
    chooseStaff("0105");
    EXPECT_TRUE(p->repairmanBox->text().startsWith("0105"));
    ui::press(p->newButton);   // 取消
}

TEST_F(ReceptionTest, HandUpToTheSuperiorDispatcher)
{
    open();
    click("00000008");
    ui::press(w->requestPanel->handUpCheck);
    ui::press(w->requestPanel->dispatchButton);
    // With 上级派工 ticked the dispatch button hands the order up instead, and no repairman is asked
    // for. The same press without the tick is refused until one is chosen.
    EXPECT_TRUE(dialogs->messages.isEmpty());
    const RecordSet o = order("00000008");
    EXPECT_EQ(o.dateTime(0, "提交上级派工日期"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(o.toInt(0, "上级派工"), 1);
    // Handing up is not a dispatch: it has its own date column, and both 派工日期 and 维修人 stay NULL
    // for the superior to fill. The list shows the difference by the word 提交 before the time and
    // by stage 3.
    EXPECT_TRUE(o.isNull(0, "派工日期"));
    EXPECT_TRUE(o.isNull(0, "维修人"));
    EXPECT_EQ(w->workList->TextMatrix(rowOf("00000008"), 12), "提交2026/12/13 10:00");
    EXPECT_EQ(w->rowState(rowOf("00000008")), 3);
}

TEST_F(ReceptionTest, DispatchRefusedWhenSomeoneElseGotThereFirst)
{
    open();
    click("00000008");
    chooseStaff("0104");
    auto other = secondConnection();
    // The other desk dispatches through the same function, two minutes before the window's own
    // clock. It has to give 1, or the order would still be free and the refusal below would not be
    // tested.
    ASSERT_EQ(RepairOrder::dispatch(*other, gConn.scalar("SELECT ID FROM PG派工单 WHERE 编号 = '00000008'").toLongLong(),
                                    "0105", "", "张伟", QDateTime(QDate(2026, 12, 13), QTime(9, 58))),
              1);
    ui::press(w->requestPanel->dispatchButton);
    EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(RepairOrder::kChangedElsewhere)});
    const RecordSet o = order("00000008");
    // The first dispatch stands: 0105 is still the repairman, and the 0104 chosen in this window
    // was not written. The row and the button then follow the stored state.
    EXPECT_EQ(o.text(0, "维修人"), "0105");
    EXPECT_EQ(o.text(0, "派工人"), "张伟");
    const int row = rowOf("00000008");
    EXPECT_EQ(w->workList->TextMatrix(row, 12), "2026/12/13 09:58");
    EXPECT_EQ(w->workList->TextMatrix(row, 18), "0105 陈静");
    EXPECT_FALSE(w->requestPanel->dispatchButton->isEnabled());

    // Handing up an order voided elsewhere is refused, told as voided.
    click("00000002");
    other->execute("UPDATE PG派工单 SET 撤消时间 = ?, 撤消人 = ? WHERE 编号 = '00000002'",
                   {QDateTime(QDate(2026, 12, 13), QTime(9, 59)), QString("李秀英")});
    ui::press(w->requestPanel->handUpCheck);
    dialogs->clear();
    ui::press(w->requestPanel->dispatchButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这份报修单已被其他用户作废。"});
    EXPECT_TRUE(order("00000002").isNull(0, "提交上级派工日期"));
    // Read again as stored, the list no longer has it.
    EXPECT_EQ(rowOf("00000002"), -1);
}

TEST_F(ReceptionTest, VoidAsksAndRespectsAClosingElsewhere)
{
    open();
    click("00000005");
    dialogs->answers.enqueue(vbNo);
    ui::press(w->requestPanel->voidButton);
    // With 否 nothing is written. The text of the question is checked as well, because it has to
    // name the order that would be voided.
    EXPECT_TRUE(order("00000005").isNull(0, "撤消时间"));
    EXPECT_EQ(dialogs->last(), "确认要作废派工单00000005吗？");

    dialogs->answers.enqueue(vbYes);
    ui::press(w->requestPanel->voidButton);
    RecordSet o = order("00000005");
    EXPECT_EQ(o.dateTime(0, "撤消时间"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(o.text(0, "撤消人"), "王建国");
    const int row = rowOf("00000005");
    // A voided row is painted in the colour of a button, read here from column 4. A row that isn't
    // voided has no colour of its own, which the next check sees as an invalid QColor.
    EXPECT_EQ(w->workList->CellBackColor(row, 4), w->palette().color(QPalette::Button));
    EXPECT_FALSE(w->workList->CellBackColor(rowOf("00000006"), 4).isValid());
    EXPECT_FALSE(w->requestPanel->voidButton->isEnabled());
    // Gone at the next load.
    ui::press(w->filterBar->okButton);
    EXPECT_EQ(rowOf("00000005"), -1);

    click("00000006");
    auto other = secondConnection();
    // The order is dispatched and closed by another desk while this window still shows it as
    // handed up, so its void button is open although a closed order can't be voided.
    other->execute("UPDATE PG派工单 SET 派工日期 = ?, 是否销单 = 1, 销单日期 = ? WHERE 编号 = '00000006'",
                   {QDateTime(QDate(2026, 12, 13), QTime(9, 0)), QDateTime(QDate(2026, 12, 13), QTime(9, 50))});
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    ui::press(w->requestPanel->voidButton);
    // The user has confirmed by then, so the refusal comes after the question and is the last
    // text. The order stays unvoided, and its row moves on to stage 2, as closed.
    EXPECT_EQ(dialogs->last(), QString::fromUtf8(RepairOrder::kChangedElsewhere));
    EXPECT_TRUE(order("00000006").isNull(0, "撤消时间"));
    EXPECT_EQ(w->rowState(rowOf("00000006")), 2);
    EXPECT_FALSE(w->requestPanel->voidButton->isEnabled());
}

TEST_F(ReceptionTest, PrintGoesThroughTheDepartmentsFormat)
{
    open();
    click("00000008");
    QString tag;
    QStringList documents;
    // The print window is modal, so the test can't read it after the press returns. The hook is
    // handed the form as it is shown and copies out what is compared below; if another form came
    // instead, tag would stay empty and the comparison would fail.
    Forms::setModalHook([&](Form* f) {
        if (auto* dlg = dynamic_cast<PrintControlWindow*>(f)) {
            tag = dlg->callerWindow();
            documents = dlg->headerDescriptions();
        }
    });
    ui::press(w->requestPanel->printButton);
    EXPECT_EQ(tag, "frm报修接待");
    ASSERT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents[0].contains("00000008"));
    // A department with a print format of its own does not get the fixed sheet as well.
    EXPECT_EQ(Forms::instance<TaskSheetPrintWindow>(), nullptr);
}

TEST_F(ReceptionTest, PrintFillsTheFixedSheetFromTheEditor)
{
    // No format of the department for this window.
    gConn.execute("DELETE FROM 自定义打印格式详细");
    gConn.execute("DELETE FROM 自定义打印格式");
    open();
    click("00000004");
    const QString content = w->requestPanel->contentBox->text();
    ui::press(w->requestPanel->printButton);
    // With the formats gone, the same button opens the fixed sheet, which stays open and can be
    // read directly, without a hook.
    auto* sheet = Forms::instance<TaskSheetPrintWindow>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->values(20)->text(), "00000004");
    EXPECT_EQ(sheet->values(0)->text(), "王建国");
    EXPECT_EQ(sheet->values(18)->text(), "工程部");   // internal request
    EXPECT_EQ(sheet->captions(84)->text(), "");
    EXPECT_FALSE(sheet->captions(88)->isHidden());
    // The sheet has the lines of the content joined by spaces. That has to be done on a copy: the
    // panel's own text is compared with the one kept before the print.
    EXPECT_TRUE(sheet->values(5)->text().contains("1号客梯运行时有异响 轿厢门关闭缓慢"));
    // The editor keeps its line breaks.
    EXPECT_EQ(w->requestPanel->contentBox->text(), content);

    click("00000008");
    ui::press(w->requestPanel->printButton);
    // The same sheet is filled a second time, so values of the order before must not remain. For
    // an internal request box 18 names the department, for an owner's request the office.
    EXPECT_EQ(sheet->values(18)->text(), "翠湖花园管理处");
    EXPECT_EQ(sheet->captions(89)->text(), "联系电话：0571-88880001");
    EXPECT_TRUE(sheet->captions(88)->isHidden());
    EXPECT_FALSE(sheet->captions(87)->isHidden());

    // The blank sheet follows a filled one, so the number has to be emptied again while the name
    // of the office is still printed.
    ui::press(w->requestPanel->printBlankButton);
    EXPECT_EQ(sheet->values(20)->text(), "");
    EXPECT_EQ(sheet->captions(84)->text(), "翠湖花园管理处");
}

TEST_F(ReceptionTest, PickerPanelServesBothTimes)
{
    open();
    click("00000008");
    // Emptied on purpose: an appointment that is empty takes over the time picked for the request,
    // and both boxes are checked for 08:00 below.
    w->requestPanel->appointmentBox->clear();
    ui::press(w->requestPanel->requestTimeButton);
    EXPECT_FALSE(w->timePicker->isHidden());
    // One panel serves both boxes, and target() tells which one it will write to: 0 for the
    // request time, 5 for the appointment.
    EXPECT_EQ(w->timePicker->target(), 0);
    ui::clickDate(w->timePicker->calendar, QDate(2026, 12, 20));
    ui::mouseClick(w->timePicker->hourButtons(8), QPoint(3, 3));
    ui::press(w->timePicker->okButton);
    EXPECT_EQ(w->requestPanel->requestTimeBox->text(), "2026-12-20 08:00");
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "2026-12-20 08:00");
    EXPECT_TRUE(w->timePicker->isHidden());
    ui::press(w->requestPanel->appointmentButton);
    EXPECT_EQ(w->timePicker->target(), 5);
    // The minute buttons cover half an hour at a time. After the switch to the later half, button
    // 15 stands for 15 + 30, which gives the 08:45 expected below.
    ui::mouseClick(w->timePicker->laterMinutesButton, QPoint(3, 3));
    ui::mouseClick(w->timePicker->minuteButtons(15), QPoint(3, 3));
    ui::press(w->timePicker->okButton);
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "2026-12-20 08:45");
    // The filling in works in one direction only: picking the appointment leaves the request time
    // alone.
    EXPECT_EQ(w->requestPanel->requestTimeBox->text(), "2026-12-20 08:00");
    ui::press(w->requestPanel->appointmentButton);
    ui::mouseClick(w->timePicker->hourButtons(23), QPoint(3, 3));
    ui::press(w->timePicker->cancelButton);
    // The hour was already set to 23 in the panel, but nothing reaches the box until the panel's
    // own button is pressed, so cancelling leaves 08:45.
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "2026-12-20 08:45");
    dialogs->answers.enqueue(vbYes);   // closing drops the unsaved times
}

TEST_F(ReceptionTest, AStoredTimeThatIsNoRealDateShowsEmptyWithTheStoredTextOnHover)
{
    if (testingOnPostgres())
        GTEST_SKIP() << "the server keeps only real dates in its time columns";
    // Written by another program into the embedded database.
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ? WHERE 编号 = ?", {QString("2026-12-32 10:00"), "00000008"});
    gConn.execute("UPDATE PG派工单 SET 派工日期 = ? WHERE 编号 = ?", {QString("2015-02-30 25:61"), "00000005"});
    open();
    FlexGrid* g = w->workList;
    const struct {
        const char* number;
        int col;
        const char* tip;
    } cases[] = {
        {"00000008", 10, "预约时间不是有效的日期时间：2026-12-32 10:00"},
        {"00000005", 12, "派工时间不是有效的日期时间：2015-02-30 25:61"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        const int row = rowOf(c.number);
        EXPECT_EQ(g->TextMatrix(row, c.col), "");
        ui::hover(g->viewport(), g->cellRect(row, c.col).center());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tip));
    }
    // A real time beside them has no tooltip (the one shown goes away).
    ui::hover(g->viewport(), g->cellRect(rowOf("00000008"), 7).center());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    // The editor shows it the same way; another order's editor does not keep the tooltip.
    click("00000008");
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "");
    EXPECT_EQ(w->requestPanel->appointmentBox->toolTip(), "预约时间不是有效的日期时间：2026-12-32 10:00");
    // The tooltip belongs to the one box whose stored text can't be shown; the request time of the
    // same order is real and has none.
    EXPECT_EQ(w->requestPanel->requestTimeBox->toolTip(), "");
    // Saving other changes leaves the stored text as it was ...
    typeInto(w->requestPanel->phoneBox, "13800000000");
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(order("00000008").text(0, "联系电话"), "13800000000");
    // The box is empty on the screen while the table holds a text. The save must not take that
    // emptiness for the user's wish, or a change of the phone number would erase the stored value.
    EXPECT_EQ(order("00000008").text(0, "预约时间"), "2026-12-32 10:00");
    // ... a time picked for it replaces it.
    ui::press(w->requestPanel->appointmentButton);
    ui::replaceText(w->timePicker->valueBox, "2026-12-14 09:30");
    ui::press(w->timePicker->okButton);
    // The tooltip goes with the pick, before the save: from then on the box shows a real time of
    // its own.
    EXPECT_EQ(w->requestPanel->appointmentBox->toolTip(), "");
    ui::press(w->requestPanel->saveButton);
    EXPECT_EQ(order("00000008").dateTime(0, "预约时间"), QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    click("00000005");
    EXPECT_EQ(w->requestPanel->appointmentBox->toolTip(), "");
}

TEST_F(ReceptionTest, PickerRefusesAnImpossibleDateOrTime)
{
    open();
    click("00000008");
    // Three ways for a time to be impossible: a day its month lacks, with an hour past the end of
    // the day besides; a 32nd day; and 24:00, which is not taken as midnight of the next day.
    const struct {
        QPushButton* button;
        TextBox* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {w->requestPanel->requestTimeButton, w->requestPanel->requestTimeBox, "2026-02-30 25:61", "报修时间不是有效的日期时间：2026-02-30 25:61"},
        {w->requestPanel->appointmentButton, w->requestPanel->appointmentBox, "2026-12-32 10:00", "预约时间不是有效的日期时间：2026-12-32 10:00"},
        {w->requestPanel->appointmentButton, w->requestPanel->appointmentBox, "2026-12-14 24:00", "预约时间不是有效的日期时间：2026-12-14 24:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = c.box->text();
        dialogs->clear();
        ui::press(c.button);
        ui::replaceText(w->timePicker->valueBox, QString::fromUtf8(c.typed));
        ui::press(w->timePicker->okButton);
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.message)});
        // The panel stays open with the refused text so that it can be corrected, and the box
        // behind it keeps its old value. It is cancelled at the end so that the next case opens it
        // afresh.
        EXPECT_FALSE(w->timePicker->isHidden());
        EXPECT_EQ(c.box->text(), before);
        ui::press(w->timePicker->cancelButton);
    }
    // A real one is taken.
    ui::press(w->requestPanel->appointmentButton);
    ui::replaceText(w->timePicker->valueBox, "2026-12-14 09:30");
    ui::press(w->timePicker->okButton);
    EXPECT_EQ(w->requestPanel->appointmentBox->text(), "2026-12-14 09:30");
    dialogs->answers.enqueue(vbYes);   // closing drops the unsaved time
}

TEST_F(ReceptionTest, ViewShowsAnOrdersWholeLife)
{
    // One sheet is filled with all three orders in turn, so a tick, a text or a void stamp left
    // over from the order before would show up as a failure.
    auto* view = Forms::load<TaskSheetViewWindow>();
    struct Case {
        const char* number;
        std::vector<std::pair<int, const char*>> boxes;
        std::vector<int> ticks;
        bool voided;
    };
    // A case lists the boxes to compare by index and the ticks that have to be visible. In the
    // first one the amounts of boxes 15 and 14, 30.00 and 12.50, come together in box 16 as 42.50;
    // an order without amounts shows 0.00.
    const Case cases[] = {
        {"00000001",
         {{0, "李娟"}, {20, "00000001"}, {18, "翠湖花园管理处"}, {13, "0104"}, {15, "30.00"}, {14, "12.50"}, {16, "42.50"},
          {21, "李秀英"}, {17, "无"}, {25, ""}},
         {87, 69, 71, 77, 84},
         false},
        {"00000006", {{25, "楼道照明"}, {12, "无"}, {15, "0.00"}, {16, "0.00"}, {19, "无"}}, {68, 72, 79, 84}, false},
        {"00000007", {{0, "孙丽华"}}, {87, 68, 72, 79, 84}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The name of the office comes from the joined table. The join is a left one, so an order
        // whose office code is unknown would still give its row.
        const RecordSet rs = gConn.query("SELECT PG派工单.*, 设置管理处.Gyd_name FROM PG派工单"
                                         " LEFT JOIN 设置管理处 ON PG派工单.管理处 = 设置管理处.GYD_DH WHERE 编号 = ?",
                                         {QString(c.number)});
        ASSERT_EQ(rs.count(), 1);
        view->fillFromOrder(rs, 0);
        for (const auto& [index, text] : c.boxes)
            EXPECT_EQ(view->values(index)->text(), QString::fromUtf8(text)) << index;
        // The list holds every tick that can appear, and each is compared both ways: those named
        // in the case have to be visible, the others hidden. A new tick on the sheet has to be
        // added here, or it goes unchecked.
        for (int i : {68, 69, 71, 72, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 87, 88})
            EXPECT_EQ(!view->captions(i)->isHidden(), std::find(c.ticks.begin(), c.ticks.end(), i) != c.ticks.end()) << i;
        EXPECT_EQ(!view->voidStamp->isHidden(), c.voided);
        EXPECT_EQ(view->captions(67)->text(), "未签字");
        EXPECT_EQ(view->values(2)->toolTip(), "");
    }
    if (testingOnPostgres())
        return;   // the server keeps only real dates in its time columns
    // Written by another program: shown as none, the stored text on hover.
    gConn.execute("UPDATE PG派工单 SET 预约时间 = ?, 维修开始时间 = ? WHERE 编号 = ?",
                  {QString("2026-12-32 10:00"), QString("2026-02-30 08:00"), "00000001"});
    view->fillFromOrder(gConn.query("SELECT * FROM PG派工单 WHERE 编号 = ?", {"00000001"}), 0);
    EXPECT_EQ(view->values(2)->text(), "无");
    EXPECT_EQ(view->values(2)->toolTip(), "预约时间不是有效的日期时间：2026-12-32 10:00");
    // The tooltip speaks of 到达时间, though the column is 维修开始时间: it uses the wording of the sheet,
    // not the name of the column.
    EXPECT_EQ(view->values(19)->toolTip(), "到达时间不是有效的日期时间：2026-02-30 08:00");
    EXPECT_EQ(view->values(8)->toolTip(), "");
}

// A request saved into a long list shows whole at the list's foot: its row, grown to the lines
// of its content, is scrolled fully into view.
TEST_F(ReceptionTest, ANewRequestShowsWholeAtTheFootOfTheList)
{
    // Forty more orders make the list longer than its window, so the row of the new request comes
    // to lie below the visible part.
    for (int i = 20; i < 60; ++i)
        add(QString("%1").arg(i, 8, 10, QChar('0')), {{"报修内容", "厨房下水道堵塞"}});
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    typeInto(p->requesterBox, "丁一");
    typeInto(p->contentBox, "水管爆裂\n地面积水\n需要关闸\n楼下天花板渗水");
    ui::press(p->saveButton);
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    // Lets the pending layout and scrolling finish; the rectangles read below would otherwise
    // still be those from before the save.
    QApplication::processEvents();
    FlexGrid* g = w->workList;
    const int row = rowOf(p->numberBox->text());
    ASSERT_EQ(row, g->Rows() - 1);
    const QRect cell = g->cellRect(row, 8);
    EXPECT_GT(cell.height(), g->cellRect(row - 1, 8).height());   // grown to its lines
    // cellRect counts from the top of the visible part, so a negative top means that the row is
    // cut above. The bottom of a QRect is its last pixel, hence the comparison with the height
    // less one: in a view of 400 pixels 399 is still inside.
    EXPECT_GE(cell.top(), 0);
    EXPECT_LE(cell.bottom(), g->viewport()->height() - 1)
        << "row " << cell.top() << ".." << cell.bottom() << " in " << g->viewport()->height();
}

// 注销 with a typed new request asks once: 否 keeps the request and the session, 是 lets the
// session go to the next login.
TEST_F(ReceptionTest, LoggingOutWithATypedNewRequestAsksOnce)
{
    // Stays at -1 unless the program ends; the hook would put the exit code here.
    int ended = -1;
    Program::setEndHook([&ended](int code) { ended = code; });
    // Done in a destructor so that it also happens when an ASSERT leaves the test early. The modal
    // hook goes first: it refers to loginShown, which is declared later and is therefore gone by
    // the time this runs, so it must not be called while the main window is deleted.
    struct Cleanup {
        ~Cleanup()
        {
            Forms::setModalHook(nullptr);
            delete MainWindow::instance();
            Program::reset();
        }
    } cleanup;
    MainWindow* m = MainWindow::showMain();
    ASSERT_NE(m, nullptr);
    w = Forms::show<ReceptionWindow>();
    w->activateWindow();
    QApplication::processEvents();
    ui::press(w->requestPanel->newButton);
    typeInto(w->requestPanel->requesterBox, "丁一");
    bool loginShown = false;
    // The login window is modal and would wait for a user. The hook notes that it appeared and
    // closes it at once, so that the menu command returns.
    Forms::setModalHook([&loginShown](Form* f) {
        loginShown = true;
        f->Unload();
    });

    dialogs->clear();
    dialogs->answers.enqueue(vbNo);
    ui::chooseMenuItem(m->menuItem("注销"));
    EXPECT_EQ(dialogs->texts(), QStringList{"新报修单还没有保存，放弃它吗？"});
    // 否 has to stop the logging out before the login appears, with the same window still there and
    // its typing kept.
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(Forms::instance<ReceptionWindow>(), w);
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "丁一");
    EXPECT_EQ(ended, -1);

    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    ui::chooseMenuItem(m->menuItem("注销"));
    // The main window and the reception window both have a say when the session ends. Exactly one
    // text means that the answer given once is enough and the closing window does not ask again.
    EXPECT_EQ(dialogs->texts(), QStringList{"新报修单还没有保存，放弃它吗？"});
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(Forms::instance<ReceptionWindow>(), nullptr);
}

// 新报修 starts from the window's first choices whatever order was shown before: an owner's
// request about his own part, nothing ticked, the first office; and it is stored so.
TEST_F(ReceptionTest, ANewRequestStartsFromTheFirstChoicesNotFromTheOrderShownBefore)
{
    // Makes the internal order differ from the first choices in its source, place, office and
    // ticks, so that anything carried over into a new request becomes visible.
    gConn.execute("UPDATE PG派工单 SET 管理处 = '02', 费用自理 = 1, 上级派工 = 1 WHERE 编号 = '00000004'");
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    const QString firstOffice = w->addressPicker->offices->itemText(0);
    for (const char* before : {"00000004", "00000006", "00000008"}) {
        SCOPED_TRACE(before);
        // From the second round on the panel is still in the new request of the round before. It
        // is left first; nothing was typed, so no question comes.
        if (p->newButton->text() == "取消")
            ui::press(p->newButton);
        click(before);
        ASSERT_EQ(p->numberBox->text(), before);
        ui::press(p->newButton);
        ASSERT_EQ(p->newButton->text(), "取消");
        EXPECT_TRUE(p->ownerReportOption->isChecked());
        EXPECT_TRUE(p->ownPartOption->isChecked());
        EXPECT_EQ(p->otherPlaceBox->text(), "");
        for (QCheckBox* tick : {p->warrantyCheck, p->paidCheck, p->handUpCheck})
            EXPECT_FALSE(tick->isChecked()) << tick->text().toStdString();
        // The internal request greys this box, so an open box shows that its state was reset too
        // and not merely its tick.
        EXPECT_TRUE(p->paidCheck->isEnabled());
        EXPECT_EQ(w->addressPicker->offices->currentText(), firstOffice);
    }
    // An office the desk chose itself stays its own: an order of another office shown meanwhile
    // does not take it away.
    ui::press(p->newButton);
    chooseOffice(1);
    const QString chosen = w->addressPicker->offices->currentText();
    ASSERT_NE(chosen, firstOffice);
    click("00000005");
    // The order just shown has moved the office list away from the desk's choice. Without that,
    // finding the choice again in the new request would prove nothing.
    ASSERT_EQ(w->addressPicker->offices->currentText(), firstOffice);
    ui::press(p->newButton);
    EXPECT_EQ(w->addressPicker->offices->currentText(), chosen);
    typeInto(p->requesterBox, "丁一");
    typeInto(p->contentBox, "门锁坏了");
    ui::press(p->saveButton);
    const RecordSet stored = gConn.query("SELECT 报修来源, 报修部位, 保修, 费用自理, 上级派工, 管理处 FROM PG派工单 WHERE 报修人 = '丁一'");
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.text(0, "报修来源"), "业户报修");
    EXPECT_EQ(stored.text(0, "报修部位"), "自用部位");
    EXPECT_EQ(stored.toInt(0, "保修"), 0);
    EXPECT_EQ(stored.toInt(0, "费用自理"), 0);
    EXPECT_EQ(stored.toInt(0, "上级派工"), 0);
    // section takes the part before the first space: "02 锦江苑管理处" gives "02", which is how the
    // office is stored.
    EXPECT_EQ(stored.text(0, "管理处"), chosen.section(' ', 0, 0));
}

// A handed-up order's blue dot stands out on the marked row too, whose highlight is blue as well.
TEST_F(ReceptionTest, TheBlueDotOfAHandedUpOrderShowsOnTheMarkedRow)
{
    open();
    FlexGrid* g = w->workList;
    click("00000006");
    const int row = rowOf("00000006");
    ASSERT_EQ(dataRow(g), row);
    const QImage shot = g->viewport()->grab().toImage();
    const QRect cell = g->cellRect(row, 1);
    const qreal dpr = shot.devicePixelRatio();
    // Taken two pixels in from the corner of the cell, away from the picture in the middle, so it
    // is the plain highlight. Positions are multiplied by the pixel ratio because the picture of a
    // scaled screen has more pixels than the cell's measures say.
    const QColor highlight = shot.pixelColor(int((cell.left() + 2) * dpr), int((cell.top() + 2) * dpr));
    int standingOut = 0;
    // The picture's place: at the middle of its cell.
    const QPoint mid = cell.center();
    for (int y = mid.y() - 5; y <= mid.y() + 5; ++y)
        for (int x = mid.x() - 5; x <= mid.x() + 5; ++x) {
            const QColor c = shot.pixelColor(int(x * dpr), int(y * dpr));
            // The distance is the sum over the three channels. On a highlight of (0, 120, 215),
            // for instance, the dot's blue (0, 162, 232) gives 0 + 42 + 17 = 59 and stays under
            // 150, while white gives 255 + 135 + 40 = 430. A bare blue dot would therefore fail on
            // such a highlight; it needs something lighter or darker about it.
            const int d = std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                          + std::abs(c.blue() - highlight.blue());
            standingOut += d > 150 ? 1 : 0;
        }
    // Eight of the 121 pixels looked at, 11 by 11, are enough: a thin edge around the dot already
    // makes it visible.
    EXPECT_GE(standingOut, 8) << "the dot's pixels against the highlight";
}

// At one and a half times the size on a 1920 × 1080 screen the work area is some 1250 pixels wide:
// the window fits in it with every control in sight, the legend under the list's conditions.
TEST_F(ReceptionTest, TheWindowFitsTheWorkAreaOfAScreenScaledOneAndAHalfTimes)
{
    open();
    w->resize(1250, 640);
    QApplication::processEvents();
    // Checked beside the resize, since a window whose controls need more room could not be made
    // this narrow by the user.
    EXPECT_LE(w->minimumSizeHint().width(), 1250);
    ReceptionRequestPanel* p = w->requestPanel;
    const QList<QWidget*> controls = {w->filterBar->okButton, w->legendTexts[3], p->exitButton, p->handUpCheck,
                                      p->receptionistBox,      p->requestTimeButton, p->appointmentButton,
                                      w->statusPanels(7)};
    for (QWidget* c : controls) {
        SCOPED_TRACE(c->metaObject()->className());
        ASSERT_TRUE(c->isVisible());
        // The place of each control is turned into the window's coordinates, because it may lie
        // several containers deep. It has to be inside in full; a control cut off at the edge
        // fails too.
        const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                            << " in " << w->width() << "x" << w->height();
    }
    // A wide window keeps the legend beside the conditions.
    w->resize(1900, 900);
    QApplication::processEvents();
    const auto middle = [this](QWidget* c) { return c->mapTo(w, c->rect().center()).y(); };
    // Side by side means that the two middles differ by less than half the height of the button.
    // With the legend on a line of its own they would be further apart.
    EXPECT_LT(std::abs(middle(w->legendTexts[3]) - middle(w->filterBar->okButton)), w->filterBar->okButton->height() / 2);
}

// A time refused gives the keys back to its box with the refused text selected: what is typed
// next replaces it, never goes on after it.
TEST_F(ReceptionTest, ARefusedTimeIsSelectedSoThatTheCorrectionReplacesIt)
{
    open();
    // A case without a picker button types into the box and is refused at the save; one with it
    // types into the panel's value box and is refused by the panel. The keys have to return to the
    // field in which the refused text stands, so refused is set to that one.
    struct Case {
        const char* name;
        TextBox* box;
        QPushButton* picker;   // the "…" whose value box is refused, else the save
        const char* typed;
        const char* told;
    };
    const Case cases[] = {
        {"报修时间 at the save", w->requestPanel->requestTimeBox, nullptr, "2026-12-32 10:00",
         "报修时间不是有效的日期时间：2026-12-32 10:00"},
        {"预约时间 at the save", w->requestPanel->appointmentBox, nullptr, "2026-12-14 24:00",
         "预约时间不是有效的日期时间：2026-12-14 24:00"},
        {"报修时间's picker", w->requestPanel->requestTimeBox, w->requestPanel->requestTimeButton,
         "2026-02-30 25:61", "报修时间不是有效的日期时间：2026-02-30 25:61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        ui::press(w->requestPanel->newButton);
        typeInto(w->requestPanel->requesterBox, "甲");
        typeInto(w->requestPanel->contentBox, "漏水");
        QLineEdit* refused = c.box->line();
        if (c.picker) {
            ui::press(c.picker);
            refused = w->timePicker->valueBox;
            ui::replaceText(refused, QString::fromUtf8(c.typed));
            ui::press(w->timePicker->okButton);
        } else {
            typeInto(c.box, c.typed);
            ui::press(w->requestPanel->saveButton);
        }
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.told)});
        ASSERT_EQ(QApplication::focusWidget(), refused);
        // Typed into whatever has the keys, as a user would. Without the selection the new text
        // would join the old one, as in "2026-12-32 10:002026-12-17 12:15".
        ui::type(QApplication::focusWidget(), "2026-12-17 12:15");
        EXPECT_EQ(refused->text(), "2026-12-17 12:15");
        if (c.picker)
            ui::press(w->timePicker->cancelButton);
        // The press after this gives up a request that has been typed in, which raises the
        // question, so the answer is put ready first.
        dialogs->answers.enqueue(vbYes);
        ui::press(w->requestPanel->newButton);
    }
}

// A date typed into the "…" panel's calendar and refused: Esc gives up the typing and nothing
// more, as in a date box's calendar; the next Esc puts the panel away.
TEST_F(ReceptionTest, EscAfterARefusedTypedDateGivesUpTheTypingAlone)
{
    open();
    click("00000008");
    const QString before = w->requestPanel->requestTimeBox->text();
    ui::press(w->requestPanel->requestTimeButton);
    DateTimePicker* p = w->timePicker;
    ASSERT_TRUE(p->isVisible());
    p->calendar->setFocus(Qt::TabFocusReason);
    // The calendar hands the keys to a table inside it, so the widget that got them is taken from
    // the application and checked to belong to the calendar. The typing has to go there.
    QWidget* table = QApplication::focusWidget();
    ASSERT_TRUE(p->calendar->isAncestorOf(table));
    // Read as year, month and day this is month 13, day 32, so Return has to refuse it. The typed
    // digits appear in a label of the calendar, found by its name, where the refusal is told as
    // well.
    QTest::keyClicks(table, "20261332");
    QTest::keyClick(table, Qt::Key_Return);
    auto* frame = p->calendar->findChild<QLabel*>("typedDate");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->text().contains("不是有效的日期")) << frame->text().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(p->isVisible()) << "the whole panel went with the typing";
    EXPECT_FALSE(frame->isVisible());
    // The keys stay in the calendar's table after the first Esc. If they went elsewhere, the
    // second Esc might not reach the panel.
    EXPECT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(w->requestPanel->requestTimeBox->text(), before);
}

// The times take the day as every date box does, 20261217 too, with the time after it.
TEST_F(ReceptionTest, ATimeTypedAsTheDateBoxesTakeTheDayIsSaved)
{
    open();
    ui::press(w->requestPanel->newButton);
    typeInto(w->requestPanel->requesterBox, "赵八");
    typeInto(w->requestPanel->contentBox, "漏水");
    typeInto(w->requestPanel->requestTimeBox, "20261217 12:15");
    // A day without a time is taken as its first minute: 20261218 is stored as the 18th at 00:00,
    // while 20261217 12:15 keeps its time.
    typeInto(w->requestPanel->appointmentBox, "20261218");
    ui::press(w->requestPanel->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet r = gConn.query("SELECT 报修时间, 预约时间 FROM PG派工单 WHERE 报修人 = ?", {QString("赵八")});
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.dateTime(0, "报修时间"), QDateTime(QDate(2026, 12, 17), QTime(12, 15)));
    EXPECT_EQ(r.dateTime(0, "预约时间"), QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
}
