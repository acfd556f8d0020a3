// Every message that another desk changed, deleted, closed, voided or decided the record a
// window acts on: afterwards the window's list is what is stored (the rows the window opened
// afresh lists), one row is marked with the buttons as a click on that row leaves them in the
// window opened afresh, or, with no rows, none is marked and the buttons are as they are there;
// and the keys are on that list, where the record shown is marked (its arrows choose the next one).
// The windows are opened from the menu; the other desk writes on its own connection.
#include "app/globals.h"
#include "app/repair_order.h"
#include "equipment/register_window.h"
#include "maintenance/approval_inbox.h"
#include "maintenance/order_sheet.h"
#include "maintenance/order_store.h"
#include "maintenance/order_window.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "projects/settings/settings_categories.h"
#include "projects/settings/settings_channels.h"
#include "projects/settings/settings_inspection.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_window.h"
#include "repair/confirmation/confirm_window.h"
#include "repair/dispatch/dispatch_window.h"
#include "repair/dispatch_orders.h"
#include "repair/followup/followup_window.h"
#include "repair/followup/questionnaire_window.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/reception/reception_window.h"
#include "repair/settings/settings_item_categories.h"
#include "repair/settings/settings_item_hours.h"
#include "repair/settings/settings_labour_prices.h"
#include "repair/settings/settings_material_prices.h"
#include "repair/settings/settings_repair_staff.h"
#include "repair/text_box.h"
#include "widgets/staff_picker.h"
#include "support/db_fixture.h"
#include "support/row_names.h"
#include "support/row_views.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace ui;

namespace changed_elsewhere {

// Drives each row of kCases through one parameterized test: the row's callbacks prepare the
// database, open a window from the menu, take a record, and press a button after a second
// connection has changed that record. seenIn then reduces the window to plain rows, marks and
// button states, which outlive its widgets. The first window is unloaded and a second one, opened
// the same way, supplies the expected values, so no row has to spell out list contents. The order
// matters: the record is taken before the other desk writes, and the first window is gone before
// the second is opened.
class ChangedElsewhereTest;

// One row of the table, filled by position, so a field added in the middle shifts the ones after
// it. The test runs arrange, bringUp, take, atA and act in that order; bringUp and list run for
// both windows, so they must not depend on anything take or act has done.
struct ElsewhereCase {
    const char* name;
    const char* caption;   // the menu item
    // Runs before either window is opened, so both read the data it stores. It is given the
    // fixture because the rows are not members of it and reach the database through its exec and
    // loadDemo.
    std::function<void(ChangedElsewhereTest&)> arrange;
    // What both desks' windows need before their list shows (an office chosen), if anything.
    std::function<void(Form*)> bringUp;
    // The list the window's buttons act on.
    std::function<QWidget*(Form*)> list;
    // Desk B takes the record: its row clicked, a panel opened.
    std::function<void(Form*)> take;
    // Desk A's statements, separated by ";\n".
    QString atA;
    // Desk B's press that meets A's change (its questions answered 是).
    std::function<void(Form*)> act;
    // The message B is told.
    QString told;
};

// googletest finds this by argument-dependent lookup and prints the row's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const ElsewhereCase& c, std::ostream* os) { *os << c.name; }

// The using-declarations make exec and loadDemo public here, since the arrange callbacks are free
// functions and lambdas that could not call them as protected members.
class ChangedElsewhereTest : public DbTest, public ::testing::WithParamInterface<ElsewhereCase> {
public:
    using DbTest::exec;
    using DbTest::loadDemo;

    // Returns the window the menu item added, or null when none was added. It checks with EXPECT
    // because ASSERT needs a function returning void, so callers must test the result before using
    // it.
    Form* openFromMenu(const ElsewhereCase& c)
    {
        // The new window is recognised by its absence from this list. A window that was already
        // open is therefore never returned, even if the menu item brings it to the front.
        const QList<Form*> before = Forms::openForms();
        EXPECT_TRUE(Menu::open(c.caption)) << c.caption;
        Form* f = nullptr;
        for (Form* open : Forms::openForms())
            if (!before.contains(open))
                f = open;
        if (!f)
            return nullptr;
        // Both windows get the same size, so a difference between them does not come from the
        // layout.
        f->resize(1400, 900);
        f->show();
        f->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the test later asks where the keys are, so it waits up to two seconds for activation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f, 2000));
        QApplication::processEvents();
        // Rows with {} here hold an empty std::function, and calling one throws
        // std::bad_function_call.
        if (c.bringUp)
            c.bringUp(f);
        return f;
    }
};

// What a window shows of its list and buttons.
struct Seen {
    QStringList rows;
    // Counted from the first data row, as current is, so a value here is also an index into rows.
    QList<int> marked;
    int current = -1;
    QStringList buttons;   // "caption:1" live, "caption:0" grey, for every button shown
};

// Reads the list through the RowView that fits its widget class. For null or another class the
// result stays as constructed: no rows, no marks, current -1 and no buttons.
Seen seenIn(Form* f, QWidget* list)
{
    Seen s;
    std::optional<RowView> view;
    if (auto* g = qobject_cast<FlexGrid*>(list))
        view.emplace(g);
    else if (auto* l = qobject_cast<QListWidget*>(list))
        view.emplace(l);
    else if (auto* t = qobject_cast<QTreeWidget*>(list))
        view.emplace(t);
    if (!view)
        return s;
    s.rows = view->texts();
    // RowView numbers rows as the widget does, and subtracting first() removes the headings: with
    // first() at 1, a mark on row 2 is stored as 1, the second entry of rows.
    for (int r : view->marked())
        s.marked << r - view->first();
    s.current = view->current() - view->first();
    // isVisible() is false for a button inside a hidden panel, so a panel left open shows up as
    // extra captions. The order is that of the object tree, so two windows built alike give lists
    // that can be compared; a greyed 删除 is listed as "删除:0".
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->isVisible() && !b->text().isEmpty() && b->text() != "…" && b->text() != "▼")
            s.buttons << b->text() + ":" + (b->isEnabled() ? "1" : "0");
    return s;
}

// A button the keys must not be left on: the window's end, or one that deletes, voids or ends.
bool endsOrDestroys(const QWidget* w)
{
    // Null and widgets that are not buttons give false; whether the keys are in the window at all
    // is a separate expectation in the test.
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    QString t = b->text();
    // Mnemonic marks, middle dots and padding spaces are dropped before comparing: "退 出(&X)"
    // becomes "退出(X)", which the prefix test below accepts. 退出 and 删除 match as prefixes, while the
    // other three must be the whole caption.
    t.remove('&').remove(QChar(0x00B7)).remove(' ');
    return t.startsWith("退出") || t == "关闭" || t.startsWith("删除") || t == "作废" || t == "终止";
}

TEST_P(ChangedElsewhereTest, TheListIsReadAgainAndTheRowMarkedIsTheOneActedOn)
{
    const ElsewhereCase& c = GetParam();
    c.arrange(*this);
    Form* b = openFromMenu(c);
    ASSERT_NE(b, nullptr);
    // B has to hold the record as it was before A's change; taken afterwards, the window could
    // already have read the new state and there would be nothing to refuse.
    c.take(b);
    {
        // The block ends A's connection before B acts, so what B meets is stored data and not a
        // statement still under way.
        const std::unique_ptr<Connection> a = secondConnection();
        // The statements are executed one at a time, in the order written. FollowUpDeleted, for
        // example, splits into three: one DELETE and two UPDATEs.
        for (const QString& statement : c.atA.split(QStringLiteral(";\n")))
            a->execute(statement);
    }
    // Messages from opening the window and taking the record are dropped, so the text looked for
    // below can only come from act.
    dialogs->clear();
    // Up to three questions asked during act are answered yes. Answers not used are cleared right
    // after act, so they cannot answer a later question by accident.
    for (int i = 0; i < 3; ++i)
        dialogs->answers.enqueue(vbYes);
    c.act(b);
    dialogs->answers.clear();
    // Events still queued by the press are handled before the list and the focus are read.
    QApplication::processEvents();
    // contains() on the list of texts compares whole messages, so told must be the complete text
    // and not a part of it.
    EXPECT_TRUE(dialogs->texts().contains(c.told)) << dialogs->texts().join(" | ").toStdString();
    const Seen atB = seenIn(b, c.list(b));
    QWidget* keys = QApplication::focusWidget();
    EXPECT_TRUE(keys && b->isAncestorOf(keys)) << "the keys left the window";
    // The streamed part is evaluated only when the expectation fails, and then keys is known to be
    // a button, so the cast there does not yield null.
    EXPECT_FALSE(endsOrDestroys(keys)) << "the keys are on " << qobject_cast<QAbstractButton*>(keys)->text().toStdString();
    QWidget* list = c.list(b);
    // The focus may also be on a child of the list, such as a cell editor or the viewport, hence
    // the ancestor test.
    EXPECT_TRUE(keys && (keys == list || list->isAncestorOf(keys)))
        << "the keys are on " << (keys ? keys->metaObject()->className() + std::string(" ") + keys->objectName().toStdString()
                                       + (qobject_cast<QAbstractButton*>(keys) ? " " + qobject_cast<QAbstractButton*>(keys)->text().toStdString() : "")
                                       : std::string("nothing"))
        << ", not on the list";

    // The window opened afresh reads what is stored; the row B marks is clicked there.
    dialogs->answers.enqueue(vbYes);
    // The queued yes is for a question the window may ask on leaving with unsaved input.
    b->Unload();
    // A deleteLater() waits for an event loop the test does not return to. Sending the deferred
    // deletes here destroys a window queued that way before the same menu item is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialogs->answers.clear();
    Form* fresh = openFromMenu(c);
    ASSERT_NE(fresh, nullptr);
    QWidget* freshList = c.list(fresh);
    // Read before any click, so the rows compared are those the window shows on opening. With no
    // rows this is also the state the buttons are compared with.
    Seen stored = seenIn(fresh, freshList);
    EXPECT_EQ(atB.rows, stored.rows) << "the list is not what is stored";
    if (atB.rows.isEmpty()) {
        EXPECT_TRUE(atB.marked.isEmpty());
    } else {
        // This must be an ASSERT: the lines below call first() on the list of marks, which is not
        // allowed when it is empty.
        ASSERT_EQ(atB.marked.size(), 1) << "rows marked: " << atB.marked.size();
        EXPECT_EQ(atB.marked.first(), atB.current) << "the keys' row is not the row marked";
        // The row is looked up by its text because the comparison of rows above is only an EXPECT
        // and the test goes on after it fails. A row not stored gives -1 and stops at the next
        // line.
        const int row = int(stored.rows.indexOf(atB.rows.value(atB.marked.first())));
        ASSERT_GE(row, 0);
        // The index counts data rows, so a grid needs its heading rows added back: with one fixed
        // row, index 1 is clicked as grid row 2. The list widget takes the index as it is.
        if (auto* g = qobject_cast<FlexGrid*>(freshList))
            RowView(g).click(g->FixedRows() + row);
        else if (auto* l = qobject_cast<QListWidget*>(freshList))
            clickItem(l, l->item(row)->text());
        else if (auto* t = qobject_cast<QTreeWidget*>(freshList))
            RowView(t).clickWith(row, Qt::NoModifier);
        dialogs->clear();
        // Read again because the click may change which buttons are live; the comparison below
        // needs the state after it.
        stored = seenIn(fresh, freshList);
    }
    EXPECT_EQ(atB.buttons, stored.buttons) << "the buttons do not act on the row marked";
    dialogs->answers.enqueue(vbYes);
    fresh->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the cases

QDateTime at(int day, int hour = 8) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0)); }

// Gives null when the form is of another class. The callbacks use the result unchecked, so a row's
// caption must open the very window class its callbacks name.
template <class W>
W* as(Form* f)
{
    return dynamic_cast<W*>(f);
}

// Desk B's change typed into a box, then the button that saves it.
void typeAndPress(QWidget* box, const QString& text, QAbstractButton* button)
{
    replaceText(box, text);
    press(button);
}

void followUpDesk(ChangedElsewhereTest& t)
{
    // The orders the follow-up rows name, 00000401, 00000402 and 00000404, are not added here;
    // they come from the demo data loaded.
    t.loadDemo({"01_", "36_"});
    setIdentity({"0102", "李秀英", "D01", "工程部", "P0102", "报修接待员", "C1", "职能部门", "G2", "操作岗"});
}

void visitAndSave(Form* f)
{
    auto* w = as<FollowUpWindow>(f);
    // Needs the visit already begun by takeForVisit; the time is typed first so that the save has
    // a visit to write.
    retype(w->visitTimeBox, "2026-12-13 09:30");
    press(w->saveButton);
}

// A button pressed by the keys: Tab from where they are until on it, then Enter.
void pressByKeys(QAbstractButton* button)
{
    // The limit of 80 steps ends the loop when the button cannot be reached. The ASSERT after it
    // then fails and leaves only this helper; the test itself continues.
    for (int i = 0; i < 80 && QApplication::focusWidget() != button; ++i)
        keyOnFocus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button) << "Tab never reached " << button->text().toStdString();
    keyOnFocus(Qt::Key_Return);
}

void visitAndSaveByKeys(Form* f)
{
    auto* w = as<FollowUpWindow>(f);
    retype(w->visitTimeBox, "2026-12-13 09:30");
    // The save button itself holds the focus when the refusal comes, so this case shows whether
    // the focus is moved from there to the list.
    pressByKeys(w->saveButton);
}

// The dispatcher picks a repairman for 00000001, which another desk dispatches or voids meanwhile.
void dispatchDesk(ChangedElsewhereTest&)
{
    testorders::handedUpToTheDispatcher();
    // A second order handed up, at 2026-12-13 08:00, keeps the list from running empty once
    // 00000001 leaves it, so the check of the marked row has something to work on.
    testorders::add("00000002", {{"上级派工", 1}, {"提交上级派工日期", at(13)}});
}

void pickRepairman(Form* f)
{
    // The order is chosen before the picker is opened. The window is left with a repairman picked
    // but not saved, which is what pressing dispatchButton then tries to write.
    auto* w = as<DispatchWindow>(f);
    clickListed(w->workList, DispatchWindow::ColNumber, "00000001");
    press(w->repairmanButton);
    clickNode(w->staffPicker->tree, w->staffPicker->tree->node("Y0104@01"));
}

const char* const kDispatchedAtA = "UPDATE PG派工单 SET 派工日期 = '2026-12-13 09:00:00', 维修人 = '0104', 派工人 = '李秀英'"
                                   " WHERE 编号 = '00000001'";
// Withdraws the order without dispatching it. The rows using this and those using kDispatchedAtA
// expect the same text, RepairOrder::kChangedElsewhere.
const char* const kVoidedAtA = "UPDATE PG派工单 SET 撤消时间 = '2026-12-13 09:00:00', 撤消人 = '李秀英' WHERE 编号 = '00000001'";

void takeForVisit(Form* f, const QString& number)
{
    auto* w = as<FollowUpWindow>(f);
    clickListed(w->orderList, FollowUpWindow::ColNumber, number);
    press(w->visitButton);
}

// Orders of a reception desk: one to edit, one another desk renames, one it voids.
void receptionDesk(ChangedElsewhereTest& t)
{
    t.loadDemo({"01_", "02_", "2", "30_"});
    // The demo orders are removed so that the list depends only on the three added below. 00000008
    // is the one B takes; A's renaming of 00000007 or 00000009 shows whether the list was read
    // again.
    gConn.execute("DELETE FROM PG派工单");
    testorders::add("00000007", {{"报修人", "王五"}});
    testorders::add("00000008", {});
    testorders::add("00000009", {{"报修人", "赵六"}});
}

void saveRenamed(Form* f)
{
    auto* w = as<ReceptionWindow>(f);
    retype(w->requestPanel->requesterBox->line(), "李四");
    press(w->requestPanel->saveButton);
}

void visitedOrders(ChangedElsewhereTest&)
{
    // The three dates rise in working order: dispatched on the 10th, closed on the 11th, visited
    // on the 12th, each at 08:00. No confirmation is set, so all three are still open to it.
    for (const char* number : {"00000001", "00000002", "00000003"})
        testorders::add(number, {{"派工日期", at(10)}, {"是否销单", 1}, {"销单日期", at(11)}, {"是否回访", 1},
                                 {"回访时间", at(12)}, {"维修情况", "更换水龙头"}});
}

void confirmShown(Form* f)
{
    auto* w = as<ConfirmationWindow>(f);
    // The box belongs to the order opened with detailButton in the row's take step.
    replaceText(w->confirmationBox, "已核实");
    press(w->confirmButton);
}

// Two plans of D01 wait at step 1 for post P0101, which employee 0101 holds. Their approval rows
// carry no decision; A decides the first, and the second stays as the row left to mark. Each
// plan's budget equals its single detail line, 80 and 60.
const QString kInboxDesk =
    "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 显示协调位置) VALUES ('D01', '工程部', 1);\n"
    "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 部门主管) VALUES ('P0101', '工程部经理', 'D01', 1);\n"
    "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0101', '王建国');\n"
    "INSERT INTO 岗位员工new (岗位代号, 员工代号, 入岗日期) VALUES ('P0101', '0101', '2020-01-01 00:00:00');\n"
    "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
    "INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 1, 'D01', 'P0101');\n"
    "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期)"
    " VALUES ('YHJHD012027000002', 'D01', 1, '2027', 80, 2, '2026-12-10 09:30:00');\n"
    "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000002', 'P1', '2月', '换油', 80);\n"
    "INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位) VALUES ('YHJHD012027000002', 1, 'D01', 'P0101');\n"
    "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期)"
    " VALUES ('YHJHD012027000003', 'D01', 1, '2027', 60, 3, '2026-12-11 09:30:00');\n"
    "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD012027000003', 'P1', '3月', '清洗', 60);\n"
    "INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位) VALUES ('YHJHD012027000003', 1, 'D01', 'P0101');\n";

// Many rows let A change a second record as well. A window that merely dropped its own record from
// the list would still show the old text of that other one, and the comparison of rows would fail;
// only a list read again passes.
const ElsewhereCase kCases[] = {
    // Deleted at A while B visits it; meanwhile another order is closed and a caller renamed.
    {"FollowUpDeleted", "维修任务单回访", followUpDesk, {}, [](Form* f) { return as<FollowUpWindow>(f)->orderList; },
     [](Form* f) { takeForVisit(f, "00000402"); },
     "DELETE FROM PG派工单 WHERE 编号 = '00000402';\n"
     "UPDATE PG派工单 SET 是否销单 = 1, 销单日期 = 维修结束时间 WHERE 编号 = '00000404';\n"
     "UPDATE PG派工单 SET 报修人 = '孙美华' WHERE 编号 = '00000401'",
     visitAndSave, "任务单 00000402 已被其他用户删除，列表已刷新。"},
    {"FollowUpVisitedElsewhere", "维修任务单回访", followUpDesk, {}, [](Form* f) { return as<FollowUpWindow>(f)->orderList; },
     [](Form* f) { takeForVisit(f, "00000402"); },
     "UPDATE PG派工单 SET 是否回访 = 1, 回访时间 = '2026-12-13 09:00:00' WHERE 编号 = '00000402';\n"
     "UPDATE PG派工单 SET 报修人 = '孙美华' WHERE 编号 = '00000401'",
     visitAndSave, "任务单 00000402 已由其他用户回访，或已不在未回访之列，不能再次回访。"},
    {"FollowUpVisitedElsewhereByKeys", "维修任务单回访", followUpDesk, {}, [](Form* f) { return as<FollowUpWindow>(f)->orderList; },
     [](Form* f) { takeForVisit(f, "00000402"); },
     "UPDATE PG派工单 SET 是否回访 = 1, 回访时间 = '2026-12-13 09:00:00' WHERE 编号 = '00000402'",
     visitAndSaveByKeys, "任务单 00000402 已由其他用户回访，或已不在未回访之列，不能再次回访。"},
    {"QuestionDeleted", "维修服务回访内容设置", [](ChangedElsewhereTest& t) { t.loadDemo({"01_", "36_"}); }, {},
     [](Form* f) { return as<QuestionnaireWindow>(f)->questionList; },
     [](Form* f) {
         // Grid row 2 must be the question 对维修质量是否满意, which A deletes. A removes its options
         // first, because they are found through the question's ID, and that lookup finds nothing
         // once the question is gone.
         auto* w = as<QuestionnaireWindow>(f);
         clickCell(w->questionList, 2, QuestionnaireWindow::ColText);
         press(w->editButton);
     },
     "DELETE FROM PG回访内容选项 WHERE 内容ID = (SELECT ID FROM PG回访内容 WHERE 内容 = '对维修质量是否满意');\n"
     "DELETE FROM PG回访内容 WHERE 内容 = '对维修质量是否满意';\n"
     "UPDATE PG回访内容 SET 说明 = '另一台电脑写的说明' WHERE 内容 = '维修人员服务态度如何'",
     [](Form* f) { auto* w = as<QuestionnaireWindow>(f); typeAndPress(w->questionBox, "对维修质量满意吗", w->saveButton); },
     "这一个回访内容已被其他用户删除。"},
    {"ReceptionDeleted", "报修接待及派工", receptionDesk, {}, [](Form* f) { return as<ReceptionWindow>(f)->workList; },
     [](Form* f) { clickListed(as<ReceptionWindow>(f)->workList, 2, "00000008"); },
     "DELETE FROM PG派工单 WHERE 编号 = '00000008';\n"
     "UPDATE PG派工单 SET 报修人 = '王五五' WHERE 编号 = '00000007'",
     saveRenamed, "任务单 00000008 已被其他用户删除，列表已刷新。"},
    {"ReceptionVoided", "报修接待及派工", receptionDesk, {}, [](Form* f) { return as<ReceptionWindow>(f)->workList; },
     [](Form* f) { clickListed(as<ReceptionWindow>(f)->workList, 2, "00000008"); },
     "UPDATE PG派工单 SET 撤消时间 = '2026-12-13 09:00:00', 撤消人 = '王建国' WHERE 编号 = '00000008';\n"
     "UPDATE PG派工单 SET 报修人 = '赵六六' WHERE 编号 = '00000009'",
     saveRenamed, "这份报修单已被其他用户作废。"},
    {"DispatchChanged", "派工处理",
     [](ChangedElsewhereTest&) {
         testorders::handedUpToTheDispatcher();
         testorders::add("00000002", {{"上级派工", 1}, {"提交上级派工日期", at(13)}});
     },
     {}, [](Form* f) { return as<DispatchWindow>(f)->workList; },
     [](Form* f) { clickListed(as<DispatchWindow>(f)->workList, DispatchWindow::ColNumber, "00000001"); },
     "DELETE FROM PG派工单 WHERE 编号 = '00000001';\n"
     "UPDATE PG派工单 SET 报修人 = '王五五' WHERE 编号 = '00000002'",
     [](Form* f) { press(as<DispatchWindow>(f)->voidButton); }, "任务单 00000001 已被其他用户删除，列表已刷新。"},
    {"DispatchedElsewhere", "派工处理", dispatchDesk, {}, [](Form* f) { return as<DispatchWindow>(f)->workList; },
     pickRepairman, kDispatchedAtA, [](Form* f) { press(as<DispatchWindow>(f)->dispatchButton); },
     QString::fromUtf8(RepairOrder::kChangedElsewhere)},
    {"DispatchedElsewhereByKeys", "派工处理", dispatchDesk, {}, [](Form* f) { return as<DispatchWindow>(f)->workList; },
     pickRepairman, kDispatchedAtA, [](Form* f) { pressByKeys(as<DispatchWindow>(f)->dispatchButton); },
     QString::fromUtf8(RepairOrder::kChangedElsewhere)},
    {"DispatchVoidedElsewhere", "派工处理", dispatchDesk, {}, [](Form* f) { return as<DispatchWindow>(f)->workList; },
     pickRepairman, kVoidedAtA, [](Form* f) { press(as<DispatchWindow>(f)->dispatchButton); },
     QString::fromUtf8(RepairOrder::kChangedElsewhere)},
    {"DispatchVoidedElsewhereByKeys", "派工处理", dispatchDesk, {}, [](Form* f) { return as<DispatchWindow>(f)->workList; },
     pickRepairman, kVoidedAtA, [](Form* f) { pressByKeys(as<DispatchWindow>(f)->dispatchButton); },
     QString::fromUtf8(RepairOrder::kChangedElsewhere)},
    {"ConfirmedElsewhere", "维修任务单完成确认", visitedOrders, {}, [](Form* f) { return as<ConfirmationWindow>(f)->orderList; },
     [](Form* f) {
         auto* w = as<ConfirmationWindow>(f);
         // Row 0 is the heading, so row 2 is 00000002, the order A confirms and the message names.
         clickCell(w->orderList, 2, 1);
         press(w->detailButton);
     },
     "UPDATE PG派工单 SET 确认人 = '王建国', 确认时间 = '2026-12-13 09:00:00' WHERE 编号 = '00000002';\n"
     "UPDATE PG派工单 SET 报修人 = '王五五' WHERE 编号 = '00000003'",
     confirmShown, "任务单 00000002 已由其他用户确认，列表已刷新。"},
    {"ClosingVoided", "维修任务单销单",
     [](ChangedElsewhereTest& t) { t.loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"}); }, {},
     [](Form* f) { return as<ClosingWindow>(f)->workList; },
     [](Form* f) {
         auto* w = as<ClosingWindow>(f);
         clickListed(w->workList, 1, "00000301");
         press(w->closeOrderButton);
         // Both times are typed before A voids the order, so the panel is complete and act
         // consists of the OK press alone. Arrival at 09:00 comes before completion at 09:40.
         retype(w->recordPanel->arrivalTimeBox, "2026-12-13 09:00");
         retype(w->recordPanel->completionTimeBox, "2026-12-13 09:40");
     },
     "UPDATE PG派工单 SET 撤消时间 = '2026-12-13 09:00:00', 撤消人 = '王建国' WHERE 编号 = '00000301'",
     [](Form* f) { press(as<ClosingWindow>(f)->recordPanel->okButton); }, "本任务单已经销单或已作废，不能再次销单"},
    {"InboxDecidedElsewhere", "保养计划审批",
     [](ChangedElsewhereTest& t) {
         t.exec(kInboxDesk);
         // The identity matches the script: employee 0101 at post P0101, the one the waiting
         // approval steps name.
         setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"});
     },
     {}, [](Form* f) { return as<ApprovalInboxWindow>(f)->inboxList; },
     [](Form* f) {
         auto* w = as<ApprovalInboxWindow>(f);
         clickItem(w->inboxList, "[工程部] YHJHD012027000002");
     },
     "UPDATE 设备养护计划审批 SET 同意 = 1, 姓名 = '李四', 审批时间 = '2026-12-13 09:00:00'"
     " WHERE 计划编号 = 'YHJHD012027000002'",
     [](Form* f) { press(as<ApprovalInboxWindow>(f)->agreeButton); }, "该计划的这一环节已经审批过了"},
    {"RepairStaffDeleted", "工程维护人员设置", [](ChangedElsewhereTest& t) { t.loadDemo(); },
     [](Form* f) { chooseStartingWith(as<RepairStaffSettingsWindow>(f)->officeBox, "02"); },
     [](Form* f) { return as<RepairStaffSettingsWindow>(f)->workerGrid; },
     [](Form* f) { clickListed(as<RepairStaffSettingsWindow>(f)->workerGrid, 2, "张伟"); },
     "DELETE FROM PG维修人员 WHERE 管理处 = '02' AND 姓名 = '张伟'",
     [](Form* f) { press(as<RepairStaffSettingsWindow>(f)->endButton); }, "这位工程维护人员的资料已被其他用户删除。"},
    {"LabourPriceDeleted", "工时收费标准设置",
     [](ChangedElsewhereTest& t) {
         t.loadDemo();
         // Adds a price of 60 beside the demo's 40. Row 2 clicked below must be this one, since A
         // deletes the 60 and writes a remark on the 40.
         t.exec("INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期)"
                " VALUES ('02', 60, '2026-06-01 00:00:00')");
     },
     [](Form* f) { clickNode(as<LabourPriceSettingsWindow>(f)->officeTree, "02G"); },
     [](Form* f) { return as<LabourPriceSettingsWindow>(f)->priceGrid; },
     [](Form* f) { clickCell(as<LabourPriceSettingsWindow>(f)->priceGrid, 2, 2); },
     "DELETE FROM PG维修工时收费标准设置 WHERE 管理处代号 = '02' AND 工时单价 = 60;\n"
     "UPDATE PG维修工时收费标准设置 SET 备注 = '另一台电脑写的备注' WHERE 管理处代号 = '02' AND 工时单价 = 40",
     [](Form* f) { press(as<LabourPriceSettingsWindow>(f)->deleteButton); }, "这条工时收费标准已被其他用户删除。"},
    {"ItemCategoryDeleted", "维修项目类别设置", [](ChangedElsewhereTest& t) { t.loadDemo({"40_repair_settings"}); }, {},
     [](Form* f) { return as<ItemCategorySettingsWindow>(f)->categoryList; },
     [](Form* f) {
         auto* w = as<ItemCategorySettingsWindow>(f);
         // Items count from 0, so item(1) is the second category, the one numbered 2 that A
         // deletes. Its text is read from the list so that the row need not repeat the demo's
         // name.
         clickItem(w->categoryList, w->categoryList->item(1)->text());
     },
     "DELETE FROM 维修项目类别 WHERE 编号 = '2';\n"
     "UPDATE 维修项目类别 SET 名称 = '门窗五金' WHERE 编号 = '3'",
     [](Form* f) { auto* w = as<ItemCategorySettingsWindow>(f); typeAndPress(w->nameBox, "土建", w->saveButton); },
     "这个维修项目类别已被其他用户删除。"},
    {"ItemHoursDeleted", "维修项目工时设置", [](ChangedElsewhereTest& t) { t.loadDemo({"40_repair_settings"}); },
     [](Form* f) { clickNode(as<ItemHoursSettingsWindow>(f)->categoryTree, "1H"); },
     [](Form* f) { return as<ItemHoursSettingsWindow>(f)->itemGrid; },
     [](Form* f) { clickListed(as<ItemHoursSettingsWindow>(f)->itemGrid, 1, "102"); },
     "DELETE FROM 维修项目工时设置 WHERE 编号 = '102';\n"
     "UPDATE 维修项目工时设置 SET 备注 = '另一台电脑写的备注' WHERE 编号 = '103'",
     [](Form* f) { auto* w = as<ItemHoursSettingsWindow>(f); typeAndPress(w->hoursBox, "2.5", w->saveButton); },
     "保存失败，该维修项目已不存在！"},
    {"MaterialPriceDeleted", "维修材料单价设置", [](ChangedElsewhereTest& t) { t.loadDemo(); },
     [](Form* f) { chooseStartingWith(as<MaterialPriceSettingsWindow>(f)->officeBox, "01"); },
     [](Form* f) { return as<MaterialPriceSettingsWindow>(f)->priceGrid; },
     [](Form* f) { clickCell(as<MaterialPriceSettingsWindow>(f)->priceGrid, 3, 7); },
     "DELETE FROM PG有偿服务材料牌价 WHERE 管理处 = '01' AND 材料编号 = 'SN001';\n"
     "UPDATE PG有偿服务材料牌价 SET 牌价 = 26 WHERE 管理处 = '01' AND 材料编号 = 'DQ001'",
     [](Form* f) {
         auto* w = as<MaterialPriceSettingsWindow>(f);
         // Selecting the old price first makes the typed 72.5 replace it instead of being added to
         // it.
         w->priceBox->selectAll();
         type(w->priceBox, "72.5");
         press(w->confirmButton);
     },
     "这条材料单价已被其他用户终止或删除。"},
    {"SparePartDeleted", "备品备件",
     [](ChangedElsewhereTest& t) {
         t.loadDemo({"01_org"});
         // One pump with two parts: A deletes the first, 机械密封, and gives the second, 轴承, a keeper,
         // so the list still has a row and that row has changed.
         t.exec("INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('01', '给排水系统', NULL, 0);\n"
                "INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 型号, 设备状态) VALUES ('D01', '01', 'P1', '1号水泵', 'A-1', '正常');\n"
                "INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 数量, 单价, 金额) VALUES ('D01', 'P1', '机械密封', '2', '180', '360');\n"
                "INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 数量, 单价, 金额) VALUES ('D01', 'P1', '轴承', '4', '50', '200')");
     },
     [](Form* f) {
         auto* w = as<EquipmentSparePartsWindow>(f);
         // The branches are opened first so that the pump's node is on show and can be clicked;
         // the parts grid is for the equipment chosen.
         openBranches(w->equipmentTree);
         clickNode(w->equipmentTree, "EP1");
     },
     [](Form* f) { return as<EquipmentSparePartsWindow>(f)->rowGrid; },
     [](Form* f) { clickCell(as<EquipmentSparePartsWindow>(f)->rowGrid, 1, 1); },
     "DELETE FROM 设备备品备件 WHERE 名称 = '机械密封';\n"
     "UPDATE 设备备品备件 SET 保管人 = '张三' WHERE 名称 = '轴承'",
     [](Form* f) { press(as<EquipmentSparePartsWindow>(f)->deleteButton); }, "该记录已被其他用户删除。"},
    {"FundingChannelDeleted", "工程项目资金渠道设置", [](ChangedElsewhereTest& t) { t.loadDemo(); }, {},
     [](Form* f) { return as<ChannelSettingsWindow>(f)->channelGrid; },
     [](Form* f) { clickCell(as<ChannelSettingsWindow>(f)->channelGrid, 2, 1); },
     "DELETE FROM 零星工程资金渠道 WHERE 渠道 = '专项维修资金'",
     [](Form* f) { auto* w = as<ChannelSettingsWindow>(f); typeAndPress(w->nameBox, "专项维修基金", w->saveButton); },
     "资金渠道“专项维修资金”已被其他用户删除，已重新读入。"},
    {"ApprovalStepDeleted", "工程项目类别及审批环节设置", [](ChangedElsewhereTest& t) { t.loadDemo(); },
     [](Form* f) {
         auto* w = as<CategorySettingsWindow>(f);
         // The steps belong to a category, so the same one is chosen in both windows. The index is
         // looked up by name and does not depend on the order of the box.
         choose(w->categoryBox, w->categoryBox->findText("公共设施维修"));
     },
     [](Form* f) { return as<CategorySettingsWindow>(f)->stepGrid; },
     [](Form* f) { clickCell(as<CategorySettingsWindow>(f)->stepGrid, 1, 1); },
     "DELETE FROM 零星工程立项审批环节设置 WHERE 类别 = '公共设施维修' AND 序 = 1",
     [](Form* f) {
         auto* w = as<CategorySettingsWindow>(f);
         // Column 3 of the step A deleted is clicked to give the save something to write about
         // that step.
         clickCell(w->stepGrid, 1, 3);   // 决策
         press(w->saveButton);
     },
     "审批环节“工程部 派工调度员”已被其他用户删除，已重新读入。"},
    {"InspectionItemDeleted", "工程项目施工检查内容设置", [](ChangedElsewhereTest& t) { t.loadDemo(); },
     [](Form* f) {
         auto* w = as<InspectionSettingsWindow>(f);
         // The category comes first and then the kind; the same pair in both windows makes their
         // item grids comparable. Row 2 clicked in take must be GGJJ-000002.
         clickNode(w->categoryTree, "G公共设施维修");
         press(w->kindButtons[0]);
     },
     [](Form* f) { return as<InspectionSettingsWindow>(f)->itemGrid; },
     [](Form* f) { clickCell(as<InspectionSettingsWindow>(f)->itemGrid, 2, 5); },
     "DELETE FROM 零星工程检查内容 WHERE 编号 = 'GGJJ-000002'",
     [](Form* f) { auto* w = as<InspectionSettingsWindow>(f); typeAndPress(w->guidanceBox, "每周核对一次进度", w->okButton); },
     "检查项目“GGJJ-000002 按计划完工”已被其他用户删除，已重新读入。"},
    {"MaintenanceOrderDeleted", "保养单管理",
     [](ChangedElsewhereTest& t) {
         t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
                "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'EQ1', '1号生活水泵');\n"
                "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'EQ2', '2号生活水泵')");
         // The month comes from the clock, and the detail lines below use the same clock, so the
         // plan falls in the month orders are generated for, whenever the test runs. In December
         // the detail month is "12月".
         const QString month = orderstore::monthText(Clock::today());
         gConn.insert("设备年度维护计划", {{"计划编号", "YHJH01"}, {"部门", "D01"}, {"年度", 0}, {"年月", month}, {"Serial_number", 1}});
         for (const char* pump : {"EQ1", "EQ2"})
             gConn.insert("设备年度养护计划详细", {{"计划编号", "YHJH01"}, {"设备编号", pump},
                                                   {"月份", QString::number(Clock::today().month()) + "月"},
                                                   {"内容", "检查紧固"}, {"费用", 100.0}});
         // The maintenance orders are not inserted by hand but generated from the plan, so the
         // plan and both its detail lines must be stored first. A later deletes the order for EQ1,
         // and the one for EQ2 remains.
         orderstore::generate(gConn, month);
     },
     [](Form* f) { choose(as<OrderWindow>(f)->departmentBox, 0); },
     [](Form* f) { return as<OrderWindow>(f)->orderList; },
     [](Form* f) {
         auto* w = as<OrderWindow>(f);
         // Data row 0 must be the order for EQ1, the one A deletes. It is viewed before that, so B
         // is typing into a sheet whose order is already gone when it saves.
         RowView(w->orderList).clickWith(0, Qt::NoModifier);
         press(w->viewButton);
     },
     "DELETE FROM 设备维保单 WHERE 设备 = 'EQ1'",
     [](Form* f) { auto* w = as<OrderWindow>(f); typeAndPress(w->sheet->box(ordersheet::Content), "检查紧固，更换密封", w->saveButton); },
     "这张养护单已被其他用户删除。"},
};

using CaseName = RowNamed<ElsewhereCase>;

}

using changed_elsewhere::ChangedElsewhereTest;
// googletest makes one test of each row, so a case added to kCases needs no change here, but its
// name must differ from the others.
INSTANTIATE_TEST_SUITE_P(Messages, ChangedElsewhereTest, ::testing::ValuesIn(changed_elsewhere::kCases),
                         changed_elsewhere::CaseName());
