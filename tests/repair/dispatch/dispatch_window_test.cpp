/*
 * Drives the dispatch window through its widgets against a test database and checks the list, the
 * editor, the buttons and the stored rows. A test first stores its requests, then opens the
 * window, shows an order by a click or the arrow keys, and presses a button. Results are read
 * twice where it matters: from the grid, and from the database through a query of its own. The
 * clock stands at 2026/12/13 10:00 and the user is 张伟 unless a test sets another. A second
 * connection plays another user who changes an order after the window has read it. The replies to
 * questions have to be queued before the button that asks is pressed.
 */
#include "../dispatch_fixture.h"
#include "../ui_driver.h"
#include "../grid_cells.h"
#include "platform/treeview.h"
#include "app/repair_order.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "widgets/datetime_picker.h"
#include "widgets/staff_picker.h"
#include "widgets/twips.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

using testorders::at;
using testorders::null;
using C = DispatchWindow;

namespace {
// The hour defaults to 9, so month(9, 5) is 2026/9/5 09:00. Tests give the hour where a second
// dispatch on the same day should have a different time.
QDateTime month(int m, int d, int h = 9) { return QDateTime(QDate(2026, m, d), QTime(h, 0)); }
}

// Nine requests differ in the one or two columns the filters look at, and each filter is checked
// by the exact list of numbers it leaves, in order. Requests without a 报修时间 of their own get one
// on 2026/12/13, which is why 00000006 and 00000007 turn up under December.
TEST_F(DispatchTest, FiltersSelectTheHandedUpRequests)
{
    handedUp("00000001", {{"报修时间", month(9, 5)}});                                        // never dispatched
    handedUp("00000002", {{"报修时间", month(11, 20)}, {"派工日期", month(12, 12)}});         // yesterday, open
    handedUp("00000003", {{"报修时间", month(11, 21)}, {"派工日期", month(12, 13, 8)}});      // today, open
    handedUp("00000004", {{"报修时间", month(12, 2)}, {"派工日期", month(12, 3)}, {"是否销单", 1},
                          {"销单日期", month(12, 4)}});
    handedUp("00000005", {{"报修时间", month(11, 30)}, {"派工日期", month(12, 13, 7)}, {"是否销单", 1}});
    handedUp("00000006", {{"撤消时间", month(12, 13, 8)}, {"撤消人", "李秀英"}});
    handedUp("00000007", {{"部门编号", "D02"}, {"报修来源", "内部报修"}});
    testorders::add("00000008", {});                                                         // not handed up
    handedUp("00000009", {{"报修时间", month(10, 15)}, {"派工日期", month(10, 16)}, {"报修来源", "内部报修"},
                          {"报修人", "王五"}});
    auto* f = open();
    // The list at opening leaves out 00000002 and 00000009, open but dispatched before today, and
    // 00000005, closed without a closing date. 00000003, dispatched today, stays, and so does
    // 00000004, which has its closing date.
    EXPECT_EQ(numbers(f), QStringList({"00000001", "00000003", "00000004", "00000006", "00000007"}));

    struct Case {
        const char* name;
        int option;
        QDate from, to;
        QString source;
        QString requester;
        QStringList expected;
    };
    // The cases run in order in one window, and the last returns to the first option to show that
    // earlier choices leave nothing behind. In the first case the days are 31 October and 1
    // November, yet 00000009 of 15 October and 00000005 of 30 November are listed, since whole
    // months count. September from the 30th to the 1st works for the same reason, while November
    // to October gives an empty list and no message.
    const Case cases[] = {
        {"months Oct-Nov, days ignored", 1, {2026, 10, 31}, {2026, 11, 1}, {}, {},
         {"00000002", "00000003", "00000005", "00000009"}},
        {"one month", 1, {2026, 9, 30}, {2026, 9, 1}, {}, {}, {"00000001"}},
        {"to the last month the boxes take", 1, {2026, 12, 1}, {9999, 12, 31}, {}, {}, {"00000004", "00000006", "00000007"}},
        {"later month first", 1, {2026, 11, 30}, {2026, 10, 1}, {}, {}, {}},
        {"source", 2, {}, {}, "内部报修", {}, {"00000007", "00000009"}},
        {"requester", 3, {}, {}, {}, "王五", {"00000009"}},
        {"requester is exact", 3, {}, {}, {}, "王", {}},
        {"requester with a quote", 3, {}, {}, {}, "O'Brien", {}},
        {"default again", 0, {}, {}, {}, {}, {"00000001", "00000003", "00000004", "00000006", "00000007"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::press(f->filterBar->options(c.option));
        // The other cases carry default-constructed dates, which are invalid, so the date boxes
        // are set for the month filter alone.
        if (c.option == 1) {
            f->filterBar->dates(0)->setDate(c.from);
            f->filterBar->dates(1)->setDate(c.to);
        }
        // Source and requester are set in each case, whichever option is chosen, so no text of the
        // previous case is left in them.
        f->filterBar->source->setCurrentIndex(f->filterBar->source->findText(c.source));
        f->filterBar->requester->setText(c.requester);
        ui::press(f->filterBar->okButton);
        EXPECT_EQ(numbers(f), c.expected);
        // Row 0 is the header. ColNo counts the rows shown from 1, whatever the request numbers
        // are: with 00000007 and 00000009 listed it reads 1 and 2.
        for (int r = 1; r < f->workList->Rows(); ++r)
            EXPECT_EQ(f->workList->TextMatrix(r, C::ColNo), QString::number(r));
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A filter chosen without its value is refused with a message and the list is not refilled. The
// total of two messages shows that each refusal speaks once.
TEST_F(DispatchTest, FilterWithoutItsValueKeepsTheList)
{
    handedUp("00000001");
    auto* f = open();
    ui::press(f->filterBar->options(2));
    ui::press(f->filterBar->okButton);
    EXPECT_EQ(dialogs->last(), "请选择报修来源");
    EXPECT_EQ(numbers(f), QStringList({"00000001"}));
    ui::press(f->filterBar->options(3));
    ui::press(f->filterBar->okButton);
    EXPECT_EQ(dialogs->last(), "请输入报修人");
    EXPECT_EQ(numbers(f), QStringList({"00000001"}));
    EXPECT_EQ(dialogs->messages.size(), 2);
}

TEST_F(DispatchTest, RowCellsAndStatePictures)
{
    // The three requests take the three ways the repairman column is filled. 维保单位 is shown as
    // stored, 0104 gets the name 刘洋 added, and 0999, which matches nobody, stays as its number
    // followed by the separating space.
    handedUp("00000001", {{"维修人", "维保单位"}, {"维修单位", "杭城电梯维保有限公司"}, {"保修", 1}, {"费用自理", 0},
                          {"设备ID", "EL-02"}, {"设备名称", "2号客梯"}, {"ZH_ID", "ZH01"}, {"预约时间", at(14, 15, 5)}});
    handedUp("00000002", {{"派工日期", at(13, 8)}, {"维修人", "0104"}, {"派工人", "张伟"}, {"维修完成", 1}});
    // 上级派工 is stored as null here, which the grid shows as 0, and the request is listed all the
    // same.
    handedUp("00000003", {{"派工日期", at(13, 8)}, {"维修人", "0999"}, {"是否销单", 1}, {"销单日期", at(13, 9)},
                          {"报修来源", "内部报修"}, {"上级派工", null()}});
    auto* f = open();
    auto* g = f->workList;
    // Flags come out as 是 or 否, and times to the minute. A missing date gives an empty cell, as in
    // the dispatch column of row 1.
    expectCells(g, {
        {1, C::ColRepairman, "维保单位"}, {1, C::ColContractor, "杭城电梯维保有限公司"},
        {2, C::ColRepairman, "0104 刘洋"}, {3, C::ColRepairman, "0999 "},
        {1, C::ColTime, "2026/12/13 08:00"}, {1, C::ColAppointment, "2026/12/14 15:05"},
        {2, C::ColDispatched, "2026/12/13 08:00"}, {1, C::ColDispatched, ""},
        {1, C::ColDone, "否"}, {2, C::ColDone, "是"}, {3, C::ColClosed, "2026/12/13 09:00"},
        {1, C::ColWarranty, "是"}, {2, C::ColWarranty, "否"}, {1, C::ColPaid, "否"},
        {1, C::ColOffice, "01"}, {1, C::ColEquipmentId, "EL-02"}, {1, C::ColEquipment, "2号客梯"},
        {1, C::ColOwner, "ZH01"}, {1, C::ColHandedUp, "1"}, {3, C::ColHandedUp, "0"},
        {2, C::ColDispatcher, "张伟"}, {3, C::ColSource, "内部报修"},
    });
    // Not dispatched: a hollow circle; dispatched: orange; closed: green.
    EXPECT_EQ(pictureCentre(g->CellPicture(1, C::ColState)), QColor(Qt::transparent));
    // The centre of a hollow circle is transparent, so the rim has to prove that a circle is drawn
    // at all. QColor::black() is the black share of CMYK, and 255 is full black.
    EXPECT_EQ(pictureRim(g->CellPicture(1, C::ColState)).black(), 255);
    EXPECT_EQ(pictureCentre(g->CellPicture(2, C::ColState)), QColor(242, 143, 45));
    EXPECT_EQ(pictureCentre(g->CellPicture(3, C::ColState)), QColor(0, 187, 0));
    // The columns from ColWarranty to the last are kept at width 0. They still hold text, as the
    // ColWarranty cells read above show, so the grid carries data the user does not see.
    for (int c = C::ColWarranty; c < C::ColCount; ++c)
        EXPECT_EQ(g->ColWidth(c), 0) << c;
    EXPECT_GT(g->ColWidth(C::ColContractor), 0);
}

// Row heights and column widths are measured in twips, 1440 to the inch. The small tolerances take
// up the rounding between pixels and twips.
TEST_F(DispatchTest, RowsFitTheirContent)
{
    handedUp("00000001", {{"报修内容", "第一行\r\n第二行\r\n第三行"}});
    handedUp("00000002", {{"报修内容", "只有一行"}});
    handedUp("00000003", {{"报修内容", "短\r\n" + QString(300, QChar(0x6F0F))}});
    handedUp("00000004", {{"地址", QString(80, QChar(0x8DEF))}});
    auto* f = open();
    auto* g = f->workList;
    const double h = widgets::lineHeightTwips(g, "高");
    // A row of n lines is n + 0.5 line heights tall, so three lines give 3.5. A single line leaves
    // the row at the height of the header.
    EXPECT_NEAR(g->RowHeight(1), 3.5 * h, 2);
    EXPECT_EQ(g->RowHeight(2), g->RowHeight(0));
    const double lw = g->textWidthTwips(QString(300, QChar(0x6F0F)));
    // Two stored lines give the base of 2.5 line heights. The long second line then adds one line
    // height for each column width its text fills, with 90 twips added to the text and the
    // quotient not rounded up: text and margin four times as wide as the column would give 6.5
    // line heights.
    EXPECT_NEAR(g->RowHeight(3), qRound(2.5 * h) + h * (lw + 90) / g->ColWidth(C::ColContent), 3);

    // A column widened by a long text stays wide after a reload without that text.
    const int wide = g->ColWidth(C::ColAddress);
    // Widened to the text, but no wider than five inches: the later columns stay in reach.
    EXPECT_EQ(wide, 7200);
    // Five inches are 5 × 1440 = 7200 twips. The text measured on its own is wider than that, so
    // the width checked above comes from the limit and not from the text.
    EXPECT_GT(g->textWidthTwips(QString(80, QChar(0x8DEF))), 7200);
    ui::press(f->filterBar->options(3));
    f->filterBar->requester->setText("张三");
    // The address is shortened straight in the database, behind the window's back; the press of 确定
    // that follows is what reads it in.
    gConn.execute("UPDATE PG派工单 SET 地址 = ? WHERE 编号 = ?", {"短地址", "00000004"});
    ui::press(f->filterBar->okButton);
    EXPECT_EQ(g->ColWidth(C::ColAddress), wide);
}

// Staff hang under their office, with keys made of Y, the staff number, @ and the office, so one
// person in two offices gets two distinct nodes. Offices are G and their number, and staff outside
// the projects stand under wuglc.
TEST_F(DispatchTest, StaffTreeByOfficeAndReceptionists)
{
    auto* f = open();
    TreeView* t = f->staffPicker->tree;
    struct Case {
        QString key, parent, text;
    };
    const Case cases[] = {
        {"wuglc", "", "非项目内维修人员"},
        {"G01", "", "翠湖花园管理处"},
        {"G02", "", ""},                                   // an office the office table does not know
        {"Y0104@01", "G01", "0104 刘洋 [维修工]"},
        {"Y0105@01", "G01", "0105 陈静 [维修工]"},
        {"Y0105@02", "G02", "0105 陈静 [维修工]"},          // the same person in two offices
        {"Y0107@wuglc", "wuglc", "0107 孙强 [电工]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        QTreeWidgetItem* n = t->node(c.key);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text(0), c.text);
        // For a top-level node parent() is null, and its expected key is the empty text used in
        // the parent column of the cases.
        EXPECT_EQ(TreeView::key(n->parent()), c.parent);
        EXPECT_FALSE(n->isExpanded());
    }
    EXPECT_EQ(t->node("Y0199@01"), nullptr);   // ended
    // The count equals the number of cases, so a node that no case names would fail here. This is
    // why a new member of staff in the test data needs a case of its own.
    EXPECT_EQ(t->nodeCount(), int(std::size(cases)));
    EXPECT_EQ(t->indexOfTopLevelItem(t->node("wuglc")), 0);
    EXPECT_EQ(t->indexOfTopLevelItem(t->node("G01")), 1);

    EXPECT_EQ(f->receptionistBox->count(), 2);
    // The user is chosen in the box at opening because he is one of the two post holders; the next
    // test opens the window with a name that is not.
    EXPECT_EQ(f->receptionistBox->currentText(), "张伟");
    EXPECT_EQ(f->statusPanels(2)->text(), " 工程部");
    EXPECT_EQ(f->statusPanels(4)->text(), " 派工调度员");
    EXPECT_EQ(f->filterBar->dates(0)->date(), QDate(2026, 12, 13));
}

TEST_F(DispatchTest, UserNotAmongThePostHoldersLeavesNoReceptionistChosen)
{
    // The name has to change before the window opens, because the choice in the box is made at
    // opening. With no match the index is -1, not the first entry.
    gUserName = "钱七";
    auto* f = open();
    EXPECT_EQ(f->receptionistBox->count(), 2);
    EXPECT_EQ(f->receptionistBox->currentIndex(), -1);
}

TEST_F(DispatchTest, StaffPanelPicksOnlyStaff)
{
    handedUp("00000001");
    auto* f = open();
    f->resize(1400, 900);
    click(f, "00000001");
    ui::press(f->repairmanButton);
    EXPECT_TRUE(f->staffPicker->isVisible());
    // An office node is no person: the click leaves the panel open and the repairman box empty.
    // Only the click on a staff node below writes the box and closes the panel.
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("G01"));
    EXPECT_TRUE(f->staffPicker->isVisible());
    EXPECT_EQ(f->repairmanBox->text(), "");
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0104@01"));
    EXPECT_FALSE(f->staffPicker->isVisible());
    EXPECT_EQ(f->repairmanBox->text(), "0104 刘洋 [维修工]");
    // The button works as a switch: the first press opens the panel and the second closes it
    // again.
    ui::press(f->repairmanButton);
    ui::press(f->repairmanButton);
    EXPECT_FALSE(f->staffPicker->isVisible());
    ui::press(f->repairmanButton);
    ui::press(f->staffPicker->closeButton);
    EXPECT_FALSE(f->staffPicker->isVisible());
}

TEST_F(DispatchTest, PickersOpenUnderTheirButtonsAndCloseWithEscape)
{
    handedUp("00000001");
    auto* f = open();
    click(f, "00000001");
    // Both pickers go through the same steps because they share PickerPanel: the panel knows the
    // button that opened it, lies wholly inside the window, and goes away on Escape without
    // writing into its box.
    const std::pair<QPushButton*, PickerPanel*> cases[] = {
        {f->repairmanButton, f->staffPicker},
        {f->appointmentButton, f->timePicker},
    };
    for (const auto& [button, picker] : cases) {
        SCOPED_TRACE(button->text().toStdString());
        ui::press(button);
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->button(), button);
        // The panel's corner is mapped into the window's coordinates, so the test holds whichever
        // parent the panel has.
        EXPECT_TRUE(f->rect().contains(QRect(picker->mapTo(f, QPoint(0, 0)), picker->size())));
        ui::key(picker, Qt::Key_Escape);
        EXPECT_TRUE(picker->isHidden());
    }
    EXPECT_EQ(f->repairmanBox->text(), "");
    EXPECT_EQ(f->appointmentBox->text(), "");
}

// The six requests cover the stages an order goes through, and the buttons are checked against the
// stage of the order shown. The first one also fills nearly every box of the editor.
TEST_F(DispatchTest, ClickFillsTheEditorAndSetsTheButtons)
{
    handedUp("00000001", {{"报修部位", "楼顶水箱"}, {"ZH_ID", "ZH9"}, {"设备ID", "E1"}, {"设备名称", "水泵"},
                          {"维修单位", "某维保公司"}, {"保修", 1}, {"费用自理", 1}, {"预约时间", at(14, 15, 5)},
                          {"报修内容", "第一行\r\n第二行"}});
    handedUp("00000002", {{"派工日期", at(13, 8)}, {"维修人", "0104"}, {"报修来源", "内部报修"}, {"费用自理", 1},
                          {"报修部位", "公共部位"}});
    handedUp("00000003", {{"派工日期", at(13, 8)}, {"维修人", "0104"}, {"是否销单", 1}, {"销单日期", at(13, 9)}});
    handedUp("00000004", {{"撤消时间", at(13, 9)}, {"撤消人", "李秀英"}});
    // Dispatched or voided as another program stores it: a value that is no time (an integer on
    // the embedded database, a time the program cannot show on the server).
    const QVariant noTime = testingOnPostgres() ? QVariant(QString("infinity")) : QVariant(qint64(1700000000));
    handedUp("00000005", {{"派工日期", noTime}, {"维修人", "0104"}});
    handedUp("00000006", {{"撤消时间", noTime}, {"撤消人", "李秀英"}});
    auto* f = open();
    // Opening fills the list but shows no order yet, so there are rows and still nothing to print,
    // and the number box holds its placeholder.
    EXPECT_FALSE(f->printButton->isEnabled());   // nothing to print yet
    EXPECT_EQ(f->numberBox->text(), "<保存时自动生成>");

    click(f, "00000001");
    EXPECT_EQ(f->numberBox->text(), "00000001");
    EXPECT_EQ(f->requestTimeBox->text(), "2026/12/13 08:00");
    EXPECT_EQ(f->requesterBox->text(), "张三");
    EXPECT_EQ(f->shown().ownerId, "ZH9");
    EXPECT_EQ(f->appointmentBox->text(), "2026/12/14 15:05");
    // The content is stored with CR LF, while QPlainTextEdit gives its lines back with a single
    // LF.
    EXPECT_EQ(f->contentBox->toPlainText(), "第一行\n第二行");
    // Any 报修部位 other than 公共部位 is taken as a place typed by hand: it goes into the box, which can
    // then be edited. 00000002 below has 公共部位 and leaves the box read-only.
    EXPECT_TRUE(f->otherPartOption->isChecked());
    EXPECT_EQ(f->otherPlaceBox->text(), "楼顶水箱");
    EXPECT_FALSE(f->otherPlaceBox->isReadOnly());
    EXPECT_EQ(f->equipmentBox->text(), "水泵");
    EXPECT_EQ(f->shown().equipmentId, "E1");
    EXPECT_EQ(f->contractorBox->text(), "某维保公司");
    // The box now names the person stored with the order, no longer the user it was set to at
    // opening.
    EXPECT_EQ(f->receptionistBox->currentText(), "李秀英");
    EXPECT_TRUE(f->warrantyCheck->isChecked());
    EXPECT_TRUE(f->paidCheck->isChecked());
    EXPECT_TRUE(f->paidCheck->isEnabled());

    struct Case {
        QString number;
        bool dispatch, voidIt;
    };
    // Dispatching needs an order that is neither dispatched, closed nor voided, while voiding is
    // still open to a dispatched one. The last two cases count as dispatched and voided because
    // the column holds something, even if it cannot be read as a time. Printing works for every
    // order shown.
    const Case cases[] = {
        {"00000001", true, true},     // waiting
        {"00000002", false, true},    // dispatched, open
        {"00000003", false, false},   // closed
        {"00000004", false, false},   // voided
        {"00000005", false, true},    // dispatched at no time the program can show
        {"00000006", false, false},   // voided at no time the program can show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        click(f, c.number);
        EXPECT_EQ(f->dispatchButton->isEnabled(), c.dispatch);
        EXPECT_EQ(f->voidButton->isEnabled(), c.voidIt);
        EXPECT_TRUE(f->printButton->isEnabled());
    }

    click(f, "00000002");   // internal request: fee box ticked but disabled
    EXPECT_TRUE(f->internalReportOption->isChecked());
    EXPECT_TRUE(f->commonPartOption->isChecked());
    EXPECT_TRUE(f->otherPlaceBox->isReadOnly());
    EXPECT_TRUE(f->paidCheck->isChecked());
    EXPECT_FALSE(f->paidCheck->isEnabled());

    // The order is stored with both boxes ticked and loads that way, so loading does not apply the
    // rule between them. It is the press that does. The warranty box is therefore unticked first
    // and the fee box made sure of, or the final press would untick and prove nothing.
    click(f, "00000001");
    if (f->warrantyCheck->isChecked())
        ui::press(f->warrantyCheck);
    if (!f->paidCheck->isChecked())
        ui::press(f->paidCheck);
    ASSERT_TRUE(f->paidCheck->isChecked());
    ui::press(f->warrantyCheck);   // ticking 保修期内 clears the fee box
    EXPECT_FALSE(f->paidCheck->isChecked());
}

// A click into an empty grid has no row to show. The id stays 0, which stands for no order shown,
// and the buttons stay off.
TEST_F(DispatchTest, ClickOnAnEmptyListChangesNothing)
{
    auto* f = open();
    ui::mouseClick(f->workList->viewport(), QPoint(20, 20));
    EXPECT_EQ(f->shown().id, 0);
    EXPECT_FALSE(f->dispatchButton->isEnabled());
    EXPECT_FALSE(f->printButton->isEnabled());
}

// Follows a dispatch from the pick to the stored row and back into the list. Picks made for other
// orders, or lost by moving away, must not reach the database.
TEST_F(DispatchTest, DispatchToARepairman)
{
    handedUp("00000001", {{"维修单位", "原维保单位"}});
    handedUp("00000002");
    auto* f = open();
    click(f, "00000002");
    ui::press(f->repairmanButton);
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0105@01"));
    // The list moves on (another row current) before the button is pressed.
    click(f, "00000001");
    ui::press(f->repairmanButton);
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0104@01"));
    // The arrow keys choose the order shown, as a click does: Down shows 00000002, Up 00000001
    // again, as stored (the pick was not dispatched).
    f->workList->setFocus();
    ui::key(f->workList, Qt::Key_Down);
    // The current row of the grid and the order shown are checked together, since the buttons act
    // on the order shown and the user sees the row.
    ASSERT_EQ(f->workList->Row(), rowOf(f, "00000002"));
    EXPECT_EQ(f->shown().number, "00000002");
    ui::key(f->workList, Qt::Key_Up);
    ASSERT_EQ(f->workList->Row(), rowOf(f, "00000001"));
    EXPECT_EQ(f->shown().number, "00000001");
    // Moving away and back has loaded the stored order again and dropped the earlier pick, so the
    // repairman has to be picked once more before the dispatch.
    ui::press(f->repairmanButton);
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0104@01"));
    ui::press(f->dispatchButton);
    EXPECT_TRUE(dialogs->messages.isEmpty());

    const RecordSet rs = order("00000001");
    EXPECT_EQ(rs.dateTime(0, "派工日期"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(rs.text(0, "维修人"), "0104");
    EXPECT_EQ(rs.text(0, "维修单位"), "原维保单位");   // the contractor the request carried stays
    EXPECT_EQ(rs.text(0, "派工人"), "张伟");
    // Somebody was picked for 00000002 too, but the pick was never dispatched, so nothing of it
    // may be stored.
    EXPECT_TRUE(order("00000002").isNull(0, "派工日期"));

    const int r = rowOf(f, "00000001");
    EXPECT_EQ(f->workList->TextMatrix(r, C::ColDispatched), "2026/12/13 10:00");
    // After the dispatch the row takes over the text of the repairman box, trade included. The
    // stored value is the bare number 0104, so the reload at the end can only show number and
    // name.
    EXPECT_EQ(f->workList->TextMatrix(r, C::ColRepairman), "0104 刘洋 [维修工]");
    EXPECT_EQ(pictureCentre(f->workList->CellPicture(r, C::ColState)), QColor(242, 143, 45));
    EXPECT_FALSE(f->dispatchButton->isEnabled());
    EXPECT_EQ(f->stateOfRow(rowOf(f, "00000002")), 0);
    // The dispatched order keeps its repairman: a click on the grey "…" opens nothing.
    EXPECT_FALSE(f->repairmanButton->isEnabled());
    ui::mouseClick(f->repairmanButton, f->repairmanButton->rect().center());
    EXPECT_FALSE(f->staffPicker->isVisible());
    EXPECT_EQ(f->repairmanBox->text(), "0104 刘洋 [维修工]");

    // A reload shows number and name.
    ui::press(f->filterBar->okButton);
    EXPECT_EQ(f->workList->TextMatrix(rowOf(f, "00000001"), C::ColRepairman), "0104 刘洋");
}

TEST_F(DispatchTest, DispatchChecksRepairmanAndContractor)
{
    handedUp("00000001");
    handedUp("00000002", {{"维修人", "维保单位"}});
    handedUp("00000003", {{"维修人", "维保单位"}, {"维修单位", "杭城电梯维保有限公司"}});
    auto* f = open();

    // Nobody is picked in these two attempts. The first order lacks a repairman; the second is
    // meant for a contractor but does not say which. Both are refused before anything is written.
    click(f, "00000001");
    ui::press(f->dispatchButton);
    EXPECT_EQ(dialogs->last(), "请确定维修人员");
    click(f, "00000002");
    ui::press(f->dispatchButton);
    EXPECT_EQ(dialogs->last(), "请确定维修单位");
    EXPECT_TRUE(order("00000001").isNull(0, "派工日期"));
    EXPECT_TRUE(order("00000002").isNull(0, "派工日期"));

    // With the contractor named, 维保单位 takes the place of a staff number, and no pick is needed.
    click(f, "00000003");
    ui::press(f->dispatchButton);
    RecordSet rs = order("00000003");
    EXPECT_EQ(rs.text(0, "维修人"), "维保单位");
    EXPECT_EQ(rs.text(0, "维修单位"), "杭城电梯维保有限公司");

    // An empty contractor box stores Null, not empty text.
    click(f, "00000001");
    ui::press(f->repairmanButton);
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0107@wuglc"));
    ui::press(f->dispatchButton);
    rs = order("00000001");
    // Only the number is kept of the picked text 0107 孙强 [电工].
    EXPECT_EQ(rs.text(0, "维修人"), "0107");
    EXPECT_TRUE(rs.isNull(0, "维修单位"));
    // The two messages are the two refusals, so both successful dispatches went through silently.
    EXPECT_EQ(dialogs->messages.size(), 2);
}

TEST_F(DispatchTest, DispatchRefusedWhenSomeoneElseGotThereFirst)
{
    handedUp("00000001");
    handedUp("00000002");
    auto* f = open();
    auto other = secondConnection();

    // The order of steps matters: the window reads the order and takes the pick while the request
    // is still waiting, and only then does the other connection write. The button is thus still
    // enabled when the press comes, and the refusal has to come from the state in the database.
    click(f, "00000001");
    ui::press(f->repairmanButton);
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0104@01"));
    ASSERT_EQ(other->execute("UPDATE PG派工单 SET 派工日期 = ?, 维修人 = ?, 派工人 = ? WHERE 编号 = ?",
                             {at(13, 9, 55), "0105", "李秀英", "00000001"}),
              1);
    ui::press(f->dispatchButton);
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->last(), QString::fromUtf8(RepairOrder::kChangedElsewhere));
    // The other dispatch stands untouched: neither 0104 nor 张伟 has overwritten it.
    RecordSet rs = order("00000001");
    EXPECT_EQ(rs.text(0, "维修人"), "0105");
    EXPECT_EQ(rs.text(0, "派工人"), "李秀英");
    // Reloaded: the row shows the other dispatch and the button is off.
    const int r = rowOf(f, "00000001");
    EXPECT_EQ(f->workList->TextMatrix(r, C::ColRepairman), "0105 陈静");
    EXPECT_FALSE(f->dispatchButton->isEnabled());

    // Voided elsewhere in between: not dispatched either.
    click(f, "00000002");
    ui::press(f->repairmanButton);
    ui::clickNode(f->staffPicker->tree, f->staffPicker->tree->node("Y0104@01"));
    other->execute("UPDATE PG派工单 SET 撤消时间 = ?, 撤消人 = ? WHERE 编号 = ?", {at(13, 9, 58), "李秀英", "00000002"});
    ui::press(f->dispatchButton);
    EXPECT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->last(), QString::fromUtf8(RepairOrder::kChangedElsewhere));
    EXPECT_TRUE(order("00000002").isNull(0, "派工日期"));
    // A valid background colour is the mark of a voided row, so this shows that the list was read
    // again after the refusal.
    EXPECT_TRUE(f->workList->CellBackColor(rowOf(f, "00000002"), C::ColNumber).isValid());
    EXPECT_FALSE(f->dispatchButton->isEnabled());
    EXPECT_FALSE(f->voidButton->isEnabled());
    other->close();
}

TEST_F(DispatchTest, VoidAsksThenGreysTheRow)
{
    handedUp("00000001", {{"派工日期", at(13, 8)}, {"维修人", "0104"}});
    handedUp("00000002");
    auto* f = open();
    click(f, "00000001");
    // The arrow keys choose the order shown: down to 00000002 and back up to 00000001.
    f->workList->setFocus();
    ui::key(f->workList, Qt::Key_Down);
    ASSERT_EQ(f->shown().number, "00000002");
    ui::key(f->workList, Qt::Key_Up);
    ASSERT_EQ(f->shown().number, "00000001");

    // The question is answered from this queue during the press itself, so the answer has to be
    // there first. After No, the database, the button and the row colour are all as before.
    dialogs->answers.enqueue(vbNo);
    ui::press(f->voidButton);
    EXPECT_EQ(dialogs->last(), "确认要作废派工单00000001吗？");
    EXPECT_TRUE(order("00000001").isNull(0, "撤消时间"));
    EXPECT_TRUE(f->voidButton->isEnabled());
    EXPECT_FALSE(f->workList->CellBackColor(rowOf(f, "00000001"), C::ColNumber).isValid());

    dialogs->answers.enqueue(vbYes);
    ui::press(f->voidButton);
    const RecordSet rs = order("00000001");
    EXPECT_EQ(rs.dateTime(0, "撤消时间"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    EXPECT_EQ(rs.text(0, "撤消人"), "张伟");
    EXPECT_TRUE(order("00000002").isNull(0, "撤消时间"));
    // The grey is the window's own button colour. A row that is not voided has no colour of its
    // own, which the grid reports as an invalid QColor.
    EXPECT_EQ(f->workList->CellBackColor(rowOf(f, "00000001"), C::ColNumber), f->palette().color(QPalette::Button));
    EXPECT_FALSE(f->workList->CellBackColor(rowOf(f, "00000002"), C::ColNumber).isValid());
    EXPECT_FALSE(f->voidButton->isEnabled());
    EXPECT_FALSE(f->dispatchButton->isEnabled());

    // A voided request is not dispatched afterwards.
    click(f, "00000001");
    EXPECT_FALSE(f->dispatchButton->isEnabled());
}

TEST_F(DispatchTest, VoidRefusedForAnOrderClosedMeanwhile)
{
    handedUp("00000001", {{"派工日期", at(13, 8)}, {"维修人", "0104"}});
    auto* f = open();
    click(f, "00000001");
    auto other = secondConnection();
    // The order is closed after the window has shown it, so the void button is still enabled and
    // the question still comes.
    other->execute("UPDATE PG派工单 SET 是否销单 = 1, 销单日期 = ? WHERE 编号 = ?", {at(13, 9, 59), "00000001"});
    other->close();
    dialogs->answers.enqueue(vbYes);
    ui::press(f->voidButton);
    EXPECT_TRUE(order("00000001").isNull(0, "撤消时间"));
    // One message is the question answered with Yes, the other the refusal.
    EXPECT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->last(), QString::fromUtf8(RepairOrder::kChangedElsewhere));
    // The closing time 09:59 came from the other connection, so seeing it in the grid proves that
    // the refusal refilled the list.
    EXPECT_EQ(f->workList->TextMatrix(rowOf(f, "00000001"), C::ColClosed), "2026/12/13 09:59");
    EXPECT_FALSE(f->voidButton->isEnabled());
}

TEST_F(DispatchTest, MenuOpensTheWindows)
{
    ASSERT_TRUE(Menu::has("派工处理"));
    ASSERT_TRUE(Menu::has("维修任务单完成确认"));
    // Opening goes through the menu entry, and the instance found afterwards shows that the entry
    // leads to this window.
    Menu::open("派工处理");
    EXPECT_NE(Forms::instance<DispatchWindow>(), nullptr);
}

TEST_F(DispatchTest, DemoCompanyShowsWorkInBothWindows)
{
    // The base fixture is taken down and set up again in the middle of the test, so that the demo
    // data does not come on top of what DispatchTest prepared. The user is then set anew, before
    // the window opens.
    DbTest::TearDown();
    DbTest::SetUp();
    loadDemo();
    setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
    auto* f = open();
    const QStringList listed = numbers(f);
    for (const char* n : {"00000201", "00000202", "00000203", "00000204", "00000205", "00000206"})
        EXPECT_TRUE(listed.contains(n)) << n;
    EXPECT_FALSE(listed.contains("00000211"));   // dispatched at reception, never handed up
    // 0 is the state of a request not yet dispatched. The three orders show that the demo data
    // offers the states 0, 1 and 2 side by side.
    EXPECT_EQ(f->stateOfRow(rowOf(f, "00000204")), 0);
    EXPECT_EQ(f->stateOfRow(rowOf(f, "00000205")), 1);
    EXPECT_EQ(f->stateOfRow(rowOf(f, "00000206")), 2);
    EXPECT_NE(f->staffPicker->tree->node("Y0104@01"), nullptr);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(DispatchTest, AppointmentPickerWritesTheAppointmentBox)
{
    handedUp("00000001", {{"预约时间", at(14, 15, 5)}});
    auto* f = open();
    click(f, "00000001");
    ui::press(f->appointmentButton);
    ASSERT_TRUE(f->timePicker->isVisible());
    EXPECT_EQ(f->timePicker->target(), 5);
    EXPECT_EQ(f->timePicker->valueBox->text(), "2026/12/14 15:05");
    // Choosing an hour keeps the date and the minutes: 15:05 becomes 09:05. The picker writes the
    // date with hyphens, where the loaded order showed slashes.
    ui::mouseClick(f->timePicker->hourButtons(9), QPoint(3, 3));
    ui::press(f->timePicker->okButton);
    EXPECT_FALSE(f->timePicker->isVisible());
    EXPECT_EQ(f->appointmentBox->text(), "2026-12-14 09:05");
    // Shown and printed, never stored.
    EXPECT_EQ(gConn.query("SELECT 预约时间 FROM PG派工单 WHERE 编号 = ?", {"00000001"}).dateTime(0, "预约时间"),
              at(14, 15, 5));
    ui::press(f->appointmentButton);
    ui::press(f->timePicker->cancelButton);
    EXPECT_EQ(f->appointmentBox->text(), "2026-12-14 09:05");
}

TEST_F(DispatchTest, WindowsAreMaximisedWhenActivated)
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    // The area has to be known before the window opens, since it is then that the window gets its
    // QMdiSubWindow as parent.
    Forms::setMdiArea(&area);
    auto* d = open();
    QCoreApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(d->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    // The window is brought back to normal size and loses the activation to another one. It is
    // maximised again only by becoming active once more, so the test tells activation apart from
    // the first opening.
    sub->showNormal();
    auto* other = area.addSubWindow(new QWidget);
    other->show();
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sub->isMaximized());
    // The area lives on this test's stack. The windows are unloaded and the pointer is cleared
    // before it goes, or Forms would keep a dangling one for the tests that follow.
    Forms::unloadAll();
    Forms::setMdiArea(nullptr);
}

// A stored 报修时间 or 预约时间 the program cannot show (another program's impossible day, a server
// time beyond the toolkit) shows empty in its box with the stored text on hover, from the order's
// first showing on; the next order shown says nothing of it.
TEST_F(DispatchTest, ATimeTheProgramCannotShowIsToldInItsBox)
{
    // The values differ because the server rejects an impossible day such as 30 February but takes
    // infinity and years far beyond the toolkit's, while the embedded database keeps such a day as
    // plain text.
    const QStringList stored = testingOnPostgres() ? QStringList{"294276-12-31 23:59:59", "infinity"}
                                                   : QStringList{"2015-02-30 08:00:00", "2026-02-30 08:00"};
    handedUp("00000001");
    handedUp("00000002", {{"预约时间", at(14, 15, 5)}});
    for (const char* column : {"报修时间", "预约时间"}) {
        for (const QString& value : stored) {
            SCOPED_TRACE(std::string(column) + " " + value.toStdString());
            // A column name cannot be bound as a parameter, so it is put into the statement by
            // arg; value and number are bound.
            gConn.execute(QString("UPDATE PG派工单 SET %1 = ? WHERE 编号 = ?").arg(QString::fromUtf8(column)),
                          {value, QString("00000001")});
            // The hint must quote the text as the database gives it back, so the expected text is
            // read by a cast and not taken from the value written.
            const QString storedText = gConn.query(QString("SELECT CAST(%1 AS TEXT) FROM PG派工单 WHERE 编号 = ?")
                                                       .arg(QString::fromUtf8(column)),
                                                   {QString("00000001")})
                                           .text(0, 0);
            // The window is opened anew for each value, after the update, and unloaded at the end
            // of the round, so each round tests the order's first showing.
            auto* f = open();
            QLineEdit* box = QString::fromUtf8(column) == "报修时间" ? f->requestTimeBox : f->appointmentBox;
            const QString tip = QString::fromUtf8(column) + "不是有效的日期时间：" + storedText;
            click(f, "00000001");
            ASSERT_EQ(f->numberBox->text(), "00000001");
            EXPECT_EQ(box->text(), "");
            EXPECT_EQ(box->toolTip(), tip);
            ui::hover(box, box->rect().center());
            EXPECT_EQ(QToolTip::text(), tip);
            // The hint goes with the next order and returns with the first, so it follows the
            // order shown and is not just left over from the opening.
            click(f, "00000002");
            EXPECT_EQ(box->toolTip(), "");
            click(f, "00000001");
            EXPECT_EQ(box->toolTip(), tip);
            f->Unload();
        }
        // The column is emptied before the other one has its turn, so that only one of the two
        // times is unreadable in any round.
        gConn.execute(QString("UPDATE PG派工单 SET %1 = NULL WHERE 编号 = ?").arg(QString::fromUtf8(column)), {QString("00000001")});
    }
}
